#pragma once
// The framework's general tree control on QTreeWidget: rows of several
// heights that the user drags at their bottom edge, per-node backgrounds,
// drawing locks, and drag and drop of nodes with a floating insertion line
// that the owner turns into a move.

#include <QPointer>
#include <QTreeWidget>
#include <cstdint>
#include <functional>

#include "core/colours/colours.h"

namespace tavex {

class TCustomExTreeView;

enum TNodeDragDestination { nddBefore, nddAfter, nddInside };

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
  // A row's height is being dragged.
  bool ResizingNode() const { return FResizeNode != nullptr; }

  // --- drag and drop ---
  bool DragSameLevel = false;
  bool DragInsertLine = true;
  QTreeWidgetItem* DragNode() const { return FDragNode; }
  QTreeWidgetItem* DragDestNode() const { return FDragDestNode; }
  TNodeDragDestination DragDestDestination() const { return FDragDestDestination; }
  QTreeWidgetItem* DragInsertLineNode() const { return FDragInsertLineNode; }
  TNodeDragDestination DragInsertLineDestination() const { return FDragInsertLineDestination; }
  TDragDestWindow* DragDestWindow() const { return FDragDestWindow; }
  bool Dragging() const { return FDragging; }
  // The cursor of the drag now: no drop without a target, an arrow over the
  // dragged node itself, else the move cursor.
  Qt::CursorShape DragCursorShape() const;

  // A drag of Node starts (also for drags started by the owner).
  void StartDragNode(QTreeWidgetItem* Node);
  // Returns whether the drop is accepted at the point.
  bool DragOver(QObject* Source, int32_t X, int32_t Y);
  void DragDrop(QObject* Source, int32_t X, int32_t Y);
  // Ends the drag without a drop (Esc, or the drag left for good).
  void EndDrag();
  void ValidateDragNode(int32_t X, int32_t Y, QTreeWidgetItem*& DestNode, TNodeDragDestination& Destination);
  void SetDragInsertLine(QTreeWidgetItem* DestNode, TNodeDragDestination Destination);
  // The row of Node down to its last visible descendant.
  QRect DisplayRectWithChildren(QTreeWidgetItem* Node) const;

  TMeasureNodeEvent OnMeasureNode;
  TNodeResizeEvent OnNodeResize;
  TGetNodeBackgroundEvent OnGetNodeBackground;
  TDragNodeValidateEvent OnDragNodeValidate;
  TDragNodeCompleteEvent OnDragNodeComplete;
  TTreeDragDropEvent OnDragDrop;

 protected:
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

  void drawRow(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void scrollContentsBy(int Dx, int Dy) override;
  void rowsAboutToBeRemoved(const QModelIndex& Parent, int Start, int End) override;

 private:
  friend class TDragDestWindow;
  bool HasCollapsedAncestor(const QTreeWidgetItem* Node) const;
  void NodeAboutToGo(QTreeWidgetItem* Node);

  int32_t FDrawLock = 0;
  QTreeWidgetItem* FResizeNode = nullptr;
  int32_t FResizeStartY = 0;
  int32_t FResizeStartFactor = 1;
  QTreeWidgetItem* FPressNode = nullptr;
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
