/*
 * Runs a dataset's SQL text as a MySQL prepared statement. syncParams scans the text into the
 * statement sent to the server and one Param per distinct name. prepare binds those values, and
 * fetch and execSQL execute the statement inside retrying. retrying repeats the work after a lost
 * connection (one reconnect) or a write conflict outside a transaction. fetch buffers the whole
 * result on the client and copies it into QVariant rows; adopt makes such a Result current with
 * the cursor on the first row, and Field converts one cell. Client errors go through fail, which
 * separates a lost connection from other engine errors.
 */
#include "data/Dataset.h"

#include "core/Errors.h"
#include "data/ConflictRetry.h"
#include "data/ConnectionError.h"
#include "data/DbConnection.h"
#include "data/ParamScanner.h"

#include <cstring>
#include <memory>
#include <mysql.h>
#include <QDateTime>

namespace {

// A statement cut off by a lost connection (already closed); composed is the
// message the user sees when it is not run again. A node that refused the
// statement for being cut off from its cluster has not run it.
struct ConnectionLost {
    // Built at the moment the loss is detected, from the engine error that reported it.
    Exception composed;
    // False when the error was DbConnection::kNodeNotReady; every other lost-connection error
    // counts as possibly run.
    bool mayHaveRun;
};

struct StmtCloser {
    // Lets the statement be closed on every exit, including the throws from fail.
    void operator()(MYSQL_STMT* s) const { mysql_stmt_close(s); }
};
using StmtPtr = std::unique_ptr<MYSQL_STMT, StmtCloser>;

// Storage that must outlive mysql_stmt_execute for the bound parameters.
struct ParamBuffers {
    // Index i of each vector belongs to placeholder i; only the vector matching that bind's type
    // is filled. The MYSQL_BIND entries point into these vectors, so they must not be resized
    // after binding.
    std::vector<MYSQL_BIND> binds;
    std::vector<QByteArray> strings;
    std::vector<long long> ints;
    std::vector<double> doubles;
    std::vector<MYSQL_TIME> times;
    std::vector<char> nulls;
};

// A declared type wins. Otherwise the variant's type decides: for example, bool becomes Integer
// (bound as 0 or 1) and QDateTime falls through to String.
FieldType effectiveType(const Param& p) {
    if (p.type != FieldType::Unknown)
        return p.type;
    switch (p.value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        return FieldType::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return FieldType::Float;
    case QMetaType::QDate:
        return FieldType::Date;
    default:
        return FieldType::String;
    }
}

void bindParam(ParamBuffers& buf, std::size_t i, const Param& p) {
    MYSQL_BIND& b = buf.binds[i];
    std::memset(&b, 0, sizeof b);
    // A null or invalid value binds SQL NULL whatever the declared type.
    if (p.value.isNull() || !p.value.isValid()) {
        b.buffer_type = MYSQL_TYPE_NULL;
        return;
    }
    switch (effectiveType(p)) {
    case FieldType::Integer: {
        bool ok = false;
        // Text such as "12a" fails the conversion and throws, naming the parameter, before
        // anything is executed.
        buf.ints[i] = p.value.toLongLong(&ok);
        if (!ok)
            throw EDatabaseError(
                QStringLiteral("Параметр '%1': значение \"%2\" не является целым числом")
                    .arg(p.name, p.value.toString()));
        b.buffer_type = MYSQL_TYPE_LONGLONG;
        b.buffer = &buf.ints[i];
        return;
    }
    case FieldType::Float: {
        bool ok = false;
        buf.doubles[i] = p.value.toDouble(&ok);
        if (!ok)
            throw EDatabaseError(QStringLiteral("Параметр '%1': значение \"%2\" не является числом")
                                     .arg(p.name, p.value.toString()));
        b.buffer_type = MYSQL_TYPE_DOUBLE;
        b.buffer = &buf.doubles[i];
        return;
    }
    case FieldType::Date: {
        const QDate d = p.value.toDate();
        if (!d.isValid())
            throw EDatabaseError(QStringLiteral("Параметр '%1': значение \"%2\" не является датой")
                                     .arg(p.name, p.value.toString()));
        MYSQL_TIME& t = buf.times[i];
        // Time fields stay zero; only year, month and day are sent for a DATE.
        std::memset(&t, 0, sizeof t);
        t.year = static_cast<unsigned>(d.year());
        t.month = static_cast<unsigned>(d.month());
        t.day = static_cast<unsigned>(d.day());
        t.time_type = MYSQL_TIMESTAMP_DATE;
        b.buffer_type = MYSQL_TYPE_DATE;
        b.buffer = &t;
        return;
    }
    case FieldType::String:
    case FieldType::Unknown:
        // The bytes are held in strings[i] so the pointer stays valid until execute. The length is
        // given explicitly, so no terminator is needed.
        buf.strings[i] = p.value.toString().toUtf8();
        b.buffer_type = MYSQL_TYPE_STRING;
        b.buffer = buf.strings[i].data();
        b.buffer_length = static_cast<unsigned long>(buf.strings[i].size());
        return;
    }
}

// Result columns: numbers and dates bound natively, everything else as text.
struct Column {
    enum Kind { Int, Double, Date, DateTime, Text, Bytes } kind;
    QByteArray data;
    unsigned long length = 0;
    // Filled by the client library on each row fetch, through the pointers set up in fetchOnce.
    my_bool isNull = 0;
    my_bool error = 0;
    long long i = 0;
    double d = 0;
    MYSQL_TIME t{};
};

// TINY covers one-byte integers, which come back as Int. Default branch: a field whose charsetnr
// is 63, other than a decimal, is read as raw bytes; every other field, decimals included, is read
// as UTF-8 text.
Column::Kind kindOf(const MYSQL_FIELD& f) {
    switch (f.type) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_LONGLONG:
    case MYSQL_TYPE_YEAR:
    case MYSQL_TYPE_BIT:
        return Column::Int;
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
        return Column::Double;
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE:
        return Column::Date;
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP:
        return Column::DateTime;
    default:
        return f.charsetnr == 63 && f.type != MYSQL_TYPE_NEWDECIMAL && f.type != MYSQL_TYPE_DECIMAL
                   ? Column::Bytes
                   : Column::Text;
    }
}

