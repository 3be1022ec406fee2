// The waiting, cancellable path of PostgreSQL statements over libpq: a
// statement parsed alone (CheckOneStatement), run without holding up the
// caller's thread (ExecuteWaiting), and the one reader of its results
// (ReadResults), with the server's notices.
#include "platform/data/connection.h"

#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlResult>
#include <libpq-fe.h>
#include <poll.h>
#include <sys/socket.h>

#include <chrono>
#include <memory>

#include "platform/data/connection_internal.h"
#include "platform/data/counted_socket.h"
#include "platform/data/libpq_handles.h"
#include "platform/data/pg_rows.h"

namespace tavex {
namespace {

using TPGResult = std::unique_ptr<PGresult, decltype(&PQclear)>;

}  // namespace

PGconn* PostgreSQLHandle(const QSqlDatabase& db) {
  const QVariant handle = db.driver()->handle();
  // Qt 6 names the type as the compiler spells it (the struct behind PGconn).
  if (!handle.isValid() || (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
    return nullptr;
  return *static_cast<PGconn* const*>(handle.constData());
}

const PGresult* PostgreSQLResult(const QSqlQuery& Query) {
  if (Query.isForwardOnly() || !Query.result() || !Query.driver() ||
      Query.driver()->dbmsType() != QSqlDriver::PostgreSQL)
    return nullptr;
  const QVariant handle = Query.result()->handle();
  if (!handle.isValid() ||
      (qstrcmp(handle.typeName(), "PGresult*") != 0 && qstrcmp(handle.typeName(), "pg_result*") != 0))
    return nullptr;
  const PGresult* r = *static_cast<PGresult* const*>(handle.constData());
  return r && PQresultStatus(r) == PGRES_TUPLES_OK ? r : nullptr;
}

QSqlError LibpqError(PGconn* conn, const PGresult* r) {
  const char* text = r ? PQresultErrorMessage(r) : PQerrorMessage(conn);
  const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
  return QSqlError(QStringLiteral("Unable to prepare statement"), QString::fromUtf8(text).trimmed(),
                   QSqlError::StatementError, QString::fromLatin1(state ? state : ""));
}

TADOConnection::TStatementShape TADOConnection::CheckOneStatement(const QString& SQL,
                                                                  const std::function<void()>& Wait) {
  if (!FConnected) Open();
  if (FServerKind != TServerKind::PostgreSQL) return TStatementShape::Unchecked;
  PGconn* conn = PostgreSQLHandle(Database());
  // Refused rather than run unchecked.
  if (!conn) throw EDatabaseError(QStringLiteral("Нет доступа к сеансу PostgreSQL для проверки инструкции"));
  NotifyStatement(SQL);
  // Qt's driver talks UTF-8 with the server.
  const QByteArray text = SQL.toUtf8();
  if (!PQsendPrepare(conn, "", text.constData(), 0, nullptr)) throw StatementError(LibpqError(conn, nullptr));
  ReadResults(conn, Wait, {});
  if (!PQsendDescribePrepared(conn, "")) throw StatementError(LibpqError(conn, nullptr));
  int fields = 0;
  ReadResults(conn, Wait, {}, [&](const void* r) { fields = PQnfields(static_cast<const PGresult*>(r)); });
  return fields > 0 ? TStatementShape::Rows : TStatementShape::NoRows;
}

TADOConnection::TOwnReadOnlyTransaction::TOwnReadOnlyTransaction(TADOConnection& Connection, void* Conn)
    : FConnection(Connection), FConn(Conn) {
  if (Connection.FMode != cmRead || Connection.FInTransaction) return;
  auto* conn = static_cast<PGconn*>(Conn);
  const QString begin = QStringLiteral("START TRANSACTION READ ONLY");
  Connection.NotifyStatement(begin);
  if (!PQsendQuery(conn, "START TRANSACTION READ ONLY")) throw Connection.StatementError(LibpqError(conn, nullptr));
  Connection.ReadResults(conn, {}, {});
  FBegun = true;
}

TADOConnection::TOwnReadOnlyTransaction::~TOwnReadOnlyTransaction() {
  // A statement that ended the transaction itself (COMMIT, ROLLBACK) leaves
  // none to roll back; it wrote nothing, being read-only.
  if (!FBegun || !FConnection.FConnected) return;
  auto* conn = static_cast<PGconn*>(FConn);
  if (PQtransactionStatus(conn) == PQTRANS_IDLE) return;
  const int abandoned = FConnection.FAbandonedBackend;
  const QList<TADOError> errors = FConnection.FErrors;
  try {
    FConnection.NotifyStatement(QStringLiteral("ROLLBACK"));
    if (PQsendQuery(conn, "ROLLBACK")) FConnection.ReadResults(conn, {}, {});
  } catch (...) {
  }
  // What the statement came to stands.
  FConnection.FAbandonedBackend = abandoned;
  if (FConnection.FConnected) FConnection.FErrors = errors;
}

int TADOConnection::ExecuteCheckedStatement(const std::function<void()>& Wait) {
  PGconn* conn = FConnected && FServerKind == TServerKind::PostgreSQL ? PostgreSQLHandle(Database()) : nullptr;
  if (!conn) throw EDatabaseError(QStringLiteral("Нет проверенной инструкции для выполнения"));
  if (!PQsendQueryPrepared(conn, "", 0, nullptr, nullptr, nullptr, 0)) throw StatementError(LibpqError(conn, nullptr));
  return ReadResults(conn, Wait, {});
}

int TADOConnection::ExecuteWaiting(const QString& SQL, const std::function<void()>& Wait) {
  if (!FConnected) Open();
  PGconn* conn = FServerKind == TServerKind::PostgreSQL ? PostgreSQLHandle(Database()) : nullptr;
  if (!conn) return Execute(SQL);
  TOwnReadOnlyTransaction own(*this, conn);
  NotifyStatement(SQL);
  const QByteArray text = SQL.toUtf8();
  if (!PQsendQueryParams(conn, text.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0))
    throw StatementError(LibpqError(conn, nullptr));
  return ReadResults(conn, Wait, {});
}

namespace {

// The bound a read keeps to: the caller's, else the connection's own
// (Limit bytes the answer may bring; 0: none); empty when there is none.
std::function<bool(qint64)> AnswerBound(const std::function<bool(qint64)>& Arriving, qint64 Limit) {
  if (Arriving) return Arriving;
  if (Limit <= 0) return {};
  return [Limit](qint64 Arrived) { return Arrived <= Limit; };
}

// libpq's socket given a counted pair for a read with a bound; none without.
std::unique_ptr<TCountedSocket> CountedFor(int Socket, bool Bounded) {
  if (!Bounded) return nullptr;
  auto counted = std::make_unique<TCountedSocket>(Socket);
  if (!counted->Valid()) throw EDatabaseError(QStringLiteral("Не удалось подготовить чтение строк с пределом размера"));
  return counted;
}

// Whether the socket has input, waiting at most TimeoutMs.
bool Readable(int Socket, int TimeoutMs) {
  pollfd fd{Socket, POLLIN, 0};
  return ::poll(&fd, 1, TimeoutMs) > 0;
}

// The rows a command touched, as the server counts them; -1: unknown.
int RowsTouched(PGresult* r) {
  bool ok = false;
  const int n = QByteArray(PQcmdTuples(r)).toInt(&ok);
  return ok ? n : -1;
}

// Why a result's state is refused (a COPY, or a state the reader cannot
// end); empty for a state the statement may give.
QString RefusedState(TPgResultKind Kind, const PGresult* r) {
  switch (Kind) {
    case TPgResultKind::CopyOut: return QStringLiteral("Инструкция COPY TO STDOUT здесь не выполняется");
    case TPgResultKind::CopyIn: return QStringLiteral("Инструкция COPY FROM STDIN здесь не выполняется");
    case TPgResultKind::CloseSession:
      return QStringLiteral("Сервер ответил в неожиданном состоянии (%1)")
          .arg(QString::fromLatin1(PQresStatus(PQresultStatus(r))));
    default: return {};
  }
}

// A COPY TO STDOUT stopped: libpq ends the statement only once the data
// sent till then is read, so it is thrown away as it comes. Receive waits
// for input, false once the link is gone.
void DiscardCopyData(PGconn* conn, const std::function<bool()>& Receive) {
  for (;;) {
    char* data = nullptr;
    const int n = PQgetCopyData(conn, &data, 1);
    if (data) PQfreemem(data);
    if (n > 0) continue;
    if (n < 0 || !Receive()) break;
  }
}

// Why a statement's session was closed: its answer passed the size bound
// (Cut), a state refused, or a cancel it did not obey in time.
TADOError AbandonedError(const QString& Source, bool Cut, const QString& Refusal, bool CallerBound) {
  TADOError e =
      ProviderError(kADOErrorSessionAbandoned, Source,
                    Cut ? QStringLiteral("Ответ сервера превысил предел размера: сеанс закрыт")
                    : Refusal.isEmpty()
                        ? QStringLiteral("Инструкция не остановилась через %1 с после отмены: сеанс закрыт")
                              .arg(TADOConnection::kStatementStopGraceMs / 1000.0)
                        : Refusal + QStringLiteral(": сеанс закрыт"));
  if (Cut && !CallerBound) e.Number = kADOErrorDataOverflow;
  return e;
}

}  // namespace

// One statement's results being read: the state ReadResults' steps share.
class TADOConnection::TResultsReading {
 public:
  TResultsReading(TADOConnection& Connection, PGconn* Conn, const std::function<void()>& Wait,
                  const std::function<bool(const void*)>& Row, const std::function<void(const void*)>& Described,
                  const std::function<bool(qint64)>& Arriving)
      : FConnection(Connection),
        FConn(Conn),
        FSocket(PQsocket(Conn)),
        FWait(Wait),
        FRow(Row),
        FDescribed(Described),
        FArriving(AnswerBound(Arriving, Connection.FAnswerLimit)),
        FCounted(CountedFor(FSocket, bool(FArriving))) {}

  // Every result till libpq has no more.
  void ReadAll() {
    for (;;) {
      while (PQisBusy(FConn))
        if (!Receive()) break;
      PGresult* r = PQgetResult(FConn);
      FConnection.FParsedAt = FConnection.FArrived;
      if (!r) break;
      TPGResult result(r, &PQclear);
      Take(result);
      if (TClock::now() - FWaited >= kStep) Wait();
    }
  }

  // Wait or Row raised: the statement is stopped and its results taken
  // off the session (never waiting past the grace), so it is idle again.
  void Unwind() {
    FStopped = true;
    FUnwinding = true;
    FConnection.CancelStatement();
    try {
      ReadAll();
    } catch (...) {
    }
    Closed();
  }

  // What the statement came to once read: the rows the last command
  // touched, or the error that ended it.
  int Outcome(bool CallerBound) {
    if (Closed()) {
      const TADOError e = AbandonedError(FConnection.FSource, FCut, FRefusal, CallerBound);
      FConnection.Fail(e);
      // Rows read before a stop stand; the next statement opens a new session.
      if (FStopped && !(FCut && !CallerBound)) return FRows;
      throw EADOException(e);
    }
    if (FStopped) return FRows;
    // The state refused says why; the server's failure follows from ending it.
    if (!FRefusal.isEmpty()) {
      const TADOError e = ProviderError(kADOErrorInCommand, FConnection.FSource, FRefusal);
      FConnection.Fail(e);
      throw EADOException(e);
    }
    if (FFailure) throw FConnection.StatementError(LibpqError(FConn, FFailure.get()));
    return FRows;
  }

  bool Stopped() const { return FStopped; }

 private:
  using TClock = std::chrono::steady_clock;
  static constexpr auto kStep = std::chrono::milliseconds(50);

  // One result as its state asks.
  void Take(TPGResult& Result) {
    PGresult* r = Result.get();
    const TPgResultKind kind = PgResultKind(PQresultStatus(r));
    FCopies = kind == TPgResultKind::CopyOut || kind == TPgResultKind::CopyIn ? FCopies + 1 : 0;
    if (FCopies > 2) Abandon();
    if (FRefusal.isEmpty()) FRefusal = RefusedState(kind, r);
    switch (kind) {
      case TPgResultKind::Rows:
        if (!FStopped && FRow && !FRow(r)) {
          FStopped = true;
          FConnection.CancelStatement();
        }
        break;
      case TPgResultKind::Done:
        if (FDescribed) FDescribed(r);
        FRows = RowsTouched(r);
        break;
      case TPgResultKind::Failed:
        if (!FFailure) FFailure = std::move(Result);
        break;
      case TPgResultKind::CopyOut:
        FConnection.CancelStatement();
        DiscardCopyData(FConn, [this] { return Receive(); });
        break;
      case TPgResultKind::CopyIn:
        // Ended with no data: the server fails the statement with this text.
        if (PQputCopyEnd(FConn, "COPY FROM STDIN is not accepted") < 0) Abandon();
        break;
      case TPgResultKind::CloseSession:
        Abandon();
        break;
    }
  }

  // Until input comes, at most one step; false once the link is gone.
  // Through a counted socket, the row under way is stopped as it comes in,
  // before libpq holds more of it than the caller allows.
  bool Receive() {
    bool ready = false;
    if (FCounted) {
      ready = FCounted->Pump(int(kStep.count()),
                             [this](qint64 Total) { return FArriving(Total - FConnection.FParsedAt); });
      FConnection.FArrived = FCounted->Handed();
      if (FCounted->Refused() && !FCut) {
        // The server may be blocked writing the row, where no cancel
        // reaches it: the session is closed after the cancel.
        FStopped = true;
        FCut = true;
        FConnection.CancelStatement();
        Abandon();
      }
    } else {
      ready = Readable(FSocket, int(kStep.count()));
    }
    if (ready && !PQconsumeInput(FConn)) return false;
    if (!ready || TClock::now() - FWaited >= kStep) Wait();
    return true;
  }

  void Wait() {
    FWaited = TClock::now();
    if (FConnection.FCancelSent.isValid() && FConnection.FCancelSent.hasExpired(kStatementStopGraceMs)) {
      // Deaf to its cancel: its server process may compute on after the
      // session is closed, which the caller may want to wait out.
      if (!FAbandoned) FConnection.FAbandonedBackend = PQbackendPID(FConn);
      Abandon();
    }
    if (!FUnwinding && FWait) FWait();
  }

  void Abandon() {
    if (FAbandoned) return;
    FAbandoned = true;
    if (FCounted) FCounted->Shutdown();
    ::shutdown(FSocket, SHUT_RDWR);
  }

  // The server did not end the statement in time after its cancel: the
  // session is closed on this side, so libpq ends every state at once.
  bool Closed() {
    if (!FAbandoned) return false;
    FConnection.FConnected = false;
    FConnection.FInTransaction = false;
    return true;
  }

  TADOConnection& FConnection;
  PGconn* const FConn;
  const int FSocket;
  const std::function<void()>& FWait;
  const std::function<bool(const void*)>& FRow;
  const std::function<void(const void*)>& FDescribed;
  const std::function<bool(qint64)> FArriving;
  const std::unique_ptr<TCountedSocket> FCounted;
  bool FStopped = false, FAbandoned = false, FUnwinding = false, FCut = false;
  TPGResult FFailure{nullptr, &PQclear};
  QString FRefusal;  // a state the server was not asked for
  int FRows = -1;
  int FCopies = 0;  // COPY states in a row: one that does not end closes the session
  TClock::time_point FWaited = TClock::now();
};

int TADOConnection::ReadResults(void* Conn, const std::function<void()>& Wait,
                                const std::function<bool(const void*)>& Row,
                                const std::function<void(const void*)>& Described, bool* Stopped,
                                const std::function<bool(qint64)>& Arriving) {
  auto* conn = static_cast<PGconn*>(Conn);
  LogSkippedNotices();
  FStatementNotices = 0;
  FArrived = FParsedAt = 0;
  FAbandonedBackend = 0;
  std::unique_ptr<PGcancel, decltype(&PQfreeCancel)> cancel(PQgetCancel(conn), &PQfreeCancel);
  FRunning = cancel.get();
  FCancelSent.invalidate();
  const auto done = qScopeGuard([this] {
    FRunning = nullptr;
    FCancelSent.invalidate();
    LogSkippedNotices();
  });
  TResultsReading reading(*this, conn, Wait, Row, Described, Arriving);
  try {
    reading.ReadAll();
  } catch (...) {
    reading.Unwind();
    throw;
  }
  if (Stopped) *Stopped = reading.Stopped();
  return reading.Outcome(bool(Arriving));
}

void TADOConnection::CancelStatement() {
  // Once for each statement: the clock of its grace runs from the first.
  if (!FRunning || FCancelSent.isValid()) return;
  FCancelSent.start();
  char error[256];
  PQcancel(static_cast<PGcancel*>(FRunning), error, sizeof error);
}

void TADOConnection::ServerNotice(const char* Text) {
  FParsedAt = FArrived;
  ++FNotices;
  if (++FStatementNotices > kLoggedNotices) return;
  const TServerNoticeLog log = ServerNoticeLog();
  if (!log) return;
  try {
    log(QStringLiteral("Сообщение сервера: ") + QString::fromUtf8(Text).trimmed());
  } catch (...) {
    // A notice never fails the statement that raised it.
  }
}

void TADOConnection::LogSkippedNotices() {
  const int skipped = FStatementNotices - kLoggedNotices;
  FStatementNotices = 0;
  const TServerNoticeLog log = ServerNoticeLog();
  if (skipped <= 0 || !log) return;
  try {
    log(QStringLiteral("Ещё %1 сообщений сервера не записаны").arg(skipped));
  } catch (...) {
  }
}

}  // namespace tavex
