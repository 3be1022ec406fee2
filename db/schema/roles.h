#pragma once
// The server roles of the system (db/schema/roles.sql): the program's own
// login, which owns the system's databases and every object in them and is
// no superuser, and the read-only login of the user reports. A superuser
// makes them and hands a database over; the program never connects as one.

#include <QString>
#include <QStringList>

class QSqlDatabase;

namespace tavex {

// The role the program connects as and that owns the system's databases.
extern const QString kOwnerRoleName;  // "tavex_owner"

// Makes the system's roles where they are missing and takes from them any
// right beyond their own (db/schema/roles.sql). Admin is a superuser's
// session. Raises Exception with the server's message.
void CreateServerRoles(QSqlDatabase& Admin);

// What in Admin's database (a superuser's session in it) belongs to a role
// other than the database's owner and the administrator (the session's
// user): an object, or an entry of default privileges. One line per role,
// "роль NAME: what, ...", by the shared catalogue. Such a role could have
// made an operator or function the administrator's statements would call,
// or defaults the database's new owner would take over. Only the
// catalogue's own functions run. Raises Exception with the server's message.
QStringList ForeignObjects(QSqlDatabase& Admin);

// The refusal of Database for the roles of ForeignObjects, for the user.
QString ForeignObjectsText(const QString& Database, const QStringList& Foreign);

// Gives Admin's database (a superuser's session in it) and every object of
// its schemas to Owner: the database, the schemas, tables, views and
// sequences (indexes, triggers and a column's sequence follow their table),
// routines and types, and the default privileges the administrator set in
// its schemas. For a database made before the system had its own
// role; what Owner owns already is left, so it may run again. A database
// with objects or default privileges of another role (ForeignObjects) is
// refused. Raises Exception with the server's message (nothing is changed
// then).
void GiveDatabaseToOwner(QSqlDatabase& Admin, const QString& Owner = kOwnerRoleName);

}  // namespace tavex
