#pragma once
// TPowerTree: an in-memory tree of network items (objects or works) with a
// flat list of all its nodes, which owns them. Each node carries a work
// status and the set of the statuses found below it, so a window can mark a
// branch that holds planned or running works without walking it.
//
// Invariants: every node is in the node list at its NodeIndex; a node with a
// parent is in the parent's children at its Index; a node without a parent
// is either a top-level node at its Index or detached (Index -1, after
// DeleteItem), and no node ever points to a freed parent: deleting a node
// deletes its whole subtree.

#include <QString>
#include <bitset>
#include <memory>
#include <vector>

#include "db/types/type_library.h"
#include "platform/automation/variant.h"
#include "platform/system/datetime.h"
#include "platform/system/exception.h"

namespace tavex {

TAVEX_EXCEPTION(ETreeError, Exception);

class TPowerTree;

class TPowerTreeNode {
 public:
  TPowerTreeNode(TPowerTree* Tree, int DataBound);
  // Frees the child list, not the children (the tree owns every node).
  ~TPowerTreeNode();
  TPowerTreeNode(const TPowerTreeNode&) = delete;
  TPowerTreeNode& operator=(const TPowerTreeNode&) = delete;

  // Moves a node (none: a new one of this tree) to the end of this node's
  // children. A node of another tree, this node itself or one of its
  // ancestors is refused with ETreeError.
  TPowerTreeNode* AddItem(TPowerTreeNode* Node = nullptr);
  TPowerTreeNode* AddItem(PowerObjectTypesConstants TypeId, int32_t ID, const QString& Name, const QString& Desc);
  // Removes the child entry at Index; the child stays in the tree, detached.
  void DeleteItem(int Index);
  int ItemCount() const { return int(FItems.size()); }
  TPowerTreeNode* Items(int Index) const { return FItems.at(size_t(Index)); }
  // Deletes every child (with its subtree), last to first.
  void Clear();

  QString Desc() const { return FDesc.isEmpty() ? Name : FDesc; }
  void SetDesc(const QString& Value) { FDesc = Value; }
  WorkStatusConstants WorkStatus() const { return FWorkStatus; }
  void SetWorkStatus(WorkStatusConstants Value);
  // Recomputes this node's status set from its children, then the parents'.
  void UpdateWorkStatuses();

  // Name [ID] {TypeID} (data; ...), then each child on its own line ("\r")
  // with the prefix and five more blanks.
  QString Print(const QString& Prefix) const;

  // The node's number for automation callers (never its address).
  uint32_t Handle() const { return FHandle; }

  int32_t ID = 0;
  QString Name;
  PowerObjectTypesConstants TypeID = potUnknown;
  std::vector<TVariant> Data;
  TPowerTree* Tree = nullptr;
  TPowerTreeNode* Parent = nullptr;
  int Index = -1;
  int NodeIndex = -1;
  std::bitset<256> WorkStatuses;
  int32_t Tag = 0;
  TDateTime StartDatePlanned = 0;
  TDateTime StartDateReal = 0;
  TDateTime EndDateReal = 0;
  TDateTime PlanningDate = 0;
  TDateTime ApprovalDate = 0;

 private:
  friend class TPowerTree;
  std::vector<TPowerTreeNode*> FItems;
  QString FDesc;
  WorkStatusConstants FWorkStatus = wsNone;
  uint32_t FHandle = 0;
};

class TPowerTree {
 public:
  explicit TPowerTree(int DataBound = 0);
  ~TPowerTree();
  TPowerTree(const TPowerTree&) = delete;
  TPowerTree& operator=(const TPowerTree&) = delete;

  int DataBound() const { return FDataBound; }

  // A new node in the node list, not yet placed in the tree.
  TPowerTreeNode* AddNode();
  // Moves a node (none: a new one) to the end of the top level.
  TPowerTreeNode* AddItem(TPowerTreeNode* Node = nullptr);
  TPowerTreeNode* AddItem(PowerObjectTypesConstants TypeId, int32_t ID, const QString& Name, const QString& Desc);
  // Removes the top-level entry at Index; the node stays in the tree, detached.
  void DeleteItem(int Index);
  // Deletes the node with its whole subtree and frees them.
  void DeleteNode(TPowerTreeNode* Node);

  int ItemCount() const { return int(FItems.size()); }
  TPowerTreeNode* Items(int Index) const { return FItems.at(size_t(Index)); }
  int NodeCount() const { return int(FNodes.size()); }
  TPowerTreeNode* Nodes(int Index) const { return FNodes.at(size_t(Index)).get(); }
  TPowerTreeNode* NodeByID(int32_t ID) const;
  TPowerTreeNode* NodeByName(const QString& Name) const;
  void Clear();

  // Every top-level node's text, each after "\r"; with a file name the text
  // is also written (or appended) there after a separator, the time and the
  // comment.
  QString Print(const QString& FileName = QString(), const QString& Comment = QString(), bool Rewrite = false) const;

  // Checks the invariants; empty when they hold, else what is wrong.
  QString CheckInvariants() const;

  // The tree's number for automation callers (never its address).
  uint32_t Handle() const { return FHandle; }

 private:
  friend class TPowerTreeNode;
  // Takes a node out of its parent's children or the top level.
  void Detach(TPowerTreeNode* Node);
  void CheckOwn(const TPowerTreeNode* Node) const;

  std::vector<std::unique_ptr<TPowerTreeNode>> FNodes;
  std::vector<TPowerTreeNode*> FItems;
  int FDataBound;
  uint32_t FHandle = 0;
};

}  // namespace tavex
