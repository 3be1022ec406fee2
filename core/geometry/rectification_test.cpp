/*
 * Runs RectifyPolygonRing on small rings whose results can be worked out by hand. One table holds
 * rings with their expected corners, a second test covers a rotated direction and the values
 * carried along with the vertices, and a third covers rings that must be refused. Since the
 * function works in place, the table tests pass it a copy and keep the original for comparison.
 */
#include "core/geometry/rectification.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tavex {
namespace {

void ExpectRing(const TModelPointDynArray& Got, const TModelPointDynArray& Expected, const char* Name) {
  // A fatal assertion ends only this helper, which keeps the loop below within both arrays; the
  // caller goes on to its next case.
  ASSERT_EQ(Got.size(), Expected.size()) << Name;
  for (size_t i = 0; i < Got.size(); ++i) {
    EXPECT_NEAR(Got[i].X, Expected[i].X, 1e-9) << Name << " vertex " << i;
    EXPECT_NEAR(Got[i].Y, Expected[i].Y, 1e-9) << Name << " vertex " << i;
  }
}

TEST(Rectification, Results) {
  // In the triangle the slanted edge turns 135° and opens a side through (10,0) and (0,10), whose
  // mean puts it at X = 5. The third edge opens another side, and as three is odd a fourth is
  // added from the last vertex. In the 40° case three vertices share the bottom side, so its Y is
  // a third of the raised vertex's.
  const struct { TModelPointDynArray ring; double direction; TModelPointDynArray expected; const char* name; } cases[] = {
      {{{0, 0}, {10, 0.2}, {10.1, 5}, {0, 5}}, 0,
       {{0, 0.1}, {10.05, 0.1}, {10.05, 5}, {0, 5}}, "near rectangle: lines through the sides' means"},
      {{{0, 0}, {10, 0}, {0, 10}}, 0,
       {{0, 0}, {5, 0}, {5, 10}, {0, 10}}, "triangle: a fourth side by the closing rule"},
      {{{0, 0}, {10, 0}, {20, 20 * std::tan(40 * M_PI / 180) / 2}, {20, 20}, {0, 20}}, 0,
       {{0, 20 * std::tan(40 * M_PI / 180) / 6}, {20, 20 * std::tan(40 * M_PI / 180) / 6},
        {20, 20}, {0, 20}}, "a 40° turn stays in its side"},
      {{{0, 0}, {10, 0}, {10 + 10 * std::cos(50 * M_PI / 180), 10 * std::sin(50 * M_PI / 180)}, {20, 20}, {0, 20}}, 0,
       {{0, 0}, {(10 + 10 + 10 * std::cos(50 * M_PI / 180) + 20) / 3, 0},
        {(10 + 10 + 10 * std::cos(50 * M_PI / 180) + 20) / 3, 20}, {0, 20}}, "a 50° turn opens a side"},
      {{{0, 0}, {10, 0}, {10, 0}, {10, 5}, {0, 5}}, 0,
       {{0, 0}, {10, 0}, {10, 5}, {0, 5}}, "a repeated point takes no part"},
      {{{0, 0}, {0, 4}, {6, 4}, {6, 2}, {3, 2}, {3, 0}}, 0,
       {{0, 0}, {0, 4}, {6, 4}, {6, 2}, {3, 2}, {3, 0}}, "L shape, clockwise: unchanged"},
  };
  for (const auto& c : cases) {
    TModelPointDynArray pts = c.ring;
    RectifyPolygonRing(pts, nullptr, nullptr, c.direction);
    // The start vertex may differ from the first input point: compare from
    // the vertex nearest the expected first one.
    size_t first = 0;
    // The result starts at the edge closest to the direction. For the L shape that is the edge
    // from (0,4) to (6,4), so the output begins at (0,4), not (0,0).
    for (size_t i = 1; i < pts.size(); ++i) {
      if (std::hypot(pts[i].X - c.expected[0].X, pts[i].Y - c.expected[0].Y) <
          std::hypot(pts[first].X - c.expected[0].X, pts[first].Y - c.expected[0].Y))
        first = i;
    }
    // Rotation changes only the starting vertex, so a reversed or reordered ring would still fail.
    std::rotate(pts.begin(), pts.begin() + first, pts.end());
    ExpectRing(pts, c.expected, c.name);
  }
}

TEST(Rectification, RotatedDirectionAndValues) {
  // A 30° rectangle 8 × 3 with some noise; sides come out exactly at 30° and 120°.
  const double a = 30 * M_PI / 180;
  // Unit axes along and across the direction, so that at(s, t) takes plain rectangle coordinates.
  const TModelPoint u{std::cos(a), std::sin(a)}, v{-std::sin(a), std::cos(a)};
  auto at = [&](double s, double t) { return TModelPoint{100 + s * u.X + t * v.X, 200 + s * u.Y + t * v.Y}; };
  TModelPointDynArray pts{at(0, 0.05), at(8, -0.05), at(8.1, 3), at(0, 3.02)};
  TDoubleDynArray zs{1, 2, 3, 4}, ms{10, 20, 30, 40, 50};  // ms has the wrong length
  RectifyPolygonRing(pts, &ms, &zs, a);
  ASSERT_EQ(pts.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    const TModelPoint& p = pts[i];
    const TModelPoint& q = pts[(i + 1) % 4];
    const double dir = std::atan2(q.Y - p.Y, q.X - p.X);
    // The remainder after whole quarter turns; rounding can leave it just above 0 or just below
    // 90°, so both ends are accepted.
    const double off = std::fmod(std::fabs(dir - a) + 2 * M_PI, M_PI / 2);
    EXPECT_TRUE(off < 1e-12 || M_PI / 2 - off < 1e-12) << i << ": " << dir;
  }
  EXPECT_EQ(zs, (TDoubleDynArray{1, 2, 3, 4}));  // the first vertex of each side
  EXPECT_EQ(ms.size(), 5u);                      // left alone
}

TEST(Rectification, Refusals) {
  const struct { TModelPointDynArray ring; const char* name; } cases[] = {
      {{{0, 0}, {10, 0}}, "two points"},
      {{{0, 0}, {10, 0}, {10, 10}, {5, 10}, {5, 20}, {5.1, 10}, {0, 10}}, "a spike doubling back"},
      {{{1, 1}, {1, 1}, {1, 1}}, "no edge of any length"},
      {{}, "empty"},
  };
  for (const auto& c : cases) {
    TModelPointDynArray pts = c.ring;
    // The length matches the ring, so these values would be rewritten if the call went through.
    TDoubleDynArray zs(pts.size(), 7);
    try {
      RectifyPolygonRing(pts, nullptr, &zs, 0);
      // Reached only when nothing was thrown; the failure is recorded and the remaining cases
      // still run.
      ADD_FAILURE() << c.name << ": no exception";
    } catch (const ERectificationError& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Углы заданного полигона далеки от 90 градусов")) << c.name;
    }
    EXPECT_EQ(pts.size(), c.ring.size()) << c.name;  // unchanged
    EXPECT_EQ(zs.size(), c.ring.size()) << c.name;
  }
}

}  // namespace
}  // namespace tavex
