// Permissible cable currents against the catalogue of the test database.
#include "db/services/cable_imax.h"

#include <gtest/gtest.h>

#include <QSqlError>
#include <QSqlQuery>

#include "db/dialect/dialect.h"
#include "db/module/test_support.h"
#include "db/module/work_module.h"
#include "db/schema/schema.h"
#include "platform/data/connection.h"
#include "platform/data/errors.h"
#include "testing/database_fixture.h"
#include "testing/pg_fixture.h"
#include "testing/schema_database.h"

namespace tavex {
namespace {

// The catalogue rows are written once for the whole suite, so a test that changes them has to put
// them back before it ends.
class CableImaxTest : public testing::TDatabaseTest {
 protected:
  static void SetUpTestSuite() {
    QSqlDatabase db = testing::SchemaDatabase();
    Exec("DELETE FROM DictCableImaxes");
    Exec("DELETE FROM DictCableImaxesAdvanced");
    // The 120 mm² row has no air current, to exercise the NULL reading. The last material is
    // Медь's with a quote inside, doubled here only for the SQL literal.
    Exec("INSERT INTO DictCableImaxes (VoltageLevelID, Square, Material, GroundImax, AirImax) VALUES "
         "(8, 95, 'Алюминий', 205, 155), (8, 120, 'Алюминий', 240, NULL), (9, 95, 'Алюминий', 225, 175), "
         "(8, 95, 'Медь''s', 260, 200)");
    // Only the count of two has a parallel factor, which leaves other counts to show what happens
    // without one.
    Exec("INSERT INTO DictCableImaxesAdvanced (ConditionName, ConditionFactor) VALUES "
         "('Прокладка в трубе', 0.8), ('2 параллельно проложенных кабеля', 0.9), "
         "('Зима, прокладка по воздуху', 1.25), ('Зима, прокладка не по воздуху', 1.1)");
  }
  // Runs before each test and points the module at the suite's database; the ASSERT lines stop a
  // test whose connection failed or whose server is not PostgreSQL.
  void SetUp() override {
    FModule.ADOConnection()->SetConnectionString(dbtest::ConnectionString(testing::SuiteDatabaseName()));
    ASSERT_TRUE(TryConnectDatabase());
    ASSERT_EQ(ServerType(), kPostgreSQL);
  }
  // Runs a statement on the fixture's own connection, not through the module under test. A failed
  // ASSERT leaves only this helper, so the calling test goes on.
  static void Exec(const char* sql) {
    QSqlQuery q(testing::Database());
    ASSERT_TRUE(q.exec(QString::fromUtf8(sql))) << sql << ": " << q.lastError().text().toStdString();
  }
  TDBWorkModule FModule;
};

TEST_F(CableImaxTest, GroundAirPipeParallelAndWinterValues) {
  struct TCase {
    int32_t Class;
    int32_t Parallel;
    const char* Condition;
    const char* Material;
    double Section;
    double Imax, ImaxW;
  } cases[] = {
      {8, 1, "В земле", "Алюминий", 95, 205, 205 * 1.1},
      {8, 0, "В земле", "Алюминий", 95, 205, 205 * 1.1},
      {8, 1, "По воздуху", "Алюминий", 95, 155, 155 * 1.25},
      {8, 1, "В трубе", "Алюминий", 95, 205 * 0.8, 205 * 0.8 * 1.1},
      {8, 2, "В земле", "Алюминий", 95, 205 * 0.9, 205 * 0.9 * 1.1},
      {8, 2, "В трубе", "Алюминий", 95, 205 * 0.8 * 0.9, 205 * 0.8 * 0.9 * 1.1},
      {8, 2, "По воздуху", "Алюминий", 95, 155 * 0.9, 155 * 0.9 * 1.25},
      // No factor row for five cables: the single cable's value.
      {8, 5, "В земле", "Алюминий", 95, 205, 205 * 1.1},
      // The section matches within 0.1 mm².
      {8, 1, "В земле", "Алюминий", 95.05, 205, 205 * 1.1},
      {8, 1, "В земле", "Алюминий", 95.2, 0, 0},
      {9, 1, "В земле", "Алюминий", 95, 225, 225 * 1.1},
      {7, 1, "В земле", "Алюминий", 95, 0, 0},
      {8, 1, "В земле", "Медь", 95, 0, 0},
      // A NULL current reads as 0.
      {8, 1, "По воздуху", "Алюминий", 120, 0, 0},
      // The material is a value, quote and all.
      {8, 1, "В земле", "Медь's", 95, 260, 260 * 1.1},
      {8, 1, "В земле", "x' OR '1'='1", 95, 0, 0},
  };
  // One calculator serves all the cases, so later ones are answered partly from its cache, while
  // GetCableImax below starts afresh each time. Both must give the same numbers.
  TCableImaxCalculator calculator;
  for (const TCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.Class << " " << c.Parallel << " " << c.Condition << " " << c.Material << " "
                                    << c.Section);
    const TCableImax r = calculator.Get(c.Class, c.Parallel, QString::fromUtf8(c.Condition),
                                        QString::fromUtf8(c.Material), c.Section);
    EXPECT_NEAR(r.Imax, c.Imax, 1e-9);
    EXPECT_NEAR(r.ImaxW, c.ImaxW, 1e-9);
    // Starting from -1 shows that the zeros expected in some cases are really written.
    double imax = -1, imaxW = -1;
    GetCableImax(c.Class, c.Parallel, QString::fromUtf8(c.Condition), QString::fromUtf8(c.Material), c.Section, imax,
                 imaxW);
    EXPECT_NEAR(imax, c.Imax, 1e-9);
    EXPECT_NEAR(imaxW, c.ImaxW, 1e-9);
  }
}

TEST_F(CableImaxTest, UnknownLayingConditionIsLoggedAndGivesZero) {
  dbtest::TLogCapture log;
  // The lower-case "в земле" differs from the known condition only in its first letter and must
  // still be refused.
  for (const char* condition : {"Под водой", "", "в земле"}) {
    double imax = -1, imaxW = -1;
    GetCableImax(8, 1, QString::fromUtf8(condition), QStringLiteral("Алюминий"), 95, imax, imaxW);
    EXPECT_EQ(imax, 0) << condition;
    EXPECT_EQ(imaxW, 0) << condition;
  }
  EXPECT_TRUE(log.Text().contains(
      QStringLiteral("Неизвестные условия прокладки кабеля, невозможно рассчитать допустимые токи: Под водой")));
  EXPECT_TRUE(log.Text().contains(
      QStringLiteral("Неизвестные условия прокладки кабеля, невозможно рассчитать допустимые токи: в земле")));
}

// Counts statements to pin down the caching: one for the factors, plus one for each distinct
// class, section and material.
TEST_F(CableImaxTest, FactorsAreReadOnceAndEachCatalogueRowOnce) {
  TCableImaxCalculator calculator;
  // Fifty equal calls cost two statements: the catalogue row and the factors, both on the first
  // call.
  for (int i = 0; i < 50; ++i) calculator.Get(8, 2, QStringLiteral("В трубе"), QStringLiteral("Алюминий"), 95);
  EXPECT_EQ(calculator.QueryCount(), 2);
  calculator.Get(9, 1, QStringLiteral("В земле"), QStringLiteral("Алюминий"), 95);
  // The ground and air values come from one row, so the second condition adds no statement and the
  // count moves only from 2 to 3.
  calculator.Get(9, 1, QStringLiteral("По воздуху"), QStringLiteral("Алюминий"), 95);
  EXPECT_EQ(calculator.QueryCount(), 3);
  // An unknown condition returns before any lookup, so the count stays at 3.
  calculator.Get(8, 1, QStringLiteral("Нигде"), QStringLiteral("Алюминий"), 95);
  EXPECT_EQ(calculator.QueryCount(), 3);
}

TEST_F(CableImaxTest, PipeWithoutItsFactorKeepsTheGroundValueAndErrorsPropagate) {
  // With the pipe factor gone, summer stays at the ground value 205 and winter is 205 * 1.1: a
  // missing factor does not block the others.
  Exec("DELETE FROM DictCableImaxesAdvanced WHERE ConditionName = 'Прокладка в трубе'");
  double imax = 0, imaxW = 0;
  GetCableImax(8, 1, QStringLiteral("В трубе"), QStringLiteral("Алюминий"), 95, imax, imaxW);
  EXPECT_DOUBLE_EQ(imax, 205);
  EXPECT_DOUBLE_EQ(imaxW, 205 * 1.1);
  // Puts the factor back for the tests that share these rows.
  Exec("INSERT INTO DictCableImaxesAdvanced (ConditionName, ConditionFactor) VALUES ('Прокладка в трубе', 0.8)");

  // Without the table the catalogue SELECT fails, and the exception has to reach the caller
  // instead of turning into zeros.
  Exec("ALTER TABLE DictCableImaxes RENAME TO DictCableImaxesAway");
  EXPECT_THROW(GetCableImax(8, 1, QStringLiteral("В земле"), QStringLiteral("Алюминий"), 95, imax, imaxW),
               std::exception);
  // Restores the name, since the table belongs to the whole suite.
  Exec("ALTER TABLE DictCableImaxesAway RENAME TO DictCableImaxes");
}

}  // namespace
}  // namespace tavex
