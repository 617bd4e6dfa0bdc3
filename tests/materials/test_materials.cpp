// The materials window on the real test database: the list and its columns,
// re-sorting by a title, "Просмотр" and double click handing the file's
// address to the desktop, an empty list, and two windows side by side.

#include "app/UnitMainES.h"
#include "data/Config.h"
#include "data/Dataset.h"
#include "data/DatasetModel.h"
#include "materials/UnitMethod.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/TestDatabase.h"
#include "ui/DatasetGrid.h"
#include "ui/Desktop.h"
#include "ui/MessageBox.h"

#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

namespace {

const QString kByYearAndOlympiad[] = {
    "2025-2026\tМатематика 5-11\tЗадания прошлого года\tМатематика 5-11 задания 2025.pdf",
    "2025-2026\tХимия 8-11\tКритерии\tA #1 100%.pdf",
    "2026-2027\tМатематика 5-11\tЗадания\tМатематика 5-11 задания 2026.pdf",
    "2026-2027\tФизика 7-11\tКлючи\tF7 ключи.pdf",
};

} // namespace

// The fixture supplies the main window, menu items by object name, child-window opening, shutDown
// and the record of message boxes and desktop requests that the tests drain with takeRecorded.
class TestMaterials : public QObject, MainWindowFixture {
    Q_OBJECT

    // Runs "Методические материалы" and returns the new window.
    TFormMethod* openWindow() {
        // The test starts without signing in, so the menu item is enabled by hand first. The
        // result can be null, which is why every caller checks it with QVERIFY.
        item("N143")->setEnabled(true); // as after sign-in
        return openChild<TFormMethod>("N143");
    }
    // Both widgets are found by object name on each call, so a returned pointer is only good while
    // the window w is alive.
    static DatasetGrid* grid(TFormMethod* w) { return w->findChild<DatasetGrid*>("DBGrid1"); }
    static QPushButton* view(TFormMethod* w) { return w->findChild<QPushButton*>("BitBtn4"); }

    // The rows as the grid shows them, tab-joined.
    static QStringList shown(TFormMethod* w) {
        // Reads the window's model rather than the grid widget, so the rows come in the model's
        // current sort order, with each cell taken from its default display role.
        QStringList rows;
        const DatasetModel& m = w->model();
        for (int r = 0; r < m.rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < m.columnCount(); ++c)
                cells << m.index(r, c).data().toString();
            rows << cells.join('\t');
        }
        return rows;
    }
    // Takes cell c of each shown row by splitting on tabs, which works only while no fixture value
    // contains a tab; e.g. column(w, 3) gives the four file names in the order shown.
    static QStringList column(TFormMethod* w, int c) {
        QStringList cells;
        for (const QString& row : shown(w))
            cells << row.split('\t').at(c);
        return cells;
    }

