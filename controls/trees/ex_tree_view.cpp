// The extended tree view. Row heights are multiples of RowUnit kept in the
// items' size hints; a drag of nodes runs on the tree's own mouse handling
// so that Esc can end it without a drop.
#include "controls/trees/ex_tree_view.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace tavex {

namespace {

constexpr int ExTreeFactorRole = Qt::UserRole + 77;
constexpr int32_t ExTreeGripPixels = 7;

bool IsSameOrBelow(const QTreeWidgetItem* Node, const QTreeWidgetItem* Branch) {
  for (const QTreeWidgetItem* n = Node; n; n = n->parent())
    if (n == Branch) return true;
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// TDragDestWindow

TDragDestWindow::TDragDestWindow(TCustomExTreeView* Tree) : QWidget(Tree->viewport()), FTree(Tree) {
  setAttribute(Qt::WA_TransparentForMouseEvents, true);
  setAttribute(Qt::WA_NoSystemBackground, true);
  setAutoFillBackground(false);
}

TDragDestWindow::~TDragDestWindow() {
  if (FTree && FTree->FDragDestWindow == this) FTree->FDragDestWindow = nullptr;
}

void TDragDestWindow::paintEvent(QPaintEvent*) {
  if (!FTree || FTree->FDragDestWindow != this || !FTree->FDragInsertLineNode) return;
  const int32_t w = width();
  int32_t level = 0;
  for (QTreeWidgetItem* p = FTree->FDragInsertLineNode->parent(); p; p = p->parent()) ++level;
  int32_t x = (level + (FTree->rootIsDecorated() ? 1 : 0)) * FTree->indentation();
  if (FTree->FDragInsertLineDestination == nddInside) x += 2 * FTree->indentation();
  if (x >= w) return;
  QPainter painter(this);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::black);
  // The arrow that points at the line (down-right for inside).
  const QPolygon arrow = FTree->FDragInsertLineDestination == nddInside
                             ? QPolygon({QPoint(x - 13, 1), QPoint(x - 3, 5), QPoint(x - 13, 10)})
                             : QPolygon({QPoint(x - 11, 1), QPoint(x - 1, 5), QPoint(x - 11, 10)});
  painter.drawPolygon(arrow);
  painter.drawRect(QRect(QPoint(x, 4), QPoint(w - 1, 6)));
  painter.drawRect(QRect(QPoint(w - 3, 2), QPoint(w - 1, 8)));
}

// ---------------------------------------------------------------------------
// TCustomExTreeView

TCustomExTreeView::TCustomExTreeView(QWidget* Parent) : QTreeWidget(Parent) {
  setUniformRowHeights(false);
  setMouseTracking(true);
  setHeaderHidden(true);
  connect(model(), &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex& Parent, int Start, int End) {
    QTreeWidgetItem* holder = Parent.isValid() ? itemFromIndex(Parent) : invisibleRootItem();
    if (!holder) return;
    for (int i = Start; i <= End && i < holder->childCount(); ++i) {
      // New rows and their subtrees are measured once.
      std::function<void(QTreeWidgetItem*)> measure = [&](QTreeWidgetItem* n) {
        RefreshNodeHeight(n);
        for (int k = 0; k < n->childCount(); ++k) measure(n->child(k));
      };
      measure(holder->child(i));
    }
  });
}

TCustomExTreeView::~TCustomExTreeView() {
  delete FDragDestWindow;
  FDragDestWindow = nullptr;
}

void TCustomExTreeView::MeasureNode(QTreeWidgetItem* Node, bool& Resizable, int32_t& HeightFactor,
                                    int32_t& MinHeightFactor, int32_t& MaxHeightFactor) {
  Resizable = false;
  HeightFactor = MinHeightFactor = MaxHeightFactor = 1;
  int32_t width = 0;
  if (OnMeasureNode) OnMeasureNode(this, Node, width, HeightFactor, MinHeightFactor, MaxHeightFactor, Resizable);
}

