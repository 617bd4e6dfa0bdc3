// The sign-in command and the announcement check of the main window.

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

} // namespace

void TFormMainES::N2Click() {
    TDataES& dm = dataModule();
    TFormCheckauthorization dialog(dm, this);
    if (dialog.exec() != QDialog::Accepted)
        return;

    Dataset& auth = dm.query(QStringLiteral("Qauthorization"));
    CloseOnExit closer{auth};
    bool matches = false;
    {
        WaitCursor wait;
        auth.close();
        auth.paramByName(QStringLiteral("login")).value = dialog.login();
        auth.open();
        if (auth.fieldByName(QStringLiteral("countUser")).asInteger() < 1) {
            MessageBox::showError(QStringLiteral("Не верный логин"), this);
            dm.schoolID = 0;
            dm.userID = -1;
            setStatusPanel(0, kSignedOut);
            enableMenu(false);
            return;
        }
        const QByteArray stored = auth.fieldByName(QStringLiteral("password")).asString().toUtf8();
        matches = TBCrypt::CheckPassword(dialog.password(), stored);
    }
    if (!matches) {
        dm.userID = -1;
        dm.schoolID = 0;
        setStatusPanel(0, kSignedOut);
        MessageBox::showError(QStringLiteral("Не верный пароль или учетная запись заблокирована"),
                              this);
        enableMenu(false);
        return;
    }
    dm.userID = auth.fieldByName(QStringLiteral("id")).asInteger();
    dm.schoolID = auth.fieldByName(QStringLiteral("schoolID")).asInteger();
    dm.FIO = auth.fieldByName(QStringLiteral("fio")).asString();
    dm.LoginUser = dialog.login();
    setStatusPanel(0, QStringLiteral("ШЭ: ") + dm.FIO);

    Dataset& lastEnter = dm.query(QStringLiteral("LastEnter"));
    lastEnter.close();
    lastEnter.paramByName(QStringLiteral("UserID")).value = dm.userID;
    lastEnter.paramByName(QStringLiteral("LastEnter")).value = QDate::currentDate();
    lastEnter.execSQL();

    enableMenu(true);
    if (isViewAnn()) {
        TFormAnnPrewiew announcement(dm, this);
        announcement.exec();
    }
}

bool TFormMainES::isViewAnn() {
    Dataset& q = dataModule().query(QStringLiteral("isViewAnn"));
    CloseOnExit closer{q};
    q.open();
    return q.fieldByName(QStringLiteral("isActive")).asInteger() == 1;
}
