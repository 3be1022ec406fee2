/*
 * Exercises directions, orientation tests, corner angles, bisectors, conversion and the dominant
 * orientation on small figures whose answers can be worked out by hand. Points with a NaN
 * coordinate recur, since the undefined value has to come through instead of a plausible angle. A
 * small convertor with two fixed mappings stands in for a real coordinate conversion, and a
 * rotation helper derives tilted outlines from an upright one.
 */
#include "core/angles/directions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/angles/angles.h"
#include "core/geometry/interfaces.h"

namespace tavex {
namespace {


TEST(Directions, SegmentDirectionRanges) {
  const struct { TModelPoint a, b; bool positive; double expected; } cases[] = {
      {{0, 0}, {0, 0}, false, 0},
      {{1, 1}, {1 + 1e-13, 1}, true, 0},  // zero within the tolerance
      {{0, 0}, {-1, 0}, false, kPi},
      {{0, 0}, {-1, 0}, true, kPi},
      {{0, 0}, {0, -1}, false, -kPi / 2},
      {{0, 0}, {0, -1}, true, 3 * kPi / 2},
      {{2, 2}, {3, 3}, false, kPi / 4},
      {{0, 0}, {NAN, 0}, false, UndefinedValue},
      {{NAN, 0}, {1, 1}, true, UndefinedValue},  // no Positive adjustment
  };
  for (const auto& c : cases) {
    // EXPECT_DOUBLE_EQ allows only a few units in the last place, so the undefined value must come
    // back practically unaltered.
    EXPECT_DOUBLE_EQ(SegmentDirection(c.a, c.b, c.positive), c.expected)
        << c.b.X << ", " << c.b.Y << " positive " << c.positive;
  }
  EXPECT_DOUBLE_EQ(VectorDirection({0, -2}, true), 3 * kPi / 2);
  EXPECT_DOUBLE_EQ(VectorDirectionXY(-1, -1, false), -3 * kPi / 4);
  EXPECT_DOUBLE_EQ(PointDirection({5, 5}, {5, 4}, true), 3 * kPi / 2);
  EXPECT_EQ(PointDirection({5, 5}, {5, 5}, true), 0);
}

TEST(Directions, DirectionsFromNorth) {
  // Azimuths grow clockwise from +Y, so east is π/2 and west 3π/2, not the other way round.
  const struct { TModelPoint b; double azimuth; } cases[] = {
      {{1, 0}, kPi / 2}, {{0, 1}, 0}, {{-1, 0}, 3 * kPi / 2}, {{0, -1}, kPi}, {{1, 1}, kPi / 4},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(DirectionalAngle({0, 0}, c.b), c.azimuth, 1e-15) << c.b.X << ", " << c.b.Y;
  }
  EXPECT_EQ(DirectionalAngle({0, 0}, {NAN, 1}), UndefinedValue);
  EXPECT_EQ(FormatDirectionalAngle({0, 0}, {1, 1}), QStringLiteral("45°00'00\""));
  // The undefined azimuth ends as an empty text, not as a number.
  EXPECT_EQ(FormatDirectionalAngle({0, 0}, {NAN, 1}), QString());

  // Counter-clockwise from +Y, west is a quarter turn and east three quarters, the mirror image of
  // the azimuths above.
  EXPECT_DOUBLE_EQ(DirectionFromY(-1, 0, false), kPi / 2);  // west
  EXPECT_DOUBLE_EQ(DirectionFromY(1, 0, true), 3 * kPi / 2);
  EXPECT_DOUBLE_EQ(DirectionFromY(1, 0, false), -kPi / 2);
  EXPECT_DOUBLE_EQ(DirectionFromYDegrees(-1, 0, false), 90);
  EXPECT_EQ(DirectionFromYDegrees(NAN, 0, false), UndefinedValue);
}

TEST(Directions, OrientationOfThreePoints) {
  // For the first row the products are (0 − 1)·(1 − 0) = −1 and (1 − 1)·(0 − 0) = 0; the first is
  // smaller, so the sign is +1.
  const struct { TModelPoint a, b, c; int sign; } cases[] = {
      {{0, 0}, {1, 0}, {1, 1}, 1},    // the path turns left: C clockwise of ray B → A
      {{0, 0}, {1, 0}, {1, -1}, -1},  // turns right
      {{0, 0}, {1, 0}, {2, 0}, 0},    // collinear
      {{0, 0}, {1, 0}, {0, 0}, 0},    // back on itself
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ClockwiseSign(c.a, c.b, c.c), c.sign);
    // Both predicates must hold at sign 0, hence >= here and <= below.
    EXPECT_EQ(IsClockwiseOrCollinear(c.a, c.b, c.c), c.sign >= 0);
    EXPECT_EQ(IsCounterClockwiseOrCollinear(c.a, c.b, c.c), c.sign <= 0);
  }
}

TEST(Directions, AnglesAtAVertex) {
  const TModelPoint a{1, 0}, b{0, 0}, c{0, 1};
  EXPECT_DOUBLE_EQ(AngleBetween(a, b, c, 0), kPi / 2);
  EXPECT_DOUBLE_EQ(AngleBetween(a, b, c, 1), 3 * kPi / 2);
  EXPECT_DOUBLE_EQ(AngleBetween(a, b, c, 2), kPi / 2);
  // Swapping the outer points in Mode 0 must give the same turn as Mode 1 with the points in their
  // first order.
  EXPECT_DOUBLE_EQ(AngleBetween(c, b, a, 0), 3 * kPi / 2);
  EXPECT_EQ(AngleBetween(a, b, {NAN, 0}, 0), UndefinedValue);

  EXPECT_NEAR(MinTriangleAngle({0, 0}, {1, 0}, {0, 1}), kPi / 4, 1e-15);
  // An equilateral triangle of side 2 has height √3, so no angle is smaller than π/3.
  EXPECT_NEAR(MinTriangleAngle({0, 0}, {2, 0}, {1, std::sqrt(3.0)}), kPi / 3, 1e-15);
}

TEST(Directions, PseudoAngleGrowsWithTheTurn) {
  // The length 2 and the varying lengths of the other vectors show that only the angle counts.
  const TModelPoint u{2, 0};
  EXPECT_DOUBLE_EQ(PseudoAngleBetween(u, {1, 0}), 0);
  EXPECT_DOUBLE_EQ(PseudoAngleBetween(u, {0, 3}), 1);
  EXPECT_DOUBLE_EQ(PseudoAngleBetween(u, {0, -3}), -1);
  EXPECT_DOUBLE_EQ(PseudoAngleBetween(u, {-1, 0}), 2);
  // Starts below −2, the least possible value, so that the first comparison holds. Steps of 7 run
  // from −179 to 178 and cross −90, 0 and 90, where PseudoAngleBetween changes its formula; growth
  // must be strict there too.
  double previous = -3;
  for (int degrees = -179; degrees <= 180; degrees += 7) {
    const double r = degrees * kPi / 180;
    const double p = PseudoAngleBetween(u, {std::cos(r), std::sin(r)});
    EXPECT_GT(p, previous) << degrees;
    previous = p;
  }
}

TEST(Directions, Bisectors) {
  const TModelPoint a{-1, 0}, b{0, 0}, c{0, 1};  // a left turn through a right angle
  // The left normals of the two legs are π/2 and π, with the mean 3π/4. At a left turn this points
  // into the corner, so sides 1 and 5 agree, and so do 0 and 2, half a turn away.
  const struct { int side; double expected; } corner[] = {
      {1, 3 * kPi / 4},  // into the corner
      {0, 7 * kPi / 4},  // to its outer side
      {2, 7 * kPi / 4},  // to the right of the polyline
      {5, 3 * kPi / 4},  // any other value: to its left
  };
  for (const auto& s : corner) {
    EXPECT_NEAR(BisectorDirection(a, b, c, s.side), s.expected, 1e-15) << s.side;
  }
  // Collinear points: Side 0 gives the left side, Side 1 the right side.
  EXPECT_NEAR(BisectorDirection({-1, 0}, {0, 0}, {1, 0}, 0), kPi / 2, 1e-15);
  // Collinear points have no inner side; the two sides must still be opposite.
  EXPECT_NEAR(BisectorDirection({-1, 0}, {0, 0}, {1, 0}, 1), 3 * kPi / 2, 1e-15);
  // A point without value gives no direction (and no endless lifting).
  EXPECT_EQ(BisectorDirection({NAN, 0}, b, c, 0), UndefinedValue);
}

// Swaps the axes, or scales X: enough to see a direction change.
class TestConvertor : public ICoordinateConvertor {
 public:
  explicit TestConvertor(bool swap) : FSwap(swap) {}
  HRESULT QueryInterface(const TGUID&, void** obj) override {
    *obj = nullptr;
    // The convertor offers no further interface; the out pointer is cleared so that the caller is
    // not left with a stale one.
    return E_NOINTERFACE;
  }
  // The counts are constant because the tests keep the convertors as local objects; Release must
  // never delete them.
  uint32_t AddRef() override { return 1; }
  uint32_t Release() override { return 1; }
  TModelPoint Convert(const TModelPoint& P) override {
    // Swapping the axes turns a direction d into π/2 − d. The offsets 5 and −3 cancel out between
    // two converted points, which leaves only the doubled X to affect a direction.
    return FSwap ? TModelPoint{P.Y, P.X} : TModelPoint{2 * P.X + 5, P.Y - 3};
  }

