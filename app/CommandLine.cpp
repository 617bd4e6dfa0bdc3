#include "app/CommandLine.h"

#include "app/FileVersion.h"
#include "core/Errors.h"
#include "data/ADataES.h"
#include "security/BCrypt.h"

#include <cstdio>
#include <QCoreApplication>
#include <QTextStream>

namespace {

// The inverse of TDataES::DEcryptText: adds the key to each UTF-16 unit.
QString scramble(const QString& password, qint32 key) {
    return TDataES::DEcryptText(password, -key);
}

int runScramble(const QStringList& args, qsizetype at) {
    QTextStream err(stderr);
    bool ok = false;
    const qint32 key = at + 1 < args.size() ? args[at + 1].toInt(&ok) : 0;
    if (!ok) {
        err << "usage: arm-expert --scramble KEY  (reads the password on standard input)\n";
        return 2;
    }
    QTextStream in(stdin);
    const QString password = in.readLine();
    const QString scrambled = scramble(password, key);
    for (const QChar c : scrambled) {
        if (c.isSurrogate() || c.unicode() < 32 || c.unicode() == 127 ||
            c.category() == QChar::Other_NotAssigned) {
            err << "arm-expert: this key gives characters that cannot be stored in the "
                   "configuration file; choose another key\n";
            return 1;
        }
    }
    QTextStream(stdout) << scrambled << '\n';
    return 0;
}

// Checks the password hashing against its reference vectors.
int runSelfTest() {
    try {
        TBCrypt::SelfTest();
    } catch (const Exception& e) {
        QTextStream(stderr) << "self-test failed: " << e.message() << '\n';
        return 1;
    }
    QTextStream(stdout) << "self-test passed\n";
    return 0;
}

// The version recorded in this program file, as the update check reads it.
int runVersion() {
    QTextStream(stdout) << FileVersion(QCoreApplication::applicationFilePath()) << '\n';
    return 0;
}

} // namespace

QString configOption(const QStringList& arguments) {
    const qsizetype at = arguments.indexOf(QStringLiteral("--config"));
    return at >= 0 && at + 1 < arguments.size() ? arguments[at + 1] : QString();
}

std::optional<int> runCommandLineTool(const QStringList& arguments) {
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--scramble")); at >= 0)
        return runScramble(arguments, at);
    if (arguments.contains(QStringLiteral("--self-test")))
        return runSelfTest();
    if (arguments.contains(QStringLiteral("--version")))
        return runVersion();
    return std::nullopt;
}
