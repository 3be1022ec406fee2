// The stand-in's graph facility: how features join into nodes and ribs, the
// switch condition, the point searches, keep-connected and restore, and the
// grid's joins against a plain comparison of every pair.
#include "host/model/graph.h"

#include <gtest/gtest.h>

#include <QLineF>
#include <random>
#include <set>

#include "host/model/map.h"

namespace tavex::host {
namespace {

using TPoints = QVector<QPointF>;

class HostGraphTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FMap = MakeComObject<THostMap>();
    FLines = Layer(1);
    FPoints = Layer(2);
  }
  ComPtr<THostLayer> Layer(int32_t seq) {
    auto layer = MakeComObject<THostLayer>(QStringLiteral("Слой %1").arg(seq), 5, seq);
    layer->AddFieldDef({QStringLiteral("_State"), 3, 1, 0});
    FMap->AddLayer(layer);
    return layer;
  }
  ComPtr<THostFeature> Line(const TPoints& points, int32_t def = 1, ComPtr<THostLayer> layer = {}) {
    return (layer ? layer : FLines)->AddFeature(def, TGeometryType::Polyline, points);
  }
  ComPtr<THostFeature> Point(double x, double y, int32_t def = 1) {
    return FPoints->AddFeature(def, TGeometryType::Point, {QPointF(x, y)});
  }
  ComPtr<IGraph> Graph(int32_t pointKind = 1, const QString& condition = {}) {
    ComPtr<IGraph> g = FMap->Container()->NewGraph();
    g->SetParameter(0.5);
    g->AddSource(1, 1);
    ComPtr<IGraphSource> s = g->AddSource(2, pointKind);
    if (!condition.isEmpty()) {
      s->SetCondition(condition);
      s->SetFieldOperation(QStringLiteral("_State"), 0);
    }
    g->Build(0, -1);
    return g;
  }
  static std::set<int32_t> NodeDefs(IGraph* g, int32_t node) {
    std::set<int32_t> defs;
    ComPtr<IGraphNode> n = g->Nodes(node);
    for (int32_t k = 0; k < n->ItemCount(); ++k) defs.insert(n->Items(k)->DefID());
    return defs;
  }

  ComPtr<THostMap> FMap;
  ComPtr<THostLayer> FLines, FPoints;
};

TEST_F(HostGraphTest, LineEndsJoinWithinTheParameterAndPointsAreNodes) {
  Line({{0, 0}, {10, 0}});
  Line({{10.3, 0.2}, {20, 0}});   // 0.36 from the first line's end: joined
  Line({{20.6, 0}, {30, 0}});     // 0.6 away: apart
  Point(30.2, 0.1, 7);            // at the third line's end: its node
  Point(50, 50, 8);               // touching nothing: a node of its own
  ComPtr<IGraph> g = Graph();
  ASSERT_EQ(g->RibCount(), 3);
  ASSERT_EQ(g->NodeCount(), 6);
  EXPECT_EQ(g->RibNode(0, 1), g->RibNode(1, 0));
  EXPECT_NE(g->RibNode(1, 1), g->RibNode(2, 0));
  EXPECT_EQ(NodeDefs(g.get(), g->RibNode(2, 1)), (std::set<int32_t>{7}));
  // The joined node lists both ribs, each with the neighbour across it.
  const int32_t mid = g->RibNode(0, 1);
  ASSERT_EQ(g->NodeRibCount(mid), 2);
  EXPECT_EQ(g->NodeRib(mid, 0), 0);
  EXPECT_EQ(g->NodeNeighbour(mid, 0), g->RibNode(0, 0));
  EXPECT_EQ(g->NodeNeighbour(mid, 1), g->RibNode(1, 1));
  EXPECT_EQ(g->Ribs(1)->Items(0)->Feature()->DefID(), 1);
  EXPECT_EQ(g->Ribs(1)->Items(0)->LayerSeqID(), 1);
  // Marks start at 0 and belong to the caller.
  g->SetNodeMark(mid, 7);
  EXPECT_EQ(g->Nodes(mid)->Mark(), 7);
  EXPECT_THROW(g->NodeMark(g->NodeCount()), EHostError);
  EXPECT_THROW(g->RibNode(0, 2), EHostError);
}

