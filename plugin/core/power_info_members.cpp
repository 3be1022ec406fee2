// The members of the information system beyond its life cycle and its
// settings: the connection settings, the windows of the neighbouring
// subsystems (through the services lent to it), the versions, and the members
// whose subsystems have not joined yet.
#include <QApplication>
#include <QWidget>

#include "core/log/log.h"
#include "core/text/versions.h"
#include "core/widgets/about_form.h"
#include "db/dialect/dialect.h"
#include "db/module/work_module.h"
#include "db/services/database_services.h"
#include "platform/automation/regular_file.h"
#include "platform/automation/stream.h"
#include "platform/system/environment.h"
#include "platform/ui/dialogs.h"
#include "platform/host/interfaces.h"
#include "plugin/core/module_state.h"
#include "plugin/core/power_info_system.h"

namespace tavex {
namespace {

// Does nothing while the map tools are absent, so the window members below can call it without a
// check.
void RefreshStatusText(IPowerInfoSystem* InfoSystem) {
  if (IMapTools* tools = MapToolsOrNull()) tools->UpdateStatusText(InfoSystem);
}

}  // namespace

// ---- Connection settings ----

void TPowerInfoSystem::ApplyConnectionSettings() {
  // FAutoConnect is the value that counts; it is copied into the settings first, so the string is
  // built from the current switch. The work module must exist by then, as it is dereferenced
  // unchecked.
  FDBSettings.AutoConnect = FAutoConnect;
  BuildConnectionString(FDBSettings, *FDBWorkModule);
}

// This and the setters below each store one setting and rebuild the whole string, so changing five
// settings builds it five times and the intermediate strings mix old and new values.
void TPowerInfoSystem::SetSQLProvider(const QString& Value) {
  FDBSettings.Provider = Value;
  ApplyConnectionSettings();
}

void TPowerInfoSystem::SetServerName(const QString& Value) {
  FDBSettings.ServerName = Value;
  ApplyConnectionSettings();
}

void TPowerInfoSystem::SetDBName(const QString& Value) {
  FDBSettings.DBName = Value;
  ApplyConnectionSettings();
}

void TPowerInfoSystem::SetUserName(const QString& Value) {
  FDBSettings.UserName = Value;
  ApplyConnectionSettings();
}

void TPowerInfoSystem::SetPassword(const QString& Value) {
  FDBSettings.Password = Value;
  ApplyConnectionSettings();
}

void TPowerInfoSystem::SetUseNTAuthorization(bool Value) {
  FDBSettings.UseNtAuthorization = Value;
  ApplyConnectionSettings();
}

// The prompt flag lives on the connection itself, not in FDBSettings, so setting it does not
// rebuild the connection string.
bool TPowerInfoSystem::AskForLogin() { return FDBWorkModule->ADOConnection()->LoginPrompt(); }

void TPowerInfoSystem::SetAskForLogin(bool Value) { FDBWorkModule->ADOConnection()->SetLoginPrompt(Value); }

void TPowerInfoSystem::SetAutoConnect(bool Value) {
  // Setting the same value again is no way to reconnect: it returns before any attempt.
  if (Value == FAutoConnect) return;
  // Switching it on connects at once; a failure leaves the switch on.
  if (Value) TryConnectDatabase();
  // The attempt above still runs with the old value in both places. They change together, so a
  // later ApplyConnectionSettings finds nothing to correct.
  FAutoConnect = Value;
  FDBSettings.AutoConnect = Value;
}

// The namespace is needed: without it the name would find this member, which would call itself
// without end.
QString TPowerInfoSystem::ServerType() { return tavex::ServerType(); }

// ---- View mode ----

bool TPowerInfoSystem::AutoRefreshCommutators() {
  // Operative mode refreshes whatever the user's own switch says, and the default branch never
  // does. The switch itself is left alone, so it counts again on return to user mode.
  switch (FMapOperativeMode) {
    case mmOperative:
      return true;
    case mmUser:
      return FAutoRefreshCommutators;
    default:
      return false;
  }
}

bool TPowerInfoSystem::AutoRefreshMeasurers() {
  switch (FMapOperativeMode) {
    case mmOperative:
      return true;
    case mmUser:
      return FAutoRefreshMeasurers;
    default:
      return false;
  }
}

// The figure lists and the redraw come from the switch-state subsystem;
// without it only the mode changes.
void TPowerInfoSystem::Set_MapViewMode(MapModesTypeConstants Mode, bool FillFiguresArrays) {
  if (Mode == FMapOperativeMode) return;
  // The getters answer for the old mode here.
  bool redraw = false, fillCommutators = false, fillMeasurers = false;
  // A list is filled only when its automatic refresh goes from off to on. From mmNormal to
  // mmOperative both are filled if FillFiguresArrays is set; from mmOperative to mmUser neither
  // is, since both getters already answered true.
  switch (Mode) {
    case mmNormal:
      redraw = true;
      break;
    case mmOperative:
      fillCommutators = FillFiguresArrays && !AutoRefreshCommutators();
      fillMeasurers = FillFiguresArrays && !AutoRefreshMeasurers();
      break;
    case mmUser:
      // With the commutator switch on and the measurer switch off, going from mmNormal to mmUser
      // fills the commutator list alone.
      fillCommutators = FillFiguresArrays && FAutoRefreshCommutators && !AutoRefreshCommutators();
      fillMeasurers = FillFiguresArrays && FAutoRefreshMeasurers && !AutoRefreshMeasurers();
      redraw = true;
      break;
    default:
      break;
  }
  ISwitchStates* states = SwitchStatesOrNull();
  if (fillCommutators && states) states->FillCommutatorList(this);
  if (fillMeasurers && states) states->FillMeasurerList(this);
  // Set after the lists are filled and before the redraw: the fill calls still find the old mode
  // on this object, the refresh calls the new one.
  FMapOperativeMode = Mode;
  if (FMapSettings) FMapSettings->SetMapViewMode(Mode);
  // The redraw is forced and covers both kinds, whichever lists were filled. Entering operative
  // mode asks for none here.
  if (redraw && states) {
    states->RefreshCommutators(this, true);
    states->RefreshMeasurers(this, true);
  }
}

// An explicit request goes through SwitchStates(), not the OrNull form with its check that the
// mode change and the refresh thread use.
void TPowerInfoSystem::RefreshCommutators(bool ForceRefresh) {
  SwitchStates().RefreshCommutators(this, ForceRefresh);
}

void TPowerInfoSystem::RefreshMeasurers(bool ForceRefresh) {
  SwitchStates().RefreshMeasurers(this, ForceRefresh);
}

// Called by the refresh thread: without the switch-state subsystem there is
// nothing to read.
void TPowerInfoSystem::ReadCommutatorStates() {
  if (ISwitchStates* states = SwitchStatesOrNull()) states->ReadCommutatorStates(this);
}

void TPowerInfoSystem::ReadMeasurersStates() {
  if (ISwitchStates* states = SwitchStatesOrNull()) states->ReadMeasurersStates(this);
}

// ---- Log ----

LogPrecisionConstants TPowerInfoSystem::LogPrecision() {
  // The cast goes by number, not by name, so both enumerations must keep the same numbering.
  return static_cast<LogPrecisionConstants>(tavex::LogPrecision());
}

void TPowerInfoSystem::SetLogPrecision(LogPrecisionConstants Value) {
  // Passing through uint8_t keeps only the low eight bits: a number such as 257 would arrive as 1.
  tavex::SetLogPrecision(static_cast<TLogPrecision>(static_cast<uint8_t>(Value)));
}

// ---- Windows of the neighbouring subsystems ----

bool TPowerInfoSystem::Setup() {
  // The answer is kept until the status text is refreshed, which happens whether or not the user
  // confirmed.
  const bool confirmed = SetupWindows().ShowSetupForm(false);
  RefreshStatusText(this);
  return confirmed;
}

void TPowerInfoSystem::EditDictionaries(PowerDictionaryConstants DictionaryType) {
  // The -1 stands where EditDictionariesEx passes a record's id, and the id the window returns is
  // dropped.
  DictionaryWindows().EditDictionary(DictionaryType, -1);
  RefreshStatusText(this);
}

int32_t TPowerInfoSystem::EditDictionariesEx(PowerDictionaryConstants DictionaryType, int32_t RecordID) {
  const int32_t chosen = DictionaryWindows().EditDictionary(DictionaryType, RecordID);
  RefreshStatusText(this);
  return chosen;
}

void TPowerInfoSystem::Reports() {
  ReportWindows().ShowReports(this);
  RefreshStatusText(this);
}

void TPowerInfoSystem::ExcelRangeCallbak(const TVariant& Range) {
  // Without a picker the range is dropped silently.
  if (IExcelRangePicker* picker = ExcelRangePickerOrNull()) picker->ExcelRangePicked(Range);
}

void TPowerInfoSystem::Export2Circuit() {
  ReportWindows().ExportToCircuit(this);
  RefreshStatusText(this);
}

// No status text refresh follows here or in the next three members, unlike Setup, Reports and
// Export2Circuit.
void TPowerInfoSystem::ShowInventoryForm() { InventoryWindows().ShowInventoryForm(this); }

void TPowerInfoSystem::ShowConsumerForm() { ReportWindows().ShowConsumerForm(this); }

void TPowerInfoSystem::CalcConsumedElectricity() { InventoryWindows().CalcConsumedElectricity(this); }

int32_t TPowerInfoSystem::ShowMeterSelectionForm(int32_t ConsumnigObjectId) {
  return CatalogueWindows().ShowMeterSelectionForm(ConsumnigObjectId);
}

void TPowerInfoSystem::ImportXML(const QString& FileName) {
  // Asked for before the file is opened, so if this call fails no file has been touched.
  IInventoryWindows& inventory = InventoryWindows();
  std::unique_ptr<TFileStream> file = OpenRegularFileForReading(FileName);
  // The stream is only lent: the file closes when this member returns or throws, so the import
  // must finish with it during the call.
  inventory.ImportXML(*file, this, nullptr);
}

void TPowerInfoSystem::ShowAbout() {
  ShowAboutWindow(QStringLiteral("Splash_TavexPower"), FModuleFileName.isEmpty() ? ModuleFilePath() : FModuleFileName);
}

// Only a window of this process is taken: a number from outside is never
// used as an address.
void TPowerInfoSystem::SetHostApplicationHandle(TAutomationHandle Handle) {
  QWidget* found = nullptr;
  // Zero is kept out of the search because internalWinId() is 0 for a widget that has no native
  // window yet, and such a widget would match.
  if (Handle != 0)
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->internalWinId() == static_cast<WId>(Handle)) {
        found = w;
        break;
      }
  // Thrown before anything is assigned, so an unknown handle leaves the previous host window in
  // place.
  if (!found) throw EUnknownHandle(QStringLiteral("Неизвестный дескриптор окна: %1").arg(Handle));
  FHostWindow = found;
  ui::SetMainForm(found);
}

