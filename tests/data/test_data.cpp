// The data module against the real test server: named queries, binding,
// connection failures and profiles, lost connections and the shared operations.

#include "core/Errors.h"
#include "data/ADataES.h"
#include "data/Config.h"
#include "data/NamedQueries.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

namespace {

// Text that sits between the exception class name and the driver's message in a composed start-up
// failure; connectionFailures builds its expected prefix as the headline, two CRLF pairs,
// "EDbEngineError" and this text.
const QString kSep = QStringLiteral(" поднята ошибка, с сообщением : ");

// Binds "name=value;name=value" (values typed by the declared parameter).
void bindAll(Dataset& ds, const QString& pairs) {
    // Empty pieces from a leading, trailing or doubled ';' are skipped, so an empty string binds
    // nothing, which the parameterless rows of namedQueryRuns_data rely on.
    for (const QString& pair : pairs.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // The name is the text before the first '='. section(…, 1) with no end keeps everything
        // after that '=', so a value may itself contain '='. For "LastEnter=2026-12-15;UserID=15"
        // the first pair gives name LastEnter and value 2026-12-15.
        const QString name = pair.section(QLatin1Char('='), 0, 0);
        // The value is assigned as a string. An undeclared name makes paramByName throw, as
        // unknownParameterNamesFail checks, so a typo in a data row fails the row instead of being
        // ignored.
        ds.paramByName(name).value = pair.section(QLatin1Char('='), 1);
    }
}

} // namespace

// Each slot runs on a database reset from the fixture and on a freshly connected module. cleanup
// destroys that module so the next slot opens its own connection.
class TestData : public QObject {
    Q_OBJECT
    TestDatabase& db = TestDatabase::instance();
    // Module of the current slot, replaced by connectModule and released in cleanup.
    std::unique_ptr<TDataES> dm;

    // A fresh data module on the test configuration, connected.
    void connectModule() {
        // Replacing dm destroys the previous module first, so a slot that calls connectModule
        // again works on a new module built from the Config values as they are now.
        dm = std::make_unique<TDataES>(Config::instance());
        // Opens the connection; a failure throws, so init fails the slot before its body runs.
        dm->DataModuleCreate();
    }
    // The composed message of a failed start-up with one setting changed.
    QString startupFailure(Config::Key key, const QVariant& value) {
        // Restores the test settings first so that only the one key differs from a working
        // configuration.
        db.configure(Config::instance());
        Config::instance().setValue(key, value);
        // A local module, so the failed connection is destroyed on return and dm is left alone.
        TDataES module(Config::instance());
        try {
            module.DataModuleCreate();
        } catch (const Exception& e) {
            // QVERIFY returns from its enclosing function on failure, which a QString function
            // cannot do; the lambda gives it a void function, so a still-open connection is
            // recorded as a failure while the message is still returned.
            [&] { QVERIFY(!module.FDConnection1().connected()); }();
            return e.message();
        }
        // No expected prefix starts with this marker, so an unexpected successful start fails the
        // startsWith check in connectionFailures.
        return QStringLiteral("<connected>");
    }

private Q_SLOTS:
    // Runs once, before any slot, so every slot shares the temporary settings store filled with
    // the test server's data.
    void initTestCase() {
        Config::instance().openTemporary();
        db.configure(Config::instance());
    }
    void init() {
        // Every slot starts from the same fixture rows, so counts such as 5 users and 2
        // advertisements hold whatever earlier slots changed.
        db.reset({QStringLiteral("data/fixture.sql")});
        // Configured again because connectionFailures, tlsWhenTheServerOffersIt and others change
        // Config without restoring it.
        db.configure(Config::instance());
        connectModule();
    }
    // Releasing the module here closes its connection before the next init resets the database.
    void cleanup() { dm.reset(); }

