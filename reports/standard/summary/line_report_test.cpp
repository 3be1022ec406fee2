// The summary report on lines (kind 111) on the test database.
#include "reports/standard/summary/line_report.h"

#include "reports/standard/summary/summary_reports.h"
#include "testing/report_fixture.h"

namespace tavex {
namespace {

class LinesReport : public reporttest::TReportTest {
 protected:
  void TearDown() override {
    ReleaseSummaryState();
    TReportTest::TearDown();
  }
};

TEST_F(LinesReport, TwoKindsWithTotalsAndTheOverallSum) {
  Object(1, 1000, 0, "Сеть");
  Object(2, 8, 1, "ВЛ-10 №1");
  Object(3, 45, 2, "Отрезок");
  Object(4, 16, 1, "ВЛ-150");
  Exec(QStringLiteral("DELETE FROM Отрезок_ВЛЭП"));
  Exec(QStringLiteral("DELETE FROM Справочник_проводов"));
  Exec(QStringLiteral("INSERT INTO Справочник_проводов (Код_типа_провода, Описание) VALUES (1, 'АС-70')"));
  Exec(QStringLiteral("INSERT INTO Отрезок_ВЛЭП (Код_отрезка, Код_типа_провода, Длина) VALUES (3, 1, 1500)"));
  ComPtr<IPowerObject> net = FInfo->ObjectByID(1);
  RunSummaryReport(FApp.get(), FInfo.get(), 111, net.get(), QString());
  ASSERT_EQ(FApp->Workbooks()->Count(), 1);
  EXPECT_TRUE(FAnswers.Questions().isEmpty());
  const QJsonObject s = Saved();
  EXPECT_EQ(Text(s, "A1"), QStringLiteral("Сводный отчет по линиям в сети \"Сеть\""));
  EXPECT_EQ(Text(s, "C3"), QStringLiteral("Длина, м"));
  EXPECT_EQ(Text(s, "A4"), QStringLiteral("Линии 10 кВ"));
  EXPECT_TRUE(s["cells"]["A4"]["bold"].toBool());
  EXPECT_EQ(Text(s, "B5"), QStringLiteral("ВЛ-10 №1"));
  EXPECT_EQ(Text(s, "C5"), QStringLiteral("1500"));
  EXPECT_EQ(Text(s, "A6"), QStringLiteral("Итого: 1500 м"));
  EXPECT_EQ(Text(s, "A7"), QStringLiteral("Линии 150 кВ"));
  EXPECT_EQ(Text(s, "A8"), QStringLiteral("2")) << "the running number goes on";
  EXPECT_EQ(Text(s, "A9"), QStringLiteral("Итого: 0 м"));
  EXPECT_EQ(Text(s, "A10"), QStringLiteral("Итого по всем линиям: 1500 м"));
  EXPECT_TRUE(s["merges"].toArray().contains(QStringLiteral("A6:C6")));
}

TEST_F(LinesReport, NoLineGivesTheHeaderAlone) {
  Object(1, 1000, 0, "Сеть");
  ComPtr<IPowerObject> net = FInfo->ObjectByID(1);
  RunSummaryReport(FApp.get(), FInfo.get(), 111, net.get(), QString());
  const QJsonObject s = Saved();
  EXPECT_EQ(Text(s, "A3"), QStringLiteral("№"));
  EXPECT_TRUE(Text(s, "A4").isEmpty()) << "no total of any kind";
}

TEST_F(LinesReport, ASubstationListsTheLinesOfItsSubtree) {
  Object(1, 1000, 0, "Сеть");
  Object(2, 11, 1, "ПС-1");
  Object(3, 9, 2, "ВЛ-6 от ПС");
  Object(4, 9, 1, "ВЛ-6 другая");
  ComPtr<IPowerObject> station = FInfo->ObjectByID(2);
  ASSERT_TRUE(station);
  RunSummaryReport(FApp.get(), FInfo.get(), 111, station.get(), QString());
  const QJsonObject s = Saved();
  EXPECT_EQ(Text(s, "A1"), QStringLiteral("Сводный отчет по линиям в сети \"ПС-1\""));
  EXPECT_EQ(Text(s, "B5"), QStringLiteral("ВЛ-6 от ПС"));
  EXPECT_TRUE(Text(s, "B6").isEmpty());
  EXPECT_EQ(Text(s, "A7"), QStringLiteral("Итого по всем линиям: 0 м"));
}

}  // namespace
}  // namespace tavex
