#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "framework/triangulation/triangulation.h"

namespace tavex {
namespace trn_flips_test {

// Sources on a jittered grid over [0, 100]² with heights from F, optionally
// with a structure line.
template <class F>
std::unique_ptr<TTriangulation> Surface(F Height, bool WithLine = false) {
  auto t = std::make_unique<TTriangulation>();
  t->SetUseProgress(false);
  std::mt19937 random(3);
  std::uniform_real_distribution<double> jitter(-2, 2);
  TUndoManager::Lock(t->UndoManager());
  for (int i = 0; i <= 10; ++i)
    for (int j = 0; j <= 10; ++j) {
      const bool border = i == 0 || j == 0 || i == 10 || j == 10;
      const double x = i * 10 + (border ? 0 : jitter(random)), y = j * 10 + (border ? 0 : jitter(random));
      t->AddSource({x, y}, Height(x, y), 0, false);
    }
  if (WithLine) {
    std::vector<TModelPoint> line{{25, 50}, {75, 50}};
    std::vector<int32_t> counts{2};
    t->AddPolyline(line, counts, 1, false, Height(50, 50), {});
  }
  TUndoManager::Unlock(t->UndoManager());
  t->Build(false);
  return t;
}

// The crossing of the diagonals of the quadrangle around the soft rib of
// the triangle at P nearest to it.
TModelPoint RibMiddle(TTriangulation& T, const TModelPoint& P) {
  TTrnTriangle *t1, *t2;
  int32_t l1, l2;
  TTrnRib* rib;
  EXPECT_TRUE(T.GetSoftRibAtPoint(P, 100, t1, t2, l1, l2, rib));
  const TModelPoint a = t1->P[size_t((l1 + 1) % 3)]->Position(), b = t1->P[size_t((l1 + 2) % 3)]->Position();
  const TModelPoint c = t1->P[size_t(l1)]->Position(), d = t2->P[size_t(l2)]->Position();
  // a + s(b − a) = c + u(d − c)
  const double den = (b.X - a.X) * (d.Y - c.Y) - (b.Y - a.Y) * (d.X - c.X);
  const double s = ((c.X - a.X) * (d.Y - c.Y) - (c.Y - a.Y) * (d.X - c.X)) / den;
  return {a.X + s * (b.X - a.X), a.Y + s * (b.Y - a.Y)};
}

int32_t CountKind(TTriangulation& T, TTrnNodeKind Kind) {
  int32_t n = 0;
  for (int32_t i = 0; i < T.Nodes()->Count(); ++i) n += T.Nodes()->GetItem(i)->Kind() == Kind;
  return n;
}

TEST(TrnFlips, BorderAndHardRibsAreNotTurned) {
  auto t = Surface([](double x, double y) { return x + y; }, true);
  // On the border: no neighbour.
  EXPECT_EQ(t->CanFlipAtPoint({45, 0.01}, 1), tfaNoRib);
  EXPECT_EQ(t->FlipAtPoint({45, 0.01}, 1, true), nullptr);
  // On the structure line.
  EXPECT_EQ(t->CanFlipAtPoint({50, 50.001}, 0.1), tfaCannotFlip);
  EXPECT_EQ(t->FlipAtPoint({50, 50.001}, 0.1, true), nullptr);
  EXPECT_EQ(t->Flips()->Count(), 0);
}

TEST(TrnFlips, FlipStoredThenAppliedAndADoubleTurnOptimisedAway) {
  auto t = Surface([](double x, double y) { return x * y / 100; });
  const TModelPoint m = RibMiddle(*t, {33, 47});
  ASSERT_EQ(t->CanFlipAtPoint(m, 0.5), tfaCanFlip);
  // A stored flip makes the model stale, so the network is read directly.
  auto at = [&](const TModelPoint& P) { return t->LocateTriangle(t->ModelToIntX(P.X), t->ModelToIntY(P.Y)); };
  const std::array<TTrnNode*, 3> nodes = at({33, 47})->P;
  // Stored only: the network stays.
  TTrnFlip* stored = t->FlipAtPoint(m, 0.5, false);
  ASSERT_TRUE(stored);
  EXPECT_FALSE(stored->Applied());
  EXPECT_EQ(at({33, 47})->P, nodes);
  EXPECT_EQ(t->Flips()->Count(), 1);
  t->Flips()->Clear();
  t->Build(false);

  // Turned now, and turned back.
  TTrnFlip* first = t->FlipAtPoint(m, 0.5, true);
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->Applied());
  EXPECT_TRUE(t->Verify(true));
  TTrnFlip* second = t->FlipAtPoint(m, 0.5, true);
  ASSERT_TRUE(second);
  EXPECT_TRUE(t->Verify(true));
  ASSERT_EQ(t->Flips()->Count(), 2);
  EXPECT_TRUE(t->OptimizeFlips());
  EXPECT_EQ(t->Flips()->Count(), 0);
  EXPECT_FALSE(t->OptimizeFlips()) << "nothing stored";

