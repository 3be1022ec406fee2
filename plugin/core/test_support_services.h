#pragma once
// Stand-ins for the services the module lends the information system: a
// test installs one for its scope and answers only what it needs; a member
// it leaves empty fails as a missing service does.

#include <QImage>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <memory>
#include <utility>

#include "plugin/core/power_services.h"

namespace tavex::testing {

// Installs a stand-in through the interface's setter for the life of the
// object and puts back what was installed before.
template <class TFake, class I>
class TScopedService {
 public:
  using TSetter = std::unique_ptr<I> (*)(std::unique_ptr<I>);
  explicit TScopedService(TSetter Set) : FSet(Set) {
    auto fake = std::make_unique<TFake>();
    // Taken before the move on the next line, which leaves fake empty; afterwards the setter's
    // side owns the object and this pointer is the test's only way to it.
    FFake = fake.get();
    FBefore = FSet(std::move(fake));
  }
  ~TScopedService() { FSet(std::move(FBefore)); }
  // With the copy operations declared there is no implicit move either, so a guard stays where it
  // was made and the earlier service is put back once.
  TScopedService(const TScopedService&) = delete;
  TScopedService& operator=(const TScopedService&) = delete;
  TFake* operator->() const { return FFake; }
  TFake& operator*() const { return *FFake; }

 private:
  TSetter FSet;
  // Borrowed; the installed service is owned through the setter.
  TFake* FFake = nullptr;
  // Keeps the earlier service alive but out of use during the scope. It is null when nothing was
  // installed, and the destructor then hands that null back.
  std::unique_ptr<I> FBefore;
};

class TFakeCardWindows : public ICardWindows {
 public:
  // The object comes as a raw pointer and no reference is taken here, so a function that keeps it
  // after returning needs a reference of its own, for instance in a ComPtr.
  std::function<bool(IPowerCommutator*)> OnShowSwitchReasonForm;
  std::function<void(IPowerObject*)> OnCalculateLineTopology;
  std::function<void(IPowerObject*)> OnImportLinePieces;

  // RequiredService sees the function before the second pair of parentheses calls it. Calling an
  // empty std::function directly would only throw std::bad_function_call, which does not tell
  // which member the test left out; the string names it and has to follow the member's name when
  // that changes.
  bool ShowSwitchReasonForm(IPowerCommutator* Commutator) override {
    return RequiredService(OnShowSwitchReasonForm, "ShowSwitchReasonForm")(Commutator);
  }
  void CalculateLineTopology(IPowerObject* Line) override {
    RequiredService(OnCalculateLineTopology, "CalculateLineTopology")(Line);
  }
  void ImportLinePieces(IPowerObject* Line) override { RequiredService(OnImportLinePieces, "ImportLinePieces")(Line); }
};

// Each selection has its own function and none stands in for another: with only
// OnSelectObjectTypeCode set, a call of SelectObjectTypeFromList still counts as unset.
class TFakeCatalogueWindows : public ICatalogueWindows {
 public:
  std::function<int32_t(const QList<int32_t>& Types, const QString& Caption, const QList<int32_t>& Exclude,
                        IPowerObject* PositioningObject)>
      OnSelectObjectByTypes;
  std::function<PowerObjectTypesConstants()> OnSelectObjectTypeCode;
  std::function<PowerObjectTypesConstants(IFeatureSetting*)> OnSelectFeatureObjectType;
  std::function<PowerObjectTypesConstants(const QList<PowerObjectTypesConstants>& Types, const QString& Caption)>
      OnSelectObjectTypeFromList;
  std::function<int32_t(PowerObjectTypesConstants ObjectTypeID)> OnSelectOwnerObjectType;
  std::function<int32_t(int32_t ConsumingObjectID)> OnShowMeterSelectionForm;
  std::function<void(int32_t ConsumingObjectID)> OnShowObjectConsumers;
  std::function<void(int Page)> OnShowWorkPlans;
  std::function<void(IPowerObject*)> OnShowDefenceServicePlan;
  std::function<void()> OnShowRowsLeftByTheUpdate;

