#pragma once
// "Инструкция пользователю" and "on-Line помощь": the manual and the help
// pages on the configured help server, opened by the desktop.

#include <QUrl>

class Config;

// http://<help server>:<help port>/<path>
QUrl helpUrl(const Config& config, const QString& path);

void openManual(const Config& config);
void openOnlineHelp(const Config& config);
