/*
 * Stores, loads and exposes voltage transformers and their groups. Each object keeps a row of its
 * own class table beside the rows of its base class: PostRows writes the base rows first, then
 * this one, and Refresh reads them in the same order. If the class row is missing, the object is
 * marked absent. For a transformer the type id leads to a cached catalogue record that supplies
 * the model, voltage class and phase count, whereas winding scheme texts are looked up on demand.
 * Generic property access runs through the same setters and getters as the interface.
 */
#include "objects/apparatus/instrument/voltage_transformer.h"

#include "core/text/windings.h"
#include "db/catalogue/catalogue_loaders.h"
#include "db/module/work_module.h"
#include "db/services/database_services.h"
#include "objects/apparatus/apparatus_rows.h"
#include "objects/apparatus/dictionary_texts.h"
#include "objects/model/class_rows.h"
#include "objects/model/object_rows.h"
#include "objects/rows/rows.h"
#include "platform/data/dataset.h"

namespace tavex {

namespace {

const QString kVoltageTransTable = QStringLiteral("Трансформатор_напряжения");
const QString kVoltageTransKey = QStringLiteral("Код_трансформатора_напряжения");
const QString kVoltageGroupTable = QStringLiteral("Группа_ТН");
const QString kVoltageGroupKey = QStringLiteral("Код_группы_ТН");

// The position in this list is the own property number used by the switches in Properties and
// SetProperties, so a name can be inserted or moved only together with the cases there and
// kOwnPropertyCount.
const char* const kVoltageTransNames[TPowerVoltageTransformer::kOwnPropertyCount] = {
    "Код_типа_трансформатора",
    "Код_схемы_обмотки_ВН",
    "Схема_обмотки_ВН",
    "Код_схемы_обмотки_СН",
    "Схема_обмотки_СН",
    "Код_схемы_обмотки_НН",
    "Схема_обмотки_НН",
    "Код_марки_масла",
    "Группа_обмоток",
    "Сдвиг_фаз_ВН_СН",
    "Сдвиг_фаз_ВН_НН",
    "Фаза",
    "Номер_в_Госреестре",
    "Нагрузка_фактическая_осн",
    "Нагрузка_фактическая_доп",
    "Номер_пломбы",
};

}  // namespace

// ---- Voltage transformer ----

const TDispatchTable& TPowerVoltageTransformer::DispatchTable() const {
  return InterfaceDispatchTable<TPowerVoltageTransformer, IPowerObject, IPowerEquipment, IPowerVoltageTransformer,
                                IProtectedPowerObject>();
}

// The casts matter: with several base interfaces each one may lie at a different address inside
// the object, and the caller uses the raw pointer as exactly the interface it asked for.
bool TPowerVoltageTransformer::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IPowerVoltageTransformer::IID) {
    *obj = static_cast<IPowerVoltageTransformer*>(this);
    return true;
  }
  if (iid == IProtectedPowerObject::IID) {
    *obj = static_cast<IProtectedPowerObject*>(this);
    return true;
  }
  return TPowerEquipment::GetInterface(iid, obj);
}

// Setting the same id returns early, so a climatic category changed by hand survives. A different
// id replaces the category with that of the new type.
void TPowerVoltageTransformer::SetVoltageTransTypeID(int32_t Value) {
  if (Value == FTransTypeID) return;
  FTransTypeID = Value;
  FTransType = LoadedRecord(&LoadVoltageTransTypeRecord, Value);
  FClimaticAllocationID = FTransType.ClimaticAllocationID;
  FModified = true;
}

void TPowerVoltageTransformer::SetOilModelID(int32_t Value) {
  if (Value == FOilModelID) return;
  FOilModelID = Value;
  FOilModel = LoadedRecord(&LoadOilTypeRecord, Value);
  FModified = true;
}

// Looks the record up by id at each call, so it also works after Refresh, which restores only the
// id.
OilTypeRecord TPowerVoltageTransformer::OilModel() { return LoadedRecord(&LoadOilTypeRecord, FOilModelID); }

QString TPowerVoltageTransformer::WindingSchemeHVString() { return DictionaryText(dictionary_texts::VoltageSchemeHV, FWindingSchemeHVID); }
QString TPowerVoltageTransformer::WindingSchemeMVString() { return DictionaryText(dictionary_texts::VoltageSchemeMV, FWindingSchemeMVID); }
QString TPowerVoltageTransformer::WindingSchemeLVString() { return DictionaryText(dictionary_texts::VoltageSchemeLV, FWindingSchemeLVID); }

