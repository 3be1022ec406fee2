#include <gtest/gtest.h>

#include "reports/special/test_support_special.h"
#include "testing/printers.h"

namespace tavex::reporttest {
namespace {

using namespace spreadsheet;

class Insulation : public TSpecialReportTest {};

// A substation: one row per object, its insulator types in order (the
// cell's two rows come apart in the table and still make one row), the
// replacement work's start, else the first work's, else nothing.
TEST_F(Insulation, OneRowPerObjectWithItsTypesAndDate) {
  const QJsonObject s = Run(rkInsulation, 10);
  ASSERT_FALSE(s.isEmpty());
  EXPECT_TRUE(FAnswers.Questions().isEmpty());
  EXPECT_EQ(Value(s, "A1"), QStringLiteral("Изоляция на подстанции \"ПС Центральная\""));
  const std::vector<std::tuple<int, const char*, const char*, const char*>> rows{
      {4, "КЗ-110", "ПС-70", ""}, {5, "Секция 1", "ИОР-10", "2005-05-05"}, {6, "Ячейка 1", "ИОР-10; ИП-10", "2021-07-01"}};
  for (const auto& [row, name, types, date] : rows) {
    auto at = [&](char c) { return Value(s, QStringLiteral("%1%2").arg(QChar(c)).arg(row).toUtf8()); };
    EXPECT_EQ(at('A').toInt(), row - 3);
    EXPECT_EQ(at('B').toString(), QStringLiteral("ПС Центральная"));
    EXPECT_EQ(at('C').toString(), QString::fromUtf8(name));
    EXPECT_EQ(at('D').toString(), QString::fromUtf8(types));
    if (*date)
      EXPECT_TRUE(at('E').toString().startsWith(QString::fromUtf8(date))) << row;
    else
      EXPECT_FALSE(at('E').isString()) << row;
  }
  EXPECT_FALSE(Cells(s).contains(QStringLiteral("C7")));
}

TEST_F(Insulation, ADisconnectorOrASubstationWithoutInsulators) {
  QJsonObject s = Run(rkInsulation, 24);
  EXPECT_EQ(Value(s, "A1"), QStringLiteral("Изоляция в разъединителе \"КЗ-110\""));
  EXPECT_EQ(Value(s, "D4"), QStringLiteral("ПС-70"));
  EXPECT_FALSE(Cells(s).contains(QStringLiteral("C5")));

  s = Run(rkInsulation, 11);
  EXPECT_EQ(Value(s, "A1"), QStringLiteral("Изоляция на подстанции \"ПС Северная\""));
  EXPECT_FALSE(Cells(s).contains(QStringLiteral("C4"))) << "no insulators: the title alone";
}

}  // namespace
}  // namespace tavex::reporttest
