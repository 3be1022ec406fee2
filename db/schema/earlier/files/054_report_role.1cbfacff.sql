-- The role the user reports ("Новый запрос") run as: it logs in, reads the
-- system's tables and nothing more. Not a superuser and in no role of the
-- server's (pg_read_server_files, pg_execute_server_program ...), so no
-- server file or program is reachable from a report's text; its sessions
-- start read-only, and it has no right to change a row even where a report
-- turned that off.
--
-- Roles belong to the whole server: the role is made once, each database
-- grants it reading. The file may run again on a database made before it.

DO $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'tavex_report') THEN
    BEGIN
      CREATE ROLE tavex_report LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE NOREPLICATION NOBYPASSRLS;
    EXCEPTION WHEN duplicate_object OR unique_violation THEN
      NULL;  -- another database's schema made it at the same moment
    END;
  END IF;
END
$$;

ALTER ROLE tavex_report SET default_transaction_read_only = on;

-- No new objects in the system's schema from anyone but its owner (already
-- so in a database made by PostgreSQL 15; not in an older one).
REVOKE CREATE ON SCHEMA public FROM PUBLIC;

GRANT USAGE ON SCHEMA public TO tavex_report;
GRANT SELECT ON ALL TABLES IN SCHEMA public TO tavex_report;
-- Tables the system makes later (by the role loading this file) are readable too.
ALTER DEFAULT PRIVILEGES IN SCHEMA public GRANT SELECT ON TABLES TO tavex_report;
