#pragma once
// TADOConnection: a database connection in the ADO form over Qt Sql. The
// connection string names an OLE DB provider; "PostgreSQL.1" is Qt's
// PostgreSQL driver, "SQLOLEDB.1" (MS SQL Server, through FreeTDS) and
// "MSDASQL.1" are Qt's ODBC driver; the Oracle providers need Qt's OCI
// driver and fail with a clear error without it.
//
// A connection belongs to the thread that opened it: its queries run there.

#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

#include "platform/data/errors.h"
#include "platform/system/server_notices.h"

class QSqlDatabase;
class QSqlError;
class QSqlQuery;

namespace tavex {

class TCustomADODataSet;

enum TConnectMode { cmUnknown, cmRead, cmWrite, cmReadWrite, cmShareDenyRead, cmShareDenyWrite,
                    cmShareExclusive, cmShareDenyNone };
enum TConnectOption { coConnectUnspecified, coAsyncConnect };
enum TEventStatus { esOK, esErrorsOccured, esCantDeny, esCancel, esUnwantedEvent };
enum TCursorLocation { clUseServer, clUseClient };
enum TIsolationLevel { ilUnspecified, ilChaos, ilReadUncommitted, ilBrowse, ilCursorStability,
                       ilReadCommitted, ilRepeatableRead, ilSerializable, ilIsolated };

// What a connection string asks of Qt: the driver and its settings.
struct TDriverSettings {
  QString Provider;       // as the connection string names it
  QString Driver;         // "QPSQL", "QODBC", "QOCI"
  QString HostName;
  int Port = -1;
  QString DatabaseName;   // for ODBC the whole ODBC connection string, the login in it (no UserName, Password)
  QString UserName;
  QString Password;
  QString ConnectOptions; // Qt's driver options, ";"-separated
};

// The driver settings for a connection string; raises EADOException for a
// provider that is unknown or whose client library is missing. UsersOwnFile:
// the string's local database file is one the user chose in the program's
// own dialog (see TADOConnection::SetUsersOwnFile).
// AccountPasswords false (a document's connection): PostgreSQL's login
// takes no password the account keeps for libpq but the one of its password
// file's line that names this very host and port (a "*" there answers for
// any server a document may name); never PGPASSWORD.
TDriverSettings DriverSettingsFor(const QString& ConnectionString, const QString& UserID,
                                  const QString& Password, int ConnectionTimeout, bool ReadOnly,
                                  bool UsersOwnFile = false, bool AccountPasswords = true);

// Whether a PostgreSQL "Data Source" names a socket folder (a path, or
// nothing: libpq's own socket) or an abstract socket ("@name") rather than
// a host reached over the network.
bool IsSocketFolderSource(const QString& DataSource);

// The TLS mode a PostgreSQL connection string is opened with (lower case):
// its own, else verify-full over the network; empty for a socket.
QString OpenedSslMode(const QString& ConnectionString);

// For a failed open of a PostgreSQL string whose TLS mode asks for TLS:
// the user's words on why Error (libpq's message) came and how to give the
// root certificate, when TLS is the reason. Empty otherwise.
QString TlsFailureAdvice(const QString& ConnectionString, const QString& Error);

// For a PostgreSQL connection string that reaches its server over the
// network with a TLS mode that checks no certificate (disable, prefer,
// require): the user's words that a server standing in for the real
// one could take the login and password. Empty otherwise.
QString UnprotectedLinkText(const QString& ConnectionString);

// Turns core dumps of the process off, since a dump holds the passwords
// the process keeps, unless the settings ask for them
// (Software\TavexSoft\TavexPower\Settings\System, "CoreDumps" true).
// The host calls it at its start; a connection opened with a password
// calls it too, for a process started otherwise.
void KeepPasswordsOutOfCoreDumps();

// The kind of SQL the connected server speaks, as the layer needs to know it.
enum class TServerKind { Unknown, PostgreSQL, MSSQLServer, Oracle };

class TADOConnection {
 public:
  explicit TADOConnection(const QString& Name = QString());
  ~TADOConnection();
  TADOConnection(const TADOConnection&) = delete;
  TADOConnection& operator=(const TADOConnection&) = delete;

  const QString& Name() const { return FName; }

  const QString& ConnectionString() const { return FConnectionString; }
  // Takes effect at the next open; an open connection keeps its session.
  void SetConnectionString(const QString& Value) { FConnectionString = Value; }
  // The provider named by the connection string ("" when none).
  QString Provider() const;
  void SetProvider(const QString& Value);

