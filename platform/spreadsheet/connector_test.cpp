#include "platform/spreadsheet/connector.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/automation/factory.h"
#include "platform/automation/rot.h"
#include "platform/spreadsheet/calc_office.h"
#include "platform/spreadsheet/interfaces.h"
#include "platform/system/datetime.h"
#include "testing/office_fixture.h"
#include "testing/peer_tools.h"

namespace tavex::spreadsheet {
namespace {

const TVariant kNone = TVariant::ParamNotFound();

QByteArray FileHash(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

bool ProcessRuns(pid_t pid) {
  QProcess ps;
  ps.start(QStringLiteral("ps"), {QStringLiteral("-p"), QString::number(pid), QStringLiteral("-o"), QStringLiteral("stat=")});
  ps.waitForFinished();
  const QByteArray state = ps.readAllStandardOutput().trimmed();
  return ps.exitCode() == 0 && !state.isEmpty() && !state.startsWith('Z');
}

class SpreadsheetConnector : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    testing::Office();
    RegisterConnectorClasses();
  }
  static void TearDownTestSuite() { UnregisterConnectorClasses(); }

  static ComPtr<IApplication> NewApplication() {
    return CreateComObject(CLSID_OOApplication).As<IApplication>();
  }
  static ComPtr<IRange> Cell(const ComPtr<IWorkSheet>& sheet, int row, int col) {
    return sheet->Cells()->Item(TVariant(row), TVariant(col));
  }

