// The host adapter against the stand-in host: subscriptions of projects,
// maps at every depth and the use-map action, the idle work, host actions,
// and the map events. The map set-up itself lives in another area: here the
// stand-ins of the services lent to it record what the adapter asks.
#include "plugin/core/gis_adapter.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <future>
#include <thread>

#include "core/log/log.h"
#include "db/module/work_module.h"
#include "platform/data/connection.h"
#include "host/model/application.h"
#include "host/model/project_file.h"
#include "platform/ui/scripted_answers.h"
#include "plugin/core/map_settings.h"
#include "plugin/core/module_state.h"
#include "plugin/core/power_info_system.h"
#include "plugin/core/telemetry_thread.h"
#include "plugin/core/test_support.h"
#include "plugin/core/test_support_services.h"
#include "plugin/core/ui_call_queue.h"
#include "platform/registry/registry.h"
#include "testing/pg_fixture.h"
#include "testing/plugin_fixture.h"
#include "testing/schema_database.h"

namespace tavex {
namespace {

const QString kPrefix = QStringLiteral("TavexSoft_OrvistaPower_");

TAVEX_EXCEPTION(EHostErrorForTest, Exception);

TVariant AppArgument(IDispatch* object) { return TVariant(ComPtr<IDispatch>(object)); }

class GisAdapterTest : public testing::TPluginTest {
 protected:
  // The overdue works are read from the schema's tables.
  static void SetUpTestSuite() { testing::SchemaDatabase(); }
  void SetUp() override {
    SetLogDirectFileName(FSettings.Path(QStringLiteral("test.log")));
    SetLogPrecision(lpMain);
    FMapTools->OnSetupMapModes = [this](IPowerInfoSystem*, const TVariant&) { Calls << QStringLiteral("setup"); };
    FMapTools->OnUnSetupMapModes = [this](IPowerInfoSystem*, const TVariant&) { Calls << QStringLiteral("unsetup"); };
    FMapTools->OnUpdateStatusText = [this](IPowerInfoSystem*) { Calls << QStringLiteral("status"); };
    LastTelemetryRescan = QDateTime();
    OpenInfoSystem();
    FAdapter = dynamic_cast<TGisAdapter*>(FInfo->GisAdapter().get());
    ASSERT_TRUE(FAdapter);
  }
  void TearDown() override {
    FAdapter = nullptr;
    CloseInfoSystem();
    CurrentMapEditor.reset();
    AdapterClock = nullptr;
    UICallQueue().Clear();
    TPluginTest::TearDown();
  }
  QStringList Log() const { return testing::LogLines(FSettings.Path(QStringLiteral("test.log"))); }
  // Log lines written by Step.
  template <class F>
  QStringList LinesOf(F&& Step) {
    const qsizetype before = Log().size();
    Step();
    return Log().mid(before);
  }
  // A project with maps at three depths and an item that is no map.
  ComPtr<host::THostProject> NestedProject() {
    auto project = MakeComObject<host::THostProject>(QStringLiteral("Вложенный"));
    FTop = project->NewMap(QStringLiteral("Верхняя"));
    auto outer = MakeComObject<host::THostProjectFolder>(QStringLiteral("Папка"));
    auto inner = MakeComObject<host::THostProjectFolder>(QStringLiteral("Подпапка"));
    FMiddle = MakeComObject<host::THostProjectMap>(project.get(), QStringLiteral("Средняя"));
    FDeep = MakeComObject<host::THostProjectMap>(project.get(), QStringLiteral("Глубокая"));
    outer->AddItem(ComPtr<IDispatch>(static_cast<host::IProjectMap*>(FMiddle.get())));
    inner->AddItem(ComPtr<IDispatch>(static_cast<host::IProjectMap*>(FDeep.get())));
    inner->AddItem(ComPtr<IDispatch>(static_cast<host::IProjectFolder*>(
        MakeComObject<host::THostProjectFolder>(QStringLiteral("Пустая")).get())));
    outer->AddItem(ComPtr<IDispatch>(static_cast<host::IProjectFolder*>(inner.get())));
    project->AddItem(ComPtr<IDispatch>(static_cast<host::IProjectFolder*>(outer.get())));
    return project;
  }
  // An open map window with a layer of the given kind made active.
  ComPtr<host::THostProjectMap> OpenMapWithLayer(int kind) {
    FProject = MakeComObject<host::THostProject>(QStringLiteral("Проект"));
    auto map = FProject->NewMap(QStringLiteral("Карта"));
    FLayer = MakeComObject<host::THostLayer>(QStringLiteral("Слой"), kind, 7);
    map->HostMap()->AddLayer(FLayer);
    FApp->AddProject(FProject, false);
    FApp->OpenMap(map);
    return map;
  }
  ComPtr<host::THostAction> AddAction(const ComPtr<host::THostProjectMap>& map, const QString& suffix,
                                      int group = 0) {
    ComPtr<host::IActions> actions = map->HostEditor()->Actions();
    if (ComPtr<host::IAction> existing = actions->Find(kPrefix + suffix))
      return map->HostEditor()->HostActions()->FindAction(kPrefix + suffix);
    ComPtr<host::IAction> action = actions->Add(kPrefix + suffix);
    action->SetGroupIndex(group);
    action->Advise(static_cast<host::IActionEvents*>(FAdapter));
    return map->HostEditor()->HostActions()->FindAction(kPrefix + suffix);
  }
  static int Cookie(const ComPtr<host::THostProjectMap>& map, const char* name) {
    const TVariant v = map->HostProperties()->Value(QString::fromLatin1(name));
    return v.IsEmpty() ? 0 : v.ToInteger();
  }

