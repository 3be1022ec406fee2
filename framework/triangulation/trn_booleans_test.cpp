#include "framework/triangulation/trn_booleans.h"

#include <geos_c.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <set>
#include <string>

#include "core/geometry/rects.h"
#include "framework/shapes/overlay_test_cases.h"

namespace tavex {
// Named for this file: the test executable compiles its files in batches.
namespace trn_booleans_test {

using namespace overlay_test_cases;

// Every case of the overlay's table through the triangulation: the area and
// the side of random probe points agree with GEOS within the resolution of
// the model's integer grid. Where the two roads answer differently in kind
// (nil against an empty polygon), the case is listed.
TEST(TrnBooleans, OverlayCasesAgreeWithGeos) {
  TOverlayGeos geos;
  std::mt19937 random(1982);
  std::set<std::string> nilForEmpty;
  for (const TOverlayCase& c : OverlayCases()) {
    auto a = TShapePolygon::CreateNew(c.A);
    auto b = TShapePolygon::CreateNew(c.B);
    GEOSGeometry* ga = geos.Polygon(c.A);
    GEOSGeometry* gb = geos.Polygon(c.B);
    const TModelRect bounds = UnionModelRects(a->CalcBounds(), b->CalcBounds());
    const double extent = std::max(bounds.Xmax - bounds.Xmin, bounds.Ymax - bounds.Ymin);
    std::uniform_real_distribution<double> px(bounds.Xmin - 1, bounds.Xmax + 1);
    std::uniform_real_distribution<double> py(bounds.Ymin - 1, bounds.Ymax + 1);
    for (TOverlayOperation op : {oopAnd, oopOr, oopDif}) {
      const char* opName = OperationName(op);
      SCOPED_TRACE(std::string(c.Name) + " " + opName);
      std::unique_ptr<TShapeMultipart> ours = TriangulationPolygonBoolean(a.get(), b.get(), op);
      GEOSGeometry* expected = GeosOperation(geos, ga, gb, op);
      const double area = geos.Area(expected);
      if (!ours) {
        // Nil is the road's empty union or difference.
        EXPECT_NE(op, oopAnd);
        EXPECT_LT(area, 1e-9 * extent * extent);
        nilForEmpty.insert(std::string(c.Name) + " " + opName);
      } else {
        // Node positions are rounded to 1e-9 of the extent.
        EXPECT_NEAR(ours->PolygonSquare(false), area, 1e-6 * extent * extent);
        GEOSGeometry* boundary = GEOSBoundary_r(geos.H, expected);
        for (int i = 0; i < 200; ++i) {
          const TModelPoint p{px(random), py(random)};
          GEOSGeometry* point = GEOSGeom_createPointFromXY_r(geos.H, p.X, p.Y);
          double distance = 0;
          GEOSDistance_r(geos.H, point, boundary, &distance);
          if (GEOSisEmpty_r(geos.H, boundary) || distance > 1e-6 * extent)
            EXPECT_EQ(ours->IsPointInsidePolygon(p, false), GEOSContains_r(geos.H, expected, point) == 1)
                << p.X << " " << p.Y;
          GEOSGeom_destroy_r(geos.H, point);
        }
        GEOSGeom_destroy_r(geos.H, boundary);
      }
      GEOSGeom_destroy_r(geos.H, expected);
    }
    GEOSGeom_destroy_r(geos.H, ga);
    GEOSGeom_destroy_r(geos.H, gb);
  }
  // The only difference in kind: an empty union or difference is nil here,
  // an empty polygon in GEOS (and the overlay).
  for (const std::string& n : nilForEmpty) std::printf("nil for an empty result: %s\n", n.c_str());
}

// The examples of the operations themselves, and the switch in the shapes
// layer.
TEST(TrnBooleans, ExamplesAndTheSwitch) {
  auto square = TShapePolygon::CreateNew(Rect(0, 0, 10, 10));
  auto far = TShapePolygon::CreateNew(Rect(20, 20, 30, 30));
  auto shifted = TShapePolygon::CreateNew(Rect(5, 5, 15, 15));
  auto big = TShapePolygon::CreateNew(Rect(-5, -5, 20, 20));
  auto none = TriangulationPolygonBoolean(square.get(), far.get(), oopAnd);
  ASSERT_TRUE(none);
  EXPECT_EQ(none->PartNumber(), 0);
  auto both = TriangulationPolygonBoolean(square.get(), shifted.get(), oopOr);
  ASSERT_TRUE(both);
  EXPECT_EQ(both->PartNumber(), 1);
  EXPECT_NEAR(both->PolygonSquare(false), 175, 1e-6);
  EXPECT_FALSE(TriangulationPolygonBoolean(square.get(), big.get(), oopDif));

  // The switch is process-wide: put back whatever happens below.
  struct TRestore {
    TPolygonBooleanRoad Before = PolygonBooleanRoad();
    ~TRestore() { SetPolygonBooleanRoad(Before); }
  } restore;
  RegisterTriangulationPolygonBooleans();
  EXPECT_EQ(PolygonBooleanRoad(), &TriangulationPolygonBoolean);
  EXPECT_FALSE(PolygonDif(square.get(), big.get()));
  // Without a second polygon the overlay still answers.
  auto alone = PolygonOr(square.get(), nullptr);
  ASSERT_TRUE(alone);
  EXPECT_NEAR(alone->PolygonSquare(false), 100, 1e-9);
}

}  // namespace trn_booleans_test
}  // namespace tavex
