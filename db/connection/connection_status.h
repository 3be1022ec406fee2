#pragma once
// What the user is shown of the database connection: the database's name as
// a user of each provider writes it, and why a connection failed or was
// lost (the server's own reason after a line in the system's language).

#include <QString>

namespace tavex {

struct TADOError;
class TADOConnection;

// PostgreSQL: "tavex на /srv/pg:5432" (the socket folder or host, and the
// database); SQL Server and the others: "\\server\database" as their users
// write it on Windows.
QString DatabaseDisplayName(const QString& Provider, const QString& ServerName, const QString& DBName);

// "сервер базы данных не запущен или недоступен (connection to server ...
// failed: No such file or directory)": the server's message on one line.
QString ConnectionFailureText(const TADOError& Error);

// Why the connection is closed, in ConnectionFailureText's words: the
// reason of its failed open or of the statement that found its session
// gone; empty while it is open, closed on purpose, or never tried.
QString DisconnectedReason(const TADOConnection* Connection);

}  // namespace tavex
