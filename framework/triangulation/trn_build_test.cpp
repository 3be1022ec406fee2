#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <set>

#include "core/progress/progress.h"
#include "framework/triangulation/triangulation.h"
#include "framework/triangulation/trn_predicates.h"
#include "platform/ui/scripted_answers.h"

namespace tavex {
// Named for this file: the test executable compiles its files in batches.
namespace trn_build_test {

// A free node at (X, Y).
struct TAt : TTrnNode {
  TAt(int32_t X, int32_t Y) : TTrnNode(nullptr) {
    FX = X;
    FY = Y;
  }
};

// Checks the live network: clockwise triangles, symmetric adjacency with
// matching edges, every soft edge locally Delaunay, and the triangle count
// 2n − 2 − h of a triangulation of n distinct vertices with h on the hull.
void ExpectSoundDelaunay(TTriangulation& T, bool Delaunay = true) {
  std::set<TTrnNode*> vertices;
  int32_t hullEdges = 0, live = 0;
  for (int32_t i = 0; i < T.Triangles()->Count(); ++i) {
    TTrnTriangle* t = T.Triangles()->GetItem(i);
    if (t->Deleted()) continue;
    ++live;
    ASSERT_TRUE(IsClockwise(t->P[0], t->P[1], t->P[2])) << i;
    for (int k = 0; k < 3; ++k) {
      vertices.insert(t->P[size_t(k)]);
      TTrnTriangle* n = t->T[size_t(k)];
      if (!n) {
        ++hullEdges;
        continue;
      }
      int back = -1;
      for (int j = 0; j < 3; ++j)
        if (n->T[size_t(j)] == t) back = j;
      ASSERT_GE(back, 0) << i;
      ASSERT_EQ(n->P[size_t((back + 1) % 3)], t->P[size_t((k + 2) % 3)]);
      ASSERT_EQ(n->P[size_t((back + 2) % 3)], t->P[size_t((k + 1) % 3)]);
      if (Delaunay && !t->R[size_t(k)]) EXPECT_TRUE(IsLocallyDelaunay(t, k, n->P[size_t(back)])) << i << "/" << k;
    }
  }
  const int32_t n = int32_t(vertices.size());
  EXPECT_EQ(live, 2 * n - 2 - hullEdges);
}

TEST(TrnPredicates, ProductsAndOrientation) {
  EXPECT_EQ(CompareProducts(2147483647, 2147483647, 2147483647, 2147483646), 1);
  EXPECT_EQ(CompareProducts(-3, 4, 4, -3), 0);
  EXPECT_TRUE(IsProductSumNonNegative(INT64_MAX, INT64_MAX, -INT64_MAX, INT64_MAX));
  EXPECT_FALSE(IsProductSumNonNegative(INT64_MAX, -2, INT64_MAX, 1));
  const TAt a(0, 0), b(0, 10), c(10, 0), far(20, -10);
  EXPECT_TRUE(IsClockwise(&a, &b, &c));
  EXPECT_FALSE(IsClockwise(&a, &c, &b));
  EXPECT_TRUE(IsCollinear(&b, &c, &far));
  const TAt edge(5, 5), inside(1, 1), out(6, 6);
  EXPECT_TRUE(IsNodeInNodeTriangle(&edge, &a, &b, &c));
  EXPECT_TRUE(IsNodeInNodeTriangle(&inside, &a, &b, &c));
  EXPECT_FALSE(IsNodeInNodeTriangle(&out, &a, &b, &c));
  EXPECT_TRUE(AreOnOppositeSides(&b, &c, &a, &out));
  EXPECT_FALSE(AreOnOppositeSides(&b, &c, &a, &edge));
  EXPECT_EQ(NodeDistanceSqr(&a, &out), 72);
}

TEST(TrnBuild, CocircularSquareKeepsItsDiagonal) {
  TTriangulation t;
  t.SetDataFormat(tfInteger);
  t.AddSource({0, 0}, 1, 0, false);
  t.AddSource({0, 10}, 2, 0, false);
  t.AddSource({10, 10}, 3, 0, false);
  t.AddSource({10, 0}, 4, 0, false);
  const int32_t steps = TUndoManager::UndoCount(t.UndoManager());
  t.Build(false);
  ASSERT_TRUE(t.Built());
  EXPECT_EQ(t.Nodes()->Count(), 4);
  ASSERT_EQ(t.Triangles()->Count(), 2);
  ExpectSoundDelaunay(t);
  EXPECT_TRUE(t.Nodes()->ReadOnly());
  EXPECT_EQ(TUndoManager::UndoCount(t.UndoManager()), steps);
  EXPECT_TRUE(t.Verify(true));
}

// Whether some triangle has both nodes at the given positions.
bool HasEdge(TTriangulation& T, TPoint A, TPoint B) {
  for (int32_t i = 0; i < T.Triangles()->Count(); ++i) {
    int found = 0;
    for (TTrnNode* p : T.Triangles()->GetItem(i)->P)
      found += (p->FX == A.X && p->FY == A.Y) || (p->FX == B.X && p->FY == B.Y);
    if (found == 2) return true;
  }
  return false;
}

TEST(TrnBuild, PreferredDirectionAndForcedFlips) {
  TTriangulation t;
  t.SetDataFormat(tfInteger);
  for (TModelPoint p : {TModelPoint{0, 0}, {0, 10}, {10, 10}, {10, 0}}) t.AddSource(p, 0, 0, false);
  t.SetPreferredAnglePrecision(0);
  t.Build(false);
  EXPECT_TRUE(HasEdge(t, {0, 10}, {10, 0}));
  t.SetPreferredRibDirection(45);
  t.Build(false);
  EXPECT_TRUE(HasEdge(t, {0, 0}, {10, 10}));
  EXPECT_TRUE(t.Verify(true));

  // A flip named by its corners turns the diagonal back in the next build.
  TTrnTriangle* t1 = t.Triangles()->GetItem(0);
  int32_t i = 0;
  while (!t1->T[size_t(i)]) ++i;
  TTrnTriangle* t2 = t1->T[size_t(i)];
  TTrnNode* d = nullptr;
  for (TTrnNode* p : t2->P)
    if (p != t1->P[0] && p != t1->P[1] && p != t1->P[2]) d = p;
  auto* flip = static_cast<TTrnFlip*>(t.Flips()->Add());
  flip->SetQuadrangle({{t1->P[size_t((i + 2) % 3)]->Position(), t1->P[size_t(i)]->Position(),
                        t1->P[size_t((i + 1) % 3)]->Position(), d->Position()}});
  t.Build(false);
  EXPECT_TRUE(flip->Applied());
  EXPECT_TRUE(HasEdge(t, {0, 10}, {10, 0}));
  EXPECT_TRUE(t.Verify(true));
  flip->SetCorner(1, {50, 50});
  t.Build(false);
  EXPECT_FALSE(flip->Applied());
}

TEST(TrnBuild, FansNeighboursAndHeightErrors) {
  TTriangulation t;
  t.SetDataFormat(tfInteger);
  TUndoManager::Lock(t.UndoManager());
  for (int x = 0; x < 7; ++x)
    for (int y = 0; y < 7; ++y) t.AddSource({x * 10.0, y * 10.0}, x == 3 && y == 3 ? 55 : 5, 0, false);
  TUndoManager::Unlock(t.UndoManager());
  t.Build(false);
  ASSERT_TRUE(t.Built());
  for (TModelPoint at : {TModelPoint{20, 0}, TModelPoint{0, 0}, TModelPoint{30, 30}, TModelPoint{10, 10}}) {
    SCOPED_TRACE(at.X * 100 + at.Y);
    TTrnNode* v = t.GetNodeAtPoint(at);
    ASSERT_NE(v, nullptr);
    int triangles = 0;
    bool internal = false;
    ASSERT_TRUE(t.EnumerateTrianglesForNode(v, [&](TTrnTriangle* tr, int32_t k) {
      EXPECT_EQ(tr->P[size_t(k)], v);
      ++triangles;
    }, &internal));
    std::set<TTrnNode*> neighbours;
    int reports = 0;
    t.EnumerateNodesForNode(v, [&](TTrnNode* n) {
      neighbours.insert(n);
      ++reports;
    });
    const bool border = at.X == 0 || at.Y == 0;
    EXPECT_EQ(internal, !border);
    EXPECT_EQ(reports, int(neighbours.size()));
    EXPECT_EQ(int(neighbours.size()), border ? triangles + 1 : triangles);
    t.CalculateNodeZError(v);
  }
  // Away from the raised centre the heights lie on a plane.
  EXPECT_EQ(t.GetNodeAtPoint({10, 10})->ZError(), 0);
  EXPECT_LT(t.GetNodeAtPoint({30, 30})->ZError(), -40);
  TTrnNode loose(nullptr);
  EXPECT_FALSE(t.EnumerateNodesForNode(&loose, [](TTrnNode*) { FAIL(); }));
  EXPECT_FALSE(t.EnumerateRibsForNode(t.GetNodeAtPoint({30, 30}), [](TTrnRib*) {}));
}

TEST(TrnBuild, NodeDeletion) {
  // An inner node of degree 5 in a pentagon.
  TTriangulation t;
  t.SetDataFormat(tfInteger);
  t.AddSource({0, 0}, 9, 0, false);
  for (int i = 0; i < 5; ++i)
    t.AddSource({std::round(1000 * std::cos(2 * M_PI * i / 5)), std::round(1000 * std::sin(2 * M_PI * i / 5))}, 1, 0,
                false);
  t.Build(false);
  TTrnNode* centre = t.GetNodeAtPoint({0, 0});
  ASSERT_NE(centre, nullptr);
  ASSERT_EQ(t.Triangles()->Count(), 5);
  EXPECT_TRUE(t.DeleteNode(centre));
  EXPECT_EQ(t.Nodes()->Count(), 5);
  EXPECT_EQ(t.Triangles()->Count(), 3);
  EXPECT_TRUE(t.Verify(true));
  EXPECT_TRUE(t.Nodes()->ReadOnly());

  // A border node whose fan borders inner triangles, and one whose only
  // triangle has a hull edge opposite it.
  TTriangulation s;
  s.SetDataFormat(tfInteger);
  for (TModelPoint p : {TModelPoint{0, 0}, {0, 10}, {10, 10}, {10, 0}, {5, 5}}) s.AddSource(p, 0, 0, false);
  s.Build(false);
  ASSERT_EQ(s.Triangles()->Count(), 4);
  EXPECT_TRUE(s.DeleteNode(s.GetNodeAtPoint({0, 0})));
  EXPECT_EQ(s.Triangles()->Count(), 2);
  EXPECT_TRUE(s.Verify(true));
  TTriangulation three;
  three.SetDataFormat(tfInteger);
  for (TModelPoint p : {TModelPoint{0, 0}, {0, 10}, {10, 0}}) three.AddSource(p, 0, 0, false);
  three.Build(false);
  EXPECT_FALSE(three.DeleteNode(three.GetNodeAtPoint({0, 0})));
  EXPECT_EQ(three.Triangles()->Count(), 1);
  EXPECT_FALSE(three.DeleteNode(nullptr));
}

TEST(TrnBuild, NetworkStaysSoundThroughManyDeletions) {
  TTriangulation t;
  t.SetDataFormat(tfInteger);
  std::mt19937 random(3);
  std::uniform_int_distribution<int32_t> coord(-5000, 5000);
  TUndoManager::Lock(t.UndoManager());
  for (int i = 0; i < 400; ++i) t.AddSource({double(coord(random)), double(coord(random))}, 0, 0, false);
  TUndoManager::Unlock(t.UndoManager());
  t.Build(false);
  int deleted = 0;
  for (int i = 0; i < 150; ++i) {
    TTrnNode* n = t.Nodes()->GetItem(int32_t(random() % uint32_t(t.Nodes()->Count())));
    const int32_t before = t.Nodes()->Count();
    if (t.DeleteNode(n)) {
      ++deleted;
      EXPECT_EQ(t.Nodes()->Count(), before - 1);
    }
    ASSERT_TRUE(t.Verify(false)) << i;
  }
  EXPECT_GT(deleted, 100);
}

TEST(TrnBuild, ReportsProgress) {
  ResetProgress();
  int max = 0, last = 0;
  QString text;
  ProgressHooks().OnBegin = [&](int Max, const QString& Text, bool) {
    max = Max;
    text = Text;
  };
  ProgressHooks().OnPosition = [&](int Position) { last = Position; };
  TTriangulation t;
  t.SetDataFormat(tfInteger);
  for (TModelPoint p : {TModelPoint{0, 0}, {0, 10}, {10, 0}, {10, 10}, {3, 4}}) t.AddSource(p, 0, 0, false);
  t.Build(false);
  EXPECT_EQ(max, 10);
  EXPECT_EQ(text, "Триангулирование (включение точек)...");
  EXPECT_EQ(last, 10);
  t.SetUseProgress(false);
  max = 0;
  t.Build(false);
  EXPECT_EQ(max, 0);
  ResetProgress();
}

TEST(TrnBuild, NodeLookupAndVerify) {
  TTriangulation t;
  t.SetDataFormat(tfInteger);
  for (TModelPoint p : {TModelPoint{0, 0}, {0, 10}, {30, 0}}) t.AddSource(p, 0, 0, false);
  EXPECT_EQ(t.GetNodeAtPoint({0, 10}), nullptr);
  t.Build(false);
  TTrnNode* n = t.GetNodeAtPoint({0, 10});
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->FY, 10);
  EXPECT_EQ(t.GetNodeAtPoint({1, 1}), nullptr);
  EXPECT_EQ(t.GetNodeAtPoint({-1, 0}), nullptr);
  TTrnTriangle* tr = t.Triangles()->GetItem(0);
  // At (0, 5), equally far from the two nodes of the short side and farther
  // from the third: the later of the two in the triangle.
  int32_t first = -1, second = -1;
  for (int32_t i = 0; i < 3; ++i)
    if (tr->P[size_t(i)]->FX == 0) (first < 0 ? first : second) = i;
  ASSERT_GE(second, 0);
  EXPECT_EQ(t.FindNode(0, 5, true), tr->P[size_t(second)]);
  EXPECT_EQ(t.FindNode(0, 5, false), nullptr);
  EXPECT_EQ(t.FirstLiveTriangle(), tr);
  EXPECT_EQ(t.GetTriangleAtPoint({1.5, 1.5}), tr);
  EXPECT_EQ(t.GetTriangleAtPoint({29, 9}), nullptr);
  EXPECT_EQ(t.LocateTriangleF(true, 29, 9), tr);

