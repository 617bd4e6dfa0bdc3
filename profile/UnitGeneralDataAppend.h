#pragma once
// "Дополнительные личные данные": the expert's row of kes_users5add on four
// tabs (addresses, bank details, identity document, place of work), each
// saved by its own button, every field as typed. The row is made on first
// opening.

#include "profile/KeyedLookup.h"

#include <functional>
#include <memory>
#include <QWidget>

namespace Ui {
class TFormGeneralDataAppend;
}
class Dataset;
class QLineEdit;
class TDataES;

class TFormGeneralDataAppend : public QWidget {
    Q_OBJECT
public:
    // Builds the form; the database is read by FormCreate().
    explicit TFormGeneralDataAppend(TDataES& dataModule, QWidget* parent = nullptr);
    ~TFormGeneralDataAppend() override;

    // Reads (and on first opening creates) the expert's row; database errors
    // propagate to the command that opens the window.
    void FormCreate();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool getRecord();
    void insertZerroRecord();
    int getAreaID();
    // Ticked when the stored registration address is the residence address
    // or not filled in yet.
    bool sameAddressStored(const Dataset& row) const;
    void fillFields(const Dataset& row);

    // Same-address mirroring while CheckBox1 is ticked.
    void CheckBox1Click();
    void DBComboAreaCloseUp();
    void mirror(const QString& text, QLineEdit* target);

    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();
    void BitBtn5Click();
    // Runs one tab's update; the tab's own message on failure.
    void save(const char* queryName, const std::function<void(Dataset&)>& bind,
              const QString& failure);

    std::unique_ptr<Ui::TFormGeneralDataAppend> ui;
    TDataES& dataModule_;
    std::unique_ptr<KeyedLookup> area_;
    std::unique_ptr<KeyedLookup> degree_;
};

class TFormMainES;
// The command: a new window as a child of the main window.
void openGeneralDataAppend(TDataES& dataModule, TFormMainES& mainWindow);
