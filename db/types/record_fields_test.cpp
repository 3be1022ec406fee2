#include "db/types/record_fields.h"

#include <gtest/gtest.h>

#include <QSet>
#include <cstring>
#include <map>
#include <set>
#include <string>

namespace tavex {
namespace record_fields_test {

struct TFieldLayout {
  size_t Size;
  size_t Alignment;
};

TFieldLayout LayoutOf(TFieldKind Kind, const char* TypeName) {
  switch (Kind) {
    case TFieldKind::Text:
      return {sizeof(QString), alignof(QString)};
    case TFieldKind::Double:
    case TFieldKind::DateTime:
      return {sizeof(double), alignof(double)};
    case TFieldKind::Integer:
    case TFieldKind::Enumeration:
      return {sizeof(int32_t), alignof(int32_t)};
    case TFieldKind::WordBool:
      return {sizeof(int16_t), alignof(int16_t)};
    case TFieldKind::Record:
      if (std::strcmp(TypeName, "MeasurandTypeRecord") == 0)
        return {sizeof(MeasurandTypeRecord), alignof(MeasurandTypeRecord)};
      if (std::strcmp(TypeName, "MeterTypeRecord") == 0) return {sizeof(MeterTypeRecord), alignof(MeterTypeRecord)};
      break;
  }
  ADD_FAILURE() << "no layout for " << TypeName;
  return {1, 1};
}

template <class R>
const void* AddressOf(R& Record, const TRecordField<R>& Field) {
  switch (Field.Kind) {
    case TFieldKind::Text:
      return &(Record.*Field.Text);
    case TFieldKind::Double:
    case TFieldKind::DateTime:
      return &(Record.*Field.Double);
    case TFieldKind::Integer:
    case TFieldKind::Enumeration:
      return &(Record.*Field.Integer);
    case TFieldKind::WordBool:
      return &(Record.*Field.WordBool);
    case TFieldKind::Record:
      return Field.Nested(Record);
  }
  return nullptr;
}

size_t AlignUp(size_t Offset, size_t Alignment) { return (Offset + Alignment - 1) / Alignment * Alignment; }

// The table lists every member in declared order: each field starts where
// the one before it ends (after padding), the first at 0, and the record
// ends after the last. A member left out of the table shows as a gap. The
// member set of the kind matches the kind, and the erased list agrees.
template <class R>
void CheckTable() {
  const TRecordType& type = RecordTypeOf<R>();
  SCOPED_TRACE(type.Name);
  const auto fields = RecordFields<R>();
  ASSERT_EQ(type.Fields.size(), fields.size());
  ASSERT_FALSE(fields.empty());
  R record{};
  const auto* base = reinterpret_cast<const char*>(&record);
  size_t end = 0;
  QSet<QString> names;
  for (size_t i = 0; i < fields.size(); ++i) {
    const TRecordField<R>& f = fields[i];
    SCOPED_TRACE(f.Name);
    EXPECT_STREQ(type.Fields[i].Name, f.Name);
    EXPECT_EQ(type.Fields[i].Kind, f.Kind);
    EXPECT_TRUE(!names.contains(f.Name)) << "named twice";
    names.insert(f.Name);
    EXPECT_EQ(f.Text != nullptr, f.Kind == TFieldKind::Text);
    EXPECT_EQ(f.Double != nullptr, f.Kind == TFieldKind::Double || f.Kind == TFieldKind::DateTime);
    EXPECT_EQ(f.Integer != nullptr, f.Kind == TFieldKind::Integer || f.Kind == TFieldKind::Enumeration);
    EXPECT_EQ(f.WordBool != nullptr, f.Kind == TFieldKind::WordBool);
    EXPECT_EQ(f.Nested != nullptr, f.Kind == TFieldKind::Record);
    EXPECT_EQ(f.TypeName != nullptr, f.Kind == TFieldKind::Enumeration || f.Kind == TFieldKind::Record);
    const TFieldLayout layout = LayoutOf(f.Kind, f.TypeName);
    const size_t offset = static_cast<const char*>(AddressOf(record, f)) - base;
    EXPECT_EQ(offset, AlignUp(end, layout.Alignment)) << "a member is missing before it, or the order differs";
    end = offset + layout.Size;
  }
  EXPECT_EQ(sizeof(R), AlignUp(end, alignof(R))) << "a member is missing at the end";
  EXPECT_EQ(FindRecordType(type.Name), &type);
}

template <class... R>
void CheckTables(TRecordList<R...>) {
  (CheckTable<R>(), ...);
}

template <class... R>
constexpr size_t RecordCount(TRecordList<R...>) {
  return sizeof...(R);
}

TEST(CatalogueRecordTest, EveryTableListsItsRecordInDeclaredOrder) {
  CheckTables(TCatalogueRecords{});
  // Every record of the list has its table, and no table stands for none.
  EXPECT_EQ(RecordTypes().size(), RecordCount(TCatalogueRecords{}));
  EXPECT_EQ(FindRecordType("NoSuchRecord"), nullptr);
}

template <class... R>
std::map<std::string, int> CountFieldKinds(TRecordList<R...>, const char* FieldName) {
  std::map<std::string, int> kinds;
  (
      [&] {
        if (const TRecordField<R>* f = FindRecordField<R>(FieldName))
          kinds[RecordTypeOf<R>().Name] = static_cast<int>(f->Kind);
      }(),
      ...);
  return kinds;
}

TEST(CatalogueRecordTest, UnomIDIsADoubleInExactlyThreeRecords) {
  const auto kinds = CountFieldKinds(TCatalogueRecords{}, "UnomID");
  std::set<std::string> doubles;
  for (const auto& [record, kind] : kinds) {
    if (kind == static_cast<int>(TFieldKind::Double))
      doubles.insert(record);
    else
      EXPECT_EQ(kind, static_cast<int>(TFieldKind::Integer)) << record;
  }
  EXPECT_EQ(doubles, (std::set<std::string>{"CurrentTransTypeRecord", "FuseClipsTypeRecord", "FuseHolderTypeRecord"}));
  EXPECT_GE(kinds.size(), 10u);
}

TEST(CatalogueRecordTest, GivenNamesAreKept) {
  // Automation clients see these by their names, misspellings included.
  for (const char* record :
       {"SyncGeneratorTypeRecord", "SyncCompensatorTypeRecord", "SyncMotorTypeRecord", "AsyncMotorTypeRecord"}) {
    const TRecordType* type = FindRecordType(record);
    ASSERT_NE(type, nullptr) << record;
    EXPECT_NE(type->FindField("Weigh"), nullptr) << record;
    EXPECT_EQ(type->FindField("Weight"), nullptr) << record;
  }
  EXPECT_NE(RecordTypeOf<EarthingReactorTypeRecord>().FindField("LowerContorlLimit"), nullptr);
  EXPECT_NE(RecordTypeOf<Transformer3WTypeRecord>().FindField("TranspWeight"), nullptr);
  EXPECT_NE(RecordTypeOf<Transformer2WTypeRecord>().FindField("TransportWeight"), nullptr);
  EXPECT_NE(RecordTypeOf<PowerSwitchTypeRecord>().FindField("I_Term"), nullptr);
  EXPECT_EQ(RecordTypeOf<PowerSwitchTypeRecord>().FindField("I_term"), nullptr) << "names are matched exactly";
  EXPECT_STREQ(RecordTypeOf<OilTypeRecord>().Description, "Параметры масла");
  EXPECT_STREQ(RecordTypeOf<PowerSwitchTypeRecord>().Description,
               "Параметры выключателей (воздушные, масляные, элегазовые, вакуумные, автоматические)");
}

TEST(CatalogueRecordTest, EnumerationsAndNestedRecordsAreNamed) {
  const TFieldInfo* workClass = RecordTypeOf<WorkTypeRecord>().FindField("WorkClass");
  ASSERT_NE(workClass, nullptr);
  EXPECT_EQ(workClass->Kind, TFieldKind::Enumeration);
  EXPECT_STREQ(workClass->TypeName, "WorkClassesConstants");
  const TFieldInfo* subtype = RecordTypeOf<DefenceTypeRecord>().FindField("Subtype");
  ASSERT_NE(subtype, nullptr);
  EXPECT_STREQ(subtype->TypeName, "DefenceTypeConstants");
  EXPECT_EQ(RecordTypeOf<TariffRecord>().FindField("BeginDate")->Kind, TFieldKind::DateTime);
  EXPECT_EQ(RecordTypeOf<SwitchingRecord>().FindField("OldState")->Kind, TFieldKind::WordBool);
  // Nested records are listed before the records that hold them.
  const auto types = RecordTypes();
  const auto position = [&](const char* name) {
    for (size_t i = 0; i < types.size(); ++i)
      if (std::strcmp(types[i]->Name, name) == 0) return i;
    return types.size();
  };
  EXPECT_LT(position("MeasurandTypeRecord"), position("IndicationRecord"));
  EXPECT_LT(position("MeterTypeRecord"), position("IndicationRecord"));
  EXPECT_LT(position("IndicationRecord"), types.size());
}

// Writing through the descriptors reaches the members, nested records too.
TEST(CatalogueRecordTest, FieldsAreWrittenThroughTheirMembers) {
  IndicationRecord reading{};
  const auto* value = FindRecordField<IndicationRecord>("Value");
  const auto* measurand = FindRecordField<IndicationRecord>("Measurand");
  const auto* meter = FindRecordField<IndicationRecord>("MeterType");
  const auto* date = FindRecordField<IndicationRecord>("DateTime");
  ASSERT_TRUE(value && measurand && meter && date);
  reading.*(value->Double) = 12.5;
  reading.*(date->Double) = 45000.25;
  auto* nested = static_cast<MeasurandTypeRecord*>(measurand->Nested(reading));
  nested->*(FindRecordField<MeasurandTypeRecord>("MeasureUnit")->Text) = QStringLiteral("кВт·ч");
  auto* meterType = static_cast<MeterTypeRecord*>(meter->Nested(reading));
  meterType->*(FindRecordField<MeterTypeRecord>("ReservePower")->WordBool) = -1;
  EXPECT_EQ(reading.Value, 12.5);
  EXPECT_EQ(reading.DateTime, 45000.25);
  EXPECT_EQ(reading.Measurand.MeasureUnit, QStringLiteral("кВт·ч"));
  EXPECT_EQ(reading.MeterType.ReservePower, -1);
  EXPECT_EQ(reading.MeterType.ExceptDays, 0);

  DefenceTypeRecord defence{};
  defence.*(FindRecordField<DefenceTypeRecord>("Subtype")->Integer) = dtAutomation;
  EXPECT_EQ(defence.Subtype, 1);
  EXPECT_EQ(FindRecordField<DefenceTypeRecord>("NoSuchField"), nullptr);
}

}  // namespace record_fields_test
}  // namespace tavex
