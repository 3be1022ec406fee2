/*
 * Keeps rotating machines in step with their database rows and their catalogue types, and exposes
 * their values by index or by name. Loading, saving and property access run as a chain: each class
 * lets its parent do its part, then handles its own row or its own stretch of indexes. Synchronous
 * kinds pass through a shared layer that holds the two rated powers, while the asynchronous motor
 * sits directly on the equipment base and keeps its active power itself. Setting a type copies its
 * ratings into the machine, whereas loading and saving only renew the record held beside them.
 */
#include "objects/apparatus/electric_machines.h"

#include <initializer_list>
#include <utility>

#include "db/catalogue/catalogue_loaders.h"
#include "db/module/work_module.h"
#include "objects/apparatus/apparatus_rows.h"
#include "objects/model/class_rows.h"
#include "objects/model/object_rows.h"
#include "objects/rows/rows.h"
#include "platform/data/dataset.h"

namespace tavex {

namespace {

const QString kMachineTable = QStringLiteral("Синхронная_машина");
const QString kMachineKey = QStringLiteral("Код_машины");
const QString kEfficiency = QStringLiteral("КПД");

// The type id is named so in every kind, the compensator and motors included.
const char* const kTypeIDName = "Код_типа_генератора";
const char* const kSpeedName = "Количество_оборотов";
const char* const kPowerFactorName = "Коэффициент_мощности";

// In these five tables a name's position is also its case number in the Properties and
// SetProperties of the same class, so a name can't be moved, added or removed without changing
// both switches and the count in the header.
const char* const kMachineNames[TPowerSyncMachine::kOwnMachinePropertyCount] = {"Snom", "Pnom", "Частота_вращения",
                                                                              kPowerFactorName};
const char* const kGeneratorNames[TPowerSyncGenerator::kOwnPropertyCount] = {kTypeIDName, "КПД", kSpeedName,
                                                                           kPowerFactorName};
const char* const kCompensatorNames[TPowerSyncCompensator::kOwnPropertyCount] = {kTypeIDName, kSpeedName,
                                                                               kPowerFactorName};
const char* const kSyncMotorNames[TPowerSyncMotor::kOwnPropertyCount] = {kTypeIDName, "КПД", kSpeedName,
                                                                       kPowerFactorName};
const char* const kAsyncMotorNames[TPowerAsyncMotor::kOwnPropertyCount] = {kTypeIDName, "КПД", kSpeedName,
                                                                         kPowerFactorName, "Скольжение"};

// The row of a kind: its table, key column and type column.
struct TKindTable {
  const char* Table;
  const char* Key;
  const char* TypeColumn;
};

// These are database names, which may differ from the property names above: the compensator's type
// is the property "Код_типа_генератора" but the column "Код_типа_компенсатора".
const TKindTable kGeneratorTable{"Синхронный_генератор", "Код_генератора", "Код_типа_генератора"};
const TKindTable kCompensatorTable{"Синхронный_компенсатор", "Код_компенсатора", "Код_типа_компенсатора"};
// Both motor tables use the same key and type column names, so only the table name tells the two
// kinds of row apart.
const TKindTable kSyncMotorTable{"Синхронный_двигатель", "Код_двигателя", "Код_типа_двигателя"};
const TKindTable kAsyncMotorTable{"Асинхронный_двигатель", "Код_двигателя", "Код_типа_двигателя"};

// Writes the kind's row: key, type id, then the given floating-point columns
// in order.
void PostKindRow(const TKindTable& Kind, int32_t ID, int32_t TypeID,
                 std::initializer_list<std::pair<QString, double>> Floats = {}) {
  // The key column serves twice, to identify the row and as a value written into it.
  const QString key = QString::fromUtf8(Kind.Key);
  TClassRow row(QString::fromUtf8(Kind.Table), key, ID);
  row.Int(key, ID).FK(QString::fromUtf8(Kind.TypeColumn), TypeID);
  for (const auto& f : Floats) row.Float(f.first, f.second);
  row.Post();
}

// Opens Query on the kind's row of ID; false when there is none.
bool OpenKindRow(TADOQuery& Query, const TKindTable& Kind, int32_t ID) {
  return OpenClassRow(Query, QString::fromUtf8(Kind.Table), QString::fromUtf8(Kind.Key), ID);
}

// The own name of an index of a layer whose first own index is First.
template <int N>
QString OwnName(const char* const (&Names)[N], int32_t Index, int32_t First) {
  // Returns an empty string for an index outside the layer, which callers take as the sign to ask
  // their parent. With First = 10 and N = 4, index 12 gives Names[2], while 9 and 14 give an empty
  // string.
  const int32_t own = Index - First;
  return own >= 0 && own < N ? QString::fromUtf8(Names[own]) : QString();
}

}  // namespace

// ---- Synchronous machine layer ----

bool TPowerSyncMachine::GetInterface(const TGUID& iid, void** obj) {
  // Each class answers for its own interface and passes other ids up the chain. The cast matters
  // because obj is a void**: the pointer stored must already be that of the interface subobject,
  // which may lie at another address than this.
  if (iid == IPowerSyncMachine::IID) {
    *obj = static_cast<IPowerSyncMachine*>(this);
    return true;
  }
  return TPowerEquipment::GetInterface(iid, obj);
}

void TPowerSyncMachine::PostRows(bool IsNew) {
  // The base rows go first, and this layer's row then uses the same FID. IsNew matters only to the
  // base here, as this row is posted the same way for new and existing machines.
  TPowerEquipment::PostRows(IsNew);
  TClassRow(kMachineTable, kMachineKey, FID)
      .Int(kMachineKey, FID)
      .Float(QStringLiteral("Snom"), FSnom)
      .Float(QStringLiteral("Pnom"), FPnom)
      .Post();
}

void TPowerSyncMachine::Refresh() {
  TPowerEquipment::Refresh();
  TRowsQuery q;
  TQueryGuard close{q};
  // Without a row the powers keep their earlier values. The synchronous kinds test FID < 1 right
  // after this method to learn that the machine turned out absent, and then skip their own row.
  if (!OpenClassRow(q, kMachineTable, kMachineKey, FID)) {
    MarkClassRowAbsent();
    return;
  }
  FSnom = ApparatusFloat(q, "Snom");
  FPnom = ApparatusFloat(q, "Pnom");
}

// The qualified call is essential: a plain PropertyCount() is virtual and would call itself or a
// kind's override. The parent's count is also the first index of this layer, so adding a property
// to a parent shifts the indexes after it.
int32_t TPowerSyncMachine::PropertyCount() { return TPowerEquipment::PropertyCount() + kOwnMachinePropertyCount; }

QString TPowerSyncMachine::PropertyNames(int32_t Index) {
  // PropertyCount() is qualified here too, since the kind's larger total would put this layer's
  // names at the wrong indexes.
  const QString own = OwnName(kMachineNames, Index, TPowerEquipment::PropertyCount());
  return own.isEmpty() ? TPowerEquipment::PropertyNames(Index) : own;
}

TVariant TPowerSyncMachine::Properties(const TVariant& IndexOrName) {
  // The name "Коэффициент_мощности" occurs both in this layer and in each synchronous kind.
  // Whichever index it resolves to, the value is the same, because both lead to the virtual
  // PowerFactor().
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  // Through the virtual getters, so each kind answers from its type.
  switch (index - TPowerEquipment::PropertyCount()) {
    case 0: return TVariant(Snom());
    case 1: return TVariant(Pnom());
    case 2: return TVariant(Nnom());
    case 3: return TVariant(PowerFactor());
    // The resolved index is passed on rather than the caller's argument, so a name given by the
    // caller isn't looked up again as a name by the parent.
    default: return TPowerEquipment::Properties(TVariant(index));
  }
}

void TPowerSyncMachine::SetProperties(const TVariant& IndexOrName, const TVariant& Value) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  switch (index - TPowerEquipment::PropertyCount()) {
    // Writing a power here changes only the machine's own value; the type id and its record stay
    // as they are.
    case 0: SetSnom(Value.ToDouble()); break;
    case 1: SetPnom(Value.ToDouble()); break;
    case 2:
    case 3: break;  // rated speed and power factor are the type's
    default: TPowerEquipment::SetProperties(TVariant(index), Value); break;
  }
}

