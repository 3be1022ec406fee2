/*
 * Fills polygon, Bezier and rectangle areas with a font's fill item, and draws previews of
 * symbols, lines and fills. The public fill functions pass through FillImpl, which turns the
 * points into a TFillArea and hands it to the longer FillArea overload; that one chooses between a
 * plain colour, a built-in hatch, a missing-item mark and a pattern of repeated cells. Hatches and
 * cells are positioned from the shared fill origin, not from the area, so adjoining areas match. A
 * preview changes that origin and the supersampling global for the length of its call and puts
 * both back on exit.
 */
#include "framework/fonts/exfont_fill_drawing.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/coordinates/fill_bands.h"
#include "framework/coordinates/path_parts.h"
#include "framework/fonts/exfont_drawing.h"
#include "framework/fonts/exfont_line_drawing.h"
#include "framework/fonts/exfont_manager.h"

namespace tavex {

namespace {

// 0: tiles drawn at their size; 2: drawn at twice the size and averaged
// (previews only, for the duration of their call).
int GFillSupersampling = 0;

// Tiles larger than this are not made; the figures are drawn per cell.
constexpr int MaxRasterTile = 64;
constexpr int MaxOtherTile = 256;
// Previews of rectangles up to this size may use any tile.
constexpr int LargeTilePreview = 100;

QColor FillColor(TColor C) { return ToQColor(ColorToRGB(C)); }

// Restores the painter on each return path of the function that holds it. Copying is disabled
// because a second restore would unbalance the painter's state stack.
class TFillSavedPainter {
 public:
  explicit TFillSavedPainter(QPainter* DC) : FDC(DC) {
    FDC->save();
    FDC->setRenderHint(QPainter::Antialiasing, false);
  }
  ~TFillSavedPainter() { FDC->restore(); }
  TFillSavedPainter(const TFillSavedPainter&) = delete;
  TFillSavedPainter& operator=(const TFillSavedPainter&) = delete;

