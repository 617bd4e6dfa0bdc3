/*
 * Runs the grading window: lookup boxes for the expert's olympiads and the chosen olympiad's
 * groups, the group's class, gender and health-limitation filters, and a grid of works whose
 * result column is written back to kes_application. Choosing an olympiad reloads its groups, picks
 * the last one, copies the group's filters into the controls, rereads the work list and checks
 * again whether editing is open; choosing a group repeats these steps from the group on. Results
 * are entered either in the grid cells or, in the other mode of RadioGroup1, through
 * TFormCreateRatingFinalEdit, which updates the database and rereads the list. User actions run
 * through guardCommand, so a failure is shown and the window stays usable.
 */
#include "grading/UnitCreateRatingFinal.h"

#include "app/UnitMainES.h"
#include "core/Errors.h"
#include "data/ADataES.h"
#include "data/DatasetModel.h"
#include "data/NumberText.h"
#include "grading/UnitCreateRatingFinalEdit.h"
#include "grading/WorkQuery.h"
#include "ui/CloseWindow.h"
#include "ui/CommandGuard.h"
#include "ui/MessageBox.h"
#include "ui/WaitCursor.h"
#include "ui_UnitCreateRatingFinal.h"

#include <QCloseEvent>
#include <QColor>
#include <QHeaderView>
#include <QKeyEvent>

namespace {

// This is the background of a work row whose result is not zero.
const QColor kGraded(0xC0, 0xC0, 0xC0);

// Makes the row with this key the current one of a lookup box and its list;
// a key not in the list leaves the box empty.
void chooseKey(QComboBox* box, Dataset& list, int key) {
    // locate moves the list's current record; recNo counts from 1 while box rows count from 0, so
    // the third record becomes index 2, which assumes the box and the list hold their rows in the
    // same order.
    const bool found = list.locate(QStringLiteral("id"), key);
    box->setCurrentIndex(found ? list.recNo() - 1 : -1);
}

} // namespace

