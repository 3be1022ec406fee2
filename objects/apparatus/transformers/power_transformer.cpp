#include "objects/apparatus/transformers/power_transformer.h"

#include "objects/apparatus/dictionary_texts.h"

#include "db/catalogue/catalogue_loaders.h"
#include "db/catalogue/winding_groups.h"
#include "db/module/work_module.h"
#include "db/types/voltage_classes.h"
#include "objects/apparatus/apparatus_rows.h"
#include "objects/apparatus/transformers/transformer_rows.h"
#include "objects/model/class_rows.h"
#include "objects/model/object_rows.h"
#include "objects/rows/rows.h"
#include "platform/data/dataset.h"

namespace tavex {

using transformer_rows::OwnOrType;

namespace {

const QString kTransformerTable = QStringLiteral("Трансформатор");
const QString kTransformerKey = QStringLiteral("Код_трансформатора");
const QString k2WTable = QStringLiteral("Двухобмоточный_трансформатор");
const QString kLinearTable = QStringLiteral("Линейный_регулятор");

// The generic names of the rated currents differ from their columns.
const char* const kTransformerNames[TPowerTransformer::kOwnTransformerPropertyCount] = {
    "Snom",
    "Код_марки_масла",
    "Код_типа_фундамента",
    "Тип_фундамента",
    "Код_типа_газозащиты",
    "Тип_газозащиты",
    "Код_группы_обмоток",
    "Собственных_нужд",
    "ВН_число_переключ_плюс",
    "ВН_процент_отпайки_плюс",
    "ВН_число_переключ_минус",
    "ВН_процент_отпайки_минус",
    "Код_схемы_отпаек",
    "Номинальный_ток_ВН",
    "Номинальный_ток_НН",
    "Код_класса_нагревостойкости",
};

// "Snom" is also index 22; a name finds that one first.
const char* const k2WNames[TPowerTransformer2W::kOwnPropertyCount] = {
    "Код_типа_трансформатора", "Uк", "Потери_ХХ", "Потери_КЗ", "Snom", "Iхх",
};

const char* const kLinearNames[TPowerLinearControl::kOwnPropertyCount] = {
    "Код_типа_трансформатора", "Коэффициент_трансформации", "Потери_ХХ_min", "Потери_ХХ_max",
    "Потери_КЗ",               "Iхх_min",                   "Iхх_max",       "Snom",
};

TransTappingSchemeRecord LoadedScheme(PowerObjectTypesConstants ObjectType, int32_t ID) {
  TransTappingSchemeRecord rec;
  LoadTransTappingSchemeRecord(ObjectType, ID, rec);
  return rec;
}

}  // namespace

double TransformerUnitsByClass(int32_t VoltageClass) {
  switch (VoltageClass) {
    case uClass220: return 14.0;
    case uClass110: return 7.8;
    case uClass35: return 2.1;
    case uClass10:
    case uClass6:
    case uClass3: return 1.0;
    default: return 0;
  }
}

// ---- Transformer layer ----

const TDispatchTable& TPowerTransformer::DispatchTable() const {
  return InterfaceDispatchTable<TPowerTransformer, IPowerObject, IPowerEquipment, IPowerTransformer,
                                IProtectedPowerObject>();
}

bool TPowerTransformer::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IPowerTransformer::IID) {
    *obj = static_cast<IPowerTransformer*>(this);
    return true;
  }
  if (iid == IProtectedPowerObject::IID) {
    *obj = static_cast<IProtectedPowerObject*>(this);
    return true;
  }
  return TPowerEquipment::GetInterface(iid, obj);
}

void TPowerTransformer::SetOilModelID(int32_t Value) {
  if (Value == FOilModelID) return;
  // The id is kept even when the catalogue cannot be read; the record and
  // the modified mark change only after a good read.
  FOilModelID = Value;
  FOilModel = LoadedRecord(&LoadOilTypeRecord, Value);
  FModified = true;
}

QString TPowerTransformer::BasisTypeString() {
  return DictionaryText(dictionary_texts::TransformerBasis, FBasisTypeID);
}

QString TPowerTransformer::GasProtectionTypeString() {
  return DictionaryText(dictionary_texts::TransformerGasProtection, FGasProtectionTypeID);
}

