#pragma once
// The network graph facility of the stand-in host: joins the features of its
// sources into nodes and ribs and keeps the marks of the callers' walks.
//
// Joining: line ends join when they lie within the graph's parameter of each
// other or of a node's figure, found through a uniform grid (never by
// comparing every pair). A line of kind 1 (or of kind 2 where it conducts) is
// a rib between its end nodes; every other figure is a node that joins the
// ends touching it (kinds 0, 4 and 9 and points or areas of kinds 1 and 2).
// An open switch of kind 2 leaves each end touching it on a node of its own
// (the switch is an item of each), an open line switch is left out. An open
// switch on a line away from its ends cuts the line there: each piece is a
// rib of its own (its item names the piece), and the two ends at the cut are
// apart as above. Point figures touching another node's figure join it.

#include <QPointF>
#include <vector>

#include "host/model/features.h"

namespace tavex::host {

class THostMap;
class THostGraph;

class THostGraphSource : public THostObject<IGraphSource> {
 public:
  THostGraphSource(const ComPtr<THostLayer>& layer, int32_t kind) : FLayer(layer), FKind(kind) {}
  int32_t LayerSeqID() override { return FLayer->SeqID(); }
  int32_t Kind() override { return FKind; }
  QString Condition() override { return FCondition; }
  void SetCondition(const QString& text) override;
  void SetFieldOperation(const QString& fieldName, int32_t defaultValue) override;
  void RestrictDefIDs(const std::vector<int32_t>& defIDs) override;

  const ComPtr<THostLayer>& HostLayer() const { return FLayer; }
  bool Takes(THostFeature& feature) const;
  // Whether a feature of a kind 2 source conducts.
  bool Conducts(const THostFeature& feature) const;

 private:
  ComPtr<THostLayer> FLayer;
  int32_t FKind;
  QString FCondition, FConditionField;
  int32_t FConditionValue = 0;
  QString FDefaultField;
  int32_t FDefaultValue = 0;
  bool FRestricted = false;
  std::vector<int32_t> FDefIDs;
};

class THostGraph : public THostObject<IGraph> {
 public:
  explicit THostGraph(THostMap* map);

  double Parameter() override { return FParameter; }
  void SetParameter(double value) override { FParameter = value; }
  ComPtr<IGraphSource> AddSource(int32_t layerSeqID, int32_t kind) override;
  void Build(int32_t firstSource, int32_t lastSource) override;
  ComPtr<IApplication> Application() override;
  ComPtr<IMapContainer> MapContainer() override;

  int32_t NodeCount() override { return static_cast<int32_t>(FNodeMark.size()); }
  int32_t RibCount() override { return static_cast<int32_t>(FRibMark.size()); }
  // The index members check their indexes inline: the walks call them a
  // few times per part of a million-part network.
  int32_t NodeRibCount(int32_t node) override {
    Check(node, FNodeMark.size(), "Graph.Nodes");
    return FNodeRibStart[node + 1] - FNodeRibStart[node];
  }
  int32_t NodeRib(int32_t node, int32_t k) override { return FNodeRibs[Adjacent(node, k)]; }
  int32_t NodeNeighbour(int32_t node, int32_t k) override { return FNodeNbrs[Adjacent(node, k)]; }
  int32_t RibNode(int32_t rib, int32_t end) override {
    Check(rib, FRibMark.size(), "Graph.Ribs");
    Check(end, 2, "GraphRib.Nodes");
    return FRibEnds[size_t(rib) * 2 + end];
  }
  int32_t NodeMark(int32_t node) override {
    Check(node, FNodeMark.size(), "Graph.Nodes");
    return FNodeMark[node];
  }
  void SetNodeMark(int32_t node, int32_t value) override {
    Check(node, FNodeMark.size(), "Graph.Nodes");
    FNodeMark[node] = value;
  }
  int32_t RibMark(int32_t rib) override {
    Check(rib, FRibMark.size(), "Graph.Ribs");
    return FRibMark[rib];
  }
  void SetRibMark(int32_t rib, int32_t value) override {
    Check(rib, FRibMark.size(), "Graph.Ribs");
    FRibMark[rib] = value;
  }
  ComPtr<IGraphNode> Nodes(int32_t index) override;
  ComPtr<IGraphRib> Ribs(int32_t index) override;
  TGraphArrays Arrays() override {
    return {FNodeRibStart, FNodeRibs, FNodeNbrs, FRibEnds, FNodeMark, FRibMark};
  }

