/*
 * Checks cutting, measuring and border filling against answers known from elsewhere: a plane given
 * by a formula, and polygon areas computed by GEOS. PlaneModel builds the shared surface, and each
 * test that uses it makes a fresh one, so changes made in one test do not reach another. Fixed
 * random seeds keep the runs repeatable.
 */
#include <geos_c.h>
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "framework/triangulation/triangulation.h"

namespace tavex {
namespace trn_cuts_test {

// Being linear, it is reproduced up to rounding by any triangulation of its samples, so heights
// can be compared between the nodes as well.
double Plane(double X, double Y) { return 0.3 * X + 0.4 * Y + 10; }

// The plane over [0, 100]² from a jittered grid.
std::unique_ptr<TTriangulation> PlaneModel() {
  auto t = std::make_unique<TTriangulation>();
  t->SetUseProgress(false);
  std::mt19937 random(5);
  std::uniform_real_distribution<double> jitter(-3, 3);
  TUndoManager::Lock(t->UndoManager());
  for (int i = 0; i <= 10; ++i)
    for (int j = 0; j <= 10; ++j) {
      // Border points stay on the grid so that the outline is exactly the square of area 10000.
      // Inner points move by at most 3 in a grid of 10, so neighbours remain at least 4 apart and
      // keep their order.
      const bool border = i == 0 || j == 0 || i == 10 || j == 10;
      const double x = i * 10 + (border ? 0 : jitter(random)), y = j * 10 + (border ? 0 : jitter(random));
      t->AddSource({x, y}, Plane(x, y), 0, false);
    }
  TUndoManager::Unlock(t->UndoManager());
  t->Build(false);
  return t;
}

double GeosAreaInSquare(const TModelPointDynArray& Ring) {
  GEOSContextHandle_t h = GEOS_init_r();
  auto polygon = [&](const TModelPointDynArray& P) {
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h, unsigned(P.size() + 1), 2);
    // GEOS requires a closed ring: at i = P.size() the index wraps to 0 and repeats the first
    // point, hence the sequence length of size + 1.
    for (size_t i = 0; i <= P.size(); ++i) GEOSCoordSeq_setXY_r(h, seq, unsigned(i), P[i % P.size()].X, P[i % P.size()].Y);
    return GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, seq), nullptr, 0);
  };
  GEOSGeometry* a = polygon(Ring);
  GEOSGeometry* b = polygon({{0, 0}, {0, 100}, {100, 100}, {100, 0}});
  GEOSGeometry* c = GEOSIntersection_r(h, a, b);
  double area = 0;
  GEOSArea_r(h, c, &area);
  // The polygons own their rings and the rings their sequences, so destroying the three geometries
  // frees everything; the context has to go last.
  GEOSGeom_destroy_r(h, a);
  GEOSGeom_destroy_r(h, b);
  GEOSGeom_destroy_r(h, c);
  GEOS_finish_r(h);
  return area;
}

TEST(TrnCuts, PolygonSquareOnASlopedPlaneAgreesWithGeos) {
  auto t = PlaneModel();
  // The area on the slope is the flat area times this factor, sqrt(1.25) or about 1.118.
  const double secant = std::sqrt(1 + 0.3 * 0.3 + 0.4 * 0.4);
  const std::vector<TModelPointDynArray> rings{
      {{20.5, 20.5}, {20.5, 70.3}, {61.7, 81.2}, {80.1, 30.4}},            // inside
      {{-20, 40}, {30, 130}, {120, 90}, {70, -15}},                        // over the border
      {{33.3, 33.3}, {33.3, 66.6}, {50, 40}, {66.6, 66.6}, {66.6, 33.3}},  // concave
  };
  for (const TModelPointDynArray& ring : rings) {
    SCOPED_TRACE(ring.size());
    auto polygon = TShapePolygon::CreateNew(ring);
    double flat = 0, spatial = 0;
    ASSERT_TRUE(t->PolygonSquare(polygon.get(), flat, spatial));
    const double expected = GeosAreaInSquare(ring);
    EXPECT_NEAR(flat, expected, expected * 1e-6);
    EXPECT_NEAR(spatial, expected * secant, expected * 1e-6);
  }
  // Outside the model: nothing.
  auto far = TShapePolygon::CreateNew(TModelPointDynArray{{200, 200}, {200, 300}, {300, 300}});
  // Starting from 1 proves that a failing call still resets both outputs.
  double flat = 1, spatial = 1;
  EXPECT_FALSE(t->PolygonSquare(far.get(), flat, spatial));
  EXPECT_EQ(flat + spatial, 0);
}

