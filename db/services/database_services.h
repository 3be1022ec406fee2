#pragma once
// Small services of the database layer that the object model and the
// information system call by name: one value of one row, dictionary blobs,
// the version check, overdue works, the enclosing line of an object,
// telemetry codes, the closure of object types under containment, the rows
// that refer to a row, and the mapping of object types to pictures and
// dictionaries. Everything runs on the data module's main connection.
//
// Values travel as parameters; table and column names that callers pass on
// are checked before they reach a statement.

#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

#include "db/types/type_library.h"
#include "platform/automation/variant.h"

namespace tavex {

// Reads FieldName of the row of TableName whose KeyField equals ID into
// Value (a null column gives a null Value); without a row Value keeps what
// it held. The names must be plain identifiers (letters, digits,
// underscore), else EDatabaseError; database errors propagate.
void GetFieldValueByID(const QString& TableName, const QString& KeyField, const QString& FieldName, int32_t ID,
                       TVariant& Value);
// The same for a dictionary by number (its description column when
// FieldName is empty); nothing for an unknown dictionary.
void GetDictFieldValue(int32_t pdType, int32_t ID, const QString& FieldName, TVariant& Value);

// Writes the blob BlobField of the row with KeyField = ID into Stream; true
// also when there is no such row, false when anything fails.
bool LoadDictBlob(const QString& TableName, const QString& KeyField, const QString& BlobField, QIODevice& Stream,
                  int32_t ID);

// Sets the GUID of the object's common row; errors propagate.
void UpdateObjectGUID(int32_t ObjectID, const QString& GUID);

// What the version check asks of the information system.
struct TModuleVersionSource {
  std::function<QString()> ModuleVersion;
  std::function<QString()> ModuleDatabaseVersion;
  // -1 the program is older than the database, 1 the database is older, 0 equal.
  std::function<int()> CheckVersion;
};
// Logs the two versions and, when they differ, the warning (shown in a
// message box when ShowMessage is set). Nothing while not connected.
void CheckModuleVersions(bool ShowMessage, const TModuleVersionSource& Source);
// The warning for a CheckVersion answer; empty for 0.
QString ModuleVersionWarning(int CheckResult, const QString& ModuleVersion, const QString& ModuleDatabaseVersion);

// Whether any work is overdue today; false (logged) on any failure.
bool HasRetardedWorks();

// The line of the voltage class that contains the object; -1 when none.
// Errors propagate.
int32_t QueryParentObjectID(int32_t VoltageClass, int32_t ObjectID);

// The highest telemetry code of the other objects plus 1 (1 when there is
// none); 0 on any failure. Only a proposal: the schema keeps the codes above
// 0 unique, so a second client storing the same code fails.
int32_t GetNextTelemetryCode(int32_t TeleObjectID);
// The same two that raise the server's error instead of answering, for
// callers that must not take a failed query for an answer.
int32_t NextTelemetryCode(int32_t TeleObjectID);
bool TelemetryCodeFree(int32_t TeleObjectID, int32_t Code);
// Whether no other object has Code; code 0 never is, and any failure says no.
bool IsTelemetryCodeFree(int32_t TeleObjectID, int32_t Code);

// Adds to List every type that may contain, directly or through other
// types, a type in it; on any failure List is emptied.
void AddParentObjectTypes(QList<PowerObjectTypesConstants>& List);

// The type's name (Name set) or folder name; "Неизвестный тип" for a type
// without settings.
QString GetObjectTypeName(PowerObjectTypesConstants TypeCode, bool Name);

// The picture of an object type in the shared small image list, and back.
// Types from 2000 on other than the switch have no picture: -1.
int32_t GetObjectTypeImageIndex(PowerObjectTypesConstants TypeCode);
PowerObjectTypesConstants GetObjectTypeByImageIndex(int32_t ImageIndex);
// The catalogue dictionary of a switch type; 0 for other types.
int32_t SwitchTypeDictionary(PowerObjectTypesConstants TypeCode);
// Objects of this lot are never construction objects.
inline bool GetConstructionFlag() { return false; }

// One line per foreign-key column that refers to TableName and has rows
// referring to the row with key ID: "Table.Column [descriptions] (n шт.)".
// Legal entities count as organisations and individuals.
void GetRowReferences(const QString& TableName, int32_t ID, QStringList& List);

// The statements GetRowReferences sends for a server type: the referring
// columns (TableName inside as a literal), and the count with the column's
// description for one referring column (its ID a parameter :ID).
QString RowReferencesSQL(const QString& ServerType, const QString& TableName);
QString RowReferenceCountSQL(const QString& ServerType, const QString& Table, const QString& Column);

// The other direction: the columns of a table that refer to other tables,
// each with the referred table and column. A key of several columns pairs
// them by their place in the key. The statement takes the table's name as
// the parameter :TableName and gives ColumnName, RefTableName, RefColumnName.
struct TForeignKeyColumn {
  QString Column;
  QString RefTable;
  QString RefColumn;
  QString Table;  // the referring table; filled by GetForeignKeys
};
QString TableForeignKeysSQL(const QString& ServerType);
QList<TForeignKeyColumn> GetTableForeignKeys(const QString& TableName);

// Every foreign key of one column in the schema, with its table, in one
// statement (TableName, ColumnName, RefTableName, RefColumnName); keys of
// several columns are left out.
QString ForeignKeysSQL(const QString& ServerType);
QList<TForeignKeyColumn> GetForeignKeys();

}  // namespace tavex
