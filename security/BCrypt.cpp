#include "security/BCrypt.h"

#include "core/Errors.h"
#include "security/Blowfish.h"

#include <algorithm>
#include <cstring>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/rand.h>
#include <QtEndian>
#include <type_traits>

namespace {

// Overwrites what may hold a password or material derived from it.
template <typename T> void cleanse(T& object) {
    static_assert(std::is_trivially_copyable_v<T>);
    OPENSSL_cleanse(&object, sizeof object);
}
// The whole heap block, not only the bytes in use: a cut leaves the rest there.
void cleanse(QByteArray& bytes) {
    OPENSSL_cleanse(bytes.data(), static_cast<std::size_t>(bytes.capacity()));
}
// Cleanses its object when the scope ends, by return or by exception.
template <typename T> struct Wiped {
    T& object;
    explicit Wiped(T& o) : object(o) {}
    Wiped(const Wiped&) = delete;
    Wiped& operator=(const Wiped&) = delete;
    ~Wiped() { cleanse(object); }
};

// Equal bytes, compared in a time that does not depend on where they differ.
bool sameBytes(const QByteArray& a, const QByteArray& b) {
    return a.size() == b.size() &&
           CRYPTO_memcmp(a.constData(), b.constData(), static_cast<std::size_t>(a.size())) == 0;
}

constexpr char magicText[] = "OrpheanBeholderScryDoubt";
constexpr int magicWords = 6;
constexpr int maxKeyBytes = 56;

// The key laid cyclically over the P-array: word i holds key bytes 4i..4i+3,
// each taken modulo the key length.
using KeyWords = std::array<quint32, BlowfishRounds + 2>;

KeyWords cycleKey(const QByteArray& key) {
    const auto* bytes = reinterpret_cast<const quint8*>(key.constData());
    const qsizetype length = key.size();
    KeyWords words;
    qsizetype k = 0;
    for (quint32& word : words) {
        word = 0;
        for (int b = 0; b < 4; ++b) {
            word = (word << 8) | bytes[k];
            k = k + 1 == length ? 0 : k + 1;
        }
    }
    return words;
}

// The salt as the four big-endian words that are mixed into the block in turn.
using SaltWords = std::array<quint32, 4>;

SaltWords saltWords(const QByteArray& salt) {
    const auto* bytes = reinterpret_cast<const quint8*>(salt.constData());
    SaltWords words;
    for (int i = 0; i < 4; ++i)
        words[i] = qFromBigEndian<quint32>(bytes + 4 * i);
    return words;
}

// The bcrypt key expansion: the key into the P-array, then the whole state
// replaced, pair by pair, by a chain of encryptions with the salt's halves
// mixed into the block in turn. Without salt (the all-zero salt of the
// expensive loop) the mixing is skipped; this loop is the whole cost of a hash.
template <bool Salted>
inline void expandState(TBlowfishData& state, const KeyWords& key, const SaltWords& salt) {
    for (int i = 0; i < BlowfishRounds + 2; ++i)
        state.P[i] ^= key[i];
    quint32 left = 0;
    quint32 right = 0;
    int half = 0;
    const auto next = [&](quint32& outLeft, quint32& outRight) {
        if constexpr (Salted) {
            left ^= salt[2 * half];
            right ^= salt[2 * half + 1];
            half ^= 1;
        }
        BlowfishEncryptHalves(state, left, right);
        outLeft = left;
        outRight = right;
    };
    for (int i = 0; i < BlowfishRounds + 2; i += 2)
        next(state.P[i], state.P[i + 1]);
    for (auto& box : state.S)
        for (int i = 0; i < 256; i += 2)
            next(box[i], box[i + 1]);
}

void checkKeyLength(const QByteArray& key) {
    if (key.size() < 1 || key.size() > maxKeyBytes)
        throw Exception(QStringLiteral("Blowfish: Key must be between 1 and 56 bytes long"));
}

void checkSaltLength(const QByteArray& salt) {
    if (salt.size() != TBCrypt::BCRYPT_SALT_LEN)
        throw Exception(QStringLiteral("Blowfish: salt must be 16 bytes"));
}

} // namespace

QByteArray TBCrypt::HashPassword(const QString& password) {
    const QByteArray salt = GenerateSalt();
    return FormatPasswordHashForBsd(BCRYPT_COST, salt, HashPassword(password, salt, BCRYPT_COST));
}

