/*
 * Parses the program's arguments with QCommandLineParser and, when a tool option is present, runs
 * that tool and reports an exit code so no window opens. runCommandLine rejects parse errors and
 * positional arguments first, then records --config, then picks the first set option in the order
 * help, version, self-test, scramble. When none is set the exit code stays empty and the caller
 * goes on. Each tool writes its result to standard output and its failure to standard error.
 */
#include "app/CommandLine.h"

#include "app/FileVersion.h"
#include "core/Errors.h"
#include "data/ADataES.h"
#include "security/BCrypt.h"

#include <cstdio>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

namespace {

// Exit code for a wrong command line, kept apart from the 1 that a failing tool returns.
constexpr int kUsageError = 2;

// The inverse of TDataES::DEcryptText: adds the key to each UTF-16 unit.
QString scramble(const QString& password, qint32 key) {
    return TDataES::DEcryptText(password, -key);
}

// Whether the configuration file can hold the text as it is.
bool storable(const QString& text) {
    // Any one unit the configuration file could not hold as written refuses the whole text:
    // surrogate halves, control codes below 32, DEL (127) and unassigned code points. An empty
    // line passes.
    for (const QChar c : text)
        if (c.isSurrogate() || c.unicode() < 32 || c.unicode() == 127 ||
            c.category() == QChar::Other_NotAssigned)
            return false;
    return true;
}

int runScramble(qint32 key) {
    // Only the first line of standard input is read; readLine drops the line ending, so it is not
    // part of the password.
    QTextStream in(stdin);
    const QString scrambled = scramble(in.readLine(), key);
    // An unstorable result gives exit code 1 and writes nothing to standard output, so redirected
    // output only ever receives a usable value.
    if (!storable(scrambled)) {
        QTextStream(stderr) << "arm-expert: this key gives characters that cannot be stored in "
                               "the configuration file; choose another key\n";
        return 1;
    }
    QTextStream(stdout) << scrambled << '\n';
    return 0;
}

// Checks the password hashing against its reference vectors.
int runSelfTest() {
    // Any Exception from SelfTest becomes exit code 1 with its message on standard error; other
    // exception types are not caught here.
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
    // FileVersion turns a read failure into text, so a file without a version record still prints
    // a line and exits with 0.
    QTextStream(stdout) << FileVersion(QCoreApplication::applicationFilePath()) << '\n';
    return 0;
}

int usageError(const QCommandLineParser& parser, const QString& error) {
    // The error line comes first, then a blank line and the full help, all on standard error.
    QTextStream(stderr) << "arm-expert: " << error << "\n\n" << parser.helpText();
    return kUsageError;
}

// Holds the option objects so runCommandLine can both register them and later ask which one was
// set; -h and --help are one option.
struct Options {
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                            QStringLiteral("Show this help and exit.")};
    QCommandLineOption version{QStringLiteral("version"),
                               QStringLiteral("Print the version recorded in the program file "
                                              "(the one the update check compares) and exit.")};
    QCommandLineOption config{QStringLiteral("config"),
                              QStringLiteral("Read the settings from this INI file instead of "
                                             "$ARM_EXPERT_CONFIG or arm-expert.ini in the "
                                             "usual folders."),
                              QStringLiteral("PATH")};
    QCommandLineOption selfTest{QStringLiteral("self-test"),
                                QStringLiteral("Check the password hashing against its "
                                               "reference values and exit.")};
    // Takes the key as its value; that value is checked as an integer only when this option is the
    // one chosen.
    QCommandLineOption scramble{QStringLiteral("scramble"),
                                QStringLiteral("Read a password from standard input, print it "
                                               "scrambled with the integer KEY for the "
                                               "configuration's password_scrambled (and KEY "
                                               "for password_key), and exit."),
                                QStringLiteral("KEY")};
};

} // namespace

CommandLineOutcome runCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Автоматизированное рабочее место эксперта школьного этапа.\n"
                       "Without options it opens the workstation's window."));
    const Options o;
    parser.addOptions({o.help, o.version, o.config, o.selfTest, o.scramble});

    CommandLineOutcome outcome;
    // Unknown options and a missing value for --config or --scramble fail here, before any tool
    // runs.
    if (!parser.parse(arguments)) {
        outcome.exitCode = usageError(parser, parser.errorText());
        return outcome;
    }
    // The parser treats arguments[0] as the program name, so it is not counted here; only the
    // first unexpected argument is named in the message.
    if (!parser.positionalArguments().isEmpty()) {
        outcome.exitCode = usageError(
            parser,
            QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments()[0]));
        return outcome;
    }
    // Recorded before a tool is chosen, so the caller gets the path whichever branch runs; an
    // absent option gives an empty string.
    outcome.configPath = parser.value(o.config);
    // With several tool options only the first in this chain runs: --version --help prints the
    // help alone.
    if (parser.isSet(o.help)) {
        QTextStream(stdout) << parser.helpText();
        outcome.exitCode = 0;
    } else if (parser.isSet(o.version)) {
        outcome.exitCode = runVersion();
    } else if (parser.isSet(o.selfTest)) {
        outcome.exitCode = runSelfTest();
    } else if (parser.isSet(o.scramble)) {
        bool ok = false;
        // toInt reads a signed decimal within the 32-bit range; "12a" or an out-of-range number
        // leaves ok false and becomes a usage error with code 2.
        const qint32 key = parser.value(o.scramble).toInt(&ok);
        outcome.exitCode =
            ok ? runScramble(key)
               : usageError(parser, QStringLiteral("The key of --scramble must be an integer."));
    }
    // With no tool option exitCode stays empty, which tells the caller to open the window.
    return outcome;
}