 private:
  QPainter* FDC;
};

// Decides the tile size limit and whether transparent tiles may be used. A painter without a
// device counts as not raster.
bool IsRasterDevice(const QPainter* DC) {
  const QPaintDevice* D = DC->device();
  if (!D) return false;
  const int T = D->devType();
  return T == QInternal::Image || T == QInternal::Pixmap || T == QInternal::Widget;
}

bool IsMetafileDevice(const QPainter* DC) { return DC->device() && DC->device()->devType() == QInternal::Picture; }

// Path and Rings hold the same outline: Path serves clipping and painting, Rings the crossing and
// distance tests of TCellPicker.
struct TFillArea {
  QPainterPath Path;                    // alternate rule
  std::vector<QPolygonF> Rings;         // flattened, for the cell test
  QRect Bounds;
  bool Curved = false;                  // Rings are Qt's flattening, not its own edges
};

// An area's fill: its own edges a band of the device at a time; a curved
// one as Qt flattens it, then in bands too.
void FillArea(QPainter* DC, const TFillArea& A, const QBrush& Brush) {
  if (A.Curved) FillPathInParts(*DC, A.Path, Brush);
  else FillRingsInBands(*DC, A.Rings, Qt::OddEvenFill, Brush);
}

// The selection brush: in every second row every second pixel is white,
// alternate such rows shifted by one pixel; the rest is the selection colour.
QBrush SelectionPatternBrush() {
  QImage Pattern(8, 8, QImage::Format_RGB32);
  const QRgb Sel = FillColor(GetExSelectionColor()).rgb();
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      // Row 0 sets pixels 0, 2, 4, 6 and row 2 sets 1, 3, 5, 7. The pattern repeats after 4 rows,
      // so the 8 x 8 image tiles without a seam.
      const bool Set = y % 2 == 0 && (x + (y / 2) % 2) % 2 == 0;
      Pattern.setPixel(x, y, Set ? qRgb(255, 255, 255) : Sel);
    }
  return QBrush(Pattern);
}

void PlainFill(QPainter* DC, const TFillArea& A, TColor Color, bool Selected, bool Transparent) {
  // Comes before the clNone test, so a selected area is painted even if its own colour is clNone.
  if (Selected) Color = GetExSelectionColor();
  if (Color == clNone) return;
  DC->save();
  // A bitwise AND with what is already drawn: white leaves the pixel alone and black makes it
  // black. The restore below ends the mode.
  if (Transparent) DC->setCompositionMode(QPainter::RasterOp_SourceAndDestination);
  FillArea(DC, A, FillColor(Color));
  DC->restore();
}

void MissingFill(QPainter* DC, const TFillArea& A, const TExDrawParams& R, bool Selected, double S) {
  DC->save();
  DC->setPen(QPen(FillColor(Selected ? GetExSelectionColor() : TColor(0x808080)), std::max(SaturatedRound(S), 1)));
  DC->setBrush(FillColor(Selected ? GetExSelectionColor() : TColor(0xFFFFFF)));
  DrawPathInParts(*DC, A.Path);
  DC->restore();
  const QPoint C = A.Bounds.center();
  // S already contains Size / 10. With Size 10 and a device scale of 1 the mark's size comes to
  // about 29.
  DrawMissingItemMark(DC, C.x(), C.y(), Selected, false, R.SignIndex, SaturatedRound(2 * R.Size * S / 0.7));
}

// The drawing range: the bounds within the clip rectangle, the painter's
// clip and the device.
QRect DrawingRange(const QPainter* DC, const QRect& Bounds, const QRect& ClipRect) {
  QRect R = Bounds;
  // An empty ClipRect means no limit, not an empty range.
  if (!ClipRect.isEmpty()) R &= ClipRect;
  if (DC->hasClipping()) R &= DC->clipBoundingRect().toAlignedRect();
  return R;
}

// The first clip found is taken as it is, without intersecting the others. DrawPatternFill uses
// the result to see whether a tile would be larger than the visible part. With no clip and no
// device the rectangle is empty, so any tile counts as too large.
QRect EffectiveClip(const QPainter* DC, const QRect& ClipRect) {
  if (!ClipRect.isEmpty()) return ClipRect;
  if (DC->hasClipping()) return DC->clipBoundingRect().toAlignedRect();
  if (DC->device()) return QRect(0, 0, DC->device()->width(), DC->device()->height());
  return {};
}

// Changes the painter's clip for good, so callers save before and restore after. Once the
// rectangle is set, hasClipping is true and the path is intersected with it instead of replacing
// it.
void ClipToArea(QPainter* DC, const TFillArea& A, const QRect& ClipRect) {
  if (!ClipRect.isEmpty()) DC->setClipRect(ClipRect, DC->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
  DC->setClipPath(A.Path, DC->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}

// The built-in hatches on a grid of step T aligned to the fill origin.
void DrawBuiltInFill(QPainter* DC, const TFillArea& A, const TExDrawParams& R, bool Selected, double S,
                     bool Transparent, const QRect& ClipRect) {
  // 0 is solid, 1 draws nothing, 2 vertical lines, 3 horizontal, 4 both, 5 diagonals rising to the
  // right, 6 diagonals falling to the right, 7 both diagonals, 8 small corner marks at the grid
  // nodes.
  const int N = R.SignIndex;
  if (N == 1) return;
  if (N == 0) {
    if (!Selected && !Transparent) PlainFill(DC, A, TColor(R.Colors[0]), false, false);
    return;
  }
  if (!Selected && !Transparent) PlainFill(DC, A, TColor(R.BackColor), false, false);
  const double T = 8 * S;
  // A step of 3 pixels or less, for example S = 0.375, would blur into a tone, so the smooth
  // colour is used. Written as a negation, the test also catches NaN, and it keeps the divisions
  // by T below away from zero.
  if (!(T > 3)) {
    PlainFill(DC, A, TColor(R.SmoothColor), Selected, Transparent);
    return;
  }
  const TColor Color = Selected ? GetExSelectionColor() : TColor(R.Colors[0]);
  if (Color == clNone) return;
  QPoint O;
  GetExFillOrigin(O);
  const QRect Range = DrawingRange(DC, A.Bounds, ClipRect);
  if (Range.isEmpty()) return;
  DC->save();
  ClipToArea(DC, A, ClipRect);
  DC->setPen(QPen(FillColor(Color), std::max(SaturatedRound(S), 1), Qt::SolidLine, Qt::RoundCap));
  DC->setBrush(Qt::NoBrush);
  // Steps counted from the origin, so that neighbouring areas continue
  // each other's lines.
  const double X0 = O.x() + (std::floor((Range.left() - O.x()) / T) - 1) * T;
  const double Y0 = O.y() + (std::floor((Range.top() - O.y()) / T) - 1) * T;
  // The grid starts a step before the range and ends beyond it, which puts line ends outside the
  // visible part. With origin 0, T = 8 and a range from 20 to 50, X0 is 8, Cols is 7 and X1 is 64.
  // The + 1 is there because QRect::right() is the last pixel inside.
  const int Cols = int(std::ceil((Range.right() + 1 - X0) / T)) + 1;
  const int Rows = int(std::ceil((Range.bottom() + 1 - Y0) / T)) + 1;
  const double Y1 = Y0 + Rows * T;
  const double X1 = X0 + Cols * T;
  auto Pt = [](double X, double Y) { return QPoint(SaturatedRound(X), SaturatedRound(Y)); };
  if (N == 2 || N == 4)
    for (int k = 0; k <= Cols; ++k) DC->drawLine(Pt(X0 + k * T, Y0), Pt(X0 + k * T, Y1));
  if (N == 3 || N == 4)
    for (int k = 0; k <= Rows; ++k) DC->drawLine(Pt(X0, Y0 + k * T), Pt(X1, Y0 + k * T));
  if (N == 5 || N == 7)
    for (int k = 0; k <= Cols + Rows; ++k) DC->drawLine(Pt(X0 + k * T, Y0), Pt(X0, Y0 + k * T));
  // The same construction mirrored, counted upwards from the bottom edge Y1.
  if (N == 6 || N == 7)
    for (int k = 0; k <= Cols + Rows; ++k) DC->drawLine(Pt(X0 + k * T, Y1), Pt(X0, Y1 - k * T));
  if (N == 8)
    for (int j = 0; j <= Rows; ++j)
      for (int i = 0; i <= Cols; ++i) {
        const double X = X0 + i * T, Y = Y0 + j * T;
        DC->drawLine(Pt(X, Y), Pt(X + T / 3, Y));
        DC->drawLine(Pt(X, Y), Pt(X, Y + T / 3));
      }
  DC->restore();
}

// Squared distance from P to the segment AB, compared with a squared reach so that no root is
// needed per cell. Clamping t makes the nearer end count beyond the segment: for P (5, 3), A (0,
// 0), B (4, 0), t is 1.25, cut to 1, and the result is 1 + 9 = 10. A segment of zero length gives
// the distance to A.
double SegmentDistance2(const QPointF& P, const QPointF& A, const QPointF& B) {
  const double DX = B.x() - A.x(), DY = B.y() - A.y();
  const double L2 = DX * DX + DY * DY;
  double t = L2 > 0 ? ((P.x() - A.x()) * DX + (P.y() - A.y()) * DY) / L2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  const double EX = A.x() + t * DX - P.x(), EY = A.y() + t * DY - P.y();
  return EX * EX + EY * EY;
}

// The cells of a grid (columns from Col0, rows from Row0) whose centre lies
// inside the area or within Reach pixels of its outline. Insides come from
// the crossings of each row's centre line; nearness from the cells round
// each edge.
class TCellPicker {
 public:
  // Both counts must be positive; DrawPatternFill returns early otherwise. The marks are stored
  // row by row.
  TCellPicker(int Cols, int Rows) : FCols(Cols), FRows(Rows), FMarks(size_t(Cols) * size_t(Rows), 0) {}
  // Two passes are needed: a cell whose centre lies outside can still overlap the area, and a
  // small area may lie between all the centres. Centre must give one y for a whole row, since the
  // crossing pass takes it from column 0.
  template <class CentreFn>
  void Pick(const TFillArea& A, double Reach, const CentreFn& Centre) {
    // Inside by crossings.
    std::vector<double> Xs;
    for (int j = 0; j < FRows; ++j) {
      const double CY = Centre(0, j).y();
      Xs.clear();
      for (const QPolygonF& Ring : A.Rings)
        for (qsizetype k = 0; k < Ring.size(); ++k) {
          const QPointF& P = Ring[k];
          const QPointF& Q = Ring[(k + 1) % Ring.size()];
          // The half-open comparison counts a vertex lying on the centre line once when the
          // outline passes through it. It also skips horizontal edges, so the divisor cannot be
          // zero.
          if ((P.y() <= CY) != (Q.y() <= CY)) Xs.push_back(P.x() + (CY - P.y()) * (Q.x() - P.x()) / (Q.y() - P.y()));
        }
      std::sort(Xs.begin(), Xs.end());
      for (int i = 0; i < FCols; ++i) {
        const double CX = Centre(i, j).x();
        // An odd number of crossings to the left means inside. With crossings at 2 and 8, a centre
        // at 5 has one and is marked, while one at 9 has two and is not. Crossings of all rings
        // share the list, so holes work as in the alternate rule.
        const size_t Left = size_t(std::lower_bound(Xs.begin(), Xs.end(), CX) - Xs.begin());
        if (Left % 2 == 1) Mark(i, j);
      }
    }
    // Near an edge.
    const double Reach2 = Reach * Reach;
    const QPointF C00 = Centre(0, 0);
    // The lower bound keeps the divisions below defined if two neighbouring centres coincide.
    const double CW = std::max(Centre(1, 0).x() - C00.x(), 1e-9), CH = std::max(Centre(0, 1).y() - C00.y(), 1e-9);
    for (const QPolygonF& Ring : A.Rings)
      for (qsizetype k = 0; k < Ring.size(); ++k) {
        const QPointF& P = Ring[k];
        const QPointF& Q = Ring[(k + 1) % Ring.size()];
        // Columns and rows whose centres may lie within reach (the row
        // phase moves centres by up to a cell).
        const int I0 = std::max(0, int(std::floor((std::min(P.x(), Q.x()) - Reach - C00.x()) / CW)) - 1);
        const int I1 = std::min(FCols - 1, int(std::ceil((std::max(P.x(), Q.x()) + Reach - C00.x()) / CW)) + 1);
        const int J0 = std::max(0, int(std::floor((std::min(P.y(), Q.y()) - Reach - C00.y()) / CH)));
        const int J1 = std::min(FRows - 1, int(std::ceil((std::max(P.y(), Q.y()) + Reach - C00.y()) / CH)));
        for (int j = J0; j <= J1; ++j)
          for (int i = I0; i <= I1; ++i)
            if (!Marked(i, j) && SegmentDistance2(Centre(i, j), P, Q) <= Reach2) Mark(i, j);
      }
  }
  bool Marked(int i, int j) const { return FMarks[size_t(j) * size_t(FCols) + size_t(i)] != 0; }

 private:
  void Mark(int i, int j) { FMarks[size_t(j) * size_t(FCols) + size_t(i)] = 1; }
  int FCols, FRows;
  std::vector<char> FMarks;
};

// Each 2 x 2 block of Big averaged into one pixel.
QImage Downsample(const QImage& Big, int W, int H) {
  // Big must be a 32-bit image of at least 2W x 2H pixels, as the rows are read directly without a
  // check.
  QImage Small(W, H, QImage::Format_RGB32);
  for (int y = 0; y < H; ++y) {
    const QRgb* A = reinterpret_cast<const QRgb*>(Big.constScanLine(2 * y));
    const QRgb* B = reinterpret_cast<const QRgb*>(Big.constScanLine(2 * y + 1));
    QRgb* Out = reinterpret_cast<QRgb*>(Small.scanLine(y));
    for (int x = 0; x < W; ++x) {
      const QRgb P[4] = {A[2 * x], A[2 * x + 1], B[2 * x], B[2 * x + 1]};
      int R = 0, G = 0, Bl = 0;
      for (QRgb C : P) {
        R += qRed(C);
        G += qGreen(C);
        Bl += qBlue(C);
      }
      // Adding 2 before the division rounds to nearest: a channel sum of 10 gives 3, not 2.
      Out[x] = qRgb((R + 2) / 4, (G + 2) / 4, (Bl + 2) / 4);
    }
  }
  return Small;
}

struct TFillOptions {
  bool AllowLargeTiles = false;
};

// Repeats the cell over the area, U by V device pixels apart, each row shifted by D more than the
// one before. Either the figures are drawn anew in each picked cell, or they are drawn once into a
// tile image that is then copied to the cells.
void DrawPatternFill(QPainter* DC, const TFillArea& A, const TPolygon& Cell, const TExDrawParams& R, bool Selected,
                     double S, bool Transparent, const QRect& ClipRect, const TFillOptions& Options) {
  const double U = Cell.XPeriod * S, V = Cell.YPeriod * S, D = Cell.DX * S;
  // The whole-pixel size is for the tile; cell positions keep using the exact U and V, so rounding
  // errors do not add up across the area.
  const int W = std::max(SaturatedRound(U), 1), H = std::max(SaturatedRound(V), 1);
  const QRect Range = DrawingRange(DC, A.Bounds, ClipRect);
  if (Range.isEmpty()) return;
  const TColor Back = Cell.FixBkColor ? TColor(Cell.BkColor) : TColor(R.BackColor);
  const QRect Clip = EffectiveClip(DC, ClipRect);
  const int MaxTile = IsRasterDevice(DC) ? MaxRasterTile : MaxOtherTile;
  // Figures are drawn directly into a recorded picture, and for transparent fills on non-raster
  // devices, because the tile method then needs a raster operation that not all Qt paint engines
  // support. Tiles larger than the visible part or the limit are also avoided, unless the options
  // allow them.
  const bool Direct = IsMetafileDevice(DC) || (!IsRasterDevice(DC) && Transparent) ||
                      (!Options.AllowLargeTiles && (W > Clip.width() || H > Clip.height() || W > MaxTile || H > MaxTile));

  QPoint O;
  GetExFillOrigin(O);
  // Cells are counted from the origin, so that neighbouring areas share
  // their grid exactly.
  const int64_t M0 = int64_t(std::floor((Range.left() - O.x()) / U)) - 2;
  const int64_t J0 = int64_t(std::floor((Range.top() - O.y()) / V)) - 1;
  // The first column lies two cells before the range, since a row's phase can move its cells right
  // by almost one. With origin 0, U = 10 and a range from 35 to 99, M0 is 1 and Cols is 10,
  // covering cells 1 to 10.
  const int Cols = int(std::ceil((Range.right() + 1 - O.x()) / U) - double(M0)) + 1;
  const int Rows = int(std::ceil((Range.bottom() + 1 - O.y()) / V) - double(J0)) + 1;
  if (Cols <= 0 || Rows <= 0) return;
  // Shift of a row, brought into 0 to U. It depends on the row number counted from the origin, so
  // areas sharing a row get the same shift. With D = 3 and U = 10, row 4 gives 2; for row -1 fmod
  // returns -3, which becomes 7.
  auto Phase = [&](int64_t Row) {
    if (D == 0) return 0.0;
    double P = std::fmod(double(Row) * D, U);
    if (P < 0) P += U;
    return P;
  };
  // Rounds the absolute position of each cell. With U = 10.4, origin 0 and no phase, cells start
  // at 0, 10, 21 and 31, so their widths vary by a pixel.
  auto CellX = [&](int i, int j) { return SaturatedRound(O.x() + double(M0 + i) * U + Phase(J0 + j)); };
  auto CellY = [&](int j) { return SaturatedRound(O.y() + double(J0 + j) * V); };
  auto Centre = [&](int i, int j) { return QPointF(CellX(i, j) + W / 2.0, CellY(j) + H / 2.0); };
  TCellPicker Picker(Cols, Rows);
  // Half the cell's diagonal lets cells that merely touch the outline be picked, with 5 pixels to
  // spare: a 30 x 40 cell gives 25 + 5 = 30.
  Picker.Pick(A, std::hypot(W, H) / 2 + 5, Centre);

  // The size is neutral here because S already carries it; passing the original size on would
  // apply it twice.
  TExDrawParams R10 = R;
  R10.Size = 10;
  R10.Rotation = 0;
  R10.Mirror = false;

  DC->save();
  ClipToArea(DC, A, ClipRect);
  if (Direct) {
    if (!Transparent) FillArea(DC, A, FillColor(Selected ? GetExSelectionColor() : Back));
    for (int j = 0; j < Rows; ++j) {
      const int Y = CellY(j);
      for (int i = 0; i < Cols; ++i) {
        if (!Picker.Marked(i, j)) continue;
        const int X = CellX(i, j);
        for (int f = 0; f < Cell.Figures.Count(); ++f) DrawExFigure(DC, X, Y, *Cell.Figures.Items(f), R10, Selected, S);
      }
    }
    DC->restore();
    return;
  }
  // With supersampling both the tile and the figure scale are doubled, and Downsample brings the
  // tile back to W x H.
  const int SS = GFillSupersampling == 2 ? 2 : 1;
  QImage Tile(W * SS, H * SS, QImage::Format_RGB32);
  // A transparent tile gets a white ground, which the AND below leaves invisible. Otherwise the
  // tile brings its own background, so this path needs no separate background fill.
  Tile.fill(FillColor(Transparent ? TColor(0xFFFFFF) : Selected ? GetExSelectionColor() : Back));
  {
    // The enclosing block ends this painter before the tile is replaced or drawn.
    QPainter TP(&Tile);
    TP.setRenderHint(QPainter::Antialiasing, false);
    // Drawing the eight neighbours too brings back what sticks out of the cell: a figure reaching
    // 3 pixels past the right edge reappears in the tile's first 3 columns through i = -1.
    for (int j = -1; j <= 1; ++j)
      for (int i = -1; i <= 1; ++i)
        for (int f = 0; f < Cell.Figures.Count(); ++f)
          DrawExFigure(&TP, i * W * SS, j * H * SS, *Cell.Figures.Items(f), R10, Selected, S * SS);
  }
  if (SS == 2) Tile = Downsample(Tile, W, H);
  if (Transparent || Selected) DC->setCompositionMode(QPainter::RasterOp_SourceAndDestination);
  for (int j = 0; j < Rows; ++j) {
    const int Y = CellY(j), YN = CellY(j + 1);
    for (int i = 0; i < Cols; ++i) {
      if (!Picker.Marked(i, j)) continue;
      const int X = CellX(i, j), XN = CellX(i + 1, j);
      // Where rounding made the cell a pixel wider or narrower than the tile, the tile is
      // stretched to the next cell's start, so no gap or overlap shows. With U = 10.4 the second
      // cell runs from 10 to 21 and is stretched from 10 to 11.
      if (XN - X == W && YN - Y == H)
        DC->drawImage(X, Y, Tile);
      else
        DC->drawImage(QRect(X, Y, XN - X, YN - Y), Tile);
    }
  }
  DC->restore();
}

// Null when there is no item, the state or scale is out of range, or the entry is not a TPolygon.
// The list's own count is tested as well as StateNumber before it is indexed. The caller draws the
// missing-item mark for null.
const TPolygon* FillVariant(const TExFontItem* Item, const TExDrawParams& R) {
  if (!Item || R.StateIndex >= Item->Caps.StateNumber || R.ScaleIndex >= Item->ScaleCount()) return nullptr;
  const TExFontItemScales* Scales = Item->GetScalesList(R.ScaleIndex);
  if (R.StateIndex >= Scales->Count()) return nullptr;
  return dynamic_cast<const TPolygon*>(Scales->ItemsList[R.StateIndex].get());
}

void FillArea(QPainter* DC, HExFont Handle, const TFillArea& A, const TExDrawParams& R, bool Selected,
              double DeviceScale, const QRect& ClipRect, bool UseMapScale, double MapScale, bool SmoothOnly,
              bool Transparent, const TFillOptions& Options) {
  // Size counts in tenths: Size 25 at a device scale of 2 gives 5.
  double S = DeviceScale * R.Size / 10;
  TFillSavedPainter Saved(DC);
  // Drawn first, under whichever fill is chosen below. The fixed brush origin keeps the pattern in
  // line between selected areas.
  if (Selected) {
    DC->save();
    DC->setPen(Qt::NoPen);
    DC->setBrush(SelectionPatternBrush());
    DC->setBrushOrigin(0, 0);
    DrawPathInParts(*DC, A.Path);
    DC->restore();
  }
  if (SmoothOnly) {
    PlainFill(DC, A, TColor(R.SmoothColor), Selected, Transparent);
    return;
  }
  if (Handle == ExFontStandardFills && R.SignIndex >= 0 && R.SignIndex < ExFontBuiltInFillCount && R.StateIndex == 0) {
    DrawBuiltInFill(DC, A, R, Selected, S, Transparent, ClipRect);
    return;
  }
  // A standard fill number outside the built-in range gets no item and ends in the missing-item
  // mark.
  TExFontItem* Item = Handle == ExFontStandardFills ? nullptr : ExFontManager::GetExFontItemPointer(Handle, R.SignIndex);
  const TPolygon* Cell = FillVariant(Item, R);
  if (!Cell) {
    MissingFill(DC, A, R, Selected, S);
    return;
  }
  // Replaces the scale altogether, so neither DeviceScale nor Size affects a linked item.
  if (UseMapScale && Item->MapScaleLinked) S = MapScale * Item->MapScaleRatio;
  const double U = Cell->XPeriod * S, V = Cell->YPeriod * S;
  if (Cell->Figures.Count() == 0) {
    PlainFill(DC, A, Cell->FixBkColor ? TColor(Cell->BkColor) : TColor(R.BackColor), Selected, Transparent);
  } else if (!(U >= 4) || !(V >= 4)) {
    // A cell under 4 pixels in either direction shows as the smooth colour, which also bounds the
    // number of cells to draw. The negated tests send NaN here too.
    PlainFill(DC, A, TColor(R.SmoothColor), Selected, Transparent);
  } else {
    DrawPatternFill(DC, A, *Cell, R, Selected, S, Transparent, ClipRect, Options);
  }
}

// Rings as counted by PartCount and PartCounts, cut to the points given.
std::vector<std::vector<QPoint>> Rings(int PointCount, const QPoint* Points, int PartCount, const int32_t* PartCounts) {
  // A negative PartCount or missing counts make all points one ring. Counts are otherwise cut to
  // what is left: 4 and 10 with 9 points give rings of 4 and 5. Points beyond the last count are
  // ignored.
  std::vector<std::vector<QPoint>> Out;
  if (!Points || PointCount <= 0) return Out;
  if (PartCount < 0 || !PartCounts) {
    Out.emplace_back(Points, Points + PointCount);
    return Out;
  }
  int Start = 0;
  for (int i = 0; i < PartCount && Start < PointCount; ++i) {
    const int Count = std::min(std::max(PartCounts[i], 0), PointCount - Start);
    Out.emplace_back(Points + Start, Points + Start + Count);
    Start += Count;
  }
  return Out;
}

TFillArea MakeArea(const std::vector<std::vector<QPoint>>& RingList, bool Bezier, const QRect* Bounds) {
  TFillArea A;
  A.Path.setFillRule(Qt::OddEvenFill);
  A.Curved = Bezier;
  for (const auto& Ring : RingList) {
    if (Ring.empty()) continue;
    A.Path.moveTo(Ring[0]);
    if (Bezier) {
      // A curve takes three points after the current one. A ring of 8 points gives 2 curves over
      // points 0 to 6, and the loop below joins point 7 by a straight line.
      const size_t Curves = (Ring.size() - 1) / 3;
      for (size_t i = 0; i < Curves; ++i) A.Path.cubicTo(Ring[3 * i + 1], Ring[3 * i + 2], Ring[3 * i + 3]);
      for (size_t j = 3 * Curves + 1; j < Ring.size(); ++j) A.Path.lineTo(Ring[j]);
    } else {
      for (size_t j = 1; j < Ring.size(); ++j) A.Path.lineTo(Ring[j]);
    }
    A.Path.closeSubpath();
  }
  for (const QPolygonF& P : A.Path.toSubpathPolygons()) A.Rings.push_back(P);
  if (Bounds && !Bounds->isEmpty()) {
    // Taken as given, and later used to limit the drawing range, so it must cover the whole area.
    A.Bounds = *Bounds;
  } else {
    // The control points' rectangle contains the curves but may be larger than they are, which
    // costs some extra cells and cuts nothing off.
    const QRectF B = A.Path.controlPointRect();
    A.Bounds = QRect(QPoint(SaturatedRound(std::floor(B.left())), SaturatedRound(std::floor(B.top()))),
                     QPoint(SaturatedRound(std::ceil(B.right())), SaturatedRound(std::ceil(B.bottom()))));
  }
  return A;
}

void FillImpl(QPainter* DC, HExFont Handle, int PointCount, const QPoint* Points, int PartCount,
              const int32_t* PartCounts, const TExDrawParams& R, bool Selected, double DeviceScale,
              const QRect& ClipRect, bool UseMapScale, double MapScale, const QRect* Bounds, bool SmoothOnly,
              bool Transparent, bool Bezier, const TFillOptions& Options = {}) {
  if (!DC || PointCount < 3) return;
  const TFillArea A = MakeArea(Rings(PointCount, Points, PartCount, PartCounts), Bezier, Bounds);
  FillArea(DC, Handle, A, R, Selected, DeviceScale, ClipRect, UseMapScale, MapScale, SmoothOnly, Transparent, Options);
}

}  // namespace

void DrawExFill(QPainter* DC, HExFont Handle, int PointCount, const QPoint* Points, int PartCount,
                const int32_t* PartCounts, const TExDrawParams& DrawRecord, bool Selected, double DeviceScale,
                const QRect& ClipRect, bool UseMapScale, double MapScale, const QRect* Bounds, bool SmoothOnly,
                bool Transparent) {
  FillImpl(DC, Handle, PointCount, Points, PartCount, PartCounts, DrawRecord, Selected, DeviceScale, ClipRect,
           UseMapScale, MapScale, Bounds, SmoothOnly, Transparent, false);
}

void DrawExBezierFill(QPainter* DC, HExFont Handle, int PointCount, const QPoint* Points, int PartCount,
                      const int32_t* PartCounts, const TExDrawParams& DrawRecord, bool Selected, double DeviceScale,
                      const QRect& ClipRect, bool UseMapScale, double MapScale, const QRect* Bounds, bool SmoothOnly,
                      bool Transparent) {
  FillImpl(DC, Handle, PointCount, Points, PartCount, PartCounts, DrawRecord, Selected, DeviceScale, ClipRect,
           UseMapScale, MapScale, Bounds, SmoothOnly, Transparent, true);
}

void DrawExFillSample(QPainter* DC, HExFont Handle, const TExDrawParams& DrawRecord, bool Selected, double DeviceScale,
                      bool UseMapScale, double MapScale, const QRect& Bounds, bool SmoothOnly, bool Transparent) {
  if (Bounds.isEmpty()) return;
  const QRect B = Bounds.normalized();
  // The corners lie one past right() and bottom(), which are the last pixels inside: a rectangle
  // 10 wide from 0 has its edge at 10.
  const QPoint Ring[4] = {B.topLeft(), QPoint(B.right() + 1, B.top()), QPoint(B.right() + 1, B.bottom() + 1),
                          QPoint(B.left(), B.bottom() + 1)};
  FillImpl(DC, Handle, 4, Ring, -1, nullptr, DrawRecord, Selected, DeviceScale, QRect(), UseMapScale, MapScale, &B,
           SmoothOnly, Transparent, false);
}

void DrawExItemPreview(QPainter* DC, HExFont Handle, int SignIndex, const QRect& Rect, bool Selected, int Types,
                       bool FitToBounds, int StateIndex, int ScaleIndex) {
  if (!DC || Rect.isEmpty()) return;
  // For a handle in the manager's range the font's own type counts; for others the caller's mask
  // is used as the type.
  const int Type = (Handle >= -9 && Handle < ExFontManager::Count()) ? ExFontManager::GetExFontType(Handle) : Types;
  if (Type == 0 || (Type & Types) == 0) return;
  QPoint OldOrigin;
  GetExFillOrigin(OldOrigin);
  // Starting the pattern at the rectangle's corner makes a preview look the same wherever it is
  // placed.
  SetExFillOrigin(Rect.topLeft());
  TFillSavedPainter Saved(DC);
  DC->setClipRect(Rect, DC->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
  DC->setCompositionMode(QPainter::CompositionMode_SourceOver);
  TExDrawParams R;
  R.SignIndex = SignIndex;
  R.StateIndex = uint8_t(std::clamp(StateIndex, 0, 255));
  R.ScaleIndex = uint8_t(std::clamp(ScaleIndex, 0, 255));
  R.Size = 10;
  R.SmoothColor = 0x808080;
  const int W = Rect.width(), H = Rect.height();
  const double CX = Rect.left() + W / 2.0, CY = Rect.top() + H / 2.0;
  // Its destructor puts the globals back on each of the early returns below, so the next fills are
  // not drawn with preview settings.
  struct TRestore {
    QPoint Origin;
    int Supersampling;
    ~TRestore() {
      SetExFillOrigin(Origin);
      GFillSupersampling = Supersampling;
    }
  } Restore{OldOrigin, GFillSupersampling};

  if (Type & ExFontTypeSymbols) {
    if (std::min(W, H) < 2) return;
    double Scale = std::min(W, H) / 60.0;
    double AX = CX, AY = CY;
    if (FitToBounds) {
      TRect B;
      ExFontManager::GetExSymbolBoundsRect(Handle, R, 1.0, B);
      const int BL = std::min(B.Left, B.Right), BR = std::max(B.Left, B.Right);
      const int BT = std::min(B.Top, B.Bottom), BB = std::max(B.Top, B.Bottom);
      if (BR <= BL || BB <= BT) return;
      // The bounds are measured at scale 1 and fitted into 85% of the rectangle: a 20 x 20 symbol
      // in 100 x 50 gets 0.85 * 2.5 = 2.125. The anchor is then moved so that the middle of the
      // bounds, not the symbol's origin, lands in the centre.
      Scale = 0.85 * std::min(double(W) / (BR - BL), double(H) / (BB - BT));
      AX = CX - Scale * (BL + BR) / 2.0;
      AY = CY - Scale * (BT + BB) / 2.0;
    }
    DrawExSymbol(DC, Handle, SaturatedRound(AX), SaturatedRound(AY), R, Selected, Scale, false, 1.0, false);
  } else if (Type & ExFontTypeLines) {
    double Scale = 1;
    double Y = CY;
    if (FitToBounds && Handle >= 0) {
      TRect B;
      ExFontManager::GetExSymbolBoundsRect(Handle, R, 1.0, B);
      const int BL = std::min(B.Left, B.Right), BR = std::max(B.Left, B.Right);
      const int BT = std::min(B.Top, B.Bottom), BB = std::max(B.Top, B.Bottom);
      if (BR <= BL || BB <= BT) return;
      // Limits the height to 85% of the rectangle and the width so that four bounds' widths fit
      // across: 100 pixels and a width of 10 allow at most 2.5.
      Scale = std::min(0.85 * H / (BB - BT), (double(W) / (BR - BL)) / 4);
      Y = CY - Scale * (BT + BB) / 2.0;
    }
    const QPoint P[2] = {QPoint(Rect.left() + 2, SaturatedRound(Y)), QPoint(Rect.right() - 2, SaturatedRound(Y))};
    DrawExLine(DC, Handle, 2, P, R, Selected, Scale, false, false, 1.0, Rect, 0);
  } else {
    TExFontItem* Item = ExFontManager::GetExFontItemPointer(Handle, SignIndex);
    double M = 2;
    const TPolygon* First = nullptr;
    if (Item) {
      const TPolygon* Variant = FillVariant(Item, R);
      int Radius = Variant ? const_cast<TPolygon*>(Variant)->StateRadius() : 0;
      // A variant without a radius of its own falls back to the item's. The margin M is used in
      // pixels for the inset and is also added to the periods below.
      if (Radius == 0) Radius = Item->GetCapsRadius();
      M = Radius + 2;
      if (Item->ScaleCount() > 0 && Item->GetScalesList(0)->Count() > 0)
        First = dynamic_cast<const TPolygon*>(Item->GetItems(0, 0));
    }
    double Scale = std::min(W, H) / 60.0;
    if (FitToBounds && First && ScaleIndex < Item->ScaleCount() && Item->GetScalesList(ScaleIndex)->Count() > 0) {
      // Aims at two cells, margin included, in each direction. A period of 20 with M = 5 in 100
      // pixels gives 100 / 50 = 2; the minimum of 10 keeps tiny cells from being blown up.
      const double PX = std::max(First->XPeriod + M, 10.0), PY = std::max(First->YPeriod + M, 10.0);
      Scale = std::min(W / (2 * PX), H / (2 * PY));
    }
    const int m = SaturatedRound(M);
    const QRect In = Rect.adjusted(m, m, -m, -m);
    // The margin can use up a small rectangle, and then nothing is drawn.
    if (In.width() <= 0 || In.height() <= 0) return;
    const QPoint Ring[5] = {In.topLeft(), QPoint(In.right() + 1, In.top()), QPoint(In.right() + 1, In.bottom() + 1),
                            QPoint(In.left(), In.bottom() + 1), In.topLeft()};
    TFillOptions Options;
    // Small previews get averaged double-size tiles and no tile size limit; Restore resets the
    // global afterwards.
    if (W <= LargeTilePreview && H <= LargeTilePreview) {
      GFillSupersampling = 2;
      Options.AllowLargeTiles = true;
    }
    FillImpl(DC, Handle, 5, Ring, -1, nullptr, R, Selected, Scale, Rect, false, 1.0, &In, false, false, false, Options);
  }
}

void DrawExSymbolInRect(QPainter* DC, HExFont Handle, int ItemCode, int StateIndex, int ScaleIndex, int Flag,
                        int TypeMask, int /*Options*/, const QRect& Rect) {
  // Bit 0 of Flag asks for fitting to the bounds; the preview is drawn unselected.
  DrawExItemPreview(DC, Handle, ItemCode, Rect, false, TypeMask, (Flag & 1) != 0, StateIndex, ScaleIndex);
}

}  // namespace tavex