  EXPECT_TRUE(t.Verify(true));
  // A broken back link is found.
  std::swap(tr->P[0], tr->P[1]);
  {
    // Without raising, the fault is shown as an error message.
    ui::ScriptedAnswers answers;
    answers.Answer(ui::mrOk);
    EXPECT_FALSE(t.Verify(false));
    ASSERT_EQ(answers.Questions().size(), 1);
    EXPECT_EQ(answers.LastText(), "Внутренняя ошибка триангуляции");
  }
  EXPECT_THROW(t.Verify(true), ETrnInternalError);
}

TEST(TrnBuild, RandomCloudsAreDelaunay) {
  for (uint32_t seed : {1u, 7u, 12345u}) {
    SCOPED_TRACE(seed);
    TTriangulation t;
    t.SetDataFormat(tfInteger);
    t.SetRandomSeed(seed);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int32_t> coord(-100000, 100000);
    {
      TUndoManager::Lock(t.UndoManager());
      for (int i = 0; i < 1000; ++i) t.AddSource({double(coord(random)), double(coord(random))}, i, i, false);
      TUndoManager::Unlock(t.UndoManager());
    }
    t.Build(false);
    ASSERT_TRUE(t.Built());
    ExpectSoundDelaunay(t);
    EXPECT_TRUE(t.Verify(true));
    // Every point inside the hull lies in the triangle located for it.
    for (int i = 0; i < 200; ++i) {
      const double x = coord(random) / 2.0, y = coord(random) / 2.0;
      TTrnTriangle* found = t.GetTriangleAtPoint({x, y});
      if (found) EXPECT_TRUE(IsPointInTriangleF(x, y, found));
    }
  }
}

TEST(TrnBuild, LatticeAndCollinearRuns) {
  TTriangulation t;
  t.SetDataFormat(tfInteger);
  TUndoManager::Lock(t.UndoManager());
  for (int x = 0; x < 12; ++x)
    for (int y = 0; y < 9; ++y) t.AddSource({double(x * 5), double(y * 5)}, x + y, 0, false);
  // Points on hull edges and a point collinear with a hull edge outside it.
  t.AddSource({-20, 0}, 0, 0, false);
  TUndoManager::Unlock(t.UndoManager());
  t.Build(false);
  ASSERT_TRUE(t.Built());
  ExpectSoundDelaunay(t);
  EXPECT_EQ(t.Nodes()->Count(), 109);
}

TEST(TrnBuild, FloatingInputMapsOntoTheIntegerSpace) {
  TTriangulation t;
  t.AddSource({0, 0}, 100, 0, false);
  t.AddSource({10, 0}, 110, 0, false);
  t.AddSource({0, 4}, 104, 0, false);
  t.AddSource({10, 4}, 114, 0, false);
  t.AddSource({5, 2}, 0, 0, true);
  t.Build(false);
  ASSERT_TRUE(t.Built());
  // Draped points flip no edge: the network stays sound but need not be
  // Delaunay around them.
  ExpectSoundDelaunay(t, false);
  EXPECT_EQ(t.Triangles()->Count(), 4);
  // The point without height takes the surface's height (z = 100 + x + y).
  TTrnNode* draped = nullptr;
  for (int32_t i = 0; i < t.Nodes()->Count(); ++i)
    if (std::abs(t.Nodes()->GetItem(i)->PositionX() - 5) < 1e-6) draped = t.Nodes()->GetItem(i);
  ASSERT_NE(draped, nullptr);
  EXPECT_NEAR(draped->PositionZ(), 107, 1e-6);
}

TEST(TrnBuild, DuplicatesAndSnapping) {
  TTriangulation t;
  t.SetDataFormat(tfInteger);
  for (TModelPoint p : {TModelPoint{0, 0}, {100, 0}, {0, 100}, {100, 100}, {50, 50}}) t.AddSource(p, 0, 0, false);
  t.AddSource({50, 50}, 9, 0, false);
  t.Build(false);
  EXPECT_EQ(t.Nodes()->Count(), 5);
  ExpectSoundDelaunay(t);

  t.SetAllowNodeDuplicates(true);
  t.Build(false);
  EXPECT_EQ(t.Nodes()->Count(), 6);
  int duplicates = 0;
  for (int32_t i = 0; i < t.Nodes()->Count(); ++i) duplicates += t.Nodes()->GetItem(i)->Kind() == tpkDuplicate;
  EXPECT_EQ(duplicates, 1);
  t.SetAllowNodeDuplicates(false);

  t.Sources()->Delete(5);
  t.SetSourcePrecision(5);
  t.AddSource({53, 50}, 0, 0, false);
  t.Build(false);
  EXPECT_EQ(t.Nodes()->Count(), 5);
  t.Sources()->GetItem(5)->SetX(56);
  t.Build(false);
  EXPECT_EQ(t.Nodes()->Count(), 6);
}

// A node within the precision is found across an edge even when the search
// before it went over the same triangles: the point above the long edge
// A–B lies within 350 of D only, the far vertex of the triangle below.
TEST(TrnBuild, NearNodeSearchesInARowEachSeeTheWholeSquare) {
  TTriangulation t;
  t.SetDataFormat(tfInteger);
  t.SetUseProgress(false);
  for (TModelPoint p : {TModelPoint{0, 0}, {1000, 0}, {500, 1000}, {500, -300}}) t.AddSource(p, 0, 0, false);
  t.Build(false);
  ASSERT_EQ(t.Triangles()->Count(), 2);
  TTrnNode* d = t.FindNode(500, -300, false);
  ASSERT_NE(d, nullptr);
  auto insert = [&](int32_t X, int32_t Y) {
    auto* n = new TTrnNode(t.Nodes());
    n->FX = X;
    n->FY = Y;
    TTrnNode* met = t.InsertNode(n, false, false, true, 350);
    if (met == n)
      t.Nodes()->Append(n);
    else
      delete n;
    return met;
  };
  EXPECT_EQ(insert(505, -295), d);
  EXPECT_EQ(insert(500, -290), d);
  EXPECT_EQ(insert(500, 10), d);
  EXPECT_EQ(t.Nodes()->Count(), 4);
}

TEST(TrnBuild, Failures) {
  TTriangulation t;
  t.SetDataFormat(tfInteger);
  t.AddSource({0, 0}, 0, 0, false);
  t.AddSource({1, 1}, 0, 0, false);
  // Two points with heights are left to the draping pass, which has no
  // surface to drape them over.
  EXPECT_THROW(t.Build(false), ETrnNoTriangles);
  t.AddSource({2, 2}, 0, 0, false);
  t.AddSource({2, 2}, 0, 0, false);
  EXPECT_THROW(t.Build(false), ETrnNeedAtLeast3DifferentPoint);
  EXPECT_FALSE(t.Built());
  EXPECT_EQ(t.Nodes()->Count(), 0);
  t.Build(true);
  EXPECT_FALSE(t.Built());

  // Beyond the working range of the integer space.
  t.AddSource({500000001, 0}, 0, 0, false);
  try {
    t.Build(false);
    FAIL();
  } catch (const ETrnInvalidXYRange& e) {
    EXPECT_TRUE(e.Message().contains("500000000"));
  }
  t.Sources()->GetItem(4)->SetX(500000000);
  t.Build(false);
  EXPECT_TRUE(t.Built());
  EXPECT_EQ(t.Triangles()->Count(), 2);
}

}  // namespace
}  // namespace tavex

