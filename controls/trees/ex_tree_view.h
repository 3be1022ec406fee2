#pragma once
// The framework's general tree control on QTreeWidget: rows of several
// heights that the user drags at their bottom edge, per-node backgrounds,
// drawing locks, and drag and drop of nodes with a floating insertion line
// that the owner turns into a move.

#include <QPointer>
#include <QTreeWidget>

class QDrag;
class QMimeData;
#include <cstdint>
#include <functional>
#include <optional>

#include "controls/properties/draw_types.h"
#include "core/colours/colours.h"
#include "platform/ui/image_list.h"

namespace tavex {

class TCustomExTreeView;

enum TNodeDragDestination { nddBefore, nddAfter, nddInside };

// Where a point lies on a row (the tree's own geometry, not Qt's).
enum TTreeHitTest { thtNowhere, thtOnIndent, thtOnButton, thtOnStateIcon, thtOnIcon, thtOnLabel, thtOnRight };

// The shared strip of check box and radio pictures (24 of 16 x 16): 0..4
// checked, mixed, unchecked, radio checked, radio unchecked; 5..9 the same
// greyed; 10..19 the small ones in that order; 20..23 node buttons.
class TTreeImageList : public ui::TImageList {
 public:
  TTreeImageList();
};
TTreeImageList* GetTreeImageList();
// The strip's picture of a node state, -1 for tnsStandard.
int32_t TreeStatePicture(TTreeNodeState State);
// Where the themed look draws a state's check box or radio button in a row
// (Left: the content start; rectangles as Qt counts them).
QRect ThemedStatePictureRect(int32_t Left, int32_t RowHeight, const QSize& Picture, TTreeNodeState State);
// The state encoded by the StateIndex values 1581..1600, else tnsStandard.
TTreeNodeState TreeStateFromIndex(int32_t StateIndex);

// Every other pixel of a vertical (X1 = X2) or horizontal line, ends
// included; clDefault means the tree's grey.
void DrawDottedLine(QPainter* Canvas, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor Color);
void DrawNodeButton(QPainter* Canvas, const QRect& Rect, bool Expanded);
void DrawClassicNodeButton(QPainter* Canvas, const QRect& Rect, bool Expanded);
constexpr TColor TreeLineColor = 0xACA899;

// The node data the tree reads for its pictures (kept in item roles).
int32_t NodeImageIndex(const QTreeWidgetItem* Node);
void SetNodeImageIndex(QTreeWidgetItem* Node, int32_t Value);
int32_t NodeSelectedIndex(const QTreeWidgetItem* Node);
void SetNodeSelectedIndex(QTreeWidgetItem* Node, int32_t Value);
int32_t NodeExpandedImageIndex(const QTreeWidgetItem* Node);
void SetNodeExpandedImageIndex(QTreeWidgetItem* Node, int32_t Value);
int32_t NodeStateIndex(const QTreeWidgetItem* Node);
void SetNodeStateIndex(QTreeWidgetItem* Node, int32_t Value);
// Gives a node not yet in a tree its row height (in units) ahead: a tree
// that measures to the same factor then leaves the new row alone, so adding
// thousands of rows sends no change per row.
void PresetNodeHeight(QTreeWidgetItem* Node, int32_t Factor = 1);

// A node that keeps the tree's own roles of its first column (its pictures,
// its state, its height factor and row height) and one integer role of its
// owner (DataRole) in members rather than in the item's list of role
// values: a level of 10^5 nodes is built and sorted without an allocation
// or a list search per role. Values of other types, other roles and other
// columns are the item's as usual.
class TExTreeNode : public QTreeWidgetItem {
 public:
  // The item type these nodes carry, so a reader can tell them from others
  // without a cast.
  static constexpr int NodeType = QTreeWidgetItem::UserType + 81;
  explicit TExTreeNode(int DataRole = -1);
  QVariant data(int Column, int Role) const override;
  // An integer role of column 0 as the node keeps it, read without making a
  // QVariant: false when Node is no such node or does not hold the role.
  static bool HeldInteger(const QTreeWidgetItem* Node, int Role, int32_t& Value);
  // Sets such a role of column 0 (the size hint's role takes the row's
  // height) as setData would, without making a QVariant: false when Node is
  // no such node or the role is not one it keeps.
  static bool HoldInteger(QTreeWidgetItem* Node, int Role, int32_t Value);
  void setData(int Column, int Role, const QVariant& Value) override;
  // A copy of the node and its subtree, members and all (the item's own
  // copy would be a plain item of another type).
  QTreeWidgetItem* clone() const override;

