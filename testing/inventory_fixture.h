#pragma once
// Test support of the inventory's windows: the plug-in's information system
// in a stand-in host, connected to the test PostgreSQL whose schema each
// suite makes once. (Header only; used by tests.) It lives here, above the
// layers, because it opens the stand-in host's model.

#include <gtest/gtest.h>

#include <QSqlError>
#include <QSqlQuery>

#include "db/module/work_module.h"
#include "db/schema/schema.h"
#include "host/model/application.h"
#include "platform/ui/scripted_answers.h"
#include "plugin/core/power_info_system.h"
#include "plugin/core/telemetry_thread.h"
#include "plugin/core/test_support.h"
#include "testing/pg_fixture.h"
#include "testing/schema_database.h"

namespace tavex::inventorytest {

class TInventoryDBTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    QSqlDatabase db = testing::SchemaDatabase();
  }
  void SetUp() override {
    FApp = MakeComObject<host::THostApplication>();
    FInfo = MakeComObject<TPowerInfoSystem>();
    FInfo->Init(TVariant(ComPtr<IDispatch>(static_cast<host::IApplication*>(FApp.get()))), false);
    FInfo->SetDBConnectionString(testing::AdoConnectionString());
    ASSERT_TRUE(TryConnectDatabase());
  }
  void TearDown() override {
    FInfo.reset();
    FApp->DropSubscribers();
    TelemetryThread.reset();
  }
  static void Exec(const QString& Sql) {
    QSqlQuery q(testing::Database());
    ASSERT_TRUE(q.exec(Sql)) << Sql.toStdString() << q.lastError().text().toStdString();
  }

  testing::TPrivateSettings FSettings;
  ui::ScriptedAnswers FAnswers;
  ComPtr<host::THostApplication> FApp;
  ComPtr<TPowerInfoSystem> FInfo;
};

}  // namespace tavex::inventorytest