  ComPtr<IGraphPart> NodeAtPoint(double x, double y, double distance) override;
  ComPtr<IGraphPart> RibAtPoint(double x, double y, double distance) override;
  void KeepConnected(IGraphPart* part, bool throughMarked, int32_t stopMark) override;
  void Restore() override;
  void Flash(int32_t color, int32_t times, int32_t pause, int32_t flags) override;

  bool Labelled() override { return FLabelled; }
  void SetLabelled(bool value) override { FLabelled = value; }
  int32_t LabelCount() override { return FLabelCount; }
  void SetLabelCount(int32_t value) override { FLabelCount = value; }

  // For the parts, the window and the tests.
  struct TItem {
    THostFeature* Feature;
    THostLayer* Layer;
    // The piece of a line the item stands for, as fractions of its length.
    double From = 0, To = 1;
  };
  int32_t NodeItemCount(int32_t node) const {
    Check(node, FNodeMark.size(), "Graph.Nodes");
    return FNodeItemStart[node + 1] - FNodeItemStart[node];
  }
  const TItem& NodeItem(int32_t node, int32_t k) const;
  int32_t RibItemCount(int32_t rib) const;
  const TItem& RibItem(int32_t rib) const {
    Check(rib, FRibMark.size(), "Graph.Ribs");
    return FItems[FRibItem[rib]];
  }
  int SourceCount() const { return static_cast<int>(FSources.size()); }
  const ComPtr<THostGraphSource>& Source(int i) const { return FSources.at(i); }

 private:
  struct TParts {
    std::vector<TItem> Items;
    std::vector<int32_t> NodeItemStart, NodeItems;
    std::vector<int32_t> RibItem, RibEnds;
    std::vector<int32_t> NodeRibStart, NodeRibs, NodeNbrs;
    std::vector<int32_t> NodeMark, RibMark;
    std::vector<QPointF> NodePos;
  };
  static void Check(int32_t index, size_t count, const char* what) {
    if (static_cast<uint32_t>(index) >= count) CheckIndex(index, count, what);
  }
  size_t Adjacent(int32_t node, int32_t k) const {
    Check(node, FNodeMark.size(), "Graph.Nodes");
    Check(k, size_t(FNodeRibStart[node + 1] - FNodeRibStart[node]), "GraphNode.Ribs");
    return size_t(FNodeRibStart[node] + k);
  }
  void Clear();
  void Record(const QString& line);
  TParts Save();
  void Load(TParts&& parts);
  void MakeAdjacency();

  TOwnerRef<THostMap> FMap;
  double FParameter = 0;
  bool FLabelled = false;
  int32_t FLabelCount = 0;
  std::vector<ComPtr<THostGraphSource>> FSources;
  std::vector<ComPtr<THostFeature>> FKeep;  // the features the items point to
  std::vector<TItem> FItems;
  std::vector<int32_t> FNodeItemStart{0}, FNodeItems;
  std::vector<int32_t> FRibItem, FRibEnds;
  std::vector<int32_t> FNodeRibStart{0}, FNodeRibs, FNodeNbrs;
  std::vector<int32_t> FNodeMark, FRibMark;
  std::vector<QPointF> FNodePos;
  std::vector<TParts> FSaved;  // what KeepConnected left out, for Restore
};

}  // namespace tavex::host
