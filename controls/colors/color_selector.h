#pragma once
// The colour selector: a drop-down of 210 fixed colours in three groups, 16
// custom colours kept in the settings store, and an other-colours field that
// opens the colour dialog. The value may also be no colour (clNone, when
// allowed) or undefined (-1, a mixed selection of the inspector).

#include <QImage>
#include <functional>

#include "controls/colors/selector.h"
#include "core/colours/colours.h"

namespace tavex {

class TColorSelector : public TCustomSelector {
 public:
  explicit TColorSelector(QWidget* Parent = nullptr);

  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  bool AllowNone() const { return FAllowNone; }
  void SetAllowNone(bool Value);
  // No colour: Color is clNone.
  bool None() const { return FColor == clNone; }
  void SetNone(bool Value);
  // Undefined: Color is -1.
  bool Undefined() const { return FColor == -1; }
  void SetUndefined(bool Value);

  void SelectCell(int ACol, int ARow) override;
  void HotTrackCell(int ACol, int ARow, const QRect& Rect) override;
  void MouseToCell(int X, int Y, int& ACol, int& ARow) const override;
  void GetCellsRect(int ACol1, int ARow1, int ACol2, int ARow2, QRect& Rect) const override;
  // The colour of a palette or custom cell; clNone for the none cell.
  TColor CellColor(int ACol, int ARow) const;
  // The colour whose code the popup shows (-1: dashes); unset while the
  // mouse has not been over a cell.
  bool HasHotCode() const { return FHotCodeSet; }
  TColor HotCode() const { return FHotCode; }

 protected:
  void ShowPopup() override;
  void PaintPopupOverlay(QPainter& Canvas) override;

 private:
  void PaintColorCell(QPainter& Canvas, const QRect& Rect, int Col, int Row);
  void PaintColorValue(QPainter& Canvas, const QRect& Rect);

  TColor FColor = clBlack;
  bool FAllowNone = false;
  bool FHotCodeSet = false;
  TColor FHotCode = -1;
};

// The 16 custom colours, read once from the settings store ("Custom colors",
// "Color #1".."Color #16") and written back after every change.
TColor GetCustomColor(int Index);  // 0 outside 0..15
void SetCustomColor(int Index, TColor Color);  // ignored outside 0..15
void SaveCustomColors();
// Forgets the loaded colours so the next use reads the store again.
void ReloadCustomColors();

// The colour dialog the other-colours field opens: true with NewColor when
// the user confirmed a colour. The library's colour dialog unless replaced.
using TOtherColorDialog = std::function<bool(TColor Color, TColor& NewColor)>;
extern TOtherColorDialog OtherColorDialog;
// Opens the dialog; a confirmed colour moves to the front of the custom
// colours (from where it was, or pushing the last one out). Cancelling
// changes nothing.
bool PickOtherColor(TColor Color, TColor& NewColor);

// Replaces the palette popup of every colour selector when assigned.
extern std::function<void(TColorSelector* Selector)> ColorSelectorDropDownHook;

// The other-colours picture: 87 by 30, a code line "RGB=(00h,00h,00h)", the
// caption line, and at y = 22 the 17 glyphs (0..9, A..F, dash) of 5 by 8
// pixels; transparent where it is not ink.
const QImage& OtherColorBitmap();
void DrawNoneCellMark(QPainter& Canvas, const QRect& Rect);

}  // namespace tavex
