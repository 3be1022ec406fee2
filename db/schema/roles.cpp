#include "db/schema/roles.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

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

QStringList ForeignObjects(QSqlDatabase& Admin) {
  // The shared catalogue records every owner of an object and of an entry
  // of default privileges in a database but the bootstrap superuser; a
  // temporary object of a session still open counts too.
  QSqlQuery q(Admin);
  if (!q.exec(QStringLiteral(
          "SELECT pg_catalog.pg_get_userbyid(s.refobjid), pg_catalog.pg_describe_object(s.classid, s.objid, s.objsubid) "
          "FROM pg_catalog.pg_shdepend s JOIN pg_catalog.pg_database d ON d.oid OPERATOR(pg_catalog.=) s.dbid "
          "WHERE d.datname OPERATOR(pg_catalog.=) pg_catalog.current_database() "
          "AND s.deptype OPERATOR(pg_catalog.=) 'o' "
          "AND s.refclassid OPERATOR(pg_catalog.=) 'pg_catalog.pg_authid'::pg_catalog.regclass "
          "AND s.refobjid OPERATOR(pg_catalog.<>) d.datdba "
          "AND s.refobjid OPERATOR(pg_catalog.<>) (SELECT r.oid FROM pg_catalog.pg_roles r "
          "WHERE r.rolname OPERATOR(pg_catalog.=) CURRENT_USER) "
          "ORDER BY 1, 2")))
    throw Exception(QStringLiteral("Не удалось прочитать владельцев объектов базы данных: %1").arg(q.lastError().text()));
  QStringList roles;
  QHash<QString, QStringList> objects;
  while (q.next()) {
    const QString role = q.value(0).toString();
    if (!objects.contains(role)) roles << role;
    objects[role] << q.value(1).toString();
  }
  QStringList found;
  for (const QString& role : roles) {
    const QStringList& what = objects[role];
    const qsizetype shown = std::min<qsizetype>(what.size(), 10);
    QString text = QStringLiteral("роль %1: %2").arg(role, what.mid(0, shown).join(QStringLiteral(", ")));
    if (what.size() > shown) text += QStringLiteral(" и ещё %1").arg(what.size() - shown);
    found << text;
  }
  return found;
}

QString ForeignObjectsText(const QString& Database, const QStringList& Foreign) {
  return QStringLiteral("В базе данных %1 есть объекты ролей, кроме её владельца и администратора (%2). "
                        "Они могли бы выполниться с правами администратора или перейти к роли программы, поэтому "
                        "база данных не обновляется и не передаётся роли программы. База данных не изменена: "
                        "удалите эти объекты или передайте их владельцу базы данных и обновите её снова.")
      .arg(Database, Foreign.join(QStringLiteral("; ")));
}