ComPtr<IPowerFactorRegulator> TPowerTransformer::FindRegulator(const QString& Condition) {
  int32_t regulatorID = 0;
  {
    TRowsQuery q;
    TQueryGuard close{q};
    // Several candidates: the first by sequence number, then by key.
    OpenRows(q,
                    QStringLiteral("SELECT Код_объекта FROM Объект INNER JOIN Регулятор_Кт ON "
                                   "Код_объекта = Код_регулятора WHERE Код_объекта_владельца = :OwnerID AND (") +
                        Condition + QStringLiteral(") ORDER BY Порядковый_номер, Код_объекта"),
                    {{QStringLiteral("OwnerID"), FID}});
    if (q.IsEmpty()) return {};
    regulatorID = q.Fields(0).AsInteger();
  }
  // The shared query is closed before the regulator loads, which reuses it.
  ComPtr<IPowerObject> o = ObjectByID(regulatorID);
  if (!o) return {};
  ComPtr<IPowerFactorRegulator> regulator = o.As<IPowerFactorRegulator>();
  if (!regulator)
    throw EIntfCastError(
        QStringLiteral("Объект %1 не является регулятором Кт трансформатора (IPowerFactorRegulator)").arg(regulatorID));
  return regulator;
}

ComPtr<IPowerFactorRegulator> TPowerTransformer::GetHVFactorRegulator() {
  return FindRegulator(QStringLiteral("Код_типа_регулируемой_обмотки = 1"));
}

void TPowerTransformer::PostRows(bool IsNew) {
  TPowerEquipment::PostRows(IsNew);
  TClassRow(kTransformerTable, kTransformerKey, FID)
      .Int(kTransformerKey, FID)
      .Float(QStringLiteral("Snom"), FSnom)
      .FK(QStringLiteral("Код_типа_фундамента"), FBasisTypeID)
      .FK(QStringLiteral("Код_типа_газозащиты"), FGasProtectionTypeID)
      .FK(QStringLiteral("TemperatureControllerTypeID1"), FTempControl1TypeID)
      .FK(QStringLiteral("TemperatureControllerTypeID2"), FTempControl2TypeID)
      .Str(QStringLiteral("IPProtectionLevel"), FIPProtectionLevel)
      .FK(QStringLiteral("HeatResistanceClassID"), FHeatResistanceClassID)
      .FK(QStringLiteral("Код_марки_масла"), FOilModelID)
      .Bool(QStringLiteral("Собственных_нужд"), FIsAuxilary)
      .Int(QStringLiteral("ВН_число_переключ_плюс"), FHVPositiveSwCount)
      .Int(QStringLiteral("ВН_число_переключ_минус"), FHVNegativeSwCount)
      .Float(QStringLiteral("ВН_процент_отпайки_плюс"), FHVPositiveSwScale)
      .Float(QStringLiteral("ВН_процент_отпайки_минус"), FHVNegativeSwScale)
      .Float(QStringLiteral("Inom_ВН"), FInomHV)
      .Float(QStringLiteral("Inom_НН"), FInomLV)
      .Post();
  FOilModel = LoadedRecord(&LoadOilTypeRecord, FOilModelID);
}

void TPowerTransformer::Refresh() {
  TPowerEquipment::Refresh();
  TRowsQuery q;
  TQueryGuard close{q};
  // Without a row the fields keep what they hold; the kind's row decides
  // whether the object is there.
  if (!OpenClassRow(q, kTransformerTable, kTransformerKey, FID)) return;
  FSnom = ApparatusFloat(q, "Snom");
  FBasisTypeID = ApparatusInt(q, "Код_типа_фундамента");
  FGasProtectionTypeID = ApparatusInt(q, "Код_типа_газозащиты");
  FTempControl1TypeID = ApparatusInt(q, "TemperatureControllerTypeID1");
  FTempControl2TypeID = ApparatusInt(q, "TemperatureControllerTypeID2");
  FHeatResistanceClassID = ApparatusInt(q, "HeatResistanceClassID");
  FIPProtectionLevel = ApparatusText(q, "IPProtectionLevel");
  FOilModelID = ApparatusInt(q, "Код_марки_масла");
  const TField& auxiliary = q.FieldByName(QStringLiteral("Собственных_нужд"));
  FIsAuxilary = !auxiliary.IsNull() && auxiliary.AsBoolean();
  FHVPositiveSwCount = ApparatusInt(q, "ВН_число_переключ_плюс");
  FHVNegativeSwCount = ApparatusInt(q, "ВН_число_переключ_минус");
  FHVPositiveSwScale = ApparatusFloat(q, "ВН_процент_отпайки_плюс");
  FHVNegativeSwScale = ApparatusFloat(q, "ВН_процент_отпайки_минус");
  FInomHV = ApparatusFloat(q, "Inom_ВН");
  FInomLV = ApparatusFloat(q, "Inom_НН");
  q.Close();
  FModified = false;
  FOilModel = LoadedRecord(&LoadOilTypeRecord, FOilModelID);
}

