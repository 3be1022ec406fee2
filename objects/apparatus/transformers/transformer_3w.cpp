#include "objects/apparatus/transformers/transformer_3w.h"

#include "db/catalogue/catalogue_loaders.h"
#include "db/catalogue/winding_groups.h"
#include "db/module/work_module.h"
#include "objects/apparatus/apparatus_rows.h"
#include "objects/apparatus/transformers/transformer_rows.h"
#include "objects/model/class_rows.h"
#include "objects/model/object_rows.h"
#include "objects/rows/rows.h"
#include "platform/data/dataset.h"

namespace tavex {

using transformer_rows::OwnOrType;

namespace {

const QString k3WKey = QStringLiteral("Код_трансформатора");

// The kind's row table and the columns that differ between the kinds; the
// split kind names its sides НН1 and НН2 and has no medium-side taps.
struct TKindColumns {
  const char* Table;
  const char* UkHiMe;
  const char* UkHiLo;
  const char* UkMeLo;
  const char* SCHiMe;
  const char* SCHiLo;
  const char* SCMeLo;
  const char* InomMV;
  bool MediumTaps;
};

constexpr TKindColumns kThreeWinding{"Трехобмоточный_трансформатор", "Uк_ВН_СН", "Uк_ВН_НН", "Uк_СН_НН",
                                     "Потери_КЗ_ВН_СН", "Потери_КЗ_ВН_НН", "Потери_КЗ_СН_НН", "Inom_СН", true};
constexpr TKindColumns kAuto{"Автотрансформатор", "Uк_ВН_СН", "Uк_ВН_НН", "Uк_СН_НН",
                             "Потери_КЗ_ВН_СН", "Потери_КЗ_ВН_НН", "Потери_КЗ_СН_НН", "Inom_СН", true};
constexpr TKindColumns kSplit{"Трансформатор_расщ_обм", "Uк_ВН_НН1", "Uк_ВН_НН2", "Uк_НН1_НН2",
                              "Потери_КЗ_ВН_НН1", "Потери_КЗ_ВН_НН2", "Потери_КЗ_НН1_НН2", "Inom_НН1", false};

// Null for a type code outside the family: such an object has no row of its
// own.
const TKindColumns* KindColumns(PowerObjectTypesConstants ObjectType) {
  switch (ObjectType) {
    case potTransformer3W: return &kThreeWinding;
    case potTransformerSW: return &kSplit;
    case potAutoTransformer: return &kAuto;
    default: return nullptr;
  }
}

QString ColumnName(const char* Column) { return QString::fromUtf8(Column); }

// The names are the same for all three kinds; 46 to 50 repeat values of
// the transformer layer under second names.
const char* const k3WNames[TPowerTransformer3W::kOwnPropertyCount] = {
    "Код_типа_трансформатора",
    "Iхх",
    "Uк_ВН_СН",
    "Uк_ВН_НН",
    "Uк_СН_НН",
    "Потери_ХХ",
    "Потери_КЗ_ВН_СН",
    "Потери_КЗ_ВН_НН",
    "Потери_КЗ_СН_НН",
    "Число_переключений_n_plus_ВН",
    "Процент_отпайки_plus_ВН",
    "Число_переключений_n_minus_ВН",
    "Процент_отпайки_minus_ВН",
    "Snom",
    "Число_переключений_n_plus_СН",
    "Процент_отпайки_plus_СН",
    "Число_переключений_n_minus_СН",
    "Процент_отпайки_minus_СН",
    "Номинальный_ток_СН",
};

}  // namespace

const TDispatchTable& TPowerTransformer3W::DispatchTable() const {
  return InterfaceDispatchTable<TPowerTransformer3W, IPowerObject, IPowerEquipment, IPowerTransformer,
                                IPowerTransformer3W, IProtectedPowerObject>();
}

bool TPowerTransformer3W::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IPowerTransformer3W::IID) {
    *obj = static_cast<IPowerTransformer3W*>(this);
    return true;
  }
  return TPowerTransformer::GetInterface(iid, obj);
}

