/*
 * Draws small line patterns onto a 200 by 200 white image and probes single pixels, so the
 * expected values follow from arc lengths worked out by hand. XlDashLine and XlAddTick build a
 * pattern, XlDraw runs one of the three drawers over a polyline, and XlInk and XlInkCount read the
 * result. The cases cover corners, mirroring, begin and end parts, panning, degenerate periods,
 * very long lines, the painter's state and how lines are handed to Qt. Some pictures are also
 * saved through XlGrab, but no check reads them back.
 */
#include "framework/fonts/exfont_lines.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <functional>
#include <vector>

#include "framework/coordinates/test_support_painting.h"
#include "testing/cpu_time.h"

using namespace tavex;

namespace {

constexpr QRgb XlWhite = 0xFFFFFFFF;

QImage XlCanvas(int W = 200, int H = 200) {
  QImage Image(W, H, QImage::Format_RGB32);
  Image.fill(Qt::white);
  return Image;
}

// The alpha byte is forced to opaque before comparing, so colour alone decides whether a pixel
// counts as ink.
bool XlInk(const QImage& I, int X, int Y) { return (I.pixel(X, Y) | 0xFF000000) != XlWhite; }

// QRect's right() and bottom() are the last pixels inside, hence the <= in both loops: QRect(20,
// 93, 160, 5) covers columns 20 to 179 and rows 93 to 97.
int XlInkCount(const QImage& I, const QRect& R) {
  int N = 0;
  for (int y = R.top(); y <= R.bottom(); ++y)
    for (int x = R.left(); x <= R.right(); ++x) N += XlInk(I, x, y);
  return N;
}

// The static folder is made on the first call and shared by the whole run. Auto-removal is off, so
// the pictures stay there for inspection after the tests end.
void XlGrab(const QImage& Image, const QString& Name) {
  static QTemporaryDir Dir(QDir::tempPath() + QStringLiteral("/exfont-lines-XXXXXX"));
  Dir.setAutoRemove(false);
  Image.save(Dir.path() + '/' + Name + QStringLiteral(".png"));
}

// A line item whose period is a dash of DashUnits along X in PeriodUnits.
std::unique_ptr<TLine> XlDashLine(int16_t PeriodUnits, float DashUnits) {
  auto Line = std::make_unique<TLine>(nullptr);
  Line->PeriodLength = PeriodUnits;
  auto F = TFigures::NewFigure(fkLine);
  static_cast<TLineFigure*>(F.get())->Pos = {TSinglePoint{0, 0}, TSinglePoint{DashUnits, 0}};
  Line->PeriodFigures.AddFigure(std::move(F));
  return Line;
}

// A stroke 6 units high at X 5. It shows which side of the walk positive Y falls on, which a dash
// lying on the axis cannot.
void XlAddTick(TLine& Line) {
  auto F = TFigures::NewFigure(fkLine);
  static_cast<TLineFigure*>(F.get())->Pos = {TSinglePoint{5, 0}, TSinglePoint{5, 6}};
  Line.PeriodFigures.AddFigure(std::move(F));
}

// D selects the drawer under test. Setup runs between construction and Draw, the time at which the
// drawer's public fields have to be set. The inner block destroys the drawer before the painter
// ends.
template <class D = TDrawLine>
QImage XlDraw(const TLine& Line, const std::vector<QPoint>& Points, TExDrawParams R = TExDrawParams(),
              double ViewScale = 1.0, const std::function<void(D&)>& Setup = nullptr) {
  QImage Image = XlCanvas();
  QPainter P(&Image);
  {
    D Drawer(&P, Points, Line, R, false, ViewScale);
    if (Setup) Setup(Drawer);
    Drawer.Draw();
  }
  P.end();
  return Image;
}

// The first leg is 105 px to the right and the second 130 px up, 235 in total. On the first leg
// the arc length is x - 20, on the second 105 + (150 - y).
const std::vector<QPoint> XlLShape{{20, 150}, {125, 150}, {125, 20}};

}  // namespace

