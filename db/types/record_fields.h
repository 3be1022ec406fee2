#pragma once
// Field descriptor tables of the catalogue records: for every record its
// name, its help text and its fields in declared order, each with its name,
// its kind and the member it reads and writes. The loaders fill a record
// through these tables by the field names of the column maps, and automation
// clients that see records by name go through the same tables.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "db/types/catalogue_records.h"

namespace tavex {

enum class TFieldKind : uint8_t {
  Text,         // QString
  Double,       // double
  Integer,      // int32_t
  WordBool,     // int16_t, -1 true, 0 false
  DateTime,     // TDateTime (a double)
  Enumeration,  // int32_t holding a type-library enumeration value
  Record,       // a nested record
};

struct TRecordType;

// One field as every record's table lists it, without its member.
struct TFieldInfo {
  const char* Name = nullptr;
  TFieldKind Kind = TFieldKind::Text;
  // The enumeration's or the nested record's type name; nullptr otherwise.
  const char* TypeName = nullptr;
};

// One field of record R with its member: the pointer of the field's kind is
// set, the others are null (Double serves DateTime too, Integer serves
// Enumeration). A nested record is reached through Nested.
template <class R>
struct TRecordField {
  const char* Name = nullptr;
  TFieldKind Kind = TFieldKind::Text;
  QString R::*Text = nullptr;
  double R::*Double = nullptr;
  int32_t R::*Integer = nullptr;
  int16_t R::*WordBool = nullptr;
  void* (*Nested)(R&) = nullptr;
  const char* TypeName = nullptr;

  constexpr TFieldInfo Info() const { return {Name, Kind, TypeName}; }
};

struct TRecordType {
  const char* Name = nullptr;
  const char* Description = nullptr;  // the record's help text, may be empty
  std::span<const TFieldInfo> Fields;

