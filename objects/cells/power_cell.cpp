/*
 * Loads, edits and saves switchgear cells and cell groups on top of the common object row.
 * PostRows and Refresh both let the base handle that common row first and then deal with the class
 * row, whose key is the same id. Properties can also be reached by index or name, with the class's
 * own numbers following those of the base, and writes there mostly end in the ordinary setters.
 * Busbars, insulators and the address are objects of their own: the first two store their rows
 * under the cell's id, while the address takes part in the group's save.
 */
#include "objects/cells/power_cell.h"

#include "core/log/log.h"
#include "db/catalogue/catalogue_loaders.h"
#include "db/module/work_module.h"
#include "db/services/database_services.h"
#include "objects/model/class_rows.h"
#include "objects/model/object_rows.h"
#include "objects/rows/rows.h"
#include "objects/substations/site_rows.h"
#include "platform/data/dataset.h"

namespace tavex {

namespace {

// Saving and loading share these names, so both address the same row.
const QString kCellTable = QStringLiteral("Ячейка");
const QString kCellKey = QStringLiteral("Код_ячейки");
const QString kGroupTable = QStringLiteral("Группа_ячейки");
const QString kGroupKey = QStringLiteral("Код_группы");

// The position of a name is the case number used in Properties and SetProperties. "Номер_ячейки"
// stands at 4 and is handled by case 4, so a name inserted in the middle shifts the cases after
// it.
const char* const kCellNames[TPowerCell::kOwnPropertyCount] = {
    "Код_типа_ячейки", "Тип_ячейки", "Код_назначения_ячейки", "Назначение_ячейки",
    "Номер_ячейки",    "Inom_присоединения", "Шины", "Изоляторы",
    "Код_завода",      "Заводской_номер",    "Дата_изготовления"};
const char* const kGroupNames[TPowerCellGroup::kOwnPropertyCount] = {"Номер_группы", "Адрес"};

// Starts from an empty record, so an id without a catalogue row gives empty descriptions and no
// remains of the previous type.
CellTypeRecord LoadedCellType(int32_t ID) {
  CellTypeRecord rec;
  LoadCellTypeRecord(ID, rec);
  return rec;
}

}  // namespace

// ---- Cell ----

const TDispatchTable& TPowerCell::DispatchTable() const {
  return InterfaceDispatchTable<TPowerCell, IPowerObject, IPowerCell>();
}

bool TPowerCell::GetInterface(const TGUID& iid, void** obj) {
  // The cast selects the right base subobject before the address is stored as void*, which carries
  // no type to adjust it later.
  if (iid == IPowerCell::IID) {
    *obj = static_cast<IPowerCell*>(this);
    return true;
  }
  return TPowerObject::GetInterface(iid, obj);
}

// The record is read before anything changes: a failed read leaves the
// cell's type and its modified mark as they were.
void TPowerCell::SetCellTypeID(int32_t Value) {
  // Setting the same id does not read the catalogue again. A renamed type shows up only after a
  // save or a load.
  if (Value == FCellTypeID) return;
  CellTypeRecord record = LoadedCellType(Value);
  FCellTypeID = Value;
  FCellType = std::move(record);
  FModified = true;
}

// Looked up on each call and not kept, unlike the type record.
QString TPowerCell::CellPurposeString() {
  return SiteDictText(QStringLiteral("Справочник_назначений_ячеек"), QStringLiteral("Код_назначения_ячейки"),
                      FCellPurposeID);
}

// Read on current data by key, so a manufacturer renamed meanwhile shows
// its new name.
QString TPowerCell::FactoryString() {
  TVariant value;
  GetFieldValueByID(QStringLiteral("Справочник_заводов_изготовителей"), QStringLiteral("Код_завода"),
                    QStringLiteral("Наименование"), FFactoryID, value);
  return SiteText(value);
}

ComPtr<IPowerBuses> TPowerCell::Buses() {
  if (!FBuses) {
    FBuses = MakeComObject<TPowerBuses>();
    FBuses->SetInfoSystem(FInfoSystem);
  }
  // Set on each call, not just at creation: a list obtained before the first save would otherwise
  // keep an id below 1 after the cell has been stored.
  FBuses->SetOwnerID(FID);
  return ComPtr<IPowerBuses>(FBuses.get());
}

ComPtr<IPowerInsulationPack> TPowerCell::Insulators() {
  if (!FInsulators) {
    FInsulators = MakeComObject<TPowerInsulationPack>();
    FInsulators->SetInfoSystem(FInfoSystem);
  }
  // The owner follows the cell's current id here too, for the same reason as with the busbars.
  FInsulators->SetOwnerID(FID);
  return ComPtr<IPowerInsulationPack>(FInsulators.get());
}

void TPowerCell::PostRows(bool IsNew) {
  // The common row comes first, and the class row then uses FID as its key.
  TPowerObject::PostRows(IsNew);
  // Codes of 0 go in as null through FK, so an unset type or manufacturer refers to nothing. The
  // cell number uses Int and keeps its 0.
  TClassRow(kCellTable, kCellKey, FID)
      .FK(kCellKey, FID)
      .FK(QStringLiteral("Код_типа_ячейки"), FCellTypeID)
      .FK(QStringLiteral("Код_назначения_ячейки"), FCellPurposeID)
      .Int(QStringLiteral("Номер_ячейки"), FCellNumber)
      .Float(QStringLiteral("Inom"), FInom)
      .FK(QStringLiteral("Код_завода"), FFactoryID)
      .Str(QStringLiteral("Заводской_номер"), FFactoryNumber)
      .DateTime(QStringLiteral("Дата_изготовления"), FMadeDate)
      .Post();
  // Reads the record again so that a description changed in the catalogue since the type was set
  // is shown after the save.
  FCellType = LoadedCellType(FCellTypeID);
}

// Without a row of "Ячейка" the cell keeps its id and fields: the common row
// is there, and the next save writes the missing row.
void TPowerCell::Refresh() {
  TPowerObject::Refresh();
  TRowsQuery q;
  // Closes the query on every way out, including the early return and an exception.
  TQueryGuard close{q};
  if (!OpenClassRow(q, kCellTable, kCellKey, FID)) return;
  const int32_t type = SiteInt(q, "Код_типа_ячейки");
  FCellPurposeID = SiteInt(q, "Код_назначения_ячейки");
  FCellNumber = SiteInt(q, "Номер_ячейки");
  FInom = SiteFloat(q, "Inom");
  FFactoryID = SiteInt(q, "Код_завода");
  const TField& number = q.FieldByName(QStringLiteral("Заводской_номер"));
  FFactoryNumber = number.IsNull() ? QString() : number.AsString();
  const TField& made = q.FieldByName(QStringLiteral("Дата_изготовления"));
  FMadeDate = made.IsNull() ? 0 : made.AsDateTime();
  // The query is finished before the catalogue is read for the type, which is why the type code
  // was put aside in a local.
  q.Close();
  FCellTypeID = type;
  FCellType = LoadedCellType(type);
  FModified = false;
}

// The units of the apparatus mounted in the cell, kind by kind in the order
// of kCellUnitTypes; the cell has none of its own.
double TPowerCell::CalculateUnits() {
  double units = 0;
  RefreshChildren();
  // Ids and types are parallel lists, types[i] describing ids[i]. Working on copies keeps the
  // pairs together while the children are fetched and calculated.
  const QList<int32_t> ids = FChildrenList;
  const QList<PowerObjectTypesConstants> types = FChildrenTypes;
  // The outer loop runs over kinds, so the adding order does not depend on the order of the
  // children. With 7.8 for a transformer and 6.4 for an oil switch, the transformer is added first
  // and the result is 14.2.
  for (PowerObjectTypesConstants type : kCellUnitTypes) {
    for (qsizetype i = 0; i < ids.size(); ++i) {
      if (types[i] != type) continue;
      // A child removed meanwhile adds nothing.
      if (ComPtr<IPowerObject> child = ObjectByID(ids[i])) units += child->CalculateUnits();
    }
  }
  return units;
}

QString TPowerCell::PropertyNames(int32_t Index) {
  // With 17 common properties, index 18 gives 1 and the name "Тип_ячейки", while index 5 gives -12
  // and goes to the base.
  const int32_t own = Index - kBasePropertyCount;
  if (own >= 0 && own < kOwnPropertyCount) return QString::fromUtf8(kCellNames[own]);
  return TPowerObject::PropertyNames(Index);
}

TVariant TPowerCell::Properties(const TVariant& IndexOrName) {
  // A name is turned into its number once, and the base receives that number.
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  switch (index - kBasePropertyCount) {
    case 0: return TVariant(FCellTypeID);
    case 1: return TVariant(CellTypeString());
    case 2: return TVariant(FCellPurposeID);
    case 3: return TVariant(CellPurposeString());
    case 4: return TVariant(FCellNumber);
    case 5: return TVariant(FInom);
    case 6: return TVariant(Buses()->BusesString());
    case 7: return TVariant(Insulators()->InsulatorsString());
    case 8: return TVariant(FFactoryID);
    case 9: return TVariant(FFactoryNumber);
    case 10: return TVariant::Date(FMadeDate);
    default: return TPowerObject::Properties(TVariant(index));
  }
}

void TPowerCell::SetProperties(const TVariant& IndexOrName, const TVariant& Value) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  const int32_t own = index - kBasePropertyCount;
  // Busbars and insulators write their own rows at once, so this branch returns without marking
  // the cell modified.
  if (own == 6 || own == 7) {
    const QString text = Value.ToString();
    // The rows name the cell as their owner: a new cell is stored first.
    if (FID < 1) Post();
    // If the save has not produced an id, the rows would have no owner, so the write is refused.
    if (FID < 1) throw Exception(QStringLiteral("Ячейка не сохранена: её шины и изоляторы записать нельзя"));
    if (own == 6)
      Buses()->SetBusesString(text);
    else
      Insulators()->SetInsulatorsString(text);
    return;
  }
  // Going through the setters keeps their rule that an equal value does not mark the cell.
  switch (own) {
    case 0: SetCellTypeID(Value.ToInteger()); break;
    case 2: SetCellPurposeID(Value.ToInteger()); break;
    case 4: SetCellNumber(Value.ToInteger()); break;
    case 5: SetInom(Value.ToDouble()); break;
    case 8: SetFactoryID(Value.ToInteger()); break;
    case 9: SetFactoryNumber(Value.ToString()); break;
    case 10: SetMadeDate(TOleDate{Value.ToDate()}); break;
    case 1:
    case 3: break;  // descriptions of the dictionaries
    default: TPowerObject::SetProperties(TVariant(index), Value); break;
  }
}

