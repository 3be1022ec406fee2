#include "objects/model/power_object.h"

#include "core/log/log.h"
#include "core/text/lists.h"
#include "core/text/versions.h"
#include "db/keys/keys.h"
#include "db/module/work_module.h"
#include "db/services/database_services.h"
#include "db/statements/obj_modify_query.h"
#include "db/transactions/nested_transaction_manager.h"
#include "db/transactions/transaction_level.h"
#include "db/types/object_type_settings.h"
#include "db/types/stored_kinds.h"
#include "objects/model/class_rows.h"
#include "objects/model/documents.h"
#include "objects/model/object_rows.h"
#include "objects/model/works_tree.h"
#include "objects/model/simple_power_object.h"
#include "objects/parties/entity_set.h"
#include "objects/rows/rows.h"
#include "objects/works/work_statements.h"
#include "platform/automation/handles.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/data/errors.h"
#include "platform/system/environment.h"
#include "platform/ui/dialogs.h"

namespace tavex {

namespace {

// The manager's text already starts with its heading line.
QString ConnectionErrorLines(TNestedTransactionManager& Manager) { return Manager.ADOConnectionErrors(); }

// A refused save's warning quoted the name this save wrote, which went back
// with the save: it quotes the name stored now, the one a reread shows.
void NameAsStored(EPowerObjectChanged& Refused, int32_t ObjectID, const QString& Written) {
  const QString written = QStringLiteral("\"%1\"").arg(Written);
  const int at = Refused.Message().indexOf(written);
  if (at < 0) return;
  TRowsQuery q;
  TQueryGuard close{q};
  OpenRows(q, QStringLiteral("SELECT Наименование FROM Объект WHERE Код_объекта = :ObjectID"),
           {{QStringLiteral("ObjectID"), ObjectID}});
  if (q.IsEmpty() || q.Fields(0).IsNull()) return;
  QString text = Refused.Message();
  Refused.SetMessage(text.replace(at, written.size(), QStringLiteral("\"%1\"").arg(q.Fields(0).AsString())));
}

// The order number the object's row holds now; Known when there is none.
int32_t StoredObjectNumber(int32_t ObjectID, int32_t Known) {
  TRowsQuery q;
  TQueryGuard close{q};
  OpenRows(q, QStringLiteral("SELECT Порядковый_номер FROM Objects WHERE Код_объекта = :ObjectID"),
           {{QStringLiteral("ObjectID"), ObjectID}});
  return q.IsEmpty() || q.Fields(0).IsNull() ? Known : q.Fields(0).AsInteger();
}

}  // namespace

// ---- Life ----

TPowerObject::TPowerObject() { FHandle = AutomationHandles().Add<TPowerObject>(this); }

TPowerObject::~TPowerObject() { AutomationHandles().Remove(FHandle); }

void TPowerObject::Initialize() {
  TAutoObject::Initialize();
  FID = -1;
  FGUID = TGUID();
  FOwnerID = -1;
  FObjectTypeID = ObjectKindFromCode(-1);
  FModified = true;
  ComPtr<TPowerObjectOwnerSet> owners = MakeComObject<TPowerObjectOwnerSet>();
  owners->SetPowerObject(static_cast<IPowerObject*>(this));
  FOwners = ComPtr<IPowerObjectOwnerSet>(owners.get());
  ComPtr<TPowerObjectUserSet> users = MakeComObject<TPowerObjectUserSet>();
  users->SetPowerObject(static_cast<IPowerObject*>(this));
  FUsers = ComPtr<IPowerObjectUserSet>(users.get());
  // The object holds its set; the set knows the object weakly.
  ComPtr<TPowerDocumentSet> documents = MakeComObject<TPowerDocumentSet>();
  documents->SetOwner(static_cast<IPowerObject*>(this), false);
  FDocuments = ComPtr<IPowerDocumentSet>(documents.get());
}

const TDispatchTable& TPowerObject::DispatchTable() const {
  return InterfaceDispatchTable<TPowerObject, IPowerObject>();
}

bool TPowerObject::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IPowerObject::IID) {
    *obj = static_cast<IPowerObject*>(this);
    return true;
  }
  if (iid == IPropertyTreeObject::IID) {
    *obj = static_cast<IPropertyTreeObject*>(this);
    return true;
  }
  return TAutoObject::GetInterface(iid, obj);
}

ComPtr<IPowerInfoSystem> TPowerObject::RequireInfoSystem() const {
  if (!FInfoSystem) throw Exception(QStringLiteral("Объект не связан с информационной системой"));
  return FInfoSystem;
}

ComPtr<IPowerObject> TPowerObject::ObjectByID(int32_t ObjectID) { return RequireInfoSystem()->ObjectByID(ObjectID); }

// ---- Simple members ----

