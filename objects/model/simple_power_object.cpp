#include "objects/model/simple_power_object.h"

#include <QSqlQuery>
#include <algorithm>
#include <optional>

#include "db/keys/keys.h"
#include "db/module/work_module.h"
#include "db/statements/obj_modify_query.h"
#include "db/transactions/nested_transaction_manager.h"
#include "db/transactions/transaction_level.h"
#include "db/types/stored_kinds.h"
#include "db/types/voltage_classes.h"
#include "objects/model/object_rows.h"
#include "objects/model/power_object.h"
#include "objects/rows/row_reader.h"
#include "objects/rows/rows.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/data/errors.h"

namespace tavex {

namespace {

// A query of its own on the main connection, with the module's table-name
// rewrite on open.
std::unique_ptr<TADOQuery> SimpleObjectQuery() {
  TDBWorkModule& module = ObjectsModule();
  auto q = std::make_unique<TADOQuery>();
  q->SetConnection(module.ADOConnection());
  q->BeforeOpen = [&module](TCustomADODataSet& ds) { module.ShortenQueryIdent(ds); };
  return q;
}

}  // namespace

TSimplePowerObject::TSimplePowerObject(int32_t ID) : FID(ID) { Refresh(); }

TSimplePowerObject::TSimplePowerObject(int32_t ID, PowerObjectTypesConstants ObjectTypeID, int32_t ParentObjectID, int32_t Number,
                                       const QString& Name, const TGUID& GUID)
    : FID(ID), FGUID(GUID), FName(Name), FObjectTypeID(ObjectTypeID), FParentObjectID(ParentObjectID),
      FNumber(Number) {}

TSimplePowerObject::~TSimplePowerObject() = default;

void TSimplePowerObject::SetOwnerID(int32_t Value) {
  if (Value == FParentObjectID) return;
  FOldParentObjectID = FParentObjectID;
  FParentObjectID = Value;
}

void TSimplePowerObject::SetNumber(int32_t Value) {
  if (Value == FNumber) return;
  FNumber = Value;
  WriteObjectNumber(FID, Value);
}

void TSimplePowerObject::Refresh() {
  auto q = SimpleObjectQuery();
  OpenRows(*q, QStringLiteral("SELECT * FROM Объект WHERE Код_объекта = :ObjectID"),
                  {{QStringLiteral("ObjectID"), FID}});
  if (!q->IsEmpty()) {
    FName = q->FieldByName(QStringLiteral("Наименование")).AsString();
    const QString guid = q->FieldByName(QStringLiteral("GUID")).AsString();
    FGUID = guid.isEmpty() ? TGUID() : StringToGUID(guid);
    FParentObjectID = q->FieldByName(QStringLiteral("Код_объекта_владельца")).AsInteger();
    FObjectTypeID = RowObjectKind(q->FieldByName(QStringLiteral("Код_типа_объекта")).AsInteger());
    FNumber = q->FieldByName(QStringLiteral("Порядковый_номер")).AsInteger();
    TakeStoredIsDesigned(q->FieldByName(QStringLiteral("В_проекте")).AsBoolean());
  }
  FOldParentObjectID = FParentObjectID;
}

void TSimplePowerObject::LoadChildren(const QString& Text, PowerObjectTypesConstants ChildrenTypeID) {
  FChildrenList.clear();
  QList<TSQLParameter> params{{QStringLiteral("ObjectID"), FID}};
  if (ChildrenTypeID != potUnknown)
    params << TSQLParameter{QStringLiteral("ChildType"), ObjectKindNumber(ChildrenTypeID)};
  // Straight from the driver into the children, by the statement's own
  // column order (TAVEX_SIMPLE_OBJECT_COLUMNS); on PostgreSQL the cells are
  // read in place, as the server wrote them.
  std::optional<TPgResultRows> rows;
  ReadRows(Text, params, [this, &rows](const QSqlQuery& q) {
    if (!rows) rows.emplace(q);
    std::unique_ptr<TSimplePowerObject> child;
    if (rows->Valid()) {
      const int r = q.at();
      int length = 0;
      const char* guidText = rows->Text(r, 5, length);
      TGUID guid;
      // A malformed GUID raises as the text reader does.
      if (length && !TryStringToGUID(guidText, length, guid)) guid = StringToGUID(rows->String(r, 5));
      child = std::make_unique<TSimplePowerObject>(rows->Integer(r, 0), RowObjectKind(rows->Integer(r, 1)), rows->Integer(r, 2),
                                                   rows->Integer(r, 3), rows->String(r, 4), guid);
      child->TakeStoredIsDesigned(rows->Boolean(r, 6));
    } else {
      const QString guidText = VariantAsString(q.value(5));
      TGUID guid;
      if (!guidText.isEmpty()) guid = StringToGUID(guidText);
      child = std::make_unique<TSimplePowerObject>(VariantAsInteger(q.value(0)), RowObjectKind(VariantAsInteger(q.value(1))),
                                                   VariantAsInteger(q.value(2)), VariantAsInteger(q.value(3)),
                                                   VariantAsString(q.value(4)), guid);
      child->TakeStoredIsDesigned(VariantAsBoolean(q.value(6)));
    }
    child->FOldParentObjectID = child->FParentObjectID;
    child->FPIS = FPIS;
    FChildrenList.push_back(std::move(child));
  });
}

// The columns a light object keeps.
#define TAVEX_SIMPLE_OBJECT_COLUMNS \
  "Код_объекта, Код_типа_объекта, Код_объекта_владельца, Порядковый_номер, Наименование, GUID, В_проекте"

void TSimplePowerObject::RefreshChildren() {
  LoadChildren(QStringLiteral("SELECT " TAVEX_SIMPLE_OBJECT_COLUMNS " FROM Объект WHERE Код_объекта_владельца = :ObjectID"),
               potUnknown);
}

void TSimplePowerObject::RefreshChildrenByType(PowerObjectTypesConstants ChildrenTypeID) {
  LoadChildren(
      QStringLiteral("SELECT " TAVEX_SIMPLE_OBJECT_COLUMNS
                     " FROM Объект WHERE Код_типа_объекта = :ChildType AND Код_объекта_владельца = :ObjectID"),
      ChildrenTypeID);
}

TSimplePowerObject* TSimplePowerObject::Child(int Index) const {
  if (Index < 0 || Index >= ChildrenCount())
    throw EObjectListIndexError(QStringLiteral("Индекс списка вне диапазона (%1)").arg(Index));
  return FChildrenList[size_t(Index)].get();
}

std::unique_ptr<TSimplePowerObject> TSimplePowerObject::OwnerObject() const {
  auto owner = std::make_unique<TSimplePowerObject>(FParentObjectID);
  owner->FPIS = FPIS;
  return owner;
}

ComPtr<IPowerObject> TSimplePowerObject::GetPowerObject() const {
  if (!FPIS) throw Exception(QStringLiteral("Объект не связан с информационной системой"));
  return FPIS->ObjectByID(FID);
}

void TSimplePowerObject::Delete() {
  auto q = SimpleObjectQuery();
  ExecRows(*q, QStringLiteral("DELETE FROM Objects WHERE Код_объекта = :ObjectID"),
                      {{QStringLiteral("ObjectID"), FID}});
  FID = 0;
}

void TSimplePowerObject::Post() {
  // Before the state a failure puts back is taken: a save stored with its
  // answer lost stays stored, whatever this one comes to.
  if (FID > 0 && FUnheardChange > 0) TakeOwnUnheardSave();
  const int32_t id = FID, oldParent = FOldParentObjectID, number = FNumber;
  const TGUID guid = FGUID;
  const QString name = FName;
  const bool designedChanged = FDesignedChanged;
  const bool isNew = FID < 1;
  int32_t written = 0;
  bool unheard = false;
  TTransactionLevel level(ObjectsTransactions());
  try {
    if (isNew) {
      // As a full object's save does: the new owner is held until the
      // commit, and one another user deleted refuses the save.
      if (FParentObjectID > 0 && !LockOwnerRow(FParentObjectID).Found)
        throw EDatabaseError(OwnerGoneText());
      FOldParentObjectID = FParentObjectID;
      // Two rows may not share a GUID: a row without one gets its own.
      if (FGUID.IsNull()) FGUID = CreateGUID();
      TObjModifyQuery row(QStringLiteral("Объект"), QStringLiteral("Код_объекта"), FID);
      row.AddFKAttribute(QStringLiteral("Код_объекта_владельца"), FParentObjectID);
      row.AddFKAttribute(QStringLiteral("Код_типа_объекта"), ObjectKindNumber(FObjectTypeID));
      row.AddStrAttribute(QStringLiteral("Наименование"), FName);
      row.AddIntAttribute(QStringLiteral("Порядковый_номер"), FNumber);
      row.AddStrAttribute(QStringLiteral("GUID"), GUIDToString(FGUID));
      row.AddBoolAttribute(QStringLiteral("В_проекте"), FIsDesigned);
      FID = row.Exec(false, true);
      WriteAuditRow(QStringLiteral("Объект"), FID);
    } else {
      written = PostStoredRow();
    }
    if (!level.TryCommit()) {
      // The outermost level's COMMIT went and the session is gone: the
      // server may have stored it before the link broke.
      if (level.Level() == 1 && !level.Manager().Connection().Connected()) {
        unheard = true;
        LogMessage(QStringLiteral("TSimplePowerObject.Post: ответ сервера на завершение транзакции потерян вместе с "
                                  "соединением: объект (ID=%1) мог быть записан")
                       .arg(FID),
                   lpMain);
        throw ESaveOutcomeUnknown(QStringLiteral("Связь с сервером потеряна при записи: объект \"%1\" мог быть сохранён. "
                                                 "Когда связь восстановится, перечитайте объект, чтобы увидеть, записан ли он.")
                                      .arg(name));
      }
      throw ENestedTransactionCancelled(NestedTransactionCancelledText());
    }
    FDesignedChanged = false;
  } catch (...) {
    FID = id;
    FGUID = guid;
    FOldParentObjectID = oldParent;
    FNumber = number;
    FName = name;
    FDesignedChanged = designedChanged;
    // This save's own audit row, which the next save looks for.
    if (unheard && written > 0) FUnheardChange = written;
    // Rows another user's transaction held: said so, in the user's words.
    try {
      throw;
    } catch (const std::exception& e) {
      if (!IsLockTimeout(e) && !IsDeadlock(e)) throw;
      level.Rollback();
      const QString what = QStringLiteral("Объект \"%1\" не записан").arg(name);
      throw ERowsLocked(IsDeadlock(e) ? DeadlockText(what) : LockTimeoutText(what));
    }
  }
}

QString TSimplePowerObject::OwnerGoneText() const {
  return QStringLiteral("Объект-владелец удалён другим пользователем: объект \"%1\" не записан").arg(FName);
}

void TSimplePowerObject::TakeOwnUnheardSave() {
  auto q = SimpleObjectQuery();
  // Audit keys are never given twice: the row is there exactly when that
  // commit was stored.
  OpenRows(*q,
           QStringLiteral("SELECT о.Код_объекта_владельца, о.Порядковый_номер FROM Архив_изменений а "
                          "JOIN Объект о ON о.Код_объекта = а.Код_записи WHERE а.Код_изменения = :Change AND "
                          "а.Код_записи = :ObjectID AND а.Таблица = 'Объект'"),
           {{QStringLiteral("Change"), FUnheardChange}, {QStringLiteral("ObjectID"), FID}});
  if (!q->IsEmpty()) {
    // What that save wrote is done: the object is under that owner now, at
    // the number it took there, with the flag it wrote.
    FOldParentObjectID = q->Fields(0).IsNull() ? 0 : q->Fields(0).AsInteger();
    FNumber = q->Fields(1).AsInteger();
    FDesignedChanged = false;
    LogMessage(QStringLiteral("TSimplePowerObject.Post: запись объекта (ID=%1), ответ на которую был потерян, "
                              "сохранена сервером (изменение %2): запись продолжается от неё")
                   .arg(FID)
                   .arg(FUnheardChange),
               lpMain);
  }
  q->Close();
  FUnheardChange = 0;
}

int32_t TSimplePowerObject::PostStoredRow() {
  const bool moving = !SameOwner(FParentObjectID, FOldParentObjectID);
  int32_t storedOwner = 0, storedNumber = 0;
  QString storedName, storedGUID;
  if (moving) {
    // The row with its owners, as a save of the full object takes them: a
    // move holds the new owner's whole chain, is refused when the object
    // has come to lie above the new owner, and reads the row as held.
    const TMovedRow held = LockMoveRows(FID, FOldParentObjectID, FParentObjectID, FName);
    if (!held.Found) RequireObjectRow(FID);
    // The new owner another user deleted refuses the save.
    if (!held.NewOwnerFound) throw EDatabaseError(OwnerGoneText());
    storedOwner = held.OwnerID;
    storedNumber = held.Number;
    storedName = held.Name;
    storedGUID = held.GUID;
  } else {
    LockObjectRows({FID});
    auto q = SimpleObjectQuery();
    OpenRows(*q,
             QStringLiteral("SELECT Код_объекта_владельца, Порядковый_номер, Наименование, GUID FROM Объект "
                            "WHERE Код_объекта = :ObjectID"),
             {{QStringLiteral("ObjectID"), FID}});
    const bool found = !q->IsEmpty();
    if (found) {
      storedOwner = q->Fields(0).AsInteger();
      storedNumber = q->Fields(1).AsInteger();
      storedName = q->Fields(2).AsString();
      storedGUID = q->Fields(3).AsString();
    }
    q->Close();
    if (!found) RequireObjectRow(FID);
  }
  if (moving && !SameOwner(storedOwner, FOldParentObjectID))
    throw EPowerObjectChanged(
        QStringLiteral("Объект \"%1\" изменён в базе данных другим пользователем после того, как был прочитан: "
                       "он перемещён. Изменения не записаны, чтобы не затереть чужие.")
            .arg(storedName));
  int32_t number = storedNumber;
  TNewChildOwner newOwner;
  if (moving) {
    // The former owner is held by the move's lock already.
    RenumberLeftSiblings(FOldParentObjectID, FObjectTypeID, storedNumber, true);
    // The next number among the new owner's children, under its lock: the
    // one it had would be shared with a sibling there.
    number = GetNewChildOrderNumber(FParentObjectID, FObjectTypeID, newOwner);
  }
  // The columns this save changes, with the values bound.
  QStringList sets;
  QList<TSQLParameter> params{{QStringLiteral("RowID"), FID}};
  if (moving) {
    sets << QStringLiteral("Код_объекта_владельца = :NewOwner") << QStringLiteral("Порядковый_номер = :NewNumber");
    params << TSQLParameter{QStringLiteral("NewOwner"), NullableKey(FParentObjectID)}
           << TSQLParameter{QStringLiteral("NewNumber"), number};
  }
  if (FDesignedChanged) {
    sets << QStringLiteral("В_проекте = :Designed");
    params << TSQLParameter{QStringLiteral("Designed"), FIsDesigned};
  }
  if (storedGUID.isEmpty()) {
    // Two rows may not share a GUID: a row without one gets its own.
    if (FGUID.IsNull()) FGUID = CreateGUID();
    sets << QStringLiteral("GUID = :NewGUID");
    params << TSQLParameter{QStringLiteral("NewGUID"), GUIDToString(FGUID)};
  } else {
    FGUID = StringToGUID(storedGUID);
  }
  int32_t written = 0;
  if (!sets.isEmpty()) {
    const TSQLStatement update{QStringLiteral("UPDATE Objects SET ") + sets.join(QStringLiteral(", ")) +
                                   QStringLiteral(" WHERE Код_объекта = :RowID RETURNING Код_объекта"),
                               params};
    QList<TSQLStatement> before;
    if (moving) before << OwnerHistoryStatement(FID, FOldParentObjectID, FMoveDateTime, FMoveComment);
    // The history, the row and its audit row in one statement where the
    // server allows; the audit row's key comes back.
    const TSQLStatement all = ChangeWithAuditRow(before, update, QStringLiteral("Объект"), QStringLiteral("Код_объекта"));
    if (!all.Text.isEmpty()) {
      auto q = SimpleObjectQuery();
      OpenRows(*q, all.Text, all.Parameters);
      if (!q->IsEmpty()) written = q->Fields(0).AsInteger();
      q->Close();
    } else {
      if (moving) WriteOwnerHistory(FID, FOldParentObjectID, FMoveDateTime, FMoveComment);
      TObjModifyQuery row(QStringLiteral("Объект"), QStringLiteral("Код_объекта"), FID);
      if (moving) {
        row.AddFKAttribute(QStringLiteral("Код_объекта_владельца"), FParentObjectID);
        row.AddIntAttribute(QStringLiteral("Порядковый_номер"), number);
      }
      if (FDesignedChanged) row.AddBoolAttribute(QStringLiteral("В_проекте"), FIsDesigned);
      if (storedGUID.isEmpty()) row.AddStrAttribute(QStringLiteral("GUID"), GUIDToString(FGUID));
      row.Exec(false, true);
      WriteAuditRow(QStringLiteral("Объект"), FID);
      written = CheckAuditVersion(QStringLiteral("Объект"), FID, -1, 0, [](const QString&) { return QString(); });
    }
  }
  // The flag goes down the subtree (or off up the owners) as the card's
  // save marks it, under the object's lock taken above.
  if (FDesignedChanged) MarkDesignedRelatives(FID, FParentObjectID, FIsDesigned);
  // A support belongs to the line it lies under, as its card's save sets it:
  // moved under a line (or a segment), its first line is that one, and the
  // line it kept (a deleted one, or the one it left) goes.
  if (moving && FObjectTypeID == potSupport && FParentObjectID > 0 && newOwner.Found &&
      std::find(kLineKindsAndSegment.begin(), kLineKindsAndSegment.end(), newOwner.TypeID) != kLineKindsAndSegment.end())
    ExecRows(QStringLiteral("UPDATE Опора SET Код_линии_1 = :Line WHERE Код_опоры = :Support AND "
                            "Код_линии_1 IS DISTINCT FROM :Line2"),
             {{QStringLiteral("Line"), FParentObjectID},
              {QStringLiteral("Support"), FID},
              {QStringLiteral("Line2"), FParentObjectID}});
  // The rest as stored now, which the catalogue shows.
  FOldParentObjectID = FParentObjectID;
  FName = storedName;
  FNumber = number;
  return written;
}

}  // namespace tavex
