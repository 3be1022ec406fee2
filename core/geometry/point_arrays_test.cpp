/*
 * Checks splitting and joining of multi-part data, value ranges, reversals and sums on small
 * hand-worked inputs. Several destinations start with stray values, so that a result shows whether
 * the old content was dropped or, after an exception, kept.
 */
#include "core/geometry/point_arrays.h"

#include <gtest/gtest.h>

namespace tavex {
namespace {

// X equals the index, so a point's X tells which element of Data it came from.
const TModelPointDynArray kFivePoints = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}};

TEST(PointArrays, PartsToMatrixSplitsDataByTheCounts) {
  const int32_t parts[] = {2, 3};
  TModelPointDynMatrix m;
  // 4 and 1 are last indices, for five points and two parts.
  PartsToModelPointMatrix(kFivePoints.data(), 4, parts, 1, m);
  ASSERT_EQ(m.size(), 2u);
  ASSERT_EQ(m[0].size(), 2u);
  ASSERT_EQ(m[1].size(), 3u);
  EXPECT_EQ(m[1][0].X, 2);
  EXPECT_EQ(m[1][2].X, 4);

  // And back: the matrix gives the same Data and Parts.
  TModelPointDynArray data{{9, 9}};
  // The stray 7, like the point (9, 9) above, must vanish and not be appended to.
  TIntegerDynArray counts{7};
  ModelPointMatrixToParts(m, data, counts);
  EXPECT_EQ(counts, (TIntegerDynArray{2, 3}));
  ASSERT_EQ(data.size(), 5u);
  EXPECT_EQ(data[3].X, 3);

  ModelPointMatrixToParts({}, data, counts);
  EXPECT_TRUE(data.empty());
  EXPECT_TRUE(counts.empty());
}

TEST(PointArrays, PartsToMatrixRefusesCountsThatDoNotAddUp) {
  const struct { std::vector<int32_t> parts; } cases[] = {
      {{2, 2}},   // four of five points
      {{3, 3}},   // more than there are
      {{6, -1}},  // adds up, but a part cannot have a negative count
  };
  for (const auto& c : cases) {
    // This row must survive the refused call.
    TModelPointDynMatrix m{{{7, 7}}};
    try {
      PartsToModelPointMatrix(kFivePoints.data(), 4, c.parts.data(),
                              static_cast<int32_t>(c.parts.size()) - 1, m);
      ADD_FAILURE() << "no exception for " << c.parts[0] << ", " << c.parts[1];
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Количество точек в Data и в Parts различное"));
    }
    // Nothing was written before the check.
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0][0].X, 7);
  }

  const TDoublePoint3D points3d[] = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}};
  // One part of two points against three in the data; the 0 passed below is PartsHigh.
  const int32_t wrong[] = {2};
  TDoublePoint3DDynMatrix m3;
  EXPECT_THROW(PartsToPoint3DMatrix(points3d, 2, wrong, 0, m3), Exception);
  // The zero count must give an empty row without moving the data position, so row 2 starts at
  // point 1 and its second point has Z = 2.
  const int32_t right[] = {1, 0, 2};
  PartsToPoint3DMatrix(points3d, 2, right, 2, m3);
  ASSERT_EQ(m3.size(), 3u);
  EXPECT_TRUE(m3[1].empty());
  EXPECT_EQ(m3[2][1].Z, 2);
}

TEST(PointArrays, DoubleMatrixToPartsAndRanges) {
  const TDoubleDynMatrix m = {{3, -1}, {}, {7}};
  TDoubleDynArray data;
  TIntegerDynArray parts;
  DoubleMatrixToParts(m, data, parts);
  EXPECT_EQ(data, (TDoubleDynArray{3, -1, 7}));
  EXPECT_EQ(parts, (TIntegerDynArray{2, 0, 1}));

  double lo = 1, hi = 1;
  DoubleMatrixMinMax(m, lo, hi);
  EXPECT_EQ(lo, -1);
  EXPECT_EQ(hi, 7);
  DoubleMatrixMinMax({{}, {}}, lo, hi);  // rows without values
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 0);
  DoubleArrayMinMax({}, lo, hi);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 0);
  DoubleArrayMinMax({5, 2, 9}, lo, hi);
  EXPECT_EQ(lo, 2);
  EXPECT_EQ(hi, 9);
}

TEST(PointArrays, ReversalsAndSums) {
  const int32_t ints[] = {1, 2, 3};
  // Longer than the result, to show that Dest shrinks to three elements.
  TIntegerDynArray r{9, 9, 9, 9, 9};
  ReverseIntegers(ints, 2, r);
  EXPECT_EQ(r, (TIntegerDynArray{3, 2, 1}));
  ReverseIntegers(ints, -1, r);
  EXPECT_TRUE(r.empty());

  TModelPointDynArray points = {{1, 0}, {2, 0}, {3, 0}, {4, 0}};
  ReverseModelPoints(points);
  EXPECT_EQ(points[0].X, 4);
  EXPECT_EQ(points[3].X, 1);

  const double values[] = {0.5, 1.5, 2};
  EXPECT_EQ(DoubleSum(values, 2), 4);
  EXPECT_EQ(DoubleSum(values, -1), 0);
  const int32_t big[] = {2147483647, 1};
  EXPECT_EQ(IntegerSum(big, 1), -2147483647 - 1);  // a 32-bit sum

  TModelPointDynMatrix single;
  // High = 2 takes the first three of the five points.
  PointsToMatrix(kFivePoints.data(), 2, single);
  ASSERT_EQ(single.size(), 1u);
  EXPECT_EQ(single[0].size(), 3u);
}

}  // namespace
}  // namespace tavex
