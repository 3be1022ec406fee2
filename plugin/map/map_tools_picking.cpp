// The figure a map tool was clicked on, and the objects whose figures lie at
// a point of the map.
#include <algorithm>

#include "db/types/type_codes.h"
#include "objects/typelib/feature_setting_kinds.h"
#include "platform/host/model_point.h"
#include "plugin/core/module_state.h"
#include "plugin/map/feature_links.h"
#include "plugin/map/map_tools.h"

namespace tavex {
namespace {

// Turns a point of the map into a figure, an object or an object id. The two click searches share
// one step that sorts a layer's hits into priority classes and remembers a switching figure; the
// search over the whole map then compares those results from the top layer down. The three
// searches by object type ignore the classes: they follow the order of the map settings and judge
// a hit by its figure setting, its linked object or both. Everything depends on the active map
// settings, and without them the answer is empty, false or zero.
ComPtr<host::IFeatureLayer> FeatureLayer(const ComPtr<host::ILayer>& Layer) {
  return Layer ? Layer.As<host::IFeatureLayer>() : nullptr;
}

// A feature setting holding only the connecting line marks figures that stand for no object.
bool StandsForNoObject(IFeatureSetting& Setting) {
  return Setting.ObjectTypeCount() == 1 && FeatureSettingHolds(Setting, 0, kConnectingLineObjectType);
}

// One supported type from the candidates is enough, so a figure type that can also stand for other
// objects still counts.
bool HoldsSwitchingApparatus(IFeatureSetting& Setting) {
  return std::any_of(kCommutationCandidates.begin(), kCommutationCandidates.end(), [&](PowerObjectTypesConstants code) {
    return Setting.SupportsObjectType(ObjectKindNumber(code));
  });
}

// The priority class of a figure: 0 the best.
int PriorityClass(host::IFeature& Feature) {
  // The result is used as an index into TLayerPick::Classes, so it has to stay within 0 to 4.
  // Selection outranks the definition except for 5 and 6: a figure of definition 69 gives 1, or 0
  // once selected, while one of definition 5 gives 4 either way.
  const int32_t def = Feature.DefID();
  const bool lineType = def == 5 || def == 6;
  if (Feature.Selected() && !lineType) return 0;
  if (def == 69) return 1;
  if (def == 98) return 2;
  return lineType ? 4 : 3;
}

// The type is checked on the linked object, not on the figure setting, so a figure whose link
// yields no object is passed over. Object is written only on a match; callers use the returned
// figure as the sign of success.
ComPtr<host::IFeature> FirstObjectOfType(IPowerInfoSystem* InfoSystem, host::IFeatureLayer& Layer,
                                         host::IModelPoint* Point, double Tolerance,
                                         PowerObjectTypesConstants ObjectType, ComPtr<IPowerObject>& Object) {
  for (const ComPtr<host::IFeature>& figure : Layer.FeaturesNear(Point, Tolerance)) {
    ComPtr<IPowerObject> found;
    GetFeatureObject(InfoSystem, figure.get(), found);
    if (found && found->ObjectTypeID() == ObjectType) {
      Object = found;
      return figure;
    }
  }
  return {};
}

// What a click finds on one layer: the last figure of each priority class,
// and the last switching apparatus.
struct TLayerPick {
  // Indexed by PriorityClass; an empty slot means that no hit of that class was found.
  ComPtr<host::IFeature> Classes[5];
  // Kept beside the classes because a switching figure fills its class slot as well. It is read
  // only when priority picking is off.
  ComPtr<host::IFeature> Candidate;
};

// A missing info system, layer or layer setting gives an empty pick, which callers treat as no
// hit. Later hits overwrite earlier ones: if A and then B are both of class 3, B remains.
TLayerPick PickOnLayer(IPowerInfoSystem* InfoSystem, host::IFeatureLayer* Layer, host::IModelPoint* Point,
                       double Tolerance) {
  TLayerPick pick;
  ComPtr<IMapSettings> settings = InfoSystem ? InfoSystem->ActiveMapSettings() : nullptr;
  ComPtr<ILayerSetting> layerSetting = settings && Layer ? settings->SettingBySeqID(Layer->SeqID()) : nullptr;
  if (!layerSetting) return pick;
  for (const ComPtr<host::IFeature>& figure : Layer->FeaturesNear(Point, Tolerance)) {
    if (!figure) continue;
    ComPtr<IFeatureSetting> setting = layerSetting->SettingByDefID(figure->DefID());
    if (!setting || StandsForNoObject(*setting)) continue;
    pick.Classes[PriorityClass(*figure)] = figure;
    if (HoldsSwitchingApparatus(*setting)) pick.Candidate = figure;
  }
  return pick;
}

// The visible feature layers of the map, groups opened, the one drawn on
// top first (the host draws the map's layers in their order).
void CollectLayers(const ComPtr<host::ILayer>& Layer, std::vector<ComPtr<host::IFeatureLayer>>& Out) {
  // A hidden group ends here, so its children are left out even if they are visible themselves.
  if (!Layer || !Layer->Visible()) return;
  if (ComPtr<host::ILayerGroup> group = Layer.As<host::ILayerGroup>()) {
    // Children are walked from last to first, as the map's own layers are, so nested layers keep
    // their top-first place in the flat list.
    for (int32_t i = group->LayerCount() - 1; i >= 0; --i) CollectLayers(group->Layers(i), Out);
    return;
  }
  if (ComPtr<host::IFeatureLayer> features = FeatureLayer(Layer)) Out.push_back(features);
}

std::vector<ComPtr<host::IFeatureLayer>> LayersTopFirst(host::IMap& Map) {
  std::vector<ComPtr<host::IFeatureLayer>> layers;
  for (int32_t i = Map.LayerCount() - 1; i >= 0; --i) CollectLayers(Map.Layers(i), layers);
  return layers;
}

}  // namespace

// Searches just the layer given. With priority picking off only a switching figure can come back,
// so a click that hits nothing but other figures returns empty.
ComPtr<host::IFeature> PickFeatureAt(IPowerInfoSystem* InfoSystem, host::IFeatureLayer* Layer,
                                     host::IModelPoint* Point, double Tolerance, bool PriorityPicking) {
  TLayerPick pick = PickOnLayer(InfoSystem, Layer, Point, Tolerance);
  if (!PriorityPicking) return pick.Candidate;
  for (const ComPtr<host::IFeature>& figure : pick.Classes)
    if (figure) return figure;
  return {};
}

// Every visible configured layer counts, not only the active one: a switch
// drawn over a line is the switch, whichever layer the user last worked on.
bool FindFeatureAtClick(IPowerInfoSystem* InfoSystem, host::IMapEditor* Editor, host::IModelPoint* Click,
                        ComPtr<host::IFeatureLayer>& Layer, ComPtr<host::IFeature>& Feature,
                        bool /*ActiveLayerAlways*/, bool PriorityPicking) {
  // Cleared before the first exit, so a false result leaves both outputs empty.
  Layer.reset();
  Feature.reset();
  ComPtr<IMapSettings> settings = InfoSystem ? InfoSystem->ActiveMapSettings() : nullptr;
  ComPtr<host::IMap> map = Editor ? Editor->Map() : nullptr;
  if (!settings || !map) return false;
  const double delta = settings->MapDelta();
  // One past the worst class, so the first hit of any class is accepted. Afterwards only strictly
  // better classes are looked at: with 3 found on the top layer, a class 3 figure below is
  // ignored, but a class 1 figure replaces it.
  int best = 5;
  for (const ComPtr<host::IFeatureLayer>& layer : LayersTopFirst(*map)) {
    if (!settings->SupportsSeqID(layer->SeqID())) continue;
    TLayerPick pick = PickOnLayer(InfoSystem, layer.get(), Click, delta);
    // Classes play no part here: the topmost layer with a switching figure ends the search.
    if (!PriorityPicking) {
      if (!pick.Candidate) continue;
      Layer = layer;
      Feature = pick.Candidate;
      return true;
    }
    // The best class wins; of one class, the layer on top.
    for (int c = 0; c < best; ++c)
      if (pick.Classes[c]) {
        best = c;
        Layer = layer;
        Feature = pick.Classes[c];
        break;
      }
    // No lower layer can beat class 0.
    if (best == 0) break;
  }
  return bool(Feature);
}

int32_t FindObjectIdAtPoint(IPowerInfoSystem* InfoSystem, host::IMapEditor* Editor,
                            PowerObjectTypesConstants ObjectType, host::IModelPoint* Point) {
  ComPtr<IMapSettings> settings = InfoSystem ? InfoSystem->ActiveMapSettings() : nullptr;
  ComPtr<host::IMapContainer> container = Editor ? Editor->MapContainer() : nullptr;
  ComPtr<host::IMap> map = Editor ? Editor->Map() : nullptr;
  if (!settings || !container || !map || !Point) return 0;
  // The reach is set on the screen and converted, so the area searched on the map follows the zoom
  // instead of MapDelta.
  const double delta = container->ScreenToMapDistance(10);
  // The greater Y goes first: for the point (100, 50) and a delta of 4 the arguments are 96, 54,
  // 104, 46.
  ComPtr<host::IModelRect> rect =
      host::CoModelRect::Create(Point->X() - delta, Point->Y() + delta, Point->X() + delta, Point->Y() - delta);
  for (int32_t i = 0, n = settings->LayerCount(); i < n; ++i) {
    ComPtr<ILayerSetting> setting = settings->LayerSettings(i);
    if (!setting || !setting->SupportsObjectType(ObjectKindNumber(ObjectType))) continue;
    ComPtr<host::IFeatureLayer> layer = FeatureLayer(map->LayerBySeqID(setting->SeqID()));
    if (!layer) continue;
    // The first figure whose setting admits the type decides for its layer; later figures of the
    // layer are not asked.
    for (const ComPtr<host::IFeature>& figure : layer->FeaturesIn(rect.get())) {
      ComPtr<IFeatureSetting> feature = figure ? setting->SettingByDefID(figure->DefID()) : nullptr;
      if (!feature || !feature->SupportsObjectType(ObjectKindNumber(ObjectType))) continue;
      ComPtr<IPowerObject> object;
      GetFeatureObject(InfoSystem, figure.get(), object);
      // A figure type may stand for several types: an object of another
      // type is no answer, and the search goes on with the next layer.
      if (object && object->ObjectTypeID() == ObjectType) return object->Id();
      break;
    }
  }
  return 0;
}

// Works on CurrentMapEditor instead of an editor passed in, so without a current map the result is
// empty. A missing container only drops the preference for the active layer.
ComPtr<IPowerObject> FindObjectOfTypeAtPoint(IPowerInfoSystem* InfoSystem, PowerObjectTypesConstants ObjectType,
                                             double X, double Y) {
  ComPtr<IMapSettings> settings = InfoSystem ? InfoSystem->ActiveMapSettings() : nullptr;
  ComPtr<host::IMap> map = CurrentMapEditor ? CurrentMapEditor->Map() : nullptr;
  ComPtr<host::IMapContainer> container = CurrentMapEditor ? CurrentMapEditor->MapContainer() : nullptr;
  if (!settings || !map) return {};
  ComPtr<host::IModelPoint> point = host::CoModelPoint::Create(X, Y);
  const double delta = settings->MapDelta();
  ComPtr<IPowerObject> object;
  ComPtr<host::IFeatureLayer> active = container ? FeatureLayer(container->ActiveLayer()) : nullptr;
  // The active layer goes first only while it is being edited, and it must also be configured and
  // visible. If it has no match, the loop below simply visits it again in its turn.
  if (active && active->Editing() && settings->SupportsSeqID(active->SeqID()) && active->Visible())
    if (FirstObjectOfType(InfoSystem, *active, point.get(), delta, ObjectType, object)) return object;
  for (int32_t i = 0, n = settings->LayerCount(); i < n; ++i) {
    ComPtr<ILayerSetting> setting = settings->LayerSettings(i);
    ComPtr<host::IFeatureLayer> layer = setting ? FeatureLayer(map->LayerBySeqID(setting->SeqID())) : nullptr;
    if (!layer || !layer->Visible()) continue;
    if (FirstObjectOfType(InfoSystem, *layer, point.get(), delta, ObjectType, object)) return object;
  }
  return {};
}

ComPtr<host::IFeature> NearestFeatureOfType(IPowerInfoSystem* InfoSystem, host::IMapEditor* Editor,
                                            PowerObjectTypesConstants ObjectType, host::IModelPoint* Point) {
  ComPtr<IMapSettings> settings = InfoSystem ? InfoSystem->ActiveMapSettings() : nullptr;
  ComPtr<host::IMap> map = Editor ? Editor->Map() : nullptr;
  if (!settings || !map || !Point) return {};
  const double delta = settings->MapDelta();
  // Greater than the distances expected; a figure at 1e14 or beyond would not be taken.
  double best = 1e14;
  ComPtr<host::IFeature> nearest;
  for (int32_t i = 0, n = settings->LayerCount(); i < n; ++i) {
    ComPtr<ILayerSetting> setting = settings->LayerSettings(i);
    if (!setting || !setting->SupportsObjectType(ObjectKindNumber(ObjectType))) continue;
    ComPtr<host::IFeatureLayer> layer = FeatureLayer(map->LayerBySeqID(setting->SeqID()));
    // Layers locked for editing are left out, even if they hold a nearer figure.
    if (!layer || IsLayerEditLocked(layer.get())) continue;
    for (const ComPtr<host::IFeature>& figure : layer->FeaturesNear(Point, delta)) {
      ComPtr<IFeatureSetting> kind = figure ? setting->SettingByDefID(figure->DefID()) : nullptr;
      // The figure setting alone decides here. The linked object is not read, so the figure
      // returned may have no object, or one of another type that its setting admits.
      if (!kind || !kind->SupportsObjectType(ObjectKindNumber(ObjectType))) continue;
      const double distance = layer->Distance(figure.get(), Point);
      // The strict comparison keeps the first of equally distant figures, so the layer configured
      // earlier wins a tie.
      if (distance < best) {
        best = distance;
        nearest = figure;
      }
    }
  }
  return nearest;
}

}  // namespace tavex
