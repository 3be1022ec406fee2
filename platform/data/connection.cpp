#include "platform/data/connection.h"

#include <QAtomicInteger>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <libpq-fe.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <memory>
#include <unordered_map>

#include "platform/data/connection_internal.h"
#include "platform/data/connection_string.h"
#include "platform/data/libpq_handles.h"
#include "platform/data/dataset.h"
#include "platform/data/session_checks.h"

namespace tavex {
namespace {

QAtomicInteger<quint64> gSessionCounter;

}  // namespace

TADOError ProviderError(int32_t number, const QString& source, const QString& description) {
  TADOError e;
  e.Number = number;
  e.Source = source;
  e.Description = description;
  return e;
}

struct TADOConnection::TPreparedCache {
  struct TEntry {
    std::unique_ptr<QSqlQuery> Query;
    quint64 Used = 0;
  };
  std::unordered_map<QString, TEntry> Items;
  std::unordered_map<const QSqlQuery*, QString> Lent;  // taken and not yet handed back
  quint64 Clock = 0;
};

TADOConnection::TADOConnection(const QString& Name) : FName(Name), FPrepared(std::make_unique<TPreparedCache>()) {}

TADOConnection::~TADOConnection() {
  // Datasets outlive nothing of ours: they only forget the connection.
  for (TCustomADODataSet* ds : FDataSets) ds->ConnectionDestroyed();
  FDataSets.clear();
  try {
    Close();
    DropSession();
  } catch (...) {
  }
}

QString TADOConnection::Provider() const {
  return ADOConnectionStringValue(FConnectionString, QStringLiteral("Provider"));
}

void TADOConnection::SetProvider(const QString& Value) {
  QList<QPair<QString, QString>> items{{QStringLiteral("Provider"), Value}};
  for (const TConnectionStringItem& item : ParseADOConnectionString(FConnectionString))
    if (item.Key.compare(QLatin1String("Provider"), Qt::CaseInsensitive) != 0) items.append({item.Key, item.Value});
  FConnectionString = BuildADOConnectionString(items);
}

void TADOConnection::SetConnected(bool Value) {
  if (Value)
    Open();
  else
    Close();
}

void TADOConnection::Fail(const TADOError& Error) {
  FErrors = {Error};
}

TADOError TADOConnection::MakeError(const QSqlError& Error, int32_t Number) const {
  TADOError e;
  e.Number = Number;
  e.Source = FSource;
  e.Description = Error.databaseText().trimmed();
  if (e.Description.isEmpty()) e.Description = Error.driverText();
  const QString code = Error.nativeErrorCode();
  // PostgreSQL reports only its SQL state, which the driver also appends to
  // the message; other servers report their own error numbers.
  if (FServerKind == TServerKind::PostgreSQL || FSource.startsWith(QLatin1String("PostgreSQL"), Qt::CaseInsensitive)) {
    e.SQLState = code;
    const QString suffix = QLatin1Char('(') + code + QLatin1Char(')');
    if (!code.isEmpty() && e.Description.endsWith(suffix)) e.Description = e.Description.chopped(suffix.size()).trimmed();
  } else {
    bool numeric = false;
    const int native = code.toInt(&numeric);
    if (numeric)
      e.NativeError = native;
    else if (code.size() == 5)
      e.SQLState = code;
  }
  return e;
}

// Whether a statement failed because the session is gone: the server
// stopped or ended it, or the link broke. Its other failures leave the
// session usable.
static bool SessionLost(const QSqlError& Error, const TADOError& e) {
  if (Error.type() == QSqlError::ConnectionError) return true;
  if (e.SQLState.startsWith(QLatin1String("08")) || e.SQLState == QLatin1String("57P01") ||
      e.SQLState == QLatin1String("57P02") || e.SQLState == QLatin1String("57P03"))
    return true;
  static const char* const kTexts[] = {"server closed the connection unexpectedly", "no connection to the server",
                                       "terminating connection", "could not send data to server",
                                       "could not receive data from server", "connection not open",
                                       "SSL SYSCALL error"};
  const QString text = Error.databaseText() + QLatin1Char(' ') + Error.driverText();
  for (const char* t : kTexts)
    if (text.contains(QLatin1String(t), Qt::CaseInsensitive)) return true;
  return false;
}

bool TADOConnection::SchemaChangedError(const QSqlError& Error) {
  // PostgreSQL: "cached plan must not change result type" (a table's columns
  // changed), and tables or columns that are gone or new.
  const QString code = Error.nativeErrorCode();
  return code == QLatin1String("0A000") || code == QLatin1String("42P01") || code == QLatin1String("42703") ||
         Error.databaseText().contains(QLatin1String("cached plan"), Qt::CaseInsensitive);
}

void TADOConnection::TakePrepared(const QString& Text, QSqlQuery& Query) {
  const bool forwardOnly = Query.isForwardOnly();
  const QSql::NumericalPrecisionPolicy precision = Query.numericalPrecisionPolicy();
  auto kept = FPrepared->Items.find(Text);
  if (kept != FPrepared->Items.end()) {
    Query.swap(*kept->second.Query);
    FPrepared->Items.erase(kept);
  } else {
    QSqlQuery fresh(Database());
    if (!fresh.prepare(Text)) throw StatementError(fresh.lastError());
    Query.swap(fresh);
  }
  Query.setForwardOnly(forwardOnly);
  Query.setNumericalPrecisionPolicy(precision);
  FPrepared->Lent[&Query] = Text;
}

void TADOConnection::ReturnPrepared(QSqlQuery& Query) {
  auto lent = FPrepared->Lent.find(&Query);
  if (lent == FPrepared->Lent.end()) return;
  const QString text = lent->second;
  FPrepared->Lent.erase(lent);
  // A failed statement, or one of a session that has gone, stays with its caller.
  if (!FConnected || Query.lastError().isValid() || Query.driver() != Database().driver()) return;
  Query.finish();
  auto& items = FPrepared->Items;
  if (int(items.size()) >= kPreparedStatementCacheSize) {
    auto oldest = items.begin();
    for (auto it = items.begin(); it != items.end(); ++it)
      if (it->second.Used < oldest->second.Used) oldest = it;
    items.erase(oldest);
  }
  TPreparedCache::TEntry entry{std::make_unique<QSqlQuery>(Database()), ++FPrepared->Clock};
  entry.Query->swap(Query);
  items.emplace(text, std::move(entry));
}

void TADOConnection::DropPreparedStatements() { FPrepared->Items.clear(); }

int TADOConnection::PreparedStatementCount() const { return int(FPrepared->Items.size()); }

EADOException TADOConnection::StatementError(const QSqlError& Error) {
  if (SchemaChangedError(Error)) DropPreparedStatements();
  TADOError e = MakeError(Error, kADOErrorInCommand);
  // 25006: a write the read-only transaction refused.
  if (FMode == cmRead && e.SQLState == QLatin1String("25006") && !FWriteRefusal.isEmpty())
    e.Description = FWriteRefusal + QStringLiteral(" (") + e.Description + QLatin1Char(')');
  if (FConnected && SessionLost(Error, e)) {
    // Connected() says so from now on; the Qt session goes at the next open
    // (the failed query may still hold it).
    FConnected = false;
    FInTransaction = false;
    Fail(TADOError{kADOErrorFail, e.NativeError, e.Source, e.Description, e.SQLState});
    return EADOException(FErrors.front());
  }
  Fail(e);
  return EADOException(e);
}

void TADOConnection::DropSession() {
  // The driver goes before the statements kept for it: a statement freed
  // while its driver stands asks the server to deallocate it, and on a
  // session that is gone each of them only fails with a warning.
  std::unordered_map<QString, TPreparedCache::TEntry> kept;
  kept.swap(FPrepared->Items);
  if (!FQtName.isEmpty()) {
    {
      QSqlDatabase db = QSqlDatabase::database(FQtName, false);
      db.close();
    }
    QSqlDatabase::removeDatabase(FQtName);
    FQtName.clear();
  }
}

namespace {

// Qt's PostgreSQL driver runs statements of its own inside open() (the
// server's version, the encoding, the date style) and the session checks
// follow, while libpq's connect_timeout ends with the login: a server that
// logs the user in and then answers nothing would hold the open for good.
// The watchdog bounds them all from the start of the open: past the bound,
// or once the open is cancelled, it shuts down the socket of the driver's
// libpq connection, so libpq's wait ends and every statement after fails at
// once. It only reads the driver's handle (set once, when the login ends)
// and the socket's number, and is stopped before the session is closed;
// the session stays with the thread that opens it.
class TOpenWatchdog {
 public:
  TOpenWatchdog(const QSqlDriver* Driver, int Seconds, const std::atomic<bool>& Cancelled)
      : FDriver(Driver), FCancelled(Cancelled),
        FDeadline(std::chrono::steady_clock::now() + std::chrono::seconds(Seconds > 0 ? Seconds : 0)),
        FBounded(Seconds > 0), FThread([this] { Work(); }) {}
  ~TOpenWatchdog() { Stop(); }
  TOpenWatchdog(const TOpenWatchdog&) = delete;
  TOpenWatchdog& operator=(const TOpenWatchdog&) = delete;

