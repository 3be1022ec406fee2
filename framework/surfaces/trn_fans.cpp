// What surrounds a network node: its fan of triangles, its neighbour nodes
// and the ribs that leave it, and its height error against its neighbours.

#include <cmath>

#include "framework/surfaces/triangulation.h"

namespace tavex {

namespace {

// Callers add 1 or 2 to a corner index, so values up to 4 come in: 4 becomes 1.
inline size_t FanMod3(int32_t I) { return size_t(((I % 3) + 3) % 3); }

int32_t FanIndexOf(const TTrnTriangle* T, const TTrnNode* N) {
  for (int32_t i = 0; i < 3; ++i)
    if (T->P[size_t(i)] == N) return i;
  return -1;
}

}  // namespace

// Finds a triangle with Node as a corner, and the corner's index. The match is by pointer, so a
// duplicate that shares its position with the network's node gives false.
bool TTriangulation::NodeStart(TTrnNode* Node, TTrnTriangle*& Triangle, int32_t& Index) {
  if (!Node || FTriangles->Count() == 0) return false;
  Triangle = LocateTriangle(Node->FX, Node->FY);
  if (!Triangle) return false;
  Index = FanIndexOf(Triangle, Node);
  return Index >= 0;
}

// Turns backward round the corner node, so that a forward walk from the result covers the whole
// fan. At a border node it stops at the triangle whose backward edge is open; Triangle and Index
// are changed in place.
void TTriangulation::RewindFan(TTrnTriangle*& Triangle, int32_t& Index, bool& Internal) {
  TTrnNode* v = Triangle->P[FanMod3(Index)];
  TTrnTriangle* start = Triangle;
  const int64_t guard = int64_t(FTriangles->Count()) + 3;
  Internal = false;
  for (int64_t s = 0;; ++s) {
    if (s > guard) throw ETrnInternalError(TrnInternalErrorText());
    TTrnTriangle* prev = Triangle->T[FanMod3(Index + 1)];
    if (!prev) return;
    // Back at the start, so the fan is closed. Triangle is now the one that follows the start in
    // forward order, which is as good a beginning as another in a ring.
    if (prev == start) {
      Internal = true;
      return;
    }
    Triangle = prev;
    Index = FanIndexOf(prev, v);
    if (Index < 0) throw ETrnInternalError(TrnInternalErrorText());
  }
}

// Calls Proc for the triangles round the node, with the node's index in each. Crossing edge k+2
// turns counterclockwise, as the corners are stored clockwise.
bool TTriangulation::EnumerateTrianglesForNodeInTriangle(TTrnTriangle* Triangle, int32_t NodeIndexInTriangle,
                                                         const TEnumerateTrianglesProc& Proc, bool* IsInternalNode) {
  if (IsInternalNode) *IsInternalNode = false;
  if (!Proc || !Triangle || NodeIndexInTriangle < 0 || NodeIndexInTriangle > 2) return false;
  TTrnTriangle* t = Triangle;
  int32_t k = NodeIndexInTriangle;
  bool internal = false;
  RewindFan(t, k, internal);
  TTrnNode* v = t->P[size_t(k)];
  TTrnTriangle* first = t;
  const int64_t guard = int64_t(FTriangles->Count()) + 3;
  for (int64_t s = 0;; ++s) {
    if (s > guard) throw ETrnInternalError(TrnInternalErrorText());
    // The link to the next triangle is read after Proc returns, so a callback that changes links
    // would steer the walk. DeleteNodeInTriangle therefore collects the fan first and alters it
    // afterwards.
    Proc(t, k);
    TTrnTriangle* next = t->T[FanMod3(k + 2)];
    if (!next || next == first) break;
    t = next;
    k = FanIndexOf(t, v);
    if (k < 0) throw ETrnInternalError(TrnInternalErrorText());
  }
  if (IsInternalNode) *IsInternalNode = internal;
  return true;
}

bool TTriangulation::EnumerateTrianglesForNode(TTrnNode* Node, const TEnumerateTrianglesProc& Proc,
                                               bool* IsInternalNode) {
  if (IsInternalNode) *IsInternalNode = false;
  TTrnTriangle* t = nullptr;
  int32_t k = 0;
  if (!NodeStart(Node, t, k)) return false;
  return EnumerateTrianglesForNodeInTriangle(t, k, Proc, IsInternalNode);
}

// Reports the edges at the node, hard or not, with the far node, a triangle and the edge's index
// in it. A border fan of 3 triangles yields 4 edges, an inner fan of 3 yields 3.
bool TTriangulation::EnumerateAllRibsForNodeInTriangle(TTrnTriangle* Triangle, int32_t NodeIndexInTriangle,
                                                       const TEnumerateAllRibsProc& Proc) {
  if (!Proc || !Triangle || NodeIndexInTriangle < 0 || NodeIndexInTriangle > 2) return false;
  bool first = true, internal = false;
  TTrnNode* v = Triangle->P[size_t(NodeIndexInTriangle)];
  return EnumerateTrianglesForNodeInTriangle(
      Triangle, NodeIndexInTriangle,
      [&](TTrnTriangle* t, int32_t k) {
        if (first) {
          first = false;
          // A border node's open rib comes first; an inner fan closes, so
          // that rib is reported as the last triangle's.
          if (!t->T[FanMod3(k + 1)]) Proc(v, t->P[FanMod3(k + 2)], t, int32_t(FanMod3(k + 1)));
        }
        Proc(v, t->P[FanMod3(k + 1)], t, int32_t(FanMod3(k + 2)));
      },
      &internal);
}

bool TTriangulation::EnumerateAllRibsForNode(TTrnNode* Node, const TEnumerateAllRibsProc& Proc) {
  TTrnTriangle* t = nullptr;
  int32_t k = 0;
  if (!NodeStart(Node, t, k)) return false;
  return EnumerateAllRibsForNodeInTriangle(t, k, Proc);
}

bool TTriangulation::EnumerateNodesForNodeInTriangle(TTrnTriangle* Triangle, int32_t NodeIndexInTriangle,
                                                     const TEnumerateNodesProc& Proc) {
  if (!Proc) return false;
  return EnumerateAllRibsForNodeInTriangle(Triangle, NodeIndexInTriangle,
                                           [&](TTrnNode*, TTrnNode* n, TTrnTriangle*, int32_t) { Proc(n); });
}

bool TTriangulation::EnumerateNodesForNode(TTrnNode* Node, const TEnumerateNodesProc& Proc) {
  TTrnTriangle* t = nullptr;
  int32_t k = 0;
  if (!NodeStart(Node, t, k)) return false;
  return EnumerateNodesForNodeInTriangle(t, k, Proc);
}

// Narrows the edges down to those with a hard rib. False can mean that the node has none or that
// it is not in the network.
bool TTriangulation::EnumerateRibsForNode(TTrnNode* Node, const TEnumerateRibsProc& Proc) {
  if (!Proc) return false;
  bool any = false;
  EnumerateAllRibsForNode(Node, [&](TTrnNode*, TTrnNode*, TTrnTriangle* t, int32_t r) {
    if (TTrnRib* rib = t->R[size_t(r)]) {
      Proc(rib);
      any = true;
    }
  });
  return any;
}

// Compares the node's height with the mean of its neighbours, weighted by 1/distance. Neighbours
// at distances 1 and 2 with heights 10 and 40 give (10 + 20) / 1.5 = 20; a node at 17 gets the
// error 3, positive when the neighbours lie higher.
void TTriangulation::CalculateNodeInTriangleZError(TTrnTriangle* Triangle, int32_t NodeIndexInTriangle) {
  TTrnNode* v = Triangle->P[FanMod3(NodeIndexInTriangle)];
  double sw = 0, swz = 0;
  EnumerateNodesForNodeInTriangle(Triangle, NodeIndexInTriangle, [&](TTrnNode* n) {
    const double d = std::hypot(double(n->FX) - v->FX, double(n->FY) - v->FY);
    // A neighbour at zero distance would have an infinite weight.
    if (!(d > 0)) return;
    sw += 1 / d;
    swz += n->FZ / d;
  });
  v->FZError = sw > 0 ? int32_t(std::nearbyint(swz / sw - v->FZ)) : 0;
}

// A node that NodeStart does not find keeps the error it had.
void TTriangulation::CalculateNodeZError(TTrnNode* Node) {
  TTrnTriangle* t = nullptr;
  int32_t k = 0;
  if (NodeStart(Node, t, k)) CalculateNodeInTriangleZError(t, k);
}

void TTriangulation::CalculateAllZErrors() {
  for (int32_t i = 0; i < FNodes->Count(); ++i) CalculateNodeZError(FNodes->GetItem(i));
}

}  // namespace tavex