double TPowerTransformer3W::IdleCurrent() { return OwnOrType(FIdleCurrent, FTransType.IdleCurrent); }
double TPowerTransformer3W::Uk_Hi_Me() { return OwnOrType(FUk_Hi_Me, FTransType.Uk_Hi_Me); }
double TPowerTransformer3W::Uk_Hi_Lo() { return OwnOrType(FUk_Hi_Lo, FTransType.Uk_Hi_Lo); }
double TPowerTransformer3W::Uk_Me_Lo() { return OwnOrType(FUk_Me_Lo, FTransType.Uk_Me_Lo); }
double TPowerTransformer3W::IdleLeakage() { return OwnOrType(FIdleLeakage, FTransType.IdleLeakage); }
double TPowerTransformer3W::ShortCircuitLeakage_Hi_Me() {
  return OwnOrType(FSCLeakage_Hi_Me, FTransType.ShortCircuitLeakage_Hi_Me);
}
double TPowerTransformer3W::ShortCircuitLeakage_Hi_Lo() {
  return OwnOrType(FSCLeakage_Hi_Lo, FTransType.ShortCircuitLeakage_Hi_Lo);
}
double TPowerTransformer3W::ShortCircuitLeakage_Me_Lo() {
  return OwnOrType(FSCLeakage_Me_Lo, FTransType.ShortCircuitLeakage_Me_Lo);
}
double TPowerTransformer3W::Snom() { return OwnOrType(FSnom, FTransType.Snom); }

int32_t TPowerTransformer3W::GetClimaticAllocationID() {
  return FClimaticAllocationID != 0 ? FClimaticAllocationID : FTransType.ClimaticAllocationID;
}

int32_t TPowerTransformer3W::UnomID() {
  // With a type its class stands, 0 included.
  return FTransTypeID >= 1 ? FTransType.UnomID : TPowerObject::UnomID();
}

void TPowerTransformer3W::SetTransformerTypeID(int32_t Value) {
  if (Value == FTransTypeID) return;
  FTransTypeID = Value;
  Transformer3WTypeRecord type;
  LoadTransformer3WTypeRecord(FObjectTypeID, Value, type);
  FTransType = type;
  FIdleCurrent = type.IdleCurrent;
  FIdleLeakage = type.IdleLeakage;
  FSCLeakage_Hi_Me = type.ShortCircuitLeakage_Hi_Me;
  FSCLeakage_Hi_Lo = type.ShortCircuitLeakage_Hi_Lo;
  FSCLeakage_Me_Lo = type.ShortCircuitLeakage_Me_Lo;
  FUk_Hi_Me = type.Uk_Hi_Me;
  FUk_Hi_Lo = type.Uk_Hi_Lo;
  FUk_Me_Lo = type.Uk_Me_Lo;
  FSnom = type.Snom;
  FClimaticAllocationID = type.ClimaticAllocationID;
  FTappingSchemeID = 0;
  FModified = true;
}

void TPowerTransformer3W::SetTappingSchemeID(int32_t Value) {
  if (Value == FTappingSchemeID) return;
  FTappingSchemeID = Value;
  TransTappingSchemeRecord scheme;
  LoadTransTappingSchemeRecord(FObjectTypeID, Value, scheme);
  FTappingScheme = scheme;
  FMVPositiveSwScale = scheme.MVPositiveSwScale;
  FMVPositiveSwCount = scheme.MVPositiveSwCount;
  FMVNegativeSwScale = scheme.MVNegativeSwScale;
  FMVNegativeSwCount = scheme.MVNegativeSwCount;
  SetHVPositiveSwScale(scheme.HVPositiveSwScale);
  SetHVPositiveSwCount(scheme.HVPositiveSwCount);
  SetHVNegativeSwScale(scheme.HVNegativeSwScale);
  SetHVNegativeSwCount(scheme.HVNegativeSwCount);
  FModified = true;
}

ComPtr<IPowerFactorRegulator> TPowerTransformer3W::GetMVFactorRegulator() {
  return FindRegulator(
      QStringLiteral("Код_типа_регулируемой_обмотки = 2 OR Код_типа_регулируемой_обмотки = 4"));
}

void TPowerTransformer3W::PostRows(bool IsNew) {
  TPowerTransformer::PostRows(IsNew);
  const TKindColumns* kind = KindColumns(FObjectTypeID);
  if (!kind) return;
  TClassRow row(ColumnName(kind->Table), k3WKey, FID);
  row.Int(k3WKey, FID)
      .FK(QStringLiteral("Код_типа_трансформатора"), FTransTypeID)
      .Float(QStringLiteral("Iхх"), FIdleCurrent)
      .FK(QStringLiteral("Код_схемы_отпаек"), FTappingSchemeID)
      .FK(QStringLiteral("WindingGroupID"), FWindingGroupID)
      .Float(ColumnName(kind->UkHiMe), FUk_Hi_Me)
      .Float(ColumnName(kind->UkHiLo), FUk_Hi_Lo)
      .Float(ColumnName(kind->UkMeLo), FUk_Me_Lo)
      .Float(ColumnName(kind->SCHiMe), FSCLeakage_Hi_Me)
      .Float(ColumnName(kind->SCHiLo), FSCLeakage_Hi_Lo)
      .Float(ColumnName(kind->SCMeLo), FSCLeakage_Me_Lo);
  if (kind->MediumTaps)
    row.Int(QStringLiteral("СН_число_переключ_плюс"), FMVPositiveSwCount)
        .Int(QStringLiteral("СН_число_переключ_минус"), FMVNegativeSwCount)
        .Float(QStringLiteral("СН_процент_отпайки_плюс"), FMVPositiveSwScale)
        .Float(QStringLiteral("СН_процент_отпайки_минус"), FMVNegativeSwScale);
  row.Float(ColumnName(kind->InomMV), FInomMV).Float(QStringLiteral("Потери_ХХ"), FIdleLeakage).Post();
  Transformer3WTypeRecord type;
  LoadTransformer3WTypeRecord(FObjectTypeID, FTransTypeID, type);
  FTransType = type;
  TransTappingSchemeRecord scheme;
  LoadTransTappingSchemeRecord(FObjectTypeID, FTappingSchemeID, scheme);
  FTappingScheme = scheme;
}

