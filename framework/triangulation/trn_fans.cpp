// What surrounds a network node: its fan of triangles, its neighbour nodes
// and the ribs that leave it, and its height error against its neighbours.

#include <cmath>
#include <optional>

#include "core/progress/progress.h"
#include "framework/triangulation/triangulation.h"
#include "framework/triangulation/trn_predicates.h"

namespace tavex {

namespace {

// C++ keeps the sign in %, so -1 needs the second step to become 2; 4 becomes 1.
inline size_t FanMod3(int32_t I) { return size_t(((I % 3) + 3) % 3); }

// Compares node pointers, not coordinates; -1 means N is not a corner of T.
int32_t FanIndexOf(const TTrnTriangle* T, const TTrnNode* N) {
  for (int32_t i = 0; i < 3; ++i)
    if (T->P[size_t(i)] == N) return i;
  return -1;
}

}  // namespace

// Finds a triangle of the node by searching at the node's coordinates. It fails when the triangle
// found there does not have this very node as a corner, so callers must use Triangle and Index
// only after a true result.
bool TTriangulation::NodeStart(TTrnNode* Node, TTrnTriangle*& Triangle, int32_t& Index) {
  if (!Node || FTriangles->Count() == 0) return false;
  Triangle = LocateTriangle(Node->FX, Node->FY);
  if (!Triangle) return false;
  Index = FanIndexOf(Triangle, Node);
  return Index >= 0;
}

// Walks back around the node to where a forward walk has to begin. T[i] and R[i] belong to the
// edge opposite P[i], so at the node's index k the two edges meeting at it are k + 1, crossed
// here, and k + 2, crossed when going forward. On an open fan it stops at the border.
void TTriangulation::RewindFan(TTrnTriangle*& Triangle, int32_t& Index, bool& Internal) {
  TTrnNode* v = Triangle->P[FanMod3(Index)];
  TTrnTriangle* start = Triangle;
  // A turn around one node cannot visit more triangles than exist, so a longer walk means broken
  // links and ends in an exception instead of an endless loop.
  const int64_t guard = int64_t(FTriangles->Count()) + 3;
  Internal = false;
  for (int64_t s = 0;; ++s) {
    if (s > guard) throw ETrnInternalError(TrnInternalErrorText());
    TTrnTriangle* prev = Triangle->T[FanMod3(Index + 1)];
    if (!prev) return;
    // The fan is closed. Triangle now stands one step forward of the given one, so a walk starting
    // here visits the given triangle last.
    if (prev == start) {
      Internal = true;
      return;
    }
    Triangle = prev;
    Index = FanIndexOf(prev, v);
    if (Index < 0) throw ETrnInternalError(TrnInternalErrorText());
  }
}

// Rewinds to the beginning of the fan, then calls Proc once per triangle, passing the node's index
// in it. Returns false without calling Proc for a null argument or an index outside 0 to 2.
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
    // The link to the next triangle is read after this call, so Proc must not remove the triangle
    // or cut its links; callers that do so collect the fan first.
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

// Reports each edge at the node once: every triangle gives the edge to its corner k + 1, and an
// open fan adds one leading edge. Three triangles thus give 3 edges around an inner node and 4 at
// a border node.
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
  // Each edge at the node leads to a different neighbour, so the far ends of the edges are the
  // neighbours.
  return EnumerateAllRibsForNodeInTriangle(Triangle, NodeIndexInTriangle,
                                           [&](TTrnNode*, TTrnNode* n, TTrnTriangle*, int32_t) { Proc(n); });
}

bool TTriangulation::EnumerateNodesForNode(TTrnNode* Node, const TEnumerateNodesProc& Proc) {
  TTrnTriangle* t = nullptr;
  int32_t k = 0;
  if (!NodeStart(Node, t, k)) return false;
  return EnumerateNodesForNodeInTriangle(t, k, Proc);
}

// Passes on only the edges that carry a rib object. The result says whether there was one, so
// false can also mean that the node was not found.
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

