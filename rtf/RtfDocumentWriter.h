#pragma once
// The output side of the RTF reader: the document's font and colour tables, and text
// appended to a QTextDocument with the formatting it was written with.

#include "rtf/RtfCodePage.h"
#include "rtf/RtfFormatting.h"

#include <map>
#include <QColor>
#include <QTextCharFormat>
#include <QTextCursor>
#include <vector>

class QTextDocument;

class RtfDocumentWriter {
public:
    // Appends to doc, which should be empty.
    explicit RtfDocumentWriter(QTextDocument& doc);

    void setCodePage(int codePage) { codePage_ = codePage; }
    void setDefaultFont(int number) { defaultFont_ = number; }
    // charsetCodePage 0: the font's text is in the document's code page.
    void defineFont(int number, const QByteArray& name, int charsetCodePage);
    // An invalid colour is the automatic one.
    void addColour(const QColor& colour) { colours_.push_back(colour); }

    // A text byte in the code page of its font.
    void appendByte(char byte, const RtfCharProps& props);
    void appendChar(char16_t c, const RtfCharProps& props);
    void endParagraph(Qt::Alignment alignment);
    // Writes what is pending and ends the writing; alignment is for the last paragraph.
    void finish(Qt::Alignment alignment);

private:
    struct Font {
        QString family;
        int codePage = 0; // 0: the document's
    };

    void takeFormatting(const RtfCharProps& props);
    void decodeBytes();
    void flush();
    void alignBlock(Qt::Alignment alignment);

    QTextCharFormat format(const RtfCharProps& props) const;
    const Font* fontOf(const RtfCharProps& props) const;
    int codePageOf(const RtfCharProps& props) const;
    QColor colour(int index) const;

    int codePage_;
    int defaultFont_ = 0;
    std::map<int, Font> fonts_;
    std::vector<QColor> colours_;
    CodePageDecoder decoder_;

    QTextCursor cursor_;
    RtfCharProps pendingProps_;
    QByteArray pendingBytes_; // in pendingCodePage_, not yet decoded
    int pendingCodePage_;
    QString pendingText_;
};
