/*
 * Turns stored symbol figures into device-pixel painter calls. A symbol draw picks the figure list
 * for the item's scale and state, maps each figure through one origin, scale, rotation and mirror
 * into a device-space record, and then paints that record. Prepared drawing splits the same path
 * in two: records are built once around the origin and painted later, each time shifted by the
 * painter's translation. The selection colour, the fill origin and one prepared buffer are
 * file-wide state without locking, so they belong to the drawing thread. Painter state changed
 * while drawing figures and symbols is saved first and restored on exit.
 */
#include "framework/fonts/exfont_drawing.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPainterPath>
#include <QPaintDevice>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "controls/drawing/metafile.h"
#include "controls/drawing/text_drawing.h"
#include "framework/coordinates/fill_bands.h"
#include "framework/coordinates/path_parts.h"
#include "framework/coordinates/stroke_runs.h"
#include "framework/fonts/exfont_manager.h"

namespace tavex {

namespace {

TColor GSelectionColor = 0x808080;
QPoint GFillOrigin(0, 0);
TExPreparedFigures GPrepared;

// Pictures of symbols are small; a stored picture claiming more is refused.
constexpr int MaxExPictureMegabytes = 64;

QColor DeviceColor(TColor C) { return ToQColor(ColorToRGB(C)); }

// Circles and filled circles, like rectangles and filled rectangles, reach the same painter call
// later on, so this answer, which decides the brush, is what makes one hollow and the other solid.
bool IsFilledKind(TFigureKind Kind) {
  switch (Kind) {
    case fkPolygon:
    case fkFillRectangle:
    case fkFillCircle:
    case fkPie:
    case fkChord:
    case fkFillBezier:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Dotted is written on every path, but Color is left untouched when the result is false. A figure
// whose record colour is none stays hidden even when selected, because that case returns before
// the selection colour is applied.
bool ExFigureColor(const TExFontFigure& F, const TExDrawParams& R, bool Selected, TColor& Color, bool& Dotted) {
  Dotted = false;
  switch (F.AdjustColor) {
    case 255:
      Color = TColor(F.FixedColor);
      break;
    case 8:
      Color = 0x00FFFF;
      Dotted = true;
      break;
    case 9:
      Color = 0x000000;
      Dotted = true;
      break;
    default: {
      // The mask keeps the index inside the four record colours whatever byte was stored; an
      // AdjustColor of 5, for example, picks Colors[1].
      const TColor C = TColor(R.Colors[F.AdjustColor & 3]);
      if (C == clNone) return false;
      Color = C;
    }
  }
  // This comes after the switch so that a selected guide figure takes the selection colour but
  // remains dotted.
  if (Selected) Color = GSelectionColor;
  return true;
}

namespace {

// Maps symbol units, Y upwards, to device pixels, Y downwards. With origin (100, 100), Scale 2 and
// no rotation or mirroring, the symbol point (5, 3) lands on (110, 94).
struct TDeviceMap {
  int X, Y;
  double Scale;  // pixels per symbol unit
  float Rotation;
  bool Mirror;
  QPoint operator()(double PX, double PY) const {
    int32_t DX, DY;
    SymbolPointToDevice(Mirror, DX, DY, X, Y, Rotation, Scale, PX, PY);
    return {DX, DY};
  }
  QPoint operator()(const TSinglePoint& P) const { return (*this)(P.x, P.y); }
};

// An integer translation of the painter is taken out of its transform and
// returned, so that a figure drawn at an origin and one placed there by a
// translation reach the rasteriser with the same coordinates (curves are
// flattened from absolute values) and give the same pixels.
QPoint FoldIntegerTranslation(QPainter* DC) {
  // The caller has to add the returned offset to its coordinates and must have saved the painter,
  // since the transform is reset here. A scaled, rotated or fractional transform, or a shift
  // beyond 1e9, is left in place and gives a zero offset; the limit keeps the casts to int in
  // range.
  const QTransform T = DC->worldTransform();
  if (T.type() != QTransform::TxTranslate) return {};
  const double DX = T.dx(), DY = T.dy();
  if (DX != std::round(DX) || DY != std::round(DY) || std::fabs(DX) > 1e9 || std::fabs(DY) > 1e9) return {};
  DC->setWorldTransform(QTransform());
  return QPoint(int(DX), int(DY));
}

// Works on a copy because the stored records are drawn again at other places. The text corners
// move along with the points, as text in a rectangle is positioned from them alone.
TExPreparedFigure Translated(const TExPreparedFigure& P, const QPoint& Off) {
  TExPreparedFigure Q = P;
  for (QPoint& Point : Q.Points) Point += Off;
  for (QPoint& Point : Q.Text.Corners) Point += Off;
  Q.Rect.translate(Off);
  return Q;
}

// The saved painter state, restored on every exit.
class TPainterGuard {
 public:
  // DC must not be null, so callers test it before creating the guard. Copying is disabled because
  // a second destructor would restore a state that was saved only once.
  explicit TPainterGuard(QPainter* DC) : FDC(DC) { FDC->save(); }
  ~TPainterGuard() { FDC->restore(); }
  TPainterGuard(const TPainterGuard&) = delete;
  TPainterGuard& operator=(const TPainterGuard&) = delete;

 private:
  QPainter* FDC;
};

// Negative widths become 0, which Qt draws as a cosmetic pen one pixel wide, so very thin figures
// stay visible at small scales.
QPen ExPen(const QColor& Color, int Width, bool Dotted) {
  QPen P(Color, std::max(Width, 0), Dotted ? Qt::DotLine : Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  return P;
}

// Device extents far beyond any device are cut down, so that sums of
// saturated values cannot overflow.
constexpr int64_t MaxDeviceExtent = int64_t(1) << 28;
// The limit is 2^29 on either side, so the sum or difference of two clipped values still fits in
// an int.
int DeviceClip(int64_t V) { return int(std::clamp<int64_t>(V, -2 * MaxDeviceExtent, 2 * MaxDeviceExtent)); }

// The rectangle of half sizes HW, HH round C, inclusive-exclusive as a
// device draws it.
QRect CentredRect(const QPoint& C, int HW, int HH) {
  // QRect counts its last pixel as inside, hence the - 1: a centre of 100 with half size 5 gives
  // 95 to 104, ten pixels wide. A zero or negative half size gives an empty rectangle. The sums
  // are made in 64 bits before they are clipped.
  const int64_t W = std::clamp<int64_t>(HW, 0, MaxDeviceExtent), H = std::clamp<int64_t>(HH, 0, MaxDeviceExtent);
  return QRect(QPoint(DeviceClip(C.x() - W), DeviceClip(C.y() - H)),
               QPoint(DeviceClip(C.x() + W - 1), DeviceClip(C.y() + H - 1)));
}

QRect CircleRect(const QPoint& C, int R) { return CentredRect(C, R, R); }

// Angles of Qt (sixteenths of a degree, counter-clockwise on the screen)
// from the start and end rays of an arc, running counter-clockwise.
void ArcAngles(const QRect& R, const QPoint& Start, const QPoint& End, int& A, int& Span) {
  // The centre is taken from the floating rectangle: for pixels 95 to 104 it is 100, while the
  // integer QRect centre would be 99 and tilt both rays. Y is negated in Deg because device Y
  // grows downwards.
  const QPointF C = QRectF(R).center();
  auto Deg = [&](const QPoint& P) { return std::atan2(-(P.y() - C.y()), P.x() - C.x()) * 180 / std::numbers::pi; };
  double S = Deg(Start), E = Deg(End);
  // The difference is brought into the range above 0 up to 360, so the arc runs counter-clockwise
  // from start to end. A start at 90 degrees and an end at 0 give -90, then 270, a span of 4320
  // sixteenths. Coinciding rays give a full turn.
  double D = E - S;
  while (D <= 0) D += 360;
  if (D > 360) D = 360;
  A = int(std::lround(S * 16));
  Span = int(std::lround(D * 16));
}

void DrawArcKind(QPainter* DC, TFigureKind Kind, const QRect& R, const QPoint& Start, const QPoint& End) {
  int A, Span;
  ArcAngles(R, Start, End, A, Span);
  if (Kind == fkArc)
    DC->drawArc(R, A, Span);
  else if (Kind == fkPie)
    DC->drawPie(R, A, Span);
  else
    DC->drawChord(R, A, Span);
}

QPainterPath BezierPath(const std::vector<QPoint>& P) {
  QPainterPath Path;
  if (P.empty()) return Path;
  Path.moveTo(P[0]);
  // Each step needs two control points and an end point, and an incomplete tail is ignored: of six
  // points, 0 to 3 make one curve and 4 and 5 are dropped. Writing i + 2 on the left avoids an
  // unsigned underflow for short lists.
  for (size_t i = 1; i + 2 < P.size(); i += 3) Path.cubicTo(P[i], P[i + 1], P[i + 2]);
  return Path;
}

// Uses the pen and brush already set by DrawPrepared. A filled curve in a guide colour is only
// outlined, with a straight line joining its last point to its first; otherwise the closed path is
// drawn with both pen and brush.
void DrawBezierKind(QPainter* DC, TFigureKind Kind, const std::vector<QPoint>& P, bool Guide) {
  if (P.size() < 2) return;
  const QPainterPath Path = BezierPath(P);
  if (Kind == fkBezier) {
    StrokePathInParts(*DC, Path, DC->pen());
  } else if (Guide) {
    StrokePathInParts(*DC, Path, DC->pen());
    DC->drawLine(P.back(), P.front());
  } else {
    QPainterPath Closed = Path;
    Closed.closeSubpath();
    DrawPathInParts(*DC, Closed);
  }
}

// Number counts from 0, so of two fields number 1 gives the second. A negative or too large number
// gives an empty text, which DrawTextInRect then skips.
QString StringField(const QString& Strings, int Number) {
  if (Number < 0) return {};
  const QStringList Fields = Strings.split(QChar(0x0001));
  return Number < Fields.size() ? Fields[Number] : QString();
}

void DrawCharText(QPainter* DC, const QPoint& P, char16_t Symbol, int Height, uint8_t Styles, uint8_t Charset,
                  const QString& FontName, const QColor& Color, float Rotation, bool Mirror, bool Selected) {
  TLabelStyle St;
  St.Size = Height;
  // Mirroring reverses the sense of rotation: 30 degrees becomes 330. The glyph itself is not
  // mirrored.
  St.Rotation = (Mirror ? 360.0 - Rotation : double(Rotation)) * std::numbers::pi / 180;
  St.Placement = ptpCenter;
  St.Charset = Charset;
  St.Styles = Styles & 0x0F;
  St.FontName = FontName.isEmpty() ? QString::fromLatin1(ExFontDefaultFontName) : FontName.toUpper();
  St.Selected = Selected;
  St.SelectionColor = GSelectionColor;
  DC->save();
  DC->setPen(Color);
  DrawTextAtPoint(DC, TPoint{P.x(), P.y()}, QString(QChar(Symbol)), St);
  DC->restore();
}

// The cross arms and the circle share the size A, the letter has height B, and both are at least
// one pixel so that a contact never vanishes. With DeviceScale 10 and Size 12, A is 10 and B is
// 12. The cross is drawn first, so the filled circle covers its middle and leaves the four ends
// showing.
void DrawContact(QPainter* DC, const QPoint& C, double DeviceScale, float Size, int ContactLetter) {
  const int A = int(std::clamp<int64_t>(SaturatedRound(DeviceScale * Size / 12), 1, MaxDeviceExtent));
  const int B = int(std::clamp<int64_t>(SaturatedRound(DeviceScale * Size / 10), 1, MaxDeviceExtent));
  const int cx = C.x(), cy = C.y();
  DC->setPen(ExPen(QColor(255, 0, 0), 1, false));
  DC->setBrush(Qt::NoBrush);
  DC->drawLine(DeviceClip(int64_t(cx) - A), DeviceClip(int64_t(cy) - A), DeviceClip(int64_t(cx) + A),
               DeviceClip(int64_t(cy) + A));
  DC->drawLine(DeviceClip(int64_t(cx) + A), DeviceClip(int64_t(cy) - A), DeviceClip(int64_t(cx) - A),
               DeviceClip(int64_t(cy) + A));
  DC->setBrush(QColor(255, 255, 0));
  DC->drawEllipse(CircleRect(C, A));
  if (ContactLetter < 0 || !ExPainterCopyMode(DC)) return;
  TLabelStyle St;
  St.Size = B;
  St.Placement = ptpCenter;
  St.Charset = 204;
  St.FontName = QString::fromLatin1(ExFontDefaultFontName);
  DC->setPen(DeviceColor(0x800000));
  // The letter is centred three quarters of its height above the contact, 9 pixels up for a height
  // of 12. The product is made in 64 bits because B may be as large as 2^28.
  DrawTextAtPoint(DC, TPoint{cx, DeviceClip(int64_t(cy) - int64_t(B) * 3 / 4)}, QString(QChar(u'A' + ContactLetter)), St);
}

// The selection frame of a picture: a wide pen in the selection colour and
// a checked brush of the selection colour on white.
void DrawPictureSelectionFrame(QPainter* DC, const QRect& R) {
  QImage Pattern(8, 8, QImage::Format_RGB32);
  const QRgb Sel = DeviceColor(GSelectionColor).rgb();
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      // Only even rows hold white pixels: columns 0, 2, 4, 6 in row 0, then 1, 3, 5, 7 in row 2,
      // and so on. That makes 16 of the 64 pixels white and the rest selection colour.
      const bool Set = y % 2 == 0 && (x + (y / 2) % 2) % 2 == 0;
      Pattern.setPixel(x, y, Set ? qRgb(255, 255, 255) : Sel);
    }
  DC->setPen(ExPen(DeviceColor(GSelectionColor), ExSelectionWidth, false));
  DC->setBrush(QBrush(Pattern));
  DC->drawRect(R);
}

void DrawPictureFigure(QPainter* DC, const QRect& R, const TFigurePicture& Picture, bool Selected) {
  const bool Copy = ExPainterCopyMode(DC);
  const auto Saved = DC->compositionMode();
  if (Selected) {
    DrawPictureSelectionFrame(DC, R);
    // The frame must be drawn first. Combining the picture with AND leaves the frame pattern
    // visible where the picture is white and black where the picture is black.
    DrawExPicture(DC, R, Picture,
                  Copy ? QPainter::RasterOp_SourceAndDestination : QPainter::RasterOp_SourceXorDestination);
  } else {
    DrawExPicture(DC, R, Picture, Copy ? QPainter::CompositionMode_SourceOver : QPainter::RasterOp_SourceXorDestination);
  }
  DC->setCompositionMode(Saved);
}

// Dividing by 20 is the usual Size / 10 halved, because CentredRect takes half sizes. A picture 32
// wide with BitmapScale 1, Size 10 and DeviceScale 1 has a half width of 16.
QRect PictureRect(const QPoint& C, const TBitmapFigure& F, double DeviceScale, float Size) {
  const QSize PS = F.Picture.Size();
  const int HW = SaturatedRound(DeviceScale * PS.width() * F.BitmapScale * Size / 20);
  const int HH = SaturatedRound(DeviceScale * PS.height() * F.BitmapScale * Size / 20);
  return CentredRect(C, HW, HH);
}

// Hollow and filled rectangles share the polygon call, as the brush is already chosen. They are
// drawn from four mapped corners rather than as a QRect so that they can be rotated.
void DrawPolyKind(QPainter* DC, TFigureKind Kind, const std::vector<QPoint>& P, bool Guide) {
  switch (Kind) {
    case fkPolyline:
      StrokePolylineInRuns(*DC, P.data(), int(P.size()), false);
      break;
    case fkPolygon:
    case fkRectangle:
    case fkFillRectangle:
      DrawPolygonInParts(*DC, P.data(), int(P.size()));
      break;
    default:
      DrawBezierKind(DC, Kind, P, Guide);
  }
}

void DrawLineKind(QPainter* DC, const QPoint& A, const QPoint& B) {
  if (A == B) {
    if (ExPainterCopyMode(DC)) DC->drawPoint(A);
  } else {
    DC->drawLine(A, B);
  }
}

// Built-in symbols: outlines in units of +-10.
using TOutline = std::vector<std::pair<double, double>>;
// These outlines are given with Y upwards and pass through TDeviceMap, so they rotate and mirror
// with the record. The house goes beyond 10 units, up to 12.
const TOutline BuiltInSquare{{-10, 10}, {10, 10}, {10, -10}, {-10, -10}};
const TOutline BuiltInTriangle{{-10, -8}, {10, -8}, {0, 10}};
const TOutline BuiltInArrow{{-10, 5}, {0, 5}, {0, 10}, {10, 0}, {0, -10}, {0, -5}, {-10, -5}};
const TOutline BuiltInHouse{{-8, -10}, {-8, 0}, {-12, 0}, {0, 12}, {3, 8}, {3, 11},
                            {7, 11},   {7, 5},  {12, 0},  {8, 0}, {8, -10}};

// Up to 19 the numbers run in pairs, an even one hollow and the odd one after it filled with
// Colors[1]. S is the radius in pixels that matches 10 symbol units, so circles placed from S line
// up with lines and polygons placed through Map.
void DrawBuiltInSymbol(QPainter* DC, int X, int Y, const TExDrawParams& R, bool Selected, double DeviceScale) {
  const int S = int(std::clamp<int64_t>(SaturatedRound(DeviceScale * R.Size), 0, MaxDeviceExtent));
  const TDeviceMap Map{X, Y, DeviceScale * R.Size / 10, R.Rotation, R.Mirror};
  const QColor PenColor = DeviceColor(Selected ? GSelectionColor : TColor(R.Colors[0]));
  const QColor BrushColor = DeviceColor(Selected ? GSelectionColor : TColor(R.Colors[1]));
  const QColor CentreColor = DeviceColor(Selected ? GSelectionColor : TColor(R.Colors[2]));
  const int N = R.SignIndex;
  DC->setPen(ExPen(PenColor, SaturatedRound(DeviceScale) + (Selected ? ExSelectionWidth : 0), false));
  DC->setBrush(N % 2 == 1 ? QBrush(BrushColor) : QBrush(Qt::NoBrush));
  const QPoint C(X, Y);
  auto Polygon = [&](const TOutline& O) {
    std::vector<QPoint> P;
    for (const auto& [x, y] : O) P.push_back(Map(x, y));
    DC->drawPolygon(P.data(), int(P.size()));
  };
  auto Line = [&](double x1, double y1, double x2, double y2) { DrawLineKind(DC, Map(x1, y1), Map(x2, y2)); };
  switch (N) {
    case 0:
    case 1:
      DC->drawEllipse(CircleRect(C, S));
      break;
    case 2:
    case 3:
      Polygon(BuiltInSquare);
      break;
    case 4:
    case 5:
      Polygon(BuiltInTriangle);
      break;
    case 6:
    case 7:
      DC->drawEllipse(CircleRect(C, S));
      Line(0, 10, 0, -10);
      Line(10, 0, -10, 0);
      break;
    case 8:
    case 9:
      Polygon(BuiltInSquare);
      Line(10, 10, -10, -10);
      Line(-10, 10, 10, -10);
      break;
    case 10:
    case 11:
      DC->drawEllipse(CircleRect(C, S));
      DC->setBrush(CentreColor);
      // The rounding is integer: a radius of 10 gives an inner circle of 3.
      DC->drawEllipse(CircleRect(C, (S + 1) / 3));
      break;
    case 12:
    case 13:
      Polygon(BuiltInArrow);
      break;
    case 14:
    case 15:
      // The enclosing circle has one and a half times the radius, 15 for S of 10. S is at most
      // 2^28, so 3 * S fits in an int. The circle uses the brush set above; the brush is changed
      // only afterwards, for the arrow inside.
      DC->drawEllipse(CircleRect(C, (3 * S) / 2));
      DC->setBrush(CentreColor);
      Polygon(BuiltInArrow);
      break;
    case 16:
    case 17:
      Line(-10, 0, 5, 0);
      Polygon({{10, 0}, {5, 3}, {5, -3}});
      break;
    case 18:
    case 19:
      Polygon(BuiltInHouse);
      break;
    case 20:
    case 21:
    case 22:
    case 23: {
      // Tail is where the barbs start along the shaft and Half how far they spread: 20 uses 5 and
      // 4, 21 uses 5 and 2, 22 uses 0 and 5, 23 uses 0 and 3.
      const double Tail = N < 22 ? 5 : 0;
      const double Half = N == 20 ? 4 : N == 21 ? 2 : N == 22 ? 5 : 3;
      Line(-10, 0, 11, 0);
      Line(Tail, Half, 10, 0);
      Line(Tail, -Half, 10, 0);
      break;
    }
    case 24:
      Line(10, 10, -10, -10);
      Line(-10, 10, 10, -10);
      break;
    default:
      break;
  }
}

// The figure list of the item's variant, or nullptr when absent.
const TFigures* VariantFigures(const TExFontItem& Item, int ScaleIndex, int StateIndex) {
  // The scale index is checked before the scales list is fetched, and the state index against that
  // list's own count. An entry that is not a TSymbol counts as absent, like an index out of range.
  if (ScaleIndex < 0 || ScaleIndex >= Item.ScaleCount()) return nullptr;
  const TExFontItemScales* Scales = Item.GetScalesList(ScaleIndex);
  if (StateIndex < 0 || StateIndex >= Scales->Count()) return nullptr;
  const auto* Symbol = dynamic_cast<const TSymbol*>(Scales->ItemsList[StateIndex].get());
  return Symbol ? &Symbol->Figures : nullptr;
}

// Draws one pass, either the halo or the normal picture. It relies on DrawExSymbol having turned
// away negative numbers of the built-in set, as only the upper bound is tested here. The painter
// is left to the callers and the figure functions to save.
void DrawSymbolPass(QPainter* DC, HExFont Handle, int X, int Y, const TExDrawParams& R, bool Selected,
                    double DeviceScale, bool UseMapScale, double MapScale, bool DrawContacts) {
  const int HalfSize = SaturatedRound(2.0 * R.Size * DeviceScale);
  if (Handle == ExFontStandardSymbols) {
    if (R.SignIndex < ExFontBuiltInSymbolCount && R.StateIndex == 0)
      DrawBuiltInSymbol(DC, X, Y, R, Selected, DeviceScale);
    else
      DrawMissingItemMark(DC, X, Y, Selected, true, R.SignIndex, HalfSize);
    return;
  }
  TExFontItem* Item = ExFontManager::GetExFontItemPointer(Handle, R.SignIndex);
  const TFigures* Figures = Item && R.StateIndex < Item->Caps.StateNumber
                                ? VariantFigures(*Item, R.ScaleIndex, R.StateIndex)
                                : nullptr;
  if (!Figures) {
    DrawMissingItemMark(DC, X, Y, Selected, true, R.SignIndex, HalfSize);
    return;
  }
  // The new scale is chosen so that Size cancels out of the pixels per symbol unit. With MapScale
  // 2, MapScaleRatio 3 and Size 20, DeviceScale becomes 3, and 3 * 20 / 10 is again 6, the product
  // of the first two. A Size of 0 would divide by zero and keeps the given scale.
  if (UseMapScale && Item->MapScaleLinked && R.Size != 0) DeviceScale = MapScale * Item->MapScaleRatio / R.Size * 10;
  // The last GetContactNumber() entries of a list are taken to be its contacts. State 0 leaves
  // them out here, and they appear only when DrawContacts asks for them.
  const int Drawn = R.StateIndex == 0 ? Figures->Count() - Figures->GetContactNumber() : Figures->Count();
  for (int i = 0; i < Drawn; ++i) DrawExFigure(DC, X, Y, *Figures->Items(i), R, Selected, DeviceScale, -1);
  if (DrawContacts) {
    // Contacts come from scale 0, state 0 whichever variant was drawn. Letters run backwards from
    // the end of the list: of five figures with two contacts, entry 4 is "A" and entry 3 is "B".
    const TFigures* Base = VariantFigures(*Item, 0, 0);
    if (!Base) return;
    const int Count = Base->Count();
    for (int p = Count - Base->GetContactNumber(); p < Count; ++p)
      DrawExFigure(DC, X, Y, *Base->Items(p), R, Selected, DeviceScale, Count - 1 - p);
  }
}

}  // namespace

TColor GetExSelectionColor() { return GSelectionColor; }

// Affects later drawing only. Prepared figures hold the colour resolved when they were prepared,
// so selected ones have to be prepared again after a change.
TColor SetExSelectionColor(TColor Color) {
  const TColor Old = GSelectionColor;
  GSelectionColor = Color;
  return Old;
}

void SetExFillOrigin(const QPoint& Point) { GFillOrigin = Point; }
void GetExFillOrigin(QPoint& Point) { Point = GFillOrigin; }

// Every mode other than these two counts as non-copy, blend modes such as multiply included, and
// suppresses texts in the same way as XOR.
bool ExPainterCopyMode(const QPainter* DC) {
  const auto M = DC->compositionMode();
  return M == QPainter::CompositionMode_SourceOver || M == QPainter::CompositionMode_Source;
}

// Only the old pen is handed back; the transparent background mode stays set after RestoreExPen.
QPen SelectExPen(QPainter* DC, Qt::PenStyle Style, int Width, TColor Color) {
  QPen Old = DC->pen();
  QPen P = ExPen(DeviceColor(Color), Width, false);
  P.setStyle(Style);
  DC->setPen(P);
  DC->setBackgroundMode(Qt::TransparentMode);
  return Old;
}
void RestoreExPen(QPainter* DC, const QPen& Pen) { DC->setPen(Pen); }

QBrush SelectExBrush(QPainter* DC, Qt::BrushStyle Style, TColor Color) {
  QBrush Old = DC->brush();
  DC->setBrush(QBrush(DeviceColor(Color), Style));
  return Old;
}
void RestoreExBrush(QPainter* DC, const QBrush& Brush) { DC->setBrush(Brush); }

QFont SelectExFont(QPainter* DC, int Height, uint8_t Styles, uint8_t /*Charset*/, const QString& FaceName) {
  QFont Old = DC->font();
  QFont F(FaceName.isEmpty() ? QString::fromLatin1(ExFontDefaultFontName) : FaceName);
  // Qt accepts only positive pixel sizes, so a zero or negative height becomes 1.
  F.setPixelSize(std::max(Height, 1));
  F.setBold(Styles & 1);
  F.setItalic(Styles & 2);
  F.setUnderline(Styles & 4);
  F.setStrikeOut(Styles & 8);
  DC->setFont(F);
  return Old;
}
void RestoreExFont(QPainter* DC, const QFont& Font) { DC->setFont(Font); }

void DrawMissingItemMark(QPainter* DC, int X, int Y, bool Selected, bool Framed, int SignIndex, int HalfSize) {
  if (!DC) return;
  TPainterGuard Guard(DC);
  DC->setRenderHint(QPainter::Antialiasing, false);
  DC->setPen(Selected ? ExPen(DeviceColor(GSelectionColor), ExSelectionWidth + 1, false)
                      : ExPen(DeviceColor(0xC0C0C0), 1, false));
  DC->setBrush(Qt::NoBrush);
  if (Framed) DC->drawRect(CentredRect(QPoint(X, Y), HalfSize, HalfSize));
  // The frame is drawn in raster-operation modes too; only the number is left out.
  if (!ExPainterCopyMode(DC)) return;
  TLabelStyle St;
  St.Size = HalfSize;
  St.Placement = ptpCenter;
  St.Charset = 204;
  St.FontName = QString::fromLatin1(ExFontDefaultFontName);
  DC->setPen(DeviceColor(Selected ? GSelectionColor : TColor(0x0000FF)));
  // The sum is made in 64 bits because SignIndex + 1 would overflow for the largest 32-bit index.
  DrawTextAtPoint(DC, TPoint{X, Y}, QString::number(int64_t(SignIndex) + 1), St);
}

void DrawExPicture(QPainter* DC, const QRect& Rect, const TFigurePicture& Picture, QPainter::CompositionMode Mode) {
  if (!DC || Picture.Empty() || Rect.isEmpty()) return;
  // Metafiles are played straight onto the painter, so Mode has no effect on them.
  if (Picture.Kind == fpkMetafile) {
    try {
      TEnhMetafile::Read(Picture.Data).Play(DC, QRectF(Rect), 255);
    } catch (const EMetafileError&) {
      // A picture that does not read draws nothing, as a missing one.
    }
    return;
  }
  if (Picture.Kind == fpkIcon && (Rect.width() < 4 || Rect.height() < 4)) return;
  // QBuffer needs a writable byte array, hence this local copy. It is declared before the buffer
  // and the reader because both refer to it while reading.
  QByteArray Bytes = Picture.Data;
  QBuffer Buffer(&Bytes);
  Buffer.open(QIODevice::ReadOnly);
  QImageReader Reader(&Buffer, Picture.Kind == fpkIcon ? "ico" : "bmp");
  // The allocation limit belongs to the whole process, not to this reader. It is therefore put
  // back right after the read, before a failed decode can return.
  const int OldLimit = QImageReader::allocationLimit();
  QImageReader::setAllocationLimit(MaxExPictureMegabytes);
  QImage Image = Reader.read();
  QImageReader::setAllocationLimit(OldLimit);
  if (Image.isNull()) return;
  TPainterGuard Guard(DC);
  if (Picture.Kind == fpkIcon) {
    // Icons keep their alpha channel, so every mode but XOR is replaced by SourceOver; the AND
    // used for a selected picture thus does not apply to them.
    DC->setCompositionMode(Mode == QPainter::RasterOp_SourceXorDestination ? Mode
                                                                            : QPainter::CompositionMode_SourceOver);
  } else {
    // Converting to RGB32 drops any alpha, so the raster operations combine colours of an opaque
    // image.
    Image = Image.convertToFormat(QImage::Format_RGB32);
    DC->setCompositionMode(Mode);
  }
  DC->drawImage(Rect, Image);
}

// The text is measured at height 100, scaled to the wanted width, measured again at that height
// and shrunk if it is too tall. It is then placed on the rectangle's upper edge and shifted along
// the rotated vertical.
void DrawTextInRect(QPainter* DC, const TExTextInRect& T, TColor Color, float Rotation, bool Mirror, bool Selected) {
  if (!DC || !ExPainterCopyMode(DC) || T.Text.isEmpty()) return;
  const QString Face = T.FontName.isEmpty() ? QString::fromLatin1(ExFontDefaultFontName) : T.FontName.toUpper();
  double A = Rotation;
  if (Mirror) {
    A = -Rotation;
    if (A < 0) A += 360;
  }
  const uint8_t Styles = T.FontStyles & 0x0F;
  double W100, H100;
  MeasureTextByName(T.Text, Face, Styles, T.FontCharset, 100, W100, H100);
  // Written as a negation so that NaN is rejected along with zero, as is the height test further
  // down.
  if (!(W100 > 0)) return;
  // Width is taken as proportional to height. If the text is 385 wide at height 100 and the
  // rectangle is 200 wide, the height is 77 * 200 / 385 = 40, and the text is about 154 wide, 77 %
  // of 200.
  double H = 77 * T.W / W100;
  double TW, TH;
  MeasureTextByName(T.Text, Face, Styles, T.FontCharset, std::round(H), TW, TH);
  const double AbsH = std::fabs(T.H);
  double V = 0;
  // A text that is too tall is reduced in proportion: height 40 measuring 50 in a rectangle of 25
  // becomes 20. Otherwise half of the spare height becomes a downward shift, 5 for a text of 50 in
  // 60.
  if (TH > AbsH) {
    H = TH > 0 ? AbsH * H / TH : 0;
  } else {
    V = (AbsH - TH) / 2;
  }
  if (!(H >= 2)) return;
  // When H is positive the second Y is the upper one, so the upper edge runs from corner 3 to
  // corner 2; otherwise it runs from corner 0 to corner 1.
  const QPoint First = T.H >= 0 ? T.Corners[3] : T.Corners[0];
  const QPoint Second = T.H >= 0 ? T.Corners[2] : T.Corners[1];
  QPoint Ref;
  TPointTextPlacement Place;
  if (T.TextAlignment == 1) {
    Ref = First;
    Place = ptpLeftTop;
  } else if (T.TextAlignment == 2) {
    Ref = Second;
    Place = ptpRightTop;
  } else {
    Ref = QPoint(SaturatedRound((double(First.x()) + Second.x()) / 2), SaturatedRound((double(First.y()) + Second.y()) / 2));
    Place = ptpTop;
  }
  V -= 0.2 * H;
  const double Rad = A * std::numbers::pi / 180;
  // Sine and cosine give the text's own downward direction on the device: (0, 1) unrotated and (1,
  // 0), to the right, at 90 degrees. V may be negative, which moves the text up.
  Ref += QPoint(SaturatedRound(std::sin(Rad) * V), SaturatedRound(std::cos(Rad) * V));
  TLabelStyle St;
  St.Size = H;
  St.Rotation = Rad;
  St.Placement = Place;
  St.Charset = T.FontCharset;
  St.Styles = Styles;
  St.FontName = Face;
  St.Selected = Selected;
  St.SelectionColor = GSelectionColor;
  TPainterGuard Guard(DC);
  DC->setPen(DeviceColor(Color));
  DrawTextAtPoint(DC, TPoint{Ref.x(), Ref.y()}, T.Text, St);
}

namespace {

// Device form of one figure; false when it is not drawn (contact, hidden).
bool PrepareFigure(const TExFontFigure& F, const TDeviceMap& Map, const TExDrawParams& R, bool Selected,
                   double DeviceScale, TExPreparedFigure& P) {
  // Contacts have no prepared form; DrawExFigure handles them before it gets here, and
  // TExPreparedFigures::Prepare drops them.
  if (F.FigureKind == fkContact) return false;
  if (!ExFigureColor(F, R, Selected, P.Color, P.Dotted)) return false;
  P.Kind = F.FigureKind;
  P.AdjustColor = F.AdjustColor;
  // The pen width follows DeviceScale but not Size: a width of 2 at scale 3 is 6 pixels, or 12
  // when selected. The addition goes through double because the first result may already be at the
  // 32-bit limit.
  P.PenWidth = SaturatedRound(F.PenWidth * DeviceScale);
  if (Selected) P.PenWidth = SaturatedRound(double(P.PenWidth) + ExSelectionWidth);
  // The casts below are unchecked, so FigureKind must agree with the actual class of the figure.
  switch (F.FigureKind) {
    case fkPoint:
      P.Points = {Map(static_cast<const TPointFigure&>(F).Pos)};
      return true;
    case fkLine: {
      const auto& L = static_cast<const TLineFigure&>(F);
      P.Points = {Map(L.Pos[0]), Map(L.Pos[1])};
      return true;
    }
    case fkRectangle:
    case fkFillRectangle:
    case fkTextInRect: {
      const auto& L = static_cast<const TLineFigure&>(F);
      const TSinglePoint A = L.Pos[0], B = L.Pos[1];
      // Each corner is mapped separately so that the rectangle can rotate. The order, round the
      // rectangle from the first stored point, is the one DrawTextInRect uses to find the upper
      // edge.
      P.Points = {Map(A.x, A.y), Map(B.x, A.y), Map(B.x, B.y), Map(A.x, B.y)};
      if (F.FigureKind == fkTextInRect) {
        const auto& T = static_cast<const TRectangleTextFigure&>(F);
        P.Text.Corners = {P.Points[0], P.Points[1], P.Points[2], P.Points[3]};
        // The size comes from symbol units, not from the mapped corners, which are rounded and may
        // be rotated. H keeps its sign because it tells which edge is the upper one.
        P.Text.W = Map.Scale * std::fabs(double(B.x) - A.x);
        P.Text.H = Map.Scale * (double(B.y) - A.y);
        P.Text.Text = T.FixText.isEmpty() ? StringField(R.Strings, T.Number) : T.FixText;
        P.Text.FontStyles = T.FontStyles;
        P.Text.FontName = T.FontName;
        P.Text.FontCharset = T.FontCharset;
        P.Text.TextAlignment = T.TextAlignment;
      }
      return true;
    }
    case fkPolyline:
    case fkPolygon:
    case fkBezier:
    case fkFillBezier: {
      const auto& L = static_cast<const TPolyLineFigure&>(F);
      P.Points.reserve(L.Points.size());
      for (const TSinglePoint& Q : L.Points) P.Points.push_back(Map(Q));
      return true;
    }
    case fkCircle:
    case fkFillCircle:
    case fkArc:
    case fkPie:
    case fkChord: {
      const auto& C = static_cast<const TCircleFigure&>(F);
      P.Rect = CircleRect(Map(C.Pos), SaturatedRound(Map.Scale * C.Radius));
      // Relies on the enumeration order: arc, pie and chord must not come before fkArc, and the
      // two circle kinds must.
      if (F.FigureKind >= fkArc) {
        const auto& A = static_cast<const TArcFigure&>(F);
        P.Points = {Map(A.Angle1), Map(A.Angle2)};
        // Mirroring turns a counter-clockwise arc into a clockwise one. Swapping the rays restores
        // the direction ArcAngles expects; without it the complementary arc would be drawn.
        if (R.Mirror) std::swap(P.Points[0], P.Points[1]);
      }
      return true;
    }
    case fkChar: {
      const auto& C = static_cast<const TCharFigure&>(F);
      P.Points = {Map(C.Pos)};
      // Character heights are cut, not rounded: Size 10, DeviceScale 2 and a character size of 5.7
      // give 11.4, so 11. The value is clamped while still a double, as converting one out of
      // range to int is undefined; NaN becomes 0.
      const double H = std::trunc(double(R.Size) * DeviceScale * C.Size / 10);
      P.Height = std::isnan(H) ? 0 : int(std::clamp(H, -2147483648.0, 2147483647.0));
      P.Symbol = C.Symbol;
      P.FontStyles = C.FontStyles;
      P.FontName = C.FontName;
      P.FontCharset = C.FontCharset;
      return true;
    }
    case fkBitmap: {
      const auto& B = static_cast<const TBitmapFigure&>(F);
      P.Rect = PictureRect(Map(B.Pos), B, DeviceScale, R.Size);
      // Only the address is kept and it is read when drawing, so the figure list must stay alive
      // and unchanged for as long as the prepared records are used.
      P.Picture = &B.Picture;
      return true;
    }
    default:
      return false;  // kinds this reader keeps but cannot draw
  }
}

// Draws a device-space figure. MinCharHeight is the smallest character
// height drawn.
void DrawPrepared(QPainter* DC, const TExPreparedFigure& P, const TExDrawParams& R, bool Selected, int MinCharHeight) {
  const QColor Color = DeviceColor(P.Color);
  if (P.Kind == fkBitmap) {
    if (P.Picture) DrawPictureFigure(DC, P.Rect, *P.Picture, Selected);
    return;
  }
  DC->setPen(ExPen(Color, P.PenWidth, P.Dotted));
  DC->setBackgroundMode(Qt::TransparentMode);
  const bool Guide = P.AdjustColor == 8 || P.AdjustColor == 9;
  // Guide colour 8 leaves filled kinds hollow, while 9 keeps the brush; filled Bezier figures are
  // outlined for both, since Guide is passed on.
  DC->setBrush(IsFilledKind(P.Kind) && P.AdjustColor != 8 ? QBrush(Color) : QBrush(Qt::NoBrush));
  switch (P.Kind) {
    case fkPoint:
      DC->drawPoint(P.Points[0]);
      break;
    case fkLine:
      DrawLineKind(DC, P.Points[0], P.Points[1]);
      break;
    case fkRectangle:
    case fkFillRectangle:
    case fkPolyline:
    case fkPolygon:
    case fkBezier:
    case fkFillBezier:
      DrawPolyKind(DC, P.Kind, P.Points, Guide);
      break;
    case fkCircle:
    case fkFillCircle:
      DC->drawEllipse(P.Rect);
      break;
    case fkArc:
    case fkPie:
    case fkChord:
      DrawArcKind(DC, P.Kind, P.Rect, P.Points[0], P.Points[1]);
      break;
    case fkChar:
      // Single figures pass a minimum of 1 and prepared ones 2, so a character one pixel high
      // shows only when drawn directly.
      if (P.Height >= MinCharHeight && ExPainterCopyMode(DC))
        DrawCharText(DC, P.Points[0], P.Symbol, P.Height, P.FontStyles, P.FontCharset, P.FontName, Color, R.Rotation,
                     R.Mirror, Selected);
      break;
    case fkTextInRect:
      DrawTextInRect(DC, P.Text, P.Color, R.Rotation, R.Mirror, Selected);
      break;
    default:
      break;
  }
}

}  // namespace

void DrawExFigure(QPainter* DC, int X, int Y, const TExFontFigure& Figure, const TExDrawParams& DrawRecord,
                  bool Selected, double DeviceScale, int ContactLetter) {
  if (!DC) return;
  TPainterGuard Guard(DC);
  DC->setRenderHint(QPainter::Antialiasing, false);
  const QPoint Off = FoldIntegerTranslation(DC);
  // Added as doubles and saturated, because the origin plus a large painter translation may not
  // fit in 32 bits.
  X = SaturatedRound(double(X) + Off.x());
  Y = SaturatedRound(double(Y) + Off.y());
  const TDeviceMap Map{X, Y, DeviceScale * DrawRecord.Size / 10, DrawRecord.Rotation, DrawRecord.Mirror};
  if (Figure.FigureKind == fkContact) {
    DrawContact(DC, Map(static_cast<const TPointFigure&>(Figure).Pos), DeviceScale, DrawRecord.Size, ContactLetter);
    return;
  }
  TExPreparedFigure P;
  if (!PrepareFigure(Figure, Map, DrawRecord, Selected, DeviceScale, P)) return;
  DrawPrepared(DC, P, DrawRecord, Selected, 1);
}

void DrawExSymbol(QPainter* DC, HExFont Handle, int X, int Y, const TExDrawParams& DrawRecord, bool Selected,
                  double DeviceScale, bool UseMapScale, double MapScale, bool DrawContacts) {
  if (!DC) return;
  const TExDrawParams R = DrawRecord;
  if (Handle == ExFontStandardSymbols && R.SignIndex < 0) return;
  TPainterGuard Guard(DC);
  DC->setRenderHint(QPainter::Antialiasing, false);
  // The halo pass widens the pens by 6 pixels and the normal pass covers the middle. A pen of 2 is
  // drawn 8 wide and then 2 wide, leaving 3 pixels of selection colour on each side.
  if (Selected) DrawSymbolPass(DC, Handle, X, Y, R, true, DeviceScale, UseMapScale, MapScale, DrawContacts);
  DrawSymbolPass(DC, Handle, X, Y, R, false, DeviceScale, UseMapScale, MapScale, DrawContacts);
}

// Rounding happens here relative to (0, 0), so copies placed at whole pixels share the same shape.
// The whole list is taken as given, and the caller chooses the variant.
void TExPreparedFigures::Prepare(const TFigures& Figures, const TExDrawParams& DrawRecord, bool Selected,
                                 double DeviceScale) {
  FRecords.clear();
  const TDeviceMap Map{0, 0, DeviceScale * DrawRecord.Size / 10, DrawRecord.Rotation, DrawRecord.Mirror};
  for (int i = 0; i < Figures.Count(); ++i) {
    TExPreparedFigure P;
    if (PrepareFigure(*Figures.Items(i), Map, DrawRecord, Selected, DeviceScale, P)) FRecords.push_back(std::move(P));
  }
}

// Geometry, colours and pen widths come from the records; DrawRecord supplies only the rotation
// and mirroring of texts. It and Selected should match what Prepare was given, or texts and
// pictures will disagree with the other figures.
void TExPreparedFigures::Draw(QPainter* DC, const TExDrawParams& DrawRecord, bool Selected) const {
  if (!DC) return;
  TPainterGuard Guard(DC);
  DC->setRenderHint(QPainter::Antialiasing, false);
  const QPoint Off = FoldIntegerTranslation(DC);
  for (const TExPreparedFigure& P : FRecords) {
    // Without an offset the records are drawn directly, which saves copying each one.
    if (Off.isNull())
      DrawPrepared(DC, P, DrawRecord, Selected, 2);
    else
      DrawPrepared(DC, Translated(P, Off), DrawRecord, Selected, 2);
  }
}

// There is a single shared buffer: each call replaces the figures of the one before, so prepare
// and draw sequences for different symbols must not be interleaved.
void PrepareExFigures(const TFigures& Figures, const TExDrawParams& DrawRecord, bool Selected, double DeviceScale) {
  GPrepared.Prepare(Figures, DrawRecord, Selected, DeviceScale);
}

void DrawPreparedFigures(QPainter* DC, const TExDrawParams& DrawRecord, bool Selected) {
  GPrepared.Draw(DC, DrawRecord, Selected);
}

size_t PreparedExFigureCount() { return GPrepared.Count(); }

// Caps is left untouched when the result is false. The AdjustColors bits follow the colours
// DrawBuiltInSymbol uses: bit 0 for the pen, bit 1 for the fill of odd numbers, bit 2 for the
// inner shape of 10, 11, 14 and 15. Symbol 10 thus gives 0b101 and symbol 11 gives 0b111.
bool GetBuiltInSymbolCaps(int SignIndex, TExFontItemCaps& Caps) {
  if (SignIndex < 0 || SignIndex >= ExFontBuiltInSymbolCount) return false;
  Caps = TExFontItemCaps();
  Caps.Exist = true;
  Caps.StateNumber = 1;
  const int N = SignIndex;
  if (N == 10 || N == 14)
    Caps.AdjustColors = 0b101;
  else if (N == 11 || N == 15)
    Caps.AdjustColors = 0b111;
  else if (N <= 19)
    Caps.AdjustColors = N % 2 ? 0b011 : 0b001;
  else
    Caps.AdjustColors = 0b001;
  // The radius is in symbol units. Larger values go to shapes that pass 10 units, such as the
  // circle of 14 and 15, which reaches 15, and the house, which reaches 12 along the axes.
  Caps.Radius = (N == 14 || N == 15) ? 16 : (N == 18 || N == 19 || N == 24) ? 13 : 10;
  return true;
}

}  // namespace tavex
