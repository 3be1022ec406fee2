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

// Runs the lines report on objects that each test creates itself. TearDown drops the state kept by
// the summary dispatch before the base fixture takes its own parts down.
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
  // Rows already in the test database would change the sums, so the segment and wire tables are
  // emptied first.
  Exec(QStringLiteral("DELETE FROM Отрезок_ВЛЭП"));
  Exec(QStringLiteral("DELETE FROM Справочник_проводов"));
  Exec(QStringLiteral("INSERT INTO Справочник_проводов (Код_типа_провода, Описание) VALUES (1, 'АС-70')"));
  Exec(QStringLiteral("INSERT INTO Отрезок_ВЛЭП (Код_отрезка, Код_типа_провода, Длина) VALUES (3, 1, 1500)"));
  ComPtr<IPowerObject> net = FInfo->ObjectByID(1);
  RunSummaryReport(FApp.get(), FInfo.get(), rkSummaryAllLines, net.get(), QString());
  ASSERT_EQ(FApp->Workbooks()->Count(), 1);
  // The net is passed as the current object, so the scope dialog must not come up.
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
  // A kind total spans the first three columns, while the kind headings span the whole table.
  EXPECT_TRUE(s["merges"].toArray().contains(QStringLiteral("A6:C6")));
  // The piece's wire has no execution with its parameters: named beside the line.
  EXPECT_EQ(Text(s, "H3"), QStringLiteral("Отрезки без параметров (не учтены в R, X, Imax)"));
  EXPECT_EQ(Text(s, "H5"), QStringLiteral("Отрезок: R0, X0, Imax"));
  EXPECT_EQ(Text(s, "H8"), QString()) << "a line without pieces names none";
}

// A line of an overhead piece and a cable piece: the cable's values count in
// R, X and Imax; a cable without them is named, the line's values then being
// the overhead piece's alone.
TEST_F(LinesReport, ACablePieceCountsWithItsCatalogueValuesOrIsNamedWithoutThem) {
  Object(1, potPowerNet, 0, "Сеть");
  Object(2, potLine10, 1, "ВЛ-10 №2");
  Object(3, potAirLinePiece, 2, "Провод АС-70");
  Object(5, potCableSegment, 2, "Кабель АСБ-10 3х120");
  // Class 8 is the VoltageLevelID of the cable current row inserted further down; the two must
  // agree for that current to be found.
  Exec(QStringLiteral("UPDATE Линия SET Код_класса_напряжения = 8 WHERE Код_линии = 2"));
  for (const char* t : {"Отрезок_ВЛЭП", "Отрезок_кабеля", "Спр_парам_проводов", "Справочник_проводов",
                        "Справочник_кабелей"})
    Exec(QStringLiteral("DELETE FROM %1").arg(QString::fromUtf8(t)));
  Exec(QStringLiteral("INSERT INTO Справочник_проводов (Код_типа_провода, Описание) VALUES (1, 'АС-70/11')"));
  Exec(QStringLiteral("INSERT INTO Спр_парам_проводов (Код_параметра_провода, Код_типа_провода, R0, X0, Imax) "
                      "VALUES (1, 1, 0.4, 0.4, 265)"));
  // 1000 m of wire at R0 = 0.4 gives 0.4 Ohm, so R0 counts per kilometre.
  Exec(QStringLiteral("INSERT INTO Отрезок_ВЛЭП (Код_отрезка, Код_типа_провода, Код_параметра_провода, Длина) "
                      "VALUES (3, 1, 1, 1000)"));
  Exec(QStringLiteral("INSERT INTO Справочник_кабелей (Код_типа_кабеля, Описание) VALUES (1, 'АСБ-10 3х120')"));
  // The cable has a length but no R0, X0 or current yet. Its 500 m still count in the line's
  // length: 1000 + 500 = 1500.
  Exec(QStringLiteral("INSERT INTO Отрезок_кабеля (Код_отрезка_кабеля, Код_типа_кабеля, Длина) VALUES (5, 1, 500)"));
  ComPtr<IPowerObject> net = FInfo->ObjectByID(1);
  RunSummaryReport(FApp.get(), FInfo.get(), rkSummaryAllLines, net.get(), QString());
  QJsonObject s = Saved();
  EXPECT_EQ(Text(s, "B5"), QStringLiteral("ВЛ-10 №2"));
  EXPECT_EQ(Text(s, "C5"), QStringLiteral("1500"));
  // The overhead piece's 0.4 alone, as the cable has nothing to add yet.
  EXPECT_EQ(Text(s, "D5"), QStringLiteral("0.4"));
  EXPECT_EQ(Text(s, "F5"), QStringLiteral("265"));
  EXPECT_EQ(Text(s, "H5"), QStringLiteral("Кабель АСБ-10 3х120: R0, X0, Imax"));

  // The current comes from the catalogue of cable currents, for the cable
  // as laid and the line's class.
  Exec(QStringLiteral("UPDATE Справочник_кабелей SET R0 = 0.258, X0 = 0.081, Материал = 'алюминий', Сечение = 120"));
  Exec(QStringLiteral("DELETE FROM DictCableImaxes"));
  // The row matches the cable by class 8, section 120 and material. The two currents differ so
  // that the result tells which way of laying was used.
  Exec(QStringLiteral("INSERT INTO DictCableImaxes (VoltageLevelID, Square, Material, GroundImax, AirImax) VALUES "
                      "(8, 120, 'алюминий', 240, 200)"));
  Exec(QStringLiteral("INSERT INTO Спр_условий_прокладки (Код_условий_прокладки, Описание) VALUES (901, 'В земле')"));
  // Laid in the ground, the cable must take 240 and not the 200 for air.
  Exec(QStringLiteral("UPDATE Отрезок_кабеля SET Код_условий_прокладки = 901"));
  // State kept from the first run is dropped before the second, which must see the changed
  // catalogue.
  ReleaseSummaryState();
  RunSummaryReport(FApp.get(), FInfo.get(), rkSummaryAllLines, net.get(), QString());
  // The first workbook is still open in the application, so the count is the number of the newest
  // one.
  s = Saved(FApp->Workbooks()->Count());
  // The 500 m of cable are 0.5 km: 0.4 + 0.258 * 0.5 = 0.529.
  EXPECT_EQ(Text(s, "D5"), QString::number(0.4 + 0.258 * 0.5));
  // Of 265 for the wire and 240 for the cable the line takes 240; a cable counted as laid in air
  // would give 200.
  EXPECT_EQ(Text(s, "F5"), QStringLiteral("240")) << "the smaller of the pieces' currents";
  EXPECT_EQ(Text(s, "H5"), QString());
}

