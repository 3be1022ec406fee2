/*
 * Computes the length, current limits and part counts of a cable from its tree in the database,
 * and of a cable line from its cables, and maps both to table rows and numbered properties. The
 * computed values come from RecomputeParams alone: neither Refresh nor PostRows here touches them,
 * so a freshly loaded object shows zeros until it is called. A line reloads its children and then
 * recomputes cable by cable, so one call on the line runs the statements of all its cables. Own
 * properties are numbered after those of TPowerObject, and the name table, the Properties switch
 * and PropertyCount must agree on that numbering.
 */
#include "objects/lines/power_cable.h"

#include <cmath>

#include "db/dialect/dialect.h"
#include "db/module/work_module.h"
#include "db/services/database_services.h"
#include "objects/lines/line_rows.h"
#include "objects/lines/power_line.h"
#include "objects/model/class_rows.h"
#include "objects/model/object_rows.h"
#include "objects/rows/rows.h"
#include "platform/data/dataset.h"

namespace tavex {

namespace {

// The position is the property's offset after the base properties: entry 3 names what case 3 of
// Properties returns, so the two must be reordered together.
const char* const kCablePropertyNames[TPowerCable::kPropertyCount] = {
    "Imax", "ImaxW", "Длина", "Количество_отрезков_кабеля", "Количество_муфт",
};
const char* const kCableLinePropertyNames[TPowerCableLine::kPropertyCount] = {
    "Imax", "ImaxW", "Длина", "Код_условий_прокладки", "Количество_кабелей",
};


// NULL counts as 0, which adds nothing to a length and is no limit for TakeSmallerLimit.
double CableFloat(const TField& Field) { return Field.IsNull() ? 0.0 : Field.AsFloat(); }

// To the nearest whole number, a half going to the even neighbour.
double WholeAmperes(double Value) { return std::nearbyint(Value); }

}  // namespace

// ---- TPowerCable ----

const TDispatchTable& TPowerCable::DispatchTable() const {
  return InterfaceDispatchTable<TPowerCable, IPowerObject, IPowerCable>();
}

bool TPowerCable::GetInterface(const TGUID& iid, void** obj) {
  // The cast comes before the pointer turns into void*: IPowerCable is a virtual base and may lie
  // at another address than this.
  if (iid == IPowerCable::IID) {
    *obj = static_cast<IPowerCable*>(this);
    return true;
  }
  return TPowerObject::GetInterface(iid, obj);
}

void TPowerCable::PostRows(bool IsNew) {
  TPowerObject::PostRows(IsNew);
  // Built after the base call, because the row takes FID as its key and a new object must have one
  // by then.
  TClassRow row(QStringLiteral("Кабель"), QStringLiteral("Код_кабеля"), FID);
  row.FK(QStringLiteral("Код_кабеля"), FID);
  row.Post();
}

void TPowerCable::Refresh() {
  TPowerObject::Refresh();
  if (FID < 1) return;
  // The row holds nothing but the key: a missing one is written by the next
  // save, and the object stays what the common row made it.
  TLineRowReader row(QStringLiteral("Кабель"), QStringLiteral("Код_кабеля"), FID);
  if (row.Found()) FModified = false;
}

void TPowerCable::RecomputeParams() {
  if (FID < 1) return;
  const QString p = SQLDialect()->SQLFuncSchema;
  const QList<TSQLParameter> id{{QStringLiteral("ID"), FID}};
  TRowsQuery q;
  double length = 0, imax = 0, imaxW = 0;
  uint32_t segments = 0;
  {
    // The block ends the guard's life before the same query object is opened again for the muffs.
    TQueryGuard close{q};
    OpenRows(q,
                    QStringLiteral("SELECT Отрезок_кабеля.Длина as Длина, Отрезок_кабеля.Imax as kImax, "
                                   "Отрезок_кабеля.ImaxW as kImaxW FROM ") +
                        p + QStringLiteral("Дерево_объекта(:ID, 5) д \rINNER JOIN Отрезок_кабеля ON "
                                           "д.id=Код_отрезка_кабеля \rWHERE д.ObjType = %1")
                                .arg(ObjectKindNumber(potCableSegment)),
                    id);
    for (q.First(); !q.Eof(); q.Next()) {
      length += CableFloat(q.Fields(0));
      // Rounded before comparing: 201.5 and 202.5 both become 202. A stored 0.4 becomes 0 and so
      // counts as no limit.
      TakeSmallerLimit(imax, WholeAmperes(CableFloat(q.Fields(1))));
      TakeSmallerLimit(imaxW, WholeAmperes(CableFloat(q.Fields(2))));
      // A segment with NULL length or limits is still counted.
      ++segments;
    }
  }
  uint32_t muffs = 0;
  {
    TQueryGuard close{q};
    OpenRows(q,
                    QStringLiteral("SELECT COUNT(*)\rFROM ") + p +
                        QStringLiteral("Дерево_объекта(:ID, 5)\rWHERE ObjType = %1").arg(ObjectKindNumber(potCableMuff)),
                    id);
    if (!q.IsEmpty() && !q.Fields(0).IsNull()) muffs = uint32_t(q.Fields(0).AsInteger());
  }
  // Assigned after both statements have been read, so an exception above leaves all five values as
  // they were.
  FLength = length;
  FImax = imax;
  FImaxW = imaxW;
  FCableSegmentsCount = segments;
  FMuffsCount = muffs;
}

int32_t TPowerCable::GetParentLineID(int32_t UnomID) { return QueryParentObjectID(UnomID, FID); }

ComPtr<IPowerObject> TPowerCable::GetParentLineObject(int32_t UnomID) {
  return ParentLineObject(FInfoSystem, UnomID, FID);
}

int32_t TPowerCable::PropertyCount() { return TPowerObject::PropertyCount() + kPropertyCount; }

QString TPowerCable::PropertyNames(int32_t Index) {
  const int32_t i = Index - TPowerObject::PropertyCount();
  if (i >= 0 && i < kPropertyCount) return QString::fromUtf8(kCablePropertyNames[i]);
  return TPowerObject::PropertyNames(Index);
}

TVariant TPowerCable::Properties(const TVariant& IndexOrName) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  switch (index - TPowerObject::PropertyCount()) {
    case 0: return TVariant(FImax);
    case 1: return TVariant(FImaxW);
    case 2: return TVariant(FLength);
    case 3: return TVariant(int32_t(FCableSegmentsCount));
    case 4: return TVariant(int32_t(FMuffsCount));
    // The index already resolved is passed on, not the name, so the base has no name to look up
    // again.
    default: return TPowerObject::Properties(TVariant(index));
  }
}

