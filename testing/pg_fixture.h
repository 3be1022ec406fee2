#pragma once
// The PostgreSQL server of a test run: one throwaway cluster per test
// executable, started on first use, and a fresh database per test suite.
//
//   QSqlDatabase db = tavex::testing::Database();
//
// The cluster listens only on a Unix socket in its own temporary folder,
// admits only the account of the test process, and is removed when the executable ends, however it ends: a guard process
// removes it when the test process dies.

#include <QSqlDatabase>
#include <QString>

#include <functional>

namespace tavex::testing {

struct PgServer {
  QString Folder;     // the cluster's temporary folder, also its socket folder
  QString SocketDir;  // what libpq takes as host
  int Port = 0;       // names the socket file .s.PGSQL.<Port>
  // The role the tests' and the program's connections use: the system's own
  // (tavex_owner), which owns the test databases and is no superuser, as
  // in a user's local database. Only this process's account connects (peer).
  QString User;
  QString Admin;  // the superuser, for what only an administrator does
  // Its password, in libpq's password file form: the account reaches the
  // superuser by no peer map. The test process finds it through PGPASSFILE,
  // which the fixture sets; the program itself is never given it.
  QString AdminPasswordFile;
};

// Starts the cluster of this run when it is not running yet; throws
// std::runtime_error with the server's words when it cannot start.
const PgServer& Postgres();

// The database of the running test suite, created empty on first request.
QString SuiteDatabaseName();

// An open connection to the running test suite's database, as User.
QSqlDatabase Database();

// An open connection to the running test suite's database as the superuser,
// for a test's set-up that the program never does (session settings of an
// administrator, such as session_replication_role).
QSqlDatabase AdminDatabase();

// An open connection to the running test suite's database, made as a copy
// of a template database of this run that Load filled once (the first suite
// that asks for TemplateName pays for Load; later suites get a file copy).
// When the suite's database exists already, Load runs on it instead, once.
QSqlDatabase TemplatedDatabase(const QString& TemplateName, const std::function<void(QSqlDatabase&)>& Load);

// The name of the template database TemplateName of this run, made and
// filled by Load (as TemplatedDatabase makes it) when it is not there yet,
// for a test that copies it under a name of its own (CREATE DATABASE ...
// TEMPLATE) or reads it; a session left open on it stops the next copy.
QString TemplateDatabase(const QString& TemplateName, const std::function<void(QSqlDatabase&)>& Load);

// The ADO connection string of provider "PostgreSQL.1" that reaches a
// database of the test cluster (by default the running test suite's).
QString AdoConnectionString(const QString& database = SuiteDatabaseName());

// Stops the cluster's server as a user stopping the database does (a fast
// shutdown: every session is ended), and starts it again on the same socket,
// reopening the fixture's own connections. Both throw std::runtime_error
// when the server does not obey.
void StopPostgres();
void RestartPostgres();
// Starts the stopped server with the server options Options added and the
// lines HbaLines added to its pg_hba.conf, for this start only (a TLS test
// over the loopback); RestartPostgres() afterwards starts it as it was.
void RestartPostgres(const QString& Options, const QString& HbaLines);

// While it lives, this process's account also reaches Role by peer (a line
// of the cluster's peer map, which the server reads again): a login of the
// account's own name that an administrator made, say. Role must exist and
// may log in; the constructor waits until the server admits it.
class TPeerRole {
 public:
  explicit TPeerRole(const QString& Role);
  ~TPeerRole();
  TPeerRole(const TPeerRole&) = delete;
  TPeerRole& operator=(const TPeerRole&) = delete;

 private:
  QByteArray FKept;  // the map as it was
};

// The name of this process's account, which libpq logs in as when no user is named.
QString AccountName();

// Closes every connection and removes the cluster; called by the test main.
void ShutdownPostgres();

}  // namespace tavex::testing