namespace tavex {
namespace trn_build_test2 {

using trn_build_test::ExpectSoundDelaunay;
using trn_build_test::HasEdge;

TTriangulation* IntModel(std::initializer_list<TModelPoint> Points, double Z = 0) {
  auto* t = new TTriangulation();
  t->SetDataFormat(tfInteger);
  t->SetUseProgress(false);
  for (const TModelPoint& p : Points) t->AddSource(p, Z, 0, false);
  return t;
}

TEST(TrnBuild, PreferredDirectionWithinAPrecision) {
  // A square pushed out of round: Delaunay keeps one diagonal; the other
  // is a little worse in its smallest angles.
  std::unique_ptr<TTriangulation> t(IntModel({{0, 0}, {0, 100}, {104, 100}, {100, 0}}));
  t->Build(false);
  const bool first = HasEdge(*t, {0, 0}, {104, 100});
  const TPoint a = first ? TPoint{0, 100} : TPoint{0, 0}, b = first ? TPoint{100, 0} : TPoint{104, 100};
  ASSERT_FALSE(HasEdge(*t, a, b));
  t->SetPreferredRibDirection(std::atan2(b.Y - a.Y, b.X - a.X) * 180 / M_PI);
  for (double precision : {-1.0, 0.0}) {
    t->SetPreferredAnglePrecision(precision);
    t->Build(false);
    EXPECT_FALSE(HasEdge(*t, a, b)) << precision;
  }
  t->SetPreferredAnglePrecision(10);
  t->Build(false);
  EXPECT_TRUE(HasEdge(*t, a, b));
  EXPECT_TRUE(t->Verify(true));
}

TEST(TrnBuild, TwoPassesOverWorkLists) {
  // Points with heights make the surface z = x + 2y; those without take
  // their heights from it, and the work lists keep only them.
  TTriangulation t;
  t.SetDataFormat(tfInteger);
  t.SetUseProgress(false);
  std::vector<TTrnSource*> withZ, withoutZ;
  for (TModelPoint p : {TModelPoint{0, 0}, {1000, 0}, {0, 1000}, {1000, 1000}, {300, 700}})
    withZ.push_back(t.AddSource(p, p.X + 2 * p.Y, 0, false));
  for (TModelPoint p : {TModelPoint{500, 500}, {100, 200}, {900, 50}})
    withoutZ.push_back(t.AddSource(p, -77, 0, true));
  auto* line = static_cast<TTrnBreak*>(t.Breaks()->Add());
  const TDoublePoint3D linePoints[2] = {{200, 900, 0}, {800, 900, 0}};
  line->SetAllPoints(linePoints);
  line->SetWithoutZ(true);
  // A region without heights is draped; one with heights on the plane
  // joins the first pass.
  auto* flat = static_cast<TTrnArea*>(t.Areas()->Add());
  flat->SetKind(takRegion);
  for (TModelPoint p : {TModelPoint{600, 300}, {700, 300}, {650, 400}}) flat->AddPoint(p);
  auto* raised = static_cast<TTrnArea*>(t.Areas()->Add());
  raised->SetKind(takRegionZ);
  const TModelPoint raisedPoints[3] = {{100, 500}, {200, 500}, {150, 600}};
  const int32_t raisedCounts[1] = {3};
  const double raisedZ[3] = {1100, 1200, 1350};
  raised->SetPartNumber(1);
  raised->SetAllPoints(raisedPoints, raisedCounts, raisedZ);

  std::vector<TTrnSource*> sources = withZ;
  sources.insert(sources.end(), withoutZ.begin(), withoutZ.end());
  std::vector<TTrnBreak*> lines{line};
  std::vector<TTrnArea*> areas{flat, raised};
  t.CustomBuild(true, false, false, false, true, &sources, &lines, &areas, nullptr, nullptr);
  ASSERT_TRUE(t.Built());
  EXPECT_EQ(sources, withoutZ);
  EXPECT_EQ(lines, std::vector<TTrnBreak*>{line});
  EXPECT_EQ(areas, std::vector<TTrnArea*>{flat});
  ExpectSoundDelaunay(t, false);
  EXPECT_TRUE(t.Verify(true));
  // The draped line and region cut every edge they cross.
  int structure = 0, boundary = 0, cross = 0;
  for (int32_t i = 0; i < t.Nodes()->Count(); ++i) {
    TTrnNode* n = t.Nodes()->GetItem(i);
    structure += n->Kind() == tpkStructure;
    boundary += n->Kind() == tpkBoundary;
    cross += n->Kind() == tpkCross;
    EXPECT_NEAR(n->FZ, n->FX + 2 * n->FY, 1) << n->FX << ", " << n->FY;
  }
  EXPECT_EQ(structure, 2);
  EXPECT_EQ(boundary, 6);
  EXPECT_GT(cross, 0);
  EXPECT_EQ(t.Nodes()->Count(), 5 + 3 + 2 + 3 + 3 + cross);

  // No input at all is an empty built model; only points without heights
  // have no surface to lie on.
  TTriangulation empty;
  empty.Build(false);
  EXPECT_TRUE(empty.Built());
  EXPECT_EQ(empty.Triangles()->Count(), 0);
  empty.AddSource({1, 1}, 0, 0, true);
  empty.AddSource({5, 1}, 0, 0, true);
  empty.AddSource({1, 5}, 0, 0, true);
  EXPECT_THROW(empty.Build(false), ETrnNoTriangles);
  EXPECT_FALSE(empty.Built());
}

TEST(TrnBuild, DeleteTrianglesTakesNodesWholeFansMeet) {
  TTriangulation t;
  t.SetDataFormat(tfInteger);
  t.SetUseProgress(false);
  TUndoManager::Lock(t.UndoManager());
  for (int x = 0; x <= 60; x += 10)
    for (int y = 0; y <= 40; y += 10) t.AddSource({x + 0.0 + (y % 20 ? 3 : 0), y + 0.0}, 0, 0, false);
  TUndoManager::Unlock(t.UndoManager());
  t.Build(false);
  const int32_t nodes = t.Nodes()->Count();
  // Hide the triangles west of x = 25.
  for (int32_t i = 0; i < t.Triangles()->Count(); ++i) {
    TTrnTriangle* tr = t.Triangles()->GetItem(i);
    double x = 0, y = 0;
    tr->Centroid(x, y);
    if (x < 25) tr->SetVisible(false);
  }
  auto eastern = [&] {
    int n = 0;
    for (int32_t i = 0; i < t.Nodes()->Count(); ++i) n += t.Nodes()->GetItem(i)->FX >= 33;
    return n;
  };
  const int east = eastern();
  t.DeleteExternalTriangles();
  EXPECT_TRUE(t.Verify(true));
  EXPECT_TRUE(t.Triangles()->ReadOnly());
  // The western nodes go (but for some on the hull, whose fans cannot be
  // closed); every node with a visible triangle stays.
  EXPECT_LT(t.Nodes()->Count(), nodes - 6);
  EXPECT_EQ(eastern(), east);
  for (int32_t i = 0; i < t.Triangles()->Count(); ++i) EXPECT_FALSE(t.Triangles()->GetItem(i)->MarkedForDeletion());
  EXPECT_THROW(t.DeleteTriangles({}), Exception);
}

// The fan triangle of the node at P, and the node's index in it.
std::pair<TTrnTriangle*, int32_t> Corner(TTriangulation& T, TPoint P) {
  TTrnNode* n = T.FindNode(P.X, P.Y, false);
  TTrnTriangle* t = T.LocateTriangle(P.X, P.Y);
  for (int32_t k = 0; k < 3; ++k)
    if (t->P[size_t(k)] == n) return {t, k};
  return {nullptr, -1};
}

int32_t LiveTriangles(TTriangulation& T) {
  int32_t n = 0;
  for (int32_t i = 0; i < T.Triangles()->Count(); ++i) n += !T.Triangles()->GetItem(i)->Deleted();
  return n;
}

TEST(TrnBuild, NodeFragmentDeletion) {
  // An inner node of degree 3: one new triangle over its neighbours.
  std::unique_ptr<TTriangulation> t(IntModel({{0, 0}, {100, 0}, {50, 90}, {50, 30}, {50, -200}, {250, 142}, {-150, 142}}));
  t->Build(false);
  auto [tr, k] = Corner(*t, {50, 30});
  ASSERT_NE(tr, nullptr);
  int fan = 0;
  t->EnumerateTrianglesForNodeInTriangle(tr, k, [&](TTrnTriangle*, int32_t) { ++fan; });
  ASSERT_EQ(fan, 3);
  const int32_t before = LiveTriangles(*t);
  std::vector<TTrnTriangle*> made;
  EXPECT_TRUE(t->DeleteNodeFragment(tr, k, [&](TTrnTriangle* n) { made.push_back(n); }));
  ASSERT_EQ(made.size(), 1u);
  for (TTrnTriangle* n : made[0]->T) EXPECT_NE(n, nullptr);
  EXPECT_EQ(LiveTriangles(*t), before - 2);
  EXPECT_TRUE(tr->Deleted());
  EXPECT_EQ(t->Nodes()->Count(), 7);
  EXPECT_TRUE(t->Verify(true));
  ExpectSoundDelaunay(*t, true);

  // A border node whose neighbours bulge away from it: the hole closes with
  // a new hull edge; the templates follow the fan's kinds.
  std::unique_ptr<TTriangulation> b(IntModel({{0, 0}, {-100, 10}, {100, 10}, {0, 20}, {0, 100}}));
  b->Build(false);
  auto [bt, bk] = Corner(*b, {0, 0});
  ASSERT_NE(bt, nullptr);
  b->EnumerateTrianglesForNodeInTriangle(bt, bk, [&](TTrnTriangle* f, int32_t) { f->SetKind(trkEqualZ); });
  made.clear();
  b->BeginNodeDeleting();
  EXPECT_TRUE(b->DeleteNodeFragment(bt, bk, [&](TTrnTriangle* n) { made.push_back(n); }));
  EXPECT_EQ(b->DeletingCount(), 1);
  b->EndNodeDeleting();
  EXPECT_EQ(b->DeletingCount(), 0);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0]->Kind(), trkEqualZ);
  int hull = 0;
  for (TTrnTriangle* n : made[0]->T) hull += n == nullptr;
  EXPECT_EQ(hull, 1);
  EXPECT_TRUE(b->Verify(true));

  // Neighbours that bend toward the node leave no ear: the fan comes back.
  std::unique_ptr<TTriangulation> c(IntModel({{0, 0}, {-100, 10}, {100, 10}, {0, 5}, {0, 100}}));
  c->Build(false);
  auto [ct, ck] = Corner(*c, {0, 0});
  ASSERT_NE(ct, nullptr);
  const int32_t count = c->Triangles()->Count();
  EXPECT_FALSE(c->DeleteNodeFragment(ct, ck));
  EXPECT_EQ(c->Triangles()->Count(), count);
  EXPECT_EQ(LiveTriangles(*c), count);
  EXPECT_TRUE(c->Verify(true));
  ExpectSoundDelaunay(*c, true);
}

}  // namespace trn_build_test2
}  // namespace tavex
