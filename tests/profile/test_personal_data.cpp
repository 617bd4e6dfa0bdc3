// The personal data dialog on the real test database: the live check of the
// names, the check on saving in its order, names stored capitalised, the
// phone mask, cancel.

#include "profile/UnitGeneralData.h"
#include "tests/profile/ProfileFixture.h"

#include <QLabel>
#include <QPushButton>

namespace {

// The columns the dialog edits, as one tab-joined row. Surname, first name and patronymic come
// first, so section(0, 2) picks exactly those three.
const QString kExpertRow =
    "SELECT `surname`,`name`,`patronymic`,`phone` FROM `kes_users` WHERE `id`=15";

QLineEdit* field(QWidget* dialog, const char* name) {
    return dialog->findChild<QLineEdit*>(name);
}
QPushButton* saveButton(QWidget* dialog) {
    return dialog->findChild<QPushButton*>("BitBtn1");
}
// Both colours must match, so a field with only one of them changed counts as neither red nor
// white.
bool isRed(const QLineEdit* edit) {
    return edit->palette().color(QPalette::Base) == QColor(Qt::red) &&
           edit->palette().color(QPalette::Text) == QColor(Qt::white);
}
bool isWhite(const QLineEdit* edit) {
    return edit->palette().color(QPalette::Base) == QColor(Qt::white) &&
           edit->palette().color(QPalette::Text) == QColor(Qt::black);
}

} // namespace

class TestPersonalData : public QObject, ProfileFixture {
    Q_OBJECT

    // Opens "Личные данные" and runs code on the dialog; returns the boxes.
    QList<MessageBox::Shown> withDialog(std::function<void(QWidget*)> code) {
        // The code is queued before the trigger, and every lambda here ends by clicking a button
        // that closes the dialog.
        onNextModal(std::move(code));
        item("N102")->trigger();
        // Only boxes still in the record after the dialog closes are returned; boxes taken inside
        // the lambda are not.
        return MessageBox::takeRecorded();
    }

private Q_SLOTS:
    void initTestCase() { recordInsteadOfShowing(); }
    // Each test starts signed in as user 15, whose row kExpertRow reads.
    void init() { startSignedIn("expert@school.ru"); }
    void cleanup() { shutDown(); }

    void loadsTheExpertsRow() {
        withDialog([](QWidget* dialog) {
            QCOMPARE(dialog->windowTitle(),
                     QString("Редактирование основных личных данных школьного эксперта"));
            QCOMPARE(dialog->findChild<QLabel*>("LabelEmail")->text(), QString("expert@school.ru"));
            QCOMPARE(field(dialog, "Editsurname")->text(), QString("Иванова"));
            QCOMPARE(field(dialog, "Editname")->text(), QString("Анна"));
            QCOMPARE(field(dialog, "Editpatronymic")->text(), QString("Петровна"));
            QTRY_COMPARE(QApplication::focusWidget(), field(dialog, "Editsurname"));
            QVERIFY(saveButton(dialog)->isEnabled());
            // BitBtn2 cancels the dialog.
            dialog->findChild<QPushButton*>("BitBtn2")->click();
        });
    }

    // Each row types the fields in turn; the state follows the last one.
    void liveCheck_data() {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("examined"); // field whose colours are checked
        QTest::addColumn<bool>("red");
        QTest::addColumn<bool>("enabled");
        // A Latin letter inside a Cyrillic word turns the field red and disables Save.
        QTest::newRow("Latin letter mid-word")
            << QStringList{"Editsurname"} << QStringList{"ИваNова"} << "Editsurname" << true
            << false;
        // Digits alone are neither red nor blocking.
        QTest::newRow("digits-only first name")
            << QStringList{"Editname"} << QStringList{"123"} << "Editname" << false << true;
        // An emptied field stays white but still disables Save.
        QTest::newRow("emptied surname")
            << QStringList{"Editsurname"} << QStringList{""} << "Editsurname" << false << false;
        // Spaces alone pass the live check; checkOnSaving shows that the save refuses them.
        QTest::newRow("only spaces")
            << QStringList{"Editsurname"} << QStringList{"   "} << "Editsurname" << false << true;
        // Save is enabled although the surname is red, because the button follows only the last
        // field typed.
        QTest::newRow("Latin surname, then a valid first name")
            << QStringList{"Editsurname", "Editname"} << QStringList{"Ivanova", "Мария"}
            << "Editsurname" << true << true;
        QTest::newRow("Latin patronymic after a valid surname")
            << QStringList{"Editsurname", "Editpatronymic"} << QStringList{"Петрова", "Petrovna"}
            << "Editpatronymic" << true << false;
    }
    void liveCheck() {
        QFETCH(QStringList, fields);
        QFETCH(QStringList, texts);
        QFETCH(QString, examined);
        QFETCH(bool, red);
        QFETCH(bool, enabled);
        const QStringList before = db.rows(kExpertRow);
        const auto boxes = withDialog([&](QWidget* dialog) {
            for (int i = 0; i < fields.size(); ++i)
                type(field(dialog, qPrintable(fields[i])), texts[i]);
            QLineEdit* edit = field(dialog, qPrintable(examined));
            QVERIFY(red ? isRed(edit) : isWhite(edit));
            QCOMPARE(saveButton(dialog)->isEnabled(), enabled);
            dialog->findChild<QPushButton*>("BitBtn2")->click();
        });
        QVERIFY(boxes.isEmpty());
        // Cancel leaves the stored row exactly as it was.
        QCOMPARE(db.rows(kExpertRow), before); // cancel writes nothing
    }

