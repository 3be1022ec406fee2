/*
 * Saves, loads and deletes works, derives their status from flags and dates, and keeps the keys of
 * a work's sub-works in four lists by status. RefreshWorks fills those lists, WorkCount and Works
 * read them, and Works turns a key into an object through the information system. Post gathers its
 * results in locals and moves them to the members after the commit. DeleteWorkRow does the
 * deletion in the database, detaching sub-works rather than deleting them, and DeleteWork then
 * trims the lists.
 */
#include "objects/works/power_work.h"

#include "db/catalogue/catalogue_loaders.h"
#include "db/module/work_module.h"
#include "db/statements/obj_modify_query.h"
#include "db/transactions/nested_transaction_manager.h"
#include "db/transactions/transaction_level.h"
#include "objects/model/object_rows.h"
#include "objects/rows/rows.h"
#include "objects/works/work_statements.h"
#include "platform/data/dataset.h"

namespace tavex {

// The order of the tests is the rule: the furthest stage wins. A work both planned and approved is
// wsApproved; give it a real start date and it becomes wsRunning; the accepted flag overrides all
// of these. A single real date, start or end, is enough for running, and 0 stands for no date.
WorkStatusConstants WorkStatusOf(bool IsAccepted, TDateTime StartDateReal, TDateTime EndDateReal, bool IsApproved,
                                 bool IsPlanned) {
  if (IsAccepted) return wsAccepted;
  if (StartDateReal > 0 || EndDateReal > 0) return wsRunning;
  if (IsApproved) return wsApproved;
  if (IsPlanned) return wsPlanned;
  return wsNone;
}

const TDispatchTable& TPowerWork::DispatchTable() const { return InterfaceDispatchTable<TPowerWork, IPowerWork>(); }

bool TPowerWork::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IPowerWork::IID) {
    *obj = static_cast<IPowerWork*>(this);
    return true;
  }
  return TAutoObject::GetInterface(iid, obj);
}

// Guards the calls that need other objects, PowerObject and Works. Post and Refresh do not go
// through it, so a work without an information system can still be saved and read.
IPowerInfoSystem& TPowerWork::RequireInfoSystem() const {
  if (!FInfoSystem) throw Exception(QStringLiteral("Работа не связана с информационной системой"));
  return *FInfoSystem;
}

WorkTypeRecord TPowerWork::LoadWorkType(int32_t ID) {
  WorkTypeRecord rec;
  LoadWorkTypeRecord(ID, rec);
  return rec;
}

void TPowerWork::SetWorkTypeID(int32_t Value) {
  FWorkTypeID = Value;
  FWorkType = LoadWorkType(Value);
  FModified = true;
}

