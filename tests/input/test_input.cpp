// Awkward text in every field that reaches the database (sign-in, personal and
// additional data, the password dialogs, grid and dialog scores): each value
// is either stored exactly (read back equal) or refused with a message, and
// no other row changes. The values: the field's maximum length and one over, Cyrillic, a
// 4-byte emoji, quotes, backquotes, backslashes, "%", "_", SQL keywords, NUL,
// leading and trailing blanks.

#include "data/DatasetModel.h"
#include "grading/UnitCreateRatingFinal.h"
#include "profile/UnitGeneralDataAppend.h"
#include "security/BCrypt.h"
#include "tests/security/SmtpPeer.h"
#include "tests/support/GuiTest.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/TestDatabase.h"
#include "ui/DatasetGrid.h"
#include "ui/MessageBox.h"
#include "ui/RadioGroup.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QSignalSpy>

namespace {

// Where the program takes the value and what stores it.
enum class Entry {
    SignIn,         // the sign-in dialog: login or password
    PersonalData,   // the personal data dialog
    AdditionalData, // a tab of the additional data window
    NewPassword,    // the password change dialog
    Recovery,       // the password recovery dialog
    GridScore,      // a cell of the work list
    DialogScore,    // the result edit dialog
};

// What a value that is not refused must be stored as.
enum class Kept {
    Nothing, // every value is refused (no such account)
    AsHeld,  // exactly what the field holds
    Trimmed, // what the field holds, without surrounding blanks
    Hash,    // a hash that accepts the trimmed text and nothing shorter
    Number,  // the number the field holds, in the regional format
};

// A field as the table knows it: where it is typed, where it is stored and
// how long it may be.
struct InputField {
    const char* name;
    Entry entry;
    const char* edit; // the edit's objectName
    const char* save; // the button that stores it
    QString table;
    QString column;
    QString row;   // condition that selects the stored row
    int maxLength; // the edit's limit, else the column's
    Kept kept;
    QString suffix; // ends every value: an e-mail field's domain
};

const QString kExpert = QStringLiteral("`id`=15");
const QString kDomain = QStringLiteral("@school.ru");

QList<InputField> fields() {
    QList<InputField> out = {
        {"login", Entry::SignIn, "Edit1", "BitBtn1", "kes_users", "email", kExpert, 128,
         Kept::Nothing, kDomain},
        {"password",
         Entry::SignIn,
         "Edit2",
         "BitBtn1",
         "kes_users",
         "password",
         kExpert,
         25,
         Kept::Nothing,
         {}},
        {"surname",
         Entry::PersonalData,
         "Editsurname",
         "BitBtn1",
         "kes_users",
         "surname",
         kExpert,
         64,
         Kept::Trimmed,
         {}},
        {"name",
         Entry::PersonalData,
         "Editname",
         "BitBtn1",
         "kes_users",
         "name",
         kExpert,
         64,
         Kept::Trimmed,
         {}},
        {"patronymic",
         Entry::PersonalData,
         "Editpatronymic",
         "BitBtn1",
         "kes_users",
         "patronymic",
         kExpert,
         64,
         Kept::Trimmed,
         {}},
        {"phone",
         Entry::PersonalData,
         "EditPhone",
         "BitBtn1",
         "kes_users",
         "phone",
         kExpert,
         14,
         Kept::Trimmed,
         {}},
        {"new password",
         Entry::NewPassword,
         "EditPassword",
         "BitBtn1",
         "kes_users",
         "password",
         kExpert,
         25,
         Kept::Hash,
         {}},
        {"recovery login", Entry::Recovery, "Edit1", "BitBtn1", "kes_users", "password", kExpert,
         256, Kept::Nothing, kDomain},
    };
    // The additional data window: each tab stores its own fields with its
    // own button. The two registration fields without a limit of their own
    // are bounded by their columns.
    const struct {
        const char* edit;
        const char* column;
        int maxLength;
        const char* save;
    } additional[] = {
        {"Editcyti", "cyti", 32, "BitBtn2"},
        {"Editstreet", "street", 64, "BitBtn2"},
        {"Edithome", "home", 64, "BitBtn2"},
        {"Editoffice", "office", 64, "BitBtn2"},
        {"EditareasReg", "areasReg", 128, "BitBtn2"},
        {"EditcityReg", "cityReg", 128, "BitBtn2"},
        {"EditStreetReg", "streetReg", 64, "BitBtn2"},
        {"EdithomeReg", "homeReg", 64, "BitBtn2"},
        {"EditofficeReg", "officeReg", 64, "BitBtn2"},
        {"EditnameOfBank", "nameOfBank", 128, "BitBtn3"},
        {"EditrecipientsAccount", "recipientsAccount", 64, "BitBtn3"},
        {"EditKORscore", "KORscore", 64, "BitBtn3"},
        {"EditBIK", "BIK", 64, "BitBtn3"},
        {"EditKPP", "KPP", 64, "BitBtn3"},
        {"EditINNbank", "INNbank", 64, "BitBtn3"},
        {"Editsnils", "snils", 64, "BitBtn4"},
        {"Editinn", "inn", 64, "BitBtn4"},
        {"Editdocument", "document", 64, "BitBtn4"},
        {"EditseriesDoc", "seriesDoc", 64, "BitBtn4"},
        {"EditnumberDoc", "numberDoc", 64, "BitBtn4"},
        {"EditIssuedByWhomDoc", "IssuedByWhomDoc", 128, "BitBtn4"},
        {"EditplaceOfWork", "placeOfWork", 255, "BitBtn5"},
        {"EditpostOfWork", "postOfWork", 64, "BitBtn5"},
    };
    for (const auto& a : additional)
        out.append({a.column,
                    Entry::AdditionalData,
                    a.edit,
                    a.save,
                    "kes_users5add",
                    a.column,
                    "`users_id`=15",
                    a.maxLength,
                    Kept::AsHeld,
                    {}});
    out.append({"grid score",
                Entry::GridScore,
                nullptr,
                nullptr,
                "kes_application",
                "result",
                "`id`=601",
                32,
                Kept::Number,
                {}});
    out.append({"dialog score",
                Entry::DialogScore,
                "EditResult",
                "BitBtn1",
                "kes_application",
                "result",
                "`id`=601",
                32,
                Kept::Number,
                {}});
    return out;
}

// The awkward values for a field of maxLength characters, each ending in
// suffix (before any trailing blanks).
QList<std::pair<const char*, QString>> values(int maxLength, const QString& suffix) {
    auto ending = [&suffix](const QString& v) {
        qsizetype end = v.size();
        while (end > 0 && v[end - 1] == u' ')
            --end;
        return v.left(end) + suffix + v.mid(end);
    };
    return {
        {"maximum length", ending(QString(maxLength - suffix.size(), u'Ж'))},
        {"one over", ending(QString(maxLength + 1 - suffix.size(), u'Ж'))},
        {"Cyrillic", ending(QStringLiteral("Щукина-Эрдэнэ Ёлка"))},
        {"emoji", ending(QStringLiteral("Ива😀нова"))},
        {"quotes", ending(QStringLiteral("О'Нил \"Д\""))},
        {"backquotes", ending(QStringLiteral("`kes_users`"))},
        {"backslashes", ending(QStringLiteral("a\\'b\\\\"))},
        {"percent and underscore", ending(QStringLiteral("%_%"))},
        {"SQL", ending(QStringLiteral("x'; DROP TABLE `kes_users`; -- "))},
        {"NUL", ending(QStringLiteral("До") + QChar(u'\0') + QStringLiteral("после"))},
        {"blanks", ending(QStringLiteral("  Иванова  "))},
    };
}

} // namespace

