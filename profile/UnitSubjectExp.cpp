/*
 * Lists every subject area as a checkbox so the user can choose the areas they work in. FormCreate
 * builds one box per row of GETallSubjectsEXP, naming each with kBoxPrefix and the area id, then
 * ticks those whose id is among the user's stored areas. Two tool buttons tick or untick all
 * boxes, and BitBtn2 replaces the user's stored areas with the ticked ones for the active period.
 * A box's object name is the only link between it and its area id.
 */
#include "profile/UnitSubjectExp.h"

#include "app/UnitMainES.h"
#include "data/ADataES.h"
#include "data/Transaction.h"
#include "profile/WordWrapCheckBox.h"
#include "ui/CloseWindow.h"
#include "ui/CommandGuard.h"
#include "ui/MessageBox.h"
#include "ui/WaitCursor.h"
#include "ui_UnitSubjectExp.h"

#include <algorithm>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QStyle>

namespace {
const QString kBoxPrefix = QStringLiteral("checkOlymp_");
}

TFormSubjectExp::TFormSubjectExp(TDataES& dataModule, QWidget* parent)
    : QWidget(parent), ui(new Ui::TFormSubjectExp), dataModule_(dataModule) {
    ui->setupUi(this);
    ui->SpeedButton7->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    ui->SpeedButton8->setIcon(style()->standardIcon(QStyle::SP_DialogResetButton));
    connect(ui->BitBtn1, &QPushButton::clicked, this, [this] { closeWindow(*this); });
    connect(ui->SpeedButton7, &QToolButton::clicked, this, [this] { SpeedButton7Click(); });
    connect(ui->SpeedButton8, &QToolButton::clicked, this, [this] { SpeedButton8Click(); });
    connect(ui->BitBtn2, &QPushButton::clicked, this,
            [this] { guardCommand([this] { BitBtn2Click(); }, this); });
}

TFormSubjectExp::~TFormSubjectExp() = default;

void TFormSubjectExp::FormCreate() {
    WaitCursor wait;
    CreateCheckSubj();
    CheckSubjExp();
}

void TFormSubjectExp::CreateCheckSubj() {
    // Boxes from an earlier build are deleted first, so building again does not duplicate the
    // list.
    removeCheck(ui->ScrollBox3);
    auto* list = qobject_cast<QBoxLayout*>(ui->ScrollBox3->widget()->layout());
    const std::unique_ptr<Dataset> subjects = dataModule_.createQuery("GETallSubjectsEXP");
    subjects->open();
    for (subjects->first(); !subjects->eof(); subjects->next()) {
        const QString name = subjects->fieldByName("name").asString();
        auto* box = new WordWrapCheckBox(name, ui->ScrollBox3->widget());
        box->setCursor(Qt::PointingHandCursor);
        // For example, the area with id 7 gets the name checkOlymp_7, which CheckSubjExp and
        // createSQL read back.
        box->setObjectName(kBoxPrefix + QString::number(subjects->fieldByName("id").asInteger()));
        const QString hint = QStringLiteral("Выбрать предметную область: ") + name;
        box->setToolTip(hint);
        box->setStatusTip(hint);
        // Stacked from the top, above the stretch that ends the list.
        list->insertWidget(list->count() - 1, box);
    }
    subjects->close();
}

// The period is not looked at: areas of an earlier period are ticked too.
void TFormSubjectExp::CheckSubjExp() {
    const std::unique_ptr<Dataset> chosen = dataModule_.createQuery("GETSubjectsEXP");
    chosen->paramByName("userID").value = dataModule_.userID;
    chosen->open();
    const QList<QCheckBox*> boxes = boxesIn(ui->ScrollBox3);
    for (chosen->first(); !chosen->eof(); chosen->next()) {
        // The stored educationListID is turned into the same object name, so a stored id with no
        // box ticks nothing.
        const QString name = kBoxPrefix + chosen->fieldByName("educationListID").asString();
        // All boxes are scanned for each stored row, and every box with that name is ticked.
        for (QCheckBox* box : boxes)
            if (box->objectName() == name)
                box->setChecked(true);
    }
    chosen->close();
}

