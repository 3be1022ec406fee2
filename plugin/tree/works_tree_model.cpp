/*
 * Exposes a TPowerTree to callers that know nodes only by number. Methods that take a node handle
 * resolve it through Find, work on the node itself and hand back handles, never pointers. A handle
 * is therefore useful only while its node lives in this model's tree.
 */
#include "plugin/tree/works_tree_model.h"

#include "platform/automation/handles.h"

namespace tavex {

TPowerTreeNode& TPowerTreeWorksModel::Find(uint32_t Node) const {
  TPowerTreeNode* node = AutomationHandles().Find<TPowerTreeNode>(Node);
  // Handles are looked up in a registry shared by all trees, so a live node of another model gets
  // this far. Without this test the call would read or change that other tree.
  if (node->Tree != &FTree) throw ETreeError(QStringLiteral("Узел принадлежит другому дереву работ"));
  return *node;
}

uint32_t TPowerTreeWorksModel::AddRoot(const TWorksTreeRoot& Root) {
  TPowerTreeNode* node = FTree.AddItem();
  node->ID = Root.ID;
  node->Name = Root.Name;
  node->SetDesc(Root.Desc);
  node->TypeID = Root.TypeID;
  node->StartDatePlanned = Root.StartDatePlanned;
  node->StartDateReal = Root.StartDateReal;
  node->EndDateReal = Root.EndDateReal;
  node->PlanningDate = Root.PlanningDate;
  node->ApprovalDate = Root.ApprovalDate;
  node->SetWorkStatus(Root.Status);
  return node->Handle();
}

uint32_t TPowerTreeWorksModel::Root(int Index) const {
  if (Index < 0 || Index >= FTree.ItemCount()) throw ETreeError(QStringLiteral("Индекс списка вне диапазона (%1)").arg(Index));
  return FTree.Items(Index)->Handle();
}

void TPowerTreeWorksModel::ClearChildren(uint32_t Node) {
  TPowerTreeNode& node = Find(Node);
  // The node itself stays, so its handle remains usable; only the branches below it go.
  node.Clear();
  node.UpdateWorkStatuses();
}

uint32_t TPowerTreeWorksModel::AddChild(uint32_t Node, int32_t ID, WorkStatusConstants Status) {
  TPowerTreeNode& parent = Find(Node);
  TPowerTreeNode* child = parent.AddItem();
  child->ID = ID;
  child->SetWorkStatus(Status);
  // The parent's set of states below it includes the new child's, also
  // when that state is the default one.
  parent.UpdateWorkStatuses();
  return child->Handle();
}

uint32_t TPowerTreeWorksModel::Child(uint32_t Node, int Index) const {
  const TPowerTreeNode& node = Find(Node);
  if (Index < 0 || Index >= node.ItemCount()) throw ETreeError(QStringLiteral("Индекс списка вне диапазона (%1)").arg(Index));
  return node.Items(Index)->Handle();
}

void TPowerTreeWorksModel::DeleteNodeByID(int32_t ID) {
  // An unknown ID is ignored. NodeByID gives the first match, so with duplicate IDs one call
  // removes one node and its branch.
  if (TPowerTreeNode* node = FTree.NodeByID(ID)) FTree.DeleteNode(node);
}

std::unique_ptr<TWorksTreeModel> MakePowerTreeWorksModel() { return std::make_unique<TPowerTreeWorksModel>(); }

}  // namespace tavex
