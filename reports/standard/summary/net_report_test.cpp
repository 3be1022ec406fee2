// The summary dispatch and the report on nets, on the test database, into
// the test office, read back through openpyxl.
#include "reports/standard/summary/net_report.h"

#include "platform/registry/registry.h"
#include "reports/standard/scope/report_scope.h"
#include "reports/standard/settings/report_settings.h"
#include "reports/standard/summary/summary_reports.h"
#include "testing/report_fixture.h"

namespace tavex {
namespace {

using namespace spreadsheet;

// Goes through RunSummaryReport, so the choice of the report by its kind is tested along with the
// report on nets. TearDown drops the state kept by the summary dispatch before the base fixture
// closes down.
class SummaryReports : public reporttest::TReportTest {
 protected:
  void TearDown() override {
    ReleaseSummaryState();
    TReportTest::TearDown();
  }
};

TEST_F(SummaryReports, KindsWithoutAGeneratorMakeNothing) {
  // A code that gives no kind at all is turned into rkNoKind, so such codes are covered too. Each
  // must end without a workbook and without a question.
  for (int kind : {112, 125, 116, 130}) RunSummaryReport(FApp.get(), FInfo.get(), ReportKindFromCode(kind).value_or(rkNoKind), nullptr, QString());
  EXPECT_EQ(FApp->Workbooks()->Count(), 0);
  EXPECT_TRUE(FAnswers.Questions().isEmpty());
}

TEST_F(SummaryReports, AnEmptyNetInANewWorkbook) {
  Object(1, potPowerNet, 0, "Сеть А");
  ComPtr<IPowerObject> net = FInfo->ObjectByID(1);
  ASSERT_TRUE(net);
  RunSummaryReport(FApp.get(), FInfo.get(), rkNets, net.get(), QString());
  ASSERT_EQ(FApp->Workbooks()->Count(), 1) << "no template: a new workbook";
  EXPECT_TRUE(FApp->ScreenUpdating());
  EXPECT_TRUE(FAnswers.Questions().isEmpty()) << "a current object shows no dialog";
  const QJsonObject s = Saved();
  EXPECT_EQ(Text(s, "A1"), QStringLiteral("Сводный отчет по сети \"Сеть А\""));
  EXPECT_EQ(Text(s, "A3"), QStringLiteral("№"));
  EXPECT_EQ(Text(s, "B3"), QStringLiteral("Наименование"));
  // The net caption follows the header in row 4. With nothing in the net, the two part captions
  // and their totals fill rows 5 to 8.
  EXPECT_EQ(Text(s, "A4"), QStringLiteral("1"));
  EXPECT_EQ(Text(s, "B4"), QStringLiteral("Сеть А"));
  EXPECT_EQ(Text(s, "B5"), QStringLiteral("Подстанции"));
  EXPECT_EQ(Text(s, "B6"), QStringLiteral("Итого подстанций: 0 шт."));
  EXPECT_EQ(Text(s, "B7"), QStringLiteral("Линии"));
  EXPECT_EQ(Text(s, "B8"), QStringLiteral("Итого линий: 0 м."));
  EXPECT_TRUE(Text(s, "A9").isEmpty()) << "no header rows without substations or lines";
  EXPECT_TRUE(s["merges"].toArray().contains(QStringLiteral("A1:G1")));
}

TEST_F(SummaryReports, NetSectionsWithSubstationsAndLineKinds) {
  Object(1, potPowerNet, 0, "Сеть А");
  Object(2, potPowerNet, 0, "Сеть Б");
  Object(3, potSubStation, 2, "ПС Северная");
  Object(4, potLine10, 2, "ВЛ-10 №1");
  Object(5, potLine10, 2, "ВЛ-10 №2");
  Object(6, potLine150, 2, "ВЛ-150 Магистральная");
  ComPtr<IWorkBook> book;
  // All nets of the database: the dialog with nothing chosen.
  FAnswers.AnswerDialog([](QDialog& d) {
    // The result is read back after accept(), so a dialog that did not take its input would answer
    // mrCancel and the report would not be made.
    d.accept();
    return d.result() == QDialog::Accepted ? int(ui::mrOk) : int(ui::mrCancel);
  });
  RunSummaryReport(FApp.get(), FInfo.get(), rkNets, nullptr, QString());
  // Checked before the sheet, so that a trouble with the dialog shows as itself and not as wrong
  // cells.
  ASSERT_TRUE(FAnswers.Problems().isEmpty()) << FAnswers.Problems().join(u'\n').toStdString();
  ASSERT_EQ(FApp->Workbooks()->Count(), 1);
  const QJsonObject s = Saved();
  EXPECT_EQ(Text(s, "A1"), QStringLiteral("Сводный отчет по сетям"));
  // The nets come as the server gives them; find "Сеть Б"'s caption.
  int row = 4;
  while (row < 60 && Text(s, QStringLiteral("B%1").arg(row)) != QStringLiteral("Сеть Б")) ++row;
  // The search stops at row 60; reaching it means the caption was not found, and the offsets below
  // would then be meaningless.
  ASSERT_LT(row, 60);
  // Rows are counted from the caption of the net, which keeps the checks free of the order of the
  // two nets.
  auto at = [&](const char* Column, int Offset) { return Text(s, QString::fromLatin1(Column) + QString::number(row + Offset)); };
  EXPECT_EQ(at("B", 1), QStringLiteral("Подстанции"));
  EXPECT_EQ(at("C", 2), QStringLiteral("Тип"));
  EXPECT_EQ(at("B", 3), QStringLiteral("ПС Северная"));
  // The substation has no equipment here, yet its three group captions are written one after the
  // other.
  EXPECT_EQ(at("B", 4), QStringLiteral("Силовые трансформаторы"));
  EXPECT_EQ(at("B", 5), QStringLiteral("Выключатели"));
  EXPECT_EQ(at("B", 6), QStringLiteral("Прочее"));
  EXPECT_EQ(at("B", 7), QStringLiteral("Итого подстанций: 1 шт."));
  EXPECT_EQ(at("B", 8), QStringLiteral("Линии"));
  EXPECT_EQ(at("C", 9), QStringLiteral("Длина, м"));
  EXPECT_EQ(at("A", 10), QStringLiteral("Линии 10 кВ"));
  EXPECT_EQ(at("B", 11), QStringLiteral("ВЛ-10 №1"));
  EXPECT_EQ(at("A", 11), QStringLiteral("1"));
  EXPECT_EQ(at("B", 12), QStringLiteral("ВЛ-10 №2"));
  // The 10 kV total stands in column C, under the lengths, and comes just before the next kind's
  // heading.
  EXPECT_EQ(at("C", 13), QStringLiteral("Итого: 0 м"));
  EXPECT_EQ(at("A", 14), QStringLiteral("Линии 150 кВ")) << "a 150 kV line is a line";
  EXPECT_EQ(at("B", 15), QStringLiteral("ВЛ-150 Магистральная"));
  // Two lines of 10 kV come first, so the 150 kV line is number 3.
  EXPECT_EQ(at("A", 15), QStringLiteral("3")) << "the running number goes on across kinds";
  EXPECT_EQ(at("C", 16), QStringLiteral("Итого: 0 м"));
  EXPECT_EQ(at("B", 17), QStringLiteral("Итого линий: 0 м."));
}

// The system's own template: the title at its "Title" row, the header two
// rows below it, the footer pushed down by the rows.
TEST_F(SummaryReports, TheTemplateOfTheSystem) {
  FInfo->SetTemplatePath(QStringLiteral(TAVEX_REPORT_TEMPLATES));
  Object(1, potPowerNet, 0, "Сеть А");
  ComPtr<IPowerObject> net = FInfo->ObjectByID(1);
  RunSummaryReport(FApp.get(), FInfo.get(), rkNets, net.get(), QString());
  const QJsonObject s = Saved();
  EXPECT_EQ(Text(s, "A1"), QStringLiteral("Сводный отчет по сети \"Сеть А\""));
  EXPECT_EQ(Text(s, "A3"), QStringLiteral("№"));
  // The same row as without a template: the template changes the surroundings of the table, not
  // its layout.
  EXPECT_EQ(Text(s, "B8"), QStringLiteral("Итого линий: 0 м."));
  EXPECT_EQ(Text(s, "B11"), QStringLiteral("Отчет сформирован системой TavexPower")) << "the footer moved down";
}

TEST_F(SummaryReports, LengthsAreMetres) {
  Object(1, potPowerNet, 0, "Сеть");
  Object(2, potLine10, 1, "ВЛ-10");
  Object(3, potAirLinePiece, 2, "Отрезок");
  Exec(QStringLiteral("DELETE FROM Отрезок_ВЛЭП"));
  Exec(QStringLiteral("DELETE FROM Справочник_проводов"));
  Exec(QStringLiteral("INSERT INTO Справочник_проводов (Код_типа_провода, Описание) VALUES (1, 'АС-70')"));
  // Stored as 1500 and shown as 1500; a conversion to kilometres on the way would give 1.5.
  Exec(QStringLiteral("INSERT INTO Отрезок_ВЛЭП (Код_отрезка, Код_типа_провода, Длина) VALUES (3, 1, 1500)"));
  ComPtr<IPowerObject> net = FInfo->ObjectByID(1);
  RunSummaryReport(FApp.get(), FInfo.get(), rkNets, net.get(), QString());
  const QJsonObject s = Saved();
  // Above this row stand the net in 4, the substations and their count in 5 and 6, the lines
  // caption in 7, the column captions in 8 and the kind heading in 9.
  EXPECT_EQ(Text(s, "B10"), QStringLiteral("ВЛ-10"));
  EXPECT_EQ(Text(s, "C10"), QStringLiteral("1500")) << "a line of 1.5 km";
  EXPECT_EQ(Text(s, "C11"), QStringLiteral("Итого: 1500 м"));
  // With a single kind the net total repeats the kind total of the row above.
  EXPECT_EQ(Text(s, "B12"), QStringLiteral("Итого линий: 1500 м."));
}

TEST_F(SummaryReports, AnOwnersListThatIsNoListStopsTheReport) {
  TRegIniFile ini(ReportSettingsKey());
  // Switches the owner restriction on, so that the stored list below is used for the scope.
  ini.WriteBool(QString(), QStringLiteral("Использовать владельца"), true);
  // The text begins like a list of ids but goes on with brackets and words. It has to be refused
  // as a whole, not cut down to its first numbers.
  ini.WriteString(QString(), QStringLiteral("Коды_владельцев"), QStringLiteral("1,2) OR (1=1"));
  FAnswers.AnswerDialog([](QDialog& d) {
    d.accept();
    return int(ui::mrOk);
  });
  // The error reaches the caller as an exception, and the check after it shows that no sheet was
  // begun.
  EXPECT_THROW(RunSummaryReport(FApp.get(), FInfo.get(), rkNets, nullptr, QString()), EReportScopeError);
  EXPECT_EQ(FApp->Workbooks()->Count(), 0) << "no workbook, no statement";
  // A list of objects given by the caller is held to the same rule. ReportNets parses its list
  // before it opens a workbook.
  EXPECT_THROW(RunSummaryReport(FApp.get(), FInfo.get(), rkNets, nullptr, QStringLiteral("(1) OR 1=1")), EReportScopeError);
}

}  // namespace
}  // namespace tavex
