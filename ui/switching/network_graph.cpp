/*
 * Turns the map's figure settings into a host graph of the network and labels its parts. The
 * tracing functions call BuildNetworkGraph themselves, then write labels into the node and rib
 * marks, the state shared here: 0 is unmarked, labels count from 1, and -1 closes a node to a
 * feeder's spread. Spread does the walking for the labellers, which differ in what they count as
 * reached. GetComponentUnoms reads finished marks back and gives a voltage class for each label.
 */
#include "ui/switching/network_graph.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <span>

#include "db/types/type_codes.h"
#include "objects/typelib/feature_setting_kinds.h"
#include "platform/host/model_point.h"
#include "plugin/map/feature_links.h"
#include "ui/switching/graph_support.h"

namespace tavex {

namespace {

void ClearNodeMarks(host::IGraph* graph) {
  // The span looks into the graph's own storage, so the fill changes the graph. Rib marks are left
  // alone; LabelComponents overwrites them as it passes each node's ribs.
  const std::span<int32_t> marks = graph->Arrays().NodeMarks;
  std::fill(marks.begin(), marks.end(), 0);
}

// Marks every node and rib connected to the node (itself included) and
// calls Entered for each node it marks; a node counts as reached when
// Reached says so. The stack holds nodes marked but not yet looked through.
template <class TReached, class TEntered>
void Spread(const host::TGraphArrays& a, int32_t Node, int32_t Mark, std::vector<int32_t>& stack, TReached&& Reached,
            TEntered&& Entered) {
  // The slots from start[n] up to, not including, start[n + 1] belong to node n and index ribs and
  // neighbours alike. With starts 0, 2, 3, node 0 owns slots 0 and 1 and node 1 owns slot 2.
  const int32_t* start = a.NodeRibStart.data();
  const int32_t* ribs = a.NodeRibs.data();
  const int32_t* neighbours = a.NodeNeighbours.data();
  int32_t* nodeMarks = a.NodeMarks.data();
  int32_t* ribMarks = a.RibMarks.data();
  nodeMarks[Node] = Mark;
  Entered(Node);
  stack.push_back(Node);
  while (!stack.empty()) {
    const int32_t node = stack.back();
    stack.pop_back();
    for (int32_t k = start[node], end = start[node + 1]; k < end; ++k) {
      // Marked before the neighbour is tested, so that a rib closing a loop or leading to a node
      // barred from the walk gets its mark too.
      ribMarks[ribs[k]] = Mark;
      const int32_t next = neighbours[k];
      if (Reached(next)) continue;
      // Marking on push rather than on pop keeps a node from being stacked twice when several ribs
      // lead to it.
      nodeMarks[next] = Mark;
      Entered(next);
      stack.push_back(next);
    }
  }
}

// The feeder's cell of a line figure: the owner climb stops at a cell, a
// net, the top, or an id seen before (a cycle in the owner column); else
// the cell at the figure's first or second vertex of a two-vertex figure.
ComPtr<IPowerObject> FeederCell(IPowerInfoSystem* info, host::IMapEditor* editor, host::IFeature* feature) {
  if (ComPtr<IPowerObject> object = FeatureObject(info, feature)) {
    // The figure's own object is seeded, so an owner chain A, B, A ends on the return to A.
    QSet<int32_t> seen{object->Id()};
    ComPtr<IPowerObject> owner = object->OwnerObject();
    while (owner && owner->ObjectTypeID() != potCell && owner->ObjectTypeID() != potPowerNet) {
      if (seen.contains(owner->Id())) {
        owner.reset();
        break;
      }
      seen.insert(owner->Id());
      owner = owner->OwnerObject();
    }
    if (owner && owner->ObjectTypeID() == potCell) return owner;
  }
  if (feature->VertexCount() != 2) return {};
  // Ownership led to no cell, so position decides; the first vertex wins if both ends lie on
  // cells.
  for (int32_t v = 0; v < 2; ++v) {
    ComPtr<host::IModelPoint> p = feature->Vertices(v);
    if (ComPtr<IPowerObject> cell = FindObjectAtPoint(info, editor, potCell, p->X(), p->Y())) return cell;
  }
  return {};
}

// The section of a node: the object of its first item configured as a bus
// section; the search ends at that item even when it has no object.
ComPtr<IPowerObject> NodeSection(IPowerInfoSystem* info, TSettingCache& settings, host::IGraphNode* node) {
  for (int32_t k = 0, n = node->ItemCount(); k < n; ++k) {
    ComPtr<host::ISourceItem> item = node->Items(k);
    if (settings.Supports(item.get(), potSection) || settings.Supports(item.get(), potHangingSection))
      return FeatureObject(info, item->Feature().get());
  }
  return {};
}

}  // namespace

void GetCouplingObjectTypes(std::vector<int32_t>& Codes) {
  using TCodes = std::span<const PowerObjectTypesConstants>;
  Codes.clear();
  for (TCodes group : {TCodes(kGraphConductorCodes), TCodes(kGraphTransformerCodes), TCodes(kGraphSectionCodes),
                       TCodes(kGraphSourceAndLoadCodes), TCodes(kGraphSwitchingCodes)}) {
    for (const PowerObjectTypesConstants kind : group) Codes.push_back(ObjectKindNumber(kind));
    // The connecting lines conduct with the conductors' kinds.
    if (group.data() == kGraphConductorCodes.data()) Codes.push_back(PseudoTypeNumber(kGraphConductorPseudoType));
  }
}

// On a null argument Graph stays as the caller passed it. It is assigned only after the build, so
// an exception midway leaves it untouched as well.
void BuildNetworkGraph(IPowerInfoSystem* InfoSystem, host::IMapEditor* Editor, bool BreakAtTransformers,
                       bool IgnoreSwitchStates, ComPtr<host::IGraph>& Graph) {
  if (!InfoSystem || !Editor) return;
  ComPtr<IMapSettings> settings = InfoSystem->ActiveMapSettings();
  if (settings) settings->ReadSettingsFromMap();
  ComPtr<host::IGraph> graph = Editor->MapContainer()->NewGraph();
  graph->SetParameter(0.5);

  std::vector<PowerObjectTypesConstants> conductors(kGraphConductorCodes.begin(), kGraphConductorCodes.end());
  // As conductors the transformers let the walk through; left out, they end it, and a feeder flash
  // stops there.
  if (!BreakAtTransformers) conductors.insert(conductors.end(), kGraphTransformerCodes.begin(), kGraphTransformerCodes.end());
  enum TGroup { Conductors, Sections, Switches, Loads };
  const std::span<const PowerObjectTypesConstants> groups[] = {conductors, kGraphSectionCodes, kGraphSwitchingCodes,
                                                               kGraphSourceAndLoadCodes};

  ComPtr<host::IMap> map = Editor->Map();
  const int32_t layers = settings ? settings->LayerCount() : 0;
  for (int32_t l = 0; l < layers; ++l) {
    ComPtr<ILayerSetting> ls = settings->LayerSettings(l);
    ComPtr<host::ILayer> layer = map ? map->LayerBySeqID(ls->SeqID()) : nullptr;
    if (!layer || !layer.As<host::IFeatureLayer>() || layer.As<host::ILayerGroup>()) continue;
    for (int g = Conductors; g <= Loads; ++g) {
      std::vector<int32_t> defIDs;
      ComPtr<host::IGraphSource> source;
      for (int32_t f = 0, nf = ls->FeaturesCount(); f < nf; ++f) {
        ComPtr<IFeatureSetting> fs = ls->FeatureSettings(f);
        // Each type of a setting counts here, so one figure type can enter two groups: types 8 and
        // 77 make it both a conductor and a switch.
        for (int32_t t = 0, nt = fs->ObjectTypeCount(); t < nt; ++t) {
          if (!InList(groups[g], FeatureSettingKind(*fs, t)) &&
              !(g == Conductors && FeatureSettingHolds(*fs, t, kGraphConductorPseudoType)))
            continue;
          defIDs.push_back(fs->DefID());
          if (source) continue;
          switch (g) {
            case Conductors: source = graph->AddSource(ls->SeqID(), kSourceConductors); break;
            case Sections: source = graph->AddSource(ls->SeqID(), kSourceSections); break;
            case Switches:
              if (IgnoreSwitchStates) {
                source = graph->AddSource(ls->SeqID(), kSourceConductors);
              } else {
                source = graph->AddSource(ls->SeqID(), kSourceSwitchesByState);
                // Under this condition a switch whose _State is 0 does not connect its two sides:
                // a walk from one side takes in the switch and goes no farther.
                source->SetCondition(QStringLiteral("_State=1"));
                source->SetFieldOperation(QStringLiteral("_State"), 0);
              }
              break;
            default:
              source = graph->AddSource(ls->SeqID(), layer->Kind() == kDrawingItemsLayerKind
                                                         ? kSourceLoadsOfDrawingLayer
                                                         : kSourceLoads);
          }
        }
      }
      // Set after the loop because the source is made at the first match, when the list is still
      // incomplete.
      if (source) source->RestrictDefIDs(defIDs);
    }
  }
  graph->Build(0, -1);
  Graph = graph;
}

void SpreadComponent(host::IGraph* Graph, int32_t Node, int32_t Mark) {
  (void)Graph->NodeMark(Node);  // the host's check of the index
  const host::TGraphArrays a = Graph->Arrays();
  // A node without ribs reaches nothing and keeps the mark it has.
  if (a.NodeRibStart[size_t(Node)] == a.NodeRibStart[size_t(Node) + 1]) return;
  // Points into the array Spread writes, so the test sees each new mark; on a copy, a loop in the
  // network would never end.
  const int32_t* nodeMarks = a.NodeMarks.data();
  std::vector<int32_t> stack;
  Spread(a, Node, Mark, stack, [&](int32_t n) { return nodeMarks[n] == Mark; }, [](int32_t) {});
}

// Both ends are tried because either may be closed by -1 or already reached from the other through
// a loop. The spread does not enter a closed end or a node of a feeder labelled earlier. The rib
// itself is marked only when an end is entered.
void SpreadFeeder(host::IGraph* Graph, int32_t Rib, int32_t Mark) {
  // The index members check the rib; the rest goes over the arrays.
  const int32_t ends[2] = {Graph->RibNode(Rib, 0), Graph->RibNode(Rib, 1)};
  const host::TGraphArrays a = Graph->Arrays();
  const int32_t* nodeMarks = a.NodeMarks.data();
  std::vector<int32_t> stack;
  // Only nodes still marked 0 are entered.
  for (int32_t node : ends)
    if (nodeMarks[node] == 0) Spread(a, node, Mark, stack, [&](int32_t n) { return nodeMarks[n] != 0; }, [](int32_t) {});
}

// Labels follow the lowest node index of each component, and a lone node gets one of its own: with
// 0-1 joined, 2 alone and 3-4 joined, the marks are 1, 1, 2, 3, 3 and the count is 3.
void LabelComponents(host::IGraph* Graph) {
  if (!Graph) return;
  ClearNodeMarks(Graph);
  const int32_t nodes = Graph->NodeCount();
  THostProgress progress(Graph->Application(), QStringLiteral("Выделение компонент"), nodes);
  const host::TGraphArrays a = Graph->Arrays();
  // One bit per node: the marks are written once, the walk reads the bits.
  std::vector<uint64_t> reached((size_t(nodes) + 63) / 64, 0);
  // Node 70 is bit 6 of word 1; 71 nodes need two words, which the rounding up by 63 provides.
  auto isReached = [&](int32_t n) { return (reached[size_t(n) >> 6] >> (n & 63)) & 1; };
  auto reach = [&](int32_t n) { reached[size_t(n) >> 6] |= uint64_t(1) << (n & 63); };
  std::vector<int32_t> stack;
  int32_t label = 0;
  for (int32_t i = 0; i < nodes; ++i) {
    if (!isReached(i)) Spread(a, i, ++label, stack, isReached, reach);
    progress.Position(i + 1);
  }
  Graph->SetLabelled(true);
  Graph->SetLabelCount(label);
}

// List is indexed by label: entry 0 belongs to no label, and an entry stays 0 when nothing under
// its label has a voltage class.
void GetComponentUnoms(IPowerInfoSystem* InfoSystem, host::IGraph* Graph, std::vector<int32_t>& List) {
  List.clear();
  if (!Graph) return;
  // Ribs are looked at too: a feeder's head rib can carry a label that no
  // node carries, and marks below 1 (the -1 of a feeder's own section) are
  // no labels.
  const host::TGraphArrays a = Graph->Arrays();
  int32_t high = 0;
  for (int32_t m : a.NodeMarks) high = std::max(high, m);
  for (int32_t m : a.RibMarks) high = std::max(high, m);
  List.assign(size_t(high) + 1, 0);
  // Each object once per call: the voltage class by the figure's link.
  QHash<QString, int32_t> unoms;
  // A result of 0 is cached as well, so an object that cannot be found is looked up once and not
  // again for each of its figures.
  auto unomOf = [&](host::IFeature* feature) {
    const QString link = GetFeatureLink(feature);
    if (link.isEmpty()) return 0;
    auto it = unoms.find(link);
    if (it == unoms.end()) {
      ComPtr<IPowerObject> object = FeatureObject(InfoSystem, feature);
      it = unoms.insert(link, object ? object->UnomID() : 0);
    }
    return *it;
  };
  auto visit = [&](host::IGraphPart* part) {
    const int32_t mark = part->Mark();
    if (mark < 1 || List[mark] != 0) return;
    for (int32_t k = 0, n = part->ItemCount(); k < n && List[mark] == 0; ++k) {
      const int32_t unom = unomOf(part->Items(k)->Feature().get());
      if (unom >= 1) List[mark] = unom;
    }
  };
  // The mark is read by index so that no part object is fetched for a settled label. Nodes go
  // first, so a node's class takes precedence over a rib's.
  for (int32_t i = 0; i < Graph->NodeCount(); ++i)
    if (const int32_t m = Graph->NodeMark(i); m >= 1 && List[m] == 0) visit(Graph->Nodes(i).get());
  for (int32_t i = 0; i < Graph->RibCount(); ++i)
    if (const int32_t m = Graph->RibMark(i); m >= 1 && List[m] == 0) visit(Graph->Ribs(i).get());
}

void TraceSources(IPowerInfoSystem* InfoSystem, host::IMapEditor* Editor, bool BreakAtTransformers,
                  ComPtr<host::IGraph>& Graph, TFeederNames& Names) {
  BuildNetworkGraph(InfoSystem, Editor, BreakAtTransformers, false, Graph);
  // All three are tested: on a null argument the build leaves an earlier graph of the caller's in
  // place, so a graph alone proves nothing.
  if (!Graph || !InfoSystem || !Editor) return;
  ClearNodeMarks(Graph.get());
  TSettingCache settings(InfoSystem);
  int32_t count = 0;
  for (int32_t i = 0; i < Graph->NodeCount(); ++i) {
    // A station inside a network already labelled from another gets no label or name of its own.
    if (Graph->NodeMark(i) != 0) continue;
    ComPtr<host::IGraphNode> node = Graph->Nodes(i);
    bool station = false;
    for (int32_t k = 0, n = node->ItemCount(); k < n && !station; ++k)
      station = settings.Supports(node->Items(k).get(), potPowerStation);
    if (!station) continue;
    // SpreadComponent leaves a node without ribs as it is, so the label is set here first and an
    // isolated station keeps it.
    Graph->SetNodeMark(i, ++count);
    Names.push_back({QStringLiteral("Источник %1").arg(Names.size() + 1), 0});
    SpreadComponent(Graph.get(), i, count);
  }
  Graph->SetLabelled(true);
  Graph->SetLabelCount(count);
}

void TraceSubstationFeeders(IPowerInfoSystem* InfoSystem, host::IMapEditor* Editor, ComPtr<host::IGraph>& Graph,
                            TFeederNames& Names) {
  BuildNetworkGraph(InfoSystem, Editor, false, false, Graph);
  if (!Graph || !InfoSystem || !Editor) return;
  ClearNodeMarks(Graph.get());
  TSettingCache settings(InfoSystem);
  int32_t count = 0;
  for (int32_t r = 0; r < Graph->RibCount(); ++r) {
    if (Graph->RibMark(r) != 0) continue;
    ComPtr<host::IGraphRib> rib = Graph->Ribs(r);
    ComPtr<IPowerObject> cell;
    for (int32_t k = 0, n = rib->ItemCount(); k < n && !cell; ++k) {
      ComPtr<host::ISourceItem> item = rib->Items(k);
      if (settings.SupportsAnyLine(item.get())) cell = FeederCell(InfoSystem, Editor, item->Feature().get());
    }
    if (!cell) continue;
    Names.push_back({QStringLiteral("Фидер ") + cell->Name(), cell->Id()});
    // The end in the feeder's own section is closed to the spread, so that
    // it does not run into the substation's buses.
    for (int32_t end = 0; end < 2; ++end) {
      ComPtr<host::IGraphNode> node = rib->Nodes(end);
      ComPtr<IPowerObject> section = NodeSection(InfoSystem, settings, node.get());
      // The section is the feeder's own when it owns the cell; one end at most is closed, the
      // first that fits.
      if (section && section->Id() == cell->OwnerID()) {
        node->SetMark(-1);
        break;
      }
    }
    // The spread marks this rib only when it enters an end, so it is labelled here for the case
    // where neither is open.
    Graph->SetRibMark(r, ++count);
    SpreadFeeder(Graph.get(), r, count);
  }
  Graph->SetLabelled(true);
  Graph->SetLabelCount(count);
}

// The active layer is searched first whether visible or not, then the visible layers in the order
// of the settings. Within a layer the first match in the order the host returns the features wins,
// with no comparison of distances.
ComPtr<IPowerObject> FindObjectAtPoint(IPowerInfoSystem* InfoSystem, host::IMapEditor* Editor,
                                       PowerObjectTypesConstants ObjectType, double X, double Y) {
  if (!InfoSystem || !Editor) return {};
  ComPtr<IMapSettings> settings = InfoSystem->ActiveMapSettings();
  const double delta = settings ? settings->MapDelta() : 0;
  ComPtr<host::IModelPoint> point = host::CoModelPoint::Create(X, Y);
  auto search = [&](host::ILayer* layer) -> ComPtr<IPowerObject> {
    ComPtr<host::IFeatureLayer> features = ComPtr<host::ILayer>(layer).As<host::IFeatureLayer>();
    if (!features) return {};
    for (const ComPtr<host::IFeature>& f : features->FeaturesNear(point.get(), delta))
      if (ComPtr<IPowerObject> object = FeatureObject(InfoSystem, f.get()); object && object->ObjectTypeID() == ObjectType)
        return object;
    return {};
  };
  ComPtr<host::ILayer> active = Editor->MapContainer()->ActiveLayer();
  if (active)
    if (ComPtr<IPowerObject> object = search(active.get())) return object;
  ComPtr<host::IMap> map = Editor->Map();
  // Without settings the tolerance is 0 and no layer but the active one is searched.
  for (int32_t l = 0, n = settings && map ? settings->LayerCount() : 0; l < n; ++l) {
    const int32_t seqID = settings->LayerSettings(l)->SeqID();
    if (active && active->SeqID() == seqID) continue;
    ComPtr<host::ILayer> layer = map->LayerBySeqID(seqID);
    if (!layer || !layer->Visible()) continue;
    if (ComPtr<IPowerObject> object = search(layer.get())) return object;
  }
  return {};
}

}  // namespace tavex
