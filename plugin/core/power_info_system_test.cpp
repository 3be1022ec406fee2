/*
 * Checks the life of the system object under a host: start-up, project set-up, shutdown and
 * destruction, also when the settings cannot be saved. The fixture supplies an application with
 * one project, and a test creates the system when it needs it. Results are read from the host's
 * subscriber counts, from process-wide pointers to the threads and the database module, and from
 * the log file. Tests without the fixture cover the help file's path, the stopping of an idle
 * thread and the plug-in's entry points, where PluginInit is followed by PluginDone and then
 * PluginUnload.
 */
#include "plugin/core/power_info_system.h"

#include <gtest/gtest.h>

#include <QDateEdit>

#include <QFile>
#include <QTemporaryDir>

#include "core/log/log.h"
#include "db/module/work_module.h"
#include "host/model/application.h"
#include "host/model/project_file.h"
#include "platform/data/connection_string.h"
#include "platform/registry/registry.h"
#include "platform/ui/scripted_answers.h"
#include "plugin/core/gis_adapter.h"
#include "plugin/core/module_state.h"
#include "plugin/core/plugin_module.h"
#include "plugin/core/refresh_thread.h"
#include "plugin/core/telemetry_thread.h"
#include "plugin/core/test_support.h"
#include "plugin/spreadsheet/formatting.h"
#include "platform/system/datetime.h"
#include "testing/plugin_fixture.h"

namespace tavex {
namespace {

// Values written under this key before Init are picked up by it, which lets a test choose the
// start-up settings.
const QString kKey = QStringLiteral("Software\\TavexSoft\\TavexPower\\Settings");

// Init and SetupProject take their host objects as variants. Wrapping the pointer in a ComPtr
// first gives the variant a counted interface to hold.
TVariant AsVariant(IDispatch* object) { return TVariant(ComPtr<IDispatch>(object)); }

// Replaces the set-up of TPluginTest, for the suite and for the single test. FInfo stays empty
// after SetUp, since the tests differ in when the system is created and whether Init is called at
// all.
class PowerInfoSystemTest : public testing::TPluginTest {
 protected:
  // The system's start-up without a database.
  static void SetUpTestSuite() {}
  void SetUp() override {
    SetLogDirectFileName(FSettings.Path(QStringLiteral("test.log")));
    SetLogPrecision(lpMain);
    FApp = MakeComObject<host::THostApplication>();
    FProject = MakeComObject<host::THostProject>(QStringLiteral("Проект"));
    // The project is added before Init runs, so the system finds it in the application and
    // subscribes to it as well.
    FApp->AddProject(FProject, false);
  }
  // Reads the file anew at each call; a list taken earlier does not grow with later lines.
  QStringList Log() const { return testing::LogLines(FSettings.Path(QStringLiteral("test.log"))); }
  void InitByHost() {
    FInfo = MakeComObject<TPowerInfoSystem>();
    FInfo->Init(AsVariant(static_cast<host::IApplication*>(FApp.get())), false);
  }

