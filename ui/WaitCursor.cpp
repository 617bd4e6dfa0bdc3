/*
 * Sets an override wait cursor when constructed and restores the previous cursor when destroyed.
 */
#include "ui/WaitCursor.h"

#include <QApplication>
#include <QCursor>

WaitCursor::WaitCursor() {
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

WaitCursor::~WaitCursor() {
    if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}
