#include "db/schema/schema.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "platform/system/exception.h"
#include "testing/pg_fixture.h"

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

TEST(SchemaTest, AFailingFileKeepsNothing) {
  QTemporaryDir dir;
  QFile a(dir.filePath("001_a.sql")), b(dir.filePath("002_b.sql"));
  ASSERT_TRUE(a.open(QIODevice::WriteOnly) && b.open(QIODevice::WriteOnly));
  a.write("CREATE TABLE schema_probe (x int);");
  b.write("CREATE TABLE broken (");
  a.close();
  b.close();
  EXPECT_EQ(SchemaFiles(dir.path()).size(), 2);
  QSqlDatabase db = testing::Database();
  try {
    CreateDatabaseSchema(db, dir.path());
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().contains("002_b.sql")) << e.what();
  }
  QSqlQuery q(db);
  EXPECT_FALSE(q.exec("SELECT * FROM schema_probe"));
}

// Of a file of several statements, the error names the one that failed and
// its line, past a function body and literals holding semicolons.
TEST(SchemaTest, TheFailingStatementAndItsLineAreReported) {
  QTemporaryDir dir;
  QFile c(dir.filePath("003_c.sql"));
  ASSERT_TRUE(c.open(QIODevice::WriteOnly));
  c.write("-- probes; of the loader\n"
          "CREATE TABLE line_probe (x text DEFAULT 'a;b');\n"
          "CREATE FUNCTION line_probe_f() RETURNS int AS $$\n"
          "BEGIN\n"
          "  RETURN 1;\n"
          "END $$ LANGUAGE plpgsql;\n"
          "/* a comment; */ INSERT INTO line_probe VALUES ('x');\n"
          "\n"
          "INSERT INTO no_such_table VALUES (1);\n"
          "INSERT INTO line_probe VALUES ('y');\n");
  c.close();
  QSqlDatabase db = testing::Database();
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
}

// The local database script runs this tool: it loads the same schema the
// same way as the tests above.
TEST(SchemaTest, TheToolCreatesADatabaseOnce) {
  const auto& pg = testing::Postgres();
  auto tool = [&](const QStringList& args) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(TAVEX_CREATE_DATABASE_TOOL, args);
    EXPECT_TRUE(p.waitForFinished(60000));
    return std::make_pair(p.exitCode(), QString::fromUtf8(p.readAll()));
  };
  const QStringList where{pg.SocketDir, QString::number(pg.Port)};
  auto [code, output] = tool(QStringList{"--if-missing"} + where + QStringList{"tavex_tool_probe", pg.Admin});
  ASSERT_EQ(code, 0) << output.toStdString();
  EXPECT_TRUE(output.contains("created")) << output.toStdString();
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
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 2);
    EXPECT_TRUE(QString::fromUtf8(p.readAll()).contains("bad database name"));
  }
  EXPECT_TRUE(IsValidDatabaseName("tavex_2"));
  EXPECT_TRUE(IsValidDatabaseName(QString(63, 'a')));
}

}  // namespace
}  // namespace tavex
