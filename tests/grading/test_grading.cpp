// The grading window on the real test database, driven as an expert drives
// it: sign in, open the window, choose, tick, type, then read the database.

#include "data/DatasetModel.h"
#include "grading/UnitCreateRatingFinal.h"
#include "grading/WorkQuery.h"
#include "tests/support/MainWindowFixture.h"
#include "ui/DatasetGrid.h"
#include "ui/RadioGroup.h"

#include <csignal>
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QProgressBar>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <sys/resource.h>

namespace {

const QString kNoClass = QStringLiteral("Не выбран класс обучения");
const QString kClosed = QStringLiteral("По этой олимпиаде редактирование закрыто "
                                       "администратором, но Вы можете просматривать и "
                                       "экспортировать данные");

// Reduces recorded boxes to their texts, in the order shown, so that a test can compare its whole
// sequence of messages in one QCOMPARE; an empty list means no box appeared.
QStringList texts(const QList<MessageBox::Shown>& boxes) {
    QStringList out;
    for (const MessageBox::Shown& b : boxes)
        out << b.text;
    return out;
}

} // namespace

class TestGrading : public QObject, MainWindowFixture {
    Q_OBJECT
    TestDatabase& db = TestDatabase::instance();

    // Triggers the menu action named "N33" and returns the form in the last subwindow of the MDI
    // area, so it relies on the action appending its new subwindow; qobject_cast gives null if
    // that widget is some other form.
    TFormCreateRatingFinal* open() {
        item("N33")->trigger();
        return qobject_cast<TFormCreateRatingFinal*>(
            window->mdiArea()->subWindowList().last()->widget());
    }
    // Finds a child widget by object name and type; the result is null when the name or type does
    // not match, so a renamed widget in the form crashes the test at the call instead of failing a
    // comparison.
    template <typename T> static T* w(QWidget* form, const char* name) {
        return form->findChild<T*>(QString::fromLatin1(name));
    }
    // The column "field" of every row, as the grid shows it.
    static QStringList column(TFormCreateRatingFinal* form, const QString& field) {
        DatasetModel& m = form->workList();
        QStringList out;
        // Reads the display role of each row, so numbers come back in the regional text the grid
        // shows, such as "4,5", not as doubles.
        for (int r = 0; r < m.rowCount(); ++r)
            out << m.data(m.index(r, m.column(field))).toString();
        return out;
    }
    // click() is the user's click: it toggles and emits clicked().
    static void click(QWidget* form, const char* name) { w<QAbstractButton>(form, name)->click(); }
    // Clicks the button of the given item, so the group reacts as it does to a user; setting the
    // index directly would skip the clicked handling.
    static void choose(RadioGroup* group, int item) { group->button(item)->click(); }
    // Classes 5, 6 and 9, everybody: the three works of school 1.
    void showAllThree(TFormCreateRatingFinal* form) {
        // The window is created with class 9 already ticked, so these two clicks add 5 and 6 to
        // it; item 0 of both radio groups reads as "all", as groupPresets shows.
        click(form, "CheckBox5");
        click(form, "CheckBox6");
        choose(w<RadioGroup>(form, "RadioGroupGender"), 0);
        choose(w<RadioGroup>(form, "RadioGroupOVZ"), 0);
    }
    // Reads the result straight from the database, past the model, so a test sees what was written
    // rather than what a cell shows.
    double stored(int id) {
        return db
            .scalar(QStringLiteral("SELECT `result` FROM `kes_application` WHERE `id`=%1").arg(id))
            .toDouble();
    }
    // Finds the column by field name, so hidden or moved columns do not shift the cell.
    QModelIndex resultCell(TFormCreateRatingFinal* form, int row) {
        return form->workList().index(row, form->workList().column("result"));
    }
    // Types into the result cell of a row, as a user does, and leaves the
    // editor open.
    QLineEdit* typeResult(TFormCreateRatingFinal* form, int row, const QString& text) {
        DatasetGrid* grid = form->DBGrid1();
        grid->setCurrentIndex(resultCell(form, row));
        grid->edit(resultCell(form, row));
        // Null when edit() opened no editor; then nothing is typed and the caller receives the
        // null pointer.
        auto* editor = qobject_cast<QLineEdit*>(grid->openEditor());
        if (editor) {
            editor->selectAll();
            // selectAll first, so the keys replace the cell's current text instead of being
            // inserted into it; the texts typed here are digits and a comma, which keyClicks can
            // send.
            QTest::keyClicks(editor, text);
        }
        return editor;
    }

private Q_SLOTS:
    // Message boxes are recorded rather than shown, so no modal box blocks a test; each test reads
    // them with MessageBox::takeRecorded.
    void initTestCase() { recordInsteadOfShowing(); }
    void init() {
        // An empty result means the fixture loaded; any text fails the test before the window is
        // used.
        QVERIFY(startOnFixture("grading/grading.sql").isEmpty());
        // The Russian locale makes the comma the decimal separator, which the texts "4,5" and the
        // refusal of "4.25" below depend on.
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        signIn("expert@school.ru");
        // Clears boxes from signing in, so each test sees only the boxes its own steps cause.
        MessageBox::takeRecorded();
    }
    // Every test shuts the window down, so the next init starts on a freshly loaded fixture.
    void cleanup() { shutDown(); }

