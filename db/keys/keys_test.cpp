#include "db/keys/keys.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QSqlQuery>
#include <thread>

#include "db/dialect/dialect.h"
#include "db/module/test_support.h"
#include "db/module/work_module.h"
#include "db/schema/schema.h"
#include "testing/database_fixture.h"
#include "testing/schema_database.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"

namespace tavex {
namespace {

class KeysTest : public testing::TDatabaseTest {
 protected:
  static void SetUpTestSuite() {
    QSqlDatabase db = testing::SchemaDatabase();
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
  // Rows that hang on works (their documents) go with them.
  Exec("TRUNCATE Работа RESTART IDENTITY CASCADE");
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
  const TSQLStatement pg = BuildInsertReturningKey("PostgreSQL", "T", "K", {"A", "B"}, {1, "x"});
  EXPECT_EQ(pg.Text, "INSERT INTO T (A, B) VALUES (:Value0, :Value1) RETURNING K");
  ASSERT_EQ(pg.Parameters.size(), 2);
  EXPECT_EQ(pg.Parameters[1].Name, "Value1");
  EXPECT_EQ(pg.Parameters[1].Value, QVariant("x"));
  EXPECT_EQ(SQLStatementText(BuildInsertReturningKey("MSSQLServer", "T", "K", {"A", "B"}, {1, "O'Neil"}), "MSSQLServer"),
            "INSERT INTO T (A, B) OUTPUT INSERTED.K VALUES (1, 'O''Neil')");
  EXPECT_EQ(SQLStatementText(BuildInsertReturningKey("Oracle", "T", "K", {"A"}, {QVariant(QMetaType::fromType<int>())}),
                             "Oracle"),
            "INSERT INTO T (A) VALUES (NULL) RETURNING K INTO :NewKey");
  EXPECT_EQ(BuildInsertReturningKey("MSSQLServer", "T", "K", {}, {}).Text, "INSERT INTO T OUTPUT INSERTED.K DEFAULT VALUES");
  EXPECT_THROW(BuildInsertReturningKey("PostgreSQL", "T", "K", {"A", "B"}, {1}), Exception);

  // Texts that quoting would have to get right arrive as they are.
  for (const QString& text : {QString("через RETURNING"), QString("O'Neil \\' \\"), QString("\\'); DROP TABLE Работа; --")}) {
    const int32_t key = InsertReturningKey("Работа", "Код_работы", {"Описание"}, {text});
    QSqlQuery q(testing::Database());
    ASSERT_TRUE(q.exec(QString("SELECT Описание FROM Работа WHERE Код_работы = %1").arg(key)));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), text);
  }
}

TEST_F(KeysTest, BadNamesAreRefused) {
  const char* bad[] = {"Работа; DROP TABLE plain", "Работа'", "Код работы", "[Работа]", "a--"};
  for (const char* name : bad) {
    SCOPED_TRACE(name);
    EXPECT_THROW(GetNewRowID(name, "Код_работы"), EDatabaseError);
    EXPECT_THROW(GetNewRowID("Работа", name), EDatabaseError);
    EXPECT_THROW(GetSequenceName("Код_работы", name), EDatabaseError);
    EXPECT_THROW(InsertReturningKey(name, "Код_работы", {"Описание"}, {"x"}), EDatabaseError);
    EXPECT_THROW(InsertReturningKey("Работа", name, {"Описание"}, {"x"}), EDatabaseError);
    EXPECT_THROW(InsertReturningKey("Работа", "Код_работы", {name}, {"x"}), EDatabaseError);
  }
  QSqlQuery q(testing::Database());
  ASSERT_TRUE(q.exec("SELECT count(*) FROM plain"));
}

// A key past 32 bits is an error, never a different key.
TEST_F(KeysTest, KeysBeyond32BitsRaise) {
  Exec("CREATE TABLE wide (id bigserial PRIMARY KEY, name varchar(20))");
  Exec("SELECT setval(pg_get_serial_sequence('wide', 'id'), 2147483646)");
  EXPECT_EQ(GetNewRowID("wide", "id"), 2147483647);
  try {
    GetNewRowID("wide", "id");
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().contains("2147483648")) << e.what();
  }
  EXPECT_THROW(InsertReturningKey("wide", "id", {"name"}, {"x"}), Exception);
  EXPECT_THROW(CheckedKey(int64_t(INT32_MIN) - 1, "wide"), Exception);
  EXPECT_EQ(CheckedKey(INT32_MIN, "wide"), INT32_MIN);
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
  Exec("DELETE FROM Характеристики_типов_объектов WHERE Код_типа_объекта = 11");  // the test's own rules
  // Type 11 shows types 20 and 21 as folders and type 40 among its objects.
  Exec("INSERT INTO Характеристики_типов_объектов VALUES (11, 20, true), (11, 21, true), (11, 40, false)");
  EXPECT_EQ(GetNewChildOrderNumber(1, ObjectKindFromCode(40)), 2);  // after the two folders
  Exec("INSERT INTO Объект VALUES (2, 40, 1, 2)");
  EXPECT_EQ(GetNewChildOrderNumber(1, ObjectKindFromCode(40)), 3);
  // A type without a row is numbered among its own type only.
  EXPECT_EQ(GetNewChildOrderNumber(1, potCell), 0);
  Exec("INSERT INTO Объект VALUES (3, 55, 1, 4)");
  EXPECT_EQ(GetNewChildOrderNumber(1, potCell), 5);
  EXPECT_EQ(GetNewChildOrderNumber(999, ObjectKindFromCode(40)), 0);  // no owner
  EXPECT_FALSE(Module.ObjectsQuery()->Active());
}

