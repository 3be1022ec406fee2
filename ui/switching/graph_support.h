#pragma once
// What the walks over the network graph share: the feature settings of the
// active map asked once per layer and figure type, and an item's object.

#include <QHash>
#include <algorithm>
#include <span>

#include "db/types/type_codes.h"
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
// The layer kinds of drawing items and of figures with attribute records.
inline constexpr int32_t kDrawingItemsLayerKind = 5;
inline constexpr int32_t kAttributeLayerKind = 2;
// The searches' join distance: that many pixels of the map window.
inline constexpr int32_t kJoinPixels = 7;

inline bool InList(std::span<const PowerObjectTypesConstants> codes, PowerObjectTypesConstants code) {
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// The feature settings of the active map, by layer and figure type, asked
// once per pair.
class TSettingCache {
 public:
  explicit TSettingCache(IPowerInfoSystem* info) : FSettings(info ? info->ActiveMapSettings() : nullptr) {}
  IMapSettings* Settings() const { return FSettings.get(); }
  bool Supports(int32_t seqID, int32_t defID, PowerObjectTypesConstants type) {
    return SupportsNumber(seqID, defID, ObjectKindNumber(type));
  }
  bool Supports(host::ISourceItem* item, PowerObjectTypesConstants type) {
    return Supports(item->LayerSeqID(), item->DefID(), type);
  }
  // The item's figure type stands for a line of any kind or a line segment.
  bool SupportsAnyLine(host::ISourceItem* item) {
    return SupportsNumber(item->LayerSeqID(), item->DefID(), PseudoTypeNumber(kAnyLineObjectType));
  }

 private:
  // The settings answer through their automation interface, which takes the
  // stored numbers.
  bool SupportsNumber(int32_t seqID, int32_t defID, int32_t code) {
    const quint64 key = (quint64(uint32_t(seqID)) << 32) | uint32_t(defID);
    auto it = FFeatures.find(key);
    if (it == FFeatures.end()) {
      ComPtr<IFeatureSetting> fs;
      if (FSettings)
        if (ComPtr<ILayerSetting> ls = FSettings->SettingBySeqID(seqID)) fs = ls->SettingByDefID(defID);
      it = FFeatures.insert(key, fs);
    }
    return *it && (*it)->SupportsObjectType(code);
  }

  ComPtr<IMapSettings> FSettings;
  QHash<quint64, ComPtr<IFeatureSetting>> FFeatures;
};

// The host's progress indicator, closed on every exit; a failing step or
// close does not stop the work it shows.
class THostProgress {
 public:
  THostProgress(ComPtr<host::IApplication> app, const QString& caption, int32_t total) : FApp(std::move(app)) {
    if (FApp) FApp->ProgressStart(caption, total);
  }
  ~THostProgress() {
    try {
      if (FApp) FApp->ProgressEnd();
    } catch (...) {
    }
  }
  THostProgress(const THostProgress&) = delete;
  THostProgress& operator=(const THostProgress&) = delete;
  void Position(int32_t value) {
    if (FApp) FApp->ProgressPosition(value);
  }
  void Step() {
    try {
      if (FApp) FApp->ProgressStep();
    } catch (...) {
    }
  }

 private:
  ComPtr<host::IApplication> FApp;
};

// The host application of a map window; empty when it has left it.
inline ComPtr<host::IApplication> EditorApplication(host::IMapEditor* editor) {
  ComPtr<host::IProjectMap> item = editor ? editor->ProjectMap() : nullptr;
  ComPtr<host::IProject> project = item ? item->Project() : nullptr;
  return project ? project->Application() : nullptr;
}

inline ComPtr<IPowerObject> FeatureObject(IPowerInfoSystem* info, host::IFeature* feature) {
  ComPtr<IPowerObject> object;
  if (feature) GetFeatureObject(info, feature, object);
  return object;
}

}  // namespace tavex
