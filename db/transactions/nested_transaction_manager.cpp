#include "db/transactions/nested_transaction_manager.h"

#include "core/log/log.h"
#include "platform/data/connection.h"
#include "platform/system/exception.h"

namespace tavex {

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

void TNestedTransactionManager::RollbackConnection() {
  if (FConnection.InTransaction()) FConnection.RollbackTrans();
}

bool TNestedTransactionManager::InTransaction() {
  const bool mine = FCount > 0;
  if (mine == FConnection.InTransaction()) return mine;
  LogMessage(QStringLiteral("TNestedTransactionManager.GetInTransaction: рассинхронизация с базой данных(уровень=%1)")
                 .arg(FCount),
             lpMain);
  throw Exception(QStringLiteral("TNestedTransactionManager рассинхронизирован с базой данных"));
}

void TNestedTransactionManager::BeginTrans() {
  try {
    if (!InTransaction()) FConnection.BeginTrans();
    ++FCount;
    FFailed.append(false);
    LogMessage(QStringLiteral("TNestedTransactionManager.BeginTrans: Начало транзакции(уровень=%1)").arg(FCount), lpMain);
  } catch (const std::exception&) {
    LogMessage(QStringLiteral("TNestedTransactionManager.BeginTrans: ошибка при открытии транзакции(уровень=%1)").arg(FCount),
               lpMain);
    RollbackConnection();
  }
}

bool TNestedTransactionManager::CommitTrans() {
  bool result = false;
  try {
    if (!InTransaction()) return false;
    result = !FFailed[FCount - 1];
    if (FCount == 1) {
      if (result)
        FConnection.CommitTrans();
      else
        FConnection.RollbackTrans();
    }
    LogMessage(result ? QStringLiteral("TNestedTransactionManager.CommitTrans: завершение транзакции(уровень=%1)").arg(FCount)
                      : QStringLiteral("TNestedTransactionManager.CommitTrans: отмена транзакции по причине отмены "
                                       "вложенной транзакции(уровень=%1)")
                            .arg(FCount),
               lpMain);
    --FCount;
    FFailed.removeLast();
    if (FCount > 0 && !result) FFailed[FCount - 1] = true;
  } catch (const std::exception&) {
    LogMessage(QStringLiteral("TNestedTransactionManager.CommitTrans: ошибка при завершении транзакции(уровень=%1)").arg(FCount),
               lpMain);
    try {
      RollbackConnection();
    } catch (const std::exception&) {
    }
  }
  return result;
}

void TNestedTransactionManager::RollbackAll() {
  try {
    if (!InTransaction()) return;
    if (FCount == 1) FConnection.RollbackTrans();
    LogMessage(QStringLiteral("TNestedTransactionManager.RollbackAll: откат транзакции(уровень=%1)").arg(FCount), lpMain);
    --FCount;
    FFailed.removeLast();
    if (FCount > 0) FFailed[FCount - 1] = true;
  } catch (const std::exception&) {
    LogMessage(QStringLiteral("TNestedTransactionManager.RollbackAll: ошибка при откате транзакции(уровень=%1)").arg(FCount),
               lpMain);
    try {
      RollbackConnection();
    } catch (const std::exception&) {
    }
  }
}

QString TNestedTransactionManager::ADOConnectionErrors() const {
  if (FConnection.Errors().isEmpty()) return QString();
  QString out = QStringLiteral("В данной транзакции произошли следующие ошибки:\n");
  for (const TADOError& e : FConnection.Errors()) out += e.Description + QLatin1Char('\n');
  return out;
}

}  // namespace tavex
