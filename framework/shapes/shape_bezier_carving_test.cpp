/*
 * Tests the split of one cubic segment and the carving of straight horizontal chains, whose
 * crossings and gap ends can be worked out by hand. On such a chain arc length and straight
 * distance agree, so the widening has next to nothing to add and a gap of 10 reaches 5 to either
 * side. The cases cover a cut inside the chain, one near its start, and collecting without a
 * result shape.
 */
#include "framework/shapes/shape_bezier_carving.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tavex {
namespace beziercarvingtest {

using TPts = TModelPointDynArray;

// A straight Bezier chain from (0, 0) to (3 x Segments x 10, 0): each
// segment 30 long with its control points at thirds.
std::unique_ptr<TShapePolyline> Chain(int Segments) {
  // Three points per segment after the first one, so Chain(3) has 10 points.
  TPts p{{0, 0}};
  for (int k = 0; k < Segments; ++k)
    for (int j = 1; j <= 3; ++j) p.push_back({30.0 * k + 10 * j, 0});
  return TShapePolyline::CreateNew(p);
}

// For this arch the middle is ((0 + 0 + 30 + 10) / 8, (0 + 30 + 30 + 0) / 8) = (5, 7.5). The
// second call has t = 1.5, outside the range, and must leave its outputs as they were.
TEST(BezierCarving, SplitAtAParameter) {
  TModelBezier3Segment s{{TModelPoint{0, 0}, TModelPoint{0, 10}, TModelPoint{10, 10}, TModelPoint{10, 0}}};
  TModelBezier3Segment l{}, r{};
  SplitBezierSegment(s, l, r, 0.5);
  EXPECT_DOUBLE_EQ(l.P[3].X, 5);
  EXPECT_DOUBLE_EQ(l.P[3].Y, 7.5);
  EXPECT_DOUBLE_EQ(r.P[0].Y, 7.5);
  EXPECT_DOUBLE_EQ(r.P[3].X, 10);
  TModelBezier3Segment untouched = l;
  SplitBezierSegment(s, untouched, r, 1.5);
  EXPECT_DOUBLE_EQ(untouched.P[3].X, 5);
}

// The crossing at 45 is the middle of the second segment, 30 to 60, so the gap runs from 40 to 50.
// Each side keeps one whole segment and one piece: 1 + 3 + 3 = 7 points.
TEST(BezierCarving, OneCrossingInTheMiddleCutsAGap) {
  auto line = Chain(3);  // 0..90
  auto cutter = TShapePolyline::CreateNew(TPts{{45, -10}, {45, 10}});
  TShapePolyline result(nullptr);
  TDoubleDynArray directions;
  TModelPointDynArray points;
  CarveBezierPolyline(cutter.get(), line.get(), &result, directions, points, 10);
  ASSERT_EQ(points.size(), 1u);
  EXPECT_NEAR(points[0].X, 45, 1e-6);
  EXPECT_NEAR(directions[0], M_PI / 2, 1e-9);
  ASSERT_EQ(result.PartNumber(), 2);
  const TModelPoint endBefore = result.GetPoint(0, result.GetPartPointNumber(0) - 1);
  const TModelPoint startAfter = result.GetPoint(1, 0);
  EXPECT_GE(startAfter.X - endBefore.X, 10 - 1e-6);
  EXPECT_NEAR(endBefore.X, 40, 1e-3);
  EXPECT_EQ(result.GetPartPointNumber(0), 7);  // one whole segment and the piece before the gap
  EXPECT_EQ(result.GetPartPointNumber(1), 7);
}

// Only 3 units lie before the crossing, less than the half gap of 5, and there is no earlier
// segment to borrow from. The first part shrinks to one point and the second begins at 3 + 5 = 8.
TEST(BezierCarving, CrossingNearTheStartKeepsOnlyTheFirstPoint) {
  auto line = Chain(2);
  auto cutter = TShapePolyline::CreateNew(TPts{{3, -10}, {3, 10}});
  TShapePolyline result(nullptr);
  TDoubleDynArray directions;
  TModelPointDynArray points;
  CarveBezierPolyline(cutter.get(), line.get(), &result, directions, points, 10);
  ASSERT_EQ(result.PartNumber(), 2);
  EXPECT_EQ(result.GetPartPointNumber(0), 1);
  EXPECT_NEAR(result.GetPoint(1, 0).X, 8, 1e-3);
}

TEST(BezierCarving, SharedCrossingIsReportedOnceAndCollectingLeavesTheSource) {
  auto line = Chain(3);
  // Two cutter segments meeting on the line at (45, 0), and another crossing.
  auto cutter = TShapePolyline::CreateNew(TPts{{40, -10}, {45, 0}, {50, 10}});
  auto other = TShapePolyline::CreateNew(TModelPointDynMatrix{{{40, -10}, {45, 0}, {50, 10}}, {{70, -5}, {70, 5}}});
  TDoubleDynArray directions;
  TModelPointDynArray points;
  CarveBezierPolyline(cutter.get(), line.get(), nullptr, directions, points, 10);
  EXPECT_EQ(points.size(), 1u);
  // The arrays are emptied at the start of each call, so 2 is the count of this call alone and not
  // a running total.
  CarveBezierPolyline(other.get(), line.get(), nullptr, directions, points, 10);
  EXPECT_EQ(points.size(), 2u);
  EXPECT_EQ(line->PartNumber(), 1);
  EXPECT_EQ(line->PointNumber(), 10);
  TShapePolyline result(nullptr);
  CarveBezierPolyline(other.get(), line.get(), &result, directions, points, 10);
  // Gaps around 45 and 70 leave 0 to 40, 50 to 65 and 75 to 90.
  EXPECT_EQ(result.PartNumber(), 3);
}

}  // namespace beziercarvingtest
}  // namespace tavex
