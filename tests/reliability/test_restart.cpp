// A signed-in expert grades while the database server goes down and comes
// back, or stops answering: the score typed meanwhile stays in its cell, the
// wait ends (at once, or at the configured read time-out), and posting the
// score again once the server answers stores it.

#include "data/DatasetModel.h"
#include "grading/UnitCreateRatingFinal.h"
#include "tests/reliability/PrivateServer.h"
#include "tests/support/MainWindowFixture.h"
#include "ui/DatasetGrid.h"
#include "ui/RadioGroup.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QSignalSpy>

namespace {
const QString kServerGone = QStringLiteral("DBConnection Error. DBMS is not accessible due to "
                                           "some reason\r\n\r\nEDbEngineError");
} // namespace

class TestRestart : public QObject, MainWindowFixture {
    Q_OBJECT
    PrivateServer server;

    template <typename T> static T* w(QWidget* form, const char* name) {
        return form->findChild<T*>(QString::fromLatin1(name));
    }
    QString stored(int id) const {
        return server.scalar(
            TestDatabase::instance().name(),
            QStringLiteral("SELECT `result` FROM `kes_application` WHERE `id`=%1").arg(id));
    }

    // Signs in and opens the grading window on classes 5, 6 and 9, everybody:
    // the three works of school 1.
    TFormCreateRatingFinal* openGrading() {
        signIn("expert@school.ru");
        MessageBox::takeRecorded();
        item("N33")->trigger();
        auto* form = qobject_cast<TFormCreateRatingFinal*>(
            window->mdiArea()->subWindowList().last()->widget());
        if (!form)
            return nullptr;
        w<QAbstractButton>(form, "CheckBox5")->click();
        w<QAbstractButton>(form, "CheckBox6")->click();
        w<RadioGroup>(form, "RadioGroupGender")->button(0)->click();
        w<RadioGroup>(form, "RadioGroupOVZ")->button(0)->click();
        return form;
    }
    // Types text into the cell's editor and posts it with Enter.
    static void typeScore(DatasetGrid* grid, const QModelIndex& cell, const QString& text) {
        grid->setCurrentIndex(cell);
        grid->edit(cell);
        auto* editor = qobject_cast<QLineEdit*>(grid->openEditor());
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
    }
    // The one box a failed command showed: the composed server-gone message.
    static void expectServerGoneBox() {
        QCoreApplication::processEvents();
        const QList<MessageBox::Shown> boxes = MessageBox::takeRecorded();
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes[0].text.startsWith(kServerGone), qPrintable(boxes[0].text));
    }
    // Posts the text still held by the reopened editor again.
    static void postAgain(DatasetGrid* grid, const QString& text) {
        QTRY_VERIFY(grid->openEditor());
        auto* editor = qobject_cast<QLineEdit*>(grid->openEditor());
        QVERIFY(editor);
        QCOMPARE(editor->text(), text);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
    }

