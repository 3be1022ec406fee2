// Drag and drop of the extended tree view's nodes: the drag runs on the
// tree's own mouse handling so that Esc can end it without a drop.
#include "controls/trees/ex_tree_view.h"

#include <QDrag>
#include <QMimeData>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QPainter>
#include <algorithm>

#include "controls/drawing/drawing.h"
#include "controls/kit/themes.h"
#include "core/formatted/formatted_text.h"
#include "core/images/control_pictures.h"
#include "core/images/tavex_images.h"

namespace tavex {

// --- drag and drop ------------------------------------------------------------

Qt::CursorShape TCustomExTreeView::DragCursorShape() const {
  // A refused target and empty space look the same here: DragOver leaves FDragDestNode null for
  // both, so both show the forbidden cursor.
  if (!FDragDestNode) return Qt::ForbiddenCursor;
  if (FDragDestNode == FDragNode) return Qt::ArrowCursor;
  return Qt::DragMoveCursor;
}

// Only records the drag. There is no target until the first DragOver, which mouseMoveEvent calls
// right after this.
void TCustomExTreeView::StartDragNode(QTreeWidgetItem* Node) {
  FDragNode = Node;
  FDragging = true;
  FDragDestNode = nullptr;
}

QString TCustomExTreeView::NodeMimeType() { return QStringLiteral("application/x-tavex-tree-node"); }

// Describes the node by its child indexes from the top level down, so no pointer leaves the tree:
// the third child of the first top-level node gives "0/2". Node must not be null, since its text
// is read, and the caller takes over the returned data.
QMimeData* TCustomExTreeView::NodeDragData(QTreeWidgetItem* Node) {
  auto* data = new QMimeData;
  QStringList path;
  for (QTreeWidgetItem* n = Node; n; n = n->parent()) {
    QTreeWidgetItem* holder = n->parent() ? n->parent() : invisibleRootItem();
    path.prepend(QString::number(holder->indexOfChild(n)));
  }
  data->setData(NodeMimeType(), path.join(QLatin1Char('/')).toUtf8());
  data->setText(Node->text(0));
  return data;
}

// The reverse of NodeDragData: "0/2" steps to top-level node 0 and then to its child 2. The
// indexes are looked up in the tree as it is now, so a path holds only while the nodes keep their
// order.
QTreeWidgetItem* TCustomExTreeView::NodeFromPath(const QString& Path) const {
  QTreeWidgetItem* node = invisibleRootItem();
  const QStringList parts = Path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  // Without this an empty path would return the invisible root, which is no real node.
  if (parts.isEmpty()) return nullptr;
  for (const QString& part : parts) {
    bool ok = false;
    const int i = part.toInt(&ok);
    // A part that is no number or lies outside the children ends the search with null rather than
    // with the nearest node.
    if (!ok || i < 0 || i >= node->childCount()) return nullptr;
    node = node->child(i);
  }
  return node;
}

QPixmap TCustomExTreeView::NodeDragImage(QTreeWidgetItem* Node) {
  const int32_t image = NodeImageIndex(Node);
  const bool pictured = Images && image >= 0 && image < Images->Count();
  const QString text = Node->text(0);
  const QFontMetrics metrics(font());
  // The text starts after a 16 pixel picture and a gap of 2. With a picture and a text 50 pixels
  // wide the pixmap is 18 + 50 + 4 = 72 wide.
  const int32_t left = pictured ? 18 : 0;
  QPixmap pixmap(std::max(16, left + metrics.horizontalAdvance(text) + 4), std::max(16, metrics.height()));
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  if (pictured) Images->Draw(painter, 0, (pixmap.height() - 16) / 2, image);
  painter.setFont(font());
  painter.setPen(palette().color(QPalette::Text));
  painter.drawText(QRect(left, 0, pixmap.width() - left, pixmap.height()), Qt::AlignVCenter | Qt::AlignLeft, text);
  return pixmap;
}

Qt::DropAction TCustomExTreeView::ExecNodeDrag(QDrag* Drag) {
  return Drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
}

// The own drag ends at the tree's edge: the line and the target go, and the
// node travels on in a platform drag whose source is the tree. A drop back
// on the tree comes in through dropEvent like any other; once the platform
// drag is over (dropped or cancelled), the drag has ended here too.
void TCustomExTreeView::DragOut() {
  // FDragNode itself stays set until EndDrag, so a drag that comes back over the tree is still
  // checked against it in DefaultValidateDragNode.
  QTreeWidgetItem* node = FDragNode;
  SetDragInsertLine(nullptr, nddBefore);
  if (FDropTargetNode) {
    FDropTargetNode = nullptr;
    viewport()->update();
  }
  FDragDestNode = nullptr;
  // Cleared before the platform drag starts, so that the tree's own mouse handling no longer
  // treats moves and releases as part of a drag.
  FDragging = false;
  FPressNode = nullptr;
  viewport()->unsetCursor();
  // The platform drag handles events while it runs, and the tree may be deleted meanwhile. The
  // drag object is the tree's child and goes with it, so after exec neither may be touched unless
  // self still stands.
  QPointer<TCustomExTreeView> self(this);
  auto* drag = new QDrag(this);
  drag->setMimeData(NodeDragData(node));
  const QPixmap image = NodeDragImage(node);
  drag->setPixmap(image);
  // The negative x puts the image 8 pixels to the right of the mouse, centred on it in height, so
  // the row under the mouse stays visible.
  drag->setHotSpot(QPoint(-8, image.height() / 2));
  ExecNodeDrag(drag);
  if (!self) return;
  drag->deleteLater();
  EndDrag();
}

// A handler replaces the default check instead of adding to it, so DragSameLevel has no effect
// here once OnDragNodeValidate is set. Setting DestNode to null refuses the target.
void TCustomExTreeView::ValidateDragNode(int32_t X, int32_t Y, QTreeWidgetItem*& DestNode,
                                         TNodeDragDestination& Destination) {
  if (OnDragNodeValidate)
    OnDragNodeValidate(this, X, Y, DestNode, Destination);
  else
    DefaultValidateDragNode(X, Y, DestNode, Destination);
}

void TCustomExTreeView::DefaultValidateDragNode(int32_t, int32_t, QTreeWidgetItem*& DestNode,
                                                TNodeDragDestination& Destination) {
  // A drag that did not start in this tree has no node to compare with, so its target stands.
  if (!FDragNode) return;
  // Compares parents, not depth: a node can go only beside its own siblings, not under another
  // parent at the same level. Top-level nodes share the null parent and so count as siblings.
  if (DragSameLevel && DestNode && DestNode->parent() != FDragNode->parent()) {
    DestNode = nullptr;
    Destination = nddAfter;
  }
}

void TCustomExTreeView::DoDragNodeComplete(int32_t X, int32_t Y, QTreeWidgetItem* DestNode,
                                           TNodeDragDestination Destination) {
  if (OnDragNodeComplete) OnDragNodeComplete(this, X, Y, DestNode, Destination);
}

// Works out the target for one mouse position, for the tree's own drag and for platform drags
// alike, and moves the marks to it. The result is left in FDragDestNode, which DragCursorShape
// reads.
bool TCustomExTreeView::DragOver(QObject* Source, int32_t X, int32_t Y) {
  FDragDestNode = itemAt(X, Y);
  if (FDragDestNode) {
    const QRect r = visualItemRect(FDragDestNode);
    // The middle of the row decides the side. A row from 40 to 59 has its middle at (40 + 59 + 1)
    // / 2 = 50, so Y 50 is still before the node and 51 is after it.
    FDragDestDestination = (r.top() + r.bottom() + 1) / 2 < Y ? nddAfter : nddBefore;
    ValidateDragNode(X, Y, FDragDestNode, FDragDestDestination);
  } else {
    FDragDestDestination = nddBefore;
  }
  bool accept = FDragDestNode != nullptr;
  if (DragInsertLine) SetDragInsertLine(FDragDestNode, FDragDestDestination);
  if (OnDragOver) OnDragOver(this, Source, X, Y, accept);
  if (accept) {
    // A drop from elsewhere brings the tree's window to the front.
    if (QWidget* w = window(); w && Source != this && !w->isActiveWindow()) w->raise();
  } else {
    // Forgetting the target here also puts out the highlight below.
    FDragDestNode = nullptr;
  }
  // The highlight stands in for the insert line and is used only when that is off. It repaints
  // only when the target changes, not at every move.
  if (!DragInsertLine && ShowDropTarget && FDropTargetNode != FDragDestNode) {
    FDropTargetNode = FDragDestNode;
    viewport()->update();
  }
  return accept;
}

// Finds and validates the target anew from the drop point and does not rely on FDragDestNode.
// Nothing here moves a node: that is left to the handlers. OnDragDrop is called even when no
// target is left, OnDragNodeComplete only with one.
void TCustomExTreeView::DragDrop(QObject* Source, int32_t X, int32_t Y) {
  QTreeWidgetItem* node = itemAt(X, Y);
  TNodeDragDestination destination = nddBefore;
  if (node) {
    const QRect r = visualItemRect(node);
    destination = (r.top() + r.bottom() + 1) / 2 < Y ? nddAfter : nddBefore;
    ValidateDragNode(X, Y, node, destination);
  }
  if (node) DoDragNodeComplete(X, Y, node, destination);
  if (OnDragDrop) OnDragDrop(this, Source, X, Y);
}

// Drops from other controls (or a QDrag of this tree) come through Qt's drag
// events; the source is the widget that started the drag, if any.
void TCustomExTreeView::dragEnterEvent(QDragEnterEvent* Event) {
  const QPoint p = Event->position().toPoint();
  if (DragOver(Event->source(), p.x(), p.y()))
    Event->acceptProposedAction();
  else
    Event->accept();  // later moves may find a target
}

void TCustomExTreeView::dragMoveEvent(QDragMoveEvent* Event) {
  const QPoint p = Event->position().toPoint();
  // Ignoring a move refuses this position only. Later moves still arrive and can be accepted over
  // another row.
  if (DragOver(Event->source(), p.x(), p.y()))
    Event->acceptProposedAction();
  else
    Event->ignore();
}

void TCustomExTreeView::dragLeaveEvent(QDragLeaveEvent* Event) {
  // The marks go but FDragNode stays, because the tree's own node may leave and come back within
  // one platform drag.
  SetDragInsertLine(nullptr, nddBefore);
  FDragDestNode = nullptr;
  if (FDropTargetNode) {
    FDropTargetNode = nullptr;
    viewport()->update();
  }
  Event->accept();
}

void TCustomExTreeView::dropEvent(QDropEvent* Event) {
  const QPoint p = Event->position().toPoint();
  QObject* source = Event->source();
  // The marks go before DragDrop runs the handlers, so neither the line nor the highlight still
  // refers to a node that a handler deletes.
  SetDragInsertLine(nullptr, nddBefore);
  if (FDropTargetNode) {
    FDropTargetNode = nullptr;
    viewport()->update();
  }
  DragDrop(source, p.x(), p.y());
  FDragDestNode = nullptr;
  Event->acceptProposedAction();
}

// The common end of a drag after a drop, Esc or DragOut. It drops nothing itself and does no harm
// when no drag is running.
void TCustomExTreeView::EndDrag() {
  SetDragInsertLine(nullptr, nddBefore);
  if (FDropTargetNode) {
    FDropTargetNode = nullptr;
    viewport()->update();
  }
  FDragging = false;
  FDragNode = nullptr;
  FDragDestNode = nullptr;
  viewport()->unsetCursor();
}

// Looks only at the nodes above: a closed node under open parents gives false, and so does null.
bool TCustomExTreeView::HasCollapsedAncestor(const QTreeWidgetItem* Node) const {
  for (const QTreeWidgetItem* p = Node ? Node->parent() : nullptr; p; p = p->parent())
    if (!p->isExpanded()) return true;
  return false;
}

// Gives the full-width area of a node and its open branch. With rows of 20 pixels, a node at 0
// with two open children and the next sibling at 60 reaches down to 59.
QRect TCustomExTreeView::DisplayRectWithChildren(QTreeWidgetItem* Node) const {
  QRect r = visualItemRect(Node);
  r.setLeft(0);
  r.setRight(viewport()->width() - 1);
  QTreeWidgetItem* holder = Node->parent() ? Node->parent() : invisibleRootItem();
  const int index = holder->indexOfChild(Node);
  if (index + 1 < holder->childCount()) {
    const QRect next = visualItemRect(holder->child(index + 1));
    // A hidden sibling has an empty rectangle and cannot mark the end, so the last open descendant
    // is used, as for a last sibling.
    if (!next.isEmpty()) {
      r.setBottom(next.top() - 1);
      return r;
    }
  }
  QTreeWidgetItem* last = Node;
  while (last->childCount() > 0 && last->isExpanded()) last = last->child(last->childCount() - 1);
  r.setBottom(visualItemRect(last).bottom());
  return r;
}

void TCustomExTreeView::SetDragInsertLine(QTreeWidgetItem* DestNode, TNodeDragDestination Destination) {
  // A node inside a closed branch has no row to draw the line at, so it counts as no target.
  if (HasCollapsedAncestor(DestNode)) DestNode = nullptr;
  // Nothing to do for the same place. A null node passes this test while a line window is still
  // there, so that it gets removed.
  if (DestNode == FDragInsertLineNode && Destination == FDragInsertLineDestination && (DestNode || !FDragDestWindow))
    return;
  FDragInsertLineNode = DestNode;
  FDragInsertLineDestination = Destination;
  if (!DestNode) {
    TDragDestWindow* w = FDragDestWindow;
    // The field is emptied before the delete, so that it never points at a window being destroyed.
    FDragDestWindow = nullptr;
    delete w;
    return;
  }
  if (!FDragDestWindow) FDragDestWindow = new TDragDestWindow(this);
  const QRect row = visualItemRect(DestNode);
  // The line for "after" goes below the node's open children, because the dropped node would
  // follow the whole branch and not just the row.
  const int32_t y = Destination == nddBefore ? row.top() : DisplayRectWithChildren(DestNode).bottom() + 1;
  // The window is 14 pixels high with the boundary in its middle: for y = 60 it covers 53 to 66.
  FDragDestWindow->setGeometry(0, y - 7, viewport()->width(), 14);
  FDragDestWindow->raise();
  FDragDestWindow->show();
  FDragDestWindow->update();
}

}  // namespace tavex
