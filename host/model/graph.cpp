#include "host/model/graph.h"

#include <QLineF>
#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "host/model/map.h"

namespace tavex::host {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

bool Finite(const QVector<QPointF>& points) {
  for (const QPointF& p : points)
    if (!std::isfinite(p.x()) || !std::isfinite(p.y())) return false;
  return !points.isEmpty();
}

// Union-find over the ends and the node figures.
class TJoins {
 public:
  TJoins() = default;
  explicit TJoins(size_t n) : FUp(n) {
    for (size_t i = 0; i < n; ++i) FUp[i] = static_cast<int32_t>(i);
  }
  int32_t Root(int32_t i) {
    while (FUp[i] != i) {
      FUp[i] = FUp[FUp[i]];
      i = FUp[i];
    }
    return i;
  }
  void Join(int32_t a, int32_t b) {
    a = Root(a);
    b = Root(b);
    if (a != b) FUp[std::max(a, b)] = std::min(a, b);
  }

 private:
  std::vector<int32_t> FUp;
};

// A uniform grid of boxes: each entry is listed in every cell its box overlaps.
class TGrid {
 public:
  TGrid() = default;
  TGrid(const QRectF& extent, double minCell, size_t expected) {
    const double w = std::max(extent.width(), minCell), h = std::max(extent.height(), minCell);
    double cell = std::max(minCell, std::sqrt(w * h / double(std::max<size_t>(expected, 1))));
    // At most about four cells per entry, whatever the extent.
    while ((w / cell + 1) * (h / cell + 1) > 4.0 * double(expected) + 64) cell *= 2;
    FX0 = extent.left();
    FY0 = extent.top();
    FCell = cell;
    FNX = static_cast<int32_t>(w / cell) + 1;
    FNY = static_cast<int32_t>(h / cell) + 1;
  }
  int32_t CellX(double x) const { return std::clamp(static_cast<int32_t>(std::floor((x - FX0) / FCell)), 0, FNX - 1); }
  int32_t CellY(double y) const { return std::clamp(static_cast<int32_t>(std::floor((y - FY0) / FCell)), 0, FNY - 1); }
  // Fills the grid from boxes (l, b, r, t) in two passes: count, then place.
  void Fill(const std::vector<QRectF>& boxes) {
    FStart.assign(size_t(FNX) * FNY + 1, 0);
    auto each = [&](const QRectF& b, auto&& f) {
      for (int32_t y = CellY(b.top()), y1 = CellY(b.bottom()); y <= y1; ++y)
        for (int32_t x = CellX(b.left()), x1 = CellX(b.right()); x <= x1; ++x) f(size_t(y) * FNX + x);
    };
    for (const QRectF& b : boxes) each(b, [&](size_t c) { ++FStart[c + 1]; });
    for (size_t c = 1; c < FStart.size(); ++c) FStart[c] += FStart[c - 1];
    FEntries.resize(FStart.back());
    std::vector<int32_t> fill(FStart.begin(), FStart.end() - 1);
    for (size_t i = 0; i < boxes.size(); ++i) each(boxes[i], [&](size_t c) { FEntries[fill[c]++] = int32_t(i); });
  }
  // Calls f for each entry listed in the cells that the box overlaps.
  template <class F>
  void Visit(double l, double b, double r, double t, F&& f) const {
    for (int32_t y = CellY(b), y1 = CellY(t); y <= y1; ++y)
      for (int32_t x = CellX(l), x1 = CellX(r); x <= x1; ++x) {
        const size_t c = size_t(y) * FNX + x;
        for (int32_t k = FStart[c]; k < FStart[c + 1]; ++k) f(FEntries[k]);
      }
  }

 private:
  double FX0 = 0, FY0 = 0, FCell = 1;
  int32_t FNX = 1, FNY = 1;
  std::vector<int32_t> FStart, FEntries;
};

// A line measured along its vertices: where a point falls on it.
class TAlong {
 public:
  explicit TAlong(const QVector<QPointF>& points) : FPoints(points), FAt(size_t(points.size()), 0.0) {
    for (int i = 1; i < points.size(); ++i) FAt[size_t(i)] = FAt[size_t(i) - 1] + QLineF(points[i - 1], points[i]).length();
  }
  double Length() const { return FAt.back(); }
  // The distance along the line of the line's point nearest to p.
  double Project(const QPointF& p) const {
    double best = kInf, at = 0;
    for (int i = 1; i < FPoints.size(); ++i) {
      const QPointF a = FPoints[i - 1], d = FPoints[i] - a;
      const double len2 = d.x() * d.x() + d.y() * d.y();
      const double t = len2 > 0 ? std::clamp(((p.x() - a.x()) * d.x() + (p.y() - a.y()) * d.y()) / len2, 0.0, 1.0) : 0;
      const double dist = QLineF(p, a + d * t).length();
      if (dist < best) {
        best = dist;
        at = FAt[size_t(i) - 1] + t * (FAt[size_t(i)] - FAt[size_t(i) - 1]);
      }
    }
    return at;
  }
  QPointF PointAt(double s) const {
    const auto it = std::upper_bound(FAt.begin(), FAt.end(), s);
    if (it == FAt.begin()) return FPoints.front();
    if (it == FAt.end()) return FPoints.back();
    const size_t i = size_t(it - FAt.begin());
    const double span = FAt[i] - FAt[i - 1];
    const double t = span > 0 ? (s - FAt[i - 1]) / span : 0;
    return FPoints[int(i) - 1] + (FPoints[int(i)] - FPoints[int(i) - 1]) * t;
  }

