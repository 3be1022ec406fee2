#include "ui/catalogue/catalogue_nodes.h"

#include <QSignalBlocker>
#include <QTreeWidget>
#include <algorithm>
#include <utility>
#include <vector>

#include "controls/trees/ex_tree_view.h"
#include "core/log/log.h"
#include "core/text/lists.h"
#include "plugin/core/module_state.h"

namespace tavex::catalogue {

namespace {
constexpr int kDataRole = Qt::UserRole + 90;
constexpr int kOverlayRole = Qt::UserRole + 91;

int32_t IntData(const QTreeWidgetItem* Node, int Role) {
  if (!Node) return 0;
  int32_t held = 0;
  if (TExTreeNode::HeldInteger(Node, Role, held)) return held;
  const QVariant v = Node->data(0, Role);
  return v.isValid() ? v.toInt() : 0;
}

bool IsFolderOrNet(int32_t Image) { return IsFolderImage(Image) || Image == kImageNet; }

// The model index of a node (invalid for the invisible root).
QModelIndex NodeIndex(QTreeWidget* Tree, QTreeWidgetItem* Node) {
  QTreeWidgetItem* parent = Node->parent();
  if (!parent) {
    const int row = Tree->indexOfTopLevelItem(Node);
    return row < 0 ? QModelIndex() : Tree->model()->index(row, 0);
  }
  return Tree->model()->index(parent->indexOfChild(Node), 0, NodeIndex(Tree, parent));
}

// The children's indexes are made from their rows: an item's own
// isExpanded looks its row up among its siblings, quadratic on a level of
// 10^5 nodes.
void ExpandedBelow(QTreeWidget* Tree, QTreeWidgetItem* Node, const QModelIndex& Index,
                   QList<QTreeWidgetItem*>& Expanded) {
  const QAbstractItemModel* model = Tree->model();
  for (int i = 0; i < Node->childCount(); ++i) {
    QTreeWidgetItem* c = Node->child(i);
    const QModelIndex index = model->index(i, 0, Index);
    if (Tree->isExpanded(index)) Expanded << c;
    if (c->childCount() > 0) ExpandedBelow(Tree, c, index, Expanded);
  }
}

// Reorders one level only when it is out of order. Taking the nodes out
// would move the selection and forget which nodes are open, so the tree's
// signals are held and both are put back.
// What CompareNodes reads of a node, read once per sort.
struct TSortKey {
  int32_t Image;
  int32_t State;
  QTreeWidgetItem* Node;
};

int CompareKeys(const TSortKey& a, const TSortKey& b, bool InvertedSort) {
  const bool f1 = IsFolderImage(a.Image), f2 = IsFolderImage(b.Image);
  int result = 0;
  if (InvertedSort) {
    if (f1 && !IsFolderOrNet(b.Image))
      result = 1;
    else if (f2 && !IsFolderOrNet(a.Image))
      result = -1;
  } else {
    if (f1 && !f2)
      result = 1;
    else if (f2 && !f1)
      result = -1;
  }
  if (a.Image == kImageTrashCan) result = 1;
  if (b.Image == kImageTrashCan) result = -1;
  if (result == 0) result = a.State - b.State;
  return result;
}

void SortChildren(QTreeWidget* Tree, QTreeWidgetItem* Parent, bool InvertedSort) {
  const int count = Parent->childCount();
  if (count == 0) return;
  std::vector<TSortKey> keys;
  keys.reserve(size_t(count));
  for (int i = 0; i < count; ++i) {
    QTreeWidgetItem* c = Parent->child(i);
    keys.push_back({NodeImage(c), NodeStateIndex(c), c});
  }
  const bool ordered = std::is_sorted(keys.begin(), keys.end(), [InvertedSort](const TSortKey& a, const TSortKey& b) {
    return CompareKeys(a, b, InvertedSort) < 0;
  });
  if (!ordered) {
    std::stable_sort(keys.begin(), keys.end(), [InvertedSort](const TSortKey& a, const TSortKey& b) {
      return CompareKeys(a, b, InvertedSort) < 0;
    });
    QList<QTreeWidgetItem*> sorted;
    sorted.reserve(count);
    for (const TSortKey& k : keys) sorted << k.Node;
    const QSignalBlocker block(Tree);
    QTreeWidgetItem* current = Tree->currentItem();
    QList<QTreeWidgetItem*> expanded;
    ExpandedBelow(Tree, Parent, Parent == Tree->invisibleRootItem() ? QModelIndex() : NodeIndex(Tree, Parent),
                  expanded);
    Parent->takeChildren();
    Parent->addChildren(sorted);
    for (QTreeWidgetItem* n : expanded) n->setExpanded(true);
    if (current) Tree->setCurrentItem(current);
  }
  for (const TSortKey& k : keys) SortChildren(Tree, k.Node, InvertedSort);
}

}  // namespace

bool IsFolderImage(int32_t Image) {
  return Image == kImageOutOfTree || Image == kImageFolderClosed || Image == kImageFolderOpen;
}

bool IsTypeFolderImage(int32_t Image) { return Image == kImageFolderClosed || Image == kImageFolderOpen; }

void Trace(const QString& Text) { LogMessage(Text, lpDetails, true); }

int32_t NodeData(const QTreeWidgetItem* Node) { return IntData(Node, kDataRole); }
void SetNodeData(QTreeWidgetItem* Node, int32_t Value) {
  if (!TExTreeNode::HoldInteger(Node, kDataRole, Value)) Node->setData(0, kDataRole, Value);
}
QTreeWidgetItem* NewObjectNode() { return new TExTreeNode(kDataRole); }
int32_t NodeOverlay(const QTreeWidgetItem* Node) { return IntData(Node, kOverlayRole); }
void SetNodeOverlay(QTreeWidgetItem* Node, int32_t Value) { Node->setData(0, kOverlayRole, Value); }
int32_t NodeImage(const QTreeWidgetItem* Node) { return Node ? NodeImageIndex(Node) : -1; }
void SetNodeImage(QTreeWidgetItem* Node, int32_t Image) {
  SetNodeImageIndex(Node, Image);
  SetNodeSelectedIndex(Node, Image);
}

QTreeWidgetItem* AddPlaceholder(QTreeWidgetItem* Parent) {
  auto* node = new QTreeWidgetItem(Parent, QStringList(kPlaceholderText));
  SetNodeImage(node, -1);
  SetNodeData(node, 0);
  return node;
}

bool IsPlaceholder(const QTreeWidgetItem* Node) {
  return Node && NodeImage(Node) < 0 && NodeData(Node) == 0 && Node->text(0) == kPlaceholderText;
}

int CompareNodes(const QTreeWidgetItem* Node1, const QTreeWidgetItem* Node2, bool InvertedSort) {
  return CompareKeys({NodeImage(Node1), NodeStateIndex(Node1), nullptr}, {NodeImage(Node2), NodeStateIndex(Node2), nullptr},
                     InvertedSort);
}

void SortNode(QTreeWidget* Tree, QTreeWidgetItem* Node, bool InvertedSort) { SortChildren(Tree, Node, InvertedSort); }

void SortTree(QTreeWidget* Tree, bool InvertedSort) {
  SortChildren(Tree, Tree->invisibleRootItem(), InvertedSort);
}

QList<int32_t> NodePath(const QTreeWidgetItem* Node) {
  QList<int32_t> path;
  for (const QTreeWidgetItem* n = Node; n; n = n->parent()) path.prepend(NodeData(n));
  return path;
}

QTreeWidgetItem* RestoreNodePath(QTreeWidget* Tree, const QList<int32_t>& Path,
                                 const std::function<void(QTreeWidgetItem*)>& Expand) {
  if (Path.isEmpty()) return nullptr;
  int p = 0;
  // The nodes in the tree's order (a node, then its children, then its
  // following siblings), walked by position: looking each node up among its
  // siblings was quadratic on a level of 10^5 nodes.
  std::vector<std::pair<QTreeWidgetItem*, int>> levels{{Tree->invisibleRootItem(), 0}};
  while (!levels.empty()) {
    QTreeWidgetItem* parent = levels.back().first;
    const int index = levels.back().second++;
    if (index >= parent->childCount()) {
      levels.pop_back();
      continue;
    }
    QTreeWidgetItem* n = parent->child(index);
    // A placeholder stands for children not read yet: never a step of a path.
    if (!IsPlaceholder(n) && NodeData(n) == Path[p]) {
      if (p == Path.size() - 1) {
        Tree->setCurrentItem(n);
        return n;
      }
      Expand(n);
      ++p;
    }
    if (n->childCount() > 0) levels.push_back({n, 0});
  }
  return nullptr;
}

QList<int32_t> ReadNodePath(const QString& Text, QChar Separator, const QString& Where) {
  QList<int32_t> path;
  try {
    SplitToIntList(Text, path, Separator);
  } catch (const Exception& e) {
    // One bad value must not keep the window shut for good.
    LogMessage(QStringLiteral("%1: сохранённая позиция в дереве \"%2\" не прочитана (%3), открыто с начала")
                   .arg(Where, Text, e.Message()));
    path.clear();
  }
  return path;
}

QString WriteNodePath(const QList<int32_t>& Path, QChar Separator) {
  QString text;
  for (int32_t v : Path) text += QString::number(v) + Separator;
  return text;
}

QString TreePositionKey() { return PowerSettingsKey(); }
QString TreePositionSection() { return QStringLiteral("Settings"); }

}  // namespace tavex::catalogue
