/*
 * Closes the MDI frame around a window if it has one, otherwise the window itself.
 */
#include "ui/CloseWindow.h"

#include <QMdiSubWindow>

void closeWindow(QWidget& window) {
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window.parentWidget()))
        frame->close();
    else
        window.close();
}
