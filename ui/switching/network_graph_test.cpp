// The network graph over stand-in maps made from JSON fixtures, with their
// objects in the test database: which layers and groups enter the graph,
// how transformers and switch states split it, and what the walks label.
#include "ui/switching/network_graph.h"

#include <QSqlQuery>
#include <map>

#include "db/types/type_codes.h"
#include "testing/switching_map_fixture.h"

namespace tavex {
namespace {

class NetworkGraphTest : public TSwitchingMapTest {};

using V = std::vector<int32_t>;

TEST_F(NetworkGraphTest, LayersAndGroupsMakeTheSourcesOfTheGraph) {
  OpenMap({{1, 5, "1[8,];2[71,3000,];3[21,1001,];4[54,];", {{1, "polyline", {{0, 0}, {10, 0}}}}},
           {2, 2, "1[8,];", {{1, "polyline", {{20, 0}, {30, 0}}}}},
           {3, 2, "7[22,];", {{7, "point", {{50, 0}}}}}},
          // a setting of a layer the map does not have
          {QStringLiteral("OVPower_Layers_9=1[8,];")});
  ComPtr<host::IGraph> g;
  BuildNetworkGraph(FInfo.get(), Editor(), false, false, g);
  ASSERT_TRUE(g);
  EXPECT_DOUBLE_EQ(g->Parameter(), 0.5);
  auto& h = Host(g);
  // Layer 1: conductors, sections, switches, then sources and loads (kind 0
  // in a layer of drawing items); layer 2 has only conductors; layer 3 only
  // loads (kind 9 elsewhere); layer 9 is missing: nothing.
  // The sources of each layer, in the order made (the layers come in the
  // order of the map settings).
  std::map<int32_t, QStringList> made;
  for (int i = 0; i < h.SourceCount(); ++i)
    made[h.Source(i)->LayerSeqID()] << QStringLiteral("%1 %2").arg(h.Source(i)->Kind()).arg(h.Source(i)->Condition());
  EXPECT_EQ(made, (std::map<int32_t, QStringList>{{1, {"1 ", "4 ", "2 _State=1", "0 "}}, {2, {"1 "}}, {3, {"9 "}}}));
  EXPECT_EQ(g->RibCount(), 2);
  EXPECT_EQ(g->NodeCount(), 5);

  // Switch states ignored: the switches enter as conductors.
  BuildNetworkGraph(FInfo.get(), Editor(), false, true, g);
  for (int i = 0; i < Host(g).SourceCount(); ++i) EXPECT_NE(Host(g).Source(i)->Kind(), 2);

  // Without an information system or an editor the graph is left alone.
  ComPtr<host::IGraph> before = g;
  BuildNetworkGraph(nullptr, Editor(), false, false, g);
  BuildNetworkGraph(FInfo.get(), nullptr, false, false, g);
  EXPECT_EQ(g.get(), before.get());
}

// Line A, a transformer drawn as an area, line B: their ends touch the
// transformer on opposite sides. A switch between B and C.
TEST_F(NetworkGraphTest, TransformersAndSwitchStatesSplitTheNetwork) {
  for (int state : {1, 0}) {
    SCOPED_TRACE(state);
    OpenMap({{1, 5, "1[8,];2[61,];3[72,];",
              {{1, "polyline", {{0, 0}, {10, 0}}},
               {2, "polygon", {{10, -1}, {12, -1}, {12, 1}, {10, 1}}},
               {1, "polyline", {{12, 0}, {20, 0}}},
               {3, "point", {{20, 0}}, nullptr, state},
               {1, "polyline", {{20, 0}, {30, 0}}}}}});
    const struct {
      bool Break, Ignore;
      int32_t Parts;
    } cases[] = {{false, false, state == 1 ? 1 : 2},
                 {true, false, state == 1 ? 2 : 3},
                 {false, true, 1},
                 {true, true, 2}};
    for (const auto& c : cases) {
      SCOPED_TRACE(::testing::Message() << "break " << c.Break << " ignore " << c.Ignore);
      ComPtr<host::IGraph> g;
      BuildNetworkGraph(FInfo.get(), Editor(), c.Break, c.Ignore, g);
      EXPECT_EQ(Components(g.get()), c.Parts);
      EXPECT_TRUE(g->Labelled());
      // Ribs carry their nodes' labels.
      for (int32_t r = 0; r < g->RibCount(); ++r) EXPECT_EQ(g->RibMark(r), g->NodeMark(g->RibNode(r, 0)));
    }
    FApp->CloseMap(FItem);
  }
}

TEST_F(NetworkGraphTest, LabellingShowsItsProgressAndClosesIt) {
  OpenMap({{1, 5, "1[8,];", {{1, "polyline", {{0, 0}, {10, 0}}}, {1, "polyline", {{20, 0}, {30, 0}}}}}});
  ComPtr<host::IGraph> g;
  BuildNetworkGraph(FInfo.get(), Editor(), false, false, g);
  const int starts = FApp->ProgressStarts(), ends = FApp->ProgressEnds();
  QStringList status;
  FApp->OnStatus = [&](const QString& s) { status << s; };
  LabelComponents(g.get());
  FApp->OnStatus = nullptr;
  EXPECT_EQ(FApp->ProgressStarts(), starts + 1);
  EXPECT_EQ(FApp->ProgressEnds(), ends + 1);
  EXPECT_TRUE(status.contains(QStringLiteral("Выделение компонент: 4 из 4"))) << status.join(u'|').toStdString();
  EXPECT_EQ(NodeMarks(g.get()), (V{1, 1, 2, 2}));
  EXPECT_EQ(RibMarks(g.get()), (V{1, 2}));
}

TEST_F(NetworkGraphTest, ComponentVoltagesComeFromTheFirstObjectWithAClass) {
  ComPtr<IPowerObject> net = Object(potPowerNet, QStringLiteral("РЭС"));
  ComPtr<IPowerObject> line10 = Object(potLine10, QStringLiteral("ВЛ-10 кВ"), net.get());
  ComPtr<IPowerObject> line04 = Object(potLine0_4, QStringLiteral("ВЛ-0,4 кВ"), net.get());
  OpenMap({{1, 5, "1[8,10,];2[10001,];",
            {{2, "polyline", {{0, 0}, {10, 0}}},                    // connecting line: no object
             {1, "polyline", {{10, 0}, {20, 0}}, line10.get()},     // 10 kV
             {2, "polyline", {{100, 0}, {110, 0}}},                 // a part of connecting lines only
             {1, "polyline", {{200, 0}, {210, 0}}, line04.get()},
             {1, "polyline", {{210, 0}, {220, 0}}, line10.get()}}}});
  ComPtr<host::IGraph> g;
  BuildNetworkGraph(FInfo.get(), Editor(), false, false, g);
  LabelComponents(g.get());
  std::vector<int32_t> unoms{42};
  GetComponentUnoms(FInfo.get(), g.get(), unoms);
  EXPECT_EQ(unoms, (V{0, uClass10, 0, uClass0_4}));
}

TEST_F(NetworkGraphTest, ConnectedStationsGiveOneLabelThatOfTheFirst) {
  OpenMap({{1, 5, "1[8,];5[21,];6[1001,];",
            {{1, "polyline", {{0, 0}, {10, 0}}},
             {1, "polyline", {{10, 0}, {20, 0}}},
             {1, "polyline", {{100, 0}, {110, 0}}},   // no station: stays 0
             {1, "polyline", {{200, 0}, {210, 0}}},
             {6, "point", {{0, 0}}},                  // a consumer is no source
             {5, "point", {{20, 0}}},
             {5, "point", {{10, 0}}},
             {5, "point", {{210, 0}}}}}});
  ComPtr<host::IGraph> g;
  TFeederNames names{{QStringLiteral("уже было"), 0}};
  TraceSources(FInfo.get(), Editor(), false, g, names);
  ASSERT_TRUE(g);
  // Nodes in order: 0,0 / 10,0 / 20,0 / 100 / 110 / 200 / 210.
  EXPECT_EQ(NodeMarks(g.get()), (V{1, 1, 1, 0, 0, 2, 2}));
  EXPECT_EQ(RibMarks(g.get()), (V{1, 1, 0, 2}));
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names[1].Name, QStringLiteral("Источник 2"));
  EXPECT_EQ(names[2].Name, QStringLiteral("Источник 3"));
  EXPECT_EQ(g->LabelCount(), 2);
  EXPECT_TRUE(g->Labelled());
}

// A substation: a bus section with two cells; feeder 1 is a line owned by
// its cell, feeder 2 a line of the net whose second vertex touches its
// cell, a third line has no object and touches the other section's cell at
// its first vertex; the buses' node is closed to the spreads.
TEST_F(NetworkGraphTest, SubstationFeedersAreFoundByOwnerOrAtTheirVertices) {
  ComPtr<IPowerObject> net = Object(potPowerNet, QStringLiteral("РЭС"));
  ComPtr<IPowerObject> sub = Object(potSubStation, QStringLiteral("ПС"), net.get());
  ComPtr<IPowerObject> s1 = Object(potSection, QStringLiteral("СШ-1"), sub.get());
  ComPtr<IPowerObject> s2 = Object(potSection, QStringLiteral("СШ-2"), sub.get());
  ComPtr<IPowerObject> c1 = Object(potCell, QStringLiteral("Ф-1"), s1.get());
  ComPtr<IPowerObject> c2 = Object(potCell, QStringLiteral("Ф-2"), s1.get());
  ComPtr<IPowerObject> c3 = Object(potCell, QStringLiteral("Ф-3"), s2.get());
  ComPtr<IPowerObject> l1 = Object(potLine10, QStringLiteral("Л-1"), c1.get());
  ComPtr<IPowerObject> l2 = Object(potLine10, QStringLiteral("Л-2"), net.get());
  ComPtr<IPowerObject> tail = Object(potLine10, QStringLiteral("Л-2 отпайка"), net.get());
  OpenMap({{1, 5, "1[8,];",
            {{1, "polyline", {{40, 30}, {80, 30}}, tail.get()},    // beyond feeder 2
             {1, "polyline", {{0, 10}, {20, 10}, {40, 10}}, l1.get()},
             {1, "polyline", {{40, 30}, {0.3, 30}}, l2.get()},
             {1, "polyline", {{100.3, 10}, {140, 10}}},           // no object
             {1, "polyline", {{140, 10}, {160, 10}}}}},
           {2, 5, "4[54,];5[55,];",
            {{4, "polyline", {{0, 0}, {0, 40}}, s1.get()},
             {4, "polyline", {{100, 0}, {100, 40}}, s2.get()},
             {5, "point", {{0.2, 10}}, c1.get()},
             {5, "point", {{0.2, 30}}, c2.get()},
             {5, "point", {{100.2, 10}}, c3.get()}}}});
  ComPtr<host::IGraph> g;
  TFeederNames names;
  TraceSubstationFeeders(FInfo.get(), Editor(), g, names);
  ASSERT_TRUE(g);
  ASSERT_EQ(names.size(), 3u);
  // Ribs in order: the tail, Л-1, Л-2, the line without object, its tail.
  // The tail is no head (no cell at its vertices); Л-1 is the first head.
  EXPECT_EQ(names[0].Name, QStringLiteral("Фидер Ф-1"));
  EXPECT_EQ(names[0].ObjectID, c1->Id());
  EXPECT_EQ(names[1].Name, QStringLiteral("Фидер Ф-2"));
  EXPECT_EQ(names[1].ObjectID, c2->Id());
  EXPECT_EQ(names[2].Name, QStringLiteral("Фидер Ф-3"));
  EXPECT_EQ(names[2].ObjectID, c3->Id());
  EXPECT_EQ(RibMarks(g.get()), (V{2, 1, 2, 3, 3}));
  EXPECT_EQ(g->LabelCount(), 3);
  // The section nodes hold -1; every other node its feeder.
  for (int32_t r = 0; r < g->RibCount(); ++r)
    for (int32_t end = 0; end < 2; ++end) {
      const int32_t m = g->NodeMark(g->RibNode(r, end));
      EXPECT_TRUE(m == -1 || m == g->RibMark(r)) << r << " " << end << " " << m;
    }
  EXPECT_EQ(g->NodeMark(g->RibNode(1, 0)), -1);
  EXPECT_EQ(g->NodeMark(g->RibNode(3, 0)), -1);
}

// An owner column with a cycle (a line owning the line that owns it) ends
// the climb; the cell is then looked for at the figure's vertices.
TEST_F(NetworkGraphTest, AnOwnerCycleEndsTheClimb) {
  ComPtr<IPowerObject> net = Object(potPowerNet, QStringLiteral("РЭС"));
  ComPtr<IPowerObject> sub = Object(potSubStation, QStringLiteral("ПС"), net.get());
  ComPtr<IPowerObject> s1 = Object(potSection, QStringLiteral("СШ-1"), sub.get());
  ComPtr<IPowerObject> c1 = Object(potCell, QStringLiteral("Ф-7"), s1.get());
  ComPtr<IPowerObject> a = Object(potLine10, QStringLiteral("Л-А"), net.get());
  ComPtr<IPowerObject> b = Object(potLine10, QStringLiteral("Л-Б"), a.get());
  QSqlQuery q(testing::Database());
  ASSERT_TRUE(q.exec(QStringLiteral("UPDATE Объект SET Код_объекта_владельца = %1 WHERE Код_объекта = %2")
                         .arg(b->Id())
                         .arg(a->Id())));
  for (bool touching : {false, true}) {
    SCOPED_TRACE(touching);
    OpenMap({{1, 5, "1[8,];", {{1, "polyline", {{touching ? 0.3 : 5.0, 10}, {40, 10}}, b.get()}}},
             {2, 5, "4[54,];5[55,];", {{4, "polyline", {{0, 0}, {0, 40}}, s1.get()}, {5, "point", {{0.2, 10}}, c1.get()}}}});
    ComPtr<host::IGraph> g;
    TFeederNames names;
    TraceSubstationFeeders(FInfo.get(), Editor(), g, names);
    ASSERT_EQ(names.size(), touching ? 1u : 0u);
    if (touching) {
      EXPECT_EQ(names[0].ObjectID, c1->Id());
    }
    FApp->CloseMap(FItem);
  }
}

// A chain of a million ribs: the spreads hold their path on the heap, so
// the walk ends where a recursion would overflow the stack (the area's
// tests run under AddressSanitizer, which reports that overflow).
TEST(NetworkGraphChainTest, AMillionRibChainIsLabelledWithoutOverflow) {
  constexpr int kRibs = 1000000;
  auto map = MakeComObject<host::THostMap>();
  auto layer = MakeComObject<host::THostLayer>(QStringLiteral("Линии"), 5, 1);
  map->AddLayer(layer);
  for (int i = 0; i < kRibs; ++i) layer->AddFeature(1, host::TGeometryType::Polyline, {QPointF(i, 0), QPointF(i + 1, 0)});
  ComPtr<host::IGraph> g = map->Container()->NewGraph();
  g->SetParameter(0.5);
  g->AddSource(1, 1);
  g->Build(0, -1);
  ASSERT_EQ(g->RibCount(), kRibs);
  ASSERT_EQ(g->NodeCount(), kRibs + 1);
  LabelComponents(g.get());
  EXPECT_EQ(g->LabelCount(), 1);
  EXPECT_EQ(g->NodeMark(kRibs), 1);
  EXPECT_EQ(g->RibMark(kRibs - 1), 1);
  // The feeder spread from the middle of the chain reaches both ends.
  for (int32_t i = 0; i <= kRibs; ++i) g->SetNodeMark(i, 0);
  g->SetRibMark(kRibs / 2, 5);
  SpreadFeeder(g.get(), kRibs / 2, 5);
  EXPECT_EQ(g->NodeMark(0), 5);
  EXPECT_EQ(g->NodeMark(kRibs), 5);
  EXPECT_EQ(g->RibMark(0), 5);
}

TEST(CouplingObjectTypesTest, GroupsInTheirOrder) {
  std::vector<int32_t> codes{3, 5};
  GetCouplingObjectTypes(codes);
  EXPECT_EQ(codes, (V{3,  5,  16, 6,  7,  8,  9,  15, 18, 17, 10, 65, 66, 56, 59, 109, 108, 30, 45, 43, 55, 111, 10001, 61, 62,
                      63, 64, 69, 54, 53, 1001, 1002, 1003, 1004, 1005, 21, 22, 23, 26, 27, 3000, 71, 72, 73, 74, 81, 77, 76,
                      78, 79}));
}

}  // namespace
}  // namespace tavex
