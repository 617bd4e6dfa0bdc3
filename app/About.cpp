/*
 * Builds the About dialog from its form and fills the subtitle, comments and legal-name labels
 * from the configuration. It also turns the legal-name label into a link: an event filter on that
 * label catches left-button releases and opens the address that siteUrl builds from the configured
 * host.
 */
#include "app/About.h"

#include "data/Config.h"
#include "ui/CommandGuard.h"
#include "ui/Desktop.h"
#include "ui/WindowSize.h"
#include "ui_About.h"

#include <QMouseEvent>
#include <QUrl>

QUrl siteUrl(const Config& config) {
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(config.string(Config::SiteHost));
    url.setPath(QStringLiteral("/"));
    return url;
}

TAboutBox::TAboutBox(const Config& config, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), ui(new Ui::TAboutBox),
      config_(config) {
    ui->setupUi(this);
    keepFixedSizeGrownToContent(*this);
    ui->ProgramIcon->setPixmap(QPixmap(QStringLiteral(":/program.png")));
    ui->Label2->setText(config.string(Config::AboutSubtitle));
    ui->Comments->setText(config.string(Config::AboutComments));
    ui->Label3->setText(config.string(Config::AboutLegalName));
    ui->Label3->installEventFilter(this);
}

TAboutBox::~TAboutBox() = default;

bool TAboutBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui->Label3 && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // The click runs through guardCommand with this dialog passed along. Returning true stops
        // the release from reaching the label itself.
        guardCommand([this] { Label3Click(); }, this);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TAboutBox::Label3Click() {
    Desktop::openUrl(siteUrl(config_));
}
