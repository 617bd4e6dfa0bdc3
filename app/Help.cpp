/*
 * Builds plain-http addresses on the configured help server and port. It hands the manual's PDF
 * and the online help index, both under help11v3, to the desktop to open.
 */
#include "app/Help.h"

#include "data/Config.h"
#include "ui/Desktop.h"

QUrl helpUrl(const Config& config, const QString& path) {
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(config.string(Config::HelpServer));
    url.setPort(config.integer(Config::HelpPort));
    url.setPath(QLatin1Char('/') + path);
    return url;
}

void openManual(const Config& config) {
    Desktop::openUrl(helpUrl(config, QStringLiteral("help11v3/help11v3.pdf")));
}

void openOnlineHelp(const Config& config) {
    Desktop::openUrl(helpUrl(config, QStringLiteral("help11v3/index.htm")));
}
