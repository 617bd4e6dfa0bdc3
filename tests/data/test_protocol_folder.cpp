// Where protocols go when the configuration names no folder: beside the
// program where the user may create folders, else in the user's documents
// folder, else at home. The folders that refuse new folders are real ones,
// refusing root too (the tests run as root, whom permission bits never stop).

#include "data/ProtocolFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestProtocolFolder : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    QByteArray savedHome;
    QByteArray savedConfigHome;

private Q_SLOTS:
    // A home of the test's own, with no user-dirs file, so that the documents
    // folder is $HOME/Documents.
    void initTestCase() {
        QVERIFY(home.isValid());
        savedHome = qgetenv("HOME");
        savedConfigHome = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(".config")));
    }
    void cleanupTestCase() {
        qputenv("HOME", savedHome);
        qputenv("XDG_CONFIG_HOME", savedConfigHome);
    }

    void choosesAFolderTheUserCanWriteIn_data() {
        QTest::addColumn<QString>("programDir"); // "@" stands for a folder of the test
        QTest::addColumn<bool>("documentsExist");
        QTest::addColumn<QString>("expected"); // program, documents or home
        QTest::addRow("a copy in a folder of the user") << "@" << true << "program";
        QTest::addRow("a folder under a regular file") << "@/file/bin" << true << "documents";
        QTest::addRow("a folder the system refuses entries in") << "/proc" << true << "documents";
        QTest::addRow("no documents folder") << "/proc" << false << "home";
    }
    void choosesAFolderTheUserCanWriteIn() {
        QFETCH(QString, programDir);
        QFETCH(bool, documentsExist);
        QFETCH(QString, expected);
        QTemporaryDir own;
        QFile file(own.filePath("file"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        programDir.replace("@", own.path());
        const QString documents = home.filePath("Documents");
        QVERIFY(documentsExist ? QDir().mkpath(documents) : QDir(documents).removeRecursively());

        const QString chosen = defaultProtocolBaseDir(programDir);
        QCOMPARE(chosen, expected == "program"     ? programDir
                         : expected == "documents" ? documents
                                                   : home.path());
        // Asking leaves nothing behind.
        QCOMPARE(QDir(own.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"file"});
    }
};

QTEST_GUILESS_MAIN(TestProtocolFolder)
#include "test_protocol_folder.moc"