  testing::TScopedMapTools FMapTools;
  ComPtr<host::THostProject> FProject;
  ComPtr<host::THostLayer> FLayer;
  ComPtr<host::THostProjectMap> FTop, FMiddle, FDeep;
  TGisAdapter* FAdapter = nullptr;
  QStringList Calls;
};

TEST_F(GisAdapterTest, EveryMapAtEveryDepthIsSubscribedOnOpeningAndExactlyThoseEndOnClosing) {
  auto project = NestedProject();
  // A subscriber of the host's own keeps its subscription throughout.
  ComPtr<host::IProjectMapEvents> other(static_cast<host::IProjectMapEvents*>(MakeComObject<TGisAdapter>().get()));
  const uint32_t otherCookie = FDeep->Advise(other.get());

  FApp->AddProject(project, false);
  for (const auto& map : {FTop, FMiddle, FDeep}) {
    SCOPED_TRACE(map->Caption().toStdString());
    EXPECT_NE(Cookie(map, kMapEventsCookieProperty), 0);
  }
  EXPECT_EQ(FTop->Sinks().Count(), 1);
  EXPECT_EQ(FMiddle->Sinks().Count(), 1);
  EXPECT_EQ(FDeep->Sinks().Count(), 2);
  EXPECT_EQ(project->Sinks().Count(), 1);

  FApp->CloseProject(project);
  EXPECT_EQ(FTop->Sinks().Count(), 0);
  EXPECT_EQ(FMiddle->Sinks().Count(), 0);
  EXPECT_EQ(FDeep->Sinks().Count(), 1);
  EXPECT_EQ(project->Sinks().Count(), 0);
  // No spent cookie stays behind to be saved with the project.
  EXPECT_FALSE(FDeep->HostProperties()->Exists(QString::fromLatin1(kMapEventsCookieProperty)));
  FDeep->Unadvise(otherCookie);
}

TEST_F(GisAdapterTest, OpeningAMapEquipsItAndClosingDetachesTheUseMapActionWithItsCookie) {
  auto map = OpenMapWithLayer(5);
  EXPECT_EQ(Calls.mid(0, 1), QStringList{"setup"});
  EXPECT_TRUE(Calls.contains(QStringLiteral("status")));
  auto action = map->HostEditor()->HostActions()->FindAction(QString::fromLatin1(kUseMapActionName));
  ASSERT_TRUE(action);
  EXPECT_EQ(action->Caption(), QStringLiteral("Настройка Orvista/Power..."));
  EXPECT_EQ(action->Hint(), action->Caption());
  EXPECT_EQ(action->Category(), QStringLiteral("Orvista/Power"));
  EXPECT_EQ(action->ImageIndex(), 2752);
  EXPECT_EQ(action->HandlerCount(), 1);
  EXPECT_NE(Cookie(map, kSetupCookieProperty), 0);
  // The project's map subscription tells the adapter this map's events:
  // the item adds none of its own, so each event comes once.
  EXPECT_EQ(map->Sinks().Count(), 1);
  EXPECT_EQ(Cookie(map, kAdapterCookieProperty), 0);
  ComPtr<host::IMenuItem> menu = map->HostEditor()->Menus()->Items(0);
  EXPECT_EQ(menu->Name(), QStringLiteral("MenuMap"));
  ASSERT_EQ(menu->Count(), 1);
  EXPECT_EQ(menu->Items(0)->Name(), QStringLiteral("SetupPowerMap"));
  EXPECT_EQ(menu->Items(0)->ActionName(), QString::fromLatin1(kUseMapActionName));

  // Someone else's handler on the same action stays attached.
  ComPtr<host::IActionEvents> other(static_cast<host::IActionEvents*>(MakeComObject<TGisAdapter>().get()));
  action->Advise(other.get());
  map->HostToolbars()->All().front()->SetPosition(33, 44);  // the host's "Режимы работы"
  const QStringList lines = LinesOf([&] { FApp->CloseMap(map); });
  EXPECT_EQ(action->HandlerCount(), 1);
  EXPECT_EQ(map->Sinks().Count(), 1);  // until the project closes
  EXPECT_EQ(Cookie(map, kSetupCookieProperty), 0);
  EXPECT_EQ(WorkModesPanelPosX, 33);
  EXPECT_EQ(WorkModesPanelPosY, 44);
  EXPECT_TRUE(lines.contains(QStringLiteral(">>>GisAdapter.CloseItem")));
  EXPECT_TRUE(lines.contains(QStringLiteral("<<<GisAdapter.CloseItem")));
}

TEST_F(GisAdapterTest, AFailingServiceIsLoggedAndTheHandlerGoesOn) {
  FMapTools->OnSetupMapModes = [](IPowerInfoSystem*, const TVariant&) {
    throw EHostErrorForTest(QStringLiteral("сбой настройки"));
  };
  auto map = OpenMapWithLayer(5);
  EXPECT_TRUE(Log().contains(
      QStringLiteral("Исключение EHostErrorForTest (сбой настройки) в процедуре GisAdapter.OpenItem")));
  // The rest of the opening still ran.
  EXPECT_TRUE(map->HostEditor()->HostActions()->FindAction(QString::fromLatin1(kUseMapActionName)));
}

TEST_F(GisAdapterTest, IdleSetsTheModeStatesFromTheConnectionAndTheEditedLayer) {
  auto map = OpenMapWithLayer(5);
  auto document = map->HostMap();
  for (const char* name : {"OVPower_QuickInfo", "OVPower_Data", "OVPower_Bind", "OVPower_UnBind",
                           "OVPower_Commutation", "OtherPlugin_Data"})
    document->AddMode(QString::fromLatin1(name));
  auto mode = [&](const char* name) {
    for (const auto& m : document->AllModes())
      if (m->Name() == QLatin1String(name)) return m;
    return ComPtr<host::THostMapMode>();
  };
  mode("OtherPlugin_Data")->SetEnabled(false);
  document->Container()->SetCurrentMode(mode("OVPower_Data").get());
  ASSERT_FALSE(FInfo->DBWorkModule()->ADOConnection()->Connected());

  // No active layer: the database tools are off, the current one is left.
  FApp->Idle();
  EXPECT_FALSE(mode("OVPower_QuickInfo")->Enabled());
  EXPECT_FALSE(mode("OVPower_Data")->Enabled());
  EXPECT_FALSE(mode("OVPower_Bind")->Enabled());
  EXPECT_FALSE(mode("OVPower_UnBind")->Enabled());
  EXPECT_TRUE(mode("OVPower_Commutation")->Enabled());
  EXPECT_FALSE(mode("OtherPlugin_Data")->Enabled());  // not ours: untouched
  EXPECT_FALSE(document->Container()->CurrentHostMode());

  // An active layer decides binding, connected or not.
  const struct {
    int Kind;
    bool Editing;
    bool Enabled;
  } cases[] = {{5, true, true}, {2, true, true}, {3, true, true}, {5, false, false}, {4, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "kind " << c.Kind << (c.Editing ? " editing" : ""));
    auto layer = MakeComObject<host::THostLayer>(QStringLiteral("Активный"), c.Kind, 100 + c.Kind);
    layer->SetEditing(c.Editing);
    document->Container()->SetActiveLayer(layer);
    document->Container()->SetCurrentMode(mode("OVPower_Bind").get());
    FApp->Idle();
    EXPECT_EQ(mode("OVPower_Bind")->Enabled(), c.Enabled);
    EXPECT_EQ(mode("OVPower_UnBind")->Enabled(), c.Enabled);
    EXPECT_EQ(document->Container()->CurrentHostMode() == mode("OVPower_Bind"), c.Enabled);
    EXPECT_FALSE(mode("OVPower_Data")->Enabled());
  }
}

TEST_F(GisAdapterTest, TheTelemetryRescanRunsAtTheFirstIdleAndThenOncePerPeriod) {
  int rescans = 0;
  // Counts the rescans the adapter asks of the telemetry subsystem.
  struct TCountingTelemetry : ITelemetryWindows {
    int& Rescans;
    explicit TCountingTelemetry(int& rescans) : Rescans(rescans) {}
    void ShowTeleJournal() override {}
    void SetupTeleJournal() override {}
    void RescanTelemetryFeatures(int32_t Mode) override {
      EXPECT_EQ(Mode, 0);
      ++Rescans;
    }
  };
  SetTelemetryWindows(std::make_unique<TCountingTelemetry>(rescans));
  struct TUninstall {
    ~TUninstall() { SetTelemetryWindows(nullptr); }
  } uninstall;
  auto map = OpenMapWithLayer(5);
  map->HostProperties()->SetValue(QStringLiteral("OVPower_AuroRescanPeriod"), TVariant(60));
  FApp->ActivateMap(map);  // nothing changes for the map that is active
  FInfo->ActiveMapSettings()->SetAutoResanPeriod(60);
  ASSERT_TRUE(TelemetryThread);
  QDateTime now(QDate(2026, 3, 1), QTime(12, 0));
  AdapterClock = [&] { return now; };

  const struct {
    int Advance;  // seconds
    int Rescans;
  } steps[] = {{0, 1}, {1, 1}, {58, 1}, {1, 2}, {30, 2}, {30, 3}, {-3600, 4}, {10, 4}};
  for (const auto& s : steps) {
    now = now.addSecs(s.Advance);
    FApp->Idle();
    EXPECT_EQ(rescans, s.Rescans) << "after " << s.Advance << " s";
  }
  // Without the telemetry thread there is nothing to ask.
  TelemetryThread.reset();
  now = now.addSecs(600);
  FApp->Idle();
  EXPECT_EQ(rescans, 4);
}

TEST_F(GisAdapterTest, IdleRunsTheCallsWorkerThreadsQueuedAndLogsARepeatingFailureOnce) {
  auto map = OpenMapWithLayer(5);
  QStringList ran;
  std::thread worker([&] {
    UICallQueue().Queue([&] { ran << QStringLiteral("first"); }, QStringLiteral("first"));
    UICallQueue().Queue([] { throw Exception(QStringLiteral("не вышло")); }, QStringLiteral("Журнал"));
    UICallQueue().Queue(
        [&] {
          ran << QStringLiteral("third");
          UICallQueue().Queue([&] { ran << QStringLiteral("later"); });
        },
        QStringLiteral("third"));
  });
  worker.join();
  FApp->Idle();
  EXPECT_EQ(ran, (QStringList{"first", "third"}));
  EXPECT_TRUE(Log().contains(QStringLiteral("Исключение Exception (не вышло) в вызове Журнал из очереди потоков")));
  FApp->Idle();
  EXPECT_EQ(ran, (QStringList{"first", "third", "later"}));

  // The operative view mode refreshes switch states on every idle moment;
  // without the switch states lent to it that fails, logged once naming them.
  FInfo->Set_MapViewMode(mmOperative, false);
  for (int i = 0; i < 5; ++i) FApp->Idle();
  int failures = 0;
  for (const QString& line : Log()) failures += line.contains(QStringLiteral("\"SwitchStates\"")) ? 1 : 0;
  EXPECT_EQ(failures, 1);
}

TEST_F(GisAdapterTest, TheViewModeActionsActAsRadioItems) {
  auto map = OpenMapWithLayer(5);
  auto operative = AddAction(map, QStringLiteral("MapMode_Operative"), 10);
  auto normal = AddAction(map, QStringLiteral("MapMode_Normal"), 10);
  auto user = AddAction(map, QStringLiteral("MapMode_User"), 10);
  ASSERT_EQ(FInfo->Get_MapViewMode(), mmUser);
  FApp->Idle();  // Update gives the marks
  EXPECT_TRUE(user->Checked());
  EXPECT_FALSE(normal->Checked());

  normal->Execute();
  EXPECT_EQ(FInfo->Get_MapViewMode(), mmNormal);
  EXPECT_TRUE(normal->Checked());
  EXPECT_FALSE(user->Checked());

  // The checked one does nothing, even when the mode moved meanwhile.
  FInfo->Set_MapViewMode(mmOperative, false);
  normal->Execute();
  EXPECT_EQ(FInfo->Get_MapViewMode(), mmOperative);
  // Update moves the marks to the mode.
  const QStringList lines = LinesOf([&] { FApp->Idle(); });
  EXPECT_TRUE(operative->Checked());
  EXPECT_FALSE(normal->Checked());
  EXPECT_FALSE(user->Checked());
  for (const QString& line : lines) EXPECT_FALSE(line.contains(QStringLiteral("Execute"))) << line.toStdString();
}

TEST_F(GisAdapterTest, SetupAndSetup1AreOneCommandAndAnUnknownNameOnlyTraces) {
  auto map = OpenMapWithLayer(5);
  QList<bool> setups;
  testing::TScopedSetupWindows setup;
  setup->OnShowSetupForm = [&](bool isNewMap) {
    setups << isNewMap;
    return true;
  };
  AddAction(map, QStringLiteral("Setup"))->Execute();
  AddAction(map, QStringLiteral("Setup1"))->Execute();
  EXPECT_EQ(setups, (QList<bool>{false, false}));
  // The menu's command over the rows an update left opens the catalogue's window.
  {
    testing::TScopedCatalogueWindows catalogue;
    int shown = 0;
    catalogue->OnShowRowsLeftByTheUpdate = [&] { ++shown; };
    AddAction(map, QStringLiteral("DanglingRows"))->Execute();
    EXPECT_EQ(shown, 1);
  }

  auto unknown = AddAction(map, QStringLiteral("NoSuchThing"));
  EXPECT_EQ(LinesOf([&] { unknown->Execute(); }), (QStringList{">>>GisAdapter.Execute", "<<<GisAdapter.Execute"}));

  // A command whose subsystem is missing: the fixed line, then its reason;
  // the user is told the reason too, and the host goes on.
  ui::ScriptedAnswers answers;
  answers.Answer(ui::mrOk);
  const QStringList lines = LinesOf([&] { AddAction(map, QStringLiteral("ColorizeUnom"))->Execute(); });
  ASSERT_EQ(lines.size(), 4);
  EXPECT_EQ(lines[1], QStringLiteral("Исключение при выполнении действия в TavexGIS)"));
  EXPECT_TRUE(lines[2].contains(QStringLiteral("MapColouring"))) << lines[2].toStdString();
  EXPECT_EQ(lines[3], QStringLiteral("<<<GisAdapter.Execute"));
  ASSERT_EQ(answers.Questions().size(), 1);
  EXPECT_EQ(answers.Questions()[0].Type, ui::mtError);
  EXPECT_TRUE(answers.LastText().startsWith(QStringLiteral("Ошибка при выполнении действия:\n")));
  EXPECT_TRUE(answers.LastText().contains(QStringLiteral("MapColouring"))) << answers.LastText().toStdString();
}

// The idle work watches the main connection once per period of the
// adapter's clock: a session the server ended is found by the next check
// (the status line is told, with the reason in the log), and once the
// server answers a probe the connection is made again and told again.
TEST_F(GisAdapterTest, IdleFindsALostConnectionAndMakesItAgainWhenTheServerAnswers) {
  auto map = OpenMapWithLayer(5);
  TADOConnection* connection = FInfo->DBWorkModule()->ADOConnection();
  connection->SetConnectionString(testing::AdoConnectionString());
  TryConnectDatabase();
  ASSERT_TRUE(connection->Connected());
  QDateTime now(QDate(2026, 3, 1), QTime(12, 0));
  AdapterClock = [&] { return now; };
  FApp->Idle();
  Calls.clear();

  QSqlQuery pid(connection->Database());
  ASSERT_TRUE(pid.exec("SELECT pg_backend_pid()") && pid.next());
  QSqlQuery kill(testing::Database());
  ASSERT_TRUE(kill.exec(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid.value(0).toInt())));
  pid.finish();

