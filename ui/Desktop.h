#pragma once
// The desktop seam: hands an address to the user's default application or
// starts a program. Tests switch to recording instead.

#include <QString>
#include <QStringList>
#include <QUrl>

namespace Desktop {

struct Request {
    QString program; // empty for an address
    QStringList arguments;
    QUrl url;
};

void openUrl(const QUrl& url);
// Starts a program detached; the result is not examined by callers.
void startProgram(const QString& program, const QStringList& arguments);

void setRecording(bool on);
QList<Request> takeRecorded();

} // namespace Desktop
