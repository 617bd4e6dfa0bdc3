#!/usr/bin/python3
"""Prints the demo data set as SQL for a database made with db/schema.sql.

The same seed gives the same data on every run, so the demo logins, codes and
scores described in the README stay true. Standard library only.
Usage: /usr/bin/python3 db/demo/generate.py > demo.sql
       /usr/bin/python3 db/demo/generate.py --logins   (who can sign in, with passwords)
"""

import random
import sys
import warnings

import people
import rtf

with warnings.catch_warnings():
    # crypt is deprecated from Python 3.11 on but present; it reaches
    # libxcrypt, which makes the "$2a$" bcrypt strings the program checks.
    warnings.simplefilter("ignore", DeprecationWarning)
    import crypt

SEED = 2026
PREVIOUS_PERIOD, ACTIVE_PERIOD = 1, 2
EXPERT, PARTICIPANT = 11, 4
FIRST_PARTICIPANT_ID = 1001

AREAS = ["Центральный район", "Заречный район", "Северный район",
         "Приморский район", "Лесной городской округ", "Каменский муниципальный округ"]
SCHOOLS = ["МБОУ «Средняя общеобразовательная школа № 1»", "МАОУ «Гимназия № 2»",
           "МБОУ «Лицей № 7»", "МБОУ «Средняя общеобразовательная школа № 12 с углублённым изучением математики»",
           "МАОУ «Школа-интернат „Лесная“»", "МКОУ «Каменская основная общеобразовательная школа»"]
# how many participants each school sends, in the order of SCHOOLS
SCHOOL_SIZES = [110, 70, 60, 50, 30, 20]
DEGREES = ["Без учёной степени", "Кандидат педагогических наук", "Доктор педагогических наук",
           "Кандидат физико-математических наук", "Кандидат филологических наук",
           "Кандидат исторических наук"]

# subject, first and last class, prefix of the participant codes, maximum score
OLYMPIADS = [
    ("Математика", 5, 11, "M5", 35), ("Русский язык", 5, 11, "R5", 100),
    ("Литература", 5, 11, "L5", 50), ("Физика", 7, 11, "F7", 40),
    ("Химия", 8, 11, "H8", 50), ("Биология", 5, 11, "B5", 60),
    ("География", 5, 11, "G5", 70), ("История", 5, 11, "I5", 100),
    ("Обществознание", 6, 11, "O6", 100), ("Информатика", 5, 11, "IN5", 400),
    ("Английский язык", 5, 11, "A5", 80), ("Технология", 5, 11, "T5", 100),
    ("Экология", 7, 11, "E7", 60),
    # elementary-school olympiads: the workstation never lists them
    ("Математика", 4, 4, "M4", 30), ("Русский язык", 4, 4, "R4", 40),
]
LOCKED_SUBJECT = "История"  # results approved: experts may look, not change
# subjects without a school-stage olympiad in the demo: the subject-area list
# is long enough to scroll
EXTRA_SUBJECTS = ["Астрономия", "Экономика", "Право", "Искусство (мировая художественная культура)",
                  "Физическая культура", "Основы безопасности и защиты Родины", "Немецкий язык",
                  "Французский язык", "Испанский язык", "Китайский язык", "Итальянский язык"]

# login, password, school (1-based), active, male, subjects of the active period
EXPERTS = [
    ("demo@larnis.example", "Demo2026", 1, 1, False, ["Математика", "Информатика"]),
    ("history@larnis.example", "Jury2026", 2, 1, True, ["История", "Обществознание"]),
    ("physics@larnis.example", "Jury2026", 1, 1, True, ["Физика", "Химия"]),
    ("lang@larnis.example", "Jury2026", 3, 1, False, ["Русский язык", "Литература", "Английский язык"]),
    ("nature@larnis.example", "Jury2026", 4, 1, False, ["Биология", "География", "Экология"]),
    ("tech@larnis.example", "Jury2026", 5, 1, True, ["Технология"]),
    ("retired@larnis.example", "Jury2026", 6, 0, True, ["Математика"]),
]
DEMO_NAME = ("Соколова", "Елена", "Викторовна")

BCRYPT_ALPHABET = "./ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"


def bcrypt_hash(rng, password):
    # the 22nd salt character carries only 2 bits: pick one that keeps them exact
    salt = "".join(rng.choice(BCRYPT_ALPHABET) for _ in range(21)) + rng.choice(".Oeu")
    return crypt.crypt(password, "$2a$10$" + salt)


def literal(value):
    if value is None:
        return "NULL"
    if isinstance(value, (int, float)):
        return repr(value)
    return "'" + value.replace("\\", "\\\\").replace("'", "''") + "'"


def insert(table, columns, rows, chunk=100):
    names = ",".join(f"`{c}`" for c in columns)
    for start in range(0, len(rows), chunk):
        values = ",\n ".join("(" + ",".join(literal(v) for v in row) + ")"
                             for row in rows[start:start + chunk])
        print(f"INSERT INTO `{table}` ({names}) VALUES\n {values};")


