// The two menu states and the database's table of switched-off menu items.

#include "app/UnitMainES.h"
#include "data/ADataES.h"
#include "ui_UnitMainES.h"

#include <QMenu>
#include <QMenuBar>

namespace {

// The items available to someone who is not signed in.
const char* const kSignedOutSet[] = {"N1", "N2",  "N146",    "N10",  "N157",
                                     "N3", "N22", "onLine1", "N137", "N139"};

// Recurses into submenus, so switching the bar also switches every nested item.
void setAllEnabled(const QList<QAction*>& actions, bool enabled) {
    for (QAction* a : actions) {
        a->setEnabled(enabled);
        if (a->menu())
            setAllEnabled(a->menu()->actions(), enabled);
    }
}

// Depth-first search by object name that checks an item before its submenu; with duplicate names
// the first one met wins, and nullptr means no match.
QAction* findIn(const QList<QAction*>& actions, const QString& name) {
    for (QAction* a : actions) {
        if (a->objectName() == name)
            return a;
        if (a->menu())
            if (QAction* found = findIn(a->menu()->actions(), name))
                return found;
    }
    return nullptr;
}

} // namespace

QAction* TFormMainES::FindMnuItem(QMenuBar* Menu, const QString& MenuName) {
    return findIn(Menu->actions(), MenuName);
}

void TFormMainES::enableMenu(bool EnableItem) {
    // Order matters: every item first takes the requested state, the signed-out items are then
    // forced on, and the permission table can still switch any of them off.
    setAllEnabled(ui->MainMenu1->actions(), EnableItem);
    for (const char* name : kSignedOutSet)
        if (QAction* a = FindMnuItem(ui->MainMenu1, QString::fromLatin1(name)))
            a->setEnabled(true);
    Permission();
}

void TFormMainES::Permission() {
    Dataset& q = dataModule().emptySQL();
    q.close();
    // Only rows for role 11 are read; rows whose permission is not 0 are skipped below.
    q.SQL() = QStringList{QStringLiteral(
        "SELECT `MenuItem`,`permission` FROM `kes_permissionuser` where `roleID`=11")};
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        if (q.fieldByName(QStringLiteral("permission")).asInteger() != 0)
            continue;
        // A row naming no item of this menu switches nothing off.
        if (QAction* item =
                FindMnuItem(ui->MainMenu1, q.fieldByName(QStringLiteral("MenuItem")).asString()))
            item->setEnabled(false);
    }
    q.close();
}