  // The field of that exact name; nullptr when the record has none.
  const TFieldInfo* FindField(std::string_view FieldName) const {
    for (const TFieldInfo& f : Fields)
      if (FieldName == f.Name) return &f;
    return nullptr;
  }
};

// The descriptor table and the type of record R (specialised for every record).
template <class R>
std::span<const TRecordField<R>> RecordFields();
template <class R>
const TRecordType& RecordTypeOf();

// Every record type, nested records before the records that hold them.
std::span<const TRecordType* const> RecordTypes();

// The record type of that name; nullptr when there is none.
inline const TRecordType* FindRecordType(std::string_view Name) {
  for (const TRecordType* t : RecordTypes())
    if (Name == t->Name) return t;
  return nullptr;
}

// The field of record R of that exact name; nullptr when R has none.
template <class R>
const TRecordField<R>* FindRecordField(std::string_view Name) {
  for (const TRecordField<R>& f : RecordFields<R>())
    if (Name == f.Name) return &f;
  return nullptr;
}

namespace record_fields {

// Builders of the descriptor tables: the kind follows the member's type.
template <class R>
constexpr TRecordField<R> Field(const char* Name, QString R::*Member) {
  TRecordField<R> f{Name, TFieldKind::Text};
  f.Text = Member;
  return f;
}
template <class R>
constexpr TRecordField<R> Field(const char* Name, double R::*Member) {
  TRecordField<R> f{Name, TFieldKind::Double};
  f.Double = Member;
  return f;
}
template <class R>
constexpr TRecordField<R> Field(const char* Name, int32_t R::*Member) {
  TRecordField<R> f{Name, TFieldKind::Integer};
  f.Integer = Member;
  return f;
}
template <class R>
constexpr TRecordField<R> Field(const char* Name, int16_t R::*Member) {
  TRecordField<R> f{Name, TFieldKind::WordBool};
  f.WordBool = Member;
  return f;
}
template <class R>
constexpr TRecordField<R> DateTimeField(const char* Name, TDateTime R::*Member) {
  TRecordField<R> f{Name, TFieldKind::DateTime};
  f.Double = Member;
  return f;
}
template <class R>
constexpr TRecordField<R> EnumerationField(const char* Name, int32_t R::*Member, const char* Enumeration) {
  TRecordField<R> f{Name, TFieldKind::Enumeration};
  f.Integer = Member;
  f.TypeName = Enumeration;
  return f;
}
template <class R, class N, N R::*Member>
void* NestedRecordAddress(R& Record) {
  return &(Record.*Member);
}
template <class R, class N, N R::*Member>
constexpr TRecordField<R> NestedField(const char* Name, const char* RecordName) {
  TRecordField<R> f{Name, TFieldKind::Record};
  f.Nested = &NestedRecordAddress<R, N, Member>;
  f.TypeName = RecordName;
  return f;
}

template <class R, size_t N>
constexpr std::array<TFieldInfo, N> FieldInfos(const std::array<TRecordField<R>, N>& Fields) {
  std::array<TFieldInfo, N> infos{};
  for (size_t i = 0; i < N; ++i) infos[i] = Fields[i].Info();
  return infos;
}

}  // namespace record_fields

#define TAVEX_RECORD_FIELDS(R)                        \
  template <>                                         \
  std::span<const TRecordField<R>> RecordFields<R>(); \
  template <>                                         \
  const TRecordType& RecordTypeOf<R>();

TAVEX_RECORD_FIELDS(OilTypeRecord)
TAVEX_RECORD_FIELDS(OilCoolerTypeRecord)
TAVEX_RECORD_FIELDS(OilPumpTypeRecord)
TAVEX_RECORD_FIELDS(RadiatorTypeRecord)
TAVEX_RECORD_FIELDS(OilInputTypeRecord)
TAVEX_RECORD_FIELDS(SolidInputTypeRecord)
TAVEX_RECORD_FIELDS(Transformer2WTypeRecord)
TAVEX_RECORD_FIELDS(Transformer3WTypeRecord)
TAVEX_RECORD_FIELDS(LinearControlTypeRecord)
TAVEX_RECORD_FIELDS(EarthingReactorTypeRecord)
TAVEX_RECORD_FIELDS(CurrentLimitReactorTypeRecord)
TAVEX_RECORD_FIELDS(ShuntReactorTypeRecord)
TAVEX_RECORD_FIELDS(SupportTypeRecord)
TAVEX_RECORD_FIELDS(CellTypeRecord)
TAVEX_RECORD_FIELDS(WireTypeRecord)
TAVEX_RECORD_FIELDS(WireParamRecord)
TAVEX_RECORD_FIELDS(CableTypeRecord)
TAVEX_RECORD_FIELDS(RopeTypeRecord)
TAVEX_RECORD_FIELDS(SupportBaseTypeRecord)
TAVEX_RECORD_FIELDS(SwitchTypeRecord)
TAVEX_RECORD_FIELDS(CurrentTransTypeRecord)
TAVEX_RECORD_FIELDS(AccurCurrentTransRecord)
TAVEX_RECORD_FIELDS(VoltageTransTypeRecord)
TAVEX_RECORD_FIELDS(ArmatureTypeRecord)
TAVEX_RECORD_FIELDS(PowerSwitchTypeRecord)
TAVEX_RECORD_FIELDS(DisconnectorTypeRecord)
TAVEX_RECORD_FIELDS(KnifeSwitchTypeRecord)
TAVEX_RECORD_FIELDS(ContactorTypeRecord)
TAVEX_RECORD_FIELDS(CapacitorTypeRecord)
TAVEX_RECORD_FIELDS(SolenoidStarterTypeRecord)
TAVEX_RECORD_FIELDS(DischargerTypeRecord)
TAVEX_RECORD_FIELDS(PreventerTypeRecord)
TAVEX_RECORD_FIELDS(MeterTypeRecord)
TAVEX_RECORD_FIELDS(MeasurandTypeRecord)
TAVEX_RECORD_FIELDS(MeasurandLimitRecord)
TAVEX_RECORD_FIELDS(RFFilterTypeRecord)
TAVEX_RECORD_FIELDS(DevTypeMeasurandTypeRecord)
TAVEX_RECORD_FIELDS(DispatchOfficeRecord)
TAVEX_RECORD_FIELDS(WorkTypeRecord)
TAVEX_RECORD_FIELDS(MeasurintTypeRecord)
TAVEX_RECORD_FIELDS(DefectTypeRecord)
TAVEX_RECORD_FIELDS(HangingInsulatorTypeRecord)
TAVEX_RECORD_FIELDS(StandoffInsulatorTypeRecord)
TAVEX_RECORD_FIELDS(BushingInsulatorTypeRecord)
TAVEX_RECORD_FIELDS(SupportInsulatorTypeRecord)
TAVEX_RECORD_FIELDS(DamperTypeRecord)
TAVEX_RECORD_FIELDS(GuardRingTypeRecord)
TAVEX_RECORD_FIELDS(SyncGeneratorTypeRecord)
TAVEX_RECORD_FIELDS(SyncCompensatorTypeRecord)
TAVEX_RECORD_FIELDS(SyncMotorTypeRecord)
TAVEX_RECORD_FIELDS(AsyncMotorTypeRecord)
TAVEX_RECORD_FIELDS(LineSegmentTypeRecord)
TAVEX_RECORD_FIELDS(ConnectorTypeRecord)
TAVEX_RECORD_FIELDS(MountingMethodRecord)
TAVEX_RECORD_FIELDS(AccurVoltageTransClassRecord)
TAVEX_RECORD_FIELDS(ContactTypeRecord)
TAVEX_RECORD_FIELDS(CommutationTypeRecord)
TAVEX_RECORD_FIELDS(MnfFactoryRecord)
TAVEX_RECORD_FIELDS(ClimaticImplementationRecord)
TAVEX_RECORD_FIELDS(ObjectTypeRecord)
TAVEX_RECORD_FIELDS(ConsumingObjectTypeRecord)
TAVEX_RECORD_FIELDS(PersonnelRecord)
TAVEX_RECORD_FIELDS(DefenceTypeRecord)
TAVEX_RECORD_FIELDS(TariffRecord)
TAVEX_RECORD_FIELDS(TransTappingSchemeRecord)
TAVEX_RECORD_FIELDS(DefenceServiceGroupRecord)
TAVEX_RECORD_FIELDS(LoadSchemeRecord)
TAVEX_RECORD_FIELDS(DriveTypeRecord)
TAVEX_RECORD_FIELDS(AnchorPlateTypeRecord)
TAVEX_RECORD_FIELDS(RigelTypeRecord)
TAVEX_RECORD_FIELDS(PostTypeRecord)
TAVEX_RECORD_FIELDS(FuseClipsTypeRecord)
TAVEX_RECORD_FIELDS(FuseHolderTypeRecord)
TAVEX_RECORD_FIELDS(OrganizationRecord)
TAVEX_RECORD_FIELDS(IndividualRecord)
TAVEX_RECORD_FIELDS(LocalityRecord)
TAVEX_RECORD_FIELDS(StreetRecord)
TAVEX_RECORD_FIELDS(SwitchingRecord)
TAVEX_RECORD_FIELDS(Trans2WWindingGroupRecord)
TAVEX_RECORD_FIELDS(Trans3WWindingGroupRecord)
TAVEX_RECORD_FIELDS(TransSWWindingGroupRecord)
TAVEX_RECORD_FIELDS(TransAutoWindingGroupRecord)
TAVEX_RECORD_FIELDS(IndicationRecord)

#undef TAVEX_RECORD_FIELDS

// Every record type as a list of types, for code that handles each in turn.
template <class... R>
struct TRecordList {};
using TCatalogueRecords = TRecordList<
    OilTypeRecord, OilCoolerTypeRecord, OilPumpTypeRecord, RadiatorTypeRecord, OilInputTypeRecord, SolidInputTypeRecord,
    Transformer2WTypeRecord, Transformer3WTypeRecord, LinearControlTypeRecord, EarthingReactorTypeRecord,
    CurrentLimitReactorTypeRecord, ShuntReactorTypeRecord, SupportTypeRecord, CellTypeRecord, WireTypeRecord,
    WireParamRecord, CableTypeRecord, RopeTypeRecord, SupportBaseTypeRecord, SwitchTypeRecord, CurrentTransTypeRecord,
    AccurCurrentTransRecord, VoltageTransTypeRecord, ArmatureTypeRecord, PowerSwitchTypeRecord, DisconnectorTypeRecord,
    KnifeSwitchTypeRecord, ContactorTypeRecord, CapacitorTypeRecord, SolenoidStarterTypeRecord, DischargerTypeRecord,
    PreventerTypeRecord, MeterTypeRecord, MeasurandTypeRecord, MeasurandLimitRecord, RFFilterTypeRecord,
    DevTypeMeasurandTypeRecord, DispatchOfficeRecord, WorkTypeRecord, MeasurintTypeRecord, DefectTypeRecord,
    HangingInsulatorTypeRecord, StandoffInsulatorTypeRecord, BushingInsulatorTypeRecord, SupportInsulatorTypeRecord,
    DamperTypeRecord, GuardRingTypeRecord, SyncGeneratorTypeRecord, SyncCompensatorTypeRecord, SyncMotorTypeRecord,
    AsyncMotorTypeRecord, LineSegmentTypeRecord, ConnectorTypeRecord, MountingMethodRecord,
    AccurVoltageTransClassRecord, ContactTypeRecord, CommutationTypeRecord, MnfFactoryRecord,
    ClimaticImplementationRecord, ObjectTypeRecord, ConsumingObjectTypeRecord, PersonnelRecord, DefenceTypeRecord,
    TariffRecord, TransTappingSchemeRecord, DefenceServiceGroupRecord, LoadSchemeRecord, DriveTypeRecord,
    AnchorPlateTypeRecord, RigelTypeRecord, PostTypeRecord, FuseClipsTypeRecord, FuseHolderTypeRecord,
    OrganizationRecord, IndividualRecord, LocalityRecord, StreetRecord, SwitchingRecord, Trans2WWindingGroupRecord,
    Trans3WWindingGroupRecord, TransSWWindingGroupRecord, TransAutoWindingGroupRecord, IndicationRecord>;

}  // namespace tavex
