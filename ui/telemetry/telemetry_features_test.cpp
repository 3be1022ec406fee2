// Telemetered figures on a stand-in map with their objects in the test
// database: which figures a rescan links, and what a message's values do to
// them (switch states by the object's settings, meters out of bounds
// marked), applied on the UI thread only.
#include "ui/telemetry/telemetry_features.h"

#include <thread>

#include <QSqlQuery>

#include "core/log/log.h"
#include "db/module/work_module.h"
#include "platform/data/connection.h"
#include "testing/pg_fixture.h"
#include "testing/keep_log.h"

#include "db/types/type_codes.h"
#include "host/model/host_object.h"
#include "objects/typelib/apparatus_interfaces.h"
#include "objects/typelib/consumers_interfaces.h"
#include "plugin/core/ui_call_queue.h"
#include "testing/switching_map_fixture.h"
#include "ui/telemetry/protocol/fdst_protocol.h"
#include "ui/telemetry/telemetry_client.h"

namespace tavex {
namespace {

class TelemetryFeaturesTest : public TSwitchingMapTest {
 protected:
  void TearDown() override {
    TelemetryFeatures().Clear();
    UICallQueue().Clear();
    TSwitchingMapTest::TearDown();
  }
  // A saved object of the type with its telemetry code and settings.
  ComPtr<IPowerObject> Telemetered(PowerObjectTypesConstants type, int32_t code, const QString& settings = QString()) {
    ComPtr<IPowerObject> o = FInfo->AddObject(ObjectKindNumber(type));
    o->SetName(QStringLiteral("Телеобъект %1").arg(code));
    ComPtr<ITelemetryObject> t = o.As<ITelemetryObject>();
    if (!settings.isEmpty()) t->SetTelemetrySettings(settings);
    t->SetFDSTID(code);
    o->Post();
    return o;
  }
  host::THostFeature& Figure(int32_t seq, int index) {
    return *FItem->HostMap()->HostLayerBySeqID(seq)->AllFeatures().at(size_t(index));
  }
  int State(int index) { return Figure(1, index).ValueOf(QStringLiteral("_State")).ToInteger(); }
  static TTelemetryValues Message(std::vector<TTelemetryValue> values, uint8_t ident = 1) {
    return {ident, std::move(values)};
  }
  static TTelemetryValue Word(uint16_t id, int32_t v) { return {id, 1, v, false, QString::number(v)}; }
};

TEST_F(TelemetryFeaturesTest, ARescanLinksTheFiguresOfTelemeteredObjectsAndValuesSetTheirStates) {
  ComPtr<IPowerObject> sw2 = Telemetered(potSwitch, 40000, QStringLiteral("On=1;Off=2;Unknown=0;Error=3"));
  ComPtr<IPowerObject> sw3 = Telemetered(potSwitch, 7, QStringLiteral("On=1,5;Off=3;Unknown=;Error=5"));
  ComPtr<IPowerObject> meter = Telemetered(potMeter, 8);
  ComPtr<IPowerMeter> m = meter.As<IPowerMeter>();
  m->SetUseHighBound(true);
  m->SetHighControlBound(10);
  meter->Post();
  ComPtr<IPowerObject> none = Telemetered(potSwitch, 0);
  ComPtr<IPowerObject> sw4 = Telemetered(potSwitch, 9, QStringLiteral("On=1;Off=0;Unknown=;Error="));
  OpenMap({{1, 2, "1[3000,];2[90,];",
            {{1, "point", {{0, 0}}, sw2.get()},
             {1, "point", {{10, 0}}, sw3.get()},
             {2, "point", {{20, 0}}, meter.get()},
             {1, "point", {{30, 0}}, none.get()}}},
           {2, 5, "1[3000,];", {{1, "point", {{40, 0}}, sw4.get()}}}});
  CurrentMapEditor = ComPtr<host::IMapEditor>(Editor());
  ComPtr<IMapSettings> settings = FInfo->ActiveMapSettings();
  settings->SetAutoResanTelemetryFeatures(true);
  TTelemetryFeatures& f = TelemetryFeatures();
  f.RescanFeatures(FInfo.get(), QStringLiteral("0"));
  ASSERT_EQ(f.NLinks(), 4);
  ASSERT_NE(f.CodeLink(40000), TTelemetryFeatures::kNoLink);  // a code above 32767 like any other
  EXPECT_EQ(f.Link(int32_t(f.CodeLink(40000))).CommType, 2);
  EXPECT_EQ(f.Link(int32_t(f.CodeLink(7))).CommType, 3);
  EXPECT_TRUE(f.Link(int32_t(f.CodeLink(7))).IsCommutator);
  EXPECT_FALSE(f.Link(int32_t(f.CodeLink(8))).IsCommutator);
  EXPECT_EQ(f.CodeLink(0), TTelemetryFeatures::kNoLink);

  const uint64_t violations = host::HostThreadViolations();
  f.ApplyTelemetryStates(FInfo.get(), Message({Word(40000, 0), Word(7, 5), Word(9, 1), Word(123, 1)}));
  EXPECT_EQ(State(0), 2);  // 0 is unknown in these settings
  EXPECT_EQ(State(1), 3);  // on and error both hold 5: the last list wins
  ComPtr<host::THostDrawingItem> symbol = Figure(2, 0).HostDrawingItem();
  ASSERT_TRUE(symbol && symbol->HasState());
  EXPECT_EQ(symbol->State(), 1);
  f.ApplyTelemetryStates(FInfo.get(), Message({Word(40000, 5)}));
  EXPECT_EQ(State(0), 2);  // 5 means nothing here
  f.ApplyTelemetryStates(FInfo.get(), Message({Word(40000, 1)}, 142));
  EXPECT_EQ(State(0), 2);  // a message not for the map
  f.ApplyTelemetryStates(FInfo.get(), Message({{9, 6, 0, false, QStringLiteral("0")}}));
  EXPECT_EQ(symbol->State(), 0);

  // A meter above its upper bound is marked when notifications and
  // flashing are on; its value is the figure's text either way.
  FInfo->SetCheckTeleobjectNotifiers(true);
  FInfo->SetFlashTeleobjectOnMap(true);
  f.ApplyTelemetryStates(FInfo.get(), Message({{8, 4, 0, false, QStringLiteral("12,50")}}));
  EXPECT_TRUE(Figure(1, 2).Marked());
  EXPECT_EQ(Figure(1, 2).ValueOf(QStringLiteral("_Text")).ToString(), QStringLiteral("12,50"));
  EXPECT_EQ(Figure(1, 2).RecordState(), 1);  // the edit was finished
  f.ApplyTelemetryStates(FInfo.get(), Message({{8, 4, 0, false, QStringLiteral("9,00")}}));
  EXPECT_FALSE(Figure(1, 2).Marked());  // the marks are dropped first
  EXPECT_EQ(host::HostThreadViolations(), violations);

  // With the automatic rescan off the links stay as they were.
  settings->SetAutoResanTelemetryFeatures(false);
  CurrentMapEditor.reset();
  f.RescanFeatures(FInfo.get(), QStringLiteral("0"));
  EXPECT_EQ(f.NLinks(), 4);
}

// While the server is away the rescans, run several times a minute, leave
// the database alone: the links found before stay, and the main connection
// is made again by the connection check, not by a rescan. The log hears of
// a rescan only when it changed the list.
TEST_F(TelemetryFeaturesTest, RescansWaitForALostDatabaseAndLogOnlyAChangedList) {
  const testing::TKeepLog keepLog;
  SetLogDirectFileName(FSettings.Path(QStringLiteral("test.log")));
  SetLogPrecision(lpMain);
  ComPtr<IPowerObject> sw = Telemetered(potSwitch, 17, QStringLiteral("On=1;Off=0;Unknown=;Error="));
  ComPtr<IPowerObject> other = Telemetered(potSwitch, 0, QStringLiteral("On=1;Off=0;Unknown=;Error="));
  OpenMap({{1, 2, "1[3000,];", {{1, "point", {{0, 0}}, sw.get()}, {1, "point", {{10, 0}}, other.get()}}}});
  CurrentMapEditor = ComPtr<host::IMapEditor>(Editor());
  FInfo->ActiveMapSettings()->SetAutoResanTelemetryFeatures(true);
  TTelemetryFeatures& f = TelemetryFeatures();
  auto rescanLines = [&] {
    FlushLog();
    int n = 0;
    for (const QString& line : testing::LogLines(FSettings.Path(QStringLiteral("test.log"))))
      if (line.startsWith(QStringLiteral("TelemetryThread: "))) ++n;
    return n;
  };
  for (int i = 0; i < 3; ++i) f.RescanFeatures(FInfo.get(), QStringLiteral("0"));
  ASSERT_EQ(f.NLinks(), 1);
  EXPECT_EQ(rescanLines(), 1);  // the list as found first; the same list again is no news

  TADOConnection* connection = FInfo->DBWorkModule()->ADOConnection();
  {
    QSqlQuery pid(connection->Database());
    ASSERT_TRUE(pid.exec("SELECT pg_backend_pid()") && pid.next());
    QSqlQuery kill(testing::Database());
    ASSERT_TRUE(kill.exec(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid.value(0).toInt())));
  }
  EXPECT_ANY_THROW(connection->Execute("SELECT 1"));
  ASSERT_FALSE(connection->Connected());
  for (int i = 0; i < 3; ++i) f.RescanFeatures(FInfo.get(), QStringLiteral("0"));
  EXPECT_FALSE(connection->Connected());
  EXPECT_EQ(f.NLinks(), 1);
  EXPECT_NE(f.CodeLink(17), TTelemetryFeatures::kNoLink);
  EXPECT_EQ(rescanLines(), 1);

