// The program on a three-node cluster (scripts/test-services/galera), with
// another writer changing and restoring the same rows on node 1 all along:
// which node the program uses, a node cut off from the cluster, and a
// session that goes on through another node when its node is killed, with
// every score it reported stored present on every node that is left.

#include "core/Errors.h"
#include "data/ADataES.h"
#include "data/Config.h"
#include "data/Transaction.h"
#include "tests/support/TestDatabase.h"

#include <csignal>
#include <map>
#include <mysql.h>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QThread>

namespace {

constexpr int kWorks = 20; // works 600.. of the expert's pupils
constexpr int kFirstWork = 600;
constexpr int kScores = 300;    // scores written in the long session
constexpr int kKillAfter = 200; // the session's node is killed after this many

// A plain client of one node, for what the test sets up and checks.
class Node {
public:
    Node(unsigned port, const QString& database) : mysql_(mysql_init(nullptr)) {
        const unsigned protocol = MYSQL_PROTOCOL_TCP;
        mysql_optionsv(mysql_, MYSQL_OPT_PROTOCOL, &protocol);
        const TestDatabase& db = TestDatabase::instance();
        if (!mysql_real_connect(
                mysql_, "127.0.0.1", qPrintable(db.user()), qPrintable(db.password()),
                database.isEmpty() ? nullptr : qPrintable(database), port, nullptr, 0))
            error_ = QString::fromUtf8(mysql_error(mysql_));
    }
    ~Node() { mysql_close(mysql_); }
    const QString& error() const { return error_; }
    // The first column of every row; an error text in error().
    QStringList query(const QString& sql) {
        QStringList out;
        const QByteArray text = sql.toUtf8();
        if (mysql_real_query(mysql_, text.constData(), static_cast<unsigned long>(text.size()))) {
            error_ = QString::fromUtf8(mysql_error(mysql_));
            return out;
        }
        if (MYSQL_RES* result = mysql_store_result(mysql_)) {
            while (MYSQL_ROW row = mysql_fetch_row(result))
                out << QString::fromUtf8(row[mysql_num_fields(result) - 1]);
            mysql_free_result(result);
        }
        return out;
    }
    QString status(const char* name) {
        return query(QStringLiteral("SHOW STATUS LIKE '%1'").arg(QLatin1String(name))).value(0);
    }

private:
    MYSQL* mysql_;
    QString error_;
};

QList<unsigned> nodePorts() {
    QList<unsigned> ports;
    for (const QString& p : qEnvironmentVariable("ARM_GALERA_PORTS").split(QLatin1Char(' ')))
        ports << p.toUInt();
    return ports;
}

QString hostList(std::initializer_list<unsigned> ports) {
    QStringList hosts;
    for (unsigned p : ports)
        hosts << QStringLiteral("127.0.0.1:%1").arg(p);
    return hosts.join(QLatin1Char(','));
}

// Waits until the node reports the wanted readiness (ON or OFF).
bool waitReady(unsigned port, const QString& wanted, int seconds) {
    for (int i = 0; i < seconds * 10; ++i) {
        Node node(port, {});
        if (node.error().isEmpty() && node.status("wsrep_ready") == wanted &&
            (wanted == QLatin1String("OFF") ||
             node.status("wsrep_local_state_comment") == QLatin1String("Synced")))
            return true;
        QThread::msleep(100);
    }
    return false;
}

} // namespace

class TestCluster : public QObject {
    Q_OBJECT
    TestDatabase& db = TestDatabase::instance();
    QList<unsigned> ports = nodePorts();
    std::unique_ptr<TDataES> dm;

    void start(const QString& hosts) {
        db.configure(Config::instance());
        Config::instance().setValue(Config::DbHostInternet, hosts);
        dm = std::make_unique<TDataES>(Config::instance());
        dm->DataModuleCreate();
    }
    unsigned activePort() { return dm->FDConnection1().activeHost().port; }
    // Another node's conflicts with this node's writes so far.
    qlonglong conflicts(unsigned port) {
        Node node(port, {});
        return node.status("wsrep_local_cert_failures").toLongLong() +
               node.status("wsrep_local_bf_aborts").toLongLong();
    }
    void writeScore(int work, double result) {
        Dataset& ds = dm->query("UPDstatusResult");
        ds.setIdempotent(true);
        ds.paramByName("result").value = result;
        ds.paramByName("id").value = work;
        if (ds.execSQL() != 1)
            throw Exception(QStringLiteral("work %1 not found").arg(work));
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(ports.size() == 3, "ARM_GALERA_PORTS is not set: run through scripts/test");
        Config::instance().openTemporary();
        db.reset({"data/fixture.sql"});
        QString works;
        for (int i = 0; i < kWorks; ++i)
            works += QStringLiteral("%1(%2,18,5,0,1,10,2)")
                         .arg(i ? QStringLiteral(",") : QString())
                         .arg(kFirstWork + i);
        db.exec("INSERT INTO `kes_application` (`id`,`userID`,`classStudy`,`result`,"
                "`levelolimpID`,`educationlListID`,`periodID`) VALUES " +
                works);
    }

