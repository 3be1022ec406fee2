#pragma once
// Projection of a point onto a line or segment, and snapping: moving a point
// onto the nearest end, vertex or segment within a tolerance, with per-vertex
// values (heights, measures) interpolated at the snapped position. Optional
// outputs are pointers that may be null. Nothing here raises.

#include "core/geometry/records.h"

namespace tavex {

// R = the foot of the perpendicular from P on the infinite line A–B; true
// when |P − R| ≤ MaxDistance, else R = UndefinedPoint. Offset, when given,
// gets the distance along A → B (Picket) and across it (Offset, positive on
// the right of A → B).
bool ProjectToLine(const TModelPoint& P, const TModelPoint& A, const TModelPoint& B,
                   double MaxDistance, TPicketPoint* Offset, TModelPoint& R);
// The same with the foot clamped to the segment (A before A, B beyond B).
bool NearestPointOnSegment(const TModelPoint& P, const TModelPoint& A, const TModelPoint& B,
                           double MaxDistance, TPicketPoint* Offset, TModelPoint& R);
bool NearestPointOnModelSegment(const TModelPoint& P, const TModelSegment& S, TPicketPoint* Offset,
                                double MaxDistance, TModelPoint& R);

// Snap codes of SnapToSegment.
enum : int32_t { snNone = 0, snEnd = 1, snSegment = 2 };
// snEnd: R is the nearer end within Tolerance (only with PreferEnds; of
// equal distances the first end); snSegment: R is the nearest point of the
// segment within Tolerance; snNone: R untouched. Distance gets the snap
// distance, 1.7e308 for none.
int32_t SnapToSegment(const TModelPoint& P, const TModelSegment& S, TModelPoint* R,
                      double Tolerance, double* Distance, bool PreferEnds);
bool PointNearSegment(const TModelPoint& P, const TModelSegment& S, TModelPoint* R,
                      double Tolerance, double* Distance, bool PreferEnds);
// Distance = the distance of P from the circle line; within Tolerance true
// and Nearest = the circle's point toward P (the centre for P at the
// centre); else false with Nearest untouched.
bool PointNearCircle(const TModelPoint& P, const TModelCircle& C, TModelPoint* Nearest,
                     double Tolerance, double* Distance);

// Snaps P to the nearest vertex or segment of the rows (as closed contours
// when Closed). Tolerance exactly 0 leaves R = P and touches nothing else.
// Nothing within Tolerance: R = P, values 0, OnSegment false, Part, Index
// and NextIndex −1. A vertex: R = the vertex, its values, OnSegment false,
// Part and Index the vertex, NextIndex −1. A segment from Index to NextIndex:
// R = its nearest point, values interpolated along it, OnSegment true. A
// value output is filled from its matrix where both are given (0 where the
// matrix has no value there). True when P snapped.
bool SnapToPolylines(const TModelPoint& P, const TModelPointDynMatrix& Matrix, bool Closed,
                     double Tolerance, TModelPoint& R, const TDoubleDynMatrix* ValuesA = nullptr,
                     const TDoubleDynMatrix* ValuesB = nullptr, double* ValueA = nullptr,
                     double* ValueB = nullptr, bool* OnSegment = nullptr, int32_t* Part = nullptr,
                     int32_t* Index = nullptr, int32_t* NextIndex = nullptr);
// One part of Count points; value arrays parallel to Data.
bool SnapToPolyline(const TModelPoint& P, const TModelPoint* Data, int32_t Count, double Tolerance,
                    bool Closed, TModelPoint& R, const double* ValuesA = nullptr,
                    const double* ValuesB = nullptr, double* ValueA = nullptr,
                    double* ValueB = nullptr);
// A value array is used only when it is as long as Data.
bool SnapToPolylineArray(const TModelPoint& P, const TModelPointDynArray& Data, bool Closed,
                         double Tolerance, TModelPoint& R, const TDoubleDynArray* ValuesA = nullptr,
                         const TDoubleDynArray* ValuesB = nullptr, double* ValueA = nullptr,
                         double* ValueB = nullptr);

// Snaps P to the nearest segment of the parts (Data with Parts, PartsCount
// parts), open parts for SnapToPolylineParts and rings for SnapToRingParts:
// a point inside a ring snaps to its nearest boundary segment too.
// SegmentStart and SegmentEnd get the indices into Data of the segment's
// ends (the same index for a part of one point), R the nearest point of it,
// the values are interpolated along it. Tolerance exactly 0 gives
// R = UndefinedPoint and touches nothing else; nothing within Tolerance gives
// −1, −1, R = P and values 0. True when P snapped.
bool SnapToPolylineParts(const TModelPoint& P, const TModelPoint* Data, int32_t PartsCount,
                         const int32_t* Parts, double Tolerance, int32_t& SegmentStart,
                         int32_t& SegmentEnd, TModelPoint& R, const double* ValuesA = nullptr,
                         const double* ValuesB = nullptr, double* ValueA = nullptr,
                         double* ValueB = nullptr);
bool SnapToRingParts(const TModelPoint& P, const TModelPoint* Data, int32_t PartsCount,
                     const int32_t* Parts, double Tolerance, int32_t& SegmentStart,
                     int32_t& SegmentEnd, TModelPoint& R, const double* ValuesA = nullptr,
                     const double* ValuesB = nullptr, double* ValueA = nullptr,
                     double* ValueB = nullptr);

}  // namespace tavex
