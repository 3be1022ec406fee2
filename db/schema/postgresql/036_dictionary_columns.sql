-- Columns the dictionary editor's commands use: the synonyms of a street
-- (";"-separated, merged when streets are replaced by one) and the source
-- id of an imported individual.
ALTER TABLE Streets ADD COLUMN IF NOT EXISTS Synonyms varchar(1024);
ALTER TABLE Individuals ADD COLUMN IF NOT EXISTS ImportedId varchar(255);
-- What merging organisations reads and completes: the bank, the seller flag
-- and the organisation's identifiers in outside systems (";"-separated).
ALTER TABLE Организация ADD COLUMN IF NOT EXISTS Банк varchar(255);
ALTER TABLE Организация ADD COLUMN IF NOT EXISTS Является_продавцом_электроэнергии boolean;
ALTER TABLE Организация ADD COLUMN IF NOT EXISTS OrgID varchar(1024);
-- What an individual made from an organisation keeps of it.
ALTER TABLE Individuals ADD COLUMN IF NOT EXISTS ContactInfo varchar(255);
ALTER TABLE Individuals ADD COLUMN IF NOT EXISTS INN varchar(255);
ALTER TABLE Individuals ADD COLUMN IF NOT EXISTS RegistrationAddressID integer;
-- The personnel page: the employee's data, the database logins mapped to
-- employees with their user groups, and the change history of a login.
ALTER TABLE Персонал ADD COLUMN IF NOT EXISTS Инициалы varchar(50);
ALTER TABLE Персонал ADD COLUMN IF NOT EXISTS Должность varchar(255);
ALTER TABLE Персонал ADD COLUMN IF NOT EXISTS Рабочий_тел varchar(100);
ALTER TABLE Персонал ADD COLUMN IF NOT EXISTS Факс varchar(100);
ALTER TABLE Персонал ADD COLUMN IF NOT EXISTS Мобильный_тел varchar(100);
ALTER TABLE Персонал ADD COLUMN IF NOT EXISTS Домашний_тел varchar(100);
ALTER TABLE Персонал ADD COLUMN IF NOT EXISTS Является_руководителем boolean;
ALTER TABLE Персонал ADD COLUMN IF NOT EXISTS Действует_на_основании varchar(255);
ALTER TABLE Персонал ADD COLUMN IF NOT EXISTS Код_подразделения integer;
CREATE TABLE IF NOT EXISTS Users (
  UserID  serial PRIMARY KEY,
  Login   varchar(128) NOT NULL,
  EmpID   integer,
  GroupID integer REFERENCES UserGroups
);
CREATE UNIQUE INDEX IF NOT EXISTS Users_login ON Users (lower(Login));
CREATE TABLE IF NOT EXISTS TCArchiveChanges (
  ID         serial PRIMARY KEY,
  UserID     integer REFERENCES Users,
  ChangeDate timestamp,
  TableName  varchar(128),
  RecordID   integer,
  Note       varchar(1024)
);
-- Work types of technical conditions: their general data and templates,
-- and their typed parameters numbered within the work type.
ALTER TABLE TCWorkTypes ADD COLUMN IF NOT EXISTS Details text;
ALTER TABLE TCWorkTypes ADD COLUMN IF NOT EXISTS WorkTypeClass varchar(255);
ALTER TABLE TCWorkTypes ADD COLUMN IF NOT EXISTS IsMandatory boolean;
ALTER TABLE TCWorkTypes ADD COLUMN IF NOT EXISTS PrintingTemplate text;
ALTER TABLE TCWorkTypes ADD COLUMN IF NOT EXISTS CostExpr varchar(1024);
ALTER TABLE TCWorkTypes ADD COLUMN IF NOT EXISTS DefaultCostID integer REFERENCES TCWorkTypeCosts;
ALTER TABLE TCWorkTypes ADD COLUMN IF NOT EXISTS InvestProgramTemplate text;
CREATE TABLE IF NOT EXISTS TCWorkTypeParams (
  WorkTypeID  integer NOT NULL REFERENCES TCWorkTypes ON DELETE CASCADE,
  ParamNum    integer NOT NULL,
  ParamName   varchar(255),
  Description varchar(255),
  ParamClass  integer NOT NULL,
  RefTypeID   integer,
  PRIMARY KEY (WorkTypeID, ParamNum)
);