QString TPowerVoltageTransformer::WindingGroup() {
  // The three-winding kind is passed whatever the transformer's type, so the text has three
  // winding parts, as in "У/Д/Д-0-11". A single-phase type gives "1/1/1-0-11".
  return FormatWindingGroup(ObjectKindNumber(potTransformer3W), FTransType.IsMonophase != 0, FWindingSchemeHVID,
                            FWindingSchemeMVID, FWindingSchemeLVID, FLagging_Hi_Me, FLagging_Hi_Lo);
}

int32_t TPowerVoltageTransformer::UnomID() {
  // Any type id from 1 up decides the class, even if its record holds class 0. The owner is asked
  // only when no type is set.
  return FTransTypeID >= 1 ? FTransType.UnomID : TPowerEquipment::UnomID();
}

void TPowerVoltageTransformer::PostRows(bool IsNew) {
  TPowerEquipment::PostRows(IsNew);
  // The phase shifts have no column.
  TClassRow(kVoltageTransTable, kVoltageTransKey, FID)
      .Int(kVoltageTransKey, FID)
      .FK(QStringLiteral("Код_типа_трансформатора"), FTransTypeID)
      .FK(QStringLiteral("Код_марки_масла"), FOilModelID)
      .FK(QStringLiteral("Код_схемы_обмотки_ВН"), FWindingSchemeHVID)
      .FK(QStringLiteral("Код_схемы_обмотки_СН"), FWindingSchemeMVID)
      .FK(QStringLiteral("Код_схемы_обмотки_НН"), FWindingSchemeLVID)
      .Str(QStringLiteral("Фаза"), FPhase)
      .Str(QStringLiteral("Номер_в_Госреестре"), FRegisterNum)
      .Float(QStringLiteral("Нагрузка_фактическая_осн"), FActualLoadPri)
      .Float(QStringLiteral("Нагрузка_фактическая_доп"), FActualLoadAdd)
      .Str(QStringLiteral("Номер_пломбы"), FSealNum)
      .Post();
  // Reads the type again so that catalogue edits made since it was chosen show after saving. The
  // climatic category is not copied a second time.
  FTransType = LoadedRecord(&LoadVoltageTransTypeRecord, FTransTypeID);
}

void TPowerVoltageTransformer::Refresh() {
  TPowerEquipment::Refresh();
  TRowsQuery q;
  // Closes the query on every way out, including the early return for a missing row.
  TQueryGuard close{q};
  if (!OpenClassRow(q, kVoltageTransTable, kVoltageTransKey, FID)) {
    MarkClassRowAbsent();
    return;
  }
  // Held in a local until the query is closed; only then is the catalogue record loaded.
  const int32_t type = ApparatusInt(q, "Код_типа_трансформатора");
  FOilModelID = ApparatusInt(q, "Код_марки_масла");
  FWindingSchemeHVID = ApparatusInt(q, "Код_схемы_обмотки_ВН");
  FWindingSchemeMVID = ApparatusInt(q, "Код_схемы_обмотки_СН");
  FWindingSchemeLVID = ApparatusInt(q, "Код_схемы_обмотки_НН");
  FPhase = ApparatusText(q, "Фаза");
  FRegisterNum = ApparatusText(q, "Номер_в_Госреестре");
  FActualLoadPri = ApparatusFloat(q, "Нагрузка_фактическая_осн");
  FActualLoadAdd = ApparatusFloat(q, "Нагрузка_фактическая_доп");
  FSealNum = ApparatusText(q, "Номер_пломбы");
  q.Close();
  // Assigned directly and not through SetVoltageTransTypeID, which would overwrite the object's
  // own climatic category with the type's and mark it modified. The phase shifts are not touched
  // here.
  FTransTypeID = type;
  FTransType = LoadedRecord(&LoadVoltageTransTypeRecord, type);
  FModified = false;
}

int32_t TPowerVoltageTransformer::PropertyCount() { return TPowerEquipment::PropertyCount() + kOwnPropertyCount; }

QString TPowerVoltageTransformer::PropertyNames(int32_t Index) {
  // Own properties follow the inherited ones: with 22 inherited, index 22 is own number 0 and
  // index 37 is number 15. Other indexes go to the base class.
  const int32_t own = Index - TPowerEquipment::PropertyCount();
  if (own >= 0 && own < kOwnPropertyCount) return QString::fromUtf8(kVoltageTransNames[own]);
  return TPowerEquipment::PropertyNames(Index);
}

