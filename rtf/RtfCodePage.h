#pragma once
// Windows code pages of RTF text: the one a font's character set implies, and
// decoding bytes written in one.

#include <map>
#include <QByteArray>
#include <QString>
#include <QStringDecoder>

// The code page an RTF \fcharset value implies, or 0 when the charset names none
// (the default and symbol charsets follow the document's code page).
int codePageOfCharset(int charset);

// Decodes text bytes by code page number, keeping one decoder per code page.
// A code page this machine cannot decode reads as 1252.
class CodePageDecoder {
public:
    QString decode(const QByteArray& bytes, int codePage);

private:
    QStringDecoder& decoderFor(int codePage);

    std::map<int, QStringDecoder> decoders_;
};