    void classListTexts_data() {
        QTest::addColumn<QList<int>>("ticked");
        QTest::addColumn<QString>("text");
        QTest::newRow("5,6,7") << QList<int>{5, 6, 7} << "5,6,7";
        QTest::newRow("11") << QList<int>{11} << "11";
        QTest::newRow("1,10,11") << QList<int>{1, 10, 11} << "1,10,11";
    }
    void classListTexts() {
        QFETCH(QList<int>, ticked);
        QFETCH(QString, text);
        // The text is the ticked numbers joined by commas in the order given, with no spaces.
        QCOMPARE(classListText(ticked), text);
    }

    // At creation: the first olympiad by name, its last group applied.
    void creationAppliesTheLastGroup() {
        TFormCreateRatingFinal* form = open();
        QVERIFY(MessageBox::takeRecorded().isEmpty());
        QCOMPARE(w<QComboBox>(form, "DBLookupComboBox1")->currentText(), "Математика 5-11");
        QVERIFY(w<QComboBox>(form, "DBLookupListGroup")->currentText().startsWith("Классы: 9, "));
        // Of the eleven class boxes only class 9, the one in the applied group, is ticked.
        for (int c = 1; c <= 11; ++c)
            QCOMPARE(w<QCheckBox>(form, qPrintable(QString("CheckBox%1").arg(c)))->isChecked(),
                     c == 9);
        QCOMPARE(w<RadioGroup>(form, "RadioGroupGender")->itemIndex(), 1);
        QCOMPARE(w<RadioGroup>(form, "RadioGroupOVZ")->itemIndex(), 2);
        QCOMPARE(column(form, "fio"), QStringList{"M5_22"});
        QVERIFY(w<QAbstractButton>(form, "BitBtn4")->isEnabled());
        QVERIFY(!w<QAbstractButton>(form, "BitBtn3")->isEnabled());
        // With RadioGroup1 on item 1, results are typed into the grid, so the dialog button
        // BitBtn3 stays disabled; dialogEntry switches to item 0.
        QCOMPARE(w<RadioGroup>(form, "RadioGroup1")->itemIndex(), 1);
    }

