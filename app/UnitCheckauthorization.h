#pragma once
// The sign-in dialog: login and masked password, and a button that switches
// the network without leaving the dialog.

#include <memory>
#include <QDialog>

namespace Ui {
class TFormCheckauthorization;
}
class TDataES;

class TFormCheckauthorization : public QDialog {
    Q_OBJECT
public:
    TFormCheckauthorization(TDataES& dataModule, QWidget* parent = nullptr);
    ~TFormCheckauthorization() override;

    QString login() const;
    QString password() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void SpeedButton1Click();

    std::unique_ptr<Ui::TFormCheckauthorization> ui;
    TDataES& dataModule_;
};
