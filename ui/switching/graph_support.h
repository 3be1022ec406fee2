#pragma once
// What the walks over the network graph share: the feature settings of the
// active map asked once per layer and figure type, and an item's object.

#include <QHash>
#include <algorithm>
#include <span>

#include "objects/typelib/interfaces.h"
#include "platform/host/interfaces.h"
#include "plugin/map/feature_links.h"

namespace tavex {

// How the host joins each group's features (see the host's graph facility):
// conductors, switches conducting by their state, bus sections, sources and
// loads in a layer of drawing items or in another layer, cells.
inline constexpr int32_t kSourceConductors = 1;
inline constexpr int32_t kSourceSwitchesByState = 2;
inline constexpr int32_t kSourceSections = 4;
inline constexpr int32_t kSourceLoadsOfDrawingLayer = 0;
inline constexpr int32_t kSourceLoads = 9;
inline constexpr int32_t kSourceCells = 0;
// The layer kind of drawing items.
inline constexpr int32_t kDrawingItemsLayerKind = 5;

inline bool InList(std::span<const int32_t> codes, int32_t code) {
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// The feature settings of the active map, by layer and figure type, asked
// once per pair.
class TSettingCache {
 public:
  explicit TSettingCache(IPowerInfoSystem* info) : FSettings(info ? info->ActiveMapSettings() : nullptr) {}
  IMapSettings* Settings() const { return FSettings.get(); }
  bool Supports(int32_t seqID, int32_t defID, int32_t type) {
    const quint64 key = (quint64(uint32_t(seqID)) << 32) | uint32_t(defID);
    auto it = FFeatures.find(key);
    if (it == FFeatures.end()) {
      ComPtr<IFeatureSetting> fs;
      if (FSettings)
        if (ComPtr<ILayerSetting> ls = FSettings->SettingBySeqID(seqID)) fs = ls->SettingByDefID(defID);
      it = FFeatures.insert(key, fs);
    }
    return *it && (*it)->SupportsObjectType(type);
  }
  bool Supports(host::ISourceItem* item, int32_t type) { return Supports(item->LayerSeqID(), item->DefID(), type); }

 private:
  ComPtr<IMapSettings> FSettings;
  QHash<quint64, ComPtr<IFeatureSetting>> FFeatures;
};

inline ComPtr<IPowerObject> FeatureObject(IPowerInfoSystem* info, host::IFeature* feature) {
  ComPtr<IPowerObject> object;
  if (feature) GetFeatureObject(info, feature, object);
  return object;
}

}  // namespace tavex
