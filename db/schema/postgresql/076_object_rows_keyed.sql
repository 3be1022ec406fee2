-- Rows that are part of an object but had no key to what they belong to:
-- a switch's or a meter's telemetry code row ("Коды_телеметрии", keyed by
-- the object's own key, read and written by its card), a defect's causes
-- and a measure's values. The versions of 070/074 know an object's tables
-- by their keys cascading from "Объект", so writes of these rows raised no
-- version, and they outlived what they belong to (a deleted switch kept its
-- telemetry code taken). Each gets its key, cascading, and the version
-- triggers with it.
--
-- As in 065: rows an earlier version left for a record no longer there are
-- kept, the key is made NOT VALID and validated only where no row dangles,
-- and the update names those rows. The file may run again.

DO $$
DECLARE
  k record;
  attnum smallint;
  name text;
BEGIN
  FOR k IN SELECT * FROM (VALUES
      ('Коды_телеметрии', 'Код_телеобъекта', 'Объект', 'Код_объекта'),
      ('Причина_неисправности', 'Код_неисправности', 'Неисправность', 'Код_неисправности'),
      ('Значения_измерений', 'Код_измерения', 'Измерение', 'Код_измерения')) AS v (tab, col, parent, pcol)
  LOOP
    CONTINUE WHEN to_regclass(k.tab) IS NULL OR to_regclass(k.parent) IS NULL;
    SELECT a.attnum INTO attnum FROM pg_attribute a
    WHERE a.attrelid = k.tab::regclass AND a.attname = lower(k.col) AND NOT a.attisdropped;
    CONTINUE WHEN attnum IS NULL;
    SELECT c.conname INTO name FROM pg_constraint c
    WHERE c.contype = 'f' AND c.conrelid = k.tab::regclass AND c.conkey = ARRAY[attnum]
      AND c.confrelid = k.parent::regclass;
    IF name IS NULL THEN
      EXECUTE format('ALTER TABLE %s ADD FOREIGN KEY (%s) REFERENCES %s (%s) ON DELETE CASCADE NOT VALID',
                     k.tab, k.col, k.parent, k.pcol);
      SELECT c.conname INTO name FROM pg_constraint c
      WHERE c.contype = 'f' AND c.conrelid = k.tab::regclass AND c.conkey = ARRAY[attnum]
        AND c.confrelid = k.parent::regclass;
    END IF;
    BEGIN
      EXECUTE format('ALTER TABLE %s VALIDATE CONSTRAINT %I', k.tab, name);
    EXCEPTION WHEN foreign_key_violation THEN
      NULL;
    END;
  END LOOP;
END $$;

SELECT InstallObjectVersionTriggers();