void TPowerCable::SetProperties(const TVariant& IndexOrName, const TVariant& Value) {
  // All of the cable's own values are computed: the base ignores them.
  TPowerObject::SetProperties(TVariant(GetPropertyIndex(this, IndexOrName)), Value);
  // Set even for an ignored write: giving Imax the value 5 leaves it as it was but marks the
  // object.
  FModified = true;
}

// ---- TPowerCableLine ----

const TDispatchTable& TPowerCableLine::DispatchTable() const {
  return InterfaceDispatchTable<TPowerCableLine, IPowerObject, IPowerCableLine>();
}

bool TPowerCableLine::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IPowerCableLine::IID) {
    *obj = static_cast<IPowerCableLine*>(this);
    return true;
  }
  return TPowerObject::GetInterface(iid, obj);
}

void TPowerCableLine::SetLayoutTypeID(int32_t Value) { StoreChanged(FLayoutTypeID, Value, FModified); }

QString TPowerCableLine::LayoutTypeString() {
  // The query object is the module's and TPowerCableSegment uses the same one, so it must not be
  // left open or reopened while its rows are still being read.
  TADOQuery& q = *ObjectsModule().CableLayoutTypeQuery();
  TQueryGuard close{q};
  OpenRows(q,
                  QStringLiteral("SELECT Описание FROM Спр_условий_прокладки WHERE Код_условий_прокладки = :ID"),
                  {{QStringLiteral("ID"), FLayoutTypeID}});
  // Also the answer for a layout id of 0, which stands for no laying conditions.
  if (q.IsEmpty()) return QStringLiteral("(неизвестно)");
  return q.FieldByName(QStringLiteral("Описание")).AsString();
}

