#include "framework/drawings/dxf_curves.h"

#include "framework/drawings/dwg_work.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace tavex {

namespace {

TDoublePoint3D Cross(const TDoublePoint3D& A, const TDoublePoint3D& B) {
  return TDoublePoint3D{A.Y * B.Z - A.Z * B.Y, A.Z * B.X - A.X * B.Z, A.X * B.Y - A.Y * B.X};
}
double Length(const TDoublePoint3D& A) { return std::sqrt(A.X * A.X + A.Y * A.Y + A.Z * A.Z); }
TDoublePoint3D Scaled(const TDoublePoint3D& A, double K) { return TDoublePoint3D{A.X * K, A.Y * K, A.Z * K}; }
TDoublePoint3D Plus(const TDoublePoint3D& A, const TDoublePoint3D& B) {
  return TDoublePoint3D{A.X + B.X, A.Y + B.Y, A.Z + B.Z};
}
TDoublePoint3D Minus(const TDoublePoint3D& A, const TDoublePoint3D& B) {
  return TDoublePoint3D{A.X - B.X, A.Y - B.Y, A.Z - B.Z};
}
TDoublePoint3D Unit(const TDoublePoint3D& A) {
  const double l = Length(A);
  return l > 0 ? Scaled(A, 1 / l) : A;
}

}  // namespace

TOcs OcsOfExtrusion(double X, double Y, double Z) {
  TOcs o;
  if (!std::isfinite(X) || !std::isfinite(Y) || !std::isfinite(Z)) return o;
  // Scaled by its largest part first: the squares of very large or very
  // small parts would leave the range of a double.
  const double m = std::max({std::abs(X), std::abs(Y), std::abs(Z)});
  if (!(m > 0) || (X == 0 && Y == 0 && Z > 0)) return o;
  const double x = X / m, y = Y / m, z = Z / m, l = std::sqrt(x * x + y * y + z * z);
  const TDoublePoint3D n{x / l, y / l, z / l};
  o.Plain = false;
  o.Az = n;
  // The arbitrary-axis rule: X is the world's Y (or, far from the poles,
  // Z) crossed with the extrusion, Y the extrusion crossed with X.
  constexpr double Pole = 1.0 / 64;
  o.Ax = Unit(std::abs(n.X) < Pole && std::abs(n.Y) < Pole ? Cross(TDoublePoint3D{0, 1, 0}, n)
                                                           : Cross(TDoublePoint3D{0, 0, 1}, n));
  o.Ay = Unit(Cross(n, o.Ax));
  o.Flat = n.X == 0 && n.Y == 0;
  o.Mirrored = o.Flat && n.Z < 0;
  if (o.Flat) {
    // Exact: (0, 0, -1) turns X into -X and Z into -Z.
    o.Ax = TDoublePoint3D{o.Mirrored ? -1.0 : 1.0, 0, 0};
    o.Ay = TDoublePoint3D{0, 1, 0};
    o.Az = TDoublePoint3D{0, 0, o.Mirrored ? -1.0 : 1.0};
  }
  return o;
}

double TOcs::AngleToWcs(double Angle) const {
  if (Plain) return Angle;
  if (Mirrored) return M_PI - Angle;
  const double c = std::cos(Angle), s = std::sin(Angle);
  return std::atan2(Ax.Y * c + Ay.Y * s, Ax.X * c + Ay.X * s);
}

bool TCurveWork::Take(int64_t Units) {
  if (Units > FLeft || (FWork && !FWork->Going())) return false;
  FLeft -= Units;
  FPending += Units;
  if (FPending >= TDrawingWork::ProgressStep) Flush();
  return !FWork || FWork->Going();
}

void TCurveWork::Flush() {
  if (!FWork || FPending == 0) return;
  // The reading's progress is measured against its bytes: what the curves
  // make is added to what it expects, so the bar holds while they are made.
  FWork->SetExpected(FWork->Expected() + FPending);
  FWork->Spend(FPending);
  FPending = 0;
}

