/*
 * Keeps a stack of open levels in FCount, FFailed and FLevelIds, which grow and shrink together,
 * and turns opening or closing a level into work on the connection: a real begin, commit or
 * rollback at depth 1, a savepoint statement or nothing deeper down. BeginTrans, CommitTrans and
 * RollbackTrans compare the stack with the connection through InTransaction before they touch the
 * server. A level that cannot be undone alone marks the one around it, so a cancellation moves
 * outward one close at a time. Process-wide hooks hear of each level rolled back to its savepoint.
 */
#include "db/transactions/nested_transaction_manager.h"

#include <atomic>
#include <mutex>
#include <vector>

#include "core/log/log.h"
#include "platform/data/connection.h"

namespace tavex {
namespace {

void LogLevel(const char* text, int level) {
  LogMessage(QString::fromUtf8(text).arg(level), lpMain);
}

QString CauseText(const std::exception& e) {
  const auto* own = dynamic_cast<const Exception*>(&e);
  return own ? own->Message() : QString::fromUtf8(e.what());
}

void LogCause(const std::exception& e) {
  LogMessage(QStringLiteral("TNestedTransactionManager: %1").arg(CauseText(e)), lpMain);
}

// Incremented before use, so the first id is 1 and 0 stays free as LevelId's answer for a level
// that is not open.
std::atomic<int64_t> LastLevelId{0};

// A function-local static is built on first use, so a hook can be registered during static
// initialization of another source file.
std::mutex& UndoneHooksLock() {
  static std::mutex lock;
  return lock;
}
std::vector<std::function<void(int64_t)>>& UndoneHooks() {
  static std::vector<std::function<void(int64_t)>> hooks;
  return hooks;
}

void LevelUndone(int64_t LevelId) {
  std::vector<std::function<void(int64_t)>> hooks;
  {
    std::lock_guard<std::mutex> hold(UndoneHooksLock());
    // The hooks run on a copy, outside the lock: the mutex is not recursive, and a hook that
    // registers another one would otherwise deadlock.
    hooks = UndoneHooks();
  }
  for (const auto& hook : hooks) hook(LevelId);
}

}  // namespace

// Hooks stay registered for the life of the process, so whatever Hook captures must live as long.
void OnInnerLevelUndone(std::function<void(int64_t LevelId)> Hook) {
  std::lock_guard<std::mutex> hold(UndoneHooksLock());
  UndoneHooks().push_back(std::move(Hook));
}

QString NestedTransactionCancelledText() { return QStringLiteral("Одна из вложенных транзакций была отменена"); }

bool HasSavepoints(TServerKind Kind) {
  return Kind == TServerKind::PostgreSQL || Kind == TServerKind::MSSQLServer || Kind == TServerKind::Oracle;
}

// A depth opened again reuses its name: two level 2 blocks in a row both set tavex_level_2, and
// the server resolves the name to the latest one.
QString SavepointSQL(TServerKind Kind, TSavepointStep Step, int Level) {
  // The name is built from the level number only: no outside text reaches it.
  const QString name = QStringLiteral("tavex_level_%1").arg(Level);
  switch (Kind) {
    case TServerKind::MSSQLServer:
      switch (Step) {
        case TSavepointStep::Set: return QStringLiteral("SAVE TRANSACTION ") + name;
        case TSavepointStep::Release: return QString();  // a savepoint ends with its transaction
        case TSavepointStep::RollbackTo: return QStringLiteral("ROLLBACK TRANSACTION ") + name;
      }
      break;
    case TServerKind::PostgreSQL:
    case TServerKind::Oracle:
      switch (Step) {
        case TSavepointStep::Set: return QStringLiteral("SAVEPOINT ") + name;
        // Oracle keeps a savepoint until the transaction ends.
        case TSavepointStep::Release:
          return Kind == TServerKind::PostgreSQL ? QStringLiteral("RELEASE SAVEPOINT ") + name : QString();
        case TSavepointStep::RollbackTo: return QStringLiteral("ROLLBACK TO SAVEPOINT ") + name;
      }
      break;
    case TServerKind::Unknown:
      break;
  }
  return QString();
}

TNestedTransactionManager::TNestedTransactionManager(TADOConnection& Connection) : FConnection(Connection) {
  if (FConnection.InTransaction()) {
    // Must happen before the throw: the destructor does not run for an object whose constructor
    // threw.
    FConnection.RollbackTrans();
    throw Exception(QStringLiteral("TNestedTransactionManager обнаружил внешнюю транзакцию"));
  }
}

TNestedTransactionManager::~TNestedTransactionManager() {
  if (FConnection.InTransaction()) {
    // A destructor is noexcept by default, so an exception leaving it would terminate the program.
    try {
      FConnection.RollbackTrans();
    } catch (...) {
    }
  }
}

void TNestedTransactionManager::Restart() {
  if (FConnection.InTransaction()) {
    try {
      FConnection.RollbackTrans();
    } catch (const std::exception& e) {
      LogCause(e);
    }
  }
  // Reached even when the rollback was refused. FWritesRefused is kept, so a write ban outlives
  // the restart.
  FCount = 0;
  FFailed.clear();
  FLevelIds.clear();
}

void TNestedTransactionManager::Abandon() {
  // The stack is emptied before the connection is touched, so the manager is at level 0 however
  // the rollback ends.
  FCount = 0;
  FFailed.clear();
  FLevelIds.clear();
  if (!FConnection.InTransaction()) return;
  try {
    FConnection.RollbackTrans();  // the connection leaves its transaction even when this fails
  } catch (const std::exception& e) {
    LogCause(e);
  }
}

bool TNestedTransactionManager::InTransaction() {
  const bool mine = FCount > 0;
  // Disagreement counts both ways: a transaction open at level 0, or none open while levels
  // remain.
  if (mine == FConnection.InTransaction()) return mine;
  LogLevel("TNestedTransactionManager.GetInTransaction: рассинхронизация с базой данных(уровень=%1)", FCount);
  throw Exception(QStringLiteral("TNestedTransactionManager рассинхронизирован с базой данных"));
}

void TNestedTransactionManager::BeginTrans() {
  // Kept apart from FCount, which Abandon resets, so the error still names the right level: a
  // failed third level has level = 2 and reports 3.
  const int level = FCount;
  if (level == 0 && !FWritesRefused.isEmpty()) {
    LogLevel("TNestedTransactionManager.BeginTrans: запись в базу данных запрещена(уровень=%1)", level);
    throw ENestedTransactionError(FWritesRefused);
  }
  try {
    if (!InTransaction()) {
      FConnection.BeginTrans();
      FSavepoints = HasSavepoints(FConnection.ServerKind());
    } else if (FSavepoints) {
      // FCount has not grown yet: with one level open this sets tavex_level_2, the name its close
      // builds from FCount = 2.
      FConnection.Execute(SavepointSQL(FConnection.ServerKind(), TSavepointStep::Set, FCount + 1));
    }
    // Counted only after the server accepted the step, so a refused savepoint leaves the depth
    // unchanged.
    ++FCount;
    FFailed.append(false);
    FLevelIds.append(++LastLevelId);
    LogLevel("TNestedTransactionManager.BeginTrans: Начало транзакции(уровень=%1)", FCount);
  } catch (const std::exception& e) {
    // Writing on without a transaction would commit every statement on its
    // own: the writer gets the error instead.
    LogLevel("TNestedTransactionManager.BeginTrans: ошибка при открытии транзакции(уровень=%1)", level);
    LogCause(e);
    if (level > 0 && FCount == level && FConnection.InTransaction()) {
      // The levels around stay open for their own writers to close; the
      // refused savepoint says the transaction can no longer be trusted.
      FFailed[FCount - 1] = true;
    } else {
      Abandon();
    }
    throw ENestedTransactionError(
        QStringLiteral("Не удалось открыть транзакцию (уровень=%1): %2").arg(level + 1).arg(CauseText(e)));
  }
}

bool TNestedTransactionManager::RollbackToSavepoint() {
  if (!FSavepoints) return false;
  try {
    FConnection.Execute(SavepointSQL(FConnection.ServerKind(), TSavepointStep::RollbackTo, FCount));
    // Hooks run once the statements are undone. An exception from a hook or from the release below
    // gives false, and the caller then marks the level around as failed.
    LevelUndone(FLevelIds[FCount - 1]);
    const QString release = SavepointSQL(FConnection.ServerKind(), TSavepointStep::Release, FCount);
    if (!release.isEmpty()) FConnection.Execute(release);
    return true;
  } catch (const std::exception& e) {
    LogLevel("TNestedTransactionManager.RollbackTrans: ошибка при откате к точке сохранения(уровень=%1)", FCount);
    LogCause(e);
    return false;
  }
}

bool TNestedTransactionManager::CommitTrans() {
  try {
    if (!InTransaction()) return false;
    // result says whether this level's work stands; undone says whether its cancellation leaves
    // the level around untouched.
    bool result = !FFailed[FCount - 1];
    bool undone = true;  // whether a cancelled inner level was undone alone
    if (FCount == 1) {
      if (result)
        FConnection.CommitTrans();
      else
        FConnection.RollbackTrans();
    } else if (FSavepoints) {
      if (result) {
        const QString release = SavepointSQL(FConnection.ServerKind(), TSavepointStep::Release, FCount);
        try {
          if (!release.isEmpty()) FConnection.Execute(release);
        } catch (const std::exception& e) {
          // A statement of the level failed and the transaction is aborted
          // since: the level is cancelled and undone.
          LogLevel("TNestedTransactionManager.CommitTrans: ошибка при завершении транзакции(уровень=%1)", FCount);
          LogCause(e);
          // The refused release left the savepoint in place, so the rollback below can still use
          // it.
          result = false;
        }
      }
      if (!result) undone = RollbackToSavepoint();
    } else {
      undone = result;  // a flat nest cannot undo a part of itself
    }
    if (result)
      LogLevel("TNestedTransactionManager.CommitTrans: завершение транзакции(уровень=%1)", FCount);
    else
      LogLevel("TNestedTransactionManager.CommitTrans: отмена транзакции по причине отмены вложенной транзакции(уровень=%1)",
               FCount);
    --FCount;
    FFailed.removeLast();
    FLevelIds.removeLast();
    // FCount is already lowered, so FCount - 1 is the level around. Without savepoints, a failed
    // level 3 marks level 2, whose commit then marks level 1, whose commit rolls everything back.
    if (FCount > 0 && !undone) FFailed[FCount - 1] = true;
    return result;
  } catch (const std::exception& e) {
    // A refused commit (the server rolls back), or the manager out of step:
    // nothing of the nest stands, so this is a cancellation, and the
    // manager starts again from level 0.
    LogLevel("TNestedTransactionManager.CommitTrans: ошибка при завершении транзакции(уровень=%1)", FCount);
    LogCause(e);
    Abandon();
    return false;
  }
}

void TNestedTransactionManager::RollbackTrans() {
  try {
    if (!InTransaction()) return;
    bool undone = true;
    // At depth 1 a refused rollback goes to the catch below, while a refused savepoint rollback
    // comes back as false and costs only the level around.
    if (FCount == 1)
      FConnection.RollbackTrans();
    else
      undone = RollbackToSavepoint();
    LogLevel("TNestedTransactionManager.RollbackTrans: откат транзакции(уровень=%1)", FCount);
    --FCount;
    FFailed.removeLast();
    FLevelIds.removeLast();
    if (FCount > 0 && !undone) FFailed[FCount - 1] = true;
  } catch (const std::exception& e) {
    LogLevel("TNestedTransactionManager.RollbackTrans: ошибка при откате транзакции(уровень=%1)", FCount);
    LogCause(e);
    Abandon();
  }
}

QString TNestedTransactionManager::ADOConnectionErrors() const {
  // The heading appears only with at least one error, so an empty text means none; two errors give
  // three lines, each ended by a newline.
  if (FConnection.Errors().isEmpty()) return QString();
  QString out = QStringLiteral("В данной транзакции произошли следующие ошибки:\n");
  for (const TADOError& e : FConnection.Errors()) out += e.Description + QLatin1Char('\n');
  return out;
}

}  // namespace tavex
