// The windows-1251 mail body encoder round trip: the body, with "&" written
// as "&amp;" as HTML carries it, is encoded; the bytes read back through
// iconv's windows-1251 table with "&#N;" and "&amp;" resolved must give the
// text again, and a character reference may stand only for a character the
// code page lacks.

#include "security/Windows1251.h"

#include <cstdint>
#include <cstdlib>
#include <iconv.h>
#include <QList>

namespace {

// Code points of windows-1251 bytes, or an empty list when a byte is not in
// the code page.
QList<uint> decodeWindows1251(const QByteArray& bytes) {
    static const iconv_t cd = iconv_open("UTF-32LE", "CP1251");
    if (cd == reinterpret_cast<iconv_t>(-1))
        std::abort();
    if (bytes.isEmpty())
        return {};
    QList<uint> out(bytes.size());
    QByteArray in = bytes;
    char* src = in.data();
    size_t srcLeft = size_t(in.size());
    char* dst = reinterpret_cast<char*>(out.data());
    size_t dstLeft = size_t(out.size()) * sizeof(uint);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == size_t(-1))
        return {};
    return out;
}

// Resolves "&amp;" and "&#N;"; a reference to a character the code page has
// fails the run, since the encoder must have written its byte.
QList<uint> resolveReferences(const QList<uint>& in) {
    QList<uint> out;
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in[i] != '&') {
            out << in[i];
            continue;
        }
        const auto at = [&](qsizetype k) { return i + k < in.size() ? in[i + k] : 0u; };
        if (at(1) == 'a' && at(2) == 'm' && at(3) == 'p' && at(4) == ';') {
            out << '&';
            i += 4;
            continue;
        }
        if (at(1) != '#')
            std::abort(); // a bare "&" the input never had
        qsizetype j = i + 2;
        uint value = 0;
        for (; j < in.size() && in[j] >= '0' && in[j] <= '9' && value <= 0x10FFFF; ++j)
            value = value * 10 + (in[j] - '0');
        if (j == i + 2 || j >= in.size() || in[j] != ';' || value > 0x10FFFF)
            std::abort();
        if (windows1251Byte(char32_t(value)) >= 0)
            std::abort();
        out << value;
        i = j;
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    QString html = text;
    html.replace(u'&', QStringLiteral("&amp;"));
    const QList<uint> bytesRead = decodeWindows1251(htmlToWindows1251(html));
    if (bytesRead.isEmpty() != html.isEmpty())
        std::abort(); // a byte outside the code page
    if (resolveReferences(bytesRead) != text.toUcs4())
        std::abort();
    return 0;
}
