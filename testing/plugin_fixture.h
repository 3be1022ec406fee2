#pragma once
// The plug-in as its tests meet it: a stand-in host application, the
// information system initialised in it and connected to the suite's
// database with the system's schema (testing/database_fixture.h), a private
// registry and data folder, and the services a test lends. TearDown puts
// back everything the set-up or the test changed that outlives the test:
// the services, the telemetry thread and the server type the connection
// chose. Every fixture of the plug-in builds on this one. (Header only; tests.) It lives here, above the
// layers, because it opens the stand-in host's model.
//
//   class TMyTest : public tavex::testing::TPluginTest {};
//   TEST_F(TMyTest, ...) { FInfo->ObjectByID(1); }

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "db/module/work_module.h"
#include "host/model/application.h"
#include "plugin/core/power_info_system.h"
#include "plugin/core/telemetry_thread.h"
#include "plugin/core/test_support.h"
#include "testing/database_fixture.h"
#include "testing/pg_fixture.h"
#include "testing/schema_database.h"

namespace tavex::testing {

class TPluginTest : public TDatabaseTest {
 protected:
  // A fixture with a SetUpTestSuite of its own calls this one first (or
  // leaves it out when its tests bring their own database).
  static void SetUpTestSuite() { SchemaDatabase(); }

  void SetUp() override {
    OpenInfoSystem();
    Connect();
  }
  // Puts back the process-wide state: a fixture's own TearDown calls it last.
  void TearDown() override {
    CloseInfoSystem();
    while (!FUninstalls.empty()) {
      FUninstalls.back()();
      FUninstalls.pop_back();
    }
    TDatabaseTest::TearDown();
  }

  // The host application and the information system in it, not connected.
  void OpenInfoSystem() {
    FApp = MakeComObject<host::THostApplication>();
    FInfo = MakeComObject<TPowerInfoSystem>();
    FInfo->Init(TVariant(ComPtr<IDispatch>(static_cast<host::IApplication*>(FApp.get()))), false);
  }
  // The information system pointed at the suite's database, and connected
  // (again: opening a project takes the project's database settings).
  void PointAtDatabase() { FInfo->SetDBConnectionString(AdoConnectionString()); }
  void Connect() {
    PointAtDatabase();
    ASSERT_TRUE(TryConnectDatabase());
  }
  // Lends services for this test: Install runs now, Uninstall at TearDown
  // (the last lent first).
  void UseServices(const std::function<void()>& Install, std::function<void()> Uninstall) {
    Install();
    FUninstalls.push_back(std::move(Uninstall));
  }
  // Frees the information system and its telemetry thread (which ends
  // first: it reports to the system); the test may open another.
  void CloseInfoSystem() {
    TelemetryThread.reset();
    FInfo.reset();
    if (FApp) FApp->DropSubscribers();
  }

  TPrivateSettings FSettings;
  ComPtr<host::THostApplication> FApp;
  ComPtr<TPowerInfoSystem> FInfo;

 private:
  std::vector<std::function<void()>> FUninstalls;
};

}  // namespace tavex::testing
