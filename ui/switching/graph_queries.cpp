/*
 * Answers the map tools' questions about a clicked point or a figure by walking a host graph of
 * the network. A flash finds the node or rib near the point, cuts the graph down to what is
 * connected to it and flashes the remainder. The cell search assembles its own graph of
 * conductors, switches and cells and reads the objects left after the same cut. Two stateless
 * classes lend these queries and the map colouring as services between the install and uninstall
 * calls.
 */
#include "ui/switching/graph_queries.h"

#include <algorithm>
#include <span>
#include <vector>

#include "db/types/type_codes.h"
#include "objects/typelib/feature_setting_kinds.h"
#include "platform/ui/dialogs.h"
#include "plugin/core/power_services.h"
#include "ui/switching/colorize.h"
#include "ui/switching/electric_coupling.h"
#include "ui/switching/users_colorize.h"
#include "ui/switching/graph_support.h"
#include "ui/switching/network_graph.h"

namespace tavex {

namespace {


// Turns the pixel tolerance into map units at the current view, so the reach on the map follows
// the zoom: at 0.1 unit a pixel, 7 pixels give 0.7. Without a container the distance is 0.
double JoinDistance(host::IMapContainer* container) {
  return container ? container->ScreenToMapDistance(kJoinPixels) : 0;
}

// The first point search only: a node at the point.
ComPtr<host::IGraphPart> NodeAtVertex(host::IGraph* graph, host::IFeature* feature, int32_t vertex, double distance) {
  ComPtr<host::IModelPoint> p = feature->Vertices(vertex);
  return graph->NodeAtPoint(p->X(), p->Y(), distance);
}

// The cell among what is connected to the part: the first item, nodes in
// order, whose figure type takes cells and whose object is a cell.
int32_t ConnectedCell(IPowerInfoSystem* info, TSettingCache& settings, host::IGraph* graph, host::IGraphPart* part) {
  // This cuts the graph itself down, so the loops below see only the connected nodes, and another
  // search needs the graph restored first.
  graph->KeepConnected(part, true, 0);
  for (int32_t i = 0; i < graph->NodeCount(); ++i) {
    ComPtr<host::IGraphNode> node = graph->Nodes(i);
    for (int32_t k = 0, n = node->ItemCount(); k < n; ++k) {
      ComPtr<host::ISourceItem> item = node->Items(k);
      // The setting only says that the figure type may stand for a cell; a type listing several
      // kinds can carry another object, so the object's own type is tested too.
      if (!settings.Supports(item.get(), potCell)) continue;
      ComPtr<IPowerObject> object = FeatureObject(info, item->Feature().get());
      if (object && object->ObjectTypeID() == potCell) return object->Id();
    }
  }
  return 0;
}

}  // namespace

bool IsSwitchFeatureSetting(IFeatureSetting* Setting) {
  if (!Setting) return false;
  // The position in the list does not matter: types 8 and 77 make a switch through the second,
  // while FindFeederCellID looks at the first alone.
  for (int32_t t = 0, n = Setting->ObjectTypeCount(); t < n; ++t)
    if (InList(kGraphSwitchingCodes, FeatureSettingKind(*Setting, t))) return true;
  return false;
}

void FlashConnectedAt(host::IGraph* Graph, double X, double Y) {
  if (!Graph) return;
  ComPtr<host::IMapContainer> container = Graph->MapContainer();
  const double distance = JoinDistance(container.get());
  ComPtr<host::IGraphPart> part = Graph->NodeAtPoint(X, Y, distance);
  if (!part) part = Graph->RibAtPoint(X, Y, distance);
  if (!part) return;
  Graph->KeepConnected(part.get(), true, 0);
  Graph->Flash(-1, 0, 0, 0);
}

void FlashFeederAt(IPowerInfoSystem* InfoSystem, host::IMapEditor* Editor, double X, double Y) {
  ui::THourglass hourglass;
  ComPtr<host::IGraph> graph;
  BuildNetworkGraph(InfoSystem, Editor, true, false, graph);
  FlashConnectedAt(graph.get(), X, Y);
}

int32_t FindFeederCellID(IPowerInfoSystem* InfoSystem, host::IMapEditor* Editor, host::IFeature* Feature) {
  if (!InfoSystem || !Editor || !Feature) return 0;
  ComPtr<IMapSettings> settings = InfoSystem->ActiveMapSettings();
  if (settings) settings->ReadSettingsFromMap();
  ComPtr<host::IMapContainer> container = Editor->MapContainer();
  ComPtr<host::IGraph> graph = container->NewGraph();
  graph->SetParameter(0.5);

  // Only a setting's first type counts here: a figure type that lists the
  // cell second is no cell.
  const std::span<const PowerObjectTypesConstants> groups[] = {kGraphConductorCodes, kGraphSwitchingCodes, kGraphCellCodes};
  // Runs parallel to groups: the same index picks the codes and the way the host joins them.
  const int32_t kinds[] = {kSourceConductors, kSourceSwitchesByState, kSourceCells};
  ComPtr<host::IMap> map = Editor->Map();
  for (int32_t l = 0, nl = settings ? settings->LayerCount() : 0; l < nl; ++l) {
    ComPtr<ILayerSetting> ls = settings->LayerSettings(l);
    // A setting of a layer the map no longer has is passed over: the host
    // refuses a source on it, which would end the data entry.
    ComPtr<host::ILayer> layer = map ? map->LayerBySeqID(ls->SeqID()) : nullptr;
    if (!layer || !layer.As<host::IFeatureLayer>() || layer.As<host::ILayerGroup>()) continue;
    for (int g = 0; g < 3; ++g) {
      std::vector<int32_t> defIDs;
      for (int32_t f = 0, nf = ls->FeaturesCount(); f < nf; ++f) {
        ComPtr<IFeatureSetting> fs = ls->FeatureSettings(f);
        // The count guards the read of type 0. The connecting lines are a pseudo type, so the
        // conductors need a test of their own for it.
        if (fs->ObjectTypeCount() > 0 &&
            (InList(groups[g], FeatureSettingKind(*fs, 0)) ||
             (g == 0 && FeatureSettingHolds(*fs, 0, kGraphConductorPseudoType))))
          defIDs.push_back(fs->DefID());
      }
      if (!defIDs.empty()) graph->AddSource(ls->SeqID(), kinds[g])->RestrictDefIDs(defIDs);
    }
  }
  graph->Build(0, -1);

  const int32_t vertices = Feature->VertexCount();
  if (vertices < 1) return 0;
  const double distance = JoinDistance(container.get());
  ComPtr<host::IGraphPart> part = NodeAtVertex(graph.get(), Feature, 0, distance);
  // The second vertex stands in when the first lies in the open, as for a line from (30, 5) to
  // (10, 0) whose far end touches the network.
  if (!part && vertices >= 2) part = NodeAtVertex(graph.get(), Feature, 1, distance);
  if (!part) return 0;
  TSettingCache cache(InfoSystem);
  if (const int32_t id = ConnectedCell(InfoSystem, cache, graph.get(), part.get())) return id;
  // Nothing from the first vertex: the whole graph again, from the second.
  graph->Restore();
  graph->Build(0, -1);
  if (vertices < 2) return 0;
  // A figure from (40, 0) to (10, 0.2) first meets a line without a cell; its second vertex is 0.2
  // from the end of another line, whose start at (0, 0) carries the cell. Without the restore this
  // lookup would see only the first piece.
  part = NodeAtVertex(graph.get(), Feature, 1, distance);
  return part ? ConnectedCell(InfoSystem, cache, graph.get(), part.get()) : 0;
}

namespace {
class TMapColouring : public IMapColouring {
 public:
  void ColorizeUnom(IPowerInfoSystem* InfoSystem, host::IMapEditor* Editor) override {
    // The namespace is needed: inside the class the bare name means this method, which would call
    // itself without end.
    tavex::ColorizeUnom(InfoSystem, Editor);
  }
  void ColorizeUsers(IPowerInfoSystem* InfoSystem, host::IMapEditor* Editor) override {
    tavex::ColorizeUsers(InfoSystem, Editor);
  }
  void ColorizeFeeders(IPowerInfoSystem* InfoSystem, host::IMapEditor* Editor, bool ShowDialog) override {
    tavex::ColorizeFeeders(InfoSystem, Editor, ShowDialog);
  }
  void ColorizeSubstationFeeders(IPowerInfoSystem* InfoSystem, host::IMapEditor* Editor, bool ShowDialog) override {
    tavex::ColorizeSubstationFeeders(InfoSystem, Editor, ShowDialog);
  }
  void ColorizeUndescribed(IPowerInfoSystem* InfoSystem, host::IMapEditor* Editor) override {
    tavex::ColorizeUndescribed(InfoSystem, Editor);
  }
};

class TNetworkGraph : public INetworkGraph {
 public:
  void ElectricCoupling() override { tavex::ElectricCoupling(); }
  void FlashConnectedAtPoint(IPowerInfoSystem* InfoSystem, host::IMapEditor* Editor, bool IgnoreSwitchStates,
                             host::IModelPoint* Point) override {
    if (!Point) return;
    ComPtr<host::IGraph> graph;
    // Transformers conduct here. With an open switch between lines A and B, a click on A flashes A
    // and the switch when states count, and runs on through B when they are ignored.
    BuildNetworkGraph(InfoSystem, Editor, false, IgnoreSwitchStates, graph);
    FlashConnectedAt(graph.get(), Point->X(), Point->Y());
  }
  void FlashFeederAtPoint(IPowerInfoSystem* InfoSystem, host::IMapEditor* Editor, host::IModelPoint* Point) override {
    if (Point) FlashFeederAt(InfoSystem, Editor, Point->X(), Point->Y());
  }
  int32_t FindGraphOwner(IPowerInfoSystem* InfoSystem, host::IMapEditor* Editor, host::IFeature* Feature) override {
    return FindFeederCellID(InfoSystem, Editor, Feature);
  }
};
}  // namespace

void InstallSwitchingServices() {
  // Ownership moves with the unique_ptr; the objects keep no state, so nothing has to be set up
  // per map.
  SetMapColouring(std::make_unique<TMapColouring>());
  SetNetworkGraph(std::make_unique<TNetworkGraph>());
}

void UninstallSwitchingServices() {
  SetNetworkGraph(nullptr);
  SetMapColouring(nullptr);
}

}  // namespace tavex
