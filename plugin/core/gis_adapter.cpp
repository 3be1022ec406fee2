#include "plugin/core/gis_adapter.h"

#include <exception>
#include <mutex>
#include <optional>

#include "core/help/html_help.h"
#include "core/log/log.h"
#include "db/connection/connection_status.h"
#include "db/services/database_services.h"
#include "db/types/object_type_settings.h"
#include "db/module/work_module.h"
#include "platform/data/connection.h"
#include "objects/model/power_object.h"
#include "platform/host/model_point.h"
#include "platform/system/environment.h"
#include "platform/ui/dialogs.h"
#include "plugin/core/map_hints.h"
#include "plugin/core/map_settings.h"
#include "plugin/core/module_state.h"
#include "plugin/core/power_info_system.h"
#include "plugin/core/refresh_thread.h"
#include "plugin/core/telemetry_thread.h"
#include "plugin/core/ui_call_queue.h"

namespace tavex {

std::function<QDateTime()> AdapterClock;
QDateTime LastTelemetryRescan;

QDateTime AdapterNow() { return AdapterClock ? AdapterClock() : QDateTime::currentDateTime(); }

namespace {

// The symbols show what the database holds, not the states the project
// file was saved with: in the modes that show states they are read once,
// whether or not the refresh thread goes on following them. Listed is set
// when the switch list was just filled. False in the normal mode.
bool ReadStoredSwitchStates(IPowerInfoSystem* Info, ISwitchStates& States, bool Listed) {
  const MapModesTypeConstants mode = Info->Get_MapViewMode();
  if (mode != mmOperative && mode != mmUser) return false;
  if (!Listed) States.FillCommutatorList(Info);
  States.ReadCommutatorStates(Info);
  return true;
}

QString CookieName(const char* name = kAdapterCookieProperty) { return QString::fromLatin1(name); }

// Cookies travel as 32-bit integer properties; a missing one reads as 0.
uint32_t ReadCookie(host::IPropertyCollection* properties, const char* name = kAdapterCookieProperty) {
  if (!properties) return 0;
  const TVariant value = properties->Value(CookieName(name));
  return value.IsEmpty() || value.IsNull() ? 0 : static_cast<uint32_t>(value.ToInteger());
}

void StoreCookie(host::IPropertyCollection* properties, uint32_t cookie, const char* name = kAdapterCookieProperty) {
  if (properties) properties->SetValue(CookieName(name), TVariant(static_cast<int32_t>(cookie)));
}

// A cookie is good for one subscription: once it ended, the property goes,
// so a project file saved afterwards keeps no stale number.
uint32_t TakeCookie(host::IPropertyCollection* properties, const char* name) {
  const uint32_t cookie = ReadCookie(properties, name);
  if (properties) properties->Delete(CookieName(name));
  return cookie;
}

template <class I>
ComPtr<I> AsHost(IUnknown* object) {
  return object ? ComPtr<IUnknown>(object).As<I>() : ComPtr<I>();
}

TVariant DispatchArg(IDispatch* object) { return object ? TVariant(ComPtr<IDispatch>(object)) : TVariant(); }

template <class I>
TVariant HostArg(const ComPtr<I>& object) {
  return object ? TVariant(object.template As<IDispatch>()) : TVariant();
}

QString ActionPrefix() { return QStringLiteral("TavexSoft_OrvistaPower_"); }

bool IsWorkingLayerKind(int32_t kind) { return kind == 2 || kind == 3 || kind == 5; }

// Deep project trees are walked this far: a folder that contains itself
// must not take the host down.
constexpr int kMaxFolderDepth = 64;

// The refresh thread belongs to the adapter that made it.
TGisAdapter* gRefreshThreadOwner = nullptr;

}  // namespace

void TGisAdapter::Initialize() {
  LogMessage(QStringLiteral(">>>Инициализация: GisAdapter"));
  TAutoObject::Initialize();
  FCookie = 0;
  FOldMap.reset();
  if (!RefreshThread) {
    RefreshThread = std::make_unique<TRefreshThread>(1000, this);
    gRefreshThreadOwner = this;
  }
  LogMessage(QStringLiteral("<<<Инициализация: GisAdapter"));
}

TGisAdapter::~TGisAdapter() {
  LogMessage(QStringLiteral(">>>Завершение: GisAdapter"));
  if (RefreshThread && gRefreshThreadOwner == this) {
    // Freeing it stops and joins it: it reads through this adapter.
    RefreshThread.reset();
    gRefreshThreadOwner = nullptr;
  }
  FPowerInfo = TWeakComRef();
  FGISApplication.reset();
  FOldMap.reset();
  FPendingNewMap.reset();
  FProjectMapSubscriptions.clear();
  FItemSubscriptions.clear();
  LogMessage(QStringLiteral("<<<Завершение: GisAdapter"));
}

bool TGisAdapter::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IGisAdapter::IID) {
    *obj = static_cast<IGisAdapter*>(this);
  } else if (iid == host::IApplicationEvents::IID) {
    *obj = static_cast<host::IApplicationEvents*>(this);
  } else if (iid == host::IProjectEvents::IID) {
    *obj = static_cast<host::IProjectEvents*>(this);
  } else if (iid == host::IProjectMapEvents::IID) {
    *obj = static_cast<host::IProjectMapEvents*>(this);
  } else if (iid == host::IActionEvents::IID) {
    *obj = static_cast<host::IActionEvents*>(this);
  } else {
    return TAutoObject::GetInterface(iid, obj);
  }
  return true;
}

ComPtr<IPowerInfoSystem> TGisAdapter::PowerInfo() const { return FPowerInfo.Lock().As<IPowerInfoSystem>(); }

