// tavex-create-database: makes a PostgreSQL database from the schema built
// into the program, through the same loader the tests use.
//
//   tavex-create-database [--if-missing | --update] [--connect-timeout=SECONDS] HOST_OR_SOCKET_DIR PORT DBNAME [USER]
//
// A login to the server that takes longer than SECONDS (15 unless given; 0:
// no bound) fails, naming the server.
//
// With --update an existing database is brought up to date: the schema
// files it has not taken run, each in a transaction of its own; a database
// newer than the program is left as it is (status 1). Objects whose kind's
// row is missing (their kind's table came after the database's schema) are
// named on stderr.
//
// USER (default postgres) is a superuser: it makes the system's roles and
// the database, which the program's own role tavex_owner then owns and
// loads, made as a copy of template0. An existing database tavex_owner does
// not own yet is held alone (no other session in it) while it is checked by
// the catalogue alone and given to tavex_owner; one holding anything of a
// role that is no superuser, or settings such an owner gave its sessions, is
// refused unchanged, naming those objects or settings, and so is one in which
// a transaction waits prepared, checked again in the transaction that gives
// it. A new database is made closed to connections until it is loaded.
//
// No statement waits more than a few seconds for a lock another session
// holds (the schema history's key, a table a file alters, the catalogue of
// databases): the step is then rolled back and the error names the
// sessions (role and program) and prepared transactions holding locks.
//
// Every run then withdraws the report role's rights to store large objects
// and to read or end other sessions in the database postgres (as in the
// databases it makes, and in one the program's role owns already), closes
// template1 to PUBLIC, takes temporary tables in postgres from PUBLIC, and names on stderr every other database of the
// server that still gives them, and the transactions other roles prepared.
//
// Exit status: 0 done (or, with --if-missing, already there), 2 bad
// arguments or database name (nothing was sent to the server), 1 failure.

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

#include "db/schema/schema.h"
#include "platform/system/exception.h"

namespace {

void WarnOfPreparedTransactions(const tavex::TSchemaServer& Server, QTextStream& Err) {
  try {
    const QStringList prepared = tavex::OtherRolesPreparedTransactions(Server);
    if (!prepared.isEmpty())
      Err << "tavex-create-database: на сервере есть транзакции, подготовленные другими ролями; они держат свои "
             "блокировки (и могут остановить обновление схемы), пока их не завершат, подключившись к их базе данных: "
          << prepared.join("; ") << "\n";
  } catch (const tavex::Exception& e) {
    Err << "tavex-create-database: " << e.Message() << "\n";
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  QTextStream err(stderr);
  QTextStream out(stdout);
  const bool ifMissing = args.removeAll(QStringLiteral("--if-missing")) > 0;
  const bool update = args.removeAll(QStringLiteral("--update")) > 0;
  int connectTimeout = 15;
  bool timeoutOk = true;
  for (qsizetype i = args.size() - 1; i >= 0; --i) {
    static const QString key = QStringLiteral("--connect-timeout=");
    if (!args[i].startsWith(key)) continue;
    connectTimeout = args[i].mid(key.size()).toInt(&timeoutOk);
    timeoutOk = timeoutOk && connectTimeout >= 0;
    args.removeAt(i);
  }
  bool portOk = false;
  const int port = args.size() >= 3 ? args[1].toInt(&portOk) : 0;
  if (args.size() < 3 || args.size() > 4 || !portOk || port <= 0 || (ifMissing && update) || !timeoutOk) {
    err << "usage: tavex-create-database [--if-missing | --update] [--connect-timeout=SECONDS] HOST_OR_SOCKET_DIR "
           "PORT DBNAME [USER]\n";
    return 2;
  }
  const QString name = args[2];
  if (!tavex::IsValidDatabaseName(name)) {
    err << "tavex-create-database: bad database name: " << name << "\n";
    return 2;
  }
  tavex::TSchemaServer server;
  server.Host = args[0];
  server.Port = port;
  server.ConnectTimeoutSeconds = connectTimeout;
  if (args.size() == 4) server.User = args[3];
  try {
    if (update) {
      const tavex::TSchemaUpdate result = tavex::CreateOrUpdateSchemaDatabase(server, name);
      for (const QString& file : result.Changed)
        err << "tavex-create-database: " << file << " changed after the database took it; not run again\n";
      // A report, not a failure: the objects stay as they are.
      for (const QString& line : tavex::KindlessObjectsText(result.Kindless))
        err << "tavex-create-database: " << line << "\n";
      for (const QString& line : tavex::DanglingReferencesText(result.Dangling))
        err << "tavex-create-database: " << line << "\n";
      for (const QString& line : tavex::OwnerCyclesText(result.Cycles, result.CycleCount))
        err << "tavex-create-database: " << line << "\n";
      if (!result.RightsKept.isEmpty()) err << "tavex-create-database: " << result.RightsKept << "\n";
      // The last word is what the local database script reads.
      if (result.Created)
        out << "tavex-create-database: " << name << " created (schema version " << result.Version << ")\n";
      else
        out << "tavex-create-database: " << name << " at schema version " << result.Version << ", "
            << result.Applied << " file(s) applied; exists\n";
    } else if (tavex::CreateSchemaDatabase(server, name, ifMissing))
      out << "tavex-create-database: " << name << " created\n";
    else
      out << "tavex-create-database: " << name << " exists\n";
  } catch (const tavex::ESchemaServerUnreachable& e) {
    err << "tavex-create-database: " << e.Message() << "\n";
    return 1;
  } catch (const tavex::Exception& e) {
    err << "tavex-create-database: " << e.Message() << "\n";
    // A transaction another role prepared may be why: named with the way
    // to end it.
    WarnOfPreparedTransactions(server, err);
    return 1;
  }
  // Every run: the report role's rights in the rest of the server, and what
  // is left of them, for the administrator.
  try {
    const QStringList left = tavex::WithdrawServerRights(server);
    if (!left.isEmpty()) {
      err << "tavex-create-database: в этих базах данных сервера роль " << tavex::kReportRoleName
          << " ещё может записывать большие объекты или читать и завершать чужие сессии: " << left.join("; ")
          << ". Базы данных программы приведите в порядок этим инструментом (--update), в остальных отзовите эти "
             "права у PUBLIC (REVOKE EXECUTE ON FUNCTION ... FROM PUBLIC, REVOKE SELECT ON pg_stat_activity FROM "
             "PUBLIC) или право подключения (REVOKE CONNECT ON DATABASE ... FROM PUBLIC)\n";
    }
  } catch (const tavex::Exception& e) {
    err << "tavex-create-database: права роли " << tavex::kReportRoleName
        << " в других базах данных сервера не проверены: " << e.Message() << "\n";
  }
  WarnOfPreparedTransactions(server, err);
  return 0;
}
