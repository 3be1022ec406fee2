/*
 * Supplies named pairs of ring sets, from hand-made touching, nested and collinear layouts to
 * pseudo-random stars, and the means to run the same operations on them in GEOS. Rings go from the
 * table through TOverlayGeos, which closes them and builds polygons, into GeosOperation, whose
 * result Area can measure. The geometries are raw pointers: the caller destroys them with the same
 * context, before the TOverlayGeos that made them goes away.
 */
#pragma once
// The polygon overlay's case table and a small GEOS helper, for the tests of
// every road that intersects, unites or subtracts polygons.

#include <geos_c.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "framework/shapes/shape_overlay.h"

namespace tavex {
namespace overlay_test_cases {

using TPts = TModelPointDynArray;
using TRings = TModelPointDynMatrix;

// Runs clockwise with Y pointing up and does not repeat the first point; Reversed gives the
// opposite turn.
inline TPts Rect(double X1, double Y1, double X2, double Y2) { return {{X1, Y1}, {X1, Y2}, {X2, Y2}, {X2, Y1}}; }
inline TPts Reversed(TPts P) {
  std::reverse(P.begin(), P.end());
  return P;
}

// A simple ring: random radii around a centre at increasing angles.
inline TPts RandomStar(std::mt19937& Random, double Cx, double Cy, int N, double Rmin, double Rmax) {
  // With a positive Rmin and enough points, no two edges cross, since the vertices lie on
  // successive rays from the centre.
  std::uniform_real_distribution<double> radius(Rmin, Rmax);
  TPts ring;
  for (int i = 0; i < N; ++i) {
    // The minus sign makes the ring turn the same way as Rect. With N = 40 the step is -9 degrees.
    const double a = -2 * std::numbers::pi * i / N;
    const double r = radius(Random);
    ring.push_back({Cx + r * std::cos(a), Cy + r * std::sin(a)});
  }
  return ring;
}

// In both operands the first ring is the outer one and later rings are holes. The turn of a hole
// varies on purpose between cases, so code under test cannot take it as the mark of a hole.
struct TOverlayCase {
  const char* Name;
  TRings A;
  TRings B;
};

inline std::vector<TOverlayCase> OverlayCases() {
  // A fixed seed repeats the same stars on each run. The cases share this generator, so an extra
  // draw placed earlier changes the stars after it.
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
  // Sizes grow from 40 and 30 points to 100 and 60. The centres are about 2.9 apart and the radii
  // start at 3, so the two stars overlap.
  for (int k = 0; k < 4; ++k) {
    TOverlayCase c{"random stars", {RandomStar(random, 0, 0, 40 + 20 * k, 3, 10)},
                   {RandomStar(random, 2.5, 1.5, 30 + 10 * k, 3, 10)}};
    cases.push_back(c);
  }
  return cases;
}

// Owns one GEOS context. Copying is disabled because two owners would finish the same handle
// twice.
class TOverlayGeos {
 public:
  TOverlayGeos() : H(GEOS_init_r()) {}
  ~TOverlayGeos() { GEOS_finish_r(H); }
  TOverlayGeos(const TOverlayGeos&) = delete;
  TOverlayGeos& operator=(const TOverlayGeos&) = delete;

  // GEOS wants a closed ring, so one extra point is written and the modulo wraps it: for 4 points,
  // index 4 reads point 0. P must not be empty. The ring takes over the coordinate sequence.
  GEOSGeometry* Ring(const TPts& P) const {
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(H, unsigned(P.size() + 1), 2);
    for (size_t i = 0; i <= P.size(); ++i) GEOSCoordSeq_setXY_r(H, seq, unsigned(i), P[i % P.size()].X, P[i % P.size()].Y);
    return GEOSGeom_createLinearRing_r(H, seq);
  }
  // The first ring is the shell, the others its holes.
  GEOSGeometry* Polygon(const TRings& Rings) const {
    // The new polygon takes ownership of the shell and the hole geometries, while the pointer
    // array stays with this vector. At least one ring is required.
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

// Leaves both operands to the caller and returns a new geometry, or null if GEOS fails. Operand
// order matters for oopDif, which is A minus B.
inline GEOSGeometry* GeosOperation(const TOverlayGeos& Geos, const GEOSGeometry* A, const GEOSGeometry* B,
                                   TOverlayOperation Op) {
  switch (Op) {
    case oopAnd: return GEOSIntersection_r(Geos.H, A, B);
    case oopOr: return GEOSUnion_r(Geos.H, A, B);
    case oopDif: return GEOSDifference_r(Geos.H, A, B);
    default: return GEOSSymDifference_r(Geos.H, A, B);
  }
}

inline const char* OperationName(TOverlayOperation Op) {
  // Indexed by the enum value, so the names must stay in the order of TOverlayOperation.
  static const char* names[] = {"And", "Or", "Dif", "Xor"};
  return names[Op];
}

}  // namespace overlay_test_cases
}  // namespace tavex
