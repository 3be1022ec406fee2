// The module's version against the one its database records, read from the
// test server's "Настройки".
#include <gtest/gtest.h>

#include <QSqlQuery>

#include "core/log/log.h"
#include "core/text/versions.h"
#include "db/dialect/dialect.h"
#include "db/module/work_module.h"
#include "host/model/application.h"
#include "plugin/core/power_info_system.h"
#include "plugin/core/telemetry_thread.h"
#include "plugin/core/test_support.h"
#include "testing/pg_fixture.h"
#include "testing/plugin_fixture.h"

namespace tavex {
namespace {

// Only the start of a log line is compared, so the error detail that follows the prefix doesn't
// matter.
const QString kVersionError = QStringLiteral("TPowerInfoSystem.Get_ModuleDatabaseVersion: ошибка");

// Each test builds its own settings table or does without one, calls Start, and compares
// CheckVersion with the version read back. The log is the second witness: VersionErrors tells a
// quiet read from one that failed.
class PowerVersionsTest : public testing::TPluginTest {
 protected:
  // The suite's database stays empty: the tests make the tables they read.
  static void SetUpTestSuite() {}
  void SetUp() override {
    SetLogDirectFileName(FSettings.Path(QStringLiteral("test.log")));
    SetLogPrecision(lpMain);
    FApp = MakeComObject<host::THostApplication>();
  }
  // A system started by the host (which does not connect by itself) and
  // pointed at a database.
  void Start(const QString& connectionString) {
    FInfo = MakeComObject<TPowerInfoSystem>();
    // Init loads the stored settings, so the test's connection string has to be set after it.
    FInfo->Init(TVariant(ComPtr<IDispatch>(static_cast<host::IApplication*>(FApp.get()))), false);
    FInfo->SetDBConnectionString(connectionString);
  }
  // A failed ASSERT leaves only this helper; the calling test is marked failed but runs on.
  static void Exec(const QString& sql) {
    QSqlQuery q(testing::Database());
    ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
  }
  int VersionErrors() const {
    int n = 0;
    for (const QString& line : testing::LogLines(FSettings.Path(QStringLiteral("test.log"))))
      if (line.startsWith(kVersionError)) ++n;
    return n;
  }
};

TEST_F(PowerVersionsTest, TheFirstThreePartsDecide) {
  // The suite shares one database and the tests give this table different columns, so a table left
  // by another test has to go first.
  Exec(QStringLiteral("DROP TABLE IF EXISTS Настройки"));
  Exec(QStringLiteral("CREATE TABLE Настройки (Module varchar(50), Тип_сервера varchar(50), Версия_БД varchar(50))"));
  Exec(QStringLiteral("INSERT INTO Настройки VALUES ('database', 'PostgreSQL', NULL), ('Power', 'PostgreSQL', '')"));
  const struct {
    const char* Database;
    // The sign is the module against the database: 65 is below 70 in the third part, giving -1,
    // while 5 is above 4 in the second, giving 1. Builds 6000 and 6142 differ only in the fourth
    // part, giving 0.
    int Expected;
  } cases[] = {{"3.5.65.6000", 0}, {"3.5.70", -1}, {"3.4.99", 1}, {"3.5.65.6142", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Database);
    Exec(QStringLiteral("UPDATE Настройки SET Версия_БД = '%1' WHERE Module = 'Power'").arg(QLatin1String(c.Database)));
    Start(testing::AdoConnectionString());
    EXPECT_EQ(FInfo->ModuleVersion(), QStringLiteral("3.5.65.6142"));
    EXPECT_EQ(FInfo->CheckVersion(), c.Expected);
    EXPECT_EQ(FInfo->ModuleDatabaseVersion(), QString::fromLatin1(c.Database));
    // Freed here, since the assignment in Start would make the next system while this one still
    // lives.
    FInfo.reset();
  }

  // Read once, the version stays until a new connection brings another.
  Start(testing::AdoConnectionString());
  // This is the value the last case of the loop left in the table.
  EXPECT_EQ(FInfo->ModuleDatabaseVersion(), QStringLiteral("3.5.65.6142"));
  Exec(QStringLiteral("UPDATE Настройки SET Версия_БД = '3.1.0' WHERE Module = 'Power'"));
  EXPECT_EQ(FInfo->ModuleDatabaseVersion(), QStringLiteral("3.5.65.6142"));
  EXPECT_EQ(VersionErrors(), 0);
}

TEST_F(PowerVersionsTest, ASettingsTableWithoutModuleStillGivesItsVersion) {
  Exec(QStringLiteral("DROP TABLE IF EXISTS Настройки"));
  // With no Module column the row can't be picked by module name.
  Exec(QStringLiteral("CREATE TABLE Настройки (Тип_сервера varchar(50), Версия_БД varchar(50))"));
  Exec(QStringLiteral("INSERT INTO Настройки VALUES ('PostgreSQL', '3.5.65.1')"));
  Start(testing::AdoConnectionString());
  ASSERT_TRUE(TryConnectDatabase());
  // Forget what the connection brought, so the member reads it itself.
  FInfo->Set_ModuleDatabaseVersion(kUnknownVersion);
  EXPECT_EQ(FInfo->ModuleDatabaseVersion(), QStringLiteral("3.5.65.1"));
  // Build 1 against 6142 is again only a fourth-part difference.
  EXPECT_EQ(FInfo->CheckVersion(), 0);
  EXPECT_EQ(VersionErrors(), 0);
}

TEST_F(PowerVersionsTest, AnUnreachableServerLeavesTheVersionUnknown) {
  // The data source is a socket folder that doesn't exist, so the connection fails without any
  // network.
  Start(QStringLiteral("Provider=PostgreSQL.1;User ID=nobody;Data Source=%1/none:1;Location=none")
            .arg(FSettings.Path(QStringLiteral("no-server"))));
  // An unknown version gives the same result as an older database.
  EXPECT_EQ(FInfo->CheckVersion(), 1);
  // Counted before the version is asked for again below, so the one error belongs to CheckVersion.
  EXPECT_EQ(VersionErrors(), 1);
  EXPECT_EQ(FInfo->ModuleDatabaseVersion(), kUnknownVersion);
}

}  // namespace
}  // namespace tavex
