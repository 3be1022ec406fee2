/*
 * Runs the repair schedule against the fixture's network and checks the finished sheet cell by
 * cell. The first test covers the whole network: the order of rows, numbering, repair dates, fills
 * and outline levels. The second covers a current net, a current substation and a cancelled
 * dialog. A dialog answer has to be queued before each run, because the report asks for the year
 * every time.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QSpinBox>

#include "platform/spreadsheet/office_units.h"
#include "reports/special/test_support_special.h"
#include "reports/standard/settings/report_settings.h"
#include "reports/standard/settings/report_settings_401.h"
#include "testing/printers.h"

namespace tavex::reporttest {
namespace {

using namespace spreadsheet;

class RepairSchedule : public TSpecialReportTest {
 protected:
  // Six upper-case hex digits padded with zeros, the form in which the sheet's fills are read: 255
  // would give "0000FF".
  static QString Fill(int Index) { return QStringLiteral("%1").arg(PaletteRgb(Index), 6, 16, QChar(u'0')).toUpper(); }
};

// The whole network: nets, substations, connections and their equipment
// with the dates of their last repairs; numbers restart per substation.
TEST_F(RepairSchedule, ListsEquipmentByNetSubstationAndConnection) {
  Answer401(2026);
  const QJsonObject s = Run(rkRepairSchedule);
  ASSERT_FALSE(s.isEmpty());
  ASSERT_TRUE(FAnswers.Problems().isEmpty()) << FAnswers.Problems().join(u'\n').toStdString();
  EXPECT_EQ(Value(s, "A1"), QStringLiteral("График ремонта оборудования ПС на 2026 г."));
  // Rows 10 to 12 are apparatus placed outside a cell. They appear as captions, which is why
  // number 2 stands in row 9 and number 3 only in row 14.
  const std::vector<std::pair<const char*, QString>> texts{
      {"A5", "Сеть Центральная"}, {"A6", "ПС Центральная"}, {"B7", "Ячейка 1"},      {"B8", "В-110"},
      {"B9", "КЗ-110"},           {"B10", "Т-1"},           {"B11", "ТСН-1"},         {"B12", "ДГР-1"},
      {"B13", "Ячейка 2"},        {"B14", "ОД-110"},        {"B15", "Т-2"},           {"A16", "ПС Вторая"},
      {"A17", "Сеть Северная"},   {"A18", "ПС Северная"},   {"B19", "Ячейка 35-1"},   {"B20", "Т-1"},
      {"B21", "Т-2"},             {"A22", "Сеть Южная"},    {"A23", "Сеть Заречная"}, {"A24", "ПС Заречная"},
      {"A25", "Не в сетях"},      {"A26", "ПС Одинокая"},
  };
  for (const auto& [cell, text] : texts) EXPECT_EQ(Value(s, cell).toString(), text) << cell;
  for (const auto& [cell, n] : std::vector<std::pair<const char*, int>>{{"A8", 1}, {"A9", 2}, {"A14", 3}, {"A15", 4},
                                                                         {"A20", 1}, {"A21", 2}})
    EXPECT_EQ(Value(s, cell).toInt(), n) << cell;
  EXPECT_TRUE(Value(s, "A7").isNull()) << "a connection row has no number";
  // Capital repair: its end; current repair without an end: its start.
  EXPECT_TRUE(Value(s, "C8").toString().startsWith(QStringLiteral("2020-05-10")));
  EXPECT_TRUE(Value(s, "D8").toString().startsWith(QStringLiteral("2023-03-01")));
  EXPECT_TRUE(Value(s, "E8").toString().startsWith(QStringLiteral("2001-04-15")));
  // The leading zeros survive only because the number is entered as text.
  EXPECT_EQ(Value(s, "H8").toString(), QStringLiteral("0071"));
  EXPECT_TRUE(Value(s, "C9").isNull()) << "no capital repair, no date";
  EXPECT_EQ(s["cells"]["A5"]["fill"].toString(), Fill(50));
  EXPECT_EQ(s["cells"]["A6"]["fill"].toString(), Fill(42));
  EXPECT_FALSE(Cells(s).contains(QStringLiteral("A27")));
  // A net with nothing to list gets no row anywhere on the sheet.
  for (const QJsonValue& cell : Cells(s)) EXPECT_NE(cell["value"].toString(), QStringLiteral("Сеть Пустая"));
  // Groups: a net with two rows or more below it; none for a single row.
  const QJsonObject outline = s["outline"].toObject();
  EXPECT_EQ(outline["6"].toInt(), 1);
  // Row 18 lies in the group of "Сеть Северная" and in that of the net around it, hence level 2.
  EXPECT_EQ(outline["18"].toInt(), 2);
  EXPECT_EQ(outline["24"].toInt(), 1);
  EXPECT_FALSE(outline.contains(QStringLiteral("26")));
  EXPECT_TRUE(s["merges"].toArray().contains(QStringLiteral("A6:N6")));

  Reverse();
  Answer401(2026);
  const QJsonObject r = Run(rkRepairSchedule);
  // After Reverse() the rows and the outline must come out the same, so the result depends on the
  // explicit sorting.
  EXPECT_EQ(Cells(r), Cells(s));
  EXPECT_EQ(r["outline"], s["outline"]);
}

// The current object overrides the scope but not the dialog, whose year still reaches the title.
TEST_F(RepairSchedule, ANetOrASubstationAsTheCurrentObject) {
  Answer401(2025);
  QJsonObject s = Run(rkRepairSchedule, 2);
  EXPECT_EQ(FAnswers.Questions().size(), 1) << "the dialog is asked also for a current object";
  EXPECT_EQ(SpecialReportContext().CurrObj, nullptr);
  EXPECT_EQ(Value(s, "A1"), QStringLiteral("График ремонта оборудования ПС в сети \"Сеть Северная\" на 2025 г."));
  // The enclosing net is listed as well, so the chosen one starts in row 6.
  EXPECT_EQ(Value(s, "A5"), QStringLiteral("Сеть Центральная"));
  EXPECT_EQ(Value(s, "A6"), QStringLiteral("Сеть Северная"));
  EXPECT_EQ(Value(s, "A7"), QStringLiteral("ПС Северная"));
  // One substation, one cell and two pieces of equipment fill rows 7 to 10.
  EXPECT_FALSE(Cells(s).contains(QStringLiteral("A11")));

  Answer401(2025);
  s = Run(rkRepairSchedule, 11);
  EXPECT_EQ(Value(s, "A1"), QStringLiteral("График ремонта оборудования ПС \"ПС Северная\" на 2025 г."));
  // A single substation has no net caption above it and takes the first row of the list.
  EXPECT_EQ(Value(s, "A5"), QStringLiteral("ПС Северная"));
  EXPECT_EQ(Value(s, "B6"), QStringLiteral("Ячейка 35-1"));

  // Cancelling ends the report before a workbook is opened.
  FAnswers.AnswerDialog(ui::mrCancel);
  EXPECT_TRUE(Run(rkRepairSchedule).isEmpty());
}

}  // namespace
}  // namespace tavex::reporttest
