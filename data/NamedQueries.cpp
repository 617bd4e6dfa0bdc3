/*
 * Holds the fixed catalogue of named queries as one static vector of QueryDef entries. Each entry
 * pairs a component name with its SQL, split into lines, and its parameter declarations.
 * buildCatalogue lists the entries by brace initialisation, and groupLabelQuery generates the one
 * text that is built in code rather than written out. namedQueries builds the vector once and
 * hands out that same instance afterwards, and findNamedQuery returns pointers into it. Both
 * accessors give only const access, so the entries are read only.
 */
#include "data/NamedQueries.h"

namespace {

using FT = FieldType;

// The regulated-group label, built in SQL: the class numbers with their
// trailing ", ", then gender and health limitation in words.
QStringList groupLabelQuery() {
    // This loop builds eleven if() terms, one per column class1 to class11, and each ends in a
    // comma so the pieces join as concat arguments. For k = 3 the term is if(`class3`<>0,'3,
    // ',''), which contributes "3, " only when that class flag is non-zero.
    QString classes;
    for (int k = 1; k <= 11; ++k)
        classes += QStringLiteral("if(`class%1`<>0,'%1, ',''),").arg(k);
    // Read as one statement, the lines select the id and one groupList label per active row of the
    // given education entry. A row with class1 and class5 set, gender 1 and ovz 0 gives "Классы:
    // 1, 5, Гендер: М, ОВЗ: Нет". Values outside the case lists, NULL included, fall to the else
    // words, so every row still gets a label.
    return {
        QStringLiteral("SELECT `id`,"),
        QStringLiteral("concat('Классы: ',"),
        classes,
        QStringLiteral("'Гендер: ',case `gender` when -1 then 'Все, ' when 1 then 'М, ' "
                       "when 0 then 'Ж, ' else 'Не опр., ' end,"),
        QStringLiteral("'ОВЗ: ',case `ovz` when -1 then 'Все' when 1 then 'Есть' "
                       "when 0 then 'Нет' else 'Не опр.' end) as groupList"),
        QStringLiteral("FROM `kes_summingup` WHERE `isActive`=1 and `EduID`=:eduID"),
    };
}

// Each entry is a name, its SQL lines and its parameters, each given as name, FieldType and size,
// with size 0 where no length is set. A parameter name is the placeholder in the text without its
// colon, as UserID for :UserID. An entry with no lines, such as emptySQL or GETcreateRaitngFinal,
// carries no statement here. An entry whose parameters are {}, such as GETmethod, binds nothing.
std::vector<QueryDef> buildCatalogue() {
    // When UPDATE entries such as LastEnter or addDataUPD run through DbConnection, which connects
    // with CLIENT_FOUND_ROWS, their affected-row count is the number of matched rows. Zero then
    // means no row had that id. Qauthorization groups by every column it selects beside the count,
    // so an unknown login returns no row at all. ForgotPassword has no GROUP BY, so it always
    // returns exactly one row, with em 0 and the MAX columns NULL when no email matches.
    return {
        {"LastEnter",
         {"UPDATE `kes_users`", "SET `dateLastEnter`=:LastEnter", "WHERE `id`=:UserID"},
         {{"LastEnter", FT::Date, 0}, {"UserID", FT::Integer, 0}}},
        {"newPassword",
         {"UPDATE `kes_users` SET `password`=:NEWpassword WHERE `id`=:id"},
         {{"NEWpassword", FT::String, 256}, {"id", FT::String, 0}}},
        // The specified text selects `password` and `id` beside count(id)
        // without grouping, which ONLY_FULL_GROUP_BY rejects (error 1140);
        // MAX() over the matching rows gives the same single row.
        {"ForgotPassword",
         {"SELECT count(id) as em, MAX(`password`) as `password`, MAX(`id`) as id FROM "
          "`kes_users`  WHERE `email` =:LOGINS"},
         {{"LOGINS", FT::String, 256}}},
        {"GeneralData",
         {"SELECT `surname`,`name`,`patronymic`,`phone`,`email` FROM `kes_users` WHERE "
          "`id`=:userID"},
         {{"userID", FT::Integer, 0}}},
        {"GeneralDataUPD",
         {"UPDATE `kes_users`",
          "SET `surname`=:surname,`name`=:name,`patronymic`=:patronymic,`phone`=:phone",
          "WHERE `id`=:id"},
         {{"surname", FT::String, 64},
          {"name", FT::String, 64},
          {"patronymic", FT::String, 64},
          {"phone", FT::String, 32},
          {"id", FT::Integer, 0}}},
        {"addDataGET",
         {"SELECT `placeWork`, `postWork` FROM `kes_users3add` WHERE `user_id`=:userID"},
         {{"userID", FT::Integer, 0}}},
        {"addDataUPD",
         {"UPDATE `kes_users3add`", "SET `placeWork`=:placeWork,`postWork`=:postWork",
          "WHERE `user_id`=:userID"},
         {{"placeWork", FT::String, 255},
          {"postWork", FT::String, 255},
          {"userID", FT::Integer, 0}}},
        {"GETmethod",
         {"SELECT C.`name`,B.`nameEdu`,A.`comment`,A.`bodyFile` ",
          "FROM `kes_methodology` A , `kes_educationallist` B, `kes_periods` C",
          "WHERE A.`educationlListID`=B.`id`", "and A.`periodID`=C.`id`",
          "ORDER BY C.`name`,B.`nameEdu`"},
         {}},
        {"Qauthorization",
         {"SELECT count(`id`) as countUser, `id`,`password`,",
          "concat(`surname`,' ',`name`,' ',`patronymic`) as fio,", "`schoolID`", "FROM `kes_users`",
          "WHERE `email` = :login", "and `roleID`=11", "and `isActive`>0",
          "group by `id`,`password`,`surname`,`name`,`patronymic`,`schoolID`"},
         {{"login", FT::String, 128}}},
        {"isViewAnn", {"SELECT `isActive` FROM `kes_advertisement1` WHERE `roleID`=11"}, {}},
        {"GETadv",
         {"SELECT `BodyAdv`, `ColorCanvas` FROM `kes_advertisement1` WHERE `roleID`=11"},
         {}},
        {"GETallSubjectsEXP", {"SELECT `id`,`name` FROM `kes_subjects` order by `name`"}, {}},
        {"GETSubjectsEXP",
         {"SELECT `educationListID` FROM `kes_userseducation` WHERE `usersID`=:userID"},
         {{"userID", FT::Integer, 0}}},
        {"emptySQL", {}, {}},
        {"GETareaID",
         {"SELECT `areaID` FROM `kes_users` WHERE `id`=:userID"},
         {{"userID", FT::Integer, 0}}},
        {"GETSubjectsEXPadd",
         {"SELECT `snils`, `inn`, `placeOfWork`, `postOfWork`, `recipientsAccount`,",
          "`nameOfBank`, `KORscore`, `BIK`, `KPP`, `INNbank`, `document`, `seriesDoc`,",
          "`numberDoc`, `dateOfIssueDoc`, `IssuedByWhomDoc`, `academicDegreeID`,",
          "`areasID`, `cyti`, `street`, `home`, `office`, `areasReg`, `cityReg`,",
          "`streetReg`, `homeReg`, `officeReg`", "FROM `kes_users5add`",
          "WHERE `users_id`=:userID"},
         {{"userID", FT::Integer, 0}}},
        {"GETarea", {"SELECT `id`,`name` FROM `kes_areas` order by `name`"}, {}},
        {"UPDadress",
         {"UPDATE `kes_users5add` SET `areasID`=:areaID,`cyti`=:cyti,",
          "`street`=:street,`home`=:home,`office`=:office,", "`areasReg`=:areasReg,",
          "`cityReg`=:cityReg,`streetReg`=:streetReg,", "`homeReg`=:homeReg,`officeReg`=:officeReg",
          "WHERE `users_id`=:userID"},
         {{"areaID", FT::Integer, 0},
          {"cyti", FT::String, 128},
          {"street", FT::String, 128},
          {"home", FT::String, 64},
          {"office", FT::String, 64},
          {"areasReg", FT::String, 128},
          {"cityReg", FT::String, 128},
          {"streetReg", FT::String, 128},
          {"homeReg", FT::String, 64},
          {"officeReg", FT::String, 64},
          {"userID", FT::Integer, 0}}},
        {"UPDbank",
         {"UPDATE `kes_users5add` SET `recipientsAccount`=:recipientsAccount,",
          "`nameOfBank`=:nameOfBank,`KORscore`=:KORscore,`BIK`=:BIK,`KPP`=:KPP,",
          "`INNbank`=:INNbank", "WHERE `users_id`=:userID"},
         {{"recipientsAccount", FT::String, 64},
          {"nameOfBank", FT::String, 128},
          {"KORscore", FT::String, 64},
          {"BIK", FT::String, 64},
          {"KPP", FT::String, 64},
          {"INNbank", FT::String, 64},
          {"userID", FT::Integer, 0}}},
        {"UPDpassport",
         {"UPDATE `kes_users5add` SET `snils`=:snils,`inn`=:inn,",
          "`document`=:document,`seriesDoc`=:seriesDoc,`numberDoc`=:numberDoc,",
          "`dateOfIssueDoc`=:dateOfIssueDoc,`IssuedByWhomDoc`=:IssuedByWhomDoc",
          "WHERE `users_id`=:userID"},
         {{"snils", FT::String, 64},
          {"inn", FT::String, 64},
          {"document", FT::String, 64},
          {"seriesDoc", FT::Unknown, 64},
          {"numberDoc", FT::String, 64},
          {"dateOfIssueDoc", FT::Date, 0},
          {"IssuedByWhomDoc", FT::String, 128},
          {"userID", FT::Integer, 0}}},
        {"academicdegree",
         {"SELECT `id`,`fullName` FROM `kes_academicdegree` order by `fullName`"},
         {}},
        {"UPDpost",
         {"UPDATE `kes_users5add`", "SET `placeOfWork`=:placeOfWork,", "`postOfWork`=:postOfWork,",
          "`academicDegreeID`=:degreeID", "WHERE `users_id`=:userID", ""},
         {{"placeOfWork", FT::String, 0},
          {"postOfWork", FT::String, 0},
          {"degreeID", FT::Integer, 0},
          {"userID", FT::Integer, 0}}},
        {"GETeduExp",
         {"SELECT `id`,`nameEdu` ", "FROM `kes_educationallist` ", "WHERE `ElementarySchool`=0 ",
          "AND `SubjectsID` in ", "(SELECT `id` FROM `kes_subjects` WHERE `id` in ",
          "(SELECT `educationListID` FROM `kes_userseducation` WHERE `usersID`=:userID))",
          "order by `nameEdu`"},
         {{"userID", FT::Integer, 0}}},
        {"GETgroup", groupLabelQuery(), {{"eduID", FT::Integer, 0}}},
        // Its text is built by the grading window before every opening.
        {"GETcreateRaitngFinal", {}, {}},
        {"UPDstatusResult",
         {"UPDATE `kes_application`", " SET `result`=:result WHERE `id`=:id"},
         {{"result", FT::Float, 0}, {"id", FT::Integer, 0}}},
        {"GETnameSchool",
         {"SELECT `name` FROM `kes_schools` WHERE `id`=:schoolID", ""},
         {{"schoolID", FT::Integer, 0}}},
        {"GETgroupInit",
         {"SELECT `class1`, `class2`, `class3`, `class4`, `class5`,",
          "`class6`, `class7`, `class8`, `class9`, `class10`, `class11`,`gender`,`ovz`",
          " FROM `kes_summingup` WHERE `id`=:id"},
         {{"id", FT::Integer, 0}}},
        {"GETpermissionR",
         {"SELECT `levelSchool` FROM `kes_permission` WHERE `educationlListID`=:eduID"},
         {{"eduID", FT::String, 0}}},
        {"GETnameActivePeriod", {"SELECT `name` FROM `kes_periods` WHERE `active`=1"}, {}},
    };
}

} // namespace

const std::vector<QueryDef>& namedQueries() {
    // This is a function-local static, so C++ runs buildCatalogue once, on the first call, even
    // when threads make that first call together. Every later call returns the same vector, so
    // pointers from findNamedQuery stay valid until program exit.
    static const std::vector<QueryDef> catalogue = buildCatalogue();
    return catalogue;
}

// This scans in catalogue order and compares whole names case-sensitively. The listed names are
// all distinct, so the first match is the only one. findNamedQuery("getgroup") finds nothing,
// while "GETgroup" finds the groupLabelQuery entry.
const QueryDef* findNamedQuery(const QString& name) {
    for (const QueryDef& q : namedQueries())
        if (q.name == name)
            return &q;
    // No entry has that name, so callers must check for nullptr before using the result.
    return nullptr;
}
