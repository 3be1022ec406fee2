// The telemetry members: the client thread started, asked after and
// stopped, its reconnection countdown, and the telemetry codes looked up in
// the test database.
#include <gtest/gtest.h>

#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <atomic>

#include "core/log/log.h"
#include "db/dialect/dialect.h"
#include "db/module/work_module.h"
#include "db/schema/schema.h"
#include "host/model/application.h"
#include "plugin/core/power_info_system.h"
#include "plugin/core/telemetry_thread.h"
#include "plugin/core/test_support.h"
#include "testing/pg_fixture.h"
#include "testing/plugin_fixture.h"
#include "testing/schema_database.h"

namespace tavex {
namespace {

// A client that waits for its "server" a while, then listens; the test
// decides when the answer comes.
std::atomic<bool> gServerAnswers{false};
std::atomic<bool> gEndAtOnce{false};

class TScriptedTelemetryThread : public TTelemetryThread {
 public:
  ~TScriptedTelemetryThread() override { Finish(); }

 protected:
  void Execute() override {
    if (gEndAtOnce) return;
    SetState(fdstWaitConnection);
    SetReconnectionDelay(3000);
    while (!gServerAnswers)
      if (WaitForStop(10)) return;
    ClearReconnection();
    SetState(fdstListen);
    while (!WaitForStop(10)) {
    }
  }
};

// The addresses the clients were made for, in order.
QStringList gMadeFor;

std::unique_ptr<TTelemetryThread> MakeScriptedThread(TPowerInfoSystem* InfoSystem) {
  gMadeFor << (InfoSystem ? InfoSystem->FDSTSourceAddress() : QStringLiteral("<none>"));
  return std::make_unique<TScriptedTelemetryThread>();
}

class TelemetryMembersTest : public testing::TPluginTest {
 protected:
  void SetUp() override {
    gServerAnswers = false;
    gEndAtOnce = false;
    gMadeFor.clear();
    SetLogDirectFileName(FSettings.Path(QStringLiteral("test.log")));
    SetLogPrecision(lpMain);
    OpenInfoSystem();
    PointAtDatabase();
    // Init made a suspended client of the plain kind; the tests make their own.
    TelemetryThread.reset();
    SetTelemetryThreadFactory(&MakeScriptedThread);
  }
  void TearDown() override {
    SetTelemetryThreadFactory(nullptr);
    gServerAnswers = true;
    TPluginTest::TearDown();
  }
  static void Exec(const QString& sql) {
    QSqlQuery q(testing::Database());
    ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
  }
  QStringList Log() const { return testing::LogLines(FSettings.Path(QStringLiteral("test.log"))); }
};

TEST_F(TelemetryMembersTest, StartTwiceMakesOneThreadThatIsActiveOnlyWhenListening) {
  FInfo->StartFDST();
  ASSERT_TRUE(TelemetryThread);
  TTelemetryThread* first = TelemetryThread.get();
  FInfo->StartFDST();
  EXPECT_EQ(TelemetryThread.get(), first);
  EXPECT_FALSE(TelemetryThread->Suspended());
  EXPECT_FALSE(FInfo->FDSTActive()) << "the server has not answered yet";

  // While it waits to reconnect, the countdown runs down from the deadline.
  QThread::msleep(100);
  const int32_t left = TelemetryThread->ReconnectionTime();
  EXPECT_GT(left, 2000);
  EXPECT_LE(left, 3000);
  EXPECT_EQ(TelemetryThread->State(), fdstWaitConnection);

  gServerAnswers = true;
  for (int i = 0; i < 500 && !FInfo->FDSTActive(); ++i) QThread::msleep(10);
  EXPECT_TRUE(FInfo->FDSTActive());
  EXPECT_LE(TelemetryThread->ReconnectionTime(), 0);

  FInfo->StopFDST();
  EXPECT_FALSE(TelemetryThread);
  EXPECT_FALSE(FInfo->FDSTActive());
  // Starting after a stop makes a new client.
  FInfo->StartFDST();
  EXPECT_TRUE(TelemetryThread);
}

TEST_F(TelemetryMembersTest, StopWithoutAThreadIsSilentAndAnEndedThreadIsForgotten) {
  const int before = Log().size();
  FInfo->StopFDST();
  EXPECT_EQ(Log().size(), before);

  // A suspended client is resumed by the start, and stopped as well.
  TelemetryThread = CreateTelemetryThread(true);
  ASSERT_TRUE(TelemetryThread->Suspended());
  FInfo->StopFDST();
  EXPECT_FALSE(TelemetryThread);

  gEndAtOnce = true;
  FInfo->StartFDST();
  ASSERT_TRUE(TelemetryThread);
  for (int i = 0; i < 500 && !TelemetryThread->Finished(); ++i) QThread::msleep(10);
  EXPECT_FALSE(FInfo->FDSTActive());
  EXPECT_FALSE(TelemetryThread) << "the ended client was freed";
}

// Init makes a suspended client when telemetry does not start by itself;
// the address typed afterwards is the one the start connects to, at once.
TEST_F(TelemetryMembersTest, StartTakesTheAddressSetSinceTheClientWasMade) {
  FInfo->SetFDSTSourceAddress(QStringLiteral("scada.old"));
  TelemetryThread = CreateTelemetryThread(true, FInfo.get());
  FInfo->SetFDSTSourceAddress(QStringLiteral("127.0.0.1"));
  FInfo->StartFDST();
  ASSERT_TRUE(TelemetryThread);
  EXPECT_FALSE(TelemetryThread->Suspended());
  EXPECT_EQ(gMadeFor, (QStringList{QStringLiteral("scada.old"), QStringLiteral("127.0.0.1")}));
  // A running client is kept; one that has ended is made anew.
  FInfo->StartFDST();
  EXPECT_EQ(gMadeFor.size(), 2);
  gEndAtOnce = true;
  FInfo->StopFDST();
  FInfo->StartFDST();
  for (int i = 0; i < 500 && !TelemetryThread->Finished(); ++i) QThread::msleep(10);
  FInfo->SetFDSTSourceAddress(QStringLiteral("scada.new"));
  gEndAtOnce = false;
  FInfo->StartFDST();
  EXPECT_EQ(gMadeFor.last(), QStringLiteral("scada.new"));
  EXPECT_FALSE(TelemetryThread->Finished());
}

TEST_F(TelemetryMembersTest, TelemetryCodesLeadToGUIDsAndObjects) {
  ASSERT_TRUE(TryConnectDatabase());
  ComPtr<IPowerObject> breaker = FInfo->AddObject(ObjectKindNumber(potSwitch));
  ASSERT_TRUE(breaker);
  breaker->Post();
  const int32_t id = breaker->Id();
  ASSERT_GT(id, 0);
  const QString guid = breaker->GUID();
  Exec(QStringLiteral("DELETE FROM Коды_телеметрии"));
  Exec(QStringLiteral("INSERT INTO Коды_телеметрии (Код_телеобъекта, GUID, Код_ММО, Код_MicroSCADA) VALUES "
                      "(%1, '%2', 77, 'ПС ''Северная''.В1')")
           .arg(id)
           .arg(guid));
  // A row of an object that is gone, as an earlier version left it (the
  // update keeps the key NOT VALID for it).
  Exec(QStringLiteral("ALTER TABLE Коды_телеметрии DROP CONSTRAINT коды_телеметрии_код_телеобъекта_fkey"));
  Exec(QStringLiteral("INSERT INTO Коды_телеметрии (Код_телеобъекта, GUID, Код_ММО, Код_MicroSCADA) VALUES "
                      "(999999, '{00000000-0000-0000-0000-000000999999}', 78, 'нет объекта')"));
  Exec(QStringLiteral("ALTER TABLE Коды_телеметрии ADD CONSTRAINT коды_телеметрии_код_телеобъекта_fkey FOREIGN KEY "
                      "(Код_телеобъекта) REFERENCES Объект (Код_объекта) ON DELETE CASCADE NOT VALID"));

  // A code holding quotes finds its row; they are data, not SQL.
  EXPECT_EQ(FInfo->GuidByScadaID(QStringLiteral("ПС 'Северная'.В1")), guid);
  EXPECT_EQ(FInfo->GuidByFDSTID(77), guid);
  EXPECT_EQ(FInfo->GuidByFDSTID(76), QString());
  EXPECT_EQ(FInfo->GuidByScadaID(QStringLiteral("x' OR '1'='1")), QString());

  ComPtr<ITelemetryObject> byCode = FInfo->TelemetryObjectByFDSTID(77);
  ASSERT_TRUE(byCode);
  EXPECT_EQ(byCode->BaseID(), id);
  ComPtr<ITelemetryObject> byScada = FInfo->TelemetryObjectByScadaID(QStringLiteral("ПС 'Северная'.В1"));
  ASSERT_TRUE(byScada);
  EXPECT_EQ(byScada->BaseID(), id);
  // A row whose object is gone, and no row at all: nothing.
  EXPECT_FALSE(FInfo->TelemetryObjectByFDSTID(78));
  EXPECT_FALSE(FInfo->TelemetryObjectByFDSTID(76));
  Exec(QStringLiteral("DELETE FROM Коды_телеметрии WHERE Код_телеобъекта = 999999"));
  Exec(QStringLiteral("ALTER TABLE Коды_телеметрии VALIDATE CONSTRAINT коды_телеметрии_код_телеобъекта_fkey"));
}

}  // namespace
}  // namespace tavex
