-- Columns the dictionary editor's commands use: the synonyms of a street
-- (";"-separated, merged when streets are replaced by one) and the source
-- id of an imported individual.
ALTER TABLE Streets ADD COLUMN IF NOT EXISTS Synonyms varchar(1024);
ALTER TABLE Individuals ADD COLUMN IF NOT EXISTS ImportedId varchar(255);