// Stores the difference between the distance-weighted mean height of the neighbours and the node's
// own height. For neighbours at distances 1 and 2 with heights 10 and 16 the mean is (10 + 8) /
// 1.5 = 12; a node at height 11 gets 1.
void TTriangulation::CalculateNodeInTriangleZError(TTrnTriangle* Triangle, int32_t NodeIndexInTriangle) {
  TTrnNode* v = Triangle->P[FanMod3(NodeIndexInTriangle)];
  double sw = 0, swz = 0;
  EnumerateNodesForNodeInTriangle(Triangle, NodeIndexInTriangle, [&](TTrnNode* n) {
    const double d = std::hypot(double(n->FX) - v->FX, double(n->FY) - v->FY);
    // A neighbour at the same plan position would mean a division by zero. When no neighbour is
    // left, the error is 0.
    if (!(d > 0)) return;
    sw += 1 / d;
    swz += n->FZ / d;
  });
  v->FZError = sw > 0 ? int32_t(std::nearbyint(swz / sw - v->FZ)) : 0;
}

// A node that cannot be located keeps its previous error value.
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

void TTriangulation::RemoveTriangle(TTrnTriangle* T, bool Deferred) {
  // A deferred removal only marks the triangle, so the set keeps its size and order while a caller
  // is still looping over it; DeleteTriangles purges the marked ones afterwards.
  if (Deferred)
    T->SetMarkedForDeletion(true);
  else
    ChangeNetwork(FTriangles.get(), [&] { FTriangles->Remove(T); });
}

void TTriangulation::RemoveRib(TTrnRib* R, bool Deferred) {
  if (!R || R == FRimRib.get()) return;
  if (Deferred)
    R->SetMarkedForDeletion(true);
  else
    ChangeNetwork(FRibs.get(), [&] { FRibs->Remove(R); });
}

bool TTriangulation::DeleteNode(TTrnNode* Node) {
  TTrnTriangle* t = nullptr;
  int32_t k = 0;
  if (!NodeStart(Node, t, k)) return false;
  return DeleteNodeInTriangle(t, k);
}

bool TTriangulation::DeleteNodeInTriangle(TTrnTriangle* Triangle, int32_t NodeIndexInTriangle) {
  std::vector<TTrnTriangle*> fan;
  return DeleteNodeCore(Triangle, NodeIndexInTriangle, false, fan);
}

