#pragma once
// The column maps of the catalogues: for every catalogue (reference) table
// its key, the record its loader fills, the data-module component the loader
// reads through, the dictionary whose parameter lists it carries, and one row
// per column with the record field the loader fills from it and the entry
// that names it in the parameter lists. The loaders and the parameter lists
// both read these tables, so a column is named in one place only.
//
// Texts are UTF-8 (table and column names are Russian).

#include <QString>
#include <array>
#include <cstdint>
#include <span>

#include "db/types/catalogue_records.h"
#include "db/types/record_fields.h"
#include "db/types/type_library.h"

namespace tavex {

enum class TParamList : uint8_t { None, Required, Optional };

struct TColumnMapRow {
  const char* Column = nullptr;
  // The record field the loader fills from the column; nullptr where the
  // loader does not read it.
  const char* Field = nullptr;
  // The parameter-list entry: its list, its 1-based position there, the name
  // automation clients use and its value type. List None: in no list.
  TParamList List = TParamList::None;
  int Position = 0;
  const char* ProgName = nullptr;
  ParamTypeConstants ParamType = ptString;
  // A column the loader reads only when the table has it.
  bool Optional = false;
};

enum class TCatalogueAccess : uint8_t {
  None,            // no loader
  SharedTable,     // the shared catalogue table, named for the call and closed after it
  ComponentTable,  // a table component of the data module bound to this table
  TemporaryQuery,  // a query made for the call
};

struct TCatalogue {
  const char* Table = nullptr;
  const char* Key = nullptr;
  const char* SecondKey = nullptr;  // the second column of a two-column key
  const TRecordType& (*Record)() = nullptr;
  const char* Loader = nullptr;  // nullptr: no loader reads the table
  TCatalogueAccess Access = TCatalogueAccess::None;
  const char* Component = nullptr;               // the data-module component of ComponentTable
  PowerDictionaryConstants Dictionary = pdNone;  // pdNone: no parameter lists
  std::span<const TColumnMapRow> Rows;

  const TColumnMapRow* FindColumn(const char* Column) const;
  // The entries of one list ordered by position.
  ParamArray Params(TParamList List) const;
};

// Every catalogue; a table appears once.
std::span<const TCatalogue> Catalogues();
// The catalogue of a table (exact name) or of a dictionary; nullptr when none.
const TCatalogue* FindCatalogue(const QString& Table);
const TCatalogue* FindCatalogue(PowerDictionaryConstants Dictionary);

// The families of catalogues that share one record and one loader. Each
// answers nullptr for an object type whose loader reads nothing.
//
// Switches by object type: oil, vacuum, air, gas, load, electromagnetic and
// automatic switches (a thyristor switch has no catalogue).
const TCatalogue* PowerSwitchCatalogue(PowerObjectTypesConstants ObjectType);
// Three-winding, split-winding and auto-transformers.
const TCatalogue* Transformer3WCatalogue(PowerObjectTypesConstants ObjectType);
// Tap-changer schemes of two-winding, three-winding, split-winding and
// auto-transformers.
const TCatalogue* TappingSchemeCatalogue(PowerObjectTypesConstants ObjectType);

// The row lists the families' catalogues are made from.

struct TListSlot {
  TParamList List = TParamList::None;  // None: the kind's table has no such column
  int Position = 0;
};

inline constexpr std::array<PowerObjectTypesConstants, 7> kSwitchKinds{
    potOilSwitch, potVacuumSwitch, potAirSwitch, potGasSwitch, potLoadSwitch, potElectromagneticSwitch, potAutoSwitch};
struct TSwitchColumn {
  const char* Column = nullptr;
  const char* Field = nullptr;
  const char* ProgName = nullptr;
  ParamTypeConstants ParamType = ptString;
  std::array<TListSlot, 7> Slots;  // by kSwitchKinds
  bool Optional = false;           // read only when the table has it
  bool NotReadForAuto = false;     // in the automatic switches' lists, but not read for them
};
std::span<const TSwitchColumn> SwitchColumns();

inline constexpr std::array<PowerObjectTypesConstants, 3> kTransformer3WKinds{potTransformer3W, potTransformerSW, potAutoTransformer};
struct TTransformer3WColumn {
  const char* Field = nullptr;
  const char* Column = nullptr;    // three-winding and auto-transformers
  const char* ColumnSW = nullptr;  // split-winding transformers
  const char* ProgName = nullptr;
  const char* ProgNameAuto = nullptr;  // auto-transformers
  ParamTypeConstants ParamType = ptString;
  TParamList List = TParamList::None;
  int Position = 0;
};
std::span<const TTransformer3WColumn> Transformer3WColumns();

inline constexpr std::array<PowerObjectTypesConstants, 4> kTappingSchemeKinds{potTransformer2W, potTransformer3W, potTransformerSW,
                                                            potAutoTransformer};
struct TTappingSchemeColumn {
  const char* Column = nullptr;
  const char* Field = nullptr;
  TParamList List = TParamList::None;
  int Position = 0;
  ParamTypeConstants ParamType = ptString;
  bool MediumVoltage = false;  // only three-winding and auto-transformers
};
std::span<const TTappingSchemeColumn> TappingSchemeColumns();

}  // namespace tavex
