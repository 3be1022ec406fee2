// The summary report on lines (kind 111) on the test database.
#include "reports/standard/summary/line_report.h"

#include <QDir>
#include <QFile>

#include "platform/registry/registry.h"
#include "platform/spreadsheet/calc_office.h"
#include "platform/spreadsheet/connector.h"
#include "plugin/core/module_state.h"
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
  Object(1, potPowerNet, 0, "Сеть");
  Object(2, potLine10, 1, "ВЛ-10 №1");
  Object(3, potAirLinePiece, 2, "Отрезок");
  Object(4, potLine150, 1, "ВЛ-150");
  Exec(QStringLiteral("DELETE FROM Отрезок_ВЛЭП"));
  Exec(QStringLiteral("DELETE FROM Справочник_проводов"));
  Exec(QStringLiteral("INSERT INTO Справочник_проводов (Код_типа_провода, Описание) VALUES (1, 'АС-70')"));
  Exec(QStringLiteral("INSERT INTO Отрезок_ВЛЭП (Код_отрезка, Код_типа_провода, Длина) VALUES (3, 1, 1500)"));
  ComPtr<IPowerObject> net = FInfo->ObjectByID(1);
  RunSummaryReport(FApp.get(), FInfo.get(), rkSummaryAllLines, net.get(), QString());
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

// As a user runs it without a display: the report opens its template,
// and at its end the workbook is saved in the folder of the setting
// Settings\ReportFolder, its path logged; the numbers in it are numbers.
TEST_F(LinesReport, WithoutADisplayTheWorkbookIsSavedWithNumbersAsNumbers) {
  ASSERT_FALSE(spreadsheet::HaveDisplay());
  FInfo->SetTemplatePath(QStringLiteral(TAVEX_REPORT_TEMPLATES));
  const QString folder = FDir.filePath(QStringLiteral("Мои отчеты"));
  TRegIniFile(PowerSettingsKey()).WriteString(QStringLiteral("Settings"), QStringLiteral("ReportFolder"), folder);
  struct TRestore {
    ~TRestore() { spreadsheet::SetWorkbookFolder(QString()); }
  } restore;
  Object(1, potPowerNet, 0, "Сеть");
  Object(2, potLine10, 1, "ВЛ-10 №1");
  Object(3, potAirLinePiece, 2, "Отрезок");
  Object(4, potLine10, 1, "ВЛ-10 №2");
  Exec(QStringLiteral("DELETE FROM Отрезок_ВЛЭП"));
  Exec(QStringLiteral("DELETE FROM Справочник_проводов"));
  Exec(QStringLiteral("INSERT INTO Справочник_проводов (Код_типа_провода, Описание) VALUES (1, 'АС-70')"));
  Exec(QStringLiteral("INSERT INTO Отрезок_ВЛЭП (Код_отрезка, Код_типа_провода, Длина) VALUES (3, 1, 1500)"));
  ComPtr<IPowerObject> net = FInfo->ObjectByID(1);

  SetLogPrecision(lpMain);
  // The application is the one a user's report gets.
  RunSummaryReport(nullptr, FInfo.get(), rkSummaryAllLines, net.get(), QString());
  EXPECT_TRUE(FAnswers.Questions().isEmpty()) << FAnswers.LastText().toStdString();
  const QStringList files = QDir(folder).entryList({QStringLiteral("*.xlsx")}, QDir::Files);
  ASSERT_EQ(files.size(), 1) << QDir(folder).entryList().join(u' ').toStdString();
  EXPECT_TRUE(files[0].startsWith(QStringLiteral("Отчет "))) << "named for its template: " << files[0].toStdString();
  const QString file = QDir(folder).filePath(files[0]);
  EXPECT_TRUE(testing::LogLines(FSettings.Path(QStringLiteral("test.log"))).join(u'\n').contains(file))
      << "the log names the workbook's file";

  const QJsonObject cells = testing::ReadWorkbook(file)["sheets"].toArray().at(0)["cells"].toObject();
  EXPECT_EQ(cells["B5"]["value"].toString(), QStringLiteral("ВЛ-10 №1"));
  for (const auto& [ref, value] : {std::pair{"A5", 1.0}, std::pair{"C5", 1500.0}, std::pair{"G5", 0.0},
                                   std::pair{"A6", 2.0}, std::pair{"C6", 0.0}}) {
    EXPECT_EQ(cells[QLatin1String(ref)]["type"].toString(), QStringLiteral("n")) << ref;
    EXPECT_TRUE(cells[QLatin1String(ref)]["value"].isDouble()) << ref << " holds " << cells[QLatin1String(ref)]["value"].toVariant().toString().toStdString();
    EXPECT_EQ(cells[QLatin1String(ref)]["value"].toDouble(), value) << ref;
  }
}

TEST_F(LinesReport, NoLineGivesTheHeaderAlone) {
  Object(1, potPowerNet, 0, "Сеть");
  ComPtr<IPowerObject> net = FInfo->ObjectByID(1);
  RunSummaryReport(FApp.get(), FInfo.get(), rkSummaryAllLines, net.get(), QString());
  const QJsonObject s = Saved();
  EXPECT_EQ(Text(s, "A3"), QStringLiteral("№"));
  EXPECT_TRUE(Text(s, "A4").isEmpty()) << "no total of any kind";
}

TEST_F(LinesReport, ASubstationListsTheLinesOfItsSubtree) {
  Object(1, potPowerNet, 0, "Сеть");
  Object(2, potSubStation, 1, "ПС-1");
  Object(3, potLine6, 2, "ВЛ-6 от ПС");
  Object(4, potLine6, 1, "ВЛ-6 другая");
  ComPtr<IPowerObject> station = FInfo->ObjectByID(2);
  ASSERT_TRUE(station);
  RunSummaryReport(FApp.get(), FInfo.get(), rkSummaryAllLines, station.get(), QString());
  const QJsonObject s = Saved();
  EXPECT_EQ(Text(s, "A1"), QStringLiteral("Сводный отчет по линиям в сети \"ПС-1\""));
  EXPECT_EQ(Text(s, "B5"), QStringLiteral("ВЛ-6 от ПС"));
  EXPECT_TRUE(Text(s, "B6").isEmpty());
  EXPECT_EQ(Text(s, "A7"), QStringLiteral("Итого по всем линиям: 0 м"));
}

}  // namespace
}  // namespace tavex
