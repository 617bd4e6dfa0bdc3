// The key buffer of a hash is overwritten before the call returns, on the
// normal path and when the call throws.

#include "core/Errors.h"
#include "security/BCrypt.h"

#include <QTest>

class TestSecrets : public QObject {
    Q_OBJECT

    static bool allZero(const QByteArray& bytes) { return bytes.count('\0') == bytes.size(); }

private Q_SLOTS:
    void keyIsWipedAfterTheHash_data() {
        QTest::addColumn<int>("cost");
        QTest::addColumn<bool>("throws");
        QTest::newRow("hashed") << 4 << false;
        QTest::newRow("cost refused") << 3 << true;
    }
    void keyIsWipedAfterTheHash() {
        QFETCH(int, cost);
        QFETCH(bool, throws);
        const QByteArray salt = TBCrypt::GenerateSalt();
        QByteArray key("correct horse battery staple");
        key.append('\0');
        key.detach();
        const qsizetype size = key.size();
        QByteArray hash;
        bool thrown = false;
        try {
            hash = TBCrypt::HashKey(key, salt, cost);
        } catch (const Exception&) {
            thrown = true;
        }
        QCOMPARE(thrown, throws);
        QCOMPARE(key.size(), size);
        QVERIFY(allZero(key));
        if (!throws)
            // The same hash as the password path, whose key copy is wiped alike.
            QCOMPARE(hash, TBCrypt::HashPassword("correct horse battery staple", salt, cost));
    }
};

QTEST_GUILESS_MAIN(TestSecrets)
#include "test_secrets.moc"