TFormCreateRatingFinal::TFormCreateRatingFinal(TDataES& dm, QWidget* parent)
    : QWidget(parent), ui(new Ui::TFormCreateRatingFinal), dm_(dm),
      GETeduExp(dm.createQuery(QStringLiteral("GETeduExp"))),
      GETgroup(dm.createQuery(QStringLiteral("GETgroup"))),
      GETgroupInit(dm.createQuery(QStringLiteral("GETgroupInit"))),
      GETpermissionR(dm.createQuery(QStringLiteral("GETpermissionR"))),
      GETcreateRaitngFinal(dm.createQuery(QStringLiteral("GETcreateRaitngFinal"))),
      eduModel_(std::make_unique<DatasetModel>(*GETeduExp)),
      groupModel_(std::make_unique<DatasetModel>(*GETgroup)),
      workModel_(std::make_unique<DatasetModel>(*GETcreateRaitngFinal)) {
    ui->setupUi(this);
    // classBoxes_[i] is the box named CheckBox<i+1>, the box for class i + 1; initGroup and
    // classGroup rely on this order.
    for (int i = 1; i <= 11; ++i)
        classBoxes_ << findChild<QCheckBox*>(QStringLiteral("CheckBox%1").arg(i));

    // The lookup boxes show the name; the key stays in the list's rows.
    eduModel_->setHidden({QStringLiteral("id")});
    groupModel_->setHidden({QStringLiteral("id")});
    ui->DBLookupComboBox1->setModel(eduModel_.get());
    ui->DBLookupListGroup->setModel(groupModel_.get());

    // The work list: the key hidden, graded rows silver, the result the only
    // field written back, to the database of the active profile.
    DatasetModel& works = *workModel_;
    works.setHidden({QStringLiteral("id")});
    works.setTitle(QStringLiteral("fio"), QStringLiteral("Код работы участника"));
    works.setTitle(QStringLiteral("classStudy"), QStringLiteral("Класс"));
    works.setTitle(QStringLiteral("result"), QStringLiteral("Результат"));
    works.setAlignment(QStringLiteral("classStudy"), Qt::AlignCenter);
    works.setRowBackground([](const Dataset& ds, int row) {
        const QVariant result = ds.value(row, ds.fieldIndex(QStringLiteral("result")));
        return result.toDouble() != 0 ? QVariant(kGraded) : QVariant();
    });
    // The table name is qualified with the database name of the active connection.
    works.setUpdateTarget(QStringLiteral("`%1`.`kes_application`")
                              .arg(dm.FDConnection1().paramValue(QStringLiteral("Database"))),
                          QStringLiteral("id"), {QStringLiteral("result")});
    DatasetGrid* grid = ui->DBGrid1;
    grid->setDatasetModel(&works);
    grid->setEnterMovesDown(true);
    QFont titleFont = grid->horizontalHeader()->font();
    titleFont.setBold(true);
    grid->horizontalHeader()->setFont(titleFont);
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    grid->horizontalHeader()->setSectionsClickable(true);
    grid->verticalHeader()->hide();
    // The code column's width is set again after every reset of the model, so each rebuild in
    // readData keeps it 400 wide.
    connect(&works, &QAbstractItemModel::modelReset, this, [this] {
        const int code = workModel_->column(QStringLiteral("fio"));
        if (code >= 0)
            ui->DBGrid1->setColumnWidth(code, 400);
    });

    // The user's own choices; setting a control from code runs nothing.
    connect(ui->DBLookupComboBox1, &QComboBox::activated, this,
            [this] { guarded(&TFormCreateRatingFinal::DBLookupComboBox1CloseUp); });
    connect(ui->DBLookupListGroup, &QComboBox::activated, this,
            [this] { guarded(&TFormCreateRatingFinal::DBLookupListGroupCloseUp); });
    // Key releases in the two boxes are handled in eventFilter.
    ui->DBLookupComboBox1->installEventFilter(this);
    ui->DBLookupListGroup->installEventFilter(this);
    for (QCheckBox* box : std::as_const(classBoxes_))
        connect(box, &QCheckBox::clicked, this,
                [this] { guarded(&TFormCreateRatingFinal::readData); });
    connect(ui->RadioGroupGender, &RadioGroup::clicked, this,
            [this] { guarded(&TFormCreateRatingFinal::readData); });
    connect(ui->RadioGroupOVZ, &RadioGroup::clicked, this,
            [this] { guarded(&TFormCreateRatingFinal::readData); });
    connect(ui->CheckWork, &QCheckBox::clicked, this,
            [this] { guarded(&TFormCreateRatingFinal::readData); });
    connect(ui->RadioGroup1, &RadioGroup::clicked, this,
            [this] { guarded(&TFormCreateRatingFinal::RadioGroup1Click); });
    connect(grid, &QAbstractItemView::doubleClicked, this,
            [this] { guarded(&TFormCreateRatingFinal::DBGrid1DblClick); });
    // The clicked section has to reach the handler, so guardCommand is called directly instead of
    // through guarded.
    connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        guardCommand([this, section] { DBGrid1TitleClick(section); }, this);
    });
    connect(ui->BitBtn1, &QPushButton::clicked, this, [this] { closeWindow(*this); });
    connect(ui->BitBtn3, &QPushButton::clicked, this,
            [this] { guarded(&TFormCreateRatingFinal::BitBtn3Click); });
    connect(ui->BitBtn4, &QPushButton::clicked, this,
            [this] { guarded(&TFormCreateRatingFinal::BitBtn4Click); });
    // FormCreate runs last, once the controls, models and connections exist.
    FormCreate();
}

TFormCreateRatingFinal::~TFormCreateRatingFinal() = default;

DatasetGrid* TFormCreateRatingFinal::DBGrid1() const {
    return ui->DBGrid1;
}

void TFormCreateRatingFinal::guarded(void (TFormCreateRatingFinal::*handler)()) {
    guardCommand([this, handler] { (this->*handler)(); }, this);
}

// ---- olympiad and group selection ---------------------------------------------

void TFormCreateRatingFinal::FormCreate() {
    ui->Lb->hide();
    // A database error during creation is shown and the window stays open
    // with what it has, as after any other failed command.
    guardCommand(
        [this] {
            // The order matters: readGroup reads the olympiad key from the box, initGroup reads
            // the group key that readGroup chose, and readData uses the filters that initGroup has
            // just set. initGroup calls readData itself, so the list is read twice here.
            eduModel_->dataset().paramByName(QStringLiteral("userID")).value = dm_.userID;
            eduModel_->open();
            // The first olympiad of the list is chosen at start.
            GETeduExp->first();
            chooseKey(ui->DBLookupComboBox1, *GETeduExp,
                      GETeduExp->fieldByName(QStringLiteral("id")).asInteger());
            readGroup();
            initGroup();
            readData();
            EditNoEdit();
        },
        this);
}

int TFormCreateRatingFinal::olympiadKey() const {
    const int row = ui->DBLookupComboBox1->currentIndex();
    // The key is read from the dataset row with the box's index; with no choice the key is 0.
    return row < 0 ? 0 : GETeduExp->value(row, GETeduExp->fieldIndex(QStringLiteral("id"))).toInt();
}

