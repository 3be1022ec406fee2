// The extended tree view. Row heights are multiples of RowUnit kept in the
// items' size hints; a drag of nodes runs on the tree's own mouse handling
// so that Esc can end it without a drop.
#include "controls/trees/ex_tree_view.h"

#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <algorithm>
#include <cmath>
#include <memory>

#include "controls/drawing/drawing.h"
#include "controls/kit/themes.h"
#include "core/formatted/formatted_text.h"
#include "core/images/control_pictures.h"
#include "core/images/tavex_images.h"

namespace tavex {

namespace {

constexpr int ExTreeFactorRole = Qt::UserRole + 77;
constexpr int ExTreeImageRole = Qt::UserRole + 78;
constexpr int ExTreeSelectedImageRole = Qt::UserRole + 79;
constexpr int ExTreeExpandedImageRole = Qt::UserRole + 80;
constexpr int ExTreeStateRole = Qt::UserRole + 81;
constexpr int32_t ExTreeGripPixels = 7;

int32_t IntRole(const QTreeWidgetItem* Node, int Role) {
  if (!Node) return -1;
  const QVariant v = Node->data(0, Role);
  return v.isValid() ? v.toInt() : -1;
}

int32_t NodeLevel(const QTreeWidgetItem* Node) {
  int32_t level = 0;
  for (const QTreeWidgetItem* p = Node ? Node->parent() : nullptr; p; p = p->parent()) ++level;
  return level;
}

QTreeWidgetItem* NextSibling(const QTreeWidgetItem* Node) {
  const QTreeWidgetItem* holder = Node->parent() ? Node->parent() : Node->treeWidget()->invisibleRootItem();
  const int i = holder->indexOfChild(const_cast<QTreeWidgetItem*>(Node));
  return i + 1 < holder->childCount() ? holder->child(i + 1) : nullptr;
}

bool SameRgb(TColor A, TColor B) { return ColorToRGB(A) == ColorToRGB(B); }

// The node buttons at the end of the strip, drawn at (0, 0) of a 16 x 16 cell.
void PaintStripPicture(QPainter& P, int32_t Index) { DrawClassicNodeButton(&P, QRect(0, 0, 16, 16), Index % 2 == 1); }


bool IsSameOrBelow(const QTreeWidgetItem* Node, const QTreeWidgetItem* Branch) {
  for (const QTreeWidgetItem* n = Node; n; n = n->parent())
    if (n == Branch) return true;
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// Node data, the check strip, lines and buttons

int32_t NodeImageIndex(const QTreeWidgetItem* Node) { return IntRole(Node, ExTreeImageRole); }
void SetNodeImageIndex(QTreeWidgetItem* Node, int32_t Value) { Node->setData(0, ExTreeImageRole, Value); }
int32_t NodeSelectedIndex(const QTreeWidgetItem* Node) {
  const QVariant v = Node ? Node->data(0, ExTreeSelectedImageRole) : QVariant();
  return v.isValid() ? v.toInt() : NodeImageIndex(Node);
}
void SetNodeSelectedIndex(QTreeWidgetItem* Node, int32_t Value) { Node->setData(0, ExTreeSelectedImageRole, Value); }
int32_t NodeExpandedImageIndex(const QTreeWidgetItem* Node) { return IntRole(Node, ExTreeExpandedImageRole); }
void SetNodeExpandedImageIndex(QTreeWidgetItem* Node, int32_t Value) {
  Node->setData(0, ExTreeExpandedImageRole, Value);
}
int32_t NodeStateIndex(const QTreeWidgetItem* Node) { return IntRole(Node, ExTreeStateRole); }
void SetNodeStateIndex(QTreeWidgetItem* Node, int32_t Value) { Node->setData(0, ExTreeStateRole, Value); }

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
      painter.drawImage(i * 16 + 3, 3, small);
    } else {
      painter.save();
      painter.translate(i * 16, 0);
      PaintStripPicture(painter, i);
      painter.restore();
    }
  }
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
  static TTreeImageList* list = [] {
    gTreeImageListOwner.List = std::make_unique<TTreeImageList>();
    return gTreeImageListOwner.List.get();
  }();
  return list;
}

int32_t TreeStatePicture(TTreeNodeState State) {
  static constexpr int32_t pictures[21] = {-1, 0, 5, 2, 7, 1, 6, 3, 8, 4, 9, 10, 15, 12, 17, 11, 16, 13, 18, 14, 19};
  return State >= 0 && State <= 20 ? pictures[State] : -1;
}