double TPowerTransformer::CalculateUnits() {
  const int32_t voltageClass = ModelID() >= 1 ? KVToVoltageClass(TypeHighVoltage()) : UnomID();
  return TransformerUnitsByClass(voltageClass);
}

int32_t TPowerTransformer::PropertyCount() {
  return TPowerEquipment::PropertyCount() + kOwnTransformerPropertyCount;
}

QString TPowerTransformer::PropertyNames(int32_t Index) {
  const int32_t own = Index - TPowerEquipment::PropertyCount();
  if (own >= 0 && own < kOwnTransformerPropertyCount) return QString::fromUtf8(kTransformerNames[own]);
  return TPowerEquipment::PropertyNames(Index);
}

TVariant TPowerTransformer::Properties(const TVariant& IndexOrName) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  switch (index - TPowerEquipment::PropertyCount()) {
    case 0: return TVariant(Snom());
    case 1: return TVariant(FOilModelID);
    case 2: return TVariant(FBasisTypeID);
    case 3: return TVariant(BasisTypeString());
    case 4: return TVariant(FGasProtectionTypeID);
    case 5: return TVariant(GasProtectionTypeString());
    case 6: return TVariant(WindingGroupID());
    case 7: return TVariant(FIsAuxilary);
    case 8: return TVariant(FHVPositiveSwCount);
    case 9: return TVariant(FHVPositiveSwScale);
    case 10: return TVariant(FHVNegativeSwCount);
    case 11: return TVariant(FHVNegativeSwScale);
    case 12: return TVariant(TappingSchemeID());
    case 13: return TVariant(FInomHV);
    case 14: return TVariant(FInomLV);
    case 15: return TVariant(FHeatResistanceClassID);
    default: return TPowerEquipment::Properties(TVariant(index));
  }
}

void TPowerTransformer::SetProperties(const TVariant& IndexOrName, const TVariant& Value) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  switch (index - TPowerEquipment::PropertyCount()) {
    case 0: SetSnom(Value.ToDouble()); break;
    case 1: SetOilModelID(Value.ToInteger()); break;
    case 2: SetBasisTypeID(Value.ToInteger()); break;
    case 3: break;  // the foundation text is read-only
    case 4: SetGasProtectionTypeID(Value.ToInteger()); break;
    case 5: break;  // the gas protection text is read-only
    case 6: SetWindingGroupID(Value.ToInteger()); break;
    case 7: SetIsAuxilary(Value.ToBoolean()); break;
    case 8: SetHVPositiveSwCount(Value.ToInteger()); break;
    case 9: SetHVPositiveSwScale(Value.ToDouble()); break;
    case 10: SetHVNegativeSwCount(Value.ToInteger()); break;
    case 11: SetHVNegativeSwScale(Value.ToDouble()); break;
    case 12: SetTappingSchemeID(Value.ToInteger()); break;
    case 13: SetInomHV(Value.ToDouble()); break;
    case 14: SetInomLV(Value.ToDouble()); break;
    case 15: SetHeatResistanceClass(Value.ToInteger()); break;
    default: TPowerEquipment::SetProperties(TVariant(index), Value); break;
  }
}

// ---- Two-winding transformer ----

TPowerTransformer2W::TPowerTransformer2W() { ClearTrans2WWindingGroupRecord(FWindingGroupRecord); }

const TDispatchTable& TPowerTransformer2W::DispatchTable() const {
  return InterfaceDispatchTable<TPowerTransformer2W, IPowerObject, IPowerEquipment, IPowerTransformer,
                                IPowerTransformer2W, IProtectedPowerObject>();
}