TEST(ExFontLines, DashesFollowTheLineAndBendAtTheCorner) {
  auto Line = XlDashLine(20, 10);
  const QImage Image = XlDraw(*Line, XlLShape);
  XlGrab(Image, QStringLiteral("l-shape"));
  // Dashes over arc lengths [0.1, 10.1), [20.1, 30.1), ...; the corner is at 105.
  EXPECT_TRUE(XlInk(Image, 25, 150));
  // x 35 is arc 15, in the gap between the first two dashes; x 45 is arc 25, inside the second
  // one.
  EXPECT_FALSE(XlInk(Image, 35, 150));
  EXPECT_TRUE(XlInk(Image, 45, 150));
  // The dash over [100.1, 110.1) holds the corner at 105: x 123 is arc 103, before it, and y 147
  // is arc 108, after it.
  EXPECT_TRUE(XlInk(Image, 123, 150));  // the straddling dash: first part
  EXPECT_TRUE(XlInk(Image, 125, 147));  // and its remainder, turned upwards
  EXPECT_FALSE(XlInk(Image, 128, 150)); // not run on past the corner
  EXPECT_FALSE(XlInk(Image, 125, 153));
  EXPECT_FALSE(XlInk(Image, 125, 140));  // arc 115
  EXPECT_TRUE(XlInk(Image, 125, 130));   // arc 125
  EXPECT_FALSE(XlInk(Image, 60, 145));
}

TEST(ExFontLines, LinesOnlyDrawerMatchesTheGeneralOneAwayFromCorners) {
  auto Line = XlDashLine(20, 10);
  XlAddTick(*Line);
  const QImage A = XlDraw(*Line, XlLShape);
  const QImage B = XlDraw<TDrawLine3>(*Line, XlLShape);
  XlGrab(B, QStringLiteral("l-shape-3"));
  // Columns 22 to 116 leave out the line's start and the corner at x 125, so the two drawers can
  // be held to identical pixels here although they cut elements in different ways.
  const QRect Straight(22, 135, 95, 20);
  EXPECT_TRUE(A.copy(Straight) == B.copy(Straight));
  EXPECT_GT(XlInkCount(B, Straight), 40);
  // Both bend the straddling dash at the corner.
  EXPECT_TRUE(XlInk(B, 125, 147));
  EXPECT_FALSE(XlInk(B, 128, 150));
}

TEST(ExFontLines, MirroredRecordWalksBackwards) {
  auto Line = XlDashLine(20, 10);
  XlAddTick(*Line);
  const std::vector<QPoint> Straight{{20, 100}, {180, 100}};
  TExDrawParams R;
  const QImage Forward = XlDraw(*Line, Straight, R);
  R.Mirror = true;
  const QImage Backward = XlDraw(*Line, Straight, R);
  XlGrab(Backward, QStringLiteral("mirrored"));
  // The tick stands on the walk's left: above going right, below going left.
  EXPECT_GT(XlInkCount(Forward, QRect(20, 93, 160, 5)), 20);
  // The two bands lie a little off row 100, so the dashes on the axis add nothing to the counts
  // and the ticks alone are measured.
  EXPECT_EQ(XlInkCount(Forward, QRect(20, 102, 160, 5)), 0);
  EXPECT_GT(XlInkCount(Backward, QRect(20, 102, 160, 5)), 20);
  EXPECT_EQ(XlInkCount(Backward, QRect(20, 93, 160, 5)), 0);
  // The first dash starts at the walk's first point.
  EXPECT_TRUE(XlInk(Backward, 175, 100));
  // Walking from x 180, column 175 is arc 5, inside the first dash, and column 165 is arc 15, in
  // the gap after it.
  EXPECT_FALSE(XlInk(Backward, 165, 100));
}

