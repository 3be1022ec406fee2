#pragma once
// TPowerConsumingObject: an object supplied with electricity under a supply
// contract (a flat, a shop, a workshop), a row of "ConsumingObjects" with its
// type, reliability category, building, extra address part and contract,
// linked to the consumers that supply it (rows of
// "ConsumingObjectConsumers", written at once by the add and delete
// members). Not a network object: no row of "Объект".
//
// Post writes the address part, the row and the audit row in one level of
// the nested transaction; a refusal raises and leaves the object as it was
// before the save.

#include <QList>
#include <QString>

#include "objects/typelib/consumers_interfaces.h"

namespace tavex {

class TPowerConsumingObject : public TAutoObject, public virtual IPowerConsumingObject {
 public:
  const TDispatchTable& DispatchTable() const override;

  void SetID(int32_t Value) { FID = Value; }
  // The information system through which consumers are loaded.
  void SetInfoSystem(const ComPtr<IPowerInfoSystem>& Value) { FInfoSystem = Value; }

  // IPowerConsumingObject
  int32_t Id() override { return FID; }
  int32_t TypeID() override { return FTypeID; }
  void SetTypeID(int32_t Value) override;
  ConsumingObjectTypeRecord ConsumingObjectType() override { return FConsumingObjectType; }
  // A new object gets an empty address part on first use.
  ComPtr<IExtraAddress> Address() override;
  int32_t Category() override { return FCategory; }
  void SetCategory(int32_t Value) override { Change(FCategory, Value); }
  QString Name() override { return FName; }
  void SetName(const QString& Value) override { Change(FName, Value); }
  void Post() override;
  void Refresh() override;
  // False (nothing written) for an object not stored yet or a link the
  // database refuses; a link made twice lists the id twice.
  bool AddConsumer(int32_t ConsumerID, bool IsStandby) override;
  bool DeleteConsumer(int32_t ConsumerID) override;
  int32_t ConsumerIDs(int32_t Index) override;
  // The consumer loaded through the information system; null when there is
  // none; another kind of object fails with the interface-cast error.
  ComPtr<IPowerConsumer> Consumers(int32_t Index) override;
  int32_t ConsumerCount() override { return int32_t(FConsumers.size()); }
  void RefreshConsumers() override;
  bool Modified() override;
  int32_t SupplyContractID() override { return FSupplyContractID; }
  void SetSupplyContractID(int32_t Value) override { Change(FSupplyContractID, Value); }
  // The contract loaded; null when there is none with that id.
  ComPtr<IPowerSupplyContract> SupplyContract() override;
  int32_t BuildingID() override { return FBuildingID; }
  void SetBuildingID(int32_t Value) override { Change(FBuildingID, Value); }
  // Always a building: loaded when the id is above 0, else empty.
  ComPtr<IBuilding> Building() override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  template <class V>
  void Change(V& Field, const V& Value) {
    if (Field == Value) return;
    Field = Value;
    FModified = true;
  }

  int32_t FID = 0;
  ComPtr<IExtraAddress> FAddress;
  QString FName;
  int32_t FTypeID = 0;
  int32_t FCategory = 0;
  ConsumingObjectTypeRecord FConsumingObjectType;
  int32_t FBuildingID = 0;
  bool FModified = false;
  QList<int32_t> FConsumers;
  int32_t FSupplyContractID = 0;
  ComPtr<IPowerInfoSystem> FInfoSystem;
};

}  // namespace tavex
