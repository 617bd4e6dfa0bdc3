#include "ui/RadioGroup.h"

#include <QGridLayout>
#include <QRadioButton>

RadioGroup::RadioGroup(QWidget* parent) : QGroupBox(parent) {
    setLayout(new QGridLayout);
}

void RadioGroup::setItems(const QStringList& items) {
    items_ = items;
    rebuild();
}

void RadioGroup::setColumns(int columns) {
    columns_ = qMax(1, columns);
    rebuild();
}

void RadioGroup::rebuild() {
    // Forms may set the index before the items exist; keep it for them.
    const int selected = buttons_.isEmpty() ? requested_ : itemIndex();
    qDeleteAll(buttons_);
    buttons_.clear();
    auto* grid = static_cast<QGridLayout*>(layout());
    const int rows = (static_cast<int>(items_.size()) + columns_ - 1) / columns_;
    for (int i = 0; i < items_.size(); ++i) {
        auto* b = new QRadioButton(items_[i], this);
        // Items fill the columns top to bottom, then left to right.
        grid->addWidget(b, rows ? i % rows : 0, rows ? i / rows : 0);
        connect(b, &QRadioButton::clicked, this, [this, i] { Q_EMIT clicked(i); });
        buttons_.append(b);
    }
    setItemIndex(selected);
}

int RadioGroup::itemIndex() const {
    for (int i = 0; i < buttons_.size(); ++i)
        if (buttons_[i]->isChecked())
            return i;
    return -1;
}

void RadioGroup::setItemIndex(int index) {
    requested_ = index;
    // A stored preset may name an item past the last one: the last one stands for it.
    if (index >= 0 && !buttons_.isEmpty()) {
        buttons_[qMin(index, static_cast<int>(buttons_.size()) - 1)]->setChecked(true);
        return;
    }
    // No selection: radio buttons cannot all be unchecked while exclusive.
    for (QRadioButton* b : buttons_) {
        b->setAutoExclusive(false);
        b->setChecked(false);
        b->setAutoExclusive(true);
    }
}
