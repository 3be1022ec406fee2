/*
 * Disconnectors, knife switches, contactors and magnetic starters run through one template that
 * adds a catalogue type to the common switching layer. Each kind supplies an info record with its
 * table and column names and two behaviour flags, plus a loader that fills its type record. A save
 * takes the voltage class from the catalogue, writes the inherited rows, then the class row; a
 * load goes through the inherited layers first and then reads the type. Properties are numbered
 * after the inherited ones. The disconnector drive stands apart: it is plain equipment with a row
 * of its own for the drive type.
 */
#include "objects/switching/power_disconnector.h"

#include "core/log/log.h"
#include "db/catalogue/catalogue_loaders.h"
#include "db/module/work_module.h"
#include "db/services/database_services.h"
#include "db/types/type_library.h"
#include "db/types/voltage_classes.h"
#include "objects/apparatus/apparatus_rows.h"
#include "objects/fittings/power_fittings.h"
#include "objects/model/class_rows.h"
#include "objects/model/object_rows.h"
#include "objects/rows/rows.h"
#include "objects/switching/switching_rows.h"
#include "platform/data/dataset.h"

namespace tavex {

namespace {

// The class tables of all four switching kinds use this key column, and it holds the object's own
// ID for both the save and the load.
const QString kSwitchKey = QStringLiteral("Код_коммутатора");

// Dictionary of the disconnector drive types.
constexpr int32_t kDriveTypesDictionary = pdDisconnectorDriveTypes;

}  // namespace

// Both flags are false only here: a disconnector keeps its voltage class when the catalogue gives
// none, and a missing class row does not mark it absent. The other three kinds do the opposite in
// both cases.
const TSwitchingKindInfo TPowerDisconnector::Info{"Разъединитель",         "Код_типа_разъединителя",
                                                  "Справочник_разъединителей", "Тип_разъединителя",
                                                  false,                       false};
const TSwitchingKindInfo TPowerKnifeSwitch::Info{"Рубильник", "Код_рубильника", "Справочник_рубильников",
                                                 "Код_типа_рубильника", true, true};
const TSwitchingKindInfo TPowerContactor::Info{"Контактор", "Код_контактора", "Справочник_контакторов", "Код_контактора",
                                               true, true};
const TSwitchingKindInfo TPowerSolenoidStarter::Info{"Магнитный_пускатель", "Код_магнитного_пускателя",
                                                     "Справочник_магнитных_пускателей", "Код_типа_пускателя", true,
                                                     true};

// ---- The family ----

template <class R>
void TCatalogueSwitchingDevice<R>::StoreTypeID(int32_t Value) {
  // Setting the same ID again neither reloads the type record nor marks the device modified.
  if (Value == FTypeID) return;
  FTypeID = Value;
  R rec;
  FLoader(Value, rec);
  FType = rec;
  FModified = true;
}

template <class R>
void TCatalogueSwitchingDevice<R>::PostRows(bool IsNew) {
  // The class is replaced before the inherited save so that this save already sees the new value.
  // The old one is kept to be put back if writing any of the rows raises, so a refused save does
  // not leave a changed class in memory.
  const int32_t storedClass = FUnomID;
  try {
    TVariant unom;
    GetFieldValueByID(QString::fromUtf8(FInfo.Catalogue), QString::fromUtf8(FInfo.TypeColumn), QStringLiteral("Unom"),
                      FTypeID, unom);
    if (!unom.IsEmpty()) {  // the catalogue has the row
      const int32_t c = unom.IsNull() ? 0 : KVToVoltageClass(unom.ToDouble());
      // A NULL Unom, or one that maps to no class, gives c = 0. A device holding class 5 then
      // drops to 0 if it is a knife switch, but stays at 5 if it is a disconnector.
      if (FInfo.ClassFromAnyRow || c != 0) FUnomID = c;
    }
    TPowerCommutator::PostRows(IsNew);
    TClassRow(QString::fromUtf8(FInfo.ClassTable), kSwitchKey, FID)
        .Int(kSwitchKey, FID)
        .FK(QString::fromUtf8(FInfo.TypeColumn), FTypeID)
        .Post();
  } catch (...) {
    FUnomID = storedClass;
    throw;
  }
  // The record is read again even when the type ID has not changed, so FType picks up catalogue
  // edits made since it was last loaded.
  R rec;
  FLoader(FTypeID, rec);
  FType = rec;
}

template <class R>
void TCatalogueSwitchingDevice<R>::Refresh() {
  // This call leaves the modified mark alone; the mark is cleared at the end, once the type has
  // been read as well.
  RefreshCommutatorLayers();
  if (FID < 1) return;  // no common row: the base load has made it absent
  int32_t type = 0;
  {
    // The inner block closes this query before the loader below reads the catalogue.
    TRowsQuery q;
    TQueryGuard close{q};
    // Without a class row the method returns early, so FTypeID and FType keep the values they had.
    if (!OpenClassRow(q, QString::fromUtf8(FInfo.ClassTable), kSwitchKey, FID)) {
      if (FInfo.AbsentWithoutRow) {
        LogMessage(QStringLiteral("Refresh: у объекта %1 нет строки в таблице %2")
                       .arg(FID)
                       .arg(QString::fromUtf8(FInfo.ClassTable)),
                   lpMain);
        MarkClassRowAbsent();
      }
      return;
    }
    type = switching_rows::Int(q, QString::fromUtf8(FInfo.TypeColumn));
  }
  FTypeID = type;
  R rec;
  FLoader(type, rec);
  FType = rec;
  FModified = false;
}

template <class R>
int32_t TCatalogueSwitchingDevice<R>::PropertyCount() {
  return TPowerCommutator::PropertyCount() + 1 + ExtraPropertyCount();
}

template <class R>
QString TCatalogueSwitchingDevice<R>::PropertyNames(int32_t Index) {
  // The position is counted from the end of the inherited properties. If there are 20 of those,
  // index 20 gives own = 0, the type, and 21 gives own = 1, the first extra; 19 gives -1 and goes
  // to the inherited layer, as does an index past the last extra.
  const int32_t own = Index - TPowerCommutator::PropertyCount();
  if (own == 0) return QString::fromUtf8(FInfo.PropertyName);
  if (own > 0 && own <= ExtraPropertyCount()) return ExtraPropertyName(own);
  return TPowerCommutator::PropertyNames(Index);
}

template <class R>
TVariant TCatalogueSwitchingDevice<R>::Properties(const TVariant& IndexOrName) {
  // A name is resolved to its number once, against the full list of this object; the inherited
  // layer is then handed the number.
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  const int32_t own = index - TPowerCommutator::PropertyCount();
  if (own == 0) return TVariant(FTypeID);
  if (own > 0 && own <= ExtraPropertyCount()) return ExtraProperty(own);
  return TPowerCommutator::Properties(TVariant(index));
}

template <class R>
void TCatalogueSwitchingDevice<R>::SetProperties(const TVariant& IndexOrName, const TVariant& Value) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  const int32_t own = index - TPowerCommutator::PropertyCount();
  if (own == 0)
    StoreTypeID(Value.ToInteger());
  else if (own > 0 && own <= ExtraPropertyCount())
    SetExtraProperty(own, Value);
  else
    TPowerCommutator::SetProperties(TVariant(index), Value);
}

