#include "framework/coordinates/figure_work.h"

#include <gtest/gtest.h>

#include <QBrush>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <cmath>
#include <vector>

#include "framework/coordinates/fill_bands.h"
#include "framework/coordinates/stroke_runs.h"

namespace tavex {
namespace figure_work_test {

int Ink(const QImage& A) {
  int n = 0;
  for (int y = 0; y < A.height(); ++y)
    for (int x = 0; x < A.width(); ++x) n += A.pixel(x, y) != qRgb(255, 255, 255);
  return n;
}

// Counting stops at the limit and stays stopped for the figure; the next
// figure has the whole limit again.
TEST(FigureWork, StopsAtTheLimitUntilTheNextFigure) {
  TFigureWork work(100);
  EXPECT_TRUE(work.Spend(60));
  EXPECT_EQ(work.Room(), 40);
  EXPECT_FALSE(work.Spend(41));
  EXPECT_TRUE(work.Stopped());
  EXPECT_FALSE(work.Spend(1)) << "a stopped figure goes on";
  EXPECT_EQ(work.Room(), 0);
  work.NextFigure();
  EXPECT_TRUE(work.Spend(100));
  EXPECT_FALSE(work.Spend(1));
  EXPECT_EQ(work.Cut(), 2);

  // A limit of all figures together: past it every figure after is
  // stopped from its start.
  TFigureWork whole(100, 150);
  EXPECT_TRUE(whole.Spend(90));
  whole.NextFigure();
  EXPECT_TRUE(whole.Spend(50));
  EXPECT_FALSE(whole.Spend(20));
  EXPECT_TRUE(whole.WholeStopped());
  whole.NextFigure();
  EXPECT_FALSE(whole.Spend(1));
  EXPECT_EQ(whole.Total(), 140);
  EXPECT_EQ(whole.Cut(), 1) << "a figure left out whole is not one drawn in part";

  // Installed for a scope only, the one before back after it.
  TFigureWork inner;
  EXPECT_EQ(CurrentFigureWork(), nullptr);
  {
    const TFigureWorkScope outerScope(&work);
    {
      const TFigureWorkScope innerScope(&inner);
      EXPECT_EQ(CurrentFigureWork(), &inner);
    }
    EXPECT_EQ(CurrentFigureWork(), &work);
  }
  EXPECT_EQ(CurrentFigureWork(), nullptr);
}

// The owner's progress hook is asked each time the whole passes another
// ClockWork, with the units spent by then; false cancels: the part and the
// rest of the job are left out as past the whole limit. Without a hook the
// same spending is counted alike.
TEST(FigureWork, TheProgressHookIsAskedAtTheMarksAndMayCancel) {
  std::vector<int64_t> asked;
  bool go = true;
  TFigureWork work(4 * ClockWork, 0);
  work.SetProgress([&](int64_t Total) {
    asked.push_back(Total);
    return go;
  });
  const int64_t step = ClockWork / 4 + 1;
  int spent = 0;
  for (; spent < 20 && work.Spend(step); ++spent)
    if (spent % 6 == 5) work.NextFigure();
  EXPECT_EQ(spent, 20);
  // The first part that reaches a mark is asked about, once a mark.
  ASSERT_EQ(asked.size(), 5u);
  int64_t previous = 0;
  for (const int64_t total : asked) {
    EXPECT_GE(total - previous, ClockWork);
    EXPECT_LT(total - previous, ClockWork + step) << "asked as soon as the mark is passed";
    previous = total;
  }
  EXPECT_EQ(work.Total(), 20 * step);
  EXPECT_FALSE(work.Cancelled());

  // A big part passes several marks at once: asked once.
  asked.clear();
  EXPECT_TRUE(work.Spend(3 * ClockWork));
  EXPECT_EQ(asked.size(), 1u);

  go = false;
  asked.clear();
  work.NextFigure();
  const int64_t before = work.Total();
  int more = 0;
  while (work.Spend(step)) ++more;
  EXPECT_LE(more, 4);
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_TRUE(work.Cancelled());
  EXPECT_TRUE(work.WholeStopped());
  EXPECT_EQ(work.Total(), before + more * step) << "the part asked about is not counted";
  work.NextFigure();
  EXPECT_FALSE(work.Spend(1)) << "the figures after are left out";
  EXPECT_EQ(asked.size(), 1u) << "a cancelled job is not asked again";

  // No hook, or the hook taken away: the same spending, nothing cancelled.
  for (const bool unset : {false, true}) {
    TFigureWork plain(4 * ClockWork, 0);
    if (unset) {
      plain.SetProgress([](int64_t) { return false; });
      plain.SetProgress(nullptr);
    }
    for (int i = 0; i < 20; ++i) {
      EXPECT_TRUE(plain.Spend(step));
      if (i % 6 == 5) plain.NextFigure();
    }
    EXPECT_EQ(plain.Total(), 20 * step);
    EXPECT_FALSE(plain.Cancelled());
    EXPECT_FALSE(plain.WholeStopped());
    EXPECT_EQ(plain.Cut(), 0);
  }
}

// A zigzag across the device, and a ring of as many edges.
std::vector<QPointF> Zigzag(int Vertices) {
  std::vector<QPointF> points;
  for (int i = 0; i < Vertices; ++i) points.emplace_back(i % 2 ? 10 : 390, 10 + i * 280.0 / Vertices);
  return points;
}

// Each helper that draws in parts stops at the figure's limit, having drawn
// what fitted: a line in runs (solid, a dashed cosmetic one in one call),
// an area in bands, a polygon; with no work installed each draws whole.
TEST(FigureWork, PartedDrawingStopsAtTheLimit) {
  const std::vector<QPointF> line = Zigzag(20000);
  const struct {
    const char* Name;
    QPen Pen;
    bool Fill;
    int64_t Limit;  // about a quarter of what it takes
  } cases[] = {
      {"solid line", QPen(Qt::black, 2), false, 200000},
      {"thin line", QPen(Qt::black, 1), false, 200000},
      {"cosmetic line", QPen(Qt::black, 0), false, 200000},
      {"dashed cosmetic line", QPen(Qt::black, 0, Qt::DashLine), false, 200000},
      // (its 20,000 edges counted first as they are mapped, then twice or
      // more as they are dealt into the bands they reach)
      {"area", QPen(Qt::NoPen), true, 20000 + 40000 + 30000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto draw = [&](TFigureWork* Work) {
      QImage image(400, 300, QImage::Format_RGB32);
      image.fill(Qt::white);
      const TFigureWorkScope scope(Work);
      QPainter p(&image);
      p.setPen(c.Pen);
      if (c.Fill) FillRingsInBands(p, {QPolygonF(QList<QPointF>(line.begin(), line.end()))}, Qt::OddEvenFill, QBrush(Qt::black));
      else StrokePolylineInRuns(p, line.data(), int(line.size()), false);
      return image;
    };
    const QImage whole = draw(nullptr);
    TFigureWork work(c.Limit);
    const QImage cut = draw(&work);
    EXPECT_TRUE(work.Stopped());
    EXPECT_GT(Ink(cut), 0) << "nothing of it was drawn";
    EXPECT_LT(Ink(cut), Ink(whole)) << "it was drawn whole";
    // The lower rows are the line's last part: left out.
    int lowest = 0;
    for (int y = 250; y < 300; ++y)
      for (int x = 0; x < 400; ++x) lowest += cut.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_EQ(lowest, 0);
    TFigureWork ample;
    EXPECT_TRUE(draw(&ample) == whole) << "counting changed the pixels";
    EXPECT_FALSE(ample.Stopped());
  }

  // A polygon of a few points: counted, left out whole past the limit.
  const QPoint triangle[] = {{10, 10}, {390, 20}, {200, 290}};
  QImage image(400, 300, QImage::Format_RGB32);
  image.fill(Qt::white);
  TFigureWork little(50);
  {
    const TFigureWorkScope scope(&little);
    QPainter p(&image);
    p.setBrush(Qt::black);
    DrawPolygonInParts(p, triangle, 3);
  }
  EXPECT_TRUE(little.Stopped());
  EXPECT_EQ(Ink(image), 0);
}

// A segment's work, told by its box where it lies within the view or off
// it, is no less than the count by its length cut to the view, and no more
// than 1.42 times it: inside, crossing an edge, off, along an edge,
// antialiased wide or not.
TEST(FigureWork, SegmentWorkBoundsItsLengthOnTheView) {
  const QRectF view(0, 0, 800, 600);
  const struct {
    QPointF A, B;
  } segments[] = {
      {{10, 10}, {790, 590}},  {{10, 300}, {790, 301}},   {{400, 10}, {401, 590}},  {{-500, 300}, {1300, 320}},
      {{-100, -100}, {900, 700}}, {{-10, -10}, {-5, 900}}, {{900, 0}, {1000, 600}}, {{0, 0}, {800, 0}},
      {{5, 5}, {5, 5}},        {{-400, 650}, {1200, 610}}, {{100, 700}, {700, -100}},
  };
  for (const bool heavy : {false, true})
    for (const auto& s : segments) {
      SCOPED_TRACE(testing::Message() << s.A.x() << "," << s.A.y() << " " << s.B.x() << "," << s.B.y() << (heavy ? " heavy" : ""));
      double t0 = 0, t1 = 1;
      double least = 1;  // off the view: passed over
      if (SegmentInRect(s.A, s.B, view, t0, t1)) {
        const QPointF a = s.A + (s.B - s.A) * t0, b = s.A + (s.B - s.A) * t1;
        const double length = std::hypot(b.x() - a.x(), b.y() - a.y()), dy = std::abs(b.y() - a.y());
        least = heavy ? 24 + 2 * length + dy : 1 + std::max(length / 8, dy);
      }
      const int64_t work = StrokeSegmentWork(s.A, s.B, view, heavy);
      EXPECT_GE(double(work) + 1, least);
      EXPECT_LE(double(work), 1.42 * least + 1);
    }
}

}  // namespace figure_work_test
}  // namespace tavex