    // Stored presets and what they select; values outside the items too.
    void groupPresets_data() {
        QTest::addColumn<QString>("classes");
        QTest::addColumn<int>("gender");
        QTest::addColumn<int>("ovz");
        QTest::addColumn<int>("genderIndex");
        QTest::addColumn<int>("ovzIndex");
        QTest::addColumn<QStringList>("codes");
        // The stored value plus one becomes the radio index: -1 gives 0, 0 gives 1, 1 gives 2.
        QTest::newRow("5 and 6, all")
            << "5,6" << -1 << -1 << 0 << 0 << QStringList{"M5_20", "M5_21"};
        QTest::newRow("female with limitation")
            << "5,6,9" << 0 << 1 << 1 << 2 << QStringList{"M5_22"};
        QTest::newRow("male without") << "5,6,9" << 1 << 0 << 2 << 1 << QStringList{"M5_21"};
        // Values beyond the last item select it: 7 and 9 both give index 2, and no work of these
        // classes matches both filters.
        QTest::newRow("too large selects the last") << "5,6,9" << 7 << 9 << 2 << 2 << QStringList{};
        QTest::newRow("below -1 selects none, read as all")
            << "5,6,9" << -5 << -1 << -1 << 0 << QStringList{"M5_20", "M5_21", "M5_22"};
    }
    void groupPresets() {
        QFETCH(QString, classes);
        QFETCH(int, gender);
        QFETCH(int, ovz);
        QFETCH(int, genderIndex);
        QFETCH(int, ovzIndex);
        QFETCH(QStringList, codes);
        QString set;
        // Builds one assignment per class column from whether the preset lists that class;
        // contains() compares whole list entries, so "11" does not tick class 1. The trailing
        // comma joins onto the gender assignment below.
        for (int c = 1; c <= 11; ++c)
            set += QString("`class%1`=%2,")
                       .arg(c)
                       .arg(classes.split(',').contains(QString::number(c)));
        // The preset row is changed before open(), because the window applies its group only at
        // creation.
        db.exec(QString("UPDATE `kes_summingup` SET %1 `gender`=%2, `ovz`=%3 WHERE `id`=101")
                    .arg(set)
                    .arg(gender)
                    .arg(ovz));
        TFormCreateRatingFinal* form = open();
        QCOMPARE(w<RadioGroup>(form, "RadioGroupGender")->itemIndex(), genderIndex);
        QCOMPARE(w<RadioGroup>(form, "RadioGroupOVZ")->itemIndex(), ovzIndex);
        QCOMPARE(column(form, "fio"), codes);
    }

    void noClassTickedKeepsTheList() {
        TFormCreateRatingFinal* form = open();
        // Ticks "only ungraded" first; the list still holds M5_22 because that work has no result
        // yet.
        click(form, "CheckWork");
        // Unticking class 9 leaves no class; the form shows the box and keeps the list it had.
        click(form, "CheckBox9");
        QCOMPARE(texts(MessageBox::takeRecorded()), QStringList{kNoClass});
        QCOMPARE(column(form, "fio"), QStringList{"M5_22"});
    }

    void closedEditingAtCreationAndOnChange() {
        TFormCreateRatingFinal* form = open();
        auto* olympiads = w<QComboBox>(form, "DBLookupComboBox1");
        QCOMPARE(olympiads->count(), 2);
        olympiads->setCurrentIndex(1);
        // setCurrentIndex alone does not emit activated, which the form reacts to, so the test
        // emits it as a user's choice would.
        Q_EMIT olympiads->activated(1); // the user's choice
        QCOMPARE(texts(MessageBox::takeRecorded()), QStringList{kClosed});
        QVERIFY(!form->DBGrid1()->isEnabled());
        QVERIFY(!w<RadioGroup>(form, "RadioGroup1")->isEnabled());
        // The closed olympiad has no group applied, so the group box is left empty.
        QCOMPARE(w<QComboBox>(form, "DBLookupListGroup")->currentIndex(), -1);
        // No group: the filters stay (9, female, with limitation), none match.
        QCOMPARE(column(form, "fio"), QStringList{});
        QVERIFY(!w<QAbstractButton>(form, "BitBtn4")->isEnabled());
        // Any key released in the olympiad box runs the same steps again.
        QTest::keyRelease(olympiads, Qt::Key_Shift);
        QCOMPARE(texts(MessageBox::takeRecorded()), QStringList{kClosed});
    }

    void expertWithoutOlympiads() {
        // Signs in again as another expert, one with no olympiads, replacing the sign-in from
        // init.
        signIn("second@school.ru");
        MessageBox::takeRecorded();
        TFormCreateRatingFinal* form = open();
        QCOMPARE(texts(MessageBox::takeRecorded()), QStringList{kClosed});
        QCOMPARE(w<QComboBox>(form, "DBLookupComboBox1")->currentIndex(), -1);
        QCOMPARE(w<QComboBox>(form, "DBLookupListGroup")->currentIndex(), -1);
        QCOMPARE(form->workList().rowCount(), 0);
        QVERIFY(!w<QAbstractButton>(form, "BitBtn4")->isEnabled());
    }