// The template's bodies are in this source file, so a further kind needs its own instantiation
// line here or its methods will not link.
template class TCatalogueSwitchingDevice<DisconnectorTypeRecord>;
template class TCatalogueSwitchingDevice<KnifeSwitchTypeRecord>;
template class TCatalogueSwitchingDevice<ContactorTypeRecord>;
template class TCatalogueSwitchingDevice<SolenoidStarterTypeRecord>;

// ---- Disconnector ----

TPowerDisconnector::TPowerDisconnector() : TCatalogueSwitchingDevice(Info, &LoadDisconnectorTypeRecord) {}
TPowerDisconnector::~TPowerDisconnector() = default;

const TDispatchTable& TPowerDisconnector::DispatchTable() const {
  return InterfaceDispatchTable<TPowerDisconnector, IPowerObject, IPowerEquipment, IPowerCommutator, IPowerDisconnector,
                                ITelemetryObject>();
}

// The cast to the interface comes before the conversion to void*, because with several bases the
// interface's address can differ from that of the object. Other identifiers go on to the common
// layer.
bool TPowerDisconnector::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IPowerDisconnector::IID) {
    *obj = static_cast<IPowerDisconnector*>(this);
    return true;
  }
  return TPowerCommutator::GetInterface(iid, obj);
}

// The pack is created on first use and kept. Its owner ID is set on every call, since the pack may
// have been created before the disconnector's first save gave it an ID.
ComPtr<IPowerInsulationPack> TPowerDisconnector::Insulators() {
  if (!FInsulators) {
    FInsulators = MakeComObject<TPowerInsulationPack>();
    FInsulators->SetInfoSystem(FInfoSystem);
  }
  FInsulators->SetOwnerID(FID);
  return ComPtr<IPowerInsulationPack>(FInsulators.get());
}

// With a type set, the class comes from the type's rated voltage and FUnomID_ is not consulted,
// even if that voltage maps to 0. A result of 0 from either source falls back to the inherited
// class.
int32_t TPowerDisconnector::UnomID() {
  const int32_t own = FTypeID != 0 ? KVToVoltageClass(FType.Unom) : FUnomID_;
  return own != 0 ? own : TPowerCommutator::UnomID();
}

// Only the first two characters count, in either case, of the type description or of the object
// name: "кз-1" matches, "РКЗ" does not, as its head is "РК". A match still gives 0 outside classes
// 5 to 7.
double TPowerDisconnector::CalculateUnits() {
  auto marked = [](const QString& Text) {
    const QString head = Text.left(2).toUpper();
    return head.contains(QStringLiteral("КЗ")) || head.contains(QStringLiteral("ОД"));
  };
  if (!marked(FType.Description) && !marked(FName)) return 0;
  switch (UnomID()) {
    case 5: return 19.0;
    case 6: return 9.5;
    case 7: return 4.7;
    default: return 0;
  }
}

