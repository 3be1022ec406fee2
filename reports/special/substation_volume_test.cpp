#include <gtest/gtest.h>

#include "reports/special/test_support_special.h"
#include "testing/printers.h"

namespace tavex::reporttest {
namespace {

using namespace spreadsheet;

class SubstationVolume : public TSpecialReportTest {
 protected:
  static int Count(const QJsonObject& Sheet, int Row) {
    return Value(Sheet, QStringLiteral("F%1").arg(Row).toUtf8()).toInt();
  }
};

// Units of one piece from the object model, the pieces counted by kind and
// class into the template's rows; an object list, no dialog.
TEST_F(SubstationVolume, UnitsPerPieceAndCountsOfAnObjectList) {
  const QJsonObject s = Run(rkSubstationVolume, 0, QStringLiteral("(%1,%2,%3)").arg(ID(1)).arg(ID(4)).arg(ID(13)));
  ASSERT_FALSE(s.isEmpty());
  EXPECT_EQ(s["name"].toString(), QStringLiteral("Объем подстанций с детализацией"));
  const std::vector<std::pair<int, double>> units{{6, 210},  {7, 105},  {8, 75},   {21, 14}, {22, 7.8},
                                                  {23, 2.1}, {24, 1},   {44, 23},  {45, 14}, {46, 6.4},
                                                  {47, 3.1}, {54, 19},  {55, 9.5}, {56, 4.7}};
  for (const auto& [row, value] : units)
    EXPECT_DOUBLE_EQ(Value(s, QStringLiteral("E%1").arg(row).toUtf8()).toDouble(), value) << row;
  // Substations 110 and 35 kV; transformers 220, 110 (2), 35 (2), 10 kV
  // (own needs and 0.4 kV secondary: 2); a 10 kV reactor; breakers 220
  // (vacuum), 110 (oil, SF6), 35 (vacuum, tank), 10 kV (two vacuum, one
  // low-oil), the 0.4 kV one not counted; a separator and a
  // short-circuiter of 110 kV.
  const std::vector<std::pair<int, int>> counts{{6, 0},  {7, 1},  {8, 1},  {21, 1}, {22, 2}, {23, 2}, {24, 2},
                                                {33, 1}, {44, 1}, {45, 2}, {46, 2}, {47, 3}, {51, 1}, {55, 1}};
  for (const auto& [row, count] : counts) EXPECT_EQ(Count(s, row), count) << row;
  EXPECT_EQ(Value(s, "A1"), QStringLiteral("Объем подстанций 35-220 кВ (с детализацией)"));
}

TEST_F(SubstationVolume, ASubstationOrANetAsTheCurrentObject) {
  QJsonObject s = Run(rkSubstationVolume, 10);
  EXPECT_TRUE(FAnswers.Questions().isEmpty());
  EXPECT_EQ(Value(s, "A1"), QStringLiteral("Объем подстанции \"ПС Центральная\" (с детализацией)"));
  for (const auto& [row, count] :
       std::vector<std::pair<int, int>>{{7, 1}, {8, 0}, {22, 2}, {23, 0}, {24, 1}, {33, 1}, {45, 2}, {51, 1}, {55, 1}})
    EXPECT_EQ(Count(s, row), count) << row;

  s = Run(rkSubstationVolume, 2);
  EXPECT_EQ(SpecialReportContext().CurrObj, nullptr) << "the net is taken as the scope";
  EXPECT_EQ(Value(s, "A1"), QStringLiteral("Объем подстанций 35-220 кВ в сети \"Сеть Северная\" (с детализацией)"));
  for (const auto& [row, count] :
       std::vector<std::pair<int, int>>{{7, 0}, {8, 1}, {23, 2}, {46, 2}, {47, 2}, {44, 0}})
    EXPECT_EQ(Count(s, row), count) << row;
}

}  // namespace
}  // namespace tavex::reporttest