void TGisAdapter::Init(const TVariant& InfoSystem, const TVariant& GisApplication) {
  LogMessage(QStringLiteral(">>>GisAdapter.Init"));
  ComPtr<IPowerInfoSystem> info = InfoSystem.ToUnknown().As<IPowerInfoSystem>();
  auto* object = dynamic_cast<TComObject*>(info.get());
  if (!object) throw EIntfCastError(QStringLiteral("Interface not supported"));
  FPowerInfo = TWeakComRef(object);
  // The refresh thread reads through the information system on loan; the
  // system takes it back before it ends (StopWorkerThreads).
  if (RefreshThread && gRefreshThreadOwner == this) RefreshThread->LendInfoSystem(info.get());

  // A repeated Init subscribes afresh: the earlier subscriptions end first,
  // so no host event reaches the adapter twice.
  if (FGISApplication) Done();
  try {
    FGISApplication = GisApplication.ToUnknown().As<host::IApplication>();
  } catch (const Exception&) {
    FGISApplication.reset();
  }
  if (!FGISApplication) LogMessage(QStringLiteral("Исключение при получении GISApplication)"));

  if (FGISApplication) {
    HostAttached = true;
    LogMessage(QStringLiteral("Подписка на события TavexGIS"));
    const uint32_t cookie = FGISApplication->Advise(this);
    StoreCookie(FGISApplication->Properties().get(), cookie);
    LogMessage(QStringLiteral("Код подписки к событиям TavexGIS.Application = %1").arg(cookie));
    const int32_t count = FGISApplication->ProjectCount();
    for (int32_t i = 0; i < count; ++i) {
      ComPtr<host::IProject> project = FGISApplication->Projects(i);
      if (!project) continue;
      const uint32_t projectCookie = SubscribeProject(project.get());
      LogMessage(QStringLiteral("Код подписки к событиям TavexGIS.Projects[%1] = %2").arg(i).arg(projectCookie));
    }
  }
  CurrentUserName = ComputerName() + u'\\' + UserName();
  // Audit rows of the objects name the same user.
  SetAuditUserName(CurrentUserName);
  LogMessage(QStringLiteral("<<<GisAdapter.Init"));
}

uint32_t TGisAdapter::SubscribeProject(host::IProject* project) {
  const uint32_t cookie = project->Advise(this);
  StoreCookie(project->Properties().get(), cookie);
  return cookie;
}

void TGisAdapter::SetupMapModes(const TVariant& ProjectItem) {
  LogMessage(QStringLiteral(">>>GisAdapter.SetupMapModes"));
  if (ComPtr<IPowerInfoSystem> info = PowerInfo()) info->SetupMapModes(ProjectItem);
  LogMessage(QStringLiteral("<<<GisAdapter.SetupMapModes"));
}

void TGisAdapter::Done() {
  LogMessage(QStringLiteral(">>>GisAdapter.Done"));
  if (FGISApplication) {
    const int32_t count = FGISApplication->ProjectCount();
    for (int32_t i = 0; i < count; ++i) {
      ComPtr<host::IProject> project = FGISApplication->Projects(i);
      if (!project) continue;
      const uint32_t cookie = ReadCookie(project->Properties().get());
      project->Unadvise(cookie);
      LogMessage(
          QStringLiteral("GisAdapter.Done - завершение подписки к событиям TavexGIS.Projects[%1], код подписки = %2")
              .arg(i)
              .arg(cookie));
    }
    const uint32_t cookie = ReadCookie(FGISApplication->Properties().get());
    FGISApplication->Unadvise(cookie);
    LogMessage(
        QStringLiteral("GisAdapter.Done - завершение подписки к событиям TavexGIS.Application, код подписки = %1")
            .arg(cookie));
  }
  FGISApplication.reset();
  LogMessage(QStringLiteral("<<<GisAdapter.Done"));
}

void TGisAdapter::ApplicationClosing() {
  // Host events never raise into the host: a failed end is logged and the
  // destructor tries again.
  auto* info = dynamic_cast<TPowerInfoSystem*>(PowerInfo().get());
  if (!info || info->Terminated()) return;
  Guarded("ApplicationClosing", [info] { info->Shutdown(); });
}

void TGisAdapter::ProjectNew(host::IProject* project) {
  LogMessage(QStringLiteral(">>>GisAdapter.ProjectNew"));
  if (project) {
    Guarded("ProjectNew", [&] {
      const uint32_t cookie = SubscribeProject(project);
      LogMessage(QStringLiteral("GisAdapter.ProjectNew - подписка к новому проекту, код подписки = %1").arg(cookie));
      if (ComPtr<IPowerInfoSystem> info = PowerInfo())
        info->SetupProject(TVariant(ComPtr<IDispatch>(static_cast<IDispatch*>(project))));
    });
  }
  LogMessage(QStringLiteral("<<<GisAdapter.ProjectNew"));
}

void TGisAdapter::ProjectOpen(host::IProject* project) {
  LogMessage(QStringLiteral(">>>TGisAdapter.ProjectOpen"));
  if (project) {
    Guarded("ProjectOpen", [&] {
      const uint32_t cookie = project->Advise(this);
      LogMessage(QStringLiteral("GisAdapter.ProjectOpen 1"));
      StoreCookie(project->Properties().get(), cookie);
      LogMessage(QStringLiteral("GisAdapter.ProjectOpen 2"));
      LogMessage(
          QStringLiteral("GisAdapter.ProjectOpen - подписка открываемому проекту, код подписки = %1").arg(cookie));
      LogMessage(QStringLiteral("GisAdapter.ProjectOpen 3"));
      if (ComPtr<IPowerInfoSystem> info = PowerInfo())
        info->SetupProject(TVariant(ComPtr<IDispatch>(static_cast<IDispatch*>(project))));
      LogMessage(QStringLiteral("GisAdapter.ProjectOpen 4"));
      for (int32_t i = 0, n = project->Count(); i < n; ++i) SubscribeMaps(project->Items(i).get(), 0);
    });
  }
  LogMessage(QStringLiteral("<<<TGisAdapter.ProjectOpen"));
}