QWidget* TPowerInfoSystem::HostApplicationWindow() const { return qobject_cast<QWidget*>(FHostWindow.data()); }

// ---- Versions ----

QString TPowerInfoSystem::ModuleDatabaseVersion() {
  TryConnectDatabase();
  // A version once read is kept and the table is not queried again; only kUnknownVersion leads to
  // a query.
  if (FDatabaseVersion != kUnknownVersion) return FDatabaseVersion;
  TADOQuery* query = FDBWorkModule->ConnectionQuery();
  try {
    // The query belongs to the work module and is used by others too, so it is closed on every way
    // out of this block, before the outer handler logs.
    struct TClose {
      TADOQuery* Q;
      ~TClose() { Q->Close(); }
    } closer{query};
    try {
      query->Close();
      query->SetSQL(QStringLiteral("SELECT Версия_БД FROM Настройки WHERE Module = 'Power'"));
      query->Open();
    } catch (const Exception&) {
      // An older database: "Настройки" without the column "Module".
      query->Close();
      // If this query fails as well, the exception goes to the outer handler. With several rows
      // the first one returned is taken.
      query->SetSQL(QStringLiteral("SELECT Версия_БД FROM Настройки"));
      query->Open();
    }
    // An empty table leaves kUnknownVersion in place, so the next call asks again.
    if (!query->IsEmpty()) FDatabaseVersion = query->Fields(0).AsString();
  } catch (const Exception& e) {
    // The failure is logged, not thrown: callers get kUnknownVersion, and a later call tries once
    // more.
    FDatabaseVersion = kUnknownVersion;
    LogMessage(QStringLiteral("TPowerInfoSystem.Get_ModuleDatabaseVersion: ошибка %1 (%2)")
                   .arg(QString::fromLatin1(e.ClassName()), e.Message()),
               lpMain);
  }
  return FDatabaseVersion;
}

