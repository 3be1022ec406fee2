// Cross-check of areas, containment, distances and simplicity against GEOS
// on seeded random polygons. GEOS is the reference only where its rules and
// ours are the same; what is left out, and why:
//
// - Containment: points within 1e-9 of the extent from a ring are skipped.
//   Our even-odd ray puts a point on a left or bottom edge outside and one
//   on a right or top edge inside; GEOS has a boundary of its own that is
//   neither.
// - The inside of a self-crossing ring or of overlapping rings is the
//   even-odd one; GEOS does not read invalid polygons that way. There the
//   reference is GEOS's containment in the fan triangles (V0, Vi, Vi+1) of
//   every ring, all valid: a point off the rings is inside by the even-odd
//   rule exactly when an odd number of them contain it.
// - Areas: our sum is the signed trapezoid sum, GEOS's area that of the
//   polygon. They agree for any single ring (GEOS also takes the shoelace of
//   a self-crossing shell) and for valid polygons whose holes run against
//   their shell. Holes drawn the shell's way add in our sum, and overlapping
//   rings count twice where the polygon counts once: not compared.
// - Orientation: compared on simple rings only; GEOS reads the orientation
//   of a self-crossing ring at its highest vertex, we from the sign of the
//   sum.
// - Signed distances: GEOS has no sides. The sign of the contour distance
//   is checked against containment where the two must agree, on valid
//   polygons whose holes run against their shell (every ring then has the
//   inside on its right); polylines' sides are not checked.
// - Simplicity: `SelfIntersects` with Touch against GEOSisSimple on integer
//   coordinates, where both decide exactly. Skipped: rows with a zero-length
//   segment or with neighbouring segments that fold back over each other
//   (GEOS calls such a row non-simple; we never compare neighbours), open
//   rows whose ends meet (a closed line is simple at its ends for GEOS, its
//   first and last segments touch for us), and touching between open rows
//   (GEOS lets lines meet at their ends). GEOSisValid is compared on single
//   rings only: GEOS lets a hole touch its shell at a point and asks holes
//   to lie in the shell, neither of which is a matter of intersection.
//   Without Touch only proper crossings count, so that form is compared on
//   real coordinates in general position, where no touching happens.

#include <geos_c.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "core/geometry/distances.h"
#include "core/geometry/intersections.h"
#include "core/geometry/polygons.h"
#include "core/geometry/polylines.h"

namespace tavex {
namespace {

// ---------------------------------------------------------------------------
// A GEOS context of the thread-safe API and owned geometries.

void CollectGeosMessage(const char* Message, void* UserData) {
  static_cast<std::string*>(UserData)->assign(Message);
}

class TGeos {
 public:
  struct TDeleter {
    GEOSContextHandle_t Handle;
    void operator()(GEOSGeometry* G) const { GEOSGeom_destroy_r(Handle, G); }
  };
  using TGeom = std::unique_ptr<GEOSGeometry, TDeleter>;

  TGeos() : FHandle(GEOS_init_r()) {
    GEOSContext_setErrorMessageHandler_r(FHandle, CollectGeosMessage, &FError);
    GEOSContext_setNoticeMessageHandler_r(FHandle, CollectGeosMessage, &FNotice);
  }
  ~TGeos() { GEOS_finish_r(FHandle); }
  TGeos(const TGeos&) = delete;
  TGeos& operator=(const TGeos&) = delete;

  GEOSContextHandle_t Handle() const { return FHandle; }
  const std::string& LastError() const { return FError; }

  TGeom Own(GEOSGeometry* G) const {
    EXPECT_NE(G, nullptr) << FError;
    return TGeom(G, TDeleter{FHandle});
  }

  TGeom Point(const TModelPoint& P) const { return Own(GEOSGeom_createPointFromXY_r(FHandle, P.X, P.Y)); }