// The active project may keep its own database settings: they are read
// afresh, and the connection is closed until it is asked for again.
void TGisAdapter::ProjectActivate() {
  ComPtr<host::IProject> project = FGISApplication ? FGISApplication->ActiveProject() : nullptr;
  LogMessage(QStringLiteral(">>>GisAdapter.ProjectActivate. Проект \"%1.\"").arg(project ? project->Caption() : QString()));
  auto* info = dynamic_cast<TPowerInfoSystem*>(PowerInfo().get());
  if (info && !info->Terminated()) {
    try {
      const TVariant projectArg = project ? TVariant(ComPtr<IDispatch>(static_cast<IDispatch*>(project.get()))) : TVariant();
      info->SetupProject(projectArg);
      info->LoadSettings();
      // The project's linked database then holds the settings just read,
      // not those of the project before.
      info->SetupProject(projectArg);
      if (TDBWorkModule* module = info->DBWorkModule()) module->ADOConnection()->Close();
      if (info->ShowWorkReminder() && project && FindUsedMap(project.get())) {
        TryConnectDatabase();
        TDBWorkModule* module = info->DBWorkModule();
        ICatalogueWindows* catalogue = CatalogueWindowsOrNull();
        if (module && module->ADOConnection()->Connected() && catalogue && tavex::HasRetardedWorks())
          catalogue->ShowWorkPlans(4);
      }
    } catch (const Exception& e) {
      LogMessage(QStringLiteral("Исключение ") + ExceptionText(e) + QStringLiteral(" в процедуре ProjectActivate"));
    } catch (const std::exception& e) {
      LogMessage(QStringLiteral("Исключение ") + QString::fromUtf8(e.what()) +
                 QStringLiteral(" в процедуре ProjectActivate"));
    }
  }
  LogMessage(QStringLiteral("<<<GisAdapter.ProjectActivate"));
}

void TGisAdapter::ProjectClose(host::IProject* project) {
  LogMessage(QStringLiteral(">>>TGisAdapter.ProjectClose"));
  if (project) {
    Guarded("ProjectClose", [&] {
      const uint32_t cookie = ReadCookie(project->Properties().get());
      project->Unadvise(cookie);
      LogMessage(
          QStringLiteral("GisAdapter.ProjectClose - завершение подписки к проекту, код подписки = %1").arg(cookie));
      for (int32_t i = 0, n = project->Count(); i < n; ++i) UnsubscribeMaps(project->Items(i).get(), 0);
    });
  }
  LogMessage(QStringLiteral("<<<TGisAdapter.ProjectClose"));
}

// ---- Guard ----

namespace {

// What the user is told of a failed action: the lost connection's reason
// when the failure found the session gone, else the exception's message.
void ReportActionFailure(const QString& Message, const std::exception* Failure = nullptr) {
  const TADOConnection* connection = DBWorkModule ? DBWorkModule->ADOConnection() : nullptr;
  // The server's and the driver's words are in the log; the user hears
  // what they mean.
  QString reason = Failure ? DatabaseFailureText(*Failure, connection) : QString();
  if (reason.isEmpty() && !DisconnectedReason(connection).isEmpty()) reason = NoLinkText(ConnectionDisplayName(*connection));
  if (reason.isEmpty()) reason = Message;
  ui::MessageDlg(QStringLiteral("Ошибка при выполнении действия:\n%1").arg(reason), ui::mtError, ui::mbOKOnly);
}

// Whether the main connection is closed by a failure (the server stopped,
// or the link broke) and not yet made again: the idle work's reads wait
// for the connection check to make it again, rather than each trying to
// open it (and failing) on every tick.
bool MainConnectionLost() {
  return !DisconnectedReason(DBWorkModule ? DBWorkModule->ADOConnection() : nullptr).isEmpty();
}

}  // namespace

template <class F>
void TGisAdapter::Guarded(const char* procedure, F&& step, bool quietRepeats, bool reported) {
  QString text, message;
  bool silent = false;
  std::exception_ptr failure;
  try {
    step();
    return;
  } catch (const EAbort& e) {
    text = ExceptionText(e);
    silent = true;
  } catch (const Exception& e) {
    text = ExceptionText(e);
    message = e.Message();
    failure = std::current_exception();
  } catch (const std::exception& e) {
    text = message = QString::fromUtf8(e.what());
    failure = std::current_exception();
  } catch (...) {
    text = message = QStringLiteral("(неизвестное исключение)");
  }
  if (reported && !silent) {
    LogMessage(QStringLiteral("Исключение %1 в процедуре GisAdapter.%2").arg(text, QString::fromLatin1(procedure)));
    try {
      try {
        if (failure) std::rethrow_exception(failure);
        ReportActionFailure(message);
      } catch (const std::exception& e) {
        ReportActionFailure(message, &e);
      }
    } catch (const std::exception& e) {
      LogMessage(QStringLiteral("GisAdapter.%1: ошибка не показана: %2")
                     .arg(QString::fromLatin1(procedure), QString::fromUtf8(e.what())));
    }
    return;
  }
  const QString line = QStringLiteral("Исключение %1 в процедуре GisAdapter.%2").arg(text, QString::fromLatin1(procedure));
  // The idle work repeats several times a second: the same failure is
  // logged once, not on every tick.
  if (quietRepeats) {
    if (FQuietFailures.contains(line)) return;
    FQuietFailures.insert(line);
  }
  LogMessage(line);
}

// ---- Project items ----

namespace {

// The first map item of the project (folders descended) that uses the plug-in.
bool MapUsesPlugin(host::IProjectMap& map) {
  ComPtr<host::IPropertyCollection> props = map.Properties();
  const QString name = QStringLiteral("UseOrvistaPower");
  return props && props->Exists(name) && props->Value(name).ToBoolean();
}

bool FindUsedMapIn(IDispatch* item, int depth) {
  if (!item || depth > kMaxFolderDepth) return false;
  if (ComPtr<host::IProjectFolder> folder = AsHost<host::IProjectFolder>(item)) {
    for (int32_t i = 0, n = folder->Count(); i < n; ++i)
      if (FindUsedMapIn(folder->Items(i).get(), depth + 1)) return true;
    return false;
  }
  ComPtr<host::IProjectMap> map = AsHost<host::IProjectMap>(item);
  return map && MapUsesPlugin(*map);
}

}  // namespace

bool FindUsedMap(host::IProject* project) {
  for (int32_t i = 0, n = project ? project->Count() : 0; i < n; ++i)
    if (FindUsedMapIn(project->Items(i).get(), 0)) return true;
  return false;
}

bool TGisAdapter::FindSubscription(const std::vector<TMapSubscription>& list, host::IProjectMap* map) {
  for (const TMapSubscription& s : list)
    if (s.Map.get() == map) return true;
  return false;
}