namespace {

// The knot span of U (NURBS Book A2.1): Knots[span] <= U < Knots[span + 1],
// always within Degree..Count - 1 (U not a number too), so every index the
// basis takes lies within the knots and the control points.
size_t FindSpan(const std::vector<double>& Knots, size_t Count, int Degree, double U) {
  const size_t p = size_t(Degree);
  size_t s = p;
  if (!(U < Knots[Count])) {
    s = Count - 1;
    while (s > p && Knots[s] >= Knots[Count]) --s;
  } else if (U <= Knots[p]) {
    while (s + 1 < Count && Knots[s + 1] <= U) ++s;
  } else {
    const auto it = std::upper_bound(Knots.begin() + long(p), Knots.begin() + long(Count) + 1, U);
    s = size_t(it - Knots.begin()) - 1;
  }
  return std::clamp(s, p, Count - 1);
}

// The highest degree taken (a higher one is a damaged file's; each point
// costs the square of it).
constexpr int MaxDegree = 11;

// The Degree + 1 basis functions not zero at U (NURBS Book A2.2).
void BasisFunctions(const std::vector<double>& Knots, size_t Span, int Degree, double U, std::vector<double>& N) {
  const size_t p = size_t(Degree);
  N.assign(p + 1, 0.0);
  std::array<double, MaxDegree + 1> left{}, right{};
  N[0] = 1;
  for (size_t j = 1; j <= p; ++j) {
    left[j] = U - Knots[Span + 1 - j];
    right[j] = Knots[Span + j] - U;
    double saved = 0;
    for (size_t r = 0; r < j; ++r) {
      const double d = right[r + 1] + left[j - r];
      const double t = d != 0 ? N[r] / d : 0;
      N[r] = saved + right[r + 1] * t;
      saved = left[j - r] * t;
    }
    N[j] = saved;
  }
}

// The work of a point of a curve of Degree: its basis costs the square of
// the degree's points, one for a cubic's.
int64_t PointUnits(int Degree) { return std::max<int64_t>(1, int64_t(Degree + 1) * (Degree + 1) / 16); }

// A clamped knot vector of Count control points, spans of one.
std::vector<double> ClampedKnots(size_t Count, int Degree) {
  std::vector<double> knots;
  const size_t p = size_t(Degree);
  for (size_t i = 0; i < Count + p + 1; ++i)
    knots.push_back(i <= p ? 0.0 : i >= Count ? double(Count - p) : double(i - p));
  return knots;
}

// A B-spline of Degree (1..MaxDegree, below the control points' count),
// its knots Degree + control points + 1 of them, finite and in order: the
// caller's to make so, and a vector of another length is taken clamped, so
// that every index the basis takes lies within the knots and the points.
class TBSpline {
 public:
  TBSpline(int Degree, std::vector<double> Knots, std::vector<TDoublePoint3D> Control, std::vector<double> Weights)
      : FDegree(std::clamp(Degree, 1, std::clamp(int(Control.size()) - 1, 1, MaxDegree))),
        FKnots(std::move(Knots)),
        FControl(std::move(Control)),
        FWeights(std::move(Weights)) {
    if (FKnots.size() != FControl.size() + size_t(FDegree) + 1) FKnots = ClampedKnots(FControl.size(), FDegree);
    if (FWeights.size() != FControl.size()) FWeights.clear();
  }

  // A weighted mean of the control points by their share of the weights
  // (each below one), so no sum leaves the range of a double.
  TDoublePoint3D At(double U) const {
    const size_t n = FControl.size();
    const size_t span = FindSpan(FKnots, n, FDegree, U);
    BasisFunctions(FKnots, span, FDegree, U, FN);
    double w = 0;
    for (size_t j = 0; j <= size_t(FDegree); ++j) {
      FN[j] *= FWeights.empty() ? 1.0 : FWeights[span - size_t(FDegree) + j];
      w += FN[j];
    }
    if (!(w > 0) || !std::isfinite(w)) return FControl[span];
    double x = 0, y = 0, z = 0;
    for (size_t j = 0; j <= size_t(FDegree); ++j) {
      const TDoublePoint3D& c = FControl[span - size_t(FDegree) + j];
      const double k = FN[j] / w;
      x += k * c.X;
      y += k * c.Y;
      z += k * c.Z;
    }
    return TDoublePoint3D{x, y, z};
  }

