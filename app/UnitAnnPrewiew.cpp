#include "app/UnitAnnPrewiew.h"

#include "rtf/RtfReader.h"
#include "data/ADataES.h"
#include "ui_UnitAnnPrewiew.h"

QColor windowsColor(int value) {
    const auto v = static_cast<quint32>(value);
    return QColor(static_cast<int>(v & 0xFFu), static_cast<int>((v >> 8) & 0xFFu),
                  static_cast<int>((v >> 16) & 0xFFu));
}

TFormAnnPrewiew::TFormAnnPrewiew(TDataES& dataModule, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), ui(new Ui::TFormAnnPrewiew) {
    ui->setupUi(this);
    setFixedSize(695, 422);
    FormShow(dataModule);
}

TFormAnnPrewiew::~TFormAnnPrewiew() = default;

QTextEdit* TFormAnnPrewiew::RichEdit1() const {
    return ui->RichEdit1;
}

QColor TFormAnnPrewiew::background() const {
    return ui->RichEdit1->palette().color(QPalette::Base);
}

void TFormAnnPrewiew::FormShow(TDataES& dataModule) {
    Dataset& adv = dataModule.query(QStringLiteral("GETadv"));
    struct Closer {
        Dataset& ds;
        ~Closer() { ds.close(); }
    } closer{adv};
    adv.open();
    QPalette palette = ui->RichEdit1->palette();
    palette.setColor(QPalette::Base,
                     windowsColor(adv.fieldByName(QStringLiteral("ColorCanvas")).asInteger()));
    ui->RichEdit1->setPalette(palette);
    readRtfOrPlainText(adv.fieldByName(QStringLiteral("BodyAdv")).asString(),
                       *ui->RichEdit1->document());
}
