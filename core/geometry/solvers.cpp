#include "core/geometry/solvers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tavex {

namespace {

bool Finite(double X) { return std::isfinite(X); }

}  // namespace

int32_t SolveLinear(TDoubleDynArray& Roots, double A, double B) {
  Roots.clear();
  if (IsZero(A)) return 0;
  const double x = -B / A;
  if (!Finite(x)) return 0;
  Roots.push_back(x);
  return 1;
}

int32_t SolveQuadratic(TDoubleDynArray& Roots, double A, double B, double C) {
  Roots.clear();
  if (IsZero(A)) return SolveLinear(Roots, B, C);
  const double d = B * B - 4 * A * C;
  if (Finite(d)) {
    if (IsZero(d)) {
      const double x = -B / (2 * A);
      if (Finite(x)) {
        Roots.push_back(x);
        return 1;
      }
    } else if (d < 0) {
      return 0;
    } else {
      // The root whose numerator adds two terms of one sign is taken directly
      // and the other from the product of the roots, C/A: the textbook form
      // loses the small root to cancellation when |B| is much larger.
      const double s = std::sqrt(d);
      const double q = B >= 0 ? -(B + s) / 2 : (s - B) / 2;
      double lo = q / A, hi = q != 0 ? C / q : -B / A - lo;
      if (B < 0) std::swap(lo, hi);  // keep (−B − √Δ)/2A first
      if (Finite(lo) && Finite(hi)) {
        Roots.push_back(lo);
        Roots.push_back(hi);
        return 2;
      }
    }
  }
  // The arithmetic failed (an overflow): the equation is taken as linear.
  return SolveLinear(Roots, B, C);
}

int32_t SolveMonicQuadratic(TDoubleDynArray& Roots, double P, double Q) {
  return SolveQuadratic(Roots, 1, P, Q);
}

int32_t SolveCubic(TDoubleDynArray& Roots, double A, double B, double C, double D) {
  Roots.clear();
  if (IsZero(A)) return SolveQuadratic(Roots, B, C, D);
  const double a = B / A, b = C / A, c = D / A;
  if (!Finite(a) || !Finite(b) || !Finite(c)) return SolveQuadratic(Roots, B, C, D);
  return SolveNormalizedCubic(Roots, a, b, c);
}

int32_t SolveNormalizedCubic(TDoubleDynArray& Roots, double a, double b, double c) {
  Roots.clear();
  const double Q = (a * a - 3 * b) / 9;
  const double R = (2 * a * a * a - 9 * a * b + 27 * c) / 54;
  const double R2 = R * R, Q3 = Q * Q * Q;
  const double shift = a / 3;
  if (!Finite(Q) || !Finite(R) || !Finite(R2) || !Finite(Q3)) return 0;
  // R² − Q³ carries the rounding of the terms that make R and Q; a double
  // root makes it zero only up to that rounding, and the square root below
  // would blow the rounding up to a lost root.
  const double sR = (2 * std::fabs(a * a * a) + 9 * std::fabs(a * b) + 27 * std::fabs(c)) / 54;
  const double sQ = (a * a + 3 * std::fabs(b)) / 9;
  const double noise =
      16 * std::numeric_limits<double>::epsilon() * (2 * std::fabs(R) * sR + 3 * Q * Q * sQ);
  double D = R2 - Q3;
  if (D < 0) {
    const double m = std::sqrt(Q);
    // Rounding may carry the quotient a hair outside [−1, 1].
    const double theta = std::acos(std::fmax(-1.0, std::fmin(1.0, R / (m * m * m))));
    if (!Finite(theta) || !Finite(m)) return 0;
    Roots.push_back(-2 * m * std::cos(theta / 3) - shift);
    Roots.push_back(-2 * m * std::cos((theta + 2 * M_PI) / 3) - shift);
    Roots.push_back(-2 * m * std::cos((theta - 2 * M_PI) / 3) - shift);
    return 3;
  }
  const bool doubleRoot = D <= noise;
  if (doubleRoot) D = 0;
  double U = std::cbrt(std::sqrt(D) + std::fabs(R));
  if (R >= 0) U = -U;
  const double V = U == 0 ? 0 : Q / U;
  if (!Finite(U) || !Finite(V)) return 0;
  Roots.push_back(U + V - shift);
  // A triple root (U = 0) is one root.
  if (U != 0 && (doubleRoot || SameValue(V, U))) Roots.push_back(-U - shift);
  return static_cast<int32_t>(Roots.size());
}

int32_t SolveDepressedQuartic(TDoubleDynArray& Roots, double P, double Q, double R) {
  Roots.clear();
  if (IsZero(Q)) {
    TDoubleDynArray ys;
    SolveMonicQuadratic(ys, P, R);
    for (const double y : ys) {
      if (y == 0) {
        Roots.push_back(0);
      } else if (y > 0) {
        const double s = std::sqrt(y);
        Roots.push_back(s);
        Roots.push_back(-s);
      }
    }
    return static_cast<int32_t>(Roots.size());
  }
  // The resolvent v³ + P′·v + Q′ = 0 through the cubic solver: Cardano's
  // form with real cube roots only holds when it has one real root, and
  // four real roots of the quartic give it three. Its largest root keeps
  // P + 2y away from zero.
  const double P1 = -P * P / 12 - R;
  const double Q1 = -P * P * P / 108 + P * R / 3 - Q * Q / 8;
  TDoubleDynArray vs;
  if (SolveNormalizedCubic(vs, 0, P1, Q1) == 0) return 0;
  const double y = -5 * P / 6 + *std::max_element(vs.begin(), vs.end());
  if (!Finite(y)) return 0;
  const double w2 = P + 2 * y;
  if (w2 <= 0) return 0;  // negative, or zero, which Q ≠ 0 rules out but for rounding
  const double W = std::sqrt(w2);
  const double E = -(3 * P + 2 * y + 2 * Q / W);
  const double F = -(3 * P + 2 * y - 2 * Q / W);
  if (!Finite(E) || !Finite(F)) return 0;
  if (E == 0) {
    Roots.push_back(W / 2);
  } else if (E > 0) {
    const double e = std::sqrt(E);
    Roots.push_back((W + e) / 2);
    Roots.push_back((W - e) / 2);
  }
  if (F == 0) {
    Roots.push_back(-W / 2);
  } else if (F > 0) {
    const double f = std::sqrt(F);
    Roots.push_back((f - W) / 2);
    Roots.push_back((-W - f) / 2);
  }
  return static_cast<int32_t>(Roots.size());
}

}  // namespace tavex
