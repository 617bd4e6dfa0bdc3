// The "$2a$" hash string: its layout when written and its parse when read.

#include "security/BCrypt.h"

#include <cctype>

namespace {

// The two cost digits, or -1 when they are not digits.
int readCost(const QByteArray& digits) {
    if (digits.size() != 2 || !std::isdigit(static_cast<unsigned char>(digits[0])) ||
        !std::isdigit(static_cast<unsigned char>(digits[1])))
        return -1;
    return (digits[0] - '0') * 10 + (digits[1] - '0');
}

} // namespace

std::optional<TBCrypt::HashParts> TBCrypt::TryParseHashString(const QByteArray& hashString) {
    if (hashString.size() < 28)
        return std::nullopt;
    HashParts parts;
    QByteArray work; // cost, "$", 22 salt characters
    if (hashString.first(4).compare("$2a$", Qt::CaseInsensitive) == 0) {
        parts.version = hashString.mid(1, 2);
        work = hashString.mid(4, 25);
    } else if (hashString.startsWith("$2$")) {
        parts.version = hashString.mid(1, 1);
        work = hashString.mid(3, 25);
    } else {
        return std::nullopt;
    }
    parts.cost = readCost(work.first(2));
    if (parts.cost < 0 || work[2] != '$')
        return std::nullopt;
    parts.salt = BsdBase64Decode(work.mid(3, 22));
    return parts;
}

QByteArray TBCrypt::FormatPasswordHashForBsd(int cost, const QByteArray& salt,
                                             const QByteArray& hash) {
    // The last raw byte is never written.
    return QByteArray("$2a$") + QByteArray::number(cost).rightJustified(2, '0') + '$' +
           BsdBase64Encode(salt, salt.size()) + BsdBase64Encode(hash, hash.size() - 1);
}
