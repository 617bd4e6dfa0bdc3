/*
 * Builds the work list query as text lines: a fixed head, the optional gender, health-limitation
 * and ungraded conditions, then the join, period and school conditions, with the ordering line
 * always appended last. The olympiad key appears twice, in the subquery that takes the prefix of
 * the participant code and in the application condition.
 */
#include "grading/WorkQuery.h"

QStringList workQueryLines(const WorkFilter& f) {
    const QString edu = QString::number(f.olympiadId);
    QStringList lines{
        QStringLiteral("SELECT A.`id`,A.`classStudy`,"),
        QStringLiteral("concat((SELECT `PrefixEncrypt` FROM `kes_educationallist` WHERE `id`=") +
            edu + QStringLiteral("),\"_\",B.`id`) as fio, A.`result`"),
        QStringLiteral("FROM `kes_application` A,`kes_users` B, `kes_users4add` C"),
        QStringLiteral("WHERE A.`levelolimpID`=1"),
        QStringLiteral("and B.`roleID`=4"),
        QStringLiteral("and B.`isActive`=1"),
        QStringLiteral("and A.`classStudy` in (") + f.classes + QLatin1Char(')'),
    };
    // Index 0 adds no condition; index 2, for example, adds C.gender=1.
    if (f.genderIndex > 0)
        lines << QStringLiteral("and C.`gender`=") + QString::number(f.genderIndex - 1);
    if (f.ovzIndex > 0)
        lines << QStringLiteral("and C.`ovz`=") + QString::number(f.ovzIndex - 1);
    // Only works whose result is still 0 count as ungraded.
    if (f.onlyUngraded)
        lines << QStringLiteral("and A.`result`=0");
    lines << QStringLiteral("and C.`usersID`=B.`id`") << QStringLiteral("and A.`userID`=B.`id`")
          << QStringLiteral("and A.`educationlListID`=") + edu
          << QStringLiteral("and A.`periodID`=(SELECT `id` FROM `kes_periods` WHERE `active`=1)")
          << QStringLiteral("and B.`schoolID`=") + QString::number(f.schoolId)
          << QStringLiteral("order by A.`classStudy`,fio");
    return lines;
}

QString classListText(const QList<int>& tickedClasses) {
    QString text;
    for (int c : tickedClasses)
        text += QString::number(c) + QLatin1Char(',');
    // This removes the comma after the last class, so "5,6,7," becomes "5,6,7"; with no classes
    // the text stays empty.
    text.chop(1);
    return text;
}
