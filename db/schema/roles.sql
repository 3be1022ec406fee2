-- The server's roles of the system, made by an administrator (a superuser)
-- before a database is made or loaded: roles belong to the whole server, and
-- the roles below may not make roles themselves. Run again on every start
-- of the project's own cluster (scripts/pg-cluster) and by the database
-- tool; each statement leaves a role that is already right as it is.
--
-- tavex_owner: the program's own login. It owns the system's databases and
-- every object in them, and is nothing more: no superuser, no making of
-- roles or databases, in no role of the server's, so no server file or
-- program is reachable through it.
-- tavex_report: the user reports' login, which only reads
-- (postgresql/054_report_role.sql grants it reading in each database).

DO $$
DECLARE
  r record;
BEGIN
  FOR r IN SELECT * FROM (VALUES ('tavex_owner'), ('tavex_report')) AS v (name)
           WHERE NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = v.name) LOOP
    BEGIN
      EXECUTE format('CREATE ROLE %I LOGIN', r.name);
    EXCEPTION WHEN duplicate_object OR unique_violation THEN
      NULL;  -- made by another session at the same moment
    END;
  END LOOP;
  -- A role found with more rights than these (made by hand) loses them.
  FOR r IN SELECT rolname FROM pg_roles
           WHERE rolname IN ('tavex_owner', 'tavex_report')
             AND (rolsuper OR rolcreaterole OR rolcreatedb OR rolreplication OR rolbypassrls OR NOT rolcanlogin) LOOP
    EXECUTE format('ALTER ROLE %I LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE NOREPLICATION NOBYPASSRLS', r.rolname);
  END LOOP;
  FOR r IN SELECT m.rolname AS member, g.rolname AS grp FROM pg_auth_members a
           JOIN pg_roles m ON m.oid = a.member JOIN pg_roles g ON g.oid = a.roleid
           WHERE m.rolname IN ('tavex_owner', 'tavex_report') LOOP
    EXECUTE format('REVOKE %I FROM %I', r.grp, r.member);
  END LOOP;
  -- A role may change its own settings: the report role's login could have
  -- turned its read-only default off, or set others, for every client of
  -- the role. Only the read-only default stays (the program sets its limits
  -- on each session anyway).
  IF EXISTS (SELECT 1 FROM pg_db_role_setting s JOIN pg_roles ro ON ro.oid = s.setrole
             WHERE ro.rolname = 'tavex_report'
               AND (s.setdatabase <> 0 OR s.setconfig <> '{default_transaction_read_only=on}')) THEN
    FOR r IN SELECT d.datname FROM pg_db_role_setting s JOIN pg_roles ro ON ro.oid = s.setrole
             JOIN pg_database d ON d.oid = s.setdatabase WHERE ro.rolname = 'tavex_report' LOOP
      EXECUTE format('ALTER ROLE tavex_report IN DATABASE %I RESET ALL', r.datname);
    END LOOP;
    ALTER ROLE tavex_report RESET ALL;
  END IF;
  IF NOT EXISTS (SELECT 1 FROM pg_db_role_setting s JOIN pg_roles ro ON ro.oid = s.setrole
                 WHERE ro.rolname = 'tavex_report' AND s.setdatabase = 0
                   AND 'default_transaction_read_only=on' = ANY (s.setconfig)) THEN
    ALTER ROLE tavex_report SET default_transaction_read_only = on;
  END IF;
END
$$;