  // The lists are passed on but not applied. If Exclude holds 7 and the function returns 7, the
  // caller receives 7, so a test that wants a believable choice has to respect Types and Exclude
  // itself.
  int32_t SelectObjectByTypes(const QList<int32_t>& Types, const QString& Caption, const QList<int32_t>& Exclude,
                              IPowerObject* PositioningObject) override {
    return RequiredService(OnSelectObjectByTypes, "SelectObjectByTypes")(Types, Caption, Exclude, PositioningObject);
  }
  PowerObjectTypesConstants SelectObjectTypeCode() override {
    return RequiredService(OnSelectObjectTypeCode, "SelectObjectTypeCode")();
  }
  PowerObjectTypesConstants SelectFeatureObjectType(IFeatureSetting* Setting) override {
    return RequiredService(OnSelectFeatureObjectType, "SelectFeatureObjectType")(Setting);
  }
  PowerObjectTypesConstants SelectObjectTypeFromList(const QList<PowerObjectTypesConstants>& Types,
                                                     const QString& Caption) override {
    return RequiredService(OnSelectObjectTypeFromList, "SelectObjectTypeFromList")(Types, Caption);
  }
  int32_t SelectOwnerObjectType(PowerObjectTypesConstants ObjectTypeID) override {
    return RequiredService(OnSelectOwnerObjectType, "SelectOwnerObjectType")(ObjectTypeID);
  }
  int32_t ShowMeterSelectionForm(int32_t ConsumingObjectID) override {
    return RequiredService(OnShowMeterSelectionForm, "ShowMeterSelectionForm")(ConsumingObjectID);
  }
  void ShowObjectConsumers(int32_t ConsumingObjectID) override {
    RequiredService(OnShowObjectConsumers, "ShowObjectConsumers")(ConsumingObjectID);
  }
  void ShowWorkPlans(int Page) override { RequiredService(OnShowWorkPlans, "ShowWorkPlans")(Page); }
  void ShowDefenceServicePlan(IPowerObject* Object) override {
    RequiredService(OnShowDefenceServicePlan, "ShowDefenceServicePlan")(Object);
  }
  void ShowRowsLeftByTheUpdate() override { RequiredService(OnShowRowsLeftByTheUpdate, "ShowRowsLeftByTheUpdate")(); }
};

// Several members give results back through reference parameters as well as the return value. The
// function types must keep those references: with a plain int32_t in place of int32_t& the
// override would still compile, but the caller's variable would never change.
class TFakeDictionaryWindows : public IDictionaryWindows {
 public:
  std::function<int32_t(int32_t DictionaryType, int32_t RecordID)> OnEditDictionary;
  std::function<int32_t(int32_t DictType, const QString& Caption)> OnSelectDictValue;
  // This function and OnConfirmUnbind have the same type, so a handler assigned to the wrong one
  // compiles and shows up only when the other member is called.
  std::function<bool(IPowerObject*)> OnConfirmRebindFigure;
  std::function<bool(IPowerObject*)> OnConfirmUnbind;
  std::function<bool(IUnknown*)> OnConfirmDeletion;
  std::function<bool(const QString& TableName, int32_t Key, const QString& DictCaption, const QString& ItemText)>
      OnConfirmDictItemDeletion;
  std::function<int32_t(int32_t AddressID)> OnEditAddress;
  std::function<int32_t(int32_t AddressID, int32_t ExtraPartID, int32_t& NewExtraPartID)> OnEditAddressWithExtra;
  std::function<bool(IBaseAddress*, bool QueryForm)> OnEditAddressObject;
  std::function<bool(IAddress*, bool QueryForm)> OnEditAddressObjectWithExtra;
  std::function<bool(int32_t DictType, QList<QPair<QString, int32_t>>& Items, const QString& Caption,
                     const QString& Caption2)>
      OnSelectCheckedItems;
  std::function<bool(QString& IDs, QString& Names)> OnSelectOwners;
  std::function<bool(QImage& Picture, QString& Extension)> OnEditImage;

