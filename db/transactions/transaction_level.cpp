#include "db/transactions/transaction_level.h"

#include "db/transactions/nested_transaction_manager.h"

namespace tavex {

TTransactionLevel::TTransactionLevel(TNestedTransactionManager& Manager) : FManager(Manager) {
  FManager.BeginTrans();
  FLevel = FManager.Count();
  FId = FManager.LevelId(FLevel);
  FOpen = true;
}

TTransactionLevel::~TTransactionLevel() { Rollback(); }

bool TTransactionLevel::OwnLevelIsInnermost() {
  // Levels opened inside this one cannot outlive it: a writer that left one
  // open has failed, and its work goes back with it.
  // A level the manager has ended already (the nest abandoned) is not
  // looked for again: a later level of the same depth belongs to another.
  if (FManager.LevelId(FLevel) != FId) return false;
  while (FManager.Count() > FLevel) FManager.RollbackTrans();
  return FManager.Count() == FLevel;
}

void TTransactionLevel::Commit() {
  if (!TryCommit()) throw ENestedTransactionCancelled(NestedTransactionCancelledText());
}

bool TTransactionLevel::TryCommit() {
  if (!FOpen) return false;
  FOpen = false;
  if (!OwnLevelIsInnermost()) return false;
  return FManager.CommitTrans();
}

void TTransactionLevel::Rollback() {
  if (!FOpen) return;
  FOpen = false;
  try {
    if (OwnLevelIsInnermost()) FManager.RollbackTrans();
  } catch (...) {
    // The manager logs and ends the nest itself when a rollback fails.
  }
}

}  // namespace tavex
