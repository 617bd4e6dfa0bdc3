// The export command of the grading window: the works the list shows, in its
// order, become the grading protocol, saved under "Протоколы" and opened in
// the desktop's spreadsheet application.

#include "core/Errors.h"
#include "data/ADataES.h"
#include "data/DatasetModel.h"
#include "grading/ProtocolFile.h"
#include "grading/UnitCreateRatingFinal.h"
#include "ui/Desktop.h"
#include "ui/MessageBox.h"
#include "ui/WaitCursor.h"
#include "ui_UnitCreateRatingFinal.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QUrl>

namespace {

// The one message shown for every std::exception the export throws; the exception's own text is
// not shown.
const QString kExportFailed = QStringLiteral(
    "Ошибка записи в MS Excel.\n\rСкорее всего у Вас не лицензионная версия MS Excel.\n\r"
    "РЕКОМЕНДАЦИЯ:\n\rПеред экспортом данных откройте MS Excel и создайте пустой лист.");

// Saving breaks out of the switch to the final return, which also covers any value outside the
// enum.
QString phaseText(ProtocolPhase phase) {
    switch (phase) {
    case ProtocolPhase::Workbook:
        return QStringLiteral("Создание экземпляра MS Excel");
    case ProtocolPhase::Title:
        return QStringLiteral("Создание заголовков таблицы");
    case ProtocolPhase::Works:
        return QStringLiteral("Импорт данных");
    case ProtocolPhase::Formatting:
        return QStringLiteral("Форматирование таблицы...");
    case ProtocolPhase::Saving:
        break;
    }
    return QStringLiteral("Сохранение таблицы MS Excel в файл");
}

// The first field of a named query, opened and closed here.
QString firstName(TDataES& dm, const QString& query, int schoolID = -1) {
    auto q = dm.createQuery(query);
    // The schoolID parameter is set only for a non-negative argument, so the default -1 sends
    // none.
    if (schoolID >= 0)
        q->paramByName(QStringLiteral("schoolID")).value = schoolID;
    q->open();
    return q->fieldByName(QStringLiteral("name")).asString();
}

// A value as the list shows it: numbers in the user's regional format.
QString cellText(const QVariant& value) {
    // Doubles use the shortest form in the current locale, e.g. 12.5 becomes "12,5" where the
    // decimal separator is a comma; a null value becomes an empty string.
    if (value.typeId() == QMetaType::Double)
        return QLocale().toString(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    return value.isNull() ? QString() : value.toString();
}

} // namespace

void TFormCreateRatingFinal::BitBtn4Click() {
    // The protocol shows what the expert typed, also a value still in its cell.
    commitPendingEdit();
    const Dataset& works = *GETcreateRaitngFinal;
    // An empty list ends the command before the folder is created or any state changes.
    if (workModel_->rowCount() <= 0) {
        MessageBox::showInfo(QStringLiteral("Нет данных для импорта"), this);
        return;
    }
    // The folder is created first because saveProtocol requires it to exist.
    dm_.DirectoryCreate(QStringLiteral("Протоколы"));
    const QString folder = QDir(dm_.protocolBaseDir()).filePath(QStringLiteral("Протоколы"));

    DatasetGrid* grid = ui->DBGrid1;
    // The selected cell is kept so that finish can restore it after updates are turned back on.
    const QModelIndex current = grid->currentIndex();
    ui->Lb->show();
    grid->setUpdatesEnabled(false);
    // finish runs on both paths before any message box, so the grid is redrawn and the label
    // hidden while the message is up.
    auto finish = [this, grid, current] {
        ui->ProgressBar1->setValue(0);
        ui->Lb->hide();
        ui->Lb->clear();
        grid->setUpdatesEnabled(true);
        grid->setCurrentIndex(current);
    };
    // Repainting and processing events without user input keep the label visible during blocking
    // work, without letting clicks reach the window.
    auto show = [this](const QString& text) {
        ui->Lb->setText(text);
        ui->Panel1->repaint();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    try {
        WaitCursor wait;
        show(phaseText(ProtocolPhase::Workbook));
        ProtocolTitle title;
        title.period = firstName(dm_, QStringLiteral("GETnameActivePeriod"));
        title.subject = GETeduExp->fieldByName(QStringLiteral("nameEdu")).asString();
        title.school = firstName(dm_, QStringLiteral("GETnameSchool"), dm_.schoolID);
        title.chair = dm_.FIO;
        title.date = QDate::currentDate();
        std::vector<ProtocolRow> rows;
        rows.reserve(static_cast<std::size_t>(works.recordCount()));
        // Column indexes are looked up once by name, and each record's three cells are copied as
        // text in dataset order.
        const int code = works.fieldIndex(QStringLiteral("fio"));
        const int classStudy = works.fieldIndex(QStringLiteral("classStudy"));
        const int result = works.fieldIndex(QStringLiteral("result"));
        for (int r = 0; r < works.recordCount(); ++r)
            rows.push_back({cellText(works.value(r, code)), cellText(works.value(r, classStudy)),
                            cellText(works.value(r, result))});
        // The bar counts rows, matching the k the work callback passes.
        ui->ProgressBar1->setRange(0, static_cast<int>(rows.size()));
        ProtocolProgress progress;
        progress.phase = [&](ProtocolPhase phase) {
            // Formatting follows Works, which has filled the bar, so the bar starts again from 0.
            if (phase == ProtocolPhase::Formatting)
                ui->ProgressBar1->setValue(0);
            show(phaseText(phase));
        };
        progress.work = [&](int k, int) {
            ui->ProgressBar1->setValue(k);
            // Only every 50th row refreshes the window, which keeps long exports responsive
            // without handling events for each row.
            if (k % 50 == 0)
                show(ui->Lb->text());
        };
        // The returned path, with its chosen number, is the one reported and opened.
        const QString path = saveProtocol(folder, title, rows, progress);
        finish();
        MessageBox::showInfo(QStringLiteral("Таблица сохранена в файле:\n\r") + path, this);
        Desktop::openUrl(QUrl::fromLocalFile(path));
    } catch (const std::exception&) {
        finish();
        MessageBox::showError(kExportFailed, this);
    }
}
