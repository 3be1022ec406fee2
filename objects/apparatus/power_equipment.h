#pragma once
// TPowerEquipment: the apparatus base. It adds to the common network object
// the manufacturer data of a unit (manufacturer, serial number, date of
// manufacture) and its climatic and placement categories, one row of
// "Оборудование" written right after "Объект" inside the kind's save level,
// and the model hooks through which every kind names its catalogue type.
//
// Generic properties: the common object has 0 to 16, this layer 17 to 21.
// Every layer takes the count of the layer beneath from that layer's own
// count (a qualified, non-virtual call), never from the most derived one, so
// an index means the same in every kind; indices outside a layer's own range
// go to the layer beneath.

#include <QList>
#include <QPair>
#include <QString>

#include "objects/model/power_object.h"
#include "objects/typelib/apparatus_interfaces.h"

namespace tavex {

// The kind id of the apparatus rows of the property inspector, allocated
// once at first use.
int32_t EquipmentPropertyId();
// The group id of the object card's inventory rows, which the common rows of
// every network object share; allocated once at first use.
int32_t ObjectGroupPropertyId();

// The entries of the manufacturer combo: "<не задано>" with key 0, then the
// visible rows of dictionary 77 (their "Наименование" and "Код_завода"), in
// key order.
QList<QPair<QString, int32_t>> FactoryComboItems();

class TPowerEquipment : public TPowerObject, public virtual IPowerEquipment {
 public:
  static constexpr int kOwnEquipmentPropertyCount = 5;
  // The first index of this layer's own properties.
  static constexpr int kFirstEquipmentProperty = 17;

  const TDispatchTable& DispatchTable() const override;

  // IPowerEquipment. The base has no catalogue type: 0 and empty text;
  // writing the model does nothing (kinds change their type through their
  // own type-id property).
  int32_t ModelID() override { return 0; }
  void SetModelID(int32_t) override {}
  QString ModelString() override { return QString(); }
  int32_t FactoryID() override { return FFactoryID; }
  void SetFactoryID(int32_t Value) override { Change(FFactoryID, Value); }
  QString FactoryString() override;
  QString FactoryNumber() override { return FFactoryNumber; }
  void SetFactoryNumber(const QString& Value) override { Change(FFactoryNumber, Value); }
  TOleDate MadeDate() override { return TOleDate{FMadeDate}; }
  void SetMadeDate(TOleDate Value) override { Change(FMadeDate, Value.Value); }
  int32_t ClimaticAllocationID() override { return GetClimaticAllocationID(); }
  void SetClimaticAllocationID(int32_t Value) override { Change(FClimaticAllocationID, Value); }
  QString ClimaticAllocationString() override;
  int32_t ActualAllocationID() override { return GetActualAllocationID(); }
  void SetActualAllocationID(int32_t Value) override { Change(FActualAllocationID, Value); }
  QString ActualAllocationString() override;

  // IPowerObject
  void Refresh() override;
  int32_t PropertyCount() override;
  TVariant Properties(const TVariant& IndexOrName) override;
  void SetProperties(const TVariant& IndexOrName, const TVariant& Value) override;
  QString PropertyNames(int32_t Index) override;

  // Inspector: the common rows, then this layer's three.
  void GetProperties(TProperties* Properties, int32_t GroupID) override;
  bool SetProperty(TProperty* Prop, bool StateClicked) override;

  // This layer's share of the inspector on its own: the rows
  // "Завод-изготовитель", "Дата изготовления" and "Заводской номер" for the
  // object card's group (nothing for another group), and the edit of one of
  // them (false for any other row).
  void AddEquipmentProperties(TProperties* Properties, int32_t GroupID);
  bool SetEquipmentProperty(TProperty* Prop);

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
  // The common row, then "Оборудование".
  void PostRows(bool IsNew) override;

  // The placement getters a kind may override (the transformers fall back
  // to their catalogue type).
  virtual int32_t GetClimaticAllocationID() { return FClimaticAllocationID; }
  virtual int32_t GetActualAllocationID() { return FActualAllocationID; }

  // Stores the value and marks the object modified when it differs.
  template <class V>
  void Change(V& Field, const V& Value) {
    if (Field == Value) return;
    Field = Value;
    FModified = true;
  }

  TDateTime FMadeDate = 0;
  QString FFactoryNumber;
  int32_t FFactoryID = 0;
  int32_t FClimaticAllocationID = 0;
  int32_t FActualAllocationID = 0;
};

}  // namespace tavex
