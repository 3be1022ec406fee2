/*
 * Implements the sites of the network: the substation and the storehouse, each with a class row
 * and a postal address, and the station, which adds only its interface. The address is a separate
 * object with its own key and modified state, held in FAddress, so changes, saves and failures
 * have to be followed in two places. Saving starts in Post, which notes the state of the address,
 * and PostRows writes the address before the row that refers to it. Refresh goes the other way: it
 * reads the row, then loads the address it names.
 */
#include "objects/substations/power_substation.h"

#include "db/catalogue/catalogue_loaders.h"
#include "db/dialect/dialect.h"
#include "db/module/work_module.h"
#include "objects/model/class_rows.h"
#include "objects/model/object_rows.h"
#include "objects/rows/rows.h"
#include "objects/substations/site_rows.h"
#include "platform/data/dataset.h"

namespace tavex {

// Takes the id of a voltage class, not kilovolts: 5 stands for 220 kV, 6 for 110 kV and 7 for 35
// kV, so an argument of 110 would give 0.
double SubStationUnits(int32_t UnomID) {
  switch (UnomID) {
    case 5: return 210;
    case 6: return 105;
    case 7: return 75;
    default: return 0;
  }
}

// ---- TPowerSubStation ----

const TDispatchTable& TPowerSubStation::DispatchTable() const {
  return InterfaceDispatchTable<TPowerSubStation, IPowerObject, IPowerSubStation>();
}

bool TPowerSubStation::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IPowerSubStation::IID) {
    *obj = static_cast<IPowerSubStation*>(this);
    return true;
  }
  return TPowerObject::GetInterface(iid, obj);
}

void TPowerSubStation::SetStationTypeID(int32_t Value) {
  if (Value == FStationTypeID) return;
  FStationTypeID = Value;
  FModified = true;
}

// An id of 0, as in a fresh object, never causes a re-read. An id the dictionary does not have
// costs one re-read at each call, after which the empty value goes to SiteText.
QString TPowerSubStation::StationTypeDesc() {
  TADOTable& types = *ObjectsModule().StationsDictTable();
  const QString key = QStringLiteral("Код_типа_подстанции"), description = QStringLiteral("Описание");
  TVariant value = LookupFieldValue(types, key, description, FStationTypeID);
  // The dictionary stays open between calls: a type added since it was read
  // is found after one re-read.
  if (value.IsEmpty() && FStationTypeID > 0) {
    types.Requery();
    value = LookupFieldValue(types, key, description, FStationTypeID);
  }
  return SiteText(value);
}

// No comparison here: setting the same text again still marks the object as modified, unlike the
// setters for the type and the current.
void TPowerSubStation::SetOnlineService(const QString& Value) {
  FOnlineService = Value;
  FModified = true;
}

void TPowerSubStation::SetLinkType(const QString& Value) {
  FLinkType = Value;
  FModified = true;
}

void TPowerSubStation::SetInom(double Value) {
  if (Value == FInom) return;
  FInom = Value;
  FModified = true;
}

// An address changed directly, through the object that Address returns, does not touch FModified,
// so it has to be asked itself. For an object without an id, Address creates an empty address on
// the way; for a stored one whose address is not loaded it gives null, which counts as unchanged.
bool TPowerSubStation::Modified() {
  if (TPowerObject::Modified()) return true;
  ComPtr<IBaseAddress> address = Address();
  return address && address->Modified();
}

// Asks the server at each call, so the answer follows the contents of the substation and may
// differ from a value set before. FUnomID serves only when the server returns no row or a null;
// PostRows does not write it and Refresh does not read it.
int32_t TPowerSubStation::UnomID() {
  TRowsQuery q;
  TQueryGuard close{q};
  OpenRows(q,
                  QStringLiteral("SELECT ") + SQLDialect()->SQLFuncSchema +
                      QStringLiteral("GetSubStationUnomID(:ObjectID)") + SQLDialect()->SQLFromDual,
                  {{QStringLiteral("ObjectID"), FID}});
  if (q.IsEmpty() || q.Fields(0).IsNull()) return FUnomID;
  return q.Fields(0).AsInteger();
}

