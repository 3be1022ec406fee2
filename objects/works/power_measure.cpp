/*
 * Holds a measurement as four parallel lists (value kind keys, names, units and values) and moves
 * them to and from the database. SetMeasureTypeID builds all four from the catalogue, and the
 * indexed accessors rely on their equal length. Post writes the measurement and its values in one
 * transaction level, then adds an audit row and checks the version before the commit. Refresh has
 * to set the kind before it reads values, because each value finds its position through the kind
 * keys.
 */
#include "objects/works/power_measure.h"

#include "db/module/work_module.h"
#include "db/statements/obj_modify_query.h"
#include "db/transactions/nested_transaction_manager.h"
#include "db/transactions/transaction_level.h"
#include "objects/rows/rows.h"
#include "objects/works/work_statements.h"
#include "platform/data/dataset.h"

namespace tavex {

const TDispatchTable& TPowerMeasure::DispatchTable() const {
  return InterfaceDispatchTable<TPowerMeasure, IPowerMeasure>();
}

bool TPowerMeasure::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IPowerMeasure::IID) {
    *obj = static_cast<IPowerMeasure*>(this);
    return true;
  }
  return TAutoObject::GetInterface(iid, obj);
}

// Testing FValues alone also covers names and units, since SetMeasureTypeID gives the lists one
// length. With three values, 0 to 2 pass and 3 is refused.
void TPowerMeasure::CheckIndex(int32_t Index) const {
  if (Index < 0 || Index >= FValues.size()) WorksListIndexError(Index);
}

double TPowerMeasure::Values(int32_t Index) {
  CheckIndex(Index);
  return FValues[Index];
}

void TPowerMeasure::SetValues(int32_t Index, double Value) {
  CheckIndex(Index);
  // Writing the same number again leaves FModified alone, so a later Post still has nothing to do.
  if (FValues[Index] == Value) return;
  FValues[Index] = Value;
  FModified = true;
}

QString TPowerMeasure::ValueNames(int32_t Index) {
  CheckIndex(Index);
  return FValueNames[Index];
}

QString TPowerMeasure::ValueUnits(int32_t Index) {
  CheckIndex(Index);
  return FValueUnits[Index];
}

void TPowerMeasure::SetMeasureDate(TOleDate Value) {
  FMeasureDate = Value.Value;
  FModified = true;
}

// Replaces the whole set of values, even when Value is the current kind: the numbers entered so
// far go back to 0 and the measurement counts as modified.
void TPowerMeasure::SetMeasureTypeID(int32_t Value) {
  // Read into locals first: a failed read leaves the measurement as it was.
  QString typeString = FMeasureTypeString;
  QList<int32_t> ids;
  QList<QString> names, units;
  TRowsQuery q;
  {
    TQueryGuard close{q};
    OpenRows(q,
                   QStringLiteral("SELECT Описание FROM Справочник_типов_измерений WHERE Код_типа_измерения = "
                                  ":MeasureTypeID"),
                   {{QStringLiteral("MeasureTypeID"), Value}});
    if (!q.IsEmpty()) {
      q.First();
      typeString = q.Fields(0).AsString();
    }
    OpenRows(q,
                   QStringLiteral("SELECT Код_типа_значения, Наименование, Единица_измерения FROM "
                                  "Спр_типов_значений_измерений WHERE Код_типа_измерения = :MeasureTypeID "
                                  "ORDER BY Код_типа_значения"),
                   {{QStringLiteral("MeasureTypeID"), Value}});
    // Positions follow the value kind's key: keys 3, 7 and 9 become indexes 0, 1 and 2 in each
    // list. The three appends must stay together or a name would drift from its unit.
    for (q.First(); !q.Eof(); q.Next()) {
      ids.append(q.Fields(0).AsInteger());
      names.append(q.Fields(1).AsString());
      units.append(q.Fields(2).AsString());
    }
  }
  FMeasureTypeID = Value;
  FMeasureTypeString = typeString;
  FValueTypeIDs = ids;
  FValueNames = names;
  FValueUnits = units;
  // The old numbers belonged to the former positions, so the new list starts at 0 with one entry
  // per value kind.
  FValues = QList<double>(ids.size(), 0.0);
  FModified = true;
}

