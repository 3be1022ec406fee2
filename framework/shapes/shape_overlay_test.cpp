/*
 * Tests the polygon overlay by comparing intersection, union, difference and symmetric difference
 * with GEOS, by area and, for the listed cases, also by probe points. Two area measures are used:
 * the shape's own, and a signed one that relies on the turn of the rings. Further tests pin the
 * answers given without a net, the refusal of other shapes, shared edges, the result's class and
 * the registered road. That road is process-wide state, so the test that sets it also clears it.
 */
#include "framework/shapes/shape_overlay.h"

#include <geos_c.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "core/geometry/polygons.h"
#include "core/geometry/rects.h"
#include "framework/shapes/overlay_test_cases.h"
#include "testing/printers.h"

namespace tavex {
namespace overlaytest {

using namespace overlay_test_cases;

// Signed ring areas added up: the overlay's rings run outer clockwise and
// holes counter-clockwise, so the sum is the even-odd area (negated).
bool SameRing(const TPts& A, const TPts& B) {
  // Start vertex, direction and, in SameRings, the order of the rings all matter, which suits
  // results that are copied or appended unchanged.
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i)
    if (A[i].X != B[i].X || A[i].Y != B[i].Y) return false;
  return true;
}
bool SameRings(const TRings& A, const TRings& B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i)
    if (!SameRing(A[i], B[i])) return false;
  return true;
}

// The shoelace sum is negative for a clockwise ring, so the sign is turned at the end. A clockwise
// 10 by 10 ring with a counter-clockwise 2 by 2 hole adds -200 + 8 and gives 96; a hole turned the
// wrong way would give 104 and fail.
double TracedArea(const TShapeMultipart& S) {
  double area = 0;
  for (const TPts& ring : S.Points()) {
    for (size_t i = 0; i < ring.size(); ++i) {
      const TModelPoint& a = ring[i];
      const TModelPoint& b = ring[(i + 1) % ring.size()];
      area += a.X * b.Y - b.X * a.Y;
    }
  }
  return -area / 2;
}

TEST(PolygonOverlay, AreasAndProbePointsAgreeWithGeos) {
  TOverlayGeos geos;
  // One generator serves all cases and operations, so adding or moving a case shifts the probe
  // points of those after it.
  std::mt19937 random(1982);
  for (const TOverlayCase& c : OverlayCases()) {
    auto a = TShapePolygon::CreateNew(c.A);
    auto b = TShapePolygon::CreateNew(c.B);
    GEOSGeometry* ga = geos.Polygon(c.A);
    GEOSGeometry* gb = geos.Polygon(c.B);
    ASSERT_TRUE(GEOSisValid_r(geos.H, ga) && GEOSisValid_r(geos.H, gb)) << c.Name;
    const TModelRect bounds = UnionModelRects(a->CalcBounds(), b->CalcBounds());
    std::uniform_real_distribution<double> px(bounds.Xmin - 1, bounds.Xmax + 1);
    std::uniform_real_distribution<double> py(bounds.Ymin - 1, bounds.Ymax + 1);
    for (TOverlayOperation op : {oopAnd, oopOr, oopDif, oopXor}) {
      SCOPED_TRACE(std::string(c.Name) + " " + OperationName(op));
      // Calling the wrappers and not PolygonOverlay also covers their choice of road; with none
      // registered they end in the overlay.
      std::unique_ptr<TShapeMultipart> ours =
          op == oopAnd ? PolygonAnd(a.get(), b.get())
                       : op == oopOr ? PolygonOr(a.get(), b.get())
                                     : op == oopDif ? PolygonDif(a.get(), b.get()) : PolygonXor(a.get(), b.get());
      ASSERT_TRUE(ours);
      EXPECT_TRUE(ours->IsConsistent());
      GEOSGeometry* expected = GeosOperation(geos, ga, gb, op);
      const double area = geos.Area(expected);
      // Rings joined without a net keep their input turn: measure those by
      // the even-odd rule of the shape itself.
      const double traced = ours->PolygonSquare(false);
      // The net puts every node on a grid of 1e-10 of the extent, so the
      // error scales with the inputs, not with a tiny result.
      const double extent = std::max(bounds.Xmax - bounds.Xmin, bounds.Ymax - bounds.Ymin);
      const double tolerance = 1e-9 * std::max(area, extent * extent);
      EXPECT_NEAR(traced, area, tolerance);
      // This repeats the bounds test PolygonOverlay makes before joining two separate polygons as
      // given, so a change to that shortcut has to be made here too.
      if (ours->PartNumber() > 0 && !(op == oopOr && !ModelRectsIntersect(a->CalcBounds(), b->CalcBounds(), true))) {
        EXPECT_NEAR(TracedArea(*ours), area, tolerance) << "rings in the net's turn";
      }
      GEOSGeometry* boundary = GEOSBoundary_r(geos.H, expected);
      for (int i = 0; i < 200; ++i) {
        const TModelPoint p{px(random), py(random)};
        GEOSGeometry* point = GEOSGeom_createPointFromXY_r(geos.H, p.X, p.Y);
        double distance = 0;
        GEOSDistance_r(geos.H, point, boundary, &distance);
        // Probes within 1e-9 of the outline are skipped, as rounding may put them on either side.
        // An empty result has no outline to measure from, so it is let through and each probe must
        // then lie outside.
        if (GEOSisEmpty_r(geos.H, boundary) || distance > 1e-9) {
          // GEOS predicates answer 1 for true, 0 for false and 2 for an error, so an error counts
          // as outside here.
          const bool inside = GEOSContains_r(geos.H, expected, point) == 1;
          EXPECT_EQ(ours->IsPointInsidePolygon(p, false), inside) << p.X << " " << p.Y;
        }
        GEOSGeom_destroy_r(geos.H, point);
      }
      GEOSGeom_destroy_r(geos.H, boundary);
      GEOSGeom_destroy_r(geos.H, expected);
    }
    GEOSGeom_destroy_r(geos.H, ga);
    GEOSGeom_destroy_r(geos.H, gb);
  }
}

