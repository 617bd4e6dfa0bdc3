/*
 * Collects text in two stages before it reaches the document. Bytes pile up in pendingBytes_ under
 * one code page and are decoded into pendingText_ when the code page changes or a Unicode
 * character arrives. pendingText_ then goes into the document as one fragment when the character
 * properties change, a paragraph ends or finish() runs. The font and colour tables are filled as
 * the parser reads them, and they turn property numbers into a QTextCharFormat at insertion time.
 * The constructor opens an edit block that only finish() closes, so finish() has to end every
 * writing.
 */
#include "rtf/RtfDocumentWriter.h"

#include <QTextBlock>
#include <QTextDocument>

namespace {

constexpr int kDefaultCodePage = 1252;

} // namespace

RtfDocumentWriter::RtfDocumentWriter(QTextDocument& doc)
    : codePage_(kDefaultCodePage), cursor_(&doc), pendingCodePage_(kDefaultCodePage) {
    cursor_.beginEditBlock(); // one change for the views, not one per fragment
}

void RtfDocumentWriter::defineFont(int number, const QByteArray& name, int charsetCodePage) {
    // Names are decoded with the code page in force when the font is defined, so a later
    // setCodePage() does not reach them; a repeated number replaces the earlier font.
    const int codePage = charsetCodePage != 0 ? charsetCodePage : codePage_;
    fonts_[number] = Font{decoder_.decode(name, codePage).trimmed(), charsetCodePage};
}

void RtfDocumentWriter::appendByte(char byte, const RtfCharProps& props) {
    takeFormatting(props);
    const int codePage = codePageOf(props);
    // A font change has already flushed in takeFormatting; this catches setCodePage() switching
    // the document's code page while the properties stay unchanged.
    if (codePage != pendingCodePage_) {
        decodeBytes();
        pendingCodePage_ = codePage;
    }
    // Bytes are kept together so that a character spread over two bytes in a double-byte code page
    // such as 932 decodes as one character.
    pendingBytes_ += byte;
}

void RtfDocumentWriter::appendChar(char16_t c, const RtfCharProps& props) {
    takeFormatting(props);
    // Earlier bytes are decoded first so they stay ahead of this character.
    decodeBytes();
    pendingText_ += QChar(c);
}

void RtfDocumentWriter::endParagraph(Qt::Alignment alignment) {
    flush();
    alignBlock(alignment);
    cursor_.insertBlock();
}

void RtfDocumentWriter::finish(Qt::Alignment alignment) {
    flush();
    // Writers end the last paragraph with \par too; that leaves no empty line.
    if (cursor_.document()->blockCount() > 1 && cursor_.block().length() == 1)
        cursor_.deletePreviousChar();
    else
        alignBlock(alignment);
    cursor_.endEditBlock();
}

// Pending text is inserted as one fragment once the formatting changes.
void RtfDocumentWriter::takeFormatting(const RtfCharProps& props) {
    if (props == pendingProps_)
        return;
    flush();
    pendingProps_ = props;
}

void RtfDocumentWriter::decodeBytes() {
    if (pendingBytes_.isEmpty())
        return;
    pendingText_ += decoder_.decode(pendingBytes_, pendingCodePage_);
    pendingBytes_.clear();
}

void RtfDocumentWriter::flush() {
    decodeBytes();
    if (pendingText_.isEmpty())
        return;
    // Each fragment gets a format built from scratch, so nothing from the previous fragment
    // carries over.
    cursor_.insertText(pendingText_, format(pendingProps_));
    pendingText_.clear();
}

void RtfDocumentWriter::alignBlock(Qt::Alignment alignment) {
    QTextBlockFormat block = cursor_.blockFormat();
    block.setAlignment(alignment);
    cursor_.setBlockFormat(block);
}

QTextCharFormat RtfDocumentWriter::format(const RtfCharProps& props) const {
    QTextCharFormat f;
    if (props.bold)
        f.setFontWeight(QFont::Bold);
    if (props.italic)
        f.setFontItalic(true);
    if (props.underline)
        f.setFontUnderline(true);
    if (props.strike)
        f.setFontStrikeOut(true);
    if (props.vertical != QTextCharFormat::AlignNormal)
        f.setVerticalAlignment(props.vertical);
    if (const Font* font = fontOf(props); font && !font->family.isEmpty())
        f.setFontFamilies({font->family});
    // E.g. halfPoints 25 gives 12.5 pt.
    if (props.halfPoints > 0)
        f.setFontPointSize(props.halfPoints / 2.0);
    if (const QColor c = colour(props.foreground); c.isValid())
        f.setForeground(c);
    if (const QColor c = colour(props.background); c.isValid())
        f.setBackground(c);
    return f;
}

const RtfDocumentWriter::Font* RtfDocumentWriter::fontOf(const RtfCharProps& props) const {
    // Font -1 uses the default font number, 0 unless setDefaultFont was called; a number missing
    // from the table gives no font.
    const auto found = fonts_.find(props.font < 0 ? defaultFont_ : props.font);
    return found == fonts_.end() ? nullptr : &found->second;
}

int RtfDocumentWriter::codePageOf(const RtfCharProps& props) const {
    const Font* font = fontOf(props);
    return font && font->codePage != 0 ? font->codePage : codePage_;
}

// Entry 0 of the colour table stands for the automatic colour, whatever it holds.
QColor RtfDocumentWriter::colour(int index) const {
    // An index beyond the table, e.g. 5 with three entries, or a negative one, also gives the
    // invalid colour, which format() skips.
    if (index <= 0 || static_cast<std::size_t>(index) >= colours_.size())
        return {};
    return colours_[static_cast<std::size_t>(index)];
}
