/*
 * Turns outlines and polylines into a planar graph of nodes and ribs and reads normalized rings
 * back from it. InsertContour merges near points into nodes and puts the segments on a stack;
 * ProceedStack splits them at nodes and crossings into ribs, which count their uses by each
 * polygon. BuildTopology must then fill the nodes' rib lists, which RemoveSuperfluousNodes and
 * TraceRings work on and TraceRings empties. Nodes are looked up in a hash grid while contours are
 * gathered and in a region tree afterwards. FFound, FFound2 and FNodeList are shared scratch
 * lists, valid only until the next call that refills them.
 */
#include "framework/figures/geometric_net.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "core/angles/directions.h"
#include "core/geometry/intersections.h"
#include "core/geometry/rects.h"

namespace tavex {

namespace {

QString BadPolygonIndexText(int32_t Index) {
  return QStringLiteral("Недопустимый номер полигона (%1)").arg(Index);
}

TModelPoint Minus(const TModelPoint& A, const TModelPoint& B) { return {A.X - B.X, A.Y - B.Y}; }
double Dot(const TModelPoint& A, const TModelPoint& B) { return A.X * B.X + A.Y * B.Y; }

// The value at coordinate C along a segment whose ends have coordinates
// C1, C2 and values V1, V2; false when the segment does not vary in C.
bool InterpolateAlong(double C1, double C2, double V1, double V2, double C, double& V) {
  // Equal coordinates C1 and C2 make t infinite or not a number, which the next line refuses. For
  // C1 = 0, C2 = 10, V1 = 5, V2 = 15 and C = 4, t is 0.4 and V is 9.
  const double t = (C - C1) / (C2 - C1);
  if (!std::isfinite(t)) return false;
  V = V1 + (V2 - V1) * t;
  return std::isfinite(V);
}

// The height or measure of a crossing point X of rib F-T and segment A-B.
double CrossingValue(const TModelPoint& X, const TModelPoint& F, const TModelPoint& T,
                     const TModelPoint& A, const TModelPoint& B, double VF, double VT, double VA,
                     double VB) {
  // Four equal values are returned as they are, so a constant height picks up no rounding error.
  if (VF == VT && VT == VA && VA == VB) return VF;
  double v1, v2;
  // Both segments must vary in X for this way, else both in Y. For rib (0,0)-(4,4) with values 0
  // and 8 and segment (0,4)-(4,0) with 2 at both ends, the crossing at X = 2 gets 4 and 2, so 3.
  if (InterpolateAlong(F.X, T.X, VF, VT, X.X, v1) && InterpolateAlong(A.X, B.X, VA, VB, X.X, v2)) {
    return (v1 + v2) / 2;
  }
  if (InterpolateAlong(F.Y, T.Y, VF, VT, X.Y, v1) && InterpolateAlong(A.Y, B.Y, VA, VB, X.Y, v2)) {
    return (v1 + v2) / 2;
  }
  // Reached, for example, when one segment is horizontal and the other vertical: no axis serves
  // both, so the mean of the four ends is taken.
  return (VF + VT + VA + VB) / 4;
}

// Keeps the order of the remaining ribs, which matters because the traversal lets the first of
// equal candidates win. A rib that is not in the list is ignored.
void EraseRib(std::vector<TGeomNetRib*>& Ribs, const TGeomNetRib* Rib) {
  auto it = std::find(Ribs.begin(), Ribs.end(), Rib);
  if (it != Ribs.end()) Ribs.erase(it);
}

// The rings traced so far with their boxes. A horizontal ray misses a ring
// whose box lies above or below the point, and crosses a ring wholly to the
// left of the point an even number of times, so only rings whose box holds
// the point decide the parity. The nodes are walked from the left, so a ring
// ending left of the current start never decides again and leaves the active
// list: the test stays near linear in the number of rings.
class TNetRings {
 public:
  // The rings live in the caller's vector. FBoxes and FBands run parallel to it, and FActive holds
  // indexes into all three, so rings may be added only through Add.
  explicit TNetRings(std::vector<std::vector<TGeomNetNode*>>& Rings) : FRings(Rings) {}

  void Add(std::vector<TGeomNetNode*> Ring) {
    // Reads the first node, so the ring must not be empty.
    TBox box{Ring.front()->P().X, Ring.front()->P().Y, Ring.front()->P().X, Ring.front()->P().Y};
    for (const TGeomNetNode* node : Ring) {
      const TModelPoint& p = node->P();
      box.Left = std::min(box.Left, p.X);
      box.Right = std::max(box.Right, p.X);
      box.Bottom = std::min(box.Bottom, p.Y);
      box.Top = std::max(box.Top, p.Y);
    }
    FBoxes.push_back(box);
    // The size before the push below is the index the new ring will get.
    FActive.push_back(FRings.size());
    FBands.emplace_back();
    FRings.push_back(std::move(Ring));
  }

  // Drops the rings that lie wholly left of X; X never decreases.
  void SweepTo(double X) {
    // A dropped ring does not come back, which is why the caller must pass the X of its starting
    // nodes in ascending order. A ring ending exactly at X stays.
    std::erase_if(FActive, [&](size_t i) { return FBoxes[i].Right < X; });
  }

  // Whether P lies inside an odd number of the rings (crossings to the left).
  bool Inside(const TModelPoint& P) {
    bool inside = false;
    for (size_t i : FActive) {
      const TBox& box = FBoxes[i];
      if (P.Y < box.Bottom || P.Y > box.Top || P.X < box.Left || P.X > box.Right) continue;
      int32_t crossings = 0;
      const auto cross = [&](const TModelPoint& a, const TModelPoint& b) {
        // An end lying at P.Y counts as above. With P.Y = 1 the edge from Y 0 to 1 is crossed and
        // the next one from 1 to 2 is not, so a vertex on the ray counts once. Horizontal edges
        // leave here too, so the division below has no zero divisor.
        if ((a.Y >= P.Y) == (b.Y >= P.Y)) return;
        const double x = a.X + (P.Y - a.Y) * (b.X - a.X) / (b.Y - a.Y);
        if (std::isfinite(x) && x < P.X) ++crossings;
      };
      // A large ring (the outline of a union, say) holds the points of most
      // later tests: its edges are banded at its first test instead of
      // walked at each.
      if (!FBands[i] && FRings[i].size() > 64) {
        const std::vector<TGeomNetNode*>& ring = FRings[i];
        FBands[i] = std::make_unique<TEdgeBands>();
        // The last edge leads from the last node back to the first, since a ring does not repeat
        // its start.
        for (size_t j = 0; j < ring.size(); ++j) FBands[i]->Add(ring[j]->P(), ring[j + 1 == ring.size() ? 0 : j + 1]->P());
        FBands[i]->Build();
      }
      if (FBands[i]) {
        // cross tests the height of each edge it is handed, so edges of the band that do not reach
        // P.Y change nothing.
        FBands[i]->ForEachAt(P.Y, [&](const TEdgeBands::TEdge& e) { cross(e.A, e.B); });
      } else {
        const std::vector<TGeomNetNode*>& ring = FRings[i];
        const size_t n = ring.size();
        for (size_t j = 0; j < n; ++j) cross(ring[j]->P(), ring[j + 1 == n ? 0 : j + 1]->P());
      }
      // Parity is taken over the rings: a point in an outline is inside, a point in a hole of that
      // outline lies in two rings and is outside.
      if (crossings % 2 == 1) inside = !inside;
    }
    return inside;
  }

