#pragma once
// TRichGrid: the plug-in's editable table. A report-style list that behaves
// like a grid: a current cell (row and column), every cell painted by the
// grid with per-cell colours, fonts and images from events and the
// formatted-text mark-up, and in-place editing with any widget that a column
// or an event supplies.
//
// Columns keep their original index (the position at which they were
// created); cells, the current column and all events use it. The screen
// order differs only after the user drags headers (off by default).

#include <QPointer>
#include <QRect>
#include <QTreeWidget>
#include <functional>
#include <memory>
#include <vector>

#include "core/colours/colours.h"
#include "core/formatted/formatted_text.h"
#include "platform/system/exception.h"

class QPainter;

namespace tavex {

namespace ui {
class TImageList;
}

enum TGridColumnStyle {
  gcsFormatted,
  gcsFormattedEndEllipsis,
  gcsSimple,
  gcsSimpleEndEllipsis,
  gcsSimplePathEllipsis,
  gcsOwnerDraw
};

class TRichGrid;

class TGridColumn {
 public:
  TGridColumn(TRichGrid* Grid, int OriginalIndex);

  int OriginalIndex() const { return FOriginalIndex; }
  // Position on the screen.
  int Index() const;
  QString Caption() const;
  void SetCaption(const QString& Value);
  int Width() const;
  void SetWidth(int Value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  // The widget that edits this column's cells; forgotten when destroyed.
  QWidget* Editor() const { return FEditor; }
  void SetEditor(QWidget* Value) { FEditor = Value; }
  TGridColumnStyle Style() const { return FStyle; }
  void SetStyle(TGridColumnStyle Value);
  // Background of the column's cells; clDefault means none.
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);

 private:
  TRichGrid* FGrid;
  int FOriginalIndex;
  TAlignment FAlignment = taLeftJustify;
  QPointer<QWidget> FEditor;
  TGridColumnStyle FStyle = gcsFormattedEndEllipsis;
  TColor FColor = clDefault;
};

struct TGridCell {
  int Column = -1;
  int Row = -1;
  bool operator==(const TGridCell&) const = default;
};

class TRichGrid : public QTreeWidget {
  Q_OBJECT

 public:
  explicit TRichGrid(QWidget* Parent = nullptr);
  ~TRichGrid() override;

  // ---- properties ----
  bool AutoEdit() const { return FAutoEdit; }
  void SetAutoEdit(bool Value) { FAutoEdit = Value; }
  bool AllowEdit() const { return FAllowEdit; }
  void SetAllowEdit(bool Value);
  int ColumnsWidth() const;
  void SetColumnsWidth(int Value);
  bool StoredColumnsWidth() const { return ColumnCount() == 0 && FColumnsWidth != 50; }
  int ColumnCount() const { return int(FColumns.size()); }
  void SetColumnCount(int Value);
  int RowCount() const { return topLevelItemCount(); }
  void SetRowCount(int Value);
  int Column() const { return FColumn; }
  void SetColumn(int Value);
  int Row() const;
  void SetRow(int Value);
  bool ScrollBars() const { return FScrollBars; }
  void SetScrollBars(bool Value);
  bool GridLines() const { return FGridLines; }
  void SetGridLines(bool Value);
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool Value);
  // Image lists (borrowed): item images, state images.
  ui::TImageList* SmallImages() const { return FSmallImages; }
  void SetSmallImages(ui::TImageList* Value);
  ui::TImageList* StateImages() const { return FStateImages; }
  void SetStateImages(ui::TImageList* Value);

  // Item pictures: the item's image and state image, and the sub-items'.
  void SetItemImage(int Row, int ImageIndex);
  void SetItemStateIndex(int Row, int StateIndex);
  void SetSubItemImage(int Row, int SubItem, int ImageIndex);
  // Number of sub-items a row has (texts after the caption).
  int SubItemCount(int Row) const;

  // ---- columns ----
  TGridColumn* AddColumn(const QString& Caption, int Width = -1);
  // The column at a screen position.
  TGridColumn* Columns(int Index) const { return GetViewColumn(Index); }
  TGridColumn* GetColumnByOriginal(int OriginalIndex) const;
  int GetColumnIndexByOriginal(int OriginalIndex) const;
  TGridColumn* GetViewColumn(int Position) const;

