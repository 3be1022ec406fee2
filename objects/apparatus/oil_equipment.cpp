#include "objects/apparatus/oil_equipment.h"

#include "db/catalogue/catalogue_loaders.h"
#include "db/catalogue/record_reading.h"
#include "db/module/work_module.h"
#include "objects/apparatus/apparatus_rows.h"
#include "objects/model/class_rows.h"
#include "objects/model/object_rows.h"
#include "objects/rows/rows.h"
#include "platform/data/dataset.h"

namespace tavex {

namespace {

const QString kCoolerTable = QStringLiteral("Устройство_охлаждения_масла");
const QString kCoolerKey = QStringLiteral("Код_устройства");
const QString kCleanerTable = QStringLiteral("Маслоочистительная_установка");
const QString kCleanerKey = QStringLiteral("Код_маслоочистительной_установки");

const char* const kCoolerNames[TPowerOilCooler::kOwnPropertyCount] = {
    "Код_типа_устройства_охлаждения", "Код_типа_маслонасосов",   "Количество_маслонасосов",
    "Код_типа_вентиляторов",          "Количество_вентиляторов", "Код_типа_радиатора",
};

}  // namespace

void LoadOilCoolerTypeRecord(int32_t ID, OilCoolerTypeRecord& Rec) {
  using namespace record_reading;
  static constexpr TColumnField kColumns[] = {
      {"Описание", "Description"}, {"Тепловой_поток", "HeatFlow"},  {"Расход_масла", "OilConsumption"},
      {"Расход_воды", "WaterConsumption"}, {"Расход_воздуха", "AirConsumption"}, {"Ширина", "Width"},
      {"Высота", "Height"},        {"Длина", "Length"},           {"Масса", "Weight"},
  };
  TCallQuery q(QStringLiteral("Справочник_типов_устройств_охлаждения"));
  if (q.OpenByID(QStringLiteral("SELECT * FROM Справочник_типов_устройств_охлаждения WHERE "
                                "Код_типа_устройства_охлаждения = :ID"),
                 ID))
    ReadColumns(q, kColumns, Rec);
}

// ---- Oil cooler ----

const TDispatchTable& TPowerOilCooler::DispatchTable() const {
  return InterfaceDispatchTable<TPowerOilCooler, IPowerObject, IPowerEquipment, IPowerOilCooler>();
}

bool TPowerOilCooler::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IPowerOilCooler::IID) {
    *obj = static_cast<IPowerOilCooler*>(this);
    return true;
  }
  return TPowerEquipment::GetInterface(iid, obj);
}

void TPowerOilCooler::SetCoolerTypeID(int32_t Value) {
  if (FCoolerTypeID == Value) return;
  FCoolerTypeID = Value;
  FCoolerType = LoadedRecord(&LoadOilCoolerTypeRecord, Value);
  FModified = true;
}

void TPowerOilCooler::SetOilPumpTypeID(int32_t Value) {
  if (FOilPumpTypeID == Value) return;
  FOilPumpTypeID = Value;
  FOilPumpType = LoadedRecord(&LoadOilPumpTypeRecord, Value);
  FModified = true;
}

void TPowerOilCooler::SetAirFanTypeID(int32_t Value) {
  if (FAirFanTypeID == Value) return;
  FAirFanTypeID = Value;
  FAirFanType = LoadedRecord(&LoadFanTypeRecord, Value);
  FModified = true;
}

void TPowerOilCooler::SetRadiatorTypeID(int32_t Value) {
  if (FRadiatorTypeID == Value) return;
  FRadiatorTypeID = Value;
  FRadiatorType = LoadedRecord(&LoadRadiatorTypeRecord, Value);
  FModified = true;
}

void TPowerOilCooler::LoadRecords() {
  FCoolerType = LoadedRecord(&LoadOilCoolerTypeRecord, FCoolerTypeID);
  FOilPumpType = LoadedRecord(&LoadOilPumpTypeRecord, FOilPumpTypeID);
  FAirFanType = LoadedRecord(&LoadFanTypeRecord, FAirFanTypeID);
  FRadiatorType = LoadedRecord(&LoadRadiatorTypeRecord, FRadiatorTypeID);
}

void TPowerOilCooler::PostRows(bool IsNew) {
  TPowerEquipment::PostRows(IsNew);
  TClassRow(kCoolerTable, kCoolerKey, FID)
      .Int(kCoolerKey, FID)
      .FK(QStringLiteral("Код_типа_устройства_охлаждения"), FCoolerTypeID)
      .FK(QStringLiteral("Код_типа_маслонасосов"), FOilPumpTypeID)
      .FK(QStringLiteral("Код_типа_вентиляторов"), FAirFanTypeID)
      .Int(QStringLiteral("Количество_маслонасосов"), FOilPumpCount)
      .Int(QStringLiteral("Количество_вентиляторов"), FAirFanCount)
      .FK(QStringLiteral("Код_типа_радиатора"), FRadiatorTypeID)
      .Post();
  LoadRecords();
}

