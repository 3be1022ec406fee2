#pragma once
// The works tree of a network object over TPowerTree: the object model
// below the plug-in builds its tree through TWorksTreeModel, and windows
// read the same TPowerTree through its handle. Register the factory once at
// start: SetWorksTreeFactory(MakePowerTreeWorksModel).

#include <memory>

#include "objects/model/works_tree.h"
#include "plugin/tree/power_tree.h"

namespace tavex {

class TPowerTreeWorksModel : public TWorksTreeModel {
 public:
  TPowerTree& Tree() { return FTree; }

  uint32_t Handle() const override { return FTree.Handle(); }
  void Clear() override { FTree.Clear(); }
  uint32_t AddRoot(const TWorksTreeRoot& Root) override;
  int RootCount() const override { return FTree.ItemCount(); }
  uint32_t Root(int Index) const override;
  int32_t NodeID(uint32_t Node) const override { return Find(Node).ID; }
  WorkStatusConstants NodeStatus(uint32_t Node) const override { return Find(Node).WorkStatus(); }
  void SetNodeStatus(uint32_t Node, WorkStatusConstants Status) override { Find(Node).SetWorkStatus(Status); }
  void ClearChildren(uint32_t Node) override;
  uint32_t AddChild(uint32_t Node, int32_t ID, WorkStatusConstants Status) override;
  int ChildCount(uint32_t Node) const override { return Find(Node).ItemCount(); }
  uint32_t Child(uint32_t Node, int Index) const override;
  void DeleteNodeByID(int32_t ID) override;

 private:
  // A node of this tree; a handle of no node, or of another tree's, raises.
  TPowerTreeNode& Find(uint32_t Node) const;

  TPowerTree FTree;
};

std::unique_ptr<TWorksTreeModel> MakePowerTreeWorksModel();

}  // namespace tavex
