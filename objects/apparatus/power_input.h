#pragma once
// TPowerInput: a bushing, oil-filled (type 106) or solid (107), one row of
// "Ввод". The object holds and stores both catalogue type ids; its object
// type decides which one is its model and gives its voltage class. The
// phase is one capital letter, or none.

#include <QChar>

#include "objects/apparatus/power_equipment.h"

namespace tavex {

class TPowerInput : public TPowerEquipment, public virtual IPowerInput {
 public:
  static constexpr int kOwnPropertyCount = 5;

  const TDispatchTable& DispatchTable() const override;

  // IPowerInput
  int32_t ContactTypeID() override { return FContactTypeID; }
  void SetContactTypeID(int32_t Value) override { Change(FContactTypeID, Value); }
  int32_t OilInputTypeID() override { return FOilInputTypeID; }
  void SetOilInputTypeID(int32_t Value) override;
  int32_t OilModelID() override { return FOilModelID; }
  void SetOilModelID(int32_t Value) override;
  OilTypeRecord OilModel() override { return FOilModel; }
  OilInputTypeRecord OilInputType() override { return FOilInputType; }
  int32_t SolidInputTypeID() override { return FSolidInputTypeID; }
  void SetSolidInputTypeID(int32_t Value) override;
  SolidInputTypeRecord SolidInputType() override { return FSolidInputType; }
  // The phase letter; empty while the bushing has none.
  QString Phase() override;
  // Upper-cased; the first letter becomes the phase. An empty text clears
  // the phase.
  void SetPhase(const QString& Value) override;

  // IPowerEquipment: by the object type, the oil-filled or the solid type.
  int32_t ModelID() override;
  QString ModelString() override;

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
  bool IsOilFilled() const { return FObjectTypeID == potOilInput; }
  void LoadRecords();

  int32_t FOilModelID = 0;
  OilTypeRecord FOilModel;
  int32_t FContactTypeID = 0;
  int32_t FOilInputTypeID = 0;
  OilInputTypeRecord FOilInputType;
  int32_t FSolidInputTypeID = 0;
  SolidInputTypeRecord FSolidInputType;
  QChar FPhase;  // the zero character: no phase
};

}  // namespace tavex
