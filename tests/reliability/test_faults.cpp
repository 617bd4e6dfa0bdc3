// Lost connections and dead servers on the real test server: which statements
// run once more after a reconnect, which are reported as failed, and how the
// configured time-outs end the wait for a server that never answers.

#include "core/Errors.h"
#include "data/ADataES.h"
#include "data/Config.h"
#include "tests/support/MainWindowFixture.h"

#include <mysql.h>
#include <netinet/in.h>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

const QString kServerGone = QStringLiteral("DBConnection Error. DBMS is not accessible due to "
                                           "some reason\r\n\r\nEDbEngineError");

// A loopback socket that accepts connections (the system completes them) and
// never says a word.
class SilentServer {
public:
    SilentServer() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof addr;
        if (fd_ >= 0 && bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
            listen(fd_, 8) == 0 &&
            getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &length) == 0)
            port_ = ntohs(addr.sin_port);
    }
    ~SilentServer() {
        if (fd_ >= 0)
            close(fd_);
    }
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

} // namespace

class TestFaults : public QObject, MainWindowFixture {
    Q_OBJECT
    TestDatabase& db = TestDatabase::instance();

    double stored(int id) {
        return db
            .scalar(QStringLiteral("SELECT `result` FROM `kes_application` WHERE `id`=%1").arg(id))
            .toDouble();
    }
    // A read on the module's connection: the works of the fixture.
    int works() {
        Dataset count(dm->FDConnection1());
        count.SQL() << "SELECT COUNT(*) AS n FROM `kes_application`";
        count.open();
        return count.fieldByName("n").asInteger();
    }
    unsigned long connectionId() { return mysql_thread_id(dm->FDConnection1().handle()); }

private Q_SLOTS:
    void initTestCase() { recordInsteadOfShowing(); }
    void init() { QVERIFY(startOnFixture("grading/grading.sql").isEmpty()); }
    void cleanup() { shutDown(); }

    // A read cut off by a dropped connection runs once more on a new one.
    void readRunsAgainAfterTheReconnect() {
        QSignalSpy closed(dm.get(), &TDataES::connectionClosed);
        QSignalSpy opened(dm.get(), &TDataES::connectionOpened);
        const unsigned long before = connectionId();
        db.exec(QStringLiteral("KILL CONNECTION %1").arg(before));
        QCOMPARE(works(), 6);
        QCOMPARE(closed.size(), 1);
        QCOMPARE(opened.size(), 1);
        QVERIFY(connectionId() != before);
    }

    // Writes: run again only when running twice cannot apply them twice, and
    // never reported stored unless the server said so. The increment is the
    // write that must not be repeated; the score update may be.
    void writeAfterALostConnection_data() {
        QTest::addColumn<QString>("set");
        QTest::addColumn<bool>("idempotent");
        QTest::addColumn<bool>("whileRunning"); // else before it was sent
        QTest::addColumn<bool>("reportedStored");
        QTest::addColumn<QList<double>>("allowed"); // values the row may hold after
        QTest::newRow("increment, lost before it ran")
            << "`result`+1" << false << false << true << QList<double>{5.5};
        QTest::newRow("increment, lost while it ran")
            << "`result`+1" << false << true << false << QList<double>{4.5, 5.5};
        QTest::newRow("score update, lost while it ran")
            << "9" << true << true << true << QList<double>{9};
    }
    void writeAfterALostConnection() {
        QFETCH(QString, set);
        QFETCH(bool, idempotent);
        QFETCH(bool, whileRunning);
        QFETCH(bool, reportedStored);
        QFETCH(QList<double>, allowed);
        QCOMPARE(stored(601), 4.5);
        Dataset update(dm->FDConnection1());
        update.SQL() << "UPDATE `kes_application` SET `result`=" + set +
                            " WHERE `id`=:id AND SLEEP(:pause)=0";
        update.paramByName("id").value = 601;
        update.paramByName("pause").value = whileRunning ? 1.5 : 0.0;
        update.setIdempotent(idempotent);
        const unsigned long victim = connectionId();
        std::thread killer;
        if (whileRunning)
            killer = std::thread([victim] {
                std::this_thread::sleep_for(std::chrono::milliseconds(400));
                TestDatabase::instance().exec(QStringLiteral("KILL CONNECTION %1").arg(victim));
            });
        else
            db.exec(QStringLiteral("KILL CONNECTION %1").arg(victim));
        QString failure;
        quint64 rows = 0;
        try {
            rows = update.execSQL();
        } catch (const ::Exception& e) {
            failure = e.message();
        }
        if (killer.joinable())
            killer.join();
        if (reportedStored) {
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
            QCOMPARE(rows, quint64(1));
        } else {
            QVERIFY2(failure.startsWith(kServerGone), qPrintable(failure));
            QVERIFY(!dm->FDConnection1().connected());
        }
        QVERIFY2(allowed.contains(stored(601)), qPrintable(QString::number(stored(601))));
        // The next command finds a working connection.
        QCOMPARE(works(), 6);
    }

    // A server that accepts the connection and never answers: the configured
    // time-outs end the wait with the composed message, and the program goes
    // on with a working server afterwards.
    void silentServerTimesOut() {
        shutDown();
        SilentServer silent;
        QVERIFY(silent.port() > 0);
        Config& config = Config::instance();
        config.setValue(Config::DbPortInternet, silent.port());
        config.setValue(Config::DbConnectTimeout, 1);
        config.setValue(Config::DbReadTimeout, 1);
        config.setValue(Config::DbWriteTimeout, 1);
        QElapsedTimer clock;
        clock.start();
        startUp();
        const qint64 waited = clock.elapsed();
        const QList<MessageBox::Shown> boxes = MessageBox::takeRecorded();
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes[0].text.startsWith(kServerGone), qPrintable(boxes[0].text));
        // Far below the defaults (10 s to connect, 60 s to read).
        QVERIFY2(waited < 8000, qPrintable(QString::number(waited)));
        QVERIFY(!dm->FDConnection1().connected());
        QVERIFY(guardCommand([this] { QVERIFY(dm->changeNET(1)); }));
        QCOMPARE(works(), 6);
    }

    // A server that stops answering in the middle of a read: the read time-out
    // ends it (the one repeat included) and the connection is closed.
    void readTimeOutEndsAStalledRead() {
        shutDown();
        Config::instance().setValue(Config::DbReadTimeout, 1);
        startUp();
        QCOMPARE(MessageBox::takeRecorded().size(), 0);
        Dataset stalled(dm->FDConnection1());
        stalled.SQL() << "SELECT SLEEP(5) AS s";
        QString failure;
        try {
            stalled.open();
        } catch (const ::Exception& e) {
            failure = e.message();
        }
        QVERIFY2(failure.startsWith(kServerGone), qPrintable(failure));
        QVERIFY(!dm->FDConnection1().connected());
        QCOMPARE(works(), 6);
    }
};

QTEST_MAIN(TestFaults)
#include "test_faults.moc"
