// Where the information system takes its database settings from: the user's
// registry, or the host project's own properties when the project says so.
#include <gtest/gtest.h>

#include <QFile>

#include "core/log/log.h"
#include "db/connection/connection_settings.h"
#include "db/module/work_module.h"
#include "host/model/application.h"
#include "platform/registry/registry.h"
#include "plugin/core/module_state.h"
#include "plugin/core/power_info_system.h"
#include "plugin/core/telemetry_thread.h"
#include "plugin/core/test_support.h"

namespace tavex {
namespace {

const QString kFromRegistry = QStringLiteral("OVPower_ReadDBSettingsFromRegistry");

TVariant ProjectArg(host::IProject* project) { return TVariant(ComPtr<IDispatch>(project)); }

class ProjectDBSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetLogDirectFileName(FSettings.Path(QStringLiteral("test.log")));
    SetLogPrecision(lpMain);
    TRegIniFile ini(PowerSettingsKey());
    ini.WriteString(QStringLiteral("DB"), QStringLiteral("Provider"), QStringLiteral("SQLOLEDB.1"));
    ini.WriteString(QStringLiteral("DB"), QStringLiteral("ServerName"), QStringLiteral("registry-server"));
    ini.WriteString(QStringLiteral("DB"), QStringLiteral("DBName"), QStringLiteral("registry-db"));
    FProject = MakeComObject<host::THostProject>(QStringLiteral("Демо"));
    auto p = FProject->HostProperties();
    p->SetValue(kFromRegistry, TVariant(QStringLiteral("No")));
    p->SetValue(QStringLiteral("OVPower_Provider"), TVariant(QStringLiteral("PostgreSQL.1")));
    p->SetValue(QStringLiteral("OVPower_ServerName"), TVariant(QStringLiteral("/srv/pg:5432")));
    p->SetValue(QStringLiteral("OVPower_DBName"), TVariant(QStringLiteral("tavex")));
    p->SetValue(QStringLiteral("OVPower_UserName"), TVariant(QStringLiteral("postgres")));
    p->SetValue(QStringLiteral("OVPower_SavePassword"), TVariant(true));
    p->SetValue(QStringLiteral("OVPower_Password"), TVariant(QStringLiteral("secret")));
    p->SetValue(QStringLiteral("OVPower_AutoConnect"), TVariant(true));
    p->SetValue(QStringLiteral("OVPower_UseNTAuthorization"), TVariant(false));
    ComPtr<host::IDBInterface> dbInterface = FProject->HostDBInterfaces()->Add();
    dbInterface->SetCaption(QStringLiteral("Интерфейс БД для Orvista/Power"));
    FDatabase = dbInterface->Add();
    FDatabase->SetCaption(QStringLiteral("БД для Orvista/Power"));
  }
  void TearDown() override {
    FInfo.reset();
    if (FApp) FApp->DropSubscribers();
    TelemetryThread.reset();
  }
  // The system given the project the way the host's events give it.
  void LoadWithProject() {
    FInfo = MakeComObject<TPowerInfoSystem>();
    FInfo->SetupProject(ProjectArg(FProject.get()));
    FInfo->LoadSettings();
  }
  QStringList Log() const { return testing::LogLines(FSettings.Path(QStringLiteral("test.log"))); }

  testing::TPrivateSettings FSettings;
  ComPtr<host::THostProject> FProject;
  ComPtr<host::ILinkedDatabase> FDatabase;
  ComPtr<host::THostApplication> FApp;
  ComPtr<TPowerInfoSystem> FInfo;
};

TEST_F(ProjectDBSettingsTest, TheProjectChoosesRegistryOrItsOwnProperties) {
  const struct {
    const char* Value;  // null: no such property
    bool Registry;
  } cases[] = {{"Yes", true}, {"YES", true}, {"yes", true}, {nullptr, true},
               {"No", false}, {"no", false}, {"0", false},   {"", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Value ? c.Value : "(none)");
    if (c.Value)
      FProject->HostProperties()->SetValue(kFromRegistry, TVariant(QString::fromLatin1(c.Value)));
    else
      FProject->HostProperties()->Delete(kFromRegistry);
    LoadWithProject();
    const TDBConnectionSettings& s = FInfo->DBSettings();
    EXPECT_EQ(s.UseRegistryDBSettings, c.Registry);
    EXPECT_EQ(s.ServerName, c.Registry ? QStringLiteral("registry-server") : QStringLiteral("/srv/pg:5432"));
    EXPECT_EQ(s.Provider, c.Registry ? QStringLiteral("SQLOLEDB.1") : QStringLiteral("PostgreSQL.1"));
    FInfo.reset();
  }

  // Without a project the registry is read.
  FInfo = MakeComObject<TPowerInfoSystem>();
  FInfo->LoadSettings();
  EXPECT_EQ(FInfo->DBSettings().ServerName, QStringLiteral("registry-server"));
}

