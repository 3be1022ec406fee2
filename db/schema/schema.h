#pragma once
// Creating the system's tables in an empty PostgreSQL database from the
// schema files of db/schema/postgresql/, run in the order of their names.
// The files are built into the program, so the tests, the local database
// script (through tavex-create-database) and any installed copy load the
// same schema the same way, wherever they run from.

#include <QList>
#include <QString>
#include <QStringList>

class QSqlDatabase;

namespace tavex {

// The folder of the schema files built into the program (a Qt resource
// path).
QString PostgreSQLSchemaFolder();

// The *.sql files of Folder in the order they are run.
QStringList SchemaFiles(const QString& Folder);

// Runs every schema file on Db inside one transaction; raises Exception with
// the file name, the failing statement with its line, and the server's
// message when one fails (nothing is kept).
void CreateDatabaseSchema(QSqlDatabase& Db, const QString& Folder = PostgreSQLSchemaFolder());

// The statements of a schema file, split at the semicolons outside
// literals, quoted names, dollar-quoted bodies and comments, each with the
// line (from 1) where it starts.
struct TSchemaStatement {
  QString Text;
  int Line = 0;
};
QList<TSchemaStatement> SplitSchemaStatements(const QString& Text);

// Whether Name may name a new database: a letter or "_" first, then ASCII
// letters, digits and "_", at most 63 characters (so it needs no quoting
// and is never folded differently by the server).
bool IsValidDatabaseName(const QString& Name);

// The role the user reports log in as: made by the schema, it reads the
// system's tables and nothing more (db/schema/postgresql/054_report_role.sql).
extern const QString kReportRoleName;  // "tavex_report"

// Makes the report role and grants it reading on Db; for a database made
// before the schema had it. Raises Exception with the server's message.
void GrantReportRole(QSqlDatabase& Db);

// Where a PostgreSQL server listens and who connects to it.
struct TSchemaServer {
  QString Host;  // a host name or a socket folder
  int Port = 5432;
  QString User = QStringLiteral("postgres");  // the administrator: makes roles and databases
  // The role that owns a new database and loads its schema (db/schema/roles.h);
  // empty: User itself, which then makes no roles.
  QString Owner = QStringLiteral("tavex_owner");
};

// Creates database Name on the server from the schema, owned by
// Server.Owner (made by the administrator where missing, CreateServerRoles)
// and loaded by it. The name is checked before anything is sent. With
// IfMissing, an existing database keeps its data (it is given to the owner,
// GiveDatabaseToOwner, and the report role is granted on it, as
// GrantReportRole) and false is returned. Raises Exception on failure; a
// database whose schema failed is dropped again.
bool CreateSchemaDatabase(const TSchemaServer& Server, const QString& Name, bool IfMissing = false);

}  // namespace tavex
