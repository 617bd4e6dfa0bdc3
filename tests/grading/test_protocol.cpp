// The protocol workbook, read back by openpyxl: layout for 1, 12 and 100
// works, the progress calls, file naming in the protocols folder, and
// failed writes that leave nothing behind.

#include "core/Errors.h"
#include "grading/ProtocolFile.h"
#include "tests/support/TestPaths.h"

#include <csignal>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <sys/resource.h>
#include <thread>

namespace {

// The fixed date used both in every title and in the expected date line, 5 March 2024.
const QDate Day(2024, 3, 5);

ProtocolTitle demoTitle() {
    return {QStringLiteral("2024-2025 учебный год"), QStringLiteral("Химия 9-11"),
            QStringLiteral("МБОУ «Средняя школа № 7»"), QStringLiteral("Иванова Анна Петровна"),
            Day};
}

// n works with codes, classes and results of the kinds the work list shows:
// text that looks like a number (kept as text), decimals, a trailing blank.
std::vector<ProtocolRow> demoRows(int n) {
    // Codes run from ХИМ24_1001 upward. The class is 5 + k % 7, so it stays within 5..11. Every
    // third work gets the result "07 " and the others "k%40.5". For k=3 that gives class 8 and
    // result "07 "; for k=4, class 9 and result "4.5".
    std::vector<ProtocolRow> rows;
    for (int k = 1; k <= n; ++k)
        rows.push_back({QStringLiteral("ХИМ24_%1").arg(1000 + k), QString::number(5 + k % 7),
                        k % 3 ? QStringLiteral("%1.5").arg(k % 40) : QStringLiteral("07 ")});
    return rows;
}

// The date line comes from protocolDateLine itself, so the JSON handed to the reader carries the
// exact string the workbook must show.
QJsonObject expectation(const ProtocolTitle& t, const std::vector<ProtocolRow>& rows) {
    QJsonArray list;
    for (const ProtocolRow& r : rows)
        list.append(QJsonObject{{"code", r.code}, {"class", r.classStudy}, {"result", r.result}});
    return {{"title", QJsonObject{{"period", t.period},
                                  {"subject", t.subject},
                                  {"school", t.school},
                                  {"chair", t.chair}}},
            {"dateLine", protocolDateLine(t.date)},
            {"rows", list}};
}

// Runs the independent reader over the workbook; empty when it matches.
QString checkWorkbook(const QString& path, const ProtocolTitle& t,
                      const std::vector<ProtocolRow>& rows) {
    // The directory, with expected.json in it, is removed when this function returns. That happens
    // only after the checker has finished.
    QTemporaryDir dir;
    const QString json = dir.filePath(QStringLiteral("expected.json"));
    QFile f(json);
    // QFile::write returns -1 on failure, which is caught here. close() then flushes the file
    // before the checker opens it.
    if (!f.open(QIODevice::WriteOnly) || f.write(QJsonDocument(expectation(t, rows)).toJson()) < 0)
        return QStringLiteral("cannot write ") + json;
    f.close();
    QProcess checker;
    // The checker's stdout and stderr are merged, so a failure message carries whatever it printed
    // on either stream.
    checker.setProcessChannelMode(QProcess::MergedChannels);
    checker.start(QStringLiteral("/usr/bin/python3"),
                  {QStringLiteral(ARM_SOURCE_DIR "/tests/grading/check_protocol.py"), path, json});
    // This returns false on a timeout or if python3 cannot be started; errorString then gives the
    // reason.
    if (!checker.waitForFinished(120000))
        return QStringLiteral("checker did not finish: ") + checker.errorString();
    const QString output = QString::fromUtf8(checker.readAll());
    if (checker.exitStatus() != QProcess::NormalExit || checker.exitCode() != 0)
        return output.isEmpty() ? QStringLiteral("checker failed") : output;
    return {};
}

// This is a macro, not a function, because QVERIFY2 returns only from the function it is written
// in. Here that must be the test slot itself. The do/while(false) makes the macro a single
// statement.
#define VERIFY_WORKBOOK(path, title, rows)                                                         \
    do {                                                                                           \
        const QString problems = checkWorkbook(path, title, rows);                                 \
        QVERIFY2(problems.isEmpty(), qPrintable(problems));                                        \
    } while (false)

QStringList entries(const QString& folder) {
    // Hidden entries are included and the list is sorted by name. A leftover temporary file,
    // dotted or not, makes the comparison with an expected sorted list fail.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

void createFile(const QString& path, const QByteArray& content) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(content), content.size());
}

} // namespace

