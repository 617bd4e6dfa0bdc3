#pragma once
// Window tests of the profile: the program started on the shared fixture and
// an expert signed in through the sign-in dialog.

#include "tests/support/MainWindowFixture.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>

struct ProfileFixture : MainWindowFixture {
    TestDatabase& db = TestDatabase::instance();

    // Starts on the shared fixture (announcement off) and signs in.
    void startSignedIn(const QString& login) {
        QVERIFY(startOnFixture("data/fixture.sql").isEmpty());
        db.exec("UPDATE `kes_advertisement1` SET `isActive`=0");
        onNextModal([login](QWidget* dialog) {
            dialog->findChild<QLineEdit*>("Edit1")->setText(login);
            dialog->findChild<QLineEdit*>("Edit2")->setText("secret");
            dialog->findChild<QAbstractButton*>("BitBtn1")->click();
        });
        item("N2")->trigger();
        QVERIFY(dm->userID > 0);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QVERIFY(MessageBox::takeRecorded().isEmpty());
    }

    // Runs a menu command that opens a child window; returns the new window.
    template <typename Window> Window* openChild(const char* menuItem) {
        const auto before = window->mdiArea()->subWindowList().size();
        item(menuItem)->trigger();
        const QList<QMdiSubWindow*> children = window->mdiArea()->subWindowList();
        if (children.size() != before + 1)
            return nullptr;
        return qobject_cast<Window*>(children.last()->widget());
    }

    // Types into a line edit as a user does: every character a change.
    static void type(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        edit->selectAll();
        edit->del();
        for (QChar c : text)
            edit->insert(QString(c));
    }
};
