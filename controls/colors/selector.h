#pragma once
// The drop-down selector: a box the height of an edit field that shows the
// current value as a picture, an arrow button at its right edge, and a popup
// (by default a grid of equal cells, one per value) that opens below or above
// the box without taking the focus. Only one selector popup is open at a time
// in the process. Descendants size the grid, paint the cells and the value.

#include <QImage>
#include <QPointer>
#include <QToolButton>
#include <QWidget>
#include <cstdint>
#include <functional>

namespace tavex {

namespace ui {
class TImageList;
}
class TPopupWindow;
class TCustomSelector;

enum TSelectorStyle { ssSimple, ssDropDown };
enum TBorderStyle { bsNone, bsSingle };

using TSelectorNotifyEvent = std::function<void(TCustomSelector* Sender)>;
using TSelectorDropDownEvent = std::function<void(TCustomSelector* Sender, bool& Handled)>;
using TSelectorCloseUpEvent = std::function<void(TCustomSelector* Sender, bool ValueSelected)>;
using TPaintCellEvent = std::function<void(TCustomSelector* Sender, QPainter& Canvas, const QRect& Rect, int Col, int Row)>;
using TPaintValueEvent = TPaintCellEvent;

// The grid inside the popup.
class TPopupImage : public QWidget {
 public:
  explicit TPopupImage(TCustomSelector* Selector);
  uint8_t Counter = 0;  // mouse releases seen since the popup was shown
  TCustomSelector* SelectorGrid;
  // The popup as last painted (the grid without the hot-track frame).
  const QImage& Buffer() const { return FBuffer; }

 protected:
  void paintEvent(QPaintEvent* E) override;
  void mouseMoveEvent(QMouseEvent* E) override;
  void mouseReleaseEvent(QMouseEvent* E) override;

 private:
  QImage FBuffer;
};

// Fills the box: frame, focus frame and value.
class TSelectorImage : public QWidget {
 public:
  explicit TSelectorImage(TCustomSelector* Selector);
  TCustomSelector* SelectorGrid;

 protected:
  void paintEvent(QPaintEvent* E) override;
  void mousePressEvent(QMouseEvent* E) override;
  void mouseMoveEvent(QMouseEvent* E) override;
  void mouseReleaseEvent(QMouseEvent* E) override;
  void leaveEvent(QEvent* E) override;
};

// The arrow button; only its painting differs from a tool button.
class TComboButton : public QToolButton {
 public:
  explicit TComboButton(QWidget* Parent);

 protected:
  void paintEvent(QPaintEvent* E) override;
};

class TCustomSelector : public QWidget {
 public:
  explicit TCustomSelector(QWidget* Parent = nullptr);
  ~TCustomSelector() override;

