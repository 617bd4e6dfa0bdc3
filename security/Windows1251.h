#pragma once

#include <QByteArray>
#include <QString>

// The windows-1251 byte of a code point, or -1 when the code page lacks it.
int windows1251Byte(char32_t c);

// HTML text in windows-1251; what the code page lacks becomes "&#N;".
QByteArray htmlToWindows1251(const QString& html);
