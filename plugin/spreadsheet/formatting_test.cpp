/*
 * Checks the formatting functions, and the title, row fitting and template functions built around
 * them, against a real office application. The fixture starts the office once for the suite and
 * gives each test a new workbook. A test calls the functions on its first sheet, then either reads
 * cells back through the connector or saves a copy and examines the file as JSON, which shows what
 * was really stored. The template tests add an information object whose template folder lies in
 * the test's temporary directory, and a script that answers message boxes.
 */
#include "plugin/spreadsheet/formatting.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <QTemporaryDir>

#include "platform/automation/factory.h"
#include "platform/spreadsheet/connector.h"
#include "platform/spreadsheet/interfaces.h"
#include "platform/system/datetime.h"
#include "platform/ui/scripted_answers.h"
#include "plugin/core/power_info_system.h"
#include "plugin/core/test_support.h"
#include "plugin/spreadsheet/report_workbook.h"
#include "plugin/spreadsheet/titles.h"
#include "testing/office_fixture.h"

namespace tavex {
namespace {

using namespace spreadsheet;

// A new workbook of the test office; its sheet read back through openpyxl.
class SpreadsheetOutput : public ::testing::Test {
 protected:
  // Runs once for the suite, before any SetUp: the connector classes must be registered before
  // CreateComObject can make the application.
  static void SetUpTestSuite() {
    testing::Office();
    RegisterConnectorClasses();
  }
  static void TearDownTestSuite() { UnregisterConnectorClasses(); }
  void SetUp() override {
    FApp = CreateComObject(CLSID_OOApplication).As<IApplication>();
    FBook = FApp->Workbooks()->Add();
    FSheet = FBook->Worksheets()->Item(1);
  }
  void TearDown() override {
    // FBook is still nil when SetUp failed before adding the workbook, and TearDown runs in that
    // case too.
    if (FBook) FBook->Close();
  }
  ComPtr<IRange> Cell(int row, int col) { return FSheet->Cells()->Item(TVariant(row), TVariant(col)); }
  // Saves a copy, so the open workbook can be changed and saved again later in the same test. The
  // counter gives each copy its own name: out1.xlsx, out2.xlsx and so on.
  QJsonObject Saved() {
    const QString file = FDir.filePath(QStringLiteral("out%1.xlsx").arg(++FSaves));
    FBook->SaveCopyAs(file);
    return testing::ReadWorkbook(file)["sheets"].toArray().at(0).toObject();
  }
  // A missing cell, border or side gives an undefined JSON value at each step and an empty string
  // at the end, so an empty result means that no line was stored.
  static QString Border(const QJsonObject& sheet, const char* cell, const char* side) {
    return sheet["cells"][QLatin1String(cell)]["border"][QLatin1String(side)].toString();
  }

