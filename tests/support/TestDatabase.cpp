/*
 * Gives each test executable its own database on the server named by the ARM_TEST_DB_* variables:
 * connects over TCP, creates the database, loads db/schema.sql into it and drops it when the
 * singleton is destroyed at exit. Statements from files are split by statementsOf and sent by
 * runAll, which wraps them in one transaction and repeats it after a cluster conflict. reset
 * empties the tables listed once at construction and loads fixtures; rows and scalar return
 * results as text; configure points a Config at the database. Every setup or SQL failure goes to
 * fail and ends the process.
 */
#include "tests/support/TestDatabase.h"

#include "data/ADataES.h"
#include "data/Config.h"
#include "data/ConflictRetry.h"
#include "tests/support/TestPaths.h"

#include <cstdio>
#include <cstdlib>
#include <mysql.h>
#include <netinet/in.h>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Printing and flushing come before abort because abort skips normal exit handling.
[[noreturn]] void fail(const QString& what) {
    std::fprintf(stderr, "TestDatabase: %s\n", qPrintable(what));
    std::fflush(stderr);
    std::abort();
}

QString requireEnv(const char* name) {
    // An empty value is treated the same as an unset variable.
    const QString v = qEnvironmentVariable(name);
    if (v.isEmpty())
        fail(QStringLiteral("%1 is not set; run the tests through scripts/test, which starts the "
                            "private database server")
                 .arg(QLatin1String(name)));
    return v;
}

// Runs one statement and drains its results: its error number (its text in
// error), or 0.
unsigned tryOne(MYSQL* mysql, const QByteArray& statement, QString& error) {
    // Each result set is stored and freed so the connection is ready for the next command.
    // mysql_next_result gives -1 when no results are left (success), 0 when another follows and a
    // positive value when a later statement failed.
    int status = mysql_real_query(mysql, statement.constData(),
                                  static_cast<unsigned long>(statement.size()));
    while (status == 0) {
        if (MYSQL_RES* r = mysql_store_result(mysql))
            mysql_free_result(r);
        status = mysql_next_result(mysql);
        if (status < 0)
            return 0;
    }
    // Reached only with a nonzero status, either from the query or from a later result, so
    // mysql_errno is nonzero here.
    error = QString::fromUtf8(mysql_error(mysql));
    return mysql_errno(mysql);
}

// The statements of a file: each ends with a semicolon at the end of a line.
// A statement's own semicolons (a trigger's IF ... END IF) never end one;
// "--" comment lines are left out.
QList<QByteArray> statementsOf(const QByteArray& text) {
    QList<QByteArray> out;
    QByteArray statement;
    // The split looks only at line ends, so a semicolon inside a statement must not be the last
    // character of its line. For example, "INSERT ...;" on one line becomes one statement, with
    // its newline kept.
    for (const QByteArray& line : text.split('\n')) {
        // Only a line whose trimmed text starts with "--" is skipped; a "--" after code on the
        // same line stays in the statement.
        if (line.trimmed().startsWith("--"))
            continue;
        statement += line + '\n';
        if (line.trimmed().endsWith(';')) {
            out << statement;
            statement.clear();
        }
    }
    // Text after the last semicolon still runs as a final statement: "A;\nB" gives "A;\n" and
    // "B\n". Trailing blank lines add nothing.
    if (!statement.trimmed().isEmpty())
        out << statement;
    return out;
}