 private:
  struct TBox {
    double Left, Bottom, Right, Top;
  };
  std::vector<std::vector<TGeomNetNode*>>& FRings;
  std::vector<TBox> FBoxes;
  std::vector<std::unique_ptr<TEdgeBands>> FBands;
  std::vector<size_t> FActive;
};

// Segments by their boxes for a sweep from the left: Visit(S, T) is called
// for every pair whose boxes overlap, S the one that starts further left.
struct TSweptSegment {
  TModelRect Box;
  // Position in the caller's own array. The sweeps sort the segments, so the place in this vector
  // says nothing.
  size_t Index;
};

template <class F>
void SweepOverlappingBoxes(std::vector<TSweptSegment>& Segments, F&& Visit) {
  std::sort(Segments.begin(), Segments.end(),
            [](const TSweptSegment& a, const TSweptSegment& b) { return a.Box.Xmin < b.Box.Xmin; });
  // Holds pointers into Segments, so Visit must not add to or reorder that vector.
  std::vector<const TSweptSegment*> active;
  for (const TSweptSegment& w : Segments) {
    // The comparison is strict, as is the one in Y below: boxes that just touch still form a pair.
    std::erase_if(active, [&](const TSweptSegment* a) { return a->Box.Xmax < w.Box.Xmin; });
    for (const TSweptSegment* a : active) {
      if (a->Box.Ymax < w.Box.Ymin || w.Box.Ymax < a->Box.Ymin) continue;
      Visit(a->Index, w.Index);
    }
    active.push_back(&w);
  }
}

// The same pairs, in no particular order, with the segments still open
// kept in horizontal bands of about twice their mean height: where many
// segments overlap in X (long spikes side by side) each one meets only
// those of its own bands. A pair is visited in the band of the higher of
// the two bottoms, which both boxes reach.
template <class F>
void SweepOverlappingBoxesBanded(std::vector<TSweptSegment>& Segments, F&& Visit) {
  double bottom = 1.7e308, top = -1.7e308, heights = 0;
  for (const TSweptSegment& s : Segments) {
    bottom = std::min(bottom, s.Box.Ymin);
    top = std::max(top, s.Box.Ymax);
    heights += s.Box.Ymax - s.Box.Ymin;
  }
  // With 100 segments of height 1 spread over 200 units of Y the band is 2 high and count is 101.
  const double band = 2 * heights / double(std::max<size_t>(Segments.size(), 1));
  const double count = std::floor((top - bottom) / band) + 1;
  // Written as a negation so that a count that is not a number also takes the plain sweep. That
  // covers an empty list and segments that are all horizontal, where the band height is 0.
  if (!(count > 1 && count <= 65536)) {
    SweepOverlappingBoxes(Segments, Visit);
    return;
  }
  // The clamp keeps the upper edge and rounding errors within the existing bands.
  const auto bandOf = [&](double Y) {
    return static_cast<size_t>(std::clamp(std::floor((Y - bottom) / band), 0.0, count - 1));
  };
  std::sort(Segments.begin(), Segments.end(),
            [](const TSweptSegment& a, const TSweptSegment& b) { return a.Box.Xmin < b.Box.Xmin; });
  std::vector<std::vector<const TSweptSegment*>> active(static_cast<size_t>(count));
  for (const TSweptSegment& w : Segments) {
    const size_t first = bandOf(w.Box.Ymin), last = bandOf(w.Box.Ymax);
    for (size_t k = first; k <= last; ++k) {
      std::vector<const TSweptSegment*>& open = active[k];
      // Only the bands this segment reaches are purged; segments that have ended may linger in
      // others until something arrives there.
      std::erase_if(open, [&](const TSweptSegment* a) { return a->Box.Xmax < w.Box.Xmin; });
      for (const TSweptSegment* a : open) {
        if (a->Box.Ymax < w.Box.Ymin || w.Box.Ymax < a->Box.Ymin) continue;
        // Without this test a pair would be visited once for each band it shares. For Y ranges
        // 0..5 and 3..9 with bands 2 high from 0, bands 1 and 2 are shared; the higher bottom is
        // 3, so band 1 alone reports the pair.
        if (bandOf(std::max(a->Box.Ymin, w.Box.Ymin)) == k) Visit(a->Index, w.Index);
      }
      open.push_back(&w);
    }
  }
}

// Also hands back t, so that ValueAt can interpolate at the same place. From (0,0) to (10,4) at Y
// = 1, t is 0.25 and X is 2.5. A horizontal segment has no single answer and yields the middle in
// X with the asked Y. Y outside the segment extrapolates.
TModelPointMZ PointAtY(const TModelPoint& P1, const TModelPoint& P2, double Y, double& t) {
  t = (Y - P1.Y) / (P2.Y - P1.Y);
  if (!std::isfinite(t)) return {(P1.X + P2.X) / 2, Y, 0, 0};
  return {P1.X + (P2.X - P1.X) * t, Y, 0, 0};
}

// A t that is not finite comes from a horizontal segment, where PointAtY took the middle; the mean
// of the two values fits that point.
double ValueAt(double V1, double V2, double t) {
  return std::isfinite(t) ? V1 + (V2 - V1) * t : (V1 + V2) / 2;
}

}  // namespace

// ---------------------------------------------------------------------------
// Edge bands

void TEdgeBands::Build() {
  FBands.clear();
  if (FEdges.empty()) return;
  for (const TEdge& e : FEdges) FYmin = std::min({FYmin, e.A.Y, e.B.Y}), FYmax = std::max({FYmax, e.A.Y, e.B.Y});
  // About one band for two edges, at least 1 and at most 65536: 100 edges get 51 bands.
  FBandCount = std::max<size_t>(1, std::min<size_t>(FEdges.size() / 2 + 1, 1 << 16));
  FBandHeight = (FYmax - FYmin) / double(FBandCount);
  // Edges that all lie at one height, or a height that is not a number, would spoil the division
  // in Band; one band then holds everything.
  if (!(FBandHeight > 0)) FBandCount = 1;
  FBands.resize(FBandCount);
  for (size_t e = 0; e < FEdges.size(); ++e) {
    const double lo = std::min(FEdges[e].A.Y, FEdges[e].B.Y);
    const double hi = std::max(FEdges[e].A.Y, FEdges[e].B.Y);
    // An edge is listed in each band it passes through, so a query at one height needs to look at
    // a single band.
    for (size_t k = Band(lo); k <= Band(hi); ++k) FBands[k].push_back(uint32_t(e));
  }
}

// The clamp puts Y = FYmax, which computes to FBandCount, into the last band, and heights outside
// the range into the nearest end band.
size_t TEdgeBands::Band(double Y) const {
  if (FBandCount <= 1) return 0;
  const double k = std::floor((Y - FYmin) / FBandHeight);
  return size_t(std::clamp(k, 0.0, double(FBandCount - 1)));
}

// ---------------------------------------------------------------------------
// Ribs

TGeomNetRib::TGeomNetRib(int32_t APolygonCount, TGeomNetNode* AFromNode, TGeomNetNode* AToNode)
    : FFromNode(AFromNode), FToNode(AToNode), FUsages(static_cast<size_t>(APolygonCount)) {
  // The rib starts with a zero count for each polygon; whoever creates it adds the uses.
  UpdateBounds();
}

void TGeomNetRib::BadIndex(int32_t Index) { throw Exception(BadPolygonIndexText(Index)); }

// Must follow any change of an end. InsertNode and RemoveSuperfluousNodes take a rib out of the
// search tree before such a change and put it back after this call.
void TGeomNetRib::UpdateBounds() { FBoundsRect = ModelRectOfCorners(FFromNode->P(), FToNode->P()); }

TModelPoint TGeomNetRib::Center() const {
  return {(FFromNode->P().X + FToNode->P().X) / 2, (FFromNode->P().Y + FToNode->P().Y) / 2};
}

// ---------------------------------------------------------------------------
// The net

// The extended-precision switch of the floating-point unit has no
// counterpart on x86-64: SSE arithmetic is always double.
TGeometricNet::TGeometricNet(int32_t APolygonCount)
    : FPolygonCount(APolygonCount > 0 ? APolygonCount : 1) {
  FNodeHeap.SetBlockSize(1 << 16);
  FRibHeap.SetBlockSize(1 << 16);
}

TGeometricNet::~TGeometricNet() = default;

// The constructor raises a count below 1 to 1, so index 0 is accepted by any net.
void TGeometricNet::CheckPolygonIndex(int32_t Index) const {
  if (Index < 0 || Index >= FPolygonCount) throw Exception(BadPolygonIndexText(Index));
}

// Closes the holes left by RemoveRib and renumbers the ribs, because FListIndex must equal the
// place in FRibs for the next removal to hit the right one.
void TGeometricNet::CompactRibs() {
  if (FRibHoles == 0) return;
  FRibs.erase(std::remove(FRibs.begin(), FRibs.end(), nullptr), FRibs.end());
  for (size_t i = 0; i < FRibs.size(); ++i) FRibs[i]->FListIndex = static_cast<int32_t>(i);
  FRibHoles = 0;
}

int32_t TGeometricNet::RibCount() {
  CompactRibs();
  return static_cast<int32_t>(FRibs.size());
}

// Compacts first, so an index is meaningful only until the next removal: with ribs 0, 1, 2 and rib
// 1 removed, the old rib 2 answers to index 1. The index itself is not checked.
TGeomNetRib* TGeometricNet::Ribs(int32_t Index) {
  CompactRibs();
  return FRibs[static_cast<size_t>(Index)].get();
}

TGeomNetRib* TGeometricNet::AddRib(TGeomNetNode* From, TGeomNetNode* To) {
  TRibPtr rib = NewIn<TGeomNetRib>(FRibHeap, FPolygonCount, From, To);
  rib->FListIndex = static_cast<int32_t>(FRibs.size());
  TGeomNetRib* result = rib.get();
  FRibs.push_back(std::move(rib));
  // While the tree is stale it is left alone: RibTreeNeeded later inserts all the ribs of the
  // list, this one included.
  if (!FRibTreeStale) FRibTree.Insert(result, tomAllowOverlay);
  return result;
}

// Removal leaves a hole that the next compaction closes, so that removing
// many ribs costs no shifting of the list each time.
void TGeometricNet::RemoveRib(TGeomNetRib* Rib) {
  // The rib has to leave the tree before the reset below destroys it, or the tree would keep a
  // dangling pointer. A stale tree does not hold it yet.
  if (!FRibTreeStale) FRibTree.Delete(Rib);
  FRibs[static_cast<size_t>(Rib->FListIndex)].reset();
  ++FRibHoles;
}

// A billionth of the longer side: an extent of 1000 by 200 gives 1e-6. Nodes merge within a region
// sized by 100 times this value, so it should be set before the first point goes in.
void TGeometricNet::SetPrecisionByBounds(const TModelRect& R) {
  FPrecision = 1e-9 * std::max(std::fabs(R.Xmax - R.Xmin), std::fabs(R.Ymax - R.Ymin));
}

// Snaps to a tenth of the precision: with 1e-6 the step is 1e-7, and 1.00000004 becomes 1. A
// precision of practically zero would make the division useless, so such points pass unchanged.
TModelPoint TGeometricNet::RoundPoint(const TModelPoint& P) const {
  if (std::fabs(FPrecision) <= 1e-12) return P;
  const auto round = [this](double C, double& R) {
    const double n = std::nearbyint(C / FPrecision * 10);
    R = n * FPrecision * 0.1;
    return std::isfinite(n) && std::isfinite(R);
  };
  TModelPoint r;
  // If either coordinate overflows, the whole point stays unrounded, so the two coordinates are
  // not treated differently.
  if (!round(P.X, r.X) || !round(P.Y, r.Y)) return P;
  return r;
}

bool TGeometricNet::GridCell(double X, double Y, int64_t& Cx, int64_t& Cy) const {
  const double x = std::floor(X / FGridCell), y = std::floor(Y / FGridCell);
  constexpr double limit = 2147483647.0;
  // GridKey keeps 32 bits for each cell number, so larger ones would collide. The negated test
  // also refuses coordinates that are not numbers.
  if (!(std::fabs(x) < limit && std::fabs(y) < limit)) return false;
  Cx = static_cast<int64_t>(x);
  Cy = static_cast<int64_t>(y);
  return true;
}

namespace {
// Column in the upper half, row in the lower: cell (1, 2) gives 0x0000000100000002. The casts to
// unsigned keep the sign bits of a negative row out of the upper half.
uint64_t GridKey(int64_t Cx, int64_t Cy) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(Cx)) << 32) | static_cast<uint32_t>(Cy);
}
}  // namespace