    // Surname, first name and patronymic are typed in this order; an empty
    // message means the dialog closes and the row is stored.
    void checkOnSaving_data() {
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focused");
        QTest::addColumn<QString>("stored");
        // Outer spaces are trimmed and each hyphen-separated part is capitalised, so "
        // иванова-петрова " is stored as "Иванова-Петрова".
        QTest::newRow("lower case with a hyphen, capitalised")
            << QStringList{"  иванова-петрова ", "анна", "петровна"} << ""
            << ""
            << "Иванова-Петрова\tАнна\tПетровна";
        QTest::newRow("digits-only first name") << QStringList{"Иванова", "123", "Петровна"} << ""
                                                << ""
                                                << "Иванова\t123\tПетровна";
        // Two names are empty but one message is shown: the surname is checked first and the check
        // stops there.
        QTest::newRow("surname and first name empty")
            << QStringList{"", "", "Петровна"} << "Не введена фамилия"
            << "Editsurname"
            << "";
        // On saving, spaces alone count as empty, though the live check let them through.
        QTest::newRow("surname of spaces")
            << QStringList{"   ", "Анна", "Петровна"} << "Не введена фамилия"
            << "Editsurname"
            << "";
        QTest::newRow("Latin surname, valid first name")
            << QStringList{"Ivanova", "Анна", "Петровна"}
            << "В фамилии используются недопустимые символы"
            << "Editsurname"
            << "";
        QTest::newRow("first name empty")
            << QStringList{"Иванова", " ", "Петровна"} << "Не введено имя"
            << "Editname"
            << "";
        QTest::newRow("Latin first name") << QStringList{"Иванова", "Anna", "Петровна"}
                                          << "В имени используются недопустимые символы"
                                          << "Editname"
                                          << "";
        QTest::newRow("patronymic of spaces")
            << QStringList{"Иванова", "Анна", "  "} << "Не введено отчество"
            << "Editpatronymic"
            << "";
    }
    void checkOnSaving() {
        QFETCH(QStringList, typed);
        QFETCH(QString, message);
        QFETCH(QString, focused);
        QFETCH(QString, stored);
        const QStringList before = db.rows(kExpertRow);
        const auto boxes = withDialog([&](QWidget* dialog) {
            const char* names[] = {"Editsurname", "Editname", "Editpatronymic"};
            for (int i = 0; i < 3; ++i)
                type(field(dialog, names[i]), typed[i]);
            saveButton(dialog)->click();
            // On success the dialog is already hidden when click() returns.
            if (message.isEmpty()) {
                QVERIFY(!dialog->isVisible());
                return;
            }
            QVERIFY(dialog->isVisible());
            // The error box is taken while the dialog is still open, so withDialog returns nothing
            // more for failing rows.
            const auto shown = MessageBox::takeRecorded();
            QCOMPARE(shown.size(), 1);
            QCOMPARE(shown[0].kind, MessageBox::Kind::Error);
            QCOMPARE(shown[0].text, message);
            QTRY_COMPARE(QApplication::focusWidget(), field(dialog, qPrintable(focused)));
            dialog->findChild<QPushButton*>("BitBtn2")->click();
        });
        if (message.isEmpty()) {
            QCOMPARE(boxes.size(), 1);
            QCOMPARE(boxes[0].kind, MessageBox::Kind::Information);
            QCOMPARE(boxes[0].text, QString("Данные обновлены."));
            // Only the three names are compared, because the phone is not typed here.
            QCOMPARE(db.rows(kExpertRow).value(0).section('\t', 0, 2), stored);
        } else {
            QVERIFY(boxes.isEmpty());
            QCOMPARE(db.rows(kExpertRow), before);
        }
        // The sign-in name is not changed by this command.
        QCOMPARE(dm->FIO, QString("Иванова Анна Петровна"));
    }

