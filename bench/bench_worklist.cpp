// The work list on a region-sized database: 2,000 schools, 60 olympiads,
// 500,000 applications, and one school with 300 works in one olympiad.
// Times building and opening that work list through our dataset and model
// against the same SQL text through a bare Connector/C query and
// store_result loop, in one run, and prints the ratio of the medians last.
//
//   scripts/test-services/mariadb start /tmp/benchdb && source /tmp/benchdb/env
//   cmake --build build --target bench_worklist && build/bench/bench_worklist [RUNS]
//
// The database `bench_worklist` is made on the first run and kept.

#include "bench/BenchSql.h"
#include "data/ADataES.h"
#include "data/Config.h"
#include "data/DatasetModel.h"
#include "grading/WorkQuery.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <QCoreApplication>
#include <vector>

namespace {

const char* kDatabase = "bench_worklist";

// Builds the region once: set-based inserts from the sequence engine.
void makeRegion() {
    MYSQL* admin = benchConnect(nullptr, CLIENT_MULTI_STATEMENTS);
    benchRun(admin, QByteArray("CREATE DATABASE IF NOT EXISTS `") + kDatabase + "`; USE `" +
                        kDatabase + "`;");
    if (benchScalar(admin, "SELECT count(*) FROM `kes_application`") >= 500000) {
        mysql_close(admin);
        return;
    }
    std::fprintf(stderr, "bench_worklist: building the region database (once)...\n");
    benchRun(admin, QByteArray("DROP DATABASE `") + kDatabase + "`; CREATE DATABASE `" + kDatabase +
                        "`; USE `" + kDatabase + "`;");
    benchRun(admin, benchSchema());
    benchRun(admin, R"SQL(
INSERT INTO kes_periods (id,name,active) VALUES (1,'2025-2026',0),(2,'2026-2027',1);
INSERT INTO kes_schools (id,name) SELECT seq, concat('Школа № ', seq) FROM seq_1_to_2000;
INSERT INTO kes_subjects (id,name) SELECT seq, concat('Предмет ', seq) FROM seq_1_to_20;
INSERT INTO kes_educationallist (id,nameEdu,ElementarySchool,SubjectsID,PrefixEncrypt)
  SELECT seq, concat('Олимпиада ', seq), 0, 1 + seq % 20, concat('P', seq) FROM seq_1_to_60;
INSERT INTO kes_users (id,email,password,surname,name,patronymic,phone,schoolID,roleID,isActive,areaID)
  SELECT seq, concat('p', seq, '@region.example'), '', 'Участник', 'Имя', '', '',
         1 + seq % 2000, 4, 1, 1 FROM seq_1_to_250300;
UPDATE kes_users SET schoolID = 1 WHERE id > 250000;
INSERT INTO kes_users4add (usersID,gender,ovz) SELECT seq, seq % 2, seq % 10 = 0 FROM seq_1_to_250300;
INSERT INTO kes_application (userID,classStudy,result,levelolimpID,educationlListID,periodID)
  SELECT 1 + seq % 250000, 5 + seq % 7, (seq % 3) * 2.5, 1, 1 + seq % 60, 1 + (seq % 5 > 0)
  FROM seq_1_to_499700;
INSERT INTO kes_application (userID,classStudy,result,levelolimpID,educationlListID,periodID)
  SELECT 250000 + seq, 5 + seq % 7, (seq % 3) * 2.5, 1, 7, 2 FROM seq_1_to_300;
ANALYZE TABLE kes_application, kes_users, kes_users4add;
)SQL");
    mysql_close(admin);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

template <typename F> double millis(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(5, atoi(argv[1])) : 51;
    makeRegion();

    WorkFilter filter;
    filter.olympiadId = 7;
    filter.classes = QStringLiteral("5,6,7,8,9,10,11");
    filter.schoolId = 1;

    // Ours: the program's data module, dataset and model.
    Config::instance().openTemporary();
    Config& config = Config::instance();
    config.setValue(Config::DbUser, qEnvironmentVariable("ARM_TEST_DB_USER"));
    config.setValue(Config::DbName, QString::fromLatin1(kDatabase));
    config.setValue(Config::DbHostInternet, qEnvironmentVariable("ARM_TEST_DB_HOST"));
    config.setValue(Config::DbPortInternet, qEnvironmentVariableIntValue("ARM_TEST_DB_PORT"));
    config.setValue(Config::DbPasswordScrambled,
                    TDataES::DEcryptText(qEnvironmentVariable("ARM_TEST_DB_PASSWORD"), -7));
    config.setValue(Config::DbPasswordKey, 7);
    TDataES dm(config);
    dm.DataModuleCreate();
    auto works = dm.createQuery(QStringLiteral("GETcreateRaitngFinal"));
    DatasetModel model(*works);

    // Bare: the same text over the text protocol, every value touched.
    MYSQL* bare = benchConnect(kDatabase);
    const QByteArray text = workQueryLines(filter).join(QLatin1Char('\n')).toUtf8();

    std::vector<double> ours, reference;
    int oursRows = 0, bareRows = 0;
    for (int i = 0; i < runs; ++i) {
        ours.push_back(millis([&] {
            model.rebuild(workQueryLines(filter));
            oursRows = model.rowCount();
        }));
        reference.push_back(millis([&] {
            if (mysql_real_query(bare, text.constData(), static_cast<unsigned long>(text.size())))
                benchDie("bare query", bare);
            MYSQL_RES* r = mysql_store_result(bare);
            bareRows = 0;
            unsigned long sum = 0;
            while (MYSQL_ROW row = mysql_fetch_row(r)) {
                const unsigned long* len = mysql_fetch_lengths(r);
                for (unsigned c = 0; c < mysql_num_fields(r); ++c)
                    sum += row[c] ? len[c] : 0;
                ++bareRows;
            }
            mysql_free_result(r);
            if (sum == 0)
                benchDie("empty result", bare);
        }));
    }
    mysql_close(bare);
    if (oursRows != bareRows)
        benchDie("row counts differ", nullptr);
    const double o = median(ours), b = median(reference);
    std::printf("work list of one school: %d works, %d runs\n", oursRows, runs);
    std::printf("ours (dataset + model): median %.3f ms\n", o);
    std::printf("bare (query + store_result): median %.3f ms\n", b);
    std::printf("ratio ours/bare = %.3f\n", o / b);
    return 0;
}