TEST(TrnCuts, CutKeepsTheFrameAndTheHeights) {
  auto t = PlaneModel();
  TModelRect rect;
  rect.Xmin = 12.5, rect.Ymin = 30.25, rect.Xmax = 57.75, rect.Ymax = 88;
  auto cut = t->CutByRect(rect);
  ASSERT_TRUE(cut);
  // Compared exactly, because the cut takes over the frame of the source instead of computing its
  // own.
  EXPECT_EQ(cut->ModelOrgX(), t->ModelOrgX());
  EXPECT_EQ(cut->IMScaleY(), t->IMScaleY());
  EXPECT_EQ(cut->MIScaleZ(), t->MIScaleZ());
  EXPECT_TRUE(cut->Verify(true));
  double flat = 0, spatial = 0;
  cut->CalcSquare(flat, spatial);
  // The sides are 57.75 − 12.5 = 45.25 and 88 − 30.25 = 57.75.
  EXPECT_NEAR(flat, 45.25 * 57.75, 1e-6);
  std::mt19937 random(2);
  std::uniform_real_distribution<double> u(0, 1);
  for (int i = 0; i < 50; ++i) {
    // The samples keep 0.01 from the left and lower edges and 0.04 from the others, so rounding at
    // the cut cannot put one outside.
    const TModelPoint p{rect.Xmin + 0.01 + u(random) * 45.2, rect.Ymin + 0.01 + u(random) * 57.7};
    double h = 0;
    ASSERT_TRUE(cut->HeightAtPoint(p, h)) << p.X << ", " << p.Y;
    EXPECT_NEAR(h, Plane(p.X, p.Y), 1e-6);
  }
  // The source is unchanged.
  double sourceFlat = 0;
  t->CalcSquare(sourceFlat, spatial);
  EXPECT_NEAR(sourceFlat, 10000, 1e-6);
}

TEST(TrnCuts, RectangleInsideOneTriangleAndFailures) {
  TTriangulation t;
  t.SetUseProgress(false);
  TUndoManager::Lock(t.UndoManager());
  for (TModelPoint p : {TModelPoint{0, 0}, {100, 0}, {0, 100}}) t.AddSource(p, 1, 0, false);
  TUndoManager::Unlock(t.UndoManager());
  t.Build(false);
  ASSERT_EQ(t.Triangles()->Count(), 1);
  TModelRect small;
  small.Xmin = 10, small.Ymin = 10, small.Xmax = 20, small.Ymax = 20;
  // The square holds no node, and its farthest corner (20, 20) is well short of the long side x +
  // y = 100, so no rib meets it either.
  EXPECT_EQ(t.ExtractPartInRect(small, {}, false), nullptr);
  EXPECT_EQ(t.CutByRect(small), nullptr);
  EXPECT_THROW(t.CutByPolygons({}), ETrnException);
  TModelRect flat = small;
  // Zero height: a rectangle without area raises, unlike one that merely touches no triangle.
  flat.Ymax = flat.Ymin;
  EXPECT_THROW(t.ExtractPartInRect(flat, {}, false), Exception);
  TTriangulation empty;
  EXPECT_THROW(empty.ExtractPartInRect(small, {}, false), Exception);
}

TEST(TrnCuts, ConvexBorderFillsConcaveCornersWithHiddenTriangles) {
  auto t = PlaneModel();
  // An L-shaped part: hide the upper right quarter and take the rest.
  for (int32_t i = 0; i < t->Triangles()->Count(); ++i) {
    TTrnTriangle* tr = t->Triangles()->GetItem(i);
    const TModelPoint c = tr->ModelCentroid();
    if (c.X > 50 && c.Y > 50) tr->SetKind(trkExternal);
  }
  t->DeleteExternalTriangles();
  TModelRect all;
  all.Xmin = 0, all.Ymin = 0, all.Xmax = 100, all.Ymax = 100;
  auto part = t->ExtractPartInRect(all, {}, true);
  ASSERT_TRUE(part);
  EXPECT_TRUE(part->Verify(true));
  int32_t fillers = 0;
  double hull = 0;
  for (int32_t i = 0; i < part->Triangles()->Count(); ++i) {
    TTrnTriangle* tr = part->Triangles()->GetItem(i);
    hull += tr->Square();
    if (tr->Kind() == trkExternal && !tr->Visible()) ++fillers;
  }
  EXPECT_GT(fillers, 0);
  // The L covers about 7500. Its convex hull adds half of the missing quarter, 2500 / 2 = 1250,
  // for about 8750; the bound of 8500 leaves room for the ragged inner edge.
  EXPECT_GT(hull, 7500 + 1000);
}

}  // namespace trn_cuts_test
}  // namespace tavex
