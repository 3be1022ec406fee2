#include "core/geometry/distances.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "core/geometry/points.h"

namespace tavex {
namespace {

const double kRoot2 = std::sqrt(2.0);

TEST(SegmentDistances, SignedByTheSideOfTheSegment) {
  const TModelPoint a{0, 0}, b{1, 0};
  const struct {
    TModelPoint p;
    double distance;
  } cases[] = {
      {{0.5, 1}, -1},      // left: negative
      {{0.5, -1}, 1},      // right: positive
      {{2, 0}, 1},         // beyond B on the line: positive
      {{-1, 0}, 1},        // before A on the line
      {{0.5, 0}, 0},       // on the segment
      {{2, 1}, -kRoot2},   // nearest to B, still on the left
      {{-3, -4}, 5},       // nearest to A, on the right
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "P = (" << c.p.X << ", " << c.p.Y << ")");
    EXPECT_DOUBLE_EQ(DistanceToSegment(c.p, a, b, false), c.distance);
    EXPECT_DOUBLE_EQ(DistanceToSegment(c.p, a, b, true), std::fabs(c.distance));
    EXPECT_DOUBLE_EQ(DistanceToModelSegment(c.p, {a, b}, false), c.distance);
    // The device form is signed the other way, with the line itself negative.
    const TPoint ip{int32_t(c.p.X * 2), int32_t(c.p.Y * 2)};
    const double id = IntDistanceToSegment(ip, {0, 0}, {2, 0}, false);
    EXPECT_DOUBLE_EQ(std::fabs(id), 2 * std::fabs(c.distance));
    EXPECT_EQ(id < 0 || (id == 0 && std::signbit(id)), c.p.Y <= 0);
  }
}

TEST(SegmentDistances, ZeroLengthAndOverflow) {
  const TModelPoint p{3, 4}, a{0, 0};
  EXPECT_DOUBLE_EQ(DistanceToSegment(p, a, a, false), 5);
  EXPECT_DOUBLE_EQ(DistanceToLine(p, a, a, false), 5);
  EXPECT_DOUBLE_EQ(DistanceToLine(p, a, {1e-13, 0}, false), 5);  // zero within 1e-12
  // The device form counts every point as on the line of a point: negative.
  EXPECT_DOUBLE_EQ(IntDistanceToSegment({3, 4}, {0, 0}, {0, 0}, false), -5);
  EXPECT_DOUBLE_EQ(IntDistanceToLine({3, 4}, {0, 0}, {0, 0}, false), 5);
  EXPECT_DOUBLE_EQ(SpaceDistanceToLine3D({3, 4, 0}, {0, 0, 0}, {0, 0, 0}), 5);
  const TModelPoint one{1, 1};
  EXPECT_DOUBLE_EQ(DistanceToPolyline(p, &one, 1, false), std::hypot(2, 3));

  // Ends so far apart that their difference overflows: the distance to the
  // midpoint.
  const TModelPoint far1{-1.7e308, 0}, far2{1.7e308, 0};
  EXPECT_DOUBLE_EQ(DistanceToSegment({0, 1}, far1, far2, true), 1);
  EXPECT_DOUBLE_EQ(DistanceToLine({0, 1}, far1, far2, true), 1);
}

TEST(LineDistances, SignsOfTheForms) {
  // DistanceToLine: positive on the right; IntDistanceToLine: on the left.
  EXPECT_DOUBLE_EQ(DistanceToLine({5, -2}, {0, 0}, {1, 0}, false), 2);
  EXPECT_DOUBLE_EQ(DistanceToLine({5, 2}, {0, 0}, {1, 0}, false), -2);
  EXPECT_DOUBLE_EQ(DistanceToLine({5, 2}, {0, 0}, {1, 0}, true), 2);
  EXPECT_DOUBLE_EQ(PlanDistanceToLine3D({5, 2, 9}, {0, 0, -3}, {1, 0, 7}, false), -2);
  EXPECT_DOUBLE_EQ(IntDistanceToLine({5, 2}, {0, 0}, {1, 0}, false), 2);
  EXPECT_DOUBLE_EQ(IntDistanceToLine({5, -2}, {0, 0}, {1, 0}, false), -2);
  // 3D: the infinite line, not the segment.
  EXPECT_DOUBLE_EQ(SpaceDistanceToLine3D({7, 1, 1}, {0, 0, 0}, {1, 0, 0}), kRoot2);
  EXPECT_DOUBLE_EQ(SpaceDistanceToLine3D({0, 0, 2}, {1, 1, 0}, {3, 3, 0}), 2);
}

TEST(RectDistances, BorderOrInsideDistance) {
  const TModelRect r = ModelRect(0, 0, 1, 1);
  EXPECT_DOUBLE_EQ(ModelRectDistanceTo({5, 0.5}, r, -7), 4);
  EXPECT_DOUBLE_EQ(ModelRectDistanceTo({0.5, 0.5}, r, -7), -7);
  EXPECT_DOUBLE_EQ(ModelRectDistanceTo({1, 0.5}, r, -7), -7);  // edges are inside
  EXPECT_DOUBLE_EQ(FlatRectDistanceTo({4, 5}, r, 0), 5);        // to the corner (1, 1)
  const TRect ir{0, 0, 10, 10};
  EXPECT_DOUBLE_EQ(IntRectDistanceTo({5, -3}, ir, 0), 3);
  EXPECT_DOUBLE_EQ(IntRectDistanceTo({10, 10}, ir, 0.5), 0.5);
  EXPECT_DOUBLE_EQ(IntRectDistanceTo({13, 14}, ir, 0), 5);
}

TEST(NearestVertex, FirstOfEqualDistancesWins) {
  const TModelPoint data[] = {{2, 0}, {0, 2}, {-2, 0}, {0.5, 0.5}};
  int32_t index = 9;
  EXPECT_DOUBLE_EQ(NearestVertex({0, 0}, data, 2, index), 2);
  EXPECT_EQ(index, 0);
  EXPECT_DOUBLE_EQ(NearestVertex({0, 0}, data, 3, index), std::hypot(0.5, 0.5));
  EXPECT_EQ(index, 3);
  EXPECT_EQ(NearestVertex({0, 0}, data, -1, index), UndefinedValue);
  EXPECT_EQ(index, -1);

  int32_t part = 9;
  EXPECT_DOUBLE_EQ(NearestVertexInMatrix({0, 1}, {{}, {{5, 5}, {0, 3}}, {{3, 1}, {0, 3}}}, part,
                                         index), 2);
  EXPECT_EQ(part, 1);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(NearestVertexInMatrix({0, 1}, {{}, {}}, part, index), UndefinedValue);
  EXPECT_EQ(part, -1);
  EXPECT_EQ(index, -1);
}

struct TSearchCase {
  TModelPoint p;
  double distance;  // signed
  int32_t part, index;
  bool isVertex;
};

void ExpectNearest(const TNearestElement& n, const TSearchCase& c) {
  EXPECT_EQ(n.Part, c.part);
  EXPECT_EQ(n.Index, c.index);
  EXPECT_EQ(n.IsVertex, c.isVertex);
}

TEST(PolylineDistances, SignAndNearestElementInEveryForm) {
  // Part 0 a lone point; part 1 the path (0,0) → (2,0) → (2,2), a left bend.
  const TModelPoint data[] = {{5, 9}, {0, 0}, {2, 0}, {2, 2}};
  const int32_t parts[] = {1, 3};
  const TModelPointDynMatrix matrix{{data[0]}, {data[1], data[2], data[3]}};
  const TSearchCase cases[] = {
      {{1, 1}, -1, 1, 0, false},           // ties between two sides: the first segment
      {{1, -1}, 1, 1, 0, false},
      {{1, 0.5}, -0.5, 1, 0, false},
      {{3, -1}, kRoot2, 1, 1, true},       // outside the bend: right of both sides
      {{1.5, 0.5}, -0.5, 1, 0, false},
      {{3, 3}, kRoot2, 1, 2, true},        // last vertex: right of the last side
      {{2, 3}, -1, 1, 2, true},            // beyond the end on the line: left
      {{-1, 0}, -1, 1, 0, true},           // before the start on the line: left
      {{-1, -1}, kRoot2, 1, 0, true},
      {{5, 10}, 1, 0, 0, true},            // a lone point has no side
      {{2, 0}, 0, 1, 1, true},             // on a vertex: the vertex beats its segments
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "P = (" << c.p.X << ", " << c.p.Y << ")");
    TNearestElement n;
    EXPECT_DOUBLE_EQ(DistanceToPolylineParts(c.p, data, parts, 2, false, &n), c.distance);
    ExpectNearest(n, c);
    EXPECT_DOUBLE_EQ(DistanceToPolylines(c.p, matrix, false, &n), c.distance);
    ExpectNearest(n, c);
    EXPECT_DOUBLE_EQ(DistanceToPolyParts(c.p, ptPolyline, data, parts, 2, true, 0, &n),
                     std::fabs(c.distance));
    ExpectNearest(n, c);
    EXPECT_DOUBLE_EQ(DistanceToPolyMatrix(c.p, ptPolyline, matrix, false, 0, &n), c.distance);
    if (c.part == 1) {
      EXPECT_DOUBLE_EQ(DistanceToPolyline(c.p, data + 1, 3, false, &n), c.distance);
      EXPECT_EQ(n.Part, 0);
      EXPECT_DOUBLE_EQ(DistanceToPolylineHigh(c.p, data + 1, 2, false), c.distance);
    }
  }

