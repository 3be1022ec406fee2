// Structure lines and regions in the build: segments along edges, through
// nodes, routed beside nodes, crossing each other; region classification;
// and random constraints against CGAL's constrained Delaunay triangulation.

#include <gtest/gtest.h>

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <array>
#include <random>
#include <set>
#include <vector>

#include "framework/triangulation/triangulation.h"
#include "framework/triangulation/trn_predicates.h"

namespace tavex {
namespace trn_segments_test {

using XY = std::pair<int64_t, int64_t>;
using Triple = std::array<XY, 3>;

// The collection creates the item, hence the cast. Tests keep the returned pointer and compare it
// with a rib's GetStruct(0) to learn which line the rib came from.
TTrnBreak* AddLine(TTriangulation& T, std::initializer_list<TDoublePoint3D> Points) {
  auto* line = static_cast<TTrnBreak*>(T.Breaks()->Add());
  std::vector<TDoublePoint3D> pts(Points);
  line->SetAllPoints(pts);
  return line;
}

// Flattens the parts into one point list, with counts saying how many points belong to each part
// and one zero height per point. Two squares give 8 points, counts {4, 4} and 8 zeros. Corners are
// listed once, without repeating the first to close a part.
TTrnArea* AddArea(TTriangulation& T, TTrnAreaKind Kind, std::vector<std::vector<TModelPoint>> Parts) {
  auto* a = static_cast<TTrnArea*>(T.Areas()->Add());
  a->SetKind(Kind);
  std::vector<TModelPoint> pts;
  std::vector<int32_t> counts;
  std::vector<double> zs;
  for (const auto& part : Parts) {
    counts.push_back(int32_t(part.size()));
    for (const TModelPoint& p : part) {
      pts.push_back(p);
      zs.push_back(0);
    }
  }
  a->SetPartNumber(int32_t(Parts.size()));
  a->SetAllPoints(pts, counts, zs);
  return a;
}

// Both bounds are included, so Size 20 with Step 10 gives 3 x 3 = 9 nodes, and Size 100 with Step
// 100 gives just the four corners. Step must be positive or the loops never end, and must divide
// Size or the grid stops short of it.
TTriangulation* Grid(TTriangulation& T, int32_t Size, int32_t Step) {
  T.SetDataFormat(tfInteger);
  T.SetUseProgress(false);
  for (int32_t x = 0; x <= Size; x += Step)
    for (int32_t y = 0; y <= Size; y += Step) T.AddSource({double(x), double(y)}, 0, 0, false);
  return &T;
}

// The hard rib between the nodes at A and B, or nil.
TTrnRib* RibBetween(TTriangulation& T, XY A, XY B) {
  for (int32_t i = 0; i < T.Ribs()->Count(); ++i) {
    TTrnRib* r = T.Ribs()->GetItem(i);
    // Node coordinates are compared exactly with model coordinates. That relies on the integer
    // data format, which each test here sets before adding its points.
    const XY p{r->P[0]->FX, r->P[0]->FY}, q{r->P[1]->FX, r->P[1]->FY};
    // A rib may run either way between its nodes, so both orders count as a match.
    if ((p == A && q == B) || (p == B && q == A)) return r;
  }
  return nullptr;
}

int CountKind(TTriangulation& T, TTrnNodeKind Kind) {
  int n = 0;
  // The comparison adds 1 or 0 to the count.
  for (int32_t i = 0; i < T.Nodes()->Count(); ++i) n += T.Nodes()->GetItem(i)->Kind() == Kind;
  return n;
}

// Every triangle edge is either a hard rib shared by both sides or locally
// Delaunay.
void ExpectConstrainedDelaunay(TTriangulation& T) {
  // Walks each triangle's three neighbour links, so an inner edge is checked twice, once from
  // either side.
  for (int32_t i = 0; i < T.Triangles()->Count(); ++i) {
    TTrnTriangle* t = T.Triangles()->GetItem(i);
    for (int k = 0; k < 3; ++k) {
      TTrnTriangle* n = t->T[size_t(k)];
      // No neighbour means the edge lies on the outer border, where there is no second triangle to
      // compare with.
      if (!n) continue;
      // Finds the slot through which the neighbour points back to t. The same slot then selects
      // the neighbour's rib on the shared edge and its corner to test against t.
      int back = -1;
      for (int j = 0; j < 3; ++j)
        if (n->T[size_t(j)] == t) back = j;
      // A one-sided link would leave back at -1 and index out of range below. ASSERT only leaves
      // this helper, so the calling test carries on after the failure is recorded.
      ASSERT_GE(back, 0);
      // Both sides must hold the same rib pointer, or both none. A rib known to one side only
      // would let the two triangles disagree on whether the edge is fixed.
      EXPECT_EQ(t->R[size_t(k)], n->R[size_t(back)]);
      // Edges under a rib are exempt, because a constraint may force an edge that breaks the
      // Delaunay rule.
      if (!t->R[size_t(k)]) {
        EXPECT_TRUE(IsLocallyDelaunay(t, k, n->P[size_t(back)])) << i << "/" << k;
      }
    }
  }
}

TEST(TrnSegments, LinesAlongEdgesAndThroughNodes) {
  TTriangulation t;
  Grid(t, 20, 10);
  // Every test that reads StructCount or GetStruct switches this on before Build.
  t.SetPrepareRibStructs(true);
  // The grid's diagonals from the centre: a line along one adds no node; a
  // line through the centre becomes two ribs meeting there.
  TTrnBreak* along = AddLine(t, {{0, 10, 0}, {10, 10, 0}});
  TTrnBreak* through = AddLine(t, {{0, 20, 0}, {20, 0, 0}});
  t.Build(false);
  ASSERT_TRUE(t.Built());
  EXPECT_TRUE(t.Verify(true));
  // Just the 3 x 3 grid: the ends of both lines and the centre fall on existing nodes and must
  // reuse them.
  EXPECT_EQ(t.Nodes()->Count(), 9);
  // One rib for the first line plus two for the second, which is split at (10, 10).
  EXPECT_EQ(t.Ribs()->Count(), 3);
  TTrnRib* a = RibBetween(t, {0, 10}, {10, 10});
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(a->StructCount(), 1);
  EXPECT_EQ(a->GetStruct(0), along);
  for (auto [p, q] : {std::pair<XY, XY>{{0, 20}, {10, 10}}, {{10, 10}, {20, 0}}}) {
    TTrnRib* r = RibBetween(t, p, q);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->GetStruct(0), through);
  }
  ExpectConstrainedDelaunay(t);
}

TEST(TrnSegments, RoutingWithinLinePrecision) {
  struct TCase {
    TModelPoint Node;
    TDoublePoint3D A, B;
    int32_t Precision;
    bool Routed;
  };
  // The first case meets every condition for routing, and each later one breaks a single
  // condition. In the last, the node is only 3 off the line but about 8.5 from the end at (0, 50).
  const TCase cases[] = {
      {{50, 57}, {0, 50, 0}, {100, 50, 0}, 10, true},   // 7 beside a long line
      {{50, 57}, {0, 50, 0}, {100, 50, 0}, 0, false},   // no routing asked
      {{50, 43}, {0, 50, 0}, {100, 50, 0}, 5, false},   // farther than the precision
      {{45, 57}, {30, 50, 0}, {70, 50, 0}, 10, false},  // the segment is 40
      {{8, 53}, {0, 50, 0}, {100, 50, 0}, 10, false},   // within 10 of an end
  };
  for (const TCase& c : cases) {
    TTriangulation t;
    t.SetDataFormat(tfInteger);
    t.SetUseProgress(false);
    t.SetLinePrecision(c.Precision);
    // The four corners lie outside the span of the lines, so the line ends become inner nodes and
    // the fifth point is the only one the line could bend to.
    for (TModelPoint p : {TModelPoint{-10, -10}, {110, -10}, {110, 110}, {-10, 110}, c.Node})
      t.AddSource(p, 0, 0, false);
    AddLine(t, {c.A, c.B});
    t.Build(false);
    ASSERT_TRUE(t.Built());
    EXPECT_TRUE(t.Verify(true));
    const XY a{int64_t(c.A.X), int64_t(c.A.Y)}, b{int64_t(c.B.X), int64_t(c.B.Y)}, n{int64_t(c.Node.X), int64_t(c.Node.Y)};
    // A routed line is replaced by two ribs that meet at the node.
    EXPECT_EQ(RibBetween(t, a, n) != nullptr && RibBetween(t, n, b) != nullptr, c.Routed) << c.Node.X;
    // Checking the direct rib as well catches a line that was lost altogether: whichever outcome
    // is expected, one of the two checks then fails.
    EXPECT_EQ(RibBetween(t, a, b) != nullptr, !c.Routed) << c.Node.X;
    // Four corners, the node and two line ends. Routing bends the line to a node that exists
    // already, so the count is the same in every case.
    EXPECT_EQ(t.Nodes()->Count(), 7);
    ExpectConstrainedDelaunay(t);
  }
}

TEST(TrnSegments, CrossingLines) {
  for (bool forbid : {false, true}) {
    TTriangulation t;
    // With step equal to size this is only the four corners, so no grid node lies on either line.
    Grid(t, 100, 100);
    t.SetPrepareRibStructs(true);
    t.SetForbidStructCross(forbid);
    TTrnBreak* h = AddLine(t, {{10, 50, 0}, {90, 50, 0}});
    TTrnBreak* v = AddLine(t, {{50, 10, 0}, {50, 90, 0}});
    if (forbid) {
      // The crossing is found during Build, which must throw and leave the triangulation marked as
      // not built.
      EXPECT_THROW(t.Build(false), ETrnStructCross);
      EXPECT_FALSE(t.Built());
      continue;
    }
    t.Build(false);
    ASSERT_TRUE(t.Built());
    EXPECT_TRUE(t.Verify(true));
    // The lines meet once, at (50, 50), and the new node splits each into two ribs, four in all.
    ASSERT_EQ(CountKind(t, tpkCross), 1);
    EXPECT_EQ(t.Ribs()->Count(), 4);
    for (auto [end, line] : {std::pair<XY, TTrnBreak*>{{10, 50}, h}, {{90, 50}, h}, {{50, 10}, v}, {{50, 90}, v}}) {
      TTrnRib* r = RibBetween(t, end, {50, 50});
      ASSERT_NE(r, nullptr) << end.first << ", " << end.second;
      // The lines share a point but no stretch, so each half must name its own line and nothing
      // else.
      ASSERT_EQ(r->StructCount(), 1);
      EXPECT_EQ(r->GetStruct(0), line);
    }
    ExpectConstrainedDelaunay(t);
  }
}

TEST(TrnSegments, CuttingLinesMakeNodesOnEveryCrossedEdge) {
  for (bool forbid : {false, true}) {
    TTriangulation t;
    Grid(t, 40, 10);
    t.SetForbidStructCross(forbid);
    // The line stays between y = 3 and y = 7, so it crosses no horizontal grid line and passes
    // through no grid node.
    TTrnBreak* line = AddLine(t, {{1, 3, 0}, {39, 7, 0}});
    line->SetCutTriangles(true);
    if (forbid) {
      // There is no second line here: crossing the plain edges of triangles is enough to throw
      // when the line cuts them and crossings are forbidden.
      EXPECT_THROW(t.Build(false), ETrnStructCross);
      continue;
    }
    t.SetCrossPrecision(0);
    t.Build(false);
    ASSERT_TRUE(t.Built());
    EXPECT_TRUE(t.Verify(true));
    // The line crosses the four vertical grid lines inside and diagonals.
    EXPECT_GE(CountKind(t, tpkCross), 4);
    // The line's ribs run from crossing node to crossing node.
    EXPECT_EQ(t.Ribs()->Count(), CountKind(t, tpkCross) + 1);
    ExpectConstrainedDelaunay(t);
  }
}

TEST(TrnSegments, LinesWithoutHeightsAreDrapedWithCrossingNodes) {
  TTriangulation t;
  t.SetDataFormat(tfInteger);
  t.SetUseProgress(false);
  // The heights lie on the plane z = x + 2y, which every triangulation of these points reproduces
  // exactly. The expected height is therefore known at any position, whichever diagonals the build
  // picks.
  for (int32_t x = 0; x <= 1000; x += 250)
    for (int32_t y = 0; y <= 1000; y += 250) t.AddSource({double(x), double(y)}, x + 2 * y, 0, false);
  TTrnBreak* line = AddLine(t, {{100, 800, 0}, {900, 150, 0}});
  // The zero heights given with the line must be ignored. Its end at (100, 800) should come out at
  // 1700.
  line->SetWithoutZ(true);
  t.Build(false);
  ASSERT_TRUE(t.Built());
  EXPECT_TRUE(t.Verify(true));
  EXPECT_GT(CountKind(t, tpkCross), 0);
  for (int32_t i = 0; i < t.Nodes()->Count(); ++i) {
    TTrnNode* n = t.Nodes()->GetItem(i);
    // Covers source nodes, line ends and crossing nodes alike. The tolerance of 1 leaves room for
    // heights rounded to integers.
    EXPECT_NEAR(n->FZ, n->FX + 2 * n->FY, 1) << n->FX << ", " << n->FY;
  }
  // The same triangulation is built again with only this setting changed, so the throw is due to
  // the crossing nodes that draping needs.
  t.SetForbidStructCross(true);
  EXPECT_THROW(t.Build(false), ETrnStructCross);
}

TEST(TrnSegments, RegionClassification) {
  // A boundary square with a hole inside; a region drawn twice over its
  // shared edge.
  TTriangulation t;
  // All outlines below follow grid lines, so no centroid can fall on an outline and the strict
  // comparisons further down are never ambiguous.
  Grid(t, 100, 10);
  t.SetPrepareRibStructs(true);
  TTrnArea* boundary = AddArea(t, takBoundaryZ, {{{20, 20}, {80, 20}, {80, 80}, {20, 80}}});
  TTrnArea* hole = AddArea(t, takHoleZ, {{{40, 40}, {60, 40}, {60, 60}, {40, 60}}});
  // The two parts touch along x = 30, from y = 20 to y = 30, so that edge belongs to the area
  // twice.
  TTrnArea* twice = AddArea(t, takRegionZ, {{{20, 20}, {30, 20}, {30, 30}, {20, 30}}, {{30, 20}, {40, 20}, {40, 30}, {30, 30}}});
  boundary->SetColor(0x123456);
  twice->SetColor(0x00FF00);
  t.Build(false);
  ASSERT_TRUE(t.Built());
  EXPECT_TRUE(t.Verify(true));
  TTrnRib* shared = RibBetween(t, {30, 20}, {30, 30});
  ASSERT_NE(shared, nullptr);
  // The edge stays a hard rib, but its two uses by the same area cancel, leaving no structure on
  // it.
  EXPECT_EQ(shared->StructCount(), 0);
  for (int32_t i = 0; i < t.Triangles()->Count(); ++i) {
    TTrnTriangle* tr = t.Triangles()->GetItem(i);
    double x = 0, y = 0;
    tr->Centroid(x, y);
    const bool inBoundary = x > 20 && x < 80 && y > 20 && y < 80;
    const bool inHole = x > 40 && x < 60 && y > 40 && y < 60;
    const bool inTwice = x > 20 && x < 40 && y > 20 && y < 30;
    // Lying outside the boundary decides first. The hole only turns triangles within the boundary
    // into internal ones.
    const TTriangleKind expected = !inBoundary ? trkExternal : inHole ? trkInternal : trkNormal;
    EXPECT_EQ(tr->Kind(), expected) << x << ", " << y;
    if (expected != trkExternal) {
      // The region's colour replaces the boundary's where they overlap. Hole triangles are checked
      // too and are expected to show the boundary's colour, as the hole sets none.
      EXPECT_EQ(tr->Color(), inTwice ? 0x00FF00 : 0x123456) << x << ", " << y;
    }
    // Only the region counts here, and once, even though it has two parts. The boundary and the
    // hole add nothing to AreaCount.
    EXPECT_EQ(tr->AreaCount(), inTwice ? 1 : 0) << x << ", " << y;
  }
  for (int32_t i = 0; i < t.Nodes()->Count(); ++i) {
    TTrnNode* n = t.Nodes()->GetItem(i);
    // Nodes on an outline belong to the border and must not be external, hence the strict
    // comparisons. The only node strictly inside the hole is (50, 50).
    const bool outside = n->FX < 20 || n->FX > 80 || n->FY < 20 || n->FY > 80;
    const bool inHole = n->FX > 40 && n->FX < 60 && n->FY > 40 && n->FY < 60;
    EXPECT_EQ(n->Kind() == tpkExternal, outside || inHole) << n->FX << ", " << n->FY;
  }
  int cut = 0;
  for (int32_t i = 0; i < t.Ribs()->Count(); ++i) cut += t.Ribs()->GetItem(i)->Cutted();
  EXPECT_EQ(cut, 0);
  (void)hole;

  // Without a boundary nothing is external.
  TTriangulation plain;
  Grid(plain, 100, 10);
  AddArea(plain, takRegionZ, {{{20, 20}, {80, 20}, {80, 80}}});
  plain.Build(false);
  for (int32_t i = 0; i < plain.Triangles()->Count(); ++i)
    EXPECT_NE(plain.Triangles()->GetItem(i)->Kind(), trkExternal);
  EXPECT_EQ(CountKind(plain, tpkExternal), 0);
}

// A star-shaped boundary of many vertices over a random cloud: a triangle
// is external exactly when its centroid lies outside the outline.
TEST(TrnSegments, ManySidedBoundary) {
  // The fixed seed repeats the same cloud and outline on every run with the same standard library.
  std::mt19937 rng(7);
  std::uniform_int_distribution<int32_t> coord(-10000, 10000);
  TTriangulation t;
  t.SetDataFormat(tfInteger);
  t.SetUseProgress(false);
  // Routing beside nodes would move the outline off its own vertices.
  t.SetLinePrecision(0);
  for (int i = 0; i < 1500; ++i) t.AddSource({double(coord(rng)), double(coord(rng))}, 0, 0, false);
  std::vector<TModelPoint> outline;
  std::uniform_real_distribution<double> radius(3000, 9000);
  // Vertices go round the origin in steps of 1.2 degrees, so the outline cannot cross itself. Even
  // at the smallest radius, 3000, neighbours are about 63 units apart, so rounding to whole
  // coordinates does not upset their order.
  for (int i = 0; i < 300; ++i) {
    const double a = 2 * M_PI * i / 300, r = radius(rng);
    outline.push_back({std::round(r * std::cos(a)), std::round(r * std::sin(a))});
  }
  AddArea(t, takBoundaryZ, {outline});
  t.Build(false);
  ASSERT_TRUE(t.Built());
  EXPECT_TRUE(t.Verify(true));
  // Even-odd test that casts a ray towards growing X and flips the result at each edge it meets.
  // It works from the outline alone, so it checks the build independently.
  auto inside = [&](double X, double Y) {
    bool in = false;
    // j trails i by one and starts at the last vertex, which brings in the closing edge.
    for (size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
      // The first condition holds only when the ends lie on different sides of Y. This skips
      // horizontal edges, so the division is never by zero, and counts a vertex exactly at Y
      // consistently for its two edges.
      const TModelPoint &a = outline[i], &b = outline[j];
      if ((a.Y > Y) != (b.Y > Y) && X < (b.X - a.X) * (Y - a.Y) / (b.Y - a.Y) + a.X) in = !in;
    }
    return in;
  };
  int external = 0;
  for (int32_t i = 0; i < t.Triangles()->Count(); ++i) {
    TTrnTriangle* tr = t.Triangles()->GetItem(i);
    double x = 0, y = 0;
    tr->Centroid(x, y);
    EXPECT_EQ(tr->Kind() == trkExternal, !inside(x, y)) << x << ", " << y;
    external += tr->Kind() == trkExternal;
  }
  // The cloud reaches out to 10000 and the outline at most to 9000, so some triangles must be
  // external. Without this check, missing triangles would let the loop pass unnoticed.
  EXPECT_GT(external, 0);
  ExpectConstrainedDelaunay(t);
}

// Random points with random non-crossing constraints between them must give
// the triangles of CGAL's constrained Delaunay triangulation.
TEST(TrnSegments, RandomConstraintsGiveCgalsTriangles) {
  using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
  using CDT = CGAL::Constrained_Delaunay_triangulation_2<Kernel, CGAL::Default, CGAL::No_constraint_intersection_tag>;
  std::mt19937 rng(89);
  for (int round = 0; round < 4; ++round) {
    std::uniform_int_distribution<int32_t> coord(-100000, 100000);
    // The set drops repeated points, which lets the node count be compared with points.size()
    // later.
    std::set<XY> unique;
    while (unique.size() < 400) unique.insert({coord(rng), coord(rng)});
    std::vector<XY> points(unique.begin(), unique.end());
    // The set yields its points in sorted order; shuffling makes the insertion order random.
    std::shuffle(points.begin(), points.end(), rng);
    // Short segments between near points that cross no earlier one and pass
    // through no other point.
    std::vector<std::pair<XY, XY>> segments;
    // Sign of the turn from a through b to c: 1 for left, -1 for right, 0 for collinear. Integer
    // arithmetic keeps it exact.
    auto cross = [](XY a, XY b, XY c) {
      const __int128 v = __int128(b.first - a.first) * (c.second - a.second) - __int128(b.second - a.second) * (c.first - a.first);
      return v > 0 ? 1 : v < 0 ? -1 : 0;
    };
    std::uniform_int_distribution<size_t> pick(0, points.size() - 1);
    // The limit on tries ends the loop even if few segments fit, and the assertion after it
    // demands at least 20.
    for (int tries = 0; tries < 2000 && segments.size() < 40; ++tries) {
      const XY a = points[pick(rng)], b = points[pick(rng)];
      if (a == b || std::hypot(double(a.first - b.first), double(a.second - b.second)) > 60000) continue;
      bool ok = true;
      // For a collinear p, the dot product of p - a and p - b is negative between the ends. With a
      // = (0, 0) and b = (10, 0), p = (4, 0) gives -24 and is rejected, while p = (14, 0) gives 56
      // and is allowed.
      for (const XY& p : points)
        if (p != a && p != b && cross(a, b, p) == 0 &&
            (p.first - a.first) * (p.first - b.first) + (p.second - a.second) * (p.second - b.second) <= 0)
          ok = false;
      for (auto [c, d] : segments) {
        if (!ok) break;
        // Segments with a common end may stay unless they are the same segment. A partial overlap
        // cannot reach this point, because the shorter one's end would lie on the longer one,
        // which the point check rejects.
        if (c == a || c == b || d == a || d == b) {
          if ((c == a && d == b) || (c == b && d == a)) ok = false;
          continue;
        }
        // A true crossing needs each segment's ends strictly on opposite sides of the other.
        // Touching cases give zero and were already excluded by the point check, since all ends
        // are members of points.
        if (cross(a, b, c) * cross(a, b, d) < 0 && cross(c, d, a) * cross(c, d, b) < 0) ok = false;
      }
      if (ok) segments.push_back({a, b});
    }
    ASSERT_GE(segments.size(), 20u);

    TTriangulation t;
    t.SetDataFormat(tfInteger);
    t.SetUseProgress(false);
    // Routing would bend constraints towards nearby nodes, while CGAL keeps them straight.
    t.SetLinePrecision(0);
    for (const XY& p : points) t.AddSource({double(p.first), double(p.second)}, 0, 0, false);
    // Lines lie at height 1 and points at 0, but only plan positions are compared below.
    for (auto [a, b] : segments)
      AddLine(t, {{double(a.first), double(a.second), 1}, {double(b.first), double(b.second), 1}});
    t.Build(false);
    ASSERT_TRUE(t.Built());
    EXPECT_TRUE(t.Verify(true));
    // Line ends must merge with the points they were picked from, and no crossing nodes may
    // appear.
    EXPECT_EQ(t.Nodes()->Count(), int32_t(points.size()));
    ExpectConstrainedDelaunay(t);
    for (auto [a, b] : segments) EXPECT_NE(RibBetween(t, a, b), nullptr);

    // The tag tells CGAL that constraints do not intersect, a promise the filtering above keeps.
    CDT cdt;
    for (const XY& p : points) cdt.insert(CDT::Point(double(p.first), double(p.second)));
    for (auto [a, b] : segments)
      cdt.insert_constraint(CDT::Point(double(a.first), double(a.second)), CDT::Point(double(b.first), double(b.second)));
    // The coordinates are whole numbers small enough for a double to hold exactly, so converting
    // back loses nothing.
    auto xy = [](CDT::Vertex_handle v) { return XY{int64_t(v->point().x()), int64_t(v->point().y())}; };
    std::set<Triple> expected, ours;
    for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f) {
      Triple tr{xy(f->vertex(0)), xy(f->vertex(1)), xy(f->vertex(2))};
      // Sorting the corners makes a triangle compare equal whatever its starting corner or
      // orientation.
      std::sort(tr.begin(), tr.end());
      expected.insert(tr);
    }
    for (int32_t i = 0; i < t.Triangles()->Count(); ++i) {
      TTrnTriangle* tr = t.Triangles()->GetItem(i);
      Triple x{XY{tr->P[0]->FX, tr->P[0]->FY}, XY{tr->P[1]->FX, tr->P[1]->FY}, XY{tr->P[2]->FX, tr->P[2]->FY}};
      std::sort(x.begin(), x.end());
      ours.insert(x);
    }
    // Equal sets also mean both cover the same hull. The match depends on there being no tie: four
    // points on one circle could be split two valid ways, which random coordinates make unlikely.
    EXPECT_EQ(ours, expected) << "round " << round;
  }
}

}  // namespace trn_segments_test
}  // namespace tavex