QString TPowerDisconnector::ExtraPropertyName(int32_t Own) {
  return Own == 1 ? QStringLiteral("UnomID_разъединителя") : QStringLiteral("Изоляторы");
}

// The class read here is the derived one, so a value written through the same property may not
// read back while the type supplies a class of its own.
TVariant TPowerDisconnector::ExtraProperty(int32_t Own) {
  if (Own == 1) return TVariant(UnomID());
  return TVariant(Insulators()->InsulatorsString());
}

void TPowerDisconnector::SetExtraProperty(int32_t Own, const TVariant& Value) {
  if (Own == 1) {
    SetUnomID(Value.ToInteger());
    return;
  }
  const QString text = Value.ToString();
  // The insulator rows name the disconnector: it needs its id first.
  if (FID < 1) Post();
  // Called after the save above, so the pack receives the new ID as its owner.
  Insulators()->SetInsulatorsString(text);
}

// ---- Knife switch, contactor, magnetic starter ----

TPowerKnifeSwitch::TPowerKnifeSwitch() : TCatalogueSwitchingDevice(Info, &LoadKnifeSwitchTypeRecord) {}

const TDispatchTable& TPowerKnifeSwitch::DispatchTable() const {
  return InterfaceDispatchTable<TPowerKnifeSwitch, IPowerObject, IPowerEquipment, IPowerCommutator, IPowerKnifeSwitch,
                                ITelemetryObject>();
}

bool TPowerKnifeSwitch::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IPowerKnifeSwitch::IID) {
    *obj = static_cast<IPowerKnifeSwitch*>(this);
    return true;
  }
  return TPowerCommutator::GetInterface(iid, obj);
}

// The loader has to fit the template's record type, but nothing at compile time ties the info
// record to it; the two must be kept matching by hand.
TPowerContactor::TPowerContactor() : TCatalogueSwitchingDevice(Info, &LoadContactorTypeRecord) {}

const TDispatchTable& TPowerContactor::DispatchTable() const {
  return InterfaceDispatchTable<TPowerContactor, IPowerObject, IPowerEquipment, IPowerCommutator, IPowerContactor,
                                ITelemetryObject>();
}

bool TPowerContactor::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IPowerContactor::IID) {
    *obj = static_cast<IPowerContactor*>(this);
    return true;
  }
  return TPowerCommutator::GetInterface(iid, obj);
}

TPowerSolenoidStarter::TPowerSolenoidStarter() : TCatalogueSwitchingDevice(Info, &LoadSolenoidStarterTypeRecord) {}

const TDispatchTable& TPowerSolenoidStarter::DispatchTable() const {
  return InterfaceDispatchTable<TPowerSolenoidStarter, IPowerObject, IPowerEquipment, IPowerCommutator,
                                IPowerSolenoidStarter, ITelemetryObject>();
}

bool TPowerSolenoidStarter::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IPowerSolenoidStarter::IID) {
    *obj = static_cast<IPowerSolenoidStarter*>(this);
    return true;
  }
  return TPowerCommutator::GetInterface(iid, obj);
}

// ---- Disconnector drive ----

const TDispatchTable& TPowerDisconnectorDrive::DispatchTable() const {
  return InterfaceDispatchTable<TPowerDisconnectorDrive, IPowerObject, IPowerEquipment>();
}

bool TPowerDisconnectorDrive::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IPowerDisconnectorDrive::IID) {
    *obj = static_cast<IPowerDisconnectorDrive*>(this);
    return true;
  }
  return TPowerEquipment::GetInterface(iid, obj);
}

// The model ID doubles as the drive type: it goes both to the equipment layer and to FDriveTypeID,
// which is what ModelString looks up and the drive's own row stores.
void TPowerDisconnectorDrive::SetModelID(int32_t Value) {
  TPowerEquipment::SetModelID(Value);
  Change(FDriveTypeID, Value);
}

QString TPowerDisconnectorDrive::ModelString() {
  TVariant value;
  GetDictFieldValue(kDriveTypesDictionary, FDriveTypeID, QString(), value);
  return ApparatusValueText(value);
}

// The common equipment rows are written first; the drive row is then keyed by the object's ID.
void TPowerDisconnectorDrive::PostRows(bool IsNew) {
  TPowerEquipment::PostRows(IsNew);
  TClassRow(QStringLiteral("DisconnectorDrives"), QStringLiteral("DriveID"), FID)
      .Int(QStringLiteral("DriveID"), FID)
      .FK(QStringLiteral("DriveTypeID"), FDriveTypeID)
      .Post();
}

void TPowerDisconnectorDrive::Refresh() {
  TPowerEquipment::Refresh();
  TRowsQuery q;
  TQueryGuard close{q};
  // Without a row the type keeps its value, as the apparatus layer does.
  if (!OpenClassRow(q, QStringLiteral("DisconnectorDrives"), QStringLiteral("DriveID"), FID)) return;
  FDriveTypeID = switching_rows::Int(q, QStringLiteral("DriveTypeID"));
  FModified = false;
}

}  // namespace tavex