// Runs the statements as one transaction, one command each. On a cluster
// another node's write of the same rows can undo the transaction (a
// conflict): the server refuses the next command and it all runs again. One
// command each, because a conflict between the statements of one
// multi-statement command undid the first ones and let the rest run on
// without an error.
void runAll(MYSQL* mysql, const QList<QByteArray>& statements) {
    // Only conflicts are retried, at most 50 runs in all, with conflictPause between them.
    constexpr int attempts = 50;
    for (int attempt = 1;; ++attempt) {
        QString error;
        // failed always holds the command sent last, so the abort message shows the statement that
        // failed, cut to its first 2000 bytes.
        QByteArray failed = "START TRANSACTION";
        unsigned number = tryOne(mysql, failed, error);
        // The loop stops at the first command with a nonzero error, and COMMIT is then skipped.
        for (qsizetype i = 0; !number && i < statements.size(); ++i)
            number = tryOne(mysql, failed = statements[i], error);
        if (!number)
            number = tryOne(mysql, failed = "COMMIT", error);
        if (!number)
            return;
        QString ignored;
        // Any error from ROLLBACK is ignored; it only ensures no transaction is left open before
        // the next attempt.
        tryOne(mysql, "ROLLBACK", ignored);
        // Any error that is not a conflict, or a conflict on the 50th attempt, aborts the process.
        if (!isConflict(number) || attempt == attempts)
            fail(QStringLiteral("SQL failed: %1\n%2")
                     .arg(error, QString::fromUtf8(failed.left(2000))));
        conflictPause(attempt);
    }
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read %1").arg(path));
    return f.readAll();
}

} // namespace

// Binding to port 0 lets the system choose a free port, and getsockname reads it back.
int freeLoopbackPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length) != 0)
        fail(QStringLiteral("cannot find a free loopback port"));
    // Closing releases the port so the caller can bind it; nothing reserves it in the meantime.
    close(fd);
    // sin_port is in network byte order.
    return ntohs(addr.sin_port);
}

QString sourceFile(const QString& relative) {
    // ARM_SOURCE_DIR is a string literal joined at compile time, so sourceFile("db/schema.sql")
    // gives that directory followed by "/db/schema.sql".
    return QStringLiteral(ARM_SOURCE_DIR "/") + relative;
}

QString testFile(const QString& relative) {
    // testFile("update/fixture.sql") is sourceFile("tests/update/fixture.sql").
    return sourceFile(QStringLiteral("tests/") + relative);
}

TestDatabase& TestDatabase::instance() {
    // A function-local static is built on the first call, and its destructor runs at normal exit,
    // which drops the database.
    static TestDatabase db;
    return db;
}

