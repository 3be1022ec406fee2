#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "framework/triangulation/trn_isolines.h"

namespace tavex {
// Named for this file: the test executable compiles its files in batches.
namespace trn_visibility_test {

std::unique_ptr<TTriangulation> IntegerModel(int N, double Step, const std::function<double(double, double)>& Z) {
  auto t = std::make_unique<TTriangulation>();
  t->SetUseProgress(false);
  t->SetDataFormat(tfInteger);
  for (int i = 0; i <= N; ++i)
    for (int j = 0; j <= N; ++j) t->AddSource({i * Step, j * Step}, Z(i * Step, j * Step), 0, false);
  t->Build(false);
  return t;
}

bool InAny(const TTriangulation::TIsolineList& Areas, const TModelPoint& P) {
  for (const auto& a : Areas)
    if (a->IsPointInsidePolygon(P, false)) return true;
  return false;
}

double Total(const TTriangulation::TIsolineList& Areas) {
  double s = 0;
  for (const auto& a : Areas) s += a->PolygonSquare(false);
  return s;
}

// A wall across a plane casts the shadow of the rays from the observer past
// its ends; the ground in front of it and beside the shadow is seen.
TEST(TrnVisibility, WallCastsItsAnalyticShadow) {
  auto t = IntegerModel(20, 5, [](double X, double Y) { return X == 50 && Y >= 20 && Y <= 80 ? 10 : 0; });
  TDoublePoint3D observer{10, 50, 5};
  TTriangulation::TIsolineList seen, unseen, lines1, lines2;
  lines1.push_back(TShapePolygon::CreateEmpty(0));
  t->BuildVisibilities(observer, false, &seen, &unseen, &lines1, &lines2);
  EXPECT_TRUE(lines1.empty());
  EXPECT_TRUE(lines2.empty());
  ASSERT_FALSE(seen.empty());
  ASSERT_FALSE(unseen.empty());
  EXPECT_NEAR(Total(seen) + Total(unseen), 10000, 1e-6);
  // The shadow: x beyond the wall's back slope, |y − 50| < 30 (x − 10) / 40,
  // judged away from its edge (the wall's slopes and the centroids blur it).
  int probes = 0;
  for (double x = 2.5; x < 100; x += 5)
    for (double y = 2.5; y < 100; y += 5) {
      if (x > 40 && x < 60) continue;
      const double half = 30 * (x - 10) / 40, off = std::abs(y - 50);
      const bool hidden = x > 60 && off < half - 12;
      const bool visible = x < 40 || off > half + 12;
      if (!hidden && !visible) continue;
      ++probes;
      EXPECT_EQ(InAny(unseen, {x, y}), hidden) << x << ' ' << y;
      EXPECT_EQ(InAny(seen, {x, y}), visible) << x << ' ' << y;
    }
  EXPECT_GT(probes, 100);
}

// On the surface the observer sees its own triangle; absolutely below it,
// nothing. Over ground below sea level a positive offset still sees.
TEST(TrnVisibility, ObserverHeights) {
  auto hill = IntegerModel(10, 10, [](double X, double Y) { return 50 - std::abs(X - 50) - std::abs(Y - 50); });
  TTriangulation::TIsolineList seen, unseen;
  TDoublePoint3D onTop{52, 51, 0};
  hill->BuildVisibilities(onTop, true, &seen, &unseen, nullptr, nullptr);
  EXPECT_TRUE(InAny(seen, {52, 51}));
  TDoublePoint3D below{52, 51, 20};
  hill->BuildVisibilities(below, false, &seen, &unseen, nullptr, nullptr);
  EXPECT_TRUE(seen.empty());
  EXPECT_NEAR(Total(unseen), 10000, 1e-6);

  auto basin = IntegerModel(10, 10, [](double X, double) { return -100 - X / 10; });
  TDoublePoint3D above{50, 50, 2};
  basin->BuildVisibilities(above, true, &seen, &unseen, nullptr, nullptr);
  EXPECT_NEAR(Total(seen), 10000, 1e-6);
  EXPECT_TRUE(unseen.empty());
  // A negative offset is below the surface.
  TDoublePoint3D under{50, 50, -1};
  basin->BuildVisibilities(under, true, &seen, &unseen, nullptr, nullptr);
  EXPECT_TRUE(seen.empty());
}

// Hidden triangles are in neither list; one area list alone stays empty.
TEST(TrnVisibility, HiddenTrianglesAndMissingLists) {
  auto t = IntegerModel(10, 10, [](double, double) { return 0; });
  double hiddenArea = 0;
  for (int32_t i = 0; i < t->Triangles()->Count(); ++i) {
    TTrnTriangle* tr = t->Triangles()->GetItem(i);
    if (tr->ModelCentroid().X < 20) {
      tr->SetVisible(false);
      hiddenArea += tr->Square();
    }
  }
  TTriangulation::TIsolineList seen, unseen;
  TDoublePoint3D observer{50, 50, 10};
  t->BuildVisibilities(observer, true, &seen, &unseen, nullptr, nullptr);
  EXPECT_NEAR(Total(seen), 10000 - hiddenArea, 1e-6);
  EXPECT_TRUE(unseen.empty());
  EXPECT_FALSE(InAny(seen, {5, 50}));
  seen.push_back(TShapePolygon::CreateEmpty(0));
  t->BuildVisibilities(observer, true, &seen, nullptr, nullptr, nullptr);
  EXPECT_TRUE(seen.empty());
}

}  // namespace trn_visibility_test
}  // namespace tavex
