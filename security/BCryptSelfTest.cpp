// The self-test: published bcrypt reference vectors, radix-64 round trips,
// a non-ASCII password and every password length up to past the cut.

#include "core/Errors.h"
#include "security/BCrypt.h"

// The reference vectors of the original bcrypt distribution: five passwords,
// each at costs 6, 8, 10 and 12.
const std::array<TBCrypt::TestVector, 20> TBCrypt::TestVectors = {{
    {"", "$2a$06$DCq7YPn5Rq63x1Lad4cll.",
     "$2a$06$DCq7YPn5Rq63x1Lad4cll.TV4S6ytwfsfvkgY8jIucDrjc8deX1s."},
    {"", "$2a$08$HqWuK6/Ng6sg9gQzbLrgb.",
     "$2a$08$HqWuK6/Ng6sg9gQzbLrgb.Tl.ZHfXLhvt/SgVyWhQqgqcZ7ZuUtye"},
    {"", "$2a$10$k1wbIrmNyFAPwPVPSVa/ze",
     "$2a$10$k1wbIrmNyFAPwPVPSVa/zecw2BCEnBwVS2GbrmgzxFUOqW9dk4TCW"},
    {"", "$2a$12$k42ZFHFWqBp3vWli.nIn8u",
     "$2a$12$k42ZFHFWqBp3vWli.nIn8uYyIkbvYRvodzbfbK18SSsY.CsIQPlxO"},
    {"a", "$2a$06$m0CrhHm10qJ3lXRY.5zDGO",
     "$2a$06$m0CrhHm10qJ3lXRY.5zDGO3rS2KdeeWLuGmsfGlMfOxih58VYVfxe"},
    {"a", "$2a$08$cfcvVd2aQ8CMvoMpP2EBfe",
     "$2a$08$cfcvVd2aQ8CMvoMpP2EBfeodLEkkFJ9umNEfPD18.hUF62qqlC/V."},
    {"a", "$2a$10$k87L/MF28Q673VKh8/cPi.",
     "$2a$10$k87L/MF28Q673VKh8/cPi.SUl7MU/rWuSiIDDFayrKk/1tBsSQu4u"},
    {"a", "$2a$12$8NJH3LsPrANStV6XtBakCe",
     "$2a$12$8NJH3LsPrANStV6XtBakCez0cKHXVxmvxIlcz785vxAIZrihHZpeS"},
    {"abc", "$2a$06$If6bvum7DFjUnE9p2uDeDu",
     "$2a$06$If6bvum7DFjUnE9p2uDeDu0YHzrHM6tf.iqN8.yx.jNN1ILEf7h0i"},
    {"abc", "$2a$08$Ro0CUfOqk6cXEKf3dyaM7O",
     "$2a$08$Ro0CUfOqk6cXEKf3dyaM7OhSCvnwM9s4wIX9JeLapehKK5YdLxKcm"},
    {"abc", "$2a$10$WvvTPHKwdBJ3uk0Z37EMR.",
     "$2a$10$WvvTPHKwdBJ3uk0Z37EMR.hLA2W6N9AEBhEgrAOljy2Ae5MtaSIUi"},
    {"abc", "$2a$12$EXRkfkdmXn2gzds2SSitu.",
     "$2a$12$EXRkfkdmXn2gzds2SSitu.MW9.gAVqa9eLS1//RYtYCmB1eLHg.9q"},
    {"abcdefghijklmnopqrstuvwxyz", "$2a$06$.rCVZVOThsIa97pEDOxvGu",
     "$2a$06$.rCVZVOThsIa97pEDOxvGuRRgzG64bvtJ0938xuqzv18d3ZpQhstC"},
    {"abcdefghijklmnopqrstuvwxyz", "$2a$08$aTsUwsyowQuzRrDqFflhge",
     "$2a$08$aTsUwsyowQuzRrDqFflhgekJ8d9/7Z3GV3UcgvzQW3J5zMyrTvlz."},
    {"abcdefghijklmnopqrstuvwxyz", "$2a$10$fVH8e28OQRj9tqiDXs1e1u",
     "$2a$10$fVH8e28OQRj9tqiDXs1e1uxpsjN0c7II7YPKXua2NAKYvM6iQk7dq"},
    {"abcdefghijklmnopqrstuvwxyz", "$2a$12$D4G5f18o7aMMfwasBL7Gpu",
     "$2a$12$D4G5f18o7aMMfwasBL7GpuQWuP3pkrZrOAnqP.bmezbMng.QwJ/pG"},
    {"~!@#$%^&*()      ~!@#$%^&*()PNBFRD", "$2a$06$fPIsBO8qRqkjj273rfaOI.",
     "$2a$06$fPIsBO8qRqkjj273rfaOI.HtSV9jLDpTbZn782DC6/t7qT67P6FfO"},
    {"~!@#$%^&*()      ~!@#$%^&*()PNBFRD", "$2a$08$Eq2r4G/76Wv39MzSX262hu",
     "$2a$08$Eq2r4G/76Wv39MzSX262huzPz612MZiYHVUJe/OcOql2jo4.9UxTW"},
    {"~!@#$%^&*()      ~!@#$%^&*()PNBFRD", "$2a$10$LgfYWkbzEvQ4JakH7rOvHe",
     "$2a$10$LgfYWkbzEvQ4JakH7rOvHe0y8pHKF9OaFgwUZ2q7W2FFZmZzJYlfS"},
    {"~!@#$%^&*()      ~!@#$%^&*()PNBFRD", "$2a$12$WApznUOJfkEGSmYRfnkrPO",
     "$2a$12$WApznUOJfkEGSmYRfnkrPOr466oFDCaj4b6HY3EXGvfxm43seyhgC"},
}};

