#include "testing/pg_fixture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "testing/child_process.h"

namespace tavex::testing {
namespace {

TEST(PgFixture, UnquotedCyrillicIdentifiersFoldToLowerCase) {
  QSqlDatabase db = Database();
  QSqlQuery q(db);
  ASSERT_TRUE(q.exec("CREATE TABLE Объект (Код_объекта integer, Наименование varchar(50))"))
      << q.lastError().text().toStdString();
  ASSERT_TRUE(q.exec("INSERT INTO ОБЪЕКТ (КОД_ОБЪЕКТА, Наименование) VALUES (7, 'Подстанция')"));
  ASSERT_TRUE(q.exec("SELECT код_объекта, наименование FROM объект"));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toInt(), 7);
  EXPECT_EQ(q.value(1).toString(), QStringLiteral("Подстанция"));

  ASSERT_TRUE(q.exec("SELECT relname FROM pg_class WHERE relname = 'объект'"));
  EXPECT_TRUE(q.next()) << "the table is stored under its lower-case name";
  ASSERT_TRUE(q.exec("SHOW server_encoding"));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString(), "WIN1251");
}

TEST(PgFixture, OneDatabasePerSuiteAndOneConnectionPerDatabase) {
  const QString name = SuiteDatabaseName();
  EXPECT_EQ(name, SuiteDatabaseName());
  EXPECT_EQ(Database().connectionName(), Database().connectionName());
  QSqlQuery q(Database());
  ASSERT_TRUE(q.exec("SELECT current_database()"));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString(), name);
}

TEST(PgFixtureOtherSuite, StartsWithAnEmptyDatabase) {
  QSqlQuery q(Database());
  // The table of the other suite is not here, so it can be created again.
  ASSERT_TRUE(q.exec("CREATE TABLE Объект (Код_объекта integer)")) << q.lastError().text().toStdString();
}

// psql as the given account (empty: this one) on the test cluster, as Role;
// with the superuser's password file only when WithPassword.
QProcess::ExitStatus RunPsql(const QString& Account, const QString& Role, int& ExitCode, QString& Output,
                             bool WithPassword = false) {
  const PgServer& pg = Postgres();
  QStringList args{"-X", "-w", "-h", pg.SocketDir, "-p", QString::number(pg.Port), "-U", Role, "-d", "postgres",
                   "-tAc", "SELECT current_user"};
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.setWorkingDirectory("/");
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove("PGPASSFILE");
  env.remove("PGPASSWORD");
  env.insert("HOME", "/nonexistent");  // no ~/.pgpass either
  if (WithPassword) env.insert("PGPASSFILE", pg.AdminPasswordFile);
  p.setProcessEnvironment(env);
  if (Account.isEmpty())
    p.start("psql", args);
  else
    p.start("runuser", QStringList{"-u", Account, "--", "psql"} + args);
  EXPECT_TRUE(p.waitForFinished(-1));
  ExitCode = p.exitCode();
  Output = QString::fromLocal8Bit(p.readAll()).trimmed();
  return p.exitStatus();
}

// Another account of the machine gets nowhere: the socket's folder is the
// server's alone, and with it opened the server still checks the account.
TEST(PgFixture, OnlyTheAccountThatMadeTheClusterConnects) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run psql as another account";
  const PgServer& pg = Postgres();
  const QString socket = pg.SocketDir + "/.s.PGSQL." + QString::number(pg.Port);
  struct stat folderStat {}, socketStat {};
  ASSERT_EQ(stat(QFile::encodeName(pg.SocketDir).constData(), &folderStat), 0);
  ASSERT_EQ(stat(QFile::encodeName(socket).constData(), &socketStat), 0);
  EXPECT_EQ(folderStat.st_mode & 0777, 0700u);
  EXPECT_EQ(socketStat.st_mode & 0777, 0700u);

  int code = -1;
  QString out;
  for (const char* role : {"postgres", "tavex_owner", "tavex_report"}) {
    SCOPED_TRACE(role);
    ASSERT_EQ(RunPsql("nobody", role, code, out), QProcess::NormalExit);
    EXPECT_NE(code, 0) << out.toStdString();
  }
  ASSERT_EQ(RunPsql({}, "postgres", code, out, true), QProcess::NormalExit);
  EXPECT_EQ(code, 0) << out.toStdString();
  EXPECT_EQ(out, "postgres");

  // The server's own check, with the folder and the socket opened to all.
  ASSERT_EQ(chmod(QFile::encodeName(pg.SocketDir).constData(), 0755), 0);
  ASSERT_EQ(chmod(QFile::encodeName(socket).constData(), 0777), 0);
  ASSERT_EQ(RunPsql("nobody", "tavex_owner", code, out), QProcess::NormalExit);
  chmod(QFile::encodeName(socket).constData(), 0700);
  chmod(QFile::encodeName(pg.SocketDir).constData(), 0700);
  EXPECT_NE(code, 0) << out.toStdString();
  EXPECT_TRUE(out.contains("Peer")) << out.toStdString();
  EXPECT_FALSE(out.contains("tavex_owner\n")) << out.toStdString();

  // The owner's connections still work after all this.
  QSqlQuery q(Database());
  EXPECT_TRUE(q.exec("SELECT 1")) << q.lastError().text().toStdString();
}

