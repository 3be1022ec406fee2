/*
 * Reads the measured values that belong to a measuring type, and saves a measuring type together
 * with its list of them. PostMeasuringType hands SaveSpecialRecord two callbacks: one adds the
 * object type to the record's query, the other brings the stored values into line with the given
 * list. That second step compares keys, refuses to drop values that measurements use, then
 * deletes, updates and inserts.
 */
#include "ui/dictionaries/pages/measuring_types.h"

#include <QSet>
#include <QStringList>

#include "db/statements/obj_modify_query.h"
#include "objects/rows/rows.h"
#include "platform/ui/dialogs.h"
#include "ui/dictionaries/active_dict.h"
#include "ui/dictionaries/pages/special_save.h"

namespace tavex {

QList<TMeasureValueRow> ReadMeasureValues(int32_t MeasuringTypeID) {
  QList<TMeasureValueRow> rows;
  TRowsQuery q;
  TQueryGuard close{q};
  OpenRows(q,
           QStringLiteral("SELECT Код_типа_значения, Наименование, Единица_измерения FROM Спр_типов_значений_измерений "
                          "WHERE Код_типа_измерения = :Type ORDER BY Код_типа_значения"),
           {{QStringLiteral("Type"), MeasuringTypeID}});
  for (q.First(); !q.Eof(); q.Next()) rows.append({q.Fields(0).AsInteger(), q.Fields(1).AsString(), q.Fields(2).AsString()});
  return rows;
}

bool PostMeasuringType(TActiveDict& Dict, const QString& Caption, bool Visible, bool Adding, int32_t ObjectTypeID,
                       const QList<TMeasureValueRow>& Values) {
  // An empty caption skips this check and goes on to SaveSpecialRecord.
  if (!Caption.isEmpty() && ObjectTypeID <= 0) {
    ui::ShowError(QStringLiteral("Следует указать тип объекта"));
    return false;
  }
  TSpecialSave save{Caption, Visible, Adding, QStringLiteral("Не удалось добавить новый тип измерения!"),
                    QStringLiteral("Не удалось сохранить изменения в типе измерения!")};
  return SaveSpecialRecord(
      Dict, save, [&](TObjModifyQuery& Query) { Query.AddFKAttribute(QStringLiteral("Код_типа_объекта"), ObjectTypeID); },
      [&](int32_t Key) {
        // Kept values are updated in place: the measurements stored with
        // them keep their value type.
        QSet<int32_t> kept;
        // A stored value whose name was blanked is not kept, so it counts as removed. With 4, 5
        // and 6 stored, and a list of 4 named, 5 blank and a new named row with key 0, kept is
        // {4}, removed is "5,6", 4 is updated and the new row is inserted.
        for (const TMeasureValueRow& v : Values)
          if (v.Key > 0 && !v.Name.isEmpty()) kept.insert(v.Key);
        QStringList removed;
        for (const TMeasureValueRow& old : ReadMeasureValues(Key))
          if (!kept.contains(old.Key)) removed << QString::number(old.Key);
        // With nothing removed the list would be empty, and IN () is not valid SQL.
        if (!removed.isEmpty()) {
          TRowsQuery q;
          TQueryGuard close{q};
          // One value type can have many measurements, so DISTINCT names it once in the message.
          OpenRows(q, QStringLiteral("SELECT DISTINCT T.Наименование FROM Значения_измерений V INNER JOIN "
                                     "Спр_типов_значений_измерений T ON T.Код_типа_значения = V.Код_типа_значения "
                                     "WHERE V.Код_типа_значения IN (%1)")
                          .arg(removed.join(QLatin1Char(','))));
          if (!q.IsEmpty()) {
            QStringList used;
            for (q.First(); !q.Eof(); q.Next()) used << q.Fields(0).AsString();
            ui::ShowError(QStringLiteral("Измеряемые величины используются в сохранённых измерениях и не могут быть "
                                         "удалены: %1")
                              .arg(used.join(QStringLiteral(", "))));
            // Thrown before the DELETE and the writes below, so no value has been changed yet. The
            // user has already seen the reason, hence the empty text.
            throw EAbort(QString());
          }
          ExecRows(QStringLiteral("DELETE FROM Спр_типов_значений_измерений WHERE Код_типа_значения IN (%1)")
                       .arg(removed.join(QLatin1Char(','))));
        }
        for (const TMeasureValueRow& v : Values) {
          // Blank rows are never written; those with a stored key were deleted above.
          if (v.Name.isEmpty()) continue;
          // Key must stay last: the INSERT has no :Key, and mid(0, 3) cuts it off.
          const QList<TSQLParameter> params{{QStringLiteral("Type"), Key},
                                            {QStringLiteral("Name"), v.Name},
                                            {QStringLiteral("Unit"), v.Unit},
                                            {QStringLiteral("Key"), v.Key}};
          // The UPDATE also matches on the type, so a key belonging to another measuring type
          // changes nothing.
          if (v.Key > 0)
            ExecRows(QStringLiteral("UPDATE Спр_типов_значений_измерений SET Наименование = :Name, Единица_измерения = "
                                    ":Unit WHERE Код_типа_значения = :Key AND Код_типа_измерения = :Type"),
                     params);
          else
            ExecRows(QStringLiteral("INSERT INTO Спр_типов_значений_измерений (Код_типа_измерения, Наименование, "
                                    "Единица_измерения) VALUES (:Type, :Name, :Unit)"),
                     params.mid(0, 3));
        }
      });
}

}  // namespace tavex