  // A line string of the points, repeating the first at the end when Closed.
  TGeom Line(const TModelPointDynArray& Points, bool Closed) const {
    return Own(GEOSGeom_createLineString_r(FHandle, Sequence(Points, Closed)));
  }
  TGeom Segment(const TModelPoint& A, const TModelPoint& B) const { return Line({A, B}, false); }
  TGeom Lines(const TModelPointDynMatrix& Rows, bool Closed) const {
    std::vector<GEOSGeometry*> lines;
    for (const auto& row : Rows) lines.push_back(Line(row, Closed).release());
    return Own(GEOSGeom_createCollection_r(FHandle, GEOS_MULTILINESTRING, lines.data(),
                                           unsigned(lines.size())));
  }
  // A polygon of the shell and holes as given (their direction is kept).
  TGeom Polygon(const TModelPointDynMatrix& Rings) const {
    GEOSGeometry* shell = GEOSGeom_createLinearRing_r(FHandle, Sequence(Rings[0], true));
    std::vector<GEOSGeometry*> holes;
    for (size_t k = 1; k < Rings.size(); ++k) {
      holes.push_back(GEOSGeom_createLinearRing_r(FHandle, Sequence(Rings[k], true)));
    }
    return Own(GEOSGeom_createPolygon_r(FHandle, shell, holes.data(), unsigned(holes.size())));
  }
  TGeom MultiPolygon(const std::vector<TModelPointDynMatrix>& Polygons) const {
    std::vector<GEOSGeometry*> parts;
    for (const auto& p : Polygons) parts.push_back(Polygon(p).release());
    return Own(GEOSGeom_createCollection_r(FHandle, GEOS_MULTIPOLYGON, parts.data(),
                                           unsigned(parts.size())));
  }

  // The fan triangles (V0, Vi, Vi+1) of every ring: a point off the rings
  // is inside them by the even-odd rule when an odd number of the
  // triangles contain it. Triangles without area are left out.
  std::vector<TGeom> FanTriangles(const TModelPointDynMatrix& Rings) const {
    std::vector<TGeom> triangles;
    for (const auto& ring : Rings) {
      for (size_t i = 1; i + 1 < ring.size(); ++i) {
        const TModelPoint &a = ring[0], &b = ring[i], &c = ring[i + 1];
        if ((b.X - a.X) * (c.Y - a.Y) - (b.Y - a.Y) * (c.X - a.X) == 0) continue;
        triangles.push_back(Polygon({{a, b, c}}));
      }
    }
    return triangles;
  }

  double Distance(const GEOSGeometry* A, const GEOSGeometry* B) const {
    double d = -1;
    EXPECT_EQ(GEOSDistance_r(FHandle, A, B, &d), 1) << FError;
    return d;
  }
  double Area(const GEOSGeometry* G) const {
    double a = -1;
    EXPECT_EQ(GEOSArea_r(FHandle, G, &a), 1) << FError;
    return a;
  }
  double Length(const GEOSGeometry* G) const {
    double l = -1;
    EXPECT_EQ(GEOSLength_r(FHandle, G, &l), 1) << FError;
    return l;
  }
  bool IsSimple(const GEOSGeometry* G) const { return Checked(GEOSisSimple_r(FHandle, G)); }
  bool IsValid(const GEOSGeometry* G) const { return Checked(GEOSisValid_r(FHandle, G)); }
  std::string ValidReason(const GEOSGeometry* G) const {
    char* reason = GEOSisValidReason_r(FHandle, G);
    std::string text = reason != nullptr ? reason : FError;
    GEOSFree_r(FHandle, reason);
    return text;
  }
  bool Intersects(const GEOSGeometry* A, const GEOSGeometry* B) const {
    return Checked(GEOSIntersects_r(FHandle, A, B));
  }
  bool Contains(const GEOSGeometry* A, const GEOSGeometry* B) const {
    return Checked(GEOSContains_r(FHandle, A, B));
  }
  // Counter-clockwise in GEOS's Y-up plane.
  bool IsCCW(const TModelPointDynArray& Ring) const {
    GEOSCoordSequence* s = Sequence(Ring, true);
    char ccw = 2;
    EXPECT_EQ(GEOSCoordSeq_isCCW_r(FHandle, s, &ccw), 1) << FError;
    GEOSCoordSeq_destroy_r(FHandle, s);
    return ccw == 1;
  }

 private:
  GEOSCoordSequence* Sequence(const TModelPointDynArray& Points, bool Closed) const {
    const unsigned n = unsigned(Points.size()) + (Closed ? 1 : 0);
    GEOSCoordSequence* s = GEOSCoordSeq_create_r(FHandle, n, 2);
    for (unsigned i = 0; i < n; ++i) {
      const TModelPoint& p = Points[i % Points.size()];
      GEOSCoordSeq_setXY_r(FHandle, s, i, p.X, p.Y);
    }
    return s;
  }
  bool Checked(char Result) const {
    EXPECT_NE(Result, 2) << FError;
    return Result == 1;
  }

