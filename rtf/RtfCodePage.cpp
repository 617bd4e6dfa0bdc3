/*
 * Maps RTF charset numbers to Windows code pages with a linear table lookup, and decodes bytes by
 * code page through QStringDecoder. encodingName gives the converter's name for a number.
 * makeDecoder falls back to 1252 and then to Latin-1 when Qt cannot build the requested decoder.
 * CodePageDecoder creates each decoder once and keeps it in a map keyed by the requested number.
 */
#include "rtf/RtfCodePage.h"

#include <array>

namespace {

constexpr int kFallbackCodePage = 1252;

// The encoding names the converter knows these code pages by.
QByteArray encodingName(int codePage) {
    switch (codePage) {
    case 437:
        return "IBM437";
    case 850:
        return "IBM850";
    case 10000:
        return "macintosh";
    case 65001:
        return "UTF-8";
    default:
        // Any other number, e.g. 1251, becomes "windows-1251".
        return "windows-" + QByteArray::number(codePage);
    }
}

QStringDecoder makeDecoder(int codePage) {
    QStringDecoder decoder(encodingName(codePage).constData());
    if (decoder.isValid())
        return decoder;
    QStringDecoder fallback(encodingName(kFallbackCodePage).constData());
    if (fallback.isValid())
        return fallback;
    // Without ICU only Latin-1 is left, the nearest to 1252 there is.
    return QStringDecoder(QStringConverter::Latin1);
}

} // namespace

int codePageOfCharset(int charset) {
    static constexpr std::array<std::pair<int, int>, 17> table{{
        {0, 1252},
        {77, 10000},
        {128, 932},
        {129, 949},
        {134, 936},
        {136, 950},
        {161, 1253},
        {162, 1254},
        {163, 1258},
        {177, 1255},
        {178, 1256},
        {186, 1257},
        {204, 1251},
        {222, 874},
        {238, 1250},
        {254, 437},
        {255, 850},
    }};
    // E.g. charset 204 gives 1251; an unlisted charset gives 0.
    for (const auto& [set, codePage] : table) {
        if (set == charset)
            return codePage;
    }
    return 0;
}

QString CodePageDecoder::decode(const QByteArray& bytes, int codePage) {
    QStringDecoder& decoder = decoderFor(codePage);
    // Bytes held back by an earlier call, such as an incomplete multi-byte sequence, must not join
    // this call's bytes.
    decoder.resetState();
    return decoder.decode(bytes);
}

QStringDecoder& CodePageDecoder::decoderFor(int codePage) {
    auto found = decoders_.find(codePage);
    // A fallback decoder is stored under the requested number too, so a name the converter lacks
    // is tried only once.
    if (found == decoders_.end())
        found = decoders_.emplace(codePage, makeDecoder(codePage)).first;
    return found->second;
}
