#pragma once
// What the information system asks of the subsystems beside it: windows,
// map tools, colourings and checks, each concern an abstract interface that
// its subsystem implements and the module lends (installs at load, removes
// at unload). A caller that needs one that is not there fails with
// EPowerServiceMissing, naming the service; the module's load fails the
// same way for any it did not get.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "db/types/type_library.h"
#include "platform/system/exception.h"

class QIODevice;
class QImage;
class QWidget;

namespace tavex {

class IUnknown;
class IPowerInfoSystem;
class IPowerObject;
class IPowerDocumentSet;
class IBaseAddress;
class IAddress;
class IPowerCommutator;
class IFeatureSetting;
class TVariant;
class TDataSet;
struct TADOError;

namespace host {
class IMapEditor;
class IModelPoint;
class IFeature;
}

TAVEX_EXCEPTION(EPowerServiceMissing, Exception);

// A consumer reached by a substation feeder: its figure's link (the
// consumer's GUID) and the id of the feeder's cell.
struct TConsumerFeeder {
  QString Link;
  int32_t CellID = 0;
};

// The set-up dialogs, lent by the plug-in's set-up windows.
class ISetupWindows {
 public:
  virtual ~ISetupWindows() = default;
  // The system set-up dialog; true when it was confirmed.
  virtual bool ShowSetupForm(bool IsNewMap) = 0;
  // The use-map question: true when the map is used.
  virtual bool ShowUseMapForm(IPowerInfoSystem* InfoSystem) = 0;
  // The layer set-up dialog for a layer's sequence number.
  virtual void ShowSetLayersForm(IPowerInfoSystem* InfoSystem, int32_t SeqID) = 0;
};
std::unique_ptr<ISetupWindows> SetSetupWindows(std::unique_ptr<ISetupWindows> Windows);
ISetupWindows& SetupWindows();
ISetupWindows* SetupWindowsOrNull();

// The plug-in's map modes, toolbars, tools and hints, lent by the map area.
class IMapTools {
 public:
  virtual ~IMapTools() = default;
  // The map modes, toolbars and menu on a map item, and their removal.
  virtual void SetupMapModes(IPowerInfoSystem* InfoSystem, const TVariant& ProjectMap) = 0;
  virtual void UnSetupMapModes(IPowerInfoSystem* InfoSystem, const TVariant& ProjectMap) = 0;
  // The plug-in's whole toolbar layout for the current map window.
  virtual void SetupPluginToolbars(IPowerInfoSystem* InfoSystem) = 0;
  // The link fields of the current map's shape layers.
  virtual void EnsureLinkFields(IPowerInfoSystem* InfoSystem) = 0;
  // Refreshes the status text of the map tools after a window closed.
  virtual void UpdateStatusText(IPowerInfoSystem* InfoSystem) = 0;
  // The vector editing window on a shapefile the user chooses.
  virtual void EditShapeFigures() = 0;
  // The inactive map hints.
  virtual void ShowInactiveHints(IPowerInfoSystem* InfoSystem) = 0;
  // A click of one of the plug-in's map tools (the member MapMouseDown).
  virtual void MapMouseDown(IPowerInfoSystem* InfoSystem, const TVariant& MapEditor, const TVariant& MapMode,
                            const TVariant& SubMode, int32_t X, int32_t Y, double FlatX, double FlatY) = 0;
};
std::unique_ptr<IMapTools> SetMapTools(std::unique_ptr<IMapTools> Tools);
IMapTools& MapTools();
IMapTools* MapToolsOrNull();

// The switch and measuring-device figure lists of the active map and their
// states, lent by the map area.
class ISwitchStates {
 public:
  virtual ~ISwitchStates() = default;
  // Filled for a newly active map, freed when a map closes (under the list locks).
  virtual void FillCommutatorList(IPowerInfoSystem* InfoSystem) = 0;
  virtual void FillMeasurerList(IPowerInfoSystem* InfoSystem) = 0;
  virtual void FreeCommutatorList() = 0;
  virtual void FreeMeasurerList() = 0;
  // Reading the lists' states from the database (on the calling thread's connection).
  virtual void ReadCommutatorStates(IPowerInfoSystem* InfoSystem) = 0;
  virtual void ReadMeasurersStates(IPowerInfoSystem* InfoSystem) = 0;
  // Writing the changed states (all when forced) into the figures.
  virtual void RefreshCommutators(IPowerInfoSystem* InfoSystem, bool ForceRefresh) = 0;
  virtual void RefreshMeasurers(IPowerInfoSystem* InfoSystem, bool ForceRefresh) = 0;
};
std::unique_ptr<ISwitchStates> SetSwitchStates(std::unique_ptr<ISwitchStates> States);
ISwitchStates& SwitchStates();
ISwitchStates* SwitchStatesOrNull();

// Colouring of the map window's figures, lent by the switching area; the
// feeder kinds may show their dialog first.
class IMapColouring {
 public:
  virtual ~IMapColouring() = default;
  virtual void ColorizeUnom(IPowerInfoSystem* InfoSystem, host::IMapEditor* Editor) = 0;
  virtual void ColorizeUsers(IPowerInfoSystem* InfoSystem, host::IMapEditor* Editor) = 0;
  virtual void ColorizeFeeders(IPowerInfoSystem* InfoSystem, host::IMapEditor* Editor, bool ShowDialog) = 0;
  virtual void ColorizeSubstationFeeders(IPowerInfoSystem* InfoSystem, host::IMapEditor* Editor, bool ShowDialog) = 0;
  virtual void ColorizeUndescribed(IPowerInfoSystem* InfoSystem, host::IMapEditor* Editor) = 0;
};
std::unique_ptr<IMapColouring> SetMapColouring(std::unique_ptr<IMapColouring> Colouring);
IMapColouring& MapColouring();
IMapColouring* MapColouringOrNull();

// The network graph of a map, lent by the switching area.
class INetworkGraph {
 public:
  virtual ~INetworkGraph() = default;
  // The electric coupling update.
  virtual void ElectricCoupling() = 0;
  // The part connected at a point (the graph built with or without the
  // switch states), flashed.
  virtual void FlashConnectedAtPoint(IPowerInfoSystem* InfoSystem, host::IMapEditor* Editor, bool IgnoreSwitchStates,
                                     host::IModelPoint* Point) = 0;
  // The feeder at a point, flashed.
  virtual void FlashFeederAtPoint(IPowerInfoSystem* InfoSystem, host::IMapEditor* Editor, host::IModelPoint* Point) = 0;
  // The owner the graph finds for a figure (0 when none).
  virtual int32_t FindGraphOwner(IPowerInfoSystem* InfoSystem, host::IMapEditor* Editor, host::IFeature* Feature) = 0;
};
std::unique_ptr<INetworkGraph> SetNetworkGraph(std::unique_ptr<INetworkGraph> Graph);
INetworkGraph& NetworkGraph();
INetworkGraph* NetworkGraphOrNull();

// The range picker while it is open: takes a range picked in the
// spreadsheet (ExcelRangeCallbak). Without one the pick is ignored.
class IExcelRangePicker {
 public:
  virtual ~IExcelRangePicker() = default;
  virtual void ExcelRangePicked(const TVariant& Range) = 0;
};
std::unique_ptr<IExcelRangePicker> SetExcelRangePicker(std::unique_ptr<IExcelRangePicker> Picker);
IExcelRangePicker& ExcelRangePicker();
IExcelRangePicker* ExcelRangePickerOrNull();

// The telemetry subsystem's windows and figure scan, lent to the
// information system by the module.
class ITelemetryWindows {
 public:
  virtual ~ITelemetryWindows() = default;
  // The telemetry journal window.
  virtual void ShowTeleJournal() = 0;
  // The set-up dialog of the telemetry journal.
  virtual void SetupTeleJournal() = 0;
  // Asks the telemetry thread to look for the map's telemetry figures again.
  virtual void RescanTelemetryFeatures(int32_t Mode) = 0;
};
// Installs the implementation (null removes it) and gives back the one
// before, which a test puts back.
std::unique_ptr<ITelemetryWindows> SetTelemetryWindows(std::unique_ptr<ITelemetryWindows> Windows);
// The installed one, or EPowerServiceMissing naming it.
ITelemetryWindows& TelemetryWindows();
// The installed one, or null: for callers that do without.
ITelemetryWindows* TelemetryWindowsOrNull();

// The object cards' dialogs and line calculations, lent by the cards.
class ICardWindows {
 public:
  virtual ~ICardWindows() = default;
  // The switching dialog of a switching device: true when it switched it.
  virtual bool ShowSwitchReasonForm(IPowerCommutator* Commutator) = 0;
  // The line card's topology calculation from the map.
  virtual void CalculateLineTopology(IPowerObject* Line) = 0;
  // The import of the line's pieces from the calculation scheme.
  virtual void ImportLinePieces(IPowerObject* Line) = 0;
};
std::unique_ptr<ICardWindows> SetCardWindows(std::unique_ptr<ICardWindows> Windows);
ICardWindows& CardWindows();
ICardWindows* CardWindowsOrNull();

// The catalogue's choosers and windows, lent by the network catalogue.
class ICatalogueWindows {
 public:
  virtual ~ICatalogueWindows() = default;
  // The object chooser over the objects of the listed types (the list
  // starts with -1), with its caption, the ids left out and the object shown
  // first (may be null): the chosen id, -1 when cancelled.
  virtual int32_t SelectObjectByTypes(const QList<int32_t>& Types, const QString& Caption,
                                      const QList<int32_t>& Exclude, IPowerObject* PositioningObject) = 0;
  // The object type chooser: the chosen type, potUnknown when cancelled.
  virtual PowerObjectTypesConstants SelectObjectTypeCode() = 0;
  // The type chooser over a feature setting's codes: the type, potUnknown when cancelled.
  virtual PowerObjectTypesConstants SelectFeatureObjectType(IFeatureSetting* Setting) = 0;
  // A type chosen from the listed types with the caption: the type, potUnknown when cancelled.
  virtual PowerObjectTypesConstants SelectObjectTypeFromList(const QList<PowerObjectTypesConstants>& Types,
                                                             const QString& Caption) = 0;
  // An object that may own an object of the type, chosen in the object
  // selector: its id, 0 for none, -1 when cancelled or the type has no settings.
  virtual int32_t SelectOwnerObjectType(PowerObjectTypesConstants ObjectTypeID) = 0;
  // The chooser over the consumers of a consuming object; the id chosen, -1 when none.
  virtual int32_t ShowMeterSelectionForm(int32_t ConsumingObjectID) = 0;
  // The consumers of a consuming object in the catalogue window.
  virtual void ShowObjectConsumers(int32_t ConsumingObjectID) = 0;
  // The work plans on a page.
  virtual void ShowWorkPlans(int Page) = 0;
  // The relay-protection service plan of the object.
  virtual void ShowDefenceServicePlan(IPowerObject* Object) = 0;
  // The rows an earlier version left without the records they need, read
  // again, in the window that opens, moves and deletes their objects.
  virtual void ShowRowsLeftByTheUpdate() = 0;
};
std::unique_ptr<ICatalogueWindows> SetCatalogueWindows(std::unique_ptr<ICatalogueWindows> Windows);
ICatalogueWindows& CatalogueWindows();
ICatalogueWindows* CatalogueWindowsOrNull();

// The dictionaries' editors, choosers and confirmations, lent by the
// dictionaries subsystem.
class IDictionaryWindows {
 public:
  virtual ~IDictionaryWindows() = default;
  // The dictionary editor on a dictionary, with a record preselected (-1
  // for none); the key of the record chosen, -1 when none.
  virtual int32_t EditDictionary(int32_t DictionaryType, int32_t RecordID) = 0;
  // The dictionary value picker with its caption: the picker's result.
  virtual int32_t SelectDictValue(int32_t DictType, const QString& Caption) = 0;
  // Whether a figure bound to the object is to be bound to another, and
  // whether its link is to be removed.
  virtual bool ConfirmRebindFigure(IPowerObject* Object) = 0;
  virtual bool ConfirmUnbind(IPowerObject* Object) = 0;
  // Deleting an object, document, work, defect or measurement: true when confirmed.
  virtual bool ConfirmDeletion(IUnknown* Item) = 0;
  // Deleting a dictionary record (its table, key, the dictionary's caption
  // and the record's text): true when confirmed.
  virtual bool ConfirmDictItemDeletion(const QString& TableName, int32_t Key, const QString& DictCaption,
                                       const QString& ItemText) = 0;
  // The address card on an address id: the id kept (0 when none), -1 when cancelled.
  virtual int32_t EditAddress(int32_t AddressID) = 0;
  // The same with the extra parts (entrance, flat) of an address.
  virtual int32_t EditAddressWithExtra(int32_t AddressID, int32_t ExtraPartID, int32_t& NewExtraPartID) = 0;
  // The address card on address objects, also as a search pattern (query
  // mode): true on OK, with the edits written into the objects, not stored.
  virtual bool EditAddressObject(IBaseAddress* Address, bool QueryForm) = 0;
  virtual bool EditAddressObjectWithExtra(IAddress* Address, bool QueryForm) = 0;
  // Items (text, key) to check, kept in place on OK (unchecked ones
  // removed): true on OK.
  virtual bool SelectCheckedItems(int32_t DictType, QList<QPair<QString, int32_t>>& Items, const QString& Caption,
                                  const QString& Caption2) = 0;
  // The owners list on a comma-separated id list and the names shown: on OK
  // (true) both are replaced by the checked entities; on Cancel both stay.
  virtual bool SelectOwners(QString& IDs, QString& Names) = 0;
  // The picture of a record and its file extension (".bmp"): true on OK.
  virtual bool EditImage(QImage& Picture, QString& Extension) = 0;
};
std::unique_ptr<IDictionaryWindows> SetDictionaryWindows(std::unique_ptr<IDictionaryWindows> Windows);
IDictionaryWindows& DictionaryWindows();
IDictionaryWindows* DictionaryWindowsOrNull();

// The inventory's windows, the documents and the XML exchange, lent by the
// inventory subsystem.
class IInventoryWindows {
 public:
  virtual ~IInventoryWindows() = default;
  // The connection-failure dialog on the provider's error: retry (4), set
  // up the connection (6) or do not connect (2). Without it the module does
  // not connect.
  virtual int ShowConnectionFailed(const TADOError& Error) = 0;
  // The shared progress window, made once by Init.
  virtual std::unique_ptr<QWidget> CreateProgressWindow() = 0;
  // The equipment inventory window.
  virtual void ShowInventoryForm(IPowerInfoSystem* InfoSystem) = 0;
  // The inventory's object chooser over the listed types: its result.
  virtual int32_t SelectInventObject(const QList<int32_t>& Types) = 0;
  // The inventory's chooser over the types, shown on the object: the id, -1 when none.
  virtual int32_t SelectObjectFromInventory(const QList<int32_t>& Types, IPowerObject* PositioningObject) = 0;
  // The consumer inventory over the consumers a feeder colouring reached.
  virtual void ShowConsumersInventory(IPowerInfoSystem* InfoSystem, const QList<TConsumerFeeder>& Consumers) = 0;
  // The calculation of the consumed electricity.
  virtual void CalcConsumedElectricity(IPowerInfoSystem* InfoSystem) = 0;
  // The documents window on a document set, modal.
  virtual void ShowDocumentList(IPowerDocumentSet* Documents) = 0;
  // Files chosen by the user attached to the object as documents named Name
  // (plus each file's extension; the file's own name when Name is empty).
  virtual void ShowDocuments(IPowerObject* Object, const QString& Name) = 0;
  // Opens the object's document named Name (plus its own extension): true
  // when there was one.
  virtual bool SelectObjectDocument(IPowerObject* Object, const QString& Name) = 0;
  // The daily load graph of a consumer or a meter: true when it was stored.
  virtual bool EditDailyGraph(IPowerObject* Object) = 0;
  // The find-on-map window for an editor's map (null: the current one), an
  // object type and the object shown first (0 for none): true when it
  // reports success.
  virtual bool ShowFindOnMap(IPowerInfoSystem* InfoSystem, host::IMapEditor* Editor,
                             PowerObjectTypesConstants ObjectType, int32_t ObjectID) = 0;
  // The XML import of network objects, given the open file (read as a
  // stream; the reader decides the encoding from its bytes), the top-level
  // objects under CurrentObject (null for none). The number of objects
  // written; -1 when nothing was (the user is told why).
  virtual int ImportXML(QIODevice& File, IPowerInfoSystem* InfoSystem, IPowerObject* CurrentObject) = 0;
};
std::unique_ptr<IInventoryWindows> SetInventoryWindows(std::unique_ptr<IInventoryWindows> Windows);
IInventoryWindows& InventoryWindows();
IInventoryWindows* InventoryWindowsOrNull();

// The reports' windows, lent by the reports subsystem.
class IReportWindows {
 public:
  virtual ~IReportWindows() = default;
  // The report selector.
  virtual void ShowReports(IPowerInfoSystem* InfoSystem) = 0;
  // The report kind selector for one object.
  virtual void ShowObjectReports(IPowerInfoSystem* InfoSystem, IPowerObject* Object) = 0;
  // The export to the calculation program.
  virtual void ExportToCircuit(IPowerInfoSystem* InfoSystem) = 0;
  // The consumers window.
  virtual void ShowConsumerForm(IPowerInfoSystem* InfoSystem) = 0;
};
std::unique_ptr<IReportWindows> SetReportWindows(std::unique_ptr<IReportWindows> Windows);
IReportWindows& ReportWindows();
IReportWindows* ReportWindowsOrNull();

// Who installs a service: the module at load (and removes it at unload), or
// a window while it is open.
enum class TPowerServiceOwner { Module, OpenWindow };
// Every service with its owner and whether it is installed now.
void ForEachPowerService(const std::function<void(const char* Name, TPowerServiceOwner Owner, bool Filled)>& Visit);

// An entry of a table of loose functions (a test's stand-in, the report
// families), or EPowerServiceMissing naming it.
template <class F>
const F& RequiredService(const F& Entry, const char* Name) {
  if (!Entry)
    throw EPowerServiceMissing(QStringLiteral("Служба \"%1\" не подключена").arg(QString::fromLatin1(Name)));
  return Entry;
}

}  // namespace tavex