  ComPtr<host::THostProject> FProject;
};

TEST_F(PowerInfoSystemTest, InitByTheHostSubscribesStartsSuspendedThreadsAndDoesNotConnect) {
  InitByHost();
  EXPECT_TRUE(HostAttached);
  EXPECT_TRUE(FInfo->WasInited());
  EXPECT_EQ(FInfo->ModuleVersion(), QStringLiteral("3.5.65.6142"));
  EXPECT_EQ(FApp->SubscriberCount(), 1);
  EXPECT_EQ(FProject->Sinks().Count(), 1);
  // The subscription's cookie is stored among the host's own properties; a value other than 0
  // shows that the host accepted it.
  EXPECT_NE(FApp->HostProperties()->Value(QStringLiteral("PowerGISAdapterCookie")).ToInteger(), 0);
  EXPECT_FALSE(FInfo->DBWorkModule()->ADOConnection()->Connected());
  // The pointers are asserted because the next lines use them. With default settings both threads
  // exist after Init but wait suspended.
  ASSERT_TRUE(RefreshThread);
  EXPECT_TRUE(RefreshThread->Suspended());
  ASSERT_TRUE(TelemetryThread);
  EXPECT_TRUE(TelemetryThread->Suspended());
  EXPECT_EQ(PowerFormatSettings().DecimalSeparator, QLatin1Char('.'));
  EXPECT_FALSE(Log().contains(QStringLiteral("PowerInfoSystem.Init: Ошибка! Не удалось загрузить TavexImages.dll")));

  // A second Init repeats the subscription (ending the first) and stops there.
  FInfo->Init(AsVariant(static_cast<host::IApplication*>(FApp.get())), false);
  EXPECT_EQ(Log().count(QStringLiteral("PowerInfoSystem.Init - Инициализация уже выполнялась, OK")), 1);
  EXPECT_EQ(FApp->SubscriberCount(), 1);
  EXPECT_EQ(FProject->Sinks().Count(), 1);

  // Done on the adapter takes back both subscriptions, the application's and the project's.
  FInfo->GisAdapter()->Done();
  EXPECT_EQ(FApp->SubscriberCount(), 0);
  EXPECT_EQ(FProject->Sinks().Count(), 0);
}

// Shutdown is called twice and the destructor runs after it, yet the closing line and the saving
// of settings may each appear once in the log.
TEST_F(PowerInfoSystemTest, ShutdownRunsOnceAndTheSecondCallOnlyLogs) {
  InitByHost();
  FInfo->Shutdown();
  EXPECT_TRUE(FInfo->Terminated());
  EXPECT_FALSE(TelemetryThread);
  FInfo->Shutdown();
  FInfo.reset();  // the destructor does not end it again

  // Taken after the reset, so the destructor's own lines are in the list too.
  const QStringList log = Log();
  const QString begin = QStringLiteral(">>>Завершение: Orvista/Power 3.5.65.6142");
  const QString again = QStringLiteral("Попытка завершения: Orvista/Power уже завершила работу");
  EXPECT_EQ(log.count(begin), 1);
  EXPECT_EQ(log.count(QStringLiteral(">>>PowerInfoSystem.SaveSettings")), 1);
  EXPECT_EQ(log.count(again), 1);
  EXPECT_LT(log.indexOf(QStringLiteral("<<<Завершение: Orvista/Power 3.5.65.6142")), log.indexOf(again));
  EXPECT_TRUE(log.contains(QStringLiteral("PowerInfoSystem.Destroy: освобождение модуля подключения к БД")));
}

TEST_F(PowerInfoSystemTest, ClosingTheHostEndsTheSystem) {
  InitByHost();
  // The test never calls Shutdown: the close reaches the system through the subscription made in
  // Init.
  FApp->Close();
  EXPECT_TRUE(FInfo->Terminated());
}

// Saving the settings fails at shutdown: the worker threads stop all the
// same, the failure reaches the caller, and the system stays not ended.
TEST_F(PowerInfoSystemTest, FailedSaveAtShutdownStillStopsTheThreads) {
  // Has to be written before Init, which reads it and starts the telemetry thread instead of
  // leaving it suspended.
  TRegIniFile(kKey).WriteBool(QStringLiteral("Telemetry"), QStringLiteral("AutoStartFDST"), true);
  InitByHost();
  ASSERT_TRUE(TelemetryThread);
  EXPECT_FALSE(TelemetryThread->Suspended());
  ASSERT_TRUE(RefreshThread);
  // Nothing has started this thread so far; resuming it means that both workers are running when
  // the save fails.
  RefreshThread->Resume();

  // A registry root below a plain file cannot be written.
  const QString blocker = FSettings.Path(QStringLiteral("blocker"));
  QFile(blocker).open(QIODevice::WriteOnly);
  // The registry root comes from the environment, which the whole process shares, so the old value
  // is kept to be put back.
  const QByteArray registry = qgetenv("TAVEX_REGISTRY_ROOT");
  qputenv("TAVEX_REGISTRY_ROOT", QFile::encodeName(blocker + QStringLiteral("/registry")));
  EXPECT_THROW(FInfo->Shutdown(), Exception);
  EXPECT_FALSE(TelemetryThread);
  // The two threads end differently: the telemetry pointer is cleared, while the refresh thread's
  // object remains, finished, because the adapter still owns it.
  ASSERT_TRUE(RefreshThread);
  EXPECT_TRUE(RefreshThread->Finished());
  EXPECT_FALSE(FInfo->Terminated());

  // Once the settings can be saved, the end completes.
  qputenv("TAVEX_REGISTRY_ROOT", registry);
  // The failed attempt left Terminated false, so this call goes through the whole shutdown and is
  // not turned away as a repeated one.
  FInfo->Shutdown();
  EXPECT_TRUE(FInfo->Terminated());
}

TEST_F(PowerInfoSystemTest, DestroyingAfterAFailedSaveStillEndsEverything) {
  InitByHost();
  const QString blocker = FSettings.Path(QStringLiteral("blocker"));
  QFile(blocker).open(QIODevice::WriteOnly);
  const QByteArray registry = qgetenv("TAVEX_REGISTRY_ROOT");
  qputenv("TAVEX_REGISTRY_ROOT", QFile::encodeName(blocker + QStringLiteral("/registry")));
  // No explicit Shutdown comes first, so the destructor meets the failed save. The exception must
  // not leave it; it ends up in the log instead.
  FInfo.reset();
  qputenv("TAVEX_REGISTRY_ROOT", registry);
  EXPECT_FALSE(TelemetryThread);
  ASSERT_TRUE(RefreshThread) << "the host still holds the adapter";
  EXPECT_TRUE(RefreshThread->Finished());
  EXPECT_FALSE(DBWorkModule);
  // The host holds the last reference to the adapter. Dropping it destroys the adapter, and the
  // refresh thread's pointer is cleared with it.
  FApp->DropSubscribers();
  EXPECT_FALSE(RefreshThread) << "the adapter went with the host's last reference";
  const QStringList log = Log();
  EXPECT_EQ(log.count(QStringLiteral(">>>Завершение: Orvista/Power 3.5.65.6142")), 1);
  // The exception's class and text stand between the two parts and depend on the failure, so just
  // the start and the end of the line are matched.
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const QString& l) {
    return l.startsWith(QStringLiteral("Исключение ")) &&
           l.endsWith(QStringLiteral("в процедуре PowerInfoSystem.Destroy"));
  }));
}

