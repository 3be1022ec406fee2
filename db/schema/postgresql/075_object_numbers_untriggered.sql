-- A close-up of siblings after a move or a delete changes "Порядковый_номер"
-- alone on every later sibling; "Объект"'s row trigger raises nothing for
-- such an update, yet its procedure ran once a sibling (a net of a few
-- hundred children paid a few hundred calls a move). The trigger's WHEN now
-- leaves those rows out before any procedure runs: the condition compares
-- every other column itself, so it is written from the catalogue, and a
-- later file that adds a column to "Объект" runs
-- SELECT InstallObjectRowVersionTrigger() after it (the schema test fails
-- while the condition misses a column).
-- The file may run again.

CREATE OR REPLACE FUNCTION InstallObjectRowVersionTrigger()
RETURNS void
LANGUAGE plpgsql
SET client_min_messages = warning AS $$
DECLARE
  same text;
BEGIN
  SELECT string_agg(format('NEW.%1$I IS NOT DISTINCT FROM OLD.%1$I', attname), ' AND ' ORDER BY attnum)
    INTO same
  FROM pg_attribute
  WHERE attrelid = 'Объект'::regclass AND attnum > 0 AND NOT attisdropped
    AND attname NOT IN ('порядковый_номер', 'версия', 'версия_транзакции');
  DROP TRIGGER IF EXISTS Объект_версия ON Объект;
  -- Left out: a raise that stamps this transaction (074), and an update of
  -- the number alone, version and stamp as they were.
  EXECUTE format(
    'CREATE TRIGGER Объект_версия BEFORE UPDATE ON Объект FOR EACH ROW WHEN ('
    '(NEW.Версия IS DISTINCT FROM OLD.Версия + 1 '
    ' OR NEW.Версия_транзакции IS DISTINCT FROM pg_current_xact_id() '
    ' OR OLD.Версия_транзакции IS NOT DISTINCT FROM pg_current_xact_id()) '
    'AND NOT (NEW.Версия IS NOT DISTINCT FROM OLD.Версия '
    ' AND NEW.Версия_транзакции IS NOT DISTINCT FROM OLD.Версия_транзакции AND %s)) '
    'EXECUTE FUNCTION ObjectRowVersion()', same);
END $$;

SELECT InstallObjectRowVersionTrigger();
