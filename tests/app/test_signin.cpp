// Sign-in on the real test database: outcomes, sign-in fields, status bar,
// menu, the date of last sign-in, the network button and the announcement.

#include "app/UnitAnnPrewiew.h"
#include "app/UnitMainES.h"
#include "data/ADataES.h"
#include "data/Config.h"
#include "tests/support/GuiTest.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/TestDatabase.h"
#include "ui/MessageBox.h"
#include "ui/RadioGroup.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenuBar>
#include <QTextEdit>

namespace {

// Every column of the expert's row but the date of last sign-in.
const QString kRowWithoutDate =
    "SELECT `email`,`password`,`surname`,`name`,`patronymic`,`phone`,`schoolID`,`roleID`,"
    "`isActive`,`areaID` FROM `kes_users` WHERE `id`=15";

// What signIn saw of the announcement dialog: shown stays false and the other fields stay default
// when no announcement came up during the attempt.
struct SeenAnnouncement {
    bool shown = false;
    QString text;
    QColor background;
};

} // namespace

class TestSignIn : public QObject, MainWindowFixture {
    Q_OBJECT
    TestDatabase& db = TestDatabase::instance();

    // Counts as signed in only when both menu items N33 and N102 are enabled; the failure checks
    // assert that at least one of them is disabled.
    bool signedInMenu() { return item("N33")->isEnabled() && item("N102")->isEnabled(); }

    // Runs "Авторизация" with the given login and password (OK), and reports
    // the announcement dialog if one came up.
    SeenAnnouncement signIn(const QString& login, const QString& password, bool ok = true) {
        // Stays default unless the watcher catches the announcement dialog, so the caller can tell
        // "no announcement" from an empty one.
        SeenAnnouncement seen;
        // The announcement opens as a modal dialog during the nested event loop of the sign-in, so
        // a 5 ms poll of the active modal widget is used to catch it. The timer is a local, so
        // polling ends when signIn returns.
        QTimer watcher;
        watcher.setInterval(5);
        connect(&watcher, &QTimer::timeout, [&] {
            auto* ann = qobject_cast<TFormAnnPrewiew*>(QApplication::activeModalWidget());
            if (!ann)
                return;
            // Text and colour are copied before accept() because accepting closes the dialog.
            seen = {true, ann->RichEdit1()->toPlainText(), ann->background()};
            ann->accept();
        });
        onNextModal([&](QWidget* dialog) {
            // The password field must start empty at every opening, also after an earlier
            // successful sign-in.
            QCOMPARE(dialog->findChild<QLineEdit*>("Edit2")->text(), QString());
            dialog->findChild<QLineEdit*>("Edit1")->setText(login);
            dialog->findChild<QLineEdit*>("Edit2")->setText(password);
            // Polling starts only now, just before OK, so the sign-in dialog itself is never
            // mistaken for the announcement.
            watcher.start();
            dialog->findChild<QAbstractButton*>(ok ? "BitBtn1" : "BitBtn2")->click();
        });
        // Returns only after the sign-in dialog and anything it opened are done, so seen is final
        // here.
        item("N2")->trigger();
        return seen;
    }

private Q_SLOTS:
    // Message boxes are recorded rather than shown, and the tests read them back through
    // MessageBox::takeRecorded.
    void initTestCase() { recordInsteadOfShowing(); }
    // Every test starts from the same fixture data; an empty result means the start succeeded.
    void init() { QVERIFY(startOnFixture("data/fixture.sql").isEmpty()); }
    void cleanup() { shutDown(); }