std::optional<uint32_t> TGisAdapter::TakeSubscription(std::vector<TMapSubscription>& list, host::IProjectMap* map) {
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->Map.get() == map) {
      const uint32_t cookie = it->Cookie;
      list.erase(it);
      return cookie;
    }
  return std::nullopt;
}

void TGisAdapter::SubscribeMaps(IDispatch* item, int depth) {
  if (!item || depth > kMaxFolderDepth) return;
  if (ComPtr<host::IProjectFolder> folder = AsHost<host::IProjectFolder>(item)) {
    for (int32_t i = 0, n = folder->Count(); i < n; ++i) SubscribeMaps(folder->Items(i).get(), depth + 1);
  } else if (ComPtr<host::IProjectMap> map = AsHost<host::IProjectMap>(item)) {
    if (FindSubscription(FProjectMapSubscriptions, map.get())) return;
    const uint32_t cookie = map->Advise(this);
    FProjectMapSubscriptions.push_back({map, cookie});
    StoreCookie(map->Properties().get(), cookie, kMapEventsCookieProperty);
  }
}

void TGisAdapter::UnsubscribeMaps(IDispatch* item, int depth) {
  if (!item || depth > kMaxFolderDepth) return;
  if (ComPtr<host::IProjectFolder> folder = AsHost<host::IProjectFolder>(item)) {
    for (int32_t i = 0, n = folder->Count(); i < n; ++i) UnsubscribeMaps(folder->Items(i).get(), depth + 1);
  } else if (ComPtr<host::IProjectMap> map = AsHost<host::IProjectMap>(item)) {
    // Only what this adapter subscribed ends: a number kept in the map's
    // properties may come from a saved project of another session.
    const std::optional<uint32_t> cookie = TakeSubscription(FProjectMapSubscriptions, map.get());
    map->Properties()->Delete(CookieName(kMapEventsCookieProperty));
    if (cookie) map->Unadvise(*cookie);
  }
}

void TGisAdapter::NewItem(IDispatch* item) {
  LogMessage(QStringLiteral(">>>GisAdapter.NewItem"));
  Guarded("NewItem", [&] {
    if (ComPtr<host::IProjectMap> map = AsHost<host::IProjectMap>(item)) FPendingNewMap = map;
  });
  LogMessage(QStringLiteral("<<<GisAdapter.NewItem"));
}

void TGisAdapter::OpenItem(IDispatch* item) {
  LogMessage(QStringLiteral(">>>GisAdapter.OpenItem"));
  // Only map items have windows to equip.
  ComPtr<host::IProjectMap> map = AsHost<host::IProjectMap>(item);
  if (map) {
    Guarded("OpenItem", [&] { SetupMapModes(DispatchArg(item)); });
    try {
      // A map of a project opened earlier already tells this adapter its
      // events; a second subscription would deliver each of them twice
      // (a click in a tool handled twice).
      if (!FindSubscription(FProjectMapSubscriptions, map.get()) && !FindSubscription(FItemSubscriptions, map.get())) {
        const uint32_t cookie = map->Advise(this);
        FItemSubscriptions.push_back({map, cookie});
        StoreCookie(map->Properties().get(), cookie);
      }
    } catch (...) {
      // A map that cannot be subscribed still gets its action and menu.
    }
    Guarded("OpenItem", [&] {
      ComPtr<host::IMapEditor> editor = map->Editor();
      ComPtr<host::IActions> actions = editor ? editor->Actions() : ComPtr<host::IActions>();
      if (!actions) return;
      const QString name = QString::fromLatin1(kUseMapActionName);
      if (!actions->Find(name)) {
        ComPtr<host::IAction> action = actions->Add(name);
        action->SetCategory(QStringLiteral("Orvista/Power"));
        action->SetImageIndex(2752);
        action->SetCaption(QStringLiteral("Настройка Orvista/Power..."));
        action->SetHint(action->Caption());
        StoreCookie(map->Properties().get(), action->Advise(this), kSetupCookieProperty);
      } else {
        // Someone else's action: no cookie of ours belongs to it.
        map->Properties()->Delete(CookieName(kSetupCookieProperty));
      }
      ComPtr<host::IMenuItem> menu = editor->Menus()->FindOrAdd(QStringLiteral("MenuMap"), 0);
      ComPtr<host::IMenuItem> setup = menu->FindOrAdd(QStringLiteral("SetupPowerMap"), -1);
      setup->SetActionName(name);
      setup->SetCaption(QStringLiteral("Настройка Orvista/Power..."));
    });
    ComPtr<IPowerInfoSystem> info = PowerInfo();
    if (info) {
      Guarded("OpenItem", [&] {
        info->SetupProject(FGISApplication ? HostArg(FGISApplication->ActiveProject()) : TVariant());
      });
      Guarded("OpenItem", [&] {
        ComPtr<IMapSettings> settings = info->ActiveMapSettings();
        if (settings && settings->UseMap() && TryConnectDatabase())
          if (auto* system = dynamic_cast<TPowerInfoSystem*>(info.get())) system->CheckModuleVersions(true);
      });
      Guarded("OpenItem", [&] {
        if (IMapTools* tools = MapToolsOrNull()) tools->UpdateStatusText(info.get());
      });
    }
  }
  LogMessage(QStringLiteral("<<<GisAdapter.OpenItem"));
}

