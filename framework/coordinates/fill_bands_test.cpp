#include "framework/coordinates/fill_bands.h"
#include "framework/coordinates/figure_work.h"
#include "framework/coordinates/test_support_painting.h"

#include <gtest/gtest.h>

#include <QBrush>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <vector>

namespace tavex {
namespace {

// A zigzag of Vertices reaching Reach beyond the device's sides, and a star
// of long edges crossing one another and the device's top and bottom.
std::vector<QPolygonF> ManyEdgedRings(int Vertices, double Reach) {
  QPolygonF zigzag, star;
  for (int i = 0; i < Vertices; ++i) zigzag << QPointF(i % 2 ? -Reach : 400 + Reach, 10 + i * 500.0 / Vertices);
  for (int i = 0; i < 7; ++i) {
    const double a = i * 4 * M_PI / 7;
    star << QPointF(200 + 250 * std::sin(a), 150 - 250 * std::cos(a));
  }
  return {zigzag, star};
}

// Filled band by band, rings of many edges look as one fill of Qt's: either
// fill rule, antialiased or not, through a transform, with a pattern.
TEST(FillBands, FillsLookAsOneFill) {
  const struct {
    const char* Name;
    Qt::FillRule Rule;
    bool Antialiased;
    QTransform Transform;
    QBrush Brush;
    double Reach = 20;  // beyond the device's sides
  } cases[] = {
      {"odd-even", Qt::OddEvenFill, false, QTransform(), QBrush(Qt::darkGray)},
      {"winding, antialiased", Qt::WindingFill, true, QTransform(), QBrush(Qt::darkGray)},
      {"odd-even, antialiased, beyond the sides", Qt::OddEvenFill, true, QTransform(), QBrush(Qt::blue), 3000},
      {"scaled and moved", Qt::OddEvenFill, false, QTransform(0.5, 0, 0, 0.75, 30, -20), QBrush(Qt::darkGray)},
      {"hatched", Qt::OddEvenFill, false, QTransform::fromTranslate(3, 5), QBrush(Qt::black, Qt::DiagCrossPattern)},
      {"rotated, antialiased", Qt::WindingFill, true, QTransform().translate(200, 150).rotate(17).translate(-200, -150), QBrush(Qt::darkGray)},
      {"ten million pixels beyond the sides", Qt::OddEvenFill, false, QTransform(), QBrush(Qt::darkGray), 1e7},
      {"ten million pixels beyond the sides, antialiased", Qt::WindingFill, true, QTransform(), QBrush(Qt::darkGray), 1e7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::vector<QPolygonF> rings = ManyEdgedRings(2 * int(FillBandEdges) + 10, c.Reach);
    QImage bands(400, 300, QImage::Format_RGB32), once(400, 300, QImage::Format_RGB32);
    int parts = 0;
    for (QImage* image : {&bands, &once}) {
      image->fill(Qt::white);
      QPainter p(image);
      p.setRenderHint(QPainter::Antialiasing, c.Antialiased);
      p.setTransform(c.Transform);
      if (image == &bands) {
        FillRingsInBands(p, rings, c.Rule, c.Brush, [&] { return ++parts > 0; });
      } else {
        QPainterPath path;
        path.setFillRule(c.Rule);
        for (const QPolygonF& ring : rings) {
          path.addPolygon(ring);
          path.closeSubpath();
        }
        p.fillPath(path, c.Brush);
      }
    }
    EXPECT_GE(parts, 2) << "filled in one call";
    int ink = 0;
    for (int y = 0; y < 300; ++y)
      for (int x = 0; x < 400; ++x) ink += once.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_GT(ink, 5000);
    // Rings reaching that far are cut near the device: Qt rounds a cut
    // point to a 64th of a pixel, which turns a nearly level edge a little
    // (antialiased, its shades by a few levels).
    if (c.Reach > 1e6) EXPECT_LE(PixelsUnlike(bands, once, c.Antialiased ? 64 : 0), 16);
    else EXPECT_EQ(PixelsUnlike(bands, once), 0);
  }
}

// Band by band, the fill stops when it may not go on, and nothing above or
// below the device is built.
TEST(FillBands, StopsBetweenBandsAndBuildsOnlyTheDevice) {
  std::vector<QPolygonF> rings = ManyEdgedRings(3 * int(FillBandEdges), 20);
  TFillBands cut(QRectF(0, 0, 400, 300), FillBandCount(3 * FillBandEdges));
  QPolygonF far;  // a ring wholly below the device
  for (int i = 0; i < 100; ++i) far << QPointF(i % 2 ? 0 : 400, 5000 + i);
  for (const QPolygonF& ring : {rings[0], far}) {
    for (qsizetype k = 0; k < ring.size(); ++k) cut.Edge(ring[k], ring[(k + 1) % ring.size()]);
    cut.EndRing();
  }
  qsizetype built = 0;
  for (int k = 0; k < cut.Count(); ++k)
    for (const QPolygonF& ring : cut.Band(k)) built += ring.size();
  EXPECT_LT(built, 3 * (3 * FillBandEdges)) << "the ring below the device was built";

  QImage image(400, 300, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  int asked = 0;
  FillRingsInBands(p, rings, Qt::OddEvenFill, QBrush(Qt::black), [&] { return ++asked < 2; });
  EXPECT_EQ(asked, 2);
  int above = 0, below = 0;
  for (int x = 0; x < 400; ++x) {
    for (int y = 0; y < 50; ++y) above += image.pixel(x, y) != qRgb(255, 255, 255);
    for (int y = 150; y < 300; ++y) below += image.pixel(x, y) != qRgb(255, 255, 255);
  }
  EXPECT_GT(above, 0);
  EXPECT_EQ(below, 0) << "a band after the stop was filled";
}

// Mapping a figure's edges to the device and dealing them into bands are
// counted before they are done: a figure whose edges alone pass its room is
// left out before any of that work, nothing of it filled.
TEST(FillBands, TheMappingAndDealingAreCountedBeforeTheyAreDone) {
  const std::vector<QPolygonF> rings = ManyEdgedRings(4 * int(FillBandEdges), 20);
  int64_t edges = 0;
  for (const QPolygonF& ring : rings) edges += ring.size();
  for (const int64_t room : {edges - 1, edges / 2}) {
    SCOPED_TRACE(room);
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    TFigureWork work(room);
    const TFigureWorkScope scope(&work);
    FillRingsInBands(p, rings, Qt::OddEvenFill, QBrush(Qt::black));
    p.end();
    int ink = 0;
    for (int y = 0; y < 300; ++y)
      for (int x = 0; x < 400; ++x) ink += image.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_TRUE(work.Stopped());
    EXPECT_EQ(ink, 0) << "bands were filled with no room left for them";
    EXPECT_EQ(work.Total(), 0);
  }
}

// Dealing an edge into the bands it reaches is counted for each of them,
// before it is done: a comb whose ring runs up and down across the whole
// view puts every edge into every band, and is refused before any band is
// dealt when that, or the first band's fill (four units an edge at least),
// passes the figure's room.
TEST(FillBands, EachBandAnEdgeIsDealtIntoIsCounted) {
  QPolygonF comb;
  const int teeth = 4 * int(FillBandEdges);
  for (int i = 0; i < teeth; ++i) comb << QPointF(i * 400.0 / teeth, i % 2 ? -5 : 305);
  comb << QPointF(400, 320) << QPointF(0, 320);
  const int64_t edges = comb.size();
  QImage image(400, 300, QImage::Format_RGB32);
  {
    // No band filled: what was counted is the mapping and the dealing.
    QPainter p(&image);
    TFigureWork work(100 * edges);
    const TFigureWorkScope scope(&work);
    FillRingsInBands(p, {comb}, Qt::OddEvenFill, QBrush(Qt::black), [] { return false; });
    EXPECT_FALSE(work.Stopped());
    EXPECT_GE(work.Total(), edges + 2 * (teeth - 1)) << "each edge reaching two bands or more counted in each";
  }
  for (const int64_t room : {2 * edges, 3 * edges, 6 * edges}) {
    SCOPED_TRACE(room);
    image.fill(Qt::white);
    QPainter p(&image);
    TFigureWork work(room);
    const TFigureWorkScope scope(&work);
    int asked = 0;
    FillRingsInBands(p, {comb}, Qt::OddEvenFill, QBrush(Qt::black), [&] { return ++asked > 0; });
    p.end();
    EXPECT_TRUE(work.Stopped());
    EXPECT_EQ(asked, 0) << "the bands were dealt with no room left for them";
    EXPECT_LE(work.Total(), room);
    int ink = 0;
    for (int y = 0; y < 300; ++y)
      for (int x = 0; x < 400; ++x) ink += image.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_EQ(ink, 0);
  }
}

}  // namespace
}  // namespace tavex