void TCustomExTreeView::DoNodeResize(QTreeWidgetItem* Node, int32_t HeightFactor) {
  if (OnNodeResize) OnNodeResize(this, Node, HeightFactor);
}

TColor TCustomExTreeView::GetNodeBackground(QTreeWidgetItem* Node) {
  TColor colour = FromQColor(palette().color(QPalette::Base));
  if (OnGetNodeBackground) OnGetNodeBackground(this, Node, colour);
  return colour;
}

bool TCustomExTreeView::CanDragNode(QTreeWidgetItem*) { return true; }

int32_t TCustomExTreeView::NodeHeightFactor(const QTreeWidgetItem* Node) const {
  if (!Node) return 0;
  const QVariant v = Node->data(0, ExTreeFactorRole);
  return v.isValid() ? v.toInt() : 1;
}

void TCustomExTreeView::RefreshNodeHeight(QTreeWidgetItem* Node) {
  if (!Node) return;
  bool resizable = false;
  int32_t factor = 1, lo = 1, hi = 1;
  MeasureNode(Node, resizable, factor, lo, hi);
  factor = std::max(1, factor);
  if (resizable && lo <= hi) factor = std::clamp(factor, std::max(1, lo), std::max(1, hi));
  if (Node->data(0, ExTreeFactorRole).toInt() == factor) return;
  Node->setData(0, ExTreeFactorRole, factor);
  Node->setSizeHint(0, QSize(1, factor * RowUnit));
  LayoutChanged();
}

void TCustomExTreeView::LockDraw() {
  if (FDrawLock++ == 0) viewport()->setUpdatesEnabled(false);
}

void TCustomExTreeView::UnlockDraw() {
  if (FDrawLock == 0) return;
  if (--FDrawLock == 0) {
    viewport()->setUpdatesEnabled(true);
    viewport()->update();
    LayoutChanged();
  }
}

void TCustomExTreeView::drawRow(QPainter* Painter, const QStyleOptionViewItem& Option,
                                const QModelIndex& Index) const {
  auto* self = const_cast<TCustomExTreeView*>(this);
  if (QTreeWidgetItem* node = itemFromIndex(Index)) {
    const TColor back = self->GetNodeBackground(node);
    if (back != FromQColor(palette().color(QPalette::Base))) Painter->fillRect(Option.rect, ToQColor(back));
  }
  QTreeWidget::drawRow(Painter, Option, Index);
}

void TCustomExTreeView::mousePressEvent(QMouseEvent* Event) {
  const QPoint p = Event->position().toPoint();
  QTreeWidgetItem* node = itemAt(p);
  if (node && Event->button() == Qt::LeftButton) {
    bool resizable = false;
    int32_t factor = 1, lo = 1, hi = 1;
    MeasureNode(node, resizable, factor, lo, hi);
    const QRect r = visualItemRect(node);
    if (resizable && lo < hi && p.y() > r.bottom() - ExTreeGripPixels) {
      FResizeNode = node;
      FResizeStartY = p.y();
      FResizeStartFactor = NodeHeightFactor(node);
      Event->accept();
      return;
    }
  }
  FPressNode = Event->button() == Qt::LeftButton ? node : nullptr;
  FPressPos = p;
  QTreeWidget::mousePressEvent(Event);
}

