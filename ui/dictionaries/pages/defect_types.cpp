/*
 * Reads and writes the records of defect types together with their possible causes. PostDefectType
 * checks the object type, joins the effects into one text and hands SaveSpecialRecord two
 * callbacks: the first adds the record's own columns, the second brings the cause rows into line
 * with the list from the page. That second step calls ReadDefectCauses again, so the comparison is
 * made against the rows the database holds while saving. SplitEffects undoes the joining for the
 * side that reads.
 */
#include "ui/dictionaries/pages/defect_types.h"

#include <QSet>
#include <algorithm>

#include "db/statements/obj_modify_query.h"
#include "objects/rows/rows.h"
#include "platform/ui/dialogs.h"
#include "ui/dictionaries/active_dict.h"
#include "ui/dictionaries/pages/special_save.h"

namespace tavex {

QList<TDefectCauseRow> ReadDefectCauses(int32_t DefectTypeID) {
  QList<TDefectCauseRow> rows;
  TRowsQuery q;
  TQueryGuard close{q};
  OpenRows(q,
           QStringLiteral("SELECT Код_типа_причины, Описание FROM Справочник_причин_неисправностей WHERE "
                          "Код_типа_неисправности = :Type ORDER BY Код_типа_причины"),
           {{QStringLiteral("Type"), DefectTypeID}});
  for (q.First(); !q.Eof(); q.Next()) rows.append({q.Fields(0).AsInteger(), q.Fields(1).AsString()});
  return rows;
}

QStringList SplitEffects(const QString& Text) {
  // split() returns one empty piece for an empty text, so the removal below also turns an empty
  // column into an empty list. An empty effect in the middle, as in "E1;;E2", stays in the result.
  QStringList effects = Text.split(QLatin1Char(';'));
  // The text ends with ";" after its last effect (or the last one stands alone).
  if (!effects.isEmpty() && effects.last().isEmpty()) effects.removeLast();
  return effects;
}

bool PostDefectType(TActiveDict& Dict, const QString& Caption, bool Visible, bool Adding, int32_t ObjectTypeID,
                    const QString& Unit, const QStringList& Effects, const QList<TDefectCauseRow>& Causes) {
  if (ObjectTypeID <= 0) {
    ui::ShowError(QStringLiteral("Следует указать тип объекта"));
    return false;
  }
  // Blank effects are skipped, so {"E1", "", "E2"} is stored as "E1;E2;" and reads back as two
  // effects.
  QString effects;
  for (const QString& e : Effects)
    if (!e.isEmpty()) effects += e + QLatin1Char(';');
  TSpecialSave save{Caption, Visible, Adding, QStringLiteral("Не удалось добавить новый тип неисправности!"),
                    QStringLiteral("Не удалось сохранить изменения в типе неисправности!")};
  return SaveSpecialRecord(
      Dict, save,
      [&](TObjModifyQuery& Query) {
        Query.AddFKAttribute(QStringLiteral("Код_типа_объекта"), ObjectTypeID);
        Query.AddStrAttribute(QStringLiteral("Единица_измерения"), Unit);
        Query.AddStrAttribute(QStringLiteral("Следствия"), effects);
      },
      [&](int32_t Key) {
        // Kept causes keep their codes: the defects that record a cause by
        // its code keep their meaning. New causes take the next free codes.
        QSet<int32_t> kept;
        int32_t next = 0;
        for (const TDefectCauseRow& c : Causes)
          if (c.Code >= 0) kept.insert(c.Code);
        QStringList removed;
        for (const TDefectCauseRow& old : ReadDefectCauses(Key)) {
          // Removed rows count here too, so a code is not given out again by the save that frees
          // it: with 0, 1 and 4 stored and 4 removed, new causes start at 5. With no stored rows
          // they start at 0.
          next = std::max(next, old.Code + 1);
          if (!kept.contains(old.Code)) removed << QString::number(old.Code);
        }
        if (!removed.isEmpty()) {
          // This check has to come before the DELETE: one recorded code among the removed ones
          // stops the whole change of causes.
          TRowsQuery q;
          TQueryGuard close{q};
          OpenRows(q,
                   QStringLiteral("SELECT count(*) FROM Причина_неисправности WHERE Код_типа_неисправности = :Type AND "
                                  "Код_типа_причины IN (%1)")
                       .arg(removed.join(QLatin1Char(','))),
                   {{QStringLiteral("Type"), Key}});
          if (q.Fields(0).AsInteger() > 0) {
            ui::ShowError(QStringLiteral("Удаляемые причины записаны в неисправностях объектов и не могут быть удалены"));
            // Leaves the callback before a cause row has been deleted, updated or inserted; the
            // user has already been told why.
            throw EAbort(QString());
          }
          ExecRows(QStringLiteral("DELETE FROM Справочник_причин_неисправностей WHERE Код_типа_неисправности = :Type AND "
                                  "Код_типа_причины IN (%1)")
                       .arg(removed.join(QLatin1Char(','))),
                   {{QStringLiteral("Type"), Key}});
        }
        for (const TDefectCauseRow& c : Causes) {
          if (c.Code >= 0 && kept.contains(c.Code)) {
            ExecRows(QStringLiteral("UPDATE Справочник_причин_неисправностей SET Описание = :Text WHERE "
                                    "Код_типа_неисправности = :Type AND Код_типа_причины = :Code"),
                     {{QStringLiteral("Text"), c.Description}, {QStringLiteral("Type"), Key}, {QStringLiteral("Code"), c.Code}});
          } else {
            ExecRows(QStringLiteral("INSERT INTO Справочник_причин_неисправностей (Код_типа_неисправности, "
                                    "Код_типа_причины, Описание) VALUES (:Type, :Code, :Text)"),
                     {{QStringLiteral("Type"), Key}, {QStringLiteral("Code"), next++}, {QStringLiteral("Text"), c.Description}});
          }
        }
      });
}

}  // namespace tavex
