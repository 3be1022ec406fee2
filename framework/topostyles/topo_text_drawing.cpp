// Measuring, drawing and hit-testing map texts in font and text styles:
// every extent comes from the device-independent text routines, so a text
// keeps its shape at any zoom, and the drawn text fills exactly the region
// that the hit tests and bounds use.

#include <QFont>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "controls/drawing/text_drawing.h"
#include "core/geometry/interfaces.h"
#include "core/geometry/parallelograms.h"
#include "core/geometry/rects.h"
#include "framework/coordinates/transformator.h"
#include "framework/topostyles/topo_symbol_style.h"
#include "framework/topostyles/topo_text_style.h"

namespace tavex {

namespace {

// Close to the largest double, so a miss loses against any real distance when a caller looks for
// the nearest object.
constexpr double NothingHit = 1.7E308;

// Surface points keep their fractions, unlike the whole pixels of PointModelToDevice, so the text
// is not distorted by rounding its corners.
TDoublePoint TtdSurface(const TCoordinateTransformator& T, const TModelPoint& P) { return T.PointModelToSurface(P); }

// Where the placement point lies on a region: the share of the base line
// (1 at the right end) and of the left side (1 at the top).
void PlacementShares(TPointTextPlacement Placement, double& AlongBase, double& AlongSide) {
  // The placements are read as a 3 x 3 grid, so this depends on the order of the enumerators.
  // Value 0 gives shares 1 and 0: the point is the right end of the base line and the text lies to
  // its upper left. Value 5 gives column 2, row 1, shares 0 and 0.5: the middle of the left side.
  const int Col = int(Placement) % 3, Row = int(Placement) / 3;
  AlongBase = Col == 0 ? 1.0 : Col == 1 ? 0.5 : 0.0;
  AlongSide = Row == 0 ? 0.0 : Row == 1 ? 0.5 : 1.0;
}

}  // namespace

// The size is rounded to whole points and kept within 1..32767: 12.5 becomes 12, 13.5 becomes 14
// and 0.3 becomes 1. A size that is not finite also becomes 1, since converting it to int would be
// undefined.
void TTopoFontStyle::PrepareFont(QFont* Font) {
  if (!Font) return;
  Font->setFamily(FFontName);
  // Halves go to the even neighbour, as everywhere in the system.
  const double Points = std::nearbyint(DrawingSize());
  // A font cannot be smaller than a point; larger than the drawing system
  // takes is clipped rather than refused.
  Font->setPointSize(std::isfinite(Points) ? int(std::clamp(Points, 1.0, 32767.0)) : 1);
  Font->setBold(FontStyle() & ExtendedFontStyleBit(efsBold));
  Font->setItalic(FontStyle() & ExtendedFontStyleBit(efsItalic));
  Font->setUnderline(FontStyle() & ExtendedFontStyleBit(efsUnderline));
  Font->setStrikeOut(FontStyle() & ExtendedFontStyleBit(efsStrikeOut));
}

// Changes the canvas font and the pen's colour, keeping the pen's width and line style. Nothing is
// restored here; a caller that needs the old state saves it, as DrawAtPointCustom does.
void TTopoFontStyle::PrepareFont(QPainter* Canvas) {
  if (!Canvas) return;
  QFont F = Canvas->font();
  PrepareFont(&F);
  Canvas->setFont(F);
  QPen Pen = Canvas->pen();
  Pen.setColor(ToQColor(ColorToRGB(FFontColor)));
  Canvas->setPen(Pen);
}

// Measures with the unrounded DrawingSize, not with the whole-point font of PrepareFont, so widths
// grow evenly with the size.
double TTopoFontStyle::TextWidth(const QString& Text) {
  return GetTextWidthByName(Text, FFontName, FFontStyle, DrawingSize(), FFontCharset);
}

QString TTopoFontStyle::WrapText(const QString& Text, double MaxWidth) {
  return WrapTextToWidth(Text, FFontName, FFontStyle, DrawingSize(), FFontCharset, MaxWidth);
}

// The placement point of the text lands on BasePoint plus Offset. Corner 1 is the left end of the
// base line, corner 2 its right end and corner 0 the top of the left side; SetTextRegion relies on
// this order.
TModelParallelogram TTopoFontStyle::GetTextRegionCustom(const TModelPoint& BasePoint, const QString& Text,
                                                        const TModelPoint& Offset, TPointTextPlacement TextPlacement,
                                                        double Rotation, double Skew, double RatioXY, bool Mirrored) {
  const TTextParallelogram P =
      GetTextParallelogram(TDoublePoint{BasePoint.X + Offset.X, BasePoint.Y + Offset.Y}, Text, FFontName, Mirrored,
                           RatioXY, Skew, TextPlacement, Rotation, DrawingSize(), FFontCharset, FFontStyle);
  return TModelParallelogram{{P.P0, P.P1, P.P2}};
}

// The region is worked out in model units and its corners are then carried to the surface, so
// turns and zoom of the view apply to the text as a whole.
void TTopoFontStyle::DrawAtPointCustom(QPainter* Canvas, const TModelPoint& Point, const QString& Text,
                                       TPointTextPlacement TextPlacement, bool Transparent, TColor BackColor,
                                       const TModelPoint& Offset, double Rotation, double Skew, double RatioXY,
                                       bool Mirrored, const TCoordinateTransformator& Transformator,
                                       uint32_t Options, bool Locked) {
  if (!Canvas) return;
  // Font, pen, brush and background all change below; the matching restore gives them back, so no
  // return may be added in between.
  Canvas->save();
  PrepareFont(Canvas);
  const bool Wire = (Options & dcoDrawWireLine) != 0;
  const bool Selected = (Options & dcoPaintSelected) != 0;
  // Wire mode draws outlines without a background, even for a text that is not transparent.
  if (Transparent || Wire) {
    Canvas->setBackgroundMode(Qt::TransparentMode);
  } else {
    Canvas->setBackgroundMode(Qt::OpaqueMode);
    Canvas->setBackground(ToQColor(ColorToRGB(BackColor)));
  }
  const TModelParallelogram Region =
      GetTextRegionCustom(Point, Text, Offset, TextPlacement, Rotation, Skew, RatioXY, Mirrored);
  TLabelStyle Style;
  Style.Outline = Outline() || Wire;
  // -1 stands for no selection colour.
  Style.SelectionColor =
      !Selected ? -1 : Locked ? TTopoSymbolStyle::LockedSelectionColor : TTopoSymbolStyle::SelectionColor;
  Style.Selected = Selected;
  Style.Placement = TextPlacement;
  Style.Charset = FFontCharset;
  Style.Styles = FFontStyle;
  Style.FontName = FFontName;
  DrawTextInParallelogram(Canvas, TtdSurface(Transformator, Region.Corners[0]),
                          TtdSurface(Transformator, Region.Corners[1]), TtdSurface(Transformator, Region.Corners[2]),
                          Text, Style);
  if (Selected) {
    // The red dot, five pixels across, marks Point itself and not the offset text, so a selected
    // text shows what it is attached to.
    const TPoint P = Transformator.PointModelToDevice(Point);
    Canvas->setPen(Qt::NoPen);
    Canvas->setBrush(QColor(255, 0, 0));
    Canvas->drawEllipse(QRect(QPoint(P.X - 2, P.Y - 2), QPoint(P.X + 2, P.Y + 2)));
  }
  Canvas->restore();
}

void TTopoFontStyle::DrawAtPointCustom(QPainter* Canvas, const TModelPoint& Point, const QString& Text,
                                       TPointTextPlacement TextPlacement, double Rotation,
                                       const TCoordinateTransformator& Transformator, uint32_t Options, bool Locked) {
  // The background colour 0 has no effect, because the text is drawn transparent.
  DrawAtPointCustom(Canvas, Point, Text, TextPlacement, true, 0, TModelPoint{0, 0}, Rotation, 0, 1.0, false,
                    Transformator, Options, Locked);
}

void TTopoTextStyle::DrawAtPoint(QPainter* Canvas, const TModelPoint& Point, const QString& Text,
                                 const TCoordinateTransformator& Transformator, uint32_t Options, bool Locked) {
  DrawAtPointCustom(Canvas, Point, Text, FTextPlacement, FTransparent, FBackColor, FOffset, FRotation, FSkew, FRatioXY,
                    FMirrored, Transformator, Options, Locked);
}

TModelParallelogram TTopoTextStyle::GetTextRegion(const TModelPoint& BasePoint, const QString& Text) {
  return GetTextRegionCustom(BasePoint, Text, FOffset, FTextPlacement, FRotation, FSkew, FRatioXY, false);
}

// An offset can carry the text away from its base point; IncludeBasePoint widens the rectangle to
// cover both.
TModelRect TTopoTextStyle::TextBounds(const TModelPoint& BasePoint, const QString& Text, bool IncludeBasePoint) {
  const TModelRect R = ModelParallelogramBounds(GetTextRegion(BasePoint, Text));
  return IncludeBasePoint ? IncludePointInModelRect(R, BasePoint) : R;
}

// The size of the plain text, before rotation, skew and RatioXY; SetTextRegion compares a region's
// sides with it.
void TTopoTextStyle::TextSize(const QString& Text, double& Width, double& Height) {
  MeasureTextByName(Text, FontName(), FontStyle(), FontCharset(), DrawingSize(), Width, Height);
}

double TTopoTextStyle::TextHeight(const QString& Text) {
  double W = 0, H = 0;
  TextSize(Text, W, H);
  return H;
}

// Yields no graded distance: the answer is InsideDistance for a hit and NothingHit for a miss. The
// cheap region test comes first, so the text is drawn only for points inside its region.
double TTopoTextStyle::DistanceTo(const TModelPoint& BasePoint, const TModelPoint& MeasurePoint, const QString& Text,
                                  const TCoordinateTransformator* Transformator, double InsideDistance) {
  if (!PointInModelParallelogram(MeasurePoint, GetTextRegion(BasePoint, Text))) return NothingHit;
  // Without a transformator, or when the size on the view is below 20, the whole region counts as
  // a hit. A drawing size of 2 at view scale 8 gives 16 and stops here.
  if (!Transformator || DrawingSize() * Transformator->ViewScale() < 20) return InsideDistance;
  // The text drawn so that MeasurePoint falls on the middle pixel of a
  // 3 x 3 probe; ink on that pixel or on one of its four neighbours hits.
  QImage Probe(3, 3, QImage::Format_RGB32);
  // Almost black but not quite, so that black text still differs from it.
  Probe.fill(ToQColor(ColorToRGB(0x010000)));
  // Read back from the image, so the comparison below uses the value as the image stores it.
  const QRgb Background = Probe.pixel(0, 0);
  const TModelPoint Centre = Transformator->PointDeviceToModel(TPoint{1, 1});
  // Moves the text by the way from MeasurePoint to the probe's centre. With the base at X 3, the
  // measured point at 5 and the centre at 10, the text goes to 8, still 2 left of the point.
  const TModelPoint Shifted{BasePoint.X + Centre.X - MeasurePoint.X, BasePoint.Y + Centre.Y - MeasurePoint.Y};
  {
    QPainter P(&Probe);
    // Drawn without options: a selection halo or the red dot would be taken for ink.
    DrawAtPoint(&P, Shifted, Text, *Transformator, 0, false);
  }
  static constexpr int Probes[5][2] = {{1, 1}, {0, 1}, {2, 1}, {1, 0}, {1, 2}};
  for (const auto& XY : Probes)
    if (Probe.pixel(XY[0], XY[1]) != Background) return InsideDistance;
  // Inside the region but between the strokes, so whatever lies under the text can be picked.
  return NothingHit;
}

// Works back from a region to the offset, rotation, skew, ratio and font size that give it, as
// GetTextRegion does the other way.
void TTopoTextStyle::SetTextRegion(const TModelPoint& BasePoint, const QString& Text,
                                   const TModelParallelogram& Region) {
  // An empty text has no width or height to compare the region with, so the style stays unchanged.
  if (Text.isEmpty()) return;
  double W = 0, H = 0;
  // Measured before any setter runs: the factors below are relative to the present font size.
  TextSize(Text, W, H);
  double L1 = 0, L2 = 0, Rotation = 0, Skew = 0;
  bool Mirrored = false;
  EllipseParameters(Region, L1, L2, Rotation, Skew, Mirrored);
  // The placement point of the region goes where GetTextRegion puts it:
  // at the base point plus the offset.
  double AlongBase = 0, AlongSide = 0;
  PlacementShares(FTextPlacement, AlongBase, AlongSide);
  const TModelPoint& C0 = Region.Corners[0];
  const TModelPoint& C1 = Region.Corners[1];
  const TModelPoint& C2 = Region.Corners[2];
  // Starts at the left end of the base line and adds the shares of both sides. For C1 (0, 0), C2
  // (10, 0), C0 (0, 4) and shares 0.5 and 0.5 the anchor is (5, 2).
  const TModelPoint Anchor{C1.X + AlongBase * (C2.X - C1.X) + AlongSide * (C0.X - C1.X),
                           C1.Y + AlongBase * (C2.Y - C1.Y) + AlongSide * (C0.Y - C1.Y)};
  // The setters below run inside this bracket, which closes when the method returns.
  TUpdateBracket Update(this, QStringLiteral("Изменение положения текста"));
  SetOffset(TModelPoint{Anchor.X - BasePoint.X, Anchor.Y - BasePoint.Y});
  SetRotation(Rotation);
  SetSkew(Skew);
  // W, H and K are divisors below; with a zero among them the position is still taken, but ratio
  // and size stay.
  if (W != 0 && L1 != 0 && H != 0) {
    try {
      // The font size follows the width and the ratio makes up the difference in height. A text of
      // 10 x 4 put into 20 x 4 gives K = 2 and the ratio 1 / 2: the font doubles and the height
      // remains 4 * 2 * 0.5 = 4.
      const double K = L1 / W;
      SetRatioXY((L2 / H) / K);
      SetFontSize(FontSize() * K);
    } catch (const std::exception&) {
      // Offset, rotation and skew stay; a size the font cannot take does not.
    }
  }
}

// Carries the style through the convertor by converting the corners of a sample region and reading
// the parameters back from them.
void TTopoTextStyle::Convert(ICoordinateConvertor* Convertor, const QString& Text) {
  if (!Convertor) return;
  // SetTextRegion ignores an empty text, so a letter takes its place and the style is converted
  // all the same.
  const QString T = Text.isEmpty() ? QStringLiteral("M") : Text;
  const TModelPoint Origin{0, 0};
  TModelParallelogram R = GetTextRegion(Origin, T);
  // Subtracting the image of the origin removes the convertor's shift: a style has no position,
  // and the shift would otherwise end up in its offset. If the origin goes to (5, -3) and a corner
  // to (7, -3), the corner becomes (2, 0).
  const TModelPoint O = Convertor->Convert(Origin);
  for (TModelPoint& C : R.Corners) {
    const TModelPoint P = Convertor->Convert(C);
    C = TModelPoint{P.X - O.X, P.Y - O.Y};
  }
  // The region included the offset, so the offset is turned and scaled along with the text.
  SetTextRegion(Origin, T, R);
}

}  // namespace tavex
