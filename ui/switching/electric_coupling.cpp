/*
 * Finds the pairs of objects that touch in a network graph and has each pair recorded once.
 * ConvertElectricCouplings builds the graph, reads the figures' links, asks in bulk which of them
 * name stored objects, and hands WalkElectricCouplings one callback that gives an item's object id
 * and one that writes a pair. The walk copies the ids into flat arrays, then searches outwards
 * from each object of each part, going on only through parts that are bare. The graph's marks are
 * the visited flags of all these searches, so each must set its marks back before the next starts.
 */
#include "ui/switching/electric_coupling.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <vector>

#include "core/log/log.h"
#include "plugin/core/module_state.h"
#include "plugin/core/plugin_module.h"
#include "plugin/core/power_info_system.h"
#include "plugin/map/feature_links.h"
#include "plugin/map/map_tools.h"
#include "ui/switching/network_graph.h"

namespace tavex {

namespace {

// The objects of each part, read once: a node lists its items' ids (0 for
// an item without object), a rib keeps its first item's id.
struct TPartObjects {
  // Node i owns NodeIDs from NodeStart[i] up to, not including, NodeStart[i + 1]; nodes with 2, 0
  // and 1 items give 0, 2, 2, 3.
  std::vector<int32_t> NodeStart{0}, NodeIDs;
  std::vector<char> NodeHasBare;  // an item of the node has no object
  std::vector<char> RibHasItems;
  std::vector<int32_t> RibID;
};

// All ids are asked for here, so the callback has done its work before the first pair is reported.
TPartObjects ReadPartObjects(host::IGraph* graph, const std::function<int32_t(host::ISourceItem*)>& objectOf) {
  TPartObjects p;
  const int32_t nodes = graph->NodeCount(), ribs = graph->RibCount();
  p.NodeHasBare.assign(size_t(nodes), 0);
  for (int32_t i = 0; i < nodes; ++i) {
    ComPtr<host::IGraphNode> node = graph->Nodes(i);
    for (int32_t k = 0, n = node->ItemCount(); k < n; ++k) {
      const int32_t id = objectOf(node->Items(k).get());
      p.NodeIDs.push_back(id);
      if (id == 0) p.NodeHasBare[i] = 1;
    }
    p.NodeStart.push_back(int32_t(p.NodeIDs.size()));
  }
  p.RibHasItems.assign(size_t(ribs), 0);
  p.RibID.assign(size_t(ribs), 0);
  for (int32_t r = 0; r < ribs; ++r) {
    ComPtr<host::IGraphRib> rib = graph->Ribs(r);
    if (rib->ItemCount() < 1) continue;
    p.RibHasItems[r] = 1;
    p.RibID[r] = objectOf(rib->Items(0).get());
  }
  return p;
}

// One instance serves the whole graph, so that FDone covers the pairs of all walks. The couple
// function is held by reference and must outlive it.
class TCouplingWalk {
 public:
  TCouplingWalk(host::IGraph* graph, TPartObjects parts, const std::function<void(int32_t, int32_t)>& couple)
      : FGraph(graph), FParts(std::move(parts)), FCouple(couple) {}

  void Couple(int32_t reached, int32_t origin) {
    // One object can own several figures and so reach itself.
    if (reached == 0 || origin == 0 || reached == origin) return;
    // The smaller id goes in the upper half, so (7, 3) and (3, 7) share one key.
    const quint64 key = (quint64(uint32_t(std::min(reached, origin))) << 32) | uint32_t(std::max(reached, origin));
    if (FDone.contains(key)) return;
    FDone.insert(key);
    FCouple(reached, origin);
  }

  // Walks leave a node by its ribs, so without this two objects at a node that has no ribs would
  // stay uncoupled.
  void NodeSharing(int32_t node) {
    const int32_t b = FParts.NodeStart[node], e = FParts.NodeStart[node + 1];
    for (int32_t i = b; i + 1 < e; ++i)
      for (int32_t j = i; j < e; ++j) Couple(FParts.NodeIDs[i], FParts.NodeIDs[j]);
  }

