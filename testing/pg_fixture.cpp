#include "testing/pg_fixture.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTcpServer>

#include <fcntl.h>
#include <pwd.h>
#include <QThread>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tavex::testing {
namespace {

const char* const kAdminConnection = "tavex_pg_admin";

// The template database that the cluster cache keeps filled: a test process
// whose cluster comes from the cache skips loading the schema altogether.
const char* const kKeptTemplate = "tpl_schema";

// The key of the kept cluster: the content of the schema's folder (its
// files and its loader), so any edit there makes the next run fill it anew.
QString SchemaKey() {
  static const QString key = [] {
    const QDir root(QStringLiteral(TAVEX_SCHEMA_SOURCE_DIR));
    QStringList files;
    QDirIterator it(root.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) files << root.relativeFilePath(it.next());
    files.sort();
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const QString& name : files) {
      QFile f(root.filePath(name));
      if (!f.open(QIODevice::ReadOnly)) continue;
      hash.addData(name.toUtf8() + '\0');
      hash.addData(f.readAll() + '\0');
    }
    return QStringLiteral("schema-") + QString::fromLatin1(hash.result().toHex().left(16));
  }();
  return key;
}

struct Cluster {
  PgServer Server;
  bool Started = false;
  int GuardFd = -1;     // write end of the guard's pipe; closing it removes the cluster
  pid_t GuardPid = -1;
  QMap<QString, QString> SuiteDatabases;  // suite name -> database name
  QStringList Templates;                   // template databases made by this run
  QMap<QString, QString> Filled;           // database name -> template whose content it holds
  QStringList Connections;
  QString StartState;   // databases, roles and sessions right after the start

  ~Cluster() { Shutdown(); }

  void Shutdown() {
    for (const QString& name : Connections) {
      { QSqlDatabase db = QSqlDatabase::database(name, false); db.close(); }
      QSqlDatabase::removeDatabase(name);
    }
    Connections.clear();
    if (GuardFd >= 0) {
      close(GuardFd);
      GuardFd = -1;
      int status = 0;
      waitpid(GuardPid, &status, 0);
      GuardPid = -1;
    }
    SuiteDatabases.clear();
    Templates.clear();
    Filled.clear();
    Started = false;
  }
};

Cluster& TheCluster() {
  static Cluster cluster;
  return cluster;
}

void RunScript(const QStringList& args) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start("bash", QStringList{TAVEX_PG_CLUSTER_SCRIPT} + args);
  // The script bounds its own waits (pg_ctl -t); this one only has to outlast them.
  if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    throw std::runtime_error("pg-cluster " + args.join(' ').toStdString() + " failed: " +
                             p.readAll().toStdString());
  }
}

// What a test may have changed in the cluster beyond its suites' databases:
// the databases, the roles and the open sessions.
QString ClusterState() {
  QSqlQuery q(QSqlDatabase::database(kAdminConnection));
  QStringList state;
  for (const char* sql : {"SELECT datname FROM pg_database ORDER BY 1", "SELECT rolname FROM pg_roles ORDER BY 1",
                          "SELECT count(*) FROM pg_stat_activity WHERE backend_type = 'client backend'"}) {
    if (!q.exec(sql)) return QString();
    while (q.next()) state << q.value(0).toString();
    state << "|";
  }
  return state.join(',');
}

int FreePort() {
  QTcpServer probe;
  if (probe.listen(QHostAddress::LocalHost, 0)) return probe.serverPort();
  return 50000 + getpid() % 10000;
}

// A process that waits for this one to end and then removes the cluster, so
// that a crash or an interrupt leaves no server or socket behind.
void StartGuard(Cluster& c) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
  const QByteArray script = TAVEX_PG_CLUSTER_SCRIPT;
  const QByteArray folder = QFile::encodeName(c.Server.Folder);
  const char* body = "trap '' INT TERM HUP; read _ || true; exec bash \"$0\" destroy \"$1\"";
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    dup2(fds[0], 0);  // the guard's stdin; EOF once every writer is gone
    setsid();         // out of the terminal's process group
    execl("/bin/sh", "sh", "-c", body, script.constData(), folder.constData(), (char*)nullptr);
    _exit(127);
  }
  close(fds[0]);
  c.GuardFd = fds[1];
  c.GuardPid = pid;
}

