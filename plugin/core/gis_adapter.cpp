#include "plugin/core/gis_adapter.h"

#include "core/log/log.h"
#include "db/module/work_module.h"
#include "objects/model/power_object.h"
#include "platform/system/environment.h"
#include "plugin/core/module_state.h"
#include "plugin/core/power_info_system.h"
#include "plugin/core/refresh_thread.h"

namespace tavex {
namespace {

QString CookieName() { return QString::fromLatin1(kAdapterCookieProperty); }

// Cookies travel as 32-bit integer properties; a missing one reads as 0.
uint32_t ReadCookie(host::IPropertyCollection* properties) {
  if (!properties) return 0;
  const TVariant value = properties->Value(CookieName());
  return value.IsEmpty() ? 0 : static_cast<uint32_t>(value.ToInteger());
}

void StoreCookie(host::IPropertyCollection* properties, uint32_t cookie) {
  if (properties) properties->SetValue(CookieName(), TVariant(static_cast<int32_t>(cookie)));
}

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
    if (RefreshThread->StopThreadSync(10000) != WAIT_OBJECT_0) RefreshThread->Terminate();
    RefreshThread.reset();
    gRefreshThreadOwner = nullptr;
  }
  FPowerInfo = TWeakComRef();
  FGISApplication.reset();
  FOldMap.reset();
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
  SetPowerObjectUserName(CurrentUserName);
  LogMessage(QStringLiteral("<<<GisAdapter.Init"));
}

uint32_t TGisAdapter::SubscribeProject(host::IProject* project) {
  const uint32_t cookie = project->Advise(this);
  StoreCookie(project->Properties().get(), cookie);
  return cookie;
}

void TGisAdapter::SetupMapModes(const TVariant& /*ProjectItem*/) {
  LogMessage(QStringLiteral(">>>GisAdapter.SetupMapModes"));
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
  try {
    info->Shutdown();
  } catch (const Exception& e) {
    LogMessage(QStringLiteral("Исключение ") + ExceptionText(e) + QStringLiteral(" в процедуре ApplicationClosing"));
  }
}

void TGisAdapter::ProjectNew(host::IProject* project) {
  LogMessage(QStringLiteral(">>>GisAdapter.ProjectNew"));
  if (project) {
    const uint32_t cookie = SubscribeProject(project);
    LogMessage(QStringLiteral("GisAdapter.ProjectNew - подписка к новому проекту, код подписки = %1").arg(cookie));
    if (ComPtr<IPowerInfoSystem> info = PowerInfo())
      info->SetupProject(TVariant(ComPtr<IDispatch>(static_cast<IDispatch*>(project))));
  }
  LogMessage(QStringLiteral("<<<GisAdapter.ProjectNew"));
}

void TGisAdapter::ProjectOpen(host::IProject* project) {
  LogMessage(QStringLiteral(">>>TGisAdapter.ProjectOpen"));
  if (project) {
    const uint32_t cookie = SubscribeProject(project);
    LogMessage(
        QStringLiteral("GisAdapter.ProjectOpen - подписка открываемому проекту, код подписки = %1").arg(cookie));
    if (ComPtr<IPowerInfoSystem> info = PowerInfo())
      info->SetupProject(TVariant(ComPtr<IDispatch>(static_cast<IDispatch*>(project))));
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
    } catch (const Exception& e) {
      LogMessage(QStringLiteral("Исключение ") + ExceptionText(e) + QStringLiteral(" в процедуре ProjectActivate"));
    }
  }
  LogMessage(QStringLiteral("<<<GisAdapter.ProjectActivate"));
}

void TGisAdapter::ProjectClose(host::IProject* project) {
  LogMessage(QStringLiteral(">>>TGisAdapter.ProjectClose"));
  if (project) {
    const uint32_t cookie = ReadCookie(project->Properties().get());
    project->Unadvise(cookie);
    LogMessage(QStringLiteral("GisAdapter.ProjectClose - завершение подписки к проекту, код подписки = %1").arg(cookie));
  }
  LogMessage(QStringLiteral("<<<TGisAdapter.ProjectClose"));
}

}  // namespace tavex