// ---- Synchronous generator ----

const TDispatchTable& TPowerSyncGenerator::DispatchTable() const {
  return InterfaceDispatchTable<TPowerSyncGenerator, IPowerObject, IPowerEquipment, IPowerSyncMachine,
                                IPowerSyncGenerator>();
}

bool TPowerSyncGenerator::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IPowerSyncGenerator::IID) {
    *obj = static_cast<IPowerSyncGenerator*>(this);
    return true;
  }
  return TPowerSyncMachine::GetInterface(iid, obj);
}

void TPowerSyncGenerator::SetGeneratorTypeID(int32_t Value) {
  // Setting the current type again does nothing, which protects values changed by hand. If the
  // type gave Snom 100 and it was then set to 90, repeating the same type id leaves 90, while
  // another id replaces it with that type's figure.
  if (Value == FGeneratorTypeID) return;
  // The record is loaded into a local before any field changes, so a load that throws leaves the
  // machine with its old type and ratings intact.
  SyncGeneratorTypeRecord record = LoadedRecord(&LoadSyncGeneratorTypeRecord, Value);
  FGeneratorTypeID = Value;
  FGeneratorType = record;
  FEfficiency = record.Efficiency;
  SetSnom(record.Snom);
  SetPnom(record.Pnom);
  // Set explicitly because the type id, record and efficiency are assigned directly, without going
  // through Change.
  FModified = true;
}

