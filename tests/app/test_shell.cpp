// The main window on the real test database: menu states and permissions,
// hints, window commands, logo, network choice, start-up failure, the guard.

#include "app/UnitMainES.h"
#include "data/ADataES.h"
#include "data/Config.h"
#include "core/Errors.h"
#include "tests/support/GuiTest.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/TestDatabase.h"
#include "ui/CommandGuard.h"
#include "ui/Desktop.h"
#include "ui/MessageBox.h"
#include "ui/RadioGroup.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>

namespace {

// The items enabled while nobody is signed in, in menu order; permissionRows expects this set
// minus the items its row turns off.
const QStringList kSignedOut{"N1", "N2",  "N146",    "N10",  "N157",
                             "N3", "N22", "onLine1", "N137", "N139"};

// Collects object names depth-first, each item followed by those of its submenu, so the order
// matches the menu as it is shown.
QStringList allItems(const QList<QAction*>& actions) {
    QStringList names;
    for (QAction* a : actions) {
        names << a->objectName();
        if (a->menu())
            names << allItems(a->menu()->actions());
    }
    return names;
}

} // namespace

class TestShell : public QObject, MainWindowFixture {
    Q_OBJECT
    TestDatabase& db = TestDatabase::instance();

    // Actions with an empty object name are skipped; the others are kept in menu order when
    // enabled.
    QStringList enabledItems() {
        QStringList on;
        for (const QString& n : allItems(window->MainMenu1()->actions()))
            if (!n.isEmpty() && item(n)->isEnabled())
                on << n;
        return on;
    }
    // Opens n plain labels as working windows, each titled with its number, so the window commands
    // have something to act on.
    void openChildren(int n) {
        for (int i = 0; i < n; ++i) {
            auto* w = new QLabel(QStringLiteral("child %1").arg(i));
            w->setWindowTitle(w->text());
            window->addChild(w);
        }
    }
    // Picks a network in the dialog that the action opens; OK or Cancel.
    void chooseNetwork(int index, bool ok) {
        // The handler is registered before the action is triggered, so it is in place when the
        // network dialog opens.
        onNextModal([=](QWidget* dialog) {
            dialog->findChild<RadioGroup*>("RadioGroup1")->setItemIndex(index);
            dialog->findChild<QAbstractButton*>(ok ? "BitBtn1" : "BitBtn2")->click();
        });
        item("N157")->trigger();
    }

private Q_SLOTS:
    void initTestCase() { recordInsteadOfShowing(); }
    // Any non-empty result from startOnFixture fails the test before its body runs.
    void init() { QVERIFY(startOnFixture("data/fixture.sql").isEmpty()); }
    void cleanup() { shutDown(); }

    void menuTreeAndCaptions() {
        QCOMPARE(allItems(window->MainMenu1()->actions()),
                 (QStringList{"N1",      "N2",   "N146", "N101", "N102", "N11",  "N104", "N10",
                              "N27",     "N112", "N143", "N156", "N157", "N140", "N3",   "N5",
                              "N33",     "N21",  "N132", "N133", "N134", "N135", "N136", "N22",
                              "onLine1", "N137", "N138", "N139", "N4"}));
        QCOMPARE(item("N2")->shortcut(), QKeySequence("Alt+Z"));
        QCOMPARE(item("N3")->shortcut(), QKeySequence("Alt+X"));
        QVERIFY(item("N101")->isSeparator());
        QCOMPARE(item("N21")->statusTip(),
                 QString("Инструменты для упорядочивания размещения окон"));
        QCOMPARE(window->windowTitle(),
                 QString("Образовательный центр \"Ларнис\".  Автоматизированное "
                         "рабочее место эксперта школьного этапа"));
        QCOMPARE(window->statusPanel(0), QString("Не авторизованный пользователь"));
        // Before sign-in, panel 0 names an unauthorised user and the connection indicator shows
        // image 1.
        QCOMPARE(window->indicatorImage(), 1);
    }

    void shortcutsSignInAndQuit() {
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QString title;
        onNextModal([&](QWidget* dialog) {
            title = dialog->windowTitle();
            dialog->close();
        });
        // Alt+Z opens the sign-in dialog, whose title the handler records before closing it. The
        // main window stays visible, and Alt+X then closes it.
        QTest::keyClick(window.get(), Qt::Key_Z, Qt::AltModifier);
        QCOMPARE(title, QString("Авторизация (Вход в АРМ эксперта школьного этапа)"));
        QVERIFY(window->isVisible());
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QTest::keyClick(window.get(), Qt::Key_X, Qt::AltModifier);
        QVERIFY(!window->isVisible());
    }

    void menuStates() {
        QCOMPARE(enabledItems(), QStringList({"N1", "N2", "N146", "N10", "N157", "N3", "N22",
                                              "onLine1", "N137", "N139"}));
        // With no permission rows in the fixture, enableMenu(true) turns on every item.
        window->enableMenu(true);
        QCOMPARE(enabledItems(), allItems(window->MainMenu1()->actions()));
    }