// Two rings about one centre, the second turned by half a step, whose radii
// wander a step either way: the outlines cross about once a vertex, so the
// side of each run of ribs flips at thousands of crossing nodes, and a
// large result ring holds most points the tracing tests.
TEST(PolygonOverlay, OutlinesCrossingAtEveryFewVerticesAgreeWithGeos) {
  TOverlayGeos geos;
  std::mt19937 random(7);
  const int n = 3000;
  const double step = 2 * std::numbers::pi * 80 / n;
  const TPts ra = RandomStar(random, 0, 0, n, 80 - step, 80 + step);
  TPts rb;
  std::uniform_real_distribution<double> radius(80 - step, 80 + step);
  for (int i = 0; i < n; ++i) {
    const double a = -2 * std::numbers::pi * (i + 0.5) / n, r = radius(random);
    rb.push_back({r * std::cos(a), r * std::sin(a)});
  }
  auto a = TShapePolygon::CreateNew(TRings{ra});
  auto b = TShapePolygon::CreateNew(TRings{rb});
  GEOSGeometry* ga = geos.Polygon(TRings{ra});
  GEOSGeometry* gb = geos.Polygon(TRings{rb});
  for (TOverlayOperation op : {oopAnd, oopOr, oopDif, oopXor}) {
    SCOPED_TRACE(OperationName(op));
    std::unique_ptr<TShapeMultipart> ours = PolygonOverlay(a.get(), b.get(), op);
    ASSERT_TRUE(ours);
    GEOSGeometry* expected = GeosOperation(geos, ga, gb, op);
    const double area = geos.Area(expected);
    EXPECT_NEAR(ours->PolygonSquare(false), area, 1e-9 * 160 * 160);
    EXPECT_NEAR(TracedArea(*ours), area, 1e-9 * 160 * 160) << "rings in the net's turn";
    GEOSGeom_destroy_r(geos.H, expected);
  }
  GEOSGeom_destroy_r(geos.H, ga);
  GEOSGeom_destroy_r(geos.H, gb);
}

