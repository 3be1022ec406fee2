/*
 * Draws a raster onto a QPainter and reads single pixels back, plain or interpolated. The drawing
 * overloads turn their rectangles into a parallelogram and end in one routine, which picks a
 * reduced level from the size on the device, settles the clip, colour key and gamma, and hands
 * over to the layer. The layer walks the cells under the clip, charges each one to the work budget
 * before loading it, and paints it through its own share of the destination. Source rectangles are
 * in full-size raster pixels, clips in device pixels. Pixel reads go through one clamped lookup on
 * the main draw layer, so interpolation near a border repeats the edge pixels.
 */
#include "framework/rasters/raster_draw.h"

#include <QPaintDevice>
#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <array>
#include <cmath>

#include "core/colours/colours.h"
#include "framework/drawings/dwg_work.h"
#include "framework/rasters/raster.h"
#include "framework/rasters/rst_blobs.h"

namespace tavex {

QRectF MakeRectF(double X, double Y, double Width, double Height) { return QRectF(X, Y, Width, Height); }

TParallelogramF MakeParallelogramF(float X0, float Y0, float X1, float Y1, float X2, float Y2) {
  return TParallelogramF{{TSinglePoint{X0, Y0}, TSinglePoint{X1, Y1}, TSinglePoint{X2, Y2}}};
}

QRectF RectToRectF(const TRect& R) { return QRectF(R.Left, R.Top, double(R.Right) - R.Left, double(R.Bottom) - R.Top); }

TParallelogramF RectToParallelogramF(const TRect& R) {
  return MakeParallelogramF(float(R.Left), float(R.Top), float(R.Right), float(R.Top), float(R.Left), float(R.Bottom));
}

TParallelogramF RectFToParallelogramF(const QRectF& R) {
  return MakeParallelogramF(float(R.x()), float(R.y()), float(R.x() + R.width()), float(R.y()), float(R.x()),
                            float(R.y() + R.height()));
}

// The fourth corner is not stored but follows as C1 + C2 − C0. For (0, 0), (10, 10), (−10, 10) it
// is (0, 20), so the bounds are x −10..10 and y 0..20.
QRectF ParallelogramFBounds(const TParallelogramF& P) {
  const auto& C = P.Corners;
  const float x3 = C[1].x + C[2].x - C[0].x;
  const float y3 = C[1].y + C[2].y - C[0].y;
  const float left = std::min({C[0].x, C[1].x, C[2].x, x3});
  const float right = std::max({C[0].x, C[1].x, C[2].x, x3});
  const float top = std::min({C[0].y, C[1].y, C[2].y, y3});
  const float bottom = std::max({C[0].y, C[1].y, C[2].y, y3});
  return QRectF(left, top, double(right) - left, double(bottom) - top);
}

namespace {

struct TPointD {
  double x, y;
};

// P(u, v) of a parallelogram: the bilinear mix of its four corners, which
// for a parallelogram is C0 + u(C1 − C0) + v(C2 − C0).
TPointD ParallelogramPoint(const TParallelogramF& P, double U, double V) {
  const auto& C = P.Corners;
  return {C[0].x + U * (double(C[1].x) - C[0].x) + V * (double(C[2].x) - C[0].x),
          C[0].y + U * (double(C[1].y) - C[0].y) + V * (double(C[2].y) - C[0].y)};
}

double Distance(double X0, double Y0, double X1, double Y1) { return std::hypot(X1 - X0, Y1 - Y0); }

}  // namespace

TParallelogramF SubParallelogramF(const TParallelogramF& P, double U0, double U1, double V0, double V1) {
  const TPointD a = ParallelogramPoint(P, U0, V0);
  const TPointD b = ParallelogramPoint(P, U1, V0);
  const TPointD c = ParallelogramPoint(P, U0, V1);
  return MakeParallelogramF(float(a.x), float(a.y), float(b.x), float(b.y), float(c.x), float(c.y));
}

// Both diagonals are measured as well as the sides, because skewing shortens one of them and packs
// source pixels more tightly along it than the sides show. Any zero length returns 0 before the
// divisions; DrawLevel takes that as nothing to draw.
double ParallelogramReduction(const TParallelogramF& Dest, const QRectF& Source) {
  const auto& C = Dest.Corners;
  const double x3 = double(C[1].x) + C[2].x - C[0].x;
  const double y3 = double(C[1].y) + C[2].y - C[0].y;
  const double d01 = Distance(C[0].x, C[0].y, C[1].x, C[1].y);
  const double d02 = Distance(C[0].x, C[0].y, C[2].x, C[2].y);
  const double d12 = Distance(C[1].x, C[1].y, C[2].x, C[2].y);
  const double d03 = Distance(C[0].x, C[0].y, x3, y3);
  if (d01 == 0 || d02 == 0 || d12 == 0 || d03 == 0) return 0;
  const double w = Source.width();
  const double h = Source.height();
  const double diag = std::hypot(w, h);
  return std::max({w / d01, h / d02, diag / d12, diag / d03});
}

// Negative inputs count as 0, and each quotient is truncated by itself. A 1024 x 1024 cell already
// in memory costs 65536 + 0 + 256 = 65792, a one-pixel cell 0 + 0 + 256.
int64_t RasterCellWork(int64_t Pixels, int64_t StoredBytes) {
  return std::max<int64_t>(Pixels, 0) / 16 + std::max<int64_t>(StoredBytes, 0) / 16 + RasterCellCost;
}

QString RasterDrawMessage(const TDrawingWork& Work) {
  // Cancellation is tested first, so it is the reason given when the limit was passed as well.
  if (Work.Cancelled()) return QStringLiteral("Рисование растра прервано");
  if (Work.OverLimit())
    return QStringLiteral("Растр показан не полностью: для этого масштаба у него нет уменьшенной копии, а весь он "
                          "требует больше %L1 операций рисования")
        .arg(Work.Limit());
  return QString();
}

namespace {

// The colour key and gamma on a copy of the cell's picture.
QImage ApplyAttributes(const QImage& Cell, const TRasterDrawAttributes& A) {
  // ARGB32 has four bytes a pixel and colours not multiplied by alpha, so rows can be read as
  // QRgb. If the format already matches, the pixels are shared until scanLine detaches them, which
  // leaves the cell's picture unchanged.
  QImage image = Cell.convertToFormat(QImage::Format_ARGB32);
  std::array<uint8_t, 256> lut{};
  // One table serves all three colour channels and spares a pow per pixel. With Gamma 2, 128
  // becomes (128 / 255)² · 255 = 64.25, stored as 64; 0 and 255 stay put for any positive gamma.
  for (int i = 0; i < 256; ++i)
    lut[size_t(i)] = A.Gamma == 1.0 ? uint8_t(i)
                                    : uint8_t(std::clamp(std::lround(std::pow(i / 255.0, A.Gamma) * 255.0), 0L, 255L));
  auto within = [&A](int c, int shift) {
    const int low = int((A.ColorKeyLow >> shift) & 0xFF);
    const int high = int((A.ColorKeyHigh >> shift) & 0xFF);
    return c >= low && c <= high;
  };
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const QRgb c = row[x];
      // The key is compared with the colour before gamma, and both ends of each channel's range
      // are included. A match becomes fully transparent; other pixels keep their alpha.
      if (A.ColorKey && within(qRed(c), 16) && within(qGreen(c), 8) && within(qBlue(c), 0)) {
        row[x] = 0;
        continue;
      }
      row[x] = qRgba(lut[size_t(qRed(c))], lut[size_t(qGreen(c))], lut[size_t(qBlue(c))], qAlpha(c));
    }
  }
  return image;
}

