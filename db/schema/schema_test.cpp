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
  auto [code, output] = tool(QStringList{"--if-missing"} + where + QStringList{"tavex_tool_probe", pg.User});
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
  std::tie(code, output) = tool(QStringList{"--if-missing"} + where + QStringList{"tavex_tool_probe", pg.User});
  EXPECT_EQ(code, 0) << output.toStdString();
  EXPECT_TRUE(output.contains("exists")) << output.toStdString();
  std::tie(code, output) = tool(where + QStringList{"tavex_tool_probe", pg.User});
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
