#include "db/schema/schema.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include <pthread.h>
#include <signal.h>

#include "db/schema/roles.h"
#include "platform/system/exception.h"

// Making a database of the system, or taking one that stands: the
// administrator's sessions, the hold on a database while it is changed
// hands, and the checks before it is given to the program's role.

namespace tavex {
namespace {

// A private Qt connection to one database of the server, removed again.
// The administrator's sessions have an empty search path, set by the
// connection before any statement (so also before the driver's own and
// whatever search path the database's owner gave the database): only the
// catalogue, which the server always searches, is found, so a function or
// operator another role made cannot stand in for the catalogue's and run
// with the superuser's rights. The server's notices
// (a column added where it is already, skipped) are no news to the user of
// the tool: only warnings and errors come back.
class TServerSession {
 public:
  enum TRole { Administrator, Owner };
  TServerSession(const TSchemaServer& server, const QString& database, TRole role) {
    static std::atomic<int> counter{0};
    FName = QStringLiteral("tavex_schema_%1").arg(++counter);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), FName);
    db.setHostName(server.Host);
    db.setPort(server.Port);
    db.setUserName(server.User);
    db.setDatabaseName(database);
    // No statement waits for ever on a lock another session holds.
    const QString lockTimeout = QStringLiteral(" -clock_timeout=%1").arg(std::max(server.LockTimeoutMs, 1));
    const QString connectTimeout = QStringLiteral("connect_timeout=%1;").arg(std::max(server.ConnectTimeoutSeconds, 0));
    db.setConnectOptions(connectTimeout + (role == Administrator
                             ? QStringLiteral("options='-csearch_path= -cclient_min_messages=warning%1'").arg(lockTimeout)
                             : QStringLiteral("options='-cclient_min_messages=warning%1'").arg(lockTimeout)));
    if (!db.open()) {
      const QString error = db.lastError().text();
      db = QSqlDatabase();
      QSqlDatabase::removeDatabase(FName);
      throw ESchemaServerUnreachable(QStringLiteral("Не удалось подключиться к базе данных %1 сервера %2:%3: %4")
                          .arg(database, server.Host, QString::number(server.Port), error));
    }
  }
  ~TServerSession() {
    { QSqlDatabase::database(FName, false).close(); }
    QSqlDatabase::removeDatabase(FName);
  }
  QSqlDatabase Db() const { return QSqlDatabase::database(FName, false); }

 private:
  QString FName;
};

void Run(QSqlDatabase db, const QString& sql) {
  QSqlQuery q(db);
  if (!q.exec(sql)) throw Exception(QStringLiteral("%1: %2").arg(sql, q.lastError().text()));
}

}  // namespace