bool TPowerTransformer2W::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IPowerTransformer2W::IID) {
    *obj = static_cast<IPowerTransformer2W*>(this);
    return true;
  }
  return TPowerTransformer::GetInterface(iid, obj);
}

double TPowerTransformer2W::IdleCurrent() { return OwnOrType(FIdleCurrent, FTransType.IdleCurrent); }
double TPowerTransformer2W::Uk() { return OwnOrType(FUk, FTransType.Uk); }
double TPowerTransformer2W::IdleLeakage() { return OwnOrType(FIdleLeakage, FTransType.IdleLeakage); }
double TPowerTransformer2W::ShortCircuitLeakage() { return OwnOrType(FSCLeakage, FTransType.ShortCircuitLeakage); }
double TPowerTransformer2W::Snom() { return OwnOrType(FSnom, FTransType.Snom); }

int32_t TPowerTransformer2W::GetClimaticAllocationID() {
  return FClimaticAllocationID != 0 ? FClimaticAllocationID : FTransType.ClimaticAllocationID;
}

void TPowerTransformer2W::SetTransformerTypeID(int32_t Value) {
  if (Value == FTransTypeID) return;
  FTransTypeID = Value;
  const Transformer2WTypeRecord type = LoadedRecord(&LoadTransformer2WTypeRecord, Value);
  FTransType = type;
  FUk = type.Uk;
  FIdleLeakage = type.IdleLeakage;
  FIdleCurrent = type.IdleCurrent;
  FSCLeakage = type.ShortCircuitLeakage;
  FSnom = type.Snom;
  FClimaticAllocationID = type.ClimaticAllocationID;
  // The scheme belonged to the former type; its record and the tap fields
  // stay as they were.
  FTappingSchemeID = 0;
  FModified = true;
}

void TPowerTransformer2W::SetWindingGroupID(int32_t Value) {
  if (Value == FWindingGroupID) return;
  FWindingGroupID = Value;
  Trans2WWindingGroupRecord group;
  LoadTrans2WWindingGroupRecord(Value, group);
  FWindingGroupRecord = group;
  FModified = true;
}

void TPowerTransformer2W::SetTappingSchemeID(int32_t Value) {
  if (Value == FTappingSchemeID) return;
  FTappingSchemeID = Value;
  const TransTappingSchemeRecord scheme = LoadedScheme(potTransformer2W, Value);
  FTappingScheme = scheme;
  SetHVPositiveSwScale(scheme.HVPositiveSwScale);
  SetHVPositiveSwCount(scheme.HVPositiveSwCount);
  SetHVNegativeSwScale(scheme.HVNegativeSwScale);
  SetHVNegativeSwCount(scheme.HVNegativeSwCount);
  FModified = true;
}

int32_t TPowerTransformer2W::UnomID() {
  const int32_t own = FTransTypeID != 0 ? FTransType.UnomID : FUnomID_;
  return own != 0 ? own : TPowerObject::UnomID();
}

void TPowerTransformer2W::PostRows(bool IsNew) {
  TPowerTransformer::PostRows(IsNew);
  // The own values are stored, not the type's that stand in for them.
  TClassRow(k2WTable, kTransformerKey, FID)
      .Int(kTransformerKey, FID)
      .FK(QStringLiteral("Код_типа_трансформатора"), FTransTypeID)
      .Float(QStringLiteral("Iхх"), FIdleCurrent)
      .Float(QStringLiteral("Uк"), FUk)
      .Float(QStringLiteral("Потери_ХХ"), FIdleLeakage)
      .Float(QStringLiteral("Потери_КЗ"), FSCLeakage)
      .FK(QStringLiteral("Код_схемы_отпаек"), FTappingSchemeID)
      .FK(QStringLiteral("WindingGroupID"), FWindingGroupID)
      .Post();
  FTransType = LoadedRecord(&LoadTransformer2WTypeRecord, FTransTypeID);
  FTappingScheme = LoadedScheme(potTransformer2W, FTappingSchemeID);
}