QRect ThemedStatePictureRect(int32_t Left, int32_t RowHeight, const QSize& Picture, TTreeNodeState State) {
  // Small pictures sit one pixel right and two down, three narrower and four
  // shorter; both are centred in the row whatever the alignment.
  const int32_t small = State >= tnsCheckCheckedNormalSmall ? 1 : 0;
  return QRect(Left + 1 + small, (RowHeight - Picture.height()) / 2 + 1 + 2 * small, Picture.width() - 1 - 3 * small,
               Picture.height() - 2 - 4 * small);
}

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
  // The mark that points at the line: picture 481 inside a node, 482 before or after.
  GetTavexSmallImages().Draw(painter, x - 15, 1, FTree->FDragInsertLineDestination == nddInside ? 481 : 482);
  painter.drawRect(QRect(QPoint(x, 4), QPoint(w - 1, 6)));
  painter.drawRect(QRect(QPoint(w - 3, 2), QPoint(w - 1, 8)));
}

// ---------------------------------------------------------------------------
// TCustomExTreeView

TCustomExTreeView::TCustomExTreeView(QWidget* Parent) : QTreeWidget(Parent) {
  setUniformRowHeights(false);
  setMouseTracking(true);
  setHeaderHidden(true);
  // Double clicks and drops are the tree's own (see below).
  setExpandsOnDoubleClick(false);
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  FRowFont = font();
  connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem*) {
    if (FAutoSize && !FDrawLock) AdjustAutoSize();
  });
  connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem*) {
    if (FAutoSize && !FDrawLock) AdjustAutoSize();
  });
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
    if (FAutoSize) AdjustAutoSize();
  });
}

TCustomExTreeView::~TCustomExTreeView() {
  delete FResizeBand;
  FResizeBand = nullptr;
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
  return (NodeLevel(Node) + (root ? 1 : 0)) * indentation();
}

namespace {

QSize StatePictureSize(const ui::TImageList* StateImages, const ui::TImageList* Images) {
  if (StateImages) return QSize(StateImages->Width(), StateImages->Height());
  if (Images) return QSize(Images->Width(), Images->Height());
  return QSize(16, 16);
}

QSize MeasureNodeText(const QFont& Font, const QString& Text, bool Formatted, int32_t Top, int32_t Bottom) {
  const QString measured = Text.isEmpty() ? QStringLiteral("Gg") : Text;
  QSize size = Formatted ? TextExtentFormatted(Font, measured, false, Bottom, Top)
                         : QSize(QFontMetrics(Font).horizontalAdvance(measured), QFontMetrics(Font).height());
  if (Text.isEmpty()) size.setWidth(0);
  return size;
}

}  // namespace

QRect TCustomExTreeView::NodeLabelRect(const QTreeWidgetItem* Node) const {
  if (!Node) return QRect();
  auto* self = const_cast<TCustomExTreeView*>(this);
  auto* node = const_cast<QTreeWidgetItem*>(Node);
  const QRect row = visualItemRect(Node);
  if (row.isEmpty()) return QRect();
  const int32_t hs = horizontalScrollBar()->value();
  const QSize img = StatePictureSize(StateImages, Images);
  int32_t left = -hs + IndentWidth(Node) + 3;
  const int32_t stateIndex = NodeStateIndex(Node);
  const TTreeDrawOptions opts = self->GetNodeDrawOptions(node);
  if (opts & tdoDrawStateImage) {
    if ((StateImages && stateIndex >= 0) || (self->GetNodeState(node) != tnsStandard))
      left += img.width();
  }
  if (Images && NodeImageIndex(Node) >= 0) left += Images->Width();
  const QSize text = MeasureNodeText(Node->font(0).resolve(font()), Node->text(0), FFormatted, TopIndexOffset,
                                     BottomIndexOffset);
  const int32_t textH = text.height() + 2;
  QRect r(QPoint(left, row.top()), QPoint(left + text.width() + (Node->text(0).isEmpty() ? 5 : 7) - 1, row.bottom()));
  if (r.height() > textH) {
    const int32_t top = NodeTopAlign ? row.top() + 7 - textH / 2 : row.top() + (row.height() - textH) / 2;
    r.setTop(top);
    r.setHeight(textH);
  }
  return r;
}

