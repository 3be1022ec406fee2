/*
 * Runs TClassRow, OpenClassRow and ClassRowExists against a real table made for the suite. A
 * trigger on that table counts the updates that name the text column, which lets a test tell an
 * unwritten text from one rewritten with the same value. The tests cover insert then update, NULL
 * storage, rows added behind the writer's back, conditional texts, rollback and refused input.
 */
#include "objects/model/class_rows.h"

#include <gtest/gtest.h>

#include "db/transactions/nested_transaction_manager.h"
#include "db/transactions/transaction_level.h"
#include "objects/rows/test_support.h"
#include "platform/data/dataset.h"
#include "platform/data/errors.h"

namespace tavex {
namespace {

class ClassRowTest : public objtest::TObjectsTest {
 protected:
  static void SetUpTestSuite() {
    TObjectsTest::SetUpTestSuite();
    // The key refers to the object table, so each test makes an object first. The CHECK gives the
    // rollback test a value the database itself refuses.
    Exec("CREATE TABLE Тестовый_класс (Код integer PRIMARY KEY REFERENCES Объект (Код_объекта) "
         "ON DELETE CASCADE, Число integer CHECK (Число >= 0), Ссылка integer, Текст varchar(50), "
         "Дата timestamp, Доля float)");
    // Counts the statements that name "Текст" in their SET list.
    Exec("CREATE TABLE Тестовый_счёт (n integer)");
    // The trigger function only updates, so the counter needs its one row beforehand.
    Exec("INSERT INTO Тестовый_счёт VALUES (0)");
    Exec("CREATE FUNCTION тест_счёт() RETURNS trigger AS $$ BEGIN UPDATE Тестовый_счёт SET n = n + 1; "
         "RETURN NEW; END $$ LANGUAGE plpgsql");
    // UPDATE OF fires when the column stands in the SET list, even if its value stays the same;
    // inserts do not fire it.
    Exec("CREATE TRIGGER тест_текст AFTER UPDATE OF Текст ON Тестовый_класс FOR EACH ROW "
         "EXECUTE FUNCTION тест_счёт()");
  }
  static int Object() { return ObjectRow(potOilCooler, 0, "x"); }
  static int Count(int id) { return Scalar(QString("SELECT count(*) FROM Тестовый_класс WHERE Код = %1").arg(id)); }
};

TEST_F(ClassRowTest, AppendsOnceThenEditsTheSameRow) {
  const int id = Object();
  TClassRow(QStringLiteral("Тестовый_класс"), QStringLiteral("Код"), id).Int(QStringLiteral("Число"), 0).Post();
  EXPECT_EQ(Count(id), 1);
  EXPECT_EQ(Text(QString("SELECT Число FROM Тестовый_класс WHERE Код = %1").arg(id)), "0") << "zero, not NULL";

  // The apostrophe would end a quoted literal if the value were pasted into the SQL, so reading it
  // back intact shows that it is bound.
  TClassRow(QStringLiteral("Тестовый_класс"), QStringLiteral("Код"), id).Int(QStringLiteral("Число"), 7).Str(QStringLiteral("Текст"), "O'Neil").Post();
  EXPECT_EQ(Count(id), 1);
  EXPECT_EQ(Scalar(QString("SELECT Число FROM Тестовый_класс WHERE Код = %1").arg(id)), 7);
  EXPECT_EQ(Text(QString("SELECT Текст FROM Тестовый_класс WHERE Код = %1").arg(id)), "O'Neil");
}

TEST_F(ClassRowTest, ZeroKeysTextsAndDatesAreStoredAsNull) {
  const int id = Object();
  // Three of the values stand for "nothing" in their types and must arrive as NULL; the fraction
  // is an ordinary value beside them.
  TClassRow(QStringLiteral("Тестовый_класс"), QStringLiteral("Код"), id)
      .FK(QStringLiteral("Ссылка"), 0)
      .Str(QStringLiteral("Текст"), QString())
      .DateTime(QStringLiteral("Дата"), 0)
      .Float(QStringLiteral("Доля"), 0.25)
      .Post();
  const QString where = QString(" FROM Тестовый_класс WHERE Код = %1").arg(id);
  EXPECT_EQ(Text("SELECT Ссылка" + where), "<null>");
  EXPECT_EQ(Text("SELECT Текст" + where), "<null>");
  EXPECT_EQ(Text("SELECT Дата" + where), "<null>");
  EXPECT_DOUBLE_EQ(Text("SELECT Доля" + where).toDouble(), 0.25);
}

// A row another session adds after this one last looked is found by the
// next write and the next read: nothing is inserted twice or taken as absent.
TEST_F(ClassRowTest, ARowAddedByAnotherSessionIsFoundByTheNextLookUp) {
  const int id = Object();
  TADOQuery& q = *Module.ObjectSelectQuery();
  EXPECT_FALSE(OpenClassRow(q, QStringLiteral("Тестовый_класс"), QStringLiteral("Код"), id));
  q.Close();
  EXPECT_FALSE(ClassRowExists(QStringLiteral("Тестовый_класс"), QStringLiteral("Код"), id));

  // Plain SQL plays the other session: the row appears without TClassRow or the query having any
  // part in it.
  Exec(QString("INSERT INTO Тестовый_класс (Код, Число) VALUES (%1, 3)").arg(id));
  EXPECT_TRUE(ClassRowExists(QStringLiteral("Тестовый_класс"), QStringLiteral("Код"), id));
  {
    // The guard closes the shared query when the block ends, which the check of Active after it
    // confirms.
    TQueryGuard close{q};
    ASSERT_TRUE(OpenClassRow(q, QStringLiteral("Тестовый_класс"), QStringLiteral("Код"), id));
    EXPECT_EQ(q.FieldByName(QStringLiteral("Число")).AsInteger(), 3);
  }
  EXPECT_FALSE(q.Active());

  TClassRow(QStringLiteral("Тестовый_класс"), QStringLiteral("Код"), id).Int(QStringLiteral("Число"), 5).Post();
  EXPECT_EQ(Count(id), 1);
  EXPECT_EQ(Scalar(QString("SELECT Число FROM Тестовый_класс WHERE Код = %1").arg(id)), 5);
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
  EXPECT_EQ(Text(QString("SELECT Текст FROM Тестовый_класс WHERE Код = %1").arg(id)), "B");
  post("B", 2);  // unchanged: not named
  // The insert does not fire the trigger and the second post left the column out, so the count is
  // still 0.
  EXPECT_EQ(Scalar("SELECT n FROM Тестовый_счёт"), 0);
  EXPECT_EQ(Scalar(QString("SELECT Число FROM Тестовый_класс WHERE Код = %1").arg(id)), 2);
  // Changed by another session meanwhile: the text written differs from the
  // row's current text, so it is assigned.
  Exec(QString("UPDATE Тестовый_класс SET Текст = 'C' WHERE Код = %1").arg(id));
  post("B", 3);
  EXPECT_EQ(Text(QString("SELECT Текст FROM Тестовый_класс WHERE Код = %1").arg(id)), "B");
  // One comes from the direct update to 'C', the other from the post that put "B" back.
  EXPECT_EQ(Scalar("SELECT n FROM Тестовый_счёт"), 2);
}

TEST_F(ClassRowTest, AFailedWriteInsideALevelLeavesNothing) {
  const int id = Object();
  TTransactionLevel level(*Module.NestedTransactionManager());
  TClassRow(QStringLiteral("Тестовый_класс"), QStringLiteral("Код"), id).Int(QStringLiteral("Число"), 1).Post();
  // The row exists by now, so this is an update, and -1 breaks the CHECK on the column.
  EXPECT_THROW(TClassRow(QStringLiteral("Тестовый_класс"), QStringLiteral("Код"), id).Int(QStringLiteral("Число"), -1).Post(), Exception);
  level.Rollback();
  // The first post had succeeded, yet its row goes too, because both ran inside the level that was
  // rolled back.
  EXPECT_EQ(Count(id), 0);
}

TEST_F(ClassRowTest, RefusesAnObjectWithoutIdAndNamesThatAreNotNames) {
  EXPECT_THROW(TClassRow(QStringLiteral("Тестовый_класс"), QStringLiteral("Код"), 0).Int(QStringLiteral("Число"), 1).Post(), EDatabaseError);
  EXPECT_THROW(TClassRow(QStringLiteral("Тестовый_класс"), QStringLiteral("Код"), -1).Int(QStringLiteral("Число"), 1).Post(), EDatabaseError);
  const int id = Object();
  // The name is refused before any statement runs; the count at the end shows the object table
  // still there with its one row.
  EXPECT_THROW(TClassRow(QStringLiteral("Тестовый_класс; DROP TABLE Объект"), QStringLiteral("Код"), id).Int(QStringLiteral("Число"), 1).Post(),
               EDatabaseError);
  EXPECT_THROW(ClassRowExists(QStringLiteral("Тестовый_класс"), QStringLiteral("Код = 1 OR 1"), id), EDatabaseError);
  EXPECT_EQ(Scalar("SELECT count(*) FROM Объект"), 1);
}

}  // namespace
}  // namespace tavex
