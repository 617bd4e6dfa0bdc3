-- A small school: two experts, participants, two olympiads, groups, works.
INSERT INTO `kes_schools` (`id`,`name`) VALUES (1,'Школа № 1'),(2,'Гимназия № 2');
INSERT INTO `kes_areas` (`id`,`name`) VALUES (1,'Центральный'),(2,'Заречный');
INSERT INTO `kes_academicdegree` (`id`,`fullName`) VALUES (1,'Кандидат наук'),(2,'Доктор наук');
INSERT INTO `kes_periods` (`id`,`name`,`active`) VALUES (1,'2025-2026',0),(2,'2026-2027',1);
INSERT INTO `kes_subjects` (`id`,`name`) VALUES (1,'Математика'),(2,'Физика'),(3,'Химия');
INSERT INTO `kes_educationallist` (`id`,`nameEdu`,`ElementarySchool`,`SubjectsID`,`PrefixEncrypt`) VALUES
 (10,'Математика 5-11',0,1,'M5'),(11,'Математика 4',1,1,'M4'),(12,'Физика 7-11',0,2,'F7'),
 (13,'Химия 8-11',0,3,'H8');
-- password of 15 and 16: "secret" (cost 4); 17 inactive; 18 a participant.
INSERT INTO `kes_users` (`id`,`email`,`password`,`surname`,`name`,`patronymic`,`phone`,`schoolID`,`roleID`,`isActive`,`dateLastEnter`,`areaID`) VALUES
 (15,'expert@school.ru','$2a$04$J9FW0ETJEj6HNvRVNDHRNuJs.IY0l3ZXarCpi2Ba3ZVLCLEcesEYq','Иванова','Анна','Петровна','+7 900 000-00-01',1,11,1,NULL,1),
 (16,'second@school.ru','$2a$04$J9FW0ETJEj6HNvRVNDHRNuJs.IY0l3ZXarCpi2Ba3ZVLCLEcesEYq','Петров','Пётр','Ильич','',2,11,2,'2026-01-10',2),
 (17,'gone@school.ru','$2a$04$J9FW0ETJEj6HNvRVNDHRNuJs.IY0l3ZXarCpi2Ba3ZVLCLEcesEYq','Сидоров','Олег','Ильич','',1,11,0,NULL,1),
 (18,'pupil@school.ru','','Учеников','Иван','Иванович','',1,4,1,NULL,1),
 (1234,'p2@school.ru','','Ученикова','Мария','Ивановна','',1,4,1,NULL,1);
INSERT INTO `kes_users3add` (`user_id`,`placeWork`,`postWork`) VALUES (15,'Школа № 1','Учитель');
INSERT INTO `kes_users4add` (`usersID`,`gender`,`ovz`) VALUES (18,1,0),(1234,0,1);
INSERT INTO `kes_users5add` (`users_id`,`areasID`,`cyti`,`dateOfIssueDoc`) VALUES (15,1,'Город','2010-05-20');
INSERT INTO `kes_userseducation` (`usersID`,`educationListID`,`periodsID`) VALUES (15,1,2),(15,2,1);
INSERT INTO `kes_methodology` (`educationlListID`,`periodID`,`comment`,`bodyFile`) VALUES
 (10,2,'Задания','M5 задания.pdf'),(12,1,'Ключи','F7 ключи.pdf');
INSERT INTO `kes_advertisement1` (`roleID`,`isActive`,`BodyAdv`,`ColorCanvas`) VALUES (11,1,'{\\rtf1 Hello}',16777215),(4,1,'other',0);
INSERT INTO `kes_summingup` (`id`,`EduID`,`isActive`,`class1`,`class2`,`class3`,`class4`,`class5`,`class6`,`class7`,`class8`,`class9`,`class10`,`class11`,`gender`,`ovz`) VALUES
 (100,10,1,0,0,0,0,1,1,1,0,0,0,0,-1,-1),
 (101,10,1,0,0,0,0,0,0,0,0,0,1,1,2,1),
 (102,10,0,1,1,1,1,1,1,1,1,1,1,1,-1,-1),
 (103,12,1,0,0,0,0,0,0,0,1,0,0,0,0,0);
INSERT INTO `kes_application` (`id`,`userID`,`classStudy`,`result`,`levelolimpID`,`educationlListID`,`periodID`) VALUES
 (500,18,5,0,1,10,2),(501,1234,6,7.5,1,10,2),(502,18,8,3,1,12,2);
INSERT INTO `kes_permission` (`educationlListID`,`levelSchool`) VALUES (10,1),(12,0);
INSERT INTO `kes_updatearm` (`roleID`,`Version`) VALUES (11,'v3.0.0 build 1');
