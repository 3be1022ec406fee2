#include "framework/coordinates/path_parts.h"

#include <gtest/gtest.h>

#include <QBrush>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <cmath>
#include <vector>

#include "framework/coordinates/fill_bands.h"
#include "framework/coordinates/figure_work.h"
#include "framework/coordinates/stroke_runs.h"
#include "framework/coordinates/test_support_painting.h"

namespace tavex {
namespace path_parts_test {

int Ink(const QImage& A) {
  int n = 0;
  for (int y = 0; y < A.height(); ++y)
    for (int x = 0; x < A.width(); ++x) n += A.pixel(x, y) != qRgb(255, 255, 255);
  return n;
}

// A closed zigzag of Curves cubic curves bulging across the device, and
// inside it a ring of lines turning the other way (a hole or not, by the
// fill rule).
QPainterPath CurvedZigzag(int Curves) {
  QPainterPath path;
  path.moveTo(20, 20);
  for (int i = 0; i < Curves; ++i) {
    const double y0 = 20 + i * 240.0 / Curves, y1 = 20 + (i + 1) * 240.0 / Curves;
    const double x0 = i % 2 ? 380 : 20, x1 = 400 - x0;
    path.cubicTo(x0, y0 + 30, x1, y1 + 30, x1, y1);
  }
  path.closeSubpath();
  path.moveTo(150, 100);
  for (int i = 1; i <= 40; ++i) path.lineTo(200 + 50 * std::cos(-i * M_PI / 20 + M_PI), 100 + 50 * std::sin(-i * M_PI / 20 + M_PI));
  path.closeSubpath();
  return path;
}

enum TCall { kDraw, kFill, kStroke };

QImage Drawn(const QPainterPath& Path, TCall Call, bool Parts, bool Antialiased, const QPen& Pen,
             const QTransform& Transform = QTransform()) {
  QImage image(400, 300, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, Antialiased);
  p.setTransform(Transform);
  p.setPen(Pen);
  p.setBrush(QBrush(Qt::darkGray));
  if (Call == kDraw) Parts ? DrawPathInParts(p, Path) : p.drawPath(Path);
  else if (Call == kFill) Parts ? FillPathInParts(p, Path, QBrush(Qt::darkGray)) : p.fillPath(Path, QBrush(Qt::darkGray));
  else Parts ? StrokePathInParts(p, Path, Pen) : p.strokePath(Path, Pen);
  return image;
}

// Drawn in parts, a path of many curves looks as Qt's one call draws it:
// filled by either rule, stroked by pens of widths, caps and joins, both,
// antialiased or not, through a transform. The area's flattening is Qt's
// (to a quarter pixel); runs of the outline meet as their ends do, which
// moves a few pixels at each meeting.
TEST(PathParts, PathsLookAsQtsOneCall) {
  const struct {
    const char* Name;
    TCall Call;
    Qt::FillRule Rule;
    bool Antialiased;
    QPen Pen;
    QTransform Transform;
    double Unlike;  // of the pixels drawn, at most
  } cases[] = {
      {"filled, odd-even", kFill, Qt::OddEvenFill, false, QPen(Qt::NoPen), QTransform(), 0},
      {"filled, winding, antialiased", kFill, Qt::WindingFill, true, QPen(Qt::NoPen), QTransform(), 0},
      {"filled, scaled", kFill, Qt::OddEvenFill, true, QPen(Qt::NoPen), QTransform(0.5, 0, 0, 0.75, 30, 20), 0},
      {"stroked, cosmetic", kStroke, Qt::OddEvenFill, false, QPen(Qt::black, 0), QTransform(), 0.002},
      {"stroked, wide, round", kStroke, Qt::OddEvenFill, true, QPen(Qt::black, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin), QTransform(), 0.003},
      {"stroked, square, mitred", kStroke, Qt::OddEvenFill, false, QPen(Qt::black, 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin), QTransform(), 0.012},
      {"stroked, dashed", kStroke, Qt::OddEvenFill, false, QPen(Qt::black, 2, Qt::DashLine, Qt::FlatCap, Qt::BevelJoin), QTransform(), 0},
      {"drawn, winding, antialiased", kDraw, Qt::WindingFill, true, QPen(Qt::blue, 2), QTransform(), 0.002},
      {"drawn, rotated", kDraw, Qt::OddEvenFill, false, QPen(Qt::blue, 2), QTransform().translate(200, 150).rotate(11).translate(-200, -150), 0.008},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    QPainterPath path = CurvedZigzag(40);
    path.setFillRule(c.Rule);
    ASSERT_GT(path.elementCount(), PathPartElements);
    const QImage parts = Drawn(path, c.Call, true, c.Antialiased, c.Pen, c.Transform);
    const QImage once = Drawn(path, c.Call, false, c.Antialiased, c.Pen, c.Transform);
    const int ink = Ink(once);
    EXPECT_GT(ink, 5000);
    // A wide pen's antialiased edge Qt lays along the curve itself, not its
    // chords: its shades differ a little.
    const int unlike = PixelsUnlike(parts, once, c.Antialiased ? 64 : 0);
    EXPECT_LE(unlike, c.Unlike * ink) << "of " << ink;
  }
}

// A path of a few elements near the device is Qt's own call: the same
// pixels, a curve or lines, filled, stroked or both.
TEST(PathParts, SmallPathsAreOneCall) {
  QPainterPath curve;
  curve.moveTo(30, 30);
  curve.cubicTo(300, 0, 0, 280, 370, 270);
  curve.cubicTo(200, 200, 100, 250, 30, 30);
  QPainterPath lines;
  lines.addRect(40, 40, 300, 200);
  lines.addEllipse(100, 80, 120, 90);
  for (const QPainterPath& path : {curve, lines})
    for (const TCall call : {kDraw, kFill, kStroke}) {
      const QPen pen(Qt::black, 4, Qt::DashDotLine, Qt::RoundCap, Qt::MiterJoin);
      EXPECT_EQ(PixelsUnlike(Drawn(path, call, true, true, pen), Drawn(path, call, false, true, pen)), 0);
    }
}

// A device whose engine records what Qt is handed: the longest polygon
// and how far the points reach.
class TRecordingEngine : public QPaintEngine {
 public:
  TRecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState&) override {}
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
  void drawPath(const QPainterPath& Path) override {
    ++Calls;
    Longest = std::max(Longest, int(Path.elementCount()));
    const QRectF r = state->transform().mapRect(Path.boundingRect());
    Take(r.topLeft()), Take(r.bottomRight());
  }
  void Take(QPointF P) {
    Reach = !Taken ? QRectF(P, P)
                   : QRectF(QPointF(std::min(Reach.left(), P.x()), std::min(Reach.top(), P.y())),
                            QPointF(std::max(Reach.right(), P.x()), std::max(Reach.bottom(), P.y())));
    Taken = true;
  }
  bool Taken = false;
  void drawPolygon(const QPointF* Points, int Count, PolygonDrawMode) override {
    ++Calls;
    Longest = std::max(Longest, Count);
    for (int i = 0; i < Count; ++i) Take(state->transform().map(Points[i]));
  }
  Type type() const override { return QPaintEngine::User; }
  int Calls = 0, Longest = 0;
  QRectF Reach;
};


// Qt is handed a band's or a run's worth at a time, and nothing far beyond
// the device: a path of ten thousand curves is never one call, and a curve
// two million pixels across (which Qt filled antialiased in 0.8 s and
// stroked with a wide pen in over a second) is cut to the device first.
TEST(PathParts, QtGetsPartsOnly) {
  QPainterPath huge;
  huge.moveTo(-1e6, -1e6);
  huge.cubicTo(1e6, -1e6, -1e6, 1e6, 1e6, 1e6);
  huge.closeSubpath();
  for (const QPainterPath& path : {CurvedZigzag(10000), huge})
    for (const TCall call : {kFill, kStroke}) {
      TEngineDevice<TRecordingEngine> device(800, 600);
      {
        QPainter p(&device);
        p.setPen(QPen(Qt::black, 3));
        if (call == kFill) FillPathInParts(p, path, QBrush(Qt::black));
        else StrokePathInParts(p, path, p.pen());
      }
      qsizetype flattened = 0;
      for (const QPolygonF& polygon : path.toSubpathPolygons()) flattened += polygon.size();
      EXPECT_GT(device.Engine.Calls, 0);
      if (call == kStroke) EXPECT_LE(device.Engine.Longest, StrokeRunSegments + 1);
      else if (path.elementCount() > 1000) EXPECT_LT(device.Engine.Longest, flattened / 4) << "the area in one call";
      EXPECT_TRUE(QRectF(-20000, -20000, 40800, 40600).contains(device.Engine.Reach))
          << "beyond the device: " << device.Engine.Reach.left() << " " << device.Engine.Reach.top() << " "
          << device.Engine.Reach.right() << " " << device.Engine.Reach.bottom();
    }
}

// The chords counted for a curve are no fewer than Qt makes of it, from a
// pixel to far beyond the device, flat or looped.
TEST(PathParts, CurvesAreCountedByNoFewerChordsThanQtMakes) {
  for (const double size : {0.5, 3.0, 40.0, 700.0, 2e4, 1e6, 1e9})
    for (const int shape : {0, 1, 2}) {
      QPainterPath path;
      path.moveTo(0, 0);
      if (shape == 0) path.cubicTo(size, 0, 0, size, size, size);
      else if (shape == 1) path.cubicTo(size, size * 0.01, 2 * size, -size * 0.01, 3 * size, 0);
      else path.cubicTo(size, size, -size, size, 0, 0);
      const QRectF box = path.controlPointRect();
      const int made = int(path.toSubpathPolygons().front().size()) - 1;
      EXPECT_LE(made, CurveChords(std::max(box.width(), box.height()))) << size << " " << shape;
    }
}

// Past the figure's limit of work a path stops: its outline's first part is
// stroked, its area left out, and the figure is left out from there on.
TEST(PathParts, APathStopsAtTheFiguresLimit) {
  const QPainterPath path = CurvedZigzag(2000);
  const QPen pen(Qt::black, 2);
  const QImage whole = Drawn(path, kStroke, true, false, pen);
  for (const TCall call : {kStroke, kDraw}) {
    TFigureWork work(60000);
    QImage cut;
    {
      const TFigureWorkScope scope(&work);
      cut = Drawn(path, call, true, false, pen);
    }
    EXPECT_TRUE(work.Stopped());
    EXPECT_EQ(work.Cut(), 1);
    EXPECT_GT(Ink(cut), 100);
    EXPECT_LT(Ink(cut), Ink(whole) / 2);
    // The area was not filled.
    EXPECT_EQ(cut.pixel(100, 200) == QColor(Qt::darkGray).rgb(), false);
  }
}

}  // namespace path_parts_test
}  // namespace tavex
