#pragma once
// The one database connection: a parameter list of "Name=value" lines (as the
// network profiles write them) turned into Connector/C options, opened and
// closed on demand. The Server line may name several hosts (a cluster): the
// connection goes to the first that answers and is ready for work. A
// connection found lost (server restarted or gone, cluster node cut off) is
// closed at once, so nobody runs a statement on a dead handle, and opened
// again with the same parameters by the next statement.

#include "data/HostList.h"

#include <memory>
#include <QObject>
#include <QString>
#include <QStringList>

struct st_mysql;

class DbConnection : public QObject {
    Q_OBJECT
public:
    // Client-side options that the parameter lines do not carry.
    struct Options {
        // preferred: TLS when the server offers it; required: no plain
        // connection; verify: TLS with the certificate and host checked.
        QString tls = QStringLiteral("preferred");
        QString caFile; // for verify; empty: the system's trusted CAs
        unsigned connectTimeoutS = 10;
        unsigned readTimeoutS = 60;
        unsigned writeTimeoutS = 60;
    };

    explicit DbConnection(QObject* parent = nullptr);
    ~DbConnection() override;

    // The parameter list; replaced as a whole on every profile switch.
    QStringList& params() { return params_; }
    const QStringList& params() const { return params_; }
    // Value of the line "name=value" (name compared without case), or empty.
    QString paramValue(const QString& name) const;
    // Overwrites a text that held a secret, in every copy sharing its bytes;
    // only for when all of them are done with it.
    static void wipeSecret(QString& text);
    void setOptions(const Options& options) { options_ = options; }

    // Opens the connection with the current parameters, trying the hosts in
    // order; throws the error of the last host when none is reachable and
    // ready, or at once the error of a host that refused the login.
    void open();
    // Closes the connection; signals afterDisconnect() only if it was open.
    void close();
    bool connected() const { return handle_ != nullptr; }
    // Whether the open connection runs over TLS.
    bool encrypted() const;
    // The host the open connection went to.
    const HostPort& activeHost() const { return activeHost_; }
    // Closed by a loss (not on purpose): the next statement reconnects.
    bool lost() const { return lost_; }

    // Set by the transaction runner while a transaction is open: a failed
    // statement then ends the transaction, and only the runner may repeat it.
    void setInTransaction(bool open) { inTransaction_ = open; }
    bool inTransaction() const { return inTransaction_; }

    // The handle for a statement about to run. After a loss it reconnects
    // first (a failure throws the composed connection message); a connection
    // closed on purpose throws EDatabaseError.
    st_mysql* handle();
    // Called with the error number of a failed statement: a lost connection
    // is closed. Returns whether the connection was lost.
    bool checkLost(unsigned errorNumber);
    static bool isLostConnection(unsigned errorNumber);
    // What a cluster node cut off from its cluster answers to any statement;
    // it has not run the statement.
    static constexpr unsigned kNodeNotReady = 1047;
    // Connect errors after which the next host of the list is tried.
    static bool isUnreachable(unsigned errorNumber);

Q_SIGNALS:
    void afterConnect();
    void afterDisconnect();

private:
    struct Closer {
        void operator()(st_mysql* mysql) const;
    };
    using Handle = std::unique_ptr<st_mysql, Closer>;
    Handle connectClient(const HostPort& host);
    QStringView paramText(const QString& name) const;

    QStringList params_;
    Options options_;
    Handle handle_;
    HostPort activeHost_;
    bool lost_ = false;
    bool inTransaction_ = false;
};