  // The case of the plain two-point line: beyond its end on the line is left.
  const TModelPoint line[] = {{0, 0}, {1, 0}};
  EXPECT_DOUBLE_EQ(DistanceToPolyline({2, 0}, line, 2, false), -1);

  TNearestElement n{5, 5, true};
  EXPECT_EQ(DistanceToPolylines({0, 0}, {{}, {}}, false, &n), UndefinedValue);
  EXPECT_EQ(n.Part, -1);
  EXPECT_EQ(n.Index, -1);
  EXPECT_FALSE(n.IsVertex);
}

TEST(ContourDistances, ClosedPartsSignedAroundTheRing) {
  // A clockwise square: its inside is on the right of every side (positive).
  const TModelPoint cw[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  const TSearchCase cases[] = {
      {{0.5, 0.2}, 0.2, 0, 3, false},      // the closing side (1,0) → (0,0)
      {{0.5, -0.3}, -0.3, 0, 3, false},
      {{0.5, 0.5}, 0.5, 0, 0, false},      // four equal sides: the first
      {{-1, -1}, -kRoot2, 0, 0, true},     // vertex 0, its neighbours 3 and 1
      {{2, 0.5}, -1, 0, 2, false},
      {{1, 0}, 0, 0, 3, true},             // a vertex beats the sides that end in it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "P = (" << c.p.X << ", " << c.p.Y << ")");
    TNearestElement n;
    EXPECT_DOUBLE_EQ(DistanceToContour(c.p, cw, 4, false, &n), c.distance);
    ExpectNearest(n, c);
    EXPECT_DOUBLE_EQ(DistanceToContours(c.p, {{cw, cw + 4}}, true, &n), std::fabs(c.distance));
    ExpectNearest(n, c);
    EXPECT_DOUBLE_EQ(DistanceToPoly(c.p, ptContour, cw, 4, false, 0, &n), c.distance);
  }
  // The other direction flips the sign.
  const TModelPoint ccw[] = {{1, 0}, {1, 1}, {0, 1}, {0, 0}};
  EXPECT_DOUBLE_EQ(DistanceToContour({0.5, 0.2}, ccw, 4, false), -0.2);
  EXPECT_DOUBLE_EQ(DistanceToContour({-1, -1}, ccw, 4, false), kRoot2);
  // Beyond the end of a side, at a sharp vertex, the side's line is on the
  // other side of P than the ring: the vertex decides. (1, 12) lies outside
  // the clockwise triangle, above its vertex (0, 10), yet right of the line
  // of the side (0, 0) → (0, 10).
  const TModelPoint sharp[] = {{0, 0}, {0, 10}, {10, 0}};
  TNearestElement v;
  EXPECT_DOUBLE_EQ(DistanceToContour({1, 12}, sharp, 3, false, &v), -std::sqrt(5.0));
  EXPECT_EQ(v.Index, 1);
  EXPECT_TRUE(v.IsVertex);
  EXPECT_DOUBLE_EQ(DistanceToContours({1, 12}, {{sharp, sharp + 3}}, false), -std::sqrt(5.0));
  // A part of one point stays positive.
  const int32_t parts[] = {1, 4};
  const TModelPoint data[] = {{7, 7}, {0, 0}, {0, 1}, {1, 1}, {1, 0}};
  TNearestElement n;
  EXPECT_DOUBLE_EQ(DistanceToContourParts({7, 8}, data, parts, 2, false, &n), 1);
  EXPECT_EQ(n.Part, 0);
  EXPECT_TRUE(n.IsVertex);
}

TEST(PolygonDistances, InsideDistanceOrTheUnsignedBorderDistance) {
  const TModelPoint data[] = {{0, 0},  {0, 10}, {10, 10}, {10, 0},   // outer
                              {2, 2},  {8, 2},  {8, 8},   {2, 8}};   // hole
  const int32_t parts[] = {4, 4};
  const TModelPointDynMatrix matrix{{data, data + 4}, {data + 4, data + 8}};
  const struct {
    TModelPoint p;
    double distance;
    int32_t part, index;
    bool isVertex;
  } cases[] = {
      {{1, 5}, -1, -1, -1, false},  // inside: InsideDistance, no element
      {{0, 5}, 0, 0, 0, false},     // on the left edge: outside by the even-odd rule
      {{5, 5}, 3, 1, 0, false},     // in the hole
      {{5, 7}, 1, 1, 2, false},
      {{13, 14}, 5, 0, 2, true},    // the corner (10, 10) beats the sides that end in it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "P = (" << c.p.X << ", " << c.p.Y << ")");
    TNearestElement n;
    EXPECT_DOUBLE_EQ(DistanceToPolygonParts(c.p, data, parts, 2, -1, &n), c.distance);
    EXPECT_EQ(n.Part, c.part);
    EXPECT_EQ(n.Index, c.index);
    EXPECT_EQ(n.IsVertex, c.isVertex);
    EXPECT_DOUBLE_EQ(DistanceToPolygons(c.p, matrix, -1, &n), c.distance);
    EXPECT_EQ(n.Index, c.index);
    EXPECT_DOUBLE_EQ(DistanceToPolyParts(c.p, ptPolygon, data, parts, 2, false, -1), c.distance);

    const TPoint ip{int32_t(c.p.X), int32_t(c.p.Y)};
    const TPoint idata[] = {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {2, 2}, {8, 2}, {8, 8}, {2, 8}};
    EXPECT_DOUBLE_EQ(IntDistanceToPolygonParts(ip, idata, parts, 2, -1, &n), c.distance);
    EXPECT_EQ(n.Index, c.index);
  }
  // One ring: a square and a point inside, polygon against contour.
  const TModelPoint square[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  EXPECT_DOUBLE_EQ(DistanceToPolygon({0.5, 0.3}, square, 4, 99), 99);
  EXPECT_DOUBLE_EQ(DistanceToPolygonHigh({0.5, 0.3}, square, 3, 99), 99);
  EXPECT_DOUBLE_EQ(DistanceToContour({0.5, 0.3}, square, 4, true), 0.3);
}

TEST(MinPointDistance, AgreesWithEveryPairOnRandomSets) {
  const TModelPoint one{1, 1};
  EXPECT_EQ(MinPointDistance(&one, 1), UndefinedValue);
  EXPECT_EQ(MinPointDistanceArray({}), UndefinedValue);
  EXPECT_EQ(MinPointDistanceArray({{3, 3}, {3, 3}}), 0);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(MinPointDistanceArray({{0, 0}, {nan, 0}, {0, nan}, {3, 4}}), 5);
  EXPECT_EQ(MinPointDistanceMatrix({{{0, 0}}, {}, {{6, 8}, {10, 10}}}), std::hypot(4, 2));

  std::mt19937 rng(3);
  for (int trial = 0; trial < 40; ++trial) {
    std::uniform_real_distribution<double> coord(-1000, 1000);
    std::uniform_int_distribution<int> grid(-20, 20);
    TModelPointDynArray points(size_t(2 + trial * 13));
    for (auto& p : points) {
      p = trial % 2 ? TModelPoint{coord(rng), coord(rng)}
                    : TModelPoint{double(grid(rng)) * 7.5, double(grid(rng)) * 0.5};
    }
    double expected = UndefinedValue;
    for (size_t i = 0; i < points.size(); ++i) {
      for (size_t j = i + 1; j < points.size(); ++j) {
        expected = std::fmin(expected, ModelDistance(points[i], points[j]));
      }
    }
    ASSERT_EQ(MinPointDistanceArray(points), expected) << "trial " << trial;
  }
}

}  // namespace
}  // namespace tavex