void TGisAdapter::CloseItem(IDispatch* item) {
  LogMessage(QStringLiteral(">>>GisAdapter.CloseItem"));
  ComPtr<host::IProjectMap> map = AsHost<host::IProjectMap>(item);
  if (map) {
    Guarded("CloseItem", [&] {
      ComPtr<host::IUserToolbars> toolbars = map->Toolbars();
      for (int32_t i = 0, n = toolbars ? toolbars->Count() : 0; i < n; ++i) {
        ComPtr<host::IUserToolbar> toolbar = toolbars->Items(i);
        if (!toolbar || toolbar->Caption() != QStringLiteral("Режимы работы")) continue;
        if (ComPtr<host::IPoint> position = toolbar->Position()) {
          WorkModesPanelPosX = position->X();
          WorkModesPanelPosY = position->Y();
        }
      }
    });
    Guarded("CloseItem", [&] {
      ComPtr<IPowerInfoSystem> info = PowerInfo();
      ComPtr<IMapSettings> settings = info ? info->ActiveMapSettings() : ComPtr<IMapSettings>();
      if (settings && settings->UseMap()) settings->WriteSettingsToMap();
    });
    uint32_t setupCookie = 0;
    try {
      setupCookie = TakeCookie(map->Properties().get(), kSetupCookieProperty);
      ComPtr<host::IMapEditor> editor = map->Editor();
      ComPtr<host::IActions> actions = editor ? editor->Actions() : ComPtr<host::IActions>();
      if (!actions) {
        LogMessage(QStringLiteral("GisAdapter.CloseItem: получен пустой указатель Actions"));
      } else if (ComPtr<host::IAction> action = actions->Find(QString::fromLatin1(kUseMapActionName))) {
        action->Unadvise(setupCookie);
      }
    } catch (const std::exception& e) {
      LogMessage(QStringLiteral("Исключение при отписывании от действия %1)").arg(QString::fromLatin1(kUseMapActionName)));
    }
    Guarded("CloseItem", [&] {
      const std::optional<uint32_t> cookie = TakeSubscription(FItemSubscriptions, map.get());
      map->Properties()->Delete(CookieName(kAdapterCookieProperty));
      if (cookie) map->Unadvise(*cookie);
    });
  }
  LogMessage(QStringLiteral("<<<GisAdapter.CloseItem"));
}

// ---- Map events ----

void TGisAdapter::MapEvents_Open() {
  if (FPendingNewMap) {
    LogMessage(QStringLiteral(">>>MapEvents_Open (новая карта)"));
    FPendingNewMap.reset();
    Guarded("MapEvents_Open", [&] {
      CurrentMapEditor = FGISApplication ? FGISApplication->ActiveMapEditor() : ComPtr<host::IMapEditor>();
      UseMapSequence(false);
    });
    LogMessage(QStringLiteral("<<<MapEvents_Open (новая карта)"));
  } else {
    MapActivate();
  }
  Guarded("MapEvents_Open", [] {
    if (RefreshThread && RefreshThread->Suspended()) RefreshThread->Resume();
  });
}

void TGisAdapter::MapActivate() {
  LogMessage(QStringLiteral(">>>GisAdapter.MapActivate"));
  ComPtr<IPowerInfoSystem> info = PowerInfo();
  if (info) {
    Guarded("MapActivate", [&] {
      CurrentMapEditor = FGISApplication ? FGISApplication->ActiveMapEditor() : ComPtr<host::IMapEditor>();
      ComPtr<host::IProjectMap> projectMap = CurrentMapEditor ? CurrentMapEditor->ProjectMap() : nullptr;
      ComPtr<IMapSettings> settings = info->ActiveMapSettings();
      settings->SetMap(HostArg(projectMap));
      info->LoadSettings();
      settings->ReadSettingsFromMap();
      // Coming back to the map that was active last changes nothing: its
      // view mode and switch lists are still those shown.
      if (projectMap && projectMap->MapDocument() && projectMap.get() != FOldMap.get() && !settings->Map().IsEmpty()) {
        const MapModesTypeConstants mode = settings->MapViewMode();
        if (mode != info->Get_MapViewMode()) info->Set_MapViewMode(mode, false);
        if (ISwitchStates* states = SwitchStatesOrNull()) {
          if (info->AutoRefreshCommutators()) states->FillCommutatorList(info.get());
          if (info->AutoRefreshMeasurers()) states->FillMeasurerList(info.get());
          if (ReadStoredSwitchStates(info.get(), *states, info->AutoRefreshCommutators()))
            states->RefreshCommutators(info.get(), true);
        }
      }
    });
    Guarded("MapActivate", [&] {
      if (IMapTools* tools = MapToolsOrNull()) tools->UpdateStatusText(info.get());
    });
  }
  OldActiveLayerSeqID = 0;
  ActiveLayerConfirmed = false;
  LogMessage(QStringLiteral("<<<GisAdapter.MapActivate"));
}

void TGisAdapter::MapDeactivate() {
  Guarded("MapDeactivate", [&] {
    FOldMap = CurrentMapEditor ? CurrentMapEditor->ProjectMap() : ComPtr<host::IProjectMap>();
    if (ComPtr<IPowerInfoSystem> info = PowerInfo())
      if (ComPtr<IMapSettings> settings = info->ActiveMapSettings()) settings->WriteMapViewModeToMap();
  });
}

void TGisAdapter::MapClose() {
  LogMessage(QStringLiteral(">>>GisAdapter.MapClose"));
  Guarded("MapClose", [&] {
    auto* info = dynamic_cast<TPowerInfoSystem*>(PowerInfo().get());
    if (!info) {
      FOldMap.reset();
      return;
    }
    // The refresh thread fills the same lists holding one lock at a time;
    // this order is the module's one order for holding both.
    ISwitchStates* states = SwitchStatesOrNull();
    std::lock_guard<std::recursive_mutex> measurers(info->MeasureDevCS);
    if (states) states->FreeMeasurerList();
    std::lock_guard<std::recursive_mutex> commutators(info->CommutatorsCS);
    if (states) states->FreeCommutatorList();
    FOldMap.reset();
  });
  LogMessage(QStringLiteral("<<<GisAdapter.MapClose"));
}

void TGisAdapter::MapPaint() {
  Guarded("MapPaint", [&] {
    if (auto* info = dynamic_cast<TPowerInfoSystem*>(PowerInfo().get()))
      if (TMapHints* hints = info->MapHints()) hints->Render();
  }, true);
}

void TGisAdapter::MouseDown(host::ICustomMapMode* mode, host::ICustomSubMode* subMode, int32_t button, int32_t shift,
                            int32_t x, int32_t y, double modelX, double modelY) {
  Guarded("MouseDown", [&] {
    ComPtr<IPowerInfoSystem> info = PowerInfo();
    if (!info || !FGISApplication) return;
    ComPtr<host::IModelPoint> point = host::CoModelPoint::Create(modelX, modelY);
    ComPtr<host::IMap> map = CurrentMapEditor ? CurrentMapEditor->Map() : ComPtr<host::IMap>();
    ComPtr<host::ICoordinateTransformator> transformator = map ? map->Transformator() : nullptr;
    ComPtr<host::IModelPoint> flat = transformator ? transformator->ModelToFlat(point.get()) : point;
    if (!flat) flat = point;
    info->MapMouseDown(HostArg(FGISApplication->ActiveMapEditor()), HostArg(ComPtr<host::ICustomMapMode>(mode)),
                       HostArg(ComPtr<host::ICustomSubMode>(subMode)), button, shift, x, y, flat->X(), flat->Y());
  }, false, true);
}

