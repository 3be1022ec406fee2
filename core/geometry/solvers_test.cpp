#include "core/geometry/solvers.h"

#include <gsl/gsl_poly.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace tavex {
namespace {

// Every root of one list lies within Tol·max(1, |x|) of a root of the other:
// a double root counted twice by one side and once by the other agrees.
void ExpectSameRoots(std::vector<double> Ours, std::vector<double> Theirs, double Tol,
                     const char* Case) {
  auto covered = [Tol](const std::vector<double>& A, const std::vector<double>& B) {
    for (double a : A) {
      bool found = false;
      for (double b : B) found = found || std::fabs(a - b) <= Tol * std::fmax(1, std::fabs(a));
      if (!found) return false;
    }
    return true;
  };
  std::sort(Ours.begin(), Ours.end());
  std::sort(Theirs.begin(), Theirs.end());
  ::testing::Message m;
  m << Case << ": ours";
  for (double x : Ours) m << ' ' << x;
  m << "; GSL";
  for (double x : Theirs) m << ' ' << x;
  EXPECT_TRUE(covered(Ours, Theirs) && covered(Theirs, Ours)) << m;
}

// The real roots found by GSL's companion-matrix solver (coefficients from
// the constant term up); roots with an imaginary part within ImagTol count
// as real.
std::vector<double> GslRealRoots(const std::vector<double>& Coefficients, double ImagTol) {
  const size_t n = Coefficients.size();
  std::vector<double> z(2 * (n - 1));
  gsl_poly_complex_workspace* w = gsl_poly_complex_workspace_alloc(n);
  gsl_poly_complex_solve(Coefficients.data(), n, w, z.data());
  gsl_poly_complex_workspace_free(w);
  std::vector<double> roots;
  for (size_t i = 0; i + 1 < n; ++i) {
    if (std::fabs(z[2 * i + 1]) <= ImagTol * std::fmax(1, std::fabs(z[2 * i]))) roots.push_back(z[2 * i]);
  }
  return roots;
}

// Monic coefficients, constant first, of the product of (x − r) over the
// real roots and (x² − 2·re·x + re² + im²) over the complex pairs.
std::vector<double> FromRoots(const std::vector<double>& Real,
                              const std::vector<std::complex<double>>& Pairs = {}) {
  std::vector<long double> c{1};
  auto times = [&c](const std::vector<long double>& f) {
    std::vector<long double> r(c.size() + f.size() - 1, 0);
    for (size_t i = 0; i < c.size(); ++i)
      for (size_t j = 0; j < f.size(); ++j) r[i + j] += c[i] * f[j];
    c = r;
  };
  for (double x : Real) times({-static_cast<long double>(x), 1});
  for (auto z : Pairs) times({std::norm(std::complex<long double>(z)), -2.0L * z.real(), 1});
  return std::vector<double>(c.begin(), c.end());
}

TEST(Solvers, QuadraticRootsInTheirOwnOrder) {
  TDoubleDynArray r;
  EXPECT_EQ(SolveQuadratic(r, 1, -3, 2), 2);
  EXPECT_EQ(r, (TDoubleDynArray{1, 2}));
  EXPECT_EQ(SolveQuadratic(r, -1, 3, -2), 2);  // (−B − √Δ)/2A first: the larger one now
  EXPECT_EQ(r, (TDoubleDynArray{2, 1}));
  EXPECT_EQ(SolveQuadratic(r, 1, 2, 1), 1);
  EXPECT_EQ(r, (TDoubleDynArray{-1}));
  EXPECT_EQ(SolveQuadratic(r, 1, 0, 1), 0);
  EXPECT_TRUE(r.empty());
  EXPECT_EQ(SolveQuadratic(r, 0, 2, -4), 1);
  EXPECT_EQ(r, (TDoubleDynArray{2}));
  EXPECT_EQ(SolveQuadratic(r, 0, 0, 3), 0);
  EXPECT_EQ(SolveMonicQuadratic(r, -5, 6), 2);
  EXPECT_EQ(r, (TDoubleDynArray{2, 3}));
  // Δ overflows: taken as the linear equation B·x + C = 0.
  EXPECT_EQ(SolveQuadratic(r, 1e300, 1e300, -1e300), 1);
  EXPECT_DOUBLE_EQ(r[0], 1);
  // The array is emptied before anything else.
  r = {7, 8, 9};
  EXPECT_EQ(SolveLinear(r, 0, 1), 0);
  EXPECT_TRUE(r.empty());
}

TEST(Solvers, QuadraticAgreesWithGsl) {
  const struct { double a, b, c, tol; const char* name; } cases[] = {
      {1, -3, 2, 1e-14, "simple"},
      {2, 1, -1, 1e-14, "rational"},
      {-3, 7, 5, 1e-14, "negative leading"},
      {1, -1e8, 1, 1e-14, "small root beside a large one"},
      {1, 1e8, 1, 1e-14, "the same, negative"},
      {1e-6, 1, 1, 1e-12, "small leading coefficient"},
      {1, -6, 9, 1e-14, "double root"},
      {1, -2 - 1e-5, 1 + 1e-5, 1e-9, "near-double roots 1e-5 apart"},
      {1, -2, 1 - 1e-14, 1e-6, "near-double, Δ below the zero tolerance"},
      {1, 0, 1, 0, "no real root"},
      {0, 3, -6, 1e-14, "linear"},
  };
  for (const auto& c : cases) {
    TDoubleDynArray ours;
    SolveQuadratic(ours, c.a, c.b, c.c);
    double x0 = 0, x1 = 0;
    const int n = gsl_poly_solve_quadratic(c.a, c.b, c.c, &x0, &x1);
    std::vector<double> gsl;
    if (n > 0) gsl.push_back(x0);
    if (n > 1) gsl.push_back(x1);
    ExpectSameRoots(ours, gsl, c.tol, c.name);
  }
}

TEST(Solvers, CubicRootsInTheTrigonometricOrder) {
  TDoubleDynArray r;
  ASSERT_EQ(SolveCubic(r, 1, -6, 11, -6), 3);
  EXPECT_NEAR(r[0], 1, 1e-14);
  EXPECT_NEAR(r[1], 3, 1e-14);
  EXPECT_NEAR(r[2], 2, 1e-14);
  EXPECT_EQ(SolveCubic(r, 0, 0, 0, 5), 0);
  EXPECT_EQ(SolveCubic(r, 0, 1, -3, 2), 2);  // a quadratic
  // A double root is given once, after the simple root.
  ASSERT_EQ(SolveCubic(r, 1, -4, 5, -2), 2);
  EXPECT_NEAR(r[0], 2, 1e-12);
  EXPECT_NEAR(r[1], 1, 1e-7);
  // A triple root once.
  ASSERT_EQ(SolveCubic(r, 1, -6, 12, -8), 1);
  EXPECT_NEAR(r[0], 2, 1e-12);
}

TEST(Solvers, CubicAgreesWithGsl) {
  const struct { std::vector<double> real; std::vector<std::complex<double>> pairs; double scale, tol; const char* name; } cases[] = {
      {{1, 2, 3}, {}, 1, 1e-12, "three simple roots"},
      {{1, 1, 2}, {}, 1, 1e-7, "double root"},
      {{-3, -3, 0.5}, {}, 2, 1e-7, "double root, scaled"},
      {{2, 2, 2}, {}, 1, 1e-5, "triple root"},
      {{1, 1 + 1e-6, -3}, {}, 1, 1e-7, "near-double roots 1e-6 apart"},
      {{1, 1 + 1e-4, 5}, {}, -4, 1e-9, "near-double roots 1e-4 apart"},
      {{1e-3, 5, 1e3}, {}, 1, 1e-11, "wide spread"},
      {{-7}, {{1, 1}}, 1, 1e-12, "one real root and a complex pair"},
      {{2}, {{2, 1e-3}}, 1, 1e-9, "complex pair close to the real root"},
      {{0.25}, {{-1, 5}}, 3, 1e-12, "one real root, large pair"},
  };
  for (const auto& c : cases) {
    const auto m = FromRoots(c.real, c.pairs);  // x³ + m2·x² + m1·x + m0
    TDoubleDynArray ours;
    SolveCubic(ours, c.scale, c.scale * m[2], c.scale * m[1], c.scale * m[0]);
    double x[3];
    const int n = gsl_poly_solve_cubic(m[2], m[1], m[0], &x[0], &x[1], &x[2]);
    ExpectSameRoots(ours, std::vector<double>(x, x + n), c.tol, c.name);
    ExpectSameRoots(ours, GslRealRoots(m, c.tol), std::sqrt(c.tol), c.name);
    // The roots found are roots: the residual stays at rounding level.
    for (double r : ours) {
      const double v = ((r + m[2]) * r + m[1]) * r + m[0];
      const double size = ((std::fabs(r) + std::fabs(m[2])) * std::fabs(r) + std::fabs(m[1])) * std::fabs(r) + std::fabs(m[0]);
      EXPECT_LE(std::fabs(v), 1e-8 * size) << c.name << " at " << r;
    }
  }
}

TEST(Solvers, DepressedQuarticAgreesWithGslComplexSolver) {
  TDoubleDynArray r;
  ASSERT_EQ(SolveDepressedQuartic(r, -5, 0, 4), 4);  // y = 1, then y = 4
  EXPECT_EQ(r, (TDoubleDynArray{1, -1, 2, -2}));
  EXPECT_EQ(SolveDepressedQuartic(r, 0, 0, 1), 0);
  ASSERT_EQ(SolveDepressedQuartic(r, -4, 0, 0), 3);  // y = 0 gives 0 once
  EXPECT_EQ(r, (TDoubleDynArray{0, 2, -2}));

  // Depressed: the real roots and pairs sum to zero.
  const struct { std::vector<double> real; std::vector<std::complex<double>> pairs; double tol; const char* name; } cases[] = {
      {{1, 2, 3, -6}, {}, 1e-10, "four simple roots"},
      {{1, 1}, {{-1, 1}}, 1e-6, "double root and a complex pair"},
      {{1, 1 + 1e-5}, {{-1 - 5e-6, 2}}, 1e-6, "near-double roots"},
      {{0.5, -0.5}, {{0, 3}}, 1e-10, "two real roots, imaginary pair"},
      {{}, {{1, 1}, {-1, 2}}, 0, "no real root"},
      {{0, 4, -1, -3}, {}, 1e-10, "a zero root"},
      {{10, -2, -3, -5}, {}, 1e-10, "spread"},
  };
  for (const auto& c : cases) {
    const auto m = FromRoots(c.real, c.pairs);  // x⁴ + 0·x³ + m2·x² + m1·x + m0
    SolveDepressedQuartic(r, m[2], m[1], m[0]);
    ExpectSameRoots(r, c.real, c.tol, c.name);
    ExpectSameRoots(r, GslRealRoots(m, 1e-6), 1e-5, c.name);
  }
}

}  // namespace
}  // namespace tavex