TestDatabase::TestDatabase() {
    host_ = requireEnv("ARM_TEST_DB_HOST");
    port_ = requireEnv("ARM_TEST_DB_PORT").toInt();
    user_ = requireEnv("ARM_TEST_DB_USER");
    password_ = requireEnv("ARM_TEST_DB_PASSWORD");
    // baseName stops at the first dot. An executable test_update with pid 4242 gives
    // "t_test_update_4242", and any hyphen becomes an underscore.
    const QString exe = QFileInfo(QCoreApplication::applicationFilePath()).baseName();
    name_ = QStringLiteral("t_%1_%2").arg(exe).arg(QCoreApplication::applicationPid());
    name_.replace(QLatin1Char('-'), QLatin1Char('_'));

    admin_ = mysql_init(nullptr);
    // Forcing TCP makes the client use host_ and port_ even when the host is localhost, which
    // would otherwise use a local socket.
    const unsigned protocol = MYSQL_PROTOCOL_TCP;
    mysql_optionsv(admin_, MYSQL_OPT_PROTOCOL, &protocol);
    mysql_optionsv(admin_, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    // No database is selected at connect; the USE sent below selects it for this connection.
    if (!mysql_real_connect(admin_, qPrintable(host_), qPrintable(user_), qPrintable(password_),
                            nullptr, static_cast<unsigned>(port_), nullptr, 0))
        fail(QStringLiteral("cannot connect to the test server: %1")
                 .arg(QString::fromUtf8(mysql_error(admin_))));
    const QByteArray name = name_.toUtf8();
    // Dropping first removes a database with the same name left by an earlier process. The USE
    // makes DATABASE() and unqualified table names refer to the new database.
    runAll(admin_, {"DROP DATABASE IF EXISTS `" + name + '`', "CREATE DATABASE `" + name + '`',
                    "USE `" + name + '`'});
    runAll(admin_, statementsOf(readFile(sourceFile(QStringLiteral("db/schema.sql")))));
    // Read once, after the schema is loaded; reset empties only these tables.
    tables_ = rows(QStringLiteral("SELECT table_name FROM information_schema.tables WHERE "
                                  "table_schema=DATABASE() ORDER BY table_name"));
}

TestDatabase::~TestDatabase() {
    if (admin_) {
        const QByteArray drop = QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(name_).toUtf8();
        // The result is ignored, since there is no one left at exit to report a failure to.
        mysql_real_query(admin_, drop.constData(), static_cast<unsigned long>(drop.size()));
        mysql_close(admin_);
    }
}

// DELETE on these small tables is far quicker than TRUNCATE, which drops
// and re-creates each table. Fixtures give their ids; counters run on. One
// transaction, so a repeat after a conflict starts from the emptying again.
void TestDatabase::reset(const QStringList& fixtures) {
    // Foreign key checks are off while the tables are emptied, so the order of the DELETEs does
    // not matter. They are back on before the fixture rows are inserted.
    QList<QByteArray> statements{"SET FOREIGN_KEY_CHECKS=0"};
    for (const QString& t : tables_)
        statements << QStringLiteral("DELETE FROM `%1`").arg(t).toUtf8();
    statements << "SET FOREIGN_KEY_CHECKS=1";
    // Fixture files run in the order given, inside the same transaction as the emptying.
    for (const QString& f : fixtures)
        statements << statementsOf(readFile(testFile(f)));
    runAll(admin_, statements);
}

void TestDatabase::exec(const QString& sql) {
    // One statement, in its own transaction with the same conflict retry; an error aborts.
    runAll(admin_, {sql.toUtf8()});
}

// Runs directly, with no transaction and no retry. Lengths are used so that bytes after an
// embedded zero are kept. A row (1, NULL, 'a') becomes "1\tNULL\ta", so a NULL cannot be told
// apart from the text 'NULL'.
QStringList TestDatabase::rows(const QString& sql) {
    const QByteArray q = sql.toUtf8();
    if (mysql_real_query(admin_, q.constData(), static_cast<unsigned long>(q.size())))
        fail(QStringLiteral("query failed: %1\n%2")
                 .arg(QString::fromUtf8(mysql_error(admin_)), sql));
    MYSQL_RES* res = mysql_store_result(admin_);
    QStringList out;
    // A statement that returns no result set gives an empty list.
    if (!res)
        return out;
    const unsigned n = mysql_num_fields(res);
    while (MYSQL_ROW row = mysql_fetch_row(res)) {
        const unsigned long* len = mysql_fetch_lengths(res);
        QStringList cells;
        for (unsigned i = 0; i < n; ++i)
            cells << (row[i] ? QString::fromUtf8(row[i], static_cast<qsizetype>(len[i]))
                             : QStringLiteral("NULL"));
        out << cells.join(QLatin1Char('\t'));
    }
    mysql_free_result(res);
    return out;
}

// The value is the text of the first cell, so a NULL comes back as the string "NULL" and a cell
// containing a tab is cut at the tab.
QVariant TestDatabase::scalar(const QString& sql) {
    const QStringList r = rows(sql);
    if (r.isEmpty())
        return {};
    return r.first().section(QLatin1Char('\t'), 0, 0);
}

// Both network profiles get the same host and port, so either profile the program picks reaches
// the test server.
void TestDatabase::configure(Config& config) const {
    constexpr qint32 key = 1000;
    config.setValue(Config::DbUser, user_);
    config.setValue(Config::DbName, name_);
    config.setValue(Config::DbHostInternet, host_);
    config.setValue(Config::DbPortInternet, port_);
    config.setValue(Config::DbHostIntranet, host_);
    config.setValue(Config::DbPortIntranet, port_);
    config.setValue(Config::DbPasswordScrambled, TDataES::DEcryptText(password_, -key));
    config.setValue(Config::DbPasswordKey, key);
    config.setValue(Config::DbConnectTimeout, 5);
    config.setValue(Config::DbTls, QStringLiteral("preferred"));
    config.setValue(Config::DbTlsCa, QString());
}