def subject_ids():
    names = sorted({subject for subject, *_ in OLYMPIADS})
    names += EXTRA_SUBJECTS  # after the olympiads' subjects, whose ids stay
    return {name: i + 1 for i, name in enumerate(names)}


def olympiad_rows(subjects):
    rows = []
    for i, (subject, first, last, prefix, _) in enumerate(OLYMPIADS, start=1):
        classes = f"{first} класс" if first == last else f"{first}-{last} классы"
        rows.append((i, f"{subject}, {classes}", 1 if last <= 4 else 0, subjects[subject], prefix))
    return rows


def group_row(group_id, olympiad, classes, gender=-1, ovz=-1, active=1):
    return (group_id, olympiad, active, *[1 if k in classes else 0 for k in range(1, 12)], gender, ovz)


def class_bands(first, last):
    bands = [[5, 6], [7, 8], [9], [10, 11]]
    return [[k for k in band if first <= k <= last] for band in bands
            if any(first <= k <= last for k in band)]


def group_rows():
    """Class bands of each olympiad, special groups where the subject has them,
    and last the whole range: the grading window starts on the last group."""
    rows = []
    for olympiad, (subject, first, last, *_) in enumerate(OLYMPIADS, start=1):
        whole = list(range(first, last + 1))
        groups = []
        if last > 4:
            groups += [dict(classes=band) for band in class_bands(first, last)]
        if subject == "Технология":  # separate tasks for girls and for boys
            groups += [dict(classes=whole, gender=0), dict(classes=whole, gender=1)]
        if subject in ("Математика", "Русский язык") and last > 4:
            groups.append(dict(classes=whole, ovz=1))
        if olympiad % 4 == 0:  # a band of an earlier year, no longer offered
            groups.append(dict(classes=[k for k in whole if k <= 8], active=0))
        groups.append(dict(classes=whole))
        rows += [group_row(len(rows) + i + 1, olympiad, **g) for i, g in enumerate(groups)]
    return rows


def score(rng, maximum):
    """0 (not graded yet) for about half of the works, else a score in halves."""
    if rng.random() < 0.45:
        return 0
    return rng.randrange(1, maximum * 2 + 1) / 2


def participants(rng):
    users, extra, applications = [], [], []
    user_id = FIRST_PARTICIPANT_ID
    for school, size in enumerate(SCHOOL_SIZES, start=1):
        area = school if school <= len(AREAS) else 1
        for _ in range(size):
            male = rng.random() < 0.5
            surname, name, patronymic = people.person(rng, male)
            users.append((user_id, f"p{user_id}@pupils.larnis.example", "", surname, name, patronymic,
                          people.phone(rng), school, PARTICIPANT, 1, None, area))
            extra.append((user_id, 1 if male else 0, 1 if rng.random() < 0.06 else 0))
            grade = rng.randint(4, 11)
            open_to = [(i, o) for i, o in enumerate(OLYMPIADS, start=1) if o[1] <= grade <= o[2]]
            for olympiad, (*_, maximum) in rng.sample(open_to, min(len(open_to), rng.randint(1, 4))):
                applications.append((user_id, grade, score(rng, maximum), olympiad, ACTIVE_PERIOD))
            if grade > 4 and rng.random() < 0.3:  # last year's work, one class lower
                olympiad, (*_, maximum) = rng.choice([(i, o) for i, o in enumerate(OLYMPIADS, start=1)
                                                      if o[1] <= grade - 1 <= o[2]])
                applications.append((user_id, grade - 1, rng.randrange(1, maximum + 1), olympiad,
                                     PREVIOUS_PERIOD))
            user_id += 1
    numbered = [(i, u, c, r, 1, o, p) for i, (u, c, r, o, p) in enumerate(applications, start=1)]
    return users, extra, numbered


def experts(rng, subjects):
    users, areas = [], []
    for expert_id, (login, password, school, active, male, chosen) in enumerate(EXPERTS, start=1):
        surname, name, patronymic = DEMO_NAME if expert_id == 1 else people.person(rng, male)
        last_enter = None if expert_id == 1 else "2026-%02d-%02d" % (rng.randint(9, 11), rng.randint(1, 28))
        users.append((expert_id, login, bcrypt_hash(rng, password), surname, name, patronymic,
                      people.phone(rng), school, EXPERT, active, last_enter, school))
        areas += [(expert_id, subjects[s], ACTIVE_PERIOD) for s in chosen]
    return users, areas


def materials(subjects):
    rows = []
    for olympiad, (subject, first, last, *_) in enumerate(OLYMPIADS, start=1):
        if last <= 4 or subject not in ("Математика", "Информатика", "История", "Физика", "Русский язык"):
            continue
        for period, year in ((PREVIOUS_PERIOD, "2025"), (ACTIVE_PERIOD, "2026")):
            rows.append((olympiad, period, f"Задания школьного этапа {year} года, {first}-{last} классы",
                         f"{subject} {first}-{last} задания {year}.pdf"))
            rows.append((olympiad, period, "Ключи и критерии оценивания",
                         f"{subject} ключи и критерии {year}.pdf"))
    return rows


