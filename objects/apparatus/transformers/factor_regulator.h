#pragma once
// TPowerFactorRegulator: a tap changer (type 101), one row of "Регулятор_Кт".
// It is a child of the transformer whose ratio it changes; the transformer
// finds it by owner and regulated winding alone (1 the high side, 2 or 4 the
// medium side), so the regulator keeps no reference to it. The switch type
// and oil records are read afresh at each call; the model text is that of
// the switch type as last loaded. The tap correspondence text is stored as
// given and written only when it differs from the row's.

#include "objects/apparatus/power_equipment.h"
#include "objects/typelib/transformers_interfaces.h"

namespace tavex {

class TPowerFactorRegulator : public TPowerEquipment, public virtual IPowerFactorRegulator {
 public:
  static constexpr int kOwnPropertyCount = 16;

  const TDispatchTable& DispatchTable() const override;

  // IPowerFactorRegulator
  int32_t SwitchTypeID() override { return FSwitchTypeID; }
  void SetSwitchTypeID(int32_t Value) override;
  int32_t OilModelID() override { return FOilModelID; }
  void SetOilModelID(int32_t Value) override;
  OilTypeRecord OilModel() override;
  int32_t RunPositionCount() override { return FRunPositionCount; }
  void SetRunPositionCount(int32_t Value) override { Change(FRunPositionCount, Value); }
  int32_t RunPosition() override { return FRunPosition; }
  void SetRunPosition(int32_t Value) override { Change(FRunPosition, Value); }
  QString Correspondence() override { return FCorrespondence; }
  void SetCorrespondence(const QString& Value) override { Change(FCorrespondence, Value); }
  int32_t MethodTypeID() override { return FMethodTypeID; }
  void SetMethodTypeID(int32_t Value) override { Change(FMethodTypeID, Value); }
  double InertZone() override { return FInertZone; }
  void SetInertZone(double Value) override { Change(FInertZone, Value); }
  double Dwell() override { return FDwell; }
  void SetDwell(double Value) override { Change(FDwell, Value); }
  int32_t WindID() override { return FWindID; }
  void SetWindID(int32_t Value) override { Change(FWindID, Value); }
  int32_t RegulationTypeID() override { return FRegulationTypeID; }
  void SetRegulationTypeID(int32_t Value) override { Change(FRegulationTypeID, Value); }
  int32_t PerformanceID() override { return FPerformanceID; }
  void SetPerformanceID(int32_t Value) override { Change(FPerformanceID, Value); }
  bool IsStepless() override { return FIsStepless; }
  void SetIsStepless(bool Value) override { Change(FIsStepless, Value); }
  SwitchTypeRecord SwitchType() override;
  QString MethodTypeString() override;
  QString WindString() override;
  QString RegulationTypeString() override;
  QString PerformanceString() override;

  // IPowerEquipment: the model is the switch type.
  int32_t ModelID() override { return FSwitchTypeID; }
  QString ModelString() override { return FSwitchType.Description; }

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
  int32_t FSwitchTypeID = 0;
  SwitchTypeRecord FSwitchType;
  int32_t FOilModelID = 0;
  OilTypeRecord FOilModel;
  int32_t FMethodTypeID = 0;
  double FInertZone = 0;
  double FDwell = 0;
  int32_t FWindID = 0;
  int32_t FRegulationTypeID = 0;
  int32_t FPerformanceID = 0;
  bool FIsStepless = false;
  int32_t FRunPositionCount = 0;
  int32_t FRunPosition = 0;
  QString FCorrespondence;
};

}  // namespace tavex