FieldType fieldTypeOf(Column::Kind kind) {
    switch (kind) {
    case Column::Int:
        return FieldType::Integer;
    case Column::Double:
        return FieldType::Float;
    case Column::Date:
    case Column::DateTime:
        return FieldType::Date;
    case Column::Text:
    case Column::Bytes:
        break;
    }
    return FieldType::String;
}

// A NULL cell becomes an invalid QVariant, which Field turns into 0, an empty string or an invalid
// date.
QVariant columnValue(const Column& c) {
    if (c.isNull)
        return {};
    switch (c.kind) {
    case Column::Int:
        return QVariant::fromValue<qlonglong>(c.i);
    case Column::Double:
        return c.d;
    case Column::Date:
        // Date columns are bound as DATETIME (see fetchOnce); only the date part is used here.
        return QDate(static_cast<int>(c.t.year), static_cast<int>(c.t.month),
                     static_cast<int>(c.t.day));
    case Column::DateTime:
        return QDateTime(QDate(static_cast<int>(c.t.year), static_cast<int>(c.t.month),
                               static_cast<int>(c.t.day)),
                         QTime(static_cast<int>(c.t.hour), static_cast<int>(c.t.minute),
                               static_cast<int>(c.t.second)));
    case Column::Text:
        return QString::fromUtf8(c.data.constData(), static_cast<qsizetype>(c.length));
    case Column::Bytes:
        return QByteArray(c.data.constData(), static_cast<qsizetype>(c.length));
    }
    return {};
}

} // namespace

// ---- Field ------------------------------------------------------------------

qint64 Field::asLargeInt() const {
    // A NULL cell reads as 0.
    if (value_.isNull())
        return 0;
    // A double is truncated toward zero: 2.9 gives 2, and -2.9 gives -2.
    if (value_.typeId() == QMetaType::Double)
        return static_cast<qint64>(value_.toDouble());
    bool ok = false;
    // Other values are parsed as trimmed text. Blank text gives 0 without error, while "12abc" or
    // a date throws EDatabaseError.
    const qint64 v = value_.toString().trimmed().toLongLong(&ok);
    if (!ok && !value_.toString().trimmed().isEmpty())
        throw EDatabaseError(QStringLiteral("Поле '%1': \"%2\" не является целым числом")
                                 .arg(name_, value_.toString()));
    return v;
}

int Field::asInteger() const {
    return static_cast<int>(asLargeInt());
}

double Field::asFloat() const {
    if (value_.isNull())
        return 0;
    bool ok = false;
    const double v = value_.toDouble(&ok);
    // As in asLargeInt, blank text gives 0 and any other non-numeric text throws.
    if (!ok && !value_.toString().trimmed().isEmpty())
        throw EDatabaseError(
            QStringLiteral("Поле '%1': \"%2\" не является числом").arg(name_, value_.toString()));
    return v;
}

