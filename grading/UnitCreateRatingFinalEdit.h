#pragma once
// The dialog in which the expert enters the result of one work: the work's
// participant code on top, the result below.

#include <memory>
#include <QDialog>

namespace Ui {
class TFormCreateRatingFinalEdit;
}

class TFormCreateRatingFinalEdit : public QDialog {
    Q_OBJECT
public:
    explicit TFormCreateRatingFinalEdit(QWidget* parent = nullptr);
    ~TFormCreateRatingFinalEdit() override;

    void setCode(const QString& code);
    QString code() const;
    void setResultText(const QString& text);
    QString resultText() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::TFormCreateRatingFinalEdit> ui;
};