TTreeHitTest TCustomExTreeView::HitTest(const QPoint& Pos) const {
  QTreeWidgetItem* node = Pos.y() < 0 ? nullptr : itemAt(Pos);
  if (!node) return thtNowhere;
  auto* self = const_cast<TCustomExTreeView*>(this);
  const int32_t hs = horizontalScrollBar()->value();
  const int32_t indentEnd = -hs + IndentWidth(node);
  if (Pos.x() < indentEnd) {
    const bool button = node->childCount() > 0 || (self->GetNodeDrawOptions(node) & tdoForceExpand);
    return button && Pos.x() >= indentEnd - indentation() ? thtOnButton : thtOnIndent;
  }
  int32_t l = indentEnd + 3;
  const TTreeDrawOptions opts = self->GetNodeDrawOptions(node);
  const QSize img = StatePictureSize(StateImages, Images);
  if ((opts & tdoDrawStateImage) && ((StateImages && NodeStateIndex(node) >= 0) || self->GetNodeState(node) != tnsStandard)) {
    if (Pos.x() >= l && Pos.x() < l + img.width()) return thtOnStateIcon;
    l += img.width();
  }
  if (Images && NodeImageIndex(node) >= 0) {
    if (Pos.x() >= l && Pos.x() < l + Images->Width()) return thtOnIcon;
    l += Images->Width();
  }
  const QRect label = NodeLabelRect(node);
  if (Pos.x() < label.left()) return thtOnIndent;
  return Pos.x() <= label.right() ? thtOnLabel : thtOnRight;
}

// --- the row painter ---------------------------------------------------------------

void TCustomExTreeView::drawRow(QPainter* Painter, const QStyleOptionViewItem& Option,
                                const QModelIndex& Index) const {
  auto* self = const_cast<TCustomExTreeView*>(this);
  QTreeWidgetItem* node = itemFromIndex(Index);
  if (!node) return;
  if (!FRichMode) {
    const TColor back = self->GetNodeBackground(node);
    if (back != FromQColor(palette().color(QPalette::Base))) Painter->fillRect(Option.rect, ToQColor(back));
    QTreeWidget::drawRow(Painter, Option, Index);
    return;
  }
  TCustomDrawState state = 0;
  if (node->isSelected()) state |= cdsSelected;
  if (node->isSelected() && hasFocus()) state |= cdsFocused;
  if (HotTrack && !FResizeNode && viewport()->underMouse() && itemAt(viewport()->mapFromGlobal(QCursor::pos())) == node)
    state |= cdsHot;
  self->PaintRow(Painter, node, QRect(0, Option.rect.top(), viewport()->width(), Option.rect.height()), state);
}

