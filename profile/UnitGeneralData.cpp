/*
 * Lets the signed-in user edit surname, first name, patronymic and phone in a modal dialog.
 * openGeneralData reads the user's row into it through setData, runs it, and on acceptance writes
 * the values back with each name passed through my_ucfirst. Name fields are recoloured live as
 * they change. On any close other than cancel, done() checks the phone and then the names, and a
 * failure keeps the dialog open. A focus-out filter on the phone reports an incomplete number when
 * the focus moves to another field.
 */
#include "profile/UnitGeneralData.h"

#include "data/ADataES.h"
#include "ui/MessageBox.h"
#include "ui/WaitCursor.h"
#include "ui/WindowSize.h"
#include "ui_UnitGeneralData.h"

#include <algorithm>
#include <QFocusEvent>
#include <QScreen>
#include <QTimer>

namespace {

const QString kPhoneIncomplete =
    QStringLiteral("Номер телефона введен не полностью. Введите 10 последних цифр номера телефона");

void paint(QLineEdit* edit, const QColor& background, const QColor& text) {
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, background);
    palette.setColor(QPalette::Text, text);
    edit->setPalette(palette);
}

} // namespace

TFormGeneralData::TFormGeneralData(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint),
      ui(new Ui::TFormGeneralData) {
    ui->setupUi(this);
    keepFixedSizeGrownToContent(*this);
    for (QLineEdit* edit : {ui->Editsurname, ui->Editname, ui->Editpatronymic})
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { CheckSymbol(edit); });
    // textEdited fires only on the user's typing, not on setText, so a phone loaded by setData
    // never counts as edited.
    connect(ui->EditPhone, &QLineEdit::textEdited, this, [this] { phoneEdited_ = true; });
    ui->EditPhone->installEventFilter(this);
}

TFormGeneralData::~TFormGeneralData() = default;

void TFormGeneralData::setData(const PersonalData& data) {
    ui->LabelEmail->setText(data.email);
    ui->Editsurname->setText(data.surname);
    ui->Editname->setText(data.name);
    ui->Editpatronymic->setText(data.patronymic);
    ui->EditPhone->setText(data.phone);
    // Reset after filling so a reused dialog treats the newly loaded phone as untouched.
    phoneEdited_ = false;
}

PersonalData TFormGeneralData::data() const {
    return {ui->Editsurname->text(), ui->Editname->text(), ui->Editpatronymic->text(),
            ui->EditPhone->text().trimmed(), ui->LabelEmail->text()};
}

bool TFormGeneralData::checkCyr(const QString& text) {
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        // Only ASCII A–Z and a–z count; digits, spaces, hyphens and other scripts pass. Example:
        // "Ivanov" gives true, "Иванов-Петров" gives false.
        return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
               (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
    });
}

void TFormGeneralData::CheckSymbol(QLineEdit* edit) {
    const bool latin = checkCyr(edit->text());
    if (latin)
        paint(edit, Qt::red, Qt::white);
    else
        paint(edit, Qt::white, Qt::black);
    // An empty field also disables the button, without the red colouring.
    ui->BitBtn1->setEnabled(!latin && !edit->text().isEmpty());
}

bool TFormGeneralData::checkParams() {
    struct Check {
        QLineEdit* edit;
        const char16_t* empty;
        const char16_t* latin;
    };
    const Check checks[] = {
        {ui->Editsurname, u"Не введена фамилия", u"В фамилии используются недопустимые символы"},
        {ui->Editname, u"Не введено имя", u"В имени используются недопустимые символы"},
        {ui->Editpatronymic, u"Не введено отчество",
         u"В отчестве используются недопустимые символы"},
    };
    for (const Check& check : checks) {
        const QString text = check.edit->text().trimmed();
        // Emptiness is tested first, on the trimmed text, so a field of spaces gets the
        // missing-name message rather than the Latin one.
        const char16_t* failure =
            text.isEmpty() ? check.empty : (checkCyr(text) ? check.latin : nullptr);
        if (failure) {
            MessageBox::showError(QString::fromUtf16(failure), this);
            check.edit->setFocus();
            return false;
        }
    }
    return true;
}

bool TFormGeneralData::phoneComplete() const {
    // hasAcceptableInput judges the text against the edit's input mask or validator; an unedited
    // phone passes whatever it holds.
    return !phoneEdited_ || ui->EditPhone->hasAcceptableInput();
}

void TFormGeneralData::refusePhone() {
    MessageBox::showError(kPhoneIncomplete, this);
    ui->EditPhone->setFocus();
}

void TFormGeneralData::done(int result) {
    // Phone first, then names; each failing check shows its own message and returns without
    // QDialog::done, so the dialog stays open.
    if (result != QDialog::Rejected) {
        if (!phoneComplete()) {
            refusePhone();
            return;
        }
        if (!checkParams())
            return;
    }
    QDialog::done(result);
}

// Leaving an incomplete phone for another field is refused at once; leaving
// it for a button is judged by done(), so the message is not shown twice.
bool TFormGeneralData::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui->EditPhone && event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        const QWidget* next = focusWidget();
        const bool toButton = next == ui->BitBtn1 || next == ui->BitBtn2;
        // Switching windows or opening a popup also takes the focus away without the user leaving
        // the field, so those reasons raise nothing.
        if (!phoneComplete() && !toButton && reason != Qt::ActiveWindowFocusReason &&
            reason != Qt::PopupFocusReason)
            QTimer::singleShot(0, this, [this] {
                if (isVisible() && !phoneComplete())
                    refusePhone();
            });
    }
    return QDialog::eventFilter(watched, event);
}

void TFormGeneralData::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    move(screen()->availableGeometry().center() - rect().center());
    FormShow();
}

void TFormGeneralData::FormShow() {
    ui->Editsurname->setFocus();
}

void openGeneralData(TDataES& dataModule, QWidget* parent) {
    TFormGeneralData dialog(parent);
    {
        WaitCursor wait;
        const std::unique_ptr<Dataset> general = dataModule.createQuery("GeneralData");
        general->paramByName("userID").value = dataModule.userID;
        general->open();
        dialog.setData(
            {general->fieldByName("surname").asString(), general->fieldByName("name").asString(),
             general->fieldByName("patronymic").asString(),
             general->fieldByName("phone").asString(), general->fieldByName("email").asString()});
        general->close();
    }
    if (dialog.exec() != QDialog::Accepted)
        return;
    const PersonalData typed = dialog.data();
    {
        WaitCursor wait;
        const std::unique_ptr<Dataset> update = dataModule.createQuery("GeneralDataUPD");
        update->paramByName("id").value = dataModule.userID;
        // Names go through my_ucfirst before storing, while the phone is stored as data() returns
        // it.
        update->paramByName("surname").value = TDataES::my_ucfirst(typed.surname);
        update->paramByName("name").value = TDataES::my_ucfirst(typed.name);
        update->paramByName("patronymic").value = TDataES::my_ucfirst(typed.patronymic);
        update->paramByName("phone").value = typed.phone;
        update->execSQL();
    }
    // The dialog is already hidden after exec(), so the message is parented to the caller's
    // window.
    MessageBox::showInfo(QStringLiteral("Данные обновлены."), parent);
}
