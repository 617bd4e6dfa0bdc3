/*
 * Binds a combo box to a list query: the box shows one field of the rows, and the object keeps an
 * integer key taken from another field. open() and setKeyValue() select the key's row, and a
 * user's choice replaces the key and emits chosen().
 */
#include "profile/KeyedLookup.h"

#include "data/Dataset.h"

#include <QComboBox>

KeyedLookup::KeyedLookup(QComboBox& box, std::unique_ptr<Dataset> list, const QString& keyField,
                         const QString& shownField)
    : box_(box), list_(std::move(list)), model_(*list_), keyField_(keyField),
      shownField_(shownField) {
    box_.setModel(&model_);
    connect(&box_, &QComboBox::activated, this, [this](int row) {
        key_ = list_->value(row, list_->fieldIndex(keyField_)).toInt();
        Q_EMIT chosen();
    });
}

// The box notices the model's destruction and drops it.
KeyedLookup::~KeyedLookup() = default;

void KeyedLookup::open() {
    model_.open();
    box_.setModelColumn(model_.column(shownField_));
    show();
}

void KeyedLookup::close() {
    model_.close();
}

void KeyedLookup::setKeyValue(int key) {
    key_ = key;
    show();
}

QString KeyedLookup::text() const {
    return box_.currentIndex() < 0 ? QString() : box_.currentText();
}

void KeyedLookup::show() {
    int row = -1;
    // A closed list or an unmatched key leaves -1, which empties the box while key_ keeps its
    // value.
    if (list_->active() && list_->locate(keyField_, key_))
        row = list_->recNo() - 1;
    box_.setCurrentIndex(row);
}
