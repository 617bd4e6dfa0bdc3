#pragma once
// The announcement dialog: the stored rich text on its stored background.

#include <memory>
#include <QColor>
#include <QDialog>

namespace Ui {
class TFormAnnPrewiew;
}
class TDataES;
class QTextEdit;

class TFormAnnPrewiew : public QDialog {
    Q_OBJECT
public:
    // Loads the announcement (FormShow); database errors propagate.
    TFormAnnPrewiew(TDataES& dataModule, QWidget* parent = nullptr);
    ~TFormAnnPrewiew() override;

    QTextEdit* RichEdit1() const;
    QColor background() const;

private:
    void FormShow(TDataES& dataModule);

    std::unique_ptr<Ui::TFormAnnPrewiew> ui;
};

// A Windows colour value: red in the low byte, then green, then blue.
QColor windowsColor(int value);
