#pragma once
// TPowerAdditionalEquipment: a unit of equipment without a kind of its own
// (type 60), one row of "Доп_оборудование". Its type comes from dictionary
// 123, whose rows also give the class (dictionary 122): both texts are read
// from the database at every call, so a change of type shows at once. It may
// belong to a maintenance group of "Спр_групп_ТО_УРЗА".

#include "objects/apparatus/power_equipment.h"

namespace tavex {

class TPowerAdditionalEquipment : public TPowerEquipment, public virtual IPowerAdditionalEquipment {
 public:
  static constexpr int kOwnPropertyCount = 2;

  const TDispatchTable& DispatchTable() const override;

  // IPowerAdditionalEquipment
  int32_t EqTypeID() override { return FEqTypeID; }
  void SetEqTypeID(int32_t Value) override { Change(FEqTypeID, Value); }
  QString EqTypeString() override;
  int32_t EqClassID() override;
  int32_t ServiceGroupID() override { return FServiceGroupID; }
  void SetServiceGroupID(int32_t Value) override;
  DefenceServiceGroupRecord ServiceGroup() override { return FServiceGroup; }

  // IPowerEquipment: the model is the type.
  int32_t ModelID() override { return FEqTypeID; }
  QString ModelString() override { return EqTypeString(); }

  // IPowerObject
  void Refresh() override;
  int32_t PropertyCount() override;
  TVariant Properties(const TVariant& IndexOrName) override;
  void SetProperties(const TVariant& IndexOrName, const TVariant& Value) override;
  QString PropertyNames(int32_t Index) override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
  void PostRows(bool IsNew) override;

 private:
  int32_t FEqTypeID = 0;
  int32_t FServiceGroupID = 0;
  DefenceServiceGroupRecord FServiceGroup;
};

}  // namespace tavex
