/*
 * Saves, loads and extends one defect through bound SQL, with the members as its copy in memory.
 * Post runs in one transaction level: it takes up an earlier save of unknown outcome, locks the
 * object and the defect, writes the row, reads it back, adds an audit row, checks the version and
 * commits. AddCause needs a stored defect and takes the same locks in the same order. Refresh does
 * not load the causes; RefreshCauses does, and it filters by the current FDefectTypeID, so Refresh
 * goes first when both are wanted.
 */
#include "objects/works/power_defect.h"

#include "db/module/work_module.h"
#include "db/statements/obj_modify_query.h"
#include "db/transactions/nested_transaction_manager.h"
#include "db/transactions/transaction_level.h"
#include "objects/rows/rows.h"
#include "objects/works/work_statements.h"
#include "platform/data/dataset.h"

namespace tavex {

namespace {

// The defect's row with its kind's description and unit in one read.
const char* const kDefectRowSelect =
    "SELECT н.*, с.Код_типа_неисправности AS Тип_в_справочнике, с.Описание AS Описание_типа, "
    "с.Единица_измерения AS Единица_типа, "
    "(SELECT max(а.Код_изменения) FROM Архив_изменений а WHERE а.Код_записи = н.Код_неисправности "
    "AND а.Таблица = 'Неисправность') AS Последнее_изменение\r\n"
    "FROM Неисправность н LEFT JOIN Справочник_типов_неисправностей с "
    "ON с.Код_типа_неисправности = н.Код_типа_неисправности\r\n"
    "WHERE н.Код_неисправности = :DefectID";

}  // namespace

const TDispatchTable& TPowerDefect::DispatchTable() const {
  return InterfaceDispatchTable<TPowerDefect, IPowerDefect>();
}

// The cast comes before the store because IPowerDefect is a virtual base: its address can differ
// from the object's own, and a void pointer carries no type to correct that later.
bool TPowerDefect::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IPowerDefect::IID) {
    *obj = static_cast<IPowerDefect*>(this);
    return true;
  }
  return TAutoObject::GetInterface(iid, obj);
}

// Bounds check shared by Causes and DeleteCause. With three causes, 0 to 2 pass while -1 and 3 go
// to WorksListIndexError, which must not return or the access below would run out of range. The
// reference points into FCauses and is good only until that list changes.
const TPowerDefect::TCause& TPowerDefect::Cause(int32_t Index) const {
  if (Index < 0 || Index >= FCauses.size()) WorksListIndexError(Index);
  return FCauses[Index];
}

