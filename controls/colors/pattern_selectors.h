#pragma once
// Two small grid selectors on the drop-down selector base: the fill pattern
// selector (66 monochrome 8 by 8 patterns in a foreground and a background
// colour) and the text placement selector (where a label sits relative to
// its point). Beside them, the cached pictures of text placements at a point
// and along a line, the pattern bitmaps, and the kind and character sets of
// installed font families.

#include <QImage>
#include <QList>
#include <QStringList>

#include "controls/colors/selector.h"
#include "controls/properties/property_types.h"
#include "core/colours/colours.h"

namespace tavex {

constexpr int PatternCount = 66;

class TBrushSelector : public TCustomSelector {
 public:
  explicit TBrushSelector(QWidget* Parent = nullptr);

  uint8_t BrushIndex() const { return uint8_t(CurRow() * 11 + CurCol()); }
  // Ignored from 66 on.
  void SetBrushIndex(uint8_t Value);
  TColor BrushForeColor() const { return FBrushForeColor; }
  void SetBrushForeColor(TColor Value);
  TColor BrushBackColor() const { return FBrushBackColor; }
  void SetBrushBackColor(TColor Value);
  // The current pattern (see PatternBitmap).
  const QImage* BrushBitmap() const;

 private:
  void PaintPattern(QPainter& Canvas, const QRect& Rect, int Col, int Row);
  TColor FBrushForeColor = clWhite;
  TColor FBrushBackColor = 0x808000;
};

class TTextAlignSelector : public TCustomSelector {
 public:
  explicit TTextAlignSelector(QWidget* Parent = nullptr);

  TTextLocation TextLocation() const;
  void SetTextLocation(int Value);
  void GetCellRect(int ACol, int ARow, QRect& Rect) const override;

 private:
  void PaintAlignCell(QPainter& Canvas, const QRect& Rect, int Col, int Row);
  void PaintAlignValue(QPainter& Canvas, const QRect& Rect, int Col, int Row);
};

// The 528 by 8 monochrome strip of all patterns (bit 1 = background).
const QImage& PatternStrip();
// Pattern Index as an 8 by 8 monochrome bitmap shared by all callers (the
// next call with another index overwrites it); nil from 66 on.
const QImage* PatternBitmap(int Index);
// The rows of a pattern, top to bottom, high bit leftmost; 1 = background.
const uint8_t* PatternRows(int Index);
// The pattern in two colours (0 bits foreground, 1 bits background).
QImage PatternImage(int Index, TColor ForeColor, TColor BackColor);

// Text placement at a point: 123 by 13 for tlAuto, 34 by 12 for the others,
// an empty picture outside the type. Cached, transparent where not drawn.
const QImage& TextLocationBitmap(int Location);
// Text placement along a line (0..11 in the order of TLineTextPlacement),
// 48 by 10; an empty picture outside.
const QImage& GetLineTextBitmap(int Placement);

// The kind code of an installed font family: 1 device, 2 raster, 3 other
// outline, 4 TrueType, 5 OpenType with TrueType outlines, 6 OpenType with
// other outlines; 0 when it is not installed. The family list and the
// character set names themselves are those of the font property kinds.
int FontFamilyKind(const QString& FaceName);

// A list of names with a number each (the character set of a script name).
struct TFontNameList {
  QStringList Names;
  QList<int> Objects;
  int Count() const { return int(Names.size()); }
  void Clear() {
    Names.clear();
    Objects.clear();
  }
};
// Fills List with the character sets of an outline face; a face without
// any (raster faces, unknown names) gets "Default" with 1. Answers the count
// found, or 0, the index of the added "Default".
int FillFontCharsets(const QString& FaceName, TFontNameList* List);

}  // namespace tavex
