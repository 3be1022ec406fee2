#include "plugin/core/power_info_system.h"

#include <QFileInfo>
#include <QWidget>

#include "core/help/html_help.h"
#include "core/images/tavex_images.h"
#include "core/log/log.h"
#include "db/module/work_module.h"
#include "platform/data/connection_string.h"
#include "platform/host/interfaces.h"
#include "platform/registry/registry.h"
#include "platform/system/environment.h"
#include "platform/ui/dialogs.h"
#include "plugin/core/gis_adapter.h"
#include "plugin/core/map_hints.h"
#include "plugin/core/map_settings.h"
#include "plugin/core/module_state.h"
#include "plugin/core/refresh_thread.h"
#include "plugin/core/telemetry_thread.h"

namespace tavex {
namespace {

QString DBInterfaceCaption() { return QStringLiteral("Интерфейс БД для Orvista/Power"); }
QString LinkedDBCaption() { return QStringLiteral("БД для Orvista/Power"); }

QString VersionedName(const QString& prefix) {
  return prefix + QStringLiteral(": Orvista/Power ") + PowerModuleVersion();
}

// The project's names of the database settings.
const char* const kProjectReadFromRegistry = "OVPower_ReadDBSettingsFromRegistry";

// The database settings as the project's properties hold them; a missing or
// unreadable property keeps the default.
void LoadProjectDBSettings(host::IPropertyCollection& properties, TDBConnectionSettings& settings) {
  settings = TDBConnectionSettings{};
  settings.UseRegistryDBSettings = false;
  auto text = [&properties](const char* name, QString& out) {
    const QString key = QString::fromLatin1(name);
    if (!properties.Exists(key)) return;
    try {
      out = properties.Value(key).ToString();
    } catch (const Exception&) {
    }
  };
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
  boolean("OVPower_SavePassword", settings.SavePassword);
  if (settings.SavePassword) text("OVPower_Password", settings.Password);
  boolean("OVPower_AutoConnect", settings.AutoConnect);
  boolean("OVPower_UseNTAuthorization", settings.UseNtAuthorization);
}

void SaveProjectDBSettings(host::IPropertyCollection& properties, const TDBConnectionSettings& settings) {
  properties.SetValue(QStringLiteral("OVPower_Provider"), TVariant(settings.Provider));
  properties.SetValue(QStringLiteral("OVPower_ServerName"), TVariant(settings.ServerName));
  properties.SetValue(QStringLiteral("OVPower_DBName"), TVariant(settings.DBName));
  properties.SetValue(QStringLiteral("OVPower_UserName"), TVariant(settings.UserName));
  properties.SetValue(QStringLiteral("OVPower_SavePassword"), TVariant(settings.SavePassword));
  // A password the user no longer wants kept does not stay in the project.
  if (settings.SavePassword)
    properties.SetValue(QStringLiteral("OVPower_Password"), TVariant(settings.Password));
  else
    properties.Delete(QStringLiteral("OVPower_Password"));
  properties.SetValue(QStringLiteral("OVPower_AutoConnect"), TVariant(settings.AutoConnect));
  properties.SetValue(QStringLiteral("OVPower_UseNTAuthorization"), TVariant(settings.UseNtAuthorization));
}

QString ExceptionLine(const Exception& e, const QString& procedure) {
  return QStringLiteral("Исключение %1 (%2) в процедуре %3")
      .arg(QString::fromLatin1(e.ClassName()), e.Message(), procedure);
}

}  // namespace

TLifeCycleServices& LifeCycleServices() {
  static TLifeCycleServices services;
  return services;
}

std::function<void(QObject* Sender, const Exception& E)> ApplicationOnException;

QString PowerHelpFileName(const QString& ModuleFileName) {
  const QString folder = QFileInfo(ModuleFileName).path() + u'/';
  const int bin = folder.indexOf(QStringLiteral("/Bin/"));
  // A relative name would be looked up in whatever the current folder is.
  const QString root = bin >= 0 ? folder.left(bin + 1) : folder;
  return root + QStringLiteral("Help/TavexPower.chm");
}

TPowerInfoSystem::TPowerInfoSystem() = default;

void TPowerInfoSystem::Initialize() {
  LogMessage(QStringLiteral(">>>") + VersionedName(QStringLiteral("Инициализация")));
  TAutoObject::Initialize();
  FTerminated = false;
  ApplicationOnException = [this](QObject* sender, const Exception& e) { HandleApplicationException(sender, e); };
  FAutoConnect = true;
  FWasInited = false;
  FNets = std::make_unique<std::vector<int32_t>>();
  for (int i = 0; i < 4; ++i) {
    FWorks[i] = std::make_unique<std::vector<ComPtr<IDispatch>>>();
    FTopLevelWorks[i] = std::make_unique<std::vector<ComPtr<IDispatch>>>();
  }
  FMapSettings = MakeComObject<TMapSettings>();
  FMapSettings->SetInfoSystem(this);
  FAutoRefreshCommutators = false;
  FUpdateFeedersAfterCommutation = false;
  FAutoRefreshMeasurers = false;
  FProgress.reset();
  // Database nulls read as 0 or the empty text.
  SetNullStrictConvert(false);
  FMapHints = std::make_unique<TMapHints>();
  FVersion = QStringLiteral("не определена");
  FDatabaseVersion = QStringLiteral("не определена");
  LogMessage(QStringLiteral("PowerInfoSystem.Initialize: создание модуля подключения к БД"));
  FDBWorkModule = std::make_unique<TDBWorkModule>();
  LogMessage(QStringLiteral("<<<") + VersionedName(QStringLiteral("Инициализация")));
}

TPowerInfoSystem::~TPowerInfoSystem() {
  ApplicationOnException = nullptr;
  if (!FTerminated) {
    try {
      Shutdown();
    } catch (const Exception& e) {
      LogMessage(ExceptionLine(e, QStringLiteral("PowerInfoSystem.Destroy")));
    }
  }
  // The adapter owns the refresh thread, which reads through the data
  // module: it goes first.
  FGISAdapter.reset();
  StopWorkerThreads();
  LogMessage(QStringLiteral("PowerInfoSystem.Destroy: освобождение модуля подключения к БД"));
  FDBWorkModule.reset();
  FMapHints.reset();
  FGISProject.reset();
  if (FMapSettings) FMapSettings->SetInfoSystem(nullptr);
  FMapSettings.reset();
}

bool TPowerInfoSystem::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IPowerInfoSystem::IID) {
    *obj = static_cast<IPowerInfoSystem*>(this);
    return true;
  }
  return TAutoObject::GetInterface(iid, obj);
}

