/*
 * Loads and stores the span's row in Пролет and offers its fields through typed accessors and
 * through indexed properties. The insulator and fittings pack is a separate object, made on first
 * use and tied to the span only by the owner id. FID can change on a save or a load, so both hand
 * it to an existing pack again, as does each access to the pack. A span therefore needs a stored
 * id before fittings are written through it. PostRows and Refresh must agree on the column names,
 * which differ in places from the property names.
 */
#include "objects/lines/power_air_span.h"

#include "db/services/database_services.h"
#include "db/statements/obj_modify_query.h"
#include "objects/fittings/power_fittings.h"
#include "objects/lines/line_rows.h"

namespace tavex {

namespace {

// The name of index 10 holds a blank where the others have an underscore;
// callers address the property by that name.
const char* const kSpanPropertyNames[TPowerAirSpan::kPropertyCount] = {
    "Провис",
    "Габарит",
    "Переходный",
    "Препятствие",
    "Расстояние_между_проводами",
    "Расстояние_между_распорками",
    "Код_опоры_1",
    "Код_опоры_2",
    "Арматура",
    "Габарит_пересечения",
    "Код_типа местности",
    "Код_типа_провода",
    "Идентификатор_грозозащитного_троса",
};

}  // namespace

TPowerAirSpan::TPowerAirSpan() = default;
TPowerAirSpan::~TPowerAirSpan() = default;

const TDispatchTable& TPowerAirSpan::DispatchTable() const {
  return InterfaceDispatchTable<TPowerAirSpan, IPowerObject, IPowerAirSpan>();
}

bool TPowerAirSpan::GetInterface(const TGUID& iid, void** obj) {
  // Other interface ids are left to the base class; the cast gives the address of the interface
  // part, which may differ from that of the object.
  if (iid == IPowerAirSpan::IID) {
    *obj = static_cast<IPowerAirSpan*>(this);
    return true;
  }
  return TPowerObject::GetInterface(iid, obj);
}

// The setters pass field, value and modified flag to one helper. None checks a range, looks up an
// id or alters a second field, so length, supports and wire type are not kept consistent with each
// other here.
void TPowerAirSpan::SetSag(double Value) { StoreChanged(FSag, Value, FModified); }
void TPowerAirSpan::SetGabarit(double Value) { StoreChanged(FGabarit, Value, FModified); }
void TPowerAirSpan::SetIsTransition(bool Value) { StoreChanged(FIsTransition, Value, FModified); }
void TPowerAirSpan::SetObstacle(const QString& Value) { StoreChanged(FObstacle, Value, FModified); }
void TPowerAirSpan::SetWireSpace(double Value) { StoreChanged(FWireSpace, Value, FModified); }
void TPowerAirSpan::SetStrutSpace(double Value) { StoreChanged(FStrutSpace, Value, FModified); }
void TPowerAirSpan::SetSupport1ID(int32_t Value) { StoreChanged(FSupport1ID, Value, FModified); }
void TPowerAirSpan::SetSupport2ID(int32_t Value) { StoreChanged(FSupport2ID, Value, FModified); }
// A line piece sums the stored lengths of its spans, so a new value shows there only after this
// span is saved and the piece is loaded again.
void TPowerAirSpan::SetLength(double Value) { StoreChanged(FLength, Value, FModified); }
void TPowerAirSpan::SetObstacle_Gabarit(double Value) { StoreChanged(FObstacleGabarit, Value, FModified); }
void TPowerAirSpan::SetTerritoryID(int32_t Value) { StoreChanged(FTerritoryID, Value, FModified); }
void TPowerAirSpan::SetWireTypeID(int32_t Value) { StoreChanged(FWireTypeID, Value, FModified); }
void TPowerAirSpan::SetPowerRopeID(int32_t Value) { StoreChanged(FPowerRopeID, Value, FModified); }

// The span and its callers share one pack. The information system is handed over once, when the
// pack is made, but the owner on each call, because a pack made for an unsaved span would
// otherwise keep an id below 1.
ComPtr<IPowerInsulationPack> TPowerAirSpan::Armature() {
  if (!FArmature) {
    FArmature = MakeComObject<TPowerInsulationPack>();
    FArmature->SetInfoSystem(FInfoSystem);
  }
  FArmature->SetOwnerID(FID);
  return ComPtr<IPowerInsulationPack>(FArmature.get());
}

int32_t TPowerAirSpan::GetParentLineID(int32_t UnomID) { return QueryParentObjectID(UnomID, FID); }

ComPtr<IPowerObject> TPowerAirSpan::GetParentLineObject(int32_t UnomID) {
  return ParentLineObject(FInfoSystem, UnomID, FID);
}

void TPowerAirSpan::Post() {
  // Must finish before the owner is set: a pack made while FID was 0 has to get the id the span
  // holds after saving. If the save throws, the pack keeps its former owner.
  RunSave();
  // A new span hands its new id to its fittings.
  if (FArmature) FArmature->SetOwnerID(FID);
}

void TPowerAirSpan::PostRows(bool IsNew) {
  TPowerObject::PostRows(IsNew);
  // Columns have their own names: the property "Провис" is stored in Стрела_провиса, and "Код_типа
  // местности" in Характеристика_местности.
  TObjModifyQuery row(QStringLiteral("Пролет"), QStringLiteral("Код_пролета"), FID);
  row.AddFKAttribute(QStringLiteral("Код_пролета"), FID);
  row.AddFloatAttribute(QStringLiteral("Расстояние_между_проводами"), FWireSpace);
  row.AddFloatAttribute(QStringLiteral("Расстояние_между_распорками"), FStrutSpace);
  row.AddFloatAttribute(QStringLiteral("Стрела_провиса"), FSag);
  row.AddFloatAttribute(QStringLiteral("Габариты"), FGabarit);
  row.AddBoolAttribute(QStringLiteral("Является_переходным"), FIsTransition);
  row.AddFloatAttribute(QStringLiteral("Длина"), FLength);
  row.AddFKAttribute(QStringLiteral("Код_опоры_1"), FSupport1ID);
  row.AddFKAttribute(QStringLiteral("Код_опоры_2"), FSupport2ID);
  row.AddFKAttribute(QStringLiteral("Характеристика_местности"), FTerritoryID);
  row.AddFKAttribute(QStringLiteral("Код_типа_провода"), FWireTypeID);
  row.AddFKAttribute(QStringLiteral("Идентификатор_грозозащитного_троса"), FPowerRopeID);
  // The obstacle of a span that no longer crosses one stays stored.
  if (FIsTransition) {
    // Both values are written only while the flag is set, so an obstacle changed on a span that is
    // not a transition is not saved. Refresh reads the columns whatever the flag says, so setting
    // the flag again after a load brings back the stored obstacle.
    row.AddStrAttribute(QStringLiteral("Препятствие"), FObstacle);
    row.AddFloatAttribute(QStringLiteral("Габарит_пересечения"), FObstacleGabarit);
  }
  row.Exec(IsNew, true);
}

void TPowerAirSpan::Refresh() {
  TPowerObject::Refresh();
  // Without a stored id there is no row to look for, and the fields stay as they are.
  if (FID < 1) return;
  {
    TLineRowReader row(QStringLiteral("Пролет"), QStringLiteral("Код_пролета"), FID);
    if (!row.Found()) {
      MarkClassRowAbsent();
      return;
    }
    FWireSpace = row.Float("Расстояние_между_проводами");
    FStrutSpace = row.Float("Расстояние_между_распорками");
    FSag = row.Float("Стрела_провиса");
    FGabarit = row.Float("Габариты");
    FIsTransition = row.Bool("Является_переходным");
    FLength = row.Float("Длина");
    FSupport1ID = row.Int("Код_опоры_1");
    FSupport2ID = row.Int("Код_опоры_2");
    FTerritoryID = row.Int("Характеристика_местности");
    // A missing wire type reads as -1, while a span that was never loaded has 0. Test for a
    // positive id, not for a nonzero one.
    FWireTypeID = row.Int("Код_типа_провода", -1);
    FPowerRopeID = row.Int("Идентификатор_грозозащитного_троса");
    FObstacle = row.Str("Препятствие");
    FObstacleGabarit = row.Float("Габарит_пересечения");
  }
  // The object may have been given another id before this load, so an existing pack has to follow;
  // one not yet made gets its owner in Armature.
  if (FArmature) FArmature->SetOwnerID(FID);
  FModified = false;
}

int32_t TPowerAirSpan::PropertyCount() { return TPowerObject::PropertyCount() + kPropertyCount; }

QString TPowerAirSpan::PropertyNames(int32_t Index) {
  // Own names start after those of the base class. If the base had 10, index 20 would give 10, the
  // name with the blank.
  const int32_t i = Index - TPowerObject::PropertyCount();
  if (i >= 0 && i < kPropertyCount) return QString::fromUtf8(kSpanPropertyNames[i]);
  return TPowerObject::PropertyNames(Index);
}

TVariant TPowerAirSpan::Properties(const TVariant& IndexOrName) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  switch (index - TPowerObject::PropertyCount()) {
    case 0: return TVariant(FSag);
    case 1: return TVariant(FGabarit);
    // Handed out as text, not as a boolean; SetProperties also goes through text, so the value
    // read here can be put back.
    case 2: return TVariant(FIsTransition ? QStringLiteral("True") : QStringLiteral("False"));
    case 3: return TVariant(FObstacle);
    case 4: return TVariant(FWireSpace);
    case 5: return TVariant(FStrutSpace);
    case 6: return TVariant(FSupport1ID);
    case 7: return TVariant(FSupport2ID);
    // Reading this property creates the pack if there is none yet.
    case 8: return TVariant(Armature()->ArmatureString());
    case 9: return TVariant(FObstacleGabarit);
    case 10: return TVariant(FTerritoryID);
    case 11: return TVariant(FWireTypeID);
    case 12: return TVariant(FPowerRopeID);
    default: return TPowerObject::Properties(TVariant(index));
  }
}