// The node must already be in FNodes: if its cell does not fit, StopNodeGrid moves the entire list
// to the tree, and this node has to go along.
void TGeometricNet::GridAdd(size_t NodeIndex) {
  const TModelPoint& p = FNodes[NodeIndex]->P();
  int64_t cx, cy;
  if (!GridCell(p.X, p.Y, cx, cy)) {
    StopNodeGrid();
    return;
  }
  FGridNext.resize(FNodes.size(), 0);
  uint32_t* head = GridHead(GridKey(cx, cy), true);
  // The nodes of a cell form a chain from the newest to the oldest. Numbers are stored plus one,
  // so 0 can mean the end of a chain and an empty slot.
  FGridNext[NodeIndex] = *head;
  *head = static_cast<uint32_t>(NodeIndex + 1);
}

// Open addressing with linear probing. Adding keeps the table at most half full, so the search
// loop is bound to meet an empty slot. The returned pointer is valid only until the table grows.
uint32_t* TGeometricNet::GridHead(uint64_t Key, bool Add) {
  if (Add && 2 * (FGridUsed + 1) > FGridSlots.size()) {
    // The size starts at 1024 and doubles, so it remains a power of two as the mask below
    // requires. Only the heads are moved; the chains are node numbers and stay valid. The refill
    // cannot grow the table again, since it is at least twice as large as before.
    std::vector<TGridSlot> old(std::max<size_t>(1024, 2 * FGridSlots.size()), TGridSlot{0, 0});
    old.swap(FGridSlots);
    FGridUsed = 0;
    for (const TGridSlot& slot : old) {
      if (slot.Head) *GridHead(slot.Key, true) = slot.Head;
    }
  }
  // Only a lookup can find the table empty, because adding has just made room above.
  if (FGridSlots.empty()) return nullptr;
  const size_t mask = FGridSlots.size() - 1;
  for (size_t i = (Key * 0x9E3779B97F4A7C15ull) >> 20 & mask;; i = (i + 1) & mask) {
    TGridSlot& slot = FGridSlots[i];
    if (slot.Head && slot.Key == Key) return &slot.Head;
    if (!slot.Head) {
      if (!Add) return nullptr;
      // The caller must store a non-zero head at once: a slot with head 0 still counts as free,
      // whatever its key says.
      slot.Key = Key;
      ++FGridUsed;
      return &slot.Head;
    }
  }
}

// Moves the nodes from the grid to the tree in one batch and releases the grid's memory. Must run
// before FNodeTree is searched or nodes are removed; nothing in this code switches the grid on
// again. Repeated calls cost only the test below.
void TGeometricNet::StopNodeGrid() {
  if (!FNodeGridOn) return;
  FNodeGridOn = false;
  std::vector<TGridSlot>().swap(FGridSlots);
  FGridUsed = 0;
  std::vector<uint32_t>().swap(FGridNext);
  std::vector<void*> nodes;
  nodes.reserve(FNodes.size());
  for (const auto& node : FNodes) nodes.push_back(node.get());
  FNodeTree.InsertMany(nodes);
}

