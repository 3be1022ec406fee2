-- Each object's version is held by the server: "Объект"."Версия" rises by
-- one in every transaction that writes any row belonging to the object (its
-- own row, its kind rows, item rows, links and journals), under the
-- object's row lock, whichever writer it is. A save locks the row, compares
-- the version it read and then writes (objects/model/object_rows.cpp,
-- LockObjectVersion); a writer that forgets a step cannot slip past it.
--
-- Raised once a transaction: "Версия_транзакции" keeps the transaction that
-- raised it last, so the second statement of one save (or the hundredth
-- row of a bulk writer) costs an index probe, not a write, and the version
-- a save reads back from its own lock is the one it commits. A savepoint
-- rolled back takes its raise with it.
--
-- The rows belonging to an object are found from the schema: every table
-- with a key that cascades from "Объект" (directly, or through a table that
-- does, as a breaker's row through "Коммутатор" and "Оборудование", a
-- sub-work's row through its work). Each gets statement triggers over its
-- transition tables: one UPDATE of "Объект" a statement, however many rows.
-- A later file that adds such a table runs SELECT
-- InstallObjectVersionTriggers() after it; the schema test fails while a
-- table lacks them.
--
-- Existing rows start at version 1. The file may run again.

ALTER TABLE Объект ADD COLUMN IF NOT EXISTS Версия integer NOT NULL DEFAULT 1;
ALTER TABLE Объект ADD COLUMN IF NOT EXISTS Версия_транзакции xid8;

-- The row's own trigger: a new row is version 1; an update raises it unless
-- this transaction has raised it already. An update that changes only
-- "Порядковый_номер" (siblings closing up after a move or a delete, or
-- giving a number up) raises nothing: no save writes a number it read back
-- unasked, so a card open on a sibling is not refused for it. A writer asks
-- for a raise by changing "Версия" (the triggers below, a save's lock).
CREATE OR REPLACE FUNCTION ObjectRowVersion()
RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  IF TG_OP = 'INSERT' THEN
    NEW.Версия := 1;
    NEW.Версия_транзакции := pg_current_xact_id();
  ELSIF OLD.Версия_транзакции IS NOT DISTINCT FROM pg_current_xact_id() THEN
    NEW.Версия := OLD.Версия;
    NEW.Версия_транзакции := OLD.Версия_транзакции;
  ELSIF NEW.Версия IS DISTINCT FROM OLD.Версия
        OR to_jsonb(NEW) - 'порядковый_номер' - 'версия' - 'версия_транзакции'
           IS DISTINCT FROM to_jsonb(OLD) - 'порядковый_номер' - 'версия' - 'версия_транзакции' THEN
    NEW.Версия := OLD.Версия + 1;
    NEW.Версия_транзакции := pg_current_xact_id();
  ELSE
    NEW.Версия := OLD.Версия;
    NEW.Версия_транзакции := OLD.Версия_транзакции;
  END IF;
  RETURN NEW;
END $$;

DROP TRIGGER IF EXISTS Объект_версия ON Объект;
CREATE TRIGGER Объект_версия BEFORE INSERT OR UPDATE ON Объект
  FOR EACH ROW EXECUTE FUNCTION ObjectRowVersion();

-- The tables whose rows belong to an object, each with the statement that
-- gives the objects of a set of its rows (the set named ROWS): the columns
-- holding an object's key (a key cascading from "Объект"."Код_объекта", or
-- from such a column of another table), and for a key to a row of a table
-- that belongs to an object by another column (a work's "Код_работы"), that
-- row's object. A former owner in the owner history is a reference, not an
-- owner: a move away does not change the former owner.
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
           format('SELECT p.%I FROM %s p WHERE p.%I IN (SELECT r.%I FROM ROWS r)', d.col, fk.parent::regclass, fk.pcol, fk.col)
    FROM fk JOIN direct d ON d.tab = fk.parent
    WHERE NOT EXISTS (SELECT 1 FROM direct e WHERE e.tab = fk.parent AND e.col = fk.pcol)
  ),
  parts (tab, sql) AS (
    SELECT tab, format('SELECT r.%I FROM ROWS r', col) FROM direct
    UNION
    SELECT tab, sql FROM through
  )
  SELECT tab::regclass, string_agg(sql, ' UNION ALL ' ORDER BY sql) FROM parts GROUP BY tab
$$;

-- Writes, for every table ObjectOwnedTables names, its function and its
-- three statement triggers (a trigger over transition tables takes one
-- event). The functions are written out, so each statement is planned once
-- a session, not parsed at every call.
CREATE OR REPLACE FUNCTION InstallObjectVersionTriggers()
RETURNS void
LANGUAGE plpgsql
SET client_min_messages = warning AS $$
DECLARE
  t record;
  fn text;
  body text;
BEGIN
  FOR t IN SELECT owned, key_sql FROM ObjectOwnedTables() LOOP
    fn := 'objectversion_' || (SELECT c.relname FROM pg_class c WHERE c.oid = t.owned);
    body := $b$
BEGIN
  IF TG_OP <> 'DELETE' THEN
    UPDATE Объект SET Версия = Версия + 1
    WHERE Код_объекта IN ($b$ || replace(t.key_sql, 'ROWS', 'new_rows') || $b$)
      AND Версия_транзакции IS DISTINCT FROM pg_current_xact_id();
  END IF;
  IF TG_OP <> 'INSERT' THEN
    UPDATE Объект SET Версия = Версия + 1
    WHERE Код_объекта IN ($b$ || replace(t.key_sql, 'ROWS', 'old_rows') || $b$)
      AND Версия_транзакции IS DISTINCT FROM pg_current_xact_id();
  END IF;
  RETURN NULL;
END $b$;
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
