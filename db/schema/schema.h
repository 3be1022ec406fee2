#pragma once
// The system's tables in a PostgreSQL database follow one numbered history:
// the schema files of db/schema/postgresql/, "NNN_what.sql", each number
// used once. A database records in its table SchemaHistory every file it
// has taken (number, name, checksum); bringing it up to date runs the files
// it has not taken yet, in the order of their numbers, each in a
// transaction of its own with its record. A new database takes them all.
// The files are built into the program, so the tests, the local database
// script (through tavex-create-database) and any installed copy load the
// same schema the same way, wherever they run from.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

#include "db/schema/rows_left.h"
#include "db/types/type_library.h"
#include "platform/system/exception.h"

class QSqlDatabase;
class QSqlError;

namespace tavex {

// The folder of the schema files built into the program (a Qt resource
// path).
QString PostgreSQLSchemaFolder();

// The *.sql files of Folder in the order of their names (which is that of
// their numbers).
QStringList SchemaFiles(const QString& Folder);

// Whether a statement gave up waiting for a lock (lock_timeout).
bool IsLockTimeout(const QSqlError& Error);

// One file of the schema history.
struct TSchemaFile {
  int Number = 0;
  QString Name;      // "042_meter_limits.sql"
  QString Path;
  QString Checksum;  // SHA-256 of the file's bytes, in hex
};

// The files of Folder by number. Raises Exception for a *.sql file whose
// name does not start with a number, or two files of one number.
QList<TSchemaFile> SchemaHistoryFiles(const QString& Folder = PostgreSQLSchemaFolder());

// The schema version of the program: the highest number of Folder.
int SchemaVersion(const QString& Folder = PostgreSQLSchemaFolder());

// The advisory lock every session changing a database's history holds for
// its transaction, so two programs updating one database take turns.
constexpr qint64 kSchemaHistoryLock = 0x7461766578736368;  // "tavexsch"

// How long the schema's statements wait for a lock another session holds
// (lock_timeout): the tool's sessions, and the history's transactions on a
// session that set none. Then the step is rolled back and the refusal names
// the sessions and prepared transactions holding locks there.
constexpr int kSchemaLockTimeoutMs = 5000;

// A database made before the history was recorded is recognised by what
// its schema holds (SchemaSignature), against every state the schema files
// were in before (EarlierSchemaStates): each state of the main line, and
// each state of the history's files up to one of them.
struct TEarlierSchemaState {
  QString Label;      // the main line's commit ("78103fe2"), or "to-017": the history's files up to 017
  QString Signature;  // SHA-256 of the state's SchemaSignature lines, joined by "\n"
  // The files it was made of: the number each has now, its name then and
  // the checksum of its text then; Path is empty.
  QList<TSchemaFile> Files;
};

// The states file built into the program (db/schema/earlier/states.txt,
// written from the repository's history by db/schema/earlier/make-states),
// and the folder of the files of those states that the history holds no
// longer as they were (named "<name then without .sql>.<checksum's first 8>.sql").
QString EarlierSchemaStatesPath();
QString EarlierSchemaFilesFolder();
// The states of Path, in its order. Raises Exception when it cannot be read.
QList<TEarlierSchemaState> EarlierSchemaStates(const QString& Path = EarlierSchemaStatesPath());

// What Db's schema holds: one line per table (with its columns), column,
// view, sequence, index, constraint, trigger, function and type of the
// schema public, with a digest of its definition, sorted; the history's
// table is left out. Only the catalogue's functions and operators are
// called, whatever Db's search path and whoever made objects in it. Raises
// Exception with the server's message.
QStringList SchemaSignature(QSqlDatabase& Db);

// What a database holds, against the files of a folder.
struct TSchemaState {
  enum TKind {
    skEmpty,       // none of the system's tables (a new database)
    skRecorded,    // has the history table
    skUnrecorded,  // made before the history, in the earlier state Earlier
    skUnknown,     // tables of the system, but in no earlier state (Differences)
  };
  TKind Kind = skEmpty;
  int Version = 0;         // the highest number the database holds
  int ProgramVersion = 0;  // the highest number of the folder
  QList<TSchemaFile> Pending;  // the folder's files the database has not taken, by number
  // skUnrecorded: the state recognised, and the files it holds in an
  // earlier form than the folder's, as they were then (Number now, Name
  // then, Checksum then, Path of the copy kept of it); in Pending too: what
  // the file has now that it had not then runs.
  QString Earlier;
  QList<TSchemaFile> Rerun;
  // skUnknown: what differs from the nearest earlier state, for the user.
  QString Differences;
  // Recorded files whose name or checksum is not that of the folder's file
  // of the same number (a file changed after the database took it).
  QStringList Changed;

