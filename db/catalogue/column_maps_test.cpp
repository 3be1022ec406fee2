/*
 * Checks the catalogue column maps against the record descriptions and against literal expected
 * values. One test walks the whole span from Catalogues() and enforces the structural rules:
 * unique names, existing fields, gapless list positions. The others pin single entries that such a
 * walk cannot judge, such as which column fills a field for a given kind of switch or transformer.
 * They find a catalogue by table, dictionary or object type, then a row by column or automation
 * name, and compare its field, list, position or type. The maps are only read, so the tests can
 * run in any order.
 */
#include "db/catalogue/column_maps.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QStringList>
#include <cstring>

namespace tavex {
namespace column_maps_test {

// Decodes explicitly as UTF-8, so that the Cyrillic table and column literals compare correctly
// with QString values.
QString Text(const char* Utf8) { return QString::fromUtf8(Utf8); }

// Turns an unknown table into an exception that carries its name, which GoogleTest reports as a
// failure of the calling test, where a null result would be dereferenced. The reference is to the
// map's own entry, not to a copy.
const TCatalogue& CatalogueOf(const char* Table) {
  const TCatalogue* c = FindCatalogue(Text(Table));
  if (!c) throw std::runtime_error(std::string("no catalogue ") + Table);
  return *c;
}

// "R3", "O12" or "-" for the row of a column.
QString Entry(const TCatalogue& Catalogue, const char* Column) {
  // A column the catalogue lacks gives "no column", which stays distinct from "-", a column that
  // is mapped but stands in neither list.
  const TColumnMapRow* row = Catalogue.FindColumn(Column);
  if (!row) return "no column";
  switch (row->List) {
    case TParamList::Required:
      return "R" + QString::number(row->Position);
    case TParamList::Optional:
      return "O" + QString::number(row->Position);
    case TParamList::None:
      break;
  }
  return "-";
}

// Finds a row by the name automation clients use. Rows in no list have a null ProgName, so the
// null test must come before strcmp. The comparison is case-sensitive: "I_term" does not match
// "I_Term". The first match is enough, because EveryMapIsConsistent holds the names unique within
// a catalogue.
const TColumnMapRow* ByProgName(const TCatalogue& Catalogue, const char* ProgName) {
  for (const TColumnMapRow& row : Catalogue.Rows)
    if (row.ProgName && std::strcmp(row.ProgName, ProgName) == 0) return &row;
  return nullptr;
}

// A list entry's type fits the field it stands for, where the loader reads
// one (the exceptions are the lists' own, kept as clients know them).
bool TypeFits(TFieldKind Kind, ParamTypeConstants Type) {
  switch (Kind) {
    case TFieldKind::Text:
      return Type == ptString;
    case TFieldKind::Double:
      // A double field may be listed as an integer, but not the reverse: an integer field listed
      // as ptFloat counts as a mismatch, since a fraction would have no place in it.
      return Type == ptFloat || Type == ptInteger;
    case TFieldKind::Integer:
    case TFieldKind::Enumeration:
      return Type == ptInteger;
    case TFieldKind::WordBool:
      return Type == ptBool;
    case TFieldKind::DateTime:
      return Type == ptDateTime;
    case TFieldKind::Record:
      // A nested record has no single-value list type, so a listed row that names such a field is
      // reported.
      return false;
  }
  return false;
}

// The sets declared here span the whole walk, while those inside the loop restart with each
// catalogue. A column name may therefore recur in different tables but not within one. A failed
// ASSERT ends the walk, leaving later catalogues unchecked; a failed EXPECT lets it go on.
TEST(ColumnMapsTest, EveryMapIsConsistent) {
  QSet<QString> tables;
  QSet<int> dictionaries;
  // Mismatches are collected instead of failing on the spot, because a known set of them is
  // expected and compared after the loop.
  QStringList typeMismatches;
  QSet<QString> loaders;
  for (const TCatalogue& c : Catalogues()) {
    SCOPED_TRACE(c.Table);
    EXPECT_FALSE(tables.contains(Text(c.Table))) << "table mapped twice";
    tables.insert(Text(c.Table));
    // Must stop the test here, as the next line calls through this pointer.
    ASSERT_NE(c.Record, nullptr);
    const TRecordType& record = c.Record();
    ASSERT_FALSE(c.Rows.empty());
    // pdNone is shared by the catalogues without parameter lists, so it is kept out of the
    // uniqueness and lookup checks.
    if (c.Dictionary != pdNone) {
      EXPECT_FALSE(dictionaries.contains(c.Dictionary)) << "dictionary mapped twice";
      dictionaries.insert(c.Dictionary);
      // Compares addresses: the lookup must return the very element of Catalogues(), not an equal
      // one elsewhere.
      EXPECT_EQ(FindCatalogue(c.Dictionary), &c);
    }
    EXPECT_EQ(FindCatalogue(Text(c.Table)), &c);
    // Both sides are truth values, so this demands that a loader name and an access mode are
    // either both given or both absent. The next check ties the component name to ComponentTable
    // in the same way.
    EXPECT_EQ(c.Loader != nullptr, c.Access != TCatalogueAccess::None);
    EXPECT_EQ(c.Component != nullptr, c.Access == TCatalogueAccess::ComponentTable);
    // A set, so a loader shared by a family of tables counts once in the total checked at the end.
    if (c.Loader) loaders.insert(Text(c.Loader));

    QSet<QString> columns, progNames, fields;
    QList<int> required, optional;
    for (const TColumnMapRow& row : c.Rows) {
      SCOPED_TRACE(row.Column);
      // The server folds names to lower case: a column is named once.
      EXPECT_FALSE(columns.contains(Text(row.Column).toLower())) << "column mapped twice";
      // Stored folded, so "R0" followed by "r0" in one table is reported as a repeat.
      columns.insert(Text(row.Column).toLower());
      // A null field marks a column the loader does not read; the checks against the record apply
      // only to the others.
      if (row.Field) {
        const TFieldInfo* field = record.FindField(row.Field);
        ASSERT_NE(field, nullptr) << row.Field << " is no field of " << record.Name;
        EXPECT_FALSE(fields.contains(row.Field)) << "field filled twice";
        fields.insert(row.Field);
        // Only listed rows are compared, since an unlisted row may simply carry the default
        // ptString, which says nothing about its field.
        if (row.List != TParamList::None && !TypeFits(field->Kind, row.ParamType))
          typeMismatches << Text(c.Table) + "." + Text(row.Column);
      }
      // An implication in one direction: a field requires a loader, but a loader may leave a
      // column unread.
      EXPECT_EQ(c.Loader != nullptr || row.Field == nullptr, true) << "a field without a loader";
      if (row.List == TParamList::None) {
        EXPECT_EQ(row.ProgName, nullptr);
        EXPECT_NE(row.Field, nullptr) << "a column in no list and read by no loader";
        // Keeps the position of an unlisted row out of the sequences checked below.
        continue;
      }
      ASSERT_NE(row.ProgName, nullptr);
      EXPECT_FALSE(progNames.contains(Text(row.ProgName))) << row.ProgName << " named twice";
      // One set serves both lists, so a name cannot be required and optional at once.
      progNames.insert(Text(row.ProgName));
      (row.List == TParamList::Required ? required : optional).append(row.Position);
    }
    // Positions are 1..n in each list, each once.
    std::sort(required.begin(), required.end());
    std::sort(optional.begin(), optional.end());
    // After sorting, element i must be i + 1, so a gap, a repeat or a wrong start fails: positions
    // 1, 2, 2 fail at index 2, where 3 is expected. The rows themselves need not be stored in list
    // order.
    for (int i = 0; i < required.size(); ++i) EXPECT_EQ(required[i], i + 1) << "required positions";
    for (int i = 0; i < optional.size(); ++i) EXPECT_EQ(optional[i], i + 1) << "optional positions";
    // A catalogue has list entries exactly when it belongs to a dictionary.
    EXPECT_EQ(c.Dictionary == pdNone, required.isEmpty() && optional.isEmpty());
  }
  // The lists type these values other than the record does; clients know
  // them so, and the loaders read the record's type.
  EXPECT_EQ(typeMismatches,
            (QStringList{"DictTrans2WWindingGroups.HVSchemeID", "DictTrans2WWindingGroups.LVSchemeID",
                         "DictTrans3WWindingGroups.HVSchemeID", "DictTrans3WWindingGroups.MVSchemeID",
                         "DictTrans3WWindingGroups.LVSchemeID", "DictTransSWWindingGroups.HVSchemeID",
                         "DictTransSWWindingGroups.LV1SchemeID", "DictTransSWWindingGroups.LV2SchemeID",
                         "DictTransAutoWindingGroups.HVMVSchemeID", "DictTransAutoWindingGroups.LVSchemeID",
                         "Спр_парам_проводов.Код_Unom_исп", "Справочник_измерительных_приборов.Номинальное_напряжение",
                         "Справочник_измерительных_приборов.Количество_тарифных_зон", "ConsumingObjectTypes.Category"}))
      << typeMismatches.join("\n").toStdString();
  // Adding or removing a catalogue changes this total, and a new distinct loader name changes the
  // next one. There are fewer loaders than catalogues because families share one and some tables
  // have none.
  EXPECT_EQ(Catalogues().size(), 91u);
  EXPECT_EQ(loaders.size(), 56);
  EXPECT_EQ(FindCatalogue(QStringLiteral("Справочник_чего_нет")), nullptr);
  // pdNone must find nothing, even though catalogues without lists carry that very value.
  EXPECT_EQ(FindCatalogue(pdNone), nullptr);
  EXPECT_EQ(FindCatalogue(pdRoofType), nullptr);
}

// One switch column can take a different list position for each kind, so the same column is
// checked here in several catalogues.
TEST(ColumnMapsTest, SwitchListsByKind) {
  const TCatalogue& automatic = *PowerSwitchCatalogue(potAutoSwitch);
  const TCatalogue& oil = *PowerSwitchCatalogue(potOilSwitch);
  const TCatalogue& vacuum = *PowerSwitchCatalogue(potVacuumSwitch);
  // The automatic switches have the cycle limits ahead of the repair periods.
  EXPECT_EQ(Entry(automatic, "Общ_пред_ВО"), "O11");
  EXPECT_EQ(Entry(automatic, "Общ_пред_ВО_под_нагр"), "O12");
  EXPECT_EQ(Entry(automatic, "Период_капремонта"), "O13");
  EXPECT_EQ(Entry(oil, "Общ_пред_ВО"), "O19");
  EXPECT_EQ(Entry(oil, "Общ_пред_ВО_под_нагр"), "O20");
  EXPECT_EQ(ByProgName(automatic, "Cyclelimit")->Position, 11);
  EXPECT_EQ(ByProgName(oil, "CyclelimitLoad")->Position, 20);
  // ... and their loader reads them for every kind but the automatic one.
  EXPECT_EQ(automatic.FindColumn("Общ_пред_ВО")->Field, nullptr);
  EXPECT_STREQ(oil.FindColumn("Общ_пред_ВО")->Field, "Cyclelimit");
  EXPECT_STREQ(automatic.FindColumn("Пред_откл_способность")->Field, "IlimitturnOff");
  // A column that the kind's table lacks has no row at all, unlike an unread column, whose row
  // exists with a null field.
  EXPECT_EQ(oil.FindColumn("Пред_откл_способность"), nullptr);
  // Automation names that differ in case from the record fields.
  for (const auto& [progName, field] : {std::pair{"I_term", "I_Term"}, std::pair{"t_term", "t_Term"}}) {
    // The lookup uses the clients' spelling and the result must name the record's spelling, so
    // neither may be adjusted to match the other.
    const TColumnMapRow* row = ByProgName(oil, progName);
    ASSERT_NE(row, nullptr) << progName;
    EXPECT_STREQ(row->Field, field);
  }
  const TColumnMapRow* electrodynamic = ByProgName(vacuum, "I_electrodynamic");
  ASSERT_NE(electrodynamic, nullptr);
  EXPECT_STREQ(electrodynamic->Field, "I_Electrodynamic");
  EXPECT_STREQ(electrodynamic->Column, "I_электродинамич");
  // The drive type is listed but read into no field.
  EXPECT_EQ(Entry(automatic, "Тип_привода"), "O10");
  EXPECT_EQ(oil.FindColumn("Тип_привода")->Field, nullptr);
  // Weights by kind: the total weight from "Полная_масса" or "Масса".
  EXPECT_STREQ(vacuum.FindColumn("Полная_масса")->Field, "TotalWeight");
  // Different columns fill the same field, depending on the kind of switch.
  EXPECT_STREQ(PowerSwitchCatalogue(potLoadSwitch)->FindColumn("Масса")->Field, "TotalWeight");
  EXPECT_EQ(oil.FindColumn("Полная_масса"), nullptr);
  // The columns the loader tests for before reading.
  for (const TCatalogue* c : {&automatic, &oil}) {
    QStringList optionalColumns;
    for (const TColumnMapRow& row : c->Rows)
      if (row.Optional) optionalColumns << Text(row.Column);
    // The comparison is order-sensitive, so it also fixes the row order of these four columns. The
    // automatic switches carry the mark on the cycle limits too, although their rows name no
    // field.
    EXPECT_EQ(optionalColumns,
              (QStringList{"Период_капремонта", "Период_текремонта", "Общ_пред_ВО", "Общ_пред_ВО_под_нагр"}));
  }
  // The mark is confined to catalogues that fill PowerSwitchTypeRecord; a row elsewhere that sets
  // it fails here.
  for (const TCatalogue& c : Catalogues())
    if (std::strcmp(c.Record().Name, "PowerSwitchTypeRecord") != 0) {
      for (const TColumnMapRow& row : c.Rows) EXPECT_FALSE(row.Optional) << c.Table << " " << row.Column;
    }
}

TEST(ColumnMapsTest, FamiliesByObjectType) {
  const std::pair<PowerObjectTypesConstants, const char*> switches[] = {
      {potOilSwitch, "Справочник_масляных_выключателей"},
      {potVacuumSwitch, "Справочник_вакуумных_выключателей"},
      {potAirSwitch, "Справочник_воздушных_выключателей"},
      {potGasSwitch, "Справочник_элегазовых_выключателей"},
      {potLoadSwitch, "Справочник_выключателей_нагрузки"},
      {potElectromagneticSwitch, "Справочник_электромагнитных_выключателей"},
      {potAutoSwitch, "Спр_автоматических_выкл"},
  };
  for (const auto& [type, table] : switches) {
    const TCatalogue* c = PowerSwitchCatalogue(type);
    // Stops before the null pointer would be dereferenced; the object type is printed as a number
    // to identify the failing pair.
    ASSERT_NE(c, nullptr) << ObjectKindNumber(type);
    EXPECT_STREQ(c->Table, table);
    EXPECT_STREQ(c->Loader, "LoadPowerSwitchTypeRecord");
  }
  EXPECT_STREQ(PowerSwitchCatalogue(potAutoSwitch)->Component, "AutoSwitchDictTable");
  EXPECT_EQ(PowerSwitchCatalogue(potTiristorSwitch), nullptr);
  EXPECT_EQ(PowerSwitchCatalogue(potDisconnector), nullptr);

  EXPECT_STREQ(Transformer3WCatalogue(potTransformer3W)->Table, "Справочник_трехобм_тр");
  EXPECT_STREQ(Transformer3WCatalogue(potTransformerSW)->Table, "Справочник_тр_расщ_обм");
  EXPECT_STREQ(Transformer3WCatalogue(potAutoTransformer)->Table, "Справочник_автотрансформаторов");
  // Two-winding transformers are outside this family, though they do belong to the tapping-scheme
  // family below.
  EXPECT_EQ(Transformer3WCatalogue(potTransformer2W), nullptr);

  EXPECT_STREQ(TappingSchemeCatalogue(potTransformer2W)->Table, "Спр_отпаек_двухобм_тр");
  EXPECT_STREQ(TappingSchemeCatalogue(potTransformer3W)->Table, "Спр_отпаек_трехобм_тр");
  EXPECT_STREQ(TappingSchemeCatalogue(potTransformerSW)->Table, "Спр_отпаек_тр_расщ_обм");
  EXPECT_STREQ(TappingSchemeCatalogue(potAutoTransformer)->Table, "Спр_отпаек_автотранс");
  EXPECT_EQ(TappingSchemeCatalogue(potLinearControl), nullptr);
  // The medium-voltage taps exist for three-winding and auto-transformers only.
  for (const PowerObjectTypesConstants type : kTappingSchemeKinds) {
    const bool medium = type == potTransformer3W || type == potAutoTransformer;
    const TCatalogue& c = *TappingSchemeCatalogue(type);
    // Six rows are common to the four kinds, and the medium-voltage side adds four more, which
    // gives ten.
    EXPECT_EQ(c.Rows.size(), medium ? 10u : 6u) << ObjectKindNumber(type);
    EXPECT_EQ(c.FindColumn("СН_число_переключ_плюс") != nullptr, medium) << ObjectKindNumber(type);
    // Position 4 holds with and without the medium-voltage rows, so those must not shift the
    // entries that the kinds have in common.
    EXPECT_EQ(Entry(c, "ВН_процент_отпайки_минус"), "O4");
  }
}

// A split-winding transformer has two low-voltage windings and no medium one. It shares the
// three-winding record by putting the first low-voltage winding into the "Me" fields and the
// second into the "Lo" fields.
TEST(ColumnMapsTest, SplitWindingTransformersFillTheSameFields) {
  const TCatalogue& split = *Transformer3WCatalogue(potTransformerSW);
  const TCatalogue& three = *Transformer3WCatalogue(potTransformer3W);
  const TCatalogue& autoTransformer = *Transformer3WCatalogue(potAutoTransformer);
  EXPECT_STREQ(split.FindColumn("Unom_НН1")->Field, "Unom_Me");
  EXPECT_STREQ(split.FindColumn("Unom_НН2")->Field, "Unom_Lo");
  EXPECT_STREQ(split.FindColumn("Uк_НН1_НН2")->Field, "Uk_Me_Lo");
  EXPECT_STREQ(split.FindColumn("Потери_КЗ_НН1_НН2")->Field, "ShortCircuitLeakage_Me_Lo");
  EXPECT_EQ(split.FindColumn("Unom_СН"), nullptr);
  EXPECT_STREQ(three.FindColumn("Unom_СН")->Field, "Unom_Me");
  EXPECT_STREQ(autoTransformer.FindColumn("Uк_СН_НН")->Field, "Uk_Me_Lo");
  // Same entries in the same positions; the auto-transformers name one differently.
  ASSERT_EQ(split.Rows.size(), three.Rows.size());
  for (size_t i = 0; i < three.Rows.size(); ++i) {
    // Compares row by row, so the kinds must keep the same row order as well as the same content.
    EXPECT_STREQ(split.Rows[i].Field, three.Rows[i].Field);
    EXPECT_EQ(split.Rows[i].Position, three.Rows[i].Position);
    EXPECT_EQ(autoTransformer.Rows[i].Position, three.Rows[i].Position);
  }
  EXPECT_STREQ(three.FindColumn("ClimaticAllocationID")->ProgName, "ClimaticAllocationID");
  EXPECT_STREQ(split.FindColumn("ClimaticAllocationID")->ProgName, "ClimaticAllocationID");
  // Only the clients' name differs for auto-transformers; column and field stay the same.
  EXPECT_STREQ(autoTransformer.FindColumn("ClimaticAllocationID")->ProgName, "ClimaticAllocation");
  EXPECT_STREQ(autoTransformer.FindColumn("ClimaticAllocationID")->Field, "ClimaticAllocationID");
}

TEST(ColumnMapsTest, ListsOfOtherCatalogues) {
  // The drive list names its values with Cyrillic letters, and "Iопер" as
  // the operating voltage.
  const TCatalogue& drives = CatalogueOf("Справочник_типов_приводов");
  EXPECT_EQ(drives.Params(TParamList::Required).size(), 2);
  EXPECT_STREQ(ByProgName(drives, "Uном")->Column, "Uном");
  EXPECT_STREQ(ByProgName(drives, "Iном")->Column, "Iном");
  EXPECT_STREQ(ByProgName(drives, "Uоперативное")->Column, "Iопер");
  // A catalogue can offer parameter lists without a loader; its rows then name no fields.
  EXPECT_EQ(drives.Loader, nullptr);

  // The work kinds' interval entry writes the column the record reads.
  const TCatalogue& works = CatalogueOf("Справочник_видов_работ");
  const TColumnMapRow* interval = ByProgName(works, "StandartInterval");
  ASSERT_NE(interval, nullptr);
  EXPECT_STREQ(interval->Column, "Нормативный_период");
  // The automation name and the record field share this spelling, and both are matched exactly.
  EXPECT_STREQ(interval->Field, "StandartInterval");
  EXPECT_EQ(Entry(works, "Нормативный_период"), "O1");

  // The one entry with a bracket in its name, kept as clients send it.
  int brackets = 0;
  // Searches the whole set of maps for either bracket, so a second such name would fail both the
  // count and the comparisons with this one entry.
  for (const TCatalogue& c : Catalogues())
    for (const TColumnMapRow& row : c.Rows)
      if (row.ProgName && std::strpbrk(row.ProgName, "[]")) {
        ++brackets;
        EXPECT_STREQ(c.Table, "Спр_типов_участков");
        EXPECT_STREQ(row.ProgName, "UsedInTotal[LineLength");
        EXPECT_STREQ(row.Column, "Учитывать_в_длине_линии");
      }
  EXPECT_EQ(brackets, 1);

  // Two loaders read a key column into the record.
  EXPECT_STREQ(CatalogueOf("Спр_групп_ТО_УРЗА").FindColumn("Код_группы_ТО")->Field, "GroupID");
  EXPECT_STREQ(CatalogueOf("Пределы_измеряемых_величин").FindColumn("Код_предела")->Field, "LimitID");
  // The oil cleaners' output is the pumps' discharge; fans have no sizes.
  EXPECT_STREQ(CatalogueOf("Справочник_типов_маслоочистителей").FindColumn("Производительность")->Field, "Discharge");
  EXPECT_EQ(CatalogueOf("Справочник_типов_вентиляторов").FindColumn("Ширина"), nullptr);
  // Current transformers read the voltage class into a double field,
  // voltage transformers into an integer one.
  EXPECT_EQ(RecordTypeOf<CurrentTransTypeRecord>().FindField("UnomID")->Kind, TFieldKind::Double);
  EXPECT_EQ(RecordTypeOf<VoltageTransTypeRecord>().FindField("UnomID")->Kind, TFieldKind::Integer);
  EXPECT_STREQ(CatalogueOf("Справочник_трансформаторов_тока").FindColumn("Код_класса_напряжения")->Field, "UnomID");
  // "r0" and "x0" of the cable list are the loader's "R0" and "X0" to a
  // server that ignores case: one row each.
  const TCatalogue& cables = CatalogueOf("Справочник_кабелей");
  EXPECT_EQ(Entry(cables, "R0"), "O2");
  EXPECT_STREQ(cables.FindColumn("R0")->Field, "R0");
  // FindColumn compares case exactly, even though the server does not, so callers must use the
  // spelling in the map.
  EXPECT_EQ(cables.FindColumn("r0"), nullptr);
  EXPECT_EQ(Entry(cables, "X0"), "O3");
  // The meter-to-measurand links are keyed by two columns.
  const TCatalogue& links = CatalogueOf("Тип_прибора_изм_характеристика");
  EXPECT_STREQ(links.Key, "Код_типа_прибора");
  EXPECT_STREQ(links.SecondKey, "Код_измеряемой_характеристики");
  // Catalogues read by the supports, not listed.
  EXPECT_EQ(CatalogueOf("Справочник_ригелей").Dictionary, pdNone);
  // A catalogue outside the parameter lists still maps its columns to record fields for its
  // loader.
  EXPECT_STREQ(CatalogueOf("Справочник_видов_стоек").FindColumn("Условное_обозначение")->Field, "Name");
  EXPECT_STREQ(CatalogueOf("Справочник_видов_стоек").FindColumn("Описание")->Field, "Description");
  const TCatalogue& supports = CatalogueOf("Справочник_видов_опор");
  EXPECT_STREQ(supports.FindColumn("Код_вида_стойки")->Field, "PostTypeID");
  EXPECT_STREQ(supports.FindColumn("Код_типа_ригеля")->Field, "RigelTypeID");
  EXPECT_STREQ(supports.FindColumn("Код_типа_анкерной_плиты")->Field, "AnchorPlateTypeID");
  EXPECT_STREQ(supports.FindColumn("Код_марки_троса_оттяжек")->Field, "StayRopeTypeID");
  EXPECT_STREQ(supports.Component, "SuppDictTable");
  EXPECT_EQ(CatalogueOf("Справочник_проводов").Access, TCatalogueAccess::TemporaryQuery);
  EXPECT_EQ(CatalogueOf("Справочник_разъединителей").Access, TCatalogueAccess::SharedTable);
}

// Fields that no loader fills stay the caller's: no map names them.
TEST(ColumnMapsTest, FieldsNoLoaderFills) {
  const std::pair<const char*, const char*> unfilled[] = {
      {"OilInputTypeRecord", "Performance"},
      {"OilInputTypeRecord", "OilWeight"},
      {"SolidInputTypeRecord", "UnomID"},
      {"OilPumpTypeRecord", "WeightWithOil"},
      {"PowerSwitchTypeRecord", "DriveTypeID"},
      {"PowerSwitchTypeRecord", "DriveTypeString"},
      {"Transformer2WTypeRecord", "TransportWeight"},
      {"WireParamRecord", "ImaxW"},
      {"WorkTypeRecord", "SubworkCount"},
      {"MeasurandLimitRecord", "MinMeasurandStr"},
  };
  for (const auto& [record, field] : unfilled) {
    // Confirms that the field exists; otherwise a renamed field would let the loop below pass
    // without testing anything.
    ASSERT_NE(FindRecordType(record)->FindField(field), nullptr) << record << "." << field;
    // Visits each catalogue that fills the record, since a family such as the switches has several
    // tables for one record.
    for (const TCatalogue& c : Catalogues())
      if (std::strcmp(c.Record().Name, record) == 0) {
        for (const TColumnMapRow& row : c.Rows)
          EXPECT_FALSE(row.Field && std::strcmp(row.Field, field) == 0) << c.Table << " fills " << field;
      }
  }
}

TEST(ColumnMapsTest, ParamsAreOrderedByPosition) {
  const TCatalogue& transformers = CatalogueOf("Справочник_двухобм_тр");
  const ParamArray required = transformers.Params(TParamList::Required);
  QStringList names;
  for (const Param& p : required) names << p.ProgName;
  EXPECT_EQ(names, (QStringList{"Description", "Snom", "Unom_Hi", "Unom_Lo", "UnomID"}));
  // Index 4 is position 5 of the list, because positions start at 1.
  EXPECT_EQ(required[4].ColumnName, QStringLiteral("Код_класса_напряжения"));
  EXPECT_EQ(required[4].ParamType, ptInteger);
  // The map follows the record; the list puts Width before Length.
  const ParamArray optional = transformers.Params(TParamList::Optional);
  ASSERT_EQ(optional.size(), 14);
  // Params must sort by position and not return rows in map order: Width is fifth and Length
  // seventh, whatever their order in the record.
  EXPECT_EQ(optional[4].ProgName, QStringLiteral("Width"));
  EXPECT_EQ(optional[6].ProgName, QStringLiteral("Length"));
  EXPECT_EQ(optional[13].ProgName, QStringLiteral("IsMonophase"));
  EXPECT_EQ(optional[13].ParamType, ptBool);
  // Asking for None yields an empty array, not the rows that stand in no list.
  EXPECT_TRUE(transformers.Params(TParamList::None).isEmpty());
  // The same lists on every call.
  EXPECT_EQ(transformers.Params(TParamList::Optional).size(), 14);
  // Winding groups: scheme ids as strings, phase shifts as integers.
  const ParamArray groups = FindCatalogue(pdTransSWWindingGroups)->Params(TParamList::Optional);
  ASSERT_EQ(groups.size(), 5);
  EXPECT_EQ(groups[1].ProgName, QStringLiteral("LV1SchemeID"));
  EXPECT_EQ(groups[1].ParamType, ptString);
  EXPECT_EQ(groups[4].ProgName, QStringLiteral("PhaseShift_HV_LV2"));
  EXPECT_EQ(groups[4].ParamType, ptInteger);
  // The wire parameters type the voltage class as a float.
  EXPECT_EQ(ByProgName(CatalogueOf("Спр_парам_проводов"), "PerformanceUnomID")->ParamType, ptFloat);
}

}  // namespace column_maps_test
}  // namespace tavex
