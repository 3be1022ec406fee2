// The server functions keyed on kinds find a kind by its row in
// "Семейства_типов_объектов" alone: a line, a net, a substation and a span
// of kinds no function names are found once their rows say what they are,
// and a row changed or removed changes the functions written out of the
// table.

#include <gtest/gtest.h>

#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <ostream>

#include "db/schema/schema.h"
#include "testing/pg_fixture.h"
#include "testing/schema_database.h"

namespace tavex {
namespace {

// What the four walks answer for the supports, equipment and piece below.
struct TAnswers {
  QString LineOfSupport, NetOfSupport, Substation, PieceLength;
  bool operator==(const TAnswers&) const = default;
};

void PrintTo(const TAnswers& A, std::ostream* Out) {
  *Out << "line " << A.LineOfSupport.toStdString() << ", in net " << A.NetOfSupport.toStdString() << ", substation "
       << A.Substation.toStdString() << ", length " << A.PieceLength.toStdString();
}

class KindFamilyWalksTest : public ::testing::Test {
 protected:
  // A net (1000) with a line of 10 kV (8) and a line of kind 19 (no row
  // yet), each with a support (31); under the second line an air line piece
  // (45) with a span (42, 100 m) and a span of kind 146 (50 m). A net of
  // kind 1010 with a line and its support, a substation of kind 1011 with a
  // transformer, both kinds without rows.
  static void SetUpTestSuite() {
    testing::SchemaDatabase();
    Exec("INSERT INTO Объект (Код_объекта, Код_типа_объекта, Код_объекта_владельца, Наименование) VALUES "
         "(301, 1000, NULL, 'Сеть'), (302, 8, 301, 'Л-10'), (303, 31, 302, 'Оп-1'), (304, 19, 301, 'Л-новая'), "
         "(305, 31, 304, 'Оп-2'), (306, 45, 304, 'Отрезок'), (307, 42, 306, 'Пр-1'), (308, 146, 306, 'Пр-2'), "
         "(310, 1010, NULL, 'Сеть новая'), (311, 8, 310, 'Л-11'), (312, 31, 311, 'Оп-3'), "
         "(320, 1011, NULL, 'ПС новая'), (321, 61, 320, 'Т-1');"
         "INSERT INTO Отрезок_ВЛЭП (Код_отрезка, Длина) VALUES (306, 7);"
         "INSERT INTO Пролет (Код_пролета, Длина) VALUES (307, 100), (308, 50)");
  }
  static void Exec(const QString& Sql) {
    QSqlQuery q(testing::Database());
    ASSERT_TRUE(q.exec(Sql)) << Sql.toStdString() << ": " << q.lastError().text().toStdString();
  }
  static QString Value(const QString& Sql) {
    QSqlQuery q(testing::Database());
    EXPECT_TRUE(q.exec(Sql) && q.next()) << Sql.toStdString() << ": " << q.lastError().text().toStdString();
    return q.value(0).isNull() ? QStringLiteral("-") : q.value(0).toString();
  }
  static TAnswers Answers() {
    return {Value("SELECT GetOwnerLine(305)"), Value("SELECT IsInNet(312)"), Value("SELECT GetObjectSubstationID(321)"),
            Value("SELECT GetAirLinePieceLength(306)")};
  }
};

// The known kinds are found as before; the new ones by their rows alone,
// each row inserted in one transaction, and lost again when it rolls back.
TEST_F(KindFamilyWalksTest, NewKindsAreFoundByTheirRowsAlone) {
  EXPECT_EQ(Value("SELECT GetOwnerLine(303)"), "302");
  EXPECT_EQ(Value("SELECT IsInNet(303)"), "1");
  EXPECT_EQ(Value("SELECT IsInNet(301)"), "0") << "a net lies in none";
  EXPECT_EQ(Value("SELECT GetOwnerLine(301)"), "-");
  const TAnswers before{"-", "0", "-", "100"};
  EXPECT_EQ(Answers(), before);

  QSqlDatabase db = testing::Database();
  ASSERT_TRUE(db.transaction());
  Exec("INSERT INTO Семейства_типов_объектов (Код_типа_объекта, Семейство, Таблица, Ключ_таблицы, Общая_таблица, "
       "Является_линией, Unom, Является_распределительной) VALUES "
       "(19, 'Линии', 'Линия', 'Код_линии', 'Объект', true, 20, true)");
  Exec("INSERT INTO Семейства_типов_объектов (Код_типа_объекта, Семейство, Является_сетью) VALUES "
       "(1010, 'Вне_семейств', true)");
  Exec("INSERT INTO Семейства_типов_объектов (Код_типа_объекта, Семейство, Таблица, Ключ_таблицы, Общая_таблица) "
       "VALUES (1011, 'Объекты_сети', 'Подстанция', 'Код_подстанции', 'Объект'), "
       "(146, 'Объекты_сети', 'Пролет', 'Код_пролета', 'Объект')");
  EXPECT_EQ(Answers(), (TAnswers{"304", "1", "320", "150"}));
  EXPECT_EQ(Value("SELECT GetOwnerLine(307)"), "304") << "a span's line through its piece";
  ASSERT_TRUE(db.rollback());
  EXPECT_EQ(Answers(), before);
}

// The functions written out of the rows follow every change of them: a kind
// the report stops counting, a kind removed, the rows emptied.
TEST_F(KindFamilyWalksTest, TheWrittenFunctionsFollowEveryChangeOfTheRows) {
  const QString row = QStringLiteral("SELECT fn_ForReport65(%1, 'МКП-110', 6, false)");
  EXPECT_EQ(Value(row.arg(71)), "6");
  EXPECT_EQ(Value(row.arg(77)), "22");
  QSqlDatabase db = testing::Database();
  ASSERT_TRUE(db.transaction());
  Exec("UPDATE Семейства_типов_объектов SET Группа_маломасляных_в_отчете = NULL, Группа_в_отчете_аппаратов = NULL "
       "WHERE Код_типа_объекта = 71");
  EXPECT_EQ(Value(row.arg(71)), "0");
  Exec("DELETE FROM Семейства_типов_объектов WHERE Код_типа_объекта = 77");
  EXPECT_EQ(Value(row.arg(77)), "0");
  EXPECT_EQ(Value(row.arg(73)), "10");
  Exec("TRUNCATE Семейства_типов_объектов");
  EXPECT_EQ(Value(row.arg(73)), "0");
  EXPECT_EQ(Value("SELECT GetObjectModelString(1)"), "");
  ASSERT_TRUE(db.rollback());
  EXPECT_EQ(Value(row.arg(71)), "6");
  EXPECT_EQ(Value(row.arg(77)), "22");
}

// The report's row is an expression the planner puts into any query: no
// call per row is left in its plan, over plain values or computed ones (an
// array's element as the type, a CASE of concatenations as the name), as a
// user's query or a view hands it.
TEST_F(KindFamilyWalksTest, TheReportsRowIsInlinedIntoTheQuery) {
  for (const char* sql :
       {"EXPLAIN (VERBOSE) SELECT fn_ForReport65(k % 100, 'ВМП-10', k % 10, k % 2 = 0) FROM generate_series(1, 10) k",
        "EXPLAIN (VERBOSE) SELECT fn_ForReport65((ARRAY[71, 77, 73])[k % 3 + 1], "
        "CASE WHEN k % 2 = 0 THEN 'ОД-' || k ELSE 'ВМП-' || k || '/' || k END, k % 10, k % 3 = 0) "
        "FROM generate_series(1, 10) k"}) {
    QSqlQuery q(testing::Database());
    ASSERT_TRUE(q.exec(QString::fromUtf8(sql))) << q.lastError().text().toStdString();
    QString plan;
    while (q.next()) plan += q.value(0).toString() + u'\n';
    EXPECT_FALSE(plan.contains(QStringLiteral("fn_forreport65"), Qt::CaseInsensitive)) << sql << "\n" << plan.toStdString();
  }
}

}  // namespace
}  // namespace tavex