    void phone_data() {
        QTest::addColumn<QString>("storedBefore");
        QTest::addColumn<QString>("typed"); // null: left untouched
        QTest::addColumn<QString>("storedAfter");
        // An untouched empty field is saved as the bare prefix "(+7)".
        QTest::newRow("empty mask left untouched") << "" << QString() << "(+7)";
        // Ten digits fill the mask, which gives 4 characters of "(+7)" plus 10 digits, the 14
        // checked by maxLength.
        QTest::newRow("full number typed") << ""
                                           << "9001234567"
                                           << "(+7)9001234567";
        QTest::newRow("stored number left untouched")
            << "(+7)9005554433" << QString() << "(+7)9005554433";
        // Five digits are refused. An empty storedAfter marks a refused row, in which the old
        // number must stay.
        QTest::newRow("incomplete number typed") << "(+7)9005554433"
                                                 << "90055"
                                                 << "";
    }
    void phone() {
        QFETCH(QString, storedBefore);
        QFETCH(QString, typed);
        QFETCH(QString, storedAfter);
        db.exec("UPDATE `kes_users` SET `phone`='" + storedBefore + "' WHERE `id`=15");
        const auto boxes = withDialog([&](QWidget* dialog) {
            QLineEdit* phone = field(dialog, "EditPhone");
            QCOMPARE(phone->maxLength(), 14);
            if (!typed.isNull()) {
                // Selects all, deletes, then moves the cursor home, so the keys fill the emptied
                // mask from its start.
                phone->setFocus();
                phone->home(false);
                phone->end(true);
                phone->del();
                phone->home(false);
                for (QChar c : typed)
                    QTest::keyClick(phone, c.toLatin1());
            }
            saveButton(dialog)->click();
            // The error box is taken and the dialog cancelled inside the lambda, because
            // withDialog returns only after the dialog closes.
            if (storedAfter.isEmpty()) {
                QVERIFY(dialog->isVisible());
                const auto shown = MessageBox::takeRecorded();
                QCOMPARE(shown.size(), 1);
                QCOMPARE(shown[0].kind, MessageBox::Kind::Error);
                QVERIFY(shown[0].text.contains("10 последних цифр"));
                QTRY_COMPARE(QApplication::focusWidget(), phone);
                dialog->findChild<QPushButton*>("BitBtn2")->click();
            }
        });
        const QString stored =
            db.scalar("SELECT `phone` FROM `kes_users` WHERE `id`=15").toString();
        // When saving is refused, the stored number must still equal storedBefore.
        QCOMPARE(stored, storedAfter.isEmpty() ? storedBefore : storedAfter);
        QCOMPARE(boxes.size(), storedAfter.isEmpty() ? 0 : 1);
    }

    // Leaving an incomplete phone for another field is refused at once.
    void incompletePhoneKeepsTheFocus() {
        db.exec("UPDATE `kes_users` SET `phone`='' WHERE `id`=15");
        withDialog([](QWidget* dialog) {
            QLineEdit* phone = field(dialog, "EditPhone");
            phone->home(false);
            QTest::keyClick(phone, '9');
            // What the line edit receives when the user tabs to the next field.
            field(dialog, "Editname")->setFocus();
            QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
            QApplication::sendEvent(phone, &out);
            QList<MessageBox::Shown> shown;
            // takeRecorded empties the record on each call, so the boxes are gathered across
            // retries until exactly one has arrived.
            QTRY_COMPARE((shown += MessageBox::takeRecorded()).size(), 1);
            QVERIFY(shown[0].text.contains("10 последних цифр"));
            // Focus is handed back to the phone field after the box.
            QTRY_COMPARE(QApplication::focusWidget(), phone);
            dialog->findChild<QPushButton*>("BitBtn2")->click();
        });
    }
};

QTEST_MAIN(TestPersonalData)
#include "test_personal_data.moc"
