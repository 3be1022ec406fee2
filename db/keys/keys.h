#pragma once
// Keys and new rows per server type: the next key of a table, posting a new
// row and getting its key, the sequence behind a key column, a guarded field
// write and the order number of a new child object. Unless a connection is
// given, everything runs on the data module's main connection.
//
// Keys are taken so that two clients inserting at once never get the same
// one: from the sequence (each value handed out once) or from the insert
// itself, never from max()+1.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>

#include "db/dialect/dialect.h"
#include "db/types/type_library.h"

namespace tavex {

class TADOConnection;
class TCustomADODataSet;
class TADOTable;

// The key the next row of the table is to take. PostgreSQL and Oracle: a
// value of the key column's sequence that is above the column's maximum
// (when the sequence lags behind rows written with explicit keys, further
// values are drawn until one is). MS SQL Server: only an estimate from the
// identity (write rows with NewObjectPost or InsertReturningKey there);
// another server type: max + 1.
int32_t GetNewRowID(const QString& TableName, const QString& KeyField, TADOConnection* Connection = nullptr);

// Posts the new row of Table (in insert state) and returns its key: on MS
// SQL Server the identity the server gave it; elsewhere a key from
// GetNewRowID written into KeyField before the post.
int32_t NewObjectPost(TADOTable& Table, const QString& TableName, const QString& KeyField);

// The sequence behind a key column (PostgreSQL: from the serial column;
// Oracle: from the insert trigger); empty when there is none.
QString GetSequenceName(const QString& KeyField, const QString& TableName, TADOConnection* Connection = nullptr);

// Sets the field's text when the dataset has the field and its text differs.
void SetFieldIfChanged(TCustomADODataSet& DataSet, const QString& FieldName, const QString& Value);

// The INSERT of one row that gives back the key the server assigned, in the
// server type's dialect: RETURNING (PostgreSQL), OUTPUT INSERTED (MS SQL
// Server), RETURNING ... INTO :NewKey (Oracle). The values are parameters
// :Value0, :Value1, ... of the statement, in column order (a typed null
// QVariant for NULL); every name is checked (SQLName) and the counts must
// agree.
TSQLStatement BuildInsertReturningKey(const QString& ServerType, const QString& TableName, const QString& KeyField,
                                      const QStringList& Columns, const QVariantList& Values);
// Runs such an INSERT and returns the key.
int32_t InsertReturningKey(const QString& TableName, const QString& KeyField, const QStringList& Columns,
                           const QVariantList& Values, TADOConnection* Connection = nullptr);

// A key the server gave, as the 32-bit key the system keeps; raises
// Exception when it does not fit rather than cutting it.
int32_t CheckedKey(int64_t Value, const QString& TableName);

// Locks the rows of "Объект" of the keys given (those not positive are
// none) to the end of the caller's transaction, in the order of their keys:
// a save that numbers an owner's children, or renumbers them, holds its
// owner so, and another save numbering the same owner's children waits for
// its commit and then counts what it stored; a save that writes some
// columns of a row holds the row so while it compares what is stored. The
// lock lets others' foreign keys on the row stand (on PostgreSQL FOR NO
// KEY UPDATE).
void LockObjectRows(QList<int32_t> Keys);

// The order number of a new child of ChildType under the owner; 0 when the
// owner does not exist. A save that writes it takes it inside its
// transaction after LockObjectRows of that owner: a read of MAX + 1 alone
// gives two saves at once the same number.
int32_t GetNewChildOrderNumber(int32_t OwnerID, PowerObjectTypesConstants ChildType);

// The owner's row as the order-number read finds it on the way: a save that
// needs the owner's name and type takes them from there, not from a read of
// its own.
struct TNewChildOwner {
  bool Read = false;   // the statement ran
  bool Found = false;  // the owner's row exists
  QString Name;
  PowerObjectTypesConstants TypeID = potUnknown;
};
int32_t GetNewChildOrderNumber(int32_t OwnerID, PowerObjectTypesConstants ChildType, TNewChildOwner& Owner);

}  // namespace tavex