bool TBCrypt::CheckPassword(const QString& password, const QByteArray& expectedHashString) {
    const std::optional<HashParts> parts = TryParseHashString(expectedHashString);
    if (!parts)
        throw Exception(QStringLiteral("Invalid hash string"));
    const QByteArray raw = HashPassword(password, parts->salt, parts->cost);
    // Only the canonical "$2a$" form of the same hash can be equal.
    return sameBytes(FormatPasswordHashForBsd(parts->cost, parts->salt, raw), expectedHashString);
}

QByteArray TBCrypt::HashPassword(const QString& password, const QByteArray& salt, int cost) {
    // The cut may fall inside a multi-byte character; the bytes are hashed as
    // they are. The key is made at its final size, so no grown or cut copy is
    // left behind in freed memory.
    QByteArray utf8 = WideStringToUtf8(password);
    const Wiped wipeUtf8{utf8};
    const qsizetype length = std::min<qsizetype>(utf8.size(), MaxPasswordBytes);
    QByteArray key(length + 1, '\0');
    std::memcpy(key.data(), utf8.constData(), static_cast<std::size_t>(length));
    return HashKey(key, salt, cost);
}

QByteArray TBCrypt::HashKey(QByteArray& key, const QByteArray& salt, int cost) {
    const Wiped wipeKey{key};
    return CryptCore(cost, key, salt);
}

bool TBCrypt::CheckPassword(const QString& password, const QByteArray& salt, const QByteArray& hash,
                            int cost) {
    return sameBytes(HashPassword(password, salt, cost), hash);
}

QByteArray TBCrypt::GenerateSalt() {
    QByteArray salt(BCRYPT_SALT_LEN, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), BCRYPT_SALT_LEN) != 1) {
        char reason[256];
        ERR_error_string_n(ERR_get_error(), reason, sizeof reason);
        throw Exception(
            QStringLiteral("Could not generate a random salt: %1").arg(QString::fromUtf8(reason)));
    }
    return salt;
}

QByteArray TBCrypt::CryptCore(int cost, const QByteArray& key, const QByteArray& salt) {
    TBlowfishData state;
    const Wiped wipeState{state};
    EksBlowfishSetup(cost, salt, key, state);
    std::array<quint32, magicWords> text;
    const Wiped wipeText{text};
    for (int i = 0; i < magicWords; ++i)
        text[i] = qFromBigEndian<quint32>(magicText + 4 * i);
    for (int round = 0; round < 64; ++round)
        for (int block = 0; block < magicWords; block += 2)
            BlowfishEncryptHalves(state, text[block], text[block + 1]);
    QByteArray raw(4 * magicWords, Qt::Uninitialized);
    for (int i = 0; i < magicWords; ++i)
        qToBigEndian(text[i], raw.data() + 4 * i);
    return raw;
}

void TBCrypt::EksBlowfishSetup(int cost, const QByteArray& salt, const QByteArray& key,
                               TBlowfishData& state) {
    if (cost < 4 || cost > 31)
        throw Exception(QStringLiteral("Blowfish: Cost (%1) must be between 4..31").arg(cost));
    checkKeyLength(key);
    checkSaltLength(salt);
    BlowfishInitState(state);
    ExpandKey(state, salt, key);
    // The key-only expansions use the zero salt; the salt also serves as a key.
    KeyWords keyWords = cycleKey(key);
    const Wiped wipeKeyWords{keyWords};
    const KeyWords saltAsKey = cycleKey(salt);
    const SaltWords zero{};
    const quint64 rounds = quint64(1) << cost;
    for (quint64 i = 0; i < rounds; ++i) {
        expandState<false>(state, keyWords, zero);
        expandState<false>(state, saltAsKey, zero);
    }
}

void TBCrypt::ExpandKey(TBlowfishData& state, const QByteArray& salt, const QByteArray& key) {
    checkKeyLength(key);
    checkSaltLength(salt);
    KeyWords keyWords = cycleKey(key);
    const Wiped wipeKeyWords{keyWords};
    expandState<true>(state, keyWords, saltWords(salt));
}

QByteArray TBCrypt::WideStringToUtf8(const QString& source) {
    // Qt's conversion cannot fail: an unpaired surrogate becomes U+FFFD, as
    // the platform conversion without flags does.
    return source.toUtf8();
}