// The account that made the cluster reaches the system's roles by peer, and
// the superuser only with the cluster's own password: a program of the
// account (a document's connection) that is not given that file gets no
// superuser session. The fixture's own administrator session still works.
TEST(PgFixture, TheOwnersAccountReachesTheSuperuserOnlyWithTheClustersPassword) {
  const PgServer& pg = Postgres();
  int code = -1;
  QString out;
  ASSERT_EQ(RunPsql({}, "postgres", code, out), QProcess::NormalExit);
  EXPECT_NE(code, 0) << out.toStdString();
  EXPECT_FALSE(out.split('\n').contains("postgres")) << out.toStdString();
  for (const char* role : {"tavex_owner", "tavex_report"}) {
    SCOPED_TRACE(role);
    ASSERT_EQ(RunPsql({}, role, code, out), QProcess::NormalExit);
    EXPECT_EQ(code, 0) << out.toStdString();
    EXPECT_EQ(out, role);
  }
  ASSERT_EQ(RunPsql({}, "postgres", code, out, true), QProcess::NormalExit);
  EXPECT_EQ(code, 0) << out.toStdString();
  struct stat fileStat {};
  ASSERT_EQ(stat(QFile::encodeName(pg.AdminPasswordFile).constData(), &fileStat), 0);
  EXPECT_EQ(fileStat.st_mode & 0077, 0u) << "the password file is the owner's alone";
  QSqlQuery q(AdminDatabase());
  ASSERT_TRUE(q.exec("SELECT current_setting('is_superuser')") && q.next()) << q.lastError().text().toStdString();
  EXPECT_EQ(q.value(0).toString(), "on");
}

// The second process of the tests below: writes the cluster folder to a
// file, then passes, fails or crashes as asked.
TAVEX_TEST_CHILD(PgFixtureProbe) {
  const QByteArray mode = qgetenv("TAVEX_FIXTURE_PROBE");
  QSqlQuery q(Database());
  if (!ChildCheck(q.exec("CREATE TABLE Объект (Код_объекта integer)"), "create a table")) return ChildResult();
  QFile out(QString::fromLocal8Bit(qgetenv("TAVEX_FIXTURE_PROBE_OUT")));
  if (!ChildCheck(out.open(QIODevice::WriteOnly), "open the output file")) return ChildResult();
  out.write(QFile::encodeName(Postgres().Folder));
  out.close();
  if (mode == "fail") ChildCheck(false, "failing on purpose");
  if (mode == "crash") std::abort();
  return ChildResult();
}

struct Probe {
  QProcess Process;
  QString OutFile;
};

void StartProbe(Probe& p, const QString& mode, const QString& outFile) {
  p.OutFile = outFile;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("TAVEX_FIXTURE_PROBE", mode);
  env.insert("TAVEX_FIXTURE_PROBE_OUT", outFile);
  env.insert("TAVEX_TEST_HOME", QFileInfo(outFile).absolutePath());  // a crashed child's folders go too
  StartChild(p.Process, "PgFixtureProbe", env);
}

QString ClusterFolderOf(Probe& p) {
  EXPECT_TRUE(p.Process.waitForFinished(-1));
  QFile f(p.OutFile);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << p.Process.readAll().toStdString();
  return QFile::decodeName(f.readAll());
}

bool GoneWithin(const QString& folder, int ms) {
  QElapsedTimer t;
  t.start();
  while (QDir(folder).exists()) {
    if (t.elapsed() > ms) return false;
    QThread::msleep(50);
  }
  return true;
}