  // One turn is needed and stays.
  t->FlipAtPoint(m, 0.5, true);
  EXPECT_FALSE(t->OptimizeFlips());
  ASSERT_EQ(t->Flips()->Count(), 1);
  t->Build(false);
  EXPECT_TRUE(t->Flips()->GetItem(0)->Applied());
}

TEST(TrnFlips, ThickenRoundsCurvedSurfacesOnly) {
  // A plane: the curved midpoint is the linear one.
  auto plane = Surface([](double x, double y) { return 2 * x - y; });
  const int32_t planeNodes = plane->Nodes()->Count();
  plane->Thicken(0.01, 1, 100000, 3, nwmAngle, 1);
  EXPECT_EQ(plane->Nodes()->Count(), planeNodes);

  auto dome = Surface([](double x, double y) { return 100 - ((x - 50) * (x - 50) + (y - 50) * (y - 50)) / 50; });
  const int32_t nodes = dome->Nodes()->Count();
  dome->Thicken(0.01, 1, nodes, 3, nwmAngle, 1);
  EXPECT_EQ(dome->Nodes()->Count(), nodes) << "already at MaxNodeCount";
  dome->Thicken(0.01, 1, nodes + 25, 3, nwmAngle, 1);
  EXPECT_EQ(dome->Nodes()->Count(), nodes + 25);
  EXPECT_EQ(CountKind(*dome, tpkThickness), 25);
  EXPECT_TRUE(dome->Verify(true));
  // Never on the model's border.
  for (int32_t i = 0; i < dome->Nodes()->Count(); ++i) {
    const TTrnNode* n = dome->Nodes()->GetItem(i);
    if (n->Kind() != tpkThickness) continue;
    const TModelPoint p = n->Position();
    EXPECT_TRUE(p.X > 1e-6 && p.Y > 1e-6 && p.X < 100 - 1e-6 && p.Y < 100 - 1e-6) << p.X << ", " << p.Y;
  }
  // Without a limit the levels run until no rib deviates enough.
  dome->Thicken(0.05, 1, 1000000, 10, nwmAngle, 1);
  EXPECT_GT(CountKind(*dome, tpkThickness), 25);
  EXPECT_TRUE(dome->Verify(true));
}

TEST(TrnFlips, ThickenLeavesRibsBesidePlateaus) {
  auto dome = Surface([](double x, double y) { return 100 - ((x - 50) * (x - 50) + (y - 50) * (y - 50)) / 50; });
  for (int32_t i = 0; i < dome->Triangles()->Count(); ++i) dome->Triangles()->GetItem(i)->SetKind(trkEqualZ);
  const int32_t nodes = dome->Nodes()->Count();
  dome->Thicken(0.01, 1, 100000, 3, nwmAngle, 1);
  EXPECT_EQ(dome->Nodes()->Count(), nodes);
}

}  // namespace trn_flips_test
}  // namespace tavex
