// Switch states and measured values on the demo map against the test
// database: the lists built from the configured figures, the states read by
// key or through the object's GUID, the figures written by the redraws, and
// the refresh thread bringing a changed row onto the map by itself.
#include "plugin/map/switch_states.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDeadlineTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include "core/log/log.h"
#include "db/dialect/dialect.h"
#include "db/module/work_module.h"
#include "db/schema/schema.h"
#include "host/model/application.h"
#include "host/model/commands.h"
#include "host/model/features.h"
#include "host/model/map.h"
#include "host/model/project.h"
#include "host/model/project_file.h"
#include "platform/data/connection.h"
#include "plugin/core/gis_adapter.h"
#include "plugin/core/module_state.h"
#include "plugin/core/power_info_system.h"
#include "plugin/core/power_services.h"
#include "plugin/core/refresh_thread.h"
#include "plugin/core/telemetry_thread.h"
#include "plugin/core/test_support.h"
#include "testing/pg_fixture.h"
#include "testing/plugin_fixture.h"
#include "testing/schema_database.h"

namespace tavex {
namespace {

const QString kBreakerGUID = QStringLiteral("{6A1F0E1C-0000-4000-8000-000000001002}");

void Exec(const QString& sql) {
  QSqlQuery q(testing::Database());
  ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
}

class SwitchStatesTest : public testing::TPluginTest {
 protected:
  static void SetUpTestSuite() {
    QSqlDatabase db = testing::SchemaDatabase();
    // Two switches (one reached by its key, one by its GUID) and a meter.
    Exec(QStringLiteral(
        "INSERT INTO Объект (Код_объекта, Код_типа_объекта, Наименование, GUID) VALUES "
        "(1001, 71, 'В-1', '{6A1F0E1C-0000-4000-8000-000000001001}'), (1002, 72, 'Р-2', '%1'), "
        "(1003, 90, 'Счётчик', '{6A1F0E1C-0000-4000-8000-000000001003}')")
             .arg(kBreakerGUID));
    Exec(QStringLiteral("INSERT INTO Оборудование (Код_оборудования) VALUES (1001), (1002), (1003)"));
    Exec(QStringLiteral("INSERT INTO Коммутатор (Код_коммутатора, Состояние) VALUES (1001, true), (1002, false)"));
    Exec(QStringLiteral(
        "INSERT INTO Справочник_измеряемых_характеристик (Код_измеряемой_характеристики, Единица_измерения) "
        "VALUES (7, 'кВ')"));
    Exec(QStringLiteral("INSERT INTO Измерительный_прибор (Код_прибора, Код_измеряемой_характеристики, "
                        "Последнее_значение) VALUES (1003, 7, 10.5)"));
  }

  void SetUp() override {
    UseServices(InstallSwitchStateServices, UninstallSwitchStateServices);
    ResetRedrawTimes();
    SetLogDirectFileName(FSettings.Path(QStringLiteral("test.log")));
    SetLogPrecision(lpMain);
    const QString demo = testing::DemoProjectFile();
    ASSERT_FALSE(demo.isEmpty()) << "host/demo/demo.json not found";
    FProject = host::LoadProjectFile(demo);
    FItem = FProject->MapItems().front();
    if (!FItem->IsOpen()) FItem->OpenWindow();
    OpenInfoSystem();
    PointAtDatabase();
    ComPtr<IMapSettings> settings = FInfo->ActiveMapSettings();
    settings->SetMap(TVariant(ComPtr<IUnknown>(static_cast<host::IProjectMap*>(FItem.get())).As<IDispatch>()));
    settings->ReadSettingsFromMap();
    CurrentMapEditor = FItem->HostEditor();
    // The map is set up for the plug-in: it carries the refresh action.
    FItem->HostEditor()->Actions()->Add(QString::fromLatin1(kRefreshCommutatorsAction));

    // The demo's switching layer: В-1 by key, Р-2 by GUID, a meter, and a
    // switch whose link is no number.
    FLayer = FItem->HostMap()->HostLayerBySeqID(2);
    ASSERT_TRUE(FLayer);
    const auto& figures = FLayer->AllFeatures();
    ASSERT_EQ(figures.size(), 3u);
    FOn = figures[0];
    FOff = figures[1];
    FMeter = figures[2];
    FOn->SetLinkObject(true, QStringLiteral("1001"));
    FOff->SetLinkObject(true, kBreakerGUID);
    FMeter->SetLinkObject(true, QStringLiteral("1003"));
    FBad = FLayer->AddFeature(1, host::TGeometryType::Point, {QPointF(200, 50)});
    FBad->SetLinkObject(true, QStringLiteral("12a"));
    FUnlinked = FLayer->AddFeature(1, host::TGeometryType::Point, {QPointF(210, 50)});
    FUnlinked->SetLinkObject(true, QString());
    FInfo->Set_MapViewMode(mmOperative, false);
  }