void TPowerSyncGenerator::PostRows(bool IsNew) {
  TPowerSyncMachine::PostRows(IsNew);
  // Efficiency belongs to the generator's own row; the powers have already been written by the
  // synchronous layer.
  PostKindRow(kGeneratorTable, FID, FGeneratorTypeID, {{kEfficiency, FEfficiency}});
  // Speed, power factor and model text are answered from this record, so it is read again after
  // saving. The machine's own powers and efficiency are not taken from it here.
  FGeneratorType = LoadedRecord(&LoadSyncGeneratorTypeRecord, FGeneratorTypeID);
}

void TPowerSyncGenerator::Refresh() {
  TPowerSyncMachine::Refresh();
  if (FID < 1) return;  // absent already
  TRowsQuery q;
  TQueryGuard close{q};
  if (!OpenKindRow(q, kGeneratorTable, FID)) {
    MarkClassRowAbsent();
    return;
  }
  // The type goes into a local because the query is closed before the catalogue is consulted.
  // Values needed from the row have to be read before Close.
  const int32_t type = ApparatusInt(q, kGeneratorTable.TypeColumn);
  FEfficiency = ApparatusFloat(q, "КПД");
  q.Close();
  FGeneratorTypeID = type;
  // The fields are assigned directly instead of calling SetGeneratorTypeID, which would overwrite
  // the stored powers and efficiency with the catalogue's and mark the machine modified.
  FGeneratorType = LoadedRecord(&LoadSyncGeneratorTypeRecord, type);
  // Reached only when both the synchronous row and the generator row were found, so the fields now
  // match what is stored.
  FModified = false;
}

// If the equipment base had 10 properties, the synchronous layer would take 10 to 13 and the
// generator 14 to 17, giving a total of 18.
int32_t TPowerSyncGenerator::PropertyCount() { return TPowerSyncMachine::PropertyCount() + kOwnPropertyCount; }

QString TPowerSyncGenerator::PropertyNames(int32_t Index) {
  const QString own = OwnName(kGeneratorNames, Index, TPowerSyncMachine::PropertyCount());
  return own.isEmpty() ? TPowerSyncMachine::PropertyNames(Index) : own;
}

