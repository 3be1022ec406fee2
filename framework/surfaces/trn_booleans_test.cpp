/*
 * Checks polygon And, Or and Dif done by triangulation against GEOS, used here as an independent
 * reference. A table of ring pairs feeds both sides: the same rings become shapes of the framework
 * and GEOS polygons, and the results are compared by area and by which side random points fall on.
 * A second test pins small results worked out by hand, then installs the triangulation as the
 * process-wide road and calls it through the shapes layer. GEOS geometries are freed by hand, and
 * the context they were made in has to outlive them.
 */
#include "framework/surfaces/trn_booleans.h"

#include <geos_c.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <set>
#include <string>

#include "core/geometry/rects.h"

namespace tavex {
// Named for this file: the test executable compiles its files in batches.
namespace trn_booleans_test {

using TPts = TModelPointDynArray;
using TRings = TModelPointDynMatrix;

TPts Rect(double X1, double Y1, double X2, double Y2) { return {{X1, Y1}, {X1, Y2}, {X2, Y2}, {X2, Y1}}; }
// Takes its ring by value, so the caller's ring keeps its turn.
TPts Reversed(TPts P) {
  std::reverse(P.begin(), P.end());
  return P;
}
// Angles step by -360/N degrees, so the ring turns the same way as Rect; 40 points lie 9 degrees
// apart. With positive radii and steadily advancing angles the ring cannot cross itself, however
// the radii fall.
TPts RandomStar(std::mt19937& Random, double Cx, double Cy, int N, double Rmin, double Rmax) {
  std::uniform_real_distribution<double> radius(Rmin, Rmax);
  TPts ring;
  for (int i = 0; i < N; ++i) {
    const double a = -2 * std::numbers::pi * i / N;
    const double r = radius(Random);
    ring.push_back({Cx + r * std::cos(a), Cy + r * std::sin(a)});
  }
  return ring;
}

// In A and B the first ring is the outer one and later rings are holes. Holes appear with either
// turn, so position in the list tells them apart, not direction.
struct TCase {
  const char* Name;
  TRings A, B;
};

// The overlay's own case table.
std::vector<TCase> Cases() {
  // A fixed seed, so that a failing star comes back on the next run.
  std::mt19937 random(82);
  std::vector<TCase> cases{
      {"disjoint", {Rect(0, 0, 10, 10)}, {Rect(20, 20, 25, 25)}},
      {"disjoint bounds overlapping", {{{0, 0}, {0, 10}, {10, 0}}}, {{{6, 6}, {6, 12}, {12, 12}, {12, 6}}}},
      {"touching at a vertex", {Rect(0, 0, 10, 10)}, {Rect(10, 10, 15, 15)}},
      {"sharing an edge", {Rect(0, 0, 10, 10)}, {Rect(10, 0, 20, 10)}},
      {"sharing an edge, same turn", {Rect(0, 0, 10, 10)}, {Reversed(Rect(10, 0, 20, 10))}},
      {"sharing part of an edge", {Rect(0, 0, 10, 10)}, {Rect(10, 5, 20, 15)}},
      {"one inside the other", {Rect(0, 0, 10, 10)}, {Rect(2, 2, 5, 5)}},
      {"inside, touching from within", {Rect(0, 0, 10, 10)}, {Rect(0, 2, 5, 5)}},
      {"identical", {Rect(0, 0, 10, 10)}, {Rect(0, 0, 10, 10)}},
      {"identical, opposite turn", {Rect(0, 0, 10, 10)}, {Reversed(Rect(0, 0, 10, 10))}},
      {"half shifted squares", {Rect(0, 0, 10, 10)}, {Rect(5, 5, 15, 15)}},
      {"hole touching its outer ring", {Rect(0, 0, 10, 10), {{0, 5}, {5, 3}, {5, 7}}}, {Rect(3, -2, 13, 8)}},
      {"sliver of near-zero area", {Rect(0, 0, 10, 10)}, {{{-1, 5}, {11, 5 + 1e-4}, {11, 5}}}},
      {"collinear overlapping edges", {Rect(0, 0, 10, 4)}, {Rect(5, 0, 15, 4)}},
      {"collinear edges, one within", {Rect(0, 0, 10, 4)}, {Rect(2, 0, 6, 4)}},
      {"polygons with holes", {Rect(0, 0, 10, 10), Reversed(Rect(2, 2, 5, 5))}, {Rect(4, 4, 14, 14), Rect(8, 8, 12, 12)}},
      {"hole filled by the other", {Rect(0, 0, 10, 10), Rect(3, 3, 6, 6)}, {Rect(3, 3, 6, 6)}},
      {"crossing bars", {Rect(0, 4, 20, 6)}, {Rect(9, -5, 11, 15)}},
  };
  // A gets 40, 60, 80 and 100 points, B 30, 40, 50 and 60. The centres lie about 2.9 apart and no
  // radius is below 3, so the two stars overlap.
  for (int k = 0; k < 4; ++k)
    cases.push_back({"random stars", {RandomStar(random, 0, 0, 40 + 20 * k, 3, 10)},
                     {RandomStar(random, 2.5, 1.5, 30 + 10 * k, 3, 10)}});
  return cases;
}

struct TGeos {
  GEOSContextHandle_t H = GEOS_init_r();
  ~TGeos() { GEOS_finish_r(H); }
  // Closes the ring as GEOS demands: the index wraps, so a rectangle of 4 points gives 5
  // coordinates, the last equal to the first. P must not be empty, because the index is taken
  // modulo its size. The ring takes over the sequence.
  GEOSGeometry* Ring(const TPts& P) const {
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(H, unsigned(P.size() + 1), 2);
    for (size_t i = 0; i <= P.size(); ++i) GEOSCoordSeq_setXY_r(H, seq, unsigned(i), P[i % P.size()].X, P[i % P.size()].Y);
    return GEOSGeom_createLinearRing_r(H, seq);
  }
  // Needs at least the outer ring. The polygon takes over the rings but not the array holding
  // them, so destroying the polygon is all a caller has to do.
  GEOSGeometry* Polygon(const TRings& Rings) const {
    std::vector<GEOSGeometry*> holes;
    for (size_t i = 1; i < Rings.size(); ++i) holes.push_back(Ring(Rings[i]));
    return GEOSGeom_createPolygon_r(H, Ring(Rings[0]), holes.data(), unsigned(holes.size()));
  }
};

// Every case of the overlay's table through the triangulation: the area and
// the side of random probe points agree with GEOS within the resolution of
// the model's integer grid. Where the two roads answer differently in kind
// (nil against an empty polygon), the case is listed.
TEST(TrnBooleans, OverlayCasesAgreeWithGeos) {
  TGeos geos;
  std::mt19937 random(1982);
  std::set<std::string> nilForEmpty;
  for (const TCase& c : Cases()) {
    auto a = TShapePolygon::CreateNew(c.A);
    auto b = TShapePolygon::CreateNew(c.B);
    GEOSGeometry* ga = geos.Polygon(c.A);
    GEOSGeometry* gb = geos.Polygon(c.B);
    const TModelRect bounds = UnionModelRects(a->CalcBounds(), b->CalcBounds());
    // Tolerances scale with the size of the case. For the half shifted squares the bounds run from
    // 0 to 15, so areas may differ by 2.25e-4 and probes within 1.5e-5 of the boundary are left
    // out.
    const double extent = std::max(bounds.Xmax - bounds.Xmin, bounds.Ymax - bounds.Ymin);
    // One unit wider than both shapes, so that points outside them are probed too.
    std::uniform_real_distribution<double> px(bounds.Xmin - 1, bounds.Xmax + 1);
    std::uniform_real_distribution<double> py(bounds.Ymin - 1, bounds.Ymax + 1);
    for (TOverlayOperation op : {oopAnd, oopOr, oopDif}) {
      const char* opName = op == oopAnd ? "And" : op == oopOr ? "Or" : "Dif";
      SCOPED_TRACE(std::string(c.Name) + " " + opName);
      std::unique_ptr<TShapeMultipart> ours = TriangulationPolygonBoolean(a.get(), b.get(), op);
      GEOSGeometry* expected = op == oopAnd  ? GEOSIntersection_r(geos.H, ga, gb)
                               : op == oopOr ? GEOSUnion_r(geos.H, ga, gb)
                                             : GEOSDifference_r(geos.H, ga, gb);
      double area = 0;
      GEOSArea_r(geos.H, expected, &area);
      if (!ours) {
        // Nil is the road's empty union or difference.
        EXPECT_NE(op, oopAnd);
        EXPECT_LT(area, 1e-9 * extent * extent);
        nilForEmpty.insert(std::string(c.Name) + " " + opName);
      } else {
        // Node positions are rounded to 1e-9 of the extent.
        EXPECT_NEAR(ours->PolygonSquare(false), area, 1e-6 * extent * extent);
        // Close to the boundary, rounding may put a point on either side, so such probes are not
        // compared. A result without a boundary, such as the single point where two squares touch,
        // has no such zone, and there all 200 probes count.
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
    // Freed only here because all three operations read them.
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
  // An empty intersection is an object with no parts, whereas the empty difference below is null.
  auto none = TriangulationPolygonBoolean(square.get(), far.get(), oopAnd);
  ASSERT_TRUE(none);
  EXPECT_EQ(none->PartNumber(), 0);
  auto both = TriangulationPolygonBoolean(square.get(), shifted.get(), oopOr);
  ASSERT_TRUE(both);
  EXPECT_EQ(both->PartNumber(), 1);
  // Two squares of 100 less their shared 5 by 5 corner: 100 + 100 - 25 = 175.
  EXPECT_NEAR(both->PolygonSquare(false), 175, 1e-6);
  EXPECT_FALSE(TriangulationPolygonBoolean(square.get(), big.get(), oopDif));

  // The switch is process-wide: put back whatever happens below.
  struct TRestore {
    // Read when the object is declared, so the declaration must come before the registration, or
    // the new road would be what gets restored. The destructor also runs when an ASSERT leaves the
    // test early.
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