namespace tavex {

// ---------------------------------------------------------------------------
// Node deletion

bool TTriangulation::DeleteNode(TTrnNode* Node) {
  TTrnTriangle* t = nullptr;
  int32_t k = 0;
  if (!NodeStart(Node, t, k)) return false;
  return DeleteNodeInTriangle(t, k);
}

// Removes a node in two stages: flips first take triangles away from its fan, then the remaining
// ones are merged or dropped. An inner node leaves one triangle in place of three; a border node
// leaves its outer neighbours on the hull.
bool TTriangulation::DeleteNodeInTriangle(TTrnTriangle* Triangle, int32_t NodeIndexInTriangle) {
  if (!Triangle || NodeIndexInTriangle < 0 || NodeIndexInTriangle > 2) return false;
  TTrnNode* v = Triangle->P[size_t(NodeIndexInTriangle)];
  TUndoManager* m = GetUndoManager();
  TUndoManager::Lock(m);
  // The destructor releases the undo lock on every return below and on exceptions.
  struct TUnlock {
    TUndoManager* M;
    ~TUnlock() { TUndoManager::Unlock(M); }
  } unlock{m};

  std::vector<TTrnTriangle*> fan;
  bool internal = false;
  if (!EnumerateTrianglesForNodeInTriangle(
          Triangle, NodeIndexInTriangle, [&](TTrnTriangle* t, int32_t) { fan.push_back(t); }, &internal))
    return false;

  // Lower the degree by flipping the edges at v while a flip is possible.
  for (bool flipped = true; flipped;) {
    flipped = false;
    // An inner fan has one more edge to try, between its last and first triangle: with 5 triangles
    // k starts at 4, at a border at 3. The fan shrinks during the loop, so k is checked against
    // the current size.
    for (int32_t k = int32_t(fan.size()) + (internal ? 1 : 0) - 2; k >= 0; --k) {
      const int32_t count = int32_t(fan.size());
      if (count <= 3 || k >= count) continue;
      const int32_t next = (k + 1) % count;
      if (!FlipEdge(fan[size_t(k)], fan[size_t(next)], true)) continue;
      // After the flip the first triangle passed still holds v and the second has lost it, so the
      // second leaves the fan.
      fan.erase(fan.begin() + next);
      flipped = true;
    }
  }

  auto removeRib = [&](TTrnTriangle* T, int32_t E) {
    TTrnRib* r = T->R[FanMod3(E)];
    if (!r) return;
    T->R[FanMod3(E)] = nullptr;
    // The neighbour's pointer to the rib is cleared too. A second call from that side then finds
    // nothing, and the rib is removed from FRibs once.
    if (TTrnTriangle* n = T->T[FanMod3(E)])
      for (auto& x : n->R)
        if (x == r) x = nullptr;
    ChangeNetwork(FRibs.get(), [&] { FRibs->Remove(r); });
  };
  auto removeTriangle = [&](TTrnTriangle* T) { ChangeNetwork(FTriangles.get(), [&] { FTriangles->Remove(T); }); };

  if (internal) {
    if (fan.size() != 3) return false;
    TTrnTriangle* t0 = fan[0];
    const int32_t k = FanIndexOf(t0, v);
    TTrnNode* x = t0->P[FanMod3(k + 1)];
    TTrnNode* y = t0->P[FanMod3(k + 2)];
    // The two other fan triangles and their outer edges (opposite v).
    TTrnTriangle* ty = nullptr;  // holds y and the far vertex
    TTrnTriangle* tx = nullptr;  // holds the far vertex and x
    for (TTrnTriangle* t : {fan[1], fan[2]})
      (FanIndexOf(t, y) >= 0 ? ty : tx) = t;
    if (!tx || !ty) throw ETrnInternalError(TrnInternalErrorText());
    const int32_t ky = FanIndexOf(ty, v), kx = FanIndexOf(tx, v);
    TTrnNode* z = ty->P[FanMod3(ky + 1)] == y ? ty->P[FanMod3(ky + 2)] : ty->P[FanMod3(ky + 1)];
    // Drops the ribs on the edges that meet at v. The edge opposite v in each triangle is skipped,
    // because it survives as a side of the merged triangle.
    for (int32_t e = 0; e < 3; ++e) {
      if (e != k) removeRib(t0, e);
      if (e != ky) removeRib(ty, e);
      if (e != kx) removeRib(tx, e);
    }
    TTrnTriangle* outY = ty->T[FanMod3(ky)];
    TTrnRib* ribY = ty->R[FanMod3(ky)];
    TTrnTriangle* outX = tx->T[FanMod3(kx)];
    TTrnRib* ribX = tx->R[FanMod3(kx)];
    // t0 = (z, x, y): edge k+1 is y–z, edge k+2 is z–x.
    t0->P[FanMod3(k)] = z;
    // Corner v is replaced by z, so t0 covers the area of all three. Edge k, between x and y,
    // keeps its neighbour and rib; the other two sides come from ty and tx.
    t0->T[FanMod3(k + 1)] = outY;
    t0->R[FanMod3(k + 1)] = ribY;
    t0->T[FanMod3(k + 2)] = outX;
    t0->R[FanMod3(k + 2)] = ribX;
    if (outY)
      for (auto& n : outY->T)
        if (n == ty) n = t0;
    if (outX)
      for (auto& n : outX->T)
        if (n == tx) n = t0;
    ty->T = {nullptr, nullptr, nullptr};
    tx->T = {nullptr, nullptr, nullptr};
    removeTriangle(ty);
    removeTriangle(tx);
  } else {
    // If the edge opposite v is itself on the hull, there is no triangle behind it to take over
    // the border, and the deletion is refused.
    for (TTrnTriangle* t : fan)
      if (!t->T[FanMod3(FanIndexOf(t, v))]) return false;
    for (size_t i = 0; i < fan.size(); ++i) {
      TTrnTriangle* t = fan[i];
      const int32_t k = FanIndexOf(t, v);
      if (TTrnTriangle* outer = t->T[FanMod3(k)])
        for (auto& n : outer->T)
          if (n == t) n = nullptr;
      // The ribs at v: both edges of the first, the forward one of the rest.
      if (i == 0) removeRib(t, k + 1);
      // The backward edge of a later triangle is the forward edge of the one before, so its rib
      // has gone already. This has to precede the clearing of t->T, through which removeRib
      // reaches the neighbour.
      removeRib(t, k + 2);
      for (TTrnTriangle* n : t->T)
        if (n)
          for (auto& back : n->T)
            if (back == t) back = nullptr;
      t->T = {nullptr, nullptr, nullptr};
    }
    for (TTrnTriangle* t : fan) removeTriangle(t);
  }
  // The grid may still point at removed triangles, so it is dropped as a whole. CacheTriangle does
  // not refill a grid of size 0, and lookups start from the triangle list instead.
  FCacheSize = 0;
  FCache.clear();
  // The node goes last, when no triangle of its former fan refers to it any more.
  ChangeNetwork(FNodes.get(), [&] { FNodes->Remove(v); });
  SetModified(true);
  return true;
}

}  // namespace tavex