void TPowerObject::SetName(const QString& Value) {
  if (Value == FName) return;
  FName = Value;
  FModified = true;
}
void TPowerObject::SetDispatcherID(int32_t Value) {
  if (Value == FDispatcherID2) return;
  FDispatcherID2 = Value;
  FModified = true;
}
void TPowerObject::SetInventoryNumber(const QString& Value) {
  if (Value == FInventoryNumber) return;
  FInventoryNumber = Value;
  FModified = true;
}
void TPowerObject::SetComment(const QString& Value) {
  if (Value == FComment) return;
  FComment = Value;
  FModified = true;
}
void TPowerObject::SetBalanceValue(double Value) {
  if (Value == FBalanceValue) return;
  FBalanceValue = Value;
  FModified = true;
}
void TPowerObject::SetIsDesigned(bool Value) {
  if (Value == FIsDesigned) return;
  FIsDesigned = Value;
  FModified = true;
}
void TPowerObject::SetDocumentNo(const QString& Value) {
  if (Value == FDocumentNo) return;
  FDocumentNo = Value;
  FModified = true;
}
void TPowerObject::SetDocumentDate(TOleDate Value) {
  if (Value.Value == FDocumentDate) return;
  FDocumentDate = Value.Value;
  FModified = true;
}
void TPowerObject::SetMoveComment(const QString& Value) {
  if (Value == FMoveComment) return;
  FMoveComment = Value;
  FModified = true;
}
void TPowerObject::SetMoveDateTime(TOleDate Value) {
  if (Value.Value == FMoveDateTime) return;
  FMoveDateTime = Value.Value;
  FModified = true;
}
void TPowerObject::SetAlternativeName(const QString& Value) {
  if (Value == FAlternativeName) return;
  FAlternativeName = Value;
  FModified = true;
}

void TPowerObject::SetNumber(int32_t Value) {
  if (Value == FNumber) return;
  FNumber = Value;
  // Nothing is written before the save: a move takes its number there
  // among the new owner's children, and a number of its own is written
  // there under the owner's lock with the row, so a refused save leaves
  // the stored one and two users numbering siblings at once are ordered.
  if (FID > 0) {
    FNumberPending = true;
    FModified = true;
  }
}

bool TPowerObject::Modified() {
  return FModified || FID < 1 || (FOwners && FOwners->Modified()) || (FUsers && FUsers->Modified());
}

std::unique_ptr<TSimplePowerObject> TPowerObject::GetSimplePowerObject() const {
  TGUID guid = FGUID;
  auto simple = std::make_unique<TSimplePowerObject>(FID, FObjectTypeID, FOwnerID, FNumber, FName, guid);
  simple->SetInfoSystem(FInfoSystem);
  return simple;
}

void TPowerObject::Assign(const TSimplePowerObject& SimpleObject) {
  FID = SimpleObject.ID();
  FGUID = SimpleObject.GUID();
  SetName(SimpleObject.Name());
  SetNumber(SimpleObject.Number());
  SetIsDesigned(SimpleObject.IsDesigned());
  SetOwnerID(SimpleObject.OwnerID());
}

// ---- Generic properties ----

int32_t GetPropertyIndex(IPowerObject* Object, const TVariant& IndexOrName) {
  switch (IndexOrName.VarType()) {
    case varShortInt:
    case varSmallint:
    case varInteger:
    case varInt64:
    case varByte:
    case varWord:
    case varLongWord:
      return static_cast<int32_t>(IndexOrName.ToInt64());
    case varOleStr:
    case varString: {
      const QString name = IndexOrName.ToString();
      for (int32_t i = 0, n = Object->PropertyCount(); i < n; ++i)
        if (Object->PropertyNames(i) == name) return i;
      return -1;
    }
    default:
      return -1;
  }
}

QString TPowerObject::PropertyNames(int32_t Index) {
  // The name of index 16 has a blank, unlike its column.
  static const char* const kNames[kBasePropertyCount] = {
      "Код",
      "GUID",
      "Код_типа_объекта",
      "Тип_объекта",
      "Наименование",
      "Код_владельца",
      "Наименование_владельца",
      "Код_ДУ",
      "Наименование_ДУ",
      "Код_Unom",
      "Инвентарный_номер",
      "Примечание",
      "Дата_создания",
      "Балансовая_стоимость",
      "Порядковый_номер",
      "Удалён",
      "Альтернативное имя",
  };
  if (Index < 0 || Index >= kBasePropertyCount) return QString();
  return QString::fromUtf8(kNames[Index]);
}

TVariant TPowerObject::Properties(const TVariant& IndexOrName) {
  switch (GetPropertyIndex(this, IndexOrName)) {
    case 0: return TVariant(FID);
    case 1: return TVariant(GUID());
    case 2: return TVariant(ObjectKindNumber(FObjectTypeID));
    case 3: return TVariant(ObjectTypeString());
    case 4: return TVariant(FName);
    case 5: return TVariant(FOwnerID);
    case 6: return TVariant(OwnerName());
    case 7: return TVariant(FDispatcherID);
    case 8: return TVariant(DispatcherString());
    case 9: return TVariant(UnomID());
    case 10: return TVariant(FInventoryNumber);
    case 11: return TVariant(FComment);
    case 12: return TVariant::Date(GetCreationDate().Value);
    case 13: return TVariant(FBalanceValue);
    case 14: return TVariant(Number());
    case 15: return TVariant(Deleted());
    case 16: return TVariant(FAlternativeName);
    default: return TVariant();
  }
}

