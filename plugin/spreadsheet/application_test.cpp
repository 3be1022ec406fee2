/*
 * Drives the choice of a spreadsheet program with scripted answers in place of a user and a real
 * office behind the Calc connector. Each test sets the user's preference through Choose and then
 * checks the application returned, the questions asked and the log. Availability is varied from
 * outside, by unregistering the connector classes or by pointing TAVEX_OFFICE_PROGRAM at another
 * program. Those variables belong to the whole process, so each test that changes them must put
 * them back.
 */
#include "plugin/spreadsheet/application.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <signal.h>

#include "core/log/log.h"
#include "platform/registry/registry.h"
#include "platform/spreadsheet/calc_office.h"
#include "plugin/core/module_state.h"

#include "plugin/core/power_info_system.h"
#include "plugin/core/test_support.h"
#include "platform/spreadsheet/connector.h"
#include "platform/spreadsheet/interfaces.h"
#include "platform/ui/scripted_answers.h"
#include "testing/office_fixture.h"

namespace tavex {
namespace {

// Compared with the dialog's text as a whole, so a change of wording in GetSpreadsheetApplication
// has to be made here too.
const QString kCalcMissing = QStringLiteral(
    "В настройках системы выбран экспорт в Microsoft Office Excel, но на вашем компьютере данная программа не "
    "обнаружена. Продолжить экспорт в OpenOffice.org Calc?");
const QString kNeither = QStringLiteral("Не удалось создать ни Microsoft Office Excel, ни OpenOffice.org Calc");

// The connector classes are registered before each test and unregistered after it, so a test may
// remove them without affecting the next.
class SpreadsheetApplication : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::Office(); }
  void SetUp() override {
    spreadsheet::RegisterConnectorClasses();
    SetLogDirectFileName(FSettings.Path(QStringLiteral("test.log")));
    // The messages checked here are logged at lpMain, so the precision has to let that level
    // through.
    SetLogPrecision(lpMain);
    FInfo = MakeComObject<TPowerInfoSystem>();
  }
  void TearDown() override { spreadsheet::UnregisterConnectorClasses(); }
  // Stores the preference and asks for an application; a null result covers both a declined
  // question and a failure already told to the user. Exceptions pass through to the test.
  ComPtr<spreadsheet::IApplication> Choose(bool useOpenOffice) {
    FInfo->SetUseOpenOffice(useOpenOffice);
    ComPtr<spreadsheet::IApplication> app;
    GetSpreadsheetApplication(FInfo.get(), app);
    return app;
  }
  QStringList Log() const { return testing::LogLines(FSettings.Path(QStringLiteral("test.log"))); }

  testing::TPrivateSettings FSettings;
  ComPtr<TPowerInfoSystem> FInfo;
  ui::ScriptedAnswers FAnswers;
};

TEST_F(SpreadsheetApplication, CalcChosenIsCreatedWithoutAQuestion) {
  EXPECT_TRUE(IsConnectorRegistered());
  EXPECT_FALSE(CanUseExcel());
  EXPECT_TRUE(CanUseCalc());
  // With the preference on Calc and CanUseCalc true, the connector is created at once and the
  // branch with the question is never reached.
  ComPtr<spreadsheet::IApplication> app = Choose(true);
  ASSERT_TRUE(app);
  EXPECT_TRUE(FAnswers.Questions().isEmpty());
  EXPECT_TRUE(app->Workbooks()->Add());
}

TEST_F(SpreadsheetApplication, ExcelChosenAsksForCalc) {
  // CanUseExcel is always false, so preferring Excel leads to the offer of Calc. No returns before
  // anything is created and without an error box, which is why the count stays at 1.
  FAnswers.Answer(ui::mrNo);
  EXPECT_FALSE(Choose(false)) << "No gives nothing";
  ASSERT_EQ(FAnswers.Questions().size(), 1) << "and no message follows";
  EXPECT_EQ(FAnswers.LastText(), kCalcMissing);

  FAnswers.Answer(ui::mrYes);
  ComPtr<spreadsheet::IApplication> app = Choose(false);
  ASSERT_TRUE(app);
  // Questions accumulate over the test: one from the declined offer and one from the accepted.
  EXPECT_EQ(FAnswers.Questions().size(), 2);
  EXPECT_TRUE(FAnswers.Problems().isEmpty()) << FAnswers.Problems().join(u'\n').toStdString();
}

