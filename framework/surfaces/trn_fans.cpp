// What surrounds a network node: its fan of triangles, its neighbour nodes
// and the ribs that leave it, and its height error against its neighbours.

#include <cmath>

#include "framework/surfaces/triangulation.h"

namespace tavex {

namespace {

inline size_t FanMod3(int32_t I) { return size_t(((I % 3) + 3) % 3); }

int32_t FanIndexOf(const TTrnTriangle* T, const TTrnNode* N) {
  for (int32_t i = 0; i < 3; ++i)
    if (T->P[size_t(i)] == N) return i;
  return -1;
}

}  // namespace

bool TTriangulation::NodeStart(TTrnNode* Node, TTrnTriangle*& Triangle, int32_t& Index) {
  if (!Node || FTriangles->Count() == 0) return false;
  Triangle = LocateTriangle(Node->FX, Node->FY);
  if (!Triangle) return false;
  Index = FanIndexOf(Triangle, Node);
  return Index >= 0;
}

void TTriangulation::RewindFan(TTrnTriangle*& Triangle, int32_t& Index, bool& Internal) {
  TTrnNode* v = Triangle->P[FanMod3(Index)];
  TTrnTriangle* start = Triangle;
  const int64_t guard = int64_t(FTriangles->Count()) + 3;
  Internal = false;
  for (int64_t s = 0;; ++s) {
    if (s > guard) throw ETrnInternalError(TrnInternalErrorText());
    TTrnTriangle* prev = Triangle->T[FanMod3(Index + 1)];
    if (!prev) return;
    if (prev == start) {
      Internal = true;
      return;
    }
    Triangle = prev;
    Index = FanIndexOf(prev, v);
    if (Index < 0) throw ETrnInternalError(TrnInternalErrorText());
  }
}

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

void TTriangulation::CalculateNodeInTriangleZError(TTrnTriangle* Triangle, int32_t NodeIndexInTriangle) {
  TTrnNode* v = Triangle->P[FanMod3(NodeIndexInTriangle)];
  double sw = 0, swz = 0;
  EnumerateNodesForNodeInTriangle(Triangle, NodeIndexInTriangle, [&](TTrnNode* n) {
    const double d = std::hypot(double(n->FX) - v->FX, double(n->FY) - v->FY);
    if (!(d > 0)) return;
    sw += 1 / d;
    swz += n->FZ / d;
  });
  v->FZError = sw > 0 ? int32_t(std::nearbyint(swz / sw - v->FZ)) : 0;
}

void TTriangulation::CalculateNodeZError(TTrnNode* Node) {
  TTrnTriangle* t = nullptr;
  int32_t k = 0;
  if (NodeStart(Node, t, k)) CalculateNodeInTriangleZError(t, k);
}

void TTriangulation::CalculateAllZErrors() {
  for (int32_t i = 0; i < FNodes->Count(); ++i) CalculateNodeZError(FNodes->GetItem(i));
}

}  // namespace tavex
