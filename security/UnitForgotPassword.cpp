/*
 * Provides a dialog that asks for a login and the command that recovers a password for it.
 * recoverPassword trims the login and requires it to be non-empty and to contain both '@' and '.'.
 * It then looks up the account with the named query ForgotPassword. For a known account it stores
 * and mails a password produced by generatePassword(7). Each refusal shows an error box and
 * returns before anything is stored or sent.
 */
#include "security/UnitForgotPassword.h"

#include "data/ADataES.h"
#include "security/PasswordMail.h"
#include "ui/MessageBox.h"
#include "ui/WaitCursor.h"
#include "ui/WindowSize.h"
#include "ui_UnitForgotPassword.h"

TFormForgotPassword::TFormForgotPassword(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint),
      ui(new Ui::TFormForgotPassword) {
    ui->setupUi(this);
    keepFixedSizeGrownToContent(*this);
}

TFormForgotPassword::~TFormForgotPassword() = default;

QString TFormForgotPassword::login() const {
    return ui->Edit1->text();
}

void TFormForgotPassword::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    centreOnScreen(*this);
    FormShow();
}

void TFormForgotPassword::FormShow() {
    ui->Edit1->setFocus();
}

void recoverPassword(TDataES& dataModule, const Config& config, QWidget* parent) {
    TFormForgotPassword dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString login = TDataES::trimBlanks(dialog.login());
    if (login.isEmpty()) {
        MessageBox::showError(QStringLiteral("Не введен логин "), parent);
        return;
    }
    // Only the presence of the two characters is checked, anywhere.
    if (!login.contains(QLatin1Char('@')) || !login.contains(QLatin1Char('.'))) {
        MessageBox::showError(
            QStringLiteral("Введенный логин не является адресом электронной почты"), parent);
        return;
    }
    const std::unique_ptr<Dataset> account =
        dataModule.createQuery(QStringLiteral("ForgotPassword"));
    {
        // The wait cursor covers only the lookup; its scope ends before any message box below can
        // appear.
        WaitCursor wait;
        account->paramByName(QStringLiteral("LOGINS")).value = login;
        account->open();
    }
    // A login counts as known only when the em field is above zero; 0 or less shows the not-found
    // box, and no password is changed.
    if (account->fieldByName(QStringLiteral("em")).asInteger() <= 0) {
        MessageBox::showError(QStringLiteral("Пользователь с логином ") + login +
                                  QStringLiteral(" не найден в БД"),
                              parent);
        return;
    }
    // The id is read from the same open row. The generated password goes straight into
    // storeAndMail, so the stored hash and the mailed text come from one value, and no other copy
    // is kept.
    const bool sent = PasswordMail::storeAndMail(
        dataModule, config, account->fieldByName(QStringLiteral("id")).asInteger(),
        TDataES::generatePassword(7), QStringLiteral("Восстановление пароля"),
        QStringLiteral("Ваш пароль:"), login);
    if (sent)
        MessageBox::showInfo(QStringLiteral("На электронную почту ") + login +
                                 QStringLiteral(" Вам отправлен пароль."),
                             parent);
    else
        MessageBox::showError(
            QStringLiteral("Не удалось отправить сообщение с восстановленным паролем. Проверьте "
                           "правильность введенного E-Mail и повторите попытку восстановления "
                           "позже."),
            parent);
}