// QTest::addColumn and QFETCH need these types registered as metatypes.
Q_DECLARE_METATYPE(ProtocolTitle)
Q_DECLARE_METATYPE(std::vector<ProtocolRow>)

class TestProtocol : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void layout_data();
    void layout();
    void dateInSystemShortFormat();
    void naming_data();
    void naming();
    void concurrentExportsNeverShareAName();
    void failedWriteLeavesNothing_data();
    void failedWriteLeavesNothing();
};

void TestProtocol::layout_data() {
    QTest::addColumn<ProtocolTitle>("title");
    QTest::addColumn<std::vector<ProtocolRow>>("rows");

    QTest::addRow("one work") << demoTitle() << demoRows(1);
    // The second row of data clears two title fields. It also empties the result of the fourth
    // work and every field of the eighth.
    ProtocolTitle blanks = demoTitle();
    blanks.period.clear();
    blanks.school.clear();
    std::vector<ProtocolRow> gaps = demoRows(12);
    gaps[3].result.clear();
    gaps[7] = {QString(), QString(), QString()};
    QTest::addRow("twelve works, empty fields, no period or school") << blanks << gaps;
    QTest::addRow("hundred works") << demoTitle() << demoRows(100);
}

// Every cell's text and format, the merges, widths and page setup; the
// progress reports its phases in order and every row 1..N.
void TestProtocol::layout() {
    QFETCH(ProtocolTitle, title);
    QFETCH(std::vector<ProtocolRow>, rows);
    QTemporaryDir dir;
    QStringList calls;
    ProtocolProgress progress{
        [&](ProtocolPhase p) { calls << QString::number(static_cast<int>(p)); },
        [&](int k, int n) { calls << QStringLiteral("%1/%2").arg(k).arg(n); }};

    const QString path = saveProtocol(dir.path(), title, rows, progress);

    // In an empty folder the first free number is 0.
    QCOMPARE(path, dir.filePath(QStringLiteral("(0) Протокол.xlsx")));
    VERIFY_WORKBOOK(path, title, rows);
    const int n = static_cast<int>(rows.size());
    // Phases 0, 1 and 2 come before the rows and 3 and 4 after them. For 12 works the calls are 0,
    // 1, 2, 1/12 … 12/12, 3, 4.
    QStringList expected{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")};
    for (int k = 1; k <= n; ++k)
        expected << QStringLiteral("%1/%2").arg(k).arg(n);
    expected << QStringLiteral("3") << QStringLiteral("4");
    QCOMPARE(calls, expected);
}

// main() sets the Russian locale, so the short date is day.month.year.
void TestProtocol::dateInSystemShortFormat() {
    // With ru_RU the short date is written as dd.MM.yyyy.
    QCOMPARE(protocolDateLine(Day), QStringLiteral("Дата: 05.03.2024"));
}

void TestProtocol::naming_data() {
    QTest::addColumn<QList<int>>("present");
    QTest::addColumn<QString>("expected");
    QTest::addRow("empty folder") << QList<int>{} << QStringLiteral("(0) Протокол.xlsx");
    QTest::addRow("0 and 1 present") << QList<int>{0, 1} << QStringLiteral("(2) Протокол.xlsx");
    // Numbers are not simply counted past the highest one present: a gap at 0 is reused.
    QTest::addRow("only 1 present") << QList<int>{1} << QStringLiteral("(0) Протокол.xlsx");
}

// The smallest free number; the files already there keep their content.
void TestProtocol::naming() {
    QFETCH(QList<int>, present);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    // Each earlier file gets content of its own, so an overwrite of any one of them shows.
    for (int n : present)
        createFile(dir.filePath(protocolFileName(n)), "earlier protocol " + QByteArray::number(n));

    // No progress argument is passed here, so this call also covers saving without callbacks.
    const QString path = saveProtocol(dir.path(), demoTitle(), demoRows(2));

    QCOMPARE(path, dir.filePath(expected));
    QStringList names;
    for (int n : present) {
        QFile f(dir.filePath(protocolFileName(n)));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), "earlier protocol " + QByteArray::number(n));
        names << protocolFileName(n);
    }
    names << expected;
    names.sort();
    // Exactly the earlier files plus the new one may be present, with no temporary file left.
    QCOMPARE(entries(dir.path()), names);
    VERIFY_WORKBOOK(path, demoTitle(), demoRows(2));
}