  // The points of the curve into Out, each evaluated once Work allowed it;
  // false when it did not.
  bool Points(double Tolerance, TCurveWork* Work, std::vector<TDoublePoint3D>& Out) const {
    const size_t n = FControl.size();
    const size_t p = size_t(FDegree);
    const int64_t units = PointUnits(FDegree);
    bool allowed = true;
    auto at = [&](double U) {
      allowed = allowed && (!Work || Work->Take(units));
      return allowed ? At(U) : FControl[0];
    };
    Out.push_back(at(FKnots[p]));
    // A span is cut into 2^12 pieces at most, and a spline of many spans
    // (a damaged file's) into fewer: about 2^17 points in all.
    int spans = 0;
    for (size_t s = p; s < n; ++s) spans += FKnots[s + 1] > FKnots[s];
    const int Depth = std::clamp(int(std::log2(double(1 << 17) / std::max(spans, 1))), 2, 12);
    // A piece is flat when its middle (and quarter) points lie within
    // Tolerance of its chord; a deviation not finite ends the cutting too.
    auto flat = [&](const TDoublePoint3D& A, const TDoublePoint3D& B, const TDoublePoint3D& M) {
      return !(Deviation(A, B, M) > Tolerance);
    };
    std::function<void(double, const TDoublePoint3D&, double, const TDoublePoint3D&, int)> cut =
        [&](double U0, const TDoublePoint3D& A, double U1, const TDoublePoint3D& B, int Level) {
          if (!allowed) return;
          const double um = (U0 + U1) / 2;
          const TDoublePoint3D m = at(um);
          if (Level >= 2 && (Level >= Depth || flat(A, B, m))) {
            // The quarter points too, so a turn within a piece is not missed.
            if (Level >= Depth || (flat(A, m, at((U0 + um) / 2)) && flat(m, B, at((um + U1) / 2)))) {
              Out.push_back(m);
              Out.push_back(B);
              return;
            }
          }
          cut(U0, A, um, m, Level + 1);
          cut(um, m, U1, B, Level + 1);
        };
    for (size_t s = p; s < n && allowed; ++s) {
      const double u0 = FKnots[s], u1 = FKnots[s + 1];
      if (!(u1 > u0)) continue;
      const TDoublePoint3D a = at(u0), b = at(u1);
      cut(u0, a, u1, b, 0);
    }
    return allowed;
  }

 private:
  static double Deviation(const TDoublePoint3D& A, const TDoublePoint3D& B, const TDoublePoint3D& M) {
    const TDoublePoint3D ab = Minus(B, A), am = Minus(M, A);
    const double l = Length(ab);
    if (l == 0) return Length(am);
    return Length(Cross(ab, am)) / l;
  }