  int32_t EditDictionary(int32_t DictionaryType, int32_t RecordID) override {
    return RequiredService(OnEditDictionary, "EditDictionary")(DictionaryType, RecordID);
  }
  int32_t SelectDictValue(int32_t DictType, const QString& Caption) override {
    return RequiredService(OnSelectDictValue, "SelectDictValue")(DictType, Caption);
  }
  bool ConfirmRebindFigure(IPowerObject* Object) override {
    return RequiredService(OnConfirmRebindFigure, "ConfirmRebindFigure")(Object);
  }
  bool ConfirmUnbind(IPowerObject* Object) override {
    return RequiredService(OnConfirmUnbind, "ConfirmUnbind")(Object);
  }
  bool ConfirmDeletion(IUnknown* Item) override { return RequiredService(OnConfirmDeletion, "ConfirmDeletion")(Item); }
  bool ConfirmDictItemDeletion(const QString& TableName, int32_t Key, const QString& DictCaption,
                               const QString& ItemText) override {
    return RequiredService(OnConfirmDictItemDeletion, "ConfirmDictItemDeletion")(TableName, Key, DictCaption, ItemText);
  }
  int32_t EditAddress(int32_t AddressID) override { return RequiredService(OnEditAddress, "EditAddress")(AddressID); }
  // A function that sets NewExtraPartID to 12 and returns 5 gives the caller both numbers. One
  // that does not assign it leaves the caller's variable as it was, since nothing here gives it a
  // starting value.
  int32_t EditAddressWithExtra(int32_t AddressID, int32_t ExtraPartID, int32_t& NewExtraPartID) override {
    return RequiredService(OnEditAddressWithExtra, "EditAddressWithExtra")(AddressID, ExtraPartID, NewExtraPartID);
  }
  bool EditAddressObject(IBaseAddress* Address, bool QueryForm) override {
    return RequiredService(OnEditAddressObject, "EditAddressObject")(Address, QueryForm);
  }
  bool EditAddressObjectWithExtra(IAddress* Address, bool QueryForm) override {
    return RequiredService(OnEditAddressObjectWithExtra, "EditAddressObjectWithExtra")(Address, QueryForm);
  }
  // Items is the caller's own list, edited in place. Changes the function makes before returning
  // false stay in it, because nothing is rolled back here.
  bool SelectCheckedItems(int32_t DictType, QList<QPair<QString, int32_t>>& Items, const QString& Caption,
                          const QString& Caption2) override {
    return RequiredService(OnSelectCheckedItems, "SelectCheckedItems")(DictType, Items, Caption, Caption2);
  }
  bool SelectOwners(QString& IDs, QString& Names) override {
    return RequiredService(OnSelectOwners, "SelectOwners")(IDs, Names);
  }
  bool EditImage(QImage& Picture, QString& Extension) override {
    return RequiredService(OnEditImage, "EditImage")(Picture, Extension);
  }
};

class TFakeInventoryWindows : public IInventoryWindows {
 public:
  std::function<int(const TADOError&)> OnShowConnectionFailed;
  // The window's ownership leaves with the return value, so the function has to make a new window
  // for each call.
  std::function<std::unique_ptr<QWidget>()> OnCreateProgressWindow;
  std::function<void(IPowerInfoSystem*)> OnShowInventoryForm;
  std::function<int32_t(const QList<int32_t>& Types)> OnSelectInventObject;
  std::function<int32_t(const QList<int32_t>& Types, IPowerObject* PositioningObject)> OnSelectObjectFromInventory;
  std::function<void(IPowerInfoSystem*, const QList<TConsumerFeeder>&)> OnShowConsumersInventory;
  std::function<void(IPowerInfoSystem*)> OnCalcConsumedElectricity;
  std::function<void(IPowerDocumentSet*)> OnShowDocumentList;
  std::function<void(IPowerObject*, const QString& Name)> OnShowDocuments;
  std::function<bool(IPowerObject*, const QString& Name)> OnSelectObjectDocument;
  std::function<bool(IPowerObject*)> OnEditDailyGraph;
  std::function<bool(IPowerInfoSystem*, host::IMapEditor*, PowerObjectTypesConstants ObjectType, int32_t ObjectID)>
      OnShowFindOnMap;
  std::function<int(QIODevice& File, IPowerInfoSystem*, IPowerObject* CurrentObject)> OnImportXML;