// The transform that takes (0, 0), (Width, 0) and (0, Height) to the
// corners of P.
QTransform CellTransform(const TParallelogramF& P, double Width, double Height) {
  // Width and Height are divisors and must not be 0: Draw passes 1 or sizes it has already found
  // positive.
  const auto& C = P.Corners;
  return QTransform((double(C[1].x) - C[0].x) / Width, (double(C[1].y) - C[0].y) / Width,
                    (double(C[2].x) - C[0].x) / Height, (double(C[2].y) - C[0].y) / Height, C[0].x, C[0].y);
}

// Mapping three corners is enough because an affine transform keeps a parallelogram a
// parallelogram; a perspective one would not.
TParallelogramF MapParallelogram(const QTransform& T, const TParallelogramF& P) {
  TParallelogramF R = P;
  for (auto& c : R.Corners) {
    const QPointF m = T.map(QPointF(c.x, c.y));
    c = TSinglePoint{float(m.x()), float(m.y())};
  }
  return R;
}

}  // namespace

void TRasterLayer::Draw(QPainter& Painter, const TParallelogramF& Dest, const QRectF& Source,
                        const TRasterDrawAttributes* Attributes, const QRectF& Clip, bool Smooth,
                        TDrawingWork& Work) const {
  // Source comes in full-size pixels and is brought to this level's own: at scale 8 a source 4096
  // wide becomes 512 level pixels.
  const double scale = Scale();
  const double x0 = Source.x() / scale;
  const double y0 = Source.y() / scale;
  const double w = Source.width() / scale;
  const double h = Source.height() / scale;
  // Written as !(w > 0) so that NaN is turned away along with zero and negative sizes.
  if (!(w > 0) || !(h > 0) || CellCountX() <= 0 || CellCountY() <= 0) return;
  const int32_t cw = CellWidth();
  const int32_t ch = CellHeight();
  // Serves rows as well as columns. The clamp is done on the double, before the cast, so a far-off
  // coordinate cannot overflow int32_t.
  auto column = [](double v, int32_t size, int32_t count) {
    return int32_t(std::clamp(std::floor(v / size), 0.0, double(count - 1)));
  };
  const QTransform world = Painter.worldTransform();
  const QTransform device = Painter.combinedTransform();
  // Only the cells under the clip are visited: the source's part of it is
  // found through the inverse of the layer's pixels to the device (a
  // repaint of a few pixels of a level of a million cells visits a few).
  double left0 = x0, top0 = y0, right0 = x0 + w, bottom0 = y0 + h;
  // Qt applies the left factor first: move the source's origin to 0, scale it to the unit square,
  // spread that over Dest, then go to the device.
  const QTransform toDevice = QTransform::fromTranslate(-x0, -y0) * QTransform::fromScale(1 / w, 1 / h) *
                              CellTransform(Dest, 1, 1) * device;
  // When the transform has no inverse, or the mapped clip is not finite, the range stays the whole
  // source and the test on each cell does the culling.
  if (toDevice.isInvertible()) {
    // The two-pixel margin keeps cells that touch the clip's edge. Under rotation mapRect gives a
    // bounding box, so some cells outside the clip remain in range and are dropped one by one
    // below.
    const QRectF under = toDevice.inverted().mapRect(Clip.adjusted(-2, -2, 2, 2));
    if (std::isfinite(under.left()) && std::isfinite(under.right()) && std::isfinite(under.top()) &&
        std::isfinite(under.bottom())) {
      left0 = std::max(left0, under.left()), right0 = std::min(right0, under.right());
      top0 = std::max(top0, under.top()), bottom0 = std::min(bottom0, under.bottom());
      if (!(left0 < right0) || !(top0 < bottom0)) return;
    }
  }
  const int32_t cx0 = column(std::floor(left0), cw, CellCountX());
  // The right end is exclusive: with cells of 1024, right0 = 2048 gives pixel 2047 and column 1,
  // while 2048.5 gives pixel 2048 and column 2.
  const int32_t cx1 = column(std::ceil(right0) - 1, cw, CellCountX());
  const int32_t cy0 = column(std::floor(top0), ch, CellCountY());
  const int32_t cy1 = column(std::ceil(bottom0) - 1, ch, CellCountY());
  // The colour table of the layer's indexed kinds, made once for all its cells.
  const QList<QRgb> colours = RstCellColourTable(FHeader);
  // Progress against the cells of the source (those out of view are not
  // drawn, so it may end early).
  if (Work.Expected() == 0)
    Work.SetExpected(std::min(Work.Limit(), Work.Done() + (int64_t(cx1) - cx0 + 1) * (int64_t(cy1) - cy0 + 1) *
                                                              RasterCellWork(int64_t(cw) * ch)));
  // Both loops ask Going(), so a cancelled draw ends between cells and keeps what is already
  // painted.
  for (int32_t cy = cy0; cy <= cy1 && Work.Going(); ++cy) {
    for (int32_t cx = cx0; cx <= cx1 && Work.Going(); ++cx) {
      const double left = double(cw) * cx;
      const double top = double(ch) * cy;
      if (x0 + w <= left || y0 + h <= top) continue;
      // The cell's size as the cell has it, and the clip tested, before the
      // cell is made: a cell off the clip costs nothing.
      const double width = std::min(float(cw), Width() - float(cx * cw));
      // Cells of the last row and column are cut to the level: at height 1100 with cells of 1024,
      // the second row is 76 high.
      const double height = std::min(float(ch), Height() - float(cy * ch));
      if (!(width > 0) || !(height > 0)) continue;
      // Cells are placed whole even where Source starts or ends inside them, so fractions may
      // leave 0..1. With x0 = 512 and w = 1024, cell 0 of width 1024 spans −0.5 to 0.5 of Dest.
      const TParallelogramF part =
          SubParallelogramF(Dest, (left - x0) / w, (left + width - x0) / w, (top - y0) / h, (top + height - y0) / h);
      if (!ParallelogramFBounds(MapParallelogram(device, part)).intersects(Clip)) continue;
      TRasterCell& cell = Cells(cx, cy);
      // A cell already marked as failed is passed over before anything is charged for it.
      if (cell.State() == rcsError) continue;
      // A cell not in memory yet reads its stored bytes too (an entry
      // longer than its cell can need is refused unread).
      int64_t stored = 0;
      // Table entries run row by row. An oversized entry adds no bytes to the charge, since it
      // will not be read.
      if (!cell.HasData()) {
        const size_t index = size_t(cy) * size_t(CellCountX()) + size_t(cx);
        if (index < FHeader.Cells.size() && FHeader.Cells[index].Size <= MaxRstBlobSize(FHeader))
          stored = FHeader.Cells[index].Size;
      }
      // Must come before Prepare, so that the budget can stop a read instead of counting it
      // afterwards. The full cell size is charged, even for cells cut at the edge.
      if (!Work.Spend(RasterCellWork(int64_t(cw) * ch, stored))) break;
      cell.Prepare();
      if (!cell.HasData()) continue;
      // Held to the end of this pass, so it covers the view of the cell's data and both ways of
      // painting it.
      TCellLock lock(cell);
      // The view has the full cell size; the source rectangles below take just the width x height
      // part that lies within the level.
      QImage image = RstCellView(FHeader, cell.Data(), FHeader.CellWidth, FHeader.CellHeight, &colours);
      if (Attributes && !Attributes->Empty()) image = ApplyAttributes(image, *Attributes);
      Painter.setRenderHint(QPainter::SmoothPixmapTransform, Smooth);
      const auto& c = part.Corners;
      // Mirrored destinations fail the two greater-than tests and go through the transform
      // instead.
      if (c[1].y == c[0].y && c[2].x == c[0].x && c[1].x > c[0].x && c[2].y > c[0].y) {
        // Upright: a plain scaled copy, which Qt blits without a transform.
        Painter.setWorldTransform(world);
        Painter.drawImage(QRectF(c[0].x, c[0].y, double(c[1].x) - c[0].x, double(c[2].y) - c[0].y), image,
                          QRectF(0, 0, width, height));
      } else {
        // The cell's transform comes first and the caller's world transform after it. It replaces
        // the painter's transform, so both branches start from the saved one and not from the
        // previous cell's.
        Painter.setWorldTransform(CellTransform(part, width, height) * world);
        Painter.drawImage(QRectF(0, 0, width, height), image, QRectF(0, 0, width, height));
      }
    }
  }
  Painter.setWorldTransform(world);
}