TEST_F(PowerInfoSystemTest, SetupProjectAddsTheInterfaceButNoDatabase) {
  FInfo = MakeComObject<TPowerInfoSystem>();
  // An empty variant and an omitted parameter both mean that no project was given: the calls
  // return without adding anything.
  FInfo->SetupProject(TVariant());
  FInfo->SetupProject(TVariant::ParamNotFound());
  EXPECT_EQ(FProject->HostDBInterfaces()->Count(), 0);
  EXPECT_TRUE(FInfo->GisProject().IsEmpty());

  FInfo->SetupProject(AsVariant(static_cast<host::IProject*>(FProject.get())));
  ASSERT_EQ(FProject->HostDBInterfaces()->Count(), 1);
  ComPtr<host::IDBInterface> dbInterface = FProject->HostDBInterfaces()->Items(0);
  EXPECT_EQ(dbInterface->Caption(), QStringLiteral("Интерфейс БД для Orvista/Power"));
  EXPECT_EQ(dbInterface->Count(), 0);
  EXPECT_FALSE(FInfo->GisProject().IsEmpty());
  // Lines with this prefix report the string given to a linked database, and here there is none.
  for (const QString& line : Log()) EXPECT_FALSE(line.startsWith(QStringLiteral("SetupProject:")));
}