  const struct {
    int Advance;  // seconds
    bool Connected;
    int StatusCalls;
  } steps[] = {{1, true, 0}, {kConnectionCheckSeconds, false, 1}, {1, false, 1}, {kConnectionCheckSeconds, true, 2},
               {kConnectionCheckSeconds, true, 2}};
  for (const auto& s : steps) {
    now = now.addSecs(s.Advance);
    FApp->Idle();
    EXPECT_EQ(connection->Connected(), s.Connected) << "after " << s.Advance << " s";
    EXPECT_EQ(Calls.count(QStringLiteral("status")), s.StatusCalls) << "after " << s.Advance << " s";
  }
  bool lost = false;
  for (const QString& line : Log())
    lost = lost || line.startsWith(QStringLiteral("Подключение к базе данных потеряно: соединение с сервером потеряно ("));
  EXPECT_TRUE(lost);
  EXPECT_TRUE(Log().contains(QStringLiteral("Подключение к базе данных восстановлено")));
}

// The link is watched while a window waits inside the idle work (a card
// opened from a click its message loop dispatched, a box), and while a
// save holds a transaction: the status line hears of the loss within a
// check's period. The first connection of a start is no return of it.
TEST_F(GisAdapterTest, ALostConnectionIsFoundWhileAWindowWaitsOrASaveHoldsItsTransaction) {
  auto map = OpenMapWithLayer(5);
  TADOConnection* connection = FInfo->DBWorkModule()->ADOConnection();
  connection->SetConnectionString(testing::AdoConnectionString());
  QDateTime now(QDate(2026, 3, 1), QTime(12, 0));
  AdapterClock = [&] { return now; };
  auto killSession = [&] {
    QSqlQuery pid(connection->Database());
    ASSERT_TRUE(pid.exec("SELECT pg_backend_pid()") && pid.next());
    QSqlQuery kill(testing::Database());
    // Waits until the session has ended.
    ASSERT_TRUE(kill.exec(QStringLiteral("SELECT pg_terminate_backend(%1, 10000)").arg(pid.value(0).toInt())));
  };
  for (const bool inTransaction : {false, true}) {
    SCOPED_TRACE(inTransaction ? "a save's transaction" : "a window inside the idle work");
    TryConnectDatabase();
    ASSERT_TRUE(connection->Connected());
    now = now.addSecs(kConnectionCheckSeconds);
    const QStringList first = LinesOf([&] { FApp->Idle(); });
    EXPECT_FALSE(first.contains(QStringLiteral("Подключение к базе данных восстановлено"))) << first.join('\n').toStdString();
    Calls.clear();
    bool waited = false;
    UICallQueue().Queue(
        [&] {
          waited = true;
          if (inTransaction) connection->BeginTrans();
          killSession();
          // The ticks the window's own message loop gives while it waits.
          now = now.addSecs(kConnectionCheckSeconds);
          FApp->Idle();
          EXPECT_FALSE(connection->Connected());
          EXPECT_EQ(Calls.count(QStringLiteral("status")), 1);
        },
        QStringLiteral("card"));
    FApp->Idle();
    EXPECT_TRUE(waited);
    EXPECT_FALSE(connection->Connected());
    // Back when the server answers, and told so.
    now = now.addSecs(kConnectionCheckSeconds);
    const QStringList back = LinesOf([&] { FApp->Idle(); });
    EXPECT_TRUE(connection->Connected());
    EXPECT_TRUE(back.contains(QStringLiteral("Подключение к базе данных восстановлено"))) << back.join('\n').toStdString();
  }
}

TEST_F(GisAdapterTest, TheUseMapActionShowsTheDialogAndSwitchingOffRemovesTheSetup) {
  auto map = OpenMapWithLayer(5);
  FInfo->ActiveMapSettings()->SetUseMap(true);
  int shown = 0;
  bool answer = false;
  testing::TScopedSetupWindows setup;
  setup->OnShowUseMapForm = [&](IPowerInfoSystem* info) {
    ++shown;
    info->ActiveMapSettings()->SetUseMap(answer);
    return answer;
  };
  setup->OnShowSetupForm = [&](bool) -> bool { ADD_FAILURE() << "no set-up while switching off"; return true; };
  Calls.clear();
  AddAction(map, QStringLiteral("UseMap"))->Execute();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(Calls, QStringList{"unsetup"});
  EXPECT_FALSE(map->HostProperties()->Value(QStringLiteral("UseOrvistaPower")).ToBoolean());

  // Switching it on offers the set-up and then the toolbars.
  int toolbars = 0;
  setup->OnShowSetupForm = [&](bool isNewMap) {
    EXPECT_TRUE(isNewMap);
    return true;
  };
  FMapTools->OnSetupPluginToolbars = [&](IPowerInfoSystem*) { ++toolbars; };
  answer = true;
  Calls.clear();
  ui::ScriptedAnswers answers;
  answers.Answer(ui::mrYes);
  AddAction(map, QStringLiteral("UseMap"))->Execute();
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(toolbars, 1);
  EXPECT_EQ(answers.LastText(), QStringLiteral("Настроить панели инструментов для системы Orvista/Power?"));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(map->HostMap()->DisplayOption(i), 4);
  EXPECT_TRUE(Calls.isEmpty()) << Calls.join(u',').toStdString();
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(u'\n').toStdString();
}

TEST_F(GisAdapterTest, ANewMapAsksWhetherItIsUsedWhenItsWindowOpens) {
  FProject = MakeComObject<host::THostProject>(QStringLiteral("Проект"));
  FApp->AddProject(FProject, true);
  int shown = 0;
  testing::TScopedSetupWindows setup;
  setup->OnShowUseMapForm = [&](IPowerInfoSystem*) {
    ++shown;
    return false;
  };
  Calls.clear();
  auto map = FApp->AddNewMap(FProject, QStringLiteral("Новая"));
  EXPECT_EQ(shown, 1);
  EXPECT_FALSE(FAdapter->PendingNewMap());
  EXPECT_TRUE(Calls.contains(QStringLiteral("unsetup")));
  EXPECT_TRUE(Log().contains(QStringLiteral(">>>MapEvents_Open (новая карта)")));
  // A map made after its project opened is subscribed by its item, once,
  // and that subscription ends with the window.
  EXPECT_EQ(map->Sinks().Count(), 1);
  EXPECT_NE(Cookie(map, kAdapterCookieProperty), 0);
  // An existing map opening is no new map: no question.
  FApp->CloseMap(map);
  EXPECT_EQ(map->Sinks().Count(), 0);
  FApp->OpenMap(map);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(map->Sinks().Count(), 1);
}

TEST_F(GisAdapterTest, MapCloseTakesTheMeasurerLockBeforeTheSwitchLock) {
  auto map = OpenMapWithLayer(5);
  auto heldElsewhere = [](std::recursive_mutex& m) {
    return std::async(std::launch::async, [&m] {
             if (!m.try_lock()) return true;
             m.unlock();
             return false;
           }).get();
  };
  QStringList order;
  testing::TScopedSwitchStates states;
  states->OnFreeMeasurerList = [&] {
    order << QStringLiteral("measurers");
    EXPECT_TRUE(heldElsewhere(FInfo->MeasureDevCS));
    EXPECT_FALSE(heldElsewhere(FInfo->CommutatorsCS));
  };
  states->OnFreeCommutatorList = [&] {
    order << QStringLiteral("commutators");
    EXPECT_TRUE(heldElsewhere(FInfo->MeasureDevCS));
    EXPECT_TRUE(heldElsewhere(FInfo->CommutatorsCS));
  };
  FApp->CloseMap(map);
  EXPECT_EQ(order, (QStringList{"measurers", "commutators"}));
  EXPECT_FALSE(heldElsewhere(FInfo->MeasureDevCS));
}

TEST_F(GisAdapterTest, ALoadedNetworkLayerGetsTheConnectionStringWithoutThePassword) {
  // The project keeps the settings, the password in the user's own file.
  FProject = MakeComObject<host::THostProject>(QStringLiteral("Проект"));
  auto p = FProject->HostProperties();
  p->SetValue(QStringLiteral("OVPower_ReadDBSettingsFromRegistry"), TVariant(QStringLiteral("No")));
  p->SetValue(QStringLiteral("OVPower_Provider"), TVariant(QStringLiteral("PostgreSQL.1")));
  p->SetValue(QStringLiteral("OVPower_ServerName"), TVariant(QStringLiteral("/srv/pg:5432")));
  p->SetValue(QStringLiteral("OVPower_DBName"), TVariant(QStringLiteral("tavex")));
  p->SetValue(QStringLiteral("OVPower_UserName"), TVariant(QStringLiteral("postgres")));
  p->SetValue(QStringLiteral("OVPower_SavePassword"), TVariant(true));
  p->SetValue(QStringLiteral("OVPower_Password"), TVariant(QStringLiteral("s3cret-word")));
  auto networks = FProject->HostDBInterfaces()->Add();
  networks->SetCaption(QStringLiteral("Электрические сети"));
  ComPtr<host::ILinkedDatabase> linked = networks->Add();
  auto others = FProject->HostDBInterfaces()->Add();
  others->SetCaption(QStringLiteral("Прочее"));
  ComPtr<host::ILinkedDatabase> untouched = others->Add();
  untouched->SetConnectionString(QStringLiteral("Provider=Other"));
  auto map = FProject->NewMap(QStringLiteral("Карта"));
  for (const auto& [db, seq] : {std::pair{networks, 1}, std::pair{others, 2}}) {
    auto layer = MakeComObject<host::THostLayer>(QStringLiteral("Сеть"), 5, seq);
    layer->SetLinkedDatabase(FProject->HostDBInterfaces()->FindByCaption(db->Caption()));
    map->HostMap()->AddLayer(layer);
  }
  FApp->AddProject(FProject, false);
  FApp->OpenMap(map);
  ASSERT_TRUE(FInfo->DBConnectionString().contains(QStringLiteral("s3cret-word")));

  EXPECT_TRUE(linked->ConnectionString().contains(QStringLiteral("Data Source=/srv/pg:5432")))
      << linked->ConnectionString().toStdString();
  EXPECT_FALSE(linked->ConnectionString().contains(QStringLiteral("s3cret-word")));
  EXPECT_EQ(untouched->ConnectionString(), QStringLiteral("Provider=Other"));
  const QString file = FSettings.Path(QStringLiteral("p.json"));
  host::SaveProjectFile(FProject.get(), file);
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_FALSE(f.readAll().contains("s3cret-word"));
}

TEST_F(GisAdapterTest, ComingBackToTheLastMapKeepsItsViewModeAndLists) {
  int fills = 0;
  testing::TScopedSwitchStates states;
  states->OnFillCommutatorList = [&](IPowerInfoSystem*) { ++fills; };
  auto first = OpenMapWithLayer(5);
  fills = 0;  // opened in the user mode, which reads the stored states once
  auto second = FProject->NewMap(QStringLiteral("Вторая"));
  first->HostProperties()->SetValue(QStringLiteral("OVPower_MapOperativeMode"), TVariant(int32_t(mmOperative)));
  second->HostProperties()->SetValue(QStringLiteral("OVPower_MapOperativeMode"), TVariant(int32_t(mmNormal)));
  FApp->OpenMap(second);
  EXPECT_EQ(FInfo->Get_MapViewMode(), mmNormal);
  EXPECT_EQ(fills, 0);  // the normal mode refreshes no switches
  FApp->ActivateMap(first);
  EXPECT_EQ(FInfo->Get_MapViewMode(), mmOperative);
  EXPECT_EQ(fills, 1);

  // The host leaves the map window for another window and comes back:
  // the mode shown and the lists stay as they are.
  FAdapter->MapDeactivate();
  first->HostProperties()->SetValue(QStringLiteral("OVPower_MapOperativeMode"), TVariant(int32_t(mmNormal)));
  FAdapter->MapActivate();
  EXPECT_EQ(FInfo->Get_MapViewMode(), mmOperative);
  EXPECT_EQ(fills, 1);

  // Another map is another matter.
  FApp->ActivateMap(second);
  EXPECT_EQ(FInfo->Get_MapViewMode(), mmNormal);
  EXPECT_EQ(fills, 1);
}

// A map opened again shows the states the database holds, not those its
// project was saved with: in the user mode the refresh thread follows no
// states, so the opening reads them once and writes every symbol.
TEST_F(GisAdapterTest, OpeningAMapReadsTheStoredSwitchStatesInTheModesThatShowThem) {
  QStringList calls;
  testing::TScopedSwitchStates states;
  states->OnFillCommutatorList = [&](IPowerInfoSystem*) { calls << "fill"; };
  states->OnReadCommutatorStates = [&](IPowerInfoSystem*) { calls << "read"; };
  states->OnRefreshCommutators = [&](IPowerInfoSystem*, bool Forced) { calls << (Forced ? "forced" : "changed"); };
  FInfo->SetAutoRefreshCommutators(false);
  auto user = OpenMapWithLayer(5);
  ASSERT_EQ(FInfo->Get_MapViewMode(), mmUser);
  EXPECT_EQ(calls, (QStringList{"fill", "read", "forced"}));

  // The operative mode's list is filled already: it is read and drawn.
  calls.clear();
  auto operative = FProject->NewMap(QStringLiteral("Оперативная"));
  operative->HostProperties()->SetValue(QStringLiteral("OVPower_MapOperativeMode"), TVariant(int32_t(mmOperative)));
  FApp->OpenMap(operative);
  EXPECT_EQ(calls, (QStringList{"fill", "read", "forced"}));

  // The normal mode shows no states: nothing is read.
  calls.clear();
  auto normal = FProject->NewMap(QStringLiteral("Нормальная"));
  normal->HostProperties()->SetValue(QStringLiteral("OVPower_MapOperativeMode"), TVariant(int32_t(mmNormal)));
  FApp->OpenMap(normal);
  EXPECT_FALSE(calls.contains(QStringLiteral("read"))) << calls.join(u',').toStdString();

  // "Обновить состояние коммутаторов" reads the stored states before it draws them.
  FApp->ActivateMap(user);
  calls.clear();
  AddAction(user, QStringLiteral("RefreshCommutators"))->Execute();
  EXPECT_EQ(calls, (QStringList{"fill", "read", "forced"}));
}

// Back from the normal mode to the user mode the symbols show the stored
// states, not those of before the normal mode (the database may have
// changed meanwhile): the states are read before the last forced redraw.
TEST_F(GisAdapterTest, TheUserModeChosenAgainReadsTheStoredSwitchStates) {
  QStringList calls;
  testing::TScopedSwitchStates states;
  states->OnFillCommutatorList = [&](IPowerInfoSystem*) { calls << "fill"; };
  states->OnReadCommutatorStates = [&](IPowerInfoSystem*) { calls << "read"; };
  states->OnRefreshCommutators = [&](IPowerInfoSystem*, bool Forced) { calls << (Forced ? "forced" : "changed"); };
  FInfo->SetAutoRefreshCommutators(false);
  auto map = OpenMapWithLayer(5);
  auto normal = AddAction(map, QStringLiteral("MapMode_Normal"), 10);
  auto user = AddAction(map, QStringLiteral("MapMode_User"), 10);
  ASSERT_EQ(FInfo->Get_MapViewMode(), mmUser);
  FApp->Idle();
  normal->Execute();
  ASSERT_EQ(FInfo->Get_MapViewMode(), mmNormal);
  calls.clear();
  user->Execute();
  EXPECT_EQ(FInfo->Get_MapViewMode(), mmUser);
  const qsizetype read = calls.lastIndexOf(QStringLiteral("read"));
  ASSERT_GE(read, 0) << calls.join(u',').toStdString();
  EXPECT_EQ(calls.indexOf(QStringLiteral("forced"), read), calls.size() - 1) << calls.join(u',').toStdString();
}

TEST_F(GisAdapterTest, ADesignedLayerAsksOncePerChoiceWhileOnlyExistingObjectsAreUsed) {
  auto map = OpenMapWithLayer(5);
  map->HostProperties()->SetValue(QStringLiteral("OVPower_Layers_7"), TVariant(QStringLiteral("1[31,];")));
  map->HostProperties()->SetValue(QStringLiteral("OVPower_DesignedLayers"), TVariant(QStringLiteral("7")));
  FApp->CloseMap(map);
  FApp->OpenMap(map);
  ASSERT_TRUE(FInfo->ActiveMapSettings()->SettingBySeqID(7)->IsDesignedLayer());
  map->HostMap()->Container()->SetActiveLayer(FLayer);

  // Not in the existing-objects mode: nothing to ask.
  FApp->Idle();
  FInfo->SetUseExistingObjectsOnly(true);
  ui::ScriptedAnswers answers;
  answers.Answer(ui::mrNo).Answer(ui::mrYes);
  FApp->Idle();
  FApp->Idle();  // answered for this layer
  ASSERT_EQ(answers.Questions().size(), 1);
  EXPECT_TRUE(answers.LastText().startsWith(QStringLiteral("Выделенный слой предназначен для работы с проектируемыми")));
  EXPECT_TRUE(FInfo->UseExistingObjectsOnly());

  // Choosing the layer again asks again; Yes leaves the mode.
  map->HostMap()->Container()->SetActiveLayer(nullptr);
  FApp->Idle();
  auto other = MakeComObject<host::THostLayer>(QStringLiteral("Другой"), 5, 8);
  map->HostMap()->Container()->SetActiveLayer(other);
  FApp->Idle();
  map->HostMap()->Container()->SetActiveLayer(FLayer);
  FApp->Idle();
  EXPECT_EQ(answers.Questions().size(), 2);
  EXPECT_FALSE(FInfo->UseExistingObjectsOnly());
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(u'\n').toStdString();
}

TEST_F(GisAdapterTest, CookiesSavedWithAProjectNeitherBlockNorEndSubscriptions) {
  // A project open before the plug-in started: its maps are not subscribed
  // with it, and its file kept the numbers of an earlier session.
  FApp->DropSubscribers();
  FInfo.reset();
  auto project = MakeComObject<host::THostProject>(QStringLiteral("Сохранённый"));
  auto map = project->NewMap(QStringLiteral("Карта"));
  FApp->AddProject(project, false);
  // Someone else's subscription, whose number the saved values happen to hold.
  ComPtr<host::IProjectMapEvents> other(static_cast<host::IProjectMapEvents*>(MakeComObject<TGisAdapter>().get()));
  const uint32_t otherCookie = map->Advise(other.get());
  map->HostProperties()->SetValue(QString::fromLatin1(kMapEventsCookieProperty), TVariant(int32_t(otherCookie)));
  map->HostProperties()->SetValue(QString::fromLatin1(kAdapterCookieProperty), TVariant(int32_t(otherCookie)));
  FInfo = MakeComObject<TPowerInfoSystem>();
  FInfo->Init(AppArgument(static_cast<host::IApplication*>(FApp.get())), false);
  FAdapter = dynamic_cast<TGisAdapter*>(FInfo->GisAdapter().get());

  FApp->OpenMap(map);
  EXPECT_EQ(map->Sinks().Count(), 2);  // the other one and the adapter's
  FApp->CloseMap(map);
  EXPECT_EQ(map->Sinks().Count(), 1);
  FApp->CloseProject(project);
  EXPECT_EQ(map->Sinks().Count(), 1);
  map->Unadvise(otherCookie);
  EXPECT_EQ(map->Sinks().Count(), 0);
}

TEST_F(GisAdapterTest, AProjectWithAUsedMapRemindsOfOverdueWorksWhenActivated) {
  TRegIniFile(PowerSettingsKey()).WriteBool(QStringLiteral("Settings"), QStringLiteral("ShowWorkReminder"), true);
  const auto& server = testing::Postgres();
  QList<int> pages;
  // A work whose scheduled end has passed, neither finished nor accepted.
  QSqlQuery overdue(testing::Database());
  ASSERT_TRUE(overdue.exec(QStringLiteral("INSERT INTO Работа (Дата_окончания_по_графику) VALUES ('2020-01-10')")))
      << overdue.lastError().text().toStdString();
  testing::TScopedCatalogueWindows catalogue;
  catalogue->OnShowWorkPlans = [&](int page) { pages << page; };
  auto project = [&](bool used) {
    auto p = NestedProject();
    auto props = p->HostProperties();
    props->SetValue(QStringLiteral("OVPower_ReadDBSettingsFromRegistry"), TVariant(QStringLiteral("No")));
    props->SetValue(QStringLiteral("OVPower_Provider"), TVariant(QStringLiteral("PostgreSQL.1")));
    props->SetValue(QStringLiteral("OVPower_ServerName"),
                    TVariant(QStringLiteral("%1:%2").arg(server.SocketDir).arg(server.Port)));
    props->SetValue(QStringLiteral("OVPower_DBName"), TVariant(testing::SuiteDatabaseName()));
    props->SetValue(QStringLiteral("OVPower_UserName"), TVariant(server.User));
    // The map that uses the plug-in lies two folders deep.
    FDeep->HostProperties()->SetValue(QStringLiteral("UseOrvistaPower"), TVariant(used));
    return p;
  };
  FApp->AddProject(project(false), false);
  EXPECT_TRUE(pages.isEmpty());
  // The test server taken as the user's own: the reminder's connection is not asked about.
  const auto used = project(true);
  testing::TProjectSettingsAsOwn own(*used);
  FApp->AddProject(used, false);
  EXPECT_EQ(pages, QList<int>{4});
  EXPECT_TRUE(FInfo->DBWorkModule()->ADOConnection()->Connected());
  EXPECT_TRUE(overdue.exec(QStringLiteral("DELETE FROM Работа")));
}

// The question and the set-up come together: without them the action
// fails naming them and the map stays as it was.
TEST_F(GisAdapterTest, WithoutTheSetupWindowsTheUseMapActionFailsNamingThemAndLeavesTheMap) {
  auto map = OpenMapWithLayer(5);
  const TVariant used = map->HostProperties()->Value(QStringLiteral("UseOrvistaPower"));
  ui::ScriptedAnswers answers;
  answers.Answer(ui::mrOk);  // the error
  Calls.clear();
  AddAction(map, QStringLiteral("UseMap"))->Execute();
  EXPECT_TRUE(Calls.isEmpty()) << Calls.join(u',').toStdString();
  EXPECT_EQ(map->HostProperties()->Value(QStringLiteral("UseOrvistaPower")).ToBoolean(), used.ToBoolean());
  ASSERT_EQ(answers.Questions().size(), 1);
  EXPECT_EQ(answers.Questions()[0].Type, ui::mtError);
  EXPECT_TRUE(answers.LastText().contains(QStringLiteral("\"SetupWindows\""))) << answers.LastText().toStdString();
}

}  // namespace
}  // namespace tavex
