#pragma once
// The three-winding family: one implementation, TPowerTransformer3W, for
// the three-winding transformer (62), the transformer with a split
// low-voltage winding (63) and the auto-transformer (64). The type code
// chooses the kind's row table, type catalogue and tapping-scheme
// catalogue; each kind's small class adds the winding-group record of its
// own catalogue. In the split kind the medium and low sides are its two
// low-voltage windings, and its medium-side tap values are not stored.

#include "objects/apparatus/transformers/power_transformer.h"

namespace tavex {

class TPowerTransformer3W : public TPowerTransformer, public virtual IPowerTransformer3W {
 public:
  static constexpr int kOwnPropertyCount = 19;

  const TDispatchTable& DispatchTable() const override;

  // IPowerTransformer3W: reads of the electrical values fall back to the
  // type below 1e-7; the medium-side taps have no fallback.
  int32_t TransformerTypeID() override { return FTransTypeID; }
  // A new type copies its electrical values, rated power and climatic
  // category and resets the tapping scheme id.
  void SetTransformerTypeID(int32_t Value) override;
  Transformer3WTypeRecord TransformerType() override { return FTransType; }
  double IdleCurrent() override;
  void SetIdleCurrent(double Value) override { Change(FIdleCurrent, Value); }
  double Uk_Hi_Me() override;
  void SetUk_Hi_Me(double Value) override { Change(FUk_Hi_Me, Value); }
  double Uk_Hi_Lo() override;
  void SetUk_Hi_Lo(double Value) override { Change(FUk_Hi_Lo, Value); }
  double Uk_Me_Lo() override;
  void SetUk_Me_Lo(double Value) override { Change(FUk_Me_Lo, Value); }
  double IdleLeakage() override;
  void SetIdleLeakage(double Value) override { Change(FIdleLeakage, Value); }
  double ShortCircuitLeakage_Hi_Me() override;
  void SetShortCircuitLeakage_Hi_Me(double Value) override { Change(FSCLeakage_Hi_Me, Value); }
  double ShortCircuitLeakage_Hi_Lo() override;
  void SetShortCircuitLeakage_Hi_Lo(double Value) override { Change(FSCLeakage_Hi_Lo, Value); }
  double ShortCircuitLeakage_Me_Lo() override;
  void SetShortCircuitLeakage_Me_Lo(double Value) override { Change(FSCLeakage_Me_Lo, Value); }
  // The tap changer of the medium side: regulated winding 2 or 4.
  ComPtr<IPowerFactorRegulator> GetMVFactorRegulator() override;
  int32_t MVPositiveSwCount() override { return FMVPositiveSwCount; }
  void SetMVPositiveSwCount(int32_t Value) override { Change(FMVPositiveSwCount, Value); }
  double MVPositiveSwScale() override { return FMVPositiveSwScale; }
  void SetMVPositiveSwScale(double Value) override { Change(FMVPositiveSwScale, Value); }
  int32_t MVNegativeSwCount() override { return FMVNegativeSwCount; }
  void SetMVNegativeSwCount(int32_t Value) override { Change(FMVNegativeSwCount, Value); }
  double MVNegativeSwScale() override { return FMVNegativeSwScale; }
  void SetMVNegativeSwScale(double Value) override { Change(FMVNegativeSwScale, Value); }
  double InomMV() override { return FInomMV; }
  void SetInomMV(double Value) override { Change(FInomMV, Value); }

  // IPowerTransformer
  double Snom() override;
  int32_t WindingGroupID() override { return FWindingGroupID; }
  // The group record is read again only by the next load.
  void SetWindingGroupID(int32_t Value) override { Change(FWindingGroupID, Value); }
  int32_t TappingSchemeID() override { return FTappingSchemeID; }
  // A new scheme applies its medium-side and high-side values.
  void SetTappingSchemeID(int32_t Value) override;
  TransTappingSchemeRecord TappingScheme() override { return FTappingScheme; }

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
  int32_t GetClimaticAllocationID() override;
  double TypeHighVoltage() override { return FTransType.Unom_Hi; }

  int32_t FTransTypeID = 0;
  Transformer3WTypeRecord FTransType;
  double FIdleCurrent = 0;
  double FUk_Hi_Me = 0;
  double FUk_Hi_Lo = 0;
  double FUk_Me_Lo = 0;
  double FIdleLeakage = 0;
  double FSCLeakage_Hi_Me = 0;
  double FSCLeakage_Hi_Lo = 0;
  double FSCLeakage_Me_Lo = 0;
  double FMVPositiveSwScale = 0;
  int32_t FMVPositiveSwCount = 0;
  double FMVNegativeSwScale = 0;
  int32_t FMVNegativeSwCount = 0;
  int32_t FTappingSchemeID = 0;
  TransTappingSchemeRecord FTappingScheme;
  int32_t FWindingGroupID = 0;
  double FInomMV = 0;
};

class TPowerTransformer3WProper : public TPowerTransformer3W, public virtual IPowerTransformer3WProper {
 public:
  TPowerTransformer3WProper();
  const TDispatchTable& DispatchTable() const override;
  Trans3WWindingGroupRecord WindingGroupRecord() override { return FWindingGroupRecord; }
  QString WindingGroupDescription() override { return FWindingGroupRecord.Description; }
  void Refresh() override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  Trans3WWindingGroupRecord FWindingGroupRecord;
};

class TPowerTransformerSW : public TPowerTransformer3W, public virtual IPowerTransformerSW {
 public:
  TPowerTransformerSW();
  const TDispatchTable& DispatchTable() const override;
  TransSWWindingGroupRecord WindingGroupRecord() override { return FWindingGroupRecord; }
  QString WindingGroupDescription() override { return FWindingGroupRecord.Description; }
  void Refresh() override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  TransSWWindingGroupRecord FWindingGroupRecord;
};

class TPowerTransformerAuto : public TPowerTransformer3W, public virtual IPowerTransformerAuto {
 public:
  TPowerTransformerAuto();
  const TDispatchTable& DispatchTable() const override;
  TransAutoWindingGroupRecord WindingGroupRecord() override { return FWindingGroupRecord; }
  QString WindingGroupDescription() override { return FWindingGroupRecord.Description; }
  void Refresh() override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  TransAutoWindingGroupRecord FWindingGroupRecord;
};

}  // namespace tavex
