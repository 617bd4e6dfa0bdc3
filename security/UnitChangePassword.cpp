/*
 * Provides a dialog that collects a new password and the command that drives it. The dialog only
 * holds the text and puts focus on its edit field when shown. changePassword trims the text and
 * refuses an empty one. It then stores and mails the password for the signed-in user, whose
 * account is userID and whose address is LoginUser. A message box reports the outcome.
 */
#include "security/UnitChangePassword.h"

#include "data/ADataES.h"
#include "security/PasswordMail.h"
#include "ui/MessageBox.h"
#include "ui/WindowSize.h"
#include "ui_UnitChangePassword.h"

TFormChangePassword::TFormChangePassword(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint),
      ui(new Ui::TFormChangePassword) {
    ui->setupUi(this);
    keepFixedSizeGrownToContent(*this);
}

TFormChangePassword::~TFormChangePassword() = default;

QString TFormChangePassword::password() const {
    return ui->EditPassword->text();
}

void TFormChangePassword::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    centreOnScreen(*this);
    FormShow();
}

void TFormChangePassword::FormShow() {
    ui->EditPassword->setFocus();
}

void changePassword(TDataES& dataModule, const Config& config, QWidget* parent) {
    TFormChangePassword dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The text is trimmed before the emptiness check, so a password made only of blanks is refused
    // like an empty one.
    const QString password = TDataES::trimBlanks(dialog.password());
    if (password.isEmpty()) {
        MessageBox::showError(QStringLiteral("Не введен новый пароль"), parent);
        return;
    }
    const bool sent = PasswordMail::storeAndMail(
        dataModule, config, dataModule.userID, password, QStringLiteral("Изменение пароля"),
        QStringLiteral("Ваш новый пароль:"), dataModule.LoginUser);
    // False means the server ended the session early. Other mail failures throw out of this
    // function without a box, with the new password already stored.
    if (sent)
        MessageBox::showInfo(QStringLiteral("На электронную почту ") + dataModule.LoginUser +
                                 QStringLiteral(" Вам отправлен новый пароль."),
                             parent);
    else
        MessageBox::showError(QStringLiteral("Не удалось отправить сообщение с новым паролем."),
                              parent);
}