    void permissionRows_data() {
        QTest::addColumn<QString>("menuItem");
        QTest::addColumn<int>("permission");
        QTest::addColumn<QStringList>("disabledSignedIn");
        QTest::addColumn<QStringList>("disabledSignedOut"); // beyond the usual set
        QTest::newRow("N33 off") << "N33" << 0 << QStringList{"N33"} << QStringList{};
        QTest::newRow("N33 on") << "N33" << 1 << QStringList{} << QStringList{};
        QTest::newRow("window menu off") << "N21" << 0 << QStringList{"N21"} << QStringList{};
        // Of these rows, only the one for N2 also changes the signed-out set.
        QTest::newRow("sign-in off") << "N2" << 0 << QStringList{"N2"} << QStringList{"N2"};
        // Item names are matched case-sensitively: a row for online1 leaves onLine1 enabled.
        QTest::newRow("online1 is not onLine1") << "online1" << 0 << QStringList{} << QStringList{};
        QTest::newRow("unknown name") << "N999" << 0 << QStringList{} << QStringList{};
    }
    void permissionRows() {
        QFETCH(QString, menuItem);
        QFETCH(int, permission);
        QFETCH(QStringList, disabledSignedIn);
        QFETCH(QStringList, disabledSignedOut);
        // Role 11 gets the row under test. The extra row for role 4 must have no effect, since N3
        // stays enabled in every expectation.
        db.exec(
            QStringLiteral("INSERT INTO `kes_permissionuser` (`roleID`,`MenuItem`,`permission`) "
                           "VALUES (11,'%1',%2),(4,'N3',0)")
                .arg(menuItem)
                .arg(permission));
        window->enableMenu(true);
        QStringList expectIn = allItems(window->MainMenu1()->actions());
        for (const QString& d : disabledSignedIn)
            expectIn.removeAll(d);
        QCOMPARE(enabledItems(), expectIn);
        window->enableMenu(false);
        QStringList expectOut = kSignedOut;
        for (const QString& d : disabledSignedOut)
            expectOut.removeAll(d);
        QCOMPARE(enabledItems(), expectOut);
    }

    void hintsGoToPanelOne() {
        QCOMPARE(window->statusPanel(1), QString("Здесь будут размещаться краткие подсказки"));
        window->enableMenu(true);
        QMenu* windows = item("N21")->menu();
        windows->popup(QPoint(0, 0));
        QVERIFY(QTest::qWaitForWindowExposed(windows));
        // Making an item active in the open Window submenu puts its hint into status panel 1;
        // QTRY_COMPARE waits for it to arrive.
        windows->setActiveAction(item("N136"));
        QTRY_COMPARE(window->statusPanel(1), QString("Закрыть все окна"));
        windows->close();
    }

    void minimiseAllAndCloseAll() {
        window->enableMenu(true);
        openChildren(3);
        QList<QMdiSubWindow*> children = window->mdiArea()->subWindowList();
        QCOMPARE(children.size(), 3);
        // N135 minimises every child without closing any. N136 then closes them all, which may
        // finish after the trigger returns, hence the retrying compare.
        item("N135")->trigger();
        for (QMdiSubWindow* c : children)
            QVERIFY(c->isMinimized());
        QCOMPARE(window->mdiArea()->subWindowList().size(), 3);
        item("N136")->trigger();
        QTRY_COMPARE(window->mdiArea()->subWindowList().size(), 0);
    }

    void tilingSplitsTheArea() {
        window->resize(1000, 700);
        openChildren(2);
        window->N134Click(); // vertical: side by side
        QList<QMdiSubWindow*> c = window->mdiArea()->subWindowList();
        QCOMPARE(c[0]->geometry().top(), c[1]->geometry().top());
        QVERIFY(c[0]->geometry().right() < c[1]->geometry().left());
        window->N133Click(); // horizontal: one under the other
        QCOMPARE(c[0]->geometry().left(), c[1]->geometry().left());
        QVERIFY(c[0]->geometry().bottom() < c[1]->geometry().top());
    }

    void logoFollowsTheOuterSize() {
        window->resize(1001, 777);
        // A short wait lets the resize reach the window before its frame is measured.
        QTest::qWait(10);
        const QRect outer = window->frameGeometry();
        QLabel* logo = window->Image2();
        QCOMPARE(logo->size(), QSize(560, 464));
        // The 560x464 logo is centred on the outer frame, not the client area. For a frame 1001
        // pixels wide, x would be (1001 - 560) / 2 = 220 by integer division.
        QCOMPARE(logo->x(), (outer.width() - 560) / 2);
        QCOMPARE(logo->y(), (outer.height() - 464) / 2);
    }