  // Unset, these two answer as when no inventory is there: the module does
  // not connect (2) and has no progress window.
  int ShowConnectionFailed(const TADOError& Error) override {
    // Whether a function is set is tested on each call, so a test may assign one in the middle of
    // a scope, or assign nullptr to return to the answer 2. A set function's number goes back as
    // it is.
    return OnShowConnectionFailed ? OnShowConnectionFailed(Error) : 2;
  }
  std::unique_ptr<QWidget> CreateProgressWindow() override {
    // Here nullptr becomes an empty unique_ptr, the type of the other branch; the caller has to be
    // ready for no window.
    return OnCreateProgressWindow ? OnCreateProgressWindow() : nullptr;
  }
  void ShowInventoryForm(IPowerInfoSystem* InfoSystem) override {
    RequiredService(OnShowInventoryForm, "ShowInventoryForm")(InfoSystem);
  }
  int32_t SelectInventObject(const QList<int32_t>& Types) override {
    return RequiredService(OnSelectInventObject, "SelectInventObject")(Types);
  }
  int32_t SelectObjectFromInventory(const QList<int32_t>& Types, IPowerObject* PositioningObject) override {
    return RequiredService(OnSelectObjectFromInventory, "SelectObjectFromInventory")(Types, PositioningObject);
  }
  void ShowConsumersInventory(IPowerInfoSystem* InfoSystem, const QList<TConsumerFeeder>& Consumers) override {
    RequiredService(OnShowConsumersInventory, "ShowConsumersInventory")(InfoSystem, Consumers);
  }
  void CalcConsumedElectricity(IPowerInfoSystem* InfoSystem) override {
    RequiredService(OnCalcConsumedElectricity, "CalcConsumedElectricity")(InfoSystem);
  }
  void ShowDocumentList(IPowerDocumentSet* Documents) override {
    RequiredService(OnShowDocumentList, "ShowDocumentList")(Documents);
  }
  void ShowDocuments(IPowerObject* Object, const QString& Name) override {
    RequiredService(OnShowDocuments, "ShowDocuments")(Object, Name);
  }
  bool SelectObjectDocument(IPowerObject* Object, const QString& Name) override {
    return RequiredService(OnSelectObjectDocument, "SelectObjectDocument")(Object, Name);
  }
  bool EditDailyGraph(IPowerObject* Object) override {
    return RequiredService(OnEditDailyGraph, "EditDailyGraph")(Object);
  }
  bool ShowFindOnMap(IPowerInfoSystem* InfoSystem, host::IMapEditor* Editor, PowerObjectTypesConstants ObjectType,
                     int32_t ObjectID) override {
    return RequiredService(OnShowFindOnMap, "ShowFindOnMap")(InfoSystem, Editor, ObjectType, ObjectID);
  }
  // The device is the caller's own: what the function reads from it also moves the position the
  // caller sees afterwards.
  int ImportXML(QIODevice& File, IPowerInfoSystem* InfoSystem, IPowerObject* CurrentObject) override {
    return RequiredService(OnImportXML, "ImportXML")(File, InfoSystem, CurrentObject);
  }
};

// Reports for the whole system and reports for one object arrive at separate functions, so a test
// can tell which of the two ways was taken.
class TFakeReportWindows : public IReportWindows {
 public:
  std::function<void(IPowerInfoSystem*)> OnShowReports;
  std::function<void(IPowerInfoSystem*, IPowerObject*)> OnShowObjectReports;
  std::function<void(IPowerInfoSystem*)> OnExportToCircuit;
  std::function<void(IPowerInfoSystem*)> OnShowConsumerForm;

  void ShowReports(IPowerInfoSystem* InfoSystem) override { RequiredService(OnShowReports, "ShowReports")(InfoSystem); }
  void ShowObjectReports(IPowerInfoSystem* InfoSystem, IPowerObject* Object) override {
    RequiredService(OnShowObjectReports, "ShowObjectReports")(InfoSystem, Object);
  }
  void ExportToCircuit(IPowerInfoSystem* InfoSystem) override {
    RequiredService(OnExportToCircuit, "ExportToCircuit")(InfoSystem);
  }
  void ShowConsumerForm(IPowerInfoSystem* InfoSystem) override {
    RequiredService(OnShowConsumerForm, "ShowConsumerForm")(InfoSystem);
  }
};

class TFakeSetupWindows : public ISetupWindows {
 public:
  std::function<bool(bool IsNewMap)> OnShowSetupForm;
  std::function<bool(IPowerInfoSystem*)> OnShowUseMapForm;
  std::function<void(IPowerInfoSystem*, int32_t SeqID)> OnShowSetLayersForm;