  QTemporaryDir FDir;
};

// A report's whole road: the template opened, values, formulas, merges,
// borders, fonts and fills written, rows inserted under a named range, a copy
// saved; a peer (openpyxl) and the office itself read the copy back.
TEST_F(SpreadsheetConnector, FillsATemplateThatPeersReadBack) {
  const QString templ = QStringLiteral(TAVEX_SPREADSHEET_TEST_TEMPLATE);
  ASSERT_TRUE(QFile::exists(templ)) << templ.toStdString();
  const QByteArray templateBefore = FileHash(templ);

  // By class identifier and by class name alike.
  ComPtr<IApplication> app = NewApplication();
  ASSERT_TRUE(app);
  TComObjectFactory* factory = ComClassManager().GetFactoryFromClassName(QString::fromLatin1(kOOApplicationClass));
  ASSERT_TRUE(factory);
  ASSERT_TRUE(factory->CreateComObject(nullptr).As<IApplication>());

  app->SetScreenUpdating(false);
  app->SetDisplayAlerts(false);
  ComPtr<IWorkBook> book = app->Workbooks()->Open(templ);
  ComPtr<IWorkSheet> sheet = book->Worksheets()->Item(1);
  EXPECT_EQ(sheet->Name(), QStringLiteral("Отчет"));

  ComPtr<IRange> data = sheet->Range()->Item(TVariant("Data"), kNone);
  EXPECT_EQ(data->Row(), 5);
  EXPECT_EQ(data->Column(), 1);
  // Three rows below the named row, one at a time, as reports insert them.
  int row = 5;
  for (int i = 0; i < 3; ++i) {
    ++row;
    sheet->Rows()->Item(row)->Insert();
    sheet->Rows()->Item(row)->AutoFit();
  }
  for (int r = 5; r <= 8; ++r) {
    Cell(sheet, r, 1)->SetValue(TVariant(QStringLiteral("строка %1").arg(r)));
    Cell(sheet, r, 2)->SetValue(TVariant(r * 10));
    Cell(sheet, r, 3)->SetFormula(QStringLiteral("=RC[-1]*2"));
  }
  ComPtr<IRange> total = sheet->Range()->Item(TVariant("Total"), kNone);
  EXPECT_EQ(total->Row(), 10) << "the name below the inserted rows moves down";
  Cell(sheet, 10, 2)->SetFormula(QStringLiteral("=SUM(R5C2:R8C2)"));
  Cell(sheet, 12, 1)->SetText(QStringLiteral("'007"));

  ComPtr<IRange> title = sheet->Range()->Item(TVariant::Dispatch(Cell(sheet, 1, 1).get()),
                                              TVariant::Dispatch(Cell(sheet, 1, 3).get()));
  title->Merge();
  title->Font()->SetBold(true);
  title->Font()->SetSize(14);
  title->SetHorizontalAlignment(xlCenter);
  ComPtr<IRange> header = sheet->Range()->Item(TVariant("A3:C3"), kNone);
  header->Interior()->SetColor(0x99FFFF);
  ComPtr<IRange> table = sheet->Range()->Item(TVariant("A3:C8"), kNone);
  table->Borders()->SetLineStyle(xlContinuous);
  table->Borders()->SetWeight(xlThin);
  table->Borders()->Item(xlEdgeBottom)->SetWeight(xlMedium);
  table->Borders()->Item(xlEdgeRight)->SetWeight(xlThick);
  table->Borders()->Item(xlEdgeLeft)->SetWeight(xlHairline);
  Cell(sheet, 5, 2)->SetHorizontalAlignment(4152);
  sheet->Columns()->Item(1)->SetColumnWidth(20);
  EXPECT_NEAR(Cell(sheet, 1, 1)->ColumnWidth(), 20, 0.1);
  sheet->Rows()->Item(3)->SetRowHeight(30);
  EXPECT_NEAR(Cell(sheet, 3, 1)->RowHeight(), 30, 0.1);
  EXPECT_EQ(Cell(sheet, 8, 3)->Value(), TVariant(160.0));
  EXPECT_EQ(Cell(sheet, 12, 1)->Text(), QStringLiteral("007"));
  app->SetScreenUpdating(true);
  app->SetVisible(true);

  const QString copy = FDir.filePath(QStringLiteral("отчет.xlsx"));
  book->SaveCopyAs(copy);
  EXPECT_EQ(FileHash(templ), templateBefore) << "nothing is written back to the template";

  const QJsonObject wb = testing::ReadWorkbook(copy);
  const QJsonObject ws = wb["sheets"].toArray().at(0).toObject();
  const QJsonObject cells = ws["cells"].toObject();
  EXPECT_EQ(ws["name"].toString(), QStringLiteral("Отчет"));
  EXPECT_EQ(cells["A5"]["value"].toString(), QStringLiteral("строка 5"));
  EXPECT_EQ(cells["B8"]["value"].toDouble(), 80);
  EXPECT_EQ(cells["C6"]["value"].toString(), QStringLiteral("=B6*2"));
  EXPECT_EQ(cells["C6"]["cached"].toDouble(), 120);
  EXPECT_EQ(cells["B10"]["value"].toString(), QStringLiteral("=SUM($B$5:$B$8)"));
  EXPECT_EQ(cells["B10"]["cached"].toDouble(), 260);
  EXPECT_EQ(cells["A10"]["value"].toString(), QStringLiteral("Итого"));
  EXPECT_EQ(cells["A12"]["value"].toString(), QStringLiteral("007"));
  EXPECT_EQ(cells["A12"]["type"].toString(), QStringLiteral("s"));
  EXPECT_TRUE(cells["A1"]["bold"].toBool());
  EXPECT_EQ(cells["A1"]["size"].toDouble(), 14);
  EXPECT_EQ(cells["A1"]["halign"].toString(), QStringLiteral("center"));
  EXPECT_EQ(cells["B5"]["halign"].toString(), QStringLiteral("right"));
  EXPECT_EQ(cells["A3"]["fill"].toString(), QStringLiteral("FFFF99"));
  EXPECT_EQ(cells["B4"]["border"]["left"].toString(), QStringLiteral("thin"));
  EXPECT_EQ(cells["B8"]["border"]["bottom"].toString(), QStringLiteral("medium"));
  EXPECT_EQ(cells["C8"]["border"]["right"].toString(), QStringLiteral("thick"));
  EXPECT_EQ(cells["A8"]["border"]["left"].toString(), QStringLiteral("hair"));
  EXPECT_TRUE(ws["merges"].toArray().contains(QStringLiteral("A1:C1")));
  EXPECT_TRUE(wb["names"]["Total"].toString().contains(QStringLiteral("$A$10:$C$10"))) << wb["names"]["Total"].toString().toStdString();
  EXPECT_TRUE(wb["names"]["Data"].toString().contains(QStringLiteral("$A$5:$C$5")));

  // The office reads its own copy back with the same values.
  ComPtr<IWorkBook> again = app->Workbooks()->Open(copy);
  const TVariant block = again->Worksheets()->Item(1)->Range()->Item(TVariant("A8:C8"), kNone)->Value();
  ASSERT_TRUE(block.IsArray());
  EXPECT_EQ(block.GetElement(0), TVariant::ArrayOf({TVariant("строка 8"), TVariant(80.0), TVariant(160.0)}));
  again->Close();
  book->Close();
}

TEST_F(SpreadsheetConnector, BlocksSheetNamesAndCopies) {
  ComPtr<IApplication> app = NewApplication();
  ComPtr<IWorkBook> book = app->Workbooks()->Add();
  ComPtr<IWorkSheet> sheet = book->Worksheets()->Item(1);
  // A block's value is rows of cells; an empty cell reads as Empty.
  sheet->Range()->Item(TVariant("B2:C3"), kNone)->SetValue(
      TVariant::ArrayOf({TVariant::ArrayOf({TVariant(1), TVariant("два")}), TVariant::ArrayOf({TVariant(), TVariant(4.5)})}));
  const TVariant back = sheet->Range()->Item(TVariant("B2:C3"), kNone)->Value();
  EXPECT_EQ(back.GetElement(0), TVariant::ArrayOf({TVariant(1.0), TVariant("два")}));
  EXPECT_TRUE(back.GetElement(1).GetElement(0).IsEmpty());
  EXPECT_TRUE(Cell(sheet, 9, 9)->Value().IsEmpty());
  // Cells of a block count from its top-left cell.
  EXPECT_EQ(sheet->Range()->Item(TVariant("B2:C3"), kNone)->Cells()->Item(TVariant(2), TVariant(2))->Value(), TVariant(4.5));

  // A name the office cannot take is refused, never changed.
  EXPECT_THROW(sheet->SetName(QString(32, u'x')), ESpreadsheetError);
  EXPECT_THROW(sheet->SetName(QStringLiteral("a/b")), ESpreadsheetError);
  sheet->SetName(QStringLiteral("Сети"));
  EXPECT_EQ(sheet->Name(), QStringLiteral("Сети"));
  sheet->Copy(kNone, TVariant::Dispatch(sheet.get()));
  ComPtr<IWorkSheets> sheets = book->Worksheets();
  ASSERT_EQ(sheets->Count(), 2);
  ComPtr<IWorkSheet> copy = sheets->Item(2);
  EXPECT_EQ(copy->Name(), QStringLiteral("Сети (2)"));
  EXPECT_EQ(Cell(copy, 2, 2)->Value(), TVariant(1.0));
  EXPECT_THROW(copy->SetName(QStringLiteral("сети")), ESpreadsheetError);
  EXPECT_EQ(copy->Name(), QStringLiteral("Сети (2)"));
  copy->Delete();
  EXPECT_EQ(book->Worksheets()->Count(), 1);
  EXPECT_THROW(sheet->Range()->Item(TVariant("НетТакого"), kNone), ESpreadsheetError);

  // By name, as some reports set members.
  ComPtr<IDispatch> cell = Cell(sheet, 1, 1);
  OleSetProperty(cell.get(), QStringLiteral("Value"), TVariant("по имени"));
  EXPECT_EQ(OleGetProperty(cell.get(), QStringLiteral("Value")), TVariant("по имени"));
  OleSetProperty(OleGetProperty(cell.get(), QStringLiteral("Font")).ToDispatch().get(), QStringLiteral("Bold"), TVariant(true));
  EXPECT_TRUE(Cell(sheet, 1, 1)->Font()->Bold());
  book->Close();
}

// What the special reports add: a block copied with its formats to another
// place, rows grouped into an outline, all borders of a block removed, a
// row deleted with the rows below moving up.
TEST_F(SpreadsheetConnector, CopiesBlocksGroupsAndDeletesRows) {
  ComPtr<IApplication> app = NewApplication();
  ComPtr<IWorkBook> book = app->Workbooks()->Add();
  ComPtr<IWorkSheet> sheet = book->Worksheets()->Item(1);
  Cell(sheet, 1, 1)->SetValue(TVariant(QStringLiteral("Шапка")));
  Cell(sheet, 1, 1)->Font()->SetBold(true);
  Cell(sheet, 1, 2)->SetValue(TVariant(7));
  Cell(sheet, 1, 2)->Interior()->SetColorIndex(6);
  ComPtr<IRange> block = sheet->Range()->Item(TVariant::Dispatch(Cell(sheet, 1, 1).get()),
                                              TVariant::Dispatch(Cell(sheet, 1, 2).get()));
  block->Borders()->SetLineStyle(xlContinuous);
  block->Copy(TVariant::Dispatch(Cell(sheet, 5, 3).get()));
  block->SetLineStyle(xlLineStyleNone);
  for (int r = 10; r <= 13; ++r) Cell(sheet, r, 1)->SetValue(TVariant(r));
  sheet->Range()->Item(TVariant::Dispatch(Cell(sheet, 11, 1).get()), TVariant::Dispatch(Cell(sheet, 12, 3).get()))
      ->Rows()
      ->Group();
  sheet->Rows()->Item(10)->Delete();
  EXPECT_THROW(Cell(sheet, 1, 1)->Group(), ESpreadsheetError);

  const QString copy = FDir.filePath(QStringLiteral("copied.xlsx"));
  book->SaveCopyAs(copy);
  const QJsonObject ws = testing::ReadWorkbook(copy)["sheets"].toArray().at(0).toObject();
  const QJsonObject cells = ws["cells"].toObject();
  EXPECT_EQ(cells["C5"]["value"].toString(), QStringLiteral("Шапка"));
  EXPECT_TRUE(cells["C5"]["bold"].toBool());
  EXPECT_EQ(cells["D5"]["value"].toDouble(), 7);
  EXPECT_EQ(cells["D5"]["fill"].toString(), QStringLiteral("FFFF00"));
  EXPECT_EQ(cells["C5"]["border"]["left"].toString(), QStringLiteral("thin"));
  EXPECT_TRUE(cells["A1"]["border"]["left"].isNull());
  // Row 10 deleted: 11 and 12 (grouped) are now 10 and 11.
  EXPECT_EQ(cells["A10"]["value"].toDouble(), 11);
  EXPECT_EQ(ws["outline"]["10"].toInt(), 1);
  EXPECT_EQ(ws["outline"]["11"].toInt(), 1);
  EXPECT_FALSE(ws["outline"].toObject().contains(QStringLiteral("12")));
  book->Close();
}

// A report leaves its workbook shown and lets its application go; a new
// application lists its own workbooks alone, while the running office's
// application (as a script gets it) lists the report's too and saves a copy.
TEST_F(SpreadsheetConnector, TheRunningOfficeListsTheWorkbooksLeftInIt) {
  ComPtr<IApplication> report = NewApplication();
  ComPtr<IWorkSheet> sheet = report->Workbooks()->Add()->Worksheets()->Item(1);
  Cell(sheet, 2, 1)->SetValue(TVariant(QStringLiteral("оставлена")));
  report->SetVisible(true);
  report.reset();
  sheet.reset();
  EXPECT_EQ(NewApplication()->Workbooks()->Count(), 0);

  ComPtr<IUnknown> active;
  ASSERT_EQ(GetActiveObject(CLSID_OOApplication, &active), S_OK);
  ComPtr<IWorkBooks> books = active.As<IApplication>()->Workbooks();
  const int32_t count = books->Count();
  ComPtr<IWorkBook> left;
  for (int32_t i = 1; i <= count && !left; ++i)
    if (Cell(books->Item(i)->Worksheets()->Item(1), 2, 1)->Value() == TVariant(QStringLiteral("оставлена")))
      left = books->Item(i);
  ASSERT_TRUE(left) << "the workbook left in the office is not listed";
  const QString copy = FDir.filePath(QStringLiteral("left.xlsx"));
  left->SaveCopyAs(copy);
  EXPECT_EQ(testing::ReadWorkbook(copy)["sheets"].toArray().at(0)["cells"]["A2"]["value"].toString(),
            QStringLiteral("оставлена"));
  left->Close();
  EXPECT_EQ(books->Count(), count - 1) << "a closed workbook leaves the list";
}

TEST_F(SpreadsheetConnector, ExcelClassIsRegisteredButNeverCreated) {
  ASSERT_TRUE(ComClassManager().GetFactoryFromClassName(QString::fromLatin1(kMSOApplicationClass)));
  try {
    CreateComObject(CLSID_MSOApplication);
    FAIL() << "the Excel class was created";
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("Microsoft Excel недоступен в этой системе"))) << e.what();
  }
}