// ---- Cell group ----

const TDispatchTable& TPowerCellGroup::DispatchTable() const {
  return InterfaceDispatchTable<TPowerCellGroup, IPowerObject, IPowerCellGroup>();
}

bool TPowerCellGroup::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IPowerCellGroup::IID) {
    *obj = static_cast<IPowerCellGroup*>(this);
    return true;
  }
  return TPowerObject::GetInterface(iid, obj);
}

void TPowerCellGroup::SetGroupNumber(int32_t Value) {
  if (Value == FGroupNumber) return;
  FGroupNumber = Value;
  FModified = true;
}

bool TPowerCellGroup::Modified() {
  if (TPowerObject::Modified()) return true;
  ComPtr<IBaseAddress> address = Address();
  // A missing address counts as unchanged.
  return address && address->Modified();
}

void TPowerCellGroup::Post() {
  LogMessage(QStringLiteral(">>>TPowerCellGroup.Post FID = %1, Get_Modified = %2")
                 .arg(FID)
                 .arg(Modified() ? QStringLiteral("True") : QStringLiteral("False")),
             lpMain);
  // The address state is taken before the save, so that a failure can put it back. The exception
  // is then passed on, and the closing trace line is written only after success.
  const TSiteAddress::TState before = FAddress.State();
  try {
    RunSave();
  } catch (...) {
    FAddress.RestoreAfterFailedSave(before);
    throw;
  }
  // For a new group this line shows the id assigned by the save, unlike the opening line.
  LogMessage(QStringLiteral("<<<TPowerCellGroup.Post FID = %1").arg(FID), lpMain);
}