TEST(PgFixtureCleanup, NoClusterLeftAfterPassingFailingOrCrashingRuns) {
  QTemporaryDir tmp;
  const struct { const char* mode; int exitCode; } cases[] = {{"pass", 0}, {"fail", 1}};
  for (const auto& c : cases) {
    Probe p;
    StartProbe(p, c.mode, tmp.filePath(c.mode));
    const QString folder = ClusterFolderOf(p);
    ASSERT_FALSE(folder.isEmpty()) << c.mode;
    EXPECT_EQ(p.Process.exitCode(), c.exitCode) << c.mode;
    // A normal end removes the cluster before the process exits.
    EXPECT_FALSE(QDir(folder).exists()) << c.mode;
  }
  Probe crash;
  StartProbe(crash, "crash", tmp.filePath("crash"));
  const QString folder = ClusterFolderOf(crash);
  ASSERT_FALSE(folder.isEmpty());
  EXPECT_EQ(crash.Process.exitStatus(), QProcess::CrashExit);
  // The watcher removes the cluster on its own time and tells no one: polled,
  // the deadline only guards against a hang.
  EXPECT_TRUE(GoneWithin(folder, 120000)) << "cluster left behind by a crashed run: " << folder.toStdString();
}

TEST(PgFixtureCleanup, TwoRunsAtOnceDoNotCollide) {
  QTemporaryDir tmp;
  Probe a, b;
  StartProbe(a, "pass", tmp.filePath("a"));
  StartProbe(b, "pass", tmp.filePath("b"));
  const QString fa = ClusterFolderOf(a), fb = ClusterFolderOf(b);
  EXPECT_EQ(a.Process.exitCode(), 0) << a.Process.readAll().toStdString();
  EXPECT_EQ(b.Process.exitCode(), 0) << b.Process.readAll().toStdString();
  EXPECT_NE(fa, fb);
}

// A test process asking for the schema's template: writes "loaded" to its
// file when it had to fill the template, then what its suite's copy holds.
// With TAVEX_FIXTURE_PROBE=other-database it makes a database of its own
// before.
TAVEX_TEST_CHILD(PgFixtureKeptProbe) {
  QFile out(QString::fromLocal8Bit(qgetenv("TAVEX_FIXTURE_PROBE_OUT")));
  if (!ChildCheck(out.open(QIODevice::WriteOnly), "open the output file")) return ChildResult();
  if (qgetenv("TAVEX_FIXTURE_PROBE") == "other-database") {
    const PgServer& pg = Postgres();
    {
      QSqlDatabase own = QSqlDatabase::addDatabase("QPSQL", "kept_probe_own");
      own.setHostName(pg.SocketDir);
      own.setPort(pg.Port);
      own.setUserName(pg.Admin);  // only the administrator makes databases
      own.setDatabaseName("postgres");
      QSqlQuery q(own);
      ChildCheck(own.open() && q.exec("CREATE DATABASE left_over"), "make a database of the test's own");
      own.close();
    }
    QSqlDatabase::removeDatabase("kept_probe_own");
  }
  QSqlDatabase db = TemplatedDatabase(QStringLiteral("schema"), [&](QSqlDatabase& d) {
    out.write("loaded ");
    QSqlQuery q(d);
    ChildCheck(q.exec("CREATE TABLE kept_marker (n integer); INSERT INTO kept_marker VALUES (7)"), "fill the template");
  });
  QSqlQuery q(db);
  if (ChildCheck(q.exec("SELECT n FROM kept_marker") && q.next(), "read the copy")) out.write(q.value(0).toByteArray());
  return ChildResult();
}

QByteArray RunKeptProbe(const QString& cacheDir, const QString& outFile, const QString& mode = QString()) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("TAVEX_FIXTURE_PROBE", mode);
  env.insert("TAVEX_FIXTURE_PROBE_OUT", outFile);
  env.insert("TAVEX_PG_TEMPLATE_DIR", cacheDir);
  env.remove("TAVEX_PG_NO_TEMPLATE");
  StartChild(p, "PgFixtureKeptProbe", env);
  EXPECT_TRUE(p.waitForFinished(-1));
  EXPECT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
  QFile f(outFile);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("no output");
}

TEST(PgFixtureCleanup, SchemaTemplateKeptForLaterProcessesOnlyFromAnUntouchedCluster) {
  QTemporaryDir tmp;
  // The first process fills the template and keeps its cluster; the next
  // gets the filled template with its cluster.
  EXPECT_EQ(RunKeptProbe(tmp.filePath("cache"), tmp.filePath("1")), "loaded 7");
  EXPECT_EQ(RunKeptProbe(tmp.filePath("cache"), tmp.filePath("2")), "7");
  // A cluster where a test made a database of its own before is not kept:
  // a later process would meet that database.
  EXPECT_EQ(RunKeptProbe(tmp.filePath("cache2"), tmp.filePath("3"), "other-database"), "loaded 7");
  EXPECT_EQ(RunKeptProbe(tmp.filePath("cache2"), tmp.filePath("4")), "loaded 7");
}

}  // namespace
}  // namespace tavex::testing
