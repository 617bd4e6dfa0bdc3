/*
 * Holds the result dialog's two values, the participant code in a label and the result as editable
 * text, which the grading window sets and reads back as plain strings. The dialog keeps a fixed
 * size grown to fit its content.
 */
#include "grading/UnitCreateRatingFinalEdit.h"

#include "ui/WindowSize.h"
#include "ui_UnitCreateRatingFinalEdit.h"

TFormCreateRatingFinalEdit::TFormCreateRatingFinalEdit(QWidget* parent)
    : QDialog(parent), ui(new Ui::TFormCreateRatingFinalEdit) {
    ui->setupUi(this);
    keepFixedSizeGrownToContent(*this);
}

TFormCreateRatingFinalEdit::~TFormCreateRatingFinalEdit() = default;

void TFormCreateRatingFinalEdit::setCode(const QString& code) {
    ui->LabelFIO->setText(code);
}

QString TFormCreateRatingFinalEdit::code() const {
    return ui->LabelFIO->text();
}

void TFormCreateRatingFinalEdit::setResultText(const QString& text) {
    ui->EditResult->setText(text);
}

QString TFormCreateRatingFinalEdit::resultText() const {
    return ui->EditResult->text();
}

void TFormCreateRatingFinalEdit::showEvent(QShowEvent* event) {
    // Focus is set after the base handler each time the dialog is shown, so typing goes straight
    // into the result field.
    QDialog::showEvent(event);
    ui->EditResult->setFocus();
}
