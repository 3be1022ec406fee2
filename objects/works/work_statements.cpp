#include "objects/works/work_statements.h"

#include "core/log/log.h"
#include "db/transactions/nested_transaction_manager.h"
#include "objects/typelib/interfaces.h"
#include "platform/data/dataset.h"

namespace tavex {

TDateTime WorksFieldDate(const TField& Field) { return Field.IsNull() ? 0 : Field.AsDateTime(); }

void WorksListIndexError(int32_t Index) {
  throw EObjectListIndexError(QStringLiteral("Индекс списка вне диапазона (%1)").arg(Index));
}

void FailWorksSave(const QString& Where, const std::exception& e) {
  LogMessage(Where + QString::fromUtf8(e.what()), lpMain);
  const QString errors = ObjectsTransactions().ADOConnectionErrors();
  if (!errors.isEmpty())
    LogMessage(QStringLiteral("В данной транзакции произошли следующие ошибки:\n") + errors, lpMain);
  throw;
}

}  // namespace tavex