  // The origin objects of a node (each once) or of a rib, each walked.
  void FromNode(int32_t node) {
    std::vector<int32_t> ids(FParts.NodeIDs.begin() + FParts.NodeStart[node],
                             FParts.NodeIDs.begin() + FParts.NodeStart[node + 1]);
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    for (int32_t id : ids)
      if (id != 0) Walk(Part(node, false), id);
  }
  void FromRib(int32_t rib) {
    if (FParts.RibHasItems[rib] && FParts.RibID[rib] != 0) Walk(Part(rib, true), FParts.RibID[rib]);
  }

 private:
  // The low bit tells ribs from nodes: node 5 is 10, rib 5 is 11.
  static int64_t Part(int32_t index, bool rib) { return (int64_t(index) << 1) | (rib ? 1 : 0); }

  bool Marked(int64_t part) {
    const int32_t i = int32_t(part >> 1);
    return (part & 1 ? FGraph->RibMark(i) : FGraph->NodeMark(i)) != 0;
  }
  // Marked when pushed, not when popped, so a part reached by two ways is on the stack once.
  void Enter(int64_t part) {
    const int32_t i = int32_t(part >> 1);
    if (part & 1)
      FGraph->SetRibMark(i, 1);
    else
      FGraph->SetNodeMark(i, 1);
    FVisited.push_back(part);
    FStack.push_back(part);
  }

  // Every part reachable from the origin through parts without objects is
  // expanded once; what a part looked at carries is coupled with the origin.
  void Walk(int64_t origin, int32_t originID) {
    Enter(origin);
    while (!FStack.empty()) {
      const int64_t part = FStack.back();
      FStack.pop_back();
      const int32_t i = int32_t(part >> 1);
      if (part & 1) {
        for (int32_t end = 0; end < 2; ++end) LookAtNode(FGraph->RibNode(i, end), originID);
      } else {
        for (int32_t k = 0, n = FGraph->NodeRibCount(i); k < n; ++k) LookAtRib(FGraph->NodeRib(i, k), originID);
      }
    }
    // Only the parts this walk entered are reset, which keeps a short walk cheap in a large graph.
    // A mark left at 1 would close that part to later origins.
    for (int64_t part : FVisited) {
      const int32_t i = int32_t(part >> 1);
      if (part & 1)
        FGraph->SetRibMark(i, 0);
      else
        FGraph->SetNodeMark(i, 0);
    }
    FVisited.clear();
  }
  // A rib with an object ends the search there: in a chain A, B, C, the walk from A couples B and
  // does not reach C.
  void LookAtRib(int32_t rib, int32_t originID) {
    if (FParts.RibHasItems[rib] && FParts.RibID[rib] != 0)
      Couple(FParts.RibID[rib], originID);
    else if (!Marked(Part(rib, true)))
      Enter(Part(rib, true));
  }
  // Ids are coupled even if the node is already marked. A node with ids {4, 0} is coupled and also
  // passed through; one with {4} alone stops the walk, so two lines ending there are each coupled
  // with 4 but not with each other through it.
  void LookAtNode(int32_t node, int32_t originID) {
    const int32_t b = FParts.NodeStart[node], e = FParts.NodeStart[node + 1];
    for (int32_t k = b; k < e; ++k) Couple(FParts.NodeIDs[k], originID);
    if ((e == b || FParts.NodeHasBare[node]) && !Marked(Part(node, false))) Enter(Part(node, false));
  }

