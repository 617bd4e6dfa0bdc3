#pragma once
// "Забыли пароль?": anyone who types a login the database knows gets a new
// random password, stored as a bcrypt hash and mailed to that login.

#include <memory>
#include <QDialog>

namespace Ui {
class TFormForgotPassword;
}
class Config;
class TDataES;

class TFormForgotPassword : public QDialog {
    Q_OBJECT
public:
    explicit TFormForgotPassword(QWidget* parent = nullptr);
    ~TFormForgotPassword() override;

    QString login() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();

    std::unique_ptr<Ui::TFormForgotPassword> ui;
};

// The command: the dialog, the checks of the login, the account looked up,
// a new password stored for it and mailed, then the outcome's box.
void recoverPassword(TDataES& dataModule, const Config& config, QWidget* parent);
