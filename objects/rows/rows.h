#pragma once
// What every writer and reader of the object model's rows shares: the data
// module and its transaction manager, the statement runner, the query guard,
// the audit row and the name it carries. The object model, the works and
// the parties all sit above this.
//
// Table names: "Objects" in a statement always means the table "Объект";
// "Объект" means the view of existing objects while the information system
// shows existing objects only (RewriteObjectTableIdents). The rule is
// applied exactly once to every statement: the runner applies it on both
// paths, Exec and Open, except when it opens one of the data module's
// components, which apply it themselves as they open (a second pass would
// turn "Objects" into the view).
//
// Reads and writes go through a query of their own (TRowsQuery) on the
// module's connection, so a load nested inside an open read (an object
// loading its children while it reads its lists) never closes the read
// around it.

#include <QList>
#include <QString>
#include <cstdint>
#include <functional>

#include "db/dialect/dialect.h"
#include "platform/data/dataset.h"
#include "platform/data/errors.h"
#include "platform/system/datetime.h"
#include "platform/system/exception.h"

namespace tavex {

class TADOQuery;
class TDBWorkModule;
class TNestedTransactionManager;

// The data module; raises when there is none.
TDBWorkModule& ObjectsModule();
// Its transaction manager; raises when there is no connection yet.
TNestedTransactionManager& ObjectsTransactions();

// A query of its own on the module's main connection (inside whatever
// transaction the caller holds), closed with its scope.
class TRowsQuery : public TADOQuery {
 public:
  TRowsQuery();
  ~TRowsQuery() override;
};

// Opens Query on the statement; the caller reads and closes it (TQueryGuard).
void OpenRows(TADOQuery& Query, const QString& Text, const QList<TSQLParameter>& Parameters = {});
// Runs a statement that writes; rows touched.
int ExecRows(TADOQuery& Query, const QString& Text, const QList<TSQLParameter>& Parameters = {});
// The same on a query of its own.
int ExecRows(const QString& Text, const QList<TSQLParameter>& Parameters = {});

// Sees the text of every statement the runner opens or runs, as sent; set
// and cleared only while no other thread runs statements (tests count the
// statements of a load with it).
using TRowsTrace = void (*)(void* Context, const QString& Text);
void SetRowsTrace(TRowsTrace Trace, void* Context);

// Closes a query on every way out of a scope.
struct TQueryGuard {
  TADOQuery& Query;
  ~TQueryGuard();
};

// The name audit rows carry: the one set (the session's user), else the
// computer and the login name.
QString AuditUserName();
void SetAuditUserName(const QString& Name);

// "Архив_изменений": one row for RowID of Table (Table followed by
// " - удаление!" for a deletion), dated Date, the server's now when 0.
void WriteAuditRow(const QString& Table, int32_t RowID, TDateTime Date = 0);
// The same for every key KeysSelect reads (a SELECT of one column named
// id, its parameters in Parameters), dated the server's now: one statement.
void WriteAuditRows(const QString& Table, const QString& KeysSelect, const QList<TSQLParameter>& Parameters = {});
// Insert (a new row's INSERT giving back its key, KeyColumn) and the audit
// row of that row, dated the server's now, as one statement giving back the
// key: one round trip for both. Empty where the server has no such
// statement; the caller then writes the audit row with WriteAuditRow.
TSQLStatement InsertWithAuditRow(const TSQLStatement& Insert, const QString& Table, const QString& KeyColumn);
// The same for a write of a stored row (Write an UPDATE giving back
// KeyColumn), with the writes of Before sent in the same statement; it gives
// back the audit row's key. Empty where the server has no such statement.
TSQLStatement ChangeWithAuditRow(const QList<TSQLStatement>& Before, const TSQLStatement& Write, const QString& Table,
                                 const QString& KeyColumn);

// A write that gave up waiting for rows another session holds, told in the
// user's words (who holds them, that the write can be repeated).
TAVEX_EXCEPTION(ERowsLocked, EDatabaseError);

// Whether E is the server giving up waiting for a lock (lock_timeout).
bool IsLockTimeout(const std::exception& E);
// The words for What (a sentence's subject: "Объект \"Опора 1\" не
// записан") when it waited for rows in vain: who holds locks in the
// database, read through the module's connection (call it after the
// rollback), and that it can be repeated.
QString LockTimeoutText(const QString& What);
// Whether E is the server breaking a circle of sessions waiting for each
// other's rows (this one's transaction rolled back), and the words for What.
bool IsDeadlock(const std::exception& E);
QString DeadlockText(const QString& What);

// A save refused because someone else saved the object (or its item row)
// after it was read: nothing of the save is written; reading it again shows
// theirs.
TAVEX_EXCEPTION(EPowerObjectChanged, Exception);

// Every save of a row that writes its audit row makes the key of the row's
// last audit row (of Table) its version; a load reads it with this column
// (As, NULL while there is none; Key the loaded row's key column).
QString LastAuditColumn(const QString& Table, const QString& Key, const QString& As);
// After a save of a stored row wrote it (holding its lock to the end of the
// transaction) and its one audit row: the key of the row's last audit row.
// With Known >= 0 (the version read with the row), raises
// EPowerObjectChanged with Refusal(who) (" (user, date)", or empty) when
// more audit rows came after Known than this save's own and OwnRows earlier
// ones.
int32_t CheckAuditVersion(const QString& Table, int32_t RowID, int32_t Known, int32_t OwnRows,
                          const std::function<QString(const QString& Who)>& Refusal);

}  // namespace tavex