void TCustomExTreeView::PaintRow(QPainter* Painter, QTreeWidgetItem* Node, const QRect& RowRect,
                                 TCustomDrawState State) {
  // 1-2: nothing while locked; scrolled rows re-place what sits on them.
  if (FDrawLock > 0 || RowRect.isEmpty()) return;
  const int32_t hs = horizontalScrollBar()->value();
  const QPoint offset(hs, verticalScrollBar()->value());
  if (offset != FLastOffset) {
    FLastOffset = offset;
    QMetaObject::invokeMethod(this, [this] { LayoutChanged(); }, Qt::QueuedConnection);
  }
  // 3-6
  const int32_t indentWidth = IndentWidth(Node);
  const int32_t indent = indentation();
  if (FPermanentSelection) {
    if (State & cdsSelected) State |= cdsFocused;
  } else if (!hasFocus() && HideSelection) {
    State &= ~(cdsSelected | cdsFocused);
  }
  // 7-8
  const TTreeDrawOptions opts = GetNodeDrawOptions(Node);
  FRowFont = Node->font(0).resolve(font());
  DoBeforeDrawNode(Node);
  const bool en = IsNodeEnabled(Node, false);
  const bool enIcon = IsNodeEnabled(Node, true);
  if (!en) State |= cdsDisabled;
  const bool keyed = IsNodeKeyed(Node);
  // 9
  const int32_t W = RowRect.width(), H = RowRect.height();
  const QRect R(QPoint(-hs, 0), QPoint(W - 1, H - 1));
  const QSize img = StatePictureSize(StateImages, Images);
  const int32_t imgTop = NodeTopAlign ? 0 : (H - img.height()) / 2;
  QRect TR = NodeLabelRect(Node).translated(-RowRect.left(), -RowRect.top());
  TR.setTop(0);
  TR.setBottom(H - 1);
  // 10-11
  const TColor color = FromQColor(palette().color(QPalette::Base));
  const TColor back = GetNodeBackground(Node);
  QTreeWidgetItem* next = itemBelow(Node);
  const TTreeDrawOptions nextOpts = next ? GetNodeDrawOptions(next) : DefaultTreeDrawOptions;
  const TColor nextBack = next ? GetNodeBackground(next) : color;
  const bool noGrid = opts & tdoNoGridLines;
  const bool nextNoGrid = !next || (nextOpts & tdoNoGridLines);
  const bool isShort = noGrid || SameRgb(back, color) || (opts & tdoShortBackground);
  const bool nextShort = nextNoGrid || SameRgb(nextBack, color) || (nextOpts & tdoShortBackground);
  // 12 is part of NodeLabelRect (the room of the state picture).
  QImage bitmap(W, H, QImage::Format_RGB32);
  QPainter canvas(&bitmap);
  canvas.setFont(FRowFont);
  FPaintCanvas = &canvas;
  // 13
  QRect T2 = TR;
  bool scratch = false;
  DoBeforeDrawNodeText(Node, &canvas, T2, scratch);
  // 14: background
  if (FOffice11)
    FillGradient(&canvas, MixColors(color, back, 1, 1), back, 1, QRect(0, 0, W, H - 1));
  else
    canvas.fillRect(QRect(0, 0, W, H - 1), ToQColor(back));
  canvas.fillRect(QRect(0, H - 1, W, 1), ToQColor(color));
  if (isShort) {
    if (T2.left() > 0) canvas.fillRect(QRect(0, 0, T2.left(), H - 1), ToQColor(color));
    if ((opts & tdoDelimitBackground) && !SameRgb(back, color)) {
      canvas.setPen(ToQColor(clSilver));
      canvas.drawLine(T2.left() - 1, 0, T2.left() - 1, H - 1);
    }
  }
  // 15-16: the tree's own dotted lines
  const int32_t yMid = NodeTopAlign ? 7 : (H - 1) / 2;
  if (ShowLines) {
    int32_t l = R.left() + indentWidth + 3;
    for (QTreeWidgetItem* n = Node; n; n = n->parent()) {
      if (!n->parent() && !rootIsDecorated()) break;
      const int32_t x = l - indent + 8;
      QTreeWidgetItem* sibling = NextSibling(n);
      if (n == Node) {
        if (opts & tdoDrawHorzLine) DrawDottedLine(&canvas, x, yMid, l, yMid, clDefault);
        const QTreeWidgetItem* holder = n->parent() ? n->parent() : invisibleRootItem();
        const bool above = n->parent() || holder->indexOfChild(n) > 0;
        const bool below = sibling != nullptr;
        if (above && below)
          DrawDottedLine(&canvas, x, 0, x, H, clDefault);
        else if (above)
          DrawDottedLine(&canvas, x, 0, x, yMid, clDefault);
        else if (below)
          DrawDottedLine(&canvas, x, yMid, x, H, clDefault);
      } else if ((opts & tdoDrawVertLines) && sibling) {
        DrawDottedLine(&canvas, x, 0, x, H, clDefault);
      }
      l -= indent;
    }
  }
  // 17: the node button
  if (ShowButtons && !(opts & tdoDisableCollapse)) {
    QRect b(R.left() + indentWidth - indent, 0, 24, H - 2);
    if (NodeTopAlign) b = QRect(b.left(), yMid - 7, 24, 15);
    if (Node->childCount() > 0)
      DrawNodeButton(&canvas, b, Node->isExpanded());
    else if (opts & tdoForceExpand)
      DrawNodeButton(&canvas, b, false);
  }
  // 18-19: the state picture
  int32_t L = R.left() + indentWidth + 3;
  const int32_t stateIndex = NodeStateIndex(Node);
  if (opts & tdoDrawStateImage) {
    int32_t s = GetNodeState(Node);
    if (s != tnsStandard) {
      if (!enIcon && (s % 2) == 1) ++s;
      const bool hot = Node == FHotStateNode;
      if (UseVisualStyles()) {
        const QRect box = ThemedStatePictureRect(L, H, img, TTreeNodeState(s));
        const int32_t kind = (s - 1) % 10;  // 0/1 checked, 2/3 unchecked, 4/5 mixed, 6/7 radio on, 8/9 radio off
        QStyleOptionButton o;
        o.initFrom(this);
        o.rect = box;
        o.state = QStyle::State_Enabled;
        if (kind % 2 == 1) o.state &= ~QStyle::State_Enabled;
        if (hot && kind % 2 == 0) o.state |= QStyle::State_MouseOver;
        const int32_t what = kind / 2;
        o.state |= what == 0 || what == 3 ? QStyle::State_On : what == 2 ? QStyle::State_NoChange : QStyle::State_Off;
        style()->drawPrimitive(what >= 3 ? QStyle::PE_IndicatorRadioButton : QStyle::PE_IndicatorCheckBox, &o,
                               &canvas, this);
      } else if (hot && (s % 2) == 1) {
        // The classic picture under the mouse is tinted with the highlight.
        QImage face = GetTreeImageList()->Image(TreeStatePicture(TTreeNodeState(s)))
                          .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter tint(&face);
        tint.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        QColor glow = palette().color(QPalette::Highlight);
        glow.setAlpha(80);
        tint.fillRect(face.rect(), glow);
        tint.end();
        canvas.drawImage(L, imgTop, face);
      } else {
        DrawImageForState(&canvas, L, imgTop, enIcon ? 1 : 0, TreeStatePicture(TTreeNodeState(s)), GetTreeImageList());
      }
      L += img.width();
    } else if (StateImages && stateIndex >= 0) {
      DrawImageForState(&canvas, L, NodeTopAlign ? 0 : (H - StateImages->Height()) / 2,
                        enIcon && !IsStateImageDisabled(Node) ? 1 : 0, stateIndex, StateImages);
      L += StateImages->Width();
    }
  }
  // 20: the node image
  if (opts & tdoDrawImage) {
    int32_t i = -1;
    if (Node->isExpanded() && Node->childCount() > 0) {
      if (NodeExpandedImageIndex(Node) > 0)
        i = NodeExpandedImageIndex(Node);
      else if (NodeImageIndex(Node) == 476)
        i = 477;
    }
    if (i < 0) i = (State & cdsSelected) ? NodeSelectedIndex(Node) : NodeImageIndex(Node);
    AdjustImageIndex(Node, i);
    if (Images && i >= 0) DrawImageForState(&canvas, L, imgTop, en ? 1 : 0, i, Images);
  }
  // 21: the grip of a resizable row
  if (opts & (tdoDrawImage | tdoDrawResizeLine)) {
    bool resizable = false;
    int32_t factor = 1, lo = 1, hi = 1;
    MeasureNode(Node, resizable, factor, lo, hi);
    if (resizable && factor >= 2) {
      canvas.setPen(ToQColor(TreeLineColor));
      canvas.setBrush(Qt::NoBrush);
      canvas.drawRect(QRect(QPoint(TR.left() - indent, H - 4), QPoint(R.right(), H - 2)));
    }
  }
  // 22: text colours
  QFont textFont = FRowFont;
  bool selFrame = false;
  QColor brush, pen;
  bool clearBrush = false;
  if ((State & cdsFocused) || (FDropTargetNode == Node && Node)) {
    brush = ToQColor(clHighlight);
    pen = ToQColor(clHighlightText);
    if (!en) {
      selFrame = true;
      brush = ToQColor(MixColors(clHighlight, back, 1, 1));
    }
  } else if (State & cdsSelected) {
    brush = ToQColor(MixColors(clHighlight, clBtnFace, 1, 1));
    pen = ToQColor(!en ? clGrayText : keyed ? clBlue : clWindowText);
  } else {
    brush = ToQColor(back);
    pen = ToQColor(!en ? clGrayText : keyed ? clBlue : clWindowText);
    clearBrush = true;
  }
  textFont.setUnderline((State & cdsHot) != 0);
  canvas.setFont(textFont);
  // 23: the text and its rectangle
  const QString text = GetNodeDrawedText(Node, State);
  const QSize extent = MeasureNodeText(textFont, text, FFormatted, TopIndexOffset, BottomIndexOffset);
  const int32_t textH = extent.height() + 2;
  TR.setRight(TR.left() + (text.isEmpty() ? 5 : extent.width() + 7) - 1);
  if (TR.height() > textH) {
    TR.setTop(NodeTopAlign ? 7 - textH / 2 : (TR.top() + TR.bottom() + 1 - textH) / 2);
    TR.setHeight(textH);
  }
  // 24
  const bool labelEditing = state() == QAbstractItemView::EditingState && currentItem() == Node;
  if ((opts & tdoDrawText) && !labelEditing) {
    QRect t3 = TR;
    bool ellipsis = false;
    DoBeforeDrawNodeText(Node, &canvas, t3, ellipsis);
    if (!clearBrush) canvas.fillRect(t3, brush);
    canvas.setPen(pen);
    if (FFormatted) {
      if (clearBrush) canvas.fillRect(t3, brush);
      DrawFormattedText(canvas, text, t3.translated(2, 1), BottomIndexOffset, TopIndexOffset, &textFont, false, true,
                        ellipsis);
    } else {
      const QFontMetrics fm(textFont);
      canvas.save();
      canvas.setClipRect(t3);
      const int32_t y = t3.top() + (t3.height() - fm.height()) / 2 + fm.ascent();
      canvas.drawText(t3.left() + 2, y, ellipsis ? fm.elidedText(text, Qt::ElideRight, t3.width() - 2) : text);
      canvas.restore();
    }
    DoAfterDrawNodeText(Node, &canvas, TR, State);
  }
  // 25-26: the grid line
  textFont.setUnderline(false);
  canvas.setFont(textFont);
  const int32_t gridLeft = isShort ? TR.left() : 0;
  if (FGridLines && gridLeft < W) {
    int32_t x0 = 0;
    if (nextShort) {
      x0 = gridLeft;
      if (next) {
        QRect nr = NodeLabelRect(next);
        nr.translate(0, -nr.top());
        DoBeforeDrawNodeText(next, &canvas, nr, scratch);
        if (SameRgb(back, color) && !SameRgb(nextBack, color)) nr.setLeft(nr.left() - 1);
        if ((nr.left() < x0 && !nextNoGrid) || noGrid) x0 = nr.left();
      }
    }
    if (!(noGrid && nextNoGrid)) {
      canvas.setPen(ToQColor(clSilver));
      canvas.drawLine(x0, H - 1, W, H - 1);
    }
  }
  // 27: the area of the descendants
  canvas.setFont(FRowFont);
  if (opts & tdoDrawCustomArea) DrawCustomArea(&canvas, R, Node, State);
  // 28: the focus rectangle
  if (!labelEditing && (State & cdsFocused)) {
    QRect f = TR;
    DoBeforeDrawFocusRect(Node, f);
    if (f.left() < f.right()) {
      if (selFrame) {
        canvas.setPen(ToQColor(clHighlight));
        canvas.setBrush(Qt::NoBrush);
        canvas.drawRect(f.adjusted(0, 0, -1, -1));
      }
      // Dotted as the platform draws it, in the inverse of the text's background.
      const QColor dot(255 - brush.red(), 255 - brush.green(), 255 - brush.blue());
      for (int32_t x = f.left(); x <= f.right(); ++x) {
        if (((x + f.top()) & 1) == 0) canvas.fillRect(x, f.top(), 1, 1, dot);
        if (((x + f.bottom()) & 1) == 0) canvas.fillRect(x, f.bottom(), 1, 1, dot);
      }
      for (int32_t y = f.top() + 1; y < f.bottom(); ++y) {
        if (((f.left() + y) & 1) == 0) canvas.fillRect(f.left(), y, 1, 1, dot);
        if (((f.right() + y) & 1) == 0) canvas.fillRect(f.right(), y, 1, 1, dot);
      }
    }
  }
  // 29-30
  if (OnDrawNode) OnDrawNode(this, &canvas, R, TR, Node, State);
  FPaintCanvas = nullptr;
  canvas.end();
  Painter->drawImage(RowRect.topLeft(), bitmap);
  FRowFont = font();
}

