#include "db/keys/keys.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QSqlQuery>
#include <thread>

#include "db/dialect/dialect.h"
#include "db/module/test_support.h"
#include "db/module/work_module.h"
#include "db/schema/schema.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"

namespace tavex {
namespace {

class KeysTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    QSqlDatabase db = testing::Database();
    CreateDatabaseSchema(db);
    QSqlQuery q(db);
    // The schema's works table with a short text column of the tests' own.
    ASSERT_TRUE(q.exec("ALTER TABLE Работа ADD COLUMN Описание varchar(50)"));
    ASSERT_TRUE(q.exec("CREATE TABLE plain (id int, name varchar(20))"));
  }
  void SetUp() override {
    Module.ADOConnection()->SetConnectionString(dbtest::ConnectionString(testing::SuiteDatabaseName()));
    ASSERT_TRUE(TryConnectDatabase());
    ASSERT_EQ(ServerType(), "PostgreSQL");
  }
  void Exec(const QString& sql) {
    QSqlQuery q(testing::Database());
    ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
  }
  TDBWorkModule Module;
};

TEST_F(KeysTest, SequenceNameOfASerialColumn) {
  const QString name = GetSequenceName("Код_работы", "Работа");
  EXPECT_TRUE(name.contains("код_работы_seq")) << name.toStdString();
  EXPECT_EQ(GetSequenceName("id", "plain"), "");
}

TEST_F(KeysTest, NewRowIDFollowsTheSequenceAndPassesTheMaximum) {
  Exec("TRUNCATE Работа RESTART IDENTITY");
  EXPECT_EQ(GetNewRowID("Работа", "Код_работы"), 1);
  EXPECT_EQ(GetNewRowID("Работа", "Код_работы"), 2);  // every call takes a value
  // A sequence ahead of the table's maximum gives its own value.
  Exec("INSERT INTO Работа (Код_работы, Описание) VALUES (1, 'a')");
  EXPECT_EQ(GetNewRowID("Работа", "Код_работы"), 3);
  // A sequence behind rows written with explicit keys gives the maximum plus one.
  Exec("INSERT INTO Работа (Код_работы, Описание) VALUES (40, 'b')");
  EXPECT_EQ(GetNewRowID("Работа", "Код_работы"), 41);
  EXPECT_EQ(GetNewRowID("Работа", "Код_работы"), 42);
}

TEST_F(KeysTest, OtherServerTypes) {
  Exec("DELETE FROM plain");
  SetServerType("Sybase");
  EXPECT_EQ(GetNewRowID("plain", "id"), 1);  // an empty table on an unknown server type
  Exec("INSERT INTO plain VALUES (7, 'x')");
  EXPECT_EQ(GetNewRowID("plain", "id"), 8);
  EXPECT_THROW(GetSequenceName("id", "plain"), Exception);
  SetServerType(kPostgreSQL);
  // A key column without a sequence: the sequence query yields nothing.
  EXPECT_THROW(GetNewRowID("plain", "id"), Exception);
}

TEST_F(KeysTest, NewObjectPostWritesTheKeyItReturns) {
  TADOTable& t = *Module.WorksTable();
  t.Open();
  t.Append();
  t.FieldByName("Описание").SetAsString("новая");
  const int32_t key = NewObjectPost(t, "Работа", "Код_работы");
  EXPECT_EQ(t.FieldByName("Код_работы").AsInteger(), key);
  QSqlQuery q(testing::Database());
  ASSERT_TRUE(q.exec(QString("SELECT Описание FROM Работа WHERE Код_работы = %1").arg(key)));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString(), "новая");

  // A failing post is logged with the key and raised again.
  dbtest::TLogCapture log;
  t.Append();
  t.FieldByName("Описание").SetAsString(QString(60, 'x'));  // longer than the column
  EXPECT_THROW(NewObjectPost(t, "Работа", "Код_работы"), EOleException);
  EXPECT_TRUE(log.Text().contains("NewObjectPost(Работа): Не удалось добавить новую запись с кодом")) << log.Text().toStdString();
  EXPECT_TRUE(log.Text().contains("ошибка EOleException(")) << log.Text().toStdString();
  t.Cancel();
}

