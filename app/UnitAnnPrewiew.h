#pragma once
// The announcement dialog: the stored rich text on its stored background.

#include <memory>
#include <QColor>
#include <QDialog>
#include <QString>

namespace Ui {
class TFormAnnPrewiew;
}
class TDataES;
class QTextEdit;

// The announcement as stored: a Windows colour value and the body (RTF or plain).
struct Announcement {
    int ColorCanvas = 0;
    QString BodyAdv;
};

// Reads the announcement with GETadv; database errors propagate.
Announcement readAnnouncement(TDataES& dataModule);

class TFormAnnPrewiew : public QDialog {
    Q_OBJECT
public:
    // Loads the announcement (FormShow); database errors propagate.
    TFormAnnPrewiew(TDataES& dataModule, QWidget* parent = nullptr);
    // Shows an announcement already read.
    explicit TFormAnnPrewiew(const Announcement& announcement, QWidget* parent = nullptr);
    ~TFormAnnPrewiew() override;

    QTextEdit* RichEdit1() const;
    QColor background() const;

private:
    void FormShow(const Announcement& announcement);

    std::unique_ptr<Ui::TFormAnnPrewiew> ui;
};

// A Windows colour value: red in the low byte, then green, then blue.
QColor windowsColor(int value);
