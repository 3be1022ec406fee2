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
  double FX0, FY0, FCell;
  int32_t FNX, FNY;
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

void THostGraph::Build(int32_t firstSource, int32_t lastSource) {
  Clear();
  const int32_t n = static_cast<int32_t>(FSources.size());
  const int32_t first = std::max(firstSource, 0);
  const int32_t last = lastSource < 0 || lastSource >= n ? n - 1 : lastSource;
  const double d = std::max(FParameter, 0.0);

  // The features taking part, in source order and layer order; a feature
  // that two sources take counts once, with the first.
  enum TRole { Rib, Node, Blocker };
  struct TFeat {
    THostFeature* F;
    TRole Role;
    int32_t Elem;  // rib: its end 0 (end 1 follows); node: its element
  };
  std::vector<TFeat> feats;
  std::unordered_map<THostLayer*, std::vector<char>> taken;  // by layer, per feature
  for (int32_t s = first; s <= last; ++s) {
    const auto& src = FSources[s];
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
      FKeep.push_back(all[i]);
      FItems.push_back({&f, src->HostLayer().get()});
      feats.push_back({&f, role, 0});
    }
  }
  // The node figures and the open switches.
  std::vector<int32_t> junctionFeat, blockerFeat, ribFeat;
  for (size_t i = 0; i < feats.size(); ++i) {
    TFeat& t = feats[i];
    if (t.Role == Rib) {
      ribFeat.push_back(int32_t(i));
    } else if (t.Role == Node) {
      t.Elem = int32_t(junctionFeat.size());  // numbered past the ends below
      junctionFeat.push_back(int32_t(i));
    } else {
      blockerFeat.push_back(int32_t(i));
    }
  }
  // The grids: ends by their point, node figures and open switches by their
  // bounds widened by the join distance.
  // The extent by hand: QRectF::united skips empty rectangles, and an end
  // is one.
  double left = kInf, bottom = kInf, right = -kInf, top = -kInf;
  auto grow = [&](const QRectF& b) {
    left = std::min(left, b.left());
    right = std::max(right, b.right());
    bottom = std::min(bottom, b.top());
    top = std::max(top, b.bottom());
  };
  for (int32_t fi : ribFeat) {
    grow(QRectF(feats[fi].F->Points().front(), QSizeF(0, 0)));
    grow(QRectF(feats[fi].F->Points().back(), QSizeF(0, 0)));
  }
  auto box = [&](int32_t fi) { return feats[fi].F->BoundsRect().adjusted(-d, -d, d, d); };
  std::vector<QRectF> jBoxes, bBoxes, eBoxes;
  for (int32_t fi : junctionFeat) grow(jBoxes.emplace_back(box(fi)));
  for (int32_t fi : blockerFeat) grow(bBoxes.emplace_back(box(fi)));
  const QRectF extent = left <= right ? QRectF(QPointF(left, bottom), QPointF(right, top)) : QRectF(0, 0, 1, 1);
  const double minCell = std::max(2 * d, 1e-9);
  const size_t total = 2 * ribFeat.size() + jBoxes.size() + bBoxes.size();
  TGrid junctionGrid(extent, minCell, total), blockerGrid(extent, minCell, total);
  junctionGrid.Fill(jBoxes);
  blockerGrid.Fill(bBoxes);

  // The pieces of the lines: a line is cut where an open switch lies on it
  // away from its ends (ends touching a switch are kept apart below).
  struct TPiece {
    int32_t Feat;
    double From, To, Length;  // along the line
  };
  struct TCut {
    double At;
    int32_t Blocker;  // its feature
  };
  std::vector<TPiece> pieces;
  pieces.reserve(ribFeat.size());
  std::vector<std::pair<int32_t, int32_t>> blockedBy;  // (end, blocker feature)
  std::vector<int32_t> cutEnds;                          // the ends made by cuts
  std::vector<QPointF> endPos;
  endPos.reserve(ribFeat.size() * 2);
  std::vector<TCut> cuts;
  std::vector<int32_t> near;
  for (int32_t fi : ribFeat) {
    const THostFeature& f = *feats[fi].F;
    const QVector<QPointF>& pts = f.Points();
    feats[fi].Elem = int32_t(endPos.size());
    cuts.clear();
    near.clear();
    if (!blockerFeat.empty())
      for (int i = 1; i < pts.size(); ++i) {
        const QRectF seg = QRectF(pts[i - 1], pts[i]).normalized();
        blockerGrid.Visit(seg.left() - d, seg.top() - d, seg.right() + d, seg.bottom() + d,
                          [&](int32_t b) { near.push_back(b); });
      }
    std::sort(near.begin(), near.end());
    near.erase(std::unique(near.begin(), near.end()), near.end());
    if (near.empty()) {
      // Nothing to cut: the whole line, measured as a whole.
      endPos.push_back(pts.front());
      endPos.push_back(pts.back());
      pieces.push_back({fi, 0, 1, 1});
      continue;
    }
    const TAlong along(pts);
    for (int32_t b : near) {
      const THostFeature& blocker = *feats[blockerFeat[b]].F;
      if (blocker.DistanceTo(pts.front()) <= d || blocker.DistanceTo(pts.back()) <= d) continue;
      const QPointF centre = blocker.Geometry() == TGeometryType::Point ? blocker.Points().front()
                                                                           : blocker.BoundsRect().center();
      const double at = along.Project(centre);
      if (blocker.DistanceTo(along.PointAt(at)) <= d) cuts.push_back({at, blockerFeat[b]});
    }
    std::sort(cuts.begin(), cuts.end(), [](const TCut& a, const TCut& b) { return a.At < b.At; });
    double from = 0;
    endPos.push_back(pts.front());
    for (size_t c = 0; c < cuts.size();) {
      // Switches within the join distance of each other cut once.
      size_t last = c;
      while (last + 1 < cuts.size() && cuts[last + 1].At - cuts[c].At <= d) ++last;
      const double at = cuts[c].At;
      const QPointF p = along.PointAt(at);
      const int32_t before = int32_t(endPos.size()), after = before + 1;
      endPos.push_back(p);
      endPos.push_back(p);
      for (size_t k = c; k <= last; ++k) {
        blockedBy.push_back({before, cuts[k].Blocker});
        blockedBy.push_back({after, cuts[k].Blocker});
      }
      cutEnds.push_back(before);
      cutEnds.push_back(after);
      pieces.push_back({fi, from, at, along.Length()});
      from = at;
      c = last + 1;
    }
    endPos.push_back(pts.back());
    pieces.push_back({fi, from, along.Length(), along.Length()});
  }
  const int32_t ends = int32_t(endPos.size());
  for (TFeat& t : feats)
    if (t.Role == Node) t.Elem += ends;
  eBoxes.reserve(endPos.size());
  for (const QPointF& p : endPos) eBoxes.emplace_back(p, QSizeF(0, 0));
  TGrid endGrid(extent, minCell, total);
  endGrid.Fill(eBoxes);

  TJoins joins(endPos.size() + junctionFeat.size());
  // Ends touching an open switch stay apart, each on its own node.
  std::vector<char> blocked(endPos.size(), 0);
  for (int32_t e : cutEnds) blocked[size_t(e)] = 2;
  for (size_t e = 0; e < endPos.size(); ++e) {
    if (blocked[e]) continue;
    const QPointF p = endPos[e];
    blockerGrid.Visit(p.x(), p.y(), p.x(), p.y(), [&](int32_t b) {
      if (feats[blockerFeat[b]].F->DistanceTo(p) <= d) {
        blocked[e] = 1;
        blockedBy.push_back({int32_t(e), blockerFeat[b]});
      }
    });
  }
  const double d2 = d * d;
  for (size_t e = 0; e < endPos.size(); ++e) {
    if (blocked[e]) continue;
    const QPointF p = endPos[e];
    endGrid.Visit(p.x() - d, p.y() - d, p.x() + d, p.y() + d, [&](int32_t o) {
      if (size_t(o) <= e || blocked[o]) return;
      const double dx = endPos[o].x() - p.x(), dy = endPos[o].y() - p.y();
      if (dx * dx + dy * dy <= d2) joins.Join(int32_t(e), o);
    });
    junctionGrid.Visit(p.x(), p.y(), p.x(), p.y(), [&](int32_t j) {
      if (feats[junctionFeat[j]].F->DistanceTo(p) <= d) joins.Join(int32_t(e), ends + j);
    });
  }
  // A point figure touching another node's figure joins it.
  for (size_t j = 0; j < junctionFeat.size(); ++j) {
    const THostFeature& f = *feats[junctionFeat[j]].F;
    if (f.Geometry() != TGeometryType::Point) continue;
    const QPointF p = f.Points().front();
    junctionGrid.Visit(p.x(), p.y(), p.x(), p.y(), [&](int32_t o) {
      if (size_t(o) != j && feats[junctionFeat[o]].F->DistanceTo(p) <= d) joins.Join(ends + int32_t(j), ends + o);
    });
  }

  // Nodes numbered as their first element comes in feature order.
  std::vector<int32_t> nodeOf(endPos.size() + junctionFeat.size(), -1);
  auto node = [&](int32_t elem, const QPointF& pos) {
    const int32_t root = joins.Root(elem);
    if (nodeOf[root] < 0) {
      nodeOf[root] = int32_t(FNodePos.size());
      FNodePos.push_back(pos);
    }
    return nodeOf[root];
  };
  std::vector<std::pair<int32_t, int32_t>> nodeItems;  // (node, item), in feature order
  std::sort(blockedBy.begin(), blockedBy.end());
  const int32_t ribCount = int32_t(pieces.size());
  FRibEnds.reserve(size_t(ribCount) * 2);
  size_t piece = 0;
  for (size_t i = 0; i < feats.size(); ++i) {
    const TFeat& t = feats[i];
    if (t.Role == Rib) {
      // A line's pieces in order along it; its ends are consecutive.
      int32_t e = t.Elem;
      for (; piece < pieces.size() && pieces[piece].Feat == int32_t(i); ++piece) {
        const TPiece& pc = pieces[piece];
        const double length = pc.Length;
        int32_t item = int32_t(i);
        if (pc.From > 0 || pc.To < length) {
          const double from = length > 0 ? pc.From / length : 0, to = length > 0 ? pc.To / length : 1;
          if (pc.From > 0) {
            const TItem whole = FItems[i];
            item = int32_t(FItems.size());
            FItems.push_back(whole);
          }
          FItems[size_t(item)].From = from;
          FItems[size_t(item)].To = to;
        }
        FRibItem.push_back(item);
        for (int32_t end = 0; end < 2; ++end, ++e) {
          const int32_t nd = node(e, endPos[e]);
          FRibEnds.push_back(nd);
          if (!blocked[e]) continue;
          auto it = std::lower_bound(blockedBy.begin(), blockedBy.end(), std::make_pair(e, -1));
          for (; it != blockedBy.end() && it->first == e; ++it) nodeItems.push_back({nd, it->second});
        }
      }
    } else if (t.Role == Node) {
      const QRectF b = t.F->BoundsRect();
      nodeItems.push_back({node(t.Elem, t.F->Geometry() == TGeometryType::Point ? t.F->Points().front() : b.center()),
                           int32_t(i)});
    }
  }
  const size_t nodes = FNodePos.size();
  // Node items grouped by node, each node's in feature order.
  FNodeItemStart.assign(nodes + 1, 0);
  for (const auto& [nd, item] : nodeItems) ++FNodeItemStart[nd + 1];
  for (size_t k = 1; k <= nodes; ++k) FNodeItemStart[k] += FNodeItemStart[k - 1];
  FNodeItems.resize(nodeItems.size());
  {
    std::vector<int32_t> fill(FNodeItemStart.begin(), FNodeItemStart.end() - 1);
    for (const auto& [nd, item] : nodeItems) FNodeItems[fill[nd]++] = item;
  }
  FNodeMark.assign(nodes, 0);
  FRibMark.assign(size_t(ribCount), 0);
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