void TPowerObject::SetProperties(const TVariant& IndexOrName, const TVariant& Value) {
  // Conversions first: a value that does not convert fails the call and
  // leaves the object as it was.
  switch (GetPropertyIndex(this, IndexOrName)) {
    case 4: FName = Value.ToString(); break;
    case 5: FOwnerID = StrToInt(Value.ToString()); break;
    case 7: FDispatcherID = StrToInt(Value.ToString()); break;
    case 10: FInventoryNumber = Value.ToString(); break;
    case 11: FComment = Value.ToString(); break;
    case 13: FBalanceValue = StrToFloatDotOrComma(Value.ToString()); break;
    case 14: SetNumber(Value.ToInteger()); break;
    case 16: FAlternativeName = Value.ToString(); break;
    default: break;
  }
  FModified = true;
}

// ---- Names, owner, children ----

QString TPowerObject::ObjectTypeString() {
  TVariant value;
  GetFieldValueByID(QStringLiteral("Справочник_типов_объектов"), QStringLiteral("Код_типа_объекта"),
                    QStringLiteral("Описание"), ObjectKindNumber(FObjectTypeID), value);
  return value.IsEmpty() || value.IsNull() ? QString() : value.ToString();
}

QString TPowerObject::DispatcherString() {
  TVariant value;
  GetFieldValueByID(QStringLiteral("Диспетчерское_управление"), QStringLiteral("Код_диспетчерского_управления"),
                    QStringLiteral("Наименование"), DispatcherID(), value);
  return value.IsEmpty() || value.IsNull() ? QString() : value.ToString();
}

void TPowerObject::SetOwnerID(int32_t Value) {
  if (SameOwner(Value, FOwnerID)) return;
  TDBWorkModule& module = ObjectsModule();
  TRowsQuery objects;
  TQueryGuard closeObjects{objects};
  bool refused = Value == FID;
  // An object not stored yet has no descendants to refuse.
  if (!refused && FID > 0) {
    OpenRows(objects,
                    QStringLiteral("SELECT ") + SQLDialect()->SQLFuncSchema +
                        QStringLiteral("BelongsToObj(:NewOwner, :ObjectID) as Res") + SQLDialect()->SQLFromDual,
                    {{QStringLiteral("NewOwner"), Value}, {QStringLiteral("ObjectID"), FID}});
    refused = !objects.IsEmpty() && !objects.FieldByName(QStringLiteral("Res")).IsNull() &&
              objects.FieldByName(QStringLiteral("Res")).AsBoolean();
  }
  if (!refused && FID < 1) {
    // The save reads the owner's row anyway (for the order number).
    FOwnerID = Value;
    FOwnerUnread = true;
    FModified = true;
    return;
  }
  TRowsQuery select;
  TQueryGuard closeSelect{select};
  OpenRows(select,
                  QStringLiteral("SELECT Наименование, Код_типа_объекта, Код_объекта_владельца FROM Объект "
                                 "WHERE Код_объекта = :OwnerID"),
                  {{QStringLiteral("OwnerID"), Value}});
  const bool found = !select.IsEmpty();
  const QString ownerName = found ? select.FieldByName(QStringLiteral("Наименование")).AsString() : QString();
  if (refused) {
    ui::ShowError(OwnerIsDescendantText(FName, ownerName));
    return;
  }
  FOwnerID = Value;
  const PowerObjectTypesConstants ownerType =
      found ? RowObjectKind(select.FieldByName(QStringLiteral("Код_типа_объекта")).AsInteger()) : potUnknown;
  TakeOwnerRow(found, ownerName, ownerType);
  FModified = true;
}

void TPowerObject::ReadOwner() {
  if (!FOwnerUnread) return;
  TRowsQuery select;
  TQueryGuard closeSelect{select};
  OpenRows(select, QStringLiteral("SELECT Наименование, Код_типа_объекта FROM Объект WHERE Код_объекта = :OwnerID"),
           {{QStringLiteral("OwnerID"), FOwnerID}});
  const bool found = !select.IsEmpty();
  const PowerObjectTypesConstants ownerType =
      found ? RowObjectKind(select.FieldByName(QStringLiteral("Код_типа_объекта")).AsInteger()) : potUnknown;
  TakeOwnerRow(found, found ? select.FieldByName(QStringLiteral("Наименование")).AsString() : QString(), ownerType);
}

void TPowerObject::TakeOwnerRow(bool Found, const QString& Name, PowerObjectTypesConstants TypeID) {
  FOwnerName = Found ? Name : QStringLiteral("<не найден>");
  FDeleted = Found && TypeID == potTrashCan;
  FOwnerUnread = false;
}

ComPtr<IPowerObject> TPowerObject::OwnerObject() { return ObjectByID(FOwnerID); }