    void outcomes_data() {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        // Empty means the attempt must succeed; otherwise it is the text of the single error box
        // expected.
        QTest::addColumn<QString>("error"); // empty: signed in
        QTest::newRow("success") << "expert@school.ru"
                                 << "secret"
                                 << "";
        QTest::newRow("other capitals, as the collation matches") << "EXPERT@School.ru"
                                                                  << "secret"
                                                                  << "";
        // The two trailing blanks are ignored by the comparison but are still kept in
        // dm->LoginUser.
        QTest::newRow("trailing blanks, as the collation matches") << "expert@school.ru  "
                                                                   << "secret"
                                                                   << "";
        QTest::newRow("unknown login") << "nobody@school.ru"
                                       << "secret"
                                       << "Не верный логин";
        // A participant account with an empty password gets the same message as an unknown login.
        QTest::newRow("participant") << "pupil@school.ru"
                                     << ""
                                     << "Не верный логин";
        QTest::newRow("inactive account") << "gone@school.ru"
                                          << "secret"
                                          << "Не верный логин";
        // The password differs only by its first capital, so the password check is case-sensitive
        // while the login check is not.
        QTest::newRow("wrong password") << "expert@school.ru"
                                        << "Secret"
                                        << "Не верный пароль или учетная запись заблокирована";
    }
    void outcomes() {
        QFETCH(QString, login);
        QFETCH(QString, password);
        QFETCH(QString, error);
        // Announcements are switched off so that no extra dialog comes up during these attempts.
        db.exec("UPDATE `kes_advertisement1` SET `isActive`=0");
        // Sign-in may change only the date of last sign-in, never any other column of the expert's
        // row, whether it succeeds or fails.
        const QStringList rowBefore = db.rows(kRowWithoutDate);
        signIn(login, password);
        const QList<MessageBox::Shown> boxes = MessageBox::takeRecorded();
        QCOMPARE(db.rows(kRowWithoutDate), rowBefore);
        if (error.isEmpty()) {
            QVERIFY(boxes.isEmpty());
            QCOMPARE(dm->userID, 15);
            QCOMPARE(dm->schoolID, 1);
            QCOMPARE(dm->FIO, QString("Иванова Анна Петровна"));
            QCOMPARE(dm->LoginUser, login);
            QCOMPARE(window->statusPanel(0), QString("ШЭ: Иванова Анна Петровна"));
            QVERIFY(signedInMenu());
            // On success the date of last sign-in becomes today, compared in ISO form.
            QCOMPARE(db.scalar("SELECT `dateLastEnter` FROM `kes_users` WHERE `id`=15").toString(),
                     QDate::currentDate().toString(Qt::ISODate));
        } else {
            QCOMPARE(boxes.size(), 1);
            QCOMPARE(boxes[0].kind, MessageBox::Kind::Error);
            QCOMPARE(boxes[0].text, error);
            // -1 and 0 are the values that mean nobody is signed in.
            QCOMPARE(dm->userID, -1);
            QCOMPARE(dm->schoolID, 0);
            QCOMPARE(window->statusPanel(0), QString("Не авторизованный пользователь"));
            QVERIFY(!signedInMenu());
            // A failed attempt leaves the fixture's unset date as it was.
            QCOMPARE(db.scalar("SELECT `dateLastEnter` FROM `kes_users` WHERE `id`=15").toString(),
                     QString("NULL"));
        }
    }

