#pragma once
// TPowerTransformer: the layer every power transformer and linear regulator
// shares (type codes 61 to 64 and 69): rated power, oil grade, foundation,
// gas protection, the high-side tap range, temperature monitors, degree of
// protection and rated currents, one row of "Трансформатор" written after
// "Оборудование" and before the kind's row. The cooling type lives in memory
// only. Relay protection can be bound to every transformer.
//
// A kind without winding groups or tapping schemes (the linear regulator)
// answers group id 0, an empty group text and scheme id 0, and ignores
// writes of either, so reading all its generic properties works.
//
// TPowerTransformer2W (61) and TPowerLinearControl (69) are the kinds with
// one row of their own each; the three-winding family is in transformer_3w.h.

#include "objects/apparatus/power_equipment.h"
#include "objects/protection/protected_object.h"
#include "objects/typelib/transformers_interfaces.h"

namespace tavex {

// Conventional units of a transformer by voltage class: 220 kV 14.0,
// 110 kV 7.8, 35 kV 2.1, 10, 6 and 3 kV 1.0, any other class 0.
double TransformerUnitsByClass(int32_t VoltageClass);

class TPowerTransformer : public TPowerEquipment,
                          public virtual IPowerTransformer,
                          public TProtectedPowerObjectMembers<TPowerTransformer> {
 public:
  static constexpr int kOwnTransformerPropertyCount = 16;

  const TDispatchTable& DispatchTable() const override;

  // IPowerTransformer
  double Snom() override { return FSnom; }
  void SetSnom(double Value) override { Change(FSnom, Value); }
  int32_t CoolingTypeID() override { return FCoolingTypeID; }
  void SetCoolingTypeID(int32_t Value) override { Change(FCoolingTypeID, Value); }
  int32_t OilModelID() override { return FOilModelID; }
  void SetOilModelID(int32_t Value) override;
  int32_t BasisTypeID() override { return FBasisTypeID; }
  void SetBasisTypeID(int32_t Value) override { Change(FBasisTypeID, Value); }
  int32_t GasProtectionTypeID() override { return FGasProtectionTypeID; }
  void SetGasProtectionTypeID(int32_t Value) override { Change(FGasProtectionTypeID, Value); }
  int32_t WindingGroupID() override { return 0; }
  void SetWindingGroupID(int32_t) override {}
  QString WindingGroupDescription() override { return QString(); }
  OilTypeRecord OilModel() override { return FOilModel; }
  QString BasisTypeString() override;
  QString GasProtectionTypeString() override;
  ComPtr<IPowerFactorRegulator> GetHVFactorRegulator() override;
  bool IsAuxilary() override { return FIsAuxilary; }
  void SetIsAuxilary(bool Value) override { Change(FIsAuxilary, Value); }
  int32_t HVPositiveSwCount() override { return FHVPositiveSwCount; }
  void SetHVPositiveSwCount(int32_t Value) override { Change(FHVPositiveSwCount, Value); }
  double HVPositiveSwScale() override { return FHVPositiveSwScale; }
  void SetHVPositiveSwScale(double Value) override { Change(FHVPositiveSwScale, Value); }
  int32_t HVNegativeSwCount() override { return FHVNegativeSwCount; }
  void SetHVNegativeSwCount(int32_t Value) override { Change(FHVNegativeSwCount, Value); }
  double HVNegativeSwScale() override { return FHVNegativeSwScale; }
  void SetHVNegativeSwScale(double Value) override { Change(FHVNegativeSwScale, Value); }
  int32_t TappingSchemeID() override { return 0; }
  void SetTappingSchemeID(int32_t) override {}
  TransTappingSchemeRecord TappingScheme() override { return TransTappingSchemeRecord(); }
  int32_t TempControl1TypeID() override { return FTempControl1TypeID; }
  void SetTempControl1TypeID(int32_t Value) override { Change(FTempControl1TypeID, Value); }
  int32_t TempControl2TypeID() override { return FTempControl2TypeID; }
  void SetTempControl2TypeID(int32_t Value) override { Change(FTempControl2TypeID, Value); }
  QString IPProtectionLevel() override { return FIPProtectionLevel; }
  void SetIPProtectionLevel(const QString& Value) override { Change(FIPProtectionLevel, Value); }
  int32_t HeatResistanceClass() override { return FHeatResistanceClassID; }
  void SetHeatResistanceClass(int32_t Value) override { Change(FHeatResistanceClassID, Value); }
  double InomHV() override { return FInomHV; }
  void SetInomHV(double Value) override { Change(FInomHV, Value); }
  double InomLV() override { return FInomLV; }
  void SetInomLV(double Value) override { Change(FInomLV, Value); }

  // IPowerObject
  void Refresh() override;
  // The units of the voltage class: that of the type's high-side rating
  // when there is a catalogue type, else the object's own; children are not
  // summed.
  double CalculateUnits() override;
  int32_t PropertyCount() override;
  TVariant Properties(const TVariant& IndexOrName) override;
  void SetProperties(const TVariant& IndexOrName, const TVariant& Value) override;
  QString PropertyNames(int32_t Index) override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
  // The equipment rows, then "Трансформатор".
  void PostRows(bool IsNew) override;
  // The high-side rating of the catalogue type (kV); 0 without a type.
  virtual double TypeHighVoltage() { return 0; }
  // The first child tap changer whose regulated winding passes Condition.
  ComPtr<IPowerFactorRegulator> FindRegulator(const QString& Condition);

  double FSnom = 0;
  int32_t FCoolingTypeID = 0;
  int32_t FOilModelID = 0;
  OilTypeRecord FOilModel;
  int32_t FBasisTypeID = 0;
  int32_t FGasProtectionTypeID = 0;
  bool FIsAuxilary = false;
  double FHVPositiveSwScale = 0;
  int32_t FHVPositiveSwCount = 0;
  double FHVNegativeSwScale = 0;
  int32_t FHVNegativeSwCount = 0;
  QString FIPProtectionLevel;
  int32_t FTempControl1TypeID = 0;
  int32_t FTempControl2TypeID = 0;
  int32_t FHeatResistanceClassID = 0;
  double FInomHV = 0;
  double FInomLV = 0;
};

class TPowerTransformer2W : public TPowerTransformer, public virtual IPowerTransformer2W {
 public:
  static constexpr int kOwnPropertyCount = 6;

