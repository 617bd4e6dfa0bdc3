#pragma once
// Plain Connector/C helpers for the benchmarks' set-up and checks: a
// connection from the ARM_TEST_DB_* variables and statements run to the end.

#include <mysql.h>
#include <QByteArray>

[[noreturn]] void benchDie(const char* what, MYSQL* mysql);
// A TCP connection to the server of ARM_TEST_DB_*; database may be null.
MYSQL* benchConnect(const char* database, unsigned long flags = 0);
// Runs one or more statements and drains their results.
void benchRun(MYSQL* mysql, const QByteArray& sql);
// The first column of the first row as a number.
long long benchScalar(MYSQL* mysql, const QByteArray& sql);
// The schema of the program, for a fresh database.
QByteArray benchSchema();
