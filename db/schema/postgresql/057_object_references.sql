-- Every key an object keeps of another row refers to that row: its owner,
-- its links to other objects (a span's and a rope's supports, a support's
-- lines, the object a protection device guards), the journals and owner
-- lists that belong to it and the dictionary entries it names that 049 left
-- out. With several
-- users on one server, a check in one client cannot hold them: a support
-- saved under a line another user has just deleted would be stored with an
-- owner in no tree. The object model still checks the owner itself, under a
-- lock, to tell the user why (objects/model/power_object.cpp); these keys
-- hold whatever writes.
--
-- What a delete of the referred row does follows what the program does: a
-- subtree delete clears a span's supports and the guarded object and removes
-- the links and the owner history (plugin/core/power_info_objects.cpp), so
-- links become NULL and the rows that belong to an object go with it; an
-- owner or a dictionary entry in use cannot be deleted.
--
-- A key of 0 is "none" wherever the program writes these columns (it writes
-- NULL for a key of 0 and reads NULL as 0): zeros an earlier version stored
-- become NULL. Rows that refer to a row no longer there are kept as they are:
-- the key is made NOT VALID and validated only where no row dangles, and the
-- update names the dangling rows (db/schema/schema.cpp, DanglingReferences).
-- The file may run again.

DO $$
DECLARE
  ref record;
  attnum smallint;
  required boolean;
  name text;
