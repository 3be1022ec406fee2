// The database tool and the schema update against other sessions acting at
// the same time: a transaction prepared after the hold's checks, locks held
// by another login, a login trying to get into a new database before it is
// loaded, and what the report role may still do in a database the tool
// made or gave.

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "db/schema/roles.h"
#include "db/schema/schema.h"
#include "platform/system/exception.h"
#include "testing/pg_fixture.h"
#include "testing/schema_database.h"

namespace tavex {
namespace hold_test {

// A session of the test cluster, closed and removed with the object.
class TSession {
 public:
  TSession(const QString& Database, const QString& Role, const QString& Program = QString()) {
    static std::atomic<int> counter{0};
    FName = QStringLiteral("hold_test_%1").arg(++counter);
    const testing::PgServer& pg = testing::Postgres();
    QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", FName);
    db.setHostName(pg.SocketDir);
    db.setPort(pg.Port);
    db.setUserName(Role);
    db.setDatabaseName(Database);
    if (!Program.isEmpty()) db.setConnectOptions(QStringLiteral("application_name=%1").arg(Program));
    FOpen = db.open();
    FError = db.lastError().text();
  }
  ~TSession() {
    { QSqlDatabase::database(FName, false).close(); }
    QSqlDatabase::removeDatabase(FName);
  }
  bool Open() const { return FOpen; }
  const QString& Error() const { return FError; }
  QSqlDatabase Db() const { return QSqlDatabase::database(FName, false); }
  // The statement's error, empty when it ran.
  QString Try(const QString& Sql) const {
    QSqlQuery q(Db());
    return q.exec(Sql) ? QString() : q.lastError().text() + QStringLiteral(" [") + q.lastError().nativeErrorCode() + "]";
  }
  void Exec(const QString& Sql) const {
    const QString error = Try(Sql);
    EXPECT_TRUE(error.isEmpty()) << Sql.toStdString() << ": " << error.toStdString();
  }
  QString Value(const QString& Sql) const {
    QSqlQuery q(Db());
    if (!q.exec(Sql) || !q.next()) return QStringLiteral("error: ") + q.lastError().text();
    return q.value(0).toString();
  }

