#include "reports/export/circuit_layers.h"

namespace tavex {

namespace {

void AddLayers(const std::function<ComPtr<host::ILayer>(int32_t)>& Item, int32_t Count, bool GroupsVisible,
               const std::function<bool(int32_t)>& Configured, std::vector<TCalculationLayer>& Layers) {
  for (int32_t i = 0; i < Count; ++i) {
    ComPtr<host::ILayer> item = Item(i);
    if (!item) continue;
    if (auto layer = item.As<host::IFeatureLayer>(); layer && Configured(layer->SeqID())) {
      Layers.push_back({layer->Name(), layer->SeqID(), GroupsVisible && layer->Visible()});
      continue;
    }
    if (auto group = item.As<host::ILayerGroup>())
      AddLayers([&](int32_t j) { return group->Layers(j); }, group->LayerCount(), GroupsVisible && group->Visible(),
                Configured, Layers);
  }
}

bool AnyType(IFeatureSetting* Setting, const std::function<bool(int32_t)>& Wanted) {
  for (int32_t i = 0, n = Setting->ObjectTypeCount(); i < n; ++i)
    if (Wanted(Setting->ObjectTypeIDs(i))) return true;
  return false;
}

}  // namespace

std::vector<TCalculationLayer> CalculationLayers(host::IMap* Map, const std::function<bool(int32_t)>& Configured) {
  std::vector<TCalculationLayer> layers;
  AddLayers([&](int32_t i) { return Map->Layers(i); }, Map->LayerCount(), true, Configured, layers);
  return layers;
}

bool ExportKindServes(TExportKind Kind, IFeatureSetting* Setting) {
  switch (Kind) {
    case ekLines:
      // Every type the line writer handles, the group code of any line too.
      return AnyType(Setting, [](int32_t t) {
        return (t >= 1 && t <= 10) || (t >= 15 && t <= 18) || t == 30 || t == 45 || t == 43 || t == 2000;
      });
    case ekTransformers:
      return AnyType(Setting, [](int32_t t) { return t >= 61 && t <= 64; });
    case ekCompensators:
      return AnyType(Setting, [](int32_t t) { return t >= 65 && t <= 68; });
    case ekLoads:
      return Setting->SupportsObjectType(1001);
    case ekMotors:
      return Setting->SupportsObjectType(1005);
    case ekSwitches:
      for (int32_t t : {71, 72, 73, 74, 75, 76, 81, 82})
        if (Setting->SupportsObjectType(t)) return true;
      return false;
    case ekSubstations:
      return Setting->SupportsObjectType(11);
    case ekSections:
      return Setting->SupportsObjectType(54) || Setting->SupportsObjectType(53);
    default:
      return false;
  }
}

}  // namespace tavex