// Takes a node out by flipping its edges until few triangles hold it. An inner node must end with
// three, which merge into one; for a border node the remaining fan is removed whole. Fan is
// scratch storage that a caller can reuse between calls.
bool TTriangulation::DeleteNodeCore(TTrnTriangle* Triangle, int32_t NodeIndexInTriangle, bool Deferred,
                                    std::vector<TTrnTriangle*>& Fan) {
  if (!Triangle || NodeIndexInTriangle < 0 || NodeIndexInTriangle > 2) return false;
  TTrnNode* v = Triangle->P[size_t(NodeIndexInTriangle)];
  TUndoManager* m = GetUndoManager();
  TUndoManager::Lock(m);
  // Unlocks the undo manager on each of the returns below and when an exception passes.
  struct TUnlock {
    TUndoManager* M;
    ~TUnlock() { TUndoManager::Unlock(M); }
  } unlock{m};

  Fan.clear();
  bool internal = false;
  if (!EnumerateTrianglesForNodeInTriangle(
          Triangle, NodeIndexInTriangle, [&](TTrnTriangle* t, int32_t) { Fan.push_back(t); }, &internal))
    return false;

  // Lower the degree by flipping the edges at v while a flip is possible:
  // after a flip fan[k] still has v, fan[k + 1] no longer has.
  for (bool flipped = true; flipped;) {
    flipped = false;
    // A closed fan also has the pair of last and first triangle, so it starts one higher. With
    // five triangles k runs from 4, paired with 0, when closed and from 3 when open. Passes repeat
    // because one flip can make another possible.
    for (int32_t k = int32_t(Fan.size()) + (internal ? 1 : 0) - 2; k >= 0; --k) {
      const int32_t count = int32_t(Fan.size());
      // The fan shrinks during the pass, so k can lie beyond its end; three triangles are the goal
      // and are not reduced further.
      if (count <= 3 || k >= count) continue;
      const int32_t next = (k + 1) % count;
      if (!FlipEdge(Fan[size_t(k)], Fan[size_t(next)], true)) continue;
      Fan.erase(Fan.begin() + next);
      flipped = true;
    }
  }

  // The rib on edge E of T leaves both triangles and the rib set.
  auto dropRib = [&](TTrnTriangle* T, int32_t E) {
    TTrnRib* r = T->R[FanMod3(E)];
    if (!r) return;
    // Both sides let go of the rib before it is removed, so no triangle is left with a pointer to
    // it. A second call from the neighbour then finds null and does nothing.
    T->R[FanMod3(E)] = nullptr;
    if (TTrnTriangle* n = T->T[FanMod3(E)])
      for (auto& x : n->R)
        if (x == r) x = nullptr;
    RemoveRib(r, Deferred);
  };

  if (internal) {
    if (Fan.size() != 3) return false;
    TTrnTriangle* t0 = Fan[0];
    const int32_t k = FanIndexOf(t0, v);
    // t0 has the corners v, x at k + 1 and y at k + 2. The triangle across v–y also holds y, the
    // remaining one holds x.
    TTrnNode* y = t0->P[FanMod3(k + 2)];
    // The two other fan triangles and their outer edges (opposite v).
    TTrnTriangle* ty = nullptr;  // holds y and the far vertex
    TTrnTriangle* tx = nullptr;  // holds the far vertex and x
    for (TTrnTriangle* t : {Fan[1], Fan[2]}) (FanIndexOf(t, y) >= 0 ? ty : tx) = t;
    if (!tx || !ty) throw ETrnInternalError(TrnInternalErrorText());
    const int32_t ky = FanIndexOf(ty, v), kx = FanIndexOf(tx, v);
    // z is the corner of ty that is neither v nor y, that is, the third node around v.
    TTrnNode* z = ty->P[FanMod3(ky + 1)] == y ? ty->P[FanMod3(ky + 2)] : ty->P[FanMod3(ky + 1)];
    // The edges not opposite v are the three inner ones, each met from both sides. Ribs on the
    // outer edges stay, as those edges survive.
    for (int32_t e = 0; e < 3; ++e) {
      if (e != k) dropRib(t0, e);
      if (e != ky) dropRib(ty, e);
      if (e != kx) dropRib(tx, e);
    }
    // Read before the links of ty and tx are cleared, since t0 takes over these neighbours and
    // ribs.
    TTrnTriangle* outY = ty->T[FanMod3(ky)];
    TTrnRib* ribY = ty->R[FanMod3(ky)];
    TTrnTriangle* outX = tx->T[FanMod3(kx)];
    TTrnRib* ribX = tx->R[FanMod3(kx)];
    // t0 = (z, x, y): edge k+1 is y–z, edge k+2 is z–x.
    t0->P[FanMod3(k)] = z;
    t0->T[FanMod3(k + 1)] = outY;
    t0->R[FanMod3(k + 1)] = ribY;
    t0->T[FanMod3(k + 2)] = outX;
    t0->R[FanMod3(k + 2)] = ribX;
    // The outer neighbours still point to the triangles about to go and have to point to t0
    // instead.
    if (outY)
      for (auto& n : outY->T)
        if (n == ty) n = t0;
    if (outX)
      for (auto& n : outX->T)
        if (n == tx) n = t0;
    ty->T = {nullptr, nullptr, nullptr};
    tx->T = {nullptr, nullptr, nullptr};
    FCacheSize = 0;
    FCache.clear();
    RemoveTriangle(ty, Deferred);
    RemoveTriangle(tx, Deferred);
  } else {
    // A fan triangle with no neighbour beyond its outer edge rules the deletion out, since that
    // edge would be left without a triangle. All are checked before the first rib is dropped.
    for (TTrnTriangle* t : Fan)
      if (!t->T[FanMod3(FanIndexOf(t, v))]) return false;
    FCacheSize = 0;
    FCache.clear();
    for (size_t i = 0; i < Fan.size(); ++i) {
      TTrnTriangle* t = Fan[i];
      const int32_t k = FanIndexOf(t, v);
      // The ribs at v: both edges of the first, the forward one of the rest.
      if (i == 0) dropRib(t, k + 1);
      dropRib(t, k + 2);
    }
    // Links are cut in both directions, so the outer neighbours see null and their edges become
    // the new border.
    for (TTrnTriangle* t : Fan) {
      for (TTrnTriangle* n : t->T)
        if (n)
          for (auto& back : n->T)
            if (back == t) back = nullptr;
      t->T = {nullptr, nullptr, nullptr};
    }
    for (TTrnTriangle* t : Fan) RemoveTriangle(t, Deferred);
  }
  if (Deferred) {
    // The tag is cleared as well, because DeleteTriangles selects nodes by tag 1.
    v->SetMarkedForDeletion(true);
    v->SetTag(0);
  } else {
    ChangeNetwork(FNodes.get(), [&] { FNodes->Remove(v); });
  }
  SetModified(true);
  return true;
}

