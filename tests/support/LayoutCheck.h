#pragma once
// Layout checks for window tests: nothing a user reads or clicks is cut.

#include <QStringList>

class QWidget;

// Every visible text label and button under window, group boxes and panels
// included, has the room its size hint asks for (a word-wrapped label: its
// minimum width and the height its text needs at the width it got) and lies
// inside each widget that holds it, and no form in a scroll area is wider than
// the area shows. Returns one line per cut widget.
QStringList cutWidgets(const QWidget& window);

// Makes every font set on root or a widget under it, and the application's
// font, factor times larger: the widgets as a system with larger fonts shows
// them. The caller restores the application's font.
void scaleFonts(QWidget& root, double factor);
