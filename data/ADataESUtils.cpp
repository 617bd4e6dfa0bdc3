// The data module's shared operations: re-sorting, name capitalisation,
// password generation, folder creation, cell references, file matching.

#include "core/Errors.h"
#include "data/ADataES.h"
#include "data/Config.h"
#include "data/ProtocolFolder.h"

#include <openssl/rand.h>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

// Only the last line is replaced, whatever it holds; an empty list gets just the ORDER BY line.
// For example, {"SELECT * FROM t", "ORDER BY a"} with "b" gives {"SELECT * FROM t", "ORDER BY b"}.
QStringList TDataES::sortedSQL(QStringList lines, const QString& NameFieldSQL) {
    if (!lines.isEmpty())
        lines.removeLast();
    lines.append(QStringLiteral("ORDER BY ") + NameFieldSQL);
    return lines;
}

void TDataES::SortSQL(Dataset& SortQuery, const QString& NameFieldSQL) {
    const QStringList before = SortQuery.SQL();
    SortQuery.SQL() = sortedSQL(before, NameFieldSQL);
    try {
        // If open throws anything, the previous text is put back before rethrowing, so the query
        // keeps its earlier ORDER BY line.
        SortQuery.open();
    } catch (...) {
        SortQuery.SQL() = before;
        throw;
    }
}

QString TDataES::trimBlanks(const QString& text) {
    qsizetype from = 0;
    qsizetype to = text.size();
    // Compares code units, so U+0000..U+0020 are trimmed while a non-breaking space (U+00A0) is
    // kept.
    while (from < to && text[from].unicode() <= 32)
        ++from;
    while (to > from && text[to - 1].unicode() <= 32)
        --to;
    return text.mid(from, to - from);
}

QString TDataES::my_ucfirst(const QString& inSTR) {
    QString s = trimBlanks(inSTR);
    // Only ASCII A..Z is lowered here; other letters keep their case apart from the two positions
    // raised below. Example: "  ivanov-PETROV " becomes "ivanov-petrov" and then "Ivanov-Petrov".
    for (QChar& c : s)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    const QLocale locale;
    auto raise = [&](qsizetype i) {
        const QString up = locale.toUpper(QString(s[i]));
        // Upper-casing can give more than one character (for example ß gives SS); the character is
        // then left as it is.
        if (up.size() == 1)
            s[i] = up[0];
    };
    if (!s.isEmpty())
        raise(0);
    // Only the letter after the first hyphen is raised; later hyphens are not.
    const qsizetype hyphen = s.indexOf(QLatin1Char('-'));
    if (hyphen >= 0 && hyphen + 1 < s.size())
        raise(hyphen + 1);
    return s;
}

QString TDataES::generatePassword(int lengthPSWD) {
    QString result;
    for (int i = 0; i < lengthPSWD + 1; ++i) {
        // 25 letters A..Y; reject bytes above 249 so every letter is equally likely.
        unsigned char byte = 0;
        do {
            // A failing generator throws instead of returning a shorter or predictable password.
            if (RAND_bytes(&byte, 1) != 1)
                throw Exception(QStringLiteral("Генератор случайных чисел недоступен"));
        } while (byte >= 250);
        result += QChar(65 + byte % 25);
    }
    return result;
}

QString TDataES::protocolBaseDir() const {
    const QString configured = config_.string(Config::ProtocolBaseDir);
    return configured.isEmpty() ? defaultProtocolBaseDir(QCoreApplication::applicationDirPath())
                                : configured;
}

bool TDataES::DirectoryCreate(const QString& DirectoryName) {
    QString base = protocolBaseDir();
    // mkdir creates only the last level, so the base folder must already exist.
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    const QString path = base + DirectoryName;
    // An existing folder counts as success, so repeated calls are harmless.
    if (QFileInfo(path).isDir())
        return true;
    if (QDir().mkdir(path))
        return true;
    throw Exception(QStringLiteral("Невозможно создать папку ") + path);
}

QString TDataES::RefToCell(int RowID, int ColID) {
    // 702 = 26 + 26 × 26 columns, the last two-letter column being ZZ.
    if (ColID < 1 || ColID > 702)
        throw Exception(QStringLiteral("Номер столбца %1 вне диапазона 1..702 (A..ZZ)").arg(ColID));
    // Example: ColID 28 gives q 1, r 2 and "AB". ColID 52 gives q 2, r 0, adjusted to q 1, r 26,
    // and "AZ". ColID 26 becomes q 0 and "Z".
    int q = ColID / 26;
    int r = ColID % 26;
    if (r == 0) {
        --q;
        r = 26;
    }
    QString column;
    if (q == 0)
        column = QChar(64 + ColID);
    else
        column = QString(QChar(64 + q)) + QChar(64 + r);
    return column + QString::number(RowID);
}

bool TDataES::ExistsFileServer(const Dataset& EDU, const Dataset& GETW,
                               const QStringList& FileList) {
    const QLocale locale;
    const QString prefix =
        locale.toUpper(EDU.fieldByName(QStringLiteral("PrefixEncrypt")).asString());
    const QString file = locale.toUpper(GETW.fieldByName(QStringLiteral("bodyFile")).asString());
    bool result = false;
    // Matching is case-insensitive through the locale's upper case. An entry counts only when it
    // equals bodyFile and also contains PrefixEncrypt, so an empty prefix never matches. Every
    // entry is checked; there is no early exit.
    for (const QString& entry : FileList) {
        const QString upper = locale.toUpper(entry);
        if (!prefix.isEmpty() && upper.contains(prefix) && upper == file)
            result = true;
    }
    return result;
}
