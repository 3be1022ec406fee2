#pragma once
// TPowerInfoSystem: the one information-system object of the process, the
// automation object behind IPowerInfoSystem. Its life: Initialize at
// creation, Init when the host (or a script) hands over the application,
// Shutdown on the host's closing event or at the latest in the destructor.

#include <QString>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "db/connection/connection_settings.h"
#include "plugin/core/interfaces.h"

class QObject;
class QWidget;

namespace tavex {

class TDBWorkModule;
class TGisAdapter;
class TMapSettings;
class TMapHints;

namespace host {
class IProject;
}

// What the life cycle asks of later parts of the system; each may be empty.
struct TLifeCycleServices {
  // The shared progress window, made once by Init.
  std::function<std::unique_ptr<QWidget>()> CreateProgressWindow;
  // Overdue works in the database, and the work plans on a page.
  std::function<bool()> HasRetardedWorks;
  std::function<void(int Page)> ShowWorkPlans;
  // Compares the module and database versions (messages when asked).
  std::function<void(bool ShowMessages)> CheckModuleVersions;
};
TLifeCycleServices& LifeCycleServices();

// Handler of exceptions that reach the module's message loop unhandled;
// installed by the information system's initialisation.
extern std::function<void(QObject* Sender, const Exception& E)> ApplicationOnException;

// The help file for a module file: the installation folder of a module in
// its folder "Bin", else the module's own folder, followed by
// "Help/TavexPower.chm".
QString PowerHelpFileName(const QString& ModuleFileName);

class TPowerInfoSystem : public TAutoObject, public IPowerInfoSystem {
 public:
  TPowerInfoSystem();
  ~TPowerInfoSystem() override;
  void Initialize() override;

  // The orderly end; a second call only logs. A failing SaveSettings is
  // raised to the caller after the worker threads have been stopped; the
  // object then stays not terminated, so the destructor tries again.
  void Shutdown();
  bool Terminated() const { return FTerminated; }
  bool WasInited() const { return FWasInited; }
  void HandleApplicationException(QObject* Sender, const Exception& E);

  // IPowerInfoSystem
  void Init(const TVariant& Application, bool ShowWarnMessages) override;
  void LoadSettings() override;
  void SaveSettings() override;
  QString DBConnectionString() override;
  void SetDBConnectionString(const QString& Value) override;
  void SetupProject(const TVariant& Project) override;
  ComPtr<IMapSettings> ActiveMapSettings() override;
  TVariant GisProject() override;
  ComPtr<IGisAdapter> GisAdapter() override;
  bool AutoConnect() override { return FAutoConnect; }
  void SetAutoConnect(bool Value) override { FAutoConnect = Value; }
  bool AutoRefreshCommutators() override { return FAutoRefreshCommutators; }
  void SetAutoRefreshCommutators(bool Value) override { FAutoRefreshCommutators = Value; }
  bool AutoRefreshMeasurers() override { return FAutoRefreshMeasurers; }
  void SetAutoRefreshMeasurers(bool Value) override { FAutoRefreshMeasurers = Value; }
  bool AutoStartFDST() override { return FAutoStartFDST; }
  void SetAutoStartFDST(bool Value) override { FAutoStartFDST = Value; }
  bool ShowWorkReminder() override { return FShowWorkReminders; }
  void SetShowWorkReminder(bool Value) override { FShowWorkReminders = Value; }
  QString ModuleFileName() override { return FModuleFileName; }
  QString ModuleVersion() override { return FVersion; }
  int32_t LogPrecision() override;
  void SetLogPrecision(int32_t Value) override;
  int32_t Get_MapViewMode() override { return FMapOperativeMode; }
  void ReadCommutatorStates() override {}
  void ReadMeasurersStates() override {}

  const TDispatchTable& DispatchTable() const override;

  TDBWorkModule* DBWorkModule() const { return FDBWorkModule.get(); }
  QWidget* ProgressWindow() const { return FProgress.get(); }
  const TDBConnectionSettings& DBSettings() const { return FDBSettings; }

  std::recursive_mutex MeasureDevCS;
  std::recursive_mutex CommutatorsCS;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  void RemindOfRetardedWorks();
  void StopWorkerThreads();

  MapModesTypeConstants FMapOperativeMode = mmUser;
  QString FModuleFileName;
  QString FVersion;
  QString FDatabaseVersion;
  bool FWasInited = false;
  ComPtr<host::IProject> FGISProject;
  ComPtr<TGisAdapter> FGISAdapter;
  TDBConnectionSettings FDBSettings;
  std::unique_ptr<std::vector<int32_t>> FNets;
  ComPtr<TMapSettings> FMapSettings;
  bool FAutoConnect = true;
  bool FAutoRefreshCommutators = false;
  bool FAutoRefreshMeasurers = false;
  bool FUpdateFeedersAfterCommutation = false;
  bool FAutoStartFDST = false;
  std::unique_ptr<std::vector<ComPtr<IDispatch>>> FWorks[4];
  std::unique_ptr<std::vector<ComPtr<IDispatch>>> FTopLevelWorks[4];
  bool FShowWorkReminders = false;
  bool FTerminated = false;

  std::unique_ptr<QWidget> FProgress;
  std::unique_ptr<TMapHints> FMapHints;
  std::unique_ptr<TDBWorkModule> FDBWorkModule;
};

}  // namespace tavex