void TPowerDefect::Post() {
  // A defect is written on every call, modified or not.
  TNestedTransactionManager& manager = ObjectsTransactions();
  // The results gather in locals and reach the members only below the catch, so an exception on
  // the way skips those assignments.
  int32_t key = FDefectID, typeID = FDefectTypeID;
  bool kindFound = false;
  QString typeString, unit;
  int32_t lastChange = FLastChange;
  TTransactionLevel level(manager);
  try {
    if (TakeMaybeStoredItem(QStringLiteral("Неисправность"), FMaybeStored, FDefectID, FLastChange)) {
      // The locals were copied before this call, which is handed the members themselves, so they
      // are taken again once it reports a stored item.
      key = FDefectID;
      lastChange = FLastChange;
    }
    // A defect with no object attached goes on with 0 as its object key, both for the lock and for
    // the row.
    const int32_t objectID = FPowerObject ? FPowerObject->Id() : 0;
    // The object is locked before the defect here and in AddCause. Keeping one order stops two
    // users from each holding the lock the other is waiting for.
    LockItemObject(objectID, QStringLiteral("неисправность не записана"));
    LockStoredItem(QStringLiteral("Неисправность"), QStringLiteral("Код_неисправности"), FDefectID,
                   QStringLiteral("Неисправность удалена другим пользователем%1: изменения не записаны"));
    TObjModifyQuery row(QStringLiteral("Неисправность"), QStringLiteral("Код_неисправности"), FDefectID);
    row.AddFKAttribute(QStringLiteral("Код_объекта"), objectID);
    row.AddDateTimeAttribute(QStringLiteral("Дата_обнаружения"), FDetectionDate);
    row.AddFKAttribute(QStringLiteral("Код_типа_неисправности"), FDefectTypeID);
    row.AddDateTimeAttribute(QStringLiteral("Дата_устранения"), FRepairDate);
    row.AddFloatAttribute(QStringLiteral("Количественная_оценка"), FValue);
    row.AddDateTimeAttribute(QStringLiteral("Исправить_до"), FNeedRepairDate);
    row.AddStrAttribute(QStringLiteral("Примечание"), FNotes);
    key = row.Exec(false, true);
    {
      TRowsQuery q;
      TQueryGuard close{q};
      // The row is read back by the key Exec returned, since a new defect still has -1 in
      // FDefectID.
      OpenRows(q, QString::fromUtf8(kDefectRowSelect), {{QStringLiteral("DefectID"), key}});
      if (!q.IsEmpty()) {
        typeID = q.FieldByName(QStringLiteral("Код_типа_неисправности")).AsInteger();
        // The LEFT JOIN returns the defect even when the catalogue lacks its kind. This column is
        // then NULL, which tells a missing kind from one whose description is merely empty.
        kindFound = !q.FieldByName(QStringLiteral("Тип_в_справочнике")).IsNull();
        typeString = q.FieldByName(QStringLiteral("Описание_типа")).AsString();
        unit = q.FieldByName(QStringLiteral("Единица_типа")).AsString();
      }
    }
    WriteAuditRow(QStringLiteral("Неисправность"), key);
    // Another user's save of the same defect since it was read refuses this
    // one (the update above holds the row to the end): nothing of theirs is
    // written over. A new defect's own audit row is its first version.
    lastChange = CheckAuditVersion(QStringLiteral("Неисправность"), key, FDefectID > 0 ? FLastChange : -1, 0,
                                   [&](const QString& Who) {
                                     return QStringLiteral("Неисправность изменена в базе данных другим пользователем%1 "
                                                           "после того, как была прочитана. Изменения не записаны, "
                                                           "чтобы не затереть чужие.")
                                         .arg(Who);
                                   });
    // FMaybeStored goes along with the key and version so that a commit whose answer is lost can
    // be taken up by TakeMaybeStoredItem in the next Post.
    CommitItemSave(level, QStringLiteral("неисправность могла быть сохранена"), FMaybeStored, key, lastChange);
  } catch (const std::exception& e) {
    const QString where = QStringLiteral("TPowerDefect.Post: Не удалось сохранить Неисправность! Откат транзакции вызван "
                                         "следующим исключением: ");
    // The specific explanations get their turn before the general failure. One of these calls has
    // to leave by exception, otherwise the members below would take the results of a failed save.
    RaiseForeignKeyRefusal(e, QStringLiteral("неисправность не записана"));
    RaiseItemRowsLocked(level, e, QStringLiteral("неисправность не записана"), where);
    FailWorksSave(where, e);
  }
  FDefectID = key;
  FLastChange = lastChange;
  FDefectTypeID = typeID;
  // For a kind the catalogue lacks, the description and unit already held stay in place.
  if (kindFound) {
    FDefectTypeString = typeString;
    FMeasureUnit = unit;
  }
  FModified = false;
}

// Fills the members straight from the row found by FDefectID; with no row it returns before
// touching any of them.
bool TPowerDefect::ReadRow(bool AllColumns) {
  TRowsQuery q;
  TQueryGuard close{q};
  OpenRows(q, QString::fromUtf8(kDefectRowSelect), {{QStringLiteral("DefectID"), FDefectID}});
  if (q.IsEmpty()) return false;
  auto field = [&](const char* name) -> TField& { return q.FieldByName(QString::fromUtf8(name)); };
  FDefectTypeID = field("Код_типа_неисправности").AsInteger();
  // The subquery gives NULL when the defect has no audit rows. That becomes 0, a version that was
  // read, as distinct from -1, which means unknown.
  FLastChange = field("Последнее_изменение").IsNull() ? 0 : field("Последнее_изменение").AsInteger();
  if (AllColumns) {
    FDetectionDate = WorksFieldDate(field("Дата_обнаружения"));
    FRepairDate = WorksFieldDate(field("Дата_устранения"));
    // NULL and a stored 0 both read as 0 here.
    FValue = field("Количественная_оценка").IsNull() ? 0 : field("Количественная_оценка").AsFloat();
    FNeedRepairDate = WorksFieldDate(field("Исправить_до"));
    FNotes = field("Примечание").AsString();
  }
  if (!field("Тип_в_справочнике").IsNull()) {
    FDefectTypeString = field("Описание_типа").AsString();
    FMeasureUnit = field("Единица_типа").AsString();
  }
  return true;
}

void TPowerDefect::Refresh() {
  if (!ReadRow(true)) {
    // Only the key is dropped; the other fields keep their values. With 0 here AddCause refuses,
    // and Post passes -1 as the version.
    FDefectID = 0;
    return;
  }
  FModified = false;
}

