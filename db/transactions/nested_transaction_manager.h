#pragma once
// TNestedTransactionManager: nested levels over the one flat transaction of
// a connection. Only the outermost level begins, commits or rolls back; a
// failed level marks the level around it, so the outermost close rolls the
// whole nest back. The data module replaces it after each completed
// connection.
//
// A writer's pattern:
//   manager.BeginTrans();            // raises when no transaction could be opened
//   try { ...writes...; manager.CommitTransOrRaise(); }
//   catch (...) { manager.RollbackAll(); throw; }

#include <QList>
#include <QString>

#include "platform/system/exception.h"

namespace tavex {

class TADOConnection;

// A level could not be opened: the writer must not write.
TAVEX_EXCEPTION(ENestedTransactionError, Exception);
// The level closed with a commit was cancelled (an inner level failed, or
// the server refused the commit): nothing of it was written.
TAVEX_EXCEPTION(ENestedTransactionCancelled, Exception);

// "Одна из вложенных транзакций была отменена"
QString NestedTransactionCancelledText();

class TNestedTransactionManager {
 public:
  // Raises when the connection is already inside a transaction (which is
  // rolled back first).
  explicit TNestedTransactionManager(TADOConnection& Connection);
  // Rolls back a transaction still open.
  ~TNestedTransactionManager();
  TNestedTransactionManager(const TNestedTransactionManager&) = delete;
  TNestedTransactionManager& operator=(const TNestedTransactionManager&) = delete;

  // Opens a level. When that fails (the connection refuses, or the manager
  // is out of step with it) the connection is rolled back, the manager goes
  // back to level 0 and ENestedTransactionError is raised.
  void BeginTrans();
  // Closes the innermost level. True when its work stands (committed, or
  // left to the outer levels); false when it was cancelled: a cancelled
  // inner level, a refused commit, or no open level. After a failure that
  // rolled the connection back the manager is at level 0.
  [[nodiscard]] bool CommitTrans();
  // CommitTrans that raises ENestedTransactionCancelled in place of false.
  void CommitTransOrRaise();
  // Closes the innermost level as failed.
  void RollbackAll();
  // Count > 0, checked against the connection; raises when they disagree.
  bool InTransaction();
  QString ADOConnectionErrors() const;
  int Count() const { return FCount; }
  TADOConnection& Connection() const { return FConnection; }

 private:
  // Rolls the connection back after a failure and ends every level: the
  // server has dropped the whole nest, so no level of it can stand.
  void Abandon();
  TADOConnection& FConnection;
  int FCount = 0;
  QList<bool> FFailed;
};

}  // namespace tavex