// The node the tree search below would give: the nearest one whose point
// lies in the same square, the earliest of equally near ones.
TGeomNetNode* TGeometricNet::GridNodeAt(const TModelPoint& P) {
  // The square is smaller than a cell of 800 times the precision, so at most two columns and two
  // rows of cells are read.
  const TModelRect r = ModelRectAround(P, 100 * FPrecision);
  int64_t x0, y0, x1, y1;
  if (!GridCell(r.Xmin, r.Ymin, x0, y0) || !GridCell(r.Xmax, r.Ymax, x1, y1)) {
    StopNodeGrid();
    // The grid is off now, so this call goes to the tree and cannot come back here.
    return GetNodeAt(P);
  }
  TGeomNetNode* best = nullptr;
  size_t bestIndex = 0;
  double bestDistance = 0;
  for (int64_t cx = x0; cx <= x1; ++cx) {
    for (int64_t cy = y0; cy <= y1; ++cy) {
      const uint32_t* head = GridHead(GridKey(cx, cy), false);
      if (!head) continue;
      for (uint32_t i = *head; i != 0; i = FGridNext[i - 1]) {
        TGeomNetNode* node = FNodes[i - 1].get();
        const TModelPoint& q = node->P();
        if (!(q.X >= r.Xmin && q.X <= r.Xmax && q.Y >= r.Ymin && q.Y <= r.Ymax)) continue;
        const TModelPoint d = Minus(q, P);
        const double distance = Dot(d, d);
        // A chain runs from the newest node to the oldest, so a tie has to be settled explicitly
        // in favour of the lower index for the result not to depend on the order of cells.
        if (!best || distance < bestDistance || (distance == bestDistance && i - 1 < bestIndex)) {
          best = node;
          bestIndex = i - 1;
          bestDistance = distance;
        }
      }
    }
  }
  return best;
}

TGeomNetNode* TGeometricNet::GetNodeAt(const TModelPoint& P) {
  if (FNodeGridOn) {
    // The cell size follows the precision as long as the net is empty and is fixed once a node
    // exists.
    if (FNodes.empty()) FGridCell = 800 * FPrecision;
    // A precision changed after the first node no longer matches the cell size, and the grid would
    // miss neighbours; the tree then takes over. The same happens once there are ribs.
    if (FRibs.empty() && FGridCell == 800 * FPrecision && FGridCell > 0 && std::isfinite(FGridCell)) {
      return GridNodeAt(P);
    }
    StopNodeGrid();
  }
  FFound.clear();
  FNodeTree.RegionSearch(ModelRectAround(P, 100 * FPrecision), FFound, rrmTouch);
  if (FFound.empty()) return nullptr;
  // The first hit remains the answer if no distance compares as smaller, as when a distance is not
  // a number.
  TGeomNetNode* best = static_cast<TGeomNetNode*>(FFound[0]);
  if (FFound.size() == 1) return best;
  double bestDistance = UndefinedValue;
  for (void* found : FFound) {
    auto* node = static_cast<TGeomNetNode*>(found);
    const TModelPoint d = Minus(node->P(), P);
    const double distance = Dot(d, d);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = node;
    }
  }
  return best;
}

// True when P lies beside the inner part of the rib, closer than the precision, and farther than
// the precision from both ends, so that no tiny rib is split off. For a rib (0,0)-(10,0),
// precision 1e-6 and P = (4, 3e-7) the offset is 3e-7 and the rib splits. The negated comparisons
// turn values that are not numbers into false.
bool TGeometricNet::NodeSplitsRib(const TGeomNetRib* Rib, const TModelPoint& P) const {
  const TModelPoint& from = Rib->FromNode()->P();
  const TModelPoint& to = Rib->ToNode()->P();
  const double dx = to.X - from.X, dy = to.Y - from.Y;
  const double length = std::hypot(dx, dy);
  if (!(length > FPrecision)) return false;
  // The product is positive only while P lies within the circle that has the rib as its diameter,
  // which rules out points beyond the ends.
  if (!(Dot(Minus(P, from), Minus(to, P)) > 0)) return false;
  if (!(std::hypot(P.X - from.X, P.Y - from.Y) > FPrecision)) return false;
  if (!(std::hypot(P.X - to.X, P.Y - to.Y) > FPrecision)) return false;
  // The cross product divided by the length is the distance of P from the line through the rib.
  const double across = std::fabs(dy * (P.X - from.X) - dx * (P.Y - from.Y)) / length;
  return std::isfinite(across) && across < FPrecision;
}

// More lenient at the ends than NodeSplitsRib: any place strictly between them counts, however
// near to one, and an offset equal to the precision is accepted.
bool TGeometricNet::NodeOnSegment(const TModelPoint& P, const TModelPoint& A,
                                  const TModelPoint& B) const {
  const TModelPoint ab = Minus(B, A), ap = Minus(P, A);
  const double length = std::hypot(ab.X, ab.Y);
  if (!(length > 0)) return false;
  const double along = Dot(ap, ab) / length;
  if (!(along > 0 && along < length)) return false;
  const double across = std::fabs(ab.X * ap.Y - ab.Y * ap.X) / length;
  return across <= FPrecision;
}

// The conditions of NodeSplitsRib for three loose points: whether P can be left out without moving
// the line N1-N2 by the precision or more. Coinciding N1 and N2 have length 0 and give false.
bool TGeometricNet::NodeBetween(const TModelPoint& P, const TModelPoint& N1,
                                const TModelPoint& N2) const {
  const double dx = N2.X - N1.X, dy = N2.Y - N1.Y;
  const double length = std::hypot(dx, dy);
  if (!(length > FPrecision)) return false;
  if (!(Dot(Minus(P, N1), Minus(N2, P)) > 0)) return false;
  if (!(std::hypot(P.X - N1.X, P.Y - N1.Y) > FPrecision)) return false;
  if (!(std::hypot(P.X - N2.X, P.Y - N2.Y) > FPrecision)) return false;
  const double across = std::fabs(dy * (P.X - N1.X) - dx * (P.Y - N1.Y)) / length;
  return std::isfinite(across) && across < FPrecision;
}

TGeomNetNode* TGeometricNet::InsertNode(const TModelPoint& P, double AM, double AZ) {
  const TModelPoint p = RoundPoint(P);
  // A point near an existing node gets that node back, with the node's position, M and Z; the
  // values passed in are dropped.
  if (TGeomNetNode* existing = GetNodeAt(p)) {
    if (FForbidNodeDuplicates) {
      throw EForbidNodeDuplicates(QStringLiteral("Дублирующиеся узлы запрещены"));
    }
    return existing;
  }
  // The node takes Z before M, the reverse of this method's own parameters.
  FNodes.push_back(NewIn<TGeomNetNode>(FNodeHeap, p, AZ, AM));
  TGeomNetNode* node = FNodes.back().get();
  if (FNodeGridOn) {
    GridAdd(FNodes.size() - 1);
  } else {
    FNodeTree.Insert(node, tomAllowOverlay);
  }
  // A new node may land on existing ribs, and these are split so that no rib runs through a node.
  // The search refills FFound, so callers must not be iterating over that list.
  RibTreeNeeded();
  FFound.clear();
  FRibTree.RegionSearch(ModelRectAround(p, FPrecision), FFound, rrmTouch);
  for (void* found : FFound) {
    auto* rib = static_cast<TGeomNetRib*>(found);
    if (!NodeSplitsRib(rib, p)) continue;
    FComplex = true;
    // The tail takes over the old far end, so it must be made before FToNode is changed below.
    TGeomNetRib* tail = AddRib(node, rib->FToNode);
    // Both halves carry the counts of the whole rib, since each outline that used it now passes
    // along both.
    tail->FUsages = rib->FUsages;
    FRibTree.Delete(rib);
    rib->FToNode = node;
    rib->UpdateBounds();
    FRibTree.Insert(rib, tomAllowOverlay);
  }
  return node;
}

void TGeometricNet::PushSegment(TGeomNetNode* A, TGeomNetNode* B, int32_t PolygonIndex) {
  CheckPolygonIndex(PolygonIndex);
  // Two points merged into one node leave a segment without length, which is dropped.
  if (A != B) FStack.push_back({A, B, PolygonIndex});
}

