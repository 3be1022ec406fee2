#pragma once
// The libpq objects under Qt's PostgreSQL driver, for the readers of this
// area that talk to libpq themselves (connection.cpp, pg_statements.cpp,
// pg_rows.cpp).

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <libpq-fe.h>

namespace tavex {

// The libpq connection of the session; null for another driver.
PGconn* PostgreSQLHandle(const QSqlDatabase& db);
// The whole result a query read holds; null for another driver, a
// forward-only query (the driver then fetches a result per row) or a
// result that gives no rows.
const PGresult* PostgreSQLResult(const QSqlQuery& Query);
// The server's words for a failed libpq call, as Qt's driver would give them.
QSqlError LibpqError(PGconn* conn, const PGresult* r);

}  // namespace tavex