  int ConnectionTimeout() const { return FConnectionTimeout; }
  void SetConnectionTimeout(int Seconds) { FConnectionTimeout = Seconds; }
  // A Firebird database file of this machine is opened by the embedded
  // engine, in the user's account and with whatever rights the string names
  // in it (its statements write files where they say), only when the user
  // chose the file in the program's own dialog; any other string's goes to
  // the Firebird server of this machine, which checks the login.
  bool UsersOwnFile() const { return FUsersOwnFile; }
  void SetUsersOwnFile(bool Value) { FUsersOwnFile = Value; }
  // Whether libpq may add the account's passwords to the login (its
  // password file's every line, PGPASSWORD): off for a connection a
  // document names, which gets only a line saved for its very server
  // (see DriverSettingsFor).
  bool AccountPasswords() const { return FAccountPasswords; }
  void SetAccountPasswords(bool Value) { FAccountPasswords = Value; }
  int CommandTimeout() const { return FCommandTimeout; }
  void SetCommandTimeout(int Seconds) { FCommandTimeout = Seconds; }
  bool LoginPrompt() const { return FLoginPrompt; }
  void SetLoginPrompt(bool Value) { FLoginPrompt = Value; }
  bool KeepConnection() const { return FKeepConnection; }
  void SetKeepConnection(bool Value) { FKeepConnection = Value; }
  // cmRead: a PostgreSQL session that only reads. It starts read-only
  // (default_transaction_read_only), a transaction begun on it is READ ONLY,
  // and a statement of the waiting path (ExecuteWaiting, TPgRowReader::Read)
  // sent outside the caller's transaction runs in a read-only transaction
  // of its own, rolled back after it: whatever the statement sets (the
  // session's read-only default among it) ends with it, and a DO block or
  // procedure cannot commit its way out. Takes effect at the next open.
  TConnectMode Mode() const { return FMode; }
  void SetMode(TConnectMode Value) { FMode = Value; }
  // The user's words a write refused on a cmRead session carries before the
  // server's own: why the session only reads and who may allow more.
  void SetWriteRefusal(const QString& Text) { FWriteRefusal = Text; }
  TCursorLocation CursorLocation() const { return FCursorLocation; }
  void SetCursorLocation(TCursorLocation Value) { FCursorLocation = Value; }
  TConnectOption ConnectOptions() const { return FConnectOptions; }
  void SetConnectOptions(TConnectOption Value) { FConnectOptions = Value; }
  TIsolationLevel IsolationLevel() const { return FIsolationLevel; }
  void SetIsolationLevel(TIsolationLevel Value) { FIsolationLevel = Value; }

  // False also once a statement has found the session gone (the server
  // stopped or ended it): Errors() then holds the reason, and the next
  // open starts a new session.
  bool Connected() const { return FConnected; }
  // Opens or closes; opening fires BeforeConnect, OnWillConnect and
  // OnConnectComplete and raises EADOException when it fails.
  void SetConnected(bool Value);
  // A PostgreSQL open, the driver's own first statements and the session
  // checks included, ends within ConnectionTimeout (a "Connect Timeout" of
  // the string may shorten it), failing with the server's name.
  void Open();
  // Ends an open under way at once (it fails, naming the server); may be
  // called from any thread.
  void CancelOpen() { FOpenCancelled = true; }
  void Close();

  // Flat transactions of the session.
  int BeginTrans();
  void CommitTrans();
  void RollbackTrans();
  bool InTransaction() const { return FInTransaction; }

  // Runs a statement; the number of rows it touched (-1 when not known).
  int Execute(const QString& SQL);
  // Whether the open session still answers a trivial statement (sent
  // outside OnStatement); false, and Connected() false with the reason in
  // Errors(), when the session is found gone. Opens nothing. Inside a
  // transaction, or while a statement runs, it sends nothing: a PostgreSQL
  // session's socket is read for the server having ended it.
  bool Ping();

  // Has a PostgreSQL server parse SQL as a single statement without running
  // it (the extended protocol's unnamed statement: the server refuses a text
  // of several commands there, whatever quoting it uses). Raises
  // EADOException with the server's message when the text does not parse or
  // holds more than one command. Other servers are not asked: Unchecked.
  // Both go to the server as ExecuteWaiting sends a statement, with Wait.
  enum class TStatementShape { Unchecked, Rows, NoRows };
  TStatementShape CheckOneStatement(const QString& SQL, const std::function<void()>& Wait = {});
  // Runs the statement CheckOneStatement last parsed (NoRows: the rows
  // touched, -1 when the server does not say), as ExecuteWaiting does.
  int ExecuteCheckedStatement(const std::function<void()>& Wait = {});