TEST(ExFontLines, BeginAndEndPartsFrameThePeriods) {
  auto Line = XlDashLine(20, 10);
  auto Tick = [] {
    auto F = TFigures::NewFigure(fkLine);
    static_cast<TLineFigure*>(F.get())->Pos = {TSinglePoint{0, -4}, TSinglePoint{0, 4}};
    return F;
  };
  Line->BeginLength = 10;
  Line->BeginFigures.AddFigure(Tick());
  Line->EndLength = 10;
  Line->EndFigures.AddFigure(Tick());
  auto Tip = TFigures::NewFigure(fkLine);
  static_cast<TLineFigure*>(Tip.get())->Pos = {TSinglePoint{10, 0}, TSinglePoint{15, 0}};
  Line->EndFigures.AddFigure(std::move(Tip));
  // The line is 160 px long. Begin and end take 10 each, which leaves 140 for seven periods of 20,
  // the first starting at arc 10 and the last at arc 130.
  const QImage Image = XlDraw(*Line, {{20, 100}, {180, 100}});
  XlGrab(Image, QStringLiteral("begin-end"));
  EXPECT_TRUE(XlInk(Image, 20, 97));    // the begin tick
  EXPECT_TRUE(XlInk(Image, 35, 100));   // periods start after the begin part
  EXPECT_FALSE(XlInk(Image, 25, 100));
  EXPECT_TRUE(XlInk(Image, 155, 100));  // the last period [130, 140) of the walk
  EXPECT_FALSE(XlInk(Image, 165, 100));
  EXPECT_TRUE(XlInk(Image, 170, 97));   // the end tick, 10 px before the end
  EXPECT_FALSE(XlInk(Image, 175, 100));
  EXPECT_TRUE(XlInk(Image, 183, 100));  // the tip reaches past the last point uncut
}

TEST(ExFontLines, PanningKeepsThePhase) {
  auto Line = XlDashLine(20, 10);
  Line->BeginLength = 17;
  auto Begin = TFigures::NewFigure(fkLine);
  static_cast<TLineFigure*>(Begin.get())->Pos = {TSinglePoint{0, -4}, TSinglePoint{0, 4}};
  Line->BeginFigures.AddFigure(std::move(Begin));
  std::vector<QPoint> Points{{10, 60}, {150, 60}, {190, 160}};
  const QImage Home = XlDraw(*Line, Points);
  // A shift by whole pixels lets the two pictures be compared exactly. The first point moves to x
  // -60, so a pattern started at the edge of the view, and not at the line's first point, would
  // show its dashes at other places.
  for (QPoint& P : Points) P -= QPoint(70, 0);  // the begin part leaves the view
  const QImage Panned = XlDraw(*Line, Points);
  XlGrab(Panned, QStringLiteral("panned"));
  EXPECT_TRUE(Home.copy(QRect(70, 0, 130, 200)) == Panned.copy(QRect(0, 0, 130, 200)));
}

TEST(ExFontLines, DegeneratePeriodsFinishAndDrawOncePerSegment) {
  // With a period of zero or less there is no step to advance by. The dash is expected once at the
  // start of both legs, so ink is found 5 px into either and none 40 px along the first.
  for (int16_t Period : {int16_t(0), int16_t(-5)}) {
    auto Line = XlDashLine(Period, 10);
    const QImage Image = XlDraw(*Line, XlLShape);
    EXPECT_TRUE(XlInk(Image, 25, 150)) << Period;
    EXPECT_TRUE(XlInk(Image, 125, 145)) << Period;
    EXPECT_FALSE(XlInk(Image, 60, 150)) << Period;
  }
}

TEST(ExFontLines, SeventyThousandPointsDrawWhole) {
  std::vector<QPoint> Points;
  Points.reserve(70000);
  // These points step 1 px to and fro on row 40 and use up indexes 0 to 68999. The row that is
  // checked, 160, is reached after that, so a point count held to 16 bits would leave it blank.
  for (size_t i = 0; i < 69000; ++i) Points.push_back({int(20 + i % 2), 40});
  for (size_t i = 0; Points.size() < 70000; ++i) Points.push_back({int(20 + i % 160), 160});
  auto Line = XlDashLine(20, 10);
  const QImage Image = XlDraw(*Line, Points);
  EXPECT_GT(XlInkCount(Image, QRect(20, 158, 160, 5)), 50);
}

