/*
 * Holds the column maps of the catalogue tables as compile-time data and answers lookups on them.
 * Each map row ties a table column to a record field, to a place in the required or optional
 * parameter list, and to the name and type used in that list. Maps shared by a family of tables
 * are written once with per-kind differences, and constexpr templates expand them into one row
 * array per kind; the other tables have their rows written out directly. One array of catalogue
 * entries then joins each table's names, record type, access method and rows. Lookups return
 * pointers or spans into this constant data, so callers free nothing, while the parameter lists
 * are built anew on each call. The family lookups rely on the order of entries in that array.
 */
#include "db/catalogue/column_maps.h"

#include <QByteArray>
#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "db/types/object_kinds.h"
#include "db/types/type_library.h"

namespace tavex {
namespace column_maps {

// Marks a row that stands in neither parameter list. Such rows have position 0 and a null program
// name, and they all name a record field. Their ptString says nothing about the column: Params()
// drops the row, and the schema test takes the expected type from the record field.
constexpr TParamList N = TParamList::None;
// Positions in the required list start at 1 and are counted apart from the optional ones, so one
// table may hold both {R, 1} and {O, 1}.
constexpr TParamList R = TParamList::Required;
// A row in this list may have a null field. The column is then known to the lists alone, and its
// ParamType is what the schema test checks the server's type against.
constexpr TParamList O = TParamList::Optional;

// Where a column stands in a kind's lists: r(n) the n-th required entry,
// o(n) the n-th optional one, no when the kind's table has no such column.
constexpr TListSlot r(int Position) { return {R, Position}; }
// The position is the place in the sorted list, not the place of the row in its map. Rows may
// therefore be written in any order, as Params() sorts them.
constexpr TListSlot o(int Position) { return {O, Position}; }
// SwitchRows() skips a slot whose list equals N, so a default-built slot has to compare equal to
// None for this to mean that the column is absent.
constexpr TListSlot no{};

// Columns of the seven switch catalogues and where each stands in each
// kind's lists. The flags after the slots: the loader reads the column only
// when the table has it; the automatic switches' loader does not read it.
constexpr TSwitchColumn kSwitchColumns[] = {
    // clang-format off
    // column                  field                      automation name            type       oil    vacuum air    gas    load   elmag  auto
    {"Описание",               "Description",             "Description",             ptString,  {r(1),  r(1),  r(1),  r(1),  r(1),  r(1),  r(1)}},
    {"Unom",                   "Unom",                    "Unom",                    ptFloat,   {r(2),  r(2),  r(2),  r(2),  r(2),  r(2),  r(2)}},
    {"Inom",                   "Inom",                    "Inom",                    ptFloat,   {o(1),  o(1),  o(1),  o(1),  o(1),  o(1),  o(1)}},
    {"Iпред_ампл",             "Ilimit_amplitude",        "Ilimit_amplitude",        ptFloat,   {o(2),  o(2),  o(2),  o(2),  o(2),  o(2),  no}},
    {"Iпред_действ",           "Ilimit_actual",           "Ilimit_actual",           ptFloat,   {o(3),  o(3),  o(3),  o(3),  o(3),  o(3),  no}},
    {"Iвкл_ампл",              "IturnOn_amplitude",       "IturnOn_amplitude",       ptFloat,   {o(4),  o(4),  o(4),  o(4),  o(4),  o(4),  no}},
    {"Iвкл_действ",            "IturnOn_actual",          "IturnOn_actual",          ptFloat,   {o(5),  o(5),  o(5),  o(5),  o(5),  o(5),  no}},
    {"Iоткл",                  "IturnOff",                "IturnOff",                ptFloat,   {o(6),  o(6),  o(6),  o(6),  o(6),  o(6),  no}},
    {"Iтерм",                  "I_Term",                  "I_term",                  ptFloat,   {o(7),  o(7),  o(7),  o(7),  o(7),  o(7),  no}},
    {"Время_терм",             "t_Term",                  "t_term",                  ptFloat,   {o(8),  o(8),  o(8),  o(8),  o(8),  o(8),  no}},
    {"Время_откл",             "TurnOffDelay",            "TurnOffDelay",            ptFloat,   {o(9),  o(9),  o(9),  o(9),  o(9),  o(9),  no}},
    {"Время_вкл",              "TurnOnDelay",             "TurnOnDelay",             ptFloat,   {o(10), o(10), o(10), o(10), o(10), o(10), no}},
    {"Тип_привода",            nullptr,                   "DriveType",               ptString,  {o(11), o(11), o(11), o(11), o(11), o(11), o(10)}},
    {"Ширина",                 "Width",                   "Width",                   ptFloat,   {o(12), o(12), o(12), o(12), o(12), o(12), no}},
    {"Глубина",                "Depth",                   "Depth",                   ptFloat,   {o(13), o(13), o(13), o(13), o(13), o(13), no}},
    {"Высота",                 "Height",                  "Height",                  ptFloat,   {o(14), o(14), o(14), o(14), o(14), o(14), no}},
    {"Масса_масла",            "OilWeight",               "OilWeight",               ptFloat,   {o(15), no,    no,    no,    no,    no,    no}},
    {"Является_маломасляным",  "IsLowOil",                "IsLowOil",                ptBool,    {o(16), no,    no,    no,    no,    no,    no}},
    {"Период_капремонта",      "MajorRepairFreq",         "MajorRepairFreq",         ptInteger, {o(17), o(20), o(18), o(17), o(18), o(16), o(13)}, true},
    {"Период_текремонта",      "MinorRepairFreq",         "MinorRepairFreq",         ptInteger, {o(18), o(21), o(19), o(18), o(19), o(17), o(14)}, true},
    {"Общ_пред_ВО",            "Cyclelimit",              "Cyclelimit",              ptInteger, {o(19), o(22), o(20), o(19), o(20), o(18), o(11)}, true, true},
    {"Общ_пред_ВО_под_нагр",   "CyclelimitLoad",          "CyclelimitLoad",          ptInteger, {o(20), o(23), o(21), o(20), o(21), o(19), o(12)}, true, true},
    {"Полная_масса",           "TotalWeight",             "TotalWeight",             ptFloat,   {no,    o(15), o(15), o(15), no,    no,    no}},
    {"U_н_р",                  "Umax_work",               "Umax_work",               ptFloat,   {no,    o(16), no,    no,    no,    no,    no}},
    {"I_электродинамич",       "I_Electrodynamic",        "I_electrodynamic",        ptFloat,   {no,    o(17), no,    no,    no,    no,    no}},
    {"Механическая_стойкость", "Durability",              "Durability",              ptInteger, {no,    o(18), no,    no,    no,    no,    no}},
    {"Срок_службы",            "LifeTime",                "LifeTime",                ptInteger, {no,    o(19), no,    no,    no,    no,    no}},
    {"Расход_воздуха",         "AirConsumption",          "AirConsumption",          ptFloat,   {no,    no,    o(16), no,    no,    no,    no}},
    {"Ном_давление",           "NominalPressure",         "NominalPressure",         ptFloat,   {no,    no,    o(17), no,    no,    no,    no}},
    {"Масса_элегаза",          "GasWeight",               "GasWeight",               ptFloat,   {no,    no,    no,    o(16), no,    no,    no}},
    {"Масса",                  "TotalWeight",             "TotalWeight",             ptFloat,   {no,    no,    no,    no,    o(15), o(15), no}},
    {"Колич_откл_токов_актив", "ActiveInterruptCount",    "ActiveInterruptCount",    ptInteger, {no,    no,    no,    no,    o(16), no,    no}},
    {"Колич_откл_токов_хол",   "IdleInterruptCount",      "IdleInterruptCount",      ptInteger, {no,    no,    no,    no,    o(17), no,    no}},
    {"Число_полюсов",          "PoleCount",               "PoleCount",               ptInteger, {no,    no,    no,    no,    no,    no,    o(2)}},
    {"Вид_расц_в_зоне_перегр", "ReleaseTypeOverload",     "ReleaseTypeOverload",     ptString,  {no,    no,    no,    no,    no,    no,    o(3)}},
    {"Вид_расц_в_зоне_КЗ",     "ReleaseTypeShortCircuit", "ReleaseTypeShortCircuit", ptString,  {no,    no,    no,    no,    no,    no,    o(4)}},
    {"Номинальный_ток_расц",   "ReleaseInom",             "ReleaseInom",             ptFloat,   {no,    no,    no,    no,    no,    no,    o(5)}},
    {"Время_1_05_Inom",        "T105Inom",                "T105Inom",                ptFloat,   {no,    no,    no,    no,    no,    no,    o(6)}},
    {"Время_6_Inom",           "T6Inom",                  "T6Inom",                  ptFloat,   {no,    no,    no,    no,    no,    no,    o(7)}},
    {"Время_в_зоне_КЗ",        "TShortCircuit",           "TShortCircuit",           ptFloat,   {no,    no,    no,    no,    no,    no,    o(8)}},
    {"Пред_откл_способность",  "IlimitturnOff",           "IlimitturnOff",           ptFloat,   {no,    no,    no,    no,    no,    no,    o(9)}},
    // clang-format on
};

// Columns of the three catalogues of three-winding, split-winding and
// auto-transformers: the split-winding table names its windings НН1 and НН2
// where the others name СН and НН, and fills the same fields.
constexpr TTransformer3WColumn kTransformer3WColumns[] = {
    {"Description", "Описание", "Описание", "Description", "Description", ptString, R, 1},
    {"Snom", "Snom", "Snom", "Snom", "Snom", ptFloat, R, 2},
    {"UnomID", "Код_класса_напряжения", "Код_класса_напряжения", "UnomID", "UnomID", ptInteger, R, 3},
    {"Unom_Hi", "Unom_ВН", "Unom_ВН", "Unom_Hi", "Unom_Hi", ptFloat, R, 4},
    {"Unom_Me", "Unom_СН", "Unom_НН1", "Unom_Me", "Unom_Me", ptFloat, R, 5},
    {"Unom_Lo", "Unom_НН", "Unom_НН2", "Unom_Lo", "Unom_Lo", ptFloat, R, 6},
    {"Uk_Hi_Me", "Uк_ВН_СН", "Uк_ВН_НН1", "Uk_Hi_Me", "Uk_Hi_Me", ptFloat, O, 1},
    {"Uk_Hi_Lo", "Uк_ВН_НН", "Uк_ВН_НН2", "Uk_Hi_Lo", "Uk_Hi_Lo", ptFloat, O, 2},
    {"Uk_Me_Lo", "Uк_СН_НН", "Uк_НН1_НН2", "Uk_Me_Lo", "Uk_Me_Lo", ptFloat, O, 3},
    {"ShortCircuitLeakage_Hi_Me", "Потери_КЗ_ВН_СН", "Потери_КЗ_ВН_НН1", "ShortCircuitLeakage_Hi_Me",
     "ShortCircuitLeakage_Hi_Me", ptFloat, O, 4},
    {"ShortCircuitLeakage_Hi_Lo", "Потери_КЗ_ВН_НН", "Потери_КЗ_ВН_НН2", "ShortCircuitLeakage_Hi_Lo",
     "ShortCircuitLeakage_Hi_Lo", ptFloat, O, 5},
    {"ShortCircuitLeakage_Me_Lo", "Потери_КЗ_СН_НН", "Потери_КЗ_НН1_НН2", "ShortCircuitLeakage_Me_Lo",
     "ShortCircuitLeakage_Me_Lo", ptFloat, O, 6},
    {"IdleCurrent", "Iхх", "Iхх", "IdleCurrent", "IdleCurrent", ptFloat, O, 7},
    {"IdleLeakage", "Потери_ХХ", "Потери_ХХ", "IdleLeakage", "IdleLeakage", ptFloat, O, 8},
    {"Width", "Ширина", "Ширина", "Width", "Width", ptFloat, O, 9},
    {"Height", "Высота", "Высота", "Height", "Height", ptFloat, O, 10},
    {"Length", "Длина", "Длина", "Length", "Length", ptFloat, O, 11},
    {"Weight", "Полная_масса", "Полная_масса", "Weight", "Weight", ptFloat, O, 12},
    {"OilWeight", "Масса_масла", "Масса_масла", "OilWeight", "OilWeight", ptFloat, O, 13},
    {"ExtrWeight", "Масса_выемной_части", "Масса_выемной_части", "ExtrWeight", "ExtrWeight", ptFloat, O, 14},
    {"TranspWeight", "Трансп_масса", "Трансп_масса", "TranspWeight", "TranspWeight", ptFloat, O, 15},
    {"ClimaticAllocationID", "ClimaticAllocationID", "ClimaticAllocationID", "ClimaticAllocationID",
     "ClimaticAllocation", ptInteger, O, 16},
    {"IsMonophase", "Является_однофазным", "Является_однофазным", "IsMonophase", "IsMonophase", ptBool, O, 17},
    {"MajorRepairFreq", "Период_капремонта", "Период_капремонта", "MajorRepairFreq", "MajorRepairFreq", ptInteger, O,
     18},
    {"MinorRepairFreq", "Период_текремонта", "Период_текремонта", "MinorRepairFreq", "MinorRepairFreq", ptInteger, O,
     19},
};

// Columns of the four tap-changer scheme catalogues; the medium-voltage ones
// exist only for three-winding and auto-transformers.
constexpr TTappingSchemeColumn kTappingSchemeColumns[] = {
    {"Описание", "Description", R, 1, ptString, false},
    {"Код_типа_трансформатора", "TransTypeID", R, 2, ptInteger, false},
    {"ВН_число_переключ_плюс", "HVPositiveSwCount", O, 1, ptInteger, false},
    {"ВН_число_переключ_минус", "HVNegativeSwCount", O, 2, ptInteger, false},
    {"ВН_процент_отпайки_плюс", "HVPositiveSwScale", O, 3, ptFloat, false},
    {"ВН_процент_отпайки_минус", "HVNegativeSwScale", O, 4, ptFloat, false},
    {"СН_число_переключ_плюс", "MVPositiveSwCount", O, 5, ptInteger, true},
    {"СН_число_переключ_минус", "MVNegativeSwCount", O, 6, ptInteger, true},
    {"СН_процент_отпайки_плюс", "MVPositiveSwScale", O, 7, ptFloat, true},
    {"СН_процент_отпайки_минус", "MVNegativeSwScale", O, 8, ptFloat, true},
};

// The catalogue of one switch kind: the columns its table has, with the
// positions of its lists.
template <size_t Kind>
constexpr auto SwitchRows() {
  // The length of a std::array is a template argument, so the number of columns this kind has must
  // be known at compile time before any row is filled. Hence the map is walked twice, first to
  // count and then to copy.
  constexpr size_t kCount = [] {
    size_t count = 0;
    // This test must stay the exact opposite of the skip in the filling loop below. If it counted
    // fewer rows, the fill would write past the array and compilation would fail; if it counted
    // more, empty rows with null column names would be left at the end.
    for (const TSwitchColumn& c : kSwitchColumns)
      if (c.Slots[Kind].List != N) ++count;
    return count;
  }();
  // The braces value-initialize every row, which a constexpr function needs before C++20 and which
  // gives the later assignments a defined object to overwrite.
  std::array<TColumnMapRow, kCount> rows{};
  // Counts the rows written, not the map columns visited. The two part at the first absent column:
  // for the vacuum kind Масса_масла is skipped, so the columns after it land at lower indexes than
  // they have in the map.
  size_t i = 0;
  for (const TSwitchColumn& c : kSwitchColumns) {
    // Kind indexes the slots here and kSwitchKinds two lines further on, so both must list the
    // kinds in the same order: oil, vacuum, air, gas, load, electromagnetic, automatic.
    const TListSlot slot = c.Slots[Kind];
    // An absent column must give no row at all, because the schema test selects every mapped
    // column from the table and a name the table lacks would make that query fail.
    if (slot.List == N) continue;
    // False just for a flagged column of the automatic switches. Общ_пред_ВО_под_нагр, for
    // instance, keeps its field CyclelimitLoad for the oil kind and loses it for the automatic
    // one.
    const bool read = !(c.NotReadForAuto && kSwitchKinds[Kind] == potAutoSwitch);
    // Clearing the field leaves the column's place in the lists untouched: for automatic switches
    // Общ_пред_ВО is still optional entry 11 with the name Cyclelimit. The rows keep the order of
    // the shared map, so for the vacuum kind position 20 comes before position 15 until Params()
    // sorts them.
    rows[i++] = {c.Column, read ? c.Field : nullptr, slot.List, slot.Position, c.ProgName, c.ParamType, c.Optional};
  }
  // At this point i equals kCount, so every element holds a real column and no reader has to look
  // for an end marker.
  return rows;
}
// The expanded arrays live at namespace scope so that the catalogue entries can refer to them for
// the whole run of the program. The oil kind has 2 required and 20 optional entries, which makes
// 22 rows.
constexpr auto kSwitchRows0 = SwitchRows<0>();
// The largest of the seven: 2 required and 23 optional entries. Five of its own columns take
// positions 15 to 19 together with Полная_масса, which pushes the repair periods to 20 and 21.
constexpr auto kSwitchRows1 = SwitchRows<1>();
// The air kind has 23 rows. Its optional positions 15 to 17 hold the total weight, the air
// consumption and the nominal pressure, and the repair periods follow at 18 and 19.
constexpr auto kSwitchRows2 = SwitchRows<2>();
// The gas kind has 22 rows, as many as oil, but the columns differ: positions 15 and 16 are
// Полная_масса and Масса_элегаза instead of the two oil columns.
constexpr auto kSwitchRows3 = SwitchRows<3>();
// For this kind and the electromagnetic one the field TotalWeight comes from the column Масса,
// while vacuum, air and gas take it from Полная_масса. No kind has both columns, so the field is
// filled from one source.
constexpr auto kSwitchRows4 = SwitchRows<4>();
// With 21 rows this is the common set of columns plus Масса at position 15, the two repair periods
// and the two cycle limits.
constexpr auto kSwitchRows5 = SwitchRows<5>();
// The automatic switches share few columns with the rest, so this map has 16 rows. Three of them
// have no field: the drive type, as for every kind, and the two cycle limits that the flag clears.
constexpr auto kSwitchRows6 = SwitchRows<6>();

// Expands the shared transformer map for one kind. Every column exists in all three tables, under
// one name or another, so there is nothing to skip and the array has the full length of the map,
// 25 rows: 6 required and 19 optional.
template <size_t Kind>
constexpr auto Transformer3WRows() {
  // Just the split-winding table spells its columns differently. The field Unom_Me is read from
  // Unom_НН1 there and from Unom_СН in the other two tables, so code working on the record need
  // not know which table it came from.
  const bool split = kTransformer3WKinds[Kind] == potTransformerSW;
  // The auto-transformer differs in the names the parameter list uses, not in its columns. The two
  // sets of names differ in a single row, that of ClimaticAllocationID.
  const bool autoTransformer = kTransformer3WKinds[Kind] == potAutoTransformer;
  // Taking the length from the map itself means that a new row in kTransformer3WColumns reaches
  // all three catalogues without any change here.
  std::array<TColumnMapRow, std::size(kTransformer3WColumns)> rows{};
  for (size_t i = 0; i < rows.size(); ++i) {
    const TTransformer3WColumn& c = kTransformer3WColumns[i];
    // Source and target rows order their members differently: the shared map starts with the
    // field, a TColumnMapRow with the column. The last member, Optional, is not given and takes
    // its default, so these rows carry no mark for columns a table may lack.
    rows[i] = {split ? c.ColumnSW : c.Column,
               c.Field,
               c.List,
               c.Position,
               autoTransformer ? c.ProgNameAuto : c.ProgName,
               c.ParamType};
  }
  // Row i matches map column i for each kind, and its position in the lists is the same in all
  // three tables; what varies is the column name and the program name.
  return rows;
}
// The index is the place of the kind in kTransformer3WKinds, and the catalogue entries use the
// arrays as three-winding, split-winding and auto-transformer. Reordering the kinds without the
// entries would give a table another table's columns.
constexpr auto kTransformer3WRows0 = Transformer3WRows<0>();
// The split-winding expansion is the one that takes the second column name of each map row, such
// as Uк_НН1_НН2 for the field Uk_Me_Lo.
constexpr auto kTransformer3WRows1 = Transformer3WRows<1>();
// The column names equal those of the three-winding array row for row, so the array exists for the
// one differing program name.
constexpr auto kTransformer3WRows2 = Transformer3WRows<2>();

// Expands the tap-changer map for one kind, leaving out the medium-voltage columns where the table
// has none. That gives 10 rows for three-winding and auto-transformers and 6 for two-winding and
// split-winding ones.
template <size_t Kind>
constexpr auto TappingSchemeRows() {
  // This has to be constexpr and not just const with a runtime value, because the lambda below
  // reads it without a capture while computing an array length.
  constexpr bool kMediumVoltage =
      kTappingSchemeKinds[Kind] == potTransformer3W || kTappingSchemeKinds[Kind] == potAutoTransformer;
  // The four medium-voltage columns hold the last optional positions, 5 to 8. Leaving them out
  // therefore makes no gap: the shorter tables keep optional positions 1 to 4.
  constexpr size_t kCount = [] {
    size_t count = 0;
    // The condition has to be the same as in the copying loop below, as the count made here is the
    // exact room that loop fills.
    for (const TTappingSchemeColumn& c : kTappingSchemeColumns)
      if (kMediumVoltage || !c.MediumVoltage) ++count;
    return count;
  }();
  // The array is exactly as long as the number of matching columns, so the loop below ends with i
  // equal to kCount.
  std::array<TColumnMapRow, kCount> rows{};
  size_t i = 0;
  // The field name is passed twice, first as the record field and then as the program name,
  // because the shared map has a single name for both. A column whose two names differ could not
  // be expressed in kTappingSchemeColumns as it stands.
  for (const TTappingSchemeColumn& c : kTappingSchemeColumns)
    if (kMediumVoltage || !c.MediumVoltage) rows[i++] = {c.Column, c.Field, c.List, c.Position, c.Field, c.ParamType};
  // The order of the map is kept. In this map it already agrees with the positions, so sorting in
  // Params() changes nothing for these rows.
  return rows;
}
// Used for the two-winding table: the two required entries plus the four high-voltage ones, 6
// rows.
constexpr auto kTappingSchemeRows0 = TappingSchemeRows<0>();
// Used for the three-winding table, with all 10 rows; the medium-voltage entries come last in the
// optional list.
constexpr auto kTappingSchemeRows1 = TappingSchemeRows<1>();
// Used for the split-winding table. Although its main catalogue fills the medium-winding fields,
// the tap-changer table has no СН columns, so this array is as short as the two-winding one.
constexpr auto kTappingSchemeRows2 = TappingSchemeRows<2>();
// Used for the auto-transformer table and equal in content to the three-winding array, since both
// kinds set kMediumVoltage.
constexpr auto kTappingSchemeRows3 = TappingSchemeRows<3>();

// The catalogues of one table each.

constexpr TColumnMapRow kDisconnectorTypeRows[] = {
    {"Описание", "Description", R, 1, "Description", ptString},
    {"Unom", "Unom", R, 2, "Unom", ptFloat},
    {"Inom", "Inom", O, 1, "Inom", ptFloat},
    {"Iпред_ампл_гл_нож", "Ilim_ampl_MainKnife", O, 2, "Ilim_ampl_MainKnife", ptFloat},
    {"Iпред_ампл_заземл_нож", "Ilim_ampl_GroundKnife", O, 3, "Ilim_ampl_GroundKnife", ptFloat},
    {"Iтерм_гл_нож", "Iterm_MainKnife", O, 4, "Iterm_MainKnife", ptFloat},
    {"Iтерм_заземл_нож", "Iterm_GroundKnife", O, 5, "Iterm_GroundKnife", ptFloat},
    {"Время_терм_гл_нож", "t_term_MainKnife", O, 6, "t_term_MainKnife", ptFloat},
    {"Время_терм_заземл_нож", "t_term_GroundKnife", O, 7, "t_term_GroundKnife", ptFloat},
    {"Время_вкл", "TurnOnDelay", O, 8, "TurnOnDelay", ptFloat},
    {"Время_откл", "TurnOffDelay", O, 9, "TurnOffDelay", ptFloat},
    {"Время_откл_голол", "TurnOffDelay_ice", O, 10, "TurnOffDelay_ice", ptFloat},
    {"Тип_привода_гл_нож", "DriveType_MainKnife", O, 11, "DriveType_MainKnife", ptString},
    {"Тип_привода_заземл_нож", "DriveType_GroundKnife", O, 12, "DriveType_GroundKnife", ptString},
    {"Масса_аппарата", "Weight", O, 13, "Weight", ptFloat},
    {"Масса_привода", "DriveWeight", O, 14, "DriveWeight", ptFloat},
    {"Период_капремонта", "MajorRepairFreq", O, 15, "MajorRepairFreq", ptInteger},
    {"Период_текремонта", "MinorRepairFreq", O, 16, "MinorRepairFreq", ptInteger},
};
// Unom is written last but is the first optional entry. Sorted, the optional list reads Unom,
// TermStability_1sec, TermStability_2sec, Weight, and the required one reads Description, Inom,
// Ielectrodynamic.
constexpr TColumnMapRow kKnifeSwitchTypeRows[] = {
    {"Описание", "Description", R, 1, "Description", ptString},
    {"Inom", "Inom", R, 2, "Inom", ptFloat},
    {"Iэлектродинамич", "Ielectrodynamic", R, 3, "Ielectrodynamic", ptFloat},
    {"Термич_стойкость_односекунд", "TermStability_1sec", O, 2, "TermStability_1sec", ptFloat},
    {"Термич_стойкость_двухсекунд", "TermStability_2sec", O, 3, "TermStability_2sec", ptFloat},
    {"Масса", "Weight", O, 4, "Weight", ptFloat},
    {"Unom", "Unom", O, 1, "Unom", ptFloat},
};
// The voltage is optional here while the current is required, the reverse of the disconnectors.
// Required and optional rows alternate at the top, which does no harm because each list is
// filtered out before it is sorted.
constexpr TColumnMapRow kContactorTypeRows[] = {
    {"Описание", "Description", R, 1, "Description", ptString},
    {"Unom", "Unom", O, 1, "Unom", ptFloat},
    {"Inom", "Inom", R, 2, "Inom", ptFloat},
    {"Износостойкость_мех", "Mechan_WearResist", O, 2, "Mechan_WearResist", ptFloat},
    {"Износостойкость_коммутац", "Commutat_WearResist", O, 3, "Commutat_WearResist", ptFloat},
    {"Масса", "Weight", O, 4, "Weight", ptFloat},
    {"Время_вкл", "TurnOnDelay", O, 5, "TurnOnDelay", ptFloat},
    {"Время_откл", "TurnOffDelay", O, 6, "TurnOffDelay", ptFloat},
    {"Допустимая_частота_срабат", "OperationFreq", O, 7, "OperationFreq", ptInteger},
};
// The required list is Description, Inom, Unom, although Unom is the second row and Inom the last.
// Anyone passing values by place has to follow the positions and not the rows.
constexpr TColumnMapRow kSolenoidStarterTypeRows[] = {
    {"Описание", "Description", R, 1, "Description", ptString},
    {"Unom", "Unom", R, 3, "Unom", ptFloat},
    {"Масса", "Weight", O, 3, "Weight", ptFloat},
    {"Износостойкость_механич", "Mechan_WearResist", O, 1, "Mechan_WearResist", ptFloat},
    {"Износостойкость_коммутац", "Commutat_WearResist", O, 2, "Commutat_WearResist", ptFloat},
    {"Inom", "Inom", R, 2, "Inom", ptFloat},
};
// No row names a field, in keeping with the catalogue entry, which has no loader. The columns
// serve the parameter lists alone, so a wrong ParamType would not be caught by a record field; the
// schema test compares the ParamType itself with the server's type.
constexpr TColumnMapRow kDriveTypeRows[] = {
    {"Описание", nullptr, R, 1, "Description", ptString},
    {"Uном", nullptr, R, 2, "Uном", ptFloat},
    {"Iном", nullptr, O, 1, "Iном", ptFloat},
    {"Iопер", nullptr, O, 2, "Uоперативное", ptFloat},
};
// The last three columns hold integer codes. The column name alone does not tell which catalogue a
// code belongs to: Код_типа_контакта is the key of both the fuse contact table and the general
// contact type table, and the program name FuseClipsTypeID settles it.
constexpr TColumnMapRow kPreventerTypeRows[] = {
    {"Описание", "Description", R, 1, "Description", ptString},
    {"Unom", "Unom", R, 2, "Unom", ptFloat},
    {"Uраб_max", "Uwork_max", O, 1, "Uwork_max", ptFloat},
    {"Inom", "Inom", O, 2, "Inom", ptFloat},
    {"Inom_вст", "Inom_ins", O, 3, "Inom_ins", ptFloat},
    {"Inom_пат", "Inom_socket", O, 4, "Inom_socket", ptFloat},
    {"Iоткл_nom", "Ioff_nom", O, 5, "Ioff_nom", ptFloat},
    {"Iоткл_min", "Ioff_min", O, 6, "Ioff_min", ptFloat},
    {"Iоткл_max", "Ioff_max", O, 7, "Ioff_max", ptFloat},
    {"Масса", "Weight", O, 8, "Weight", ptFloat},
    {"Масса_заземл_элемента", "Weight_ground", O, 9, "Weight_ground", ptFloat},
    {"Код_типа_контакта", "FuseClipsTypeID", O, 10, "FuseClipsTypeID", ptInteger},
    {"Код_типа_патрона", "FuseHolderTypeID", O, 11, "FuseHolderTypeID", ptInteger},
    {"Код_типа_изолятора", "StandoffInsulatorTypeID", O, 12, "StandoffInsulatorTypeID", ptInteger},
};
// Another map that exists for the lists alone. The voltage class is a required integer code, not a
// voltage: elsewhere Unom is the name given to the value and UnomID the name given to the code.
constexpr TColumnMapRow kFuseClipsTypeRows[] = {
    {"Описание", nullptr, R, 1, "Description", ptString},
    {"Код_класса_напряжения", nullptr, R, 2, "UnomID", ptInteger},
    {"Масса", nullptr, O, 1, "Weight", ptFloat},
    {"Высота", nullptr, O, 2, "Height", ptFloat},
    {"Ширина", nullptr, O, 3, "Width", ptFloat},
    {"ClimaticAllocationID", nullptr, O, 4, "ClimaticAllocationID", ptInteger},
};
// Ioff_nom is filled from Inom_откл here and from Iоткл_nom in the preventer map. Column names
// must be looked up per table, as equal program names do not imply equal columns.
constexpr TColumnMapRow kFuseHolderTypeRows[] = {
    {"Описание", "Description", R, 1, "Description", ptString},
    {"Код_класса_напряжения", "UnomID", R, 2, "UnomID", ptInteger},
    {"Inom", "Inom", O, 1, "Inom", ptFloat},
    {"Inom_откл", "Ioff_nom", O, 2, "Ioff_nom", ptFloat},
    {"Длина", "Length", O, 3, "Length", ptFloat},
    {"Диаметр", "Diameter", O, 4, "Diameter", ptFloat},
    {"Масса", "Weight", O, 5, "Weight", ptFloat},
    {"ClimaticAllocationID", "ClimaticAllocationID", O, 6, "ClimaticAllocationID", ptInteger},
};
// Half of the 22 rows stand in neither list: these 11 columns are read into the record but are not
// offered as parameters. The optional list therefore goes from Udistr_impact at 4 straight to
// Uresid_3000 at 5. Inom at 8 precedes Weight at 9, against the order of the rows.
constexpr TColumnMapRow kDischargerTypeRows[] = {
    {"Описание", "Description", R, 1, "Description", ptString},
    {"Unom", "Unom", R, 2, "Unom", ptFloat},
    {"Umax", "Umax", O, 1, "Umax", ptFloat},
    {"Uпробивное_min", "Udistr_min", O, 2, "Udistr_min", ptFloat},
    {"Uпробивное_max", "Udistr_max", O, 3, "Udistr_max", ptFloat},
    {"Uпробивное_имп", "Udistr_impact", O, 4, "Udistr_impact", ptFloat},
    {"Удельная_энергия", "SpecificPower", N, 0, nullptr, ptString},
    {"Высота", "Height", N, 0, nullptr, ptString},
    {"Длина_пути_утеч", "LeakLength", N, 0, nullptr, ptString},
    {"Макс_амплитуда_импульса", "MaxAmpl", N, 0, nullptr, ptString},
    {"Ток_проводимости", "Ipr", N, 0, nullptr, ptString},
    {"Классификационное_напряжение", "Ucl", N, 0, nullptr, ptString},
    {"Uостаточное_125", "Uresid_125", N, 0, nullptr, ptString},
    {"Uостаточное_250", "Uresid_250", N, 0, nullptr, ptString},
    {"Uостаточное_500", "Uresid_500", N, 0, nullptr, ptString},
    {"Uостаточное_2500", "Uresid_2500", N, 0, nullptr, ptString},
    {"Uостаточное_3000", "Uresid_3000", O, 5, "Uresid_3000", ptFloat},
    {"Uостаточное_5000", "Uresid_5000", O, 6, "Uresid_5000", ptFloat},
    {"Uостаточное_10000", "Uresid_10000", O, 7, "Uresid_10000", ptFloat},
    {"Масса", "Weight", O, 9, "Weight", ptFloat},
    {"Inom", "Inom", O, 8, "Inom", ptFloat},
    {"Является_однофазным", "OnePhased", N, 0, nullptr, ptString},
};
// Only the description is required. FilterFrequencies is text although its neighbours are numbers,
// so one cell may hold something other than a single value.
constexpr TColumnMapRow kRFFilterTypeRows[] = {
    {"Описание", "Description", R, 1, "Description", ptString},
    {"Umin", "Umin", O, 1, "Umin", ptFloat},
    {"Umax", "Umax", O, 2, "Umax", ptFloat},
    {"Inom", "Inom", O, 3, "Inom", ptFloat},
    {"Индуктивность", "Induction", O, 4, "Induction", ptFloat},
    {"Частоты_заграждения", "FilterFrequencies", O, 5, "FilterFrequencies", ptString},
    {"Масса", "Weight", O, 6, "Weight", ptFloat},
};
// The field Height is taken from Высота_с_изолятором, where other maps use the plain Высота. A
// search for the plain name with FindColumn() returns null for this table.
constexpr TColumnMapRow kCapacitorTypeRows[] = {
    {"Описание", "Description", R, 1, "Description", ptString},
    {"Unom", "Unom", R, 2, "Unom", ptFloat},
    {"Snom", "Snom", O, 1, "Snom", ptFloat},
    {"Емкость", "Capacity", O, 2, "Capacity", ptFloat},
    {"Коэфф_перегруз_по_напряж", "UoverloadFactor", O, 3, "UoverloadFactor", ptFloat},
    {"Высота_с_изолятором", "Height", O, 4, "Height", ptFloat},
    {"Масса", "Weight", O, 5, "Weight", ptFloat},
    {"Период_капремонта", "MajorRepairFreq", O, 6, "MajorRepairFreq", ptInteger},
    {"Период_текремонта", "MinorRepairFreq", O, 7, "MinorRepairFreq", ptInteger},
};
// Field names are matched as strings against the record's description, so an entry such as
// LowerContorlLimit has to keep exactly the spelling the record uses. The rated power is the
// required value here, and the two voltages are optional.
constexpr TColumnMapRow kEarthingReactorTypeRows[] = {
    {"Описание", "Description", R, 1, "Description", ptString},
    {"Snom", "Snom", R, 2, "Snom", ptFloat},
    {"Uсети", "Unet", O, 1, "Unet", ptFloat},
    {"Uреакт", "Ureact", O, 2, "Ureact", ptFloat},
    {"Пред_регулир_нижн", "LowerContorlLimit", O, 3, "LowerContorlLimit", ptFloat},
    {"Пред_регулир_верх", "UpperControlLimit", O, 4, "UpperControlLimit", ptFloat},
    {"Высота", "Height", O, 5, "Height", ptFloat},
    {"Длина", "Length", O, 6, "Length", ptFloat},
    {"Ширина", "Width", O, 7, "Width", ptFloat},
    {"Масса", "Weight", O, 8, "Weight", ptFloat},
    {"Период_капремонта", "MajorRepairFreq", O, 9, "MajorRepairFreq", ptInteger},
    {"Период_текремонта", "MinorRepairFreq", O, 10, "MinorRepairFreq", ptInteger},
};
// The names I_Term and t_Term are spelled the same as field and as program name here. The switch
// and measuring transformer maps give the same fields the program names I_term and t_term, so a
// comparison of program names across tables must mind the case.
constexpr TColumnMapRow kCurrentLimitReactorTypeRows[] = {
    {"Описание", "Description", R, 1, "Description", ptString},
    {"Unom", "Unom", R, 2, "Unom", ptFloat},
    {"Inom", "Inom", O, 1, "Inom", ptFloat},
    {"Xnom", "Xnom", O, 2, "Xnom", ptFloat},
    {"Xnom_последов", "Xnom_series", O, 3, "Xnom_series", ptFloat},
    {"Xnom_встреч", "Xnom_back_current", O, 4, "Xnom_back_current", ptFloat},
    {"Ном_коэф_связи", "CouplingCoeff", O, 5, "CouplingCoeff", ptFloat},
    {"Потери", "Leakage", O, 6, "Leakage", ptFloat},
    {"Iэлектродинам", "Ielectrodynamic", O, 7, "Ielectrodynamic", ptFloat},
    {"Iэлектродинам_встреч", "Ielectrodynamic_back_current", O, 8, "Ielectrodynamic_back_current", ptFloat},
    {"Iтерм", "I_Term", O, 9, "I_Term", ptFloat},
    {"tтерм", "t_Term", O, 10, "t_Term", ptFloat},
    {"Диаметр", "Diameter", O, 11, "Diameter", ptFloat},
    {"Высота", "Height", O, 12, "Height", ptFloat},
    {"Масса", "Weight", O, 13, "Weight", ptFloat},
    {"Период_капремонта", "MajorRepairFreq", O, 14, "MajorRepairFreq", ptInteger},
    {"Период_текремонта", "MinorRepairFreq", O, 15, "MinorRepairFreq", ptInteger},
};
// Like the other two reactor maps it ends with the repair periods in the last two optional
// positions. Here these are 4 and 5, so the place of a repair period cannot be carried over from
// one table to another.
constexpr TColumnMapRow kShuntReactorTypeRows[] = {
    {"Описание", "Description", R, 1, "Description", ptString},
    {"Unom", "Unom", R, 2, "Unom", ptFloat},
    {"Snom", "Snom", O, 1, "Snom", ptFloat},
    {"Потери", "Leakage", O, 2, "Leakage", ptFloat},
    {"Масса", "Weight", O, 3, "Weight", ptFloat},
    {"Период_капремонта", "MajorRepairFreq", O, 4, "MajorRepairFreq", ptInteger},
    {"Период_текремонта", "MinorRepairFreq", O, 5, "MinorRepairFreq", ptInteger},
};
// The required Subtype is written after the optional Comment. A ptInteger row may stand for an
// integer or an enumeration field, as the schema test accepts the same server types for both.
constexpr TColumnMapRow kDefenceTypeRows[] = {
    {"Описание", "Description", R, 1, "Description", ptString},
    {"Примечание", "Comment", O, 1, "Comment", ptString},
    {"Подтип", "Subtype", R, 2, "Subtype", ptInteger},
};
// Код_группы_ТО is both the key of the table and the first required parameter. The schema test
// therefore selects it twice, once as key and once as row, and its count of columns still agrees
// because it counts names and not distinct columns.
constexpr TColumnMapRow kDefenceServiceGroupRows[] = {
    {"Код_группы_ТО", "GroupID", R, 1, "GroupID", ptInteger},
    {"Наименование", "GroupName", R, 2, "GroupName", ptString},
    {"Описание", "Description", R, 3, "Description", ptString},
    {"Длина_цикла", "CycleDuration", R, 4, "CycleDuration", ptInteger},
    {"Первый_цикл", "FirstCycle", O, 1, "FirstCycle", ptString},
    {"Обычный_цикл", "CommonCycle", O, 2, "CommonCycle", ptString},
};
// There is no optional entry, so Params() gives an empty array for that list. The boolean is
// required: a row has to say which of the two cases it describes.
constexpr TColumnMapRow kCommutationTypeRows[] = {
    {"Описание", nullptr, R, 1, "Description", ptString},
    {"Для_включения", nullptr, R, 2, "ForTurningOn", ptBool},
};
// The same shape as the commutation map, with a different meaning of the boolean. The key of this
// table, Код_типа_контакта, has the same name as the key of the fuse contact table.
constexpr TColumnMapRow kContactTypeRows[] = {
    {"Описание", nullptr, R, 1, "Description", ptString},
    {"Для_вводов", nullptr, R, 2, "ForInput", ptBool},
};
// The sizes are written length, height, width but stand in the list as width 5, height 6, length
// 7. IsMonophase is likewise written before the repair periods yet comes after them, at 14 against
// 12 and 13; in the three-winding map it precedes them.
constexpr TColumnMapRow kTransformer2WTypeRows[] = {
    {"Описание", "Description", R, 1, "Description", ptString},
    {"Snom", "Snom", R, 2, "Snom", ptFloat},
    {"Unom_ВН", "Unom_Hi", R, 3, "Unom_Hi", ptFloat},
    {"Unom_НН", "Unom_Lo", R, 4, "Unom_Lo", ptFloat},
    {"Код_класса_напряжения", "UnomID", R, 5, "UnomID", ptInteger},
    {"Uk", "Uk", O, 1, "Uk", ptFloat},
    {"Iхх", "IdleCurrent", O, 2, "IdleCurrent", ptFloat},
    {"Потери_ХХ", "IdleLeakage", O, 3, "IdleLeakage", ptFloat},
    {"Потери_КЗ", "ShortCircuitLeakage", O, 4, "ShortCircuitLeakage", ptFloat},
    {"Длина", "Length", O, 7, "Length", ptFloat},
    {"Высота", "Height", O, 6, "Height", ptFloat},
    {"Ширина", "Width", O, 5, "Width", ptFloat},
    {"Полная_масса", "Weight", O, 8, "Weight", ptFloat},
    {"Масса_выемной_части", "ExtrWeight", O, 9, "ExtrWeight", ptFloat},
    {"Масса_масла", "OilWeight", O, 10, "OilWeight", ptFloat},
    {"ClimaticAllocationID", "ClimaticAllocationID", O, 11, "ClimaticAllocationID", ptInteger},
    {"Является_однофазным", "IsMonophase", O, 14, "IsMonophase", ptBool},
    {"Период_капремонта", "MajorRepairFreq", O, 12, "MajorRepairFreq", ptInteger},
    {"Период_текремонта", "MinorRepairFreq", O, 13, "MinorRepairFreq", ptInteger},
};
// The voltage class near the end is the fourth required entry, after Description, Snom and
// IsBooster. The extractable part's weight is named WeightExtr in this map and ExtrWeight in the
// power transformer maps, so the two cannot be handled under one name.
constexpr TColumnMapRow kLinearControlTypeRows[] = {
    {"Описание", "Description", R, 1, "Description", ptString},
    {"Snom", "Snom", R, 2, "Snom", ptFloat},
    {"Вольтодобавочный", "IsBooster", R, 3, "IsBooster", ptBool},
    {"Unom_ВН", "Unom_Hi", O, 1, "Unom_Hi", ptFloat},
    {"Unom_НН", "Unom_Lo", O, 2, "Unom_Lo", ptFloat},
    {"Unom_рег_обм_плюс", "Unom_regul_plus", O, 3, "Unom_regul_plus", ptFloat},
    {"Unom_рег_обм_минус", "Unom_regul_minus", O, 4, "Unom_regul_minus", ptFloat},
    {"Inom_рег_обм", "Inom_regul", O, 5, "Inom_regul", ptFloat},
    {"Потери_ХХ_min", "IdleLeakage_min", O, 6, "IdleLeakage_min", ptFloat},
    {"Потери_ХХ_max", "IdleLeakage_max", O, 7, "IdleLeakage_max", ptFloat},
    {"Потери_КЗ", "ShortCircuitLeakage", O, 8, "ShortCircuitLeakage", ptFloat},
    {"Ukmin", "Uk_min", O, 9, "Uk_min", ptFloat},
    {"Ukmax", "Uk_max", O, 10, "Uk_max", ptFloat},
    {"Iхх_min", "Iidle_min", O, 11, "Iidle_min", ptFloat},
    {"Iхх_max", "Iidle_max", O, 12, "Iidle_max", ptFloat},
    {"Длина", "Length", O, 13, "Length", ptFloat},
    {"Ширина", "Width", O, 14, "Width", ptFloat},
    {"Высота", "Height", O, 15, "Height", ptFloat},
    {"Масса", "Weight", O, 16, "Weight", ptFloat},
    {"Масса_выемной_части", "WeightExtr", O, 17, "WeightExtr", ptFloat},
    {"Масса_масла", "OilWeight", O, 18, "OilWeight", ptFloat},
    {"Является_однофазным", "IsMonophase", O, 19, "IsMonophase", ptBool},
    {"Код_класса_напряжения", "UnomID", R, 4, "UnomID", ptInteger},
    {"Период_капремонта", "MajorRepairFreq", O, 20, "MajorRepairFreq", ptInteger},
    {"Период_текремонта", "MinorRepairFreq", O, 21, "MinorRepairFreq", ptInteger},
};
// Each property takes three consecutive positions, with the endings _сух, _зал and _экс mapped to
// Dry, Start and Work. The blocks themselves are not in list order: T_Flare is written after Gas,
// which ends at 32, but holds 15 to 17, so in the list it stands between WaterAcid_Work at 14 and
// Tg_Leakage_Dry at 18.
constexpr TColumnMapRow kOilTypeRows[] = {
    {"Описание", "Description", R, 1, "Description", ptString},
    {"Unom_min", "UnomMin", O, 1, "UnomMin", ptFloat},
    {"Unom_max", "UnomMax", O, 2, "UnomMax", ptFloat},
    {"Uпробивное_сух", "U_Destruct_Dry", O, 3, "U_Destruct_Dry", ptFloat},
    {"Uпробивное_зал", "U_Destruct_Start", O, 4, "U_Destruct_Start", ptFloat},
    {"Uпробивное_экс", "U_Destruct_Work", O, 5, "U_Destruct_Work", ptFloat},
    {"мех_примеси_сух", "P_Dash_Dry", O, 6, "P_Dash_Dry", ptFloat},
    {"мех_примеси_зал", "P_Dash_Start", O, 7, "P_Dash_Start", ptFloat},
    {"мех_примеси_экс", "P_Dash_Work", O, 8, "P_Dash_Work", ptFloat},
    {"рН_КОН_сух", "Acid_Dry", O, 9, "Acid_Dry", ptFloat},
    {"рН_КОН_зал", "Acid_Start", O, 10, "Acid_Start", ptFloat},
    {"рН_КОН_экс", "Acid_Work", O, 11, "Acid_Work", ptFloat},
    {"рН_водораств_сух", "WaterAcid_Dry", O, 12, "WaterAcid_Dry", ptFloat},
    {"рН_водораств_зал", "WaterAcid_Start", O, 13, "WaterAcid_Start", ptFloat},
    {"рН_водораств_экс", "WaterAcid_Work", O, 14, "WaterAcid_Work", ptFloat},
    {"tg_потерь_сух", "Tg_Leakage_Dry", O, 18, "Tg_Leakage_Dry", ptFloat},
    {"tg_потерь_зал", "Tg_Leakage_Start", O, 19, "Tg_Leakage_Start", ptFloat},
    {"tg_потерь_экс", "Tg_Leakage_Work", O, 20, "Tg_Leakage_Work", ptFloat},
    {"Натровая_проба_сух", "SodiumProbe_Dry", O, 21, "SodiumProbe_Dry", ptFloat},
    {"Натровая_проба_зал", "SodiumProbe_Start", O, 22, "SodiumProbe_Start", ptFloat},
    {"Натровая_проба_экс", "SodiumProbe_Work", O, 23, "SodiumProbe_Work", ptFloat},
    {"Осадок_окисления_сух", "Ox_Sediment_Dry", O, 24, "Ox_Sediment_Dry", ptFloat},
    {"Осадок_окисления_зал", "Ox_Sediment_Start", O, 25, "Ox_Sediment_Start", ptFloat},
    {"Осадок_окисления_экс", "Ox_Sediment_Work", O, 26, "Ox_Sediment_Work", ptFloat},
    {"Влага_сух", "Water_Dry", O, 27, "Water_Dry", ptFloat},
    {"Влага_зал", "Water_Start", O, 28, "Water_Start", ptFloat},
    {"Влага_экс", "Water_Work", O, 29, "Water_Work", ptFloat},
    {"Газосодержание_сух", "Gas_Dry", O, 30, "Gas_Dry", ptFloat},
    {"Газосодержание_зал", "Gas_Start", O, 31, "Gas_Start", ptFloat},
    {"Газосодержание_экс", "Gas_Work", O, 32, "Gas_Work", ptFloat},
    {"Твспышки_сух", "T_Flare_Dry", O, 15, "T_Flare_Dry", ptFloat},
    {"Твспышки_зал", "T_Flare_Start", O, 16, "T_Flare_Start", ptFloat},
    {"Твспышки_экс", "T_Flare_Work", O, 17, "T_Flare_Work", ptFloat},
    {"Тзастывания_сух", "T_Freezing_Dry", O, 33, "T_Freezing_Dry", ptFloat},
    {"Тзастывания_зал", "T_Freezing_Start", O, 34, "T_Freezing_Start", ptFloat},
    {"Тзастывания_экс", "T_Freezing_Work", O, 35, "T_Freezing_Work", ptFloat},
};
// Both columns are required and the optional list is empty. The voltage class is a code, so an
// integer and not a voltage in the record.
constexpr TColumnMapRow kOilInputTypeRows[] = {
    {"Описание", "Description", R, 1, "Description", ptString},
    {"Код_класса_напряжения", "UnomID", R, 2, "UnomID", ptInteger},
};
// The smallest map: one required entry. Code that walks the optional list must cope with an empty
// array.
constexpr TColumnMapRow kSolidInputTypeRows[] = {
    {"Описание", "Description", R, 1, "Description", ptString},
};
// No row is required and there is no description column, so Params() gives an empty required list.
// Code that expects each catalogue to begin with a Description must not be used on this table.
constexpr TColumnMapRow kRadiatorTypeRows[] = {
    {"Форма", "Form", O, 1, "Form", ptString},
    {"Исполнение", "Performance", O, 2, "Performance", ptString},
    {"Количество_труб", "PipeCount", O, 3, "PipeCount", ptInteger},
    {"Высота", "Height", O, 4, "Height", ptFloat},
    {"МО", "MO", O, 5, "MO", ptFloat},
    {"Площадь", "Square", O, 6, "Square", ptFloat},
};
// The record type is shared with the fan and oil cleaner catalogues, and this map covers the most
// fields of the three. Длина fills Depth here, while the transformer maps put a column of the same
// name into Length.
constexpr TColumnMapRow kOilPumpRows[] = {
    {"Описание", "Description", R, 1, "Description", ptString},
    {"Напор", "HeadPressure", O, 1, "HeadPressure", ptFloat},
    {"Расход", "Discharge", O, 2, "Discharge", ptFloat},
    {"Snom", "Snom", O, 3, "Snom", ptFloat},
    {"Частота_вращения", "RotarySpeed", O, 4, "RotarySpeed", ptFloat},
    {"Ширина", "Width", O, 5, "Width", ptFloat},
    {"Высота", "Height", O, 6, "Height", ptFloat},
    {"Длина", "Depth", O, 7, "Depth", ptFloat},
    {"Масса", "Weight", O, 8, "Weight", ptFloat},
};
// Fills a part of the same record as the pump map: the first five rows are equal, and the sizes
// and the weight have no column here.
constexpr TColumnMapRow kFanRows[] = {
    {"Описание", "Description", R, 1, "Description", ptString},
    {"Напор", "HeadPressure", O, 1, "HeadPressure", ptFloat},
    {"Расход", "Discharge", O, 2, "Discharge", ptFloat},
    {"Snom", "Snom", O, 3, "Snom", ptFloat},
    {"Частота_вращения", "RotarySpeed", O, 4, "RotarySpeed", ptFloat},
};
// Also fills the pump record, but Discharge comes from Производительность and there is no head
// pressure column. That shifts the list by one: Snom is optional entry 2 here and 3 for pumps and
// fans.
constexpr TColumnMapRow kOilCleanerRows[] = {
    {"Описание", "Description", R, 1, "Description", ptString},
    {"Производительность", "Discharge", O, 1, "Discharge", ptFloat},
    {"Snom", "Snom", O, 2, "Snom", ptFloat},
    {"Частота_вращения", "RotarySpeed", O, 3, "RotarySpeed", ptFloat},
    {"Ширина", "Width", O, 4, "Width", ptFloat},
    {"Высота", "Height", O, 5, "Height", ptFloat},
    {"Длина", "Depth", O, 6, "Depth", ptFloat},
    {"Масса", "Weight", O, 7, "Weight", ptFloat},
};
// Its columns resemble those of the pumps, but no field is named and Длина is listed as Length,
// not Depth. The table has its own record type and no loader, so it cannot stand in for the three
// maps above it.
constexpr TColumnMapRow kOilCoolerTypeRows[] = {
    {"Описание", nullptr, R, 1, "Description", ptString},
    {"Тепловой_поток", nullptr, O, 1, "HeatFlow", ptFloat},
    {"Расход_масла", nullptr, O, 2, "OilConsumption", ptFloat},
    {"Расход_воды", nullptr, O, 3, "WaterConsumption", ptFloat},
    {"Расход_воздуха", nullptr, O, 4, "AirConsumption", ptFloat},
    {"Ширина", nullptr, O, 5, "Width", ptFloat},
    {"Высота", nullptr, O, 6, "Height", ptFloat},
    {"Длина", nullptr, O, 7, "Length", ptFloat},
    {"Масса", nullptr, O, 8, "Weight", ptFloat},
};
// Not related to the seven switch catalogues, which come from kSwitchColumns and use another
// record type: this map belongs to the dictionary of potPowerFactorRegulator. Unom is required
// entry 2 although it is the last row, behind Inom.
constexpr TColumnMapRow kSwitchTypeRows[] = {
    {"Описание", "Description", R, 1, "Description", ptString},
    {"Исполнение", "Performance", O, 1, "Performance", ptString},
    {"Inom", "Inom", O, 2, "Inom", ptFloat},
    {"Unom", "Unom", R, 2, "Unom", ptFloat},
};
// Climate data is split between record and lists. The record field ClimaticAllocationID is filled
// from a column in neither list, while the lists name two other code columns, at optional
// positions 10 and 11, that fill no field. The per-winding values come in blocks of five: accuracy
// class at 12 to 16, load at 17 to 21 and limit multiplicity at 22 to 26, so winding n has its
// load at position 16 + n.
constexpr TColumnMapRow kCurrentTransTypeRows[] = {
    {"Описание", "Description", R, 1, "Description", ptString},
    {"Unom", "Unom", R, 2, "Unom", ptFloat},
    {"U_наиб_раб", "U_max_work", O, 1, "U_max_work", ptFloat},
    {"Inom_первич", "Inom_primary", O, 2, "Inom_primary", ptFloat},
    {"Inom_вторич", "Inom_secondary", O, 3, "Inom_secondary", ptFloat},
    {"Категория_внешней_изоляции", "ExternIsolationCat", O, 4, "ExternIsolationCat", ptString},
    {"Iэлектродинам", "I_Electrodynamic", O, 5, "I_electrodynamic", ptFloat},
    {"Код_класса_напряжения", "UnomID", R, 3, "UnomID", ptInteger},
    {"Iтерм", "I_Term", O, 6, "I_term", ptFloat},
    {"tтерм", "t_Term", O, 7, "t_term", ptFloat},
    {"Масса", "Weight", O, 8, "Weight", ptFloat},
    {"Колич_втор_обм", "SecondaryCount", O, 9, "SecondaryCount", ptInteger},
    {"ClimaticAllocationID", "ClimaticAllocationID", N, 0, nullptr, ptString},
    {"Код_класса_точности_1_обм", "Accur_1_secondaryID", O, 12, "Accur_1_secondaryID", ptInteger},
    {"Код_класса_точности_2_обм", "Accur_2_secondaryID", O, 13, "Accur_2_secondaryID", ptInteger},
    {"Код_класса_точности_3_обм", "Accur_3_secondaryID", O, 14, "Accur_3_secondaryID", ptInteger},
    {"Код_класса_точности_4_обм", "Accur_4_secondaryID", O, 15, "Accur_4_secondaryID", ptInteger},
    {"Код_класса_точности_5_обм", "Accur_5_secondaryID", O, 16, "Accur_5_secondaryID", ptInteger},
    {"Нагрузка_1_обм", "LoadNom_1_secondary", O, 17, "LoadNom_1_secondary", ptFloat},
    {"Нагрузка_2_обм", "LoadNom_2_secondary", O, 18, "LoadNom_2_secondary", ptFloat},
    {"Нагрузка_3_обм", "LoadNom_3_secondary", O, 19, "LoadNom_3_secondary", ptFloat},
    {"Нагрузка_4_обм", "LoadNom_4_secondary", O, 20, "LoadNom_4_secondary", ptFloat},
    {"Нагрузка_5_обм", "LoadNom_5_secondary", O, 21, "LoadNom_5_secondary", ptFloat},
    {"Предел_крат_1_обм", "LimitMultiplicity_1_secondary", O, 22, "LimitMultiplicity_1_secondary", ptInteger},
    {"Предел_крат_2_обм", "LimitMultiplicity_2_secondary", O, 23, "LimitMultiplicity_2_secondary", ptInteger},
    {"Предел_крат_3_обм", "LimitMultiplicity_3_secondary", O, 24, "LimitMultiplicity_3_secondary", ptInteger},
    {"Предел_крат_4_обм", "LimitMultiplicity_4_secondary", O, 25, "LimitMultiplicity_4_secondary", ptInteger},
    {"Предел_крат_5_обм", "LimitMultiplicity_5_secondary", O, 26, "LimitMultiplicity_5_secondary", ptInteger},
    {"Длина", "Length", O, 27, "Length", ptFloat},
    {"Ширина", "Width", O, 28, "Width", ptFloat},
    {"Высота", "Height", O, 29, "Height", ptFloat},
    {"Период_капремонта", "MajorRepairFreq", O, 30, "MajorRepairFreq", ptInteger},
    {"Период_текремонта", "MinorRepairFreq", O, 31, "MinorRepairFreq", ptInteger},
    {"Период_поверки", "CheckPeriod", N, 0, nullptr, ptString},
    {"Код_климатического_исполнения", nullptr, O, 10, "ClimaticImplementationID", ptInteger},
    {"Код_категории_размещения", nullptr, O, 11, "AllocationCategoryID", ptInteger},
};
// The number at the end of each name is the percentage spelled out in the column name, from 1 to
// 120. All six values are optional, so a class may be entered with a description alone.
constexpr TColumnMapRow kAccurCurrentTransRows[] = {
    {"Описание", "Description", R, 1, "Description", ptString},
    {"Относительная_точность_при_1проц", "RelativePrecision_1", O, 1, "RelativePrecision_1", ptFloat},
    {"Относительная_точность_при_5проц", "RelativePrecision_5", O, 2, "RelativePrecision_5", ptFloat},
    {"Относительная_точность_при_20проц", "RelativePrecision_20", O, 3, "RelativePrecision_20", ptFloat},
    {"Относительная_точность_при_50проц", "RelativePrecision_50", O, 4, "RelativePrecision_50", ptFloat},
    {"Относительная_точность_при_100проц", "RelativePrecision_100", O, 5, "RelativePrecision_100", ptFloat},
    {"Относительная_точность_при_120проц", "RelativePrecision_120", O, 6, "RelativePrecision_120", ptFloat},
};
// Unom_primary is optional entry 2 although it is written after the sizes, so the three Unom
// entries stand together in the list at 2 to 4. Climate data is split as for the current
// transformers, with the two list-only codes at 12 and 13. The highest working voltage is spelled
// Uнаиб_раб here and U_наиб_раб there.
constexpr TColumnMapRow kVoltageTransTypeRows[] = {
    {"Описание", "Description", R, 1, "Description", ptString},
    {"Unom", "Unom", R, 2, "Unom", ptFloat},
    {"Uнаиб_раб", "U_max_work", O, 1, "U_max_work", ptFloat},
    {"Unom_осн_вторич", "Unom_main_secondary", O, 3, "Unom_main_secondary", ptFloat},
    {"Unom_доп_вторич", "Unom_extra_secondary", O, 4, "Unom_extra_secondary", ptFloat},
    {"Код_класса_напряжения", "UnomID", R, 3, "UnomID", ptInteger},
    {"Snom", "Snom", O, 5, "Snom", ptFloat},
    {"Snom_дополнительная", "Snom_extra", O, 6, "Snom_extra", ptFloat},
    {"Sпредельная", "S_limit", O, 7, "S_limit", ptFloat},
    {"Iтерм", "I_Term", O, 8, "I_term", ptFloat},
    {"Время_терм", "t_Term", O, 9, "t_term", ptFloat},
    {"Масса", "Weight", O, 10, "Weight", ptFloat},
    {"Масса_масла", "OilWeight", O, 11, "OilWeight", ptFloat},
    {"ClimaticAllocationID", "ClimaticAllocationID", N, 0, nullptr, ptString},
    {"Код_класса_точности_тр_напр", "AccurGradeID", O, 14, "AccurGradeID", ptInteger},
    {"Длина", "Length", O, 15, "Length", ptFloat},
    {"Ширина", "Width", O, 16, "Width", ptFloat},
    {"Высота", "Height", O, 17, "Height", ptFloat},
    {"Unom_первич", "Unom_primary", O, 2, "Unom_primary", ptFloat},
    {"Является_однофазным", "IsMonophase", O, 18, "IsMonophase", ptBool},
    {"Является_емкостным", "IsCapacitive", O, 19, "IsCapacitive", ptBool},
    {"Период_капремонта", "MajorRepairFreq", O, 20, "MajorRepairFreq", ptInteger},
    {"Период_текремонта", "MinorRepairFreq", O, 21, "MinorRepairFreq", ptInteger},
    {"Период_поверки", "CheckPeriod", N, 0, nullptr, ptString},
    {"Код_климатического_исполнения", nullptr, O, 12, "ClimaticImplementationID", ptInteger},
    {"Код_категории_размещения", nullptr, O, 13, "AllocationCategoryID", ptInteger},
};
// One required precision per class, in contrast to the current transformer classes, which hold six
// optional ones.
constexpr TColumnMapRow kAccurVoltageTransClassRows[] = {
    {"Описание", nullptr, R, 1, "Description", ptString},
    {"Относительная_точность", nullptr, R, 2, "RelativePrecision", ptFloat},
};
// List-only rows, all of them text, including the formula. Nothing in this map parses it.
constexpr TColumnMapRow kLoadSchemeRows[] = {
    {"Описание", nullptr, R, 1, "Description", ptString},
    {"Вид_КЗ", nullptr, O, 1, "ShortCircuitType", ptString},
    {"Формула", nullptr, O, 2, "Formula", ptString},
};
// The scheme codes are text despite the ID in their names, while the phase shift is an integer. In
// the four winding group maps the column, field and program name are equal in every row.
constexpr TColumnMapRow kTrans2WWindingGroupRows[] = {
    {"Description", "Description", R, 1, "Description", ptString},
    {"HVSchemeID", "HVSchemeID", O, 1, "HVSchemeID", ptString},
    {"LVSchemeID", "LVSchemeID", O, 2, "LVSchemeID", ptString},
    {"PhaseShift_HV_LV", "PhaseShift_HV_LV", O, 3, "PhaseShift_HV_LV", ptInteger},
};
// Has one scheme per winding but two phase shifts, both measured from HV. The place of
// PhaseShift_HV_LV moves with the number of schemes: 3 for two windings, 5 here.
constexpr TColumnMapRow kTrans3WWindingGroupRows[] = {
    {"Description", "Description", R, 1, "Description", ptString},
    {"HVSchemeID", "HVSchemeID", O, 1, "HVSchemeID", ptString},
    {"MVSchemeID", "MVSchemeID", O, 2, "MVSchemeID", ptString},
    {"LVSchemeID", "LVSchemeID", O, 3, "LVSchemeID", ptString},
    {"PhaseShift_HV_MV", "PhaseShift_HV_MV", O, 4, "PhaseShift_HV_MV", ptInteger},
    {"PhaseShift_HV_LV", "PhaseShift_HV_LV", O, 5, "PhaseShift_HV_LV", ptInteger},
};
// The same layout as for three windings, with LV1 and LV2 in the places of MV and LV. The names
// differ, so the record type does too, unlike the main transformer catalogues, where the
// split-winding table shares a record.
constexpr TColumnMapRow kTransSWWindingGroupRows[] = {
    {"Description", "Description", R, 1, "Description", ptString},
    {"HVSchemeID", "HVSchemeID", O, 1, "HVSchemeID", ptString},
    {"LV1SchemeID", "LV1SchemeID", O, 2, "LV1SchemeID", ptString},
    {"LV2SchemeID", "LV2SchemeID", O, 3, "LV2SchemeID", ptString},
    {"PhaseShift_HV_LV1", "PhaseShift_HV_LV1", O, 4, "PhaseShift_HV_LV1", ptInteger},
    {"PhaseShift_HV_LV2", "PhaseShift_HV_LV2", O, 5, "PhaseShift_HV_LV2", ptInteger},
};
// HV and MV share the single entry HVMVSchemeID, so there are two schemes, not three, yet the
// shift between the two is still kept as a value of its own.
constexpr TColumnMapRow kTransAutoWindingGroupRows[] = {
    {"Description", "Description", R, 1, "Description", ptString},
    {"HVMVSchemeID", "HVMVSchemeID", O, 1, "HVMVSchemeID", ptString},
    {"LVSchemeID", "LVSchemeID", O, 2, "LVSchemeID", ptString},
    {"PhaseShift_HV_MV", "PhaseShift_HV_MV", O, 3, "PhaseShift_HV_MV", ptInteger},
    {"PhaseShift_HV_LV", "PhaseShift_HV_LV", O, 4, "PhaseShift_HV_LV", ptInteger},
};
// Section is required although it is written last, after two optional rows. The required list is
// Description, Material, Section.
constexpr TColumnMapRow kWireTypeRows[] = {
    {"Описание", "Description", R, 1, "Description", ptString},
    {"Материал", "Material", R, 2, "Material", ptString},
    {"Pразрыв", "Pbreak", O, 1, "Pbreak", ptFloat},
    {"Масса", "Weight", O, 2, "Weight", ptFloat},
    {"Сечение", "Section", R, 3, "Section", ptFloat},
};
// This table has no description: its one required value is the number of wires. PerformanceUnomID
// is the second row but optional entry 5, after R0, X0, b0 and g0.
constexpr TColumnMapRow kWireParamRows[] = {
    {"Количество_проводов", "WireCount", R, 1, "WireCount", ptInteger},
    {"Код_Unom_исп", "PerformanceUnomID", O, 5, "PerformanceUnomID", ptFloat},
    {"R0", "R0", O, 1, "R0", ptFloat},
    {"X0", "X0", O, 2, "X0", ptFloat},
    {"b0", "b0", O, 3, "b0", ptFloat},
    {"g0", "g0", O, 4, "g0", ptFloat},
    {"Imax", "Imax", O, 6, "Imax", ptFloat},
};
// Material is optional for cables and required for wires. The optional list ends with Umax 6, Imax
// 7, ImaxW 8, UnomID 9 and ConductorCount 10, an order quite unlike that of the rows. The voltage
// class fills no field, so it is known to the lists but absent from the record.
constexpr TColumnMapRow kCableTypeRows[] = {
    {"Описание", "Description", R, 1, "Description", ptString},
    {"Материал", "Material", O, 1, "Material", ptString},
    {"R0", "R0", O, 2, "R0", ptFloat},
    {"X0", "X0", O, 3, "X0", ptFloat},
    {"b0", "b0", O, 4, "b0", ptFloat},
    {"g0", "g0", O, 5, "g0", ptFloat},
    {"Количество_жил", "ConductorCount", O, 10, "ConductorCount", ptInteger},
    {"Сечение", "Section", R, 2, "Section", ptFloat},
    {"Imax", "Imax", O, 7, "Imax", ptFloat},
    {"ImaxW", "ImaxW", O, 8, "ImaxW", ptFloat},
    {"Umax", "Umax", O, 6, "Umax", ptFloat},
    {"Код_класса_напряжения", nullptr, O, 9, "UnomID", ptInteger},
};
// The optional list begins with Weight, the last row, followed by WireCount and Pbreak. WireCount
// is read from Количество_проволок here and from Количество_проводов in the wire parameters.
constexpr TColumnMapRow kRopeTypeRows[] = {
    {"Описание", "Description", R, 1, "Description", ptString},
    {"Сечение", "Section", R, 2, "Section", ptFloat},
    {"Количество_проволок", "WireCount", O, 2, "WireCount", ptInteger},
    {"Pразрыв", "Pbreak", O, 3, "Pbreak", ptFloat},
    {"Масса", "Weight", O, 1, "Weight", ptFloat},
};
// Seven required entries are spread between the optional ones. Масса is optional entry 8 without a
// field, so the weight of a support can be listed but does not reach the record. The rigel and
// stay rope codes are the opposite case: they fill fields and stand in neither list.
constexpr TColumnMapRow kSupportTypeRows[] = {
    {"Описание", "Description", R, 1, "Description", ptString},
    {"Назначение", "Purpose", O, 1, "Purpose", ptString},
    {"Количество_цепей", "CircuitCount", R, 2, "CircuitCount", ptInteger},
    {"Количество_фаз", "PhaseCount", O, 2, "PhaseCount", ptInteger},
    {"Код_вида_стойки", "PostTypeID", R, 3, "PostTypeID", ptInteger},
    {"Высота", "Height", O, 3, "Height", ptFloat},
    {"Количество_фундаментных_стоек", "BasePostCount", R, 4, "BasePostCount", ptInteger},
    {"Код_типа_фундамента", "BaseTypeID", O, 4, "BaseTypeID", ptInteger},
    {"Код_расположения_проводов", "WireLocationID", R, 5, "WireLocationID", ptInteger},
    {"Количество_оттяжек", "StayCount", R, 6, "StayCount", ptInteger},
    {"Код_класса_напряжения", "UnomID", R, 7, "UnomID", ptInteger},
    {"Код_способа_сборки_опоры", "InstallMethodID", O, 5, "InstallMethodID", ptInteger},
    {"Max_угол_поворота", "MaxTurningAngle", O, 6, "MaxTurningAngle", ptFloat},
    {"Тип_файла_чертежа", "ImageFileType", O, 7, "ImageFileType", ptString},
    {"Код_типа_анкерной_плиты", "AnchorPlateTypeID", O, 9, "AnchorPlateTypeID", ptInteger},
    {"Код_типа_ригеля", "RigelTypeID", N, 0, nullptr, ptString},
    {"Код_марки_троса_оттяжек", "StayRopeTypeID", N, 0, nullptr, ptString},
    {"Масса", nullptr, O, 8, "Weight", ptFloat},
};
// Its key, Код_типа_фундамента, has the same name as the optional code column in the support map.
// The concrete model is an integer here and not a text mark.
constexpr TColumnMapRow kSupportBaseTypeRows[] = {
    {"Описание", "Description", R, 1, "Description", ptString},
    {"Марка_бетона", "ConcreteModel", O, 1, "ConcreteModel", ptInteger},
    {"Расход_бетона", "ConcreteConsumpt", O, 2, "ConcreteConsumpt", ptFloat},
    {"Расход_железа", "IronConsumpt", O, 3, "IronConsumpt", ptFloat},
    {"Масса", "Weight", O, 4, "Weight", ptFloat},
};
// The first entry is called Name and not Description, as its column is Наименование. The weight is
// required, whereas in the support base map it is optional.
constexpr TColumnMapRow kAnchorPlateTypeRows[] = {
    {"Наименование", "Name", R, 1, "Name", ptString}, {"Масса", "Weight", R, 2, "Weight", ptFloat},
    {"Высота", "Height", O, 1, "Hight", ptFloat},     {"Длина", "Length", O, 2, "Length", ptFloat},
    {"Ширина", "Width", O, 3, "Width", ptFloat},
};
// Every row stands in neither list, so Params() is empty for both of them and the map serves the
// record alone. The ptString on the numeric-looking columns is not their type.
constexpr TColumnMapRow kRigelTypeRows[] = {
    {"Условное_обозначение", "Name", N, 0, nullptr, ptString},
    {"Масса", "Weight", N, 0, nullptr, ptString},
    {"Высота", "Height", N, 0, nullptr, ptString},
    {"Длина", "Length", N, 0, nullptr, ptString},
    {"Ширина", "Width", N, 0, nullptr, ptString},
};
// Like the rigel map it feeds just the record. The catalogue entries of both have pdNone as
// dictionary, so they can be found by table name but not by dictionary constant.
constexpr TColumnMapRow kPostTypeRows[] = {
    {"Условное_обозначение", "Name", N, 0, nullptr, ptString},
    {"Материал_стойки", "Material", N, 0, nullptr, ptString},
    {"Высота", "Height", N, 0, nullptr, ptString},
    {"Описание", "Description", N, 0, nullptr, ptString},
};
// One required description and 13 optional values, written in list order. None fills a field, so a
// new column needs a correct ParamType but no change to a record.
constexpr TColumnMapRow kHangingInsulatorTypeRows[] = {
    {"Описание", nullptr, R, 1, "Description", ptString},
    {"Изолир_материал", nullptr, O, 1, "Material", ptString},
    {"Разруш_нагрузка", nullptr, O, 2, "BreakingForce", ptFloat},
    {"Высота", nullptr, O, 3, "Height", ptFloat},
    {"Длина_изолир_части", nullptr, O, 4, "InsulatingPartLength", ptFloat},
    {"Диаметр", nullptr, O, 5, "Diameter", ptFloat},
    {"Диам_стержня", nullptr, O, 6, "ShankDiameter", ptFloat},
    {"Диам_ребра", nullptr, O, 7, "RibDiameter", ptFloat},
    {"Диам_отверст", nullptr, O, 8, "ApertureDiameter", ptFloat},
    {"Пробив_напряж", nullptr, O, 9, "U_Destruct", ptFloat},
    {"Сухоразряд_напряж", nullptr, O, 10, "U_Dry", ptFloat},
    {"Мокроразряд_напряж", nullptr, O, 11, "U_Wet", ptFloat},
    {"Длина_пути_утеч", nullptr, O, 12, "LeakageDistance", ptFloat},
    {"Масса", nullptr, O, 13, "Weight", ptFloat},
};
// Uисп is listed as Utest in this map and in the next one. The breaking force comes from Pразр
// here and from Разруш_нагрузка for hanging insulators, so equal program names again hide
// different columns.
constexpr TColumnMapRow kBushingInsulatorTypeRows[] = {
    {"Описание", nullptr, R, 1, "Description", ptString},
    {"Unom", nullptr, O, 1, "Unom", ptFloat},
    {"Uисп", nullptr, O, 2, "Utest", ptFloat},
    {"Inom", nullptr, O, 3, "Inom", ptFloat},
    {"Pразр", nullptr, O, 4, "BreakingForce", ptFloat},
    {"Длина", nullptr, O, 5, "Length", ptFloat},
    {"Диаметр", nullptr, O, 6, "Diameter", ptFloat},
    {"Диаметр_проводника", nullptr, O, 7, "ConductorDiameter", ptFloat},
};
// The leakage distance is split by class into two entries, 4 and 5, where the hanging insulators
// have one value called LeakageDistance.
constexpr TColumnMapRow kStandoffInsulatorTypeRows[] = {
    {"Описание", nullptr, R, 1, "Description", ptString},
    {"Unom", nullptr, O, 1, "Unom", ptFloat},
    {"Uисп", nullptr, O, 2, "Utest", ptFloat},
    {"Fизгиб", nullptr, O, 3, "Ubend", ptFloat},
    {"Длина_пути_утеч_класс_1", nullptr, O, 4, "LeakageDistanceClass1", ptFloat},
    {"Длина_пути_утеч_класс_2", nullptr, O, 5, "LeakageDistanceClass2", ptFloat},
    {"Высота", nullptr, O, 6, "Height", ptFloat},
    {"Диаметр", nullptr, O, 7, "Diameter", ptFloat},
    {"Масса", nullptr, O, 8, "Weight", ptFloat},
};
// The shortest of the four insulator maps, with three optional values. It has its own table, key
// and record type, distinct from the standoff insulators above despite the similar columns.
constexpr TColumnMapRow kSupportInsulatorTypeRows[] = {
    {"Описание", nullptr, R, 1, "Description", ptString},
    {"Unom", nullptr, O, 1, "Unom", ptFloat},
    {"Высота", nullptr, O, 2, "Height", ptFloat},
    {"Диаметр", nullptr, O, 3, "Diameter", ptFloat},
};
// From position 12 on the entries come in pairs, the lower bound at the even position and the
// upper one right after it: MinSection_AS is 12 and MaxSection_AS 13. A new wire group should be
// added as such a pair at the end to keep the existing places.
constexpr TColumnMapRow kDamperTypeRows[] = {
    {"Описание", "Description", R, 1, "Description", ptString},
    {"Масса_груза", "LoadWeight", O, 1, "LoadWeight", ptFloat},
    {"Диаметр_груза", "LoadDiameter", O, 2, "LoadDiameter", ptFloat},
    {"Длина_груза", "LoadLength", O, 3, "LoadLength", ptFloat},
    {"Диаметр_троса", "RopeDiameter", O, 4, "RopeDiameter", ptFloat},
    {"Длина_троса", "RopeLength", O, 5, "RopeLength", ptFloat},
    {"Диаметр_губок_зажима", "GripDiameter", O, 6, "GripDiameter", ptFloat},
    {"Длина", "Length", O, 7, "Length", ptFloat},
    {"Масса", "Weight", O, 8, "Weight", ptFloat},
    {"Провес", "Sag", O, 9, "Sag", ptFloat},
    {"Раб_частота_min", "FrequencyMin", O, 10, "FrequencyMin", ptFloat},
    {"Раб_частота_max", "FrequencyMax", O, 11, "FrequencyMax", ptFloat},
    {"Min_сеч_АС", "MinSection_AS", O, 12, "MinSection_AS", ptFloat},
    {"Max_сеч_АС", "MaxSection_AS", O, 13, "MaxSection_AS", ptFloat},
    {"Min_сеч_А_АН", "MinSection_A_AN", O, 14, "MinSection_A_AN", ptFloat},
    {"Max_сеч_А_АН", "MaxSection_A_AN", O, 15, "MaxSection_A_AN", ptFloat},
    {"Min_сеч_М", "MinSection_M", O, 16, "MinSection_M", ptFloat},
    {"Max_сеч_М", "MaxSection_M", O, 17, "MaxSection_M", ptFloat},
    {"Min_сеч_С_ПС_ПМС", "MinSection_S_PS_PMS", O, 18, "MinSection_S_PS_PMS", ptFloat},
    {"Max_сеч_С_ПС_ПМС", "MaxSection_S_PS_PMS", O, 19, "MaxSection_S_PS_PMS", ptFloat},
    {"Min_сеч_АЖ", "MinSection_AJ", O, 20, "MinSection_AJ", ptFloat},
    {"Max_сеч_АЖ", "MaxSection_AJ", O, 21, "MaxSection_AJ", ptFloat},
};
// A description and one optional diameter, both read into the record.
constexpr TColumnMapRow kGuardRingTypeRows[] = {
    {"Описание", "Description", R, 1, "Description", ptString},
    {"Диаметр", "Diameter", O, 1, "Diameter", ptFloat},
};
// Тип is text here and in the cell map, but an integer in the meter map. The program name differs
// as well: ArmatureType, CellType and MeterType.
constexpr TColumnMapRow kArmatureTypeRows[] = {
    {"Описание", "Description", R, 1, "Description", ptString},
    {"Тип", "ArmatureType", O, 1, "ArmatureType", ptString},
    {"Назначение", "Purpose", O, 2, "Purpose", ptString},
    {"Разруш_нагрузка", "BreakingForce", O, 3, "BreakingForce", ptFloat},
    {"Масса", "Weight", O, 4, "Weight", ptFloat},
};
// List-only rows again: the section, length and wall thickness can be entered without reaching a
// record field.
constexpr TColumnMapRow kConnectorTypeRows[] = {
    {"Описание", nullptr, R, 1, "Description", ptString},
    {"Сечение", nullptr, O, 1, "Section", ptFloat},
    {"Длина", nullptr, O, 2, "Length", ptFloat},
    {"Толщ_стенок", nullptr, O, 3, "WallThickness", ptFloat},
};
constexpr TColumnMapRow kMountingMethodRows[] = {
    {"Описание", nullptr, R, 1, "Description", ptString},
    {"Число_прессований_обжатий", nullptr, O, 1, "PressingCount", ptInteger},
};
constexpr TColumnMapRow kLineSegmentTypeRows[] = {
    {"Описание", nullptr, R, 1, "Description", ptString},
    {"Учитывать_в_длине_линии", nullptr, O, 1, "UsedInTotal[LineLength", ptFloat},
};
// The rows are in list order, 1 required and 14 optional. UnomMax is the field for Unom_max, and
// I_Electrodynamic is spelled with a capital E as program name too, which the current transformer
// map does not do.
constexpr TColumnMapRow kCellTypeRows[] = {
    {"Описание", "Description", R, 1, "Description", ptString},
    {"Тип", "CellType", O, 1, "CellType", ptString},
    {"Unom_max", "UnomMax", O, 2, "UnomMax", ptFloat},
    {"Количество_присоед", "ConnectionCount", O, 3, "ConnectionCount", ptInteger},
    {"I_главных_цепей", "I_MainCircuit", O, 4, "I_MainCircuit", ptFloat},
    {"Iэлектродинамич", "I_Electrodynamic", O, 5, "I_Electrodynamic", ptFloat},
    {"Iтерм", "I_Term", O, 6, "I_Term", ptFloat},
    {"tтерм", "t_Term", O, 7, "t_Term", ptFloat},
    {"Inom_откл", "Inom_Tripping", O, 8, "Inom_Tripping", ptFloat},
    {"Inom_присоед_min", "Inom_Connection_Min", O, 9, "Inom_Connection_Min", ptFloat},
    {"Inom_присоед_max", "Inom_Connection_Max", O, 10, "Inom_Connection_Max", ptFloat},
    {"Высота", "Height", O, 11, "Height", ptFloat},
    {"Ширина", "Width", O, 12, "Width", ptFloat},
    {"Глубина", "Depth", O, 13, "Depth", ptFloat},
    {"Масса", "Weight", O, 14, "Weight", ptFloat},
};
// Частота_вращения is the integer Nnom for the machines and the floating-point RotarySpeed for
// pumps, fans and cleaners. The weight field is spelled Weigh in the four machine maps, and that
// spelling is also the program name.
constexpr TColumnMapRow kSyncGeneratorTypeRows[] = {
    {"Описание", "Description", R, 1, "Description", ptString},
    {"Snom", "Snom", O, 1, "Snom", ptFloat},
    {"Pnom", "Pnom", O, 2, "Pnom", ptFloat},
    {"Частота_вращения", "Nnom", O, 3, "Nnom", ptInteger},
    {"КПД", "Efficiency", O, 4, "Efficiency", ptFloat},
    {"Inom_статора", "StatorInom", O, 5, "StatorInom", ptFloat},
    {"Unom_статора", "StatorUnom", O, 6, "StatorUnom", ptFloat},
    {"Inom_ротора", "RotorInom", O, 7, "RotorInom", ptFloat},
    {"Unom_ротора", "RotorUnom", O, 8, "RotorUnom", ptFloat},
    {"Iхх_ротора", "RotorIdleCurrent", O, 9, "RotorIdleCurrent", ptFloat},
    {"Коэффициент_мощности", "PowerFactor", O, 10, "PowerFactor", ptFloat},
    {"ОКЗ", "ShortCircuitRation", O, 11, "ShortCircuitRation", ptFloat},
    {"Масса", "Weigh", O, 12, "Weigh", ptFloat},
};
// The generator map without the efficiency. Each entry after Nnom therefore stands one place
// earlier: StatorInom is 4 here and 5 for generators.
constexpr TColumnMapRow kSyncCompensatorTypeRows[] = {
    {"Описание", "Description", R, 1, "Description", ptString},
    {"Snom", "Snom", O, 1, "Snom", ptFloat},
    {"Pnom", "Pnom", O, 2, "Pnom", ptFloat},
    {"Частота_вращения", "Nnom", O, 3, "Nnom", ptInteger},
    {"Inom_статора", "StatorInom", O, 4, "StatorInom", ptFloat},
    {"Unom_статора", "StatorUnom", O, 5, "StatorUnom", ptFloat},
    {"Inom_ротора", "RotorInom", O, 6, "RotorInom", ptFloat},
    {"Unom_ротора", "RotorUnom", O, 7, "RotorUnom", ptFloat},
    {"Iхх_ротора", "RotorIdleCurrent", O, 8, "RotorIdleCurrent", ptFloat},
    {"Коэффициент_мощности", "PowerFactor", O, 9, "PowerFactor", ptFloat},
    {"ОКЗ", "ShortCircuitRation", O, 10, "ShortCircuitRation", ptFloat},
    {"Масса", "Weigh", O, 11, "Weigh", ptFloat},
};
// Has the efficiency but no rotor columns, so PowerFactor comes at 7 right after the stator
// values; it is 10 for generators and 9 for compensators.
constexpr TColumnMapRow kSyncMotorTypeRows[] = {
    {"Описание", "Description", R, 1, "Description", ptString},
    {"Snom", "Snom", O, 1, "Snom", ptFloat},
    {"Pnom", "Pnom", O, 2, "Pnom", ptFloat},
    {"Частота_вращения", "Nnom", O, 3, "Nnom", ptInteger},
    {"КПД", "Efficiency", O, 4, "Efficiency", ptFloat},
    {"Inom_статора", "StatorInom", O, 5, "StatorInom", ptFloat},
    {"Unom_статора", "StatorUnom", O, 6, "StatorUnom", ptFloat},
    {"Коэффициент_мощности", "PowerFactor", O, 7, "PowerFactor", ptFloat},
    {"ОКЗ", "ShortCircuitRation", O, 8, "ShortCircuitRation", ptFloat},
    {"Масса", "Weigh", O, 9, "Weigh", ptFloat},
};
// Efficiency and Slip are written third and fourth but stand at 4 and 5 in the list, after Unom,
// Pnom and Nnom. The voltage is read from Линейное_напряжение instead of a stator column.
constexpr TColumnMapRow kAsyncMotorTypeRows[] = {
    {"Описание", "Description", R, 1, "Description", ptString},
    {"Линейное_напряжение", "Unom", O, 1, "Unom", ptFloat},
    {"КПД", "Efficiency", O, 4, "Efficiency", ptFloat},
    {"Скольжение", "Slip", O, 5, "Slip", ptFloat},
    {"Pnom", "Pnom", O, 2, "Pnom", ptFloat},
    {"Частота_вращения", "Nnom", O, 3, "Nnom", ptInteger},
    {"Коэффициент_мощности", "PowerFactor", O, 6, "PowerFactor", ptFloat},
    {"Крат_пускового_момента", "StartTorqueRatio", O, 7, "StartTorqueRatio", ptFloat},
    {"Крат_максимального_момента", "MaxTorqueRatio", O, 8, "MaxTorqueRatio", ptFloat},
    {"Крат_минимального_момента", "MinTorqueRatio", O, 9, "MinTorqueRatio", ptFloat},
    {"Крат_пускового_тока", "StartCurrentRatio", O, 10, "StartCurrentRatio", ptFloat},
    {"Масса", "Weigh", O, 11, "Weigh", ptFloat},
};
// Four fields have a different program name: VoltageNom is Unom, CurrentNom is Inom, CurrentMax is
// Imax and CurrentSensitivity is Isensitivity. Unom is text in this map and a number in the
// others, so code that handles parameters by name must look at the type as well. All but the
// description is optional, 28 entries in all.
constexpr TColumnMapRow kMeterTypeRows[] = {
    {"Описание", "Description", R, 1, "Description", ptString},
    {"Исполнение", "Performance", O, 1, "Performance", ptString},
    {"Sкатушки_напряжения", "Svoltage", O, 2, "Svoltage", ptFloat},
    {"Sкатушки_тока", "Scurrent", O, 3, "Scurrent", ptFloat},
    {"Масса", "Weight", O, 4, "Weight", ptFloat},
    {"tраб_min", "t_min", O, 5, "t_min", ptFloat},
    {"tраб_max", "t_max", O, 6, "t_max", ptFloat},
    {"Группа", "Group", O, 7, "Group", ptString},
    {"Класс_точности", "AccurClass", O, 8, "AccurClass", ptFloat},
    {"Тип", "MeterType", O, 9, "MeterType", ptInteger},
    {"Вид_энергии", "EnergyType", O, 10, "EnergyType", ptString},
    {"Номинальное_напряжение", "VoltageNom", O, 11, "Unom", ptString},
    {"Ток_номинальный", "CurrentNom", O, 12, "Inom", ptFloat},
    {"Ток_максимальный", "CurrentMax", O, 13, "Imax", ptFloat},
    {"Период_поверки", "CheckPeriod", O, 14, "CheckPeriod", ptInteger},
    {"Разрядность_целая", "Precision", O, 15, "Precision", ptInteger},
    {"Разрядность_дробная", "Scale", O, 16, "Scale", ptInteger},
    {"Количество_фаз", "PhaseCount", O, 17, "PhaseCount", ptInteger},
    {"Ток_чувствительности", "CurrentSensitivity", O, 18, "Isensitivity", ptFloat},
    {"Срок_службы", "MeterLife", O, 19, "MeterLife", ptInteger},
    {"Тип_интерфейса", "InterfaceType", O, 20, "InterfaceType", ptString},
    {"Количество_импульсов", "ImpulseCount", O, 21, "ImpulseCount", ptInteger},
    {"Наличие_встр_журнала_событий", "JournalEvent", O, 22, "JournalEvent", ptBool},
    {"Количество_тарифов", "TariffCount", O, 23, "TariffCount", ptInteger},
    {"Количество_тарифных_зон", "TariffZoneCount", O, 24, "TariffZoneCount", ptBool},
    {"Программирование_искл_дней", "ExceptDays", O, 25, "ExceptDays", ptBool},
    {"Резервное_питание", "ReservePower", O, 26, "ReservePower", ptBool},
    {"Хранение_профиля_нагрузки", "ProfileLoad", O, 27, "ProfileLoad", ptBool},
    {"Измерение_в_двух_направлениях", "MeasuringTwoWays", O, 28, "MeasuringTwoWays", ptBool},
};
// The two required entries enclose the optional one: MeasureUnit is 1 and Name, the last row, is
// 2. There is no description column.
constexpr TColumnMapRow kMeasurandTypeRows[] = {
    {"Единица_измерения", "MeasureUnit", R, 1, "MeasureUnit", ptString},
    {"Прибор", "MeterName", O, 1, "MeterName", ptString},
    {"Величина", "Name", R, 2, "Name", ptString},
};
// The key Код_предела is also a row, so its value reaches the record as LimitID; being in neither
// list, it is not asked for as a parameter. Each bound is a pair of value and measurand code,
// lower bound first, and all four are required.
constexpr TColumnMapRow kMeasurandLimitRows[] = {
    {"Код_предела", "LimitID", N, 0, nullptr, ptString},
    {"Значение_min", "MinValue", R, 1, "MinValue", ptFloat},
    {"Код_величины_min", "MinMeasurandID", R, 2, "MinMeasurandID", ptInteger},
    {"Значение_max", "MaxValue", R, 3, "MaxValue", ptFloat},
    {"Код_величины_max", "MaxMeasurandID", R, 4, "MaxMeasurandID", ptInteger},
    {"Примечание", "Comment", O, 1, "Comment", ptString},
    {"Частота_тока_min", "MinFreq", O, 2, "MinFreq", ptFloat},
    {"Частота_тока_max", "MaxFreq", O, 3, "MaxFreq", ptFloat},
};
// The two rows are also the two key columns of the table, the code of the device type and that of
// the measurand. The table links two others and holds no data of its own, so both codes are
// required and there is nothing optional.
constexpr TColumnMapRow kDevTypeMeasurandTypeRows[] = {
    {"Код_типа_прибора", nullptr, R, 1, "DevTypeID", ptInteger},
    {"Код_измеряемой_характеристики", nullptr, R, 2, "MeasurandTypeID", ptInteger},
};
// The object type is written first but is required entry 2; the description is entry 1. WorkClass,
// the last row, is entry 3.
constexpr TColumnMapRow kWorkTypeRows[] = {
    {"Код_типа_объекта", "ObjectTypeID", R, 2, "ObjectTypeID", ptInteger},
    {"Описание", "Description", R, 1, "Description", ptString},
    {"Нормативный_период", "StandartInterval", O, 1, "StandartInterval", ptInteger},
    {"Допуск_по_срокам", "Tolerance", O, 2, "Tolerance", ptFloat},
    {"Группа_работ", "WorkGroup", O, 3, "WorkGroup", ptString},
    {"Класс_работы", "WorkClass", R, 3, "WorkClass", ptInteger},
};
// ValueType describes the measured value and is required, while the three columns on the parameter
// are optional, so a measurement type can be entered without one.
constexpr TColumnMapRow kMeasurintTypeRows[] = {
    {"Описание", nullptr, R, 1, "Description", ptString},
    {"Код_типа_объекта", nullptr, R, 2, "ObjectTypeID", ptInteger},
    {"Тип_значения", nullptr, R, 3, "ValueType", ptInteger},
    {"Единица_измерения", nullptr, O, 1, "MeasureUnit", ptString},
    {"Описание_параметра", nullptr, O, 2, "ParamDescription", ptString},
    {"Единица_измерения_параметра", nullptr, O, 3, "ParamUnit", ptString},
    {"Тип_значения_параметра", nullptr, O, 4, "ParamValueType", ptInteger},
};
// Begins with the same two required entries as the measurement types. The unit of measurement is
// optional entry 2 here and 1 there, because Consequences comes first.
constexpr TColumnMapRow kDefectTypeRows[] = {
    {"Описание", nullptr, R, 1, "Description", ptString},
    {"Код_типа_объекта", nullptr, R, 2, "ObjectTypeID", ptInteger},
    {"Следствия", nullptr, O, 1, "Consequences", ptString},
    {"Единица_измерения", nullptr, O, 2, "MeasureUnit", ptString},
};
// The surname and the organization's code are required; the other two parts of the name may be
// left out.
constexpr TColumnMapRow kPersonnelRows[] = {
    {"Фамилия", nullptr, R, 1, "Surname", ptString},
    {"Код_организации", nullptr, R, 2, "OrganizationID", ptInteger},
    {"Имя", nullptr, O, 1, "Name", ptString},
    {"Отчество", nullptr, O, 2, "Patronymic", ptString},
};
// The registration and account numbers are text, not integers, which keeps leading zeros and
// allows more digits than an int can hold. The five flags at optional positions 1 to 5 are
// separate booleans, so one organization may have several roles.
constexpr TColumnMapRow kOrganizationRows[] = {
    {"Наименование", nullptr, R, 1, "Name", ptString},
    {"Фактический_адрес", nullptr, R, 2, "ActualAddress", ptString},
    {"Код_организационно_правовой_формы", nullptr, R, 3, "LegalFormID", ptInteger},
    {"Является_абонентом", nullptr, O, 1, "IsSubscriber", ptBool},
    {"Владеет_сетями", nullptr, O, 2, "PossesNet", ptBool},
    {"Является_землепользователем", nullptr, O, 3, "IsLandUser", ptBool},
    {"Является_органом_власти", nullptr, O, 4, "IsGovernmentBody", ptBool},
    {"Является_строительной", nullptr, O, 5, "IsBuilding", ptBool},
    {"Реквизиты", nullptr, O, 6, "Properties", ptString},
    {"Юридический_адрес", nullptr, O, 7, "LegalAddress", ptString},
    {"Полное_наименование", nullptr, O, 8, "LongName", ptString},
    {"ИНН", nullptr, O, 9, "INN", ptString},
    {"КПП", nullptr, O, 10, "KPP", ptString},
    {"ОКПО", nullptr, O, 11, "OKPO", ptString},
    {"ОКВЭД", nullptr, O, 12, "OKVED", ptString},
    {"ОГРН", nullptr, O, 13, "OGRN", ptString},
    {"БИК", nullptr, O, 14, "BIK", ptString},
    {"Расчетный_счет", nullptr, O, 15, "SettlementAccount", ptString},
    {"Корреспондентский_счет", nullptr, O, 16, "LoroAccount", ptString},
    {"Контактная_информация", nullptr, O, 17, "ContactInfo", ptString},
};
// The code of the main office is optional, so an office may be entered without a superior one.
constexpr TColumnMapRow kDispatchOfficeRows[] = {
    {"Наименование", nullptr, R, 1, "Name", ptString},
    {"Код_главного_ДУ", nullptr, O, 1, "MainDispatchOfficeID", ptInteger},
};
// Two list-only text rows; the address may be left out.
constexpr TColumnMapRow kMnfFactoryRows[] = {
    {"Наименование", nullptr, R, 1, "Name", ptString},
    {"Адрес", nullptr, O, 1, "Address", ptString},
};
constexpr TColumnMapRow kClimaticImplementationRows[] = {
    {"Описание", nullptr, R, 1, "Notation", ptString},
    {"Обозначение", nullptr, O, 1, "Description", ptString},
};
// ObjectClass comes first and the description second, so the description cannot be assumed to be
// required entry 1 in every catalogue that has one.
constexpr TColumnMapRow kObjectTypeRows[] = {
    {"Класс_объекта", nullptr, R, 1, "ObjectClass", ptString},
    {"Описание", nullptr, R, 2, "Description", ptString},
    {"Имя_папки", nullptr, O, 1, "FolderName", ptString},
};
// The column, field and program name are equal in both rows, as in the winding group maps, and the
// table has a loader, unlike the object type table above.
constexpr TColumnMapRow kConsumingObjectTypeRows[] = {
    {"Description", "Description", R, 1, "Description", ptString},
    {"Category", "Category", O, 1, "Category", ptString},
};
// The one map with ptDateTime. The schema test expects these columns to be timestamps without a
// time zone that the driver returns as QDateTime. Both dates are optional, so a tariff may lack a
// beginning or an end.
constexpr TColumnMapRow kTariffRows[] = {
    {"Описание", nullptr, R, 1, "Description", ptString},
    {"Наименование", nullptr, O, 1, "Name", ptString},
    {"Группа", nullptr, O, 2, "Group", ptString},
    {"Условие_применения", nullptr, O, 3, "Condition", ptString},
    {"Дата_ввода", nullptr, O, 4, "BeginDate", ptDateTime},
    {"Дата_отмены", nullptr, O, 5, "EndDate", ptDateTime},
    {"Стоимость", nullptr, O, 6, "Coast", ptFloat},
    {"Приоритет", nullptr, O, 7, "Prior", ptInteger},
};

// Several rules hold across the entries. Access None goes with a null loader and rows without
// fields; ComponentTable goes with the name of a component's table, and the other methods with a
// null there. Only the device and measurand link table has a second key. A record type may serve
// several entries, so it does not identify one. The entries of a family must stay adjacent and in
// the order of their kinds, because the family lookups add an offset to the first of them.
constexpr TCatalogue kCatalogues[] = {
    {KindOf(potOilSwitch).Dictionary, KindOf(potOilSwitch).DictionaryKey, nullptr, &RecordTypeOf<PowerSwitchTypeRecord>,
     "LoadPowerSwitchTypeRecord", TCatalogueAccess::ComponentTable, "OilSwitchDictTable", pdOilSwitchType,
     kSwitchRows0},
    {KindOf(potVacuumSwitch).Dictionary, KindOf(potVacuumSwitch).DictionaryKey, nullptr, &RecordTypeOf<PowerSwitchTypeRecord>,
     "LoadPowerSwitchTypeRecord", TCatalogueAccess::ComponentTable, "VacuumSwitchDictTable", pdVacuumSwitchType,
     kSwitchRows1},
    {KindOf(potAirSwitch).Dictionary, KindOf(potAirSwitch).DictionaryKey, nullptr, &RecordTypeOf<PowerSwitchTypeRecord>,
     "LoadPowerSwitchTypeRecord", TCatalogueAccess::ComponentTable, "AirSwitchDictTable", pdAirSwitchType,
     kSwitchRows2},
    {KindOf(potGasSwitch).Dictionary, KindOf(potGasSwitch).DictionaryKey, nullptr, &RecordTypeOf<PowerSwitchTypeRecord>,
     "LoadPowerSwitchTypeRecord", TCatalogueAccess::ComponentTable, "GasSwitchDictTable", pdGasSwitchType,
     kSwitchRows3},
    {KindOf(potLoadSwitch).Dictionary, KindOf(potLoadSwitch).DictionaryKey, nullptr, &RecordTypeOf<PowerSwitchTypeRecord>,
     "LoadPowerSwitchTypeRecord", TCatalogueAccess::ComponentTable, "LoadSwitchDictTable", pdLoadSwitchType,
     kSwitchRows4},
    {KindOf(potElectromagneticSwitch).Dictionary, KindOf(potElectromagneticSwitch).DictionaryKey, nullptr, &RecordTypeOf<PowerSwitchTypeRecord>,
     "LoadPowerSwitchTypeRecord", TCatalogueAccess::ComponentTable, "ElectromagneticSwitchDictTable",
     pdElectromagneticSwitchType, kSwitchRows5},
    {KindOf(potAutoSwitch).Dictionary, KindOf(potAutoSwitch).DictionaryKey, nullptr, &RecordTypeOf<PowerSwitchTypeRecord>,
     "LoadPowerSwitchTypeRecord", TCatalogueAccess::ComponentTable, "AutoSwitchDictTable", pdAutoSwitchType,
     kSwitchRows6},
    {KindOf(potDisconnector).Dictionary, KindOf(potDisconnector).DictionaryKey, nullptr, &RecordTypeOf<DisconnectorTypeRecord>,
     "LoadDisconnectorTypeRecord", TCatalogueAccess::SharedTable, nullptr, pdDisconnectorType, kDisconnectorTypeRows},
    {KindOf(potKnifeSwitch).Dictionary, KindOf(potKnifeSwitch).DictionaryKey, nullptr, &RecordTypeOf<KnifeSwitchTypeRecord>,
     "LoadKnifeSwitchTypeRecord", TCatalogueAccess::SharedTable, nullptr, pdKnifeSwitchType, kKnifeSwitchTypeRows},
    {KindOf(potContactor).Dictionary, KindOf(potContactor).DictionaryKey, nullptr, &RecordTypeOf<ContactorTypeRecord>, "LoadContactorTypeRecord",
     TCatalogueAccess::SharedTable, nullptr, pdContactorType, kContactorTypeRows},
    {KindOf(potSolenoidStarter).Dictionary, KindOf(potSolenoidStarter).DictionaryKey, nullptr, &RecordTypeOf<SolenoidStarterTypeRecord>,
     "LoadSolenoidStarterTypeRecord", TCatalogueAccess::SharedTable, nullptr, pdMagneticStarterType,
     kSolenoidStarterTypeRows},
    {"Справочник_типов_приводов", "Код_типа_привода", nullptr, &RecordTypeOf<DriveTypeRecord>, nullptr,
     TCatalogueAccess::None, nullptr, pdDriveType, kDriveTypeRows},
    {KindOf(potPreventer).Dictionary, KindOf(potPreventer).DictionaryKey, nullptr, &RecordTypeOf<PreventerTypeRecord>,
     "LoadPreventerTypeRecord", TCatalogueAccess::SharedTable, nullptr, pdPreventerType, kPreventerTypeRows},
    {"Спр_контактов_предохранителей", "Код_типа_контакта", nullptr, &RecordTypeOf<FuseClipsTypeRecord>, nullptr,
     TCatalogueAccess::None, nullptr, pdFuseClipsType, kFuseClipsTypeRows},
    {"Спр_патронов_предохранителей", "Код_типа_патрона", nullptr, &RecordTypeOf<FuseHolderTypeRecord>,
     "LoadFuseHolderTypeRecord", TCatalogueAccess::TemporaryQuery, nullptr, pdFuseHolderType, kFuseHolderTypeRows},
    {KindOf(potDischarger).Dictionary, KindOf(potDischarger).DictionaryKey, nullptr, &RecordTypeOf<DischargerTypeRecord>,
     "LoadDischargerTypeRecord", TCatalogueAccess::SharedTable, nullptr, pdDischargerType, kDischargerTypeRows},
    {KindOf(potRFFilter).Dictionary, KindOf(potRFFilter).DictionaryKey, nullptr, &RecordTypeOf<RFFilterTypeRecord>,
     "LoadRFFilterTypeRecord", TCatalogueAccess::SharedTable, nullptr, pdRFFilterType, kRFFilterTypeRows},
    {KindOf(potCapacitorBank).Dictionary, KindOf(potCapacitorBank).DictionaryKey, nullptr, &RecordTypeOf<CapacitorTypeRecord>,
     "LoadCapacitorTypeRecord", TCatalogueAccess::SharedTable, nullptr, pdCondensatorType, kCapacitorTypeRows},
    {KindOf(potEarthingReactor).Dictionary, KindOf(potEarthingReactor).DictionaryKey, nullptr,
     &RecordTypeOf<EarthingReactorTypeRecord>, "LoadEarthingReactorTypeRecord", TCatalogueAccess::SharedTable, nullptr,
     pdGroundReactor, kEarthingReactorTypeRows},
    {KindOf(potCurrentLimitReactor).Dictionary, KindOf(potCurrentLimitReactor).DictionaryKey, nullptr,
     &RecordTypeOf<CurrentLimitReactorTypeRecord>, "LoadCurrentLimitReactorTypeRecord", TCatalogueAccess::SharedTable,
     nullptr, pdCurrentReactor, kCurrentLimitReactorTypeRows},
    {KindOf(potShuntReactor).Dictionary, KindOf(potShuntReactor).DictionaryKey, nullptr, &RecordTypeOf<ShuntReactorTypeRecord>,
     "LoadShuntReactorTypeRecord", TCatalogueAccess::SharedTable, nullptr, pdShuntReactor, kShuntReactorTypeRows},
    {KindOf(potDefence).Dictionary, KindOf(potDefence).DictionaryKey, nullptr, &RecordTypeOf<DefenceTypeRecord>, "LoadDefenceTypeRecord",
     TCatalogueAccess::SharedTable, nullptr, pdDefenceType, kDefenceTypeRows},
    {"Спр_групп_ТО_УРЗА", "Код_группы_ТО", nullptr, &RecordTypeOf<DefenceServiceGroupRecord>,
     "LoadDefenceServiceGroupRecord", TCatalogueAccess::SharedTable, nullptr, pdDefenceServiceGroup,
     kDefenceServiceGroupRows},
    {"Справочник_типов_коммутаций", "Код_типа_коммутации", nullptr, &RecordTypeOf<CommutationTypeRecord>, nullptr,
     TCatalogueAccess::None, nullptr, pdCommutationType, kCommutationTypeRows},
    {"Справочник_типов_контактов", "Код_типа_контакта", nullptr, &RecordTypeOf<ContactTypeRecord>, nullptr,
     TCatalogueAccess::None, nullptr, pdContactType, kContactTypeRows},
    {KindOf(potTransformer3W).Dictionary, KindOf(potTransformer3W).DictionaryKey, nullptr, &RecordTypeOf<Transformer3WTypeRecord>,
     "LoadTransformer3WTypeRecord", TCatalogueAccess::ComponentTable, "Trans3WDictTable", pdTrans3WType,
     kTransformer3WRows0},
    {KindOf(potTransformerSW).Dictionary, KindOf(potTransformerSW).DictionaryKey, nullptr, &RecordTypeOf<Transformer3WTypeRecord>,
     "LoadTransformer3WTypeRecord", TCatalogueAccess::ComponentTable, "TransSWDictTable", pdTransSWType,
     kTransformer3WRows1},
    {KindOf(potAutoTransformer).Dictionary, KindOf(potAutoTransformer).DictionaryKey, nullptr, &RecordTypeOf<Transformer3WTypeRecord>,
     "LoadTransformer3WTypeRecord", TCatalogueAccess::ComponentTable, "AutoTransDictTable", pdAutoTransType,
     kTransformer3WRows2},
    {"Спр_отпаек_двухобм_тр", "Код_схемы_отпаек", nullptr, &RecordTypeOf<TransTappingSchemeRecord>,
     "LoadTransTappingSchemeRecord", TCatalogueAccess::SharedTable, nullptr, pdTrans2WTappingScheme,
     kTappingSchemeRows0},
    {"Спр_отпаек_трехобм_тр", "Код_схемы_отпаек", nullptr, &RecordTypeOf<TransTappingSchemeRecord>,
     "LoadTransTappingSchemeRecord", TCatalogueAccess::SharedTable, nullptr, pdTrans3WTappingScheme,
     kTappingSchemeRows1},
    {"Спр_отпаек_тр_расщ_обм", "Код_схемы_отпаек", nullptr, &RecordTypeOf<TransTappingSchemeRecord>,
     "LoadTransTappingSchemeRecord", TCatalogueAccess::SharedTable, nullptr, pdTransSWTappingScheme,
     kTappingSchemeRows2},
    {"Спр_отпаек_автотранс", "Код_схемы_отпаек", nullptr, &RecordTypeOf<TransTappingSchemeRecord>,
     "LoadTransTappingSchemeRecord", TCatalogueAccess::SharedTable, nullptr, pdAutoTransTappingScheme,
     kTappingSchemeRows3},
    {KindOf(potTransformer2W).Dictionary, KindOf(potTransformer2W).DictionaryKey, nullptr, &RecordTypeOf<Transformer2WTypeRecord>,
     "LoadTransformer2WTypeRecord", TCatalogueAccess::ComponentTable, "Trans2WDictTable", pdTrans2WType,
     kTransformer2WTypeRows},
    {KindOf(potLinearControl).Dictionary, KindOf(potLinearControl).DictionaryKey, nullptr, &RecordTypeOf<LinearControlTypeRecord>,
     "LoadLinearControlTypeRecord", TCatalogueAccess::ComponentTable, "LinearControlDictTable", pdLinearControlType,
     kLinearControlTypeRows},
    {"Справочник_марок_масла", "Код_марки_масла", nullptr, &RecordTypeOf<OilTypeRecord>, "LoadOilTypeRecord",
     TCatalogueAccess::ComponentTable, "OilDictTable", pdOilModel, kOilTypeRows},
    {KindOf(potOilInput).Dictionary, KindOf(potOilInput).DictionaryKey, nullptr, &RecordTypeOf<OilInputTypeRecord>,
     "LoadOilInputTypeRecord", TCatalogueAccess::ComponentTable, "OilInputDictTable", pdOilInputType,
     kOilInputTypeRows},
    {KindOf(potSolidInput).Dictionary, KindOf(potSolidInput).DictionaryKey, nullptr, &RecordTypeOf<SolidInputTypeRecord>,
     "LoadSolidInputTypeRecord", TCatalogueAccess::ComponentTable, "SolidInputDictTable", pdSolidInputType,
     kSolidInputTypeRows},
    {"Справочник_типов_радиаторов", "Код_типа_радиатора", nullptr, &RecordTypeOf<RadiatorTypeRecord>,
     "LoadRadiatorTypeRecord", TCatalogueAccess::SharedTable, nullptr, pdRadiatorType, kRadiatorTypeRows},
    {"Справочник_типов_маслонасосов", "Код_типа_маслонасоса", nullptr, &RecordTypeOf<OilPumpTypeRecord>,
     "LoadOilPumpTypeRecord", TCatalogueAccess::SharedTable, nullptr, pdOilPumpType, kOilPumpRows},
    {KindOf(potOilCooler).Dictionary, KindOf(potOilCooler).DictionaryKey, nullptr, &RecordTypeOf<OilPumpTypeRecord>,
     "LoadFanTypeRecord", TCatalogueAccess::SharedTable, nullptr, pdCoolerType, kFanRows},
    {KindOf(potOilCleaner).Dictionary, KindOf(potOilCleaner).DictionaryKey, nullptr, &RecordTypeOf<OilPumpTypeRecord>,
     "LoadOilCleanerTypeRecord", TCatalogueAccess::SharedTable, nullptr, pdOilCleanerType, kOilCleanerRows},
    {"Справочник_типов_устройств_охлаждения", "Код_типа_устройства_охлаждения", nullptr,
     &RecordTypeOf<OilCoolerTypeRecord>, nullptr, TCatalogueAccess::None, nullptr, pdCoolingDevType,
     kOilCoolerTypeRows},
    {KindOf(potPowerFactorRegulator).Dictionary, KindOf(potPowerFactorRegulator).DictionaryKey, nullptr, &RecordTypeOf<SwitchTypeRecord>,
     "LoadSwitchTypeRecord", TCatalogueAccess::SharedTable, nullptr, pdSwitchType, kSwitchTypeRows},
    {KindOf(potCurrentTransformer).Dictionary, KindOf(potCurrentTransformer).DictionaryKey, nullptr, &RecordTypeOf<CurrentTransTypeRecord>,
     "LoadCurrentTransTypeRecord", TCatalogueAccess::ComponentTable, "CurrentTransDictTable", pdCurrentTransType,
     kCurrentTransTypeRows},
    {"Справочник_классов_точности_тр_тока", "Код_класса_точности_тр_тока", nullptr,
     &RecordTypeOf<AccurCurrentTransRecord>, "LoadAccurCurrentTransRecord", TCatalogueAccess::ComponentTable,
     "AccurCurrentTransDictTable", pdAccurCurrentTransClass, kAccurCurrentTransRows},
    {KindOf(potVoltageTransformer).Dictionary, KindOf(potVoltageTransformer).DictionaryKey, nullptr, &RecordTypeOf<VoltageTransTypeRecord>,
     "LoadVoltageTransTypeRecord", TCatalogueAccess::ComponentTable, "VoltageTransDictTable", pdVoltageTransType,
     kVoltageTransTypeRows},
    {"Справочник_классов_точности_тр_напр", "Код_класса_точности_тр_напр", nullptr,
     &RecordTypeOf<AccurVoltageTransClassRecord>, nullptr, TCatalogueAccess::None, nullptr, pdAccurVoltageTransClass,
     kAccurVoltageTransClassRows},
    {"Справочник_схем_соединения_нагрузки_ТТ", "Код_схемы_соединения_нагрузки", nullptr,
     &RecordTypeOf<LoadSchemeRecord>, nullptr, TCatalogueAccess::None, nullptr, pdCurrTransLoadScheme, kLoadSchemeRows},
    {"DictTrans2WWindingGroups", "ID", nullptr, &RecordTypeOf<Trans2WWindingGroupRecord>,
     "LoadTrans2WWindingGroupRecord", TCatalogueAccess::TemporaryQuery, nullptr, pdTrans2WWindingGroups,
     kTrans2WWindingGroupRows},
    {"DictTrans3WWindingGroups", "ID", nullptr, &RecordTypeOf<Trans3WWindingGroupRecord>,
     "LoadTrans3WWindingGroupRecord", TCatalogueAccess::TemporaryQuery, nullptr, pdTrans3WWindingGroups,
     kTrans3WWindingGroupRows},
    {"DictTransSWWindingGroups", "ID", nullptr, &RecordTypeOf<TransSWWindingGroupRecord>,
     "LoadTransSWWindingGroupRecord", TCatalogueAccess::TemporaryQuery, nullptr, pdTransSWWindingGroups,
     kTransSWWindingGroupRows},
    {"DictTransAutoWindingGroups", "ID", nullptr, &RecordTypeOf<TransAutoWindingGroupRecord>,
     "LoadTransAutoWindingGroupRecord", TCatalogueAccess::TemporaryQuery, nullptr, pdTransAutoWindingGroups,
     kTransAutoWindingGroupRows},
    {"Справочник_проводов", "Код_типа_провода", nullptr, &RecordTypeOf<WireTypeRecord>, "LoadWireTypeRecord",
     TCatalogueAccess::TemporaryQuery, nullptr, pdWireModel, kWireTypeRows},
    {"Спр_парам_проводов", "Код_параметра_провода", nullptr, &RecordTypeOf<WireParamRecord>, "LoadWireParamRecord",
     TCatalogueAccess::TemporaryQuery, nullptr, pdWireParams, kWireParamRows},
    {"Справочник_кабелей", "Код_типа_кабеля", nullptr, &RecordTypeOf<CableTypeRecord>, "LoadCableTypeRecord",
     TCatalogueAccess::ComponentTable, "CableDictTable", pdCableType, kCableTypeRows},
    {"Справочник_марок_тросов", "Код_марки_троса", nullptr, &RecordTypeOf<RopeTypeRecord>, "LoadRopeTypeRecord",
     TCatalogueAccess::ComponentTable, "RopeDictTable", pdRopeModel, kRopeTypeRows},
    {"Справочник_видов_опор", "Код_вида_опоры", nullptr, &RecordTypeOf<SupportTypeRecord>, "LoadSupportTypeRecord",
     TCatalogueAccess::ComponentTable, "SuppDictTable", pdSupportType, kSupportTypeRows},
    {"Справочник_фундаментов_опор", "Код_типа_фундамента", nullptr, &RecordTypeOf<SupportBaseTypeRecord>,
     "LoadSupportBaseTypeRecord", TCatalogueAccess::SharedTable, nullptr, pdSupportBasis, kSupportBaseTypeRows},
    {"Справочник_анкерных_плит", "Код_вида_плиты", nullptr, &RecordTypeOf<AnchorPlateTypeRecord>,
     "LoadAnchorPlateTypeRecord", TCatalogueAccess::ComponentTable, "AnchorPlateTable", pdAnchorPlates,
     kAnchorPlateTypeRows},
    {"Справочник_ригелей", "Код_вида_ригеля", nullptr, &RecordTypeOf<RigelTypeRecord>, "LoadRigelTypeRecord",
     TCatalogueAccess::ComponentTable, "RigelDictTable", pdNone, kRigelTypeRows},
    {"Справочник_видов_стоек", "Код_вида_стойки", nullptr, &RecordTypeOf<PostTypeRecord>, "LoadPostTypeRecord",
     TCatalogueAccess::ComponentTable, "PostDictTable", pdNone, kPostTypeRows},
    {"Справочник_подвесных_изоляторов", "Код_подвесного_изолятора", nullptr, &RecordTypeOf<HangingInsulatorTypeRecord>,
     nullptr, TCatalogueAccess::None, nullptr, pdHangingInsulatorType, kHangingInsulatorTypeRows},
    {"Справочник_проходных_изоляторов", "Код_проходного_изолятора", nullptr, &RecordTypeOf<BushingInsulatorTypeRecord>,
     nullptr, TCatalogueAccess::None, nullptr, pdBushingInsulatorType, kBushingInsulatorTypeRows},
    {"Справочник_опорных_изоляторов", "Код_опорного_изолятора", nullptr, &RecordTypeOf<StandoffInsulatorTypeRecord>,
     nullptr, TCatalogueAccess::None, nullptr, pdStandoffInsulatorType, kStandoffInsulatorTypeRows},
    {"Справочник_подставных_изоляторов", "Код_подставного_изолятора", nullptr,
     &RecordTypeOf<SupportInsulatorTypeRecord>, nullptr, TCatalogueAccess::None, nullptr, pdSupportInsulatorType,
     kSupportInsulatorTypeRows},
    {"Справочник_демпферов", "Код_типа_демпфера", nullptr, &RecordTypeOf<DamperTypeRecord>, "LoadDamperTypeRecord",
     TCatalogueAccess::SharedTable, nullptr, pdDamperType, kDamperTypeRows},
    {"Справочник_защитных_колец", "Код_защитного_кольца", nullptr, &RecordTypeOf<GuardRingTypeRecord>,
     "LoadGuardRingTypeRecord", TCatalogueAccess::SharedTable, nullptr, pdGuardRing, kGuardRingTypeRows},
    {"Справочник_типов_арматуры", "Код_типа_арматуры", nullptr, &RecordTypeOf<ArmatureTypeRecord>,
     "LoadArmatureTypeRecord", TCatalogueAccess::SharedTable, nullptr, pdArmatureType, kArmatureTypeRows},
    {"Справочник_типов_соединителей", "Код_типа_соединителя", nullptr, &RecordTypeOf<ConnectorTypeRecord>, nullptr,
     TCatalogueAccess::None, nullptr, pdConnectorType, kConnectorTypeRows},
    {"Справочник_способов_монтажа", "Код_способа_монтажа", nullptr, &RecordTypeOf<MountingMethodRecord>, nullptr,
     TCatalogueAccess::None, nullptr, pdMountingMethod, kMountingMethodRows},
    {"Спр_типов_участков", "Код_типа_участка", nullptr, &RecordTypeOf<LineSegmentTypeRecord>, nullptr,
     TCatalogueAccess::None, nullptr, pdLineSegmentType, kLineSegmentTypeRows},
    {KindOf(potCell).Dictionary, KindOf(potCell).DictionaryKey, nullptr, &RecordTypeOf<CellTypeRecord>, "LoadCellTypeRecord",
     TCatalogueAccess::ComponentTable, "CellDictTable", pdCellType, kCellTypeRows},
    {"Спр_синхронных_генераторов", "Код_типа_генератора", nullptr, &RecordTypeOf<SyncGeneratorTypeRecord>,
     "LoadSyncGeneratorTypeRecord", TCatalogueAccess::ComponentTable, "SyncGeneratorDictTable", pdSyncGeneratorType,
     kSyncGeneratorTypeRows},
    {"Спр_синхронных_компенсаторов", "Код_типа_компенсатора", nullptr, &RecordTypeOf<SyncCompensatorTypeRecord>,
     "LoadSyncCompensatorTypeRecord", TCatalogueAccess::ComponentTable, "SyncCompensatorDictTable",
     pdSyncCompensatorType, kSyncCompensatorTypeRows},
    {"Спр_синхронных_двигателей", "Код_типа_двигателя", nullptr, &RecordTypeOf<SyncMotorTypeRecord>,
     "LoadSyncMotorTypeRecord", TCatalogueAccess::ComponentTable, "SyncMotorDictTable", pdSyncMotorType,
     kSyncMotorTypeRows},
    {"Спр_асинхронных_двигателей", "Код_типа_двигателя", nullptr, &RecordTypeOf<AsyncMotorTypeRecord>,
     "LoadAsyncMotorTypeRecord", TCatalogueAccess::ComponentTable, "AsyncMotorDictTable", pdAsyncMotorType,
     kAsyncMotorTypeRows},
    {KindOf(potMeter).Dictionary, KindOf(potMeter).DictionaryKey, nullptr, &RecordTypeOf<MeterTypeRecord>,
     "LoadMeterTypeRecord", TCatalogueAccess::TemporaryQuery, nullptr, pdMeterType, kMeterTypeRows},
    {"Справочник_измеряемых_характеристик", "Код_измеряемой_характеристики", nullptr,
     &RecordTypeOf<MeasurandTypeRecord>, "LoadMeasurandTypeRecord", TCatalogueAccess::ComponentTable,
     "MeasurandDictTable", pdMeasurandType, kMeasurandTypeRows},
    {"Пределы_измеряемых_величин", "Код_предела", nullptr, &RecordTypeOf<MeasurandLimitRecord>,
     "LoadMeasurandLimitRecord", TCatalogueAccess::ComponentTable, "LimitTable", pdMeasurandLimit, kMeasurandLimitRows},
    {"Тип_прибора_изм_характеристика", "Код_типа_прибора", "Код_измеряемой_характеристики",
     &RecordTypeOf<DevTypeMeasurandTypeRecord>, nullptr, TCatalogueAccess::None, nullptr, pdDevTypeMeasurandType,
     kDevTypeMeasurandTypeRows},
    {"Справочник_видов_работ", "Код_вида_работы", nullptr, &RecordTypeOf<WorkTypeRecord>, "LoadWorkTypeRecord",
     TCatalogueAccess::ComponentTable, "WorksDictTable", pdWorkType, kWorkTypeRows},
    {"Справочник_типов_измерений", "Код_типа_измерения", nullptr, &RecordTypeOf<MeasurintTypeRecord>, nullptr,
     TCatalogueAccess::None, nullptr, pdMeasuringType, kMeasurintTypeRows},
    {"Справочник_типов_неисправностей", "Код_типа_неисправности", nullptr, &RecordTypeOf<DefectTypeRecord>, nullptr,
     TCatalogueAccess::None, nullptr, pdDefectType, kDefectTypeRows},
    {"Персонал", "Код_работника", nullptr, &RecordTypeOf<PersonnelRecord>, nullptr, TCatalogueAccess::None, nullptr,
     pdPersonnel, kPersonnelRows},
    {"Организация", "Код_организации", nullptr, &RecordTypeOf<OrganizationRecord>, nullptr, TCatalogueAccess::None,
     nullptr, pdOrganization, kOrganizationRows},
    {"Диспетчерское_управление", "Код_диспетчерского_управления", nullptr, &RecordTypeOf<DispatchOfficeRecord>, nullptr,
     TCatalogueAccess::None, nullptr, pdDispatchOffice, kDispatchOfficeRows},
    {"Справочник_заводов_изготовителей", "Код_завода", nullptr, &RecordTypeOf<MnfFactoryRecord>, nullptr,
     TCatalogueAccess::None, nullptr, pdMnfFactory, kMnfFactoryRows},
    {"Справочник_климатических_исполнений", "Код_климатического_исполнения", nullptr,
     &RecordTypeOf<ClimaticImplementationRecord>, nullptr, TCatalogueAccess::None, nullptr, pdClimaticImplementation,
     kClimaticImplementationRows},
    {"Справочник_типов_объектов", "Код_типа_объекта", nullptr, &RecordTypeOf<ObjectTypeRecord>, nullptr,
     TCatalogueAccess::None, nullptr, pdObjectType, kObjectTypeRows},
    {"ConsumingObjectTypes", "TypeID", nullptr, &RecordTypeOf<ConsumingObjectTypeRecord>,
     "LoadConsumingObjectTypeRecord", TCatalogueAccess::SharedTable, nullptr, pdConsumingObjectType,
     kConsumingObjectTypeRows},
    {"Справочник_тарифов", "Код_тарифа", nullptr, &RecordTypeOf<TariffRecord>, nullptr, TCatalogueAccess::None, nullptr,
     pdTariffType, kTariffRows},
};

// Finds the place of a table in kCatalogues by comparing bytes, so case matters. Table must not be
// null, as strcmp reads it.
size_t IndexOfTable(const char* Table) {
  // A linear search, which gives the first entry of that name. It runs on each family lookup, over
  // a short array.
  for (size_t i = 0; i < std::size(kCatalogues); ++i)
    if (std::strcmp(kCatalogues[i].Table, Table) == 0) return i;
  // One past the last index means not found. It is not a valid index, so a caller must pass a name
  // that is in the array or compare the result before using it.
  return std::size(kCatalogues);
}

// The families' catalogues stand together in kCatalogues, in the order of
// their kinds.
template <size_t N>
const TCatalogue* FamilyCatalogue(const std::array<PowerObjectTypesConstants, N>& Kinds, const char* FirstTable,
                                 PowerObjectTypesConstants ObjectType) {
  // In this template N is the number of kinds and hides the list constant N from the top of the
  // namespace. The search gives the kind's place in the family, which doubles as the offset from
  // the family's first catalogue.
  const auto kind = std::find(Kinds.begin(), Kinds.end(), ObjectType);
  // A kind outside the family must stop here: the end iterator would give an offset of N and so
  // point at whatever catalogue follows the family.
  if (kind == Kinds.end()) return nullptr;
  // For the auto-transformer the first family table is at index 25 and the kind's offset is 2,
  // giving entry 27. This holds while FirstTable is in the array and belongs to the first kind; a
  // foreign entry placed between the family's would be returned in place of the right one.
  return &kCatalogues[IndexOfTable(FirstTable) + static_cast<size_t>(kind - Kinds.begin())];
}

}  // namespace column_maps

// Searches by the table's column name and not by field or program name. The name must be spelled
// as in the map, including case, even though the server folds unquoted names. Column must not be
// null.
const TColumnMapRow* TCatalogue::FindColumn(const char* Column) const {
  // Returns a pointer into the constant row array, which stays valid for the whole run, so the
  // caller may keep it and must not free it.
  for (const TColumnMapRow& row : Rows)
    if (std::strcmp(row.Column, Column) == 0) return &row;
  // Null is a normal answer for a column that a kind lacks: Масса_масла is found in the oil
  // catalogue and not in the vacuum one.
  return nullptr;
}

// Builds one parameter list in the order of the positions. For the solenoid starters the required
// list comes out as Description, Inom, Unom, though the rows stand as Description, Unom, Inom. A
// map without rows in the wanted list gives an empty array.
ParamArray TCatalogue::Params(TParamList List) const {
  // Pointers are collected instead of rows, so sorting moves pointers and leaves the constant map
  // untouched.
  std::vector<const TColumnMapRow*> rows;
  // Asking for None yields an empty list on purpose. Rows in neither list have a null program name
  // and a ptString that does not describe their column, so they must not come out as parameters.
  for (const TColumnMapRow& row : Rows)
    if (row.List == List && List != TParamList::None) rows.push_back(&row);
  // Sorting ranks the positions and does not check them: a gap closes up, so entries at 1 and 3
  // become the first and second parameter. Were two rows to share a position, the stable sort
  // would keep them in map order and the result would stay the same from run to run.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const TColumnMapRow* a, const TColumnMapRow* b) { return a->Position < b->Position; });
  ParamArray params;
  // Qt containers count in the signed qsizetype while the vector gives an unsigned size, hence the
  // cast.
  params.reserve(static_cast<qsizetype>(rows.size()));
  // The program name comes first and the column second. Both are decoded as UTF-8, which requires
  // the string literals above to be compiled as UTF-8; otherwise the Cyrillic names would come out
  // garbled. Position, field and Optional are not passed on, so the place in the array is all that
  // remains of the order.
  for (const TColumnMapRow* row : rows)
    params.push_back({QString::fromUtf8(row->ProgName), QString::fromUtf8(row->Column), row->ParamType});
  // Each call builds a new array, so a caller that needs a list repeatedly may want to keep the
  // result.
  return params;
}

// The span covers constant data with static lifetime. The schema test walks it to check every
// table, so a new entry is tested without any change to the test.
std::span<const TCatalogue> Catalogues() { return column_maps::kCatalogues; }

// The comparison is exact, so a name in the lower case that the server folds unquoted names to
// will not match an entry with capitals. This is also the way to the two catalogues that have no
// dictionary constant.
const TCatalogue* FindCatalogue(const QString& Table) {
  // Converted once before the loop, since the table names are stored as UTF-8 bytes and every
  // comparison needs the same form.
  const QByteArray name = Table.toUtf8();
  // Names mix Latin and Cyrillic letters, some of which look alike, and such a pair differs in its
  // bytes. Copying a name is surer than typing it again.
  for (const TCatalogue& c : column_maps::kCatalogues)
    if (name == c.Table) return &c;
  // An unknown table is reported by null and not by an error, so the caller has to check before
  // using the result.
  return nullptr;
}

// The way from a dictionary constant to its table. It relies on each constant other than pdNone
// standing in one entry, as the first match is returned.
const TCatalogue* FindCatalogue(PowerDictionaryConstants Dictionary) {
  // Two entries, the rigels and the posts, have pdNone. Without this check a request for no
  // dictionary would return the rigel catalogue, the first of the two.
  if (Dictionary == pdNone) return nullptr;
  for (const TCatalogue& c : column_maps::kCatalogues)
    if (c.Dictionary == Dictionary) return &c;
  // Reached for a constant that no entry uses; the caller gets null, as for pdNone.
  return nullptr;
}

// Gives one of the seven switch catalogues, or null for any other kind. The gas switch stands at
// offset 3 from the oil entry, which is index 0, so the result is entry 3.
const TCatalogue* PowerSwitchCatalogue(PowerObjectTypesConstants ObjectType) {
  // The oil switch has to be the first of kSwitchKinds, because its table is the base to which the
  // offset is added.
  return column_maps::FamilyCatalogue(kSwitchKinds, KindOf(potOilSwitch).Dictionary, ObjectType);
}

// Serves the three-winding, split-winding and auto-transformer kinds. A two-winding transformer
// gives null, as its catalogue has a map of its own outside this family.
const TCatalogue* Transformer3WCatalogue(PowerObjectTypesConstants ObjectType) {
  // The entry itself takes its table name from KindOf(potTransformer3W), so this literal must stay
  // equal to that name, or the base index will not be found.
  return column_maps::FamilyCatalogue(kTransformer3WKinds, "Справочник_трехобм_тр", ObjectType);
}

// Here the object type is that of the transformer, and the result is the catalogue of its
// tap-changer schemes, not of the transformer type. Unlike the previous lookup it also covers the
// two-winding kind.
const TCatalogue* TappingSchemeCatalogue(PowerObjectTypesConstants ObjectType) {
  // The base is entry 28, and the four tables follow as two-winding, three-winding, split-winding
  // and automatic. The auto-transformer, at offset 3, gives entry 31.
  return column_maps::FamilyCatalogue(kTappingSchemeKinds, "Спр_отпаек_двухобм_тр", ObjectType);
}

// Exposes the shared map before it is split by kind. A reader of it has to apply the slots and the
// NotReadForAuto flag itself, which the per-kind rows already have applied.
std::span<const TSwitchColumn> SwitchColumns() { return column_maps::kSwitchColumns; }
// In this form each row still carries both spellings of its column and both program names, so the
// reader has to choose between them by kind.
std::span<const TTransformer3WColumn> Transformer3WColumns() { return column_maps::kTransformer3WColumns; }
// Includes the medium-voltage rows for every reader; using them for a two-winding or split-winding
// table would name columns that its catalogue leaves out.
std::span<const TTappingSchemeColumn> TappingSchemeColumns() { return column_maps::kTappingSchemeColumns; }

}  // namespace tavex
