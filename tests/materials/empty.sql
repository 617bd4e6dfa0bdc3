-- Nothing is published yet.
INSERT INTO `kes_periods` (`id`,`name`,`active`) VALUES (1,'2025-2026',0),(2,'2026-2027',1);
