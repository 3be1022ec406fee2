// The extended tree view's mouse and keys: the grip, tracking, clicks and
// a drag's start.
#include "controls/trees/ex_tree_view.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "controls/drawing/drawing.h"
#include "controls/kit/themes.h"
#include "controls/trees/ex_tree_view_internal.h"
#include "core/formatted/formatted_text.h"
#include "core/images/control_pictures.h"
#include "core/images/tavex_images.h"

namespace tavex {

namespace {

// Height of the strip at a row's lower edge where the mouse can take hold to resize it.
constexpr int32_t ExTreeGripPixels = 7;

}  // namespace

// Accepts null, so callers can pass the result of itemAt unchecked. A node whose lowest and
// highest factor are equal has no grip even if it is resizable.
bool TCustomExTreeView::GripHit(QTreeWidgetItem* Node, const QPoint& Pos) {
  if (!Node) return false;
  bool resizable = false;
  int32_t factor = 1, lo = 1, hi = 1;
  MeasureNode(Node, resizable, factor, lo, hi);
  const QRect r = visualItemRect(Node);
  // For a row from 0 to 19 the grip is 13 to 19: the bottom line belongs to the row, which makes
  // exactly seven pixels.
  return resizable && lo < hi && Pos.y() > r.bottom() - ExTreeGripPixels && Pos.y() <= r.bottom();
}

QTreeWidgetItem* TCustomExTreeView::TrackMouseRow(int32_t X, int32_t Y) {
  // A negative Y means no row. The earlier row is looked up again from its Y instead of being kept
  // as a pointer, so nodes deleted between two moves do no harm here.
  QTreeWidgetItem* node = Y < 0 ? nullptr : itemAt(X, Y);
  QTreeWidgetItem* before = FLastMouseY < 0 ? nullptr : itemAt(X, FLastMouseY);
  if (node != before && !FResizeNode) {
    // Only the two rows concerned are repainted (hot check boxes).
    if (node) viewport()->update(visualItemRect(node));
    if (before) viewport()->update(visualItemRect(before));
  }
  // The check box under the mouse is hot: its row is repainted also when the
  // mouse moves onto it or off it within the row.
  QTreeWidgetItem* hot = nullptr;
  // While a row is being resized nothing is hot, so a check box that was hot before is repainted
  // and let go below.
  if (node && !FResizeNode) {
    const TTreeHitTest hit = HitTest(QPoint(X, Y));
    if (hit == thtOnStateIcon || hit == thtOnIcon) hot = node;
  }
  if (hot != FHotStateNode) {
    if (FHotStateNode) viewport()->update(visualItemRect(FHotStateNode));
    if (hot) viewport()->update(visualItemRect(hot));
    FHotStateNode = hot;
  }
  FLastMouseY = Y;
  return node;
}

bool TCustomExTreeView::viewportEvent(QEvent* Event) {
  // No move arrives once the mouse has left the viewport, so TrackMouseRow cannot put out the hot
  // check box. The event still goes on to the base class.
  if (Event->type() == QEvent::Leave && FHotStateNode) {
    viewport()->update(visualItemRect(FHotStateNode));
    FHotStateNode = nullptr;
  }
  return QTreeWidget::viewportEvent(Event);
}

void TCustomExTreeView::UpdateCursor(const QPoint& Pos, Qt::MouseButtons Buttons) {
  // The resize cursor is offered only while the left button is up, since only a new press can take
  // the grip.
  if (!(Buttons & Qt::LeftButton) && GripHit(itemAt(Pos), Pos)) {
    viewport()->setCursor(Qt::SizeVerCursor);
    return;
  }
  if (const std::optional<QCursor> c = GetCursorAt(Pos.x(), Pos.y()))
    viewport()->setCursor(*c);
  else
    viewport()->unsetCursor();
}

void TCustomExTreeView::mousePressEvent(QMouseEvent* Event) {
  const QPoint p = Event->position().toPoint();
  const TTreeHitTest ht = HitTest(p);
  QTreeWidgetItem* node = itemAt(p);
  if (RightClickSelect && Event->button() == Qt::RightButton) setCurrentItem(node);
  // A childless node that makes its children on demand: a click on its button.
  if (node && Event->button() == Qt::LeftButton && node->childCount() == 0 &&
      (GetNodeDrawOptions(node) & tdoForceExpand)) {
    // Left edge of the node's level in viewport coordinates. At level 2 with an indentation of 20
    // and a scroll of 10 it is 2 * 20 - 10 = 30, and the button then takes 34 to 48.
    const int32_t bx = ex_tree_internal::NodeLevel(node) * indentation() - horizontalScrollBar()->value();
    if (p.x() >= bx + 4 && p.x() <= bx + 18) {
      // The base class sees no children and so has nothing to open. Returning here also keeps the
      // click from selecting the node or preparing a drag.
      ExpandOnDemand(node);
      Event->accept();
      return;
    }
  }
  const bool onRow = ht == thtOnStateIcon || ht == thtOnIcon || ht == thtOnLabel || ht == thtOnRight;
  // Tested before the drag and the selection are set up, so taking hold of the grip neither
  // selects the row nor starts a drag.
  if (node && onRow && Event->button() == Qt::LeftButton && GripHit(node, p)) {
    FResizeNode = node;
    // The top of the row, not the mouse position, so that the distance to the mouse is the row's
    // whole new height.
    FResizeStartY = visualItemRect(node).top();
    // Zero means no height chosen yet: a release without a move then changes nothing.
    FResizeHeight = 0;
    Event->accept();
    return;
  }
  // Only a left press on the icon, the label or the area right of it can become a drag. A press on
  // a check box or a button leaves null, and mouseMoveEvent then starts none.
  FPressNode = Event->button() == Qt::LeftButton && (ht == thtOnIcon || ht == thtOnLabel || ht == thtOnRight)
                   ? node
                   : nullptr;
  FPressPos = p;
  if (Event->button() == Qt::LeftButton && RowSelect && node && currentItem() != node) {
    // Called while currentItem is still the old node. The base class then finds the new one
    // already current.
    BeforeClickSelect(Event->button(), Event->modifiers(), p.x(), p.y());
    setCurrentItem(node);
  }
  QTreeWidget::mousePressEvent(Event);
}

void TCustomExTreeView::mouseDoubleClickEvent(QMouseEvent* Event) {
  const QPoint p = Event->position().toPoint();
  QTreeWidgetItem* node = itemAt(p);
  const TTreeHitTest ht = HitTest(p);
  if (node) {
    // Only the label of a node with children toggles here. Buttons and check boxes are dealt with
    // below.
    if (ExpandByDblClick && node->childCount() > 0 && ht == thtOnLabel) {
      node->setExpanded(!node->isExpanded());
      QTreeWidget::mouseDoubleClickEvent(Event);
      return;
    }
    if (ht == thtOnButton || ht == thtOnIndent || ht == thtOnStateIcon || p.x() < 0) {
      // A quick second click on a button or a check box is a second click.
      QMouseEvent press(QEvent::MouseButtonPress, Event->position(), Event->globalPosition(), Event->button(),
                        Event->buttons(), Event->modifiers());
      mousePressEvent(&press);
      return;
    }
  }
  if (ExpandByDblClick) {
    QTreeWidget::mouseDoubleClickEvent(Event);
    return;
  }
  // With ExpandByDblClick off, the second click counts as a plain press, and the base class never
  // sees a double click.
  QMouseEvent press(QEvent::MouseButtonPress, Event->position(), Event->globalPosition(), Event->button(),
                    Event->buttons(), Event->modifiers());
  mousePressEvent(&press);
}

void TCustomExTreeView::mouseMoveEvent(QMouseEvent* Event) {
  const QPoint p = Event->position().toPoint();
  // Comes first, so that the row under the mouse is tracked in every mode. After it a resize goes
  // before a running drag, and that before the start of a new one.
  TrackMouseRow(p.x(), p.y());
  if (FResizeNode) {
    // The new height follows the mouse as a band; the row changes at the release.
    bool resizable = false;
    int32_t factor = 1, lo = 1, hi = 1;
    MeasureNode(FResizeNode, resizable, factor, lo, hi);
    // The distance from the row's top is rounded to whole units. With a RowUnit of 20 and a top of
    // 100, Y 148 gives 2.4 and so 2, and Y 155 gives 2.75 and so 3.
    int32_t n = int32_t(std::nearbyint(double(p.y() - FResizeStartY) / RowUnit));
    // The height is never below one unit, even for a smaller lo. The upper limit is applied last
    // and wins if the two conflict.
    n = std::max({n, 1, lo});
    n = std::min(n, std::max(1, hi));
    if (n != FResizeHeight) {
      FResizeHeight = n;
      // Last pixel line of the row at its new height: 20 * 2 + 100 - 1 = 139. The band covers this
      // line and the three above it.
      const int32_t y0 = RowUnit * n + FResizeStartY - 1;
      int32_t left = NodeLabelRect(FResizeNode).left();
      if (!(GetNodeDrawOptions(FResizeNode) & tdoDrawImage)) left -= indentation();
      if (!FResizeBand) {
        FResizeBand = new QWidget(viewport());
        // The band lies under the mouse for the whole resize and must not take its events from the
        // viewport.
        FResizeBand->setAttribute(Qt::WA_TransparentForMouseEvents, true);
        FResizeBand->setAutoFillBackground(true);
        QPalette palette = FResizeBand->palette();
        palette.setColor(QPalette::Window, ToQColor(clSilver));
        FResizeBand->setPalette(palette);
      }
      FResizeBand->setGeometry(QRect(QPoint(std::max(0, left), y0 - 3), QPoint(viewport()->width() - 1, y0)));
      FResizeBand->show();
      FResizeBand->raise();
    }
    return;
  }
  if (FDragging) {
    // Beyond the tree the node goes on as a platform drag to other controls.
    if (!viewport()->rect().contains(p) && FDragNode) {
      // Returns only when the platform drag is over, and the tree may be gone by then, so nothing
      // of it is used afterwards.
      DragOut();
      return;
    }
    DragOver(this, p.x(), p.y());
    viewport()->setCursor(DragCursorShape());
    return;
  }
  // The distance is the sum of both directions: 6 across and 4 down make 10. CanDragNode is asked
  // last, so it is not called for small movements of a click.
  if ((Event->buttons() & Qt::LeftButton) && FPressNode &&
      (p - FPressPos).manhattanLength() >= QApplication::startDragDistance() && CanDragNode(FPressNode)) {
    StartDragNode(FPressNode);
    // Finds the first target at once, so that the cursor below is right without waiting for
    // another move. Returning keeps the base class from selecting rows during the drag.
    DragOver(this, p.x(), p.y());
    viewport()->setCursor(DragCursorShape());
    return;
  }
  UpdateCursor(p, Event->buttons());
  QTreeWidget::mouseMoveEvent(Event);
  if (FollowMouse)
    if (QTreeWidgetItem* node = itemAt(p); node && node != currentItem()) setCurrentItem(node);
}

void TCustomExTreeView::mouseReleaseEvent(QMouseEvent* Event) {
  // Any release ends the chance of a drag from the last press, whichever branch below is taken.
  FPressNode = nullptr;
  if (FResizeNode) {
    QTreeWidgetItem* node = FResizeNode;
    // The resize is over before DoNodeResize and LayoutChanged run, so events they cause do not
    // find it still going on.
    FResizeNode = nullptr;
    delete FResizeBand;
    FResizeBand = nullptr;
    if (FResizeHeight > 0 && FResizeHeight != NodeHeightFactor(node)) {
      DoNodeResize(node, FResizeHeight);
      // The role holds the height in units and the size hint holds it in pixels, so the two must
      // change together: a factor of 3 with a RowUnit of 20 gives 60. LayoutChanged comes after
      // both.
      node->setData(0, ex_tree_internal::ExTreeFactorRole, FResizeHeight);
      node->setSizeHint(0, QSize(1, FResizeHeight * RowUnit));
      LayoutChanged();
    }
    FResizeHeight = 0;
    Event->accept();
    return;
  }
  if (FDragging) {
    const QPoint p = Event->position().toPoint();
    // The drop must come before EndDrag, which clears FDragNode: without that node
    // DefaultValidateDragNode lets every target pass, even with DragSameLevel.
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
  // Taken before the base class handles the key, so that the Left branch can tell whether the
  // current node has moved.
  QTreeWidgetItem* selected = currentItem();
  if (Event->key() == Qt::Key_Left && Event->modifiers() == Qt::NoModifier) {
    QTreeWidget::keyPressEvent(Event);
    // A node that stays open (its collapse was refused) hands on to its parent.
    if (selected && currentItem() == selected && selected->isExpanded() && selected->parent())
      setCurrentItem(selected->parent());
    return;
  }
  // The keyboard's way to children made on demand, matching the click on the button in
  // mousePressEvent.
  if (Event->key() == Qt::Key_Right && selected && selected->childCount() == 0 &&
      (GetNodeDrawOptions(selected) & tdoForceExpand)) {
    ExpandOnDemand(selected);
    Event->accept();
    return;
  }
  // The test against the tree itself matters when the tree is its own window: sending the key
  // there would call this method again without end. The event is accepted in any case, so it does
  // not also travel up through the parents.
  if (Event->key() == Qt::Key_F11 && (Event->modifiers() & Qt::AltModifier)) {
    // The form's own key: handed on to the window that holds the tree.
    if (QWidget* w = window(); w && w != this) QApplication::sendEvent(w, Event);
    Event->accept();
    return;
  }
  QTreeWidget::keyPressEvent(Event);
}

}  // namespace tavex
