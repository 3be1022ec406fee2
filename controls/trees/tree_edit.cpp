#include "controls/trees/tree_edit.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSizeGrip>
#include <QTreeWidgetItemIterator>

namespace tavex {

// --- Popup tree --------------------------------------------------------------------

TPopupTreeView::TPopupTreeView(TPopupTreeOwner* Owner, QWidget* Parent) : TExTreeView(Parent), FOwner(Owner) {
  setFocusPolicy(Qt::NoFocus);
  setFrameShape(QFrame::NoFrame);
  setHeaderHidden(true);
  setMouseTracking(true);
  setIndentation(19);
  SetPermanentSelection(true);
  resize(288, 288);
  connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* Current, QTreeWidgetItem*) {
    if (FOwner) FOwner->PopupTreeSelectionChanged(Current);
  });
}

bool TPopupTreeView::OverGrip(const QPoint& Global) const {
  if (!FResizable) return false;
  const QRect R(mapToGlobal(QPoint(0, 0)), size());
  if (!R.contains(Global)) return false;
  const bool Bars = verticalScrollBar()->isVisible() && horizontalScrollBar()->isVisible();
  const int Extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  const int G = Bars ? 2 * Extent - 4 : 16;
  return (R.right() + R.bottom() - Global.x() - Global.y()) < G;
}

void TPopupTreeView::HandleKey(int Key) {
  if (Key == Qt::Key_Escape) {
    if (FOwner) FOwner->PopupTreeCancel();
    return;
  }
  if (Key != Qt::Key_Return && Key != Qt::Key_Enter) return;
  QTreeWidgetItem* Node = currentItem();
  if (!Node) return;
  if (FOwner && FOwner->PopupTreeChoose(Node)) return;
  if (Node->childCount() > 0) Node->setExpanded(!Node->isExpanded());
}

void TPopupTreeView::mousePressEvent(QMouseEvent* E) {
  if (E->button() != Qt::LeftButton) return;
  const QPoint Global = E->globalPosition().toPoint();
  if (OverGrip(Global)) {
    QWidget* C = FResizeParent && parentWidget() ? parentWidget() : this;
    FResizing = true;
    FResizeStartPos = Global;
    FResizeStartSize = C->size();
    return;
  }
  const QPoint P = E->position().toPoint();
  QTreeWidgetItem* Node = itemAt(P);
  if (!Node) return;
  // Left of the label is the node's expand button.
  if (P.x() < visualItemRect(Node).left()) {
    if (Node->childCount() > 0) Node->setExpanded(!Node->isExpanded());
    return;
  }
  setCurrentItem(Node);
  HandleKey(Qt::Key_Return);
}

void TPopupTreeView::mouseMoveEvent(QMouseEvent* E) {
  const QPoint Global = E->globalPosition().toPoint();
  if (!FResizing) {
    if (OverGrip(Global)) viewport()->setCursor(Qt::SizeFDiagCursor);
    else viewport()->unsetCursor();
    TExTreeView::mouseMoveEvent(E);
    return;
  }
  QWidget* C = FResizeParent && parentWidget() ? parentWidget() : this;
  const int W = std::max({FResizeStartSize.width() + Global.x() - FResizeStartPos.x(), C->minimumWidth(), 100});
  const int H = std::max({FResizeStartSize.height() + Global.y() - FResizeStartPos.y(), C->minimumHeight(), 30});
  C->setGeometry(C->x(), C->y(), W, H);
  if (C != this) resize(C->contentsRect().size());
  update();
}

void TPopupTreeView::mouseReleaseEvent(QMouseEvent* E) {
  FResizing = false;
  (void)E;
}

void TPopupTreeView::mouseDoubleClickEvent(QMouseEvent* E) { (void)E; }

void TPopupTreeView::keyPressEvent(QKeyEvent* E) {
  const int Key = E->key();
  if (Key == Qt::Key_Escape || Key == Qt::Key_Return || Key == Qt::Key_Enter) {
    HandleKey(Key);
    E->accept();
    return;
  }
  TExTreeView::keyPressEvent(E);
}

void TPopupTreeView::paintEvent(QPaintEvent* E) {
  TExTreeView::paintEvent(E);
  if (!FResizable || !verticalScrollBar()->isVisible() || !horizontalScrollBar()->isVisible()) return;
  QPainter P(viewport());
  QStyleOptionSizeGrip Opt;
  Opt.initFrom(this);
  const int Extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  Opt.rect = QRect(viewport()->width() - Extent, viewport()->height() - Extent, Extent, Extent);
  Opt.corner = Qt::BottomRightCorner;
  style()->drawControl(QStyle::CE_SizeGrip, &Opt, &P, this);
}

// --- Menu --------------------------------------------------------------------------

namespace {

void AddNodeMenuItem(QWidget* Control, QMenu* Parent, QTreeWidgetItem* Node,
                     const std::function<void(QTreeWidgetItem*)>& OnClick) {
  if (Node->childCount() == 0) {
    QAction* A = Parent->addAction(Node->icon(0), Node->text(0));
    A->setData(QVariant::fromValue(static_cast<void*>(Node)));
    if (OnClick) QObject::connect(A, &QAction::triggered, Control, [OnClick, Node] { OnClick(Node); });
    return;
  }
  QMenu* Sub = Parent->addMenu(Node->icon(0), Node->text(0));
  Sub->menuAction()->setData(QVariant::fromValue(static_cast<void*>(Node)));
  for (int I = 0; I < Node->childCount(); ++I) AddNodeMenuItem(Control, Sub, Node->child(I), OnClick);
}

}  // namespace

