// The extended tree view. Row heights are multiples of RowUnit kept in the
// items' size hints; a drag of nodes runs on the tree's own mouse handling
// so that Esc can end it without a drop.
#include "controls/trees/ex_tree_view.h"

#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

#include "controls/drawing/drawing.h"
#include "controls/kit/themes.h"
#include "controls/trees/ex_tree_view_internal.h"
#include "core/formatted/formatted_text.h"
#include "core/images/control_pictures.h"
#include "core/images/tavex_images.h"

namespace tavex {

namespace {

// The image and state roles address data in column 0. TExTreeNode maps them to members of its own,
// and any other item keeps them as ordinary item data, so both kinds of node answer to the same
// numbers.
constexpr int ExTreeImageRole = Qt::UserRole + 78;

constexpr int ExTreeSelectedImageRole = Qt::UserRole + 79;

constexpr int ExTreeExpandedImageRole = Qt::UserRole + 80;

constexpr int ExTreeStateRole = Qt::UserRole + 81;

// Asks for the held integer first, which avoids building a QVariant for a TExTreeNode. A null node
// and an unset role both read -1.
int32_t IntRole(const QTreeWidgetItem* Node, int Role) {
  if (!Node) return -1;
  int32_t held = 0;
  if (TExTreeNode::HeldInteger(Node, Role, held)) return held;
  const QVariant v = Node->data(0, Role);
  return v.isValid() ? v.toInt() : -1;
}

// The node's own member where it keeps the role, else the item's value.
void SetIntRole(QTreeWidgetItem* Node, int Role, int32_t Value) {
  if (!TExTreeNode::HoldInteger(Node, Role, Value)) Node->setData(0, Role, Value);
}

// The node buttons at the end of the strip, drawn at (0, 0) of a 16 x 16 cell.
void PaintStripPicture(QPainter& P, int32_t Index) { DrawClassicNodeButton(&P, QRect(0, 0, 16, 16), Index % 2 == 1); }

// Walks up through the parents, so the cost is the depth of Node and not the size of the branch. A
// null Node gives false.
bool IsSameOrBelow(const QTreeWidgetItem* Node, const QTreeWidgetItem* Branch) {
  for (const QTreeWidgetItem* n = Node; n; n = n->parent())
    if (n == Branch) return true;
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// Node data, the check strip, lines and buttons

void PresetNodeHeight(QTreeWidgetItem* Node, int32_t Factor) {
  // A TExTreeNode has a slot for both roles, so both calls succeed; any other item fails at the
  // first call and gets ordinary item data below. The factor and the pixel height must be stored
  // together, since measuring reads one and the view the other.
  if (TExTreeNode::HoldInteger(Node, ex_tree_internal::ExTreeFactorRole, Factor) &&
      TExTreeNode::HoldInteger(Node, Qt::SizeHintRole, Factor * TCustomExTreeView::RowUnit))
    return;
  Node->setData(0, ex_tree_internal::ExTreeFactorRole, Factor);
  Node->setSizeHint(0, QSize(1, Factor * TCustomExTreeView::RowUnit));
}

// DataRole names one further role, chosen by the creator, whose integers the node also keeps in a
// member.
TExTreeNode::TExTreeNode(int DataRole) : QTreeWidgetItem(NodeType), FDataRole(DataRole) {}

// The type test is what makes the static cast valid. The height slot is refused because its role
// stands for a QSize, not an integer; such a caller has to use data().
bool TExTreeNode::HeldInteger(const QTreeWidgetItem* Node, int Role, int32_t& Value) {
  if (!Node || Node->type() != NodeType) return false;
  const auto* node = static_cast<const TExTreeNode*>(Node);
  const int slot = node->SlotOf(Role);
  if (slot < 0 || slot == sHeight || !(node->FHeld & (1u << slot))) return false;
  Value = node->FValues[slot];
  return true;
}

// The result is both the index into FValues and the bit number in FHeld; -1 leaves the role to the
// base item. The fixed roles are matched first, so a data role equal to one of them would use the
// fixed slot.
int TExTreeNode::SlotOf(int Role) const {
  switch (Role) {
    case ExTreeImageRole: return sImage;
    case ExTreeSelectedImageRole: return sSelected;
    case ExTreeExpandedImageRole: return sExpanded;
    case ExTreeStateRole: return sState;
    case ex_tree_internal::ExTreeFactorRole: return sFactor;
    case Qt::SizeHintRole: return sHeight;
    default: return Role == FDataRole ? sData : -1;
  }
}

// Display and edit text share one member, as they share one value in QTreeWidgetItem. Whatever the
// node does not hold is answered by the base item.
QVariant TExTreeNode::data(int Column, int Role) const {
  if (Column == 0 && FHasText && (Role == Qt::DisplayRole || Role == Qt::EditRole)) return FText;
  const int slot = Column == 0 ? SlotOf(Role) : -1;
  if (slot < 0 || !(FHeld & (1u << slot))) return QTreeWidgetItem::data(Column, Role);
  // The row height is kept as a size one pixel wide, as the tree sets it.
  if (slot == sHeight) return QSize(1, FValues[slot]);
  return FValues[slot];
}

bool TExTreeNode::HoldInteger(QTreeWidgetItem* Node, int Role, int32_t Value) {
  if (!Node || Node->type() != NodeType) return false;
  auto* node = static_cast<TExTreeNode*>(Node);
  const int slot = node->SlotOf(Role);
  if (slot < 0) return false;
  node->Hold(slot, Value);
  return true;
}

// The bit tells a stored 0 from a value never set. Storing the same value again returns early, so
// the view is not told of a change that did not happen.
void TExTreeNode::Hold(int Slot, int32_t Value) {
  const uint32_t bit = 1u << Slot;
  if ((FHeld & bit) && FValues[Slot] == Value) return;
  FHeld |= bit;
  FValues[Slot] = Value;
  // A node not in a tree yet has no view to tell (a level being filled).
  if (treeWidget()) emitDataChanged();
}

// The base assignment copies data and flags but knows nothing of the members added here, which is
// why they follow one by one. Children are cloned through the virtual call, so each keeps its own
// class.
QTreeWidgetItem* TExTreeNode::clone() const {
  auto* copy = new TExTreeNode(FDataRole);
  static_cast<QTreeWidgetItem&>(*copy) = *this;  // the item's roles and flags
  std::copy(std::begin(FValues), std::end(FValues), std::begin(copy->FValues));
  copy->FHeld = FHeld;
  copy->FText = FText;
  copy->FHasText = FHasText;
  for (int i = 0; i < childCount(); ++i) copy->addChild(child(i)->clone());
  return copy;
}

// Decides for each value whether the node or the base item keeps it. Strings and plain integers
// for known roles go to members; anything else goes to the item, and the member must then be
// marked unused or data() would go on returning the old value.
void TExTreeNode::setData(int Column, int Role, const QVariant& Value) {
  if (Column == 0 && (Role == Qt::DisplayRole || Role == Qt::EditRole)) {
    if (Value.typeId() != QMetaType::QString) {
      // Any other value stays with the item.
      FHasText = false;
      FText.clear();
      QTreeWidgetItem::setData(Column, Role, Value);
      return;
    }
    QString text = Value.toString();
    if (FHasText && FText == text) return;
    FText = std::move(text);
    FHasText = true;
    if (treeWidget()) emitDataChanged();
    return;
  }
  const int slot = Column == 0 ? SlotOf(Role) : -1;
  bool kept = false;
  int32_t value = 0;
  if (slot == sHeight) {
    // Only a size one pixel wide can be rebuilt from the height alone; a size with any other width
    // stays with the item.
    kept = Value.typeId() == QMetaType::QSize && Value.toSize().width() == 1;
    if (kept) value = Value.toSize().height();
  } else if (slot >= 0) {
    kept = Value.typeId() == QMetaType::Int;
    if (kept) value = Value.toInt();
  }
  // This is also how a role is cleared: an invalid QVariant is not an Int, so the bit is dropped
  // and NodeImageIndex reads -1 again.
  if (!kept) {
    // Held by the item from now on (or cleared).
    if (slot >= 0) FHeld &= ~(1u << slot);
    QTreeWidgetItem::setData(Column, Role, Value);
    return;
  }
  Hold(slot, value);
}

int32_t NodeImageIndex(const QTreeWidgetItem* Node) { return IntRole(Node, ExTreeImageRole); }
void SetNodeImageIndex(QTreeWidgetItem* Node, int32_t Value) { SetIntRole(Node, ExTreeImageRole, Value); }
int32_t NodeSelectedIndex(const QTreeWidgetItem* Node) {
  // Reads the variant itself because IntRole returns -1 both for an unset role and for a stored
  // -1. Only the unset role falls back to the normal image; a stored -1 is returned as it is.
  const QVariant v = Node ? Node->data(0, ExTreeSelectedImageRole) : QVariant();
  return v.isValid() ? v.toInt() : NodeImageIndex(Node);
}
void SetNodeSelectedIndex(QTreeWidgetItem* Node, int32_t Value) { SetIntRole(Node, ExTreeSelectedImageRole, Value); }
int32_t NodeExpandedImageIndex(const QTreeWidgetItem* Node) { return IntRole(Node, ExTreeExpandedImageRole); }
void SetNodeExpandedImageIndex(QTreeWidgetItem* Node, int32_t Value) { SetIntRole(Node, ExTreeExpandedImageRole, Value); }
int32_t NodeStateIndex(const QTreeWidgetItem* Node) { return IntRole(Node, ExTreeStateRole); }
void SetNodeStateIndex(QTreeWidgetItem* Node, int32_t Value) { SetIntRole(Node, ExTreeStateRole, Value); }

// Paints 24 cells of 16 pixels into one strip: 0 to 9 the normal check and radio pictures, 10 to
// 19 their small versions, 20 to 23 the node buttons. TreeStatePicture returns positions in this
// strip, so the two must change together.
TTreeImageList::TTreeImageList() : ui::TImageList(16, 16) {
  QImage strip(24 * 16, 16, QImage::Format_ARGB32_Premultiplied);
  strip.fill(Qt::transparent);
  QPainter painter(&strip);
  for (int32_t i = 0; i < 24; ++i) {
    if (i < 10) {
      // The application's own check and radio pictures.
      painter.drawImage(i * 16, 0, ControlPicture(1581 + i));
    } else if (i < 20) {
      // The small ones: the same pictures at 11 pixels, centred.
      const QImage small = ControlPicture(1581 + i - 10).scaled(11, 11, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
      // Eleven pixels in a cell of sixteen leave five, so the offset of 3 puts the picture on
      // pixels 3 to 13.
      painter.drawImage(i * 16 + 3, 3, small);
    } else {
      // The picture is drawn at the origin, so the painter is moved to the cell and restored
      // afterwards. Even cells get the closed button and odd ones the open one.
      painter.save();
      painter.translate(i * 16, 0);
      PaintStripPicture(painter, i);
      painter.restore();
    }
  }
  // Painting has to be finished before the strip is handed on as an image.
  painter.end();
  Add(strip);
}

namespace {
// Destroyed after every other static object of the program (or of the
// plug-in module, at its unload), whose tree views may still show it.
struct TTreeImageListOwner {
  std::unique_ptr<TTreeImageList> List;
} gTreeImageListOwner __attribute__((init_priority(101)));
}  // namespace

TTreeImageList* GetTreeImageList() {
  // Built on the first call and not at start-up. The static keeps only the pointer; ownership
  // stays with gTreeImageListOwner, which fixes when the list is destroyed.
  static TTreeImageList* list = [] {
    gTreeImageListOwner.List = std::make_unique<TTreeImageList>();
    return gTreeImageListOwner.List.get();
  }();
  return list;
}

// Maps a state to its cell in the strip of TTreeImageList, for example state 2 to cell 5. State 0
// and values outside 1..20 give -1, no picture.
int32_t TreeStatePicture(TTreeNodeState State) {
  static constexpr int32_t pictures[21] = {-1, 0, 5, 2, 7, 1, 6, 3, 8, 4, 9, 10, 15, 12, 17, 11, 16, 13, 18, 14, 19};
  return State >= 0 && State <= 20 ? pictures[State] : -1;
}

// For a 16 by 16 picture in a row of 16 with Left 0, a normal state gives x 1, y 1, 15 wide and 14
// high; a small one gives x 2, y 3, 12 wide and 10 high. The test for small relies on the small
// states following all the normal ones in the enumeration.
QRect ThemedStatePictureRect(int32_t Left, int32_t RowHeight, const QSize& Picture, TTreeNodeState State) {
  // Small pictures sit one pixel right and two down, three narrower and four
  // shorter; both are centred in the row whatever the alignment.
  const int32_t small = State >= tnsCheckCheckedNormalSmall ? 1 : 0;
  return QRect(Left + 1 + small, (RowHeight - Picture.height()) / 2 + 1 + 2 * small, Picture.width() - 1 - 3 * small,
               Picture.height() - 2 - 4 * small);
}

// For example, 1594 is entry 13, the small checked radio button. An index outside 1581..1600,
// including the -1 of a node without a state, gives tnsStandard.
TTreeNodeState TreeStateFromIndex(int32_t StateIndex) {
  // The picture index is StateIndex - 1581; the states in picture order.
  static constexpr TTreeNodeState states[20] = {
      tnsCheckCheckedNormal,       tnsCheckMixedNormal,        tnsCheckUncheckedNormal,     tnsRadioCheckedNormal,
      tnsRadioUncheckedNormal,     tnsCheckCheckedGrayed,      tnsCheckMixedGrayed,         tnsCheckUncheckedGrayed,
      tnsRadioCheckedGrayed,       tnsRadioUncheckedGrayed,    tnsCheckCheckedNormalSmall,  tnsCheckMixedNormalSmall,
      tnsCheckUncheckedNormalSmall, tnsRadioCheckedNormalSmall, tnsRadioUncheckedNormalSmall, tnsCheckCheckedGrayedSmall,
      tnsCheckMixedGrayedSmall,    tnsCheckUncheckedGrayedSmall, tnsRadioCheckedGrayedSmall, tnsRadioUncheckedGrayedSmall};
  return StateIndex >= 1581 && StateIndex <= 1600 ? states[StateIndex - 1581] : tnsStandard;
}

// Dots fall where x + y is even in absolute coordinates, so lines drawn separately meet without a
// break in the pattern. Both ends are included: from (4, 0) to (4, 5) the dots are at y 0, 2 and
// 4. The ends must be given in ascending order, and a line that is not vertical is drawn level at
// Y1.
void DrawDottedLine(QPainter* Canvas, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor Color) {
  const QColor c = ToQColor(Color == clDefault ? TreeLineColor : Color);
  if (X1 == X2) {
    for (int32_t y = Y1; y <= Y2; ++y)
      if (((X1 + y) & 1) == 0) Canvas->fillRect(X1, y, 1, 1, c);
  } else {
    for (int32_t x = X1; x <= X2; ++x)
      if (((x + Y1) & 1) == 0) Canvas->fillRect(x, Y1, 1, 1, c);
  }
}

// In a cell of 16 by 16 at the origin the centre is x 7, y 8, and the minus runs from x 5 to 9.
// The vertical stroke that makes it a plus is added only for a closed node.
void DrawClassicNodeButton(QPainter* Canvas, const QRect& Rect, bool Expanded) {
  // Rect is inclusive-exclusive as the drawing routines of the controls take it.
  const int32_t cx = (Rect.left() + Rect.left() + Rect.width()) / 2 - 1;
  const int32_t cy = (Rect.top() + Rect.top() + Rect.height()) / 2;
  Canvas->save();
  Canvas->setRenderHint(QPainter::Antialiasing, false);
  Canvas->setPen(ToQColor(TreeLineColor));
  Canvas->setBrush(ToQColor(clWindow));
  Canvas->drawRect(QRect(QPoint(cx - 4, cy - 4), QPoint(cx + 4, cy + 4)));
  Canvas->setPen(Qt::black);
  Canvas->drawLine(cx - 2, cy, cx + 2, cy);
  if (!Expanded) Canvas->drawLine(cx, cy - 2, cx, cy + 2);
  Canvas->restore();
}

// Uses the same centre as the classic button, so switching the visual styles does not shift the
// glyph in its row.
void DrawNodeButton(QPainter* Canvas, const QRect& Rect, bool Expanded) {
  if (!UseVisualStyles()) {
    DrawClassicNodeButton(Canvas, Rect, Expanded);
    return;
  }
  // The themed glyph: a small open or closed triangle in the style's text colour.
  const int32_t cx = (Rect.left() + Rect.left() + Rect.width()) / 2 - 1;
  const int32_t cy = (Rect.top() + Rect.top() + Rect.height()) / 2;
  Canvas->save();
  Canvas->setRenderHint(QPainter::Antialiasing, true);
  Canvas->setPen(Qt::NoPen);
  Canvas->setBrush(QColor(0x59, 0x59, 0x59));
  if (Expanded)
    Canvas->drawPolygon(QPolygonF({QPointF(cx + 3.5, cy - 3), QPointF(cx + 3.5, cy + 3.5), QPointF(cx - 3, cy + 3.5)}));
  else
    Canvas->drawPolygon(QPolygonF({QPointF(cx - 2, cy - 4.5), QPointF(cx + 2.5, cy), QPointF(cx - 2, cy + 4.5)}));
  Canvas->restore();
}

// ---------------------------------------------------------------------------
// TDragDestWindow

TDragDestWindow::TDragDestWindow(TCustomExTreeView* Tree) : QWidget(Tree->viewport()), FTree(Tree) {
  // The mark lies over the viewport, right where the pointer is during a drag; without this it
  // would take the mouse events the tree needs to follow the drag.
  setAttribute(Qt::WA_TransparentForMouseEvents, true);
  setAttribute(Qt::WA_NoSystemBackground, true);
  setAutoFillBackground(false);
}

// Clears the tree's pointer, so deleting the window from any side leaves nothing dangling. The
// comparison spares a newer window that has already taken the place of this one.
TDragDestWindow::~TDragDestWindow() {
  if (FTree && FTree->FDragDestWindow == this) FTree->FDragDestWindow = nullptr;
}

void TDragDestWindow::paintEvent(QPaintEvent*) {
  if (!FTree || FTree->FDragDestWindow != this || !FTree->FDragInsertLineNode) return;
  const int32_t w = width();
  int32_t level = 0;
  for (QTreeWidgetItem* p = FTree->FDragInsertLineNode->parent(); p; p = p->parent()) ++level;
  // The bar starts at the indent of the target's level. On level 2 with root decoration and an
  // indentation of 19 that is 3 * 19 = 57; dropping inside the node adds 38 and gives 95.
  int32_t x = (level + (FTree->rootIsDecorated() ? 1 : 0)) * FTree->indentation();
  if (FTree->FDragInsertLineDestination == nddInside) x += 2 * FTree->indentation();
  if (x >= w) return;
  QPainter painter(this);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::black);
  // The mark that points at the line: picture 481 inside a node, 482 before or after.
  GetTavexSmallImages().Draw(painter, x - 15, 1, FTree->FDragInsertLineDestination == nddInside ? 481 : 482);
  // A bar three pixels high up to the right edge, closed by a taller cap three pixels wide.
  painter.drawRect(QRect(QPoint(x, 4), QPoint(w - 1, 6)));
  painter.drawRect(QRect(QPoint(w - 3, 2), QPoint(w - 1, 8)));
}

// ---------------------------------------------------------------------------
// TCustomExTreeView

TCustomExTreeView::TCustomExTreeView(QWidget* Parent) : QTreeWidget(Parent) {
  // Rows have individual heights, so the view must not take the height of one row for all.
  setUniformRowHeights(false);
  // Delivers mouse moves while no button is pressed.
  setMouseTracking(true);
  setHeaderHidden(true);
  // Double clicks and drops are the tree's own (see below).
  setExpandsOnDoubleClick(false);
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  FRowFont = font();
  connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem*) {
    // Skipped while drawing is locked, so expanding many nodes inside a lock does not resize the
    // control each time.
    if (FAutoSize && !FDrawLock) AdjustAutoSize();
  });
  connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem*) {
    if (FAutoSize && !FDrawLock) AdjustAutoSize();
  });
  connect(model(), &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex& Parent, int Start, int End) {
    QTreeWidgetItem* holder = Parent.isValid() ? itemFromIndex(Parent) : invisibleRootItem();
    if (!holder) return;
    // New rows and their subtrees are measured once.
    std::vector<QTreeWidgetItem*> pending;
    // An inserted row may already carry children, for which no separate insertion is reported, so
    // its whole subtree is visited. The explicit stack keeps a deep branch from becoming deep
    // recursion. The size is adjusted once, after all rows are measured.
    for (int i = Start; i <= End && i < holder->childCount(); ++i) {
      pending.push_back(holder->child(i));
      while (!pending.empty()) {
        QTreeWidgetItem* n = pending.back();
        pending.pop_back();
        RefreshNodeHeight(n);
        for (int k = 0; k < n->childCount(); ++k) pending.push_back(n->child(k));
      }
    }
    if (FAutoSize) AdjustAutoSize();
  });
}

