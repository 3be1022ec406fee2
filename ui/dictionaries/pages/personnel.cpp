/*
 * Reads and saves an employee together with the database logins mapped to them. PostPersonnel
 * first runs checks that show a message and return false before any write, then gives
 * SaveSpecialRecord one callback for the employee's columns and one for the logins. The latter
 * compares the stored logins with the edited ones: kept ones get their group updated, new ones are
 * inserted, missing ones are removed after a question. A refusal there throws, so the save fails
 * and its earlier writes do not stay.
 */
#include "ui/dictionaries/pages/personnel.h"

#include <QStringList>

#include "db/statements/obj_modify_query.h"
#include "objects/rows/rows.h"
#include "platform/ui/dialogs.h"
#include "ui/dictionaries/active_dict.h"
#include "ui/dictionaries/pages/special_save.h"

namespace tavex {

// The order matches TPersonnelEdit::Properties, and kChiefProperty is an index into it; the three
// have to change together.
const std::array<const char*, 10> kPersonnelColumns{
    "Имя", "Отчество", "Инициалы", "Должность", "Рабочий_тел", "Факс", "Мобильный_тел", "Домашний_тел",
    "Является_руководителем", "Действует_на_основании"};

namespace {
// Position of "Является_руководителем", the one property written as a Boolean; the others go out
// as text.
constexpr int kChiefProperty = 8;
}  // namespace

QList<TPersonnelLogin> ReadPersonnelLogins(int32_t EmployeeID) {
  QList<TPersonnelLogin> logins;
  TRowsQuery q;
  TQueryGuard close{q};
  OpenRows(q, QStringLiteral("SELECT Login, GroupID FROM Users WHERE EmpID = :Emp ORDER BY UserID"),
           {{QStringLiteral("Emp"), EmployeeID}});
  for (q.First(); !q.Eof(); q.Next()) logins.append({q.Fields(0).AsString(), q.Fields(1).AsInteger()});
  return logins;
}

bool PostPersonnel(TActiveDict& Dict, const QString& Caption, bool Visible, bool Adding, const TPersonnelEdit& Edit) {
  // The organisation is demanded when there is a caption; with an empty one this check is passed
  // over.
  if (!Caption.isEmpty() && Edit.OrganizationID <= 0) {
    ui::ShowError(QStringLiteral("Следует указать Организацию"));
    return false;
  }
  // Equal logins in the grid: one entry per equal pair.
  QStringList duplicates;
  // A login entered three times makes three pairs and is named three times in the message.
  for (int i = 0; i < Edit.Logins.size(); ++i)
    for (int j = i + 1; j < Edit.Logins.size(); ++j)
      if (Edit.Logins[i].Login == Edit.Logins[j].Login) duplicates << Edit.Logins[j].Login;
  const int32_t key = Dict.KeyFieldValue;
  // Skipped for an empty list, which would produce "IN ()", a syntax error in SQL, and when the
  // grid itself already has repeats to report.
  if (duplicates.isEmpty() && !Edit.Logins.isEmpty()) {
    // The same logins held by another employee; every login is bound.
    QStringList marks;
    QList<TSQLParameter> params;
    for (int i = 0; i < Edit.Logins.size(); ++i) {
      marks << QStringLiteral(":L%1").arg(i);
      params.append({QStringLiteral("L%1").arg(i), Edit.Logins[i].Login.toLower()});
    }
    // A new employee has no key yet, so -1 stands in and the logins of all employees count as
    // foreign. The IS NULL branch in the query is needed because NULL <> :Emp is not true, and a
    // login mapped to nobody would slip through.
    params.append({QStringLiteral("Emp"), key > 0 ? key : -1});
    TRowsQuery q;
    TQueryGuard close{q};
    OpenRows(q,
             QStringLiteral("SELECT Login FROM Users WHERE (EmpID IS NULL OR EmpID <> :Emp) AND lower(Login) IN (%1)")
                 .arg(marks.join(QLatin1Char(','))),
             params);
    for (q.First(); !q.Eof(); q.Next()) duplicates << q.Fields(0).AsString();
  }
  if (!duplicates.isEmpty()) {
    ui::ShowError(QStringLiteral("Все логины Работника должны быть уникальны!\nНайдены повторяющиеся логины:\n") +
                  duplicates.join(QLatin1Char(',')));
    return false;
  }
  TSpecialSave save{Caption, Visible, Adding, QStringLiteral("Не удалось добавить нового работника!"),
                    QStringLiteral("Не удалось сохранить изменения в таблице Персонал!")};
  return SaveSpecialRecord(
      Dict, save,
      [&](TObjModifyQuery& Query) {
        for (size_t i = 0; i < kPersonnelColumns.size(); ++i) {
          const QString column = QString::fromUtf8(kPersonnelColumns[i]);
          if (int(i) == kChiefProperty) Query.AddBoolAttribute(column, Edit.Properties[i].toBool());
          else Query.AddStrAttribute(column, Edit.Properties[i].toString());
        }
        Query.AddFKAttribute(QStringLiteral("Код_организации"), Edit.OrganizationID);
        Query.AddFKAttribute(QStringLiteral("Код_подразделения"), Edit.OrgUnitID);
      },
      [&](int32_t Key) {
        const QList<TPersonnelLogin> stored = ReadPersonnelLogins(Key);
        // Letter case is ignored, so stored "petrov" against edited "Petrov" is a kept login: its
        // group is updated, its stored spelling stays, and nobody is asked about a removal.
        auto inList = [](const QList<TPersonnelLogin>& List, const QString& Login) {
          for (const TPersonnelLogin& l : List)
            if (l.Login.compare(Login, Qt::CaseInsensitive) == 0) return true;
          return false;
        };
        QStringList removed;
        for (const TPersonnelLogin& s : stored)
          if (!inList(Edit.Logins, s.Login)) removed << s.Login;
        // New and kept logins carry the group chosen for them.
        for (const TPersonnelLogin& l : Edit.Logins) {
          const QList<TSQLParameter> params{{QStringLiteral("Login"), l.Login},
                                            {QStringLiteral("Emp"), Key},
                                            {QStringLiteral("Group"), l.GroupID > 0 ? QVariant(l.GroupID)
                                                                                    : QVariant(QMetaType::fromType<int>())}};
          // The UPDATE names the employee as well as the login, so it cannot reach a row of
          // someone else.
          if (inList(stored, l.Login))
            ExecRows(QStringLiteral("UPDATE Users SET GroupID = :Group WHERE EmpID = :Emp AND lower(Login) = lower(:Login)"),
                     params);
          else
            ExecRows(QStringLiteral("INSERT INTO Users (Login, EmpID, GroupID) VALUES (:Login, :Emp, :Group)"), params);
        }
        if (removed.isEmpty()) return;
        QString question = QStringLiteral("Вы пытаетесь удалить сопоставление сотрудника с учётными записями БД:\r\n");
        for (const QString& l : removed) question += l + QStringLiteral("\r\n");
        question += QStringLiteral("\r\nЭто приведёт к удалению настроек этих учётных записей, а также архива изменений по "
                                   "ним.\r\nПродолжить?");
        // The user rows above are already written at this point. A plain return would let the save
        // complete with them; the exception makes it fail.
        if (ui::MessageDlg(question, ui::mtConfirmation, ui::mbYesCancel) != ui::mrYes)
          throw EAbort(QStringLiteral("Операция отменена пользователем"));
        for (const QString& l : removed) {
          const QList<TSQLParameter> params{{QStringLiteral("Login"), l}, {QStringLiteral("Emp"), Key}};
          // The history is found through the user's row, so it has to go first: once that row is
          // deleted, the subselect yields no UserID.
          ExecRows(QStringLiteral("DELETE FROM TCArchiveChanges WHERE UserID IN (SELECT UserID FROM Users WHERE EmpID = "
                                  ":Emp AND lower(Login) = lower(:Login))"),
                   params);
          ExecRows(QStringLiteral("DELETE FROM Users WHERE EmpID = :Emp AND lower(Login) = lower(:Login)"), params);
        }
      });
}

}  // namespace tavex