// Does nothing for an unmodified work. Otherwise the row, its audit row and the version check
// share one transaction level, so a refusal at any step keeps the row from being committed.
void TPowerWork::Post() {
  if (!FModified) return;
  TNestedTransactionManager& manager = ObjectsTransactions();
  // The key and the GUID are taken into the object only after the commit:
  // a failed save leaves the work as it was, new or stored.
  TGUID guid = FGUID;
  int32_t key = FWorkID;
  WorkTypeRecord workType;
  int32_t lastChange = FLastChange;
  TTransactionLevel level(manager);
  try {
    // The stored work keeps the GUID the lost save gave it.
    if (TakeMaybeStoredItem(QStringLiteral("Работа"), FMaybeStored, FWorkID, FLastChange)) {
      FGUID = guid = FMaybeStoredGUID;
      // Copied again because the call above is handed the members, and the locals still hold what
      // was there before it.
      key = FWorkID;
      lastChange = FLastChange;
    }
    // Locks go from the object to the work and then to the owner work, ahead of the first write.
    LockItemObject(FObjectID, QStringLiteral("работа не записана"));
    LockStoredItem(QStringLiteral("Работа"), QStringLiteral("Код_работы"), FWorkID,
                   QStringLiteral("Работа удалена другим пользователем%1: изменения не записаны"));
    // A sub-work's owner work deleted meanwhile is told as such, not as the
    // server's refusal naming its table; the lock keeps it to the commit.
    LockStoredItem(QStringLiteral("Работа"), QStringLiteral("Код_работы"), FOwnerWorkID,
                   QStringLiteral("Работа, к которой относится эта, удалена другим пользователем%1: работа не записана"),
                   true);
    TRowsQuery q;
    bool isNew;
    {
      TQueryGuard close{q};
      OpenRows(q, QStringLiteral("SELECT Код_работы FROM Работа WHERE Код_работы = :WorkID"),
                     {{QStringLiteral("WorkID"), FWorkID}});
      // Whether the work is new is decided by the table, not by the key held in memory. The answer
      // governs both the GUID and the version check below.
      isNew = q.IsEmpty();
    }
    TObjModifyQuery row(QStringLiteral("Работа"), QStringLiteral("Код_работы"), FWorkID);
    row.AddFKAttribute(QStringLiteral("Код_объекта"), FObjectID);
    row.AddFKAttribute(QStringLiteral("Код_вида_работы"), FWorkTypeID);
    row.AddDateTimeAttribute(QStringLiteral("Дата_начала_по_факту"), FStartDateReal);
    row.AddDateTimeAttribute(QStringLiteral("Дата_окончания_по_факту"), FEndDateReal);
    row.AddFKAttribute(QStringLiteral("Код_работы_владельца"), FOwnerWorkID);
    row.AddBoolAttribute(QStringLiteral("Является_запланированной"), FIsPlanned);
    row.AddBoolAttribute(QStringLiteral("Является_утвержденной"), FIsApproved);
    row.AddBoolAttribute(QStringLiteral("Является_принятой"), FIsAccepted);
    row.AddDateTimeAttribute(QStringLiteral("Дата_планирования"), FPlanningDate);
    row.AddDateTimeAttribute(QStringLiteral("Дата_утверждения_графика"), FApprovalDate);
    row.AddDateTimeAttribute(QStringLiteral("Дата_начала_по_графику"), FStartDatePlanned);
    row.AddDateTimeAttribute(QStringLiteral("Дата_окончания_по_графику"), FEndDatePlanned);
    row.AddStrAttribute(QStringLiteral("Примечание"), FNotes);
    // A stored work keeps its GUID unless it is null; a new one always gets a fresh GUID, even if
    // the object already carried one.
    if (isNew || guid == TGUID()) guid = CreateGUID();
    row.AddStrAttribute(QStringLiteral("GUID_работы"), GUIDToString(guid));
    key = row.Exec(false, true);
    // Loaded inside the try and into a local: if the catalogue read fails, the save fails with it
    // and FWorkType stays as it was.
    workType = LoadWorkType(FWorkTypeID);
    WriteAuditRow(QStringLiteral("Работа"), key);
    // Another user's save of the same work since it was read refuses this one.
    lastChange = CheckAuditVersion(QStringLiteral("Работа"), key, isNew ? -1 : FLastChange, 0, [&](const QString& Who) {
      return QStringLiteral("Работа изменена в базе данных другим пользователем%1 после того, как была прочитана. "
                            "Изменения не записаны, чтобы не затереть чужие.")
          .arg(Who);
    });
    // Has to be set before the commit. If the commit's answer is lost, CommitItemSave leaves by
    // exception, and the next Post needs this GUID to match the row that may exist.
    FMaybeStoredGUID = guid;
    CommitItemSave(level, QStringLiteral("работа могла быть сохранена"), FMaybeStored, key, lastChange);
  } catch (const std::exception& e) {
    const QString where = QStringLiteral("TPowerWork.Post: Не удалось сохранить Работу! Откат транзакции вызван следующим "
                                         "исключением: ");
    // The particular explanations come first and the general failure last. The assignments below
    // count on one of these calls throwing.
    RaiseForeignKeyRefusal(e, QStringLiteral("работа не записана"));
    RaiseItemRowsLocked(level, e, QStringLiteral("работа не записана"), where);
    FailWorksSave(where, e);
  }
  FWorkID = key;
  FGUID = guid;
  FLastChange = lastChange;
  FWorkType = workType;
  FModified = false;
}