// A lost office fails the next call with a message that says so, and a new
// office is started right then: the next creation takes it, starting no
// other.
TEST_F(SpreadsheetConnector, ALostOfficeIsStartedAgain) {
  QStringList told;
  SetOfficeFailureHandler([&told](const QString& text) { told << text; });
  ComPtr<IApplication> app = NewApplication();
  ComPtr<IWorkSheet> sheet = app->Workbooks()->Add()->Worksheets()->Item(1);
  Cell(sheet, 1, 1)->SetValue(TVariant(1));
  EXPECT_EQ(Cell(sheet, 1, 1)->Value(), TVariant(1.0));
  const pid_t pid = testing::OfficePid();
  ASSERT_GT(pid, 0);
  ASSERT_EQ(kill(pid, SIGKILL), 0);
  for (int i = 0; i < 100 && ProcessRuns(pid); ++i) usleep(50000);

  try {
    Cell(sheet, 1, 1)->Value();
    FAIL() << "a call on a lost office succeeded";
  } catch (const ESpreadsheetError& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("LibreOffice больше не отвечает"))) << e.what();
  }
  const pid_t restarted = testing::OfficePid();
  EXPECT_NE(restarted, pid);
  EXPECT_TRUE(ProcessRuns(restarted)) << "no new office was started at the loss";

  ComPtr<IApplication> next = NewApplication();
  ComPtr<IWorkSheet> fresh = next->Workbooks()->Add()->Worksheets()->Item(1);
  Cell(fresh, 2, 2)->SetValue(TVariant("снова"));
  EXPECT_EQ(Cell(fresh, 2, 2)->Value(), TVariant("снова"));
  EXPECT_EQ(testing::OfficePid(), restarted) << "the office started at the loss serves the next report";
  SetOfficeFailureHandler({});
  EXPECT_EQ(told, QStringList{QStringLiteral("LibreOffice (процесс %1) завершился; запущен новый (процесс %2)")
                                  .arg(pid)
                                  .arg(restarted)})
      << "the loss is told once, with what was done";
}