int TFormCreateRatingFinal::groupKey() const {
    const int row = ui->DBLookupListGroup->currentIndex();
    return row < 0 ? 0 : GETgroup->value(row, GETgroup->fieldIndex(QStringLiteral("id"))).toInt();
}

void TFormCreateRatingFinal::readGroup() {
    groupModel_->dataset().paramByName(QStringLiteral("eduID")).value = olympiadKey();
    groupModel_->open();
    // The last group as the server delivers them; none gives key 0.
    const int last = GETgroup->recordCount() - 1;
    const int key =
        last < 0 ? 0 : GETgroup->value(last, GETgroup->fieldIndex(QStringLiteral("id"))).toInt();
    chooseKey(ui->DBLookupListGroup, *GETgroup, key);
}

bool TFormCreateRatingFinal::initGroup() {
    // The query is closed before its key changes and again once its row is read, so it stays open
    // only within this call.
    GETgroupInit->close();
    GETgroupInit->paramByName(QStringLiteral("id")).value = groupKey();
    GETgroupInit->open();
    const bool found = GETgroupInit->recordCount() > 0;
    if (found) {
        // A control's item index is the stored value + 1, the convention WorkFilter uses with
        // index 0 meaning all; stored gender 0 gives index 1.
        ui->RadioGroupGender->setItemIndex(
            GETgroupInit->fieldByName(QStringLiteral("gender")).asInteger() + 1);
        ui->RadioGroupOVZ->setItemIndex(
            GETgroupInit->fieldByName(QStringLiteral("ovz")).asInteger() + 1);
        // A class box is ticked only when its field is exactly 1.
        for (int i = 0; i < 11; ++i)
            classBoxes_[i]->setChecked(
                GETgroupInit->fieldByName(QStringLiteral("class%1").arg(i + 1)).asInteger() == 1);
    }
    GETgroupInit->close();
    // When the group is not found, the controls keep their previous state and the list is still
    // reread.
    readData();
    return found;
}

QString TFormCreateRatingFinal::classGroup() const {
    QList<int> ticked;
    for (int i = 0; i < classBoxes_.size(); ++i)
        if (classBoxes_[i]->isChecked())
            ticked << i + 1;
    // Boxes 5, 6 and 7 ticked give "5,6,7".
    return classListText(ticked);
}

bool TFormCreateRatingFinal::checkClass() const {
    return std::any_of(classBoxes_.cbegin(), classBoxes_.cend(),
                       [](const QCheckBox* b) { return b->isChecked(); });
}

bool TFormCreateRatingFinal::permissionEdit() {
    GETpermissionR->close();
    GETpermissionR->paramByName(QStringLiteral("eduID")).value = olympiadKey();
    GETpermissionR->open();
    // Editing is open only when levelSchool is 1; any other value closes it.
    const int level = GETpermissionR->fieldByName(QStringLiteral("levelSchool")).asInteger();
    GETpermissionR->close();
    return level == 1;
}

void TFormCreateRatingFinal::EditNoEdit() {
    const bool open = permissionEdit();
    ui->DBGrid1->setEnabled(open);
    ui->RadioGroup1->setEnabled(open);
    // RadioGroup1Click applies mode 1, in which cells are edited in the grid; BitBtn3, the dialog
    // button, ends up disabled after this call in either case.
    ui->RadioGroup1->setItemIndex(1);
    RadioGroup1Click();
    ui->BitBtn3->setEnabled(false);
    if (!open)
        MessageBox::showInfo(QStringLiteral("По этой олимпиаде редактирование закрыто "
                                            "администратором, но Вы можете просматривать и "
                                            "экспортировать данные"),
                             this);
}

void TFormCreateRatingFinal::DBLookupComboBox1CloseUp() {
    // This moves the list's current record to the chosen olympiad, then runs the same steps as at
    // start.
    GETeduExp->locate(QStringLiteral("id"), olympiadKey());
    readGroup();
    initGroup();
    readData();
    EditNoEdit();
}

void TFormCreateRatingFinal::DBLookupListGroupCloseUp() {
    // initGroup already rereads the list; the second read happens only for a group that was found
    // and has a ticked class.
    if (initGroup() && checkClass())
        readData();
}

// Any key released in a lookup box (also Shift or an arrow) runs the same
// steps as choosing an item there.
bool TFormCreateRatingFinal::eventFilter(QObject* watched, QEvent* event) {
    // Auto-repeated releases are skipped, so holding an arrow key runs the steps only on the final
    // release.
    if (event->type() == QEvent::KeyRelease && !static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
        if (watched == ui->DBLookupComboBox1)
            guarded(&TFormCreateRatingFinal::DBLookupComboBox1CloseUp);
        else if (watched == ui->DBLookupListGroup)
            guarded(&TFormCreateRatingFinal::DBLookupListGroupCloseUp);
    }
    // The event is still passed on, so the box handles the key as usual.
    return QWidget::eventFilter(watched, event);
}

