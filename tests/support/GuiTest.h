#pragma once
// Helpers for window tests: drive the next modal dialog, find menu actions.

#include <functional>
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

// Runs code on the next modal dialog once it is up (the caller then opens it);
// a dialog already open when this is called does not count.
// A dialog that the code leaves open (a failed check) is closed, so the test
// fails instead of waiting forever.
inline void onNextModal(std::function<void(QWidget*)> code) {
    QPointer<QWidget> current = QApplication::activeModalWidget();
    QTimer::singleShot(0, [code = std::move(code), current] {
        QWidget* dialog = nullptr;
        QTRY_VERIFY((dialog = QApplication::activeModalWidget()) != nullptr && dialog != current);
        QPointer<QWidget> guard(dialog);
        code(dialog);
        if (guard && guard->isVisible())
            guard->close();
    });
}