// Without a display the office cannot show a workbook: showing it saves it
// to a file of its own in the workbooks' folder, named once to the handler,
// with its numbers, dates and texts as a peer reads them; showing it again
// writes the same file over.
TEST_F(SpreadsheetConnector, ShowingWithoutWindowsSavesTheWorkbookForTheUser) {
  ASSERT_FALSE(OfficeShowsWindows());
  const QString folder = FDir.filePath(QStringLiteral("Отчеты"));
  SetWorkbookFolder(folder);
  QStringList told;
  SetWorkbookSavedHandler([&](const QString& file) { told << file; });
  struct TRestore {
    ~TRestore() {
      SetWorkbookFolder(QString());
      SetWorkbookSavedHandler(nullptr);
    }
  } restore;

  ComPtr<IApplication> app = NewApplication();
  ComPtr<IWorkBook> book = app->Workbooks()->Open(QStringLiteral(TAVEX_SPREADSHEET_TEST_TEMPLATE));
  ComPtr<IWorkSheet> sheet = book->Worksheets()->Item(1);
  Cell(sheet, 5, 1)->SetValue(TVariant(QStringLiteral("строка")));
  Cell(sheet, 5, 2)->SetValue(TVariant(0));
  Cell(sheet, 6, 2)->SetValue(TVariant(1));
  Cell(sheet, 7, 2)->SetValue(TVariant(2.5));
  // Dates: shown as dates in a general cell, in the cell's own format else.
  Cell(sheet, 5, 3)->SetValue(TVariant::Date(QDateToDateTime(QDate(2026, 3, 8))));
  Cell(sheet, 6, 3)->SetNumberFormat(QStringLiteral("0.00"));
  Cell(sheet, 6, 3)->SetValue(TVariant::Date(QDateToDateTime(QDate(2026, 3, 8))));
  app->SetVisible(true);
  ASSERT_EQ(told.size(), 1);
  const QString file = told[0];
  EXPECT_EQ(QFileInfo(file).absolutePath(), QDir(folder).absolutePath());
  EXPECT_TRUE(QFileInfo(file).fileName().startsWith(QStringLiteral("connector_template "))) << file.toStdString();
  EXPECT_TRUE(file.endsWith(QStringLiteral(".xlsx")));
  EXPECT_EQ(SavedWorkbookFile(book.get()), file);
  EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QFileInfo(file).fileName()}) << "nothing left aside";

  auto read = [&] { return testing::ReadWorkbook(file)["sheets"].toArray().at(0)["cells"].toObject(); };
  const QJsonObject cells = read();
  EXPECT_EQ(cells["A5"]["value"].toString(), QStringLiteral("строка"));
  for (const auto& [ref, value] : {std::pair{"B5", 0.0}, std::pair{"B6", 1.0}, std::pair{"B7", 2.5}}) {
    EXPECT_EQ(cells[QLatin1String(ref)]["type"].toString(), QStringLiteral("n")) << ref;
    EXPECT_TRUE(cells[QLatin1String(ref)]["value"].isDouble()) << ref;
    EXPECT_EQ(cells[QLatin1String(ref)]["value"].toDouble(), value) << ref;
  }
  EXPECT_EQ(cells["C5"]["value"].toString(), QStringLiteral("2026-03-08T00:00:00"));
  EXPECT_EQ(cells["C5"]["format"].toString().toLower().remove(u'\\'), QStringLiteral("dd.mm.yyyy"));
  EXPECT_EQ(cells["C6"]["value"].toDouble(), QDateToDateTime(QDate(2026, 3, 8)));

  // Shown again after more was written: the same file, told once.
  Cell(sheet, 8, 2)->SetValue(TVariant(42));
  app->SetVisible(true);
  EXPECT_EQ(told.size(), 1);
  EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 1);
  const QJsonObject again = read();
  EXPECT_EQ(again["B8"]["value"].toDouble(), 42);

  // A second report's book gets a file of its own; the office is still up.
  ComPtr<IApplication> next = NewApplication();
  next->Workbooks()->Open(QStringLiteral(TAVEX_SPREADSHEET_TEST_TEMPLATE));
  next->SetVisible(true);
  ASSERT_EQ(told.size(), 2);
  EXPECT_NE(told[1], told[0]);
  EXPECT_EQ(Cell(sheet, 8, 2)->Value(), TVariant(42.0));
  EXPECT_TRUE(ProcessRuns(testing::OfficePid()));

  // The book's file swapped for another account's link to a file of the
  // user, in a folder others may write: the save refuses it, and the file
  // behind the link stays as it was.
  QTemporaryDir home;
  const QString victim = home.filePath(QStringLiteral("mine.xlsx"));
  {
    QFile f(victim);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("mine");
  }
  ASSERT_TRUE(QFile::remove(file));
  ASSERT_TRUE(QFile::link(victim, file));
  if (::lchown(QFile::encodeName(file).constData(), 65534, 65534) == 0) {
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
    Cell(sheet, 9, 2)->SetValue(TVariant(7));
    EXPECT_ANY_THROW(app->SetVisible(true));
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    QFile f(victim);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("mine"));
    EXPECT_FALSE(QDir(folder).entryList(QDir::Files | QDir::Hidden).join(u' ').contains(QStringLiteral(".part")));
  }
  book->Close();
}

