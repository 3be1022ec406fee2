/*
 * Checks the equipment condition report end to end, together with the two helpers it leans on: the
 * Russian word for an age and the server's DateDiff. The fixture tests call Answer401 with an age
 * first and Run second, because the heading in D3 must repeat that age. Run returns the finished
 * sheet as JSON, and Value picks cells out of it by address. Column C holds a count of units,
 * column D the count of old ones and column F a tally of states.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDate>
#include <QSpinBox>
#include <QSqlQuery>

#include "reports/special/test_support_special.h"
#include "reports/standard/settings/report_settings.h"
#include "reports/standard/settings/report_settings_401.h"
#include "testing/printers.h"

namespace tavex::reporttest {
namespace {

using namespace spreadsheet;

class EquipmentState : public TSpecialReportTest {};

// The last digit picks the word, except that 11 to 14 take "лет" in any hundred: 21 and 101 give
// "год", while 11 and 111 do not.
TEST(AgeWords, FollowTheNumber) {
  for (int n : {1, 21, 101}) EXPECT_EQ(AgeWord(n), QStringLiteral("год")) << n;
  for (int n : {2, 3, 4, 22, 24}) EXPECT_EQ(AgeWord(n), QStringLiteral("года")) << n;
  for (int n : {5, 11, 12, 13, 14, 20, 25, 111, 112, 113, 114}) EXPECT_EQ(AgeWord(n), QStringLiteral("лет")) << n;
}

// The server's DateDiff counts boundaries as MS SQL Server does.
TEST_F(EquipmentState, DateDiffCountsBoundaries) {
  // Only crossed boundaries count, not elapsed time. One day over New Year is a whole "year", yet
  // January to December of 2021 is 0. From 30 November to 1 January two month starts are crossed,
  // and an end before the start gives a negative result.
  const struct {
    const char *Part, *Start, *End;
    int Result;
  } cases[] = {{"year", "2020-12-31", "2021-01-01", 1}, {"day", "2020-12-31", "2021-01-01", 1},
               {"year", "2021-01-01", "2021-12-31", 0}, {"month", "2020-11-30", "2021-01-01", 2},
               {"year", "2021-06-01", "2020-06-01", -1}, {"day", "2024-02-28", "2024-03-01", 2}};
  for (const auto& c : cases) {
    QSqlQuery q(testing::Database());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT DateDiff('%1', '%2'::timestamp, '%3'::timestamp)")
                           .arg(QString::fromUtf8(c.Part), QString::fromUtf8(c.Start), QString::fromUtf8(c.End))) &&
                q.next());
    EXPECT_EQ(q.value(0).toInt(), c.Result) << c.Part << " " << c.Start << " " << c.End;
  }
  QSqlQuery q(testing::Database());
  // A missing date must stay NULL, since a 0 would read as an age of no years.
  ASSERT_TRUE(q.exec(QStringLiteral("SELECT DateDiff('year', NULL, localtimestamp)")) && q.next());
  EXPECT_TRUE(q.value(0).isNull());
}

// The whole network: group and sub-group rows, old units by the chosen age,
// the tally of the latest states; a 220 kV vacuum breaker in its group only;
// a 220 kV short-circuiter in the disconnectors' sub-group 20.
TEST_F(EquipmentState, GroupsSubGroupsAgesAndStates) {
  // Computed from today's year, so the transformer stays exactly on the threshold whenever the
  // test is run; a fixed number would stop matching next year.
  const int age = QDate::currentDate().year() - 2010;  // the 35 kV transformer's age
  Answer401(age);
  const QJsonObject s = Run(rkEquipmentCondition);
  ASSERT_FALSE(s.isEmpty());
  EXPECT_EQ(Value(s, "A1"), QStringLiteral("Техническое состояние оборудования подстанций"));
  EXPECT_EQ(Value(s, "D3").toString(),
            QStringLiteral("Срок службы оборудования %1 %2 и более").arg(age).arg(AgeWord(age)));
  // Rows: B + 1 + code, B = 3.
  const std::vector<std::tuple<int, int, int>> rows{{5, 3, 1},  {6, 1, 0},  {7, 1, 0},  {10, 2, 0}, {11, 1, 0},
                                                    {12, 1, 0}, {14, 2, 0}, {15, 1, 0}, {16, 1, 0}, {17, 3, 0},
                                                    {18, 1, 0}, {19, 2, 0}, {20, 1, 0}, {24, 1, 0}};
  // Row 24 is code 20 (3 + 1 + 20). toInt() also gives 0 for a cell without a number, so an
  // expected 0 in column D holds for a blank cell too.
  for (const auto& [row, count, old] : rows) {
    EXPECT_EQ(Value(s, QStringLiteral("C%1").arg(row).toUtf8()).toInt(), count) << row;
    EXPECT_EQ(Value(s, QStringLiteral("D%1").arg(row).toUtf8()).toInt(), old) << row;
  }
  // Groups without units must have no number at all, which is why the type is tested and not the
  // value.
  for (const char* empty : {"C8", "C9", "C13", "C21", "C22", "C23"}) EXPECT_FALSE(Value(s, empty).isDouble()) << empty;
  QStringList tally = Value(s, "F5").toString().split(u'\n');
  // The order of the lines in the cell is not part of the check. After sorting, "4" comes before
  // ":", and the counts 1 + 2 match the 3 units in C5.
  tally.sort();
  EXPECT_EQ(tally, QStringList({QStringLiteral("4: 1 шт."), QStringLiteral(": 2 шт.")}));
  EXPECT_EQ(Value(s, "F11").toString(), QStringLiteral("2: 1 шт."));
  EXPECT_EQ(Value(s, "F19").toString(), QStringLiteral(": 2 шт."));
}

TEST_F(EquipmentState, ASubstationOrASelection) {
  Answer401(25);
  QJsonObject s = Run(rkEquipmentCondition, 11);
  EXPECT_EQ(Value(s, "A1"), QStringLiteral("Техническое состояние оборудования подстанции \"ПС Северная\""));
  EXPECT_EQ(Value(s, "D3").toString(), QStringLiteral("Срок службы оборудования 25 лет и более"));
  EXPECT_EQ(Value(s, "C5").toInt(), 2);
  EXPECT_EQ(Value(s, "C14").toInt(), 2);

  Answer401(21);
  // A selection goes in as a bracketed id list with 0 for the object, and the title then names no
  // substation.
  s = Run(rkEquipmentCondition, 0, QStringLiteral("(%1)").arg(ID(13)));
  EXPECT_EQ(Value(s, "A1"), QStringLiteral("Техническое состояние оборудования подстанций из выборки"));
  EXPECT_EQ(Value(s, "D3").toString(), QStringLiteral("Срок службы оборудования 21 год и более"));
  EXPECT_EQ(Value(s, "C7").toInt(), 1) << "220 kV vacuum";
  EXPECT_EQ(Value(s, "C24").toInt(), 1) << "220 kV short-circuiter";
}

}  // namespace
}  // namespace tavex::reporttest
