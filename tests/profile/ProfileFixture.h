#pragma once
// Window tests of the profile: the program started on the shared fixture and
// an expert signed in through the sign-in dialog.

#include "tests/support/MainWindowFixture.h"

struct ProfileFixture : MainWindowFixture {
    TestDatabase& db = TestDatabase::instance();

    // Starts on the shared fixture (announcement off) and signs in.
    void startSignedIn(const QString& login) {
        QVERIFY(startOnFixture("data/fixture.sql").isEmpty());
        db.exec("UPDATE `kes_advertisement1` SET `isActive`=0");
        signIn(login);
        QVERIFY(dm->userID > 0);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QVERIFY(MessageBox::takeRecorded().isEmpty());
    }
};
