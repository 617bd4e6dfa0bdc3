// Password change and recovery on the real test database and the real SMTP
// server: the dialogs, the checks and their boxes, the stored hash, the mail
// as the server received it, and a failed mail after the password is stored.

#include "data/ADataES.h"
#include "data/Config.h"
#include "security/BCrypt.h"
#include "security/UnitChangePassword.h"
#include "security/UnitForgotPassword.h"
#include "tests/security/SmtpPeer.h"
#include "tests/support/GuiTest.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/TestDatabase.h"
#include "ui/CommandGuard.h"
#include "ui/MessageBox.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

namespace {

using Command = void (*)(TDataES&, const Config&, QWidget*);

// The two notices that the change and recovery mails are compared to end with, in the exact HTML
// the tests expect once the body is trimmed; any change to the sender's wording has to be made
// here as well.
const QString kNotices =
    "<p align=\"center\"><Font color=\"blue\">Это письмо создано автоматически. Не отвечайте на "
    "него.</font></p><p align=\"center\"><Font color=\"blue\">Если это письмо адресовано не Вам, "
    "удалите его.</font></p>";

// Builds the centred bold heading followed by the enlarged password. The password must be given
// already escaped as the mail carries it, so a stored "<a&b>" is passed as "&lt;a&amp;b&gt;".
QString passwordBlock(const QString& heading, const QString& password) {
    return "<P align=\"center\"><B>" + heading +
           "</B></P><P align=\"center\"><B><font size=\"+2\">" + password + "</font></B></P>";
}

} // namespace

// init starts the main window on a freshly loaded fixture before each test, and cleanup tears it
// down afterwards, so stored hashes and user rows never carry over from one test to the next.
class TestPassword : public QObject, MainWindowFixture {
    Q_OBJECT
    TestDatabase& db = TestDatabase::instance();

    // Runs a command: types text into the dialog's edit, then OK or Cancel.
    void run(Command command, const char* edit, const QString& text, bool ok = true) {
        // The handler is queued before the command runs, because the command opens its dialog
        // modally and does not return until it closes. The handler types the text and presses
        // BitBtn1 (OK) or BitBtn2 (Cancel) from inside the dialog's own event loop.
        onNextModal([=](QWidget* dialog) {
            dialog->findChild<QLineEdit*>(edit)->setText(text);
            dialog->findChild<QAbstractButton*>(ok ? "BitBtn1" : "BitBtn2")->click();
        });
        // The command gets the data module, the configuration and the main window as its parent,
        // and it returns only after its dialog and any box it raises are done.
        guardCommand([&] { command(*dm, Config::instance(), window.get()); }, window.get());
    }
    void change(const QString& text, bool ok = true) {
        // The change dialog's field is EditPassword; the recovery dialog's field is Edit1.
        run(changePassword, "EditPassword", text, ok);
    }
    void recover(const QString& text, bool ok = true) { run(recoverPassword, "Edit1", text, ok); }

    // The user's bcrypt hash, read straight from kes_users as Latin-1 bytes.
    QByteArray storedHash(int id) {
        return db.scalar(QString("SELECT `password` FROM `kes_users` WHERE `id`=%1").arg(id))
            .toString()
            .toLatin1();
    }
    // Tests ask whether a password is accepted rather than comparing hashes, so the salt in each
    // new hash does not matter.
    bool works(int id, const QString& password) {
        return TBCrypt::CheckPassword(password, storedHash(id));
    }

    // The messages the server accepted for the address since the log was made.
    static QList<QJsonObject> mailsTo(const SmtpPeer::Log& log, const QString& address) {
        // Only sessions that reached RCPT for this address and carried a non-empty message count.
        // They come back in the order newSessions gives, which recoveryOfAKnownLogin relies on to
        // tell the first mail from the second.
        QList<QJsonObject> out;
        for (const SmtpPeer::Session& s : log.newSessions())
            if (s.has("tls RCPT TO:<" + address + ">") && !s.message().isEmpty())
                out << s.message();
        return out;
    }
    static QString passwordIn(const QJsonObject& mail) {
        // Compiled once. It matches only eight capital letters from A to Y inside the enlarged
        // font, so a mail without such a password yields an empty string.
        static const QRegularExpression password("<font size=\"\\+2\">([A-Y]{8})</font>");
        return password.match(mail["body"].toString()).captured(1);
    }

private Q_SLOTS:
    // Message boxes and the desktop are recorded for the whole program, so a test reads its boxes
    // with takeRecorded instead of closing them.
    void initTestCase() { recordInsteadOfShowing(); }
    void init() {
        // Every test starts on the fixture, and start-up must raise no box. SmtpPeer::configure
        // then points the mail settings at the main listener; tests that need another listener
        // configure it again after this.
        QVERIFY(startOnFixture("data/fixture.sql").isEmpty());
        SmtpPeer::configure(Config::instance());
        db.exec("UPDATE `kes_advertisement1` SET `isActive`=0");
    }
    // shutDown also fails the test if a dialog it waited for never opened.
    void cleanup() { shutDown(); }

