// Program entry: configuration, main window, data module, message loop.

#include "app/CommandLine.h"
#include "app/UnitMainES.h"
#include "data/ADataES.h"
#include "data/Config.h"
#include "ui/CommandGuard.h"

#include <QApplication>
#include <QCoreApplication>

int main(int argc, char* argv[]) {
    QStringList arguments;
    {
        QCoreApplication probe(argc, argv);
        arguments = QCoreApplication::arguments();
        if (const std::optional<int> code = runCommandLineTool(arguments))
            return *code;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(
        QStringLiteral("Автоматизированное рабочее место эксперта школьного этапа"));
    Config::instance().open(Config::resolvePath(configOption(arguments)));

    TFormMainES mainWindow(Config::instance());
    TDataES dataModule(Config::instance());
    mainWindow.attachDataModule(dataModule);
    guardCommand([&] { dataModule.DataModuleCreate(); });
    mainWindow.showMaximized();
    return QApplication::exec();
}
