#pragma once
// TPowerInfoSystem: the one information-system object of the process, the
// automation object behind IPowerInfoSystem. Its life: Initialize at
// creation, Init when the host (or a script) hands over the application,
// Shutdown on the host's closing event or at the latest in the destructor.

#include <QList>
#include <QPointer>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "db/connection/connection_settings.h"
#include "plugin/core/interfaces.h"
#include "plugin/core/power_services.h"

class QObject;
class QWidget;

namespace tavex {

class TDBWorkModule;
class IDBWorkModuleHost;
class TGisAdapter;
class TPowerTree;
class TPowerTreeNode;
class TMapSettings;
class TMapHints;

namespace host {
class IProject;
}

// Handler of exceptions that reach the module's message loop unhandled;
// installed by the information system's initialisation.
extern std::function<void(QObject* Sender, const Exception& E)> ApplicationOnException;

// The help file for a module file: the installation folder of a module in
// its folder "Bin", else the module's own folder, followed by
// "Help/TavexPower.chm".
QString PowerHelpFileName(const QString& ModuleFileName);

// A window handle that is none of this process's windows.
TAVEX_EXCEPTION(EUnknownHandle, Exception);

// The default folder of report templates: "Templates" beside the "Bin"
// folder the module lies in, else beside the module itself.
QString DefaultTemplatePath(const QString& ModuleFileName);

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
  bool Setup() override;
  void EditDictionaries(PowerDictionaryConstants DictionaryType) override;
  QString DBConnectionString() override;
  void SetDBConnectionString(const QString& Value) override;
  int32_t ObjectsCount(int32_t ObjectTypeID) override;
  void RefreshNets() override;
  int32_t NetIDs(int32_t Index) override;
  ComPtr<IPowerObject> Nets(int32_t Index) override;
  ComPtr<IPowerObject> AddObject(int32_t ObjectTypeID) override;
  bool DeleteObject(int32_t ObjectID, bool SilentMode) override;
  ComPtr<IPowerObject> ObjectByID(int32_t ObjectID) override;
  QString SQLProvider() override { return FDBSettings.Provider; }
  void SetSQLProvider(const QString& Value) override;
  QString ServerName() override { return FDBSettings.ServerName; }
  void SetServerName(const QString& Value) override;
  QString DBName() override { return FDBSettings.DBName; }
  void SetDBName(const QString& Value) override;
  QString UserName() override { return FDBSettings.UserName; }
  void SetUserName(const QString& Value) override;
  QString Password() override { return FDBSettings.Password; }
  void SetPassword(const QString& Value) override;
  bool AskForLogin() override;
  void SetAskForLogin(bool Value) override;
  bool SavePassword() override { return FDBSettings.SavePassword; }
  void SetSavePassword(bool Value) override { FDBSettings.SavePassword = Value; }
  void SetupProject(const TVariant& Project) override;
  void MapMouseDown(const TVariant& MapEditor, const TVariant& MapMode, const TVariant& SubMode, int32_t Button,
                    int32_t Shift, int32_t X, int32_t Y, double FlatX, double FlatY) override;
  void SetupMapModes(const TVariant& ProjectMap) override;
  ComPtr<IMapSettings> ActiveMapSettings() override;
  TVariant GisProject() override;
  void Reports() override;
  bool FindOnMap(const TVariant& MapEditor, PowerObjectTypesConstants ObjectType, const QString& ObjectName) override;
  ComPtr<IGisAdapter> GisAdapter() override;
  bool AutoConnect() override { return FAutoConnect; }
  void SetAutoConnect(bool Value) override;
  void Export2Circuit() override;
  int32_t SelectObjectID(TChooserTypes ObjectTypeID, const QString& DlgTitle) override;
  PowerObjectTypesConstants SelectObjectTypeID() override;
  void RefreshCommutators(bool ForceRefresh) override;
  bool AutoRefreshCommutators() override;
  void SetAutoRefreshCommutators(bool Value) override { FAutoRefreshCommutators = Value; }
  bool UpdateFeedersAfterCommutation() override { return FUpdateFeedersAfterCommutation; }
  void SetUpdateFeedersAfterCommutation(bool Value) override { FUpdateFeedersAfterCommutation = Value; }
  bool AutoUpdateFeeders() override { return FAutoUpdateFeeders; }
  void SetAutoUpdateFeeders(bool Value) override { FAutoUpdateFeeders = Value; }
  bool UseNTAuthorization() override { return FDBSettings.UseNtAuthorization; }
  void SetUseNTAuthorization(bool Value) override;
  bool ShowClrUnomDialog() override { return FShowClrUnomDialog; }
  void SetShowClrUnomDialog(bool Value) override { FShowClrUnomDialog = Value; }
  bool ShowClrFeederDialog() override { return FShowClrFeederDialog; }
  void SetShowClrFeederDialog(bool Value) override { FShowClrFeederDialog = Value; }
  bool CenterFlashedObject() override { return FCenterFlashedObject; }
  void SetCenterFlashedObject(bool Value) override { FCenterFlashedObject = Value; }
  bool FlashEdited() override { return FFlashEdited; }
  void SetFlashEdited(bool Value) override { FFlashEdited = Value; }
  QString TemplatePath() override { return FTemplatePath; }
  void SetTemplatePath(const QString& Value) override { FTemplatePath = Value; }
  bool StoreTreePos() override { return FStoreTreePos; }
  void SetStoreTreePos(bool Value) override { FStoreTreePos = Value; }
  bool UseRegistryDBSettings() override { return FDBSettings.UseRegistryDBSettings; }
  void SetUseRegistryDBSettings(bool Value) override { FDBSettings.UseRegistryDBSettings = Value; }
  ComPtr<IPowerObject> ObjectByGUID(const QString& ObjectGUID) override;
  SetValueResultConstants SetDictValues(PowerDictionaryConstants DictType, DictActionTypeConstants ActionType,
                                        const TVariant& KeyValues, const QString& ParamStr) override;
  void RefreshMeasurers(bool ForceRefresh) override;
  bool AutoRefreshMeasurers() override;
  void SetAutoRefreshMeasurers(bool Value) override { FAutoRefreshMeasurers = Value; }
  int32_t FDSTSourcePort() override { return FFDSTSourcePort; }
  void SetFDSTSourcePort(int32_t Value) override { FFDSTSourcePort = Value; }
  QString FDSTSourceAddress() override { return FFDSTSourceAddress; }
  void SetFDSTSourceAddress(const QString& Value) override { FFDSTSourceAddress = Value; }
  bool AutoStartFDST() override { return FAutoStartFDST; }
  void SetAutoStartFDST(bool Value) override { FAutoStartFDST = Value; }
  void StartFDST() override;
  void StopFDST() override;
  void UpdateFDST() override {}
  bool FDSTActive() override;
  ComPtr<ITelemetryObject> TelemetryObjectByFDSTID(int32_t FDSTID) override;
  ComPtr<ITelemetryObject> TelemetryObjectByScadaID(const QString& ScadaID) override;
  QString GuidByFDSTID(int32_t FDSTID) override;
  QString GuidByScadaID(const QString& ScadaID) override;
  bool FlashTeleobjectOnMap() override { return FFlashTele; }
  void SetFlashTeleobjectOnMap(bool Value) override { FFlashTele = Value; }
  bool BeepTeleobject() override { return FBeepTele; }
  void SetBeepTeleobject(bool Value) override { FBeepTele = Value; }
  bool CheckTeleobjectNotifiers() override { return FCheckTeleobj; }
  void SetCheckTeleobjectNotifiers(bool Value) override { FCheckTeleobj = Value; }
  QString GetDictValuesStr(PowerDictionaryConstants DictType) override;
  void ShowAbout() override;
  void UnSetupMapModes(const TVariant& ProjectMap) override;
  void ShowInventoryForm() override;
  int32_t GetTrashCanID() override;
  void SetHostApplicationHandle(TAutomationHandle Handle) override;
  QString ServerType() override;
  void ExcelRangeCallbak(const TVariant& Range) override;
  ComPtr<IPowerWork> WorkByID(int32_t WorkID) override;
  ComPtr<IPowerWork> WorkByGUID(const QString& WorkGUID) override;
  int32_t TopLevelWorkCount(WorkStatusConstants Status) override;
  ComPtr<IPowerWork> TopLevelWorks(WorkStatusConstants Status, int32_t Index) override;
  int32_t WorkCount(WorkStatusConstants Status) override;
  ComPtr<IPowerWork> Works(WorkStatusConstants Status, int32_t Index) override;
  void RefreshWorks() override;
  bool DeleteWork(int32_t Id) override;
  TAutomationHandle WorksTree() override;
  void RefreshWorksTree(TAutomationHandle WorksTreeNode) override;
  bool ShowWorkReminder() override { return FShowWorkReminders; }
  void SetShowWorkReminder(bool Value) override { FShowWorkReminders = Value; }
  void ShowWorkListForm(WorkListViewConstants Page) override;
  bool ShowAcceptedWorks() override { return FShowAcceptedWorks; }
  void SetShowAcceptedWorks(bool Value) override { FShowAcceptedWorks = Value; }
  bool MarkObjectsInTree() override { return FMarkObjectsInTree; }
  void SetMarkObjectsInTree(bool Value) override { FMarkObjectsInTree = Value; }
  QString ModuleFileName() override { return FModuleFileName; }
  QString ModuleVersion() override { return FVersion; }
  int32_t SelectObjectIDPos(TChooserTypes ObjectTypeID, const QString& DlgTitle,
                            IPowerObject* PositioningObject, TAutomationHandle ExcludeList) override;
  void ShowConsumerForm() override;
  void ImportXML(const QString& FileName) override;
  void SetupLayer() override;
  int32_t EditDictionariesEx(PowerDictionaryConstants DictionaryType, int32_t RecordID) override;
  QString LogPath() override;
  bool UseExistingObjectsOnly() override { return FUseExistingObjectsOnly; }
  void SetUseExistingObjectsOnly(bool Value) override;
  int32_t SelectDictValue(PowerDictionaryConstants DictType, const QString& DlgTitle) override;
  LogPrecisionConstants LogPrecision() override;
  void SetLogPrecision(LogPrecisionConstants Value) override;
  double GetFloatConst(const QString& ConstName) override;
  TVariant GetDictValue(const QString& DSName, const QString& KeyFieldName, const QString& DescFieldName,
                        int32_t KeyValue) override;
  int32_t SelectObjectIDInvent(TChooserTypes ObjectTypeID) override;
  bool UseInvertedTreeSort() override { return FUseInvertedTreeSort; }
  void SetUseInvertedTreeSort(bool Value) override { FUseInvertedTreeSort = Value; }
  QString ModuleDatabaseVersion() override;
  int32_t CheckVersion() override;
  bool UseOpenOffice() override { return FUseOpenOffice; }
  void SetUseOpenOffice(bool Value) override { FUseOpenOffice = Value; }