void StartCluster(Cluster& c) {
  // The server runs as another user: its folder stays in the machine's
  // temporary folder, not in the test process's private one. mkdtemp makes
  // it 0700; pg-cluster gives it to the server's account, and only this
  // account (peer, through that folder's socket) gets in.
  QByteArray tmpl = QFile::encodeName(qEnvironmentVariable("TAVEX_PG_TMPDIR", QDir::tempPath()) + "/tavex-pg-XXXXXX");
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  c.Server.Folder = QFile::decodeName(tmpl);
  c.Server.SocketDir = c.Server.Folder;
  c.Server.User = "tavex_owner";  // made by pg-cluster on start
  c.Server.Admin = "postgres";
  StartGuard(c);
  RunScript({"init", c.Server.Folder, SchemaKey()});
  std::string lastError;
  for (int attempt = 0; attempt < 3; ++attempt) {
    c.Server.Port = FreePort();
    try {
      RunScript({"start", c.Server.Folder, QString::number(c.Server.Port), "--fast"});
      c.Started = true;
      break;
    } catch (const std::exception& e) {
      lastError = e.what();
    }
  }
  if (!c.Started) throw std::runtime_error(lastError);
  // The superuser takes the cluster's own password, no longer the account's
  // peer: the fixture, the tools and the server programs a test runs are the
  // administrator, and find it through libpq's password file.
  c.Server.AdminPasswordFile = c.Server.Folder + "/admin.pgpass";
  qputenv("PGPASSFILE", QFile::encodeName(c.Server.AdminPasswordFile));

  QSqlDatabase admin = QSqlDatabase::addDatabase("QPSQL", kAdminConnection);
  c.Connections << kAdminConnection;
  admin.setHostName(c.Server.SocketDir);
  admin.setPort(c.Server.Port);
  admin.setUserName(c.Server.Admin);
  admin.setDatabaseName("postgres");
  if (!admin.open())
    throw std::runtime_error("cannot connect to the test cluster: " +
                             admin.lastError().text().toStdString());
  QSqlQuery q(admin);
  if (q.exec(QString("SELECT 1 FROM pg_database WHERE datname = '%1'").arg(kKeptTemplate)) && q.next())
    c.Templates << kKeptTemplate;
  c.StartState = ClusterState();
}

QString CurrentSuiteName() {
  const ::testing::TestSuite* suite = ::testing::UnitTest::GetInstance()->current_test_suite();
  return suite ? QString::fromUtf8(suite->name()) : QStringLiteral("no_suite");
}

}  // namespace

const PgServer& Postgres() {
  Cluster& c = TheCluster();
  if (!c.Started) StartCluster(c);
  return c.Server;
}

namespace {

void AdminExec(const QString& sql) {
  QSqlQuery q(QSqlDatabase::database(kAdminConnection));
  if (!q.exec(sql)) throw std::runtime_error("test cluster: " + sql.toStdString() + ": " + q.lastError().text().toStdString());
}

// The running suite's database, created (empty, or as a copy of Template)
// on first request.
QString SuiteDatabase(const QString& Template) {
  Postgres();
  Cluster& c = TheCluster();
  const QString suite = CurrentSuiteName();
  auto it = c.SuiteDatabases.find(suite);
  if (it != c.SuiteDatabases.end()) return it.value();

  QString name = "t_";
  for (QChar ch : suite.toLower()) name += (ch.isLetterOrNumber() && ch.unicode() < 128) ? ch : QChar('_');
  name = name.left(50) + "_" + QString::number(c.SuiteDatabases.size() + 1);
  AdminExec(Template.isEmpty() ? QString("CREATE DATABASE %1 OWNER %2").arg(name, c.Server.User)
                               : QString("CREATE DATABASE %1 TEMPLATE %2 OWNER %3").arg(name, Template, c.Server.User));
  if (!Template.isEmpty()) c.Filled.insert(name, Template);
  c.SuiteDatabases.insert(suite, name);
  return name;
}

QSqlDatabase Connect(const QString& connection, const QString& dbName, bool asAdmin = false) {
  Cluster& c = TheCluster();
  if (QSqlDatabase::contains(connection)) return QSqlDatabase::database(connection);
  QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", connection);
  c.Connections << connection;
  db.setHostName(c.Server.SocketDir);
  db.setPort(c.Server.Port);
  db.setUserName(asAdmin ? c.Server.Admin : c.Server.User);
  db.setDatabaseName(dbName);
  if (!db.open())
    throw std::runtime_error("cannot open the test database: " + db.lastError().text().toStdString());
  return db;
}

}  // namespace

QString SuiteDatabaseName() { return SuiteDatabase(QString()); }

namespace {

// Makes template database tmpl of this run when it is not there yet.
void MakeTemplate(const QString& tmpl, const std::function<void(QSqlDatabase&)>& Load) {
  Cluster& c = TheCluster();
  if (!c.Templates.contains(tmpl)) {
    // Kept for later processes only when nothing else has been made in the
    // cluster yet, so a kept copy holds nothing a later test would meet.
    // Without the cache (TAVEX_PG_NO_TEMPLATE) the script keeps nothing, and
    // the server is not stopped for it.
    const bool keep = tmpl == kKeptTemplate && c.SuiteDatabases.isEmpty() && !c.StartState.isEmpty() &&
                      !qEnvironmentVariableIsSet("TAVEX_PG_NO_TEMPLATE") && ClusterState() == c.StartState;
    AdminExec(QString("CREATE DATABASE %1 OWNER %2").arg(tmpl, c.Server.User));
    {
      // A template may have no session open while it is copied.
      const QString connection = "tavex_template_" + tmpl;
      {
        QSqlDatabase db = Connect(connection, tmpl);
        Load(db);
        db.close();
      }
      QSqlDatabase::removeDatabase(connection);
      c.Connections.removeAll(connection);
    }
    c.Templates << tmpl;
    if (keep) {
      StopPostgres();
      try {
        RunScript({"keep", c.Server.Folder, SchemaKey()});
      } catch (const std::exception&) {
        // The cache is a saving only: the next process fills its own.
      }
      RestartPostgres();
    }
  }
}

}  // namespace