void TPowerTransformer2W::Refresh() {
  TPowerTransformer::Refresh();
  TRowsQuery q;
  TQueryGuard close{q};
  if (!OpenClassRow(q, k2WTable, kTransformerKey, FID)) {
    MarkClassRowAbsent();
    return;
  }
  const int32_t type = ApparatusInt(q, "Код_типа_трансформатора");
  FIdleCurrent = ApparatusFloat(q, "Iхх");
  FUk = ApparatusFloat(q, "Uк");
  FIdleLeakage = ApparatusFloat(q, "Потери_ХХ");
  FSCLeakage = ApparatusFloat(q, "Потери_КЗ");
  FTappingSchemeID = ApparatusInt(q, "Код_схемы_отпаек");
  FWindingGroupID = ApparatusInt(q, "WindingGroupID");
  q.Close();
  FTransTypeID = type;
  LoadTrans2WWindingGroupRecord(FWindingGroupID, FWindingGroupRecord);
  FTransType = LoadedRecord(&LoadTransformer2WTypeRecord, type);
  FTappingScheme = LoadedScheme(potTransformer2W, FTappingSchemeID);
  FModified = false;
}

int32_t TPowerTransformer2W::PropertyCount() { return TPowerTransformer::PropertyCount() + kOwnPropertyCount; }

QString TPowerTransformer2W::PropertyNames(int32_t Index) {
  const int32_t own = Index - TPowerTransformer::PropertyCount();
  if (own >= 0 && own < kOwnPropertyCount) return QString::fromUtf8(k2WNames[own]);
  return TPowerTransformer::PropertyNames(Index);
}

TVariant TPowerTransformer2W::Properties(const TVariant& IndexOrName) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  switch (index - TPowerTransformer::PropertyCount()) {
    case 0: return TVariant(FTransTypeID);
    case 1: return TVariant(Uk());
    case 2: return TVariant(IdleLeakage());
    case 3: return TVariant(ShortCircuitLeakage());
    case 4: return TVariant(Snom());
    case 5: return TVariant(IdleCurrent());
    default: return TPowerTransformer::Properties(TVariant(index));
  }
}

void TPowerTransformer2W::SetProperties(const TVariant& IndexOrName, const TVariant& Value) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  switch (index - TPowerTransformer::PropertyCount()) {
    case 0: SetTransformerTypeID(Value.ToInteger()); break;
    case 1: SetUk(Value.ToDouble()); break;
    case 2: SetIdleLeakage(Value.ToDouble()); break;
    case 3: SetShortCircuitLeakage(Value.ToDouble()); break;
    case 4: SetSnom(Value.ToDouble()); break;
    case 5: SetIdleCurrent(Value.ToDouble()); break;
    default: TPowerTransformer::SetProperties(TVariant(index), Value); break;
  }
}

// ---- Linear regulator ----

const TDispatchTable& TPowerLinearControl::DispatchTable() const {
  return InterfaceDispatchTable<TPowerLinearControl, IPowerObject, IPowerEquipment, IPowerTransformer,
                                IPowerLinearControl, IProtectedPowerObject>();
}

bool TPowerLinearControl::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IPowerLinearControl::IID) {
    *obj = static_cast<IPowerLinearControl*>(this);
    return true;
  }
  return TPowerTransformer::GetInterface(iid, obj);
}

double TPowerLinearControl::IdleLeakage_min() { return OwnOrType(FIdleLeakage_min, FTransType.IdleLeakage_min); }
double TPowerLinearControl::IdleLeakage_max() { return OwnOrType(FIdleLeakage_max, FTransType.IdleLeakage_max); }
double TPowerLinearControl::ShortCircuitLeakage() {
  return OwnOrType(FShortCircuitLeakage, FTransType.ShortCircuitLeakage);
}
double TPowerLinearControl::Iidle_min() { return OwnOrType(FIidle_min, FTransType.Iidle_min); }
double TPowerLinearControl::Iidle_max() { return OwnOrType(FIidle_max, FTransType.Iidle_max); }
double TPowerLinearControl::Snom() { return OwnOrType(FSnom, FTransType.Snom); }

void TPowerLinearControl::SetTransformerTypeID(int32_t Value) {
  if (Value == FTransTypeID) return;
  FTransTypeID = Value;
  const LinearControlTypeRecord type = LoadedRecord(&LoadLinearControlTypeRecord, Value);
  FTransType = type;
  FShortCircuitLeakage = type.ShortCircuitLeakage;
  FIdleLeakage_min = type.IdleLeakage_min;
  FIdleLeakage_max = type.IdleLeakage_max;
  FIidle_min = type.Iidle_min;
  FIidle_max = type.Iidle_max;
  FSnom = type.Snom;
  FModified = true;
}

