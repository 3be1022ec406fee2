/*
 * Loads, saves and exposes by index or name a current transformer and the group that gathers such
 * transformers. Both extend the equipment base, whose rows and properties are handled first, and
 * both keep per-winding values in arrays whose zero-based positions map to columns numbered from
 * one. The transformer also holds a catalogue record that follows its type id and supplies its
 * voltage class. The group stores only a connection scheme for each winding and builds its model
 * text from its member transformers on request.
 */
#include "objects/apparatus/instrument/current_transformer.h"

#include "db/catalogue/catalogue_loaders.h"
#include "db/module/work_module.h"
#include "db/types/voltage_classes.h"
#include "objects/apparatus/apparatus_rows.h"
#include "objects/model/class_rows.h"
#include "objects/model/object_rows.h"
#include "objects/rows/rows.h"
#include "platform/data/dataset.h"

namespace tavex {

namespace {

const QString kCurrentTransTable = QStringLiteral("Трансформатор_тока");
const QString kCurrentTransKey = QStringLiteral("Код_трансформатора_тока");
const QString kCurrentGroupTable = QStringLiteral("Группа_ТТ");
const QString kCurrentGroupKey = QStringLiteral("Код_группы_ТТ");

// Positions are the property numbers used below: 4 to 8 are the winding loads and 13 to 17 the
// accuracy classes. The literals 4 and 13 in Properties and SetProperties depend on this layout,
// so an insertion before either block means changing them too.
const char* const kCurrentTransNames[TPowerCurrentTransformer::kOwnPropertyCount] = {
    "Код_типа_трансформатора",
    "Код_Unom_трансформатора_тока",
    "Фаза",
    "Номер_в_Госреестре",
    "Нагрузка_фактическая_1_обм",
    "Нагрузка_фактическая_2_обм",
    "Нагрузка_фактическая_3_обм",
    "Нагрузка_фактическая_4_обм",
    "Нагрузка_фактическая_5_обм",
    "Номер_пломбы",
    "Код_схемы_соединения_нагрузки",
    "Inom_первич",
    "Inom_вторич",
    "Код_класса_точности_1_обм",
    "Код_класса_точности_2_обм",
    "Код_класса_точности_3_обм",
    "Код_класса_точности_4_обм",
    "Код_класса_точности_5_обм",
};

// Winding counts from 0 and the column from 1, so winding 0 gives "Нагрузка_фактическая_1_обм".
QString ActualLoadColumn(int Winding) { return QStringLiteral("Нагрузка_фактическая_%1_обм").arg(Winding + 1); }
QString AccuracyColumn(int Winding) { return QStringLiteral("Код_класса_точности_%1_обм").arg(Winding + 1); }
// This is the group's database column; the property for the same value has another name, built in
// the group's PropertyNames.
QString GroupSchemeColumn(int Winding) { return QStringLiteral("Код_схемы_обмотки_%1").arg(Winding + 1); }

int32_t IntColumn(const TCustomADODataSet& Row, const QString& Column) {
  // A null column reads as 0, so callers can't tell it from a stored 0.
  const TField& f = Row.FieldByName(Column);
  return f.IsNull() ? 0 : f.AsInteger();
}

double FloatColumn(const TCustomADODataSet& Row, const QString& Column) {
  const TField& f = Row.FieldByName(Column);
  return f.IsNull() ? 0.0 : f.AsFloat();
}

}  // namespace

// ---- Current transformer ----

const TDispatchTable& TPowerCurrentTransformer::DispatchTable() const {
  return InterfaceDispatchTable<TPowerCurrentTransformer, IPowerObject, IPowerEquipment, IPowerCurrentTransformer>();
}

bool TPowerCurrentTransformer::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IPowerCurrentTransformer::IID) {
    *obj = static_cast<IPowerCurrentTransformer*>(this);
    return true;
  }
  return TPowerEquipment::GetInterface(iid, obj);
}

void TPowerCurrentTransformer::SetCurrentTransTypeID(int32_t Value) {
  // Repeating the current type leaves the climatic allocation alone, so a value set separately
  // isn't replaced by the type's.
  if (Value == FTransTypeID) return;
  FTransTypeID = Value;
  FTransType = LoadedRecord(&LoadCurrentTransTypeRecord, Value);
  // Of the transformer's own values only this one is taken over from the type; rated currents,
  // loads and accuracy classes stay as they were.
  FClimaticAllocationID = FTransType.ClimaticAllocationID;
  FModified = true;
}

AccurCurrentTransRecord TPowerCurrentTransformer::AccurType(int Winding) {
  // Looked up in the catalogue on every call rather than kept in a field. Winding must be from 0
  // to kWindings - 1, as it indexes the array directly.
  return LoadedRecord(&LoadAccurCurrentTransRecord, FAccurID[Winding]);
}

int32_t TPowerCurrentTransformer::UnomID() {
  // The voltage class is derived from the type's rated voltage, and without a type (id below 1)
  // the equipment base answers instead.
  return FTransTypeID >= 1 ? KVToVoltageClass(FTransType.Unom) : TPowerEquipment::UnomID();
}

