/*
 * Runs the sign-in command. The dialog collects login and password, Qauthorization looks up the
 * login, and TBCrypt checks the password against the stored hash. The data module's user fields
 * are filled and the menu opened only after the LastEnter update and the announcement check
 * succeed. Each failure path calls signOut and enableMenu(false), so a failed attempt also ends an
 * earlier session, and CloseOnExit closes the query however the function leaves.
 */
#include "app/SignIn.h"

#include "app/UnitAnnPrewiew.h"
#include "app/UnitCheckauthorization.h"
#include "app/UnitMainES.h"
#include "data/ADataES.h"
#include "security/BCrypt.h"
#include "ui/MessageBox.h"
#include "ui/WaitCursor.h"

#include <QDate>

namespace {

const QString kSignedOut = QStringLiteral("Не авторизованный пользователь");

// Closes a dataset when the command ends, however it ends.
struct CloseOnExit {
    Dataset& ds;
    ~CloseOnExit() { ds.close(); }
};

void signOut(TFormMainES& window, TDataES& dm) {
    // -1 and 0 are the signed-out values of the user and school fields.
    dm.userID = -1;
    dm.schoolID = 0;
    window.setStatusPanel(0, kSignedOut);
}

} // namespace

void signIn(TFormMainES& window, TDataES& dm) {
    TFormCheckauthorization dialog(dm, &window);
    if (dialog.exec() != QDialog::Accepted)
        return;

    Dataset& auth = dm.query(QStringLiteral("Qauthorization"));
    // Declared before the early returns and the rethrow so the authorization query is closed on
    // each of them; its fields are still read after the wait cursor ends.
    CloseOnExit closer{auth};
    bool matches = false;
    {
        // The wait cursor covers only the query and the hash check, not the error boxes that
        // follow.
        WaitCursor wait;
        auth.close();
        auth.paramByName(QStringLiteral("login")).value = dialog.login();
        auth.open();
        // A count below 1 means no such login, and the row's other fields are not read.
        if (auth.fieldByName(QStringLiteral("countUser")).asInteger() < 1) {
            MessageBox::showError(QStringLiteral("Не верный логин"), &window);
            signOut(window, dm);
            window.enableMenu(false);
            return;
        }
        const QByteArray stored = auth.fieldByName(QStringLiteral("password")).asString().toUtf8();
        // The stored hash is passed to the check as UTF-8 bytes.
        matches = TBCrypt::CheckPassword(dialog.password(), stored);
    }
    if (!matches) {
        signOut(window, dm);
        MessageBox::showError(QStringLiteral("Не верный пароль или учетная запись заблокирована"),
                              &window);
        window.enableMenu(false);
        return;
    }
    // The last statements run before anything shows the expert signed in, and
    // a failure leaves the program signed out: sign-in never half completes.
    const int userID = auth.fieldByName(QStringLiteral("id")).asInteger();
    bool announce = false;
    try {
        Dataset& lastEnter = dm.query(QStringLiteral("LastEnter"));
        lastEnter.close();
        lastEnter.paramByName(QStringLiteral("UserID")).value = userID;
        lastEnter.paramByName(QStringLiteral("LastEnter")).value = QDate::currentDate();
        lastEnter.execSQL();
        announce = isViewAnn(dm);
    } catch (const std::exception&) {
        signOut(window, dm);
        window.enableMenu(false);
        throw;
    }
    dm.userID = userID;
    dm.schoolID = auth.fieldByName(QStringLiteral("schoolID")).asInteger();
    dm.FIO = auth.fieldByName(QStringLiteral("fio")).asString();
    dm.LoginUser = dialog.login();
    window.setStatusPanel(0, QStringLiteral("ШЭ: ") + dm.FIO);
    window.enableMenu(true);
    // The announcement is shown only after the user is recorded and the menu opened.
    if (announce) {
        TFormAnnPrewiew announcement(dm, &window);
        announcement.exec();
    }
}

bool isViewAnn(TDataES& dm) {
    Dataset& q = dm.query(QStringLiteral("isViewAnn"));
    CloseOnExit closer{q};
    // isActive must be exactly 1; any other value, such as 0 or 2, hides the announcement.
    q.open();
    return q.fieldByName(QStringLiteral("isActive")).asInteger() == 1;
}