void TCustomExTreeView::mouseMoveEvent(QMouseEvent* Event) {
  const QPoint p = Event->position().toPoint();
  if (FResizeNode) {
    bool resizable = false;
    int32_t factor = 1, lo = 1, hi = 1;
    MeasureNode(FResizeNode, resizable, factor, lo, hi);
    const int32_t delta = p.y() - FResizeStartY;
    const int32_t steps = delta >= 0 ? (delta + RowUnit / 2) / RowUnit : -((-delta + RowUnit / 2) / RowUnit);
    const int32_t wanted = std::clamp(FResizeStartFactor + steps, std::max(1, lo), std::max(1, hi));
    if (wanted != NodeHeightFactor(FResizeNode)) {
      FResizeNode->setData(0, ExTreeFactorRole, wanted);
      FResizeNode->setSizeHint(0, QSize(1, wanted * RowUnit));
      DoNodeResize(FResizeNode, wanted);
      LayoutChanged();
    }
    return;
  }
  if (FDragging) {
    DragOver(this, p.x(), p.y());
    viewport()->setCursor(DragCursorShape());
    return;
  }
  if ((Event->buttons() & Qt::LeftButton) && FPressNode &&
      (p - FPressPos).manhattanLength() >= QApplication::startDragDistance() && CanDragNode(FPressNode)) {
    StartDragNode(FPressNode);
    DragOver(this, p.x(), p.y());
    viewport()->setCursor(DragCursorShape());
    return;
  }
  // The grip at a resizable row's bottom edge shows the resize cursor.
  QTreeWidgetItem* node = itemAt(p);
  bool grip = false;
  if (node && !Event->buttons()) {
    bool resizable = false;
    int32_t factor = 1, lo = 1, hi = 1;
    MeasureNode(node, resizable, factor, lo, hi);
    grip = resizable && lo < hi && p.y() > visualItemRect(node).bottom() - ExTreeGripPixels;
  }
  if (grip)
    viewport()->setCursor(Qt::SizeVerCursor);
  else
    viewport()->unsetCursor();
  QTreeWidget::mouseMoveEvent(Event);
}

void TCustomExTreeView::mouseReleaseEvent(QMouseEvent* Event) {
  FPressNode = nullptr;
  if (FResizeNode) {
    FResizeNode = nullptr;
    Event->accept();
    return;
  }
  if (FDragging) {
    const QPoint p = Event->position().toPoint();
    DragDrop(this, p.x(), p.y());
    EndDrag();
    Event->accept();
    return;
  }
  QTreeWidget::mouseReleaseEvent(Event);
}

void TCustomExTreeView::keyPressEvent(QKeyEvent* Event) {
  if (FDragging && Event->key() == Qt::Key_Escape) {
    // A cancelled drag drops nothing and moves nothing.
    EndDrag();
    Event->accept();
    return;
  }
  QTreeWidget::keyPressEvent(Event);
}

void TCustomExTreeView::scrollContentsBy(int Dx, int Dy) {
  QTreeWidget::scrollContentsBy(Dx, Dy);
  if (FDragInsertLineNode) {
    QTreeWidgetItem* node = FDragInsertLineNode;
    FDragInsertLineNode = nullptr;
    SetDragInsertLine(node, FDragInsertLineDestination);
  }
  LayoutChanged();
}

void TCustomExTreeView::NodeAboutToGo(QTreeWidgetItem* Node) {
  auto gone = [Node](QTreeWidgetItem*& Field) {
    if (Field && IsSameOrBelow(Field, Node)) Field = nullptr;
  };
  gone(FDragNode);
  gone(FDragDestNode);
  gone(FResizeNode);
  gone(FPressNode);
  if (FDragInsertLineNode && IsSameOrBelow(FDragInsertLineNode, Node)) {
    FDragInsertLineNode = nullptr;
    delete FDragDestWindow;
  }
}

void TCustomExTreeView::rowsAboutToBeRemoved(const QModelIndex& Parent, int Start, int End) {
  QTreeWidgetItem* holder = Parent.isValid() ? itemFromIndex(Parent) : invisibleRootItem();
  if (holder && (FDragNode || FDragDestNode || FResizeNode || FPressNode || FDragInsertLineNode))
    for (int i = Start; i <= End && i < holder->childCount(); ++i) NodeAboutToGo(holder->child(i));
  QTreeWidget::rowsAboutToBeRemoved(Parent, Start, End);
}

// --- drag and drop ------------------------------------------------------------

Qt::CursorShape TCustomExTreeView::DragCursorShape() const {
  if (!FDragDestNode) return Qt::ForbiddenCursor;
  if (FDragDestNode == FDragNode) return Qt::ArrowCursor;
  return Qt::DragMoveCursor;
}

