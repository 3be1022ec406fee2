/*
 * Runs the life of the process's information system: creation, attachment to an application,
 * shutdown and destruction. Initialize builds the data module and gives it a small host object,
 * whose callbacks lead back here for connection approval, the database version and failure
 * dialogs. Init then sets up the adapter, loads the settings, creates the telemetry thread and,
 * unless a host is attached, connects to the database. Shutdown saves the settings and stops the
 * worker threads before freeing shared state, and the destructor calls it if it has not yet
 * succeeded. SetupProject writes the current connection into the host's project, and DispatchTable
 * adds a check to two getters called by scripts.
 */
#include "plugin/core/power_info_system.h"

#include "plugin/tree/power_tree.h"

#include <QFileInfo>
#include <QWidget>

#include "core/help/html_help.h"
#include "core/images/tavex_images.h"
#include "core/log/log.h"
#include "db/dictionaries/dict_info.h"
#include "db/module/work_module.h"
#include "db/module/work_module_host.h"
#include "db/services/database_services.h"
#include "db/types/object_type_settings.h"
#include "db/types/stored_kinds.h"
#include "platform/data/connection_string.h"
#include "platform/host/interfaces.h"
#include "platform/registry/registry.h"
#include "platform/system/environment.h"
#include "platform/ui/dialogs.h"
#include "plugin/core/gis_adapter.h"
#include "plugin/core/map_hints.h"
#include "plugin/core/map_settings.h"
#include "plugin/core/module_state.h"
#include "plugin/core/power_object_factory.h"
#include "plugin/core/refresh_thread.h"
#include "plugin/core/telemetry_thread.h"

namespace tavex {

namespace {

// The connect-time steps the information system takes for its data module.
class TPowerModuleHost final : public IDBWorkModuleHost {
 public:
  explicit TPowerModuleHost(TPowerInfoSystem& Info) : FInfo(Info) {}
  // The tavex:: prefix is needed: without it the name would resolve to this member, which would
  // call itself without end.
  void LoadObjectTypeSettings() override { tavex::LoadObjectTypeSettings(); }
  void ModuleDatabaseVersion(const QString& Version) override { FInfo.Set_ModuleDatabaseVersion(Version); }
  void InitDictInfo() override { tavex::InitDictInfo(); }
  // The two questions differ in whether the user is involved: this one only looks up an earlier
  // approval, while AskToConnect goes to MayConnectTo, which may ask.
  bool MayConnect(const QString& ConnectionString) override { return FInfo.ConnectionApproved(ConnectionString); }
  bool AskToConnect(const QString& ConnectionString) override { return FInfo.MayConnectTo(ConnectionString); }
  int ShowConnectionFailed(const TADOError& Error) override {
    IInventoryWindows* inventory = InventoryWindowsOrNull();
    // With no inventory windows to show the error, the answer is kDontConnect.
    return inventory ? inventory->ShowConnectionFailed(Error) : kDontConnect;
  }
  // A failed connection may offer the set-up dialog (which refuses to open twice).
  void ShowSetupForm() override {
    if (ISetupWindows* setup = SetupWindowsOrNull()) setup->ShowSetupForm(false);
  }

