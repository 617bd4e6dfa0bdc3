#pragma once
// Windows that never cut their content: each starts at the size its form was
// drawn with, grown wherever its layout needs more room, so fonts larger than
// those the form was drawn for widen and heighten it instead of cutting text.

class QDialog;
class QMdiSubWindow;
class QSize;
class QWidget;

// Makes dialog a fixed-size dialog whose size is the size it has now (the one
// its form was drawn with), grown to its content. The size follows the layout
// again whenever it changes.
void keepFixedSizeGrownToContent(QDialog& dialog);

// Puts a window just shown in the middle of the screen it is on.
void centreOnScreen(QWidget& window);

// Sizes the frame of a window just shown in an MDI area: the window gets the
// size drawn grown to its content, but the frame no more than the area shows
// (a small screen), and the frame lies in the area where it fits there.
void startGrownToContent(QMdiSubWindow& frame, QSize drawn);