 private:
  enum TSlot { sImage, sSelected, sExpanded, sState, sFactor, sHeight, sData, sCount };
  int SlotOf(int Role) const;
  void Hold(int Slot, int32_t Value);

  int FDataRole;
  int32_t FValues[sCount] = {};
  uint32_t FHeld = 0;  // a bit per slot that holds a value
  // Column 0's text when it is one: the item would keep it in two lists of
  // its own, made for each node of a level of 10^5.
  QString FText;
  bool FHasText = false;
};

// The insertion line: a strip 14 pixels high over the tree that the mouse
// passes through; white is see-through.
class TDragDestWindow : public QWidget {
 public:
  explicit TDragDestWindow(TCustomExTreeView* Tree);
  ~TDragDestWindow() override;

 protected:
  void paintEvent(QPaintEvent* Event) override;

 private:
  TCustomExTreeView* FTree;
};

using TMeasureNodeEvent = std::function<void(TCustomExTreeView* Sender, QTreeWidgetItem* Node, int32_t& Width,
                                             int32_t& HeightFactor, int32_t& MinHeightFactor,
                                             int32_t& MaxHeightFactor, bool& Resizable)>;
using TNodeResizeEvent = std::function<void(TCustomExTreeView* Sender, QTreeWidgetItem* Node, int32_t HeightFactor)>;
using TGetNodeBackgroundEvent = std::function<void(TCustomExTreeView* Sender, QTreeWidgetItem* Node, TColor& BackColor)>;
using TDragNodeValidateEvent = std::function<void(TCustomExTreeView* Sender, int32_t X, int32_t Y,
                                                  QTreeWidgetItem*& DestNode, TNodeDragDestination& Destination)>;
using TDragNodeCompleteEvent = std::function<void(TCustomExTreeView* Sender, int32_t X, int32_t Y,
                                                  QTreeWidgetItem* DestNode, TNodeDragDestination Destination)>;
using TTreeDragDropEvent = std::function<void(TCustomExTreeView* Sender, QObject* Source, int32_t X, int32_t Y)>;
using TTreeDragOverEvent =
    std::function<void(TCustomExTreeView* Sender, QObject* Source, int32_t X, int32_t Y, bool& Accept)>;
using TDrawNodeEvent = std::function<void(TCustomExTreeView* Sender, QPainter* Canvas, const QRect& Rect,
                                          const QRect& TextRect, QTreeWidgetItem* Node, TCustomDrawState State)>;
using TBeforeDrawNodeEvent = std::function<void(TCustomExTreeView* Sender, QTreeWidgetItem* Node)>;
using TGetNodeDrawOptionsEvent =
    std::function<void(TCustomExTreeView* Sender, QTreeWidgetItem* Node, TTreeDrawOptions& DrawOptions)>;
using TBeforeDrawNodeTextEvent =
    std::function<void(TCustomExTreeView* Sender, QTreeWidgetItem* Node, QPainter* Canvas, QRect& TextRect)>;
using TAfterDrawNodeTextEvent = std::function<void(TCustomExTreeView* Sender, QTreeWidgetItem* Node,
                                                   QPainter* Canvas, const QRect& TextRect, TCustomDrawState State)>;
using TPrepareNodeDrawTextEvent =
    std::function<void(TCustomExTreeView* Sender, QTreeWidgetItem* Node, TCustomDrawState State, QString& Text)>;
using TBeforeDrawFocusRectEvent =
    std::function<void(TCustomExTreeView* Sender, QTreeWidgetItem* Node, QRect& FocusRect)>;
using TGetNodeStateEvent =
    std::function<void(TCustomExTreeView* Sender, QTreeWidgetItem* Node, TTreeNodeState& State)>;
using TGetNodeStatusEvent = std::function<void(TCustomExTreeView* Sender, QTreeWidgetItem* Node, bool ForLayerIcon,
                                               bool& Enabled, bool& Keyed)>;
using TSetAutoSizeEvent = std::function<void(TCustomExTreeView* Sender, int32_t AWidth, int32_t AHeight, bool& Handled)>;

class TCustomExTreeView : public QTreeWidget {
 public:
  explicit TCustomExTreeView(QWidget* Parent = nullptr);
  ~TCustomExTreeView() override;

