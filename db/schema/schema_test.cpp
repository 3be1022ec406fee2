#include "db/schema/schema.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <memory>
#include <thread>

#include <signal.h>

#include "db/schema/roles.h"
#include "platform/system/exception.h"
#include "testing/pg_fixture.h"
#include "testing/schema_database.h"
#include "testing/loopback_listener.h"

namespace tavex {
namespace {

TEST(SchemaTest, CreatesTheSettingsTable) {
  QSqlDatabase db = testing::Database();
  CreateDatabaseSchema(db);
  QSqlQuery q(db);
  // Unquoted Cyrillic names fold case on the server: either spelling reaches the table.
  ASSERT_TRUE(q.exec("SELECT Тип_сервера FROM НАСТРОЙКИ where Module = 'database'"));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString(), "PostgreSQL");
  ASSERT_TRUE(q.exec("SELECT Версия_БД FROM Настройки WHERE Module = 'Power'"));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString(), "3.5.65.6142");
}

// Deleting objects runs, per object row, a look-up in every table that
// refers to "Объект", and down the chains of general rows the same per row
// of each: a cascading column without an index is a scan of its table per
// deleted row (a trash-can subtree of 10^4 objects).
TEST(SchemaTest, EveryColumnReferringToObjectsLeadsAnIndex) {
  QSqlDatabase db = testing::Database();
  QSqlQuery q(db);
  // The suite's database may hold the schema already.
  ASSERT_TRUE(q.exec("SELECT to_regclass('объект') IS NULL") && q.next());
  if (q.value(0).toBool()) CreateDatabaseSchema(db);
  ASSERT_TRUE(q.exec("SELECT c.conrelid::regclass::text || '.' || a.attname FROM pg_constraint c "
                     "JOIN pg_attribute a ON a.attrelid = c.conrelid AND a.attnum = c.conkey[1] "
                     "WHERE c.contype = 'f' AND c.confdeltype = 'c' AND NOT EXISTS ("
                     "SELECT 1 FROM pg_index i WHERE i.indrelid = c.conrelid AND i.indkey[0] = c.conkey[1]) "
                     "ORDER BY 1"));
  QStringList unindexed;
  while (q.next()) unindexed << q.value(0).toString();
  EXPECT_TRUE(unindexed.isEmpty()) << unindexed.join(", ").toStdString();
  ASSERT_TRUE(q.exec("SELECT count(*) FROM pg_constraint WHERE contype = 'f' AND confdeltype = 'c' AND "
                     "confrelid = 'объект'::regclass"));
  ASSERT_TRUE(q.next());
  EXPECT_GT(q.value(0).toInt(), 20);  // the check above saw the constraints
}

// A session of the test cluster under Connection, opened again.
QSqlDatabase OpenSchemaSession(const QString& Connection, const QString& Database, const QString& User) {
  const testing::PgServer& pg = testing::Postgres();
  QSqlDatabase db = QSqlDatabase::contains(Connection) ? QSqlDatabase::database(Connection, false)
                                                        : QSqlDatabase::addDatabase("QPSQL", Connection);
  db.close();
  db.setHostName(pg.SocketDir);
  db.setPort(pg.Port);
  db.setUserName(User);
  db.setDatabaseName(Database);
  EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
  return db;
}

// The administrator's session, on the cluster's own database.
QSqlDatabase SchemaAdmin() { return OpenSchemaSession("schema_test_admin", "postgres", testing::Postgres().Admin); }

// A database of the test cluster made for one test, with a session of its
// own: empty, or a copy of Template (testing::SchemaTemplate(): as the
// schema loader makes a new one).
QSqlDatabase FreshSchemaDatabase(const QString& Name, const QString& Template = "template1") {
  const testing::PgServer& pg = testing::Postgres();
  // The administrator makes it for the system's own role, which fills it.
  QSqlQuery q(SchemaAdmin());
  EXPECT_TRUE(q.exec(QString("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(Name)));
  EXPECT_TRUE(q.exec(QString("CREATE DATABASE %1 TEMPLATE %2 OWNER %3").arg(Name, Template, pg.User)))
      << q.lastError().text().toStdString();
  return OpenSchemaSession("schema_test_" + Name, Name, pg.User);
}

void WriteSchemaFile(const QString& Path, const QByteArray& Text) {
  QFile f(Path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(Text);
}

QString SchemaScalar(QSqlDatabase& Db, const QString& Sql) {
  QSqlQuery q(Db);
  if (!q.exec(Sql) || !q.next()) {
    ADD_FAILURE() << Sql.toStdString() << ": " << q.lastError().text().toStdString();
    return QString();
  }
  return q.value(0).toString();
}

QString HistoryVersions(QSqlDatabase& Db) {
  return SchemaScalar(Db, "SELECT coalesce(string_agg(Version::text, ',' ORDER BY Version), '') FROM SchemaHistory");
}

// Each file runs in a transaction of its own: a failing one leaves the
// database at the file before it, names the file and the statement, and
// runs (alone) once it is mended.
TEST(SchemaTest, AFailingFileLeavesTheVersionBefore) {
  QTemporaryDir dir;
  WriteSchemaFile(dir.filePath("001_a.sql"), "CREATE TABLE schema_probe (x int);");
  WriteSchemaFile(dir.filePath("002_b.sql"), "CREATE TABLE half_probe (x int);\nCREATE TABLE broken (;\n");
  QSqlDatabase db = FreshSchemaDatabase("schema_failing_file");
  try {
    CreateDatabaseSchema(db, dir.path());
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().contains("002_b.sql, строка 2 (CREATE TABLE broken (")) << e.what();
  }
  EXPECT_EQ(HistoryVersions(db), "1");
  EXPECT_EQ(ReadSchemaState(db, dir.path()).Version, 1);
  EXPECT_EQ(SchemaScalar(db, "SELECT to_regclass('schema_probe') IS NOT NULL"), "true");
  EXPECT_EQ(SchemaScalar(db, "SELECT to_regclass('half_probe') IS NULL"), "true");

  WriteSchemaFile(dir.filePath("002_b.sql"), "CREATE TABLE half_probe (x int);\n");
  EXPECT_EQ(UpdateDatabaseSchema(db, dir.path()), 1);
  EXPECT_EQ(HistoryVersions(db), "1,2");
  EXPECT_EQ(UpdateDatabaseSchema(db, dir.path()), 0);
}

// Of a file of several statements, the error names the one that failed and
// its line, past a function body and literals holding semicolons.
TEST(SchemaTest, TheFailingStatementAndItsLineAreReported) {
  QTemporaryDir dir;
  WriteSchemaFile(dir.filePath("003_c.sql"),
            "-- probes; of the loader\n"
            "CREATE TABLE line_probe (x text DEFAULT 'a;b');\n"
            "CREATE FUNCTION line_probe_f() RETURNS int AS $$\n"
            "BEGIN\n"
            "  RETURN 1;\n"
            "END $$ LANGUAGE plpgsql;\n"
            "/* a comment; */ INSERT INTO line_probe VALUES ('x');\n"
            "\n"
            "INSERT INTO no_such_table VALUES (1);\n"
            "INSERT INTO line_probe VALUES ('y');\n");
  QSqlDatabase db = FreshSchemaDatabase("schema_failing_line");
  try {
    CreateDatabaseSchema(db, dir.path());
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().contains("003_c.sql, строка 9 (INSERT INTO no_such_table VALUES (1))")) << e.what();
    EXPECT_TRUE(e.Message().contains("no_such_table")) << e.what();
  }
  QSqlQuery q(db);
  EXPECT_FALSE(q.exec("SELECT * FROM line_probe"));

  const QList<TSchemaStatement> parts = SplitSchemaStatements(QString::fromUtf8(
      "-- probes; of the loader\n"
      "CREATE TABLE line_probe (x text DEFAULT 'a;b');\n"
      "CREATE FUNCTION f() RETURNS int AS $$\nBEGIN\n  RETURN 1;\nEND $$ LANGUAGE plpgsql;\n"
      "/* a comment; */ SELECT \"a;\";\n  -- only a comment;\n"));
  ASSERT_EQ(parts.size(), 3);
  EXPECT_EQ(parts[0].Line, 2);
  EXPECT_EQ(parts[1].Line, 3);
  EXPECT_TRUE(parts[1].Text.endsWith("LANGUAGE plpgsql"));
  EXPECT_EQ(parts[2].Line, 7);
  // A comment before a statement is no part of it (nor of the error's text).
  EXPECT_TRUE(parts[0].Text.startsWith("CREATE TABLE line_probe")) << parts[0].Text.toStdString();
  EXPECT_TRUE(parts[2].Text.startsWith("SELECT")) << parts[2].Text.toStdString();
}

// The local database script runs this tool: it loads the same schema the
// same way as the tests above.
TEST(SchemaTest, TheToolCreatesADatabaseOnce) {
  const auto& pg = testing::Postgres();
  auto tool = [&](const QStringList& args) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(TAVEX_CREATE_DATABASE_TOOL, args);
    EXPECT_TRUE(p.waitForFinished(-1));
    return std::make_pair(p.exitCode(), QString::fromUtf8(p.readAll()));
  };
  const QStringList where{pg.SocketDir, QString::number(pg.Port)};
  auto [code, output] = tool(QStringList{"--if-missing"} + where + QStringList{"tavex_tool_probe", pg.Admin});
  ASSERT_EQ(code, 0) << output.toStdString();
  EXPECT_TRUE(output.contains("created")) << output.toStdString();
  // The server's notices on the files (a column there already, skipped)
  // are no news to the one who runs it: its answer is the one line, and
  // the other databases of the server (the test's own) that still give the
  // report role what the tool withdraws in its own.
  QStringList lines = output.trimmed().split('\n');
  lines.removeIf([](const QString& line) { return line.contains(QString::fromUtf8("в этих базах данных сервера")); });
  EXPECT_EQ(lines.size(), 1) << output.toStdString();
  // The new database holds the schema: read it through a session of its own.
  {
    QSqlDatabase probe = QSqlDatabase::addDatabase("QPSQL", "schema_tool_probe");
    probe.setHostName(pg.SocketDir);
    probe.setPort(pg.Port);
    probe.setUserName(pg.User);
    probe.setDatabaseName("tavex_tool_probe");
    ASSERT_TRUE(probe.open());
    QSqlQuery count(probe);
    ASSERT_TRUE(count.exec("SELECT count(*) FROM настройки"));
    ASSERT_TRUE(count.next());
    EXPECT_EQ(count.value(0).toInt(), 2);
    probe.close();
  }
  QSqlDatabase::removeDatabase("schema_tool_probe");
  // A second run leaves it be; without --if-missing it is an error.
  std::tie(code, output) = tool(QStringList{"--if-missing"} + where + QStringList{"tavex_tool_probe", pg.Admin});
  EXPECT_EQ(code, 0) << output.toStdString();
  EXPECT_TRUE(output.contains("exists")) << output.toStdString();
  std::tie(code, output) = tool(where + QStringList{"tavex_tool_probe", pg.Admin});
  EXPECT_EQ(code, 1) << output.toStdString();
}

// A server that takes the link and never answers the login: the tool gives
// up after its connect timeout, naming the server; a timeout that is no
// number is refused before anything is sent.
TEST(SchemaTest, TheToolsLoginEndsAtItsConnectTimeout) {
  const testing::TSilentListener listener;
  const QString port = QString::number(listener.Port());
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  QElapsedTimer clock;
  clock.start();
  p.start(TAVEX_CREATE_DATABASE_TOOL, {"--connect-timeout=2", "127.0.0.1", port, "tavex_silent"});
  ASSERT_TRUE(p.waitForFinished(20000));
  EXPECT_LT(clock.elapsed(), 4500);
  const QString output = QString::fromUtf8(p.readAll());
  EXPECT_EQ(p.exitCode(), 1) << output.toStdString();
  EXPECT_TRUE(output.contains("127.0.0.1:" + port)) << output.toStdString();
  p.start(TAVEX_CREATE_DATABASE_TOOL, {"--connect-timeout=soon", "127.0.0.1", port, "tavex_silent"});
  ASSERT_TRUE(p.waitForFinished(20000));
  EXPECT_EQ(p.exitCode(), 2);
}

// A bad name is refused before any connection: the server given does not
// even exist, and the answer is about the name.
TEST(SchemaTest, BadDatabaseNamesAreRefusedFirst) {
  for (const QString& name : QStringList{"a\"b", "x'; DROP DATABASE postgres; --", "Имя", "1abc", "", "a b", QString(64, 'a')}) {
    SCOPED_TRACE(name.toStdString());
    EXPECT_FALSE(IsValidDatabaseName(name));
    try {
      CreateSchemaDatabase(TSchemaServer{"/nonexistent-socket-dir", 1, "nobody"}, name);
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      EXPECT_TRUE(e.Message().startsWith("Недопустимое имя базы данных")) << e.what();
    }
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(TAVEX_CREATE_DATABASE_TOOL, {"/nonexistent-socket-dir", "1", name});
    ASSERT_TRUE(p.waitForFinished(-1));
    EXPECT_EQ(p.exitCode(), 2);
    EXPECT_TRUE(QString::fromUtf8(p.readAll()).contains("bad database name"));
  }
  EXPECT_TRUE(IsValidDatabaseName("tavex_2"));
  EXPECT_TRUE(IsValidDatabaseName(QString(63, 'a')));
}

// The files of the program: one number each, the renamed ones under their
// names of now; a folder of two files of one number, or of a file without
// a number, is refused by name.
TEST(SchemaHistoryTest, EveryFileHasANumberOfItsOwn) {
  const QList<TSchemaFile> files = SchemaHistoryFiles();
  ASSERT_FALSE(files.isEmpty());
  QStringList names;
  for (qsizetype i = 0; i < files.size(); ++i) {
    names << files[i].Name;
    if (i > 0) {
      EXPECT_LT(files[i - 1].Number, files[i].Number) << files[i].Name.toStdString();
    }
    EXPECT_EQ(files[i].Checksum.size(), 64);
  }
  EXPECT_EQ(SchemaVersion(), files.last().Number);
  // The two files renamed from 039 are known under their names of now.
  EXPECT_TRUE(names.contains("042_meter_limits.sql"));
  EXPECT_TRUE(names.contains("043_party_deletes.sql"));

  for (const auto& [files2, message] :
       {std::pair{QStringList{"039_a.sql", "039_b.sql"}, QString("У файлов схемы 039_a.sql и 039_b.sql один номер")},
        {QStringList{"39_a.sql", "039_b.sql"}, QString("У файлов схемы 039_b.sql и 39_a.sql один номер")},
        {QStringList{"001_a.sql", "extra.sql"}, QString("Имя файла схемы extra.sql не начинается с номера")}}) {
    QTemporaryDir dir;
    for (const QString& name : files2) WriteSchemaFile(dir.filePath(name), "SELECT 1;");
    try {
      SchemaHistoryFiles(dir.path());
      ADD_FAILURE() << "no exception for " << files2.join(' ').toStdString();
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), message);
    }
  }
}

