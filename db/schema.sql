-- Schema of the central database, as far as the workstation uses it.
-- Loads on MariaDB 10.11 and MySQL 8 (strict mode, ONLY_FULL_GROUP_BY).
-- The tables are created in the current database; names are case-exact.

CREATE TABLE `kes_schools` (
  `id` INT NOT NULL AUTO_INCREMENT,
  `name` VARCHAR(512) NOT NULL DEFAULT '',
  PRIMARY KEY (`id`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE `kes_areas` (
  `id` INT NOT NULL AUTO_INCREMENT,
  `name` VARCHAR(128) NOT NULL DEFAULT '',
  PRIMARY KEY (`id`),
  KEY `ix_areas_name` (`name`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE `kes_academicdegree` (
  `id` INT NOT NULL AUTO_INCREMENT,
  `fullName` VARCHAR(255) NOT NULL DEFAULT '',
  PRIMARY KEY (`id`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Accounts of experts (role 11) and participants (role 4).
CREATE TABLE `kes_users` (
  `id` INT NOT NULL AUTO_INCREMENT,
  `email` VARCHAR(256) NOT NULL DEFAULT '',
  `password` VARCHAR(256) NOT NULL DEFAULT '',
  `surname` VARCHAR(64) NOT NULL DEFAULT '',
  `name` VARCHAR(64) NOT NULL DEFAULT '',
  `patronymic` VARCHAR(64) NOT NULL DEFAULT '',
  `phone` VARCHAR(32) NOT NULL DEFAULT '',
  `schoolID` INT NOT NULL DEFAULT 0,
  `roleID` INT NOT NULL DEFAULT 0,
  `isActive` INT NOT NULL DEFAULT 0,
  `dateLastEnter` DATE NULL DEFAULT NULL,
  `areaID` INT NOT NULL DEFAULT 0,
  PRIMARY KEY (`id`),
  KEY `ix_users_email` (`email`(191)),
  KEY `ix_users_school_role` (`schoolID`, `roleID`, `isActive`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE `kes_users3add` (
  `user_id` INT NOT NULL,
  `placeWork` VARCHAR(255) NOT NULL DEFAULT '',
  `postWork` VARCHAR(255) NOT NULL DEFAULT '',
  PRIMARY KEY (`user_id`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Gender and health limitation of a participant.
CREATE TABLE `kes_users4add` (
  `usersID` INT NOT NULL,
  `gender` INT NOT NULL DEFAULT 0,
  `ovz` INT NOT NULL DEFAULT 0,
  PRIMARY KEY (`usersID`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Additional personal data of an expert, one row per expert.
CREATE TABLE `kes_users5add` (
  `users_id` INT NOT NULL,
  `areasID` INT NOT NULL DEFAULT 0,
  `cyti` VARCHAR(128) NOT NULL DEFAULT '',
  `street` VARCHAR(128) NOT NULL DEFAULT '',
  `home` VARCHAR(64) NOT NULL DEFAULT '',
  `office` VARCHAR(64) NOT NULL DEFAULT '',
  `areasReg` VARCHAR(128) NOT NULL DEFAULT '',
  `cityReg` VARCHAR(128) NOT NULL DEFAULT '',
  `streetReg` VARCHAR(128) NOT NULL DEFAULT '',
  `homeReg` VARCHAR(64) NOT NULL DEFAULT '',
  `officeReg` VARCHAR(64) NOT NULL DEFAULT '',
  `recipientsAccount` VARCHAR(64) NOT NULL DEFAULT '',
  `nameOfBank` VARCHAR(128) NOT NULL DEFAULT '',
  `KORscore` VARCHAR(64) NOT NULL DEFAULT '',
  `BIK` VARCHAR(64) NOT NULL DEFAULT '',
  `KPP` VARCHAR(64) NOT NULL DEFAULT '',
  `INNbank` VARCHAR(64) NOT NULL DEFAULT '',
  `snils` VARCHAR(64) NOT NULL DEFAULT '',
  `inn` VARCHAR(64) NOT NULL DEFAULT '',
  `document` VARCHAR(64) NOT NULL DEFAULT '',
  `seriesDoc` VARCHAR(64) NOT NULL DEFAULT '',
  `numberDoc` VARCHAR(64) NOT NULL DEFAULT '',
  `dateOfIssueDoc` DATE NULL DEFAULT NULL,
  `IssuedByWhomDoc` VARCHAR(128) NOT NULL DEFAULT '',
  `placeOfWork` VARCHAR(255) NOT NULL DEFAULT '',
  `postOfWork` VARCHAR(255) NOT NULL DEFAULT '',
  `academicDegreeID` INT NOT NULL DEFAULT 0,
  PRIMARY KEY (`users_id`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE `kes_subjects` (
  `id` INT NOT NULL AUTO_INCREMENT,
  `name` VARCHAR(255) NOT NULL DEFAULT '',
  PRIMARY KEY (`id`),
  KEY `ix_subjects_name` (`name`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Olympiads (educational events).
CREATE TABLE `kes_educationallist` (
  `id` INT NOT NULL AUTO_INCREMENT,
  `nameEdu` VARCHAR(255) NOT NULL DEFAULT '',
  `ElementarySchool` INT NOT NULL DEFAULT 0,
  `SubjectsID` INT NOT NULL DEFAULT 0,
  `PrefixEncrypt` VARCHAR(32) NOT NULL DEFAULT '',
  PRIMARY KEY (`id`),
  KEY `ix_edu_subject` (`SubjectsID`, `ElementarySchool`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE `kes_periods` (
  `id` INT NOT NULL AUTO_INCREMENT,
  `name` VARCHAR(64) NOT NULL DEFAULT '',
  `active` INT NOT NULL DEFAULT 0,
  PRIMARY KEY (`id`),
  KEY `ix_periods_active` (`active`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Subject areas of an expert; educationListID is a kes_subjects id.
CREATE TABLE `kes_userseducation` (
  `id` INT NOT NULL AUTO_INCREMENT,
  `usersID` INT NOT NULL,
  `educationListID` INT NOT NULL,
  `periodsID` INT NOT NULL,
  PRIMARY KEY (`id`),
  KEY `ix_usersedu_user` (`usersID`, `educationListID`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE `kes_methodology` (
  `id` INT NOT NULL AUTO_INCREMENT,
  `educationlListID` INT NOT NULL,
  `periodID` INT NOT NULL,
  `comment` VARCHAR(1024) NOT NULL DEFAULT '',
  `bodyFile` VARCHAR(512) NOT NULL DEFAULT '',
  PRIMARY KEY (`id`),
  KEY `ix_method_edu` (`educationlListID`),
  KEY `ix_method_period` (`periodID`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE `kes_advertisement1` (
  `id` INT NOT NULL AUTO_INCREMENT,
  `roleID` INT NOT NULL,
  `isActive` INT NOT NULL DEFAULT 0,
  `BodyAdv` MEDIUMTEXT NULL,
  `ColorCanvas` INT NOT NULL DEFAULT 0,
  PRIMARY KEY (`id`),
  KEY `ix_adv_role` (`roleID`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Regulated groups: class flags, gender and health limitation presets.
CREATE TABLE `kes_summingup` (
  `id` INT NOT NULL AUTO_INCREMENT,
  `EduID` INT NOT NULL,
  `isActive` INT NOT NULL DEFAULT 1,
  `class1` INT NOT NULL DEFAULT 0,
  `class2` INT NOT NULL DEFAULT 0,
  `class3` INT NOT NULL DEFAULT 0,
  `class4` INT NOT NULL DEFAULT 0,
  `class5` INT NOT NULL DEFAULT 0,
  `class6` INT NOT NULL DEFAULT 0,
  `class7` INT NOT NULL DEFAULT 0,
  `class8` INT NOT NULL DEFAULT 0,
  `class9` INT NOT NULL DEFAULT 0,
  `class10` INT NOT NULL DEFAULT 0,
  `class11` INT NOT NULL DEFAULT 0,
  `gender` INT NOT NULL DEFAULT -1,
  `ovz` INT NOT NULL DEFAULT -1,
  PRIMARY KEY (`id`),
  KEY `ix_summingup_edu` (`EduID`, `isActive`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- One participant's work in one olympiad; result 0 means not graded.
CREATE TABLE `kes_application` (
  `id` INT NOT NULL AUTO_INCREMENT,
  `userID` INT NOT NULL,
  `classStudy` INT NOT NULL DEFAULT 0,
  `result` DOUBLE NOT NULL DEFAULT 0,
  `levelolimpID` INT NOT NULL DEFAULT 1,
  `educationlListID` INT NOT NULL,
  `periodID` INT NOT NULL,
  PRIMARY KEY (`id`),
  KEY `ix_app_work` (`educationlListID`, `periodID`, `levelolimpID`, `classStudy`),
  KEY `ix_app_user` (`userID`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE `kes_permission` (
  `id` INT NOT NULL AUTO_INCREMENT,
  `educationlListID` INT NOT NULL,
  `levelSchool` INT NOT NULL DEFAULT 0,
  PRIMARY KEY (`id`),
  KEY `ix_permission_edu` (`educationlListID`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Menu items switched off per role (component names of the main menu).
CREATE TABLE `kes_permissionuser` (
  `id` INT NOT NULL AUTO_INCREMENT,
  `roleID` INT NOT NULL,
  `MenuItem` VARCHAR(64) NOT NULL DEFAULT '',
  `permission` INT NOT NULL DEFAULT 1,
  PRIMARY KEY (`id`),
  KEY `ix_permuser_role` (`roleID`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_bin;

CREATE TABLE `kes_updatearm` (
  `id` INT NOT NULL AUTO_INCREMENT,
  `roleID` INT NOT NULL,
  `Version` VARCHAR(64) NOT NULL DEFAULT '',
  PRIMARY KEY (`id`),
  KEY `ix_update_role` (`roleID`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_bin;
