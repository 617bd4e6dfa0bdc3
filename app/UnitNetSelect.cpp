/*
 * Builds the network choice dialog from its generated form and runs one choice through it: the
 * dialog is shown modally, and only when it is accepted does the caller's hook run before the data
 * module switches networks.
 */
#include "app/UnitNetSelect.h"

#include "data/ADataES.h"
#include "ui/MessageBox.h"
#include "ui/WaitCursor.h"
#include "ui/WindowSize.h"
#include "ui_UnitNetSelect.h"

TFormNetSelect::TFormNetSelect(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), ui(new Ui::TFormNetSelect) {
    ui->setupUi(this);
    keepFixedSizeGrownToContent(*this);
}

TFormNetSelect::~TFormNetSelect() = default;

RadioGroup* TFormNetSelect::RadioGroup1() const {
    return ui->RadioGroup1;
}

void chooseNetwork(QWidget* parent, TDataES& dataModule,
                   const std::function<void()>& beforeSwitch) {
    TFormNetSelect dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (beforeSwitch)
        beforeSwitch();
    bool open = false;
    {
        // The wait cursor covers only the switch, so it is gone before any error box appears.
        WaitCursor wait;
        open = dataModule.changeNET(dialog.RadioGroup1()->itemIndex());
    }
    if (!open)
        MessageBox::showError(QStringLiteral("Ошибка подключения к сети"), parent);
}