// ---- work list and result entry -----------------------------------------------

void TFormCreateRatingFinal::readData() {
    // With no class ticked, the list keeps its old rows and the export button keeps its old state.
    if (!checkClass()) {
        MessageBox::showInfo(QStringLiteral("Не выбран класс обучения"), this);
        return;
    }
    WorkFilter filter;
    filter.olympiadId = olympiadKey();
    filter.classes = classGroup();
    filter.genderIndex = ui->RadioGroupGender->itemIndex();
    filter.ovzIndex = ui->RadioGroupOVZ->itemIndex();
    filter.onlyUngraded = ui->CheckWork->isChecked();
    filter.schoolId = dm_.schoolID;
    {
        WaitCursor wait;
        // The scope limits the wait cursor to rebuilding the list.
        workModel_->rebuild(workQueryLines(filter));
    }
    // Export is possible only when the list holds at least one work.
    ui->BitBtn4->setEnabled(workModel_->rowCount() > 0);
}

void TFormCreateRatingFinal::RadioGroup1Click() {
    DatasetGrid* grid = ui->DBGrid1;
    // In mode 0 whole rows are selected and results go through the dialog, opened by BitBtn3 or a
    // double-click; in mode 1 a double-click or any key edits the cell itself.
    if (ui->RadioGroup1->itemIndex() == 0) {
        ui->BitBtn3->setEnabled(true);
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    } else {
        ui->BitBtn3->setEnabled(false);
        grid->setSelectionBehavior(QAbstractItemView::SelectItems);
        grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed);
    }
}

void TFormCreateRatingFinal::DBGrid1DblClick() {
    // In mode 1 a double-click already starts editing the cell, so only mode 0 opens the dialog.
    if (ui->RadioGroup1->itemIndex() == 0)
        BitBtn3Click();
}

void TFormCreateRatingFinal::DBGrid1TitleClick(int section) {
    WaitCursor wait;
    workModel_->sort(section);
}

void TFormCreateRatingFinal::commitPendingEdit() {
    workModel_->commitEdits();
}

void TFormCreateRatingFinal::BitBtn3Click() {
    // Nothing happens without a current row inside the list.
    const int row = ui->DBGrid1->currentIndex().row();
    if (row < 0 || row >= workModel_->rowCount())
        return;
    // An edit still open in the grid is written first, so the dialog starts from the value the
    // cell holds once written.
    commitPendingEdit();
    const Dataset& works = *GETcreateRaitngFinal;
    TFormCreateRatingFinalEdit dialog(this);
    dialog.setCode(works.value(row, works.fieldIndex(QStringLiteral("fio"))).toString());
    dialog.setResultText(
        workModel_
            ->data(workModel_->index(row, workModel_->column(QStringLiteral("result"))),
                   Qt::EditRole)
            .toString());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const double result = readNumber(dialog.resultText());
    auto update = dm_.createQuery(QStringLiteral("UPDstatusResult"));
    update->paramByName(QStringLiteral("id")).value =
        works.value(row, works.fieldIndex(QStringLiteral("id")));
    update->paramByName(QStringLiteral("RESULT")).value = result;
    // A count of 0 means no row took the update; the error reaches guardCommand and is shown
    // there.
    if (update->execSQL() == 0)
        throw EDatabaseError(
            QStringLiteral("Работа не найдена: она удалена или изменена другим пользователем"));
    // Rereading can drop the row: when only ungraded works are shown, a work given a non-zero
    // result leaves the list, so the first row becomes current.
    readData();
    // The row of the same code, else the first.
    const int found = GETcreateRaitngFinal->locate(QStringLiteral("fio"), dialog.code())
                          ? GETcreateRaitngFinal->recNo() - 1
                          : 0;
    ui->DBGrid1->setCurrentIndex(workModel_->index(found, 0));
}

// A typed result is written before the window goes; one that cannot be
// written keeps the window open with the value in its cell.
void TFormCreateRatingFinal::closeEvent(QCloseEvent* event) {
    if (!guardCommand([this] { commitPendingEdit(); }, this)) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void openCreateRatingFinal(TDataES& dm, TFormMainES& mainWindow) {
    // The window is created without a parent and handed to the main window's addChild.
    mainWindow.addChild(new TFormCreateRatingFinal(dm));
}
