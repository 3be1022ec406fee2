#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "core/geometry/rects.h"
#include "framework/triangulation/triangulation.h"

namespace tavex {
namespace trn_queries_test {

// Random points on the plane z = 2x − y + 7 (integer values, so every
// format holds them exactly), with the corners of the square.
std::unique_ptr<TTriangulation> Plane(TTriangulationFormat Format) {
  auto t = std::make_unique<TTriangulation>();
  t->SetDataFormat(Format);
  t->SetUseProgress(false);
  std::mt19937 random(11);
  std::uniform_int_distribution<int> coord(0, 1000);
  TUndoManager::Lock(t->UndoManager());
  for (TModelPoint p : {TModelPoint{0, 0}, {1000, 0}, {0, 1000}, {1000, 1000}}) t->AddSource(p, 2 * p.X - p.Y + 7, 0, false);
  for (int i = 0; i < 60; ++i) {
    const double x = coord(random), y = coord(random);
    t->AddSource({x, y}, 2 * x - y + 7, 0, false);
  }
  TUndoManager::Unlock(t->UndoManager());
  t->Build(false);
  return t;
}

TEST(TrnQueries, PlanesInEveryFormat) {
  for (TTriangulationFormat format : {tfInteger, tfSingle, tfDouble}) {
    SCOPED_TRACE(int(format));
    std::unique_ptr<TTriangulation> t = Plane(format);
    ASSERT_TRUE(t->Built());
    // Heights span about 3000; the floating formats place nodes on a grid of
    // 1e-9 of the extent.
    const double tolerance = format == tfInteger ? 1e-9 : 3000 * 1e-8;
    std::mt19937 random(5);
    std::uniform_real_distribution<double> coord(0, 1000);
    std::vector<TModelPoint> points{{0, 0}, {1000, 1000}, {500, 0}};
    for (int i = 0; i < 40; ++i) points.push_back({coord(random), coord(random)});
    // Every node and the middle of every rib, where a lookup could pick
    // either neighbour.
    for (int32_t i = 0; i < t->Triangles()->Count(); ++i) {
      TTrnTriangle* tr = t->Triangles()->GetItem(i);
      points.push_back(tr->P[0]->Position());
      points.push_back({(tr->P[0]->PositionX() + tr->P[1]->PositionX()) / 2,
                        (tr->P[0]->PositionY() + tr->P[1]->PositionY()) / 2});
    }
    for (const TModelPoint& p : points) {
      double h = 0;
      ASSERT_TRUE(t->HeightAtPoint(p, h)) << p.X << ", " << p.Y;
      // On the model's border the nine samples are one-sided: their median
      // moves by up to the slope times the sample spacing (1e-8 of the extent).
      const bool border = p.X == 0 || p.Y == 0 || p.X == 1000 || p.Y == 1000;
      EXPECT_NEAR(h, 2 * p.X - p.Y + 7, border ? 5e-5 : tolerance) << p.X << ", " << p.Y;
      double slope = 0, exposition = 0;
      ASSERT_TRUE(t->SlopeAtPoint(p, smRadians, nwmSquare, slope));
      EXPECT_NEAR(slope, std::atan(std::sqrt(5.0)), format == tfInteger ? 1e-12 : 1e-7);
      ASSERT_TRUE(t->ExpositionAtPoint(p, 1, smDegrees, nwmAngle, exposition));
      EXPECT_NEAR(exposition, std::atan2(1.0, -2.0) * 180 / M_PI, format == tfInteger ? 1e-9 : 1e-5);
    }
    double h = 5;
    EXPECT_FALSE(t->HeightAtPoint({-1, 500}, h, -9));
    EXPECT_EQ(h, -9);
    TDoublePoint3D n;
    EXPECT_FALSE(t->NormalAtPoint({500, 1001}, nwmSquare, n));
    EXPECT_EQ(n.Z, 0);
    double lo = 0, hi = 0;
    ASSERT_TRUE(t->FindHeightModelRange(lo, hi, true));
    EXPECT_NEAR(lo, -993, tolerance);
    EXPECT_NEAR(hi, 2007, tolerance);
  }
}

TEST(TrnQueries, PyramidFacesAndAreas) {
  TTriangulation t;
  t.SetDataFormat(tfInteger);
  for (TModelPoint p : {TModelPoint{0, 0}, {100, 0}, {100, 100}, {0, 100}}) t.AddSource(p, 0, 0, false);
  t.AddSource({50, 50}, 50, 0, false);
  t.Build(false);
  ASSERT_EQ(t.Triangles()->Count(), 4);
  struct TFace {
    TModelPoint At;
    double Exposition;
  } faces[] = {{{80, 50}, 0}, {{50, 80}, 90}, {{20, 50}, 180}, {{50, 20}, 270}};
  for (const TFace& f : faces)
    for (TNodeWeightMode mode : {nwmSquare, nwmAngle, nwmLengths, nwmReverse, nwmRootCos}) {
      double e = -1;
      ASSERT_TRUE(t.ExpositionAtPoint(f.At, 0, smDegrees, mode, e)) << f.Exposition << " " << int(mode);
      // The reverse weighting looks at the next corner only, so it is not
      // symmetric about the face's middle.
      const double off = std::fabs(std::remainder(e - f.Exposition, 360.0));
      EXPECT_LT(off, mode == nwmReverse ? 10 : 1e-9) << int(mode);
    }
  double h = 0;
  ASSERT_TRUE(t.HeightAtPoint({50, 50}, h));
  EXPECT_DOUBLE_EQ(h, 50);
  ASSERT_TRUE(t.HeightAtPoint({75, 50}, h));
  EXPECT_DOUBLE_EQ(h, 25);

  double flat = 0, spatial = 0;
  t.CalcSquare(flat, spatial);
  EXPECT_DOUBLE_EQ(flat, 10000);
  // Each face: base 100, slant height √(50² + 50²).
  EXPECT_NEAR(spatial, 4 * 100 * std::sqrt(5000.0) / 2, 1e-6);

  // A flat model has no exposition, whatever the threshold.
  TTriangulation level;
  level.SetDataFormat(tfInteger);
  for (TModelPoint p : {TModelPoint{0, 0}, {100, 0}, {0, 100}}) level.AddSource(p, 3, 0, false);
  level.Build(false);
  double e = 7;
  EXPECT_FALSE(level.ExpositionAtPoint({10, 10}, -1, smDegrees, nwmSquare, e));
  EXPECT_EQ(e, 0);

  // Hidden triangles: only visible ones answer when asked.
  for (int32_t i = 0; i < t.Triangles()->Count(); ++i) t.Triangles()->GetItem(i)->SetVisible(false);
  EXPECT_FALSE(t.HeightAtPoint({75, 50}, h, -1, nullptr, true));
  EXPECT_EQ(h, -1);
  TTrnTriangle* under = nullptr;
  EXPECT_TRUE(t.HeightAtPoint({75, 50}, h, -1, &under, false));
  EXPECT_NE(under, nullptr);
  double lo = 0, hi = 0;
  EXPECT_FALSE(t.FindHeightModelRange(lo, hi, true));
  EXPECT_TRUE(t.FindHeightModelRange(lo, hi, false));
  EXPECT_EQ(hi, 50);
}

TEST(TrnQueries, BoundsAndHiding) {
  TTriangulation t;
  t.SetDataFormat(tfInteger);
  EXPECT_GT(t.BoundsRect(true, true, true, true, true, true, true).Xmin,
            t.BoundsRect(true, true, true, true, true, true, true).Xmax);
  // A fan of slivers along the bottom of a square.
  for (TModelPoint p : {TModelPoint{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}) t.AddSource(p, 0, 0, false);
  for (int x = 100; x < 1000; x += 100) t.AddSource({double(x), 3}, 0, 0, false);
  t.AddSource({500, 500}, 0, 0, false);
  t.Build(false);
  const TModelRect nodes = t.BoundsRect(false, false, false, true, false, false, false);
  EXPECT_EQ(nodes.Xmin, 0);
  EXPECT_EQ(nodes.Ymax, 1000);
  t.Sources()->GetItem(0)->SetVisible(false);
  EXPECT_EQ(t.BoundsRect(true, false, false, false, false, false, false).Ymin, 0);
  const TModelRect visible = t.BoundsRect(true, false, false, false, false, false, false);
  EXPECT_EQ(visible.Xmin, 0);
  EXPECT_EQ(t.BoundsRect(true, false, false, false, false, false, true).Xmin, 0);

  const int32_t hidden = t.HideBoundaryTriangles(0.05, true);
  EXPECT_GT(hidden, 0);
  int invisible = 0;
  for (int32_t i = 0; i < t.Triangles()->Count(); ++i) invisible += !t.Triangles()->GetItem(i)->Visible();
  EXPECT_EQ(invisible, hidden);
  EXPECT_EQ(t.HideBoundaryTriangles(0.05, true), 0);
  EXPECT_GT(t.HideLongTriangles(900), 0);
  EXPECT_EQ(t.HideLongTriangles(900), 0);
}

TEST(TrnQueries, Picking) {
  TTriangulation t;
  t.SetDataFormat(tfInteger);
  for (TModelPoint p : {TModelPoint{0, 0}, {20, 0}, {20, 20}, {0, 20}, {10, 10}}) t.AddSource(p, 0, 0, false);
  auto* line = static_cast<TTrnBreak*>(t.Breaks()->Add());
  const TDoublePoint3D ends[2] = {{0, 11, 0}, {20, 11, 0}};
  line->SetAllPoints(ends);
  t.Build(false);
  TTriangulation::TPickKinds kinds;
  kinds.Nodes = kinds.Breaks = true;
  // The line is nearer, but nodes are searched first.
  TTrnFigure* picked = t.GetObjectAtPoint({10, 10.8}, 1, kinds);
  ASSERT_NE(picked, nullptr);
  EXPECT_EQ(picked->GetElementKind(), 4);
  EXPECT_EQ(t.GetObjectAtPoint({5, 10.9}, 1, kinds), line);
  EXPECT_EQ(t.GetObjectAtPoint({5, 5}, 1, kinds), nullptr);
  TFigurePack items;
  kinds.Sources = true;
  t.GetObjectsAtPoint({10, 10.8}, 1, &items, kinds);
  EXPECT_EQ(items.Count(), 3);  // the node, its source and the line
  TTriangulation::TPickKinds triangles;
  triangles.Triangles = true;
  t.GetObjectsAtRect(ModelRect(1, 1, 2, 2), &items, triangles);
  EXPECT_GE(items.Count(), 1);
  EXPECT_LT(items.Count(), t.Triangles()->Count());
  t.Triangles()->GetItem(0)->SetKind(trkExternal);
  t.GetObjectsAtRect(ModelRect(-1, -1, 30, 30), &items, triangles);
  EXPECT_EQ(items.Count(), t.Triangles()->Count() - 1);

  // The rib between two surface triangles under a point.
  TTrnTriangle *t1 = nullptr, *t2 = nullptr;
  int32_t l1 = 0, l2 = 0;
  TTrnRib* hard = nullptr;
  // Just inside a surface triangle beside the middle of an inner rib.
  TModelPoint beside{};
  for (int32_t i = 0; i < t.Triangles()->Count() && beside.X == 0; ++i) {
    TTrnTriangle* tr = t.Triangles()->GetItem(i);
    if (tr->Kind() != trkNormal) continue;
    for (int32_t e = 0; e < 3; ++e)
      if (tr->T[size_t(e)] && tr->T[size_t(e)]->Kind() == trkNormal) {
        const TModelPoint a = tr->P[size_t((e + 1) % 3)]->Position(), b = tr->P[size_t((e + 2) % 3)]->Position();
        const TModelPoint c = tr->ModelCentroid();
        const TModelPoint m{(a.X + b.X) / 2, (a.Y + b.Y) / 2};
        const double d = std::hypot(c.X - m.X, c.Y - m.Y);
        beside = {m.X + (c.X - m.X) * 0.1 / d, m.Y + (c.Y - m.Y) * 0.1 / d};
        break;
      }
  }
  ASSERT_TRUE(t.GetSoftRibAtPoint(beside, 0.5, t1, t2, l1, l2, hard));
  EXPECT_EQ(t1->T[size_t(l1)], t2);
  EXPECT_EQ(t2->T[size_t(l2)], t1);
  EXPECT_EQ(hard, t1->R[size_t(l1)]);
  EXPECT_FALSE(t.GetSoftRibAtPoint(beside, 0.05, t1, t2, l1, l2, hard));
  EXPECT_EQ(t1, nullptr);
  EXPECT_FALSE(t.GetSoftRibAtPoint({10, 0.1}, 0.5, t1, t2, l1, l2, hard));
}

}  // namespace trn_queries_test
}  // namespace tavex