    void dialogs_data();
    void dialogs();
    void changeStoresAndMails_data();
    void changeStoresAndMails();
    void failedMailKeepsTheNewPassword_data();
    void failedMailKeepsTheNewPassword();
    void recoveryRefusals_data();
    void recoveryRefusals();
    void recoveryOfAKnownLogin();
    void failedRecoveryMailStillChangesThePassword();
};

void TestPassword::dialogs_data() {
    QTest::addColumn<bool>("recovery");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("label"); // name, text
    QTest::addColumn<QStringList>("edit");  // name, hint, placeholder
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<bool>("masked");
    QTest::addColumn<QStringList>("ok"); // text, hint
    // The placeholder's double space is part of the expected text; every string here is compared
    // exactly.
    QTest::addRow("change") << false << "Установить новый пароль"
                            << QStringList{"Label7", "Новый пароль:"}
                            << QStringList{"EditPassword", "Введите Ваш новый пароль",
                                           "Введите Ваш новый  пароль"}
                            << 25 << true
                            << QStringList{"Изменить пароль",
                                           "Изменить пароль в АИС и выслать на Ваш электронный "
                                           "адрес пароль.  Если Ваш логин не является E-Mail, то "
                                           "отправка письма не состоится"};
    // Unlike the change dialog's masked 25-character field, the recovery field shows its text and
    // takes up to 256 characters.
    QTest::addRow("recovery") << true << "Восстановление пароля"
                              << QStringList{"Label1", "Логин (E-Mail):"}
                              << QStringList{"Edit1", "Введите свой логин", "Поля для ввода логина"}
                              << 256 << false
                              << QStringList{"Восстановить",
                                             "Выслать на Ваш электронный адрес пароль.  Если Ваш "
                                             "логин не является E-Mail, то обратитесь к "
                                             "школьному координатору"};
}

// What each dialog shows; Cancel changes and sends nothing.
void TestPassword::dialogs() {
    QFETCH(bool, recovery);
    QFETCH(QString, caption);
    QFETCH(QStringList, label);
    QFETCH(QStringList, edit);
    QFETCH(int, maxLength);
    QFETCH(bool, masked);
    QFETCH(QStringList, ok);
    signIn("expert@school.ru", "secret");
    // The hash and the log are taken before the command, so the test can show that Cancel left
    // both untouched.
    const QByteArray hashBefore = storedHash(15);
    SmtpPeer::Log log("main");

    // A failed check returns from this handler early, and the helper then closes the dialog that
    // is still open.
    onNextModal([=](QWidget* dialog) {
        QCOMPARE(dialog->windowTitle(), caption);
        QCOMPARE(dialog->findChild<QLabel*>(label[0])->text(), label[1]);
        auto* field = dialog->findChild<QLineEdit*>(edit[0]);
        QCOMPARE(field->toolTip(), edit[1]);
        QCOMPARE(field->statusTip(), edit[1]);
        QCOMPARE(field->placeholderText(), edit[2]);
        QCOMPARE(field->maxLength(), maxLength);
        QCOMPARE(field->echoMode() == QLineEdit::Password, masked);
        QCOMPARE(dialog->focusWidget(), static_cast<QWidget*>(field));
        auto* okButton = dialog->findChild<QAbstractButton*>("BitBtn1");
        QCOMPARE(okButton->text(), ok[0]);
        QCOMPARE(okButton->toolTip(), ok[1]);
        auto* cancel = dialog->findChild<QAbstractButton*>("BitBtn2");
        QCOMPARE(cancel->text(), QString("Отмена"));
        QCOMPARE(cancel->toolTip(), QString("Отмена"));
        // Text is typed before Cancel, so Cancel is shown to discard a filled-in field, not only
        // an empty one.
        field->setText("expert@school.ru");
        cancel->click();
    });
    const Command command = recovery ? recoverPassword : changePassword;
    guardCommand([&] { command(*dm, Config::instance(), window.get()); }, window.get());

    QVERIFY(MessageBox::takeRecorded().isEmpty());
    QCOMPARE(storedHash(15), hashBefore);
    QVERIFY(mailsTo(log, "expert@school.ru").isEmpty());
}