  GEOSContextHandle_t FHandle;
  std::string FError, FNotice;
};

using TGeom = TGeos::TGeom;

// A prepared geometry for many containment queries.
class TPrepared {
 public:
  TPrepared(const TGeos& Geos, const GEOSGeometry* G)
      : FGeos(Geos), FPrepared(GEOSPrepare_r(Geos.Handle(), G)) {}
  ~TPrepared() { GEOSPreparedGeom_destroy_r(FGeos.Handle(), FPrepared); }
  TPrepared(const TPrepared&) = delete;
  TPrepared& operator=(const TPrepared&) = delete;
  bool Contains(const GEOSGeometry* Point) const {
    const char r = GEOSPreparedContains_r(FGeos.Handle(), FPrepared, Point);
    EXPECT_NE(r, 2) << FGeos.LastError();
    return r == 1;
  }

 private:
  const TGeos& FGeos;
  const GEOSPreparedGeometry* FPrepared;
};

// GEOS's answer to the even-odd containment: a point is inside when an odd
// number of the pieces contain it. The pieces are one valid polygon, or the
// fan triangles of rings that cross themselves or each other. The pieces are
// borrowed.
class TEvenOdd {
 public:
  TEvenOdd(const TGeos& Geos, const std::vector<TGeom>& Pieces) {
    for (const auto& piece : Pieces) FPrepared.push_back(std::make_unique<TPrepared>(Geos, piece.get()));
  }
  bool Contains(const GEOSGeometry* Point) const {
    size_t count = 0;
    for (const auto& piece : FPrepared) count += piece->Contains(Point);
    return count % 2 == 1;
  }

 private:
  std::vector<std::unique_ptr<TPrepared>> FPrepared;
};

// ---------------------------------------------------------------------------
// Seeded random geometry. The generator is spelled out so that the cases are
// the same with every standard library.

class TRandom {
 public:
  explicit TRandom(uint64_t Seed) : FEngine(Seed) {}
  double Uniform(double A, double B) { return A + (B - A) * double(FEngine() >> 11) * 0x1.0p-53; }
  int Int(int A, int B) { return A + int(FEngine() % uint64_t(B - A + 1)); }  // A..B
  bool Coin() { return (FEngine() >> 63) != 0; }