void TGisAdapter::LayerLoaded(host::ILayer* layer) {
  LogMessage(QStringLiteral(">>>GisAdapter.LayerLoaded"));
  Guarded("LayerLoaded", [&] {
    auto* info = dynamic_cast<TPowerInfoSystem*>(PowerInfo().get());
    ComPtr<host::ILinkedLayer> linked = AsHost<host::ILinkedLayer>(layer);
    ComPtr<host::IDBInterface> dbInterface = linked ? linked->DBInterface() : nullptr;
    if (!info || !dbInterface) return;
    const QString caption = dbInterface->Caption();
    if (caption != QStringLiteral("Электрические сети") && caption != QStringLiteral("Шахтное оборудование")) return;
    // The host keeps these strings in its project file: the same string
    // the project's own linked database gets, never with the password.
    const QString connection = info->HostConnectionString();
    for (int32_t i = 0, n = dbInterface->Count(); i < n; ++i)
      if (ComPtr<host::ILinkedDatabase> database = dbInterface->Items(i)) database->SetConnectionString(connection);
  });
  LogMessage(QStringLiteral("<<<GisAdapter.LayerLoaded"));
}

// ---- Idle ----

void TGisAdapter::IdleModeStates(host::IMap* map) {
  auto* info = dynamic_cast<TPowerInfoSystem*>(PowerInfo().get());
  const bool connected = info && info->DBWorkModule() && info->DBWorkModule()->ADOConnection()->Connected();
  ComPtr<host::ILayer> activeLayer = FGISApplication->ActiveLayer();
  ComPtr<host::IMapContainer> container = FGISApplication->ActiveMapContainer();
  const QString prefix = QStringLiteral("OVPower_");
  for (int32_t i = 0, n = map->ModeCount(); i < n; ++i) {
    ComPtr<host::ICustomMapMode> mode = map->Modes(i);
    if (!mode) continue;
    const QString name = mode->Name();
    if (!name.startsWith(prefix)) continue;
    const QString tool = name.mid(prefix.size());
    const bool needsDatabase = tool == QStringLiteral("QuickInfo") || tool == QStringLiteral("Data") ||
                               tool == QStringLiteral("Bind") || tool == QStringLiteral("UnBind");
    bool enabled = connected || !needsDatabase;
    if ((tool == QStringLiteral("Bind") || tool == QStringLiteral("UnBind")) && activeLayer) {
      ComPtr<host::IFeatureLayer> features = activeLayer.As<host::IFeatureLayer>();
      enabled = IsWorkingLayerKind(activeLayer->Kind()) && features && features->Editing();
    }
    // The host redraws its tool bars on each change: only real changes go.
    if (mode->Enabled() != enabled) mode->SetEnabled(enabled);
    if (!enabled && container) {
      ComPtr<host::ICustomMapMode> current = container->CurrentMode();
      if (current && current.get() == mode.get()) container->SetCurrentMode(nullptr);
    }
  }
}

void TGisAdapter::IdleDesignedLayer() {
  ComPtr<host::ILayer> layer = FGISApplication->ActiveLayer();
  if (!layer) return;
  const int32_t seqID = layer->SeqID();
  if (seqID != OldActiveLayerSeqID) {
    OldActiveLayerSeqID = seqID;
    ActiveLayerConfirmed = false;
  }
  ComPtr<IPowerInfoSystem> info = PowerInfo();
  if (ActiveLayerConfirmed || !info || !info->UseExistingObjectsOnly()) return;
  ComPtr<IMapSettings> settings = info->ActiveMapSettings();
  ComPtr<ILayerSetting> setting = settings ? settings->SettingBySeqID(seqID) : nullptr;
  if (!setting || !setting->IsDesignedLayer()) return;
  // Asked once per layer choice, whatever the answer.
  ActiveLayerConfirmed = true;
  const int answer = ui::MessageDlg(
      QStringLiteral("Выделенный слой предназначен для работы с проектируемыми объектами, \n"
                     "в то время как система находится в режиме \"только существующие объекты\". \n"
                     "Это может привести к некорректной работе с данными. Изменить режим работы системы?\n"
                     "Нажмите \"Да\" чтобы снять опцию \"работать только с существующими объектами\"\n"
                     "или \"Нет\" для продолжения работы без изменения настроек."),
      ui::mtConfirmation, ui::mbYesNo);
  if (answer == ui::mrYes) info->SetUseExistingObjectsOnly(false);
}

void TGisAdapter::Idle(const TVariant&) {
  if (!FGISApplication) return;
  // The link is watched on every tick, also while a window that the idle
  // work opened (a card from a click it dispatched, a box) waits for the
  // user: the status line tells a loss whatever window is active.
  if (!FInWatch && PowerInfo()) {
    FInWatch = true;
    struct TLeaveWatch {
      bool& Flag;
      ~TLeaveWatch() { Flag = false; }
    } leaveWatch{FInWatch};
    Guarded("Idle", [&] { WatchConnection(); }, true);
  }
  // Pending window messages are processed below; an idle event they bring
  // must not start the same work again inside this one.
  if (FInIdle) return;
  FInIdle = true;
  struct TLeave {
    bool& Flag;
    ~TLeave() { Flag = false; }
  } leave{FInIdle};
  ComPtr<host::IMap> map;
  Guarded("Idle", [&] { map = FGISApplication->ActiveMap(); }, true);
  if (!map) return;
  Guarded("Idle", [&] { IdleModeStates(map.get()); }, true);
  Guarded("Idle", [&] { IdleDesignedLayer(); }, true);
  ComPtr<IPowerInfoSystem> info = PowerInfo();
  if (!info) return;
  // While the server is away the background reads stay quiet: the
  // connection check makes the connection again once it answers.
  const bool lost = MainConnectionLost();
  Guarded("Idle", [&] {
    if (!lost && info->AutoRefreshMeasurers()) info->RefreshMeasurers(false);
  }, true);
  Guarded("Idle", [&] {
    if (!lost && info->AutoRefreshCommutators()) info->RefreshCommutators(false);
  }, true);
  Guarded("Idle", [&] {
    ui::ProcessMessages();
    UICallQueue().Run();
  });
  Guarded("Idle", [&] {
    const QDateTime now = AdapterNow();
    ComPtr<IMapSettings> settings = info->ActiveMapSettings();
    const int32_t period = settings ? settings->AutoResanPeriod() : 0;
    // A clock set back counts as time passed: the rescans do not stop
    // until the clock catches up again.
    const qint64 passed = LastTelemetryRescan.isValid() ? LastTelemetryRescan.secsTo(now) : period;
    if (LastTelemetryRescan.isValid() && passed >= 0 && passed < period) return;
    if (lost) return;
    LastTelemetryRescan = now;
    if (ITelemetryWindows* telemetry = TelemetryWindowsOrNull(); TelemetryThread && telemetry)
      telemetry->RescanTelemetryFeatures(0);
  }, true);
}

