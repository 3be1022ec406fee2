-- A substation construction's structure ("Constructions", its building row
-- and its doors) is part of the object, though no key cascades to it from
-- "Объект": the object names it ("Строительное_сооружение"."ConstructionID").
-- A write of the structure or of a door alone raised no version, so a card
-- open on the object saved its old structure over another user's. These
-- tables become the object's own, with the version triggers of 077.
--
-- Doors get the key to their structure they lacked (cascading, as a
-- building's row has), so the schema says they are the structure's: as in
-- 076, an earlier version's door of a structure no longer there is kept,
-- the key is NOT VALID and validated only where no row dangles.
-- The file may run again.

DO $$
DECLARE
  name text;
BEGIN
  SELECT c.conname INTO name FROM pg_constraint c
  WHERE c.contype = 'f' AND c.conrelid = 'Дверь_строения'::regclass AND c.confrelid = 'Constructions'::regclass;
  IF name IS NULL THEN
    UPDATE Дверь_строения SET ConstructionID = NULL WHERE ConstructionID = 0;
    ALTER TABLE Дверь_строения ADD FOREIGN KEY (ConstructionID) REFERENCES Constructions (ConstructionID)
      ON DELETE CASCADE NOT VALID;
    SELECT c.conname INTO name FROM pg_constraint c
    WHERE c.contype = 'f' AND c.conrelid = 'Дверь_строения'::regclass AND c.confrelid = 'Constructions'::regclass;
  END IF;
  BEGIN
    EXECUTE format('ALTER TABLE Дверь_строения VALIDATE CONSTRAINT %I', name);
  EXCEPTION WHEN foreign_key_violation THEN
    NULL;
  END;
END $$;

-- 070's tables, and the parts an object names: a key does not tell a part
-- from a reference to another record, so the columns naming a part are
-- listed ("parts"); the part's table is the one the column's key refers to,
-- and every table cascading from it (a building's row, a door) belongs to
-- the object too, found through the object's row that names the part
-- (every statement on those tables looks it up: 064 gave the column naming
-- a structure its index). Keys are looked up as an array (= ANY), so a
-- trigger's plan, made once a session for the rows of its first call, does
-- not scan a whole table for each later row (see 079).
CREATE OR REPLACE FUNCTION ObjectOwnedTables()
RETURNS TABLE (owned regclass, key_sql text)
LANGUAGE sql STABLE AS $$
  WITH RECURSIVE fk AS (
    SELECT c.conrelid AS child, ca.attname AS col, c.confrelid AS parent, pa.attname AS pcol
    FROM pg_constraint c
    JOIN pg_attribute ca ON ca.attrelid = c.conrelid AND ca.attnum = c.conkey[1]
    JOIN pg_attribute pa ON pa.attrelid = c.confrelid AND pa.attnum = c.confkey[1]
    WHERE c.contype = 'f' AND c.confdeltype = 'c' AND cardinality(c.conkey) = 1
      AND c.conrelid <> c.confrelid
      AND NOT (c.conrelid = 'История_изменения_владельца'::regclass AND ca.attname = 'код_бывшего_владельца')
  ),
  direct (tab, col) AS (
    SELECT fk.child, fk.col FROM fk
    WHERE fk.parent = 'Объект'::regclass AND fk.pcol = 'код_объекта'
    UNION
    SELECT fk.child, fk.col FROM fk JOIN direct d ON d.tab = fk.parent AND d.col = fk.pcol
  ),
  through (tab, sql) AS (
    SELECT fk.child,
           format('SELECT p.%I FROM %s p WHERE p.%I = ANY (ARRAY(SELECT r.%I FROM ROWS r))', d.col, fk.parent::regclass, fk.pcol, fk.col)
    FROM fk JOIN direct d ON d.tab = fk.parent
    WHERE NOT EXISTS (SELECT 1 FROM direct e WHERE e.tab = fk.parent AND e.col = fk.pcol)
  ),
  -- The part's table and key column, the object's table naming it, its
  -- object column and its column naming the part; then what cascades.
  part (tab, col, holder, holder_col, names) AS (
    SELECT c.confrelid, pa.attname, c.conrelid, d.col, ca.attname
    FROM (VALUES ('Строительное_сооружение', 'constructionid')) AS p (holder, names)
    JOIN pg_constraint c ON c.conrelid = to_regclass(p.holder) AND c.contype = 'f' AND cardinality(c.conkey) = 1
    JOIN pg_attribute ca ON ca.attrelid = c.conrelid AND ca.attnum = c.conkey[1] AND ca.attname = p.names
    JOIN pg_attribute pa ON pa.attrelid = c.confrelid AND pa.attnum = c.confkey[1]
    JOIN direct d ON d.tab = c.conrelid
    UNION
    SELECT fk.child, fk.col, p.holder, p.holder_col, p.names FROM fk JOIN part p ON p.tab = fk.parent AND p.col = fk.pcol
  ),
  parts (tab, sql) AS (
    SELECT tab, format('SELECT r.%I FROM ROWS r', col) FROM direct
    UNION
    SELECT tab, sql FROM through
    UNION
    SELECT tab, format('SELECT o.%I FROM %s o WHERE o.%I = ANY (ARRAY(SELECT r.%I FROM ROWS r))', holder_col, holder::regclass, names, col)
    FROM part
  )
  SELECT tab::regclass, string_agg(sql, ' UNION ALL ' ORDER BY sql) FROM parts GROUP BY tab
$$;

SELECT InstallObjectVersionTriggers();
