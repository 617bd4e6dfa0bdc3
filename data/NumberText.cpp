/*
 * Parsing works on the trimmed text, and the thrown Exception quotes that trimmed text, so "  abc
 * " is reported as "abc".
 */
#include "data/NumberText.h"

#include "core/Errors.h"

#include <QLocale>

double readNumber(const QString& text) {
    const QString trimmed = text.trimmed();
    bool ok = false;
    const double value = QLocale().toDouble(trimmed, &ok);
    if (!ok)
        throw Exception(QStringLiteral("\"%1\" не является числом").arg(trimmed));
    return value;
}