  // Runs SQL (one statement, no rows read) on a PostgreSQL session without
  // holding up the caller's thread: Wait is called about every 50 ms until
  // the server answers, and may handle the application's events and call
  // CancelStatement. Returns the rows the statement touched or moved (-1
  // when the server does not say); raises EADOException with the server's
  // message. Other servers run it as Execute does, without Wait.
  // Whatever the server answers, the statement ends: a COPY it starts is
  // ended from this side, and a statement still running
  // kStatementStopGraceMs after its cancel has its session closed
  // (EADOException kADOErrorSessionAbandoned; Connected() false).
  int ExecuteWaiting(const QString& SQL, const std::function<void()>& Wait);
  // Asks the server to stop the statement being waited for (from Wait);
  // nothing when none is running. The statement then fails with the
  // server's SQL state 57014.
  void CancelStatement();
  // How long a cancelled statement may take to end before its session is
  // closed: some server functions never look for a cancel.
  static constexpr int kStatementStopGraceMs = 2000;
  // The server process (backend pid) of the last statement whose session
  // was closed because it outlived its cancel's grace; 0 when the last one
  // read ended otherwise. The server may go on computing it: a function
  // that never looks for a cancel (strpos's loop) ends neither at a cancel
  // nor at pg_terminate_backend.
  int AbandonedBackend() const { return FAbandonedBackend; }

  // The notices the server sent the open session (RAISE NOTICE, warnings):
  // the first kLoggedNotices of each statement go to the log the host
  // names (SetServerNoticeLog), the rest are only counted.
  static constexpr int kLoggedNotices = 10;
  qint64 NoticeCount() const { return FNotices; }
  // The most bytes one message of the server (a notice, an error, a row not
  // read with a bound of its own) may bring to a statement of the waiting
  // path, counted as they come in; 0: no bound. Past it the statement is
  // stopped and its session closed (EADOException kADOErrorDataOverflow),
  // before libpq holds much more of it.
  void SetAnswerLimit(qint64 Bytes) { FAnswerLimit = Bytes; }
  // The bytes of the last statement's answer handed to libpq, when it was
  // read with a size to keep to (TPgRowReader::Read's Arriving): all that
  // libpq could hold of it.
  qint64 CountedBytes() const { return FArrived; }

  // Sees the text of every statement sent through the connection, and
  // "BEGIN", "COMMIT", "ROLLBACK" for its transactions; off while empty.
  std::function<void(const QString& SQL)> OnStatement;
  void NotifyStatement(const QString& SQL) const {
    if (OnStatement) OnStatement(SQL);
  }

  // The errors of the last failed operation, oldest first.
  const QList<TADOError>& Errors() const { return FErrors; }
  void ClearErrors() { FErrors.clear(); }

  TServerKind ServerKind() const { return FServerKind; }
  // PostgreSQL: whether the open session is encrypted (TLS), and whether it
  // is in clear though an earlier session of this connection was not (the
  // server restarted without TLS, say): the caller tells the user.
  bool TlsInUse() const;
  bool FellToClearText() const { return FFellToClearText; }

  // Events, in the order they fire while connecting.
  std::function<void(TADOConnection& Connection)> BeforeConnect;
  std::function<void(TADOConnection& Connection, QString& ConnectionString, QString& UserID,
                     QString& Password, TConnectOption& ConnectOptions, TEventStatus& EventStatus)>
      OnWillConnect;
  // Error is null on success.
  std::function<void(TADOConnection& Connection, const TADOError* Error, TEventStatus& EventStatus)>
      OnConnectComplete;
  std::function<void(TADOConnection& Connection)> AfterConnect;
  std::function<void(TADOConnection& Connection)> BeforeDisconnect;
  std::function<void(TADOConnection& Connection)> AfterDisconnect;

  // For the datasets of this layer: the Qt connection of the open session.
  QSqlDatabase Database() const;
  // Records an error of a statement and returns the exception to raise.
  EADOException StatementError(const QSqlError& Error);
  void Attach(TCustomADODataSet* DataSet);
  void Detach(TCustomADODataSet* DataSet);

  // Prepared statements of the session, kept by their text (the last
  // kPreparedStatementCacheSize used), so a statement opened again with new
  // values is only executed. TakePrepared puts the statement for Text into
  // Query (preparing it when it is not kept; raises when that fails); its
  // caller hands it back with ReturnPrepared once the rows are read, and a
  // statement that failed is not kept. The cache goes with the session and
  // after an error that says the schema changed under it.
  static constexpr int kPreparedStatementCacheSize = 64;
  void TakePrepared(const QString& Text, QSqlQuery& Query);
  void ReturnPrepared(QSqlQuery& Query);
  void DropPreparedStatements();
  int PreparedStatementCount() const;
  // Whether the error means prepared statements no longer fit the tables.
  static bool SchemaChangedError(const QSqlError& Error);