QString Field::asString() const {
    if (value_.isNull())
        return {};
    // A QDate is formatted day first with dots, for example 05.03.2024. Every other type,
    // QDateTime included, goes through QVariant::toString.
    if (value_.typeId() == QMetaType::QDate)
        return value_.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    return value_.toString();
}

QDate Field::asDate() const {
    if (value_.isNull())
        return {};
    if (value_.typeId() == QMetaType::QDateTime)
        return value_.toDateTime().date();
    if (value_.typeId() == QMetaType::QDate)
        return value_.toDate();
    // Text is parsed from its first ten characters as yyyy-MM-dd; anything else gives an invalid
    // QDate.
    return QDate::fromString(value_.toString().left(10), Qt::ISODate);
}

// ---- Dataset ----------------------------------------------------------------

struct Dataset::Prepared {
    // The statement and the buffers its binds point at travel together out of prepare. Moving the
    // vectors keeps their heap storage, so the bound pointers stay valid.
    StmtPtr stmt;
    ParamBuffers buffers;
};

Dataset::Dataset(DbConnection& connection, QString name)
    : connection_(connection), name_(std::move(name)) {}

// When checkLost reports the connection lost, fail throws ConnectionLost with the composed
// message; otherwise it throws the engine error itself. Either way it never returns.
void Dataset::fail(unsigned errorNumber, const char* text) {
    EDbEngineError error(errorNumber, QString::fromUtf8(text));
    if (connection_.checkLost(errorNumber))
        throw ConnectionLost{composeConnectionError(std::make_exception_ptr(error)),
                             errorNumber != DbConnection::kNodeNotReady};
    throw error;
}

template <typename Step> auto Dataset::retrying(bool repeatable, Step step) -> decltype(step()) {
    // Allows at most one reconnect per call; a second lost connection throws the composed message.
    bool reconnected = false;
    for (int attempt = 1;; ++attempt) {
        try {
            // Cleared each attempt and set by the step just before execute, so a loss while
            // preparing counts as not run and may always be repeated.
            executed_ = false;
            return step();
        } catch (const ConnectionLost& lost) {
            // In a transaction the server has dropped the statements before
            // this one: only the transaction's runner can repeat them.
            if (reconnected || connection_.inTransaction() ||
                (executed_ && lost.mayHaveRun && !repeatable))
                throw lost.composed;
            // The next run reconnects first; a failed reconnect throws its
            // own composed message.
            reconnected = true;
        } catch (const EDbEngineError& e) {
            // Conflicts are repeated only outside a transaction, for at most kConflictAttempts
            // runs in all. EDatabaseError and all other engine errors pass straight through.
            if (!isConflict(e.errorNumber()) || connection_.inTransaction() ||
                attempt >= kConflictAttempts)
                throw;
            conflictPause(attempt);
        }
    }
}

void Dataset::fail(MYSQL_STMT* stmt) {
    fail(mysql_stmt_errno(stmt), mysql_stmt_error(stmt));
}

void Dataset::declareParam(const QString& name, FieldType type, int size) {
    // Clearing scanned_ makes the next syncParams apply the declaration even when the text is
    // unchanged.
    declared_.push_back({name, type, size, {}});
    scanned_ = false;
}

// Re-reads the parameter list when the text changed; values of parameters that
// keep their name survive.
void Dataset::syncParams() {
    const QString current = text();
    // Nothing is rescanned while neither the text nor the declarations changed, so the parameter
    // values stay as set.
    if (scanned_ && current == scannedText_)
        return;
    QStringList names;
    statement_ = scanParams(current, names);
    std::vector<Param> fresh;
    binding_.clear();
    for (const QString& n : names) {
        // Names are compared case-insensitively, so a repeated name shares one Param. Example:
        // names {a, b, A} give params_ {a, b} and binding_ {0, 1, 0}.
        auto same = [&](const Param& p) { return p.name.compare(n, Qt::CaseInsensitive) == 0; };
        auto it = std::find_if(fresh.begin(), fresh.end(), same);
        if (it == fresh.end()) {
            Param p{n, FieldType::Unknown, 0, {}};
            if (auto d = std::find_if(declared_.begin(), declared_.end(), same);
                d != declared_.end()) {
                p.type = d->type;
                p.size = d->size;
            }
            // A value survives from the previous list under the same name; new names start null
            // and bind as SQL NULL.
            if (auto old = std::find_if(params_.begin(), params_.end(), same); old != params_.end())
                p.value = old->value;
            fresh.push_back(p);
            it = fresh.end() - 1;
        }
        binding_.push_back(static_cast<int>(it - fresh.begin()));
    }
    params_ = std::move(fresh);
    scannedText_ = current;
    scanned_ = true;
}

