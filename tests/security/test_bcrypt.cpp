// bcrypt against the published reference vectors and against libxcrypt's
// crypt_r, plus the hash-string rules that decide a sign-in.

#include "CryptReference.h"
#include "core/Errors.h"
#include "security/BCrypt.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

// Cost 4 is the lowest that CryptCore accepts, as setupRejects shows, and is 2^4 rounds of key
// expansion, which keeps the hundreds of hashes below short.
constexpr int FastCost = 4;

// "$2a$04$" + the salt in radix-64: the setting crypt_r expects.
QByteArray settingFor(const QByteArray& salt, int cost = FastCost) {
    // A one-byte dummy hash is formatted and only the first 29 characters are kept: "$2a$04$" (7)
    // plus the 22-character salt.
    return TBCrypt::FormatPasswordHashForBsd(cost, salt, QByteArray(1, '\0')).left(29);
}

QByteArray hashString(const QString& password, const QByteArray& salt, int cost = FastCost) {
    return TBCrypt::FormatPasswordHashForBsd(cost, salt,
                                             TBCrypt::HashPassword(password, salt, cost));
}

// The message of the Exception that call throws, or empty when it returns.
template <typename Call> QString errorOf(Call call) {
    // Only Exception is caught; any other exception type propagates and fails the test.
    try {
        call();
    } catch (const Exception& e) {
        return e.message();
    }
    return {};
}

// A password of at most maxBytes UTF-8 bytes from a mix of alphabets.
QString randomPassword(QRandomGenerator& random, int maxBytes) {
    static const QString pools[] = {
        QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"),
        QStringLiteral("абвгдеёжзийклмнопрстуфхцчшщъыьэюяАБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"),
        QStringLiteral(" !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~"),
        QStringLiteral("€№π✓"),
    };
    // target runs from 0 to maxBytes inclusive, so an empty password is possible. poolCount admits
    // the first one to four pools.
    const int target = random.bounded(maxBytes + 1);
    const int poolCount = 1 + random.bounded(4); // ASCII only, +Cyrillic, +symbols, +3-byte
    QString password;
    for (;;) {
        const QString& pool = pools[random.bounded(poolCount)];
        const QString next = password + pool[random.bounded(int(pool.size()))];
        // The size is checked after adding a character, so a multi-byte character near the limit
        // ends the password even when a one-byte character would still fit. The result can fall
        // short of target.
        if (next.toUtf8().size() > target)
            return password;
        password = next;
    }
}

} // namespace

class TestBCrypt : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void referenceVectors_data();
    void referenceVectors();
    void matchesCryptR();
    void keyBytes_data();
    void keyBytes();
    void newHashString();
    void checkHashString_data();
    void checkHashString();
    void setupRejects_data();
    void setupRejects();
    void radix64();
    void radix64Rejects_data();
    void radix64Rejects();
};

void TestBCrypt::referenceVectors_data() {
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<QByteArray>("setting");
    QTest::addColumn<QByteArray>("expected");
    // Each row is named by its salt and password so that a failing vector can be identified.
    for (const TBCrypt::TestVector& v : TBCrypt::TestVectors)
        QTest::addRow("%s %s", v.salt, v.password)
            << QByteArray(v.password) << QByteArray(v.salt) << QByteArray(v.hash);
}

// Each vector is checked against libxcrypt too, so the table itself is
// proven; CheckPassword hashes with the stored salt and cost and compares.
// The self-test that runs the same table is checked through the command line
// (self_test in CMakeLists.txt).
void TestBCrypt::referenceVectors() {
    QFETCH(QByteArray, password);
    QFETCH(QByteArray, setting);
    QFETCH(QByteArray, expected);
    // Checking the table against crypt_r first means the expected string is confirmed
    // independently of TBCrypt.
    QCOMPARE(referenceCrypt(password, setting), expected);
    QVERIFY(TBCrypt::TryParseHashString(setting));
    QVERIFY(TBCrypt::CheckPassword(QString::fromUtf8(password), expected));
}

void TestBCrypt::matchesCryptR() {
    // The fixed seed makes the password sequence repeat from run to run.
    QRandomGenerator random(20240501);
    for (int i = 0; i < 300; ++i) {
        const QString password = randomPassword(random, TBCrypt::MaxPasswordBytes);
        const QByteArray salt = TBCrypt::GenerateSalt();
        const QByteArray ours = hashString(password, salt);
        QCOMPARE(ours, referenceCrypt(password.toUtf8(), settingFor(salt)));
        QVERIFY2(TBCrypt::CheckPassword(password, ours), qPrintable(password));
    }
}

