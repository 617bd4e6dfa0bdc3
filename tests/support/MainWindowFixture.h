#pragma once
// Start-up as the program does it, for window tests: the main window, the data
// module on a fresh test configuration (a failure goes to the error box), then
// the first show. Test classes inherit it beside QObject.

#include "app/UnitMainES.h"
#include "data/ADataES.h"
#include "data/Config.h"
#include "tests/support/GuiTest.h"
#include "tests/support/TestDatabase.h"
#include "ui/CommandGuard.h"
#include "ui/Desktop.h"
#include "ui/MessageBox.h"

#include <memory>
#include <QAbstractButton>
#include <QAction>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>

struct MainWindowFixture {
    std::unique_ptr<TFormMainES> window;
    std::unique_ptr<TDataES> dm;
    QLocale locale;

    // Once per test program: message boxes and the desktop are recorded
    // instead of shown.
    static void recordInsteadOfShowing() {
        MessageBox::setRecording(true);
        Desktop::setRecording(true);
    }
    // Before each test: the database holds just the fixture, a configuration
    // of its own points at it, then start-up; returns the boxes that start-up
    // showed.
    QList<MessageBox::Shown> startOnFixture(const QString& fixture) {
        locale = QLocale();
        TestDatabase::instance().reset({fixture});
        Config::instance().openTemporary();
        TestDatabase::instance().configure(Config::instance());
        MessageBox::takeRecorded();
        Desktop::takeRecorded();
        startUp();
        return MessageBox::takeRecorded();
    }

    void startUp() {
        window = std::make_unique<TFormMainES>(Config::instance());
        dm = std::make_unique<TDataES>(Config::instance());
        window->attachDataModule(*dm);
        guardCommand([this] { dm->DataModuleCreate(); });
        window->show();
    }
    // The data module goes first, as at the program's end; a dialog that
    // the test waited for and never saw fails the test.
    void shutDown() {
        dm.reset();
        window.reset();
        QLocale::setDefault(locale);
        QVERIFY2(allModalsOpened(), "a dialog the test waited for never opened");
    }
    QAction* item(const QString& name) const {
        return TFormMainES::FindMnuItem(window->MainMenu1(), name);
    }

    // Runs "Авторизация" and signs in with the login and password given.
    void signIn(const QString& login, const QString& password = QStringLiteral("secret")) {
        onNextModal([login, password](QWidget* dialog) {
            dialog->findChild<QLineEdit*>("Edit1")->setText(login);
            dialog->findChild<QLineEdit*>("Edit2")->setText(password);
            dialog->findChild<QAbstractButton*>("BitBtn1")->click();
        });
        item("N2")->trigger();
    }

    // Runs a menu command that opens a child window; returns the new window.
    template <typename Window> Window* openChild(const char* menuItem) {
        const auto before = window->mdiArea()->subWindowList().size();
        item(menuItem)->trigger();
        const QList<QMdiSubWindow*> children = window->mdiArea()->subWindowList();
        if (children.size() != before + 1)
            return nullptr;
        return qobject_cast<Window*>(children.last()->widget());
    }

    // Types into a line edit as a user does: every character a change.
    static void type(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        edit->selectAll();
        edit->del();
        for (QChar c : text)
            edit->insert(QString(c));
    }
};