TCustomExTreeView::~TCustomExTreeView() {
  delete FResizeBand;
  FResizeBand = nullptr;
  // Deleted here because its destructor reads a member of the tree. Left to QWidget's clean-up of
  // children, it would run after the members of this class are gone.
  delete FDragDestWindow;
  FDragDestWindow = nullptr;
}

// The results are preset to a fixed row of one unit, so a handler needs to set only what differs.
// The width is discarded here; GetNodeWidth raises the same event to obtain it.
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

// A node that was never measured counts as one unit, and a null node as none.
int32_t TCustomExTreeView::NodeHeightFactor(const QTreeWidgetItem* Node) const {
  if (!Node) return 0;
  const QVariant v = Node->data(0, ex_tree_internal::ExTreeFactorRole);
  return v.isValid() ? v.toInt() : 1;
}

// Measures one node and stores its height only when it changed. The limits apply only to a
// resizable row whose range is in order, since std::clamp may not be given reversed bounds. A
// factor of 0 with limits 2 and 5 is first raised to 1 and then to 2.
void TCustomExTreeView::RefreshNodeHeight(QTreeWidgetItem* Node) {
  if (!Node) return;
  bool resizable = false;
  int32_t factor = 1, lo = 1, hi = 1;
  MeasureNode(Node, resizable, factor, lo, hi);
  factor = std::max(1, factor);
  if (resizable && lo <= hi) factor = std::clamp(factor, std::max(1, lo), std::max(1, hi));
  // An unmeasured node reads -1 here, which no factor can equal, so the first measurement is
  // always stored.
  if (IntRole(Node, ex_tree_internal::ExTreeFactorRole) == factor) return;
  PresetNodeHeight(Node, factor);
  LayoutChanged();
}