  // --- Properties
  bool AutoHeight() const { return FAutoHeight; }
  void SetAutoHeight(bool Value);
  bool ShowFocusRect() const { return FShowFocusRect; }
  void SetShowFocusRect(bool Value) { FShowFocusRect = Value; }
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  TSelectorStyle Style() const { return FStyle; }
  void SetStyle(TSelectorStyle Value);
  bool None() const { return FNone; }
  void SetNone(bool Value);
  // The list is not owned; its owner clears it here before freeing it.
  ui::TImageList* Images() const { return FImages; }
  void SetImages(ui::TImageList* Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  bool TabStop() const { return focusPolicy() != Qt::NoFocus; }
  void SetTabStop(bool Value) { setFocusPolicy(Value ? Qt::StrongFocus : Qt::NoFocus); }

  int GridColCount() const { return FGridColCount; }
  void SetGridColCount(int N);
  int GridRowCount() const { return FGridRowCount; }
  void SetGridRowCount(int N);
  int GridColWidth() const { return FGridColWidth; }
  int GridRowHeight() const { return FGridRowHeight; }
  int CurCol() const { return FCurCol; }
  int CurRow() const { return FCurRow; }
  void SetCurCol(int ACol) { SelectCell(ACol, FCurRow); }
  void SetCurRow(int ARow) { SelectCell(FCurCol, ARow); }

  TSelectorDropDownEvent OnDropDown;
  TSelectorCloseUpEvent OnCloseUp;
  TSelectorNotifyEvent OnChange;

  // --- Operations
  virtual void DropDown();
  virtual void CloseUp(bool ValueSelected);
  virtual void SelectCell(int ACol, int ARow);
  bool IsDroppedDown() const;
  // The selector whose popup is open, nil when none.
  static TCustomSelector* ActiveSelector();

  TPopupWindow* PopupWindow() const { return FPopupWindow; }
  QWidget* PopupControl() const { return FPopupImage; }
  TSelectorImage* SelectorImage() const { return FSelectorImage; }
  QWidget* ButtonWidget() const { return FSpdButton; }
  QWidget* ButtonContainer() const { return FButton; }
  // The size of the popup grid.
  QSize PopupImageSize() const;

  virtual void HotTrackCell(int ACol, int ARow, const QRect& Rect);
  virtual void MouseToCell(int X, int Y, int& ACol, int& ARow) const;
  virtual void GetCellsRect(int ACol1, int ARow1, int ACol2, int ARow2, QRect& Rect) const;
  virtual void GetCellRect(int ACol, int ARow, QRect& Rect) const;
  virtual void GetValueRect(QRect& Rect) const;
  // The cell frame shown while the mouse is over a cell, -1 when none.
  int LastCol() const { return FLastCol; }
  int LastRow() const { return FLastRow; }

 protected:
  friend class TPopupImage;
  friend class TSelectorImage;
  friend class TSelectorPopupCloser;

  virtual void PaintValue(QPainter& Canvas, const QRect& Rect, int ACol, int ARow);
  // Drawn over the shown popup grid after the hot-track frame.
  virtual void PaintPopupOverlay(QPainter& Canvas) { (void)Canvas; }
  virtual void Change();
  virtual QWidget* GetPopupControl() { return nullptr; }
  // A descendant's own popup control in place of the grid (the constructor
  // cannot ask a descendant); the selector does not free it.
  void ReplacePopupControl(QWidget* Control);
  virtual void ShowPopup();
  void ButtonClick();
  void SelectCellAt(int X, int Y);
  void AdjustSize();
  void UpdateButtonBounds();
  void SetGridColWidth(int Value) { FGridColWidth = std::max(Value, 1); }
  void SetGridRowHeight(int Value) { FGridRowHeight = std::max(Value, 1); }

  void keyPressEvent(QKeyEvent* E) override;
  void focusInEvent(QFocusEvent* E) override;
  void focusOutEvent(QFocusEvent* E) override;
  void resizeEvent(QResizeEvent* E) override;
  void moveEvent(QMoveEvent* E) override;
  void changeEvent(QEvent* E) override;
  bool event(QEvent* E) override;

  TPaintCellEvent FOnPaintCell;
  TPaintValueEvent FOnPaintValue;

 private:
  bool OwnsWidget(const QWidget* W) const;

  ui::TImageList* FImages = nullptr;
  int FImageIndex = -1;
  int FGridColCount = 4;
  int FGridColWidth = 12;
  int FGridRowCount = 4;
  int FGridRowHeight = 12;
  TSelectorStyle FStyle = ssSimple;
  QPointer<QWidget> FPopupImage;
  TPopupWindow* FPopupWindow = nullptr;
  TSelectorImage* FSelectorImage = nullptr;
  QWidget* FButton = nullptr;
  TComboButton* FSpdButton = nullptr;
  uint8_t FCurCol = 0;
  uint8_t FCurRow = 0;
  bool FAutoHeight = true;
  bool FLastAppHint = true;
  TBorderStyle FBorderStyle = bsSingle;
  bool FShowFocusRect = true;
  bool FAutoValueGraying = true;
  bool FNone = false;
  int FLastCol = -1;
  int FLastRow = -1;
  QObject* FCloser = nullptr;
  bool FOpenedUpward = false;
};

}  // namespace tavex
