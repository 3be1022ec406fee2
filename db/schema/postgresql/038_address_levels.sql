-- The classifier level of a kind of locality (1 subject, 2 region, 3 town,
-- 4 settlement) or street (5), as the address classifier import writes it.
ALTER TABLE LocalityTypes ADD COLUMN IF NOT EXISTS Level integer;
ALTER TABLE StreetTypes ADD COLUMN IF NOT EXISTS Level integer;
-- Further words of a street type (";"-separated) that the address matching
-- recognises in free text.
ALTER TABLE StreetTypes ADD COLUMN IF NOT EXISTS Synonyms varchar(255);
