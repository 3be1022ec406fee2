/*
 * Runs the aged overhead lines report under a fixed clock and checks the cells it leaves on the
 * sheet. Each test builds its TFixedNow before Run and keeps it alive past it, because the age of
 * a line depends on the current time. Run takes the selected object ids as a bracketed list and
 * returns the sheet as JSON, which Value and Cells then read by cell address.
 */
#include <gtest/gtest.h>

#include <QDate>

#include "platform/system/clock.h"
#include "platform/system/datetime.h"
#include "reports/special/test_support_special.h"
#include "testing/printers.h"

namespace tavex::reporttest {
namespace {

using namespace spreadsheet;

class AgedLines : public TSpecialReportTest {};

// With the clock at 2020: the line put into service in 1995 is listed, the
// one of 1996 (24 years) and the one dated 2030 are not; the totals row
// sums the grades.
TEST_F(AgedLines, ListsLinesOfTwentyFiveYearsAndMore) {
  TFixedNow now(QDateToDateTime(QDate(2020, 6, 15)));
  const QJsonObject s = Run(rkAgedOverheadLines, 0, QStringLiteral("(%1,%2)").arg(ID(1)).arg(ID(4)));
  ASSERT_FALSE(s.isEmpty());
  EXPECT_EQ(Value(s, "A1"), QStringLiteral("ВЛ со сроком службы 25 лет и более"));
  EXPECT_EQ(Value(s, "A5"), QStringLiteral("110 кВ"));
  EXPECT_EQ(Value(s, "A6"), QStringLiteral("ВЛ-110 №1"));
  EXPECT_TRUE(Value(s, "B6").toString().contains(QStringLiteral("По марке:\nП10-1 - 2 шт.;\nУА10-1 - 1 шт.;")))
      << Value(s, "B6").toString().toStdString();
  EXPECT_EQ(Value(s, "C6").toString(), QStringLiteral("ПС-70 - 2 шт.; \nШФ-10 - 1 шт."));
  EXPECT_EQ(Value(s, "D6").toString(), QStringLiteral("Марки проводов:\nАС-70 - 150 м;\nМарки троса:\nТК-35 - 150 м;"));
  EXPECT_EQ(Value(s, "A7"), QStringLiteral("ИТОГО:"));
  EXPECT_EQ(Value(s, "D7").toString(), QStringLiteral("Марки проводов:\nАС-70 - 150 м;\nМарки тросов:\nТК-35 - 150 м;"));
  EXPECT_EQ(Value(s, "C7").toString(), QStringLiteral("ПС-70 - 2 шт.;\nШФ-10 - 1 шт.;"));
  // The whole sheet is searched, since a line that should be left out could turn up in a row other
  // than the ones checked above.
  for (const QJsonValue& cell : Cells(s)) {
    EXPECT_NE(cell["value"].toString(), QStringLiteral("ВЛ-110 №2"));
    EXPECT_NE(cell["value"].toString(), QStringLiteral("ВЛ-110 №3"));
    EXPECT_NE(cell["value"].toString(), QStringLiteral("КЛ-10 №1")) << "an old cable line is not listed";
    EXPECT_NE(cell["value"].toString(), QStringLiteral("10 кВ")) << "its class row goes again";
  }
}

// In 2000 a line of 1995 is 5 years old, so neither a class row nor a line row is written and the
// totals move up from row 7 to row 5.
TEST_F(AgedLines, NoOldLineLeavesTheTotalsRowAlone) {
  TFixedNow now(QDateToDateTime(QDate(2000, 1, 1)));
  const QJsonObject s = Run(rkAgedOverheadLines, 0, QStringLiteral("(%1)").arg(ID(1)));
  EXPECT_EQ(Value(s, "A5"), QStringLiteral("ИТОГО:"));
  EXPECT_EQ(Value(s, "E5").toDouble(), 0);
  EXPECT_FALSE(Cells(s).contains(QStringLiteral("A6")));
}

}  // namespace
}  // namespace tavex::reporttest
