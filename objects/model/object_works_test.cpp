// The works, defects and measures of a network object against the test
// database: the lists by state, the tree of works, deletions with their
// audit rows, the creation date and the latest work of a class.
#include <gtest/gtest.h>

#include <map>

#include "objects/model/power_object.h"
#include "db/module/test_support.h"
#include "objects/model/test_support.h"
#include "objects/model/works_tree.h"
#include "objects/works/power_work.h"
#include "platform/automation/handles.h"

namespace tavex {
namespace {

// A works tree over the handle table, as the layer that owns the tree gives
// one; it also records the order in which nodes were added.
class TOwTree : public TWorksTreeModel {
 public:
  // Parent 0 marks a root. The Root record is filled for roots alone; sub-works keep the default
  // one.
  struct TNode {
    int32_t ID = 0;
    WorkStatusConstants Status = wsNone;
    uint32_t Parent = 0;
    std::vector<uint32_t> Children;
    TWorksTreeRoot Root;
  };
  // The tree itself sits in the same handle table as its nodes but under another type, so a tree's
  // handle is not a node's.
  TOwTree() { FHandle = AutomationHandles().Add<TOwTree>(this); }
  ~TOwTree() override {
    // The node handles must leave the table before the nodes die with the map, or the table would
    // go on pointing at freed memory.
    Clear();
    AutomationHandles().Remove(FHandle);
  }

  uint32_t Handle() const override { return FHandle; }
  void Clear() override {
    // Free doesn't touch FRoots, so the loop may run over it; the list is emptied afterwards.
    for (uint32_t r : FRoots) Free(r);
    FRoots.clear();
  }
  uint32_t AddRoot(const TWorksTreeRoot& Root) override {
    const uint32_t h = Make(Root.ID, Root.Status, 0);
    FNodes[h]->Root = Root;
    FRoots.push_back(h);
    return h;
  }
  int RootCount() const override { return int(FRoots.size()); }
  uint32_t Root(int Index) const override { return FRoots.at(size_t(Index)); }
  int32_t NodeID(uint32_t Node) const override { return Get(Node).ID; }
  WorkStatusConstants NodeStatus(uint32_t Node) const override { return Get(Node).Status; }
  void SetNodeStatus(uint32_t Node, WorkStatusConstants Status) override { Get(Node).Status = Status; }
  void ClearChildren(uint32_t Node) override {
    // Free leaves the parent's list alone, which keeps this loop valid; the stale handles are
    // cleared on the next line.
    for (uint32_t c : Get(Node).Children) Free(c);
    Get(Node).Children.clear();
  }
  uint32_t AddChild(uint32_t Node, int32_t ID, WorkStatusConstants Status) override {
    // Called for its check: a handle that is no node here raises before a new node is made and
    // registered.
    Get(Node);
    const uint32_t h = Make(ID, Status, Node);
    FNodes[Node]->Children.push_back(h);
    return h;
  }
  int ChildCount(uint32_t Node) const override { return int(Get(Node).Children.size()); }
  uint32_t Child(uint32_t Node, int Index) const override { return Get(Node).Children.at(size_t(Index)); }
  // Removes the first node found with the id, together with its whole branch. An id that is not in
  // the tree changes nothing.
  void DeleteNodeByID(int32_t ID) override {
    for (auto& [h, n] : FNodes) {
      if (n->ID != ID) continue;
      const uint32_t parent = n->Parent;
      auto& list = parent ? FNodes[parent]->Children : FRoots;
      // The handle is taken out of its parent's list, or the root list, because Free doesn't
      // detach it.
      list.erase(std::find(list.begin(), list.end(), h));
      Free(h);
      // Free has just erased the entry the loop stands on, so going on to the next one would use
      // an invalid iterator.
      return;
    }
  }

  // Ids of the nodes in the order they were added since the last Reset.
  std::vector<int32_t> Added;
  // The tree as text: id(status)[children].
  QString Text() const {
    QString t;
    for (uint32_t r : FRoots) t += Text(r);
    return t;
  }

