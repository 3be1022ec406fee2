#include "db/transactions/nested_transaction_manager.h"

#include "core/log/log.h"
#include "platform/data/connection.h"

namespace tavex {
namespace {

void LogLevel(const char* text, int level) {
  LogMessage(QString::fromUtf8(text).arg(level), lpMain);
}

void LogCause(const std::exception& e) {
  const auto* own = dynamic_cast<const Exception*>(&e);
  LogMessage(QStringLiteral("TNestedTransactionManager: %1").arg(own ? own->Message() : QString::fromUtf8(e.what())),
             lpMain);
}

}  // namespace

QString NestedTransactionCancelledText() { return QStringLiteral("Одна из вложенных транзакций была отменена"); }

TNestedTransactionManager::TNestedTransactionManager(TADOConnection& Connection) : FConnection(Connection) {
  if (FConnection.InTransaction()) {
    FConnection.RollbackTrans();
    throw Exception(QStringLiteral("TNestedTransactionManager обнаружил внешнюю транзакцию"));
  }
}

TNestedTransactionManager::~TNestedTransactionManager() {
  if (FConnection.InTransaction()) {
    try {
      FConnection.RollbackTrans();
    } catch (...) {
    }
  }
}

void TNestedTransactionManager::Abandon() {
  FCount = 0;
  FFailed.clear();
  if (!FConnection.InTransaction()) return;
  try {
    FConnection.RollbackTrans();  // the connection leaves its transaction even when this fails
  } catch (const std::exception& e) {
    LogCause(e);
  }
}

bool TNestedTransactionManager::InTransaction() {
  const bool mine = FCount > 0;
  if (mine == FConnection.InTransaction()) return mine;
  LogLevel("TNestedTransactionManager.GetInTransaction: рассинхронизация с базой данных(уровень=%1)", FCount);
  throw Exception(QStringLiteral("TNestedTransactionManager рассинхронизирован с базой данных"));
}

void TNestedTransactionManager::BeginTrans() {
  try {
    if (!InTransaction()) FConnection.BeginTrans();
    ++FCount;
    FFailed.append(false);
    LogLevel("TNestedTransactionManager.BeginTrans: Начало транзакции(уровень=%1)", FCount);
  } catch (const std::exception& e) {
    // Writing on without a transaction would commit every statement on its
    // own: the writer gets the error instead.
    LogLevel("TNestedTransactionManager.BeginTrans: ошибка при открытии транзакции(уровень=%1)", FCount);
    LogCause(e);
    const int level = FCount;
    Abandon();
    const auto* own = dynamic_cast<const Exception*>(&e);
    throw ENestedTransactionError(
        QStringLiteral("Не удалось открыть транзакцию (уровень=%1): %2")
            .arg(level + 1)
            .arg(own ? own->Message() : QString::fromUtf8(e.what())));
  }
}

bool TNestedTransactionManager::CommitTrans() {
  try {
    if (!InTransaction()) return false;
    const bool result = !FFailed[FCount - 1];
    if (FCount == 1) {
      if (result)
        FConnection.CommitTrans();
      else
        FConnection.RollbackTrans();
    }
    if (result)
      LogLevel("TNestedTransactionManager.CommitTrans: завершение транзакции(уровень=%1)", FCount);
    else
      LogLevel("TNestedTransactionManager.CommitTrans: отмена транзакции по причине отмены вложенной транзакции(уровень=%1)",
               FCount);
    --FCount;
    FFailed.removeLast();
    if (FCount > 0 && !result) FFailed[FCount - 1] = true;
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

void TNestedTransactionManager::CommitTransOrRaise() {
  if (!CommitTrans()) throw ENestedTransactionCancelled(NestedTransactionCancelledText());
}

void TNestedTransactionManager::RollbackAll() {
  try {
    if (!InTransaction()) return;
    if (FCount == 1) FConnection.RollbackTrans();
    LogLevel("TNestedTransactionManager.RollbackAll: откат транзакции(уровень=%1)", FCount);
    --FCount;
    FFailed.removeLast();
    if (FCount > 0) FFailed[FCount - 1] = true;
  } catch (const std::exception& e) {
    LogLevel("TNestedTransactionManager.RollbackAll: ошибка при откате транзакции(уровень=%1)", FCount);
    LogCause(e);
    Abandon();
  }
}

QString TNestedTransactionManager::ADOConnectionErrors() const {
  if (FConnection.Errors().isEmpty()) return QString();
  QString out = QStringLiteral("В данной транзакции произошли следующие ошибки:\n");
  for (const TADOError& e : FConnection.Errors()) out += e.Description + QLatin1Char('\n');
  return out;
}

}  // namespace tavex