  ASSERT_TRUE(TryConnectDatabase());
  other.As<ITelemetryObject>()->SetFDSTID(19);
  other->Post();
  f.RescanFeatures(FInfo.get(), QStringLiteral("0"));
  EXPECT_EQ(f.NLinks(), 2);
  EXPECT_EQ(rescanLines(), 2);
}

TEST(TelemetryValuesTest, MessagesDecodeIntoTheTextsOfTheMap) {
  TFDSTMessage m;
  m.AddParam(1, 1)->SetAsWord(65535);
  m.AddParam(2, 2)->SetAsInt(-5);
  m.AddParam(3, 4)->SetAsFloat(12.5f);
  m.AddParam(4, 6)->SetAsBoolean(true);
  m.Head().Ident = 7;
  const TTelemetryValues v = DecodeTelemetryValues(m);
  EXPECT_EQ(v.Ident, 7);
  ASSERT_EQ(v.Values.size(), 4u);
  EXPECT_EQ(v.Values[0].Integer, 65535);
  EXPECT_EQ(v.Values[0].Text, QStringLiteral("65535"));
  EXPECT_EQ(v.Values[1].Integer, -5);
  EXPECT_EQ(v.Values[2].Text, QStringLiteral("12,50"));
  EXPECT_TRUE(v.Values[3].Boolean);
  EXPECT_EQ(v.Values[3].Text, QStringLiteral("1"));
  EXPECT_EQ(CommTypeOf(QStringLiteral("On=1;Off=0;Unknown=;Error=")), 1);
  EXPECT_EQ(CommTypeOf(QStringLiteral("On=1;Off=2;Unknown=0;Error=3")), 2);
  EXPECT_EQ(CommTypeOf(QStringLiteral("On=1;Off=2;Unknown=0;Error=3;")), 3);
}

// The telemetry thread decodes a message and hands it over; the figures
// change only when the UI thread runs its queue.
class TApplyingThread : public TFDSTTelemetryThread {
 public:
  TApplyingThread() : TFDSTTelemetryThread(TTelemetryClientOptions{}) {}
  using TFDSTTelemetryThread::ApplyTelemetryStates;
};

TEST_F(TelemetryFeaturesTest, AMessageFromTheTelemetryThreadIsAppliedOnTheUIThread) {
  ComPtr<IPowerObject> sw = Telemetered(potSwitch, 11, QStringLiteral("On=1;Off=0;Unknown=;Error="));
  OpenMap({{1, 2, "1[3000,];", {{1, "point", {{0, 0}}, sw.get(), 0}}}});
  CurrentMapEditor = ComPtr<host::IMapEditor>(Editor());
  FInfo->ActiveMapSettings()->SetAutoResanTelemetryFeatures(true);
  TelemetryFeatures().RescanFeatures(FInfo.get(), QStringLiteral("0"));
  ASSERT_EQ(TelemetryFeatures().NLinks(), 1);
  UICallQueue().Clear();
  const uint64_t violations = host::HostThreadViolations();
  TApplyingThread thread;
  std::thread sender([&] {
    TFDSTMessage m;
    m.AddParam(11, 1)->SetAsWord(1);
    thread.ApplyTelemetryStates(m);
  });
  sender.join();
  EXPECT_EQ(State(0), 0);
  EXPECT_EQ(UICallQueue().Count(), 1u);
  UICallQueue().Run();
  EXPECT_EQ(State(0), 1);
  EXPECT_EQ(host::HostThreadViolations(), violations);
}

}  // namespace
}  // namespace tavex
