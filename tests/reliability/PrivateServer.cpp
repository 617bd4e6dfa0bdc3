/*
 * Drives the mariadb test-service script with the commands start and stop on a data folder inside
 * the temporary directory, passing it the port and account through its environment. A successful
 * start then exports ARM_TEST_DB_* so later test connections reach this server. pause and resume
 * signal the process whose pid the script left in its folder. scalar reads one value over a TCP
 * connection opened and closed for each call, and the destructor stops the server.
 */
#include "tests/reliability/PrivateServer.h"

#include "tests/support/TestDatabase.h"

#include <csignal>
#include <mysql.h>
#include <QFile>
#include <QProcess>

namespace {
const QString kUser = QStringLiteral("arm_restart");
const QString kPassword = QStringLiteral("arm_restart_pw");
} // namespace

// The port is picked once, so each later start brings the server back on the same port.
PrivateServer::PrivateServer() : port_(freeLoopbackPort()) {}

PrivateServer::~PrivateServer() {
    stop();
}

bool PrivateServer::run(const QString& command) {
    QProcess script;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ARM_DB_PORT"), QString::number(port_));
    env.insert(QStringLiteral("ARM_DB_USER"), kUser);
    env.insert(QStringLiteral("ARM_DB_PASSWORD"), kPassword);
    script.setProcessEnvironment(env);
    // Merged channels put the script's stderr into the text kept as error().
    script.setProcessChannelMode(QProcess::MergedChannels);
    script.start(sourceFile(QStringLiteral("scripts/test-services/mariadb")),
                 {command, dir_.filePath(QStringLiteral("db"))});
    // A run over 120 s, a crash or a nonzero exit code all count as failure.
    const bool ok = script.waitForFinished(120000) && script.exitStatus() == QProcess::NormalExit &&
                    script.exitCode() == 0;
    error_ = ok ? QString() : QString::fromLocal8Bit(script.readAll());
    return ok;
}

bool PrivateServer::start() {
    if (!run(QStringLiteral("start")))
        return false;
    // The variables are set only after the script succeeded, so a failed start leaves the
    // environment as it was.
    qputenv("ARM_TEST_DB_HOST", "127.0.0.1");
    qputenv("ARM_TEST_DB_PORT", QByteArray::number(port_));
    qputenv("ARM_TEST_DB_USER", kUser.toUtf8());
    qputenv("ARM_TEST_DB_PASSWORD", kPassword.toUtf8());
    return true;
}

bool PrivateServer::stop() {
    // A server stopped by SIGSTOP would not act on the stop command, so it is continued first; the
    // result of resume is not checked, and run overwrites its error.
    resume();
    return run(QStringLiteral("stop"));
}

// The script keeps the server's pid in the pid file of its folder.
bool PrivateServer::sendSignal(int number) {
    QFile file(dir_.filePath(QStringLiteral("db/pid")));
    bool ok = file.open(QIODevice::ReadOnly);
    // An unreadable file or text that is not a number leaves ok false and pid 0.
    const pid_t pid = ok ? file.readAll().trimmed().toInt(&ok) : 0;
    // The pid > 0 check matters: kill with 0 or a negative pid signals a whole process group.
    ok = ok && pid > 0 && kill(pid, number) == 0;
    error_ = ok ? QString() : QStringLiteral("no server process to signal");
    return ok;
}

bool PrivateServer::pause() {
    return sendSignal(SIGSTOP);
}

bool PrivateServer::resume() {
    return sendSignal(SIGCONT);
}

QString PrivateServer::scalar(const QString& database, const QString& sql) const {
    MYSQL* mysql = mysql_init(nullptr);
    // TCP is forced so the connection goes to port_ and not to a local socket.
    const unsigned protocol = MYSQL_PROTOCOL_TCP;
    mysql_optionsv(mysql, MYSQL_OPT_PROTOCOL, &protocol);
    // The two markers tell a failed connection from a failed query; an empty string means no row
    // or a NULL value.
    QString out = QStringLiteral("<no connection>");
    if (mysql_real_connect(mysql, "127.0.0.1", kUser.toUtf8().constData(),
                           kPassword.toUtf8().constData(), database.toUtf8().constData(),
                           static_cast<unsigned>(port_), nullptr, 0)) {
        const QByteArray q = sql.toUtf8();
        out = QStringLiteral("<query failed>");
        if (mysql_real_query(mysql, q.constData(), static_cast<unsigned long>(q.size())) == 0) {
            MYSQL_RES* res = mysql_store_result(mysql);
            MYSQL_ROW row = res ? mysql_fetch_row(res) : nullptr;
            out = row && row[0] ? QString::fromUtf8(row[0]) : QString();
            if (res)
                mysql_free_result(res);
        }
    }
    mysql_close(mysql);
    return out;
}