TEST_F(SpreadsheetApplication, NoOfficeTellsTheUserAndLogsTheReason) {
  const QByteArray program = qgetenv("TAVEX_OFFICE_PROGRAM");
  // With no office to run, both preferences end alike: the chosen program and the other one are
  // both absent. The refusal is thrown and caught inside GetSpreadsheetApplication, which logs its
  // text and shows the general message, so Choose returns null instead of throwing.
  qputenv("TAVEX_OFFICE_PROGRAM", "/nonexistent/soffice.bin");
  EXPECT_FALSE(CanUseCalc());
  for (bool useOpenOffice : {true, false}) {
    // Answers the error box; no Yes/No question comes before it, because there is no other program
    // to offer.
    FAnswers.Answer(ui::mrOk);
    EXPECT_FALSE(Choose(useOpenOffice));
    EXPECT_EQ(FAnswers.LastText(), kNeither);
  }
  qputenv("TAVEX_OFFICE_PROGRAM", program);
  EXPECT_TRUE(Log().contains(QStringLiteral(
      "Не удалось создать COM-объект: На вашем компьютере не обнаружены ни Microsoft Excel, ни OpenOffice.org Calc. "
      "Выполнить экспорт невозможно")))
      << Log().join(u'\n').toStdString();
  EXPECT_TRUE(FAnswers.Problems().isEmpty()) << FAnswers.Problems().join(u'\n').toStdString();
}

// The office dying under a report, and an office that will not start, are
// in the log with what happened.
TEST_F(SpreadsheetApplication, ALostOfficeAndOneThatWillNotStartAreLogged) {
  ComPtr<spreadsheet::IApplication> app = Choose(true);
  ASSERT_TRUE(app);
  ComPtr<spreadsheet::IWorkSheet> sheet = app->Workbooks()->Add()->Worksheets()->Item(1);
  sheet->Cells()->Item(TVariant(1), TVariant(1))->SetValue(TVariant(1));
  // Taken before the kill, because the log line checked at the end names the process that died.
  const pid_t pid = testing::OfficePid();
  ASSERT_GT(pid, 0);
  ASSERT_EQ(kill(pid, SIGKILL), 0);
  // Only a program that exits at once is there to start in its place.
  const QByteArray program = qgetenv("TAVEX_OFFICE_PROGRAM");
  // Unlike a missing path, this program exists and starts, but ends at once with a failure code,
  // so no office ever comes up.
  qputenv("TAVEX_OFFICE_PROGRAM", "/bin/false");
  // The calls fail (through the connector's automation boundary).
  EXPECT_THROW(for (int i = 0; i < 1000; ++i) sheet->Cells()->Item(TVariant(1), TVariant(1))->Value(), Exception);
  EXPECT_THROW(Choose(true)->Workbooks()->Add(), Exception);
  qputenv("TAVEX_OFFICE_PROGRAM", program);
  // The next report starts a real office again.
  EXPECT_TRUE(Choose(true)->Workbooks()->Add());
  // The counts below need every line to be in the file before it is read.
  FlushLog();
  const QStringList log = Log();
  const QString lost = QStringLiteral("LibreOffice (процесс %1) завершился; запущен новый").arg(pid);
  // One line is expected however many calls failed on the dead office; the same holds for the
  // failed start below.
  EXPECT_EQ(log.filter(lost).size(), 1) << log.join(u'\n').toStdString();
  const QStringList failed = log.filter(QStringLiteral("Не удалось запустить LibreOffice: "));
  ASSERT_EQ(failed.size(), 1) << log.join(u'\n').toStdString();
  EXPECT_TRUE(failed[0].contains(QStringLiteral("/bin/false"))) << failed[0].toStdString();
}