// The module's version is the first operand and the database's the second; swapping them would
// turn the sign of the answer. Reading the second may connect to the database.
int32_t TPowerInfoSystem::CheckVersion() { return CompareVersions(ModuleVersion(), ModuleDatabaseVersion(), 2); }

void TPowerInfoSystem::CheckModuleVersions(bool ShowMessages) {
  // The versions are passed as functions, so nothing is read or connected until the check calls
  // them. They hold this object's address and must not outlive it.
  tavex::CheckModuleVersions(ShowMessages, {[this] { return ModuleVersion(); }, [this] { return ModuleDatabaseVersion(); },
                                            [this] { return CheckVersion(); }});
}

// ---- Members of subsystems that join later ----

// Button and Shift do not matter to any tool.
void TPowerInfoSystem::MapMouseDown(const TVariant& MapEditor, const TVariant& MapMode, const TVariant& SubMode,
                                    int32_t, int32_t, int32_t X, int32_t Y, double FlatX, double FlatY) {
  MapTools().MapMouseDown(this, MapEditor, MapMode, SubMode, X, Y, FlatX, FlatY);
}
void TPowerInfoSystem::SetupMapModes(const TVariant& ProjectMap) {
  MapTools().SetupMapModes(this, ProjectMap);
}
void TPowerInfoSystem::UnSetupMapModes(const TVariant& ProjectMap) {
  MapTools().UnSetupMapModes(this, ProjectMap);
}
// The layer set-up of the active layer (0 when none), then the link
// fields its settings may need. Nothing without a current map window.
void TPowerInfoSystem::SetupLayer() {
  if (!CurrentMapEditor) return;
  // Either the project or its application may be absent; each step then yields null and the layer
  // number falls to 0, but the window is still shown.
  ComPtr<host::IApplication> application = FGISProject ? FGISProject->Application() : nullptr;
  ComPtr<host::ILayer> layer = application ? application->ActiveLayer() : nullptr;
  SetupWindows().ShowSetLayersForm(this, layer ? layer->SeqID() : 0);
  MapTools().EnsureLinkFields(this);
}

}  // namespace tavex