void TestPassword::changeStoresAndMails_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored"); // empty: nothing stored
    QTest::addColumn<QString>("inMail"); // the password as the mail's HTML holds it
    // Blanks alone count as no password: an error box, no stored hash and no mail.
    QTest::addRow("spaces only") << "    "
                                 << ""
                                 << "";
    // Leading blanks, the tab and the trailing control character are dropped, while the inner text
    // is stored as typed. In the mail, <, & and > are escaped.
    QTest::addRow("blanks and control characters around") << " \t Новый <a&b> пароль\x01 "
                                                          << "Новый <a&b> пароль"
                                                          << "Новый &lt;a&amp;b&gt; пароль";
}

void TestPassword::changeStoresAndMails() {
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, inMail);
    signIn("expert@school.ru", "secret");
    // Drops the boxes raised by signing in, so only the change's box is counted.
    MessageBox::takeRecorded();
    const QByteArray hashBefore = storedHash(15);
    SmtpPeer::Log log("main");

    change(typed);

    const QList<MessageBox::Shown> boxes = MessageBox::takeRecorded();
    QCOMPARE(boxes.size(), 1);
    const QList<QJsonObject> mails = mailsTo(log, "expert@school.ru");
    // An empty stored value selects the refusal case, which ends the test here.
    if (stored.isEmpty()) {
        QCOMPARE(boxes[0].kind, MessageBox::Kind::Error);
        QCOMPARE(boxes[0].text, QString("Не введен новый пароль"));
        QCOMPARE(storedHash(15), hashBefore);
        QVERIFY(mails.isEmpty());
        return;
    }
    QCOMPARE(boxes[0].kind, MessageBox::Kind::Information);
    QCOMPARE(boxes[0].text,
             QString("На электронную почту expert@school.ru Вам отправлен новый пароль."));
    QVERIFY(works(15, stored));
    QVERIFY(!works(15, "secret"));
    QCOMPARE(mails.size(), 1);
    QCOMPARE(mails[0]["subject"].toString(), QString("Изменение пароля"));
    QCOMPARE(mails[0]["from_name"].toString(), QString("Образовательный центр \"Ларнис\""));
    QCOMPARE(mails[0]["body"].toString().trimmed(),
             passwordBlock("Ваш новый пароль:", inMail) + kNotices);

    // Signing in with the new password proves the stored hash works for login; no box means it
    // succeeded.
    signIn("expert@school.ru", stored);
    QCOMPARE(dm->userID, 15);
    QVERIFY(MessageBox::takeRecorded().isEmpty());
}

void TestPassword::failedMailKeepsTheNewPassword_data() {
    QTest::addColumn<QByteArray>("listener");
    QTest::addColumn<QString>("mailPassword"); // empty: the right one
    QTest::addColumn<QString>("box");
    QTest::addRow("login refused: the client's text")
        << QByteArray("PORT") << "wrong"
        << "Login denied (535 5.7.8 Authentication credentials invalid)";
    QTest::addRow("server hung up after EHLO: not sent")
        << QByteArray("HANGUP_PORT") << ""
        << "Не удалось отправить сообщение с новым паролем.";
}

void TestPassword::failedMailKeepsTheNewPassword() {
    QFETCH(QByteArray, listener);
    QFETCH(QString, mailPassword);
    QFETCH(QString, box);
    // Only the login-refused row overrides the mail password; the hang-up row keeps the right one,
    // so that failure comes from the server alone.
    SmtpPeer::configure(Config::instance(), listener.constData());
    if (!mailPassword.isEmpty())
        Config::instance().setValue(Config::MailPasswordScrambled,
                                    TDataES::DEcryptText(mailPassword, -77));
    signIn("expert@school.ru", "secret");
    MessageBox::takeRecorded();

    // The new password is stored before the mail is tried, so it stays in force whether or not the
    // mail is sent.
    change("Другой1");

    const QList<MessageBox::Shown> boxes = MessageBox::takeRecorded();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].kind, MessageBox::Kind::Error);
    QCOMPARE(boxes[0].text, box);
    QVERIFY(works(15, "Другой1"));
    QVERIFY(!works(15, "secret"));
}