  // Unlike the other two members, this one is given no information system; a function that needs
  // it has to capture it.
  bool ShowSetupForm(bool IsNewMap) override { return RequiredService(OnShowSetupForm, "ShowSetupForm")(IsNewMap); }
  bool ShowUseMapForm(IPowerInfoSystem* InfoSystem) override {
    return RequiredService(OnShowUseMapForm, "ShowUseMapForm")(InfoSystem);
  }
  void ShowSetLayersForm(IPowerInfoSystem* InfoSystem, int32_t SeqID) override {
    RequiredService(OnShowSetLayersForm, "ShowSetLayersForm")(InfoSystem, SeqID);
  }
};

// Setting up and undoing the map modes are not linked here: they share a signature but not a
// function, so a test whose path calls both has to fill in both.
class TFakeMapTools : public IMapTools {
 public:
  std::function<void(IPowerInfoSystem*, const TVariant& ProjectMap)> OnSetupMapModes;
  std::function<void(IPowerInfoSystem*, const TVariant& ProjectMap)> OnUnSetupMapModes;
  std::function<void(IPowerInfoSystem*)> OnSetupPluginToolbars;
  std::function<void(IPowerInfoSystem*)> OnEnsureLinkFields;
  std::function<void(IPowerInfoSystem*)> OnUpdateStatusText;
  std::function<void()> OnEditShapeFigures;
  std::function<void(IPowerInfoSystem*)> OnShowInactiveHints;
  std::function<void(IPowerInfoSystem*, const TVariant& MapEditor, const TVariant& MapMode, const TVariant& SubMode,
                     int32_t X, int32_t Y, double FlatX, double FlatY)>
      OnMapMouseDown;

  void SetupMapModes(IPowerInfoSystem* InfoSystem, const TVariant& ProjectMap) override {
    RequiredService(OnSetupMapModes, "SetupMapModes")(InfoSystem, ProjectMap);
  }
  void UnSetupMapModes(IPowerInfoSystem* InfoSystem, const TVariant& ProjectMap) override {
    RequiredService(OnUnSetupMapModes, "UnSetupMapModes")(InfoSystem, ProjectMap);
  }
  void SetupPluginToolbars(IPowerInfoSystem* InfoSystem) override {
    RequiredService(OnSetupPluginToolbars, "SetupPluginToolbars")(InfoSystem);
  }
  void EnsureLinkFields(IPowerInfoSystem* InfoSystem) override {
    RequiredService(OnEnsureLinkFields, "EnsureLinkFields")(InfoSystem);
  }
  // Unset, the status line is left as it is.
  void UpdateStatusText(IPowerInfoSystem* InfoSystem) override {
    if (OnUpdateStatusText) OnUpdateStatusText(InfoSystem);
  }
  void EditShapeFigures() override { RequiredService(OnEditShapeFigures, "EditShapeFigures")(); }
  void ShowInactiveHints(IPowerInfoSystem* InfoSystem) override {
    RequiredService(OnShowInactiveHints, "ShowInactiveHints")(InfoSystem);
  }
  // The order of the arguments has to be kept by hand, since the compiler accepts many mix-ups:
  // the three variants share a type, and numbers convert silently. A FlatX of 1.5 passed in the
  // place of X would arrive as 1.
  void MapMouseDown(IPowerInfoSystem* InfoSystem, const TVariant& MapEditor, const TVariant& MapMode,
                    const TVariant& SubMode, int32_t X, int32_t Y, double FlatX, double FlatY) override {
    RequiredService(OnMapMouseDown, "MapMouseDown")(InfoSystem, MapEditor, MapMode, SubMode, X, Y, FlatX, FlatY);
  }
};

// Unset, a member does nothing, as when the map has no switch lists.
class TFakeSwitchStates : public ISwitchStates {
 public:
  std::function<void(IPowerInfoSystem*)> OnFillCommutatorList;
  std::function<void(IPowerInfoSystem*)> OnFillMeasurerList;
  std::function<void()> OnFreeCommutatorList;
  std::function<void()> OnFreeMeasurerList;
  // Runs on whichever thread calls the member, which in the refresh tests is the refresh thread.
  // Assign it before that thread is resumed, as a std::function has no lock of its own, and guard
  // or make atomic the data it shares with the test.
  std::function<void(IPowerInfoSystem*)> OnReadCommutatorStates;
  std::function<void(IPowerInfoSystem*)> OnReadMeasurersStates;
  std::function<void(IPowerInfoSystem*, bool ForceRefresh)> OnRefreshCommutators;
  std::function<void(IPowerInfoSystem*, bool ForceRefresh)> OnRefreshMeasurers;