 private:
  const QVector<QPointF>& FPoints;
  std::vector<double> FAt;
};

class THostSourceItem : public THostObject<ISourceItem> {
 public:
  THostSourceItem(const ComPtr<THostGraph>& graph, const THostGraph::TItem& item) : FGraph(graph), FItem(item) {}
  ComPtr<IFeature> Feature() override { return ComPtr<IFeature>(FItem.Feature); }
  int32_t DefID() override { return FItem.Feature->DefID(); }
  ComPtr<ILayer> Layer() override { return ComPtr<IFeatureLayer>(FItem.Layer); }
  int32_t LayerSeqID() override { return FItem.Layer->SeqID(); }
  ComPtr<IDispatch> DrawingItem() override {
    if (FItem.From <= 0 && FItem.To >= 1) return FItem.Feature->DrawingItem();
    ComPtr<THostDrawingItem> item = FItem.Feature->HostDrawingItem();
    if (!item) return {};
    return ComPtr<IDispatch>(static_cast<IItemColor*>(MakeComObject<THostDrawingPiece>(item, FItem.From, FItem.To).get()));
  }

 private:
  ComPtr<THostGraph> FGraph;  // keeps the features alive
  THostGraph::TItem FItem;
};

template <class I>
class THostGraphPart : public THostObject<I> {
 public:
  THostGraphPart(const ComPtr<THostGraph>& graph, int32_t index) : FGraph(graph), FIndex(index) {}
  int32_t Index() override { return FIndex; }

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override {
    if (iid == IGraphPart::IID) {
      *obj = static_cast<IGraphPart*>(this);
      return true;
    }
    return THostObject<I>::GetInterface(iid, obj);
  }
  ComPtr<THostGraph> FGraph;
  int32_t FIndex;
};

class THostGraphNode : public THostGraphPart<IGraphNode> {
 public:
  using THostGraphPart::THostGraphPart;
  bool IsNode() override { return true; }
  int32_t Mark() override { return FGraph->NodeMark(FIndex); }
  void SetMark(int32_t value) override { FGraph->SetNodeMark(FIndex, value); }
  int32_t ItemCount() override { return FGraph->NodeItemCount(FIndex); }
  ComPtr<ISourceItem> Items(int32_t index) override {
    return MakeComObject<THostSourceItem>(FGraph, FGraph->NodeItem(FIndex, index));
  }
  int32_t RibCount() override { return FGraph->NodeRibCount(FIndex); }
  ComPtr<IGraphRib> Ribs(int32_t index) override { return FGraph->Ribs(FGraph->NodeRib(FIndex, index)); }
  ComPtr<IGraphNode> Neighbours(int32_t index) override {
    return FGraph->Nodes(FGraph->NodeNeighbour(FIndex, index));
  }
};

class THostGraphRib : public THostGraphPart<IGraphRib> {
 public:
  using THostGraphPart::THostGraphPart;
  bool IsNode() override { return false; }
  int32_t Mark() override { return FGraph->RibMark(FIndex); }
  void SetMark(int32_t value) override { FGraph->SetRibMark(FIndex, value); }
  int32_t ItemCount() override { return FGraph->RibItemCount(FIndex); }
  ComPtr<ISourceItem> Items(int32_t index) override {
    CheckIndex(index, size_t(FGraph->RibItemCount(FIndex)), "GraphRib.Items");
    return MakeComObject<THostSourceItem>(FGraph, FGraph->RibItem(FIndex));
  }
  ComPtr<IGraphNode> Nodes(int32_t end) override { return FGraph->Nodes(FGraph->RibNode(FIndex, end)); }
};

}  // namespace

// --- source ---

void THostGraphSource::SetCondition(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) {
    FCondition.clear();
    FConditionField.clear();
    return;
  }
  const int eq = t.indexOf(u'=');
  bool ok = eq > 0;
  const int32_t value = ok ? t.mid(eq + 1).trimmed().toInt(&ok) : 0;
  if (!ok) throw EHostError(QStringLiteral("Условие источника графа не распознано: \"%1\"").arg(text));
  FCondition = t;
  FConditionField = t.left(eq).trimmed();
  FConditionValue = value;
}

void THostGraphSource::SetFieldOperation(const QString& fieldName, int32_t defaultValue) {
  FDefaultField = fieldName;
  FDefaultValue = defaultValue;
}

void THostGraphSource::RestrictDefIDs(const std::vector<int32_t>& defIDs) {
  FRestricted = true;
  FDefIDs = defIDs;
}

