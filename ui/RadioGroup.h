#pragma once
// A captioned group of radio buttons in columns, read and set by item index.
// Setting the index from code does not fire clicked(); only the user does.

#include <QGroupBox>
#include <QList>
#include <QStringList>

class QRadioButton;

class RadioGroup : public QGroupBox {
    Q_OBJECT
    Q_PROPERTY(QStringList items READ items WRITE setItems)
    Q_PROPERTY(int columns READ columns WRITE setColumns)
    Q_PROPERTY(int itemIndex READ itemIndex WRITE setItemIndex)
public:
    explicit RadioGroup(QWidget* parent = nullptr);

    QStringList items() const { return items_; }
    void setItems(const QStringList& items);
    int columns() const { return columns_; }
    void setColumns(int columns);
    // -1 when no item is selected.
    int itemIndex() const;
    // Past the last item selects the last one; below 0 selects none.
    void setItemIndex(int index);
    QRadioButton* button(int index) const { return buttons_.value(index); }

Q_SIGNALS:
    // The user picked an item.
    void clicked(int index);

private:
    void rebuild();

    QStringList items_;
    int columns_ = 1;
    int requested_ = -1;
    QList<QRadioButton*> buttons_;
};
