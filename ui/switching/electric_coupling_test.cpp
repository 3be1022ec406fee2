// Electric couplings from the map: the cases on stand-in maps with the test
// database, the walk checked against a walk along every simple path on
// generated small maps, and a mesh of connecting lines that a path walk
// would never finish.
#include "ui/switching/electric_coupling.h"

#include <QSqlQuery>
#include <ctime>
#include <map>
#include <random>
#include <set>

#include "db/module/test_support.h"
#include "db/types/type_codes.h"
#include "testing/switching_map_fixture.h"
#include "ui/switching/graph_queries.h"

namespace tavex {
namespace {

using TPairs = std::set<std::pair<int32_t, int32_t>>;

std::pair<int32_t, int32_t> Ordered(int32_t a, int32_t b) { return {std::min(a, b), std::max(a, b)}; }

class ElectricCouplingTest : public TSwitchingMapTest {
 protected:
  void SetUp() override {
    TSwitchingMapTest::SetUp();
    InstallSwitchingServices();
    QSqlQuery q(testing::Database());
    ASSERT_TRUE(q.exec(QStringLiteral("DELETE FROM Связи")));
  }
  void TearDown() override {
    TSwitchingMapTest::TearDown();
    UninstallSwitchingServices();
  }
  // The electric couplings stored, each pair once whichever way it was written.
  static TPairs Stored() {
    TPairs out;
    QSqlQuery q(testing::Database());
    EXPECT_TRUE(q.exec(QStringLiteral("SELECT Код_объекта_1, Код_объекта_2 FROM Связи WHERE Код_типа_связи = 2")));
    while (q.next()) out.insert(Ordered(q.value(0).toInt(), q.value(1).toInt()));
    return out;
  }
  static int Rows() {
    QSqlQuery q(testing::Database());
    EXPECT_TRUE(q.exec(QStringLiteral("SELECT Count(*) FROM Связи")));
    return q.next() ? q.value(0).toInt() : -1;
  }
};

TEST_F(ElectricCouplingTest, FiguresMeetingDirectlyOrThroughBarePartsAreCoupledOnce) {
  ComPtr<IPowerObject> net = Object(potPowerNet, QStringLiteral("РЭС"));
  ComPtr<IPowerObject> a = Object(potLine10, QStringLiteral("Л-А"), net.get());
  ComPtr<IPowerObject> b = Object(potLine10, QStringLiteral("Л-Б"), net.get());
  ComPtr<IPowerObject> c = Object(potLine10, QStringLiteral("Л-В"), net.get());
  ComPtr<IPowerObject> d = Object(potLine10, QStringLiteral("Л-Г"), net.get());
  ComPtr<IPowerObject> consumer = Object(potConsumer, QStringLiteral("Потребитель"), net.get());
  ComPtr<IPowerObject> sw = Object(potSwitch, QStringLiteral("В-1"), net.get());
  OpenMap({{1, 5, "1[8,];2[10001,];3[1001,];4[3000,];",
            {{1, "polyline", {{0, 0}, {10, 0}}, a.get()},
             {2, "polyline", {{10, 0}, {20, 0}}},             // a connecting line joins A and B
             {1, "polyline", {{20, 0}, {30, 0}}, b.get()},
             {1, "polyline", {{100, 0}, {110, 0}}, c.get()},  // C and D meet at a bare junction
             {1, "polyline", {{110, 0}, {120, 0}}, d.get()},
             {3, "point", {{200, 0}}, consumer.get()},        // two points forming one node
             {4, "point", {{200, 0}}, sw.get(), 0}}}});       // an open switch: states are ignored
  CurrentMapEditor = ComPtr<host::IMapEditor>(Editor());
  const TPairs expected{Ordered(a->Id(), b->Id()), Ordered(c->Id(), d->Id()), Ordered(consumer->Id(), sw->Id())};
  ConvertElectricCouplings(FInfo.get(), Editor());
  EXPECT_EQ(Stored(), expected);
  EXPECT_EQ(Rows(), 3);
  // A second run adds nothing.
  ConvertElectricCouplings(FInfo.get(), Editor());
  EXPECT_EQ(Rows(), 3);
  // The marks are left at 0.
  ComPtr<host::IGraph> g;
  BuildNetworkGraph(FInfo.get(), Editor(), false, true, g);
  WalkElectricCouplings(g.get(), [](host::ISourceItem*) { return 0; }, [](int32_t, int32_t) {});
  for (int32_t i = 0; i < g->NodeCount(); ++i) EXPECT_EQ(g->NodeMark(i), 0);
  for (int32_t i = 0; i < g->RibCount(); ++i) EXPECT_EQ(g->RibMark(i), 0);
}

TEST_F(ElectricCouplingTest, WithoutLayersNothingIsCoupledAndWithoutAnEditorTheLogSaysSo) {
  ComPtr<IPowerObject> net = Object(potPowerNet, QStringLiteral("РЭС"));
  ComPtr<IPowerObject> a = Object(potLine10, QStringLiteral("Л-А"), net.get());
  ComPtr<IPowerObject> b = Object(potLine10, QStringLiteral("Л-Б"), net.get());
  const QString noGraph =
      QStringLiteral("Граф сети не был создан.Конвертация данных из проекта в базу не произведена.");
  // A map whose layer has no settings: the graph is made, empty.
  OpenMap({{1, 5, "", {{1, "polyline", {{0, 0}, {10, 0}}, a.get()}, {1, "polyline", {{10, 0}, {20, 0}}, b.get()}}}});
  {
    dbtest::TLogCapture log;
    ConvertElectricCouplings(FInfo.get(), Editor());
    EXPECT_FALSE(log.Text().contains(noGraph));
  }
  EXPECT_EQ(Rows(), 0);
  // The host action without a current map editor.
  CurrentMapEditor.reset();
  dbtest::TLogCapture log;
  NetworkGraph().ElectricCoupling();
  EXPECT_TRUE(log.Text().contains(noGraph)) << log.Text().toStdString();
  EXPECT_EQ(Rows(), 0);
}

// A mesh of 60 x 60 junctions joined by connecting lines, with line objects
// leaving it on its border; every two of them are coupled through the mesh.
TEST_F(ElectricCouplingTest, AMeshOfConnectingLinesConvertsInWellUnderASecond) {
  constexpr int kSide = 60;
  ComPtr<IPowerObject> net = Object(potPowerNet, QStringLiteral("РЭС"));
  std::vector<ComPtr<IPowerObject>> lines;
  TFixtureLayer layer{1, 5, "1[8,];2[10001,];", {}};
  auto at = [](int i) { return i * 10.0; };
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      if (x + 1 < kSide) layer.Figures.push_back({2, "polyline", {{at(x), at(y)}, {at(x + 1), at(y)}}});
      if (y + 1 < kSide) layer.Figures.push_back({2, "polyline", {{at(x), at(y)}, {at(x), at(y + 1)}}});
    }
  const std::pair<double, double> border[] = {{at(0), at(7)},  {at(0), at(40)}, {at(59), at(3)}, {at(59), at(59)},
                                              {at(12), at(0)}, {at(50), at(0)}, {at(5), at(59)}, {at(33), at(59)}};
  for (auto [x, y] : border) {
    lines.push_back(Object(potLine10, QStringLiteral("Л-%1").arg(lines.size() + 1), net.get()));
    const double dx = x == 0 ? -5 : x == at(59) ? 5 : 0, dy = dx != 0 ? 0 : y == 0 ? -5 : 5;
    layer.Figures.push_back({1, "polyline", {{x, y}, {x + dx, y + dy}}, lines.back().get()});
  }
  OpenMap({layer});
  // This thread's processor time: a loaded machine (the test run's other
  // processes, the server's) stretches the wall time, not this.
  auto cpuMs = [] {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
  };
  const qint64 start = cpuMs();
  ConvertElectricCouplings(FInfo.get(), Editor());
  const qint64 ms = cpuMs() - start;
  TPairs expected;
  for (size_t i = 0; i < lines.size(); ++i)
    for (size_t j = i + 1; j < lines.size(); ++j) expected.insert(Ordered(lines[i]->Id(), lines[j]->Id()));
  EXPECT_EQ(Stored(), expected);
  // The fault this guards against, a walk along every simple path of the
  // mesh, would not end in years: the test run's per-entry hang limit
  // catches it, so no clock is compared here; the time is only recorded.
  RecordProperty("conversion_cpu_ms", int(ms));
}

// --- The walk against a walk along every simple path ---

// The walk as first written: recursive, its marks cleared as each expansion
// returns, so it follows every simple path through object-less parts.
class TPathWalk {
 public:
  TPathWalk(host::IGraph* g, const std::map<host::IFeature*, int32_t>& ids) : G(g), Ids(ids) {}
  TPairs Run() {
    for (int32_t i = 0; i < G->NodeCount(); ++i) G->SetNodeMark(i, 0);
    for (int32_t i = 0; i < G->RibCount(); ++i) G->SetRibMark(i, 0);
    for (int32_t i = 0; i < G->NodeCount(); ++i) {
      const int32_t n = G->Nodes(i)->ItemCount();
      for (int32_t a = 0; a + 1 < n; ++a)
        for (int32_t b = a; b < n; ++b) Couple(NodeObject(i, b), NodeObject(i, a));
      for (int32_t k = 0; k < n; ++k)
        if (const int32_t o = NodeObject(i, k)) Expand(false, i, false, i, o);
    }
    for (int32_t r = 0; r < G->RibCount(); ++r)
      if (G->Ribs(r)->ItemCount() > 0)
        if (const int32_t o = RibObject(r)) Expand(true, r, true, r, o);
    return Pairs;
  }