QString TemplateDatabase(const QString& TemplateName, const std::function<void(QSqlDatabase&)>& Load) {
  Postgres();
  const QString tmpl = "tpl_" + TemplateName;
  MakeTemplate(tmpl, Load);
  return tmpl;
}

QSqlDatabase TemplatedDatabase(const QString& TemplateName, const std::function<void(QSqlDatabase&)>& Load) {
  Postgres();
  Cluster& c = TheCluster();
  const QString tmpl = "tpl_" + TemplateName;
  const bool exists = c.SuiteDatabases.contains(CurrentSuiteName());
  if (!exists) MakeTemplate(tmpl, Load);
  const QString name = SuiteDatabase(exists ? QString() : tmpl);
  QSqlDatabase db = Database();
  if (c.Filled.value(name) != tmpl) {
    Load(db);
    c.Filled.insert(name, tmpl);
  }
  return db;
}

QSqlDatabase Database() {
  const QString dbName = SuiteDatabaseName();
  return Connect("tavex_test_" + dbName, dbName);
}

QSqlDatabase AdminDatabase() {
  const QString dbName = SuiteDatabaseName();
  return Connect("tavex_admin_" + dbName, dbName, true);
}

QString AdoConnectionString(const QString& database) {
  const PgServer& pg = Postgres();
  // The folder comes from mkdtemp and the names are the fixture's own, so no
  // value needs quoting.
  return QString("Provider=PostgreSQL.1;Data Source=%1:%2;Location=%3;User ID=%4")
      .arg(pg.SocketDir, QString::number(pg.Port), database, pg.User);
}

void StopPostgres() {
  Cluster& c = TheCluster();
  if (!c.Started) return;
  RunScript({"stop", c.Server.Folder});
}

void RestartPostgres() { RestartPostgres(QString(), QString()); }

void RestartPostgres(const QString& Options, const QString& HbaLines) {
  Cluster& c = TheCluster();
  if (!c.Started) return;
  qputenv("TAVEX_PG_START_OPTIONS", Options.toUtf8());
  qputenv("TAVEX_PG_HBA_EXTRA", HbaLines.toUtf8());
  try {
    RunScript({"start", c.Server.Folder, QString::number(c.Server.Port), "--fast"});
  } catch (...) {
    qunsetenv("TAVEX_PG_START_OPTIONS");
    qunsetenv("TAVEX_PG_HBA_EXTRA");
    throw;
  }
  qunsetenv("TAVEX_PG_START_OPTIONS");
  qunsetenv("TAVEX_PG_HBA_EXTRA");
  for (const QString& name : c.Connections) {
    QSqlDatabase db = QSqlDatabase::database(name, false);
    db.close();
    if (!db.open())
      throw std::runtime_error("cannot reopen " + name.toStdString() + ": " + db.lastError().text().toStdString());
  }
}

QString AccountName() {
  const passwd* pw = getpwuid(geteuid());
  return pw ? QString::fromLocal8Bit(pw->pw_name) : qEnvironmentVariable("USER");
}

namespace {

QString PeerMapFile() { return Postgres().Folder + QStringLiteral("/data/pg_ident.conf"); }

void WritePeerMap(const QByteArray& Text) {
  QFile f(PeerMapFile());
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(Text) != Text.size())
    throw std::runtime_error("test cluster: cannot write its peer map");
  f.close();
  AdminExec(QStringLiteral("SELECT pg_catalog.pg_reload_conf()"));
}

}  // namespace

TPeerRole::TPeerRole(const QString& Role) {
  QFile f(PeerMapFile());
  if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("test cluster: cannot read its peer map");
  FKept = f.readAll();
  f.close();
  WritePeerMap(FKept + QStringLiteral("owner %1 %2\n").arg(AccountName(), Role).toUtf8());
  // The server reads the map again a moment after it is told to.
  const PgServer& pg = Postgres();
  const QString name = QStringLiteral("tavex_peer_probe");
  bool admitted = false;
  for (int attempt = 0; attempt < 100 && !admitted; ++attempt) {
    {
      QSqlDatabase probe = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
      probe.setHostName(pg.SocketDir);
      probe.setPort(pg.Port);
      probe.setUserName(Role);
      probe.setDatabaseName(QStringLiteral("postgres"));
      admitted = probe.open();
      probe.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (!admitted) QThread::msleep(50);
  }
  if (!admitted) throw std::runtime_error("test cluster: the peer map's new line was not taken");
}

TPeerRole::~TPeerRole() {
  try {
    WritePeerMap(FKept);
  } catch (...) {
  }
}

void ShutdownPostgres() { TheCluster().Shutdown(); }

}  // namespace tavex::testing