// With a display (an X server of the test's own), the office the connector
// starts survives being asked to show a workbook: the GUI-less office runs
// headless and the workbook is saved; an office with windows shows it.
TEST_F(SpreadsheetConnector, AnOfficeUnderADisplayStaysUpWhenAWorkbookIsShown) {
  TAVEX_REQUIRE_PEER("Xvfb", "xvfb");
  QProcess xvfb;
  // -displayfd: the server picks a free display and writes its number when
  // it accepts connections. -noreset: a new office's first start sets up its
  // profile and exits, and a server that resets when its last client leaves
  // refuses the office started again meanwhile ("Can't open display").
  xvfb.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                                      QStringLiteral("tcp"), QStringLiteral("-noreset"), QStringLiteral("-screen"),
                                      QStringLiteral("0"), QStringLiteral("1280x1024x24")});
  ASSERT_TRUE(xvfb.waitForStarted(-1));
  QByteArray number;
  while (!number.endsWith('\n') && xvfb.waitForReadyRead(-1)) number += xvfb.readAllStandardOutput();
  ASSERT_TRUE(number.trimmed().toInt() >= 0 && !number.trimmed().isEmpty()) << "Xvfb gave no display";

  // This test's office starts under the display; the next tests get a new
  // headless one again.
  const QByteArray oldDisplay = qgetenv("DISPLAY"), oldPlatform = qgetenv("QT_QPA_PLATFORM");
  testing::ShutdownOffice();
  qputenv("DISPLAY", ":" + number.trimmed());
  qunsetenv("QT_QPA_PLATFORM");
  const QString folder = FDir.filePath(QStringLiteral("shown"));
  SetWorkbookFolder(folder);
  QStringList told;
  SetWorkbookSavedHandler([&](const QString& file) { told << file; });
  struct TRestore {
    QByteArray Display, Platform;
    QProcess& Server;
    ~TRestore() {
      SetWorkbookFolder(QString());
      SetWorkbookSavedHandler(nullptr);
      testing::ShutdownOffice();
      if (Display.isNull()) qunsetenv("DISPLAY"); else qputenv("DISPLAY", Display);
      if (Platform.isNull()) qunsetenv("QT_QPA_PLATFORM"); else qputenv("QT_QPA_PLATFORM", Platform);
      testing::Office();
      Server.terminate();
      Server.waitForFinished(-1);
    }
  } restore{oldDisplay, oldPlatform, xvfb};
  testing::Office();
  ASSERT_TRUE(HaveDisplay());

  ComPtr<IApplication> app = NewApplication();
  ComPtr<IWorkBook> book = app->Workbooks()->Add();
  ComPtr<IWorkSheet> sheet = book->Worksheets()->Item(1);
  Cell(sheet, 1, 1)->SetValue(TVariant(7));
  app->SetVisible(true);
  const pid_t pid = testing::OfficePid();
  ASSERT_GT(pid, 0);

  // The office still answers, on this workbook and on a new one.
  EXPECT_EQ(Cell(sheet, 1, 1)->Value(), TVariant(7.0));
  ComPtr<IWorkSheet> more = app->Workbooks()->Add()->Worksheets()->Item(1);
  Cell(more, 2, 2)->SetValue(TVariant(8));
  EXPECT_EQ(Cell(more, 2, 2)->Value(), TVariant(8.0));
  app->SetVisible(true);
  EXPECT_TRUE(ProcessRuns(pid));
  EXPECT_EQ(testing::OfficePid(), pid) << "the office was started again";

  QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
  ASSERT_TRUE(cmdline.open(QIODevice::ReadOnly));
  const bool headless = cmdline.readAll().split('\0').contains("--headless");
  if (OfficeShowsWindows()) {
    EXPECT_FALSE(headless);
    EXPECT_TRUE(told.isEmpty()) << "the office showed the workbooks itself";
  } else {
    EXPECT_TRUE(headless) << "an office without windows must run headless";
    ASSERT_EQ(told.size(), 2);
    EXPECT_EQ(testing::ReadWorkbook(told[1])["sheets"].toArray().at(0)["cells"]["B2"]["value"].toDouble(), 8);
  }
}