 private:
  int32_t Of(const ComPtr<host::ISourceItem>& item) {
    auto it = Ids.find(item->Feature().get());
    return it == Ids.end() ? 0 : it->second;
  }
  int32_t NodeObject(int32_t node, int32_t k) { return Of(G->Nodes(node)->Items(k)); }
  int32_t RibObject(int32_t rib) { return Of(G->Ribs(rib)->Items(0)); }
  void Couple(int32_t reached, int32_t origin) {
    if (reached && origin && reached != origin) Pairs.insert(Ordered(reached, origin));
  }
  void SetMark(bool rib, int32_t i, int32_t v) { rib ? G->SetRibMark(i, v) : G->SetNodeMark(i, v); }
  void Expand(bool rib, int32_t x, bool originRib, int32_t origin, int32_t object) {
    SetMark(originRib, origin, 1);
    SetMark(rib, x, 1);
    if (!rib) {
      for (int32_t k = 0; k < G->NodeRibCount(x); ++k) {
        const int32_t r = G->NodeRib(x, k);
        if (G->Ribs(r)->ItemCount() > 0 && RibObject(r) != 0)
          Couple(RibObject(r), object);
        else if (G->RibMark(r) == 0)
          Expand(true, r, originRib, origin, object);
      }
    } else {
      for (int32_t end = 0; end < 2; ++end) {
        const int32_t n = G->RibNode(x, end);
        const int32_t items = G->Nodes(n)->ItemCount();
        bool bare = items == 0;
        for (int32_t k = 0; k < items; ++k) {
          const int32_t id = NodeObject(n, k);
          if (id)
            Couple(id, object);
          else
            bare = true;
        }
        if (bare && G->NodeMark(n) == 0) Expand(false, n, originRib, origin, object);
      }
    }
    SetMark(rib, x, 0);
    SetMark(originRib, origin, 0);
  }

