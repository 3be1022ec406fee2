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
    FFake = fake.get();
    FBefore = FSet(std::move(fake));
  }
  ~TScopedService() { FSet(std::move(FBefore)); }
  TScopedService(const TScopedService&) = delete;
  TScopedService& operator=(const TScopedService&) = delete;
  TFake* operator->() const { return FFake; }
  TFake& operator*() const { return *FFake; }

 private:
  TSetter FSet;
  TFake* FFake = nullptr;
  std::unique_ptr<I> FBefore;
};

class TFakeCardWindows : public ICardWindows {
 public:
  std::function<bool(IPowerCommutator*)> OnShowSwitchReasonForm;
  std::function<void(IPowerObject*)> OnCalculateLineTopology;
  std::function<void(IPowerObject*)> OnImportLinePieces;

  bool ShowSwitchReasonForm(IPowerCommutator* Commutator) override {
    return RequiredService(OnShowSwitchReasonForm, "ShowSwitchReasonForm")(Commutator);
  }
  void CalculateLineTopology(IPowerObject* Line) override {
    RequiredService(OnCalculateLineTopology, "CalculateLineTopology")(Line);
  }
  void ImportLinePieces(IPowerObject* Line) override { RequiredService(OnImportLinePieces, "ImportLinePieces")(Line); }
};

class TFakeCatalogueWindows : public ICatalogueWindows {
 public:
  std::function<int32_t(const QList<int32_t>& Types, const QString& Caption, const QList<int32_t>& Exclude,
                        IPowerObject* PositioningObject)>
      OnSelectObjectByTypes;
  std::function<int32_t()> OnSelectObjectTypeCode;
  std::function<int32_t(IFeatureSetting*)> OnSelectFeatureObjectType;
  std::function<int32_t(const QList<int32_t>& Types, const QString& Caption)> OnSelectObjectTypeFromList;
  std::function<int32_t(int32_t ObjectTypeID)> OnSelectOwnerObjectType;
  std::function<int32_t(int32_t ConsumingObjectID)> OnShowMeterSelectionForm;
  std::function<void(int32_t ConsumingObjectID)> OnShowObjectConsumers;
  std::function<void(int Page)> OnShowWorkPlans;
  std::function<void(IPowerObject*)> OnShowDefenceServicePlan;

  int32_t SelectObjectByTypes(const QList<int32_t>& Types, const QString& Caption, const QList<int32_t>& Exclude,
                              IPowerObject* PositioningObject) override {
    return RequiredService(OnSelectObjectByTypes, "SelectObjectByTypes")(Types, Caption, Exclude, PositioningObject);
  }
  int32_t SelectObjectTypeCode() override { return RequiredService(OnSelectObjectTypeCode, "SelectObjectTypeCode")(); }
  int32_t SelectFeatureObjectType(IFeatureSetting* Setting) override {
    return RequiredService(OnSelectFeatureObjectType, "SelectFeatureObjectType")(Setting);
  }
  int32_t SelectObjectTypeFromList(const QList<int32_t>& Types, const QString& Caption) override {
    return RequiredService(OnSelectObjectTypeFromList, "SelectObjectTypeFromList")(Types, Caption);
  }
  int32_t SelectOwnerObjectType(int32_t ObjectTypeID) override {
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
};

class TFakeDictionaryWindows : public IDictionaryWindows {
 public:
  std::function<int32_t(int32_t DictionaryType, int32_t RecordID)> OnEditDictionary;
  std::function<int32_t(int32_t DictType, const QString& Caption)> OnSelectDictValue;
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
  int32_t EditAddressWithExtra(int32_t AddressID, int32_t ExtraPartID, int32_t& NewExtraPartID) override {
    return RequiredService(OnEditAddressWithExtra, "EditAddressWithExtra")(AddressID, ExtraPartID, NewExtraPartID);
  }
  bool EditAddressObject(IBaseAddress* Address, bool QueryForm) override {
    return RequiredService(OnEditAddressObject, "EditAddressObject")(Address, QueryForm);
  }
  bool EditAddressObjectWithExtra(IAddress* Address, bool QueryForm) override {
    return RequiredService(OnEditAddressObjectWithExtra, "EditAddressObjectWithExtra")(Address, QueryForm);
  }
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
  std::function<bool(IPowerInfoSystem*, host::IMapEditor*, int32_t ObjectType, int32_t ObjectID)> OnShowFindOnMap;
  std::function<void(QIODevice& File, IPowerInfoSystem*, IPowerObject* CurrentObject)> OnImportXML;

  // Unset, these two answer as when no inventory is there: the module does
  // not connect (2) and has no progress window.
  int ShowConnectionFailed(const TADOError& Error) override {
    return OnShowConnectionFailed ? OnShowConnectionFailed(Error) : 2;
  }
  std::unique_ptr<QWidget> CreateProgressWindow() override {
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
  bool ShowFindOnMap(IPowerInfoSystem* InfoSystem, host::IMapEditor* Editor, int32_t ObjectType,
                     int32_t ObjectID) override {
    return RequiredService(OnShowFindOnMap, "ShowFindOnMap")(InfoSystem, Editor, ObjectType, ObjectID);
  }
  void ImportXML(QIODevice& File, IPowerInfoSystem* InfoSystem, IPowerObject* CurrentObject) override {
    RequiredService(OnImportXML, "ImportXML")(File, InfoSystem, CurrentObject);
  }
};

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

// The stand-ins, installed for a scope.
struct TScopedCardWindows : TScopedService<TFakeCardWindows, ICardWindows> {
  TScopedCardWindows() : TScopedService(&SetCardWindows) {}
};
struct TScopedCatalogueWindows : TScopedService<TFakeCatalogueWindows, ICatalogueWindows> {
  TScopedCatalogueWindows() : TScopedService(&SetCatalogueWindows) {}
};

struct TScopedDictionaryWindows : TScopedService<TFakeDictionaryWindows, IDictionaryWindows> {
  TScopedDictionaryWindows() : TScopedService(&SetDictionaryWindows) {}
};

struct TScopedInventoryWindows : TScopedService<TFakeInventoryWindows, IInventoryWindows> {
  TScopedInventoryWindows() : TScopedService(&SetInventoryWindows) {}
};

struct TScopedReportWindows : TScopedService<TFakeReportWindows, IReportWindows> {
  TScopedReportWindows() : TScopedService(&SetReportWindows) {}
};

}  // namespace tavex::testing
