// The additional data window on the real test database: the row made on
// first opening, what it shows, same-address mirroring, each tab saved by its
// own button with its own messages, the degree kept when the list lacks it.

#include "profile/UnitGeneralDataAppend.h"
#include "tests/profile/ProfileFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

// One column list per tab, in the same order as the stored strings below. Each list serves both as
// a SELECT list and, split on commas, as the column names matched by position in
// eachTabSavesOnlyItsColumns, so the commas carry no spaces.
const QString kAddressColumns = "`areasID`,`cyti`,`street`,`home`,`office`,`areasReg`,`cityReg`,"
                                "`streetReg`,`homeReg`,`officeReg`";
const QString kBankColumns = "`nameOfBank`,`recipientsAccount`,`KORscore`,`BIK`,`KPP`,`INNbank`";
const QString kPassportColumns =
    "`snils`,`inn`,`document`,`seriesDoc`,`numberDoc`,`IssuedByWhomDoc`,`dateOfIssueDoc`";
const QString kWorkColumns = "`placeOfWork`,`postOfWork`,`academicDegreeID`";

// Builds a SELECT of the given columns from one user's row; e.g. columnsOf("`cyti`", 16) gives
// "SELECT `cyti` FROM `kes_users5add` WHERE `users_id`=16".
QString columnsOf(const QString& columns, int user) {
    return QStringLiteral("SELECT %1 FROM `kes_users5add` WHERE `users_id`=%2")
        .arg(columns)
        .arg(user);
}

// The text fields of every tab, each with a value to type.
const QList<std::pair<const char*, QString>> kTyped{
    {"Editcyti", "Город N"},
    {"Editstreet", " Ленина "},
    {"Edithome", "5а"},
    {"Editoffice", "12"},
    {"EditareasReg", "Район"},
    {"EditcityReg", "Село"},
    {"EditStreetReg", "Мира"},
    {"EdithomeReg", "7"},
    {"EditofficeReg", "3"},
    {"EditnameOfBank", "ПАО Банк"},
    {"EditrecipientsAccount", "408"},
    {"EditKORscore", "301"},
    {"EditBIK", "044"},
    {"EditKPP", "773"},
    {"EditINNbank", "770"},
    {"Editsnils", "123-456-789 00"},
    {"Editinn", "500100732259"},
    {"Editdocument", "Паспорт"},
    {"EditseriesDoc", "45 07"},
    {"EditnumberDoc", "123456"},
    {"EditIssuedByWhomDoc", "ОВД"},
    {"EditplaceOfWork", "Школа № 1"},
    {"EditpostOfWork", "Учитель"},
};

} // namespace

class TestAdditionalData : public QObject, ProfileFixture {
    Q_OBJECT

    TFormGeneralDataAppend* open() {
        // The form is also waited on until it is exposed, so that later focus checks see a shown
        // window. A form that never shows counts as null.
        auto* form = openChild<TFormGeneralDataAppend>("N11");
        if (form && !QTest::qWaitForWindowExposed(form))
            return nullptr;
        return form;
    }
    static QLineEdit* edit(QWidget* form, const char* name) {
        return form->findChild<QLineEdit*>(name);
    }
    static QCheckBox* sameAddress(QWidget* form) {
        return form->findChild<QCheckBox*>("CheckBox1");
    }
    // The registration fields in the order area, city, street, house, office, which is the order
    // of the second half of kAddressColumns.
    static QStringList registration(QWidget* form) {
        QStringList texts;
        for (const char* name :
             {"EditareasReg", "EditcityReg", "EditStreetReg", "EdithomeReg", "EditofficeReg"})
            texts << edit(form, name)->text();
        return texts;
    }
    // Clicks synchronously and returns the boxes that click raised, which also empties the record
    // so later checks start clean.
    static QList<MessageBox::Shown> click(QWidget* form, const char* button) {
        form->findChild<QPushButton*>(button)->click();
        return MessageBox::takeRecorded();
    }

private Q_SLOTS:
    void initTestCase() { recordInsteadOfShowing(); }
    void cleanup() {
        // Drops the trigger made by failedSaveShowsOnlyTheTabsMessage, so a test that fails midway
        // cannot leave every later update refused.
        db.exec("DROP TRIGGER IF EXISTS `refuse_users5add`");
        shutDown();
    }

