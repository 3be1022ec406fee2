/*
 * Carries the steps that an item's save shares with the others: taking its locks, committing, and
 * turning server errors into the user's words. LockItemObject and LockStoredItem take row locks
 * that last until the transaction ends, so they have to run inside the save's own level and before
 * its writes. CommitItemSave leaves a note in TMaybeStoredItem when the outcome is unknown, and
 * TakeMaybeStoredItem settles that note at the next save. In a catch, RaiseItemRowsLocked and
 * RaiseForeignKeyRefusal return on errors that are not theirs, so they go before FailWorksSave,
 * which does not return.
 */
#include "objects/works/work_statements.h"

#include <QDateTime>

#include "core/log/log.h"
#include "db/transactions/nested_transaction_manager.h"
#include "db/transactions/transaction_level.h"
#include "objects/typelib/interfaces.h"
#include "db/services/references.h"
#include "objects/model/object_rows.h"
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
  // The bare throw keeps the type of the exception being handled; with none being handled it would
  // end the program.
  throw;
}

void RaiseItemRowsLocked(TTransactionLevel& Level, const std::exception& e, const QString& NotWritten,
                         const QString& Where) {
  if (!IsLockTimeout(e) && !IsDeadlock(e)) return;
  LogMessage(Where + QString::fromUtf8(e.what()), lpMain);
  // Undone first: the text asks the server who holds the rows.
  Level.Rollback();
  QString what = NotWritten;
  // An empty text has no first character to raise, hence the test.
  if (!what.isEmpty()) what[0] = what[0].toUpper();
  throw ERowsLocked(IsDeadlock(e) ? DeadlockText(what) : LockTimeoutText(what));
}

EDatabaseError ItemObjectGone(int32_t ObjectID, const QString& NotWritten) {
  return EDatabaseError(QStringLiteral("Объект (код %1) удалён другим пользователем: %2").arg(ObjectID).arg(NotWritten));
}

void LockItemObject(int32_t ObjectID, const QString& NotWritten) {
  if (ObjectID < 1) return;
  const auto gone = [&] { return ItemObjectGone(ObjectID, NotWritten); };
  // Where the server holds versions, the item's write raises the object's:
  // its row is taken first (as every writer of an object's rows takes it)
  // and the raise is noted as this program's own, so its open card of the
  // object is not refused for the item.
  if (ServerType() == kPostgreSQL) {
    if (!TryLockObjectForOwnItems(ObjectID)) throw gone();
    return;
  }
  TRowsQuery q;
  TQueryGuard close{q};
  // SQL Server has no FOR UPDATE on a plain SELECT, so a table hint does the work there: HOLDLOCK
  // keeps the shared lock to the end of the transaction.
  const QString lock = ServerType() == kMSSQLServer ? QString() : QStringLiteral(" FOR UPDATE");
  const QString hint = ServerType() == kMSSQLServer ? QStringLiteral(" WITH (HOLDLOCK, ROWLOCK)") : QString();
  OpenRows(q, QStringLiteral("SELECT Наименование FROM Objects") + hint + QStringLiteral(" WHERE Код_объекта = :ObjectID") + lock,
           {{QStringLiteral("ObjectID"), ObjectID}});
  if (!q.IsEmpty()) return;
  throw gone();
}