 private:
  // A planned work 7 with one accepted sub-work 9 reads 7(1)[9(4)]; siblings follow one another
  // without a separator.
  QString Text(uint32_t h) const {
    const TNode& n = Get(h);
    QString t = QString::number(n.ID) + u'(' + QString::number(n.Status) + u')';
    if (!n.Children.empty()) {
      t += u'[';
      for (uint32_t c : n.Children) t += Text(c);
      t += u']';
    }
    return t;
  }
  uint32_t Make(int32_t ID, WorkStatusConstants Status, uint32_t Parent) {
    auto node = std::make_unique<TNode>();
    node->ID = ID;
    node->Status = Status;
    node->Parent = Parent;
    // The table gets the bare address while the map becomes the owner. Moving the unique_ptr
    // doesn't move the node, so the address stays right.
    const uint32_t h = AutomationHandles().Add<TNode>(node.get());
    FNodes[h] = std::move(node);
    Added.push_back(ID);
    return h;
  }
  void Free(uint32_t h) {
    // Children go first, depth-first. Erasing them from a std::map leaves the reference to this
    // node's entry valid.
    for (uint32_t c : FNodes[h]->Children) Free(c);
    AutomationHandles().Remove(h);
    FNodes.erase(h);
  }
  TNode& Get(uint32_t h) const {
    auto* node = AutomationHandles().Find<TNode>(h);
    // The handle table is shared by all trees, so finding a node there is not enough; it must also
    // be in this tree's map.
    if (!FNodes.count(h)) throw Exception(QStringLiteral("узел другого дерева"));
    return *node;
  }

  uint32_t FHandle = 0;
  std::vector<uint32_t> FRoots;
  // Owns the nodes; FRoots and the Children lists hold handles only.
  std::map<uint32_t, std::unique_ptr<TNode>> FNodes;
};

// Doesn't own the tree: the network object does. Valid only as long as that object keeps it.
TOwTree* LastTree = nullptr;

constexpr int kExamination = 1;   // a kind of class wcExamination
constexpr int kCommissioning = 2;  // a kind of class wcStartOperation

// Every test starts with two supports, X and Y, of which X is loaded as Object. Y supplies rows
// that must not leak into X's lists.
class ObjectWorksTest : public objtest::TKindsTest<objtest::TKindInfoSystem> {
 protected:
  // The dictionaries and the trigger are made once for the suite, and the tests rely on their ids:
  // kinds of work 1 and 2, types of measure 5 and 6, type of defect 1.
  static void SetUpTestSuite() {
    TObjectsTest::SetUpTestSuite();
    Exec("INSERT INTO Справочник_видов_работ (Код_вида_работы, Описание, Класс_работы, Код_типа_объекта) VALUES "
         "(1, 'Осмотр', 3, 31), (2, 'Ввод в эксплуатацию', 2, 31)");
    Exec("INSERT INTO Справочник_типов_измерений (Код_типа_измерения, Описание) VALUES (5, 'Сопротивление'), "
         "(6, 'Температура')");
    Exec("INSERT INTO Справочник_типов_неисправностей (Код_типа_неисправности, Описание, Единица_измерения) "
         "VALUES (1, 'Трещина', 'мм')");
    // Deletions' audit rows can be made to fail.
    Exec("CREATE TABLE ow_refuse (on_ boolean)");
    // The trigger refuses an audit row only while ow_refuse holds a row and the entry ends in " -
    // удаление!". Other audit rows pass, so a test can switch the failure on around a single call.
    Exec("CREATE FUNCTION ow_refuse_audit() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
         "IF EXISTS (SELECT 1 FROM ow_refuse) AND NEW.Таблица LIKE '% - удаление!' THEN "
         "RAISE EXCEPTION 'audit refused'; END IF; RETURN NEW; END $$");
    Exec("CREATE TRIGGER ow_refuse_audit BEFORE INSERT ON Архив_изменений FOR EACH ROW EXECUTE FUNCTION "
         "ow_refuse_audit()");
  }
  // ow_refuse is listed too: a test that stops before it empties the table would otherwise leave
  // refusals switched on for the next one.
  std::vector<const char*> ClearedTables() const override {
    return {"ow_refuse", "Работа", "Архив_изменений", "Неисправность", "Измерение", "Значения_измерений", "Объект"};
  }
  void SetUp() override {
    TObjectsTest::SetUp();
    // A fatal assertion in the base only leaves the base's own function, so it has to be checked
    // for here.
    if (HasFatalFailure()) return;
    // Registered before the object is loaded, so that its first refresh can already build a tree.
    // The bare pointer is noted before ownership passes to the caller.
    SetWorksTreeFactory([] {
      auto tree = std::make_unique<TOwTree>();
      LastTree = tree.get();
      return tree;
    });
    Info = MakeComObject<objtest::TKindInfoSystem>();
    X = ObjectRow(potSupport, 0, QStringLiteral("Опора 1"));
    Y = ObjectRow(potSupport, 0, QStringLiteral("Опора 2"));
    Object = Info->ObjectByID(X);
    ASSERT_TRUE(Object);
  }
  void TearDown() override {
    // This reference to the object is dropped before the factory and LastTree, and before the base
    // takes its own fixture down.
    Object = {};
    SetWorksTreeFactory({});
    LastTree = nullptr;
    TObjectsTest::TearDown();
  }

