// The plug-in's settings: defaults on a first start, what a save followed by
// a load restores through the registry and through the host project, and
// the password kept out of the project.
#include <gtest/gtest.h>

#include <QFile>

#include "core/log/log.h"
#include "db/connection/connection_settings.h"
#include "db/module/work_module.h"
#include "host/model/application.h"
#include "host/model/project_file.h"
#include "platform/registry/registry.h"
#include "plugin/core/module_state.h"
#include "plugin/core/power_info_system.h"
#include "plugin/core/test_support.h"

namespace tavex {
namespace {

// Every stored field of the settings table, as the interface reaches it,
// with a value other than its default.
struct TStoredField {
  // The property name as OLE automation knows it, which may differ from the registry's:
  // "BeepTeleobject" is stored as "BeepTelemetrySignal", "UseInvertedTreeSort" as
  // "InvertedTreeSort".
  const char* Name;
  TVariant Value;
};
// ExpectRoundTrip sets the fields in this order, so the order matters. The password holds a
// semicolon and a quote, which have a meaning of their own in connection strings, and some texts
// are Cyrillic to catch a loss of encoding. UseRegistryDBSettings is not listed because its
// expected value depends on whether there is a project.
std::vector<TStoredField> StoredFields() {
  return {{"MarkObjectsInTree", TVariant(true)},
          {"ShowClrUnomDialog", TVariant(false)},
          {"ShowClrFeederDialog", TVariant(false)},
          {"CenterFlashedObject", TVariant(true)},
          {"FlashEdited", TVariant(true)},
          {"TemplatePath", TVariant(QStringLiteral("/srv/отчёты/Templates"))},
          {"LogPrecision", TVariant(3)},
          {"StoreTreePos", TVariant(true)},
          {"ShowWorkReminder", TVariant(true)},
          {"ShowAcceptedWorks", TVariant(true)},
          {"AutoStartFDST", TVariant(true)},
          {"FDSTSourcePort", TVariant(6010)},
          {"FDSTSourceAddress", TVariant(QStringLiteral("10.0.0.7"))},
          {"BeepTeleobject", TVariant(true)},
          {"CheckTeleobjectNotifiers", TVariant(true)},
          {"UseExistingObjectsOnly", TVariant(true)},
          {"UseInvertedTreeSort", TVariant(true)},
          {"UseOpenOffice", TVariant(false)},
          {"SQLProvider", TVariant(QStringLiteral("PostgreSQL.1"))},
          {"ServerName", TVariant(QStringLiteral("/run/pg:5433"))},
          {"DBName", TVariant(QStringLiteral("сети"))},
          {"UserName", TVariant(QStringLiteral("power"))},
          {"SavePassword", TVariant(true)},
          {"Password", TVariant(QStringLiteral("p;a\"ss"))},
          {"AutoConnect", TVariant(true)},
          {"UseNTAuthorization", TVariant(true)},
          {"AskForLogin", TVariant(true)}};
}

// Each test gets a fresh fixture, and with it its own FSettings, which gives the paths for the log
// and the saved project file.
class PowerSettingsTest : public ::testing::Test {
 protected:
  // Log file and precision belong to the whole process, so they are set anew for each test;
  // otherwise one test would start with what another has left. LoadSettings also takes them as
  // defaults.
  void SetUp() override {
    SetLogDirectFileName(FSettings.Path(QStringLiteral("test.log")));
    SetLogPrecision(lpMain);
  }
  // Attaches the project before loading, since LoadSettings asks the project's properties where
  // the database settings are. Without a project the registry is used.
  ComPtr<TPowerInfoSystem> NewSystem(host::THostProject* project = nullptr) {
    ComPtr<TPowerInfoSystem> info = MakeComObject<TPowerInfoSystem>();
    if (project) info->SetupProject(TVariant(ComPtr<IDispatch>(static_cast<host::IProject*>(project))));
    info->LoadSettings();
    return info;
  }
  // Goes through IPowerInfoSystem so that property names are looked up on that interface.
  static IDispatch* Dispatch(const ComPtr<TPowerInfoSystem>& info) {
    return static_cast<IDispatch*>(static_cast<IPowerInfoSystem*>(info.get()));
  }
  // Sets every stored field (the connection is never opened: AutoConnect
  // goes on last, while the server does not exist), saves and reads back.
  void ExpectRoundTrip(host::THostProject* project) {
    {
      // The inner block drops this object before the second one is made, so the values read back
      // have to come from the store and not from memory.
      ComPtr<TPowerInfoSystem> info = NewSystem(project);
      // Makes SaveSettings take its project branch.
      if (project) info->SetUseRegistryDBSettings(false);
      for (const TStoredField& f : StoredFields())
        OleSetProperty(Dispatch(info), QString::fromLatin1(f.Name), f.Value);
      info->SaveSettings();
    }
    // The table has just set the precision to 3 for the whole process. Left so, the load would use
    // 3 as its default and the check would pass even if the value had never been saved.
    SetLogPrecision(lpMain);
    ComPtr<TPowerInfoSystem> info = NewSystem(project);
    for (const TStoredField& f : StoredFields()) {
      SCOPED_TRACE(f.Name);
      // Compared as text, so that a property coming back in another variant type still matches if
      // it reads the same.
      const TVariant back = OleGetProperty(Dispatch(info), QString::fromLatin1(f.Name));
      EXPECT_EQ(back.ToString(), f.Value.ToString());
    }
    // Shows that the second load found the switch as well: true through the registry, false
    // through the project.
    EXPECT_EQ(info->UseRegistryDBSettings(), project == nullptr);
  }

