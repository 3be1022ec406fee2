// Degenerate constraint tables against CGAL's constrained Delaunay
// triangulation with exact intersections: lines crossing on integer points,
// collinear overlapping lines, a line through several nodes and a line
// given twice must give the very same triangles.

#include <gtest/gtest.h>

// Exact constructions are wanted here, cascading intersections included.
#define CGAL_NO_CDT_2_WARNING
#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <array>
#include <cmath>
#include <random>
#include <set>
#include <vector>

#include "framework/triangulation/triangulation.h"
#include "framework/triangulation/trn_predicates.h"

namespace tavex {
namespace trn_constraints_test {

using Kernel = CGAL::Exact_predicates_exact_constructions_kernel;
using CDT = CGAL::Constrained_Delaunay_triangulation_2<Kernel, CGAL::Default, CGAL::Exact_intersections_tag>;
using XY = std::pair<int64_t, int64_t>;
using Triple = std::array<XY, 3>;
using Segment = std::pair<XY, XY>;

struct TCase {
  const char* Name;
  std::vector<Segment> Lines;
  // Nodes that may lie exactly on a line; the random points never do.
  std::vector<XY> ExtraPoints;
};

// Projects P on the line and clamps the parameter to the segment. For (950, 200) against (400,
// 200)-(900, 200) the parameter 550 / 500 is cut to 1 and the distance is 50. The two ends must
// differ, as the squared length is the divisor.
double DistanceToSegment(XY P, const Segment& S) {
  const double ax = double(S.first.first), ay = double(S.first.second);
  const double bx = double(S.second.first), by = double(S.second.second);
  const double dx = bx - ax, dy = by - ay;
  const double t = std::clamp(((P.first - ax) * dx + (P.second - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(P.first - ax - t * dx, P.second - ay - t * dy);
}

TEST(TrnConstraints, DegenerateTablesGiveCgalsTriangles) {
  // The first case crosses at (500, 500), (300, 300) and (300, 700). None of these is an input
  // point, so both builds have to create them.
  const std::vector<TCase> cases{
      {"crossings on integer points",
       {{{100, 100}, {900, 900}}, {{100, 900}, {900, 100}}, {{300, 100}, {300, 900}}},
       {}},
      {"collinear overlapping lines", {{{100, 200}, {600, 200}}, {{400, 200}, {900, 200}}}, {}},
      {"a line through several nodes", {{{100, 800}, {900, 800}}}, {{250, 800}, {500, 800}, {750, 800}}},
      {"a line given twice", {{{150, 600}, {850, 650}}, {{150, 600}, {850, 650}}}, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::mt19937 rng(7);
    std::uniform_int_distribution<int32_t> coord(0, 1000);
    // The extra points go in before the distance filter, which would reject them: (250, 800) is at
    // distance 0 from its line.
    std::set<XY> unique(c.ExtraPoints.begin(), c.ExtraPoints.end());
    for (const Segment& s : c.Lines) {
      unique.insert(s.first);
      unique.insert(s.second);
    }
    // The corners fix the hull as the full square, whatever the random points are.
    for (XY corner : {XY{0, 0}, XY{1000, 0}, XY{0, 1000}, XY{1000, 1000}}) unique.insert(corner);
    // Random points well off the lines, so no routing or snapping decides.
    while (unique.size() < 200) {
      // A repeated point does not enlarge the set, so the loop ends with exactly 200 different
      // points.
      const XY p{coord(rng), coord(rng)};
      bool near = false;
      for (const Segment& s : c.Lines) near = near || DistanceToSegment(p, s) < 15;
      if (!near) unique.insert(p);
    }

    TTriangulation t;
    t.SetDataFormat(tfInteger);
    t.SetUseProgress(false);
    // Both precisions are zero because the CGAL side works with exact intersections and no
    // tolerance.
    t.SetLinePrecision(0);
    t.SetCrossPrecision(0);
    // Points carry 0 and line ends 1 as their third value; the comparison below looks at x and y
    // only.
    for (const XY& p : unique) t.AddSource({double(p.first), double(p.second)}, 0, 0, false);
    for (const Segment& s : c.Lines) {
      auto* line = static_cast<TTrnBreak*>(t.Breaks()->Add());
      line->SetAllPoints(std::vector<TDoublePoint3D>{{double(s.first.first), double(s.first.second), 1},
                                                     {double(s.second.first), double(s.second.second), 1}});
    }
    t.Build(false);
    ASSERT_TRUE(t.Built());
    EXPECT_TRUE(t.Verify(true));

    CDT cdt;
    // All points go in before the constraints. CGAL splits a constraint at each vertex it passes
    // through and adds a vertex where two constraints cross.
    for (const XY& p : unique) cdt.insert(CDT::Point(double(p.first), double(p.second)));
    for (const Segment& s : c.Lines)
      cdt.insert_constraint(CDT::Point(double(s.first.first), double(s.first.second)),
                            CDT::Point(double(s.second.first), double(s.second.second)));
    auto xy = [](CDT::Vertex_handle v) {
      // A crossing is held as an exact number and its double may fall just beside the integer, so
      // it is rounded; a cast would turn 299.9999 into 299.
      return XY{int64_t(std::llround(CGAL::to_double(v->point().x()))),
                int64_t(std::llround(CGAL::to_double(v->point().y())))};
    };
    std::set<Triple> expected, ours;
    for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f) {
      Triple tr{xy(f->vertex(0)), xy(f->vertex(1)), xy(f->vertex(2))};
      std::sort(tr.begin(), tr.end());
      expected.insert(tr);
    }
    // Equal triangles do not show that the edges along the lines were marked, so marked sides are
    // counted as well. An inner hard edge counts twice, once from each triangle, hence only a test
    // against zero.
    int32_t hard = 0;
    for (int32_t i = 0; i < t.Triangles()->Count(); ++i) {
      TTrnTriangle* tr = t.Triangles()->GetItem(i);
      Triple x{XY{tr->P[0]->FX, tr->P[0]->FY}, XY{tr->P[1]->FX, tr->P[1]->FY}, XY{tr->P[2]->FX, tr->P[2]->FY}};
      std::sort(x.begin(), x.end());
      ours.insert(x);
      for (int k = 0; k < 3; ++k) hard += tr->R[size_t(k)] != nullptr;
    }
    // Unlike the dense clouds of the CGAL test, nothing is allowed here for cocircular points that
    // take the other diagonal.
    EXPECT_EQ(ours, expected);
    EXPECT_GT(hard, 0);
    // Every soft edge is locally Delaunay.
    for (int32_t i = 0; i < t.Triangles()->Count(); ++i) {
      TTrnTriangle* tr = t.Triangles()->GetItem(i);
      for (int k = 0; k < 3; ++k) {
        // The neighbour's side that points back to tr gives the index of its opposite corner,
        // which is the node to test against the circle of tr. Hull sides have no such node and
        // hard edges need not satisfy the circle.
        TTrnTriangle* n = tr->T[size_t(k)];
        if (!n || tr->R[size_t(k)]) continue;
        for (int j = 0; j < 3; ++j)
          if (n->T[size_t(j)] == tr) EXPECT_TRUE(IsLocallyDelaunay(tr, k, n->P[size_t(j)]));
      }
    }
  }
}

}  // namespace trn_constraints_test
}  // namespace tavex
