#pragma once
// A grid over a DatasetModel. Before the model replaces its rows the open
// editor is committed, so a typed value is written, not dropped; a refused
// write shows its message and, while the user is still on that cell, opens
// the editor again on the typed text.

#include <QTableView>

class DatasetModel;

class DatasetGrid : public QTableView {
    Q_OBJECT
public:
    explicit DatasetGrid(QWidget* parent = nullptr);

    void setDatasetModel(DatasetModel* model);
    DatasetModel* datasetModel() const { return model_; }
    // Writes what the open editor holds and closes it; false when no editor
    // was open.
    bool commitEditor();
    // The editor open now, or null.
    QWidget* openEditor() const;
    // Enter in a cell writes it and opens the same column of the next row,
    // so a column is filled from the keyboard alone.
    void setEnterMovesDown(bool on) { enterMovesDown_ = on; }

protected:
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void onWriteFailed(int row, int column, const QString& message);

    DatasetModel* model_ = nullptr;
    bool enterMovesDown_ = false;
    QMetaObject::Connection reloadConnection_;
    QMetaObject::Connection failureConnection_;
};