void TPowerSubStation::SetUnomID(int32_t Value) {
  if (Value == FUnomID) return;
  FUnomID = Value;
  FModified = true;
}

// Runs the query in UnomID on each call. With class 6 the result is 105 plus whatever the base
// counts; with a class that has no entry it is the base figure alone.
double TPowerSubStation::CalculateUnits() { return SubStationUnits(UnomID()) + TPowerObject::CalculateUnits(); }

// Two of these names differ from the columns behind them: Вид_связи is stored in Средства_связи,
// and Номинальный_ток in Inom.
QString TPowerSubStation::PropertyNames(int32_t Index) {
  static const char* const kNames[kOwnPropertyCount] = {
      "Код_типа_подстанции", "Тип_подстанции", "Оперативное_обслуживание", "Вид_связи", "Адрес", "Номинальный_ток",
  };
  const int32_t own = Index - kBasePropertyCount;
  if (own >= 0 && own < kOwnPropertyCount) return QString::fromUtf8(kNames[own]);
  return TPowerObject::PropertyNames(Index);
}

TVariant TPowerSubStation::Properties(const TVariant& IndexOrName) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  switch (index - kBasePropertyCount) {
    case 0: return TVariant(FStationTypeID);
    case 1: return TVariant(StationTypeDesc());
    case 2: return TVariant(FOnlineService);
    case 3: return TVariant(FLinkType);
    case 4: {
      ComPtr<IBaseAddress> address = Address();
      return TVariant(address ? address->AsString() : QString());
    }
    case 5: return TVariant(FInom);
    default: return TPowerObject::Properties(TVariant(index));
  }
}

void TPowerSubStation::SetProperties(const TVariant& IndexOrName, const TVariant& Value) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  switch (index - kBasePropertyCount) {
    case 0: FStationTypeID = Value.ToInteger(); break;
    case 2: FOnlineService = Value.ToString(); break;
    case 3: FLinkType = Value.ToString(); break;
    // A new object gets an empty address to fill; a stored one whose address is not loaded throws
    // here, before FModified is set.
    case 4: FAddress.Require(FID <= 0).SetAsString(Value.ToString()); break;
    case 5: FInom = Value.ToDouble(); break;
    default:
      // The type's description (18) is read-only: the base ignores it.
      TPowerObject::SetProperties(TVariant(index), Value);
      // Skips the line that sets FModified, since whether a base property has changed is for the
      // base to decide.
      return;
  }
  FModified = true;
}

void TPowerSubStation::Post() {
  // Must be taken before RunSave: posting the address can give it a key and a clean state, and
  // after a failure neither would match the database. An address that was modified before and
  // reads as clean afterwards is replaced by a copy under its earlier key, which the next save
  // writes again. The exception still reaches the caller.
  const TSiteAddress::TState before = FAddress.State();
  try {
    RunSave();
  } catch (...) {
    FAddress.RestoreAfterFailedSave(before);
    throw;
  }
}

void TPowerSubStation::PostRows(bool IsNew) {
  TPowerObject::PostRows(IsNew);
  TClassRow row(QStringLiteral("Подстанция"), QStringLiteral("Код_подстанции"), FID);
  row.FK(QStringLiteral("Код_подстанции"), FID)
      .FK(QStringLiteral("Код_типа_подстанции"), FStationTypeID)
      .Str(QStringLiteral("Оперативное_обслуживание"), FOnlineService)
      .Str(QStringLiteral("Средства_связи"), FLinkType)
      .Float(QStringLiteral("Inom"), FInom);
  // Has to come before row.Post: it posts the address first and only then puts its key into
  // AddressID. Without an address it logs the message, and the row is posted with no value set for
  // AddressID.
  FAddress.PostInto(row, QStringLiteral("TPowerSubStation.Post - ошибка добавления/модификации Адресной записи - "
                                        "адресный объект не инициализирован"));
  row.Post();
}

