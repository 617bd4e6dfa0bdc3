/*
 * Runs the sign-in dialog. Two line edits supply login() and password() to the caller after exec.
 * Each showing clears the password and focuses the login field, and the network button runs
 * chooseNetwork through guardCommand with this dialog as parent.
 */
#include "app/UnitCheckauthorization.h"

#include "app/UnitNetSelect.h"
#include "ui/CommandGuard.h"
#include "ui/WindowSize.h"
#include "ui_UnitCheckauthorization.h"

TFormCheckauthorization::TFormCheckauthorization(TDataES& dataModule, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint),
      ui(new Ui::TFormCheckauthorization), dataModule_(dataModule) {
    ui->setupUi(this);
    keepFixedSizeGrownToContent(*this);
    ui->SpeedButton1->setIcon(QIcon(QStringLiteral(":/network.png")));
    connect(ui->SpeedButton1, &QToolButton::clicked, this,
            [this] { guardCommand([this] { SpeedButton1Click(); }, this); });
}

TFormCheckauthorization::~TFormCheckauthorization() = default;

QString TFormCheckauthorization::login() const {
    return ui->Edit1->text();
}

QString TFormCheckauthorization::password() const {
    return ui->Edit2->text();
}

void TFormCheckauthorization::showEvent(QShowEvent* event) {
    // Runs on every show, not only the first, so a dialog shown again never keeps the previous
    // password.
    QDialog::showEvent(event);
    FormShow();
}

void TFormCheckauthorization::FormShow() {
    ui->Edit2->clear();
    ui->Edit1->setFocus();
}

// The network choice without closing the working windows; this dialog stays.
void TFormCheckauthorization::SpeedButton1Click() {
    chooseNetwork(this, dataModule_, nullptr);
}