bool TTriangulation::IsVisibleSurfaceTriangle(TTrnTriangle* T) {
  return T->Visible() && (T->Kind() == trkNormal || T->Kind() == trkEqualZ);
}

bool TTriangulation::IsExternalOrHidden(TTrnTriangle* T) { return T->Kind() == trkExternal || !T->Visible(); }

// Works through nodes, not single triangles: a triangle that meets the condition stays if each of
// its corners is shared with a triangle that is kept. Node tags are overwritten.
void TTriangulation::DeleteTriangles(const TTriangleDeleteCondition& Condition) {
  if (!Condition) throw Exception(QStringLiteral("Условие для удаления треугольнов не задано"));
  // A node goes when every triangle it is a vertex of meets the condition.
  for (int32_t i = 0; i < FNodes->Count(); ++i) FNodes->GetItem(i)->SetTag(1);
  for (int32_t i = 0; i < FTriangles->Count(); ++i) {
    TTrnTriangle* t = FTriangles->GetItem(i);
    if (t->Deleted() || !Condition(t))
      for (TTrnNode* p : t->P) p->SetTag(0);
  }
  int32_t doomed = 0;
  for (int32_t i = 0; i < FNodes->Count(); ++i) doomed += FNodes->GetItem(i)->Tag() == 1;
  if (doomed > 0) {
    std::optional<TProgressScope> progress;
    // Opens a progress scope only when none is active, so a caller's own progress is not nested
    // into.
    if (FUseProgress && !IsProgressActive())
      progress.emplace(doomed, QStringLiteral("Удаление невидимых треугольников..."), 150);
    std::vector<TTrnTriangle*> fan;
    for (bool deleted = true; deleted;) {
      deleted = false;
      for (int32_t i = FTriangles->Count() - 1; i >= 0; --i) {
        TTrnTriangle* t = FTriangles->GetItem(i);
        for (int32_t k = 0; k < 3 && !t->MarkedForDeletion() && !t->Deleted(); ++k) {
          if (t->P[size_t(k)]->Tag() != 1) continue;
          // Cleared before the attempt, so a node that cannot be deleted is tried once and does
          // not keep the loop running.
          t->P[size_t(k)]->SetTag(0);
          // Deferred, so that removal does not shift the set under index i; the marks tested in
          // the loop condition skip triangles already given up.
          if (DeleteNodeCore(t, k, true, fan)) deleted = true;
          if (progress) IncProgress(1);
        }
      }
    }
  }
  // Every set purged of its marked elements, the read-only flags kept.
  ChangeNetwork(FTriangles.get(), [&] { FTriangles->DeleteMarkedFigures(); });
  // Triangles go first because they point to ribs and nodes; the nodes go last.
  ChangeNetwork(FRibs.get(), [&] { FRibs->DeleteMarkedFigures(); });
  ChangeNetwork(FNodes.get(), [&] { FNodes->DeleteMarkedFigures(); });
}

void TTriangulation::DeleteExternalTriangles() { DeleteTriangles(IsExternalOrHidden); }

// ---------------------------------------------------------------------------
// Node fragment deletion

void TTriangulation::BeginNodeDeleting() {
  // Calls nest. Only the outermost pair creates and frees the working lists, so a caller deleting
  // many nodes can bracket the whole run and keep them.
  if (++FDeletingCount == 1) FDeletingLists = std::make_unique<TDeletingLists>();
}

void TTriangulation::EndNodeDeleting() {
  if (FDeletingCount == 0) return;
  // An inner end empties the lists but leaves them for the next deletion.
  if (--FDeletingCount > 0)
    FDeletingLists->Clear();
  else
    FDeletingLists.reset();
}