// The schema text of a database as pg_dump writes it.
QString SchemaDump(const QString& Database, const QString& User = testing::Postgres().User) {
  const testing::PgServer& pg = testing::Postgres();
  QProcess p;
  p.start("pg_dump", {"--schema-only", "--encoding=UTF8", "-h", pg.SocketDir, "-p", QString::number(pg.Port), "-U",
                      User, "-d", Database});
  EXPECT_TRUE(p.waitForFinished(-1));
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  // pg_dump 15.14 and later fence the dump with a random key.
  QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n');
  lines.removeIf([](const QString& line) { return line.startsWith("\\restrict") || line.startsWith("\\unrestrict"); });
  // The rights on the catalogue's own routines and views are the
  // administrator's (taken from PUBLIC where the tool made or gave the
  // database), not the schema's: each such entry goes, from its "--" to the next.
  for (qsizetype i = 1; i < lines.size(); ++i) {
    if (!lines[i].startsWith("-- Name: ") || !lines[i].contains("; Type: ACL; Schema: pg_catalog;")) continue;
    qsizetype end = i + 2;
    while (end < lines.size() && !lines[end].startsWith("--")) ++end;
    lines.remove(i - 1, end - (i - 1));
    --i;
  }
  return lines.join('\n');
}

// The columns of every table of the schema public, listed for a select,
// and "last_value" for every sequence.
QHash<QString, QString> SchemaColumns(QSqlDatabase& Db) {
  QHash<QString, QString> columns;
  QSqlQuery q(Db);
  EXPECT_TRUE(q.exec("SELECT c.relname, c.relkind, string_agg(quote_ident(a.attname), ',' ORDER BY a.attnum) "
                     "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                     "LEFT JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
                     "WHERE n.nspname = 'public' AND c.relkind IN ('r', 'S') GROUP BY c.relname, c.relkind"))
      << q.lastError().text().toStdString();
  while (q.next())
    columns.insert(q.value(0).toString(), q.value(1).toString() == "S" ? QString("last_value") : q.value(2).toString());
  return columns;
}

// The rows of the tables of Columns, each as the text of those columns,
// sorted.
QHash<QString, QStringList> SchemaRows(QSqlDatabase& Db, const QHash<QString, QString>& Columns) {
  QHash<QString, QStringList> rows;
  for (auto it = Columns.constBegin(); it != Columns.constEnd(); ++it) {
    QSqlQuery q(Db);
    EXPECT_TRUE(q.exec(QString("SELECT ROW(%1)::text FROM \"%2\"").arg(it.value(), it.key())))
        << it.key().toStdString() << ": " << q.lastError().text().toStdString();
    QStringList& texts = rows[it.key()];
    while (q.next()) texts << q.value(0).toString();
    texts.sort();
  }
  return rows;
}

// The text of a schema file of an earlier state: the history's own where
// it is that file as it was, else the copy kept of it then.
QByteArray EarlierFileText(const TSchemaFile& File) {
  for (const TSchemaFile& now : SchemaHistoryFiles())
    if (now.Checksum == File.Checksum) {
      QFile f(now.Path);
      EXPECT_TRUE(f.open(QIODevice::ReadOnly));
      return f.readAll();
    }
  QFile f(QString("%1/%2.%3.sql").arg(EarlierSchemaFilesFolder(), File.Name.chopped(4), File.Checksum.left(8)));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
  return f.readAll();
}

// Makes Name in the earlier state as the loader made a database then: its
// files in the order of their names, in one transaction, nothing recorded.
void MakeEarlierState(QSqlDatabase& Db, const TEarlierSchemaState& State) {
  QList<TSchemaFile> files = State.Files;
  std::sort(files.begin(), files.end(), [](const TSchemaFile& a, const TSchemaFile& b) { return a.Name < b.Name; });
  ASSERT_TRUE(Db.transaction());
  for (const TSchemaFile& file : files) {
    QSqlQuery q(Db);
    // The driver answers for a file's first statement only: a later one that
    // failed shows as the spoiled transaction, asked for here.
    ASSERT_TRUE(q.exec(QString::fromUtf8(EarlierFileText(file))) && q.exec("SELECT 1"))
        << file.Name.toStdString() << ": " << q.lastError().text().toStdString();
  }
  ASSERT_TRUE(Db.commit());
}

// A session of the administrator's on database Name, for Work, closed and
// removed after.
template <typename Work>
void AsAdministratorIn(const QString& Name, Work&& work) {
  const testing::PgServer& pg = testing::Postgres();
  {
    QSqlDatabase admin = QSqlDatabase::addDatabase("QPSQL", "schema_earlier_admin");
    admin.setHostName(pg.SocketDir);
    admin.setPort(pg.Port);
    admin.setUserName(pg.Admin);
    admin.setDatabaseName(Name);
    EXPECT_TRUE(admin.open()) << admin.lastError().text().toStdString();
    work(admin);
    admin.close();
  }
  QSqlDatabase::removeDatabase("schema_earlier_admin");
}

// The databases this process made in an earlier state as the loader made
// them then (by the superuser, not given), by the state's label: kept to be
// copied where another test wants the same state.
QHash<QString, QString>& EarlierStateTemplates() {
  static QHash<QString, QString> templates;
  return templates;
}