QList<QCheckBox*> TFormSubjectExp::boxesIn(const QScrollArea* scrollBox) {
    return scrollBox->widget()->findChildren<QCheckBox*>(Qt::FindDirectChildrenOnly);
}

void TFormSubjectExp::selectCheck(const QScrollArea* scrollBox, bool checked) {
    for (QCheckBox* box : boxesIn(scrollBox))
        box->setChecked(checked);
}

void TFormSubjectExp::removeCheck(const QScrollArea* scrollBox) {
    const QList<QCheckBox*> boxes = boxesIn(scrollBox);
    // Deleting a widget also removes it from its layout, which is left with only its other items.
    for (auto it = boxes.crbegin(); it != boxes.crend(); ++it)
        delete *it;
}

bool TFormSubjectExp::choiceCheck(const QScrollArea* scrollBox) {
    const QList<QCheckBox*> boxes = boxesIn(scrollBox);
    return std::any_of(boxes.cbegin(), boxes.cend(),
                       [](const QCheckBox* box) { return box->isChecked(); });
}

// The boxes are walked from the last created to the first; the subject id is
// the text after the first "_" of the box's name.
QString TFormSubjectExp::createSQL(const QScrollArea* scrollBox) const {
    QString sql = QStringLiteral(
        "INSERT INTO `kes_userseducation`(`usersID`, `educationListID`, `periodsID`) VALUES ");
    const QList<QCheckBox*> boxes = boxesIn(scrollBox);
    // A box named checkOlymp_12 yields 12 as the id; each tuple reads the active period from
    // kes_periods when the insert runs.
    for (auto it = boxes.crbegin(); it != boxes.crend(); ++it)
        if ((*it)->isChecked())
            sql += QStringLiteral("(%1,%2,(SELECT `id` FROM `kes_periods` WHERE `active`=1)),")
                       .arg(dataModule_.userID)
                       .arg((*it)->objectName().section(QLatin1Char('_'), 1));
    // chop removes the trailing comma; BitBtn2Click calls this only after choiceCheck found a
    // ticked box, so at least one tuple is present.
    sql.chop(1);
    return sql;
}

void TFormSubjectExp::SpeedButton7Click() {
    selectCheck(ui->ScrollBox3, true);
}

void TFormSubjectExp::SpeedButton8Click() {
    selectCheck(ui->ScrollBox3, false);
}

// The old areas are replaced in one transaction: when the insert fails, the
// delete is undone and the expert keeps the areas recorded before. The body
// sets the expert's areas to the ticked set, so it may run again whole.
void TFormSubjectExp::BitBtn2Click() {
    if (!choiceCheck(ui->ScrollBox3)) {
        MessageBox::showInfo(QStringLiteral("Не выбрана предметная область"), this);
        return;
    }
    // One query object runs both statements, closed and given new SQL each time.
    const std::unique_ptr<Dataset> emptySQL = dataModule_.createQuery("emptySQL");
    // Both statements are built before the transaction, so the insert reflects the ticks at the
    // moment of the click.
    const QStringList statements{
        QStringLiteral("DELETE FROM `kes_userseducation` WHERE `usersID`=%1")
            .arg(dataModule_.userID),
        createSQL(ui->ScrollBox3)};
    try {
        WaitCursor wait;
        runTransaction(emptySQL->connection(), [&emptySQL, &statements] {
            for (const QString& sql : statements) {
                emptySQL->close();
                emptySQL->SQL() = QStringList{sql};
                emptySQL->execSQL();
            }
        });
    } catch (const std::exception&) {
        MessageBox::showError(QStringLiteral("При сохранении возникла ошибка"), this);
        return;
    }
    MessageBox::showInfo(QStringLiteral("Данные сохранены"), this);
}

void TFormSubjectExp::closeEvent(QCloseEvent* event) {
    // The generated boxes are deleted when the window closes.
    removeCheck(ui->ScrollBox3);
    QWidget::closeEvent(event);
}

void openSubjectExp(TDataES& dataModule, TFormMainES& mainWindow) {
    auto window = std::make_unique<TFormSubjectExp>(dataModule);
    // The list is built and ticked before the window joins the main window; an exception from
    // FormCreate leaves the unique_ptr to delete it.
    window->FormCreate();
    mainWindow.addChild(window.release());
}