void TGisAdapter::WatchConnection() {
  auto* info = dynamic_cast<TPowerInfoSystem*>(PowerInfo().get());
  TDBWorkModule* module = info ? info->DBWorkModule() : nullptr;
  if (!module) return;
  TADOConnection& main = *module->ADOConnection();
  const QDateTime now = AdapterNow();
  // A clock set back counts as time passed, as for the telemetry rescans.
  if (FLastConnectionCheck.isValid()) {
    const qint64 passed = FLastConnectionCheck.secsTo(now);
    if (passed >= 0 && passed < kConnectionCheckSeconds) return;
  }
  FLastConnectionCheck = now;
  if (main.Connected()) {
    // Inside a save that shows a box Ping sends nothing: the transaction
    // is the save's own.
    main.Ping();
  } else if (!main.Errors().isEmpty() && !main.ConnectionString().isEmpty() &&
             info->ConnectionApproved(main.ConnectionString())) {
    // Lost (or never made): a quiet probe of its own first, so that a
    // server still down raises no connection dialog every few seconds. A
    // server the user did not let the project reach gets no quiet login.
    TADOConnection probe(QStringLiteral("ConnectionProbe"));
    probe.SetConnectionString(main.ConnectionString());
    probe.SetConnectionTimeout(kConnectionProbeTimeout);
    probe.SetMode(cmRead);
    bool answers = false;
    try {
      probe.Open();
      answers = probe.Ping();
      probe.Close();
    } catch (const Exception&) {
    }
    if (answers) {
      LogMessage(QStringLiteral("Сервер базы данных снова доступен: подключение восстанавливается"), lpMain);
      TryConnectDatabase();
    }
  }
  const bool connected = main.Connected();
  const QString reason = DisconnectedReason(&main);
  if (connected == FWasConnected && reason == FWatchedReason) return;
  // Back only after a loss: the first connection of a start is no return.
  if (connected && !FWasConnected && FLinkLost)
    LogMessage(QStringLiteral("Подключение к базе данных восстановлено"), lpMain);
  else if (!connected && FWasConnected)
    LogMessage(QStringLiteral("Подключение к базе данных потеряно: ") + reason, lpMain);
  if (!connected && !reason.isEmpty() && FEverConnected) FLinkLost = true;
  if (connected) FLinkLost = false;
  FEverConnected = FEverConnected || connected;
  FWasConnected = connected;
  FWatchedReason = reason;
  if (IMapTools* tools = MapToolsOrNull()) tools->UpdateStatusText(info);
}

// ---- Host actions ----

void ShowNetCatalogue(IPowerInfoSystem* InfoSystem) {
  int32_t nets = 0;
  for (PowerObjectTypesConstants kind : ObjectTypeGroupCodes(potPowerNet))
    nets += InfoSystem->ObjectsCount(ObjectKindNumber(kind));
  if (nets == 0) {
    // A database without a net: the catalogue opens on a new one, whose
    // card names and saves the first net, and whose tree imports from XML.
    if (ComPtr<IPowerObject> net = InfoSystem->AddObject(ObjectKindNumber(potPowerNet))) net->ShowForm();
    return;
  }
  const int32_t id = InfoSystem->SelectObjectID(potPowerNet, QStringLiteral("Каталог сетей"));
  if (ComPtr<IPowerObject> net = InfoSystem->ObjectByID(id)) net->ShowForm();
}

void TGisAdapter::OfferPluginSetup() {
  ComPtr<IPowerInfoSystem> info = PowerInfo();
  ComPtr<IMapSettings> settings = info->ActiveMapSettings();
  if (!SetupWindows().ShowSetupForm(true)) {
    settings->SetUseMap(false);
    return;
  }
  if (ui::MessageDlg(QStringLiteral("Настроить панели инструментов для системы Orvista/Power?"), ui::mtConfirmation,
                     ui::mbYesNo) != ui::mrYes)
    return;
  MapTools().SetupPluginToolbars(info.get());
  if (ComPtr<host::IMap> map = CurrentMapEditor ? CurrentMapEditor->Map() : nullptr)
    for (int32_t option = 0; option < 3; ++option) map->SetDisplayOption(option, 4);
  if (FGISApplication) FGISApplication->RecalcLayout(-1);
}

// NewMap: the question comes with a new map; otherwise from the action,
// where the dialog is shown whatever UseMap was and only switching the
// plug-in on offers the set-up.
void TGisAdapter::UseMapSequence(bool FromAction) {
  ComPtr<IPowerInfoSystem> info = PowerInfo();
  if (!info) return;
  ComPtr<IMapSettings> settings = info->ActiveMapSettings();
  const bool wasOff = !settings->UseMap();
  const bool used = SetupWindows().ShowUseMapForm(info.get());
  if (used && (!FromAction || wasOff)) OfferPluginSetup();
  if (!settings->UseMap()) {
    ComPtr<host::IProjectMap> projectMap = CurrentMapEditor ? CurrentMapEditor->ProjectMap() : nullptr;
    info->UnSetupMapModes(HostArg(projectMap));
    settings->SetUseMap(false);
    settings->WriteSettingsToMap();
  }
}

