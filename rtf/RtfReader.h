#pragma once
// Rich text in RTF read into a QTextDocument: Qt has no RTF reader of its own.
//
// Read: groups, \plain and \pard; paragraphs, line breaks, tabs and a few typographic
// characters; bold, italic, underline, strike-out, super/subscript; font size, fonts of
// the font table, text and background colours of the colour table; paragraph
// alignment; \'hh bytes in the code page of \ansicpg or of the font's \fcharset;
// \uN characters with \ucN fallback skipping. Ignorable {\*...} destinations, pictures,
// the style sheet, document info, headers and footers are left out, and any control
// word not named here is ignored.

#include <QByteArray>
#include <QString>

class QTextDocument;

// Replaces the content of doc with the RTF in bytes and returns true; returns false
// and leaves doc untouched when bytes do not start with "{\rtf". Any input is safe:
// damaged or truncated RTF gives whatever text it holds.
bool readRtf(const QByteArray& bytes, QTextDocument& doc);

// Shows a stored text body: read as RTF from one byte per character (the low byte of
// each UTF-16 unit, as RTF stored in a text column is 8-bit); a body that is not RTF is
// shown as plain text with its characters intact.
void readRtfOrPlainText(const QString& body, QTextDocument& doc);
