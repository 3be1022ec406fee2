-- The settings of the database: one row per module. The row of the module
-- "database" names the server type the plug-in's SQL dialect is chosen for;
-- the row of "Power" holds the module version the database was made for.
CREATE TABLE Настройки (
  Module      varchar(50) NOT NULL PRIMARY KEY,
  Тип_сервера varchar(50),
  Версия_БД   varchar(50)
);

INSERT INTO Настройки (Module, Тип_сервера, Версия_БД) VALUES ('database', 'PostgreSQL', NULL);
INSERT INTO Настройки (Module, Тип_сервера, Версия_БД) VALUES ('Power', 'PostgreSQL', '3.5.65.6142');
