#include "core/geometry/polygons.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tavex {
namespace {

// The unit square, clockwise in Y-up, and its reverse.
const TModelPointDynArray kSquare{{0, 0}, {0, 1}, {1, 1}, {1, 0}};
const TModelPointDynArray kSquareReversed{{1, 0}, {1, 1}, {0, 1}, {0, 0}};

TEST(PointInPolygon, EvenOddRuleOnEdgesAndVertices) {
  // A ray toward −X that meets an edge exactly at P does not count, and an
  // end at P's height counts as above: left and bottom boundaries are out,
  // right and top ones in.
  const struct {
    TModelPoint p;
    bool inside;
  } cases[] = {
      {{0.5, 0.5}, true},  {{0, 0.5}, false},   // left edge
      {{1, 0.5}, true},                         // right edge
      {{0.5, 0}, false},   {{0.5, 1}, true},    // bottom and top edges
      {{0, 0}, false},     {{0, 1}, false},     // left corners
      {{1, 1}, true},      {{1, 0}, false},     // right corners
      {{2, 0.5}, false},   {{-1, 0.5}, false},  {{0.5, 1 + 1e-9}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "P = (" << c.p.X << ", " << c.p.Y << ")");
    EXPECT_EQ(PointInPolygonArray(c.p, kSquare), c.inside);
    EXPECT_EQ(PointInPolygonArray(c.p, kSquareReversed), c.inside);  // orientation is irrelevant
    EXPECT_EQ(PointInPolygons(c.p, {kSquare}), c.inside);
    // The device form on a square ten times larger.
    const TPoint data[4] = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    const int32_t parts[1] = {4};
    const TPoint ip{int32_t(std::lround(c.p.X * 10)), int32_t(std::lround(c.p.Y * 10))};
    if (ip.X == c.p.X * 10 && ip.Y == c.p.Y * 10) {
      EXPECT_EQ(IntPointInPolygonParts(ip, data, parts, 1), c.inside);
    }
  }
}

TEST(PointInPolygon, HolesAndShortPartsByEvenOdd) {
  // An outer square with a hole; the hole is outside whatever its direction.
  const TModelPoint data[] = {{0, 0},  {0, 10}, {10, 10}, {10, 0},  // outer
                              {2, 2},  {2, 8},  {8, 8},   {8, 2}};  // hole, same direction
  const int32_t parts[] = {4, 4};
  EXPECT_TRUE(PointInPolygonParts({1, 5}, data, parts, 2));
  EXPECT_FALSE(PointInPolygonParts({5, 5}, data, parts, 2));
  EXPECT_FALSE(PointInPolygonParts({11, 5}, data, parts, 2));

  // A first part of two points is skipped, and the second is read from its
  // own first point.
  const TModelPoint skipped[] = {{-5, 0.5}, {5, 0.5}, {0, 0}, {0, 1}, {1, 1}, {1, 0}};
  const int32_t skippedParts[] = {2, 4};
  EXPECT_TRUE(PointInPolygonParts({0.5, 0.5}, skipped, skippedParts, 2));
  EXPECT_TRUE(PointInPolygons({0.5, 0.5}, {{{-5, 0.5}, {5, 0.5}}, kSquare}));
}

TEST(PointInPolygon, MissingDataAndFailingArithmeticAnswerFalse) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const int32_t four = 4;
  EXPECT_FALSE(PointInPolygonParts({0.5, 0.5}, nullptr, &four, 1));
  EXPECT_FALSE(PointInPolygon({0.5, 0.5}, nullptr, 4));
  EXPECT_FALSE(PointInPolygonArray({nan, 0.5}, kSquare));
  EXPECT_FALSE(PointInPolygonArray({0.5, 0.5}, {{0, 0}, {nan, 1}, {1, 1}, {1, 0}}));
}

