#pragma once
// Reading a list straight into the caller's records: the rows of a SELECT
// handed over one by one as the driver gives them, first to last, with no
// dataset rows or field objects between. For the reads a user waits on
// (a node's children, the works overview), where every row is read once.

#include <QList>
#include <QString>
#include <functional>

#include "db/dialect/dialect.h"

class QSqlQuery;

namespace tavex {

// Runs Text with its parameters on a query of its own on the module's main
// connection (the table-name rule of the rows runner applied; on PostgreSQL
// integer parameters written into the statement, which is not kept, so the
// server streams the rows) and calls Row for each row. Row finds
// its columns by position: the statement's own order, or the record's
// indexOf once. Raises as an open does; a statement without rows raises.
void ReadRows(const QString& Text, const QList<TSQLParameter>& Parameters,
              const std::function<void(const QSqlQuery& Row)>& Row);

}  // namespace tavex
