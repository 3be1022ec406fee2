/*
 * Runs the object model's SQL on the data module's connection and keeps the audit trail of its
 * writes. A statement takes one path: table names rewritten, text and parameters put into a query,
 * the trace told, then the query opened, executed or streamed row by row. The audit functions
 * build their INSERT in one shared place and either run it or hand back a combined statement for
 * the caller to run. A save writes its row, then the audit row, and then checks the version, which
 * counts audit rows. The trace pointers and the audit name are process-wide, and the name is
 * guarded by a mutex.
 */
#include "objects/rows/rows.h"
#include "objects/rows/row_reader.h"

#include <QSqlDatabase>
#include <QDateTime>
#include <QLocale>
#include <QSqlQuery>
#include <algorithm>
#include <mutex>
#include <tuple>
#include <utility>

#include "core/log/log.h"
#include "db/module/identifiers.h"
#include "db/module/work_module.h"
#include "db/schema/roles.h"
#include "db/transactions/nested_transaction_manager.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/data/errors.h"
#include "platform/system/environment.h"

namespace tavex {

TDBWorkModule& ObjectsModule() {
  if (!DBWorkModule) throw EDatabaseError(QStringLiteral("Нет подключения к базе данных: модуль данных не создан"));
  return *DBWorkModule;
}

// Goes through ObjectsModule, so a missing module is reported before a missing manager.
TNestedTransactionManager& ObjectsTransactions() {
  TNestedTransactionManager* manager = ObjectsModule().NestedTransactionManager();
  if (!manager) throw EDatabaseError(QStringLiteral("Нет подключения к базе данных: транзакции недоступны"));
  return *manager;
}

TRowsQuery::TRowsQuery() : TADOQuery(QStringLiteral("RowsQuery")) { SetConnection(ObjectsModule().ADOConnection()); }

TRowsQuery::~TRowsQuery() {
  try {
    Close();
  } catch (...) {
    // Closing only drops the read rows; an error here must not end the process.
  }
}

namespace {
TRowsTrace gTrace = nullptr;
void* gTraceContext = nullptr;

void Trace(const TADOQuery& Query) {
  if (gTrace) gTrace(gTraceContext, Query.SQLText());
}

// Whether Query rewrites its own text as it opens (a component of the
// data module).
bool RewritesOnOpen(const TADOQuery& Query) {
  // The address is compared as well as the name: another query that merely shares a component's
  // name still needs its text rewritten here.
  return DBWorkModule && DBWorkModule->QueryByName(Query.Name()) == &Query;
}
}  // namespace

// The trace is called before Open, so a statement that then fails has been seen as well.
void OpenRows(TADOQuery& Query, const QString& Text, const QList<TSQLParameter>& Parameters) {
  Query.Close();
  SetStatement(Query, TSQLStatement{RewritesOnOpen(Query) ? Text : RewriteObjectTableIdents(Text), Parameters});
  Trace(Query);
  Query.Open();
}

namespace {
// A query that hands its rows over rather than keeping them.
class TRowReader : public TRowsQuery {
 public:
  // Row sees the live query at its current position, so whatever it needs later must be copied out
  // before it returns. An exception from Row ends the reading and passes to the caller.
  void Read(const std::function<void(const QSqlQuery& Row)>& Row) {
    TADOConnection& connection = RequireConnection();
    QSqlQuery q(connection.Database());
    // A statement taken from the session's cache goes back once read.
    struct TGiveBack {
      // Declared after q and so destroyed before it: the statement goes back while q still exists,
      // also when the run or Row raises.
      TADOConnection& Connection;
      QSqlQuery& Query;
      ~TGiveBack() { Connection.ReturnPrepared(Query); }
    } giveBack{connection, q};
    // Qt applies the policy to the next execution, not to a result already open, so it is set
    // before the run. Numeric columns then arrive as double, with its limited precision.
    q.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    RunReadOnce(q, SQLText(), &Parameters());
    // Checked once the statement has run: the error reports a command without rows but does not
    // undo what it did.
    if (!q.isSelect()) throw EDatabaseError(QStringLiteral("%1: команда не возвращает набор данных").arg(Name()));
    while (q.next()) Row(q);
  }
};
}  // namespace

void ReadRows(const QString& Text, const QList<TSQLParameter>& Parameters,
              const std::function<void(const QSqlQuery& Row)>& Row) {
  // The reader is a local query and never a component of the data module, so the table names are
  // rewritten here unconditionally.
  TRowReader q;
  SetStatement(q, TSQLStatement{RewriteObjectTableIdents(Text), Parameters});
  Trace(q);
  q.Read(Row);
}

int ExecRows(TADOQuery& Query, const QString& Text, const QList<TSQLParameter>& Parameters) {
  Query.Close();
  SetStatement(Query, TSQLStatement{RewriteObjectTableIdents(Text), Parameters});
  Trace(Query);
  return Query.ExecSQL();
}

int ExecRows(const QString& Text, const QList<TSQLParameter>& Parameters) {
  TRowsQuery q;
  return ExecRows(q, Text, Parameters);
}

void SetRowsTrace(TRowsTrace Trace, void* Context) {
  gTrace = Trace;
  gTraceContext = Context;
}

TQueryGuard::~TQueryGuard() {
  try {
    Query.Close();
  } catch (...) {
    // Closing only drops the read rows; an error here must not end the process.
  }
}

namespace {
// This lock and the name below are function statics, built at first use, so they work whatever
// order the program's globals are initialized in.
std::mutex& UserNameLock() {
  static std::mutex lock;
  return lock;
}
QString& UserNameSetting() {
  static QString name;
  return name;
}

// The one statement that writes audit rows; Rows is "VALUES (...)" or a
// SELECT giving the four columns.
TSQLStatement AuditStatement(const QString& Rows, QList<TSQLParameter> Parameters, const QString& Table) {
  // The list is the function's own copy, so the caller's stays as it was. Rows must give date,
  // user, table and key in the order of the columns, and the caller's parameters must not be named
  // AuditUser or AuditTable.
  Parameters << TSQLParameter{QStringLiteral("AuditUser"), AuditUserName()}
             << TSQLParameter{QStringLiteral("AuditTable"), Table};
  return {QStringLiteral("INSERT INTO Архив_изменений (Дата, Пользователь, Таблица, Код_записи) ") + Rows, Parameters};
}

int ExecAudit(const QString& Rows, const QList<TSQLParameter>& Parameters, const QString& Table) {
  const TSQLStatement audit = AuditStatement(Rows, Parameters, Table);
  return ExecRows(audit.Text, audit.Parameters);
}
}  // namespace

QString AuditUserName() {
  std::lock_guard<std::mutex> guard(UserNameLock());
  // An empty setting means no name was set, so SetAuditUserName with an empty string brings back
  // the computer\login form. The result is a copy taken under the lock.
  if (UserNameSetting().isEmpty()) return ComputerName() + u'\\' + UserName();
  return UserNameSetting();
}

void SetAuditUserName(const QString& Name) {
  std::lock_guard<std::mutex> guard(UserNameLock());
  UserNameSetting() = Name;
}

void WriteAuditRow(const QString& Table, int32_t RowID, TDateTime Date) {
  QList<TSQLParameter> params{{QStringLiteral("AuditRow"), RowID}};
  // With Date 0 the server's own time expression goes into the text and no AuditDate parameter is
  // added.
  QString date = SQLDialect()->SQLNow;
  if (Date != 0) {
    date = QStringLiteral(":AuditDate");
    // Text, not a date-time: the driver would send a date-time in UTC, and
    // the archive keeps the local time the caller gives.
    params << TSQLParameter{QStringLiteral("AuditDate"),
                            DateTimeToQDateTime(Date).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))};
  }
  ExecAudit(QStringLiteral("VALUES (") + date + QStringLiteral(", :AuditUser, :AuditTable, :AuditRow)"), params, Table);
}