const std::vector<Param>& Dataset::params() {
    syncParams();
    return params_;
}

Param& Dataset::paramByName(const QString& name) {
    syncParams();
    for (Param& p : params_)
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return p;
    throw EDatabaseError(QStringLiteral("%1: параметр '%2' не найден")
                             .arg(name_.isEmpty() ? QStringLiteral("Запрос") : name_, name));
}

Dataset::Prepared Dataset::prepare() {
    syncParams();
    MYSQL* mysql = connection_.handle();
    // An empty statement throws EDatabaseError, which retrying never repeats.
    if (statement_.trimmed().isEmpty())
        throw EDatabaseError(QStringLiteral("%1: текст запроса пуст").arg(name_));
    Prepared p;
    p.stmt.reset(mysql_stmt_init(mysql));
    // With no statement handle, the error is read from the connection handle instead.
    if (!p.stmt)
        fail(mysql_errno(mysql), mysql_error(mysql));
    const QByteArray sql = statement_.toUtf8();
    if (mysql_stmt_prepare(p.stmt.get(), sql.constData(), static_cast<unsigned long>(sql.size())))
        fail(p.stmt.get());
    const std::size_t n = binding_.size();
    // Guards against the scanned names and the server's placeholder count disagreeing, which would
    // bind the wrong values.
    if (mysql_stmt_param_count(p.stmt.get()) != n)
        throw EDatabaseError(
            QStringLiteral("%1: число параметров не совпадает с текстом запроса").arg(name_));
    ParamBuffers& b = p.buffers;
    b.binds.resize(n);
    b.strings.resize(n);
    b.ints.resize(n);
    b.doubles.resize(n);
    b.times.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        bindParam(b, i, params_[static_cast<std::size_t>(binding_[i])]);
    // With no parameters, the bind call is skipped.
    if (n && mysql_stmt_bind_param(p.stmt.get(), b.binds.data()))
        fail(p.stmt.get());
    return p;
}

Dataset::Result Dataset::fetch() {
    // Always repeatable: a lost connection during a fetch may run it again even after execute.
    return retrying(true, [this] { return fetchOnce(); });
}

Dataset::Result Dataset::fetchOnce() {
    Prepared p = prepare();
    MYSQL_STMT* stmt = p.stmt.get();
    // Set before execute, so a loss from here on counts as possibly run.
    executed_ = true;
    if (mysql_stmt_execute(stmt))
        fail(stmt);
    MYSQL_RES* meta = mysql_stmt_result_metadata(stmt);
    // A statement without a result set, such as an UPDATE, has already run when this throws.
    if (!meta)
        throw EDatabaseError(QStringLiteral("%1: запрос не возвращает строк").arg(name_));
    std::unique_ptr<MYSQL_RES, void (*)(MYSQL_RES*)> metaGuard(meta, mysql_free_result);
    // Buffers every row on the client, which makes the row count below known in advance.
    if (mysql_stmt_store_result(stmt))
        fail(stmt);

    const unsigned count = mysql_num_fields(meta);
    const MYSQL_FIELD* defs = mysql_fetch_fields(meta);
    std::vector<Column> cols(count);
    std::vector<MYSQL_BIND> binds(count);
    Result result;
    for (unsigned i = 0; i < count; ++i) {
        result.fields << QString::fromUtf8(defs[i].name,
                                           static_cast<qsizetype>(defs[i].name_length));
        Column& c = cols[i];
        MYSQL_BIND& b = binds[i];
        std::memset(&b, 0, sizeof b);
        c.kind = kindOf(defs[i]);
        result.types.push_back(fieldTypeOf(c.kind));
        b.is_null = &c.isNull;
        b.length = &c.length;
        b.error = &c.error;
        switch (c.kind) {
        case Column::Int:
            b.buffer_type = MYSQL_TYPE_LONGLONG;
            b.buffer = &c.i;
            break;
        case Column::Double:
            b.buffer_type = MYSQL_TYPE_DOUBLE;
            b.buffer = &c.d;
            break;
        case Column::Date:
        case Column::DateTime:
            // Both date kinds use a DATETIME bind, so time parts are present when columnValue
            // needs them.
            b.buffer_type = MYSQL_TYPE_DATETIME;
            b.buffer = &c.t;
            break;
        case Column::Text:
        case Column::Bytes:
            // Text and bytes start in a 256-byte buffer; longer values are fetched again below.
            c.data.resize(256);
            b.buffer_type = MYSQL_TYPE_STRING;
            b.buffer = c.data.data();
            b.buffer_length = static_cast<unsigned long>(c.data.size());
            break;
        }
    }
    if (count && mysql_stmt_bind_result(stmt, binds.data()))
        fail(stmt);

    std::vector<std::vector<QVariant>>& rows = result.rows;
    rows.reserve(static_cast<std::size_t>(mysql_stmt_num_rows(stmt)));
    for (;;) {
        const int rc = mysql_stmt_fetch(stmt);
        if (rc == MYSQL_NO_DATA)
            break;
        // Only 1 is an error; any other code, including data truncation, goes on, and a truncated
        // column is recognised by its length.
        if (rc == 1)
            fail(stmt);
        std::vector<QVariant> row(count);
        for (unsigned i = 0; i < count; ++i) {
            Column& c = cols[i];
            // Example: a 300-byte value reports length 300, which exceeds 256, so it is fetched
            // whole into a 300-byte array. The shared 256-byte buffer stays for the next row.
            if ((c.kind == Column::Text || c.kind == Column::Bytes) && !c.isNull &&
                c.length > binds[i].buffer_length) {
                // Longer than the buffer: fetch this value whole.
                QByteArray whole(static_cast<qsizetype>(c.length), Qt::Uninitialized);
                MYSQL_BIND one = binds[i];
                one.buffer = whole.data();
                // Fetched from offset 0, so the whole value is read.
                one.buffer_length = c.length;
                if (mysql_stmt_fetch_column(stmt, &one, i, 0))
                    fail(stmt);
                row[i] =
                    c.kind == Column::Text ? QVariant(QString::fromUtf8(whole)) : QVariant(whole);
            } else {
                row[i] = columnValue(c);
            }
        }
        rows.push_back(std::move(row));
    }
    return result;
}