void TPowerTransformer3W::Refresh() {
  TPowerTransformer::Refresh();
  const TKindColumns* kind = KindColumns(FObjectTypeID);
  if (!kind) return;
  TRowsQuery q;
  TQueryGuard close{q};
  if (!OpenClassRow(q, ColumnName(kind->Table), k3WKey, FID)) {
    MarkClassRowAbsent();
    return;
  }
  const int32_t type = ApparatusInt(q, "Код_типа_трансформатора");
  FIdleCurrent = ApparatusFloat(q, "Iхх");
  FTappingSchemeID = ApparatusInt(q, "Код_схемы_отпаек");
  FWindingGroupID = ApparatusInt(q, "WindingGroupID");
  FUk_Hi_Me = ApparatusFloat(q, kind->UkHiMe);
  FUk_Hi_Lo = ApparatusFloat(q, kind->UkHiLo);
  FUk_Me_Lo = ApparatusFloat(q, kind->UkMeLo);
  FSCLeakage_Hi_Me = ApparatusFloat(q, kind->SCHiMe);
  FSCLeakage_Hi_Lo = ApparatusFloat(q, kind->SCHiLo);
  FSCLeakage_Me_Lo = ApparatusFloat(q, kind->SCMeLo);
  // The split kind keeps its medium-side taps in memory only.
  if (kind->MediumTaps) {
    FMVPositiveSwCount = ApparatusInt(q, "СН_число_переключ_плюс");
    FMVNegativeSwCount = ApparatusInt(q, "СН_число_переключ_минус");
    FMVPositiveSwScale = ApparatusFloat(q, "СН_процент_отпайки_плюс");
    FMVNegativeSwScale = ApparatusFloat(q, "СН_процент_отпайки_минус");
  }
  FInomMV = ApparatusFloat(q, kind->InomMV);
  FIdleLeakage = ApparatusFloat(q, "Потери_ХХ");
  q.Close();
  FTransTypeID = type;
  Transformer3WTypeRecord typeRecord;
  LoadTransformer3WTypeRecord(FObjectTypeID, type, typeRecord);
  FTransType = typeRecord;
  TransTappingSchemeRecord scheme;
  LoadTransTappingSchemeRecord(FObjectTypeID, FTappingSchemeID, scheme);
  FTappingScheme = scheme;
  FModified = false;
}

int32_t TPowerTransformer3W::PropertyCount() { return TPowerTransformer::PropertyCount() + kOwnPropertyCount; }

QString TPowerTransformer3W::PropertyNames(int32_t Index) {
  const int32_t own = Index - TPowerTransformer::PropertyCount();
  if (own >= 0 && own < kOwnPropertyCount) return QString::fromUtf8(k3WNames[own]);
  return TPowerTransformer::PropertyNames(Index);
}

TVariant TPowerTransformer3W::Properties(const TVariant& IndexOrName) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  switch (index - TPowerTransformer::PropertyCount()) {
    case 0: return TVariant(FTransTypeID);
    case 1: return TVariant(IdleCurrent());
    case 2: return TVariant(Uk_Hi_Me());
    case 3: return TVariant(Uk_Hi_Lo());
    case 4: return TVariant(Uk_Me_Lo());
    case 5: return TVariant(IdleLeakage());
    case 6: return TVariant(ShortCircuitLeakage_Hi_Me());
    case 7: return TVariant(ShortCircuitLeakage_Hi_Lo());
    case 8: return TVariant(ShortCircuitLeakage_Me_Lo());
    case 9: return TVariant(FHVPositiveSwCount);
    case 10: return TVariant(FHVPositiveSwScale);
    case 11: return TVariant(FHVNegativeSwCount);
    case 12: return TVariant(FHVNegativeSwScale);
    case 13: return TVariant(Snom());
    case 14: return TVariant(FMVPositiveSwCount);
    case 15: return TVariant(FMVPositiveSwScale);
    case 16: return TVariant(FMVNegativeSwCount);
    case 17: return TVariant(FMVNegativeSwScale);
    case 18: return TVariant(FInomMV);
    default: return TPowerTransformer::Properties(TVariant(index));
  }
}