  // Declared first and so destroyed last: the pointers to the workbook and the application are
  // released before the directory is removed.
  QTemporaryDir FDir;
  int FSaves = 0;
  ComPtr<IApplication> FApp;
  ComPtr<IWorkBook> FBook;
  ComPtr<IWorkSheet> FSheet;
};

TEST_F(SpreadsheetOutput, RowsPositionsAndTextCells) {
  // A marker below the insertion point. Its row shows how many rows were inserted above it: 11 at
  // first, 13 after two inserts and 14 after one more.
  Cell(11, 1)->SetValue(TVariant("ниже"));
  int32_t row = 10;
  InsertSheetRows(FSheet.get(), row, 2);
  EXPECT_EQ(row, 12);
  EXPECT_EQ(Cell(13, 1)->Value(), TVariant("ниже")) << "rows 11 and 12 are new";
  InsertSheetRows(FSheet.get(), row, 0);
  EXPECT_EQ(row, 12);
  // Inserts at row 13, one below the row passed in, which pushes the marker on to 14 while the
  // caller's row stays 12.
  InsertSheetRowsAt(FSheet.get(), row, 1);
  EXPECT_EQ(row, 12);
  EXPECT_EQ(Cell(14, 1)->Value(), TVariant("ниже"));

  // The row starts negative to show that GetRangeRow turns it into 0 even without a range, whereas
  // GetRangePosition below must leave both numbers alone.
  int32_t r = -1, c = 7;
  GetRangeRow(nullptr, r);
  EXPECT_EQ(r, 0);
  r = 3;
  GetRangePosition(nullptr, r, c);
  EXPECT_EQ(r, 3);
  EXPECT_EQ(c, 7);
  GetRangePosition(Cell(5, 4).get(), r, c);
  EXPECT_EQ(r, 5);
  EXPECT_EQ(c, 4);

  // The flags, size and alignment are given although the text is empty. If any of them were
  // applied, B2 would appear in the saved sheet.
  WriteTextCell(Cell(2, 2).get(), QString(), fsBold, 20, xlCenter, xlCenter);
  WriteTextCell(Cell(3, 2).get(), QStringLiteral("007"), fsBold | fsItalic, 12, xlLeft, xlTop);
  EXPECT_EQ(Cell(3, 2)->Text(), QStringLiteral("007"));
  const QJsonObject sheet = Saved();
  EXPECT_FALSE(sheet["cells"].toObject().contains(QStringLiteral("B2"))) << "an empty text changes nothing";
  const QJsonObject b3 = sheet["cells"]["B3"].toObject();
  EXPECT_EQ(b3["value"].toString(), QStringLiteral("007"));
  // The stored type has to be checked as well as the value, since a number shown with leading
  // zeros could look the same in the cell.
  EXPECT_EQ(b3["type"].toString(), QStringLiteral("s"));
  EXPECT_TRUE(b3["bold"].toBool());
  EXPECT_TRUE(b3["italic"].toBool());
  EXPECT_FALSE(b3["underline"].toBool());
  EXPECT_EQ(b3["format"].toString(), QStringLiteral("@"));
  EXPECT_EQ(b3["valign"].toString(), QStringLiteral("top"));
}

TEST_F(SpreadsheetOutput, NamedPlacesAreNilWhenMissing) {
  EXPECT_FALSE(FindNamedRange(FSheet.get(), QStringLiteral("Нет")));
  EXPECT_FALSE(FindNamedCell(FSheet.get(), QStringLiteral("Нет")));
  // This second workbook is closed by the test itself, because TearDown closes FBook only.
  ComPtr<IWorkBook> book = FApp->Workbooks()->Open(QStringLiteral(TAVEX_SPREADSHEET_TEST_TEMPLATE));
  ComPtr<IWorkSheet> sheet = book->Worksheets()->Item(1);
  ComPtr<IRange> cell = FindNamedCell(sheet.get(), QStringLiteral("Data"));
  ASSERT_TRUE(cell);
  int32_t row = 0, col = 0;
  GetRangePosition(cell.get(), row, col);
  // The template's name Data begins at A5. FindNamedCell must return that cell and not A1 of the
  // sheet, though it asks for item (1, 1).
  EXPECT_EQ(row, 5);
  EXPECT_EQ(col, 1);
  book->Close();
}

// The inner lines of tables: one and two columns have no inner vertical
// line; three columns by five rows with two header rows get the report
// tables' line styles, weights and a bold, centred header.
TEST_F(SpreadsheetOutput, BlockBordersOfTables) {
  // The four tables share one sheet, with an empty column between neighbours so that the borders
  // of one cannot be read as those of another.
  EXPECT_TRUE(SetBlockBorders(FSheet.get(), 1, 1, 4, 1, 1, false));   // A1:A4
  EXPECT_TRUE(SetBlockBorders(FSheet.get(), 1, 3, 4, 4, 1, false));   // C1:D4
  // With two header rows the header is F1:H2 and the data F3:H5, so both parts have an inner
  // horizontal line, and column G has an inner vertical line on each side.
  EXPECT_TRUE(SetBlockBorders(FSheet.get(), 1, 6, 5, 8, 2, false));   // F1:H5
  EXPECT_TRUE(SetBlockBorders(FSheet.get(), 1, 10, 5, 12, 2, true));  // J1:L5, light
  Cell(1, 7)->SetValue(TVariant("шапка"));
  const QJsonObject s = Saved();
  EXPECT_TRUE(Border(s, "C3", "right").isEmpty()) << "two columns: no inner vertical line";
  EXPECT_TRUE(Border(s, "D3", "left").isEmpty());
  // The data part is C2:D4, so the bottom of C3 is an inner line of it.
  EXPECT_EQ(Border(s, "C3", "bottom"), QStringLiteral("thin"));
  // Header F1:H2: inner lines medium, bold, centred.
  EXPECT_EQ(Border(s, "G1", "bottom"), QStringLiteral("medium"));
  EXPECT_EQ(Border(s, "G1", "left"), QStringLiteral("medium"));
  EXPECT_TRUE(s["cells"]["G1"]["bold"].toBool());
  EXPECT_EQ(s["cells"]["G1"]["halign"].toString(), QStringLiteral("center"));
  EXPECT_EQ(s["cells"]["G1"]["valign"].toString(), QStringLiteral("center"));
  // Data F3:H5: thin continuous lines both ways.
  EXPECT_EQ(Border(s, "G4", "top"), QStringLiteral("thin"));
  EXPECT_EQ(Border(s, "G4", "left"), QStringLiteral("thin"));
  // The top of G3 is the boundary between rows 2 and 3. It is an outer edge of both parts, and
  // neither part draws those.
  EXPECT_TRUE(Border(s, "G3", "top").isEmpty()) << "between header and data the template's frame stays";
  // Light: dashed data lines, thin header lines, no bold.
  EXPECT_EQ(Border(s, "K4", "top"), QStringLiteral("dashed"));
  EXPECT_EQ(Border(s, "K1", "bottom"), QStringLiteral("thin"));
  EXPECT_FALSE(s["cells"]["K1"]["bold"].toBool());
}

TEST_F(SpreadsheetOutput, MergedAndFormattedBlocks) {
  FormatTableRange(FSheet.get(), 1, 1, 3, 3);
  // Block form: column 1, row 5, three columns and two rows make A5:C6. The next two calls use the
  // corner form, where row 8, column 1 to row 10, column 1 is A8:A10.
  WriteMergedText(FSheet.get(), QStringLiteral("Блок"), 1, 5, 3, 2, 11, fsUnderline, xlCenter, xlCenter);
  Cell(8, 1)->SetValue(TVariant("вертикально"));
  MergeAndAlignRange(FSheet.get(), 8, 1, 10, 1, true, 90);
  FormatBlockByName(FSheet.get(), 12, 1, 13, 2, xlRight, xlTop, xlContinuous, xlThin, true);
  FormatRange(FSheet.get(), 1, 15, 2, 1, 16, fsBold, xlLeft, xlBottom);
  Cell(15, 1)->SetValue(TVariant(1.5));
  ScaleRowHeights(FSheet.get(), 15, 2, 2.0);
  // Both rows get the old height of row 15 times 2, so they must match. Comparing them with each
  // other avoids relying on the office's default height.
  EXPECT_NEAR(Cell(16, 1)->RowHeight(), Cell(15, 1)->RowHeight(), 0.01);
  const QJsonObject s = Saved();
  const QJsonArray merges = s["merges"].toArray();
  EXPECT_TRUE(merges.contains(QStringLiteral("A5:C6")));
  EXPECT_TRUE(merges.contains(QStringLiteral("A8:A10")));
  EXPECT_EQ(Border(s, "A1", "left"), QStringLiteral("medium"));
  EXPECT_EQ(Border(s, "B2", "left"), QStringLiteral("thin"));
  EXPECT_TRUE(s["cells"]["B2"]["wrap"].toBool());
  EXPECT_EQ(s["cells"]["A5"]["font"].toString(), QStringLiteral("Times New Roman"));
  EXPECT_TRUE(s["cells"]["A5"]["underline"].toBool());
  EXPECT_EQ(s["cells"]["A8"]["rotation"].toInt(), 90);
  EXPECT_EQ(s["cells"]["B13"]["halign"].toString(), QStringLiteral("right"));
  // The left side of B13 lies inside A12:B13, which shows that the borders set by name reach the
  // inner lines too.
  EXPECT_EQ(Border(s, "B13", "left"), QStringLiteral("thin"));
  EXPECT_EQ(s["cells"]["A15"]["size"].toDouble(), 16);
}

TEST_F(SpreadsheetOutput, TextsAndReferences) {
  EXPECT_TRUE(DateToText(false, 0).isEmpty());
  EXPECT_TRUE(DateToText(true, 0).isEmpty());
  // Half a day is added to make it noon, so the date-only text has a time to leave out.
  const double day = QDateToDateTime(QDate(2024, 3, 5)) + 0.5;
  EXPECT_EQ(DateToText(false, day), QLocale().toString(QDate(2024, 3, 5), QLocale::ShortFormat));
  // Just the beginning is compared, because the form of the long time depends on the locale of the
  // machine.
  EXPECT_TRUE(DateToText(true, day).startsWith(DateToText(false, day) + QStringLiteral(" # ")));
  QString text;
  FormatReportDate(false, text, day);
  EXPECT_EQ(text, DateToText(false, day));
  EXPECT_EQ(R1C1Ref(5, 2), QStringLiteral("R5C2"));
  EXPECT_EQ(R1C1RangeRef(5, 2, 7, 3), QStringLiteral("R5C2:R7C3"));
}

TEST(SpreadsheetRounding, HeightsAndWidthsRoundUp) {
  EXPECT_DOUBLE_EQ(RoundRowHeightUp(12.0), 12.0);
  // Heights go up to the next multiple of 0.75: 12.1 / 0.75 is about 16.1, so 17 steps give 12.75,
  // while 12.0 is exactly 16 steps and stays.
  EXPECT_DOUBLE_EQ(RoundRowHeightUp(12.1), 12.75);
  EXPECT_DOUBLE_EQ(RoundRowHeightUp(0), 0);
  EXPECT_DOUBLE_EQ(RoundColumnWidthUp(0.083), 0.083);
  // Widths go up in steps of 0.083, so 0.1 becomes two steps, 0.166.
  EXPECT_NEAR(RoundColumnWidthUp(0.1), 0.166, 1e-12);
}

TEST_F(SpreadsheetOutput, TitlesWidenTheirColumnsOnlyWhenNeeded) {
  for (int c = 1; c <= 3; ++c) Cell(1, c)->SetColumnWidth(10);
  // The short title fits into the 30 units of its three columns, so their widths must not change.
  WriteTitleRow(FSheet.get(), QStringLiteral("Сети"), 1, 1, 3);
  for (int c = 1; c <= 3; ++c) EXPECT_NEAR(Cell(1, c)->ColumnWidth(), 10, 0.05) << c;

  // The office's own optimal width of the same text, measured elsewhere.
  const QString title = QStringLiteral("Сводный отчет по сетям и подстанциям района за год");
  // Column 20 lies outside every title span of this test, so fitting it does not disturb the
  // widths being checked. Size 14 and bold match what WriteTitleRow gives its title.
  ComPtr<IRange> probe = Cell(1, 20);
  probe->SetValue(TVariant(title));
  probe->Font()->SetSize(14);
  probe->Font()->SetBold(true);
  FSheet->Columns()->Item(20)->AutoFit();
  const double needed = probe->ColumnWidth();
  // A precondition of the test: if the title needed less than 45 units, the check on the widened
  // span would prove little.
  ASSERT_GT(needed, 30 * 1.5) << "the title is wider than its span";
  for (int c = 1; c <= 3; ++c) Cell(3, c)->SetColumnWidth(10);
  WriteTitleRow(FSheet.get(), title, 3, 1, 3);
  double span = 0;
  for (int c = 1; c <= 3; ++c) span += Cell(3, c)->ColumnWidth();
  EXPECT_GE(span, needed);

  WriteSpanTitle(FSheet.get(), title, 5, 5, 7);
  double span2 = 0;
  for (int c = 5; c <= 7; ++c) span2 += Cell(5, c)->ColumnWidth();
  // This title is written at size 12, so the width measured at 14 is scaled by 12/14. The half
  // unit allows for text that does not scale exactly with its size.
  EXPECT_GE(span2, needed * 12 / 14 - 0.5);
  const QJsonObject s = Saved();
  EXPECT_TRUE(s["merges"].toArray().contains(QStringLiteral("A3:C3")));
  EXPECT_TRUE(s["cells"]["A3"]["bold"].toBool());
  EXPECT_EQ(s["cells"]["A3"]["size"].toDouble(), 14);
  EXPECT_EQ(s["cells"]["E5"]["size"].toDouble(), 12);
}

TEST_F(SpreadsheetOutput, SpanTextsAndVerticalTitles) {
  for (int c = 1; c <= 2; ++c) Cell(1, c)->SetColumnWidth(5);
  WriteSpanText(FSheet.get(), 1, 1, 2, 11, true, QStringLiteral("Длинная подпись над двумя столбцами"), 0x99FFFF,
                true);
  // The two columns started at 5 each, so a sum above 10 shows that the long text widened them.
  EXPECT_GT(Cell(1, 1)->ColumnWidth() + Cell(1, 2)->ColumnWidth(), 10);
  EXPECT_TRUE(Cell(1, 200)->Value().IsEmpty()) << "the scratch cell is emptied";
  WriteMergedText(FSheet.get(), 3, 1, 2, 10, false, QStringLiteral("короткая"), 36, false);
  WriteVerticalTitle(FSheet.get(), QStringLiteral("Подстанции района"), 4, 5, 6);
  WriteTableTitle(FSheet.get(), QStringLiteral("Таблица"), 8, 1, 4, 1, 2);
  const QJsonObject s = Saved();
  // The colour was passed as 0x99FFFF with blue in the high byte and red in the low one, while the
  // file stores red first, hence FFFF99.
  EXPECT_EQ(s["cells"]["A1"]["fill"].toString(), QStringLiteral("FFFF99"));
  EXPECT_EQ(s["cells"]["A3"]["fill"].toString(), QStringLiteral("FFFF99")) << "palette index 36";
  EXPECT_EQ(s["cells"]["A3"]["halign"].toString(), QStringLiteral("left"));
  EXPECT_TRUE(s["merges"].toArray().contains(QStringLiteral("A1:B1")));
  EXPECT_TRUE(s["merges"].toArray().contains(QStringLiteral("D5:D6")));
  EXPECT_TRUE(s["merges"].toArray().contains(QStringLiteral("A8:D8")));
  EXPECT_EQ(s["cells"]["D5"]["rotation"].toInt(), 90);
  const double rows = Cell(5, 1)->RowHeight() + Cell(6, 1)->RowHeight();
  EXPECT_GT(rows, 2 * 12.8) << "the turned text made its rows taller";
}

TEST_F(SpreadsheetOutput, AutoFitRowsExRaisesRowsOfMergedWrappedText) {
  for (int c = 1; c <= 2; ++c) Cell(1, c)->SetColumnWidth(12);
  Cell(1, 1)->SetValue(TVariant("коротко"));
  MergeRange(FSheet.get(), 1, 1, 2, 2);
  const double before1 = Cell(1, 1)->RowHeight(), before2 = Cell(2, 1)->RowHeight();
  AutoFitRowsEx(FSheet.get(), 1, 1, 2, 2);
  // Short text already fits its merged rows, so the heights must stay exactly the same, without
  // even a rounding step.
  EXPECT_DOUBLE_EQ(Cell(1, 1)->RowHeight(), before1);
  EXPECT_DOUBLE_EQ(Cell(2, 1)->RowHeight(), before2);

  QString text;
  // Makes 180 characters for a merged area 24 units wide, which wraps to far more lines than the
  // two rows can show.
  for (int i = 0; i < 30; ++i) text += QStringLiteral("слово ");
  Cell(4, 1)->SetValue(TVariant(text));
  Cell(4, 1)->SetWrapText(true);
  MergeRange(FSheet.get(), 4, 1, 5, 2);
  const double low = Cell(4, 1)->RowHeight() + Cell(5, 1)->RowHeight();
  AutoFitRowsEx(FSheet.get(), 4, 1, 5, 2);
  const double h4 = Cell(4, 1)->RowHeight(), h5 = Cell(5, 1)->RowHeight();
  EXPECT_GT(h4 + h5, low + 10);
  // The new heights must be multiples of 0.75. The tiny addition keeps a height just under a
  // multiple from giving a remainder near 0.75 instead of 0.
  for (double h : {h4, h5}) EXPECT_NEAR(std::fmod(h + 1e-6, 0.75), 0, 0.02) << h;
  // A far cell outside the text's area must be empty afterwards, so that fitting leaves nothing
  // behind on the sheet.
  EXPECT_TRUE(Cell(1000, 200)->Value().IsEmpty());
}

class ReportTemplate : public SpreadsheetOutput {
 protected:
  // The base SetUp has to run first to create the application and the workbook. The Templates
  // folder is only named here, not created, which is what the missing template test relies on.
  void SetUp() override {
    SpreadsheetOutput::SetUp();
    FInfo = MakeComObject<TPowerInfoSystem>();
    FInfo->SetTemplatePath(FDir.filePath(QStringLiteral("Templates")));
  }
  testing::TPrivateSettings FSettings;
  ComPtr<TPowerInfoSystem> FInfo;
  ui::ScriptedAnswers FAnswers;
};

TEST_F(ReportTemplate, AMissingTemplateIsToldAndTheApplicationIsNotTouched) {
  // The answer is queued before the call, since the message box is shown inside
  // OpenReportTemplate.
  FAnswers.Answer(ui::mrOk);
  EXPECT_FALSE(OpenReportTemplate(FApp.get(), FInfo.get(), QStringLiteral("Отчет")));
  const QString file = FDir.filePath(QStringLiteral("Templates/Отчет.xls"));
  EXPECT_EQ(FAnswers.LastText(), QStringLiteral("Не удается найти шаблон \n\"") + file +
                                     QStringLiteral("\"!\nВозможно указан неверный путь к шаблонам."));
  EXPECT_TRUE(FApp->ScreenUpdating());
  EXPECT_EQ(FApp->Workbooks()->Count(), 1) << "only the fixture's own workbook";
  EXPECT_TRUE(FAnswers.Problems().isEmpty());
}

TEST_F(ReportTemplate, ATemplateReportIsFilledTitledAndShown) {
  ASSERT_TRUE(QDir().mkpath(FDir.filePath(QStringLiteral("Templates"))));
  const QString file = FDir.filePath(QStringLiteral("Templates/Отчет.xls"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(TAVEX_SPREADSHEET_TEST_TEMPLATE), file));
  ComPtr<IWorkBook> book;
  ComPtr<IWorkSheet> sheet = OpenReportTemplate(FApp.get(), FInfo.get(), QStringLiteral("Отчет"), &book);
  ASSERT_TRUE(sheet);
  // Screen updating is off from the opening of the template until ShowReportSheet turns it on
  // again, so the report is filled unseen.
  EXPECT_FALSE(FApp->ScreenUpdating());
  ComPtr<IRange> data = FindNamedRange(sheet.get(), QStringLiteral("Data"));
  int32_t row = 0;
  GetRangeRow(data.get(), row);
  // Data starts in row 5, so the new rows are 6 and 7 and row ends at 7. The text written next is
  // therefore expected in A7.
  InsertSheetRows(sheet.get(), row, 2);
  sheet->Cells()->Item(TVariant(row), TVariant(1))->SetValue(TVariant("последняя"));
  ShowReportSheet(FApp.get(), sheet.get(), QStringLiteral("Отчет о сетях"), 1, 1, 3);
  EXPECT_TRUE(FApp->ScreenUpdating());
  EXPECT_TRUE(FApp->Visible());
  const QString copy = FDir.filePath(QStringLiteral("copy.xlsx"));
  // Saved() copies the fixture's own workbook, so the template's workbook is saved and read here
  // directly.
  book->SaveCopyAs(copy);
  const QJsonObject s = testing::ReadWorkbook(copy)["sheets"].toArray().at(0).toObject();
  EXPECT_EQ(s["cells"]["A7"]["value"].toString(), QStringLiteral("последняя"));
  EXPECT_EQ(s["cells"]["A1"]["value"].toString(), QStringLiteral("Отчет о сетях"));
  EXPECT_TRUE(s["merges"].toArray().contains(QStringLiteral("A1:C1")));
  book->Close();
}

}  // namespace
}  // namespace tavex
