#pragma once
// Voltage transformers (type 103) and their groups (58), both protected
// objects: relay protection devices are bound to them through the
// protected-object worker each owns. A voltage transformer keeps its
// catalogue type, oil grade, the schemes of its three windings, phase,
// register and seal numbers and the actual loads of its two secondary
// windings in one row of "Трансформатор_напряжения"; the two phase shifts of
// its winding group live in the loaded object only. A group's row of
// "Группа_ТН" holds its key alone.
//
// A row that is missing loads as absent (id 0, nothing deleted).

#include "objects/apparatus/power_equipment.h"
#include "objects/protection/protected_object.h"
#include "objects/typelib/transformers_interfaces.h"

namespace tavex {

class TPowerVoltageTransformer : public TPowerEquipment,
                                 public virtual IPowerVoltageTransformer,
                                 public TProtectedPowerObjectMembers<TPowerVoltageTransformer> {
 public:
  static constexpr int kOwnPropertyCount = 16;

  const TDispatchTable& DispatchTable() const override;

  // IPowerVoltageTransformer. The texts and actual loads are stored and
  // mark the object modified even when unchanged; the other setters only
  // when the value differs.
  int32_t VoltageTransTypeID() override { return FTransTypeID; }
  // A new type copies its climatic category (0 for an id without a row).
  void SetVoltageTransTypeID(int32_t Value) override;
  VoltageTransTypeRecord VoltageTransType() override { return FTransType; }
  int32_t WindingSchemeHVID() override { return FWindingSchemeHVID; }
  void SetWindingSchemeHVID(int32_t Value) override { Change(FWindingSchemeHVID, Value); }
  int32_t WindingSchemeMVID() override { return FWindingSchemeMVID; }
  void SetWindingSchemeMVID(int32_t Value) override { Change(FWindingSchemeMVID, Value); }
  int32_t WindingSchemeLVID() override { return FWindingSchemeLVID; }
  void SetWindingSchemeLVID(int32_t Value) override { Change(FWindingSchemeLVID, Value); }
  int32_t OilModelID() override { return FOilModelID; }
  void SetOilModelID(int32_t Value) override;
  // Read from the catalogue at each call.
  OilTypeRecord OilModel() override;
  QString WindingSchemeHVString() override;
  QString WindingSchemeMVString() override;
  QString WindingSchemeLVString() override;
  // The three-winding form: "1/1/1-" for a single-phase type, else the
  // schemes' letters joined by "/", then the two phase shifts.
  QString WindingGroup() override;
  int32_t Lagging_Hi_Me() override { return FLagging_Hi_Me; }
  void SetLagging_Hi_Me(int32_t Value) override { Change(FLagging_Hi_Me, Value); }
  int32_t Lagging_Hi_Lo() override { return FLagging_Hi_Lo; }
  void SetLagging_Hi_Lo(int32_t Value) override { Change(FLagging_Hi_Lo, Value); }
  QString Phase() override { return FPhase; }
  void SetPhase(const QString& Value) override { Store(FPhase, Value); }
  QString RegisterNum() override { return FRegisterNum; }
  void SetRegisterNum(const QString& Value) override { Store(FRegisterNum, Value); }
  double ActualLoadPri() override { return FActualLoadPri; }
  void SetActualLoadPri(double Value) override { Store(FActualLoadPri, Value); }
  double ActualLoadAdd() override { return FActualLoadAdd; }
  void SetActualLoadAdd(double Value) override { Store(FActualLoadAdd, Value); }
  QString SealNum() override { return FSealNum; }
  void SetSealNum(const QString& Value) override { Store(FSealNum, Value); }

  // IPowerEquipment: the model is the catalogue type.
  int32_t ModelID() override { return FTransTypeID; }
  QString ModelString() override { return FTransType.Description; }

  // IPowerObject
  void Refresh() override;
  // The type's class with a type, else the owner's.
  int32_t UnomID() override;
  int32_t PropertyCount() override;
  TVariant Properties(const TVariant& IndexOrName) override;
  void SetProperties(const TVariant& IndexOrName, const TVariant& Value) override;
  QString PropertyNames(int32_t Index) override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
  void PostRows(bool IsNew) override;

 private:
  template <class V>
  void Store(V& Field, const V& Value) {
    Field = Value;
    FModified = true;
  }

  int32_t FTransTypeID = 0;
  VoltageTransTypeRecord FTransType;
  int32_t FOilModelID = 0;
  OilTypeRecord FOilModel;
  int32_t FWindingSchemeHVID = 0;
  int32_t FWindingSchemeMVID = 0;
  int32_t FWindingSchemeLVID = 0;
  int32_t FLagging_Hi_Me = 0;
  int32_t FLagging_Hi_Lo = 0;
  QString FPhase;
  QString FRegisterNum;
  double FActualLoadPri = 0;
  double FActualLoadAdd = 0;
  QString FSealNum;
};

class TPowerVoltageTransGroup : public TPowerEquipment,
                                public virtual IPowerVoltageTransGroup,
                                public TProtectedPowerObjectMembers<TPowerVoltageTransGroup> {
 public:
  const TDispatchTable& DispatchTable() const override;
  void Refresh() override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
  void PostRows(bool IsNew) override;
};

}  // namespace tavex