// Locks nest: only the outermost one switches updates off, and each call needs its own UnlockDraw.
void TCustomExTreeView::LockDraw() {
  if (FDrawLock++ == 0) viewport()->setUpdatesEnabled(false);
}

// A surplus call is ignored, so the count cannot fall below zero. The repaint and the layout
// notice come once, when the last lock is released.
void TCustomExTreeView::UnlockDraw() {
  if (FDrawLock == 0) return;
  if (--FDrawLock == 0) {
    viewport()->setUpdatesEnabled(true);
    viewport()->update();
    LayoutChanged();
  }
}

// --- the hooks' base behaviour ---------------------------------------------

bool TCustomExTreeView::IsNodeEnabled(QTreeWidgetItem* Node, bool ForLayerIcon) {
  bool enabled = true, keyed = false;
  if (OnGetNodeStatus) OnGetNodeStatus(this, Node, ForLayerIcon, enabled, keyed);
  return enabled;
}

bool TCustomExTreeView::IsNodeKeyed(QTreeWidgetItem* Node) {
  bool enabled = true, keyed = false;
  if (OnGetNodeStatus) OnGetNodeStatus(this, Node, false, enabled, keyed);
  return keyed;
}

// The stored state index supplies the starting value, which a handler may replace.
TTreeNodeState TCustomExTreeView::GetNodeState(QTreeWidgetItem* Node) {
  TTreeNodeState state = TreeStateFromIndex(NodeStateIndex(Node));
  if (OnGetNodeState) OnGetNodeState(this, Node, state);
  return state;
}