bool TCustomExTreeView::GripHit(QTreeWidgetItem* Node, const QPoint& Pos) {
  if (!Node) return false;
  bool resizable = false;
  int32_t factor = 1, lo = 1, hi = 1;
  MeasureNode(Node, resizable, factor, lo, hi);
  const QRect r = visualItemRect(Node);
  return resizable && lo < hi && Pos.y() > r.bottom() - ExTreeGripPixels && Pos.y() <= r.bottom();
}

QTreeWidgetItem* TCustomExTreeView::TrackMouseRow(int32_t X, int32_t Y) {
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
  if (Event->type() == QEvent::Leave && FHotStateNode) {
    viewport()->update(visualItemRect(FHotStateNode));
    FHotStateNode = nullptr;
  }
  return QTreeWidget::viewportEvent(Event);
}

void TCustomExTreeView::UpdateCursor(const QPoint& Pos, Qt::MouseButtons Buttons) {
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
    const int32_t bx = NodeLevel(node) * indentation() - horizontalScrollBar()->value();
    if (p.x() >= bx + 4 && p.x() <= bx + 18) {
      ExpandOnDemand(node);
      Event->accept();
      return;
    }
  }
  const bool onRow = ht == thtOnStateIcon || ht == thtOnIcon || ht == thtOnLabel || ht == thtOnRight;
  if (node && onRow && Event->button() == Qt::LeftButton && GripHit(node, p)) {
    FResizeNode = node;
    FResizeStartY = visualItemRect(node).top();
    FResizeHeight = 0;
    Event->accept();
    return;
  }
  FPressNode = Event->button() == Qt::LeftButton && (ht == thtOnIcon || ht == thtOnLabel || ht == thtOnRight)
                   ? node
                   : nullptr;
  FPressPos = p;
  if (Event->button() == Qt::LeftButton && RowSelect && node && currentItem() != node) {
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
  QMouseEvent press(QEvent::MouseButtonPress, Event->position(), Event->globalPosition(), Event->button(),
                    Event->buttons(), Event->modifiers());
  mousePressEvent(&press);
}

