/*
 * Checks which map layers are offered for export and which kinds each stored object type serves.
 * The first test builds a map with a visible and a hidden group and compares the layers found, in
 * order, with their check marks. The second fills a fresh TFeatureSetting for each case and asks
 * ExportKindServes about every kind.
 */
#include "reports/export/circuit_layers.h"

#include <gtest/gtest.h>

#include "db/types/type_codes.h"
#include "host/model/features.h"
#include "host/model/map.h"
#include "plugin/core/map_settings.h"

namespace tavex {
namespace {

using host::THostLayer;

ComPtr<THostLayer> MapLayer(const char* Name, int32_t SeqID, bool Visible) {
  auto layer = MakeComObject<THostLayer>(QString::fromUtf8(Name), 1, SeqID);
  layer->SetVisible(Visible);
  return layer;
}

TEST(CalculationLayers, GroupsAreWalkedAndHiddenGroupsUncheckTheirLayers) {
  auto map = MakeComObject<host::THostMap>();
  auto visibleGroup = MapLayer("Группа", 10, true);
  // Groups are host layers too, switched to group mode before they receive children.
  visibleGroup->SetGroup(true);
  visibleGroup->AddChild(MapLayer("Скрытый в видимой", 2, false));
  visibleGroup->AddChild(MapLayer("Видимый в видимой", 3, true));
  auto hiddenGroup = MapLayer("Скрытая группа", 11, false);
  hiddenGroup->SetGroup(true);
  hiddenGroup->AddChild(MapLayer("Видимый в скрытой", 4, true));
  map->AddLayer(MapLayer("Линии", 1, true));
  map->AddLayer(visibleGroup);
  map->AddLayer(hiddenGroup);
  map->AddLayer(MapLayer("Подложка", 5, true));
  // Accepts ids 1 to 4, so the groups (10 and 11) and layer 5 must be missing from the result,
  // while the children of the unconfigured groups must still be found.
  const auto layers = CalculationLayers(map.get(), [](int32_t seq) { return seq >= 1 && seq <= 4; });
  // Stops the test on a wrong size, because the loop below indexes expected by the same position.
  ASSERT_EQ(layers.size(), 4u);
  const struct {
    const char* Name;
    int32_t SeqID;
    bool Checked;
  } expected[] = {{"Линии", 1, true},
                  {"Скрытый в видимой", 2, false},
                  {"Видимый в видимой", 3, true},
                  {"Видимый в скрытой", 4, false}};
  for (size_t i = 0; i < layers.size(); ++i) {
    EXPECT_EQ(layers[i].Name, QString::fromUtf8(expected[i].Name));
    EXPECT_EQ(layers[i].SeqID, expected[i].SeqID);
    EXPECT_EQ(layers[i].Checked, expected[i].Checked) << expected[i].Name;
  }
}

TEST(CalculationLayers, KindsAFeatureDefinitionServes) {
  // The codes as a setting stores them: kinds' numbers, and 2000 for any line.
  const auto kind = [](PowerObjectTypesConstants t) { return ObjectKindNumber(t); };
  const struct {
    std::vector<int32_t> Types;
    // The complete list of kinds the types serve; an empty list means that no pass takes the
    // definition.
    std::vector<TExportKind> Kinds;
  } cases[] = {
      {{kind(potLine10)}, {ekLines}},
      {{kind(potAirLinePiece), kind(potCableSegment)}, {ekLines}},
      {{kind(potLineSegment)}, {ekLines}},
      {{kind(potLine3)}, {ekLines}},
      {{2000}, {ekLines}},
      {{PseudoTypeNumber(kConnectingLineObjectType)}, {}},
      {{kind(potTransformer2W)}, {ekTransformers}},
      {{kind(potShuntReactor)}, {ekCompensators}},
      {{kind(potConsumer), kind(potAsyncMotor)}, {ekLoads, ekMotors}},
      {{kind(potAutoSwitch)}, {ekSwitches}},
      {{kind(potSubStation)}, {ekSubstations}},
      {{kind(potHangingSection)}, {ekSections}},
      {{kind(potSection)}, {ekSections}},
  };
  for (const auto& c : cases) {
    auto setting = MakeComObject<TFeatureSetting>();
    for (int32_t t : c.Types) setting->AddObjectType(t);
    for (int k = 0; k < ekKindCount; ++k) {
      // Kinds that are not listed must give false, so a type that slips into a second pass fails
      // here as well.
      const bool wanted = std::find(c.Kinds.begin(), c.Kinds.end(), k) != c.Kinds.end();
      EXPECT_EQ(ExportKindServes(static_cast<TExportKind>(k), setting.get()), wanted)
          << "type " << c.Types.front() << " kind " << k;
    }
  }
}

}  // namespace
}  // namespace tavex
