#pragma once
// A lookup box: a combo box over a list query of keys and names that holds a
// key value. A key without a row in the list shows an empty box and stays the
// value until the user chooses a row, so saving stores it unchanged.

#include "data/DatasetModel.h"

#include <memory>
#include <QObject>

class Dataset;
class QComboBox;

class KeyedLookup : public QObject {
    Q_OBJECT
public:
    KeyedLookup(QComboBox& box, std::unique_ptr<Dataset> list, const QString& keyField,
                const QString& shownField);
    ~KeyedLookup() override;

    // Fills the box from the list query, keeping the key value.
    void open();
    void close();

    void setKeyValue(int key);
    int keyValue() const { return key_; }
    // The name of the chosen row; empty when the key has no row.
    QString text() const;

Q_SIGNALS:
    // The user chose a row (the key value is already the chosen one).
    void chosen();

private:
    void show();

    QComboBox& box_;
    std::unique_ptr<Dataset> list_;
    DatasetModel model_;
    int keyColumn_ = -1;
    QString keyField_;
    QString shownField_;
    int key_ = 0;
};