  int FDegree;
  std::vector<double> FKnots;
  std::vector<TDoublePoint3D> FControl;
  std::vector<double> FWeights;
  mutable std::vector<double> FN;
};

// The fit points a curve is made through (a dense system of their count).
constexpr size_t MaxFitPoints = 1000;

// Solves A·X = B (rows of A, B of points) by Gauss with partial pivoting;
// false when singular.
bool Solve(std::vector<std::vector<double>>& A, std::vector<TDoublePoint3D>& B) {
  const size_t n = A.size();
  for (size_t k = 0; k < n; ++k) {
    size_t pivot = k;
    for (size_t i = k + 1; i < n; ++i)
      if (std::abs(A[i][k]) > std::abs(A[pivot][k])) pivot = i;
    if (!(std::abs(A[pivot][k]) >= 1e-300)) return false;
    std::swap(A[k], A[pivot]);
    std::swap(B[k], B[pivot]);
    for (size_t i = k + 1; i < n; ++i) {
      const double f = A[i][k] / A[k][k];
      if (f == 0) continue;
      for (size_t j = k; j < n; ++j) A[i][j] -= f * A[k][j];
      B[i] = Minus(B[i], Scaled(B[k], f));
    }
  }
  for (size_t k = n; k-- > 0;) {
    TDoublePoint3D s = B[k];
    for (size_t j = k + 1; j < n; ++j) s = Minus(s, Scaled(B[j], A[k][j]));
    B[k] = Scaled(s, 1 / A[k][k]);
  }
  return true;
}

bool FinitePoint(const TDoublePoint3D& P) { return std::isfinite(P.X) && std::isfinite(P.Y) && std::isfinite(P.Z); }

// A direction of any finite size as a unit vector (its largest part taken
// out first, so its square stays a number); none for a zero or not finite one.
TDoublePoint3D Direction(const TDoublePoint3D& A) {
  const double m = std::max({std::abs(A.X), std::abs(A.Y), std::abs(A.Z)});
  if (!(m > 0) || !std::isfinite(m)) return TDoublePoint3D{0, 0, 0};
  return Unit(Scaled(A, 1 / m));
}

// The cubic B-spline through fit points F (in the box scaled to 1) as CAD
// programs (and ezdxf) make it: chord-length parameters, natural knots, the
// end tangents' lengths the polygon's, their directions given or estimated
// from 5 points. False (the caller draws their polygon) when the parameters
// are not finite and increasing, the system is singular or a control point
// is not finite.
bool FitSpline(const TSplineDefinition& S, const std::vector<TDoublePoint3D>& f, std::vector<double>& Knots,
               std::vector<TDoublePoint3D>& Control) {
  const size_t m = f.size();
  if (m < 3) return false;
  std::vector<double> t{0};
  double total = 0;
  for (size_t k = 1; k < m; ++k) {
    const double chord = Length(Minus(f[k], f[k - 1]));
    if (!(chord > 0) || !std::isfinite(chord)) return false;
    t.push_back(total += chord);
  }
  if (!(total > 0) || !std::isfinite(total)) return false;
  for (double& v : t) v /= total;
  t.back() = 1;
  for (size_t k = 1; k < m; ++k)
    if (!(t[k] > t[k - 1])) return false;
  // Estimated tangents: the 5-point rule on the differences, extended by
  // two at each end.
  std::vector<TDoublePoint3D> q(m + 3);
  for (size_t k = 1; k < m; ++k) q[k] = Minus(f[k], f[k - 1]);
  q[0] = Minus(Scaled(q[1], 2), q[2]);
  q[m] = Minus(Scaled(q[m - 1], 2), q[m - 2]);
  q[m + 1] = Minus(Scaled(q[m], 2), q[m - 1]);
  q[m + 2] = Minus(Scaled(q[0], 2), q[1]);  // stands for q[-1]
  auto tangent = [&](size_t K) {
    const TDoublePoint3D& before = K == 0 ? q[m + 2] : q[K - 1];
    const double v1 = Length(Cross(before, q[K])), v2 = Length(Cross(q[K + 1], q[K + 2]));
    const double a = v1 + v2 > 0 ? v1 / (v1 + v2) : 0.5;
    return Plus(Scaled(q[K], 1 - a), Scaled(q[K + 1], a));
  };
  const bool given = S.StartTangent && S.EndTangent;
  const TDoublePoint3D d0 = Scaled(given ? Direction(S.Start) : Unit(tangent(0)), total);
  const TDoublePoint3D d1 = Scaled(given ? Direction(S.End) : Unit(tangent(m - 1)), total);
  constexpr int p = 3;
  const size_t n = m - 1, count = n + 3;
  Knots.assign(p + 1, 0.0);
  for (size_t k = 1; k < n; ++k) Knots.push_back(t[k]);
  Knots.insert(Knots.end(), p + 1, 1.0);
  std::vector<std::vector<double>> rows;
  std::vector<TDoublePoint3D> rhs;
  std::vector<double> basis;
  // FindSpan keeps the span within p..count - 1: the row's p + 1 cells lie in it.
  auto basisRow = [&](double U) {
    std::vector<double> row(count, 0.0);
    const size_t span = FindSpan(Knots, count, p, U);
    BasisFunctions(Knots, span, p, U, basis);
    for (size_t j = 0; j <= size_t(p); ++j) row[span - p + j] = basis[j];
    return row;
  };
  for (size_t k = 0; k < m; ++k) {
    rows.push_back(basisRow(t[k]));
    rhs.push_back(f[k]);
    if (k == 0 || k + 2 == m) {
      std::vector<double> row(count, 0.0);
      const size_t at = k == 0 ? 0 : count - 2;
      row[at] = -1;
      row[at + 1] = 1;
      rows.push_back(std::move(row));
      rhs.push_back(k == 0 ? Scaled(d0, Knots[p + 1] / p) : Scaled(d1, (1 - Knots[Knots.size() - p - 2]) / p));
    }
  }
  if (!Solve(rows, rhs) || !std::all_of(rhs.begin(), rhs.end(), FinitePoint)) return false;
  Control = std::move(rhs);
  return true;
}

}  // namespace