namespace {

QString QuotedRole(const QString& Name) {
  return QLatin1Char('"') + QString(Name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// Ctrl-C, a hang-up or a plain kill of the tool while it holds a database
// would leave the database closed to every role and its owner changed: they
// wait, in the thread that holds it, until the hold has given back what it
// took (and a half-made database is dropped). SIGQUIT still ends it at once.
class TDeferredSignals {
 public:
  TDeferredSignals() {
    sigset_t deferred;
    sigemptyset(&deferred);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&deferred, signal);
    pthread_sigmask(SIG_BLOCK, &deferred, &FBefore);
  }
  ~TDeferredSignals() { pthread_sigmask(SIG_SETMASK, &FBefore, nullptr); }
  TDeferredSignals(const TDeferredSignals&) = delete;
  TDeferredSignals& operator=(const TDeferredSignals&) = delete;

 private:
  sigset_t FBefore;
};

// Database Name held for the administrator alone, through its session Admin
// on another database of the server: from the moment it is taken no role
// but a superuser may connect to it (CONNECT is revoked from every role that
// had it, PUBLIC included, and a database owned by a role that is no
// superuser is the administrator's meanwhile, so that role cannot grant it
// back; the program's role keeps it where it owns the database), and every
// other session in it has been ended. Release puts back
// what was taken: the owner (unless the database was given since) and every
// grant of CONNECT. When the database cannot be held, Exception says why and
// nothing is changed. The signals that would end the tool wait for the hold's
// end (TDeferredSignals).
// A database made closed (ALLOW_CONNECTIONS false, Closed) is opened by the
// hold in the transaction that revokes CONNECT: only superusers and its
// owner could ever enter it.
class TDatabaseHold {
 public:
  // Program: the program's role, which keeps the database where it owns it.
  TDatabaseHold(QSqlDatabase Admin, const QString& Name, const QString& Program, bool Closed = false)
      : FAdmin(Admin), FName(Name) {
    QSqlQuery q(FAdmin);
    q.prepare(QStringLiteral("SELECT pg_catalog.pg_get_userbyid(d.datdba), a.rolsuper, d.datallowconn "
                             "FROM pg_catalog.pg_database d JOIN pg_catalog.pg_authid a "
                             "ON a.oid OPERATOR(pg_catalog.=) d.datdba WHERE d.datname OPERATOR(pg_catalog.=) ?"));
    q.addBindValue(FName);
    if (!q.exec() || !q.next()) throw Refusal(q.lastError().text());
    const QString owner = q.value(0).toString();
    if (!q.value(2).toBool() && !Closed)
      throw Exception(QStringLiteral("База данных %1 закрыта для подключений (ALLOW_CONNECTIONS false): "
                                     "её нельзя проверить и передать. База данных не изменена.")
                          .arg(FName));
    if (!FAdmin.transaction()) throw Refusal(FAdmin.lastError().text());
    try {
      // Its owner could grant CONNECT again, and end the hold.
      if (!q.value(1).toBool() && owner != Program) {
        Exec(QStringLiteral("ALTER DATABASE %1 OWNER TO CURRENT_USER").arg(FName));
        FOwner = owner;
      }
      q.prepare(QStringLiteral(
          "SELECT CASE WHEN x.grantee OPERATOR(pg_catalog.=) 0 THEN 'PUBLIC' "
          "ELSE pg_catalog.pg_get_userbyid(x.grantee) END, x.grantee OPERATOR(pg_catalog.=) 0, x.is_grantable "
          "FROM pg_catalog.pg_database d CROSS JOIN LATERAL "
          "pg_catalog.aclexplode(COALESCE(d.datacl, pg_catalog.acldefault('d', d.datdba))) x "
          "LEFT JOIN pg_catalog.pg_authid g ON g.oid OPERATOR(pg_catalog.=) x.grantee "
          "WHERE d.datname OPERATOR(pg_catalog.=) ? AND x.privilege_type OPERATOR(pg_catalog.=) 'CONNECT' "
          "AND g.rolsuper IS NOT TRUE AND x.grantee OPERATOR(pg_catalog.<>) d.datdba ORDER BY 1"));
      q.addBindValue(FName);
      if (!q.exec()) throw Refusal(q.lastError().text());
      QStringList from;
      while (q.next()) {
        const QString grantee = q.value(1).toBool() ? QStringLiteral("PUBLIC") : QuotedRole(q.value(0).toString());
        FGrants.append({grantee, q.value(2).toBool()});
        from << grantee;
      }
      if (!from.isEmpty())
        Exec(QStringLiteral("REVOKE CONNECT ON DATABASE %1 FROM %2 CASCADE").arg(FName, from.join(QStringLiteral(", "))));
      if (Closed) Exec(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS true").arg(FName));
      if (!FAdmin.commit()) throw Refusal(FAdmin.lastError().text());
    } catch (...) {
      FAdmin.rollback();
      FOwner.clear();
      FGrants.clear();
      if (FLockTimeout) throw LockRefusal();
      throw;
    }
    FTaken = true;
    try {
      EndOtherSessions();
    } catch (const Exception& e) {
      const QString left = Release();
      throw Exception(left.isEmpty() ? e.Message() : e.Message() + QLatin1Char(' ') + left);
    }
  }
  ~TDatabaseHold() { Release(); }
  TDatabaseHold(const TDatabaseHold&) = delete;
  TDatabaseHold& operator=(const TDatabaseHold&) = delete;

  // The role that is no superuser whose database it was, until the hold
  // took it; empty when none was taken.
  const QString& FormerOwner() const { return FOwner; }
  // The database is the program's role's now: its owner stays.
  void Given() { FOwner.clear(); }
  // The database was dropped: nothing to put back.
  void Dropped() { FTaken = false; }

  // Puts back what was taken; returns what could not be, for the user (empty
  // when all was).
  QString Release() {
    if (!FTaken) return QString();
    FTaken = false;
    QStringList failed;
    if (!FOwner.isEmpty()) {
      QSqlQuery q(FAdmin);
      if (!q.exec(QStringLiteral("ALTER DATABASE %1 OWNER TO %2").arg(FName, QuotedRole(FOwner))))
        failed << QStringLiteral("владелец %1 (%2)").arg(FOwner, q.lastError().text());
    }
    for (const auto& [grantee, grantable] : FGrants) {
      QSqlQuery q(FAdmin);
      // A role dropped meanwhile has nothing to get back.
      if (!q.exec(QStringLiteral("GRANT CONNECT ON DATABASE %1 TO %2%3")
                      .arg(FName, grantee, grantable ? QStringLiteral(" WITH GRANT OPTION") : QString())) &&
          q.lastError().nativeErrorCode() != QLatin1String("42704"))
        failed << QStringLiteral("право CONNECT для %1 (%2)").arg(grantee, q.lastError().text());
    }
    if (failed.isEmpty()) return QString();
    return QStringLiteral("Не удалось вернуть базе данных %1: %2; верните их вручную.")
        .arg(FName, failed.join(QStringLiteral("; ")));
  }

 private:
  Exception Refusal(const QString& Error) const {
    return Exception(QStringLiteral("Не удалось закрыть базу данных %1 для других сессий: %2. База данных не изменена.")
                         .arg(FName, Error));
  }
  // Read once the transaction that waited is rolled back.
  Exception LockRefusal() {
    const QString holders = LockHoldersText(FAdmin, FName);
    return Refusal(QStringLiteral("её держат другие (%1), ожидание прервано (%2)")
                       .arg(holders.isEmpty() ? QStringLiteral("кто - определить не удалось") : holders, FLockError));
  }
  void Exec(const QString& Sql) {
    QSqlQuery q(FAdmin);
    if (q.exec(Sql)) return;
    if (IsLockTimeout(q.lastError())) {
      FLockTimeout = true;
      FLockError = q.lastError().text();
    }
    throw Refusal(q.lastError().text());
  }

  // Ends every other session in the database, until none is left twice in a
  // row (a session that had passed the check of CONNECT just before it was
  // revoked shows up a moment later). A prepared transaction there would
  // hold its changes and locks past any session, and is refused.
  // Read after the sessions are gone: one may prepare a transaction up to the
  // moment it is ended (the transaction that gives reads them again).
  void EndOtherSessions() {
    QSqlQuery q(FAdmin);
    int quiet = 0;
    for (int round = 0; round < 200 && quiet < 2; ++round) {
      q.prepare(QStringLiteral("SELECT pg_catalog.count(pg_catalog.pg_terminate_backend(a.pid)) "
                               "FROM pg_catalog.pg_stat_activity a WHERE a.datname OPERATOR(pg_catalog.=) ? "
                               "AND a.pid OPERATOR(pg_catalog.<>) pg_catalog.pg_backend_pid()"));
      q.addBindValue(FName);
      if (!q.exec() || !q.next()) throw Refusal(q.lastError().text());
      quiet = q.value(0).toInt() == 0 ? quiet + 1 : 0;
      if (quiet < 2) QThread::msleep(25);
    }
    if (quiet < 2)
      throw Exception(QStringLiteral("Сессии других ролей в базе данных %1 не завершаются: её нельзя проверить и "
                                     "передать, пока в ней работают другие. База данных не изменена.")
                          .arg(FName));
    const QString prepared = PreparedTransactions(FAdmin, FName);
    if (!prepared.isEmpty())
      throw Exception(QStringLiteral("В базе данных %1 есть подготовленные транзакции (%2): пока они не завершены "
                                     "(COMMIT PREPARED или ROLLBACK PREPARED), базу данных нельзя проверить и передать.")
                          .arg(FName, prepared));
  }

  // First, so it outlasts the rest: a signal comes once all is given back.
  TDeferredSignals FSignals;
  QSqlDatabase FAdmin;
  QString FName;
  QString FOwner;                          // the owner to put back; empty: none taken
  QList<std::pair<QString, bool>> FGrants;  // CONNECT revoked: grantee (quoted, or PUBLIC), with grant option
  bool FTaken = false;
  bool FLockTimeout = false;  // a statement of the taking waited in vain
  QString FLockError;
};

// The settings its owner Owner, a role that is no superuser, gave every
// session in database Name (ALTER DATABASE ... SET) refuse it (Exception),
// read through Admin's session on another database: they would steer the
// administrator's sessions there from their first statement and, given, the
// program's (a search path, how literals are read, a role to become).
// The settings database Name gives all its sessions (ALTER DATABASE ... SET),
// joined; empty: none.
QString DatabaseSettings(QSqlDatabase& Admin, const QString& Name) {
  QSqlQuery q(Admin);
  q.prepare(QStringLiteral("SELECT pg_catalog.array_to_string(s.setconfig, '; ') FROM pg_catalog.pg_db_role_setting s "
                           "JOIN pg_catalog.pg_database d ON d.oid OPERATOR(pg_catalog.=) s.setdatabase "
                           "WHERE d.datname OPERATOR(pg_catalog.=) ? AND s.setrole OPERATOR(pg_catalog.=) 0"));
  q.addBindValue(Name);
  if (!q.exec())
    throw Exception(QStringLiteral("Не удалось прочитать параметры базы данных %1: %2").arg(Name, q.lastError().text()));
  return q.next() ? q.value(0).toString() : QString();
}

void RefuseForeignSettings(QSqlDatabase& Admin, const QString& Name, const QString& Owner) {
  const QString settings = DatabaseSettings(Admin, Name);
  if (settings.isEmpty()) return;
  throw Exception(QStringLiteral("У базы данных %1 есть параметры для всех её сессий (%2), а её владелец %3 не является "
                                 "суперпользователем и мог задать их сам. Они действовали бы в сессиях администратора "
                                 "и роли программы, поэтому база данных не обновляется и не передаётся роли программы. "
                                 "База данных не изменена. Проверьте эти параметры и уберите их (ALTER DATABASE %1 "
                                 "RESET ALL) или, если им можно доверять, передайте базу данных администратору "
                                 "(ALTER DATABASE %1 OWNER TO %4), и запустите обновление снова.")
                      .arg(Name, settings, Owner, Admin.userName()));
}

// The administrator's check of a database it holds: refused (Exception)
// when a role that is no superuser owns anything in it.
void RefuseForeignObjects(QSqlDatabase& Admin, const QString& Name) {
  const QList<TForeignOwner> foreign = ForeignObjects(Admin);
  if (!foreign.isEmpty()) throw Exception(ForeignObjectsText(Name, Admin.userName(), foreign));
}

// The version check of an existing database, for the user.
void RefuseUnknownOrNewer(const TSchemaState& State) {
  if (State.Kind == TSchemaState::skUnknown) throw Exception(SchemaUnknownText(State));
  if (State.Newer()) throw Exception(SchemaNewerText(State));
}

enum class TExisting {
  Refuse,  // an existing database is an error
  Give,    // given to the owner where it is not the owner's, the report role granted
  Update,  // checked, given, brought up to date and granted
};

// A database made here whose load failed, dropped: Failure, with what was
// left of it when it would not go.
QString DropMadeDatabase(const TServerSession& Admin, const QString& Name, std::optional<TDatabaseHold>& Hold,
                         const QString& Failure) {
  // A database without its schema would be taken for a made one next
  // time. Closed first: should it stay, nobody enters it meanwhile.
  QString closed;
  {
    QSqlQuery q(Admin.Db());
    if (!q.exec(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS false").arg(Name))) closed = q.lastError().text();
  }
  QSqlQuery q(Admin.Db());
  if (q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(Name))) {
    if (Hold) Hold->Dropped();
    return Failure;
  }
  // Left as it is: CONNECT is not given back.
  if (Hold && closed.isEmpty()) Hold->Dropped();
  return Failure + QLatin1Char(' ') +
         QStringLiteral("Созданную базу данных %1 удалить не удалось (%2): она осталась на сервере без полной "
                        "схемы, %3. Удалите её (DROP DATABASE %1 WITH (FORCE)), когда то, что её держит, будет "
                        "завершено.")
             .arg(Name, q.lastError().text(),
                  closed.isEmpty() ? QStringLiteral("закрытая для подключений (ALLOW_CONNECTIONS false)")
                                   : QStringLiteral("и закрыть её для подключений тоже не удалось (%1)").arg(closed));
}

// Database Name made, as Owner's where it is a role of its own (OwnRole),
// loaded with its schema and opened; dropped again when a step fails.
void MakeSchemaDatabase(const TServerSession& Admin, const TSchemaServer& Server, const TSchemaServer& Owner,
                        bool OwnRole, const QString& Name, const QString& Folder, TSchemaUpdate& Result) {
  // template1 is the server's, and whatever a login put into it would be
  // copied into the new database; template0 holds only the catalogue. It
  // is made closed: no login may enter before the hold has taken CONNECT
  // from every role but its owner.
  Run(Admin.Db(), OwnRole ? QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 OWNER %2 ALLOW_CONNECTIONS false")
                                .arg(Name, Owner.User)
                          : QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ALLOW_CONNECTIONS false").arg(Name));
  std::optional<TDatabaseHold> hold;
  try {
    // Held until it is loaded: nobody else may make an object in its
    // schema (before PostgreSQL 15 every login could) for the load to call.
    hold.emplace(Admin.Db(), Name, Owner.User, true);
    {
      TServerSession check(Server, Name, TServerSession::Administrator);
      QSqlDatabase db = check.Db();
      RefuseForeignObjects(db, Name);
      RestrictDatabaseRights(db);
      WithdrawPublicRights(db, OwnRole ? Owner.User : Server.User);
    }
    {
      TServerSession session(Owner, Name, TServerSession::Owner);
      QSqlDatabase db = session.Db();
      CreateDatabaseSchema(db, Folder);
      Result.Version = ReadSchemaState(db, Folder).Version;
    }
    // Given once it is loaded: nothing made inside meanwhile outlasts that.
    {
      QSqlDatabase db = Admin.Db();
      const QString prepared = PreparedTransactions(db, Name);
      if (!prepared.isEmpty())
        throw Exception(QStringLiteral("В созданной базе данных %1 появились подготовленные транзакции (%2): она "
                                       "не открывается для подключений.")
                            .arg(Name, prepared));
    }
    const QString left = hold->Release();
    if (!left.isEmpty()) throw Exception(left);
  } catch (const Exception& e) {
    throw Exception(DropMadeDatabase(Admin, Name, hold, e.Message()));
  } catch (...) {
    const QString failure =
        DropMadeDatabase(Admin, Name, hold, QStringLiteral("Не удалось создать базу данных %1.").arg(Name));
    throw Exception(failure);
  }
  Result.Created = true;
}

// An existing database taken, read as the program's role, whose database
// it is now: brought up to date (Update) and granted to the report role.
void FinishTaken(QSqlDatabase& db, bool Update, const QString& Folder, TSchemaUpdate& Result) {
  if (Update) {
    Result.Applied = UpdateDatabaseSchema(db, Folder);
    GrantReportRole(db);
    const TSchemaState state = ReadSchemaState(db, Folder);
    Result.Version = state.Version;
    Result.Changed = state.Changed;
    // Objects of kinds whose tables its earlier schema lacked.
    Result.Kindless = ObjectsWithoutKindRows(db);
    Result.Dangling = DanglingReferences(db);
    Result.Cycles = ObjectsInOwnerCycles(db, kDanglingExamples, &Result.CycleCount);
  } else {
    GrantReportRole(db);
  }
}

// The tool's work on database Name: made when missing, else as Existing
// says. Folder: the schema files.
TSchemaUpdate TakeSchemaDatabase(const TSchemaServer& Server, const QString& Name, TExisting Existing,
                                 const QString& Folder) {
  // Checked before any connection: the name goes into CREATE DATABASE, which
  // takes no parameters.
  if (!IsValidDatabaseName(Name))
    throw Exception(QStringLiteral("Недопустимое имя базы данных: '%1' (допустимы латинские буквы, цифры и _, "
                                   "первой не цифра, не длиннее 63 знаков)")
                        .arg(Name));
  // The administrator makes the roles and the database; the owner loads it.
  TSchemaServer owner = Server;
  if (!Server.Owner.isEmpty()) owner.User = Server.Owner;
  const bool ownRole = owner.User != Server.User;
  if (ownRole && (!IsValidDatabaseName(owner.User) || owner.User != owner.User.toLower()))
    throw Exception(QStringLiteral("Недопустимое имя роли: '%1'").arg(owner.User));
  TSchemaUpdate result;
  TServerSession admin(Server, QStringLiteral("postgres"), TServerSession::Administrator);
  if (ownRole) {
    QSqlDatabase db = admin.Db();
    CreateServerRoles(db);
  }
  // The database's owner is read here, where the owner of the database
  // controls nothing.
  QSqlQuery exists(admin.Db());
  exists.prepare(QStringLiteral("SELECT pg_catalog.pg_get_userbyid(datdba) FROM pg_catalog.pg_database "
                                "WHERE datname OPERATOR(pg_catalog.=) ?"));
  exists.addBindValue(Name);
  if (!exists.exec()) throw Exception(exists.lastError().text());
  if (!exists.next()) {
    MakeSchemaDatabase(admin, Server, owner, ownRole, Name, Folder, result);
    return result;
  }
  if (Existing == TExisting::Refuse) throw Exception(QStringLiteral("База данных %1 уже существует").arg(Name));
  const bool update = Existing == TExisting::Update;
  if (ownRole && exists.value(0).toString() == owner.User) {
    // Made by the owner, or given whole (the database and its objects in one
    // transaction): the superuser reads nothing in it.
    {
      TServerSession session(owner, Name, TServerSession::Owner);
      QSqlDatabase db = session.Db();
      if (update) RefuseUnknownOrNewer(ReadSchemaState(db, Folder));
      FinishTaken(db, update, Folder, result);
    }
    // One made before the rights were withdrawn in the databases the tool
    // makes has them still: withdrawn here as there, by statements that
    // name only the catalogue's objects, on the empty search path. Not
    // where its owner gave its sessions settings, which would be the
    // administrator's too: that is told instead.
    QSqlDatabase adminDb = admin.Db();
    const QString settings = DatabaseSettings(adminDb, Name);
    if (settings.isEmpty()) {
      TServerSession check(Server, Name, TServerSession::Administrator);
      QSqlDatabase db = check.Db();
      RestrictDatabaseRights(db);
      WithdrawPublicRights(db, owner.User);
    } else {
      result.RightsKept = QStringLiteral("В базе данных %1 права других ролей не ограничены: у неё есть параметры "
                                         "для всех её сессий (%2), которые действовали бы и в сессии администратора. "
                                         "Уберите их (ALTER DATABASE %1 RESET ALL) и запустите обновление снова.")
                              .arg(Name, settings);
    }
    return result;
  }
  // A database the program's role does not own yet: held alone from the
  // check to the end of the update, checked by the catalogue alone, given in
  // one transaction; its schema is read as the owner in that transaction,
  // so one the update would refuse keeps its owner and grants.
  TDatabaseHold hold(admin.Db(), Name, owner.User);
  try {
    if (!hold.FormerOwner().isEmpty()) {
      // Before any session enters it, which would take them.
      QSqlDatabase db = admin.Db();
      RefuseForeignSettings(db, Name, hold.FormerOwner());
    }
    {
      TServerSession session(Server, Name, TServerSession::Administrator);
      QSqlDatabase db = session.Db();
      if (ownRole) {
        GiveDatabaseToOwner(db, owner.User, [&] {
          if (!update) return;
          Run(db, QStringLiteral("SET LOCAL ROLE %1").arg(owner.User));
          Run(db, QStringLiteral("SELECT pg_catalog.set_config('search_path', 'public', true)"));
          RefuseUnknownOrNewer(ReadSchemaState(db, Folder));
        });
      } else {
        RefuseForeignObjects(db, Name);
      }
    }
    if (ownRole) hold.Given();
    // Without a role of its own, the administrator is the program's role.
    TServerSession session(owner, Name, TServerSession::Owner);
    QSqlDatabase db = session.Db();
    if (!ownRole && update) RefuseUnknownOrNewer(ReadSchemaState(db, Folder));
    FinishTaken(db, update, Folder, result);
  } catch (const Exception& e) {
    const QString left = hold.Release();
    if (left.isEmpty()) throw;
    throw Exception(e.Message() + QLatin1Char(' ') + left);
  }
  const QString left = hold.Release();
  if (!left.isEmpty()) throw Exception(left);
  return result;
}

}  // namespace

QStringList WithdrawServerRights(const TSchemaServer& Server) {
  const QString report = kReportRoleName;
  TServerSession admin(Server, QStringLiteral("postgres"), TServerSession::Administrator);
  QSqlDatabase adminDb = admin.Db();
  // Checked before it goes into the statements' text.
  if (!Server.Owner.isEmpty() && (!IsValidDatabaseName(Server.Owner) || Server.Owner != Server.Owner.toLower()))
    throw Exception(QStringLiteral("Недопустимое имя роли: '%1'").arg(Server.Owner));
  {
    QSqlQuery q(adminDb);
    q.prepare(QStringLiteral("SELECT pg_catalog.to_regrole(?) IS NOT NULL, pg_catalog.to_regrole(?) IS NOT NULL"));
    q.addBindValue(report);
    q.addBindValue(Server.Owner.isEmpty() ? report : Server.Owner);
    if (!q.exec() || !q.next())
      throw Exception(QStringLiteral("Не удалось прочитать роли сервера: %1").arg(q.lastError().text()));
    // Without the system's roles there is nobody to keep out.
    if (!q.value(0).toBool()) return {};
    // The server's own database (every login may connect to it): the same
    // rights taken there. The program's role keeps what it keeps elsewhere;
    // without a role of its own, the administrator needs no grant.
    WithdrawPublicRights(adminDb, !Server.Owner.isEmpty() && q.value(1).toBool() ? Server.Owner : QString());
  }
  // template1 is copied into every database made without a template named;
  // its rights are left as the server's, for what others make from it, and
  // no login but an administrator enters it. In postgres, which every login
  // enters, a temporary table is bounded only by the server's disk.
  Run(adminDb, QStringLiteral("REVOKE CONNECT, TEMPORARY ON DATABASE template1 FROM PUBLIC"));
  Run(adminDb, QStringLiteral("REVOKE TEMPORARY ON DATABASE postgres FROM PUBLIC"));
  const TWithdrawnRights rights = WithdrawnRights();
  QSqlQuery databases(adminDb);
  if (!databases.exec(QStringLiteral(
          "SELECT d.datname, pg_catalog.pg_get_userbyid(d.datdba), a.rolsuper FROM pg_catalog.pg_database d "
          "JOIN pg_catalog.pg_authid a ON a.oid OPERATOR(pg_catalog.=) d.datdba "
          "WHERE d.datallowconn AND pg_catalog.has_database_privilege('%1', d.oid, 'CONNECT') ORDER BY 1")
                          .arg(report)))
    throw Exception(QStringLiteral("Не удалось прочитать базы данных сервера: %1").arg(databases.lastError().text()));
  QStringList left;
  const QString check = QStringLiteral(
      "SELECT pg_catalog.string_agg(x.what, ', ' ORDER BY x.what) FROM ("
      "SELECT DISTINCT p.proname::pg_catalog.text AS what FROM pg_catalog.pg_proc p "
      "WHERE p.pronamespace OPERATOR(pg_catalog.=) 'pg_catalog'::pg_catalog.regnamespace "
      "AND p.proname OPERATOR(pg_catalog.=) ANY ('{%2}'::pg_catalog.name[]) "
      "AND pg_catalog.has_function_privilege('%1', p.oid, 'EXECUTE') "
      "UNION ALL SELECT c.relname::pg_catalog.text FROM pg_catalog.pg_class c "
      "WHERE c.relnamespace OPERATOR(pg_catalog.=) 'pg_catalog'::pg_catalog.regnamespace "
      "AND c.relname OPERATOR(pg_catalog.=) ANY ('{%3}'::pg_catalog.name[]) "
      "AND pg_catalog.has_table_privilege('%1', c.oid, 'SELECT')) x")
                            .arg(report, rights.Routines.join(QLatin1Char(',')), rights.Views.join(QLatin1Char(',')));
  while (databases.next()) {
    const QString name = databases.value(0).toString();
    const QString owner = databases.value(1).toString();
    // Settings a login that is no superuser gave would be the
    // administrator's in a session there: such a database is not entered.
    if (!databases.value(2).toBool()) {
      const QString settings = DatabaseSettings(adminDb, name);
      if (!settings.isEmpty()) {
        left << QStringLiteral("%1 (владелец %2): не проверена - у неё есть параметры для всех её сессий (%3)")
                    .arg(name, owner, settings);
        continue;
      }
    }
    try {
      TServerSession session(Server, name, TServerSession::Administrator);
      QSqlQuery q(session.Db());
      if (!q.exec(check) || !q.next()) {
        left << QStringLiteral("%1 (владелец %2): не проверена - %3").arg(name, owner, q.lastError().text());
        continue;
      }
      if (!q.value(0).isNull() && !q.value(0).toString().isEmpty())
        left << QStringLiteral("%1 (владелец %2): %3").arg(name, owner, q.value(0).toString());
    } catch (const Exception& e) {
      left << QStringLiteral("%1 (владелец %2): не проверена - %3").arg(name, owner, e.Message());
    }
  }
  return left;
}

QStringList OtherRolesPreparedTransactions(const TSchemaServer& Server) {
  TServerSession admin(Server, QStringLiteral("postgres"), TServerSession::Administrator);
  QSqlQuery q(admin.Db());
  q.prepare(QStringLiteral(
      "SELECT pg_catalog.format('%L (роль %s, база данных %s, подготовлена %s): ROLLBACK PREPARED %L', p.gid, "
      "p.owner, p.database, pg_catalog.to_char(p.prepared, 'DD.MM.YYYY HH24:MI:SS TZ'), p.gid) "
      "FROM pg_catalog.pg_prepared_xacts p JOIN pg_catalog.pg_roles r ON r.rolname OPERATOR(pg_catalog.=) p.owner "
      "WHERE NOT r.rolsuper AND p.owner OPERATOR(pg_catalog.<>) ? ORDER BY p.prepared"));
  q.addBindValue(Server.Owner.isEmpty() ? Server.User : Server.Owner);
  if (!q.exec())
    throw Exception(QStringLiteral("Не удалось прочитать подготовленные транзакции сервера: %1").arg(q.lastError().text()));
  QStringList found;
  while (q.next()) found << q.value(0).toString();
  return found;
}

bool CreateSchemaDatabase(const TSchemaServer& Server, const QString& Name, bool IfMissing) {
  return TakeSchemaDatabase(Server, Name, IfMissing ? TExisting::Give : TExisting::Refuse, PostgreSQLSchemaFolder())
      .Created;
}

TSchemaUpdate CreateOrUpdateSchemaDatabase(const TSchemaServer& Server, const QString& Name, const QString& Folder) {
  return TakeSchemaDatabase(Server, Name, TExisting::Update, Folder);
}

}  // namespace tavex
