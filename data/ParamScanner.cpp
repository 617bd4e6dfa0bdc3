/*
 * Rewrites SQL text for positional binding in one left-to-right pass. The pass copies everything
 * through except :name placeholders, which become ? while their names are appended to the caller's
 * list. Quoted strings, backquoted identifiers and comments are copied whole, so colons inside
 * them are left alone.
 */
#include "data/ParamScanner.h"

namespace {

bool isNameStart(QChar c) {
    return c.isLetter() || c == QLatin1Char('_');
}
bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

} // namespace

QString scanParams(const QString& text, QStringList& names) {
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            out += c;
            for (++i; i < n; ++i) {
                out += text[i];
                // Backslash escapes count only inside ' and " quotes, so 'it\'s' does not end at
                // the escaped quote. A backquoted name ends at the next backquote.
                if (c != QLatin1Char('`') && text[i] == QLatin1Char('\\') && i + 1 < n) {
                    out += text[++i];
                } else if (text[i] == c) {
                    break;
                }
            }
        } else if (c == QLatin1Char('-') && i + 1 < n && text[i + 1] == QLatin1Char('-')) {
            for (; i < n && text[i] != QLatin1Char('\n'); ++i)
                out += text[i];
            if (i < n)
                out += text[i];
        } else if (c == QLatin1Char('/') && i + 1 < n && text[i + 1] == QLatin1Char('*')) {
            const qsizetype end = text.indexOf(QLatin1String("*/"), i + 2);
            const qsizetype stop = end < 0 ? n : end + 2;
            out += text.mid(i, stop - i);
            i = stop - 1;
        } else if (c == QLatin1Char(':') && i + 1 < n && isNameStart(text[i + 1])) {
            qsizetype j = i + 1;
            while (j < n && isNameChar(text[j]))
                ++j;
            // ":a1_b" becomes ? and adds "a1_b" to the list. A colon followed by a digit or a
            // blank, as in "10:30", fails the isNameStart test and is copied unchanged.
            names << text.mid(i + 1, j - i - 1);
            out += QLatin1Char('?');
            i = j - 1;
        } else {
            out += c;
        }
    }
    return out;
}
