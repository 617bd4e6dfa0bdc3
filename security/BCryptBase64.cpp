// bcrypt's radix-64: its own alphabet, no padding, and a decoder that stops
// after the last whole byte.

#include "core/Errors.h"
#include "security/BCrypt.h"

namespace {

constexpr char BsdBase64EncodeTable[] =
    "./ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// For each character code 0..127 its value in the alphabet, or -1.
constexpr std::array<qint8, 128> BsdBase64DecodeTable = [] {
    std::array<qint8, 128> table{};
    table.fill(-1);
    for (int value = 0; value < 64; ++value)
        table[static_cast<quint8>(BsdBase64EncodeTable[value])] = static_cast<qint8>(value);
    return table;
}();

[[noreturn]] void invalidBase64() {
    throw Exception(QStringLiteral("Invalid base64 hash string"));
}

// The first `count` characters (2, 3 or 4) of the group that encodes b1 b2 b3.
void EncodePacket(QByteArray& out, quint8 b1, quint8 b2, quint8 b3, int count) {
    const char chars[4] = {
        BsdBase64EncodeTable[b1 >> 2],
        BsdBase64EncodeTable[((b1 & 0x03) << 4) | (b2 >> 4)],
        BsdBase64EncodeTable[((b2 & 0x0F) << 2) | (b3 >> 6)],
        BsdBase64EncodeTable[b3 & 0x3F],
    };
    out.append(chars, count);
}

// The value of one character; codes 128 and above are never valid.
int Char64(char c) {
    const auto code = static_cast<quint8>(c);
    const int value = code < BsdBase64DecodeTable.size() ? BsdBase64DecodeTable[code] : -1;
    if (value < 0)
        invalidBase64();
    return value;
}

} // namespace

QByteArray TBCrypt::BsdBase64Encode(const QByteArray& data, qsizetype bytesToEncode) {
    if (bytesToEncode < 0 || bytesToEncode > data.size())
        throw Exception(QStringLiteral("Invalid length"));
    const auto* bytes = reinterpret_cast<const quint8*>(data.constData());
    QByteArray out;
    out.reserve((4 * bytesToEncode + 2) / 3);
    qsizetype i = 0;
    for (; i + 3 <= bytesToEncode; i += 3)
        EncodePacket(out, bytes[i], bytes[i + 1], bytes[i + 2], 4);
    const qsizetype rest = bytesToEncode - i;
    if (rest > 0)
        EncodePacket(out, bytes[i], rest == 2 ? bytes[i + 1] : 0, 0, int(rest) + 1);
    return out;
}

QByteArray TBCrypt::BsdBase64Decode(const QByteArray& s) {
    QByteArray out;
    out.reserve(s.size() * 3 / 4);
    for (qsizetype i = 0; i < s.size(); i += 4) {
        const qsizetype left = s.size() - i;
        if (left == 1)
            invalidBase64();
        const int x1 = Char64(s[i]);
        const int x2 = Char64(s[i + 1]);
        out.append(char(((x1 << 2) | (x2 >> 4)) & 0xFF));
        if (left == 2)
            break;
        const int x3 = Char64(s[i + 2]);
        out.append(char(((x2 & 0x0F) << 4) | (x3 >> 2)));
        if (left == 3)
            break;
        const int x4 = Char64(s[i + 3]);
        out.append(char(((x3 & 0x03) << 6) | x4));
    }
    return out;
}