bool THostGraphSource::Takes(THostFeature& feature) const {
  return !FRestricted || std::find(FDefIDs.begin(), FDefIDs.end(), feature.DefID()) != FDefIDs.end();
}

bool THostGraphSource::Conducts(const THostFeature& feature) const {
  if (FKind != 2 || FConditionField.isEmpty()) return true;
  const TVariant v = feature.ValueOf(FConditionField);
  int32_t value;
  if (v.IsEmpty() || v.IsNull() || (v.VarType() == varString && v.ToString().trimmed().isEmpty()))
    value = FConditionField.compare(FDefaultField, Qt::CaseInsensitive) == 0 ? FDefaultValue : 0;
  else if (v.VarType() == varBoolean)
    value = v.ToBoolean() ? 1 : 0;  // a logical field reads as 1 and 0
  else {
    try {
      value = v.ToInteger();
    } catch (const std::exception&) {
      return false;  // a value that is no number never equals the condition's
    }
  }
  return value == FConditionValue;
}

// --- graph ---

THostGraph::THostGraph(THostMap* map) : FMap(map) {}

ComPtr<IApplication> THostGraph::Application() {
  auto map = FMap.Get();
  return map ? map->Application() : ComPtr<IApplication>();
}

ComPtr<IMapContainer> THostGraph::MapContainer() {
  auto map = FMap.Get();
  return map ? ComPtr<IMapContainer>(map->Container()) : ComPtr<IMapContainer>();
}

ComPtr<IGraphSource> THostGraph::AddSource(int32_t layerSeqID, int32_t kind) {
  auto map = FMap.Get();
  auto layer = map ? map->HostLayerBySeqID(layerSeqID) : ComPtr<THostLayer>();
  if (!layer || layer->IsGroup())
    throw EHostError(QStringLiteral("Нет слоя фигур с номером %1").arg(layerSeqID));
  FSources.push_back(MakeComObject<THostGraphSource>(layer, kind));
  return FSources.back();
}

const THostGraph::TItem& THostGraph::NodeItem(int32_t node, int32_t k) const {
  CheckIndex(k, size_t(NodeItemCount(node)), "GraphNode.Items");
  return FItems[FNodeItems[FNodeItemStart[node] + k]];
}

int32_t THostGraph::RibItemCount(int32_t rib) const {
  CheckIndex(rib, FRibMark.size(), "Graph.Ribs");
  return 1;
}

ComPtr<IGraphNode> THostGraph::Nodes(int32_t index) {
  CheckIndex(index, FNodeMark.size(), "Graph.Nodes");
  return MakeComObject<THostGraphNode>(ComPtr<THostGraph>(this), index);
}

ComPtr<IGraphRib> THostGraph::Ribs(int32_t index) {
  CheckIndex(index, FRibMark.size(), "Graph.Ribs");
  return MakeComObject<THostGraphRib>(ComPtr<THostGraph>(this), index);
}

void THostGraph::Clear() {
  FKeep.clear();
  FItems.clear();
  FNodeItemStart.assign(1, 0);
  FNodeItems.clear();
  FRibItem.clear();
  FRibEnds.clear();
  FNodeRibStart.assign(1, 0);
  FNodeRibs.clear();
  FNodeNbrs.clear();
  FNodeMark.clear();
  FRibMark.clear();
  FNodePos.clear();
  FSaved.clear();
  FLabelled = false;
  FLabelCount = 0;
}

namespace {

// The working state of one THostGraph::Build, handed from step to step.
// Its elements are the ends of the lines' pieces, numbered along each line
// in feature order, then the node figures.
class TGraphBuild {
 public:
  using TItem = THostGraph::TItem;

  explicit TGraphBuild(double distance) : FD(distance) {}

  void TakeFeatures(const std::vector<ComPtr<THostGraphSource>>& sources, int32_t first, int32_t last,
                    std::vector<ComPtr<THostFeature>>& keep, std::vector<TItem>& items);
  void SortRoles();
  void GridFigures();
  void CutLines();
  void GridEnds();
  void BlockEndsAtSwitches();
  void JoinEnds();
  void JoinTouchingPoints();
  void MakeParts(std::vector<TItem>& items, std::vector<QPointF>& nodePos, std::vector<int32_t>& ribItem,
                 std::vector<int32_t>& ribEnds);
  void GroupNodeItems(size_t nodes, std::vector<int32_t>& start, std::vector<int32_t>& nodeItems) const;
  size_t RibCount() const { return FPieces.size(); }

 private:
  enum TRole { Rib, Node, Blocker };
  struct TFeat {
    THostFeature* F;
    TRole Role;
    int32_t Elem;  // rib: its end 0 (end 1 follows); node: its element
  };
  struct TPiece {
    int32_t Feat;
    double From, To, Length;  // along the line
  };
  struct TCut {
    double At;
    int32_t Blocker;  // its feature
  };

