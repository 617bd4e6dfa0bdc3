#pragma once
// The text of the work list query: the applications of one olympiad in the
// active period, of the participants of one school, in the chosen classes,
// gender and health-limitation group. Every value put into the text is an
// integer the program produces itself; nothing typed by a user enters it.

#include <QString>
#include <QStringList>

struct WorkFilter {
    int olympiadId = 0;
    QString classes;     // ticked classes, e.g. "5,6,7"; built from integers only
    int genderIndex = 0; // item index: 0 (or none) = all, else stored value + 1
    int ovzIndex = 0;    // likewise for the health limitation
    bool onlyUngraded = false;
    int schoolId = 0;
};

// One line per entry; the ordering line is always the last.
QStringList workQueryLines(const WorkFilter& filter);
// The class list text of ticked classes (1..11 in ascending order): "5,6,7".
QString classListText(const QList<int>& tickedClasses);