TEST(ExFontLines, ClosedAndBezierWalks) {
  auto Line = std::make_unique<TLine>(nullptr);
  TExDrawParams R;
  QImage Image = XlCanvas();
  QPainter P(&Image);
  TDrawLine Closed(&P, {{10, 10}, {110, 10}, {110, 60}}, *Line, R, false, 1.0);
  Closed.Closed = true;
  const auto W = Closed.WalkPoints();
  ASSERT_EQ(W.size(), 4u);
  EXPECT_EQ(W.back(), QPointF(10, 10));
  R.Mirror = true;
  // Eight points make two cubic curves that share (30, 0), using seven of them; (70, 0) is left
  // over and joins the walk as it is. The expected size is 20 steps a curve, the starting point
  // and that leftover, 42 in all.
  TDrawLine Curve(&P, {{0, 0}, {0, 30}, {30, 30}, {30, 0}, {40, 0}, {50, 0}, {60, 0}, {70, 0}}, *Line, R, false, 1.0);
  Curve.FIsBezier = true;
  const auto C = Curve.WalkPoints();
  ASSERT_EQ(C.size(), 2u * 20 + 1 + 1);  // two curves, one leftover point
  EXPECT_EQ(C.front(), QPointF(70, 0));   // walked backwards
  EXPECT_EQ(C.back(), QPointF(0, 0));
}

TEST(ExFontLines, AxisLineWithGapsAndFinePeriodAsPlainPolyline) {
  auto Line = std::make_unique<TLine>(nullptr);
  Line->Os_line = true;
  Line->PeriodLength = 20;
  // A period of 20 with a gap of 8 leaves an axis piece of 12, and the line begins with half of
  // one, 6. Column 23 is arc 3 on the axis, and column 30 is arc 10 in the first gap.
  Line->EmptyDlin = 8;
  const std::vector<QPoint> Straight{{20, 100}, {180, 100}};
  const QImage Gapped = XlDraw<TDrawLine6>(*Line, Straight);
  XlGrab(Gapped, QStringLiteral("axis"));
  // Axis [0, 6], gap [6, 14], axis [14, 26], gap [26, 34], ...
  EXPECT_TRUE(XlInk(Gapped, 23, 100));
  EXPECT_FALSE(XlInk(Gapped, 30, 100));
  EXPECT_TRUE(XlInk(Gapped, 40, 100));
  EXPECT_FALSE(XlInk(Gapped, 50, 100));
  Line->PeriodLength = 0;
  Line->EmptyDlin = 0;
  const QImage Plain = XlDraw<TDrawLine6>(*Line, XlLShape);
  for (const QPoint& P : {QPoint(21, 150), QPoint(70, 150), QPoint(125, 100), QPoint(125, 21)})
    EXPECT_TRUE(XlInk(Plain, P.x(), P.y())) << P.x() << "," << P.y();
}

TEST(ExFontLines, LongAxisLineOutsideTheViewCostsLittle) {
  auto Line = std::make_unique<TLine>(nullptr);
  Line->Os_line = true;
  Line->PeriodLength = 4;
  Line->EmptyDlin = 1;
  std::vector<QPoint> Points;
  // Each of these segments is about 800000 px long and lies above the view. Together they hold
  // some 14 thousand million periods of 4 px, so walking them period by period could not meet the
  // limit below. The last two points add the visible piece that must still be drawn.
  for (int i = 0; i < 70000; ++i) Points.push_back({i % 2 ? 400000 : -400000, -1000 - i % 3});
  Points.push_back({20, 150});
  Points.push_back({180, 150});
  const double Start = ThreadCpuSeconds();
  const QImage Image = XlDraw<TDrawLine6>(*Line, Points);
  EXPECT_LT(ThreadCpuSeconds() - Start, 5.0);
  EXPECT_GT(XlInkCount(Image, QRect(20, 148, 160, 5)), 60);
}