TEST_F(ProjectDBSettingsTest, ProjectSettingsMakeTheConnectionStringAndTheLogMasksThePassword) {
  LoadWithProject();
  const TDBConnectionSettings& s = FInfo->DBSettings();
  EXPECT_EQ(s.DBName, QStringLiteral("tavex"));
  EXPECT_EQ(s.UserName, QStringLiteral("postgres"));
  EXPECT_EQ(s.Password, QStringLiteral("secret"));
  EXPECT_TRUE(FInfo->AutoConnect());
  EXPECT_EQ(FInfo->DBWorkModule()->ADOConnection()->ConnectionString(), FInfo->DBConnectionString());
  EXPECT_EQ(FInfo->DBWorkModule()->DBName, QStringLiteral("tavex"));

  const QStringList log = Log();
  EXPECT_TRUE(log.contains(QStringLiteral(
      "New string = Provider=PostgreSQL.1;Password=\"***\";User ID=postgres;Data Source=/srv/pg:5432;"
      "Location=tavex;Extended properties=\"\"")))
      << log.join(u'\n').toStdString();
  for (const QString& line : log) EXPECT_FALSE(line.contains(QStringLiteral("secret"))) << line.toStdString();
}

TEST_F(ProjectDBSettingsTest, MissingOrUnreadablePropertiesKeepTheDefaults) {
  auto p = FProject->HostProperties();
  p->SetValue(QStringLiteral("OVPower_SavePassword"), TVariant(false));  // the stored password is not read
  p->Delete(QStringLiteral("OVPower_UserName"));
  p->SetValue(QStringLiteral("OVPower_AutoConnect"), TVariant(QStringLiteral("perhaps")));
  LoadWithProject();
  const TDBConnectionSettings& s = FInfo->DBSettings();
  EXPECT_EQ(s.Password, QString());
  EXPECT_EQ(s.UserName, QStringLiteral("sa"));
  EXPECT_FALSE(s.AutoConnect);
  EXPECT_EQ(s.ServerName, QStringLiteral("/srv/pg:5432"));
}

TEST_F(ProjectDBSettingsTest, SavingWritesBackWhereTheSettingsCameFrom) {
  LoadWithProject();
  FInfo->SetDBConnectionString(QStringLiteral(
      "Provider=PostgreSQL.1;Password=other;User ID=power;Data Source=/srv/pg2:5433;Location=power"));
  FInfo->SaveSettings();
  auto p = FProject->HostProperties();
  EXPECT_EQ(p->Value(kFromRegistry).ToString(), QStringLiteral("no"));
  EXPECT_EQ(p->Value(QStringLiteral("OVPower_ServerName")).ToString(), QStringLiteral("/srv/pg2:5433"));
  // The password goes to the user's own password file, and the one the
  // older project held is gone from it.
  EXPECT_FALSE(p->Exists(QStringLiteral("OVPower_Password")));
  QFile passwordFile(SavedPasswordFileName());
  ASSERT_TRUE(passwordFile.open(QIODevice::ReadOnly));
  const QByteArray stored = passwordFile.readAll();
  EXPECT_TRUE(stored.startsWith("TXS1:"));  // encrypted, never in clear
  EXPECT_FALSE(stored.contains("other"));
  QString password;
  ASSERT_TRUE(ReadSavedPassword(password));
  EXPECT_EQ(password, QStringLiteral("other"));
  // The user's own registry settings are left as they were.
  EXPECT_EQ(TRegIniFile(PowerSettingsKey()).ReadString(QStringLiteral("DB"), QStringLiteral("ServerName"), QString()),
            QStringLiteral("registry-server"));

  // Read again, the same settings come back.
  const TDBConnectionSettings saved = FInfo->DBSettings();
  FInfo->LoadSettings();
  EXPECT_EQ(FInfo->DBConnectionString(), DBConnectionString(saved));

  EXPECT_EQ(FInfo->DBSettings().Password, QStringLiteral("other"));

  // A password no longer to be kept leaves the password file.
  p->SetValue(QStringLiteral("OVPower_SavePassword"), TVariant(false));
  FInfo->LoadSettings();
  FInfo->SaveSettings();
  EXPECT_FALSE(p->Exists(QStringLiteral("OVPower_Password")));
  EXPECT_FALSE(QFile::exists(SavedPasswordFileName()));
}

// The host opens the project after the plug-in started: its activation
// brings the project's settings in, and its linked database gets them.
TEST_F(ProjectDBSettingsTest, ActivatingTheProjectInTheHostReadsItsSettings) {
  FApp = MakeComObject<host::THostApplication>();
  FInfo = MakeComObject<TPowerInfoSystem>();
  FInfo->Init(TVariant(ComPtr<IDispatch>(static_cast<host::IApplication*>(FApp.get()))), false);
  EXPECT_EQ(FInfo->DBSettings().ServerName, QStringLiteral("registry-server"));

  FApp->AddProject(FProject, false);
  EXPECT_EQ(FInfo->DBSettings().ServerName, QStringLiteral("/srv/pg:5432"));
  EXPECT_TRUE(FDatabase->ConnectionString().startsWith(QStringLiteral("Provider=PostgreSQL.1;")));
  EXPECT_TRUE(FDatabase->ConnectionString().contains(QStringLiteral("Data Source=/srv/pg:5432;")));
  EXPECT_FALSE(FInfo->DBWorkModule()->ADOConnection()->Connected());
  const QStringList log = Log();
  EXPECT_TRUE(log.contains(QStringLiteral(">>>GisAdapter.ProjectActivate. Проект \"Демо.\"")));
  EXPECT_TRUE(log.contains(QStringLiteral("<<<GisAdapter.ProjectActivate")));
  for (const QString& line : log) EXPECT_FALSE(line.contains(QStringLiteral("secret"))) << line.toStdString();
}

}  // namespace
}  // namespace tavex
