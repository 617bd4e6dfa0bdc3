// Awkward text in every field that reaches the database: each value is either
// stored exactly (read back equal) or refused with a message, and no other row
// changes. The values: the field's maximum length and one over, Cyrillic, a
// 4-byte emoji, quotes, backquotes, backslashes, "%", "_", SQL keywords, NUL,
// leading and trailing blanks.

#include "data/DatasetModel.h"
#include "grading/UnitCreateRatingFinal.h"
#include "profile/UnitGeneralDataAppend.h"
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

// A field as the table knows it: where it is stored and how long it may be.
enum class InputField { Login, Password, Surname, Street, Bank, GridScore, DialogScore };

struct FieldInfo {
    const char* name;
    QString table;
    QString column;
    QString row; // condition that selects the stored row
    int maxLength;
};

FieldInfo info(InputField f) {
    switch (f) {
    case InputField::Login:
        return {"login", "kes_users", "email", "`id`=15", 256};
    case InputField::Password:
        return {"password", "kes_users", "password", "`id`=15", 256};
    case InputField::Surname:
        return {"surname", "kes_users", "surname", "`id`=15", 64};
    case InputField::Street:
        return {"street", "kes_users5add", "street", "`users_id`=15", 64};
    case InputField::Bank:
        return {"bank", "kes_users5add", "nameOfBank", "`users_id`=15", 128};
    case InputField::GridScore:
        return {"grid score", "kes_application", "result", "`id`=601", 32};
    case InputField::DialogScore:
        return {"dialog score", "kes_application", "result", "`id`=601", 32};
    }
    return {};
}

QList<std::pair<const char*, QString>> values(int maxLength) {
    return {
        {"maximum length", QString(maxLength, u'Ж')},
        {"one over", QString(maxLength + 1, u'Ж')},
        {"Cyrillic", QStringLiteral("Щукина-Эрдэнэ Ёлка")},
        {"emoji", QStringLiteral("Ива😀нова")},
        {"quotes", QStringLiteral("О'Нил \"Д\"")},
        {"backquotes", QStringLiteral("`kes_users`")},
        {"backslashes", QStringLiteral("a\\'b\\\\")},
        {"percent and underscore", QStringLiteral("%_%")},
        {"SQL", QStringLiteral("x'; DROP TABLE `kes_users`; -- ")},
        {"NUL", QStringLiteral("До") + QChar(u'\0') + QStringLiteral("после")},
        {"blanks", QStringLiteral("  Иванова  ")},
    };
}

} // namespace

class TestInput : public QObject, MainWindowFixture {
    Q_OBJECT
    TestDatabase& db = TestDatabase::instance();

    // Every table's checksum, with the rows of `table` other than those of
    // `row` listed in full: what must not change.
    QStringList others(const FieldInfo& f) {
        QStringList out;
        for (const QString& t : db.rows("SHOW TABLES")) {
            if (t == f.table)
                out << db.rows(QStringLiteral("SELECT * FROM `%1` WHERE NOT (%2)").arg(t, f.row));
            else
                out << db.rows(QStringLiteral("CHECKSUM TABLE `%1`").arg(t));
        }
        return out;
    }
    QString stored(const FieldInfo& f) {
        return db
            .scalar(QStringLiteral("SELECT `%1` FROM `%2` WHERE %3").arg(f.column, f.table, f.row))
            .toString();
    }

    void signIn(const QString& login, const QString& password) {
        onNextModal([&](QWidget* dialog) {
            dialog->findChild<QLineEdit*>("Edit1")->setText(login);
            dialog->findChild<QLineEdit*>("Edit2")->setText(password);
            dialog->findChild<QAbstractButton*>("BitBtn1")->click();
        });
        item("N2")->trigger();
    }
    template <typename Window> Window* openChild(const char* menuItem) {
        item(menuItem)->trigger();
        return qobject_cast<Window*>(window->mdiArea()->subWindowList().last()->widget());
    }
    static void type(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        edit->selectAll();
        edit->del();
        for (QChar c : text)
            edit->insert(QString(c));
    }

    // Starts on the field's fixture and brings the program to the point where
    // the value is typed.
    void prepare(InputField f) {
        const bool grading = f == InputField::GridScore || f == InputField::DialogScore;
        QVERIFY(startOnFixture(grading ? "grading/grading.sql" : "data/fixture.sql").isEmpty());
        db.exec("UPDATE `kes_advertisement1` SET `isActive`=0");
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        if (f != InputField::Login && f != InputField::Password)
            signIn("expert@school.ru", "secret");
    }

    bool refusedInPlace = false;

