#pragma once
// The tree of an object's works as the object model sees it: top-level works
// with their sub-works below, each node holding a work id and a work status.
// The tree itself (nodes, status sets, handles a window reads) belongs to a
// layer above the object model, which registers a factory for it at start;
// the model reaches the tree and its nodes only through this interface and
// the handles it gives out.

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "db/types/type_library.h"
#include "platform/system/datetime.h"

namespace tavex {

// What a top-level node carries besides its work id and status.
struct TWorksTreeRoot {
  int32_t ID = 0;
  WorkStatusConstants Status = wsNone;
  QString Name;  // the object's name
  QString Desc;  // the work kind's description
  PowerObjectTypesConstants TypeID = potUnknown;
  TDateTime StartDatePlanned = 0;
  TDateTime StartDateReal = 0;
  TDateTime EndDateReal = 0;
  TDateTime PlanningDate = 0;
  TDateTime ApprovalDate = 0;
};

class TWorksTreeModel {
 public:
  virtual ~TWorksTreeModel() = default;

  // The tree's handle for automation callers.
  virtual uint32_t Handle() const = 0;
  virtual void Clear() = 0;
  // A new top-level node; its handle.
  virtual uint32_t AddRoot(const TWorksTreeRoot& Root) = 0;
  virtual int RootCount() const = 0;
  virtual uint32_t Root(int Index) const = 0;

  // Node is a handle of a node of this tree; any other raises.
  virtual int32_t NodeID(uint32_t Node) const = 0;
  virtual WorkStatusConstants NodeStatus(uint32_t Node) const = 0;
  virtual void SetNodeStatus(uint32_t Node, WorkStatusConstants Status) = 0;
  // Deletes the node's children with their subtrees.
  virtual void ClearChildren(uint32_t Node) = 0;
  virtual uint32_t AddChild(uint32_t Node, int32_t ID, WorkStatusConstants Status) = 0;
  virtual int ChildCount(uint32_t Node) const = 0;
  virtual uint32_t Child(uint32_t Node, int Index) const = 0;
  // Deletes the node of that work id with its subtree; none: nothing.
  virtual void DeleteNodeByID(int32_t ID) = 0;
};

using TWorksTreeFactory = std::function<std::unique_ptr<TWorksTreeModel>()>;

// The factory of the layer that owns the tree; an empty one forgets it. An
// object without one keeps its work lists and answers WorksTree with an
// error.
void SetWorksTreeFactory(TWorksTreeFactory Factory);
bool HasWorksTreeFactory();

}  // namespace tavex