  // Pixels per height unit of a row.
  static constexpr int32_t RowUnit = 16;
  // The height factor a node shows now.
  int32_t NodeHeightFactor(const QTreeWidgetItem* Node) const;
  // Measures the node again (after its height settings changed).
  void RefreshNodeHeight(QTreeWidgetItem* Node);

  void LockDraw();
  void UnlockDraw();
  bool DrawLocked() const { return FDrawLock > 0; }
  bool IsLockedDraw() const { return FDrawLock > 0; }

  // --- appearance ---
  bool GridLines() const { return FGridLines; }
  void SetGridLines(bool Value);
  bool ShowLines = true;  // the tree's own dotted lines
  bool ShowButtons = true;
  bool PermanentSelection() const { return FPermanentSelection; }
  void SetPermanentSelection(bool Value);
  bool HideSelection = true;
  bool NodeTopAlign = true;
  bool Formatted() const { return FFormatted; }
  void SetFormatted(bool Value);
  int32_t TopIndexOffset = 2;
  int32_t BottomIndexOffset = 2;
  bool Office11() const { return FOffice11; }
  void SetOffice11(bool Value);
  bool ExpandByDblClick = true;
  bool FollowMouse = false;
  bool AutoTrackInParent = false;
  bool ShowDropTarget = true;
  bool RightClickSelect = false;
  // The caption under the mouse is underlined.
  bool HotTrack = false;
  bool RowSelect = false;
  // Without the horizontal scroller, or without scrollers at all, the
  // tree's scroll bars stay off.
  bool HorizontalScroller() const { return FHorizontalScroller; }
  void SetHorizontalScroller(bool Value);
  bool ShowScrollers() const { return FShowScrollers; }
  void SetShowScrollers(bool Value);
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  // Pictures of the nodes and of their states (not owned).
  const ui::TImageList* Images = nullptr;
  const ui::TImageList* StateImages = nullptr;
  // Whether the tree's own row painter paints the rows (else Qt's).
  bool RichMode() const { return FRichMode; }
  void SetRichMode(bool Value);

  // --- geometry of the painter ---
  int32_t IndentWidth(const QTreeWidgetItem* Node) const;
  // The caption's rectangle as the tree places it (client coordinates).
  QRect NodeLabelRect(const QTreeWidgetItem* Node) const;
  TTreeHitTest HitTest(const QPoint& Pos) const;
  // The node's text as painted.
  QString GetNodeDrawedText(QTreeWidgetItem* Node, TCustomDrawState State);
  // The font the current row is painted with; DoBeforeDrawNode may change it
  // for one row.
  QFont& RowFont() { return FRowFont; }

  void UpdateNodeHeight(QTreeWidgetItem* Node) { RefreshNodeHeight(Node); }
  void UpdateNodeHeights();
  void CalcAutoSize(bool OnlyVisible, QSize& Size);
  void AdjustAutoSize();
  void ScrollSelectedIntoParent();
  // The node under (X, Y); repaints the rows under this and the last mouse position.
  QTreeWidgetItem* TrackMouseRow(int32_t X, int32_t Y);
  // The node whose check box (or icon) is under the mouse.
  QTreeWidgetItem* HotStateNode() const { return FHotStateNode; }
  // A row's height is being dragged.
  bool ResizingNode() const { return FResizeNode != nullptr; }
  // The band that shows the new bottom of the row being resized (while shown).
  QWidget* ResizeBand() const { return FResizeBand; }

  // --- drag and drop ---
  bool DragSameLevel = false;
  bool DragInsertLine = true;
  QTreeWidgetItem* DragNode() const { return FDragNode; }
  QTreeWidgetItem* DragDestNode() const { return FDragDestNode; }
  TNodeDragDestination DragDestDestination() const { return FDragDestDestination; }
  // The node highlighted as the drop target (without the insertion line).
  QTreeWidgetItem* DropTargetNode() const { return FDropTargetNode; }
  QTreeWidgetItem* DragInsertLineNode() const { return FDragInsertLineNode; }
  TNodeDragDestination DragInsertLineDestination() const { return FDragInsertLineDestination; }
  TDragDestWindow* DragDestWindow() const { return FDragDestWindow; }
  bool Dragging() const { return FDragging; }
  // The cursor of the drag now: no drop without a target, an arrow over the
  // dragged node itself, else the move cursor.
  Qt::CursorShape DragCursorShape() const;

