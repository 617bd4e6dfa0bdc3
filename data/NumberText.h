#pragma once
// Numbers typed by the user, read with the decimal separator of the user's
// regional settings (the default QLocale).

#include <QString>

// The number a text holds, blanks around it ignored; throws Exception that
// names the text when it holds none.
double readNumber(const QString& text);