    void networkSwitchClosesChildrenAndReconnects() {
        // The intranet host is set to localhost and the window restarted. Choosing network index 1
        // then reconnects to the test database, which runs there.
        Config::instance().setValue(Config::DbHostIntranet, "localhost");
        shutDown();
        startUp();
        window->enableMenu(true);
        openChildren(2);
        QList<int> indicator;
        QObject scope; // disconnects the recorders when the test ends
        connect(dm.get(), &TDataES::connectionClosed, &scope,
                [&] { indicator << window->indicatorImage(); });
        connect(dm.get(), &TDataES::connectionOpened, &scope,
                [&] { indicator << window->indicatorImage(); });
        chooseNetwork(1, true);
        // The indicator goes to 0 when the old connection closes and to 1 when the new one opens,
        // each recorded exactly once.
        QCOMPARE(indicator, (QList<int>{0, 1}));
        QTRY_COMPARE(window->mdiArea()->subWindowList().size(), 0);
        QCOMPARE(dm->FDConnection1().params().first(), QString("Server=localhost"));
        // The fifth connection parameter must carry the test database's port.
        QCOMPARE(dm->FDConnection1().params().at(4), "Port=" + QString::number(db.port()));
        QVERIFY(MessageBox::takeRecorded().isEmpty());

        // The dialog opens on "Интернет" again; Cancel changes nothing.
        openChildren(1);
        onNextModal([](QWidget* dialog) {
            QCOMPARE(dialog->findChild<RadioGroup*>("RadioGroup1")->itemIndex(), 0);
            dialog->findChild<QAbstractButton*>("BitBtn2")->click();
        });
        item("N157")->trigger();
        QCOMPARE(dm->FDConnection1().params().first(), QString("Server=localhost"));
        QCOMPARE(window->mdiArea()->subWindowList().size(), 1);
        // Cancel fires neither signal, so the recorded list keeps its two entries.
        QCOMPARE(indicator.size(), 2);
    }

    void switchToADeadServerShowsTheComposedMessage() {
        // A free loopback port has no server behind it, so the switch to index 1 cannot connect.
        Config::instance().setValue(Config::DbPortIntranet, freeLoopbackPort());
        shutDown();
        startUp();
        chooseNetwork(1, true);
        const QList<MessageBox::Shown> boxes = MessageBox::takeRecorded();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].kind, MessageBox::Kind::Error);
        // Only the composed prefix is compared; the engine's own message that follows it varies.
        QVERIFY2(boxes[0].text.startsWith(
                     "DBConnection Error. DBMS is not accessible due to some "
                     "reason\r\n\r\nEDbEngineError поднята ошибка, с сообщением : "),
                 qPrintable(boxes[0].text));
        QVERIFY(!dm->FDConnection1().connected());
        // After a failed switch the indicator shows 0, while a failed start-up shows -1.
        QCOMPARE(window->indicatorImage(), 0);
        // The guard let the program go on: the next command works.
        item("N146")->trigger();
        // Desktop requests are recorded in the test, so the address the command opened can be
        // compared.
        const QList<Desktop::Request> opened = Desktop::takeRecorded();
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened[0].url.toString(),
                 "https://" + Config::instance().string(Config::SiteHost) + "/");
    }

    void startUpWithTheServerUnreachable() {
        shutDown();
        // The .invalid top-level domain is reserved and never resolves, so start-up cannot
        // connect.
        Config::instance().setValue(Config::DbHostInternet, "no-such-host.invalid");
        startUp();
        const QList<MessageBox::Shown> boxes = MessageBox::takeRecorded();
        QCOMPARE(boxes.size(), 1);
        QVERIFY(
            boxes[0].text.startsWith("DBConnection Error. UnknownMistake\r\n\r\nEDbEngineError"));
        QCOMPARE(window->indicatorImage(), -1);
        // A failed start-up leaves the menu and status panel as they are before sign-in.
        QCOMPARE(enabledItems(), kSignedOut);
        QCOMPARE(window->statusPanel(0), QString("Не авторизованный пользователь"));
    }

    void aboutBoxOpensTheSite() {
        Config::instance().setValue(Config::SiteHost, "larnis.example.org");
        onNextModal([](QWidget* dialog) {
            QCOMPARE(dialog->windowTitle(), QString("О программе"));
            auto* label = dialog->findChild<QLabel*>("Label3");
            // Clicking Label3 in the About box must open the configured site host as an https
            // address with a trailing slash.
            QTest::mouseClick(label, Qt::LeftButton);
            dialog->findChild<QAbstractButton*>("OKButton")->click();
        });
        item("N139")->trigger();
        const QList<Desktop::Request> opened = Desktop::takeRecorded();
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened[0].url, QUrl("https://larnis.example.org/"));
    }
};

QTEST_MAIN(TestShell)
#include "test_shell.moc"
