-- The object versions of 070 at a lower cost, with the same rule: every
-- statement writing a row that belongs to an object raises that object's
-- version once a transaction, under the object's row lock.
--
-- "Объект"'s own trigger compares the row less its number and version as a
-- row, not as two JSON documents: a close-up of a net's children (an update
-- of the number alone) costs a comparison a sibling, not two documents.
-- A raise that already stamps this transaction (the statement triggers
-- below, one UPDATE over a whole statement's rows) needs nothing of it, so
-- its trigger does not run for it: a bulk writer of many kind rows pays one
-- set-based UPDATE of "Объект", no procedure call a row. Any other update,
-- one stamping this transaction without raising by exactly one included,
-- still goes through the trigger.
-- The file may run again.

CREATE OR REPLACE FUNCTION ObjectRowVersion()
RETURNS trigger
LANGUAGE plpgsql AS $$
DECLARE
  bare Объект;
BEGIN
  IF TG_OP = 'INSERT' THEN
    NEW.Версия := 1;
    NEW.Версия_транзакции := pg_current_xact_id();
    RETURN NEW;
  END IF;
  IF OLD.Версия_транзакции IS NOT DISTINCT FROM pg_current_xact_id() THEN
    NEW.Версия := OLD.Версия;
    NEW.Версия_транзакции := OLD.Версия_транзакции;
    RETURN NEW;
  END IF;
  IF NEW.Версия IS DISTINCT FROM OLD.Версия THEN
    NEW.Версия := OLD.Версия + 1;
    NEW.Версия_транзакции := pg_current_xact_id();
    RETURN NEW;
  END IF;
  -- The new row with the old number and version: equal to the old row
  -- when the update changed the number alone.
  bare := NEW;
  bare.Порядковый_номер := OLD.Порядковый_номер;
  bare.Версия_транзакции := OLD.Версия_транзакции;
  IF bare IS DISTINCT FROM OLD THEN
    NEW.Версия := OLD.Версия + 1;
    NEW.Версия_транзакции := pg_current_xact_id();
  ELSE
    NEW.Версия_транзакции := OLD.Версия_транзакции;
  END IF;
  RETURN NEW;
END $$;

DROP TRIGGER IF EXISTS Объект_версия ON Объект;
DROP TRIGGER IF EXISTS Объект_версия_новой ON Объект;
CREATE TRIGGER Объект_версия_новой BEFORE INSERT ON Объект
  FOR EACH ROW EXECUTE FUNCTION ObjectRowVersion();
CREATE TRIGGER Объект_версия BEFORE UPDATE ON Объект
  FOR EACH ROW WHEN (NEW.Версия IS DISTINCT FROM OLD.Версия + 1
                     OR NEW.Версия_транзакции IS DISTINCT FROM pg_current_xact_id()
                     OR OLD.Версия_транзакции IS NOT DISTINCT FROM pg_current_xact_id())
  EXECUTE FUNCTION ObjectRowVersion();

-- The statement triggers of 070, their raise stamped (so "Объект"'s trigger
-- is left out of it), an update's old and new rows in one UPDATE.
CREATE OR REPLACE FUNCTION InstallObjectVersionTriggers()
RETURNS void
LANGUAGE plpgsql
SET client_min_messages = warning AS $$
DECLARE
  t record;
  fn text;
  body text;
  raise_sql text := 'UPDATE Объект SET Версия = Версия + 1, Версия_транзакции = pg_current_xact_id() '
                'WHERE Версия_транзакции IS DISTINCT FROM pg_current_xact_id() AND Код_объекта IN ';
BEGIN
  FOR t IN SELECT owned, key_sql FROM ObjectOwnedTables() LOOP
    fn := 'objectversion_' || (SELECT c.relname FROM pg_class c WHERE c.oid = t.owned);
    body := format($b$
BEGIN
  IF TG_OP = 'INSERT' THEN
    %1$s(%2$s);
  ELSIF TG_OP = 'DELETE' THEN
    %1$s(%3$s);
  ELSE
    %1$s(%2$s UNION ALL %3$s);
  END IF;
  RETURN NULL;
END $b$, raise_sql, replace(t.key_sql, 'ROWS', 'new_rows'), replace(t.key_sql, 'ROWS', 'old_rows'));
    EXECUTE format('CREATE OR REPLACE FUNCTION %I() RETURNS trigger LANGUAGE plpgsql AS %L', fn, body);
    EXECUTE format('DROP TRIGGER IF EXISTS objectversion_insert ON %s', t.owned);
    EXECUTE format('DROP TRIGGER IF EXISTS objectversion_update ON %s', t.owned);
    EXECUTE format('DROP TRIGGER IF EXISTS objectversion_delete ON %s', t.owned);
    EXECUTE format('CREATE TRIGGER objectversion_insert AFTER INSERT ON %s REFERENCING NEW TABLE AS new_rows '
                   'FOR EACH STATEMENT EXECUTE FUNCTION %I()', t.owned, fn);
    EXECUTE format('CREATE TRIGGER objectversion_update AFTER UPDATE ON %s REFERENCING OLD TABLE AS old_rows '
                   'NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION %I()', t.owned, fn);
    EXECUTE format('CREATE TRIGGER objectversion_delete AFTER DELETE ON %s REFERENCING OLD TABLE AS old_rows '
                   'FOR EACH STATEMENT EXECUTE FUNCTION %I()', t.owned, fn);
  END LOOP;
END $$;

SELECT InstallObjectVersionTriggers();
