// The Delaunay build against CGAL's Delaunay_triangulation_2 with exact
// predicates: random integer clouds must give the very same triangles, and
// degenerate inputs (lattices, collinear runs, duplicates) the same count,
// the same hull and soft edges that CGAL's in-circle test accepts.

#include <gtest/gtest.h>

#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <array>
#include <random>
#include <set>
#include <vector>

#include "framework/triangulation/triangulation.h"
#include "framework/triangulation/trn_predicates.h"

namespace tavex {
namespace trn_cgal_test {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Delaunay = CGAL::Delaunay_triangulation_2<Kernel>;
using Point = Kernel::Point_2;
using XY = std::pair<int64_t, int64_t>;
using Triple = std::array<XY, 3>;

// Lexicographic order makes a triangle compare equal in both sets whichever corner it starts from
// and whichever way it turns: (5,0), (0,0), (0,5) becomes (0,0), (0,5), (5,0).
Triple Sorted(XY A, XY B, XY C) {
  Triple t{A, B, C};
  std::sort(t.begin(), t.end());
  return t;
}

struct TCgalResult {
  std::set<Triple> Triangles;
  std::set<XY> Hull;
  // Below 2 the points are all equal or on one line; there are no finite faces then, and Hull
  // stays empty too.
  int Dimension = 0;
};

TCgalResult RunCgal(const std::vector<XY>& Points) {
  std::vector<Point> pts;
  for (const auto& [x, y] : Points) pts.emplace_back(double(x), double(y));
  Delaunay d;
  d.insert(pts.begin(), pts.end());
  TCgalResult r;
  r.Dimension = d.dimension();
  // Casting back to integers loses nothing: the inputs are integers far below 2^53 and a plain
  // Delaunay build creates no new points.
  auto xy = [](Delaunay::Vertex_handle v) { return XY{int64_t(v->point().x()), int64_t(v->point().y())}; };
  for (auto f = d.finite_faces_begin(); f != d.finite_faces_end(); ++f)
    r.Triangles.insert(Sorted(xy(f->vertex(0)), xy(f->vertex(1)), xy(f->vertex(2))));
  // The infinite vertex is joined to every hull vertex, including those in the middle of a
  // straight hull side, so walking round it yields the whole hull. A circulator has no end
  // position; it starts equal to done, which is why the loop tests after the step.
  if (r.Dimension == 2) {
    auto c = d.incident_vertices(d.infinite_vertex()), done = c;
    do {
      r.Hull.insert(xy(c));
    } while (++c != done);
  }
  return r;
}

struct TOurResult {
  std::set<Triple> Triangles;
  std::set<XY> Hull;
  // Taken from the triangle list, not from the set, because the set would swallow a triangle
  // listed twice.
  int32_t Count = 0;
  // Counted per triangle side, so one bad inner edge adds two. A fourth point exactly on the
  // circle is not counted, which lets either diagonal of a lattice square pass.
  int32_t SoftEdgesRefused = 0;
};

// Our network, with every soft edge put to CGAL's exact in-circle test.
TOurResult Collect(TTriangulation& T) {
  TOurResult r;
  r.Count = T.Triangles()->Count();
  auto xy = [](const TTrnNode* n) { return XY{n->FX, n->FY}; };
  auto pt = [](const TTrnNode* n) { return Point(n->FX, n->FY); };
  for (int32_t i = 0; i < T.Triangles()->Count(); ++i) {
    TTrnTriangle* t = T.Triangles()->GetItem(i);
    r.Triangles.insert(Sorted(xy(t->P[0]), xy(t->P[1]), xy(t->P[2])));
    for (int32_t k = 0; k < 3; ++k) {
      TTrnTriangle* n = t->T[size_t(k)];
      // Side k lies opposite corner k, so its ends are the other two corners: for k = 2 they are
      // P[0] and P[1]. No neighbour there means a hull side.
      if (!n) {
        r.Hull.insert(xy(t->P[size_t((k + 1) % 3)]));
        r.Hull.insert(xy(t->P[size_t((k + 2) % 3)]));
        continue;
      }
      // A hard edge is kept whatever the circle says, so only soft ones are tested.
      if (t->R[size_t(k)]) continue;
      // The neighbour's corner off the shared edge, found by node identity and not by coordinates.
      // This relies on the neighbour sharing exactly two nodes with t.
      const TTrnNode* d = nullptr;
      for (TTrnNode* p : n->P)
        if (p != t->P[0] && p != t->P[1] && p != t->P[2]) d = p;
      // Our triangles turn clockwise; CGAL's positive side is inside a
      // counter-clockwise circle.
      if (CGAL::side_of_oriented_circle(pt(t->P[0]), pt(t->P[2]), pt(t->P[1]), pt(d)) == CGAL::ON_POSITIVE_SIDE)
        ++r.SoftEdgesRefused;
    }
  }
  return r;
}

// Returns a filled but unbuilt model that the caller owns; the tests put it straight into a
// unique_ptr. The value given beside the coordinates depends on x alone, so repeated points always
// bring equal values.
TTriangulation* Model(const std::vector<XY>& Points, bool AllowDuplicates = false, uint32_t Seed = 1) {
  auto* t = new TTriangulation();
  t->SetDataFormat(tfInteger);
  t->SetUseProgress(false);
  t->SetAllowNodeDuplicates(AllowDuplicates);
  t->SetRandomSeed(Seed);
  TUndoManager::Lock(t->UndoManager());
  for (const auto& [x, y] : Points) t->AddSource({double(x), double(y)}, double(x % 97), 0, false);
  TUndoManager::Unlock(t->UndoManager());
  return t;
}

TEST(TrnCgal, RandomCloudsGiveCgalsTriangles) {
  struct TCase {
    int N;
    int32_t Range;
    uint32_t Seed;
  } cases[] = {{1000, 500000000, 1}, {1000, 2000, 2}, {10000, 100000000, 3}, {5000, 3000, 4}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.N << " points in ±" << c.Range);
    std::mt19937 random(c.Seed);
    std::uniform_int_distribution<int32_t> coord(-c.Range, c.Range);
    std::vector<XY> points(size_t(c.N));
    for (auto& p : points) p = {coord(random), coord(random)};
    std::unique_ptr<TTriangulation> t(Model(points, false, c.Seed));
    t->Build(false);
    // An assert leaves the whole test, so a failed build also skips the remaining cases; the
    // expectations below let the loop go on.
    ASSERT_TRUE(t->Built());
    EXPECT_TRUE(t->Verify(true));
    const TOurResult ours = Collect(*t);
    const TCgalResult cgal = RunCgal(points);
    EXPECT_EQ(ours.SoftEdgesRefused, 0);
    // The node count is used instead of c.N because equal random points are merged.
    const int32_t n = t->Nodes()->Count();
    // Euler's formula for n nodes with h on the hull. A square with its centre has n = 5 and h =
    // 4, giving 10 - 2 - 4 = 4 triangles. Nodes lying on straight hull sides must be counted in h.
    EXPECT_EQ(ours.Count, 2 * n - 2 - int32_t(ours.Hull.size()));
    EXPECT_EQ(ours.Hull, cgal.Hull);
    // A few cocircular quadruples may choose the other diagonal in a
    // dense cloud; in a sparse one the triangulation is unique.
    if (c.Range >= 100000000) {
      EXPECT_EQ(ours.Triangles, cgal.Triangles);
    } else {
      EXPECT_EQ(ours.Triangles.size(), cgal.Triangles.size());
      std::vector<Triple> differ;
      std::set_symmetric_difference(ours.Triangles.begin(), ours.Triangles.end(), cgal.Triangles.begin(),
                                    cgal.Triangles.end(), std::back_inserter(differ));
      // Each separate flipped diagonal puts four triangles in the difference, two from either
      // side. About 1,980 triangles from 1,000 points give a limit of 19, which leaves room for
      // four flips.
      EXPECT_LT(differ.size(), ours.Triangles.size() / 100);
    }
  }
}

TEST(TrnCgal, DegenerateInputsAgreeOnCountHullAndDelaunay) {
  struct TCase {
    const char* Name;
    std::vector<XY> Points;
    bool AllowDuplicates;
  };
  std::vector<TCase> cases;
  {
    std::vector<XY> lattice;
    // 165 points with 48 on the hull make 2 * 165 - 2 - 48 = 280 triangles, two for each of the
    // 140 cells. The four corners of every cell are cocircular, so its diagonal is a free choice.
    for (int x = 0; x < 15; ++x)
      for (int y = 0; y < 11; ++y) lattice.push_back({x * 7, y * 7});
    cases.push_back({"lattice", lattice, false});
    // The lattice again with every point twice, merged or kept as duplicates.
    std::vector<XY> twice = lattice;
    twice.insert(twice.end(), lattice.begin(), lattice.end());
    cases.push_back({"duplicates merged", twice, false});
    cases.push_back({"duplicates kept", twice, true});
  }
  {
    // Points on the hull's edges and on inner edges of a coarse grid, and a
    // point in line with a hull edge beyond its end.
    std::vector<XY> p = {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {50, 50}};
    // At i = 5 both diagonals give (50, 50) again, so this case also has a merged duplicate.
    for (int i = 1; i < 10; ++i) {
      p.push_back({i * 10, 0});
      p.push_back({0, i * 10});
      p.push_back({i * 10, i * 10});
      p.push_back({i * 10, 100 - i * 10});
    }
    // With these two points the row y = 0 falls inside the hull, except its ends (-40, 0) and
    // (100, 0).
    p.push_back({-40, 0});
    p.push_back({100, -30});
    cases.push_back({"hull and inner edges", p, false});
  }
  {
    // Concentric rings of cocircular points around a centre.
    std::vector<XY> p = {{0, 0}};
    // The radii are multiples of 5 and the product comes before the division, so every point stays
    // exactly on its circle: 3 * 25 / 5 = 15.
    for (int r : {5, 10, 25})
      for (const XY& d : std::vector<XY>{{3, 4}, {4, 3}, {0, 5}, {5, 0}, {-3, 4}, {-4, -3}, {0, -5}, {-5, 0}, {3, -4}})
        p.push_back({d.first * r / 5, d.second * r / 5});
    cases.push_back({"cocircular rings", p, false});
  }
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::unique_ptr<TTriangulation> t(Model(c.Points, c.AllowDuplicates));
    t->Build(false);
    ASSERT_TRUE(t->Built());
    EXPECT_TRUE(t->Verify(true));
    const TOurResult ours = Collect(*t);
    const TCgalResult cgal = RunCgal(c.Points);
    EXPECT_EQ(ours.SoftEdgesRefused, 0);
    // Only the number of triangles is compared, since cocircular points allow several correct
    // triangulations. CGAL merges equal points, so kept duplicates must not add triangles.
    EXPECT_EQ(size_t(ours.Count), cgal.Triangles.size());
    EXPECT_EQ(ours.Hull, cgal.Hull);
    std::set<XY> distinct(c.Points.begin(), c.Points.end());
    // The doubled lattice must leave 330 nodes when duplicates are kept and 165 when they are
    // merged.
    EXPECT_EQ(size_t(t->Nodes()->Count()), c.AllowDuplicates ? c.Points.size() : distinct.size());
  }
}

TEST(TrnCgal, TooFewDifferentPointsAreRefusedWhereCgalStaysFlat) {
  std::vector<std::vector<XY>> cases = {
      {{5, 5}, {5, 5}, {5, 5}, {5, 5}},
      {{0, 0}, {10, 10}, {20, 20}, {-7, -7}, {10, 10}},
      {{0, 3}, {0, 9}, {0, -4}},
  };
  for (const auto& points : cases) {
    EXPECT_LT(RunCgal(points).Dimension, 2);
    std::unique_ptr<TTriangulation> t(Model(points));
    // The third case has three different points and must still throw, because they lie on one
    // line. A refused build must leave no triangles behind.
    EXPECT_THROW(t->Build(false), ETrnNeedAtLeast3DifferentPoint);
    EXPECT_FALSE(t->Built());
    EXPECT_EQ(t->Triangles()->Count(), 0);
  }
}

}  // namespace trn_cgal_test
}  // namespace tavex
