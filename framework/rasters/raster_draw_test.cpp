#include "framework/rasters/raster_draw.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>

#include "controls/drawing/drawing.h"
#include "framework/drawings/dwg_work.h"
#include "framework/rasters/raster.h"

namespace tavex {
namespace raster_draw_test {

constexpr QRgb Background = 0xFFFF00FF;  // magenta: no chart pixel has it

// Smooth ramps: a sample taken one pixel off changes a channel by at most
// one level, one taken far off by many.
QImage Chart(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb(x * 255 / w, y * 255 / h, (x + y) * 100 / (w + h)));
  return image;
}

QImage Canvas(int w, int h) {
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(Background);
  return image;
}

int64_t LoadedCells(const TRaster& R) {
  int64_t n = 0;
  for (int32_t l = 0; l < R.LayerCount(); ++l) {
    const TRasterLayer& layer = R.Layers(l);
    for (int32_t y = 0; y < layer.CellCountY(); ++y)
      for (int32_t x = 0; x < layer.CellCountX(); ++x) n += layer.Cells(x, y).IsLoaded() ? 1 : 0;
  }
  return n;
}

TEST(RasterDrawGeometry, ParallelogramsOfRectanglesAndFractions) {
  const TParallelogramF p = RectToParallelogramF(TRect{10, 20, 110, 70});
  EXPECT_FLOAT_EQ(p.Corners[1].x, 110);
  EXPECT_FLOAT_EQ(p.Corners[2].y, 70);
  EXPECT_EQ(RectToRectF(TRect{10, 20, 110, 70}), QRectF(10, 20, 100, 50));
  // The fraction rectangle of a rotated square, and extrapolation past 1.
  const TParallelogramF r = MakeParallelogramF(0, 0, 10, 10, -10, 10);
  const TParallelogramF s = SubParallelogramF(r, 0.5, 1.5, 0, 0.5);
  EXPECT_FLOAT_EQ(s.Corners[0].x, 5);
  EXPECT_FLOAT_EQ(s.Corners[0].y, 5);
  EXPECT_FLOAT_EQ(s.Corners[1].x, 15);
  EXPECT_FLOAT_EQ(s.Corners[2].x, 0);
  EXPECT_FLOAT_EQ(s.Corners[2].y, 10);
  EXPECT_EQ(ParallelogramFBounds(r), QRectF(-10, 0, 20, 20));
  EXPECT_DOUBLE_EQ(ParallelogramReduction(MakeParallelogramF(0, 0, 512, 0, 0, 512), QRectF(0, 0, 4096, 4096)), 8);
  EXPECT_EQ(ParallelogramReduction(MakeParallelogramF(0, 0, 0, 0, 0, 512), QRectF(0, 0, 100, 100)), 0);
}

TEST(RasterDraw, LevelFollowsTheReduction) {
  TRaster raster;
  raster.CreateNew(4096, 4096, rtBitmap24bppRGB);
  TParallelogramF dest = MakeParallelogramF(0, 0, 512, 0, 0, 512);
  QRectF source(0, 0, 4096, 4096);
  const int32_t level = raster.DrawLevel(dest, source);
  ASSERT_GE(level, 0);
  EXPECT_EQ(raster.Layers(level).Scale(), 8);
  // Slightly less reduced: the next finer level; enlarged: level 0.
  EXPECT_EQ(raster.Layers(raster.DrawLevel(MakeParallelogramF(0, 0, 520, 0, 0, 520), source)).Scale(), 4);
  EXPECT_EQ(raster.DrawLevel(MakeParallelogramF(0, 0, 8000, 0, 0, 8000), source), 0);

  QImage image = Canvas(512, 512);
  QPainter painter(&image);
  raster.DrawTo(&painter, dest, source);
  painter.end();
  EXPECT_TRUE(raster.Layers(level).Cells(0, 0).IsLoaded());
  EXPECT_NE(image.pixel(256, 256), Background);
}

TEST(RasterDraw, DegenerateDestinationsDrawNothing) {
  TRaster raster;
  raster.AssignImage(Chart(300, 200));
  QImage image = Canvas(100, 100);
  QPainter painter(&image);
  QRectF source(0, 0, 300, 200);
  for (TParallelogramF dest : {MakeParallelogramF(10, 10, 10, 10, 10, 90), MakeParallelogramF(10, 10, 90, 10, 90, 10),
                               MakeParallelogramF(0, 0, 0, 0, 0, 0)})
    raster.DrawTo(&painter, dest, source);
  // An empty raster and a painter that is not painting are no errors either.
  TRaster empty;
  TParallelogramF dest = MakeParallelogramF(0, 0, 50, 0, 0, 50);
  empty.DrawTo(&painter, dest, source);
  painter.end();
  raster.DrawTo(&painter, dest, source);
  raster.DrawTo(nullptr, dest, source);
  EXPECT_EQ(image, Canvas(100, 100));
}

// A rotated, skewed draw across four cells matches Qt's own draw of the
// whole picture through the same transform, without seams between cells.
TEST(RasterDraw, SkewedDrawMatchesOneTransformedImage) {
  const int w = 1200, h = 1100;  // 2 x 2 cells
  const QImage chart = Chart(w, h);
  TRaster raster;
  raster.AssignImage(chart);
  ASSERT_EQ(raster.MainLayer().CellCountX(), 2);
  ASSERT_EQ(raster.MainLayer().CellCountY(), 2);
  for (bool smooth : {false, true}) {
    SCOPED_TRACE(smooth ? "smooth" : "nearest");
    raster.SetSmoothDraw(smooth);
    const double a = 0.35;
    const double sx = 0.8, sy = 0.75, skew = 0.2;
    const QTransform t(sx * std::cos(a), sx * std::sin(a), sy * (-std::sin(a) + skew), sy * std::cos(a), 260, 40);
    const QPointF c0 = t.map(QPointF(0, 0)), c1 = t.map(QPointF(w, 0)), c2 = t.map(QPointF(0, h));
    TParallelogramF dest = MakeParallelogramF(float(c0.x()), float(c0.y()), float(c1.x()), float(c1.y()),
                                              float(c2.x()), float(c2.y()));
    QRectF source(0, 0, w, h);
    ASSERT_EQ(raster.DrawLevel(dest, source), 0);

    QImage drawn = Canvas(1100, 1100), expected = Canvas(1100, 1100);
    {
      QPainter p(&drawn);
      raster.DrawTo(&p, dest, source);
    }
    {
      QPainter p(&expected);
      p.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
      p.setTransform(t);
      p.drawImage(QRectF(0, 0, w, h), chart, QRectF(0, 0, w, h));
    }
    const QTransform inverse = t.inverted();
    int checked = 0;
    for (int y = 0; y < drawn.height(); ++y) {
      for (int x = 0; x < drawn.width(); ++x) {
        const QPointF s = inverse.map(QPointF(x + 0.5, y + 0.5));
        // Edge pixels of the whole picture may round either way.
        const double margin = 3;
        const bool inside = s.x() > margin && s.y() > margin && s.x() < w - margin && s.y() < h - margin;
        const bool outside = s.x() < -margin || s.y() < -margin || s.x() > w + margin || s.y() > h + margin;
        const QRgb d = drawn.pixel(x, y), e = expected.pixel(x, y);
        if (outside) {
          ASSERT_EQ(d, Background) << x << "," << y;
        } else if (inside) {
          ++checked;
          ASSERT_NE(d, Background) << "seam at " << x << "," << y;
          ASSERT_LE(std::abs(qRed(d) - qRed(e)), 2) << x << "," << y;
          ASSERT_LE(std::abs(qGreen(d) - qGreen(e)), 2) << x << "," << y;
          ASSERT_LE(std::abs(qBlue(d) - qBlue(e)), 2) << x << "," << y;
        }
      }
    }
    EXPECT_GT(checked, 500000);
  }
}

TEST(RasterDraw, OnlyVisibleCellsLoad) {
  TRaster raster;
  raster.CreateNew(20000, 20000, rtBitmap24bppRGB);
  ASSERT_GT(raster.MainLayer().CellCount(), 100);
  QImage image = Canvas(512, 512);
  QPainter painter(&image);
  TParallelogramF dest = MakeParallelogramF(0, 0, 20000, 0, 0, 20000);
  QRectF source(0, 0, 20000, 20000);
  raster.DrawTo(&painter, dest, source);
  EXPECT_EQ(LoadedCells(raster), 1);
  EXPECT_TRUE(raster.MainLayer().Cells(0, 0).IsLoaded());

  // A given clip (device pixels) wins over the device: the cells under it.
  QImage big = Canvas(4000, 4000);
  QPainter bigPainter(&big);
  const QRectF clip(2500, 2500, 100, 100);
  raster.DrawTo(&bigPainter, dest, source, nullptr, &clip);
  EXPECT_EQ(LoadedCells(raster), 2);
  EXPECT_TRUE(raster.MainLayer().Cells(2, 2).IsLoaded());

  // The painter's own clip and its world transform count too.
  bigPainter.setClipRect(QRect(0, 3100, 50, 50));
  bigPainter.translate(0, -1000);
  raster.DrawTo(&bigPainter, dest, source);
  EXPECT_EQ(LoadedCells(raster), 3);
  EXPECT_TRUE(raster.MainLayer().Cells(0, 4).IsLoaded());
}

// An RST file of one level (no reduced copies) of Side x Side 8-bit grey
// pixels of value 0x80, in zlib cells of 1024 pixels that all share one
// blob, with a palette of PaletteEntries grey entries (or of another kind
// of one byte a pixel).
QByteArray OneLevelGreyRst(int32_t Side, int32_t PaletteEntries, int32_t Kind = rtBitmap8bppGrayscale,
                           int32_t Cell = 1024, int64_t Padding = 0) {
  QByteArray d;
  auto i32 = [&d](int32_t v) {
    for (int k = 0; k < 4; ++k) d.append(char(uint32_t(v) >> (8 * k)));
  };
  auto i64 = [&d](int64_t v) {
    for (int k = 0; k < 8; ++k) d.append(char(uint64_t(v) >> (8 * k)));
  };
  auto f32 = [&](float v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    i32(int32_t(u));
  };
  const int32_t cell = std::min(Cell, Side);
  const int32_t count = (Side + cell - 1) / cell;
  const int32_t row = (cell + 3) / 4 * 4;
  // zlib without Qt's length, and Padding bytes past its end that the entry names too
  const QByteArray blob = qCompress(QByteArray(row * cell, char(0x80)), 9).mid(4) + QByteArray(Padding, 'z');
  d.append("TAVEXRST");
  i64(0);  // the file's length, set at the end
  for (int32_t v : {1, Side, Side, 5, 5, 0, 0, 0, 0, 1}) i32(v);
  f32(float(Side));
  f32(float(Side));
  for (int32_t v : {Side, Side, Kind, 1, PaletteEntries, 0}) i32(v);
  for (int32_t k = 0; k < PaletteEntries; ++k) i32(int32_t(0xFF000000u | uint32_t(k) * 0x010101u));
  for (int32_t v : {cell, cell, count, count, row, row * cell, 7}) i32(v);
  const int64_t blobAt = d.size() + int64_t(16) * count * count;
  for (int64_t k = 0; k < int64_t(count) * count; ++k) {
    i64(blobAt);
    i64(blob.size());
  }
  d.append(blob);
  const int64_t size = d.size();
  for (int k = 0; k < 8; ++k) d[8 + k] = char(uint64_t(size) >> (8 * k));
  return d;
}

// The raster reads its cells from the stream as they are drawn: it owns it.
void LoadBytes(TRaster& R, const QByteArray& Bytes) {
  auto* buffer = new QBuffer;
  buffer->setData(Bytes);
  buffer->open(QIODevice::ReadOnly);
  R.LoadFromStreamRelease(buffer, false, true);
}

// A grey or paletted layer may store fewer colours than its pixels index
// (the reader takes none at all): the missing ones come from the kind's
// default palette, where Qt read past the colour table.
TEST(RasterDraw, PalettesShorterThanThePixelsDrawWithTheDefaultColours) {
  for (int32_t entries : {0, 2, 256}) {
    SCOPED_TRACE(entries);
    TRaster raster;
    LoadBytes(raster, OneLevelGreyRst(64, entries));
    ASSERT_TRUE(raster.IsOpen());
    QImage image = Canvas(64, 64);
    {
      QPainter painter(&image);
      raster.Draw(&painter, TRect{0, 0, 64, 64});
    }
    EXPECT_EQ(image.pixel(10, 10), qRgb(0x80, 0x80, 0x80));
    EXPECT_EQ(image.pixel(63, 63), qRgb(0x80, 0x80, 0x80));
  }
}

// A grid holds values, not colours, some narrower than a colour: its cells
// draw nothing (a colour of four bytes was read for each pixel of a grid of
// one byte, past the end of the cell).
TEST(RasterDraw, GridLayersDrawNoColours) {
  TRaster raster;
  LoadBytes(raster, OneLevelGreyRst(64, 0, rtGrid8bppInt));
  ASSERT_TRUE(raster.IsOpen());
  QImage image = Canvas(64, 64);
  {
    QPainter painter(&image);
    raster.Draw(&painter, TRect{0, 0, 64, 64});
  }
  EXPECT_EQ(image.pixel(10, 10), Background);
  EXPECT_EQ(image.pixel(63, 63), Background);
}

// One level of 100,000² pixels and no reduced copy: a view of the whole
// would decode its 9,604 cells of a megapixel. The draw stops at the limit
// of work with the cells drawn so far and says why; progress reaches the
// caller, which may cancel.
TEST(RasterDraw, AHugeLevelIsDrawnWithinTheLimitOfWork) {
  TRaster raster;
  LoadBytes(raster, OneLevelGreyRst(100000, 256));
  ASSERT_TRUE(raster.IsOpen());
  ASSERT_EQ(raster.LayerCount(), 1);
  ASSERT_EQ(raster.MainLayer().CellCount(), 98 * 98);
  TParallelogramF dest = MakeParallelogramF(0, 0, 800, 0, 0, 600);
  QRectF source(0, 0, 100000, 100000);
  {
    QImage image = Canvas(800, 600);
    QPainter painter(&image);
    TDrawingWork work;
    int progressCalls = 0;
    work.OnProgress = [&](TDrawingWork&) { ++progressCalls; };
    raster.DrawTo(&painter, dest, source, nullptr, nullptr, &work);
    EXPECT_TRUE(work.OverLimit());
    EXPECT_LE(work.Done(), DrawingWorkLimit);
    EXPECT_GT(progressCalls, 0);
    EXPECT_EQ(work.Expected(), DrawingWorkLimit);
    const int64_t cells = LoadedCells(raster);
    EXPECT_GT(cells, 0);
    EXPECT_LE(cells, DrawingWorkLimit / RasterCellWork(1024 * 1024) + 1);
    EXPECT_TRUE(RasterDrawMessage(work).startsWith(QStringLiteral("Растр показан не полностью")));
  }
  {
    // Esc at the first step: the draw ends there.
    QImage image = Canvas(800, 600);
    QPainter painter(&image);
    TDrawingWork work;
    work.OnProgress = [](TDrawingWork& W) { W.Cancel(); };
    raster.DrawTo(&painter, dest, source, nullptr, nullptr, &work);
    EXPECT_TRUE(work.Cancelled());
    EXPECT_LE(work.Done(), TDrawingWork::ProgressStep + RasterCellWork(1024 * 1024));
    EXPECT_EQ(RasterDrawMessage(work), QStringLiteral("Рисование растра прервано"));
  }
  {
    // Without a caller's work, the program's limit holds as well.
    QImage image = Canvas(64, 64);
    QPainter painter(&image);
    raster.Draw(&painter, TRect{0, 0, 64, 64});
    EXPECT_LE(LoadedCells(raster), 2 * (DrawingWorkLimit / RasterCellWork(1024 * 1024) + 1));
  }
}

// A level of 1,000 x 1,000 cells of one pixel each, all naming one blob:
// each cell is read, decoded and drawn whatever its pixels, so it counts
// for that besides them, and a view of the whole stops at the limit of work
// (at a unit a cell, the million of them drew within it, for seconds).
TEST(RasterDraw, ALevelOfAMillionOnePixelCellsStopsAtTheLimitOfWork) {
  TRaster raster;
  LoadBytes(raster, OneLevelGreyRst(1000, 256, rtBitmap8bppGrayscale, 1));
  ASSERT_TRUE(raster.IsOpen());
  ASSERT_EQ(raster.MainLayer().CellCount(), 1000 * 1000);
  TParallelogramF dest = MakeParallelogramF(0, 0, 800, 0, 0, 600);
  QRectF source(0, 0, 1000, 1000);
  QImage image = Canvas(800, 600);
  QPainter painter(&image);
  TDrawingWork work;
  raster.DrawTo(&painter, dest, source, nullptr, nullptr, &work);
  EXPECT_TRUE(work.OverLimit());
  EXPECT_LE(work.Done(), DrawingWorkLimit);
  const int64_t cells = LoadedCells(raster);
  EXPECT_GT(cells, 0);
  EXPECT_LE(cells, DrawingWorkLimit / RasterCellWork(1) + 1);
  int drawn = 0;
  for (int x = 0; x < 800; ++x) drawn += image.pixel(x, 0) != Background;
  EXPECT_GT(drawn, 0) << "the cells drawn show";
  EXPECT_TRUE(RasterDrawMessage(work).startsWith(QStringLiteral("Растр показан не полностью")));
}

// A stream that counts the bytes read from it.
class TCountingBuffer : public QBuffer {
 public:
  int64_t Read = 0;

