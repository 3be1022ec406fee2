#pragma once
// TGisAdapter: the plug-in's connection to the host application. It
// subscribes to the host's application and project events, ends those
// subscriptions in Done, ends the information system on the host's closing
// event, and owns the module's refresh thread while it lives.

#include "platform/host/events.h"
#include "platform/host/interfaces.h"
#include "plugin/core/interfaces.h"

namespace tavex {

class TGisAdapter : public TAutoObject,
                    public IGisAdapter,
                    public host::IApplicationEvents,
                    public host::IProjectEvents,
                    public host::IProjectMapEvents,
                    public host::IActionEvents {
 public:
  ~TGisAdapter() override;
  void Initialize() override;

  // IGisAdapter
  void Init(const TVariant& InfoSystem, const TVariant& GisApplication) override;
  void SetupMapModes(const TVariant& ProjectItem) override;
  void Done() override;

  // The information system; empty once it is gone (the adapter does not keep
  // it alive: the information system owns the adapter).
  ComPtr<IPowerInfoSystem> PowerInfo() const;
  const ComPtr<host::IApplication>& GisApplication() const { return FGISApplication; }

  // IApplicationEvents
  void AppActivate() override {}
  void AppDeactivate() override {}
  void AppActionExecute(const TVariant&, const TVariant&, const TVariant&) override {}
  void ApplicationClosing() override;
  void Idle(const TVariant&) override {}
  void AppMessage(const TVariant&, const TVariant&, const TVariant&) override {}
  void AppMinimize() override {}
  void AppRestore() override {}
  void AppShortCut(const TVariant&, const TVariant&, const TVariant&) override {}
  void AppShowHint() override {}
  void AppException(const TVariant&) override {}
  void ProjectNew(host::IProject* project) override;
  void ProjectOpen(host::IProject* project) override;
  void ProjectClose(host::IProject* project) override;

  // IProjectEvents
  void ProjectLoaded() override {}
  void ProjectSaved() override {}
  void ProjectActivate() override;
  void ProjectDeactivate() override {}
  void ItemRenamed(const TVariant&, const TVariant&, const TVariant&, const TVariant&) override {}
  void NewItem(IDispatch*) override {}
  void OpenItem(IDispatch*) override {}
  void CloseItem(IDispatch*) override {}

  // IProjectMapEvents
  void MapEvents_Open() override {}
  void MapClose() override {}
  void MapModified() override {}
  void MapKeyDown(const TVariant&, const TVariant&, const TVariant&, const TVariant&) override {}
  void MapKeyUp(const TVariant&, const TVariant&, const TVariant&, const TVariant&) override {}
  void MapKeyPress(const TVariant&, const TVariant&, const TVariant&, const TVariant&) override {}
  void MapLayerAdded(const TVariant&) override {}
  void MapLayerDeleted(const TVariant&) override {}
  void MapLayerMoved(const TVariant&, const TVariant&, const TVariant&, const TVariant&, const TVariant&) override {}
  void MapSelectionChanged(const TVariant&) override {}
  void MapModeChanged(const TVariant&) override {}
  void MapBeforePaint() override {}
  void MapPaint() override {}
  void MapResize() override {}
  void MapMouseMove(const TVariant&, const TVariant&, const TVariant&, const TVariant&, const TVariant&,
                    const TVariant&, const TVariant&, const TVariant&, const TVariant&) override {}
  void MouseDown(host::ICustomMapMode*, host::ICustomSubMode*, int32_t, int32_t, int32_t, int32_t, double,
                 double) override {}
  void MapMouseUp(const TVariant&, const TVariant&, const TVariant&, const TVariant&, const TVariant&,
                  const TVariant&, const TVariant&, const TVariant&, const TVariant&, const TVariant&) override {}
  void MapDblClick(const TVariant&, const TVariant&) override {}
  void MapLayerUnloaded(const TVariant&) override {}
  void LayerLoaded(host::ILayer*) override {}
  void MapViewChanged(const TVariant&, const TVariant&, const TVariant&) override {}
  void MapActivate() override {}
  void MapDeactivate() override {}

  // IActionEvents
  void Execute(host::IAction*) override {}
  void Update(host::IAction*) override {}

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  uint32_t SubscribeProject(host::IProject* project);

  TWeakComRef FPowerInfo;
  int32_t FCookie = 0;
  ComPtr<host::IApplication> FGISApplication;
  ComPtr<host::IProjectMap> FOldMap;
};

// The name under which a subscription keeps its cookie in the properties of
// the object that issued it.
inline constexpr const char* kAdapterCookieProperty = "PowerGISAdapterCookie";

}  // namespace tavex
