/*
 * Checks distances, weighted means and rotations against hand-worked results, with extreme inputs
 * where overflow would show. Comparisons allow for rounding, because the sines and cosines of
 * multiples of pi are not exact in double.
 */
#include "core/geometry/points.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tavex {
namespace {

TEST(Points, DistancesAreOverflowSafe) {
  EXPECT_DOUBLE_EQ(ModelDistance({0, 0}, {3, 4}), 5);
  EXPECT_DOUBLE_EQ(ModelDistance({-1e300, 0}, {1e300, 0}), 2e300);  // no overflow
  EXPECT_DOUBLE_EQ(VectorLength({3e200, 4e200}), 5e200);
  // The difference of the two X values does not fit in 32 signed bits.
  EXPECT_DOUBLE_EQ(IntPointDistance({-2147483647, 0}, {2147483647, 0}), 4294967294.0);
  EXPECT_DOUBLE_EQ(IntPointToPointDistance({1, 1}, {4, 5}), 5);
  EXPECT_DOUBLE_EQ(PlanDistance3D({0, 0, 100}, {3, 4, -7}), 5);
  EXPECT_DOUBLE_EQ(Distance3D({0, 0, 0}, {2, 3, 6}), 7);
}

TEST(Points, WeightedPointFallsBackToTheMidpoint) {
  const TModelPoint a{0, 0}, b{10, 20};
  // wa weighs a and wb weighs b; every expected point but the second is the midpoint.
  const struct { double wa, wb; TModelPoint expected; } cases[] = {
      {1, 1, {5, 10}},
      {3, 1, {2.5, 5}},
      {1, -1, {5, 10}},        // weights sum to zero
      {1e-13, 0, {5, 10}},     // ... within the tolerance
      {1e308, 1e308, {5, 10}}, // the sum overflows
  };
  for (const auto& c : cases) {
    const TModelPoint p = WeightedPoint(a, b, c.wa, c.wb);
    EXPECT_TRUE(SameModelPoints(p, c.expected)) << c.wa << ", " << c.wb << ": " << p.X << ", " << p.Y;
  }
  EXPECT_DOUBLE_EQ(WeightedValue(2, 4, 0, 0), 3);
  EXPECT_DOUBLE_EQ(WeightedValue(2, 4, 1, 3), 3.5);
}

TEST(Points, RotationAndPolarPointsTurnCounterClockwise) {
  TModelPoint p{2, 1};
  RotatePoint(p, {1, 1}, M_PI / 2);
  EXPECT_TRUE(SameModelPoints(p, {1, 2})) << p.X << ", " << p.Y;
  // p still holds (1, 2) from the turn above.
  RotatePointAboutOrigin(p, M_PI);
  EXPECT_TRUE(SameModelPoints(p, {-1, -2}));
  double x = 1, y = 0;
  RotateXY(x, y, -M_PI / 2, 0, 0);
  // The cosine comes out as a tiny nonzero number, which a comparison by units in the last place
  // would not accept as 0.
  EXPECT_NEAR(x, 0, 1e-15);
  EXPECT_DOUBLE_EQ(y, -1);
  EXPECT_TRUE(SameModelPoints(PolarPoint({1, 1}, 2, M_PI / 2), {1, 3}));
  EXPECT_TRUE(SameModelPoints(PolarPointD({1, 1}, M_PI, 2), {-1, 1}));
  EXPECT_TRUE(SameModelPoints(MidPointXY(0, 0, 4, -2), {2, -1}));
  EXPECT_TRUE(SameFlatPoints(FlatPointDifference({1, 1}, {4, 0}), {3, -1}));
}

}  // namespace
}  // namespace tavex
