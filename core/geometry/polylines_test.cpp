/*
 * Checks the lengths, longest segments, bounds and means on small figures whose results can be
 * worked out by hand. The same points are fed through the array, part and matrix forms, which have
 * to agree. Empty, too short and mismatched inputs are checked beside the ordinary ones.
 */
#include "core/geometry/polylines.h"

#include <gtest/gtest.h>

#include "core/geometry/rects.h"

namespace tavex {
namespace {

// Open, the sides 5 and 4 count and give 9; the closing side of 3 brings the perimeter to 12.
const TModelPointDynArray kTriangle{{0, 0}, {3, 4}, {3, 0}};  // sides 5, 4, 3

TEST(Lengths, OpenAndClosedPartsInEveryForm) {
  EXPECT_DOUBLE_EQ(PolylineLength(kTriangle), 9);
  EXPECT_DOUBLE_EQ(PolylinePointsLength(kTriangle.data(), 1), 0);
  EXPECT_DOUBLE_EQ(RingPerimeter(kTriangle.data(), 3), 12);
  EXPECT_DOUBLE_EQ(RingPerimeterHigh(kTriangle.data(), 2), 12);

  // Parts: the triangle, a lone point, a two-point part (closed: there and back).
  const TModelPoint data[] = {{0, 0}, {3, 4}, {3, 0}, {9, 9}, {0, 0}, {0, 2}};
  const int32_t parts[] = {3, 1, 2};
  EXPECT_DOUBLE_EQ(PartsLength(data, parts, 3), 9 + 2);
  EXPECT_DOUBLE_EQ(PartsPerimeter(data, parts, 3), 12 + 4);
  // The same parts as rows, plus an empty row that must add nothing to either sum.
  const TModelPointDynMatrix matrix{kTriangle, {{9, 9}}, {{0, 0}, {0, 2}}, {}};
  EXPECT_DOUBLE_EQ(PolylinesLength(matrix), 11);
  EXPECT_DOUBLE_EQ(PolygonsPerimeter(matrix), 16);
}

TEST(Lengths, ThreeDimensionalWithTheirGuards) {
  // The last two points coincide in plan, so their distance of 1 comes from the heights 4 and 5
  // alone. The closing segment runs from (3, 0, 5) to (0, 0, 0), which is √34 ≈ 5.83.
  const TModelPointDynArray line{{0, 0}, {3, 0}, {3, 0}};
  const TDoubleDynArray heights{0, 4, 5};
  EXPECT_DOUBLE_EQ(PolylineLength3D(line, heights), 5 + 1);
  EXPECT_DOUBLE_EQ(PolylineLength3D(line, {0, 4}), 0);  // lengths differ
  EXPECT_DOUBLE_EQ(RingPerimeter3D(line.data(), heights.data(), 3), 6 + 5.830951894845301);

  // Row counts differ: 0; a row whose arrays differ adds nothing.
  EXPECT_DOUBLE_EQ(PolylinesLength3D({line, line}, {heights}), 0);
  // The second row has three points but two heights, so only the first row's 5 + 1 is left.
  EXPECT_DOUBLE_EQ(PolylinesLength3D({line, line}, {heights, {1, 2}}), 6);
  EXPECT_DOUBLE_EQ(PolygonsPerimeter3D({line}, {heights}), 6 + 5.830951894845301);

  // The second part rises by 2 at one spot, giving 2 open and 4 closed. It comes out right only if
  // the heights move on by three along with the points.
  const TModelPoint data[] = {{0, 0}, {3, 0}, {3, 0}, {7, 7}, {7, 7}};
  const double z[] = {0, 4, 5, 0, 2};
  const int32_t parts[] = {3, 2};
  EXPECT_DOUBLE_EQ(PartsLength3D(data, z, parts, 2), 6 + 2);
  EXPECT_DOUBLE_EQ(PartsPerimeter3D(data, z, parts, 2), 6 + 5.830951894845301 + 4);
}

TEST(LongestSegment, StrictlyLongestWithItsPartAndIndex) {
  // Starting from 7 shows that a failed search overwrites both outputs.
  int32_t part = 7, index = 7;
  EXPECT_FALSE(LongestSegment({{{1, 1}}, {{2, 2}}}, part, index, true));
  EXPECT_EQ(part, -1);
  EXPECT_EQ(index, -1);
  EXPECT_FALSE(LongestOpenSegment({{{1, 1}, {1, 1}}}, part, index));  // zero length never qualifies
  EXPECT_DOUBLE_EQ(MaxSegmentLength({}, true), 0);
  EXPECT_DOUBLE_EQ(MaxSegmentLength({{}, {}}, true), 0);

  // The triangle's longest closed side is the closing one (index 2) only
  // when it is longest; here the first side (5) wins, ties keep the first.
  const TModelPointDynMatrix m{{{0, 0}, {0, 2}}, kTriangle, {{10, 0}, {10, 5}}};
  ASSERT_TRUE(LongestClosedSegment(m, part, index));
  // Row 0 reaches only 2, and row 2 ties with the triangle's first side at 5, so the earlier row
  // stays.
  EXPECT_EQ(part, 1);
  EXPECT_EQ(index, 0);
  // The sides are 1, 1, √16.25 ≈ 4.03 and, closing, √25.25 ≈ 5.02. The closed search therefore
  // picks index 3 and the open one index 2.
  const TModelPointDynMatrix closing{{{0, 0}, {1, 0}, {1, 1}, {0.5, 5}}};
  ASSERT_TRUE(LongestClosedSegment(closing, part, index));
  EXPECT_EQ(index, 3);
  EXPECT_DOUBLE_EQ(MaxSegmentLength(closing, true), 5.024937810560445);
  ASSERT_TRUE(LongestOpenSegment(closing, part, index));
  EXPECT_EQ(index, 2);
  EXPECT_DOUBLE_EQ(MaxSegmentLength(closing, false), 4.0311288741492746);
}

TEST(Bounds, ExtremesAndEmptiness) {
  const TPoint ip[] = {{3, -1}, {-2, 5}, {0, 0}};
  EXPECT_EQ(IntPointsBounds(ip, 3), (TRect{-2, -1, 3, 5}));
  EXPECT_EQ(IntPointsBounds(ip, 0), EmptyRect);

  EXPECT_TRUE(SameModelRects(PointsBounds(kTriangle.data(), 3), ModelRect(0, 0, 3, 4)));
  // High = 0 still means one point, so the rectangle has no size but is not empty.
  EXPECT_TRUE(SameModelRects(PointsBoundsHigh(kTriangle.data(), 0), ModelRect(0, 0, 0, 0)));
  EXPECT_TRUE(IsEmptyModelRect(PointsBounds(kTriangle.data(), 0)));
  EXPECT_TRUE(IsEmptyModelRect(PolylinesBounds({})));
  // An empty first row does not stretch the result toward 1.7e308.
  EXPECT_TRUE(SameModelRects(PolylinesBounds({{}, kTriangle, {{-1, 9}}}), ModelRect(-1, 0, 3, 9)));
}

TEST(MeanPoints, ArithmeticMeanOrZero) {
  const TModelPoint mean = PointsMean(kTriangle.data(), 2);
  EXPECT_DOUBLE_EQ(mean.X, 2);
  EXPECT_DOUBLE_EQ(mean.Y, 4.0 / 3);
  EXPECT_DOUBLE_EQ(PointsMean(kTriangle.data(), -1).X, 0);
  // The empty row adds no points, so the sums 6 and 6 are divided by 3.
  const TModelPoint m = MatrixPointsMean({{{0, 0}}, {}, {{2, 4}, {4, 2}}});
  EXPECT_DOUBLE_EQ(m.X, 2);
  EXPECT_DOUBLE_EQ(m.Y, 2);
  EXPECT_DOUBLE_EQ(MatrixPointsMean({{}, {}}).Y, 0);
}

}  // namespace
}  // namespace tavex