  // ---- cells ----
  // Raises EListError "Неверный номер ячейки грида" outside the grid.
  QString Cells(int Column, int Row);
  void SetCells(int Column, int Row, const QString& Text);
  QRect CellRect(int Column, int Row) const;
  TGridCell CellAtPos(const QPoint& Point) const;  // viewport coordinates
  void EnsureRowVisible(int Row);
  void EnsureColumnVisible(int Column);
  void EnsureCellVisible(int Column, int Row);

  void InvalidateCurrentCell();
  void InvalidateCurrentRow();
  void InvalidateCurrentColumn();
  void InvalidateCell(int Column, int Row);
  void InvalidateRow(int Row);
  void InvalidateColumn(int Column);

  // ---- editing ----
  QWidget* Editor() const { return FEditor; }
  bool StoppingEdit() const { return FStoppingEdit; }
  bool IsEditing() const { return FEditor != nullptr; }
  void StartEdit(QTreeWidgetItem* Item = nullptr);
  void StopEdit(bool Accept);
  // The painter while cells are painted (for OnDrawCell).
  QPainter* Canvas() const { return FCanvas; }

  // ---- events ----
  std::function<void(TRichGrid* Sender, int Row, int Column, bool& CanSelect)> OnSelectCell;
  std::function<void(TRichGrid* Sender, int Row, int Column, bool Selected, QFont& Font, TColor& FontColor,
                     TColor& BackgroundColor)>
      OnGetCellLook;
  std::function<void(TRichGrid* Sender, int Row, int Column, bool Selected, int& ImageIndex, int& StateIndex)>
      OnGetCellImages;
  std::function<void(TRichGrid* Sender, int Row, int Column, int ImageIndex, int StateIndex, const QRect& Rect,
                     bool& DefaultDraw)>
      OnDrawCell;
  std::function<void(TRichGrid* Sender, int Row, int Column, QString& Text)> OnGetCellText;
  std::function<void(TRichGrid* Sender, int Row, int Column, const QString& CellText, const QRect& CellRect,
                     QWidget*& Editor, bool& AllowEdit)>
      OnStartEdit;
  std::function<void(TRichGrid* Sender, int Row, int Column, QString& CellText, bool Accept)> OnStopEdit;
  std::function<void(TRichGrid* Sender, int Column)> OnColumnResized;

  // Custom events: the posted start-edit request and the width change of a
  // header item.
  static constexpr int StartEditMessage = 1025;
  static constexpr int ColumnResizedMessage = 1026;

 protected:
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  friend class TGridColumn;
  QString CellText(int Column, int Row);
  void StoreCellText(int Column, int Row, const QString& Text);
  bool AllowSelect(int Column, int Row);
  void CurrentRowChanged(QTreeWidgetItem* current);
  void MoveColumnByKey(int Position);
  void PostStartEdit(const QString& Text, int Key, Qt::KeyboardModifiers Modifiers);
  void EditorFocusChanged(QWidget* now);
  void WatchEditor(QWidget* editor, bool watch);
  void PaintCell(QPainter& p, QTreeWidgetItem* item, int row, int position) const;
  bool InGrid(const TGridCell& cell) const;

  std::vector<std::unique_ptr<TGridColumn>> FColumns;  // by original index
  bool FAllowEdit = true;
  bool FAutoEdit = true;
  int FColumn = 0;
  QPointer<QWidget> FEditor;
  QPointer<QWidget> FEditorOldParent;
  bool FEditorExitAttached = false;
  int FColumnsWidth = 50;
  TGridCell FLastGoodCell;
  bool FStoppingEdit = false;
  bool FStartingEdit = false;
  bool FInSelectCheck = false;
  bool FDestroying = false;
  bool FScrollBars = true;
  bool FGridLines = true;
  bool FHideSelection = false;
  std::vector<int> FPendingResized;
  ui::TImageList* FSmallImages = nullptr;
  ui::TImageList* FStateImages = nullptr;
  mutable QPainter* FCanvas = nullptr;
};

}  // namespace tavex