void TPowerInfoSystem::Init(const TVariant& Application, bool ShowWarnMessagesArg) {
  LogMessage(QStringLiteral(">>>PowerInfoSystem.Init"));
  ShowWarnMessages = ShowWarnMessagesArg;
  FMapOperativeMode = mmUser;
  HostAttached = false;
  FModuleFileName = ModuleFilePath();
  FVersion = PowerModuleVersion();
  LogMessage(QStringLiteral("PowerInfoSystem.Init: Имя файла модуля - ") + FModuleFileName + QStringLiteral(" ..."));
  if (!FGISAdapter) FGISAdapter = MakeComObject<TGisAdapter>();
  FGISAdapter->Init(TVariant(ComPtr<IDispatch>(static_cast<IPowerInfoSystem*>(this))), Application);
  LogMessage(QStringLiteral("PowerInfoSystem.Init: Пользователь - ") + CurrentUserName);
  if (FWasInited) {
    LogMessage(QStringLiteral("PowerInfoSystem.Init - Инициализация уже выполнялась, OK"));
    return;
  }
  if (!FProgress) {
    LogMessage(QStringLiteral("PowerInfoSystem.Init: создание прогресс-бара"));
    if (LifeCycleServices().CreateProgressWindow) FProgress = LifeCycleServices().CreateProgressWindow();
  }
  LoadSettings();
  SetApplicationHelpFile(PowerHelpFileName(FModuleFileName));
  FWasInited = true;
  if (!TelemetryThread) TelemetryThread = CreateTelemetryThread(!FAutoStartFDST);
  if (!HostAttached) {
    TryConnectDatabase();
    if (FDBWorkModule->ADOConnection()->Connected()) {
      RemindOfRetardedWorks();
      if (FDBWorkModule->ADOConnection()->Connected() && LifeCycleServices().CheckModuleVersions)
        LifeCycleServices().CheckModuleVersions(ShowWarnMessages);
    }
  }
  PowerFormatSettings().DecimalSeparator = QLatin1Char('.');
  TTavexImageLibrary& images = TTavexImageLibrary::Instance();
  const bool imagesLoaded = images.Loaded() && images.SmallImagesHandle() != nullptr;
  if (images.Loaded()) images.ReleaseImageListHandle();
  if (!imagesLoaded) LogMessage(QStringLiteral("PowerInfoSystem.Init: Ошибка! Не удалось загрузить TavexImages.dll"));
  LogMessage(QStringLiteral("<<<PowerInfoSystem.Init"));
}

