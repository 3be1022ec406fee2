#include "core/geometry/shells.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "core/geometry/polygons.h"

namespace tavex {
namespace {

bool Same(const TModelPointDynArray& A, const TModelPointDynArray& B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i) {
    if (A[i].X != B[i].X || A[i].Y != B[i].Y) return false;
  }
  return true;
}

std::string Text(const TModelPointDynArray& A) {
  std::string s;
  for (const auto& p : A) s += "(" + std::to_string(p.X) + ", " + std::to_string(p.Y) + ") ";
  return s;
}

TEST(ConvexHull, ClockwiseRingFromTheLeastX) {
  const struct {
    TModelPointDynArray points, hull;
  } cases[] = {
      // Square corners and centre: the corners, from the corner of least X.
      {{{1, 1}, {0.5, 0.5}, {0, 1}, {1, 0}, {0, 0}}, {{0, 0}, {0, 1}, {1, 1}, {1, 0}}},
      // Points sharing the least X, given out of Y order: every corner stays
      // (a sort by X alone could start the chains at (0, 1) and lose (0, 0)).
      {{{0, 1}, {0, 0}, {0, 2}, {1, 1}}, {{0, 0}, {0, 2}, {1, 1}}},
      {{{2, 1}, {0, 1}, {2, 0}, {2, 2}, {1, 3}}, {{0, 1}, {1, 3}, {2, 2}, {2, 0}}},
      // One, two, collinear and equal points.
      {{{5, 5}}, {{5, 5}, {5, 5}, {5, 5}}},
      {{{5, 5}, {1, 2}}, {{5, 5}, {1, 2}, {1, 2}}},
      {{{2, 2}, {0, 0}, {1, 1}, {3, 3}}, {{0, 0}, {3, 3}, {0, 0}}},
      {{{4, 4}, {4, 4}, {4, 4}}, {{4, 4}, {4, 4}, {4, 4}}},
  };
  for (const auto& c : cases) {
    const TModelPointDynArray hull = ConvexHullArray(c.points);
    EXPECT_TRUE(Same(hull, c.hull)) << Text(c.points) << "-> " << Text(hull);
  }
}

TEST(ConvexHull, RandomSetsLieWithinTheirHull) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> coord(0, 12);  // a small grid: many ties and collinear points
  for (int trial = 0; trial < 300; ++trial) {
    TModelPointDynArray points(size_t(3 + trial % 40));
    for (auto& p : points) p = {double(coord(rng)), double(coord(rng))};
    const TModelPointDynArray hull = ConvexHullArray(points);
    ASSERT_GE(hull.size(), 3u);
    if (RingArea(hull.data(), int32_t(hull.size()), true) == 0) continue;  // collinear set
    const size_t n = hull.size();
    for (size_t i = 0; i < n; ++i) {
      const TModelPoint& a = hull[i];
      const TModelPoint& b = hull[(i + 1) % n];
      // Strictly convex: each next corner turns right (clockwise).
      const TModelPoint& c = hull[(i + 2) % n];
      ASSERT_LT((b.X - a.X) * (c.Y - b.Y) - (b.Y - a.Y) * (c.X - b.X), 0)
          << Text(points) << "-> " << Text(hull);
      for (const auto& p : points) {
        // Every point on the right of, or on, each clockwise edge.
        ASSERT_LE((b.X - a.X) * (p.Y - a.Y) - (b.Y - a.Y) * (p.X - a.X), 0)
            << Text(points) << "-> " << Text(hull);
      }
    }
    EXPECT_LE(hull[0].X, hull[1].X);
  }
}

TEST(ConvexHull, StorageAndErrors) {
  const TModelPoint points[] = {{0, 0}, {2, 0}, {1, 2}};
  TModelPoint storage[3];
  TModelPoint* out = storage;
  int32_t count = 0;
  ConvexHull(3, points, count, out, nullptr, nullptr);  // no allocator: the given storage
  EXPECT_EQ(count, 3);
  EXPECT_EQ(out, storage);
  EXPECT_EQ(storage[1].Y, 2);

  TModelPoint* none = nullptr;
  ConvexHull(3, points, count, none, nullptr, nullptr);  // no storage: nothing written
  EXPECT_EQ(none, nullptr);
  AngularShell(nullptr, 3, points, count, none, nullptr, nullptr);
  EXPECT_EQ(none, nullptr);

  try {
    ConvexHull(0, points, count, out, nullptr, nullptr);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Неверное количество точек для построения оболочки"));
  }
  EXPECT_THROW(AngularShellArray(nullptr, {}), Exception);
}

TEST(AngularShell, OrdersByTheTrueDirectionFromTheCentre) {
  // Directions 10°, 100°, 200°, 300°, 170° and −170° from the origin, given
  // shuffled: the result runs counter-clockwise from just above −π.
  auto at = [](double degrees) {
    const double a = degrees * M_PI / 180;
    return TModelPoint{2 * std::cos(a), 2 * std::sin(a)};
  };
  const TModelPointDynArray points{at(100), at(300), at(10), at(200), at(170), at(-170)};
  const TModelPoint origin{0, 0};
  const TModelPointDynArray shell = AngularShellArray(&origin, points);
  const TModelPointDynArray expected{at(-170), at(200), at(300), at(10), at(100), at(170)};
  EXPECT_TRUE(Same(shell, expected)) << Text(shell);

  // Without a centre the mean of the points is used.
  const TModelPointDynArray square{{11, 11}, {9, 9}, {11, 9}, {9, 11}};
  EXPECT_TRUE(Same(AngularShellArray(nullptr, square), {{9, 9}, {11, 9}, {11, 11}, {9, 11}}));
  // Points of one direction keep their order; one or two points give three.
  EXPECT_TRUE(Same(AngularShellArray(&origin, {{2, 0}, {1, 0}, {0, -1}}), {{0, -1}, {2, 0}, {1, 0}}));
  EXPECT_TRUE(Same(AngularShellArray(nullptr, {{3, 4}, {1, 1}}), {{3, 4}, {1, 1}, {1, 1}}));
}

}  // namespace
}  // namespace tavex