// Which bytes are hashed: the UTF-8 form, cut to 55 bytes even inside a letter.
void TestBCrypt::keyBytes_data() {
    QTest::addColumn<QString>("password");
    QTest::addColumn<QByteArray>("hashedBytes");
    const QString ascii54(54, QLatin1Char('x'));
    QTest::newRow("empty") << QString() << QByteArray();
    QTest::newRow("9 Cyrillic letters in full")
        << QStringLiteral("Смородина") << QStringLiteral("Смородина").toUtf8();
    QTest::newRow("exactly 55 bytes") << ascii54 + 'y' << (ascii54 + 'y').toLatin1();
    // 54 'x' plus "yz and more" is cut after the 55th byte, the 'y'.
    QTest::newRow("cut after 55 bytes") << ascii54 + "yz and more" << (ascii54 + 'y').toLatin1();
    QTest::newRow("cut inside a Cyrillic letter")
        << ascii54 + QStringLiteral("жук")
        << ascii54.toLatin1() + QStringLiteral("ж").toUtf8().left(1);
}

void TestBCrypt::keyBytes() {
    QFETCH(QString, password);
    QFETCH(QByteArray, hashedBytes);
    const QByteArray salt = TBCrypt::GenerateSalt();
    // crypt_r reads the key up to its first zero byte, and none of these expected byte strings
    // contains one.
    QCOMPARE(hashString(password, salt), referenceCrypt(hashedBytes, settingFor(salt)));
}

void TestBCrypt::newHashString() {
    for (const QString& password : {QString(), QStringLiteral("Пароль 1!")}) {
        const QByteArray hash = TBCrypt::HashPassword(password);
        // 60 is 7 for "$2a$10$", 22 for the salt and 31 for the 23-byte hash, as radix64 checks.
        // The default cost is 10.
        QCOMPARE(hash.size(), 60);
        QVERIFY(hash.startsWith("$2a$10$"));
        QVERIFY(TBCrypt::CheckPassword(password, hash));
        QVERIFY(!TBCrypt::CheckPassword(password + 'x', hash));
        QVERIFY(TBCrypt::HashPassword(password) != hash); // a new salt each time
    }
    // 55 bytes and the same with more appended check true against each other's hash.
    const QString ascii55(55, QLatin1Char('k'));
    const QByteArray salt = TBCrypt::GenerateSalt();
    // Only the first 55 bytes are hashed, so appending "tail" changes nothing in either direction.
    QVERIFY(TBCrypt::CheckPassword(ascii55 + "tail", hashString(ascii55, salt)));
    QVERIFY(TBCrypt::CheckPassword(ascii55, hashString(ascii55 + "tail", salt)));
}

void TestBCrypt::checkHashString_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<bool>("matches");
    QTest::addColumn<QString>("error");
    // The password "abc" at cost 6, then the same hash altered.
    const QByteArray good = "$2a$06$If6bvum7DFjUnE9p2uDeDu0YHzrHM6tf.iqN8.yx.jNN1ILEf7h0i";
    // Positions in good: index 2 is the letter after "$2", 4 and 5 the cost, 6 the '$', 7 to 28
    // the salt and 29 to 59 the hash. replace keeps the part's length, so the string stays 60
    // bytes.
    const auto with = [&good](qsizetype at, const QByteArray& part) {
        return QByteArray(good).replace(at, part.size(), part);
    };
    const QString invalid = QStringLiteral("Invalid hash string");
    const QString badBase64 = QStringLiteral("Invalid base64 hash string");
    QTest::newRow("canonical") << good << true << QString();
    // The comparison is exact, so extra characters give false without an error.
    QTest::newRow("trailing space") << good + ' ' << false << QString();
    QTest::newRow("capital A parses") << with(2, "A") << false << QString();
    QTest::newRow("$2$ parses") << "$2$" + good.mid(4) << false << QString();
    // 'v' differs from 'u' only in low bits that the decoder drops: same salt, not canonical.
    QTest::newRow("salt with extra low bits") << with(28, "v") << false << QString();
    QTest::newRow("one character of hash changed") << with(59, "j") << false << QString();
    QTest::newRow("empty") << QByteArray() << false << invalid;
    // At 27 characters the string is refused as malformed, while at 28 it reaches the salt decoder
    // and fails there.
    QTest::newRow("27 characters") << good.left(27) << false << invalid;
    QTest::newRow("$2b$") << with(2, "b") << false << invalid;
    QTest::newRow("$2y$") << with(2, "y") << false << invalid;
    QTest::newRow("cost not digits") << with(4, "1x") << false << invalid;
    QTest::newRow("no $ after cost") << with(6, "x") << false << invalid;
    QTest::newRow("cost 03") << with(4, "03") << false
                             << QStringLiteral("Blowfish: Cost (3) must be between 4..31");
    QTest::newRow("hyphen in salt") << with(10, "-") << false << badBase64;
    QTest::newRow("accented letter in salt") << with(10, "é") << false << badBase64;
    QTest::newRow("28 characters: salt cut short") << good.left(28) << false << badBase64;
}