// Insert must carry its own RETURNING of KeyColumn, because the audit row is selected from it as
// r. For a new row with key 57, r gives 57, the audit row stores it in Код_записи, and the outer
// RETURNING hands 57 back.
TSQLStatement InsertWithAuditRow(const TSQLStatement& Insert, const QString& Table, const QString& KeyColumn) {
  if (ServerType() != kPostgreSQL) return {};
  TSQLStatement audit = AuditStatement(QStringLiteral("SELECT ") + SQLDialect()->SQLNow +
                                           QStringLiteral(", :AuditUser, :AuditTable, r.") +
                                           SQLName(KeyColumn, QStringLiteral("поля")) + QStringLiteral(" FROM r"),
                                       Insert.Parameters, Table);
  audit.Text = QStringLiteral("WITH r AS (") + Insert.Text + QStringLiteral(") ") + audit.Text +
               QStringLiteral(" RETURNING Код_записи");
  return audit;
}

// PostgreSQL runs the writes in a WITH list to the end even though nothing reads b0, b1 and so on.
// They share one snapshot and have no set order, so none sees another's changes, and two of them
// must not change the same row. If Write matches no row, r is empty: no audit row is written and
// no key comes back, yet the Before writes still take effect.
TSQLStatement ChangeWithAuditRow(const QList<TSQLStatement>& Before, const TSQLStatement& Write, const QString& Table,
                                 const QString& KeyColumn) {
  if (ServerType() != kPostgreSQL) return {};
  QList<TSQLParameter> params = Write.Parameters;
  QString with = QStringLiteral("WITH ");
  for (qsizetype i = 0; i < Before.size(); ++i) {
    with += QStringLiteral("b%1 AS (").arg(i) + Before[i].Text + QStringLiteral("), ");
    // Parameters start with Write's while the text starts with Before's, so they have to be
    // matched by name. A name used in several of the statements must mean the same value in all of
    // them.
    params << Before[i].Parameters;
  }
  TSQLStatement audit = AuditStatement(QStringLiteral("SELECT ") + SQLDialect()->SQLNow +
                                           QStringLiteral(", :AuditUser, :AuditTable, r.") +
                                           SQLName(KeyColumn, QStringLiteral("поля")) + QStringLiteral(" FROM r"),
                                       params, Table);
  audit.Text = with + QStringLiteral("r AS (") + Write.Text + QStringLiteral(") ") + audit.Text +
               QStringLiteral(" RETURNING Код_изменения");
  return audit;
}

