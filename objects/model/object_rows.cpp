#include "objects/model/object_rows.h"

#include <QDateTime>
#include <algorithm>

#include "db/keys/keys.h"
#include "db/module/identifiers.h"
#include "db/module/work_module.h"
#include "objects/model/power_object.h"
#include "objects/rows/rows.h"
#include "platform/data/dataset.h"
#include "platform/data/errors.h"

namespace tavex {

QVariant NullableKey(int32_t Value) { return Value > 0 ? QVariant(Value) : QVariant(QMetaType(QMetaType::Int)); }

void WriteOwnerHistory(int32_t ObjectID, int32_t OldOwnerID, TDateTime MoveDateTime, const QString& Comment) {
  QList<TSQLParameter> params{{QStringLiteral("ObjectID"), ObjectID}};
  QString date = SQLDialect()->SQLNow;
  if (MoveDateTime != 0) {
    date = QStringLiteral(":MoveDate");
    params << TSQLParameter{QStringLiteral("MoveDate"), DateTimeToQDateTime(MoveDateTime)};
  }
  params << TSQLParameter{QStringLiteral("OldOwner"), NullableKey(OldOwnerID)}
         << TSQLParameter{QStringLiteral("UserName"), AuditUserName()}
         << TSQLParameter{QStringLiteral("Comment"), Comment};
  ExecRows(QStringLiteral("INSERT INTO История_изменения_владельца (Код_объекта,Дата_изменения,"
                                     "Код_бывшего_владельца,Пользователь,Комментарий) VALUES (:ObjectID,") +
                          date + QStringLiteral(",:OldOwner,:UserName,:Comment)"),
                      params);
}

void RenumberLeftSiblings(int32_t OldOwnerID, PowerObjectTypesConstants ObjectTypeID, int32_t Number) {
  if (OldOwnerID <= 0) return;
  // The numbers shift under the lock a new child's number is taken under.
  LockObjectRows({OldOwnerID});
  TRowsQuery q;
  // The former owner's type and whether it shows this type as a folder, in
  // one read; no row means the owner is gone and nothing is renumbered.
  PowerObjectTypesConstants ownerType = potUnknown;
  bool folder = true;
  try {
    OpenRows(q,
                    QStringLiteral("SELECT о.Код_типа_объекта, х.Представлять_папкой FROM Объект о\r\n"
                                   "LEFT JOIN Характеристики_типов_объектов х ON х.Код_типа_объекта = "
                                   "о.Код_типа_объекта AND х.Код_типа_подобъекта = :ChildType\r\n"
                                   "WHERE о.Код_объекта = :OwnerID"),
                    {{QStringLiteral("ChildType"), ObjectKindNumber(ObjectTypeID)},
                     {QStringLiteral("OwnerID"), OldOwnerID}});
    if (q.IsEmpty()) {
      q.Close();
      return;
    }
    ownerType = ObjectKindFromCode(q.Fields(0).AsInteger());
    folder = q.Fields(1).IsNull() || q.Fields(1).AsBoolean();
    q.Close();
  } catch (...) {
    q.Close();
    throw;
  }
  QList<TSQLParameter> params{{QStringLiteral("OwnerID"), OldOwnerID}, {QStringLiteral("Number"), Number}};
  QString text = QStringLiteral(
      "UPDATE Objects SET Порядковый_номер = Порядковый_номер-1\r\n"
      "WHERE Код_объекта_владельца = :OwnerID AND Порядковый_номер > :Number\r\n");
  if (folder) {
    text += QStringLiteral("AND Код_типа_объекта = :ChildType");
    params << TSQLParameter{QStringLiteral("ChildType"), ObjectKindNumber(ObjectTypeID)};
  } else {
    text += QStringLiteral("AND Код_типа_объекта in\r\n"
                           "  ( SELECT Код_типа_подобъекта\r\n"
                           "    FROM Характеристики_типов_объектов\r\n"
                           "    WHERE Код_типа_объекта = :OwnerType\r\n"
                           "    AND Представлять_папкой = ") +
            SQLDialect()->SQLFalse + QStringLiteral(")");
    params << TSQLParameter{QStringLiteral("OwnerType"), ObjectKindNumber(ownerType)};
  }
  ExecRows(q, text, params);
}

void RequireObjectRow(int32_t ObjectID) {
  TRowsQuery q;
  OpenRows(q, QStringLiteral("SELECT Код_объекта FROM Objects WHERE Код_объекта = :ObjectID"),
                  {{QStringLiteral("ObjectID"), ObjectID}});
  const bool found = !q.IsEmpty();
  q.Close();
  if (!found)
    throw EDatabaseError(
        QStringLiteral("Объект с кодом %1 не найден в базе данных: он удалён, сохранить его нельзя").arg(ObjectID));
}

QString LockOwnerRowSQL(const QString& ServerType) {
  const QString columns = QStringLiteral("SELECT Наименование, Код_типа_объекта FROM Объект");
  const QString where = QStringLiteral(" WHERE Код_объекта = :OwnerID");
  // A key share lets other saves under the same owner and edits of its own
  // columns go on; only a delete of it (or a change of its key) waits.
  if (ServerType == kPostgreSQL) return columns + where + QStringLiteral(" FOR KEY SHARE");
  if (ServerType == kMSSQLServer) return columns + QStringLiteral(" WITH (HOLDLOCK, ROWLOCK)") + where;
  return columns + where + QStringLiteral(" FOR UPDATE");
}

TLockedOwner LockOwnerRow(int32_t OwnerID) {
  TRowsQuery q;
  TQueryGuard close{q};
  OpenRows(q, LockOwnerRowSQL(ServerType()), {{QStringLiteral("OwnerID"), OwnerID}});
  TLockedOwner owner;
  if (q.IsEmpty()) return owner;
  owner.Found = true;
  owner.Name = q.Fields(0).AsString();
  owner.TypeID = ObjectKindFromCode(q.Fields(1).AsInteger());
  return owner;
}

void WriteObjectNumber(int32_t ObjectID, int32_t Number) {
  ExecRows(QStringLiteral("UPDATE Objects SET Порядковый_номер = :Number \r\nWHERE Код_объекта = :ObjectID"),
                      {{QStringLiteral("Number"), Number}, {QStringLiteral("ObjectID"), ObjectID}});
}

QString LastChangeColumn(const QString& Alias) {
  return QStringLiteral("(SELECT max(а.Код_изменения) FROM Архив_изменений а WHERE а.Код_записи = %1.Код_объекта "
                        "AND а.Таблица = 'Объект') AS Последнее_изменение")
      .arg(Alias);
}

int32_t CheckLastChange(int32_t ObjectID, int32_t Known, int32_t OwnRows, const QString& Name) {
  return CheckAuditVersion(QStringLiteral("Объект"), ObjectID, Known, OwnRows, [&](const QString& Who) {
    return QStringLiteral("Объект \"%1\" изменён в базе данных другим пользователем%2 после того, как был прочитан. "
                          "Изменения не записаны, чтобы не затереть чужие.")
        .arg(Name, Who);
  });
}

}  // namespace tavex