// The office a program starts shows its windows on the program's display:
// programs of one user on two displays each reach an office of their own
// (pipe and profile), and a headless one keeps the plain names.
TEST(OfficeSettings, EachDisplayHasAnOfficeOfItsOwn) {
  const char* names[] = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "TAVEX_OFFICE_PIPE", "TAVEX_OFFICE_PROFILE"};
  struct TRestore {
    std::vector<std::pair<const char*, QByteArray>> Saved;
    ~TRestore() {
      for (const auto& [name, value] : Saved)
        if (value.isNull()) qunsetenv(name); else qputenv(name, value);
    }
  } restore;
  for (const char* name : names) {
    restore.Saved.push_back({name, qgetenv(name)});
    qunsetenv(name);
  }
  const TOfficeSettings headless = OfficeSettings();
  qputenv("DISPLAY", ":7");
  const TOfficeSettings seven = OfficeSettings();
  qputenv("DISPLAY", ":8.0");
  const TOfficeSettings eight = OfficeSettings();
  qputenv("QT_QPA_PLATFORM", "offscreen");
  const TOfficeSettings offscreen = OfficeSettings();

  // A pipe's name is not to be guessed by another account: a random part.
  EXPECT_NE(headless.Pipe, QStringLiteral("TavexPower_office_%1").arg(getuid()));
  EXPECT_TRUE(headless.Pipe.contains(QRegularExpression(QStringLiteral("^TavexPower_[0-9a-f]{16}$"))))
      << headless.Pipe.toStdString();
  EXPECT_TRUE(headless.Profile.endsWith(QStringLiteral("/TavexSoft/LibreOffice"))) << headless.Profile.toStdString();
  EXPECT_NE(seven.Pipe, eight.Pipe);
  EXPECT_NE(seven.Pipe, headless.Pipe);
  EXPECT_NE(seven.Profile, eight.Profile);
  EXPECT_NE(seven.Profile, headless.Profile);
  // A pipe's name is one word of the office's --accept string.
  EXPECT_FALSE(eight.Pipe.contains(QRegularExpression(QStringLiteral("[^A-Za-z0-9_]")))) << eight.Pipe.toStdString();
  EXPECT_EQ(offscreen.Pipe, headless.Pipe);
  EXPECT_EQ(offscreen.Profile, headless.Profile);
}