void TPowerCableLine::PostRows(bool IsNew) {
  TPowerObject::PostRows(IsNew);
  TClassRow row(QStringLiteral("Кабельная_линия"), QStringLiteral("Код_кл"), FID);
  // An id of 0 is stored as NULL by FK.
  row.FK(QStringLiteral("Код_кл"), FID).FK(QStringLiteral("Код_условий_прокладки"), FLayoutTypeID);
  row.Post();
}

void TPowerCableLine::Refresh() {
  TPowerObject::Refresh();
  if (FID < 1) return;
  TLineRowReader row(QStringLiteral("Кабельная_линия"), QStringLiteral("Код_кл"), FID);
  // Without a row the layout id and the modified mark stay as they are after the base refresh.
  if (!row.Found()) return;
  FLayoutTypeID = row.Int("Код_условий_прокладки");
  FModified = false;
}

// Takes the smallest positive limits and sums the lengths over the cables. A cable of two 100 m
// segments with a summer limit of 180 and another of one segment with a winter limit of 300 give
// 180, 300, 300 m and 2 cables.
void TPowerCableLine::RecomputeParams() {
  if (FID < 1) return;
  // Fills FChildrenList and FChildrenTypes, which the loop reads by the same index.
  RefreshChildren();
  double length = 0, imax = 0, imaxW = 0;
  int32_t cables = 0;
  // The cables as just loaded (a count read again could differ from them).
  for (int i = 0; i < FChildrenList.size(); ++i) {
    // Muffs and other parts hung directly on the line are not cables and do not enter the count.
    if (FChildrenTypes[i] != potCable) continue;
    ComPtr<IPowerObject> child = ObjectByID(FChildrenList[i]);
    ComPtr<IPowerCable> cable = child ? child.As<IPowerCable>() : ComPtr<IPowerCable>();
    // A child that yields no object, or one without the cable interface, is left out of the sums
    // and of the count alike.
    if (!cable) continue;
    // Has to precede the reads below, since a cable just loaded still holds zeros. An exception
    // here leaves the loop before the line's fields are assigned.
    cable->RecomputeParams();
    TakeSmallerLimit(imax, cable->Imax());
    TakeSmallerLimit(imaxW, cable->ImaxW());
    ++cables;
    length += cable->Length();
  }
  FLength = length;
  FImax = imax;
  FImaxW = imaxW;
  FCablesCount = cables;
}

int32_t TPowerCableLine::GetParentLineID(int32_t UnomID) { return QueryParentObjectID(UnomID, FID); }

ComPtr<IPowerObject> TPowerCableLine::GetParentLineObject(int32_t UnomID) {
  return ParentLineObject(FInfoSystem, UnomID, FID);
}

int32_t TPowerCableLine::PropertyCount() { return TPowerObject::PropertyCount() + kPropertyCount; }

QString TPowerCableLine::PropertyNames(int32_t Index) {
  const int32_t i = Index - TPowerObject::PropertyCount();
  if (i >= 0 && i < kPropertyCount) return QString::fromUtf8(kCableLinePropertyNames[i]);
  return TPowerObject::PropertyNames(Index);
}

TVariant TPowerCableLine::Properties(const TVariant& IndexOrName) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  switch (index - TPowerObject::PropertyCount()) {
    case 0: return TVariant(FImax);
    case 1: return TVariant(FImaxW);
    case 2: return TVariant(FLength);
    case 3: return TVariant(FLayoutTypeID);
    case 4: return TVariant(FCablesCount);
    default: return TPowerObject::Properties(TVariant(index));
  }
}

void TPowerCableLine::SetProperties(const TVariant& IndexOrName, const TVariant& Value) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  // Offset 3, the laying conditions, is the one own value that can be written; the others are
  // computed and go to the base, which ignores them.
  if (index - TPowerObject::PropertyCount() == 3)
    SetLayoutTypeID(PropertyInt(Value));
  else
    TPowerObject::SetProperties(TVariant(index), Value);
  FModified = true;
}

}  // namespace tavex