void TGeometricNet::ProceedStack() {
  if (FStack.empty()) return;
  // The bulk way works only on a net without ribs. It leaves on the stack just the pieces that
  // still cross something, and the loop below inserts these one at a time.
  if (RibCount() == 0 && FRibTree.Count() == 0) ProceedStackAtOnce();
  while (!FStack.empty()) {
    // Copied and popped first, because InsertSegment pushes onto the same stack and could move its
    // storage.
    const TStackEntry entry = FStack.back();
    FStack.pop_back();
    InsertSegment(entry.A, entry.B, entry.PolygonIndex);
  }
}

// Places a node at each crossing of two waiting segments and leaves the stack as it is. The
// splitting comes later, when ProceedStack finds these nodes lying on the segments.
void TGeometricNet::NodeStackCrossings() {
  std::vector<TSweptSegment> waiting;
  waiting.reserve(FStack.size());
  for (size_t i = 0; i < FStack.size(); ++i) {
    waiting.push_back({ModelRectOfCorners(FStack[i].A->P(), FStack[i].B->P()), i});
  }
  // The crossings are gathered first: inserting a node may not disturb the sweep.
  struct TCrossing {
    // Points into FStack, which stays valid because InsertNode pushes no segments.
    const TStackEntry* S;
    const TStackEntry* T;
  };
  std::vector<TCrossing> crossings;
  SweepOverlappingBoxes(waiting, [&](size_t S, size_t T) {
    const TStackEntry& s = FStack[S];
    const TStackEntry& t = FStack[T];
    if (SegmentsCross(s.A->P(), s.B->P(), t.A->P(), t.B->P())) crossings.push_back({&s, &t});
  });
  if (crossings.empty()) return;
  // Thrown before the first crossing node is placed, so the net still has the nodes it had before.
  if (FForbidSegmentCross) throw EForbidSegmentCross(QStringLiteral("Пересечение отрезков запрещено"));
  FComplex = true;
  // The node is placed as ProceedStack would place it, the first segment
  // standing for the rib already in the net.
  for (const TCrossing& c : crossings) {
    const TModelPoint &from = c.S->A->P(), &to = c.S->B->P(), &a = c.T->A->P(), &b = c.T->B->P();
    TModelPoint x;
    // Segments that cross by the test above can still be too close to parallel for an
    // intersection; the mean of the four ends then stands in for it.
    if (!TryLinesIntersection(from, to, a, b, x)) {
      x = {(from.X + to.X + a.X + b.X) / 4, (from.Y + to.Y + a.Y + b.Y) / 4};
    }
    const double m = CrossingValue(x, from, to, a, b, c.S->A->M(), c.S->B->M(), c.T->A->M(), c.T->B->M());
    const double z = CrossingValue(x, from, to, a, b, c.S->A->Z(), c.S->B->Z(), c.T->A->Z(), c.T->B->Z());
    InsertNode(x, m, z);
  }
}

// A rib has no direction here: a segment B-A finds the rib laid as A-B.
TGeomNetRib* TGeometricNet::FindRib(TGeomNetNode* N1, TGeomNetNode* N2, std::vector<void*>& Found) {
  for (void* f : Found) {
    auto* rib = static_cast<TGeomNetRib*>(f);
    if ((rib->FFromNode == N1 && rib->FToNode == N2) ||
        (rib->FFromNode == N2 && rib->FToNode == N1)) {
      return rib;
    }
  }
  return nullptr;
}

// Returns the rib joining two nodes, adding one with zero counts if there is none, so the caller
// must add the uses. Null when both are the same node, which happens when a crossing is merged
// into an end. Refills FFound.
TGeomNetRib* TGeometricNet::RibBetween(TGeomNetNode* N1, TGeomNetNode* N2) {
  if (N1 == N2) return nullptr;
  RibTreeNeeded();
  FFound.clear();
  FRibTree.RegionSearch(InflateModelRect(ModelRectOfCorners(N1->P(), N2->P()), FPrecision), FFound,
                        rrmTouch);
  if (TGeomNetRib* rib = FindRib(N1, N2, FFound)) {
    FComplex = true;
    return rib;
  }
  return AddRib(N1, N2);
}

// Leaves the inner nodes in FNodeList in no useful order, followed by A and B, so a size of 2
// means that nothing lies between. It reads FNodeTree, so the grid must have been stopped before.
TModelRect TGeometricNet::CollectSegmentNodes(TGeomNetNode* A, TGeomNetNode* B) {
  const TModelRect region = InflateModelRect(ModelRectOfCorners(A->P(), B->P()), FPrecision);
  FNodeList.clear();
  FFound.clear();
  FNodeTree.RegionSearch(region, FFound, rrmTouch);
  for (void* found : FFound) {
    auto* node = static_cast<TGeomNetNode*>(found);
    if (node != A && node != B && NodeOnSegment(node->P(), A->P(), B->P())) FNodeList.push_back(node);
  }
  FNodeList.push_back(A);
  FNodeList.push_back(B);
  return region;
}

void TGeometricNet::OrderSegmentNodes(TGeomNetNode* A, TGeomNetNode* B, const TModelRect& Region) {
  // Sorting along the longer side of the box separates the nodes best. The list ends up in
  // ascending coordinate and not from A to B: with A at X = 5, B at X = 1 and a node at 3 it reads
  // B, node, A. That does no harm, as ribs count uses without direction.
  const bool byY = (Region.Ymax - Region.Ymin) > (Region.Xmax - Region.Xmin);
  const auto before = [byY](TGeomNetNode* a, TGeomNetNode* b) {
    return byY ? a->P().Y < b->P().Y : a->P().X < b->P().X;
  };
  // Most segments hold a node or two: sorted by insertion (stable, as the
  // sort of longer lists), which needs no buffer.
  if (FNodeList.size() <= 16) {
    for (size_t i = 1; i < FNodeList.size(); ++i) {
      TGeomNetNode* node = FNodeList[i];
      size_t j = i;
      for (; j > 0 && before(node, FNodeList[j - 1]); --j) FNodeList[j] = FNodeList[j - 1];
      FNodeList[j] = node;
    }
  } else {
    std::stable_sort(FNodeList.begin(), FNodeList.end(), before);
  }
  // A crossing node merged into a nearby node may lie beside the segment,
  // short of one end along the axis. The ends stay the ends: a piece equal
  // to the segment would cross the same rib again, and the stack would grow
  // by a piece at every turn without end.
  const bool endsOutside = !((FNodeList.front() == A && FNodeList.back() == B) ||
                             (FNodeList.front() == B && FNodeList.back() == A));
  if (endsOutside) {
    std::erase_if(FNodeList, [A, B](TGeomNetNode* n) { return n == A || n == B; });
    const bool reversed = before(B, A);
    FNodeList.insert(FNodeList.begin(), reversed ? B : A);
    FNodeList.push_back(reversed ? A : B);
  }
}