// As a user runs it without a display: the report opens its template,
// and at its end the workbook is saved in the folder of the setting
// Settings\ReportFolder, its path logged; the numbers in it are numbers.
TEST_F(LinesReport, WithoutADisplayTheWorkbookIsSavedWithNumbersAsNumbers) {
  // The test describes a run without a display, so it stops here if there is one.
  ASSERT_FALSE(spreadsheet::HaveDisplay());
  FInfo->SetTemplatePath(QStringLiteral(TAVEX_REPORT_TEMPLATES));
  const QString folder = FDir.filePath(QStringLiteral("Мои отчеты"));
  TRegIniFile(PowerSettingsKey()).WriteString(QStringLiteral("Settings"), QStringLiteral("ReportFolder"), folder);
  // A failed ASSERT leaves the test at once. The destructor still clears the workbook folder then,
  // so later tests do not save into this one's directory.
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

  // Set before the run, because the test looks for the workbook's path in the log afterwards.
  SetLogPrecision(lpMain);
  // The application is the one a user's report gets.
  RunSummaryReport(nullptr, FInfo.get(), rkSummaryAllLines, net.get(), QString());
  EXPECT_TRUE(FAnswers.Questions().isEmpty()) << FAnswers.LastText().toStdString();
  const QStringList files = QDir(folder).entryList({QStringLiteral("*.xlsx")}, QDir::Files);
  // The folder belongs to this test's own directory, so exactly one file is expected; on failure
  // the message lists what is there.
  ASSERT_EQ(files.size(), 1) << QDir(folder).entryList().join(u' ').toStdString();
  EXPECT_TRUE(files[0].startsWith(QStringLiteral("Отчет "))) << "named for its template: " << files[0].toStdString();
  const QString file = QDir(folder).filePath(files[0]);
  EXPECT_TRUE(testing::LogLines(FSettings.Path(QStringLiteral("test.log"))).join(u'\n').contains(file))
      << "the log names the workbook's file";

  // Read from the saved file itself, as its cell types are what the next checks are about.
  const QJsonObject cells = testing::ReadWorkbook(file)["sheets"].toArray().at(0)["cells"].toObject();
  EXPECT_EQ(cells["B5"]["value"].toString(), QStringLiteral("ВЛ-10 №1"));
  // A is the running number, C the length, G the support count. The second line has no pieces, so
  // its length must be a numeric 0 and not an empty cell.
  for (const auto& [ref, value] : {std::pair{"A5", 1.0}, std::pair{"C5", 1500.0}, std::pair{"G5", 0.0},
                                   std::pair{"A6", 2.0}, std::pair{"C6", 0.0}}) {
    // The type is checked apart from the value, since a number stored as text would look the same
    // in the sheet but could not be summed.
    EXPECT_EQ(cells[QLatin1String(ref)]["type"].toString(), QStringLiteral("n")) << ref;
    EXPECT_TRUE(cells[QLatin1String(ref)]["value"].isDouble()) << ref << " holds " << cells[QLatin1String(ref)]["value"].toVariant().toString().toStdString();
    EXPECT_EQ(cells[QLatin1String(ref)]["value"].toDouble(), value) << ref;
  }
}

// With no line met the counter stays 0, so neither a kind total nor the overall sum is written.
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
  // Row 6 is the kind total, whose text stands in column A. A second line would put its name in B
  // here.
  EXPECT_TRUE(Text(s, "B6").isEmpty());
  EXPECT_EQ(Text(s, "A7"), QStringLiteral("Итого по всем линиям: 0 м"));
}

}  // namespace
}  // namespace tavex
