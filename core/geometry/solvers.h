#pragma once
// Closed-form real roots of polynomial equations of degree one to four.
// Every solver empties Roots first, fills it with the real roots and returns
// their number. Coefficients come from the highest power down. "Zero" is
// within 1e-12 (IsZero). Roots are not sorted: each solver keeps its own
// order, and a repeated root is given once unless said otherwise. Nothing
// raises; a failing step gives fewer roots or none.

#include "core/geometry/records.h"

namespace tavex {

// A·x + B = 0: no root when A is zero.
int32_t SolveLinear(TDoubleDynArray& Roots, double A, double B);
// A·x² + B·x + C = 0; linear when A is zero. Two roots come as
// (−B − √Δ)/2A, then (√Δ − B)/2A; Δ zero gives the one root −B/2A.
int32_t SolveQuadratic(TDoubleDynArray& Roots, double A, double B, double C);
// x² + P·x + Q = 0.
int32_t SolveMonicQuadratic(TDoubleDynArray& Roots, double P, double Q);
// A·x³ + B·x² + C·x + D = 0; quadratic when A is zero.
int32_t SolveCubic(TDoubleDynArray& Roots, double A, double B, double C, double D);
// x³ + a·x² + b·x + c = 0. Three real roots come in the order of the
// trigonometric form; a double root is given once, after the simple one.
int32_t SolveNormalizedCubic(TDoubleDynArray& Roots, double a, double b, double c);
// x⁴ + P·x² + Q·x + R = 0 (Ferrari's method over the largest root of its
// resolvent cubic; biquadratic when Q is zero). Two roots per quadratic
// factor: (W ± √E)/2, then (−W ± √F)/2.
int32_t SolveDepressedQuartic(TDoubleDynArray& Roots, double P, double Q, double R);

}  // namespace tavex
