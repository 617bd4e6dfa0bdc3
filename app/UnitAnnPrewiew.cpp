/*
 * Shows a stored announcement. readAnnouncement fetches the colour and body through GETadv, and
 * the constructor that takes the data module reads them, then delegates to the one that takes an
 * Announcement. FormShow paints the editor's base colour and loads the body as RTF or plain text.
 */
#include "app/UnitAnnPrewiew.h"

#include "data/ADataES.h"
#include "rtf/RtfReader.h"
#include "ui/WindowSize.h"
#include "ui_UnitAnnPrewiew.h"

QColor windowsColor(int value) {
    // Taken as unsigned so the shifts work on the bit pattern; e.g. 0x00FF8040 gives red 0x40,
    // green 0x80, blue 0xFF, and the top byte is ignored.
    const auto v = static_cast<quint32>(value);
    return QColor(static_cast<int>(v & 0xFFu), static_cast<int>((v >> 8) & 0xFFu),
                  static_cast<int>((v >> 16) & 0xFFu));
}

Announcement readAnnouncement(TDataES& dataModule) {
    // The query object is owned here and freed on return, after both fields have been copied into
    // the result.
    const std::unique_ptr<Dataset> adv = dataModule.createQuery(QStringLiteral("GETadv"));
    adv->open();
    return {adv->fieldByName(QStringLiteral("ColorCanvas")).asInteger(),
            adv->fieldByName(QStringLiteral("BodyAdv")).asString()};
}

TFormAnnPrewiew::TFormAnnPrewiew(TDataES& dataModule, QWidget* parent)
    : TFormAnnPrewiew(readAnnouncement(dataModule), parent) {}

TFormAnnPrewiew::TFormAnnPrewiew(const Announcement& announcement, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), ui(new Ui::TFormAnnPrewiew) {
    ui->setupUi(this);
    keepFixedSizeGrownToContent(*this);
    FormShow(announcement);
}

TFormAnnPrewiew::~TFormAnnPrewiew() = default;

QTextEdit* TFormAnnPrewiew::RichEdit1() const {
    return ui->RichEdit1;
}

QColor TFormAnnPrewiew::background() const {
    return ui->RichEdit1->palette().color(QPalette::Base);
}

void TFormAnnPrewiew::FormShow(const Announcement& announcement) {
    QPalette palette = ui->RichEdit1->palette();
    palette.setColor(QPalette::Base, windowsColor(announcement.ColorCanvas));
    ui->RichEdit1->setPalette(palette);
    readRtfOrPlainText(announcement.BodyAdv, *ui->RichEdit1->document());
}
