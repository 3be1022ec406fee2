// Where the information system takes its database settings from: the user's
// registry, or the host project's own properties when the project says so.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

#include "core/log/log.h"
#include "db/connection/connection_settings.h"
#include "db/module/work_module.h"
#include "host/model/application.h"
#include "platform/registry/registry.h"
#include "platform/ui/scripted_answers.h"
#include "plugin/core/module_state.h"
#include "plugin/core/power_info_system.h"
#include "plugin/core/telemetry_thread.h"
#include "plugin/core/test_support.h"
#include "testing/pg_stand_in.h"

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
  // (its own file: the project's connection is not the user's own)
  QFile passwordFile(SavedPasswordFileName(FInfo->DBSettings()));
  EXPECT_NE(passwordFile.fileName(), SavedPasswordFileName());
  ASSERT_TRUE(passwordFile.open(QIODevice::ReadOnly));
  const QByteArray stored = passwordFile.readAll();
  EXPECT_TRUE(stored.startsWith("TXS1:"));  // encrypted, never in clear
  EXPECT_FALSE(stored.contains("other"));
  QString password;
  ASSERT_TRUE(ReadSavedPassword(FInfo->DBSettings(), password));
  EXPECT_EQ(password, QStringLiteral("other"));
  EXPECT_FALSE(ReadSavedPassword(password));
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
  EXPECT_FALSE(passwordFile.exists());
}

// The account's libpq password file stays out of a test's logins.
struct TNoPassFile {
  TNoPassFile() : Old(qgetenv("PGPASSFILE")) { qputenv("PGPASSFILE", QFile::encodeName(Dir.filePath("none"))); }
  ~TNoPassFile() {
    if (Old.isEmpty()) qunsetenv("PGPASSFILE");
    else qputenv("PGPASSFILE", Old);
  }
  QTemporaryDir Dir;
  QByteArray Old;
};

void SaveOwnSettings(const QString& Server, const QString& Mode) {
  TDBConnectionSettings own;
  own.Provider = QStringLiteral("PostgreSQL.1");
  own.ServerName = Server;
  own.DBName = QStringLiteral("tavex");
  own.UserName = QStringLiteral("power");
  own.Password = QStringLiteral("own-secret");
  own.SavePassword = true;
  own.SslMode = Mode;
  SaveDBConnectionSettings(own);
}

// A project naming a server other than the user's own (over TCP, in a socket
// folder, an abstract socket): nothing goes to it before the user has been
// shown the server, role and TLS mode and agreed, and the user's saved
// password never goes there, not even then.
TEST_F(ProjectDBSettingsTest, AProjectsServerIsReachedOnlyWhenTheUserAgreesAndNeverGetsTheUsersPassword) {
  TNoPassFile noPassFile;
  SaveOwnSettings(QStringLiteral("db.example:5432"), QString());
  testing::TPgStandIn tcp;
  const QString folder = FSettings.Path(QStringLiteral("sockets"));
  ASSERT_TRUE(QDir().mkpath(folder));
  testing::TPgStandIn inFolder(QFile::encodeName(folder + QStringLiteral("/.s.PGSQL.5432")));
  const QString abstractName = QStringLiteral("@tavex-stand-in-%1").arg(::getpid());
  testing::TPgStandIn abstract(abstractName.toUtf8() + "/.s.PGSQL.5432");
  const struct {
    QString Server, Mode, Shown;
    testing::TPgStandIn* StandIn;
  } cases[] = {
      {QStringLiteral("127.0.0.1:%1").arg(tcp.Port()), QString(), QStringLiteral("verify-full"), &tcp},
      {QStringLiteral("127.0.0.1:%1").arg(tcp.Port()), QStringLiteral("disable"), QStringLiteral("подставного"), &tcp},
      {folder + QStringLiteral(":5432"), QString(), QStringLiteral("сокет"), &inFolder},
      {abstractName + QStringLiteral(":5432"), QStringLiteral("verify-full"), QStringLiteral("сокет"), &abstract},
      // A list whose first host is a socket folder: the mode of the network is not its.
      {folder + QStringLiteral(",127.0.0.1:5432"), QString(), QStringLiteral("без шифрования"), &inFolder},
  };
  auto p = FProject->HostProperties();
  p->Delete(QStringLiteral("OVPower_Password"));
  p->SetValue(QStringLiteral("OVPower_UserName"), TVariant(QStringLiteral("power")));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Server.toStdString() + " " + c.Mode.toStdString());
    p->SetValue(QStringLiteral("OVPower_ServerName"), TVariant(c.Server));
    p->SetValue(QStringLiteral("OVPower_SSLMode"), TVariant(c.Mode));
    const int connections = c.StandIn->Connections();
    LoadWithProject();
    EXPECT_EQ(FInfo->DBSettings().Password, QString());
    {
      ui::ScriptedAnswers answers;
      answers.Answer(ui::mrNo);
      EXPECT_FALSE(TryConnectDatabase());
      ASSERT_EQ(answers.Questions().size(), 1);
      const QString text = answers.LastText();
      for (const QString& part : {c.Server, QStringLiteral("power"), QStringLiteral("Демо"), c.Shown})
        EXPECT_TRUE(text.contains(part)) << part.toStdString() << "\n" << text.toStdString();
      EXPECT_EQ(c.StandIn->Connections(), connections);
    }
    {
      ui::ScriptedAnswers answers;
      answers.Answer(ui::mrYes);
      EXPECT_FALSE(TryConnectDatabase());  // the stand-in ends every login
      EXPECT_EQ(answers.Questions().size(), 1);
      EXPECT_GT(c.StandIn->Connections(), connections);
      // Once agreed, the session is not asked again.
      EXPECT_FALSE(TryConnectDatabase());
      EXPECT_EQ(answers.Questions().size(), 1);
    }
    EXPECT_EQ(c.StandIn->PasswordsReceived(), 0);
    FInfo.reset();
  }
  // Logins only under disable (two agreed attempts): without a mode the
  // stand-in was asked for TLS first and declined it.
  EXPECT_EQ(tcp.Startups(), 2);
}