TEST_F(PowerInfoSystemTest, SetupProjectPointsTheLinkedDatabaseAtTheSystemWithoutLoggingThePassword) {
  FInfo = MakeComObject<TPowerInfoSystem>();
  FInfo->SetDBConnectionString(
      QStringLiteral("Provider=PostgreSQL.1;Password=secret;User ID=power;Data Source=localhost;"
                     "Initial Catalog=power"));
  ComPtr<host::IDBInterface> dbInterface = FProject->HostDBInterfaces()->Add();
  // The caption equals the one SetupProject gives its own interface, so the existing interface is
  // reused and the count stays at 1.
  dbInterface->SetCaption(QStringLiteral("Интерфейс БД для Orvista/Power"));
  ComPtr<host::ILinkedDatabase> database = dbInterface->Add();
  database->SetCaption(QStringLiteral("БД для Orvista/Power"));
  // Both options start opposite to the expected result, true and false against false and true, so
  // an assignment that was skipped cannot pass unnoticed.
  database->SetOption(0, true);
  database->SetOption(1, false);
  database->SetConnectionString(QStringLiteral("old"));

  FInfo->SetupProject(AsVariant(static_cast<host::IProject*>(FProject.get())));
  EXPECT_EQ(FProject->HostDBInterfaces()->Count(), 1);
  EXPECT_FALSE(database->Option(0));
  EXPECT_TRUE(database->Option(1));
  // The linked database gets the string without its password.
  EXPECT_FALSE(ADOConnectionStringHasKey(database->ConnectionString(), QStringLiteral("Password")));
  EXPECT_FALSE(database->ConnectionString().contains(QStringLiteral("secret")));
  EXPECT_EQ(ADOConnectionStringValue(database->ConnectionString(), QStringLiteral("User ID")), QStringLiteral("power"));
  EXPECT_EQ(database->ConnectionString(), RemoveConnectionStringPassword(FInfo->DBConnectionString()));
  // The password is removed from the copy handed to the project; the system's own string keeps it
  // for connecting.
  EXPECT_TRUE(FInfo->DBConnectionString().contains(QStringLiteral("secret")));
  // The project the host saves holds none either, and only its owner reads it.
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("demo.json"));
  host::SaveProjectFile(FProject.get(), file);
  QFile saved(file);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QByteArray text = saved.readAll();
  EXPECT_TRUE(text.contains("User ID=power"));
  EXPECT_FALSE(text.contains("secret"));
  // Qt reports the current user's rights next to the owner's, so the user bits are masked out
  // first. What remains must be the owner's read and write alone; a bit for the group or others
  // fails the comparison.
  EXPECT_EQ(QFile::permissions(file) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  const QStringList log = Log();
  const auto line = std::find_if(log.begin(), log.end(), [](const QString& l) {
    return l.startsWith(QStringLiteral("SetupProject: LDB.ConnectionString = "));
  });
  ASSERT_NE(line, log.end());
  EXPECT_TRUE(line->contains(QStringLiteral("power")));
  for (const QString& l : log) EXPECT_FALSE(l.contains(QStringLiteral("secret"))) << l.toStdString();
}

