/*
 * Reads the whole file into memory and walks the zip archive from its end record. The record must
 * fill the last 22 bytes with a zero comment length, and its central directory must end exactly
 * where the record begins. Each directory entry leads to a local header whose data is stored or
 * deflated, and that data must match the recorded size and CRC-32; .xml and .rels members must
 * also end with their root's closing tag. Reader turns every out-of-range read and every failed
 * check into the same exception naming the file.
 */
#include "grading/ProtocolPackage.h"

#include "core/Errors.h"

#include <cstdint>
#include <QByteArray>
#include <QFile>
#include <zlib.h>

namespace {

constexpr std::uint32_t EndSignature = 0x06054b50;
constexpr std::uint32_t DirectorySignature = 0x02014b50;
constexpr std::uint32_t LocalSignature = 0x04034b50;
constexpr qsizetype EndSize = 22;
constexpr qsizetype DirectoryEntrySize = 46;
constexpr qsizetype LocalHeaderSize = 30;

[[noreturn]] void incomplete(const QString& path) {
    throw Exception(QStringLiteral("Файл записан не полностью: ") + path);
}

class Reader {
public:
    Reader(const QByteArray& data, const QString& path) : data_(data), path_(path) {}

    // Values are little-endian, low byte first. Every byte goes through within, so a read past the
    // end throws instead of reading outside data_.
    std::uint32_t u16(qsizetype at) const { return byte(at) | byte(at + 1) << 8; }
    std::uint32_t u32(qsizetype at) const { return u16(at) | u16(at + 2) << 16; }
    void need(bool ok) const {
        if (!ok)
            incomplete(path_);
    }
    void within(qsizetype at, qsizetype size) const {
        need(at >= 0 && size >= 0 && at + size <= data_.size());
    }

private:
    std::uint32_t byte(qsizetype at) const {
        within(at, 1);
        return static_cast<unsigned char>(data_[at]);
    }
    const QByteArray& data_;
    const QString& path_;
};

// Negative window bits select raw deflate with no zlib header. The output buffer holds exactly the
// recorded size, so the call passes only when the stream ends and fills that buffer exactly; a
// member that inflates to more than its record fails.
QByteArray inflateRaw(const char* from, qsizetype size, qsizetype expected, const Reader& r) {
    QByteArray out(expected, Qt::Uninitialized);
    z_stream z{};
    r.need(inflateInit2(&z, -MAX_WBITS) == Z_OK);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(from));
    z.avail_in = static_cast<uInt>(size);
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(expected);
    const int result = inflate(&z, Z_FINISH);
    const bool whole = result == Z_STREAM_END && z.total_out == static_cast<uLong>(expected);
    inflateEnd(&z);
    r.need(whole);
    return out;
}

// An XML member ends with the closing tag of the element it opens first.
bool closesRoot(const QByteArray& xml) {
    // Skips "<?...?>" declarations by moving to the next "<". For example, "<?xml?><Types
    // a='1'>...</Types>" gives the name "Types" and needs the trimmed text to end with "</Types>".
    qsizetype open = xml.indexOf('<');
    while (open >= 0 && open + 1 < xml.size() && xml[open + 1] == '?')
        open = xml.indexOf('<', open + 1);
    if (open < 0)
        return false;
    qsizetype nameEnd = open + 1;
    while (nameEnd < xml.size() && xml[nameEnd] != ' ' && xml[nameEnd] != '>' &&
           xml[nameEnd] != '/' && xml[nameEnd] != '\n' && xml[nameEnd] != '\r')
        ++nameEnd;
    const QByteArray closing = "</" + xml.mid(open + 1, nameEnd - open - 1) + '>';
    return xml.trimmed().endsWith(closing);
}

} // namespace

void verifyProtocolPackage(const QString& filePath) {
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        incomplete(filePath);
    const QByteArray data = file.readAll();
    const Reader r(data, filePath);

    const qsizetype end = data.size() - EndSize;
    // Offset 20 is the comment length; it must be zero so that the record is exactly the last 22
    // bytes.
    r.need(end >= 0 && r.u32(end) == EndSignature && r.u16(end + 20) == 0);
    const qsizetype entries = r.u16(end + 10);
    const qsizetype directorySize = r.u32(end + 12);
    qsizetype at = r.u32(end + 16);
    // The directory must end where the end record starts: with the end record at 1000 and a
    // 300-byte directory, the directory must start at 700.
    r.need(entries > 0 && at + directorySize == end);

    for (qsizetype i = 0; i < entries; ++i) {
        r.need(r.u32(at) == DirectorySignature);
        const std::uint32_t method = r.u16(at + 10);
        const std::uint32_t crc = r.u32(at + 16);
        const qsizetype packed = r.u32(at + 20);
        const qsizetype size = r.u32(at + 24);
        const qsizetype nameLength = r.u16(at + 28);
        // Name, extra-field and comment lengths together give the step to the next entry, at at +
        // 46 + skip.
        const qsizetype skip = nameLength + r.u16(at + 30) + r.u16(at + 32);
        const qsizetype local = r.u32(at + 42);
        r.within(at + DirectoryEntrySize, nameLength);
        const QByteArray name = data.mid(at + DirectoryEntrySize, nameLength);
        at += DirectoryEntrySize + skip;

        r.need(r.u32(local) == LocalSignature);
        // Data start uses the local header's own name and extra lengths at offsets 26 and 28,
        // which need not equal the directory's.
        const qsizetype start = local + LocalHeaderSize + r.u16(local + 26) + r.u16(local + 28);
        r.within(start, packed);
        // Only stored (0) and deflated members are accepted.
        r.need(method == 0 || method == Z_DEFLATED);
        const QByteArray content = method == 0
                                       ? data.mid(start, packed)
                                       : inflateRaw(data.constData() + start, packed, size, r);
        // For a stored member this also requires the packed length to equal the recorded size.
        r.need(content.size() == size &&
               crc32(0, reinterpret_cast<const Bytef*>(content.constData()),
                     static_cast<uInt>(content.size())) == crc);
        if (name.endsWith(".xml") || name.endsWith(".rels"))
            r.need(closesRoot(content));
    }
}