  // Logs the module's and the database's versions and warns when they
  // differ (in a message box when asked); nothing while not connected.
  void CheckModuleVersions(bool ShowMessages);
  void Set_MapViewMode(MapModesTypeConstants Mode, bool FillFiguresArrays) override;
  MapModesTypeConstants Get_MapViewMode() override { return FMapOperativeMode; }
  void ReadCommutatorStates() override;
  void ReadMeasurersStates() override;
  void CalcConsumedElectricity() override;
  int32_t ShowMeterSelectionForm(int32_t ConsumnigObjectId) override;

  const TDispatchTable& DispatchTable() const override;

  // The database's module version as the data module read it at its last
  // connection (it replaces one kept from before).
  void Set_ModuleDatabaseVersion(const QString& Value) { FDatabaseVersion = Value; }

  TDBWorkModule* DBWorkModule() const { return FDBWorkModule.get(); }
  QWidget* ProgressWindow() const { return FProgress.get(); }
  const TDBConnectionSettings& DBSettings() const { return FDBSettings; }
  // The connection string handed to the host's linked databases, which the
  // host keeps in its project file: never with the password.
  QString HostConnectionString();
  // Whether the main connection may log in with ConnectionString. Settings
  // a project named go to a server other than the user's own only once the
  // user has seen where and agreed (asked here, no answer being no; the
  // answer may be kept for the project); any other string may.
  bool MayConnectTo(const QString& ConnectionString);
  // The same without asking: whether that login was already let go.
  bool ConnectionApproved(const QString& ConnectionString) const;
  TMapHints* MapHints() const { return FMapHints.get(); }
  // The host window SetHostApplicationHandle named; null when none.
  QWidget* HostApplicationWindow() const;

