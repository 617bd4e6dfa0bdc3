#include "ui/Desktop.h"

#include <QDesktopServices>
#include <QProcess>

namespace Desktop {
namespace {
bool recording = false;
QList<Request> recorded;
} // namespace

void openUrl(const QUrl& url) {
    if (recording) {
        recorded.append({QString(), {}, url});
        return;
    }
    QDesktopServices::openUrl(url);
}

void startProgram(const QString& program, const QStringList& arguments) {
    if (recording) {
        recorded.append({program, arguments, QUrl()});
        return;
    }
    QProcess::startDetached(program, arguments);
}

void setRecording(bool on) {
    recording = on;
    recorded.clear();
}

QList<Request> takeRecorded() {
    QList<Request> out;
    out.swap(recorded);
    return out;
}

} // namespace Desktop
