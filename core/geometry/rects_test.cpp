/*
 * Checks the device and model rectangle operations against literal expected values, with weight on
 * the borders between empty, zero-sized, touching and overlapping rectangles. Integer literals run
 * Left, Top, Right, Bottom and ModelRect takes Xmin, Ymin, Xmax, Ymax, so a pair in the wrong
 * order in a table is a deliberately inverted rectangle. Integer results are compared with
 * EXPECT_EQ, while model rectangles go through SameRect, which prints both on a mismatch. The
 * tests share no state, so they can run in any order.
 */
#include "core/geometry/rects.h"

#include <gtest/gtest.h>

#include "core/geometry/points.h"

namespace tavex {
namespace {

::testing::AssertionResult SameRect(const TModelRect& actual, const TModelRect& expected) {
  // An AssertionResult rather than a bool lets EXPECT_TRUE show this text and still take more
  // output after it, as the aspect test does with its mode.
  if (SameModelRects(actual, expected)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "got (" << actual.Xmin << ", " << actual.Ymin << ")-(" << actual.Xmax << ", "
         << actual.Ymax << "), expected (" << expected.Xmin << ", " << expected.Ymin << ")-("
         << expected.Xmax << ", " << expected.Ymax << ")";
}

TEST(IntRects, CenterTruncatesTowardZeroAndCornersRunClockwise) {
  // The sums are −3 and 3, and their halves −1.5 and 1.5 go to −1 and 1; rounding down would give
  // −2 for the first.
  EXPECT_EQ(RectCenter({-3, -3, 0, 0}), (TPoint{-1, -1}));
  EXPECT_EQ(RectCenter({0, 0, 3, 3}), (TPoint{1, 1}));
  // Left + Right is 4294967246, too large for int32_t, so a plain 32-bit sum would fail here; the
  // expected value is 2147483600 + 46 / 2.
  EXPECT_EQ(RectCenter({2147483600, 0, 2147483646, 0}).X, 2147483623);  // no overflow
  const TPoint4Array c = RectCorners({1, 2, 3, 4});
  EXPECT_EQ(c[0], (TPoint{1, 2}));
  EXPECT_EQ(c[1], (TPoint{3, 2}));
  EXPECT_EQ(c[2], (TPoint{3, 4}));
  EXPECT_EQ(c[3], (TPoint{1, 4}));
  // Top receives the larger Y, 9, so by the device definition (Bottom < Top) this result counts as
  // empty until it is normalised.
  EXPECT_EQ(IntRectOfPoints({5, 1}, {2, 9}), (TRect{2, 9, 5, 1}));
}

TEST(IntRects, NormalizeTellsWhetherItSwapped) {
  TRect r{5, 1, 2, 9};
  // Only X is inverted (5 > 2), and one swapped pair is enough for true; the second call finds
  // ordered bounds and changes nothing.
  EXPECT_TRUE(NormalizeRect(r));
  EXPECT_EQ(r, (TRect{2, 1, 5, 9}));
  EXPECT_FALSE(NormalizeRect(r));
  EXPECT_EQ(RectWidth(r), 3);
  // The height is signed: 2 − 5 = −3, not its absolute value.
  EXPECT_EQ(RectHeight({0, 5, 0, 2}), -3);
}

TEST(IntRects, UnionAndIntersection) {
  const TRect a{0, 0, 10, 10};
  // The last row separates two notions: {3, 3, 3, 3} is not empty, since its bounds are not
  // inverted, yet its overlap with a has no area and so comes back as EmptyRect.
  const struct { TRect a, b, union_, intersection; } cases[] = {
      {a, {5, 5, 20, 20}, {0, 0, 20, 20}, {5, 5, 10, 10}},
      {EmptyRect, a, a, a},                    // an empty operand does not restrict
      {a, EmptyRect, a, a},
      {a, {10, 0, 20, 10}, {0, 0, 20, 10}, EmptyRect},  // shared edge only
      {a, {20, 20, 30, 30}, {0, 0, 30, 30}, EmptyRect},
      {a, {3, 3, 3, 3}, a, EmptyRect},         // a degenerate one has no area
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UnionIntRects(c.a, c.b), c.union_);
    EXPECT_EQ(IntersectIntRects(c.a, c.b), c.intersection);
  }
}

TEST(IntRects, PointsAndRectanglesWithin) {
  const TRect r{0, 0, 10, 10};
  // Bounds are inclusive on the far side too, so X = 10 is inside and 11 is the first integer
  // outside.
  EXPECT_TRUE(IntPointInRect({10, 0}, r));
  EXPECT_FALSE(IntPointInRect({11, 0}, r));
  EXPECT_TRUE(PointInIntRect({9.5, 10.0}, r));
  // Truncating −0.01 to an integer would give 0 and a wrong hit, so the Double point must be
  // compared as it is.
  EXPECT_FALSE(PointInIntRect({-0.01, 5}, r));
  EXPECT_TRUE(IntRectInRect({0, 0, 10, 10}, r));
  EXPECT_FALSE(IntRectInRect({0, 0, 11, 10}, r));
}

TEST(IntRects, FitRectProportional) {
  // The frame takes 4 off each picture dimension in total: 54 × 54 counts as 50 × 50, or 1:1, and
  // 8 × 6 as 4 × 2, or 2:1. At 2:1 a width of 5 asks for a height of 2.5, which becomes 2. The
  // last two rows show the fallback for unusable sizes: zero width and a height of 1 at (Left,
  // Top).
  const struct { TRect src; int w, h; TRect dst; } cases[] = {
      {{0, 0, 100, 50}, 54, 54, {0, 0, 100, 100}},    // wider than the picture
      {{0, 0, 50, 100}, 54, 54, {0, 0, 100, 100}},    // taller: the width grows
      {{0, 0, 100, 50}, 104, 54, {0, 0, 100, 50}},    // already in proportion
      {{0, 50, 100, 0}, 54, 54, {0, 50, 100, -50}},   // Y inverted: mirrored about Top
      {{100, 0, 0, 50}, 54, 54, {100, 0, 0, 100}},    // X inverted: Bottom mirrored
      {{0, 0, 5, 2}, 8, 6, {0, 0, 5, 2}},             // 2.5 rounds to even
      {{0, 1, 5, 3}, 8, 6, {0, 1, 5, 3}},             // Top + round(2.5), not round(3.5)
      {{0, 0, 1, 50}, 54, 54, {0, 0, 0, 1}},          // too narrow
      {{7, 8, 100, 50}, 4, 54, {7, 8, 7, 9}},         // picture no bigger than its frame
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FitRectProportional(c.src, c.w, c.h), c.dst);
  }
}

TEST(IntRects, FitIntRectAspectMirrorsTheModesForYDown) {
  // At 1:1 a 200 × 100 rectangle needs a height of 200, and the mode decides which edge moves.
  // Mode −1 works for model rectangles but is outside the range accepted here.
  const struct { int mode; TRect dst; } cases[] = {
      {0, {0, -100, 200, 100}},   // keeps the bottom-right corner
      {6, {0, 0, 200, 200}},      // keeps the top-right corner
      {3, {0, -50, 200, 150}},    // height about the horizontal centre line
      {8, {0, 0, 200, 100}},      // not a mode: unchanged
      {-1, {0, 0, 200, 100}},
  };
  for (const auto& c : cases) {
    TRect r{0, 0, 200, 100};
    FitIntRectAspect(r, c.mode, 1, 1);
    EXPECT_EQ(r, c.dst) << "mode " << c.mode;
  }
}

TEST(ModelRects, UnionAndIncludedPoints) {
  EXPECT_TRUE(IsEmptyModelRect(UnionModelRects(EmptyModelRect, EmptyModelRect)));
  // Zero size is not emptiness: the single point must survive a union with EmptyModelRect from
  // either side.
  const TModelRect degenerate = ModelRectOfPoint({3, 4});
  EXPECT_TRUE(SameRect(UnionModelRects(EmptyModelRect, degenerate), degenerate));
  EXPECT_TRUE(SameRect(UnionModelRects(degenerate, EmptyModelRect), degenerate));
  EXPECT_TRUE(SameRect(UnionFlatRects(ModelRect(0, 0, 1, 1), ModelRect(2, -1, 3, 0)),
                       ModelRect(0, -1, 3, 1)));

  EXPECT_TRUE(SameRect(IncludePointInModelRect(EmptyModelRect, {3, 4}), degenerate));
  // Each axis is extended separately: X widens down to −1 and Y up to 9, while 3 and 4 stay as the
  // opposite bounds.
  EXPECT_TRUE(SameRect(IncludePointInModelRect(degenerate, {-1, 9}), ModelRect(-1, 4, 3, 9)));
  EXPECT_TRUE(SameRect(IncludePointInModelRect(degenerate, UndefinedPoint), degenerate));
  // A bounding box whose first point has no value stays empty.
  EXPECT_TRUE(IsEmptyModelRect(IncludePointInModelRect(EmptyModelRect, UndefinedPoint)));
}

TEST(ModelRects, Enlargement) {
  const TModelRect unit = ModelRect(0, 0, 1, 1);
  EXPECT_DOUBLE_EQ(ModelRectEnlargement(EmptyModelRect, ModelRect(0, 0, 2, 3)), 6);
  EXPECT_DOUBLE_EQ(ModelRectEnlargement(unit, EmptyModelRect), 0);
  // The gap counts as well: the union is (0, 0)-(3, 1) with area 3, less the unit's own 1, which
  // gives 2 although B has an area of only 1.
  EXPECT_DOUBLE_EQ(ModelRectEnlargement(unit, ModelRect(2, 0, 3, 1)), 2);
  EXPECT_DOUBLE_EQ(ModelRectEnlargement(unit, ModelRect(0.2, 0.2, 0.5, 0.5)), 0);
}

TEST(ModelRects, ContainmentModesAndTouching) {
  const TModelRect b = ModelRect(0, 0, 10, 10);
  // The first row tells inside from strong, because shared edges rule out rrmInsideStrong. The
  // fourth tells intersect from touch; rrmTouch also holds for real overlaps.
  const struct { TModelRect a; bool inside, strong, intersect, touch; } cases[] = {
      {ModelRect(0, 0, 10, 10), true, false, true, true},
      {ModelRect(1, 1, 9, 9), true, true, true, true},
      {ModelRect(5, 5, 15, 15), false, false, true, true},
      {ModelRect(10, 0, 20, 10), false, false, false, true},  // shared edge
      {ModelRect(11, 0, 20, 10), false, false, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ModelRectInRect(c.a, b, rrmInside), c.inside);
    EXPECT_EQ(ModelRectInRect(c.a, b, rrmInsideStrong), c.strong);
    EXPECT_EQ(ModelRectInRect(c.a, b, rrmIntersect), c.intersect);
    EXPECT_EQ(ModelRectInRect(c.a, b, rrmTouch), c.touch);
    EXPECT_EQ(ModelRectsIntersect(c.a, b, false), c.intersect);
  }
  EXPECT_TRUE(ModelRectWithin(ModelRect(0, 0, 10, 5), b));
  EXPECT_FALSE(ModelRectsIntersect(ModelRect(0, 0, 1, 1), ModelRect(1, 0, 2, 1), false));
  EXPECT_TRUE(ModelRectsIntersect(ModelRect(0, 0, 1, 1), ModelRect(1, 0, 2, 1), true));
  // Touching within the tolerance counts as touching.
  EXPECT_TRUE(ModelRectsIntersect(ModelRect(0, 0, 1, 1), ModelRect(1 + 5e-13, 0, 2, 1), true));
  // A gap of 1e-9 is already a separation, which together with the 5e-13 case above brackets the
  // tolerance.
  EXPECT_FALSE(ModelRectsIntersect(ModelRect(0, 0, 1, 1), ModelRect(1 + 1e-9, 0, 2, 1), true));
  // X = 10.5 lies exactly on the edge widened by 0.5, so the widened bound is inclusive.
  EXPECT_TRUE(PointInModelRectTol({10.5, 5}, b, 0.5));
  EXPECT_FALSE(PointInModelRect({10.5, 5}, b));
}

TEST(ModelRects, ShapesOfSmallHelpers) {
  TModelRect r = ModelRect(4, 3, 1, 0);
  EXPECT_TRUE(NormalizeModelRect(r));
  EXPECT_TRUE(SameRect(r, ModelRect(1, 0, 4, 3)));
  EXPECT_TRUE(SameRect(ModelRectOfCorners({4, 0}, {1, 3}), r));
  EXPECT_TRUE(SameRect(ModelRectAround({1, 1}, 2), ModelRect(-1, -1, 3, 3)));
  EXPECT_TRUE(SameRect(InflateModelRect(r, -1), ModelRect(2, 1, 3, 2)));
  // The factor applies to the full size on each side: 3 × 0.5 = 1.5, so X runs from 1 − 1.5 to 4 +
  // 1.5 and the width doubles.
  EXPECT_TRUE(SameRect(InflateFlatRectRel(r, 0.5), ModelRect(-0.5, -1.5, 5.5, 4.5)));
  const TModelQuadrangle q = ModelRectToQuadrangle(r);
  EXPECT_TRUE(SameModelPoints(q[0], {1, 3}));  // top-left, then clockwise
  EXPECT_TRUE(SameModelPoints(q[1], {4, 3}));
  EXPECT_TRUE(SameModelPoints(q[3], {1, 0}));
  // Bounds inverted by 1e-13 still count as zero, so the test for zero has a tolerance and ignores
  // order.
  EXPECT_TRUE(IsZeroFlatRect(ModelRect(1e-13, 0, 0, -1e-13)));
}

TEST(ModelRects, FitModelRectAspect) {
  const TModelRect wide = ModelRect(0, 0, 2, 1);
  const TModelRect tall = ModelRect(0, 0, 1, 2);
  // Even modes grow the side that is too short. Mode −1 keeps the sum 2 + 1 = 3, hence sides of
  // 1.5 around (1, 0.5). At 4:1 a height of 1 needs a width of 4, and mode 0 holds Xmax = 2, so
  // Xmin becomes −2.
  const struct { TModelRect r; int mode; double ax, ay; TModelRect expected; } cases[] = {
      {wide, 0, 1, 1, ModelRect(0, 0, 2, 2)},          // wide: the height grows
      {wide, 2, 1, 1, ModelRect(0, 0, 2, 2)},
      {wide, 4, 1, 1, ModelRect(0, -1, 2, 1)},
      {wide, 6, 1, 1, ModelRect(0, -1, 2, 1)},
      {tall, 0, 1, 1, ModelRect(-1, 0, 1, 2)},         // tall: the width grows
      {tall, 2, 1, 1, ModelRect(0, 0, 2, 2)},
      {tall, 4, 1, 1, ModelRect(0, 0, 2, 2)},
      {tall, 6, 1, 1, ModelRect(-1, 0, 1, 2)},
      {wide, 3, 1, 1, ModelRect(0, -0.5, 2, 1.5)},
      {wide, 7, 1, 1, ModelRect(0, -0.5, 2, 1.5)},
      {wide, 1, 1, 1, ModelRect(0.5, 0, 1.5, 1)},      // 1 and 5 refit the width
      {wide, -1, 1, 1, ModelRect(0.25, -0.25, 1.75, 1.25)},  // centre, sum of sides
      {wide, 0, 4, 1, ModelRect(-2, 0, 2, 1)},         // narrower than 4:1: wider
      {wide, 0, -2, 1, ModelRect(0, 0, 2, 1)},         // 2:1 already; sign ignored
      {wide, 8, 1, 1, wide},                           // not a mode
      {wide, 0, 0, 1, wide},                           // zero aspect
      {ModelRect(0, 0, 0, 1), 2, 1, 1, ModelRect(0, 0, 1, 1)},  // zero width
  };
  for (const auto& c : cases) {
    TModelRect r = c.r;
    FitModelRectAspect(r, c.mode, c.ax, c.ay);
    EXPECT_TRUE(SameRect(r, c.expected)) << "mode " << c.mode << " aspect " << c.ax << ":" << c.ay;
  }
}

}  // namespace
}  // namespace tavex
