/*
 * Evaluates, splits, measures and flattens cubic Bezier curves. Most calculations first turn a
 * segment into power-basis polynomials, whose derivatives and roots then give lengths, areas,
 * crossings and bounds. Paths go through one walker that cuts a point array into cubic and
 * straight pieces, so length, area and flattening agree on what a path consists of. Flattening
 * collects a polynomial pair per piece and passes them to an adaptive sampler shared by plane and
 * space curves. The functions keep no state between calls.
 */
#include "core/geometry/bezier.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <map>

#include "core/geometry/distances.h"
#include "core/geometry/numeric.h"
#include "core/geometry/points.h"
#include "core/geometry/rects.h"
#include "core/geometry/solvers.h"
#include "core/angles/angles.h"

namespace tavex {

namespace {

// Gives A exactly at t = 0; at t = 1 rounding may leave it a hair away from B.
TModelPoint Lerp(const TModelPoint& A, const TModelPoint& B, double t) {
  return {A.X + t * (B.X - A.X), A.Y + t * (B.Y - A.Y)};
}

// One coordinate of B'(t), grouped by powers of t. At t = 0 it reduces to 3(P1 - P0), at t = 1 to
// 3(P3 - P2).
double Derivative(double P0, double P1, double P2, double P3, double t) {
  return 3 * (t * t * (P3 - 3 * P2 + 3 * P1 - P0) + 2 * t * (P0 - 2 * P1 + P2) + (P1 - P0));
}

// Walks a path: its cubic segments in order, then the straight segments of
// the points left over, then, when Closed, the way back to P0.
void WalkPath(const TModelPoint* D, int32_t N, bool Closed,
              const std::function<void(const TModelBezier3Segment&)>& Cubic,
              const std::function<void(const TModelPoint&, const TModelPoint&)>& Line) {
  if (!D || N < 1) return;
  // Neighbouring cubics share an end point, hence the step of 3: 7 points give two cubics, 0..3
  // and 3..6.
  const int32_t cubics = (N - 1) / 3;
  for (int32_t s = 0; s < cubics; ++s) {
    Cubic({{D[3 * s], D[3 * s + 1], D[3 * s + 2], D[3 * s + 3]}});
  }
  // With N = 6 the loop above made one cubic from points 0..3, and points 3, 4, 5 and 0 make the
  // last. The two leftover points are controls here, so the return keeps them from being joined by
  // straight lines as well.
  if (Closed && N % 3 == 0) {
    TModelBezier3Segment last;
    PackBezierSegment(D[N - 3], D[N - 2], D[N - 1], D[0], last);
    Cubic(last);
    return;
  }
  for (int32_t k = 3 * cubics + 1; k < N; ++k) Line(D[k - 1], D[k]);
  if (Closed) Line(D[N - 1], D[0]);
}

double PathLength(const TModelPoint* Data, int32_t Count, bool Closed) {
  double sum = 0;
  WalkPath(
      Data, Count, Closed, [&sum](const TModelBezier3Segment& S) { sum += BezierSegmentLength(S, 0, 1); },
      [&sum](const TModelPoint& A, const TModelPoint& B) { sum += ModelDistance(A, B); });
  return sum;
}

// Sums each piece's share of ½∮(X·dY - Y·dX). A single share depends on where the origin lies;
// only the sum round a closed outline is an area, which is why the walk is always closed.
double SignedPathArea(const TModelPoint* Data, int32_t Count) {
  if (!Data || Count < 3) return 0;
  double sum = 0;
  WalkPath(
      Data, Count, true, [&sum](const TModelBezier3Segment& S) { sum += BezierSegmentArea(S); },
      [&sum](const TModelPoint& A, const TModelPoint& B) { sum += (A.X * B.Y - B.X * A.Y) / 2; });
  return sum;
}

}  // namespace

// ---------------------------------------------------------------------------
// Segments

TModelPoint BezierPoint(const TModelBezier3Segment& S, double t) {
  // The four weights sum to 1, so the point is a weighted mean of the control points.
  const double u = 1 - t;
  const double b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
  const auto& P = S.P;
  return {b0 * P[0].X + b1 * P[1].X + b2 * P[2].X + b3 * P[3].X,
          b0 * P[0].Y + b1 * P[1].Y + b2 * P[2].Y + b3 * P[3].Y};
}

double BezierDerivativeX(const TModelBezier3Segment& S, double t) {
  return Derivative(S.P[0].X, S.P[1].X, S.P[2].X, S.P[3].X, t);
}

double BezierDerivativeY(const TModelBezier3Segment& S, double t) {
  return Derivative(S.P[0].Y, S.P[1].Y, S.P[2].Y, S.P[3].Y, t);
}

// Meaningful only where the derivative is not zero; at t = 0 it vanishes when P0 and P1 coincide.
double BezierDirection(const TModelBezier3Segment& S, double t) {
  return NormalizeRadians(std::atan2(BezierDerivativeY(S, t), BezierDerivativeX(S, t)));
}

// Expands the Bernstein form into powers of t, constant first. Evenly spaced coordinates 0, 1, 2,
// 3 give {0, 3, 0, 0}, that is 3t.
void BezierToPolynomials(const TModelBezier3Segment& S, TPolynom3& PX, TPolynom3& PY) {
  const auto& P = S.P;
  PX = {P[0].X, 3 * (P[1].X - P[0].X), 3 * (P[2].X - 2 * P[1].X + P[0].X),
        P[3].X - 3 * P[2].X + 3 * P[1].X - P[0].X};
  PY = {P[0].Y, 3 * (P[1].Y - P[0].Y), 3 * (P[2].Y - 2 * P[1].Y + P[0].Y),
        P[3].Y - 3 * P[2].Y + 3 * P[1].Y - P[0].Y};
}

void SegmentToPolynomials(const TModelPoint& A, const TModelPoint& B, TPolynom3& PX, TPolynom3& PY) {
  PX = {A.X, B.X - A.X, 0, 0};
  PY = {A.Y, B.Y - A.Y, 0, 0};
}

void BezierSplitStart(const TModelBezier3Segment& S, TModelBezier3Segment& Piece, double t) {
  const auto& P = S.P;
  // Each round interpolates between neighbours of the previous one; the last result is B(t)
  // itself. The first point of every round becomes a control point of the piece. Everything is
  // computed before the assignment, so Piece may be the same object as S.
  const TModelPoint q0 = Lerp(P[0], P[1], t), q1 = Lerp(P[1], P[2], t), q2 = Lerp(P[2], P[3], t);
  const TModelPoint r0 = Lerp(q0, q1, t), r1 = Lerp(q1, q2, t);
  Piece = {{P[0], q0, r0, Lerp(r0, r1, t)}};
}

void BezierSubSegment(const TModelBezier3Segment& S, TModelBezier3Segment& Piece, double T1,
                      double T2) {
  TModelBezier3Segment head;
  BezierSplitStart(S, head, T2);
  // Guards the division by T2 below; at zero the head has already shrunk to the start point.
  if (IsZero(T2)) {
    Piece = head;
    return;
  }
  ReverseBezierSegment(head);
  // The reversed head runs from T2 back to 0, so its first (T2 - T1) / T2 covers T2 down to T1.
  // For 0.25 to 0.5, the head covers 0 to 0.5 and half of it is kept. The second reversal restores
  // the original direction.
  BezierSplitStart(head, Piece, (T2 - T1) / T2);
  ReverseBezierSegment(Piece);
}

void ReverseBezierSegment(TModelBezier3Segment& S) {
  std::swap(S.P[0], S.P[3]);
  std::swap(S.P[1], S.P[2]);
}

void PackBezierSegment(const TModelPoint& A, const TModelPoint& B, const TModelPoint& C,
                       const TModelPoint& D, TModelBezier3Segment& S) {
  S = {{A, B, C, D}};
}

double BezierSegmentLength(const TModelBezier3Segment& S, double T1, double T2) {
  TPolynom3 x, y;
  BezierToPolynomials(S, x, y);
  // The speed √(X′² + Y′²), with the derivatives evaluated as such: the
  // expanded quartic of the speed squared loses half the digits where the
  // speed falls toward zero.
  const double ax = x[1], bx = 2 * x[2], cx = 3 * x[3];
  const double ay = y[1], by = 2 * y[2], cy = 3 * y[3];
  const auto speed = [=](double t) {
    return std::hypot(ax + t * (bx + t * cx), ay + t * (by + t * cy));
  };
  // A cusp (the speed falls to zero) or a near-cusp puts a kink into the
  // integrand. Where it lies between the outermost node and an end of an
  // interval, the Gauss and Kronrod sums miss it alike and the error
  // estimate says nothing, so the range is cut where the speed is least
  // (the roots of X′X″ + Y′Y″): the kinks then lie at the ends of pieces.
  // The target is relative to the control polygon, which bounds the length.
  double polygon = 0;
  for (int i = 0; i < 3; ++i) polygon += ModelDistance(S.P[i], S.P[i + 1]);
  // A zero polygon means that all four points coincide, so there is no length and no usable
  // relative tolerance.
  if (polygon == 0 || !std::isfinite(polygon)) return 0;
  const double lo = std::fmin(T1, T2), hi = std::fmax(T1, T2);
  TDoubleDynArray cuts;
  // The cubic is half the derivative of the speed squared. Its roots include the places of
  // greatest speed too; cutting there only adds a piece and does not change the sum.
  SolveCubic(cuts, 2 * (cx * cx + cy * cy), 3 * (bx * cx + by * cy),
             2 * (ax * cx + ay * cy) + bx * bx + by * by, ax * bx + ay * by);
  // Strict bounds keep lo and hi from appearing twice once they are added below, and the negated
  // test also drops NaN roots.
  std::erase_if(cuts, [lo, hi](double t) { return !(t > lo && t < hi); });
  std::sort(cuts.begin(), cuts.end());
  cuts.insert(cuts.begin(), lo);
  cuts.push_back(hi);
  try {
    double sum = 0;
    for (size_t k = 0; k + 1 < cuts.size(); ++k) {
      double piece = 0;
      IntegrateAdaptive(speed, piece, 100, cuts[k], cuts[k + 1], 1e-14 * polygon);
      sum += piece;
    }
    if (!std::isfinite(sum)) return 0;
    // Integration always ran from the smaller to the larger parameter, so swapped limits get their
    // sign here.
    return T1 <= T2 ? sum : -sum;
  } catch (const std::exception&) {
    return 0;
  }
}

double BezierSegmentArea(const TModelBezier3Segment& S) {
  TPolynom3 x, y;
  BezierToPolynomials(S, x, y);
  // Integrating X·Y' - Y·X' term by term gives cross(i, j) the factor (j - i) / (i + j): 1
  // whenever i = 0, then 1/3 for (1, 2), 2/4 for (1, 3) and 1/5 for (2, 3). The final halving is
  // the ½ of the area formula.
  auto cross = [&x, &y](int i, int j) { return x[i] * y[j] - y[i] * x[j]; };
  return (cross(0, 1) + cross(0, 2) + cross(0, 3) + cross(1, 2) / 3 + cross(1, 3) / 2 +
          cross(2, 3) / 5) /
         2;
}

bool BezierLevelCrossings(const TModelBezier3Segment& S, TModelPointDynArray& Points,
                          TDoubleDynArray& Params, double Level) {
  Points.clear();
  Params.clear();
  TPolynom3 x, y;
  BezierToPolynomials(S, x, y);
  TDoubleDynArray roots;
  SolveCubic(roots, y[3], y[2], y[1], y[0] - Level);
  for (double t : roots) {
    // Snapping comes before the range test, so a crossing at an end point survives a root that
    // rounding put just outside [0, 1]. A crossing at a joint can therefore be reported by both
    // neighbouring segments.
    if (IsZero(t)) t = 0;
    if (SameValue(t, 1)) t = 1;
    if (t < 0 || t > 1) continue;
    Params.push_back(t);
    Points.push_back(BezierPoint(S, t));
  }
  return !Params.empty();
}

bool BezierRayIntersection(const TModelBezier3Segment& S, const TModelPoint& Origin,
                           const TModelPoint& Through, TModelPointDynArray& Points,
                           TDoubleDynArray& Params) {
  Points.clear();
  Params.clear();
  // Moved and turned so that the line is the X axis.
  const double phi = std::atan2(Through.Y - Origin.Y, Through.X - Origin.X);
  const double c = std::cos(phi), s = std::sin(phi);
  TModelBezier3Segment turned;
  for (int i = 0; i < 4; ++i) {
    const double dx = S.P[i].X - Origin.X, dy = S.P[i].Y - Origin.Y;
    turned.P[i] = {dx * c + dy * s, -dx * s + dy * c};
  }
  TModelPointDynArray turnedPoints;
  TDoubleDynArray params;
  if (!BezierLevelCrossings(turned, turnedPoints, params, 0)) return false;
  for (double t : params) {
    // Moving and turning a curve leaves its parameters unchanged, so the point is taken from the
    // untouched segment instead of being turned back.
    const TModelPoint p = BezierPoint(S, t);
    // One point that is not finite discards the whole result, including the crossings already
    // stored.
    if (!std::isfinite(p.X) || !std::isfinite(p.Y)) {
      Points.clear();
      Params.clear();
      return false;
    }
    Points.push_back(p);
    Params.push_back(t);
  }
  return true;
}

// ---------------------------------------------------------------------------
// Polynomials

double PolynomValue(const TPolynom3& P, double t) { return P[0] + t * (P[1] + t * (P[2] + t * P[3])); }

// The plane curve gets Z = 0, so the sampler can use one point type for both curve forms.
void PolynomPoint(const TPolynom3& PX, const TPolynom3& PY, TDoublePoint3D& P, double t) {
  P = {PolynomValue(PX, t), PolynomValue(PY, t), 0};
}

void PolynomPoint3D(const TPolynom3& PX, const TPolynom3& PY, const TPolynom3& PZ, double t,
                    TDoublePoint3D& P) {
  P = {PolynomValue(PX, t), PolynomValue(PY, t), PolynomValue(PZ, t)};
}

// Solves X'Y'' - Y'X'' = 0, halved. The cubic terms cancel, which leaves a quadratic.
bool PolynomInflection(const TPolynom3& PX, const TPolynom3& PY, double& t) {
  const auto& x = PX;
  const auto& y = PY;
  TDoubleDynArray roots;
  SolveQuadratic(roots, 3 * (x[2] * y[3] - y[2] * x[3]), 3 * (x[1] * y[3] - y[1] * x[3]),
                 x[1] * y[2] - y[1] * x[2]);
  int found = 0;
  for (double r : roots) {
    if (r >= 0 && r <= 1) {
      // t is written for every root in range, so after a false result it may hold one of two
      // inflections; use it only when the function returns true.
      t = r;
      ++found;
    }
  }
  return found == 1;
}

// The extremes lie at the ends or where the derivative is zero inside. Control values 0, 1, 1, 0
// give the range 0 to 0.75, tighter than the control points' 0 to 1.
void PolynomRange(const TPolynom3& P, double& Min, double& Max) {
  const double a = PolynomValue(P, 0), b = PolynomValue(P, 1);
  Min = std::fmin(a, b);
  Max = std::fmax(a, b);
  TDoubleDynArray roots;
  SolveQuadratic(roots, 3 * P[3], 2 * P[2], P[1]);
  for (double t : roots) {
    if (t > 0 && t < 1) {
      const double v = PolynomValue(P, t);
      if (!std::isfinite(v)) continue;
      Min = std::fmin(Min, v);
      Max = std::fmax(Max, v);
    }
  }
}

TModelRect PolynomBounds(const TPolynom3& PX, const TPolynom3& PY) {
  double x0, x1, y0, y1;
  PolynomRange(PX, x0, x1);
  PolynomRange(PY, y0, y1);
  return ModelRect(x0, y0, x1, y1);
}

// ---------------------------------------------------------------------------
// Paths

double BezierPathLength(const TModelPoint* Data, int32_t Count) {
  return Count < 2 ? 0 : PathLength(Data, Count, false);
}

double BezierPathLength(const TModelPointDynArray& Data) {
  return BezierPathLength(Data.data(), static_cast<int32_t>(Data.size()));
}

// Rows are measured as separate open paths; nothing joins the end of one to the start of the next.
double BezierPathsLength(const TModelPointDynMatrix& Matrix) {
  double sum = 0;
  for (const auto& row : Matrix) sum += BezierPathLength(row);
  return sum;
}

double ClosedBezierPathLength(const TModelPoint* Data, int32_t Count) {
  return Count < 3 ? 0 : PathLength(Data, Count, true);
}

double ClosedBezierPathLength(const TModelPointDynArray& Data) {
  return ClosedBezierPathLength(Data.data(), static_cast<int32_t>(Data.size()));
}

double ClosedBezierPathsLength(const TModelPointDynMatrix& Matrix) {
  double sum = 0;
  for (const auto& row : Matrix) sum += ClosedBezierPathLength(row);
  return sum;
}

double ClosedBezierPathArea(const TModelPoint* Data, int32_t Count, bool Absolute) {
  const double a = SignedPathArea(Data, Count);
  return Absolute ? std::fabs(a) : a;
}

double ClosedBezierPathArea(const TModelPointDynArray& Data, bool Absolute) {
  return ClosedBezierPathArea(Data.data(), static_cast<int32_t>(Data.size()), Absolute);
}

double ClosedBezierPathsArea(const TModelPointDynMatrix& Matrix, bool Absolute) {
  double sum = 0;
  // Signs are kept while summing, so a row running the other way is subtracted like a hole: 10 and
  // -3 give 7, where absolute values would give 13.
  for (const auto& row : Matrix) sum += SignedPathArea(row.data(), static_cast<int32_t>(row.size()));
  return Absolute ? std::fabs(sum) : sum;
}

void PathToBezierParts(const TModelPointDynArray& Points, const TByteDynArray& Codes,
                       TModelPointDynArray& Data, TIntegerDynArray& Parts) {
  Data.clear();
  Parts.clear();
  if (Points.empty() || Points.size() != Codes.size()) return;
  // A path that does not begin with a move-to still needs a part, because the other cases add to
  // Parts.back(). It starts at 0, as no start point has been stored.
  if ((Codes[0] & ~PT_CLOSEFIGURE) != PT_MOVETO) Parts.push_back(0);
  for (size_t i = 0; i < Points.size(); ++i) {
    // The closing bit is masked off, so a closing point is stored like any other and the outputs
    // do not record the closure. A move, a line and three Bezier points give one part of 1 + 3 + 3
    // = 7.
    switch (Codes[i] & ~PT_CLOSEFIGURE) {
      case PT_MOVETO:
        Parts.push_back(1);
        Data.push_back(Points[i]);
        break;
      case PT_LINETO:
        Data.insert(Data.end(), 3, Points[i]);
        Parts.back() += 3;
        break;
      case PT_BEZIERTO:
        Data.push_back(Points[i]);
        Parts.back() += 1;
        break;
      default:
        break;
    }
  }
}

void BezierToPolyline(const TModelPoint* Data, int32_t Count, TModelPointDynArray& Points,
                      double Tolerance, int32_t MaxPoints, bool Closed) {
  Points.clear();
  if (!Data || Count <= 0) return;
  std::vector<TPolynom3> px, py;
  // Straight pieces become polynomials too, so the sampler sees a single kind of input. An open
  // path of one point yields no pieces at all.
  WalkPath(
      Data, Count, Closed,
      [&](const TModelBezier3Segment& S) {
        TPolynom3 x, y;
        BezierToPolynomials(S, x, y);
        px.push_back(x);
        py.push_back(y);
      },
      [&](const TModelPoint& A, const TModelPoint& B) {
        TPolynom3 x, y;
        SegmentToPolynomials(A, B, x, y);
        px.push_back(x);
        py.push_back(y);
      });
  SamplePolynomCurve(px, py, MaxPoints, Tolerance, DynArrayShellAllocator, &Points);
}

void BezierPartsToPolyline(const TModelPoint* Data, const int32_t* Parts, int32_t PartsCount,
                           TModelPointDynArray& OutData, TIntegerDynArray& OutParts,
                           double Tolerance, int32_t MaxPoints, bool Closed) {
  OutData.clear();
  OutParts.clear();
  if (!Data || !Parts) return;
  int32_t start = 0;
  TModelPointDynArray flat;
  for (int32_t k = 0; k < PartsCount; ++k) {
    // Parts are flattened separately, so with Tolerance ≤ 0 each gets a default from its own size.
    // Data must hold at least as many points as the counts add up to.
    BezierToPolyline(Data + start, Parts[k], flat, Tolerance, MaxPoints, Closed);
    OutData.insert(OutData.end(), flat.begin(), flat.end());
    // An empty part still adds its 0, which keeps OutParts index for index with Parts.
    OutParts.push_back(static_cast<int32_t>(flat.size()));
    start += Parts[k];
  }
}

// ---------------------------------------------------------------------------
// The curve sampler

TDoublePoint3D* DynArrayPoint3DAllocator(int32_t Count, void* AllocatorData) {
  auto* array = static_cast<TDoublePoint3DDynArray*>(AllocatorData);
  if (!array) return nullptr;
  // The returned pointer is valid only until the array is resized again; a negative count is
  // treated as 0.
  array->resize(static_cast<size_t>(std::max(Count, 0)));
  return array->data();
}

namespace {

// Both curve forms: PZ null for the plane one.
template <class TPointOut, class TAlloc>
int32_t Sample(const std::vector<TPolynom3>& PX, const std::vector<TPolynom3>& PY,
               const std::vector<TPolynom3>* PZ, int32_t MaxPoints, double Tolerance,
               TAlloc PointAlloc, void* AllocatorData, void (*Store)(TPointOut&, const TDoublePoint3D&)) {
  if (!PointAlloc) throw Exception(QStringLiteral("Функция PointAlloc не задана"));
  if (PX.size() != PY.size() || (PZ && PZ->size() != PX.size())) {
    throw Exception(QStringLiteral("Число входных полиномов A и B должно быть одинаковым"));
  }
  if (MaxPoints > 99999) MaxPoints = 100000;
  const size_t n = PX.size();
  if (Tolerance <= 0) {
    TModelRect bounds = EmptyModelRect;
    // The default tolerance looks at X and Y even for space curves: bounds of 200 by 50 give 0.2.
    for (size_t i = 0; i < n; ++i) bounds = UnionModelRects(bounds, PolynomBounds(PX[i], PY[i]));
    Tolerance = n ? std::fmax(ModelRectWidth(bounds), ModelRectHeight(bounds)) / 1000 : 0;
  }
  const auto at = [&](size_t i, double t) {
    TDoublePoint3D p;
    if (PZ) {
      PolynomPoint3D(PX[i], PY[i], (*PZ)[i], t, p);
    } else {
      PolynomPoint(PX[i], PY[i], p, t);
    }
    return p;
  };
  // Equal keys keep their order of insertion: the end of piece i comes
  // before the start of piece i + 1.
  std::multimap<double, TDoublePoint3D> points;
  // Pending pieces are keyed by the plan length of their chord, so the last entry is the longest.
  std::multimap<double, TDoublePoint3DPolynomSegment> work;
  const auto addWork = [&work](size_t i, double t1, double t2, const TDoublePoint3D& p1,
                               const TDoublePoint3D& p2) {
    work.emplace(PlanDistance3D(p1, p2),
                 TDoublePoint3DPolynomSegment(static_cast<int32_t>(i), t1, t2, p1, p2));
  };
  for (size_t i = 0; i < n; ++i) {
    const TDoublePoint3D p0 = at(i, 0), p1 = at(i, 1);
    double ti = 0;
    // The key is piece index plus parameter, so 2.5 is the middle of piece 2, and points come out
    // in curve order however the splitting proceeds.
    points.emplace(static_cast<double>(i), p0);
    // An S-shaped piece can have its midpoint exactly on the chord and would pass as straight. For
    // (0,0), (1,1), (2,-1), (3,0) the point at t = 0.5 is (1.5, 0), on the chord; cutting at this
    // inflection leaves two arcs whose midpoints lie off their chords.
    if (PolynomInflection(PX[i], PY[i], ti)) {
      const TDoublePoint3D pi = at(i, ti);
      points.emplace(i + ti, pi);
      addWork(i, 0, ti, p0, pi);
      addWork(i, ti, 1, pi, p1);
    } else {
      addWork(i, 0, 1, p0, p1);
    }
    points.emplace(i + 1.0, p1);
  }
  // The limit is checked before a split, so the result can exceed MaxPoints by one; the starting
  // points of all pieces are kept even when they alone exceed it.
  while (!work.empty() && (MaxPoints <= 0 || points.size() <= static_cast<size_t>(MaxPoints))) {
    const auto last = std::prev(work.end());
    // Copied because erasing the entry would leave a reference dangling.
    const TDoublePoint3DPolynomSegment piece = last->second;
    work.erase(last);
    const double h = (piece.t1 + piece.t2) / 2;
    const TDoublePoint3D m = at(static_cast<size_t>(piece.i), h);
    const double deviation = PZ ? SpaceDistanceToLine3D(m, piece.P1, piece.P2)
                                : PlanDistanceToLine3D(m, piece.P1, piece.P2, true);
    // A piece within tolerance is simply dropped, since its ends are already among the points.
    // Otherwise both halves go back into the queue and compete by length again.
    if (!IsZero(deviation) && deviation > Tolerance) {
      points.emplace(piece.i + h, m);
      addWork(static_cast<size_t>(piece.i), piece.t1, h, piece.P1, m);
      addWork(static_cast<size_t>(piece.i), h, piece.t2, m, piece.P2);
    }
  }
  const int32_t count = static_cast<int32_t>(points.size());
  TPointOut* out = PointAlloc(count, AllocatorData);
  // With no storage handed out nothing is written, but the count is still returned.
  if (out) {
    for (const auto& [key, p] : points) Store(*out++, p);
  }
  return count;
}

void StorePlane(TModelPoint& Dest, const TDoublePoint3D& P) { Dest = {P.X, P.Y}; }
void StoreSpace(TDoublePoint3D& Dest, const TDoublePoint3D& P) { Dest = P; }

}  // namespace

int32_t SamplePolynomCurve(const std::vector<TPolynom3>& PX, const std::vector<TPolynom3>& PY,
                           int32_t MaxPoints, double Tolerance, TShellAllocator PointAlloc,
                           void* AllocatorData) {
  // The null PZ selects plane evaluation and plane distances, and StorePlane drops the unused Z.
  return Sample<TModelPoint>(PX, PY, nullptr, MaxPoints, Tolerance, PointAlloc, AllocatorData,
                             StorePlane);
}

int32_t SamplePolynomCurve(const std::vector<TPolynom3>& PX, const std::vector<TPolynom3>& PY,
                           const std::vector<TPolynom3>& PZ, int32_t MaxPoints, double Tolerance,
                           TPoint3DAllocator PointAlloc, void* AllocatorData) {
  return Sample<TDoublePoint3D>(PX, PY, &PZ, MaxPoints, Tolerance, PointAlloc, AllocatorData,
                                StoreSpace);
}

}  // namespace tavex