  testing::TPrivateSettings FSettings;
};

// Nothing is written first, so each value checked is the one the loading code falls back to.
TEST_F(PowerSettingsTest, AnEmptyRegistryGivesTheDefaults) {
  ComPtr<TPowerInfoSystem> info = NewSystem();
  EXPECT_EQ(info->SQLProvider(), QStringLiteral("SQLOLEDB.1"));
  EXPECT_EQ(info->UserName(), QStringLiteral("sa"));
  EXPECT_EQ(info->FDSTSourcePort(), 5005);
  EXPECT_TRUE(info->ShowClrUnomDialog());
  EXPECT_TRUE(info->ShowClrFeederDialog());
  EXPECT_TRUE(info->UseRegistryDBSettings());
  EXPECT_TRUE(info->UseOpenOffice()) << "reports go to Calc by default";
  // The options that start switched off, gathered in one loop.
  for (bool value : {info->CenterFlashedObject(), info->FlashEdited(), info->StoreTreePos(), info->ShowWorkReminder(),
                     info->ShowAcceptedWorks(), info->MarkObjectsInTree(), info->AutoStartFDST(),
                     info->BeepTeleobject(), info->CheckTeleobjectNotifiers(), info->UseExistingObjectsOnly(),
                     info->UseInvertedTreeSort(), info->SavePassword(), info->AutoConnect(),
                     info->UseNTAuthorization(), info->AskForLogin()})
    EXPECT_FALSE(value);
  EXPECT_TRUE(info->ServerName().isEmpty());
  EXPECT_TRUE(info->Password().isEmpty());
  EXPECT_TRUE(info->FDSTSourceAddress().isEmpty());
  // Only the ending is checked, because the folder before it depends on where the running module
  // lies.
  EXPECT_TRUE(info->TemplatePath().endsWith(QStringLiteral("/Templates"))) << info->TemplatePath().toStdString();
}

TEST_F(PowerSettingsTest, UnreadableNumbersAndAnUnsavedPasswordKeepTheDefaults) {
  TRegIniFile ini(PowerSettingsKey());
  // A word where a number belongs: the load has to fall back to 5005, not fail or give zero.
  ini.WriteString(QStringLiteral("Telemetry"), QStringLiteral("FDSTSourcePort"), QStringLiteral("пять"));
  ini.WriteString(QStringLiteral("Settings"), QStringLiteral("ShowClrUnomDialog"), QStringLiteral("yes"));
  TDBConnectionSettings stored;
  stored.SavePassword = true;
  stored.Password = QStringLiteral("kept");
  // Saved with the flag on, so that there is a password in the store to be ignored later.
  SaveDBConnectionSettings(stored);
  // Turns off the flag alone, behind the back of SaveDBConnectionSettings. It has to come after
  // that save, which would otherwise write the flag on again. The load must then obey the flag and
  // leave the password empty.
  ini.WriteString(QStringLiteral("DB"), QStringLiteral("SavePassword"), QStringLiteral("0"));

  ComPtr<TPowerInfoSystem> info = NewSystem();
  EXPECT_EQ(info->FDSTSourcePort(), 5005);
  EXPECT_TRUE(info->ShowClrUnomDialog());
  EXPECT_TRUE(info->Password().isEmpty());
}

// A null project leads both the save and the load through the registry.
TEST_F(PowerSettingsTest, SaveThenLoadRestoresEveryFieldThroughTheRegistry) { ExpectRoundTrip(nullptr); }

TEST_F(PowerSettingsTest, SaveThenLoadRestoresEveryFieldThroughTheProjectWithoutItsPassword) {
  ComPtr<host::THostProject> project = MakeComObject<host::THostProject>(QStringLiteral("Сети"));
  // Set before the first load, so that it already reads from the project. No other property exists
  // yet, so that load yields the defaults.
  project->HostProperties()->SetValue(QStringLiteral("OVPower_ReadDBSettingsFromRegistry"), TVariant(QStringLiteral("no")));
  ExpectRoundTrip(project.get());

  auto p = project->HostProperties();
  EXPECT_EQ(p->Value(QStringLiteral("OVPower_ReadDBSettingsFromRegistry")).ToString(), QStringLiteral("no"));
  EXPECT_EQ(p->Value(QStringLiteral("OVPower_ServerName")).ToString(), QStringLiteral("/run/pg:5433"));
  // The round trip above has already got the password back with SavePassword on, so it was kept
  // somewhere other than this property.
  EXPECT_FALSE(p->Exists(QStringLiteral("OVPower_Password")));
  // The user's registry keeps no database settings of the project.
  EXPECT_FALSE(TRegIniFile(PowerSettingsKey()).ValueExists(QStringLiteral("DB"), QStringLiteral("ServerName")));

  // The properties above were checked in memory; the file is what others get to read, so its bytes
  // are searched too.
  const QString file = FSettings.Path(QStringLiteral("Сети.json"));
  host::SaveProjectFile(project.get(), file);
  QFile saved(file);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QByteArray text = saved.readAll();
  // Makes the next check meaningful: the database settings did reach the file, so a missing
  // password is not due to an empty one.
  EXPECT_TRUE(text.contains("OVPower_ServerName"));
  // Searches only for the part before the quote, since JSON writes a quote with a backslash and
  // the whole password would not be found even if it were there.
  EXPECT_FALSE(text.contains("p;a")) << text.constData();
}

// The cases in turn: a plain "Bin" is replaced by "Templates"; with two "Bin" folders the first
// one counts, so "x" drops out as well; lower-case "bin" is an ordinary folder and keeps its
// templates inside; without "Bin" they lie beside the module.
TEST_F(PowerSettingsTest, TemplateFolderAndLogFolder) {
  const struct {
    const char* Module;
    const char* Templates;
  } cases[] = {{"/opt/Prog/Bin/TavexPower.plg", "/opt/Prog/Templates"},
               {"/opt/Prog/Bin/x/Bin/TavexPower.plg", "/opt/Prog/Templates"},
               {"/opt/Prog/bin/TavexPower.plg", "/opt/Prog/bin/Templates"},
               {"/opt/Prog/TavexPower.plg", "/opt/Prog/Templates"}};
  for (const auto& c : cases)
    EXPECT_EQ(DefaultTemplatePath(QString::fromLatin1(c.Module)), QString::fromLatin1(c.Templates)) << c.Module;

  // No settings are loaded, as LogPath depends only on the log's current file name.
  ComPtr<TPowerInfoSystem> info = MakeComObject<TPowerInfoSystem>();
  // The standard name in other letter case, which must still be recognised.
  SetLogDirectFileName(FSettings.Path(QStringLiteral("orvistapower_EXECUTION.log")));
  // The folder comes back with its final slash, so one is added to the expected path.
  EXPECT_EQ(info->LogPath(), FSettings.Path(QString()) + u'/');
  SetLogDirectFileName(FSettings.Path(QStringLiteral("other.log")));
  EXPECT_EQ(info->LogPath(), FSettings.Path(QStringLiteral("other.log")));
}

// Follows the mode to the work module's own copy in both directions. The object is used without
// LoadSettings, so the work module has to exist from creation.
TEST_F(PowerSettingsTest, TheObjectModeIsLoggedAndReachesTheQueries) {
  ComPtr<TPowerInfoSystem> info = MakeComObject<TPowerInfoSystem>();
  info->SetUseExistingObjectsOnly(true);
  EXPECT_TRUE(info->DBWorkModule()->UseExistingObjectsOnly());
  info->SetUseExistingObjectsOnly(false);
  EXPECT_FALSE(info->DBWorkModule()->UseExistingObjectsOnly());
  // Read once after both calls: the log gathers lines, so both messages must be in it.
  const QStringList log = testing::LogLines(FSettings.Path(QStringLiteral("test.log")));
  EXPECT_TRUE(log.contains(QStringLiteral("Система работает в режиме \"Только существующие объекты\"")));
  EXPECT_TRUE(log.contains(QStringLiteral("Система работает в режиме \"Все объекты\" (существующие и проектируемые)")));
}

}  // namespace
}  // namespace tavex
