-- One school's works in two olympiads of the expert (15, password "secret");
-- expert 16 has no subject areas. Participants 20-22 of school 1, 23 of
-- school 2.
INSERT INTO `kes_schools` (`id`,`name`) VALUES (1,'Школа № 1'),(2,'Гимназия № 2');
INSERT INTO `kes_periods` (`id`,`name`,`active`) VALUES (1,'2025-2026',0),(2,'2026-2027',1);
INSERT INTO `kes_subjects` (`id`,`name`) VALUES (1,'Математика'),(2,'Физика');
INSERT INTO `kes_educationallist` (`id`,`nameEdu`,`ElementarySchool`,`SubjectsID`,`PrefixEncrypt`) VALUES
 (10,'Математика 5-11',0,1,'M5'),(11,'Математика 4',1,1,'M4'),(12,'Физика 7-11',0,2,'F7');
INSERT INTO `kes_users` (`id`,`email`,`password`,`surname`,`name`,`patronymic`,`phone`,`schoolID`,`roleID`,`isActive`,`dateLastEnter`,`areaID`) VALUES
 (15,'expert@school.ru','$2a$04$J9FW0ETJEj6HNvRVNDHRNuJs.IY0l3ZXarCpi2Ba3ZVLCLEcesEYq','Иванова','Анна','Петровна','',1,11,1,NULL,1),
 (16,'second@school.ru','$2a$04$J9FW0ETJEj6HNvRVNDHRNuJs.IY0l3ZXarCpi2Ba3ZVLCLEcesEYq','Петров','Пётр','Ильич','',1,11,1,NULL,1),
 (20,'p20@school.ru','','Первая','Ученица','','',1,4,1,NULL,1),
 (21,'p21@school.ru','','Второй','Ученик','','',1,4,1,NULL,1),
 (22,'p22@school.ru','','Третья','Ученица','','',1,4,1,NULL,1),
 (23,'p23@school.ru','','Чужой','Ученик','','',2,4,1,NULL,1);
INSERT INTO `kes_users4add` (`usersID`,`gender`,`ovz`) VALUES (20,0,0),(21,1,0),(22,0,1),(23,1,0);
INSERT INTO `kes_userseducation` (`usersID`,`educationListID`,`periodsID`) VALUES (15,1,2),(15,2,2);
INSERT INTO `kes_summingup` (`id`,`EduID`,`isActive`,`class1`,`class2`,`class3`,`class4`,`class5`,`class6`,`class7`,`class8`,`class9`,`class10`,`class11`,`gender`,`ovz`) VALUES
 (100,10,1,0,0,0,0,1,1,0,0,0,0,0,-1,-1),
 (101,10,1,0,0,0,0,0,0,0,0,1,0,0,0,1);
INSERT INTO `kes_application` (`id`,`userID`,`classStudy`,`result`,`levelolimpID`,`educationlListID`,`periodID`) VALUES
 (600,20,5,0,1,10,2),(601,21,6,4.5,1,10,2),(602,22,9,0,1,10,2),(603,23,5,0,1,10,2),
 (604,20,6,0,1,10,1),(610,21,9,3,1,12,2);
INSERT INTO `kes_permission` (`educationlListID`,`levelSchool`) VALUES (10,1),(12,0);