// Replaces the fan of a node by new triangles over the same hole and hands these to the callback.
// The old triangles are marked deleted and stay in their set, as does the node. On false after a
// failed fill the fan is restored.
bool TTriangulation::DeleteNodeFragment(TTrnTriangle* Triangle, int32_t NodeIndexInTriangle,
                                        const TGetFragmentCallback& GetFragmentCallback) {
  BeginNodeDeleting();
  TUndoManager* m = GetUndoManager();
  TUndoManager::Lock(m);
  // Runs on every way out, in reverse of the setup: undo is unlocked first, then the lists that L
  // refers to are released.
  struct TEnd {
    TTriangulation* Self;
    TUndoManager* M;
    ~TEnd() {
      TUndoManager::Unlock(M);
      Self->EndNodeDeleting();
    }
  } end{this, m};
  TDeletingLists& L = *FDeletingLists;
  L.Clear();

  // 1. The fan in order.
  if (!Triangle || NodeIndexInTriangle < 0 || NodeIndexInTriangle > 2) return false;
  // The fan is only recorded here, since the next step cuts links that the walk still needs.
  EnumerateTrianglesForNodeInTriangle(Triangle, NodeIndexInTriangle, [&](TTrnTriangle* t, int32_t k) {
    L.Fan.push_back(t);
    L.FanIndex.push_back(k);
  });
  if (L.Fan.empty()) return false;

  // 2. The ring, the outer neighbours of its edges, the fan marked deleted.
  for (size_t i = 0; i < L.Fan.size(); ++i) {
    TTrnTriangle* t = L.Fan[i];
    const int32_t k = L.FanIndex[i];
    // Ring edge i runs from Ring[i] to the next ring node and is the edge of fan triangle i
    // opposite the deleted node, so Outer, Back and RingRibs share its index.
    L.Ring.push_back(t->P[FanMod3(k + 2)]);
    TTrnTriangle* outer = t->T[FanMod3(k)];
    L.Outer.push_back(outer);
    L.RingRibs.push_back(t->R[FanMod3(k)]);
    // The place in the outer triangle that pointed to t, kept for linking the new triangle or
    // restoring the old one.
    int32_t back = -1;
    if (outer) {
      for (int32_t e = 0; e < 3; ++e)
        if (outer->T[size_t(e)] == t) back = e;
      if (back < 0) throw ETrnInternalError(TrnInternalErrorText());
      outer->T[size_t(back)] = nullptr;
    }
    L.Back.push_back(back);
    t->SetDeleted(true);
  }
  // 3. An open fan adds its last far node.
  {
    TTrnTriangle* first = L.Fan.front();
    TTrnTriangle* last = L.Fan.back();
    // In a closed fan this node is Ring[0] again and is not added. An open fan of three triangles
    // has three outer edges but four ring nodes.
    TTrnNode* lastNext = last->P[FanMod3(L.FanIndex.back() + 1)];
    if (first->P[FanMod3(L.FanIndex.front() + 2)] != lastNext) L.Ring.push_back(lastNext);
  }
  // 4. The template of the new triangles.
  bool allExternal = true, anyExternal = false, allInternal = true, anyInternal = false, allEqualZ = true;
  bool noIsolines = false;
  for (TTrnTriangle* t : L.Fan) {
    const TTriangleKind kind = t->Kind();
    allExternal &= kind == trkExternal;
    anyExternal |= kind == trkExternal;
    allInternal &= kind == trkInternal;
    anyInternal |= kind == trkInternal;
    allEqualZ &= kind == trkEqualZ;
    noIsolines |= t->NoIsolines();
  }
  // Cases are tried in order: external together with internal gives external, while external
  // together with normal falls through to normal. One triangle without isolines is enough to pass
  // that flag on.
  const TTriangleKind kind = allExternal || (anyExternal && anyInternal) ? trkExternal
                             : allInternal                               ? trkInternal
                             : allEqualZ                                 ? trkEqualZ
                                                                         : trkNormal;

  // 5. Filling the hole: ears cut from a stack of ring positions.
  const size_t n = L.Ring.size();
  if (L.Outer.size() + 1 == n) {
    // The closing edge of an open fan has no neighbour.
    L.Outer.push_back(nullptr);
    L.Back.push_back(-1);
    L.RingRibs.push_back(nullptr);
  }
  // Created once and kept in the member, so RemoveRib can recognize it.
  if (!FRimRib) FRimRib = std::make_unique<TTrnRib>(nullptr);
  TTrnRib* rim = FRimRib.get();
  // The entry of ring edge a: the triangle beyond it and its index there.
  std::vector<TTrnTriangle*> entry(L.Outer.begin(), L.Outer.end());
  std::vector<int32_t> entryBack(L.Back.begin(), L.Back.end());
  // 1 while a position still means an original edge of the hole, 0 once a new triangle has covered
  // it.
  std::vector<char> rimEdge(n, 1);
  // The new triangle T takes ring edge A at its index E.
  auto link = [&](TTrnTriangle* T, int32_t E, size_t A) {
    TTrnTriangle* other = entry[A];
    T->T[size_t(E)] = other;
    if (other && entryBack[A] >= 0) other->T[size_t(entryBack[A])] = T;
    if (rimEdge[A]) {
      // The rim keeps its rib, or a stand-in that keeps legalization inside.
      T->R[size_t(E)] = L.RingRibs[A] ? L.RingRibs[A] : rim;
    } else {
      T->R[size_t(E)] = other ? other->R[size_t(entryBack[A])] : nullptr;
    }
  };
  bool failed = false;
  {
    ChangeNetwork(FTriangles.get(), [&] {
      std::vector<size_t> stack;
      size_t next = 0;
      // Four ring nodes show the course: 0, 1, 2 give triangle (2, 1, 0), leaving 0 and 2; node 3
      // joins and gives (3, 2, 0). The stack ends with 0 and 3, and n nodes yield n - 2 triangles.
      for (; next < std::min<size_t>(3, n); ++next) stack.push_back(next);
      bool lastWasEar = false;
      while (stack.size() > 2) {
        const size_t c = stack.back();
        stack.pop_back();
        const size_t b = stack.back();
        stack.pop_back();
        const size_t a = stack.back();
        stack.pop_back();
        // The corners are taken in reverse ring order, which must be clockwise. An ear is also
        // refused when another ring node lies in it; the pointer comparisons let a node that
        // occurs twice in the ring pass.
        bool ear = IsClockwise(L.Ring[c], L.Ring[b], L.Ring[a]);
        for (size_t r = 0; r < n && ear; ++r)
          if (r != a && r != b && r != c && IsNodeInNodeTriangle(L.Ring[r], L.Ring[c], L.Ring[b], L.Ring[a]) &&
              L.Ring[r] != L.Ring[a] && L.Ring[r] != L.Ring[b] && L.Ring[r] != L.Ring[c])
            ear = false;
        lastWasEar = ear;
        if (ear) {
          auto* t = new TTrnTriangle(FTriangles.get());
          t->P = {L.Ring[c], L.Ring[b], L.Ring[a]};
          t->SetKind(kind);
          t->SetNoIsolines(noIsolines);
          t->FColor = 0;
          FTriangles->Append(t);
          L.Created.push_back(t);
          // Index 0 is opposite c, so it is edge a–b; index 2 is opposite a, so it is edge b–c.
          link(t, 0, a);
          link(t, 2, b);
          // The new edge a–c replaces the covered ones as the hole's edge at position a, and it is
          // index 1 of this triangle.
          entry[a] = t;
          entryBack[a] = 1;
          rimEdge[a] = 0;
          stack.push_back(a);
          stack.push_back(c);
          if (next < n && stack.size() < 3) stack.push_back(next++);
        } else {
          // No ear here: the three nodes go back in order and the next ring node is tried on top.
          // With none left, more than two nodes remain and the fill has failed.
          stack.push_back(a);
          stack.push_back(b);
          stack.push_back(c);
          if (next >= n) break;
          stack.push_back(next++);
        }
      }
      if (stack.size() > 2 || next < n) {
        failed = true;
        return;
      }
      // Edge 1 of the last triangle closes the hole against the final ring edge. A lone open
      // triangle has just two ring nodes, so nothing is created and there is nothing to link.
      if (lastWasEar && !L.Created.empty()) link(L.Created.back(), 1, stack.back());
    });
  }
  FTriangles->Flush();

  if (failed) {
    // No ear: the new triangles go and the fan comes back as it was.
    for (TTrnTriangle* t : L.Created) RemoveTriangle(t, false);
    // The fan's own links were not touched, so removing the mark and resetting the outer
    // triangles' links to the fan is enough. This also overwrites links made to the discarded
    // triangles.
    for (size_t i = 0; i < L.Fan.size(); ++i) {
      L.Fan[i]->SetDeleted(false);
      if (L.Outer[i] && L.Back[i] >= 0) L.Outer[i]->T[size_t(L.Back[i])] = L.Fan[i];
    }
    L.Created.clear();
    return false;
  }
  FCacheSize = 0;
  FCache.clear();

  // 6. Each new triangle legalized against its neighbours, the rim held.
  for (TTrnTriangle* t : L.Created)
    for (int32_t e = 0; e < 3; ++e) LegalizeEdge(t, t->T[size_t(e)]);
  L.Result = L.Created;
  // 7. The stand-ins leave.
  for (TTrnTriangle* t : L.Created)
    for (auto& r : t->R)
      if (r == rim) r = nullptr;
  SetModified(true);
  if (GetFragmentCallback)
    for (TTrnTriangle* t : L.Result) GetFragmentCallback(t);
  return true;
}

}  // namespace tavex