 private:
  TPowerInfoSystem& FInfo;
};

}  // namespace
namespace {

// This caption is also the key by which SetupProject finds its entry in a project. With a changed
// text, projects already set up would no longer match and would get a second entry.
QString DBInterfaceCaption() { return QStringLiteral("Интерфейс БД для Orvista/Power"); }
// Also a search key: SetupProject updates only a linked database with exactly this caption and
// leaves the project's connection alone when there is none.
QString LinkedDBCaption() { return QStringLiteral("БД для Orvista/Power"); }

QString VersionedName(const QString& prefix) {
  return prefix + QStringLiteral(": Orvista/Power ") + PowerModuleVersion();
}

QString ExceptionLine(const Exception& e, const QString& procedure) {
  return QStringLiteral("Исключение %1 (%2) в процедуре %3")
      .arg(QString::fromLatin1(e.ClassName()), e.Message(), procedure);
}

}  // namespace


// Empty before Initialize and again once the destructor has begun, so a caller tests it first:
// calling an empty std::function throws.
std::function<void(QObject* Sender, const Exception& E)> ApplicationOnException;

QString PowerHelpFileName(const QString& ModuleFileName) {
  const QString folder = QFileInfo(ModuleFileName).path() + u'/';
  // The slash added above lets a module lying directly in "Bin" match. For "/opt/app/Bin/mod.so"
  // the match is at 8, left(9) gives "/opt/app/", and the result is
  // "/opt/app/Help/TavexPower.chm". The search is case-sensitive and takes the first "/Bin/" in
  // the path.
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
  // The handler captures a bare pointer to this object, which is why the destructor clears it
  // before anything else.
  ApplicationOnException = [this](QObject* sender, const Exception& e) { HandleApplicationException(sender, e); };
  FAutoConnect = true;
  FWasInited = false;
  FNets = std::make_unique<std::vector<int32_t>>();
  for (int i = 0; i < 4; ++i) {
    FWorks[i].clear();
    FTopLevelWorks[i].clear();
  }
  FWorksTree = std::make_unique<TPowerTree>();
  FMapSettings = MakeComObject<TMapSettings>();
  FMapSettings->SetInfoSystem(this);
  FAutoRefreshCommutators = false;
  FUpdateFeedersAfterCommutation = false;
  FAutoRefreshMeasurers = false;
  FProgress.reset();
  // Database nulls read as 0 or the empty text.
  SetNullStrictConvert(false);
  FMapHints = std::make_unique<TMapHints>();
  // Placeholders: Init replaces the module version, and the data module reports the database
  // version through its host when it connects.
  FVersion = QStringLiteral("не определена");
  FDatabaseVersion = QStringLiteral("не определена");
  LogMessage(QStringLiteral("PowerInfoSystem.Initialize: создание модуля подключения к БД"));
  FDBWorkModule = std::make_unique<TDBWorkModule>();
  FModuleHost = std::make_unique<TPowerModuleHost>(*this);
  FDBWorkModule->SetHost(FModuleHost.get());
  // Queries read the existing objects only while the user asks for them.
  FDBWorkModule->SetUseExistingObjectsOnly(FUseExistingObjectsOnly);
  LogMessage(QStringLiteral("<<<") + VersionedName(QStringLiteral("Инициализация")));
}

TPowerInfoSystem::~TPowerInfoSystem() {
  ApplicationOnException = nullptr;
  if (!FTerminated) {
    // An exception leaving a destructor would end the program, so one raised by Shutdown, such as
    // a failed save, is logged here and the release goes on.
    try {
      Shutdown();
    } catch (const Exception& e) {
      LogMessage(ExceptionLine(e, QStringLiteral("PowerInfoSystem.Destroy")));
    }
  }
  // The adapter owns the refresh thread, which reads through the data
  // module: it goes first.
  FGISAdapter.reset();
  // Repeated even when Shutdown has already run, since a thread may exist by now. It must come
  // before the data module is freed; with no threads left it does nothing.
  StopWorkerThreads();
  LogMessage(QStringLiteral("PowerInfoSystem.Destroy: освобождение модуля подключения к БД"));
  FDBWorkModule.reset();
  FMapHints.reset();
  FGISProject.reset();
  // The settings object is reference-counted, so a script or the host may still hold it. Its link
  // back is cleared because this object is about to vanish.
  if (FMapSettings) FMapSettings->SetInfoSystem(nullptr);
  FMapSettings.reset();
}

bool TPowerInfoSystem::GetInterface(const TGUID& iid, void** obj) {
  // The class has two bases, so the cast matters: it yields the address of the IPowerInfoSystem
  // part, which need not equal that of the TAutoObject part.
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
  // Cleared before the adapter is initialised and read again only near the end: a value set in
  // between decides whether this method connects to the database itself.
  HostAttached = false;
  FModuleFileName = ModuleFilePath();
  FVersion = PowerModuleVersion();
  LogMessage(QStringLiteral("PowerInfoSystem.Init: Имя файла модуля - ") + FModuleFileName + QStringLiteral(" ..."));
  if (!FGISAdapter) FGISAdapter = MakeComObject<TGisAdapter>();
  FGISAdapter->Init(TVariant(ComPtr<IDispatch>(static_cast<IPowerInfoSystem*>(this))), Application);
  LogMessage(QStringLiteral("PowerInfoSystem.Init: Пользователь - ") + CurrentUserName);
  // A repeated call gets this far only: it renews the flags, the module name and the adapter's
  // application, but neither reloads settings nor connects again.
  if (FWasInited) {
    LogMessage(QStringLiteral("PowerInfoSystem.Init - Инициализация уже выполнялась, OK"));
    return;
  }
  if (!FProgress) {
    LogMessage(QStringLiteral("PowerInfoSystem.Init: создание прогресс-бара"));
    // Without inventory windows FProgress stays null, so users of ProgressWindow must expect null.
    if (IInventoryWindows* inventory = InventoryWindowsOrNull()) FProgress = inventory->CreateProgressWindow();
  }
  LoadSettings();
  SetApplicationHelpFile(PowerHelpFileName(FModuleFileName));
  // Set only after LoadSettings has returned. If loading throws, the next Init tries again, and
  // Shutdown does not save settings that were never read.
  FWasInited = true;
  // Comes after LoadSettings because FAutoStartFDST is read at this moment; a later change of the
  // setting does not alter the argument passed here.
  if (!TelemetryThread) TelemetryThread = CreateTelemetryThread(!FAutoStartFDST, this);
  if (!HostAttached) {
    TryConnectDatabase();
    if (FDBWorkModule->ADOConnection()->Connected()) {
      RemindOfRetardedWorks();
      // Tested a second time because the reminder shows dialogs and queries the database, and the
      // connection may be gone when it returns.
      if (FDBWorkModule->ADOConnection()->Connected()) CheckModuleVersions(ShowWarnMessages);
    }
  }
  PowerFormatSettings().DecimalSeparator = QLatin1Char('.');
  TTavexImageLibrary& images = TTavexImageLibrary::Instance();
  // The handle is tested before it is released below. A failure to load the images is only logged,
  // and Init completes without them.
  const bool imagesLoaded = images.Loaded() && images.SmallImagesHandle() != nullptr;
  if (images.Loaded()) images.ReleaseImageListHandle();
  if (!imagesLoaded) LogMessage(QStringLiteral("PowerInfoSystem.Init: Ошибка! Не удалось загрузить TavexImages.dll"));
  LogMessage(QStringLiteral("<<<PowerInfoSystem.Init"));
}

// Asks before collecting, as the search may be slow. An Exception raised on the way is logged and
// not passed on, so Init continues; ShowWarnMessages decides whether the user sees it too.
void TPowerInfoSystem::RemindOfRetardedWorks() {
  if (!FShowWorkReminders) return;
  try {
    const int answer = ui::MessageDlg(
        QStringLiteral("Собрать информацию о невыполненных работах? Эта операция может занять время. "),
        ui::mtConfirmation, ui::mbYesNo);
    if (answer != ui::mrYes) return;
    if (tavex::HasRetardedWorks()) {
      if (ICatalogueWindows* catalogue = CatalogueWindowsOrNull()) catalogue->ShowWorkPlans(4);
    } else {
      ui::MessageDlg(QStringLiteral("В системе не зарегистрированно невыполненных работ."), ui::mtInformation,
                     ui::mbOKOnly);
    }
  } catch (const Exception& e) {
    const QString text = QStringLiteral("Не удалось проверить наличие просроченных работ: %1 (%2)")
                             .arg(e.Message(), QString::fromLatin1(e.ClassName()));
    LogMessage(text);
    if (ShowWarnMessages) ui::ShowError(QStringLiteral("Не удалось проверить наличие просроченных работ: %1").arg(e.Message()));
  }
}

// May be called repeatedly: each thread is tested first. Callers run it before freeing anything
// the threads read.
void TPowerInfoSystem::StopWorkerThreads() {
  if (TelemetryThread) {
    TelemetryThread->Terminate();
    TelemetryThread.reset();  // waits for the thread
  }
  // When called on the refresh thread itself the stop is skipped, since a thread waiting for its
  // own end would never return.
  if (RefreshThread) {
    // The loan first: a refresh reading this object ends before this returns.
    RefreshThread->ReturnInfoSystem(this);
    // Stopped for good: a thread left running would outlive what it uses.
    if (!RefreshThread->IsCurrentThread() && RefreshThread->StopThreadSync(10000) != WAIT_OBJECT_0) {
      // The limit of 10000 ms does not end the attempt: once it has passed, Finish takes over.
      LogMessage(QStringLiteral("PowerInfoSystem: поток обновления не завершился за 10 с, ожидание завершения"));
      RefreshThread->Finish();
    }
  }
}

void TPowerInfoSystem::Shutdown() {
  if (FTerminated) {
    LogMessage(QStringLiteral("Попытка завершения: Orvista/Power уже завершила работу"));
    return;
  }
  LogMessage(QStringLiteral(">>>") + VersionedName(QStringLiteral("Завершение")));
  try {
    // Without a completed load the fields hold only defaults, and saving them would overwrite the
    // user's stored settings.
    if (FWasInited) SaveSettings();
  } catch (...) {
    // The threads must not outlive a failed save: stop them, then report.
    StopWorkerThreads();
    throw;
  }
  StopWorkerThreads();
  ClearObjectTypeSettings();
  // The dictionary records point at the data module's tables: they may
  // not outlive it.
  DictInfoList().clear();
  // Freed, not just emptied: FNets, and FWorksTree below, are null pointers after this, so code
  // that can run after Shutdown must test them before use.
  FNets.reset();
  for (int i = 0; i < 4; ++i) {
    FWorks[i].clear();
    FTopLevelWorks[i].clear();
  }
  FWorksTree.reset();
  FProgress.reset();
  FTerminated = true;
  LogMessage(QStringLiteral("<<<") + VersionedName(QStringLiteral("Завершение")));
}

// Only logs: the user sees no message, and the exception is not raised again.
void TPowerInfoSystem::HandleApplicationException(QObject* /*Sender*/, const Exception& E) {
  LogMessage(QStringLiteral("! Необработанное исключение: ") + E.Message());
}

QString TPowerInfoSystem::DBConnectionString() { return tavex::DBConnectionString(FDBSettings); }

void TPowerInfoSystem::SetDBConnectionString(const QString& Value) {
  // The text itself is not kept. It is split into the fields of FDBSettings, from which
  // DBConnectionString builds a new string at each call, so reading the property need not return
  // the exact text that was set.
  tavex::SetDBConnectionString(FDBSettings, Value);
  ApplyConnectionSettings();
}

// The host keeps linked databases in its project file, which others may
// read: the password stays in the user's own settings.
QString TPowerInfoSystem::HostConnectionString() { return RemoveConnectionStringPassword(DBConnectionString()); }

void TPowerInfoSystem::SetupProject(const TVariant& Project) {
  // An empty or omitted argument leaves the project held so far in place.
  if (Project.IsEmpty() || Project.IsParamNotFound()) return;
  try {
    FGISProject = Project.ToUnknown().As<host::IProject>();
    // The member has already been overwritten, so an object of the wrong kind also drops the
    // former project. The exception goes no further than the handler below, which logs it.
    if (!FGISProject) throw EIntfCastError(QStringLiteral("Interface not supported"));
    ComPtr<host::IDBInterfaces> interfaces = FGISProject->DBInterfaces();
    if (!interfaces) return;
    ComPtr<host::IDBInterface> dbInterface;
    // The loop condition stops at the first match; null items are skipped.
    for (int32_t i = 0, n = interfaces->Count(); i < n && !dbInterface; ++i) {
      ComPtr<host::IDBInterface> item = interfaces->Items(i);
      if (item && item->Caption() == DBInterfaceCaption()) dbInterface = item;
    }
    // Only the interface entry is created when absent. A missing linked database is not added, and
    // the method then ends without writing a connection.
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
    // Each value is compared before it is written, so a project that is already set up correctly
    // gets no writes.
    if (database->Option(0)) database->SetOption(0, false);
    if (!database->Option(1)) database->SetOption(1, true);
    const QString connection = HostConnectionString();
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

// A script gets no generic object of a kind the program has no name for:
// it would read and write it as if it knew it. The call fails naming the
// number, where the program's own walks (the tree, the export) load it.
const TDispatchTable& TPowerInfoSystem::DispatchTable() const {
  // Built once, at the first call, and shared from then on. That works because the wrappers
  // capture nothing and receive the object they act on as Self.
  static const TDispatchTableOf<TPowerInfoSystem> table = [] {
    TDispatchTableOf<TPowerInfoSystem> t;
    t.Interface<IPowerInfoSystem>();
    // Wrapping follows the registration of the interface, because each wrapper receives the getter
    // already registered under that number as Own.
    for (const TDispID id : {TDispID(0xd5), TDispID(0x100)})
      t.WrapGet(id, [](TAutoObject& Self, const TVariantArgs& Args, const TDispatchTable::TGet& Own) {
        TVariant result = Own(Self, Args);
        // A result that is not an object, such as an empty value, passes through unchanged.
        if (result.VarType() != varDispatch) return result;
        const ComPtr<IPowerObject> object = result.ToDispatch().As<IPowerObject>();
        if (!IsGenericPowerObject(object.get())) return result;
        throw Exception(QStringLiteral("Объект \"%1\" (код %2) не загружен: %3")
                            .arg(object->Name())
                            .arg(object->Id())
                            .arg(UnknownObjectKindText(ObjectKindNumber(object->ObjectTypeID()))));
      });
    return t;
  }();
  return table;
}

}  // namespace tavex
