/*
 * Splits the server setting into host and port pairs in the setting's order. parseHostList cuts it
 * at runs of commas, semicolons and blanks, and parseEntry reads each piece. portOf checks any
 * explicit port. A bad piece ends the whole parse through badEntry's EDatabaseError.
 */
#include "data/HostList.h"

#include "core/Errors.h"

#include <QRegularExpression>

namespace {

[[noreturn]] void badEntry(const QString& entry) {
    throw EDatabaseError(QStringLiteral("Неверный адрес сервера базы данных: \"%1\"").arg(entry));
}

unsigned portOf(const QString& text, const QString& entry) {
    bool ok = false;
    const unsigned port = text.toUInt(&ok);
    // An empty or non-numeric port fails toUInt, so "db1:" and "db1:x" both throw, as do "db1:0"
    // and "db1:70000".
    if (!ok || port == 0 || port > 65535)
        badEntry(entry);
    return port;
}

// "[::1]:3306" gives host ::1 and port 3306, and "[::1]" gives the default port. "db1:3307" splits
// at its one colon. Text with no colon or several colons, such as "db1" or "fe80::1", is kept
// whole with the default port.
HostPort parseEntry(const QString& entry, unsigned defaultPort) {
    if (entry.startsWith(QLatin1Char('['))) {
        const qsizetype close = entry.indexOf(QLatin1Char(']'));
        if (close < 0)
            badEntry(entry);
        const QString rest = entry.mid(close + 1);
        if (rest.isEmpty())
            return {entry.mid(1, close - 1), defaultPort};
        if (!rest.startsWith(QLatin1Char(':')))
            badEntry(entry);
        return {entry.mid(1, close - 1), portOf(rest.mid(1), entry)};
    }
    // More than one colon without brackets: a bare IPv6 address.
    if (entry.count(QLatin1Char(':')) != 1)
        return {entry, defaultPort};
    const qsizetype colon = entry.indexOf(QLatin1Char(':'));
    return {entry.left(colon), portOf(entry.mid(colon + 1), entry)};
}

} // namespace

std::vector<HostPort> parseHostList(const QString& setting, unsigned defaultPort) {
    static const QRegularExpression separators(QStringLiteral("[,;\\s]+"));
    std::vector<HostPort> hosts;
    for (const QString& entry : setting.split(separators, Qt::SkipEmptyParts))
        hosts.push_back(parseEntry(entry, defaultPort));
    // When splitting leaves nothing, as for " ,; ", the result is still one entry, with an empty
    // host.
    if (hosts.empty())
        hosts.push_back({QString(), defaultPort});
    return hosts;
}
