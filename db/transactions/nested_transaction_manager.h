#pragma once
// TNestedTransactionManager: nested levels over the one transaction of a
// connection. The outermost level begins, commits or rolls back the
// connection's transaction; an inner level is a savepoint where the server
// has them, so an inner level rolled back undoes its own statements and the
// level around it goes on. The data module replaces the manager after each
// completed connection.
//
// Levels are opened and closed only through TTransactionLevel
// (transaction_level.h), which closes exactly the level it opened:
//   TTransactionLevel level(manager);   // raises when no level could be opened
//   ...writes...
//   level.Commit();                     // raises when the level was cancelled
// A level left without Commit (an exception, an early return) is rolled
// back by the scope's end.

#include <QList>
#include <QString>
#include <cstdint>
#include <functional>

#include "platform/system/exception.h"

namespace tavex {

class TADOConnection;
enum class TServerKind;

// A level could not be opened: the writer must not write.
TAVEX_EXCEPTION(ENestedTransactionError, Exception);
// The level closed with a commit was cancelled (its work could not stand,
// or the server refused the commit): nothing of it was written.
TAVEX_EXCEPTION(ENestedTransactionCancelled, Exception);

// "Одна из вложенных транзакций была отменена"
QString NestedTransactionCancelledText();

// The steps of an inner level on the server.
enum class TSavepointStep { Set, Release, RollbackTo };
// The statement of Step for the inner level Level (2 and up) of a server
// kind: SAVEPOINT / RELEASE SAVEPOINT / ROLLBACK TO SAVEPOINT on PostgreSQL
// and Oracle, SAVE TRANSACTION / ROLLBACK TRANSACTION on MS SQL Server
// (which has no release: the empty text). Empty for every step of a server
// without savepoints.
QString SavepointSQL(TServerKind Kind, TSavepointStep Step, int Level);
bool HasSavepoints(TServerKind Kind);

// Hook is called with the id of each inner level the server undoes (rolled
// back to its savepoint, the levels inside it closed before), so what a
// writer noted of that level's work goes with it. Level ids are unique over
// the process: a note of another manager's level is never taken for it.
void OnInnerLevelUndone(std::function<void(int64_t LevelId)> Hook);

class TNestedTransactionManager {
 public:
  // Raises when the connection is already inside a transaction (which is
  // rolled back first).
  explicit TNestedTransactionManager(TADOConnection& Connection);
  // Rolls back a transaction still open.
  ~TNestedTransactionManager();
  TNestedTransactionManager(const TNestedTransactionManager&) = delete;
  TNestedTransactionManager& operator=(const TNestedTransactionManager&) = delete;

  // Forgets every level, as a manager made new for a new session: the levels
  // of the session before are ended (their scopes find them closed).
  void Restart();

  // While Reason is not empty no outermost level opens: the writer gets
  // ENestedTransactionError with Reason (a database the program must not
  // write to).
  void SetWritesRefused(const QString& Reason) { FWritesRefused = Reason; }

  // Count > 0, checked against the connection; raises when they disagree.
  bool InTransaction();
  QString ADOConnectionErrors() const;
  // The depth: the number of open levels.
  int Count() const { return FCount; }
  // Whether the innermost open level is marked failed: its work cannot
  // stand, and its close rolls it back and answers false.
  bool Failed() const { return FCount > 0 && FFailed.last(); }
  TADOConnection& Connection() const { return FConnection; }
  // The identity of open level Level (1 for the outermost), unique over the
  // process; 0 when that level is not open.
  int64_t LevelId(int Level) const { return Level >= 1 && Level <= FCount ? FLevelIds[Level - 1] : 0; }

 private:
  friend class TTransactionLevel;

  // Opens a level. When the outermost begin fails (the connection refuses,
  // or the manager is out of step with it) the connection is rolled back,
  // the manager goes back to level 0 and ENestedTransactionError is raised;
  // when an inner level's savepoint is refused, the level around it is
  // marked failed and the error raised, the depth unchanged.
  void BeginTrans();
  // Closes the innermost level. True when its work stands (committed, or
  // released into the level around it); false when it was cancelled: a
  // level marked failed, a refused release or commit, or no open level. A
  // cancelled inner level is rolled back to its savepoint; only when that
  // is impossible (no savepoints, or the rollback refused) is the level
  // around it marked failed. After a failure that rolled the connection
  // back the manager is at level 0.
  [[nodiscard]] bool CommitTrans();
  // Closes the innermost level as failed, as CommitTrans does a cancelled one.
  void RollbackTrans();

  // Undoes the innermost inner level on the server; false when it could
  // not be undone alone.
  bool RollbackToSavepoint();
  // Rolls the connection back after a failure and ends every level: the
  // server has dropped the whole nest, so no level of it can stand.
  void Abandon();
  TADOConnection& FConnection;
  int FCount = 0;
  QList<bool> FFailed;
  QList<int64_t> FLevelIds;
  // Whether the inner levels of the open nest are savepoints (the server
  // kind of the connection when the outermost level began).
  bool FSavepoints = false;
  QString FWritesRefused;
};

}  // namespace tavex
