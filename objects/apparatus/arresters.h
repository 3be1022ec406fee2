#pragma once
// Surge arresters and arrester groups. An arrester (type 108) is one phase's
// unit with its catalogue type, operation count, breakdown voltage, leakage
// current and counter type, one row of "Разрядник"; its voltage class is
// that of its type's rated voltage. A group (112) is a plain network object
// whose arresters are its children; its row of "Группа_разрядников" holds
// the key only.
//
// Rows are looked up on current data when written; an arrester or group
// whose row is missing loads as absent (id 0, nothing deleted).

#include "objects/apparatus/power_equipment.h"

namespace tavex {

class TPowerDischarger : public TPowerEquipment, public virtual IPowerDischarger {
 public:
  static constexpr int kOwnPropertyCount = 4;

  const TDispatchTable& DispatchTable() const override;

  // IPowerDischarger
  int32_t OperationCount() override { return FOperationCount; }
  void SetOperationCount(int32_t Value) override { Change(FOperationCount, Value); }
  int32_t DischargerTypeID() override { return FDischargerTypeID; }
  void SetDischargerTypeID(int32_t Value) override;
  DischargerTypeRecord DischargerType() override { return FDischargerType; }
  double DischargeVoltage() override { return FDischargeVoltage; }
  void SetDischargeVoltage(double Value) override { Change(FDischargeVoltage, Value); }
  double LeakCurrent() override { return FLeakCurrent; }
  void SetLeakCurrent(double Value) override { Change(FLeakCurrent, Value); }
  int32_t RegistratorTypeID() override { return FRegistratorTypeID; }
  void SetRegistratorTypeID(int32_t Value) override { Change(FRegistratorTypeID, Value); }
  QString Phase() override { return FPhase; }
  // Upper case, one letter (the first), or empty.
  void SetPhase(const QString& Value) override;

  // IPowerEquipment: the model is the arrester type.
  int32_t ModelID() override { return FDischargerTypeID; }
  QString ModelString() override { return FDischargerType.Description; }

  // IPowerObject
  void Refresh() override;
  int32_t UnomID() override;
  int32_t PropertyCount() override;
  TVariant Properties(const TVariant& IndexOrName) override;
  void SetProperties(const TVariant& IndexOrName, const TVariant& Value) override;
  QString PropertyNames(int32_t Index) override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
  void PostRows(bool IsNew) override;

 private:
  int32_t FDischargerTypeID = 0;
  DischargerTypeRecord FDischargerType;
  int32_t FOperationCount = 0;
  double FDischargeVoltage = 0;
  double FLeakCurrent = 0;
  int32_t FRegistratorTypeID = 0;
  QString FPhase;
};

class TPowerDischargerGroup : public TPowerObject, public virtual IPowerDischargerGroup {
 public:
  const TDispatchTable& DispatchTable() const override;
  void Refresh() override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
  void PostRows(bool IsNew) override;
};

}  // namespace tavex
