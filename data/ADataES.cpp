/*
 * Builds the two network profiles from the configuration, loads one of them into the connection's
 * parameter list and opens it. Any failure to open is turned into the composed connection message.
 * changeNET reads the profiles that DataModuleCreate filled; before that call every profile field
 * is an empty string. The connection's connect and disconnect notifications are forwarded as the
 * module's own signals. Named queries are built from the query table, either fresh for one caller
 * or kept once per name in queries_.
 */
#include "data/ADataES.h"

#include "core/Errors.h"
#include "data/Config.h"
#include "data/ConnectionError.h"
#include "data/NamedQueries.h"

TDataES::TDataES(Config& config, QObject* parent) : QObject(parent), config_(config) {
    // Connected in the constructor, so the first open inside DataModuleCreate already reaches the
    // module's listeners.
    connect(&connection_, &DbConnection::afterConnect, this, &TDataES::FDConnection1AfterConnect);
    connect(&connection_, &DbConnection::afterDisconnect, this,
            &TDataES::FDConnection1AfterDisconnect);
}

TDataES::~TDataES() {
    // DataModuleDestroy: close the connection.
    connection_.close();
    // Each profile's Password line holds the clear password, so it is wiped before the profiles go
    // away.
    for (TparamConnect& p : ConnectSRV)
        DbConnection::wipeSecret(p.Password);
}

QString TDataES::DEcryptText(const QString& TextToEncrypt, qint32 Key) {
    QString result;
    result.reserve(TextToEncrypt.size());
    for (const QChar c : TextToEncrypt) {
        // Key is subtracted from each UTF-16 unit, and the result is kept modulo 65536. With Key
        // 1, 'B' (66) becomes 'A' (65) and a unit 0 becomes U+FFFF. A negative Key shifts units
        // upward.
        const qint64 diff = static_cast<qint64>(c.unicode()) - Key;
        result += QChar(static_cast<char16_t>(static_cast<quint64>(diff) & 0xFFFFu));
    }
    return result;
}

void TDataES::fillProfile(TparamConnect& p, int idNET) const {
    // Only idNET 0 picks the internet host and port; every other value picks the intranet ones.
    const bool internet = idNET == 0;
    p.UserName = QStringLiteral("User_Name=") + config_.string(Config::DbUser);
    QString clear = DEcryptText(config_.string(Config::DbPasswordScrambled),
                                config_.integer(Config::DbPasswordKey));
    // The old Password line is wiped before it is replaced, and the clear text is wiped once it
    // has been copied into the new line.
    DbConnection::wipeSecret(p.Password);
    p.Password = QStringLiteral("Password=") + clear;
    DbConnection::wipeSecret(clear);
    p.Server = QStringLiteral("Server=") +
               config_.string(internet ? Config::DbHostInternet : Config::DbHostIntranet);
    p.DataBase = QStringLiteral("Database=") + config_.string(Config::DbName);
    p.Port = QStringLiteral("Port=") +
             QString::number(
                 config_.integer(internet ? Config::DbPortInternet : Config::DbPortIntranet));
}

void TDataES::DataModuleCreate() {
    fillProfile(ConnectSRV[0], 0);
    fillProfile(ConnectSRV[1], 1);
    schoolID = 0;
    userID = -1;
    FIO.clear();
    DbConnection::Options options;
    options.tls = config_.string(Config::DbTls);
    options.caFile = config_.string(Config::DbTlsCa);
    options.connectTimeoutS = static_cast<unsigned>(config_.integer(Config::DbConnectTimeout));
    options.readTimeoutS = static_cast<unsigned>(config_.integer(Config::DbReadTimeout));
    options.writeTimeoutS = static_cast<unsigned>(config_.integer(Config::DbWriteTimeout));
    connection_.setOptions(options);
    // Loads the internet profile and connects; a failure here leaves DataModuleCreate by the
    // composed error.
    changeNET(0);
    connectDB();
}

bool TDataES::changeNET(int idNET) {
    // Closed first so the replaced parameter list takes effect on the next open.
    connection_.close();
    // at() throws std::out_of_range for any idNET other than 0 or 1, before the parameter list is
    // touched.
    const TparamConnect& p = ConnectSRV.at(static_cast<std::size_t>(idNET));
    QStringList& params = connection_.params();
    params.clear();
    params << p.Server << p.DataBase << p.UserName << p.Password << p.Port
           << QStringLiteral("DriverName=MySQL") << QStringLiteral("DriverID=MySQL")
           << QStringLiteral("CharacterSet=utf8") << QStringLiteral("Compress=false")
           << QStringLiteral("TinyIntFormat=tifBoolean");
    return connectDB();
}

bool TDataES::connectDB() {
    try {
        connection_.open();
        return connection_.connected();
    } catch (const std::exception&) {
        throw composeConnectionError(std::current_exception());
    }
}

void TDataES::FDConnection1AfterConnect() {
    Q_EMIT connectionOpened();
}

void TDataES::FDConnection1AfterDisconnect() {
    Q_EMIT connectionClosed();
}

std::unique_ptr<Dataset> TDataES::createQuery(const QString& name) {
    const QueryDef* def = findNamedQuery(name);
    // An unknown name throws at once; nothing is created or cached.
    if (!def)
        throw EDatabaseError(QStringLiteral("Нет запроса с именем '%1'").arg(name));
    auto ds = std::make_unique<Dataset>(connection_, name);
    ds->SQL() = def->lines;
    // The declared types and sizes are later given by syncParams to the parameters it scans from
    // the text under the same names.
    for (const ParamDecl& p : def->params)
        ds->declareParam(p.name, p.type, p.size);
    return ds;
}

Dataset& TDataES::query(const QString& name) {
    // Cached by the exact name (the std::map comparison is case-sensitive). Later calls return the
    // same Dataset with its text, parameter values and rows as the last caller left them.
    auto it = queries_.find(name);
    if (it == queries_.end())
        it = queries_.emplace(name, createQuery(name)).first;
    return *it->second;
}