void TCustomExTreeView::StartDragNode(QTreeWidgetItem* Node) {
  FDragNode = Node;
  FDragging = true;
  FDragDestNode = nullptr;
}

void TCustomExTreeView::ValidateDragNode(int32_t X, int32_t Y, QTreeWidgetItem*& DestNode,
                                         TNodeDragDestination& Destination) {
  if (OnDragNodeValidate)
    OnDragNodeValidate(this, X, Y, DestNode, Destination);
  else
    DefaultValidateDragNode(X, Y, DestNode, Destination);
}

void TCustomExTreeView::DefaultValidateDragNode(int32_t, int32_t, QTreeWidgetItem*& DestNode,
                                                TNodeDragDestination& Destination) {
  if (!FDragNode) return;
  if (DragSameLevel && DestNode && DestNode->parent() != FDragNode->parent()) {
    DestNode = nullptr;
    Destination = nddAfter;
  }
}

void TCustomExTreeView::DoDragNodeComplete(int32_t X, int32_t Y, QTreeWidgetItem* DestNode,
                                           TNodeDragDestination Destination) {
  if (OnDragNodeComplete) OnDragNodeComplete(this, X, Y, DestNode, Destination);
}

bool TCustomExTreeView::DragOver(QObject*, int32_t X, int32_t Y) {
  FDragDestNode = itemAt(X, Y);
  if (FDragDestNode) {
    const QRect r = visualItemRect(FDragDestNode);
    FDragDestDestination = (r.top() + r.bottom() + 1) / 2 < Y ? nddAfter : nddBefore;
    ValidateDragNode(X, Y, FDragDestNode, FDragDestDestination);
  } else {
    FDragDestDestination = nddBefore;
  }
  const bool accept = FDragDestNode != nullptr;
  if (DragInsertLine) SetDragInsertLine(FDragDestNode, FDragDestDestination);
  if (!accept) FDragDestNode = nullptr;
  return accept;
}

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

void TCustomExTreeView::EndDrag() {
  SetDragInsertLine(nullptr, nddBefore);
  FDragging = false;
  FDragNode = nullptr;
  FDragDestNode = nullptr;
  viewport()->unsetCursor();
}

bool TCustomExTreeView::HasCollapsedAncestor(const QTreeWidgetItem* Node) const {
  for (const QTreeWidgetItem* p = Node ? Node->parent() : nullptr; p; p = p->parent())
    if (!p->isExpanded()) return true;
  return false;
}

QRect TCustomExTreeView::DisplayRectWithChildren(QTreeWidgetItem* Node) const {
  QRect r = visualItemRect(Node);
  r.setLeft(0);
  r.setRight(viewport()->width() - 1);
  QTreeWidgetItem* holder = Node->parent() ? Node->parent() : invisibleRootItem();
  const int index = holder->indexOfChild(Node);
  if (index + 1 < holder->childCount()) {
    const QRect next = visualItemRect(holder->child(index + 1));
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
  if (HasCollapsedAncestor(DestNode)) DestNode = nullptr;
  if (DestNode == FDragInsertLineNode && Destination == FDragInsertLineDestination && (DestNode || !FDragDestWindow))
    return;
  FDragInsertLineNode = DestNode;
  FDragInsertLineDestination = Destination;
  if (!DestNode) {
    TDragDestWindow* w = FDragDestWindow;
    FDragDestWindow = nullptr;
    delete w;
    return;
  }
  if (!FDragDestWindow) FDragDestWindow = new TDragDestWindow(this);
  const QRect row = visualItemRect(DestNode);
  const int32_t y = Destination == nddBefore ? row.top() : DisplayRectWithChildren(DestNode).bottom() + 1;
  FDragDestWindow->setGeometry(0, y - 7, viewport()->width(), 14);
  FDragDestWindow->raise();
  FDragDestWindow->show();
  FDragDestWindow->update();
}

}  // namespace tavex
