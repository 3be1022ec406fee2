#pragma once
// Rotating machines: the synchronous layer TPowerSyncMachine ("Синхронная_машина":
// full and active rated power) under the generator (1002), the compensator
// (1003) and the synchronous motor (1004), and the asynchronous motor (1005)
// on the apparatus base directly.
//
// Each kind has a catalogue type. Rated speed and power factor are always
// those of the type's record; powers and efficiency are stored with the
// machine, taken over from the record when the type changes and free to be
// set afterwards. A machine is stored as "Объект", "Оборудование", the
// synchronous layer's row (synchronous kinds) and its kind's row, all with
// one id; a machine missing either class row loads as absent.

#include "objects/apparatus/power_equipment.h"

namespace tavex {

class TPowerSyncMachine : public TPowerEquipment, public virtual IPowerSyncMachine {
 public:
  static constexpr int kOwnMachinePropertyCount = 4;

  // IPowerSyncMachine. The layer has no type: rated speed and power factor
  // are each kind's.
  double Snom() override { return FSnom; }
  void SetSnom(double Value) override { Change(FSnom, Value); }
  double Pnom() override { return FPnom; }
  void SetPnom(double Value) override { Change(FPnom, Value); }
  int32_t Nnom() override { return 0; }
  double PowerFactor() override { return 0; }

  // IPowerObject
  void Refresh() override;
  int32_t PropertyCount() override;
  TVariant Properties(const TVariant& IndexOrName) override;
  void SetProperties(const TVariant& IndexOrName, const TVariant& Value) override;
  QString PropertyNames(int32_t Index) override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
  void PostRows(bool IsNew) override;

  double FSnom = 0;
  double FPnom = 0;
};

class TPowerSyncGenerator : public TPowerSyncMachine, public virtual IPowerSyncGenerator {
 public:
  static constexpr int kOwnPropertyCount = 4;

  const TDispatchTable& DispatchTable() const override;

  // IPowerSyncGenerator
  SyncGeneratorTypeRecord GeneratorType() override { return FGeneratorType; }
  int32_t GeneratorTypeID() override { return FGeneratorTypeID; }
  void SetGeneratorTypeID(int32_t Value) override;
  double Efficiency() override { return FEfficiency; }
  void SetEfficiency(double Value) override { Change(FEfficiency, Value); }

  // IPowerSyncMachine
  int32_t Nnom() override { return FGeneratorType.Nnom; }
  double PowerFactor() override { return FGeneratorType.PowerFactor; }

  // IPowerEquipment
  int32_t ModelID() override { return FGeneratorTypeID; }
  QString ModelString() override { return FGeneratorType.Description; }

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
  int32_t FGeneratorTypeID = 0;
  SyncGeneratorTypeRecord FGeneratorType;
  double FEfficiency = 0;
};

class TPowerSyncCompensator : public TPowerSyncMachine, public virtual IPowerSyncCompensator {
 public:
  static constexpr int kOwnPropertyCount = 3;

  const TDispatchTable& DispatchTable() const override;

  // IPowerSyncCompensator
  SyncCompensatorTypeRecord CompensatorType() override { return FCompensatorType; }
  int32_t CompensatorTypeID() override { return FCompensatorTypeID; }
  void SetCompensatorTypeID(int32_t Value) override;

  // IPowerSyncMachine
  int32_t Nnom() override { return FCompensatorType.Nnom; }
  double PowerFactor() override { return FCompensatorType.PowerFactor; }

  // IPowerEquipment
  int32_t ModelID() override { return FCompensatorTypeID; }
  QString ModelString() override { return FCompensatorType.Description; }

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
  int32_t FCompensatorTypeID = 0;
  SyncCompensatorTypeRecord FCompensatorType;
};

class TPowerSyncMotor : public TPowerSyncMachine, public virtual IPowerSyncMotor {
 public:
  static constexpr int kOwnPropertyCount = 4;

  const TDispatchTable& DispatchTable() const override;

  // IPowerSyncMotor
  SyncMotorTypeRecord MotorType() override { return FMotorType; }
  int32_t MotorTypeID() override { return FMotorTypeID; }
  void SetMotorTypeID(int32_t Value) override;
  double Efficiency() override { return FEfficiency; }
  void SetEfficiency(double Value) override { Change(FEfficiency, Value); }

  // IPowerSyncMachine
  int32_t Nnom() override { return FMotorType.Nnom; }
  double PowerFactor() override { return FMotorType.PowerFactor; }

  // IPowerEquipment
  int32_t ModelID() override { return FMotorTypeID; }
  QString ModelString() override { return FMotorType.Description; }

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
  int32_t FMotorTypeID = 0;
  SyncMotorTypeRecord FMotorType;
  double FEfficiency = 0;
};

class TPowerAsyncMotor : public TPowerEquipment, public virtual IPowerAsyncMotor {
 public:
  static constexpr int kOwnPropertyCount = 5;

  const TDispatchTable& DispatchTable() const override;

  // IPowerAsyncMotor
  AsyncMotorTypeRecord MotorType() override { return FMotorType; }
  int32_t MotorTypeID() override { return FMotorTypeID; }
  void SetMotorTypeID(int32_t Value) override;
  double Efficiency() override { return FEfficiency; }
  void SetEfficiency(double Value) override { Change(FEfficiency, Value); }
  double Pnom() override { return FPnom; }
  void SetPnom(double Value) override { Change(FPnom, Value); }
  double Slip() override { return FMotorType.Slip; }
  int32_t Nnom() override { return FMotorType.Nnom; }
  double PowerFactor() override { return FMotorType.PowerFactor; }

  // IPowerEquipment
  int32_t ModelID() override { return FMotorTypeID; }
  QString ModelString() override { return FMotorType.Description; }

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
  int32_t FMotorTypeID = 0;
  AsyncMotorTypeRecord FMotorType;
  double FEfficiency = 0;
  double FPnom = 0;
};

}  // namespace tavex