 private:
  QString FName;
  bool FOpen = false;
  QString FError;
};

QString AdminValue(const QString& Sql) {
  TSession admin("postgres", testing::Postgres().Admin);
  return admin.Value(Sql);
}

void AdminExec(const QString& Sql) {
  TSession admin("postgres", testing::Postgres().Admin);
  admin.Exec(Sql);
}

TSchemaServer Server(int LockTimeoutMs = kSchemaLockTimeoutMs) {
  const testing::PgServer& pg = testing::Postgres();
  TSchemaServer server;
  server.Host = pg.SocketDir;
  server.Port = pg.Port;
  server.User = pg.Admin;
  server.LockTimeoutMs = LockTimeoutMs;
  return server;
}

// The program's schema files and, after them, the file Text.
void FolderWith(const QTemporaryDir& Folder, const QByteArray& Text) {
  for (const TSchemaFile& file : SchemaHistoryFiles())
    ASSERT_TRUE(QFile::copy(file.Path, Folder.filePath(file.Name)));
  QFile f(Folder.filePath(QString("%1_added.sql").arg(SchemaVersion() + 1)));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(Text);
}

// Database Name: a copy of the schema's template, the program's role's.
void SchemaCopy(const QString& Name) {
  const QString tmpl = testing::SchemaTemplate();
  AdminExec(QString("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(Name));
  AdminExec(QString("CREATE DATABASE %1 TEMPLATE %2 OWNER %3").arg(Name, tmpl, kOwnerRoleName));
}

// A database made by the administrator before the system had its own role,
// its schema public open to every login for making objects (as before
// PostgreSQL 15) and its settings table readable by the report role: the
// tool has to hold it, check it and give it.
void ForeignCopy(const QString& Name) {
  const QString tmpl = testing::SchemaTemplate();
  AdminExec(QString("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(Name));
  AdminExec(QString("CREATE DATABASE %1 TEMPLATE %2").arg(Name, tmpl));
  TSession admin(Name, testing::Postgres().Admin);
  admin.Exec("REASSIGN OWNED BY tavex_owner TO postgres");
  admin.Exec("DROP OWNED BY tavex_owner");
  admin.Exec("GRANT CREATE ON SCHEMA public TO PUBLIC");
  admin.Exec("GRANT SELECT ON public.Настройки TO tavex_report");
}

// A transaction a login left prepared in database Name, made after the
// hold's checks (with the login's session ended since, as the hold ends
// it): holding uncommitted functions, or a lock on the system's table. The
// step that gives the database reads them again and refuses it, naming the
// transaction, with nothing given; without that reading the functions would
// be committed into a database of the program's role, or the hand-over would
// wait for ever for the lock.
TEST(DatabaseHoldTest, ATransactionPreparedAfterTheChecksRefusesTheHandOver) {
  const struct {
    const char* Case;
    const char* Work;
  } cases[] = {
      {"functions",
       "CREATE FUNCTION public.lower(varchar) RETURNS text LANGUAGE sql AS 'SELECT ''x''';"
       "CREATE FUNCTION public.trap() RETURNS int LANGUAGE sql AS 'SELECT 1'"},
      {"lock", "LOCK TABLE public.Настройки IN ACCESS SHARE MODE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    const QString name = "hold_prepared";
    ForeignCopy(name);
    {
      TSession login(name, kReportRoleName);
      ASSERT_TRUE(login.Open()) << login.Error().toStdString();
      login.Exec("SET default_transaction_read_only = off");
      login.Exec("BEGIN");
      login.Exec(QString::fromUtf8(c.Work));
      login.Exec("PREPARE TRANSACTION 'made_in_the_gap'");
    }
    // Its session gone, as the hold ends it.
    while (AdminValue(QString("SELECT count(*) FROM pg_stat_activity WHERE datname = '%1'").arg(name)) != "0")
      QThread::msleep(5);
    {
      TSession admin(name, testing::Postgres().Admin);
      // Before the step knew to refuse, the lock would hold it for ever.
      admin.Exec("SET lock_timeout = '2s'");
      admin.Exec("SET search_path = ''");
      QSqlDatabase db = admin.Db();
      try {
        GiveDatabaseToOwner(db);
        ADD_FAILURE() << "given";
      } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains("made_in_the_gap") && e.Message().contains("подготовленные транзакции"))
            << e.what();
      }
    }
    EXPECT_EQ(AdminValue(QString("SELECT datdba::regrole::text FROM pg_database WHERE datname = '%1'").arg(name)),
              testing::Postgres().Admin);
    TSession admin(name, testing::Postgres().Admin);
    admin.Exec("ROLLBACK PREPARED 'made_in_the_gap'");
    EXPECT_EQ(admin.Value("SELECT count(*) FROM pg_proc WHERE proname IN ('lower', 'trap') AND "
                          "pronamespace = 'public'::regnamespace"),
              "0");
    EXPECT_EQ(admin.Value("SELECT count(*) FROM pg_class WHERE relowner = 'tavex_owner'::regrole"), "0");
  }
  AdminExec("DROP DATABASE hold_prepared WITH (FORCE)");
}

// The tool's and the update's locks, each held by the report role (which
// needs no right for the history's key, and only reading for a table): the
// update waits no longer than its lock_timeout, then refuses naming the
// session that holds it, by role and program, and changes nothing.
TEST(DatabaseHoldTest, ALockAnotherLoginHoldsStopsTheUpdateNamingIt) {
  const struct {
    const char* Case;
    const char* Held;
    const char* File;
  } cases[] = {
      {"the history's key", "SELECT pg_advisory_xact_lock(%1)", "CREATE TABLE public.waits_for_the_key (x int);\n"},
      {"a table an update alters", "LOCK TABLE Настройки IN ACCESS SHARE MODE",
       "ALTER TABLE Настройки ADD COLUMN waits_for_the_table int;\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    const QString name = "hold_locked";
    SchemaCopy(name);
    QTemporaryDir folder;
    FolderWith(folder, c.File);
    TSession holder(name, kReportRoleName, "report_of_another");
    ASSERT_TRUE(holder.Open()) << holder.Error().toStdString();
    holder.Exec("BEGIN");
    const QString held = QString::fromUtf8(c.Held);
    holder.Exec(held.contains("%1") ? held.arg(kSchemaHistoryLock) : held);
    try {
      CreateOrUpdateSchemaDatabase(Server(200), name, folder.path());
      ADD_FAILURE() << "updated";
    } catch (const Exception& e) {
      for (const char* part : {"заняты другими сессиями", "роль tavex_report", "программа «report_of_another»",
                               "Схема базы данных не изменена"})
        EXPECT_TRUE(e.Message().contains(QString::fromUtf8(part))) << part << "\n" << e.what();
    }
    holder.Exec("ROLLBACK");
    TSession owner(name, kOwnerRoleName);
    EXPECT_EQ(owner.Value("SELECT max(Version) FROM SchemaHistory"), QString::number(SchemaVersion()));
    EXPECT_EQ(owner.Value("SELECT count(*) FROM pg_attribute WHERE attname = 'waits_for_the_table'"), "0");
    EXPECT_EQ(owner.Value("SELECT to_regclass('public.waits_for_the_key') IS NULL"), "true");
  }
  // Once the lock is let go the same update runs.
  QTemporaryDir folder;
  FolderWith(folder, "CREATE TABLE public.waits_for_the_key (x int);\n");
  EXPECT_EQ(CreateOrUpdateSchemaDatabase(Server(200), "hold_locked", folder.path()).Applied, 1);
  AdminExec("DROP DATABASE hold_locked WITH (FORCE)");
}

// The same locks held by a transaction the report role prepared (as its
// login may, read-only default and all): it outlives its session, so the
// refusal names it as ROLLBACK PREPARED takes it, with its owner and when it
// was prepared, and says how to end it; ended that way, the update runs.
TEST(DatabaseHoldTest, APreparedTransactionHoldingTheLocksIsNamedByItsGid) {
  const QString name = "hold_prepared_lock";
  SchemaCopy(name);
  QTemporaryDir folder;
  FolderWith(folder, "ALTER TABLE Настройки ADD COLUMN waits_for_the_prepared int;\n");
  {
    TSession holder(name, kReportRoleName, "report_of_another");
    ASSERT_TRUE(holder.Open()) << holder.Error().toStdString();
    holder.Exec("BEGIN");
    holder.Exec("LOCK TABLE Настройки IN ACCESS SHARE MODE");
    holder.Exec(QString("SELECT pg_advisory_xact_lock(%1)").arg(kSchemaHistoryLock));
    holder.Exec("PREPARE TRANSACTION 'left by a report'");
  }
  for (const bool toolsPath : {false, true}) {
    SCOPED_TRACE(toolsPath ? "the tool" : "the program's update");
    try {
      if (toolsPath) {
        CreateOrUpdateSchemaDatabase(Server(200), name, folder.path());
      } else {
        TSession owner(name, kOwnerRoleName);
        QSqlDatabase db = owner.Db();
        owner.Exec("SET lock_timeout = 200");
        UpdateDatabaseSchema(db, folder.path());
      }
      ADD_FAILURE() << "updated";
    } catch (const Exception& e) {
      for (const char* part : {"подготовленная транзакция 'left by a report' (роль tavex_report, подготовлена ",
                               "в базе данных hold_prepared_lock", "ROLLBACK PREPARED 'left by a report'",
                               "Схема базы данных не изменена"})
        EXPECT_TRUE(e.Message().contains(QString::fromUtf8(part))) << part << "\n" << e.what();
      EXPECT_FALSE(e.Message().contains(QRegularExpression(QStringLiteral("транзакция \\d+/\\d+")))) << e.what();
    }
  }
  // The tool names it too, with the way to end it, even where it stops.
  {
    const testing::PgServer& pg = testing::Postgres();
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(TAVEX_CREATE_DATABASE_TOOL, {"--if-missing", pg.SocketDir, QString::number(pg.Port), name, pg.Admin});
    ASSERT_TRUE(tool.waitForFinished(-1));
    const QString output = QString::fromUtf8(tool.readAll());
    EXPECT_TRUE(output.contains(QString::fromUtf8("подготовленные другими ролями")) &&
                output.contains("'left by a report' (роль tavex_report, база данных hold_prepared_lock")  &&
                output.contains("ROLLBACK PREPARED 'left by a report'"))
        << output.toStdString();
  }
  {
    TSession report(name, kReportRoleName);
    report.Exec("ROLLBACK PREPARED 'left by a report'");
  }
  EXPECT_EQ(CreateOrUpdateSchemaDatabase(Server(200), name, folder.path()).Applied, 1);
  AdminExec(QString("DROP DATABASE %1 WITH (FORCE)").arg(name));
}

// The hold's own statements (the database's owner and CONNECT) wait for a
// lock on the server's catalogue of databases no longer either: the tool
// refuses the database naming the session holding it, and the database
// keeps its owner and who may connect.
TEST(DatabaseHoldTest, ALockOnTheCatalogueOfDatabasesStopsTheHoldNamingIt) {
  const QString name = "hold_catalogue";
  ForeignCopy(name);
  const QString grants = AdminValue(
      QString("SELECT array_to_string(datacl, ',') FROM pg_database WHERE datname = '%1'").arg(name));
  TSession locker("postgres", testing::Postgres().Admin, "admin_holding_the_catalogue");
  locker.Exec("BEGIN");
  locker.Exec("LOCK TABLE pg_catalog.pg_database IN SHARE MODE");
  try {
    CreateOrUpdateSchemaDatabase(Server(200), name);
    ADD_FAILURE() << "given";
  } catch (const Exception& e) {
    for (const char* part : {"программа «admin_holding_the_catalogue»", "База данных не изменена"})
      EXPECT_TRUE(e.Message().contains(QString::fromUtf8(part))) << part << "\n" << e.what();
  }
  locker.Exec("COMMIT");
  EXPECT_EQ(AdminValue(QString("SELECT datdba::regrole::text FROM pg_database WHERE datname = '%1'").arg(name)),
            testing::Postgres().Admin);
  EXPECT_EQ(AdminValue(QString("SELECT array_to_string(datacl, ',') FROM pg_database WHERE datname = '%1'").arg(name)),
            grants);
  AdminExec(QString("DROP DATABASE %1 WITH (FORCE)").arg(name));
}

// Logins try to connect to the new database from before it exists until
// the tool has made and loaded it, and the gap between its making and the
// hold is kept open: the moment the tool's CREATE DATABASE is seen running,
// the administrator asks for a lock on the catalogue of databases that the
// hold's REVOKE waits for, and lets it go once the logins have tried again
// for a while. None gets in before the database is loaded (it is made
// closed and opened once CONNECT is only its owner's); afterwards they can.
TEST(DatabaseHoldTest, NoLoginGetsIntoANewDatabaseBeforeItIsLoaded) {
  const testing::PgServer& pg = testing::Postgres();
  const QString name = "hold_new";
  AdminExec(QString("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
  std::atomic<bool> toolDone{false};
  std::atomic<int> entered{0}, tries{0};
  // Several logins at once, each trying again the moment it is refused.
  std::vector<std::thread> logins;
  for (int i = 0; i < 4; ++i)
    logins.emplace_back([&, i] {
      const QString connection = QString("hold_new_login_%1").arg(i);
      {
        QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", connection);
        db.setHostName(pg.SocketDir);
        db.setPort(pg.Port);
        db.setUserName(kReportRoleName);
        db.setDatabaseName(name);
        while (!toolDone) {
          ++tries;
          if (db.open()) {
            // Once it is loaded and given, everyone may come in.
            QSqlQuery q(db);
            if (!q.exec("SELECT max(Version) FROM SchemaHistory") || !q.next() ||
                q.value(0).toInt() != SchemaVersion())
              ++entered;
            q.finish();
            db.close();
          }
        }
      }
      QSqlDatabase::removeDatabase(connection);
    });
  while (tries < 3) QThread::msleep(1);
  QString error;
  // The watching sessions are open before the tool starts: opening them
  // after it could take longer than its CREATE DATABASE on a busy machine.
  TSession watch("postgres", pg.Admin);
  TSession locker("postgres", pg.Admin);
  std::thread tool([&] {
    try {
      EXPECT_TRUE(CreateSchemaDatabase(Server(), name));
    } catch (const Exception& e) {
      error = e.Message();
    }
    toolDone = true;
  });
  {
    QSqlQuery seen(watch.Db());
    seen.prepare(QString("SELECT count(*) FROM pg_stat_activity WHERE state = 'active' AND query LIKE "
                         "'CREATE DATABASE %1 %%'").arg(name));
    bool creating = false;
    while (!creating && !toolDone) creating = seen.exec() && seen.next() && seen.value(0).toInt() > 0;
    EXPECT_TRUE(creating) << "the tool's CREATE DATABASE was not seen";
    if (creating) {
      locker.Exec("BEGIN");
      // Granted once the CREATE is done; the hold's REVOKE then waits for it.
      locker.Exec("LOCK TABLE pg_catalog.pg_database IN SHARE MODE");
      const int before = tries;
      while (tries < before + 40 && !toolDone) QThread::msleep(1);
      locker.Exec("COMMIT");
    }
  }
  tool.join();
  for (std::thread& login : logins) login.join();
  EXPECT_TRUE(error.isEmpty()) << error.toStdString();
  EXPECT_EQ(entered, 0);
  TSession report(name, kReportRoleName);
  EXPECT_TRUE(report.Open()) << report.Error().toStdString();
  EXPECT_EQ(report.Value("SELECT count(*) > 0 FROM SchemaHistory"), "true");
  AdminExec(QString("DROP DATABASE %1 WITH (FORCE)").arg(name));
}

// A new database whose load failed and that cannot be dropped again (a
// transaction prepared in it holds it): the refusal says why the load
// failed, that the database is left, closed to every login, and how to drop
// it; nobody can connect to it meanwhile.
TEST(DatabaseHoldTest, ANewDatabaseThatCannotBeDroppedAgainIsNamedWithTheFailure) {
  const QString name = "hold_left";
  AdminExec(QString("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
  QTemporaryDir folder;
  {
    QFile f(folder.filePath("001_left.sql"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("CREATE TABLE kept_by_it (x int);\nPREPARE TRANSACTION 'hold_left_behind';\n");
  }
  try {
    CreateOrUpdateSchemaDatabase(Server(), name, folder.path());
    ADD_FAILURE() << "made";
  } catch (const Exception& e) {
    for (const char* part : {"Ошибка в файле схемы 001_left.sql", "удалить не удалось", "ALLOW_CONNECTIONS false",
                             "DROP DATABASE hold_left WITH (FORCE)"})
      EXPECT_TRUE(e.Message().contains(QString::fromUtf8(part))) << part << "\n" << e.what();
  }
  EXPECT_EQ(AdminValue(QString("SELECT datallowconn FROM pg_database WHERE datname = '%1'").arg(name)), "false");
  {
    TSession report(name, kReportRoleName);
    EXPECT_FALSE(report.Open());
  }
  AdminExec(QString("ALTER DATABASE %1 ALLOW_CONNECTIONS true").arg(name));
  {
    TSession admin(name, testing::Postgres().Admin);
    admin.Exec("ROLLBACK PREPARED 'hold_left_behind'");
  }
  AdminExec(QString("DROP DATABASE %1 WITH (FORCE)").arg(name));
}

// In a database the tool made, and in one it gave, the report role (its
// read-only default turned off, as its login may) stores no large object,
// ends or cancels no other session of its own role, and reads no other
// session's statement; the program's role still reads the activity.
TEST(DatabaseHoldTest, TheReportRoleWritesNoLargeObjectAndTouchesNoOtherSession) {
  for (const bool made : {true, false}) {
    SCOPED_TRACE(made ? "made" : "given");
    const QString name = "hold_rights";
    if (made) {
      AdminExec(QString("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
      ASSERT_TRUE(CreateSchemaDatabase(Server(), name));
    } else {
      ForeignCopy(name);
      CreateOrUpdateSchemaDatabase(Server(), name);
    }
    TSession other(name, kReportRoleName, "report_of_another");
    ASSERT_TRUE(other.Open()) << other.Error().toStdString();
    other.Exec("BEGIN");
    other.Exec("SELECT 'the other report''s text' FROM pg_sleep(0)");
    const QString pid = other.Value("SELECT pg_backend_pid()");
    TSession report(name, kReportRoleName);
    report.Exec("SET default_transaction_read_only = off");
    for (const QString& sql :
         {QString("SELECT lo_from_bytea(0, 'data')"), QString("SELECT lo_create(0)"), QString("SELECT lo_creat(-1)"),
          QString("SELECT lo_put(0, 0, 'data')"), QString("SELECT lowrite(0, 'data')"), QString("SELECT lo_unlink(0)"),
          QString("SELECT lo_truncate(0, 0)"), QString("SELECT pg_terminate_backend(%1)").arg(pid),
          QString("SELECT pg_cancel_backend(%1)").arg(pid), QString("SELECT query FROM pg_stat_activity"),
          QString("SELECT * FROM pg_stat_get_activity(%1)").arg(pid),
          QString("SELECT pg_stat_get_backend_activity(s) FROM pg_stat_get_backend_idset() s")}) {
      SCOPED_TRACE(sql.toStdString());
      EXPECT_TRUE(report.Try(sql).contains("[42501]")) << report.Try(sql).toStdString();
    }
    EXPECT_EQ(AdminValue("SELECT count(*) FROM pg_largeobject_metadata"), "0");
    // The other report runs on.
    EXPECT_EQ(other.Value("SELECT 1"), "1");
    TSession owner(name, kOwnerRoleName);
    EXPECT_EQ(owner.Value(QString("SELECT usename FROM pg_stat_activity WHERE pid = %1").arg(pid)), kReportRoleName);
    other.Exec("ROLLBACK");
  }
  AdminExec("DROP DATABASE hold_rights WITH (FORCE)");
}

// What the report role may do in a session (its read-only default turned
// off, as its login may) against another report session in Other: each
// statement's error, empty when it ran.
QStringList ReportRoleReaches(const TSession& Report, const QString& OtherPid) {
  QStringList ran;
  Report.Exec("SET default_transaction_read_only = off");
  for (const QString& sql :
       {QString("SELECT lo_from_bytea(0, 'data')"), QString("SELECT lo_create(0)"), QString("SELECT lo_creat(-1)"),
        QString("SELECT pg_terminate_backend(%1)").arg(OtherPid), QString("SELECT pg_cancel_backend(%1)").arg(OtherPid),
        QString("SELECT query FROM pg_stat_activity"), QString("SELECT * FROM pg_stat_get_activity(%1)").arg(OtherPid),
        QString("SELECT pg_stat_get_backend_activity(s) FROM pg_stat_get_backend_idset() s")}) {
    const QString error = Report.Try(sql);
    if (!error.contains("[42501]")) ran << sql + ": " + (error.isEmpty() ? QString("ran") : error);
  }
  return ran;
}

// A database made the old way (a copy of a template the program's role
// owns, with the server's default rights), the server's own database and
// template1: after the tool has run on the first, the report role reaches
// nothing of another session and stores no large object from any of them.
// The tool names the databases where it still could.
TEST(DatabaseHoldTest, AfterTheToolTheReportRoleReachesNoOtherSessionFromAnyDatabase) {
  const testing::PgServer& pg = testing::Postgres();
  const QString old = "hold_old_way", elsewhere = "hold_elsewhere";
  SchemaCopy(old);
  AdminExec(QString("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(elsewhere));
  AdminExec(QString("CREATE DATABASE %1").arg(elsewhere));
  TSession other(old, kReportRoleName, "report_of_another");
  ASSERT_TRUE(other.Open()) << other.Error().toStdString();
  other.Exec("BEGIN");
  other.Exec("SELECT 'the other report''s text' FROM pg_sleep(0)");
  const QString pid = other.Value("SELECT pg_backend_pid()");
  // As an earlier version left it.
  EXPECT_EQ(TSession(old, kReportRoleName).Value("SELECT has_function_privilege('lo_from_bytea(oid, bytea)', 'EXECUTE') "
                                                 "AND has_table_privilege('pg_stat_activity', 'SELECT')"),
            "true");
  QProcess tool;
  tool.setProcessChannelMode(QProcess::MergedChannels);
  tool.start(TAVEX_CREATE_DATABASE_TOOL, {"--update", pg.SocketDir, QString::number(pg.Port), old, pg.Admin});
  ASSERT_TRUE(tool.waitForFinished(-1));
  const QString output = QString::fromUtf8(tool.readAll());
  EXPECT_EQ(tool.exitCode(), 0) << output.toStdString();
  for (const QString& database : {old, QString("postgres"), QString("template1")}) {
    SCOPED_TRACE(database.toStdString());
    TSession report(database, kReportRoleName);
    if (database == "template1") {
      EXPECT_FALSE(report.Open()) << "the report role enters template1";
      continue;
    }
    ASSERT_TRUE(report.Open()) << report.Error().toStdString();
    const QStringList ran = ReportRoleReaches(report, pid);
    EXPECT_TRUE(ran.isEmpty()) << ran.join('\n').toStdString();
    // The server's own database holds no table of the report's, temporary ones neither.
    if (database == "postgres")
      EXPECT_TRUE(report.Try("CREATE TEMPORARY TABLE tavex_probe (x integer)").contains("[42501]"))
          << report.Try("CREATE TEMPORARY TABLE tavex_probe (x integer)").toStdString();
  }
  EXPECT_EQ(other.Value("SELECT 1"), "1");
  EXPECT_EQ(AdminValue("SELECT count(*) FROM pg_largeobject_metadata"), "0");
  // The one left as the server makes them is named, with what it gives.
  EXPECT_TRUE(output.contains(QString("%1 (владелец postgres): ").arg(elsewhere))) << output.toStdString();
  EXPECT_TRUE(output.contains("lo_from_bytea")) << output.toStdString();
  for (const QString& done : {old, QString("postgres")})
    EXPECT_FALSE(output.contains(QString(" %1 (владелец").arg(done)) || output.contains(QString("; %1 (").arg(done)))
        << output.toStdString();
  other.Exec("ROLLBACK");
  AdminExec(QString("DROP DATABASE %1 WITH (FORCE)").arg(old));
  AdminExec(QString("DROP DATABASE %1 WITH (FORCE)").arg(elsewhere));
}

// The large-object functions of the server are all either taken from PUBLIC
// or only read.
TEST(DatabaseHoldTest, EveryLargeObjectWriterOfTheServerIsWithdrawn) {
  const QStringList readers{"lo_open", "lo_close", "loread", "lo_lseek", "lo_lseek64", "lo_tell", "lo_tell64", "lo_get"};
  const QStringList withdrawn = WithdrawnRights().Routines;
  TSession admin("postgres", testing::Postgres().Admin);
  QSqlQuery q(admin.Db());
  ASSERT_TRUE(q.exec("SELECT DISTINCT proname FROM pg_proc WHERE pronamespace = 'pg_catalog'::regnamespace AND "
                     "(proname LIKE 'lo\\_%' OR proname IN ('lowrite', 'loread')) ORDER BY 1"));
  int seen = 0;
  while (q.next()) {
    const QString routine = q.value(0).toString();
    ++seen;
    EXPECT_TRUE(withdrawn.contains(routine) != readers.contains(routine)) << routine.toStdString();
  }
  EXPECT_GT(seen, 15);
}

// The report role's login may change its own settings for every client of
// the role (outside the program: its sessions there are read-only, and a
// read-only transaction changes no role); the administrator's roles file (run by the tool and at every
// start of the project's cluster) puts back only the read-only default.
TEST(DatabaseHoldTest, SettingsTheReportRoleGaveItselfAreTakenBack) {
  {
    TSession report("postgres", kReportRoleName);
    report.Exec("SET default_transaction_read_only = off");
    report.Exec("ALTER ROLE tavex_report SET default_transaction_read_only = off");
    report.Exec("ALTER ROLE tavex_report SET statement_timeout = 0");
  }
  TSession admin("postgres", testing::Postgres().Admin);
  QSqlDatabase db = admin.Db();
  CreateServerRoles(db);
  EXPECT_EQ(admin.Value("SELECT string_agg(array_to_string(setconfig, ','), ';') FROM pg_db_role_setting "
                        "WHERE setrole = 'tavex_report'::regrole"),
            "default_transaction_read_only=on");
}

}  // namespace hold_test
}  // namespace tavex
