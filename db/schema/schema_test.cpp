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

TEST(SchemaTest, ScriptCreatesADatabase) {
  const auto& pg = testing::Postgres();
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start("bash", {QDir(PostgreSQLSchemaFolder()).filePath("../create-database"), pg.SocketDir,
                   QString::number(pg.Port), "tavex_script_probe", pg.User});
  ASSERT_TRUE(p.waitForFinished(60000));
  ASSERT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
  QProcess psql;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("PGCLIENTENCODING", "UTF8");
  psql.setProcessEnvironment(env);
  psql.start("psql", {"-h", pg.SocketDir, "-p", QString::number(pg.Port), "-U", pg.User, "-d",
                      "tavex_script_probe", "-tAc", "SELECT count(*) FROM настройки"});
  ASSERT_TRUE(psql.waitForFinished(30000));
  EXPECT_EQ(psql.readAllStandardOutput().trimmed(), "2") << psql.readAllStandardError().toStdString();
}

}  // namespace
}  // namespace tavex
