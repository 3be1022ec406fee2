#pragma once
// TTransactionLevel: one level of the manager's nest for the length of a
// scope. It closes exactly the level it opened and no other:
//   TTransactionLevel level(manager);
//   ...writes...
//   level.Commit();
// Commit closes the level whatever the outcome and raises
// ENestedTransactionCancelled when its work could not stand. A level still
// open when the scope ends (an exception, an early return) is rolled back;
// an inner level rolls back to its savepoint, so the level around it stays
// usable and its writer decides.

#include <cstdint>

namespace tavex {

class TNestedTransactionManager;

class TTransactionLevel {
 public:
  // Opens a level; raises ENestedTransactionError when none could be opened.
  explicit TTransactionLevel(TNestedTransactionManager& Manager);
  // Rolls the level back when it is still open; never raises.
  ~TTransactionLevel();
  TTransactionLevel(const TTransactionLevel&) = delete;
  TTransactionLevel& operator=(const TTransactionLevel&) = delete;

  // Closes the level; raises ENestedTransactionCancelled when it was
  // cancelled (or closed already).
  void Commit();
  // Commit that answers false in place of raising.
  [[nodiscard]] bool TryCommit();
  // Closes the level as failed; nothing when it is closed already.
  void Rollback();

  bool IsOpen() const { return FOpen; }
  // The depth of this level in the nest (1 for the outermost).
  int Level() const { return FLevel; }
  TNestedTransactionManager& Manager() const { return FManager; }

 private:
  // Closes the levels left open inside this one, then answers whether this
  // level is still the manager's innermost (false when the manager has
  // already ended it, abandoning the nest).
  bool OwnLevelIsInnermost();
  TNestedTransactionManager& FManager;
  int FLevel = 0;
  int64_t FId = 0;
  bool FOpen = false;
};

}  // namespace tavex
