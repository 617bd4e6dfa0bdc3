#include "ui/DatasetGrid.h"

#include "data/DatasetModel.h"
#include "ui/MessageBox.h"

#include <QPointer>
#include <QStyledItemDelegate>

namespace {

// The default text editors, remembered while they are open.
class TrackingDelegate : public QStyledItemDelegate {
public:
    explicit TrackingDelegate(QObject* parent) : QStyledItemDelegate(parent) {
        connect(this, &QAbstractItemDelegate::closeEditor, this, [this](QWidget* editor) {
            if (open_ == editor)
                open_ = nullptr;
        });
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        open_ = editor;
        return editor;
    }
    // A closed editor is hidden at once and deleted later.
    QWidget* open() const { return open_ && !open_->isHidden() ? open_.data() : nullptr; }
    void forget() { open_ = nullptr; }

private:
    mutable QPointer<QWidget> open_;
};

} // namespace

DatasetGrid::DatasetGrid(QWidget* parent) : QTableView(parent) {
    setItemDelegate(new TrackingDelegate(this));
}

QWidget* DatasetGrid::openEditor() const {
    return static_cast<TrackingDelegate*>(itemDelegate())->open();
}

void DatasetGrid::setDatasetModel(DatasetModel* model) {
    disconnect(reloadConnection_);
    disconnect(failureConnection_);
    model_ = model;
    setModel(model);
    if (!model)
        return;
    reloadConnection_ =
        connect(model, &DatasetModel::aboutToReload, this, [this] { commitEditor(); });
    failureConnection_ =
        connect(model, &DatasetModel::writeFailed, this, &DatasetGrid::onWriteFailed);
}

bool DatasetGrid::commitEditor() {
    QWidget* editor = openEditor();
    if (!editor)
        return false;
    static_cast<TrackingDelegate*>(itemDelegate())->forget();
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    return true;
}

void DatasetGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    const QModelIndex cell = currentIndex();
    QTableView::closeEditor(editor, hint);
    // Enter closes with SubmitModelCache; a refused value keeps the cell.
    if (!enterMovesDown_ || hint != QAbstractItemDelegate::SubmitModelCache || !model_ ||
        model_->isPending(cell))
        return;
    const QModelIndex next = cell.sibling(cell.row() + 1, cell.column());
    if (!next.isValid())
        return;
    setCurrentIndex(next);
    edit(next);
}

// The editor opens again only on the cell the user is still on; a cell left
// behind keeps its typed text on view until it is written.
void DatasetGrid::onWriteFailed(int row, int column, const QString& message) {
    MessageBox::showError(message, this);
    const QModelIndex cell = model_ ? model_->index(row, column) : QModelIndex();
    if (!cell.isValid() || cell != currentIndex() || openEditor() ||
        editTriggers() == NoEditTriggers || !(model_->flags(cell) & Qt::ItemIsEditable))
        return;
    edit(cell);
}
