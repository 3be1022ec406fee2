-- Every foreign key on "Объект" runs once per deleted object, whatever its
-- kind: emptying a trash can of ten thousand objects spent nearly all its
-- time in those checks. Rows that only a relay protection device, an
-- electric machine or a disconnector drive has therefore refer to that
-- object's own general row, as the apparatus kind rows do, and deleting the
-- object still cascades down the chain:
-- - the relay protection device's links, additional relays, parameters and
--   settings refer to its "УРЗА" row, which the object model writes first;
-- - a synchronous machine kind row refers to "Синхронная_машина", and that
--   row, the asynchronous motor's and the drive's to "Оборудование" (the
--   object model writes each machine and drive down its whole chain);
-- - the device's links name its current and voltage transformers by their
--   "Оборудование" row and its switching devices by their "Коммутатор" row:
--   the device loads them as apparatus and as switching devices and refuses
--   anything else.
-- The own rows' keys are checked at commit, so a writer may put a row in
-- before its general row inside one transaction; a link names an object
-- stored before, and is checked at once.
--
-- A database made before this file may hold rows whose general row was
-- never written. Their general tables' columns are all optional and the
-- object model reads a missing general row as one of defaults, so the
-- missing rows are added as the key alone (the machine row before its
-- "Оборудование" row). A link to an object that is no apparatus (no
-- switching device) could never be loaded and is dropped. The keys are then
-- re-pointed. The file may run again: it replaces the key it made before.

DO $$
DECLARE
  link record;
  old record;
BEGIN
  FOR link IN
    SELECT v.child::regclass AS child, v.col, v.parent::regclass AS parent, v.pcol, v.step < 3 AS own
    FROM (VALUES
      (1, 'УРЗА_ТТ', 'Код_УРЗА', 'УРЗА', 'Код_УРЗА'),
      (1, 'УРЗА_ТН', 'Код_УРЗА', 'УРЗА', 'Код_УРЗА'),
      (1, 'УРЗА_Типы_допреле', 'Код_УРЗА', 'УРЗА', 'Код_УРЗА'),
      (1, 'УРЗА_Коммутаторы', 'Код_УРЗА', 'УРЗА', 'Код_УРЗА'),
      (1, 'Параметры_УРЗА', 'Код_УРЗА', 'УРЗА', 'Код_УРЗА'),
      (1, 'Уставки_УРЗА', 'Код_УРЗА', 'УРЗА', 'Код_УРЗА'),
      (1, 'Синхронный_генератор', 'Код_генератора', 'Синхронная_машина', 'Код_машины'),
      (1, 'Синхронный_компенсатор', 'Код_компенсатора', 'Синхронная_машина', 'Код_машины'),
      (1, 'Синхронный_двигатель', 'Код_двигателя', 'Синхронная_машина', 'Код_машины'),
      (2, 'Синхронная_машина', 'Код_машины', 'Оборудование', 'Код_оборудования'),
      (2, 'Асинхронный_двигатель', 'Код_двигателя', 'Оборудование', 'Код_оборудования'),
      (2, 'DisconnectorDrives', 'DriveID', 'Оборудование', 'Код_оборудования'),
      (3, 'УРЗА_ТТ', 'Код_ТТ', 'Оборудование', 'Код_оборудования'),
      (3, 'УРЗА_ТН', 'Код_ТН', 'Оборудование', 'Код_оборудования'),
      (3, 'УРЗА_Коммутаторы', 'Код_коммутатора', 'Коммутатор', 'Код_коммутатора')
    ) AS v(step, child, col, parent, pcol)
    ORDER BY v.step
  LOOP
    IF link.own THEN
      EXECUTE format('INSERT INTO %s (%s) SELECT DISTINCT k.%s FROM %s k WHERE NOT EXISTS '
                     '(SELECT 1 FROM %s p WHERE p.%s = k.%s)',
                     link.parent, link.pcol, link.col, link.child, link.parent, link.pcol, link.col);
    ELSE
      EXECUTE format('DELETE FROM %s k WHERE NOT EXISTS (SELECT 1 FROM %s p WHERE p.%s = k.%s)',
                     link.child, link.parent, link.pcol, link.col);
    END IF;
    -- The column's former reference goes, to "Объект" or, on a second run,
    -- to the chain; a link table's other keys stay.
    FOR old IN
      SELECT c.conname FROM pg_constraint c
      JOIN pg_attribute a ON a.attrelid = c.conrelid AND c.conkey = ARRAY[a.attnum]
      WHERE c.contype = 'f' AND c.conrelid = link.child AND a.attname = (parse_ident(link.col))[1]
        AND c.confrelid IN ('Объект'::regclass, link.parent)
    LOOP
      EXECUTE format('ALTER TABLE %s DROP CONSTRAINT %I', link.child, old.conname);
    END LOOP;
    EXECUTE format('ALTER TABLE %s ADD FOREIGN KEY (%s) REFERENCES %s (%s) ON DELETE CASCADE%s',
                   link.child, link.col, link.parent, link.pcol,
                   CASE WHEN link.own THEN ' DEFERRABLE INITIALLY DEFERRED' ELSE '' END);
  END LOOP;
END $$;
