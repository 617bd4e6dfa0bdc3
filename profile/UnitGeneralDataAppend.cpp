/*
 * Edits the user's row in kes_users5add in a child window of the main window.
 * openGeneralDataAppend builds the window and calls FormCreate, which inserts the row when none
 * exists and then fills the edits and two KeyedLookup boxes, one for the area and one for the
 * academic degree, from that row. Each of four buttons binds its tab's fields to its own update
 * query through save(), which shows a success or failure message. While CheckBox1 is ticked, the
 * residence fields and the area choice are copied into the registration fields as they change;
 * closing the window closes both lookup lists.
 */
#include "profile/UnitGeneralDataAppend.h"

#include "app/UnitMainES.h"
#include "data/ADataES.h"
#include "ui/CloseWindow.h"
#include "ui/CommandGuard.h"
#include "ui/MessageBox.h"
#include "ui/WaitCursor.h"
#include "ui_UnitGeneralDataAppend.h"

#include <QCloseEvent>

TFormGeneralDataAppend::TFormGeneralDataAppend(TDataES& dataModule, QWidget* parent)
    : QWidget(parent), ui(new Ui::TFormGeneralDataAppend), dataModule_(dataModule) {
    ui->setupUi(this);
    // Each lookup owns its list query; the box shows the name or full name, and the key kept is
    // the id.
    area_ = std::make_unique<KeyedLookup>(*ui->DBComboArea, dataModule.createQuery("GETarea"), "id",
                                          "name");
    degree_ = std::make_unique<KeyedLookup>(
        *ui->ComboBoxacademicDegree, dataModule.createQuery("academicdegree"), "id", "fullName");

    connect(ui->BitBtn1, &QPushButton::clicked, this, [this] { closeWindow(*this); });
    connect(ui->CheckBox1, &QCheckBox::toggled, this, [this] { CheckBox1Click(); });
    connect(area_.get(), &KeyedLookup::chosen, this, [this] { DBComboAreaCloseUp(); });
    const std::pair<QLineEdit*, QLineEdit*> mirrored[] = {{ui->Editcyti, ui->EditcityReg},
                                                          {ui->Editstreet, ui->EditStreetReg},
                                                          {ui->Edithome, ui->EdithomeReg},
                                                          {ui->Editoffice, ui->EditofficeReg}};
    // Four registration fields follow their residence edits by text; the registration area follows
    // the area box through DBComboAreaCloseUp instead. The binding is copied into a named capture,
    // since C++17 lambdas cannot capture structured bindings.
    for (const auto& [from, to] : mirrored)
        connect(from, &QLineEdit::textChanged, this,
                [this, target = to](const QString& text) { mirror(text, target); });
    const std::pair<QPushButton*, void (TFormGeneralDataAppend::*)()> saves[] = {
        {ui->BitBtn2, &TFormGeneralDataAppend::BitBtn2Click},
        {ui->BitBtn3, &TFormGeneralDataAppend::BitBtn3Click},
        {ui->BitBtn4, &TFormGeneralDataAppend::BitBtn4Click},
        {ui->BitBtn5, &TFormGeneralDataAppend::BitBtn5Click}};
    for (const auto& [button, handler] : saves)
        connect(button, &QPushButton::clicked, this, [this, handler = handler] {
            guardCommand([this, handler] { (this->*handler)(); }, this);
        });
}

TFormGeneralDataAppend::~TFormGeneralDataAppend() = default;

bool TFormGeneralDataAppend::getRecord() {
    const std::unique_ptr<Dataset> count = dataModule_.createQuery("emptySQL");
    // A count above zero means the row already exists; otherwise FormCreate inserts it.
    count->SQL() = QStringList{
        QStringLiteral("SELECT count(*) as kol FROM `kes_users5add` WHERE `users_id`=%1")
            .arg(dataModule_.userID)};
    count->open();
    const int kol = count->fieldByName("kol").asInteger();
    count->close();
    return kol > 0;
}

int TFormGeneralDataAppend::getAreaID() {
    const std::unique_ptr<Dataset> area = dataModule_.createQuery("GETareaID");
    area->paramByName("userID").value = dataModule_.userID;
    area->open();
    // The user's area from GETareaID, which becomes the new row's areasID.
    const int id = area->fieldByName("areaID").asInteger();
    area->close();
    return id;
}