private Q_SLOTS:
    void initTestCase() {
        recordInsteadOfShowing();
        QVERIFY2(server.start(), qPrintable(server.error()));
    }
    void cleanupTestCase() { QVERIFY2(server.stop(), qPrintable(server.error())); }
    void init() { QVERIFY(startOnFixture("grading/grading.sql").isEmpty()); }
    void cleanup() { shutDown(); }

    // The server accepts and never answers (its process frozen): a score
    // written and then a rebuild of the list each end at the configured read
    // time-out (plus that of the one reconnect the score update may make)
    // with the composed message, and the window takes the next command; once
    // the server answers again the score posted again is stored.
    // It runs before the restart, which the fixture's admin connection does
    // not survive.
    void silentServerEndsTheWaitAtTheReadTimeOut() {
        shutDown();
        Config& config = Config::instance();
        config.setValue(Config::DbConnectTimeout, 1);
        config.setValue(Config::DbReadTimeout, 1);
        config.setValue(Config::DbWriteTimeout, 1);
        startUp();
        TFormCreateRatingFinal* form = openGrading();
        QVERIFY(form);
        DatasetModel& list = form->workList();
        QCOMPARE(list.rowCount(), 3);
        const QModelIndex cell = list.index(1, list.column("result"));
        QSignalSpy failed(&list, &DatasetModel::writeFailed);
        DatasetGrid* grid = form->DBGrid1();

        QVERIFY2(server.pause(), qPrintable(server.error()));
        QElapsedTimer clock;
        clock.start();
        typeScore(grid, cell, "8");
        QTRY_COMPARE(failed.size(), 1);
        const qint64 waited = clock.elapsed();
        expectServerGoneBox();
        // At the read time-out (1 s), far below the default of 60 s.
        QVERIFY2(waited >= 1000 && waited < 8000, qPrintable(QString::number(waited)));
        qInfo("write ended after %lld ms", waited);
        QVERIFY(!dm->FDConnection1().connected());
        QCOMPARE(list.data(cell).toString(), "8");
        QVERIFY(list.isPending(cell));

        // The window takes the next command: a rebuild, which first tries to
        // write the pending score (from the editor reopened on it), ends the
        // same way and keeps rows and score.
        QTRY_VERIFY(grid->openEditor());
        clock.restart();
        w<RadioGroup>(form, "RadioGroupOVZ")->button(0)->click();
        const qint64 rebuilt = clock.elapsed();
        expectServerGoneBox();
        QVERIFY2(rebuilt >= 1000 && rebuilt < 8000, qPrintable(QString::number(rebuilt)));
        qInfo("rebuild ended after %lld ms", rebuilt);
        QCOMPARE(list.rowCount(), 3);
        QCOMPARE(list.data(cell).toString(), "8");
        QVERIFY(list.isPending(cell));

        // The expert rebuilds again once the server answers: the pending score
        // is written first.
        // The write that timed out was reported failed, but the frozen server
        // holds it and may still run it once it continues: either value is
        // right here, since writing the score again changes nothing more.
        QVERIFY2(server.resume(), qPrintable(server.error()));
        QVERIFY(QStringList({"4.5", "8"}).contains(stored(601)));
        w<RadioGroup>(form, "RadioGroupOVZ")->button(0)->click();
        QCoreApplication::processEvents();
        QCOMPARE(MessageBox::takeRecorded().size(), 0);
        QVERIFY(dm->FDConnection1().connected());
        QCOMPARE(list.rowCount(), 3);
        QVERIFY(!list.isPending(cell));
        QCOMPARE(stored(601), "8");
        QVERIFY(form->close());
    }

    void scoreTypedDuringAnOutageIsStoredAfterTheRestart() {
        TFormCreateRatingFinal* form = openGrading();
        QVERIFY(form);
        DatasetModel& list = form->workList();
        QCOMPARE(list.rowCount(), 3);
        const QModelIndex cell = list.index(1, list.column("result"));
        QCOMPARE(stored(601), "4.5");

        QVERIFY2(server.stop(), qPrintable(server.error()));
        QSignalSpy closed(dm.get(), &TDataES::connectionClosed);
        QSignalSpy opened(dm.get(), &TDataES::connectionOpened);
        QSignalSpy failed(&list, &DatasetModel::writeFailed);
        DatasetGrid* grid = form->DBGrid1();
        typeScore(grid, cell, "7");
        QTRY_COMPARE(failed.size(), 1);
        expectServerGoneBox();
        // The indicator's signal: the lost connection was closed, not reopened.
        QCOMPARE(closed.size(), 1);
        QCOMPARE(opened.size(), 0);
        QVERIFY(!dm->FDConnection1().connected());
        QCOMPARE(list.data(cell).toString(), "7");
        QVERIFY(list.isPending(cell));

        QVERIFY2(server.start(), qPrintable(server.error()));
        QCOMPARE(stored(601), "4.5");
        // The expert posts the score again from the editor that still holds it.
        postAgain(grid, "7");
        QCOMPARE(MessageBox::takeRecorded().size(), 0);
        QCOMPARE(failed.size(), 1);
        QCOMPARE(opened.size(), 1);
        QVERIFY(dm->FDConnection1().connected());
        QVERIFY(!list.isPending(cell));
        QCOMPARE(stored(601), "7");
        QVERIFY(form->close());
    }
};

QTEST_MAIN(TestRestart)
#include "test_restart.moc"
