#pragma once
// TNestedTransactionManager: nested levels over the one flat transaction of
// a connection. Only the outermost level begins, commits or rolls back; a
// failed level marks the level around it, so the outermost close rolls the
// whole nest back. (The first form: the data module replaces it after each
// completed connection.)

#include <QList>
#include <QString>

namespace tavex {

class TADOConnection;

class TNestedTransactionManager {
 public:
  // Raises when the connection is already inside a transaction (which is
  // rolled back first).
  explicit TNestedTransactionManager(TADOConnection& Connection);
  // Rolls back a transaction still open.
  ~TNestedTransactionManager();
  TNestedTransactionManager(const TNestedTransactionManager&) = delete;
  TNestedTransactionManager& operator=(const TNestedTransactionManager&) = delete;

  void BeginTrans();
  // True when the level's work stands; false when it was cancelled.
  bool CommitTrans();
  // Closes the innermost level as failed.
  void RollbackAll();
  // Count > 0, checked against the connection; raises when they disagree.
  bool InTransaction();
  QString ADOConnectionErrors() const;
  int Count() const { return FCount; }
  TADOConnection& Connection() const { return FConnection; }

 private:
  void RollbackConnection();
  TADOConnection& FConnection;
  int FCount = 0;
  QList<bool> FFailed;
};

}  // namespace tavex