// A new row starts with the expert's area as residence area and today as the
// date of issue; every other column takes its default.
void TFormGeneralDataAppend::insertZerroRecord() {
    const std::unique_ptr<Dataset> insert = dataModule_.createQuery("emptySQL");
    insert->SQL() = QStringList{
        QStringLiteral("INSERT INTO `kes_users5add`(`users_id`, `areasID`,`dateOfIssueDoc`)"),
        QStringLiteral("VALUES (%1,%2,NOW())").arg(dataModule_.userID).arg(getAreaID())};
    insert->execSQL();
}

void TFormGeneralDataAppend::FormCreate() {
    WaitCursor wait;
    // Creating the row first means the read below and each tab's later update find a row to work
    // with.
    if (!getRecord())
        insertZerroRecord();
    const std::unique_ptr<Dataset> row = dataModule_.createQuery("GETSubjectsEXPadd");
    row->paramByName("userID").value = dataModule_.userID;
    row->open();
    // The area list is opened before its key is set, so setKeyValue can find the row and
    // area_->text() is ready for sameAddressStored.
    area_->open();
    area_->setKeyValue(row->fieldByName("areasID").asInteger());
    // Set before the fields are filled, so unticking empties nothing that
    // is filled afterwards.
    ui->CheckBox1->setChecked(sameAddressStored(*row));
    // setChecked emits toggled only when the state changes; a tick copies the area name into
    // EditareasReg before fillFields sets that edit from the row.
    fillFields(*row);
    const QDate issued = row->fieldByName("dateOfIssueDoc").asDate();
    // An invalid date from the row is shown as today.
    ui->dateOfIssueDoc->setDate(issued.isValid() ? issued : QDate::currentDate());
    ui->EditplaceOfWork->setText(row->fieldByName("placeOfWork").asString());
    ui->EditpostOfWork->setText(row->fieldByName("postOfWork").asString());
    degree_->open();
    degree_->setKeyValue(row->fieldByName("academicDegreeID").asInteger());
    row->close();
}

bool TFormGeneralDataAppend::sameAddressStored(const Dataset& row) const {
    // Stored strings are compared exactly, so a difference in case or spacing leaves the box
    // unticked.
    auto same = [&row](const char* residence, const char* registration) {
        return row.fieldByName(residence).asString() == row.fieldByName(registration).asString();
    };
    const QString areaReg = row.fieldByName("areasReg").asString();
    // An empty stored registration area counts as matching, so a row whose registration area is
    // not filled in still ticks the box when the four address parts agree.
    return same("cyti", "cityReg") && same("street", "streetReg") && same("home", "homeReg") &&
           same("office", "officeReg") && (areaReg.isEmpty() || areaReg == area_->text());
}

// In this order the registration fields end with their stored values even
// while the box is ticked: they are filled after the residence fields.
void TFormGeneralDataAppend::fillFields(const Dataset& row) {
    const std::pair<const char*, QLineEdit*> fields[] = {
        {"cyti", ui->Editcyti},
        {"street", ui->Editstreet},
        {"home", ui->Edithome},
        {"office", ui->Editoffice},
        {"areasReg", ui->EditareasReg},
        {"cityReg", ui->EditcityReg},
        {"streetReg", ui->EditStreetReg},
        {"homeReg", ui->EdithomeReg},
        {"officeReg", ui->EditofficeReg},
        {"nameOfBank", ui->EditnameOfBank},
        {"recipientsAccount", ui->EditrecipientsAccount},
        {"KORscore", ui->EditKORscore},
        {"BIK", ui->EditBIK},
        {"KPP", ui->EditKPP},
        {"INNbank", ui->EditINNbank},
        {"snils", ui->Editsnils},
        {"inn", ui->Editinn},
        {"document", ui->Editdocument},
        {"seriesDoc", ui->EditseriesDoc},
        {"numberDoc", ui->EditnumberDoc},
        {"IssuedByWhomDoc", ui->EditIssuedByWhomDoc},
    };
    for (const auto& [column, edit] : fields)
        edit->setText(row.fieldByName(column).asString());
}

void TFormGeneralDataAppend::CheckBox1Click() {
    const bool same = ui->CheckBox1->isChecked();
    // Unticking clears all five registration fields rather than restoring the stored values.
    ui->EditareasReg->setText(same ? area_->text() : QString());
    ui->EditcityReg->setText(same ? ui->Editcyti->text() : QString());
    ui->EditStreetReg->setText(same ? ui->Editstreet->text() : QString());
    ui->EdithomeReg->setText(same ? ui->Edithome->text() : QString());
    ui->EditofficeReg->setText(same ? ui->Editoffice->text() : QString());
}

void TFormGeneralDataAppend::DBComboAreaCloseUp() {
    // Called after the user picks an area; while unticked, the registration area keeps its own
    // text.
    if (ui->CheckBox1->isChecked())
        ui->EditareasReg->setText(area_->text());
}

