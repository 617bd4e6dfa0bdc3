/*
 * showError and showInfo both go through show. It records the kind and text when recording is on,
 * and otherwise runs a modal QMessageBox with one OK button that blocks until it is closed.
 */
#include "ui/MessageBox.h"

#include "ui/Recorder.h"

#include <QApplication>
#include <QMessageBox>

namespace MessageBox {
namespace {

Recorder<Shown> recorder;

void show(Kind kind, const QString& text, QWidget* parent) {
    if (recorder.record({kind, text}))
        return;
    QMessageBox box(kind == Kind::Error ? QMessageBox::Critical : QMessageBox::Information,
                    QApplication::applicationDisplayName(), text, QMessageBox::Ok,
                    parent ? parent : QApplication::activeWindow());
    box.exec();
}

} // namespace

void showError(const QString& text, QWidget* parent) {
    show(Kind::Error, text, parent);
}
void showInfo(const QString& text, QWidget* parent) {
    show(Kind::Information, text, parent);
}

void setRecording(bool on) {
    recorder.setActive(on);
}

QList<Shown> takeRecorded() {
    return recorder.take();
}

} // namespace MessageBox
