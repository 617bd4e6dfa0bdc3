/*
 * Reads the version published for role 11 from the database and compares it, as text, with this
 * executable's file version. An exact match only informs the user. Any difference launches the
 * updater from the program's own directory, passing the program path and the top-level window's
 * native id as its two arguments.
 */
#include "app/UpdateCheck.h"

#include "app/FileVersion.h"
#include "core/Errors.h"
#include "data/ADataES.h"
#include "data/Config.h"
#include "ui/Desktop.h"
#include "ui/MessageBox.h"
#include "ui/WaitCursor.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QWidget>

namespace {

QString publishedVersion(TDataES& dm) {
    WaitCursor wait;
    // The query is created under the name emptySQL and given its SQL here; it is closed before the
    // version is returned.
    const std::unique_ptr<Dataset> emptySQL = dm.createQuery(QStringLiteral("emptySQL"));
    emptySQL->SQL() =
        QStringList{QStringLiteral("SELECT `Version` FROM `kes_updatearm` where`roleID`=11")};
    emptySQL->open();
    const QString version = emptySQL->fieldByName(QStringLiteral("Version")).asString();
    emptySQL->close();
    return version;
}

} // namespace

void checkForUpdate(TDataES& dm, const Config& config, QWidget* mainWindow) {
    const QString published = publishedVersion(dm);
    const QString program = QCoreApplication::applicationFilePath();
    // This is plain string equality, so a published version that is newer or older both lead to
    // starting the updater.
    if (published == FileVersion(program)) {
        MessageBox::showInfo(
            QStringLiteral(
                "У Вас установлена последняя версии программы.\n\rОбновление не требуется"),
            mainWindow);
        return;
    }
    // The updater lives beside the program; a name searched on PATH could
    // start whatever program of that name comes first there.
    const QString updater =
        QDir(QCoreApplication::applicationDirPath()).filePath(config.string(Config::UpdaterName));
    const QFileInfo file(updater);
    // A missing file, or one without execute permission, becomes an Exception that carries the
    // path with native separators, for the caller to report.
    if (!file.isFile() || !file.isExecutable())
        throw Exception(QStringLiteral("Не удалось запустить программу обновления:\n%1\n"
                                       "Файл не найден или не является программой.")
                            .arg(QDir::toNativeSeparators(updater)));
    Desktop::startProgram(updater, {program, QString::number(mainWindow->window()->winId())});
}