// An empty key set writes nothing, and a key that KeysSelect gives twice gets two audit rows.
void WriteAuditRows(const QString& Table, const QString& KeysSelect, const QList<TSQLParameter>& Parameters) {
  ExecAudit(QStringLiteral("SELECT ") + SQLDialect()->SQLNow + QStringLiteral(", :AuditUser, :AuditTable, k.id FROM (") +
                KeysSelect + QStringLiteral(") k"),
            Parameters, Table);
}

bool IsLockTimeout(const std::exception& E) {
  const auto* ado = dynamic_cast<const EADOException*>(&E);
  // PostgreSQL's state; SQL Server's error number.
  return ado && (ado->Error().SQLState == QLatin1String("55P03") || ado->Error().NativeError == 1222);
}

bool IsDeadlock(const std::exception& E) {
  const auto* ado = dynamic_cast<const EADOException*>(&E);
  // PostgreSQL's state; SQL Server's error number.
  return ado && (ado->Error().SQLState == QLatin1String("40P01") || ado->Error().NativeError == 1205);
}

QString DeadlockText(const QString& What) {
  return QStringLiteral("%1: в тот же момент те же объекты изменял другой пользователь, и записи ждали одна другую. "
                        "Ничего не записано; повторите сохранение.")
      .arg(What);
}

namespace {

// The sessions of this database whose open transactions hold rows (they
// wrote or locked some: the transaction has its id) and wait for no lock
// themselves, with those any waiting session waits for: the users a write
// waits for, not every session that merely touched the tables. And the
// session's own lock_timeout, in ms (-1 when unread).
std::pair<QString, int> RowHoldersAndWait(QSqlDatabase& Session) {
  QSqlQuery q(Session);
  QStringList holders;
  // Catalog names and operators are written with their schema, so the session's search_path cannot
  // change what they mean. IS DISTINCT FROM matters because wait_event_type is NULL for a session
  // that waits for nothing; a plain comparison would drop just those holders. If the query fails,
  // the list stays empty.
  if (q.exec(QStringLiteral(
          "SELECT pg_catalog.format('сессия %s (роль %s, программа «%s»)', a.pid, COALESCE(a.usename::pg_catalog.text, "
          "'?'), COALESCE(a.application_name, '')) FROM pg_catalog.pg_stat_activity a "
          "WHERE a.datname OPERATOR(pg_catalog.=) pg_catalog.current_database() "
          "AND a.pid OPERATOR(pg_catalog.<>) pg_catalog.pg_backend_pid() AND ((a.backend_xid IS NOT NULL "
          "AND a.wait_event_type IS DISTINCT FROM 'Lock') OR a.pid OPERATOR(pg_catalog.=) ANY (SELECT "
          "pg_catalog.unnest(pg_catalog.pg_blocking_pids(w.pid)) FROM pg_catalog.pg_stat_activity w "
          "WHERE w.wait_event_type OPERATOR(pg_catalog.=) 'Lock')) ORDER BY a.pid")))
    while (q.next()) holders << q.value(0).toString();
  int wait = -1;
  // pg_settings gives the bare number of milliseconds, which toInt can read; SHOW would give text
  // with a unit, such as 5s.
  if (q.exec(QStringLiteral("SELECT setting FROM pg_catalog.pg_settings WHERE name OPERATOR(pg_catalog.=) 'lock_timeout'")) &&
      q.next())
    wait = q.value(0).toInt();
  return {holders.join(QStringLiteral(", ")), wait};
}

// A wait in the user's words: whole seconds, or a fraction under ten.
QString WaitText(int Ms) {
  // 5000 gives 5 and 12600 gives (12600 + 500) / 1000 = 13. Below ten seconds two significant
  // digits are kept, with the Russian decimal comma: 1500 gives 1,5.
  if (Ms % 1000 == 0 || Ms >= 10000) return QStringLiteral("%1 с").arg((Ms + 500) / 1000);
  return QStringLiteral("%1 с").arg(QLocale(QLocale::Russian).toString(Ms / 1000.0, 'g', 2));
}

}  // namespace

