-- A protection device's additional relay types name entries of the relay
-- types' dictionary, as its main relay type does (049). The key lets the
-- exchange find the dictionary behind them and carry each entry by its
-- description, and holds every write; a delete of an entry in use is
-- refused, as for the main relay.
--
-- As in 057 and 064: rows an earlier version left referring to an entry no
-- longer there (or to none, 0) are kept as they are, the key is made NOT
-- VALID and validated only where no row dangles, and the update names the
-- dangling rows (db/schema/schema.cpp, DanglingReferences). The file may run
-- again.

DO $$
DECLARE
  attnum smallint;
  name text;
BEGIN
  IF to_regclass('УРЗА_Типы_допреле') IS NULL OR to_regclass('Справочник_типов_реле') IS NULL THEN
    RETURN;
  END IF;
  SELECT a.attnum INTO attnum FROM pg_attribute a
  WHERE a.attrelid = 'УРЗА_Типы_допреле'::regclass AND a.attname = lower('Код_типа_допреле') AND NOT a.attisdropped;
  IF attnum IS NULL THEN
    RETURN;
  END IF;
  SELECT c.conname INTO name FROM pg_constraint c
  WHERE c.contype = 'f' AND c.conrelid = 'УРЗА_Типы_допреле'::regclass AND c.conkey = ARRAY[attnum]
    AND c.confrelid = 'Справочник_типов_реле'::regclass;
  IF name IS NULL THEN
    ALTER TABLE УРЗА_Типы_допреле ADD FOREIGN KEY (Код_типа_допреле)
      REFERENCES Справочник_типов_реле (Код_типа_реле) NOT VALID;
    SELECT c.conname INTO name FROM pg_constraint c
    WHERE c.contype = 'f' AND c.conrelid = 'УРЗА_Типы_допреле'::regclass AND c.conkey = ARRAY[attnum]
      AND c.confrelid = 'Справочник_типов_реле'::regclass;
  END IF;
  -- A delete of an entry looks for the devices that use it.
  CREATE INDEX IF NOT EXISTS УРЗА_Типы_допреле_тип ON УРЗА_Типы_допреле (Код_типа_допреле);
  -- A key with dangling rows stays NOT VALID: it holds every new write,
  -- and the rows an earlier version left are reported, not deleted.
  BEGIN
    EXECUTE format('ALTER TABLE УРЗА_Типы_допреле VALIDATE CONSTRAINT %I', name);
  EXCEPTION WHEN foreign_key_violation THEN
    RAISE WARNING 'Ссылки УРЗА_Типы_допреле.Код_типа_допреле на отсутствующие строки Справочник_типов_реле оставлены как есть';
  END;
END $$;
