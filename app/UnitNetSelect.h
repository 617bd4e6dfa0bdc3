#pragma once
// The network choice dialog: Internet (0) or the intranet (1). It always
// opens on "Интернет", since it is created anew for every use.

#include <functional>
#include <memory>
#include <QDialog>

namespace Ui {
class TFormNetSelect;
}
class RadioGroup;

class TFormNetSelect : public QDialog {
    Q_OBJECT
public:
    explicit TFormNetSelect(QWidget* parent = nullptr);
    ~TFormNetSelect() override;
    RadioGroup* RadioGroup1() const;

private:
    std::unique_ptr<Ui::TFormNetSelect> ui;
};

class TDataES;
class QWidget;
// Shows the dialog; on OK runs beforeSwitch, then switches the data module to
// the chosen network and reports "Ошибка подключения к сети" when it is not
// open afterwards. Connection errors propagate to the caller's guard.
void chooseNetwork(QWidget* parent, TDataES& dataModule, const std::function<void()>& beforeSwitch);
