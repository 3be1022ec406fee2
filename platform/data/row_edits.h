#pragma once
// What the table components need to write one row: the key columns of a
// table as the server's catalogue gives them, and a write that must touch
// exactly one row, undone when it touches another number.

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

#include "platform/data/connection.h"

namespace tavex {

// The statement that lists a table's primary key columns, in key order:
// Values are bound to its "?" marks in order, and the column named
// ColumnField of each row is a key column's name. Empty Text for a server
// whose catalogue is not read this way.
struct TKeyColumnsStatement {
  QString Text;
  QVariantList Values;
  QString ColumnField;
};
TKeyColumnsStatement KeyColumnsStatement(TServerKind Kind, const QString& Table);

// The primary key columns of Table (checked as a name); empty for a table
// without one. Raises when the catalogue cannot be read.
QStringList ReadKeyColumns(TADOConnection& Connection, const QString& Table);

// Runs Write, which answers how many rows it touched, inside a transaction
// of its own (a savepoint when one is open) and undoes it unless exactly one
// row was touched: none raises NotFound, more than one a message naming
// Table (a driver that cannot count, -1, is trusted).
void WriteOneRow(TADOConnection& Connection, const QString& Table, const QString& NotFound,
                 const std::function<int()>& Write);

}  // namespace tavex
