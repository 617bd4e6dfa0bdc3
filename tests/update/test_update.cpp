// The update check and the help commands. This test program's own file carries
// version 3.0.0.1 and the stand-in updater beside it 2.5.17.300 (see
// CMakeLists.txt); the updater it starts records its arguments.

#include "app/FileVersion.h"
#include "app/UnitMainES.h"
#include "data/Config.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/TestDatabase.h"
#include "ui/Desktop.h"
#include "ui/MessageBox.h"

#include <cerrno>
#include <cstring>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// The information text expected when the published version equals this program's.
const QString kLatest =
    QStringLiteral("У Вас установлена последняя версии программы.\n\rОбновление не требуется");

// The message FileVersion is expected to give for an errno: its number in parentheses, then
// strerror's text decoded the same way.
QString failure(int error) {
    return QStringLiteral("GetFileVersionInfo failed: (%1) %2")
        .arg(error)
        .arg(QString::fromLocal8Bit(std::strerror(error)));
}

QString besideMe(const QString& name) {
    return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}

} // namespace

// scratch is a temporary directory removed together with the test object; the data rows take their
// paths from it.
class TestUpdate : public QObject, MainWindowFixture {
    Q_OBJECT
    QTemporaryDir scratch;

    void runUpdateCheck() {
        // The tests read the recorded boxes right after trigger returns, so the check is expected
        // to finish within trigger.
        item("N4")->setEnabled(true); // as after sign-in
        item("N4")->trigger();
    }

private Q_SLOTS:
    void initTestCase() {
        recordInsteadOfShowing();
        // The data rows and notes.txt depend on scratch, so a directory that could not be created
        // stops the tests here.
        QVERIFY(scratch.isValid());
    }
    void init() {
        QVERIFY(startOnFixture("update/fixture.sql").isEmpty());
        Config::instance().setValue(Config::UpdaterName, "test_updater");
    }
    void cleanup() {
        // updateCheck may have switched recording off; switching it on here also clears anything
        // recorded.
        Desktop::setRecording(true);
        shutDown();
    }