TEST(PolygonOverlay, ShortcutsWithoutANet) {
  auto a = TShapePolygon::CreateNew(TRings{Rect(0, 0, 10, 10)});
  auto far = TShapePolygon::CreateNew(TRings{Rect(20, 0, 30, 10)});
  EXPECT_FALSE(PolygonAnd(a.get(), nullptr));
  EXPECT_FALSE(PolygonAnd(nullptr, a.get()));
  EXPECT_FALSE(PolygonDif(nullptr, a.get()));
  EXPECT_FALSE(PolygonOverlay(nullptr, nullptr, oopOr));
  // Intersection is left out because it gives nil when a polygon is missing; these operations
  // treat the missing one as empty and return a separate copy of the other.
  for (auto op : {oopOr, oopDif, oopXor, oopFragment}) {
    auto copy = PolygonOverlay(a.get(), nullptr, op);
    ASSERT_TRUE(copy) << op;
    EXPECT_NE(copy.get(), a.get());
    EXPECT_TRUE(SameRings(copy->Points(), a->Points()));
  }
  EXPECT_TRUE(SameRings(PolygonOverlay(nullptr, a.get(), oopXor)->Points(), a->Points()));
  EXPECT_FALSE(PolygonOverlay(a.get(), far.get(), TOverlayOperation(5)));

  // Apart: the union holds both shapes' parts as given; the difference is the first.
  auto both = PolygonOr(a.get(), far.get());
  EXPECT_EQ(both->GetShapeType(), 5);
  EXPECT_TRUE(SameRings(both->Points(), TRings{Rect(0, 0, 10, 10), Rect(20, 0, 30, 10)}));
  EXPECT_TRUE(SameRings(PolygonDif(a.get(), far.get())->Points(), a->Points()));
  // Intersection has no shortcut for polygons lying apart: it runs through the net, where no rib
  // lies inside the other polygon, and comes back as a shape without parts. A missing polygon
  // gives nil instead.
  auto none = PolygonAnd(a.get(), far.get());
  ASSERT_TRUE(none);
  EXPECT_EQ(none->PartNumber(), 0);
}

TEST(PolygonOverlay, RefusesShapesThatAreNoPolygons) {
  auto a = TShapePolygon::CreateNew(TRings{Rect(0, 0, 10, 10)});
  auto line = TShapePolyline::CreateNew(TRings{Rect(0, 0, 10, 10)});
  for (auto op : {oopAnd, oopOr, oopDif, oopXor, oopFragment}) {
    try {
      PolygonOverlay(a.get(), line.get(), op);
      ADD_FAILURE() << op;
    } catch (const EShapeError& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Данная операция может быть применена только для полигонов"));
    }
    // The kind check comes before the shortcuts, so a line is refused even when the second polygon
    // is missing and a copy or nil would otherwise be returned.
    EXPECT_THROW(PolygonOverlay(line.get(), nullptr, op), EShapeError);
  }
}

TEST(PolygonOverlay, SharedEdgesAndFragments) {
  auto a = TShapePolygon::CreateNew(TRings{Rect(0, 0, 1, 1)});
  auto b = TShapePolygon::CreateNew(TRings{Rect(1, 0, 2, 1)});
  auto united = PolygonOr(a.get(), b.get());
  ASSERT_EQ(united->PartNumber(), 1);
  // The ends of the shared edge stay as vertices: the dropped edge still
  // meets them in the net.
  EXPECT_EQ(united->GetPartPointNumber(0), 6);
  EXPECT_NEAR(TracedArea(*united), 2, 2e-9);
  // The squares lie on opposite sides of the edge x = 1, so its two usage counts get opposite
  // signs. Difference keeps such an edge; union and intersection drop it, which leaves the
  // intersection no ribs at all.
  EXPECT_EQ(PolygonAnd(a.get(), b.get())->PartNumber(), 0);
  EXPECT_NEAR(TracedArea(*PolygonDif(a.get(), b.get())), 1, 1e-9);

  // Half-shifted squares: the rings of the symmetric difference, then the overlap.
  auto c = TShapePolygon::CreateNew(TRings{Rect(0, 0, 10, 10)});
  auto d = TShapePolygon::CreateNew(TRings{Rect(5, 5, 15, 15)});
  // The overlap is 5 * 5 = 25 and the symmetric difference 100 + 100 - 2 * 25 = 150. Fragments
  // hold both, the difference's rings first, so their indices match.
  auto xorred = PolygonXor(c.get(), d.get());
  auto overlap = PolygonAnd(c.get(), d.get());
  auto fragments = PolygonFragment(c.get(), d.get());
  ASSERT_EQ(fragments->PartNumber(), xorred->PartNumber() + overlap->PartNumber());
  for (int32_t i = 0; i < xorred->PartNumber(); ++i) EXPECT_TRUE(SameRing(fragments->Points()[size_t(i)], xorred->Points()[size_t(i)]));
  EXPECT_TRUE(SameRing(fragments->Points().back(), overlap->Points()[0]));
  EXPECT_NEAR(TracedArea(*overlap), 25, 25e-9);
  EXPECT_NEAR(TracedArea(*xorred), 150, 150e-9);
}

