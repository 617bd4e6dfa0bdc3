#pragma once
// "Личные данные": the signed-in expert corrects surname, first name,
// patronymic and phone in a modal dialog; the login is shown, not edited.

#include <memory>
#include <QDialog>

namespace Ui {
class TFormGeneralData;
}
class QLineEdit;
class TDataES;

// The expert's row of kes_users as the dialog shows it.
struct PersonalData {
    QString surname;
    QString name;
    QString patronymic;
    QString phone;
    QString email;
};

class TFormGeneralData : public QDialog {
    Q_OBJECT
public:
    explicit TFormGeneralData(QWidget* parent = nullptr);
    ~TFormGeneralData() override;

    // Fills the fields (each name is checked as it is filled).
    void setData(const PersonalData& data);
    // The fields as typed; the phone with the mask's fixed characters and
    // without its empty positions, trimmed.
    PersonalData data() const;

    // True when the text holds a Latin letter, the only characters a name
    // may not have.
    static bool checkCyr(const QString& text);

    // Any close but cancel passes the phone and checkParams first
    // (FormCloseQuery).
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    // The live check of one name field: red with white text while it holds a
    // Latin letter; "Сохранить" follows the field that changed last.
    void CheckSymbol(QLineEdit* edit);
    // The check on saving, in the fixed order; the first failure is shown
    // and gets the focus.
    bool checkParams();
    // A phone the expert changed must have all ten digits; an untouched one
    // is taken as loaded.
    bool phoneComplete() const;
    void refusePhone();

    std::unique_ptr<Ui::TFormGeneralData> ui;
    bool phoneEdited_ = false;
};

// The command: load the expert's row, show the dialog, store what was saved.
void openGeneralData(TDataES& dataModule, QWidget* parent);
