/*
 * Thin wrappers over the MariaDB/MySQL C client for the benchmarks. A failure to connect, to run
 * statements or to read the schema prints a message to stderr and exits with status 1. benchScalar
 * instead reports failure as -1.
 */
#include "bench/BenchSql.h"

#include <cstdio>
#include <cstdlib>
#include <QFile>

void benchDie(const char* what, MYSQL* mysql) {
    std::fprintf(stderr, "bench: %s: %s\n", what, mysql ? mysql_error(mysql) : "");
    std::exit(1);
}

MYSQL* benchConnect(const char* database, unsigned long flags) {
    MYSQL* mysql = mysql_init(nullptr);
    // TCP is forced, so the host from ARM_TEST_DB_HOST is reached over the network rather than
    // through a local socket.
    const unsigned tcp = MYSQL_PROTOCOL_TCP;
    mysql_optionsv(mysql, MYSQL_OPT_PROTOCOL, &tcp);
    mysql_optionsv(mysql, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    if (!mysql_real_connect(mysql, qgetenv("ARM_TEST_DB_HOST").constData(),
                            qgetenv("ARM_TEST_DB_USER").constData(),
                            qgetenv("ARM_TEST_DB_PASSWORD").constData(), database,
                            qEnvironmentVariableIntValue("ARM_TEST_DB_PORT"), nullptr, flags))
        benchDie("connect (start a server and source its env first)", mysql);
    return mysql;
}

void benchRun(MYSQL* mysql, const QByteArray& sql) {
    if (mysql_real_query(mysql, sql.constData(), static_cast<unsigned long>(sql.size())))
        benchDie(sql.left(80).constData(), mysql);
    // Each result of a multi-statement text is stored and freed in turn. The loop stops when
    // mysql_next_result reports either no more results or an error, and the errno check then tells
    // the two apart.
    do {
        if (MYSQL_RES* r = mysql_store_result(mysql))
            mysql_free_result(r);
    } while (mysql_next_result(mysql) == 0);
    if (mysql_errno(mysql))
        benchDie("statement", mysql);
}

long long benchScalar(MYSQL* mysql, const QByteArray& sql) {
    if (mysql_real_query(mysql, sql.constData(), static_cast<unsigned long>(sql.size())))
        return -1;
    MYSQL_RES* r = mysql_store_result(mysql);
    MYSQL_ROW row = r ? mysql_fetch_row(r) : nullptr;
    // A failed query, a missing result, an empty result or a NULL first column all give -1, the
    // same as a real value of -1.
    const long long v = row && row[0] ? std::atoll(row[0]) : -1;
    if (r)
        mysql_free_result(r);
    return v;
}

QByteArray benchSchema() {
    QFile schema(QStringLiteral(ARM_SOURCE_DIR "/db/schema.sql"));
    if (!schema.open(QIODevice::ReadOnly))
        benchDie("cannot read db/schema.sql", nullptr);
    return schema.readAll();
}