  host::IGraph* FGraph;
  TPartObjects FParts;
  const std::function<void(int32_t, int32_t)>& FCouple;
  QSet<quint64> FDone;
  std::vector<int64_t> FStack, FVisited;
};

const QString kNoGraphText =
    QStringLiteral("Граф сети не был создан.Конвертация данных из проекта в базу не произведена.");

}  // namespace

void WalkElectricCouplings(host::IGraph* Graph, const std::function<int32_t(host::ISourceItem*)>& ObjectOf,
                           const std::function<void(int32_t Reached, int32_t Origin)>& Couple) {
  if (!Graph) return;
  // Marked takes any nonzero mark as visited, so marks left by earlier use of the graph would
  // block the walks.
  for (int32_t i = 0, n = Graph->NodeCount(); i < n; ++i) Graph->SetNodeMark(i, 0);
  for (int32_t i = 0, n = Graph->RibCount(); i < n; ++i) Graph->SetRibMark(i, 0);
  TCouplingWalk walk(Graph, ReadPartObjects(Graph, ObjectOf), Couple);
  for (int32_t i = 0, n = Graph->NodeCount(); i < n; ++i) {
    walk.NodeSharing(i);
    walk.FromNode(i);
  }
  // Two line objects meeting at a bare junction have no node object to start from; their pair
  // comes from this loop.
  for (int32_t i = 0, n = Graph->RibCount(); i < n; ++i) walk.FromRib(i);
}

void ConvertElectricCouplings(IPowerInfoSystem* InfoSystem, host::IMapEditor* Editor) {
  LogMessage(QStringLiteral(">>>ElectricCoupling"));
  ComPtr<host::IGraph> graph;
  BuildNetworkGraph(InfoSystem, Editor, false, true, graph);
  if (!graph) {
    LogMessage(kNoGraphText);
    LogMessage(QStringLiteral("<<<ElectricCoupling"));
    return;
  }
  // The figures' links, then which of them name a stored object, in a few
  // batched statements: the objects are loaded for those only, each once
  // (the plug-in gives every figure a link, so most name nothing).
  QHash<host::IFeature*, QString> linkOf;
  QStringList links;
  auto readLink = [&](host::ISourceItem* item) {
    ComPtr<host::IFeature> feature = item->Feature();
    if (!feature || linkOf.contains(feature.get())) return;
    const QString link = GetFeatureLink(feature.get());
    linkOf.insert(feature.get(), link);
    if (!link.isEmpty()) links << link;
  };
  for (int32_t i = 0, n = graph->NodeCount(); i < n; ++i) {
    ComPtr<host::IGraphNode> node = graph->Nodes(i);
    for (int32_t k = 0, items = node->ItemCount(); k < items; ++k) readLink(node->Items(k).get());
  }
  // First items only, as in ReadPartObjects: a figure missing from linkOf would count as having no
  // object.
  for (int32_t i = 0, n = graph->RibCount(); i < n; ++i) {
    ComPtr<host::IGraphRib> rib = graph->Ribs(i);
    if (rib->ItemCount() > 0) readLink(rib->Items(0).get());
  }
  links.removeDuplicates();
  const QSet<QString> stored = LinkedObjectGUIDs(InfoSystem, links, 0);
  QHash<QString, int32_t> idByLink;
  QHash<int32_t, ComPtr<IPowerObject>> objects;
  auto objectOf = [&](host::ISourceItem* item) -> int32_t {
    ComPtr<host::IFeature> feature = item->Feature();
    const QString link = feature ? linkOf.value(feature.get()) : QString();
    if (link.isEmpty() || !stored.contains(link)) return 0;
    auto it = idByLink.find(link);
    // A link that led to no object is remembered as 0 too, so its load is not tried again.
    if (it != idByLink.end()) return *it;
    ComPtr<IPowerObject> object;
    GetFeatureObject(InfoSystem, feature.get(), object);
    const int32_t id = object ? object->Id() : 0;
    // Each nonzero id returned has its object kept here, and Couple drops zeros, so the lookup in
    // the writing callback finds its object.
    if (id > 0) objects.insert(id, object);
    return *idByLink.insert(link, std::max(id, 0));
  };
  WalkElectricCouplings(graph.get(), objectOf,
                        [&](int32_t reached, int32_t origin) { objects.value(reached)->AddElectricCoupl(origin); });
  LogMessage(QStringLiteral("<<<ElectricCoupling"));
}

void ElectricCoupling() {
  ConvertElectricCouplings(PowerInfoSystemInstance(), CurrentMapEditor.get());
}

}  // namespace tavex