  // A work row; Columns are extra "column = value" pairs.
  static int Work(int object, int kind, const QString& extra = QString(), int owner = 0) {
    // Owner 0 is written as NULL, which makes the work a top-level one.
    QString cols = QStringLiteral("Код_объекта, Код_вида_работы, Код_работы_владельца");
    QString vals = QStringLiteral("%1, %2, %3").arg(object).arg(kind).arg(owner > 0 ? QString::number(owner) : "NULL");
    // Pairs are split at ";" and "=", so a value can't contain either. Values go into the
    // statement as they are: dates and text need their own SQL quotes, as in
    // "Дата_окончания_по_факту = '2020-05-01'".
    for (const QString& pair : extra.split(u';', Qt::SkipEmptyParts)) {
      const QStringList kv = pair.split(u'=');
      cols += u',' + kv[0].trimmed();
      vals += u',' + kv[1].trimmed();
    }
    return Scalar(QStringLiteral("INSERT INTO Работа (%1) VALUES (%2) RETURNING Код_работы").arg(cols, vals));
  }

  ComPtr<IPowerObject> Object;
  int X = 0, Y = 0;
};

// ---- Works ----

TEST_F(ObjectWorksTest, WorksAreListedByTheStateRule) {
  // An actual end without an actual start: such a work is expected in the list of the running
  // ones.
  const int ended = Work(X, kExamination, "Дата_окончания_по_факту = '2020-05-01'");
  const int bare = Work(X, kExamination);
  const int planned = Work(X, kExamination, "Является_запланированной = true");
  const int approved = Work(X, kExamination, "Является_запланированной = true; Является_утвержденной = true");
  // Acceptance decides even though an actual start is set as well.
  const int accepted = Work(X, kExamination, "Является_принятой = true; Дата_начала_по_факту = '2019-01-01'");
  Work(Y, kExamination);  // another object's
  Object->RefreshWorks();

  struct {
    WorkStatusConstants Status;
    std::vector<int> Ids;
  } cases[] = {
      {wsPlanned, {planned}}, {wsApproved, {approved}}, {wsRunning, {}}, {wsAccepted, {accepted}}};
  for (const auto& c : cases) {
    // The running list is checked separately below, because it holds two works whose order isn't
    // fixed here.
    if (c.Status == wsRunning) continue;
    ASSERT_EQ(Object->WorkCount(c.Status), int(c.Ids.size())) << c.Status;
    for (size_t i = 0; i < c.Ids.size(); ++i) EXPECT_EQ(Object->Works(c.Status, int(i))->WorkID(), c.Ids[i]);
  }
  // Running or ended, and no state at all, share one list.
  ASSERT_EQ(Object->WorkCount(wsRunning), 2);
  std::vector<int> running{Object->Works(wsRunning, 0)->WorkID(), Object->Works(wsRunning, 1)->WorkID()};
  // The two works are compared as a set: one has no end date, and where null dates sort depends on
  // the database.
  std::sort(running.begin(), running.end());
  EXPECT_EQ(running, (std::vector<int>{std::min(ended, bare), std::max(ended, bare)}));
  EXPECT_EQ(Object->WorkCount(wsNone), 5);
  // 9 is no state at all: it counts nothing and hands out nothing, without raising.
  EXPECT_EQ(Object->WorkCount(WorkStatusConstants(9)), 0);
  EXPECT_FALSE(Object->Works(WorkStatusConstants(9), 0));
  // The list has two works, so 2 is the first index past its end.
  EXPECT_THROW(Object->Works(wsRunning, 2), EObjectListIndexError);
  EXPECT_THROW(Object->Works(wsNone, -1), EObjectListIndexError);

  // All five are top-level; status 0 counts them all but hands out none.
  EXPECT_EQ(Object->TopLevelWorkCount(wsNone), 5);
  // An unknown state gives the total for top-level works, while WorkCount gives 0 for one.
  EXPECT_EQ(Object->TopLevelWorkCount(WorkStatusConstants(7)), 5);
  EXPECT_EQ(Object->TopLevelWorkCount(wsRunning), 2);
  EXPECT_FALSE(Object->TopLevelWorks(wsNone, 0));
  EXPECT_EQ(Object->TopLevelWorks(wsAccepted, 0)->WorkID(), accepted);
}

TEST_F(ObjectWorksTest, TheWorksTreeIsRebuiltDepthFirstWithSubWorksOnOtherObjects) {
  // The shape is root over s1 and s2, then s1 over s1a over s1b, and s2 over s2a. Works of X and Y
  // alternate along the way, to show that the tree follows owners and not objects.
  const int root = Work(X, kExamination, "Является_запланированной = true; Дата_начала_по_графику = '2021-02-03'");
  const int s1 = Work(X, kExamination, "Является_принятой = true", root);
  const int s2 = Work(Y, kExamination, "Дата_начала_по_факту = '2021-03-01'", root);  // on another object
  const int s1a = Work(Y, kExamination, "", s1);
  const int s1b = Work(X, kExamination, "Является_утвержденной = true", s1a);
  const int s2a = Work(X, kExamination, "", s2);
  // Has no owner in X's tree, so it must appear neither in the lists nor in the tree.
  const int other = Work(Y, kExamination);  // another object's own work
  Object->RefreshWorks();

  ASSERT_TRUE(LastTree);
  TOwTree& tree = *LastTree;
  EXPECT_EQ(AutomationHandles().Find<TOwTree>(Object->WorksTree()), &tree);
  // Only the root heads the tree: every other work of X lies below a work of X.
  EXPECT_EQ(Object->TopLevelWorkCount(wsNone), 1);
  // The works of X are root, s1, s1b and s2a; s2 and s1a belong to Y and are in the tree but not
  // in this count.
  EXPECT_EQ(Object->WorkCount(wsNone), 4);
  // With the ids 1 to 6 in order of insertion the text would be 1(1)[2(4)[4(0)[5(2)]]3(3)[6(0)]].
  const QString expected = QStringLiteral("%1(1)[%2(4)[%3(0)[%4(2)]]%5(3)[%6(0)]]")
                               .arg(root)
                               .arg(s1)
                               .arg(s1a)
                               .arg(s1b)
                               .arg(s2)
                               .arg(s2a);
  EXPECT_EQ(tree.Text(), expected);
  // A branch is loaded whole before the next sibling's.
  EXPECT_EQ(tree.Added, (std::vector<int32_t>{root, s1, s2, s1a, s1b, s2a}));
  // The record with name and description is kept on the root node alone, so it is read through the
  // root's handle.
  const TWorksTreeRoot& head = AutomationHandles().Find<TOwTree::TNode>(tree.Root(0))->Root;
  EXPECT_EQ(head.Name, "Опора 1");
  EXPECT_EQ(head.Desc, "Осмотр");
  EXPECT_EQ(head.TypeID, potSupport);
  EXPECT_GT(head.StartDatePlanned, 0);

  // One branch again, after its rows changed: only that branch is re-read and
  // the node takes its row's new state.
  Exec(QStringLiteral("UPDATE Работа SET Является_принятой = true WHERE Код_работы = %1").arg(s2));
  Work(Y, kExamination, "", s2);
  // Sub-works are sorted by id and s2 was inserted after s1, so it is child 1.
  const uint32_t s2Node = tree.Child(tree.Root(0), 1);
  // Emptied so that the count below covers this one refresh.
  tree.Added.clear();
  Object->RefreshWorksTree(s2Node);
  EXPECT_EQ(tree.NodeStatus(s2Node), wsAccepted);
  // s2a and the work just added on Y.
  EXPECT_EQ(tree.ChildCount(s2Node), 2);
  // Two additions in all: the branch of s1 has not been read again.
  EXPECT_EQ(tree.Added.size(), 2u);

  // Node 0 rebuilds everything; a handle of no node of this tree fails.
  Object->RefreshWorksTree(0);
  // One root and not two: the full refresh clears the tree before it fills it.
  EXPECT_EQ(tree.RootCount(), 1);
  // The tree's own handle is valid in the shared table but names no node.
  EXPECT_THROW(Object->RefreshWorksTree(Object->WorksTree()), Exception);
  (void)other;
}

TEST_F(ObjectWorksTest, WithoutTheTreesModuleTheListsStillServe) {
  // Has to come before the first refresh; an object that already had its tree would go on using
  // it.
  SetWorksTreeFactory({});
  Work(X, kExamination, "Является_запланированной = true");
  Object->RefreshWorks();
  EXPECT_EQ(Object->WorkCount(wsPlanned), 1);
  EXPECT_THROW(Object->WorksTree(), Exception);
}

TEST_F(ObjectWorksTest, DeleteWorkWritesItsAuditRowAndLeavesTheListsAndTree) {
  const int a = Work(X, kExamination, "Является_запланированной = true");
  const int b = Work(X, kExamination, "Является_запланированной = true");
  Object->RefreshWorks();
  ASSERT_EQ(Object->WorkCount(wsPlanned), 2);

  // A refused audit row keeps the work and fails the call.
  Exec("INSERT INTO ow_refuse VALUES (true)");
  // The row is deleted first and the refused audit row then undoes it, which the count in the
  // database confirms.
  EXPECT_THROW(Object->DeleteWork(a), Exception);
  Exec("DELETE FROM ow_refuse");
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Работа WHERE Код_работы = %1").arg(a)), 1);
  // The cached list still has both works, because it is changed only after the deletion has
  // succeeded.
  EXPECT_EQ(Object->WorkCount(wsPlanned), 2);

  EXPECT_TRUE(Object->DeleteWork(a));
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Работа WHERE Код_работы = %1").arg(a)), 0);
  EXPECT_EQ(AuditCount("Работа - удаление!", a), 1);
  EXPECT_EQ(Object->WorkCount(wsPlanned), 1);
  EXPECT_EQ(Object->WorkCount(wsNone), 1);
  EXPECT_EQ(Object->TopLevelWorkCount(wsPlanned), 1);
  // The remaining node is b in state 1, without children: the deleted work has left the tree along
  // with the lists.
  EXPECT_EQ(LastTree->Text(), QStringLiteral("%1(1)").arg(b));

  // An id without a row: true, with its audit row.
  EXPECT_TRUE(Object->DeleteWork(999999));
  // Deleting a work writes the audit row even when there was nothing to delete, in contrast to
  // defects and measures.
  EXPECT_EQ(AuditCount("Работа - удаление!", 999999), 1);
}

TEST_F(ObjectWorksTest, CreationDateIsTheEarliestEndOfAnAcceptedCommissioning) {
  // Each of these three works fails exactly one condition: the class, the acceptance or the
  // object. The date therefore stays 0.
  Work(X, kExamination, "Является_принятой = true; Дата_окончания_по_факту = '2001-01-01'");
  Work(X, kCommissioning, "Дата_окончания_по_факту = '2002-01-01'");  // not accepted
  Work(Y, kCommissioning, "Является_принятой = true; Дата_окончания_по_факту = '2003-01-01'");
  EXPECT_EQ(Object->GetCreationDate().Value, 0);

  Work(X, kCommissioning, "Является_принятой = true; Дата_окончания_по_факту = '2010-06-15 12:00'");
  // Inserted last but ended first, so the result depends on the dates and not on the order of the
  // rows.
  Work(X, kCommissioning, "Является_принятой = true; Дата_окончания_по_факту = '2008-03-04'");
  const TDateTime expected = QDateTimeToDateTime(QDateTime(QDate(2008, 3, 4), QTime(0, 0)));
  EXPECT_DOUBLE_EQ(Object->GetCreationDate().Value, expected);
  // The property of that name gives the same value as the method.
  EXPECT_DOUBLE_EQ(Object->Properties(TVariant(QStringLiteral("Дата_создания"))).ToDate(), expected);
}

TEST_F(ObjectWorksTest, LastWorkIsTheAcceptedOneThatEndedLastAndKnowsItsObject) {
  Work(X, kCommissioning, "Является_принятой = true; Дата_окончания_по_факту = '2010-01-01'");
  // It shares its end date with the next work and wins by its later start. It is neither the first
  // nor the last row inserted, so the order of insertion can't produce the right answer by chance.
  const int last = Work(X, kCommissioning,
                        "Является_принятой = true; Дата_окончания_по_факту = '2012-01-01'; "
                        "Дата_начала_по_факту = '2011-12-01'");
  Work(X, kCommissioning, "Является_принятой = true; Дата_окончания_по_факту = '2012-01-01'; "
                          "Дата_начала_по_факту = '2011-11-01'");
  // Ended later than all the others but is not accepted, so it must be passed over.
  Work(X, kCommissioning, "Дата_окончания_по_факту = '2020-01-01'");  // not accepted
  ComPtr<IPowerWork> work = Object->GetLastWork(wcStartOperation);
  ASSERT_TRUE(work);
  EXPECT_EQ(work->WorkID(), last);
  // The work finds its object through the information system it was given; without that it could
  // not answer.
  ComPtr<IPowerObject> owner = work->PowerObject();
  ASSERT_TRUE(owner);
  EXPECT_EQ(owner->Id(), X);
  // There is no work of this class, so the result is an empty pointer and no exception.
  EXPECT_FALSE(Object->GetLastWork(wcMajorRepair));
}

TEST_F(ObjectWorksTest, NewRecordsAreUnsavedAndBelongToTheObject) {
  ComPtr<IPowerWork> work = Object->AddWork();
  EXPECT_EQ(work->WorkID(), -1);
  EXPECT_EQ(work->ObjectID(), X);
  // Works even for an unsaved work, since it knows the object's id and information system from the
  // start.
  EXPECT_EQ(work->PowerObject()->Id(), X);
  EXPECT_EQ(Object->AddDefect()->DefectID(), -1);
  EXPECT_EQ(Object->AddDefect()->PowerObject()->Id(), X);
  EXPECT_EQ(Object->AddMeasure()->MeasureID(), -1);
  // AddWork writes no row, so the refresh that follows finds nothing to list.
  EXPECT_EQ(Scalar("SELECT count(*) FROM Работа"), 0);
  Object->RefreshWorks();
  EXPECT_EQ(Object->WorkCount(wsNone), 0);
}

// ---- Defects ----

TEST_F(ObjectWorksTest, DefectsAreListedAllOrUnrepairedAndDeletedWithTheirAuditRow) {
  const int open1 = Scalar(QStringLiteral("INSERT INTO Неисправность (Код_объекта, Код_типа_неисправности) VALUES "
                                          "(%1, 1) RETURNING Код_неисправности")
                               .arg(X));
  const int fixed = Scalar(QStringLiteral("INSERT INTO Неисправность (Код_объекта, Код_типа_неисправности, "
                                          "Дата_устранения) VALUES (%1, 1, '2020-01-01') RETURNING Код_неисправности")
                               .arg(X));
  // A defect of the other object, which must not show up in the counts for X.
  Scalar(QStringLiteral("INSERT INTO Неисправность (Код_объекта) VALUES (%1) RETURNING 1").arg(Y));
  Object->RefreshDefects();
  EXPECT_EQ(Object->DefectCount(false), 2);
  EXPECT_EQ(Object->DefectCount(true), 1);
  // The unrepaired list has a single entry, so index 0 is open1; in the full list index 1 is the
  // repaired one.
  EXPECT_EQ(Object->Defects(0, true)->DefectID(), open1);
  EXPECT_EQ(Object->Defects(1, false)->DefectID(), fixed);
  EXPECT_EQ(Object->Defects(1, false)->PowerObject()->Id(), X);
  // Index 1 exists among all defects but not among the unrepaired, so the bound must come from the
  // chosen list.
  EXPECT_THROW(Object->Defects(1, true), EObjectListIndexError);
  EXPECT_FALSE(Object->DefectByID(999999));

  // No row: false and no audit row.
  EXPECT_FALSE(Object->DeleteDefect(999999));
  // The deletion stops at the missing row before it gets to the audit.
  EXPECT_EQ(AuditCount("Неисправность - удаление!", 999999), 0);

  // A refused audit row keeps the defect and fails the call.
  Exec("INSERT INTO ow_refuse VALUES (true)");
  EXPECT_THROW(Object->DeleteDefect(open1), Exception);
  Exec("DELETE FROM ow_refuse");
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Неисправность WHERE Код_неисправности = %1").arg(open1)), 1);
  // The exception leaves DeleteDefect before its lists are updated, so they still match the
  // restored row.
  EXPECT_EQ(Object->DefectCount(true), 1);

  EXPECT_TRUE(Object->DeleteDefect(open1));
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Неисправность WHERE Код_неисправности = %1").arg(open1)), 0);
  EXPECT_EQ(AuditCount("Неисправность - удаление!", open1), 1);
  // The defect has left both lists without a call of RefreshDefects; the repaired one remains in
  // the full list.
  EXPECT_EQ(Object->DefectCount(true), 0);
  EXPECT_EQ(Object->DefectCount(false), 1);
}

// ---- Measures ----

TEST_F(ObjectWorksTest, DeletingTheMiddleMeasureKeepsTheParallelListsInStep) {
  dbtest::AddDictionaryRows("Спр_типов_значений_измерений", {1});
  int m[3];
  const char* dates[3] = {"2020-01-01", "2021-02-02", "2022-03-03"};
  // The middle measure differs in type and all three dates differ, so a list that falls out of
  // step gives a wrong value below.
  const int types[3] = {5, 6, 5};
  for (int i = 0; i < 3; ++i)
    m[i] = Scalar(QStringLiteral("INSERT INTO Измерение (Код_объекта, Код_типа_измерения, Дата_измерения) VALUES "
                                 "(%1, %2, '%3') RETURNING Код_измерения")
                      .arg(X)
                      .arg(types[i])
                      .arg(dates[i]));
  // A dependent row for the measure that will be deleted; it has to disappear with it.
  Exec(QStringLiteral("INSERT INTO Значения_измерений VALUES (%1, 1, 2.5)").arg(m[1]));
  Object->RefreshMeasures();
  ASSERT_EQ(Object->MeasureCount(), 3);
  EXPECT_EQ(Object->MeasureIDs(1), m[1]);
  EXPECT_EQ(Object->MeasureTypeIDs(1), 6);
  EXPECT_EQ(Object->Measures(2)->MeasureID(), m[2]);
  EXPECT_EQ(Object->GetMeasureByType(5)->MeasureID(), m[0]);
  // Of the measures of type 5, index 0 is m[0] and index 1 is m[2]; the one of type 6 between them
  // is not counted.
  EXPECT_EQ(Object->GetMeasuresByType(5, 1)->MeasureID(), m[2]);
  // Past the last measure of the type the answer is empty, where Measures would raise.
  EXPECT_FALSE(Object->GetMeasuresByType(5, 2));
  EXPECT_FALSE(Object->GetMeasureByType(99));

  // A refused audit row keeps the measure.
  Exec("INSERT INTO ow_refuse VALUES (true)");
  EXPECT_THROW(Object->DeleteMeasure(m[1]), Exception);
  Exec("DELETE FROM ow_refuse");
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Измерение WHERE Код_измерения = %1").arg(m[1])), 1);
  // All three measures are still listed after the rollback.
  EXPECT_EQ(Object->MeasureCount(), 3);

  EXPECT_TRUE(Object->DeleteMeasure(m[1]));
  EXPECT_EQ(AuditCount("Измерение - удаление!", m[1]), 1);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Значения_измерений WHERE Код_измерения = %1").arg(m[1])), 0);
  ASSERT_EQ(Object->MeasureCount(), 2);
  // What was at index 2 has moved to 1 in all three lists: id m[2], type 5 and the date of 2022. A
  // type of 6 here would mean that only the ids had moved.
  EXPECT_EQ(Object->MeasureIDs(1), m[2]);
  EXPECT_EQ(Object->MeasureTypeIDs(1), 5);
  EXPECT_DOUBLE_EQ(Object->MeasureDates(1).Value, QDateTimeToDateTime(QDateTime(QDate(2022, 3, 3), QTime(0, 0))));
  // With two measures left, index 2 is out of range in the type list as well, so that list has
  // shrunk too.
  EXPECT_THROW(Object->MeasureTypeIDs(2), EObjectListIndexError);
  EXPECT_THROW(Object->MeasureDates(-1), EObjectListIndexError);
  // The row is already gone, so a second deletion answers false and doesn't raise.
  EXPECT_FALSE(Object->DeleteMeasure(m[1]));
}

}  // namespace
}  // namespace tavex
