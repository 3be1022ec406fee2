/*
 * Loads, saves and deletes the parameters of a TC work type along with its own columns. Saving
 * goes through SaveSpecialRecord: one callback adds the work type's columns, the other updates or
 * inserts the parameter rows under the key it receives, in the same transaction level. The save
 * does not remove rows; deletion is a separate step with its own level. Both lock an existing
 * record first and read its version back before committing.
 */
#include "ui/dictionaries/pages/tc_work_types.h"

#include <algorithm>

#include "core/log/log.h"
#include "db/statements/obj_modify_query.h"
#include "db/transactions/transaction_level.h"
#include "objects/rows/rows.h"
#include "platform/ui/dialogs.h"
#include "ui/dictionaries/active_dict.h"
#include "ui/dictionaries/dict_record_post.h"
#include "ui/dictionaries/pages/special_save.h"

namespace tavex {

// The position is the stored code less one: "строковый" is 1, "объектный" 7. Reordering the names
// would change the meaning of ParamClass in existing rows.
const char* const kTCParamClassNames[7] = {"строковый", "целочисленный", "вещественный", "логический",
                                           "дата",      "справочный",    "объектный"};

namespace {
constexpr int kReferenceClass = 6;
constexpr int kObjectClass = 7;

// Reverse of the table above; 0 means the name is not in it.
int ClassValue(const QString& Name) {
  for (int i = 0; i < 7; ++i)
    if (Name == QString::fromUtf8(kTCParamClassNames[i])) return i + 1;
  return 0;
}
}  // namespace

QList<TTCParamRow> ReadTCWorkTypeParams(int32_t WorkTypeID) {
  QList<TTCParamRow> rows;
  TRowsQuery q;
  TQueryGuard close{q};
  OpenRows(q,
           QStringLiteral("SELECT ParamNum, ParamName, Description, ParamClass, RefTypeID FROM TCWorkTypeParams WHERE "
                          "WorkTypeID = :Type ORDER BY ParamNum"),
           {{QStringLiteral("Type"), WorkTypeID}});
  for (q.First(); !q.Eof(); q.Next()) {
    const int cls = q.Fields(3).AsInteger();
    // A code outside 1 to 7 is shown as its number. Such a name is unknown to ClassValue, so
    // saving the row unchanged is refused rather than storing a different class.
    rows.append({q.Fields(0).AsInteger(), q.Fields(1).AsString(), q.Fields(2).AsString(),
                 cls >= 1 && cls <= 7 ? QString::fromUtf8(kTCParamClassNames[cls - 1]) : QString::number(cls),
                 q.Fields(4).AsInteger()});
  }
  return rows;
}

bool PostTCWorkType(TActiveDict& Dict, const QString& Caption, bool Visible, bool Adding, TTCWorkTypeEdit& Edit) {
  TSpecialSave save{Caption, Visible, Adding, QStringLiteral("Не удалось добавить новый тип работы для ТУ!"),
                    QStringLiteral("Не удалось сохранить изменения в типе работы для ТУ!")};
  const QList<TTCParamRow> before = Edit.Params;
  // The callbacks take Edit by reference, and the second one corrects names, classes and numbers
  // in it while it writes.
  const bool saved = SaveSpecialRecord(
      Dict, save,
      [&](TObjModifyQuery& Query) {
        Query.AddStrAttribute(QStringLiteral("Details"), Edit.Details);
        Query.AddStrAttribute(QStringLiteral("WorkTypeClass"), Edit.WorkTypeClass);
        Query.AddBoolAttribute(QStringLiteral("IsMandatory"), Edit.Mandatory);
        Query.AddStrAttribute(QStringLiteral("PrintingTemplate"), Edit.PrintingTemplate);
        Query.AddStrAttribute(QStringLiteral("CostExpr"), Edit.CostExpr);
        Query.AddFKAttribute(QStringLiteral("DefaultCostID"), Edit.DefaultCostID);
        Query.AddStrAttribute(QStringLiteral("InvestProgramTemplate"), InvestProgramTemplateText(Edit.InvestTemplate));
      },
      [&](int32_t Key) {
        try {
          // First free number: with parameters 0, 1 and 4 it becomes 5, and with none, or only
          // rows numbered -1, it is 0.
          int32_t next = 0;
          for (const TTCParamRow& p : Edit.Params) next = std::max(next, p.Num + 1);
          for (int i = 0; i < Edit.Params.size(); ++i) {
            TTCParamRow& p = Edit.Params[i];
            // A name already used by an earlier row gets the row's index appended: three rows
            // named "A" become "A", "A1" and "A2".
            for (int j = 0; j < i; ++j)
              if (Edit.Params[j].Name == p.Name) p.Name += QString::number(i);
            // Earlier rows have been given their names by now, so an empty name does not count as
            // a repeat above.
            if (p.Name.isEmpty()) p.Name = QStringLiteral("Параметр ") + QString::number(i);
            if (p.ClassName.isEmpty()) p.ClassName = QString::fromUtf8(kTCParamClassNames[0]);
            int cls = ClassValue(p.ClassName);
            if (cls == 0) throw Exception(QStringLiteral("Внутренняя ошибка: неизвестный тип параметра: ") + p.ClassName);
            // A reference or object parameter without a target type is stored as a string. The
            // row's class name changes too, so that the editor shows what was written.
            if (p.Ref == 0 && (cls == kReferenceClass || cls == kObjectClass)) {
              cls = 1;
              p.ClassName = QString::fromUtf8(kTCParamClassNames[0]);
            }
            // No reference is written as a typed null, not as 0, so RefTypeID does not point at a
            // type with key 0.
            const QVariant ref = p.Ref != 0 ? QVariant(p.Ref) : QVariant(QMetaType::fromType<int>());
            int updated = 0;
            if (p.Num >= 0)
              updated = ExecRows(QStringLiteral("UPDATE TCWorkTypeParams SET ParamName = :Name, Description = :Descr, "
                                                "ParamClass = :Class, RefTypeID = :Ref WHERE WorkTypeID = :Type AND "
                                                "ParamNum = :Num"),
                                 {{QStringLiteral("Name"), p.Name},
                                  {QStringLiteral("Descr"), p.Description},
                                  {QStringLiteral("Class"), cls},
                                  {QStringLiteral("Ref"), ref},
                                  {QStringLiteral("Type"), Key},
                                  {QStringLiteral("Num"), p.Num}});
            // Reached by new rows, whose number is negative, and by rows whose UPDATE matched
            // nothing, such as when the work type itself has just been added. Both get a fresh
            // number.
            if (updated == 0) {
              const int32_t num = next++;
              ExecRows(QStringLiteral("INSERT INTO TCWorkTypeParams (WorkTypeID, ParamNum, ParamName, Description, "
                                      "ParamClass, RefTypeID) VALUES (:Type, :Num, :Name, :Descr, :Class, :Ref)"),
                       {{QStringLiteral("Type"), Key},
                        {QStringLiteral("Num"), num},
                        {QStringLiteral("Name"), p.Name},
                        {QStringLiteral("Descr"), p.Description},
                        {QStringLiteral("Class"), cls},
                        {QStringLiteral("Ref"), ref}});
              // Kept so that the next save updates this row instead of inserting it again.
              p.Num = num;
            }
          }
        } catch (const Exception& e) {
          // The parameters and the work type stand or fall together.
          LogMessage(QStringLiteral("DictEdit: исключение при сохранении TCWorkTypeParams для WorkTypeID = %1 - %2")
                         .arg(Key)
                         .arg(e.Message()),
                     lpMain);
          ui::ShowError(QStringLiteral("Не удалось сохранить параметры работы для ТУ!"));
          // The user has been told already; EAbort makes SaveSpecialRecord roll back and return
          // false without a second message.
          throw EAbort(e.Message());
        }
      });
  // Undoes the corrections made during the failed save. Otherwise a row could keep a number whose
  // INSERT was rolled back.
  if (!saved) Edit.Params = before;
  return saved;
}

// Deletes at once, without waiting for the record to be saved. The caller has to drop the row from
// its own list: if it stayed in Edit.Params, the next save would find nothing to update and insert
// it again under a new number.
bool DeleteTCWorkTypeParam(TActiveDict& Dict, int32_t ParamNum) {
  try {
    TTransactionLevel level(ObjectsTransactions());
    // Refuses the deletion if another user has changed the work type since it was read; the
    // handler below then offers a reload.
    LockDictRecord(Dict);
    // The number of deleted rows is not checked, so a parameter that is already gone does not
    // count as a failure.
    ExecRows(QStringLiteral("DELETE FROM TCWorkTypeParams WHERE WorkTypeID = :Type AND ParamNum = :Num"),
             {{QStringLiteral("Type"), Dict.KeyFieldValue}, {QStringLiteral("Num"), ParamNum}});
    // The server raised the work type's version: this editor's own write.
    ReadBackDictVersion(Dict);
    level.Commit();
    return true;
  } catch (const EPowerObjectChanged& e) {
    OfferDictReload(Dict, e.Message());
    return false;
  } catch (const Exception&) {
    ui::ShowError(QStringLiteral("Не удалось удалить параметр работы!"));
    return false;
  }
}

}  // namespace tavex