  void TearDown() override {
    SetStateReadHook(nullptr);
    {
      std::lock_guard<std::recursive_mutex> m(FInfo->MeasureDevCS);
      FreeMeasurerList();
      std::lock_guard<std::recursive_mutex> c(FInfo->CommutatorsCS);
      FreeCommutatorList();
    }
    CurrentMapEditor.reset();
    TPluginTest::TearDown();
  }

  static TVariant State(const ComPtr<host::THostFeature>& f) { return f->ValueOf(QStringLiteral("_State")); }
  static QString Text(const ComPtr<host::THostFeature>& f) {
    const TVariant v = f->ValueOf(QStringLiteral("_Text"));
    return v.IsEmpty() || v.IsNull() ? QString() : v.ToString();
  }
  void FillBoth() {
    FillCommutatorList(FInfo.get());
    FillMeasurerList(FInfo.get());
  }
  void ReadBoth() {
    ReadCommutatorStates(FInfo.get());
    ReadMeasurersStates(FInfo.get());
  }
  QStringList Log() const { return testing::LogLines(FSettings.Path(QStringLiteral("test.log"))); }

  ComPtr<host::THostProject> FProject;
  ComPtr<host::THostProjectMap> FItem;
  ComPtr<host::THostLayer> FLayer;
  ComPtr<host::THostFeature> FOn, FOff, FMeter, FBad, FUnlinked;
};

TEST_F(SwitchStatesTest, ListsTakeTheLinkedFiguresOfTheConfiguredTypes) {
  FillBoth();
  // Last figure first is how the passes walk; the lists keep figure order.
  const auto switches = CommutatorRecords(FInfo.get());
  QStringList links;
  for (const auto& r : switches) {
    links << r.LinkStr;
    EXPECT_EQ(r.State, StateUnknown);
    EXPECT_TRUE(r.Changed);
  }
  EXPECT_EQ(links, (QStringList{QStringLiteral("1001"), kBreakerGUID, QStringLiteral("12a")}));
  const auto meters = MeasurerRecords(FInfo.get());
  ASSERT_EQ(meters.size(), 1u);
  EXPECT_EQ(meters[0].LinkStr, QStringLiteral("1003"));
  EXPECT_TRUE(meters[0].State.isEmpty());

  // A rebuild replaces the list rather than adding to it.
  FillCommutatorList(FInfo.get());
  EXPECT_EQ(CommutatorRecords(FInfo.get()).size(), 3u);
}

TEST_F(SwitchStatesTest, StatesReadByKeyOrThroughTheObjectAndWrittenIntoTheFigures) {
  FillBoth();
  ReadBoth();
  const auto switches = CommutatorRecords(FInfo.get());
  ASSERT_EQ(switches.size(), 3u);
  EXPECT_EQ(switches[0].State, StateOn);   // "1001": the row with that key
  EXPECT_EQ(switches[1].State, StateOff);  // the GUID: through "Объект"
  EXPECT_EQ(switches[2].State, StateUnknown);
  EXPECT_TRUE(Log().contains(QStringLiteral(
      "Исключение EConvertError ('12a' is not a valid integer value) в процедуре "
      "TPowerInfoSystem.ReadCommutatorStates)")));
  EXPECT_EQ(MeasurerRecords(FInfo.get())[0].State, QStringLiteral("10.5 кВ"));

  FOn->SetValueOf(QStringLiteral("_State"), TVariant(false));
  FOff->SetValueOf(QStringLiteral("_State"), TVariant(true));
  RefreshCommutators(FInfo.get(), false);
  RefreshMeasurers(FInfo.get(), false);
  EXPECT_TRUE(State(FOn).ToBoolean());
  EXPECT_FALSE(State(FOff).ToBoolean());
  EXPECT_FALSE(State(FBad).ToBoolean()) << "unknown draws as off";
  EXPECT_EQ(Text(FMeter), QStringLiteral("10.5 кВ"));
  for (const auto& r : CommutatorRecords(FInfo.get())) EXPECT_FALSE(r.Changed);

  // A meter that has read nothing is labelled with nothing, not with its unit;
  // one whose quantity names no unit shows the value alone.
  Exec(QStringLiteral("UPDATE Измерительный_прибор SET Последнее_значение = NULL WHERE Код_прибора = 1003"));
  ReadMeasurersStates(FInfo.get());
  RefreshMeasurers(FInfo.get(), true);
  EXPECT_EQ(MeasurerRecords(FInfo.get())[0].State, QString());
  EXPECT_EQ(Text(FMeter), QString());
  Exec(QStringLiteral("UPDATE Измерительный_прибор SET Последнее_значение = 7 WHERE Код_прибора = 1003"));
  Exec(QStringLiteral("UPDATE Справочник_измеряемых_характеристик SET Единица_измерения = NULL "
                      "WHERE Код_измеряемой_характеристики = 7"));
  ReadMeasurersStates(FInfo.get());
  EXPECT_EQ(MeasurerRecords(FInfo.get())[0].State, QStringLiteral("7"));
  // The suite's rows as the other tests read them.
  Exec(QStringLiteral("UPDATE Справочник_измеряемых_характеристик SET Единица_измерения = 'кВ' "
                      "WHERE Код_измеряемой_характеристики = 7"));
  Exec(QStringLiteral("UPDATE Измерительный_прибор SET Последнее_значение = 10.5 WHERE Код_прибора = 1003"));
}

TEST_F(SwitchStatesTest, AListRebuiltDuringAReadingPassDropsItsResults) {
  FillBoth();
  // The map changes while the pass reads: the rebuilt lists keep their
  // unknown states rather than take states read for the old records.
  SetStateReadHook([this] {
    FillCommutatorList(FInfo.get());
    FillMeasurerList(FInfo.get());
  });
  ReadBoth();
  SetStateReadHook(nullptr);
  for (const auto& r : CommutatorRecords(FInfo.get())) EXPECT_EQ(r.State, StateUnknown) << r.LinkStr.toStdString();
  EXPECT_TRUE(MeasurerRecords(FInfo.get())[0].State.isEmpty());
  // The next pass reads them.
  ReadBoth();
  EXPECT_EQ(CommutatorRecords(FInfo.get())[0].State, StateOn);
  EXPECT_EQ(MeasurerRecords(FInfo.get())[0].State, QStringLiteral("10.5 кВ"));
}

TEST_F(SwitchStatesTest, AGUIDHoldingAQuoteIsLookedUpAsData) {
  FOff->SetLinkObject(true, QStringLiteral("{x'); DELETE FROM Коммутатор; --}"));
  FillCommutatorList(FInfo.get());
  ReadCommutatorStates(FInfo.get());
  EXPECT_EQ(CommutatorRecords(FInfo.get())[1].State, StateUnknown);
  QSqlQuery q(testing::Database());
  ASSERT_TRUE(q.exec(QStringLiteral("SELECT count(*) FROM Коммутатор")) && q.next());
  EXPECT_EQ(q.value(0).toInt(), 2);

  // A GUID holding the array's own quoting characters is found as it stands.
  Exec(QStringLiteral("INSERT INTO Объект (Код_объекта, Код_типа_объекта, Наименование, GUID) VALUES "
                      "(1004, 71, 'В-4', E'{a''b\"c\\\\d,e}')"));
  Exec(QStringLiteral("INSERT INTO Оборудование (Код_оборудования) VALUES (1004)"));
  Exec(QStringLiteral("INSERT INTO Коммутатор (Код_коммутатора, Состояние) VALUES (1004, true)"));
  FOff->SetLinkObject(true, QStringLiteral("{a'b\"c\\d,e}"));
  FillCommutatorList(FInfo.get());
  ReadCommutatorStates(FInfo.get());
  EXPECT_EQ(CommutatorRecords(FInfo.get())[1].State, StateOn);
  Exec(QStringLiteral("DELETE FROM Коммутатор WHERE Код_коммутатора = 1004"));
  Exec(QStringLiteral("DELETE FROM Объект WHERE Код_объекта = 1004"));
}

// The refresh thread's pass costs one statement whatever the number of
// switches and however they are linked; a key without a switch row costs one
// more, which looks the link up as a GUID.
TEST_F(SwitchStatesTest, APassReadsKeysAndGUIDsInOneStatement) {
  FillCommutatorList(FInfo.get());
  ReadCommutatorStates(FInfo.get());  // the session opened
  TADOConnection& connection = *FInfo->DBWorkModule()->ADOConnection();
  QStringList statements;
  connection.OnStatement = [&](const QString& s) { statements << s; };
  ReadCommutatorStates(FInfo.get());
  EXPECT_EQ(statements.size(), 1) << statements.join('\n').toStdString();
  EXPECT_EQ(CommutatorRecords(FInfo.get())[0].State, StateOn);
  EXPECT_EQ(CommutatorRecords(FInfo.get())[1].State, StateOff);

  FBad->SetLinkObject(true, QStringLiteral("1003"));  // the meter: no switch row
  FillCommutatorList(FInfo.get());
  ReadCommutatorStates(FInfo.get());  // a new list's first pass also counts the table
  statements.clear();
  ReadCommutatorStates(FInfo.get());
  connection.OnStatement = nullptr;
  EXPECT_EQ(statements.size(), 2) << statements.join('\n').toStdString();
  EXPECT_EQ(CommutatorRecords(FInfo.get())[2].State, StateUnknown);
  EXPECT_EQ(CommutatorRecords(FInfo.get())[0].State, StateOn);
}

// A GUID found once is read by its object's key, with the object's GUID
// read along: when the GUID moves to another object, the pass that sees it
// looks the GUID up again and reads the new object's state.
TEST_F(SwitchStatesTest, AGUIDLinkFollowsItsGUIDToAnotherObject) {
  FillCommutatorList(FInfo.get());
  ReadCommutatorStates(FInfo.get());
  TADOConnection& connection = *FInfo->DBWorkModule()->ADOConnection();
  QStringList statements;
  connection.OnStatement = [&](const QString& s) { statements << s; };
  ReadCommutatorStates(FInfo.get());
  ASSERT_EQ(statements.size(), 1) << statements.join('\n').toStdString();
  EXPECT_FALSE(statements[0].contains(kBreakerGUID)) << statements[0].toStdString();
  EXPECT_EQ(CommutatorRecords(FInfo.get())[1].State, StateOff);

  Exec(QStringLiteral("UPDATE Объект SET GUID = NULL WHERE Код_объекта = 1002"));
  Exec(QStringLiteral("INSERT INTO Объект (Код_объекта, Код_типа_объекта, Наименование, GUID) VALUES "
                      "(1005, 71, 'В-5', '%1')")
           .arg(kBreakerGUID));
  Exec(QStringLiteral("INSERT INTO Оборудование (Код_оборудования) VALUES (1005)"));
  Exec(QStringLiteral("INSERT INTO Коммутатор (Код_коммутатора, Состояние) VALUES (1005, true)"));
  statements.clear();
  ReadCommutatorStates(FInfo.get());
  EXPECT_EQ(statements.size(), 2) << statements.join('\n').toStdString();
  EXPECT_EQ(CommutatorRecords(FInfo.get())[1].State, StateOn);
  // The object that lost the GUID changes; the figure keeps the new one.
  Exec(QStringLiteral("UPDATE Коммутатор SET Состояние = false WHERE Код_коммутатора = 1005"));
  Exec(QStringLiteral("UPDATE Коммутатор SET Состояние = true WHERE Код_коммутатора = 1002"));
  statements.clear();
  ReadCommutatorStates(FInfo.get());
  EXPECT_EQ(statements.size(), 1) << statements.join('\n').toStdString();
  EXPECT_EQ(CommutatorRecords(FInfo.get())[1].State, StateOff);

  // Gone altogether: the figure keeps the last state read, as for a GUID never found.
  Exec(QStringLiteral("DELETE FROM Коммутатор WHERE Код_коммутатора = 1005"));
  Exec(QStringLiteral("DELETE FROM Оборудование WHERE Код_оборудования = 1005"));
  Exec(QStringLiteral("DELETE FROM Объект WHERE Код_объекта = 1005"));
  ReadCommutatorStates(FInfo.get());
  connection.OnStatement = nullptr;
  EXPECT_EQ(CommutatorRecords(FInfo.get())[1].State, StateOff);
  EXPECT_EQ(CommutatorRecords(FInfo.get())[0].State, StateOn);
  Exec(QStringLiteral("UPDATE Коммутатор SET Состояние = false WHERE Код_коммутатора = 1002"));
  Exec(QStringLiteral("UPDATE Объект SET GUID = '%1' WHERE Код_объекта = 1002").arg(kBreakerGUID));

  // A meter's value (two columns) read the same way, pass after pass.
  FMeter->SetLinkObject(true, QStringLiteral("{6A1F0E1C-0000-4000-8000-000000001003}"));
  FillMeasurerList(FInfo.get());
  for (int pass = 0; pass < 2; ++pass) {
    ReadMeasurersStates(FInfo.get());
    ASSERT_EQ(MeasurerRecords(FInfo.get()).size(), 1u);
    EXPECT_EQ(MeasurerRecords(FInfo.get())[0].State, QStringLiteral("10.5 кВ")) << pass;
  }
}

// A table whose rows the map's links mostly name is read whole; one with
// many rows no figure shows is read by the links' keys. Both give each
// figure its own row's state.
TEST_F(SwitchStatesTest, ATableMostlyOnTheMapIsReadWholeAndALargerOneByKeys) {
  TADOConnection& connection = *FInfo->DBWorkModule()->ADOConnection();
  QStringList statements;
  const auto pass = [&] {
    statements.clear();
    connection.OnStatement = [&](const QString& s) { statements << s; };
    ReadCommutatorStates(FInfo.get());
    connection.OnStatement = nullptr;
    EXPECT_EQ(CommutatorRecords(FInfo.get())[0].State, StateOn);
    EXPECT_EQ(CommutatorRecords(FInfo.get())[1].State, StateOff);
    return statements.join('\n');
  };
  const auto addSwitch = [](int Key) {
    Exec(QStringLiteral("INSERT INTO Объект (Код_объекта, Код_типа_объекта, Наименование) VALUES (%1, 71, 'В')").arg(Key));
    Exec(QStringLiteral("INSERT INTO Оборудование (Код_оборудования) VALUES (%1)").arg(Key));
    Exec(QStringLiteral("INSERT INTO Коммутатор (Код_коммутатора, Состояние) VALUES (%1, true)").arg(Key));
  };
  // Two keys (one without a switch row) of three rows, one of them off the
  // map and on: it reaches no figure.
  FBad->SetLinkObject(true, QStringLiteral("1003"));
  addSwitch(1006);
  FillCommutatorList(FInfo.get());
  pass();
  EXPECT_FALSE(pass().contains(QStringLiteral("Код_коммутатора = ANY"))) << statements.join('\n').toStdString();
  EXPECT_EQ(CommutatorRecords(FInfo.get())[2].State, StateUnknown);

  for (int k = 1007; k <= 1009; ++k) addSwitch(k);
  FillCommutatorList(FInfo.get());
  pass();
  EXPECT_TRUE(pass().contains(QStringLiteral("Код_коммутатора = ANY"))) << statements.join('\n').toStdString();
  EXPECT_EQ(CommutatorRecords(FInfo.get())[2].State, StateUnknown);
  Exec(QStringLiteral("DELETE FROM Коммутатор WHERE Код_коммутатора >= 1006"));
  Exec(QStringLiteral("DELETE FROM Оборудование WHERE Код_оборудования >= 1006"));
  Exec(QStringLiteral("DELETE FROM Объект WHERE Код_объекта >= 1006"));
}

// A batch that cannot be read fails the whole pass: no switch takes a state
// read in that pass, so the map never shows some states new and others old.
TEST_F(SwitchStatesTest, AFailingBatchFailsTheWholePass) {
  FillCommutatorList(FInfo.get());
  // The GUID batch reads "Объект", which has lost its column; the key batch reads only "Коммутатор".
  Exec(QStringLiteral("ALTER TABLE Объект RENAME COLUMN GUID TO GUID_прежний"));
  ReadCommutatorStates(FInfo.get());
  Exec(QStringLiteral("ALTER TABLE Объект RENAME COLUMN GUID_прежний TO GUID"));
  for (const auto& r : CommutatorRecords(FInfo.get())) EXPECT_EQ(r.State, StateUnknown) << r.LinkStr.toStdString();
  bool logged = false;
  for (const QString& line : Log())
    logged = logged || (line.contains(QStringLiteral("guid")) && line.contains(QStringLiteral("ReadCommutatorStates")));
  EXPECT_TRUE(logged) << Log().join('\n').toStdString();
  ReadCommutatorStates(FInfo.get());
  EXPECT_EQ(CommutatorRecords(FInfo.get())[0].State, StateOn);
  EXPECT_EQ(CommutatorRecords(FInfo.get())[1].State, StateOff);
}

TEST_F(SwitchStatesTest, TheNormalModeWritesOffAndEmptyTextsIntoEveryFigure) {
  FillBoth();
  ReadBoth();
  RefreshCommutators(FInfo.get(), true);
  RefreshMeasurers(FInfo.get(), true);
  ASSERT_TRUE(State(FOn).ToBoolean());
  ASSERT_FALSE(Text(FMeter).isEmpty());

  FInfo->Set_MapViewMode(mmNormal, false);  // redraws, forced
  EXPECT_EQ(FInfo->Get_MapViewMode(), mmNormal);
  EXPECT_EQ(FInfo->ActiveMapSettings()->MapViewMode(), mmNormal);
  EXPECT_FALSE(State(FOn).ToBoolean());
  EXPECT_FALSE(State(FOff).ToBoolean());
  EXPECT_TRUE(Text(FMeter).isEmpty());
}

TEST_F(SwitchStatesTest, TwoRedrawsWithinTheIntervalWriteOnceUnlessForced) {
  FillCommutatorList(FInfo.get());
  ReadCommutatorStates(FInfo.get());
  RefreshCommutators(FInfo.get(), false);
  ASSERT_TRUE(State(FOn).ToBoolean());

  Exec(QStringLiteral("UPDATE Коммутатор SET Состояние = false WHERE Код_коммутатора = 1001"));
  ReadCommutatorStates(FInfo.get());
  ASSERT_TRUE(CommutatorRecords(FInfo.get())[0].Changed);
  RefreshCommutators(FInfo.get(), false);
  EXPECT_TRUE(State(FOn).ToBoolean()) << "the second redraw within two seconds writes nothing";
  RefreshCommutators(FInfo.get(), true);
  EXPECT_FALSE(State(FOn).ToBoolean());
  Exec(QStringLiteral("UPDATE Коммутатор SET Состояние = true WHERE Код_коммутатора = 1001"));
}

TEST_F(SwitchStatesTest, RedrawsNeedAMapWindowWithThePluginsAction) {
  FillCommutatorList(FInfo.get());
  ReadCommutatorStates(FInfo.get());
  FOn->SetValueOf(QStringLiteral("_State"), TVariant(false));
  CurrentMapEditor.reset();
  RefreshCommutators(FInfo.get(), true);
  EXPECT_FALSE(State(FOn).ToBoolean());

  // A map window without the plug-in's action is not the plug-in's map.
  auto bare = FProject->NewMap(QStringLiteral("Чужая"));
  bare->OpenWindow();
  CurrentMapEditor = bare->HostEditor();
  RefreshCommutators(FInfo.get(), true);
  EXPECT_FALSE(State(FOn).ToBoolean());
}

TEST_F(SwitchStatesTest, LeavingTheNormalModeWithFillingRebuildsBothLists) {
  FInfo->Set_MapViewMode(mmNormal, false);
  EXPECT_TRUE(CommutatorRecords(FInfo.get()).empty());
  // The same mode again changes nothing.
  FInfo->Set_MapViewMode(mmNormal, true);
  EXPECT_TRUE(CommutatorRecords(FInfo.get()).empty());
  FInfo->Set_MapViewMode(mmOperative, true);
  EXPECT_EQ(CommutatorRecords(FInfo.get()).size(), 3u);
  EXPECT_EQ(MeasurerRecords(FInfo.get()).size(), 1u);
}

TEST_F(SwitchStatesTest, ARowSwitchedInTheDatabaseReachesTheFigureThroughTheRefreshThread) {
  ASSERT_TRUE(RefreshThread);
  FillBoth();
  RefreshCommutators(FInfo.get(), true);
  ASSERT_FALSE(State(FOff).ToBoolean());
  RefreshThread->Resume();
  Exec(QStringLiteral("UPDATE Коммутатор SET Состояние = true WHERE Код_коммутатора = 1002"));
  // Idle calls the redraw often; the thread reads once a second, the redraw
  // passes every two seconds. Nothing signals the new state, so it is polled
  // as idle would; the deadline only guards against a hang.
  const QDeadlineTimer deadline(120000);
  while (!State(FOff).ToBoolean() && !deadline.hasExpired()) {
    RefreshCommutators(FInfo.get(), false);
    QThread::msleep(50);
  }
  EXPECT_TRUE(State(FOff).ToBoolean());
  EXPECT_EQ(RefreshThread->StopThreadSync(10000), WAIT_OBJECT_0);
  Exec(QStringLiteral("UPDATE Коммутатор SET Состояние = false WHERE Код_коммутатора = 1002"));
}

}  // namespace
}  // namespace tavex