void TPowerMeasure::Post() {
  // An unmodified measurement returns before any transaction or lock is taken.
  if (!FModified) return;
  TNestedTransactionManager& manager = ObjectsTransactions();
  int32_t key = FMeasureID;
  int32_t lastChange = FLastChange;
  TTransactionLevel level(manager);
  try {
    // Takes up an earlier save whose commit answer was lost. The key and version are copied again
    // because the call is handed the members they came from.
    if (TakeMaybeStoredItem(QStringLiteral("Измерение"), FMaybeStored, FMeasureID, FLastChange)) {
      key = FMeasureID;
      lastChange = FLastChange;
    }
    const int32_t objectID = FPowerObject ? FPowerObject->Id() : 0;
    // The object is locked before the measurement, the same order the other saves use, so that two
    // of them do not wait for each other in a circle.
    LockItemObject(objectID, QStringLiteral("измерение не записано"));
    LockStoredItem(QStringLiteral("Измерение"), QStringLiteral("Код_измерения"), FMeasureID,
                   QStringLiteral("Измерение удалено другим пользователем%1: изменения не записаны"));
    TObjModifyQuery row(QStringLiteral("Измерение"), QStringLiteral("Код_измерения"), FMeasureID);
    row.AddFKAttribute(QStringLiteral("Код_объекта"), objectID);
    row.AddFKAttribute(QStringLiteral("Код_типа_измерения"), FMeasureTypeID);
    row.AddDateTimeAttribute(QStringLiteral("Дата_измерения"), FMeasureDate);
    // The value rows below need this key; a new measurement still has -1 in FMeasureID.
    key = row.Exec(false, true);
    TRowsQuery q;
    TQueryGuard close{q};
    // Clearing the old rows first also removes those of a former kind, which the new list would
    // not overwrite. The INSERT follows in the same transaction level.
    ExecRows(q, QStringLiteral("DELETE FROM Значения_измерений WHERE Код_измерения = :MeasureID"),
                       {{QStringLiteral("MeasureID"), key}});
    // All values in one statement; the values are bound as numbers, so no
    // decimal separator of the process's locale reaches the server.
    if (!FValues.isEmpty()) {
      // The INSERT is built only for a filled list, because VALUES with no row after it is not a
      // valid statement.
      QStringList rows;
      QList<TSQLParameter> params{{QStringLiteral("MeasureID"), key}};
      for (qsizetype i = 0; i < FValues.size(); ++i) {
        // Each arg call replaces both %1 marks with the index. Two values give (:MeasureID,
        // :Type0, :Value0), (:MeasureID, :Type1, :Value1) and five parameters, since :MeasureID is
        // bound once for all rows.
        rows << QStringLiteral("(:MeasureID, :Type%1, :Value%1)").arg(i);
        params << TSQLParameter{QStringLiteral("Type%1").arg(i), FValueTypeIDs[i]}
               << TSQLParameter{QStringLiteral("Value%1").arg(i), FValues[i]};
      }
      ExecRows(q,
                         QStringLiteral("INSERT INTO Значения_измерений (Код_измерения, Код_типа_значения, Значение) "
                                        "VALUES ") +
                             rows.join(QStringLiteral(", ")),
                         params);
    }
    WriteAuditRow(QStringLiteral("Измерение"), key);
    // Another user's save of the same measure since it was read refuses this one.
    lastChange = CheckAuditVersion(QStringLiteral("Измерение"), key, FMeasureID > 0 ? FLastChange : -1, 0,
                                   [&](const QString& Who) {
                                     return QStringLiteral("Измерение изменено в базе данных другим пользователем%1 "
                                                           "после того, как было прочитано. Изменения не записаны, "
                                                           "чтобы не затереть чужие.")
                                         .arg(Who);
                                   });
    CommitItemSave(level, QStringLiteral("измерение могло быть сохранено"), FMaybeStored, key, lastChange);
  } catch (const std::exception& e) {
    const QString where = QStringLiteral("TPowerMeasure.Post: Не удалось сохранить Измерение! Откат транзакции вызван "
                                         "следующим исключением: ");
    // The order runs from particular causes to the general failure; one of these calls must throw,
    // as the lines below assume a committed save.
    RaiseForeignKeyRefusal(e, QStringLiteral("измерение не записано"));
    RaiseItemRowsLocked(level, e, QStringLiteral("измерение не записано"), where);
    FailWorksSave(where, e);
  }
  FMeasureID = key;
  FLastChange = lastChange;
  FModified = false;
}

// Reads the measurement's row into locals and closes that query before SetMeasureTypeID runs its
// own.
void TPowerMeasure::Refresh() {
  int32_t typeID = 0, lastChange = 0;
  TDateTime date = 0;
  {
    TRowsQuery q;
    TQueryGuard close{q};
    OpenRows(q,
             QStringLiteral("SELECT и.*, ") +
                 LastAuditColumn(QStringLiteral("Измерение"), QStringLiteral("и.Код_измерения"),
                                 QStringLiteral("Последнее_изменение")) +
                 QStringLiteral(" FROM Измерение и WHERE и.Код_измерения = :MeasureID"),
                   {{QStringLiteral("MeasureID"), FMeasureID}});
    if (q.IsEmpty()) {
      // A missing row drops the key only; kind, date and values stay as they were.
      FMeasureID = 0;
      return;
    }
    typeID = q.FieldByName(QStringLiteral("Код_типа_измерения")).AsInteger();
    date = WorksFieldDate(q.FieldByName(QStringLiteral("Дата_измерения")));
    lastChange = q.FieldByName(QStringLiteral("Последнее_изменение")).IsNull()
                     ? 0
                     : q.FieldByName(QStringLiteral("Последнее_изменение")).AsInteger();
  }
  // Must precede the value loop: it rebuilds FValueTypeIDs and zeroes FValues, so values read
  // earlier would be lost.
  SetMeasureTypeID(typeID);
  FMeasureDate = date;
  FLastChange = lastChange;
  TRowsQuery q;
  TQueryGuard close{q};
  OpenRows(q,
                 QStringLiteral("SELECT Код_типа_значения, Значение FROM Значения_измерений WHERE Код_измерения = "
                                ":MeasureID"),
                 {{QStringLiteral("MeasureID"), FMeasureID}});
  // Rows of value kinds the catalogue no longer lists are ignored; kinds
  // without a row keep 0.
  for (q.First(); !q.Eof(); q.Next()) {
    // With kind keys 3, 7 and 9, a row of kind 7 lands at index 1, and a row of kind 5 gives -1
    // and is passed over.
    const qsizetype i = FValueTypeIDs.indexOf(q.Fields(0).AsInteger());
    if (i >= 0 && !q.Fields(1).IsNull()) FValues[i] = q.Fields(1).AsFloat();
  }
  // Cleared last because SetMeasureTypeID above has set it.
  FModified = false;
}

}  // namespace tavex
