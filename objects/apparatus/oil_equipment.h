#pragma once
// The transformer oil equipment: the oil cooling device (type 104), with the
// types and numbers of its oil pumps, fans and radiators kept as columns of
// its row of "Устройство_охлаждения_масла", and the oil cleaning unit (105),
// one row of "Маслоочистительная_установка". Neither has a voltage class of
// its own: UnomID is 0 under any owner.

#include "objects/apparatus/power_equipment.h"

namespace tavex {

// The cooling device type of "Справочник_типов_устройств_охлаждения"; an
// id without a row leaves Rec as it was.
void LoadOilCoolerTypeRecord(int32_t ID, OilCoolerTypeRecord& Rec);

class TPowerOilCooler : public TPowerEquipment, public virtual IPowerOilCooler {
 public:
  static constexpr int kOwnPropertyCount = 6;

  const TDispatchTable& DispatchTable() const override;

  // IPowerOilCooler
  int32_t CoolerTypeID() override { return FCoolerTypeID; }
  void SetCoolerTypeID(int32_t Value) override;
  OilCoolerTypeRecord CoolerType() override { return FCoolerType; }
  int32_t OilPumpTypeID() override { return FOilPumpTypeID; }
  void SetOilPumpTypeID(int32_t Value) override;
  OilPumpTypeRecord OilPumpType() override { return FOilPumpType; }
  int32_t OilPumpCount() override { return FOilPumpCount; }
  void SetOilPumpCount(int32_t Value) override { Change(FOilPumpCount, Value); }
  int32_t AirFanTypeID() override { return FAirFanTypeID; }
  void SetAirFanTypeID(int32_t Value) override;
  OilPumpTypeRecord AirFanType() override { return FAirFanType; }
  int32_t AirFanCount() override { return FAirFanCount; }
  void SetAirFanCount(int32_t Value) override { Change(FAirFanCount, Value); }
  int32_t RadiatorTypeID() override { return FRadiatorTypeID; }
  void SetRadiatorTypeID(int32_t Value) override;
  RadiatorTypeRecord RadiatorType() override { return FRadiatorType; }

  // IPowerEquipment: the model is the cooler type.
  int32_t ModelID() override { return FCoolerTypeID; }
  QString ModelString() override { return FCoolerType.Description; }

  // IPowerObject
  void Refresh() override;
  int32_t UnomID() override { return 0; }
  int32_t PropertyCount() override;
  TVariant Properties(const TVariant& IndexOrName) override;
  void SetProperties(const TVariant& IndexOrName, const TVariant& Value) override;
  QString PropertyNames(int32_t Index) override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
  void PostRows(bool IsNew) override;

 private:
  void LoadRecords();

  int32_t FCoolerTypeID = 0;
  OilCoolerTypeRecord FCoolerType;
  int32_t FOilPumpTypeID = 0;
  OilPumpTypeRecord FOilPumpType;
  int32_t FAirFanTypeID = 0;
  OilPumpTypeRecord FAirFanType;
  int32_t FOilPumpCount = 0;
  int32_t FAirFanCount = 0;
  int32_t FRadiatorTypeID = 0;
  RadiatorTypeRecord FRadiatorType;
};

class TPowerOilCleaner : public TPowerEquipment, public virtual IPowerOilCleaner {
 public:
  static constexpr int kOwnPropertyCount = 1;

  const TDispatchTable& DispatchTable() const override;

  // IPowerOilCleaner
  int32_t CleanerTypeID() override { return FCleanerTypeID; }
  void SetCleanerTypeID(int32_t Value) override;
  OilPumpTypeRecord CleanerType() override { return FCleanerType; }

  // IPowerEquipment: the model is the cleaner type.
  int32_t ModelID() override { return FCleanerTypeID; }
  QString ModelString() override { return FCleanerType.Description; }

  // IPowerObject
  void Refresh() override;
  int32_t UnomID() override { return 0; }
  int32_t PropertyCount() override;
  TVariant Properties(const TVariant& IndexOrName) override;
  void SetProperties(const TVariant& IndexOrName, const TVariant& Value) override;
  QString PropertyNames(int32_t Index) override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
  void PostRows(bool IsNew) override;

 private:
  void LoadRecord();

  int32_t FCleanerTypeID = 0;
  OilPumpTypeRecord FCleanerType;
};

}  // namespace tavex