 private:
  struct TPreparedCache;
  TADOError MakeError(const QSqlError& Error, int32_t Number) const;
  void DropSession();
  void Fail(const TADOError& Error);
  friend class TPgRowReader;
  // The one reader of a PostgreSQL statement's results (Conn is libpq's
  // PGconn, the statement sent): waits for each without holding the
  // thread, calling Wait about every 50 ms; hands Row each result that
  // gives rows (false: the statement is stopped and the rest thrown
  // away, *Stopped set) and Described a describe's answer; ends what the
  // server starts (COPY) and closes the session of a statement that
  // outlives its cancel by kStatementStopGraceMs. Arriving is told, before
  // each read of the socket, the bytes come since libpq last gave a result
  // or notice (the row under way, counted as it comes in); false stops the
  // statement and closes its session at once, since libpq holds a row
  // whole before giving it. Raises the first failure unless stopped;
  // returns the rows the last command touched (-1: unknown).
  int ReadResults(void* Conn, const std::function<void()>& Wait, const std::function<bool(const void*)>& Row,
                  const std::function<void(const void*)>& Described = {}, bool* Stopped = nullptr,
                  const std::function<bool(qint64 Arrived)>& Arriving = {});
  class TResultsReading;  // ReadResults' steps over one statement's results
  // A read-only session's statement outside the caller's transaction: its
  // own read-only transaction, begun here and rolled back when it goes
  // (nothing on another mode, or inside the caller's transaction).
  class TOwnReadOnlyTransaction {
   public:
    TOwnReadOnlyTransaction(TADOConnection& Connection, void* Conn);
    ~TOwnReadOnlyTransaction();
    TOwnReadOnlyTransaction(const TOwnReadOnlyTransaction&) = delete;
    TOwnReadOnlyTransaction& operator=(const TOwnReadOnlyTransaction&) = delete;

   private:
    TADOConnection& FConnection;
    void* const FConn;  // libpq's PGconn
    bool FBegun = false;
  };
  void ServerNotice(const char* Text);
  void LogSkippedNotices();

  QString FName;
  QString FConnectionString;
  QString FQtName;  // the Qt connection of the open session
  int FConnectionTimeout = 15;
  bool FUsersOwnFile = false;
  bool FAccountPasswords = true;
  int FCommandTimeout = 30;
  bool FLoginPrompt = true;
  bool FKeepConnection = true;
  TConnectMode FMode = cmUnknown;
  TCursorLocation FCursorLocation = clUseClient;
  TConnectOption FConnectOptions = coConnectUnspecified;
  TIsolationLevel FIsolationLevel = ilCursorStability;
  bool FConnected = false;
  bool FInTransaction = false;
  TServerKind FServerKind = TServerKind::Unknown;
  QString FSource;  // the provider name errors carry
  QList<TADOError> FErrors;
  QList<TCustomADODataSet*> FDataSets;
  std::unique_ptr<TPreparedCache> FPrepared;
  void* FRunning = nullptr;  // the libpq cancel handle of the statement being waited for
  QElapsedTimer FCancelSent;  // since the running statement's cancel; invalid before
  qint64 FNotices = 0;
  int FStatementNotices = 0;  // of the statement being waited for
  qint64 FAnswerLimit = 0;
  qint64 FArrived = 0;        // bytes of the statement's answer read off the socket
  qint64 FParsedAt = 0;       // FArrived when libpq last gave a result or notice
  int FAbandonedBackend = 0;
  bool FTlsUsed = false;      // a session of this connection was encrypted
  bool FFellToClearText = false;
  std::atomic<bool> FOpenCancelled{false};
  QString FWriteRefusal;
};


// The rows of a query's whole result on Qt's PostgreSQL driver read in
// place: each cell as the server's text, without a QVariant per value, for
// the reads of 10^5 rows a user waits on. Valid() is false for another
// driver and for a forward-only query (the driver then fetches a result per
// row): the caller reads through QSqlQuery. Rows are numbered as
// QSqlQuery::at() numbers them.
class TPgResultRows {
 public:
  explicit TPgResultRows(const QSqlQuery& Query);
  bool Valid() const { return FResult != nullptr; }
  bool IsNull(int Row, int Column) const;
  // The cell's text and its length in bytes (UTF-8).
  const char* Text(int Row, int Column, int& Length) const;
  // NULL reads as 0, false and the empty text.
  int32_t Integer(int Row, int Column) const;
  bool Boolean(int Row, int Column) const;
  QString String(int Row, int Column) const;

 private:
  const void* FResult = nullptr;  // the driver's PGresult
};

}  // namespace tavex
