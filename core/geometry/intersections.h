#pragma once
// Intersections of lines and segments, side tests, and the crossing tests
// built on them: a segment against polylines and rings, two line sets
// against each other, and the self-intersection of a set of polylines or
// rings. Parallel lines raise EParallelLines ("Отрезки параллельны", a silent
// abort); the Boolean forms never raise.
//
// The cross value of Q against the line A1–A2 is
// (A2.X − A1.X)(Q.Y − A1.Y) − (A2.Y − A1.Y)(Q.X − A1.X): positive when Q is
// on the left (Y up).

#include "core/geometry/records.h"

namespace tavex {

// The X of the line through A and B at height Y; EParallelLines when A and
// B are at the same height.
double XAtY(const TModelPoint& A, const TModelPoint& B, double Y);

// The intersection of the infinite lines A1–A2 and B1–B2; EParallelLines
// for parallel lines. Inverse slopes too large to compute give the midpoint
// of A1 and A2.
void LinesIntersection(const TModelPoint& A1, const TModelPoint& A2, const TModelPoint& B1,
                       const TModelPoint& B2, TModelPoint& R);
bool TryLinesIntersection(const TModelPoint& A1, const TModelPoint& A2, const TModelPoint& B1,
                          const TModelPoint& B2, TModelPoint& R);
TModelPoint LinesIntersectionOrUndefined(const TModelPoint& A1, const TModelPoint& A2,
                                         const TModelPoint& B1, const TModelPoint& B2);

// A proper crossing: each segment's ends strictly on opposite sides of the
// other's line. Touching, collinear or shared ends do not count.
bool SegmentsCross(const TModelPoint& A1, const TModelPoint& A2, const TModelPoint& B1,
                   const TModelPoint& B2);
// The crossing point of a proper crossing.
bool SegmentsIntersection(const TModelPoint& A1, const TModelPoint& A2, const TModelPoint& B1,
                          const TModelPoint& B2, TModelPoint& R);

// The tolerance of touching: cross values and distances up to it count as
// zero.
inline constexpr double TouchTolerance = 1e-7;

// Without Touch the same as SegmentsCross. With Touch also touching: an end
// on the other segment, or collinear segments that overlap or meet within
// TouchTolerance (either segment's ends tested against the other, so a
// short segment inside a long one counts). Segments whose bounding boxes are
// farther apart than TouchTolerance never touch.
bool SegmentsIntersectTol(const TModelPoint& A1, const TModelPoint& A2, const TModelPoint& B1,
                          const TModelPoint& B2, bool Touch);

// P and Q on opposite sides of the line A–B, or either on it (zero within
// 1e-12).
bool OppositeSidesOrOn(const TModelPoint& A, const TModelPoint& B, const TModelPoint& P,
                       const TModelPoint& Q);
// Both off the line and on opposite sides.
bool OppositeSidesStrict(const TModelPoint& A, const TModelPoint& B, const TModelPoint& P,
                         const TModelPoint& Q);
// Where the infinite line A1–A2 meets the segment B1–B2.
bool LineCrossesSegment(const TModelPoint& A1, const TModelPoint& A2, const TModelPoint& B1,
                        const TModelPoint& B2, TModelPoint& R);

// Whether A1–A2 properly crosses any segment of the parts (with each part's
// closing segment when Closed). Parts of fewer than two points have none.
bool SegmentCrossesParts(const TModelPoint& A1, const TModelPoint& A2, const TModelPoint* Data,
                         const int32_t* Parts, int32_t PartsCount, bool Closed);
bool SegmentCrossesRings(const TModelPoint& A1, const TModelPoint& A2, const TModelPoint* Data,
                         const int32_t* Parts, int32_t PartsCount);
bool SegmentCrossesMatrix(const TModelPoint& A1, const TModelPoint& A2,
                          const TModelPointDynMatrix& Matrix, bool Closed);
bool SegmentCrossesRect(const TModelPoint& A1, const TModelPoint& A2, const TModelRect& R);

// Whether any segment of the first set properly crosses any of the second.
// Segments are paired through a uniform grid over their bounding boxes
// where that pairs few of them (short segments, as in digitised lines and
// outlines), else by a sweep that tests only segments next to each other in
// the order across the sweep line: O(n log n) also for long overlapping
// spikes.
bool PartsCrossParts(const TModelPoint* Data, const int32_t* Parts, int32_t PartsCount,
                     bool Closed, const TModelPoint* DataB, const int32_t* PartsB,
                     int32_t PartsCountB, bool ClosedB);

// Whether any two segments of the rows meet by SegmentsIntersectTol (with
// Touch), except neighbours of one row, which share a point by
// construction. With Closed a row of more than two points is a ring: its
// closing segment is compared with the row's other non-neighbouring
// segments too. The same grid and sweep as PartsCrossParts.
bool SelfIntersects(const TModelPointDynMatrix& Matrix, bool Closed, bool Touch);

}  // namespace tavex
