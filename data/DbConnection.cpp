#include "data/DbConnection.h"

#include "core/Errors.h"
#include "data/ConnectionError.h"

#include <mysql.h>
#include <openssl/crypto.h>
#include <QScopeGuard>

namespace {

constexpr unsigned kSslConnectionError = 2026; // CR_SSL_CONNECTION_ERROR

[[noreturn]] void throwClientError(MYSQL* mysql) {
    throw EDbEngineError(mysql_errno(mysql), QString::fromUtf8(mysql_error(mysql)));
}

// The second column of the first row of a SHOW statement, or empty.
QByteArray shownValue(MYSQL* mysql, const char* statement) {
    if (mysql_query(mysql, statement))
        throwClientError(mysql);
    std::unique_ptr<MYSQL_RES, void (*)(MYSQL_RES*)> result(mysql_store_result(mysql),
                                                            mysql_free_result);
    if (!result)
        throwClientError(mysql);
    const MYSQL_ROW row = mysql_fetch_row(result.get());
    return row && mysql_num_fields(result.get()) > 1 && row[1] ? QByteArray(row[1]) : QByteArray();
}

// A cluster node accepts connections even when it is not part of the
// cluster's primary component; it then refuses every query on a table.
void requireReady(MYSQL* mysql) {
    if (shownValue(mysql, "SHOW VARIABLES LIKE 'wsrep_on'") == "ON" &&
        shownValue(mysql, "SHOW STATUS LIKE 'wsrep_ready'") != "ON")
        throw EDbEngineError(DbConnection::kNodeNotReady,
                             QStringLiteral("WSREP has not yet prepared node for application use"));
}

} // namespace

DbConnection::DbConnection(QObject* parent) : QObject(parent) {}

void DbConnection::Closer::operator()(MYSQL* mysql) const {
    mysql_close(mysql);
}

// The password line is shared with the profile it came from; both end here.
DbConnection::~DbConnection() {
    for (QString& line : params_)
        if (line.startsWith(QLatin1String("Password="), Qt::CaseInsensitive))
            wipeSecret(line);
}

void DbConnection::wipeSecret(QString& text) {
    // Text from a literal lives in read-only memory and holds no secret.
    if (text.data_ptr().isMutable())
        OPENSSL_cleanse(const_cast<QChar*>(text.constData()),
                        static_cast<std::size_t>(text.size()) * sizeof(QChar));
}

QStringView DbConnection::paramText(const QString& name) const {
    for (const QString& line : params_) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0 && QStringView(line).left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return QStringView(line).mid(eq + 1);
    }
    return {};
}

QString DbConnection::paramValue(const QString& name) const {
    return paramText(name).toString();
}

