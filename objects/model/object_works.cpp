// TPowerObject: the works, defects and measures of a network object. The
#include "db/types/stored_kinds.h"
#include "objects/rows/rows.h"
#include "db/transactions/transaction_level.h"
// object keeps their ids, sorts the works by state (the works' own rule),
// builds the tree of works with their sub-works and hands out loaded
// automation objects on demand. Deletions run in one level of the nested
// transaction with their audit row, so a failing audit row keeps the record.

#include <QSet>
#include <mutex>

#include "db/dialect/dialect.h"
#include "db/module/work_module.h"
#include "objects/model/object_rows.h"
#include "objects/model/power_object.h"
#include "objects/model/works_tree.h"
#include "objects/works/power_defect.h"
#include "objects/works/power_measure.h"
#include "objects/works/power_work.h"
#include "objects/works/work_statements.h"
#include "platform/data/dataset.h"

namespace tavex {

namespace {

// Both statics below are built at their first use, so code that registers a factory during
// start-up finds them ready whatever the order of static initialisation.
std::mutex& TreeFactoryLock() {
  static std::mutex lock;
  return lock;
}
TWorksTreeFactory& TreeFactory() {
  static TWorksTreeFactory factory;
  return factory;
}

// The state of a work row read with the columns of "Работа".
WorkStatusConstants RowStatus(TADOQuery& q) {
  // The query must carry all five columns; the two callers read the whole row of "Работа". For
  // example, planned and approved together give wsApproved, and an accepted work with an actual
  // start gives wsAccepted.
  return WorkStatusOf(q.FieldByName(QStringLiteral("Является_принятой")).AsBoolean(),
                      WorksFieldDate(q.FieldByName(QStringLiteral("Дата_начала_по_факту"))),
                      WorksFieldDate(q.FieldByName(QStringLiteral("Дата_окончания_по_факту"))),
                      q.FieldByName(QStringLiteral("Является_утвержденной")).AsBoolean(),
                      q.FieldByName(QStringLiteral("Является_запланированной")).AsBoolean());
}

// One level of the nested transaction around Body; rolled back and raised
// again on any failure.
template <class F>
auto InOneLevel(F Body) {
  TTransactionLevel level(ObjectsTransactions());
  try {
    // Any normal return commits, a false result included: a deletion that found no row ends its
    // level with a commit. An exception from Commit itself also reaches the handler below and is
    // rolled back.
    auto result = Body();
    level.Commit();
    return result;
  } catch (...) {
    level.Rollback();
    throw;
  }
}

}  // namespace

// An empty factory withdraws the registration. Objects that have already built their tree keep it.
void SetWorksTreeFactory(TWorksTreeFactory Factory) {
  std::lock_guard<std::mutex> guard(TreeFactoryLock());
  TreeFactory() = std::move(Factory);
}

// The answer holds only for the moment of the call, so RequireWorksTree takes its own copy of the
// factory and checks that one.
bool HasWorksTreeFactory() {
  std::lock_guard<std::mutex> guard(TreeFactoryLock());
  return bool(TreeFactory());
}

// ---- Works ----

QList<int32_t>* TPowerObject::WorksList(int32_t Status) {
  // Null stands for wsNone and for unknown values. Works and WorkCount treat wsNone as "the whole
  // list" before they come here, so null means an unknown state to them.
  switch (Status) {
    case wsPlanned: return &FWorks1;
    case wsApproved: return &FWorks2;
    case wsRunning: return &FWorks3;
    case wsAccepted: return &FWorks4;
    default: return nullptr;
  }
}

// wsNone gives null here too, but the callers read it differently: TopLevelWorkCount answers with
// the total, TopLevelWorks with an empty pointer.
QList<int32_t>* TPowerObject::TopLevelWorksList(int32_t Status) {
  switch (Status) {
    case wsPlanned: return &FTopLevelWorks1;
    case wsApproved: return &FTopLevelWorks2;
    case wsRunning: return &FTopLevelWorks3;
    case wsAccepted: return &FTopLevelWorks4;
    default: return nullptr;
  }
}

// The tree is built on first need and then kept for the life of the object unless the field is
// reset elsewhere; the methods that fill or hand out the tree come through here.
TWorksTreeModel& TPowerObject::RequireWorksTree() {
  if (!FWorksTree) {
    // The factory is copied under the lock and called after the lock is released. The mutex is not
    // recursive, so a factory that registered or queried factories while it was held would block
    // itself.
    TWorksTreeFactory factory;
    {
      std::lock_guard<std::mutex> guard(TreeFactoryLock());
      factory = TreeFactory();
    }
    if (factory) FWorksTree = factory();
    // Reached both when no factory is registered and when the factory returned nothing.
    if (!FWorksTree) throw Exception(QStringLiteral("Дерево работ недоступно: модуль дерева не подключён"));
  }
  return *FWorksTree;
}

// Reads the rows into local lists first, then replaces the fields, then rebuilds the tree. A query
// that fails therefore leaves the former lists and tree as they were.
void TPowerObject::RefreshWorks() {
  // Indexed by the state's number, 1 to 4. Slot 0 stays empty because works without a state go to
  // the slot of the running ones.
  QList<int32_t> all, lists[5], top[5];
  std::vector<TWorksTreeRoot> roots;
  {
    TRowsQuery q;
    TQueryGuard close{q};
    // The top-level flag is computed by a database function, called with the dialect's schema
    // prefix. The work id closes the sort order, so works with equal dates keep a stable order
    // between refreshes.
    OpenRows(q,
                   QStringLiteral("SELECT Работа.*,") + SQLDialect()->SQLFuncSchema +
                       QStringLiteral("IsTopworkInObjTree(Код_работы) as IsTopWork, Спр.Описание as WorkDesc, "
                                      "Спр.Код_типа_объекта as ObjTypeID\r\nFROM Работа\r\n"
                                      "INNER JOIN Справочник_видов_работ Спр ON Спр.Код_вида_работы = "
                                      "Работа.Код_вида_работы\r\nWHERE Код_объекта = :ObjectID\r\n"
                                      "ORDER BY Дата_окончания_по_факту, Дата_начала_по_факту, "
                                      "Дата_окончания_по_графику, Дата_начала_по_графику, Код_работы"),
                   {{QStringLiteral("ObjectID"), FID}});
    TField& id = q.FieldByName(QStringLiteral("Код_работы"));
    TField& isTop = q.FieldByName(QStringLiteral("IsTopWork"));
    for (q.First(); !q.Eof(); q.Next()) {
      const WorkStatusConstants status = RowStatus(q);
      // A work without a state is listed with the running ones.
      const int list = status == wsNone ? int(wsRunning) : int(status);
      const int32_t workID = id.AsInteger();
      lists[list] << workID;
      all << workID;
      // A null flag counts as "not top-level": the work stays in the lists by state but heads no
      // branch.
      if (isTop.IsNull() || !isTop.AsBoolean()) continue;
      top[list] << workID;
      TWorksTreeRoot root;
      root.ID = workID;
      // The node gets the true state, not the list's number: a work without a state stands in list
      // 3 but shows state 0 in the tree.
      root.Status = status;
      root.Name = FName;
      root.Desc = q.FieldByName(QStringLiteral("WorkDesc")).AsString();
      root.TypeID = RowObjectKind(q.FieldByName(QStringLiteral("ObjTypeID")).AsInteger());
      root.StartDatePlanned = WorksFieldDate(q.FieldByName(QStringLiteral("Дата_начала_по_графику")));
      root.StartDateReal = WorksFieldDate(q.FieldByName(QStringLiteral("Дата_начала_по_факту")));
      root.EndDateReal = WorksFieldDate(q.FieldByName(QStringLiteral("Дата_окончания_по_факту")));
      root.PlanningDate = WorksFieldDate(q.FieldByName(QStringLiteral("Дата_планирования")));
      root.ApprovalDate = WorksFieldDate(q.FieldByName(QStringLiteral("Дата_утверждения_графика")));
      roots.push_back(root);
    }
  }
  // The query is closed by now, so the branch queries below don't run inside its loop.
  FWorksAll = all;
  FWorks1 = lists[1];
  FWorks2 = lists[2];
  FWorks3 = lists[3];
  FWorks4 = lists[4];
  FTopLevelWorks1 = top[1];
  FTopLevelWorks2 = top[2];
  FTopLevelWorks3 = top[3];
  FTopLevelWorks4 = top[4];
  // The lists serve without the tree's module; the tree needs it.
  if (!FWorksTree && !HasWorksTreeFactory()) return;
  // A tree built earlier goes on being refreshed even after the factory has been withdrawn.
  TWorksTreeModel& tree = RequireWorksTree();
  tree.Clear();
  std::vector<uint32_t> nodes;
  nodes.reserve(roots.size());
  // The roots are added together before any branch is read, so they stand in the order of the
  // query. With roots 1 and 2 the order is 1, 2, then the sub-works of 1, then those of 2.
  for (const TWorksTreeRoot& root : roots) nodes.push_back(tree.AddRoot(root));
  for (uint32_t node : nodes) {
    // Every root starts with its own empty path; a work seen under one root may appear under
    // another.
    QList<int32_t> path;
    RefreshWorksBranch(node, path);
  }
}

// Node 0 reloads the lists as well as the tree. Any other node re-reads its own branch and leaves
// the lists by state as they are, even if a state has changed.
void TPowerObject::RefreshWorksTree(TAutomationHandle WorksTreeNode) {
  if (WorksTreeNode == 0) {
    RefreshWorks();
    return;
  }
  TWorksTreeModel& tree = RequireWorksTree();
  tree.NodeID(WorksTreeNode);  // a handle of another tree or no node raises here
  QList<int32_t> path;
  RefreshWorksBranch(WorksTreeNode, path);
}

// Re-reads one node and everything below it, one query per node. FWorksTree must be set, which
// both callers ensure through RequireWorksTree. Path holds the ids from the starting node down to
// the parent of this one and is returned as it came.
void TPowerObject::RefreshWorksBranch(uint32_t Node, QList<int32_t>& Path) {
  TWorksTreeModel& tree = *FWorksTree;
  const int32_t workID = tree.NodeID(Node);
  // Without this a second refresh would add the same sub-works again beside the old ones.
  tree.ClearChildren(Node);
  struct TRow {
    int32_t ID;
    WorkStatusConstants Status;
  };
  // Sub-works are collected first and visited after the query has closed; recursing inside the
  // loop would keep one query open for each level of the tree.
  std::vector<TRow> children;
  bool found = false;
  WorkStatusConstants own = tree.NodeStatus(Node);
  {
    // The node's own row (its state may have changed) and its sub-works.
    TRowsQuery q;
    TQueryGuard close{q};
    // Sub-works are found by their owner alone, without a condition on the object, so those
    // carried out on other objects appear in this object's tree as well.
    OpenRows(q,
                   QStringLiteral("SELECT * FROM Работа WHERE Код_работы = :WorkID OR Код_работы_владельца = :WorkID "
                                  "ORDER BY Код_работы"),
                   {{QStringLiteral("WorkID"), workID}});
    TField& id = q.FieldByName(QStringLiteral("Код_работы"));
    for (q.First(); !q.Eof(); q.Next()) {
      const int32_t rowID = id.AsInteger();
      // A row naming itself as its owner also lands here, as the node's own row, and does not
      // become its own child.
      if (rowID == workID) {
        found = true;
        own = RowStatus(q);
      } else {
        children.push_back({rowID, RowStatus(q)});
      }
    }
  }
  std::vector<uint32_t> childNodes;
  // The node's id must be on the path before its sub-works are checked. If 1 owns 2 and 2 owns 1,
  // the path at node 2 is [1, 2], so row 1 is skipped and the recursion ends.
  Path << workID;
  for (const TRow& row : children) {
    // A work that is its own ancestor in the data is shown once, not again
    // below itself.
    if (Path.contains(row.ID)) continue;
    childNodes.push_back(tree.AddChild(Node, row.ID, row.Status));
  }
  // If the row no longer exists, the node stays in the tree with the state it had.
  if (found) tree.SetNodeStatus(Node, own);
  // The descent starts after all siblings have their nodes, and finishes one sibling's branch
  // before it enters the next.
  for (uint32_t child : childNodes) RefreshWorksBranch(child, Path);
  // Taken off again so that the next sibling's branch sees its own ancestors and nothing from this
  // one.
  Path.removeLast();
}

// May create the tree, which then has no nodes until RefreshWorks runs. Raises when no tree can be
// built.
TAutomationHandle TPowerObject::WorksTree() { return RequireWorksTree().Handle(); }

// Counts come from the last RefreshWorks, not from the database. An unknown state counts 0.
int32_t TPowerObject::WorkCount(WorkStatusConstants Status) {
  if (Status == wsNone) return int32_t(FWorksAll.size());
  const QList<int32_t>* list = WorksList(Status);
  return list ? int32_t(list->size()) : 0;
}

// wsNone addresses the full list. An unknown state gives an empty pointer whatever the index,
// while a known state with a bad index raises.
ComPtr<IPowerWork> TPowerObject::Works(WorkStatusConstants Status, int32_t Index) {
  const QList<int32_t>* list = Status == wsNone ? &FWorksAll : WorksList(Status);
  if (!list) return {};
  if (Index < 0 || Index >= list->size()) WorksListIndexError(Index);
  return RequireInfoSystem()->WorkByID(list->at(Index));
}

// Anything but the four states gives the total: with 1 planned, 1 approved, 2 running and 1
// accepted, wsNone answers 5.
int32_t TPowerObject::TopLevelWorkCount(WorkStatusConstants Status) {
  if (const QList<int32_t>* list = TopLevelWorksList(Status)) return int32_t(list->size());
  return int32_t(FTopLevelWorks1.size() + FTopLevelWorks2.size() + FTopLevelWorks3.size() + FTopLevelWorks4.size());
}

// Unlike the count, this has no joint list to index, so wsNone gives an empty pointer. A caller
// who wants every top-level work has to go through the four states.
ComPtr<IPowerWork> TPowerObject::TopLevelWorks(WorkStatusConstants Status, int32_t Index) {
  const QList<int32_t>* list = TopLevelWorksList(Status);
  if (!list) return {};
  if (Index < 0 || Index >= list->size()) WorksListIndexError(Index);
  return RequireInfoSystem()->WorkByID(list->at(Index));
}

// The id -1 marks a work that has no row yet. Nothing is written and the lists don't change; a
// saved work shows up there after the next RefreshWorks.
ComPtr<IPowerWork> TPowerObject::AddWork() {
  ComPtr<TPowerWork> work = MakeComObject<TPowerWork>();
  work->SetInfoSystem(FInfoSystem);
  work->SetWorkID(-1);
  work->SetObjectID(FID);
  return ComPtr<IPowerWork>(work.get());
}

// If the deletion raises, the lists and the tree below are not touched. An id without a row still
// gives true, in contrast to DeleteDefect and DeleteMeasure.
bool TPowerObject::DeleteWork(int32_t WorkID) {
  // One level with its audit row; sub-works are lifted to the top there.
  const QList<int32_t> lifted = DeleteWorkRow(WorkID);
  for (QList<int32_t>* list : {&FTopLevelWorks1, &FTopLevelWorks2, &FTopLevelWorks3, &FTopLevelWorks4, &FWorks1,
                               &FWorks2, &FWorks3, &FWorks4, &FWorksAll})
    list->removeAll(WorkID);
  // The node goes without creating a tree for it: an object that has never needed one has nothing
  // to update.
  if (FWorksTree) FWorksTree->DeleteNodeByID(WorkID);
  // Lifted sub-works may now head this object's tree.
  if (!lifted.isEmpty()) RefreshWorks();
  return true;
}

// Of the object's accepted works of the class, takes the one that ended last; between equal ends
// the later start wins. A null acceptance flag is read as false.
ComPtr<IPowerWork> TPowerObject::GetLastWork(WorkClassesConstants WorkClass) {
  int32_t workID = 0;
  {
    TRowsQuery q;
    TQueryGuard close{q};
    const auto dialect = SQLDialect();
    OpenRows(q,
                   QStringLiteral("SELECT Код_работы FROM Работа\r\n"
                                  "INNER JOIN Справочник_видов_работ Спр ON Спр.Код_вида_работы = "
                                  "Работа.Код_вида_работы\r\nWHERE Класс_работы = :WorkClass\r\n"
                                  "AND Код_объекта = :ObjectID\r\nAND ") +
                       dialect->SQLIsNull + QStringLiteral("(Является_принятой,") + dialect->SQLFalse +
                       QStringLiteral(") = ") + dialect->SQLTrue +
                       QStringLiteral("\r\nORDER BY Дата_окончания_по_факту DESC, Дата_начала_по_факту DESC"),
                   {{QStringLiteral("WorkClass"), int32_t(WorkClass)}, {QStringLiteral("ObjectID"), FID}});
    if (!q.IsEmpty()) {
      q.First();
      // The id is copied out so that the query closes with this block, before the work is loaded.
      workID = q.Fields(0).AsInteger();
    }
  }
  // Zero is left from the start when no row matched, and the caller gets an empty pointer.
  if (workID <= 0) return {};
  // The work gets the object's information system, so that its members
  // that go through it (its object, its sub-works) answer.
  ComPtr<TPowerWork> work = MakeComObject<TPowerWork>();
  work->SetInfoSystem(FInfoSystem);
  // The id has to be in place before Refresh, which loads the work it names.
  work->SetWorkID(workID);
  work->SetObjectID(FID);
  work->Refresh();
  return ComPtr<IPowerWork>(work.get());
}

// The creation date is the earliest actual end among the accepted works of class wcStartOperation:
// ends in 2010 and 2008 give 2008. Zero means there is no such date.
TOleDate TPowerObject::GetCreationDate() {
  TRowsQuery q;
  TQueryGuard close{q};
  OpenRows(q,
                 QStringLiteral("SELECT MIN(Дата_окончания_по_факту) AS Дата_окончания FROM Работа\r\n"
                                "INNER JOIN Справочник_видов_работ Спр ON Спр.Код_вида_работы = "
                                "Работа.Код_вида_работы\r\nWHERE Является_принятой = ") +
                     SQLDialect()->SQLTrue +
                     QStringLiteral(" AND Класс_работы = :WorkClass AND Код_объекта = :ObjectID"),
                 {{QStringLiteral("WorkClass"), int32_t(wcStartOperation)}, {QStringLiteral("ObjectID"), FID}});
  // MIN without grouping returns one row even when nothing matches; its value is then null, and
  // the date read from it is 0.
  if (q.IsEmpty()) return TOleDate(0);
  q.First();
  return TOleDate(WorksFieldDate(q.Fields(0)));
}

// ---- Defects ----

void TPowerObject::RefreshDefects() {
  // Both lists are filled in one pass, so the unrepaired defects are a subset of the full list in
  // the same order by id.
  QList<int32_t> all, unrepaired;
  {
    TRowsQuery q;
    TQueryGuard close{q};
    OpenRows(q,
                   QStringLiteral("SELECT Код_неисправности, Дата_устранения FROM Неисправность "
                                  "WHERE Код_объекта = :ObjectID ORDER BY Код_неисправности"),
                   {{QStringLiteral("ObjectID"), FID}});
    for (q.First(); !q.Eof(); q.Next()) {
      all << q.Fields(0).AsInteger();
      // A defect counts as unrepaired as long as it has no date of repair.
      if (q.Fields(1).IsNull()) unrepaired << q.Fields(0).AsInteger();
    }
  }
  FDefects = all;
  FUnrepairedDefects = unrepaired;
}

int32_t TPowerObject::DefectCount(bool UnrepairedOnly) {
  return int32_t(UnrepairedOnly ? FUnrepairedDefects.size() : FDefects.size());
}

// Loads the defect anew on each call and doesn't consult the lists. After Refresh an id of 0 means
// that no defect was found, which becomes an empty pointer.
ComPtr<IPowerDefect> TPowerObject::DefectByID(int32_t DefectID) {
  ComPtr<TPowerDefect> defect = MakeComObject<TPowerDefect>();
  defect->SetPowerObject(ComPtr<IPowerObject>(static_cast<IPowerObject*>(this)));
  defect->SetDefectID(DefectID);
  defect->Refresh();
  if (defect->DefectID() == 0) return {};
  return ComPtr<IPowerDefect>(defect.get());
}

// The index belongs to the list that was chosen: number 1 among all defects may be another defect
// than number 1 among the unrepaired. A defect deleted elsewhere since the last refresh comes back
// empty instead of raising.
ComPtr<IPowerDefect> TPowerObject::Defects(int32_t Index, bool UnrepairedOnly) {
  const QList<int32_t>& list = UnrepairedOnly ? FUnrepairedDefects : FDefects;
  if (Index < 0 || Index >= list.size()) WorksListIndexError(Index);
  return DefectByID(list[Index]);
}

// Id -1 marks the defect as unsaved; it is not in the lists or their counts.
ComPtr<IPowerDefect> TPowerObject::AddDefect() {
  ComPtr<TPowerDefect> defect = MakeComObject<TPowerDefect>();
  defect->SetPowerObject(ComPtr<IPowerObject>(static_cast<IPowerObject*>(this)));
  defect->SetDefectID(-1);
  return ComPtr<IPowerDefect>(defect.get());
}

bool TPowerObject::DeleteDefect(int32_t DefectID) {
  const bool deleted = InOneLevel([&] {
    // The object's own edit: its open card is not refused for it.
    LockObjectsForOwnItems({FID});
    TRowsQuery q;
    TQueryGuard close{q};
    const int rows = ExecRows(q, QStringLiteral("DELETE FROM Неисправность WHERE Код_неисправности = :ID"),
                                        {{QStringLiteral("ID"), DefectID}});
    // Leaves before the audit row is written, so an id without a row makes no trace in the
    // archive.
    if (rows < 1) return false;
    // Its causes go with it.
    ExecRows(q, QStringLiteral("DELETE FROM Причина_неисправности WHERE Код_неисправности = :ID"),
                       {{QStringLiteral("ID"), DefectID}});
    // Runs inside the level: if it raises, both deletions above are undone and the exception goes
    // on to the caller.
    WriteAuditRow(QStringLiteral("Неисправность - удаление!"), DefectID);
    return true;
  });
  // Reached only after the commit. It also runs when no row was found, which drops an id that
  // somebody else had already deleted.
  FDefects.removeAll(DefectID);
  FUnrepairedDefects.removeAll(DefectID);
  return deleted;
}

// ---- Measures ----

void TPowerObject::RefreshMeasures() {
  // Ids, types and dates are parallel: one index names the same measure in all three, so they are
  // filled and replaced together.
  QList<int32_t> ids, types;
  QList<TDateTime> dates;
  {
    TRowsQuery q;
    TQueryGuard close{q};
    OpenRows(q,
                   QStringLiteral("SELECT Код_измерения, Код_типа_измерения, Дата_измерения FROM Измерение "
                                  "WHERE Код_объекта = :ObjectID ORDER BY Код_измерения"),
                   {{QStringLiteral("ObjectID"), FID}});
    for (q.First(); !q.Eof(); q.Next()) {
      ids << q.Fields(0).AsInteger();
      types << q.Fields(1).AsInteger();
      dates << WorksFieldDate(q.Fields(2));
    }
  }
  FMeasures = ids;
  FMeasureTypes = types;
  FMeasureDates = dates;
}

int32_t TPowerObject::MeasureCount() { return int32_t(FMeasures.size()); }

// The index accessors answer from the lists of the last RefreshMeasures, without a query, and
// raise on an index outside them.
int32_t TPowerObject::MeasureIDs(int32_t Index) {
  if (Index < 0 || Index >= FMeasures.size()) WorksListIndexError(Index);
  return FMeasures[Index];
}

int32_t TPowerObject::MeasureTypeIDs(int32_t Index) {
  if (Index < 0 || Index >= FMeasureTypes.size()) WorksListIndexError(Index);
  return FMeasureTypes[Index];
}

TOleDate TPowerObject::MeasureDates(int32_t Index) {
  if (Index < 0 || Index >= FMeasureDates.size()) WorksListIndexError(Index);
  return TOleDate(FMeasureDates[Index]);
}

// Works as DefectByID does: id 0 after Refresh becomes an empty pointer.
ComPtr<IPowerMeasure> TPowerObject::MeasureByID(int32_t MeasureID) {
  ComPtr<TPowerMeasure> measure = MakeComObject<TPowerMeasure>();
  measure->SetPowerObject(ComPtr<IPowerObject>(static_cast<IPowerObject*>(this)));
  measure->SetMeasureID(MeasureID);
  measure->Refresh();
  if (measure->MeasureID() == 0) return {};
  return ComPtr<IPowerMeasure>(measure.get());
}

ComPtr<IPowerMeasure> TPowerObject::Measures(int32_t Index) { return MeasureByID(MeasureIDs(Index)); }

// Index counts within the type, in order of id, and is resolved by a query, so measures added
// since the last RefreshMeasures are found too. An index out of range gives an empty pointer here,
// where Measures raises.
ComPtr<IPowerMeasure> TPowerObject::GetMeasuresByType(int32_t MeasureTypeID, int32_t Index) {
  if (Index < 0) return {};
  int32_t measureID = 0;
  {
    TRowsQuery q;
    TQueryGuard close{q};
    OpenRows(q,
                   QStringLiteral("SELECT Код_измерения FROM Измерение WHERE Код_объекта = :ObjectID\r\n"
                                  "AND Код_типа_измерения = :MeasureTypeID ORDER BY Код_измерения"),
                   {{QStringLiteral("ObjectID"), FID}, {QStringLiteral("MeasureTypeID"), MeasureTypeID}});
    q.First();
    // Steps over Index rows. With types 5, 6, 5, type 5 and index 1 make one step and reach the
    // third measure; index 2 runs to the end.
    for (int32_t i = 0; i < Index && !q.Eof(); ++i) q.Next();
    if (q.Eof()) return {};
    measureID = q.Fields(0).AsInteger();
  }
  return MeasureByID(measureID);
}

// The first by id, which need not be the latest by date.
ComPtr<IPowerMeasure> TPowerObject::GetMeasureByType(int32_t MeasureTypeID) {
  return GetMeasuresByType(MeasureTypeID, 0);
}

ComPtr<IPowerMeasure> TPowerObject::AddMeasure() {
  ComPtr<TPowerMeasure> measure = MakeComObject<TPowerMeasure>();
  measure->SetPowerObject(ComPtr<IPowerObject>(static_cast<IPowerObject*>(this)));
  measure->SetMeasureID(-1);
  return ComPtr<IPowerMeasure>(measure.get());
}

// Follows the same course as DeleteDefect: lock, delete, dependent rows and audit row in one
// level, then the cached lists.
bool TPowerObject::DeleteMeasure(int32_t MeasureID) {
  const bool deleted = InOneLevel([&] {
    // The object's own edit: its open card is not refused for it.
    LockObjectsForOwnItems({FID});
    TRowsQuery q;
    TQueryGuard close{q};
    const int rows = ExecRows(q, QStringLiteral("DELETE FROM Измерение WHERE Код_измерения = :ID"),
                                        {{QStringLiteral("ID"), MeasureID}});
    if (rows < 1) return false;
    // Its values go with it.
    ExecRows(q, QStringLiteral("DELETE FROM Значения_измерений WHERE Код_измерения = :ID"),
                       {{QStringLiteral("ID"), MeasureID}});
    WriteAuditRow(QStringLiteral("Измерение - удаление!"), MeasureID);
    return true;
  });
  // The position is found once and removed from all three lists; dropping the id alone would pair
  // the following measures with their neighbours' types and dates. The id may be absent when the
  // lists were not refreshed.
  const int i = FMeasures.indexOf(MeasureID);
  if (i >= 0) {
    FMeasures.removeAt(i);
    FMeasureTypes.removeAt(i);
    FMeasureDates.removeAt(i);
  }
  return deleted;
}

}  // namespace tavex