// Two exports saving into one folder at the same time: each protocol gets a
// name of its own, none replaces another.
void TestProtocol::concurrentExportsNeverShareAName() {
    QTemporaryDir dir;
    // Two threads each save 6 protocols, so 12 files numbered 0..11 must result.
    constexpr int each = 6;
    QStringList paths[2];
    auto exporter = [&](int side) {
        for (int i = 0; i < each; ++i)
            paths[side] << saveProtocol(dir.path(), demoTitle(), demoRows(20 + side));
    };
    std::thread first(exporter, 0);
    std::thread second(exporter, 1);
    first.join();
    second.join();

    QStringList all = paths[0] + paths[1];
    all.removeDuplicates();
    // After duplicates are removed, 12 distinct paths prove that no name was returned twice.
    QCOMPARE(all.size(), 2 * each);
    QStringList names;
    for (int n = 0; n < 2 * each; ++n)
        names << protocolFileName(n);
    names.sort();
    // The numbers must be contiguous from 0, with no gap and no extra file.
    QCOMPARE(entries(dir.path()), names);
    VERIFY_WORKBOOK(paths[0].last(), demoTitle(), demoRows(20));
    VERIFY_WORKBOOK(paths[1].last(), demoTitle(), demoRows(21));
}

enum class Failure { MissingFolder, FolderIsFile, DiskFull, TextTooLong, CallbackThrows };
Q_DECLARE_METATYPE(Failure)

void TestProtocol::failedWriteLeavesNothing_data() {
    QTest::addColumn<Failure>("failure");
    QTest::addRow("folder missing") << Failure::MissingFolder;
    QTest::addRow("folder is a file") << Failure::FolderIsFile;
    QTest::addRow("disk full while writing") << Failure::DiskFull;
    QTest::addRow("text longer than a cell holds") << Failure::TextTooLong;
    QTest::addRow("progress callback throws") << Failure::CallbackThrows;
}

// Each failure is an exception with a reason; the folder holds what it held
// before (an earlier protocol, untouched) and no temporary file.
void TestProtocol::failedWriteLeavesNothing() {
    QFETCH(Failure, failure);
    QTemporaryDir dir;
    // This earlier protocol takes number 0. Every failure case must leave it byte for byte as it
    // is.
    createFile(dir.filePath(protocolFileName(0)), "earlier");
    QString folder = dir.path();
    // With 300 rows, rows[150] exists and the per-row callback reaches k == 200.
    std::vector<ProtocolRow> rows = demoRows(300);
    ProtocolProgress progress;
    rlimit saved{};
    switch (failure) {
    case Failure::MissingFolder:
        // This subfolder is never created.
        folder = dir.filePath(QStringLiteral("Протоколы"));
        break;
    case Failure::FolderIsFile:
        // The folder argument names an existing regular file.
        folder = dir.filePath(protocolFileName(0));
        break;
    case Failure::DiskFull: {
        // The file system refuses to grow any file past 8 KiB.
        std::signal(SIGXFSZ, SIG_IGN);
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit small = saved;
        // Only the soft limit is lowered, so the saved value can be set back.
        small.rlim_cur = 8192;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        break;
    }
    case Failure::TextTooLong:
        // Forty thousand characters is more than the 32,767 an Excel cell can hold.
        rows[150].code = QString(40000, QLatin1Char('x'));
        break;
    case Failure::CallbackThrows:
        // The callback throws on the 200th work, in the middle of writing.
        progress.work = [](int k, int) {
            if (k == 200)
                throw Exception(QStringLiteral("interrupted"));
        };
        break;
    }

    QString reason;
    try {
        saveProtocol(folder, demoTitle(), rows, progress);
    } catch (const Exception& e) {
        reason = e.message();
    }
    // The limit is restored before any check that could return early. A lowered limit would
    // otherwise stay in force for later tests and for the checker.
    if (failure == Failure::DiskFull)
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &saved), 0);

    QVERIFY2(!reason.isEmpty(), "no exception");
    // Only the earlier protocol may remain in the folder, not even a hidden temporary file.
    QCOMPARE(entries(dir.path()), QStringList{protocolFileName(0)});
    QFile earlier(dir.filePath(protocolFileName(0)));
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    QCOMPARE(earlier.readAll(), QByteArray("earlier"));
}

int main(int argc, char** argv) {
    // The date line follows the system's locale; fix it for the test.
    qputenv("LC_ALL", "ru_RU.UTF-8");
    QCoreApplication app(argc, argv);
    TestProtocol test;
    // qExec runs each _data slot before its test, once per added row.
    return QTest::qExec(&test, argc, argv);
}

#include "test_protocol.moc"
