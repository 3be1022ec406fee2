#pragma once
// Circuit breakers. TPowerCommonSwitch is the breaker without a kind (type
// 3000) and the common layer of all breakers: the operating data of its row
// of "Выключатель" and the change of kind. TPowerSwitch is the breaker of a
// kind (71 to 76, 81, 82): its model from the kind's catalogue, kept in the
// kind table's row, the oil grade of an oil breaker and the trip settings of
// an automatic one. Its voltage class follows the model: every save stores
// the class of the model's rated voltage.
//
// A breaker of a kind loads its common, apparatus, switching, telemetry and
// breaker data with one joined statement, each layer's row joined outer, so
// a missing layer row reads as empty and never hides the common data.

#include "objects/switching/power_commutator.h"
#include "objects/typelib/switching_interfaces.h"

namespace tavex {

class TPowerCommonSwitch : public TPowerCommutator, public virtual IPowerCommonSwitch {
 public:
  static constexpr int kOwnCommonSwitchPropertyCount = 7;

  const TDispatchTable& DispatchTable() const override;

  // IPowerCommonSwitch
  double TurnOnDelay() override { return FTurnOnDelay; }
  void SetTurnOnDelay(double Value) override { Change(FTurnOnDelay, Value); }
  double TurnOffDelay() override { return FTurnOffDelay; }
  void SetTurnOffDelay(double Value) override { Change(FTurnOffDelay, Value); }
  int32_t MaxShortCircuitCount() override { return FMaxShortCircuitCount; }
  void SetMaxShortCircuitCount(int32_t Value) override { Change(FMaxShortCircuitCount, Value); }
  double ControlVoltage() override { return FControlVoltage; }
  void SetControlVoltage(double Value) override { Change(FControlVoltage, Value); }
  int32_t DriveTypeID() override { return FDriveTypeID; }
  void SetDriveTypeID(int32_t Value) override { Change(FDriveTypeID, Value); }
  int32_t CycleCount() override { return FCycleCount; }
  void SetCycleCount(int32_t Value) override { Change(FCycleCount, Value); }
  int32_t CycleCountLoad() override { return FCycleCountLoad; }
  void SetCycleCountLoad(int32_t Value) override { Change(FCycleCountLoad, Value); }
  // A saved breaker moves its kind row and its type in one transaction; an
  // unsaved one changes its type in memory. False, with nothing changed, for
  // the present type, a type that is no target, and any database failure
  // (logged).
  bool ChangeSwitchType(PowerObjectTypesConstants ObjectType, int32_t SwitchTypeID) override;

  // IPowerObject
  void Refresh() override;
  int32_t PropertyCount() override;
  TVariant Properties(const TVariant& IndexOrName) override;
  void SetProperties(const TVariant& IndexOrName, const TVariant& Value) override;
  QString PropertyNames(int32_t Index) override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
  // The switching device's rows, then "Выключатель".
  void PostRows(bool IsNew) override;
  void ReadBreakerColumns(const TCustomADODataSet& Row, const QString& Prefix);

  double FTurnOnDelay = 0;
  double FTurnOffDelay = 0;
  int32_t FMaxShortCircuitCount = 0;
  int32_t FCycleCount = 0;
  int32_t FCycleCountLoad = 0;
  double FControlVoltage = 0;
  int32_t FDriveTypeID = 0;
};

class TPowerSwitch : public TPowerCommonSwitch, public virtual IPowerSwitch {
 public:
  static constexpr int kOwnSwitchPropertyCount = 4;

  const TDispatchTable& DispatchTable() const override;

  // IPowerSwitch
  int32_t SwitchModelID() override { return FSwitchModelID; }
  // Loads the model of the present kind and copies its closing and opening
  // times. A failing load fails the call with the id already stored.
  void SetSwitchModelID(int32_t Value) override;
  PowerSwitchTypeRecord SwitchModel() override { return FSwitchModel; }
  int32_t OilModelID() override { return FOilModelID; }
  void SetOilModelID(int32_t Value) override { Change(FOilModelID, Value); }
  OilTypeRecord OilModel() override;
  double ReleaseOverload() override { return FReleaseOverload; }
  void SetReleaseOverload(double Value) override { Change(FReleaseOverload, Value); }
  double ReleaseShortCircuit() override { return FReleaseShortCircuit; }
  void SetReleaseShortCircuit(double Value) override { Change(FReleaseShortCircuit, Value); }
  bool ChangeSwitchType(PowerObjectTypesConstants ObjectType, int32_t SwitchTypeID) override;

  // IPowerEquipment: the model of the kind's catalogue.
  int32_t ModelID() override { return FSwitchModelID; }
  QString ModelString() override;

  // IPowerObject
  void Refresh() override;
  // The model's class; without a model the class given through SetUnomID
  // (memory only); else the switching device's answer.
  int32_t UnomID() override;
  void SetUnomID(int32_t Value) override { Change(FUnomID_, Value); }
  // Conventional units by voltage class; children are not added.
  double CalculateUnits() override;
  int32_t PropertyCount() override;
  TVariant Properties(const TVariant& IndexOrName) override;
  void SetProperties(const TVariant& IndexOrName, const TVariant& Value) override;
  QString PropertyNames(int32_t Index) override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
  // The class from the model, the common breaker rows, then the kind row
  // (none for a kind without a table).
  void PostRows(bool IsNew) override;

 private:
  void ReadKindRow();

  int32_t FSwitchModelID = 0;
  int32_t FOilModelID = 0;
  PowerSwitchTypeRecord FSwitchModel;
  int32_t FUnomID_ = 0;
  double FReleaseOverload = 0;
  double FReleaseShortCircuit = 0;
};

}  // namespace tavex
