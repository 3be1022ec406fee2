/*
 * Checks surface differences and earthwork volumes against figures that can be worked out by hand.
 * The tests build small surfaces from height functions, mostly planes, because a triangulation
 * reproduces a plane whatever its triangles are, then compare areas, volumes and the zero line
 * with exact values. Heights are the calling surface minus the one passed in, so a volume above
 * means the caller is higher there.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

#include "framework/triangulation/triangulation.h"

namespace tavex {
namespace trn_difference_test {

using THeight = std::function<double(double X, double Y)>;

// The square [X0, X1] × [Y0, Y1] with its corners, a few points on its
// sides and random points inside, heights from F.
std::unique_ptr<TTriangulation> Surface(double X0, double Y0, double X1, double Y1, const THeight& F, uint32_t Seed) {
  auto t = std::make_unique<TTriangulation>();
  t->SetUseProgress(false);
  std::mt19937 random(Seed);
  std::uniform_real_distribution<double> u(0, 1);
  TUndoManager::Lock(t->UndoManager());
  auto add = [&](double x, double y) { t->AddSource({x, y}, F(x, y), 0, false); };
  for (TModelPoint p : {TModelPoint{X0, Y0}, {X1, Y0}, {X1, Y1}, {X0, Y1}}) add(p.X, p.Y);
  // Inner points keep 5 % off the sides, so on a side of 100 they fall between 5 and 95 and the
  // outline stays exactly the four corners. C++ leaves open which argument draws first, so
  // expectations must not depend on where the points land.
  for (int i = 0; i < 40; ++i) add(X0 + (X1 - X0) * (0.05 + 0.9 * u(random)), Y0 + (Y1 - Y0) * (0.05 + 0.9 * u(random)));
  TUndoManager::Unlock(t->UndoManager());
  t->Build(false);
  return t;
}

double SurfaceSquare(TTriangulation& T) {
  double s = 0;
  for (int32_t i = 0; i < T.Triangles()->Count(); ++i) {
    TTrnTriangle* t = T.Triangles()->GetItem(i);
    // The sum is compared with outline areas, so triangles outside the visible surface must not
    // add to it.
    if (TTriangulation::IsVisibleSurfaceTriangle(t)) s += t->Square();
  }
  return s;
}

TEST(TrnDifference, EqualOutlinesTakeTheShortcut) {
  auto a = Surface(0, 0, 100, 100, [](double x, double) { return x; }, 1);
  auto b = Surface(0, 0, 100, 100, [](double, double y) { return y; }, 2);
  auto o1 = a->ExtractBorder(true), o2 = b->ExtractBorder(true);
  auto shortcut = TTriangulation::BorderIntersectionShortcut(o1.get(), o2.get());
  ASSERT_TRUE(shortcut);
  EXPECT_NEAR(shortcut->PolygonSquare(false), 10000, 1e-6);
  auto d = a->SurfaceDifference(b.get(), nullptr);
  ASSERT_TRUE(d);
  EXPECT_NEAR(SurfaceSquare(*d), 10000, 1e-4);
  EXPECT_EQ(d->Sources()->Count(), 0);
  // Heights are the difference x − y.
  for (TModelPoint p : {TModelPoint{10, 20}, {70, 30}, {55.5, 55.5}}) {
    double h = 0;
    ASSERT_TRUE(d->HeightAtPoint(p, h, 0, nullptr, true));
    // At (10, 20) this is −10 and at (70, 30) it is 40, so swapped operands would show as a wrong
    // sign.
    EXPECT_NEAR(h, p.X - p.Y, 1e-5);
  }
}

TEST(TrnDifference, LevelingSurfaceInsideGivesItsOwnOutline) {
  auto a = Surface(0, 0, 100, 100, [](double, double) { return 5; }, 3);
  // This 40 by 20 rectangle lies wholly inside the first, so the common area is 800, and the
  // constant gap of 5 − 2 = 3 gives a volume of 2400 above and none below.
  auto b = Surface(20, 30, 60, 50, [](double, double) { return 2; }, 4);
  auto o1 = a->ExtractBorder(true), o2 = b->ExtractBorder(true);
  auto shortcut = TTriangulation::BorderIntersectionShortcut(o1.get(), o2.get());
  ASSERT_TRUE(shortcut);
  EXPECT_NEAR(shortcut->PolygonSquare(false), 800, 1e-6);
  auto d = a->SurfaceDifference(b.get(), nullptr);
  ASSERT_TRUE(d);
  EXPECT_NEAR(SurfaceSquare(*d), 800, 1e-4);
  double bv, bs, av, as;
  a->SurfaceEarthVolume(b.get(), bv, bs, av, as);
  EXPECT_NEAR(av, 3 * 800, 1e-3);
  EXPECT_NEAR(bv, 0, 1e-6);
  // Cut to a region of interest.
  auto roi = TShapePolygon::CreateNew(TModelPointDynArray{{0, 0}, {0, 40}, {40, 40}, {40, 0}});
  auto cut = a->SurfaceDifference(b.get(), roi.get());
  ASSERT_TRUE(cut);
  // The region spans 0 to 40 both ways and the inner surface 20 to 60 by 30 to 50, which leaves 20
  // × 10 = 200.
  EXPECT_NEAR(SurfaceSquare(*cut), 200, 1e-3);
}

TEST(TrnDifference, DisjointSurfacesGiveNilAndZeroVolumes) {
  auto a = Surface(0, 0, 10, 10, [](double, double) { return 1; }, 5);
  auto b = Surface(20, 0, 30, 10, [](double, double) { return 0; }, 6);
  EXPECT_EQ(a->SurfaceDifference(b.get(), nullptr), nullptr);
  EXPECT_EQ(a->SurfaceDifference(nullptr, nullptr), nullptr);
  // Starting from 1 shows that the call itself writes the zeros instead of leaving the outputs
  // untouched.
  double bv = 1, bs = 1, av = 1, as = 1;
  std::unique_ptr<TShapeMultipart> total, below, above;
  a->SurfaceEarthVolume(b.get(), bv, bs, av, as, nullptr, &total, &below, &above);
  EXPECT_EQ(bv + bs + av + as, 0);
  EXPECT_FALSE(total);
  EXPECT_FALSE(above);
}

// z = x + 0.5y − 60 against z = 0.2x: the difference 0.8x + 0.5y − 60 is zero
// on the line from (75, 0) to (12.5, 100), which the result follows with
// hard ribs; cut and fill are the analytic wedges.
TEST(TrnDifference, CrossingPlanesGiveHardRibsAndTheAnalyticWedges) {
  auto a = Surface(0, 0, 100, 100, [](double x, double y) { return x + 0.5 * y - 60; }, 7);
  auto b = Surface(0, 0, 100, 100, [](double x, double) { return 0.2 * x; }, 8);
  auto d = a->SurfaceDifference(b.get(), nullptr);
  ASSERT_TRUE(d);
  double onLine = 0;
  for (int32_t i = 0; i < d->Ribs()->Count(); ++i) {
    const TTrnRib* r = d->Ribs()->GetItem(i);
    const TModelPoint p = r->P[0]->Position(), q = r->P[1]->Position();
    auto off = [](const TModelPoint& m) { return std::fabs(0.8 * m.X + 0.5 * m.Y - 60) / std::hypot(0.8, 0.5); };
    // Lengths are summed over ribs with both ends on the line, so a gap makes the total too short
    // and a doubled rib too long.
    if (off(p) < 1e-4 && off(q) < 1e-4) onLine += std::hypot(q.X - p.X, q.Y - p.Y);
  }
  EXPECT_NEAR(onLine, std::hypot(62.5, 100), 1e-3);

  double bv, bs, av, as;
  std::unique_ptr<TShapeMultipart> total, below, above;
  a->SurfaceEarthVolume(b.get(), bv, bs, av, as, nullptr, &total, &below, &above);
  // At a given y the positive stretch is w = 25 + 0.625y wide and contributes 0.4w²; with w
  // running from 25 to 87.5 the integral is about 139583.
  const double expectedAbove = 0.4 / 0.625 * (std::pow(87.5, 3) - std::pow(25, 3)) / 3;
  EXPECT_NEAR(av, expectedAbove, expectedAbove * 1e-6);
  // The mean difference over the square is 40 + 25 − 60 = 5, so above minus below is 50000. The
  // volume below is reported as a positive number, here about 89583.
  EXPECT_NEAR(bv, expectedAbove - 50000, expectedAbove * 1e-6);
  EXPECT_NEAR(as, 5625, 1e-3);
  EXPECT_NEAR(bs, 4375, 1e-3);
  ASSERT_TRUE(total && below && above);
  EXPECT_NEAR(total->PolygonSquare(false), 10000, 1e-3);
  EXPECT_NEAR(above->PolygonSquare(false), 5625, 1e-3);
  EXPECT_NEAR(below->PolygonSquare(false), 4375, 1e-3);
  EXPECT_TRUE(above->IsPointInsidePolygon({90, 90}, false));
  EXPECT_TRUE(below->IsPointInsidePolygon({10, 10}, false));
}

// Nodes on the zero line: triangles touching zero at a node and changing
// sign across the opposite rib get a zero line from that node.
TEST(TrnDifference, ZeroLinesThroughNodes) {
  auto a = std::make_unique<TTriangulation>();
  a->SetUseProgress(false);
  TUndoManager::Lock(a->UndoManager());
  for (TModelPoint p : {TModelPoint{0, 0}, {100, 0}, {100, 100}, {0, 100}, {50, 0}, {50, 100}, {50, 37}, {50, 71},
                        {20, 50}, {80, 40}, {70, 80}, {30, 20}})
    a->AddSource(p, p.X - 50, 0, false);
  TUndoManager::Unlock(a->UndoManager());
  a->Build(false);
  auto b = Surface(0, 0, 100, 100, [](double, double) { return 0; }, 10);
  auto d = a->SurfaceDifference(b.get(), nullptr);
  ASSERT_TRUE(d);
  double onLine = 0;
  for (int32_t i = 0; i < d->Ribs()->Count(); ++i) {
    const TTrnRib* r = d->Ribs()->GetItem(i);
    const TModelPoint p = r->P[0]->Position(), q = r->P[1]->Position();
    if (std::fabs(p.X - 50) < 1e-4 && std::fabs(q.X - 50) < 1e-4) onLine += std::hypot(q.X - p.X, q.Y - p.Y);
  }
  EXPECT_NEAR(onLine, 100, 1e-3);
  double bv, bs, av, as;
  a->SurfaceEarthVolume(b.get(), bv, bs, av, as);
  // Either half is 50 wide with a gap growing from 0 to 50, so its volume is 50 × 100 × 25 =
  // 125000.
  EXPECT_NEAR(av, 125000, 125000 * 1e-6);
  EXPECT_NEAR(bv, 125000, 125000 * 1e-6);
  EXPECT_NEAR(as, 5000, 1e-3);
}

TEST(TrnDifference, SurfaceAgainstItselfGivesZero) {
  auto a = Surface(0, 0, 100, 100, [](double x, double y) { return std::sin(x / 20) * 10 + y / 7; }, 9);
  double bv, bs, av, as;
  a->SurfaceEarthVolume(a.get(), bv, bs, av, as);
  EXPECT_NEAR(av, 0, 1e-3);
  EXPECT_NEAR(bv, 0, 1e-3);
  // With no difference a triangle may count to either side, so only the sum of the two areas is
  // fixed.
  EXPECT_NEAR(as + bs, 10000, 1e-3);
}

}  // namespace trn_difference_test
}  // namespace tavex