void TGisAdapter::SetMapViewModeFromAction(host::IAction* action, MapModesTypeConstants mode) {
  if (action->Checked()) return;
  ComPtr<IPowerInfoSystem> info = PowerInfo();
  info->Set_MapViewMode(mode, true);
  // The user mode redraws the list as it stands, which holds the states of
  // before the last mode change (none in the normal mode): it shows the
  // stored ones. The operative mode's refresh thread reads them itself.
  if (mode == mmUser)
    if (ISwitchStates* states = SwitchStatesOrNull())
      if (ReadStoredSwitchStates(info.get(), *states, false)) states->RefreshCommutators(info.get(), true);
  action->SetChecked(true);
}

void TGisAdapter::Execute(host::IAction* action) {
  LogMessage(QStringLiteral(">>>GisAdapter.Execute"));
  try {
    CurrentMapEditor = FGISApplication ? FGISApplication->ActiveMapEditor() : ComPtr<host::IMapEditor>();
    ComPtr<IPowerInfoSystem> info = PowerInfo();
    const QString fullName = action ? action->Name() : QString();
    if (info && fullName.startsWith(ActionPrefix())) {
      const QString name = fullName.mid(ActionPrefix().size());
      host::IMapEditor* editor = CurrentMapEditor.get();
      if (name == QStringLiteral("UseMap")) {
        UseMapSequence(true);
      } else if (name == QStringLiteral("Setup") || name == QStringLiteral("Setup1")) {
        info->SetupProject(FGISApplication ? HostArg(FGISApplication->ActiveProject()) : TVariant());
        info->Setup();
      } else if (name == QStringLiteral("Reports")) {
        info->Reports();
      } else if (name == QStringLiteral("Search")) {
        info->FindOnMap(FGISApplication ? HostArg(FGISApplication->ActiveMapEditor()) : TVariant(), potUnknown,
                        QString());
      } else if (name == QStringLiteral("Dictionaries")) {
        info->EditDictionaries(pdNone);
      } else if (name == QStringLiteral("DanglingRows")) {
        CatalogueWindows().ShowRowsLeftByTheUpdate();
      } else if (name == QStringLiteral("Export")) {
        info->Export2Circuit();
      } else if (name == QStringLiteral("RefreshCommutators")) {
        // "from the database": the states are read before they are drawn.
        if (ISwitchStates* states = SwitchStatesOrNull()) ReadStoredSwitchStates(info.get(), *states, false);
        info->RefreshCommutators(true);
      } else if (name == QStringLiteral("ColorizeUnom")) {
        MapColouring().ColorizeUnom(info.get(), editor);
      } else if (name == QStringLiteral("ColorizeUsers")) {
        MapColouring().ColorizeUsers(info.get(), editor);
      } else if (name == QStringLiteral("ColorizeFeeders")) {
        MapColouring().ColorizeFeeders(info.get(), editor, true);
      } else if (name == QStringLiteral("ColorizeSubstationFeeders")) {
        MapColouring().ColorizeSubstationFeeders(info.get(), editor, true);
      } else if (name == QStringLiteral("ColorizeUndescribed")) {
        MapColouring().ColorizeUndescribed(info.get(), editor);
      } else if (name == QStringLiteral("EditShapeFigures")) {
        MapTools().EditShapeFigures();
      } else if (name == QStringLiteral("Inventory")) {
        info->ShowInventoryForm();
      } else if (name == QStringLiteral("WorkList")) {
        info->ShowWorkListForm(wlCurrent);
      } else if (name == QStringLiteral("HintInactive")) {
        MapTools().ShowInactiveHints(info.get());
      } else if (name == QStringLiteral("Help")) {
        HtmlHelpDisplayTopic(QString());
      } else if (name == QStringLiteral("SetupLayer")) {
        info->SetupLayer();
      } else if (name == QStringLiteral("Catalog")) {
        ShowNetCatalogue(info.get());
      } else if (name == QStringLiteral("TeleJournal")) {
        TelemetryWindows().ShowTeleJournal();
      } else if (name == QStringLiteral("ElectricCoupling")) {
        NetworkGraph().ElectricCoupling();
      } else if (name == QStringLiteral("MapMode_Operative")) {
        SetMapViewModeFromAction(action, mmOperative);
      } else if (name == QStringLiteral("MapMode_Normal")) {
        SetMapViewModeFromAction(action, mmNormal);
      } else if (name == QStringLiteral("MapMode_User")) {
        SetMapViewModeFromAction(action, mmUser);
      }
    }
  } catch (const EAbort& e) {
    LogMessage(QStringLiteral("GisAdapter.Execute: ") + ExceptionText(e));
  } catch (const Exception& e) {
    LogMessage(QStringLiteral("Исключение при выполнении действия в TavexGIS)"));
    LogMessage(QStringLiteral("GisAdapter.Execute: ") + ExceptionText(e));
    Guarded("Execute", [&] { ReportActionFailure(e.Message(), &e); });
  } catch (const std::exception& e) {
    LogMessage(QStringLiteral("Исключение при выполнении действия в TavexGIS)"));
    LogMessage(QStringLiteral("GisAdapter.Execute: ") + QString::fromUtf8(e.what()));
    Guarded("Execute", [&] { ReportActionFailure(QString::fromUtf8(e.what()), &e); });
  }
  LogMessage(QStringLiteral("<<<GisAdapter.Execute"));
}

void TGisAdapter::Update(host::IAction* action) {
  // The host asks before every showing: no trace lines here.
  try {
    ComPtr<IPowerInfoSystem> info = PowerInfo();
    if (!action || !info) return;
    const QString name = action->Name();
    const MapModesTypeConstants mode = info->Get_MapViewMode();
    if (name == ActionPrefix() + QStringLiteral("MapMode_Operative"))
      action->SetChecked(mode == mmOperative);
    else if (name == ActionPrefix() + QStringLiteral("MapMode_Normal"))
      action->SetChecked(mode == mmNormal);
    else if (name == ActionPrefix() + QStringLiteral("MapMode_User"))
      action->SetChecked(mode == mmUser);
  } catch (const std::exception& e) {
    LogMessage(QStringLiteral("Исключение %1 в процедуре GisAdapter.Update").arg(QString::fromUtf8(e.what())));
  }
}

}  // namespace tavex