def announcement():
    return rtf.document([
        ("\\qc\\b\\cf1\\fs32", "Уважаемые эксперты школьного этапа!"),
        ("\\qj", "Открыт приём результатов школьного этапа всероссийской олимпиады "
                 "школьников 2026/2027 учебного года. Выставьте баллы по работам участников "
                 "своей школы и сформируйте протокол проверки в установленные сроки."),
        ("\\qj\\cf2", "Результаты олимпиады по истории утверждены жюри: редактирование по ней "
                      "закрыто, протокол доступен для просмотра и экспорта."),
        ("\\qj\\i", "Задания, ключи и критерии оценивания размещены в разделе "
                    "«Методические материалы»."),
        ("\\qr", "Оргкомитет образовательного центра «Ларнис»"),
    ])


def print_logins():
    for login, password, _, active, *_ in EXPERTS:
        if active:
            print(f"{login} {password}")


def main():
    if sys.argv[1:] == ["--logins"]:
        print_logins()
        return 0
    rng = random.Random(SEED)
    subjects = subject_ids()
    olympiads = olympiad_rows(subjects)
    expert_users, expert_areas = experts(rng, subjects)
    pupils, pupil_extra, applications = participants(rng)

    print("-- Demo data of the expert workstation, made by db/demo/generate.py.")
    print("SET NAMES utf8mb4;")
    insert("kes_areas", ["id", "name"], list(enumerate(AREAS, start=1)))
    insert("kes_schools", ["id", "name"], list(enumerate(SCHOOLS, start=1)))
    insert("kes_academicdegree", ["id", "fullName"], list(enumerate(DEGREES, start=1)))
    insert("kes_periods", ["id", "name", "active"],
           [(PREVIOUS_PERIOD, "2025-2026", 0), (ACTIVE_PERIOD, "2026-2027", 1)])
    insert("kes_subjects", ["id", "name"], [(i, n) for n, i in subjects.items()])
    insert("kes_educationallist", ["id", "nameEdu", "ElementarySchool", "SubjectsID", "PrefixEncrypt"],
           olympiads)
    insert("kes_summingup", ["id", "EduID", "isActive", *[f"class{k}" for k in range(1, 12)],
                             "gender", "ovz"], group_rows())
    user_columns = ["id", "email", "password", "surname", "name", "patronymic", "phone",
                    "schoolID", "roleID", "isActive", "dateLastEnter", "areaID"]
    insert("kes_users", user_columns, expert_users + pupils)
    insert("kes_users4add", ["usersID", "gender", "ovz"], pupil_extra)
    insert("kes_userseducation", ["usersID", "educationListID", "periodsID"], expert_areas)
    # the demo expert's own records, so the profile windows open filled in
    insert("kes_users3add", ["user_id", "placeWork", "postWork"],
           [(1, SCHOOLS[0], "Учитель математики и информатики")])
    # the demo expert's additional data, every tab filled; the registration
    # address is the residence address. The second expert has no row: the
    # window makes it on first opening.
    insert("kes_users5add", ["users_id", "areasID", "cyti", "street", "home", "office",
                             "areasReg", "cityReg", "streetReg", "homeReg", "officeReg",
                             "nameOfBank", "recipientsAccount", "KORscore", "BIK", "KPP", "INNbank",
                             "snils", "inn", "document", "seriesDoc", "numberDoc", "dateOfIssueDoc",
                             "IssuedByWhomDoc", "placeOfWork", "postOfWork", "academicDegreeID"],
           [(1, 1, "Ларнисград", "ул. Школьная", "14", "27",
             AREAS[0], "Ларнисград", "ул. Школьная", "14", "27",
             "ПАО «Ларнис-Банк»", "40817810500001234567", "30101810400000000777", "044500777",
             "770001001", "7700000777", "123-456-789 64", "770012345678", "Паспорт гражданина РФ",
             "45 10", "123456", "2010-06-15", "Отделом УФМС по Центральному району г. Ларнисграда",
             SCHOOLS[0], "Учитель математики и информатики", 2)])
    insert("kes_application", ["id", "userID", "classStudy", "result", "levelolimpID",
                               "educationlListID", "periodID"], applications)
    insert("kes_permission", ["educationlListID", "levelSchool"],
           [(o[0], 0 if OLYMPIADS[o[0] - 1][0] == LOCKED_SUBJECT else 1) for o in olympiads])
    insert("kes_methodology", ["educationlListID", "periodID", "comment", "bodyFile"], materials(subjects))
    # a permission row that allows what is allowed anyway: the table is read, nothing is hidden
    insert("kes_permissionuser", ["roleID", "MenuItem", "permission"], [(EXPERT, "N33", 1)])
    insert("kes_updatearm", ["roleID", "Version"], [(EXPERT, "v3.0.0 build 1")])
    insert("kes_advertisement1", ["roleID", "isActive", "BodyAdv", "ColorCanvas"], [
        # 0xF0FFFF: blue F0, green FF, red FF, a pale cream
        (EXPERT, 1, announcement(), 0xF0FFFF),
        (PARTICIPANT, 1, "Участникам: результаты появятся в личном кабинете.", 0xFFFFFF),
    ])
    return 0


if __name__ == "__main__":
    sys.exit(main())
