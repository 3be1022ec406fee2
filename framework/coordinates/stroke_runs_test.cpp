#include "framework/coordinates/stroke_runs.h"
#include "framework/coordinates/figure_work.h"
#include "framework/coordinates/test_support_painting.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <cmath>
#include <optional>
#include <vector>

namespace tavex {
namespace {

// A device whose engine records the polylines it is handed: their sizes
// and how far their points reach.
class TPolylineEngine : public QPaintEngine {
 public:
  TPolylineEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState&) override {}
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
  void drawPolygon(const QPointF* Points, int Count, PolygonDrawMode) override {
    ++Calls;
    Longest = std::max(Longest, Count);
    for (int i = 0; i < Count; ++i) Reach = Reach.united(QRectF(Points[i], QSizeF(0, 0)));
  }
  void drawPolygon(const QPoint* Points, int Count, PolygonDrawMode Mode) override {
    std::vector<QPointF> f(Points, Points + Count);
    drawPolygon(f.data(), Count, Mode);
  }
  Type type() const override { return QPaintEngine::User; }
  int Calls = 0, Longest = 0;
  QRectF Reach;
};


std::vector<QPoint> Zigzag(int Vertices, int Left, int Right, double Step) {
  std::vector<QPoint> points;
  for (int i = 0; i < Vertices; ++i) points.emplace_back(i % 2 ? Left : Right, int(20 + i * Step));
  return points;
}

int Differing(const QImage& A, const QImage& B) {
  int n = 0;
  for (int y = 0; y < A.height(); ++y)
    for (int x = 0; x < A.width(); ++x) n += A.pixel(x, y) != B.pixel(x, y);
  return n;
}

// Drawn in runs, a line looks as Qt draws it at once: solid, wide, dashed
// (the dashes keep their phase from run to run), antialiased or not.
TEST(StrokeRuns, LinesLookAsDrawnAtOnce) {
  const std::vector<QPoint> line = Zigzag(400, 30, 770, 1.4);
  const struct {
    const char* Name;
    QPen Pen;
    bool Antialiased;
  } cases[] = {
      {"solid", QPen(Qt::black, 1), false},
      {"wide", QPen(Qt::black, 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin), false},
      {"dashed", QPen(Qt::black, 3, Qt::DashLine, Qt::FlatCap, Qt::RoundJoin), false},
      {"cosmetic", QPen(Qt::black, 0), false},
      {"cosmetic dotted", QPen(Qt::black, 0, Qt::DotLine), false},
      {"cosmetic, antialiased", QPen(Qt::black, 0), true},
      {"antialiased", QPen(Qt::black, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    QImage runs(800, 600, QImage::Format_RGB32), once(800, 600, QImage::Format_RGB32);
    runs.fill(Qt::white);
    once.fill(Qt::white);
    for (QImage* image : {&runs, &once}) {
      QPainter p(image);
      p.setRenderHint(QPainter::Antialiasing, c.Antialiased);
      p.setPen(c.Pen);
      if (image == &runs) StrokePolylineInRuns(p, line.data(), int(line.size()), false);
      else p.drawPolyline(line.data(), int(line.size()));
    }
    int ink = 0;
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x) ink += once.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_GT(ink, 10000);
    // Joins where runs meet are drawn as the runs' ends: a cosmetic pen's
    // differ by a pixel or two each; a dashed cosmetic line is Qt's own.
    const int joins = int(line.size()) / StrokeRunSegments;
    if (c.Pen.isCosmetic() && c.Pen.style() != Qt::SolidLine) EXPECT_EQ(Differing(runs, once), 0);
    else if (c.Pen.isCosmetic()) EXPECT_LE(Differing(runs, once), 2 * joins + 2);
    else EXPECT_LT(Differing(runs, once), ink / 50);
  }
}

// Qt gets no more than a run at a time, runs off the device are left out,
// and a dashed pen's segments reaching far beyond the device are cut to it
// first (Qt would dash each whole: a thousand segments 200,000 pixels long
// took 0.76 s).
TEST(StrokeRuns, QtGetsRunsOnTheDeviceOnly) {
  std::vector<QPoint> line = Zigzag(10000, -100000, 100000, 0.05);
  // and as many again wholly below the device
  for (int i = 0; i < 10000; ++i) line.emplace_back(i % 2 ? 0 : 800, 5000 + i);
  for (const Qt::PenStyle style : {Qt::SolidLine, Qt::DashLine}) {
    SCOPED_TRACE(style == Qt::SolidLine ? "solid" : "dashed");
    TEngineDevice<TPolylineEngine> device(800, 600);
    {
      QPainter p(&device);
      p.setPen(QPen(Qt::black, 3, style));
      StrokePolylineInRuns(p, line.data(), int(line.size()), false);
    }
    const TPolylineEngine& e = device.Engine;
    EXPECT_LE(e.Longest, StrokeRunSegments + 1);
    // Each segment is cut (its own call): a dashed pen's to the device, a
    // solid one's at a margin around it.
    EXPECT_LE(e.Calls, 10000 / StrokeRunSegments + 2 + 10000);
    EXPECT_LE(e.Reach.bottom(), 5000 + StrokeRunSegments + 1) << "runs below the device are drawn";
    EXPECT_LT(e.Reach.width(), style == Qt::DashLine ? 1000 : 800 + 2 * 16384 + 100) << "segments are not cut";
  }
}

// A wide pen's segments reaching far beyond the device are cut near it and
// look as Qt draws them whole (Qt walks each whole: two segments a million
// pixels long took it 1.2 s antialiased): long diagonals crossing the
// device, and nearly level segments along it.
TEST(StrokeRuns, FarSegmentsOfAWidePenLookTheSameCut) {
  const std::vector<QPointF> lines[] = {
      {{-40000, -30000}, {40000, 30600}, {-40000, 30000}, {40000, -29000}},
      {{-40000, 100}, {40000, 103}, {-40000, 300}, {40000, 297.5}},
  };
  for (const auto& line : lines) {
    for (const bool antialiased : {false, true}) {
      QImage runs(800, 600, QImage::Format_RGB32), once(800, 600, QImage::Format_RGB32);
      for (QImage* image : {&runs, &once}) {
        image->fill(Qt::white);
        QPainter p(image);
        p.setRenderHint(QPainter::Antialiasing, antialiased);
        p.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        if (image == &runs) StrokePolylineInRuns(p, line.data(), int(line.size()), false);
        else p.drawPolyline(line.data(), int(line.size()));
      }
      int unlike = 0, ink = 0;
      for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
          const QRgb a = runs.pixel(x, y), b = once.pixel(x, y);
          unlike += std::abs(qGray(a) - qGray(b)) > (antialiased ? 64 : 0);
          ink += b != qRgb(255, 255, 255);
        }
      EXPECT_GT(ink, 1000);
      // Qt rounds the corners of a wide line's outline to a 64th of a pixel
      // at its ends, so the whole line and the cut one lean differently by
      // a 128th of a pixel: an aliased edge's steps move here and there.
      EXPECT_LE(unlike, antialiased ? 8 : ink / 25) << (antialiased ? "antialiased" : "aliased") << " of " << ink;
    }
  }
  TEngineDevice<TPolylineEngine> device(800, 600);
  {
    QPainter p(&device);
    p.setPen(QPen(Qt::black, 3));
    StrokePolylineInRuns(p, lines[0].data(), int(lines[0].size()), false);
  }
  EXPECT_LT(device.Engine.Reach.width(), 800 + 2 * 16384 + 100) << "the segments were not cut";
}

// A drawing of many figures takes the painter's transform and device once
// (TStrokeViewScope): a line drawn after the transform changed, or on
// another painter, is placed, cut and counted by its own, as without the
// scope; and a short line drawn at once is charged no less than its
// segments counted one by one.
TEST(StrokeRuns, AViewTakenOnceHoldsOnlyWhileThePainterIsUnchanged) {
  const std::vector<QPoint> shortLine = {{10, 10}, {300, 40}, {20, 200}, {700, 500}};
  const std::vector<QPoint> longLine = Zigzag(2000, 20, 380, 0.25);
  // The picture, the work spent on it, and a second painter's picture
  // drawn within the scope.
  struct TDrawn {
    QImage Image, Other;
    int64_t Spent;
  };
  auto draw = [&](bool Scoped, int Shift, const std::vector<QPoint>& Line) {
    TDrawn drawn{QImage(800, 600, QImage::Format_RGB32), QImage(100, 100, QImage::Format_RGB32), 0};
    drawn.Image.fill(Qt::white);
    drawn.Other.fill(Qt::white);
    TFigureWork work;
    const TFigureWorkScope counted(&work);
    QPainter p(&drawn.Image);
    p.setPen(QPen(Qt::black, 1));
    // (as a transform set before would: the shift alone changes the matrix)
    p.setWorldMatrixEnabled(true);
    std::optional<TStrokeViewScope> scope;
    if (Scoped) scope.emplace(p);
    // Only the short line's start is on the device after a shift.
    p.translate(Shift, Shift / 2);
    StrokePolylineInRuns(p, Line.data(), int(Line.size()), false);
    {
      QPainter q(&drawn.Other);
      q.setPen(QPen(Qt::black, 1));
      StrokePolylineInRuns(q, Line.data(), int(Line.size()), false);
    }
    drawn.Spent = work.Total();
    return drawn;
  };
  for (const auto* line : {&shortLine, &longLine})
    for (const int shift : {0, 400, -300}) {
      SCOPED_TRACE(testing::Message() << line->size() << " points, shifted " << shift);
      const TDrawn a = draw(true, shift, *line), b = draw(false, shift, *line);
      EXPECT_EQ(Differing(a.Image, b.Image), 0);
      EXPECT_EQ(Differing(a.Other, b.Other), 0);
      EXPECT_EQ(a.Spent, b.Spent);
    }

  // The bound charged for a line at once, against its segments' own work.
  TEngineDevice<TPolylineEngine> device(800, 600);
  TFigureWork work;
  {
    const TFigureWorkScope counted(&work);
    QPainter p(&device);
    p.setPen(QPen(Qt::black, 1));
    const TStrokeViewScope scope(p);
    StrokePolylineInRuns(p, shortLine.data(), int(shortLine.size()), false);
  }
  EXPECT_EQ(device.Engine.Calls, 1);
  int64_t counted = PaintCallWork;
  const QRectF near = QRectF(0, 0, 800, 600).adjusted(-16384, -16384, 16384, 16384);
  for (size_t k = 1; k < shortLine.size(); ++k) counted += StrokeSegmentWork(shortLine[k - 1], shortLine[k], near);
  EXPECT_GE(work.Total(), counted);
}

}  // namespace
}  // namespace tavex
