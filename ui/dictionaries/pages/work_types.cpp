/*
 * Reads the subworks of a work type and saves a work type together with them. The save checks its
 * input first, then gives SaveSpecialRecord two callbacks: one fills the attributes, the other
 * takes the record's key and rewrites its subwork rows.
 */
#include "ui/dictionaries/pages/work_types.h"

#include "db/statements/obj_modify_query.h"
#include "objects/rows/rows.h"
#include "platform/ui/dialogs.h"
#include "ui/dictionaries/active_dict.h"
#include "ui/dictionaries/pages/special_save.h"

namespace tavex {

QList<int32_t> ReadSubworks(int32_t WorkTypeID) {
  QList<int32_t> keys;
  TRowsQuery q;
  // Declared after q, so it is destroyed first, while the query still exists.
  TQueryGuard close{q};
  OpenRows(q, QStringLiteral("SELECT Код_вида_подработы FROM Справочник_подработ WHERE Код_вида_работы = :Key"),
           {{QStringLiteral("Key"), WorkTypeID}});
  for (q.First(); !q.Eof(); q.Next()) keys << q.Fields(0).AsInteger();
  return keys;
}

bool PostWorkType(TActiveDict& Dict, const QString& Caption, bool Visible, bool Adding, const TWorkTypeEdit& Edit) {
  // Applies even with an empty caption, unlike the class check below.
  if (Edit.ObjectTypeID <= 0) {
    ui::ShowError(QStringLiteral("Следует указать тип объекта"));
    return false;
  }
  if (!Caption.isEmpty() && Edit.ClassPosition < 0) {
    ui::ShowError(QStringLiteral("Следует указать класс работы"));
    return false;
  }
  TSpecialSave save{Caption, Visible, Adding, QStringLiteral("Не удалось добавить новый вид работы!"),
                    QStringLiteral("Не удалось сохранить изменения в виде работы!")};
  return SaveSpecialRecord(
      Dict, save,
      [&](TObjModifyQuery& Query) {
        Query.AddFKAttribute(QStringLiteral("Код_типа_объекта"), Edit.ObjectTypeID);
        Query.AddStrAttribute(QStringLiteral("Группа_работ"), Edit.Group);
        // Position 0 is stored as 1. With an empty caption an unchosen class (-1) passes the check
        // above and is stored as 0.
        Query.AddIntAttribute(QStringLiteral("Класс_работы"), Edit.ClassPosition + 1);
        Query.AddFloatAttribute(QStringLiteral("Нормативный_период"), Edit.Interval);
        Query.AddFloatAttribute(QStringLiteral("Допуск_по_срокам"), Edit.Tolerance);
      },
      [&](int32_t Key) {
        // The stored list is replaced as a whole, so subworks dropped in the edit disappear
        // without a comparison.
        ExecRows(QStringLiteral("DELETE FROM Справочник_подработ WHERE Код_вида_работы = :Key"), {{QStringLiteral("Key"), Key}});
        QList<int32_t> written;
        for (int32_t sub : Edit.Subworks) {
          // Subworks 4, 9, 4 insert 4 and 9, in the order of their first appearance.
          if (written.contains(sub)) continue;
          written << sub;
          ExecRows(QStringLiteral("INSERT INTO Справочник_подработ (Код_вида_работы, Код_вида_подработы) VALUES (:Key, :Sub)"),
                   {{QStringLiteral("Key"), Key}, {QStringLiteral("Sub"), sub}});
        }
      });
}

}  // namespace tavex