 protected:
  qint64 readData(char* Data, qint64 Size) override {
    const qint64 n = QBuffer::readData(Data, Size);
    Read += std::max<qint64>(n, 0);
    return n;
  }
};

TCountingBuffer* LoadCounted(TRaster& R, const QByteArray& Bytes) {
  auto* buffer = new TCountingBuffer;
  buffer->setData(Bytes);
  buffer->open(QIODevice::ReadOnly);
  R.LoadFromStreamRelease(buffer, false, true);
  return buffer;
}

// A cell reads what its table entry names, and each cell's read is charged
// before it is done: an entry longer than any packing of its cell is damage,
// refused unread (10,000 one-pixel cells each naming a megabyte read 10 GB
// in one draw); one within that bound counts its bytes.
TEST(RasterDraw, CellsChargeTheBytesTheyReadAndRefuseEntriesPastTheirCell) {
  TParallelogramF dest = MakeParallelogramF(0, 0, 800, 0, 0, 600);
  {
    TRaster raster;
    const QByteArray file = OneLevelGreyRst(100, 256, rtBitmap8bppGrayscale, 1, 1 << 20);
    TCountingBuffer* stream = LoadCounted(raster, file);
    ASSERT_TRUE(raster.IsOpen());
    QRectF source(0, 0, 100, 100);
    QImage image = Canvas(800, 600);
    QPainter painter(&image);
    TDrawingWork work;
    const int64_t opened = stream->Read;
    raster.DrawTo(&painter, dest, source, nullptr, nullptr, &work);
    EXPECT_LT(stream->Read - opened, 1 << 20) << "no entry read";
    EXPECT_EQ(image.pixel(400, 300), Background);
    EXPECT_LE(work.Done(), 100 * 100 * RasterCellWork(1));
  }
  for (const int64_t padding : {int64_t(0), int64_t(3000)}) {
    SCOPED_TRACE(padding);
    TRaster raster;
    const QByteArray file = OneLevelGreyRst(64, 256, rtBitmap8bppGrayscale, 64, padding);
    TCountingBuffer* stream = LoadCounted(raster, file);
    ASSERT_TRUE(raster.IsOpen());
    QRectF source(0, 0, 64, 64);
    QImage image = Canvas(800, 600);
    QPainter painter(&image);
    TDrawingWork work;
    const int64_t opened = stream->Read;
    raster.DrawTo(&painter, dest, source, nullptr, nullptr, &work);
    const int64_t read = stream->Read - opened;
    EXPECT_GE(read, padding);
    EXPECT_EQ(image.pixel(400, 300), qRgb(0x80, 0x80, 0x80));
    EXPECT_GE(work.Done(), RasterCellWork(64 * 64, read));
  }
}

// A repaint of a few pixels of a level of a million cells makes and reads
// the cells under them only, not every cell of the level.
TEST(RasterDraw, APartialRepaintMakesOnlyTheCellsUnderItsClip) {
  TRaster raster;
  LoadBytes(raster, OneLevelGreyRst(1000, 256, rtBitmap8bppGrayscale, 1));
  ASSERT_TRUE(raster.IsOpen());
  TParallelogramF dest = MakeParallelogramF(0, 0, 800, 0, 0, 600);
  QRectF source(0, 0, 1000, 1000);
  for (const QTransform turn : {QTransform(), QTransform().translate(400, 300).rotate(30).translate(-400, -300)}) {
    QImage image = Canvas(800, 600);
    QPainter painter(&image);
    painter.setTransform(turn);
    const QRectF clip(400, 300, 8, 6);
    TDrawingWork work;
    const int64_t before = raster.MainLayer().MadeCellCount();
    raster.DrawTo(&painter, dest, source, nullptr, &clip, &work);
    painter.end();
    const int64_t made = raster.MainLayer().MadeCellCount() - before;
    EXPECT_GT(made, 0);
    EXPECT_LT(made, 1000) << "of a million";
    EXPECT_LT(work.Done(), 1000 * RasterCellWork(1, 64));
    EXPECT_EQ(image.pixel(404, 303), qRgb(0x80, 0x80, 0x80));
  }
}

TEST(RasterDraw, TransparentColourAndGammaApplyToBitmaps) {
  QImage picture(4, 1, QImage::Format_RGB32);
  picture.setPixel(0, 0, qRgb(255, 0, 0));
  picture.setPixel(1, 0, qRgb(128, 128, 128));
  picture.setPixel(2, 0, qRgb(255, 0, 0));
  picture.setPixel(3, 0, qRgb(255, 255, 255));
  TRaster raster;
  raster.AssignImage(picture);
  raster.SetTransparent(true);
  raster.SetTransparentColor(RGB(255, 0, 0));
  raster.SetColorGamma(2);
  QImage image = Canvas(4, 1);
  QPainter painter(&image);
  TRasterDrawAttributes attributes;
  QRectF dest(0, 0, 4, 1), source(0, 0, 4, 1);
  raster.DrawTo(&painter, dest, source, &attributes);
  painter.end();
  EXPECT_EQ(image.pixel(0, 0), Background);
  EXPECT_EQ(image.pixel(1, 0), qRgb(64, 64, 64));
  EXPECT_EQ(image.pixel(2, 0), Background);
  EXPECT_EQ(image.pixel(3, 0), qRgb(255, 255, 255));
  // The caller's attributes carry the raster's settings.
  EXPECT_TRUE(attributes.ColorKey);
  EXPECT_EQ(attributes.ColorKeyLow, qRgb(255, 0, 0));
  EXPECT_EQ(attributes.Gamma, 2);
}

TEST(RasterDraw, DrawGraphicDrawsARealRaster) {
  TRaster raster;
  raster.AssignImage(Chart(64, 64));
  QImage image = Canvas(64, 64);
  QPainter painter(&image);
  // Top-left, bottom-left, bottom-right.
  DrawGraphicInParallelogram(&painter, TDoublePoint{0, 0}, TDoublePoint{0, 64}, TDoublePoint{64, 64},
                             TDrawGraphic::FromRaster(&raster), 0, false);
  painter.end();
  EXPECT_EQ(image.pixel(10, 50), Chart(64, 64).pixel(10, 50));
}

TEST(RasterPixels, ClampedReadsAndCellEdges) {
  const QImage chart = Chart(1100, 1030);  // 2 x 2 cells
  TRaster raster;
  raster.AssignImage(chart);
  ASSERT_EQ(raster.Kind(), rtBitmap24bppRGB);
  const int cw = raster.MainLayer().CellWidth(), ch = raster.MainLayer().CellHeight();
  ASSERT_LT(cw, 1100);
  ASSERT_LT(ch, 1030);
  EXPECT_EQ(raster.GetPixel(-5, 1000000), chart.pixel(0, 1029));
  EXPECT_EQ(raster.GetPixel(5000, -1), chart.pixel(1099, 0));
  // The last pixel of a cell's last row, then the first of its neighbours.
  EXPECT_EQ(raster.GetPixel(cw - 1, ch - 1), chart.pixel(cw - 1, ch - 1));
  EXPECT_EQ(raster.GetPixel(cw, ch), chart.pixel(cw, ch));
  EXPECT_EQ(raster.GetPixel(1099, 1029), chart.pixel(1099, 1029));
  const QRgb last = chart.pixel(cw - 1, ch - 1);
  EXPECT_EQ(raster.GetColor(cw - 1, ch - 1), RGB(uint8_t(qRed(last)), uint8_t(qGreen(last)), uint8_t(qBlue(last))));
  EXPECT_EQ(raster.GetPixelSmooth(2.5, 2.5, pimBilinear), raster.GetPixel(2, 2));
  EXPECT_EQ(raster.GetPixelSmooth(2.5, 2.5, pimBisquare), raster.GetPixel(2, 2));
  // Halves round to even without interpolation.
  EXPECT_EQ(raster.GetPixelSmooth(3.0, 3.0, pimNone), raster.GetPixel(2, 2));
  EXPECT_EQ(raster.GetPixelSmooth(4.0, 4.0, pimNone), raster.GetPixel(4, 4));
}

// The interpolations against a plain reading of their formulas, on random
// pictures and points (borders included).
TEST(RasterPixels, InterpolationsMatchTheirFormulas) {
  std::mt19937 random(184);
  const int w = 9, h = 7;
  QImage picture(w, h, QImage::Format_ARGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) picture.setPixel(x, y, random() | 0x01000000u);
  TRaster raster;
  raster.AssignImage(picture);
  ASSERT_EQ(raster.Kind(), rtBitmap32bppARGB);
  auto pixel = [&](int x, int y) { return picture.pixel(std::clamp(x, 0, w - 1), std::clamp(y, 0, h - 1)); };
  auto channel = [](QRgb c, int i) { return double((c >> (8 * i)) & 0xFF); };
  auto mix = [&](double a, double b, double t, bool square) {
    if (square) t = t <= 0.5 ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    return std::clamp(std::floor(t * a + (1 - t) * b), 0.0, 255.0);
  };
  auto bspline = [](double a, double b, double c, double d, double t, bool three) {
    const double v = three ? (a + 4 * b + c) / 6
                           : ((-a + 3 * b - 3 * c + d) * t * t * t + (3 * a - 6 * b + 3 * c) * t * t +
                              (3 * c - 3 * a) * t + (a + 4 * b + c)) / 6;
    return std::clamp(std::floor(v), 0.0, 255.0);
  };
  std::uniform_real_distribution<double> xs(-1.5, w + 1.5), ys(-1.5, h + 1.5);
  std::vector<std::pair<double, double>> points{{0.5, 0.5}, {3.5, 2.5}, {3.5, 2.9}, {w + 3.0, -2.0}, {4.0, 6.5}};
  for (int i = 0; i < 300; ++i) points.emplace_back(xs(random), ys(random));
  for (auto [px, py] : points) {
    SCOPED_TRACE(::testing::Message() << px << "," << py);
    for (int ch = 0; ch < 4; ++ch) {
      for (bool square : {false, true}) {
        const double X = std::clamp(px - 0.5, 0.0, w - 1.0), Y = std::clamp(py - 0.5, 0.0, h - 1.0);
        const int x0 = int(std::floor(X)), x1 = int(std::ceil(X)), y0 = int(std::floor(Y)), y1 = int(std::ceil(Y));
        auto col = [&](int x) {
          return y0 == y1 ? channel(pixel(x, y0), ch)
                          : mix(channel(pixel(x, y0), ch), channel(pixel(x, y1), ch), y1 - Y, square);
        };
        const double expected = x0 == x1 ? col(x0) : mix(col(x0), col(x1), x1 - X, square);
        EXPECT_EQ(channel(raster.GetPixelSmooth(px, py, square ? pimBisquare : pimBilinear), ch), expected);
      }
      const double X = std::clamp(px - 0.5, -1.0, double(w)), Y = std::clamp(py - 0.5, -1.0, double(h));
      const int x0 = int(std::floor(X)), x1 = int(std::ceil(X)), y0 = int(std::floor(Y)), y1 = int(std::ceil(Y));
      auto row = [&](int y) {
        return bspline(channel(pixel(x0 - 1, y), ch), channel(pixel(x0, y), ch),
                       channel(pixel(x0 == x1 ? x1 + 1 : x1, y), ch), channel(pixel(x1 + 1, y), ch), X - x0, x0 == x1);
      };
      const double expected =
          bspline(row(y0 - 1), row(y0), row(y0 == y1 ? y1 + 1 : y1), row(y1 + 1), Y - y0, y0 == y1);
      EXPECT_EQ(channel(raster.GetPixelSmooth(px, py, pimBicubic), ch), expected);
    }
  }
  // A flat picture stays flat under every mode.
  TRaster flat;
  QImage grey(5, 5, QImage::Format_RGB32);
  grey.fill(qRgb(90, 90, 90));
  flat.AssignImage(grey);
  for (TInterpolationMode m : {pimNone, pimBilinear, pimBisquare, pimBicubic})
    EXPECT_EQ(flat.GetPixelSmooth(2.3, 1.7, m), qRgb(90, 90, 90)) << m;
}

}  // namespace raster_draw_test
}  // namespace tavex