int32_t TRaster::DrawLevel(const TParallelogramF& Dest, const QRectF& Source) const {
  if (!IsOpen()) return -1;
  const double r = ParallelogramReduction(Dest, Source);
  // Covers the 0 returned for coinciding corners as well as extreme enlargements; −1 makes DrawTo
  // draw nothing.
  if (r <= 0.0001) return -1;
  const int32_t main = MainDrawLayer().Level();
  // Tried from the highest level down, so the first scale not above the reduction wins and the
  // picture is never enlarged from a copy coarser than needed. For 4096 pixels on 520, r is about
  // 7.88: scale 8 is refused and 4 taken. Enlargements fall through to the main layer.
  for (int32_t level = LayerCount() - 1; level > main; --level)
    if (Layers(level).Scale() <= r) return level;
  return main;
}

void TRaster::DrawTo(QPainter* Target, TParallelogramF& Dest, QRectF& Source, TRasterDrawAttributes* Attributes,
                     const QRectF* Clip, TDrawingWork* Work) {
  TDrawingWork own;
  // Without a caller's work a local one applies its default limit, and the caller does not learn
  // that the draw was cut short.
  TDrawingWork& work = Work ? *Work : own;
  // Drawing never raises: a failure leaves the rest of the picture undrawn.
  bool saved = false;
  try {
    if (!Target || !Target->isActive() || !IsOpen()) return;
    const QTransform device = Target->combinedTransform();
    // The level is chosen from the size on the device, so the painter's own zoom counts; the layer
    // still gets Dest unmapped, as it applies the transform itself.
    const int32_t level = DrawLevel(MapParallelogram(device, Dest), Source);
    if (level < 0) return;
    // A given clip wins, then the painter's, then the device's area. If none is found it stays
    // empty, intersects no cell, and nothing is painted.
    QRectF clip;
    if (Clip) {
      clip = *Clip;
    } else if (Target->hasClipping()) {
      // clipBoundingRect is in logical coordinates, while the layer compares device ones.
      clip = device.mapRect(Target->clipBoundingRect());
    } else if (QPaintDevice* paintDevice = Target->device()) {
      clip = QRectF(0, 0, paintDevice->width(), paintDevice->height());
    }
    TRasterDrawAttributes own;
    TRasterDrawAttributes& attributes = Attributes ? *Attributes : own;
    if (IsBitmap()) {
      // The raster's own key replaces one given by the caller. Low and high are equal, so just
      // that exact colour disappears; a negative colour sets no key.
      if (FTransparent && FTransparentColor >= 0) {
        const QRgb key = qRgb(GetRValue(FTransparentColor), GetGValue(FTransparentColor), GetBValue(FTransparentColor));
        attributes.ColorKey = true;
        attributes.ColorKeyLow = key;
        attributes.ColorKeyHigh = key;
      }
      // A raster gamma of 1 leaves the caller's gamma in force.
      if (FColorGamma != 1.0) attributes.Gamma = FColorGamma;
    }
    Target->save();
    // Tells the handler below whether there is a state to restore, as an exception may come before
    // save().
    saved = true;
    // Without antialiasing the cells' edges meet exactly: no seams.
    Target->setRenderHint(QPainter::Antialiasing, false);
    Layers(level).Draw(*Target, Dest, Source, &attributes, clip, FSmoothDraw, work);
    Target->restore();
  } catch (...) {
    if (saved) Target->restore();
  }
}

