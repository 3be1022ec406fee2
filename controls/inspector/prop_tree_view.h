#pragma once
// The two-column tree under the property inspector: names with the tree's
// indentation on the left, a value cell on the right, an optional extra area
// after it. Column borders are dragged with the mouse; the value cell is
// painted and the in-place editor placed through virtual operations, so the
// class knows nothing of properties.

#include <QTreeWidget>
#include <cstdint>
#include <functional>

#include "controls/trees/ex_tree_view.h"

namespace tavex {

class TCustomPropTreeView : public TExTreeView {
 public:
  explicit TCustomPropTreeView(QWidget* Parent = nullptr);

  // The name column: its width from the tree's left edge (unscrolled),
  // at least MinSourceWidth and leaving MinParamWidth to the values.
  int32_t SourceWidth() const { return FSourceWidth; }
  void SetSourceWidth(int32_t Value);
  // The value column: the rest of the client width, or a width of its own
  // when the extra area follows it.
  int32_t ParamWidth() const;
  void SetParamWidth(int32_t Value);
  int32_t TreeWidth() const { return ParamWidth() + FSourceWidth; }
  int32_t MinSourceWidth() const { return FMinSourceWidth; }
  void SetMinSourceWidth(int32_t Value);
  int32_t MinParamWidth() const { return FMinParamWidth; }
  void SetMinParamWidth(int32_t Value);
  bool ShowExtraArea() const { return FShowExtraArea; }
  void SetShowExtraArea(bool Value);
  bool AllowSourceResizing = true;
  std::function<void(TCustomPropTreeView* Sender)> OnSourceResize;

  int32_t GetValueLeft() const;
  int32_t GetExtraAreaLeft() const;
  // 1 on the name/value splitter, 2 on the value/extra border (within 3
  // pixels), else -1.
  int32_t GetColumnResizeHit(const QPoint& Pos);
  // The value cell of a node in viewport coordinates.
  QRect ValueRect(const QTreeWidgetItem* Node) const;

 protected:
  virtual bool CanResizeColumns(QTreeWidgetItem*, bool) { return true; }
  virtual void DrawExtraArea(QTreeWidgetItem*, QPainter*, const QRect&, TCustomDrawState) {}
  virtual void DrawValueArea(QTreeWidgetItem*, QPainter*, const QRect&, TCustomDrawState) {}
  // Places (and shows) the editor of the selected row over Rect; Parent is
  // the tree's viewport.
  virtual void ShowNodeEditor(QTreeWidgetItem*, QWidget*, const QRect&) {}
  virtual void HideNodeEditor(QTreeWidgetItem*) {}
  // A column border is being dragged.
  bool ColumnResizing() const { return FResizeMode == 1 || FResizeMode == 2; }

  void DrawCustomArea(QPainter* Canvas, const QRect& Rect, QTreeWidgetItem* Node, TCustomDrawState State) override;
  // Editor placement: after scrolling, resizing, column and selection changes.
  void LayoutChanged() override;
  std::optional<QCursor> GetCursorAt(int32_t X, int32_t Y) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void currentChanged(const QModelIndex& Current, const QModelIndex& Previous) override;
  void rowsAboutToBeRemoved(const QModelIndex& Parent, int Start, int End) override;
  // The selection handling of this class, for descendants that skip it at times.
  void SelectionChanged(QTreeWidgetItem* Now);

 private:
  void ApplySourceWidth(int32_t Value);
  int32_t FSourceWidth = 250;
  int32_t FWantedSourceWidth = 250;  // as asked, before the client's clamp
  int32_t FParamWidth = 100;
  int32_t FMinSourceWidth = 100;
  int32_t FMinParamWidth = 100;
  bool FShowExtraArea = false;
  int32_t FResizeMode = -1;
  int32_t FResizeStartX = 0;
  int32_t FResizeStartWidth = 0;
  QTreeWidgetItem* FLastNode = nullptr;
};

}  // namespace tavex
