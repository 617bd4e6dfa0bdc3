#include "ui/MessageBox.h"

#include <QApplication>
#include <QMessageBox>

namespace MessageBox {
namespace {

bool recording = false;
QList<Shown> recorded;

void show(Kind kind, const QString& text, QWidget* parent) {
    if (recording) {
        recorded.append({kind, text});
        return;
    }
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
    recording = on;
    recorded.clear();
}

QList<Shown> takeRecorded() {
    QList<Shown> out;
    out.swap(recorded);
    return out;
}

} // namespace MessageBox
