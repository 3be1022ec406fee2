#pragma once
// Ellipses, elliptic arcs and circles. An ellipse is the curve inscribed in
// its leader parallelogram (parallelograms.h): it touches the midpoints of
// the four sides, M01 (of C0 and C1), M12, M23 and M30. Its Bezier form is
// 13 points from M30 through four quarter arcs: quarter 0 to M01 around C0,
// quarter 1 to M12 around C1, quarter 2 to M23 around C2, quarter 3 back to
// M30 around the fourth corner C3. For an unmirrored leader built from a
// rectangle this runs counter-clockwise (Y up) from the top.
//
// An arc runs from the ellipse's point on the ray from the centre through
// Start to its point on the ray through Finish, in the direction of the
// Bezier form.

#include "core/geometry/records.h"

namespace tavex {

// T·A + (1 − T)·B.
TModelPoint InterpolatePoints(const TModelPoint& A, const TModelPoint& B, double T);

// The 13 points of the ellipse's Bezier form; Types, when given, gets the
// path codes 6, 4 … 4, 5 (move-to, Bezier points, Bezier point closing).
void EllipseToBezier(const TModelEllipse& Ellipse, TModelPointDynArray& Points,
                     TByteDynArray* Types = nullptr);
// The arc's Bezier form: the whole ellipse (13 points) when Start equals
// Finish or either is the centre; 4 points for an arc within one quarter;
// else 3·n + 7 points with n whole quarters in between (so 16 for an arc
// that starts and ends in one quarter the long way round). Reverse turns the
// point order; Types as for the ellipse.
void EllipseArcToBezier(const TModelEllipseArc& Arc, TModelPointDynArray& Points,
                        TByteDynArray* Types = nullptr, bool Reverse = false);
void EllipseArcToBezierArray(const TModelEllipseArc& Arc, TModelPointDynArray& Points, bool Reverse);

// The quarter (0..3) of the Bezier form that the ray from the centre
// through P meets.
int32_t EllipseQuarter(const TModelEllipse& Ellipse, const TModelPoint& P);
// R = the ellipse's point on the ray from the centre through P (M01 for the
// centre itself); true when |P − R| ≤ MaxDistance, else R = UndefinedPoint.
bool EllipsePointTowards(const TModelPoint& P, const TModelEllipse& Ellipse, TModelPoint& R,
                         double MaxDistance);
// The ellipse's point in the direction (direction of C1 → C2) + Angle from
// the centre.
bool PointOnEllipseAtAngle(const TModelEllipse& Ellipse, TModelPoint& R, double Angle);
void SetEllipseArcStart(TModelEllipseArc& Arc, double Angle);
void SetEllipseArcFinish(TModelEllipseArc& Arc, double Angle);

// The circle through three points. Collinear points (or a failing
// computation) answer false with a NaN centre and an infinite radius.
bool CircleByThreePoints(double& CX, double& CY, double& Radius, double X1, double Y1, double X2,
                         double Y2, double X3, double Y3);
// The ellipse whose leader is the square (Cx ± r, Cy ± r) as
// ModelRectToParallelogram builds it.
void CircleToEllipse(const TModelPoint& Center, TModelEllipse& Ellipse, double Radius);

}  // namespace tavex
