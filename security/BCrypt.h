#pragma once
// bcrypt password hashes ("$2a$" strings of 60 characters) on our own
// Blowfish. TBCrypt holds no state; every operation is static and may run on
// any thread. Every failure throws Exception with the text the user sees.
// No copy of a password, of its key words or of the cipher state outlives a
// call: each is overwritten with OPENSSL_cleanse on every path.

#include <array>
#include <optional>
#include <QByteArray>
#include <QString>

struct TBlowfishData;

class TBCrypt {
public:
    TBCrypt() = delete;

    static constexpr int BCRYPT_COST = 10;      // cost of every new hash
    static constexpr int BCRYPT_SALT_LEN = 16;  // salt bytes
    static constexpr int MaxPasswordBytes = 55; // UTF-8 bytes hashed, before the closing zero

    // --- For the program ---

    // A new "$2a$10$" hash string for password, with a fresh random salt.
    static QByteArray HashPassword(const QString& password);
    // Whether password gives expectedHashString exactly. A string that is not a
    // well-formed hash (length, prefix, salt text, cost) throws instead.
    static bool CheckPassword(const QString& password, const QByteArray& expectedHashString);
    // The 24 raw hash bytes of password (its UTF-8 form cut to 55 bytes).
    static QByteArray HashPassword(const QString& password, const QByteArray& salt, int cost);
    // The 24 raw hash bytes of key (1..56 bytes, the closing zero included).
    // key is overwritten with zeros before this returns, also when it throws;
    // it must not share its bytes with another QByteArray.
    static QByteArray HashKey(QByteArray& key, const QByteArray& salt, int cost);
    static bool CheckPassword(const QString& password, const QByteArray& salt,
                              const QByteArray& hash, int cost);
    // 16 bytes from the OpenSSL CSPRNG.
    static QByteArray GenerateSalt();
    // Runs the reference vectors and round trips; true, or throws the first failure.
    static bool SelfTest();

    // --- Internal steps, public for the tests and the fuzzer ---

    struct HashParts {
        QByteArray version; // "2a" (in either case) or "2"
        QByteArray salt;    // 16 bytes
        int cost = -1;
    };
    struct TestVector {
        const char* password;
        const char* salt; // "$2a$" + cost + "$" + 22 salt characters
        const char* hash; // the expected 60-character string
    };
    static const std::array<TestVector, 20> TestVectors;

    // The 24 bytes of "OrpheanBeholderScryDoubt" encrypted 64 times under the
    // expensive key schedule; key is 1..56 bytes, salt 16 bytes.
    static QByteArray CryptCore(int cost, const QByteArray& key, const QByteArray& salt);
    // Validates the arguments and runs the expensive key schedule into state.
    static void EksBlowfishSetup(int cost, const QByteArray& salt, const QByteArray& key,
                                 TBlowfishData& state);
    // One salted bcrypt key expansion of state.
    static void ExpandKey(TBlowfishData& state, const QByteArray& salt, const QByteArray& key);
    // Reads version, cost and salt of a hash string; nullopt when its shape is
    // wrong. Throws when the salt text is not radix-64.
    static std::optional<HashParts> TryParseHashString(const QByteArray& hashString);
    // "$2a$" + two-digit cost + "$" + salt (22 characters) + 23 of the 24 hash bytes (31).
    static QByteArray FormatPasswordHashForBsd(int cost, const QByteArray& salt,
                                               const QByteArray& hash);
    // bcrypt's radix-64, without padding: n bytes give ceil(4n/3) characters.
    static QByteArray BsdBase64Encode(const QByteArray& data, qsizetype bytesToEncode);
    static QByteArray BsdBase64Decode(const QByteArray& s);
    static QByteArray WideStringToUtf8(const QString& source);
};
