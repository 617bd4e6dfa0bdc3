#include "tests/support/LayoutCheck.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QWidget>
#include <utility>
#include <vector>

namespace {

bool isChecked(const QWidget& widget) {
    if (const auto* label = qobject_cast<const QLabel*>(&widget))
        return !label->text().isEmpty(); // a picture may be scaled, text may not be cut
    return qobject_cast<const QAbstractButton*>(&widget) != nullptr;
}

QString describe(const QWidget& widget) {
    QString text;
    if (const auto* label = qobject_cast<const QLabel*>(&widget))
        text = label->text();
    else if (const auto* button = qobject_cast<const QAbstractButton*>(&widget))
        text = button->text();
    return QStringLiteral("%1 %2 \"%3\"")
        .arg(QString::fromLatin1(widget.metaObject()->className()), widget.objectName(), text);
}

QString sizeText(QSize size) {
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// What the widget lacks of the room its content needs; empty when nothing.
QString lackOfRoom(const QWidget& widget) {
    const QSize got = widget.size();
    QSize needed = widget.sizeHint();
    if (widget.hasHeightForWidth())
        needed = {widget.minimumSizeHint().width(), widget.heightForWidth(got.width())};
    if (got.width() >= needed.width() && got.height() >= needed.height())
        return {};
    return QStringLiteral("got %1, needs %2").arg(sizeText(got), sizeText(needed));
}

// The first widget holding this one that does not show all of it; content
// of a scroll area counts as shown, since the user scrolls to it.
QString clippedBy(const QWidget& widget, const QWidget& window) {
    // An empty widget (a grid's corner button before it has columns) shows
    // nothing that could be cut.
    if (widget.size().isEmpty())
        return {};
    for (const QWidget* holder = widget.parentWidget(); holder; holder = holder->parentWidget()) {
        if (qobject_cast<const QAbstractScrollArea*>(holder->parentWidget()))
            return {};
        const QRect area(widget.mapTo(holder, QPoint(0, 0)), widget.size());
        if (!holder->rect().contains(area))
            return QStringLiteral("outside %1 %2")
                .arg(holder->objectName(), sizeText(holder->size()));
        if (holder == &window)
            return {};
    }
    return {};
}

// A form in a scroll area may be scrolled down to its last fields, never
// sideways: a form wider than the area cuts every line at the right.
QString scrolledSideways(const QWidget& widget) {
    const auto* area = qobject_cast<const QScrollArea*>(&widget);
    if (!area || !area->widget() || area->widget()->width() <= area->viewport()->width())
        return {};
    return QStringLiteral("QScrollArea %1: form %2 wide in a view %3 wide")
        .arg(area->objectName())
        .arg(area->widget()->width())
        .arg(area->viewport()->width());
}

} // namespace

QStringList cutWidgets(const QWidget& window) {
    QStringList cut;
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&window))
            continue;
        if (const QString fault = scrolledSideways(*widget); !fault.isEmpty())
            cut << fault;
        if (!isChecked(*widget))
            continue;
        for (const QString& fault : {lackOfRoom(*widget), clippedBy(*widget, window)})
            if (!fault.isEmpty())
                cut << describe(*widget) + QStringLiteral(": ") + fault;
    }
    return cut;
}

void scaleFonts(QWidget& root, double factor) {
    auto scaled = [factor](QFont font) {
        if (font.pointSizeF() > 0)
            font.setPointSizeF(font.pointSizeF() * factor);
        else
            font.setPixelSize(qRound(font.pixelSize() * factor));
        return font;
    };
    // All new fonts are taken from the old ones first: a widget's font may
    // hold a size it inherited from a widget that is scaled before it.
    std::vector<std::pair<QWidget*, QFont>> fonts;
    QList<QWidget*> widgets = root.findChildren<QWidget*>();
    widgets.prepend(&root);
    for (QWidget* widget : widgets)
        if (widget->testAttribute(Qt::WA_SetFont))
            fonts.emplace_back(widget, scaled(widget->font()));
    QApplication::setFont(scaled(QApplication::font()));
    for (auto& [widget, font] : fonts)
        widget->setFont(font);
}