int32_t TPowerObject::ChildrenCount(PowerObjectTypesConstants ChildTypeID) {
  TRowsQuery q;
  TQueryGuard close{q};
  QString text = QStringLiteral("SELECT Count(Код_объекта) AS Field1 FROM Объект WHERE Код_объекта_владельца=:ObjectID");
  QList<TSQLParameter> params{{QStringLiteral("ObjectID"), FID}};
  if (ChildTypeID != potUnknown) {
    text += QStringLiteral(" AND Код_типа_объекта=:ChildType");
    params << TSQLParameter{QStringLiteral("ChildType"), ObjectKindNumber(ChildTypeID)};
  }
  OpenRows(q, text, params);
  return q.IsEmpty() ? 0 : q.Fields(0).AsInteger();
}

void TPowerObject::RefreshChildren() {
  FChildrenList.clear();
  FChildrenTypes.clear();
  TRowsQuery q;
  TQueryGuard close{q};
  OpenRows(q,
                  QStringLiteral("SELECT Код_объекта, Код_типа_объекта FROM Объект WHERE Код_объекта_владельца=:ObjectID "
                                 "Order by Порядковый_номер"),
                  {{QStringLiteral("ObjectID"), FID}});
  for (q.First(); !q.Eof(); q.Next()) {
    FChildrenList << q.Fields(0).AsInteger();
    FChildrenTypes << RowObjectKind(q.Fields(1).AsInteger());
  }
}

int32_t TPowerObject::ChildrenIDs(PowerObjectTypesConstants ChildTypeID, int32_t Index) {
  if (ChildTypeID == potUnknown) {
    if (Index < 0 || Index >= FChildrenList.size())
      throw EObjectListIndexError(QStringLiteral("Индекс списка вне диапазона (%1)").arg(Index));
    return FChildrenList[Index];
  }
  int32_t seen = 0;
  for (int i = 0; i < FChildrenList.size(); ++i)
    if (FChildrenTypes[i] == ChildTypeID && seen++ == Index) return FChildrenList[i];
  throw EObjectListIndexError(QStringLiteral("Индекс списка вне диапазона (%1)").arg(Index));
}

ComPtr<IPowerObject> TPowerObject::Children(PowerObjectTypesConstants ChildTypeID, int32_t Index) {
  return ObjectByID(ChildrenIDs(ChildTypeID, Index));
}

ComPtr<IPowerObject> TPowerObject::AddChild(PowerObjectTypesConstants ChildTypeID) {
  // A child type of the settings that no stored kind has makes nothing, as
  // one without a class; the automation interface's AddObject would refuse it.
  if (!StoredObjectKind(ObjectKindNumber(ChildTypeID))) return {};
  ComPtr<IPowerObject> child = RequireInfoSystem()->AddObject(ObjectKindNumber(ChildTypeID));
  if (child) child->SetOwnerID(FID);
  return child;
}

void TPowerObject::DeleteChild(int32_t ObjectID, bool SilentMode) {
  const int i = FChildrenList.indexOf(ObjectID);
  if (i < 0) return;
  RequireInfoSystem()->DeleteObject(ObjectID, SilentMode);
  FChildrenList.removeAt(i);
  FChildrenTypes.removeAt(i);
}

bool TPowerObject::SupportChildren(PowerObjectTypesConstants AObjectTypeID) {
  TObjectTypeSettingPtr setting = GetObjectTypeSetting(FObjectTypeID);
  return setting && setting->SupportsChild(AObjectTypeID);
}

int32_t TPowerObject::UnomID() {
  if (FOwnerID < 1) return 0;
  ComPtr<IPowerObject> owner = ObjectByID(FOwnerID);
  return owner ? owner->UnomID() : 0;
}

void TPowerObject::SetUnomID(int32_t) {}

double TPowerObject::CalculateUnits() {
  RefreshChildren();
  double sum = 0;
  const int32_t count = ChildrenCount(potUnknown);
  // Children counted in the database but not loaded (added meanwhile) are
  // not reached; nor are those without a class.
  for (int32_t i = 0; i < count && i < FChildrenList.size(); ++i)
    if (ComPtr<IPowerObject> child = Children(potUnknown, i)) sum += child->CalculateUnits();
  return sum;
}

// ---- Transaction steps ----

void TPowerObject::InternalCommitTrans(TTransactionLevel& Level) {
  if (Level.TryCommit()) return;
  LogMessage(QStringLiteral("InternalCommitTrans: не удалось завершить транзанзакцию: вложенная транзакция была отменена"),
             lpMain);
  const QString errors = ConnectionErrorLines(Level.Manager());
  if (!errors.isEmpty()) LogMessage(errors, lpMain);
  // The outermost level's COMMIT went and the session is gone: the server
  // may have stored it before the link broke, and only a read tells.
  if (Level.Level() == 1 && !Level.Manager().Connection().Connected()) {
    LogMessage(QStringLiteral("InternalCommitTrans: ответ сервера на завершение транзакции потерян вместе с "
                              "соединением: объект (GUID=%1) мог быть записан")
                   .arg(GUIDToString(FGUID)),
               lpMain);
    throw ESaveOutcomeUnknown(
        QStringLiteral("Связь с сервером потеряна при записи: объект \"%1\" мог быть сохранён. "
                       "Когда связь восстановится, перечитайте объект, чтобы увидеть, записан ли он.")
            .arg(FName));
  }
  // A cancelled level wrote nothing: the save must not report success.
  throw ENestedTransactionCancelled(NestedTransactionCancelledText());
}

