/*
 * Keeps each node in a flat list that owns it, and links placed nodes through child lists and a
 * top-level list that hold plain pointers. Adding creates the node in the flat list if needed,
 * unlinks it from its old place through Detach and appends it to the new one. Removing an entry
 * only unlinks the node, while deleting frees it after its descendants. Stored positions are
 * renumbered after each removal, because Detach and CheckOwn look nodes up by them instead of
 * searching. Work statuses travel upwards, from a changed node's parent to the root.
 */
#include "plugin/tree/power_tree.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QStringList>
#include <unordered_map>
#include <unordered_set>

#include <fcntl.h>
#include <unistd.h>

#include "platform/automation/handles.h"
#include "platform/system/save_file.h"

namespace tavex {

namespace {

// Entries before the removed one keep their positions, so numbering starts at the gap; starting at
// the end of the list does nothing.
void Renumber(std::vector<TPowerTreeNode*>& items, size_t from) {
  for (size_t i = from; i < items.size(); ++i) items[i]->Index = int(i);
}

TPowerTreeNode* Describe(TPowerTreeNode* node, PowerObjectTypesConstants TypeId, int32_t ID, const QString& Name,
                         const QString& Desc) {
  node->TypeID = TypeId;
  node->ID = ID;
  node->Name = Name;
  node->SetDesc(Desc);
  return node;
}

}  // namespace

// ---- TPowerTreeNode ----

TPowerTreeNode::TPowerTreeNode(TPowerTree* Tree, int DataBound) : Data(size_t(qMax(0, DataBound))), Tree(Tree) {
  // Registered here and removed in the destructor, so the handle table keeps no entry for a freed
  // node.
  FHandle = AutomationHandles().Add<TPowerTreeNode>(this);
}

TPowerTreeNode::~TPowerTreeNode() { AutomationHandles().Remove(FHandle); }

TPowerTreeNode* TPowerTreeNode::AddItem(TPowerTreeNode* Node) {
  if (!Node) Node = Tree->AddNode();
  Tree->CheckOwn(Node);
  // Starts at this node, so adding a node to itself is caught as well as adding an ancestor. Both
  // checks precede Detach, so a refused node stays where it was.
  for (const TPowerTreeNode* n = this; n; n = n->Parent)
    if (n == Node) throw ETreeError(QStringLiteral("Узел дерева нельзя сделать потомком самого себя"));
  // Such a node keeps its position and is not moved to the end.
  if (Node->Parent == this) return Node;  // already one of the children
  Tree->Detach(Node);
  Node->Parent = this;
  Node->Index = int(FItems.size());
  FItems.push_back(Node);
  return Node;
}

TPowerTreeNode* TPowerTreeNode::AddItem(PowerObjectTypesConstants TypeId, int32_t ID, const QString& Name,
                                        const QString& Desc) {
  return Describe(AddItem(nullptr), TypeId, ID, Name, Desc);
}

void TPowerTreeNode::DeleteItem(int Index) {
  // A bad index, including a negative one turned into a huge unsigned value, throws here before
  // anything has changed.
  TPowerTreeNode* child = FItems.at(size_t(Index));
  FItems.erase(FItems.begin() + Index);
  Renumber(FItems, size_t(Index));
  // The child stays in the tree without a parent, so it can never point to
  // this node once it is freed.
  child->Parent = nullptr;
  child->Index = -1;
}

// DeleteNode takes the child out of this list, which is what ends the loop; going from the back
// spares renumbering the siblings.
void TPowerTreeNode::Clear() {
  while (!FItems.empty()) Tree->DeleteNode(FItems.back());
}

void TPowerTreeNode::SetWorkStatus(WorkStatusConstants Value) {
  if (FWorkStatus == Value) return;
  FWorkStatus = Value;
  // A node's own status is not part of its own set, so the update begins at the parent.
  if (Parent) Parent->UpdateWorkStatuses();
}

void TPowerTreeNode::UpdateWorkStatuses() {
  for (TPowerTreeNode* n = this; n; n = n->Parent) {
    // Rebuilt from nothing, since a status that has disappeared below must also leave the set. The
    // direct children are enough, because their sets already cover everything beneath them: a
    // grandchild's status reaches the child's set first and this one on the next step up.
    n->WorkStatuses.reset();
    for (const TPowerTreeNode* child : n->FItems) {
      // The set has 256 bits and throws for a position beyond them, so other values are left out.
      if (child->FWorkStatus >= 0 && child->FWorkStatus <= 255) n->WorkStatuses.set(size_t(child->FWorkStatus));
      n->WorkStatuses |= child->WorkStatuses;
    }
  }
}

QString TPowerTreeNode::Print(const QString& Prefix) const {
  QString text = Prefix + Name + QStringLiteral(" [") + QString::number(ID) + QStringLiteral("] {") +
                 QString::number(ObjectKindNumber(TypeID)) + QStringLiteral("}");
  if (Tree && Tree->DataBound() > 0) {
    QStringList texts;
    for (const TVariant& v : Data) {
      // A value that has no text form prints as an empty entry, so the values after it keep their
      // places.
      try {
        texts.append(v.ToString());
      } catch (const Exception&) {
        texts.append(QString());
      }
    }
    text += QStringLiteral(" (") + texts.join(QStringLiteral("; ")) + QStringLiteral(")");
  }
  for (const TPowerTreeNode* child : FItems) text += QStringLiteral("\r") + child->Print(Prefix + QStringLiteral("     "));
  return text;
}

// ---- TPowerTree ----

TPowerTree::TPowerTree(int DataBound) : FDataBound(qMax(0, DataBound)) {
  FHandle = AutomationHandles().Add<TPowerTree>(this);
}

TPowerTree::~TPowerTree() { AutomationHandles().Remove(FHandle); }

TPowerTreeNode* TPowerTree::AddNode() {
  // The list holds pointers to separately allocated nodes, so node addresses stay valid when it
  // grows.
  FNodes.push_back(std::make_unique<TPowerTreeNode>(this, FDataBound));
  TPowerTreeNode* node = FNodes.back().get();
  node->NodeIndex = int(FNodes.size()) - 1;
  return node;
}

// Reads the node itself, so the pointer must be non-null and still alive. The range tests come
// before the lookup they protect.
void TPowerTree::CheckOwn(const TPowerTreeNode* Node) const {
  if (Node->Tree != this || Node->NodeIndex < 0 || Node->NodeIndex >= NodeCount() ||
      FNodes[size_t(Node->NodeIndex)].get() != Node)
    throw ETreeError(QStringLiteral("Узел не принадлежит дереву"));
}

void TPowerTree::Detach(TPowerTreeNode* Node) {
  if (Node->Parent) {
    std::vector<TPowerTreeNode*>& siblings = Node->Parent->FItems;
    // The entry is erased only if it really is this node, so a stale Index cannot remove a
    // sibling. A detached node, with Index -1, matches neither branch and passes through
    // unchanged.
    if (Node->Index >= 0 && size_t(Node->Index) < siblings.size() && siblings[size_t(Node->Index)] == Node) {
      siblings.erase(siblings.begin() + Node->Index);
      Renumber(siblings, size_t(Node->Index));
    }
  } else if (Node->Index >= 0 && size_t(Node->Index) < FItems.size() && FItems[size_t(Node->Index)] == Node) {
    FItems.erase(FItems.begin() + Node->Index);
    Renumber(FItems, size_t(Node->Index));
  }
  Node->Parent = nullptr;
  Node->Index = -1;
}

TPowerTreeNode* TPowerTree::AddItem(TPowerTreeNode* Node) {
  if (!Node) Node = AddNode();
  CheckOwn(Node);
  // A missing parent alone is not proof, because a detached node has none either; the list entry
  // decides.
  const bool topLevel = !Node->Parent && Node->Index >= 0 && size_t(Node->Index) < FItems.size() &&
                        FItems[size_t(Node->Index)] == Node;
  if (topLevel) return Node;
  Detach(Node);
  Node->Index = int(FItems.size());
  FItems.push_back(Node);
  return Node;
}

TPowerTreeNode* TPowerTree::AddItem(PowerObjectTypesConstants TypeId, int32_t ID, const QString& Name,
                                    const QString& Desc) {
  return Describe(AddItem(nullptr), TypeId, ID, Name, Desc);
}

void TPowerTree::DeleteItem(int Index) {
  TPowerTreeNode* node = FItems.at(size_t(Index));
  FItems.erase(FItems.begin() + Index);
  Renumber(FItems, size_t(Index));
  // Parent is already null at the top level, so only the position needs clearing. The node's own
  // children stay attached to it.
  node->Index = -1;
}

void TPowerTree::DeleteNode(TPowerTreeNode* Node) {
  if (!Node) return;
  CheckOwn(Node);
  // The subtree goes first, so no child outlives the node it points to.
  while (!Node->FItems.empty()) DeleteNode(Node->FItems.back());
  // Kept because Detach clears the link. The parent's set is recomputed after the detach, so the
  // removed node no longer counts.
  TPowerTreeNode* parent = Node->Parent;
  Detach(Node);
  if (parent) parent->UpdateWorkStatuses();
  // Read after the subtree is gone, since those deletions may have shifted this node, and before
  // the erase that frees it. Erasing position 2 of five nodes moves 3 and 4 to 2 and 3.
  const size_t at = size_t(Node->NodeIndex);
  FNodes.erase(FNodes.begin() + ptrdiff_t(at));  // frees the node
  for (size_t i = at; i < FNodes.size(); ++i) FNodes[i]->NodeIndex = int(i);
}

// Searches all nodes in creation order, detached ones too. The first of several equal IDs wins,
// and since a new node's ID is 0, searching for 0 can find one that was never given an ID.
TPowerTreeNode* TPowerTree::NodeByID(int32_t ID) const {
  for (const auto& node : FNodes)
    if (node->ID == ID) return node.get();
  return nullptr;
}

TPowerTreeNode* TPowerTree::NodeByName(const QString& Name) const {
  for (const auto& node : FNodes)
    if (node->Name == Name) return node.get();
  return nullptr;
}

void TPowerTree::Clear() {
  // The plain pointers go before the nodes they point to. Pointers held by callers are invalid
  // after this.
  FItems.clear();
  FNodes.clear();
}

QString TPowerTree::Print(const QString& FileName, const QString& Comment, bool Rewrite) const {
  QString text;
  for (const TPowerTreeNode* node : FItems) text += QStringLiteral("\r") + node->Print(QString());
  if (!FileName.isEmpty()) {
    // Opened as a save is: the path walked folder by folder, a link another
    // account planted in a shared folder refused.
    QString refusal;
    const int fd =
        OpenSaveTarget(FileName, O_WRONLY | O_CREAT | (Rewrite ? O_TRUNC : O_APPEND), 0666, refusal);
    if (fd < 0)
      throw ETreeError(QStringLiteral("Не удалось открыть файл ") + FileName +
                       (refusal.isEmpty() ? QString() : QStringLiteral(": ") + refusal));
    QFile file;
    // AutoCloseHandle gives the descriptor to the QFile, which closes it on leaving the block; the
    // explicit close below covers a failed open.
    if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Text | (Rewrite ? QIODevice::Truncate : QIODevice::Append),
                   QFileDevice::AutoCloseHandle)) {
      ::close(fd);
      throw ETreeError(QStringLiteral("Не удалось открыть файл ") + FileName);
    }
    QStringList lines;
    // The empty first entry puts a blank line between this record and whatever an appended file
    // already holds.
    lines << QString() << QString(58, QLatin1Char('-'))
          << QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
    if (!Comment.isEmpty()) lines << Comment;
    lines << text;
    file.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
  }
  return text;
}

