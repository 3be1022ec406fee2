/*
 * Checks the measures of single triangles against small cases that can be worked out by hand. The
 * tests share a fixture that switches its triangulation to the integer format, then add nodes and
 * triangles to it and query the triangle they get back. Several expected values depend on the
 * order in which the nodes are given, both for rib numbers and for the sign of the normal. Tests
 * of neighbours must also link the triangles before asking.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/geometry/planes.h"
#include "framework/triangulation/triangulation.h"

namespace tavex {
// Named for this file: the test executable compiles its files in batches.
namespace trn_triangles_test {

// An integer model, so node positions read as they are given.
class TTriangleFixture : public ::testing::Test {
 protected:
  TTriangleFixture() { T.SetDataFormat(tfInteger); }
  // Heights default to 0, so tests in plan give corners alone. Rib k is the one opposite the k-th
  // corner passed here.
  TTrnTriangle* Triangle(TPoint A, TPoint B, TPoint C, int32_t ZA = 0, int32_t ZB = 0, int32_t ZC = 0) {
    return T.AddTriangle(T.AddNode(A.X, A.Y, ZA), T.AddNode(B.X, B.Y, ZB), T.AddNode(C.X, C.Y, ZC));
  }
  TTriangulation T;
};

TEST_F(TTriangleFixture, CentroidIntTruncatesTowardZero) {
  struct Case {
    TPoint A, B, C;
    int32_t X, Y;
  };
  // Each sum gets 2 added and is then cut toward zero: 1 + 2 gives 1, -4 + 2 gives 0, -18 + 2
  // gives -5.
  const Case cases[] = {
      {{0, 0}, {1, 0}, {0, 1}, 1, 1},
      {{-4, 0}, {0, 0}, {0, 3}, 0, 1},
      {{-6, -6}, {-6, -6}, {-6, -6}, -5, -5},
      // Sums beyond 32 bits.
      {{2000000000, 0}, {2000000000, 0}, {2000000000, 0}, 2000000000, 0},
  };
  for (const Case& c : cases) {
    int32_t x = 0, y = 0;
    Triangle(c.A, c.B, c.C)->CentroidInt(x, y);
    EXPECT_EQ(x, c.X);
    EXPECT_EQ(y, c.Y);
  }
}

TEST_F(TTriangleFixture, LevelTriangleHasNoSlopeExpositionOrDirection) {
  TTrnTriangle* t = Triangle({0, 0}, {0, 10}, {30, 0}, 7, 7, 7);
  EXPECT_EQ(t->SlopeAngle(), 0);
  EXPECT_EQ(t->SlopePercent(1e6), 0);
  // Starts at a value other than 0, as dir does below, to show that a refused call still resets
  // its output.
  double exp = 5;
  EXPECT_FALSE(t->Exposition(exp, 0, smDegrees));
  EXPECT_EQ(exp, 0);
  TModelPoint dir{1, 1};
  EXPECT_FALSE(t->Direction(dir));
  EXPECT_EQ(dir.X, 0);
  EXPECT_EQ(dir.Y, 0);
}

TEST_F(TTriangleFixture, SlopeMeasuresOfAnInclinedTriangle) {
  // Clockwise, rising to the east by 1 in 10.
  TTrnTriangle* t = Triangle({0, 0}, {0, 10}, {10, 0}, 0, 0, 1);
  const TDoublePoint3D n = t->Normal(false, 1);
  EXPECT_GT(n.Z, 0);
  // One unit of height over ten in plan is 10 percent.
  EXPECT_NEAR(t->SlopePercent(1e6), 10, 1e-9);
  EXPECT_NEAR(t->SlopeAngle(), std::atan(0.1), 1e-12);
  TModelPoint dir{};
  ASSERT_TRUE(t->Direction(dir));
  EXPECT_NEAR(dir.X, 1, 1e-12);
  EXPECT_NEAR(dir.Y, 0, 1e-12);
  double exp = 0;
  ASSERT_TRUE(t->Exposition(exp, 1, smDegrees));
  // The exposition faces downhill, here west, opposite to the uphill Direction above.
  EXPECT_NEAR(exp, 180, 1e-9);
  // The slope is about 5.7 degrees, below the minimum of 10.
  EXPECT_FALSE(t->Exposition(exp, 10, smDegrees));
  // The weights of the second and third corners are 0.2 and 0.5, and just the third has a height,
  // 1.
  EXPECT_NEAR(t->InterpolateHeight(5, 2), 0.5, 1e-12);
  double w0, w1, w2;
  t->InterpolateWeights(0, 10, w0, w1, w2);
  EXPECT_NEAR(w1, 1, 1e-12);
  EXPECT_NEAR(w0 + w2, 0, 1e-12);
}

TEST_F(TTriangleFixture, EdgesLengthsAndAreas) {
  // A 3-4-5 triangle in plan with its third corner raised by 12.
  TTrnTriangle* t = Triangle({0, 0}, {0, 4}, {3, 0}, 0, 0, 12);
  EXPECT_EQ(t->RibLength(0), 5);
  // Index 4 wraps round to rib 1, from (3, 0) to (0, 0).
  EXPECT_EQ(t->RibLength(4), 3);
  EXPECT_EQ(t->Perimeter(), 12);
  EXPECT_EQ(t->Square(), 6);
  EXPECT_DOUBLE_EQ(t->SpaceSquare(0), t->Square());
  EXPECT_DOUBLE_EQ(t->SpaceRibLength(1, 1), std::sqrt(9.0 + 144));
  EXPECT_NEAR(t->SpaceAngle(0, 0), M_PI / 2, 1e-12);
  // The edges (0, 4, 0) and (3, 0, 12) have a zero dot product, so raising the corner keeps the
  // right angle.
  EXPECT_NEAR(t->SpaceCosAngle(0, 1), 0, 1e-12);

  // Distance 0 gives the midpoint of the rib itself.
  const TModelPoint mid = t->Perpendicular(0, 0);
  EXPECT_DOUBLE_EQ(mid.X, 1.5);
  EXPECT_DOUBLE_EQ(mid.Y, 2);
  // Outwards: away from the opposite vertex (0, 0).
  const TModelPoint out = t->Perpendicular(0, 1);
  EXPECT_GT(std::hypot(out.X, out.Y), std::hypot(mid.X, mid.Y));
}

TEST_F(TTriangleFixture, LineIntersections) {
  TTrnTriangle* t = Triangle({0, 0}, {0, 10}, {10, 0}, 0, 10, 20);
  // Values that no call can return, so the -1 checked below must have been written.
  int32_t count = -1, r1 = 9, r2 = 9;
  TDoublePoint3D i1{}, i2{};
  // The segment lies wholly inside and meets no rib.
  t->LineIntersection({1, 1}, {2, 2}, count, i1, i2, &r1, &r2);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(r1, -1);
  EXPECT_EQ(r2, -1);

  // From the east side across the triangle: the crossing nearer the start first.
  t->LineIntersection({20, 2}, {-5, 2}, count, i1, i2, &r1, &r2);
  ASSERT_EQ(count, 2);
  // Rib 0 runs from (0, 10) to (10, 0) and has x = 8 at y = 2.
  EXPECT_DOUBLE_EQ(i1.X, 8);
  EXPECT_EQ(r1, 0);
  EXPECT_DOUBLE_EQ(i2.X, 0);
  EXPECT_EQ(r2, 2);
  // Rib 2 climbs from height 0 to 10 over ten units, so y = 2 gives height 2.
  EXPECT_DOUBLE_EQ(i2.Z, 2);
}

TEST_F(TTriangleFixture, AlmostSquareNeighbours) {
  TTrnNode* a = T.AddNode(0, 0, 0);
  TTrnNode* b = T.AddNode(0, 10, 0);
  TTrnNode* c = T.AddNode(10, 10, 0);
  TTrnNode* d = T.AddNode(10, 0, 0);
  // The two triangles halve a 10 by 10 square along the diagonal from a to c.
  TTrnTriangle* t1 = T.AddTriangle(a, b, c);
  TTrnTriangle* t2 = T.AddTriangle(a, c, d);
  TTrnTriangle* loose = Triangle({50, 50}, {50, 60}, {60, 50});
  // Without the links the first check below would fail, since the comparison looks for each
  // triangle among the other's neighbours.
  T.LinkTriangles();
  double dev = 0;
  int32_t direct = 0, back = 0;
  EXPECT_TRUE(t1->IsAlmostSquareWith(t2, dev, direct, back, 0.01));
  EXPECT_NEAR(dev, M_PI / 2, 1e-12);
  EXPECT_EQ(t1->T[size_t(direct)], t2);
  EXPECT_EQ(t2->T[size_t(back)], t1);
  EXPECT_FALSE(t1->IsAlmostSquareWith(loose, dev, direct, back, 0.01));
  // The failed call resets the angle instead of leaving pi / 2 from the call before.
  EXPECT_EQ(dev, M_PI);
  EXPECT_TRUE(t1->IsBoundary());
}

}  // namespace
}  // namespace tavex