  void FindNearBlockers(const QVector<QPointF>& pts);
  void FindCuts(const TAlong& along, const QVector<QPointF>& pts);
  void AddPieces(int32_t fi, const TAlong& along, const QVector<QPointF>& pts);
  static int32_t PieceItem(size_t feat, const TPiece& pc, std::vector<TItem>& items);
  int32_t NodeOf(int32_t elem, const QPointF& pos, std::vector<QPointF>& nodePos);
  int32_t EndNode(int32_t e, std::vector<QPointF>& nodePos);

  const double FD;  // the join distance
  std::vector<TFeat> FFeats;
  std::vector<int32_t> FJunctionFeat, FBlockerFeat, FRibFeat;
  QRectF FExtent;
  double FMinCell = 0;
  size_t FTotal = 0;
  TGrid FJunctionGrid, FBlockerGrid, FEndGrid;
  std::vector<TPiece> FPieces;
  std::vector<std::pair<int32_t, int32_t>> FBlockedBy;  // (end, blocker feature)
  std::vector<int32_t> FCutEnds;                          // the ends made by cuts
  std::vector<QPointF> FEndPos;
  int32_t FEnds = 0;
  std::vector<int32_t> FNear;  // one line's, reused for the next
  std::vector<TCut> FCuts;     // one line's, reused for the next
  std::vector<char> FBlocked;  // per end: 1 touching an open switch, 2 made by a cut
  TJoins FJoins;
  std::vector<int32_t> FNodeOf;                         // per root element
  std::vector<std::pair<int32_t, int32_t>> FNodeItems;  // (node, item), in feature order
};

// The features taking part, in source order and layer order; a feature
// that two sources take counts once, with the first.
void TGraphBuild::TakeFeatures(const std::vector<ComPtr<THostGraphSource>>& sources, int32_t first, int32_t last,
                               std::vector<ComPtr<THostFeature>>& keep, std::vector<TItem>& items) {
  std::unordered_map<THostLayer*, std::vector<char>> taken;  // by layer, per feature
  for (int32_t s = first; s <= last; ++s) {
    const auto& src = sources[s];
    const auto& all = src->HostLayer()->AllFeatures();
    std::vector<char>& seen = taken[src->HostLayer().get()];
    seen.resize(all.size(), 0);
    for (size_t i = 0; i < all.size(); ++i) {
      THostFeature& f = *all[i];
      if (seen[i] || !src->Takes(f) || !Finite(f.Points())) continue;
      seen[i] = 1;
      const int32_t kind = src->Kind();
      const bool conducts = src->Conducts(f);
      const bool line = f.Geometry() == TGeometryType::Polyline && f.Points().size() >= 2;
      TRole role;
      if (line && (kind == 1 || kind == 2)) {
        if (!conducts) continue;  // an open line switch is left out
        role = Rib;
      } else {
        role = conducts ? Node : Blocker;
      }
      keep.push_back(all[i]);
      items.push_back({&f, src->HostLayer().get()});
      FFeats.push_back({&f, role, 0});
    }
  }
}

// The lines, the node figures and the open switches.
void TGraphBuild::SortRoles() {
  for (size_t i = 0; i < FFeats.size(); ++i) {
    TFeat& t = FFeats[i];
    if (t.Role == Rib) {
      FRibFeat.push_back(int32_t(i));
    } else if (t.Role == Node) {
      t.Elem = int32_t(FJunctionFeat.size());  // numbered past the ends in GridEnds
      FJunctionFeat.push_back(int32_t(i));
    } else {
      FBlockerFeat.push_back(int32_t(i));
    }
  }
}

// The grids of the node figures and the open switches, by their bounds
// widened by the join distance, over an extent that holds the lines' ends
// too (their grid follows once the cuts are known).
void TGraphBuild::GridFigures() {
  const double d = FD;
  // The extent by hand: QRectF::united skips empty rectangles, and an end
  // is one.
  double left = kInf, bottom = kInf, right = -kInf, top = -kInf;
  auto grow = [&](const QRectF& b) {
    left = std::min(left, b.left());
    right = std::max(right, b.right());
    bottom = std::min(bottom, b.top());
    top = std::max(top, b.bottom());
  };
  for (int32_t fi : FRibFeat) {
    grow(QRectF(FFeats[fi].F->Points().front(), QSizeF(0, 0)));
    grow(QRectF(FFeats[fi].F->Points().back(), QSizeF(0, 0)));
  }
  auto box = [&](int32_t fi) { return FFeats[fi].F->BoundsRect().adjusted(-d, -d, d, d); };
  std::vector<QRectF> jBoxes, bBoxes;
  for (int32_t fi : FJunctionFeat) grow(jBoxes.emplace_back(box(fi)));
  for (int32_t fi : FBlockerFeat) grow(bBoxes.emplace_back(box(fi)));
  FExtent = left <= right ? QRectF(QPointF(left, bottom), QPointF(right, top)) : QRectF(0, 0, 1, 1);
  FMinCell = std::max(2 * d, 1e-9);
  FTotal = 2 * FRibFeat.size() + jBoxes.size() + bBoxes.size();
  FJunctionGrid = TGrid(FExtent, FMinCell, FTotal);
  FBlockerGrid = TGrid(FExtent, FMinCell, FTotal);
  FJunctionGrid.Fill(jBoxes);
  FBlockerGrid.Fill(bBoxes);
}

// The pieces of the lines: a line is cut where an open switch lies on it
// away from its ends (ends touching a switch are kept apart later). A
// line's ends are consecutive: its start, two at each cut, its end.
void TGraphBuild::CutLines() {
  FPieces.reserve(FRibFeat.size());
  FEndPos.reserve(FRibFeat.size() * 2);
  for (int32_t fi : FRibFeat) {
    const QVector<QPointF>& pts = FFeats[fi].F->Points();
    FFeats[fi].Elem = int32_t(FEndPos.size());
    FindNearBlockers(pts);
    if (FNear.empty()) {
      // Nothing to cut: the whole line, measured as a whole.
      FEndPos.push_back(pts.front());
      FEndPos.push_back(pts.back());
      FPieces.push_back({fi, 0, 1, 1});
      continue;
    }
    const TAlong along(pts);
    FindCuts(along, pts);
    AddPieces(fi, along, pts);
  }
}

// The open switches listed in the grid cells near the line's segments, once each.
void TGraphBuild::FindNearBlockers(const QVector<QPointF>& pts) {
  const double d = FD;
  FNear.clear();
  if (!FBlockerFeat.empty())
    for (int i = 1; i < pts.size(); ++i) {
      const QRectF seg = QRectF(pts[i - 1], pts[i]).normalized();
      FBlockerGrid.Visit(seg.left() - d, seg.top() - d, seg.right() + d, seg.bottom() + d,
                         [&](int32_t b) { FNear.push_back(b); });
    }
  std::sort(FNear.begin(), FNear.end());
  FNear.erase(std::unique(FNear.begin(), FNear.end()), FNear.end());
}

// Where the near switches lie on the line away from its ends, in order along it.
void TGraphBuild::FindCuts(const TAlong& along, const QVector<QPointF>& pts) {
  const double d = FD;
  FCuts.clear();
  for (int32_t b : FNear) {
    const THostFeature& blocker = *FFeats[FBlockerFeat[b]].F;
    if (blocker.DistanceTo(pts.front()) <= d || blocker.DistanceTo(pts.back()) <= d) continue;
    const QPointF centre = blocker.Geometry() == TGeometryType::Point ? blocker.Points().front()
                                                                         : blocker.BoundsRect().center();
    const double at = along.Project(centre);
    if (blocker.DistanceTo(along.PointAt(at)) <= d) FCuts.push_back({at, FBlockerFeat[b]});
  }
  std::sort(FCuts.begin(), FCuts.end(), [](const TCut& a, const TCut& b) { return a.At < b.At; });
}

// A cut line's pieces and their ends; the two ends at a cut are blocked by
// the switches there.
void TGraphBuild::AddPieces(int32_t fi, const TAlong& along, const QVector<QPointF>& pts) {
  const double d = FD;
  double from = 0;
  FEndPos.push_back(pts.front());
  for (size_t c = 0; c < FCuts.size();) {
    // Switches within the join distance of each other cut once.
    size_t last = c;
    while (last + 1 < FCuts.size() && FCuts[last + 1].At - FCuts[c].At <= d) ++last;
    const double at = FCuts[c].At;
    const QPointF p = along.PointAt(at);
    const int32_t before = int32_t(FEndPos.size()), after = before + 1;
    FEndPos.push_back(p);
    FEndPos.push_back(p);
    for (size_t k = c; k <= last; ++k) {
      FBlockedBy.push_back({before, FCuts[k].Blocker});
      FBlockedBy.push_back({after, FCuts[k].Blocker});
    }
    FCutEnds.push_back(before);
    FCutEnds.push_back(after);
    FPieces.push_back({fi, from, at, along.Length()});
    from = at;
    c = last + 1;
  }
  FEndPos.push_back(pts.back());
  FPieces.push_back({fi, from, along.Length(), along.Length()});
}

// The node figures numbered past the ends, and the ends' own grid.
void TGraphBuild::GridEnds() {
  FEnds = int32_t(FEndPos.size());
  for (TFeat& t : FFeats)
    if (t.Role == Node) t.Elem += FEnds;
  std::vector<QRectF> eBoxes;
  eBoxes.reserve(FEndPos.size());
  for (const QPointF& p : FEndPos) eBoxes.emplace_back(p, QSizeF(0, 0));
  FEndGrid = TGrid(FExtent, FMinCell, FTotal);
  FEndGrid.Fill(eBoxes);
}

// Ends touching an open switch stay apart, each on its own node, as do the
// ends made by cuts.
void TGraphBuild::BlockEndsAtSwitches() {
  const double d = FD;
  FBlocked.assign(FEndPos.size(), 0);
  for (int32_t e : FCutEnds) FBlocked[size_t(e)] = 2;
  for (size_t e = 0; e < FEndPos.size(); ++e) {
    if (FBlocked[e]) continue;
    const QPointF p = FEndPos[e];
    FBlockerGrid.Visit(p.x(), p.y(), p.x(), p.y(), [&](int32_t b) {
      if (FFeats[FBlockerFeat[b]].F->DistanceTo(p) <= d) {
        FBlocked[e] = 1;
        FBlockedBy.push_back({int32_t(e), FBlockerFeat[b]});
      }
    });
  }
}

// The other ends join each other within the join distance, and the node
// figures they touch.
void TGraphBuild::JoinEnds() {
  const double d = FD, d2 = d * d;
  FJoins = TJoins(FEndPos.size() + FJunctionFeat.size());
  for (size_t e = 0; e < FEndPos.size(); ++e) {
    if (FBlocked[e]) continue;
    const QPointF p = FEndPos[e];
    FEndGrid.Visit(p.x() - d, p.y() - d, p.x() + d, p.y() + d, [&](int32_t o) {
      if (size_t(o) <= e || FBlocked[o]) return;
      const double dx = FEndPos[o].x() - p.x(), dy = FEndPos[o].y() - p.y();
      if (dx * dx + dy * dy <= d2) FJoins.Join(int32_t(e), o);
    });
    FJunctionGrid.Visit(p.x(), p.y(), p.x(), p.y(), [&](int32_t j) {
      if (FFeats[FJunctionFeat[j]].F->DistanceTo(p) <= d) FJoins.Join(int32_t(e), FEnds + j);
    });
  }
}

// A point figure touching another node's figure joins it.
void TGraphBuild::JoinTouchingPoints() {
  const double d = FD;
  for (size_t j = 0; j < FJunctionFeat.size(); ++j) {
    const THostFeature& f = *FFeats[FJunctionFeat[j]].F;
    if (f.Geometry() != TGeometryType::Point) continue;
    const QPointF p = f.Points().front();
    FJunctionGrid.Visit(p.x(), p.y(), p.x(), p.y(), [&](int32_t o) {
      if (size_t(o) != j && FFeats[FJunctionFeat[o]].F->DistanceTo(p) <= d) FJoins.Join(FEnds + int32_t(j), FEnds + o);
    });
  }
}

// The ribs and the nodes' items in feature order: each piece of a line a
// rib between the nodes of its ends, each node figure an item of its node.
// Nodes are numbered as their first element comes.
void TGraphBuild::MakeParts(std::vector<TItem>& items, std::vector<QPointF>& nodePos, std::vector<int32_t>& ribItem,
                            std::vector<int32_t>& ribEnds) {
  FNodeOf.assign(FEndPos.size() + FJunctionFeat.size(), -1);
  std::sort(FBlockedBy.begin(), FBlockedBy.end());
  ribEnds.reserve(FPieces.size() * 2);
  size_t piece = 0;
  for (size_t i = 0; i < FFeats.size(); ++i) {
    const TFeat& t = FFeats[i];
    if (t.Role == Rib) {
      // A line's pieces in order along it; its ends are consecutive.
      int32_t e = t.Elem;
      for (; piece < FPieces.size() && FPieces[piece].Feat == int32_t(i); ++piece) {
        ribItem.push_back(PieceItem(i, FPieces[piece], items));
        for (int32_t end = 0; end < 2; ++end, ++e) ribEnds.push_back(EndNode(e, nodePos));
      }
    } else if (t.Role == Node) {
      const QRectF b = t.F->BoundsRect();
      FNodeItems.push_back(
          {NodeOf(t.Elem, t.F->Geometry() == TGeometryType::Point ? t.F->Points().front() : b.center(), nodePos),
           int32_t(i)});
    }
  }
}

// A rib's item: the line's own when the piece is the whole line or its
// first, a copy for a later piece, each naming its piece.
int32_t TGraphBuild::PieceItem(size_t feat, const TPiece& pc, std::vector<TItem>& items) {
  const double length = pc.Length;
  int32_t item = int32_t(feat);
  if (pc.From > 0 || pc.To < length) {
    const double from = length > 0 ? pc.From / length : 0, to = length > 0 ? pc.To / length : 1;
    if (pc.From > 0) {
      const TItem whole = items[feat];
      item = int32_t(items.size());
      items.push_back(whole);
    }
    items[size_t(item)].From = from;
    items[size_t(item)].To = to;
  }
  return item;
}

int32_t TGraphBuild::NodeOf(int32_t elem, const QPointF& pos, std::vector<QPointF>& nodePos) {
  const int32_t root = FJoins.Root(elem);
  if (FNodeOf[root] < 0) {
    FNodeOf[root] = int32_t(nodePos.size());
    nodePos.push_back(pos);
  }
  return FNodeOf[root];
}

// The node of a rib's end; a blocked end's node has the switches that block it as items.
int32_t TGraphBuild::EndNode(int32_t e, std::vector<QPointF>& nodePos) {
  const int32_t nd = NodeOf(e, FEndPos[e], nodePos);
  if (FBlocked[e]) {
    auto it = std::lower_bound(FBlockedBy.begin(), FBlockedBy.end(), std::make_pair(e, -1));
    for (; it != FBlockedBy.end() && it->first == e; ++it) FNodeItems.push_back({nd, it->second});
  }
  return nd;
}

// The node items grouped by node, each node's in feature order.
void TGraphBuild::GroupNodeItems(size_t nodes, std::vector<int32_t>& start, std::vector<int32_t>& nodeItems) const {
  start.assign(nodes + 1, 0);
  for (const auto& [nd, item] : FNodeItems) ++start[nd + 1];
  for (size_t k = 1; k <= nodes; ++k) start[k] += start[k - 1];
  nodeItems.resize(FNodeItems.size());
  std::vector<int32_t> fill(start.begin(), start.end() - 1);
  for (const auto& [nd, item] : FNodeItems) nodeItems[fill[nd]++] = item;
}

}  // namespace

