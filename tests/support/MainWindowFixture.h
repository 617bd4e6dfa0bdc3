#pragma once
// Start-up as the program does it, for window tests: the main window, the data
// module on the test configuration (a failure goes to the error box), then the
// first show. Test classes inherit it beside QObject.

#include "app/UnitMainES.h"
#include "data/ADataES.h"
#include "data/Config.h"
#include "ui/CommandGuard.h"

#include <memory>
#include <QAction>
#include <QMenuBar>

struct MainWindowFixture {
    std::unique_ptr<TFormMainES> window;
    std::unique_ptr<TDataES> dm;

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