    // Expected counts come from the fixture loaded in init. For example GETallSubjectsEXP returns
    // 3 rows, and GETgroup returns 2 for eduID 10.
    void namedQueryRuns_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("params");
        QTest::addColumn<QString>("columns"); // empty: a statement that changes rows
        QTest::addColumn<int>("rows");
        QTest::newRow("LastEnter") << "LastEnter"
                                   << "LastEnter=2026-12-15;UserID=15"
                                   << "" << 1;
        QTest::newRow("newPassword") << "newPassword"
                                     << "NEWpassword=x;id=15"
                                     << "" << 1;
        QTest::newRow("ForgotPassword") << "ForgotPassword"
                                        << "LOGINS=expert@school.ru"
                                        << "em,password,id" << 1;
        QTest::newRow("GeneralData") << "GeneralData"
                                     << "userID=15"
                                     << "surname,name,patronymic,phone,email" << 1;
        QTest::newRow("GeneralDataUPD") << "GeneralDataUPD"
                                        << "surname=А;name=Б;patronymic=В;phone=1;id=15"
                                        << "" << 1;
        QTest::newRow("addDataGET") << "addDataGET"
                                    << "userID=15"
                                    << "placeWork,postWork" << 1;
        QTest::newRow("addDataUPD") << "addDataUPD"
                                    << "placeWork=a;postWork=b;userID=15"
                                    << "" << 1;
        // An empty params string binds nothing, since bindAll skips empty pieces.
        QTest::newRow("GETmethod") << "GETmethod"
                                   << ""
                                   << "name,nameEdu,comment,bodyFile" << 2;
        QTest::newRow("Qauthorization") << "Qauthorization"
                                        << "login=expert@school.ru"
                                        << "countUser,id,password,fio,schoolID" << 1;
        QTest::newRow("isViewAnn") << "isViewAnn"
                                   << ""
                                   << "isActive" << 1;
        QTest::newRow("GETadv") << "GETadv"
                                << ""
                                << "BodyAdv,ColorCanvas" << 1;
        QTest::newRow("GETallSubjectsEXP") << "GETallSubjectsEXP"
                                           << ""
                                           << "id,name" << 3;
        QTest::newRow("GETSubjectsEXP") << "GETSubjectsEXP"
                                        << "userID=15"
                                        << "educationListID" << 2;
        QTest::newRow("GETareaID") << "GETareaID"
                                   << "userID=15"
                                   << "areaID" << 1;
        QTest::newRow("GETSubjectsEXPadd")
            << "GETSubjectsEXPadd"
            << "userID=15"
            << "snils,inn,placeOfWork,postOfWork,recipientsAccount,nameOfBank,KORscore,BIK,KPP,"
               "INNbank,document,seriesDoc,numberDoc,dateOfIssueDoc,IssuedByWhomDoc,"
               "academicDegreeID,areasID,cyti,street,home,office,areasReg,cityReg,streetReg,"
               "homeReg,officeReg"
            << 1;
        QTest::newRow("GETarea") << "GETarea"
                                 << ""
                                 << "id,name" << 2;
        QTest::newRow("UPDadress")
            << "UPDadress"
            << "areaID=2;cyti=c;street=s;home=h;office=o;areasReg=a;cityReg=c;streetReg=s;"
               "homeReg=h;officeReg=o;userID=15"
            << "" << 1;
        QTest::newRow("UPDbank") << "UPDbank"
                                 << "recipientsAccount=1;nameOfBank=n;KORscore=2;BIK=3;KPP=4;"
                                    "INNbank=5;userID=15"
                                 << "" << 1;
        QTest::newRow("UPDpassport") << "UPDpassport"
                                     << "snils=1;inn=2;document=d;seriesDoc=12 34;numberDoc=5;"
                                        "dateOfIssueDoc=2011-02-03;IssuedByWhomDoc=w;userID=15"
                                     << "" << 1;
        QTest::newRow("academicdegree") << "academicdegree"
                                        << ""
                                        << "id,fullName" << 2;
        QTest::newRow("UPDpost") << "UPDpost"
                                 << "placeOfWork=p;postOfWork=q;degreeID=1;userID=15"
                                 << "" << 1;
        QTest::newRow("GETeduExp") << "GETeduExp"
                                   << "userID=15"
                                   << "id,nameEdu" << 2;
        QTest::newRow("GETgroup") << "GETgroup"
                                  << "eduID=10"
                                  << "id,groupList" << 2;
        QTest::newRow("UPDstatusResult") << "UPDstatusResult"
                                         << "result=4.5;id=500"
                                         << "" << 1;
        QTest::newRow("GETnameSchool") << "GETnameSchool"
                                       << "schoolID=1"
                                       << "name" << 1;
        QTest::newRow("GETgroupInit")
            << "GETgroupInit"
            << "id=100"
            << "class1,class2,class3,class4,class5,class6,class7,class8,class9,class10,class11,"
               "gender,ovz"
            << 1;
        QTest::newRow("GETpermissionR") << "GETpermissionR"
                                        << "eduID=10"
                                        << "levelSchool" << 1;
        QTest::newRow("GETnameActivePeriod") << "GETnameActivePeriod"
                                             << ""
                                             << "name" << 1;
    }
    // A statement row compares the affected count; a query row compares the field names in order
    // and the row count.
    void namedQueryRuns() {
        QFETCH(QString, name);
        QFETCH(QString, params);
        QFETCH(QString, columns);
        QFETCH(int, rows);
        // createQuery hands over a new dataset owned here, unlike dm->query, which returns a
        // reference to one the module keeps.
        std::unique_ptr<Dataset> ds = dm->createQuery(name);
        bindAll(*ds, params);
        if (columns.isEmpty()) {
            // execSQL returns the affected row count as quint64, so rows is widened for QCOMPARE,
            // which needs both sides of one type.
            QCOMPARE(ds->execSQL(), quint64(rows));
        } else {
            ds->open();
            // The joined names must match exactly, so column order is checked as well as the set.
            QCOMPARE(ds->fieldNames().join(QLatin1Char(',')), columns);
            QCOMPARE(ds->recordCount(), rows);
        }
    }

    void groupLabels() {
        Dataset& q = dm->query("GETgroup");
        // EDUID differs in case from the eduID of the data rows; the lookup is expected to find
        // the declared parameter anyway.
        q.paramByName("EDUID").value = 10;
        q.open();
        QStringList labels;
        // Walks from first until eof; each label comes whole from the groupList field, so the
        // comparison checks the text the query produces.
        for (q.first(); !q.eof(); q.next())
            labels << q.fieldByName("groupList").asString();
        QCOMPARE(labels, (QStringList{"Классы: 5, 6, 7, Гендер: Все, ОВЗ: Все",
                                      "Классы: 10, 11, Гендер: Не опр., ОВЗ: Есть"}));
    }

    // Each login is bound to Qauthorization. The expected text lists countUser, id, fio and
    // schoolID joined by '|', or is empty when no row may come back.
    void authorizationRows_data() {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("expected"); // countUser|id|fio|schoolID or empty
        QTest::newRow("active expert") << "expert@school.ru"
                                       << "1|15|Иванова Анна Петровна|1";
        QTest::newRow("isActive 2 counts") << "second@school.ru"
                                           << "1|16|Петров Пётр Ильич|2";
        QTest::newRow("inactive expert") << "gone@school.ru"
                                         << "";
        QTest::newRow("participant role 4") << "pupil@school.ru"
                                            << "";
        QTest::newRow("unknown login") << "nobody@school.ru"
                                       << "";
    }
    void authorizationRows() {
        QFETCH(QString, login);
        QFETCH(QString, expected);
        Dataset& q = dm->query("Qauthorization");
        // The dataset is the module's own, so it is closed before rebinding and the following open
        // runs with the new login.
        q.close();
        q.paramByName("login").value = login;
        q.open();
        if (expected.isEmpty()) {
            QCOMPARE(q.recordCount(), 0);
            QCOMPARE(q.fieldByName("countUser").asInteger(), 0); // no row reads as 0
            return;
        }
        QCOMPARE(q.recordCount(), 1);
        // Reading every field as a string lets one comparison cover the numbers and the name.
        QCOMPARE(
            QStringList({q.fieldByName("countUser").asString(), q.fieldByName("id").asString(),
                         q.fieldByName("fio").asString(), q.fieldByName("schoolID").asString()})
                .join('|'),
            expected);
    }

    void eduListFollowsSubjectAreas() {
        // Gives user 16 a row for educationList 3 in period 2; the expected list for user 16
        // depends on it.
        db.exec("INSERT INTO `kes_userseducation` (`usersID`,`educationListID`,`periodsID`) "
                "VALUES (16,3,2)");
        // The lambda reuses the module's GETeduExp dataset, so it closes, rebinds and reopens it
        // for each user.
        auto olympiads = [&](int user) {
            Dataset& q = dm->query("GETeduExp");
            q.close();
            q.paramByName("userID").value = user;
            q.open();
            QStringList names;
            for (q.first(); !q.eof(); q.next())
                names << q.fieldByName("nameEdu").asString();
            return names;
        };
        // Expert 15 has mathematics and physics; the elementary olympiad is left out.
        QCOMPARE(olympiads(15), (QStringList{"Математика 5-11", "Физика 7-11"}));
        QCOMPARE(olympiads(16), (QStringList{"Химия 8-11"}));
        // User 18 has no rows, so the loop body never runs and an empty list comes back.
        QCOMPARE(olympiads(18), QStringList());
    }

    // Each row changes one setting and expects a fixed headline for the kind of failure, then a
    // driver text matched by a regular expression.
    void connectionFailures_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("headline");
        QTest::addColumn<QString>("driverPattern");
        QTest::newRow("wrong password")
            << int(Config::DbPasswordScrambled) << QVariant(TDataES::DEcryptText("bad", -1000))
            << "DBConnection Error. User name or password are incorrect"
            << "^Access denied for user 'arm_test'@'127\\.0\\.0\\.1' \\(using password: YES\\)$";
        QTest::newRow("nothing listening")
            << int(Config::DbPortInternet) << QVariant(freeLoopbackPort())
            << "DBConnection Error. DBMS is not accessible due to some reason"
            << "^Can't connect to (MySQL )?server on '127\\.0\\.0\\.1' \\(\\d+\\)$";
        QTest::newRow("unresolvable host")
            << int(Config::DbHostInternet) << QVariant("no-such-host.invalid")
            << "DBConnection Error. UnknownMistake"
            << "^Unknown (MySQL )?server host 'no-such-host\\.invalid'.*$";
        // The test server offers no TLS: "preferred" falls back, "required" refuses.
        QTest::newRow("TLS required")
            << int(Config::DbTls) << QVariant("required") << "DBConnection Error. UnknownMistake"
            << "^TLS/SSL error: TLS is required, but the server does not offer it$";
    }
    void connectionFailures() {
        QFETCH(int, key);
        QFETCH(QVariant, value);
        QFETCH(QString, headline);
        QFETCH(QString, driverPattern);
        const QString message = startupFailure(Config::Key(key), value);
        // The prefix must match exactly; only the driver's text after it is left to the pattern,
        // so varying details such as error numbers stay out of the fixed part.
        const QString prefix = headline + "\r\n\r\nEDbEngineError" + kSep;
        QVERIFY2(message.startsWith(prefix), qPrintable(message));
        // Everything after the prefix is the driver's own message.
        const QString driver = message.mid(prefix.size());
        QVERIFY2(QRegularExpression(driverPattern).match(driver).hasMatch(), qPrintable(driver));
    }

    // A second server that offers TLS with a certificate of a CA of its own.
    void tlsWhenTheServerOffersIt_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("withCa");
        QTest::addColumn<bool>("tlsServer");
        QTest::addColumn<QString>(
            "failure"); // empty: connected over TLS (or plain on the plain server)
        // mode is written to DbTls, withCa adds the CA file, and tlsServer points the module at
        // the second server instead of the plain test server.
        QTest::newRow("preferred, plain server") << "preferred" << false << false << "";
        QTest::newRow("preferred, TLS server") << "preferred" << false << true << "";
        QTest::newRow("required, TLS server") << "required" << false << true << "";
        QTest::newRow("verify with its CA") << "verify" << true << true << "";
        QTest::newRow("verify, CA not trusted")
            << "verify" << false << true
            << "^DBConnection Error. UnknownMistake\r\n\r\nEDbEngineError поднята ошибка, с "
               "сообщением : TLS/SSL error: .*certificate.*$";
    }
    void tlsWhenTheServerOffersIt() {
        QFETCH(QString, mode);
        QFETCH(bool, withCa);
        QFETCH(bool, tlsServer);
        QFETCH(QString, failure);
        // The second server's address comes from the environment; when it is missing the slot
        // fails with a hint instead of passing unchecked.
        const QString tlsPort = qEnvironmentVariable("ARM_TEST_TLSDB_PORT");
        QVERIFY2(!tlsPort.isEmpty(),
                 "ARM_TEST_TLSDB_* not set: run the tests through scripts/test");
        Config& config = Config::instance();
        if (tlsServer) {
            config.setValue(Config::DbHostInternet, qEnvironmentVariable("ARM_TEST_TLSDB_HOST"));
            config.setValue(Config::DbPortInternet, tlsPort);
            config.setValue(Config::DbName, QString());
        }
        config.setValue(Config::DbTls, mode);
        if (withCa)
            config.setValue(Config::DbTlsCa, qEnvironmentVariable("ARM_TEST_TLSDB_CA"));
        // The module reads the settings as changed above; init configures them again before the
        // next slot.
        TDataES module(config);
        try {
            module.DataModuleCreate();
        } catch (const Exception& e) {
            // An exception in a row that expects success fails the row and shows the server's
            // message.
            QVERIFY2(!failure.isEmpty(), qPrintable(e.message()));
            QVERIFY2(QRegularExpression(failure).match(e.message()).hasMatch(),
                     qPrintable(e.message()));
            return;
        }
        QVERIFY2(failure.isEmpty(), "connected");
        // On success the connection must be encrypted exactly when the TLS server was used:
        // "preferred" on the plain server connects unencrypted.
        QCOMPARE(module.FDConnection1().encrypted(), tlsServer);
    }

    // The intranet host is set before connectModule, so the new module is built with it;
    // changeNET(1) must then close the connection once and open it once.
    void switchToIntranetUsesItsParameterLines() {
        Config::instance().setValue(Config::DbHostIntranet, "localhost");
        connectModule();
        // The spies are attached after the module has connected, so the initial open is not
        // counted.
        QSignalSpy closed(dm.get(), &TDataES::connectionClosed);
        QSignalSpy opened(dm.get(), &TDataES::connectionOpened);
        QVERIFY(dm->changeNET(1));
        QCOMPARE(closed.count(), 1);
        QCOMPARE(opened.count(), 1);
        // The parameter lines of profile 1 take the server from DbHostIntranet and the rest from
        // the test account, followed by fixed driver options in this order.
        QCOMPARE(dm->FDConnection1().params(),
                 (QStringList{"Server=localhost", "Database=" + db.name(), "User_Name=" + db.user(),
                              "Password=" + db.password(), "Port=" + QString::number(db.port()),
                              "DriverName=MySQL", "DriverID=MySQL", "CharacterSet=utf8",
                              "Compress=false", "TinyIntFormat=tifBoolean"}));
        // A read after the switch shows that the new connection serves data.
        Dataset& q = dm->query("GETnameActivePeriod");
        q.open();
        QCOMPARE(q.fieldByName("name").asString(), QString("2026-2027"));
        // Profile 0 still holds the internet server.
        QCOMPARE(dm->profile(0).Server, "Server=" + db.host());
    }

    // The server drops the connection (as on a restart): the connection is
    // closed at once and a read runs again on a new one with the same profile.
    // (A server that stays down is the reliability tests' case.)
    void lostConnectionClosesAndAReadReconnects() {
        QSignalSpy closed(dm.get(), &TDataES::connectionClosed);
        QSignalSpy opened(dm.get(), &TDataES::connectionOpened);
        // emptySQL gives a dataset whose text is set directly; CONNECTION_ID names the server
        // session, so a new session can be told apart from the old one.
        Dataset& q = dm->emptySQL();
        q.SQL() = QStringList{"SELECT CONNECTION_ID() AS id"};
        q.open();
        const QString before = q.fieldByName("id").asString();
        // The session is ended from the test database's own connection, as a server restart would
        // end it.
        db.exec("KILL CONNECTION " + before);
        // Reopening is expected to meet the lost connection, close it, open a new one with the
        // same profile and run the read there, giving one signal of each kind.
        q.open();
        QVERIFY(q.fieldByName("id").asString() != before);
        QCOMPARE(closed.count(), 1);
        QCOMPARE(opened.count(), 1);
        QVERIFY(dm->FDConnection1().connected());
    }

    void closedConnectionFailsAndStaysClosed() {
        // Closed by hand, unlike a dropped connection: reads and statements throw EDatabaseError
        // and no reconnect is tried.
        dm->FDConnection1().close();
        Dataset& q = dm->query("GETarea");
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, q.open());
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, dm->emptySQL().execSQL());
        QVERIFY(!dm->FDConnection1().connected());
    }

    // Each value goes to the server through a bound parameter and must come back unchanged,
    // whatever quotes, backslashes, parameter-like text or SQL-like text it holds.
    void boundValuesReachTheServerUnchanged_data() {
        QTest::addColumn<QString>("value");
        QTest::newRow("quotes") << "O'Reilly \"quoted\" '' \"\"";
        QTest::newRow("backslashes") << "C:\\path\\ \\' \\\\";
        QTest::newRow("parameter text") << ":role :Body ? ?? -- /* x */";
        QTest::newRow("backquote") << "`kes_users`; DROP TABLE `kes_users`; --";
        QTest::newRow("10000 chars") << QString(10000, QChar(0x0416));
        QTest::newRow("4-byte characters")
            << QString::fromUtf8("баллы \xF0\x9F\x98\x80 \xF0\x9D\x9F\x98");
        QTest::newRow("empty") << "";
    }
    void boundValuesReachTheServerUnchanged() {
        QFETCH(QString, value);
        Dataset& ds = dm->emptySQL();
        // The quoted ':role' sits inside an SQL comment and must not count as a parameter, so
        // params() holds only body and Role.
        ds.SQL() = QStringList{"UPDATE `kes_advertisement1` SET `BodyAdv`=:body",
                               "WHERE `roleID`=:Role /* ':role' is not a parameter */"};
        QCOMPARE(ds.params().size(), std::size_t(2));
        // Bound with spellings other than those of the text (BODY for :body, role for :Role),
        // relying on parameter names that ignore case.
        ds.paramByName("BODY").value = value;
        ds.paramByName("role").value = 11;
        // roleID 11 matches one fixture row, so exactly one row changes.
        QCOMPARE(ds.execSQL(), quint64(1));
        // The role value is not bound again; the reopen below expects it to carry over to :ROLE in
        // the new text.
        ds.SQL() = QStringList{"SELECT `BodyAdv`, ':role' as lit FROM `kes_advertisement1`",
                               "WHERE `roleID`=:ROLE"};
        ds.open();
        QCOMPARE(ds.fieldByName("BodyAdv").asString(), value);
        // ':role' inside a string literal comes back as written, so the literal was not taken for
        // a parameter.
        QCOMPARE(ds.fieldByName("lit").asString(), QString(":role"));
        // The counts of the fixture are unchanged, so none of the bound text ran as statements.
        QCOMPARE(db.scalar("SELECT count(*) FROM `kes_advertisement1`").toInt(), 2);
        QCOMPARE(db.scalar("SELECT count(*) FROM `kes_users`").toInt(), 5);
    }

    void unknownParameterNamesFail() {
        Dataset& q = dm->query("GETareaID");
        // A name that matches no declared parameter throws instead of creating one.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, q.paramByName("user"));
        // A name that differs only in case finds the declared parameter, which keeps its declared
        // spelling.
        QCOMPARE(q.paramByName("USERID").name, QString("userID"));
    }

    void cursorAndLocate() {
        Dataset& q = dm->query("GETallSubjectsEXP");
        q.open();
        QCOMPARE(q.recordCount(), 3);
        // After open the cursor stands on the first record, and recNo counts from 1.
        QCOMPARE(q.recNo(), 1);
        // locate moves the cursor to the first row whose field equals the value, here the third.
        QVERIFY(q.locate("name", "Химия"));
        QCOMPARE(q.fieldByName("id").asInteger(), 3);
        QCOMPARE(q.recNo(), 3);
        // A failed locate leaves the cursor where it was.
        QVERIFY(!q.locate("name", "Астрономия"));
        QCOMPARE(q.recNo(), 3);
        q.next();
        QVERIFY(q.eof());
        // Past the last row, fields read as 0 and as an empty string instead of throwing.
        QCOMPARE(q.fieldByName("id").asInteger(), 0);
        QCOMPARE(q.fieldByName("name").asString(), QString());
        Dataset& d = dm->query("GeneralData");
        d.paramByName("userID").value = 15;
        d.open();
        QCOMPARE(d.fieldByName("surname").asString(), QString("Иванова"));
        Dataset& add = dm->query("GETSubjectsEXPadd");
        add.paramByName("userID").value = 15;
        add.open();
        QCOMPARE(add.fieldByName("dateOfIssueDoc").asDate(), QDate(2010, 5, 20));
        QCOMPARE(add.fieldByName("cyti").asString(), QString("Город"));
        QCOMPARE(add.fieldByName("snils").asString(), QString());
        // A dataset built on the connection directly, owned by this slot rather than the module;
        // its text is appended with <<.
        Dataset works(dm->FDConnection1());
        works.SQL() << "SELECT `result`, `classStudy` FROM `kes_application` WHERE `id`=501";
        works.open();
        // asFloat reads a fractional and a whole column alike as double.
        QCOMPARE(works.fieldByName("result").asFloat(), 7.5);
        QCOMPARE(works.fieldByName("classStudy").asFloat(), 6.0);
        // Text that is not a number read with asInteger throws EDatabaseError rather than giving
        // 0.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, add.fieldByName("cyti").asInteger());
    }

    void sortReplacesTheLastLine() {
        Dataset& q = dm->query("GETmethod");
        q.open();
        QCOMPARE(q.fieldByName("bodyFile").asString(), QString("F7 ключи.pdf")); // 2025-2026 first
        // Sorting rewrites the query's last text line as the order clause and reopens; after it
        // the text still has 5 lines.
        dm->SortSQL(q, "bodyFile");
        QCOMPARE(q.SQL().last(), QString("ORDER BY bodyFile"));
        QCOMPARE(q.SQL().size(), 5);
        QCOMPARE(q.fieldByName("bodyFile").asString(), QString("F7 ключи.pdf"));
        dm->SortSQL(q, "comment");
        // Sorting by comment changes which row comes first.
        QCOMPARE(q.fieldByName("comment").asString(), QString("Задания"));
        // A failed sort keeps the rows and the text that gave them.
        const QStringList before = q.SQL();
        // The rejected column is reported as the server's EDbEngineError, not as EDatabaseError.
        QVERIFY_THROWS_EXCEPTION(EDbEngineError, dm->SortSQL(q, "nosuchcolumn"));
        QVERIFY(q.active());
        QCOMPARE(q.recordCount(), 2);
        QCOMPARE(q.SQL(), before);
    }

    // The rows set the rules: surrounding whitespace is trimmed, only the first letter and the
    // letter after the first hyphen are raised, Latin letters elsewhere are lowered, Cyrillic
    // capitals stay, and blank input gives an empty string.
    void ucfirst_data() {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("double surname") << "иванова-петрова"
                                        << "Иванова-Петрова";
        QTest::newRow("only first hyphen") << "анна-мария-луиза"
                                           << "Анна-Мария-луиза";
        QTest::newRow("cyrillic capitals kept") << "ИВАНОВ"
                                                << "ИВАНОВ";
        QTest::newRow("latin lowered") << "iVAN"
                                       << "Ivan";
        QTest::newRow("blanks and trailing hyphen") << " \t петров- \n"
                                                    << "Петров-";
        QTest::newRow("blank") << "   "
                               << "";
        QTest::newRow("yo") << "ёлкин"
                            << "Ёлкин";
    }
    void ucfirst() {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(TDataES::my_ucfirst(in), out);
    }

    // Columns are numbered like spreadsheet letters with no zero digit: 26 is Z, 27 is AA, 52 is
    // AZ and 53 is BA. For 28, 28 = 1·26 + 2 gives A then B, so row 5 yields AB5; 702 is ZZ, and
    // 703, which would need three letters, is rejected like column 0.
    void refToCell_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("ref"); // empty: an error
        QTest::newRow("A1") << 1 << 1 << "A1";
        QTest::newRow("Z1") << 1 << 26 << "Z1";
        QTest::newRow("AA1") << 1 << 27 << "AA1";
        QTest::newRow("AZ1") << 1 << 52 << "AZ1";
        QTest::newRow("BA1") << 1 << 53 << "BA1";
        QTest::newRow("AB5") << 5 << 28 << "AB5";
        QTest::newRow("ZZ1") << 1 << 702 << "ZZ1";
        QTest::newRow("past ZZ") << 1 << 703 << "";
        QTest::newRow("column 0") << 1 << 0 << "";
    }
    void refToCell() {
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(QString, ref);
        // Error rows accept any Exception from RefToCell.
        if (ref.isEmpty())
            QVERIFY_THROWS_EXCEPTION(Exception, TDataES::RefToCell(row, col));
        else
            QCOMPARE(TDataES::RefToCell(row, col), ref);
    }

    void generatedPasswords() {
        // The length is one more than the argument: 0 gives 1 character and 7 gives 8, while a
        // negative argument gives an empty string.
        QCOMPARE(TDataES::generatePassword(0).size(), 1);
        QCOMPARE(TDataES::generatePassword(-3), QString());
        QSet<QChar> seen;
        // 300 passwords of 8 letters make 2400 draws, each of which must lie in A..Y.
        for (int i = 0; i < 300; ++i) {
            const QString p = TDataES::generatePassword(7);
            QCOMPARE(p.size(), 8);
            for (QChar c : p) {
                QVERIFY2(c >= 'A' && c <= 'Y', qPrintable(p));
                seen.insert(c);
            }
        }
        QCOMPARE(seen.size(), 25); // 2400 draws cover every letter A..Y
    }

    // DEcryptText subtracts the key from each UTF-16 unit modulo 65536: "bcd" with key 1 gives
    // "abc", 0x0001 minus 2 wraps to 0xFFFF, and a negative key shifts upward instead.
    void decrypt_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("plain");
        QTest::newRow("key 0") << "Пароль!" << 0 << "Пароль!";
        QTest::newRow("empty") << "" << 77 << "";
        QTest::newRow("shift") << "bcd" << 1 << "abc";
        QTest::newRow("wraps below 0") << QString(QChar(0x0001)) << 2 << QString(QChar(0xFFFF));
        QTest::newRow("negative key") << "abc" << -1 << "bcd";
    }
    void decrypt() {
        QFETCH(QString, text);
        QFETCH(int, key);
        QFETCH(QString, plain);
        QCOMPARE(TDataES::DEcryptText(text, key), plain);
    }

    void scrambleRoundTrip() {
        QProcess p;
        // Runs the program built as ARM_EXPERT_EXE in its scramble mode with key 1000, feeding the
        // text on standard input.
        p.start(ARM_EXPERT_EXE, {"--scramble", "1000"});
        p.write(QString("Секрет-pw 1").toUtf8() + "\n");
        // Closing the write channel lets the program see the end of its input and finish.
        p.closeWriteChannel();
        QVERIFY(p.waitForFinished());
        QCOMPARE(p.exitCode(), 0);
        // trimmed drops the line end the program prints after the scrambled text.
        const QString scrambled = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
        QVERIFY(scrambled != "Секрет-pw 1");
        // Decrypting with the same key must restore the exact text, Cyrillic included.
        QCOMPARE(TDataES::DEcryptText(scrambled, 1000), QString("Секрет-pw 1"));
    }

    void directoryCreate() {
        QTemporaryDir base;
        // DirectoryCreate makes the folder under ProtocolBaseDir and reports success.
        Config::instance().setValue(Config::ProtocolBaseDir, base.path());
        QVERIFY(dm->DirectoryCreate("Протоколы"));
        QVERIFY(QFileInfo(base.filePath("Протоколы")).isDir());
        QFile keep(base.filePath("Протоколы/keep.txt"));
        QVERIFY(keep.open(QIODevice::WriteOnly));
        keep.close();
        // Calling it again on an existing folder succeeds and keeps the file inside.
        QVERIFY(dm->DirectoryCreate("Протоколы"));
        QVERIFY(keep.exists());

        // A parent that cannot hold folders: a plain file (root ignores modes).
        QFile file(base.filePath("file"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        Config::instance().setValue(Config::ProtocolBaseDir, base.filePath("file"));
        try {
            dm->DirectoryCreate("Протоколы");
            QFAIL("no error");
        } catch (const Exception& e) {
            // The message is fixed text followed by the full path the folder would have had.
            QCOMPARE(e.message(), "Невозможно создать папку " + base.filePath("file/Протоколы"));
        }
        // Skipped for root; the folder below grants its owner read and search permission only, so
        // creating a subfolder in it fails.
        if (geteuid() != 0) {
            const QString ro = base.filePath("ro");
            QVERIFY(QDir().mkdir(ro));
            QFile::setPermissions(ro, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
            Config::instance().setValue(Config::ProtocolBaseDir, ro);
            QVERIFY_THROWS_EXCEPTION(Exception, dm->DirectoryCreate("Протоколы"));
        }
        // Cleared so later slots do not point at the temporary folder, which is removed when base
        // goes out of scope.
        Config::instance().setValue(Config::ProtocolBaseDir, QString());
    }

    void existsFileServer() {
        // Both datasets are built on the connection directly and opened before the checks;
        // ExistsFileServer reads their current rows.
        Dataset edu(dm->FDConnection1());
        edu.SQL() << "SELECT `PrefixEncrypt` FROM `kes_educationallist` WHERE `id`=:id";
        edu.paramByName("id").value = 10;
        edu.open();
        Dataset getw(dm->FDConnection1());
        getw.SQL() << "SELECT `bodyFile` FROM `kes_methodology` WHERE `educationlListID`=10";
        getw.open();
        // True when one of the listed names matches; an empty list or names with no match give
        // false.
        QVERIFY(TDataES::ExistsFileServer(edu, getw, {"a.pdf", "m5 ЗАДАНИЯ.PDF"}));
        QVERIFY(!TDataES::ExistsFileServer(edu, getw, {}));
        QVERIFY(!TDataES::ExistsFileServer(edu, getw, {"other.pdf"}));
        edu.paramByName("id").value = 999; // no row: empty prefix never counts
        // Reopened with the new id, so the prefix row is gone before the last check.
        edu.open();
        QVERIFY(!TDataES::ExistsFileServer(edu, getw, {"M5 задания.pdf"}));
    }
};

// Builds main with a QCoreApplication only, since no slot needs widgets.
QTEST_GUILESS_MAIN(TestData)
#include "test_data.moc"
