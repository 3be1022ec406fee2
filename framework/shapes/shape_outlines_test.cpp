/*
 * Checks the shape outline routines against values worked out by hand and against GEOS as an
 * independent reference. Fixed cases pin vertex order, vertex counts and the nil or throwing
 * answers to bad input, while hulls and buffers are compared with GEOS on the same points. Small
 * helpers compare point lists, measure a signed ring area and own the GEOS context. GEOS
 * geometries are plain pointers, so a test destroys them itself before its context object goes out
 * of scope.
 */
#include "framework/shapes/shape_outlines.h"

#include <geos_c.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <set>

#include "core/geometry/points.h"
#include "framework/shapes/shape_points.h"
#include "testing/printers.h"

namespace tavex {
namespace outlinestest {

using TPts = TModelPointDynArray;

// Compares exactly and in stored order, so the same ring traced from another start point counts as
// different. Use it where start and direction are part of the promise.
bool SameOutline(const TPts& A, const TPts& B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i)
    if (A[i].X != B[i].X || A[i].Y != B[i].Y) return false;
  return true;
}

// Shoelace sum, signed by direction: the clockwise square (0, 0), (0, 10), (10, 10), (10, 0) adds
// 0 - 100 - 100 + 0 and gives -100, which is why callers take the absolute value. The modulo joins
// the last point to the first.
double OutlineArea(const TPts& Ring) {
  double area = 0;
  for (size_t i = 0; i < Ring.size(); ++i) {
    const TModelPoint& a = Ring[i];
    const TModelPoint& b = Ring[(i + 1) % Ring.size()];
    area += a.X * b.Y - b.X * a.Y;
  }
  return area / 2;
}

class TOutlineGeos {
 public:
  TOutlineGeos() : H(GEOS_init_r()) {}
  ~TOutlineGeos() { GEOS_finish_r(H); }
  TOutlineGeos(const TOutlineGeos&) = delete;
  TOutlineGeos& operator=(const TOutlineGeos&) = delete;
  // The caller owns the sequence until GEOSGeom_createLineString_r takes it over, so the tests
  // destroy the line and not the sequence.
  GEOSCoordSequence* Sequence(const TPts& P) const {
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(H, unsigned(P.size()), 2);
    for (size_t i = 0; i < P.size(); ++i) GEOSCoordSeq_setXY_r(H, seq, unsigned(i), P[i].X, P[i].Y);
    return seq;
  }
  double Area(const GEOSGeometry* G) const {
    double a = 0;
    GEOSArea_r(H, G, &a);
    return a;
  }
  GEOSContextHandle_t H;
};

TEST(Outlines, CirclePolygons) {
  EXPECT_FALSE(CreateCirclePolygon({0, 0}, 16, bamInternal, 0));
  EXPECT_FALSE(CreateCirclePolygon({0, 0}, 16, bamInternal, -1));
  EXPECT_EQ(CreateCirclePolygon({0, 0}, 2, bamInternal, 1)->PointNumber(), 3);
  EXPECT_EQ(CreateCirclePolygon({0, 0}, 1000, bamInternal, 1)->PointNumber(), 256);
  const TModelPoint c{3, -2};
  for (int32_t n : {3, 7, 32}) {
    auto inner = CreateCirclePolygon(c, n, bamInternal, 5);
    auto outer = CreateCirclePolygon(c, n, bamExternal, 5);
    auto equal = CreateCirclePolygon(c, n, bamEqualArea, 5);
    ASSERT_EQ(inner->PartNumber(), 1);
    EXPECT_NEAR(inner->GetPoint(0, 0).X, c.X, 1e-12) << "the first vertex is at the top";
    EXPECT_GT(inner->GetPoint(0, 0).Y, c.Y);
    EXPECT_TRUE(inner->IsClockwisePointOrder());
    for (int32_t k = 0; k < n; ++k) {
      // An inscribed polygon has its vertices at distance 5, a circumscribed one the middle of
      // each side, so the outer check averages two neighbouring vertices.
      EXPECT_NEAR(ModelDistance(inner->GetPoint(0, k), c), 5, 1e-12);
      const TModelPoint a = outer->GetPoint(0, k), b = outer->GetPoint(0, (k + 1) % n);
      EXPECT_NEAR(ModelDistance({(a.X + b.X) / 2, (a.Y + b.Y) / 2}, c), 5, 1e-12) << "the side touches the circle";
    }
    EXPECT_NEAR(std::fabs(OutlineArea(equal->Points()[0])), std::numbers::pi * 25, 1e-9) << "equal area";
  }
}

TModelRect OutlineRect(double Xmin, double Ymax, double Xmax, double Ymin) {
  TModelRect r;
  r.Xmin = Xmin;
  r.Ymax = Ymax;
  r.Xmax = Xmax;
  r.Ymin = Ymin;
  return r;
}

TEST(Outlines, EllipsesAndRectangles) {
  auto polygon = CreateEllipseShape(0, 5, nullptr, 0, 0, 2, 1);
  EXPECT_EQ(polygon->PointNumber(), 90);
  auto line = CreateEllipseShape(0, 13, nullptr, 0, 0, 2, 1);
  EXPECT_EQ(line->GetShapeType(), 13);
  ASSERT_EQ(line->PointNumber(), 91);
  EXPECT_TRUE(SameOutline({line->GetPoint(0, 90)}, {line->GetPoint(0, 0)}));
  EXPECT_TRUE(SameOutline({polygon->GetPoint(0, 0)}, {TModelPoint{2, 0}}));
  EXPECT_TRUE(polygon->IsClockwisePointOrder());
  // N counts the extra points within a side: N = 1 adds each side's middle, giving 4 * 2 = 8
  // points. A negative N adds none, and the polyline then has the 4 corners plus the repeated
  // first one.
  auto rect = CreateRectShape(OutlineRect(0, 2, 2, 0), 1, 5, nullptr);
  EXPECT_TRUE(SameOutline(rect->Points()[0], TPts{{0, 2}, {1, 2}, {2, 2}, {2, 1}, {2, 0}, {1, 0}, {0, 0}, {0, 1}}));
  auto corners = CreateRectShape(OutlineRect(0, 2, 2, 0), -3, 3, nullptr);
  EXPECT_TRUE(SameOutline(corners->Points()[0], TPts{{0, 2}, {2, 2}, {2, 0}, {0, 0}, {0, 2}}));
  EXPECT_THROW(CreateRectShape(OutlineRect(0, 2, 2, 0), 1, 6, nullptr), EShapeError);
}

TEST(Outlines, ConvexHullsEqualGeos) {
  TOutlineGeos geos;
  std::mt19937 random(163);
  std::uniform_int_distribution<int> grid(-5, 5);
  for (int round = 0; round < 20; ++round) {
    // Integer grid points: many collinear and duplicate points.
    TPts points;
    const int n = 3 + round * 5;
    for (int i = 0; i < n; ++i) points.push_back({double(grid(random)), double(grid(random))});
    points.push_back(points[0]);
    auto hull = ConvexHullPolygon(int32_t(points.size()), points.data());
    GEOSGeometry* multi = GEOSGeom_createLineString_r(geos.H, geos.Sequence(points));
    GEOSGeometry* expected = GEOSConvexHull_r(geos.H, multi);
    // When all points lie on one line, GEOS returns a line or a point and the round compares
    // nothing.
    if (GEOSGeomTypeId_r(geos.H, expected) == GEOS_POLYGON) {
      EXPECT_NEAR(std::fabs(OutlineArea(hull->Points()[0])), geos.Area(expected), 1e-9) << round;
      // The ring and its sequence belong to the expected geometry: they are not destroyed here and
      // must not be used after it is.
      const GEOSGeometry* shell = GEOSGetExteriorRing_r(geos.H, expected);
      const GEOSCoordSequence* seq = GEOSGeom_getCoordSeq_r(geos.H, shell);
      unsigned size = 0;
      GEOSCoordSeq_getSize_r(geos.H, seq, &size);
      // Sets ignore the start vertex, the direction and the closing point GEOS repeats. They would
      // also hide a repeated vertex of ours, which the count check below catches.
      std::set<std::pair<double, double>> theirs, ours;
      for (unsigned i = 0; i < size; ++i) {
        double x, y;
        GEOSCoordSeq_getXY_r(geos.H, seq, i, &x, &y);
        theirs.insert({x, y});
      }
      for (const TModelPoint& p : hull->Points()[0]) ours.insert({p.X, p.Y});
      EXPECT_EQ(ours, theirs) << round;
      EXPECT_EQ(size_t(hull->PointNumber()), theirs.size()) << "no collinear or repeated vertex";
      EXPECT_TRUE(hull->IsClockwisePointOrder());
    }
    GEOSGeom_destroy_r(geos.H, expected);
    GEOSGeom_destroy_r(geos.H, multi);
  }
  EXPECT_THROW(ConvexHullPolygon(0, nullptr), Exception);
  const TPts star{{0, 0}, {10, 0}, {5, 1}, {10, 10}, {0, 10}};
  // The square of 100 less the triangle (0, 0), (10, 0), (5, 1) of area 10 * 1 / 2 = 5 leaves 95.
  auto shell = StarHullPolygon(5, star.data());
  EXPECT_EQ(shell->PointNumber(), 5) << "every point stays in the star hull";
  EXPECT_NEAR(std::fabs(OutlineArea(shell->Points()[0])), 95, 1e-9) << "the notch at (5, 1) stays";
}

TEST(Outlines, ShapeHullsAndPointBuffers) {
  // The same five points split over two parts, so the hulls must gather the points of both to
  // reach the areas 100 and 95.
  auto line = TShapePolyline::CreateNew(TModelPointDynMatrix{{{0, 0}, {10, 0}, {5, 1}}, {{10, 10}, {0, 10}}});
  auto hull = line->ConvexHull();
  EXPECT_EQ(hull->GetShapeType(), 5);
  EXPECT_NEAR(std::fabs(OutlineArea(hull->Points()[0])), 100, 1e-12);
  EXPECT_NEAR(std::fabs(OutlineArea(line->StarHull()->Points()[0])), 95, 1e-12);
  auto point = TShapePoint::CreateNew({3, 4});
  EXPECT_EQ(point->ConvexHull()->PointNumber(), 3) << "one point gives three";
  auto buffer = point->MakeBuffer(2, 6, bamInternal);
  ASSERT_TRUE(buffer);
  EXPECT_EQ(buffer->PointNumber(), 6);
  EXPECT_NEAR(buffer->GetPoint(0, 0).Y, 6, 1e-12) << "from the north";
  EXPECT_FALSE(point->MakeBuffer(0, 6, bamInternal));
  auto empty = TShapePolyline::CreateEmpty(0);
  EXPECT_THROW(empty->ConvexHull(), Exception);
}

TEST(Outlines, WindingBuffersAgreeWithGeos) {
  TOutlineGeos geos;
  const double d = 1.5;
  const std::vector<TPts> lines{
      {{0, 0}, {10, 0}},
      {{0, 0}, {10, 0}, {10, 8}},
      {{0, 0}, {10, 0}, {10.001, 0}, {20, 3}},
      {{0, 0}, {4, 3}, {8, 0}, {12, 3}},
  };
  for (int32_t n : {8, 16, 64}) {
    // The area between a circle and its inscribed polygon of n sides.
    const double bound = std::numbers::pi * d * d - n / 2.0 * d * d * std::sin(2 * std::numbers::pi / n);
    // The bound shrinks as the arcs get finer: with d = 1.5 it is about 0.70 for n = 8 and 0.011
    // for n = 64.
    for (const TPts& line : lines) {
      auto buffer = BufferPolyline(line, false, n, d);
      ASSERT_TRUE(buffer);
      GEOSGeometry* g = GEOSGeom_createLineString_r(geos.H, geos.Sequence(line));
      // GEOS counts segments per quarter circle and BufferPolyline per full circle, hence n / 4;
      // the listed values of n all divide by 4 exactly.
      GEOSGeometry* expected = GEOSBuffer_r(geos.H, g, d, n / 4);
      EXPECT_NEAR(buffer->Square(false), geos.Area(expected), bound) << n << " " << line.size();
      EXPECT_TRUE(buffer->IsClockwisePointOrder());
      GEOSGeom_destroy_r(geos.H, expected);
      GEOSGeom_destroy_r(geos.H, g);
    }
  }
  // A straight line: two half circles joined by the parallel sides.
  auto straight = BufferPolyline({{0, 0}, {10, 0}}, false, 8, 1);
  // Each half circle has 8 / 2 = 4 segments and so 5 points, 10 in all. Points 0 and 4 are the
  // ends of the first one, on either side of the line.
  EXPECT_EQ(straight->PointNumber(), 10);
  EXPECT_NEAR(straight->GetPoint(0, 0).Y, -1, 1e-12);
  EXPECT_NEAR(straight->GetPoint(0, 4).Y, 1, 1e-12);
  // Coincident points: the circle around the first.
  auto dot = BufferPolyline({{1, 1}, {1, 1.0000001}}, false, 12, 2);
  // Points 1e-7 apart count as one, giving a full circle of 12 vertices whose area equals that of
  // the true circle of radius 2.
  EXPECT_EQ(dot->PointNumber(), 12);
  EXPECT_NEAR(std::fabs(OutlineArea(dot->Points()[0])), std::numbers::pi * 4, 1e-9);
  EXPECT_FALSE(BufferPolyline({}, false, 8, 1));
  EXPECT_FALSE(BufferPolyline({{0, 0}, {1, 0}}, false, 8, 0));
  EXPECT_FALSE(BufferPolylines({}, false, 8, 1));
  auto two = BufferPolylines({{{0, 0}, {10, 0}}, {{0, 5}, {10, 5}}}, false, 8, 1);
  EXPECT_EQ(two->PartNumber(), 2) << "rings appended, not merged";
}

TEST(Outlines, MakeWindingBufferOfLinesAndPolygons) {
  auto line = TShapePolyline::CreateNew(TPts{{0, 0}, {10, 0}});
  auto lineBuffer = MakeWindingBuffer(line.get(), 1, 16);
  ASSERT_TRUE(lineBuffer);
  EXPECT_TRUE(SameOutline(lineBuffer->Points()[0], BufferPolyline(line->Points()[0], false, 16, 1)->Points()[0]));
  // A polygon grows by the buffer of its ring: GEOS's outward buffer.
  TOutlineGeos geos;
  auto square = TShapePolygon::CreateNew(TPts{{0, 0}, {0, 10}, {10, 10}, {10, 0}});
  auto grown = MakeWindingBuffer(square.get(), 1, 32);
  ASSERT_TRUE(grown);
  GEOSGeometry* box = GEOSGeom_createRectangle_r(geos.H, 0, 0, 10, 10);
  GEOSGeometry* expected = GEOSBuffer_r(geos.H, box, 1, 8);
  // The same bound for distance 1 and 32 segments, about 0.020. The grown square measures roughly
  // 100 + 4 * 10 + pi, its four rounded corners making one full circle.
  const double bound = std::numbers::pi - 16 * std::sin(2 * std::numbers::pi / 32);
  EXPECT_NEAR(grown->Square(false), geos.Area(expected), bound);
  GEOSGeom_destroy_r(geos.H, expected);
  GEOSGeom_destroy_r(geos.H, box);
}

}  // namespace outlinestest
}  // namespace tavex