TEST(PolygonOverlay, ResultClassAndValues) {
  const TRings ra{Rect(0, 0, 10, 10)};
  const TRings rb{Rect(5, 5, 15, 15)};
  auto a = TShapePolygonMZ::CreateNewMZ(ra, TDoubleDynMatrix{{1, 2, 3, 4}}, TDoubleDynMatrix{{10, 20, 30, 40}});
  auto b = TShapePolygonMZ::CreateNewMZ(rb, TDoubleDynMatrix{{5, 6, 7, 8}}, TDoubleDynMatrix{{50, 60, 70, 80}});
  auto r = PolygonOr(a.get(), b.get());
  EXPECT_EQ(r->GetShapeType(), 15);
  ASSERT_TRUE(r->PMs() && r->PZs());
  // The corner (0, 0) of the first keeps its measure 1 and height 10.
  bool found = false;
  // The test does not rely on where the traced ring starts, so it searches for the corner; without
  // the found flag a missing corner would pass with nothing compared.
  for (int32_t i = 0; i < r->GetPartPointNumber(0); ++i)
    if (r->GetPoint(0, i).X == 0 && r->GetPoint(0, i).Y == 0) {
      found = true;
      EXPECT_EQ(r->GetPointM(0, i), 1);
      EXPECT_EQ(r->GetPointZ(0, i), 10);
    }
  EXPECT_TRUE(found);
  auto m = TShapePolygonM::CreateNewM(ra, TDoubleDynMatrix{{1, 2, 3, 4}});
  auto plain = TShapePolygon::CreateNew(rb);
  EXPECT_EQ(PolygonAnd(m.get(), plain.get())->GetShapeType(), 5);
}

// Throwing shows which way a call went: OverlayByRoad turns the exception into nil, so a shape
// coming back means the overlay did the work.
std::unique_ptr<TShapeMultipart> RefusingRoad(const TShapeMultipart*, const TShapeMultipart*, TOverlayOperation) {
  throw EShapeError(QStringLiteral("road failed"));
}

TEST(PolygonOverlay, AnotherRoadTakesBothPolygonsOnly) {
  auto a = TShapePolygon::CreateNew(TRings{Rect(0, 0, 10, 10)});
  auto b = TShapePolygon::CreateNew(TRings{Rect(5, 5, 15, 15)});
  // The road is shared by the whole process, so this checks that none was left behind, and the
  // reset further down keeps later tests on the overlay.
  ASSERT_EQ(PolygonBooleanRoad(), nullptr);
  SetPolygonBooleanRoad(&RefusingRoad);
  EXPECT_FALSE(PolygonAnd(a.get(), b.get())) << "a failing road gives nil";
  EXPECT_FALSE(PolygonOr(a.get(), b.get()));
  EXPECT_TRUE(PolygonOr(a.get(), nullptr)) << "a missing polygon goes to the overlay";
  EXPECT_TRUE(PolygonXor(a.get(), b.get()));
  SetPolygonBooleanRoad(nullptr);
  EXPECT_TRUE(PolygonAnd(a.get(), b.get()));
}

}  // namespace overlaytest
}  // namespace tavex