class TestInput : public QObject, MainWindowFixture {
    Q_OBJECT
    TestDatabase& db = TestDatabase::instance();

    // Every table's checksum, with the rows of `table` other than those of
    // `row` listed in full: what must not change.
    QStringList others(const InputField& f) {
        QStringList out;
        for (const QString& t : db.rows("SHOW TABLES")) {
            if (t == f.table)
                out << db.rows(QStringLiteral("SELECT * FROM `%1` WHERE NOT (%2)").arg(t, f.row));
            else
                out << db.rows(QStringLiteral("CHECKSUM TABLE `%1`").arg(t));
        }
        return out;
    }
    QString stored(const InputField& f) {
        return db
            .scalar(QStringLiteral("SELECT `%1` FROM `%2` WHERE %3").arg(f.column, f.table, f.row))
            .toString();
    }

    // Starts on the field's fixture and brings the program to the point where
    // the value is typed.
    void prepare(const InputField& f) {
        const bool grading = f.entry == Entry::GridScore || f.entry == Entry::DialogScore;
        QVERIFY(startOnFixture(grading ? "grading/grading.sql" : "data/fixture.sql").isEmpty());
        db.exec("UPDATE `kes_advertisement1` SET `isActive`=0");
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        if (f.entry == Entry::NewPassword || f.entry == Entry::Recovery)
            SmtpPeer::configure(Config::instance());
        if (f.entry != Entry::SignIn && f.entry != Entry::Recovery)
            signIn("expert@school.ru", "secret");
        if (f.entry == Entry::AdditionalData) {
            // The first opening makes the row; from then on it is the one written.
            openChild<TFormGeneralDataAppend>("N11")->close();
        }
    }

