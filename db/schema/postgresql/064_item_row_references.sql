-- The rows that hang on an object by its key without being objects: its
-- defects, works, measures, line fittings, insulators and busbar elements;
-- and a building's structure.
-- With several users on one server, a defect filled in on the card of a
-- support another user has just deleted would be stored for no object; the
-- saves lock their object (objects/works/work_statements.cpp, LockItemObject)
-- to tell the user why, and these keys hold whatever writes.
--
-- What a delete of the referred row does follows what the program does: an
-- object's delete removes its item rows with their audit rows
-- (plugin/core/power_info_objects.cpp), so they go with it; a work's delete
-- leaves its sub-works without an owner work. (A fitting's "Код_линии" is the
-- circuit of its support, 1 to 4, no row's key: db/services/references.cpp.)
--
-- As in 057: a key of 0 is "none" (the program writes NULL for it), zeros an
-- earlier version stored become NULL; rows that refer to a row no longer
-- there are kept as they are, the key is made NOT VALID and validated only
-- where no row dangles, and the update names the dangling rows
-- (db/schema/schema.cpp, DanglingReferences). The file may run again.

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
      ('Неисправность', 'Код_объекта', 'Объект', 'Код_объекта', 'CASCADE'),
      ('Работа', 'Код_объекта', 'Объект', 'Код_объекта', 'CASCADE'),
      ('Работа', 'Код_работы_владельца', 'Работа', 'Код_работы', 'SET NULL'),
      ('Измерение', 'Код_объекта', 'Объект', 'Код_объекта', 'CASCADE'),
      ('Арматура', 'Код_объекта', 'Объект', 'Код_объекта', 'CASCADE'),
      ('Изолятор', 'Код_объекта', 'Объект', 'Код_объекта', 'CASCADE'),
      ('Шина', 'Код_объекта', 'Объект', 'Код_объекта', 'CASCADE'),
      -- A building's structure: the save writes the structure row before
      -- the building's, and a structure gone leaves the building without one.
      ('Строительное_сооружение', 'ConstructionID', 'Constructions', 'ConstructionID', 'SET NULL')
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
    -- A delete of the referred row looks for the rows that refer to it: the
    -- object columns have their index since 009 and 010 and a work's owner
    -- since 002; any other gets one (named, so a database made new and one
    -- brought up to date agree).
    IF NOT EXISTS (SELECT 1 FROM pg_index i WHERE i.indrelid = ref.child AND i.indkey[0] = attnum) THEN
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