void GiveDatabaseToOwner(QSqlDatabase& Admin, const QString& Owner) {
  // The name goes into the statement's text (a DO block takes no
  // parameters): only a plain name, which needs no quoting, is taken.
  static const QRegularExpression plain(QStringLiteral("^[a-z_][a-z0-9_]{0,62}$"));
  if (!plain.match(Owner).hasMatch()) throw Exception(QStringLiteral("Недопустимое имя роли: '%1'").arg(Owner));
  // A superuser's statement in a database whose schemas another role may
  // write to: an operator or function of that role's, found by the search
  // path or matching the argument types better than the catalogue's own,
  // would run with the superuser's rights. So the path holds only the
  // catalogue and every operator, function and catalogue name is qualified.
  // REASSIGN OWNED cannot take objects from the bootstrap superuser (it owns
  // the system catalogues too): the schemas' objects are walked instead.
  // Objects of an extension stay the extension's.
  const QString sql = QStringLiteral(R"SQL(
DO $give$
DECLARE
  new_owner CONSTANT pg_catalog.name := '%1';
  owner_id CONSTANT pg_catalog.oid := new_owner::pg_catalog.regrole::pg_catalog.oid;
  r record;
BEGIN
  IF (SELECT d.datdba OPERATOR(pg_catalog.<>) owner_id FROM pg_catalog.pg_database d
      WHERE d.datname OPERATOR(pg_catalog.=) pg_catalog.current_database()) THEN
    EXECUTE pg_catalog.format('ALTER DATABASE %I OWNER TO %I', pg_catalog.current_database(), new_owner);
  END IF;
  CREATE TEMP TABLE give_spaces ON COMMIT DROP AS
    SELECT n.oid, n.nspname, n.nspowner FROM pg_catalog.pg_namespace n
    WHERE n.nspname OPERATOR(pg_catalog.!~) '^pg_' AND n.nspname OPERATOR(pg_catalog.<>) 'information_schema';
  FOR r IN SELECT s.nspname FROM pg_temp.give_spaces s
           WHERE s.nspowner OPERATOR(pg_catalog.<>) owner_id
             AND s.nspowner OPERATOR(pg_catalog.<>) 'pg_database_owner'::pg_catalog.regrole::pg_catalog.oid LOOP
    EXECUTE pg_catalog.format('ALTER SCHEMA %I OWNER TO %I', r.nspname, new_owner);
  END LOOP;
  -- Tables first: their indexes, triggers and column sequences go with them.
  FOR r IN SELECT c.oid AS rel, c.relkind FROM pg_catalog.pg_class c
             JOIN pg_temp.give_spaces s ON s.oid OPERATOR(pg_catalog.=) c.relnamespace
           WHERE c.relkind OPERATOR(pg_catalog.=) ANY ('{r,p,v,m,f,S,c}'::pg_catalog."char"[])
             AND c.relowner OPERATOR(pg_catalog.<>) owner_id
             AND NOT EXISTS (SELECT 1 FROM pg_catalog.pg_depend d
                             WHERE d.classid OPERATOR(pg_catalog.=) 'pg_catalog.pg_class'::pg_catalog.regclass::pg_catalog.oid
                               AND d.objid OPERATOR(pg_catalog.=) c.oid AND d.deptype OPERATOR(pg_catalog.=) 'e')
           ORDER BY c.relkind OPERATOR(pg_catalog.=) 'S' LOOP
    -- A sequence its table's owner change already took is skipped.
    CONTINUE WHEN (SELECT c.relowner OPERATOR(pg_catalog.=) owner_id FROM pg_catalog.pg_class c
                   WHERE c.oid OPERATOR(pg_catalog.=) r.rel);
    EXECUTE pg_catalog.format('ALTER %s %s OWNER TO %I',
                   CASE WHEN r.relkind OPERATOR(pg_catalog.=) 'v' THEN 'VIEW'
                        WHEN r.relkind OPERATOR(pg_catalog.=) 'm' THEN 'MATERIALIZED VIEW'
                        WHEN r.relkind OPERATOR(pg_catalog.=) 'f' THEN 'FOREIGN TABLE'
                        WHEN r.relkind OPERATOR(pg_catalog.=) 'S' THEN 'SEQUENCE'
                        WHEN r.relkind OPERATOR(pg_catalog.=) 'c' THEN 'TYPE' ELSE 'TABLE' END,
                   r.rel::pg_catalog.regclass, new_owner);
  END LOOP;
  FOR r IN SELECT p.oid::pg_catalog.regprocedure AS routine FROM pg_catalog.pg_proc p
             JOIN pg_temp.give_spaces s ON s.oid OPERATOR(pg_catalog.=) p.pronamespace
           WHERE p.proowner OPERATOR(pg_catalog.<>) owner_id
             AND NOT EXISTS (SELECT 1 FROM pg_catalog.pg_depend d
                             WHERE d.classid OPERATOR(pg_catalog.=) 'pg_catalog.pg_proc'::pg_catalog.regclass::pg_catalog.oid
                               AND d.objid OPERATOR(pg_catalog.=) p.oid AND d.deptype OPERATOR(pg_catalog.=) 'e') LOOP
    EXECUTE pg_catalog.format('ALTER ROUTINE %s OWNER TO %I', r.routine, new_owner);
  END LOOP;
  -- Default privileges the administrator set in the schemas (the report
  -- role's reading, granted by a schema file of then loaded as the
  -- administrator) become the owner's, who makes the schemas' objects from
  -- now on. Another role's entries are never the owner's: that role set
  -- them for what it makes, not for the system's tables.
  FOR r IN SELECT pg_catalog.pg_get_userbyid(a.defaclrole) AS maker, s.nspname, x.privilege_type, x.is_grantable,
                  CASE WHEN x.grantee OPERATOR(pg_catalog.=) 0 THEN 'PUBLIC'
                       ELSE pg_catalog.quote_ident(pg_catalog.pg_get_userbyid(x.grantee)) END AS grantee,
                  x.grantee OPERATOR(pg_catalog.=) owner_id AS to_owner,
                  CASE WHEN a.defaclobjtype OPERATOR(pg_catalog.=) 'r' THEN 'TABLES'
                       WHEN a.defaclobjtype OPERATOR(pg_catalog.=) 'S' THEN 'SEQUENCES'
                       WHEN a.defaclobjtype OPERATOR(pg_catalog.=) 'f' THEN 'FUNCTIONS' ELSE 'TYPES' END AS kind
           FROM pg_catalog.pg_default_acl a
             JOIN pg_temp.give_spaces s ON s.oid OPERATOR(pg_catalog.=) a.defaclnamespace
             CROSS JOIN LATERAL pg_catalog.aclexplode(a.defaclacl) x
           WHERE a.defaclrole OPERATOR(pg_catalog.=) (SELECT me.oid FROM pg_catalog.pg_roles me
                                                      WHERE me.rolname OPERATOR(pg_catalog.=) CURRENT_USER)
             AND a.defaclrole OPERATOR(pg_catalog.<>) owner_id
             AND x.grantee OPERATOR(pg_catalog.<>) a.defaclrole LOOP
    IF NOT r.to_owner THEN
      EXECUTE pg_catalog.format('ALTER DEFAULT PRIVILEGES FOR ROLE %I IN SCHEMA %I GRANT %s ON %s TO %s%s',
                                new_owner, r.nspname, r.privilege_type, r.kind, r.grantee,
                                CASE WHEN r.is_grantable THEN ' WITH GRANT OPTION' ELSE '' END);
    END IF;
    EXECUTE pg_catalog.format('ALTER DEFAULT PRIVILEGES FOR ROLE %I IN SCHEMA %I REVOKE %s ON %s FROM %s',
                              r.maker, r.nspname, r.privilege_type, r.kind, r.grantee);
  END LOOP;
  -- Domains, enumerations and ranges; a relation's row type and an array
  -- type follow their own.
  FOR r IN SELECT t.oid::pg_catalog.regtype AS type, t.typtype FROM pg_catalog.pg_type t
             JOIN pg_temp.give_spaces s ON s.oid OPERATOR(pg_catalog.=) t.typnamespace
           WHERE t.typtype OPERATOR(pg_catalog.=) ANY ('{d,e,r}'::pg_catalog."char"[])
             AND t.typowner OPERATOR(pg_catalog.<>) owner_id
             AND NOT EXISTS (SELECT 1 FROM pg_catalog.pg_depend d
                             WHERE d.classid OPERATOR(pg_catalog.=) 'pg_catalog.pg_type'::pg_catalog.regclass::pg_catalog.oid
                               AND d.objid OPERATOR(pg_catalog.=) t.oid AND d.deptype OPERATOR(pg_catalog.=) 'e') LOOP
    EXECUTE pg_catalog.format('ALTER %s %s OWNER TO %I',
                              CASE WHEN r.typtype OPERATOR(pg_catalog.=) 'd' THEN 'DOMAIN' ELSE 'TYPE' END,
                              r.type, new_owner);
  END LOOP;
END
$give$
)SQL")
                          .arg(Owner);
  if (!Admin.transaction())
    throw Exception(QStringLiteral("Не удалось начать транзакцию: %1").arg(Admin.lastError().text()));
  QSqlQuery q(Admin);
  // For a session opened without the catalogue-only path (the names the
  // statement prints for ALTER are then qualified, and none is looked up
  // elsewhere).
  if (!q.exec(QStringLiteral("SET LOCAL search_path = pg_catalog, pg_temp"))) {
    const QString error = q.lastError().text();
    Admin.rollback();
    throw Exception(QStringLiteral("Не удалось передать базу данных роли %1: %2").arg(Owner, error));
  }
  // Read in the transaction that gives: what another role owns is never
  // given, nor its defaults moved.
  QStringList foreign;
  try {
    foreign = ForeignObjects(Admin);
  } catch (const Exception&) {
    Admin.rollback();
    throw;
  }
  if (!foreign.isEmpty()) {
    Admin.rollback();
    throw Exception(ForeignObjectsText(Admin.databaseName(), foreign));
  }
  if (!q.exec(sql)) {
    const QString error = q.lastError().text();
    Admin.rollback();
    throw Exception(QStringLiteral("Не удалось передать базу данных роли %1: %2").arg(Owner, error));
  }
  if (!Admin.commit())
    throw Exception(QStringLiteral("Не удалось передать базу данных роли %1: %2").arg(Owner, Admin.lastError().text()));
}

}  // namespace tavex
