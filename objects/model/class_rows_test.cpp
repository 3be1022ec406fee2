#include "objects/model/class_rows.h"

#include <gtest/gtest.h>

#include <QSqlQuery>

#include "db/dictionaries/dict_info.h"
#include "db/module/test_support.h"
#include "db/module/work_module.h"
#include "db/schema/schema.h"
#include "db/transactions/nested_transaction_manager.h"
#include "db/transactions/transaction_level.h"
#include "platform/data/dataset.h"
#include "platform/data/errors.h"

namespace tavex {
namespace {

class ClassRowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    QSqlDatabase db = testing::Database();
    CreateDatabaseSchema(db);
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec("CREATE TABLE Тестовый_класс (Код integer PRIMARY KEY REFERENCES Объект (Код_объекта) "
                       "ON DELETE CASCADE, Число integer CHECK (Число >= 0), Ссылка integer, Текст varchar(50), "
                       "Дата timestamp, Доля float)"));
    // Counts the statements that name "Текст" in their SET list.
    ASSERT_TRUE(q.exec("CREATE TABLE Тестовый_счёт (n integer)"));
    ASSERT_TRUE(q.exec("INSERT INTO Тестовый_счёт VALUES (0)"));
    ASSERT_TRUE(q.exec("CREATE FUNCTION тест_счёт() RETURNS trigger AS $$ BEGIN UPDATE Тестовый_счёт SET n = n + 1; "
                       "RETURN NEW; END $$ LANGUAGE plpgsql"));
    ASSERT_TRUE(q.exec("CREATE TRIGGER тест_текст AFTER UPDATE OF Текст ON Тестовый_класс FOR EACH ROW "
                       "EXECUTE FUNCTION тест_счёт()"));
  }
  void SetUp() override {
    Module.SetHost(&DictInfoHost());
    Module.ADOConnection()->SetConnectionString(dbtest::ConnectionString(testing::SuiteDatabaseName()));
    ASSERT_TRUE(TryConnectDatabase());
    Exec("DELETE FROM Объект");
  }

  static void Exec(const QString& sql) {
    QSqlQuery q(testing::Database());
    ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
  }
  static QVariant Value(const QString& sql) {
    QSqlQuery q(testing::Database());
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
    return q.next() ? q.value(0) : QVariant();
  }
  static int Object() {
    return Value("INSERT INTO Объект (Код_типа_объекта, Наименование) VALUES (104, 'x') RETURNING Код_объекта").toInt();
  }
  static int Count(int id) { return Value(QString("SELECT count(*) FROM Тестовый_класс WHERE Код = %1").arg(id)).toInt(); }

  TDBWorkModule Module;
};

TEST_F(ClassRowTest, AppendsOnceThenEditsTheSameRow) {
  const int id = Object();
  TClassRow(QStringLiteral("Тестовый_класс"), QStringLiteral("Код"), id).Int(QStringLiteral("Число"), 0).Post();
  EXPECT_EQ(Count(id), 1);
  EXPECT_EQ(Value(QString("SELECT Число FROM Тестовый_класс WHERE Код = %1").arg(id)).toInt(), 0);
  EXPECT_FALSE(Value(QString("SELECT Число FROM Тестовый_класс WHERE Код = %1").arg(id)).isNull());

  TClassRow(QStringLiteral("Тестовый_класс"), QStringLiteral("Код"), id).Int(QStringLiteral("Число"), 7).Str(QStringLiteral("Текст"), "O'Neil").Post();
  EXPECT_EQ(Count(id), 1);
  EXPECT_EQ(Value(QString("SELECT Число FROM Тестовый_класс WHERE Код = %1").arg(id)).toInt(), 7);
  EXPECT_EQ(Value(QString("SELECT Текст FROM Тестовый_класс WHERE Код = %1").arg(id)).toString(), "O'Neil");
}

TEST_F(ClassRowTest, ZeroKeysTextsAndDatesAreStoredAsNull) {
  const int id = Object();
  TClassRow(QStringLiteral("Тестовый_класс"), QStringLiteral("Код"), id)
      .FK(QStringLiteral("Ссылка"), 0)
      .Str(QStringLiteral("Текст"), QString())
      .DateTime(QStringLiteral("Дата"), 0)
      .Float(QStringLiteral("Доля"), 0.25)
      .Post();
  const QString where = QString(" FROM Тестовый_класс WHERE Код = %1").arg(id);
  EXPECT_TRUE(Value("SELECT Ссылка" + where).isNull());
  EXPECT_TRUE(Value("SELECT Текст" + where).isNull());
  EXPECT_TRUE(Value("SELECT Дата" + where).isNull());
  EXPECT_DOUBLE_EQ(Value("SELECT Доля" + where).toDouble(), 0.25);
}