// A program that listens at the path of a socket: takes each connection and
// closes it, counting them.
class TFakeOffice {
 public:
  explicit TFakeOffice(const QString& path) : FPath(QFile::encodeName(path)) {
    FFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, FPath.constData(), sizeof address.sun_path - 1);
    ::unlink(FPath.constData());
    if (::bind(FFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(FFd, 8) != 0)
      throw std::runtime_error("cannot listen at " + FPath.toStdString());
    FThread = std::thread([this] {
      while (!FStop) {
        pollfd p{FFd, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        const int c = ::accept(FFd, nullptr, nullptr);
        if (c < 0) continue;
        ++FAccepted;
        ::close(c);
      }
    });
  }
  ~TFakeOffice() {
    FStop = true;
    FThread.join();
    ::close(FFd);
    ::unlink(FPath.constData());
  }
  int Accepted() const { return FAccepted; }

 private:
  QByteArray FPath;
  int FFd = -1;
  std::atomic<bool> FStop{false};
  std::atomic<int> FAccepted{0};
  std::thread FThread;
};

// Sets environment variables for a scope and puts back what was there.
struct TEnvironment {
  std::vector<std::pair<const char*, QByteArray>> Saved;
  void Set(const char* name, const QByteArray& value) {
    Saved.push_back({name, qgetenv(name)});
    qputenv(name, value);
  }
  ~TEnvironment() {
    for (auto it = Saved.rbegin(); it != Saved.rend(); ++it)
      if (it->second.isNull()) qunsetenv(it->first); else qputenv(it->first, it->second);
  }
};

// The office's socket lies in the shared temporary folder under a name the
// connector can be made to expect: whatever another account put there (a
// link to its own listener, a file, a socket of its own) is refused with an
// error naming it, and nothing connects to it; so is a profile folder that
// is a link or another account's. The program's own start is never reached
// (the "office" here exits at once).
TEST(OfficePipe, OnlyASocketOfThisUserIsConnectedTo) {
  testing::ShutdownOffice();  // no office of the suite is held
  QTemporaryDir dir;
  TEnvironment env;
  env.Set("TAVEX_OFFICE_PROGRAM", "/bin/true");
  env.Set("TAVEX_OFFICE_PROFILE", QFile::encodeName(dir.filePath(QStringLiteral("profile"))));
  env.Set("TAVEX_OFFICE_PIPE", QStringLiteral("tavex_planted_%1").arg(getpid()).toLatin1());
  if (!CalcRunnable()) GTEST_SKIP() << "the connector's UNO module is not built";
  const QString socket = OfficeSocketPath(OfficeSettings());
  const QByteArray socketName = QFile::encodeName(socket);
  TFakeOffice elsewhere(dir.filePath(QStringLiteral("relay")));
  auto refused = [&](const char* what, const QString& path, const QString& reason) {
    try {
      CalcOffice();
      ADD_FAILURE() << what << ": the office was taken";
    } catch (const ESpreadsheetError& e) {
      EXPECT_TRUE(e.Message().contains(path) && e.Message().contains(reason)) << what << ": " << e.what();
    }
  };

  ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("relay")), socket));
  refused("a link to another listener", socket, QStringLiteral("символическая ссылка"));
  ::unlink(socketName.constData());
  {
    QFile planted(socket);
    ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
  }
  refused("a file", socket, QStringLiteral("это не сокет"));
  ::unlink(socketName.constData());
  {
    TFakeOffice foreign(socket);
    ASSERT_EQ(::chown(socketName.constData(), 65534, 65534), 0);
    refused("another user's socket", socket, QStringLiteral("другой пользователь (uid 65534)"));
    EXPECT_EQ(foreign.Accepted(), 0);
  }
  EXPECT_EQ(elsewhere.Accepted(), 0);

  // The profile: another account's folder, or a link to one, is no profile.
  const QString other = dir.filePath(QStringLiteral("other"));
  ASSERT_TRUE(QDir().mkpath(other));
  const QString linked = dir.filePath(QStringLiteral("linked"));
  ASSERT_TRUE(QFile::link(other, linked));
  env.Set("TAVEX_OFFICE_PROFILE", QFile::encodeName(linked));
  refused("a linked profile", linked, QStringLiteral("символическая ссылка"));
  ASSERT_EQ(::chown(QFile::encodeName(other).constData(), 65534, 65534), 0);
  env.Set("TAVEX_OFFICE_PROFILE", QFile::encodeName(other));
  refused("another user's profile", other, QStringLiteral("другой пользователь"));

  // With nothing planted the connector starts its own office (here one that
  // exits) with a profile only the user can enter, and keeps the pipe's
  // random name there for the user's next program.
  env.Set("TAVEX_OFFICE_PROFILE", QFile::encodeName(dir.filePath(QStringLiteral("own"))));
  qunsetenv("TAVEX_OFFICE_PIPE");
  const TOfficeSettings own = OfficeSettings();
  refused("an office that exits", QStringLiteral("/bin/true"), QStringLiteral("завершился, не открыв канал"));
  EXPECT_EQ(QFileInfo(own.Profile).permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                                     QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
            QFile::Permissions());
  QFile kept(OfficePipeFile(own));
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromLatin1(kept.readAll()).trimmed(), own.Pipe);
  EXPECT_EQ(OfficeSettings().Pipe, own.Pipe);
}