QString TPowerTree::CheckInvariants() const {
  QStringList problems;
  std::unordered_map<const TPowerTreeNode*, size_t> position;
  for (size_t i = 0; i < FNodes.size(); ++i) {
    const TPowerTreeNode* node = FNodes[i].get();
    position[node] = i;
    if (node->NodeIndex != int(i)) problems << QStringLiteral("NodeIndex %1 at %2").arg(node->NodeIndex).arg(i);
    if (node->Tree != this) problems << QStringLiteral("node %1 of another tree").arg(i);
  }
  // Shared by every list checked below, so a node is also caught when it stands under two parents,
  // or under one and at the top level.
  std::unordered_set<const TPowerTreeNode*> listed;
  auto checkList = [&](const std::vector<TPowerTreeNode*>& items, const TPowerTreeNode* parent) {
    for (size_t k = 0; k < items.size(); ++k) {
      const TPowerTreeNode* child = items[k];
      // Looked up by address alone: an unknown pointer may belong to a freed node, so it is
      // reported without being read.
      if (!position.count(child)) {
        problems << QStringLiteral("a listed node is not in the node list");
        continue;
      }
      if (!listed.insert(child).second) problems << QStringLiteral("node %1 listed twice").arg(child->NodeIndex);
      if (child->Parent != parent) problems << QStringLiteral("node %1 has a wrong parent").arg(child->NodeIndex);
      if (child->Index != int(k)) problems << QStringLiteral("node %1 has Index %2, not %3").arg(child->NodeIndex).arg(child->Index).arg(k);
    }
  };
  checkList(FItems, nullptr);
  for (const auto& node : FNodes) checkList(node->FItems, node.get());
  for (const auto& node : FNodes) {
    if (node->Parent && !position.count(node->Parent))
      problems << QStringLiteral("node %1 points to a parent outside the tree").arg(node->NodeIndex);
    // A node in no list must be fully detached, with neither a parent nor a position.
    if (!listed.count(node.get()) && (node->Parent || node->Index != -1))
      problems << QStringLiteral("node %1 is placed but not listed").arg(node->NodeIndex);
    // Without a cycle the way up is shorter than the number of nodes: at most 2 steps among 3.
    // Reaching 4 therefore proves a loop, and the same limit ends the walk.
    size_t steps = 0;
    for (const TPowerTreeNode* n = node->Parent; n && steps <= FNodes.size(); n = n->Parent) ++steps;
    if (steps > FNodes.size()) problems << QStringLiteral("node %1 is in a cycle").arg(node->NodeIndex);
  }
  return problems.join(QLatin1Char('\n'));
}

}  // namespace tavex