TVariant TPowerSyncGenerator::Properties(const TVariant& IndexOrName) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  switch (index - TPowerSyncMachine::PropertyCount()) {
    case 0: return TVariant(FGeneratorTypeID);
    case 1: return TVariant(FEfficiency);
    // Speed and power factor repeat the values of the synchronous layer's cases 2 and 3, under
    // this kind's own indexes; the speed also has a different name there.
    case 2: return TVariant(Nnom());
    case 3: return TVariant(PowerFactor());
    default: return TPowerSyncMachine::Properties(TVariant(index));
  }
}

void TPowerSyncGenerator::SetProperties(const TVariant& IndexOrName, const TVariant& Value) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  switch (index - TPowerSyncMachine::PropertyCount()) {
    // Setting the type replaces both powers and the efficiency. A caller that sets several
    // properties must set the type first, or its own figures for these are lost.
    case 0: SetGeneratorTypeID(Value.ToInteger()); break;
    case 1: SetEfficiency(Value.ToDouble()); break;
    // Speed and power factor come from the type, so a write to them is ignored without an error.
    case 2:
    case 3: break;
    default: TPowerSyncMachine::SetProperties(TVariant(index), Value); break;
  }
}

// ---- Synchronous compensator ----

const TDispatchTable& TPowerSyncCompensator::DispatchTable() const {
  return InterfaceDispatchTable<TPowerSyncCompensator, IPowerObject, IPowerEquipment, IPowerSyncMachine,
                                IPowerSyncCompensator>();
}

bool TPowerSyncCompensator::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IPowerSyncCompensator::IID) {
    *obj = static_cast<IPowerSyncCompensator*>(this);
    return true;
  }
  return TPowerSyncMachine::GetInterface(iid, obj);
}

void TPowerSyncCompensator::SetCompensatorTypeID(int32_t Value) {
  // The same guard as in the generator: repeating the current type id keeps powers that were set
  // by hand.
  if (Value == FCompensatorTypeID) return;
  SyncCompensatorTypeRecord record = LoadedRecord(&LoadSyncCompensatorTypeRecord, Value);
  FCompensatorTypeID = Value;
  FCompensatorType = record;
  // A compensator takes over only the two powers, as it holds no efficiency.
  SetSnom(record.Snom);
  SetPnom(record.Pnom);
  FModified = true;
}

void TPowerSyncCompensator::PostRows(bool IsNew) {
  TPowerSyncMachine::PostRows(IsNew);
  // With no floating-point columns passed, the row holds just the key and the type id.
  PostKindRow(kCompensatorTable, FID, FCompensatorTypeID);
  FCompensatorType = LoadedRecord(&LoadSyncCompensatorTypeRecord, FCompensatorTypeID);
}

void TPowerSyncCompensator::Refresh() {
  TPowerSyncMachine::Refresh();
  // The synchronous layer has already found the machine absent, so there is no row of this kind to
  // look for.
  if (FID < 1) return;
  TRowsQuery q;
  TQueryGuard close{q};
  if (!OpenKindRow(q, kCompensatorTable, FID)) {
    MarkClassRowAbsent();
    return;
  }
  const int32_t type = ApparatusInt(q, kCompensatorTable.TypeColumn);
  q.Close();
  FCompensatorTypeID = type;
  // Only the record is renewed; the powers stay as the synchronous layer has just read them.
  FCompensatorType = LoadedRecord(&LoadSyncCompensatorTypeRecord, type);
  FModified = false;
}

int32_t TPowerSyncCompensator::PropertyCount() { return TPowerSyncMachine::PropertyCount() + kOwnPropertyCount; }

QString TPowerSyncCompensator::PropertyNames(int32_t Index) {
  const QString own = OwnName(kCompensatorNames, Index, TPowerSyncMachine::PropertyCount());
  return own.isEmpty() ? TPowerSyncMachine::PropertyNames(Index) : own;
}

TVariant TPowerSyncCompensator::Properties(const TVariant& IndexOrName) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  switch (index - TPowerSyncMachine::PropertyCount()) {
    case 0: return TVariant(FCompensatorTypeID);
    // There is no efficiency, so speed is case 1 and power factor case 2, one lower than in the
    // generator and the synchronous motor.
    case 1: return TVariant(Nnom());
    case 2: return TVariant(PowerFactor());
    default: return TPowerSyncMachine::Properties(TVariant(index));
  }
}