void TCustomExTreeView::mouseMoveEvent(QMouseEvent* Event) {
  const QPoint p = Event->position().toPoint();
  TrackMouseRow(p.x(), p.y());
  if (FResizeNode) {
    // The new height follows the mouse as a band; the row changes at the release.
    bool resizable = false;
    int32_t factor = 1, lo = 1, hi = 1;
    MeasureNode(FResizeNode, resizable, factor, lo, hi);
    int32_t n = int32_t(std::nearbyint(double(p.y() - FResizeStartY) / RowUnit));
    n = std::max({n, 1, lo});
    n = std::min(n, std::max(1, hi));
    if (n != FResizeHeight) {
      FResizeHeight = n;
      const int32_t y0 = RowUnit * n + FResizeStartY - 1;
      int32_t left = NodeLabelRect(FResizeNode).left();
      if (!(GetNodeDrawOptions(FResizeNode) & tdoDrawImage)) left -= indentation();
      if (!FResizeBand) {
        FResizeBand = new QWidget(viewport());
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
      DragOut();
      return;
    }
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
  UpdateCursor(p, Event->buttons());
  QTreeWidget::mouseMoveEvent(Event);
  if (FollowMouse)
    if (QTreeWidgetItem* node = itemAt(p); node && node != currentItem()) setCurrentItem(node);
}

void TCustomExTreeView::mouseReleaseEvent(QMouseEvent* Event) {
  FPressNode = nullptr;
  if (FResizeNode) {
    QTreeWidgetItem* node = FResizeNode;
    FResizeNode = nullptr;
    delete FResizeBand;
    FResizeBand = nullptr;
    if (FResizeHeight > 0 && FResizeHeight != NodeHeightFactor(node)) {
      DoNodeResize(node, FResizeHeight);
      node->setData(0, ExTreeFactorRole, FResizeHeight);
      node->setSizeHint(0, QSize(1, FResizeHeight * RowUnit));
      LayoutChanged();
    }
    FResizeHeight = 0;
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
  QTreeWidgetItem* selected = currentItem();
  if (Event->key() == Qt::Key_Left && Event->modifiers() == Qt::NoModifier) {
    QTreeWidget::keyPressEvent(Event);
    // A node that stays open (its collapse was refused) hands on to its parent.
    if (selected && currentItem() == selected && selected->isExpanded() && selected->parent())
      setCurrentItem(selected->parent());
    return;
  }
  if (Event->key() == Qt::Key_Right && selected && selected->childCount() == 0 &&
      (GetNodeDrawOptions(selected) & tdoForceExpand)) {
    ExpandOnDemand(selected);
    Event->accept();
    return;
  }
  if (Event->key() == Qt::Key_F11 && (Event->modifiers() & Qt::AltModifier)) {
    // The form's own key: handed on to the window that holds the tree.
    if (QWidget* w = window(); w && w != this) QApplication::sendEvent(w, Event);
    Event->accept();
    return;
  }
  QTreeWidget::keyPressEvent(Event);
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

void TCustomExTreeView::UpdateNodeHeights() {
  for (QTreeWidgetItemIterator it(this); *it; ++it) RefreshNodeHeight(*it);
  AdjustAutoSize();
}

void TCustomExTreeView::CalcAutoSize(bool OnlyVisible, QSize& Size) {
  Size = QSize(0, 0);
  if (topLevelItemCount() == 0) return;
  int32_t width = 0, units = 0;
  for (QTreeWidgetItemIterator it(this); *it; ++it) {
    QTreeWidgetItem* node = *it;
    if (OnlyVisible && HasCollapsedAncestor(node)) continue;
    const QFontMetrics fm(node->font(0).resolve(font()));
    int32_t w = NodeLevel(node) * indentation() + std::max(GetNodeWidth(node), fm.horizontalAdvance(node->text(0)) + 5);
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

void TCustomExTreeView::ScrollSelectedIntoParent() {
  QTreeWidgetItem* node = currentItem();
  if (!node) return;
  QScrollArea* area = nullptr;
  for (QWidget* w = parentWidget(); w; w = w->parentWidget())
    if ((area = qobject_cast<QScrollArea*>(w))) break;
  if (!area || !area->widget() || !(area->widget() == this || area->widget()->isAncestorOf(this))) return;
  QRect r = visualItemRect(node);
  if (r.isEmpty()) return;
  r.moveTopLeft(viewport()->mapTo(area->widget(), r.topLeft()));
  QScrollBar* bar = area->verticalScrollBar();
  const int32_t p = bar->value(), h = area->viewport()->height();
  if (r.top() < p) {
    bar->setValue(r.top());
  } else if (r.bottom() + 1 - p > h) {
    if (r.height() > h) r.setHeight(h);
    bar->setValue(r.bottom() + 1 - h);
  }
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
  gone(FHotStateNode);
  gone(FResizeNode);
  if (!FResizeNode && FResizeBand) {
    delete FResizeBand;
    FResizeBand = nullptr;
  }
  gone(FPressNode);
  gone(FDropTargetNode);
  if (FDragInsertLineNode && IsSameOrBelow(FDragInsertLineNode, Node)) {
    FDragInsertLineNode = nullptr;
    delete FDragDestWindow;
  }
}

void TCustomExTreeView::rowsAboutToBeRemoved(const QModelIndex& Parent, int Start, int End) {
  QTreeWidgetItem* holder = Parent.isValid() ? itemFromIndex(Parent) : invisibleRootItem();
  if (holder && (FDragNode || FDragDestNode || FResizeNode || FPressNode || FDragInsertLineNode || FDropTargetNode))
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

QString TCustomExTreeView::NodeMimeType() { return QStringLiteral("application/x-tavex-tree-node"); }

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

QTreeWidgetItem* TCustomExTreeView::NodeFromPath(const QString& Path) const {
  QTreeWidgetItem* node = invisibleRootItem();
  const QStringList parts = Path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  if (parts.isEmpty()) return nullptr;
  for (const QString& part : parts) {
    bool ok = false;
    const int i = part.toInt(&ok);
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
  QTreeWidgetItem* node = FDragNode;
  SetDragInsertLine(nullptr, nddBefore);
  if (FDropTargetNode) {
    FDropTargetNode = nullptr;
    viewport()->update();
  }
  FDragDestNode = nullptr;
  FDragging = false;
  FPressNode = nullptr;
  viewport()->unsetCursor();
  QPointer<TCustomExTreeView> self(this);
  auto* drag = new QDrag(this);
  drag->setMimeData(NodeDragData(node));
  const QPixmap image = NodeDragImage(node);
  drag->setPixmap(image);
  drag->setHotSpot(QPoint(-8, image.height() / 2));
  ExecNodeDrag(drag);
  if (!self) return;
  drag->deleteLater();
  EndDrag();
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

bool TCustomExTreeView::DragOver(QObject* Source, int32_t X, int32_t Y) {
  FDragDestNode = itemAt(X, Y);
  if (FDragDestNode) {
    const QRect r = visualItemRect(FDragDestNode);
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
    FDragDestNode = nullptr;
  }
  if (!DragInsertLine && ShowDropTarget && FDropTargetNode != FDragDestNode) {
    FDropTargetNode = FDragDestNode;
    viewport()->update();
  }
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
  if (DragOver(Event->source(), p.x(), p.y()))
    Event->acceptProposedAction();
  else
    Event->ignore();
}

void TCustomExTreeView::dragLeaveEvent(QDragLeaveEvent* Event) {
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
  SetDragInsertLine(nullptr, nddBefore);
  if (FDropTargetNode) {
    FDropTargetNode = nullptr;
    viewport()->update();
  }
  DragDrop(source, p.x(), p.y());
  FDragDestNode = nullptr;
  Event->acceptProposedAction();
}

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