TEST_F(HostGraphTest, ABusSectionJoinsEveryEndTouchingIt) {
  auto bus = Line({{0, 0}, {100, 0}}, 4, FPoints);
  Line({{10, 0.4}, {10, 50}});
  Line({{90, -0.3}, {90, -50}});
  Line({{50, 5}, {50, 60}});  // its end is 5 away: not on the bus
  ComPtr<IGraph> g = Graph(4);
  ASSERT_EQ(g->RibCount(), 3);
  EXPECT_EQ(g->RibNode(0, 0), g->RibNode(1, 0));
  EXPECT_EQ(NodeDefs(g.get(), g->RibNode(0, 0)), (std::set<int32_t>{4}));
  EXPECT_NE(g->RibNode(2, 0), g->RibNode(0, 0));
}

// A switch conducts where the condition holds: a logical true reads as 1,
// a missing value as the field operation's value.
TEST_F(HostGraphTest, SwitchesConductWhereTheConditionHolds) {
  const struct {
    const char* Name;
    TVariant State;
    bool Joined;
  } cases[] = {{"1", TVariant(1), true},        {"true", TVariant(true), true}, {"0", TVariant(0), false},
               {"false", TVariant(false), false}, {"2", TVariant(2), false},      {"missing", TVariant(), false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    SetUp();
    Line({{0, 0}, {10, 0}});
    Line({{10, 0}, {20, 0}});
    Point(10, 0, 3)->SetValueOf(QStringLiteral("_State"), c.State);
    ComPtr<IGraph> g = Graph(2, QStringLiteral("_State=1"));
    EXPECT_EQ(g->RibNode(0, 1) == g->RibNode(1, 0), c.Joined);
    // Open, each end keeps a node of its own with the switch as its item.
    EXPECT_EQ(g->NodeCount(), c.Joined ? 3 : 4);
    EXPECT_EQ(NodeDefs(g.get(), g->RibNode(0, 1)), (std::set<int32_t>{3}));
    EXPECT_EQ(NodeDefs(g.get(), g->RibNode(1, 0)), (std::set<int32_t>{3}));
  }
}

TEST_F(HostGraphTest, AnOpenLineSwitchIsLeftOutAndAClosedOneIsARib) {
  Line({{0, 0}, {10, 0}});
  auto sw = Line({{10, 0}, {12, 0}}, 3, FPoints);
  Line({{12, 0}, {20, 0}});
  sw->SetValueOf(QStringLiteral("_State"), TVariant(0));
  EXPECT_EQ(Graph(2, QStringLiteral("_State=1"))->RibCount(), 2);
  sw->SetValueOf(QStringLiteral("_State"), TVariant(1));
  ComPtr<IGraph> g = Graph(2, QStringLiteral("_State=1"));
  ASSERT_EQ(g->RibCount(), 3);
  EXPECT_EQ(g->NodeCount(), 4);
  EXPECT_THROW(g->AddSource(2, 2)->SetCondition(QStringLiteral("_State>1")), EHostError);
  EXPECT_THROW(g->AddSource(99, 1), EHostError);
}

// An open switch on a line away from its ends cuts the line there: each
// piece is a rib whose item names the piece, and the ends at the cut are
// apart, each with the switch. A closed switch or one at the line's end
// cuts nothing.
TEST_F(HostGraphTest, AnOpenSwitchOnALineCutsItWhereverItSits) {
  const struct {
    const char* Name;
    std::vector<QPointF> Switches;
    int State;
    std::vector<double> Cuts;  // fractions of the line's length
  } cases[] = {{"open, mid-segment", {{5, 0.2}}, 0, {0.25}},
               {"open, at a vertex", {{10, 0}}, 0, {0.5}},
               {"open, two of them", {{15, 0}, {2, 0}}, 0, {0.1, 0.75}},
               {"open, at the line's end", {{20, 0}}, 0, {}},
               {"closed, mid-segment", {{5, 0}}, 1, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    SetUp();
    auto line = Line({{0, 0}, {10, 0}, {20, 0}});
    for (const QPointF& p : c.Switches) Point(p.x(), p.y(), 3)->SetValueOf(QStringLiteral("_State"), TVariant(c.State));
    ComPtr<IGraph> g = Graph(2, QStringLiteral("_State=1"));
    ASSERT_EQ(g->RibCount(), int32_t(c.Cuts.size()) + 1);
    auto* host = static_cast<THostGraph*>(g.get());
    double from = 0;
    for (int32_t r = 0; r < g->RibCount(); ++r) {
      const double to = size_t(r) < c.Cuts.size() ? c.Cuts[size_t(r)] : 1;
      EXPECT_EQ(host->RibItem(r).Feature, line.get());
      EXPECT_NEAR(host->RibItem(r).From, from, 1e-9);
      EXPECT_NEAR(host->RibItem(r).To, to, 1e-9);
      if (r > 0) {
        // The pieces meet at the switch, each on a node of its own with it.
        EXPECT_NE(g->RibNode(r - 1, 1), g->RibNode(r, 0));
        EXPECT_EQ(NodeDefs(g.get(), g->RibNode(r - 1, 1)), (std::set<int32_t>{3}));
        EXPECT_EQ(NodeDefs(g.get(), g->RibNode(r, 0)), (std::set<int32_t>{3}));
      }
      from = to;
    }
  }
}

// A piece's drawing item colours that piece of the line only; a colour of
// the whole item drops the pieces'.
TEST_F(HostGraphTest, APieceColoursItsPartOfTheLine) {
  auto line = Line({{0, 0}, {10, 0}, {20, 0}});
  Point(5, 0, 3)->SetValueOf(QStringLiteral("_State"), TVariant(0));
  ComPtr<IGraph> g = Graph(2, QStringLiteral("_State=1"));
  ASSERT_EQ(g->RibCount(), 2);
  ComPtr<THostDrawingItem> whole = line->HostDrawingItem();
  whole->SetColor(100);
  ComPtr<IItemColor> before = ComPtr<IDispatch>(g->Ribs(0)->Items(0)->DrawingItem()).As<IItemColor>();
  ComPtr<IItemColor> after = ComPtr<IDispatch>(g->Ribs(1)->Items(0)->DrawingItem()).As<IItemColor>();
  ASSERT_TRUE(before && after);
  before->SetColor(200);
  after->SetColor(300);
  EXPECT_EQ(before->Color(), 200);
  EXPECT_EQ(after->Color(), 300);
  EXPECT_EQ(whole->Color(), 100);
  EXPECT_EQ(whole->PartColors(),
            (std::vector<THostDrawingItem::TPartColor>{{0, 0.25, 200}, {0.25, 1, 300}}));
  whole->SetColor(100);
  EXPECT_TRUE(whole->PartColors().empty());
  EXPECT_EQ(after->Color(), 100);
}

TEST_F(HostGraphTest, RestrictionSearchesKeepConnectedAndRestore) {
  Line({{0, 0}, {10, 0}});
  Line({{10, 0}, {20, 0}});
  Line({{100, 0}, {110, 0}});
  Line({{200, 0}, {210, 0}}, 2);  // another DefID
  ComPtr<IGraph> g = FMap->Container()->NewGraph();
  g->SetParameter(0.5);
  g->AddSource(1, 1)->RestrictDefIDs({1});
  g->Build(0, -1);
  ASSERT_EQ(g->RibCount(), 3);
  EXPECT_FALSE(g->NodeAtPoint(5, 0, 1));
  ComPtr<IGraphPart> rib = g->RibAtPoint(5, 0.5, 1);
  ASSERT_TRUE(rib);
  EXPECT_FALSE(rib->IsNode());
  ComPtr<IGraphPart> node = g->NodeAtPoint(10.5, 0, 1);
  ASSERT_TRUE(node);
  EXPECT_TRUE(node->IsNode());
  EXPECT_FALSE(g->RibAtPoint(50, 0, 7));
  g->KeepConnected(rib.get(), true, 0);
  EXPECT_EQ(g->RibCount(), 2);
  EXPECT_EQ(g->NodeCount(), 3);
  g->Flash(-1, 0, 0, 0);
  EXPECT_EQ(FMap->Container()->TakeFlashed().size(), 2u);
  EXPECT_EQ(FMap->Container()->FlashCount(), 1u);
  g->Restore();
  EXPECT_EQ(g->RibCount(), 3);
  EXPECT_EQ(g->NodeCount(), 5);
  EXPECT_EQ(FMap->Container()->GraphRecord(),
            (QStringList{"KeepConnected rib 0: 3 nodes, 2 ribs", "Flash: 2 figures", "Restore: 5 nodes, 3 ribs"}));
  g->SetLabelled(true);
  g->SetLabelCount(4);
  EXPECT_TRUE(g->Labelled());
  g->Build(0, -1);
  EXPECT_FALSE(g->Labelled());
}

// The walks read the graph through its arrays: after a build, a cut and a
// restore they hold what the index members answer, and their marks are the
// graph's.
TEST_F(HostGraphTest, TheArraysFollowTheIndexMembersThroughCutAndRestore) {
  Line({{0, 0}, {10, 0}});
  Line({{10, 0}, {20, 0}});
  Line({{10, 0}, {10, 10}});
  Line({{100, 0}, {110, 0}});
  Line({{110, 0}, {110, 0.2}});  // both ends on one node: a loop
  ComPtr<IGraph> g = Graph();
  auto same = [&](const char* when) {
    SCOPED_TRACE(when);
    const TGraphArrays a = g->Arrays();
    ASSERT_EQ(a.NodeRibStart.size(), size_t(g->NodeCount()) + 1);
    ASSERT_EQ(a.NodeMarks.size(), size_t(g->NodeCount()));
    ASSERT_EQ(a.RibMarks.size(), size_t(g->RibCount()));
    ASSERT_EQ(a.RibNodes.size(), size_t(g->RibCount()) * 2);
    ASSERT_EQ(a.NodeRibs.size(), size_t(a.NodeRibStart.back()));
    ASSERT_EQ(a.NodeNeighbours.size(), a.NodeRibs.size());
    for (int32_t n = 0; n < g->NodeCount(); ++n) {
      ASSERT_EQ(a.NodeRibStart[n + 1] - a.NodeRibStart[n], g->NodeRibCount(n));
      for (int32_t k = 0; k < g->NodeRibCount(n); ++k) {
        EXPECT_EQ(a.NodeRibs[a.NodeRibStart[n] + k], g->NodeRib(n, k));
        EXPECT_EQ(a.NodeNeighbours[a.NodeRibStart[n] + k], g->NodeNeighbour(n, k));
      }
      a.NodeMarks[n] = 10 + n;
      EXPECT_EQ(g->NodeMark(n), 10 + n);
    }
    for (int32_t r = 0; r < g->RibCount(); ++r) {
      EXPECT_EQ(a.RibNodes[2 * r], g->RibNode(r, 0));
      EXPECT_EQ(a.RibNodes[2 * r + 1], g->RibNode(r, 1));
      g->SetRibMark(r, 20 + r);
      EXPECT_EQ(a.RibMarks[r], 20 + r);
    }
  };
  same("built");
  EXPECT_EQ(g->NodeCount(), 6);
  EXPECT_EQ(g->RibCount(), 5);
  ComPtr<IGraphRib> loop = g->Ribs(4);
  g->KeepConnected(loop.get(), true, 0);
  same("cut");
  EXPECT_EQ(g->NodeCount(), 2);
  EXPECT_EQ(g->RibCount(), 2);
  g->Restore();
  same("restored");
  EXPECT_EQ(g->NodeCount(), 6);
}

// A feature that several sources of its layer take enters the graph once.
TEST_F(HostGraphTest, AFeatureTakenByThreeSourcesCountsOnce) {
  Line({{0, 0}, {10, 0}}, 1);
  Line({{10, 0}, {20, 0}}, 2);
  ComPtr<IGraph> g = FMap->Container()->NewGraph();
  g->SetParameter(0.5);
  g->AddSource(1, 1)->RestrictDefIDs({1});
  g->AddSource(1, 1)->RestrictDefIDs({2});
  g->AddSource(1, 1);
  g->Build(0, -1);
  EXPECT_EQ(g->RibCount(), 2);
  g->Build(2, -1);  // the last source alone takes both
  EXPECT_EQ(g->RibCount(), 2);
  g->Build(0, 0);
  EXPECT_EQ(g->RibCount(), 1);
}

// The grid gives the joins that comparing every pair of ends gives.
TEST_F(HostGraphTest, GridJoinsMatchAComparisonOfEveryPair) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(0, 40);
  constexpr int kLines = 1500;
  std::vector<QPointF> ends;
  for (int i = 0; i < kLines; ++i) {
    const QPointF a(u(rng), u(rng)), b(u(rng), u(rng));
    Line({a, b});
    ends.push_back(a);
    ends.push_back(b);
  }
  ComPtr<IGraph> g = Graph();
  ASSERT_EQ(g->RibCount(), kLines);
  std::vector<int> up(ends.size());
  for (size_t i = 0; i < up.size(); ++i) up[i] = int(i);
  auto root = [&](int i) {
    while (up[i] != i) i = up[i] = up[up[i]];
    return i;
  };
  for (size_t i = 0; i < ends.size(); ++i)
    for (size_t j = i + 1; j < ends.size(); ++j)
      if (QLineF(ends[i], ends[j]).length() <= 0.5) up[root(int(i))] = root(int(j));
  for (size_t i = 0; i < ends.size(); ++i)
    for (size_t j = i + 1; j < std::min(ends.size(), i + 40); ++j)
      EXPECT_EQ(root(int(i)) == root(int(j)), g->RibNode(int(i / 2), int(i % 2)) == g->RibNode(int(j / 2), int(j % 2)))
          << i << " " << j;
  std::set<int> roots;
  for (size_t i = 0; i < ends.size(); ++i) roots.insert(root(int(i)));
  EXPECT_EQ(g->NodeCount(), int(roots.size()));
}

}  // namespace
}  // namespace tavex::host
