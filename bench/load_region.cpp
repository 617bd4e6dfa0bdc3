// A busy region: N experts at once (threads, each with its own connection
// through the program's data layer) sign in with bcrypt, open their work
// lists and write 30 scores each (5 in the short mode), while the server is
// restarted once in the middle. A write the server did not acknowledge is retried until it is.
// At the end every acknowledged write must be in the database with its value
// and no other work may have changed; prints the figures and "lost N" last.
//
//   build/bench/load_region [EXPERTS]      (default 200; loopback only)
//   build/bench/load_region --short        (20 experts, 5 scores each, 1 s apart)
//
// It starts and stops a private server of its own through
// scripts/test-services/mariadb; the restart keeps the port it first took.

#include "bench/BenchSql.h"
#include "data/Dataset.h"
#include "data/DbConnection.h"
#include "data/NamedQueries.h"
#include "grading/WorkQuery.h"
#include "security/BCrypt.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
const QString kPassword = QStringLiteral("Region-2026");

double ms(Clock::time_point from) {
    return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

// Runs the server script; a port of 0 lets the script choose a free one.
void service(const QString& command, const QString& dir, int port) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (port > 0)
        env.insert(QStringLiteral("ARM_DB_PORT"), QString::number(port));
    else
        env.remove(QStringLiteral("ARM_DB_PORT"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(ARM_SOURCE_DIR "/scripts/test-services/mariadb"), {command, dir});
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        benchDie(qPrintable("mariadb " + command + " failed: " + p.readAllStandardError()),
                 nullptr);
}

// The port the script wrote into the server's env file.
int servicePort(const QString& dir) {
    QFile env(dir + QStringLiteral("/env"));
    if (env.open(QIODevice::ReadOnly))
        for (const QByteArray& line : env.readAll().split('\n'))
            if (line.startsWith("export ARM_TEST_DB_PORT="))
                return line.mid(line.indexOf('=') + 1).toInt();
    benchDie("the server's env file names no port", nullptr);
}

struct Results {
    std::mutex lock;
    std::vector<double> listMs, writeMs;
    std::map<int, double> acknowledged; // application id -> value
    std::atomic<int> failures{0};
};

// One expert: sign in, open the list, write every work's score, pausing
// before each score after the first as a person typing would.
void expert(int n, int port, Results& out, Clock::time_point deadline,
            std::chrono::milliseconds pause) {
    DbConnection db;
    db.params() << QStringLiteral("Server=127.0.0.1") << QStringLiteral("Database=load_region")
                << QStringLiteral("User_Name=") + qEnvironmentVariable("ARM_TEST_DB_USER")
                << QStringLiteral("Password=") + qEnvironmentVariable("ARM_TEST_DB_PASSWORD")
                << QStringLiteral("Port=") + QString::number(port);
    auto attempt = [&](const auto& step) {
        for (;;) {
            try {
                step();
                return true;
            } catch (const std::exception&) {
                ++out.failures;
                if (Clock::now() > deadline)
                    return false;
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            }
        }
    };
    int school = 0;
    attempt([&] {
        db.open();
        Dataset auth(db, QStringLiteral("Qauthorization"));
        auth.SQL() = findNamedQuery(QStringLiteral("Qauthorization"))->lines;
        auth.paramByName(QStringLiteral("login")).value =
            QStringLiteral("expert%1@region.example").arg(n);
        auth.open();
        if (!TBCrypt::CheckPassword(
                kPassword, auth.fieldByName(QStringLiteral("password")).asString().toUtf8()))
            benchDie("sign-in refused", nullptr);
        school = auth.fieldByName(QStringLiteral("schoolID")).asInteger();
    });
    WorkFilter filter;
    filter.olympiadId = 1;
    filter.classes = QStringLiteral("5,6,7,8,9,10,11");
    filter.schoolId = school;
    Dataset works(db);
    const auto listed = Clock::now();
    attempt([&] {
        works.SQL() = workQueryLines(filter);
        works.open();
    });
    {
        std::lock_guard<std::mutex> g(out.lock);
        out.listMs.push_back(ms(listed));
    }
    for (int r = 0; r < works.recordCount(); ++r) {
        if (r > 0)
            std::this_thread::sleep_for(pause);
        const int id = works.value(r, works.fieldIndex(QStringLiteral("id"))).toInt();
        const double value = 1 + (id % 97) / 2.0;
        const auto started = Clock::now();
        const bool stored = attempt([&] {
            Dataset update(db);
            update.SQL() << QStringLiteral(
                "UPDATE `kes_application` SET `result`=:v WHERE `id`=:id");
            update.paramByName(QStringLiteral("v")).value = value;
            update.paramByName(QStringLiteral("id")).value = id;
            update.setIdempotent(true);
            if (update.execSQL() != 1)
                throw std::runtime_error("no row");
        });
        if (stored) {
            std::lock_guard<std::mutex> g(out.lock);
            out.writeMs.push_back(ms(started));
            out.acknowledged[id] = value;
        }
    }
}

double percentile(std::vector<double> v, double p) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool quick = args.removeAll(QStringLiteral("--short")) > 0;
    const int experts = !args.isEmpty() ? std::clamp(args.first().toInt(), 1, 200)
                        : quick         ? 20
                                        : 200;
    const int worksEach = quick ? 5 : 30;
    // The short mode's few writes would all be done before the server stops:
    // its experts take a second per score, so the restart falls among them.
    const std::chrono::milliseconds pause(quick ? 1000 : 0);
    QTemporaryDir dir;
    service(QStringLiteral("start"), dir.path(), 0);
    const int port = servicePort(dir.path());
    qputenv("ARM_TEST_DB_HOST", "127.0.0.1");
    qputenv("ARM_TEST_DB_PORT", QByteArray::number(port));
    qputenv("ARM_TEST_DB_USER", "arm_test");
    qputenv("ARM_TEST_DB_PASSWORD", "arm_test_pw");

    // One school per expert, worksEach works each in olympiad 1.
    MYSQL* admin = benchConnect(nullptr, CLIENT_MULTI_STATEMENTS);
    benchRun(admin, "CREATE DATABASE load_region; USE load_region;");
    benchRun(admin, benchSchema());
    const QByteArray hash = TBCrypt::HashPassword(kPassword);
    const QByteArray n = QByteArray::number(experts);
    benchRun(admin,
             "INSERT INTO kes_periods (id,name,active) VALUES (2,'2026-2027',1);"
             "INSERT INTO kes_educationallist (id,nameEdu,ElementarySchool,SubjectsID,"
             "PrefixEncrypt) VALUES (1,'Олимпиада',0,1,'R');"
             "INSERT INTO kes_schools (id,name) SELECT seq, concat('Школа ', seq) FROM seq_1_to_" +
                 n +
                 ";"
                 "INSERT INTO kes_users (id,email,password,surname,name,patronymic,phone,"
                 "schoolID,roleID,isActive,areaID) SELECT seq, concat('expert', seq, "
                 "'@region.example'), '" +
                 hash + "', 'Эксперт', '', '', '', seq, 11, 1, 1 FROM seq_1_to_" + n +
                 ";"
                 "INSERT INTO kes_users (id,email,password,surname,name,patronymic,phone,"
                 "schoolID,roleID,isActive,areaID) SELECT 10000 + seq, concat('p', seq), '', "
                 "'У', '', '', '', 1 + (seq - 1) DIV " +
                 QByteArray::number(worksEach) + ", 4, 1, 1 FROM seq_1_to_" +
                 QByteArray::number(experts * worksEach) +
                 ";"
                 "INSERT INTO kes_users4add (usersID,gender,ovz) SELECT id, 0, 0 FROM kes_users "
                 "WHERE roleID=4;"
                 "INSERT INTO kes_application (userID,classStudy,result,levelolimpID,"
                 "educationlListID,periodID) SELECT id, 5 + id % 7, 0, 1, 1, 2 FROM kes_users "
                 "WHERE roleID=4;");
    mysql_close(admin);

    Results results;
    const auto start = Clock::now();
    const auto deadline = start + std::chrono::minutes(3);
    std::vector<std::thread> threads;
    for (int e = 1; e <= experts; ++e)
        threads.emplace_back(expert, e, port, std::ref(results), deadline, pause);
    // The restart, once the writes are under way.
    std::thread restart([&] {
        while (ms(start) < 60000) {
            {
                std::lock_guard<std::mutex> g(results.lock);
                if (results.acknowledged.size() >=
                    static_cast<std::size_t>(experts * worksEach / 3))
                    break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        service(QStringLiteral("stop"), dir.path(), port);
        service(QStringLiteral("start"), dir.path(), port);
    });
    for (std::thread& t : threads)
        t.join();
    restart.join();
    const double seconds = ms(start) / 1000;

    // Every acknowledged value stored; nothing else written.
    MYSQL* check = benchConnect("load_region");
    int lost = 0;
    for (const auto& [id, value] : results.acknowledged)
        if (benchScalar(check,
                        "SELECT count(*) FROM kes_application WHERE id=" + QByteArray::number(id) +
                            " AND result=" + QByteArray::number(value)) != 1)
            ++lost;
    const long long changed =
        benchScalar(check, "SELECT count(*) FROM kes_application WHERE result<>0");
    const int expected = experts * worksEach;
    lost += expected - static_cast<int>(results.acknowledged.size());
    const bool stray = changed != static_cast<long long>(results.acknowledged.size());
    mysql_close(check);
    service(QStringLiteral("stop"), dir.path(), port);

    std::printf("experts %d, writes acknowledged %zu of %d, failed attempts retried %d\n", experts,
                results.acknowledged.size(), expected, results.failures.load());
    std::printf("writes/s %.1f over %.1f s (server restarted once)\n",
                static_cast<double>(results.acknowledged.size()) / seconds, seconds);
    std::printf("list latency p50 %.1f ms, p95 %.1f ms\n", percentile(results.listMs, 0.5),
                percentile(results.listMs, 0.95));
    std::printf("write latency p50 %.1f ms, p95 %.1f ms\n", percentile(results.writeMs, 0.5),
                percentile(results.writeMs, 0.95));
    if (stray)
        std::printf("rows changed %lld, acknowledged %zu: a write landed elsewhere\n", changed,
                    results.acknowledged.size());
    std::printf("lost %d\n", lost + (stray ? 1 : 0));
    return lost == 0 && !stray ? 0 : 1;
}
