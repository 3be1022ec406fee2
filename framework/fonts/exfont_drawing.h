#pragma once
// Drawing of ex-font symbol items on a QPainter in device pixels: single
// figures, whole symbols with their states, contacts and selection halo, the
// built-in set of 25 symbols, the marker of a missing item, and figures
// prepared once in device space for drawing many times (patterned lines).
// Drawing is aliased, as the stored symbols were designed for. A painter in
// a raster-operation composition mode (XOR and the like) stands for a
// non-copy drawing mode: texts and zero-length lines are then left out.
// Everything runs on the thread that owns the painter.

#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "core/colours/colours.h"
#include "framework/fonts/exfont_draw_params.h"
#include "framework/fonts/exfont_figures.h"
#include "framework/fonts/exfont_items.h"
#include "framework/fonts/exfont_manager.h"

namespace tavex {

// Symbols of the built-in set (handle ExFontStandardSymbols).
inline constexpr int ExFontBuiltInSymbolCount = 25;

// Drawing settings shared by all drawing calls.
TColor GetExSelectionColor();
// Returns the previous colour.
TColor SetExSelectionColor(TColor Color);
// Pixels added to every pen width when drawing selected.
inline constexpr int ExSelectionWidth = 6;
void SetExFillOrigin(const QPoint& Point);
void GetExFillOrigin(QPoint& Point);

// A figure's colour for the record: its fixed colour, a guide colour
// (dotted), a colour of the record, or the selection colour when selected;
// false when the record's colour is none (the figure is not drawn).
bool ExFigureColor(const TExFontFigure& Figure, const TExDrawParams& DrawRecord, bool Selected, TColor& Color,
                   bool& Dotted);

// Whether the painter draws in plain copy mode (not a raster operation).
bool ExPainterCopyMode(const QPainter* DC);

// Pen, brush and font selection pairs: the select call returns what the
// painter had, the restore call puts it back. Calls nest strictly.
QPen SelectExPen(QPainter* DC, Qt::PenStyle Style, int Width, TColor Color);
void RestoreExPen(QPainter* DC, const QPen& Pen);
QBrush SelectExBrush(QPainter* DC, Qt::BrushStyle Style, TColor Color);
void RestoreExBrush(QPainter* DC, const QBrush& Brush);
// Height in pixels (cell height); Styles bits bold, italic, underline,
// strike-out; Escapement in tenths of a degree is kept by the caller.
QFont SelectExFont(QPainter* DC, int Height, uint8_t Styles, uint8_t Charset, const QString& FaceName);
void RestoreExFont(QPainter* DC, const QFont& Font);

// The marker drawn where an item is missing: an optional frame and the
// item's number SignIndex + 1.
void DrawMissingItemMark(QPainter* DC, int X, int Y, bool Selected, bool Framed, int SignIndex, int HalfSize);

// A picture of a bitmap figure stretched into Rect. BMP and ICO are decoded
// under an allocation limit; enhanced metafiles are played. Mode is the
// composition used for bitmaps (copy, AND or XOR). A picture that does not
// decode draws nothing.
void DrawExPicture(QPainter* DC, const QRect& Rect, const TFigurePicture& Picture,
                   QPainter::CompositionMode Mode = QPainter::CompositionMode_SourceOver);

// A text in a rectangle: Corners are the device corners (X1,Y1), (X2,Y1),
// (X2,Y2), (X1,Y2) of the symbol rectangle, W and H its size in pixels (H
// signed, positive when Y2 is above Y1). The text fills 77 % of the width
// (less when it would be taller than the rectangle) and hangs from the
// upper edge, aligned 0 centre, 1 left, 2 right.
struct TExTextInRect {
  std::array<QPoint, 4> Corners;
  double W = 0;
  double H = 0;
  QString Text;
  uint8_t FontStyles = 0;
  QString FontName;
  uint8_t FontCharset = 204;
  uint8_t TextAlignment = 0;
};
void DrawTextInRect(QPainter* DC, const TExTextInRect& T, TColor Color, float Rotation, bool Mirror, bool Selected);

// One figure with the symbol origin at (X, Y). ContactLetter is the letter
// number of a contact figure (0 is "A"), or -1.
void DrawExFigure(QPainter* DC, int X, int Y, const TExFontFigure& Figure, const TExDrawParams& DrawRecord,
                  bool Selected, double DeviceScale, int ContactLetter = -1);

// A symbol item of the font Handle with its anchor at (X, Y); a selected
// item is drawn first as its selection halo, then normally on top.
void DrawExSymbol(QPainter* DC, HExFont Handle, int X, int Y, const TExDrawParams& DrawRecord, bool Selected,
                  double DeviceScale, bool UseMapScale = false, double MapScale = 1.0, bool DrawContacts = false);

// Figures transformed once to device space around the origin (0, 0), then
// drawn as often as needed; each copy is placed by translating the painter.
struct TExPreparedFigure {
  TFigureKind Kind = fkPoint;
  TColor Color = 0;
  int PenWidth = 0;
  bool Dotted = false;
  uint8_t AdjustColor = 0;
  std::vector<QPoint> Points;  // points, ends, corners, or start and end rays
  QRect Rect;                  // circles, arcs and pictures
  char16_t Symbol = 0;
  int Height = 0;
  uint8_t FontStyles = 0;
  QString FontName;
  uint8_t FontCharset = 204;
  const TFigurePicture* Picture = nullptr;  // owned by the figure list
  TExTextInRect Text;                       // text in rectangle (text resolved)
};

class TExPreparedFigures {
 public:
  // Replaces the records by the figures' (contacts and hidden figures
  // left out).
  void Prepare(const TFigures& Figures, const TExDrawParams& DrawRecord, bool Selected, double DeviceScale);
  void Draw(QPainter* DC, const TExDrawParams& DrawRecord, bool Selected) const;
  size_t Count() const { return FRecords.size(); }
  const std::vector<TExPreparedFigure>& Records() const { return FRecords; }

 private:
  std::vector<TExPreparedFigure> FRecords;
};

// The shared prepared buffer of the drawing unit.
void PrepareExFigures(const TFigures& Figures, const TExDrawParams& DrawRecord, bool Selected, double DeviceScale);
void DrawPreparedFigures(QPainter* DC, const TExDrawParams& DrawRecord, bool Selected);
size_t PreparedExFigureCount();

// Caps of a built-in symbol (colours used and radius); false outside 0..24.
bool GetBuiltInSymbolCaps(int SignIndex, TExFontItemCaps& Caps);

}  // namespace tavex