void TFormGeneralDataAppend::mirror(const QString& text, QLineEdit* target) {
    // target is the registration edit paired with the residence edit that changed.
    if (ui->CheckBox1->isChecked())
        target->setText(text);
}

void TFormGeneralDataAppend::save(const char* queryName, const std::function<void(Dataset&)>& bind,
                                  const QString& failure) {
    // WaitCursor lives inside the try, so the normal cursor is back before either message box
    // appears.
    try {
        WaitCursor wait;
        const std::unique_ptr<Dataset> update = dataModule_.createQuery(queryName);
        // Every update is keyed by userID; bind then adds the tab's own parameters.
        update->paramByName("userID").value = dataModule_.userID;
        bind(*update);
        update->execSQL();
    } catch (const std::exception&) {
        MessageBox::showError(failure, this);
        return;
    }
    MessageBox::showInfo(QStringLiteral("Изменения сохранены"), this);
}

void TFormGeneralDataAppend::BitBtn2Click() {
    save(
        "UPDadress",
        [this](Dataset& q) {
            // The residence area is stored as the lookup's key, while the registration area is
            // free text from EditareasReg.
            q.paramByName("areaID").value = area_->keyValue();
            q.paramByName("cyti").value = ui->Editcyti->text();
            q.paramByName("street").value = ui->Editstreet->text();
            q.paramByName("home").value = ui->Edithome->text();
            q.paramByName("office").value = ui->Editoffice->text();
            q.paramByName("areasReg").value = ui->EditareasReg->text();
            q.paramByName("cityReg").value = ui->EditcityReg->text();
            q.paramByName("streetReg").value = ui->EditStreetReg->text();
            q.paramByName("homeReg").value = ui->EdithomeReg->text();
            q.paramByName("officeReg").value = ui->EditofficeReg->text();
        },
        QStringLiteral("При сохранении адресов возникла ошибка"));
}

void TFormGeneralDataAppend::BitBtn3Click() {
    save(
        "UPDbank",
        [this](Dataset& q) {
            q.paramByName("recipientsAccount").value = ui->EditrecipientsAccount->text();
            q.paramByName("nameOfBank").value = ui->EditnameOfBank->text();
            q.paramByName("KORscore").value = ui->EditKORscore->text();
            q.paramByName("BIK").value = ui->EditBIK->text();
            q.paramByName("KPP").value = ui->EditKPP->text();
            q.paramByName("INNbank").value = ui->EditINNbank->text();
        },
        QStringLiteral("При сохранении реквизитов банка возникла ошибка"));
}

void TFormGeneralDataAppend::BitBtn4Click() {
    save(
        "UPDpassport",
        [this](Dataset& q) {
            q.paramByName("snils").value = ui->Editsnils->text();
            q.paramByName("inn").value = ui->Editinn->text();
            q.paramByName("document").value = ui->Editdocument->text();
            q.paramByName("seriesDoc").value = ui->EditseriesDoc->text();
            q.paramByName("numberDoc").value = ui->EditnumberDoc->text();
            q.paramByName("IssuedByWhomDoc").value = ui->EditIssuedByWhomDoc->text();
            // The date goes as a QDate, the other fields as the edits' text.
            q.paramByName("dateOfIssueDoc").value = ui->dateOfIssueDoc->date();
        },
        QStringLiteral("При сохранении паспортных данных возникла ошибка"));
}

void TFormGeneralDataAppend::BitBtn5Click() {
    save(
        "UPDpost",
        [this](Dataset& q) {
            q.paramByName("placeOfWork").value = ui->EditplaceOfWork->text();
            q.paramByName("postOfWork").value = ui->EditpostOfWork->text();
            // The degree key is passed as text, unlike the area key in BitBtn2Click.
            q.paramByName("degreeID").value = QString::number(degree_->keyValue());
        },
        QStringLiteral("При сохранении места работы возникла ошибка"));
}

void TFormGeneralDataAppend::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    ui->Editcyti->setFocus();
}

void TFormGeneralDataAppend::closeEvent(QCloseEvent* event) {
    // Both lookup lists are closed before the base close handling runs.
    degree_->close();
    area_->close();
    QWidget::closeEvent(event);
}

void openGeneralDataAppend(TDataES& dataModule, TFormMainES& mainWindow) {
    // FormCreate runs before the window is handed over, so a database error it throws reaches the
    // caller while the unique_ptr still owns the window and deletes it.
    auto window = std::make_unique<TFormGeneralDataAppend>(dataModule);
    window->FormCreate();
    mainWindow.addChild(window.release());
}