void TRaster::DrawTo(QPainter* Target, TParallelogramF& Dest, QRectF& Source) {
  DrawTo(Target, Dest, Source, nullptr, nullptr);
}

void TRaster::DrawTo(QPainter* Target, QRectF& Dest, QRectF& Source, TRasterDrawAttributes* Attributes,
                     const QRectF* Clip) {
  // Works on a local parallelogram, so the caller's Dest stays as it was; Attributes are still
  // passed through and may be changed.
  TParallelogramF dest = RectFToParallelogramF(Dest);
  DrawTo(Target, dest, Source, Attributes, Clip);
}

void TRaster::DrawTo(QPainter* Target, TRect& Dest, TRect& Source, TRasterDrawAttributes* Attributes,
                     const QRectF* Clip) {
  TParallelogramF dest = RectToParallelogramF(Dest);
  QRectF source = RectToRectF(Source);
  DrawTo(Target, dest, source, Attributes, Clip);
}

void TRaster::Draw(QPainter* Target, const TRect& Rect) {
  TParallelogramF dest = RectToParallelogramF(Rect);
  QRectF source(0, 0, FWidth, FHeight);
  DrawTo(Target, dest, source, nullptr, nullptr);
}

// --- Pixels

QRgb TRaster::GetPixel(int32_t X, int32_t Y) const {
  const TRasterLayer& layer = MainDrawLayer();
  // Coordinates outside return the nearest edge pixel: (−5, 1000000) on 1100 x 1030 reads (0,
  // 1029). The inner max keeps the clamp's bounds in order when a size is 0.
  return layer.Pixel(std::clamp(X, 0, std::max(0, FWidth - 1)), std::clamp(Y, 0, std::max(0, FHeight - 1)));
}