  bool Newer() const { return Version > ProgramVersion; }
  bool Older() const { return !Pending.isEmpty() && !Newer(); }
};
TSchemaState ReadSchemaState(QSqlDatabase& Db, const QString& Folder = PostgreSQLSchemaFolder());

// Runs every file of Folder that Db has not taken, each in a transaction
// of its own with its record in the history. When a file fails, Db keeps
// the files before it and Exception names the file, the failing statement
// with its line, and the server's message. Sessions updating one database
// at once wait for each other; a file is never run twice.
// A database made before the history is recognised first, and refused
// unchanged when it is in no earlier state. Its history then starts in one
// transaction with the records of the files it holds as they are now, and
// with the statements a file it holds in an earlier form did not have then
// (what such a statement makes that is there already stays; a function is
// replaced), together with the files it lacks below them; a routine the
// files of then made and no file it holds makes now is dropped.
void CreateDatabaseSchema(QSqlDatabase& Db, const QString& Folder = PostgreSQLSchemaFolder());

// Brings Db up to date as CreateDatabaseSchema does and returns how many
// files ran, but refuses (Exception, nothing run) a database newer than the
// program, or one with tables of the system that the history cannot place.
int UpdateDatabaseSchema(QSqlDatabase& Db, const QString& Folder = PostgreSQLSchemaFolder());

// Brings Db's database up to date as UpdateDatabaseSchema does, on a
// session of its own (a copy of Db's connection) in a thread of its own, so
// the calling thread stays free: Wait is called about every 50 ms until the
// update ends, and may handle the application's events; once it returns
// false the running statement is cancelled (again at each call, for the
// statements after it) and the update ends raising Exception, "отменено",
// the files before the cancelled one kept.
int UpdateDatabaseSchemaWaiting(QSqlDatabase& Db, const std::function<bool()>& Wait,
                                const QString& Folder = PostgreSQLSchemaFolder());

// The texts of the version check, shown to the user and printed by the tool.
QString SchemaNewerText(const TSchemaState& State);
QString SchemaUnknownText(const TSchemaState& State);

// The statements of a schema file, split at the semicolons outside
// literals, quoted names, dollar-quoted bodies and comments, each from its
// first character that is no comment, with the line (from 1) where it
// starts.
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

// Makes the report role and grants it reading on Db, and takes from other
// roles the rights to make objects in it (RestrictDatabaseRights,
// db/schema/roles.h); for a database made before the schema had it. Raises
// Exception with the server's message.
void GrantReportRole(QSqlDatabase& Db);

// Where a PostgreSQL server listens and who connects to it.
// A login to the tool's server that failed (refused, or past its connect
// timeout): nothing else is asked of that server then.
class ESchemaServerUnreachable : public Exception {
 public:
  using Exception::Exception;
};

struct TSchemaServer {
  QString Host;  // a host name or a socket folder
  int Port = 5432;
  QString User = QStringLiteral("postgres");  // the administrator: makes roles and databases
  // The role that owns a new database and loads its schema (db/schema/roles.h);
  // empty: User itself, which then makes no roles.
  QString Owner = QStringLiteral("tavex_owner");
  // How long a statement of the tool's sessions waits for a lock another
  // session holds before it gives up, naming who holds it (lock_timeout).
  int LockTimeoutMs = kSchemaLockTimeoutMs;
  // How long a login to the server may take (libpq's connect_timeout; 0: no bound).
  int ConnectTimeoutSeconds = 15;
};

// Creates database Name on the server from the schema (a copy of
// template0, which holds only the catalogue), owned by Server.Owner (made
// by the administrator where missing, CreateServerRoles) and loaded by it,
// with no other session in it until it is loaded. The name is checked
// before anything is sent. With IfMissing, an existing database keeps its
// data (one the owner does not own yet is held, checked and given to it as
// CreateOrUpdateSchemaDatabase does, and the report role is granted on it,
// as GrantReportRole) and false is returned. Raises Exception on failure; a
// database whose schema failed is dropped again.
bool CreateSchemaDatabase(const TSchemaServer& Server, const QString& Name, bool IfMissing = false);

// Creates database Name as CreateSchemaDatabase does, or brings an existing
// one up to date (UpdateDatabaseSchema, then the report role's grant), with
// the files of Folder. One the owner owns already is read and updated as the
// owner only. One the owner does not own yet is foreign: the administrator
// holds it alone from the check to the end of the update (no other session
// in it, none let in: CONNECT revoked from every role and given back at the
// end, even on failure; refused unchanged when it cannot be held), refuses
// it unchanged before entering when its owner is a role that is no superuser
// and gave its sessions settings (ALTER DATABASE ... SET), reads only the
// catalogue in it, on an empty search path, refuses it unchanged when a
// role that is no superuser owns anything in it (ForeignObjects,
// db/schema/roles.h: its owner and the server's predefined roles included),
// and gives it to the owner in one transaction, in which the owner's role
// reads its schema: one newer than the program or in no known state is
// refused with the hand-over rolled back.
struct TSchemaUpdate {
  bool Created = false;
  int Applied = 0;      // files run on an existing database
  int Version = 0;      // the database's version now
  QStringList Changed;  // as TSchemaState::Changed
  // An existing database, once up to date: its objects without their kind's row.
  QList<TKindlessObjects> Kindless;
  // And its rows whose references dangle.
  QList<TDanglingReferences> Dangling;
  // And its objects whose owners close a circle.
  QList<TOwnerCycle> Cycles;
  int CycleCount = 0;  // how many circles there are (Cycles holds the first)
  // Why the rights of other roles were left as they were in an existing
  // database of the owner's, for the user; empty when they were withdrawn.
  QString RightsKept;
};
TSchemaUpdate CreateOrUpdateSchemaDatabase(const TSchemaServer& Server, const QString& Name,
                                           const QString& Folder = PostgreSQLSchemaFolder());

// The server-wide part of the tool's work, as Server's administrator: in the
// database `postgres`, which every login may enter, the rights
// WithdrawnRights names are taken from PUBLIC (the program's role keeping
// its own); template1 loses CONNECT for PUBLIC (what is made from it keeps
// the server's defaults). Returns, one line each for the user, the
// databases of the server the report role may connect to where it may
// still store large objects or read or end other sessions (with what it
// may call), or that were not checked and why. Empty when none. Raises
// Exception when the server cannot be read.
QStringList WithdrawServerRights(const TSchemaServer& Server);

// The transactions prepared on the server by roles that are neither a
// superuser nor the program's own (the report role never needs one): each
// keeps its locks, across restarts, until it is ended. One line each for
// the user: its gid, role, database, time, and the statement that ends it.
QStringList OtherRolesPreparedTransactions(const TSchemaServer& Server);

}  // namespace tavex