// Does one of two things with a segment: makes it a rib or adds to an existing one, or splits it
// and pushes the pieces back for another round. Crossings are looked for only when no node lies
// between the ends; otherwise each piece is tested when its turn comes.
void TGeometricNet::InsertSegment(TGeomNetNode* A, TGeomNetNode* B, int32_t PolygonIndex) {
  if (A == B) return;
  StopNodeGrid();
  RibTreeNeeded();
  const TModelRect region = CollectSegmentNodes(A, B);
  bool crossed = false;
  if (FNodeList.size() == 2) {
    // Kept apart from FFound, which InsertNode and RibBetween refill inside the loop below.
    FFound2.clear();
    FRibTree.RegionSearch(region, FFound2, rrmTouch);
    if (TGeomNetRib* same = FindRib(A, B, FFound2)) {
      // A segment laid over an existing rib only raises its count, so coinciding edges never
      // become two ribs here.
      ++same->FUsages[static_cast<size_t>(PolygonIndex)];
      return;
    }
    for (void* found : FFound2) {
      auto* rib = static_cast<TGeomNetRib*>(found);
      TGeomNetNode* from = rib->FFromNode;
      TGeomNetNode* to = rib->FToNode;
      if (!SegmentsCross(from->P(), to->P(), A->P(), B->P())) continue;
      if (FForbidSegmentCross) throw EForbidSegmentCross(QStringLiteral("Пересечение отрезков запрещено"));
      // Out of the tree before the crossing node is inserted, or InsertNode would find this rib
      // under the node and split it, while its two parts are made by hand below.
      FRibTree.Delete(rib);
      FComplex = true;
      crossed = true;
      TModelPoint x;
      if (!TryLinesIntersection(from->P(), to->P(), A->P(), B->P(), x)) {
        x = {(from->P().X + to->P().X + A->P().X + B->P().X) / 4,
             (from->P().Y + to->P().Y + A->P().Y + B->P().Y) / 4};
      }
      const double m = CrossingValue(x, from->P(), to->P(), A->P(), B->P(), from->M(), to->M(),
                                     A->M(), B->M());
      const double z = CrossingValue(x, from->P(), to->P(), A->P(), B->P(), from->Z(), to->Z(),
                                     A->Z(), B->Z());
      TGeomNetNode* node = InsertNode(x, m, z);
      for (TGeomNetRib* part : {RibBetween(from, node), RibBetween(node, to)}) {
        // Null where the crossing node was merged into that end of the rib; the other part then
        // replaces the whole rib.
        if (!part) continue;
        // Added and not assigned, because a part may coincide with a rib that already carries
        // counts.
        for (int32_t i = 0; i < FPolygonCount; ++i) part->FUsages[i] += rib->FUsages[i];
      }
      // Several crossings can merge into one node, which must appear in the list once.
      if (std::find(FNodeList.begin(), FNodeList.end(), node) == FNodeList.end()) {
        FNodeList.push_back(node);
      }
      RemoveRib(rib);
    }
  }
  OrderSegmentNodes(A, B, region);
  if (FNodeList.size() == 2) {
    // Without a crossing the search above already showed no rib between
    // the two over the same region: the rib is new.
    if (TGeomNetRib* rib = crossed ? RibBetween(FNodeList[0], FNodeList[1])
                                   : AddRib(FNodeList[0], FNodeList[1])) {
      ++rib->FUsages[static_cast<size_t>(PolygonIndex)];
    }
    return;
  }
  // The pieces go back on the stack because each may still meet other ribs or coincide with one.
  for (size_t i = 0; i + 1 < FNodeList.size(); ++i) {
    PushSegment(FNodeList[i], FNodeList[i + 1], PolygonIndex);
  }
}

// Builds the ribs of an empty net in three steps: split the segments at the known nodes, sweep the
// planned ribs for crossings, and keep those that cross nothing. The others return to the stack
// for InsertSegment.
void TGeometricNet::ProceedStackAtOnce() {
  StopNodeGrid();
  std::vector<TRibPtr> ribs;
  // The planned ribs of a node, a list through the node (its last one) and
  // previous[2 * rib + end] (the one before it at the rib's From or To end).
  std::vector<uint32_t> previous;
  struct TClearPlanned {
    std::vector<TNodePtr>& Nodes;
    // Runs on an exception too. A leftover FPlanned would refer to a rib list that no longer
    // exists and mislead the next run.
    ~TClearPlanned() {
      for (const auto& node : Nodes) node->FPlanned = 0;
    }
  } clearPlanned{FNodes};
  const auto find = [&](const TGeomNetNode* N1, const TGeomNetNode* N2) -> TGeomNetRib* {
    // Follows the chain of ribs planned at N1. Rib numbers start at 1 so that 0 can end the chain:
    // rib 3 keeps its links in previous[4] for its From end and previous[5] for its To end.
    for (uint32_t r = N1->FPlanned; r != 0;) {
      TGeomNetRib* rib = ribs[r - 1].get();
      const bool from = rib->FFromNode == N1;
      if ((from ? rib->FToNode : rib->FFromNode) == N2) return rib;
      r = previous[2 * (r - 1) + (from ? 0 : 1)];
    }
    return nullptr;
  };
  // Works on a copy, so an exception up to the clearing of FStack leaves the waiting segments in
  // place.
  std::vector<TStackEntry> stack = FStack;
  while (!stack.empty()) {
    const TStackEntry entry = stack.back();
    stack.pop_back();
    TGeomNetNode* A = entry.A;
    TGeomNetNode* B = entry.B;
    if (A == B) continue;
    const TModelRect region = CollectSegmentNodes(A, B);
    if (FNodeList.size() == 2) {
      if (TGeomNetRib* same = find(A, B)) {
        ++same->FUsages[static_cast<size_t>(entry.PolygonIndex)];
        continue;
      }
    }
    OrderSegmentNodes(A, B, region);
    if (FNodeList.size() == 2) {
      TGeomNetNode* from = FNodeList[0];
      TGeomNetNode* to = FNodeList[1];
      ribs.push_back(NewIn<TGeomNetRib>(FRibHeap, FPolygonCount, from, to));
      ++ribs.back()->FUsages[static_cast<size_t>(entry.PolygonIndex)];
      // Both old chain heads must be saved before the next statement but one overwrites them with
      // the number of the new rib.
      previous.push_back(from->FPlanned);
      previous.push_back(to->FPlanned);
      from->FPlanned = to->FPlanned = static_cast<uint32_t>(ribs.size());
      continue;
    }
    for (size_t i = 0; i + 1 < FNodeList.size(); ++i) {
      if (FNodeList[i] != FNodeList[i + 1]) stack.push_back({FNodeList[i], FNodeList[i + 1], entry.PolygonIndex});
    }
  }
  // A rib that crosses another (a crossing node merged into a nearby node
  // bent a piece) goes back on the stack, to be split one at a time.
  // A box that is not a number crosses nothing (nor does its segment).
  std::vector<TSweptSegment> boxes;
  boxes.reserve(ribs.size());
  for (size_t i = 0; i < ribs.size(); ++i) {
    const TModelRect& box = ribs[i]->BoundsRect();
    // A coordinate that is not a number would also break the ordering that the sweep's sort relies
    // on.
    if (!std::isnan(box.Xmin + box.Xmax + box.Ymin + box.Ymax)) boxes.push_back({box, i});
  }
  std::vector<bool> crossing(ribs.size(), false);
  SweepOverlappingBoxesBanded(boxes, [&ribs, &crossing](size_t S, size_t T) {
    const TGeomNetRib& s = *ribs[S];
    const TGeomNetRib& t = *ribs[T];
    if (SegmentsCross(s.FFromNode->P(), s.FToNode->P(), t.FFromNode->P(), t.FToNode->P())) {
      crossing[S] = true;
      crossing[T] = true;
    }
  });
  FStack.clear();
  FRibs.reserve(ribs.size());
  for (size_t i = 0; i < ribs.size(); ++i) {
    if (crossing[i]) continue;
    ribs[i]->FListIndex = static_cast<int32_t>(FRibs.size());
    FRibs.push_back(std::move(ribs[i]));
  }
  // Filling the tree is put off until RibTreeNeeded, so a net without crossings goes straight on
  // to its topology.
  FRibTreeStale = !FRibs.empty();
  // Popped in the order they were planned.
  for (size_t i = ribs.size(); i-- > 0;) {
    if (!crossing[i]) continue;
    for (int32_t k = 0; k < FPolygonCount; ++k) {
      // One entry for each use, so that inserting them again restores the count: a rib used twice
      // by polygon 1 returns as two segments. The entries hold nodes, and the discarded ribs are
      // freed when the method ends.
      for (int32_t n = 0; n < ribs[i]->FUsages[static_cast<size_t>(k)]; ++n) {
        FStack.push_back({ribs[i]->FFromNode, ribs[i]->FToNode, k});
      }
    }
  }
}

