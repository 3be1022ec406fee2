/*
 * Hands a database over to one owner role and cuts the rights other roles have in it.
 * GiveDatabaseToOwner drives this in a single transaction: it refuses other sessions and objects
 * of roles that are not superusers, runs the ownership script, then calls RestrictDatabaseRights,
 * WithdrawPublicRights and the caller's check before it commits. A failure at any step rolls the
 * whole handover back. The table kOwnerCatalogues feeds both the list of owner columns and the
 * search for foreign objects, so the two cannot differ. Each function works on the connection it
 * is given and reports failure by throwing Exception, except LockHoldersText, which only adds
 * detail to an error already met.
 */
#include "db/schema/roles.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

#include "db/schema/schema.h"
#include "platform/system/exception.h"

namespace tavex {

// Fits the plain-name pattern that GiveDatabaseToOwner and WithdrawPublicRights demand; a name
// with a capital letter or a hyphen would be refused by both.
const QString kOwnerRoleName = QStringLiteral("tavex_owner");

// Roles belong to the whole server and not to one database, so it does not matter which database
// Admin is connected to, but its role must be allowed to create roles.
void CreateServerRoles(QSqlDatabase& Admin) {
  // A path starting with ":/" is a Qt resource built into the program: failing to open it means
  // the resource was not linked in, not that a file is missing on the disk.
  const QString path = QStringLiteral(":/tavex/schema/roles.sql");
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw Exception(QStringLiteral("Не удалось прочитать файл схемы %1").arg(path));
  QSqlQuery q(Admin);
  // The script goes out as one text with no parameters, which lets it hold several statements.
  // PostgreSQL runs such a text as one transaction unless the script has transaction commands of
  // its own.
  if (!q.exec(QString::fromUtf8(file.readAll())))
    throw Exception(QStringLiteral("Не удалось создать роли системы: %1").arg(q.lastError().text()));
}

namespace {

// The catalogues with an owner column; Class: the catalogue the server
// describes their rows by; Where: rows left out, whose owner is always that
// of another row listed (an index, a table's row type, an array type), or
// that belong to another database.
struct TOwnerCatalogue {
  // The bare name: ForeignObjects puts pg_catalog before it and gives it the alias t. The
  // catalogue must have an oid column, which the query reads for the description.
  const char* Catalogue;
  // Holds the oid of a role, joined to pg_authid to learn whether that role is a superuser.
  const char* Column;
  // Differs from Catalogue only for large objects: their owner stands in pg_largeobject_metadata,
  // while pg_describe_object knows them by pg_largeobject.
  const char* Class;
  // A condition over the alias t, without the word WHERE; null when every row of the catalogue
  // counts.
  const char* Where;
};

// The texts go into the SQL unquoted, so they must stay constants. All rows end up in one
// statement, so a catalogue or column the server does not have fails the whole search, not one
// branch of it. Schemas owned by pg_database_owner are left out because that role stands for
// whoever owns the database; it is no superuser, so a "public" schema owned by it would otherwise
// be reported as foreign.
const TOwnerCatalogue kOwnerCatalogues[] = {
    {"pg_class", "relowner", "pg_class",
     "t.relkind OPERATOR(pg_catalog.<>) ALL ('{i,I,t}'::pg_catalog.\"char\"[])"},
    {"pg_proc", "proowner", "pg_proc", nullptr},
    {"pg_type", "typowner", "pg_type",
     "t.typrelid OPERATOR(pg_catalog.=) 0 AND NOT EXISTS (SELECT 1 FROM pg_catalog.pg_type e "
     "WHERE e.typarray OPERATOR(pg_catalog.=) t.oid)"},
    {"pg_operator", "oprowner", "pg_operator", nullptr},
    {"pg_opclass", "opcowner", "pg_opclass", nullptr},
    {"pg_opfamily", "opfowner", "pg_opfamily", nullptr},
    {"pg_namespace", "nspowner", "pg_namespace",
     "NOT EXISTS (SELECT 1 FROM pg_catalog.pg_authid o WHERE o.oid OPERATOR(pg_catalog.=) t.nspowner "
     "AND o.rolname OPERATOR(pg_catalog.=) 'pg_database_owner')"},
    {"pg_collation", "collowner", "pg_collation", nullptr},
    {"pg_conversion", "conowner", "pg_conversion", nullptr},
    {"pg_ts_config", "cfgowner", "pg_ts_config", nullptr},
    {"pg_ts_dict", "dictowner", "pg_ts_dict", nullptr},
    {"pg_extension", "extowner", "pg_extension", nullptr},
    {"pg_foreign_data_wrapper", "fdwowner", "pg_foreign_data_wrapper", nullptr},
    {"pg_foreign_server", "srvowner", "pg_foreign_server", nullptr},
    {"pg_publication", "pubowner", "pg_publication", nullptr},
    {"pg_statistic_ext", "stxowner", "pg_statistic_ext", nullptr},
    {"pg_largeobject_metadata", "lomowner", "pg_largeobject", nullptr},
    {"pg_event_trigger", "evtowner", "pg_event_trigger", nullptr},
    {"pg_language", "lanowner", "pg_language", nullptr},
    {"pg_default_acl", "defaclrole", "pg_default_acl", nullptr},
    // Shared by the server's databases: only this one's.
    {"pg_subscription", "subowner", "pg_subscription",
     "t.subdbid OPERATOR(pg_catalog.=) (SELECT d.oid FROM pg_catalog.pg_database d "
     "WHERE d.datname OPERATOR(pg_catalog.=) pg_catalog.current_database())"},
};

}  // namespace

// Gives the pairs in the order of the table, exactly those ForeignObjects reads, so a caller can
// compare them with the owner columns the server really has.
QList<TOwnerColumn> OwnerColumns() {
  QList<TOwnerColumn> columns;
  for (const TOwnerCatalogue& c : kOwnerCatalogues) columns.append(TOwnerColumn{c.Catalogue, c.Column});
  return columns;
}

// Lists what is owned by roles that are not superusers, one entry per role. No role is excepted by
// name, the future owner included. An owner whose role no longer exists is listed too: the left
// join gives it a null rolsuper, which IS NOT TRUE accepts. Reading pg_authid needs a superuser's
// session by default.
QList<TForeignOwner> ForeignObjects(QSqlDatabase& Admin) {
  // One branch per catalogue, all in one statement; every name and operator
  // qualified, so the session's search path decides nothing. A temporary
  // object of a session still open counts too.
  static const QString sql = [] {
    // Built on the first call and kept, since the table it comes from is constant.
    QStringList branches;
    // The five values are replaced in one pass, so a placeholder inside a value would not be
    // expanded. For pg_proc the branch selects t.proowner as the owner, describes t.oid by
    // pg_catalog.pg_proc, gives false for defaults and has no WHERE. Only the pg_default_acl
    // branch gives true, which later sets DefaultPrivileges.
    for (const TOwnerCatalogue& c : kOwnerCatalogues)
      branches << QStringLiteral("SELECT t.%2 AS owner, pg_catalog.pg_describe_object("
                                 "'pg_catalog.%3'::pg_catalog.regclass, t.oid, 0) AS what, %4 AS defaults "
                                 "FROM pg_catalog.%1 t%5")
                      .arg(QLatin1String(c.Catalogue), QLatin1String(c.Column), QLatin1String(c.Class),
                           QLatin1String(qstrcmp(c.Catalogue, "pg_default_acl") == 0 ? "true" : "false"),
                           c.Where ? QStringLiteral(" WHERE ") + QLatin1String(c.Where) : QString());
    // Role oids below 16384 are those PostgreSQL assigns when the cluster is created, which is how
    // a predefined role is told from one made later. The order by role name is needed by the loop
    // below, which starts a new entry whenever the name changes; the order by description keeps
    // the text the same from run to run.
    return QStringLiteral("SELECT pg_catalog.pg_get_userbyid(o.owner), o.owner OPERATOR(pg_catalog.<) "
                          "'16384'::pg_catalog.oid, o.what, o.defaults FROM (%1) o "
                          "LEFT JOIN pg_catalog.pg_authid a ON a.oid OPERATOR(pg_catalog.=) o.owner "
                          "WHERE a.rolsuper IS NOT TRUE ORDER BY 1, 3")
        .arg(branches.join(QStringLiteral(" UNION ALL ")));
  }();
  QSqlQuery q(Admin);
  // The rows are read once from first to last, so the driver need not keep them for going back.
  q.setForwardOnly(true);
  if (!q.exec(sql))
    throw Exception(QStringLiteral("Не удалось прочитать владельцев объектов базы данных: %1").arg(q.lastError().text()));
  QList<TForeignOwner> found;
  while (q.next()) {
    const QString role = q.value(0).toString();
    // Groups neighbouring rows: (a, x), (a, y), (b, z) give two entries, a with x and y, and b
    // with z. The empty list is tested first because last() needs an element.
    if (found.isEmpty() || found.last().Role != role) {
      TForeignOwner owner;
      owner.Role = role;
      owner.Predefined = q.value(1).toBool();
      found.append(owner);
    }
    found.last().Objects << q.value(2).toString();
    // Set by any default-privileges row and not cleared by the role's other rows. It is kept apart
    // because REASSIGN OWNED does not move default privileges, so they need a remedy of their own.
    if (q.value(3).toBool()) found.last().DefaultPrivileges = true;
  }
  // An empty list means that every object the table covers belongs to a superuser.
  return found;
}

// Turns a list from ForeignObjects into the administrator's message: who owns what, and which
// command settles it for each role. It changes nothing and assumes the list is not empty.
QString ForeignObjectsText(const QString& Database, const QString& Administrator, const QList<TForeignOwner>& Foreign) {
  QStringList roles, remedies;
  // With no administrator's name known, the commands carry a placeholder the reader fills in.
  const QString admin = Administrator.isEmpty() ? QStringLiteral("<администратор>") : Administrator;
  for (const TForeignOwner& owner : Foreign) {
    // At most ten objects are named per role, so that a role owning thousands does not swamp the
    // message: with 13 objects the first ten are written out and the rest become "и ещё 3".
    const qsizetype shown = std::min<qsizetype>(owner.Objects.size(), 10);
    QString text = QStringLiteral("роль %1: %2").arg(owner.Role, owner.Objects.mid(0, shown).join(QStringLiteral(", ")));
    if (owner.Objects.size() > shown) text += QStringLiteral(" и ещё %1").arg(owner.Objects.size() - shown);
    roles << text;
    // A predefined role gets advice to alter its objects one by one, since the server refuses
    // REASSIGN OWNED for roles it needs itself. Other roles get the single command.
    if (owner.Predefined)
      remedies << QStringLiteral("объекты встроенной роли %1 - по одному: ALTER ... OWNER TO %2").arg(owner.Role, admin);
    else
      remedies << QStringLiteral("REASSIGN OWNED BY %1 TO %2").arg(owner.Role, admin);
    // Comes in addition to the remedy above, so one role can add two entries to the list.
    if (owner.DefaultPrivileges)
      remedies << QStringLiteral("права по умолчанию роли %1 - ALTER DEFAULT PRIVILEGES FOR ROLE %1 ... REVOKE ...")
                      .arg(owner.Role);
  }
  // All three values go into one arg call: object names come from the database, and with chained
  // calls a name containing "%2" would be taken for a placeholder.
  return QStringLiteral("В базе данных %1 есть объекты ролей, которые не являются суперпользователями (%2). "
                        "Они могли бы выполниться с правами администратора или перейти к роли программы, поэтому "
                        "база данных не обновляется и не передаётся роли программы. База данных не изменена. "
                        "Проверьте эти объекты; если им можно доверять, передайте их администратору, подключившись "
                        "к этой базе данных (%3), и запустите обновление снова.")
      .arg(Database, roles.join(QStringLiteral("; ")), remedies.join(QStringLiteral("; ")));
}

// Takes CREATE on each schema from everyone but that schema's owner, and CREATE on the database
// from everyone but the database's owner. TEMPORARY is taken only from PUBLIC and the report role;
// a grant of it to another named role stays. A database whose rights were never changed has a null
// datacl, so acldefault supplies the built-in ones; without it the loop would find no rows and
// PUBLIC would keep TEMPORARY. Grantee 0 is PUBLIC. CASCADE also takes what a grantee passed on to
// others.
void RestrictDatabaseRights(QSqlDatabase& Db) {
  // Every name and operator qualified: the session may be the
  // administrator's in a database it does not own yet.
  const QString sql = QStringLiteral(R"SQL(
DO $restrict$
DECLARE
  report CONSTANT pg_catalog.name := '%1';
  r record;
BEGIN
  FOR r IN SELECT n.nspname, x.grantee FROM pg_catalog.pg_namespace n
             CROSS JOIN LATERAL pg_catalog.aclexplode(n.nspacl) x
           WHERE x.privilege_type OPERATOR(pg_catalog.=) 'CREATE'
             AND x.grantee OPERATOR(pg_catalog.<>) n.nspowner LOOP
    EXECUTE pg_catalog.format('REVOKE CREATE ON SCHEMA %I FROM %s CASCADE', r.nspname,
                              CASE WHEN r.grantee OPERATOR(pg_catalog.=) 0 THEN 'PUBLIC'
                                   ELSE pg_catalog.quote_ident(pg_catalog.pg_get_userbyid(r.grantee)) END);
  END LOOP;
  FOR r IN SELECT DISTINCT x.grantee, x.privilege_type FROM pg_catalog.pg_database d
             CROSS JOIN LATERAL pg_catalog.aclexplode(COALESCE(d.datacl, pg_catalog.acldefault('d', d.datdba))) x
           WHERE d.datname OPERATOR(pg_catalog.=) pg_catalog.current_database()
             AND x.grantee OPERATOR(pg_catalog.<>) d.datdba
             AND (x.privilege_type OPERATOR(pg_catalog.=) 'CREATE'
                  OR (x.privilege_type OPERATOR(pg_catalog.=) 'TEMPORARY'
                      AND (x.grantee OPERATOR(pg_catalog.=) 0
                           OR x.grantee OPERATOR(pg_catalog.=) (SELECT o.oid FROM pg_catalog.pg_roles o
                                                                 WHERE o.rolname OPERATOR(pg_catalog.=) report)))) LOOP
    EXECUTE pg_catalog.format('REVOKE %s ON DATABASE %I FROM %s CASCADE', r.privilege_type,
                              pg_catalog.current_database(),
                              CASE WHEN r.grantee OPERATOR(pg_catalog.=) 0 THEN 'PUBLIC'
                                   ELSE pg_catalog.quote_ident(pg_catalog.pg_get_userbyid(r.grantee)) END);
  END LOOP;
END
$restrict$
)SQL")
                          .arg(kReportRoleName);
  // The report role's name is compared as text and not resolved to a role, so a server without
  // that role causes no error: nothing matches it and the other revokes still run.
  QSqlQuery q(Db);
  if (!q.exec(sql))
    throw Exception(QStringLiteral("Не удалось ограничить права других ролей в базе данных: %1").arg(q.lastError().text()));
}

// Admin must be a superuser's session with no transaction open, and the role Owner must exist
// already, as the script's cast to regrole fails otherwise. Check may be empty; if given, it
// refuses the handover by throwing. On return everything is committed; on an exception the changes
// are rolled back.
void GiveDatabaseToOwner(QSqlDatabase& Admin, const QString& Owner, const std::function<void()>& Check) {
  // The name goes into the statement's text (a DO block takes no
  // parameters): only a plain name, which needs no quoting, is taken.
  static const QRegularExpression plain(QStringLiteral("^[a-z_][a-z0-9_]{0,62}$"));
  // The pattern allows 63 characters, PostgreSQL's usual limit for a name, so the server does not
  // cut it short. "tavex_owner" passes; "Owner-1" and an empty name are refused before anything is
  // sent.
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
  // The steps below rely on the transaction: outside one, SET LOCAL has no effect and a table made
  // with ON COMMIT DROP would be gone before the next statement.
  if (!Admin.transaction())
    throw Exception(QStringLiteral("Не удалось начать транзакцию: %1").arg(Admin.lastError().text()));
  // The path set below names pg_temp last on purpose: when it is left out, the server searches the
  // temporary schema first for tables and types. The setting ends with the transaction, so the
  // caller's session gets its own path back.
  QSqlQuery q(Admin);
  // For a session opened without the catalogue-only path (the names the
  // statement prints for ALTER are then qualified, and none is looked up
  // elsewhere).
  if (!q.exec(QStringLiteral("SET LOCAL search_path = pg_catalog, pg_temp"))) {
    // Copied before the rollback, so that the message tells of the statement that failed.
    const QString error = q.lastError().text();
    Admin.rollback();
    throw Exception(QStringLiteral("Не удалось передать базу данных роли %1: %2").arg(Owner, error));
  }
  // Read in the transaction that gives: what another role owns is never
  // given, nor its defaults moved.
  bool lockTimeout = false;
  try {
    // What the hold checked before it gave up its own view of the database
    // is read again here: whatever a session made before it was ended is
    // refused with the rest.
    RefuseOtherSessions(Admin);
    // Must come before the script: afterwards the objects would belong to Owner and nothing would
    // show whose they had been.
    const QList<TForeignOwner> foreign = ForeignObjects(Admin);
    if (!foreign.isEmpty()) throw Exception(ForeignObjectsText(Admin.databaseName(), Admin.userName(), foreign));
    if (!q.exec(sql)) {
      // 55P03 is PostgreSQL's code for a lock that could not be obtained, as when lock_timeout
      // runs out. It is noted here because the handler below sees only an Exception with its text.
      // Only the ownership script sets the flag; a lock missed in another step is reported with
      // that step's own message.
      lockTimeout = q.lastError().nativeErrorCode() == QLatin1String("55P03");
      throw Exception(QStringLiteral("Не удалось передать базу данных роли %1: %2").arg(Owner, q.lastError().text()));
    }
    // Follows the script, so that the owners whose rights it spares are the new ones.
    RestrictDatabaseRights(Admin);
    // Owner is passed so that it keeps its reading of the session activity, which PUBLIC loses
    // here.
    WithdrawPublicRights(Admin, Owner);
    // Runs last, on the database as it will be after the commit but while all of it can still be
    // undone.
    if (Check) Check();
  } catch (const Exception& e) {
    // The rollback comes before the search for lock holders: after an error the server accepts no
    // query in the transaction until it is rolled back.
    Admin.rollback();
    if (!lockTimeout) throw;
    // Read after the failure, so a holder that has finished in the meantime is no longer found;
    // the message then says that nobody was found.
    const QString holders = LockHoldersText(Admin);
    throw Exception(e.Message() + QStringLiteral(" Её объекты заняты другими (%1), база данных не изменена.")
                                      .arg(holders.isEmpty() ? QStringLiteral("кем - не найдено") : holders));
  } catch (...) {
    // Whatever else is thrown, for instance by Check, must not leave the transaction open on the
    // caller's connection.
    Admin.rollback();
    throw;
  }
  // Other sessions see the new owners and rights only from here on, all at once; the temporary
  // table give_spaces is dropped with the commit.
  if (!Admin.commit())
    throw Exception(QStringLiteral("Не удалось передать базу данных роли %1: %2").arg(Owner, Admin.lastError().text()));
}

// Names the server's own functions and views that PUBLIC is to lose. They are names without
// signatures, and WithdrawPublicRights joins them with commas into array literals, so a name must
// hold no comma, quote or brace. A name the server does not have matches no row and causes no
// error.
TWithdrawnRights WithdrawnRights() {
  TWithdrawnRights rights;
  // lo_import and lo_export (the server's files) are the superusers'
  // already; taken again should an administrator have granted them.
  rights.Routines = {QStringLiteral("lo_creat"),      QStringLiteral("lo_create"),   QStringLiteral("lo_from_bytea"),
                     QStringLiteral("lo_import"),     QStringLiteral("lo_export"),   QStringLiteral("lo_put"),
                     QStringLiteral("lowrite"),       QStringLiteral("lo_truncate"), QStringLiteral("lo_truncate64"),
                     QStringLiteral("lo_unlink"),     QStringLiteral("pg_terminate_backend"),
                     QStringLiteral("pg_cancel_backend"), QStringLiteral("pg_stat_get_activity"),
                     QStringLiteral("pg_stat_get_backend_activity")};
  rights.Views = {QStringLiteral("pg_stat_activity")};
  // Both the view and the function are needed: functions called in a view are checked against the
  // role that queries it, so SELECT on pg_stat_activity alone would not let the owner read it. A
  // name here has effect only if it also stands in Routines or Views, which are what the loops
  // walk.
  rights.OwnerKeeps = {QStringLiteral("pg_stat_activity"), QStringLiteral("pg_stat_get_activity")};
  return rights;
}

// Takes the listed rights from PUBLIC only: what was granted to a role by name stays, and
// superusers are not bound by these rights. The grants are stored in the database's own
// catalogues, so other databases of the server keep theirs. Running it again does no harm.
void WithdrawPublicRights(QSqlDatabase& Admin, const QString& Owner) {
  static const QRegularExpression plain(QStringLiteral("^[a-z_][a-z0-9_]{0,62}$"));
  // An empty Owner is allowed here, unlike in GiveDatabaseToOwner, and means that nobody gets a
  // right back: the list of kept names is then empty too, so the GRANT with an empty role name is
  // not reached.
  if (!Owner.isEmpty() && !plain.match(Owner).hasMatch())
    throw Exception(QStringLiteral("Недопустимое имя роли: '%1'").arg(Owner));
  const TWithdrawnRights rights = WithdrawnRights();
  // Every signature of each name, as the catalogue of this server has it.
  const QString sql = QStringLiteral(R"SQL(
DO $withdraw$
DECLARE
  r record;
BEGIN
  FOR r IN SELECT p.oid::pg_catalog.regprocedure AS routine, p.proname OPERATOR(pg_catalog.=) ANY ('{%2}') AS kept
           FROM pg_catalog.pg_proc p
           WHERE p.pronamespace OPERATOR(pg_catalog.=) 'pg_catalog'::pg_catalog.regnamespace
             AND p.proname OPERATOR(pg_catalog.=) ANY ('{%1}') LOOP
    EXECUTE pg_catalog.format('REVOKE EXECUTE ON FUNCTION %s FROM PUBLIC', r.routine);
    IF r.kept THEN
      EXECUTE pg_catalog.format('GRANT EXECUTE ON FUNCTION %s TO %I', r.routine, '%4');
    END IF;
  END LOOP;
  FOR r IN SELECT c.oid::pg_catalog.regclass AS view, c.relname OPERATOR(pg_catalog.=) ANY ('{%2}') AS kept
           FROM pg_catalog.pg_class c
           WHERE c.relnamespace OPERATOR(pg_catalog.=) 'pg_catalog'::pg_catalog.regnamespace
             AND c.relname OPERATOR(pg_catalog.=) ANY ('{%3}') LOOP
    EXECUTE pg_catalog.format('REVOKE ALL ON %s FROM PUBLIC', r.view);
    IF r.kept THEN
      EXECUTE pg_catalog.format('GRANT SELECT ON %s TO %I', r.view, '%4');
    END IF;
  END LOOP;
END
$withdraw$
)SQL")
                          .arg(rights.Routines.join(QLatin1Char(',')),
                               Owner.isEmpty() ? QString() : rights.OwnerKeeps.join(QLatin1Char(',')),
                               rights.Views.join(QLatin1Char(',')), Owner);
  // With Owner "tavex_owner", pg_cancel_backend is not among the kept names and is only revoked,
  // while pg_stat_get_activity is revoked from PUBLIC and then granted to tavex_owner. The revoke
  // and the grants are one DO statement, so they take effect together or not at all.
  QSqlQuery q(Admin);
  if (!q.exec(sql))
    throw Exception(QStringLiteral("Не удалось ограничить права других ролей в базе данных: %1").arg(q.lastError().text()));
}

// Returns the identifiers in order, separated by commas, or an empty string when there are none.
// The view lists prepared transactions of the whole server, hence the filter by name; Database may
// be another than the one Session is connected to.
QString PreparedTransactions(QSqlDatabase& Session, const QString& Database) {
  QSqlQuery q(Session);
  q.prepare(QStringLiteral("SELECT pg_catalog.string_agg(p.gid, ', ' ORDER BY p.gid) FROM pg_catalog.pg_prepared_xacts p "
                           "WHERE p.database OPERATOR(pg_catalog.=) ?"));
  q.addBindValue(Database);
  // An aggregate without GROUP BY gives a row even over nothing, so a missing row is a failed
  // reading and is not taken for "no transactions".
  if (!q.exec() || !q.next())
    throw Exception(QStringLiteral("Не удалось прочитать подготовленные транзакции базы данных %1: %2")
                        .arg(Database, q.lastError().text()));
  // With nothing to join, string_agg gives null, which toString turns into the empty string.
  return q.value(0).toString();
}

// Throws when another client is connected to the current database or a prepared transaction is
// left in it. It ends no session itself. The server's own processes, such as autovacuum, are not
// counted, nor is the calling session.
void RefuseOtherSessions(QSqlDatabase& Admin) {
  QSqlQuery q(Admin);
  // The activity is read afresh, not as the transaction first saw it; the
  // sessions before the prepared transactions, so that one ended between
  // the two readings has left its prepared transaction to be seen.
  if (!q.exec(QStringLiteral("SELECT pg_catalog.pg_stat_clear_snapshot()")) ||
      !q.exec(QStringLiteral(
          "SELECT pg_catalog.current_database(), pg_catalog.string_agg(pg_catalog.format('%s (роль %s, программа «%s»)', "
          "a.pid, a.usename, a.application_name), ', ' ORDER BY a.pid) FROM pg_catalog.pg_stat_activity a "
          "WHERE a.datname OPERATOR(pg_catalog.=) pg_catalog.current_database() "
          "AND a.pid OPERATOR(pg_catalog.<>) pg_catalog.pg_backend_pid() "
          "AND a.backend_type OPERATOR(pg_catalog.=) 'client backend'")) ||
      !q.next())
    throw Exception(QStringLiteral("Не удалось прочитать сессии базы данных: %1").arg(q.lastError().text()));
  const QString name = q.value(0).toString();
  // Null means no other session. A session with missing details still counts, since format prints
  // a null as empty text and the joined list is then not null.
  if (!q.value(1).isNull())
    throw Exception(QStringLiteral("В базу данных %1 вошли другие сессии, пока она проверялась (%2): она не "
                                   "передаётся роли программы. База данных не изменена.")
                        .arg(name, q.value(1).toString()));
  // A prepared transaction outlives its session and can be committed later, bringing in objects
  // that the checks, which see only committed rows, could not find.
  const QString prepared = PreparedTransactions(Admin, name);
  if (!prepared.isEmpty())
    throw Exception(QStringLiteral("В базе данных %1 есть подготовленные транзакции (%2): пока они не завершены "
                                   "(COMMIT PREPARED или ROLLBACK PREPARED), базу данных нельзя проверить и передать. "
                                   "База данных не изменена.")
                        .arg(name, prepared));
}

// Names who holds locks that may stand in the way of work on Database; an empty name means the
// current one. An empty result means either that nobody was found or that the query failed, so
// callers should word it as unknown, as GiveDatabaseToOwner does. Session must not be in a failed
// transaction, or the query is refused.
QString LockHoldersText(QSqlDatabase& Session, const QString& Database) {
  // Locks in the database, those on the database itself and on the
  // server's shared catalogues (held in any other). A prepared transaction
  // holds its locks with no session: its locks show the virtual id it had
  // (PostgreSQL 15), so it is found through the lock on its own
  // transaction id, which carries the same virtual id, and named as
  // ROLLBACK PREPARED takes it, with its owner, when it was prepared and the
  // database it was prepared in (where it is ended).
  QSqlQuery q(Session);
  // Only granted locks of others count. Locks on transaction ids are left out, since running
  // transactions hold them on themselves whatever they touch. DISTINCT folds the many locks of one
  // session into one entry. A prepared transaction 750 is matched directly if its locks show
  // "-1/750"; if they show, say, "4/12", it is found through the granted lock on transaction id
  // 750 that carries the same "4/12".
  q.prepare(QStringLiteral(
      "WITH db AS (SELECT d.oid FROM pg_catalog.pg_database d WHERE d.datname OPERATOR(pg_catalog.=) "
      "COALESCE(NULLIF(?, ''), pg_catalog.current_database())) "
      "SELECT DISTINCT CASE WHEN l.pid IS NOT NULL THEN pg_catalog.format('сессия %s (роль %s, программа «%s»)', "
      "l.pid, COALESCE(a.usename::pg_catalog.text, '?'), COALESCE(a.application_name, '')) "
      "WHEN p.gid IS NULL THEN pg_catalog.format('подготовленная транзакция %s', l.virtualtransaction) "
      "ELSE pg_catalog.format('подготовленная транзакция %L (роль %s, подготовлена %s в базе данных %s; её "
      "завершает эта роль или суперпользователь, подключившись к этой базе данных: ROLLBACK PREPARED %L)', "
      "p.gid, p.owner, pg_catalog.to_char(p.prepared, 'DD.MM.YYYY HH24:MI:SS TZ'), p.database, p.gid) END "
      "FROM pg_catalog.pg_locks l "
      "LEFT JOIN pg_catalog.pg_stat_activity a ON a.pid OPERATOR(pg_catalog.=) l.pid "
      "LEFT JOIN LATERAL (SELECT x.gid, x.owner, x.prepared, x.database FROM pg_catalog.pg_prepared_xacts x "
      "WHERE l.pid IS NULL AND (l.virtualtransaction OPERATOR(pg_catalog.=) "
      "('-1/' OPERATOR(pg_catalog.||) x.transaction::pg_catalog.text) "
      "OR EXISTS (SELECT 1 FROM pg_catalog.pg_locks t WHERE t.locktype OPERATOR(pg_catalog.=) 'transactionid' "
      "AND t.pid IS NULL AND t.granted AND t.virtualtransaction OPERATOR(pg_catalog.=) l.virtualtransaction "
      "AND t.transactionid OPERATOR(pg_catalog.=) x.transaction)) LIMIT 1) p ON true "
      "WHERE l.granted AND l.pid IS DISTINCT FROM pg_catalog.pg_backend_pid() "
      "AND l.locktype OPERATOR(pg_catalog.<>) ALL ('{virtualxid,transactionid}'::pg_catalog.text[]) "
      "AND (l.database OPERATOR(pg_catalog.=) (SELECT oid FROM db) "
      "OR (l.locktype OPERATOR(pg_catalog.=) 'relation' AND l.database OPERATOR(pg_catalog.=) '0'::pg_catalog.oid) "
      "OR (l.locktype OPERATOR(pg_catalog.=) 'object' AND l.database OPERATOR(pg_catalog.=) '0'::pg_catalog.oid "
      "AND l.classid OPERATOR(pg_catalog.=) 'pg_catalog.pg_database'::pg_catalog.regclass::pg_catalog.oid "
      "AND l.objid OPERATOR(pg_catalog.=) (SELECT oid FROM db))) ORDER BY 1"));
  q.addBindValue(Database);
  // Does not throw: the caller is already reporting an error, and a second one here would hide it.
  if (!q.exec()) return QString();
  QStringList holders;
  while (q.next()) holders << q.value(0).toString();
  return holders.join(QStringLiteral(", "));
}

}  // namespace tavex