void Dataset::adopt(Result result) {
    // Replaces any current rows; the cursor goes to the first row.
    fields_ = std::move(result.fields);
    types_ = std::move(result.types);
    rows_ = std::move(result.rows);
    cursor_ = 0;
    active_ = true;
}

void Dataset::close() {
    active_ = false;
    rows_.clear();
    fields_.clear();
    types_.clear();
    cursor_ = 0;
}

quint64 Dataset::execSQL() {
    // The dataset is left closed, since a statement run through execSQL returns no rows to keep.
    close();
    // idempotent_ decides whether a statement cut off after execute may be run again on a fresh
    // connection.
    return retrying(idempotent_, [this] {
        Prepared p = prepare();
        executed_ = true;
        if (mysql_stmt_execute(p.stmt.get()))
            fail(p.stmt.get());
        return static_cast<quint64>(mysql_stmt_affected_rows(p.stmt.get()));
    });
}

void Dataset::next() {
    // The cursor stops at rows_.size(), one past the last row.
    if (cursor_ < rows_.size())
        ++cursor_;
}

int Dataset::fieldIndex(const QString& name) const {
    for (int i = 0; i < fields_.size(); ++i)
        if (fields_[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

Field Dataset::fieldByName(const QString& name) const {
    if (!active_)
        throw EDatabaseError(QStringLiteral("%1: набор данных закрыт").arg(name_));
    const int i = fieldIndex(name);
    if (i < 0)
        throw EDatabaseError(QStringLiteral("%1: поле '%2' не найдено").arg(name_, name));
    // Past the last row the field holds a null value, so asInteger gives 0 and asString an empty
    // string.
    return Field(fields_[i], eof() ? QVariant() : rows_[cursor_][static_cast<std::size_t>(i)]);
}

// locate does not check active_; on a closed dataset fields_ is empty, so this throws "not found".
bool Dataset::locate(const QString& fieldName, const QVariant& value) {
    const int i = fieldIndex(fieldName);
    if (i < 0)
        throw EDatabaseError(QStringLiteral("%1: поле '%2' не найдено").arg(name_, fieldName));
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        const QVariant& v = rows_[r][static_cast<std::size_t>(i)];
        // Matches equal variants or equal text, so a qlonglong 5 matches the string "5".
        if (v == value || (!v.isNull() && v.toString() == value.toString())) {
            cursor_ = r;
            return true;
        }
    }
    // When no row matches, the cursor stays where it was.
    return false;
}