int32_t TPowerLinearControl::UnomID() {
  return FTransTypeID >= 1 ? KVToVoltageClass(FTransType.Unom_Hi) : TPowerObject::UnomID();
}

void TPowerLinearControl::PostRows(bool IsNew) {
  TPowerTransformer::PostRows(IsNew);
  TClassRow(kLinearTable, kTransformerKey, FID)
      .Int(kTransformerKey, FID)
      .FK(QStringLiteral("Код_типа_трансформатора"), FTransTypeID)
      .Int(QStringLiteral("Коэффициент_трансформации"), FTurnRatio)
      .Float(QStringLiteral("Потери_ХХ_min"), FIdleLeakage_min)
      .Float(QStringLiteral("Потери_ХХ_max"), FIdleLeakage_max)
      .Float(QStringLiteral("Потери_КЗ"), FShortCircuitLeakage)
      .Float(QStringLiteral("Iхх_min"), FIidle_min)
      .Float(QStringLiteral("Iхх_max"), FIidle_max)
      .Post();
  FTransType = LoadedRecord(&LoadLinearControlTypeRecord, FTransTypeID);
}

void TPowerLinearControl::Refresh() {
  TPowerTransformer::Refresh();
  TRowsQuery q;
  TQueryGuard close{q};
  if (!OpenClassRow(q, kLinearTable, kTransformerKey, FID)) {
    MarkClassRowAbsent();
    return;
  }
  const int32_t type = ApparatusInt(q, "Код_типа_трансформатора");
  FTurnRatio = ApparatusInt(q, "Коэффициент_трансформации");
  FIdleLeakage_min = ApparatusFloat(q, "Потери_ХХ_min");
  FIdleLeakage_max = ApparatusFloat(q, "Потери_ХХ_max");
  FShortCircuitLeakage = ApparatusFloat(q, "Потери_КЗ");
  FIidle_min = ApparatusFloat(q, "Iхх_min");
  FIidle_max = ApparatusFloat(q, "Iхх_max");
  q.Close();
  FTransTypeID = type;
  FTransType = LoadedRecord(&LoadLinearControlTypeRecord, type);
  FModified = false;
}

int32_t TPowerLinearControl::PropertyCount() { return TPowerTransformer::PropertyCount() + kOwnPropertyCount; }

QString TPowerLinearControl::PropertyNames(int32_t Index) {
  const int32_t own = Index - TPowerTransformer::PropertyCount();
  if (own >= 0 && own < kOwnPropertyCount) return QString::fromUtf8(kLinearNames[own]);
  return TPowerTransformer::PropertyNames(Index);
}

TVariant TPowerLinearControl::Properties(const TVariant& IndexOrName) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  switch (index - TPowerTransformer::PropertyCount()) {
    case 0: return TVariant(FTransTypeID);
    case 1: return TVariant(FTurnRatio);
    case 2: return TVariant(IdleLeakage_min());
    case 3: return TVariant(IdleLeakage_max());
    case 4: return TVariant(ShortCircuitLeakage());
    case 5: return TVariant(Iidle_min());
    case 6: return TVariant(Iidle_max());
    case 7: return TVariant(Snom());
    default: return TPowerTransformer::Properties(TVariant(index));
  }
}

void TPowerLinearControl::SetProperties(const TVariant& IndexOrName, const TVariant& Value) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  switch (index - TPowerTransformer::PropertyCount()) {
    case 0: SetTransformerTypeID(Value.ToInteger()); break;
    case 1: SetTurnRatio(Value.ToInteger()); break;
    case 2: SetIdleLeakage_min(Value.ToDouble()); break;
    case 3: SetIdleLeakage_max(Value.ToDouble()); break;
    case 4: SetShortCircuitLeakage(Value.ToDouble()); break;
    case 5: SetIidle_min(Value.ToDouble()); break;
    case 6: SetIidle_max(Value.ToDouble()); break;
    case 7: SetSnom(Value.ToDouble()); break;
    default: TPowerTransformer::SetProperties(TVariant(index), Value); break;
  }
}

}  // namespace tavex