DbConnection::Handle DbConnection::connectClient(const HostPort& hostPort) {
    Handle client(mysql_init(nullptr));
    if (!client)
        throw Exception(QStringLiteral("Out of memory while creating the database client"));
    MYSQL* mysql = client.get();

    // TCP always, even for "localhost": the server is a network peer.
    const unsigned protocol = MYSQL_PROTOCOL_TCP;
    mysql_optionsv(mysql, MYSQL_OPT_PROTOCOL, &protocol);
    mysql_optionsv(mysql, MYSQL_OPT_CONNECT_TIMEOUT, &options_.connectTimeoutS);
    mysql_optionsv(mysql, MYSQL_OPT_READ_TIMEOUT, &options_.readTimeoutS);
    mysql_optionsv(mysql, MYSQL_OPT_WRITE_TIMEOUT, &options_.writeTimeoutS);
    const my_bool no = 0;
    const my_bool yes = 1;
    mysql_optionsv(mysql, MYSQL_OPT_RECONNECT, &no);
    // CharacterSet=utf8 is served as utf8mb4, its superset that keeps 4-byte
    // characters intact.
    const QString charset = paramValue(QStringLiteral("CharacterSet"));
    const QByteArray charsetName =
        charset.compare(QLatin1String("utf8"), Qt::CaseInsensitive) == 0 || charset.isEmpty()
            ? QByteArrayLiteral("utf8mb4")
            : charset.toLatin1();
    mysql_optionsv(mysql, MYSQL_SET_CHARSET_NAME, charsetName.constData());
    if (paramValue(QStringLiteral("Compress"))
            .compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        mysql_optionsv(mysql, MYSQL_OPT_COMPRESS, nullptr);
    // Connector/C uses TLS whenever the server offers it once TLS is asked
    // for; it refuses a server without TLS only when the certificate is
    // verified, so "required" is checked after connecting.
    const QString tls = options_.tls.toLower();
    mysql_optionsv(mysql, MYSQL_OPT_SSL_ENFORCE, &yes);
    const QByteArray caFile = options_.caFile.toLocal8Bit();
    if (tls == QLatin1String("verify")) {
        mysql_optionsv(mysql, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &yes);
        if (!caFile.isEmpty())
            mysql_optionsv(mysql, MYSQL_OPT_SSL_CA, caFile.constData());
    }

    const QByteArray host = hostPort.host.toUtf8();
    const QByteArray db = paramValue(QStringLiteral("Database")).toUtf8();
    const QByteArray user = paramValue(QStringLiteral("User_Name")).toUtf8();
    // The one UTF-8 copy of the password lives for the connect only.
    QByteArray password = paramText(QStringLiteral("Password")).toUtf8();
    const auto wipePassword = qScopeGuard([&password] {
        OPENSSL_cleanse(password.data(), static_cast<std::size_t>(password.capacity()));
    });
    // Found rows, not changed rows: an update that writes the value a row
    // already holds still counts, so zero means the row is gone.
    if (!mysql_real_connect(mysql, host.constData(), user.constData(), password.constData(),
                            db.constData(), hostPort.port, nullptr, CLIENT_FOUND_ROWS))
        throwClientError(mysql);
    requireReady(mysql);
    if (tls != QLatin1String("preferred") && !mysql_get_ssl_cipher(mysql))
        throw EDbEngineError(kSslConnectionError,
                             QStringLiteral("TLS/SSL error: TLS is required, but the server does "
                                            "not offer it"));
    return client;
}

void DbConnection::open() {
    if (handle_)
        return;
    const std::vector<HostPort> hosts = parseHostList(paramValue(QStringLiteral("Server")),
                                                      paramValue(QStringLiteral("Port")).toUInt());
    for (std::size_t i = 0; !handle_; ++i) {
        try {
            handle_ = connectClient(hosts[i]);
            activeHost_ = hosts[i];
        } catch (const EDbEngineError& e) {
            if (!isUnreachable(e.errorNumber()) || i + 1 == hosts.size())
                throw;
        }
    }
    lost_ = false;
    Q_EMIT afterConnect();
}

void DbConnection::close() {
    lost_ = false;
    if (!handle_)
        return;
    handle_.reset();
    Q_EMIT afterDisconnect();
}

bool DbConnection::encrypted() const {
    return handle_ && mysql_get_ssl_cipher(handle_.get());
}

MYSQL* DbConnection::handle() {
    if (!handle_ && lost_) {
        try {
            open();
        } catch (const std::exception&) {
            throw composeConnectionError(std::current_exception());
        }
    }
    if (!handle_)
        throw EDatabaseError(QStringLiteral("Нет соединения с базой данных"));
    return handle_.get();
}

bool DbConnection::isLostConnection(unsigned errorNumber) {
    return errorNumber == 2006    // CR_SERVER_GONE_ERROR
           || errorNumber == 2013 // CR_SERVER_LOST
           || errorNumber == 2055 // CR_SERVER_LOST_EXTENDED
           || errorNumber == kNodeNotReady;
}

bool DbConnection::isUnreachable(unsigned errorNumber) {
    return EDbEngineError::kindOf(errorNumber) == EDbEngineError::Kind::ServerGone ||
           errorNumber == 2005     // CR_UNKNOWN_HOST
           || errorNumber == 1040; // ER_CON_COUNT_ERROR: that node is full
}

bool DbConnection::checkLost(unsigned errorNumber) {
    if (!isLostConnection(errorNumber) || !handle_)
        return false;
    close();
    lost_ = true;
    return true;
}
