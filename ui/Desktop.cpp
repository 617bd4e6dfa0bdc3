/*
 * Each request is first offered to one recorder. Only when recording is off does openUrl go to
 * QDesktopServices and startProgram to QProcess::startDetached, whose result is dropped.
 */
#include "ui/Desktop.h"

#include "ui/Recorder.h"

#include <QDesktopServices>
#include <QProcess>

namespace Desktop {
namespace {
Recorder<Request> recorder;
} // namespace

void openUrl(const QUrl& url) {
    if (recorder.record({QString(), {}, url}))
        return;
    QDesktopServices::openUrl(url);
}

void startProgram(const QString& program, const QStringList& arguments) {
    if (recorder.record({program, arguments, QUrl()}))
        return;
    QProcess::startDetached(program, arguments);
}

void setRecording(bool on) {
    recorder.setActive(on);
}

QList<Request> takeRecorded() {
    return recorder.take();
}

} // namespace Desktop