  void FillCommutatorList(IPowerInfoSystem* InfoSystem) override {
    if (OnFillCommutatorList) OnFillCommutatorList(InfoSystem);
  }
  void FillMeasurerList(IPowerInfoSystem* InfoSystem) override {
    if (OnFillMeasurerList) OnFillMeasurerList(InfoSystem);
  }
  void FreeCommutatorList() override {
    if (OnFreeCommutatorList) OnFreeCommutatorList();
  }
  void FreeMeasurerList() override {
    if (OnFreeMeasurerList) OnFreeMeasurerList();
  }
  // Nothing is caught here, so an exception thrown by the function reaches the caller; the refresh
  // tests use this to make a refresh fail.
  void ReadCommutatorStates(IPowerInfoSystem* InfoSystem) override {
    if (OnReadCommutatorStates) OnReadCommutatorStates(InfoSystem);
  }
  void ReadMeasurersStates(IPowerInfoSystem* InfoSystem) override {
    if (OnReadMeasurersStates) OnReadMeasurersStates(InfoSystem);
  }
  void RefreshCommutators(IPowerInfoSystem* InfoSystem, bool ForceRefresh) override {
    if (OnRefreshCommutators) OnRefreshCommutators(InfoSystem, ForceRefresh);
  }
  void RefreshMeasurers(IPowerInfoSystem* InfoSystem, bool ForceRefresh) override {
    if (OnRefreshMeasurers) OnRefreshMeasurers(InfoSystem, ForceRefresh);
  }
};

class TFakeMapColouring : public IMapColouring {
 public:
  std::function<void(IPowerInfoSystem*, host::IMapEditor*)> OnColorizeUnom;
  std::function<void(IPowerInfoSystem*, host::IMapEditor*)> OnColorizeUsers;
  std::function<void(IPowerInfoSystem*, host::IMapEditor*, bool ShowDialog)> OnColorizeFeeders;
  std::function<void(IPowerInfoSystem*, host::IMapEditor*, bool ShowDialog)> OnColorizeSubstationFeeders;
  std::function<void(IPowerInfoSystem*, host::IMapEditor*)> OnColorizeUndescribed;

  void ColorizeUnom(IPowerInfoSystem* InfoSystem, host::IMapEditor* Editor) override {
    RequiredService(OnColorizeUnom, "ColorizeUnom")(InfoSystem, Editor);
  }
  void ColorizeUsers(IPowerInfoSystem* InfoSystem, host::IMapEditor* Editor) override {
    RequiredService(OnColorizeUsers, "ColorizeUsers")(InfoSystem, Editor);
  }
  // No dialog opens here for ShowDialog; the function receives the flag and can check what the
  // caller asked for.
  void ColorizeFeeders(IPowerInfoSystem* InfoSystem, host::IMapEditor* Editor, bool ShowDialog) override {
    RequiredService(OnColorizeFeeders, "ColorizeFeeders")(InfoSystem, Editor, ShowDialog);
  }
  void ColorizeSubstationFeeders(IPowerInfoSystem* InfoSystem, host::IMapEditor* Editor, bool ShowDialog) override {
    RequiredService(OnColorizeSubstationFeeders, "ColorizeSubstationFeeders")(InfoSystem, Editor, ShowDialog);
  }
  void ColorizeUndescribed(IPowerInfoSystem* InfoSystem, host::IMapEditor* Editor) override {
    RequiredService(OnColorizeUndescribed, "ColorizeUndescribed")(InfoSystem, Editor);
  }
};

// No graph is walked here: the flashing and the owner found are whatever the test's functions do
// and return, whatever the map contains.
class TFakeNetworkGraph : public INetworkGraph {
 public:
  std::function<void()> OnElectricCoupling;
  std::function<void(IPowerInfoSystem*, host::IMapEditor*, bool IgnoreSwitchStates, host::IModelPoint*)>
      OnFlashConnectedAtPoint;
  std::function<void(IPowerInfoSystem*, host::IMapEditor*, host::IModelPoint*)> OnFlashFeederAtPoint;
  std::function<int32_t(IPowerInfoSystem*, host::IMapEditor*, host::IFeature*)> OnFindGraphOwner;