 private:
  std::mt19937_64 FEngine;
};

// A ring of points sorted by their angle around C, with no gap of half a
// turn, so star-shaped and simple; turned counter-clockwise (Y up). With
// Noise the angles wander after the sort and the ring may cross itself.
TModelPointDynArray StarRing(TRandom& Rnd, const TModelPoint& C, double RMin, double RMax, int N,
                             double Noise = 0) {
  constexpr double pi = std::numbers::pi;
  std::vector<double> angles(static_cast<size_t>(N));
  for (bool gap = true; gap;) {
    for (double& a : angles) a = Rnd.Uniform(0, 2 * pi);
    std::sort(angles.begin(), angles.end());
    gap = N > 3 && angles.front() + 2 * pi - angles.back() >= pi;
    for (size_t i = 1; i < angles.size(); ++i) gap = gap || angles[i] - angles[i - 1] >= pi;
  }
  TModelPointDynArray ring;
  for (double a : angles) {
    a += Noise * Rnd.Uniform(-1, 1);
    const double r = Rnd.Uniform(RMin, RMax);
    ring.push_back({C.X + r * std::cos(a), C.Y + r * std::sin(a)});
  }
  // A triangle may leave C outside and run either way.
  double shoelace = 0;
  for (size_t i = 0; i < ring.size(); ++i) {
    const TModelPoint &p = ring[i], &q = ring[(i + 1) % ring.size()];
    shoelace += p.X * q.Y - q.X * p.Y;
  }
  if (shoelace < 0) std::reverse(ring.begin(), ring.end());
  return ring;
}

TModelPointDynArray BoxRing(TRandom& Rnd, double Size, int N) {
  TModelPointDynArray ring;
  for (int i = 0; i < N; ++i) ring.push_back({Rnd.Uniform(0, Size), Rnd.Uniform(0, Size)});
  return ring;
}

TModelPointDynArray Reversed(TModelPointDynArray Ring) {
  std::reverse(Ring.begin(), Ring.end());
  return Ring;
}

// A valid polygon: a star-shaped shell and star-shaped holes inside discs
// that lie apart from each other, well inside the shell. The shell runs
// clockwise (our positive area); the holes run against it unless
// HolesAlong.
TModelPointDynMatrix PolygonWithHoles(const TGeos& Geos, TRandom& Rnd, const TModelPoint& C,
                                      double R, int Holes, bool HolesAlong) {
  TModelPointDynMatrix rings{Reversed(StarRing(Rnd, C, 0.6 * R, R, Rnd.Int(3, 60)))};
  const TGeom shell = Geos.Polygon({rings[0]});
  const TGeom shellLine = Geos.Line(rings[0], true);
  std::vector<std::pair<TModelPoint, double>> discs;
  for (int attempt = 0; attempt < 50 && int(discs.size()) < Holes; ++attempt) {
    const double a = Rnd.Uniform(0, 2 * std::numbers::pi), d = Rnd.Uniform(0, 0.45 * R);
    const TModelPoint c{C.X + d * std::cos(a), C.Y + d * std::sin(a)};
    const double r = Rnd.Uniform(0.02, 0.12) * R;
    const bool apart = std::all_of(discs.begin(), discs.end(), [&](const auto& o) {
      return std::hypot(o.first.X - c.X, o.first.Y - c.Y) > o.second + r;
    });
    if (!apart) continue;
    TModelPointDynArray hole = StarRing(Rnd, c, 0.3 * r, r, Rnd.Int(3, 12));
    const TGeom h = Geos.Polygon({hole});
    if (!Geos.Contains(shell.get(), h.get()) || Geos.Distance(h.get(), shellLine.get()) < 0.01 * R) {
      continue;
    }
    discs.push_back({c, r});
    rings.push_back(HolesAlong ? Reversed(hole) : hole);
  }
  return rings;
}

// The matrix as Data and Parts.
struct TParts {
  TModelPointDynArray Data;
  std::vector<int32_t> Parts;
  explicit TParts(const TModelPointDynMatrix& Matrix) {
    for (const auto& row : Matrix) {
      Data.insert(Data.end(), row.begin(), row.end());
      Parts.push_back(int32_t(row.size()));
    }
  }
  int32_t Count() const { return int32_t(Parts.size()); }
};

TModelRect Bounds(const TModelPointDynMatrix& Rings) { return PolylinesBounds(Rings); }

double Extent(const TModelRect& R) { return std::max(R.Xmax - R.Xmin, R.Ymax - R.Ymin); }

// The segment or vertex a search reported, as a GEOS geometry.
TGeom NearestGeometry(const TGeos& Geos, const TModelPointDynMatrix& Rows,
                      const TNearestElement& E, bool Closed) {
  const TModelPointDynArray& row = Rows[size_t(E.Part)];
  if (E.IsVertex) return Geos.Point(row[size_t(E.Index)]);
  const size_t next = (size_t(E.Index) + 1) % row.size();
  EXPECT_TRUE(Closed || next != 0);
  return Geos.Segment(row[size_t(E.Index)], row[next]);
}

// ---------------------------------------------------------------------------
// The geometry the containment and distance checks run over: the rings,
// the GEOS pieces of their even-odd inside, and whether they make a valid
// polygon whose holes run against their shells.

struct TCase {
  std::string Name;
  TModelPointDynMatrix Rings;
  std::vector<TGeom> Pieces;
  bool Valid;     // Pieces is one valid (multi)polygon
  bool Oriented;  // and every ring has its inside on the right
};

// Containment and the three distance searches at random points around the
// rings. Returns the number of points compared.
int CheckPointsAgainst(const TGeos& Geos, const TCase& Case, TRandom& Rnd, int Points) {
  SCOPED_TRACE(Case.Name);
  const TModelPointDynMatrix& rings = Case.Rings;
  const TParts parts(rings);
  const TModelRect box = Bounds(rings);
  const double extent = Extent(box);
  const TGeom closedLines = Geos.Lines(rings, true);
  const TGeom openLines = Geos.Lines(rings, false);
  const TEvenOdd region(Geos, Case.Pieces);
  int compared = 0;
  for (int i = 0; i < Points; ++i) {
    const TModelPoint p{Rnd.Uniform(box.Xmin - 0.2 * extent, box.Xmax + 0.2 * extent),
                        Rnd.Uniform(box.Ymin - 0.2 * extent, box.Ymax + 0.2 * extent)};
    SCOPED_TRACE(testing::Message() << "P = (" << p.X << ", " << p.Y << ")");
    const TGeom point = Geos.Point(p);
    const double toRings = Geos.Distance(point.get(), closedLines.get());

    // Polylines: each row open.
    TNearestElement nearest;
    const double toPolylines = DistanceToPolylines(p, rings, true, &nearest);
    const double tolerance = 1e-9 * extent;
    EXPECT_NEAR(toPolylines, Geos.Distance(point.get(), openLines.get()), tolerance);
    EXPECT_NEAR(Geos.Distance(point.get(), NearestGeometry(Geos, rings, nearest, false).get()),
                toPolylines, tolerance);
    TNearestElement nearestParts;
    EXPECT_EQ(DistanceToPolylineParts(p, parts.Data.data(), parts.Parts.data(), parts.Count(), true,
                                      &nearestParts),
              toPolylines);
    EXPECT_EQ(nearestParts.Part, nearest.Part);
    EXPECT_EQ(nearestParts.Index, nearest.Index);

    // Contours: each row closed.
    const double toContours = DistanceToContours(p, rings, true, &nearest);
    EXPECT_NEAR(toContours, toRings, tolerance);
    EXPECT_NEAR(Geos.Distance(point.get(), NearestGeometry(Geos, rings, nearest, true).get()),
                toContours, tolerance);

    // Points at the boundary: the edge rules differ (see the top).
    if (toRings <= 1e-9 * extent) continue;
    ++compared;
    const bool inside = region.Contains(point.get());
    EXPECT_EQ(PointInPolygonParts(p, parts.Data.data(), parts.Parts.data(), parts.Count()), inside);
    EXPECT_EQ(PointInPolygons(p, rings), inside);

    // Polygons: inside answers InsideDistance and no element; outside the
    // distance to the region, whose boundary is all of the rings' edges
    // when they cross (crossing any edge changes the parity).
    const double toPolygon = DistanceToPolygonParts(p, parts.Data.data(), parts.Parts.data(),
                                                    parts.Count(), -1, &nearest);
    if (inside) {
      EXPECT_EQ(toPolygon, -1);
      EXPECT_EQ(nearest.Part, -1);
    } else {
      EXPECT_NEAR(toPolygon,
                  Case.Valid ? Geos.Distance(point.get(), Case.Pieces[0].get()) : toRings,
                  tolerance);
      EXPECT_GE(nearest.Part, 0);
    }

    // The side of a contour where every ring has the inside on its right.
    if (Case.Oriented) {
      const double signedToContours = DistanceToContourParts(
          p, parts.Data.data(), parts.Parts.data(), parts.Count(), false);
      EXPECT_EQ(signedToContours > 0, inside) << signedToContours;
      EXPECT_EQ(std::fabs(signedToContours), toContours);
    }
  }
  return compared;
}

// ---------------------------------------------------------------------------

class GeosCrossCheck : public testing::Test {
 protected:
  TGeos Geos;
};

TEST_F(GeosCrossCheck, AreasLengthsAndOrientationOfRings) {
  TRandom rnd(20240601);
  int simple = 0, crossing = 0;
  for (int i = 0; i < 300; ++i) {
    // Simple stars, stars that wander (some cross themselves) and rings of
    // random points (nearly all cross themselves).
    const int kind = i % 3;
    const int n = rnd.Int(3, kind == 2 ? 30 : 120);
    TModelPointDynArray ring =
        kind == 0   ? StarRing(rnd, {rnd.Uniform(-1e3, 1e3), rnd.Uniform(-1e3, 1e3)}, 1, 50, n)
        : kind == 1 ? StarRing(rnd, {0, 0}, 10, 100, n, 0.5)
                    : BoxRing(rnd, 100, n);
    if (rnd.Coin()) ring = Reversed(ring);
    SCOPED_TRACE(testing::Message() << "ring " << i << " of " << n << " points");
    const TGeom polygon = Geos.Polygon({ring});
    const TGeom line = Geos.Line(ring, true);
    const double area = Geos.Area(polygon.get());
    const double scale = std::max(area, 1.0);

    // A single ring: the absolute trapezoid sum is GEOS's shoelace area,
    // whether or not the ring crosses itself.
    EXPECT_NEAR(RingAreaArray(ring, true), area, 1e-11 * scale);
    EXPECT_NEAR(PolygonsArea({ring}, true), area, 1e-11 * scale);
    EXPECT_NEAR(std::fabs(RingAreaArray(ring, false)), area, 1e-11 * scale);
    EXPECT_NEAR(RingPerimeter(ring.data(), int32_t(ring.size())), Geos.Length(line.get()),
                1e-11 * Geos.Length(line.get()));
    EXPECT_NEAR(PolylineLength(ring), Geos.Length(Geos.Line(ring, false).get()),
                1e-11 * Geos.Length(line.get()));

    // Orientation on simple rings only (see the top).
    if (!Geos.IsSimple(line.get())) {
      ++crossing;
      continue;
    }
    ++simple;
    const bool clockwise = !Geos.IsCCW(ring);
    EXPECT_EQ(IsClockwiseRing(ring.data(), int32_t(ring.size())), clockwise);
    EXPECT_EQ(RingAreaArray(ring, false) > 0, clockwise);
  }
  EXPECT_GT(simple, 80);
  EXPECT_GT(crossing, 100);
}

TEST_F(GeosCrossCheck, AreasOfPolygonsWithHoles) {
  TRandom rnd(7);
  for (int i = 0; i < 100; ++i) {
    SCOPED_TRACE(testing::Message() << "polygon set " << i);
    // One to three polygons set apart, each with up to five holes running
    // against its shell.
    std::vector<TModelPointDynMatrix> polygons;
    TModelPointDynMatrix rings;
    const int count = rnd.Int(1, 3);
    for (int k = 0; k < count; ++k) {
      polygons.push_back(PolygonWithHoles(Geos, rnd, {300.0 * k, 50}, 100, rnd.Int(0, 5), false));
      rings.insert(rings.end(), polygons.back().begin(), polygons.back().end());
    }
    const TGeom multi = Geos.MultiPolygon(polygons);
    ASSERT_TRUE(Geos.IsValid(multi.get())) << Geos.ValidReason(multi.get());
    const double area = Geos.Area(multi.get());
    const TParts parts(rings);
    EXPECT_NEAR(PartsArea(parts.Data.data(), parts.Parts.data(), parts.Count(), false), area,
                1e-11 * area);
    EXPECT_NEAR(PolygonsArea(rings, false), area, 1e-11 * area);
    EXPECT_TRUE(IsClockwisePolygons(rings));
    EXPECT_NEAR(PartsPerimeter(parts.Data.data(), parts.Parts.data(), parts.Count()),
                Geos.Length(multi.get()), 1e-11 * Geos.Length(multi.get()));
  }
}

TEST_F(GeosCrossCheck, ContainmentAndDistancesOfValidPolygons) {
  TRandom rnd(11);
  int compared = 0;
  for (int i = 0; i < 60; ++i) {
    // Holes along the shell change neither the even-odd inside nor any
    // distance, only the sides of the contours.
    const bool along = i % 4 == 3;
    std::vector<TModelPointDynMatrix> polygons;
    TModelPointDynMatrix rings;
    const int count = rnd.Int(1, 2);
    for (int k = 0; k < count; ++k) {
      polygons.push_back(PolygonWithHoles(Geos, rnd, {250.0 * k, 0}, 100, rnd.Int(0, 4), along));
      rings.insert(rings.end(), polygons.back().begin(), polygons.back().end());
    }
    TCase c{"valid polygon set " + std::to_string(i), rings, {}, true, !along};
    c.Pieces.push_back(Geos.MultiPolygon(polygons));
    ASSERT_TRUE(Geos.IsValid(c.Pieces[0].get())) << Geos.ValidReason(c.Pieces[0].get());
    compared += CheckPointsAgainst(Geos, c, rnd, 150);
  }
  EXPECT_GT(compared, 8500);
}

TEST_F(GeosCrossCheck, ContainmentAndDistancesOfCrossingRings) {
  // Self-crossing rings and overlapping simple rings, against the parity of
  // GEOS's containment in their fan triangles.
  TRandom rnd(13);
  int compared = 0;
  for (int i = 0; i < 60; ++i) {
    TModelPointDynMatrix rings;
    switch (i % 3) {
      case 0: rings = {BoxRing(rnd, 100, rnd.Int(4, 14))}; break;
      case 1: rings = {StarRing(rnd, {0, 0}, 20, 100, rnd.Int(5, 25), 0.6)}; break;
      default:
        for (int k = rnd.Int(2, 4); k > 0; --k) {
          rings.push_back(StarRing(rnd, {rnd.Uniform(0, 80), rnd.Uniform(0, 80)}, 10, 50,
                                   rnd.Int(3, 15)));
        }
    }
    TCase c{"crossing rings " + std::to_string(i), rings, Geos.FanTriangles(rings), false, false};
    compared += CheckPointsAgainst(Geos, c, rnd, 150);
  }
  EXPECT_GT(compared, 8500);
}

TEST_F(GeosCrossCheck, ContainmentAndAreaOnDevicePoints) {
  // Integer rings, crossing or not: the device containment against the
  // parity of the fan triangles, points on an edge skipped; the area on
  // single rings.
  TRandom rnd(17);
  int compared = 0;
  for (int i = 0; i < 40; ++i) {
    std::vector<TPoint> data;
    TModelPointDynMatrix rings(size_t(rnd.Int(1, 3)));
    std::vector<int32_t> parts;
    for (auto& ring : rings) {
      const int n = rnd.Int(3, 12);
      for (int k = 0; k < n; ++k) {
        const TPoint v{rnd.Int(-1000, 1000), rnd.Int(-1000, 1000)};
        data.push_back(v);
        ring.push_back({double(v.X), double(v.Y)});
      }
      parts.push_back(n);
    }
    SCOPED_TRACE(testing::Message() << "integer rings " << i);
    if (rings.size() == 1) {
      EXPECT_EQ(IntPartsArea(data.data(), parts.data(), 1, true),
                Geos.Area(Geos.Polygon(rings).get()));
    }
    const std::vector<TGeom> fan = Geos.FanTriangles(rings);
    const TEvenOdd inside(Geos, fan);
    const TGeom lines = Geos.Lines(rings, true);
    for (int k = 0; k < 200; ++k) {
      const TPoint p{rnd.Int(-1100, 1100), rnd.Int(-1100, 1100)};
      const TGeom point = Geos.Point({double(p.X), double(p.Y)});
      // An integer point off an integer segment of length L is at least
      // 1/L away from it.
      if (Geos.Distance(point.get(), lines.get()) < 1e-6) continue;
      ++compared;
      EXPECT_EQ(IntPointInPolygonParts(p, data.data(), parts.data(), int32_t(parts.size())),
                inside.Contains(point.get()))
          << "P = (" << p.X << ", " << p.Y << ")";
    }
  }
  EXPECT_GT(compared, 7500);
}

// ---------------------------------------------------------------------------
// Simplicity

// Rows our definition and GEOS's read differently (see the top): a
// zero-length segment, or neighbouring segments folding back over each
// other. Integer coordinates, so the tests are exact.
bool HasFoldOrRepeat(const TModelPointDynArray& Row, bool Closed) {
  const size_t n = Row.size();
  for (size_t k = 0; k < n; ++k) {
    if (!Closed && k + 1 >= n) break;
    const TModelPoint &a = Row[k], &b = Row[(k + 1) % n];
    if (a.X == b.X && a.Y == b.Y) return true;
    if (!Closed && k + 2 >= n) continue;
    const TModelPoint& c = Row[(k + 2) % n];
    const double cross = (b.X - a.X) * (c.Y - b.Y) - (b.Y - a.Y) * (c.X - b.X);
    const double dot = (b.X - a.X) * (c.X - b.X) + (b.Y - a.Y) * (c.Y - b.Y);
    if (cross == 0 && dot < 0) return true;
  }
  return false;
}

TModelPointDynArray GridRow(TRandom& Rnd, int Size, int N) {
  TModelPointDynArray row;
  for (int k = 0; k < N; ++k) row.push_back({double(Rnd.Int(0, Size)), double(Rnd.Int(0, Size))});
  return row;
}

// A star rounded to the integer grid: simple at first, rounding makes
// some rings touch or cross themselves. Enough segments to be paired
// through the grid of cells rather than plainly.
TModelPointDynArray RoundedStar(TRandom& Rnd, const TModelPoint& C, double R, int N) {
  TModelPointDynArray ring = StarRing(Rnd, C, 0.5 * R, R, N);
  for (auto& p : ring) p = {std::round(p.X), std::round(p.Y)};
  return ring;
}

TEST_F(GeosCrossCheck, SelfIntersectsOfSingleRingsOnAGrid) {
  TRandom rnd(19);
  int simple = 0, notSimple = 0, skipped = 0;
  for (int i = 0; i < 3000; ++i) {
    const bool star = i % 5 == 4;
    const TModelPointDynArray ring =
        star ? RoundedStar(rnd, {40, 40}, 40, rnd.Int(60, 140)) : GridRow(rnd, 6, rnd.Int(3, 9));
    if (HasFoldOrRepeat(ring, true)) {
      ++skipped;
      continue;
    }
    SCOPED_TRACE(testing::Message() << "ring " << i << " of " << ring.size() << " points");
    const bool geosSimple = Geos.IsSimple(Geos.Line(ring, true).get());
    (geosSimple ? simple : notSimple)++;
    EXPECT_EQ(SelfIntersects({ring}, true, true), !geosSimple);
    // Without folds a ring has an area, and GEOS's validity of the polygon
    // is its simplicity.
    EXPECT_EQ(Geos.IsValid(Geos.Polygon({ring}).get()), geosSimple);
  }
  EXPECT_GT(simple, 400);
  EXPECT_GT(notSimple, 800);
  EXPECT_LT(skipped, 1600);
}

TEST_F(GeosCrossCheck, SelfIntersectsOfSeveralRingsOnAGrid) {
  // Closed rings have no ends, so for GEOS any shared point of two rings
  // makes the set non-simple, as touching does for us.
  TRandom rnd(23);
  int simple = 0, notSimple = 0;
  for (int i = 0; i < 1500; ++i) {
    TModelPointDynMatrix rings;
    for (int k = rnd.Int(2, 3); k > 0; --k) {
      TModelPointDynArray ring;
      do {
        if (i % 4 == 3) {
          ring = RoundedStar(rnd, {rnd.Uniform(20, 60), 30}, 20, rnd.Int(20, 40));
        } else {
          // Small rings at grid offsets: apart, touching or crossing.
          const double dx = rnd.Int(0, 8), dy = rnd.Int(0, 8);
          ring = GridRow(rnd, 4, rnd.Int(3, 5));
          for (auto& p : ring) p = {p.X + dx, p.Y + dy};
        }
      } while (HasFoldOrRepeat(ring, true));
      rings.push_back(ring);
    }
    SCOPED_TRACE(testing::Message() << "ring set " << i);
    const bool geosSimple = Geos.IsSimple(Geos.Lines(rings, true).get());
    (geosSimple ? simple : notSimple)++;
    EXPECT_EQ(SelfIntersects(rings, true, true), !geosSimple);
  }
  EXPECT_GT(simple, 150);
  EXPECT_GT(notSimple, 800);
}

TEST_F(GeosCrossCheck, SelfIntersectsOfOpenPolylinesOnAGrid) {
  TRandom rnd(29);
  int simple = 0, notSimple = 0, skipped = 0;
  for (int i = 0; i < 3000; ++i) {
    const TModelPointDynArray row = GridRow(rnd, 7, rnd.Int(2, 8));
    const TModelPoint &first = row.front(), &last = row.back();
    if (HasFoldOrRepeat(row, false) || (first.X == last.X && first.Y == last.Y)) {
      ++skipped;
      continue;
    }
    SCOPED_TRACE(testing::Message() << "polyline " << i);
    const bool geosSimple = Geos.IsSimple(Geos.Line(row, false).get());
    (geosSimple ? simple : notSimple)++;
    EXPECT_EQ(SelfIntersects({row}, false, true), !geosSimple);
  }
  EXPECT_GT(simple, 800);
  EXPECT_GT(notSimple, 800);
  EXPECT_LT(skipped, 900);
}

TEST_F(GeosCrossCheck, CrossingsInGeneralPosition) {
  // Real coordinates in general position: every meeting is a proper
  // crossing, so SelfIntersects with and without Touch and PartsCrossParts
  // all answer what GEOS does.
  TRandom rnd(31);
  int simple = 0, notSimple = 0, crossing = 0;
  for (int i = 0; i < 300; ++i) {
    const int n = rnd.Int(4, 120);
    // Angles that wander by up to 0, 0.5, 1 and 1.5 times their mean gap.
    const double noise = 0.5 * (i % 4) * 2 * std::numbers::pi / n;
    const TModelPointDynMatrix rings{StarRing(rnd, {0, 0}, 30, 100, n, noise),
                                     StarRing(rnd, {rnd.Uniform(0, 250), 0}, 30, 100, n)};
    SCOPED_TRACE(testing::Message() << "rings " << i << " of " << n << " points");
    const bool geosSimple = Geos.IsSimple(Geos.Line(rings[0], true).get());
    (geosSimple ? simple : notSimple)++;
    EXPECT_EQ(SelfIntersects({rings[0]}, true, true), !geosSimple);
    EXPECT_EQ(SelfIntersects({rings[0]}, true, false), !geosSimple);
    EXPECT_EQ(SelfIntersects(rings, true, false), !Geos.IsSimple(Geos.Lines(rings, true).get()));

    const TParts a({rings[0]}), b({rings[1]});
    const bool meet = Geos.Intersects(Geos.Line(rings[0], true).get(), Geos.Line(rings[1], true).get());
    crossing += meet;
    EXPECT_EQ(PartsCrossParts(a.Data.data(), a.Parts.data(), 1, true, b.Data.data(), b.Parts.data(),
                              1, true),
              meet);
    // Open, the closing segments take no part.
    const bool meetOpen =
        Geos.Intersects(Geos.Line(rings[0], false).get(), Geos.Line(rings[1], false).get());
    EXPECT_EQ(PartsCrossParts(a.Data.data(), a.Parts.data(), 1, false, b.Data.data(),
                              b.Parts.data(), 1, false),
              meetOpen);
  }
  EXPECT_GT(simple, 60);
  EXPECT_GT(notSimple, 120);
  EXPECT_GT(crossing, 120);
}

}  // namespace
}  // namespace tavex
