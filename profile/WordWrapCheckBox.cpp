/*
 * A QCheckBox whose caption wraps into as many lines as its width allows, to the right of the
 * indicator. The size hints ask for one line at full caption length, or for the widest word.
 * heightForWidth measures the wrapped caption with the same flags that paintEvent draws it with,
 * so layouts reserve exactly the lines that get painted. Painting lets the style draw only the
 * indicator, sized to the first line, then draws the caption itself; hitButton makes the whole
 * widget clickable.
 */
#include "profile/WordWrapCheckBox.h"

#include <algorithm>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace {
constexpr int kWrap = Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop;
}

WordWrapCheckBox::WordWrapCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent) {
    // Height-for-width has to be switched on in the policy as well, or layouts never call
    // heightForWidth.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int WordWrapCheckBox::textStart() const {
    return style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this) +
           style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, this);
}

int WordWrapCheckBox::lineHeight() const {
    return std::max(style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, this),
                    fontMetrics().height());
}

QSize WordWrapCheckBox::sizeHint() const {
    return {textStart() + fontMetrics().horizontalAdvance(text()) + 2, lineHeight()};
}

// Narrow enough for one word a line.
QSize WordWrapCheckBox::minimumSizeHint() const {
    int widest = 0;
    for (const QString& word : text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
        widest = std::max(widest, fontMetrics().horizontalAdvance(word));
    return {textStart() + widest + 2, lineHeight()};
}

int WordWrapCheckBox::heightForWidth(int width) const {
    // A width of at least 1 keeps the rect valid when the box is narrower than textStart(); the
    // unbounded height lets boundingRect measure every line.
    const QRect room(0, 0, std::max(1, width - textStart()), QWIDGETSIZE_MAX);
    return std::max(lineHeight(), fontMetrics().boundingRect(room, kWrap, text()).height());
}

void WordWrapCheckBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    option.rect.setHeight(lineHeight()); // the indicator beside the first line
    painter.drawControl(QStyle::CE_CheckBox, option);
    // The Disabled colour group greys the caption of a disabled box, as the style does for the
    // indicator.
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(rect().adjusted(textStart(), 0, 0, 0), kWrap, text());
}

// The whole rect counts, so a click on any wrapped line toggles the box.
bool WordWrapCheckBox::hitButton(const QPoint& pos) const {
    return rect().contains(pos);
}
