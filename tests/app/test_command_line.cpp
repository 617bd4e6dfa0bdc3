// The program's command line as an administrator meets it: the help on one
// screen, wrong command lines refused with the help on standard error and
// exit code 2, and --config handed to the window untouched by the tools.

#include "app/CommandLine.h"

#include <QProcess>
#include <QTest>

namespace {

// Outcome of one run of the built program: the exit code, or -1 for a timeout or an abnormal exit,
// and both output streams decoded as UTF-8.
struct Run {
    int exitCode;
    QString out;
    QString err;
};

// Starts the built program named by ARM_EXPERT_EXE and waits up to 30 seconds. Closing its
// standard input first gives a program that reads it end-of-file instead of a wait.
Run runProgram(const QStringList& arguments) {
    QProcess p;
    p.start(QStringLiteral(ARM_EXPERT_EXE), arguments);
    p.closeWriteChannel();
    if (!p.waitForFinished(30000))
        return {-1, {}, QStringLiteral("did not finish")};
    // An abnormal exit such as a crash also maps to -1, so it can never pass for the expected 0 or
    // 2.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

class TestCommandLine : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void helpFitsOneScreen_data() {
        QTest::addColumn<QString>("option");
        QTest::addRow("long") << "--help";
        QTest::addRow("short") << "-h";
    }
    // Help must fit one screen: at most 24 lines, each after the usage line at most 80 characters.
    // The usage line is exempt because it carries the program's path as called.
    void helpFitsOneScreen() {
        QFETCH(QString, option);
        const Run run = runProgram({option});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.err, QString());
        for (const char* name :
             {"--help", "--version", "--config <PATH>", "--self-test", "--scramble <KEY>"})
            QVERIFY2(run.out.contains(QLatin1String(name)), name);
        const QStringList lines = run.out.split('\n');
        QVERIFY2(lines.size() <= 24, qPrintable(run.out));
        // The usage line names the program as it was called: here a long path.
        QVERIFY(lines[0].startsWith("Usage: ") && lines[0].endsWith("arm-expert [options]"));
        for (const QString& line : lines.mid(1))
            QVERIFY2(line.size() <= 80, qPrintable(line));
    }

    void wrongCommandLine_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("named"); // what the error names
        QTest::addRow("unknown long option") << QStringList{"--verbose"} << "verbose";
        QTest::addRow("unknown short option") << QStringList{"-x"} << "x";
        // Qt's own -platform option gets no special handling and is refused like any unknown
        // option.
        QTest::addRow("a Qt option") << QStringList{"-platform", "xcb"} << "p";
        QTest::addRow("unknown beside a tool") << QStringList{"--version", "--nope"} << "nope";
        QTest::addRow("a stray argument") << QStringList{"protocol.xlsx"} << "protocol.xlsx";
        QTest::addRow("--config without its path") << QStringList{"--config"} << "--config";
        QTest::addRow("--scramble without its key") << QStringList{"--scramble"} << "--scramble";
        QTest::addRow("--scramble with a word for a key")
            << QStringList{"--scramble", "abc"} << "integer";
        // 4294967296 is 2^32, one more than the largest 32-bit unsigned value, so the key must fit
        // in 32 bits to be accepted.
        QTest::addRow("--scramble with a key past 32 bits")
            << QStringList{"--scramble", "4294967296"} << "integer";
    }
    // Every refusal gives exit code 2 and nothing on standard output. It also puts the help on
    // standard error, recognised by its usage line and the --scramble line.
    void wrongCommandLine() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, named);
        const Run run = runProgram(arguments);
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.out, QString());
        QVERIFY2(run.err.contains(named), qPrintable(run.err));
        QVERIFY2(run.err.contains("arm-expert [options]"), qPrintable(run.err));
        QVERIFY2(run.err.contains("--scramble <KEY>"), qPrintable(run.err));
    }

    // --self-test still runs and passes when --config names a file that does not exist.
    void toolsRunAlongsideConfig() {
        const Run run = runProgram({"--config", "/nonexistent/arm-expert.ini", "--self-test"});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, QString("self-test passed\n"));
    }

    void configPathReachesTheWindow_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("path");
        QTest::addRow("none") << QStringList{} << QString();
        QTest::addRow("separate value")
            << QStringList{"--config", "/etc/a b.ini"} << "/etc/a b.ini";
        QTest::addRow("joined value") << QStringList{"--config=школа.ini"} << "школа.ini";
        QTest::addRow("the last one wins")
            << QStringList{"--config", "a.ini", "--config", "b.ini"} << "b.ini";
    }
    // Calls runCommandLine in-process with a program name prepended as argv[0]. The outcome must
    // carry a zero exit code and the path exactly as typed, spaces and Cyrillic included, with the
    // last --config winning.
    void configPathReachesTheWindow() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, path);
        const CommandLineOutcome outcome =
            runCommandLine(QStringList{QStringLiteral("arm-expert")} + arguments);
        QVERIFY(!outcome.exitCode);
        QCOMPARE(outcome.configPath, path);
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_command_line.moc"
