// Several database hosts, write conflicts and transactions on the real test
// server: which host a connection goes to, which statements run again after
// a conflict, and that a transaction takes effect whole or not at all.

#include "core/Errors.h"
#include "data/ADataES.h"
#include "data/Config.h"
#include "data/HostList.h"
#include "data/Transaction.h"
#include "tests/support/TestDatabase.h"

#include <chrono>
#include <mysql.h>
#include <QElapsedTimer>
#include <QTest>
#include <thread>

namespace {

// A second client of the test database that holds row locks in a transaction
// of its own, as another expert's program would.
class OtherWriter {
public:
    explicit OtherWriter(TestDatabase& db) : mysql_(mysql_init(nullptr)) {
        const unsigned protocol = MYSQL_PROTOCOL_TCP;
        mysql_optionsv(mysql_, MYSQL_OPT_PROTOCOL, &protocol);
        connected_ = mysql_real_connect(mysql_, qPrintable(db.host()), qPrintable(db.user()),
                                        qPrintable(db.password()), qPrintable(db.name()),
                                        static_cast<unsigned>(db.port()), nullptr, 0) != nullptr;
    }
    ~OtherWriter() {
        if (releaser_.joinable())
            releaser_.join();
        mysql_close(mysql_);
    }
    bool run(const char* sql) { return connected_ && mysql_query(mysql_, sql) == 0; }
    // Locks the row by changing it, and commits after the given time.
    bool holdRow(int id, int milliseconds) {
        if (!run("START TRANSACTION"))
            return false;
        const QByteArray lock =
            QStringLiteral("UPDATE `kes_users` SET `areaID`=`areaID`+10 WHERE `id`=%1")
                .arg(id)
                .toUtf8();
        if (!run(lock.constData()))
            return false;
        releaser_ = std::thread([this, milliseconds] {
            std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
            run("COMMIT");
        });
        return true;
    }

private:
    MYSQL* mysql_;
    bool connected_ = false;
    std::thread releaser_;
};

HostPort hp(const char* host, unsigned port) {
    return {QString::fromUtf8(host), port};
}

} // namespace

class TestFailover : public QObject {
    Q_OBJECT
    TestDatabase& db = TestDatabase::instance();
    std::unique_ptr<TDataES> dm;

    // A module started on the test configuration with the host setting (and
    // the user name, when given) changed; the composed failure or empty.
    QString start(const QString& hosts, const QString& user = {}) {
        db.configure(Config::instance());
        Config::instance().setValue(Config::DbHostInternet, hosts);
        if (!user.isEmpty())
            Config::instance().setValue(Config::DbUser, user);
        dm = std::make_unique<TDataES>(Config::instance());
        try {
            dm->DataModuleCreate();
        } catch (const Exception& e) {
            return e.message();
        }
        return {};
    }
    void run(const QString& sql) {
        Dataset& ds = dm->emptySQL();
        ds.SQL() = QStringList{sql};
        ds.execSQL();
    }
    int area(int id) {
        return db.scalar(QStringLiteral("SELECT `areaID` FROM `kes_users` WHERE `id`=%1").arg(id))
            .toInt();
    }
    QString phone(int id) {
        return db.scalar(QStringLiteral("SELECT `phone` FROM `kes_users` WHERE `id`=%1").arg(id))
            .toString();
    }

private Q_SLOTS:
    void initTestCase() { Config::instance().openTemporary(); }
    void init() { db.reset({"data/fixture.sql"}); }
    void cleanup() { dm.reset(); }

    void hostLists_data() {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<std::vector<HostPort>>("hosts"); // empty: refused
        QTest::newRow("one host") << "db.school.ru" << std::vector{hp("db.school.ru", 3306)};
        QTest::newRow("empty: the local host") << "  " << std::vector{hp("", 3306)};
        QTest::newRow("ports and separators")
            << " a:3307, b;c  d:1\t"
            << std::vector{hp("a", 3307), hp("b", 3306), hp("c", 3306), hp("d", 1)};
        QTest::newRow("IPv6") << "[::1]:3310,[fe80::1],::1"
                              << std::vector{hp("::1", 3310), hp("fe80::1", 3306), hp("::1", 3306)};
        QTest::newRow("port not a number") << "a:x" << std::vector<HostPort>{};
        QTest::newRow("port 0") << "a,b:0" << std::vector<HostPort>{};
        QTest::newRow("port too large") << "a:65536" << std::vector<HostPort>{};
        QTest::newRow("empty port") << "a:" << std::vector<HostPort>{};
        QTest::newRow("bracket not closed") << "[::1:3306" << std::vector<HostPort>{};
        QTest::newRow("text after the bracket") << "[::1]3306" << std::vector<HostPort>{};
    }
    void hostLists() {
        QFETCH(QString, setting);
        QFETCH(std::vector<HostPort>, hosts);
        if (hosts.empty()) {
            QVERIFY_THROWS_EXCEPTION(EDatabaseError, parseHostList(setting, 3306));
            return;
        }
        QVERIFY(parseHostList(setting, 3306) == hosts);
    }

    // Hosts that refuse the connection or do not resolve are passed over;
    // the indicator sees one connection, to the first host that answers.
    void connectionGoesToTheFirstHostThatAnswers() {
        const QString server = QStringLiteral("127.0.0.1:%1").arg(db.port());
        QCOMPARE(start(QStringLiteral("127.0.0.1:%1, no-such-host.invalid, %2, 127.0.0.2:%3")
                           .arg(freeLoopbackPort())
                           .arg(server)
                           .arg(freeLoopbackPort())),
                 QString());
        QVERIFY(dm->FDConnection1().connected());
        QCOMPARE(dm->FDConnection1().activeHost(), hp("127.0.0.1", unsigned(db.port())));
        Dataset& q = dm->query("GETnameActivePeriod");
        q.open();
        QCOMPARE(q.fieldByName("name").asString(), QString("2026-2027"));
    }