    bool refusedInPlace = false;

    // Types the value into the edit of the dialog that `open` brings up and
    // presses the field's button; a dialog still open after that (a refusal)
    // is cancelled. Returns the text the edit held.
    QString throughDialog(const InputField& f, const QString& value,
                          const std::function<void()>& open) {
        QString held;
        onNextModal([&](QWidget* dialog) {
            auto* edit = dialog->findChild<QLineEdit*>(f.edit);
            type(edit, value);
            held = edit->text();
            auto* save = dialog->findChild<QAbstractButton*>(f.save);
            // A text the live check marks is refused in place: no saving.
            refusedInPlace = !save->isEnabled();
            save->click();
            if (dialog->isVisible())
                dialog->findChild<QAbstractButton*>("BitBtn2")->click();
        });
        open();
        return held;
    }

    // Types the value where the field is and runs the command that stores it.
    // Returns the text the field held when the command ran.
    QString enter(const InputField& f, const QString& value) {
        switch (f.entry) {
        case Entry::SignIn: {
            const bool login = QByteArray(f.edit) == "Edit1";
            signIn(login ? value : "expert@school.ru", login ? "secret" : value);
            return value;
        }
        case Entry::PersonalData:
            return throughDialog(f, value, [this] { item("N102")->trigger(); });
        case Entry::NewPassword:
            return throughDialog(f, value, [this] { item("N104")->trigger(); });
        case Entry::Recovery:
            return throughDialog(f, value, [this] { item("N10")->trigger(); });
        case Entry::AdditionalData: {
            auto* form = openChild<TFormGeneralDataAppend>("N11");
            auto* edit = form->findChild<QLineEdit*>(f.edit);
            type(edit, value);
            form->findChild<QAbstractButton*>(f.save)->click();
            return edit->text();
        }
        case Entry::GridScore: {
            auto* form = openChild<TFormCreateRatingFinal>("N33");
            showAllThree(form);
            DatasetGrid* grid = form->DBGrid1();
            const QModelIndex cell = form->workList().index(1, form->workList().column("result"));
            grid->setCurrentIndex(cell);
            grid->edit(cell);
            auto* editor = qobject_cast<QLineEdit*>(grid->openEditor());
            if (!editor)
                return {};
            editor->selectAll();
            editor->insert(value);
            const QString held = editor->text();
            const QString before = stored(f);
            QSignalSpy failed(&form->workList(), &DatasetModel::writeFailed);
            QTest::keyClick(editor, Qt::Key_Return);
            // A refusal is reported through a queued signal.
            (void)QTest::qWaitFor([&] { return !failed.isEmpty() || stored(f) != before; }, 2000);
            QCoreApplication::processEvents();
            // The window keeps a refused value until it is mended; put the
            // stored one back so that it can close.
            form->workList().setData(cell, "4,5");
            return held;
        }
        case Entry::DialogScore: {
            auto* form = openChild<TFormCreateRatingFinal>("N33");
            showAllThree(form);
            form->findChild<RadioGroup*>("RadioGroup1")->button(0)->click();
            form->DBGrid1()->setCurrentIndex(form->workList().index(1, 0));
            return throughDialog(f, value,
                                 [form] { form->findChild<QAbstractButton*>("BitBtn3")->click(); });
        }
        }
        return {};
    }
    static void showAllThree(QWidget* form) {
        form->findChild<QAbstractButton*>("CheckBox5")->click();
        form->findChild<QAbstractButton*>("CheckBox6")->click();
        form->findChild<RadioGroup*>("RadioGroupGender")->button(0)->click();
        form->findChild<RadioGroup*>("RadioGroupOVZ")->button(0)->click();
    }

private Q_SLOTS:
    void initTestCase() { recordInsteadOfShowing(); }
    void init() { refusedInPlace = false; }
    void cleanup() { shutDown(); }