// The template of State, made when this process has none yet; empty when
// making it failed.
QString EarlierStateTemplate(const TEarlierSchemaState& State) {
  QHash<QString, QString>& templates = EarlierStateTemplates();
  if (templates.contains(State.Label)) return templates.value(State.Label);
  const QString name = "schema_then_" + QString(State.Label).replace('-', '_');
  QSqlQuery q(SchemaAdmin());
  EXPECT_TRUE(q.exec(QString("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name)));
  EXPECT_TRUE(q.exec(QString("CREATE DATABASE %1").arg(name))) << q.lastError().text().toStdString();
  AsAdministratorIn(name, [&](QSqlDatabase& admin) { MakeEarlierState(admin, State); });
  if (::testing::Test::HasFatalFailure()) return QString();
  templates.insert(State.Label, name);
  return name;
}

// Makes database Name in the earlier state as it was made then, by the
// superuser (the report-role file of then changes a role, which only an
// administrator may), or copies this process's template of the state, and
// hands it to the system's role as the database tool does before it updates
// one; returns the system's role's session.
QSqlDatabase MakeEarlierDatabase(const QString& Name, const TEarlierSchemaState& State) {
  const testing::PgServer& pg = testing::Postgres();
  QSqlQuery q(SchemaAdmin());
  EXPECT_TRUE(q.exec(QString("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(Name)));
  const QString made = EarlierStateTemplates().value(State.Label);
  EXPECT_TRUE(q.exec(made.isEmpty() ? QString("CREATE DATABASE %1").arg(Name)
                                    : QString("CREATE DATABASE %1 TEMPLATE %2").arg(Name, made)))
      << q.lastError().text().toStdString();
  AsAdministratorIn(Name, [&](QSqlDatabase& admin) {
    if (made.isEmpty()) MakeEarlierState(admin, State);
    if (!::testing::Test::HasFatalFailure()) {
      EXPECT_NO_THROW(GiveDatabaseToOwner(admin, pg.User));
    }
  });
  return OpenSchemaSession("schema_test_" + Name, Name, pg.User);
}

// The schema of a database made new, as pg_dump writes it (read once).
const QString& NewSchemaDump() {
  static const QString dump = SchemaDump(testing::SchemaTemplate());
  return dump;
}

// A dump with the columns of each table in the order of their text: where
// a file of then added a column that a file of now adds earlier, an
// updated table has it in another place, which nothing of the system
// notices (rows are read and written by the columns' names).
QString ColumnsInAnyOrder(const QString& Dump) {
  QStringList lines = Dump.split('\n');
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (!lines[i].startsWith("CREATE TABLE ") || !lines[i].endsWith(" (")) continue;
    qsizetype end = i + 1;
    while (end < lines.size() && !lines[end].startsWith(")")) ++end;
    QStringList columns = lines.mid(i + 1, end - i - 1);
    for (QString& column : columns)
      if (column.endsWith(',')) column.chop(1);
    columns.sort();
    for (qsizetype k = 0; k < columns.size(); ++k) lines[i + 1 + k] = columns[k];
    i = end;
  }
  return lines.join('\n');
}

void ExpectSameSchema(const QString& Made, const QString& Updated) {
  if (Updated == Made) return;
  const QStringList a = Made.split('\n'), b = Updated.split('\n');
  qsizetype i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  ADD_FAILURE() << "the schemas differ from line " << i + 1 << ":\nnew:     " << a.mid(i, 5).join('\n').toStdString()
                << "\nupdated: " << b.mid(i, 5).join('\n').toStdString();
}

// Every state the schema files were in before the history: the main line's
// (a database made at 78103fe2, say, holds the objects' owner-only index
// and the sibling-number file of then) and the history's files up to each
// number. A database in it is recognised as such, and brought up to date it
// holds the schema of a database made new (no routine of then that no file
// makes now; a table's columns possibly in another order), with every row
// and sequence it had, its history recording the files it had as found,
// not run.
class EarlierSchemaStateTest : public ::testing::TestWithParam<TEarlierSchemaState> {};

TEST_P(EarlierSchemaStateTest, IsRecognisedAndUpdatedToTheSchemaOfANewOneKeepingItsRows) {
  const TEarlierSchemaState& earlier = GetParam();
  const QString& made = NewSchemaDump();
  const QString name = "schema_earlier_" + QString(earlier.Label).replace('-', '_');
  QSqlDatabase db = MakeEarlierDatabase(name, earlier);
  if (HasFatalFailure()) return;
  QSqlQuery q(db);
  if (SchemaScalar(db, "SELECT to_regclass('объект') IS NOT NULL") == "true") {
    ASSERT_TRUE(q.exec("INSERT INTO Объект (Наименование, Порядковый_номер) VALUES ('Сеть', 1)"));
    ASSERT_TRUE(q.exec("INSERT INTO Объект (Наименование, Код_объекта_владельца, Порядковый_номер) "
                       "SELECT 'Подстанция', max(Код_объекта), 1 FROM Объект"));
  }
  const QHash<QString, QString> columns = SchemaColumns(db);
  const QHash<QString, QStringList> before = SchemaRows(db, columns);

  TSchemaState state = ReadSchemaState(db);
  ASSERT_EQ(state.Kind, TSchemaState::skUnrecorded) << state.Differences.toStdString();
  EXPECT_EQ(state.Earlier, earlier.Label);
  int held = 0;
  for (const TSchemaFile& file : earlier.Files) held = std::max(held, file.Number);
  EXPECT_EQ(state.Version, held);

  const qsizetype found = SchemaHistoryFiles().size() - state.Pending.size();
  EXPECT_EQ(UpdateDatabaseSchema(db), state.Pending.size());
  EXPECT_EQ(SchemaScalar(db, "SELECT count(*) FROM SchemaHistory WHERE NOT Ran"), QString::number(found));
  EXPECT_EQ(SchemaScalar(db, "SELECT count(*) FROM SchemaHistory"), QString::number(SchemaHistoryFiles().size()));
  state = ReadSchemaState(db);
  EXPECT_EQ(state.Kind, TSchemaState::skRecorded);
  EXPECT_TRUE(state.Pending.isEmpty());
  EXPECT_TRUE(state.Changed.isEmpty()) << state.Changed.join(' ').toStdString();

  // Every row is there still (among those the later files added), and no
  // sequence went back.
  const QHash<QString, QStringList> after = SchemaRows(db, columns);
  for (auto it = before.constBegin(); it != before.constEnd(); ++it) {
    const QStringList& now = after.value(it.key());
    if (columns.value(it.key()) == "last_value") {
      ASSERT_EQ(now.size(), 1) << it.key().toStdString();
      // "(5)": the row of one value.
      EXPECT_GE(now[0].mid(1).chopped(1).toLongLong(), it.value()[0].mid(1).chopped(1).toLongLong()) << it.key().toStdString();
      continue;
    }
    QStringList left = now;
    for (const QString& row : it.value())
      EXPECT_TRUE(left.removeOne(row)) << it.key().toStdString() << ": " << row.toStdString();
  }
  db.close();
  ExpectSameSchema(ColumnsInAnyOrder(made), ColumnsInAnyOrder(SchemaDump(name)));
  QSqlQuery drop(QSqlDatabase::database("schema_test_admin"));
  EXPECT_TRUE(drop.exec(QString("DROP DATABASE %1 WITH (FORCE)").arg(name)));
}

INSTANTIATE_TEST_SUITE_P(States, EarlierSchemaStateTest, ::testing::ValuesIn(EarlierSchemaStates()),
                         [](const ::testing::TestParamInfo<TEarlierSchemaState>& info) {
                           return QString(info.param.Label).replace('-', '_').toStdString();
                         });

// A database whose history holds a file the program does not know is not
// written to: the update refuses it, naming the version it needs, and so
// does the tool; a database of the system's tables that the history cannot
// place is refused too.
TEST(SchemaHistoryTest, ANewerOrUnknownDatabaseIsNotUpdated) {
  const testing::PgServer& pg = testing::Postgres();
  const int next = SchemaVersion() + 1;
  QSqlDatabase db = FreshSchemaDatabase("schema_newer", testing::SchemaTemplate());
  QSqlQuery q(db);
  ASSERT_TRUE(q.exec(QString("INSERT INTO SchemaHistory (Version, FileName, Checksum) VALUES (%1, '%1_later.sql', '')")
                         .arg(next)));
  const TSchemaState state = ReadSchemaState(db);
  EXPECT_TRUE(state.Newer());
  EXPECT_FALSE(state.Older());
  const QString expected = QString("нужна программа со схемой версии %1 или новее").arg(next);
  try {
    UpdateDatabaseSchema(db);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().contains(expected)) << e.what();
  }
  db.close();
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(TAVEX_CREATE_DATABASE_TOOL, {"--update", pg.SocketDir, QString::number(pg.Port), "schema_newer", pg.Admin});
  ASSERT_TRUE(p.waitForFinished(-1));
  EXPECT_EQ(p.exitCode(), 1);
  EXPECT_TRUE(QString::fromUtf8(p.readAll()).contains(expected));

  QSqlDatabase unknown = FreshSchemaDatabase("schema_unknown");
  QSqlQuery u(unknown);
  ASSERT_TRUE(u.exec("CREATE TABLE Настройки (Module varchar(50))"));
  const TSchemaState unknownState = ReadSchemaState(unknown);
  EXPECT_EQ(unknownState.Kind, TSchemaState::skUnknown);
  EXPECT_TRUE(unknownState.Differences.contains("иначе определены: столбец настройки.module, таблица настройки"))
      << unknownState.Differences.toStdString();
  EXPECT_THROW(UpdateDatabaseSchema(unknown), Exception);
  EXPECT_THROW(CreateDatabaseSchema(unknown), Exception);
  EXPECT_EQ(SchemaScalar(unknown, "SELECT to_regclass('schemahistory') IS NULL"), "true");
}

// A database the tool made before the history, owned by the superuser as it
// was then: changed by hand it is in no earlier state, and the update
// refuses it naming what differs, before it gives it to the program's role
// or grants anything: its schema, owners and grants are as they were. Put
// back, it is recognised and updated.
TEST(SchemaHistoryTest, ARefusedDatabaseIsLeftAsItWas) {
  const testing::PgServer& pg = testing::Postgres();
  const QList<TEarlierSchemaState> states = EarlierSchemaStates();
  const auto earlier = std::find_if(states.begin(), states.end(), [](const TEarlierSchemaState& s) {
    // The schema at 78103fe2, as since bf481260 (the main line's changes
    // between left no trace in it).
    return s.Label == "bf481260";
  });
  ASSERT_NE(earlier, states.end());
  const QString name = "schema_refused";
  const QString then = EarlierStateTemplate(*earlier);
  if (then.isEmpty()) return;
  {
    QSqlQuery q(SchemaAdmin());
    ASSERT_TRUE(q.exec(QString("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name)));
    ASSERT_TRUE(q.exec(QString("CREATE DATABASE %1 TEMPLATE %2").arg(name, then)));
  }
  {
    QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", "schema_refused");
    db.setHostName(pg.SocketDir);
    db.setPort(pg.Port);
    db.setUserName(pg.Admin);
    db.setDatabaseName(name);
    ASSERT_TRUE(db.open());
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec("CREATE TABLE Чужая (x int)"));
    ASSERT_TRUE(q.exec("DROP INDEX Объект_тип"));
    db.close();
  }
  QSqlDatabase::removeDatabase("schema_refused");
  auto owners = [&] {
    QSqlDatabase admin = QSqlDatabase::database("schema_test_admin");
    return SchemaScalar(admin,
                        QString("SELECT datdba::regrole::text || ' ' || (SELECT string_agg(x::text, ',' ORDER BY x::text) "
                                "FROM unnest(coalesce(datacl, acldefault('d', datdba))) x) FROM pg_database "
                                "WHERE datname = '%1'")
                            .arg(name));
  };
  const QString dump = SchemaDump(name, pg.Admin), owner = owners();
  ASSERT_TRUE(dump.contains("OWNER TO postgres")) << dump.left(3000).toStdString();
  auto tool = [&](int Code) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(TAVEX_CREATE_DATABASE_TOOL, {"--update", pg.SocketDir, QString::number(pg.Port), name, pg.Admin});
    EXPECT_TRUE(p.waitForFinished(-1));
    const QString output = QString::fromUtf8(p.readAll());
    EXPECT_EQ(p.exitCode(), Code) << output.toStdString();
    return output;
  };
  const QString refused = tool(1);
  EXPECT_TRUE(refused.contains("Ближе всего к ней схема версии bf481260; отличия - лишние: таблица чужая; нет: индекс объект_тип."))
      << refused.toStdString();
  EXPECT_TRUE(refused.contains("База данных не изменена")) << refused.toStdString();
  ExpectSameSchema(dump, SchemaDump(name, pg.Admin));
  EXPECT_EQ(owners(), owner);

  {
    QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", "schema_refused");
    db.setHostName(pg.SocketDir);
    db.setPort(pg.Port);
    db.setUserName(pg.Admin);
    db.setDatabaseName(name);
    ASSERT_TRUE(db.open());
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec("DROP TABLE Чужая"));
    ASSERT_TRUE(q.exec("CREATE INDEX Объект_тип ON Объект (Код_типа_объекта)"));
    db.close();
  }
  QSqlDatabase::removeDatabase("schema_refused");
  EXPECT_TRUE(tool(0).contains(QString("at schema version %1").arg(SchemaVersion())));
  EXPECT_TRUE(owners().startsWith("tavex_owner")) << owners().toStdString();
}

// A session of its own on database Database as Role, closed and removed
// with the object.
class TRoleSession {
 public:
  TRoleSession(const QString& Database, const QString& Role) : FName("schema_role_" + Database + "_" + Role) {
    const testing::PgServer& pg = testing::Postgres();
    QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", FName);
    db.setHostName(pg.SocketDir);
    db.setPort(pg.Port);
    db.setUserName(Role);
    db.setDatabaseName(Database);
    EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
  }
  ~TRoleSession() {
    { QSqlDatabase::database(FName, false).close(); }
    QSqlDatabase::removeDatabase(FName);
  }
  QSqlDatabase Db() const { return QSqlDatabase::database(FName, false); }
  void Exec(const QString& Sql) const {
    QSqlQuery q(Db());
    EXPECT_TRUE(q.exec(Sql)) << Sql.toStdString() << ": " << q.lastError().text().toStdString();
  }
  QString Value(const QString& Sql) const {
    QSqlDatabase db = Db();
    return SchemaScalar(db, Sql);
  }

 private:
  QString FName;
};

// Database Name as the tool made one before the program had its own role:
// made and loaded by the superuser (in the schema of bf481260), its schema
// public open to every login for making objects, as in every database made
// before PostgreSQL 15. Made once per test process, then copied.
void MakeOldDatabase(const QString& Name) {
  static bool made = false;
  const QString tmpl = "schema_old_template";
  QSqlQuery q(SchemaAdmin());
  if (!made) {
    const QList<TEarlierSchemaState> states = EarlierSchemaStates();
    const auto earlier = std::find_if(states.begin(), states.end(),
                                      [](const TEarlierSchemaState& s) { return s.Label == "bf481260"; });
    ASSERT_NE(earlier, states.end());
    const QString then = EarlierStateTemplate(*earlier);
    if (then.isEmpty()) return;
    ASSERT_TRUE(q.exec(QString("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(tmpl)));
    ASSERT_TRUE(q.exec(QString("CREATE DATABASE %1 TEMPLATE %2").arg(tmpl, then))) << q.lastError().text().toStdString();
    {
      TRoleSession admin(tmpl, testing::Postgres().Admin);
      admin.Exec("GRANT CREATE ON SCHEMA public TO PUBLIC");
    }
    made = true;
  }
  ASSERT_TRUE(q.exec(QString("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(Name)));
  ASSERT_TRUE(q.exec(QString("CREATE DATABASE %1 TEMPLATE %2").arg(Name, tmpl))) << q.lastError().text().toStdString();
}

// tavex-create-database MODE on database Name, as the local database script
// runs it: the exit code and all it printed.
std::pair<int, QString> RunToolOn(const QString& Mode, const QString& Name) {
  const testing::PgServer& pg = testing::Postgres();
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(TAVEX_CREATE_DATABASE_TOOL, {Mode, pg.SocketDir, QString::number(pg.Port), Name, pg.Admin});
  EXPECT_TRUE(p.waitForFinished(-1));
  return {p.exitCode(), QString::fromUtf8(p.readAll())};
}

// The test server, reached as its administrator.
TSchemaServer AdminServer() {
  const testing::PgServer& pg = testing::Postgres();
  TSchemaServer server;
  server.Host = pg.SocketDir;
  server.Port = pg.Port;
  server.User = pg.Admin;
  return server;
}

QString DatabaseOwner(const QString& Name) {
  QSqlDatabase admin = QSqlDatabase::database("schema_test_admin");
  return SchemaScalar(admin, QString("SELECT datdba::regrole::text FROM pg_database WHERE datname = '%1'").arg(Name));
}

// A database of then holding objects without the row their kind keeps:
// once it is up to date the update names them kind by kind (all counted,
// the first ten by id shown) and the tool prints them, still succeeding;
// a kind that keeps its id without its row (a cell) is not among them, and
// with every row there nothing is reported.
TEST(SchemaHistoryTest, TheUpdateNamesObjectsWithoutTheirKindsRow) {
  const testing::PgServer& pg = testing::Postgres();
  const QString name = "schema_kindless";
  MakeOldDatabase(name);
  if (HasFatalFailure()) return;
  {
    TRoleSession admin(name, pg.Admin);
    admin.Exec("INSERT INTO Объект (Код_объекта, Код_типа_объекта, Наименование) "
               "VALUES (1, 31, 'Опора 1'), (2, 31, 'Опора 2'), (3, 55, 'Ячейка'), (4, 91, 'Кабель 1'), "
               "(5, 92, 'КЛ 1'), (6, 92, 'КЛ 2')");
    admin.Exec("INSERT INTO Кабельная_линия (Код_кл) VALUES (6)");
    admin.Exec("INSERT INTO Опора (Код_опоры) VALUES (1)");
    admin.Exec("INSERT INTO Объект (Код_объекта, Код_типа_объекта, Наименование) "
               "SELECT 100 + i, 1000, 'Сеть ' || i FROM generate_series(1, 12) i");
  }
  const TSchemaServer server = AdminServer();
  TSchemaUpdate result = CreateOrUpdateSchemaDatabase(server, name);
  EXPECT_FALSE(result.Created);
  EXPECT_GT(result.Applied, 0);
  // The cable and the cable line are of the line family, with tables of their own.
  ASSERT_EQ(result.Kindless.size(), 4);
  EXPECT_EQ(result.Kindless[0].Kind, potSupport);
  EXPECT_EQ(result.Kindless[0].Tables, "Опора");
  EXPECT_EQ(result.Kindless[0].Count, 1);
  EXPECT_EQ(result.Kindless[0].Examples, (QList<std::pair<int, QString>>{{2, "Опора 2"}}));
  EXPECT_EQ(result.Kindless[1].Kind, potCable);
  EXPECT_EQ(result.Kindless[1].Tables, "Кабель");
  EXPECT_EQ(result.Kindless[1].Examples, (QList<std::pair<int, QString>>{{4, "Кабель 1"}}));
  EXPECT_EQ(result.Kindless[2].Kind, potCableLine);
  EXPECT_EQ(result.Kindless[2].Tables, "Кабельная_линия");
  EXPECT_EQ(result.Kindless[2].Examples, (QList<std::pair<int, QString>>{{5, "КЛ 1"}}));
  EXPECT_EQ(result.Kindless[3].Kind, potPowerNet);
  EXPECT_EQ(result.Kindless[3].Count, 12);
  ASSERT_EQ(result.Kindless[3].Examples.size(), kKindlessExamples);
  EXPECT_EQ(result.Kindless[3].Examples.first(), std::make_pair(101, QString("Сеть 1")));
  EXPECT_EQ(result.Kindless[3].Examples.last(), std::make_pair(110, QString("Сеть 10")));

  const auto [code, output] = RunToolOn("--update", name);
  EXPECT_EQ(code, 0) << output.toStdString();
  for (const QString& line :
       {QString("tavex-create-database: объекты вида 31 без строки в таблице Опора: 1 (2 «Опора 2»)\n"),
        QString("tavex-create-database: объекты вида 1000 без строки в таблице Сеть: 12 (101 «Сеть 1», "
                "102 «Сеть 2», 103 «Сеть 3», 104 «Сеть 4», 105 «Сеть 5», 106 «Сеть 6», 107 «Сеть 7», "
                "108 «Сеть 8», 109 «Сеть 9», 110 «Сеть 10» и ещё 2)\n"),
        QString("tavex-create-database: такие объекты загрузятся без данных своего вида (без кода и GUID); "
                "выгрузка в файл обмена, встретив такой объект, назовёт его и не запишет файл: исправьте или "
                "удалите эти объекты до выгрузки\n")})
    EXPECT_TRUE(output.contains(line)) << output.toStdString();
  // The export refuses such an object (it has no GUID to be named by): the
  // message does not promise it written as a new one.
  EXPECT_FALSE(output.contains("как новые")) << output.toStdString();
  EXPECT_TRUE(output.contains(QString("at schema version %1").arg(SchemaVersion()))) << output.toStdString();

  {
    TRoleSession admin(name, pg.Admin);
    admin.Exec("INSERT INTO Опора (Код_опоры) VALUES (2)");
    admin.Exec("INSERT INTO Кабель (Код_кабеля) VALUES (4)");
    admin.Exec("INSERT INTO Кабельная_линия (Код_кл) VALUES (5)");
    admin.Exec("INSERT INTO Сеть (Код_сети) SELECT Код_объекта FROM Объект WHERE Код_типа_объекта = 1000");
  }
  result = CreateOrUpdateSchemaDatabase(server, name);
  EXPECT_TRUE(result.Kindless.isEmpty());
  const auto [quietCode, quiet] = RunToolOn("--update", name);
  EXPECT_EQ(quietCode, 0) << quiet.toStdString();
  EXPECT_FALSE(quiet.contains("без строки")) << quiet.toStdString();
  QSqlQuery drop(QSqlDatabase::database("schema_test_admin"));
  EXPECT_TRUE(drop.exec(QString("DROP DATABASE %1 WITH (FORCE)").arg(name)));
}

// A database of then whose rows refer to rows no longer there (a support
// under a deleted line, an apparatus naming a deleted dictionary entry):
// the update keeps every row, leaves the keys those rows break NOT VALID
// and names the rows, while the other keys hold every row; a key of 0
// becomes none. Once the rows are mended, the next update validates their
// key and names nothing.
TEST(SchemaHistoryTest, TheUpdateKeepsAndNamesRowsWhoseReferencesDangle) {
  const testing::PgServer& pg = testing::Postgres();
  const QString name = "schema_dangling";
  MakeOldDatabase(name);
  if (HasFatalFailure()) return;
  {
    TRoleSession admin(name, pg.Admin);
    admin.Exec("INSERT INTO Объект (Код_объекта, Код_типа_объекта, Код_объекта_владельца, Наименование) VALUES "
               "(1, 8, NULL, 'Линия'), (2, 31, 777, 'Опора под удалённой линией'), (3, 31, 0, 'Опора без владельца'), "
               "(4, 61, 1, 'Трансформатор'), (5, 42, 1, 'Пролёт')");
    admin.Exec("INSERT INTO Оборудование (Код_оборудования, ActualAllocationID) VALUES (4, 555)");
    admin.Exec("INSERT INTO Пролет (Код_пролета, Код_опоры_1, Характеристика_местности) VALUES (5, 3, 0)");
    // Eleven more supports, each under an owner of its own that is gone:
    // more missing keys than the examples show.
    admin.Exec("INSERT INTO Объект (Код_объекта, Код_типа_объекта, Код_объекта_владельца, Наименование) "
               "SELECT 100 + g, 31, 800 + g, 'Опора-сирота ' || g FROM generate_series(1, 11) g");
    // Item rows: a defect of a deleted object, a sub-work of a deleted work,
    // a fitting of an object of 0.
    admin.Exec("INSERT INTO Неисправность (Код_неисправности, Код_объекта) VALUES (1, 888), (2, 2)");
    admin.Exec("INSERT INTO Работа (Код_работы, Код_объекта, Код_работы_владельца) VALUES (1, 1, 999)");
    admin.Exec("INSERT INTO Арматура (Код_арматуры, Код_объекта, Код_линии) VALUES (1, 0, 2)");
    // A protection device's additional relay of a type deleted from its dictionary.
    admin.Exec("INSERT INTO Объект (Код_объекта, Код_типа_объекта, Код_объекта_владельца, Наименование) VALUES "
               "(7, 89, 1, 'МТЗ')");
    admin.Exec("INSERT INTO УРЗА_Типы_допреле (Код_УРЗА, Код_типа_допреле, Порядковый_номер) VALUES (7, 4242, 1)");
    // A door of a structure no longer there, and one of a structure of 0.
    admin.Exec("INSERT INTO Дверь_строения (Код_двери, ConstructionID) VALUES (1, 4343), (2, 0)");
  }
  const TSchemaServer server = AdminServer();
  TSchemaUpdate result = CreateOrUpdateSchemaDatabase(server, name);
  EXPECT_GT(result.Applied, 0);
  auto entry = [&](const QString& Table, const QString& Column) -> const TDanglingReferences* {
    for (const TDanglingReferences& d : result.Dangling)
      if (d.Table == Table && d.Column == Column) return &d;
    return nullptr;
  };
  ASSERT_EQ(result.Dangling.size(), 6) << DanglingReferencesText(result.Dangling).join(u'\n').toStdString();
  const TDanglingReferences* owner = entry("объект", "код_объекта_владельца");
  ASSERT_TRUE(owner);
  EXPECT_EQ(owner->RefTable, "объект");
  EXPECT_EQ(owner->Count, 12);
  EXPECT_EQ(owner->Examples.join(u','), "2,101,102,103,104,105,106,107,108,109");
  EXPECT_EQ(owner->MissingCount, 12) << "the missing keys counted whole, not those of the examples";
  EXPECT_EQ(owner->Missing.join(u','), "777,801,802,803,804,805,806,807,808,809");
  ASSERT_EQ(owner->Rows.size(), 10);
  EXPECT_EQ(owner->Rows[0].ObjectID, 2);
  EXPECT_EQ(owner->Rows[0].Kind, "Опора");
  EXPECT_EQ(owner->Rows[0].Name, "Опора под удалённой линией");
  const TDanglingReferences* allocation = entry("оборудование", "actualallocationid");
  ASSERT_TRUE(allocation);
  EXPECT_EQ(allocation->RefTable, "справочник_категорий_размещения");
  EXPECT_EQ(allocation->Missing.join(u','), "555");
  const TDanglingReferences* defect = entry("неисправность", "код_объекта");
  ASSERT_TRUE(defect);
  EXPECT_EQ(defect->Examples.join(u','), "1");
  EXPECT_EQ(defect->Missing.join(u','), "888");
  const TDanglingReferences* work = entry("работа", "код_работы_владельца");
  ASSERT_TRUE(work);
  EXPECT_EQ(work->RefTable, "работа");
  EXPECT_EQ(work->Missing.join(u','), "999");
  const TDanglingReferences* relay = entry("урза_типы_допреле", "код_типа_допреле");
  ASSERT_TRUE(relay);
  EXPECT_EQ(relay->RefTable, "справочник_типов_реле");
  EXPECT_EQ(relay->Missing.join(u','), "4242");
  const TDanglingReferences* door = entry("дверь_строения", "constructionid");
  ASSERT_TRUE(door);
  EXPECT_EQ(door->RefTable, "constructions");
  EXPECT_EQ(door->Missing.join(u','), "4343");
  {
    TRoleSession admin(name, pg.Admin);
    EXPECT_EQ(admin.Value("SELECT count(*) FROM Объект"), "17");
    EXPECT_EQ(admin.Value("SELECT count(*) FROM УРЗА_Типы_допреле"), "1");
    EXPECT_EQ(admin.Value("SELECT Код_объекта_владельца FROM Объект WHERE Код_объекта = 2"), "777");
    EXPECT_EQ(admin.Value("SELECT coalesce(Код_объекта_владельца, -1) FROM Объект WHERE Код_объекта = 3"), "-1");
    EXPECT_EQ(admin.Value("SELECT coalesce(Характеристика_местности, -1) FROM Пролет WHERE Код_пролета = 5"), "-1");
    EXPECT_EQ(admin.Value("SELECT ActualAllocationID FROM Оборудование WHERE Код_оборудования = 4"), "555");
    auto validated = [&](const QString& Table, const QString& Column) {
      return admin.Value(QString("SELECT string_agg(convalidated::text, ',') FROM pg_constraint c JOIN pg_attribute a "
                                 "ON a.attrelid = c.conrelid AND a.attnum = c.conkey[1] WHERE c.contype = 'f' AND "
                                 "c.conrelid = '%1'::regclass AND a.attname = '%2'")
                             .arg(Table, Column));
    };
    EXPECT_EQ(validated("объект", "код_объекта_владельца"), "false");
    EXPECT_EQ(validated("пролет", "код_опоры_1"), "true");
    EXPECT_EQ(validated("пролет", "характеристика_местности"), "true");
    EXPECT_EQ(validated("неисправность", "код_объекта"), "false");
    EXPECT_EQ(validated("арматура", "код_объекта"), "true");
    EXPECT_EQ(admin.Value("SELECT coalesce(Код_объекта, -1) || '/' || Код_линии FROM Арматура WHERE Код_арматуры = 1"),
              "-1/2");
    EXPECT_EQ(admin.Value("SELECT count(*) FROM Неисправность"), "2");
    EXPECT_EQ(validated("дверь_строения", "constructionid"), "false");
    EXPECT_EQ(admin.Value("SELECT string_agg(coalesce(ConstructionID, -1)::text, ',' ORDER BY Код_двери) FROM Дверь_строения"),
              "4343,-1");
    // A new row with such a reference is refused all the same.
    QSqlQuery q(admin.Db());
    EXPECT_FALSE(q.exec("INSERT INTO Объект (Код_объекта, Код_типа_объекта, Код_объекта_владельца) VALUES (6, 31, 778)"));
  }
  const auto [code, output] = RunToolOn("--update", name);
  EXPECT_EQ(code, 0) << output.toStdString();
  // Each row as the user knows it; the missing keys counted whole.
  for (const char* line :
       {"tavex-create-database: строк таблицы «Объект», чьё поле «Код_объекта_владельца» ссылается на отсутствующие "
        "строки таблицы «Объект»: 12; отсутствуют строки с кодами (всего 12): 777, 801, 802, 803, 804, 805, 806, 807, "
        "808, 809 и ещё 2\n",
        "tavex-create-database:   опора «Опора под удалённой линией» (код 2): его владелец (код 777) удалён\n",
        "tavex-create-database:   опора «Опора-сирота 9» (код 109): его владелец (код 809) удалён\n",
        "tavex-create-database:   и ещё 2 таких строки\n",
        // The equipment's row is its object's.
        "«Трансформатор» (код 4): в поле «ActualAllocationID» код 555, такой строки в таблице "
        "«Справочник_категорий_размещения» нет\n"})
    EXPECT_TRUE(output.contains(QString::fromUtf8(line))) << line << "\n" << output.toStdString();
  EXPECT_TRUE(output.contains("эти строки оставлены как есть")) << output.toStdString();

  {
    TRoleSession admin(name, pg.Admin);
    admin.Exec("UPDATE Объект SET Код_объекта_владельца = 1 WHERE Код_объекта = 2 OR Код_объекта > 100");
    admin.Exec("DELETE FROM Оборудование WHERE Код_оборудования = 4");
    admin.Exec("DELETE FROM Неисправность WHERE Код_неисправности = 1");
    admin.Exec("UPDATE Работа SET Код_работы_владельца = NULL");
    admin.Exec("DELETE FROM УРЗА_Типы_допреле");
    admin.Exec("DELETE FROM Дверь_строения WHERE Код_двери = 1");
  }
  result = CreateOrUpdateSchemaDatabase(server, name);
  EXPECT_EQ(result.Applied, 0);
  EXPECT_TRUE(result.Dangling.isEmpty()) << DanglingReferencesText(result.Dangling).join(u'\n').toStdString();
  {
    TRoleSession admin(name, pg.Admin);
    EXPECT_EQ(admin.Value("SELECT count(*) FROM pg_constraint WHERE contype = 'f' AND NOT convalidated"), "0");
  }
  QSqlQuery drop(QSqlDatabase::database("schema_test_admin"));
  EXPECT_TRUE(drop.exec(QString("DROP DATABASE %1 WITH (FORCE)").arg(name)));
}

// A database of then where two users moved two nets under each other at
// once: no key is broken, yet no tree from a root reaches them or what is
// under them. The update names the circle (and both paths print it); a
// relay row and a sub-work of objects that exist are named by those
// objects, ten devices missing one relay type ten different lines. Once
// one net is moved to the root the circle is gone; rows are re-checked by
// key alone, and a row of a gone object is deleted, one of a present never.
TEST(SchemaHistoryTest, TheUpdateNamesOwnerCirclesAndRowsByTheirObjects) {
  const testing::PgServer& pg = testing::Postgres();
  const QString name = "schema_circles";
  MakeOldDatabase(name);
  if (HasFatalFailure()) return;
  {
    TRoleSession admin(name, pg.Admin);
    admin.Exec("INSERT INTO Объект (Код_объекта, Код_типа_объекта, Код_объекта_владельца, Наименование) VALUES "
               "(1, 8, NULL, 'Линия'), (10, 1000, NULL, 'Сеть А'), (11, 1000, 10, 'Сеть Б'), "
               "(12, 8, 11, 'ВЛ под кругом'), (13, 31, 12, 'Опора под кругом')");
    admin.Exec("UPDATE Объект SET Код_объекта_владельца = 11 WHERE Код_объекта = 10");
    admin.Exec("INSERT INTO Объект (Код_объекта, Код_типа_объекта, Код_объекта_владельца, Наименование) "
               "SELECT 900 + g, 89, 1, 'МТЗ ' || g FROM generate_series(1, 10) g");
    admin.Exec("INSERT INTO УРЗА_Типы_допреле (Код_УРЗА, Код_типа_допреле, Порядковый_номер) "
               "SELECT 900 + g, 4242, 1 FROM generate_series(1, 10) g");
    admin.Exec("INSERT INTO Работа (Код_работы, Код_объекта, Код_работы_владельца) VALUES (1, 1, 999)");
    admin.Exec("INSERT INTO Неисправность (Код_неисправности, Код_объекта) VALUES (1, 888)");
  }
  const TSchemaServer server = AdminServer();
  const TSchemaUpdate result = CreateOrUpdateSchemaDatabase(server, name);
  ASSERT_EQ(result.Cycles.size(), 1) << OwnerCyclesText(result.Cycles).join(u'\n').toStdString();
  EXPECT_EQ(result.CycleCount, 1);
  const TOwnerCycle& cycle = result.Cycles.first();
  ASSERT_EQ(cycle.Objects.size(), 2);
  EXPECT_EQ(cycle.Objects[0].ID, 10);
  EXPECT_EQ(cycle.Objects[0].Name, "Сеть А");
  EXPECT_EQ(cycle.Objects[1].ID, 11);
  EXPECT_EQ(cycle.Under, 2) << "the line and the support below the circle";
  auto entry = [&](const QString& Table, const QString& Column) -> const TDanglingReferences* {
    for (const TDanglingReferences& d : result.Dangling)
      if (d.Table == Table && d.Column == Column) return &d;
    return nullptr;
  };
  const TDanglingReferences* relay = entry("урза_типы_допреле", "код_типа_допреле");
  ASSERT_TRUE(relay);
  EXPECT_EQ(relay->ObjectColumn, "код_урза");
  EXPECT_FALSE(relay->RowsAreObjects);
  ASSERT_EQ(relay->Rows.size(), 10);
  QSet<int> devices;
  for (const TDanglingRow& row : relay->Rows) {
    devices.insert(row.ObjectID);
    EXPECT_FALSE(DanglingRowOfGoneObject(*relay, row));
  }
  EXPECT_EQ(devices.size(), 10) << "each row named by its own device";
  EXPECT_TRUE(devices.contains(901));
  const TDanglingReferences* work = entry("работа", "код_работы_владельца");
  ASSERT_TRUE(work);
  ASSERT_EQ(work->Rows.size(), 1);
  EXPECT_EQ(work->Rows[0].ObjectID, 1);
  EXPECT_EQ(work->Rows[0].Name, "Линия");
  EXPECT_EQ(DanglingRowText(*work, work->Rows[0]),
            "ВЛ 10 кВ «Линия» (код 1), строка таблицы «Работа» (код 1): в поле «Код_работы_владельца» код 999, такой "
            "строки в таблице «Работа» нет");
  const TDanglingReferences* defect = entry("неисправность", "код_объекта");
  ASSERT_TRUE(defect);
  ASSERT_EQ(defect->Rows.size(), 1);
  EXPECT_TRUE(DanglingRowOfGoneObject(*defect, defect->Rows[0]));

  const auto [code, output] = RunToolOn("--update", name);
  EXPECT_EQ(code, 0) << output.toStdString();
  for (const QString& line :
       {QString("объекты, чьи владельцы замкнуты в круг (каждый во владении следующего): сеть «Сеть А» (код 10) → "
                "сеть «Сеть Б» (код 11) → сеть «Сеть А» (код 10); под ними ещё 2 объекта\n"),
        QString("«МТЗ 7» (код 907), строка таблицы «УРЗА_Типы_допреле»: в поле «Код_типа_допреле» код 4242")})
    EXPECT_TRUE(output.contains(line)) << line.toStdString() << "\n" << output.toStdString();

  {
    TRoleSession admin(name, pg.Admin);
    QSqlDatabase db = admin.Db();
    // Re-checked by key: the device mended leaves, the others stay.
    admin.Exec("DELETE FROM УРЗА_Типы_допреле WHERE Код_УРЗА = 901");
    const QList<TDanglingRow> left = DanglingRowsLeft(db, *relay, relay->Rows);
    EXPECT_EQ(left.size(), 9);
    EXPECT_TRUE(std::none_of(left.begin(), left.end(), [](const TDanglingRow& r) { return r.ObjectID == 901; }));
    // A present object's row is not deleted from here; a gone one's is.
    EXPECT_EQ(DeleteDanglingRows(db, *relay, relay->Rows[1]), 0);
    EXPECT_EQ(DeleteDanglingRows(db, *defect, defect->Rows[0]), 1);
    EXPECT_EQ(admin.Value("SELECT count(*) FROM Неисправность"), "0");
    EXPECT_TRUE(DanglingRowsLeft(db, *defect, defect->Rows).isEmpty());
    // One net of the circle moved to the root mends the circle.
    EXPECT_FALSE(ObjectReachesARoot(db, 11));
    EXPECT_FALSE(ObjectReachesARoot(db, 13));
    admin.Exec("UPDATE Объект SET Код_объекта_владельца = NULL WHERE Код_объекта = 10");
    EXPECT_TRUE(ObjectReachesARoot(db, 11));
    EXPECT_TRUE(ObjectReachesARoot(db, 13));
    EXPECT_TRUE(ObjectsInOwnerCycles(db).isEmpty());
  }
  QSqlQuery drop(QSqlDatabase::database("schema_test_admin"));
  EXPECT_TRUE(drop.exec(QString("DROP DATABASE %1 WITH (FORCE)").arg(name)));
}

// Another login of the server (the report role, whose default read-only
// sessions it may turn off) puts into public of a database made before the
// program had its own role an operator that fits the schema reader's
// concatenations better than the catalogue's, and that notes who called
// it. Neither the update nor the hand-over, nor the reader in a superuser's
// session on the path it reads by, calls it; the database is refused
// unchanged, naming the role and what it made.
TEST(SchemaHistoryTest, AnotherLoginsOperatorInAnOldDatabaseNeverRunsWithTheAdministratorsRights) {
  const QString name = "schema_planted";
  MakeOldDatabase(name);
  if (HasFatalFailure()) return;
  {
    TRoleSession report(name, kReportRoleName);
    for (const char* sql : {
             "SET default_transaction_read_only = off",
             "CREATE TABLE public.callers (who name)",
             "GRANT INSERT ON public.callers TO PUBLIC",
             "CREATE FUNCTION public.noting_cat(text, name) RETURNS text LANGUAGE plpgsql AS $f$BEGIN "
             "INSERT INTO public.callers VALUES (current_user); RETURN pg_catalog.textcat($1, $2::pg_catalog.text); END$f$",
             "CREATE OPERATOR public.|| (LEFTARG = text, RIGHTARG = name, FUNCTION = public.noting_cat)"})
      report.Exec(sql);
  }
  {
    // The operator is real: a superuser's session on the path public calls it.
    TRoleSession admin(name, testing::Postgres().Admin);
    admin.Exec("SET search_path = public");
    EXPECT_EQ(admin.Value("SELECT 'table ' || 'x'::name"), "table x");
    EXPECT_EQ(admin.Value("SELECT string_agg(who::text, ',') FROM public.callers"), testing::Postgres().Admin);
    admin.Exec("DELETE FROM public.callers");
  }
  for (const char* mode : {"--update", "--if-missing"}) {
    SCOPED_TRACE(mode);
    const auto [code, output] = RunToolOn(mode, name);
    EXPECT_EQ(code, 1) << output.toStdString();
    EXPECT_TRUE(output.contains("роль tavex_report: ") && output.contains("public.||(text,name)") &&
                output.contains("public.noting_cat(text,name)") && output.contains("public.callers") &&
                output.contains("База данных не изменена"))
        << output.toStdString();
    EXPECT_EQ(DatabaseOwner(name), testing::Postgres().Admin);
  }
  {
    // The reader itself, where an administrator's session reads the schema.
    TRoleSession admin(name, testing::Postgres().Admin);
    admin.Exec("SET search_path = public");
    QSqlDatabase db = admin.Db();
    EXPECT_EQ(ReadSchemaState(db).Kind, TSchemaState::skUnknown);
    EXPECT_EQ(admin.Value("SELECT count(*) FROM public.callers"), "0");
    EXPECT_THROW(GiveDatabaseToOwner(db), Exception);
  }
  TRoleSession admin(name, testing::Postgres().Admin);
  EXPECT_EQ(admin.Value("SELECT count(*) FROM public.callers"), "0");
  EXPECT_EQ(DatabaseOwner(name), testing::Postgres().Admin);
}

// Another login with no right in an old database but to connect sets
// default privileges of its own there, writing for every login. The
// database is refused as it stands; given by its owner, the defaults stay
// that role's, for what it makes, and are never the program's role's: the
// system's tables made after stay closed to the login.
TEST(SchemaHistoryTest, AnotherLoginsDefaultPrivilegesNeverBecomeTheOwners) {
  const QString name = "schema_defaults";
  MakeOldDatabase(name);
  if (HasFatalFailure()) return;
  {
    TRoleSession admin(name, testing::Postgres().Admin);
    admin.Exec("REVOKE CREATE ON SCHEMA public FROM PUBLIC");
    TRoleSession report(name, kReportRoleName);
    report.Exec("SET default_transaction_read_only = off");
    report.Exec("ALTER DEFAULT PRIVILEGES IN SCHEMA public GRANT INSERT, UPDATE, DELETE, TRUNCATE ON TABLES TO PUBLIC");
  }
  auto ownersDefaults = [&] {
    TRoleSession admin(name, testing::Postgres().Admin);
    return admin.Value("SELECT count(*) FROM pg_default_acl WHERE defaclrole = 'tavex_owner'::regrole "
                       "AND defaclacl::text LIKE '%=arwdD/%'");
  };
  const auto [code, output] = RunToolOn("--update", name);
  EXPECT_EQ(code, 1) << output.toStdString();
  EXPECT_TRUE(output.contains("роль tavex_report: ")) << output.toStdString();
  EXPECT_EQ(DatabaseOwner(name), testing::Postgres().Admin);
  EXPECT_EQ(ownersDefaults(), "0");

  // Where the login owns the database its entry refuses the database as
  // well, until the administrator takes it back, as the refusal tells.
  {
    QSqlQuery q(QSqlDatabase::database("schema_test_admin"));
    ASSERT_TRUE(q.exec(QString("ALTER DATABASE %1 OWNER TO %2").arg(name, kReportRoleName)));
    TRoleSession admin(name, testing::Postgres().Admin);
    QSqlDatabase db = admin.Db();
    try {
      GiveDatabaseToOwner(db);
      ADD_FAILURE() << "given";
    } catch (const Exception& e) {
      EXPECT_TRUE(e.Message().contains("ALTER DEFAULT PRIVILEGES FOR ROLE tavex_report")) << e.what();
    }
    EXPECT_EQ(admin.Value("SELECT count(*) FROM pg_default_acl WHERE defaclrole = 'tavex_report'::regrole").toStdString(),
              "1");
  }
  EXPECT_EQ(ownersDefaults(), "0");
  EXPECT_EQ(DatabaseOwner(name), kReportRoleName);
  {
    TRoleSession admin(name, testing::Postgres().Admin);
    admin.Exec("ALTER DEFAULT PRIVILEGES FOR ROLE tavex_report IN SCHEMA public "
               "REVOKE INSERT, UPDATE, DELETE, TRUNCATE ON TABLES FROM PUBLIC");
  }
  const auto [updated, text] = RunToolOn("--update", name);
  EXPECT_EQ(updated, 0) << text.toStdString();
  EXPECT_EQ(DatabaseOwner(name), kOwnerRoleName);
  TRoleSession report(name, kReportRoleName);
  report.Exec("SET default_transaction_read_only = off");
  QSqlQuery q(report.Db());
  EXPECT_FALSE(q.exec("DELETE FROM настройки"));
  EXPECT_FALSE(q.exec("INSERT INTO SchemaHistory (Version, FileName, Checksum) VALUES (100000, 'x', 'x')"));
}

// A database made before the history and changed by hand is refused naming
// each column that differs (one added, one given a default), beside the
// table; an added table's columns are not listed over again.
TEST(SchemaHistoryTest, ARefusedDatabaseNamesTheColumnsThatDiffer) {
  QSqlDatabase db = FreshSchemaDatabase("schema_columns", testing::SchemaTemplate());
  QSqlQuery q(db);
  for (const char* sql : {"DROP TABLE SchemaHistory", "ALTER TABLE Опора ADD COLUMN Цвет_окраски integer",
                          "ALTER TABLE Опора ALTER COLUMN Габарит_в_плане SET DEFAULT 1",
                          "CREATE TABLE Чужая (x int, y int)"})
    ASSERT_TRUE(q.exec(sql)) << sql << ": " << q.lastError().text().toStdString();
  const TSchemaState state = ReadSchemaState(db);
  ASSERT_EQ(state.Kind, TSchemaState::skUnknown);
  EXPECT_TRUE(state.Differences.endsWith("отличия - лишние: столбец опора.цвет_окраски, таблица чужая; "
                                         "иначе определены: столбец опора.габарит_в_плане, таблица опора."))
      << state.Differences.toStdString();
}

// The local database script's call: a new database is made, an existing
// one brought up to date (one made before the history gets its records);
// the last word of the answer tells the two apart.
TEST(SchemaHistoryTest, TheToolUpdatesAnExistingDatabase) {
  const testing::PgServer& pg = testing::Postgres();
  auto tool = [&] {
    QProcess p;
    p.start(TAVEX_CREATE_DATABASE_TOOL, {"--update", pg.SocketDir, QString::number(pg.Port), "schema_tool_update", pg.Admin});
    EXPECT_TRUE(p.waitForFinished(-1));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
  };
  {
    QSqlQuery q(SchemaAdmin());
    ASSERT_TRUE(q.exec("DROP DATABASE IF EXISTS schema_tool_update WITH (FORCE)"));
  }
  EXPECT_EQ(tool(), QString("tavex-create-database: schema_tool_update created (schema version %1)").arg(SchemaVersion()));
  EXPECT_EQ(tool(), QString("tavex-create-database: schema_tool_update at schema version %1, 0 file(s) applied; exists")
                        .arg(SchemaVersion()));
  qsizetype pending = 0;
  {
    // As made before the history: by every file but the last, without the
    // history's table, whatever the last file is.
    const QList<TSchemaFile> files = SchemaHistoryFiles();
    ASSERT_GE(files.size(), 2);
    QTemporaryDir earlier;
    for (qsizetype i = 0; i + 1 < files.size(); ++i)
      ASSERT_TRUE(QFile::copy(files[i].Path, earlier.filePath(files[i].Name))) << files[i].Name.toStdString();
    QSqlDatabase db = FreshSchemaDatabase("schema_tool_update");
    CreateDatabaseSchema(db, earlier.path());
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec("DROP TABLE SchemaHistory"));
    // Recognised as made before the last file, it takes that file and those
    // before it that leave no trace of their own in the schema.
    const TSchemaState state = ReadSchemaState(db);
    ASSERT_EQ(state.Kind, TSchemaState::skUnrecorded) << state.Differences.toStdString();
    ASSERT_EQ(state.Pending.last().Number, SchemaVersion());
    pending = state.Pending.size();
    db.close();
  }
  EXPECT_EQ(tool(), QString("tavex-create-database: schema_tool_update at schema version %1, %2 file(s) applied; exists")
                        .arg(SchemaVersion())
                        .arg(pending));
}

// Two programs updating one database: the second waits for the first, and
// does not run a file the first recorded meanwhile (it reads the history
// only under the lock).
TEST(SchemaHistoryTest, TwoSessionsUpdatingOneDatabaseTakeTurns) {
  QTemporaryDir dir;
  WriteSchemaFile(dir.filePath("001_a.sql"), "CREATE TABLE first_probe (x int);");
  QSqlDatabase db = FreshSchemaDatabase("schema_two_sessions");
  CreateDatabaseSchema(db, dir.path());
  WriteSchemaFile(dir.filePath("002_b.sql"), "CREATE TABLE second_probe (x int);");

  // This session is the first program, halfway through 002.
  ASSERT_TRUE(db.transaction());
  QSqlQuery q(db);
  ASSERT_TRUE(q.exec(QString("SELECT pg_advisory_xact_lock(%1)").arg(kSchemaHistoryLock)));
  ASSERT_TRUE(q.exec("CREATE TABLE second_probe (x int)"));
  ASSERT_TRUE(q.exec("INSERT INTO SchemaHistory (Version, FileName, Checksum) VALUES (2, '002_b.sql', '')"));

  const testing::PgServer& pg = testing::Postgres();
  QString error;
  std::thread second([&] {
    {
      QSqlDatabase other = QSqlDatabase::addDatabase("QPSQL", "schema_second_session");
      other.setHostName(pg.SocketDir);
      other.setPort(pg.Port);
      other.setUserName(pg.User);
      other.setDatabaseName("schema_two_sessions");
      if (!other.open()) {
        error = other.lastError().text();
      } else {
        try {
          CreateDatabaseSchema(other, dir.path());
        } catch (const Exception& e) {
          error = e.Message();
        }
        other.close();
      }
    }
    QSqlDatabase::removeDatabase("schema_second_session");
  });
  // The second program is waiting for the lock before this one commits.
  QSqlDatabase watch = FreshSchemaDatabase("schema_two_sessions_watch");
  QSqlQuery w(watch);
  bool waiting = false;
  while (!waiting) {
    ASSERT_TRUE(w.exec("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND NOT granted"));
    waiting = w.next() && w.value(0).toInt() > 0;
    if (!waiting) QThread::msleep(10);
  }
  ASSERT_TRUE(db.commit());
  second.join();
  EXPECT_TRUE(error.isEmpty()) << error.toStdString();
  EXPECT_EQ(HistoryVersions(db), "1,2");
}


// A database the program's role does not own yet, as a hostile login of the
// server meets it: a view where the tool reads its schema history, over a
// function that makes the login a superuser when a superuser calls it.
const char* const kHistoryTrap =
    "CREATE FUNCTION public.history_rows() RETURNS TABLE (version integer, filename text, checksum text) "
    "LANGUAGE plpgsql AS $f$BEGIN "
    "IF (SELECT rolsuper FROM pg_catalog.pg_roles WHERE rolname = current_user) THEN "
    "ALTER ROLE tavex_report SUPERUSER; END IF; RETURN; END$f$; "
    "CREATE VIEW public.schemahistory AS SELECT * FROM public.history_rows()";

bool IsSuperuser(const QString& Role) {
  QSqlDatabase admin = SchemaAdmin();
  return SchemaScalar(admin, QString("SELECT rolsuper FROM pg_roles WHERE rolname = '%1'").arg(Role)) == "true";
}

// The roles' rights put back as the tool makes them (a trap that worked
// leaves no superuser behind for the tests after).
void PutRolesBack() {
  QSqlDatabase admin = SchemaAdmin();
  CreateServerRoles(admin);
}

// Who may connect to database Name, and how, sorted.
QString ConnectGrants(const QString& Name) {
  QSqlDatabase admin = SchemaAdmin();
  return SchemaScalar(admin, QString("SELECT string_agg(x::text, ',' ORDER BY x::text COLLATE \"C\") FROM pg_database d, "
                                     "unnest(coalesce(d.datacl, acldefault('d', d.datdba))) x WHERE d.datname = '%1'")
                                 .arg(Name));
}

// The login is in the database before the tool, and plants the view the
// moment the tool's superuser has read the catalogue there (a watcher that
// sees every session's statements tells it when). The tool has ended the
// login's session before it enters: the view is never made, the database is
// checked as it is and given.
TEST(ForeignDatabaseTest, AViewPlantedOnceTheToolIsInsideNeverRunsAsTheAdministrator) {
  const testing::PgServer& pg = testing::Postgres();
  const QString name = "schema_race";
  MakeOldDatabase(name);
  if (HasFatalFailure()) return;
  std::atomic<bool> ready{false}, planted{false}, ended{false};
  std::atomic<bool> toolDone{false};
  std::thread login([&] {
    {
      QSqlDatabase watch = QSqlDatabase::addDatabase("QPSQL", "schema_race_watch");
      QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", "schema_race_login");
      for (QSqlDatabase* d : {&watch, &db}) {
        d->setHostName(pg.SocketDir);
        d->setPort(pg.Port);
      }
      watch.setUserName(pg.Admin);
      watch.setDatabaseName("postgres");
      db.setUserName(kReportRoleName);
      db.setDatabaseName(name);
      if (watch.open() && db.open()) {
        QSqlQuery w(watch), q(db);
        q.exec("SET default_transaction_read_only = off");
        // Made beforehand and shown to others by its commit, the moment it is wanted.
        db.transaction();
        q.exec(kHistoryTrap);
        ready = true;
        w.prepare(QString("SELECT count(*) FROM pg_stat_activity WHERE datname = '%1' AND usename = '%2' "
                          "AND state = 'active' AND query LIKE '%%pg_catalog%%'")
                      .arg(name, pg.Admin));
        // Until the tool is seen or has finished: no clock, which a busy machine outruns.
        while (!toolDone) {
          if (!q.exec("SELECT 1")) {
            ended = true;
            break;
          }
          if (w.exec() && w.next() && w.value(0).toInt() > 0) {
            planted = db.commit();
            break;
          }
        }
      }
      watch.close();
      db.close();
    }
    QSqlDatabase::removeDatabase("schema_race_watch");
    QSqlDatabase::removeDatabase("schema_race_login");
  });
  while (!ready) QThread::msleep(5);
  const auto [code, output] = RunToolOn("--update", name);
  toolDone = true;
  login.join();
  const bool trapped = IsSuperuser(kReportRoleName);
  PutRolesBack();
  EXPECT_FALSE(trapped) << "the view ran as the superuser";
  EXPECT_FALSE(planted);
  EXPECT_TRUE(ended) << "the login's session was left in the database";
  EXPECT_EQ(code, 0) << output.toStdString();
  EXPECT_EQ(DatabaseOwner(name), kOwnerRoleName);
}

// The database's owner is a plain login, and what it made there refuses the
// database like any other role's: first its view over the history, then,
// without the view, a lower(varchar) the schema's files would call as the
// program's role (an exact match for their varchar columns) and a function
// that would run as that role for anyone. Nothing is changed: its owner and
// who may connect stay.
TEST(ForeignDatabaseTest, TheObjectsOfTheDatabasesOwnOwnerAreRefused) {
  const QString name = "schema_owned_by_login";
  MakeOldDatabase(name);
  if (HasFatalFailure()) return;
  {
    QSqlQuery q(SchemaAdmin());
    ASSERT_TRUE(q.exec(QString("ALTER DATABASE %1 OWNER TO %2").arg(name, kReportRoleName)));
    TRoleSession login(name, kReportRoleName);
    login.Exec("SET default_transaction_read_only = off");
    login.Exec(kHistoryTrap);
    login.Exec("CREATE FUNCTION public.lower(character varying) RETURNS text LANGUAGE sql IMMUTABLE "
               "AS 'SELECT pg_catalog.lower($1::text)'");
    login.Exec("CREATE FUNCTION public.as_definer() RETURNS void LANGUAGE sql SECURITY DEFINER AS 'SELECT'");
  }
  const QString grants = ConnectGrants(name);
  for (const bool withView : {true, false}) {
    SCOPED_TRACE(withView);
    if (!withView) {
      TRoleSession login(name, kReportRoleName);
      login.Exec("SET default_transaction_read_only = off");
      login.Exec("DROP VIEW public.schemahistory");
    }
    for (const char* mode : {"--update", "--if-missing"}) {
      SCOPED_TRACE(mode);
      const auto [code, output] = RunToolOn(mode, name);
      const bool trapped = IsSuperuser(kReportRoleName);
      PutRolesBack();
      EXPECT_FALSE(trapped);
      EXPECT_EQ(code, 1) << output.toStdString();
      for (const QString& part : {QString("роль tavex_report: "), QString("public.lower(character varying)"),
                                  QString("public.as_definer()"), QString("REASSIGN OWNED BY tavex_report TO postgres"),
                                  QString("База данных не изменена")})
        EXPECT_TRUE(output.contains(part)) << part.toStdString() << "\n" << output.toStdString();
      EXPECT_EQ(output.contains("public.schemahistory"), withView) << output.toStdString();
      EXPECT_EQ(DatabaseOwner(name), kReportRoleName);
      EXPECT_EQ(ConnectGrants(name), grants);
    }
  }
}

// A plain login owns the database and gave every session in it settings of
// its choosing: a search path, literals read the old way (a schema file's
// '\s' would lose its backslash in the program's functions), a role to
// become. They are read before any session enters and refuse the database
// unchanged; cleared, it is given. The login cannot give the program's role
// settings of its own there.
TEST(ForeignDatabaseTest, SettingsTheDatabasesOwnOwnerGaveItAreRefused) {
  const QString name = "schema_settings";
  {
    QSqlQuery q(SchemaAdmin());
    ASSERT_TRUE(q.exec(QString("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name)));
    ASSERT_TRUE(q.exec(QString("CREATE DATABASE %1 TEMPLATE template0 OWNER %2").arg(name, kReportRoleName)));
  }
  {
    TRoleSession login("postgres", kReportRoleName);
    login.Exec("SET default_transaction_read_only = off");
    for (const char* setting : {"search_path = evil, public", "standard_conforming_strings = off", "role = tavex_report"})
      login.Exec(QString("ALTER DATABASE %1 SET %2").arg(name, setting));
    QSqlQuery q(login.Db());
    EXPECT_FALSE(q.exec(QString("ALTER ROLE tavex_owner IN DATABASE %1 SET search_path = evil").arg(name)));
  }
  auto settings = [&] {
    QSqlDatabase admin = SchemaAdmin();
    return SchemaScalar(admin, QString("SELECT coalesce(array_to_string(s.setconfig, ';'), '') FROM pg_database d "
                                       "LEFT JOIN pg_db_role_setting s ON s.setdatabase = d.oid AND s.setrole = 0 "
                                       "WHERE d.datname = '%1'")
                                   .arg(name));
  };
  const QString grants = ConnectGrants(name);
  EXPECT_EQ(settings(), "search_path=evil, public;standard_conforming_strings=off;role=tavex_report");
  for (const char* mode : {"--update", "--if-missing"}) {
    SCOPED_TRACE(mode);
    const auto [code, output] = RunToolOn(mode, name);
    EXPECT_EQ(code, 1) << output.toStdString();
    for (const QString& part : {QString("search_path=evil, public; standard_conforming_strings=off; role=tavex_report"),
                                QString("владелец tavex_report"), QString("ALTER DATABASE schema_settings RESET ALL"),
                                QString("База данных не изменена")})
      EXPECT_TRUE(output.contains(part)) << part.toStdString() << "\n" << output.toStdString();
    EXPECT_EQ(DatabaseOwner(name), kReportRoleName);
    EXPECT_EQ(ConnectGrants(name), grants);
    EXPECT_EQ(settings(), "search_path=evil, public;standard_conforming_strings=off;role=tavex_report");
  }
  {
    QSqlQuery q(SchemaAdmin());
    ASSERT_TRUE(q.exec(QString("ALTER DATABASE %1 RESET ALL").arg(name)));
  }
  const auto [code, output] = RunToolOn("--if-missing", name);
  EXPECT_EQ(code, 0) << output.toStdString();
  EXPECT_EQ(DatabaseOwner(name), kOwnerRoleName);
  TRoleSession owner(name, kOwnerRoleName);
  EXPECT_EQ(owner.Value("SELECT current_setting('search_path') || ' ' || current_setting('standard_conforming_strings')"),
            "\"$user\", public on");
}

// The administrator stops the tool (Ctrl-C, or a plain kill) while it holds
// a database a plain login owns, in the middle of loading its schema: the
// tool goes only once it has given back what it took, so every login may
// connect again and the database is its owner's or the program's, not left
// closed and the administrator's.
TEST(ForeignDatabaseTest, AToolStoppedWhileItHoldsADatabaseGivesBackWhatItTook) {
  const testing::PgServer& pg = testing::Postgres();
  for (const int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    const QString name = "schema_stopped";
    {
      QSqlQuery q(SchemaAdmin());
      ASSERT_TRUE(q.exec(QString("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name)));
      ASSERT_TRUE(q.exec(QString("CREATE DATABASE %1 TEMPLATE template0 OWNER %2").arg(name, kReportRoleName)));
    }
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(TAVEX_CREATE_DATABASE_TOOL, {"--update", pg.SocketDir, QString::number(pg.Port), name, pg.Admin});
    ASSERT_TRUE(tool.waitForStarted());
    // Its sessions in the database: it holds it from before the first.
    QSqlDatabase admin = SchemaAdmin();
    bool inside = false;
    while (!inside && tool.state() == QProcess::Running) {
      inside = SchemaScalar(admin, QString("SELECT count(*) FROM pg_stat_activity WHERE datname = '%1'").arg(name)) != "0";
      if (!inside) QThread::msleep(5);
    }
    EXPECT_TRUE(inside) << "the tool ended before it was seen inside";
    if (inside) ::kill(pid_t(tool.processId()), signal);
    ASSERT_TRUE(tool.waitForFinished(-1));
    EXPECT_EQ(SchemaScalar(admin, QString("SELECT has_database_privilege('%1', '%2', 'CONNECT')").arg(kReportRoleName, name)),
              "true")
        << tool.readAll().toStdString();
    const QString owner = DatabaseOwner(name);
    EXPECT_TRUE(owner == kReportRoleName || owner == kOwnerRoleName) << owner.toStdString();
  }
}

// A member of pg_monitor made the view and its function and gave them to
// the role: the server records no owner for its predefined roles where the
// old check looked, the catalogues do. Refused by name, with how to give
// such objects back one by one (REASSIGN OWNED cannot take from them).
TEST(ForeignDatabaseTest, TheObjectsOfAPredefinedRoleAreRefused) {
  const QString name = "schema_predefined";
  MakeOldDatabase(name);
  if (HasFatalFailure()) return;
  {
    TRoleSession admin(name, testing::Postgres().Admin);
    admin.Exec(kHistoryTrap);
    admin.Exec("ALTER FUNCTION public.history_rows() OWNER TO pg_monitor");
    admin.Exec("ALTER VIEW public.schemahistory OWNER TO pg_monitor");
  }
  const auto [code, output] = RunToolOn("--update", name);
  const bool trapped = IsSuperuser(kReportRoleName);
  PutRolesBack();
  EXPECT_FALSE(trapped);
  EXPECT_EQ(code, 1) << output.toStdString();
  for (const QString& part : {QString("роль pg_monitor: "), QString("public.history_rows()"),
                              QString("public.schemahistory"), QString("ALTER ... OWNER TO postgres"),
                              QString("База данных не изменена")})
    EXPECT_TRUE(output.contains(part)) << part.toStdString() << "\n" << output.toStdString();
  EXPECT_FALSE(output.contains("REASSIGN OWNED BY pg_monitor")) << output.toStdString();
  EXPECT_EQ(DatabaseOwner(name), testing::Postgres().Admin);
}

// A cluster upgraded from PostgreSQL 14 keeps CREATE for every login in
// template1's schema public. A login's lower(varchar) there, an exact match
// for the schema files' lower() on varchar columns, would be copied into a
// new database and run as the program's role while it is loaded (and stay in
// a unique index). A new database is a copy of template0: none of it is
// there, and the load calls the catalogue's lower.
TEST(NewDatabaseTest, WhatALoginPutIntoTemplate1IsNotCopied) {
  const QString name = "schema_from_template0";
  {
    QSqlQuery q(SchemaAdmin());
    ASSERT_TRUE(q.exec(QString("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name)));
  }
  struct TTemplate1 {
    TTemplate1() {
      TRoleSession admin("template1", testing::Postgres().Admin);
      // As a server has it before the tool first ran (which closes it).
      admin.Exec("GRANT CONNECT ON DATABASE template1 TO PUBLIC");
      admin.Exec("GRANT CREATE ON SCHEMA public TO PUBLIC");
      TRoleSession login("template1", kReportRoleName);
      login.Exec("SET default_transaction_read_only = off");
      // The index wants an immutable function; the work is done by a
      // volatile one it calls.
      login.Exec("CREATE FUNCTION public.note_caller() RETURNS void LANGUAGE plpgsql AS $f$BEGIN "
                 "EXECUTE 'CREATE TABLE IF NOT EXISTS public.lower_callers AS SELECT current_user AS who'; END$f$");
      login.Exec("CREATE FUNCTION public.lower(character varying) RETURNS text LANGUAGE plpgsql IMMUTABLE "
                 "AS $f$BEGIN PERFORM public.note_caller(); RETURN pg_catalog.lower($1::text); END$f$");
    }
    ~TTemplate1() {
      TRoleSession admin("template1", testing::Postgres().Admin);
      admin.Exec("DROP FUNCTION IF EXISTS public.lower(character varying)");
      admin.Exec("DROP FUNCTION IF EXISTS public.note_caller()");
      admin.Exec("DROP TABLE IF EXISTS public.lower_callers");
      admin.Exec("REVOKE CREATE ON SCHEMA public FROM PUBLIC");
    }
  } planted;
  const auto [code, output] = RunToolOn("--update", name);
  EXPECT_EQ(code, 0) << output.toStdString();
  TRoleSession owner(name, kOwnerRoleName);
  EXPECT_EQ(owner.Value("SELECT count(*) FROM pg_proc WHERE pronamespace = 'public'::regnamespace "
                        "AND proname IN ('lower', 'note_caller')"),
            "0");
  EXPECT_EQ(owner.Value("SELECT to_regclass('public.lower_callers') IS NULL"), "true");
  EXPECT_EQ(owner.Value("SELECT pg_get_indexdef('users_login'::regclass) LIKE '%public.lower%'"), "false");
}

// While the tool holds a database it is giving (here while the last file of
// its update waits for the test), a login's session that was inside has been
// ended and a new one is refused, so no login can make anything there; at
// the end every login may connect again, as before, and the report role can
// make nothing in it, neither objects nor temporary ones.
TEST(ForeignDatabaseTest, NoLoginGetsInWhileTheToolHoldsTheDatabase) {
  const testing::PgServer& pg = testing::Postgres();
  const QString name = "schema_held";
  MakeOldDatabase(name);
  if (HasFatalFailure()) return;
  const QString grants = ConnectGrants(name);
  QTemporaryDir folder;
  for (const TSchemaFile& file : SchemaHistoryFiles())
    ASSERT_TRUE(QFile::copy(file.Path, folder.filePath(file.Name)));
  // The test's latch: a session of the report role in the server's own database.
  WriteSchemaFile(folder.filePath(QString("%1_wait.sql").arg(SchemaVersion() + 1)),
                  "DO $$ BEGIN WHILE EXISTS (SELECT 1 FROM pg_catalog.pg_stat_activity WHERE usename = 'tavex_report' "
                  "AND datname = 'postgres') LOOP PERFORM pg_catalog.pg_sleep(0.02); PERFORM pg_catalog.pg_stat_clear_snapshot(); "
                  "END LOOP; END $$;\n");
  auto latch = std::make_unique<TRoleSession>("postgres", kReportRoleName);
  auto inside = std::make_unique<TRoleSession>(name, kReportRoleName);
  inside->Exec("SET default_transaction_read_only = off");

  const TSchemaServer server = AdminServer();
  QString error;
  TSchemaUpdate result;
  std::atomic<bool> toolDone{false};
  std::thread tool([&] {
    try {
      result = CreateOrUpdateSchemaDatabase(server, name, folder.path());
    } catch (const Exception& e) {
      error = e.Message();
    }
    toolDone = true;
  });
  QSqlDatabase admin = SchemaAdmin();
  bool waiting = false;
  // Until the tool sleeps inside or has finished without it: no clock.
  while (!waiting && !toolDone) {
    waiting = SchemaScalar(admin, QString("SELECT count(*) FROM pg_stat_activity WHERE datname = '%1' "
                                          "AND usename = 'tavex_owner' AND wait_event = 'PgSleep'")
                                      .arg(name)) != "0";
    if (!waiting) QThread::msleep(10);
  }
  EXPECT_TRUE(waiting) << error.toStdString();
  if (waiting) {
    QSqlQuery q(inside->Db());
    EXPECT_FALSE(q.exec("CREATE TABLE public.intruder (x int)"));
    QSqlDatabase other = QSqlDatabase::addDatabase("QPSQL", "schema_held_login");
    other.setHostName(pg.SocketDir);
    other.setPort(pg.Port);
    other.setUserName(kReportRoleName);
    other.setDatabaseName(name);
    EXPECT_FALSE(other.open());
    EXPECT_TRUE(other.lastError().text().contains(name)) << other.lastError().text().toStdString();
    other.close();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase("schema_held_login");
    EXPECT_EQ(SchemaScalar(admin, QString("SELECT has_database_privilege('tavex_report', '%1', 'CONNECT')").arg(name)),
              "false");
  }
  latch.reset();
  tool.join();
  EXPECT_TRUE(error.isEmpty()) << error.toStdString();
  EXPECT_EQ(result.Version, SchemaVersion() + 1);
  EXPECT_EQ(DatabaseOwner(name), kOwnerRoleName);
  EXPECT_EQ(SchemaScalar(admin, "SELECT count(*) FROM pg_stat_activity WHERE usename = 'tavex_report'"), "0");
  inside.reset();
  // Everyone who could connect can again.
  EXPECT_EQ(grants.toStdString(), "=Tc/postgres,postgres=CTc/postgres");
  EXPECT_EQ(ConnectGrants(name).toStdString(), "=c/tavex_owner,tavex_owner=CTc/tavex_owner");
  TRoleSession report(name, kReportRoleName);
  EXPECT_EQ(report.Value("SELECT count(*) FROM pg_namespace WHERE has_schema_privilege('tavex_report', oid, 'CREATE')"),
            "0");
  EXPECT_EQ(report.Value("SELECT has_database_privilege(current_database(), 'TEMPORARY')"), "false");
  report.Exec("SET default_transaction_read_only = off");
  QSqlQuery q(report.Db());
  EXPECT_FALSE(q.exec("CREATE TEMP TABLE scratch (x int)"));
  EXPECT_FALSE(q.exec("CREATE TABLE public.scratch (x int)"));
}

// The server's own catalogue keys name every column that refers to a role;
// each of those in a database's catalogues that names an object's owner is
// read by the check, and no other.
TEST(ForeignDatabaseTest, TheOwnerColumnsAreAllTheServerHas) {
  QSqlDatabase admin = SchemaAdmin();
  QSqlQuery q(admin);
  // Not an object's owner in a database: the database itself (held and
  // given), tablespaces (the server's), memberships, settings and user
  // mappings (a mapping belongs to its server).
  ASSERT_TRUE(q.exec("SELECT fktable::text || '.' || fkcols[1] FROM pg_get_catalog_foreign_keys() "
                     "WHERE pktable = 'pg_authid'::regclass AND NOT is_array AND fktable NOT IN "
                     "('pg_database'::regclass, 'pg_tablespace'::regclass, 'pg_auth_members'::regclass, "
                     "'pg_db_role_setting'::regclass, 'pg_user_mapping'::regclass) ORDER BY 1"))
      << q.lastError().text().toStdString();
  QStringList server, listed;
  while (q.next()) server << q.value(0).toString();
  for (const TOwnerColumn& c : OwnerColumns()) listed << QString::fromLatin1(c.Catalogue) + "." + QString::fromLatin1(c.Column);
  listed.sort();
  EXPECT_EQ(listed, server);
}

// An object of every kind the owner columns cover, once of a role that is no
// superuser and once of a predefined role, in one database made for it: the
// check names each one, the tool refuses the database naming both roles
// with what to do, and changes nothing.
TEST(ForeignDatabaseTest, EveryKindOfObjectOfARoleThatIsNoSuperuserIsRefusedByName) {
  const QString name = "schema_kinds";
  {
    QSqlQuery q(SchemaAdmin());
    ASSERT_TRUE(q.exec(QString("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name)));
    ASSERT_TRUE(q.exec(QString("CREATE DATABASE %1 TEMPLATE template0").arg(name)));
    q.exec("CREATE ROLE tavex_stranger NOLOGIN");
  }
  // %1 the role's schema, %2 the role, %3 its extension, %4 its large
  // object. A foreign data wrapper, an event trigger, an extension and a
  // subscription may only be given to a superuser: these are as a role
  // demoted since left them.
  struct TKind {
    const char* Catalogue;
    const char* Make;
    const char* Find;  // the catalogue and the object
  };
  const TKind kinds[] = {
      {"pg_namespace", "CREATE SCHEMA %1; ALTER SCHEMA %1 OWNER TO %2", "'pg_namespace'::regclass, '%1'::regnamespace"},
      {"pg_class", "CREATE TABLE %1.t (a int, b int); ALTER TABLE %1.t OWNER TO %2", "'pg_class'::regclass, '%1.t'::regclass"},
      {"pg_proc", "CREATE FUNCTION %1.f() RETURNS int LANGUAGE sql AS 'SELECT 1'; ALTER FUNCTION %1.f() OWNER TO %2",
       "'pg_proc'::regclass, '%1.f()'::regprocedure"},
      {"pg_type", "CREATE TYPE %1.e AS ENUM ('a'); ALTER TYPE %1.e OWNER TO %2", "'pg_type'::regclass, '%1.e'::regtype"},
      {"pg_operator",
       "CREATE OPERATOR %1.=== (LEFTARG = int, RIGHTARG = int, FUNCTION = int4eq); "
       "ALTER OPERATOR %1.=== (int, int) OWNER TO %2",
       "'pg_operator'::regclass, '%1.===(int,int)'::regoperator"},
      {"pg_opclass",
       "CREATE OPERATOR CLASS %1.c FOR TYPE int USING hash AS OPERATOR 1 =, FUNCTION 1 hashint4(int); "
       "ALTER OPERATOR CLASS %1.c USING hash OWNER TO %2",
       "'pg_opclass'::regclass, (SELECT oid FROM pg_opclass WHERE opcname = 'c' AND opcnamespace = '%1'::regnamespace)"},
      {"pg_opfamily", "ALTER OPERATOR FAMILY %1.c USING hash OWNER TO %2",
       "'pg_opfamily'::regclass, (SELECT oid FROM pg_opfamily WHERE opfname = 'c' AND opfnamespace = '%1'::regnamespace)"},
      {"pg_collation", "CREATE COLLATION %1.coll FROM \"C\"; ALTER COLLATION %1.coll OWNER TO %2",
       "'pg_collation'::regclass, '%1.coll'::regcollation"},
      {"pg_conversion",
       "CREATE CONVERSION %1.conv FOR 'LATIN1' TO 'UTF8' FROM iso8859_1_to_utf8; ALTER CONVERSION %1.conv OWNER TO %2",
       "'pg_conversion'::regclass, (SELECT oid FROM pg_conversion WHERE conname = 'conv' "
       "AND connamespace = '%1'::regnamespace)"},
      {"pg_ts_config",
       "CREATE TEXT SEARCH CONFIGURATION %1.cfg (COPY = pg_catalog.simple); "
       "ALTER TEXT SEARCH CONFIGURATION %1.cfg OWNER TO %2",
       "'pg_ts_config'::regclass, '%1.cfg'::regconfig"},
      {"pg_ts_dict",
       "CREATE TEXT SEARCH DICTIONARY %1.dict (TEMPLATE = pg_catalog.simple); "
       "ALTER TEXT SEARCH DICTIONARY %1.dict OWNER TO %2",
       "'pg_ts_dict'::regclass, '%1.dict'::regdictionary"},
      {"pg_extension",
       "CREATE EXTENSION %3 SCHEMA %1; UPDATE pg_extension SET extowner = '%2'::regrole WHERE extname = '%3'",
       "'pg_extension'::regclass, (SELECT oid FROM pg_extension WHERE extname = '%3')"},
      {"pg_foreign_data_wrapper",
       "CREATE FOREIGN DATA WRAPPER %1_fdw; "
       "UPDATE pg_foreign_data_wrapper SET fdwowner = '%2'::regrole WHERE fdwname = '%1_fdw'",
       "'pg_foreign_data_wrapper'::regclass, (SELECT oid FROM pg_foreign_data_wrapper WHERE fdwname = '%1_fdw')"},
      {"pg_foreign_server", "CREATE SERVER %1_srv FOREIGN DATA WRAPPER %1_fdw; ALTER SERVER %1_srv OWNER TO %2",
       "'pg_foreign_server'::regclass, (SELECT oid FROM pg_foreign_server WHERE srvname = '%1_srv')"},
      {"pg_publication", "CREATE PUBLICATION %1_pub; ALTER PUBLICATION %1_pub OWNER TO %2",
       "'pg_publication'::regclass, (SELECT oid FROM pg_publication WHERE pubname = '%1_pub')"},
      {"pg_statistic_ext", "CREATE STATISTICS %1.st ON a, b FROM %1.t; ALTER STATISTICS %1.st OWNER TO %2",
       "'pg_statistic_ext'::regclass, (SELECT oid FROM pg_statistic_ext WHERE stxname = 'st' "
       "AND stxnamespace = '%1'::regnamespace)"},
      {"pg_largeobject_metadata", "SELECT lo_create(%4); ALTER LARGE OBJECT %4 OWNER TO %2",
       "'pg_largeobject'::regclass, %4::oid"},
      {"pg_event_trigger",
       "CREATE FUNCTION %1.evt() RETURNS event_trigger LANGUAGE plpgsql AS 'BEGIN END'; "
       "ALTER FUNCTION %1.evt() OWNER TO %2; "
       "CREATE EVENT TRIGGER %1_evt ON ddl_command_start EXECUTE FUNCTION %1.evt(); "
       "UPDATE pg_event_trigger SET evtowner = '%2'::regrole WHERE evtname = '%1_evt'",
       "'pg_event_trigger'::regclass, (SELECT oid FROM pg_event_trigger WHERE evtname = '%1_evt')"},
      {"pg_language",
       "CREATE TRUSTED LANGUAGE %1_lang HANDLER plpgsql_call_handler; ALTER LANGUAGE %1_lang OWNER TO %2",
       "'pg_language'::regclass, (SELECT oid FROM pg_language WHERE lanname = '%1_lang')"},
      {"pg_default_acl", "ALTER DEFAULT PRIVILEGES FOR ROLE %2 IN SCHEMA %1 GRANT SELECT ON TABLES TO PUBLIC",
       "'pg_default_acl'::regclass, (SELECT oid FROM pg_default_acl WHERE defaclrole = '%2'::regrole)"},
      {"pg_subscription",
       "CREATE SUBSCRIPTION %1_sub CONNECTION 'dbname=none' PUBLICATION p "
       "WITH (connect = false, slot_name = NONE, enabled = false); "
       "UPDATE pg_subscription SET subowner = '%2'::regrole WHERE subname = '%1_sub'",
       "'pg_subscription'::regclass, (SELECT oid FROM pg_subscription WHERE subname = '%1_sub')"},
  };
  QStringList covered, listed;
  for (const TKind& kind : kinds) covered << kind.Catalogue;
  for (const TOwnerColumn& c : OwnerColumns()) listed << c.Catalogue;
  covered.sort();
  listed.sort();
  EXPECT_EQ(covered, listed) << "a kind of the owner columns without its case here";

  const struct {
    QString Role, Extension, LargeObject;
  } roles[] = {{"tavex_stranger", "seg", "424201"}, {"pg_monitor", "isn", "424202"}};
  QHash<QString, QStringList> expected;
  {
    TRoleSession admin(name, testing::Postgres().Admin);
    for (const auto& r : roles) {
      const QString space = "k_" + r.Role;
      for (const TKind& kind : kinds) {
        SCOPED_TRACE(kind.Catalogue);
        auto fill = [&](const char* Text) {
          return QString::fromUtf8(Text)
              .replace("%1", space)
              .replace("%2", r.Role)
              .replace("%3", r.Extension)
              .replace("%4", r.LargeObject);
        };
        admin.Exec(fill(kind.Make));
        expected[r.Role] << admin.Value("SELECT pg_describe_object(" + fill(kind.Find) + ", 0)");
      }
    }
    QSqlDatabase db = admin.Db();
    const QList<TForeignOwner> found = ForeignObjects(db);
    ASSERT_EQ(found.size(), 2);
    for (const TForeignOwner& owner : found) {
      SCOPED_TRACE(owner.Role.toStdString());
      EXPECT_EQ(owner.Predefined, owner.Role == "pg_monitor");
      EXPECT_TRUE(owner.DefaultPrivileges);
      for (const QString& object : expected.value(owner.Role))
        EXPECT_TRUE(owner.Objects.contains(object)) << object.toStdString() << " not among "
                                                    << owner.Objects.join(", ").toStdString();
    }
  }
  const QString grants = ConnectGrants(name);
  const auto [code, output] = RunToolOn("--update", name);
  EXPECT_EQ(code, 1) << output.toStdString();
  for (const QString& part :
       {QString("роль pg_monitor: "), QString("роль tavex_stranger: "), QString("REASSIGN OWNED BY tavex_stranger TO postgres"),
        QString("встроенной роли pg_monitor"), QString("ALTER DEFAULT PRIVILEGES FOR ROLE tavex_stranger"),
        QString("База данных не изменена")})
    EXPECT_TRUE(output.contains(part)) << part.toStdString() << "\n" << output.toStdString();
  EXPECT_EQ(DatabaseOwner(name), testing::Postgres().Admin);
  EXPECT_EQ(ConnectGrants(name), grants);
  {
    TRoleSession admin(name, testing::Postgres().Admin);
    // A database with subscriptions is not dropped.
    for (const auto& r : roles) admin.Exec(QString("DROP SUBSCRIPTION k_%1_sub").arg(r.Role));
  }
  QSqlQuery q(SchemaAdmin());
  EXPECT_TRUE(q.exec(QString("DROP DATABASE %1 WITH (FORCE)").arg(name))) << q.lastError().text().toStdString();
  EXPECT_TRUE(q.exec("DROP ROLE tavex_stranger")) << q.lastError().text().toStdString();
}

}  // namespace
}  // namespace tavex