    void failuresOfTheWholeList_data() {
        QTest::addColumn<QString>("hosts"); // with the ports of the server and of no one
        QTest::addColumn<QString>("user");  // empty: the test account
        QTest::addColumn<QString>("message");
        QTest::newRow("none answers")
            << "127.0.0.1:{closed} 127.0.0.1:{closed}"
            << ""
            << "DBConnection Error. DBMS is not accessible due to some reason\r\n\r\n"
               "EDbEngineError поднята ошибка, с сообщением : Can't connect to server on "
               "'127.0.0.1'";
        // A refused login is the profile's fault: the next host is not tried.
        QTest::newRow("login refused by the first")
            << "127.0.0.1:{server}, 127.0.0.1:{closed}"
            << "nobody"
            << "DBConnection Error. User name or password are incorrect";
        QTest::newRow("bad entry") << "127.0.0.1:{server}, host:port"
                                   << ""
                                   << "EDatabaseError поднята ошибка, с сообщением : \r\n\r\n"
                                      "Неверный адрес сервера базы данных: \"host:port\"";
    }
    void failuresOfTheWholeList() {
        QFETCH(QString, hosts);
        QFETCH(QString, user);
        QFETCH(QString, message);
        hosts.replace("{server}", QString::number(db.port()));
        hosts.replace("{closed}", QString::number(freeLoopbackPort()));
        const QString failure = start(hosts, user);
        QVERIFY2(failure.startsWith(message), qPrintable(failure));
        QVERIFY(!dm->FDConnection1().connected());
    }

    // Another client holds the row past the lock wait time-out: the write is
    // undone by the server, runs again after a pause, and lands once.
    void writeRunsAgainAfterALockWaitTimeOut() {
        QCOMPARE(start(db.host()), QString());
        run("SET SESSION innodb_lock_wait_timeout=1");
        OtherWriter other(db);
        QVERIFY(other.holdRow(15, 1500));
        QElapsedTimer timer;
        timer.start();
        Dataset& ds = dm->emptySQL();
        ds.SQL() = QStringList{"UPDATE `kes_users` SET `phone`=:phone WHERE `id`=15"};
        ds.paramByName("phone").value = QStringLiteral("+7 900 111-22-33");
        QCOMPARE(ds.execSQL(), quint64(1));
        QVERIFY(timer.elapsed() >= 1000);
        QCOMPARE(phone(15), QString("+7 900 111-22-33"));
        QCOMPARE(area(15), 11);
    }

    // The same time-out inside a transaction: the statement before it is
    // undone too and the whole body runs again, so the increment lands once.
    void transactionRunsAgainWholeAfterAConflict() {
        QCOMPARE(start(db.host()), QString());
        run("SET SESSION innodb_lock_wait_timeout=1");
        OtherWriter other(db);
        QVERIFY(other.holdRow(15, 1500));
        int runs = 0;
        runTransaction(dm->FDConnection1(), [&] {
            ++runs;
            run("UPDATE `kes_users` SET `areaID`=`areaID`+1 WHERE `id`=16");
            run("UPDATE `kes_users` SET `phone`='locked row' WHERE `id`=15");
        });
        QCOMPARE(runs, 2);
        QCOMPARE(area(16), 3);
        QCOMPARE(phone(15), QString("locked row"));
        QVERIFY(!dm->FDConnection1().inTransaction());
    }

    // The connection drops between two statements of a transaction: the
    // server undoes the first; the second must not then run on its own in a
    // new session. The whole body runs again on the new connection.
    void transactionRunsAgainWholeAfterALoss() {
        QCOMPARE(start(db.host()), QString());
        int runs = 0;
        runTransaction(dm->FDConnection1(), [&] {
            ++runs;
            run("UPDATE `kes_users` SET `areaID`=`areaID`+1 WHERE `id`=16");
            if (runs == 1)
                db.exec(QStringLiteral("KILL CONNECTION %1")
                            .arg(mysql_thread_id(dm->FDConnection1().handle())));
            run("UPDATE `kes_users` SET `phone`='second' WHERE `id`=16");
        });
        QCOMPARE(runs, 2);
        QCOMPARE(area(16), 3);
        QCOMPARE(phone(16), QString("second"));
    }

    // Any other failure undoes what the body did and reaches the caller; the
    // connection stays usable and outside a transaction.
    void transactionFailureUndoesEverything() {
        QCOMPARE(start(db.host()), QString());
        int runs = 0;
        QVERIFY_THROWS_EXCEPTION(EDbEngineError, runTransaction(dm->FDConnection1(), [&] {
                                     ++runs;
                                     run("UPDATE `kes_users` SET `areaID`=`areaID`+1 WHERE "
                                         "`id`=16");
                                     run("UPDATE `kes_users` SET `nosuch`=1 WHERE `id`=16");
                                 }));
        QCOMPARE(runs, 1);
        QCOMPARE(area(16), 2);
        QVERIFY(!dm->FDConnection1().inTransaction());
        run("UPDATE `kes_users` SET `areaID`=5 WHERE `id`=16");
        QCOMPARE(area(16), 5);
    }
};

QTEST_GUILESS_MAIN(TestFailover)
#include "test_failover.moc"
