#pragma once
// Device-independent text measuring, wrapping and the drawing of multi-line
// labels at any size, rotation, skew, height ratio and mirroring, with a
// selection halo, an outline and a background box. Every extent is
// measured with one font at 2048 and scaled, so a label keeps its shape at
// any zoom.

#include <QFont>
#include <QString>
#include <cstdint>

#include "core/colours/colours.h"
#include "controls/properties/property_ids.h"
#include "controls/properties/property_types.h"
#include "core/geometry/records.h"

class QPainter;

namespace tavex {

// The map's current selection colour, read when a label's selection colour
// is -1; the map window sets it.
TColor SelectionColor();
void SetSelectionColor(TColor Value);

// The label arguments shared by the drawing routines.
struct TLabelStyle {
  bool Mirrored = false;
  double RatioXY = 1;
  double Skew = 0;
  bool AsPath = false;
  bool Outline = false;
  TColor OutlineColor = -1;
  int32_t OutlineWidth = 0;
  TColor SelectionColor = -1;
  bool Selected = false;
  TPointTextPlacement Placement = ptpLeftBottom;
  double Rotation = 0;  // radians, counter-clockwise on the screen
  double Size = 10;     // points
  uint8_t Charset = 1;
  TExtendedFontStyles Styles = 0;
  QString FontName;
};

void MeasureTextByName(const QString& Text, const QString& FontName, TExtendedFontStyles Styles, uint8_t Charset,
                       double Size, double& Width, double& Height);
void MeasureText(const QString& Text, const QFont& Font, double Size, double& Width, double& Height);
TPoint GetTextSize(const QString& Text, const QFont& Font, double Size);
double GetTextWidth(const QString& Text, const QFont& Font, double Size);
double GetTextHeight(const QString& Text, const QFont& Font, double Size);
double GetTextWidthByName(const QString& Text, const QString& FontName, TExtendedFontStyles Styles, double Size,
                          uint8_t Charset);
double GetTextHeightByName(const QString& Text, const QString& FontName, TExtendedFontStyles Styles, double Size,
                           uint8_t Charset);
int32_t GetFontTextHeight(const QString& Text, const QFont& Font);
TExtendedFontStyles FontStyles(const QFont& Font);

// Lines no wider than MaxWidth, each followed by CR LF.
QString WrapTextToWidth(const QString& Text, const QString& FontName, TExtendedFontStyles Styles, double Size,
                        uint8_t Charset, double MaxWidth);

// The area a label covers, Y pointing up: top-left, bottom-left and
// bottom-right corners.
struct TTextParallelogram {
  TDoublePoint P0, P1, P2;
};
TTextParallelogram GetTextParallelogram(const TDoublePoint& BasePoint, const QString& Text, const QString& FontName,
                                        bool Mirrored, double RatioXY, double Skew, TPointTextPlacement Placement,
                                        double Rotation, double Size, uint8_t Charset, TExtendedFontStyles Styles);

// Labels on a painter (device space, Y down). The painter's pen colour is
// the text colour; in opaque background mode a box in the background
// colour is painted behind the label.
void DrawTextAtPointEx(QPainter* DC, const TDoublePoint& Point, const QString& Text, const TLabelStyle& Style);
void DrawTextAtPoint(QPainter* DC, const TPoint& Point, const QString& Text, const TLabelStyle& Style);
// Face, styles and size come from the painter's font (size only when
// Style.Size is not positive).
void DrawTextAtSurfacePoint(QPainter* Canvas, const TSurfacePoint& Point, const QString& Text, TLabelStyle Style);
// As DrawTextAtSurfacePoint at an integer point; DrawCanvasText takes the
// size from the painter's font as well.
void DrawCanvasTextAt(QPainter* Canvas, const TPoint& Point, const QString& Text, const TLabelStyle& Style);
void DrawCanvasText(QPainter* Canvas, const TPoint& Point, const QString& Text, TLabelStyle Style);
// Moves an anchor by the height share of the placement (half the text's
// height for the middle row, all of it for the top row) and, WithDescent,
// by the font's descent, towards the bottom of the letters. Descent, when
// given, receives the descent used.
void OffsetTextForCanvas(QPainter* Canvas, TSurfacePoint& Point, const QString& Text, double* Descent,
                         bool WithDescent, TPointTextPlacement Placement, double Rotation, double Size);
void DrawTextInParallelogram(QPainter* DC, const TDoublePoint& P0, const TDoublePoint& P1, const TDoublePoint& P2,
                             const QString& Text, const TLabelStyle& Style);
void DrawTextLines(QPainter* DC, const TDoublePoint& TopPoint, const QString& Text, int32_t HaloExtra,
                   const TLabelStyle& Style);

}  // namespace tavex
