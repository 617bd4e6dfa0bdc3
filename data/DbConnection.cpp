#include "data/DbConnection.h"

#include "data/Errors.h"

#include <mysql.h>

namespace {

constexpr unsigned kSslConnectionError = 2026; // CR_SSL_CONNECTION_ERROR

[[noreturn]] void throwClientError(MYSQL* mysql) {
    const unsigned number = mysql_errno(mysql);
    const QString text = QString::fromUtf8(mysql_error(mysql));
    mysql_close(mysql);
    throw EDbEngineError(number, text);
}

} // namespace

DbConnection::DbConnection(QObject* parent) : QObject(parent) {}

DbConnection::~DbConnection() {
    if (handle_)
        mysql_close(handle_);
}

QString DbConnection::paramValue(const QString& name) const {
    for (const QString& line : params_) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0 && line.left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return {};
}

MYSQL* DbConnection::connectClient() {
    MYSQL* mysql = mysql_init(nullptr);
    if (!mysql)
        throw Exception(QStringLiteral("Out of memory while creating the database client"));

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

    const QByteArray host = paramValue(QStringLiteral("Server")).toUtf8();
    const QByteArray db = paramValue(QStringLiteral("Database")).toUtf8();
    const QByteArray user = paramValue(QStringLiteral("User_Name")).toUtf8();
    const QByteArray password = paramValue(QStringLiteral("Password")).toUtf8();
    const unsigned port = paramValue(QStringLiteral("Port")).toUInt();
    if (!mysql_real_connect(mysql, host.constData(), user.constData(), password.constData(),
                            db.constData(), port, nullptr, 0))
        throwClientError(mysql);
    if (tls != QLatin1String("preferred") && !mysql_get_ssl_cipher(mysql)) {
        mysql_close(mysql);
        throw EDbEngineError(kSslConnectionError,
                             QStringLiteral("TLS/SSL error: TLS is required, but the server does "
                                            "not offer it"));
    }
    return mysql;
}

void DbConnection::open() {
    if (handle_)
        return;
    handle_ = connectClient();
    Q_EMIT afterConnect();
}

void DbConnection::close() {
    if (!handle_)
        return;
    mysql_close(handle_);
    handle_ = nullptr;
    Q_EMIT afterDisconnect();
}

bool DbConnection::encrypted() const {
    return handle_ && mysql_get_ssl_cipher(handle_);
}

MYSQL* DbConnection::handle() const {
    if (!handle_)
        throw EDatabaseError(QStringLiteral("Нет соединения с базой данных"));
    return handle_;
}