    // Quick grading: Enter writes, the row turns silver, the next row's
    // result opens.
    void gridWriteAndEnterMovesDown() {
        TFormCreateRatingFinal* form = open();
        showAllThree(form);
        QCOMPARE(column(form, "fio"), (QStringList{"M5_20", "M5_21", "M5_22"}));
        QVERIFY(!form->workList().data(resultCell(form, 0), Qt::BackgroundRole).isValid());
        QTest::keyClick(typeResult(form, 0, "0,5"), Qt::Key_Return);
        // QTRY because the grid commits only once the key event has been processed.
        QTRY_COMPARE(stored(600), 0.5);
        // A nonzero result turns the row silver.
        QCOMPARE(form->workList().data(resultCell(form, 0), Qt::BackgroundRole).value<QColor>(),
                 QColor(0xC0C0C0));
        // The editor on the next row opens through the event loop, so it too is awaited.
        QTRY_VERIFY(form->DBGrid1()->openEditor());
        QCOMPARE(form->DBGrid1()->currentIndex(), resultCell(form, 1));
        // Work 601 is stored as 4.5 and opens as its regional text.
        QCOMPARE(qobject_cast<QLineEdit*>(form->DBGrid1()->openEditor())->text(), "4,5");
        QVERIFY(MessageBox::takeRecorded().isEmpty());
    }

    // An open edit is written before a rebuild, a sort and a close.
    void openEditIsWrittenBeforeTheListChanges() {
        TFormCreateRatingFinal* form = open();
        showAllThree(form);
        typeResult(form, 0, "8");
        // Ticking "only ungraded" rebuilds the list; the open editor's "8" is stored first, so 600
        // counts as graded and leaves.
        click(form, "CheckWork");
        QCOMPARE(stored(600), 8.0);
        QCOMPARE(column(form, "fio"), QStringList{"M5_22"}); // 600 is graded now
        typeResult(form, 0, "2");
        // Emitting the header signal sorts as a header click does; the editor on 602, now row 0,
        // is written before the sort.
        form->DBGrid1()->horizontalHeader()->sectionClicked(form->workList().column("result"));
        QCOMPARE(stored(602), 2.0);
        // Unticking shows all three works again, so row 1 below is 601.
        click(form, "CheckWork");
        typeResult(form, 1, "3");
        QVERIFY(form->close());
        QCOMPARE(stored(601), 3.0);
    }

    // A write the server refuses keeps the typed value in its cell; the list
    // is not rebuilt and the window not closed until it can be written.
    void refusedWriteKeepsTheValue() {
        // The trigger refuses any result above 100 with its own message text, which the form shows
        // as the box text.
        db.exec("CREATE TRIGGER `cap` BEFORE UPDATE ON `kes_application` FOR EACH ROW "
                "IF NEW.`result` > 100 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = "
                "'Балл больше максимального'; END IF");
        TFormCreateRatingFinal* form = open();
        showAllThree(form);
        QSignalSpy failed(&form->workList(), &DatasetModel::writeFailed);
        QTest::keyClick(typeResult(form, 1, "150"), Qt::Key_Return);
        QTRY_COMPARE(failed.size(), 1);
        // The box comes after the grid's commit has returned, so the events are run before reading
        // it.
        QCoreApplication::processEvents();
        QCOMPARE(texts(MessageBox::takeRecorded()), QStringList{"Балл больше максимального"});
        QCOMPARE(stored(601), 4.5);
        // The cell keeps the refused text, not the stored 4.5.
        QCOMPARE(form->workList().data(resultCell(form, 1)).toString(), "150");
        QCOMPARE(stored(601), 4.5);
        // Still on the cell: the editor is open again on the typed text.
        QTRY_VERIFY(form->DBGrid1()->openEditor());
        QCOMPARE(qobject_cast<QLineEdit*>(form->DBGrid1()->openEditor())->text(), "150");
        click(form, "CheckWork");
        // Accepts the checkbox either unticked again or ticked, provided the list was not rebuilt
        // and keeps all three rows.
        QVERIFY(!w<QCheckBox>(form, "CheckWork")->isChecked() || form->workList().rowCount() == 3);
        QCOMPARE(form->workList().rowCount(), 3);
        QVERIFY(texts(MessageBox::takeRecorded()).join('|').contains("Балл больше максимального"));
        // Closing is refused while the typed value cannot be written.
        QVERIFY(!form->close());
        MessageBox::takeRecorded();
        QCOMPARE(form->workList().data(resultCell(form, 1)).toString(), "150");
        // A value under the cap is accepted, after which the window may close.
        QVERIFY(form->workList().setData(resultCell(form, 1), "15"));
        QVERIFY(form->close());
        QCOMPARE(stored(601), 15.0);
        // Reached only when every check above passes, since a failing QCOMPARE returns from the
        // test.
        db.exec("DROP TRIGGER `cap`");
    }

