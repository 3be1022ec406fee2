#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "framework/triangulation/trn_isolines.h"

namespace tavex {
// Named for this file: the test executable compiles its files in batches.
namespace trn_slopes_test {

std::unique_ptr<TShapeMultipart> Polyline(const TModelPointDynMatrix& Parts) { return TShapePolyline::CreateNew(Parts); }

// Ticks on straight isolines: one per crossing, none where a line only
// meets a vertex, rotation across the isoline; lists × lists number the
// isolines by position.
TEST(TrnSlopeTicks, StraightIsolines) {
  TTriangulation t;
  auto iso = Polyline({{{0, 0}, {10, 0}, {20, 0}}});
  // Crosses at x = 5, touches the vertex (10, 0), crosses again at x = 15
  // with a second segment through the same point.
  auto line = Polyline({{{5, -1}, {5, 1}}, {{10, 0}, {10, 2}}, {{15, -1}, {15, 1}, {15, -1}}});
  TTriangulation::TBergstrichList ticks;
  t.BuildIsolineBergstrichs(iso.get(), line.get(), &ticks, 4, false, 0, nullptr);
  ASSERT_EQ(ticks.size(), 2u);
  EXPECT_DOUBLE_EQ(ticks[0]->Position().X, 5);
  EXPECT_DOUBLE_EQ(ticks[1]->Position().X, 15);
  for (auto& k : ticks) {
    EXPECT_NEAR(k->Rotation(), std::numbers::pi / 2, 1e-12);
    EXPECT_EQ(k->IsolineLevel(), 4);
  }

  // Bounds that only touch still go through the search, which finds nothing.
  auto touching = Polyline({{{20, 0}, {30, 5}}});
  ticks.clear();
  t.BuildIsolineBergstrichs(iso.get(), touching.get(), &ticks, 0, false, 0, nullptr);
  EXPECT_TRUE(ticks.empty());

  auto iso2 = Polyline({{{0, 3}, {20, 3}}});
  auto cross = Polyline({{{2, -5}, {2, 5}}});
  ticks.clear();
  t.BuildIsolineBergstrichs({iso.get(), iso2.get()}, {cross.get()}, &ticks, false);
  ASSERT_EQ(ticks.size(), 2u);
  EXPECT_EQ(ticks[0]->IsolineLevel(), 0);
  EXPECT_EQ(ticks[1]->IsolineLevel(), 1);
  ticks.clear();
  t.BuildIsolineBergstrichs({iso.get(), iso2.get()}, cross.get(), &ticks, 9, false);
  ASSERT_EQ(ticks.size(), 2u);
  EXPECT_EQ(ticks[1]->IsolineLevel(), 9);
  // Nil arguments do nothing.
  t.BuildIsolineBergstrichs(nullptr, cross.get(), &ticks, 0, false, 0, nullptr);
  t.BuildIsolineBergstrichs(iso.get(), cross.get(), nullptr, 0, false, 0, nullptr);
  EXPECT_EQ(ticks.size(), 2u);
}

// Carving: a gap of CarveGap around every tick in a copy (one more part per
// gap inside a part); the isoline passed in stays; no crossing, no copy.
TEST(TrnSlopeTicks, CarvingStraightAndBezier) {
  TTriangulation t;
  auto iso = Polyline({{{0, 0}, {10, 0}, {20, 0}}});
  auto l1 = Polyline({{{5, -1}, {5, 1}}});
  auto l2 = Polyline({{{15, -1}, {15, 1}}});
  TTriangulation::TBergstrichList ticks;
  std::unique_ptr<TShapeMultipart> carved;
  t.BuildIsolineBergstrichs(iso.get(), {l1.get(), l2.get()}, &ticks, 0, false, 2, &carved);
  ASSERT_EQ(ticks.size(), 2u);
  ASSERT_TRUE(carved);
  ASSERT_EQ(carved->PartNumber(), 3);
  EXPECT_NEAR(carved->LastPoint().X, 20, 1e-12);
  EXPECT_NEAR(carved->GetPoint(0, carved->GetPartPointNumber(0) - 1).X, 4, 1e-9);
  EXPECT_NEAR(carved->GetPoint(1, 0).X, 6, 1e-9);
  EXPECT_NEAR(carved->PolylineLength(false), 16, 1e-9);
  EXPECT_EQ(iso->PartNumber(), 1);
  EXPECT_EQ(iso->PointNumber(), 3);

  std::unique_ptr<TShapeMultipart> none;
  auto far = Polyline({{{50, -1}, {50, 1}}});
  t.BuildIsolineBergstrichs(iso.get(), far.get(), &ticks, 0, false, 2, &none);
  EXPECT_FALSE(none);

  // A Bezier isoline (straight chain) gets its copy whatever happens.
  auto bezier = Polyline({{{0, 0}, {10.0 / 3, 0}, {20.0 / 3, 0}, {10, 0}}});
  std::unique_ptr<TShapeMultipart> copy;
  ticks.clear();
  t.BuildIsolineBergstrichs(bezier.get(), l1.get(), &ticks, 0, true, 2, &copy);
  ASSERT_EQ(ticks.size(), 1u);
  EXPECT_NEAR(ticks[0]->Position().X, 5, 1e-6);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->PartNumber(), 2);
}

std::unique_ptr<TTriangulation> IntegerModel(int NX, int NY, double Step,
                                             const std::function<double(double, double)>& Z) {
  auto t = std::make_unique<TTriangulation>();
  t->SetUseProgress(false);
  t->SetDataFormat(tfInteger);
  for (int i = 0; i <= NX; ++i)
    for (int j = 0; j <= NY; ++j) t->AddSource({i * Step, j * Step}, Z(i * Step, j * Step), 0, false);
  t->Build(false);
  return t;
}

// Iso-slopes over a flat floor that breaks into a 45° slope at x = 50: the
// 30° line lies in the ribs around the break, levels outside the cap go,
// and the heights and their frame come back.
TEST(TrnIsoslopes, SlopeFieldAndFrameRestored) {
  auto t = IntegerModel(10, 6, 10, [](double X, double) { return X <= 50 ? 0 : X - 50; });
  std::vector<int32_t> heights;
  for (int32_t i = 0; i < t->Nodes()->Count(); ++i) heights.push_back(t->Nodes()->GetItem(i)->FZ);
  const double orgZ = t->ModelOrgZ(), scaleZ = t->MIScaleZ();
  TDoubleDynArray slopes{-5, 30, 95};
  TTriangulation::TIsolineList lines;
  t->BuildIsoslopes(slopes, lines, smDegrees, false, skLine, ecNull, 1, beNone);
  EXPECT_EQ(slopes, (TDoubleDynArray{30}));
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_TRUE(lines[0]);
  for (const TModelPointDynArray& part : lines[0]->Points())
    for (const TModelPoint& p : part) {
      // Only the nodes at the break lie between flat and 45°.
      EXPECT_GE(p.X, 40);
      EXPECT_LE(p.X, 60);
    }
  for (int32_t i = 0; i < t->Nodes()->Count(); ++i) {
    TTrnNode* n = t->Nodes()->GetItem(i);
    EXPECT_EQ(n->FZ, heights[size_t(i)]);
    // The tags keep whole degrees.
    if (n->PositionX() < 45) EXPECT_EQ(n->Tag(), 0);
    if (n->PositionX() > 55) EXPECT_EQ(n->Tag(), 45);
  }
  EXPECT_EQ(t->ModelOrgZ(), orgZ);
  EXPECT_EQ(t->MIScaleZ(), scaleZ);

  // Bands run from the flattest to the steepest node slope.
  slopes = {30};
  t->BuildIsoslopes(slopes, lines, smDegrees, true, skLine, ecNull, 1, beNone);
  EXPECT_EQ(slopes, (TDoubleDynArray{0, 30, 45}));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(lines[0] && lines[1]);
}

// A square pyramid turned by 45°: four faces falling to 45°, 135°, 225° and
// 315°, away from any delimiter below.
std::unique_ptr<TTriangulation> Pyramid() {
  auto t = std::make_unique<TTriangulation>();
  t->SetUseProgress(false);
  t->SetDataFormat(tfInteger);
  for (TModelPoint p : {TModelPoint{50, 0}, {100, 50}, {50, 100}, {0, 50}}) t->AddSource(p, 0, 0, false);
  t->AddSource({50, 50}, 100, 0, false);
  t->Build(false);
  return t;
}

TEST(TrnIsoexpos, ClassesByDirection) {
  auto t = Pyramid();
  ASSERT_EQ(t->Triangles()->Count(), 4);
  struct TCase {
    TDoubleDynArray Delimiters, Sorted;
    std::vector<double> Areas;
  };
  const TCase cases[] = {
      // Four classes of equal area around the compass, none flat.
      {{0, 90, 180, 270}, {0, 90, 180, 270}, {0, 1250, 1250, 1250, 1250}},
      // Normalised and sorted; nothing between the two equal delimiters.
      {{-90, 90, 450}, {90, 90, 270}, {0, 2500, 0, 2500}},
      // One delimiter: all sloped ground one class.
      {{10}, {10}, {0, 5000}},
  };
  for (const TCase& c : cases) {
    TDoubleDynArray d = c.Delimiters;
    TTriangulation::TIsolineList zones;
    t->BuildIsoexpos(d, zones, 0, smDegrees);
    EXPECT_EQ(d, c.Sorted);
    ASSERT_EQ(zones.size(), c.Areas.size());
    for (size_t k = 0; k < zones.size(); ++k) {
      ASSERT_TRUE(zones[k]);
      EXPECT_NEAR(zones[k]->PolygonSquare(false), c.Areas[k], 1e-6) << k;
    }
  }
  // Too gentle for the minimum slope: flat; a hidden face is classed but not outlined.
  TDoubleDynArray d{0, 90, 180, 270};
  TTriangulation::TIsolineList zones;
  t->BuildIsoexpos(d, zones, 75, smDegrees);
  EXPECT_NEAR(zones[0]->PolygonSquare(false), 5000, 1e-6);
  t->Triangles()->GetItem(0)->SetVisible(false);
  t->BuildIsoexpos(d, zones, 0, smDegrees);
  double sum = 0;
  for (auto& z : zones) sum += z->PolygonSquare(false);
  EXPECT_NEAR(sum, 3750, 1e-6);
  EXPECT_GE(t->Triangles()->GetItem(0)->Tag(), 0);
}

}  // namespace trn_slopes_test
}  // namespace tavex