  void ElectricCoupling() override { RequiredService(OnElectricCoupling, "ElectricCoupling")(); }
  // IgnoreSwitchStates has no effect of its own here; a function that imitates the real search has
  // to honour it.
  void FlashConnectedAtPoint(IPowerInfoSystem* InfoSystem, host::IMapEditor* Editor, bool IgnoreSwitchStates,
                             host::IModelPoint* Point) override {
    RequiredService(OnFlashConnectedAtPoint, "FlashConnectedAtPoint")(InfoSystem, Editor, IgnoreSwitchStates, Point);
  }
  void FlashFeederAtPoint(IPowerInfoSystem* InfoSystem, host::IMapEditor* Editor, host::IModelPoint* Point) override {
    RequiredService(OnFlashFeederAtPoint, "FlashFeederAtPoint")(InfoSystem, Editor, Point);
  }
  int32_t FindGraphOwner(IPowerInfoSystem* InfoSystem, host::IMapEditor* Editor, host::IFeature* Feature) override {
    return RequiredService(OnFindGraphOwner, "FindGraphOwner")(InfoSystem, Editor, Feature);
  }
};

// The stand-ins, installed for a scope.
struct TScopedCardWindows : TScopedService<TFakeCardWindows, ICardWindows> {
  // The setter's type has to match the interface exactly, so naming another service's setter here
  // does not compile.
  TScopedCardWindows() : TScopedService(&SetCardWindows) {}
};
struct TScopedCatalogueWindows : TScopedService<TFakeCatalogueWindows, ICatalogueWindows> {
  TScopedCatalogueWindows() : TScopedService(&SetCatalogueWindows) {}
};

struct TScopedDictionaryWindows : TScopedService<TFakeDictionaryWindows, IDictionaryWindows> {
  TScopedDictionaryWindows() : TScopedService(&SetDictionaryWindows) {}
};

// Even with no function set this guard changes behaviour: a failed connection is answered with 2
// and the progress window is empty, while the remaining members count as unset.
struct TScopedInventoryWindows : TScopedService<TFakeInventoryWindows, IInventoryWindows> {
  TScopedInventoryWindows() : TScopedService(&SetInventoryWindows) {}
};

struct TScopedReportWindows : TScopedService<TFakeReportWindows, IReportWindows> {
  TScopedReportWindows() : TScopedService(&SetReportWindows) {}
};

struct TScopedSetupWindows : TScopedService<TFakeSetupWindows, ISetupWindows> {
  TScopedSetupWindows() : TScopedService(&SetSetupWindows) {}
};

struct TScopedMapTools : TScopedService<TFakeMapTools, IMapTools> {
  TScopedMapTools() : TScopedService(&SetMapTools) {}
};

struct TScopedSwitchStates : TScopedService<TFakeSwitchStates, ISwitchStates> {
  TScopedSwitchStates() : TScopedService(&SetSwitchStates) {}
};

struct TScopedMapColouring : TScopedService<TFakeMapColouring, IMapColouring> {
  TScopedMapColouring() : TScopedService(&SetMapColouring) {}
};

struct TScopedNetworkGraph : TScopedService<TFakeNetworkGraph, INetworkGraph> {
  TScopedNetworkGraph() : TScopedService(&SetNetworkGraph) {}
};

}  // namespace tavex::testing
