/*
 * Checks the ellipse and circle functions against values worked out by hand, mostly on the unit
 * circle, where coordinates and angles are easy to verify. Leaders are built from centre, size,
 * rotation and skew, then read back, changed through the setters and turned into Bezier points,
 * arcs and points at angles. The tests share no state. Tolerances carry meaning: 0 asks for exact
 * results, 1e-12 allows rounding, and the looser ones allow for a Bezier curve being an
 * approximation of a circle.
 */
#include "core/geometry/ellipses.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "core/geometry/bezier.h"
#include "core/geometry/parallelograms.h"
#include "core/geometry/points.h"

namespace tavex {
namespace {

// Checks both coordinates and continues after a failure. P is evaluated more than once, so pass a
// plain variable or element. TOL 0 demands equality.
#define EXPECT_POINT_NEAR(P, X0, Y0, TOL)   \
  do {                                      \
    EXPECT_NEAR((P).X, (X0), (TOL)) << #P; \
    EXPECT_NEAR((P).Y, (Y0), (TOL)) << #P; \
  } while (0)

// The leader is the square from (-1, -1) to (1, 1), with C0 at the top left and C1 at the bottom
// left, so M01 is (-1, 0) and M30, where the Bezier form starts, is (0, 1).
TModelEllipse UnitCircle() {
  TModelEllipse e;
  CircleToEllipse({0, 0}, e, 1);
  return e;
}

TEST(Ellipses, CircleLeaderAndItsThirteenPoints) {
  const TModelEllipse e = UnitCircle();
  double w, h, r, s;
  // Starts as true so that the false expected below must have been written by the call.
  bool m = true;
  EXPECT_FALSE(EllipseParameters(e.Leader, w, h, r, s, m));
  EXPECT_EQ(w, 2);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(s, 0);
  EXPECT_FALSE(m);

  TModelPointDynArray pts;
  TByteDynArray types;
  EllipseToBezier(e, pts, &types);
  ASSERT_EQ(pts.size(), 13u);
  // The quarters share their end points, so indices 0, 3, 6, 9 and 12 are the side midpoints M30,
  // M01, M12, M23 and M30 again.
  EXPECT_POINT_NEAR(pts[0], 0, 1, 0);
  EXPECT_POINT_NEAR(pts[3], -1, 0, 0);
  EXPECT_POINT_NEAR(pts[6], 0, -1, 0);
  EXPECT_POINT_NEAR(pts[9], 1, 0, 0);
  EXPECT_POINT_NEAR(pts[12], 0, 1, 0);
  // Each control point 0.5522847498 of the radius from its end point, along the side.
  EXPECT_POINT_NEAR(pts[1], -0.5522847498307935, 1, 1e-15);
  EXPECT_POINT_NEAR(pts[2], -1, 0.5522847498307935, 1e-15);
  EXPECT_EQ(types, (TByteDynArray{6, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 5}));
  // Counter-clockwise from the top: the closed path's area is positive and
  // within the Bezier form's error of π.
  EXPECT_NEAR(ClosedBezierPathArea(TModelPointDynArray(pts.begin(), pts.end() - 1), false), M_PI, 2e-3);
}

TEST(Ellipses, ParametersRoundTrip) {
  const struct { bool mirrored; double w, h, r, s; } cases[] = {
      {false, 4, 2, 0.3, 0},       {true, 4, 2, 0.3, 0},      {false, 1, 3, 5.5, 0.4},
      {true, 2.5, 0.5, 2, -0.7},   {false, 3, 3, M_PI, 1.2},  {true, 10, 1, 0, 0},
  };
  for (const auto& c : cases) {
    TModelParallelogram par;
    BuildEllipseLeader(par, {10, -5}, c.mirrored, c.w, c.h, c.r, c.s);
    double w, h, r, s;
    bool m;
    EllipseParameters(par, w, h, r, s, m);
    EXPECT_EQ(m, c.mirrored) << c.r;
    EXPECT_NEAR(w, c.w, 1e-12) << c.r;
    EXPECT_NEAR(h, c.h, 1e-12) << c.r;
    EXPECT_NEAR(r, c.r, 1e-12) << c.r;
    EXPECT_NEAR(s, c.s, 1e-12) << c.r;
    EXPECT_TRUE(SameModelPoints(EllipseCenter(par), {10, -5}));
    // The height side has length h and leans by the skew, so the area is w·h·cos(s), positive for
    // mirrored leaders too: 2.5 · 0.5 · cos(-0.7) ≈ 0.956.
    EXPECT_NEAR(ModelParallelogramArea(par), c.w * c.h * std::cos(c.s), 1e-12) << c.r;

    // The same shape anchored at corner C1 instead of the centre must give the same corners.
    TModelParallelogram fromCorner;
    MakeModelParallelogram(par.Corners[1], c.mirrored, fromCorner, c.w, c.h, c.r, c.s);
    EXPECT_TRUE(SameModelParallelograms(fromCorner, par)) << c.r;
  }
  // Three equal corners count as mirrored, so the rotation is π.
  const TModelParallelogram dot{{{{1, 1}, {1, 1}, {1, 1}}}};
  EXPECT_TRUE(IsMirroredParallelogram(dot));
  EXPECT_NEAR(EllipseRotation(dot), M_PI, 1e-15);
  EXPECT_EQ(ModelParallelogramSkew(dot), 0);
  // Without a width side the base is the height side less π/2.
  const TModelParallelogram stick{{{{0, 5}, {0, 0}, {0, 0}}}};
  // The height side from C1 to C0 points up at π/2, so the base is 0, and the mirrored reading
  // turns it to π.
  EXPECT_NEAR(EllipseRotation(stick), M_PI, 1e-15);  // mirrored (degenerate)
}

TEST(Ellipses, SettersRebuildAboutTheCentre) {
  TModelParallelogram par;
  BuildEllipseLeader(par, {3, 4}, false, 4, 2, 0.5, 0.2);
  const TModelParallelogram before = par;
  SetEllipseWidth(par, ModelParallelogramWidth(par));  // the same value: bit for bit unchanged
  // A byte comparison also catches a last-bit change that a rebuild from rounded parameters could
  // bring and a tolerance would hide.
  EXPECT_EQ(std::memcmp(&before, &par, sizeof par), 0);
  SetEllipseWidth(par, 8);
  EXPECT_NEAR(ModelParallelogramWidth(par), 8, 1e-12);
  EXPECT_NEAR(ModelParallelogramHeight(par), 2, 1e-12);
  EXPECT_NEAR(EllipseRotation(par), 0.5, 1e-12);
  EXPECT_NEAR(ModelParallelogramSkew(par), 0.2, 1e-12);
  EXPECT_TRUE(SameModelPoints(EllipseCenter(par), {3, 4}));
  // The three setters run in a row before anything is read, so each must preserve what the others
  // set, including the width of 8 from above.
  SetEllipseHeight(par, 1);
  SetEllipseRotation(par, 2);
  SetEllipseSkew(par, -0.3);
  double w, h, r, s;
  bool m;
  EllipseParameters(par, w, h, r, s, m);
  EXPECT_NEAR(w, 8, 1e-12);
  EXPECT_NEAR(h, 1, 1e-12);
  EXPECT_NEAR(r, 2, 1e-12);
  EXPECT_NEAR(s, -0.3, 1e-12);
  EXPECT_FALSE(m);
}

TEST(Ellipses, ParallelogramMeasures) {
  TModelParallelogram par;
  BuildModelParallelogram(par, {1, 1}, false, 4, 2, 0, 0);  // the rectangle (1,1)-(5,3)
  EXPECT_NEAR(ModelParallelogramArea(par), 8, 1e-12);
  const TModelRect b = ModelParallelogramBounds(par);
  EXPECT_NEAR(b.Xmin, 1, 1e-12);
  EXPECT_NEAR(b.Xmax, 5, 1e-12);
  EXPECT_NEAR(b.Ymin, 1, 1e-12);
  EXPECT_NEAR(b.Ymax, 3, 1e-12);
  TModelPoint p;
  ModelParallelogramPoint(par, p, 0.5, 0.25);
  // Half of the width 4 and a quarter of the height 2 from (1, 1): (1 + 2, 1 + 0.5).
  EXPECT_POINT_NEAR(p, 3, 1.5, 1e-12);
  EXPECT_TRUE(PointInModelParallelogram({2, 2}, par));
  EXPECT_FALSE(PointInModelParallelogram({0, 2}, par));
  // A point inside answers the value passed last, here -1; outside it is the plain distance, 8 - 5
  // = 3 below.
  EXPECT_EQ(ModelParallelogramDistanceTo(par, {2, 2}, -1), -1);
  EXPECT_NEAR(ModelParallelogramDistanceTo(par, {8, 2}, -1), 3, 1e-12);
  EXPECT_EQ(InterpolatePoints({10, 0}, {0, 10}, 0.25).X, 2.5);
}

TEST(Ellipses, ArcPointCounts) {
  const TModelEllipse e = UnitCircle();
  auto dir = [](double deg) { return TModelPoint{std::cos(deg * M_PI / 180), std::sin(deg * M_PI / 180)}; };
  // The Bezier form runs counter-clockwise from the top: quarter 0 is
  // 90°..180°, 1 is 180°..270°, 2 is 270°..360°, 3 is 0°..90°.
  const struct { double from, to; size_t count; const char* name; } cases[] = {
      {100, 170, 4, "within one quarter"},
      {100, 200, 7, "into the next quarter"},
      {100, 300, 10, "one whole quarter between"},
      {100, 30, 13, "two whole quarters between"},
      {170, 100, 16, "same quarter the long way round"},
      {45, 45, 13, "start equals finish: the whole ellipse"},
      {300, 300.0000001, 4, "a sliver"},
  };
  for (const auto& c : cases) {
    TModelEllipseArc arc{e, dir(c.from), dir(c.to)};
    TModelPointDynArray pts;
    TByteDynArray types;
    EllipseArcToBezier(arc, pts, &types, false);
    // Leaves the test on a mismatch, so front() and back() below never meet an empty array.
    ASSERT_EQ(pts.size(), c.count) << c.name;
    EXPECT_EQ(types.front(), 6) << c.name;
    EXPECT_EQ(types.back(), 5) << c.name;
    // A whole ellipse has 13 points and starts at M30, not on the ray through Start: for 45° to
    // 45° the first point is (0, 1).
    if (c.count != 13) {
      // The ends on the rays through Start and Finish.
      EXPECT_NEAR(std::atan2(pts.front().Y, pts.front().X), std::atan2(arc.Start.Y, arc.Start.X), 1e-12) << c.name;
      // The sliver spans 1e-7 degrees, about 1.7e-9 radians, so a tolerance of 1e-9 still tells
      // its finish from its start.
      EXPECT_NEAR(std::atan2(pts.back().Y, pts.back().X), std::atan2(arc.Finish.Y, arc.Finish.X), 1e-9) << c.name;
      EXPECT_NEAR(VectorLength(pts.front()), 1, 3e-4) << c.name;
    }
    TModelPointDynArray reversed;
    EllipseArcToBezierArray(arc, reversed, true);
    ASSERT_EQ(reversed.size(), pts.size());
    EXPECT_TRUE(SameModelPoints(reversed.front(), pts.back())) << c.name;
  }
  // A start at the centre gives the whole ellipse.
  TModelPointDynArray pts;
  EllipseArcToBezierArray({e, {0, 0}, dir(10)}, pts, false);
  EXPECT_EQ(pts.size(), 13u);
  // The middle points of a two-quarter arc are the whole quarter's own.
  TModelPointDynArray whole;
  EllipseToBezier(e, whole);
  EllipseArcToBezierArray({e, dir(100), dir(300)}, pts, false);
  // The cut piece of quarter 0 fills pts[0..3], so the whole quarter 1 sits at indices 4 to 6 in
  // both arrays.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(SameModelPoints(pts[4 + i], whole[4 + i]));
}

TEST(Ellipses, PointsTowardsAndAtAngles) {
  const TModelEllipse e = UnitCircle();
  TModelPoint r;
  EXPECT_TRUE(EllipsePointTowards({0, 0}, e, r, 5));
  EXPECT_POINT_NEAR(r, -1, 0, 0);  // the centre gives M01
  // The distance from (3, 0) to (1, 0) equals the limit of 2, which still counts as within reach;
  // 1.5 below does not.
  EXPECT_TRUE(EllipsePointTowards({3, 0}, e, r, 2));
  EXPECT_POINT_NEAR(r, 1, 0, 1e-15);
  EXPECT_TRUE(EllipsePointTowards({0, -0.5}, e, r, 1));
  EXPECT_POINT_NEAR(r, 0, -1, 1e-15);
  EXPECT_FALSE(EllipsePointTowards({3, 0}, e, r, 1.5));
  EXPECT_TRUE(IsUndefinedPoint(r));
  EXPECT_TRUE(EllipsePointTowards({2, 2}, e, r, 5));
  EXPECT_NEAR(r.X, r.Y, 1e-15);
  EXPECT_NEAR(VectorLength(r), 1, 1e-15);  // exact halfway along a quarter
  EXPECT_TRUE(EllipsePointTowards({std::cos(0.34), std::sin(0.34)}, e, r, 5));
  // The answer lies on the Bezier form, not the true circle: the query point has radius 1, yet the
  // result lies slightly outside it.
  EXPECT_NEAR(VectorLength(r), 1.00027, 1e-5);  // near the Bezier circle's largest error

  // A rotated, stretched ellipse: the angle counts from its width side.
  TModelEllipse rotated;
  BuildEllipseLeader(rotated.Leader, {5, 5}, false, 4, 2, M_PI / 2, 0);
  // The width side C1 → C2 points up here, so angle 0 goes half the width, 2, up from (5, 5); π/2
  // then goes half the height, 1, to the left.
  EXPECT_TRUE(PointOnEllipseAtAngle(rotated, r, 0));
  EXPECT_POINT_NEAR(r, 5, 7, 1e-12);
  EXPECT_TRUE(PointOnEllipseAtAngle(rotated, r, M_PI / 2));
  EXPECT_POINT_NEAR(r, 4, 5, 1e-12);
  TModelEllipseArc arc{rotated, {}, {}};
  SetEllipseArcStart(arc, M_PI);
  SetEllipseArcFinish(arc, 3 * M_PI / 2);
  EXPECT_POINT_NEAR(arc.Start, 5, 3, 1e-12);
  EXPECT_POINT_NEAR(arc.Finish, 6, 5, 1e-12);
  // Corners C0 (4, 3), C1 (6, 3), C2 (6, 7), C3 (4, 7).
  EXPECT_EQ(EllipseQuarter(rotated, {4, 4}), 0);
  EXPECT_EQ(EllipseQuarter(rotated, {6, 4}), 1);
  EXPECT_EQ(EllipseQuarter(rotated, {6, 6}), 2);
  EXPECT_EQ(EllipseQuarter(rotated, {4, 6}), 3);
}

TEST(Ellipses, CircleThroughThreePoints) {
  const struct { double x1, y1, x2, y2, x3, y3; bool ok; double cx, cy, r; } cases[] = {
      {0, 0, 2, 0, 0, 2, true, 1, 1, std::sqrt(2.0)},
      {1, 0, -1, 0, 0, 1, true, 0, 0, 1},
      {5e6 + 3, 6e6, 5e6, 6e6 + 3, 5e6 - 3, 6e6, true, 5e6, 6e6, 3},  // map coordinates
      {0, 0, 1, 1, 2, 2, false, 0, 0, 0},                             // collinear
      {0, 0, 1, 1, 1, 1, false, 0, 0, 0},                             // two equal points
      {0, 0, 1e-7, 0, 2e-7, 1e-13, false, 0, 0, 0},                   // collinear within the tolerance
      {0, 0, 1e200, 0, 0, 1e200, false, 0, 0, 0},                     // overflow
  };
  for (const auto& c : cases) {
    // Set to 7 so that a failing call must overwrite all three with its NaN centre and infinite
    // radius.
    double cx = 7, cy = 7, r = 7;
    EXPECT_EQ(CircleByThreePoints(cx, cy, r, c.x1, c.y1, c.x2, c.y2, c.x3, c.y3), c.ok) << c.x1 << ' ' << c.x2;
    if (c.ok) {
      // Near 5e6 neighbouring doubles are about 9.3e-10 apart, so for the map coordinates 1e-9
      // allows roughly one step of rounding.
      EXPECT_NEAR(cx, c.cx, 1e-9) << c.x1;
      EXPECT_NEAR(cy, c.cy, 1e-9) << c.x1;
      EXPECT_NEAR(r, c.r, 1e-9) << c.x1;
    } else {
      // NaN compares unequal even to itself, so an equality check could not be used here.
      EXPECT_TRUE(std::isnan(cx) && std::isnan(cy)) << c.x1;
      EXPECT_TRUE(std::isinf(r) && r > 0) << c.x1;
    }
  }
}

}  // namespace
}  // namespace tavex
