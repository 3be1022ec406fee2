#pragma once
// The server roles of the system (db/schema/roles.sql): the program's own
// login, which owns the system's databases and every object in them and is
// no superuser, and the read-only login of the user reports. A superuser
// makes them and hands a database over; the program never connects as one.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QSqlDatabase;

namespace tavex {

// The role the program connects as and that owns the system's databases.
extern const QString kOwnerRoleName;  // "tavex_owner"

// Makes the system's roles where they are missing and takes from them any
// right beyond their own (db/schema/roles.sql). Admin is a superuser's
// session. Raises Exception with the server's message.
void CreateServerRoles(QSqlDatabase& Admin);

// The catalogues of a database whose rows have an owner, and the owner's
// column: classes, routines, types, operators, operator classes and
// families, schemas, collations, conversions, text search configurations
// and dictionaries, extensions, foreign data wrappers and servers,
// publications, statistics objects, large objects, event triggers,
// languages, subscriptions and entries of default privileges. Every column
// of the server's catalogues that names a role owning a database's object
// is here (a test compares the list with the server's own catalogue keys).
struct TOwnerColumn {
  const char* Catalogue;  // "pg_class"
  const char* Column;     // "relowner"
};
QList<TOwnerColumn> OwnerColumns();

// The objects of one role that is no superuser, in a database.
struct TForeignOwner {
  QString Role;
  // A role of the server's own (pg_monitor, pg_read_all_data ...): REASSIGN
  // OWNED cannot take objects from it, they are given one by one.
  bool Predefined = false;
  bool DefaultPrivileges = false;  // among them entries of default privileges
  QStringList Objects;             // as the server describes them, sorted
};

// What in Admin's database (a superuser's session in it) belongs to a role
// that is no superuser, read from the owner columns of the catalogues
// themselves (OwnerColumns): the database's owner and the server's
// predefined roles count like any other; only the schemas that
// pg_database_owner owns (public since PostgreSQL 15) are left out, whoever
// owns the database answering for them. Such a role could have made an
// operator, function or view the administrator's statements would call, or
// defaults the database's new owner would take over. Only the catalogue's
// own functions and operators run, on no relation of the database. Raises
// Exception with the server's message.
QList<TForeignOwner> ForeignObjects(QSqlDatabase& Admin);

// The refusal of Database for the roles of ForeignObjects, for the user:
// the roles and their objects, and what Administrator may do after
// reviewing them.
QString ForeignObjectsText(const QString& Database, const QString& Administrator, const QList<TForeignOwner>& Foreign);

// Takes from every role but a schema's owner the right to make objects in
// it, and from every role but the database's owner the right to make
// schemas in Db's database, and from PUBLIC and the report role the right
// to make temporary objects there: nobody else can put a function or
// operator where the owner's statements would find it, and the report role
// is read-only by its rights. Db is a superuser's session in the database
// or the owner's. Raises Exception with the server's message.
void RestrictDatabaseRights(QSqlDatabase& Db);

// Gives Admin's database (a superuser's session in it) and every object of
// its schemas to Owner: the database, the schemas, tables, views and
// sequences (indexes, triggers and a column's sequence follow their table),
// routines and types, and the default privileges the administrator set in
// its schemas; then restricts the rights of other roles in it
// (RestrictDatabaseRights). For a database made before the system had its
// own role; what Owner owns already is left, so it may run again. A
// database with objects or default privileges of a role that is no
// superuser (ForeignObjects) is refused, and so is one with another session
// in it or a prepared transaction (RefuseOtherSessions), read first in the
// transaction that gives; the rights of WithdrawnRights are taken from
// PUBLIC there too. Before the transaction that gives
// is committed, Check runs in it (with Owner's objects the owner's already);
// an Exception it raises refuses the database too. Raises Exception with the
// server's message (nothing is changed then).
void GiveDatabaseToOwner(QSqlDatabase& Admin, const QString& Owner = kOwnerRoleName,
                         const std::function<void()>& Check = {});

// The routines and views of the server's catalogue that PUBLIC may use by
// default and that are taken from it in every database the tool makes or
// gives: the large-object writers (a read-only login would store data with
// them, past its rights on every table), the signals to other sessions (a
// report user would end another's) and the views and functions that show
// other sessions' statements. The program uses none of them but the
// activity view, which its role keeps (to name who holds a lock). Names as
// pg_proc / pg_class have them.
struct TWithdrawnRights {
  QStringList Routines;  // every signature of each name in pg_catalog
  QStringList Views;
  QStringList OwnerKeeps;  // of those, what the program's role is given back
};
TWithdrawnRights WithdrawnRights();

// Takes WithdrawnRights from PUBLIC in Admin's database (a superuser's
// session in it, catalogue-only path) and gives OwnerKeeps to Owner (none
// when Owner is empty: a superuser needs no grant). Raises
// Exception with the server's message.
void WithdrawPublicRights(QSqlDatabase& Admin, const QString& Owner = kOwnerRoleName);

// Refuses (Exception, for the user) the database of Admin's session when
// another session is in it or a prepared transaction of it waits: read in
// the transaction that gives it, after every other session was ended and
// none could come back, so nothing made meanwhile (uncommitted, and so
// invisible to the check of owners) outlasts the hand-over.
void RefuseOtherSessions(QSqlDatabase& Admin);

// The prepared transactions of database Database (their names, joined),
// read through any session of the server; empty: none.
QString PreparedTransactions(QSqlDatabase& Session, const QString& Database);

// Who holds locks in database Database (the session's own when empty) that
// a statement of Session waited for in vain: each other session with its
// role and program, and each prepared transaction, for the user. Empty
// when none is found.
QString LockHoldersText(QSqlDatabase& Session, const QString& Database = QString());

}  // namespace tavex
