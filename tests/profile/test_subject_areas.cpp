// The subject-area window on the real test database: one box per subject,
// the expert's areas ticked, select all / none, the save that replaces the
// areas for the active period in one transaction, and the olympiads the
// grading list then offers.

#include "profile/UnitSubjectExp.h"
#include "tests/profile/ProfileFixture.h"
#include "tests/support/LayoutCheck.h"

#include <QCheckBox>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

namespace {

const QString kAreasOf15 = "SELECT `educationListID`,`periodsID` FROM `kes_userseducation` "
                           "WHERE `usersID`=15 ORDER BY `educationListID`,`periodsID`";

} // namespace

class TestSubjectAreas : public QObject, ProfileFixture {
    Q_OBJECT

    static QList<QCheckBox*> boxes(QWidget* form) {
        // Only direct children of the scroll area's content widget count, in child order, which
        // the tests compare with the order of the subjects.
        return form->findChild<QScrollArea*>("ScrollBox3")
            ->widget()
            ->findChildren<QCheckBox*>(Qt::FindDirectChildrenOnly);
    }
    static QStringList ticked(QWidget* form) {
        QStringList names;
        for (QCheckBox* box : boxes(form))
            if (box->isChecked())
                names << box->objectName();
        return names;
    }
    // BitBtn2 is the save button; the message boxes it raised are taken from the recorder turned
    // on in initTestCase.
    static QList<MessageBox::Shown> save(QWidget* form) {
        form->findChild<QPushButton*>("BitBtn2")->click();
        return MessageBox::takeRecorded();
    }
    // The olympiads that the grading window lists for the expert.
    QStringList olympiads() {
        // GETeduExp is run for the signed-in user, so the result follows the areas just saved.
        const std::unique_ptr<Dataset> edu = dm->createQuery("GETeduExp");
        edu->paramByName("userID").value = dm->userID;
        edu->open();
        QStringList names;
        for (edu->first(); !edu->eof(); edu->next())
            names << edu->fieldByName("nameEdu").asString();
        return names;
    }

private Q_SLOTS:
    // Message boxes are recorded for the whole run, so no test blocks on a modal dialog.
    void initTestCase() { recordInsteadOfShowing(); }
    // Each test signs in anew on a fresh start.
    void cleanup() { shutDown(); }

    void oneBoxPerSubject() {
        startSignedIn("second@school.ru"); // no areas recorded
        auto* form = openChild<TFormSubjectExp>("N27");
        QVERIFY(form);
        QCOMPARE(form->windowTitle(),
                 QString("Выбор предметной области, в которой Вы являетесь экспертом"));
        QStringList names, captions;
        for (QCheckBox* box : boxes(form)) {
            names << box->objectName();
            captions << box->text();
            // The status tip is composed from the caption, so it is checked against each box's own
            // text.
            QCOMPARE(box->statusTip(), "Выбрать предметную область: " + box->text());
            QCOMPARE(box->cursor().shape(), Qt::PointingHandCursor);
        }
        // Each box is named after the subject's id, as in checkOlymp_3 for the third subject.
        QCOMPARE(names, (QStringList{"checkOlymp_1", "checkOlymp_2", "checkOlymp_3"}));
        QCOMPARE(captions, (QStringList{"Математика", "Физика", "Химия"}));
        QVERIFY(ticked(form).isEmpty());
    }

    // Areas of an earlier period are ticked too and stored again with the
    // active one.
    void earlierPeriodIsStoredWithTheActiveOne() {
        startSignedIn("expert@school.ru"); // 1 in the active period 2, 2 in period 1
        auto* form = openChild<TFormSubjectExp>("N27");
        QVERIFY(form);
        QCOMPARE(ticked(form), (QStringList{"checkOlymp_1", "checkOlymp_2"}));
        const auto boxesShown = save(form);
        QCOMPARE(boxesShown.size(), 1);
        QCOMPARE(boxesShown[0].kind, MessageBox::Kind::Information);
        QCOMPARE(boxesShown[0].text, QString("Данные сохранены"));
        // Rows come back as subject id, tab, period id: the row 2\t1 of the earlier period is
        // gone, and area 2 is now stored with period 2.
        QCOMPARE(db.rows(kAreasOf15), (QStringList{"1\t2", "2\t2"}));
    }