// Has to be called before any search of FRibTree, because after a bulk build the tree lacks the
// ribs of the list. Does nothing when the tree is current.
void TGeometricNet::RibTreeNeeded() {
  if (!FRibTreeStale) return;
  FRibTreeStale = false;
  std::vector<void*> ribs;
  ribs.reserve(FRibs.size());
  for (const auto& rib : FRibs) {
    // Removal may have left holes in the list while the tree was stale.
    if (rib) ribs.push_back(rib.get());
  }
  FRibTree.InsertMany(ribs);
}

void TGeometricNet::InsertContour(int32_t PointNumber, const TModelPoint* Points, const double* Ms,
                                  const double* Zs, int32_t PolyIndex, bool Closed) {
  // The index is checked before the point count, so a wrong one throws even for a contour that
  // would be ignored.
  CheckPolygonIndex(PolyIndex);
  // A closed contour needs 3 points and an open one 2; anything shorter is skipped silently.
  if (!Points || PointNumber < (Closed ? 3 : 2)) return;
  const auto value = [](const double* V, int32_t i) { return V ? V[i] : 0.0; };
  TGeomNetNode* first = InsertNode(Points[0], value(Ms, 0), value(Zs, 0));
  TGeomNetNode* previous = first;
  for (int32_t i = 1; i < PointNumber; ++i) {
    // Nodes enter the net at once, while segments wait on the stack until ProceedStack runs.
    TGeomNetNode* node = InsertNode(Points[i], value(Ms, i), value(Zs, i));
    PushSegment(previous, node, PolyIndex);
    previous = node;
  }
  // If the last point repeats the first, both are one node and PushSegment drops the closing
  // segment.
  if (Closed) PushSegment(previous, first, PolyIndex);
}

void TGeometricNet::InsertContour(const TModelPointDynArray& Poly, int32_t PolyIndex, bool Closed) {
  InsertContour(Poly, nullptr, nullptr, PolyIndex, Closed);
}

void TGeometricNet::InsertContour(const TModelPointDynArray& Poly, const TDoubleDynArray* Ms,
                                  int32_t PolyIndex, bool Closed) {
  InsertContour(Poly, Ms, nullptr, PolyIndex, Closed);
}

void TGeometricNet::InsertContour(const TModelPointDynArray& Poly, const TDoubleDynArray* Ms,
                                  const TDoubleDynArray* Zs, int32_t PolyIndex, bool Closed) {
  // Value arrays shorter than the points are not read past their end.
  const auto usable = [&Poly](const TDoubleDynArray* V) {
    // A short array counts as missing as a whole, so each point of the contour gets 0 and not just
    // those past its end.
    return V && V->size() >= Poly.size() ? V->data() : nullptr;
  };
  InsertContour(static_cast<int32_t>(Poly.size()), Poly.data(), usable(Ms), usable(Zs), PolyIndex,
                Closed);
}

void TGeometricNet::InsertContours(int32_t PartNumber, const int32_t* PartCounts,
                                   const TModelPoint* Points, const double* Ms, const double* Zs,
                                   int32_t PolyIndex, bool Closed) {
  if (!Points || !PartCounts) return;
  int32_t start = 0;
  for (int32_t part = 0; part < PartNumber; ++part) {
    InsertContour(PartCounts[part], Points + start, Ms ? Ms + start : nullptr,
                  Zs ? Zs + start : nullptr, PolyIndex, Closed);
    // Parts lie one after another: counts {4, 3} start at 0 and 4. A part too short to be inserted
    // still moves the start on, and a negative count does not move it back.
    start += std::max(PartCounts[part], 0);
  }
}

void TGeometricNet::InsertContours(const TModelPointDynMatrix& Polys, const TDoubleDynMatrix* Ms,
                                   const TDoubleDynMatrix* Zs, int32_t PolyIndex, bool Closed) {
  for (size_t i = 0; i < Polys.size(); ++i) {
    // A contour without a row of values gets null and so zeros.
    InsertContour(Polys[i], Ms && i < Ms->size() ? &(*Ms)[i] : nullptr,
                  Zs && i < Zs->size() ? &(*Zs)[i] : nullptr, PolyIndex, Closed);
  }
}

// Rebuilds the rib lists of the nodes from scratch: one pass counts, so that each list is
// allocated once, and another fills. It must be repeated after ribs are inserted and after each
// trace. Compacting first leaves no hole to dereference.
void TGeometricNet::BuildTopology() {
  CompactRibs();
  for (auto& node : FNodes) {
    node->TempRibCount = 0;
    node->Ribs.clear();
  }
  for (auto& rib : FRibs) {
    ++rib->FFromNode->TempRibCount;
    ++rib->FToNode->TempRibCount;
  }
  for (auto& node : FNodes) {
    node->Ribs.reserve(static_cast<size_t>(node->TempRibCount));
    node->TempRibCount = 0;
  }
  for (auto& rib : FRibs) {
    rib->FFromNode->Ribs.push_back(rib.get());
    rib->FToNode->Ribs.push_back(rib.get());
  }
}

// Drops nodes in the middle of a straight run. Needs the lists from BuildTopology and keeps them
// correct, so that a trace can follow directly. Nets of more than two polygons are left as they
// are.
void TGeometricNet::RemoveSuperfluousNodes() {
  if (FPolygonCount > 2) return;
  StopNodeGrid();
  bool removed = false;
  for (size_t i = FNodes.size(); i-- > 0;) {
    TGeomNetNode* node = FNodes[i].get();
    // Only a node with exactly two ribs can go; at a branch or a loose end the ribs would lose
    // their joint.
    if (node->Ribs.size() != 2) continue;
    TGeomNetRib* r1 = node->Ribs[0];
    TGeomNetRib* r2 = node->Ribs[1];
    TGeomNetNode* n1 = r1->OtherNode(node);
    TGeomNetNode* n2 = r2->OtherNode(node);
    // Ribs of different counts are different boundaries (a doubled run
    // next to a single one), also for one polygon: merging them would move
    // the boundary.
    if (r1->FUsages != r2->FUsages) continue;
    if (!NodeBetween(node->P(), n1->P(), n2->P())) continue;
    // Node and ribs leave the trees before their ends change or they are destroyed, since the
    // trees hold plain pointers.
    FNodeTree.Delete(node);
    if (!FRibTreeStale) FRibTree.Delete(r1);
    // r1 is stretched over both ribs: nodes at X = 0, 1 and 2 on a line leave one rib from 0 to 2.
    // n1 already lists r1, so only the list of n2 needs mending.
    r1->FFromNode = n1;
    r1->FToNode = n2;
    r1->UpdateBounds();
    if (!FRibTreeStale) FRibTree.Insert(r1, tomAllowOverlay);
    std::replace(n2->Ribs.begin(), n2->Ribs.end(), r2, r1);
    RemoveRib(r2);
    FNodes[i].reset();
    removed = true;
  }
  // The loop leaves empty entries so that its index stays valid, and they are removed here in one
  // pass.
  if (removed) FNodes.erase(std::remove(FNodes.begin(), FNodes.end(), nullptr), FNodes.end());
}

