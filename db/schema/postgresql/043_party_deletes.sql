-- A party is its "LegalEntities" row and its "Организация" or "Individuals"
-- row under the same key. Deleting the "LegalEntities" row removes the
-- party's own row too, as a cascading key would; a trigger does it, since
-- the party row is written after its "LegalEntities" row by some writers and
-- before it by others, which a foreign key would refuse.
CREATE FUNCTION LegalEntityDeleted() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  DELETE FROM Организация WHERE Код_организации = OLD.LegalEntityID;
  DELETE FROM Individuals WHERE IndividualID = OLD.LegalEntityID;
  RETURN OLD;
END $$;

CREATE TRIGGER LegalEntities_party AFTER DELETE ON LegalEntities
  FOR EACH ROW EXECUTE FUNCTION LegalEntityDeleted();