    // After the expert signs in, user 16 gets a stored hash that the verifier rejects. The attempt
    // then shows the verifier's message but, unlike a wrong password, keeps the earlier session.
    void invalidStoredHashKeepsTheFields() {
        db.exec("UPDATE `kes_advertisement1` SET `isActive`=0");
        signIn("expert@school.ru", "secret");
        db.exec("UPDATE `kes_users` SET "
                "`password`='$2b$04$J9FW0ETJEj6HNvRVNDHRNuJs.IY0l3ZXarCpi2Ba3ZVLCLEcesEYq' "
                "WHERE `id`=16");
        signIn("second@school.ru", "secret");
        const QList<MessageBox::Shown> boxes = MessageBox::takeRecorded();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, QString("Invalid hash string"));
        QCOMPARE(dm->userID, 15);
        QCOMPARE(dm->schoolID, 1);
        QCOMPARE(window->statusPanel(0), QString("ШЭ: Иванова Анна Петровна"));
        QVERIFY(signedInMenu());
    }

    // A wrong password after a success resets userID and schoolID, yet FIO and LoginUser keep the
    // previous values. The sign-in item stays enabled for another try, and the open child window
    // survives.
    void failedAttemptAfterSuccessSignsOut() {
        db.exec("UPDATE `kes_advertisement1` SET `isActive`=0");
        auto* child = new QLabel("work");
        window->addChild(child);
        signIn("expert@school.ru", "secret");
        signIn("expert@school.ru", "wrong");
        QCOMPARE(dm->userID, -1);
        QCOMPARE(dm->schoolID, 0);
        QCOMPARE(dm->FIO, QString("Иванова Анна Петровна"));
        QCOMPARE(dm->LoginUser, QString("expert@school.ru"));
        QCOMPARE(window->statusPanel(0), QString("Не авторизованный пользователь"));
        QVERIFY(!signedInMenu());
        QVERIFY(item("N2")->isEnabled());
        QCOMPARE(window->mdiArea()->subWindowList().size(), 1);
    }

    // The date of sign-in cannot be stored (a trigger refuses it): the
    // expert is not left half signed in, also when someone was signed in.
    void failureAfterThePasswordCheckLeavesSignedOut() {
        // The trigger refuses every UPDATE of kes_users, so the password check passes but storing
        // the date fails. It is dropped right after the attempt so that it refuses nothing else.
        db.exec("UPDATE `kes_advertisement1` SET `isActive`=0");
        signIn("expert@school.ru", "secret");
        db.exec("CREATE TRIGGER `refuse_sign_in` BEFORE UPDATE ON `kes_users` FOR EACH ROW "
                "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='sign-in refused'");
        signIn("second@school.ru", "secret");
        db.exec("DROP TRIGGER `refuse_sign_in`");
        const QList<MessageBox::Shown> boxes = MessageBox::takeRecorded();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, QString("sign-in refused"));
        QCOMPARE(dm->userID, -1);
        QCOMPARE(dm->schoolID, 0);
        QCOMPARE(window->statusPanel(0), QString("Не авторизованный пользователь"));
        QVERIFY(!signedInMenu());
        QVERIFY(item("N2")->isEnabled());
        // User 16's date keeps its fixture value, which shows the refused update was not applied.
        QCOMPARE(db.scalar("SELECT `dateLastEnter` FROM `kes_users` WHERE `id`=16").toString(),
                 QString("2026-01-10"));
    }

    // First Cancel is pressed for the inactive account, where OK would have produced an error, and
    // then the dialog is closed through its window. Neither produces a box or touches the earlier
    // session.
    void cancelAndCloseBoxChangeNothing() {
        db.exec("UPDATE `kes_advertisement1` SET `isActive`=0");
        signIn("expert@school.ru", "secret");
        // Discards whatever the first sign-in recorded, so the final check sees only the two later
        // attempts.
        MessageBox::takeRecorded();
        signIn("gone@school.ru", "secret", false);
        onNextModal([](QWidget* dialog) { dialog->close(); });
        item("N2")->trigger();
        QVERIFY(MessageBox::takeRecorded().isEmpty());
        QCOMPARE(dm->userID, 15);
        QCOMPARE(window->statusPanel(0), QString("ШЭ: Иванова Анна Петровна"));
        QVERIFY(signedInMenu());
    }

    // Changes the intranet host, and DataModuleCreate makes the connection profiles read that
    // setting again before the dialog opens.
    void networkButtonKeepsTheDialogAndTheChildren() {
        db.exec("UPDATE `kes_advertisement1` SET `isActive`=0");
        Config::instance().setValue(Config::DbHostIntranet, "localhost");
        dm->DataModuleCreate(); // profiles read the configuration again
        window->addChild(new QLabel("work"));
        onNextModal([&](QWidget* signInDialog) {
            onNextModal([](QWidget* net) {
                net->findChild<RadioGroup*>("RadioGroup1")->setItemIndex(1);
                net->findChild<QAbstractButton*>("BitBtn1")->click();
            });
            signInDialog->findChild<QAbstractButton*>("SpeedButton1")->click();
            // Choosing the network must not close the sign-in dialog; the same dialog then
            // completes the sign-in.
            QVERIFY(signInDialog->isVisible());
            signInDialog->findChild<QLineEdit*>("Edit1")->setText("expert@school.ru");
            signInDialog->findChild<QLineEdit*>("Edit2")->setText("secret");
            signInDialog->findChild<QAbstractButton*>("BitBtn1")->click();
        });
        item("N2")->trigger();
        QCOMPARE(dm->FDConnection1().params().first(), QString("Server=localhost"));
        QCOMPARE(dm->userID, 15);
        QCOMPARE(window->mdiArea()->subWindowList().size(), 1);
    }

    void announcement_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("background");
        // 15794175 is 0xF0FFFF; read with red in the low byte, this gives red FF, green FF and
        // blue F0, the colour expected here.
        QTest::newRow("active RTF")
            << "UPDATE `kes_advertisement1` SET `BodyAdv`='{\\\\rtf1\\\\ansi\\\\ansicpg1251 "
               "{\\\\b "
               "\\\\\\'c2\\\\\\'ed\\\\\\'e8\\\\\\'ec\\\\\\'e0\\\\\\'ed\\\\\\'e8\\\\\\'e5}!}', "
               "`ColorCanvas`=15794175 WHERE `roleID`=11"
            << true << "Внимание!" << QColor(0xFF, 0xFF, 0xF0);
        // Characters that look like markup must come through unchanged as plain text.
        QTest::newRow("plain text keeps its characters")
            << "UPDATE `kes_advertisement1` SET `BodyAdv`='Проверка < & > работ', `ColorCanvas`=0 "
               "WHERE `roleID`=11"
            << true << "Проверка < & > работ" << QColor(Qt::black);
        // An empty body still shows the dialog; the background keeps the fixture's colour,
        // expected white.
        QTest::newRow("empty body")
            << "UPDATE `kes_advertisement1` SET `BodyAdv`='' WHERE `roleID`=11" << true << ""
            << QColor(0xFF, 0xFF, 0xFF);
        // An isActive value of 2 does not count as active, so no dialog comes up.
        QTest::newRow("inactive")
            << "UPDATE `kes_advertisement1` SET `isActive`=2 WHERE `roleID`=11" << false << ""
            << QColor();
        QTest::newRow("no row for experts")
            << "DELETE FROM `kes_advertisement1` WHERE `roleID`=11" << false << "" << QColor();
    }
    // Sign-in must succeed in every row; text and background are compared only when the dialog was
    // expected to come up.
    void announcement() {
        QFETCH(QString, setup);
        QFETCH(bool, shown);
        QFETCH(QString, text);
        QFETCH(QColor, background);
        db.exec(setup);
        const SeenAnnouncement seen = signIn("expert@school.ru", "secret");
        QCOMPARE(dm->userID, 15);
        QCOMPARE(seen.shown, shown);
        if (shown) {
            QCOMPARE(seen.text, text);
            QCOMPARE(seen.background, background);
        }
    }
};

// QTEST_MAIN creates a full QApplication, which the dialogs and the main window need.
QTEST_MAIN(TestSignIn)
#include "test_signin.moc"
