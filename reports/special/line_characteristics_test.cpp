#include <gtest/gtest.h>

#include "reports/special/test_support_special.h"
#include "testing/printers.h"

namespace tavex::reporttest {
namespace {

using namespace spreadsheet;

class LineCharacteristics : public TSpecialReportTest {};

// One line: its block of labelled rows; grades summed, insulators counted
// by runs, supports by type, each support once (reached also by spans).
TEST_F(LineCharacteristics, TheBlockOfOneOverheadLine) {
  const QJsonObject s = Run(rkLineCharacteristics, 80);
  ASSERT_FALSE(s.isEmpty());
  EXPECT_EQ(Value(s, "A1"), QStringLiteral("Сводная таблица технических характеристик ВЛ \"ВЛ-110 №1\""));
  const std::vector<std::pair<const char*, QString>> texts{
      {"A3", "110 кВ"},           {"A4", "ВЛ-110 №1"},         {"B5", "Инвентарный номер:"},
      {"B11", "Год ввода в эксплуатацию:"}, {"B13", "Марки провода:"}, {"D13", "АС-70 (150 м)"},
      {"B14", "Марки троса:"},   {"D14", "ТК-35 (150 м)"},   {"B15", "Изоляторы:"},
      {"D15", "ПС-70 (2 шт.); ШФ-10 (1 шт.)"}, {"B16", "Количество опор:"}, {"C18", "промежуточных:"},
      {"C21", "анкерно-угловых:"}};
  for (const auto& [cell, text] : texts) EXPECT_EQ(Value(s, cell).toString(), text) << cell;
  EXPECT_EQ(Value(s, "E5").toString(), QStringLiteral("007")) << "one text marker, the number as it is";
  EXPECT_EQ(Value(s, "E11").toInt(), 1995);
  EXPECT_EQ(Value(s, "D16").toInt(), 3);
  EXPECT_EQ(Value(s, "F18").toInt(), 2);
  EXPECT_EQ(Value(s, "F21").toInt(), 1);
  EXPECT_EQ(Value(s, "F19").toInt(), 0);
}

// A cable line stops at its cable grades.
TEST_F(LineCharacteristics, ACableLineStopsAtItsCableGrades) {
  const QJsonObject s = Run(rkLineCharacteristics, 91);
  EXPECT_EQ(Value(s, "A3"), QStringLiteral("10 кВ"));
  EXPECT_EQ(Value(s, "B13"), QStringLiteral("Марки кабеля:"));
  EXPECT_EQ(Value(s, "D13"), QStringLiteral("ААБ-10 3х95 (300 м)"));
  EXPECT_FALSE(Cells(s).contains(QStringLiteral("B14")));
}

// A current net: its voltage classes as line types; the 150 kV class has no
// line and leaves no row.
TEST_F(LineCharacteristics, ANetsClassesWithoutEmptyOnes) {
  const QJsonObject s = Run(rkLineCharacteristics, 1);
  EXPECT_EQ(Value(s, "A1"), QStringLiteral("Сводная таблица технических характеристик ВЛ в сети \"Сеть Центральная\""));
  EXPECT_EQ(Value(s, "A3"), QStringLiteral("110 кВ"));
  EXPECT_EQ(Value(s, "A4"), QStringLiteral("ВЛ-110 №1"));
  for (const QJsonValue& cell : Cells(s)) EXPECT_NE(cell["value"].toString(), QStringLiteral("150 кВ"));
}

}  // namespace
}  // namespace tavex::reporttest