    void fileVersion_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("expected");
        QTest::addRow("this program")
            << QCoreApplication::applicationFilePath() << "v3.0.0 build 1";
        QTest::addRow("another program, numbers past one byte")
            << besideMe("test_updater") << "v2.5.17 build 300";
        QTest::addRow("missing file") << scratch.filePath("nothing-here") << failure(ENOENT);
        QTest::addRow("a folder") << scratch.path() << failure(EISDIR);
        QTest::addRow("not a program") << scratch.filePath("notes.txt") << failure(ENOEXEC);
        // A real executable that has no version record.
        QTest::addRow("a program without a record") << "/bin/sh" << failure(ENODATA);
    }
    void fileVersion() {
        QFETCH(QString, file);
        QFETCH(QString, expected);
        QFile notes(scratch.filePath("notes.txt"));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        // The text is long enough to be read as a header, so the ENOEXEC row fails on content
        // rather than on length.
        notes.write("plain text, long enough to hold an ELF header and more of it....\n");
        notes.close();
        QCOMPARE(FileVersion(file), expected);
    }

    // Published versions against this program's v3.0.0 build 1, compared
    // exactly; any difference starts the updater with the program's path
    // and the main window's id.
    void updateCheck_data() {
        QTest::addColumn<QString>("published"); // "-": no experts' row
        QTest::addColumn<bool>("starts");
        QTest::addRow("equal") << "v3.0.0 build 1" << false;
        QTest::addRow("build differs") << "v3.0.0 build 2" << true;
        // The comparison is exact, so a different letter case or a trailing blank counts as a
        // different version and starts the updater.
        QTest::addRow("capital V") << "V3.0.0 build 1" << true;
        QTest::addRow("trailing blank") << "v3.0.0 build 1 " << true;
        QTest::addRow("no row") << "-" << true;
    }
    void updateCheck() {
        QFETCH(QString, published);
        QFETCH(bool, starts);
        if (published != "-")
            TestDatabase::instance().exec(
                QString("INSERT INTO `kes_updatearm` (`roleID`,`Version`) VALUES (11,'%1')")
                    .arg(published));
        const QString log = scratch.filePath("updater.log");
        // The old log is removed so that QTRY_VERIFY waits for the file from this run.
        QFile::remove(log);
        // The detached updater inherits this variable and writes its log there.
        qputenv("ARM_TEST_UPDATER_LOG", QFile::encodeName(log));
        // With recording off, startProgram really launches test_updater. With it on, any start
        // would show up in Desktop::takeRecorded, which must then be empty.
        Desktop::setRecording(!starts); // a started updater runs for real

        runUpdateCheck();

        const QList<MessageBox::Shown> boxes = MessageBox::takeRecorded();
        if (!starts) {
            QCOMPARE(boxes.size(), 1);
            QCOMPARE(boxes[0].kind, MessageBox::Kind::Information);
            QCOMPARE(boxes[0].text, kLatest);
            QVERIFY(Desktop::takeRecorded().isEmpty());
            return;
        }
        QVERIFY(boxes.isEmpty());
        // QTRY_VERIFY polls because the updater runs detached. It renames a finished .partial file
        // into place, so once the log exists it is complete.
        QTRY_VERIFY(QFile::exists(log));
        QFile arguments(log);
        QVERIFY(arguments.open(QIODevice::ReadOnly));
        // The program path and the window id in decimal, each followed by a newline.
        QCOMPARE(QString::fromLocal8Bit(arguments.readAll()),
                 QCoreApplication::applicationFilePath() + '\n' + QString::number(window->winId()) +
                     '\n');
        // Starting the updater does not close the main window.
        QVERIFY(window->isVisible()); // the program goes on
    }

    // The updater is looked for beside the program only: a name that PATH
    // knows is not started from there.
    void updaterMissing_data() {
        QTest::addColumn<QString>("name");
        QTest::addRow("no such file") << "Movrant";
        // "true" is normally found on PATH, but because the updater is looked for beside the
        // program, the error names besideMe("true").
        QTest::addRow("known on PATH only") << "true";
    }
    void updaterMissing() {
        QFETCH(QString, name);
        Config::instance().setValue(Config::UpdaterName, name);
        // Nothing is inserted for role 11, so the check takes the "differs" path before it finds
        // the updater missing.
        runUpdateCheck(); // no experts' row: differs
        QCOMPARE(Desktop::takeRecorded().size(), 0);
        const QList<MessageBox::Shown> boxes = MessageBox::takeRecorded();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].kind, MessageBox::Kind::Error);
        QCOMPARE(boxes[0].text, QString("Не удалось запустить программу обновления:\n%1\n"
                                        "Файл не найден или не является программой.")
                                    .arg(besideMe(name)));
    }

    void databaseErrorStartsNothing() {
        // Renaming the table makes the version query fail. It is renamed back before the
        // assertions, so a failed comparison, which returns early, cannot leave the table missing
        // for later tests.
        TestDatabase::instance().exec("RENAME TABLE `kes_updatearm` TO `kes_updatearm_away`");
        runUpdateCheck();
        const QList<MessageBox::Shown> boxes = MessageBox::takeRecorded();
        TestDatabase::instance().exec("RENAME TABLE `kes_updatearm_away` TO `kes_updatearm`");
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].kind, MessageBox::Kind::Error);
        // On failure, QVERIFY2 prints the box text that was actually shown.
        QVERIFY2(boxes[0].text.contains("kes_updatearm"), qPrintable(boxes[0].text));
        QVERIFY(Desktop::takeRecorded().isEmpty());
    }

    // Both help commands work signed out, on the configured help server.
    void helpAddresses() {
        // The help commands need no sign-in, unlike N4, which runUpdateCheck has to enable by
        // hand.
        Config::instance().setValue(Config::HelpServer, "help.example");
        QVERIFY(item("N137")->isEnabled() && item("onLine1")->isEnabled());
        item("N137")->trigger();
        item("onLine1")->trigger();
        Config::instance().setValue(Config::HelpPort, 18080);
        // The same command, after HelpPort is set, opens the new port (18080 instead of 17002),
        // which shows the port is read on each trigger.
        item("onLine1")->trigger();
        QStringList opened;
        for (const Desktop::Request& r : Desktop::takeRecorded())
            opened << r.url.toString();
        QCOMPARE(opened, QStringList({"http://help.example:17002/help11v3/help11v3.pdf",
                                      "http://help.example:17002/help11v3/index.htm",
                                      "http://help.example:18080/help11v3/index.htm"}));
    }
};

// QTEST_MAIN builds the application object and runs the private slots. The .moc include is needed
// because Q_OBJECT is declared in this .cpp.
QTEST_MAIN(TestUpdate)
#include "test_update.moc"