QString LockTimeoutText(const QString& What) {
  QString holders;
  int wait = -1;
  // Naming the holders is an extra: when the lookup fails, the failure is logged and the user
  // still gets the message, without names.
  try {
    TADOConnection* connection = ObjectsModule().ADOConnection();
    if (connection && connection->Connected() && connection->ServerKind() == TServerKind::PostgreSQL) {
      QSqlDatabase session = connection->Database();
      std::tie(holders, wait) = RowHoldersAndWait(session);
    }
  } catch (const std::exception& e) {
    LogMessage(QStringLiteral("LockTimeoutText: не удалось прочитать, кто держит блокировки: %1").arg(QString::fromUtf8(e.what())),
               lpMain);
  }
  // The three values are put in by one arg call, so a percent sign with a digit inside What or a
  // program name is not taken for a placeholder. A lock_timeout of 0 (no limit) or -1 (unread)
  // falls back to the program's own wait.
  return QStringLiteral("%1: те же объекты сейчас изменяет другой пользователь%2, и они не освободились за %3. "
                        "Ничего не записано; повторите сохранение, когда он закончит.")
      .arg(What, holders.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(holders),
           WaitText(wait > 0 ? wait : kProgramLockTimeoutMs));
}

}  // namespace tavex

namespace tavex {

// Key goes in as an SQL expression inside a subquery, so it should be qualified with the outer
// table: a bare name that the audit table also has would refer to the audit table. The table name
// is matched exactly, so rows carrying the deletion suffix do not count.
QString LastAuditColumn(const QString& Table, const QString& Key, const QString& As) {
  // Table is the class's own constant, never outside text.
  return QStringLiteral("(SELECT max(а.Код_изменения) FROM Архив_изменений а WHERE а.Код_записи = %1 "
                        "AND а.Таблица = '%2') AS %3")
      .arg(Key, Table, As);
}

// With Known 40 and OwnRows 0, a single newer row 41 is this save's own: the count is 1 and 41 is
// returned as the new version. If another user wrote 41 and this save wrote 42, the count is 2,
// more than OwnRows + 1, and the save is refused. The exception must leave the caller's
// transaction so that it rolls the write back.
int32_t CheckAuditVersion(const QString& Table, int32_t RowID, int32_t Known, int32_t OwnRows,
                          const std::function<QString(const QString& Who)>& Refusal) {
  TRowsQuery q;
  TQueryGuard close{q};
  OpenRows(q,
           QStringLiteral("SELECT max(Код_изменения) AS Последнее, count(*) AS Число FROM Архив_изменений\r\n"
                          "WHERE Код_записи = :RowID AND Таблица = :Table AND Код_изменения > :Known"),
           {{QStringLiteral("RowID"), RowID}, {QStringLiteral("Table"), Table}, {QStringLiteral("Known"), std::max(Known, 0)}});
  // An aggregate without GROUP BY gives a row even when nothing matches, so no newer audit row
  // shows as a NULL maximum, and the known version stands.
  const int32_t last = q.IsEmpty() || q.Fields(0).IsNull() ? std::max(Known, 0) : q.Fields(0).AsInteger();
  const int32_t count = q.IsEmpty() ? 0 : q.Fields(1).AsInteger();
  // A negative Known means no version was read: the last key is still returned, but nothing is
  // refused.
  if (Known < 0 || count <= OwnRows + 1) return last;
  q.Close();
  // Who came in between: the latest row before this save's own.
  OpenRows(q,
           QStringLiteral("SELECT Пользователь, Дата FROM Архив_изменений\r\n"
                          "WHERE Код_записи = :RowID AND Таблица = :Table AND Код_изменения > :Known "
                          "AND Код_изменения < :Own ORDER BY Код_изменения DESC"),
           {{QStringLiteral("RowID"), RowID},
            {QStringLiteral("Table"), Table},
            {QStringLiteral("Known"), Known},
            {QStringLiteral("Own"), last}});
  QString who;
  // The row may be absent; who then stays empty and the refusal is raised without a name.
  if (!q.IsEmpty()) {
    const QString user = q.Fields(0).AsString();
    const QString date = q.Fields(1).IsNull() ? QString()
                                              : DateTimeToQDateTime(q.Fields(1).AsDateTime())
                                                    .toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    who = QStringLiteral(" (%1%2)").arg(user, date.isEmpty() ? QString() : QStringLiteral(", ") + date);
  }
  throw EPowerObjectChanged(Refusal(who));
}

}  // namespace tavex