void THostGraph::Build(int32_t firstSource, int32_t lastSource) {
  Clear();
  const int32_t n = static_cast<int32_t>(FSources.size());
  const int32_t first = std::max(firstSource, 0);
  const int32_t last = lastSource < 0 || lastSource >= n ? n - 1 : lastSource;
  TGraphBuild build(std::max(FParameter, 0.0));
  build.TakeFeatures(FSources, first, last, FKeep, FItems);
  build.SortRoles();
  build.GridFigures();
  build.CutLines();
  build.GridEnds();
  build.BlockEndsAtSwitches();
  build.JoinEnds();
  build.JoinTouchingPoints();
  build.MakeParts(FItems, FNodePos, FRibItem, FRibEnds);
  const size_t nodes = FNodePos.size();
  build.GroupNodeItems(nodes, FNodeItemStart, FNodeItems);
  FNodeMark.assign(nodes, 0);
  FRibMark.assign(build.RibCount(), 0);
  MakeAdjacency();
}

void THostGraph::MakeAdjacency() {
  const size_t nodes = FNodeMark.size(), ribs = FRibMark.size();
  FNodeRibStart.assign(nodes + 1, 0);
  for (size_t r = 0; r < ribs; ++r) {
    ++FNodeRibStart[FRibEnds[2 * r] + 1];
    if (FRibEnds[2 * r + 1] != FRibEnds[2 * r]) ++FNodeRibStart[FRibEnds[2 * r + 1] + 1];
  }
  for (size_t k = 1; k <= nodes; ++k) FNodeRibStart[k] += FNodeRibStart[k - 1];
  FNodeRibs.resize(FNodeRibStart.back());
  FNodeNbrs.resize(FNodeRibStart.back());
  std::vector<int32_t> fill(FNodeRibStart.begin(), FNodeRibStart.end() - 1);
  for (size_t r = 0; r < ribs; ++r) {
    const int32_t a = FRibEnds[2 * r], b = FRibEnds[2 * r + 1];
    FNodeRibs[fill[a]] = int32_t(r);
    FNodeNbrs[fill[a]++] = b;
    if (a == b) continue;  // a loop is listed once
    FNodeRibs[fill[b]] = int32_t(r);
    FNodeNbrs[fill[b]++] = a;
  }
}

