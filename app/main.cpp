// Program entry: configuration, main window, data module, message loop.

#include "app/CommandLine.h"
#include "app/UnitMainES.h"
#include "data/ADataES.h"
#include "data/Config.h"
#include "ui/CommandGuard.h"

#include <QApplication>
#include <QCoreApplication>

int main(int argc, char* argv[]) {
    QString configPath;
    {
        // A bare core application parses the arguments first, so a command-line request that ends
        // with an exit code returns before any GUI object or configuration exists.
        QCoreApplication probe(argc, argv);
        const CommandLineOutcome commandLine = runCommandLine(QCoreApplication::arguments());
        if (commandLine.exitCode)
            return *commandLine.exitCode;
        configPath = commandLine.configPath;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(
        QStringLiteral("Автоматизированное рабочее место эксперта школьного этапа"));
    // The configuration must be open before the window and the data module are built, because both
    // take it by reference in their constructors.
    Config::instance().open(Config::resolvePath(configPath));

    TFormMainES mainWindow(Config::instance());
    TDataES dataModule(Config::instance());
    mainWindow.attachDataModule(dataModule);
    guardCommand([&] { dataModule.DataModuleCreate(); });
    mainWindow.showMaximized();
    return QApplication::exec();
}
