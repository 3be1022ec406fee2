/*
 * Saves, loads and publishes arresters and arrester groups on top of their base classes. Saving
 * and loading run the base part first and then the class's own row, which is found by the same
 * object id. An arrester keeps a copy of its catalogue record beside the type id, and its voltage
 * class and model text are answered from that copy. The copy therefore has to be reloaded wherever
 * the id changes.
 */
#include "objects/apparatus/arresters.h"

#include "db/catalogue/catalogue_loaders.h"
#include "db/module/work_module.h"
#include "db/types/voltage_classes.h"
#include "objects/apparatus/apparatus_rows.h"
#include "objects/model/class_rows.h"
#include "objects/model/object_rows.h"
#include "objects/rows/rows.h"
#include "platform/data/dataset.h"

namespace tavex {

namespace {

const QString kDischargerTable = QStringLiteral("Разрядник");
const QString kDischargerKey = QStringLiteral("Код_разрядника");
const QString kGroupTable = QStringLiteral("Группа_разрядников");
const QString kGroupKey = QStringLiteral("Код_группы");

// The generic name of the count differs from its column.
const char* const kDischargerNames[TPowerDischarger::kOwnPropertyCount] = {
    "Код_типа_разрядника", "Число_срабатываний", "Код_типа_регистратора", "Фаза"};

}  // namespace

// ---- Arrester ----

const TDispatchTable& TPowerDischarger::DispatchTable() const {
  return InterfaceDispatchTable<TPowerDischarger, IPowerObject, IPowerEquipment, IPowerDischarger>();
}

bool TPowerDischarger::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IPowerDischarger::IID) {
    *obj = static_cast<IPowerDischarger*>(this);
    return true;
  }
  return TPowerEquipment::GetInterface(iid, obj);
}

// The record is loaded here so that UnomID and ModelString follow the new type before a save.
// Setting the same id again neither reads the catalogue nor marks the object modified.
void TPowerDischarger::SetDischargerTypeID(int32_t Value) {
  if (Value == FDischargerTypeID) return;
  FDischargerTypeID = Value;
  FDischargerType = LoadedRecord(&LoadDischargerTypeRecord, Value);
  FModified = true;
}

// Upper-casing comes before the comparison, so "a" over a held "A" is no change. An empty text
// clears the phase.
void TPowerDischarger::SetPhase(const QString& Value) {
  const QString upper = Value.toUpper();
  if (upper == FPhase) return;
  FPhase = upper.left(1);
  FModified = true;
}

// A rated voltage of 110 gives class 6 and 35 gives 7; without a type the empty record gives 0.
int32_t TPowerDischarger::UnomID() { return KVToVoltageClass(FDischargerType.Unom); }

void TPowerDischarger::PostRows(bool IsNew) {
  TPowerEquipment::PostRows(IsNew);
  // The FK columns store an id of 0 as NULL, and an empty phase is stored as NULL too.
  TClassRow(kDischargerTable, kDischargerKey, FID)
      .Int(kDischargerKey, FID)
      .Int(QStringLiteral("Число_срабат"), FOperationCount)
      .FK(QStringLiteral("Код_типа_разрядника"), FDischargerTypeID)
      .Float(QStringLiteral("Uпробоя"), FDischargeVoltage)
      .Float(QStringLiteral("Iутечки_Uном"), FLeakCurrent)
      .FK(QStringLiteral("Код_типа_регистратора"), FRegistratorTypeID)
      .Str(QStringLiteral("Фаза"), FPhase)
      .Post();
  // The setter reads the catalogue only when the id changes; reading it again here picks up edits
  // made to the record since then.
  FDischargerType = LoadedRecord(&LoadDischargerTypeRecord, FDischargerTypeID);
}

void TPowerDischarger::Refresh() {
  TPowerEquipment::Refresh();
  TRowsQuery q;
  TQueryGuard close{q};
  if (!OpenClassRow(q, kDischargerTable, kDischargerKey, FID)) {
    MarkClassRowAbsent();
    return;
  }
  const int32_t type = ApparatusInt(q, "Код_типа_разрядника");
  FOperationCount = ApparatusInt(q, "Число_срабат");
  FDischargeVoltage = ApparatusFloat(q, "Uпробоя");
  FLeakCurrent = ApparatusFloat(q, "Iутечки_Uном");
  FRegistratorTypeID = ApparatusInt(q, "Код_типа_регистратора");
  // The fields are assigned directly, not through the setters, so a stored phase is neither
  // upper-cased nor cut to one letter.
  FPhase = ApparatusText(q, "Фаза");
  q.Close();
  // The id and its record are replaced together, after the row has been read out and closed.
  FDischargerTypeID = type;
  FDischargerType = LoadedRecord(&LoadDischargerTypeRecord, type);
  FModified = false;
}

int32_t TPowerDischarger::PropertyCount() { return TPowerEquipment::PropertyCount() + kOwnPropertyCount; }

QString TPowerDischarger::PropertyNames(int32_t Index) {
  // Own properties are numbered after the base's. With 22 base properties, index 23 is own number
  // 1, the operation count.
  const int32_t own = Index - TPowerEquipment::PropertyCount();
  if (own >= 0 && own < kOwnPropertyCount) return QString::fromUtf8(kDischargerNames[own]);
  return TPowerEquipment::PropertyNames(Index);
}

TVariant TPowerDischarger::Properties(const TVariant& IndexOrName) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  // The case numbers must keep the order of kDischargerNames, here and in SetProperties. Other
  // indexes go to the base class, already resolved from a name to a number.
  switch (index - TPowerEquipment::PropertyCount()) {
    case 0: return TVariant(FDischargerTypeID);
    case 1: return TVariant(FOperationCount);
    case 2: return TVariant(FRegistratorTypeID);
    case 3: return TVariant(FPhase);
    default: return TPowerEquipment::Properties(TVariant(index));
  }
}

void TPowerDischarger::SetProperties(const TVariant& IndexOrName, const TVariant& Value) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  // Values go through the setters, so a new type reloads its record and a phase is normalised.
  switch (index - TPowerEquipment::PropertyCount()) {
    case 0: SetDischargerTypeID(Value.ToInteger()); break;
    case 1: SetOperationCount(Value.ToInteger()); break;
    case 2: SetRegistratorTypeID(Value.ToInteger()); break;
    case 3: SetPhase(Value.ToString()); break;
    default: TPowerEquipment::SetProperties(TVariant(index), Value); break;
  }
}

// ---- Arrester group ----

const TDispatchTable& TPowerDischargerGroup::DispatchTable() const {
  return InterfaceDispatchTable<TPowerDischargerGroup, IPowerObject>();
}

bool TPowerDischargerGroup::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IPowerDischargerGroup::IID) {
    *obj = static_cast<IPowerDischargerGroup*>(this);
    return true;
  }
  return TPowerObject::GetInterface(iid, obj);
}

void TPowerDischargerGroup::PostRows(bool IsNew) {
  TPowerObject::PostRows(IsNew);
  // The key is the only column, so a repeated save leaves the single row as it was.
  TClassRow(kGroupTable, kGroupKey, FID).FK(kGroupKey, FID).Post();
}

void TPowerDischargerGroup::Refresh() {
  TPowerObject::Refresh();
  TRowsQuery q;
  TQueryGuard close{q};
  // Nothing is read from the row; it is opened only to learn whether it exists.
  if (!OpenClassRow(q, kGroupTable, kGroupKey, FID)) {
    MarkClassRowAbsent();
    return;
  }
  FModified = false;
}

}  // namespace tavex