// LibreOffice's own single-instance socket is named after the profile's
// URL, which every account sees in the office's arguments: another account
// listening there first would take over every start. Such a socket (or a
// link or file in its place) is reported by name before the office is
// started, and nothing is started or waited for. The name is the one the
// real office makes (the value below was read from /tmp while an office ran
// on that profile; the fixture's running office is checked at the end).
TEST(OfficePipe, AnotherAccountsInstanceSocketIsNamedAndNoOfficeIsStarted) {
  testing::ShutdownOffice();
  TOfficeSettings known;
  known.Profile = QStringLiteral("/tmp/sf-probe/prof");
  EXPECT_TRUE(OfficeInstanceSocketPath(known).endsWith(
      QStringLiteral("/OSL_PIPE_%1_SingleOfficeIPC_c3b689408b8626975f157a39632ef20").arg(::getuid())))
      << OfficeInstanceSocketPath(known).toStdString();

  QTemporaryDir dir;
  TEnvironment env;
  // The "office" leaves a mark when it is started at all.
  const QString program = dir.filePath(QStringLiteral("office.sh")), started = dir.filePath(QStringLiteral("started"));
  {
    QFile script(program);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\necho started >> '" + QFile::encodeName(started) + "'\n");
  }
  ASSERT_TRUE(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  env.Set("TAVEX_OFFICE_PROGRAM", QFile::encodeName(program));
  env.Set("TAVEX_OFFICE_PROFILE", QFile::encodeName(dir.filePath(QStringLiteral("profile"))));
  env.Set("TAVEX_OFFICE_PIPE", QStringLiteral("tavex_instance_%1").arg(getpid()).toLatin1());
  if (!CalcRunnable()) GTEST_SKIP() << "the connector's UNO module is not built";
  const TOfficeSettings settings = OfficeSettings();
  const QString socket = OfficeInstanceSocketPath(settings);
  EXPECT_NO_THROW(CheckOfficeInstanceSocket(settings)) << "no socket there";
  {
    TFakeOffice own(socket);
    EXPECT_NO_THROW(CheckOfficeInstanceSocket(settings)) << "the user's own office";
  }
  {
    TFakeOffice foreign(socket);
    ASSERT_EQ(::lchown(QFile::encodeName(socket).constData(), 65534, 65534), 0);
    for (int call = 0; call < 2; ++call) {
      try {
        CalcOffice();
        ADD_FAILURE() << "the office was taken";
      } catch (const ESpreadsheetError& e) {
        EXPECT_TRUE(e.Message().contains(socket) && e.Message().contains(QStringLiteral("другой пользователь (uid 65534)")))
            << e.what();
      }
    }
    EXPECT_EQ(foreign.Accepted(), 0);
  }
  EXPECT_FALSE(QFile::exists(started)) << "the office was started";
  ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("elsewhere")), socket));
  EXPECT_THROW(CheckOfficeInstanceSocket(settings), ESpreadsheetError) << "a link";
  ::unlink(QFile::encodeName(socket).constData());
}

// Runs last: the fixture's end leaves no office behind.
TEST_F(SpreadsheetConnector, ZzTheFixtureStopsItsOffice) {
  NewApplication()->Workbooks()->Add();
  const pid_t pid = testing::OfficePid();
  ASSERT_GT(pid, 0);
  EXPECT_TRUE(ProcessRuns(pid));
  const QString profile = testing::Office().Profile;
  // The running office's single-instance socket is where the connector
  // looks for it.
  TOfficeSettings running;
  running.Profile = profile;
  EXPECT_TRUE(QFileInfo::exists(OfficeInstanceSocketPath(running))) << OfficeInstanceSocketPath(running).toStdString();
  testing::ShutdownOffice();
  EXPECT_FALSE(ProcessRuns(pid));
  EXPECT_FALSE(QFile::exists(profile));
}

}  // namespace
}  // namespace tavex::spreadsheet