TTreeDrawOptions TCustomExTreeView::GetNodeDrawOptions(QTreeWidgetItem* Node) {
  TTreeDrawOptions options = DefaultTreeDrawOptions;
  if (OnGetNodeDrawOptions) OnGetNodeDrawOptions(this, Node, options);
  return options;
}

// A handler that sets handled has taken over the sizing; otherwise the control keeps its position
// and takes the new size.
void TCustomExTreeView::DoSetAutoSize(int32_t AWidth, int32_t AHeight) {
  bool handled = false;
  if (OnSetAutoSize) OnSetAutoSize(this, AWidth, AHeight, handled);
  if (!handled) setGeometry(x(), y(), AWidth, AHeight);
}

void TCustomExTreeView::DoBeforeDrawNode(QTreeWidgetItem* Node) {
  if (OnBeforeDrawNode) OnBeforeDrawNode(this, Node);
}

int32_t TCustomExTreeView::GetNodeWidth(QTreeWidgetItem* Node) {
  int32_t width = 0, factor = 1, lo = 1, hi = 1;
  bool resizable = false;
  if (OnMeasureNode) OnMeasureNode(this, Node, width, factor, lo, hi, resizable);
  return width;
}

// With no focus handler the rectangle goes through the text hook instead, so a text rectangle
// moved by that hook carries the focus frame with it.
void TCustomExTreeView::DoBeforeDrawFocusRect(QTreeWidgetItem* Node, QRect& FocusRect) {
  if (OnBeforeDrawFocusRect) {
    OnBeforeDrawFocusRect(this, Node, FocusRect);
    return;
  }
  // Handlers get the canvas of the row being painted.
  bool scratch = false;
  DoBeforeDrawNodeText(Node, FPaintCanvas, FocusRect, scratch);
}