  TPowerTransformer2W();
  const TDispatchTable& DispatchTable() const override;

  // IPowerTransformer2W: reads fall back to the type below 1e-7.
  double IdleCurrent() override;
  void SetIdleCurrent(double Value) override { Change(FIdleCurrent, Value); }
  double Uk() override;
  void SetUk(double Value) override { Change(FUk, Value); }
  double IdleLeakage() override;
  void SetIdleLeakage(double Value) override { Change(FIdleLeakage, Value); }
  double ShortCircuitLeakage() override;
  void SetShortCircuitLeakage(double Value) override { Change(FSCLeakage, Value); }
  Transformer2WTypeRecord TransformerType() override { return FTransType; }
  int32_t TransformerTypeID() override { return FTransTypeID; }
  // A new type copies its electrical values, rated power and climatic
  // category and resets the tapping scheme id.
  void SetTransformerTypeID(int32_t Value) override;
  Trans2WWindingGroupRecord WindingGroupRecord() override { return FWindingGroupRecord; }

  // IPowerTransformer
  double Snom() override;
  int32_t WindingGroupID() override { return FWindingGroupID; }
  void SetWindingGroupID(int32_t Value) override;
  QString WindingGroupDescription() override { return FWindingGroupRecord.Description; }
  int32_t TappingSchemeID() override { return FTappingSchemeID; }
  // A new scheme applies its four high-side values.
  void SetTappingSchemeID(int32_t Value) override;
  TransTappingSchemeRecord TappingScheme() override { return FTappingScheme; }

  // IPowerEquipment
  int32_t ModelID() override { return FTransTypeID; }
  QString ModelString() override { return FTransType.Description; }

  // IPowerObject
  void Refresh() override;
  int32_t UnomID() override;
  void SetUnomID(int32_t Value) override { Change(FUnomID_, Value); }
  int32_t PropertyCount() override;
  TVariant Properties(const TVariant& IndexOrName) override;
  void SetProperties(const TVariant& IndexOrName, const TVariant& Value) override;
  QString PropertyNames(int32_t Index) override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
  void PostRows(bool IsNew) override;
  int32_t GetClimaticAllocationID() override;
  double TypeHighVoltage() override { return FTransType.Unom_Hi; }

 private:
  double FIdleCurrent = 0;
  double FUk = 0;
  double FIdleLeakage = 0;
  double FSCLeakage = 0;
  int32_t FTransTypeID = 0;
  Transformer2WTypeRecord FTransType;
  int32_t FUnomID_ = 0;
  int32_t FTappingSchemeID = 0;
  TransTappingSchemeRecord FTappingScheme;
  int32_t FWindingGroupID = 0;
  Trans2WWindingGroupRecord FWindingGroupRecord;
};

class TPowerLinearControl : public TPowerTransformer, public virtual IPowerLinearControl {
 public:
  static constexpr int kOwnPropertyCount = 8;

  const TDispatchTable& DispatchTable() const override;

  // IPowerLinearControl: reads fall back to the type below 1e-7.
  LinearControlTypeRecord TransformerType() override { return FTransType; }
  int32_t TransformerTypeID() override { return FTransTypeID; }
  // A new type copies its losses, no-load currents and rated power.
  void SetTransformerTypeID(int32_t Value) override;
  int32_t TurnRatio() override { return FTurnRatio; }
  void SetTurnRatio(int32_t Value) override { Change(FTurnRatio, Value); }
  double IdleLeakage_min() override;
  void SetIdleLeakage_min(double Value) override { Change(FIdleLeakage_min, Value); }
  double IdleLeakage_max() override;
  void SetIdleLeakage_max(double Value) override { Change(FIdleLeakage_max, Value); }
  double ShortCircuitLeakage() override;
  void SetShortCircuitLeakage(double Value) override { Change(FShortCircuitLeakage, Value); }
  double Iidle_min() override;
  void SetIidle_min(double Value) override { Change(FIidle_min, Value); }
  double Iidle_max() override;
  void SetIidle_max(double Value) override { Change(FIidle_max, Value); }

  // IPowerTransformer
  double Snom() override;

  // IPowerEquipment
  int32_t ModelID() override { return FTransTypeID; }
  QString ModelString() override { return FTransType.Description; }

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
  double TypeHighVoltage() override { return FTransType.Unom_Hi; }

 private:
  int32_t FTransTypeID = 0;
  LinearControlTypeRecord FTransType;
  int32_t FTurnRatio = 0;
  double FIdleLeakage_min = 0;
  double FIdleLeakage_max = 0;
  double FShortCircuitLeakage = 0;
  double FIidle_min = 0;
  double FIidle_max = 0;
};

}  // namespace tavex
