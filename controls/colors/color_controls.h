#pragma once
// The composite colour picker: six ways of choosing one colour (hue bar with
// a saturation/brightness field, hue-by-saturation field or hue wheel with a
// brightness slider, RGB and CMY cubes, and a grid of the 51 colour scales),
// one page per way, all sharing ColorValue.

#include <QLabel>
#include <QWidget>
#include <functional>
#include <memory>

#include "controls/colors/color_cube.h"
#include "controls/colors/color_panels.h"
#include "core/widgets/combo_edit.h"

namespace tavex {

enum TColorControlType { ctHSBHue, ctHSBBrightness, ctHSBWheel, ct3DAdditive, ct3DSubtractive, ctPalette };

// A grid of equal cells with one current cell, 1-pixel grid lines and a
// 2-pixel sunken border; moving the current cell asks OnSelectCell first.
class TPaletteGrid : public QWidget {
 public:
  explicit TPaletteGrid(QWidget* Parent = nullptr);

  int ColCount() const { return FColCount; }
  void SetColCount(int Value);
  int RowCount() const { return FRowCount; }
  void SetRowCount(int Value);
  int DefaultColWidth() const { return FDefaultColWidth; }
  void SetDefaultColWidth(int Value);
  int DefaultRowHeight() const { return FDefaultRowHeight; }
  void SetDefaultRowHeight(int Value);
  int Col() const { return FCol; }
  int Row() const { return FRow; }
  // Move the current cell when OnSelectCell allows; false when refused.
  bool SetCol(int Value) { return MoveCurrent(Value, FRow); }
  bool SetRow(int Value) { return MoveCurrent(FCol, Value); }
  bool MoveCurrent(int ACol, int ARow);
  int ClientWidth() const { return width() - 2 * BorderWidth; }
  int ClientHeight() const { return height() - 2 * BorderWidth; }
  void SetClientHeight(int Value) { resize(width(), Value + 2 * BorderWidth); }
  QRect CellRect(int ACol, int ARow) const;
  // The cell under a point, false outside the cells.
  bool MouseToCell(QPoint P, int& ACol, int& ARow) const;

  static constexpr int BorderWidth = 2;

  std::function<void(int ACol, int ARow, bool& CanSelect)> OnSelectCell;
  std::function<void(QPainter& Canvas, int ACol, int ARow, const QRect& Rect)> OnDrawCell;
  // Sets Key to 0 to consume it.
  std::function<void(int& Key, Qt::KeyboardModifiers Shift)> OnKeyDown;
  std::function<void(Qt::MouseButtons Buttons, QPoint P)> OnMouseMove;

 protected:
  void paintEvent(QPaintEvent* E) override;
  void keyPressEvent(QKeyEvent* E) override;
  void mousePressEvent(QMouseEvent* E) override;
  void mouseMoveEvent(QMouseEvent* E) override;
  bool event(QEvent* E) override;

 private:
  int FColCount = 5, FRowCount = 5;
  int FDefaultColWidth = 64, FDefaultRowHeight = 24;
  int FCol = 0, FRow = 0;
};

// The palette list: the scale names with a preview gradient of each.
class TPaletteComboEdit : public TComboEdit {
 public:
  explicit TPaletteComboEdit(QWidget* Parent = nullptr);
  std::function<void(QPainter& Canvas, int Index, const QRect& Rect, bool Selected, bool EditPart)> OnDrawItem;

 protected:
  void paintEvent(QPaintEvent* E) override;
};

class TColorControls : public TCustomBufferedPanel {
 public:
  explicit TColorControls(QWidget* Parent = nullptr);
  ~TColorControls() override;

  TColorControlType ColorControlType() const { return FColorControlType; }
  // 255 re-applies the current type (shows its page with the value pushed in).
  void SetColorControlType(int Value);
  TColor ColorValue() const { return FColorValue; }
  void SetColorValue(TColor Value);
  int PaletteIndex() const;
  void SetPaletteIndex(int Value);
  int PaletteColorIndex() const;
  void SetPaletteColorIndex(int Value);
  TPanelNotifyEvent OnChange;

  // While loading, ColorValue is only stored; Loaded pushes it into the pages.
  void BeginLoading() { FLoading = true; }
  void Loaded();

  void ArrangeControls();
  void UpdateControls();

  // The parts, for the dialog and for tests.
  TBufferedPanel* Page(int I) const;  // 1..4
  TColorCube* ColorCube() const { return FColorCube; }
  TColorMultiplier* ColorMultiplier2() const { return FColorMultiplier2; }
  TColorBar* ColorBar() const { return FColorBar; }
  TColorCircle* ColorCircle1() const { return FColorCircle1; }
  TColorMultiplier* ColorMultiplier1() const { return FColorMultiplier1; }
  TColorCircle* ColorCircle2() const { return FColorCircle2; }
  TPaletteGrid* DrawGrid() const { return FDrawGrid; }
  TPaletteComboEdit* ComboBox() const { return FComboBox; }
  // The visible page (1..4).
  int VisiblePage() const;

  TColor PaletteCellColor(int ACol, int ARow) const;
  bool IsOutOfPalette(int Index) const;

 protected:
  void Paint(QPainter& Canvas) override;
  void resizeEvent(QResizeEvent* E) override;

 private:
  void Setup();
  void ShowPage(int I);
  void CircleChange();
  void CircleMultiplierChange();
  void BarChange();
  void HueBarChange();
  void CubeChange();
  void CubeMultiplierChange();
  void PaletteGridSelectCell(int ACol, int ARow, bool& CanSelect, bool FromGrid);
  void PaletteListChange();
  void DrawPaletteCell(QPainter& Canvas, int ACol, int ARow, const QRect& Rect);
  void PaletteGridMouseMove(Qt::MouseButtons Buttons, QPoint P);
  void PaletteGridKeyDown(int& Key, Qt::KeyboardModifiers Shift);
  void DrawPaletteItem(QPainter& Canvas, int Index, const QRect& Rect, bool Selected, bool EditPart);
  void SetValueGuarded(TColor Value);

  TColorControlType FColorControlType = ctHSBHue;
  QImage FBitmap[51];
  TPaletteGrid* FDrawGrid = nullptr;
  TBufferedPanel* FBufferedPanel1 = nullptr;
  TBufferedPanel* FBufferedPanel2 = nullptr;
  TBufferedPanel* FBufferedPanel3 = nullptr;
  TBufferedPanel* FBufferedPanel4 = nullptr;
  QLabel* FLabel = nullptr;
  TPaletteComboEdit* FComboBox = nullptr;
  TColorCube* FColorCube = nullptr;
  TColorMultiplier* FColorMultiplier2 = nullptr;
  TColorBar* FColorBar = nullptr;
  TColorCircle* FColorCircle1 = nullptr;
  TColorMultiplier* FColorMultiplier1 = nullptr;
  TColorCircle* FColorCircle2 = nullptr;
  TColor FColorValue = clWhite;
  bool FSizeUpdated = false;
  bool FUpdating = false;
  bool FLoading = false;
  bool FInGridSelect = false;
};

}  // namespace tavex