  // A drag of Node starts (also for drags started by the owner).
  void StartDragNode(QTreeWidgetItem* Node);
  // The MIME format of a node dragged out of a tree: the node's path of
  // child indices from the top, as text ("0/3/1"); the drag's source is the tree.
  static QString NodeMimeType();
  // What a node dragged out to other controls carries: its path and its caption.
  virtual QMimeData* NodeDragData(QTreeWidgetItem* Node);
  // The picture under the mouse while a node is dragged outside the tree:
  // its 16 x 16 image (when it has one) and its caption.
  QPixmap NodeDragImage(QTreeWidgetItem* Node);
  // The node a path of NodeMimeType() names in this tree, or nil.
  QTreeWidgetItem* NodeFromPath(const QString& Path) const;
  // Returns whether the drop is accepted at the point.
  bool DragOver(QObject* Source, int32_t X, int32_t Y);
  void DragDrop(QObject* Source, int32_t X, int32_t Y);
  // Ends the drag without a drop (Esc, or the drag left for good).
  void EndDrag();
  void ValidateDragNode(int32_t X, int32_t Y, QTreeWidgetItem*& DestNode, TNodeDragDestination& Destination);
  void SetDragInsertLine(QTreeWidgetItem* DestNode, TNodeDragDestination Destination);
  // The row of Node down to its last visible descendant.
  QRect DisplayRectWithChildren(QTreeWidgetItem* Node) const;

  TDrawNodeEvent OnDrawNode;
  TBeforeDrawNodeEvent OnBeforeDrawNode;
  TGetNodeDrawOptionsEvent OnGetNodeDrawOptions;
  TGetNodeBackgroundEvent OnGetNodeBackground;
  TBeforeDrawNodeTextEvent OnBeforeDrawNodeText;
  TAfterDrawNodeTextEvent OnAfterDrawNodeText;
  TBeforeDrawFocusRectEvent OnBeforeDrawFocusRect;
  TPrepareNodeDrawTextEvent OnPrepareDrawNodeText;
  TMeasureNodeEvent OnMeasureNode;
  TNodeResizeEvent OnNodeResize;
  TGetNodeStateEvent OnGetNodeState;
  TGetNodeStatusEvent OnGetNodeStatus;
  TSetAutoSizeEvent OnSetAutoSize;
  TDragNodeValidateEvent OnDragNodeValidate;
  TDragNodeCompleteEvent OnDragNodeComplete;
  TTreeDragDropEvent OnDragDrop;
  TTreeDragOverEvent OnDragOver;

  virtual bool IsNodeEnabled(QTreeWidgetItem* Node, bool ForLayerIcon);
  virtual bool IsNodeKeyed(QTreeWidgetItem* Node);
  virtual TTreeNodeState GetNodeState(QTreeWidgetItem* Node);
  virtual TTreeDrawOptions GetNodeDrawOptions(QTreeWidgetItem* Node);

