#pragma once
// A database of this test executable's own on the shared private server:
// created with the schema on first use, reset to a fixture before each test,
// dropped at exit. The server comes from ARM_TEST_DB_* (set by scripts/test);
// without them the test fails loudly.

#include <QString>
#include <QStringList>
#include <QVariant>

class Config;
struct st_mysql;

class TestDatabase {
public:
    static TestDatabase& instance();

    QString name() const { return name_; }
    QString host() const { return host_; }
    int port() const { return port_; }
    QString user() const { return user_; }
    QString password() const { return password_; }

    // Empties every table and runs the fixture files (paths under tests/),
    // whose statements each end with a semicolon at the end of a line.
    void reset(const QStringList& fixtures = {});
    // Runs one statement in the test database.
    void exec(const QString& sql);
    // The first column of the first row, or an invalid QVariant.
    QVariant scalar(const QString& sql);
    // Every row of a query as tab-joined text, for compact assertions.
    QStringList rows(const QString& sql);

    // Points both network profiles of the configuration at the test database;
    // the password is stored scrambled with a non-zero key.
    void configure(Config& config) const;

    ~TestDatabase();

private:
    TestDatabase();
    st_mysql* admin_ = nullptr;
    QString name_, host_, user_, password_;
    int port_ = 0;
    QStringList tables_;
};

// A loopback TCP port on which nothing listens (just released by the system).
int freeLoopbackPort();
// Absolute path of a file under tests/.
QString testFile(const QString& relative);
// Absolute path of a file under the source tree.
QString sourceFile(const QString& relative);
