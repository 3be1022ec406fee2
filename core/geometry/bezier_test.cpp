#include "core/geometry/bezier.h"

#include <gsl/gsl_integration.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "core/geometry/distances.h"
#include "core/geometry/points.h"

namespace tavex {
namespace {

TModelBezier3Segment Seg(TModelPoint A, TModelPoint B, TModelPoint C, TModelPoint D) {
  return {{A, B, C, D}};
}

// The segment whose polynomial form is X = x0 + x1·t + x2·t² + x3·t³ (and Y).
TModelBezier3Segment FromPolynomials(const TPolynom3& X, const TPolynom3& Y) {
  TModelBezier3Segment s;
  for (int k = 0; k < 2; ++k) {
    const TPolynom3& c = k == 0 ? X : Y;
    const double p0 = c[0], p1 = p0 + c[1] / 3, p2 = c[2] / 3 + 2 * p1 - p0, p3 = c[0] + c[1] + c[2] + c[3];
    for (int i = 0; i < 4; ++i) (k == 0 ? s.P[i].X : s.P[i].Y) = std::array<double, 4>{p0, p1, p2, p3}[i];
  }
  return s;
}

// GSL's doubly adaptive CQUAD rule, which copes with kinks and end
// singularities: the reference for the curve integrals.
double GslIntegral(const std::function<double(double)>& F, double A, double B) {
  gsl_function g;
  g.function = [](double x, void* p) { return (*static_cast<const std::function<double(double)>*>(p))(x); };
  g.params = const_cast<std::function<double(double)>*>(&F);
  gsl_integration_cquad_workspace* w = gsl_integration_cquad_workspace_alloc(200);
  double result = 0, abserr = 0;
  size_t evals = 0;
  gsl_integration_cquad(&g, A, B, 0, 1e-14, w, &result, &abserr, &evals);
  gsl_integration_cquad_workspace_free(w);
  return result;
}

double ReferenceLength(const TModelBezier3Segment& S, double T1, double T2) {
  return GslIntegral([&S](double t) { return std::hypot(BezierDerivativeX(S, t), BezierDerivativeY(S, t)); }, T1, T2);
}

double ReferenceArea(const TModelBezier3Segment& S) {
  return GslIntegral(
      [&S](double t) {
        const TModelPoint p = BezierPoint(S, t);
        return (p.X * BezierDerivativeY(S, t) - p.Y * BezierDerivativeX(S, t)) / 2;
      },
      0, 1);
}

struct TCurveCase {
  TModelBezier3Segment s;
  const char* name;
};

std::vector<TCurveCase> CurveCases() {
  return {
      {Seg({0, 0}, {1, 0}, {2, 0}, {3, 0}), "straight, controls at the thirds"},
      {Seg({0, 0}, {1, 2}, {3, -2}, {4, 0}), "S curve"},
      {Seg({0, 0}, {10, 10}, {-10, 10}, {0, 0}), "closed loop"},
      {Seg({0, 0}, {4, 4}, {-1, 4}, {3, 0}), "self-crossing loop"},
      {Seg({1e6, 2e6}, {1e6 + 3, 2e6 + 1}, {1e6 + 5, 2e6 - 2}, {1e6 + 6, 2e6}), "far from the origin"},
      {Seg({0, 0}, {0, 0}, {1, 1}, {2, 0}), "first control on the start (zero speed at 0)"},
      // The speed squared with a double root inside (a cusp) and near-double
      // roots (near-cusps, the speed dipping to 1e-4 and 1e-7 of its size).
      {FromPolynomials({0.25, -1, 1, 0}, {-0.125, 0.75, -1.5, 1}), "cusp at 0.5"},
      {FromPolynomials({0.09, -0.6, 1, 0}, {-0.027, 0.27, -0.9, 1}), "cusp at 0.3"},
      {FromPolynomials({0.25, -1 + 1e-4, 1, 0}, {-0.125, 0.75, -1.5, 1}), "near-cusp 1e-4"},
      {FromPolynomials({0.25, -1 + 1e-7, 1, 0}, {-0.125, 0.75, -1.5, 1}), "near-cusp 1e-7"},
      {FromPolynomials({0.998001, -1.998, 1, 0}, {-0.997002999, 2.994003, -2.997, 1}), "cusp at 0.999"},
      {FromPolynomials({0, 1, -3, 2}, {0, 1e-8, 0, 0}), "turns back on itself"},
  };
}

TEST(Bezier, LengthAgreesWithAdaptiveQuadrature) {
  for (const auto& c : CurveCases()) {
    const double expected = ReferenceLength(c.s, 0, 1);
    EXPECT_NEAR(BezierSegmentLength(c.s, 0, 1), expected, 1e-9 * expected) << c.name;
    const double part = ReferenceLength(c.s, 0.2, 0.65);
    EXPECT_NEAR(BezierSegmentLength(c.s, 0.2, 0.65), part, 1e-9 * part) << c.name;
    EXPECT_NEAR(BezierSegmentLength(c.s, 0.65, 0.2), -part, 1e-9 * part) << c.name;
  }
  const TModelBezier3Segment line = Seg({0, 0}, {1, 1}, {2, 2}, {3, 3});
  EXPECT_NEAR(BezierSegmentLength(line, 0, 1), 3 * std::sqrt(2.0), 1e-14);
  const TModelBezier3Segment point = Seg({5, 5}, {5, 5}, {5, 5}, {5, 5});
  EXPECT_EQ(BezierSegmentLength(point, 0, 1), 0);
}

TEST(Bezier, AreaAgreesWithQuadrature) {
  for (const auto& c : CurveCases()) {
    const double expected = ReferenceArea(c.s);
    EXPECT_NEAR(BezierSegmentArea(c.s), expected, 1e-9 * std::fmax(std::fabs(expected), 1e-3)) << c.name;
  }
  // A counter-clockwise closed loop has positive area.
  EXPECT_GT(BezierSegmentArea(Seg({0, 0}, {10, 10}, {-10, 10}, {0, 0})), 0);
}

TEST(Bezier, EvaluationSplittingAndPolynomials) {
  const TModelBezier3Segment s = Seg({0, 0}, {1, 3}, {4, 3}, {5, -1});
  TPolynom3 px, py;
  BezierToPolynomials(s, px, py);
  for (double t : {0.0, 0.1, 0.5, 0.77, 1.0}) {
    const TModelPoint b = BezierPoint(s, t);
    TDoublePoint3D p;
    PolynomPoint(px, py, p, t);
    EXPECT_NEAR(b.X, p.X, 1e-14);
    EXPECT_NEAR(b.Y, p.Y, 1e-14);
    EXPECT_EQ(p.Z, 0);
    const double h = 1e-6;
    EXPECT_NEAR(BezierDerivativeX(s, t), (PolynomValue(px, t + h) - PolynomValue(px, t - h)) / (2 * h), 1e-6);
    EXPECT_NEAR(BezierDerivativeY(s, t), (PolynomValue(py, t + h) - PolynomValue(py, t - h)) / (2 * h), 1e-6);
  }
  EXPECT_NEAR(BezierDirection(s, 0), std::atan2(3, 1), 1e-15);
  EXPECT_NEAR(BezierDirection(s, 1), 2 * M_PI - std::atan2(4, 1), 1e-15);  // in [0, 2π)

  TModelBezier3Segment piece;
  BezierSubSegment(s, piece, 0.25, 0.6);
  for (double u : {0.0, 0.3, 1.0}) {
    const TModelPoint a = BezierPoint(piece, u), b = BezierPoint(s, 0.25 + u * 0.35);
    EXPECT_NEAR(a.X, b.X, 1e-14);
    EXPECT_NEAR(a.Y, b.Y, 1e-14);
  }
  BezierSubSegment(s, piece, 0, 0);  // T2 zero: the piece [0, 0]
  EXPECT_TRUE(SameModelPoints(piece.P[3], s.P[0]));
  BezierSplitStart(s, piece, 1);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(SameModelPoints(piece.P[i], s.P[i]));
  ReverseBezierSegment(piece);
  EXPECT_TRUE(SameModelPoints(piece.P[0], s.P[3]) && SameModelPoints(piece.P[1], s.P[2]));

  SegmentToPolynomials({1, 2}, {4, 6}, px, py);
  EXPECT_EQ(px, (TPolynom3{1, 3, 0, 0}));
  EXPECT_EQ(py, (TPolynom3{2, 4, 0, 0}));
}

TEST(Bezier, CrossingsWithLevelsAndLines) {
  const TModelBezier3Segment s = Seg({0, 0}, {1, 3}, {2, -3}, {3, 0});  // crosses Y = 0 at t = 0, ½, 1
  TModelPointDynArray pts;
  TDoubleDynArray ts;
  ASSERT_TRUE(BezierLevelCrossings(s, pts, ts, 0));
  std::vector<double> sorted(ts);
  std::sort(sorted.begin(), sorted.end());
  ASSERT_EQ(sorted.size(), 3u);
  EXPECT_EQ(sorted[0], 0);  // snapped exactly
  EXPECT_NEAR(sorted[1], 0.5, 1e-14);
  EXPECT_EQ(sorted[2], 1);
  EXPECT_FALSE(BezierLevelCrossings(s, pts, ts, 5));
  EXPECT_TRUE(pts.empty() && ts.empty());

  // The vertical line x = 1.5 through (1.5, 7) and (1.5, 8), below the Origin.
  ASSERT_TRUE(BezierRayIntersection(s, {1.5, 7}, {1.5, 8}, pts, ts));
  ASSERT_EQ(ts.size(), 1u);
  EXPECT_NEAR(ts[0], 0.5, 1e-14);
  EXPECT_NEAR(pts[0].X, 1.5, 1e-14);
  EXPECT_NEAR(pts[0].Y, 0, 1e-14);
  // A slanted line through the curve's ends.
  ASSERT_TRUE(BezierRayIntersection(s, {0, 0}, {3, 0}, pts, ts));
  EXPECT_EQ(ts.size(), 3u);
  EXPECT_FALSE(BezierRayIntersection(s, {0, 10}, {1, 10}, pts, ts));
}

TEST(Bezier, InflectionAndRange) {
  TPolynom3 px, py;
  BezierToPolynomials(Seg({0, 0}, {1, 2}, {3, -2}, {4, 0}), px, py);
  double t = -1;
  ASSERT_TRUE(PolynomInflection(px, py, t));
  EXPECT_NEAR(t, 0.5, 1e-14);
  BezierToPolynomials(Seg({0, 0}, {0, 1}, {1, 1}, {1, 0}), px, py);  // an arch
  EXPECT_FALSE(PolynomInflection(px, py, t));

  double lo, hi;
  PolynomRange({0, 3, -3, 0}, lo, hi);  // 3t − 3t²: peak 0.75 at ½
  EXPECT_EQ(lo, 0);
  EXPECT_NEAR(hi, 0.75, 1e-15);
  PolynomRange({1, -1, 0, 0}, lo, hi);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 1);
  const TModelRect r = PolynomBounds(px, py);
  EXPECT_NEAR(r.Xmin, 0, 1e-15);
  EXPECT_NEAR(r.Xmax, 1, 1e-15);
  EXPECT_NEAR(r.Ymin, 0, 1e-15);
  EXPECT_NEAR(r.Ymax, 0.75, 1e-15);
}

TEST(Bezier, PathsLengthAndArea) {
  // Open: one cubic and a straight tail.
  const TModelPointDynArray open{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 4}};
  EXPECT_NEAR(BezierPathLength(open), 7, 1e-13);
  EXPECT_EQ(BezierPathLength(TModelPointDynArray{{1, 1}}), 0);
  EXPECT_NEAR(BezierPathsLength({open, {{0, 0}, {0, 2}}}), 9, 1e-13);

