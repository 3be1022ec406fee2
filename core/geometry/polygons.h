#pragma once
// Rings and polygons: even-odd containment, the signed (trapezoid) area and
// the orientation of rings. Multi-part geometry comes in three forms: one
// ring of Count points, Data with Parts (point counts per part, PartsCount
// parts) and a matrix with one row per part. Rings never repeat their first
// point; the closing edge is always implied.
//
// Orientation is that of a Y-up space: a ring whose trapezoid sum is
// positive runs clockwise.

#include "core/geometry/records.h"

namespace tavex {

// ---------------------------------------------------------------------------
// Even-odd containment. A horizontal ray from P toward −X is crossed an odd
// number of times. An edge counts when exactly one of its ends is at or
// above P's height, it is not horizontal (|ΔY| > 1e-12) and its X at P's
// height is strictly less than P.X: so a point on a left edge is outside and
// a point on a right edge inside. Parts of fewer than three points are
// skipped. A missing array or failing arithmetic answers false.

bool PointInPolygonParts(const TModelPoint& P, const TModelPoint* Data, const int32_t* Parts,
                         int32_t PartsCount);
bool PointInPolygon(const TModelPoint& P, const TModelPoint* Data, int32_t Count);
bool PointInPolygonArray(const TModelPoint& P, const TModelPointDynArray& Data);
bool PointInPolygons(const TModelPoint& P, const TModelPointDynMatrix& Matrix);
bool IntPointInPolygonParts(const TPoint& P, const TPoint* Data, const int32_t* Parts,
                            int32_t PartsCount);
// The parts read as closed Bezier paths, flattened at the sampler's default
// tolerance and tested as above.
bool PointInBezierParts(const TModelPoint& P, const TModelPoint* Data, const int32_t* Parts,
                        int32_t PartsCount);
bool PointInBezierMatrix(const TModelPoint& P, const TModelPointDynMatrix& Matrix);

// ---------------------------------------------------------------------------
// Area: the trapezoid sum ½·Σ(Xnext − X)(Ynext + Y) over every edge with the
// closing one; parts add up, so holes drawn the other way subtract.

double PartsArea(const TModelPoint* Data, const int32_t* Parts, int32_t PartsCount, bool Absolute);
double RingArea(const TModelPoint* Data, int32_t Count, bool Absolute);
double RingAreaArray(const TModelPointDynArray& Data, bool Absolute);
// Z is ignored.
double PartsArea3D(const TDoublePoint3D* Data, const int32_t* Parts, int32_t PartsCount,
                   bool Absolute);
double RingArea3D(const TDoublePoint3D* Data, int32_t Count, bool Absolute);
// Rows of fewer than three points add nothing.
double PolygonsArea(const TModelPointDynMatrix& Matrix, bool Absolute);
// Exact 64-bit integer terms, so any 32-bit coordinates are safe.
double IntPartsArea(const TPoint* Data, const int32_t* Parts, int32_t PartsCount, bool Absolute);

// True when the trapezoid sum is ≥ 0: clockwise, or degenerate.
bool IsClockwiseRing(const TModelPoint* Data, int32_t Count);
bool IsClockwiseRingHigh(const TModelPoint* Data, int32_t High);
bool IsClockwisePolygons(const TModelPointDynMatrix& Matrix);
// The ring A, B, P: true when P is on the right of A → B or on its line.
bool IsClockwiseTriangle(const TModelPoint& A, const TModelPoint& B, const TModelPoint& P);
bool IsClockwiseIntTriangle(const TPoint& A, const TPoint& B, const TPoint& P);

}  // namespace tavex