ComPtr<IGraphPart> THostGraph::NodeAtPoint(double x, double y, double distance) {
  const QPointF p(x, y);
  int32_t best = -1;
  double bestD = kInf;
  for (int32_t nd = 0; nd < NodeCount(); ++nd) {
    double dist = QLineF(p, FNodePos[nd]).length();
    for (int32_t k = FNodeItemStart[nd]; k < FNodeItemStart[nd + 1]; ++k)
      dist = std::min(dist, FItems[FNodeItems[k]].Feature->DistanceTo(p));
    if (dist <= distance && dist < bestD) {
      best = nd;
      bestD = dist;
    }
  }
  if (best < 0) return {};
  return ComPtr<IGraphPart>(Nodes(best));
}

ComPtr<IGraphPart> THostGraph::RibAtPoint(double x, double y, double distance) {
  const QPointF p(x, y);
  int32_t best = -1;
  double bestD = kInf;
  for (int32_t r = 0; r < RibCount(); ++r) {
    const double dist = FItems[FRibItem[r]].Feature->DistanceTo(p);
    if (dist <= distance && dist < bestD) {
      best = r;
      bestD = dist;
    }
  }
  if (best < 0) return {};
  return ComPtr<IGraphPart>(Ribs(best));
}

THostGraph::TParts THostGraph::Save() {
  return {FItems, FNodeItemStart, FNodeItems, FRibItem, FRibEnds, FNodeRibStart,
          FNodeRibs, FNodeNbrs, FNodeMark, FRibMark, FNodePos};
}

