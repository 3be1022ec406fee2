#pragma once
// The one list of the references of the schema: every column that keeps
// another row's key and what holds it. The server's foreign keys of one
// column are the list; the few key-like columns no foreign key can hold
// are named here, each with why. The exchange matches the dictionary keys
// on it, and the tests check every key column of the schema against it.

#include <QList>
#include <QString>
#include <span>

#include "db/services/database_services.h"

namespace tavex {

struct TADOError;

enum class TKeyHold {
  // The save checks the row under a lock (SELECT ... FOR KEY SHARE) in its
  // own transaction: a key into one of several tables.
  LockedCheck,
  // Named like a key but keeps none of this database's rows.
  NoRow,
  // A reference no key holds yet: its writers or the tests' rows still
  // store keys of rows that are not there; Why says which.
  Pending,
};

struct TKeyColumnRule {
  const char* Table;
  const char* Column;
  TKeyHold Hold;
  const char* RefTable;   // LockedCheck: the table its key is looked for in; else nullptr
  const char* RefColumn;
  const char* Why;
};

// The key-like columns that keep no foreign key. (No column needs a locked
// check at present: every key into one table is a foreign key, 0 stored as
// NULL.)
std::span<const TKeyColumnRule> KeyColumnRules();
// Its rule (table and column in any case); null when it has none.
const TKeyColumnRule* FindKeyColumnRule(const QString& Table, const QString& Column);

// Whether a column's name says it keeps a row's key: "Код_..." or
// "...ID", numbered or not (any case).
bool IsKeyColumnName(const QString& Column);

// Every reference of the connected database: its foreign keys of one
// column (GetForeignKeys) and the locked-check columns with the table they
// look in. One statement.
QList<TForeignKeyColumn> GetReferenceColumns();

// A write the server refused by a foreign key: PostgreSQL's state, SQL
// Server's and Oracle's error numbers.
bool IsForeignKeyError(const TADOError& Error);
// What such a refusal names, as PostgreSQL's message tells it (the column,
// the missing key and the table it is missing from); empty where the
// message does not say.
struct TForeignKeyRefusal {
  QString Column, Key, RefTable;
};
TForeignKeyRefusal ParseForeignKeyRefusal(const TADOError& Error);
// The missing row in the user's words: "запись с кодом 104 справочника
// типов неисправностей", "объект с кодом 5".
QString ForeignKeyTargetText(const TForeignKeyRefusal& Refusal);
// A save's refusal by a foreign key in the user's words: "запись с кодом
// 104 справочника типов неисправностей удалена другим пользователем".
QString ForeignKeyRefusalText(const TADOError& Error);

}  // namespace tavex
