/*
 * Loads, edits and stores one cable segment and keeps beside it a copy of the catalogue record for
 * its cable type. The row stores just the type's id; description, section and electrical values
 * are read from the copy, which is replaced when the id changes, after a refresh and after a save.
 * Material() asks the catalogue table again instead of using the copy. The typed setters mark the
 * object on a real change, while SetProperties marks it on any write to an own property.
 */
#include "objects/lines/power_cable_segment.h"

#include "db/catalogue/catalogue_loaders.h"
#include "db/module/work_module.h"
#include "db/services/database_services.h"
#include "db/statements/obj_modify_query.h"
#include "objects/lines/line_rows.h"
#include "objects/model/object_rows.h"
#include "platform/data/dataset.h"

namespace tavex {

namespace {

// The position is the offset used by the switches in Properties and SetProperties. Offsets 0 and 9
// to 14 can be written; 1 to 8 come from the catalogue.
const char* const kSegmentPropertyNames[TPowerCableSegment::kPropertyCount] = {
    "Код_марки_кабеля", "Описание", "Марка", "Материал", "Сечение",
    "R0",               "X0",       "g0",    "b0",       "Imax",
    "ImaxW",            "Длина",    "Количество_параллельных", "Код_условий_прокладки", "Фазы",
};

// Phases are kept for 0.4 kV segments only.
constexpr int32_t kPhasedClass = uClass0_4;

// The record follows its id: an id without a row gives an empty record.
CableTypeRecord CableTypeFor(int32_t ID) {
  CableTypeRecord r;
  // Ids of 0 and below mean no type and are not looked up.
  if (ID > 0) LoadCableTypeRecord(ID, r);
  return r;
}

}  // namespace

const TDispatchTable& TPowerCableSegment::DispatchTable() const {
  return InterfaceDispatchTable<TPowerCableSegment, IPowerObject, IPowerCableSegment>();
}

bool TPowerCableSegment::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IPowerCableSegment::IID) {
    *obj = static_cast<IPowerCableSegment*>(this);
    return true;
  }
  return TPowerObject::GetInterface(iid, obj);
}

void TPowerCableSegment::SetCableTypeID(int32_t Value) {
  // Setting the same id again does not reload the record, so catalogue edits made meanwhile show
  // up after a refresh or a save.
  if (Value == FCableTypeID) return;
  // A failed load leaves the new id stored and the object unmarked.
  FCableTypeID = Value;
  FCableType = CableTypeFor(Value);
  FModified = true;
}

QString TPowerCableSegment::Material() {
  TADOTable* table = ObjectsModule().CableDictTable();
  if (!table) return QString();
  const TVariant value =
      LookupFieldValue(*table, QStringLiteral("Код_типа_кабеля"), QStringLiteral("Материал"), FCableTypeID);
  // Both an empty and a NULL lookup result become an empty string.
  return value.IsEmpty() || value.IsNull() ? QString() : value.ToString();
}

// StoreChanged marks the object just when the value differs from the one held, and the same holds
// for the setters below.
void TPowerCableSegment::SetImax(double Value) { StoreChanged(FImax, Value, FModified); }
void TPowerCableSegment::SetImaxW(double Value) { StoreChanged(FImaxW, Value, FModified); }
void TPowerCableSegment::SetLength(double Value) { StoreChanged(FLength, Value, FModified); }
void TPowerCableSegment::SetParallelCount(int32_t Value) { StoreChanged(FParallelCount, Value, FModified); }
void TPowerCableSegment::SetLayoutTypeID(int32_t Value) { StoreChanged(FLayoutTypeID, Value, FModified); }
void TPowerCableSegment::SetPhases(uint32_t Value) { StoreChanged(FPhases, Value, FModified); }

QString TPowerCableSegment::LayoutTypeString() {
  // The module's query object, shared with TPowerCableLine, so it is held no longer than this
  // call.
  TADOQuery& q = *ObjectsModule().CableLayoutTypeQuery();
  TQueryGuard close{q};
  OpenRows(q,
                  QStringLiteral("SELECT Описание FROM Спр_условий_прокладки WHERE Код_условий_прокладки = :ID"),
                  {{QStringLiteral("ID"), FLayoutTypeID}});
  if (q.IsEmpty()) return QStringLiteral("(неизвестно)");
  return q.FieldByName(QStringLiteral("Описание")).AsString();
}

int32_t TPowerCableSegment::GetParentLineID(int32_t UnomID) { return QueryParentObjectID(UnomID, FID); }

ComPtr<IPowerObject> TPowerCableSegment::GetParentLineObject(int32_t UnomID) {
  return ParentLineObject(FInfoSystem, UnomID, FID);
}