    void storedExactlyOrRefused_data() {
        QTest::addColumn<InputField>("field");
        QTest::addColumn<QString>("value");
        for (const InputField& f : fields()) {
            for (const auto& [label, value] : values(f.maxLength, f.suffix))
                QTest::addRow("%s: %s", f.name, label) << f << value;
        }
    }
    void storedExactlyOrRefused() {
        QFETCH(InputField, field);
        QFETCH(QString, value);
        const InputField& f = field;
        prepare(f);
        if (QTest::currentTestFailed())
            return;
        const QStringList othersBefore = others(f);
        const QString before = stored(f);
        const QString held = enter(f, value);
        const QList<MessageBox::Shown> boxes = MessageBox::takeRecorded();
        const QString after = stored(f);
        QCOMPARE(others(f), othersBefore);

        const bool refused =
            refusedInPlace || std::any_of(boxes.begin(), boxes.end(), [](const auto& b) {
                return b.kind == MessageBox::Kind::Error && !b.text.trimmed().isEmpty();
            });
        if (refused || f.kept == Kept::Nothing) {
            // Refused (as every value must be where nobody has such an
            // account): nothing written.
            QVERIFY(refused);
            QCOMPARE(after, before);
            if (f.entry == Entry::SignIn)
                QCOMPARE(dm->userID, -1);
            return;
        }
        // A field that holds fewer characters than typed shows what it keeps.
        QVERIFY(held.size() <= f.maxLength);
        switch (f.kept) {
        case Kept::AsHeld:
            QCOMPARE(after, held);
            break;
        case Kept::Trimmed:
            QCOMPARE(after, held.trimmed());
            break;
        case Kept::Hash: {
            // Every character counts: the text one shorter is not accepted.
            const QString password = held.trimmed();
            QVERIFY(TBCrypt::CheckPassword(password, after.toLatin1()));
            QVERIFY(!TBCrypt::CheckPassword(password.chopped(1), after.toLatin1()));
            break;
        }
        case Kept::Number: {
            bool ok = false;
            const double number = QLocale().toDouble(held.trimmed(), &ok);
            QVERIFY2(ok, qPrintable("not a number, yet no message: " + held));
            QCOMPARE(after.toDouble(), number);
            break;
        }
        case Kept::Nothing:
            break;
        }
    }
};

QTEST_MAIN(TestInput)
#include "test_input.moc"