    void firstOpeningMakesTheRow() {
        // User 16, who has no row yet in kes_users5add; the comment gives the area as 2.
        startSignedIn("second@school.ru"); // area 2, no row yet
        QCOMPARE(db.scalar("SELECT count(*) FROM `kes_users5add` WHERE `users_id`=16").toInt(), 0);
        auto* form = open();
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), QString("Дополнительные личные данные эксперта"));
        // The new row holds the user's area 2 and today's date as the issue date, with the city
        // and SNILS left empty.
        QCOMPARE(db.rows(columnsOf("`areasID`,`dateOfIssueDoc`,`cyti`,`snils`", 16)),
                 QStringList{"2\t" + QDate::currentDate().toString(Qt::ISODate) + "\t\t"});
        QCOMPARE(form->findChild<QTabWidget*>("PageControl1")->currentIndex(), 0);
        // The area combo shows the name belonging to area 2.
        QCOMPARE(form->findChild<QComboBox*>("DBComboArea")->currentText(), QString("Заречный"));
        QCOMPARE(form->findChild<QDateEdit*>("dateOfIssueDoc")->date(), QDate::currentDate());
        for (const auto& [name, value] : kTyped)
            QVERIFY2(edit(form, name)->text().isEmpty(), name);
        // With both addresses blank the box starts ticked, unlike showsTheStoredRow, where the
        // addresses differ and it starts unticked.
        QVERIFY(sameAddress(form)->isChecked());
        QTRY_COMPARE(QApplication::focusWidget(), edit(form, "Editcyti"));
        // A second opening finds the row and inserts nothing.
        QVERIFY(open());
        QCOMPARE(db.scalar("SELECT count(*) FROM `kes_users5add` WHERE `users_id`=16").toInt(), 1);
        QVERIFY(MessageBox::takeRecorded().isEmpty());
    }

    void showsTheStoredRow() {
        startSignedIn("expert@school.ru");
        // Registration area, city and street are set to differ from residence, while house and
        // office keep their fixture values. The issue date is set to NULL.
        db.exec("UPDATE `kes_users5add` SET `street`='Лесная',`areasReg`='Центральный',"
                "`cityReg`='Село',`streetReg`='Мира',`academicDegreeID`=2,`placeOfWork`='Школа',"
                "`dateOfIssueDoc`=NULL WHERE `users_id`=15");
        auto* form = open();
        QVERIFY(form);
        QCOMPARE(form->findChild<QComboBox*>("DBComboArea")->currentText(), QString("Центральный"));
        QCOMPARE(edit(form, "Editcyti")->text(), QString("Город"));
        QCOMPARE(edit(form, "Editstreet")->text(), QString("Лесная"));
        // Registration differs from residence: the box starts unticked and
        // the stored registration address is shown.
        QVERIFY(!sameAddress(form)->isChecked());
        QCOMPARE(registration(form), (QStringList{"Центральный", "Село", "Мира", "", ""}));
        QCOMPARE(edit(form, "EditplaceOfWork")->text(), QString("Школа"));
        // Degree ID 2 is shown as "Доктор наук".
        QCOMPARE(form->findChild<QComboBox*>("ComboBoxacademicDegree")->currentText(),
                 QString("Доктор наук"));
        // A date that cannot be shown falls back to today, and saving the
        // tab stores it.
        QCOMPARE(form->findChild<QDateEdit*>("dateOfIssueDoc")->date(), QDate::currentDate());
        // BitBtn4 saves the passport tab and raises one box.
        QCOMPARE(click(form, "BitBtn4").size(), 1);
        // Today's date is stored in place of the NULL.
        QCOMPARE(db.scalar(columnsOf("`dateOfIssueDoc`", 15)).toString(),
                 QDate::currentDate().toString(Qt::ISODate));
    }

    void sameAddressMirrors() {
        startSignedIn("second@school.ru");
        auto* form = open();
        QVERIFY(form);
        QVERIFY(sameAddress(form)->isChecked());
        QLineEdit* street = edit(form, "Editstreet");
        street->setFocus();
        // Each single-letter insert is mirrored at once: after "Л", "Ле" and "Лен" the
        // registration street reads the same prefix. right(1) takes the letter just added.
        for (const QString& keystrokes : QStringList{"Л", "Ле", "Лен"}) {
            street->insert(keystrokes.right(1));
            QCOMPARE(edit(form, "EditStreetReg")->text(), keystrokes);
        }
        type(edit(form, "Editcyti"), "Город");
        type(edit(form, "Edithome"), "1");
        type(edit(form, "Editoffice"), "2");
        // The registration area stays empty, because the area is not filled by typing; only the
        // combo writes it.
        QCOMPARE(registration(form), (QStringList{"", "Город", "Лен", "1", "2"}));

        sameAddress(form)->click();
        // Unticking the box blanks all five registration fields.
        QCOMPARE(registration(form), (QStringList{"", "", "", "", ""}));
        type(street, "Мира"); // unticked: no mirroring
        QCOMPARE(edit(form, "EditStreetReg")->text(), QString());

        sameAddress(form)->click();
        // Ticking again copies the whole residence address, with the area combo's current name for
        // the area.
        QCOMPARE(registration(form), (QStringList{"Заречный", "Город", "Мира", "1", "2"}));

        // Choosing an area copies its name while the box is ticked.
        auto* area = form->findChild<QComboBox*>("DBComboArea");
        const int central = area->findText("Центральный");
        area->setCurrentIndex(central);
        // setCurrentIndex does not emit activated, because that signal is only for user choices,
        // so it is emitted by hand to run the form's handler.
        Q_EMIT area->activated(central);
        QCOMPARE(edit(form, "EditareasReg")->text(), QString("Центральный"));

        QCOMPARE(click(form, "BitBtn2").size(), 1);
        // Area ID 1 belongs to "Центральный"; the residence values come first, then the
        // registration values copied from them.
        QCOMPARE(db.rows(columnsOf(kAddressColumns, 16)),
                 QStringList{"1\tГород\tМира\t1\t2\tЦентральный\tГород\tМира\t1\t2"});

        // The longest street the residence takes is mirrored whole.
        const QString longest(street->maxLength(), QChar(0x0416));
        type(street, longest);
        QCOMPARE(edit(form, "EditStreetReg")->text(), longest);
    }

    // Every field is typed, one tab's button pressed: only that tab's
    // columns change, as typed (blanks kept).
    void eachTabSavesOnlyItsColumns_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("columns");
        QTest::addColumn<QString>("stored");
        // " Ленина " is stored with its spaces, so saving does not trim.
        QTest::newRow("addresses") << "BitBtn2" << kAddressColumns
                                   << "1\tГород N\t Ленина \t5а\t12\tРайон\tСело\tМира\t7\t3";
        QTest::newRow("bank") << "BitBtn3" << kBankColumns << "ПАО Банк\t408\t301\t044\t773\t770";
        QTest::newRow("passport")
            << "BitBtn4" << kPassportColumns
            << "123-456-789 00\t500100732259\tПаспорт\t45 07\t123456\tОВД\t2019-03-04";
        // The work row ends with ID 1, which is the "Кандидат наук" chosen below.
        QTest::newRow("work place") << "BitBtn5" << kWorkColumns << "Школа № 1\tУчитель\t1";
    }
    void eachTabSavesOnlyItsColumns() {
        QFETCH(QString, button);
        QFETCH(QString, columns);
        QFETCH(QString, stored);
        startSignedIn("expert@school.ru");
        auto* form = open();
        QVERIFY(form);
        // Unticked first so the registration fields keep their own typed values instead of copying
        // residence.
        sameAddress(form)->setChecked(false);
        for (const auto& [name, value] : kTyped)
            type(edit(form, name), value);
        form->findChild<QDateEdit*>("dateOfIssueDoc")->setDate(QDate(2019, 3, 4));
        auto* degree = form->findChild<QComboBox*>("ComboBoxacademicDegree");
        const int candidate = degree->findText("Кандидат наук");
        degree->setCurrentIndex(candidate);
        // Emitted by hand for the same reason as in sameAddressMirrors.
        Q_EMIT degree->activated(candidate);

        const QString all =
            kAddressColumns + "," + kBankColumns + "," + kPassportColumns + "," + kWorkColumns;
        // A snapshot of all 26 columns (10 + 6 + 7 + 3) as one tab-joined row, taken before the
        // click.
        const QStringList before = db.rows(columnsOf(all, 15));
        const auto boxes = click(form, qPrintable(button));
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].kind, MessageBox::Kind::Information);
        QCOMPARE(boxes[0].text, QString("Изменения сохранены"));
        QCOMPARE(db.rows(columnsOf(columns, 15)), QStringList{stored});
        // The other columns are as before.
        QStringList others = before.value(0).split('\t');
        QStringList now = db.rows(columnsOf(all, 15)).value(0).split('\t');
        const QStringList allNames = all.split(',');
        const QStringList saved = columns.split(',');
        // Columns are matched by position, since allNames[i] names cell i in both snapshots. For
        // "bank", the six bank columns are skipped and the other 20 are compared.
        for (int i = 0; i < allNames.size(); ++i)
            if (!saved.contains(allNames[i]))
                QVERIFY2(others[i] == now[i], qPrintable(allNames[i]));
    }

    void failedSaveShowsOnlyTheTabsMessage_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("message");
        QTest::newRow("addresses") << "BitBtn2"
                                   << "При сохранении адресов возникла ошибка";
        QTest::newRow("bank") << "BitBtn3"
                              << "При сохранении реквизитов банка возникла ошибка";
        QTest::newRow("passport") << "BitBtn4"
                                  << "При сохранении паспортных данных возникла ошибка";
        QTest::newRow("work place") << "BitBtn5"
                                    << "При сохранении места работы возникла ошибка";
    }
    void failedSaveShowsOnlyTheTabsMessage() {
        QFETCH(QString, button);
        QFETCH(QString, message);
        startSignedIn("expert@school.ru");
        auto* form = open();
        QVERIFY(form);
        for (const auto& [name, value] : kTyped)
            type(edit(form, name), value);
        // This BEFORE UPDATE trigger raises SQLSTATE 45000, so any UPDATE of the table fails
        // whichever tab's button is pressed; cleanup drops it.
        db.exec("CREATE TRIGGER `refuse_users5add` BEFORE UPDATE ON `kes_users5add` FOR EACH ROW "
                "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='refused'");
        // "*" snapshots the whole row, so a partial write on any tab would show up.
        const QStringList before = db.rows(columnsOf("*", 15));
        const auto boxes = click(form, qPrintable(button));
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].kind, MessageBox::Kind::Error);
        QCOMPARE(boxes[0].text, message);
        QCOMPARE(db.rows(columnsOf("*", 15)), before);
        // After a refused save the form stays open and keeps the typed text.
        QVERIFY(form->isVisible());
        for (const auto& [name, value] : kTyped)
            QCOMPARE(edit(form, name)->text(), value);
    }

    // Strict mode refuses a value longer than its column: the tab's message,
    // nothing cut, the field as typed.
    void valueLongerThanItsColumnIsRefused() {
        startSignedIn("expert@school.ru");
        auto* form = open();
        QVERIFY(form);
        const QString longArea(129, QChar(u'Р'));
        type(edit(form, "EditareasReg"), longArea);
        // Snapshot of the address columns, so the comparison below also catches a value stored cut
        // short.
        const QStringList before = db.rows(columnsOf(kAddressColumns, 15));
        const auto boxes = click(form, "BitBtn2");
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, QString("При сохранении адресов возникла ошибка"));
        QCOMPARE(db.rows(columnsOf(kAddressColumns, 15)), before);
        QCOMPARE(edit(form, "EditareasReg")->text(), longArea);
    }

    void degreeMissingFromTheListIsKept() {
        startSignedIn("expert@school.ru");
        // ID 9 is not among the two entries of the degree combo.
        db.exec("UPDATE `kes_users5add` SET `academicDegreeID`=9 WHERE `users_id`=15");
        auto* form = open();
        QVERIFY(form);
        auto* degree = form->findChild<QComboBox*>("ComboBoxacademicDegree");
        QCOMPARE(degree->count(), 2);
        // The combo keeps its two entries and selects nothing, rather than falling back to the
        // first entry.
        QCOMPARE(degree->currentIndex(), -1);
        QCOMPARE(click(form, "BitBtn5").size(), 1);
        // Saving the work tab with nothing selected keeps ID 9 instead of overwriting it.
        QCOMPARE(db.scalar(columnsOf("`academicDegreeID`", 15)).toInt(), 9);
    }

    // Each window has its own lists: closing one leaves the other's filled.
    void windowsKeepTheirOwnLists() {
        startSignedIn("expert@school.ru");
        auto* first = open();
        auto* second = open();
        QVERIFY(first && second);
        // BitBtn1 closes the first window.
        first->findChild<QPushButton*>("BitBtn1")->click();
        QTRY_COMPARE(window->mdiArea()->subWindowList().size(), 1);
        QCOMPARE(second->findChild<QComboBox*>("DBComboArea")->count(), 2);
        QCOMPARE(second->findChild<QComboBox*>("ComboBoxacademicDegree")->count(), 2);
    }
};

QTEST_MAIN(TestAdditionalData)
#include "test_additional_data.moc"
