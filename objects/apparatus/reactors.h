#pragma once
// Reactors (current-limiting potCurrentLimitReactor, shunt potShuntReactor,
// earthing arc-suppression potEarthingReactor), capacitor banks
// (potCapacitorBank) and groups of RF line traps (potRFFilterGroup).
//
// A reactor's object type picks its class table and catalogue; it holds the
// description of its type and has units of its own by voltage class. A
// capacitor bank reads its row at every load, so a refresh shows what another
// user stored. A trap group has only the common and apparatus rows; its traps
// are its children. A reactor or bank whose class row is missing loads as
// absent (id 0, nothing deleted).

#include "objects/apparatus/power_equipment.h"

namespace tavex {

class TPowerReactor : public TPowerEquipment, public virtual IPowerReactor {
 public:
  static constexpr int kOwnPropertyCount = 1;

  const TDispatchTable& DispatchTable() const override;

  // IPowerReactor
  int32_t ReactorTypeID() override { return FReactorTypeID; }
  void SetReactorTypeID(int32_t Value) override;
  QString ReactorTypeDesc() override { return FReactorTypeDesc; }
  // The catalogue row of the type, read at each call; empty for another kind.
  EarthingReactorTypeRecord EarthingReactorType() override;
  CurrentLimitReactorTypeRecord CurrentLimitReactorType() override;
  ShuntReactorTypeRecord ShuntReactorType() override;

  // IPowerEquipment
  int32_t ModelID() override { return FReactorTypeID; }
  QString ModelString() override { return FReactorTypeDesc; }

  // IPowerObject
  void Refresh() override;
  // By the voltage class; a current-limiting reactor has none. Children
  // are not counted.
  double CalculateUnits() override;
  int32_t PropertyCount() override;
  TVariant Properties(const TVariant& IndexOrName) override;
  void SetProperties(const TVariant& IndexOrName, const TVariant& Value) override;
  QString PropertyNames(int32_t Index) override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
  void PostRows(bool IsNew) override;

 private:
  int32_t FReactorTypeID = 0;
  QString FReactorTypeDesc;
};

// The units of a reactor of the given voltage class (not current-limiting).
double ReactorUnits(int32_t UnomID);

class TPowerCapacitorBank : public TPowerEquipment, public virtual IPowerCapacitorBank {
 public:
  static constexpr int kOwnPropertyCount = 3;

  const TDispatchTable& DispatchTable() const override;

  // IPowerCapacitorBank
  int32_t CapacitorTypeID() override { return FCapacitorTypeID; }
  void SetCapacitorTypeID(int32_t Value) override;
  CapacitorTypeRecord CapacitorType() override { return FCapacitorType; }
  int32_t CapacitorCount() override { return FCount; }
  void SetCapacitorCount(int32_t Value) override { Change(FCount, Value); }
  bool IsLinear() override { return FIsLinear; }
  void SetIsLinear(bool Value) override { Change(FIsLinear, Value); }

  // IPowerEquipment
  int32_t ModelID() override { return FCapacitorTypeID; }
  QString ModelString() override { return FCapacitorType.Description; }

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
  int32_t FCapacitorTypeID = 0;
  CapacitorTypeRecord FCapacitorType;
  int32_t FCount = 0;
  bool FIsLinear = false;
};

class TPowerRFFilterGroup : public TPowerEquipment, public virtual IPowerRFFilterGroup {
 public:
  const TDispatchTable& DispatchTable() const override;
  void Refresh() override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
};

}  // namespace tavex