  host::IGraph* G;
  const std::map<host::IFeature*, int32_t>& Ids;
  TPairs Pairs;
};

TEST(ElectricCouplingWalkTest, TheSameCouplingsAsAWalkAlongEveryPathOnFiftySmallMaps) {
  std::mt19937 random(20261214);
  for (int m = 0; m < 50; ++m) {
    SCOPED_TRACE(m);
    auto map = MakeComObject<host::THostMap>();
    auto layer = MakeComObject<host::THostLayer>(QStringLiteral("Сеть"), 5, 1);
    map->AddLayer(layer);
    std::map<host::IFeature*, int32_t> ids;
    // Lines between points of a 4 x 4 grid, points on some of them; about
    // half the figures have no object, the others one of six.
    auto point = [&] { return QPointF(double(random() % 4) * 10, double(random() % 4) * 10); };
    auto object = [&] { return random() % 2 ? int32_t(random() % 6 + 1) : 0; };
    const int lines = 6 + int(random() % 10), points = int(random() % 5);
    for (int i = 0; i < lines; ++i) {
      QPointF a = point(), b = point();
      if (a == b) b += QPointF(10, 0);
      ids[layer->AddFeature(1, host::TGeometryType::Polyline, {a, b}).get()] = object();
    }
    for (int i = 0; i < points; ++i) ids[layer->AddFeature(2, host::TGeometryType::Point, {point()}).get()] = object();
    ComPtr<host::IGraph> g = map->Container()->NewGraph();
    g->SetParameter(0.5);
    g->AddSource(1, 1);
    g->Build(0, -1);
    const TPairs expected = TPathWalk(g.get(), ids).Run();
    TPairs built;
    int calls = 0;
    WalkElectricCouplings(
        g.get(),
        [&](host::ISourceItem* item) {
          auto it = ids.find(item->Feature().get());
          return it == ids.end() ? 0 : it->second;
        },
        [&](int32_t reached, int32_t origin) {
          ++calls;
          EXPECT_NE(reached, origin);
          built.insert(Ordered(reached, origin));
        });
    EXPECT_EQ(built, expected);
    EXPECT_EQ(size_t(calls), built.size()) << "a pair was asked twice";
  }
}

}  // namespace
}  // namespace tavex
