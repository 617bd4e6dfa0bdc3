#pragma once
// Every message box of the program: an error or an information icon with one
// OK button. Tests switch to recording, so no box waits for a human.

#include <QString>
#include <QStringList>

class QWidget;

namespace MessageBox {

enum class Kind { Error, Information };

struct Shown {
    Kind kind;
    QString text;
};

void showError(const QString& text, QWidget* parent = nullptr);
void showInfo(const QString& text, QWidget* parent = nullptr);

// Tests: record boxes instead of showing them.
void setRecording(bool on);
// The boxes recorded since the last call, oldest first; clears the record.
QList<Shown> takeRecorded();

} // namespace MessageBox
