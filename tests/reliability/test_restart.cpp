// A signed-in expert grades while the database server goes down and comes
// back: the score typed during the outage stays in its cell, the connection
// shows as closed, and posting the score again after the restart stores it.

#include "data/DatasetModel.h"
#include "grading/UnitCreateRatingFinal.h"
#include "tests/reliability/PrivateServer.h"
#include "tests/support/MainWindowFixture.h"
#include "ui/DatasetGrid.h"
#include "ui/RadioGroup.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QSignalSpy>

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

private Q_SLOTS:
    void initTestCase() {
        recordInsteadOfShowing();
        QVERIFY2(server.start(), qPrintable(server.error()));
    }
    void cleanupTestCase() { QVERIFY2(server.stop(), qPrintable(server.error())); }

    void scoreTypedDuringAnOutageIsStoredAfterTheRestart() {
        QVERIFY(startOnFixture("grading/grading.sql").isEmpty());
        onNextModal([](QWidget* dialog) {
            dialog->findChild<QLineEdit*>("Edit1")->setText("expert@school.ru");
            dialog->findChild<QLineEdit*>("Edit2")->setText("secret");
            dialog->findChild<QAbstractButton*>("BitBtn1")->click();
        });
        item("N2")->trigger();
        MessageBox::takeRecorded();
        item("N33")->trigger();
        auto* form = qobject_cast<TFormCreateRatingFinal*>(
            window->mdiArea()->subWindowList().last()->widget());
        QVERIFY(form);
        // Classes 5, 6 and 9, everybody: the three works of school 1.
        w<QAbstractButton>(form, "CheckBox5")->click();
        w<QAbstractButton>(form, "CheckBox6")->click();
        w<RadioGroup>(form, "RadioGroupGender")->button(0)->click();
        w<RadioGroup>(form, "RadioGroupOVZ")->button(0)->click();
        DatasetModel& list = form->workList();
        QCOMPARE(list.rowCount(), 3);
        const QModelIndex cell = list.index(1, list.column("result"));
        QCOMPARE(stored(601), "4.5");

        QVERIFY2(server.stop(), qPrintable(server.error()));
        QSignalSpy closed(dm.get(), &TDataES::connectionClosed);
        QSignalSpy opened(dm.get(), &TDataES::connectionOpened);
        QSignalSpy failed(&list, &DatasetModel::writeFailed);
        DatasetGrid* grid = form->DBGrid1();
        grid->setCurrentIndex(cell);
        grid->edit(cell);
        auto* editor = qobject_cast<QLineEdit*>(grid->openEditor());
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, "7");
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(failed.size(), 1);
        QCoreApplication::processEvents();
        const QList<MessageBox::Shown> boxes = MessageBox::takeRecorded();
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes[0].text.startsWith("DBConnection Error. DBMS is not accessible due to some "
                                          "reason\r\n\r\nEDbEngineError"),
                 qPrintable(boxes[0].text));
        // The indicator's signal: the lost connection was closed, not reopened.
        QCOMPARE(closed.size(), 1);
        QCOMPARE(opened.size(), 0);
        QVERIFY(!dm->FDConnection1().connected());
        QCOMPARE(list.data(cell).toString(), "7");
        QVERIFY(list.isPending(cell));

        QVERIFY2(server.start(), qPrintable(server.error()));
        QCOMPARE(stored(601), "4.5");
        // The expert posts the score again from the editor that still holds it.
        QTRY_VERIFY(grid->openEditor());
        editor = qobject_cast<QLineEdit*>(grid->openEditor());
        QCOMPARE(editor->text(), "7");
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(MessageBox::takeRecorded().size(), 0);
        QCOMPARE(failed.size(), 1);
        QCOMPARE(opened.size(), 1);
        QVERIFY(dm->FDConnection1().connected());
        QVERIFY(!list.isPending(cell));
        QCOMPARE(stored(601), "7");
        QVERIFY(form->close());
        shutDown();
    }
};

QTEST_MAIN(TestRestart)
#include "test_restart.moc"