TEST_F(KeysTest, TwoClientsInsertingAtOnceGetDistinctKeys) {
  // The sequence lags behind: both clients pass through the catching-up path too.
  Exec("INSERT INTO Работа (Код_работы, Описание) VALUES (5000, 'ahead')");
  constexpr int kRows = 40;
  QList<int32_t> keys[2];
  std::string errors[2];
  const QString connectionString = dbtest::ConnectionString(testing::SuiteDatabaseName());
  auto client = [&](int n) {
    try {
      TADOConnection connection;
      connection.SetConnectionString(connectionString);
      connection.Open();
      TADOTable t;
      t.SetConnection(&connection);
      t.SetTableName("Работа");
      t.Open();
      for (int i = 0; i < kRows; ++i) {
        t.Append();
        t.FieldByName("Описание").SetAsString(QString("client%1-%2").arg(n).arg(i));
        keys[n] << NewObjectPost(t, "Работа", "Код_работы");
      }
    } catch (const std::exception& e) {
      errors[n] = e.what();
    }
  };
  std::thread a(client, 0), b(client, 1);
  a.join();
  b.join();
  ASSERT_EQ(errors[0], "");
  ASSERT_EQ(errors[1], "");
  QSet<int32_t> all;
  for (int n = 0; n < 2; ++n)
    for (int32_t k : keys[n]) all.insert(k);
  EXPECT_EQ(all.size(), 2 * kRows);
  QSqlQuery q(testing::Database());
  for (int n = 0; n < 2; ++n)
    for (int i = 0; i < kRows; ++i) {
      ASSERT_TRUE(q.exec(QString("SELECT Описание FROM Работа WHERE Код_работы = %1").arg(keys[n][i])));
      ASSERT_TRUE(q.next());
      EXPECT_EQ(q.value(0).toString(), QString("client%1-%2").arg(n).arg(i));
      EXPECT_GT(keys[n][i], 5000);
    }
}

TEST_F(KeysTest, InsertReturningKeyPerServer) {
  EXPECT_EQ(BuildInsertReturningKey("PostgreSQL", "T", "K", {"A", "B"}, {"1", "'x'"}),
            "INSERT INTO T (A, B) VALUES (1, 'x') RETURNING K");
  EXPECT_EQ(BuildInsertReturningKey("MSSQLServer", "T", "K", {"A"}, {"1"}),
            "INSERT INTO T (A) OUTPUT INSERTED.K VALUES (1)");
  EXPECT_EQ(BuildInsertReturningKey("Oracle", "T", "K", {"A"}, {"1"}),
            "INSERT INTO T (A) VALUES (1) RETURNING K INTO :NewKey");
  EXPECT_EQ(BuildInsertReturningKey("MSSQLServer", "T", "K", {}, {}), "INSERT INTO T OUTPUT INSERTED.K DEFAULT VALUES");
  const int32_t key = InsertReturningKey("Работа", "Код_работы", {"Описание"}, {"'через RETURNING'"});
  QSqlQuery q(testing::Database());
  ASSERT_TRUE(q.exec(QString("SELECT Описание FROM Работа WHERE Код_работы = %1").arg(key)));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString(), "через RETURNING");
}

TEST_F(KeysTest, SetFieldIfChangedTouchesOnlyRealChanges) {
  TADOTable& t = *Module.WorksTable();
  t.Close();
  t.Open();
  ASSERT_FALSE(t.IsEmpty());
  t.Edit();
  const QString before = t.FieldByName("Описание").AsString();
  SetFieldIfChanged(t, "Описание", before);
  SetFieldIfChanged(t, "Нет_такого_поля", "x");
  t.Post();  // nothing changed: no statement
  t.Edit();
  SetFieldIfChanged(t, "Описание", "изменено");
  t.Post();
  t.Requery();
  EXPECT_TRUE(t.Locate("Описание", "изменено"));
}

TEST_F(KeysTest, OrderNumbersOfNewChildren) {
  Exec("CREATE TABLE IF NOT EXISTS Объект (Код_объекта serial PRIMARY KEY, Код_типа_объекта int, "
       "Код_объекта_владельца int, Порядковый_номер int)");
  Exec("CREATE TABLE IF NOT EXISTS Характеристики_типов_объектов (Код_типа_объекта int, Код_типа_подобъекта int, "
       "Представлять_папкой boolean)");
  Exec("INSERT INTO Объект (Код_объекта, Код_типа_объекта) VALUES (1, 11)");
  // Type 11 shows types 20 and 21 as folders and type 40 among its objects.
  Exec("INSERT INTO Характеристики_типов_объектов VALUES (11, 20, true), (11, 21, true), (11, 40, false)");
  EXPECT_EQ(GetNewChildOrderNumber(1, 40), 2);  // after the two folders
  Exec("INSERT INTO Объект VALUES (2, 40, 1, 2)");
  EXPECT_EQ(GetNewChildOrderNumber(1, 40), 3);
  // A type without a row is numbered among its own type only.
  EXPECT_EQ(GetNewChildOrderNumber(1, 55), 0);
  Exec("INSERT INTO Объект VALUES (3, 55, 1, 4)");
  EXPECT_EQ(GetNewChildOrderNumber(1, 55), 5);
  EXPECT_EQ(GetNewChildOrderNumber(999, 40), 0);  // no owner
  EXPECT_FALSE(Module.ObjectsQuery()->Active());
}

}  // namespace
}  // namespace tavex
