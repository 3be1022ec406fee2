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
