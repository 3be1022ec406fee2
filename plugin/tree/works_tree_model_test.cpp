/*
 * Checks the works tree model from both sides: it builds and edits through handles, then looks at
 * the same nodes through the handle registry and the underlying tree. The first test is one
 * sequence in which later counts depend on earlier deletions. The second covers the factory.
 */
#include "plugin/tree/works_tree_model.h"

#include <gtest/gtest.h>

#include "platform/automation/handles.h"

namespace tavex {
namespace {

TEST(PowerTreeWorksModel, BuildsTheObjectsTreeOnTheSharedTreeByHandles) {
  TPowerTreeWorksModel model;
  TWorksTreeRoot r;
  r.ID = 10;
  r.Status = wsPlanned;
  r.Name = QStringLiteral("Опора 1");
  r.Desc = QStringLiteral("Осмотр");
  r.TypeID = potSupport;
  r.StartDatePlanned = 45000;
  const uint32_t root = model.AddRoot(r);
  const uint32_t a = model.AddChild(root, 11, wsNone);
  const uint32_t b = model.AddChild(root, 12, wsRunning);
  // This grandchild sits under the first child, so its state has to climb two levels to appear in
  // the root's set.
  model.AddChild(a, 13, wsAccepted);

  EXPECT_EQ(AutomationHandles().Find<TPowerTree>(model.Handle()), &model.Tree());
  TPowerTreeNode* node = AutomationHandles().Find<TPowerTreeNode>(root);
  EXPECT_EQ(node->Name, "Опора 1");
  EXPECT_EQ(node->Desc(), "Осмотр");
  EXPECT_EQ(node->TypeID, potSupport);
  EXPECT_EQ(node->StartDatePlanned, 45000);
  EXPECT_EQ(model.NodeStatus(root), wsPlanned);
  // The states below the root, the default one of a child included.
  EXPECT_TRUE(node->WorkStatuses.test(wsNone));
  EXPECT_TRUE(node->WorkStatuses.test(wsRunning));
  EXPECT_TRUE(node->WorkStatuses.test(wsAccepted));
  EXPECT_FALSE(node->WorkStatuses.test(wsApproved));
  EXPECT_EQ(model.RootCount(), 1);
  // Asking again for the same node yields the handle that AddRoot returned.
  EXPECT_EQ(model.Root(0), root);
  EXPECT_EQ(model.ChildCount(root), 2);
  EXPECT_EQ(model.Child(root, 1), b);
  EXPECT_EQ(model.NodeID(b), 12);
  // With two children the valid indexes are 0 and 1, so 2 is the first one refused.
  EXPECT_THROW(model.Child(root, 2), ETreeError);
  EXPECT_EQ(model.Tree().CheckInvariants(), QString());

  // Deleting a work takes its branch; clearing a node its children.
  model.DeleteNodeByID(11);
  EXPECT_EQ(model.ChildCount(root), 1);
  // Four nodes existed; work 11 took its child 13 along, leaving the root and 12.
  EXPECT_EQ(model.Tree().NodeCount(), 2);
  // Work 13 was the sole source of this state, so the root's set must have been recomputed.
  EXPECT_FALSE(node->WorkStatuses.test(wsAccepted));
  // An ID that no node has must pass without an exception.
  model.DeleteNodeByID(999);
  model.ClearChildren(root);
  EXPECT_EQ(model.ChildCount(root), 0);
  EXPECT_EQ(model.Tree().CheckInvariants(), QString());

  // Handles of no node, of the tree itself or of another tree's node fail.
  TPowerTreeWorksModel other;
  const uint32_t foreign = other.AddRoot(r);
  // The foreign handle is live, so the registry finds it and the tree comparison refuses it. The
  // next line uses a live handle of the wrong type, which already fails in the registry.
  EXPECT_THROW(model.NodeID(foreign), ETreeError);
  EXPECT_THROW(model.AddChild(model.Handle(), 1, wsNone), EInvalidHandle);
  model.Clear();
  EXPECT_EQ(model.RootCount(), 0);
  EXPECT_THROW(model.NodeID(root), EInvalidHandle);
}

TEST(PowerTreeWorksModel, TheFactoryMakesAFreshTreeEachTime) {
  std::unique_ptr<TWorksTreeModel> a = MakePowerTreeWorksModel();
  std::unique_ptr<TWorksTreeModel> b = MakePowerTreeWorksModel();
  EXPECT_NE(a->Handle(), b->Handle());
  EXPECT_NE(AutomationHandles().Find<TPowerTree>(a->Handle()), nullptr);
}

}  // namespace
}  // namespace tavex
