/*
 * Turns an ellipse, given by the parallelogram around it, into a closed chain of four cubic Bezier
 * quarters, and cuts arcs and finds points on that chain. Quarter k rounds corner k of the leader,
 * starting at the midpoint of the side before it, so quarter numbers, corner numbers and offsets
 * 3k into the 13-point array must stay in step. Arc ends and query points need not lie on the
 * curve: the line from the centre through them selects a quarter, then a parameter on it. The
 * circle helpers at the end stand apart from this path.
 */
#include "core/geometry/ellipses.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/geometry/bezier.h"
#include "core/geometry/intersections.h"
#include "core/geometry/parallelograms.h"
#include "core/geometry/points.h"
#include "core/geometry/rects.h"
#include "core/angles/directions.h"

namespace tavex {

namespace {

// The control-point factor of a circle's quarter arc, as the share of a
// side between a control point and the corner: ½ − ½·0.5522847498…
constexpr double kK = 0.2238576250846035;

// The ellipse touches the leader at the four side midpoints; opposite midpoints span the two lines
// that separate the quarters.
struct TEllipseFrame {
  TModelPoint C[4];  // the leader's corners in ring order
  TModelPoint M01, M12, M23, M30;
  TModelPoint Center;
};

TEllipseFrame Frame(const TModelEllipse& E) {
  TEllipseFrame f;
  const TModelQuadrangle q = ModelParallelogramToQuadrangle(E.Leader);
  for (int i = 0; i < 4; ++i) f.C[i] = q[i];
  f.M01 = MidPoint(f.C[0], f.C[1]);
  f.M12 = MidPoint(f.C[1], f.C[2]);
  f.M23 = MidPoint(f.C[2], f.C[3]);
  f.M30 = MidPoint(f.C[3], f.C[0]);
  f.Center = EllipseCenter(E);
  return f;
}

// The two side tests give the quarter without touching the curve. Ties count as true, so M01 and
// M30 both fall in quarter 0, at its end and its start.
int32_t Quarter(const TEllipseFrame& F, const TModelPoint& P) {
  // On X's side of the line A–B, or on it: P and the midpoint opposite X lie
  // on opposite sides (or either on the line).
  const bool m01Side = OppositeSidesOrOn(F.M12, F.M30, P, F.M23);
  const bool m30Side = OppositeSidesOrOn(F.M01, F.M23, P, F.M12);
  if (m01Side) return m30Side ? 0 : 1;
  return m30Side ? 3 : 2;
}

// Neighbouring quarters share a point, hence the step of 3: quarter 1 uses points 3 to 6.
TModelBezier3Segment QuarterSegment(const TModelPointDynArray& Points, int32_t K) {
  return {{Points[3 * K], Points[3 * K + 1], Points[3 * K + 2], Points[3 * K + 3]}};
}

// The parameter on quarter K where the line from the centre through P meets
// it; false unless there is exactly one such point.
bool QuarterParameter(const TModelPointDynArray& Points, int32_t K, const TModelPoint& Center,
                      const TModelPoint& P, double& T, TModelPoint* Point = nullptr) {
  // P must differ from Center, or there is no direction to follow; both callers rule that out
  // first. On failure T and Point keep their old values.
  TModelPointDynArray pts;
  TDoubleDynArray ts;
  BezierRayIntersection(QuarterSegment(Points, K), Center, P, pts, ts);
  if (ts.size() != 1) return false;
  T = ts[0];
  if (Point) *Point = pts[0];
  return true;
}

void FillTypes(size_t Count, TByteDynArray* Types) {
  if (!Types) return;
  Types->assign(Count, PT_BEZIERTO);
  if (Count == 0) return;
  Types->back() = PT_BEZIERTO | PT_CLOSEFIGURE;
  Types->front() = PT_MOVETO;
}

}  // namespace

// T is the weight of A, so 1 gives A and 0 gives B, the reverse of the usual order.
TModelPoint InterpolatePoints(const TModelPoint& A, const TModelPoint& B, double T) {
  return {T * A.X + (1 - T) * B.X, T * A.Y + (1 - T) * B.Y};
}

void EllipseToBezier(const TModelEllipse& Ellipse, TModelPointDynArray& Points, TByteDynArray* Types) {
  const TEllipseFrame f = Frame(Ellipse);
  const TModelPoint* C = f.C;
  const auto I = InterpolatePoints;
  // With a side of length 2 the control points lie about 0.448 from the corner and 0.552 from the
  // midpoint.
  Points = {I(C[3], C[0], 0.5), I(C[3], C[0], kK),     I(C[0], C[1], 1 - kK), I(C[0], C[1], 0.5),
            I(C[0], C[1], kK),  I(C[1], C[2], 1 - kK), I(C[1], C[2], 0.5),   I(C[1], C[2], kK),
            I(C[2], C[3], 1 - kK), I(C[2], C[3], 0.5), I(C[2], C[3], kK),    I(C[3], C[0], 1 - kK),
            I(C[3], C[0], 0.5)};
  FillTypes(Points.size(), Types);
}

void EllipseArcToBezier(const TModelEllipseArc& Arc, TModelPointDynArray& Points,
                        TByteDynArray* Types, bool Reverse) {
  const TEllipseFrame f = Frame(Arc.Ellipse);
  TModelPointDynArray whole;
  EllipseToBezier(Arc.Ellipse, whole);
  // The whole ellipse is the fallback for coinciding ends, an end at the centre, or an end whose
  // quarter yields no single parameter.
  Points = whole;
  int32_t k1 = 0, k2 = 0;
  double t1 = 0, t2 = 0;
  const bool degenerate = SameModelPoints(Arc.Start, Arc.Finish) ||
                          SameModelPoints(Arc.Start, f.Center) ||
                          SameModelPoints(Arc.Finish, f.Center);
  if (!degenerate) {
    k1 = Quarter(f, Arc.Start);
    k2 = Quarter(f, Arc.Finish);
    if (QuarterParameter(whole, k1, f.Center, Arc.Start, t1) &&
        QuarterParameter(whole, k2, f.Center, Arc.Finish, t2)) {
      TModelBezier3Segment piece;
      Points.clear();
      // With both ends in one quarter, t1 > t2 means the arc runs the long way round and returns
      // to that quarter.
      if (k1 != k2 || t1 > t2) {
        BezierSubSegment(QuarterSegment(whole, k1), piece, t1, 1);
        Points.assign(piece.P.begin(), piece.P.end());
        // Whole quarters strictly between the ends: k1 = 3, k2 = 1 gives 1 (quarter 0), and k1 =
        // k2 gives 3. Adding 3 also keeps the dividend from going negative.
        const int32_t n = (k2 - k1 + 3) % 4;
        for (int32_t j = 1; j <= n; ++j) {
          const int32_t k = (k1 + j) % 4;
          // Skips the quarter's first point, already present as the end of the previous piece, so
          // the count stays 3m + 1.
          Points.insert(Points.end(), whole.begin() + 3 * k + 1, whole.begin() + 3 * k + 4);
        }
        BezierSubSegment(QuarterSegment(whole, k2), piece, 0, t2);
        Points.insert(Points.end(), piece.P.begin() + 1, piece.P.end());
      } else {
        BezierSubSegment(QuarterSegment(whole, k1), piece, t1, t2);
        Points.assign(piece.P.begin(), piece.P.end());
      }
    }
  }
  if (Reverse) std::reverse(Points.begin(), Points.end());
  FillTypes(Points.size(), Types);
}

void EllipseArcToBezierArray(const TModelEllipseArc& Arc, TModelPointDynArray& Points, bool Reverse) {
  EllipseArcToBezier(Arc, Points, nullptr, Reverse);
}

int32_t EllipseQuarter(const TModelEllipse& Ellipse, const TModelPoint& P) {
  return Quarter(Frame(Ellipse), P);
}

bool EllipsePointTowards(const TModelPoint& P, const TModelEllipse& Ellipse, TModelPoint& R,
                         double MaxDistance) {
  const TEllipseFrame f = Frame(Ellipse);
  // M01 is the answer when P is the centre or no single hit is found. R is written before P is
  // last read, so the two must not be the same object.
  R = f.M01;
  if (!SameModelPoints(P, f.Center)) {
    TModelPointDynArray whole;
    EllipseToBezier(Ellipse, whole);
    double t = 0;
    TModelPoint hit{};
    if (QuarterParameter(whole, Quarter(f, P), f.Center, P, t, &hit)) R = hit;
  }
  if (ModelDistance(P, R) <= MaxDistance) return true;
  R = UndefinedPoint;
  return false;
}

bool PointOnEllipseAtAngle(const TModelEllipse& Ellipse, TModelPoint& R, double Angle) {
  const auto& C = Ellipse.Leader.Corners;
  const double a = SegmentDirection(C[1], C[2], false) + Angle;
  // Only the direction of this point matters, hence the arbitrary distance 1. Angle is a true
  // direction from the leader's C[1] → C[2], not an ellipse parameter: with half-axes 2 and 1, 45°
  // gives about (0.89, 0.89), not (1.41, 0.71).
  const TModelPoint p = PolarPoint(EllipseCenter(Ellipse), 1, a);
  return EllipsePointTowards(p, Ellipse, R, UndefinedValue);
}

// Arc.Ellipse must be set beforehand, as the point is computed from it.
void SetEllipseArcStart(TModelEllipseArc& Arc, double Angle) {
  PointOnEllipseAtAngle(Arc.Ellipse, Arc.Start, Angle);
}

void SetEllipseArcFinish(TModelEllipseArc& Arc, double Angle) {
  PointOnEllipseAtAngle(Arc.Ellipse, Arc.Finish, Angle);
}

bool CircleByThreePoints(double& CX, double& CY, double& Radius, double X1, double Y1, double X2,
                         double Y2, double X3, double Y3) {
  // Relative to the first point: map coordinates are large against the
  // triangle, and the squares below would cancel most of their digits.
  const double x2 = X2 - X1, y2 = Y2 - Y1, x3 = X3 - X1, y3 = Y3 - Y1;
  // Twice the signed area of the triangle, zero for collinear or coinciding points. For (0,0),
  // (2,0), (0,2) D is 4 and S2 = S3 = 4, giving centre (1, 1) and radius √2.
  const double D = x2 * y3 - x3 * y2;
  if (!IsZero(D) && std::isfinite(D)) {
    const double S2 = x2 * x2 + y2 * y2, S3 = x3 * x3 + y3 * y3;
    const double cx = X1 + (S2 * y3 - S3 * y2) / (2 * D);
    const double cy = Y1 - (S2 * x3 - S3 * x2) / (2 * D);
    const double r = std::hypot(X1 - cx, Y1 - cy);
    // The squares can overflow even where D is finite, so the results are tested before the
    // outputs are set.
    if (std::isfinite(cx) && std::isfinite(cy) && std::isfinite(r)) {
      CX = cx;
      CY = cy;
      Radius = r;
      return true;
    }
  }
  CX = CY = std::numeric_limits<double>::quiet_NaN();
  Radius = std::numeric_limits<double>::infinity();
  return false;
}

void CircleToEllipse(const TModelPoint& Center, TModelEllipse& Ellipse, double Radius) {
  Ellipse.Leader = ModelRectToParallelogram(
      ModelRect(Center.X - Radius, Center.Y - Radius, Center.X + Radius, Center.Y + Radius));
}

}  // namespace tavex