void TPowerSubStation::Refresh() {
  TPowerObject::Refresh();
  TRowsQuery q;
  TQueryGuard close{q};
  if (!OpenClassRow(q, QStringLiteral("Подстанция"), QStringLiteral("Код_подстанции"), FID)) {
    MarkClassRowAbsent();
    return;
  }
  FStationTypeID = SiteInt(q, "Код_типа_подстанции");
  FOnlineService = q.FieldByName(QStringLiteral("Оперативное_обслуживание")).AsString();
  FLinkType = q.FieldByName(QStringLiteral("Средства_связи")).AsString();
  FInom = SiteFloat(q, "Inom");
  // The key is copied out while the query is open; the address is loaded only after the query is
  // closed.
  const int32_t addressID = SiteInt(q, "AddressID");
  q.Close();
  FAddress.Load(addressID);
  FModified = false;
}

// ---- TPowerStorage ----

const TDispatchTable& TPowerStorage::DispatchTable() const {
  return InterfaceDispatchTable<TPowerStorage, IPowerObject, IPowerStorage>();
}

bool TPowerStorage::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IPowerStorage::IID) {
    *obj = static_cast<IPowerStorage*>(this);
    return true;
  }
  return TPowerObject::GetInterface(iid, obj);
}

bool TPowerStorage::Modified() {
  if (TPowerObject::Modified()) return true;
  ComPtr<IBaseAddress> address = Address();
  return address && address->Modified();
}

QString TPowerStorage::PropertyNames(int32_t Index) {
  if (Index == kBasePropertyCount) return QStringLiteral("Адрес");
  return TPowerObject::PropertyNames(Index);
}

// The address is the only property this class adds, so one comparison with kBasePropertyCount does
// the work of a switch. A missing address reads as an empty string.
TVariant TPowerStorage::Properties(const TVariant& IndexOrName) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  if (index == kBasePropertyCount) {
    ComPtr<IBaseAddress> address = Address();
    return TVariant(address ? address->AsString() : QString());
  }
  return TPowerObject::Properties(TVariant(index));
}

void TPowerStorage::SetProperties(const TVariant& IndexOrName, const TVariant& Value) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  if (index != kBasePropertyCount) {
    TPowerObject::SetProperties(TVariant(index), Value);
    return;
  }
  // The text is handed to the address object; the storehouse keeps no copy of it. If Require
  // throws, the object stays as it was.
  FAddress.Require(FID <= 0).SetAsString(Value.ToString());
  FModified = true;
}

void TPowerStorage::Post() {
  // Same protection as for the substation: the address is put back when the save fails, so that a
  // repeated save does not take it for already written.
  const TSiteAddress::TState before = FAddress.State();
  try {
    RunSave();
  } catch (...) {
    FAddress.RestoreAfterFailedSave(before);
    throw;
  }
}

// The row holds the key and the address reference only. The voltage class is left out, so it is
// lost with the object.
void TPowerStorage::PostRows(bool IsNew) {
  TPowerObject::PostRows(IsNew);
  TClassRow row(QStringLiteral("Склад"), QStringLiteral("Код_склада"), FID);
  row.FK(QStringLiteral("Код_склада"), FID);
  FAddress.PostInto(row, QStringLiteral("TPowerStorage.Post - ошибка добавления/модификации Адресной записи - "
                                        "адресный объект не инициализирован"));
  row.Post();
}

void TPowerStorage::Refresh() {
  TPowerObject::Refresh();
  TRowsQuery q;
  TQueryGuard close{q};
  if (!OpenClassRow(q, QStringLiteral("Склад"), QStringLiteral("Код_склада"), FID)) {
    MarkClassRowAbsent();
    return;
  }
  const int32_t addressID = SiteInt(q, "AddressID");
  q.Close();
  FAddress.Load(addressID);
  FModified = false;
}

// ---- TPowerStation ----

const TDispatchTable& TPowerStation::DispatchTable() const {
  // Lists IPowerObject alone, unlike the two classes above; IPowerStation is still handed out by
  // GetInterface.
  return InterfaceDispatchTable<TPowerStation, IPowerObject>();
}

bool TPowerStation::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IPowerStation::IID) {
    *obj = static_cast<IPowerStation*>(this);
    return true;
  }
  return TPowerObject::GetInterface(iid, obj);
}

}  // namespace tavex