 protected:
  virtual void BeforeClickSelect(Qt::MouseButton, Qt::KeyboardModifiers, int32_t, int32_t) {}
  // A childless node with tdoForceExpand asks for its children.
  virtual void ExpandOnDemand(QTreeWidgetItem*) {}
  virtual void DoSetAutoSize(int32_t AWidth, int32_t AHeight);
  virtual void DrawCustomArea(QPainter*, const QRect&, QTreeWidgetItem*, TCustomDrawState) {}
  virtual bool IsStateImageDisabled(QTreeWidgetItem*) { return false; }
  // A cursor for the point, Qt::ArrowCursor when the tree has none to say.
  virtual std::optional<QCursor> GetCursorAt(int32_t, int32_t) { return std::nullopt; }
  virtual void DoBeforeDrawNode(QTreeWidgetItem* Node);
  virtual void AdjustImageIndex(QTreeWidgetItem*, int32_t&) {}
  virtual int32_t GetNodeWidth(QTreeWidgetItem* Node);
  virtual void DoBeforeDrawFocusRect(QTreeWidgetItem* Node, QRect& FocusRect);
  virtual void DoBeforeDrawNodeText(QTreeWidgetItem* Node, QPainter* Canvas, QRect& TextRect, bool& EndEllipsis);
  virtual void DoAfterDrawNodeText(QTreeWidgetItem* Node, QPainter* Canvas, const QRect& TextRect,
                                   TCustomDrawState State);
  virtual void DoPrepareDrawNodeText(QTreeWidgetItem* Node, TCustomDrawState State, QString& Text);
  virtual void MeasureNode(QTreeWidgetItem* Node, bool& Resizable, int32_t& HeightFactor, int32_t& MinHeightFactor,
                           int32_t& MaxHeightFactor);
  virtual void DoNodeResize(QTreeWidgetItem* Node, int32_t HeightFactor);
  virtual TColor GetNodeBackground(QTreeWidgetItem* Node);
  virtual bool CanDragNode(QTreeWidgetItem* Node);
  virtual void DefaultValidateDragNode(int32_t X, int32_t Y, QTreeWidgetItem*& DestNode,
                                       TNodeDragDestination& Destination);
  virtual void DoDragNodeComplete(int32_t X, int32_t Y, QTreeWidgetItem* DestNode, TNodeDragDestination Destination);
  // Rows may have moved on screen.
  virtual void LayoutChanged() {}
  // Runs the platform drag of a node that left the tree (modal until the drop).
  virtual Qt::DropAction ExecNodeDrag(QDrag* Drag);

  void drawRow(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
  // The row painter: composes the row off-screen and copies it once.
  void PaintRow(QPainter* Painter, QTreeWidgetItem* Node, const QRect& RowRect, TCustomDrawState State);
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  void dragEnterEvent(QDragEnterEvent* Event) override;
  void dragMoveEvent(QDragMoveEvent* Event) override;
  void dragLeaveEvent(QDragLeaveEvent* Event) override;
  void dropEvent(QDropEvent* Event) override;
  void currentChanged(const QModelIndex& Current, const QModelIndex& Previous) override;
  void resizeEvent(QResizeEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void scrollContentsBy(int Dx, int Dy) override;
  bool viewportEvent(QEvent* Event) override;
  void rowsAboutToBeRemoved(const QModelIndex& Parent, int Start, int End) override;

 private:
  friend class TDragDestWindow;
  bool HasCollapsedAncestor(const QTreeWidgetItem* Node) const;
  void NodeAboutToGo(QTreeWidgetItem* Node);
  void UpdateCursor(const QPoint& Pos, Qt::MouseButtons Buttons);
  void DragOut();
  bool GripHit(QTreeWidgetItem* Node, const QPoint& Pos);

  bool FGridLines = false;
  bool FPermanentSelection = false;
  bool FFormatted = false;
  bool FOffice11 = false;
  bool FAutoSize = false;
  bool FHorizontalScroller = true;
  bool FShowScrollers = true;
  bool FRichMode = true;
  QPoint FLastOffset{-1, -1};
  int32_t FLastMouseY = -1;
  QFont FRowFont;
  QPainter* FPaintCanvas = nullptr;  // the row bitmap's painter while a row is painted
  int32_t FDrawLock = 0;
  QTreeWidgetItem* FResizeNode = nullptr;
  int32_t FResizeStartY = 0;
  int32_t FResizeHeight = 0;  // the factor the band shows, 0 before the first move
  QWidget* FResizeBand = nullptr;
  QTreeWidgetItem* FPressNode = nullptr;
  QTreeWidgetItem* FDropTargetNode = nullptr;
  QTreeWidgetItem* FHotStateNode = nullptr;  // the row whose check box is under the mouse
  QPoint FPressPos;
  bool FDragging = false;
  QTreeWidgetItem* FDragNode = nullptr;
  QTreeWidgetItem* FDragDestNode = nullptr;
  TNodeDragDestination FDragDestDestination = nddBefore;
  QTreeWidgetItem* FDragInsertLineNode = nullptr;
  TNodeDragDestination FDragInsertLineDestination = nddBefore;
  TDragDestWindow* FDragDestWindow = nullptr;
};

class TExTreeView : public TCustomExTreeView {
 public:
  using TCustomExTreeView::TCustomExTreeView;
};

}  // namespace tavex