void TCustomExTreeView::DoBeforeDrawNodeText(QTreeWidgetItem* Node, QPainter* Canvas, QRect& TextRect, bool&) {
  if (OnBeforeDrawNodeText) OnBeforeDrawNodeText(this, Node, Canvas, TextRect);
}

void TCustomExTreeView::DoAfterDrawNodeText(QTreeWidgetItem* Node, QPainter* Canvas, const QRect& TextRect,
                                            TCustomDrawState State) {
  if (OnAfterDrawNodeText) OnAfterDrawNodeText(this, Node, Canvas, TextRect, State);
}

void TCustomExTreeView::DoPrepareDrawNodeText(QTreeWidgetItem* Node, TCustomDrawState State, QString& Text) {
  if (OnPrepareDrawNodeText) OnPrepareDrawNodeText(this, Node, State, Text);
}

// Gives the text as it will be painted, which a handler may have changed from the text stored in
// the node.
QString TCustomExTreeView::GetNodeDrawedText(QTreeWidgetItem* Node, TCustomDrawState State) {
  QString text = Node ? Node->text(0) : QString();
  if (Node) DoPrepareDrawNodeText(Node, State, text);
  return text;
}

// --- properties that repaint ----------------------------------------------------

void TCustomExTreeView::SetGridLines(bool Value) {
  if (FGridLines == Value) return;
  FGridLines = Value;
  viewport()->update();
}