TEST_F(SpreadsheetApplication, WithoutAConnectorTheExportIsRefused) {
  // The registration check stands before the try block of GetSpreadsheetApplication, so this
  // refusal reaches the caller as an exception and no dialog is shown. TearDown unregisters the
  // classes a second time.
  spreadsheet::UnregisterConnectorClasses();
  EXPECT_FALSE(IsConnectorRegistered());
  ComPtr<spreadsheet::IApplication> app;
  try {
    GetSpreadsheetApplication(FInfo.get(), app);
    FAIL() << "no refusal";
  } catch (const EExportExcelException& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("переустановите программный продукт")));
  }
  EXPECT_TRUE(FAnswers.Questions().isEmpty());
}

TEST_F(SpreadsheetApplication, TheExcelConnectorSaysWhy) {
  try {
    // Goes past CanUseExcel straight to the creation of the registered class, whose own failure
    // text must reach the caller.
    CreateExcelConnector();
    FAIL() << "Excel was created";
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("Microsoft Excel недоступен в этой системе"))) << e.what();
  }
}

// With a display and an office that cannot show windows, the report's
// workbook is saved in the folder of the setting, opened with the
// desktop's program, and its file named to the user.
TEST_F(SpreadsheetApplication, WithADisplayASavedWorkbookIsOpenedAndNamed) {
  // Restores the process in its destructor, because a failed ASSERT and GTEST_SKIP both return
  // from the middle of the test. A null QByteArray from qgetenv means the variable was not set, so
  // it is unset again rather than set to an empty value.
  struct TEnvironment {
    QByteArray Display = qgetenv("DISPLAY"), Platform = qgetenv("QT_QPA_PLATFORM");
    ~TEnvironment() {
      if (Display.isNull()) qunsetenv("DISPLAY"); else qputenv("DISPLAY", Display);
      if (Platform.isNull()) qunsetenv("QT_QPA_PLATFORM"); else qputenv("QT_QPA_PLATFORM", Platform);
      spreadsheet::SetWorkbookFolder(QString());
    }
  } environment;
  // Nothing connects to it: the office cannot show windows, and Qt's
  // platform was chosen at start.
  qputenv("DISPLAY", ":99");
  qunsetenv("QT_QPA_PLATFORM");
  ASSERT_TRUE(spreadsheet::HaveDisplay());
  // An office that opens its own windows saves no workbook for the user, which leaves nothing to
  // check here.
  if (spreadsheet::OfficeShowsWindows()) GTEST_SKIP() << "this office shows workbooks in its own windows";
  const QString folder = FSettings.Path(QStringLiteral("Отчеты"));
  // Must be written before Choose: PrepareWorkbookDelivery reads the folder while the application
  // is being chosen.
  TRegIniFile(PowerSettingsKey()).WriteString(QStringLiteral("Settings"), QStringLiteral("ReportFolder"), folder);

  ComPtr<spreadsheet::IApplication> app = Choose(true);
  ASSERT_TRUE(app);
  ComPtr<spreadsheet::IWorkBook> book = app->Workbooks()->Add();
  book->Worksheets()->Item(1)->Cells()->Item(TVariant(1), TVariant(1))->SetValue(TVariant(5));
  // Queued before SetVisible, since the message naming the saved file appears during that call and
  // needs its answer ready.
  FAnswers.Answer(ui::mrOk);
  app->SetVisible(true);

  const QString file = spreadsheet::SavedWorkbookFile(book.get());
  ASSERT_FALSE(file.isEmpty());
  EXPECT_EQ(QFileInfo(file).absolutePath(), QDir(folder).absolutePath());
  // The launch is recorded by the scripted answers: one start of xdg-open with the absolute path
  // of the saved file as its sole argument.
  ASSERT_EQ(FAnswers.Launches().size(), 1);
  EXPECT_TRUE(FAnswers.Launches()[0].Program.endsWith(QStringLiteral("/xdg-open")));
  EXPECT_EQ(FAnswers.Launches()[0].Arguments, QStringList{QFileInfo(file).absoluteFilePath()});
  ASSERT_EQ(FAnswers.Questions().size(), 1);
  EXPECT_TRUE(FAnswers.LastText().contains(file)) << FAnswers.LastText().toStdString();
  EXPECT_TRUE(Log().join(u'\n').contains(file));
  EXPECT_TRUE(FAnswers.Problems().isEmpty()) << FAnswers.Problems().join(u'\n').toStdString();
  book->Close();
}

}  // namespace
}  // namespace tavex
