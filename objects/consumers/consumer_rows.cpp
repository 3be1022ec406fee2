#include "objects/consumers/consumer_rows.h"

#include "core/log/log.h"
#include "db/transactions/nested_transaction_manager.h"
#include "db/transactions/transaction_level.h"
#include "objects/model/object_rows.h"
#include "objects/rows/rows.h"
#include "objects/typelib/interfaces.h"
#include "db/module/work_module.h"

namespace tavex {

namespace {

void LogConsumerFailure(TNestedTransactionManager& Manager, const QString& Where, const QString& Reason) {
  LogMessage(Where + Reason, lpMain);
  // The manager's text starts with its own heading line.
  const QString errors = Manager.ADOConnectionErrors();
  if (!errors.isEmpty()) LogMessage(errors, lpMain);
}

}  // namespace

QVariant ConsumerDateValue(TDateTime Value) {
  if (Value <= 0) return QVariant(QMetaType::fromType<QString>());
  // Text, not a date-time: the driver would send a date-time in UTC.
  return DateTimeToQDateTime(Value).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

QVariant ConsumerIntValue(int32_t Value, bool Null) {
  return Null ? QVariant(QMetaType::fromType<int>()) : QVariant(Value);
}

int32_t ConsumerInt(const TField& Field) { return Field.IsNull() ? 0 : Field.AsInteger(); }
double ConsumerFloat(const TField& Field) { return Field.IsNull() ? 0.0 : Field.AsFloat(); }
QString ConsumerText(const TField& Field) { return Field.IsNull() ? QString() : Field.AsString(); }
TDateTime ConsumerDate(const TField& Field) { return Field.IsNull() ? TDateTime(0) : Field.AsDateTime(); }
bool ConsumerBool(const TField& Field) { return !Field.IsNull() && Field.AsBoolean(); }

void RunConsumerLevel(const QString& Where, const std::function<void()>& Body) {
  TTransactionLevel level(ObjectsTransactions());
  try {
    Body();
  } catch (const std::exception& e) {
    LogConsumerFailure(level.Manager(), Where, QString::fromUtf8(e.what()));
    throw;
  }
  // The commit closes the level whatever its outcome.
  if (!level.TryCommit()) {
    LogConsumerFailure(level.Manager(), Where, NestedTransactionCancelledText());
    throw ENestedTransactionCancelled(NestedTransactionCancelledText());
  }
}

void LinkConsumerRows(int32_t ConsumerID, int32_t ConsumingObjectID, bool IsStandby, const QString& Where) {
  RunConsumerLevel(Where, [&] {
    // The link's row belongs to the consumer (a consuming object is a row of
    // its own table, no network object): the consumer is taken first (so two
    // users linking the same pair at once write one row) and its raise
    // counted as this program's own edit.
    LockObjectsForOwnItems({ConsumerID});
    const QList<TSQLParameter> params{{QStringLiteral("ConsumerID"), ConsumerID},
                                      {QStringLiteral("ObjectID"), ConsumingObjectID},
                                      {QStringLiteral("Standby"), IsStandby}};
    if (ExecRows(QStringLiteral("UPDATE ConsumingObjectConsumers SET IsStandby = :Standby WHERE ConsumerID = "
                                ":ConsumerID AND ConsumingObjectID = :ObjectID"),
                 params) == 0)
      ExecRows(QStringLiteral("INSERT INTO ConsumingObjectConsumers (ConsumerID, ConsumingObjectID, IsStandby) "
                              "VALUES (:ConsumerID, :ObjectID, :Standby)"),
               params);
  });
}

int UnlinkConsumerRows(int32_t ConsumerID, int32_t ConsumingObjectID) {
  TTransactionLevel level(ObjectsTransactions());
  try {
    // As the link's write: the consumer first, as this program's own edit.
    LockObjectsForOwnItems({ConsumerID});
    const int deleted =
        ExecRows(QStringLiteral("DELETE FROM ConsumingObjectConsumers WHERE ConsumerID = :ConsumerID AND "
                                "ConsumingObjectID = :ObjectID"),
                 {{QStringLiteral("ConsumerID"), ConsumerID}, {QStringLiteral("ObjectID"), ConsumingObjectID}});
    level.Commit();
    return deleted;
  } catch (...) {
    level.Rollback();
    throw;
  }
}

void ConsumerListIndexError(int32_t Index) {
  throw EObjectListIndexError(QStringLiteral("Индекс списка вне диапазона (%1)").arg(Index));
}

}  // namespace tavex