TEST(PointInPolygon, BezierPathsAreTestedAsTheirCurves) {
  // A unit circle of four cubic arcs; (0.7, 0.7) lies inside the circle but
  // outside the diamond of its four anchors.
  const double k = 0.5523;
  const TModelPointDynArray circle{{1, 0},  {1, k},   {k, 1},   {0, 1},  {-k, 1},  {-1, k},
                                   {-1, 0}, {-1, -k}, {-k, -1}, {0, -1}, {k, -1},  {1, -k}};
  const int32_t parts[] = {12};
  EXPECT_TRUE(PointInBezierParts({0.7, 0.7}, circle.data(), parts, 1));
  EXPECT_FALSE(PointInBezierParts({0.72, 0.72}, circle.data(), parts, 1));
  EXPECT_TRUE(PointInBezierMatrix({-0.7, -0.7}, {circle}));
  EXPECT_FALSE(PointInBezierMatrix({0.7, 0.7}, {circle, {{0, 0}, {0, 2}, {2, 2}, {2, 0}}}));
  const TModelPoint anchors[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
  EXPECT_FALSE(PointInPolygon({0.7, 0.7}, anchors, 4));
  EXPECT_FALSE(PointInBezierParts({0.7, 0.7}, nullptr, parts, 1));
}

TEST(RingArea, SignFollowsOrientationAndPartsAddUp) {
  EXPECT_DOUBLE_EQ(RingAreaArray(kSquare, false), 1);
  EXPECT_DOUBLE_EQ(RingAreaArray(kSquareReversed, false), -1);
  EXPECT_DOUBLE_EQ(RingAreaArray(kSquareReversed, true), 1);
  EXPECT_DOUBLE_EQ(RingArea(kSquare.data(), 2, false), 0);

  // A hole drawn the other way subtracts; a part of no points adds nothing.
  const TModelPoint data[] = {{0, 0}, {0, 10}, {10, 10}, {10, 0},
                              {2, 2}, {8, 2},  {8, 8},   {2, 8}};
  const int32_t parts[] = {4, 0, 4};
  EXPECT_DOUBLE_EQ(PartsArea(data, parts, 3, false), 64);
  const TModelPointDynMatrix matrix{{data, data + 4}, {}, {{5, 5}, {6, 6}}, {data + 4, data + 8}};
  EXPECT_DOUBLE_EQ(PolygonsArea(matrix, false), 64);
  EXPECT_TRUE(IsClockwisePolygons(matrix));

  const TDoublePoint3D data3[] = {{0, 0, 5}, {0, 2, -1}, {3, 2, 7}, {3, 0, 0}};
  const int32_t four = 4;
  EXPECT_DOUBLE_EQ(RingArea3D(data3, 4, false), 6);  // Z ignored
  EXPECT_DOUBLE_EQ(PartsArea3D(data3, &four, 1, true), 6);
}

TEST(RingArea, StaysExactFarFromTheOrigin) {
  // A unit square at surveying coordinates keeps its area to the last digit.
  TModelPointDynArray ring;
  for (const auto& p : kSquare) ring.push_back({p.X + 7654321.125, p.Y + 5432109.375});
  EXPECT_DOUBLE_EQ(RingAreaArray(ring, false), 1);
}

TEST(RingArea, IntegerAreaDoesNotOverflow) {
  // Terms of device rings near the 32-bit limits exceed a 32-bit (and even a
  // 64-bit signed) product; the area is still exact.
  const int32_t m = 2000000000;
  const TPoint data[] = {{-m, -m}, {-m, m}, {m, m}, {m, -m}};
  const int32_t four = 4;
  EXPECT_EQ(IntPartsArea(data, &four, 1, false), 16e18);
  const TPoint big[] = {{2147483647, 2147483647}, {-2147483647, 2147483647}, {0, 0}};
  const int32_t three = 3;
  EXPECT_EQ(IntPartsArea(big, &three, 1, true), 2147483647.0 * 2147483647.0);
}

TEST(Orientation, ClockwiseRingsAndTriangles) {
  EXPECT_TRUE(IsClockwiseRing(kSquare.data(), 4));
  EXPECT_FALSE(IsClockwiseRingHigh(kSquareReversed.data(), 3));
  const TModelPoint line[] = {{0, 0}, {1, 1}, {2, 2}};
  EXPECT_TRUE(IsClockwiseRing(line, 3));  // degenerate counts as clockwise

  const struct {
    TModelPoint p;
    bool clockwise;
  } cases[] = {{{0.5, -1}, true}, {{3, 0}, true}, {{0.5, 1}, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(IsClockwiseTriangle({0, 0}, {1, 0}, c.p), c.clockwise);
    const TPoint ip{int32_t(c.p.X * 2), int32_t(c.p.Y * 2)};
    EXPECT_EQ(IsClockwiseIntTriangle({0, 0}, {2, 0}, ip), c.clockwise);
  }
}

}  // namespace
}  // namespace tavex