void TCustomExTreeView::SetPermanentSelection(bool Value) {
  if (FPermanentSelection == Value) return;
  FPermanentSelection = Value;
  viewport()->update();
}

void TCustomExTreeView::SetFormatted(bool Value) {
  if (FFormatted == Value) return;
  FFormatted = Value;
  viewport()->update();
}

void TCustomExTreeView::SetOffice11(bool Value) {
  if (FOffice11 == Value) return;
  FOffice11 = Value;
  viewport()->update();
}

void TCustomExTreeView::SetRichMode(bool Value) {
  if (FRichMode == Value) return;
  FRichMode = Value;
  viewport()->update();
}

// The wish is stored even while scrollers are hidden, so SetShowScrollers can apply it again when
// they return.
void TCustomExTreeView::SetHorizontalScroller(bool Value) {
  FHorizontalScroller = Value;
  setHorizontalScrollBarPolicy(Value && FShowScrollers ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void TCustomExTreeView::SetShowScrollers(bool Value) {
  FShowScrollers = Value;
  setVerticalScrollBarPolicy(Value ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  SetHorizontalScroller(FHorizontalScroller);
}

void TCustomExTreeView::SetAutoSize(bool Value) {
  if (FAutoSize == Value) return;
  FAutoSize = Value;
  if (Value) AdjustAutoSize();
}

// --- geometry -----------------------------------------------------------------------

int32_t TCustomExTreeView::IndentWidth(const QTreeWidgetItem* Node) const {
  const bool root = rootIsDecorated() && (ShowLines || ShowButtons);
  return (ex_tree_internal::NodeLevel(Node) + (root ? 1 : 0)) * indentation();
}

// Finds the text rectangle by adding up what precedes it from left to right: scroll offset,
// indent, a gap of 3, state picture, image. HitTest walks the same sequence, so a change in one
// has to be made in both. A node without a visible row gives an empty rectangle.
QRect TCustomExTreeView::NodeLabelRect(const QTreeWidgetItem* Node) const {
  if (!Node) return QRect();
  // The draw option and state hooks are not const, although this query is.
  auto* self = const_cast<TCustomExTreeView*>(this);
  auto* node = const_cast<QTreeWidgetItem*>(Node);
  const QRect row = visualItemRect(Node);
  if (row.isEmpty()) return QRect();
  const int32_t hs = horizontalScrollBar()->value();
  const QSize img = ex_tree_internal::StatePictureSize(StateImages, Images);
  int32_t left = -hs + IndentWidth(Node) + 3;
  const int32_t stateIndex = NodeStateIndex(Node);
  const TTreeDrawOptions opts = self->GetNodeDrawOptions(node);
  if (opts & tdoDrawStateImage) {
    if ((StateImages && stateIndex >= 0) || (self->GetNodeState(node) != tnsStandard))
      left += img.width();
  }
  if (Images && NodeImageIndex(Node) >= 0) left += Images->Width();
  const QSize text = ex_tree_internal::MeasureNodeText(Node->font(0).resolve(font()), Node->text(0), FFormatted, TopIndexOffset,
                                     BottomIndexOffset);
  const int32_t textH = text.height() + 2;
  QRect r(QPoint(left, row.top()), QPoint(left + text.width() + (Node->text(0).isEmpty() ? 5 : 7) - 1, row.bottom()));
  // A row taller than its text keeps only a text-high part. With a row of 48 and a text height of
  // 14 the label starts 17 pixels down when centred, or at the row's top with NodeTopAlign, which
  // centres it on pixel 7.
  if (r.height() > textH) {
    const int32_t top = NodeTopAlign ? row.top() + 7 - textH / 2 : row.top() + (row.height() - textH) / 2;
    // setTop moves only the upper edge and so changes the height; the height has to be set after
    // it.
    r.setTop(top);
    r.setHeight(textH);
  }
  return r;
}

// Classifies a point by walking the row from left to right, with l as the left edge of the next
// element. An element that is not drawn takes no width, so its conditions must agree with those in
// NodeLabelRect.
TTreeHitTest TCustomExTreeView::HitTest(const QPoint& Pos) const {
  QTreeWidgetItem* node = Pos.y() < 0 ? nullptr : itemAt(Pos);
  if (!node) return thtNowhere;
  auto* self = const_cast<TCustomExTreeView*>(this);
  const int32_t hs = horizontalScrollBar()->value();
  const int32_t indentEnd = -hs + IndentWidth(node);
  if (Pos.x() < indentEnd) {
    // The button occupies the last indentation step before the content. A node with tdoForceExpand
    // has one even while it has no children.
    const bool button = node->childCount() > 0 || (self->GetNodeDrawOptions(node) & tdoForceExpand);
    return button && Pos.x() >= indentEnd - indentation() ? thtOnButton : thtOnIndent;
  }
  int32_t l = indentEnd + 3;
  const TTreeDrawOptions opts = self->GetNodeDrawOptions(node);
  const QSize img = ex_tree_internal::StatePictureSize(StateImages, Images);
  if ((opts & tdoDrawStateImage) && ((StateImages && NodeStateIndex(node) >= 0) || self->GetNodeState(node) != tnsStandard)) {
    if (Pos.x() >= l && Pos.x() < l + img.width()) return thtOnStateIcon;
    l += img.width();
  }
  if (Images && NodeImageIndex(node) >= 0) {
    if (Pos.x() >= l && Pos.x() < l + Images->Width()) return thtOnIcon;
    l += Images->Width();
  }
  const QRect label = NodeLabelRect(node);
  // What is left over before the label, such as the gap of 3 pixels, counts as indent.
  if (Pos.x() < label.left()) return thtOnIndent;
  return Pos.x() <= label.right() ? thtOnLabel : thtOnRight;
}

void TCustomExTreeView::currentChanged(const QModelIndex& Current, const QModelIndex& Previous) {
  QTreeWidget::currentChanged(Current, Previous);
  if (AutoTrackInParent) ScrollSelectedIntoParent();
}

void TCustomExTreeView::resizeEvent(QResizeEvent* Event) {
  QTreeWidget::resizeEvent(Event);
  LayoutChanged();
  viewport()->update();
}

// Visits the nodes in closed branches too, so their heights are right when a branch opens.
void TCustomExTreeView::UpdateNodeHeights() {
  for (QTreeWidgetItemIterator it(this); *it; ++it) RefreshNodeHeight(*it);
  AdjustAutoSize();
}

// The width is that of the widest node and the height the sum of all units: visible nodes with
// factors 1, 1 and 3 make 5 units, or 80 pixels. An empty tree gives 0 by 0. OnlyVisible leaves
// out nodes below a collapsed one.
void TCustomExTreeView::CalcAutoSize(bool OnlyVisible, QSize& Size) {
  Size = QSize(0, 0);
  if (topLevelItemCount() == 0) return;
  int32_t width = 0, units = 0;
  for (QTreeWidgetItemIterator it(this); *it; ++it) {
    QTreeWidgetItem* node = *it;
    if (OnlyVisible && HasCollapsedAncestor(node)) continue;
    const QFontMetrics fm(node->font(0).resolve(font()));
    // A handler can widen a row beyond its text but cannot make it narrower.
    int32_t w = ex_tree_internal::NodeLevel(node) * indentation() + std::max(GetNodeWidth(node), fm.horizontalAdvance(node->text(0)) + 5);
    if (Images) w += Images->Width() + 4;
    if (StateImages && NodeStateIndex(node) >= 0) w += StateImages->Width() + 4;
    width = std::max(width, w);
    units += NodeHeightFactor(node);
  }
  if (rootIsDecorated()) width += indentation();
  // 16 pixels a height unit whatever the font.
  Size = QSize(width, units * RowUnit);
}

void TCustomExTreeView::AdjustAutoSize() {
  if (!FAutoSize) return;
  QSize size;
  CalcAutoSize(true, size);
  DoSetAutoSize(size.width(), size.height());
}

// Moves the vertical bar of the nearest enclosing QScrollArea just far enough to show the current
// row, for a tree that is itself scrolled as part of a larger page. It does nothing without a
// current node, a visible row or such an area.
void TCustomExTreeView::ScrollSelectedIntoParent() {
  QTreeWidgetItem* node = currentItem();
  if (!node) return;
  QScrollArea* area = nullptr;
  for (QWidget* w = parentWidget(); w; w = w->parentWidget())
    if ((area = qobject_cast<QScrollArea*>(w))) break;
  // The tree must lie within the widget being scrolled, or the mapping below would have no common
  // ancestor to work with.
  if (!area || !area->widget() || !(area->widget() == this || area->widget()->isAncestorOf(this))) return;
  QRect r = visualItemRect(node);
  if (r.isEmpty()) return;
  // The bar's value counts in the coordinates of the scrolled widget, so the row is converted to
  // them before comparing.
  r.moveTopLeft(viewport()->mapTo(area->widget(), r.topLeft()));
  QScrollBar* bar = area->verticalScrollBar();
  const int32_t p = bar->value(), h = area->viewport()->height();
  if (r.top() < p) {
    bar->setValue(r.top());
  } else if (r.bottom() + 1 - p > h) {
    // With a view height of 100 and the bar at 50, a row on pixels 160 to 175 ends at 126 in the
    // view, so the bar goes to 176 - 100 = 76. A row taller than the view is cut to its height
    // first, which brings its top into view, not its end.
    if (r.height() > h) r.setHeight(h);
    bar->setValue(r.bottom() + 1 - h);
  }
}

void TCustomExTreeView::scrollContentsBy(int Dx, int Dy) {
  QTreeWidget::scrollContentsBy(Dx, Dy);
  // The rows have moved under the insertion mark, so it is placed again for the same node and
  // destination. The field is emptied first, and the node is passed on through a local.
  if (FDragInsertLineNode) {
    QTreeWidgetItem* node = FDragInsertLineNode;
    FDragInsertLineNode = nullptr;
    SetDragInsertLine(node, FDragInsertLineDestination);
  }
  LayoutChanged();
}

// Clears the fields that point at Node or into its branch, since those items are about to be
// deleted. It has to run while they still exist, because the test follows their parents.
void TCustomExTreeView::NodeAboutToGo(QTreeWidgetItem* Node) {
  auto gone = [Node](QTreeWidgetItem*& Field) {
    if (Field && IsSameOrBelow(Field, Node)) Field = nullptr;
  };
  gone(FDragNode);
  gone(FDragDestNode);
  gone(FHotStateNode);
  gone(FResizeNode);
  // The band belongs to a resize in progress, so it goes once no node is being resized.
  if (!FResizeNode && FResizeBand) {
    delete FResizeBand;
    FResizeBand = nullptr;
  }
  gone(FPressNode);
  gone(FDropTargetNode);
  if (FDragInsertLineNode && IsSameOrBelow(FDragInsertLineNode, Node)) {
    FDragInsertLineNode = nullptr;
    // The window's destructor resets FDragDestWindow, so the pointer needs no clearing here.
    delete FDragDestWindow;
  }
}

// Runs before the rows leave the model, so the items can still be reached through their holder.
// The base class is called last.
void TCustomExTreeView::rowsAboutToBeRemoved(const QModelIndex& Parent, int Start, int End) {
  QTreeWidgetItem* holder = Parent.isValid() ? itemFromIndex(Parent) : invisibleRootItem();
  if (holder && (FDragNode || FDragDestNode || FResizeNode || FPressNode || FDragInsertLineNode || FDropTargetNode))
    for (int i = Start; i <= End && i < holder->childCount(); ++i) NodeAboutToGo(holder->child(i));
  QTreeWidget::rowsAboutToBeRemoved(Parent, Start, End);
}

}  // namespace tavex
