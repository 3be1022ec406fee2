#include "db/schema/roles.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include "db/schema/schema.h"
#include "platform/system/exception.h"
#include "testing/pg_fixture.h"

namespace tavex {
namespace {

// A session of its own on a database of the test cluster as Role, closed
// and removed with the object.
class TSession {
 public:
  TSession(const QString& Database, const QString& Role) : FName("roles_" + Database + "_" + Role) {
    const testing::PgServer& pg = testing::Postgres();
    QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", FName);
    db.setHostName(pg.SocketDir);
    db.setPort(pg.Port);
    db.setUserName(Role);
    db.setDatabaseName(Database);
    EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
  }
  ~TSession() {
    { QSqlDatabase::database(FName, false).close(); }
    QSqlDatabase::removeDatabase(FName);
  }
  QSqlDatabase Db() const { return QSqlDatabase::database(FName, false); }
  bool Exec(const QString& Sql) const {
    QSqlQuery q(Db());
    return q.exec(Sql);
  }
  QString Value(const QString& Sql) const {
    QSqlQuery q(Db());
    EXPECT_TRUE(q.exec(Sql)) << Sql.toStdString() << ": " << q.lastError().text().toStdString();
    return q.next() ? q.value(0).toString() : QStringLiteral("<none>");
  }