void TPowerOilCooler::Refresh() {
  TPowerEquipment::Refresh();
  TRowsQuery q;
  TQueryGuard close{q};
  if (!OpenClassRow(q, kCoolerTable, kCoolerKey, FID)) {
    MarkClassRowAbsent();
    return;
  }
  FCoolerTypeID = ApparatusInt(q, "Код_типа_устройства_охлаждения");
  FOilPumpTypeID = ApparatusInt(q, "Код_типа_маслонасосов");
  FAirFanTypeID = ApparatusInt(q, "Код_типа_вентиляторов");
  FOilPumpCount = ApparatusInt(q, "Количество_маслонасосов");
  FAirFanCount = ApparatusInt(q, "Количество_вентиляторов");
  FRadiatorTypeID = ApparatusInt(q, "Код_типа_радиатора");
  q.Close();
  FModified = false;
  LoadRecords();
}

int32_t TPowerOilCooler::PropertyCount() { return TPowerEquipment::PropertyCount() + kOwnPropertyCount; }

QString TPowerOilCooler::PropertyNames(int32_t Index) {
  const int32_t own = Index - TPowerEquipment::PropertyCount();
  if (own >= 0 && own < kOwnPropertyCount) return QString::fromUtf8(kCoolerNames[own]);
  return TPowerEquipment::PropertyNames(Index);
}

TVariant TPowerOilCooler::Properties(const TVariant& IndexOrName) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  switch (index - TPowerEquipment::PropertyCount()) {
    case 0: return TVariant(FCoolerTypeID);
    case 1: return TVariant(FOilPumpTypeID);
    case 2: return TVariant(FOilPumpCount);
    case 3: return TVariant(FAirFanTypeID);
    case 4: return TVariant(FAirFanCount);
    case 5: return TVariant(FRadiatorTypeID);
    default: return TPowerEquipment::Properties(TVariant(index));
  }
}

void TPowerOilCooler::SetProperties(const TVariant& IndexOrName, const TVariant& Value) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  switch (index - TPowerEquipment::PropertyCount()) {
    case 0: SetCoolerTypeID(Value.ToInteger()); break;
    case 1: SetOilPumpTypeID(Value.ToInteger()); break;
    case 2: SetOilPumpCount(Value.ToInteger()); break;
    case 3: SetAirFanTypeID(Value.ToInteger()); break;
    case 4: SetAirFanCount(Value.ToInteger()); break;
    case 5: SetRadiatorTypeID(Value.ToInteger()); break;
    default: TPowerEquipment::SetProperties(TVariant(index), Value); break;
  }
}

// ---- Oil cleaner ----

const TDispatchTable& TPowerOilCleaner::DispatchTable() const {
  return InterfaceDispatchTable<TPowerOilCleaner, IPowerObject, IPowerEquipment, IPowerOilCleaner>();
}

bool TPowerOilCleaner::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IPowerOilCleaner::IID) {
    *obj = static_cast<IPowerOilCleaner*>(this);
    return true;
  }
  return TPowerEquipment::GetInterface(iid, obj);
}

void TPowerOilCleaner::SetCleanerTypeID(int32_t Value) {
  if (FCleanerTypeID == Value) return;
  FCleanerTypeID = Value;
  LoadRecord();
  FModified = true;
}

void TPowerOilCleaner::LoadRecord() { FCleanerType = LoadedRecord(&LoadOilCleanerTypeRecord, FCleanerTypeID); }

void TPowerOilCleaner::PostRows(bool IsNew) {
  TPowerEquipment::PostRows(IsNew);
  TClassRow(kCleanerTable, kCleanerKey, FID)
      .Int(kCleanerKey, FID)
      .FK(QStringLiteral("Код_типа_маслоочистителя"), FCleanerTypeID)
      .Post();
  LoadRecord();
}

void TPowerOilCleaner::Refresh() {
  TPowerEquipment::Refresh();
  TRowsQuery q;
  TQueryGuard close{q};
  if (!OpenClassRow(q, kCleanerTable, kCleanerKey, FID)) {
    MarkClassRowAbsent();
    return;
  }
  FCleanerTypeID = ApparatusInt(q, "Код_типа_маслоочистителя");
  q.Close();
  FModified = false;
  LoadRecord();
}

int32_t TPowerOilCleaner::PropertyCount() { return TPowerEquipment::PropertyCount() + kOwnPropertyCount; }

QString TPowerOilCleaner::PropertyNames(int32_t Index) {
  if (Index == TPowerEquipment::PropertyCount()) return QStringLiteral("Код_типа_маслоочистителя");
  return TPowerEquipment::PropertyNames(Index);
}

TVariant TPowerOilCleaner::Properties(const TVariant& IndexOrName) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  if (index == TPowerEquipment::PropertyCount()) return TVariant(FCleanerTypeID);
  return TPowerEquipment::Properties(TVariant(index));
}

void TPowerOilCleaner::SetProperties(const TVariant& IndexOrName, const TVariant& Value) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  if (index == TPowerEquipment::PropertyCount())
    SetCleanerTypeID(Value.ToInteger());
  else
    TPowerEquipment::SetProperties(TVariant(index), Value);
}

}  // namespace tavex
