#pragma once
// A small query dataset: SQL text as a list of lines with :name parameters,
// bound by name without regard to case and sent as real prepared-statement
// parameters; open() fetches every row, then a cursor walks them.
// A statement cut off by a lost connection runs once more after a successful
// reconnect when that cannot apply it twice: always when the loss came before
// the statement was executed, and for reads and idempotent writes also when
// it came while the statement ran. Otherwise the failure is reported.
// A statement undone by a write conflict runs again after a short pause, a
// few times. Inside a transaction neither happens here: the transaction's
// runner repeats the whole transaction.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

class DbConnection;
struct st_mysql_stmt;

enum class FieldType { Unknown, String, Integer, Float, Date };

struct Param {
    QString name;
    FieldType type = FieldType::Unknown; // Unknown: the bound value decides
    int size = 0;
    QVariant value;
};

// One value of the current row, with the conversions callers read it by.
// NULL (and a read past the last row) gives 0, an empty text or a null date.
class Field {
public:
    Field(QString name, QVariant value) : name_(std::move(name)), value_(std::move(value)) {}
    const QString& name() const { return name_; }
    const QVariant& value() const { return value_; }
    bool isNull() const { return value_.isNull(); }
    int asInteger() const;
    qint64 asLargeInt() const;
    double asFloat() const;
    QString asString() const;
    QDate asDate() const;

private:
    QString name_;
    QVariant value_;
};

class Dataset {
public:
    explicit Dataset(DbConnection& connection, QString name = {});

    const QString& name() const { return name_; }
    DbConnection& connection() const { return connection_; }

    // The SQL text, one entry per line; parameters follow the text.
    QStringList& SQL() { return sql_; }
    const QStringList& SQL() const { return sql_; }
    QString text() const { return sql_.join(QLatin1Char('\n')); }

    // Declares a parameter's type and size (the catalogue does this).
    void declareParam(const QString& name, FieldType type, int size);
    // The parameter of that name (case ignored); throws EDatabaseError.
    Param& paramByName(const QString& name);
    const std::vector<Param>& params();

    // What a query returned: field names and types, and every row.
    struct Result {
        QStringList fields;
        std::vector<FieldType> types;
        std::vector<std::vector<QVariant>> rows;
    };
    // Runs a query that returns rows and fetches them all; on failure the
    // rows held before stay.
    void open() { adopt(fetch()); }
    // The two halves of open(), for owners that must announce the change of
    // rows between them: fetch() runs the query and changes nothing here,
    // adopt() replaces the rows and puts the cursor on the first.
    Result fetch();
    void adopt(Result result);
    void close();
    // Runs a statement that changes rows; returns the affected row count.
    quint64 execSQL();
    // Marks the statement as one that may run twice with the effect of once
    // (e.g. UPDATE t SET f=:value WHERE key=:key), so execSQL may repeat it
    // after a lost connection even if the first run reached the server.
    void setIdempotent(bool idempotent) { idempotent_ = idempotent; }
    bool active() const { return active_; }

    int recordCount() const { return static_cast<int>(rows_.size()); }
    void first() { cursor_ = 0; }
    void next();
    bool eof() const { return cursor_ >= rows_.size(); }
    int recNo() const { return eof() ? 0 : static_cast<int>(cursor_) + 1; }
    // Moves to the first row whose field equals value; false leaves the cursor.
    bool locate(const QString& fieldName, const QVariant& value);

    int fieldCount() const { return static_cast<int>(fields_.size()); }
    const QStringList& fieldNames() const { return fields_; }
    int fieldIndex(const QString& name) const; // -1 when unknown
    FieldType fieldType(int column) const { return types_.at(static_cast<std::size_t>(column)); }
    Field fieldByName(const QString& name) const;
    const QVariant& value(int row, int column) const { return rows_[row][column]; }
    void setCachedValue(int row, int column, const QVariant& v) { rows_[row][column] = v; }

private:
    // Throws the error of a failed statement; a lost connection is closed
    // and reported with the composed connection message.
    [[noreturn]] void fail(unsigned errorNumber, const char* text);
    [[noreturn]] void fail(st_mysql_stmt* stmt);
    // Runs step; after a lost connection once more when repeatable allows,
    // after a write conflict up to kConflictAttempts times in all.
    template <typename Step> auto retrying(bool repeatable, Step step) -> decltype(step());
    void syncParams();
    struct Prepared;
    Prepared prepare();
    Result fetchOnce();

    DbConnection& connection_;
    QString name_;
    QStringList sql_;
    QString scannedText_;
    bool scanned_ = false;
    std::vector<Param> params_;
    std::vector<Param> declared_;
    QString statement_;        // the text with each :name turned into ?
    std::vector<int> binding_; // parameter index for each ?
    bool active_ = false;
    bool idempotent_ = false;
    bool executed_ = false; // the statement of the current run reached execute
    QStringList fields_;
    std::vector<FieldType> types_;
    std::vector<std::vector<QVariant>> rows_;
    std::size_t cursor_ = 0;
};