  std::recursive_mutex MeasureDevCS;
  std::recursive_mutex CommutatorsCS;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  void RemindOfRetardedWorks();
  // The body of DeleteObject, and the rows of one object and its whole
  // subtree (run inside the caller's transaction): false when the object was
  // gone already; else its owner (given as read before), number and type as
  // its locked row held them.
  bool InternalDeleteObject(int32_t ObjectID, bool SilentMode);
  bool DeleteObjectRows(int32_t ObjectID, int32_t& OwnerID, int32_t& Number, PowerObjectTypesConstants& TypeID);
  // The works: a list by status (null for another status), the sub-works of
  // the tree's nodes read in one statement, and a node's subtree rebuilt.
  QList<int32_t>* WorkList(QList<int32_t>* Lists, int32_t Status);
  void ReadSubworks(const std::vector<TPowerTreeNode*>& Nodes, int32_t TrashCanID);
  void RebuildWorksTree(TPowerTreeNode* Node);
  TDBWorkModule& RequireWorkModule() const;
  void StopWorkerThreads();
  // Applies the connection settings to the main connection.
  void ApplyConnectionSettings();

  // Read by the refresh thread as well.
  std::atomic<MapModesTypeConstants> FMapOperativeMode{mmUser};
  QString FModuleFileName;
  QString FVersion;
  QString FDatabaseVersion;
  bool FWasInited = false;
  ComPtr<host::IProject> FGISProject;
  ComPtr<TGisAdapter> FGISAdapter;
  // Provider, server, database, user, password, the password switch,
  // Windows authentication and where the settings are kept.
  TDBConnectionSettings FDBSettings;
  // The server identity (ServerIdentity) of the settings the project named
  // when they were read, empty for the user's own; and the identities the
  // user let the main connection reach in this session.
  QString FProjectServer;
  QStringList FApprovedServers;
  std::unique_ptr<std::vector<int32_t>> FNets;
  ComPtr<TMapSettings> FMapSettings;
  bool FAutoConnect = true;
  std::atomic<bool> FAutoRefreshCommutators{false};
  std::atomic<bool> FAutoRefreshMeasurers{false};
  bool FUpdateFeedersAfterCommutation = false;
  bool FAutoUpdateFeeders = false;
  bool FShowClrUnomDialog = true;
  bool FShowClrFeederDialog = true;
  bool FCenterFlashedObject = false;
  bool FFlashEdited = false;
  bool FStoreTreePos = false;
  QString FTemplatePath;
  int32_t FFDSTSourcePort = 5005;
  QString FFDSTSourceAddress;
  bool FAutoStartFDST = false;
  bool FFlashTele = false;
  bool FBeepTele = false;
  bool FCheckTeleobj = false;
  // Ids of the works by status 1 to 4 (status 0 counts as running), all and
  // top-level, and the tree of the top-level works with their sub-works.
  QList<int32_t> FWorks[4];
  QList<int32_t> FTopLevelWorks[4];
  std::unique_ptr<TPowerTree> FWorksTree;
  bool FShowWorkReminders = false;
  bool FShowAcceptedWorks = false;
  bool FMarkObjectsInTree = false;
  bool FTerminated = false;
  bool FUseExistingObjectsOnly = false;
  bool FUseInvertedTreeSort = false;
  // Linux has Calc, never Excel: reports go to Calc unless set otherwise.
  bool FUseOpenOffice = true;

  QPointer<QObject> FHostWindow;
  std::unique_ptr<QWidget> FProgress;
  std::unique_ptr<TMapHints> FMapHints;
  // The module's host outlives the module.
  std::unique_ptr<IDBWorkModuleHost> FModuleHost;
  std::unique_ptr<TDBWorkModule> FDBWorkModule;
};

}  // namespace tavex