private Q_SLOTS:
    // Runs once before all test functions, unlike init and cleanup, which wrap each one.
    void initTestCase() { recordInsteadOfShowing(); }
    void init() {
        // startOnFixture returns an error text that is empty on success, so each test starts from
        // a freshly loaded materials fixture.
        QVERIFY(startOnFixture("materials/fixture.sql").isEmpty());
        // Only the server is set here; the port keeps its configured value, which
        // viewOpensTheFileAddress expects to be 17002.
        Config::instance().setValue(Config::MaterialsServer, "materials.example");
    }
    // Closes the program after each test, so windows and records from one test never reach the
    // next.
    void cleanup() { shutDown(); }

    void listsEveryMaterialByYearThenOlympiad() {
        TFormMethod* w = openWindow();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(),
                 "Просмотр и скачивание методических, контрольно-измерительных материалов");
        QCOMPARE(shown(w),
                 QStringList(std::begin(kByYearAndOlympiad), std::end(kByYearAndOlympiad)));
        // With four rows the view button starts enabled; emptyListOpensNothing checks the opposite
        // case.
        QVERIFY(view(w)->isEnabled());
        QCOMPARE(view(w)->text(), "Просмотр");
        QCOMPARE(w->findChild<QPushButton*>("BitBtn3")->text(), "&Закрыть");

        // The expected title, minimum width and cell alignment for each model column, in model
        // order.
        const struct {
            QString title;
            int width;
            Qt::Alignment alignment;
        } columns[] = {{"Уч. год", 80, Qt::AlignCenter},
                       {"Олимпиада", 300, Qt::AlignLeft | Qt::AlignVCenter},
                       {"Коментарий", 300, Qt::AlignLeft | Qt::AlignVCenter},
                       {"Файл", 200, Qt::AlignLeft | Qt::AlignVCenter}};
        QCOMPARE(w->model().columnCount(), 4);
        for (int c = 0; c < 4; ++c) {
            QCOMPARE(w->model().headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(),
                     columns[c].title);
            // Drawn widths are where a column starts; it grows so that no
            // text is cut ("2025-2026" needs more than 80 px).
            QVERIFY(grid(w)->columnWidth(c) >= columns[c].width);
            // Each cell's text advance plus a 6 px margin must fit the drawn width. For example, a
            // year column 80 px wide grows if "2025-2026" needs more than 74 px.
            const QFontMetrics metrics(grid(w)->font());
            for (int r = 0; r < w->model().rowCount(); ++r) {
                const QString text = w->model().index(r, c).data().toString();
                QVERIFY2(metrics.horizontalAdvance(text) + 6 <= grid(w)->columnWidth(c),
                         qPrintable(text));
            }
            // Alignment is checked on row 0 only, through the model's TextAlignmentRole. int() is
            // needed because Qt::Alignment is a flags type and toInt gives its raw value.
            QCOMPARE(w->model().index(0, c).data(Qt::TextAlignmentRole).toInt(),
                     int(columns[c].alignment));
        }
        QHeaderView* titles = grid(w)->horizontalHeader();
        QVERIFY(titles->font().bold());
        QCOMPARE(titles->defaultAlignment(), Qt::AlignCenter);
        // Whole rows are selected and no cell can be edited in place; the view tests rely on any
        // cell of a row selecting that row.
        QCOMPARE(grid(w)->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(grid(w)->editTriggers(), QAbstractItemView::NoEditTriggers);
    }

    void titleClickSortsByThatFieldAlone() {
        TFormMethod* w = openWindow();
        QVERIFY(w);
        QHeaderView* titles = grid(w)->horizontalHeader();
        // The width is captured before the click to prove that re-sorting does not recompute
        // column widths.
        const int fileWidth = grid(w)->columnWidth(3);
        // The click lands 5 px inside the section's left edge at half the header height, so it
        // hits the file title and not a section boundary, where it would start a resize.
        QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                          QPoint(titles->sectionViewportPosition(3) + 5, titles->height() / 2));
        // Sorted by file name alone: the Latin names come before the Cyrillic ones, and "2025"
        // comes before "2026".
        QCOMPARE(column(w, 3),
                 QStringList({"A #1 100%.pdf", "F7 ключи.pdf", "Математика 5-11 задания 2025.pdf",
                              "Математика 5-11 задания 2026.pdf"}));
        QCOMPARE(grid(w)->columnWidth(3), fileWidth); // the columns keep their widths

        QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                          QPoint(titles->sectionViewportPosition(0) + 5, titles->height() / 2));
        // The year alone: one ORDER BY, on the year, and the years in order.
        const QStringList sql = w->model().dataset().SQL();
        // SQL() gives the query as lines. The last line is the ORDER BY, and there is only one of
        // them, so the second click replaced the file ordering instead of adding to it.
        QCOMPARE(sql.last(), "ORDER BY name");
        QCOMPARE(sql.filter("ORDER BY", Qt::CaseInsensitive).size(), 1);
        // Two rows share each year, so only the years are checked, not the order of rows within a
        // year.
        QCOMPARE(column(w, 0), QStringList({"2025-2026", "2025-2026", "2026-2027", "2026-2027"}));
        QCOMPARE(w->model().rowCount(), 4);
        QVERIFY(MessageBox::takeRecorded().isEmpty());
    }

    // The address is the base, a backslash and the stored name unchanged; on
    // the wire (what the browser receives) it is in the standard encoding.
    void viewOpensTheFileAddress_data() {
        // row indexes the shown order of kByYearAndOlympiad: 2 is the 2026 mathematics file, 3 the
        // physics keys and 1 the chemistry criteria.
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("doubleClick");
        QTest::addColumn<QString>("file");
        QTest::addRow("spaces and Cyrillic, button")
            << 2 << false << "Математика 5-11 задания 2026.pdf";
        QTest::addRow("spaces and Cyrillic, double click") << 3 << true << "F7 ключи.pdf";
        // '#' and '%' could start a fragment or an escape; the encoded comparison and the
        // no-fragment check below cover both.
        QTest::addRow("hash and percent are part of the name") << 1 << false << "A #1 100%.pdf";
    }
    void viewOpensTheFileAddress() {
        QFETCH(int, row);
        QFETCH(bool, doubleClick);
        QFETCH(QString, file);
        TFormMethod* w = openWindow();
        QVERIFY(w);
        // The cell is in column 1, but selection is by row, so the file opened is still the one in
        // that row's column 3.
        const QModelIndex cell = w->model().index(row, 1);
        grid(w)->setCurrentIndex(cell);
        if (doubleClick) {
            const QPoint at = grid(w)->visualRect(cell).center();
            // A user's double click: the first click, then the second.
            QTest::mouseClick(grid(w)->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(grid(w)->viewport(), Qt::LeftButton, {}, at);
        } else {
            view(w)->click();
        }
        // Taking the record also empties it, so requests from one data row never reach the next.
        const QList<Desktop::Request> opened = Desktop::takeRecorded();
        QCOMPARE(opened.size(), 1);
        const QUrl url = opened[0].url;
        // Decoded, the address is the base, a backslash and the name as stored; e.g. row 3 gives
        // ".../MethodologyMaterials\F7 ключи.pdf".
        QCOMPARE(QUrl::fromPercentEncoding(url.toEncoded()),
                 "http://materials.example:17002/MethodologyMaterials\\" + file);
        // Encoded, the backslash is %5C and the whole name is percent-encoded, so "A #1 100%.pdf"
        // becomes "A%20%231%20100%25.pdf".
        QCOMPARE(url.toEncoded(), "http://materials.example:17002/MethodologyMaterials%5C" +
                                      QUrl::toPercentEncoding(file));
        QVERIFY(!url.hasFragment() && !url.hasQuery());
    }

    void configuredPortIsUsed() {
        // The port is set on top of the server from init, and materialUrl is called directly, so
        // no window is needed.
        Config::instance().setValue(Config::MaterialsPort, 18080);
        QCOMPARE(materialUrl(Config::instance(), "a.pdf").toString(),
                 "http://materials.example:18080/MethodologyMaterials%5Ca.pdf");
    }

    void emptyListOpensNothing() {
        // The materials fixture loaded by init has to be replaced by an empty one, and that needs
        // a full restart.
        shutDown();
        QVERIFY(startOnFixture("materials/empty.sql").isEmpty());
        TFormMethod* w = openWindow();
        QVERIFY(w);
        QCOMPARE(w->model().rowCount(), 0);
        QVERIFY(!view(w)->isEnabled());
        // Clicks at (20,10) on an empty viewport, where there is no row to select.
        QTest::mouseClick(grid(w)->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
        QTest::mouseDClick(grid(w)->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
        // The handler is called directly because the button is disabled, and click() does nothing
        // on a disabled button.
        w->BitBtn4Click();
        QVERIFY(Desktop::takeRecorded().isEmpty());
        QVERIFY(MessageBox::takeRecorded().isEmpty());
    }

    // Each window has its own list: closing one leaves the other filled.
    void twoWindowsKeepTheirOwnLists() {
        TFormMethod* first = openWindow();
        TFormMethod* second = openWindow();
        // Each opening must make a new window instead of reusing the first one.
        QVERIFY(first && second && first != second);
        QTest::mouseClick(second->findChild<QPushButton*>("BitBtn3"), Qt::LeftButton);
        // QTRY_COMPARE waits because the sub-window leaves the area only after the event loop
        // runs.
        QTRY_COMPARE(window->mdiArea()->subWindowList().size(), 1);
        QCOMPARE(window->mdiArea()->subWindowList().first()->widget(), first);
        // The first window still holds all four rows, in their original order.
        QCOMPARE(first->model().rowCount(), 4);
        QCOMPARE(shown(first).first(), kByYearAndOlympiad[0]);
    }

    void queryErrorReachesTheBox() {
        // Renaming the table makes the window's query fail without touching the fixture data.
        TestDatabase::instance().exec("RENAME TABLE `kes_methodology` TO `kes_methodology_away`");
        item("N143")->setEnabled(true);
        // The item is triggered directly instead of through openChild, because no window should
        // come of it.
        item("N143")->trigger();
        // The boxes are taken and the table is restored before any check. A failing QCOMPARE
        // returns from the test and would otherwise leave the table renamed for later tests.
        const QList<MessageBox::Shown> boxes = MessageBox::takeRecorded();
        TestDatabase::instance().exec("RENAME TABLE `kes_methodology_away` TO `kes_methodology`");
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].kind, MessageBox::Kind::Error);
        QVERIFY2(boxes[0].text.contains("kes_methodology"), qPrintable(boxes[0].text));
        // A failed query leaves no sub-window in the area.
        QVERIFY(window->mdiArea()->subWindowList().isEmpty()); // no empty window left behind
    }
};

QTEST_MAIN(TestMaterials)
#include "test_materials.moc"
