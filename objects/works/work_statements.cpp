#include "objects/works/work_statements.h"

#include "core/log/log.h"
#include "db/transactions/nested_transaction_manager.h"
#include "objects/typelib/interfaces.h"
#include "db/services/references.h"
#include "platform/data/dataset.h"
#include "platform/data/errors.h"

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

void LockItemObject(int32_t ObjectID, const QString& NotWritten) {
  if (ObjectID < 1) return;
  TRowsQuery q;
  TQueryGuard close{q};
  // FOR KEY SHARE: other saves of the object and its items go on; only its
  // delete waits.
  const QString lock = ServerType() == kPostgreSQL    ? QStringLiteral(" FOR KEY SHARE")
                       : ServerType() == kMSSQLServer ? QString()
                                                      : QStringLiteral(" FOR UPDATE");
  const QString hint = ServerType() == kMSSQLServer ? QStringLiteral(" WITH (HOLDLOCK, ROWLOCK)") : QString();
  OpenRows(q, QStringLiteral("SELECT Наименование FROM Objects") + hint + QStringLiteral(" WHERE Код_объекта = :ObjectID") + lock,
           {{QStringLiteral("ObjectID"), ObjectID}});
  if (!q.IsEmpty()) return;
  throw EDatabaseError(QStringLiteral("Объект (код %1) удалён другим пользователем: %2").arg(ObjectID).arg(NotWritten));
}

void RaiseForeignKeyRefusal(const std::exception& e, const QString& NotWritten) {
  if (dynamic_cast<const EForeignKeyRefusal*>(&e)) throw;
  const auto* ado = dynamic_cast<const EADOException*>(&e);
  if (!ado || !IsForeignKeyError(ado->Error())) return;
  LogMessage(QStringLiteral("Запись отклонена внешним ключом: ") + ado->Error().Description, lpMain);
  QString text = ForeignKeyRefusalText(ado->Error()) + QStringLiteral(": ") + NotWritten;
  text[0] = text[0].toUpper();
  throw EForeignKeyRefusal(text, ado->Error());
}

}  // namespace tavex