// With the user's own server, role and TLS mode nothing is asked, and only
// the very connection the password was saved for gets it.
TEST_F(ProjectDBSettingsTest, TheUsersOwnServerIsNotAskedAboutAndGetsOnlyItsOwnPassword) {
  TNoPassFile noPassFile;
  testing::TPgStandIn tcp;
  const QString server = QStringLiteral("127.0.0.1:%1").arg(tcp.Port());
  SaveOwnSettings(server, QStringLiteral("disable"));
  auto p = FProject->HostProperties();
  p->Delete(QStringLiteral("OVPower_Password"));
  p->SetValue(QStringLiteral("OVPower_ServerName"), TVariant(server));
  p->SetValue(QStringLiteral("OVPower_UserName"), TVariant(QStringLiteral("power")));
  p->SetValue(QStringLiteral("OVPower_SSLMode"), TVariant(QStringLiteral("disable")));
  ui::ScriptedAnswers answers;
  LoadWithProject();
  EXPECT_FALSE(TryConnectDatabase());
  EXPECT_EQ(tcp.PasswordsReceived(), 1);
  EXPECT_EQ(tcp.LastPassword(), QByteArray("own-secret"));
  // Another database of the same server: no question, and no password.
  p->SetValue(QStringLiteral("OVPower_DBName"), TVariant(QStringLiteral("other")));
  FInfo.reset();
  LoadWithProject();
  EXPECT_FALSE(TryConnectDatabase());
  EXPECT_EQ(tcp.PasswordsReceived(), 1);
  EXPECT_TRUE(answers.Questions().isEmpty()) << answers.LastText().toStdString();
}

// "Да для всех" is kept for the project and that server: a later session
// of it is not asked again; another project naming the server is.
TEST_F(ProjectDBSettingsTest, AnAnswerForAllIsKeptForThatProjectAndServer) {
  TNoPassFile noPassFile;
  testing::TPgStandIn tcp;
  auto p = FProject->HostProperties();
  p->SetValue(QStringLiteral("OVPower_ServerName"), TVariant(QStringLiteral("127.0.0.1:%1").arg(tcp.Port())));
  p->Delete(QStringLiteral("OVPower_Password"));
  ui::ScriptedAnswers answers;
  answers.Answer(ui::mrYesToAll);
  LoadWithProject();
  TryConnectDatabase();
  ASSERT_EQ(answers.Questions().size(), 1);
  FInfo.reset();
  LoadWithProject();
  TryConnectDatabase();
  EXPECT_EQ(answers.Questions().size(), 1);
  FInfo.reset();
  FProject = MakeComObject<host::THostProject>(QStringLiteral("Чужой"));
  for (const char* name : {"OVPower_ReadDBSettingsFromRegistry", "OVPower_Provider", "OVPower_ServerName"})
    FProject->HostProperties()->SetValue(QString::fromLatin1(name), p->Value(QString::fromLatin1(name)));
  answers.Answer(ui::mrNo);
  LoadWithProject();
  EXPECT_FALSE(TryConnectDatabase());
  EXPECT_EQ(answers.Questions().size(), 2);
  EXPECT_EQ(tcp.PasswordsReceived(), 0);
}

// A project's settings that its connection string does not carry as they
// stand (Windows authentication for PostgreSQL, a provider's name in other
// letters) make a string whose server is the project's all the same: it is
// asked about as any project's server, and the user's wildcard ~/.pgpass
// line goes nowhere before the yes.
TEST_F(ProjectDBSettingsTest, AProjectsServerIsAskedAboutWhateverSettingsTheStringLeavesOut) {
  TNoPassFile noPassFile;
  const QString passFile = noPassFile.Dir.filePath(QStringLiteral("pgpass"));
  {
    QFile f(passFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("*:*:*:*:wildcard-secret\n");
    f.close();
    ASSERT_TRUE(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
  }
  qputenv("PGPASSFILE", QFile::encodeName(passFile));
  SaveOwnSettings(QStringLiteral("db.example:5432"), QString());
  testing::TPgStandIn tcp;
  const struct {
    const char* Provider;
    bool NtAuthorization;
  } cases[] = {{"PostgreSQL.1", true}, {"postgresql.1", false}};
  auto p = FProject->HostProperties();
  p->Delete(QStringLiteral("OVPower_Password"));
  p->SetValue(QStringLiteral("OVPower_ServerName"), TVariant(QStringLiteral("127.0.0.1:%1").arg(tcp.Port())));
  p->SetValue(QStringLiteral("OVPower_SSLMode"), TVariant(QStringLiteral("disable")));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Provider);
    p->SetValue(QStringLiteral("OVPower_Provider"), TVariant(QString::fromLatin1(c.Provider)));
    p->SetValue(QStringLiteral("OVPower_UseNTAuthorization"), TVariant(c.NtAuthorization));
    LoadWithProject();
    ui::ScriptedAnswers answers;
    answers.Answer(ui::mrNo);
    EXPECT_FALSE(TryConnectDatabase());
    EXPECT_EQ(answers.Questions().size(), 1);
    EXPECT_EQ(tcp.Connections(), 0);
    FInfo.reset();
  }
  EXPECT_EQ(tcp.PasswordsReceived(), 0);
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
