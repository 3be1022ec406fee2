#pragma once
// The metadata of the dictionaries (reference tables) by number: the table,
// its key and description columns, the data-module component bound to it,
// how the editor treats it, its parameter lists, the levels of the tree a
// row is picked in, and the user's description filter kept in the registry.
// Built after every completed main connection; read on the UI thread.

#include <QList>
#include <QString>
#include <vector>

#include "db/types/catalogue_records.h"
#include "db/types/type_library.h"

namespace tavex {

class TADOTable;

struct TDictInfo {
  PowerDictionaryConstants pdType = pdNone;
  QString DSName;
  TADOTable* ADOTable = nullptr;  // borrowed from the data module
  QString KeyField;
  QString DescField;
  bool ReadOnly = false;
  bool SpecialProcessing = false;
  QList<TADOTable*> ADOTables;  // filled by the dictionary editor
  GetParamsProc GetParams = nullptr;
  QString TreeSelectString;
  QString DescriptionFilter;
};

// The list in the order InitDictInfo builds it; empty before the first build.
std::vector<TDictInfo>& DictInfoList();

// The registry key of the filters, below the current user.
extern const QString kDictInfoRegistryKey;  // "Software\TavexSoft\TavexPower\DictInfo"

void AddDictInfo(PowerDictionaryConstants pdType, const QString& DSName, TADOTable* ADOTable, const QString& KeyField,
                 const QString& DescField, bool ReadOnly, bool SpecialProcessing, GetParamsProc GetParams,
                 const QString& TreeSelectString);

// Rebuilds the list: the tree levels follow the current SQL dialect, the
// components come from the data module (none without one), the filters from
// the registry.
void InitDictInfo();

// A data-module host whose only step is InitDictInfo: the module of tools
// and tests that need the dictionaries' records but no information system.
class IDBWorkModuleHost;
IDBWorkModuleHost& DictInfoHost();

// The record of a number or a table name (exact, after the object-table
// rewrite); the first record (number 0, table "Справочник") when there is
// none. The list must have been built.
const TDictInfo& GetDictInfoByID(int32_t pdType);
const TDictInfo& GetDictInfoByTableName(const QString& Name);
// The same, writable (for the editor's filter); null when there is none.
TDictInfo* FindDictInfo(int32_t pdType);

// Filters: one registry section per dictionary number with the value
// "DescriptionFilter"; an empty filter removes the section on save.
void LoadDictInfoFilters();
void SaveDictInfoFilters();

}  // namespace tavex