void TPowerObject::InternalRollbackTrans(TTransactionLevel& Level, const QString& Reason) {
  Level.Rollback();
  if (Level.Level() > 1) {
    LogMessage(QStringLiteral("InternalRollbackTrans: Откат вложенной транзакции вызван следующим исключением: ") + Reason,
               lpMain);
  } else {
    LogMessage(QStringLiteral("InternalRollbackTrans: Откат транзакции вызван следующим исключением: ") + Reason, lpMain);
    const QString errors = ConnectionErrorLines(Level.Manager());
    if (!errors.isEmpty()) LogMessage(errors, lpMain);
  }
}

void TPowerObject::CancelChangesTable() {
  if (!DBWorkModule) return;
  TADOTable* table = DBWorkModule->ChangesTable();
  // On a lost session there is no pending edit to cancel, and reading it
  // again would only raise over the save's own error.
  if (table && table->Active() && DBWorkModule->ADOConnection()->Connected()) {
    table->Cancel();
    table->Requery();
  }
}

// ---- Storing and loading ----

void TPowerObject::Post() { RunSave(); }

void TPowerObject::RunSave() {
  if (!Modified()) return;
  // A new object's GUID is made before its first attempt and outlives a
  // failed one: a retry after a commit whose answer was lost finds its row.
  if (FID < 1 && FGUID.IsNull()) FGUID = CreateGUID();
  // Before the state a failure puts back is taken: a save stored with its
  // answer lost stays stored, whatever this one comes to.
  if (FID > 0 && FUnheardChange > 0) TakeOwnUnheardSave();
  // What a failed save puts back.
  const int32_t id = FID, number = FNumber, oldOwner = FOldOwnerID, lastChange = FLastChange;
  const TGUID guid = FGUID;
  const bool modified = FModified, oldDesigned = FOldIsDesigned, numberPending = FNumberPending;
  // The sets save inside this level: when the level fails after them, they
  // take back their keys and flags as well.
  auto* owners = dynamic_cast<TPowerObjectEntitySet*>(FOwners.get());
  auto* users = dynamic_cast<TPowerObjectEntitySet*>(FUsers.get());
  const TPowerObjectEntitySet::TSavedState ownersState = owners ? owners->SaveState() : TPowerObjectEntitySet::TSavedState();
  const TPowerObjectEntitySet::TSavedState usersState = users ? users->SaveState() : TPowerObjectEntitySet::TSavedState();
  auto restore = [&] {
    if (owners) owners->RestoreState(ownersState);
    if (users) users->RestoreState(usersState);
    FID = id;
    FGUID = guid;
    FNumber = number;
    FLastChange = lastChange;
    FOldOwnerID = oldOwner;
    FOldIsDesigned = oldDesigned;
    FNumberPending = numberPending;
    FModified = modified;
    CancelChangesTable();
  };
  TTransactionLevel level(ObjectsTransactions());
  bool isNew = id < 1;
  try {
    if (isNew && FCommitUnheard) isNew = !TakeRowOfOwnGUID();
  } catch (...) {
    restore();
    throw;
  }
  const TNewObjectSave fresh(isNew ? &FID : nullptr);
  try {
    PostRows(isNew);
    // The sets know the object's id now; a set that fails raises.
    if (FOwners) FOwners->Post();
    if (FUsers) FUsers->Post();
  } catch (EPowerObjectChanged& e) {
    InternalRollbackTrans(level, e.Message());
    restore();
    try {
      NameAsStored(e, FID, FName);
    } catch (const std::exception& reread) {
      LogMessage(QStringLiteral("RunSave: имя объекта (ID=%1) не перечитано: %2")
                     .arg(FID)
                     .arg(QString::fromUtf8(reread.what())),
                 lpMain);
    }
    throw;
  } catch (const std::exception& e) {
    InternalRollbackTrans(level, QString::fromUtf8(e.what()));
    restore();
    // Another user's transaction holds the rows: said so, with who it is.
    if (IsLockTimeout(e)) throw ERowsLocked(LockTimeoutText(QStringLiteral("Объект \"%1\" не записан").arg(FName)));
    if (IsDeadlock(e)) throw ERowsLocked(DeadlockText(QStringLiteral("Объект \"%1\" не записан").arg(FName)));
    // A dictionary record or an object the card names, deleted by another
    // user meanwhile: said in the user's words (the server's in the log).
    RaiseForeignKeyRefusal(e, QStringLiteral("объект \"%1\" не записан").arg(FName));
    throw;
  } catch (...) {
    InternalRollbackTrans(level, QStringLiteral("неизвестная ошибка"));
    restore();
    throw;
  }
  try {
    InternalCommitTrans(level);
  } catch (const ESaveOutcomeUnknown&) {
    // This save's version and transaction, which the next save looks for.
    const int32_t written = FLastChange;
    const QString transaction = FSaveTransaction;
    restore();
    if (id < 1) {
      FCommitUnheard = true;
    } else if (written > 0 && !transaction.isEmpty()) {
      FUnheardChange = written;
      FUnheardTransaction = transaction;
    }
    throw;
  } catch (...) {
    restore();
    throw;
  }
  FModified = false;
  FCommitUnheard = false;
  RefreshSets();
}

