-- Columns the customer sales database import keeps its source identifiers
-- in. "OrgObjectID" and "ImportedIDs" hold ";"-separated lists, so they are
-- text; "ImportedID" is the source meter's key.
ALTER TABLE ConsumingObjects ADD COLUMN IF NOT EXISTS OrgObjectID varchar(1024);
ALTER TABLE SupplyContracts ADD COLUMN IF NOT EXISTS ImportedIDs varchar(1024);
ALTER TABLE Потребитель ADD COLUMN IF NOT EXISTS ImportedIDs varchar(1024);
ALTER TABLE Измерительный_прибор ADD COLUMN IF NOT EXISTS ImportedID integer;
ALTER TABLE Измерительный_прибор ADD COLUMN IF NOT EXISTS Направление_учета integer;
ALTER TABLE Измерительный_прибор ADD COLUMN IF NOT EXISTS Наличие_АСКУЭ integer;
