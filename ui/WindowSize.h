#pragma once
// Fixed-size dialogs that never cut their content.

class QDialog;

// Makes dialog a fixed-size dialog whose size is the size it has now (the one
// its form was drawn with), grown wherever its layout needs more room: fonts
// larger than those the form was drawn for widen and heighten it instead of
// cutting text. The size follows the layout again whenever it changes.
void keepFixedSizeGrownToContent(QDialog& dialog);