namespace {

TColor ArgbToColor(QRgb C) { return RGB(uint8_t(qRed(C)), uint8_t(qGreen(C)), uint8_t(qBlue(C))); }

// Index 0 is blue, 1 green, 2 red and 3 alpha, following QRgb's 0xAARRGGBB layout.
int Channel(QRgb C, int Index) { return int((C >> (8 * Index)) & 0xFF); }

QRgb FromChannels(const std::array<int, 4>& V) {
  QRgb r = 0;
  // Clamping keeps a value outside 0..255 from spilling into the neighbouring channel's bits.
  for (int i = 0; i < 4; ++i) r |= QRgb(std::clamp(V[size_t(i)], 0, 255)) << (8 * i);
  return r;
}

// Per channel Floor(t·A + (1 − t)·B), eased for the bisquare mode.
QRgb Mix(QRgb A, QRgb B, double T, bool Square) {
  // T is the weight of A. Easing pulls it towards the nearer end: 0.25 becomes 0.125 and 0.75
  // becomes 0.875, while 0, 0.5 and 1 stay.
  if (Square) T = T <= 0.5 ? 2 * T * T : 1 - 2 * (1 - T) * (1 - T);
  std::array<int, 4> v{};
  for (int i = 0; i < 4; ++i) v[size_t(i)] = int(std::floor(T * Channel(A, i) + (1 - T) * Channel(B, i)));
  return FromChannels(v);
}

// The uniform cubic B-spline of four values at T (three when the point
// falls on a sample: the spline's value there).
QRgb Spline(const std::array<QRgb, 4>& P, double T, bool Three) {
  std::array<int, 4> v{};
  for (int i = 0; i < 4; ++i) {
    const double a = Channel(P[0], i), b = Channel(P[1], i), c = Channel(P[2], i), d = Channel(P[3], i);
    // The spline smooths rather than passing through its samples: 0, 60, 0 gives 40 at the middle
    // one. On a sample the fourth value has no weight, so it is left out.
    const double s = Three ? (a + 4 * b + c) / 6
                           : ((-a + 3 * b - 3 * c + d) * T * T * T + (3 * a - 6 * b + 3 * c) * T * T +
                              (3 * c - 3 * a) * T + (a + 4 * b + c)) / 6;
    v[size_t(i)] = int(std::floor(s));
  }
  return FromChannels(v);
}

}  // namespace

