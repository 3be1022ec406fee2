/*
 * Checks the numeric helpers against hand-computed tables, closed-form integrals and, for the
 * 61-point rule, GSL's implementation. Results that should come out exactly are compared for
 * equality, while those passing through trigonometry or quadrature get small tolerances. The
 * snapping test replaces the process-wide Ctrl query with one that reads a global flag and puts
 * the default back at the end, since later tests would otherwise see it.
 */
#include "core/geometry/numeric.h"

#include <gsl/gsl_integration.h>
#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace tavex {
namespace {

TEST(Numeric, ClampsAndSafeRounding) {
  // Three rows give the bounds in reverse order; the last one shows that a value on a bound counts
  // as inside.
  const struct { double v, a, b, out; bool inside; } fits[] = {
      {5, 10, 0, 5, true}, {-1, 10, 0, 0, false}, {11, 10, 0, 10, false}, {10, 0, 10, 10, true}};
  for (const auto& f : fits) {
    double v = f.v;
    EXPECT_EQ(FitInRange(v, f.a, f.b), f.inside) << f.v;
    EXPECT_EQ(v, f.out) << f.v;
  }
  int32_t i = 12;
  EXPECT_FALSE(FitInRangeInt(i, 10, 0));
  EXPECT_EQ(i, 10);

  // A plain floor would give -3 here; the nudge toward zero brings the value back above -2.
  EXPECT_EQ(SafeFloor(-2.0000000000000004), -2);
  EXPECT_EQ(SafeFloor(2.5), 2);
  EXPECT_EQ(SafeFloor(2.9999999999999996), 3);
  EXPECT_EQ(SafeFloor(0), 0);
  EXPECT_EQ(SafeCeil(-2.9999999999999996), -3);
  EXPECT_EQ(SafeCeil(3.0000000000000004), 3);
  EXPECT_EQ(SafeCeil(2.1), 3);
  // 3e9 is an exact double but lies beyond the 32-bit integer range.
  EXPECT_THROW(SafeFloor(3e9), EInvalidOp);
  EXPECT_THROW(SafeCeil(-3e9), EInvalidOp);

  EXPECT_EQ(FloatModulo(-1, 3), 2);
  EXPECT_EQ(FloatModulo(7, -3), -2);
  EXPECT_DOUBLE_EQ(FloatModulo(7.5, 2), 1.5);
  EXPECT_THROW(FloatModulo(1, 0), EZeroDivide);
  // The divisor is valid here; it is the quotient 1e300 that cannot be represented as a 32-bit
  // integer.
  EXPECT_THROW(FloatModulo(1e300, 1), EInvalidOp);
}

TEST(Numeric, Interpolation) {
  bool inside = true;
  const TModelPoint p = InterpolateSegment({0, 0}, {10, 0}, 1.5, &inside);
  EXPECT_EQ(p.X, 15);
  EXPECT_EQ(p.Y, 0);
  EXPECT_FALSE(inside);

  EXPECT_EQ(InterpolateValue(0, 0, 10, 100, 5, &inside), 50);
  EXPECT_TRUE(inside);
  // The samples are given in descending X: t = (12 - 10) / (0 - 10) = -0.2, so the value is 1.2 *
  // 100 = 120.
  EXPECT_EQ(InterpolateValue(10, 100, 0, 0, 12, &inside), 120);  // extrapolated
  EXPECT_FALSE(inside);
  EXPECT_EQ(InterpolateValue(3, 1, 3, 5, 7, &inside), 3);  // X1 = X2: the mean
  EXPECT_FALSE(inside);

  const TModelPointDynArray pts{{0, 0}, {10, 0}, {10, 10}};
  const TDoubleDynArray vals{0, 10, 30};
  // In turn: the middle of the second segment, halfway between 10 and 30; the middle of the first;
  // a point before the start; one nearest to the corner; and one past the end, which takes the
  // last value.
  const struct { TModelPoint p; double value; } along[] = {
      {{12, 5}, 20}, {{5, -3}, 5}, {{-4, -4}, 0}, {{11, -1}, 10}, {{10, 30}, 30}};
  for (const auto& a : along) {
    double v = -1;
    EXPECT_TRUE(InterpolateAlongPolyline(pts, vals, a.p, v)) << a.p.X << ", " << a.p.Y;
    EXPECT_DOUBLE_EQ(v, a.value) << a.p.X << ", " << a.p.Y;
  }
  double v = -1;
  // Three points against two values, then a single point, which forms no segment.
  EXPECT_FALSE(InterpolateAlongPolyline(pts, {0, 1}, {0, 0}, v));
  EXPECT_FALSE(InterpolateAlongPolyline({{1, 1}}, {4}, {0, 0}, v));
  // A zero-length segment gives its first value.
  EXPECT_TRUE(InterpolateAlongPolyline({{0, 0}, {0, 0}}, {4, 8}, {1, 1}, v));
  EXPECT_EQ(v, 4);

  const TModelPointDynMatrix rows{{{0, 0}, {10, 0}}, {{0, 10}, {10, 10}, {10, 20}}};
  // The point is 1 away from the second row and 9 from the first, so the result is halfway between
  // 100 and 200. The next point lies nearer to the first row and gives halfway between 0 and 1.
  EXPECT_TRUE(InterpolateAlongPolylines(rows, {{0, 1}, {100, 200, 400}}, {5, 9}, v));
  EXPECT_DOUBLE_EQ(v, 150);
  EXPECT_TRUE(InterpolateAlongPolylines(rows, {{0, 1}, {100, 200, 400}}, {5, 1}, v));
  EXPECT_DOUBLE_EQ(v, 0.5);
  // First a whole row of values is absent, then only the third value of the nearest row.
  EXPECT_FALSE(InterpolateAlongPolylines(rows, {{0, 1}}, {5, 9}, v));
  EXPECT_FALSE(InterpolateAlongPolylines(rows, {{0, 1}, {100, 200}}, {5, 9}, v));
}

TEST(Numeric, SegmentPicketOffset) {
  double offset = -7, picket = -7;
  EXPECT_TRUE(SegmentPicketOffset({0, 0}, {10, 0}, {4, 3}, offset, picket));
  EXPECT_DOUBLE_EQ(picket, 4);
  EXPECT_DOUBLE_EQ(offset, 3);
  // Beyond B the answer is false, yet the distance 12 is still delivered.
  EXPECT_FALSE(SegmentPicketOffset({0, 0}, {10, 0}, {12, 0}, offset, picket));
  EXPECT_DOUBLE_EQ(picket, 12);
  // Reset to a value the function would not compute here, so that the checks below can tell
  // untouched outputs from written ones.
  offset = picket = -7;
  EXPECT_FALSE(SegmentPicketOffset({0, 0}, {10, 0}, {-1, 0}, offset, picket));
  EXPECT_EQ(offset, -7);
  EXPECT_EQ(picket, -7);
  // Along a rotated segment: the right side is negative.
  EXPECT_TRUE(SegmentPicketOffset({1, 1}, {1, 11}, {3, 6}, offset, picket));
  EXPECT_NEAR(picket, 5, 1e-12);
  EXPECT_NEAR(offset, -2, 1e-12);
}

// TKeyStateQuery is a plain function pointer and cannot carry captured state, so the simulated key
// lives in a global.
bool gCtrl = false;
bool TestCtrl() { return gCtrl; }

TEST(Numeric, StepAngles) {
  // The point is at about 5.7 degrees and goes to 0, keeping its distance √101 from the centre.
  TModelPoint p{10, 1};
  SnapAngleAroundPoint({0, 0}, p, 45);
  EXPECT_NEAR(p.X, std::sqrt(101.0), 1e-12);
  EXPECT_NEAR(p.Y, 0, 1e-12);
  // At about 133 degrees the nearest multiple of 45 is 135, where both coordinates have the
  // magnitude r / √2.
  p = {-3, 3.2};
  SnapAngleAroundPoint({0, 0}, p, 45);
  EXPECT_NEAR(p.X, -std::hypot(3, 3.2) / std::sqrt(2.0), 1e-12);
  EXPECT_NEAR(p.Y, std::hypot(3, 3.2) / std::sqrt(2.0), 1e-12);
  p = {1, 1};
  SnapAngleAroundPoint({0, 0}, p, 0);
  EXPECT_EQ(p.X, 1);

  p = {5, 1};
  // The circle about (10, 0) has radius √26. With reversing allowed the nearest candidate points
  // back toward A; without it the perpendicular at 90 degrees is next.
  SnapAngleToSegment({0, 0}, {10, 0}, p, true, 90);
  EXPECT_NEAR(p.X, 10 - std::sqrt(26.0), 1e-12);
  EXPECT_NEAR(p.Y, 0, 1e-12);
  p = {5, 1};
  SnapAngleToSegment({0, 0}, {10, 0}, p, false, 90);
  EXPECT_NEAR(p.X, 10, 1e-12);
  EXPECT_NEAR(p.Y, std::sqrt(26.0), 1e-12);

  // Only while Ctrl is held.
  SetCtrlKeyStateQuery(TestCtrl);
  // The same geometry as above, so the snapped result can be compared with the direct call.
  TModelPointDynArray line{{0, 0}, {10, 0}, {5, 1}};
  gCtrl = false;
  SnapPolylineVertexAngleArray(line, 2, 90, false);
  EXPECT_EQ(line[2].X, 5);
  gCtrl = true;
  SnapPolylineVertexAngleArray(line, 2, 90, false);
  EXPECT_NEAR(line[2].X, 10, 1e-12);
  EXPECT_NEAR(line[2].Y, std::sqrt(26.0), 1e-12);
  line = {{1, 0.2}, {0, 0}};  // the first of two vertices turns about the second
  SnapPolylineVertexAngleArray(line, 0, 90, false);
  EXPECT_NEAR(line[0].X, std::hypot(1, 0.2), 1e-12);
  EXPECT_NEAR(line[0].Y, 0, 1e-12);
  // The second vertex turns about the first and lands on the X axis.
  line = {{0, 0}, {1, 0.2}};
  SnapPolylineVertexAngleArray(line, 1, 90, false);
  EXPECT_NEAR(line[1].Y, 0, 1e-12);
  // Segment 2 → 1 points down, so the +X direction is a quarter turn from it and is among the
  // candidates for a step of 90.
  line = {{3, 0.5}, {0, 0}, {0, 5}};  // the first of three against the segment 2 → 1
  SnapPolylineVertexAngleArray(line, 0, 90, false);
  EXPECT_NEAR(line[0].X, std::hypot(3, 0.5), 1e-12);
  EXPECT_NEAR(line[0].Y, 0, 1e-12);
  SnapPolylineVertexAngleArray(line, 3, 90, false);  // no such vertex: nothing
  // The query is process-wide, so the default must be restored before the check below and for the
  // tests that follow.
  SetCtrlKeyStateQuery(nullptr);
  gCtrl = false;
  EXPECT_FALSE(CtrlKeyDown());  // the offscreen application holds no key
}

TEST(Numeric, Grips) {
  // Odd width and height make the truncated middles visible: (10 + 31) / 2 = 20 and (20 + 41) / 2
  // = 30.
  const TRect r{10, 20, 31, 41};
  const struct { int32_t grip; TPoint pos; int32_t cursor; } grips[] = {
      {0, {3, 13}, -8},   {1, {20, 13}, -7},  {2, {38, 13}, -6},  {3, {38, 30}, -9},
      {4, {38, 48}, -8},  {5, {20, 48}, -7},  {6, {3, 48}, -6},   {7, {3, 30}, -9},
      {8, {-4, 6}, 190},  {9, {45, 6}, 193},  {10, {45, 55}, 194}, {11, {-4, 55}, 191},
      {12, {10, 4}, 233}, {13, {31, 4}, 232}, {14, {47, 20}, 239}, {15, {47, 41}, 238},
      {16, {31, 57}, 234}, {17, {10, 57}, 235}, {18, {-6, 41}, 236}, {19, {-6, 20}, 237},
  };
  for (const auto& g : grips) {
    // An unlikely position, so that a grip number which left the point unset would fail the
    // comparison.
    TPoint pt{-99, -99};
    GripPosition(r, g.grip, pt);
    EXPECT_EQ(pt, g.pos) << g.grip;
    EXPECT_EQ(GripCursor(g.grip), g.cursor) << g.grip;
  }
  TPoint pt{-99, -99};
  GripPosition(r, 20, pt);
  EXPECT_EQ(pt, (TPoint{-99, -99}));
  EXPECT_EQ(GripCursor(-1), 0);
  // Truncation toward zero for the middle of a negative rectangle.
  GripPosition({-31, -41, -10, -20}, 1, pt);
  EXPECT_EQ(pt.X, -20);

  EXPECT_EQ(GripAtPoint(r, {3, 13}, 3), 0);
  // The grip is at (3, 13), exactly 3 away, and the limit itself is excluded.
  EXPECT_EQ(GripAtPoint(r, {0, 13}, 3), -1);  // strictly closer required
  // Grip 9 is at (45, 6), a squared distance of 2 against the limit of 9.
  EXPECT_EQ(GripAtPoint(r, {44, 7}, 3), 9);
  // The point is exactly on grip 12, and no sizing or rotation grip is within 3 of it.
  EXPECT_EQ(GripAtPoint(r, {10, 4}, 3), -1);  // shear grips are not hit-tested
}

TEST(Numeric, ShuffleKeepsTheItems) {
  int items[10];
  // Two items must keep their order, whatever the random generator returns.
  QList<void*> two{&items[0], &items[1]};
  ShuffleList(two);
  EXPECT_EQ(two, (QList<void*>{&items[0], &items[1]}));
  QList<void*> l;
  for (int& i : items) l.append(&i);
  bool moved = false;
  // A single shuffle can by chance end in the starting order, so it is enough that one of five
  // rounds changes it. Each round also checks that the set of items is the same.
  for (int round = 0; round < 5; ++round) {
    const QList<void*> before = l;
    ShuffleList(l);
    moved = moved || l != before;
    EXPECT_EQ(std::set<void*>(l.begin(), l.end()), std::set<void*>(before.begin(), before.end()));
  }
  EXPECT_TRUE(moved);
}

// The plain rule against GSL's 61-point Gauss–Kronrod rule.
TEST(Numeric, MulDivRoundsAndRefuses) {
  // The first three fields are passed to MulDiv in its own parameter order.
  struct TCase {
    int32_t A, B, C, Expected;
  } cases[] = {
      {10, 3, 4, 8},            // 7.5 rounds away from zero
      {-10, 3, 4, -8},          // and so does -7.5
      {10, 3, -4, -8},          // a negative divisor
      {7, 1, 3, 2},             // 2.33
      {8, 1, 3, 3},             // 2.67
      {2000000000, 2000000000, 2000000000, 2000000000},  // the product needs 64 bits
      {1000000000, 255, 1000000000, 255},
      {5, 7, 0, -1},            // zero divisor
      {2000000000, 2, 1, -1},   // beyond 32 bits
      {-2147483647, 1, 1, -2147483647},
  };
  for (const TCase& c : cases) EXPECT_EQ(MulDiv(c.A, c.B, c.C), c.Expected) << c.A << " " << c.B << " " << c.C;
}

TEST(Numeric, RuleAgreesWithGslQk61) {
  using Fn = double (*)(double);
  // The integrands range from smooth ones to a steep peak, an endpoint singularity, a high power
  // and an oscillation. Both sides apply the same rule, so they must agree even where the rule
  // itself is inaccurate.
  const struct { Fn f; double a, b; const char* name; } cases[] = {
      {[](double x) { return x * x; }, 0, 3, "x²"},
      {[](double x) { return std::exp(x); }, -1, 2, "exp"},
      {[](double x) { return std::sin(x); }, 0, M_PI, "sin"},
      {[](double x) { return 1 / (1 + 25 * x * x); }, -1, 1, "Runge"},
      {[](double x) { return std::sqrt(x); }, 0, 1, "√x"},
      {[](double x) { return std::log(x); }, 1e-9, 1, "log"},
      {[](double x) { return std::pow(x, 91); }, -1, 1.5, "x⁹¹ (beyond the rule's degree)"},
      {[](double x) { return std::cos(40 * x); }, 0, 3, "oscillating"},
  };
  for (const auto& c : cases) {
    gsl_function g;
    // GSL takes a C callback with an opaque pointer, so the function pointer travels in params and
    // is cast back here.
    g.function = [](double x, void* p) { return reinterpret_cast<Fn>(p)(x); };
    g.params = reinterpret_cast<void*>(c.f);
    double result = 0, abserr = 0, resabs = 0, resasc = 0;
    gsl_integration_qk61(&g, c.a, c.b, &result, &abserr, &resabs, &resasc);
    const double ours = Integrate(c.f, c.a, c.b);
    // The tolerance grows with resabs, GSL's estimate of the integral of |f|, because rounding
    // errors scale with the summed magnitudes and not with a result that may cancel to nearly
    // zero.
    EXPECT_NEAR(ours, result, 1e-14 * std::fmax(1, resabs)) << c.name;
  }
  EXPECT_NEAR(Integrate([](double x) { return x * x; }, 0, 3), 9, 1e-13);
  int calls = 0;
  // The comma expression counts the evaluation and returns the constant 1.
  Integrate([&calls](double) { return ++calls, 1.0; }, 0, 1);
  EXPECT_EQ(calls, 61);
}

TEST(Numeric, AdaptiveIntegration) {
  double r = 0;
  // The slope of √x is infinite at 0, so the error gathers in the leftmost interval and repeated
  // halving there brings it under the limit.
  EXPECT_TRUE(IntegrateAdaptive([](double x) { return std::sqrt(x); }, r, 100, 0, 1, 1e-12));
  EXPECT_NEAR(r, 2.0 / 3, 1e-12);
  // Too few intervals: the sum so far, not converged.
  EXPECT_FALSE(IntegrateAdaptive([](double x) { return std::sqrt(x); }, r, 2, 0, 1, 1e-15));
  EXPECT_NEAR(r, 2.0 / 3, 1e-5);
  // Backwards limits give the negated integral.
  EXPECT_TRUE(IntegrateAdaptive([](double x) { return std::exp(x); }, r, 10, 1, 0, 1e-12));
  EXPECT_NEAR(r, 1 - M_E, 1e-14);
  // An integrand may itself integrate: each call has its own table.
  EXPECT_TRUE(IntegrateAdaptive(
      [](double x) {
        double inner = 0;
        // The inner integral over y is (2/3)√x, and integrating that over x gives 4/9. Its error
        // limit is tighter than the outer one, so that its noise does not keep the outer
        // integration from converging.
        IntegrateAdaptive([x](double y) { return std::sqrt(x * y); }, inner, 50, 0, 1, 1e-13);
        return inner;
      },
      r, 50, 0, 1, 1e-12));
  EXPECT_NEAR(r, 4.0 / 9, 1e-11);
  // Exceptions of F pass through.
  EXPECT_THROW(Integrate([](double) -> double { throw EMathError(QStringLiteral("f")); }, 0, 1),
               EMathError);
}

}  // namespace
}  // namespace tavex