// Runs four checks in turn and throws Exception at the first one that fails, so it only ever
// returns true. The vectors are hashed at their own costs of 6 to 12, and the last check adds 57
// hashes at cost 10.
bool TBCrypt::SelfTest() {
    for (const TestVector& vector : TestVectors) {
        // vector.salt is only the 29-character prefix "$2a$" + cost + "$" + 22 salt characters,
        // which is enough for TryParseHashString: it needs 28 bytes and reads the cost, the '$'
        // and the salt text that follow.
        const QByteArray versionSalt(vector.salt);
        const std::optional<HashParts> parts = TryParseHashString(versionSalt);
        if (!parts)
            throw Exception(QStringLiteral("bcrypt self-test failed: invalid versionsalt \"%1\"")
                                .arg(QString::fromLatin1(versionSalt)));
        // Formatting the raw hash again and comparing the full 60-character string (7 + 22 + 31)
        // checks the key schedule, the salt decoding and the radix-64 encoder together.
        const QByteArray actual = FormatPasswordHashForBsd(
            parts->cost, parts->salt,
            HashPassword(QString::fromUtf8(vector.password), parts->salt, parts->cost));
        if (actual != vector.hash)
            throw Exception(
                QStringLiteral("bcrypt self-test failed. actual hash \"%1\" did not "
                               "match expected hash \"%2\"")
                    .arg(QString::fromLatin1(actual), QString::fromLatin1(vector.hash)));
    }

    // mid(7, 22) skips "$2a$NN$". The 22 characters decode to 16 bytes, and 16 bytes encode back
    // to ceil(64/3) = 22 characters. The last character brings only its two high bits into the
    // 16th byte, so the round trip matches only when its four low bits are zero.
    for (const TestVector& vector : TestVectors) {
        const QByteArray saltText = QByteArray(vector.salt).mid(7, 22);
        const QByteArray salt = BsdBase64Decode(saltText);
        if (BsdBase64Encode(salt, salt.size()) != saltText)
            throw Exception(QStringLiteral("BSDBase64 encoder self-test failed"));
    }

    // Eight U+03C0 characters become 16 UTF-8 bytes, so the password reaches the cipher through
    // the UTF-8 conversion. Each pass draws a fresh salt and goes through the full string path:
    // format, parse and compare.
    const QString pi = QString(8, QChar(0x03C0));
    for (int i = 0; i < 2; ++i) {
        if (!CheckPassword(pi, HashPassword(pi)))
            throw Exception(QStringLiteral("Failed to validate unicode string \"%1\"").arg(pi));
    }

    // The sentence is 62 ASCII characters, so left(n) gives n bytes. With n from 0 to 56, the key
    // runs from a single zero byte (n = 0) through exactly 55 bytes plus the zero (n = 55) to a
    // cut at 55 (n = 56). A key length outside 1..56 would throw from checkKeyLength instead of
    // giving an empty result.
    const QString sentence =
        QStringLiteral("The quick brown fox jumped over the lazy dog then sat on a log");
    for (int n = 0; n <= 56; ++n) {
        if (HashPassword(sentence.left(n)).isEmpty())
            throw Exception(QStringLiteral("hash creation failed"));
    }
    return true;
}
