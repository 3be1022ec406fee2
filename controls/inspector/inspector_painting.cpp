// Painting of TPropertyTree: the value cells with the rows' actions, and the
// action helpers TProperty declares, which draw with controls/drawing's buttons.
#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>

#include "controls/drawing/drawing.h"
#include "core/images/tavex_images.h"
#include "controls/inspector/property_tree.h"

namespace tavex {

namespace {

constexpr int32_t InspectorIconWidth = 18;

int32_t ActionWidth(QPainter* Canvas, TPropertyAction* Action) {
  if (auto* b = dynamic_cast<TPropertyButton*>(Action)) return GetButtonWidth(Canvas, b->Caption, b->ImageIndex, false);
  if (auto* m = dynamic_cast<TPropertyMenu*>(Action)) return GetButtonWidth(Canvas, QString(), -1, m->Narrow());
  return InspectorIconWidth;
}

}  // namespace

int32_t TProperty::GetActionsWidth(QPainter* Canvas, QWidget*) {
  int32_t width = 0;
  for (int32_t i = 0; i < ActionCount(); ++i) {
    TPropertyAction* a = GetAction(i);
    UpdateAction(a);
    if (a->Visible()) width += ActionWidth(Canvas, a);
  }
  return width;
}

// The first action sits at the right end, the others follow to its left.
void TProperty::DrawActions(QPainter* Canvas, QRect& Rect, QWidget*, bool NotPressedElsewhere, int32_t PressedIndex,
                            int32_t MouseX, TCustomDrawState) {
  for (int32_t i = 0; i < ActionCount(); ++i) {
    TPropertyAction* a = GetAction(i);
    UpdateAction(a);
    if (!a->Visible()) {
      a->SetLastDraw(-1, -2);
      continue;
    }
    const int32_t w = std::min(ActionWidth(Canvas, a), std::max(0, Rect.width()));
    const QRect cell(Rect.right() - w + 1, Rect.top(), w, Rect.height());
    a->SetLastDraw(cell.left(), cell.right());
    const bool hot = MouseX >= cell.left() && MouseX <= cell.right();
    if (Canvas && w > 0) {
      if (auto* b = dynamic_cast<TPropertyButton*>(a)) {
        // A button's picture is one of the shared small pictures, as the rows' own are.
        DrawButton(Canvas, cell, NotPressedElsewhere && PressedIndex == i && hot, false, b->ImageIndex,
                   &GetTavexSmallImages(), hot, true, b->Caption, !b->Enabled());
      } else if (auto* m = dynamic_cast<TPropertyMenu*>(a)) {
        DrawButton(Canvas, cell, NotPressedElsewhere && PressedIndex == i && hot, m->Narrow(), -1, nullptr, hot, true,
                   QString(), !m->Enabled() || m->VerbCount() == 0);
      }
    }
    Rect.setRight(cell.left() - 1);
  }
}

// The value column of a row, Rect in the row bitmap's coordinates (x as the
// client's, y from the row's top).
void TPropertyTree::DrawValueArea(QTreeWidgetItem* Node, QPainter* Painter, const QRect& Rect,
                                  TCustomDrawState State) {
  auto* node = static_cast<TPropertyNode*>(Node);
  TProperty* row = node ? node->Row() : nullptr;
  if (!row) return;
  const QRect rowRect = visualItemRect(node);
  Painter->save();
  QRect cell(QPoint(Rect.left() + 1, Rect.top()), QPoint(Rect.right(), Rect.bottom() - 1));
  const bool enabled = IsNodeEnabled(node, false);
  if (row->HasValueArea()) {
    const TColor face = row->BackColor() != clDefault ? MixColors(clBtnFace, row->BackColor(), 1, 1) : clBtnFace;
    Painter->fillRect(cell, ToQColor(face));
    Painter->setPen(ToQColor(clSilver));
    Painter->drawLine(Rect.left(), Rect.top(), Rect.left(), Rect.bottom());
    if (ShowExtraArea()) Painter->drawLine(Rect.right(), Rect.top(), Rect.right(), Rect.bottom());
  }
  const QColor fontColor = ToQColor(!enabled ? clSilver : row->ReadOnly() ? clBlack : clBlue);
  Painter->setPen(fontColor);
  Painter->setBrush(Qt::NoBrush);
  Painter->setFont(font());
  const QPoint mouse = viewport()->mapFromGlobal(QCursor::pos());
  const bool inside = mouse.y() >= rowRect.top() && mouse.y() <= rowRect.bottom() && viewport()->underMouse();
  const int32_t mouseX = inside ? mouse.x() : INT32_MAX;
  const bool pressing = QApplication::mouseButtons() & Qt::LeftButton;
  const int32_t pressed = pressing && FPressingProperty == row ? FPressingButton : -1;
  // Selection as the row sees it: the current row, whatever the focus.
  if (currentItem() == node) State |= cdsSelected;
  if (!enabled) State |= cdsDisabled;
  if (row->HasValueArea() || row->ActionCount() > 0)
    row->DrawActions(Painter, cell, this, !FPressingProperty || FPressingProperty == row, pressed, mouseX, State);
  Painter->setPen(fontColor);
  Painter->setBrush(Qt::NoBrush);
  // The editor covers the value of the current row.
  const bool covered = (State & cdsSelected) && !row->DrawsSelectedValue() && enabled && !row->ReadOnly() &&
                       FEditorRow == row;
  if (!covered && row->HasValueArea()) {
    int32_t x = mouseX == INT32_MAX ? INT32_MAX : ValueX(mouseX);
    if (FPressingProperty == row)
      State |= cdsChecked;
    else if (FPressingProperty)
      x = INT32_MAX;
    Painter->setClipRect(cell);
    row->DrawValueCell(Painter, cell, x, FPressingDownPosition, State);
  }
  Painter->restore();
}

void TPropertyTree::DrawExtraArea(QTreeWidgetItem* Node, QPainter* Canvas, const QRect& Rect,
                                  TCustomDrawState State) {
  if (OnDrawExtraArea) OnDrawExtraArea(this, Node, Canvas, Rect, State);
}

}  // namespace tavex
