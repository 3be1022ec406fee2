/*
 * Implements two kinds of apparatus, the RF line trap and the fuse, on top of the common apparatus
 * class. Each keeps one row in its own table under the object's id, plus a copy of the catalogue
 * record its type id points to. Saving and loading run the base class first and then handle the
 * class row and the record. Generic properties are numbered on from the inherited ones, and
 * indices outside a kind's own range go to the base. The two differ in when a new type takes
 * effect: the fuse loads the record at once, the trap at the next save or load.
 */
#include "objects/apparatus/rf_filter_and_fuse.h"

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

const QString kRFTable = QStringLiteral("Высокочастотный_заградитель");
const QString kRFKey = QStringLiteral("Код_заградителя");
const QString kFuseTable = QStringLiteral("Предохранитель");
const QString kFuseKey = QStringLiteral("Код_предохранителя");

// The position in these arrays is the property's offset after the inherited ones. It must match
// the case numbers in Properties and SetProperties, or a name would reach another field.
const char* const kRFNames[TPowerRFFilter::kOwnPropertyCount] = {"Код_типа_заградителя", "Фаза"};
const char* const kFuseNames[TPowerPreventer::kOwnPropertyCount] = {"Код_типа_предохранителя", "Тип_предохранителя",
                                                                   "Inom", "Код_типа_патрона"};

}  // namespace

// ---- RF line trap ----

const TDispatchTable& TPowerRFFilter::DispatchTable() const {
  return InterfaceDispatchTable<TPowerRFFilter, IPowerObject, IPowerEquipment, IPowerRFFilter>();
}

bool TPowerRFFilter::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IPowerRFFilter::IID) {
    *obj = static_cast<IPowerRFFilter*>(this);
    return true;
  }
  // Interfaces of the lower layers are left to the base, so just the one added here is tested.
  return TPowerEquipment::GetInterface(iid, obj);
}

// Every write marks the trap modified; the type's record follows at the
// next save or load.
void TPowerRFFilter::SetRFTypeID(int32_t Value) {
  FRFTypeID = Value;
  FModified = true;
}

void TPowerRFFilter::SetPhase(const QString& Value) {
  FPhase = Value;
  FModified = true;
}

void TPowerRFFilter::PostRows(bool IsNew) {
  // The base goes first because the class row is keyed by FID, and a new object has no valid id
  // until its common row is stored.
  TPowerEquipment::PostRows(IsNew);
  TClassRow(kRFTable, kRFKey, FID)
      .Int(kRFKey, FID)
      .FK(QStringLiteral("Код_типа_заградителя"), FRFTypeID)
      .StrIfChanged(QStringLiteral("Фаза"), FPhase)
      .Post();
  // The setter changes the id alone, so until this point the record may still be that of the
  // previous type.
  FRFType = LoadedRecord(&LoadRFFilterTypeRecord, FRFTypeID);
}

void TPowerRFFilter::Refresh() {
  TPowerEquipment::Refresh();
  TRowsQuery q;
  TQueryGuard close{q};
  if (!OpenClassRow(q, kRFTable, kRFKey, FID)) {
    // Leaving here skips the clearing of FModified at the end, so an object without its class row
    // does not pass for a loaded one.
    MarkClassRowAbsent();
    return;
  }
  const int32_t type = ApparatusInt(q, "Код_типа_заградителя");
  FPhase = ApparatusText(q, "Фаза");
  // The columns are copied out before the query is closed, and the catalogue is read after that,
  // so the two reads do not overlap.
  q.Close();
  FRFTypeID = type;
  FRFType = LoadedRecord(&LoadRFFilterTypeRecord, type);
  FModified = false;
}

int32_t TPowerRFFilter::PropertyCount() { return TPowerEquipment::PropertyCount() + kOwnPropertyCount; }

QString TPowerRFFilter::PropertyNames(int32_t Index) {
  // With 22 inherited properties, index 22 gives 0 and index 23 gives 1. The base count must be
  // asked for by its qualified name, as a plain PropertyCount() would already include the trap's
  // own two.
  const int32_t own = Index - TPowerEquipment::PropertyCount();
  if (own >= 0 && own < kOwnPropertyCount) return QString::fromUtf8(kRFNames[own]);
  return TPowerEquipment::PropertyNames(Index);
}

TVariant TPowerRFFilter::Properties(const TVariant& IndexOrName) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  switch (index - TPowerEquipment::PropertyCount()) {
    case 0: return TVariant(FRFTypeID);
    case 1: return TVariant(FPhase);
    // The index found above is passed on in place of the name, so the base does not search for it
    // again.
    default: return TPowerEquipment::Properties(TVariant(index));
  }
}