void TPowerCellGroup::PostRows(bool IsNew) {
  TPowerObject::PostRows(IsNew);
  TClassRow row(kGroupTable, kGroupKey, FID);
  row.FK(kGroupKey, FID).Int(QStringLiteral("Номер"), FGroupNumber);
  // The address adds its part to the row before the row is posted, so both are written by the same
  // Post. The text is the error for an address that was not initialised.
  FAddress.PostInto(row, QStringLiteral("TPowerCellGroup.Post - ошибка добавления/модификации Адресной записи - "
                                        "адресный объект не инициализирован"));
  row.Post();
}

void TPowerCellGroup::Refresh() {
  TPowerObject::Refresh();
  TRowsQuery q;
  TQueryGuard close{q};
  if (!OpenClassRow(q, kGroupTable, kGroupKey, FID)) {
    // Unlike a cell, a group without its class row becomes absent, and its id turns 0.
    MarkClassRowAbsent();
    return;
  }
  const int32_t number = SiteInt(q, "Номер");
  const int32_t addressID = SiteInt(q, "AddressID");
  q.Close();
  // The address is loaded before the number is assigned, so a failure here leaves the number as it
  // was.
  FAddress.Load(addressID);
  FGroupNumber = number;
  FModified = false;
}

QString TPowerCellGroup::PropertyNames(int32_t Index) {
  const int32_t own = Index - kBasePropertyCount;
  if (own >= 0 && own < kOwnPropertyCount) return QString::fromUtf8(kGroupNames[own]);
  return TPowerObject::PropertyNames(Index);
}

TVariant TPowerCellGroup::Properties(const TVariant& IndexOrName) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  switch (index - kBasePropertyCount) {
    case 0: return TVariant(FGroupNumber);
    case 1: {
      ComPtr<IBaseAddress> address = Address();
      // A group without an address object gives an empty text.
      return TVariant(address ? address->AsString() : QString());
    }
    default: return TPowerObject::Properties(TVariant(index));
  }
}

void TPowerCellGroup::SetProperties(const TVariant& IndexOrName, const TVariant& Value) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  switch (index - kBasePropertyCount) {
    case 0: SetGroupNumber(Value.ToInteger()); break;
    // The address marks itself modified, which the group reports.
    case 1: FAddress.Require(FID <= 0).SetAsString(Value.ToString()); break;
    default: TPowerObject::SetProperties(TVariant(index), Value); break;
  }
}

}  // namespace tavex
