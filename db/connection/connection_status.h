#pragma once
// What the user is shown of the database connection: the database's name as
// a user of each provider writes it, and why a connection failed or was
// lost (the server's own reason after a line in the system's language).

#include <QString>
#include <exception>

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

// ConnectionFailureText without the server's words: what a user is shown
// (the status line, a box); the whole text goes to the log.
QString ConnectionFailureSummary(const TADOError& Error);

// Whether the error means the server cannot be reached: the session was
// lost, or the server is not running or does not answer (not a refused
// user or a missing database, which a retry does not mend).
bool NoLinkToServer(const TADOError& Error);

// The connection's database as DatabaseDisplayName writes it, read from its
// connection string.
QString ConnectionDisplayName(const TADOConnection& Connection);

// What a user is told once when the link to the database is lost: "Нет
// связи с базой данных tavex на /srv/pg:5432". Nothing is kept to be
// written later, so nothing is promised.
QString NoLinkText(const QString& DatabaseName);
// A save refused for the lost link: NoLinkText, then that the changes are
// not written and stay in the window for another "Записать".
QString NoLinkSaveText(const QString& DatabaseName);
// And once when it is back.
QString LinkBackText(const QString& DatabaseName);

// A failure of a database operation in the user's words, without the
// server's or the driver's text (which the caller logs): the lost link as
// NoLinkText says it when Connection (may be null) is closed for it or the
// error is one of the link, else a refused value or a general failure.
// Empty when the failure is not the database's.
QString DatabaseFailureText(const std::exception& Failure, const TADOConnection* Connection);
// Whether DatabaseFailureText tells the failure as the lost link.
bool NoLinkFailure(const std::exception& Failure, const TADOConnection* Connection);

// The limit of the type a server named when it refused a text as too long
// ("character varying(255)": 255; SQL state 22001); 0 when the failure is
// not that refusal or names no limit.
int RefusedTextLimit(const std::exception& Failure);

}  // namespace tavex