void TPowerTransformer3W::SetProperties(const TVariant& IndexOrName, const TVariant& Value) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  switch (index - TPowerTransformer::PropertyCount()) {
    case 0: SetTransformerTypeID(Value.ToInteger()); break;
    case 1: SetIdleCurrent(Value.ToDouble()); break;
    case 2: SetUk_Hi_Me(Value.ToDouble()); break;
    case 3: SetUk_Hi_Lo(Value.ToDouble()); break;
    case 4: SetUk_Me_Lo(Value.ToDouble()); break;
    case 5: SetIdleLeakage(Value.ToDouble()); break;
    case 6: SetShortCircuitLeakage_Hi_Me(Value.ToDouble()); break;
    case 7: SetShortCircuitLeakage_Hi_Lo(Value.ToDouble()); break;
    case 8: SetShortCircuitLeakage_Me_Lo(Value.ToDouble()); break;
    case 9: SetHVPositiveSwCount(Value.ToInteger()); break;
    case 10: SetHVPositiveSwScale(Value.ToDouble()); break;
    case 11: SetHVNegativeSwCount(Value.ToInteger()); break;
    case 12: SetHVNegativeSwScale(Value.ToDouble()); break;
    case 13: SetSnom(Value.ToDouble()); break;
    case 14: SetMVPositiveSwCount(Value.ToInteger()); break;
    case 15: SetMVPositiveSwScale(Value.ToDouble()); break;
    case 16: SetMVNegativeSwCount(Value.ToInteger()); break;
    case 17: SetMVNegativeSwScale(Value.ToDouble()); break;
    case 18: SetInomMV(Value.ToDouble()); break;
    default: TPowerTransformer::SetProperties(TVariant(index), Value); break;
  }
}

// ---- The three kinds ----

TPowerTransformer3WProper::TPowerTransformer3WProper() { ClearTrans3WWindingGroupRecord(FWindingGroupRecord); }

const TDispatchTable& TPowerTransformer3WProper::DispatchTable() const {
  return InterfaceDispatchTable<TPowerTransformer3WProper, IPowerObject, IPowerEquipment, IPowerTransformer,
                                IPowerTransformer3W, IPowerTransformer3WProper, IProtectedPowerObject>();
}

bool TPowerTransformer3WProper::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IPowerTransformer3WProper::IID) {
    *obj = static_cast<IPowerTransformer3WProper*>(this);
    return true;
  }
  return TPowerTransformer3W::GetInterface(iid, obj);
}

void TPowerTransformer3WProper::Refresh() {
  TPowerTransformer3W::Refresh();
  LoadTrans3WWindingGroupRecord(FWindingGroupID, FWindingGroupRecord);
}

TPowerTransformerSW::TPowerTransformerSW() { ClearTransSWWindingGroupRecord(FWindingGroupRecord); }

const TDispatchTable& TPowerTransformerSW::DispatchTable() const {
  return InterfaceDispatchTable<TPowerTransformerSW, IPowerObject, IPowerEquipment, IPowerTransformer,
                                IPowerTransformer3W, IPowerTransformerSW, IProtectedPowerObject>();
}

bool TPowerTransformerSW::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IPowerTransformerSW::IID) {
    *obj = static_cast<IPowerTransformerSW*>(this);
    return true;
  }
  return TPowerTransformer3W::GetInterface(iid, obj);
}

void TPowerTransformerSW::Refresh() {
  TPowerTransformer3W::Refresh();
  LoadTransSWWindingGroupRecord(FWindingGroupID, FWindingGroupRecord);
}

TPowerTransformerAuto::TPowerTransformerAuto() { ClearTransAutoWindingGroupRecord(FWindingGroupRecord); }

const TDispatchTable& TPowerTransformerAuto::DispatchTable() const {
  return InterfaceDispatchTable<TPowerTransformerAuto, IPowerObject, IPowerEquipment, IPowerTransformer,
                                IPowerTransformer3W, IPowerTransformerAuto, IProtectedPowerObject>();
}

bool TPowerTransformerAuto::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IPowerTransformerAuto::IID) {
    *obj = static_cast<IPowerTransformerAuto*>(this);
    return true;
  }
  return TPowerTransformer3W::GetInterface(iid, obj);
}

void TPowerTransformerAuto::Refresh() {
  TPowerTransformer3W::Refresh();
  LoadTransAutoWindingGroupRecord(FWindingGroupID, FWindingGroupRecord);
}

}  // namespace tavex