void TestPassword::recoveryRefusals_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("box");
    const QString notMail = "Введенный логин не является адресом электронной почты";
    // The trailing space in the expected text is part of the box's wording.
    QTest::addRow("empty") << ""
                           << "Не введен логин ";
    QTest::addRow("blanks only") << " \t "
                                 << "Не введен логин ";
    // Had these been looked up, the box would say the login is unknown.
    QTest::addRow("@ without .") << "expert@schoolru" << notMail;
    QTest::addRow(". without @") << "expert.school.ru" << notMail;
    // The login is trimmed before the lookup, and the box shows the trimmed form.
    QTest::addRow("unknown login") << " nobody@school.ru "
                                   << "Пользователь с логином nobody@school.ru не найден в БД";
    // The format check only requires both an @ and a dot, so "@." passes it, is looked up, and is
    // reported as unknown.
    QTest::addRow("only @ and . pass the check") << "@."
                                                 << "Пользователь с логином @. не найден в БД";
}

void TestPassword::recoveryRefusals() {
    QFETCH(QString, typed);
    QFETCH(QString, box);
    // A snapshot of every user's id and hash, to show that no refusal changes any row.
    const QStringList before = db.rows("SELECT `id`,`password` FROM `kes_users` ORDER BY `id`");

    recover(typed);

    const QList<MessageBox::Shown> boxes = MessageBox::takeRecorded();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].kind, MessageBox::Kind::Error);
    QCOMPARE(boxes[0].text, box);
    QCOMPARE(db.rows("SELECT `id`,`password` FROM `kes_users` ORDER BY `id`"), before);
}

// No sign-in is needed; recovery runs while signed out. The second call, with blanks around the
// login, must reach the same address.
void TestPassword::recoveryOfAKnownLogin() {
    SmtpPeer::Log log("main");
    recover("second@school.ru");
    recover(" second@school.ru\t");

    const QList<MessageBox::Shown> boxes = MessageBox::takeRecorded();
    QCOMPARE(boxes.size(), 2);
    for (const MessageBox::Shown& b : boxes) {
        QCOMPARE(b.kind, MessageBox::Kind::Information);
        QCOMPARE(b.text, QString("На электронную почту second@school.ru Вам отправлен пароль."));
    }
    const QList<QJsonObject> mails = mailsTo(log, "second@school.ru");
    QCOMPARE(mails.size(), 2);
    // Each recovery issues a new password. Only the latest works; the first and the fixture's
    // password are both rejected.
    const QString first = passwordIn(mails[0]);
    const QString second = passwordIn(mails[1]);
    QCOMPARE(mails[1]["subject"].toString(), QString("Восстановление пароля"));
    QCOMPARE(mails[1]["body"].toString().trimmed(),
             passwordBlock("Ваш пароль:", second) + kNotices);
    QVERIFY(!first.isEmpty() && first != second);
    QVERIFY(works(16, second));
    QVERIFY(!works(16, first));
    QVERIFY(!works(16, "secret"));
    // User 15 still has the fixture's exact hash, so recovering user 16 touched no other row.
    QCOMPARE(storedHash(15),
             QByteArray("$2a$04$J9FW0ETJEj6HNvRVNDHRNuJs.IY0l3ZXarCpi2Ba3ZVLCLEcesEYq"));

    signIn("second@school.ru", second);
    QCOMPARE(dm->userID, 16);
}

void TestPassword::failedRecoveryMailStillChangesThePassword() {
    SmtpPeer::configure(Config::instance(), "HANGUP_PORT");

    // The hang-up listener fails the mail after the new password is already stored.
    recover("expert@school.ru");

    const QList<MessageBox::Shown> boxes = MessageBox::takeRecorded();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].kind, MessageBox::Kind::Error);
    QCOMPARE(boxes[0].text, QString("Не удалось отправить сообщение с восстановленным паролем. "
                                    "Проверьте правильность введенного E-Mail и повторите "
                                    "попытку восстановления позже."));
    // The old password no longer works even though the mail with the new one was never delivered.
    QVERIFY(!works(15, "secret"));
}

QTEST_MAIN(TestPassword)
#include "test_password.moc"
