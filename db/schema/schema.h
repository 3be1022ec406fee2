#pragma once
// Creating the system's tables in an empty PostgreSQL database from the
// files of db/schema/postgresql/, run in the order of their names.

#include <QString>
#include <QStringList>

class QSqlDatabase;

namespace tavex {

// The folder of the PostgreSQL schema files of this source tree.
QString PostgreSQLSchemaFolder();

// The *.sql files of Folder in the order they are run.
QStringList SchemaFiles(const QString& Folder);

// Runs every schema file on Db inside one transaction; raises Exception with
// the file name and the server's message when one fails (nothing is kept).
void CreateDatabaseSchema(QSqlDatabase& Db, const QString& Folder = PostgreSQLSchemaFolder());

}  // namespace tavex