 private:
  bool FSwap;
};

TEST(Directions, ConvertedDirections) {
  TestConvertor swap(true), stretch(false);
  EXPECT_NEAR(ConvertDirection(&swap, 0), kPi / 2, 1e-12);
  EXPECT_NEAR(ConvertDirection(&swap, kPi / 6), kPi / 3, 1e-12);
  // A step of (1, 1) becomes (2, 1), so 45° shrinks to about 26.57°. A vertical direction has no X
  // part and stays as it is, apart from being lifted to 3π/2.
  EXPECT_NEAR(ConvertDirectionAt({10, 20}, &stretch, kPi / 4), std::atan2(1.0, 2.0), 1e-12);
  EXPECT_NEAR(ConvertDirectionAt({10, 20}, &stretch, -kPi / 2), 3 * kPi / 2, 1e-12);
  EXPECT_NEAR(ConvertDirection(nullptr, -kPi / 2), 3 * kPi / 2, 1e-12);
}

// Takes the contours by value, so the constant outlines it is called with stay unrotated.
TModelPointDynMatrix Rotated(TModelPointDynMatrix contours, double angle) {
  for (auto& c : contours) {
    // The braces build the whole new point before assigning it; setting p.X first would feed the
    // rotated X into the formula for Y.
    for (auto& p : c) p = {p.X * std::cos(angle) - p.Y * std::sin(angle),
                           p.X * std::sin(angle) + p.Y * std::cos(angle)};
  }
  return contours;
}

TEST(Directions, PrincipalDirection) {
  const TModelPointDynMatrix square = {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};
  const TModelPointDynMatrix rectangle = {{{0, 0}, {4, 0}, {4, 1}, {0, 1}}};
  const double deg = kPi / 180;
  // Turned by 100°, the open rectangle has sides at 100°, 190° and 280°, which all fold to 10°. In
  // the two-segment row the second leans at 84.29°, more than 45° from the mean 0, and becomes
  // 5.71° or 0.0997 rad. With weights 1 and 0.1005 the mean is 0.0997 · 0.1005 / 1.1005, about
  // 0.0091.
  const struct { TModelPointDynMatrix contours; bool closed; double expected; } cases[] = {
      {square, true, 0},
      {Rotated(rectangle, 30 * deg), true, 30 * deg},
      {Rotated(rectangle, 100 * deg), false, 10 * deg},  // folded into a quarter turn
      {{{{0, 0}, {10, 0}}, {{0, 0}, {0.1, 1}}}, false, 0.0091018509127},  // 84°: mirrored to 6°
      {{}, true, 0},
      {{{{3, 3}}}, true, 0},  // no segment
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(PrincipalDirection(c.contours, c.closed), c.expected, 1e-9);
  }
}

}  // namespace
}  // namespace tavex