TVariant TPowerVoltageTransformer::Properties(const TVariant& IndexOrName) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  // An inherited index gives a negative number here and falls to the default branch, which passes
  // on the resolved index so the name isn't searched again. With 22 inherited, "Группа_обмоток" is
  // index 30 and lands in case 8.
  switch (index - TPowerEquipment::PropertyCount()) {
    case 0: return TVariant(FTransTypeID);
    case 1: return TVariant(FWindingSchemeHVID);
    case 2: return TVariant(WindingSchemeHVString());
    case 3: return TVariant(FWindingSchemeMVID);
    case 4: return TVariant(WindingSchemeMVString());
    case 5: return TVariant(FWindingSchemeLVID);
    case 6: return TVariant(WindingSchemeLVString());
    case 7: return TVariant(FOilModelID);
    case 8: return TVariant(WindingGroup());
    case 9: return TVariant(FLagging_Hi_Me);
    case 10: return TVariant(FLagging_Hi_Lo);
    case 11: return TVariant(FPhase);
    case 12: return TVariant(FRegisterNum);
    case 13: return TVariant(FActualLoadPri);
    case 14: return TVariant(FActualLoadAdd);
    case 15: return TVariant(FSealNum);
    default: return TPowerEquipment::Properties(TVariant(index));
  }
}

void TPowerVoltageTransformer::SetProperties(const TVariant& IndexOrName, const TVariant& Value) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  // Writes go through the setters, so they follow the same rules on marking the object modified
  // and reloading catalogue records as interface calls do.
  switch (index - TPowerEquipment::PropertyCount()) {
    case 0: SetVoltageTransTypeID(Value.ToInteger()); break;
    case 1: SetWindingSchemeHVID(Value.ToInteger()); break;
    case 3: SetWindingSchemeMVID(Value.ToInteger()); break;
    case 5: SetWindingSchemeLVID(Value.ToInteger()); break;
    case 7: SetOilModelID(Value.ToInteger()); break;
    case 9: SetLagging_Hi_Me(Value.ToInteger()); break;
    case 10: SetLagging_Hi_Lo(Value.ToInteger()); break;
    case 11: SetPhase(Value.ToString()); break;
    case 12: SetRegisterNum(Value.ToString()); break;
    case 13: SetActualLoadPri(Value.ToDouble()); break;
    case 14: SetActualLoadAdd(Value.ToDouble()); break;
    case 15: SetSealNum(Value.ToString()); break;
    // The scheme texts and the winding group are read-only.
    case 2:
    // These cases must stay listed: without them the write would reach the default branch and be
    // passed to the base class with an index that isn't its own.
    case 4:
    case 6:
    case 8: break;
    default: TPowerEquipment::SetProperties(TVariant(index), Value); break;
  }
}

// ---- Voltage transformer group ----

const TDispatchTable& TPowerVoltageTransGroup::DispatchTable() const {
  return InterfaceDispatchTable<TPowerVoltageTransGroup, IPowerObject, IPowerEquipment, IProtectedPowerObject>();
}

bool TPowerVoltageTransGroup::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IPowerVoltageTransGroup::IID) {
    *obj = static_cast<IPowerVoltageTransGroup*>(this);
    return true;
  }
  if (iid == IProtectedPowerObject::IID) {
    *obj = static_cast<IProtectedPowerObject*>(this);
    return true;
  }
  return TPowerEquipment::GetInterface(iid, obj);
}

void TPowerVoltageTransGroup::PostRows(bool IsNew) {
  TPowerEquipment::PostRows(IsNew);
  // The row holds nothing but the key. Its existence is what tells Refresh that the group is
  // present.
  TClassRow(kVoltageGroupTable, kVoltageGroupKey, FID).Int(kVoltageGroupKey, FID).Post();
}

void TPowerVoltageTransGroup::Refresh() {
  TPowerEquipment::Refresh();
  TRowsQuery q;
  TQueryGuard close{q};
  // A group without its row is absent; its other rows are left alone.
  if (!OpenClassRow(q, kVoltageGroupTable, kVoltageGroupKey, FID)) {
    MarkClassRowAbsent();
    return;
  }
  // Reached only when the row was found, as there are no columns to read beyond the key.
  FModified = false;
}

}  // namespace tavex