void LockStoredItem(const QString& Table, const QString& KeyColumn, int32_t ID, const QString& Gone, bool KeyShare) {
  // A new item (-1), or one whose reload found no row (0), has nothing to lock.
  if (ID < 1) return;
  TRowsQuery q;
  TQueryGuard close{q};
  // Table and KeyColumn are the callers' constants, never outside text.
  const QString lock = ServerType() == kMSSQLServer                 ? QString()
                       : KeyShare && ServerType() == kPostgreSQL ? QStringLiteral(" FOR KEY SHARE")
                                                                   : QStringLiteral(" FOR UPDATE");
  // UPDLOCK makes a second saver wait at this read. With shared locks alone both would pass it and
  // then deadlock on their updates.
  const QString hint = ServerType() != kMSSQLServer ? QString()
                       : KeyShare                   ? QStringLiteral(" WITH (HOLDLOCK, ROWLOCK)")
                                                    : QStringLiteral(" WITH (UPDLOCK, HOLDLOCK, ROWLOCK)");
  // For the table Работа on PostgreSQL this gives "SELECT Код_работы FROM Работа WHERE Код_работы
  // = :ID FOR UPDATE".
  OpenRows(q, QStringLiteral("SELECT %2 FROM %1%3 WHERE %2 = :ID%4").arg(Table, KeyColumn, hint, lock),
           {{QStringLiteral("ID"), ID}});
  if (!q.IsEmpty()) return;
  q.Close();
  // Deletions are filed under the table's name with a suffix; the newest comes first, and its user
  // and date go into the refusal.
  OpenRows(q,
           QStringLiteral("SELECT Пользователь, Дата FROM Архив_изменений WHERE Таблица = :Table AND Код_записи = :ID "
                          "ORDER BY Код_изменения DESC"),
           {{QStringLiteral("Table"), Table + QStringLiteral(" - удаление!")}, {QStringLiteral("ID"), ID}});
  QString who;
  if (!q.IsEmpty()) {
    q.First();
    const QString date = q.Fields(1).IsNull() ? QString()
                                              : DateTimeToQDateTime(q.Fields(1).AsDateTime())
                                                    .toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    // Gives " (ПК-7\Сменщик, 05.03.2026 14:20:00)", or the name alone when the date is NULL.
    // Without an audit row the text stays empty and %1 vanishes from Gone.
    who = QStringLiteral(" (%1%2)").arg(q.Fields(0).AsString(), date.isEmpty() ? QString() : QStringLiteral(", ") + date);
  }
  throw EItemDeleted(Gone.arg(who));
}

void CommitItemSave(TTransactionLevel& Level, const QString& MayBeStored, TMaybeStoredItem& Pending, int32_t Key,
                    int32_t Change) {
  if (Level.TryCommit()) {
    Pending = {};
    return;
  }
  // The outcome is unknown only when the outermost level was committing and the link is gone; any
  // other failure is reported as a cancelled transaction.
  if (Level.Level() == 1 && !Level.Manager().Connection().Connected()) {
    Pending = {Key, Change};
    LogMessage(QStringLiteral("CommitItemSave: ответ сервера на завершение транзакции потерян вместе с соединением: "
                              "строка %1 могла быть записана")
                   .arg(Key),
               lpMain);
    throw EDatabaseError(QStringLiteral("Связь с сервером потеряна при записи: %1. Когда связь восстановится, "
                                        "перечитайте карточку или запишите ещё раз: дважды не запишется.")
                             .arg(MayBeStored));
  }
  throw ENestedTransactionCancelled(NestedTransactionCancelledText());
}

bool TakeMaybeStoredItem(const QString& Table, TMaybeStoredItem& Pending, int32_t& ID, int32_t& LastChange) {
  if (Pending.ID < 1) return false;
  TRowsQuery q;
  TQueryGuard close{q};
  // The audit row is written in the save's own transaction: there, it
  // committed.
  OpenRows(q,
           QStringLiteral("SELECT count(*) FROM Архив_изменений WHERE Таблица = :Table AND Код_записи = :ID "
                          "AND Код_изменения = :Change"),
           {{QStringLiteral("Table"), Table}, {QStringLiteral("ID"), Pending.ID}, {QStringLiteral("Change"), Pending.Change}});
  const bool stored = !q.IsEmpty() && q.Fields(0).AsInteger() > 0;
  if (stored) {
    ID = Pending.ID;
    LastChange = Pending.Change;
  }
  // Cleared whether the row was found or not. If the query itself raises, this is not reached and
  // the next save can ask again.
  Pending = {};
  return stored;
}

void RaiseForeignKeyRefusal(const std::exception& e, const QString& NotWritten) {
  // An error already put into the user's words goes on unchanged instead of being worded twice.
  if (dynamic_cast<const EForeignKeyRefusal*>(&e)) throw;
  const auto* ado = dynamic_cast<const EADOException*>(&e);
  if (!ado || !IsForeignKeyError(ado->Error())) return;
  LogMessage(QStringLiteral("Запись отклонена внешним ключом: ") + ado->Error().Description, lpMain);
  QString text = ForeignKeyRefusalText(ado->Error()) + QStringLiteral(": ") + NotWritten;
  text[0] = text[0].toUpper();
  throw EForeignKeyRefusal(text, ado->Error());
}

}  // namespace tavex