bool TPowerCurrentTransformer::SupportChildren(PowerObjectTypesConstants AObjectTypeID) {
  // Exactly one kind of input is accepted at a time: class 7 takes solid inputs, class 8 oil
  // inputs. As UnomID() depends on the type, changing the type can change which children are
  // allowed.
  return UnomID() > 7 ? AObjectTypeID == potOilInput : AObjectTypeID == potSolidInput;
}

void TPowerCurrentTransformer::PostRows(bool IsNew) {
  TPowerEquipment::PostRows(IsNew);
  TClassRow row(kCurrentTransTable, kCurrentTransKey, FID);
  // The columns are added in several steps because the winding columns come from loops; the single
  // Post at the end covers them all. The voltage class is not among them, since it is derived.
  row.Int(kCurrentTransKey, FID)
      .FK(QStringLiteral("Код_типа_трансформатора"), FTransTypeID)
      .Str(QStringLiteral("Фаза"), FPhase)
      .Str(QStringLiteral("Номер_в_Госреестре"), FRegisterNum);
  for (int i = 0; i < kWindings; ++i) row.Float(ActualLoadColumn(i), FActualLoad[i]);
  row.Str(QStringLiteral("Номер_пломбы"), FSealNum)
      .FK(QStringLiteral("Код_схемы_соединения_нагрузки"), FLoadScheme)
      .Float(QStringLiteral("Inom_первич"), FInomPrim)
      .Float(QStringLiteral("Inom_вторич"), FInomSec);
  for (int i = 0; i < kWindings; ++i) row.FK(AccuracyColumn(i), FAccurID[i]);
  row.Post();
  // Renews the record so that UnomID() works from the catalogue's current data after a save.
  FTransType = LoadedRecord(&LoadCurrentTransTypeRecord, FTransTypeID);
}

void TPowerCurrentTransformer::Refresh() {
  TPowerEquipment::Refresh();
  TRowsQuery q;
  TQueryGuard close{q};
  if (!OpenClassRow(q, kCurrentTransTable, kCurrentTransKey, FID)) {
    MarkClassRowAbsent();
    return;
  }
  // Kept in a local until the query is closed, when the id and its record are set together.
  const int32_t type = ApparatusInt(q, "Код_типа_трансформатора");
  FPhase = ApparatusText(q, "Фаза");
  FRegisterNum = ApparatusText(q, "Номер_в_Госреестре");
  for (int i = 0; i < kWindings; ++i) FActualLoad[i] = FloatColumn(q, ActualLoadColumn(i));
  FSealNum = ApparatusText(q, "Номер_пломбы");
  FLoadScheme = ApparatusInt(q, "Код_схемы_соединения_нагрузки");
  FInomPrim = ApparatusFloat(q, "Inom_первич");
  FInomSec = ApparatusFloat(q, "Inom_вторич");
  for (int i = 0; i < kWindings; ++i) FAccurID[i] = IntColumn(q, AccuracyColumn(i));
  q.Close();
  FTransTypeID = type;
  // Unlike SetCurrentTransTypeID, loading doesn't copy the climatic allocation from the type.
  FTransType = LoadedRecord(&LoadCurrentTransTypeRecord, type);
  FModified = false;
}

int32_t TPowerCurrentTransformer::PropertyCount() { return TPowerEquipment::PropertyCount() + kOwnPropertyCount; }

QString TPowerCurrentTransformer::PropertyNames(int32_t Index) {
  const int32_t own = Index - TPowerEquipment::PropertyCount();
  if (own >= 0 && own < kOwnPropertyCount) return QString::fromUtf8(kCurrentTransNames[own]);
  return TPowerEquipment::PropertyNames(Index);
}

TVariant TPowerCurrentTransformer::Properties(const TVariant& IndexOrName) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  const int32_t own = index - TPowerEquipment::PropertyCount();
  // The two winding blocks are tested before the switch, which is why it has no cases for 4 to 8
  // or 13 to 17. Own index 6 gives FActualLoad[2], the third winding's load, and 15 gives
  // FAccurID[2].
  if (own >= 4 && own < 4 + kWindings) return TVariant(FActualLoad[own - 4]);
  if (own >= 13 && own < 13 + kWindings) return TVariant(FAccurID[own - 13]);
  switch (own) {
    case 0: return TVariant(FTransTypeID);
    case 1: return TVariant(UnomID());
    case 2: return TVariant(FPhase);
    case 3: return TVariant(FRegisterNum);
    case 9: return TVariant(FSealNum);
    case 10: return TVariant(FLoadScheme);
    case 11: return TVariant(FInomPrim);
    case 12: return TVariant(FInomSec);
    default: return TPowerEquipment::Properties(TVariant(index));
  }
}