// A row another session adds after this one last looked is found by the
// next write and the next read: nothing is inserted twice or taken as absent.
TEST_F(ClassRowTest, ARowAddedByAnotherSessionIsFoundByTheNextLookUp) {
  const int id = Object();
  TADOQuery& q = *Module.ObjectSelectQuery();
  EXPECT_FALSE(OpenClassRow(q, QStringLiteral("Тестовый_класс"), QStringLiteral("Код"), id));
  q.Close();
  EXPECT_FALSE(ClassRowExists(QStringLiteral("Тестовый_класс"), QStringLiteral("Код"), id));

  Exec(QString("INSERT INTO Тестовый_класс (Код, Число) VALUES (%1, 3)").arg(id));
  EXPECT_TRUE(ClassRowExists(QStringLiteral("Тестовый_класс"), QStringLiteral("Код"), id));
  {
    TQueryGuard close{q};
    ASSERT_TRUE(OpenClassRow(q, QStringLiteral("Тестовый_класс"), QStringLiteral("Код"), id));
    EXPECT_EQ(q.FieldByName(QStringLiteral("Число")).AsInteger(), 3);
  }
  EXPECT_FALSE(q.Active());

  TClassRow(QStringLiteral("Тестовый_класс"), QStringLiteral("Код"), id).Int(QStringLiteral("Число"), 5).Post();
  EXPECT_EQ(Count(id), 1);
  EXPECT_EQ(Value(QString("SELECT Число FROM Тестовый_класс WHERE Код = %1").arg(id)).toInt(), 5);
}

TEST_F(ClassRowTest, AnIfChangedTextIsAssignedOnlyWhenTheStoredTextDiffers) {
  const int id = Object();
  Exec("UPDATE Тестовый_счёт SET n = 0");
  auto post = [&](const QString& text, int number) {
    TClassRow(QStringLiteral("Тестовый_класс"), QStringLiteral("Код"), id)
        .Int(QStringLiteral("Число"), number)
        .StrIfChanged(QStringLiteral("Текст"), text)
        .Post();
  };
  post("B", 1);  // a new row gets it
  EXPECT_EQ(Value(QString("SELECT Текст FROM Тестовый_класс WHERE Код = %1").arg(id)).toString(), "B");
  post("B", 2);  // unchanged: not named
  EXPECT_EQ(Value("SELECT n FROM Тестовый_счёт").toInt(), 0);
  EXPECT_EQ(Value(QString("SELECT Число FROM Тестовый_класс WHERE Код = %1").arg(id)).toInt(), 2);
  // Changed by another session meanwhile: the text written differs from the
  // row's current text, so it is assigned.
  Exec(QString("UPDATE Тестовый_класс SET Текст = 'C' WHERE Код = %1").arg(id));
  post("B", 3);
  EXPECT_EQ(Value(QString("SELECT Текст FROM Тестовый_класс WHERE Код = %1").arg(id)).toString(), "B");
  EXPECT_EQ(Value("SELECT n FROM Тестовый_счёт").toInt(), 2);
}

TEST_F(ClassRowTest, AFailedWriteInsideALevelLeavesNothing) {
  const int id = Object();
  TTransactionLevel level(*Module.NestedTransactionManager());
  TClassRow(QStringLiteral("Тестовый_класс"), QStringLiteral("Код"), id).Int(QStringLiteral("Число"), 1).Post();
  EXPECT_THROW(TClassRow(QStringLiteral("Тестовый_класс"), QStringLiteral("Код"), id).Int(QStringLiteral("Число"), -1).Post(), Exception);
  level.Rollback();
  EXPECT_EQ(Count(id), 0);
}

TEST_F(ClassRowTest, RefusesAnObjectWithoutIdAndNamesThatAreNotNames) {
  EXPECT_THROW(TClassRow(QStringLiteral("Тестовый_класс"), QStringLiteral("Код"), 0).Int(QStringLiteral("Число"), 1).Post(), EDatabaseError);
  EXPECT_THROW(TClassRow(QStringLiteral("Тестовый_класс"), QStringLiteral("Код"), -1).Int(QStringLiteral("Число"), 1).Post(), EDatabaseError);
  const int id = Object();
  EXPECT_THROW(TClassRow(QStringLiteral("Тестовый_класс; DROP TABLE Объект"), QStringLiteral("Код"), id).Int(QStringLiteral("Число"), 1).Post(),
               EDatabaseError);
  EXPECT_THROW(ClassRowExists(QStringLiteral("Тестовый_класс"), QStringLiteral("Код = 1 OR 1"), id), EDatabaseError);
  EXPECT_EQ(Value("SELECT count(*) FROM Объект").toInt(), 1);
}

}  // namespace
}  // namespace tavex