// Keeps the ribs used an odd number of times and walks them into rings, outlines one way and holes
// the other. An index of 0 or more looks at that polygon alone, a negative one at all of them
// together. It uses up the nodes' rib lists, so a second trace without BuildTopology finds
// nothing.
void TGeometricNet::TraceRings(int32_t NormalizePolygonIndex,
                               std::vector<std::vector<TGeomNetNode*>>* Rings) {
  const int32_t k = NormalizePolygonIndex;
  if (k >= 0) CheckPolygonIndex(k);
  CompactRibs();
  for (auto& rib : FRibs) {
    int32_t count = 0;
    if (k >= 0) {
      count = rib->FUsages[static_cast<size_t>(k)];
    } else {
      // An edge shared by two polygons has counts {1, 1}: the sum 2 is even and the edge vanishes,
      // while a trace of polygon 0 alone sees 1 and keeps it. The absolute value allows for counts
      // already marked negative below.
      for (int32_t u : rib->FUsages) count += std::abs(u);
    }
    if (count % 2 == 0) {
      EraseRib(rib->FFromNode->Ribs, rib.get());
      EraseRib(rib->FToNode->Ribs, rib.get());
    }
  }
  // Nodes from the left, then from below, equal ones in list order: the
  // keys are sorted beside the nodes so that comparing reads no node.
  struct TKey {
    double X, Y;
    size_t Index;
  };
  std::vector<TKey> keys;
  keys.reserve(FNodes.size());
  for (size_t i = 0; i < FNodes.size(); ++i) keys.push_back({FNodes[i]->P().X, FNodes[i]->P().Y, i});
  const auto before = [](const TKey& a, const TKey& b) {
    return a.X < b.X || (a.X == b.X && (a.Y < b.Y || (a.Y == b.Y && a.Index < b.Index)));
  };
  // With the index the order is total, so a plain sort gives what a stable
  // one would; a coordinate that is not a number breaks that, and there the
  // stable sort stays.
  const bool numbers = std::all_of(keys.begin(), keys.end(), [](const TKey& k) {
    return !std::isnan(k.X) && !std::isnan(k.Y);
  });
  if (numbers) {
    std::sort(keys.begin(), keys.end(), before);
  } else {
    std::stable_sort(keys.begin(), keys.end(), before);
  }
  std::vector<TGeomNetNode*> order;
  order.reserve(FNodes.size());
  for (const TKey& k : keys) order.push_back(FNodes[k.Index].get());
  std::vector<std::vector<TGeomNetNode*>> rings;
  TNetRings traced(rings);
  for (TGeomNetNode* start : order) {
    // Nodes come in order of X, which is the ascending order SweepTo depends on.
    if (!start->Ribs.empty()) traced.SweepTo(start->P().X);
    while (!start->Ribs.empty()) {
      TGeomNetRib* rib = start->Ribs[0];
      double best = -UndefinedValue;
      for (TGeomNetRib* candidate : start->Ribs) {
        const TModelPoint d = Minus(candidate->OtherNode(start)->P(), start->P());
        const double length2 = Dot(d, d);
        // The squared sine of the slope with its sign: direction (0,2) gives 1, (1,1) gives 0.5
        // and (1,-1) gives -0.5. The rib rising most steeply from the leftmost node starts the
        // ring. One without length scores lowest and cannot displace another.
        const double s = length2 > 0 ? (d.Y < 0 ? -1 : 1) * d.Y * d.Y / length2 : -UndefinedValue;
        if (s > best) {
          best = s;
          rib = candidate;
        }
      }
      // Must be asked before this ring is added, since its own edges would disturb the parity. A
      // ring inside an odd number of earlier ones is a hole.
      const bool inside = traced.Inside(rib->Center());
      std::vector<TGeomNetNode*> ring{start};
      TGeomNetNode* current = start;
      for (;;) {
        // True when the finished ring runs from FFromNode to FToNode; a hole is reversed after the
        // walk, hence the comparison with inside.
        if (k >= 0 && (rib->FFromNode == current) != inside) {
          int32_t& u = rib->FUsages[static_cast<size_t>(k)];
          // Marks the rib by a negative count: 1 becomes -3. Parity is kept, so a later trace
          // selects the same ribs, and a second application gives 1 back.
          u = -2 - u;
        }
        TGeomNetNode* next = rib->OtherNode(current);
        // A rib is struck from both its nodes as soon as it is walked. Thus none is used twice,
        // and the walk must end.
        EraseRib(current->Ribs, rib);
        EraseRib(next->Ribs, rib);
        // The first return to the start closes the ring, even if further ribs leave from there;
        // the outer loop makes separate rings of those.
        if (next == start) break;
        ring.push_back(next);
        // A dead end, reached where open lines are part of the net: the chain walked so far is
        // stored as a ring.
        if (next->Ribs.empty()) break;
        const TModelPoint walked = Minus(next->P(), current->P());
        TGeomNetRib* turn = next->Ribs[0];
        // At a junction the rib with the smallest pseudo-angle from the direction just walked is
        // taken, so the choice is the same at each node and rings do not jump across one another.
        double sharpest = UndefinedValue;
        for (TGeomNetRib* candidate : next->Ribs) {
          const double a =
              PseudoAngleBetween(walked, Minus(candidate->OtherNode(next)->P(), next->P()));
          if (a < sharpest) {
            sharpest = a;
            turn = candidate;
          }
        }
        current = next;
        rib = turn;
      }
      if (inside) std::reverse(ring.begin(), ring.end());
      traced.Add(std::move(ring));
    }
  }
  if (Rings) *Rings = std::move(rings);
}

// Each ring becomes one row, and its first point is not repeated at the end. Ms and Zs, where
// given, get rows of the same length in the same order. Old contents are cleared first.
void TGeometricNet::ExtractPolygon(TModelPointDynMatrix& Points, TDoubleDynMatrix* Ms,
                                   TDoubleDynMatrix* Zs, int32_t NormalizePolygonIndex,
                                   bool /*RemoveDoubleRibs*/) {
  Points.clear();
  if (Ms) Ms->clear();
  if (Zs) Zs->clear();
  std::vector<std::vector<TGeomNetNode*>> rings;
  TraceRings(NormalizePolygonIndex, &rings);
  for (const auto& ring : rings) {
    TModelPointDynArray points;
    TDoubleDynArray ms, zs;
    for (TGeomNetNode* node : ring) {
      points.push_back(node->P());
      ms.push_back(node->M());
      zs.push_back(node->Z());
    }
    Points.push_back(std::move(points));
    if (Ms) Ms->push_back(std::move(ms));
    if (Zs) Zs->push_back(std::move(zs));
  }
}

// Runs the trace for its effect on the ribs: with an index of 0 or more the signs of that
// polygon's counts then tell the direction. The rings themselves are thrown away, and the rib
// lists are empty afterwards.
void TGeometricNet::NormalizeRibs(int32_t NormalizePolygonIndex, bool /*RemoveDoubleRibs*/) {
  TraceRings(NormalizePolygonIndex, nullptr);
}

// ---------------------------------------------------------------------------
// Points of a segment at a height

TModelPointMZ SegmentPointAtY(const TModelPoint& P1, const TModelPoint& P2, double Y) {
  double t;
  return PointAtY(P1, P2, Y, t);
}

// Fills Z and leaves M at 0. With Z1 = 10, Z2 = 20 and Y a quarter of the way up, Z is 12.5; on a
// horizontal segment it is the mean, 15.
TModelPointMZ SegmentPointAtYZ(const TModelPoint& P1, const TModelPoint& P2, double Z1, double Z2,
                               double Y) {
  double t;
  TModelPointMZ r = PointAtY(P1, P2, Y, t);
  r.Z = ValueAt(Z1, Z2, t);
  return r;
}

// The counterpart for M, with Z left at 0.
TModelPointMZ SegmentPointAtYM(const TModelPoint& P1, const TModelPoint& P2, double M1, double M2,
                               double Y) {
  double t;
  TModelPointMZ r = PointAtY(P1, P2, Y, t);
  r.M = ValueAt(M1, M2, t);
  return r;
}

// The M values come before the Z values. All of them are doubles, so a swapped pair would compile
// without notice.
TModelPointMZ SegmentPointAtYMZ(const TModelPoint& P1, const TModelPoint& P2, double M1, double M2,
                                double Z1, double Z2, double Y) {
  double t;
  TModelPointMZ r = PointAtY(P1, P2, Y, t);
  r.Z = ValueAt(Z1, Z2, t);
  r.M = ValueAt(M1, M2, t);
  return r;
}

}  // namespace tavex
