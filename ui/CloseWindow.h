#pragma once
// Closes a working window from its own button. Inside the main window the
// MDI frame around it is what must close (it closes the window first); a
// window shown on its own closes itself.

class QWidget;

void closeWindow(QWidget& window);