void TPowerInfoSystem::RemindOfRetardedWorks() {
  if (!FShowWorkReminders) return;
  try {
    const int answer = ui::MessageDlg(
        QStringLiteral("Собрать информацию о невыполненных работах? Эта операция может занять время. "),
        ui::mtConfirmation, ui::mbYesNo);
    if (answer != ui::mrYes) return;
    const TLifeCycleServices& services = LifeCycleServices();
    if (services.HasRetardedWorks && services.HasRetardedWorks()) {
      if (services.ShowWorkPlans) services.ShowWorkPlans(4);
    } else {
      ui::MessageDlg(QStringLiteral("В системе не зарегистрированно невыполненных работ."), ui::mtInformation,
                     ui::mbOKOnly);
    }
  } catch (const Exception& e) {
    const QString text = QStringLiteral("Не удалось проверить наличие просроченных работ: %1 (%2)")
                             .arg(e.Message(), QString::fromLatin1(e.ClassName()));
    LogMessage(text);
    if (ShowWarnMessages) ui::ShowError(text);
  }
}

void TPowerInfoSystem::StopWorkerThreads() {
  if (TelemetryThread) {
    TelemetryThread->Terminate();
    TelemetryThread.reset();  // waits for the thread
  }
  if (RefreshThread && !RefreshThread->Finished()) {
    if (RefreshThread->StopThreadSync(10000) != WAIT_OBJECT_0) RefreshThread->Terminate();
  }
}

void TPowerInfoSystem::Shutdown() {
  if (FTerminated) {
    LogMessage(QStringLiteral("Попытка завершения: Orvista/Power уже завершила работу"));
    return;
  }
  LogMessage(QStringLiteral(">>>") + VersionedName(QStringLiteral("Завершение")));
  try {
    if (FWasInited) SaveSettings();
  } catch (...) {
    // The threads must not outlive a failed save: stop them, then report.
    StopWorkerThreads();
    throw;
  }
  StopWorkerThreads();
  FNets.reset();
  for (int i = 0; i < 4; ++i) {
    FWorks[i].reset();
    FTopLevelWorks[i].reset();
  }
  FProgress.reset();
  FTerminated = true;
  LogMessage(QStringLiteral("<<<") + VersionedName(QStringLiteral("Завершение")));
}

void TPowerInfoSystem::HandleApplicationException(QObject* /*Sender*/, const Exception& E) {
  LogMessage(QStringLiteral("! Необработанное исключение: ") + E.Message());
}

void TPowerInfoSystem::LoadSettings() {
  LogMessage(QStringLiteral(">>>PowerInfoSystem.LoadSettings"));
  const TRegIniFile ini(PowerSettingsKey());
  FShowWorkReminders = ini.ReadBool(QStringLiteral("Settings"), QStringLiteral("ShowWorkReminder"), false);
  FAutoStartFDST = ini.ReadBool(QStringLiteral("Telemetry"), QStringLiteral("AutoStartFDST"), false);
  // The project decides where its database settings live: in the user's
  // registry (the default) or in its own properties.
  ComPtr<host::IPropertyCollection> properties = FGISProject ? FGISProject->Properties() : nullptr;
  const QString readFromRegistry = QString::fromLatin1(kProjectReadFromRegistry);
  bool useRegistry = true;
  if (properties && properties->Exists(readFromRegistry))
    useRegistry = properties->Value(readFromRegistry).ToString().compare(QLatin1String("Yes"), Qt::CaseInsensitive) == 0;
  if (useRegistry || !properties) {
    LoadDBConnectionSettings(FDBSettings);
    FDBSettings.UseRegistryDBSettings = true;
  } else {
    LoadProjectDBSettings(*properties, FDBSettings);
  }
  FAutoConnect = FDBSettings.AutoConnect;
  BuildConnectionString(FDBSettings, *FDBWorkModule);
  LoadAskForLogin(*FDBWorkModule->ADOConnection());
  LogMessage(QStringLiteral("<<<PowerInfoSystem.LoadSettings"));
}