void TPowerSyncCompensator::SetProperties(const TVariant& IndexOrName, const TVariant& Value) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  switch (index - TPowerSyncMachine::PropertyCount()) {
    case 0: SetCompensatorTypeID(Value.ToInteger()); break;
    case 1:
    case 2: break;
    default: TPowerSyncMachine::SetProperties(TVariant(index), Value); break;
  }
}

// ---- Synchronous motor ----

const TDispatchTable& TPowerSyncMotor::DispatchTable() const {
  return InterfaceDispatchTable<TPowerSyncMotor, IPowerObject, IPowerEquipment, IPowerSyncMachine, IPowerSyncMotor>();
}

bool TPowerSyncMotor::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IPowerSyncMotor::IID) {
    *obj = static_cast<IPowerSyncMotor*>(this);
    return true;
  }
  return TPowerSyncMachine::GetInterface(iid, obj);
}

void TPowerSyncMotor::SetMotorTypeID(int32_t Value) {
  if (Value == FMotorTypeID) return;
  // Loaded before the id changes, so that a failed load can't leave the new id paired with the old
  // record.
  SyncMotorTypeRecord record = LoadedRecord(&LoadSyncMotorTypeRecord, Value);
  FMotorTypeID = Value;
  FMotorType = record;
  FEfficiency = record.Efficiency;
  SetSnom(record.Snom);
  SetPnom(record.Pnom);
  FModified = true;
}

void TPowerSyncMotor::PostRows(bool IsNew) {
  TPowerSyncMachine::PostRows(IsNew);
  // The type column differs from the generator's, but the efficiency column has the same name in
  // both tables.
  PostKindRow(kSyncMotorTable, FID, FMotorTypeID, {{kEfficiency, FEfficiency}});
  FMotorType = LoadedRecord(&LoadSyncMotorTypeRecord, FMotorTypeID);
}

void TPowerSyncMotor::Refresh() {
  TPowerSyncMachine::Refresh();
  if (FID < 1) return;
  TRowsQuery q;
  TQueryGuard close{q};
  if (!OpenKindRow(q, kSyncMotorTable, FID)) {
    MarkClassRowAbsent();
    return;
  }
  const int32_t type = ApparatusInt(q, kSyncMotorTable.TypeColumn);
  FEfficiency = ApparatusFloat(q, "КПД");
  q.Close();
  FMotorTypeID = type;
  // Assigned without SetMotorTypeID, so that an efficiency or power stored with this motor
  // survives loading.
  FMotorType = LoadedRecord(&LoadSyncMotorTypeRecord, type);
  FModified = false;
}

int32_t TPowerSyncMotor::PropertyCount() { return TPowerSyncMachine::PropertyCount() + kOwnPropertyCount; }

QString TPowerSyncMotor::PropertyNames(int32_t Index) {
  const QString own = OwnName(kSyncMotorNames, Index, TPowerSyncMachine::PropertyCount());
  return own.isEmpty() ? TPowerSyncMachine::PropertyNames(Index) : own;
}

TVariant TPowerSyncMotor::Properties(const TVariant& IndexOrName) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  switch (index - TPowerSyncMachine::PropertyCount()) {
    case 0: return TVariant(FMotorTypeID);
    case 1: return TVariant(FEfficiency);
    case 2: return TVariant(Nnom());
    case 3: return TVariant(PowerFactor());
    default: return TPowerSyncMachine::Properties(TVariant(index));
  }
}

void TPowerSyncMotor::SetProperties(const TVariant& IndexOrName, const TVariant& Value) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  switch (index - TPowerSyncMachine::PropertyCount()) {
    // Like the generator, a type written here overrides powers and efficiency written earlier.
    case 0: SetMotorTypeID(Value.ToInteger()); break;
    case 1: SetEfficiency(Value.ToDouble()); break;
    case 2:
    case 3: break;
    default: TPowerSyncMachine::SetProperties(TVariant(index), Value); break;
  }
}

// ---- Asynchronous motor ----

