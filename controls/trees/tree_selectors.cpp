/*
 * Shows a chosen tree node in a box and lets the user pick another from a popup tree or from a
 * menu made of the same nodes. A choice from the popup, the menu or SetItemIndex passes
 * CanSelectNode and then NodeSelected, which records it and repaints. Two states are kept apart:
 * the tree's current item, which moves as the user browses and which ItemIndex and the hint read,
 * and FSelectedNode, which painting reads. The combo selector fills the tree from a list of
 * strings and rebuilds it at each opening, so its rows are remembered by index and not by pointer.
 */
#include "controls/trees/tree_selectors.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QToolTip>
#include <QTreeWidgetItemIterator>
#include <QWheelEvent>

namespace tavex {

// --- Tree selector -----------------------------------------------------------------

TCustomTreeSelector::TCustomTreeSelector(QWidget* Parent) : TCustomSelector(Parent) {
  FTreeView = new TPopupTreeView(this, this);
  FTreeView->setObjectName(QStringLiteral("TreeView"));
  // A child widget is clipped to its parent, so at y 10000 the closed tree is out of sight though
  // it belongs to the box.
  FTreeView->move(0, 10000);
  ReplacePopupControl(FTreeView);
}

// Closes while this class's members still exist; once the base destructor runs, the overrides of
// this class are no longer reached.
TCustomTreeSelector::~TCustomTreeSelector() { CloseUp(false); }

void TCustomTreeSelector::SetNoneImageIndex(int Value) {
  if (Value == FNoneImageIndex) return;
  FNoneImageIndex = Value;
  SelectorImage()->update();
}

void TCustomTreeSelector::SetNoneText(const QString& Value) {
  if (Value == FNoneText) return;
  FNoneText = Value;
  SelectorImage()->update();
}

// Turning the hint off clears the tooltip, whatever set it. Turning it on fills it at once.
void TCustomTreeSelector::SetAutoHint(bool Value) {
  if (Value == FAutoHint) return;
  FAutoHint = Value;
  if (Value) UpdateAutoHint();
  else setToolTip(QString());
}

// The iterator goes depth first, each parent before its children, and counts the nodes under
// collapsed parents too.
int TCustomTreeSelector::NodeCount() const {
  int N = 0;
  for (QTreeWidgetItemIterator It(FTreeView); *It; ++It) ++N;
  return N;
}

// Counts Index down while walking. With Group (One, Two) and Three, NodeAt(2) passes Group and One
// and returns Two; an index past the end gives nullptr.
QTreeWidgetItem* TCustomTreeSelector::NodeAt(int Index) const {
  if (Index < 0) return nullptr;
  for (QTreeWidgetItemIterator It(FTreeView); *It; ++It)
    if (Index-- == 0) return *It;
  return nullptr;
}

// The tree does not report deleted nodes to this class, so the stored pointer is looked up among
// the live ones first. It is compared by address and not read until found.
QTreeWidgetItem* TCustomTreeSelector::SelectedNode() {
  if (!FSelectedNode) return nullptr;
  for (QTreeWidgetItemIterator It(FTreeView); *It; ++It)
    if (*It == FSelectedNode) return FSelectedNode;
  FSelectedNode = nullptr;
  return nullptr;
}

// This is the current item, not the chosen one, so it changes while the user moves through the
// open tree.
int TCustomTreeSelector::ItemIndex() const {
  QTreeWidgetItem* Current = FTreeView->currentItem();
  if (!Current) return -1;
  int I = 0;
  for (QTreeWidgetItemIterator It(FTreeView); *It; ++It, ++I)
    if (*It == Current) return I;
  return -1;
}

// The position already current only refreshes the hint and the picture. A node that CanSelectNode
// refuses leaves the old choice in place, while a position without a node, such as -1 or one past
// the end, clears it and reports nullptr.
void TCustomTreeSelector::SetItemIndex(int Value) {
  if (ItemIndex() != Value) {
    if (QTreeWidgetItem* N = NodeAt(Value)) {
      if (N != FTreeView->currentItem()) {
        bool Allow = true;
        CanSelectNode(N, Allow);
        if (Allow) {
          // The current item is set before NodeSelected, because an override may read ItemIndex()
          // there, as the combo selector does.
          FTreeView->setCurrentItem(N);
          NodeSelected(N);
        }
      }
    } else if (FTreeView->currentItem()) {
      FTreeView->setCurrentItem(nullptr);
      FTreeView->clearSelection();
      NodeSelected(nullptr);
    }
  }
  UpdateAutoHint();
  SelectorImage()->update();
}

// A leaf may be chosen; a node with children or nullptr may not. The incoming value of Allow is
// overwritten, so an override that wants the last word must act after this call.
void TCustomTreeSelector::CanSelectNode(QTreeWidgetItem* Node, bool& Allow) {
  Allow = Node && Node->childCount() == 0;
}

void TCustomTreeSelector::NodeSelected(QTreeWidgetItem* Node) {
  FSelectedNode = Node;
  SelectorImage()->update();
}

// Returning false leaves the popup open. NodeSelected comes before CloseUp, so listeners hear of
// the new choice before the close.
bool TCustomTreeSelector::PopupTreeChoose(QTreeWidgetItem* Node) {
  bool Allow = true;
  CanSelectNode(Node, Allow);
  if (!Allow) return false;
  NodeSelected(Node);
  CloseUp(true);
  return true;
}

void TCustomTreeSelector::PopupTreeCancel() { CloseUp(false); }

// Browsing refreshes the hint but leaves FSelectedNode alone, so the box goes on showing the old
// choice.
void TCustomTreeSelector::PopupTreeSelectionChanged(QTreeWidgetItem* Node) {
  (void)Node;
  UpdateAutoHint();
  SelectorImage()->update();
}

// The menu's counterpart of PopupTreeChoose. It moves the tree's current item itself and has no
// popup tree to close.
void TCustomTreeSelector::TreeMenuItemClick(QTreeWidgetItem* Node) {
  bool Allow = true;
  CanSelectNode(Node, Allow);
  if (!Allow) return;
  FTreeView->setCurrentItem(Node);
  NodeSelected(FTreeView->currentItem());
}

void TCustomTreeSelector::DropDown() {
  if (!parentWidget()) return;
  if (FPopupStyle == tpsTreeView) {
    // The open tree is at least as wide as the box: over a box of 120, a tree of 90 becomes 120
    // and one of 200 stays.
    if (FTreeView->width() < width()) FTreeView->resize(width(), FTreeView->height());
    FTreeView->setMinimumWidth(width());
    TCustomSelector::DropDown();
    return;
  }
  // For the menu style, a handler that sets Handled replaces the menu with its own.
  if (OnDropDown) {
    bool Handled = false;
    OnDropDown(this, Handled);
    if (Handled) return;
  }
  ShowTreeMenu(this, FTreeView, FDropDownMenu, [this](QTreeWidgetItem* Node) { TreeMenuItemClick(Node); }, FMenuExec);
}

// Call this after changing AutoHintFormat or AutoHintSimple, whose setters merely store the value.
void TCustomTreeSelector::UpdateAutoHint() {
  if (!FAutoHint) return;
  const QString Old = toolTip();
  QString Hint = FAutoHintSimple;
  QTreeWidgetItem* Current = FTreeView->currentItem();
  if (isEnabled() && Current) {
    const QString T = Current->text(0);
    const int W = fontMetrics().horizontalAdvance(T);
    const int Bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // The space left for text. In a box of 120 with a scroll bar extent of 16 it is 120 - 16 - 7 =
    // 97; with a 16 pixel picture it is 120 - 16 - 16 - 10 = 78.
    const int Avail = FTreeView->iconSize().isValid() && !Current->icon(0).isNull()
                          ? width() - Bar - FTreeView->iconSize().width() - 10
                          : width() - Bar - 7;
    // A text that fits gets the simple hint, which may be empty. One that is cut off goes into the
    // format if there is one, else in brackets after the simple hint, else stands alone.
    if (W > Avail) {
      if (!FAutoHintFormat.isEmpty()) Hint = FAutoHintFormat.arg(T);
      else if (!FAutoHintSimple.isEmpty()) Hint = FAutoHintSimple + QLatin1Char('\r') + QLatin1Char('(') + T + QLatin1Char(')');
      else Hint = T;
    }
  }
  setToolTip(Hint);
  // A tip on screen would still show the old text, so it is hidden, but only when the text has
  // changed.
  if (Hint != Old) QToolTip::hideText();
}

void TCustomTreeSelector::GetValueRect(QRect& Rect) const {
  TCustomSelector::GetValueRect(Rect);
  const QSize Icon = FTreeView->iconSize();
  const bool HasImage = FSelectedNode ? !FSelectedNode->icon(0).isNull() : FNoneImageIndex >= 0;
  // Leaves room for the picture and a gap of 3, so a 16 pixel picture moves the left edge by 19.
  if (HasImage && Icon.isValid()) Rect.setLeft(Rect.left() + Icon.width() + 3);
}

void TCustomTreeSelector::PaintValue(QPainter& Canvas, const QRect& Rect, int ACol, int ARow) {
  // A handler takes over the whole drawing, picture included.
  if (FOnPaintValue) {
    FOnPaintValue(this, Canvas, Rect, ACol, ARow);
    return;
  }
  QRect R = Rect;
  // Asked through SelectedNode(), so a node deleted since the choice is dropped before its icon
  // and text are read.
  QTreeWidgetItem* Node = SelectedNode();
  if (Node && !Node->icon(0).isNull()) {
    const QSize S = FTreeView->iconSize().isValid() ? FTreeView->iconSize() : QSize(16, 16);
    const QPixmap P = Node->icon(0).pixmap(S, isEnabled() ? QIcon::Normal : QIcon::Disabled);
    Canvas.drawPixmap(R.left(), (R.top() + R.bottom() - S.height()) / 2, P);
    R.setLeft(R.left() + S.width() + 3);
  }
  Canvas.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
  const QString Text = Node ? Node->text(0) : FNoneText;
  R.adjust(-1, -2, 1, 2);
  Canvas.drawText(R, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                  Canvas.fontMetrics().elidedText(Text, Qt::ElideRight, R.width()));
}

void TCustomTreeSelector::keyPressEvent(QKeyEvent* E) {
  if (IsDroppedDown()) {
    switch (E->key()) {
      case Qt::Key_Home: case Qt::Key_End: case Qt::Key_Up: case Qt::Key_Down:
      case Qt::Key_PageUp: case Qt::Key_PageDown: case Qt::Key_Left: case Qt::Key_Right: {
        // The focus stays on the box, so navigation keys are passed on to the tree. The copy
        // carries no modifiers: Shift+Down moves just like Down.
        QKeyEvent Copy(QEvent::KeyPress, E->key(), Qt::NoModifier);
        QCoreApplication::sendEvent(FTreeView, &Copy);
        E->accept();
        return;
      }
      case Qt::Key_Return: case Qt::Key_Enter: case Qt::Key_Escape:
        FTreeView->HandleKey(E->key());
        E->accept();
        return;
      default: break;
    }
  }
  TCustomSelector::keyPressEvent(E);
}

void TCustomTreeSelector::wheelEvent(QWheelEvent* E) {
  if (!IsDroppedDown()) {
    E->ignore();  // the parent scrolls as it would
    return;
  }
  // Some input has its movement on the horizontal axis, so that is used when the vertical delta is
  // 0.
  const int Delta = E->angleDelta().y() != 0 ? E->angleDelta().y() : E->angleDelta().x();
  const int Times = (E->modifiers() & Qt::ControlModifier) ? 5 : 1;
  QScrollBar* Bar = (E->modifiers() & (Qt::ShiftModifier | Qt::AltModifier)) ? FTreeView->horizontalScrollBar()
                                                                              : FTreeView->verticalScrollBar();
  // The sign of the delta gives the direction and its size is ignored: 120 and 15 both make one
  // step, or five with Ctrl.
  for (int I = 0; I < Times; ++I)
    Bar->triggerAction(Delta > 0 ? QAbstractSlider::SliderSingleStepSub : QAbstractSlider::SliderSingleStepAdd);
  E->accept();
}

void TCustomTreeSelector::resizeEvent(QResizeEvent* E) {
  TCustomSelector::resizeEvent(E);
  UpdateAutoHint();
}

// The enabled state and the font both enter into UpdateAutoHint, as does the width handled in
// resizeEvent.
void TCustomTreeSelector::changeEvent(QEvent* E) {
  TCustomSelector::changeEvent(E);
  if (E->type() == QEvent::EnabledChange || E->type() == QEvent::FontChange) UpdateAutoHint();
}

// --- Tree selector with events ------------------------------------------------------

void TTreeSelector::GetValueRect(QRect& Rect) const {
  TCustomTreeSelector::GetValueRect(Rect);
  if (OnGetFocusRect) OnGetFocusRect(const_cast<TTreeSelector*>(this), Rect);
}

void TTreeSelector::NodeSelected(QTreeWidgetItem* Node) {
  TCustomTreeSelector::NodeSelected(Node);
  // Called after the base has stored the node, so SelectedNode() in a handler gives the new
  // choice; Node is nullptr when the choice was cleared.
  if (OnNodeSelected) OnNodeSelected(this, Node);
}

void TTreeSelector::CanSelectNode(QTreeWidgetItem* Node, bool& Allow) {
  TCustomTreeSelector::CanSelectNode(Node, Allow);
  // The handler sees the base's verdict and may reverse it either way, allowing a group or
  // refusing a leaf.
  if (OnNodeSelecting) OnNodeSelecting(this, Node, Allow);
}

// --- Combo selector ----------------------------------------------------------------

TComboSelector::TComboSelector(QWidget* Parent) : TCustomTreeSelector(Parent) {
  FTreeView->setRootIsDecorated(false);
  FTreeView->setIndentation(0);
  FTreeView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// clear() deletes the nodes, so the choice is carried over by index. If the new list is too short
// for it, no row is chosen, but FStoredIndex stays: with 5 stored, a list of 3 rows shows no
// choice and a later list of 10 gets row 5 back.
void TComboSelector::RebuildComboNodes() {
  // The chosen row is chosen again silently: a rebuild is no new choice.
  const int Keep = ItemIndex() >= 0 ? ItemIndex() : FStoredIndex;
  FTreeView->setUpdatesEnabled(false);
  FTreeView->clear();
  for (int I = 0; I < FItems.size(); ++I) {
    int Img = FDefaultImageIndex;
    if (OnGetImageIndex) OnGetImageIndex(this, I, Img);
    auto* N = new QTreeWidgetItem(FTreeView, QStringList{FItems[I]});
    N->setData(0, kNodeDataRole, Img);
  }
  FTreeView->setUpdatesEnabled(true);
  if (QTreeWidgetItem* N = NodeAt(Keep)) {
    FTreeView->setCurrentItem(N);
    // The qualified call bypasses the combo's override, which would fire OnChange.
    TCustomTreeSelector::NodeSelected(N);
  }
}

void TComboSelector::SetItems(const QStringList& Value) {
  FItems = Value;
  RebuildComboNodes();
  SelectorImage()->update();
}

void TComboSelector::SetDefaultImageIndex(int Value) {
  if (Value == FDefaultImageIndex) return;
  FDefaultImageIndex = Value;
  RebuildComboNodes();
  SelectorImage()->update();
}

void TComboSelector::SetItemIndex(int Value) {
  TCustomTreeSelector::SetItemIndex(Value);
  // Needed even when the base finds nothing to change and skips NodeSelected: SetItemIndex(-1)
  // with no current row still drops an index remembered from an earlier list.
  FStoredIndex = ItemIndex();
}

void TComboSelector::NodeSelected(QTreeWidgetItem* Node) {
  TCustomTreeSelector::NodeSelected(Node);
  // Stored before OnChange runs, so a handler that replaces the items keeps the new row.
  FStoredIndex = ItemIndex();
  if (OnChange) OnChange(this);
}

void TComboSelector::DropDown() {
  RebuildComboNodes();
  const int N = FTreeView->topLevelItemCount();
  if (N == 0) return;
  // Polishing applies the style and font first, so the rows are measured as they will be drawn.
  FTreeView->ensurePolished();
  const QRect R0 = FTreeView->visualItemRect(FTreeView->topLevelItem(0));
  int RowHeight = R0.height();
  if (N > 1) {
    const QRect R1 = FTreeView->visualItemRect(FTreeView->topLevelItem(1));
    // The distance between two tops includes any gap between rows; the plain height serves for a
    // single row.
    if (R1.top() > R0.top()) RowHeight = R1.top() - R0.top();
  }
  int Rows = N, SB = 0;
  // Up to ten rows are shown in full. From eleven on, eight are shown and the width grows by the
  // scroll bar: with rows of 20, ten give a height of 200 and eleven give 160.
  if (N > 10) {
    Rows = 8;
    SB = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  }
  int W = 0;
  const QFontMetrics M(FTreeView->font());
  for (const QString& S : FItems) W = std::max(W, M.horizontalAdvance(S) + 11);
  W += SB;
  QScreen* S = screen() ? screen() : QGuiApplication::primaryScreen();
  W = std::min(W, S->geometry().width() / 2);
  // Lifts the minimum that the previous opening set, which would otherwise stop the list from
  // shrinking. The inherited DropDown then widens it to the box again if needed.
  FTreeView->setMinimumWidth(0);
  FTreeView->resize(W, RowHeight * Rows);
  FTreeView->setVerticalScrollBarPolicy(N > 10 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  TCustomTreeSelector::DropDown();
}

}  // namespace tavex
