// The mail sender against a real SMTP server over real TLS: the dialogue of
// one call, the message as an independent reader (Python's email package)
// decodes it, and every way the call is refused.

#include "security/MailSend.h"
#include "tests/security/SmtpPeer.h"
#include "tests/support/TestDatabase.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QTest>

namespace {

const QString kSenderName = QStringLiteral("Образовательный центр \"Ларнис\"");

// The client's text of a refused call; an empty text when it did not throw.
QString refusal(const MailSettings& settings, const QString& to = "refused@school.test") {
    try {
        MailSend(settings, "Изменение пароля", kSenderName, to, "<p>x</p>");
    } catch (const EMailError& e) {
        return e.message();
    }
    return {};
}

} // namespace

class TestMail : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void oneCallDeliversTheMessage();
    void refusals_data();
    void refusals();
    void hangUpAfterEhloIsNotSent();
    void silentServerTimesOut_data();
    void silentServerTimesOut();
    void unreachablePortIsAnError();
    void noRecipientIsAnError();
};

void TestMail::oneCallDeliversTheMessage() {
    const QString to = "dialogue@school.test";
    // Cyrillic, a sign windows-1251 has (€), one it lacks (✓) and one outside
    // the basic plane (😀), on a line far longer than SMTP allows.
    const QString body = "<P align=\"center\"><B>Ваш пароль:</B></P>€ ✓ 😀 " +
                         QString("Длинная строка без переносов. ").repeated(60);
    SmtpPeer::Log log("main");

    QVERIFY(MailSend(SmtpPeer::settings(), "Восстановление пароля", kSenderName, to, body));

    QList<SmtpPeer::Session> mine;
    for (const SmtpPeer::Session& s : log.newSessions())
        if (s.has("tls RCPT TO:<" + to + ">"))
            mine << s;
    QCOMPARE(mine.size(), 1);
    const QJsonObject message = mine[0].message();
    QStringList dialogue = mine[0].lines;
    dialogue.removeIf([](const QString& line) { return line.startsWith("tls MESSAGE "); });
    const QString account = SmtpPeer::settings().account;
    QCOMPARE(dialogue,
             QStringList({"plain EHLO", "plain STARTTLS", "tls EHLO", "tls AUTH LOGIN",
                          "tls AUTHENTICATED " + account, "tls MAIL FROM:<" + account + ">",
                          "tls RCPT TO:<" + to + ">", "tls DATA", "tls QUIT"}));

    QCOMPARE(message["subject"].toString(), QString("Восстановление пароля"));
    QCOMPARE(message["from_name"].toString(), kSenderName);
    QCOMPARE(message["from_address"].toString(), account);
    QCOMPARE(message["to"].toArray().toVariantList(), QVariantList({to}));
    QCOMPARE(message["content_type"].toString(), QString("text/html"));
    QCOMPARE(message["charset"].toString(), QString("windows-1251"));
    QCOMPARE(message["transfer_encoding"].toString(), QString("quoted-printable"));
    QString expected = body;
    expected.replace("✓", "&#10003;").replace("😀", "&#128512;");
    QCOMPARE(message["body"].toString().trimmed(), expected.trimmed());
    QVERIFY2(message["longest_line"].toInt() <= 78,
             qPrintable(QString::number(message["longest_line"].toInt())));
    QVERIFY(!message["date"].toString().isEmpty());
    QVERIFY(message["message_id"].toString().endsWith("@larnis.test>"));
}

void TestMail::refusals_data() {
    QTest::addColumn<QByteArray>("listener"); // the port's variable
    QTest::addColumn<QString>("log");         // the listener's log
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("clientText"); // a part of the error's text
    QTest::addColumn<QStringList>("dialogue");

    const QString account = SmtpPeer::settings().account;
    QTest::addRow("no STARTTLS, though AUTH is offered in plain")
        << QByteArray("PLAIN_PORT") << "plain" << account << "STARTTLS not supported"
        << QStringList{"plain EHLO"};
    QTest::addRow("certificate of an unknown CA")
        << QByteArray("UNTRUSTED_PORT") << "untrusted" << account
        << "SSL certificate problem: unable to get local issuer certificate"
        << QStringList{"plain EHLO", "plain STARTTLS"};
    QTest::addRow("certificate of another host")
        << QByteArray("WRONGHOST_PORT") << "wronghost" << account
        << "no alternative certificate subject name matches target host name"
        << QStringList{"plain EHLO", "plain STARTTLS"};
    QTest::addRow("login refused")
        << QByteArray("PORT") << "main"
        << "intruder@larnis.test"
        << "Login denied (535 5.7.8 Authentication credentials invalid)"
        << QStringList{"plain EHLO", "plain STARTTLS", "tls EHLO", "tls AUTH LOGIN",
                       "tls REFUSED intruder@larnis.test"};
}

void TestMail::refusals() {
    QFETCH(QByteArray, listener);
    QFETCH(QString, log);
    QFETCH(QString, account);
    QFETCH(QString, clientText);
    QFETCH(QStringList, dialogue);
    SmtpPeer::Log serverLog(log);
    MailSettings settings = SmtpPeer::settings(listener.constData());
    settings.account = account;

    const QString error = refusal(settings);

    QVERIFY2(error.contains(clientText), qPrintable(error));
    QList<SmtpPeer::Session> mine;
    for (const SmtpPeer::Session& s : serverLog.newSessions())
        if (log != "main" || s.has("tls REFUSED " + account))
            mine << s;
    QCOMPARE(mine.size(), 1);
    QCOMPARE(mine[0].lines, dialogue);
}

void TestMail::hangUpAfterEhloIsNotSent() {
    QVERIFY(!MailSend(SmtpPeer::settings("HANGUP_PORT"), "Изменение пароля", kSenderName,
                      "hangup@school.test", "<p>x</p>"));
}

// A server that never speaks, and one that stops in mid-dialogue.
void TestMail::silentServerTimesOut_data() {
    QTest::addColumn<QByteArray>("port");
    QTest::newRow("silent from the start") << QByteArray("SILENT_PORT");
    QTest::newRow("silent after EHLO") << QByteArray("STALL_PORT");
}

void TestMail::silentServerTimesOut() {
    QFETCH(QByteArray, port);
    MailSettings settings = SmtpPeer::settings(port.constData());
    settings.timeoutS = 1;
    QElapsedTimer clock;
    clock.start();
    const QString error = refusal(settings);
    // libcurl words it by the limit that ran out first: the reply or the whole call.
    QVERIFY2(error.contains("timeout") || error.contains("timed out"), qPrintable(error));
    QVERIFY2(clock.elapsed() < 4000, qPrintable(QString::number(clock.elapsed())));
}

void TestMail::unreachablePortIsAnError() {
    MailSettings settings = SmtpPeer::settings();
    settings.port = freeLoopbackPort();
    const QString error = refusal(settings);
    QVERIFY2(error.contains("Couldn't connect to server"), qPrintable(error));
}

// An empty login as the address is refused before anything is sent.
void TestMail::noRecipientIsAnError() {
    QCOMPARE(refusal(SmtpPeer::settings(), " , "), QString("No recipient address"));
}

QTEST_GUILESS_MAIN(TestMail)
#include "test_mail.moc"
