-- A published version for the participants' program only; each test adds the
-- experts' row it needs.
INSERT INTO `kes_updatearm` (`roleID`,`Version`) VALUES (4,'v3.0.0 build 1');
