#pragma once
// Cubic Bezier segments and paths: evaluation, splitting, polynomial form,
// arc length and area, crossings with levels and lines, device path codes,
// and the adaptive sampler that flattens polynomial curves into polylines.
//
// A segment is P0 (start), P1, P2 (controls), P3 (end):
// B(t) = (1−t)³P0 + 3(1−t)²t·P1 + 3(1−t)t²·P2 + t³P3, t in [0, 1].
// A path is P0 and then three points per cubic segment (two controls and the
// end); with N points there are (N − 1) div 3 cubic segments and the
// (N − 1) mod 3 points left over are joined by straight segments. A closed
// path adds the way back to P0: when N is a multiple of 3 the last three
// points and P0 form a final cubic segment, otherwise straight segments.
//
// Polynomial form: X(t) = c0 + c1·t + c2·t² + c3·t³ (TPolynom3, constant
// first), and the same for Y (and Z for 3D curves).

#include "core/geometry/records.h"
#include "core/geometry/shells.h"

namespace tavex {

// Device path point codes; the closing bit added to a figure's last point
// closes the figure (so 5 is a Bezier point that closes).
enum : uint8_t {
  PT_CLOSEFIGURE = 1,
  PT_LINETO = 2,
  PT_BEZIERTO = 4,
  PT_MOVETO = 6,
};

// ---------------------------------------------------------------------------
// Segments

TModelPoint BezierPoint(const TModelBezier3Segment& S, double t);
double BezierDerivativeX(const TModelBezier3Segment& S, double t);
double BezierDerivativeY(const TModelBezier3Segment& S, double t);
// The tangent's direction in [0, 2π).
double BezierDirection(const TModelBezier3Segment& S, double t);
void BezierToPolynomials(const TModelBezier3Segment& S, TPolynom3& PX, TPolynom3& PY);
// A straight segment: c0 = A, c1 = B − A, c2 = c3 = 0.
void SegmentToPolynomials(const TModelPoint& A, const TModelPoint& B, TPolynom3& PX, TPolynom3& PY);
// The piece for [0, t], by de Casteljau.
void BezierSplitStart(const TModelBezier3Segment& S, TModelBezier3Segment& Piece, double t);
// The piece for [T1, T2] (T1 ≤ T2).
void BezierSubSegment(const TModelBezier3Segment& S, TModelBezier3Segment& Piece, double T1,
                      double T2);
void ReverseBezierSegment(TModelBezier3Segment& S);
void PackBezierSegment(const TModelPoint& A, const TModelPoint& B, const TModelPoint& C,
                       const TModelPoint& D, TModelBezier3Segment& S);
// The arc length between T1 and T2 by adaptive Gauss–Kronrod integration of
// the speed, the range cut where the speed is least so that cusps lie at the
// ends of pieces; negative for T1 > T2, 0 when the integration fails.
double BezierSegmentLength(const TModelBezier3Segment& S, double T1, double T2);
// ½·∫(X·dY − Y·dX) over [0, 1], in closed form.
double BezierSegmentArea(const TModelBezier3Segment& S);
// The points where Y(t) = Level for t in [0, 1], in the solver's order; true
// when there is at least one.
bool BezierLevelCrossings(const TModelBezier3Segment& S, TModelPointDynArray& Points,
                          TDoubleDynArray& Params, double Level);
// The crossings with the whole line through Origin and Through (on either
// side of Origin); true when there is at least one.
bool BezierRayIntersection(const TModelBezier3Segment& S, const TModelPoint& Origin,
                           const TModelPoint& Through, TModelPointDynArray& Points,
                           TDoubleDynArray& Params);

// ---------------------------------------------------------------------------
// Polynomials

double PolynomValue(const TPolynom3& P, double t);
void PolynomPoint(const TPolynom3& PX, const TPolynom3& PY, TDoublePoint3D& P, double t);
void PolynomPoint3D(const TPolynom3& PX, const TPolynom3& PY, const TPolynom3& PZ, double t,
                    TDoublePoint3D& P);
// The parameter where the curvature changes sign; true when exactly one lies
// in [0, 1].
bool PolynomInflection(const TPolynom3& PX, const TPolynom3& PY, double& t);
// Least and greatest value on [0, 1].
void PolynomRange(const TPolynom3& P, double& Min, double& Max);
TModelRect PolynomBounds(const TPolynom3& PX, const TPolynom3& PY);

// ---------------------------------------------------------------------------
// Paths

// Cubic and straight segments' lengths; 0 for fewer than 2 points.
double BezierPathLength(const TModelPoint* Data, int32_t Count);
double BezierPathLength(const TModelPointDynArray& Data);
double BezierPathsLength(const TModelPointDynMatrix& Matrix);
// The closed path's length; 0 for fewer than 3 points.
double ClosedBezierPathLength(const TModelPoint* Data, int32_t Count);
double ClosedBezierPathLength(const TModelPointDynArray& Data);
double ClosedBezierPathsLength(const TModelPointDynMatrix& Matrix);
// The closed path's area, positive counter-clockwise (Y up: the opposite
// sign of the trapezoid sums of rings); 0 for fewer than 3 points.
double ClosedBezierPathArea(const TModelPoint* Data, int32_t Count, bool Absolute);
double ClosedBezierPathArea(const TModelPointDynArray& Data, bool Absolute);
// The rows' signed areas summed, absolute at the end when asked.
double ClosedBezierPathsArea(const TModelPointDynMatrix& Matrix, bool Absolute);

// A device path (points with codes) as Bezier parts: a move-to starts a part
// with its point, a line-to adds its point three times (a cubic whose
// controls sit on its end), a Bezier point adds itself, other codes nothing.
// Points and codes of different or zero length give empty outputs.
void PathToBezierParts(const TModelPointDynArray& Points, const TByteDynArray& Codes,
                       TModelPointDynArray& Data, TIntegerDynArray& Parts);
// The same conversion under the name the figure code uses.
inline void PolyDrawToBeziers(const TModelPointDynArray& Points, const TByteDynArray& Codes,
                              TModelPointDynArray& BezierPoints, TIntegerDynArray& Counts) {
  PathToBezierParts(Points, Codes, BezierPoints, Counts);
}

// The path flattened by the sampler (see SamplePolynomCurve); empty input
// gives an empty result.
void BezierToPolyline(const TModelPoint* Data, int32_t Count, TModelPointDynArray& Points,
                      double Tolerance, int32_t MaxPoints, bool Closed);
// Each part flattened; the result's parts hold the flattened points one
// after another.
void BezierPartsToPolyline(const TModelPoint* Data, const int32_t* Parts, int32_t PartsCount,
                           TModelPointDynArray& OutData, TIntegerDynArray& OutParts,
                           double Tolerance, int32_t MaxPoints, bool Closed);

// ---------------------------------------------------------------------------
// The curve sampler
//
// Piece i is the polynomial pair (or triple) on t in [0, 1]. Every piece
// starts as its ends (and its inflection point); then the piece of the
// longest plan chord is halved while the midpoint lies farther than
// Tolerance from its chord, as long as the number of points does not exceed
// MaxPoints (0 or less: no limit; more than 99999: 100000). Tolerance ≤ 0 is
// 1/1000 of the larger side of the curve's bounds. The end of piece i and
// the start of piece i + 1 both appear, in that order. The points go, in
// curve order, into the storage the allocator hands out for their count;
// the count is returned. No allocator raises Exception; PX and PY of
// different lengths too.

using TPoint3DAllocator = TDoublePoint3D* (*)(int32_t Count, void* AllocatorData);
// Sizes the TDoublePoint3DDynArray passed as AllocatorData.
TDoublePoint3D* DynArrayPoint3DAllocator(int32_t Count, void* AllocatorData);

int32_t SamplePolynomCurve(const std::vector<TPolynom3>& PX, const std::vector<TPolynom3>& PY,
                           int32_t MaxPoints, double Tolerance, TShellAllocator PointAlloc,
                           void* AllocatorData);
int32_t SamplePolynomCurve(const std::vector<TPolynom3>& PX, const std::vector<TPolynom3>& PY,
                           const std::vector<TPolynom3>& PZ, int32_t MaxPoints, double Tolerance,
                           TPoint3DAllocator PointAlloc, void* AllocatorData);

}  // namespace tavex
