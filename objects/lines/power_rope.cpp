/*
 * Loads, saves and exposes a rope stretch, together with a copy of its grade's catalogue record
 * and a pack holding its fittings. FRopeType is derived from FRopeTypeID: the typed setter, a save
 * and a load reread it, while a generic put of the id does not. The pack is created on first use
 * and receives the rope's FID on each request and after a save or load. Generic properties are
 * numbered after the base's and mix the rope's own fields, values of the grade record and the
 * pack's text.
 */
#include "objects/lines/power_rope.h"

#include "core/text/lists.h"
#include "core/text/versions.h"
#include "db/catalogue/catalogue_loaders.h"
#include "db/services/database_services.h"
#include "db/statements/obj_modify_query.h"
#include "objects/fittings/power_fittings.h"
#include "objects/lines/line_rows.h"

namespace tavex {

namespace {

// Entries 1 to 5 come from the grade record in FRopeType and have no column in the rope's row. The
// order must match the case numbers in Properties and SetProperties.
const char* const kRopePropertyNames[TPowerRope::kPropertyCount] = {
    "Код_марки_троса", "Описание",              "Сечение",  "Число_тросов", "Разрывное_усилие", "Погонная_масса",
    "Код_способа_крепления", "Длина", "Код_опоры_1", "Код_опоры_2", "Арматура",
};

// The record follows its id: an id without a row gives an empty record.
RopeTypeRecord RopeTypeFor(int32_t ID) {
  RopeTypeRecord r;
  // Ids of 0 or less do not reach the loader. If the loader throws, the caller's assignment does
  // not happen and its old record stays.
  if (ID > 0) LoadRopeTypeRecord(ID, r);
  return r;
}

}  // namespace

TPowerRope::TPowerRope() = default;
TPowerRope::~TPowerRope() = default;

const TDispatchTable& TPowerRope::DispatchTable() const {
  return InterfaceDispatchTable<TPowerRope, IPowerObject, IPowerRope>();
}

bool TPowerRope::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IPowerRope::IID) {
    *obj = static_cast<IPowerRope*>(this);
    return true;
  }
  return TPowerObject::GetInterface(iid, obj);
}

void TPowerRope::SetRopeTypeID(int32_t Value) {
  // The id already held returns at once, so repeating it neither rereads the catalogue nor marks
  // the object.
  if (Value == FRopeTypeID) return;
  // A failed load leaves the new id stored and the object unmarked.
  FRopeTypeID = Value;
  FRopeType = RopeTypeFor(Value);
  FModified = true;
}

void TPowerRope::SetLength(double Value) { StoreChanged(FLength, Value, FModified); }
void TPowerRope::SetRopeFasteningID(int32_t Value) { StoreChanged(FRopeFasteningID, Value, FModified); }
void TPowerRope::SetSupport1ID(int32_t Value) { StoreChanged(FSupport1ID, Value, FModified); }
void TPowerRope::SetSupport2ID(int32_t Value) { StoreChanged(FSupport2ID, Value, FModified); }

QString TPowerRope::RopeFasteningString() {
  TVariant value;
  GetFieldValueByID(QStringLiteral("Справочник_крепления_тросов"), QStringLiteral("Код_крепления_троса"),
                    QStringLiteral("Описание"), FRopeFasteningID, value);
  // A null description gives the same empty text as a missing one.
  return value.IsEmpty() || value.IsNull() ? QString() : value.ToString();
}

ComPtr<IPowerInsulationPack> TPowerRope::Armature() {
  if (!FArmature) {
    FArmature = MakeComObject<TPowerInsulationPack>();
    FArmature->SetInfoSystem(FInfoSystem);
  }
  // Set on each call, because a rope that was new at the previous request may have received its id
  // since then.
  FArmature->SetOwnerID(FID);
  return ComPtr<IPowerInsulationPack>(FArmature.get());
}

int32_t TPowerRope::GetParentLineID(int32_t UnomID) { return QueryParentObjectID(UnomID, FID); }

ComPtr<IPowerObject> TPowerRope::GetParentLineObject(int32_t UnomID) {
  return ParentLineObject(FInfoSystem, UnomID, FID);
}

void TPowerRope::Post() {
  RunSave();
  // Gives the id of a rope just stored to a pack that was requested before the save.
  if (FArmature) FArmature->SetOwnerID(FID);
}