// The objects of all the owner's non-folder types share one sequence; a
// folder type's objects and unnumbered siblings do not move it.
TEST_F(KeysTest, OrderNumbersAmongTheOwnersObjectsOfSeveralTypes) {
  Exec("CREATE TABLE IF NOT EXISTS Объект (Код_объекта serial PRIMARY KEY, Код_типа_объекта int, "
       "Код_объекта_владельца int, Порядковый_номер int)");
  Exec("CREATE TABLE IF NOT EXISTS Характеристики_типов_объектов (Код_типа_объекта int, Код_типа_подобъекта int, "
       "Представлять_папкой boolean)");
  Exec("DELETE FROM Характеристики_типов_объектов WHERE Код_типа_объекта = 12");  // the test's own rules
  // Type 12 shows 20 as a folder and 40 and 41 among its objects; 5, a
  // folder with a code below 10, is not counted.
  Exec("INSERT INTO Характеристики_типов_объектов VALUES (12, 20, true), (12, 5, true), (12, 40, false), "
       "(12, 41, false)");
  Exec("INSERT INTO Объект VALUES (10, 12, NULL, NULL), (11, 12, NULL, NULL)");
  EXPECT_EQ(GetNewChildOrderNumber(10, ObjectKindFromCode(41)), 1);  // after the one folder counted
  // An unnumbered object of the owner's: the objects start again from 0.
  Exec("INSERT INTO Объект VALUES (12, 41, 10, NULL)");
  EXPECT_EQ(GetNewChildOrderNumber(10, ObjectKindFromCode(40)), 0);
  // A folder type's numbers do not count for the objects, and the objects'
  // do not count for it.
  Exec("INSERT INTO Объект VALUES (13, 20, 10, 30), (14, 40, 10, 6), (15, 41, 10, 3)");
  EXPECT_EQ(GetNewChildOrderNumber(10, ObjectKindFromCode(41)), 7);
  EXPECT_EQ(GetNewChildOrderNumber(10, ObjectKindFromCode(40)), 7);
  EXPECT_EQ(GetNewChildOrderNumber(10, ObjectKindFromCode(20)), 31);
  // Another owner's objects are not siblings.
  Exec("INSERT INTO Объект VALUES (16, 40, 11, 50)");
  EXPECT_EQ(GetNewChildOrderNumber(10, ObjectKindFromCode(40)), 7);
  EXPECT_EQ(GetNewChildOrderNumber(11, ObjectKindFromCode(41)), 51);
}

}  // namespace
}  // namespace tavex