  void Stop() {
    {
      std::lock_guard<std::mutex> lock(FMutex);
      FDone = true;
    }
    FWake.notify_all();
    if (FThread.joinable()) FThread.join();
  }
  bool Fired() const { return FFired; }

 private:
  void Work() {
    std::unique_lock<std::mutex> lock(FMutex);
    while (!FDone) {
      const auto now = std::chrono::steady_clock::now();
      if (!FFired && (FCancelled || (FBounded && now >= FDeadline))) FFired = true;
      // The driver's connection, once the login has ended; the driver
      // frees one whose login failed at once and forgets it, so only one
      // seen for a while is a live session's.
      PGconn* conn = Handle();
      if (conn != FSeen) {
        FSeen = conn;
        FSeenAt = now;
      }
      // Again at each step till the open ends.
      if (FFired && conn && now - FSeenAt >= std::chrono::milliseconds(50)) {
        const int socket = PQsocket(conn);
        if (socket >= 0) ::shutdown(socket, SHUT_RDWR);
      }
      FWake.wait_for(lock, std::chrono::milliseconds(20));
    }
  }
  PGconn* Handle() const {
    const QVariant handle = FDriver->handle();
    if (!handle.isValid() || (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
      return nullptr;
    return *static_cast<PGconn* const*>(handle.constData());
  }

  const QSqlDriver* const FDriver;
  const std::atomic<bool>& FCancelled;
  const std::chrono::steady_clock::time_point FDeadline;
  const bool FBounded;
  std::mutex FMutex;
  std::condition_variable FWake;
  bool FDone = false;
  std::atomic<bool> FFired{false};
  PGconn* FSeen = nullptr;  // the handle last read, and since when
  std::chrono::steady_clock::time_point FSeenAt;
  std::thread FThread;  // last: it starts once the rest is set
};

// The server a PostgreSQL session's settings name, as the user reads it.
QString ServerText(const TDriverSettings& s) {
  const QString host = s.HostName.isEmpty() ? QStringLiteral("(сокет по умолчанию)") : s.HostName;
  return s.Port > 0 ? host + QLatin1Char(':') + QString::number(s.Port) : host;
}

}  // namespace

void TADOConnection::Open() {
  if (FConnected) return;
  DropSession();  // one that was lost
  if (BeforeConnect) BeforeConnect(*this);
  QString connectionString = FConnectionString;
  QString user = ADOConnectionStringValue(connectionString, QStringLiteral("User ID"));
  QString password = ADOConnectionStringValue(connectionString, QStringLiteral("Password"));
  TConnectOption options = FConnectOptions;
  TEventStatus status = esOK;
  if (OnWillConnect) OnWillConnect(*this, connectionString, user, password, options, status);

  TADOError error;
  bool failed = false;
  FSource = ADOConnectionStringValue(connectionString, QStringLiteral("Provider"));
  if (status == esCancel) {
    error = ProviderError(kADOErrorCancelled, FSource, QStringLiteral("Операция отменена"));
    failed = true;
  } else {
    try {
      // A string may ask for a shorter bound than the connection's, never a longer one.
      int timeout = FConnectionTimeout;
      bool numeric = false;
      const int asked = ADOConnectionStringValue(connectionString, QStringLiteral("Connect Timeout")).toInt(&numeric);
      if (numeric && asked > 0 && (timeout <= 0 || asked < timeout)) timeout = asked;
      const TDriverSettings s = DriverSettingsFor(connectionString, user, password, timeout, FMode == cmRead,
                                                    FUsersOwnFile, FAccountPasswords);
      // The ODBC providers carry the password in the string, not here.
      if (!password.isEmpty() || !s.Password.isEmpty()) KeepPasswordsOutOfCoreDumps();
      if (!QSqlDatabase::isDriverAvailable(s.Driver))
        throw EADOException(ProviderError(kADOErrorNoProvider, s.Provider,
                                          QStringLiteral("Драйвер %1 для поставщика \"%2\" не установлен")
                                              .arg(s.Driver, s.Provider)));
      const QString qtName = QStringLiteral("tavex_ado_%1").arg(++gSessionCounter);
      bool opened = false;
      QSqlError openError;
      const bool postgres = s.Driver == QLatin1String("QPSQL");
      std::optional<TOpenWatchdog> watchdog;
      FOpenCancelled = false;
      {
        QSqlDatabase db = QSqlDatabase::addDatabase(s.Driver, qtName);
        db.setHostName(s.HostName);
        if (s.Port > 0) db.setPort(s.Port);
        db.setDatabaseName(s.DatabaseName);
        db.setUserName(s.UserName);
        db.setPassword(s.Password);
        db.setConnectOptions(s.ConnectOptions);
        if (postgres) watchdog.emplace(db.driver(), timeout, FOpenCancelled);
        opened = db.open();
        if (!opened) openError = db.lastError();
      }
      QString superuser = opened && postgres ? SuperuserRefusalOf(qtName) : QString();
      if (watchdog) {
        watchdog->Stop();
        if (watchdog->Fired()) {
          // Whatever the cut statements left said, the reason is the wait.
          opened = false;
          superuser = FOpenCancelled ? QStringLiteral("Подключение к серверу базы данных %1 отменено").arg(ServerText(s))
                                     : QStringLiteral("Сервер базы данных %1 не ответил за %2 с, и подключение прервано. "
                                                      "Сервер мог принять вход и перестать отвечать: проверьте, что "
                                                      "в настройках подключения указан нужный сервер.")
                                           .arg(ServerText(s))
                                           .arg(timeout);
        }
      }
      if (!superuser.isEmpty()) {
        { QSqlDatabase::database(qtName, false).close(); }
        QSqlDatabase::removeDatabase(qtName);
        error = ProviderError(kADOErrorFail, s.Provider, superuser);
        failed = true;
      } else if (!opened) {
        QSqlDatabase::removeDatabase(qtName);
        error = MakeError(openError, kADOErrorFail);
        if (const QString advice = TlsFailureAdvice(connectionString, error.Description); !advice.isEmpty())
          error.Description += QLatin1Char('\n') + advice;
        failed = true;
      } else {
        FQtName = qtName;
        FServerKind = s.Driver == QLatin1String("QPSQL")   ? TServerKind::PostgreSQL
                      : s.Driver == QLatin1String("QOCI")  ? TServerKind::Oracle
                      : s.Provider.compare(QLatin1String("SQLOLEDB.1"), Qt::CaseInsensitive) == 0
                          ? TServerKind::MSSQLServer
                          : TServerKind::Unknown;
        // The server's notices are counted and the first few logged, never
        // printed to the standard error as libpq would.
        PGconn* conn =
            FServerKind == TServerKind::PostgreSQL ? PostgreSQLHandle(QSqlDatabase::database(FQtName, false)) : nullptr;
        // A session in clear after one under TLS: the server (or what stands
        // between) no longer encrypts, which the settings let pass.
        const bool tls = conn && PQsslInUse(conn);
        FFellToClearText = FTlsUsed && conn && !tls;
        FTlsUsed = FTlsUsed || tls;
        if (conn)
          PQsetNoticeReceiver(
              conn, [](void* Connection, const PGresult* r) {
                static_cast<TADOConnection*>(Connection)->ServerNotice(PQresultErrorMessage(r));
              },
              this);
      }
    } catch (const EADOException& e) {
      error = e.Error();
      failed = true;
    }
  }

  if (failed) {
    Fail(error);
  } else {
    FConnected = true;
    FInTransaction = false;
  }
  TEventStatus completeStatus = failed ? esErrorsOccured : esOK;
  if (OnConnectComplete) OnConnectComplete(*this, failed ? &error : nullptr, completeStatus);
  // A handler may have connected again (a retry); then the open stands.
  if (failed && !FConnected) throw EADOException(error);
  if (!failed && AfterConnect) AfterConnect(*this);
}

void TADOConnection::Close() {
  if (!FConnected) return;
  if (BeforeDisconnect) BeforeDisconnect(*this);
  for (TCustomADODataSet* ds : QList<TCustomADODataSet*>(FDataSets)) ds->Close();
  if (FInTransaction) {
    QSqlDatabase db = QSqlDatabase::database(FQtName, false);
    db.rollback();
  }
  // A live session frees its prepared statements while its driver stands
  // (Firebird's client aborts the process at exit over statements freed
  // after their attachment); then the session ends.
  DropPreparedStatements();
  DropSession();
  FConnected = false;
  FInTransaction = false;
  // Closed on purpose: no failure stands as the reason it is closed.
  FErrors.clear();
  if (AfterDisconnect) AfterDisconnect(*this);
}

QSqlDatabase TADOConnection::Database() const {
  if (!FConnected) throw EDatabaseError(QStringLiteral("Соединение с базой данных не открыто"));
  return QSqlDatabase::database(FQtName, false);
}

int TADOConnection::BeginTrans() {
  if (!FConnected) Open();
  if (FInTransaction) {
    const TADOError e = ProviderError(kADOErrorFail, FSource, QStringLiteral("Соединение уже находится в транзакции"));
    Fail(e);
    throw EADOException(e);
  }
  QSqlDatabase db = Database();
  if (FMode == cmRead && FServerKind == TServerKind::PostgreSQL) {
    const QString begin = QStringLiteral("START TRANSACTION READ ONLY");
    NotifyStatement(begin);
    QSqlQuery q(db);
    if (!q.exec(begin)) throw StatementError(q.lastError());
  } else {
    NotifyStatement(QStringLiteral("BEGIN"));
    if (!db.transaction()) throw StatementError(db.lastError());
  }
  FInTransaction = true;
  return 1;
}

void TADOConnection::CommitTrans() {
  if (!FInTransaction) {
    const TADOError e = ProviderError(kADOErrorFail, FSource, QStringLiteral("Нет активной транзакции"));
    Fail(e);
    throw EADOException(e);
  }
  QSqlDatabase db = Database();
  NotifyStatement(QStringLiteral("COMMIT"));
  const bool ok = db.commit();
  // A refused commit ends the transaction on the server as well.
  FInTransaction = false;
  if (!ok) throw StatementError(db.lastError());
}

void TADOConnection::RollbackTrans() {
  if (!FInTransaction) {
    const TADOError e = ProviderError(kADOErrorFail, FSource, QStringLiteral("Нет активной транзакции"));
    Fail(e);
    throw EADOException(e);
  }
  QSqlDatabase db = Database();
  NotifyStatement(QStringLiteral("ROLLBACK"));
  const bool ok = db.rollback();
  FInTransaction = false;
  if (!ok) throw StatementError(db.lastError());
}

int TADOConnection::Execute(const QString& SQL) {
  if (!FConnected) Open();
  QSqlQuery q(Database());
  NotifyStatement(SQL);
  LogSkippedNotices();
  const bool ok = q.exec(SQL);
  LogSkippedNotices();
  if (!ok) throw StatementError(q.lastError());
  return q.numRowsAffected();
}

bool TADOConnection::TlsInUse() const {
  if (!FConnected || FServerKind != TServerKind::PostgreSQL) return false;
  PGconn* conn = PostgreSQLHandle(QSqlDatabase::database(FQtName, false));
  return conn && PQsslInUse(conn);
}

bool TADOConnection::Ping() {
  if (!FConnected) return false;
  // A statement under way answers for the session itself.
  if (FRunning) return true;
  PGconn* conn = FServerKind == TServerKind::PostgreSQL ? PostgreSQLHandle(Database()) : nullptr;
  if (conn && FInTransaction) {
    // Inside a caller's transaction nothing is sent: what the server said
    // meanwhile is read off the socket, where a stopped server has left
    // its farewell and the end of the stream.
    // The farewell and the end of the stream may come in two reads.
    bool standing = true;
    for (int read = 0; read < 2 && standing; ++read) standing = PQconsumeInput(conn) && PQstatus(conn) == CONNECTION_OK;
    if (standing) return true;
    StatementError(LibpqError(conn, nullptr));
    if (FConnected) {
      // Read as lost whatever words libpq found for it.
      FConnected = false;
      FInTransaction = false;
      Fail(TADOError{kADOErrorFail, 0, QStringLiteral("libpq"), QStringLiteral("no connection to the server"),
                     QStringLiteral("08006")});
    }
    return false;
  }
  QSqlQuery q(Database());
  const QString text = FServerKind == TServerKind::Oracle ? QStringLiteral("SELECT 1 FROM DUAL") : QStringLiteral("SELECT 1");
  if (q.exec(text)) return true;
  // A refusal that leaves the session standing still says it answers.
  StatementError(q.lastError());
  return FConnected;
}

void TADOConnection::Attach(TCustomADODataSet* DataSet) {
  if (!FDataSets.contains(DataSet)) FDataSets.append(DataSet);
}

void TADOConnection::Detach(TCustomADODataSet* DataSet) { FDataSets.removeAll(DataSet); }

}  // namespace tavex
