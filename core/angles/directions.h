#pragma once
// Directions and plane angles: the direction of a vector or segment,
// orientation tests of three points, the angle at a vertex, the bisector of a
// corner, a direction through a coordinate convertor and the dominant
// orientation of an outline. Functions with Positive give [0, 2π) when it is
// true and (−π, π] otherwise.

#include <cstdint>

#include "core/geometry/records.h"

namespace tavex {

class ICoordinateConvertor;

// Orientation of the ray B → C against the ray B → A (B is the apex), from
// cross = (A.X − B.X)·(C.Y − B.Y) − (C.X − B.X)·(A.Y − B.Y): negative when
// the path A → B → C turns left.
bool IsClockwiseOrCollinear(const TModelPoint& A, const TModelPoint& B, const TModelPoint& C);
bool IsCounterClockwiseOrCollinear(const TModelPoint& A, const TModelPoint& B,
                                   const TModelPoint& C);
// +1 when cross < 0, −1 when cross > 0, 0 for collinear points.
int32_t ClockwiseSign(const TModelPoint& A, const TModelPoint& B, const TModelPoint& C);

// Direction of V counter-clockwise from +X: 0 for a zero vector, the
// undefined angle when a coordinate is NaN.
double VectorDirection(const TModelPoint& V, bool Positive);
double VectorDirectionXY(double X, double Y, bool Positive);
double SegmentDirection(const TModelPoint& A, const TModelPoint& B, bool Positive);
double PointDirection(const TPoint& P1, const TPoint& P2, bool Positive);
// Angle of (X, Y) counter-clockwise from +Y.
double DirectionFromY(double X, double Y, bool Positive);
double DirectionFromYDegrees(double X, double Y, bool Positive);
// Azimuth of A → B, clockwise from north, in [0, 2π).
double DirectionalAngle(const TModelPoint& A, const TModelPoint& B);
QString FormatDirectionalAngle(const TModelPoint& A, const TModelPoint& B);

// The angle at apex B in [0, 2π): Mode 1 the counter-clockwise turn from ray
// BC to ray BA, Mode 2 the smaller of the two turns, otherwise the
// counter-clockwise turn from ray BA to ray BC.
double AngleBetween(const TModelPoint& A, const TModelPoint& B, const TModelPoint& C,
                    int32_t Mode);
double MinTriangleAngle(const TModelPoint& A, const TModelPoint& B, const TModelPoint& C);
// A monotone substitute of the signed angle from U to V, in [−2, 2], for
// ordering edges without trigonometry. Both vectors must be non-zero.
double PseudoAngleBetween(const TModelPoint& U, const TModelPoint& V);
// Bisector at B of A → B → C: Side 0 to the outer side of the corner, 1 into
// it, 2 to the right of the polyline, any other value to its left.
double BisectorDirection(const TModelPoint& A, const TModelPoint& B, const TModelPoint& C,
                         int32_t Side);

// The direction after conversion, measured between P and a point 100 model
// units away. Without a convertor the direction is only normalised.
double ConvertDirectionAt(const TModelPoint& P, ICoordinateConvertor* Convertor, double Direction);
double ConvertDirection(ICoordinateConvertor* Convertor, double Direction);

// Length-weighted mean orientation of all segments folded into [0, π/2];
// Closed adds the segment from each contour's first point to its last.
double PrincipalDirection(const TModelPointDynMatrix& Contours, bool Closed);

}  // namespace tavex
