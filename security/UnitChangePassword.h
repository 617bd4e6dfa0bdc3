#pragma once
// "Изменить пароль": the signed-in expert types a new password; it is stored
// as a bcrypt hash and mailed to the login.

#include <memory>
#include <QDialog>

namespace Ui {
class TFormChangePassword;
}
class Config;
class TDataES;

class TFormChangePassword : public QDialog {
    Q_OBJECT
public:
    explicit TFormChangePassword(QWidget* parent = nullptr);
    ~TFormChangePassword() override;

    QString password() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();

    std::unique_ptr<Ui::TFormChangePassword> ui;
};

// The command: the dialog, then the new password stored for userID and
// mailed to LoginUser, then the outcome's box.
void changePassword(TDataES& dataModule, const Config& config, QWidget* parent);