QMenu* ShowTreeMenu(QWidget* Control, TPopupTreeView* Tree, QPointer<QMenu>& Menu,
                    const std::function<void(QTreeWidgetItem*)>& OnClick, bool Exec) {
  if (!Control || !Control->parentWidget() || !Tree) return nullptr;
  if (!Menu) Menu = new QMenu(Control);
  else Menu->clear();
  for (int I = 0; I < Tree->topLevelItemCount(); ++I) AddNodeMenuItem(Control, Menu, Tree->topLevelItem(I), OnClick);
  if (Exec) Menu->exec(Control->mapToGlobal(QPoint(0, Control->height())));
  return Menu;
}

// --- Tree edit ---------------------------------------------------------------------

TTreeEdit::TTreeEdit(QWidget* Parent) : TCustomComplexEdit(Parent) {
  SetArrowsShow(false);
  FTreeView = new TPopupTreeView(this, this);
  FTreeView->setObjectName(QStringLiteral("TreeView"));
  Park();
}

TTreeEdit::~TTreeEdit() {
  CloseUp(false);
  delete FTreeView;
}

void TTreeEdit::Park() {
  FTreeView->hide();
  FTreeView->setParent(this);
  FTreeView->move(0, 10000);
}

void TTreeEdit::NodeSelected(QTreeWidgetItem* Node) {
  if (OnNodeSelected) OnNodeSelected(this, Node);
  if (!FAutoSelectNode && OnNodeSelected) return;
  setText(Node ? Node->text(0) : QString());
  FSelectionData = Node ? Node->data(0, kNodeDataRole) : QVariant();
}

void TTreeEdit::CanSelectNode(QTreeWidgetItem* Node, bool& Allow) {
  if (OnNodeSelecting) OnNodeSelecting(this, Node, Allow);
  else Allow = Node && Node->childCount() == 0;
}

bool TTreeEdit::PopupTreeChoose(QTreeWidgetItem* Node) {
  bool Allow = true;
  CanSelectNode(Node, Allow);
  if (!Allow) return false;
  NodeSelected(Node);
  CloseUp(true);
  return true;
}

void TTreeEdit::PopupTreeCancel() { CloseUp(false); }

void TTreeEdit::PopupTreeSelectionChanged(QTreeWidgetItem* Node) {
  FSelectionData = Node ? Node->data(0, kNodeDataRole) : QVariant();
}

void TTreeEdit::TreeMenuItemClick(QTreeWidgetItem* Node) {
  bool Allow = true;
  CanSelectNode(Node, Allow);
  if (!Allow) return;
  FTreeView->setCurrentItem(Node);
  NodeSelected(FTreeView->currentItem());
}

void TTreeEdit::DropDown() {
  if (!parentWidget()) return;
  if (FPopupStyle == tpsTreeView) {
    TCustomComplexEdit::DropDown();
    return;
  }
  ShowTreeMenu(this, FTreeView, FDropDownMenu, [this](QTreeWidgetItem* Node) { TreeMenuItemClick(Node); }, FMenuExec);
}

QWidget* TTreeEdit::CreatePopupControl() {
  if (FTreeView->width() < width()) FTreeView->resize(width(), FTreeView->height());
  FTreeView->setMinimumWidth(width());
  FTreeView->move(0, 0);
  return FTreeView;
}

void TTreeEdit::FreePopupControl(QWidget* Control) {
  if (Control == FTreeView) Park();
  else TCustomComplexEdit::FreePopupControl(Control);
}

void TTreeEdit::Change() {
  if (FAutoSelectNode && FPopupStyle == tpsTreeView && FTreeView->topLevelItemCount() > 0) {
    const QString T = Text();
    if (T.isEmpty()) return;
    QTreeWidgetItem* Found = nullptr;
    for (QTreeWidgetItemIterator It(FTreeView); *It; ++It) {
      const QString S = (*It)->text(0);
      if (S.compare(T, Qt::CaseInsensitive) == 0) {
        Found = *It;
        break;
      }
      if (S.startsWith(T, Qt::CaseInsensitive)) Found = *It;
    }
    if (Found) FTreeView->setCurrentItem(Found);
    FUpdating = false;
  }
  TCustomComplexEdit::Change();
}

void TTreeEdit::keyPressEvent(QKeyEvent* E) {
  const int Key = E->key();
  const QString T = E->text();
  // Typing opens the tree; the menu style would block typing in its own loop.
  if (FAutoSelectNode && FPopupStyle == tpsTreeView && !DroppedDown() && window()->isVisible() && !T.isEmpty() &&
      T[0].isPrint() && IsEditable())
    DropDown();
  if (DroppedDown() && CurrentPopupControl() == FTreeView &&
      (Key == Qt::Key_Return || Key == Qt::Key_Enter || Key == Qt::Key_Escape)) {
    FTreeView->HandleKey(Key);
    E->accept();
    return;
  }
  TCustomComplexEdit::keyPressEvent(E);
}

void TTreeEdit::wheelEvent(QWheelEvent* E) {
  if (!DroppedDown() || CurrentPopupControl() != FTreeView) {
    E->ignore();  // the parent scrolls as it would
    return;
  }
  const int Delta = E->angleDelta().y() != 0 ? E->angleDelta().y() : E->angleDelta().x();
  const int Times = (E->modifiers() & Qt::ControlModifier) ? 5 : 1;
  QScrollBar* Bar = (E->modifiers() & (Qt::ShiftModifier | Qt::AltModifier)) ? FTreeView->horizontalScrollBar()
                                                                              : FTreeView->verticalScrollBar();
  for (int I = 0; I < Times; ++I) Bar->triggerAction(Delta > 0 ? QAbstractSlider::SliderSingleStepSub
                                                               : QAbstractSlider::SliderSingleStepAdd);
  E->accept();
}

}  // namespace tavex
