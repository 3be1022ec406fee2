/*
 * Adds a bushing's own row of "Ввод" to what the equipment base loads and stores. Saving and
 * refreshing both run the base's part first, then handle the class row by FID, and both finish by
 * rebuilding the cached catalogue records from the ids. Between those points the setters keep each
 * record in step with its id. Generic property access numbers the bushing's five properties after
 * the base's and writes through the same setters.
 */
#include "objects/apparatus/power_input.h"

#include "db/catalogue/catalogue_loaders.h"
#include "db/module/work_module.h"
#include "objects/apparatus/apparatus_rows.h"
#include "objects/model/class_rows.h"
#include "objects/model/object_rows.h"
#include "objects/rows/rows.h"
#include "platform/data/dataset.h"

namespace tavex {

namespace {

const QString kInputTable = QStringLiteral("Ввод");
const QString kInputKey = QStringLiteral("Код_ввода");

// The order must match the cases in Properties and SetProperties: with 22 base properties, index
// 24 is "Код_марки_масла" and lands in case 2.
const char* const kInputNames[TPowerInput::kOwnPropertyCount] = {
    "Код_типа_контакта", "Код_маслонаполненного_ввода", "Код_марки_масла", "Код_монолитного_ввода", "Фаза",
};

}  // namespace

const TDispatchTable& TPowerInput::DispatchTable() const {
  return InterfaceDispatchTable<TPowerInput, IPowerObject, IPowerEquipment, IPowerInput>();
}

bool TPowerInput::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IPowerInput::IID) {
    *obj = static_cast<IPowerInput*>(this);
    return true;
  }
  return TPowerEquipment::GetInterface(iid, obj);
}

void TPowerInput::SetOilInputTypeID(int32_t Value) {
  // An equal id returns early, which spares the catalogue read and leaves the object unmodified.
  if (FOilInputTypeID == Value) return;
  FOilInputTypeID = Value;
  FOilInputType = LoadedRecord(&LoadOilInputTypeRecord, Value);
  FModified = true;
}

void TPowerInput::SetOilModelID(int32_t Value) {
  if (FOilModelID == Value) return;
  FOilModelID = Value;
  FOilModel = LoadedRecord(&LoadOilTypeRecord, Value);
  FModified = true;
}

void TPowerInput::SetSolidInputTypeID(int32_t Value) {
  if (FSolidInputTypeID == Value) return;
  FSolidInputTypeID = Value;
  FSolidInputType = LoadedRecord(&LoadSolidInputTypeRecord, Value);
  FModified = true;
}

// A null character must give an empty text, not a text of one zero character.
QString TPowerInput::Phase() { return FPhase.isNull() ? QString() : QString(FPhase); }

void TPowerInput::SetPhase(const QString& Value) {
  const QString upper = Value.toUpper();
  // The test for empty text is needed because front() may not be called on an empty string. "ab"
  // gives A, and "a" changes nothing while A is held.
  const QChar phase = upper.isEmpty() ? QChar() : upper.front();
  if (phase == FPhase) return;
  FPhase = phase;
  FModified = true;
}

// With oil-filled type 7 and solid type 9 held, a potOilInput object answers 7 and an object of
// another type answers 9.
int32_t TPowerInput::ModelID() { return IsOilFilled() ? FOilInputTypeID : FSolidInputTypeID; }

QString TPowerInput::ModelString() {
  return IsOilFilled() ? FOilInputType.Description : FSolidInputType.Description;
}

int32_t TPowerInput::UnomID() { return IsOilFilled() ? FOilInputType.UnomID : FSolidInputType.UnomID; }

void TPowerInput::LoadRecords() {
  FOilModel = LoadedRecord(&LoadOilTypeRecord, FOilModelID);
  FOilInputType = LoadedRecord(&LoadOilInputTypeRecord, FOilInputTypeID);
  FSolidInputType = LoadedRecord(&LoadSolidInputTypeRecord, FSolidInputTypeID);
}

void TPowerInput::PostRows(bool IsNew) {
  // The base goes first because the class row below is keyed by FID, which a new object gets only
  // by being saved.
  TPowerEquipment::PostRows(IsNew);
  TClassRow(kInputTable, kInputKey, FID)
      .Int(kInputKey, FID)
      .FK(QStringLiteral("Код_марки_масла"), FOilModelID)
      .FK(QStringLiteral("Код_типа_контакта"), FContactTypeID)
      .FK(QStringLiteral("Код_маслонаполненного_ввода"), FOilInputTypeID)
      .FK(QStringLiteral("Код_монолитного_ввода"), FSolidInputTypeID)
      // Assigned only when the stored letter differs; no phase is NULL.
      .StrIfChanged(QStringLiteral("Фаза"), Phase())
      .Post();
  LoadRecords();
}

void TPowerInput::Refresh() {
  TPowerEquipment::Refresh();
  TRowsQuery q;
  TQueryGuard close{q};
  if (!OpenClassRow(q, kInputTable, kInputKey, FID)) {
    MarkClassRowAbsent();
    return;
  }
  // The fields are set directly: the setters would mark the object modified and read a catalogue
  // while this query is still open.
  FOilModelID = ApparatusInt(q, "Код_марки_масла");
  FContactTypeID = ApparatusInt(q, "Код_типа_контакта");
  FOilInputTypeID = ApparatusInt(q, "Код_маслонаполненного_ввода");
  FSolidInputTypeID = ApparatusInt(q, "Код_монолитного_ввода");
  // An empty column leaves the letter the object holds.
  const QString phase = ApparatusText(q, "Фаза");
  if (!phase.isEmpty()) FPhase = phase.front();
  q.Close();
  FModified = false;
  LoadRecords();
}

int32_t TPowerInput::PropertyCount() { return TPowerEquipment::PropertyCount() + kOwnPropertyCount; }

QString TPowerInput::PropertyNames(int32_t Index) {
  // Negative for a base property, so index 21 gives -1 and goes to the base, as does 27, which
  // gives 5.
  const int32_t own = Index - TPowerEquipment::PropertyCount();
  if (own >= 0 && own < kOwnPropertyCount) return QString::fromUtf8(kInputNames[own]);
  return TPowerEquipment::PropertyNames(Index);
}

TVariant TPowerInput::Properties(const TVariant& IndexOrName) {
  // The name is resolved once here; the base is then handed the number.
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  switch (index - TPowerEquipment::PropertyCount()) {
    case 0: return TVariant(FContactTypeID);
    case 1: return TVariant(FOilInputTypeID);
    case 2: return TVariant(FOilModelID);
    case 3: return TVariant(FSolidInputTypeID);
    case 4: return TVariant(Phase());
    default: return TPowerEquipment::Properties(TVariant(index));
  }
}

void TPowerInput::SetProperties(const TVariant& IndexOrName, const TVariant& Value) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  switch (index - TPowerEquipment::PropertyCount()) {
    case 0: SetContactTypeID(Value.ToInteger()); break;
    case 1: SetOilInputTypeID(Value.ToInteger()); break;
    case 2: SetOilModelID(Value.ToInteger()); break;
    case 3: SetSolidInputTypeID(Value.ToInteger()); break;
    case 4: SetPhase(Value.ToString()); break;
    default: TPowerEquipment::SetProperties(TVariant(index), Value); break;
  }
}

}  // namespace tavex
