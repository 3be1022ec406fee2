/*
 * Checks the basic geometry records: tolerant comparison of doubles, the stored order of rectangle
 * bounds, empty and undefined constants, parallelogram corners, point conversions and one
 * exception class. The tests share no state, so they can run in any order. Results that must come
 * out exactly are compared with EXPECT_EQ, while the ring and main-corner checks go through
 * SameModelPoints.
 */
#include "core/geometry/records.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "core/geometry/parallelograms.h"
#include "core/geometry/points.h"
#include "core/geometry/rects.h"

namespace tavex {
namespace {

TEST(SameValue, DefaultToleranceIsRelativeWithAnAbsoluteFloor) {
  // At 1e6 the relative rule allows 1e6 * 1e-12 = 1e-6, so a gap of 0.9e-6 passes and 1.1e-6 does
  // not. For 1e-20 the relative part would be far too small, so the floor decides. The difference
  // between 1.7e308 and -1.7e308 overflows a double and must still count as unequal.
  const struct { double a, b; bool same; } cases[] = {
      {1, 1 + 0.9e-12, true},
      {1, 1 + 2e-12, false},            // relative 1e-12 of the smaller value
      {1e6, 1e6 + 0.9e-6, true},
      {1e6, 1e6 + 1.1e-6, false},
      {-1e6, -1e6 - 0.9e-6, true},
      {0, 1e-12, true},                 // the floor of 1e-12 near zero
      {0, 2e-12, false},
      {1e-20, 5e-13, true},
      {1.7e308, 1.7e308 * (1 - 1e-13), true},
      {1.7e308, -1.7e308, false},
      {NAN, NAN, false},
      {INFINITY, INFINITY, false},
  };
  // The tolerance follows the smaller value, so each pair is tried both ways round to show that
  // argument order does not matter.
  for (const auto& c : cases) {
    EXPECT_EQ(SameValue(c.a, c.b), c.same) << c.a << " vs " << c.b;
    EXPECT_EQ(SameValue(c.b, c.a), c.same) << c.b << " vs " << c.a;
  }
  EXPECT_TRUE(SameValue(1, 1.4, 0.5));  // an explicit tolerance replaces the rule
  // The bound itself still counts as zero, and the sign is ignored.
  EXPECT_TRUE(IsZero(-1e-12));
  EXPECT_FALSE(IsZero(1.1e-12));
  EXPECT_TRUE(IsZero(0.01, 0.1));
}

TEST(Records, DoubleRectanglesStoreTheirBoundsXminYmaxXmaxYmin) {
  const TModelRect r = ModelRect(1, 2, 3, 4);  // Xmin, Ymin, Xmax, Ymax
  double raw[4];
  // The raw bytes are read because the stored order differs from the argument order of ModelRect:
  // Ymax comes second and Ymin last.
  std::memcpy(raw, &r, sizeof raw);
  EXPECT_EQ(raw[0], 1);
  EXPECT_EQ(raw[1], 4);
  EXPECT_EQ(raw[2], 3);
  EXPECT_EQ(raw[3], 2);
}

TEST(Records, EmptyVersusDegenerateRectangles) {
  // Only reversed bounds make a rectangle empty; a point or a segment is still a real rectangle.
  EXPECT_FALSE(IsEmptyModelRect(ModelRect(0, 0, 0, 0)));
  EXPECT_FALSE(IsEmptyModelRect(ModelRect(0, 0, 5, 0)));
  EXPECT_TRUE(IsEmptyModelRect(ModelRect(5, 0, 1, 1)));  // constructors do not sort
  // The empty constant is empty on both axes, so either bound test finds it.
  EXPECT_GT(EmptyModelRect.Xmin, EmptyModelRect.Xmax);
  EXPECT_GT(EmptyModelRect.Ymin, EmptyModelRect.Ymax);
  EXPECT_EQ(ModelRectArea(EmptyModelRect), 0);

  EXPECT_FALSE(IsEmptyRect(TRect{3, 3, 3, 3}));
  EXPECT_TRUE(IsEmptyRect(TRect{3, 3, 2, 3}));
  EXPECT_TRUE(IsEmptyRect(EmptyRect));
  EXPECT_EQ(EmptyRect.Right, -2147483647);
  EXPECT_TRUE(IsZeroRect(TRect{}));
}

TEST(Records, FourthCornersOfParallelograms) {
  // The fourth corner is a + c - b: (0,1) + (1,0) - (0,0) = (1,1), and in the second call (0,0) +
  // (0,1) - (1,0) = (-1,1).
  const auto model = [](TModelPoint a, TModelPoint b, TModelPoint c) {
    return ModelParallelogramFourthCorner(TModelParallelogram{{a, b, c}});
  };
  // Corner 1 is the shared corner of a model parallelogram...
  TModelPoint p = model({0, 1}, {0, 0}, {1, 0});
  EXPECT_EQ(p.X, 1);
  EXPECT_EQ(p.Y, 1);
  p = model({0, 0}, {1, 0}, {0, 1});
  EXPECT_EQ(p.X, -1);
  EXPECT_EQ(p.Y, 1);
  // ...and corner 0 of a TParallelogramF.
  const TSinglePoint f = ParallelogramFFourthCorner(TParallelogramF{{{{0, 0}, {1, 0}, {0, 1}}}});
  // The same three points gave (-1,1) above; with corner 0 shared the sum is (1,0) + (0,1) -
  // (0,0).
  EXPECT_EQ(f.x, 1);
  EXPECT_EQ(f.y, 1);

  // A rectangle as a parallelogram: the fourth corner is (Xmax, Ymax) and the
  // ring runs through all four corners.
  const TModelParallelogram g = ModelRectToParallelogram(ModelRect(1, 2, 5, 7));
  const TModelQuadrangle q = ModelParallelogramToQuadrangle(g);
  const TModelPoint expected[4] = {{1, 7}, {1, 2}, {5, 2}, {5, 7}};
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(SameModelPoints(q[i], expected[i])) << i;
  EXPECT_TRUE(SameModelPoints(ModelParallelogramMainCorner(g), {1, 2}));
}

TEST(Records, EmptyParallelograms) {
  EXPECT_TRUE(IsEmptyModelParallelogram(EmptyModelParallelogram));
  EXPECT_FALSE(IsEmptyModelParallelogram(ModelRectToParallelogram(ModelRect(0, 0, 1, 1))));
  EXPECT_TRUE(IsEmptyParallelogram(EmptyParallelogram));
  TParallelogram p = EmptyParallelogram;
  // A change to one coordinate of the last corner must be enough to lose the empty state.
  p.Corners[2].Y -= 1;
  EXPECT_FALSE(IsEmptyParallelogram(p));
}

TEST(Records, UndefinedPoints) {
  EXPECT_TRUE(IsUndefinedPoint(UndefinedPoint));
  EXPECT_TRUE(IsUndefinedPoint({5, 1.7e308}));  // one coordinate is enough
  // The marker is matched with the relative tolerance, so 1e-13 off still counts, but its negative
  // does not.
  EXPECT_TRUE(IsUndefinedPoint({1.7e308 * (1 + 1e-13), 0}));
  EXPECT_FALSE(IsUndefinedPoint({5, 1.6e308}));
  EXPECT_FALSE(IsUndefinedPoint({-1.7e308, 0}));
  EXPECT_TRUE(IsUndefinedPoint3D({0, 0, 1.7e308}));
  EXPECT_FALSE(IsUndefinedPoint3D({0, 0, 1e300}));
}

TEST(Records, ConversionsBetweenPlanarAnd3DPoints) {
  TDoublePoint3D dest{};
  TDoublePoint3D& ref = ModelPointWithZ(dest, {1, 2}, 3);
  EXPECT_EQ(&ref, &dest);
  EXPECT_EQ(dest.Z, 3);
  const TModelPoint back = Point3DToModelPoint(ModelPointTo3D({4, 5}, 6));
  EXPECT_EQ(back.X, 4);
  EXPECT_EQ(back.Y, 5);
  const TDoublePoint d = IntPointToDoublePoint({-7, 8});
  EXPECT_EQ(d.X, -7);
  EXPECT_EQ(d.Y, 8);
}

TEST(Records, ParallelLinesIsASilentAbort) {
  try {
    // Catching by the base class proves the inheritance, and ClassName must still report the
    // thrown type through that reference.
    throw EParallelLines();
  } catch (const EAbort& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Отрезки параллельны"));
    EXPECT_STREQ(e.ClassName(), "EParallelLines");
  }
}

}  // namespace
}  // namespace tavex
