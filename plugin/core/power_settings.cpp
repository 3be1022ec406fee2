// The information system's settings: user options and telemetry settings in
// the user's registry, the database settings there or in the host project's
// properties, as the project decides.
#include <QFileInfo>

#include "core/log/log.h"
#include "db/connection/connection_settings.h"
#include "db/module/work_module.h"
#include "platform/host/interfaces.h"
#include "platform/registry/registry.h"
#include "platform/system/environment.h"
#include "platform/ui/dialogs.h"
#include "plugin/core/module_state.h"
#include "plugin/core/power_info_system.h"
#include "plugin/core/refresh_thread.h"

namespace tavex {
namespace {

// The server identity of the settings a connection string carries.
QString StringServerIdentity(const QString& ConnectionString) {
  // The string is parsed into a fresh struct, so whatever it leaves out has its default value.
  // FProjectServer and the identity compared with it in ConnectionApproved both come through here,
  // so a gap in the string affects both sides alike.
  TDBConnectionSettings s;
  SetDBConnectionString(s, ConnectionString);
  return ServerIdentity(s);
}

// The switch between the two homes of the database settings: SaveSettings writes "yes" or "no"
// under it, and LoadSettings compares the text without regard to case.
const char* const kReadDBSettingsFromRegistry = "OVPower_ReadDBSettingsFromRegistry";
// Read and deleted here, but never written.
const char* const kProjectPassword = "OVPower_Password";

// The database settings as the project's properties hold them; a missing or
// unreadable property keeps the default. The password is kept in the user's
// own password file, never in the project (which others may read); one an
// older project still holds is taken once and dropped at the next save.
void LoadProjectDBSettings(host::IPropertyCollection& properties, TDBConnectionSettings& settings) {
  // Starts from the defaults so that nothing from an earlier load survives where the project lacks
  // a property.
  settings = TDBConnectionSettings{};
  // SaveSettings picks its destination by this flag, so settings read from the project go back to
  // the project.
  settings.UseRegistryDBSettings = false;
  // Returns true only if the property exists and converts to text; otherwise out keeps its value,
  // since a throw comes before the assignment. An empty text that is present still counts as
  // found. Only the password lookup uses the result.
  auto text = [&properties](const char* name, QString& out) {
    const QString key = QString::fromLatin1(name);
    if (!properties.Exists(key)) return false;
    try {
      out = properties.Value(key).ToString();
      return true;
    } catch (const Exception&) {
      return false;
    }
  };
  // The same rule for flags: absent or not convertible leaves the default. No result is needed
  // because no flag has a second source.
  auto boolean = [&properties](const char* name, bool& out) {
    const QString key = QString::fromLatin1(name);
    if (!properties.Exists(key)) return;
    try {
      out = properties.Value(key).ToBoolean();
    } catch (const Exception&) {
    }
  };
  text("OVPower_Provider", settings.Provider);
  text("OVPower_ServerName", settings.ServerName);
  text("OVPower_DBName", settings.DBName);
  text("OVPower_UserName", settings.UserName);
  // Has to be read before the password, which is looked up only when this flag is on.
  boolean("OVPower_SavePassword", settings.SavePassword);
  // Only a password saved for this very connection; the user's own one
  // stays with the user's own server.
  if (settings.SavePassword && !text(kProjectPassword, settings.Password)) ReadSavedPassword(settings, settings.Password);
  boolean("OVPower_AutoConnect", settings.AutoConnect);
  boolean("OVPower_UseNTAuthorization", settings.UseNtAuthorization);
  text("OVPower_SSLMode", settings.SslMode);
  text("OVPower_SSLRootCert", settings.SslRootCert);
}

// The counterpart of LoadProjectDBSettings: the property names must match those read there, or the
// value falls back to its default at the next load. The properties are set one by one, so an
// exception part way leaves the earlier ones already changed.
void SaveProjectDBSettings(host::IPropertyCollection& properties, const TDBConnectionSettings& settings) {
  properties.SetValue(QStringLiteral("OVPower_Provider"), TVariant(settings.Provider));
  properties.SetValue(QStringLiteral("OVPower_ServerName"), TVariant(settings.ServerName));
  properties.SetValue(QStringLiteral("OVPower_DBName"), TVariant(settings.DBName));
  properties.SetValue(QStringLiteral("OVPower_UserName"), TVariant(settings.UserName));
  properties.SetValue(QStringLiteral("OVPower_SavePassword"), TVariant(settings.SavePassword));
  // Comes before the project's copy is deleted: if storing throws, the old property is still there
  // and the password is not lost.
  StoreSavedPassword(settings);
  if (properties.Exists(QString::fromLatin1(kProjectPassword))) properties.Delete(QString::fromLatin1(kProjectPassword));
  properties.SetValue(QStringLiteral("OVPower_AutoConnect"), TVariant(settings.AutoConnect));
  properties.SetValue(QStringLiteral("OVPower_UseNTAuthorization"), TVariant(settings.UseNtAuthorization));
  properties.SetValue(QStringLiteral("OVPower_SSLMode"), TVariant(settings.SslMode));
  properties.SetValue(QStringLiteral("OVPower_SSLRootCert"), TVariant(settings.SslRootCert));
}

}  // namespace

// Takes the part of the path before the first "/Bin/". For "/opt/Prog/Bin/A.plg" the folder is
// "/opt/Prog/Bin/", the match is at 9, and the first 10 characters "/opt/Prog/" give
// "/opt/Prog/Templates". The slash added to the folder lets a module lying directly in "Bin"
// match. The search respects case, so "/bin/" is not a match.
QString DefaultTemplatePath(const QString& ModuleFileName) {
  const QString folder = QFileInfo(ModuleFileName).path() + u'/';
  const int bin = folder.indexOf(QStringLiteral("/Bin/"));
  // A bare relative name would depend on the current folder: without a
  // "Bin" folder the templates lie beside the module.
  return (bin >= 0 ? folder.left(bin + 1) : folder) + QStringLiteral("Templates");
}

// The project has to be attached before this call, because its properties decide which database
// settings are read. The user options come from the registry in either case.
void TPowerInfoSystem::LoadSettings() {
  LogMessage(QStringLiteral(">>>PowerInfoSystem.LoadSettings"));
  // The project decides where its database settings live: in the user's
  // registry (the default) or in its own properties.
  ComPtr<host::IPropertyCollection> properties = FGISProject ? FGISProject->Properties() : nullptr;
  const QString readFromRegistry = QString::fromLatin1(kReadDBSettingsFromRegistry);
  bool useRegistry = true;
  // An absent property means the registry. A present one means the registry only if it reads "yes"
  // in some letter case; "no", an empty text or "1" all choose the project.
  if (properties && properties->Exists(readFromRegistry))
    useRegistry =
        properties->Value(readFromRegistry).ToString().compare(QLatin1String("Yes"), Qt::CaseInsensitive) == 0;

  const TRegIniFile ini(PowerSettingsKey());
  const QString settings = QStringLiteral("Settings"), telemetry = QStringLiteral("Telemetry");
  FMarkObjectsInTree = ini.ReadBool(settings, QStringLiteral("MarkObjectsInTree"), false);
  FShowClrUnomDialog = ini.ReadBool(settings, QStringLiteral("ShowClrUnomDialog"), true);
  FShowClrFeederDialog = ini.ReadBool(settings, QStringLiteral("ShowClrFeederDialog"), true);
  FCenterFlashedObject = ini.ReadBool(settings, QStringLiteral("CenterFlashedObject"), false);
  FFlashEdited = ini.ReadBool(settings, QStringLiteral("FlashEdited"), false);
  // The default is worked out from the module's file name, with ModuleFilePath() standing in while
  // FModuleFileName is empty.
  FTemplatePath = ini.ReadString(settings, QStringLiteral("TemplatePath"),
                                 DefaultTemplatePath(FModuleFileName.isEmpty() ? ModuleFilePath() : FModuleFileName));
  // The precision now in force is passed as the default, so a registry without this value leaves
  // logging as it is. The log file name below follows the same rule.
  tavex::SetLogPrecision(static_cast<TLogPrecision>(
      static_cast<uint8_t>(ini.ReadInteger(settings, QStringLiteral("LogPrecision"), tavex::LogPrecision()))));
  SetLogDirectFileName(ini.ReadString(settings, QStringLiteral("LogDirectFileName"), LogDirectFileName()));
  FStoreTreePos = ini.ReadBool(settings, QStringLiteral("StoreTreePos"), false);
  FShowWorkReminders = ini.ReadBool(settings, QStringLiteral("ShowWorkReminder"), false);
  FShowAcceptedWorks = ini.ReadBool(settings, QStringLiteral("ShowAcceptedWorks"), false);
  FAutoStartFDST = ini.ReadBool(telemetry, QStringLiteral("AutoStartFDST"), false);
  FFDSTSourcePort = ini.ReadInteger(telemetry, QStringLiteral("FDSTSourcePort"), 5005);
  FFDSTSourceAddress = ini.ReadString(telemetry, QStringLiteral("FDSTSourceAddress"), QString());
  FBeepTele = ini.ReadBool(telemetry, QStringLiteral("BeepTelemetrySignal"), false);
  FCheckTeleobj = ini.ReadBool(telemetry, QStringLiteral("CheckTelemetryNotifiers"), false);
  FUseExistingObjectsOnly = ini.ReadBool(settings, QStringLiteral("UseExistingObjectsOnly"), false);
  // The work module holds its own copy of this mode, so the loaded value has to be handed on.
  // SetUseExistingObjectsOnly does the same but also logs the change.
  if (FDBWorkModule) FDBWorkModule->SetUseExistingObjectsOnly(FUseExistingObjectsOnly);
  FUseInvertedTreeSort = ini.ReadBool(settings, QStringLiteral("InvertedTreeSort"), false);
  FUseOpenOffice = ini.ReadBool(settings, QStringLiteral("UseOpenOffice"), true);

  if (useRegistry || !properties) {
    LoadDBConnectionSettings(FDBSettings);
    // Set after the load, so the flag is true whatever the load put in the struct.
    FDBSettings.UseRegistryDBSettings = true;
    // An empty identity switches the consent check off: ConnectionApproved then accepts every
    // connection string.
    FProjectServer.clear();
  } else {
    LoadProjectDBSettings(*properties, FDBSettings);
    // As the connection's string has it: a setting the string leaves out
    // (Windows authentication for PostgreSQL) must not make it another's.
    FProjectServer = StringServerIdentity(tavex::DBConnectionString(FDBSettings));
  }
  FAutoConnect = FDBSettings.AutoConnect;
  // Applied only now, when FDBSettings and FProjectServer both describe the source chosen above.
  ApplyConnectionSettings();
  LoadAskForLogin(*FDBWorkModule->ADOConnection());
  LogMessage(QStringLiteral("<<<PowerInfoSystem.LoadSettings"));
}

// The destination follows the flag as it stands now, not the place the settings were loaded from,
// so changing the flag before a save moves them to the other store.
void TPowerInfoSystem::SaveSettings() {
  LogMessage(QStringLiteral(">>>PowerInfoSystem.SaveSettings"));
  // FAutoConnect is the working copy taken by LoadSettings; it has to be put back before either
  // branch below stores FDBSettings.
  FDBSettings.AutoConnect = FAutoConnect;
  ComPtr<host::IPropertyCollection> properties = FGISProject ? FGISProject->Properties() : nullptr;
  // Written to the project for both choices, so that the next LoadSettings looks where this save
  // has put the settings.
  if (properties)
    properties->SetValue(QString::fromLatin1(kReadDBSettingsFromRegistry),
                         TVariant(FDBSettings.UseRegistryDBSettings ? QStringLiteral("yes") : QStringLiteral("no")));
  if (FDBSettings.UseRegistryDBSettings)
    SaveDBConnectionSettings(FDBSettings);
  else if (properties)
    SaveProjectDBSettings(*properties, FDBSettings);
  // This option is kept on the connection object, not in FDBSettings, so it needs its own save.
  SaveAskForLogin(*FDBWorkModule->ADOConnection());

  TRegIniFile ini(PowerSettingsKey());
  const QString settings = QStringLiteral("Settings"), telemetry = QStringLiteral("Telemetry");
  ini.WriteBool(settings, QStringLiteral("ShowClrUnomDialog"), FShowClrUnomDialog);
  ini.WriteBool(settings, QStringLiteral("ShowClrFeederDialog"), FShowClrFeederDialog);
  ini.WriteBool(settings, QStringLiteral("CenterFlashedObject"), FCenterFlashedObject);
  ini.WriteBool(settings, QStringLiteral("FlashEdited"), FFlashEdited);
  ini.WriteString(settings, QStringLiteral("TemplatePath"), FTemplatePath);
  // Precision and log file name are asked of the log itself, as this class keeps no fields for
  // them; the values in force at the moment of saving are stored.
  ini.WriteInteger(settings, QStringLiteral("LogPrecision"), tavex::LogPrecision());
  ini.WriteString(settings, QStringLiteral("LogDirectFileName"), LogDirectFileName());
  ini.WriteBool(settings, QStringLiteral("MarkObjectsInTree"), FMarkObjectsInTree);
  ini.WriteBool(settings, QStringLiteral("StoreTreePos"), FStoreTreePos);
  ini.WriteBool(settings, QStringLiteral("ShowWorkReminder"), FShowWorkReminders);
  ini.WriteBool(settings, QStringLiteral("ShowAcceptedWorks"), FShowAcceptedWorks);
  ini.WriteBool(settings, QStringLiteral("UseExistingObjectsOnly"), FUseExistingObjectsOnly);
  ini.WriteBool(settings, QStringLiteral("InvertedTreeSort"), FUseInvertedTreeSort);
  ini.WriteBool(settings, QStringLiteral("UseOpenOffice"), FUseOpenOffice);
  ini.WriteBool(telemetry, QStringLiteral("AutoStartFDST"), FAutoStartFDST);
  ini.WriteInteger(telemetry, QStringLiteral("FDSTSourcePort"), FFDSTSourcePort);
  ini.WriteString(telemetry, QStringLiteral("FDSTSourceAddress"), FFDSTSourceAddress);
  ini.WriteBool(telemetry, QStringLiteral("BeepTelemetrySignal"), FBeepTele);
  ini.WriteBool(telemetry, QStringLiteral("CheckTelemetryNotifiers"), FCheckTeleobj);
  LogMessage(QStringLiteral("<<<PowerInfoSystem.SaveSettings"));
}

// Answers without asking the user and changes nothing. MayConnectTo calls it first and shows its
// question only on false.
bool TPowerInfoSystem::ConnectionApproved(const QString& ConnectionString) const {
  if (FProjectServer.isEmpty()) return true;
  TDBConnectionSettings s;
  tavex::SetDBConnectionString(s, ConnectionString);
  const QString identity = StringServerIdentity(ConnectionString);
  // Settings changed since they were read are the user's own choice.
  if (identity != FProjectServer || FApprovedServers.contains(identity)) return true;
  // An empty text means there is nothing to put to the user. Otherwise a lasting approval must
  // exist, looked up by project caption and server identity together.
  return ForeignServerText(s).isEmpty() ||
         ProjectServerApproved(FGISProject ? FGISProject->Caption() : QString(), identity);
}

// "Yes" is remembered in FApprovedServers for the life of this object; "Yes to all" is also stored
// for later sessions. May block on a dialog, unlike ConnectionApproved.
bool TPowerInfoSystem::MayConnectTo(const QString& ConnectionString) {
  if (ConnectionApproved(ConnectionString)) return true;
  TDBConnectionSettings s;
  tavex::SetDBConnectionString(s, ConnectionString);
  const QString identity = ServerIdentity(s);
  const QString project = FGISProject ? FGISProject->Caption() : QString();
  const QString text =
      QStringLiteral("Проект «%1» задаёт подключение к базе данных, которое отличается от ваших настроек:\n\n%2\n\n"
                     "Подключиться? «Да» — подключиться, «Да для всех» — подключаться так и впредь для этого "
                     "проекта без вопроса, «Нет» — не подключаться.")
          .arg(project, ForeignServerText(s));
  // Logged before the dialog opens, so the log shows what a waiting program is waiting for. The
  // password is masked because the string goes into a plain text line.
  LogMessage(QStringLiteral("PowerInfoSystem.MayConnectTo: подключение, заданное проектом, ждёт согласия "
                            "пользователя: %1")
                 .arg(MaskConnectionPassword(ConnectionString)),
             lpMain);
  const int answer = ui::MessageDlg(text, ui::mtWarning, ui::Btn(ui::mbYes) | ui::Btn(ui::mbYesToAll) | ui::Btn(ui::mbNo),
                                    QStringLiteral("Подключение к серверу проекта"));
  // Anything but the two kinds of yes is a refusal. It is not remembered, so the next attempt asks
  // again.
  if (answer != ui::mrYes && answer != ui::mrYesToAll) {
    LogMessage(QStringLiteral("PowerInfoSystem.MayConnectTo: пользователь не разрешил подключение"), lpMain);
    return false;
  }
  // Recorded before the refresh thread is told, so that a check made from then on already finds
  // the approval.
  FApprovedServers << identity;
  if (RefreshThread) RefreshThread->UpdateConnectionSettings();
  if (answer == ui::mrYesToAll) {
    // A failure to store the lasting approval is only logged: the user has agreed, and the entry
    // in FApprovedServers still covers this session. The caption and identity must be formed as in
    // ConnectionApproved, or the stored approval would not be found.
    try {
      ApproveProjectServer(project, identity);
    } catch (const Exception& e) {
      LogMessage(e.Message(), lpMain);
    }
  }
  return true;
}

// Gives a folder for the standard log name and the full file name for others:
// "/var/a/OrvistaPower_execution.log" becomes "/var/a/", while "/var/a/other.log" is returned
// whole. Cutting by the length of the name keeps the final slash.
QString TPowerInfoSystem::LogPath() {
  const QString fileName = GetCurrentLogFileName();
  const QFileInfo info(fileName);
  if (info.fileName().compare(QLatin1String("OrvistaPower_execution.log"), Qt::CaseInsensitive) != 0) return fileName;
  return fileName.left(fileName.size() - info.fileName().size());
}

// Takes effect at once in the work module but reaches the registry only with SaveSettings. The
// message is logged on each call, even when the value is unchanged.
void TPowerInfoSystem::SetUseExistingObjectsOnly(bool Value) {
  FUseExistingObjectsOnly = Value;
  if (FDBWorkModule) FDBWorkModule->SetUseExistingObjectsOnly(Value);
  LogMessage(Value ? QStringLiteral("Система работает в режиме \"Только существующие объекты\"")
                   : QStringLiteral("Система работает в режиме \"Все объекты\" (существующие и проектируемые)"));
}

}  // namespace tavex