// A module in Bin, or in a folder below it such as Bin/Ext, finds Help beside Bin. Otherwise Help
// is looked for in the module's own folder, as with /work/build/plugin and with the lower-case
// bin.
TEST(PowerHelpFileName, InstallationFolderOrTheModulesOwn) {
  const struct {
    const char* Module;
    const char* Help;
  } cases[] = {
      {"/opt/TavexSoft/Bin/TavexPower.plg", "/opt/TavexSoft/Help/TavexPower.chm"},
      {"/opt/TavexSoft/Bin/Ext/TavexPower.plg", "/opt/TavexSoft/Help/TavexPower.chm"},
      {"/opt/TavexSoft/bin/TavexPower.plg", "/opt/TavexSoft/bin/Help/TavexPower.chm"},  // letter case counts
      {"/work/build/plugin/TavexPower.plg", "/work/build/plugin/Help/TavexPower.chm"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PowerHelpFileName(QString::fromLatin1(c.Module)), QString::fromLatin1(c.Help)) << c.Module;
}

TEST(RefreshThread, StoppingAThreadThatNeverRanEndsIt) {
  TRefreshThread thread(1000, nullptr);
  EXPECT_TRUE(thread.Suspended());
  // WAIT_OBJECT_0 means the thread really ended and the wait did not run out. A thread that was
  // never resumed has to be brought to its end for that.
  EXPECT_EQ(thread.StopThreadSync(10000), WAIT_OBJECT_0);
  EXPECT_TRUE(thread.Finished());
}

// The entry's own failure path (the module test loads the real module with a
// real host; here the message box can be answered).
TEST(PluginInit, AnObjectWithoutTheApplicationInterfaceIsRefused) {
  testing::TPrivateSettings settings;
  SetLogDirectFileName(settings.Path(QStringLiteral("test.log")));
  SetLogPrecision(lpMain);
  ui::ScriptedAnswers answers;
  // The refusal shows a message box; the answer is prepared beforehand so that the test does not
  // wait for a user.
  answers.Answer(ui::mrOk);
  // A project is a proper COM object but lacks IApplication, so it is the query for that interface
  // that fails.
  ComPtr<host::THostProject> notAnApplication = MakeComObject<host::THostProject>();

  EXPECT_EQ(PluginInit(static_cast<IUnknown*>(static_cast<host::IProject*>(notAnApplication.get()))), 0);
  const QString why = QStringLiteral("программа не предоставляет интерфейс приложения (IApplication)");
  // The user reads what failed; the log keeps the exception's class too.
  ASSERT_EQ(answers.Questions().size(), 1);
  EXPECT_EQ(answers.Questions()[0].Text, QStringLiteral("Не удалось загрузить модуль \"Orvista/Power\": ") + why);
  const QString logged =
      QStringLiteral("Исключение EIntfCastError (%1) при загрузке модуля \"Orvista/Power\"").arg(why);
  EXPECT_TRUE(testing::LogLines(settings.Path(QStringLiteral("test.log"))).contains(logged));
  EXPECT_NE(PowerInfoSystemInstance(), nullptr) << "the system stays for a later Done";
  // The refused load leaves the system's instance behind; Done and then Unload clear it away, as
  // the last check shows.
  PluginDone();
  PluginUnload();
  EXPECT_EQ(PowerInfoSystemInstance(), nullptr);
}

// Whatever the machine's locale, the plug-in's windows and workbooks show
// Russian dates from its start: a date editor of a report's conditions, a
// date a workbook is given as text.
TEST(PluginInit, DatesFollowTheRussianLocaleFromTheStart) {
  // A default-constructed QLocale takes the current default, which is saved here before the test
  // changes it.
  const QLocale before;
  struct TRestore {
    QLocale Locale;
    // Restoring in a destructor puts the locale back however the test is left.
    ~TRestore() { QLocale::setDefault(Locale); }
  } restore{before};
  // With the C locale set first, Russian dates below can come from the plug-in alone and not from
  // the machine.
  QLocale::setDefault(QLocale::c());
  testing::TPrivateSettings settings;
  SetLogDirectFileName(settings.Path(QStringLiteral("test.log")));
  ui::ScriptedAnswers answers;
  answers.Answer(ui::mrOk);
  ComPtr<host::THostProject> notAnApplication = MakeComObject<host::THostProject>();
  // This load is refused as in the test above, and the locale must be in force all the same; the
  // checks run after the unload, so it also has to last.
  PluginInit(static_cast<IUnknown*>(static_cast<host::IProject*>(notAnApplication.get())));
  PluginDone();
  PluginUnload();

  QDateEdit edit;
  edit.setDate(QDate(2000, 1, 1));
  EXPECT_EQ(edit.text(), QStringLiteral("01.01.2000"));
  // A date-time counts days, with the time of day as the fraction, so adding 0.5 gives noon of the
  // same date.
  const double day = QDateToDateTime(QDate(2026, 12, 17));
  EXPECT_EQ(DateToText(false, day), QStringLiteral("17.12.2026"));
  EXPECT_TRUE(DateToText(true, day + 0.5).startsWith(QStringLiteral("17.12.2026 # 12:00:00")))
      << DateToText(true, day + 0.5).toStdString();
  EXPECT_EQ(QLocale().toString(2.5, 'f', 1), QStringLiteral("2,5"));
}

}  // namespace
}  // namespace tavex