void TPowerCurrentTransformer::SetProperties(const TVariant& IndexOrName, const TVariant& Value) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  const int32_t own = index - TPowerEquipment::PropertyCount();
  if (own >= 4 && own < 4 + kWindings) {
    Store(FActualLoad[own - 4], Value.ToDouble());
    return;
  }
  if (own >= 13 && own < 13 + kWindings) {
    Change(FAccurID[own - 13], Value.ToInteger());
    return;
  }
  switch (own) {
    // Goes through the setter so that the record and climatic allocation change along with the id.
    case 0: SetCurrentTransTypeID(Value.ToInteger()); break;
    case 1: break;  // the voltage class is read-only
    case 2: SetPhase(Value.ToString()); break;
    case 3: SetRegisterNum(Value.ToString()); break;
    case 9: SetSealNum(Value.ToString()); break;
    case 10: SetLoadScheme(Value.ToInteger()); break;
    case 11: SetInomPrim(Value.ToDouble()); break;
    case 12: SetInomSec(Value.ToDouble()); break;
    default: TPowerEquipment::SetProperties(TVariant(index), Value); break;
  }
}

// ---- Current transformer group ----

const TDispatchTable& TPowerCurrentTransGroup::DispatchTable() const {
  return InterfaceDispatchTable<TPowerCurrentTransGroup, IPowerObject, IPowerEquipment, IPowerCurrentTransGroup>();
}

bool TPowerCurrentTransGroup::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IPowerCurrentTransGroup::IID) {
    *obj = static_cast<IPowerCurrentTransGroup*>(this);
    return true;
  }
  return TPowerEquipment::GetInterface(iid, obj);
}

QString TPowerCurrentTransGroup::ModelString() {
  QString text;
  // Fills the child lists used below, so each call does a fresh load rather than returning a
  // remembered text.
  RefreshChildren();
  // The members as loaded just now, in their order; a member added
  // meanwhile is not reached, one deleted meanwhile is passed over.
  const QList<int32_t> ids = FChildrenList;
  const QList<PowerObjectTypesConstants> types = FChildrenTypes;
  // The two lists run in parallel, id and type at the same position; the double bound stops at the
  // shorter one.
  for (qsizetype i = 0; i < ids.size() && i < types.size(); ++i) {
    // Children of other types may sit in the group but add nothing to the text.
    if (types[i] != potCurrentTransformer) continue;
    ComPtr<IPowerObject> child = ObjectByID(ids[i]);
    ComPtr<IPowerEquipment> member = child ? child.As<IPowerEquipment>() : ComPtr<IPowerEquipment>();
    if (!member) continue;
    // The separator depends on text already gathered, not on position, so skipped children leave
    // no stray "; ". Models "A" and "B" give "A; B".
    if (!text.isEmpty()) text += QStringLiteral("; ");
    text += member->ModelString();
  }
  return text;
}

void TPowerCurrentTransGroup::PostRows(bool IsNew) {
  TPowerEquipment::PostRows(IsNew);
  TClassRow row(kCurrentGroupTable, kCurrentGroupKey, FID);
  row.Int(kCurrentGroupKey, FID);
  // One scheme reference per winding, using the transformer's winding count so that the group and
  // its members agree.
  for (int i = 0; i < TPowerCurrentTransformer::kWindings; ++i) row.FK(GroupSchemeColumn(i), FWind[i]);
  row.Post();
}

void TPowerCurrentTransGroup::Refresh() {
  TPowerEquipment::Refresh();
  TRowsQuery q;
  TQueryGuard close{q};
  if (!OpenClassRow(q, kCurrentGroupTable, kCurrentGroupKey, FID)) {
    MarkClassRowAbsent();
    return;
  }
  // A winding with a null scheme loads as 0.
  for (int i = 0; i < TPowerCurrentTransformer::kWindings; ++i) FWind[i] = IntColumn(q, GroupSchemeColumn(i));
  FModified = false;
}

int32_t TPowerCurrentTransGroup::PropertyCount() { return TPowerEquipment::PropertyCount() + kOwnPropertyCount; }

QString TPowerCurrentTransGroup::PropertyNames(int32_t Index) {
  const int32_t own = Index - TPowerEquipment::PropertyCount();
  // The shown number is one above the array position: own index 0 is named
  // "Код_схемы_соединения_обмоток_1" and stands for FWind[0].
  if (own >= 0 && own < kOwnPropertyCount) return QStringLiteral("Код_схемы_соединения_обмоток_%1").arg(own + 1);
  return TPowerEquipment::PropertyNames(Index);
}

TVariant TPowerCurrentTransGroup::Properties(const TVariant& IndexOrName) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  const int32_t own = index - TPowerEquipment::PropertyCount();
  if (own >= 0 && own < kOwnPropertyCount) return TVariant(FWind[own]);
  return TPowerEquipment::Properties(TVariant(index));
}

void TPowerCurrentTransGroup::SetProperties(const TVariant& IndexOrName, const TVariant& Value) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  const int32_t own = index - TPowerEquipment::PropertyCount();
  // Marked modified as the interface setters do, so the next save writes it.
  if (own >= 0 && own < kOwnPropertyCount) {
    // SetWind takes the zero-based position, the same one Properties reads from.
    SetWind(own, Value.ToInteger());
    return;
  }
  TPowerEquipment::SetProperties(TVariant(index), Value);
}

}  // namespace tavex