void TPowerRFFilter::SetProperties(const TVariant& IndexOrName, const TVariant& Value) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  switch (index - TPowerEquipment::PropertyCount()) {
    case 0: SetRFTypeID(Value.ToInteger()); break;
    case 1: SetPhase(Value.ToString()); break;
    default: TPowerEquipment::SetProperties(TVariant(index), Value); break;
  }
}

// ---- Fuse ----

const TDispatchTable& TPowerPreventer::DispatchTable() const {
  return InterfaceDispatchTable<TPowerPreventer, IPowerObject, IPowerEquipment, IPowerPreventer>();
}

bool TPowerPreventer::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IPowerPreventer::IID) {
    *obj = static_cast<IPowerPreventer*>(this);
    return true;
  }
  return TPowerEquipment::GetInterface(iid, obj);
}

void TPowerPreventer::SetPreventerTypeID(int32_t Value) {
  // Setting the same type again does nothing, not even a reload, so a changed catalogue row is
  // seen after the next save or refresh.
  if (Value == FPreventerTypeID) return;
  FPreventerTypeID = Value;
  FPreventerType = LoadedRecord(&LoadPreventerTypeRecord, Value);
  FModified = true;
}

FuseHolderTypeRecord TPowerPreventer::FuseHolderType() {
  // The holder's record is not kept in the object but read at each call, so it cannot lag behind
  // the holder's id.
  return LoadedRecord(&LoadFuseHolderTypeRecord, FFuseHolderTypeID);
}

// The class comes from the fuse's type and not from its owner. It is right as long as the record
// matches the type id, which the setter, the save and the load each see to.
int32_t TPowerPreventer::UnomID() { return KVToVoltageClass(FPreventerType.Unom); }

void TPowerPreventer::PostRows(bool IsNew) {
  TPowerEquipment::PostRows(IsNew);
  TClassRow(kFuseTable, kFuseKey, FID)
      .Int(kFuseKey, FID)
      .FK(QStringLiteral("Код_типа_предохранителя"), FPreventerTypeID)
      .Float(QStringLiteral("Inom"), FInom)
      .FK(QStringLiteral("Код_типа_патрона"), FFuseHolderTypeID)
      .Post();
  // Read again even if the type did not change, so that a save also picks up edits made in the
  // catalogue.
  FPreventerType = LoadedRecord(&LoadPreventerTypeRecord, FPreventerTypeID);
}

void TPowerPreventer::Refresh() {
  TPowerEquipment::Refresh();
  TRowsQuery q;
  TQueryGuard close{q};
  if (!OpenClassRow(q, kFuseTable, kFuseKey, FID)) {
    MarkClassRowAbsent();
    return;
  }
  const int32_t type = ApparatusInt(q, "Код_типа_предохранителя");
  FInom = ApparatusFloat(q, "Inom");
  FFuseHolderTypeID = ApparatusInt(q, "Код_типа_патрона");
  q.Close();
  FPreventerTypeID = type;
  FPreventerType = LoadedRecord(&LoadPreventerTypeRecord, type);
  FModified = false;
}

int32_t TPowerPreventer::PropertyCount() { return TPowerEquipment::PropertyCount() + kOwnPropertyCount; }

QString TPowerPreventer::PropertyNames(int32_t Index) {
  const int32_t own = Index - TPowerEquipment::PropertyCount();
  if (own >= 0 && own < kOwnPropertyCount) return QString::fromUtf8(kFuseNames[own]);
  return TPowerEquipment::PropertyNames(Index);
}

TVariant TPowerPreventer::Properties(const TVariant& IndexOrName) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  switch (index - TPowerEquipment::PropertyCount()) {
    case 0: return TVariant(FPreventerTypeID);
    // This value belongs to the catalogue record and has no column in the fuse's row, so it
    // changes with the type id.
    case 1: return TVariant(FPreventerType.Description);
    case 2: return TVariant(FInom);
    case 3: return TVariant(FFuseHolderTypeID);
    default: return TPowerEquipment::Properties(TVariant(index));
  }
}

void TPowerPreventer::SetProperties(const TVariant& IndexOrName, const TVariant& Value) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  switch (index - TPowerEquipment::PropertyCount()) {
    case 0: SetPreventerTypeID(Value.ToInteger()); break;
    case 1: break;  // the type's description is read-only
    case 2: SetInom(Value.ToDouble()); break;
    case 3: SetFuseHolderTypeID(Value.ToInteger()); break;
    default: TPowerEquipment::SetProperties(TVariant(index), Value); break;
  }
}

}  // namespace tavex
