// The map tools' graph queries on stand-in maps: what a click flashes with
// and without the switch states, the feeder flash stopping at transformers,
// and the cell found for a figure through the network.
#include "ui/switching/graph_queries.h"

#include <set>

#include "db/types/type_codes.h"
#include "platform/host/model_point.h"
#include "testing/switching_map_fixture.h"

namespace tavex {
namespace {

class GraphQueriesTest : public TSwitchingMapTest {
 protected:
  void SetUp() override {
    TSwitchingMapTest::SetUp();
    InstallSwitchingServices();
  }
  void TearDown() override {
    TSwitchingMapTest::TearDown();
    UninstallSwitchingServices();
  }
  host::THostMapContainer& Container() { return *FItem->HostMap()->Container(); }
  // The figures of the last flash, as "layer:index" in layer order.
  std::set<QString> Flashed() {
    std::set<QString> out;
    for (const auto& layer : FItem->HostMap()->FigureLayers()) {
      const auto& all = layer->AllFeatures();
      for (const auto& f : Container().Flashed())
        for (size_t i = 0; i < all.size(); ++i)
          if (all[i].get() == f.get()) out.insert(QStringLiteral("%1:%2").arg(layer->SeqID()).arg(i));
    }
    return out;
  }
  void FlashConnected(bool ignoreSwitches, double x, double y) {
    ComPtr<host::IModelPoint> p = host::CoModelPoint::Create(x, y);
    NetworkGraph().FlashConnectedAtPoint(FInfo.get(), Editor(), ignoreSwitches, p.get());
  }
  void FlashFeeder(double x, double y) {
    ComPtr<host::IModelPoint> p = host::CoModelPoint::Create(x, y);
    NetworkGraph().FlashFeederAtPoint(FInfo.get(), Editor(), p.get());
  }
  ComPtr<host::IFeature> Feature(int32_t seq, int index) {
    return ComPtr<host::IFeature>(FItem->HostMap()->HostLayerBySeqID(seq)->AllFeatures().at(index));
  }
};

using S = std::set<QString>;

// Line A, an open switch, line B; a transformer area between B and C.
TEST_F(GraphQueriesTest, AClickFlashesWhatIsConnectedAsTheModeSaysAndNothingFarAway) {
  OpenMap({{1, 5, "1[8,];3[72,];4[61,];",
            {{1, "polyline", {{0, 0}, {10, 0}}},
             {3, "point", {{10, 0}}, nullptr, 0},
             {1, "polyline", {{10, 0}, {20, 0}}},
             {4, "polygon", {{20, -1}, {22, -1}, {22, 1}, {20, 1}}},
             {1, "polyline", {{22, 0}, {30, 0}}}}}});
  // The view: a tenth of a unit a pixel, so the join distance is 0.7.
  FlashConnected(false, 5, 0.3);
  EXPECT_EQ(Flashed(), (S{"1:0", "1:1"}));  // line A and the open switch beside it
  FlashConnected(true, 5, 0.3);
  EXPECT_EQ(Flashed(), (S{"1:0", "1:1", "1:2", "1:3", "1:4"}));
  // From line B: the transformer conducts for the graph highlighting, the
  // feeder flash stops at it.
  FlashConnected(false, 15, 0.3);
  EXPECT_EQ(Flashed(), (S{"1:1", "1:2", "1:3", "1:4"}));
  FlashFeeder(15, 0.3);
  EXPECT_EQ(Flashed(), (S{"1:1", "1:2"}));
  FlashFeeder(25, 0.3);
  EXPECT_EQ(Flashed(), (S{"1:4"}));
  // The host's record: each flash kept what was connected first.
  const QStringList record = Container().GraphRecord();
  ASSERT_EQ(record.size(), 10);
  EXPECT_TRUE(record[0].startsWith(QStringLiteral("KeepConnected rib 0:"))) << record[0].toStdString();
  EXPECT_EQ(record[1], QStringLiteral("Flash: 2 figures"));

  // Between figures, farther than the join distance from every part.
  const uint64_t flashes = Container().FlashCount();
  FlashConnected(true, 5, 0.8);
  FlashFeeder(15, -0.9);
  EXPECT_EQ(Container().FlashCount(), flashes);
  EXPECT_EQ(Container().GraphRecord().size(), 10);
}

TEST_F(GraphQueriesTest, SwitchSettingsAreThoseWithASwitchingCode) {
  OpenMap({{1, 5, "1[8,];2[8,77,];3[75,];4[3000,];5[82,71,];", {}}});
  ComPtr<ILayerSetting> layer = FInfo->ActiveMapSettings()->SettingBySeqID(1);
  ASSERT_TRUE(layer);
  const std::pair<int32_t, bool> cases[] = {{1, false}, {2, true}, {3, false}, {4, true}, {5, true}};
  for (auto [def, expected] : cases) EXPECT_EQ(IsSwitchFeatureSetting(layer->SettingByDefID(def).get()), expected) << def;
  EXPECT_FALSE(IsSwitchFeatureSetting(nullptr));
}

// A cell at the start of line L; a new figure of a type outside the graph
// (a plain line) touches L's far end with its second vertex only; another
// touches a piece of network without a cell first and L second.
TEST_F(GraphQueriesTest, TheFeedingCellIsFoundFromTheFirstVertexOrElseTheSecond) {
  ComPtr<IPowerObject> net = Object(potPowerNet, QStringLiteral("РЭС"));
  ComPtr<IPowerObject> sub = Object(potSubStation, QStringLiteral("ПС"), net.get());
  ComPtr<IPowerObject> section = Object(potSection, QStringLiteral("СШ"), sub.get());
  ComPtr<IPowerObject> cell = Object(potCell, QStringLiteral("Ф-5"), section.get());
  ComPtr<IPowerObject> line = Object(potLine10, QStringLiteral("Л-5"), net.get());
  const struct {
    const char* CellSetting;
    int32_t Expected;
  } settings[] = {{"5[55,];", cell->Id()}, {"5[54,55,];", 0}, {"5[111,55,];", cell->Id()}};
  for (const auto& c : settings) {
    SCOPED_TRACE(c.CellSetting);
    OpenMap({{1, 5, "1[8,];2[2000,];",
              {{1, "polyline", {{0, 0}, {10, 0}}, line.get()},
               {2, "polyline", {{30, 5}, {10, 0}}},           // first vertex in the open
               {1, "polyline", {{40, 0}, {50, 0}}},           // a piece without a cell
               {2, "polyline", {{40, 0}, {10, 0.2}}},         // touches that piece first
               {2, "polyline", {{60, 5}, {70, 5}}}}},         // touches nothing
             {2, 5, c.CellSetting, {{5, "point", {{0, 0}}, cell.get()}}}});
    EXPECT_EQ(FindFeederCellID(FInfo.get(), Editor(), Feature(1, 1).get()), c.Expected);
    EXPECT_EQ(FindFeederCellID(FInfo.get(), Editor(), Feature(1, 3).get()), c.Expected);
    EXPECT_EQ(FindFeederCellID(FInfo.get(), Editor(), Feature(1, 4).get()), 0);
    // The service of the data entry tool is the same search.
    EXPECT_EQ(NetworkGraph().FindGraphOwner(FInfo.get(), Editor(), Feature(1, 1).get()), c.Expected);
    FApp->CloseMap(FItem);
  }
  EXPECT_EQ(FindFeederCellID(nullptr, nullptr, nullptr), 0);
}

}  // namespace
}  // namespace tavex
