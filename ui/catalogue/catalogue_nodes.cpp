#include "ui/catalogue/catalogue_nodes.h"

#include <QTreeWidget>
#include <algorithm>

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
  const QVariant v = Node->data(0, Role);
  return v.isValid() ? v.toInt() : 0;
}

bool IsFolderOrNet(int32_t Image) { return IsFolderImage(Image) || Image == kImageNet; }

void SortChildren(QTreeWidgetItem* Parent, bool InvertedSort) {
  QList<QTreeWidgetItem*> children = Parent->takeChildren();
  std::stable_sort(children.begin(), children.end(), [InvertedSort](QTreeWidgetItem* a, QTreeWidgetItem* b) {
    return CompareNodes(a, b, InvertedSort) < 0;
  });
  Parent->addChildren(children);
  for (QTreeWidgetItem* c : children) SortChildren(c, InvertedSort);
}

// The next node in the tree's order (a node, then its children, then its
// following siblings).
QTreeWidgetItem* NextNode(QTreeWidget* Tree, QTreeWidgetItem* Node) {
  if (Node->childCount() > 0) return Node->child(0);
  for (QTreeWidgetItem* n = Node; n; n = n->parent()) {
    QTreeWidgetItem* parent = n->parent();
    const int index = parent ? parent->indexOfChild(n) : Tree->indexOfTopLevelItem(n);
    const int count = parent ? parent->childCount() : Tree->topLevelItemCount();
    if (index + 1 < count) return parent ? parent->child(index + 1) : Tree->topLevelItem(index + 1);
  }
  return nullptr;
}
}  // namespace

bool IsFolderImage(int32_t Image) {
  return Image == kImageOutOfTree || Image == kImageFolderClosed || Image == kImageFolderOpen;
}

int32_t NodeData(const QTreeWidgetItem* Node) { return IntData(Node, kDataRole); }
void SetNodeData(QTreeWidgetItem* Node, int32_t Value) { Node->setData(0, kDataRole, Value); }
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
  const int32_t i1 = NodeImage(Node1), i2 = NodeImage(Node2);
  const bool f1 = IsFolderImage(i1), f2 = IsFolderImage(i2);
  int result = 0;
  if (InvertedSort) {
    if (f1 && !IsFolderOrNet(i2))
      result = 1;
    else if (f2 && !IsFolderOrNet(i1))
      result = -1;
  } else {
    if (f1 && !f2)
      result = 1;
    else if (f2 && !f1)
      result = -1;
  }
  if (i1 == kImageTrashCan) result = 1;
  if (i2 == kImageTrashCan) result = -1;
  if (result == 0) result = NodeStateIndex(Node1) - NodeStateIndex(Node2);
  return result;
}

void SortTree(QTreeWidget* Tree, bool InvertedSort) {
  SortChildren(Tree->invisibleRootItem(), InvertedSort);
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
  for (QTreeWidgetItem* n = Tree->topLevelItemCount() ? Tree->topLevelItem(0) : nullptr; n; n = NextNode(Tree, n)) {
    // A placeholder stands for children not read yet: never a step of a path.
    if (IsPlaceholder(n) || NodeData(n) != Path[p]) continue;
    if (p == Path.size() - 1) {
      Tree->setCurrentItem(n);
      return n;
    }
    Expand(n);
    ++p;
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