  // Closed, 4 points: a cubic along the X axis and the straight way back.
  const TModelPointDynArray four{{0, 0}, {1, 0}, {2, 0}, {3, 0}};
  EXPECT_NEAR(ClosedBezierPathLength(four), 6, 1e-13);
  // Closed, 3 points: one cubic made of them and P0.
  const TModelPointDynArray three{{0, 0}, {2, 0}, {2, 2}};
  const TModelBezier3Segment closing = Seg({0, 0}, {2, 0}, {2, 2}, {0, 0});
  EXPECT_NEAR(ClosedBezierPathLength(three), BezierSegmentLength(closing, 0, 1), 1e-15);
  EXPECT_NEAR(ClosedBezierPathArea(three, false), BezierSegmentArea(closing), 1e-15);
  EXPECT_EQ(ClosedBezierPathLength(TModelPointDynArray{{0, 0}, {1, 1}}), 0);

  // A square of line-tos, counter-clockwise: area +1; clockwise −1.
  TModelPointDynArray data;
  TIntegerDynArray parts;
  PathToBezierParts({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {PT_MOVETO, PT_LINETO, PT_LINETO, PT_LINETO | PT_CLOSEFIGURE}, data, parts);
  ASSERT_EQ(parts, (TIntegerDynArray{10}));
  EXPECT_NEAR(ClosedBezierPathArea(data, false), 1, 1e-15);
  EXPECT_NEAR(ClosedBezierPathLength(data), 4, 1e-13);
  TModelPointDynArray reversed(data.rbegin(), data.rend());
  EXPECT_NEAR(ClosedBezierPathArea(reversed, false), -1, 1e-15);
  EXPECT_NEAR(ClosedBezierPathArea(reversed, true), 1, 1e-15);
  // A hole drawn the other way subtracts.
  TModelPointDynArray hole;
  for (const auto& p : reversed) hole.push_back({0.25 + p.X / 2, 0.25 + p.Y / 2});
  EXPECT_NEAR(ClosedBezierPathsArea({data, hole}, false), 0.75, 1e-15);
  EXPECT_NEAR(ClosedBezierPathsArea({reversed, hole}, true), 1.25, 1e-15);
  EXPECT_NEAR(ClosedBezierPathsLength({data, hole}), 6, 1e-13);
}

TEST(Bezier, PathCodesToParts) {
  TModelPointDynArray data;
  TIntegerDynArray parts;
  PathToBezierParts({{0, 0}, {1, 0}, {2, 0}}, {6, 2, 2}, data, parts);
  EXPECT_EQ(parts, (TIntegerDynArray{7}));
  EXPECT_EQ(data.size(), 7u);
  // Two figures, Bezier points and an unknown code.
  PathToBezierParts({{0, 0}, {1, 1}, {2, 1}, {3, 0}, {9, 9}, {5, 5}, {6, 5}},
                    {PT_MOVETO, PT_BEZIERTO, PT_BEZIERTO, PT_BEZIERTO | PT_CLOSEFIGURE, 0, PT_MOVETO, PT_LINETO},
                    data, parts);
  EXPECT_EQ(parts, (TIntegerDynArray{4, 4}));
  EXPECT_EQ(data.size(), 8u);
  EXPECT_TRUE(SameModelPoints(data[4], {5, 5}));
  // A path that does not begin with a move-to gets a part of its own.
  PathToBezierParts({{0, 0}, {1, 1}, {2, 2}}, {PT_LINETO, PT_MOVETO, PT_LINETO}, data, parts);
  EXPECT_EQ(parts, (TIntegerDynArray{3, 4}));
  PathToBezierParts({{0, 0}}, {PT_MOVETO, PT_LINETO}, data, parts);
  EXPECT_TRUE(data.empty() && parts.empty());
  PathToBezierParts({}, {}, data, parts);
  EXPECT_TRUE(data.empty() && parts.empty());
}

// The largest distance from the curve to the polyline, sampled densely.
double MaxDeviation(const TModelPointDynArray& Path, const TModelPointDynArray& Polyline) {
  double worst = 0;
  for (size_t s = 0; s + 3 < Path.size(); s += 3) {
    const TModelBezier3Segment seg{{Path[s], Path[s + 1], Path[s + 2], Path[s + 3]}};
    for (int k = 0; k <= 400; ++k) {
      const TModelPoint p = BezierPoint(seg, k / 400.0);
      worst = std::fmax(worst, DistanceToPolyline(p, Polyline.data(), int32_t(Polyline.size()), true));
    }
  }
  return worst;
}

TEST(Bezier, SamplerRefinesToTheTolerance) {
  const TModelPointDynArray path{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {10, -10}, {20, -10}, {20, 0}};
  TModelPointDynArray poly;
  BezierToPolyline(path.data(), int32_t(path.size()), poly, 0.01, 0, false);
  EXPECT_LE(MaxDeviation(path, poly), 0.02);
  EXPECT_GT(poly.size(), 20u);
  EXPECT_TRUE(SameModelPoints(poly.front(), {0, 0}));
  EXPECT_TRUE(SameModelPoints(poly.back(), {20, 0}));
  // The joint of the two cubic segments twice, one after the other.
  int joints = 0;
  for (size_t i = 0; i + 1 < poly.size(); ++i) {
    if (SameModelPoints(poly[i], {10, 0}) && SameModelPoints(poly[i + 1], {10, 0})) ++joints;
  }
  EXPECT_EQ(joints, 1);
  // A tighter tolerance gives more points; the default is 1/1000 of the size.
  TModelPointDynArray fine, byDefault;
  BezierToPolyline(path.data(), int32_t(path.size()), fine, 0.001, 0, false);
  BezierToPolyline(path.data(), int32_t(path.size()), byDefault, 0, 0, false);
  EXPECT_GT(fine.size(), poly.size());
  EXPECT_LE(MaxDeviation(path, byDefault), 0.02 * 2);

  // MaxPoints: the loop runs while the count does not exceed it.
  const TModelPointDynArray arch{{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  BezierToPolyline(arch.data(), 4, poly, 1e-6, 2, false);
  EXPECT_EQ(poly.size(), 3u);
  BezierToPolyline(arch.data(), 4, poly, 1e-6, 1, false);
  EXPECT_EQ(poly.size(), 2u);
  // Closed with a count that is a multiple of 3: the last three and P0.
  BezierToPolyline(arch.data(), 3, poly, 1e-3, 0, true);
  EXPECT_TRUE(SameModelPoints(poly.back(), arch[0]));
  BezierToPolyline(nullptr, 0, poly, 0, 0, false);
  EXPECT_TRUE(poly.empty());

  TIntegerDynArray parts;
  const TModelPointDynArray two{{0, 0}, {5, 0}, {0, 1}, {0, 3}, {1, 4}, {3, 3}};
  const int32_t counts[] = {2, 4};
  BezierPartsToPolyline(two.data(), counts, 2, poly, parts, 0.01, 0, false);
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[0], 2);  // a straight part stays two points
  EXPECT_EQ(size_t(parts[0] + parts[1]), poly.size());
  EXPECT_TRUE(SameModelPoints(poly[2], {0, 1}));
}

TEST(Bezier, SamplerForms) {
  TPolynom3 px, py;
  BezierToPolynomials(Seg({0, 0}, {0, 1}, {1, 1}, {1, 0}), px, py);
  EXPECT_THROW(SamplePolynomCurve({px}, {py}, 0, 0.1, nullptr, nullptr), Exception);
  TModelPointDynArray out;
  EXPECT_THROW(SamplePolynomCurve({px, px}, {py}, 0, 0.1, DynArrayShellAllocator, &out), Exception);

  // The 3D form measures the deviation in space: a plan line that climbs
  // along a curve in Z is refined too.
  const TPolynom3 lineX{0, 1, 0, 0}, lineY{0, 0, 0, 0}, bump{0, 4, -4, 0};
  TDoublePoint3DDynArray space;
  const int32_t n = SamplePolynomCurve({lineX}, {lineY}, {bump}, 0, 0.01, DynArrayPoint3DAllocator, &space);
  EXPECT_EQ(size_t(n), space.size());
  EXPECT_GT(n, 5);
  EXPECT_NEAR(space[n / 2].Z, 1, 0.05);
  const int32_t flat = SamplePolynomCurve({lineX}, {lineY}, 0, 0.01, DynArrayShellAllocator, &out);
  EXPECT_EQ(flat, 2);
}

}  // namespace
}  // namespace tavex
