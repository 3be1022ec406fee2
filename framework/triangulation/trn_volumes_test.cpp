#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "framework/triangulation/triangulation.h"

namespace tavex {
namespace trn_volumes_test {

std::unique_ptr<TTriangulation> FromPoints(const std::vector<TDoublePoint3D>& Points,
                                           TTriangulationFormat Format = tfDouble) {
  auto t = std::make_unique<TTriangulation>();
  t->SetDataFormat(Format);
  t->SetUseProgress(false);
  TUndoManager::Lock(t->UndoManager());
  for (const TDoublePoint3D& p : Points) t->AddSource({p.X, p.Y}, p.Z, 0, false);
  TUndoManager::Unlock(t->UndoManager());
  t->Build(false);
  return t;
}

// (N + 1)² nodes over [−1, 1]² with the heights of F.
std::unique_ptr<TTriangulation> FromGrid(int N, const std::function<double(double, double)>& F) {
  std::vector<TDoublePoint3D> points;
  for (int i = 0; i <= N; ++i)
    for (int j = 0; j <= N; ++j) {
      const double x = -1 + 2.0 * i / N, y = -1 + 2.0 * j / N;
      points.push_back({x, y, F(x, y)});
    }
  return FromPoints(points);
}

TEST(TrnVolumes, SplitPrismExamples) {
  double bv, bs, av, as;
  // At the level: all below, no volume.
  SplitPrismAtLevel({0, 0, 5}, {2, 0, 5}, {0, 2, 5}, 5, bv, bs, av, as);
  EXPECT_EQ(bs, 2);
  EXPECT_EQ(bv, 0);
  EXPECT_EQ(as, 0);
  EXPECT_EQ(av, 0);
  // Wholly above.
  SplitPrismAtLevel({0, 0, 1}, {2, 0, 2}, {0, 2, 3}, 0, bv, bs, av, as);
  EXPECT_DOUBLE_EQ(av, 4);
  EXPECT_EQ(bs, 0);
  // One vertex on the level, the others on opposite sides: the cut runs
  // through that vertex and the middle of the opposite edge.
  for (int rotation = 0; rotation < 3; ++rotation) {
    SCOPED_TRACE(rotation);
    TDoublePoint3D v[3] = {{0, 0, 0}, {1, 0, 1}, {0, 1, -1}};
    SplitPrismAtLevel(v[rotation], v[(rotation + 1) % 3], v[(rotation + 2) % 3], 0, bv, bs, av, as);
    EXPECT_DOUBLE_EQ(bs + as, 0.5);
    EXPECT_DOUBLE_EQ(as, 0.25);
    EXPECT_DOUBLE_EQ(av, 0.25 / 3);
    EXPECT_DOUBLE_EQ(bv, 0.25 / 3);
  }
  // Two vertices above: the lone one below.
  SplitPrismAtLevel({0, 0, -1}, {1, 0, 1}, {0, 1, 1}, 0, bv, bs, av, as);
  EXPECT_DOUBLE_EQ(bs, 0.125);
  EXPECT_DOUBLE_EQ(bv, 0.125 / 3);
  EXPECT_DOUBLE_EQ(as, 0.375);
  EXPECT_DOUBLE_EQ(av - bv, 0.5 * (1.0 / 3));
}

// A square pyramid (base 200 × 200 at 0, apex 60): the volume above a level is
// the pyramid over it, the space below a level the box less the frustum.
TEST(TrnVolumes, PyramidCutAtLevelsGivesTheFrustumVolumes) {
  const double a = 100, h = 60;
  auto t = FromPoints({{-a, -a, 0}, {a, -a, 0}, {a, a, 0}, {-a, a, 0}, {0, 0, h}});
  ASSERT_EQ(t->Triangles()->Count(), 4);
  const double total = 4 * a * a * h / 3;
  auto above = [&](double L) { return 4 * a * a * std::pow(1 - L / h, 2) * (h - L) / 3; };
  for (double level : {0.0, 7.5, 20.0, 33.3, 59.0}) {
    SCOPED_TRACE(level);
    double bv, bs, av, as;
    t->EarthVolume(level, bv, bs, av, as);
    EXPECT_NEAR(av, above(level), above(level) * 1e-9);
    const double frustum = total - above(level);
    const double space = 4 * a * a * level - frustum;
    EXPECT_NEAR(bv, space, std::max(space, 1.0) * 1e-9);
    EXPECT_NEAR(as, 4 * a * a * std::pow(1 - level / h, 2), 1e-6);
    EXPECT_NEAR(as + bs, 4 * a * a, 1e-6);
  }
  // Bands: the slabs of a layered cut add up to the whole body, and the
  // band between 20 and 40 holds the frustum between them.
  TDoubleDynArray levels{40, 20, 20}, volumes, squares;
  t->ZeroEarthVolumes(0, levels, volumes, squares, vtLayers, vtLayers);
  ASSERT_EQ(levels, (TDoubleDynArray{0, 20, 40}));
  ASSERT_EQ(volumes.size(), 4u);
  EXPECT_NEAR(volumes[0], 0, 1e-9);
  EXPECT_NEAR(volumes[2], above(20) - above(40), total * 1e-9);
  EXPECT_NEAR(volumes[1] + volumes[2] + volumes[3], total, total * 1e-9);
  EXPECT_NEAR(squares[1] + squares[2] + squares[3], 4 * a * a, 1e-6);
  // Solid: the band between 20 and 40 is the body from 0 up to the surface
  // over the ring where the surface lies between them.
  t->ZeroEarthVolumes(0, levels, volumes, squares, vtSolid, vtSolid);
  ASSERT_EQ(levels.size(), 3u) << "the zero level is not added twice";
  const double s20 = 4 * a * a * std::pow(1 - 20 / h, 2), s40 = 4 * a * a * std::pow(1 - 40 / h, 2);
  EXPECT_NEAR(volumes[2], (above(20) - above(40) - 20 * s40) + (s20 - s40) * 20, total * 1e-9);
  EXPECT_NEAR(volumes[1] + volumes[2] + volumes[3], total, total * 1e-9);
}

// z = x² + y² over [−1, 1]²: the volume above 0 converges to 8/3 at second
// order as the grid step halves.
TEST(TrnVolumes, ParaboloidConvergesAtSecondOrder) {
  std::vector<double> errors;
  for (int n : {8, 16, 32}) {
    auto t = FromGrid(n, [](double x, double y) { return x * x + y * y; });
    double bv, bs, av, as;
    t->EarthVolume(0, bv, bs, av, as);
    EXPECT_NEAR(as, 4, 1e-9);
    errors.push_back(av - 8.0 / 3);
  }
  EXPECT_GT(errors[0], 0) << "linear pieces lie above a convex surface";
  EXPECT_NEAR(errors[0] / errors[1], 4, 0.01);
  EXPECT_NEAR(errors[1] / errors[2], 4, 0.01);
}

TEST(TrnVolumes, ZeroVolumesWithoutLevelsGiveTwoEqualBandsInBothModes) {
  // The plane z = x + 0.5 over [−1, 1]²: below 0 on a strip of area 1
  // (a wedge of 0.25), above it on an area of 3 (a wedge of 2.25).
  auto t = FromGrid(4, [](double x, double) { return x + 0.5; });
  for (TVolumeType type : {vtSolid, vtLayers}) {
    TDoubleDynArray levels, volumes, squares;
    t->ZeroEarthVolumes(0, levels, volumes, squares, type, type);
    ASSERT_EQ(levels, TDoubleDynArray{0});
    ASSERT_EQ(volumes.size(), 2u);
    EXPECT_NEAR(volumes[0], 0.5 * 0.5 * 2 / 2, 1e-9);
    EXPECT_NEAR(volumes[1], 1.5 * 1.5 * 2 / 2, 1e-9);
    EXPECT_NEAR(squares[0], 1, 1e-9);
    EXPECT_NEAR(squares[1], 3, 1e-9);
  }
  // Hidden triangles take no part.
  for (int32_t i = 0; i < t->Triangles()->Count(); ++i) t->Triangles()->GetItem(i)->SetVisible(false);
  double bv, bs, av, as;
  t->EarthVolume(0, bv, bs, av, as);
  EXPECT_EQ(av + bv + as + bs, 0);
}

}  // namespace trn_volumes_test
}  // namespace tavex