void TPowerCableSegment::PostRows(bool IsNew) {
  // The class of the owner decides whether the phases are kept.
  const int32_t unom = UnomID();
  TPowerObject::PostRows(IsNew);
  // The field itself is corrected, not just the stored value, so object and row agree after the
  // save. A new segment with the initial 0 is stored as 1.
  if (FParallelCount < 1) FParallelCount = 1;
  TObjModifyQuery row(QStringLiteral("Отрезок_кабеля"), QStringLiteral("Код_отрезка_кабеля"), FID);
  row.AddFKAttribute(QStringLiteral("Код_отрезка_кабеля"), FID);
  row.AddFKAttribute(QStringLiteral("Код_типа_кабеля"), FCableTypeID);
  row.AddFloatAttribute(QStringLiteral("Длина"), FLength);
  row.AddFloatAttribute(QStringLiteral("Imax"), FImax);
  row.AddFloatAttribute(QStringLiteral("ImaxW"), FImaxW);
  // -1 is what Refresh puts in for NULL. Leaving the column out keeps it untouched; a 0 is still
  // passed on.
  if (FLayoutTypeID != -1) row.AddFKAttribute(QStringLiteral("Код_условий_прокладки"), FLayoutTypeID);
  row.AddIntAttribute(QStringLiteral("Количество_параллельных"), FParallelCount);
  // Under an owner of another class 0 is written, while FPhases keeps its value in memory until
  // the next refresh.
  row.AddFKAttribute(QStringLiteral("Фазы"), unom == kPhasedClass ? int32_t(FPhases) : 0);
  row.Exec(IsNew, true);
  // Reads the record again after the row is written, which picks up catalogue changes made since
  // loading. A failure here leaves PostRows as an exception.
  FCableType = CableTypeFor(FCableTypeID);
}

void TPowerCableSegment::Refresh() {
  TPowerObject::Refresh();
  if (FID < 1) return;
  {
    // The reader lives in its own block, so it is gone before the catalogue is read.
    TLineRowReader row(QStringLiteral("Отрезок_кабеля"), QStringLiteral("Код_отрезка_кабеля"), FID);
    if (!row.Found()) {
      // Unlike a cable's row, which holds nothing but its key, this one carries data, so its
      // absence is recorded and the modified mark is not cleared.
      MarkClassRowAbsent();
      return;
    }
    FCableTypeID = row.Int("Код_типа_кабеля");
    FLength = row.Float("Длина");
    // -1 keeps NULL apart from a stored id, and PostRows relies on the difference.
    FLayoutTypeID = row.Int("Код_условий_прокладки", -1);
    FParallelCount = row.Int("Количество_параллельных");
    FPhases = uint32_t(row.Int("Фазы"));
    FImax = row.Float("Imax");
    FImaxW = row.Float("ImaxW");
  }
  FCableType = CableTypeFor(FCableTypeID);
  // Cleared last: if the catalogue read throws, the mark is not reset.
  FModified = false;
}

int32_t TPowerCableSegment::PropertyCount() { return TPowerObject::PropertyCount() + kPropertyCount; }

QString TPowerCableSegment::PropertyNames(int32_t Index) {
  const int32_t i = Index - TPowerObject::PropertyCount();
  if (i >= 0 && i < kPropertyCount) return QString::fromUtf8(kSegmentPropertyNames[i]);
  return TPowerObject::PropertyNames(Index);
}

TVariant TPowerCableSegment::Properties(const TVariant& IndexOrName) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  switch (index - TPowerObject::PropertyCount()) {
    case 0: return TVariant(FCableTypeID);
    case 1: return TVariant(FCableType.Description);
    case 2: return TVariant(Model());
    case 3: return TVariant(FCableType.Material);
    case 4: return TVariant(FCableType.Section);
    case 5: return TVariant(FCableType.R0);
    case 6: return TVariant(FCableType.X0);
    case 7: return TVariant(FCableType.g0);
    case 8: return TVariant(FCableType.b0);
    case 9: return TVariant(FImax);
    case 10: return TVariant(FImaxW);
    case 11: return TVariant(FLength);
    case 12: return TVariant(FParallelCount);
    case 13: return TVariant(FLayoutTypeID);
    case 14: return TVariant(FPhases);
    default: return TPowerObject::Properties(TVariant(index));
  }
}

void TPowerCableSegment::SetProperties(const TVariant& IndexOrName, const TVariant& Value) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  switch (index - TPowerObject::PropertyCount()) {
    case 0: SetCableTypeID(PropertyInt(Value)); break;
    case 9: SetImax(PropertyFloat(Value)); break;
    case 10: SetImaxW(PropertyFloat(Value)); break;
    case 11: SetLength(PropertyFloat(Value)); break;
    case 12: SetParallelCount(PropertyInt(Value)); break;
    case 13: SetLayoutTypeID(PropertyInt(Value)); break;
    // Goes through 64 bits so that a mask with the top bit set survives: 4294967295 and -1 both
    // give 0xFFFFFFFF.
    case 14: SetPhases(uint32_t(Value.ToInt64() & 0xFFFFFFFF)); break;
    // Catalogue values belong to the cable type, so the write is dropped, yet the object is still
    // marked below.
    case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8:
      break;
    // Returns past the mark below: for a common property the base decides whether the object was
    // modified.
    default: TPowerObject::SetProperties(TVariant(index), Value); return;
  }
  FModified = true;
}

}  // namespace tavex