void TPowerInfoSystem::SaveSettings() {
  LogMessage(QStringLiteral(">>>PowerInfoSystem.SaveSettings"));
  FDBSettings.AutoConnect = FAutoConnect;
  ComPtr<host::IPropertyCollection> properties = FGISProject ? FGISProject->Properties() : nullptr;
  if (properties)
    properties->SetValue(QString::fromLatin1(kProjectReadFromRegistry),
                         TVariant(FDBSettings.UseRegistryDBSettings ? QStringLiteral("yes") : QStringLiteral("no")));
  if (FDBSettings.UseRegistryDBSettings)
    SaveDBConnectionSettings(FDBSettings);
  else if (properties)
    SaveProjectDBSettings(*properties, FDBSettings);
  SaveAskForLogin(*FDBWorkModule->ADOConnection());
  TRegIniFile ini(PowerSettingsKey());
  ini.WriteInteger(QStringLiteral("Settings"), QStringLiteral("LogPrecision"), tavex::LogPrecision());
  ini.WriteString(QStringLiteral("Settings"), QStringLiteral("LogDirectFileName"), LogDirectFileName());
  ini.WriteBool(QStringLiteral("Settings"), QStringLiteral("ShowWorkReminder"), FShowWorkReminders);
  ini.WriteBool(QStringLiteral("Telemetry"), QStringLiteral("AutoStartFDST"), FAutoStartFDST);
  LogMessage(QStringLiteral("<<<PowerInfoSystem.SaveSettings"));
}

QString TPowerInfoSystem::DBConnectionString() { return tavex::DBConnectionString(FDBSettings); }

void TPowerInfoSystem::SetDBConnectionString(const QString& Value) {
  tavex::SetDBConnectionString(FDBSettings, Value);
  BuildConnectionString(FDBSettings, *FDBWorkModule);
}

void TPowerInfoSystem::SetupProject(const TVariant& Project) {
  if (Project.IsEmpty() || Project.IsParamNotFound()) return;
  try {
    FGISProject = Project.ToUnknown().As<host::IProject>();
    if (!FGISProject) throw EIntfCastError(QStringLiteral("Interface not supported"));
    ComPtr<host::IDBInterfaces> interfaces = FGISProject->DBInterfaces();
    if (!interfaces) return;
    ComPtr<host::IDBInterface> dbInterface;
    for (int32_t i = 0, n = interfaces->Count(); i < n && !dbInterface; ++i) {
      ComPtr<host::IDBInterface> item = interfaces->Items(i);
      if (item && item->Caption() == DBInterfaceCaption()) dbInterface = item;
    }
    if (!dbInterface) {
      dbInterface = interfaces->Add();
      dbInterface->SetCaption(DBInterfaceCaption());
    }
    ComPtr<host::ILinkedDatabase> database;
    for (int32_t i = 0, n = dbInterface->Count(); i < n && !database; ++i) {
      ComPtr<host::ILinkedDatabase> item = dbInterface->Items(i);
      if (item && item->Caption() == LinkedDBCaption()) database = item;
    }
    if (!database) return;
    if (database->Option(0)) database->SetOption(0, false);
    if (!database->Option(1)) database->SetOption(1, true);
    // The host keeps the linked database in its project file, which others
    // may read: the password stays in the user's own settings.
    const QString connection = RemoveConnectionStringPassword(DBConnectionString());
    if (database->ConnectionString() != connection) database->SetConnectionString(connection);
    // The password stays out of the log.
    LogMessage(QStringLiteral("SetupProject: LDB.ConnectionString = %1")
                   .arg(MaskConnectionPassword(database->ConnectionString())));
  } catch (const Exception& e) {
    LogMessage(QStringLiteral("Исключение в процедуре PowerInfoSystem.SetupProject: %1").arg(e.Message()));
  }
}

ComPtr<IMapSettings> TPowerInfoSystem::ActiveMapSettings() { return FMapSettings; }

TVariant TPowerInfoSystem::GisProject() {
  if (!FGISProject) return TVariant();
  return TVariant(ComPtr<IDispatch>(static_cast<IDispatch*>(FGISProject.get())));
}

ComPtr<IGisAdapter> TPowerInfoSystem::GisAdapter() { return FGISAdapter; }

int32_t TPowerInfoSystem::LogPrecision() { return tavex::LogPrecision(); }

void TPowerInfoSystem::SetLogPrecision(int32_t Value) {
  tavex::SetLogPrecision(static_cast<TLogPrecision>(static_cast<uint8_t>(Value)));
}

const TDispatchTable& TPowerInfoSystem::DispatchTable() const {
  return InterfaceDispatchTable<TPowerInfoSystem, IPowerInfoSystem>();
}

}  // namespace tavex
