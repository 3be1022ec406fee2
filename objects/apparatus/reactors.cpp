/*
 * Loads, stores and exposes reactors, capacitor banks and trap groups on top of the equipment
 * base. Reactors of three kinds share one class, and a small table turns the object type into the
 * class table and catalogue to use. Saving writes the base's rows before the class row, and
 * refreshing reads in the same order and stops early if the class row is missing. Reactors and
 * banks cache what they show of their catalogue type, so the cached part has to change together
 * with the type id.
 */
#include "objects/apparatus/reactors.h"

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

const QString kReactorKey = QStringLiteral("Код_реактора");
const QString kReactorTypeColumn = QStringLiteral("Код_типа_реактора");
const QString kBankTable = QStringLiteral("Батарея_конденсаторов");
const QString kBankKey = QStringLiteral("Код_батареи_конденсаторов");

struct TReactorKind {
  PowerObjectTypesConstants ObjectType;
  const char* Table;
  const char* Catalogue;
};

// The current-limiting entry has to stay first, because ReactorKind falls back to element 0.
const TReactorKind kReactorKinds[] = {
    {potCurrentLimitReactor, "Реактор_токоограничивающий", "Справочник_токоограничивающих_реакторов"},
    {potShuntReactor, "Реактор_шунтирующий", "Справочник_шунтирующих_реакторов"},
    {potEarthingReactor, "Реактор_заземляющий_дугогосящий", "Справочник_заземляющих_дугогосящих_реакторов"},
};

// The kind of an object type. A type that is no reactor kind is taken as
// current-limiting, the same for saving and loading, so what it stores it
// finds again.
const TReactorKind& ReactorKind(PowerObjectTypesConstants ObjectType) {
  for (const TReactorKind& kind : kReactorKinds)
    if (kind.ObjectType == ObjectType) return kind;
  return kReactorKinds[0];
}

// The order must match the cases in the bank's Properties and SetProperties. These are property
// names, not columns: "Количество_конденсаторов" is stored in the column "Количество".
const char* const kBankNames[TPowerCapacitorBank::kOwnPropertyCount] = {
    "Код_типа_конденсаторной_батареи", "Количество_конденсаторов", "Является_линейным"};

}  // namespace

// The argument is a voltage class id, not a voltage: id 6 gives 7.8 units. An id that is not
// listed, 0 or 10 for instance, gives 0.
double ReactorUnits(int32_t UnomID) {
  switch (UnomID) {
    case 5: return 14.0;
    case 6: return 7.8;
    case 7: return 2.1;
    case 8:
    case 9:
    case 11: return 1.0;
    default: return 0.0;
  }
}

// ---- Reactor ----

const TDispatchTable& TPowerReactor::DispatchTable() const {
  return InterfaceDispatchTable<TPowerReactor, IPowerObject, IPowerEquipment, IPowerReactor>();
}

bool TPowerReactor::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IPowerReactor::IID) {
    *obj = static_cast<IPowerReactor*>(this);
    return true;
  }
  return TPowerEquipment::GetInterface(iid, obj);
}

namespace {
// The object type picks the catalogue. The key and description columns have the same names in all
// three, so only the table name varies.
QString ReactorTypeDescription(PowerObjectTypesConstants ObjectType, int32_t TypeID) {
  TVariant value;
  GetFieldValueByID(QString::fromUtf8(ReactorKind(ObjectType).Catalogue), kReactorTypeColumn,
                    QStringLiteral("Описание"), TypeID, value);
  return ApparatusValueText(value);
}
}  // namespace

void TPowerReactor::SetReactorTypeID(int32_t Value) {
  if (Value == FReactorTypeID) return;
  // The description is read before either field changes: if the read throws, the old id and its
  // old description still belong together.
  const QString description = ReactorTypeDescription(FObjectTypeID, Value);
  FReactorTypeID = Value;
  FReactorTypeDesc = description;
  FModified = true;
}

EarthingReactorTypeRecord TPowerReactor::EarthingReactorType() {
  // Type ids are numbered per catalogue, so an id of another kind could find an unrelated row
  // here; an empty record is returned instead.
  if (FObjectTypeID != potEarthingReactor) return {};
  return LoadedRecord(&LoadEarthingReactorTypeRecord, FReactorTypeID);
}

