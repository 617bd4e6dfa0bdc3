#pragma once
// A Qt table model over a dataset, for grids and lookup lists. The model owns
// the dataset's lifecycle (open, rebuild, sort, refresh of one row) and
// announces every change, so a view never sees rows change behind its back.
// With an update target it is editable: a changed value is written at once
// with UPDATE <table> SET <field>=? WHERE <key>=?. A value that cannot be
// written is kept as typed (shown in its cell, offered to the next editor)
// until a later write succeeds, so nothing the user typed is lost.

#include <functional>
#include <map>
#include <optional>
#include <QAbstractTableModel>
#include <QHash>
#include <QStringList>

class Dataset;

class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DatasetModel(Dataset& dataset, QObject* parent = nullptr);

    // Read access and parameters; change rows only through the model.
    Dataset& dataset() const { return dataset_; }

    // Lifecycle. Each first writes values still waiting (throws when one
    // cannot be written) and keeps the rows when the query fails.
    void open();
    void rebuild(const QStringList& lines); // new SQL text, then open
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override; // SortSQL
    void close();
    // Reads the editable fields of one row again by its key.
    void refreshRow(int row);
    // Writes the values that were refused earlier; throws the first failure.
    void submitPending();
    // Open editors committed and pending values written; throws when one
    // cannot be.
    void commitEdits();
    bool hasPending() const { return !pending_.empty(); }
    bool isPending(const QModelIndex& index) const {
        return pending_.count({index.row(), index.column()}) > 0;
    }

    // Presentation.
    void setTitle(const QString& field, const QString& title) { titles_[field.toLower()] = title; }
    void setAlignment(const QString& field, Qt::Alignment alignment) {
        alignments_[field.toLower()] = alignment;
    }
    // Fields that exist in the dataset but are not columns of the model.
    void setHidden(const QStringList& fields);
    // Background of a whole row, by the row's values; an invalid QVariant
    // keeps the view's default.
    void setRowBackground(std::function<QVariant(const Dataset&, int row)> background) {
        rowBackground_ = std::move(background);
    }
    // The model column of a field, or -1 (hidden or unknown).
    int column(const QString& field) const;
    QString field(int column) const;

    // Makes the listed fields editable, written to table (as written in SQL,
    // e.g. `db`.`kes_application`) by the key field.
    void setUpdateTarget(const QString& table, const QString& keyField, const QStringList& fields);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Writes at once; false when refused (the typed text is kept and
    // writeFailed follows through the event loop, never inside the call).
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

Q_SIGNALS:
    // Before the rows are replaced: views commit their open editors.
    void aboutToReload();
    // A write was refused; the typed text stays in the cell.
    void writeFailed(int row, int column, const QString& message);

private:
    bool editable(int column) const;
    int datasetColumn(int column) const { return columns_.value(column, -1); }
    // Converts and writes one typed value; throws on failure.
    void write(int row, int column, const QVariant& typed);
    // Runs the steps that replace the rows: open editors committed, pending
    // writes, the fetch (with new text, restored on failure), then the swap
    // between the model's reset signals.
    void reloadWith(const std::optional<QStringList>& lines);
    void mapColumns();

    Dataset& dataset_;
    QHash<QString, QString> titles_;
    QHash<QString, Qt::Alignment> alignments_;
    QStringList hidden_;
    QList<int> columns_; // model column -> dataset column
    std::function<QVariant(const Dataset&, int)> rowBackground_;
    QString table_;
    QString keyField_;
    QStringList editableFields_;
    // Typed values not yet stored, by (row, model column).
    std::map<std::pair<int, int>, QVariant> pending_;
    bool signalFailures_ = true;
};
