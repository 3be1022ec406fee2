#include "db/schema/roles.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include "platform/system/exception.h"

namespace tavex {

const QString kOwnerRoleName = QStringLiteral("tavex_owner");

void CreateServerRoles(QSqlDatabase& Admin) {
  const QString path = QStringLiteral(":/tavex/schema/roles.sql");
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw Exception(QStringLiteral("Не удалось прочитать файл схемы %1").arg(path));
  QSqlQuery q(Admin);
  if (!q.exec(QString::fromUtf8(file.readAll())))
    throw Exception(QStringLiteral("Не удалось создать роли системы: %1").arg(q.lastError().text()));
}

void GiveDatabaseToOwner(QSqlDatabase& Admin, const QString& Owner) {
  // The name goes into the statement's text (a DO block takes no
  // parameters): only a plain name, which needs no quoting, is taken.
  static const QRegularExpression plain(QStringLiteral("^[a-z_][a-z0-9_]{0,62}$"));
  if (!plain.match(Owner).hasMatch()) throw Exception(QStringLiteral("Недопустимое имя роли: '%1'").arg(Owner));
  // REASSIGN OWNED cannot take objects from the bootstrap superuser (it owns
  // the system catalogues too): the schemas' objects are walked instead.
  // Objects of an extension stay the extension's.
  const QString sql = QStringLiteral(R"SQL(
DO $give$
DECLARE
  new_owner CONSTANT name := '%1';
  r record;
BEGIN
  IF (SELECT d.datdba <> new_owner::regrole FROM pg_database d WHERE d.datname = current_database()) THEN
    EXECUTE format('ALTER DATABASE %I OWNER TO %I', current_database(), new_owner);
  END IF;
  CREATE TEMP TABLE give_spaces ON COMMIT DROP AS
    SELECT n.oid, n.nspname, n.nspowner FROM pg_namespace n
    WHERE n.nspname !~ '^pg_' AND n.nspname <> 'information_schema';
  FOR r IN SELECT s.nspname FROM give_spaces s
           WHERE s.nspowner NOT IN (new_owner::regrole, 'pg_database_owner'::regrole) LOOP
    EXECUTE format('ALTER SCHEMA %I OWNER TO %I', r.nspname, new_owner);
  END LOOP;
  -- Tables first: their indexes, triggers and column sequences go with them.
  FOR r IN SELECT c.oid::regclass AS rel, c.relkind FROM pg_class c JOIN give_spaces s ON s.oid = c.relnamespace
           WHERE c.relkind IN ('r', 'p', 'v', 'm', 'f', 'S', 'c') AND c.relowner <> new_owner::regrole
             AND NOT EXISTS (SELECT 1 FROM pg_depend d WHERE d.classid = 'pg_class'::regclass AND d.objid = c.oid
                             AND d.deptype = 'e')
           ORDER BY c.relkind = 'S' LOOP
    -- A sequence its table's owner change already took is skipped.
    CONTINUE WHEN (SELECT c.relowner = new_owner::regrole FROM pg_class c WHERE c.oid = r.rel);
    EXECUTE format('ALTER %s %s OWNER TO %I',
                   CASE r.relkind WHEN 'v' THEN 'VIEW' WHEN 'm' THEN 'MATERIALIZED VIEW' WHEN 'f' THEN 'FOREIGN TABLE'
                                  WHEN 'S' THEN 'SEQUENCE' WHEN 'c' THEN 'TYPE' ELSE 'TABLE' END,
                   r.rel, new_owner);
  END LOOP;
  FOR r IN SELECT p.oid::regprocedure AS routine FROM pg_proc p JOIN give_spaces s ON s.oid = p.pronamespace
           WHERE p.proowner <> new_owner::regrole
             AND NOT EXISTS (SELECT 1 FROM pg_depend d WHERE d.classid = 'pg_proc'::regclass AND d.objid = p.oid
                             AND d.deptype = 'e') LOOP
    EXECUTE format('ALTER ROUTINE %s OWNER TO %I', r.routine, new_owner);
  END LOOP;
  -- Domains, enumerations and ranges; a relation's row type and an array
  -- type follow their own.
  FOR r IN SELECT t.oid::regtype AS type, t.typtype FROM pg_type t JOIN give_spaces s ON s.oid = t.typnamespace
           WHERE t.typtype IN ('d', 'e', 'r') AND t.typowner <> new_owner::regrole
             AND NOT EXISTS (SELECT 1 FROM pg_depend d WHERE d.classid = 'pg_type'::regclass AND d.objid = t.oid
                             AND d.deptype = 'e') LOOP
    EXECUTE format('ALTER %s %s OWNER TO %I', CASE r.typtype WHEN 'd' THEN 'DOMAIN' ELSE 'TYPE' END, r.type, new_owner);
  END LOOP;
END
$give$
)SQL")
                          .arg(Owner);
  if (!Admin.transaction())
    throw Exception(QStringLiteral("Не удалось начать транзакцию: %1").arg(Admin.lastError().text()));
  QSqlQuery q(Admin);
  if (!q.exec(sql)) {
    const QString error = q.lastError().text();
    Admin.rollback();
    throw Exception(QStringLiteral("Не удалось передать базу данных роли %1: %2").arg(Owner, error));
  }
  if (!Admin.commit())
    throw Exception(QStringLiteral("Не удалось передать базу данных роли %1: %2").arg(Owner, Admin.lastError().text()));
}

}  // namespace tavex
