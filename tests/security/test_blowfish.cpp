// The Blowfish primitive against the published known-answer vectors of the
// cipher. Plain Blowfish's key schedule is bcrypt's expansion with a zero salt.

#include "security/BCrypt.h"
#include "security/Blowfish.h"

#include <QTest>

class TestBlowfish : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void knownAnswers_data();
    void knownAnswers();
};

void TestBlowfish::knownAnswers_data() {
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<QByteArray>("cipher");
    // Each hex string is 16 digits, giving an 8-byte key and one 8-byte block.
    const auto row = [](const char* key, const char* plain, const char* cipher) {
        QTest::addRow("%s %s", key, plain) << QByteArray::fromHex(key) << QByteArray::fromHex(plain)
                                           << QByteArray::fromHex(cipher);
    };
    row("0000000000000000", "0000000000000000", "4EF997456198DD78");
    row("FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A");
    row("3000000000000000", "1000000000000001", "7D856F9A613063F2");
    row("1111111111111111", "1111111111111111", "2466DD878B963C9D");
    row("0123456789ABCDEF", "1111111111111111", "61F9C3802281B096");
    row("FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D");
}

void TestBlowfish::knownAnswers() {
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, plain);
    QFETCH(QByteArray, cipher);
    TBlowfishData state;
    // ExpandKey mixes the key into the tables that BlowfishInitState sets up, so initialisation
    // must come first.
    BlowfishInitState(state);
    TBCrypt::ExpandKey(state, QByteArray(TBCrypt::BCRYPT_SALT_LEN, '\0'), key);
    auto* block = reinterpret_cast<quint8*>(plain.data());
    // The same pointer serves as input and output, so plain holds the cipher text afterwards.
    BlowfishEncryptECB(state, block, block); // in place
    // Comparing as upper-case hex makes a failure print both blocks in the form of the vector
    // table.
    QCOMPARE(plain.toHex().toUpper(), cipher.toHex().toUpper());
}

QTEST_GUILESS_MAIN(TestBlowfish)
#include "test_blowfish.moc"