TSplineResult SplinePoints(const TSplineDefinition& S, TCurveWork* Work) {
  TSplineResult result;
  const bool byControl = !S.Control.empty();
  const std::vector<TDoublePoint3D>& given = byControl ? S.Control : S.Fit;
  if (!std::all_of(given.begin(), given.end(), FinitePoint)) {
    if (Work) ++Work->Refused;
    result.Form = TSplineForm::Nothing;
    return result;
  }
  // The polygon of its points: for a damaged spline, one past the work
  // left, or one of fewer than two points or all at one place.
  auto polygon = [&](int* Count) {
    if (Work && Count) ++*Count;
    result.Points = given;
    result.Form = TSplineForm::Polygon;
    return std::move(result);
  };
  if (given.size() < 2) return polygon(nullptr);
  double xmin = given[0].X, xmax = xmin, ymin = given[0].Y, ymax = ymin, zmin = given[0].Z, zmax = zmin;
  for (const TDoublePoint3D& p : given) {
    xmin = std::min(xmin, p.X), xmax = std::max(xmax, p.X);
    ymin = std::min(ymin, p.Y), ymax = std::max(ymax, p.Y);
    zmin = std::min(zmin, p.Z), zmax = std::max(zmax, p.Z);
  }
  // The curve is made in the box of its points moved to its centre and
  // scaled by its largest half-side: halves first, so that a box wider than
  // the largest double still has a centre and a size.
  const TDoublePoint3D centre{xmin / 2 + xmax / 2, ymin / 2 + ymax / 2, zmin / 2 + zmax / 2};
  const double hx = xmax / 2 - xmin / 2, hy = ymax / 2 - ymin / 2, hz = zmax / 2 - zmin / 2;
  const double half = std::max({hx, hy, hz});
  if (!(half > 0)) return polygon(nullptr);
  auto inBox = [&](const TDoublePoint3D& P) {
    return TDoublePoint3D{(P.X - centre.X) / half, (P.Y - centre.Y) / half, (P.Z - centre.Z) / half};
  };
  // 1/10,000 of the box's diagonal (and no finer than 10^-12 of the drawing's).
  const double tolerance =
      std::max(2 * std::sqrt((hx / half) * (hx / half) + (hy / half) * (hy / half) + (hz / half) * (hz / half)) *
                   SplineTolerance,
               1e-12 / half);
  int degree = S.Degree;
  std::vector<double> knots = S.Knots;
  std::vector<TDoublePoint3D> control;
  std::vector<double> weights;
  if (byControl) {
    control.reserve(given.size());
    for (const TDoublePoint3D& p : given) control.push_back(inBox(p));
    degree = std::clamp(degree, 1, std::min(int(control.size()) - 1, MaxDegree));
    // Weights as shares of the largest (the same curve), each above 0.
    if (S.Weights.size() == control.size() &&
        std::all_of(S.Weights.begin(), S.Weights.end(), [](double w) { return std::isfinite(w) && w > 0; })) {
      const double largest = *std::max_element(S.Weights.begin(), S.Weights.end());
      for (const double w : S.Weights) weights.push_back(w / largest);
      if (!std::all_of(weights.begin(), weights.end(), [](double w) { return w > 0; })) weights.clear();
    }
    const bool ordered = std::is_sorted(knots.begin(), knots.end()) &&
                         std::all_of(knots.begin(), knots.end(), [](double k) { return std::isfinite(k); });
    if (knots.size() != control.size() + size_t(degree) + 1 || !ordered ||
        !(knots[control.size()] > knots[size_t(degree)]))
      knots = ClampedKnots(control.size(), degree);
  } else {
    // Many fit points: a system too large to solve here; their polygon.
    if (S.Fit.size() > MaxFitPoints) return polygon(nullptr);
    const int64_t rows = int64_t(S.Fit.size()) + 2;
    if (Work && !Work->Take(rows * rows / 8)) return polygon(&Work->OverWork);
    std::vector<TDoublePoint3D> fit;
    fit.reserve(S.Fit.size());
    for (const TDoublePoint3D& p : S.Fit) fit.push_back(inBox(p));
    if (!FitSpline(S, fit, knots, control)) return polygon(Work ? &Work->Damaged : nullptr);
    degree = 3;
  }
  std::vector<TDoublePoint3D> points;
  if (!TBSpline(degree, std::move(knots), std::move(control), std::move(weights)).Points(tolerance, Work, points))
    return polygon(Work ? &Work->OverWork : nullptr);
  for (TDoublePoint3D& p : points) {
    p = TDoublePoint3D{centre.X + p.X * half, centre.Y + p.Y * half, centre.Z + p.Z * half};
    // A fit's curve may swing past its points' box, and past the range.
    if (!FinitePoint(p)) return polygon(Work ? &Work->Damaged : nullptr);
  }
  result.Points = std::move(points);
  return result;
}

void AppendEllipseArc(std::vector<TDoublePoint3D>& Out, const TDoublePoint3D& Centre, const TDoublePoint3D& Major,
                      double Ratio, double Start, double End, int Steps) {
  if (!std::isfinite(Start) || !std::isfinite(End)) return;
  double sweep = std::fmod(End - Start, 2 * M_PI);
  if (sweep <= 1e-12) sweep += 2 * M_PI;
  const int n = std::max(4, int(std::ceil(std::max(Steps, 4) * sweep / (2 * M_PI))));
  const double mx = Major.X, my = Major.Y;
  for (int i = 0; i <= n; ++i) {
    const double a = Start + sweep * i / n, c = std::cos(a), s = std::sin(a);
    Out.push_back(TDoublePoint3D{Centre.X + mx * c - my * Ratio * s, Centre.Y + my * c + mx * Ratio * s, Centre.Z});
  }
}

}  // namespace tavex
