// The server functions of the work type hierarchy, cycles included.
#include <gtest/gtest.h>

#include <QSqlError>
#include <QSqlQuery>

#include "db/schema/schema.h"
#include "testing/pg_fixture.h"
#include "testing/schema_database.h"

namespace tavex {
namespace {

// Loads a small graph of work types once for the suite, then asks two SQL functions about it, one
// query per expectation. Answers are compared as text, so a boolean reads "true" or "false". The
// tests only read the rows, so they can run in either order.
class WorkTypeFunctionsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    QSqlDatabase db = testing::SchemaDatabase();
    // 1 -> 2 -> 3, 3 -> 2 (a cycle), 4 its own subwork, 5 apart; 6 of another
    // object type holds 1 as a subwork.
    Exec("INSERT INTO Справочник_видов_работ (Код_вида_работы, Описание, Код_типа_объекта) VALUES "
         "(1, 'Ремонт', 31), (2, 'Замена', 31), (3, 'Покраска', 31), (4, 'Осмотр', 31), (5, 'Учет', 31), "
         "(6, 'Чужая', 8)");
    // Each pair names the holder first and its subwork second, the reverse of the argument order
    // of IsInSubworkTypes.
    Exec("INSERT INTO Справочник_подработ (Код_вида_работы, Код_вида_подработы) VALUES "
         "(1, 2), (2, 3), (3, 2), (4, 4), (6, 1)");
  }
  static void Exec(const QString& Sql) {
    QSqlQuery q(testing::Database());
    ASSERT_TRUE(q.exec(Sql)) << Sql.toStdString() << ": " << q.lastError().text().toStdString();
  }
  static QString Value(const QString& Sql) {
    QSqlQuery q(testing::Database());
    EXPECT_TRUE(q.exec(Sql)) << Sql.toStdString() << ": " << q.lastError().text().toStdString();
    // The marker keeps a query without rows apart from a NULL value, which reads as an empty
    // string.
    return q.next() ? q.value(0).toString() : QStringLiteral("<none>");
  }
};

TEST_F(WorkTypeFunctionsTest, SubworksAtAnyDepthAndCyclesEnd) {
  struct TCase {
    int Sub, Top;
    const char* Result;
  };
  // 3 lies under 6 through 6 -> 1 -> 2 -> 3, across object types. 3 lies under itself through 3 ->
  // 2 -> 3, while 1 under 3 must end as false although that walk circles.
  for (const TCase& c : {TCase{2, 1, "true"}, TCase{3, 1, "true"}, TCase{1, 3, "false"}, TCase{2, 3, "true"},
                         TCase{3, 3, "true"}, TCase{4, 4, "true"}, TCase{5, 1, "false"}, TCase{1, 5, "false"},
                         TCase{1, 6, "true"}, TCase{3, 6, "true"}})
    EXPECT_EQ(Value(QString("SELECT IsInSubworkTypes(%1, %2)").arg(c.Sub).arg(c.Top)), c.Result)
        << c.Sub << " under " << c.Top;
  EXPECT_EQ(Value("SELECT IsInSubworkTypes(NULL, 1)"), "false");
}

TEST_F(WorkTypeFunctionsTest, TopWorkTypesOfAnObjectType) {
  EXPECT_EQ(Value("SELECT IsTopworkTypeInObjTypeTree(1, 31)"), "1") << "held only by another object type's work";
  // 2 is held by 1 and 3, both of object type 31.
  EXPECT_EQ(Value("SELECT IsTopworkTypeInObjTypeTree(2, 31)"), "0");
  EXPECT_EQ(Value("SELECT IsTopworkTypeInObjTypeTree(4, 31)"), "1") << "its own subwork only";
  EXPECT_EQ(Value("SELECT IsTopworkTypeInObjTypeTree(5, 31)"), "1");
}

}  // namespace
}  // namespace tavex
