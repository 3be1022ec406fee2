#pragma once
// TGisAdapter: the plug-in's connection to the host application. It
// subscribes to the host's application, project and map events, reacts to
// them (project set-up, database connection, map tool states, periodic
// refreshes, map hints, clicks in the plug-in's map tools), runs the host
// actions the plug-in registers, and owns the module's refresh thread while
// it lives. No handler lets an exception reach the host: failures are logged.

#include <QDateTime>
#include <QSet>
#include <functional>
#include <optional>
#include <vector>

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
  void Idle(const TVariant&) override;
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
  void ProjectLoaded() override { ProjectActivate(); }
  void ProjectSaved() override {}
  void ProjectActivate() override;
  void ProjectDeactivate() override {}
  void ItemRenamed(const TVariant&, const TVariant&, const TVariant&, const TVariant&) override {}
  void NewItem(IDispatch* item) override;
  void OpenItem(IDispatch* item) override;
  void CloseItem(IDispatch* item) override;

  // IProjectMapEvents
  void MapEvents_Open() override;
  void MapClose() override;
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
  void MapPaint() override;
  void MapResize() override {}
  void MapMouseMove(const TVariant&, const TVariant&, const TVariant&, const TVariant&, const TVariant&,
                    const TVariant&, const TVariant&, const TVariant&, const TVariant&) override {}
  void MouseDown(host::ICustomMapMode* mode, host::ICustomSubMode* subMode, int32_t button, int32_t shift, int32_t x,
                 int32_t y, double modelX, double modelY) override;
  void MapMouseUp(const TVariant&, const TVariant&, const TVariant&, const TVariant&, const TVariant&,
                  const TVariant&, const TVariant&, const TVariant&, const TVariant&, const TVariant&) override {}
  void MapDblClick(const TVariant&, const TVariant&) override {}
  void MapLayerUnloaded(const TVariant&) override {}
  void LayerLoaded(host::ILayer* layer) override;
  void MapViewChanged(const TVariant&, const TVariant&, const TVariant&) override {}
  void MapActivate() override;
  void MapDeactivate() override;

  // IActionEvents
  void Execute(host::IAction* action) override;
  void Update(host::IAction* action) override;

  // The map a new-item event announced, until its window opens.
  const ComPtr<host::IProjectMap>& PendingNewMap() const { return FPendingNewMap; }

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  uint32_t SubscribeProject(host::IProject* project);
  // The map subscriptions this adapter made: when projects opened, and
  // for map items opened that no project subscription covers.
  struct TMapSubscription {
    ComPtr<host::IProjectMap> Map;
    uint32_t Cookie;
  };
  static bool FindSubscription(const std::vector<TMapSubscription>& list, host::IProjectMap* map);
  static std::optional<uint32_t> TakeSubscription(std::vector<TMapSubscription>& list, host::IProjectMap* map);
  // Map subscriptions of a project item, folders walked at every depth.
  void SubscribeMaps(IDispatch* item, int depth);
  void UnsubscribeMaps(IDispatch* item, int depth);
  // The use-map question and what follows it (new map, or the action).
  void UseMapSequence(bool FromAction);
  void OfferPluginSetup();
  void SetMapViewModeFromAction(host::IAction* action, MapModesTypeConstants mode);
  void IdleModeStates(host::IMap* map);
  void IdleDesignedLayer();
  // Runs one step of a handler; a failure is logged (once while it repeats,
  // for the idle steps) and does not reach the host. A step the user asked
  // for (a menu action, a click of a map tool) also shows its reason in an
  // error box (EAbort stays silent).
  template <class F>
  void Guarded(const char* procedure, F&& step, bool quietRepeats = false, bool reported = false);
  // The idle check of the main connection: every kConnectionCheckSeconds a
  // session that stopped answering is found (the status line then says
  // "отключена" with the reason), and a lost one is made again once the
  // server answers a probe of its own.
  void WatchConnection();
  QDateTime FLastConnectionCheck;

  TWeakComRef FPowerInfo;
  int32_t FCookie = 0;
  ComPtr<host::IApplication> FGISApplication;
  int32_t OldActiveLayerSeqID = 0;
  bool ActiveLayerConfirmed = false;
  ComPtr<host::IProjectMap> FOldMap;
  ComPtr<host::IProjectMap> FPendingNewMap;
  std::vector<TMapSubscription> FProjectMapSubscriptions;
  std::vector<TMapSubscription> FItemSubscriptions;
  QSet<QString> FQuietFailures;
  // The main connection's state at the last check, and why it was closed.
  bool FWasConnected = false;
  QString FWatchedReason;
  // Whether a failure has closed it since it was last open (a first
  // connection of the start is not told as a return).
  bool FLinkLost = false;
  bool FEverConnected = false;
  bool FInIdle = false;
  bool FInWatch = false;
};

// The name under which a subscription keeps its cookie in the properties of
// the object that issued it.
inline constexpr const char* kAdapterCookieProperty = "PowerGISAdapterCookie";
inline constexpr const char* kMapEventsCookieProperty = "PowerGISAdapterMapEventsCookie";
inline constexpr const char* kSetupCookieProperty = "PowerGISAdapterSetupCookie";
inline constexpr const char* kUseMapActionName = "TavexSoft_OrvistaPower_UseMap";

// Whether a map item of the project (folders descended) uses the plug-in.
bool FindUsedMap(host::IProject* project);

// "Каталог сетей...": the catalogue of the net the user picks; on a
// database without nets, the catalogue of a new net (the first one).
void ShowNetCatalogue(IPowerInfoSystem* InfoSystem);

// How often the idle work checks the main connection, and how long the
// probe of a lost connection's server may wait for it (seconds).
inline constexpr int kConnectionCheckSeconds = 5;
inline constexpr int kConnectionProbeTimeout = 3;

// The clock of the periodic idle work (tests set their own); the local time
// when empty.
extern std::function<QDateTime()> AdapterClock;
QDateTime AdapterNow();
// When the telemetry figures were last rescanned; invalid before the first.
extern QDateTime LastTelemetryRescan;

}  // namespace tavex