    void dialogEntry_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("apply");
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("message");
        QTest::newRow("comma") << "4,25" << true << 4.25 << "";
        // The point is not the regional separator, so the value is refused and 601 keeps 4.5.
        QTest::newRow("point refused") << "4.25" << true << 4.5 << "\"4.25\" не является числом";
        QTest::newRow("cancel") << "9" << false << 4.5 << "";
    }
    void dialogEntry() {
        QFETCH(QString, typed);
        QFETCH(bool, apply);
        QFETCH(double, stored);
        QFETCH(QString, message);
        TFormCreateRatingFinal* form = open();
        showAllThree(form);
        // Item 0 switches to entry through the dialog: the grid gets no edit triggers and BitBtn3
        // is enabled.
        choose(w<RadioGroup>(form, "RadioGroup1"), 0);
        QCOMPARE(form->DBGrid1()->editTriggers(), QAbstractItemView::NoEditTriggers);
        QVERIFY(w<QAbstractButton>(form, "BitBtn3")->isEnabled());
        form->DBGrid1()->setCurrentIndex(form->workList().index(1, 0));
        QString shownCode, shownResult;
        // The handler runs when the next modal dialog appears, because the click below does not
        // return until a button closes it.
        onNextModal([&](QWidget* dialog) {
            shownCode = dialog->findChild<QLabel*>("LabelFIO")->text();
            shownResult = dialog->findChild<QLineEdit*>("EditResult")->text();
            QCOMPARE(dialog->focusWidget(), dialog->findChild<QLineEdit*>("EditResult"));
            dialog->findChild<QLineEdit*>("EditResult")->setText(typed);
            dialog->findChild<QAbstractButton*>(apply ? "BitBtn1" : "BitBtn2")->click();
        });
        click(form, "BitBtn3");
        QCOMPARE(shownCode, "M5_21");
        QCOMPARE(shownResult, "4,5");
        // this-> is needed because the fetched local named stored hides the member function.
        QCOMPARE(this->stored(601), stored);
        QCOMPARE(texts(MessageBox::takeRecorded()),
                 message.isEmpty() ? QStringList{} : QStringList{message});
        // The current row survives the write and whatever rebuild follows it.
        QCOMPARE(form->DBGrid1()->currentIndex().row(), 1);
    }

    // Only ungraded: a dialog write makes the work leave the rebuilt list,
    // a grid write leaves it there, silver.
    void onlyUngraded() {
        TFormCreateRatingFinal* form = open();
        showAllThree(form);
        click(form, "CheckWork");
        // 601 already has a result, so only 600 and 602 are listed.
        QCOMPARE(column(form, "fio"), (QStringList{"M5_20", "M5_22"}));
        QTest::keyClick(typeResult(form, 1, "7"), Qt::Key_Return);
        QTRY_COMPARE(stored(602), 7.0);
        // A grid write does not rebuild the list, so 602 stays, now graded.
        QCOMPARE(column(form, "fio"), (QStringList{"M5_20", "M5_22"}));
        choose(w<RadioGroup>(form, "RadioGroup1"), 0);
        form->DBGrid1()->setCurrentIndex(form->workList().index(0, 0));
        onNextModal([](QWidget* dialog) {
            dialog->findChild<QLineEdit*>("EditResult")->setText("7");
            dialog->findChild<QAbstractButton*>("BitBtn1")->click();
        });
        // A double click opens the dialog on row 0 (work 600); after its write the list is rebuilt
        // and both graded works leave.
        Q_EMIT form->DBGrid1()->doubleClicked(form->workList().index(0, 0));
        QCOMPARE(stored(600), 7.0);
        QCOMPARE(column(form, "fio"), QStringList{});
    }

    void sortThenAFilterRestoresTheOrder() {
        TFormCreateRatingFinal* form = open();
        showAllThree(form);
        form->workList().setData(resultCell(form, 0), "9");
        // The header click sorts ascending by result: 602, still ungraded, comes first, then 601
        // at 4.5, then the 9 just written.
        form->DBGrid1()->horizontalHeader()->sectionClicked(form->workList().column("result"));
        QCOMPARE(column(form, "fio"), (QStringList{"M5_22", "M5_21", "M5_20"}));
        // Any filter change rebuilds the list in its default order, dropping the sort.
        click(form, "CheckBox7");
        QCOMPARE(column(form, "fio"), (QStringList{"M5_20", "M5_21", "M5_22"}));
    }

    // Each window has its own queries: closing one leaves the other whole.
    void twoWindowsAtOnce() {
        TFormCreateRatingFinal* first = open();
        TFormCreateRatingFinal* second = open();
        showAllThree(second);
        QCOMPARE(column(first, "fio"), QStringList{"M5_22"});
        QCOMPARE(second->workList().rowCount(), 3);
        click(first, "BitBtn1"); // "Закрыть" closes the frame with the window
        // The frame closes after the click returns, so the count is awaited.
        QTRY_COMPARE(window->mdiArea()->subWindowList().size(), 1);
        QCOMPARE(second->workList().rowCount(), 3);
        // Row 2 of the second window is 602; its queries still work after the first window closed.
        QVERIFY(second->workList().setData(resultCell(second, 2), "1"));
        QCOMPARE(stored(602), 1.0);
    }

    // Export: the shown works in their order, a free number, the message,
    // the file opened, the current row kept.
    void exportWritesTheShownWorks() {
        QTemporaryDir base;
        Config::instance().setValue(Config::ProtocolBaseDir, base.path());
        TFormCreateRatingFinal* form = open();
        showAllThree(form);
        // The editor on 601 is still open at the export click; export stores it first.
        typeResult(form, 1, "2"); // still open at the click: written first
        // Clears opened files recorded earlier, so only the export's own opening is counted.
        Desktop::takeRecorded();
        click(form, "BitBtn4");
        // The first free number in an empty folder is 0; the second export below takes 1.
        const QString path = base.filePath("Протоколы/(0) Протокол.xlsx");
        QCOMPARE(texts(MessageBox::takeRecorded()),
                 QStringList{"Таблица сохранена в файле:\n\r" + path});
        QVERIFY(QFile::exists(path));
        QCOMPARE(stored(601), 2.0);
        const auto opened = Desktop::takeRecorded();
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.first().url, QUrl::fromLocalFile(path));
        QCOMPARE(form->DBGrid1()->currentIndex().row(), 1);
        QVERIFY(w<QLabel>(form, "Lb")->isHidden());
        QCOMPARE(w<QProgressBar>(form, "ProgressBar1")->value(), 0);
        // The reader we did not write sees the codes in the list's order.
        QProcess reader;
        // An independent reader, openpyxl, reads column 2 of rows 31 to 33, where the three codes
        // must appear in list order.
        reader.start("/usr/bin/python3",
                     {"-c",
                      "import openpyxl,sys; ws=openpyxl.load_workbook(sys.argv[1]).active; "
                      "print('|'.join(str(ws.cell(r,2).value) for r in range(31,34)))",
                      path});
        QVERIFY(reader.waitForFinished(30000));
        QCOMPARE(QString::fromUtf8(reader.readAllStandardOutput()).trimmed(), "M5_20|M5_21|M5_22");
        click(form, "BitBtn4");
        QVERIFY(QFile::exists(base.filePath("Протоколы/(1) Протокол.xlsx")));
    }

    void exportRefusals() {
        QTemporaryDir base;
        // A file named like the protocol folder, so the folder cannot be created.
        QFile blocker(base.filePath("Протоколы"));
        QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
        blocker.close();
        Config::instance().setValue(Config::ProtocolBaseDir, base.path());
        TFormCreateRatingFinal* form = open();
        click(form, "BitBtn4");
        QCOMPARE(texts(MessageBox::takeRecorded()),
                 QStringList{"Невозможно создать папку " + base.filePath("Протоколы")});
        click(form, "CheckWork");
        // Grades 602 behind the form's back; toggling "only ungraded" off and on rebuilds the list
        // from the database, leaving it empty.
        db.exec("UPDATE `kes_application` SET `result`=1 WHERE `id`=602");
        click(form, "CheckWork");
        click(form, "CheckWork");
        QCOMPARE(form->workList().rowCount(), 0);
        QVERIFY(!w<QAbstractButton>(form, "BitBtn4")->isEnabled());
        MessageBox::takeRecorded();
        // The button is enabled by hand to show that the export itself refuses an empty list.
        w<QAbstractButton>(form, "BitBtn4")->setEnabled(true); // the command checks again
        click(form, "BitBtn4");
        QCOMPARE(texts(MessageBox::takeRecorded()), QStringList{"Нет данных для импорта"});
        QVERIFY(Desktop::takeRecorded().isEmpty());
    }

    // A write that fails (the disk refuses to grow the file): the fixed
    // message, no file, the list and its current row as before.
    void exportThatFailsLeavesNothing() {
        QTemporaryDir base;
        Config::instance().setValue(Config::ProtocolBaseDir, base.path());
        TFormCreateRatingFinal* form = open();
        showAllThree(form);
        form->DBGrid1()->setCurrentIndex(form->workList().index(2, 0));
        // Ignoring SIGXFSZ makes a write past the size limit fail with an error instead of ending
        // the process.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit small = saved;
        // A 4096-byte cap on file size, which the protocol file exceeds while being written.
        small.rlim_cur = 4096;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        click(form, "BitBtn4");
        // The limit is restored right after the click, before any check can return early and leave
        // it in place.
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &saved), 0);
        const auto boxes = MessageBox::takeRecorded();
        QCOMPARE(boxes.size(), 1);
        QVERIFY(boxes.first().text.startsWith("Ошибка записи в MS Excel.\n\r"));
        // A failed export leaves no partial file behind.
        QCOMPARE(QDir(base.filePath("Протоколы"))
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{});
        QVERIFY(Desktop::takeRecorded().isEmpty());
        QCOMPARE(form->workList().rowCount(), 3);
        QCOMPARE(form->DBGrid1()->currentIndex().row(), 2);
        QVERIFY(w<QLabel>(form, "Lb")->isHidden());
        // Grid updates are enabled again after the failure, as well as the list and row being
        // kept.
        QVERIFY(form->DBGrid1()->updatesEnabled());
    }

    // The work query and the result update use indexes on the applications.
    void workQueryUsesIndexes() {
        // Enough other works that a scan would cost more than the index.
        db.exec("INSERT INTO `kes_application` (`userID`,`classStudy`,`result`,`levelolimpID`,"
                "`educationlListID`,`periodID`) SELECT 23, 5 + seq % 7, 0, 1, 100 + seq % 60, 2 "
                "FROM seq_1_to_20000");
        // Refreshes the table statistics, so the optimizer plans with the 20000 added rows.
        db.exec("ANALYZE TABLE `kes_application`");
        WorkFilter f;
        f.olympiadId = 10;
        f.classes = "5,6,9";
        f.genderIndex = 1;
        f.schoolId = 1;
        const QStringList plan = db.rows("EXPLAIN " + workQueryLines(f).join('\n'));
        // Keeps the plan rows of the table aliased A; type ALL in them would mean a full scan.
        const QString app = plan.filter("\tA\t").join('|');
        QVERIFY2(!app.isEmpty(), qPrintable(plan.join('\n')));
        QVERIFY2(!app.contains("\tALL\t"), qPrintable(plan.join('\n')));
        const QStringList update =
            db.rows("EXPLAIN UPDATE `kes_application` SET `result`=1 WHERE `id`=600");
        QVERIFY2(update.join('|').contains("PRIMARY"), qPrintable(update.join('\n')));
    }
};

// QTEST_MAIN creates a QApplication, which the shown windows need.
QTEST_MAIN(TestGrading)
#include "test_grading.moc"