bool TPowerObject::TakeRowOfOwnGUID() {
  TRowsQuery q;
  TQueryGuard close{q};
  OpenRows(q,
           QStringLiteral("SELECT Код_объекта, Порядковый_номер, Код_объекта_владельца, В_проекте FROM Объект "
                          "WHERE GUID = :GUID"),
           {{QStringLiteral("GUID"), GUIDToString(FGUID)}});
  if (q.IsEmpty()) return false;
  FID = q.Fields(0).AsInteger();
  FNumber = q.Fields(1).AsInteger();
  FOldOwnerID = q.Fields(2).IsNull() ? 0 : q.Fields(2).AsInteger();
  FOldIsDesigned = q.Fields(3).AsBoolean();
  // The version its insert stored: a change by anyone since is another's.
  FLastChange = 1;
  LogMessage(QStringLiteral("RunSave: объект (GUID=%1) уже записан с кодом %2: запись продолжается как изменение, "
                            "без второй вставки")
                 .arg(GUIDToString(FGUID))
                 .arg(FID),
             lpMain);
  return true;
}

void TPowerObject::TakeOwnUnheardSave() {
  TRowsQuery q;
  TQueryGuard close{q};
  // The server keeps every transaction's outcome: that save was stored
  // exactly when its transaction committed.
  OpenRows(q,
           QStringLiteral("SELECT о.Код_объекта_владельца, о.Порядковый_номер, о.В_проекте FROM Объект о "
                          "WHERE о.Код_объекта = :ObjectID AND pg_xact_status(CAST(:Transaction AS xid8)) = 'committed'"),
           {{QStringLiteral("ObjectID"), FID}, {QStringLiteral("Transaction"), FUnheardTransaction}});
  if (!q.IsEmpty()) {
    // A move that save made is done: the object is under that owner now,
    // at the number it took there.
    FOldOwnerID = q.Fields(0).IsNull() ? 0 : q.Fields(0).AsInteger();
    FNumber = q.Fields(1).AsInteger();
    FOldIsDesigned = q.Fields(2).AsBoolean();
    FLastChange = FUnheardChange;
    LogMessage(QStringLiteral("RunSave: запись объекта (ID=%1), ответ на которую был потерян, сохранена сервером "
                              "(версия %2): запись продолжается от неё")
                   .arg(FID)
                   .arg(FUnheardChange),
               lpMain);
  }
  FUnheardChange = 0;
  FUnheardTransaction.clear();
}

void TPowerObject::RefreshSets() {
  if (FID < 1) return;
  for (IPowerObjectEntitySet* set : {static_cast<IPowerObjectEntitySet*>(FOwners.get()),
                                     static_cast<IPowerObjectEntitySet*>(FUsers.get())})
    if (auto* own = dynamic_cast<TPowerObjectEntitySet*>(set))
      own->Invalidate();
    else if (set)
      set->Refresh();
}

void TPowerObject::PostRows(bool) { PostCommonRow(); }

