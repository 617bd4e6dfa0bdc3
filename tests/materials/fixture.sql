-- Published materials of two school years, entered out of order; file names
-- with spaces, Cyrillic letters and characters that mean something in a URL.
INSERT INTO `kes_periods` (`id`,`name`,`active`) VALUES (1,'2025-2026',0),(2,'2026-2027',1);
INSERT INTO `kes_subjects` (`id`,`name`) VALUES (1,'Математика'),(2,'Физика'),(3,'Химия');
INSERT INTO `kes_educationallist` (`id`,`nameEdu`,`ElementarySchool`,`SubjectsID`,`PrefixEncrypt`) VALUES
 (10,'Математика 5-11',0,1,'M5'),(12,'Физика 7-11',0,2,'F7'),(13,'Химия 8-11',0,3,'H8');
INSERT INTO `kes_methodology` (`id`,`educationlListID`,`periodID`,`comment`,`bodyFile`) VALUES
 (1,12,2,'Ключи','F7 ключи.pdf'),
 (2,13,1,'Критерии','A #1 100%.pdf'),
 (3,10,2,'Задания','Математика 5-11 задания 2026.pdf'),
 (4,10,1,'Задания прошлого года','Математика 5-11 задания 2025.pdf');