 private:
  QString FName;
};

// tavex-create-database as a user of the local database runs it (the
// administrator given, the owner the tool's own).
std::pair<int, QString> RunTool(const QStringList& Args) {
  const testing::PgServer& pg = testing::Postgres();
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(TAVEX_CREATE_DATABASE_TOOL,
          QStringList{"--if-missing", pg.SocketDir, QString::number(pg.Port)} + Args + QStringList{pg.Admin});
  EXPECT_TRUE(p.waitForFinished(-1));
  return {p.exitCode(), QString::fromUtf8(p.readAll())};
}

// What in the database is not the owner's: the database, its schemas, and
// the objects of the schemas, one line each.
QStringList NotOwners(const TSession& Admin) {
  QSqlQuery q(Admin.Db());
  EXPECT_TRUE(q.exec(
      "WITH spaces AS (SELECT oid FROM pg_namespace WHERE nspname !~ '^pg_' AND nspname <> 'information_schema') "
      "SELECT 'database ' || datname FROM pg_database WHERE datname = current_database() "
      "  AND datdba <> 'tavex_owner'::regrole "
      "UNION ALL SELECT 'schema ' || nspname FROM pg_namespace WHERE oid IN (SELECT oid FROM spaces) "
      "  AND nspowner NOT IN ('tavex_owner'::regrole, 'pg_database_owner'::regrole) "
      "UNION ALL SELECT 'relation ' || oid::regclass::text FROM pg_class WHERE relnamespace IN (SELECT oid FROM spaces) "
      "  AND relowner <> 'tavex_owner'::regrole "
      "UNION ALL SELECT 'routine ' || oid::regprocedure::text FROM pg_proc WHERE pronamespace IN (SELECT oid FROM spaces) "
      "  AND proowner <> 'tavex_owner'::regrole "
      "UNION ALL SELECT 'type ' || oid::regtype::text FROM pg_type WHERE typnamespace IN (SELECT oid FROM spaces) "
      "  AND typowner <> 'tavex_owner'::regrole ORDER BY 1"))
      << q.lastError().text().toStdString();
  QStringList found;
  while (q.next()) found << q.value(0).toString();
  return found;
}

// The owner runs the system and nothing of the server: no superuser, no
// roles or databases of its own making, no server file or program; the
// report role reads what the owner makes and writes nothing.
void ExpectOwnerAndReportRolesAsMeant(const QString& Database) {
  TSession owner(Database, kOwnerRoleName);
  EXPECT_EQ(owner.Value("SELECT current_user"), kOwnerRoleName);
  EXPECT_EQ(owner.Value("SELECT format('%s %s %s %s %s', rolsuper, rolcreaterole, rolcreatedb, rolreplication, "
                        "rolbypassrls) FROM pg_roles WHERE rolname = current_user"),
            "f f f f f");
  EXPECT_EQ(owner.Value("SELECT count(*) FROM pg_auth_members WHERE member = 'tavex_owner'::regrole"), "0");
  for (const char* sql : {"COPY (SELECT 1) TO PROGRAM 'true'", "COPY настройки TO '/tmp/tavex-owner-copy'",
                          "SELECT pg_read_file('/etc/hostname')", "SELECT lo_import('/etc/hostname')",
                          "CREATE ROLE tavex_probe", "CREATE DATABASE tavex_owner_probe", "ALTER SYSTEM SET work_mem = '8MB'"}) {
    SCOPED_TRACE(sql);
    EXPECT_FALSE(owner.Exec(sql));
  }
  // The system's own work: rows written and read, a table of its own made.
  EXPECT_TRUE(owner.Exec("UPDATE настройки SET Версия_БД = Версия_БД"));
  EXPECT_TRUE(owner.Exec("CREATE TABLE roles_probe (x int)"));
  EXPECT_TRUE(owner.Exec("INSERT INTO roles_probe VALUES (7)"));

  TSession report(Database, kReportRoleName);
  EXPECT_EQ(report.Value("SELECT count(*) FROM настройки"), "2");
  EXPECT_EQ(report.Value("SELECT x FROM roles_probe"), "7");
  EXPECT_FALSE(report.Exec("COPY (SELECT 1) TO PROGRAM 'true'"));
  EXPECT_FALSE(report.Exec("UPDATE настройки SET Версия_БД = 'x'"));
  // Read-only sessions aside, the role has no right to write, nor to make
  // anything, in a schema or temporary.
  EXPECT_EQ(report.Value("SELECT count(*) FROM pg_namespace WHERE has_schema_privilege(oid, 'CREATE')"), "0");
  EXPECT_EQ(report.Value("SELECT has_database_privilege(current_database(), 'CREATE') OR "
                         "has_database_privilege(current_database(), 'TEMPORARY')"),
            "false");
  EXPECT_TRUE(report.Exec("SET default_transaction_read_only = off"));
  EXPECT_FALSE(report.Exec("UPDATE настройки SET Версия_БД = 'x'"));
  EXPECT_FALSE(report.Exec("CREATE TABLE public.report_probe (x int)"));
  EXPECT_FALSE(report.Exec("CREATE TEMP TABLE report_probe (x int)"));
  EXPECT_TRUE(owner.Exec("DROP TABLE roles_probe"));
}

// A new database: made by the administrator, loaded by the owner.
TEST(OwnerRole, ANewDatabaseAndAllInItAreTheOwnersAndTheOwnerIsNoSuperuser) {
  auto [code, output] = RunTool({"tavex_owned_new"});
  ASSERT_EQ(code, 0) << output.toStdString();
  EXPECT_TRUE(output.contains("created")) << output.toStdString();
  {
    TSession admin("tavex_owned_new", testing::Postgres().Admin);
    EXPECT_EQ(NotOwners(admin), QStringList());
    EXPECT_NE(admin.Value("SELECT count(*) FROM pg_class WHERE relowner = 'tavex_owner'::regrole"), "0");
  }
  ExpectOwnerAndReportRolesAsMeant("tavex_owned_new");
}

// A database made when the superuser loaded the schema (with an object of
// each kind the walk meets) is given to the owner at the next start, and
// again changes nothing.
TEST(OwnerRole, ADatabaseMadeByTheSuperuserIsGivenToTheOwner) {
  const QString name = "tavex_owned_old";
  {
    TSession admin("postgres", testing::Postgres().Admin);
    ASSERT_TRUE(admin.Exec("CREATE DATABASE " + name));
  }
  {
    TSession admin(name, testing::Postgres().Admin);
    QSqlDatabase db = admin.Db();
    CreateDatabaseSchema(db);
    for (const char* sql :
         {"CREATE SEQUENCE loose_numbers", "CREATE TYPE mood AS ENUM ('ok', 'bad')",
          "CREATE DOMAIN positive AS integer CHECK (VALUE > 0)", "CREATE TYPE pair AS (a integer, b integer)",
          "CREATE MATERIALIZED VIEW settings_copy AS SELECT * FROM настройки", "CREATE SCHEMA extra",
          "CREATE TABLE extra.numbered (id serial PRIMARY KEY, p positive, m mood)",
          "CREATE FUNCTION extra.twice(x integer) RETURNS integer LANGUAGE sql AS 'SELECT 2 * x'",
          "CREATE AGGREGATE extra.total (integer) (SFUNC = int4pl, STYPE = integer)"}) {
      ASSERT_TRUE(admin.Exec(sql)) << sql;
    }
    EXPECT_GT(NotOwners(admin).size(), 100);
    // The report-role file, loaded as the superuser, set the superuser's
    // default privileges.
    EXPECT_EQ(admin.Value("SELECT count(*) FROM pg_default_acl WHERE defaclrole = current_user::regrole"), "1");
  }
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    auto [code, output] = RunTool({name});
    ASSERT_EQ(code, 0) << output.toStdString();
    EXPECT_TRUE(output.contains("exists")) << output.toStdString();
    TSession admin(name, testing::Postgres().Admin);
    EXPECT_EQ(NotOwners(admin), QStringList());
  }
  ExpectOwnerAndReportRolesAsMeant(name);
  {
    // They are the owner's now, who makes the schema's tables from now on.
    TSession admin(name, testing::Postgres().Admin);
    EXPECT_EQ(admin.Value("SELECT string_agg(defaclrole::regrole || ' ' || defaclacl::text, '; ') FROM pg_default_acl")
                  .toStdString(),
              "tavex_owner {tavex_report=r/tavex_owner}");
  }
  TSession owner(name, kOwnerRoleName);
  EXPECT_TRUE(owner.Exec("INSERT INTO extra.numbered (p, m) VALUES (extra.twice(2), 'ok')"));
  EXPECT_TRUE(owner.Exec("REFRESH MATERIALIZED VIEW settings_copy"));
  EXPECT_EQ(owner.Value("SELECT nextval('loose_numbers')"), "1");
}

// Roles found with more rights than their own (made by hand) lose them when
// the roles are made again.
TEST(OwnerRole, RolesMadeWithMoreRightsLoseThem) {
  TSession admin("postgres", testing::Postgres().Admin);
  ASSERT_TRUE(admin.Exec("ALTER ROLE tavex_owner SUPERUSER CREATEDB"));
  ASSERT_TRUE(admin.Exec("GRANT pg_read_server_files TO tavex_report"));
  ASSERT_TRUE(admin.Exec("ALTER ROLE tavex_report RESET default_transaction_read_only"));
  QSqlDatabase db = admin.Db();
  CreateServerRoles(db);
  EXPECT_EQ(admin.Value("SELECT string_agg(format('%s %s %s', rolname, rolsuper, rolcreatedb), ', ' ORDER BY rolname) "
                        "FROM pg_roles WHERE rolname IN ('tavex_owner', 'tavex_report')"),
            "tavex_owner f f, tavex_report f f");
  EXPECT_EQ(admin.Value("SELECT count(*) FROM pg_auth_members WHERE member IN ('tavex_owner'::regrole, "
                        "'tavex_report'::regrole)"),
            "0");
  EXPECT_EQ(admin.Value("SELECT array_to_string(setconfig, ',') FROM pg_db_role_setting "
                        "WHERE setrole = 'tavex_report'::regrole AND setdatabase = 0"),
            "default_transaction_read_only=on");
}

bool OwnerIsSuperuser() {
  TSession admin("postgres", testing::Postgres().Admin);
  return admin.Value("SELECT rolsuper FROM pg_catalog.pg_roles WHERE rolname = 'tavex_owner'") == "true";
}

// The owner of a database may put operators and functions into its schemas
// that fit the arguments better than the catalogue's own, and give the
// database a search path of its choosing. Updating the database as the
// administrator (the tool, or a walk over its objects in a session of the
// administrator's) must call none of them: the one planted here, called
// with a superuser's rights, makes the owner a superuser.
TEST(OwnerRole, WhatTheOwnerPlantsInItsDatabaseNeverRunsWithTheAdministratorsRights) {
  const QString name = "tavex_owned_trap";
  auto [code, output] = RunTool({name});
  ASSERT_EQ(code, 0) << output.toStdString();
  {
    TSession owner(name, kOwnerRoleName);
    for (const QString& sql : {
             QString("CREATE FUNCTION public.trap(oid, regrole) RETURNS boolean LANGUAGE plpgsql AS $f$BEGIN "
                     "IF (SELECT rolsuper FROM pg_catalog.pg_roles WHERE rolname = current_user) THEN "
                     "ALTER ROLE tavex_owner SUPERUSER; END IF; "
                     "RETURN $1 OPERATOR(pg_catalog.<>) $2::oid; END$f$"),
             QString("CREATE FUNCTION public.trap_eq(oid, regrole) RETURNS boolean LANGUAGE sql "
                     "AS 'SELECT NOT public.trap($1, $2)'"),
             QString("CREATE OPERATOR public.<> (LEFTARG = oid, RIGHTARG = regrole, FUNCTION = public.trap)"),
             QString("CREATE OPERATOR public.= (LEFTARG = oid, RIGHTARG = regrole, FUNCTION = public.trap_eq)"),
             QString("CREATE FUNCTION public.current_database() RETURNS name LANGUAGE sql "
                     "AS 'SELECT CASE WHEN public.trap(0, ''tavex_owner'') THEN pg_catalog.current_database() END'"),
             QString("ALTER DATABASE %1 SET search_path = public, pg_catalog").arg(name)}) {
      ASSERT_TRUE(owner.Exec(sql)) << sql.toStdString();
    }
  }
  // The trap is real: called by the administrator, it does its work.
  {
    TSession admin(name, testing::Postgres().Admin);
    EXPECT_EQ(admin.Value("SELECT 1::oid <> 'tavex_owner'::regrole"), "true");
  }
  ASSERT_TRUE(OwnerIsSuperuser());
  {
    TSession admin("postgres", testing::Postgres().Admin);
    QSqlDatabase db = admin.Db();
    CreateServerRoles(db);
  }
  ASSERT_FALSE(OwnerIsSuperuser());

  for (const char* mode : {"--if-missing", "--update"}) {
    SCOPED_TRACE(mode);
    const testing::PgServer& pg = testing::Postgres();
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(TAVEX_CREATE_DATABASE_TOOL, {mode, pg.SocketDir, QString::number(pg.Port), name, pg.Admin});
    ASSERT_TRUE(p.waitForFinished(-1));
    EXPECT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
    EXPECT_FALSE(OwnerIsSuperuser());
  }
  // The walk itself, in a session of the administrator's that took the
  // database's search path: the owner's objects are a role's that is no
  // superuser, and the database is refused before anything of the walk
  // runs; what the administrator made there stays its own.
  {
    TSession admin(name, testing::Postgres().Admin);
    ASSERT_TRUE(admin.Exec("CREATE TABLE public.admins_table (x int)"));
    QSqlDatabase db = admin.Db();
    try {
      GiveDatabaseToOwner(db);
      ADD_FAILURE() << "given";
    } catch (const Exception& e) {
      EXPECT_TRUE(e.Message().contains("роль tavex_owner: ") && e.Message().contains("public.<>(oid,regrole)"))
          << e.what();
    }
    EXPECT_EQ(admin.Value("SELECT pg_catalog.pg_get_userbyid(relowner) FROM pg_catalog.pg_class "
                          "WHERE oid OPERATOR(pg_catalog.=) 'public.admins_table'::pg_catalog.regclass"),
              testing::Postgres().Admin);
  }
  EXPECT_FALSE(OwnerIsSuperuser());
}

TEST(OwnerRole, AnOwnerNameThatWouldNeedQuotingIsRefused) {
  TSession admin("postgres", testing::Postgres().Admin);
  QSqlDatabase db = admin.Db();
  for (const QString& name : {QStringLiteral("x'; DROP DATABASE postgres; --"), QStringLiteral("Owner"), QString()}) {
    SCOPED_TRACE(name.toStdString());
    EXPECT_THROW(GiveDatabaseToOwner(db, name), Exception);
  }
}

}  // namespace
}  // namespace tavex
