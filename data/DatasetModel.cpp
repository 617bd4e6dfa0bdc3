/*
 * Shows a Dataset as a Qt table, writes edits back and keeps the edits that could not be written.
 * columns_ maps each visible model column to a dataset column. Every reload commits open editors
 * and writes pending values first, fetches, then swaps the rows between the reset signals. An edit
 * becomes a one-field UPDATE by key, run through its own Dataset on the same connection. A refused
 * value stays in pending_ under (row, model column), and data() shows and edits it from there
 * until a write succeeds; a write that matched no row drops it instead.
 */
#include "data/DatasetModel.h"

#include "core/Errors.h"
#include "data/ADataES.h"
#include "data/Dataset.h"
#include "data/NumberText.h"

#include <optional>
#include <QColor>
#include <QLocale>
#include <QScopedValueRollback>

namespace {

// Cells whose typed value is not stored yet.
const QColor kPendingBackground(255, 205, 205);

// A write that matched no row: the typed value has nowhere to go.
class RowGone : public EDatabaseError {
public:
    RowGone()
        : EDatabaseError(QStringLiteral(
              "Запись больше не существует: она удалена или изменена другим пользователем")) {}
};

// Only text is parsed; a value that already has a type passes through unchanged. For an Integer
// field, " 42 " is trimmed and read as 42 in the user's locale, while "abc" throws an Exception
// naming it as not a number. A Date is read in the locale's short format, and an invalid date
// throws the same way.
QVariant converted(const QVariant& typed, FieldType type) {
    if (typed.typeId() != QMetaType::QString)
        return typed;
    const QString text = typed.toString().trimmed();
    bool ok = true;
    QVariant value;
    switch (type) {
    case FieldType::Float:
        return readNumber(text);
    case FieldType::Integer:
        value = QLocale().toLongLong(text, &ok);
        break;
    case FieldType::Date:
        value = QLocale().toDate(text, QLocale::ShortFormat);
        ok = value.toDate().isValid();
        break;
    case FieldType::String:
    case FieldType::Unknown:
        return typed;
    }
    if (!ok)
        throw Exception(QStringLiteral("\"%1\" не является %2")
                            .arg(text, type == FieldType::Date ? QStringLiteral("датой")
                                                               : QStringLiteral("числом")));
    return value;
}

// The text an editor starts with: numbers in the user's regional format.
QVariant editText(const QVariant& value) {
    // Formats with the same QLocale that converted() parses with, so text left unchanged in an
    // editor reads back to the same value. A null value becomes an empty string rather than an
    // invalid QVariant.
    switch (value.typeId()) {
    case QMetaType::Double:
        return QLocale().toString(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::LongLong:
        return QLocale().toString(value.toLongLong());
    case QMetaType::QDate:
        return QLocale().toString(value.toDate(), QLocale::ShortFormat);
    default:
        return value.isNull() ? QVariant(QString()) : value;
    }
}

} // namespace

DatasetModel::DatasetModel(Dataset& dataset, QObject* parent)
    : QAbstractTableModel(parent), dataset_(dataset) {
    mapColumns();
}

// ---- lifecycle --------------------------------------------------------------

// Views write their open editors (a refusal stays pending, reported by the
// throw below rather than a second message), then every pending value.
void DatasetModel::commitEdits() {
    {
        // While views commit their editors in reply to aboutToReload, setData queues no
        // writeFailed. A refused value stays pending, and submitPending then reports it by
        // throwing. The rollback restores the flag before that call.
        const QScopedValueRollback<bool> quiet(signalFailures_, false);
        Q_EMIT aboutToReload();
    }
    submitPending();
}

void DatasetModel::reloadWith(const std::optional<QStringList>& lines) {
    // Pending entries are keyed by row index, so they must be written before new rows can give
    // those indexes to other records.
    commitEdits();
    const QStringList before = dataset_.SQL();
    if (lines)
        dataset_.SQL() = *lines;
    Dataset::Result result;
    try {
        // Fetching before beginResetModel means a failed query leaves the model, its rows and
        // (after the restore) its SQL text as they were.
        result = dataset_.fetch();
    } catch (...) {
        dataset_.SQL() = before;
        throw;
    }
    // Replacing the rows and remapping the columns inside one reset keeps views from ever pairing
    // new rows with an old column map.
    beginResetModel();
    dataset_.adopt(std::move(result));
    mapColumns();
    endResetModel();
}

void DatasetModel::open() {
    reloadWith(std::nullopt);
}

void DatasetModel::rebuild(const QStringList& lines) {
    reloadWith(lines);
}

void DatasetModel::sort(int column, Qt::SortOrder) {
    const QString name = field(column);
    if (name.isEmpty())
        return;
    // The order argument is not passed on; only the column's field name goes to
    // TDataES::sortedSQL.
    reloadWith(TDataES::sortedSQL(dataset_.SQL(), name));
}

void DatasetModel::close() {
    commitEdits();
    beginResetModel();
    dataset_.close();
    mapColumns();
    endResetModel();
}

void DatasetModel::refreshRow(int row) {
    // Without an update target there is no table or key to read by, so nothing happens.
    if (table_.isEmpty() || row < 0 || row >= rowCount())
        return;
    const int key = dataset_.fieldIndex(keyField_);
    Dataset fresh(dataset_.connection());
    QStringList fields;
    for (const QString& f : std::as_const(editableFields_))
        fields << QStringLiteral("`%1`").arg(f);
    fresh.SQL() << QStringLiteral("SELECT %1 FROM %2 WHERE `%3`=:key")
                       .arg(fields.join(QLatin1Char(',')), table_, keyField_);
    fresh.paramByName(QStringLiteral("key")).value = dataset_.value(row, key);
    fresh.open();
    // A key that no longer matches a row throws RowGone, and the cached values stay as they were.
    if (fresh.recordCount() == 0)
        throw RowGone();
    for (const QString& f : std::as_const(editableFields_)) {
        dataset_.setCachedValue(row, dataset_.fieldIndex(f), fresh.fieldByName(f).value());
        // The fresh value replaces any pending one. For a hidden field column() gives -1, and no
        // such entry exists to erase.
        pending_.erase({row, column(f)});
    }
    Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void DatasetModel::submitPending() {
    while (!pending_.empty()) {
        // The entry is copied because write() erases it. Each pass removes one entry on success or
        // RowGone, so the loop ends; any other failure leaves the entry and propagates out.
        const auto [cell, typed] = *pending_.begin();
        write(cell.first, cell.second, typed);
    }
}

// ---- presentation -----------------------------------------------------------

void DatasetModel::setHidden(const QStringList& fields) {
    beginResetModel();
    hidden_ = fields;
    mapColumns();
    endResetModel();
}

// An inactive dataset gives no columns. Example: fields id, name, note with hidden "NAME" give
// columns_ = [0, 2], so model column 1 is dataset column 2.
void DatasetModel::mapColumns() {
    columns_.clear();
    if (!dataset_.active())
        return;
    for (int i = 0; i < dataset_.fieldCount(); ++i)
        if (!hidden_.contains(dataset_.fieldNames().at(i), Qt::CaseInsensitive))
            columns_ << i;
}

int DatasetModel::column(const QString& name) const {
    // An unknown field gives fieldIndex -1, which columns_ never holds, so the result is -1 as
    // well.
    return static_cast<int>(columns_.indexOf(dataset_.fieldIndex(name)));
}

QString DatasetModel::field(int column) const {
    const int i = datasetColumn(column);
    return i < 0 ? QString() : dataset_.fieldNames().at(i);
}

void DatasetModel::setUpdateTarget(const QString& table, const QString& keyField,
                                   const QStringList& fields) {
    table_ = table;
    keyField_ = keyField;
    editableFields_ = fields;
}

int DatasetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !dataset_.active() ? 0 : dataset_.recordCount();
}

int DatasetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const auto pending = pending_.find({index.row(), index.column()});
    switch (role) {
    case Qt::DisplayRole:
        if (pending != pending_.end())
            return pending->second;
        return dataset_.value(index.row(), datasetColumn(index.column()));
    case Qt::EditRole:
        // The edit role returns the pending value as typed, so the next editor starts from the
        // user's text rather than the stored value.
        if (pending != pending_.end())
            return pending->second;
        return editText(dataset_.value(index.row(), datasetColumn(index.column())));
    case Qt::BackgroundRole:
        if (pending != pending_.end())
            return kPendingBackground;
        return rowBackground_ ? rowBackground_(dataset_, index.row()) : QVariant();
    case Qt::TextAlignmentRole: {
        // setAlignment stores its keys in lower case, so the lookup lowers the field name too.
        const auto a = alignments_.find(field(index.column()).toLower());
        return a == alignments_.end() ? QVariant() : QVariant(int(*a));
    }
    default:
        return {};
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    const QString name = field(section);
    return titles_.value(name.toLower(), name);
}

// ---- writing ----------------------------------------------------------------

bool DatasetModel::editable(int column) const {
    if (table_.isEmpty())
        return false;
    return editableFields_.contains(field(column), Qt::CaseInsensitive);
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (editable(index.column()))
        f |= Qt::ItemIsEditable;
    return f;
}

void DatasetModel::write(int row, int column, const QVariant& typed) {
    const int target = datasetColumn(column);
    // Conversion runs before any SQL is sent, so unparsable text throws without touching the
    // database.
    const QVariant value = converted(typed, dataset_.fieldType(target));
    const int key = dataset_.fieldIndex(keyField_);
    if (key < 0)
        throw EDatabaseError(QStringLiteral("Поле ключа '%1' не найдено").arg(keyField_));
    Dataset update(dataset_.connection());
    update.SQL() << QStringLiteral("UPDATE %1 SET `%2`=:value WHERE `%3`=:key")
                        .arg(table_, dataset_.fieldNames().at(target), keyField_);
    update.paramByName(QStringLiteral("value")).value = value;
    update.paramByName(QStringLiteral("key")).value = dataset_.value(row, key);
    // Setting a field to a value may run twice with the same effect, so a
    // write cut off by a lost connection is sent again after the reconnect.
    update.setIdempotent(true);
    // Zero affected rows means the key matched nothing. The entry is erased before the throw, so
    // the value is dropped and submitPending cannot loop on it.
    if (update.execSQL() == 0) {
        pending_.erase({row, column});
        throw RowGone();
    }
    // The cache takes the converted value, so the cell then shows the value in its stored type.
    dataset_.setCachedValue(row, target, value);
    pending_.erase({row, column});
    Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
}

bool DatasetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || !editable(index.column()))
        return false;
    const int row = index.row();
    const int column = index.column();
    QString message;
    bool keep = true;
    try {
        write(row, column, value);
        return true;
    } catch (const RowGone& e) {
        message = e.message();
        keep = false;
    } catch (const Exception& e) {
        message = e.message();
    } catch (const std::exception& e) {
        message = QString::fromLocal8Bit(e.what());
    }
    if (keep)
        pending_[{row, column}] = value;
    // The whole row is announced so that the pending background, or its removal, is repainted.
    Q_EMIT dataChanged(index.siblingAtColumn(0), index.siblingAtColumn(columnCount() - 1));
    if (signalFailures_)
        QMetaObject::invokeMethod(
            this, [this, row, column, message] { Q_EMIT writeFailed(row, column, message); },
            Qt::QueuedConnection);
    return false;
}