// Reads the row straight into the members. Unlike a save, it also takes the object, owner and GUID
// from the database, replacing unsaved edits.
void TPowerWork::Refresh() {
  TRowsQuery q;
  {
    TQueryGuard close{q};
    OpenRows(q,
             QStringLiteral("SELECT р.*, ") +
                 LastAuditColumn(QStringLiteral("Работа"), QStringLiteral("р.Код_работы"),
                                 QStringLiteral("Последнее_изменение")) +
                 QStringLiteral(" FROM Работа р WHERE р.Код_работы = :WorkID"),
                   {{QStringLiteral("WorkID"), FWorkID}});
    if (q.IsEmpty()) {
      // Nothing is deleted or written for a missing row; the work drops the
      // GUID that named it, so a later save stores a new work.
      FWorkID = 0;
      FGUID = TGUID();
      return;
    }
    auto field = [&](const char* name) -> TField& { return q.FieldByName(QString::fromUtf8(name)); };
    FWorkID = field("Код_работы").AsInteger();
    FObjectID = field("Код_объекта").AsInteger();
    FWorkTypeID = field("Код_вида_работы").AsInteger();
    FStartDateReal = WorksFieldDate(field("Дата_начала_по_факту"));
    FEndDateReal = WorksFieldDate(field("Дата_окончания_по_факту"));
    FOwnerWorkID = field("Код_работы_владельца").AsInteger();
    FIsPlanned = field("Является_запланированной").AsBoolean();
    FIsApproved = field("Является_утвержденной").AsBoolean();
    FIsAccepted = field("Является_принятой").AsBoolean();
    FPlanningDate = WorksFieldDate(field("Дата_планирования"));
    FApprovalDate = WorksFieldDate(field("Дата_утверждения_графика"));
    FStartDatePlanned = WorksFieldDate(field("Дата_начала_по_графику"));
    FEndDatePlanned = WorksFieldDate(field("Дата_окончания_по_графику"));
    FNotes = field("Примечание").AsString();
    // No audit row gives NULL, kept as 0.
    FLastChange = field("Последнее_изменение").IsNull() ? 0 : field("Последнее_изменение").AsInteger();
    // An empty or unreadable GUID reads as the null GUID; the next save
    // gives the work a new one.
    TGUID guid;
    if (field("GUID_работы").IsNull() || !TryStringToGUID(field("GUID_работы").AsString(), guid)) guid = TGUID();
    FGUID = guid;
  }
  // Runs after the block above so that the work's own query is closed before the catalogue is
  // read. A work without a kind skips the lookup.
  if (FWorkTypeID > 0) FWorkType = LoadWorkType(FWorkTypeID);
  FModified = false;
}

ComPtr<IPowerObject> TPowerWork::PowerObject() { return RequireInfoSystem().ObjectByID(FObjectID); }

WorkStatusConstants TPowerWork::Status() {
  return WorkStatusOf(FIsAccepted, FStartDateReal, FEndDateReal, FIsApproved, FIsPlanned);
}

// Only approved and running works can be late. Once started, a work is measured against its
// planned end until a real end is set; before that, against its planned start. With a planned
// start of 100 and a planned end of 200, an approved work not started is late at 101, and one
// started at 100 is late at 201 but not at 200. A planned date of 0 never makes a work late.
bool TPowerWork::IsRetardedAt(TDateTime Now) const {
  const WorkStatusConstants status = WorkStatusOf(FIsAccepted, FStartDateReal, FEndDateReal, FIsApproved, FIsPlanned);
  if (status != wsApproved && status != wsRunning) return false;
  if (FStartDateReal > 0) {
    if (FEndDateReal != 0) return false;
    return FEndDatePlanned > 0 && Now > FEndDatePlanned;
  }
  return FStartDatePlanned > 0 && Now > FStartDatePlanned;
}

bool TPowerWork::IsRetarded() { return IsRetardedAt(tavex::Now()); }

// Counts the lists as last filled, without a query. A status outside 1 to 4 gives the total: lists
// of 2, 0, 1 and 3 works give 6.
int32_t TPowerWork::WorkCount(int32_t Status) {
  switch (Status) {
    case 1: return int32_t(FWorks1.size());
    case 2: return int32_t(FWorks2.size());
    case 3: return int32_t(FWorks3.size());
    case 4: return int32_t(FWorks4.size());
    default: return int32_t(FWorks1.size() + FWorks2.size() + FWorks3.size() + FWorks4.size());
  }
}

ComPtr<IPowerWork> TPowerWork::Works(int32_t Status, int32_t Index) {
  const QList<int32_t>* list = Status == 1   ? &FWorks1
                               : Status == 2 ? &FWorks2
                               : Status == 3 ? &FWorks3
                               : Status == 4 ? &FWorks4
                                             : nullptr;
  // There is no combined list to index, so a status outside 1 to 4 yields a null pointer, although
  // WorkCount answers it with the total.
  if (!list) return {};
  if (Index < 0 || Index >= list->size())
    WorksListIndexError(Index);
  return RequireInfoSystem().WorkByID(list->at(Index));
}

// Prepares a sub-work in memory only. It names this work as its owner through FWorkID, is not
// added to the status lists here, and reaches the table through its own Post.
ComPtr<IPowerWork> TPowerWork::AddWork(int32_t ObjectID) {
  ComPtr<TPowerWork> work = MakeComObject<TPowerWork>();
  work->FInfoSystem = FInfoSystem;
  work->FWorkID = -1;
  work->FObjectID = ObjectID;
  work->FOwnerWorkID = FWorkID;
  return ComPtr<IPowerWork>(work.get());
}

