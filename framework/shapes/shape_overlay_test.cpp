#include "framework/shapes/shape_overlay.h"

#include <geos_c.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "core/geometry/polygons.h"
#include "core/geometry/rects.h"
#include "testing/printers.h"

namespace tavex {
namespace overlaytest {

using TPts = TModelPointDynArray;
using TRings = TModelPointDynMatrix;

TPts Rect(double X1, double Y1, double X2, double Y2) { return {{X1, Y1}, {X1, Y2}, {X2, Y2}, {X2, Y1}}; }
TPts Reversed(TPts P) {
  std::reverse(P.begin(), P.end());
  return P;
}

// Signed ring areas added up: the overlay's rings run outer clockwise and
// holes counter-clockwise, so the sum is the even-odd area (negated).
bool SameRing(const TPts& A, const TPts& B) {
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

class TOverlayGeos {
 public:
  TOverlayGeos() : H(GEOS_init_r()) {}
  ~TOverlayGeos() { GEOS_finish_r(H); }
  TOverlayGeos(const TOverlayGeos&) = delete;
  TOverlayGeos& operator=(const TOverlayGeos&) = delete;

  GEOSGeometry* Ring(const TPts& P) const {
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(H, unsigned(P.size() + 1), 2);
    for (size_t i = 0; i <= P.size(); ++i) GEOSCoordSeq_setXY_r(H, seq, unsigned(i), P[i % P.size()].X, P[i % P.size()].Y);
    return GEOSGeom_createLinearRing_r(H, seq);
  }
  // The first ring is the shell, the others its holes.
  GEOSGeometry* Polygon(const TRings& Rings) const {
    std::vector<GEOSGeometry*> holes;
    for (size_t i = 1; i < Rings.size(); ++i) holes.push_back(Ring(Rings[i]));
    return GEOSGeom_createPolygon_r(H, Ring(Rings[0]), holes.data(), unsigned(holes.size()));
  }
  double Area(const GEOSGeometry* G) const {
    double a = 0;
    GEOSArea_r(H, G, &a);
    return a;
  }
  GEOSContextHandle_t H;
};

GEOSGeometry* GeosOperation(const TOverlayGeos& Geos, const GEOSGeometry* A, const GEOSGeometry* B,
                            TOverlayOperation Op) {
  switch (Op) {
    case oopAnd: return GEOSIntersection_r(Geos.H, A, B);
    case oopOr: return GEOSUnion_r(Geos.H, A, B);
    case oopDif: return GEOSDifference_r(Geos.H, A, B);
    default: return GEOSSymDifference_r(Geos.H, A, B);
  }
}

const char* OperationName(TOverlayOperation Op) {
  static const char* names[] = {"And", "Or", "Dif", "Xor"};
  return names[Op];
}

struct TOverlayCase {
  const char* Name;
  TRings A;
  TRings B;
};

// A simple ring: random radii around a centre at increasing angles.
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

std::vector<TOverlayCase> OverlayCases() {
  std::mt19937 random(82);
  std::vector<TOverlayCase> cases{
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
      {"hole touching its outer ring",
       {Rect(0, 0, 10, 10), {{0, 5}, {5, 3}, {5, 7}}},
       {Rect(3, -2, 13, 8)}},
      // Near-zero area, yet wider where it crosses than the net's node merging
      // (1e-7 of the extent).
      {"sliver of near-zero area", {Rect(0, 0, 10, 10)}, {{{-1, 5}, {11, 5 + 1e-4}, {11, 5}}}},
      {"collinear overlapping edges", {Rect(0, 0, 10, 4)}, {Rect(5, 0, 15, 4)}},
      {"collinear edges, one within", {Rect(0, 0, 10, 4)}, {Rect(2, 0, 6, 4)}},
      {"polygons with holes",
       {Rect(0, 0, 10, 10), Reversed(Rect(2, 2, 5, 5))},
       {Rect(4, 4, 14, 14), Rect(8, 8, 12, 12)}},
      {"hole filled by the other", {Rect(0, 0, 10, 10), Rect(3, 3, 6, 6)}, {Rect(3, 3, 6, 6)}},
      {"crossing bars", {Rect(0, 4, 20, 6)}, {Rect(9, -5, 11, 15)}},
  };
  for (int k = 0; k < 4; ++k) {
    TOverlayCase c{"random stars", {RandomStar(random, 0, 0, 40 + 20 * k, 3, 10)},
                   {RandomStar(random, 2.5, 1.5, 30 + 10 * k, 3, 10)}};
    cases.push_back(c);
  }
  return cases;
}

TEST(PolygonOverlay, AreasAndProbePointsAgreeWithGeos) {
  TOverlayGeos geos;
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
      if (ours->PartNumber() > 0 && !(op == oopOr && !ModelRectsIntersect(a->CalcBounds(), b->CalcBounds(), true))) {
        EXPECT_NEAR(TracedArea(*ours), area, tolerance) << "rings in the net's turn";
      }
      GEOSGeometry* boundary = GEOSBoundary_r(geos.H, expected);
      for (int i = 0; i < 200; ++i) {
        const TModelPoint p{px(random), py(random)};
        GEOSGeometry* point = GEOSGeom_createPointFromXY_r(geos.H, p.X, p.Y);
        double distance = 0;
        GEOSDistance_r(geos.H, point, boundary, &distance);
        if (GEOSisEmpty_r(geos.H, boundary) || distance > 1e-9) {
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

TEST(PolygonOverlay, ShortcutsWithoutANet) {
  auto a = TShapePolygon::CreateNew(TRings{Rect(0, 0, 10, 10)});
  auto far = TShapePolygon::CreateNew(TRings{Rect(20, 0, 30, 10)});
  EXPECT_FALSE(PolygonAnd(a.get(), nullptr));
  EXPECT_FALSE(PolygonAnd(nullptr, a.get()));
  EXPECT_FALSE(PolygonDif(nullptr, a.get()));
  EXPECT_FALSE(PolygonOverlay(nullptr, nullptr, oopOr));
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
  EXPECT_EQ(PolygonAnd(a.get(), b.get())->PartNumber(), 0);
  EXPECT_NEAR(TracedArea(*PolygonDif(a.get(), b.get())), 1, 1e-9);

  // Half-shifted squares: the rings of the symmetric difference, then the overlap.
  auto c = TShapePolygon::CreateNew(TRings{Rect(0, 0, 10, 10)});
  auto d = TShapePolygon::CreateNew(TRings{Rect(5, 5, 15, 15)});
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

std::unique_ptr<TShapeMultipart> RefusingRoad(const TShapeMultipart*, const TShapeMultipart*, TOverlayOperation) {
  throw EShapeError(QStringLiteral("road failed"));
}

TEST(PolygonOverlay, AnotherRoadTakesBothPolygonsOnly) {
  auto a = TShapePolygon::CreateNew(TRings{Rect(0, 0, 10, 10)});
  auto b = TShapePolygon::CreateNew(TRings{Rect(5, 5, 15, 15)});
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