void THostGraph::Load(TParts&& p) {
  FItems = std::move(p.Items);
  FNodeItemStart = std::move(p.NodeItemStart);
  FNodeItems = std::move(p.NodeItems);
  FRibItem = std::move(p.RibItem);
  FRibEnds = std::move(p.RibEnds);
  FNodeRibStart = std::move(p.NodeRibStart);
  FNodeRibs = std::move(p.NodeRibs);
  FNodeNbrs = std::move(p.NodeNbrs);
  FNodeMark = std::move(p.NodeMark);
  FRibMark = std::move(p.RibMark);
  FNodePos = std::move(p.NodePos);
}

void THostGraph::KeepConnected(IGraphPart* part, bool throughMarked, int32_t stopMark) {
  if (!part) return;
  const int32_t index = part->Index();
  const bool isNode = part->IsNode();
  CheckIndex(index, isNode ? FNodeMark.size() : FRibMark.size(), "Graph.KeepConnected");
  std::vector<char> keepNode(FNodeMark.size(), 0), keepRib(FRibMark.size(), 0);
  std::vector<int32_t> stack;
  auto reach = [&](int32_t nd) {
    if (keepNode[nd]) return;
    keepNode[nd] = 1;
    if (throughMarked || FNodeMark[nd] != stopMark) stack.push_back(nd);
  };
  if (isNode) {
    reach(index);
  } else {
    keepRib[index] = 1;
    reach(FRibEnds[2 * size_t(index)]);
    reach(FRibEnds[2 * size_t(index) + 1]);
  }
  while (!stack.empty()) {
    const int32_t nd = stack.back();
    stack.pop_back();
    for (int32_t k = FNodeRibStart[nd]; k < FNodeRibStart[nd + 1]; ++k) {
      const int32_t r = FNodeRibs[k];
      if (keepRib[r]) continue;
      keepRib[r] = 1;
      if (throughMarked || FRibMark[r] != stopMark) reach(FNodeNbrs[k]);
    }
  }
  // The kept parts, numbered anew in their old order; the rest is saved.
  TParts all = Save();
  std::vector<int32_t> newNode(FNodeMark.size(), -1);
  TParts kept;
  kept.Items = all.Items;
  kept.NodeItemStart.push_back(0);
  for (size_t nd = 0; nd < keepNode.size(); ++nd) {
    if (!keepNode[nd]) continue;
    newNode[nd] = int32_t(kept.NodeMark.size());
    kept.NodeMark.push_back(all.NodeMark[nd]);
    kept.NodePos.push_back(all.NodePos[nd]);
    for (int32_t k = all.NodeItemStart[nd]; k < all.NodeItemStart[nd + 1]; ++k) kept.NodeItems.push_back(all.NodeItems[k]);
    kept.NodeItemStart.push_back(int32_t(kept.NodeItems.size()));
  }
  for (size_t r = 0; r < keepRib.size(); ++r) {
    if (!keepRib[r]) continue;
    kept.RibItem.push_back(all.RibItem[r]);
    kept.RibEnds.push_back(newNode[all.RibEnds[2 * r]]);
    kept.RibEnds.push_back(newNode[all.RibEnds[2 * r + 1]]);
    kept.RibMark.push_back(all.RibMark[r]);
  }
  if (FSaved.empty()) FSaved.push_back(std::move(all));
  Load(std::move(kept));
  MakeAdjacency();
  Record(QStringLiteral("KeepConnected %1 %2: %3 nodes, %4 ribs")
             .arg(isNode ? QStringLiteral("node") : QStringLiteral("rib"))
             .arg(index)
             .arg(NodeCount())
             .arg(RibCount()));
}