void TPowerRope::PostRows(bool IsNew) {
  TPowerObject::PostRows(IsNew);
  TObjModifyQuery row(QStringLiteral("Трос"), QStringLiteral("Код_троса"), FID);
  row.AddFKAttribute(QStringLiteral("Код_троса"), FID);
  row.AddFKAttribute(QStringLiteral("Код_марки_троса"), FRopeTypeID);
  row.AddFloatAttribute(QStringLiteral("Длина"), FLength);
  row.AddFKAttribute(QStringLiteral("Код_крепления_троса"), FRopeFasteningID);
  row.AddFKAttribute(QStringLiteral("Код_опоры_1"), FSupport1ID);
  row.AddFKAttribute(QStringLiteral("Код_опоры_2"), FSupport2ID);
  row.Exec(IsNew, true);
  // A grade put through SetProperties has changed only the id so far; from here Model and generic
  // properties 1 to 5 agree with the grade just saved.
  FRopeType = RopeTypeFor(FRopeTypeID);
}

void TPowerRope::Refresh() {
  TPowerObject::Refresh();
  if (FID < 1) return;
  {
    TLineRowReader row(QStringLiteral("Трос"), QStringLiteral("Код_троса"), FID);
    if (!row.Found()) {
      // The rope's fields, the grade record and FModified are not touched on this path.
      MarkClassRowAbsent();
      return;
    }
    FRopeTypeID = row.Int("Код_марки_троса");
    FLength = row.Float("Длина");
    FRopeFasteningID = row.Int("Код_крепления_троса");
    FSupport1ID = row.Int("Код_опоры_1");
    FSupport2ID = row.Int("Код_опоры_2");
  }
  // Uses the id just read, and runs after the block above has ended the row reader.
  FRopeType = RopeTypeFor(FRopeTypeID);
  FModified = false;
}

int32_t TPowerRope::PropertyCount() { return TPowerObject::PropertyCount() + kPropertyCount; }

QString TPowerRope::PropertyNames(int32_t Index) {
  const int32_t i = Index - TPowerObject::PropertyCount();
  if (i >= 0 && i < kPropertyCount) return QString::fromUtf8(kRopePropertyNames[i]);
  return TPowerObject::PropertyNames(Index);
}

TVariant TPowerRope::Properties(const TVariant& IndexOrName) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  // With 10 base properties, index 17 gives 7, the length, and index 20 gives 10, the fittings
  // text.
  switch (index - TPowerObject::PropertyCount()) {
    case 0: return TVariant(FRopeTypeID);
    case 1: return TVariant(FRopeType.Description);
    case 2: return TVariant(FRopeType.Section);
    case 3: return TVariant(FRopeType.WireCount);
    case 4: return TVariant(FRopeType.Pbreak);
    case 5: return TVariant(FRopeType.Weight);
    case 6: return TVariant(FRopeFasteningID);
    case 7: return TVariant(FLength);
    case 8: return TVariant(FSupport1ID);
    case 9: return TVariant(FSupport2ID);
    // Creates the pack if there is none yet, so even this read can change FArmature.
    case 10: return TVariant(Armature()->ArmatureString());
    default: return TPowerObject::Properties(TVariant(index));
  }
}

void TPowerRope::SetProperties(const TVariant& IndexOrName, const TVariant& Value) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  switch (index - TPowerObject::PropertyCount()) {
    // The grade's record follows on the next save or load.
    case 0: FRopeTypeID = StrToInt(Value.ToString()); break;
    case 6: FRopeFasteningID = StrToInt(Value.ToString()); break;
    case 7: FLength = StrToFloatDotOrComma(Value.ToString()); break;
    case 10:
      // The fittings hang on the rope's id: a new rope is stored first.
      if (FID < 1) Post();
      // Armature() hands the now valid FID to the pack before the text is applied; for a new rope
      // the put has already caused a save.
      Armature()->SetArmatureString(Value.ToString());
      break;
    case 1: case 2: case 3: case 4: case 5: case 8: case 9:
      // The given value is dropped for grade data and for the two support ids, but the object is
      // still marked below. The supports are set through SetSupport1ID and SetSupport2ID.
      break;
    default: TPowerObject::SetProperties(TVariant(index), Value); return;
  }
  FModified = true;
}

}  // namespace tavex