BEGIN
  FOR ref IN
    SELECT v.child::regclass AS child, v.col, v.parent::regclass AS parent, v.pcol, v.action
    FROM (VALUES
      -- The tree and the links between objects.
      ('Объект', 'Код_объекта_владельца', 'Объект', 'Код_объекта', 'NO ACTION'),
      ('Пролет', 'Код_опоры_1', 'Объект', 'Код_объекта', 'SET NULL'),
      ('Пролет', 'Код_опоры_2', 'Объект', 'Код_объекта', 'SET NULL'),
      ('Трос', 'Код_опоры_1', 'Объект', 'Код_объекта', 'SET NULL'),
      ('Трос', 'Код_опоры_2', 'Объект', 'Код_объекта', 'SET NULL'),
      ('Опора', 'Код_линии_1', 'Объект', 'Код_объекта', 'SET NULL'),
      ('Опора', 'Код_линии_2', 'Объект', 'Код_объекта', 'SET NULL'),
      ('Опора', 'Код_линии_левой_цепи', 'Объект', 'Код_объекта', 'SET NULL'),
      ('Опора', 'Код_линии_правой_цепи', 'Объект', 'Код_объекта', 'SET NULL'),
      ('Опора', 'Код_линии_средней_цепи', 'Объект', 'Код_объекта', 'SET NULL'),
      ('УРЗА', 'Код_защищаемого_объекта', 'Объект', 'Код_объекта', 'SET NULL'),
      -- Rows that belong to an object.
      ('История_изменения_владельца', 'Код_объекта', 'Объект', 'Код_объекта', 'CASCADE'),
      ('История_изменения_владельца', 'Код_бывшего_владельца', 'Объект', 'Код_объекта', 'CASCADE'),
      ('PowerObjectOwners', 'PowerObjectID', 'Объект', 'Код_объекта', 'CASCADE'),
      ('PowerObjectUsers', 'PowerObjectID', 'Объект', 'Код_объекта', 'CASCADE'),
      ('Архив_коммутаций', 'Код_коммутатора', 'Объект', 'Код_объекта', 'CASCADE'),
      ('Архив_показаний_приборов', 'Код_прибора', 'Объект', 'Код_объекта', 'CASCADE'),
      -- Dictionary entries an object names.
      ('Оборудование', 'ActualAllocationID', 'Справочник_категорий_размещения', 'Код_категории_размещения', 'NO ACTION'),
      ('Пролет', 'Характеристика_местности', 'Справочник_типов_местности', 'Код_типа_местности', 'NO ACTION'),
      ('Трансформатор_напряжения', 'Код_схемы_обмотки_ВН', 'Справочник_схем_обмоток', 'Код_схемы_обмотки', 'NO ACTION'),
      ('Трансформатор_напряжения', 'Код_схемы_обмотки_СН', 'Справочник_схем_обмоток', 'Код_схемы_обмотки', 'NO ACTION'),
      ('Трансформатор_напряжения', 'Код_схемы_обмотки_НН', 'Справочник_схем_обмоток', 'Код_схемы_обмотки', 'NO ACTION'),
      ('Группа_ТТ', 'Код_схемы_обмотки_1', 'Справочник_схем_обмоток_ТТ', 'Код_схемы_обмотки', 'NO ACTION'),
      ('Группа_ТТ', 'Код_схемы_обмотки_2', 'Справочник_схем_обмоток_ТТ', 'Код_схемы_обмотки', 'NO ACTION'),
      ('Группа_ТТ', 'Код_схемы_обмотки_3', 'Справочник_схем_обмоток_ТТ', 'Код_схемы_обмотки', 'NO ACTION'),
      ('Группа_ТТ', 'Код_схемы_обмотки_4', 'Справочник_схем_обмоток_ТТ', 'Код_схемы_обмотки', 'NO ACTION'),
      ('Группа_ТТ', 'Код_схемы_обмотки_5', 'Справочник_схем_обмоток_ТТ', 'Код_схемы_обмотки', 'NO ACTION'),
      ('DisconnectorDrives', 'DriveTypeID', 'DictDisconnectorDrives', 'ID', 'NO ACTION'),
      ('Трансформатор', 'TemperatureControllerTypeID1', 'DictTransTempControllers', 'ID', 'NO ACTION'),
      ('Трансформатор', 'TemperatureControllerTypeID2', 'DictTransTempControllers', 'ID', 'NO ACTION'),
      -- The legal entities that own and use an object.
      ('PowerObjectOwners', 'LegalEntityID', 'LegalEntities', 'LegalEntityID', 'NO ACTION'),
      ('PowerObjectUsers', 'LegalEntityID', 'LegalEntities', 'LegalEntityID', 'NO ACTION')
    ) AS v(child, col, parent, pcol, action)
    WHERE to_regclass(v.child) IS NOT NULL
  LOOP
    SELECT a.attnum, a.attnotnull INTO attnum, required FROM pg_attribute a
    WHERE a.attrelid = ref.child AND a.attname = lower(ref.col) AND NOT a.attisdropped;
    IF attnum IS NULL THEN
      CONTINUE;
    END IF;
    IF NOT required THEN
      EXECUTE format('UPDATE %s SET %s = NULL WHERE %s = 0', ref.child, ref.col, ref.col);
    END IF;
    SELECT c.conname INTO name FROM pg_constraint c
    WHERE c.contype = 'f' AND c.conrelid = ref.child AND c.conkey = ARRAY[attnum] AND c.confrelid = ref.parent;
    IF name IS NULL THEN
      EXECUTE format('ALTER TABLE %s ADD FOREIGN KEY (%s) REFERENCES %s (%s) ON DELETE %s NOT VALID',
                     ref.child, ref.col, ref.parent, ref.pcol, ref.action);
      SELECT c.conname INTO name FROM pg_constraint c
      WHERE c.contype = 'f' AND c.conrelid = ref.child AND c.conkey = ARRAY[attnum] AND c.confrelid = ref.parent;
    END IF;
    -- A delete of the referred row looks for the rows that refer to it
    -- (named, so a database made new and one brought up to date agree).
    IF ref.parent = 'Объект'::regclass OR ref.action <> 'NO ACTION' THEN
      EXECUTE format('CREATE INDEX IF NOT EXISTS %I ON %s (%s)',
                     (SELECT c.relname FROM pg_class c WHERE c.oid = ref.child) || '_' || lower(ref.col) || '_ссылка',
                     ref.child, ref.col);
    END IF;
    -- A key with dangling rows stays NOT VALID: it holds every new write,
    -- and the rows an earlier version left are reported, not deleted.
    BEGIN
      EXECUTE format('ALTER TABLE %s VALIDATE CONSTRAINT %I', ref.child, name);
    EXCEPTION WHEN foreign_key_violation THEN
      RAISE WARNING 'Ссылки %.% на отсутствующие строки % оставлены как есть', ref.child, ref.col, ref.parent;
    END;
  END LOOP;
END $$;
