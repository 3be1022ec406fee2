-- The statement triggers of 077 with their look-ups as arrays of keys.
-- A trigger's statements are planned once a session, for the transition
-- table of its first call: after a bulk statement (an update of many kind
-- rows, an import) the plan joined "Объект" by a scan of the whole table,
-- and every later one-row save of that session paid that scan (milliseconds
-- on a small network, a tenth of a second on a large one). A key compared
-- with = ANY of an array is found through the primary key whatever the
-- number of rows. The rule is unchanged.
-- The file may run again.

CREATE OR REPLACE FUNCTION InstallObjectVersionTriggers()
RETURNS void
LANGUAGE plpgsql
SET client_min_messages = warning AS $$
DECLARE
  t record;
  fn text;
  body text;
  unraised text := 'Версия_транзакции IS DISTINCT FROM pg_current_xact_id() AND Код_объекта = ANY (ARRAY(';
BEGIN
  FOR t IN SELECT owned, key_sql FROM ObjectOwnedTables() LOOP
    fn := 'objectversion_' || (SELECT c.relname FROM pg_class c WHERE c.oid = t.owned);
    body := format($b$
BEGIN
  IF TG_OP = 'INSERT' THEN
    IF EXISTS (SELECT 1 FROM Объект WHERE %1$s%2$s))) THEN
      UPDATE Объект SET Версия = Версия + 1, Версия_транзакции = pg_current_xact_id() WHERE %1$s%2$s));
    END IF;
  ELSIF TG_OP = 'DELETE' THEN
    IF EXISTS (SELECT 1 FROM Объект WHERE %1$s%3$s))) THEN
      UPDATE Объект SET Версия = Версия + 1, Версия_транзакции = pg_current_xact_id() WHERE %1$s%3$s));
    END IF;
  ELSIF EXISTS (SELECT 1 FROM Объект WHERE %1$s%2$s UNION ALL %3$s))) THEN
    UPDATE Объект SET Версия = Версия + 1, Версия_транзакции = pg_current_xact_id() WHERE %1$s%2$s UNION ALL %3$s));
  END IF;
  RETURN NULL;
END $b$, unraised, replace(t.key_sql, 'ROWS', 'new_rows'), replace(t.key_sql, 'ROWS', 'old_rows'));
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