void TPowerWork::RefreshWorks() {
  TRowsQuery q;
  TQueryGuard close{q};
  OpenRows(q,
                 QStringLiteral("SELECT Код_работы, Является_принятой, Дата_начала_по_факту, "
                                "Дата_окончания_по_факту, Является_утвержденной, Является_запланированной\r\n"
                                "FROM Работа WHERE Код_работы_владельца = :WorkID ORDER BY Код_работы"),
                 {{QStringLiteral("WorkID"), FWorkID}});
  // Sorted into locals indexed by status number, so a read that fails halfway leaves the four
  // member lists untouched.
  QList<int32_t> lists[5];
  for (q.First(); !q.Eof(); q.Next()) {
    const WorkStatusConstants status =
        WorkStatusOf(q.Fields(1).AsBoolean(), WorksFieldDate(q.Fields(2)), WorksFieldDate(q.Fields(3)),
                     q.Fields(4).AsBoolean(), q.Fields(5).AsBoolean());
    // A sub-work with no flag and no real date has wsNone, which has no list of its own; it is
    // filed with the running ones.
    lists[status == wsNone ? int(wsRunning) : int(status)].append(q.Fields(0).AsInteger());
  }
  FWorks1 = lists[1];
  FWorks2 = lists[2];
  FWorks3 = lists[3];
  FWorks4 = lists[4];
}

// Deletes one work and returns the keys of the sub-works it detached. Deleting work 10 that owns
// 11 and 12 returns 11 and 12, both now without an owner. All steps share one transaction level,
// so a failure undoes the detaching as well.
QList<int32_t> DeleteWorkRow(int32_t Id) {
  TTransactionLevel level(ObjectsTransactions());
  QList<int32_t> moved;
  try {
    TRowsQuery q;
    TQueryGuard close{q};
    {
      // The objects whose works' rows change (the work's own and those of
      // its sub-works), taken first and noted as this program's own edit.
      QList<int32_t> objects;
      OpenRows(q, QStringLiteral("SELECT DISTINCT Код_объекта FROM Работа WHERE Код_объекта IS NOT NULL AND "
                                 "(Код_работы = :WorkID OR Код_работы_владельца = :OwnerID)"),
               {{QStringLiteral("WorkID"), Id}, {QStringLiteral("OwnerID"), Id}});
      for (q.First(); !q.Eof(); q.Next()) objects << q.Fields(0).AsInteger();
      q.Close();
      LockObjectsForOwnItems(objects);
    }
    OpenRows(q, QStringLiteral("SELECT Код_работы FROM Работа WHERE Код_работы_владельца = :WorkID "
                                     "AND Код_работы <> :WorkID ORDER BY Код_работы"),
                   {{QStringLiteral("WorkID"), Id}});
    // The keys are collected before the UPDATE, because afterwards no row names this owner and the
    // sub-works could not be found.
    for (q.First(); !q.Eof(); q.Next()) moved << q.Fields(0).AsInteger();
    q.Close();
    if (!moved.isEmpty()) {
      // Detaching comes before the DELETE so that no sub-work is left naming a work that is gone.
      ExecRows(q, QStringLiteral("UPDATE Работа SET Код_работы_владельца = NULL WHERE Код_работы_владельца = :WorkID"),
                         {{QStringLiteral("WorkID"), Id}});
      // Each detached sub-work gets its own audit row: its stored version moves on, and a save
      // based on an older reading can be noticed.
      for (int32_t sub : moved) WriteAuditRow(QStringLiteral("Работа"), sub);
    }
    ExecRows(q, QStringLiteral("DELETE FROM Работа WHERE Код_работы = :WorkID"),
                       {{QStringLiteral("WorkID"), Id}});
    WriteAuditRow(QStringLiteral("Работа - удаление!"), Id);
    level.Commit();
  } catch (...) {
    level.Rollback();
    // Rethrown unchanged after the rollback, so the caller sees the first error and gets no list.
    throw;
  }
  return moved;
}

bool TPowerWork::DeleteWork(int32_t Id) {
  DeleteWorkRow(Id);
  // The key is removed from all four lists because its status is not known here. This runs only
  // after the database deletion succeeded; if that throws, the lists stay as they were.
  for (QList<int32_t>* list : {&FWorks1, &FWorks2, &FWorks3, &FWorks4}) list->removeAll(Id);
  return true;
}

}  // namespace tavex
