#include <gtest/gtest.h>

#include "db/dialect/dialect.h"
#include "reports/special/test_support_special.h"
#include "testing/printers.h"

namespace tavex::reporttest {
namespace {

using namespace spreadsheet;

class SwitchWearReport : public TSpecialReportTest {
 protected:
  // Breaker name -> (wear, permitted, switchings) of the sheet's rows.
  static std::map<QString, std::tuple<int, int, int>> Rows(const QJsonObject& Sheet) {
    std::map<QString, std::tuple<int, int, int>> rows;
    for (int r = 4; Cells(Sheet).contains(QStringLiteral("B%1").arg(r)); ++r) {
      auto at = [&](char c) { return Value(Sheet, QStringLiteral("%1%2").arg(QChar(c)).arg(r).toUtf8()); };
      rows[at('B').toString()] = {at('F').toInt(), at('D').toInt(), at('E').toInt()};
    }
    return rows;
  }
};

TEST(SwitchWear, RoundsHalfToEven) {
  EXPECT_EQ(SwitchWear(1, 8), 12);
  EXPECT_EQ(SwitchWear(3, 8), 38);
  EXPECT_EQ(SwitchWear(0, 8), 0);
  EXPECT_EQ(SwitchWear(5, 0), 100);
  EXPECT_EQ(SwitchWear(9, 8), 112);
}

// The epoch of a breaker without a capital repair comes from the dialect's
// date-time routine, never as a bare text the connection's format reads.
TEST(SwitchWear, EpochLiteralPerDialect) {
  AssignSQLDialect(kOracle);
  EXPECT_TRUE(SwitchWearStatement(QString()).contains(
      QStringLiteral("COALESCE(Max(Дата_начала_по_факту),to_timestamp('1970-1-1 0:0:0','yyyy-mm-dd hh24:mi:ss'))")));
  AssignSQLDialect(kMSSQLServer);
  EXPECT_TRUE(SwitchWearStatement(QString()).contains(QStringLiteral("DATEDIFF(day, (SELECT IsNull(Max(Дата_начала_по_факту),'1970-1-1 0:0:0')")));
  AssignSQLDialect(kPostgreSQL);
}

TEST_F(SwitchWearReport, WearOfTheBreakersOfASubstation) {
  Answer401(0);
  QJsonObject s = Run(rkSwitchWear, 10);
  EXPECT_EQ(Value(s, "A1"), QStringLiteral("Степень износа выключателей на подстанции \"ПС Центральная\""));
  auto rows = Rows(s);
  ASSERT_EQ(rows.size(), 2u);
  // Three short circuits after the repair's day (one on it does not count).
  EXPECT_EQ(rows[QStringLiteral("В-110")], std::make_tuple(38, 8, 3));
  // No capital repair: every short circuit since 1970.
  EXPECT_EQ(rows[QStringLiteral("В-2")], std::make_tuple(12, 8, 1));
  for (int r : {4, 5})
    if (Value(s, QStringLiteral("B%1").arg(r).toUtf8()) == QStringLiteral("В-110")) {
      EXPECT_TRUE(Value(s, QStringLiteral("G%1").arg(r).toUtf8()).toString().startsWith(QStringLiteral("2020-05-01")));
      EXPECT_EQ(Value(s, QStringLiteral("C%1").arg(r).toUtf8()).toString(), QStringLiteral("ВМТ-110"));
    }

  Answer401(20);
  rows = Rows(Run(rkSwitchWear, 10));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_TRUE(rows.count(QStringLiteral("В-110")));

  // Nothing reaches the threshold: the title alone.
  Answer401(50);
  s = Run(rkSwitchWear, 10);
  EXPECT_TRUE(Rows(s).empty());
  EXPECT_EQ(Value(s, "A1"), QStringLiteral("Степень износа выключателей на подстанции \"ПС Центральная\""));
}

TEST_F(SwitchWearReport, AFullThresholdListsBreakersWithoutAPermittedCount) {
  Answer401(100);
  const auto rows = Rows(Run(rkSwitchWear));
  std::set<QString> names;
  for (const auto& [name, row] : rows) {
    names.insert(name);
    EXPECT_EQ(std::get<0>(row), 100) << name.toStdString();
  }
  EXPECT_EQ(names, (std::set<QString>{QStringLiteral("В-10-1"), QStringLiteral("В-220"), QStringLiteral("В-0,4")}));
}

}  // namespace
}  // namespace tavex::reporttest