void TPowerObject::PostCommonRow() {
  LogMessage(QStringLiteral(">>>TPowerObject.Post FID = %1").arg(FID), lpMain);
  if (!Modified()) {
    LogMessage(QStringLiteral("<<<TPowerObject.Post FID = %1").arg(FID), lpMain);
    return;
  }
  TDBWorkModule& module = ObjectsModule();
  const bool isNew = FID < 1;
  // A new child or a move numbers the owner's children: under the lock of
  // the owners, so that saves at once under one owner never share a number.
  // The read of the order number also holds the owner row until the save
  // ends, so another user's delete of it waits; an owner deleted already
  // refuses the save whole.
  // A move holds the new owner's whole chain as well, and is refused when
  // the object has come to lie above its new owner meanwhile.
  const bool moving = !isNew && !SameOwner(FOwnerID, FOldOwnerID);
  // A number of its own, set on the stored object, under the same lock: a
  // sibling of its numbering that holds it takes the one the object held.
  const bool renumbering = !isNew && !moving && FNumberPending;
  TMovedRow held;
  if (isNew || renumbering) LockObjectRows({FOwnerID});
  else if (moving) held = LockMoveRows(FID, FOldOwnerID, FOwnerID, FName);
  // The object's row is taken and its version compared before anything is
  // written (after the owners' locks, in their order by depth).
  if (!isNew) LockOwnVersion();
  if (renumbering) GiveNumberUpAmongSiblings(FID, FOwnerID, FObjectTypeID, FNumber);
  TNewChildOwner owner;
  const int32_t newNumber = GetNewChildOrderNumber(FOwnerID, FObjectTypeID, owner);
  if (FOwnerID > 0 && (isNew || !SameOwner(FOwnerID, FOldOwnerID)) && owner.Read && !owner.Found) {
    LogMessage(QStringLiteral("TPowerObject.Post: владелец (ID=%1) объекта \"%2\" не найден").arg(FOwnerID).arg(FName),
               lpMain);
    throw EDatabaseError(
        QStringLiteral("Объект-владелец удалён другим пользователем: объект \"%1\" не записан").arg(FName));
  }
  if (FOwnerUnread && owner.Read) TakeOwnerRow(owner.Found, owner.Name, owner.TypeID);
  // A number of ten digits or more is refused: the next child's number is
  // the highest one plus one, and a number near the integer's limit would
  // make every later save under this owner fail; up to nine digits leave
  // more new children than any owner has.
  constexpr int32_t kLargestOwnNumber = 999'999'999;
  if (renumbering && FNumber > kLargestOwnNumber) {
    LogMessage(QStringLiteral("TPowerObject.Post: порядковый номер %1 объекта (ID=%2) больше %3")
                   .arg(FNumber)
                   .arg(FID)
                   .arg(kLargestOwnNumber),
               lpMain);
    throw Exception(QStringLiteral("Порядковый номер %1 больше наибольшего возможного (%2): объект \"%3\" не записан")
                        .arg(FNumber)
                        .arg(kLargestOwnNumber)
                        .arg(FName));
  }
  bool audited = false;
  {
    TObjModifyQuery row(QStringLiteral("Объект"), QStringLiteral("Код_объекта"), FID);
    if (isNew) {
      FNumber = newNumber;
      row.AddIntAttribute(QStringLiteral("Порядковый_номер"), newNumber);
    } else if (renumbering) {
      row.AddIntAttribute(QStringLiteral("Порядковый_номер"), FNumber);
    }
    if (FGUID.IsNull()) FGUID = CreateGUID();
    row.AddFKAttribute(QStringLiteral("Код_типа_объекта"), ObjectKindNumber(FObjectTypeID));
    row.AddFKAttribute(QStringLiteral("Код_объекта_владельца"), FOwnerID);
    row.AddStrAttribute(QStringLiteral("Наименование"), FName);
    row.AddStrAttribute(QStringLiteral("Инвентарный_номер"), FInventoryNumber);
    row.AddStrAttribute(QStringLiteral("Примечание"), FComment);
    if (isNew) row.AddStrAttribute(QStringLiteral("GUID"), GUIDToString(FGUID));
    row.AddFloatAttribute(QStringLiteral("Балансовая_стоимость"), FBalanceValue);
    row.AddBoolAttribute(QStringLiteral("В_проекте"), FIsDesigned);
    row.AddStrAttribute(QStringLiteral("Номер_документа"), FDocumentNo);
    row.AddDateTimeAttribute(QStringLiteral("Дата_документа"), FDocumentDate);
    row.AddStrAttribute(QStringLiteral("Альтернативное_наименование"), FAlternativeName);
    // The key comes back from the insert itself; a new row's audit row goes
    // with it where the server allows, in one statement.
    const int32_t key = isNew ? row.Exec(false, true,
                                         [&](const TSQLStatement& Insert) {
                                           TSQLStatement both = InsertWithAuditRow(
                                               Insert, QStringLiteral("Объект"), QStringLiteral("Код_объекта"));
                                           if (both.Text.isEmpty()) return Insert;
                                           audited = true;
                                           return both;
                                         })
                              : row.Exec(false, true);
    if (isNew) FID = key;
  }
  if (FIsDesigned != FOldIsDesigned) {
    // The flag goes down the subtree (or off up the chain of owners); a new
    // object has no subtree yet.
    MarkDesignedRelatives(isNew ? 0 : FID, FOwnerID, FIsDesigned);
    FOldIsDesigned = FIsDesigned;
  }
  if (!SameOwner(FOwnerID, FOldOwnerID) && !isNew) {
    WriteOwnerHistory(FID, FOldOwnerID, FMoveDateTime, FMoveComment);
    // The number the row holds until this save writes the new one (nothing
    // writes it before): another user's delete or move of a sibling
    // renumbers the row with no version of its own, so the loaded one may
    // be behind.
    // The move's lock read it (and holds the former owner).
    RenumberLeftSiblings(FOldOwnerID, FObjectTypeID, held.Found ? held.Number : StoredObjectNumber(FID, FNumber),
                         true);
    // The next number among the new owner's children, taken under its lock.
    FNumber = newNumber;
    WriteObjectNumber(FID, newNumber);
  }
  FOldOwnerID = FOwnerID;
  FNumberPending = false;
  if (!audited) WriteAuditRow(QStringLiteral("Объект"), FID);
  // A new row starts at version 1, and nothing later in the transaction
  // raises it again.
  if (isNew) FLastChange = 1;
  LogMessage(QStringLiteral("<<<TPowerObject.Post FID = %1").arg(FID), lpMain);
}

void TPowerObject::LockOwnVersion() {
  const TObjectVersion held = LockObjectVersion(FID, FLastChange, FName);
  FLastChange = held.Version;
  FSaveTransaction = held.Transaction;
}