void TPowerAirSpan::SetProperties(const TVariant& IndexOrName, const TVariant& Value) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  // A support id that is no integer keeps the old support.
  const auto supportID = [&](int32_t& Field) {
    try {
      // The field is assigned only after the conversion has succeeded: with support 12 stored, the
      // text "abc" leaves 12. The error ends here, so the put still counts as done and marks the
      // span modified.
      Field = PropertyInt(TVariant(Value.ToString()));
    } catch (const EConvertError&) {
    }
  };
  switch (index - TPowerObject::PropertyCount()) {
    // Unlike the support ids, a number that cannot be converted lets the exception out: the field
    // keeps its value and the modified flag is not touched.
    case 0: FSag = PropertyFloat(TVariant(Value.ToString())); break;
    case 1: FGabarit = PropertyFloat(TVariant(Value.ToString())); break;
    case 2: FIsTransition = TVariant(Value.ToString()).ToBoolean(); break;
    case 3: FObstacle = Value.ToString(); break;
    case 4: FWireSpace = PropertyFloat(TVariant(Value.ToString())); break;
    case 5: FStrutSpace = PropertyFloat(TVariant(Value.ToString())); break;
    case 6: supportID(FSupport1ID); break;
    case 7: supportID(FSupport2ID); break;
    case 8:
      // The fittings hang on the span's id: a new span is stored first.
      if (FID < 1) Post();
      // Armature hands the current FID to the pack before the text is set, so a span stored just
      // above passes on its new id. That save also writes whatever other edits were pending, and
      // if it throws, the fittings are not touched.
      Armature()->SetArmatureString(Value.ToString());
      break;
    case 9: FObstacleGabarit = PropertyFloat(TVariant(Value.ToString())); break;
    case 10: FTerritoryID = PropertyInt(TVariant(Value.ToString())); break;
    case 11: SetWireTypeID(PropertyInt(Value)); break;
    case 12: SetPowerRopeID(PropertyInt(Value)); break;
    // Indexes outside the own thirteen belong to the base class, which also decides about the
    // modified flag.
    default: TPowerObject::SetProperties(TVariant(index), Value); return;
  }
  // Reached by each own property, also after the fittings were set, so a span stored for their
  // sake is marked modified again.
  FModified = true;
}

}  // namespace tavex