CurrentLimitReactorTypeRecord TPowerReactor::CurrentLimitReactorType() {
  if (FObjectTypeID != potCurrentLimitReactor) return {};
  return LoadedRecord(&LoadCurrentLimitReactorTypeRecord, FReactorTypeID);
}

ShuntReactorTypeRecord TPowerReactor::ShuntReactorType() {
  if (FObjectTypeID != potShuntReactor) return {};
  return LoadedRecord(&LoadShuntReactorTypeRecord, FReactorTypeID);
}

double TPowerReactor::CalculateUnits() {
  // Decided before the voltage class is asked for. A shunt reactor of class 5, by contrast, gets
  // 14.0.
  if (FObjectTypeID == potCurrentLimitReactor) return 0.0;
  return ReactorUnits(UnomID());
}

void TPowerReactor::PostRows(bool IsNew) {
  // The base writes first, since the class row is keyed by FID and a new object has no id until it
  // is saved.
  TPowerEquipment::PostRows(IsNew);
  const QString table = QString::fromUtf8(ReactorKind(FObjectTypeID).Table);
  TClassRow(table, kReactorKey, FID).Int(kReactorKey, FID).FK(kReactorTypeColumn, FReactorTypeID).Post();
}

void TPowerReactor::Refresh() {
  TPowerEquipment::Refresh();
  TRowsQuery q;
  TQueryGuard close{q};
  // Without a class row the object is marked absent, and the method returns before any column is
  // read.
  if (!OpenClassRow(q, QString::fromUtf8(ReactorKind(FObjectTypeID).Table), kReactorKey, FID)) {
    MarkClassRowAbsent();
    return;
  }
  // The id waits in a local until its description has been read, so a failed lookup does not leave
  // the new id beside the old text.
  const int32_t type = ApparatusInt(q, "Код_типа_реактора");
  // Closed before the lookup below, which runs a query of its own; the guard covers the early
  // return and exceptions.
  q.Close();
  FReactorTypeDesc = ReactorTypeDescription(FObjectTypeID, type);
  FReactorTypeID = type;
  FModified = false;
}

int32_t TPowerReactor::PropertyCount() { return TPowerEquipment::PropertyCount() + kOwnPropertyCount; }

QString TPowerReactor::PropertyNames(int32_t Index) {
  // The one own property comes straight after the base's: with 22 of those it has index 22.
  if (Index - TPowerEquipment::PropertyCount() == 0) return QStringLiteral("Код_типа_реактора");
  return TPowerEquipment::PropertyNames(Index);
}

TVariant TPowerReactor::Properties(const TVariant& IndexOrName) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  // The index is already resolved, so the base gets the number and need not look the name up
  // again.
  if (index - TPowerEquipment::PropertyCount() == 0) return TVariant(FReactorTypeID);
  return TPowerEquipment::Properties(TVariant(index));
}

void TPowerReactor::SetProperties(const TVariant& IndexOrName, const TVariant& Value) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  if (index - TPowerEquipment::PropertyCount() == 0)
    SetReactorTypeID(Value.ToInteger());
  else
    TPowerEquipment::SetProperties(TVariant(index), Value);
}

// ---- Capacitor bank ----

const TDispatchTable& TPowerCapacitorBank::DispatchTable() const {
  return InterfaceDispatchTable<TPowerCapacitorBank, IPowerObject, IPowerEquipment, IPowerCapacitorBank>();
}

bool TPowerCapacitorBank::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IPowerCapacitorBank::IID) {
    *obj = static_cast<IPowerCapacitorBank*>(this);
    return true;
  }
  return TPowerEquipment::GetInterface(iid, obj);
}

void TPowerCapacitorBank::SetCapacitorTypeID(int32_t Value) {
  if (Value == FCapacitorTypeID) return;
  // Loaded into a local first: if the catalogue read throws, the bank keeps its old id and record
  // and is not marked modified.
  CapacitorTypeRecord record = LoadedRecord(&LoadCapacitorTypeRecord, Value);
  FCapacitorTypeID = Value;
  FCapacitorType = std::move(record);
  FModified = true;
}