void TPowerObject::Refresh() {
  TRowsQuery q;
  TQueryGuard close{q};
  // The owner's name and type come with the row: one read.
  OpenRows(q,
                  QStringLiteral("SELECT о.*, в.Наименование AS Владелец_Наименование, в.Код_типа_объекта AS "
                                 "Владелец_Тип, ") + VersionColumn(QStringLiteral("о")) +
                      QStringLiteral("\r\nFROM Объект о LEFT JOIN Объект в ON в.Код_объекта = "
                                 "о.Код_объекта_владельца AND в.Код_объекта <> о.Код_объекта\r\n"
                                 "WHERE о.Код_объекта = :ObjectID"),
                  {{QStringLiteral("ObjectID"), FID}});
  if (q.IsEmpty()) {
    // Nothing is deleted or written for a missing row: the object reads as
    // no object, and drops the GUID that named the row.
    FID = 0;
    FGUID = TGUID();
    return;
  }
  TakeCommonRow(q);
  FModified = false;
  RefreshSets();
}

void TPowerObject::TakeCommonRow(const TCustomADODataSet& Row) {
  auto field = [&](const char* name) -> const TField& { return Row.FieldByName(QString::fromUtf8(name)); };
  const TGUID guid = field("GUID").IsNull() || field("GUID").AsString().isEmpty()
                         ? TGUID()
                         : StringToGUID(field("GUID").AsString());
  FObjectTypeID = RowObjectKind(field("Код_типа_объекта").AsInteger());
  FOwnerID = field("Код_объекта_владельца").AsInteger();
  if (FOwnerID == FID) FOwnerID = 0;
  FName = field("Наименование").AsString();
  FInventoryNumber = field("Инвентарный_номер").AsString();
  FComment = field("Примечание").AsString();
  FGUID = guid;
  FBalanceValue = field("Балансовая_стоимость").IsNull() ? 0 : field("Балансовая_стоимость").AsFloat();
  FNumber = field("Порядковый_номер").AsInteger();
  FIsDesigned = field("В_проекте").AsBoolean();
  FDocumentNo = field("Номер_документа").AsString();
  FDocumentDate = field("Дата_документа").IsNull() ? 0 : field("Дата_документа").AsDateTime();
  FOldIsDesigned = FIsDesigned;
  FAlternativeName = field("Альтернативное_наименование").AsString();
  FDispatcherID2 = FDispatcherID;
  const bool hasOwner = !field("Владелец_Тип").IsNull() || !field("Владелец_Наименование").IsNull();
  FOwnerName = hasOwner ? field("Владелец_Наименование").AsString() : QString();
  FDeleted = hasOwner && RowObjectKind(field("Владелец_Тип").AsInteger()) == potTrashCan;
  FOwnerUnread = false;
  FOldOwnerID = FOwnerID;
  FNumberPending = false;
  FLastChange = field("Последнее_изменение").IsNull() ? 0 : field("Последнее_изменение").AsInteger();
  FCommitUnheard = false;
  FUnheardChange = 0;
}

void TPowerObject::MarkClassRowAbsent() {
  FID = 0;
  FGUID = TGUID();
  FCommitUnheard = false;
  FModified = true;
}

// ---- Members that later parts of the model supply ----
// (Works, defects and measures are in object_works.cpp.)

// (The property-tree members are in object_properties.cpp.)

void SetPowerObjectGUID(IPowerObject* PowerObject, const QString& GUIDText) {
  const TGUID guid = StringToGUID(GUIDText);
  if (!PowerObject) throw Exception(QStringLiteral("SetPowerObjectGUID: объект не задан"));
  AutomationHandles().Find<TPowerObject>(static_cast<uint32_t>(PowerObject->Handle()))->SetObjectGUID(guid);
}

void SetObjectGUID(IPowerObject* PowerObject, const QString& GUIDText) {
  const TGUID guid = StringToGUID(GUIDText);
  if (!PowerObject) throw Exception(QStringLiteral("SetObjectGUID: объект не задан"));
  TPowerObject* object = AutomationHandles().Find<TPowerObject>(static_cast<uint32_t>(PowerObject->Handle()));
  const int32_t id = object->Id();
  if (id < 1) throw Exception(QStringLiteral("SetObjectGUID: объект не сохранён"));
  const int32_t version = object->KnownVersion();
  try {
    TTransactionLevel level(ObjectsTransactions());
    // The copy's own write: its version moves on with it.
    object->LockOwnVersion();
    if (ExecRows(QStringLiteral("UPDATE Objects SET GUID = :GUID WHERE Код_объекта = :ID"),
                 {{QStringLiteral("GUID"), GUIDToString(guid)}, {QStringLiteral("ID"), id}}) != 1)
      throw Exception(QStringLiteral("SetObjectGUID: нет объекта с кодом %1").arg(id));
    WriteAuditRow(QStringLiteral("Объект"), id);
    level.Commit();
  } catch (...) {
    object->RestoreKnownVersion(version);
    throw;
  }
  object->SetObjectGUID(guid);
}

}  // namespace tavex
