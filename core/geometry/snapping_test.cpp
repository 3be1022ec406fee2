/*
 * Checks projection and snapping against small figures worked out by hand, from a single line up
 * to multi-part data. The geometry lies on round coordinates so that feet, distances and
 * interpolated values can be verified mentally. The table-driven tests run one loop over rows of
 * input and expected output, and fill the outputs beforehand with values no row expects, so an
 * output that was not written shows up as a failure. Calls outside the tables cover zero
 * tolerance, null outputs, equal distances and a part of one point.
 */
#include "core/geometry/snapping.h"

#include <gtest/gtest.h>

#include "core/geometry/points.h"

namespace tavex {
namespace {

// The do/while wrapper makes the two checks one statement, so the macro also works under an
// unbraced if. P is expanded in both checks, so it should be an expression without side effects.
#define EXPECT_POINT_NEAR(P, X0, Y0)         \
  do {                                      \
    EXPECT_NEAR((P).X, (X0), 1e-12) << #P; \
    EXPECT_NEAR((P).Y, (Y0), 1e-12) << #P; \
  } while (0)

TEST(Snapping, ProjectionOnLinesAndSegments) {
  TModelPoint r{};
  TPicketPoint off{};
  // The foot (0.5, 0) is 2 away from P, over the limit of 1 here and under the limit of 3 in the
  // next call.
  EXPECT_FALSE(ProjectToLine({0.5, 2}, {0, 0}, {1, 0}, 1, &off, r));
  EXPECT_TRUE(IsUndefinedPoint(r));
  EXPECT_TRUE(ProjectToLine({0.5, 2}, {0, 0}, {1, 0}, 3, &off, r));
  EXPECT_POINT_NEAR(r, 0.5, 0);
  EXPECT_NEAR(off.Picket, 0.5, 1e-15);
  EXPECT_NEAR(off.Offset, -2, 1e-15);  // on the left: negative
  EXPECT_TRUE(ProjectToLine({3, -1}, {0, 0}, {1, 0}, 5, &off, r));  // beyond B on the line
  EXPECT_POINT_NEAR(r, 3, 0);
  EXPECT_NEAR(off.Offset, 1, 1e-15);

  // UndefinedValue serves as a limit too large to reject anything here: the clamped end is √2 away
  // and is accepted.
  EXPECT_TRUE(NearestPointOnSegment({2, 1}, {0, 0}, {1, 0}, UndefinedValue, nullptr, r));
  EXPECT_POINT_NEAR(r, 1, 0);
  EXPECT_TRUE(NearestPointOnSegment({-2, 1}, {0, 0}, {1, 0}, UndefinedValue, &off, r));
  EXPECT_POINT_NEAR(r, 0, 0);
  // Picket comes from the unclamped foot at x = −2, although R was clamped to A at (0, 0).
  EXPECT_NEAR(off.Picket, -2, 1e-15);
  // The limit applies to the clamped point: P is only 1 from the infinite line, but √2 from the
  // end (1, 0), so a limit of 1 rejects it.
  EXPECT_FALSE(NearestPointOnModelSegment({2, 1}, {{0, 0}, {1, 0}}, nullptr, 1, r));
  // A slanted segment.
  EXPECT_TRUE(NearestPointOnSegment({0, 2}, {0, 0}, {2, 2}, 5, &off, r));
  EXPECT_POINT_NEAR(r, 1, 1);
  EXPECT_NEAR(off.Offset, -std::sqrt(2.0), 1e-15);
}

TEST(Snapping, SegmentCodes) {
  const TModelSegment s{{0, 0}, {10, 0}};
  // The first two rows share P and tolerance and differ only in PreferEnds: the end at √2 wins
  // over the closer segment point at 1 only when ends are preferred.
  const struct { TModelPoint p; double tol; bool ends; int32_t code; TModelPoint r; double dist; } cases[] = {
      {{1, 1}, 2, true, snEnd, {0, 0}, std::sqrt(2.0)},
      {{1, 1}, 2, false, snSegment, {1, 0}, 1},
      {{5, 1}, 2, true, snSegment, {5, 0}, 1},
      {{5, 3}, 2, true, snNone, {-9, -9}, UndefinedValue},
      {{12, 0}, 2, false, snSegment, {10, 0}, 2},  // exactly at the tolerance
      {{9.5, 0.5}, 20, true, snEnd, {10, 0}, std::sqrt(0.5)},  // both ends near: the nearer
  };
  for (const auto& c : cases) {
    // The start value (−9, −9) is also what the snNone row expects, which proves that R stays
    // untouched there.
    TModelPoint r{-9, -9};
    double d = 0;
    EXPECT_EQ(SnapToSegment(c.p, s, &r, c.tol, &d, c.ends), c.code) << c.p.X << ", " << c.p.Y;
    EXPECT_POINT_NEAR(r, c.r.X, c.r.Y);
    EXPECT_NEAR(d, c.dist, 1e-12);
    // Both output pointers are null here, so this also covers calls that want only the yes or no.
    EXPECT_EQ(PointNearSegment(c.p, s, nullptr, c.tol, nullptr, c.ends), c.code != snNone);
  }
  // Both ends at the same distance: the first stays.
  TModelPoint r{};
  // P lies on the segment itself, at distance 0, yet an end exactly 5 away still wins because ends
  // are preferred.
  EXPECT_EQ(SnapToSegment({5, 0}, s, &r, 5, nullptr, true), snEnd);
  EXPECT_POINT_NEAR(r, 0, 0);
}

TEST(Snapping, NearCircle) {
  const TModelCircle c{{1, 1}, 2};
  TModelPoint n{-9, -9};
  double d = 0;
  EXPECT_TRUE(PointNearCircle({4, 1}, c, &n, 1.5, &d));
  EXPECT_POINT_NEAR(n, 3, 1);
  EXPECT_DOUBLE_EQ(d, 1);
  n = {-9, -9};
  // P is 4 from the centre, so 2 from the circle line and over 1.5; Distance is written even
  // though the call fails.
  EXPECT_FALSE(PointNearCircle({5, 1}, c, &n, 1.5, &d));
  EXPECT_DOUBLE_EQ(d, 2);
  EXPECT_POINT_NEAR(n, -9, -9);  // untouched
  // From the centre the circle line is one radius away, 2, which just meets the tolerance.
  EXPECT_TRUE(PointNearCircle({1, 1}, c, &n, 2, &d));  // the centre
  EXPECT_POINT_NEAR(n, 1, 1);
  EXPECT_FALSE(PointNearCircle({NAN, 1}, c, &n, 2, &d));
}

TEST(Snapping, PolylinesWithValues) {
  const TModelPointDynMatrix m{{{0, 0}, {10, 0}, {10, 10}}, {{20, 0}, {30, 0}}};
  const TDoubleDynMatrix heights{{0, 10, 30}, {100, 200}};
  const TDoubleDynMatrix measures{{1, 2, 3}, {4, 5}};
  // Values follow the position along the segment. For (26, −1) the foot is 0.6 of the way, giving
  // 100 + 0.6·100 = 160 and 4 + 0.6·1 = 4.6. On the closing side, which runs from vertex 2 back to
  // vertex 0, (4.5, 4.5) is 0.55 of the way: 30 − 0.55·30 = 13.5.
  const struct { TModelPoint p; bool closed; bool snapped; TModelPoint r; double a, b; bool onSeg; int32_t part, index, next; } cases[] = {
      {{5, 1}, false, true, {5, 0}, 5, 1.5, true, 0, 0, 1},
      {{11, 5}, false, true, {10, 5}, 20, 2.5, true, 0, 1, 2},
      {{10.5, 10.5}, false, true, {10, 10}, 30, 3, false, 0, 2, -1},   // a vertex
      {{26, -1}, false, true, {26, 0}, 160, 4.6, true, 1, 0, 1},
      {{5, 5.5}, false, false, {5, 5.5}, 0, 0, false, -1, -1, -1},     // too far
      {{4, 5}, true, true, {4.5, 4.5}, 13.5, 1.9, true, 0, 2, 0},       // the closing side
  };
  for (const auto& c : cases) {
    TModelPoint r{};
    double a = -1, b = -1;
    // Starting from the opposite of the expected flag makes a missing write fail in every row; −9
    // does the same for the indices, whose "none" is −1.
    bool onSeg = !c.onSeg;
    int32_t part = -9, index = -9, next = -9;
    EXPECT_EQ(SnapToPolylines(c.p, m, c.closed, 2, r, &heights, &measures, &a, &b, &onSeg, &part, &index, &next), c.snapped);
    EXPECT_POINT_NEAR(r, c.r.X, c.r.Y);
    EXPECT_NEAR(a, c.a, 1e-12) << c.p.X;
    EXPECT_NEAR(b, c.b, 1e-12) << c.p.X;
    EXPECT_EQ(onSeg, c.onSeg) << c.p.X;
    EXPECT_EQ(part, c.part) << c.p.X;
    EXPECT_EQ(index, c.index) << c.p.X;
    EXPECT_EQ(next, c.next) << c.p.X;
  }
  // Tolerance 0 leaves P even on a vertex, and touches nothing else.
  TModelPoint r{};
  double a = -1;
  int32_t part = -9;
  EXPECT_FALSE(SnapToPolylines({10, 0}, m, false, 0, r, &heights, nullptr, &a, nullptr, nullptr, &part));
  EXPECT_POINT_NEAR(r, 10, 0);
  EXPECT_EQ(a, -1);
  EXPECT_EQ(part, -9);

  // One part.
  const TModelPointDynArray line{{0, 0}, {10, 0}, {10, 10}};
  const TDoubleDynArray h{0, 10, 30};
  EXPECT_TRUE(SnapToPolylineArray({11, 5}, line, false, 2, r, &h, nullptr, &a));
  EXPECT_POINT_NEAR(r, 10, 5);
  EXPECT_EQ(a, 20);
  const TDoubleDynArray shortValues{1, 2};
  a = -1;
  EXPECT_TRUE(SnapToPolylineArray({11, 5}, line, false, 2, r, &shortValues, nullptr, &a));
  EXPECT_EQ(a, -1);  // an array of another length is not used
  EXPECT_TRUE(SnapToPolylineArray({4, 5}, line, true, 2, r, &h, nullptr, &a));
  EXPECT_POINT_NEAR(r, 4.5, 4.5);
  EXPECT_NEAR(a, 13.5, 1e-12);
  // Without the closing side the nearest segment is 5 away, over the tolerance of 2, so the value
  // is reset to 0 instead of keeping 13.5 from the call before.
  EXPECT_FALSE(SnapToPolylineArray({4, 5}, line, false, 2, r, &h, nullptr, &a));
  EXPECT_POINT_NEAR(r, 4, 5);
  EXPECT_EQ(a, 0);
  EXPECT_FALSE(SnapToPolyline({4, 5}, line.data(), 3, 0, false, r));
  EXPECT_POINT_NEAR(r, 4, 5);
}

TEST(Snapping, PartsAndRings) {
  // Two squares in Data: (0,0)-(10,10) and (20,0)-(24,4), clockwise.
  const TModelPoint data[] = {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {20, 0}, {20, 4}, {24, 4}, {24, 0}};
  // Entries are point counts, not start offsets: the second part takes data[4] to data[7], and
  // reported indices count through the whole of data.
  const int32_t parts[] = {4, 4};
  // Each vertex has its own value, so the result tells both side and position: (3, 10) on side 1 →
  // 2 gives 10 + 0.3·10 = 13.
  const double z[] = {0, 10, 20, 30, 40, 50, 60, 70};
  const struct { TModelPoint p; double tol; bool rings; int32_t start, end; TModelPoint r; double value; } cases[] = {
      // Inside the first square, nearest to its top side (1 → 2), 2 away:
      // snapped to that side, not to the closing one.
      {{3, 8}, 5, true, 1, 2, {3, 10}, 13},
      {{1, 5}, 5, true, 0, 1, {0, 5}, 5},
      {{5, 1}, 5, true, 3, 0, {5, 0}, 15},            // the closing side 3 → 0
      {{5, 5}, 1, true, -1, -1, {5, 5}, 0},           // deep inside: too far from every side
      {{23, 2}, 5, true, 6, 7, {24, 2}, 65},          // the second ring
      {{10.5, 5}, 2, false, 2, 3, {10, 5}, 25},       // open parts: no closing side
      {{11, -1}, 2, false, 2, 3, {10, 0}, 30},        // the last vertex, on its segment
      {{24.5, -0.5}, 2, false, 6, 7, {24, 0}, 70},    // the last vertex of the last part
  };
  for (const auto& c : cases) {
    int32_t start = -9, end = -9;
    TModelPoint r{};
    double v = -1;
    const bool snapped = c.rings ? SnapToRingParts(c.p, data, 2, parts, c.tol, start, end, r, z, nullptr, &v)
                                 : SnapToPolylineParts(c.p, data, 2, parts, c.tol, start, end, r, z, nullptr, &v);
    // A start index of −1 in a row doubles as the mark for "not snapped".
    EXPECT_EQ(snapped, c.start >= 0) << c.p.X << ", " << c.p.Y;
    EXPECT_EQ(start, c.start) << c.p.X << ", " << c.p.Y;
    EXPECT_EQ(end, c.end) << c.p.X << ", " << c.p.Y;
    EXPECT_POINT_NEAR(r, c.r.X, c.r.Y);
    EXPECT_NEAR(v, c.value, 1e-12) << c.p.X << ", " << c.p.Y;
  }
  int32_t start = 5, end = 5;
  TModelPoint r{};
  EXPECT_FALSE(SnapToRingParts({3, 8}, data, 2, parts, 0, start, end, r));
  // Zero tolerance gives an undefined point here, whereas SnapToPolylines and SnapToPolyline
  // return P itself.
  EXPECT_TRUE(IsUndefinedPoint(r));
  EXPECT_EQ(start, 5);
  // A part of one point.
  const TModelPoint lone[] = {{7, 7}};
  const int32_t one[] = {1};
  // Both indices still hold 5 from above, so the zeros below must have been written by this call.
  EXPECT_TRUE(SnapToPolylineParts({7.5, 7}, lone, 1, one, 1, start, end, r));
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 0);
  EXPECT_POINT_NEAR(r, 7, 7);
}

}  // namespace
}  // namespace tavex