void TestBCrypt::checkHashString() {
    QFETCH(QByteArray, stored);
    QFETCH(bool, matches);
    QFETCH(QString, error);
    bool result = false;
    // result stays false when the call throws, so the error rows also check that no match was
    // reported.
    QCOMPARE(errorOf([&] { result = TBCrypt::CheckPassword(QStringLiteral("abc"), stored); }),
             error);
    QCOMPARE(result, matches);
}

void TestBCrypt::setupRejects_data() {
    QTest::addColumn<int>("cost");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<int>("saltBytes");
    QTest::addColumn<QString>("error");
    // Length 2 keeps the zero byte after "k", giving a two-byte key inside the 1 to 56 range.
    const QByteArray key("k", 2);
    QTest::newRow("cost 3") << 3 << key << 16
                            << QStringLiteral("Blowfish: Cost (3) must be between 4..31");
    QTest::newRow("cost 32") << 32 << key << 16
                             << QStringLiteral("Blowfish: Cost (32) must be between 4..31");
    const QString keyError = QStringLiteral("Blowfish: Key must be between 1 and 56 bytes long");
    QTest::newRow("empty key") << 4 << QByteArray() << 16 << keyError;
    QTest::newRow("57-byte key") << 4 << QByteArray(57, 'k') << 16 << keyError;
    QTest::newRow("15-byte salt") << 4 << key << 15
                                  << QStringLiteral("Blowfish: salt must be 16 bytes");
}

void TestBCrypt::setupRejects() {
    QFETCH(int, cost);
    QFETCH(QByteArray, key);
    QFETCH(int, saltBytes);
    QFETCH(QString, error);
    // CryptCore takes raw bytes, so these limits apply to the key and salt as given, without the
    // 55-byte password cut.
    QCOMPARE(errorOf([&] { TBCrypt::CryptCore(cost, key, QByteArray(saltBytes, 's')); }), error);
}

void TestBCrypt::radix64() {
    const QByteArray salt = TBCrypt::GenerateSalt();
    // 16 bytes are 128 bits, which needs 22 six-bit characters. Likewise 23 bytes (184 bits) need
    // 31, and a length above the array size (4 over "abc") is refused.
    const QByteArray saltText = TBCrypt::BsdBase64Encode(salt, salt.size());
    QCOMPARE(saltText.size(), 22);
    QCOMPARE(TBCrypt::BsdBase64Decode(saltText), salt);
    QCOMPARE(TBCrypt::BsdBase64Encode(QByteArray(24, '\xff'), 23).size(), 31);
    QCOMPARE(TBCrypt::BsdBase64Encode("abc", 0), QByteArray());
    QCOMPARE(errorOf([] { TBCrypt::BsdBase64Encode("abc", 4); }), QStringLiteral("Invalid length"));
}

void TestBCrypt::radix64Rejects_data() {
    QTest::addColumn<QByteArray>("text");
    // Five characters leave one over a multiple of four; a lone character holds 6 bits, not a
    // whole byte.
    QTest::newRow("lone last character") << QByteArray("WE2.W");
    QTest::newRow("character outside the alphabet") << QByteArray("WE+.");
    QTest::newRow("code above 127") << QByteArray("WE\x80.");
    // The explicit size 4 keeps the embedded zero byte in the input.
    QTest::newRow("zero byte") << QByteArray("W\0E.", 4);
}

void TestBCrypt::radix64Rejects() {
    QFETCH(QByteArray, text);
    QCOMPARE(errorOf([&] { TBCrypt::BsdBase64Decode(text); }),
             QStringLiteral("Invalid base64 hash string"));
}

QTEST_GUILESS_MAIN(TestBCrypt)
#include "test_bcrypt.moc"
