// The SQL parameter scanner against a reference written as a plain state
// machine: for any text both must give the same statement and the same
// parameter names. Quotes and double quotes take backslash escapes,
// backquotes do not; "--" runs to the end of the line, "/*" to the next "*/".

#include "data/ParamScanner.h"

#include <cstdint>
#include <cstdlib>

namespace {

// A parameter name must begin with a letter or an underscore, so ":1" or ":" at the end of the
// text stays in the statement as written.
bool nameStart(QChar c) {
    return c.isLetter() || c == u'_';
}
// Later characters also accept digits and any other Unicode number, so ":a1" names "a1".
bool nameChar(QChar c) {
    return nameStart(c) || c.isDigit() || c.isNumber();
}

// The statement with each parameter replaced by "?", and the names in order of appearance,
// duplicates kept.
struct Scanned {
    QString statement;
    QStringList names;
};

// One pass with one state. Every character is copied unchanged except ":name", which becomes "?".
// For example, "select :id, ':no'" gives "select ?, ':no'" and the names ["id"]. An unterminated
// quote or comment copies the rest of the text and finds no names in it.
Scanned reference(const QString& text) {
    enum class State { Plain, Name, Quoted, LineComment, BlockComment };
    Scanned r;
    State state = State::Plain;
    QChar quote;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        const QChar next = i + 1 < n ? text[i + 1] : QChar();
        switch (state) {
        // Name falls through to Plain on the first character that is not part of a name, so that
        // character (a quote, or another ":") is handled at once and not dropped.
        case State::Name:
            if (nameChar(c)) {
                r.names.last() += c;
                continue;
            }
            state = State::Plain;
            [[fallthrough]];
        case State::Plain:
            // For "::x", the first ":" is followed by ":" and is copied, then the second starts a
            // parameter: the statement is ":?" and the names are ["x"].
            if (c == u':' && nameStart(next)) {
                r.statement += u'?';
                r.names << QString();
                state = State::Name;
                continue;
            }
            r.statement += c;
            if (c == u'\'' || c == u'"' || c == u'`') {
                quote = c;
                state = State::Quoted;
            } else if ((c == u'-' && next == u'-') || (c == u'/' && next == u'*')) {
                r.statement += next;
                ++i;
                state = c == u'-' ? State::LineComment : State::BlockComment;
            }
            continue;
        case State::Quoted:
            r.statement += c;
            // A backslash takes the next character with it, so an escaped quote stays inside; a
            // backslash at the very end is copied alone.
            if (c == u'\\' && quote != u'`' && i + 1 < n) {
                r.statement += next;
                ++i;
            } else if (c == quote) {
                state = State::Plain;
            }
            continue;
        case State::LineComment:
            r.statement += c;
            // The newline that ends a line comment stays in the statement.
            if (c == u'\n')
                state = State::Plain;
            continue;
        case State::BlockComment:
            r.statement += c;
            if (c == u'*' && next == u'/') {
                r.statement += next;
                ++i;
                state = State::Plain;
            }
            continue;
        }
    }
    return r;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // fromUtf8 replaces invalid bytes, and both scanners get the same QString.
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    QStringList names;
    const QString statement = scanParams(text, names);
    const Scanned expected = reference(text);
    // Any difference in statement or names aborts, which libFuzzer reports as a crash.
    if (statement != expected.statement || names != expected.names)
        std::abort();
    return 0;
}