void TPowerCapacitorBank::PostRows(bool IsNew) {
  // The base's rows come first, because the bank's row takes its key from FID.
  TPowerEquipment::PostRows(IsNew);
  TClassRow(kBankTable, kBankKey, FID)
      .Int(kBankKey, FID)
      .FK(QStringLiteral("Код_конденсатора"), FCapacitorTypeID)
      .Int(QStringLiteral("Количество"), FCount)
      .Bool(QStringLiteral("Продольной_компенсации"), FIsLinear)
      .Post();
}

// Reads the rows at every call, modified or not: a refresh is how a user
// sees what another one stored.
void TPowerCapacitorBank::Refresh() {
  TPowerEquipment::Refresh();
  TRowsQuery q;
  TQueryGuard close{q};
  if (!OpenClassRow(q, kBankTable, kBankKey, FID)) {
    MarkClassRowAbsent();
    return;
  }
  const int32_t type = ApparatusInt(q, "Код_конденсатора");
  const int32_t count = ApparatusInt(q, "Количество");
  const TField& linear = q.FieldByName(QStringLiteral("Продольной_компенсации"));
  // A NULL flag counts as not linear; it is tested before the value is read as a boolean.
  const bool isLinear = !linear.IsNull() && linear.AsBoolean();
  q.Close();
  // The catalogue read is the last step that can fail, and it comes before the bank's own fields
  // are changed, so type, count and flag are replaced together or not at all.
  FCapacitorType = LoadedRecord(&LoadCapacitorTypeRecord, type);
  FCapacitorTypeID = type;
  FCount = count;
  FIsLinear = isLinear;
  FModified = false;
}

int32_t TPowerCapacitorBank::PropertyCount() { return TPowerEquipment::PropertyCount() + kOwnPropertyCount; }

QString TPowerCapacitorBank::PropertyNames(int32_t Index) {
  // With 22 base properties the bank's own are 22 to 24; an index outside that range goes to the
  // base.
  const int32_t own = Index - TPowerEquipment::PropertyCount();
  if (own >= 0 && own < kOwnPropertyCount) return QString::fromUtf8(kBankNames[own]);
  return TPowerEquipment::PropertyNames(Index);
}

TVariant TPowerCapacitorBank::Properties(const TVariant& IndexOrName) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  switch (index - TPowerEquipment::PropertyCount()) {
    case 0: return TVariant(FCapacitorTypeID);
    case 1: return TVariant(FCount);
    case 2: return TVariant(FIsLinear);
    default: return TPowerEquipment::Properties(TVariant(index));
  }
}

// Writes go through the setters, so an equal value leaves the object unmodified and a new type id
// also brings its record.
void TPowerCapacitorBank::SetProperties(const TVariant& IndexOrName, const TVariant& Value) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  switch (index - TPowerEquipment::PropertyCount()) {
    case 0: SetCapacitorTypeID(Value.ToInteger()); break;
    case 1: SetCapacitorCount(Value.ToInteger()); break;
    case 2: SetIsLinear(Value.ToBoolean()); break;
    default: TPowerEquipment::SetProperties(TVariant(index), Value); break;
  }
}

// ---- Group of RF line traps ----

const TDispatchTable& TPowerRFFilterGroup::DispatchTable() const {
  // Names only the common and equipment interfaces; the group's own interface is answered by
  // GetInterface below.
  return InterfaceDispatchTable<TPowerRFFilterGroup, IPowerObject, IPowerEquipment>();
}

bool TPowerRFFilterGroup::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IPowerRFFilterGroup::IID) {
    *obj = static_cast<IPowerRFFilterGroup*>(this);
    return true;
  }
  return TPowerEquipment::GetInterface(iid, obj);
}

// A group has no class row to open, so the base does all the reading and only the modified flag is
// settled here.
void TPowerRFFilterGroup::Refresh() {
  TPowerEquipment::Refresh();
  // A group without its common row keeps what marks it as new.
  if (FID > 0) FModified = false;
}

}  // namespace tavex