    // Types the value where the field is and runs the command that stores it.
    // Returns the text the field held when the command ran.
    QString enter(InputField f, const QString& value) {
        switch (f) {
        case InputField::Login:
            signIn(value, "secret");
            return value;
        case InputField::Password:
            signIn("expert@school.ru", value);
            return value;
        case InputField::Surname: {
            QString held;
            onNextModal([&](QWidget* dialog) {
                auto* edit = dialog->findChild<QLineEdit*>("Editsurname");
                type(edit, value);
                held = edit->text();
                auto* save = dialog->findChild<QAbstractButton*>("BitBtn1");
                // A name the live check marks is refused in place: no saving.
                refusedInPlace = !save->isEnabled();
                save->click();
                if (dialog->isVisible())
                    dialog->findChild<QAbstractButton*>("BitBtn2")->click();
            });
            item("N102")->trigger();
            return held;
        }
        case InputField::Street:
        case InputField::Bank: {
            auto* form = openChild<TFormGeneralDataAppend>("N11");
            auto* edit = form->findChild<QLineEdit*>(f == InputField::Street ? "Editstreet"
                                                                             : "EditnameOfBank");
            type(edit, value);
            form->findChild<QAbstractButton*>(f == InputField::Street ? "BitBtn2" : "BitBtn3")
                ->click();
            return edit->text();
        }
        case InputField::GridScore: {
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
            const QString before = stored(info(f));
            QSignalSpy failed(&form->workList(), &DatasetModel::writeFailed);
            QTest::keyClick(editor, Qt::Key_Return);
            // A refusal is reported through a queued signal.
            (void)QTest::qWaitFor([&] { return !failed.isEmpty() || stored(info(f)) != before; },
                                  2000);
            QCoreApplication::processEvents();
            // The window keeps a refused value until it is mended; put the
            // stored one back so that it can close.
            form->workList().setData(cell, "4,5");
            return held;
        }
        case InputField::DialogScore: {
            auto* form = openChild<TFormCreateRatingFinal>("N33");
            showAllThree(form);
            form->findChild<RadioGroup*>("RadioGroup1")->button(0)->click();
            form->DBGrid1()->setCurrentIndex(form->workList().index(1, 0));
            QString held;
            onNextModal([&](QWidget* dialog) {
                auto* edit = dialog->findChild<QLineEdit*>("EditResult");
                edit->setText(value);
                held = edit->text();
                dialog->findChild<QAbstractButton*>("BitBtn1")->click();
                if (dialog->isVisible())
                    dialog->findChild<QAbstractButton*>("BitBtn2")->click();
            });
            form->findChild<QAbstractButton*>("BitBtn3")->click();
            return held;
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
        for (InputField f :
             {InputField::Login, InputField::Password, InputField::Surname, InputField::Street,
              InputField::Bank, InputField::GridScore, InputField::DialogScore}) {
            for (const auto& [label, value] : values(info(f).maxLength))
                QTest::addRow("%s: %s", info(f).name, label) << f << value;
        }
    }
    void storedExactlyOrRefused() {
        QFETCH(InputField, field);
        QFETCH(QString, value);
        const FieldInfo f = info(field);
        prepare(field);
        if (QTest::currentTestFailed())
            return;
        if (field == InputField::Street || field == InputField::Bank) {
            // The first opening makes the row; from then on it is the one written.
            openChild<TFormGeneralDataAppend>("N11")->close();
        }
        const QStringList othersBefore = others(f);
        const QString before = stored(f);
        const QString held = enter(field, value);
        const QList<MessageBox::Shown> boxes = MessageBox::takeRecorded();
        const QString after = stored(f);
        QCOMPARE(others(f), othersBefore);

        const bool refused =
            refusedInPlace || std::any_of(boxes.begin(), boxes.end(), [](const auto& b) {
                return b.kind == MessageBox::Kind::Error && !b.text.trimmed().isEmpty();
            });
        if (field == InputField::Login || field == InputField::Password) {
            // Nobody has such a login or password: refused, nothing written.
            QVERIFY(refused);
            QCOMPARE(after, before);
            QCOMPARE(dm->userID, -1);
        } else if (refused) {
            QCOMPARE(after, before);
        } else if (field == InputField::GridScore || field == InputField::DialogScore) {
            bool ok = false;
            const double number = QLocale().toDouble(held.trimmed(), &ok);
            QVERIFY2(ok, qPrintable("not a number, yet no message: " + held));
            QCOMPARE(after.toDouble(), number);
        } else {
            // A field that holds fewer characters than typed shows what it
            // keeps; names are stored without surrounding blanks.
            QVERIFY(held.size() <= f.maxLength);
            QCOMPARE(after, field == InputField::Surname ? held.trimmed() : held);
        }
    }
};

QTEST_MAIN(TestInput)
#include "test_input.moc"