    void connectionGoesToTheFirstReadyNode() {
        start(hostList({ports[1], ports[0], ports[2]}));
        QCOMPARE(activePort(), ports[1]);
    }

    // A node cut off from the others answers every statement with 1047: a
    // session on it moves to the next ready node, and a new connection
    // passes it over, until it is back in the cluster.
    void nodeCutOffFromTheClusterIsPassedOver() {
        start(hostList({ports[2], ports[1]}));
        QCOMPARE(activePort(), ports[2]);
        {
            Node third(ports[2], {});
            third.query("SET GLOBAL wsrep_provider_options='gmcast.isolate=1'");
            QVERIFY2(third.error().isEmpty(), qPrintable(third.error()));
        }
        QVERIFY(waitReady(ports[2], "OFF", 30));
        Dataset& q = dm->query("GETnameActivePeriod");
        q.open();
        QCOMPARE(q.fieldByName("name").asString(), QString("2026-2027"));
        QCOMPARE(activePort(), ports[1]);
        start(hostList({ports[2], ports[1]}));
        QCOMPARE(activePort(), ports[1]);

        Node third(ports[2], {});
        third.query("SET GLOBAL wsrep_provider_options='gmcast.isolate=0'");
        QVERIFY(waitReady(ports[2], "ON", 60));
    }

    // Scores and subject areas written on node 2 while the other writer
    // works on node 1; then node 2 is killed and the session goes on.
    void nothingReportedStoredIsLost() {
        start(hostList({ports[1], ports[0], ports[2]}));
        QCOMPARE(activePort(), ports[1]);
        const qlonglong conflictsBefore = conflicts(ports[1]);
        std::map<int, double> stored; // work -> the last value reported stored
        int failed = 0;
        qint64 pauseMs = 0;
        QElapsedTimer timer;
        for (int i = 0; i < kScores; ++i) {
            if (i == kKillAfter) {
                const qlonglong seen = conflicts(ports[1]) - conflictsBefore;
                qInfo("conflicts on the session's node before the kill: %lld", seen);
                QVERIFY2(seen > 0, "no write conflicted with the other writer");
                QFile pid(qEnvironmentVariable("ARM_GALERA_DIR") + "/node2/pid");
                QVERIFY(pid.open(QIODevice::ReadOnly));
                QVERIFY(::kill(pid.readAll().trimmed().toInt(), SIGKILL) == 0);
            }
            const int work = kFirstWork + i % kWorks;
            const double value = i * 0.25;
            timer.start();
            try {
                writeScore(work, value);
                stored[work] = value;
            } catch (const Exception& e) {
                ++failed;
                qWarning("score %d not stored: %s", i, qPrintable(e.message()));
            }
            if (i == kKillAfter)
                pauseMs = timer.elapsed();
            if (i % 10 == 0) {
                const QString set =
                    i % 20 ? QStringLiteral("(15,10,2),(15,12,2)") : QStringLiteral("(15,11,2)");
                runTransaction(dm->FDConnection1(), [&] {
                    Dataset& sql = dm->emptySQL();
                    sql.SQL() = QStringList{"DELETE FROM `kes_userseducation` WHERE `usersID`=15"};
                    sql.execSQL();
                    sql.SQL() = QStringList{"INSERT INTO `kes_userseducation` (`usersID`,"
                                            "`educationListID`,`periodsID`) VALUES " +
                                            set};
                    sql.execSQL();
                });
            }
        }
        QCOMPARE(activePort(), ports[0]);
        qInfo("scores: %d stored, %d failed; pause after the node was killed: %lld ms",
              kScores - failed, failed, pauseMs);
        QCOMPARE(failed, 0);

        for (unsigned port : {ports[0], ports[2]}) {
            Node node(port, db.name());
            // Reads wait until the node has applied everything committed before.
            node.query("SET SESSION wsrep_sync_wait=1");
            int lost = 0;
            for (const auto& [work, value] : stored) {
                const QString found =
                    node.query(QStringLiteral("SELECT `result` FROM `kes_application` WHERE "
                                              "`id`=%1")
                                   .arg(work))
                        .value(0);
                if (found.toDouble() != value)
                    ++lost;
            }
            QVERIFY2(node.error().isEmpty(), qPrintable(node.error()));
            qInfo("node on port %u: lost %d", port, lost);
            QCOMPARE(lost, 0);
            QCOMPARE(node.query("SELECT GROUP_CONCAT(`educationListID` ORDER BY 1) FROM "
                                "`kes_userseducation` WHERE `usersID`=15"),
                     QStringList{"10,12"});
        }
    }
};

QTEST_GUILESS_MAIN(TestCluster)
#include "test_cluster.moc"
