#include "data/DatasetModel.h"

#include "data/Dataset.h"
#include "data/Errors.h"

#include <QLocale>

DatasetModel::DatasetModel(Dataset& dataset, QObject* parent)
    : QAbstractTableModel(parent), dataset_(dataset) {}

void DatasetModel::reload() {
    beginResetModel();
    endResetModel();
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
    return parent.isValid() || !dataset_.active() ? 0 : dataset_.fieldCount();
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return dataset_.value(index.row(), index.column());
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    const QString field = dataset_.fieldNames().at(section);
    return titles_.value(field.toLower(), field);
}

bool DatasetModel::editable(int column) const {
    if (table_.isEmpty() || column < 0 || column >= dataset_.fieldCount())
        return false;
    return editableFields_.contains(dataset_.fieldNames().at(column), Qt::CaseInsensitive);
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (editable(index.column()))
        f |= Qt::ItemIsEditable;
    return f;
}

bool DatasetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || !editable(index.column()))
        return false;
    const int row = index.row();
    const int column = index.column();
    const QString field = dataset_.fieldNames().at(column);
    QVariant stored = value;
    try {
        const QVariant current = dataset_.value(row, column);
        const bool numeric =
            current.typeId() == QMetaType::Double || current.typeId() == QMetaType::LongLong;
        if (numeric && value.typeId() == QMetaType::QString) {
            // Typed numbers use the decimal separator of the user's settings.
            bool ok = false;
            const QString text = value.toString().trimmed();
            const double d = QLocale().toDouble(text, &ok);
            if (!ok)
                throw Exception(QStringLiteral("\"%1\" не является числом").arg(text));
            stored = d;
        }
        const int keyColumn = dataset_.fieldIndex(keyField_);
        if (keyColumn < 0)
            throw EDatabaseError(QStringLiteral("Поле ключа '%1' не найдено").arg(keyField_));
        Dataset update(dataset_.connection());
        update.SQL() << QStringLiteral("UPDATE %1 SET `%2`=:value WHERE `%3`=:key")
                            .arg(table_, field, keyField_);
        update.paramByName(QStringLiteral("value")).value = stored;
        update.paramByName(QStringLiteral("key")).value = dataset_.value(row, keyColumn);
        update.execSQL();
    } catch (const Exception& e) {
        Q_EMIT writeFailed(e.message());
        return false;
    } catch (const std::exception& e) {
        Q_EMIT writeFailed(QString::fromLocal8Bit(e.what()));
        return false;
    }
    dataset_.setCachedValue(row, column, stored);
    Q_EMIT dataChanged(index.siblingAtColumn(0), index.siblingAtColumn(columnCount() - 1));
    return true;
}
