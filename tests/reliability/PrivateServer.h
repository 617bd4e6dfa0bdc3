#pragma once
// A MariaDB server of one test program's own (scripts/test-services/mariadb
// in a temporary folder, on a fixed loopback port), so the test may stop it
// by its pid and start it again on the same port. start() points
// ARM_TEST_DB_* at it before TestDatabase first connects.

#include <QString>
#include <QTemporaryDir>

class PrivateServer {
public:
    PrivateServer();
    ~PrivateServer();
    // Starts the server (again); false with the script's output in error().
    bool start();
    // Stops the server (continued first, should it be paused).
    bool stop();
    // Freezes the server's process (SIGSTOP) and lets it go on (SIGCONT):
    // while frozen, the system still completes new connections and keeps what
    // is sent, and nothing answers.
    bool pause();
    bool resume();
    const QString& error() const { return error_; }
    // The first column of the first row of sql in database, read over a
    // connection of its own (the test's admin connection does not survive
    // a restart).
    QString scalar(const QString& database, const QString& sql) const;

private:
    bool run(const QString& command);
    bool sendSignal(int number);
    QTemporaryDir dir_;
    int port_;
    QString error_;
};