TColor TRaster::GetColor(int32_t X, int32_t Y) const { return ArgbToColor(GetPixel(X, Y)); }

QRgb TRaster::GetPixelSmooth(double X, double Y, TInterpolationMode InterpolationMode) const {
  // Pixel centres lie at halves, so after the shift whole numbers fall on samples: 2.5 becomes 2.0
  // and reads pixel 2 exactly.
  X -= 0.5;
  Y -= 0.5;
  switch (InterpolationMode) {
    case pimBilinear:
    case pimBisquare: {
      const TRasterLayer& layer = MainDrawLayer();
      X = std::clamp(X, 0.0, std::max(0.0, double(layer.Width()) - 1));
      Y = std::clamp(Y, 0.0, std::max(0.0, double(layer.Height()) - 1));
      const int32_t x0 = int32_t(std::floor(X)), x1 = int32_t(std::ceil(X));
      const int32_t y0 = int32_t(std::floor(Y)), y1 = int32_t(std::ceil(Y));
      const bool square = InterpolationMode == pimBisquare;
      auto column = [&](int32_t x) {
        // The weight of the upper row is its closeness: Y = 2.4 lies between rows 2 and 3 and
        // gives row 2 the weight 0.6. On a whole Y the two rows coincide and no mixing is needed.
        return y0 == y1 ? GetPixel(x, y0) : Mix(GetPixel(x, y0), GetPixel(x, y1), y1 - Y, square);
      };
      return x0 == x1 ? column(x0) : Mix(column(x0), column(x1), x1 - X, square);
    }
    case pimBicubic: {
      // One pixel beyond either border is allowed, because the spline still blends there. At −1 or
      // FWidth every sample read along that axis is the edge pixel, so going further would change
      // nothing.
      X = std::clamp(X, -1.0, double(FWidth));
      Y = std::clamp(Y, -1.0, double(FHeight));
      const int32_t x0 = int32_t(std::floor(X)), x1 = int32_t(std::ceil(X));
      const int32_t y0 = int32_t(std::floor(Y)), y1 = int32_t(std::ceil(Y));
      const bool threeX = x0 == x1, threeY = y0 == y1;
      // X = 2.4 reads columns 1, 2, 3, 4. X = 2 reads 1, 2, 3, 3, and Spline ignores the last;
      // without the added 1 the third would repeat column 2.
      const std::array<int32_t, 4> xs{x0 - 1, x0, x1 + (threeX ? 1 : 0), x1 + 1};
      const std::array<int32_t, 4> ys{y0 - 1, y0, y1 + (threeY ? 1 : 0), y1 + 1};
      std::array<QRgb, 4> rows{};
      for (size_t j = 0; j < 4; ++j) {
        std::array<QRgb, 4> p{};
        for (size_t i = 0; i < 4; ++i) p[i] = GetPixel(xs[i], ys[j]);
        rows[j] = Spline(p, X - x0, threeX);
      }
      // Rows are blended first and then their results, each rounded down, so swapping the axes
      // could change a channel slightly.
      return Spline(rows, Y - y0, threeY);
    }
    case pimNone:
    default:
      // In the default rounding mode halves go to the even neighbour: 3.0 becomes 2.5 and reads
      // pixel 2, 4.0 becomes 3.5 and reads pixel 4.
      return GetPixel(int32_t(std::nearbyint(X)), int32_t(std::nearbyint(Y)));
  }
}

TColor TRaster::GetColorSmooth(double X, double Y, TInterpolationMode InterpolationMode) const {
  // Alpha takes part in the interpolation but is dropped here, since TColor is built from red,
  // green and blue alone.
  return ArgbToColor(GetPixelSmooth(X, Y, InterpolationMode));
}

}  // namespace tavex
