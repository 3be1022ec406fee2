// TCustomPropTreeView: column geometry, column drags and editor placement.
#include "controls/inspector/prop_tree_view.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>

namespace tavex {

TCustomPropTreeView::TCustomPropTreeView(QWidget* Parent) : TExTreeView(Parent) {
  SetGridLines(true);
  setColumnCount(2);
  header()->setStretchLastSection(true);
  header()->setSectionResizeMode(0, QHeaderView::Fixed);
  header()->resizeSection(0, FSourceWidth);
  // A reset deletes the items, and SelectionChanged would otherwise pass a dangling FLastNode to
  // HideNodeEditor.
  connect(model(), &QAbstractItemModel::modelAboutToBeReset, this, [this] { FLastNode = nullptr; });
}

void TCustomPropTreeView::SetSourceWidth(int32_t Value) {
  // Kept as asked, unclamped, so that resizeEvent can return to it when the client grows.
  FWantedSourceWidth = Value;
  ApplySourceWidth(Value);
}

// A narrow client (a page laid out before its window has its size) cuts the
// name column; once the client widens again the column gets back the width
// asked for, so no caption stays cut at any size.
void TCustomPropTreeView::ApplySourceWidth(int32_t Value) {
  const int32_t client = viewport()->width();
  // With a client of 300, 250 asked and 100 kept for values, 350 does not fit and the column gets
  // 200. With a client of 150 this gives 50, and the next line raises it to the minimum of 100:
  // the name column's minimum wins.
  if (!FShowExtraArea && client < Value + FMinParamWidth) Value = client - FMinParamWidth;
  Value = std::max(Value, FMinSourceWidth);
  // The header's section is compared as well, since it can differ from the stored width and then
  // has to be set again.
  if (Value == FSourceWidth && header()->sectionSize(0) == Value) return;
  const bool changed = Value != FSourceWidth;
  FSourceWidth = Value;
  header()->resizeSection(0, Value);
  viewport()->update();
  LayoutChanged();
  if (changed && OnSourceResize) OnSourceResize(this);
}

int32_t TCustomPropTreeView::ParamWidth() const {
  return FShowExtraArea ? FParamWidth : viewport()->width() - FSourceWidth;
}

void TCustomPropTreeView::SetParamWidth(int32_t Value) {
  Value = std::max(Value, FMinParamWidth);
  if (!FShowExtraArea && viewport()->width() < FMinParamWidth + FSourceWidth)
    ApplySourceWidth(viewport()->width() - FMinParamWidth);
  if (Value == FParamWidth) return;
  FParamWidth = Value;
  viewport()->update();
  LayoutChanged();
}

void TCustomPropTreeView::SetMinSourceWidth(int32_t Value) {
  FMinSourceWidth = std::max(0, Value);
  SetSourceWidth(FSourceWidth);
}

void TCustomPropTreeView::SetMinParamWidth(int32_t Value) {
  FMinParamWidth = std::max(0, Value);
  SetParamWidth(ParamWidth());
}

void TCustomPropTreeView::SetShowExtraArea(bool Value) {
  if (FShowExtraArea == Value) return;
  FShowExtraArea = Value;
  viewport()->update();
  LayoutChanged();
}

// Turns a content position into a viewport one: a name column of 250 scrolled by 30 ends at 220.
int32_t TCustomPropTreeView::GetValueLeft() const { return FSourceWidth - horizontalScrollBar()->value(); }

int32_t TCustomPropTreeView::GetExtraAreaLeft() const { return TreeWidth() - horizontalScrollBar()->value(); }

int32_t TCustomPropTreeView::GetColumnResizeHit(const QPoint& Pos) {
  QTreeWidgetItem* node = itemAt(Pos);
  if (!node) return -1;
  // Compared in content coordinates: at x 218 with a scroll of 30 the distance to a width of 250
  // is 2, a hit. A border the node does not let go of answers -1 without trying the second border.
  if (std::abs(Pos.x() + horizontalScrollBar()->value() - FSourceWidth) <= 3 && AllowSourceResizing)
    return CanResizeColumns(node, true) ? 1 : -1;
  if (FShowExtraArea && std::abs(Pos.x() - GetExtraAreaLeft()) <= 3) return CanResizeColumns(node, false) ? 2 : -1;
  return -1;
}

QRect TCustomPropTreeView::ValueRect(const QTreeWidgetItem* Node) const {
  QRect r = visualItemRect(Node);
  if (r.isEmpty()) return r;
  r.setLeft(GetValueLeft());
  // QRect's right edge is inclusive, so the cell ends one pixel before the next area.
  r.setRight((FShowExtraArea ? GetExtraAreaLeft() : viewport()->width()) - 1);
  return r;
}

void TCustomPropTreeView::DrawCustomArea(QPainter* Canvas, const QRect& Rect, QTreeWidgetItem* Node,
                                         TCustomDrawState State) {
  const int32_t client = viewport()->width();
  QRect v = Rect;
  v.setLeft(GetValueLeft());
  v.setRight((FShowExtraArea ? GetExtraAreaLeft() : client) - 1);
  if (v.left() <= v.right() && v.top() <= v.bottom()) DrawValueArea(Node, Canvas, v, State);
  if (FShowExtraArea) {
    QRect e = Rect;
    e.setLeft(GetExtraAreaLeft());
    e.setRight(client - 1);
    if (e.left() <= e.right() && e.top() <= e.bottom()) DrawExtraArea(Node, Canvas, e, State);
  }
}

void TCustomPropTreeView::LayoutChanged() {
  if (DrawLocked()) return;
  QTreeWidgetItem* node = currentItem();
  if (!node) return;
  try {
    bool visible = isVisible() && !node->isHidden();
    // One collapsed ancestor is enough to make the row invisible, whatever its own state.
    for (QTreeWidgetItem* p = node->parent(); p && visible; p = p->parent()) visible = p->isExpanded();
    QRect r = visible ? visualItemRect(node) : QRect();
    if (visible && !r.isEmpty() && IsNodeEnabled(node, false)) {
      // A row scrolled out of the viewport still has a rectangle, so its position is checked
      // before an editor is placed.
      if (r.bottom() >= 0 && r.top() < viewport()->height()) {
        r.setLeft(GetValueLeft());
        r.setRight(r.left() + ParamWidth() - 1);
        // Only the top moves, which makes the editor one pixel taller than the row.
        r.setTop(r.top() - 1);
        ShowNodeEditor(node, viewport(), r);
      } else {
        HideNodeEditor(node);
      }
    } else {
      HideNodeEditor(node);
    }
  } catch (...) {
    // A row that fails to place its editor leaves the tree usable.
  }
}

std::optional<QCursor> TCustomPropTreeView::GetCursorAt(int32_t X, int32_t Y) {
  const bool down = QApplication::mouseButtons() & Qt::LeftButton;
  // During a drag the pointer may leave the 3-pixel zone, so the drag mode decides then and the
  // hit test only while the button is up.
  if ((down && ColumnResizing()) || (!down && GetColumnResizeHit(QPoint(X, Y)) > 0))
    return QCursor(Qt::SplitHCursor);
  return TExTreeView::GetCursorAt(X, Y);
}

void TCustomPropTreeView::mousePressEvent(QMouseEvent* Event) {
  const QPoint p = Event->position().toPoint();
  FResizeMode = Event->button() == Qt::LeftButton ? GetColumnResizeHit(p) : -1;
  FResizeStartX = p.x();
  if (ColumnResizing()) {
    // Moves are measured from this start, not from the last position, so clamping on the way does
    // not add up: 250 grabbed at x 248 and dragged to 268 asks for 270.
    FResizeStartWidth = FResizeMode == 1 ? FSourceWidth : ParamWidth();
    Event->accept();
    return;
  }
  TExTreeView::mousePressEvent(Event);
}

void TCustomPropTreeView::mouseMoveEvent(QMouseEvent* Event) {
  const QPoint p = Event->position().toPoint();
  if ((Event->buttons() & Qt::LeftButton) && ColumnResizing()) {
    if (FResizeMode == 1)
      SetSourceWidth(FResizeStartWidth + p.x() - FResizeStartX);
    else
      SetParamWidth(FResizeStartWidth + p.x() - FResizeStartX);
    return;
  }
  TExTreeView::mouseMoveEvent(Event);
}

void TCustomPropTreeView::mouseReleaseEvent(QMouseEvent* Event) {
  if (ColumnResizing()) {
    // The base class was not given the press that began the drag, so it is not given this release
    // either.
    FResizeMode = -1;
    Event->accept();
    return;
  }
  TExTreeView::mouseReleaseEvent(Event);
}

void TCustomPropTreeView::resizeEvent(QResizeEvent* Event) {
  TExTreeView::resizeEvent(Event);
  // Re-clamps the name column to the new width.
  SetParamWidth(ParamWidth());
  ApplySourceWidth(FWantedSourceWidth);
  LayoutChanged();
}

void TCustomPropTreeView::SelectionChanged(QTreeWidgetItem* Now) {
  if (Now == FLastNode) return;
  QTreeWidgetItem* last = FLastNode;
  // Updated before the old editor is hidden, so a nested call already sees the new node. A failing
  // hide is swallowed below so that the new row still gets its editor.
  FLastNode = Now;
  if (last) {
    try {
      HideNodeEditor(last);
    } catch (...) {
    }
  }
  LayoutChanged();
}

void TCustomPropTreeView::currentChanged(const QModelIndex& Current, const QModelIndex& Previous) {
  TExTreeView::currentChanged(Current, Previous);
  SelectionChanged(itemFromIndex(Current));
}

void TCustomPropTreeView::rowsAboutToBeRemoved(const QModelIndex& Parent, int Start, int End) {
  // An invalid parent index stands for the top level, whose items hang from the invisible root.
  QTreeWidgetItem* holder = Parent.isValid() ? itemFromIndex(Parent) : invisibleRootItem();
  if (holder && FLastNode)
    for (int i = Start; i <= End && i < holder->childCount(); ++i)
      for (QTreeWidgetItem* n = FLastNode; n; n = n->parent())
        if (n == holder->child(i)) {
          // The removed item may be the last node itself or one of its ancestors. Forgetting it
          // while the items still exist keeps the next selection change from hiding the editor of
          // a deleted node.
          FLastNode = nullptr;
          break;
        }
  TExTreeView::rowsAboutToBeRemoved(Parent, Start, End);
}

}  // namespace tavex
