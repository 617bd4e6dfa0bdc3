/*
 * Reads RTF bytes into a QTextDocument in one pass. RtfParser keeps a stack of Group entries: '{'
 * pushes a copy of the innermost entry and '}' pops it, so formatting and destination set inside a
 * group end with that group. Control words change the innermost group through applyFormattingWord,
 * switch its destination, fill the font or colour table entry being read, or produce text. Text
 * bytes go to the writer, into the font name, or nowhere, depending on the destination. The writer
 * is finished when the document's group closes or the data ends.
 */
#include "rtf/RtfReader.h"

#include "rtf/RtfControlWords.h"
#include "rtf/RtfDocumentWriter.h"
#include "rtf/RtfFormatting.h"

#include <algorithm>
#include <array>
#include <optional>
#include <QTextDocument>
#include <string_view>
#include <vector>

namespace {

// readRtf accepts only data that begins with exactly these bytes; leading whitespace makes
// readRtfOrPlainText treat the input as plain text.
const char kRtfSignature[] = "{\\rtf";

// Limits that keep hostile input harmless: groups nested deeper are skipped whole,
// and numeric parameters saturate instead of overflowing.
constexpr std::size_t kMaxGroupDepth = 128;
// E.g. \fs99999999999 reads as 1000000000, which still fits an int.
constexpr qint64 kMaxParameter = 1'000'000'000;
constexpr int kMaxUnicodeSkip = 255;

// Where the text bytes of a group go.
enum class Destination { Text, FontTable, ColorTable, Ignored };

// What a group inherits from its parent and takes back when it closes.
struct Group {
    RtfCharProps chars;
    Qt::Alignment alignment = Qt::AlignLeft;
    int unicodeSkip = 1;
    Destination destination = Destination::Text;
};

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// -1 marks a non-hex character and ends readHexByte's digits.
int hexValue(char c) {
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// One pass over the bytes: groups, destinations and control words, with the text
// handed to the writer as it comes.
class RtfParser {
public:
    RtfParser(const QByteArray& bytes, QTextDocument& doc)
        : data_(bytes.constData()), size_(bytes.size()), writer_(doc) {}

    void run();

private:
    // Never empty while parsing, because closeGroup stops before the outside entry could be
    // popped.
    Group& group() { return groups_.back(); }
    Destination destination() const {
        // Inside skipped deep groups everything is ignored, whatever the top of the stack says.
        return deepGroups_ > 0 ? Destination::Ignored : groups_.back().destination;
    }
    // Drops one fallback character that follows \uN; true when it did.
    bool skipFallback();

    void openGroup();
    void closeGroup();
    void readControl();
    void readControlWord();
    void readHexByte();
    void controlSymbol(char symbol);
    void controlWord(RtfControlWord word, std::optional<int> parameter);
    void unicodeCharacter(int code);
    void textByte(char byte);
    void textChar(char16_t c);

    void commitFont();
    void commitColour();

    const char* data_;
    qsizetype size_;
    qsizetype pos_ = 0;
    std::vector<Group> groups_{Group{}}; // the first entry stands outside every group
    qsizetype deepGroups_ = 0;           // open groups beyond kMaxGroupDepth
    bool done_ = false;
    int fallbackLeft_ = 0;

    // The entry stays here until a ';', the next \f or the close of its group commits it.
    std::optional<int> fontNumber_; // the font table entry being read
    int fontCodePage_ = 0;
    QByteArray fontName_;
    std::array<int, 3> rgb_{}; // the colour table entry being read
    bool rgbGiven_ = false;

    RtfDocumentWriter writer_;
};

void RtfParser::run() {
    // done_ stops reading at the close of the document's group; anything after it is never read.
    while (!done_ && pos_ < size_) {
        const char c = data_[pos_++];
        switch (c) {
        case '{':
            openGroup();
            break;
        case '}':
            closeGroup();
            break;
        case '\\':
            readControl();
            break;
        // Bare line breaks only lay out the file; they are not text.
        case '\r':
        case '\n':
            break;
        default:
            if (!skipFallback())
                textByte(c);
        }
    }
    // At this point the innermost group is the document's own, or whatever group was still open
    // when the data ran out.
    writer_.finish(group().alignment);
}

bool RtfParser::skipFallback() {
    if (fallbackLeft_ <= 0)
        return false;
    --fallbackLeft_;
    return true;
}

void RtfParser::openGroup() {
    // A brace ends any fallback still left to skip.
    fallbackLeft_ = 0;
    // The stack holds the outside entry plus at most 128 groups; e.g. the 129th nested '{' only
    // increments deepGroups_, and its '}' decrements it again.
    if (deepGroups_ > 0 || groups_.size() > kMaxGroupDepth)
        ++deepGroups_;
    else
        groups_.push_back(groups_.back());
}

void RtfParser::closeGroup() {
    fallbackLeft_ = 0;
    if (deepGroups_ > 0) {
        --deepGroups_;
        return;
    }
    // Two entries means the outside one and the document's group.
    if (groups_.size() <= 2) { // the document's own group ends the document
        done_ = true;
        return;
    }
    // A font entry with no closing ';' is committed as its group closes.
    if (group().destination == Destination::FontTable && fontNumber_)
        commitFont();
    groups_.pop_back();
}

void RtfParser::readControl() {
    // A backslash as the last byte does nothing.
    if (pos_ >= size_)
        return;
    const char c = data_[pos_];
    if (isLetter(c)) {
        readControlWord();
        return;
    }
    ++pos_;
    if (c == '\'')
        readHexByte();
    else if (!skipFallback())
        controlSymbol(c);
}

void RtfParser::readControlWord() {
    const qsizetype start = pos_;
    while (pos_ < size_ && isLetter(data_[pos_]))
        ++pos_;
    const std::string_view name(data_ + start, static_cast<std::size_t>(pos_ - start));

    std::optional<int> parameter;
    const bool negative = pos_ + 1 < size_ && data_[pos_] == '-' && isDigit(data_[pos_ + 1]);
    if (negative)
        ++pos_;
    if (pos_ < size_ && isDigit(data_[pos_])) {
        qint64 value = 0;
        for (; pos_ < size_ && isDigit(data_[pos_]); ++pos_)
            value = std::min(value * 10 + (data_[pos_] - '0'), kMaxParameter);
        parameter = static_cast<int>(negative ? -value : value);
    }
    if (pos_ < size_ && data_[pos_] == ' ') // the delimiter belongs to the word
        ++pos_;

    const RtfControlWord word = lookUpRtfWord(name);
    if (word.word == RtfWord::Binary) {
        // Raw bytes that may hold braces and backslashes: never parsed.
        pos_ += std::clamp<qsizetype>(parameter.value_or(0), 0, size_ - pos_);
        // The whole skipped run counts as a single fallback character.
        skipFallback();
        return;
    }
    // A control word consumed as a fallback character is not applied.
    if (!skipFallback())
        controlWord(word, parameter);
}

void RtfParser::readHexByte() {
    int value = 0;
    int digits = 0;
    // At most two hex digits are read: \'e9 gives 0xE9, \'e followed by a non-hex character gives
    // 0x0E, and with no digit nothing is written.
    for (; digits < 2 && pos_ < size_ && hexValue(data_[pos_]) >= 0; ++digits, ++pos_)
        value = value * 16 + hexValue(data_[pos_]);
    if (digits > 0 && !skipFallback())
        textByte(static_cast<char>(value));
}

void RtfParser::controlSymbol(char symbol) {
    switch (symbol) {
    // Escaped characters go through textByte like plain bytes, so they follow the destination and
    // the code page.
    case '\\':
    case '{':
    case '}':
        textByte(symbol);
        break;
    case '~':
        textChar(u'\u00A0'); // non-breaking space
        break;
    case '-':
        textChar(u'\u00AD'); // optional hyphen
        break;
    case '_':
        textChar(u'\u2011'); // non-breaking hyphen
        break;
    case '*': // an ignorable destination: none of them is shown
        // When groups are nested too deep, group() is an outer group that must not be marked.
        if (deepGroups_ == 0)
            group().destination = Destination::Ignored;
        break;
    // A backslash before a line break ends a paragraph, as \par does.
    case '\r':
    case '\n':
        if (destination() == Destination::Text)
            writer_.endParagraph(group().alignment);
        break;
    default:
        break;
    }
}

void RtfParser::controlWord(RtfControlWord word, std::optional<int> parameter) {
    const Destination dest = destination();
    if (dest == Destination::Ignored)
        return;
    Group& g = group();
    // Changes land in the innermost group's copy and are undone when closeGroup pops it.
    if (applyFormattingWord(word.word, parameter, g.chars, g.alignment))
        return;
    const int value = parameter.value_or(0);
    using W = RtfWord;
    switch (word.word) {
    case W::AnsiCodePage:
        // \ansicpg without a positive number keeps the current code page.
        if (value > 0)
            writer_.setCodePage(value);
        break;
    case W::PcCodePage:
        writer_.setCodePage(437);
        break;
    case W::PcaCodePage:
        writer_.setCodePage(850);
        break;
    case W::MacCodePage:
        writer_.setCodePage(10000);
        break;
    case W::DefaultFont:
        writer_.setDefaultFont(value);
        break;
    // Destinations are set on the innermost group, so they end with it.
    case W::FontTable:
        g.destination = Destination::FontTable;
        break;
    case W::ColorTable:
        g.destination = Destination::ColorTable;
        break;
    case W::Ignored:
        g.destination = Destination::Ignored;
        break;
    case W::Font:
        if (dest == Destination::FontTable) {
            // A new \f in the font table first commits any entry not ended by ';'; outside the
            // table, \f selects the font of the text.
            if (fontNumber_)
                commitFont();
            fontNumber_ = value;
        } else {
            g.chars.font = value;
        }
        break;
    case W::Charset:
        // \fcharset counts only inside the font table; e.g. 204 becomes code page 1251.
        if (dest == Destination::FontTable)
            fontCodePage_ = codePageOfCharset(value);
        break;
    case W::Red:
    case W::Green:
    case W::Blue:
        if (dest == Destination::ColorTable) {
            const std::size_t component = word.word == W::Red ? 0 : word.word == W::Green ? 1 : 2;
            // E.g. \red300 is stored as 255.
            rgb_[component] = std::clamp(value, 0, 255);
            rgbGiven_ = true;
        }
        break;
    case W::Paragraph:
        if (dest == Destination::Text)
            writer_.endParagraph(g.alignment);
        break;
    case W::Line:
        // \line breaks the line inside the same paragraph.
        textChar(QChar::LineSeparator);
        break;
    case W::Tab:
        textChar(u'\t');
        break;
    case W::Character:
        textChar(word.character);
        break;
    case W::UnicodeSkip:
        g.unicodeSkip = std::clamp(parameter.value_or(1), 0, kMaxUnicodeSkip);
        break;
    case W::Unicode:
        if (parameter)
            unicodeCharacter(*parameter);
        break;
    default: // unknown words, and formatting applied above
        break;
    }
}

void RtfParser::unicodeCharacter(int code) {
    // Writers give the 16-bit unit as a signed number.
    if (code < 0)
        code += 0x10000;
    if (code >= 0x20 && code <= 0xFFFF)
        textChar(static_cast<char16_t>(code));
    // The fallback is skipped even when the character itself was not written.
    fallbackLeft_ = group().unicodeSkip;
}

void RtfParser::textByte(char byte) {
    switch (destination()) {
    case Destination::Text:
        // A tab byte becomes a tab character; other bytes below 0x20 are dropped.
        if (byte == '\t')
            writer_.appendChar(u'\t', group().chars);
        else if (static_cast<unsigned char>(byte) >= 0x20)
            writer_.appendByte(byte, group().chars);
        break;
    case Destination::FontTable:
        // The name bytes stay raw here; the writer decodes them in the font's code page.
        if (byte == ';')
            commitFont();
        else
            fontName_ += byte;
        break;
    case Destination::ColorTable:
        // Bytes between the ';' are ignored; an entry with no \red, \green or \blue, e.g. a table
        // starting with ';', becomes the automatic colour.
        if (byte == ';')
            commitColour();
        break;
    case Destination::Ignored:
        break;
    }
}

void RtfParser::textChar(char16_t c) {
    if (destination() == Destination::Text)
        writer_.appendChar(c, group().chars);
}

void RtfParser::commitFont() {
    // A ';' with no \f before it only resets the fields.
    if (fontNumber_)
        writer_.defineFont(*fontNumber_, fontName_, fontCodePage_);
    fontNumber_.reset();
    fontCodePage_ = 0;
    fontName_.clear();
}

void RtfParser::commitColour() {
    writer_.addColour(rgbGiven_ ? QColor(rgb_[0], rgb_[1], rgb_[2]) : QColor());
    rgb_ = {};
    rgbGiven_ = false;
}

} // namespace

bool readRtf(const QByteArray& bytes, QTextDocument& doc) {
    if (!bytes.startsWith(kRtfSignature))
        return false;
    // The load is not recorded as an undoable edit, and the earlier setting comes back afterwards.
    const bool undo = doc.isUndoRedoEnabled();
    doc.setUndoRedoEnabled(false);
    // The writer appends, so the document is emptied first.
    doc.clear();
    RtfParser(bytes, doc).run();
    doc.setUndoRedoEnabled(undo);
    return true;
}

void readRtfOrPlainText(const QString& body, QTextDocument& doc) {
    // Anything that does not start with the signature is shown as plain text.
    if (!body.startsWith(QLatin1String(kRtfSignature))) {
        doc.setPlainText(body);
        return;
    }
    // Each character's low byte becomes one byte, e.g. U+00E9 gives 0xE9; a character above U+00FF
    // keeps only its low byte.
    QByteArray bytes(body.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < body.size(); ++i)
        bytes[i] = static_cast<char>(body[i].unicode() & 0xFF);
    // The signature was checked above, so readRtf accepts these bytes.
    readRtf(bytes, doc);
}