// Returns the new entry's index in FCauses, -1 for a cause kind the catalogue lacks, or 0 with the
// list unchanged when the defect already has this cause for its current kind.
int32_t TPowerDefect::AddCause(int32_t CauseTypeID) {
  // A cause row names its defect: one never stored has no key to name.
  if (FDefectID < 1)
    throw Exception(QStringLiteral("Неисправность ещё не сохранена: сначала запишите её, затем добавляйте причины"));
  QString description;
  {
    TRowsQuery q;
    TQueryGuard close{q};
    OpenRows(q,
                   QStringLiteral("SELECT Описание FROM Справочник_причин_неисправностей WHERE Код_типа_причины = "
                                  ":CauseTypeID ORDER BY Код_типа_неисправности"),
                   {{QStringLiteral("CauseTypeID"), CauseTypeID}});
    // A cause kind the catalogue does not know changes nothing.
    if (q.IsEmpty()) return -1;
    // A cause kind may be listed under several defect kinds. The ORDER BY makes the choice
    // repeatable: with rows for kinds 2 and 5, the text of kind 2 is taken.
    q.First();
    description = q.Fields(0).AsString();
  }
  TTransactionLevel level(ObjectsTransactions());
  try {
    // A cause has no key of its defect: the object's lock keeps its delete
    // from passing the cause by, and the defect's lock lets one user at a
    // time look for the same cause and add it.
    LockItemObject(FPowerObject ? FPowerObject->Id() : 0, QStringLiteral("причина неисправности не добавлена"));
    LockStoredItem(QStringLiteral("Неисправность"), QStringLiteral("Код_неисправности"), FDefectID,
                   QStringLiteral("Неисправность удалена другим пользователем%1: причина не добавлена"));
    TRowsQuery q;
    TQueryGuard close{q};
    OpenRows(q,
             QStringLiteral("SELECT count(*) FROM Причина_неисправности WHERE Код_неисправности = :DefectID "
                            "AND Код_типа_причины = :CauseTypeID AND Код_типа_неисправности = :DefectTypeID"),
             {{QStringLiteral("DefectID"), FDefectID},
              {QStringLiteral("CauseTypeID"), CauseTypeID},
              {QStringLiteral("DefectTypeID"), FDefectTypeID}});
    if (q.Fields(0).AsInteger() > 0) {
      // Nothing was written, but the level is still ended explicitly before the early return.
      level.Commit();
      return 0;
    }
    // The same query object runs the INSERT next, so the count's result is closed first.
    q.Close();
    ExecRows(q,
                       QStringLiteral("INSERT INTO Причина_неисправности (Код_неисправности, Код_типа_причины, "
                                      "Код_типа_неисправности) VALUES (:DefectID, :CauseTypeID, :DefectTypeID)"),
                       {{QStringLiteral("DefectID"), FDefectID},
                        {QStringLiteral("CauseTypeID"), CauseTypeID},
                        {QStringLiteral("DefectTypeID"), FDefectTypeID}});
    level.Commit();
  } catch (const std::exception& e) {
    const QString where = QStringLiteral("TPowerDefect.AddCause: Не удалось добавить причину неисправности! Откат "
                                         "транзакции вызван следующим исключением: ");
    RaiseItemRowsLocked(level, e, QStringLiteral("причина неисправности не добавлена"), where);
    FailWorksSave(where, e);
  }
  // Appended only after the commit, so a failed insert leaves no entry in the list. With two
  // causes before, the size becomes 3 and the result is 2.
  FCauses.append({description, CauseTypeID});
  return int32_t(FCauses.size()) - 1;
}

void TPowerDefect::DeleteCause(int32_t Index) {
  // The index is turned into a cause kind first, so a bad index raises before any SQL is sent.
  const int32_t causeType = Cause(Index).CauseTypeID;
  TRowsQuery q;
  TQueryGuard close{q};
  ExecRows(q,
                     QStringLiteral("DELETE FROM Причина_неисправности WHERE Код_неисправности = :DefectID AND "
                                    "Код_типа_причины = :CauseTypeID"),
                     {{QStringLiteral("DefectID"), FDefectID}, {QStringLiteral("CauseTypeID"), causeType}});
}

void TPowerDefect::RefreshCauses() {
  // Cleared before the read: if the query fails, the list stays empty rather than showing old
  // causes.
  FCauses.clear();
  TRowsQuery q;
  TQueryGuard close{q};
  OpenRows(q,
                 QStringLiteral("SELECT п.Код_типа_причины, с.Описание\r\n"
                                "FROM Причина_неисправности п JOIN Справочник_причин_неисправностей с\r\n"
                                "  ON с.Код_типа_причины = п.Код_типа_причины AND с.Код_типа_неисправности = "
                                ":DefectTypeID\r\n"
                                "WHERE п.Код_неисправности = :DefectID ORDER BY п.Код_причины_неисправности"),
                 {{QStringLiteral("DefectTypeID"), FDefectTypeID}, {QStringLiteral("DefectID"), FDefectID}});
  QList<TCause> causes;
  // The columns come as key, then text, while TCause holds the text first, hence field 1 before
  // field 0.
  for (q.First(); !q.Eof(); q.Next()) causes.append({q.Fields(1).AsString(), q.Fields(0).AsInteger()});
  FCauses = causes;
}

}  // namespace tavex
