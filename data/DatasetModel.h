#pragma once
// A Qt table model over an open dataset, for grids and lookup lists. With an
// update target it is editable: a changed value is written at once with
// UPDATE <table> SET <field>=? WHERE <key>=? and then shown.

#include <QAbstractTableModel>
#include <QHash>
#include <QStringList>

class Dataset;

class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DatasetModel(Dataset& dataset, QObject* parent = nullptr);

    Dataset& dataset() const { return dataset_; }
    // Call after the dataset was reopened or closed.
    void reload();
    void setTitle(const QString& field, const QString& title) { titles_[field.toLower()] = title; }
    // Makes the listed fields editable, written to table (as written in SQL,
    // e.g. `db`.`kes_application`) by the key field.
    void setUpdateTarget(const QString& table, const QString& keyField, const QStringList& fields);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

Q_SIGNALS:
    // A write was refused; the value shown stays as it was.
    void writeFailed(const QString& message);

private:
    bool editable(int column) const;

    Dataset& dataset_;
    QHash<QString, QString> titles_;
    QString table_;
    QString keyField_;
    QStringList editableFields_;
};
