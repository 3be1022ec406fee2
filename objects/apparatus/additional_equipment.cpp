/*
 * Loads, saves and edits one row of an equipment table on top of what the base class keeps: the
 * base does its own rows first, then this class adds a type id and a maintenance group id. The
 * type's texts are looked up at each call, while the group's record is cached beside its id and
 * loaded again when the id changes, is posted or is refreshed. The two properties are numbered
 * after the base's, so a new base property shifts them.
 */
#include "objects/apparatus/additional_equipment.h"

#include "db/catalogue/catalogue_loaders.h"
#include "db/module/work_module.h"
#include "db/services/database_services.h"
#include "objects/apparatus/apparatus_rows.h"
#include "objects/model/class_rows.h"
#include "objects/model/object_rows.h"
#include "objects/rows/rows.h"
#include "platform/data/dataset.h"

namespace tavex {

namespace {
const QString kAddEqTable = QStringLiteral("Доп_оборудование");
const QString kAddEqKey = QStringLiteral("Код_допоборудования");
}  // namespace

const TDispatchTable& TPowerAdditionalEquipment::DispatchTable() const {
  return InterfaceDispatchTable<TPowerAdditionalEquipment, IPowerObject, IPowerEquipment,
                                IPowerAdditionalEquipment>();
}

bool TPowerAdditionalEquipment::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IPowerAdditionalEquipment::IID) {
    *obj = static_cast<IPowerAdditionalEquipment*>(this);
    return true;
  }
  return TPowerEquipment::GetInterface(iid, obj);
}

QString TPowerAdditionalEquipment::EqTypeString() {
  TVariant value;
  GetDictFieldValue(pdAdditionalEquipmentType, FEqTypeID, QString(), value);
  return ApparatusValueText(value);
}

int32_t TPowerAdditionalEquipment::EqClassID() {
  TVariant value;
  GetDictFieldValue(pdAdditionalEquipmentType, FEqTypeID, QStringLiteral("Код_класса_допоборудования"), value);
  return ApparatusValueInt(value);
}

void TPowerAdditionalEquipment::SetServiceGroupID(int32_t Value) {
  if (FServiceGroupID == Value) return;
  FServiceGroupID = Value;
  // Loaded with the id, so ServiceGroup() matches ServiceGroupID() before any save. An id without
  // a row gives the empty record and still counts as a change.
  FServiceGroup = LoadedRecord(&LoadDefenceServiceGroupRecord, Value);
  FModified = true;
}

void TPowerAdditionalEquipment::PostRows(bool IsNew) {
  TPowerEquipment::PostRows(IsNew);
  TClassRow(kAddEqTable, kAddEqKey, FID)
      .Int(kAddEqKey, FID)
      .FK(QStringLiteral("Код_типа_допоборудования"), FEqTypeID)
      .FK(QStringLiteral("Код_группы_ТО"), FServiceGroupID)
      .Post();
  // Picks up edits made to the group's row since the id was set.
  FServiceGroup = LoadedRecord(&LoadDefenceServiceGroupRecord, FServiceGroupID);
}

void TPowerAdditionalEquipment::Refresh() {
  TPowerEquipment::Refresh();
  TRowsQuery q;
  TQueryGuard close{q};
  // A missing row deletes nothing: the object reads as absent.
  if (!OpenClassRow(q, kAddEqTable, kAddEqKey, FID)) {
    MarkClassRowAbsent();
    return;
  }
  FEqTypeID = ApparatusInt(q, "Код_типа_допоборудования");
  FServiceGroupID = ApparatusInt(q, "Код_группы_ТО");
  q.Close();
  FServiceGroup = LoadedRecord(&LoadDefenceServiceGroupRecord, FServiceGroupID);
  // Reached just when the class row was found: the absent path returns earlier, so it does not
  // clear the flag here.
  FModified = false;
}

int32_t TPowerAdditionalEquipment::PropertyCount() { return TPowerEquipment::PropertyCount() + kOwnPropertyCount; }

QString TPowerAdditionalEquipment::PropertyNames(int32_t Index) {
  // With 22 base properties, index 23 gives 1, the group; 5 gives -17 and falls to the base with
  // its index unchanged.
  switch (Index - TPowerEquipment::PropertyCount()) {
    case 0: return QStringLiteral("Код_типа_допоборудования");
    case 1: return QStringLiteral("Код_группы_ТО");
    default: return TPowerEquipment::PropertyNames(Index);
  }
}

TVariant TPowerAdditionalEquipment::Properties(const TVariant& IndexOrName) {
  // A name is resolved to its number here, and the base is then handed the number.
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  switch (index - TPowerEquipment::PropertyCount()) {
    case 0: return TVariant(FEqTypeID);
    case 1: return TVariant(FServiceGroupID);
    default: return TPowerEquipment::Properties(TVariant(index));
  }
}

void TPowerAdditionalEquipment::SetProperties(const TVariant& IndexOrName, const TVariant& Value) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  switch (index - TPowerEquipment::PropertyCount()) {
    // Going through the setters keeps the modified flag and the cached group record in step with
    // the ids.
    case 0: SetEqTypeID(Value.ToInteger()); break;
    case 1: SetServiceGroupID(Value.ToInteger()); break;
    default: TPowerEquipment::SetProperties(TVariant(index), Value); break;
  }
}

}  // namespace tavex