void THostGraph::Restore() {
  if (!FSaved.empty()) {
    Load(std::move(FSaved.front()));
    FSaved.clear();
    MakeAdjacency();
  }
  Record(QStringLiteral("Restore: %1 nodes, %2 ribs").arg(NodeCount()).arg(RibCount()));
}

void THostGraph::Record(const QString& line) {
  if (auto map = FMap.Get()) map->Container()->AddGraphRecord(line);
}

void THostGraph::Flash(int32_t, int32_t, int32_t, int32_t) {
  auto map = FMap.Get();
  if (!map) return;
  const auto& container = map->Container();
  // A figure that forms several parts (a switch on both sides of its
  // node) is flashed once.
  std::vector<ComPtr<THostFeature>> flashed;
  std::unordered_set<THostFeature*> seen;
  auto add = [&](THostFeature* f) {
    if (seen.insert(f).second) flashed.emplace_back(f);
  };
  for (int32_t nd = 0; nd < NodeCount(); ++nd)
    for (int32_t k = FNodeItemStart[nd]; k < FNodeItemStart[nd + 1]; ++k) add(FItems[FNodeItems[k]].Feature);
  for (int32_t r = 0; r < RibCount(); ++r) add(FItems[FRibItem[r]].Feature);
  const size_t count = flashed.size();
  container->SetFlashed(std::move(flashed));
  container->CountFlash();
  Record(QStringLiteral("Flash: %1 figures").arg(count));
  container->Redraw();
}

}  // namespace tavex::host