TEST(ExFontLines, DrawingLeavesThePainterAsFound) {
  auto Line = XlDashLine(20, 10);
  QImage Image = XlCanvas();
  QPainter P(&Image);
  P.setPen(QPen(Qt::green, 3));
  P.translate(2, 3);
  const QTransform T = P.transform();
  {
    TExDrawParams R;
    TDrawLine D(&P, XlLShape, *Line, R, true, 1.5);
    D.Draw();
    TDrawLine3 D3(&P, XlLShape, *Line, R, false, 1.5);
    D3.Draw();
    TDrawLine6 D6(&P, XlLShape, *Line, R, false, 1.5);
    D6.Draw();
  }
  // The three drawers run one after another on the same painter and are gone by now, so a pen,
  // transform or clip left behind by one of them shows here.
  EXPECT_EQ(P.pen(), QPen(Qt::green, 3));
  EXPECT_EQ(P.transform(), T);
  EXPECT_FALSE(P.hasClipping());
  P.end();
}

// A line style of 10^5 elements hands Qt its element lines a bounded part
// at a time (it was all of them in one call), those off the device left
// out, and draws them as one call did, also with the inverting pen: a
// zigzag over the view and a line mostly beyond it.
TEST(ExFontLines, ElementLinesGoToQtAPartAtATime) {
  // An element each 2 px: the zigzag's 1099 segments of about 180 px give some 99000 lines. The
  // other shape has over 900000 elements, but about 100 of its segments cross the view, with
  // roughly 100 elements each inside it, hence the far lower limits.
  auto Line = XlDashLine(2, 1);
  std::vector<QPoint> Zigzag, Beyond;
  for (int i = 0; i < 1100; ++i) Zigzag.push_back({i % 2 ? 190 : 10, 10 + i * 180 / 1100});
  for (int i = 0; i < 400; ++i) Beyond.push_back({i % 2 ? 2400 : -2200, -300 + i * 2});
  const struct {
    const char* Name;
    const std::vector<QPoint>& Points;
    int64_t Least, Most;
  } shapes[] = {{"zigzag", Zigzag, 90000, 110000}, {"beyond", Beyond, 3000, 40000}};
  for (const auto& shape : shapes) {
    for (const bool inverting : {false, true}) {
      SCOPED_TRACE(std::string(shape.Name) + (inverting ? ", inverting" : ""));
      TCountingDevice Device(200, 200);
      Device.Engine.KeepLines = true;
      {
        QPainter P(&Device);
        if (inverting) P.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
        TDrawLine3 D(&P, shape.Points, *Line, TExDrawParams(), false, 1.0);
        D.Draw();
      }
      EXPECT_GE(Device.Engine.Lines, shape.Least);
      EXPECT_LE(Device.Engine.Lines, shape.Most);
      EXPECT_LE(Device.Engine.MostLines, 1024) << "was every line in one call";
      // The 3 px margin allows for elements that lie just outside the device edge but were still
      // handed over.
      for (const QLine& L : Device.Engine.Kept)
        EXPECT_TRUE(QRect(L.p1(), L.p2()).normalized().adjusted(-3, -3, 3, 3).intersects(QRect(0, 0, 200, 200)));

      QImage Parts = XlCanvas(), Once = XlCanvas();
      for (QImage* Image : {&Parts, &Once}) {
        QPainter P(Image);
        if (inverting) P.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
        if (Image == &Once) {
          // The lines recorded by the counting device are replayed in one call with the recorded
          // pen. The result must equal the drawing in parts pixel for pixel.
          P.setPen(Device.Engine.Pen);
          P.drawLines(Device.Engine.Kept.data(), int(Device.Engine.Kept.size()));
        } else {
          TDrawLine3 D(&P, shape.Points, *Line, TExDrawParams(), false, 1.0);
          D.Draw();
        }
      }
      EXPECT_EQ(Parts, Once);
      // Inverted twice where the zigzag's elements overlap, much is white.
      EXPECT_GT(XlInkCount(Parts, QRect(0, 0, 200, 200)), inverting ? 200 : 2000);
    }
  }
}