    void selectAllStoresEverySubject() {
        startSignedIn("expert@school.ru");
        auto* form = openChild<TFormSubjectExp>("N27");
        QVERIFY(form);
        // SpeedButton7 ticks every box.
        form->findChild<QToolButton*>("SpeedButton7")->click();
        QCOMPARE(ticked(form).size(), 3);
        QCOMPARE(save(form).value(0).text, QString("Данные сохранены"));
        QCOMPARE(db.rows(kAreasOf15), (QStringList{"1\t2", "2\t2", "3\t2"}));
        QCOMPARE(olympiads(), (QStringList{"Математика 5-11", "Физика 7-11", "Химия 8-11"}));
    }

    void selectNoneChangesNothing() {
        startSignedIn("expert@school.ru");
        auto* form = openChild<TFormSubjectExp>("N27");
        QVERIFY(form);
        // SpeedButton8 clears every box.
        form->findChild<QToolButton*>("SpeedButton8")->click();
        QVERIFY(ticked(form).isEmpty());
        const auto shown = save(form);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, MessageBox::Kind::Information);
        QCOMPARE(shown[0].text, QString("Не выбрана предметная область"));
        // With nothing ticked the save is refused before anything is deleted, so the period 1 row
        // is still there.
        QCOMPARE(db.rows(kAreasOf15), (QStringList{"1\t2", "2\t1"}));
    }

    void chosenAreasDecideTheOlympiads() {
        startSignedIn("expert@school.ru");
        auto* form = openChild<TFormSubjectExp>("N27");
        QVERIFY(form);
        form->findChild<QToolButton*>("SpeedButton8")->click();
        // Only chemistry is ticked, so its single row replaces both earlier ones.
        form->findChild<QCheckBox*>("checkOlymp_3")->click();
        QCOMPARE(save(form).size(), 1);
        QCOMPARE(db.rows(kAreasOf15), QStringList{"3\t2"});
        QCOMPARE(olympiads(), QStringList{"Химия 8-11"});
    }

    // With two active periods the insert fails: the delete is undone.
    void failedInsertKeepsTheOldAreas() {
        startSignedIn("expert@school.ru");
        auto* form = openChild<TFormSubjectExp>("N27");
        QVERIFY(form);
        // Every period is made active after the form has opened.
        db.exec("UPDATE `kes_periods` SET `active`=1");
        form->findChild<QToolButton*>("SpeedButton7")->click();
        const auto shown = save(form);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, MessageBox::Kind::Error);
        QCOMPARE(shown[0].text, QString("При сохранении возникла ошибка"));
        // Both rows are unchanged, including the one of period 1.
        QCOMPARE(db.rows(kAreasOf15), (QStringList{"1\t2", "2\t1"}));
        // The connection is out of the transaction: a later save commits.
        db.exec("UPDATE `kes_periods` SET `active`=0 WHERE `id`=1");
        QCOMPARE(save(form).value(0).text, QString("Данные сохранены"));
        QCOMPARE(db.rows(kAreasOf15).size(), 3);
    }

    // A long subject name wraps instead of being cut, at larger fonts too.
    void longNamesWrap() {
        startSignedIn("expert@school.ru");
        // The subject is added before the form opens, so it gets a fourth box.
        db.exec("INSERT INTO `kes_subjects` (`id`,`name`) VALUES (4,'Основы безопасности и "
                "защиты Родины, искусство, мировая художественная культура и технология')");
        auto* form = openChild<TFormSubjectExp>("N27");
        QVERIFY(form);
        QCOMPARE(boxes(form).size(), 4);
        scaleFonts(*form, 1.5);
        // The parent window is made narrow so the long caption has to wrap.
        form->parentWidget()->resize(300, 400);
        QApplication::processEvents();
        // QTRY waits until the layout settles; on failure the widgets still cut are printed.
        QTRY_VERIFY2(cutWidgets(*form).isEmpty(), qPrintable(cutWidgets(*form).join('\n')));
        auto* scroll = form->findChild<QScrollArea*>("ScrollBox3");
        // The content must not be wider than the viewport, so no horizontal scrolling is needed.
        QVERIFY(scroll->widget()->width() <= scroll->viewport()->width());
    }
};

QTEST_MAIN(TestSubjectAreas)
#include "test_subject_areas.moc"