const TDispatchTable& TPowerAsyncMotor::DispatchTable() const {
  return InterfaceDispatchTable<TPowerAsyncMotor, IPowerObject, IPowerEquipment, IPowerAsyncMotor>();
}

bool TPowerAsyncMotor::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IPowerAsyncMotor::IID) {
    *obj = static_cast<IPowerAsyncMotor*>(this);
    return true;
  }
  // Goes straight to the equipment base, so this class does not itself answer for
  // IPowerSyncMachine.
  return TPowerEquipment::GetInterface(iid, obj);
}

void TPowerAsyncMotor::SetMotorTypeID(int32_t Value) {
  // Repeating the current type keeps a hand-set efficiency and power. For a new type, a catalogue
  // Pnom of 2000 becomes 2 in FPnom; the synchronous kinds take the record's figure undivided.
  if (Value == FMotorTypeID) return;
  AsyncMotorTypeRecord record = LoadedRecord(&LoadAsyncMotorTypeRecord, Value);
  FMotorTypeID = Value;
  FMotorType = record;
  FEfficiency = record.Efficiency;
  // The catalogue gives kW; the motor holds MW, as the synchronous machines do.
  FPnom = record.Pnom / 1000;
  FModified = true;
}

void TPowerAsyncMotor::PostRows(bool IsNew) {
  TPowerEquipment::PostRows(IsNew);
  // With no synchronous layer beneath, the active power is stored in the motor's own row, already
  // in MW.
  PostKindRow(kAsyncMotorTable, FID, FMotorTypeID, {{kEfficiency, FEfficiency}, {QStringLiteral("Pnom"), FPnom}});
  FMotorType = LoadedRecord(&LoadAsyncMotorTypeRecord, FMotorTypeID);
}

void TPowerAsyncMotor::Refresh() {
  TPowerEquipment::Refresh();
  TRowsQuery q;
  TQueryGuard close{q};
  if (!OpenKindRow(q, kAsyncMotorTable, FID)) {
    MarkClassRowAbsent();
    return;
  }
  const int32_t type = ApparatusInt(q, kAsyncMotorTable.TypeColumn);
  FEfficiency = ApparatusFloat(q, "КПД");
  // Read back as stored; the division by 1000 applies only when the figure comes from the
  // catalogue, and repeating it here would shrink the power at each load.
  FPnom = ApparatusFloat(q, "Pnom");
  q.Close();
  FMotorTypeID = type;
  FMotorType = LoadedRecord(&LoadAsyncMotorTypeRecord, type);
  FModified = false;
}

int32_t TPowerAsyncMotor::PropertyCount() { return TPowerEquipment::PropertyCount() + kOwnPropertyCount; }

QString TPowerAsyncMotor::PropertyNames(int32_t Index) {
  const QString own = OwnName(kAsyncMotorNames, Index, TPowerEquipment::PropertyCount());
  return own.isEmpty() ? TPowerEquipment::PropertyNames(Index) : own;
}

TVariant TPowerAsyncMotor::Properties(const TVariant& IndexOrName) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  // The base is TPowerEquipment's count, with no synchronous layer between. Pnom has no case among
  // these five and is reached through the interface methods.
  switch (index - TPowerEquipment::PropertyCount()) {
    case 0: return TVariant(FMotorTypeID);
    case 1: return TVariant(FEfficiency);
    case 2: return TVariant(Nnom());
    case 3: return TVariant(PowerFactor());
    case 4: return TVariant(Slip());
    default: return TPowerEquipment::Properties(TVariant(index));
  }
}

void TPowerAsyncMotor::SetProperties(const TVariant& IndexOrName, const TVariant& Value) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  switch (index - TPowerEquipment::PropertyCount()) {
    case 0: SetMotorTypeID(Value.ToInteger()); break;
    case 1: SetEfficiency(Value.ToDouble()); break;
    // Speed, power factor and slip all belong to the type record, so writes to them are dropped
    // silently.
    case 2:
    case 3:
    case 4: break;
    default: TPowerEquipment::SetProperties(TVariant(index), Value); break;
  }
}

}  // namespace tavex
