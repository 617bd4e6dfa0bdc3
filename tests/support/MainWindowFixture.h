#pragma once
// Start-up as the program does it, for window tests: the main window, the data
// module on the test configuration (a failure goes to the error box), then the
// first show. Test classes inherit it beside QObject.

#include "app/UnitMainES.h"
#include "data/ADataES.h"
#include "data/Config.h"
#include "tests/support/TestDatabase.h"
#include "ui/CommandGuard.h"
#include "ui/Desktop.h"
#include "ui/MessageBox.h"

#include <memory>
#include <QAction>
#include <QMenuBar>

struct MainWindowFixture {
    std::unique_ptr<TFormMainES> window;
    std::unique_ptr<TDataES> dm;

    // Once per test program: a configuration of its own; message boxes and
    // the desktop are recorded instead of shown.
    static void recordInsteadOfShowing() {
        Config::instance().openTemporary();
        MessageBox::setRecording(true);
        Desktop::setRecording(true);
    }
    // Before each test: the database holds just the fixture, then start-up;
    // returns the boxes that start-up showed.
    QList<MessageBox::Shown> startOnFixture(const QString& fixture) {
        TestDatabase::instance().reset({fixture});
        TestDatabase::instance().configure(Config::instance());
        MessageBox::takeRecorded();
        Desktop::takeRecorded();
        startUp();
        return MessageBox::takeRecorded();
    }

    void startUp() {
        window = std::make_unique<TFormMainES>(Config::instance());
        FormMainES = window.get();
        dm = std::make_unique<TDataES>(Config::instance());
        DataES = dm.get();
        window->attachDataModule(*dm);
        guardCommand([this] { dm->DataModuleCreate(); });
        window->show();
    }
    // The data module goes first, as at the program's end.
    void shutDown() {
        dm.reset();
        window.reset();
        FormMainES = nullptr;
        DataES = nullptr;
    }
    QAction* item(const QString& name) const {
        return TFormMainES::FindMnuItem(window->MainMenu1(), name);
    }
};
