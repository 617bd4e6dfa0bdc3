#include "materials/UnitMethod.h"

#include "app/UnitMainES.h"
#include "data/ADataES.h"
#include "data/Config.h"
#include "data/Dataset.h"
#include "data/DatasetModel.h"
#include "ui/CommandGuard.h"
#include "ui/Desktop.h"
#include "ui/WaitCursor.h"
#include "ui_UnitMethod.h"

#include <algorithm>
#include <QHeaderView>
#include <QMdiSubWindow>

namespace {

struct Column {
    const char* field;
    const char* title;
    int width;
    Qt::Alignment alignment;
};

const Column kColumns[] = {
    {"name", "Уч. год", 80, Qt::AlignCenter},
    {"nameEdu", "Олимпиада", 300, Qt::AlignLeft | Qt::AlignVCenter},
    {"comment", "Коментарий", 300, Qt::AlignLeft | Qt::AlignVCenter},
    {"bodyFile", "Файл", 200, Qt::AlignLeft | Qt::AlignVCenter},
};

} // namespace

QUrl materialUrl(const Config& config, const QString& bodyFile) {
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(config.string(Config::MaterialsServer));
    url.setPort(config.integer(Config::MaterialsPort));
    // The file name is taken as it is stored: a "#", "?" or "%" in it is part
    // of the name, so it is encoded on the wire rather than read as URL syntax.
    url.setPath(QStringLiteral("/MethodologyMaterials\\") + bodyFile, QUrl::DecodedMode);
    return url;
}

TFormMethod::TFormMethod(TDataES& dm, const Config& config, QWidget* parent)
    : QWidget(parent), ui(new Ui::TFormMethod), config_(config),
      GETmethod_(dm.createQuery(QStringLiteral("GETmethod"))),
      model_(std::make_unique<DatasetModel>(*GETmethod_)) {
    ui->setupUi(this);
    for (const Column& c : kColumns) {
        model_->setTitle(QString::fromUtf8(c.field), QString::fromUtf8(c.title));
        model_->setAlignment(QString::fromUtf8(c.field), c.alignment);
    }
    DatasetGrid* grid = ui->DBGrid1;
    grid->setDatasetModel(model_.get());
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setShowGrid(true);
    grid->viewport()->setCursor(Qt::PointingHandCursor);
    QHeaderView* titles = grid->horizontalHeader();
    titles->setDefaultAlignment(Qt::AlignCenter);
    QFont bold = titles->font();
    bold.setBold(true);
    titles->setFont(bold);
    titles->setSectionsClickable(true);
    titles->setHighlightSections(true);
    titles->setSectionResizeMode(QHeaderView::Interactive);
    grid->verticalHeader()->setVisible(true);

    connect(titles, &QHeaderView::sectionClicked, this,
            [this](int column) { guardCommand([&] { DBGrid1TitleClick(column); }, this); });
    connect(grid, &QAbstractItemView::doubleClicked, this,
            [this] { guardCommand([this] { BitBtn4Click(); }, this); });
    connect(ui->BitBtn4, &QPushButton::clicked, this,
            [this] { guardCommand([this] { BitBtn4Click(); }, this); });
    // Inside the main window the frame around this widget is what closes.
    connect(ui->BitBtn3, &QPushButton::clicked, this, [this] {
        auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
        frame ? frame->close() : close();
    });
    ui->BitBtn4->setEnabled(false);
}

TFormMethod::~TFormMethod() = default;

void TFormMethod::FormCreate() {
    {
        WaitCursor wait;
        model_->open();
    }
    layOutColumns();
    ui->BitBtn4->setEnabled(GETmethod_->recordCount() > 0);
}

// Widths belong to the columns the query produced; a reset of the rows
// resets the header's sections too, so they are set after every reload. A
// column starts at its drawn width and grows to its longest text.
void TFormMethod::layOutColumns() {
    QTableView* grid = ui->DBGrid1;
    // Every row is measured, not only those in view.
    grid->verticalHeader()->setResizeContentsPrecision(-1);
    for (const Column& c : kColumns) {
        const int column = model_->column(QString::fromUtf8(c.field));
        if (column >= 0) {
            grid->resizeColumnToContents(column);
            grid->setColumnWidth(column, std::max(c.width, grid->columnWidth(column)));
        }
    }
}

void TFormMethod::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    layOutColumns();
}

void TFormMethod::BitBtn4Click() {
    if (GETmethod_->recordCount() == 0)
        return;
    const QModelIndex current = ui->DBGrid1->currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    const int file = GETmethod_->fieldIndex(QStringLiteral("bodyFile"));
    Desktop::openUrl(materialUrl(config_, GETmethod_->value(row, file).toString()));
}

void TFormMethod::DBGrid1TitleClick(int column) {
    {
        WaitCursor wait;
        model_->sort(column);
    }
    layOutColumns();
}

void openMethod(TDataES& dm, const Config& config, TFormMainES& mainWindow) {
    auto window = std::make_unique<TFormMethod>(dm, config);
    window->FormCreate();
    mainWindow.addChild(window.release());
}
