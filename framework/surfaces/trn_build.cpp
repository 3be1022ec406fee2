// The incremental Delaunay build over the source points: point location by
// walking from a grid of recently located triangles, insertion inside, on
// an edge or outside the hull, and legalization by exact edge flips.

#include <QElapsedTimer>
#include <cmath>
#include <limits>
#include <optional>

#include "core/angles/angles.h"
#include "core/angles/directions.h"
#include "core/progress/progress.h"
#include "framework/surfaces/triangulation.h"
#include "framework/surfaces/trn_predicates.h"

namespace tavex {

namespace {

// Bound for integer X and Y in both directions. Two coordinates inside it differ by at most
// 1000000000, which still fits a signed 32-bit integer.
constexpr int32_t kLimit = 500000000;

// Wraps an index into 0..2, negative ones included: −1 % 3 is −1 in C++, and adding 3 before the
// second remainder gives 2. Corners and edges share the numbering: edge i lies opposite P[i] and
// runs from P[i+1] to P[i+2], with its neighbour in T[i] and its hard rib in R[i].
inline size_t Mod3(int32_t I) { return size_t(((I % 3) + 3) % 3); }

[[noreturn]] void RaiseTrnInternalError() { throw ETrnInternalError(TrnInternalErrorText()); }

// Compares pointers, not positions, so another node at the same place gives −1.
int32_t IndexOfNode(const TTrnTriangle* T, const TTrnNode* N) {
  for (int32_t i = 0; i < 3; ++i)
    if (T->P[size_t(i)] == N) return i;
  return -1;
}

// Gives the index, within T, of the edge shared with N. LegalizeEdge also uses −1 to recognise a
// remembered pair that has stopped being adjacent.
int32_t IndexOfNeighbour(const TTrnTriangle* T, const TTrnTriangle* N) {
  for (int32_t i = 0; i < 3; ++i)
    if (T->T[size_t(i)] == N) return i;
  return -1;
}

// The outer neighbour that pointed at Old points at New.
void Relink(TTrnTriangle* Outer, TTrnTriangle* Old, TTrnTriangle* New) {
  // A null Outer means the edge lies on the hull, so there is no back link to change.
  if (!Outer) return;
  // The slot is found through Old, so this must run while Outer still points at Old. A missing
  // link means the two sides disagree about being neighbours, and the operation stops with the
  // internal error.
  const int32_t i = IndexOfNeighbour(Outer, Old);
  if (i < 0) RaiseTrnInternalError();
  Outer->T[size_t(i)] = New;
}

// The rounded quotient of A·B / C in 64 bits; −1 for a zero divisor.
int32_t MulDiv(int64_t A, int64_t B, int64_t C) {
  if (C == 0) return -1;
  // Rounds to nearest: in a grid of side 2, an offset of 30 in a span of 100 gives 0.6 and so cell
  // 1. An offset equal to the span gives 2, one past the last cell, which is why the callers
  // clamp.
  const double q = double(A) * double(B) / double(C);
  return int32_t(std::llround(q));
}

}  // namespace

// Advances FRandomState and returns it. Zero maps to itself under these shifts, so the sequence
// needs a nonzero state to move at all.
uint32_t TTriangulation::NextRandom() {
  // xorshift32: reproducible from the seed the model was given.
  uint32_t x = FRandomState;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  return FRandomState = x;
}

// ---------------------------------------------------------------------------
// Grid of located triangles

TTrnTriangle* TTriangulation::CachedTriangle(int32_t X, int32_t Y) {
  // Size 0 means there is no grid; LocateTriangle then starts from the first triangle of the list.
  if (FCacheSize == 0) return nullptr;
  // A span of zero makes MulDiv return −1, which the clamp turns into cell 0.
  const int32_t cx = std::clamp(MulDiv(int64_t(X) - FMinX, FCacheSize, int64_t(FMaxX) - FMinX), 0, FCacheSize - 1);
  const int32_t cy = std::clamp(MulDiv(int64_t(Y) - FMinY, FCacheSize, int64_t(FMaxY) - FMinY), 0, FCacheSize - 1);
  // The entry is just a starting hint. It may be null or name a triangle deleted since it was
  // stored, so the caller has to check it.
  return FCache[size_t(cy) * size_t(FCacheSize) + size_t(cx)];
}

// Stores T as the hint for the cell of X, Y and refines the grid as the network grows. The write
// comes before the growth, so the new entry is carried into the finer grid too.
void TTriangulation::CacheTriangle(int32_t X, int32_t Y, TTrnTriangle* T) {
  if (FCacheSize == 0) return;
  const int32_t cx = std::clamp(MulDiv(int64_t(X) - FMinX, FCacheSize, int64_t(FMaxX) - FMinX), 0, FCacheSize - 1);
  const int32_t cy = std::clamp(MulDiv(int64_t(Y) - FMinY, FCacheSize, int64_t(FMaxY) - FMinY), 0, FCacheSize - 1);
  FCache[size_t(cy) * size_t(FCacheSize) + size_t(cx)] = T;
  const int32_t side = FCacheSize * 2;
  // The side doubles once there are more than 8 triangles to a cell: a 2×2 grid becomes 4×4 when
  // the 33rd triangle exists. It stops at 256, that is at 65536 cells.
  if (int64_t(FCacheSize) * FCacheSize * 8 < FTriangles->Count() && side <= 256) {
    std::vector<TTrnTriangle*> grown(size_t(side) * size_t(side));
    // Each old cell fills a 2×2 block of new ones, so the finer grid starts with usable hints: new
    // column 5 reads old column 2.
    for (int32_t y = 0; y < side; ++y)
      for (int32_t x = 0; x < side; ++x)
        grown[size_t(y) * size_t(side) + size_t(x)] = FCache[size_t(y / 2) * size_t(FCacheSize) + size_t(x / 2)];
    FCache.swap(grown);
    FCacheSize = side;
  }
}

// ---------------------------------------------------------------------------
// Location

TTrnTriangle* TTriangulation::LocateTriangle(int32_t X, int32_t Y) {
  // The result is the triangle holding the point or, for a point outside the hull, the triangle
  // where the walk ended; InsertNode tells the two apart with IsNodeInTriangle. Null is returned
  // for coordinates beyond kLimit, while an empty network throws.
  if (FTriangles->Count() == 0) throw ETrnNoTriangles(TrnNoTrianglesText());
  if (X < -kLimit || X > kLimit || Y < -kLimit || Y > kLimit) return nullptr;
  TTrnTriangle* t = CachedTriangle(X, Y);
  if (!t) t = FTriangles->GetItem(0);
  // The hint may be deleted. Its T[0] can lead back to a live triangle; if that chain ends, or
  // runs longer than the triangle count as a closed ring would, a scan of the list takes over.
  for (int32_t guard = 0; t && t->Deleted(); ++guard) {
    t = t->T[0];
    if (!t || guard > FTriangles->Count()) {
      t = nullptr;
      for (int32_t i = 0; i < FTriangles->Count() && !t; ++i)
        if (!FTriangles->GetItem(i)->Deleted()) t = FTriangles->GetItem(i);
      if (!t) throw ETrnNoTriangles(TrnNoTrianglesText());
    }
  }
  // The exact predicates take nodes, so the position is put into a temporary node that does not
  // enter FNodes.
  TTrnNode point(nullptr);
  point.FX = X;
  point.FY = Y;
  // Cap for a walk that does not arrive: with 10 triangles, 56 is the last step number allowed
  // before the internal error is raised.
  const int64_t limit = int64_t(FTriangles->Count()) * 4 + 16;
  for (int64_t steps = 0;; ++steps) {
    if (steps > limit) RaiseTrnInternalError();
    if (IsNodeInTriangle(&point, t)) break;
    int32_t candidates[3];
    int32_t n = 0;
    // An edge is a candidate when the point lies beyond it, on the other side from the opposite
    // corner. For a point outside the triangle that holds for one or two edges; none or all three
    // would contradict the containment test above.
    if (AreOnOppositeSides(t->P[1], t->P[2], t->P[0], &point)) candidates[n++] = 0;
    if (AreOnOppositeSides(t->P[2], t->P[0], t->P[1], &point)) candidates[n++] = 1;
    if (AreOnOppositeSides(t->P[0], t->P[1], t->P[2], &point)) candidates[n++] = 2;
    if (n == 0 || n == 3) RaiseTrnInternalError();
    TTrnTriangle* next = t->T[size_t(candidates[0])];
    if (n == 2) {
      TTrnTriangle* a = t->T[size_t(candidates[0])];
      TTrnTriangle* b = t->T[size_t(candidates[1])];
      if (a && b) {
        // Squared distance from the point to a centroid, with both scaled by 3 to avoid a
        // division. At the coordinate limits sx and sy can reach 3000000000, and the sum of their
        // squares, 1.8e19, exceeds 64 signed bits, hence __int128.
        auto dist = [&](TTrnTriangle* c) {
          const int64_t sx = int64_t(c->P[0]->FX) + c->P[1]->FX + c->P[2]->FX - 3 * int64_t(X);
          const int64_t sy = int64_t(c->P[0]->FY) + c->P[1]->FY + c->P[2]->FY - 3 * int64_t(Y);
          return __int128(sx) * sx + __int128(sy) * sy;
        };
        next = dist(a) < dist(b) ? a : b;
      } else {
        // If one of the two edges is on the hull, the walk tries the other, since the point may
        // still lie inside the network round the corner. If both are null, next stays null.
        next = a ? a : b;
      }
    }
    // When next is null, t has a hull edge with the point beyond it. AddHullNode depends on that
    // to find its first edge.
    if (!next || next->Deleted()) break;
    t = next;
  }
  // A triangle reached from outside the hull is stored too, so a later query near this position
  // starts where this walk ended.
  CacheTriangle(X, Y, t);
  return t;
}

// ---------------------------------------------------------------------------
// Insertion

TTrnTriangle* TTriangulation::NewTriangleLike(TTrnTriangle* Model, TTrnNode* P0, TTrnNode* P1, TTrnNode* P2) {
  // The new triangle inherits the kind bits, the no-isolines flag and the colour of the one it is
  // cut from or attached to. Linking neighbours and ribs is left to the caller.
  TTrnTriangle* t = AddTriangle(P0, P1, P2);
  if (Model) {
    t->FOptions = uint8_t(Model->FOptions & (TTrnTriangle::kKindMask | TTrnTriangle::kNoIsolines));
    t->FColor = Model->FColor;
  }
  return t;
}

int32_t TTriangulation::InterpolatedNodeZ(TTrnTriangle* T, const TTrnNode* N) const {
  // For a node outside the hull T does not contain N, so the height is extrapolated and may run
  // far off; the clamp holds it within FMinZ..FMaxZ.
  const double z = T->InterpolateHeight(N->FX, N->FY);
  // A height that is not finite cannot be converted to an integer, so corner 0 supplies one,
  // clamped to the same range.
  if (!std::isfinite(z)) return std::clamp(T->P[0]->FZ, FMinZ, FMaxZ);
  const double r = std::nearbyint(std::clamp(z, double(FMinZ), double(FMaxZ)));
  return int32_t(r);
}

// Looks for the node closest to N within Precision, flooding outward from T through the
// neighbours. Null means none was found close enough.
TTrnNode* TTriangulation::NearNode(TTrnTriangle* T, const TTrnNode* N, int32_t Precision) {
  ++FSearchCounter;
  const int32_t stamp = int32_t(FSearchCounter & 0x7FFFFFFF) | 1;
  const int64_t x0 = int64_t(N->FX) - Precision, x1 = int64_t(N->FX) + Precision;
  const int64_t y0 = int64_t(N->FY) - Precision, y1 = int64_t(N->FY) + Precision;
  // Starting one above the squared radius lets the strict comparison accept a node at exactly
  // Precision: for 5 the start is 26, so 25 passes and 26 does not. Among equal distances the node
  // met first stays.
  int64_t best = Sqr64(Precision) + 1;
  TTrnNode* found = nullptr;
  std::vector<TTrnTriangle*> stack{T};
  T->SetTag(stamp);
  while (!stack.empty()) {
    TTrnTriangle* t = stack.back();
    stack.pop_back();
    int64_t bx0 = t->P[0]->FX, bx1 = bx0, by0 = t->P[0]->FY, by1 = by0;
    for (TTrnNode* p : t->P) {
      bx0 = std::min<int64_t>(bx0, p->FX);
      bx1 = std::max<int64_t>(bx1, p->FX);
      by0 = std::min<int64_t>(by0, p->FY);
      by1 = std::max<int64_t>(by1, p->FY);
      const int64_t d = NodeDistanceSqr(p, N);
      if (d < best) {
        best = d;
        found = p;
      }
    }
    // The corners have been measured by now. A triangle whose bounding box misses the square
    // around N is not expanded, which keeps the flood local.
    if (bx1 < x0 || bx0 > x1 || by1 < y0 || by0 > y1) continue;
    for (TTrnTriangle* n : t->T)
      if (n && !n->Deleted() && n->Tag() != stamp) {
        // Tagged on being pushed rather than popped, so a triangle reachable from two neighbours
        // is not put on the stack twice.
        n->SetTag(stamp);
        stack.push_back(n);
      }
  }
  return found;
}

// Cuts T into three around an N strictly inside it. T itself is reused as one part, so two
// triangles are added. The three old edges keep their neighbours and hard ribs, and are appended
// to Edges as the ones opposite N that now need legalizing.
void TTriangulation::SplitTriangle(TTrnTriangle* T, TTrnNode* N, std::vector<std::pair<TTrnTriangle*, int32_t>>& Edges) {
  TTrnNode *p0 = T->P[0], *p1 = T->P[1], *p2 = T->P[2];
  TTrnTriangle* a = NewTriangleLike(T, N, p1, p2);
  TTrnTriangle* b = NewTriangleLike(T, p0, p1, N);
  // a takes edge 0, b edge 2; T keeps edge 1 as (p0, N, p2).
  a->T[0] = T->T[0];
  a->R[0] = T->R[0];
  // Relinking reads the old neighbour from T->T[0], so it has to precede the assignment that puts
  // a there.
  Relink(T->T[0], T, a);
  b->T[2] = T->T[2];
  b->R[2] = T->R[2];
  Relink(T->T[2], T, b);
  // Edge 1 still joins p2 and p0, so its neighbour and rib stay valid as they are.
  T->P = {p0, N, p2};
  a->T[1] = T;
  T->T[0] = a;
  // The old rib of edge 0 went to a. Edge 0 of T is now the inner edge N–p2, which carries none.
  T->R[0] = nullptr;
  a->T[2] = b;
  b->T[0] = a;
  b->T[1] = T;
  T->T[2] = b;
  T->R[2] = nullptr;
  Edges.push_back({a, 0});
  Edges.push_back({b, 2});
  Edges.push_back({T, 1});
}

// Handles an N lying on edge K: T is halved, and so is the triangle behind the edge if there is
// one. SplitTriangle would produce a triangle without area here. A hull edge adds one triangle, an
// inner edge two.
void TTriangulation::SplitEdge(TTrnTriangle* T, int32_t K, TTrnNode* N,
                               std::vector<std::pair<TTrnTriangle*, int32_t>>& Edges) {
  TTrnNode* a = T->P[Mod3(K)];
  TTrnNode* b = T->P[Mod3(K + 1)];
  TTrnNode* c = T->P[Mod3(K + 2)];
  TTrnTriangle* u = T->T[Mod3(K)];
  TTrnRib* rib = T->R[Mod3(K)];
  TTrnTriangle* outAB = T->T[Mod3(K + 2)];
  TTrnRib* ribAB = T->R[Mod3(K + 2)];
  TTrnTriangle* outCA = T->T[Mod3(K + 1)];
  TTrnRib* ribCA = T->R[Mod3(K + 1)];
  // The hard rib on the edge: the existing one keeps b–N, a new one takes N–c.
  TTrnRib* ribNC = nullptr;
  if (rib) {
    // Both sides of the edge refer to the same rib object, so shortening it once serves T and u
    // alike. The new half takes over its options and a copy of its structures, so the two halves
    // carry the same data.
    rib->P = {b, N};
    ribNC = AddRib(N, c);
    ribNC->FOptions = rib->FOptions;
    if (rib->FStructs) ribNC->EnsureStructs() = *rib->FStructs;
  }
  // T becomes (a, b, N); t2 = (a, N, c).
  TTrnTriangle* t2 = NewTriangleLike(T, a, N, c);
  // Edge a–b moves from slot K+2 to slot 2, but the neighbour behind it points at T as a whole and
  // needs no change. Edge c–a does pass to another triangle, hence the Relink to t2 below.
  T->P = {a, b, N};
  T->T = {nullptr, t2, outAB};
  T->R = {rib, nullptr, ribAB};
  t2->T = {nullptr, outCA, T};
  t2->R = {ribNC, ribCA, nullptr};
  Relink(outCA, T, t2);
  Edges.push_back({T, 2});
  Edges.push_back({t2, 1});
  if (u) {
    // This works because u has not been touched yet and still points at T.
    const int32_t m = IndexOfNeighbour(u, T);
    if (m < 0) RaiseTrnInternalError();
    TTrnNode* d = u->P[Mod3(m)];
    // Both triangles are clockwise, so the shared edge runs the opposite way in u: after its apex
    // d come c and then b. Other corners there mean the links are broken.
    if (u->P[Mod3(m + 1)] != c || u->P[Mod3(m + 2)] != b) RaiseTrnInternalError();
    TTrnTriangle* outBD = u->T[Mod3(m + 1)];
    TTrnRib* ribBD = u->R[Mod3(m + 1)];
    TTrnTriangle* outDC = u->T[Mod3(m + 2)];
    TTrnRib* ribDC = u->R[Mod3(m + 2)];
    // u becomes (d, c, N); u2 = (d, N, b).
    TTrnTriangle* u2 = NewTriangleLike(u, d, N, b);
    u->P = {d, c, N};
    u->T = {t2, u2, outDC};
    u->R = {ribNC, nullptr, ribDC};
    u2->T = {T, outBD, u};
    u2->R = {rib, ribBD, nullptr};
    Relink(outBD, u, u2);
    // The halves meet piece by piece: T and u2 along b–N, t2 and u along N–c. On a hull edge this
    // step is not reached and both slots stay null.
    T->T[0] = u2;
    t2->T[0] = u;
    Edges.push_back({u, 2});
    Edges.push_back({u2, 1});
  }
}

// Joins an N outside the hull to the hull edges it sees, one new triangle for each. T must be the
// hull triangle at which LocateTriangle stopped. The first triangle is built on T, then the fan is
// extended along the hull both ways.
void TTriangulation::AddHullNode(TTrnTriangle* T, TTrnNode* N, std::vector<std::pair<TTrnTriangle*, int32_t>>& Edges) {
  // An edge of the hull that N sees.
  int32_t k = -1;
  for (int32_t e = 0; e < 3 && k < 0; ++e)
    if (!T->T[size_t(e)] && AreOnOppositeSides(T->P[Mod3(e + 1)], T->P[Mod3(e + 2)], T->P[size_t(e)], N)) k = e;
  if (k < 0) RaiseTrnInternalError();
  TTrnNode* a = T->P[Mod3(k + 1)];
  TTrnNode* b = T->P[Mod3(k + 2)];
  // T runs from a to b with its interior on the inner side, so N, b, a is clockwise on the outer
  // side. Its edges N–b (slot 2) and a–N (slot 1) are the open ends from which the two loops
  // continue.
  TTrnTriangle* first = NewTriangleLike(T, N, b, a);
  first->T[0] = T;
  first->R[0] = T->R[Mod3(k)];
  T->T[Mod3(k)] = first;
  Edges.push_back({first, 0});
  const int64_t guard = int64_t(FTriangles->Count()) * 3 + 16;

  // Forward: the hull edges starting at b, b → c, while N sees them.
  TTrnTriangle* prev = first;
  TTrnNode* from = b;
  TTrnTriangle* t = T;
  for (;;) {
    // Turn around `from` through the edges that start at it until the hull.
    int32_t j = IndexOfNode(t, from);
    // Edge j+2 joins P[j] to P[j+1], so it starts at `from`. Crossing such edges until there is no
    // neighbour leads to the hull edge that leaves `from`, and c is its far end.
    for (int64_t s = 0; t->T[Mod3(j + 2)]; ++s) {
      if (s > guard) RaiseTrnInternalError();
      t = t->T[Mod3(j + 2)];
      j = IndexOfNode(t, from);
      if (j < 0) RaiseTrnInternalError();
    }
    TTrnNode* c = t->P[Mod3(j + 1)];
    // Collinear points fail this test as well, so no triangle without area is added.
    if (!IsClockwise(from, N, c)) break;
    TTrnTriangle* nt = NewTriangleLike(t, N, c, from);
    nt->T[0] = t;
    nt->R[0] = t->R[Mod3(j + 2)];
    t->T[Mod3(j + 2)] = nt;
    // nt and prev share the edge between N and `from`. The open edge N–c is slot 2 of nt, which
    // the next round links.
    nt->T[1] = prev;
    prev->T[2] = nt;
    // Edge 0 borders the old network and edge 1 the previous new triangle; both are queued because
    // neither has been tested yet.
    Edges.push_back({nt, 0});
    Edges.push_back({nt, 1});
    prev = nt;
    from = c;
  }
  // Backward: the hull edges ending at a, z → a, while N sees them.
  prev = first;
  // Mirror image of the loop above: edge j+1 is the one that ends at `to`, and the open edge is
  // slot 1. Both prev and t start over, since the forward loop moved them away.
  TTrnNode* to = a;
  t = T;
  for (;;) {
    int32_t j = IndexOfNode(t, to);
    for (int64_t s = 0; t->T[Mod3(j + 1)]; ++s) {
      if (s > guard) RaiseTrnInternalError();
      t = t->T[Mod3(j + 1)];
      j = IndexOfNode(t, to);
      if (j < 0) RaiseTrnInternalError();
    }
    TTrnNode* z = t->P[Mod3(j + 2)];
    if (!IsClockwise(z, N, to)) break;
    TTrnTriangle* nt = NewTriangleLike(t, N, to, z);
    nt->T[0] = t;
    nt->R[0] = t->R[Mod3(j + 1)];
    t->T[Mod3(j + 1)] = nt;
    nt->T[2] = prev;
    prev->T[1] = nt;
    Edges.push_back({nt, 0});
    Edges.push_back({nt, 2});
    prev = nt;
    to = z;
  }
}

// Returns the node that stands for N in the network: N itself once inserted, or the existing node
// it coincides with. If LocateTriangle rejects the coordinates, N comes back unlinked.
TTrnNode* TTriangulation::InsertNode(TTrnNode* N, bool AllowDuplicates, bool NoDelone, bool InterpolateZ,
                                     int32_t Precision) {
  TTrnTriangle* t = LocateTriangle(N->FX, N->FY);
  if (!t) return N;
  auto meets = [&](TTrnNode* V) {
    // An allowed duplicate is hung at the end of the chain that starts at the network's node, so
    // earlier duplicates are kept. Otherwise tag 2 marks N for BuildCore to delete.
    if (AllowDuplicates) {
      TTrnNode* last = V;
      while (last->FDuplicate) last = last->FDuplicate;
      last->FDuplicate = N;
      N->FKind = tpkDuplicate;
    } else {
      N->SetTag(2);
    }
    return V;
  };
  // This has to precede the edge tests, because a node at a corner is collinear with both edges
  // that meet there and would be taken for a point on one of them.
  for (TTrnNode* v : t->P)
    if (SameNodePosition(v, N)) return meets(v);
  std::vector<std::pair<TTrnTriangle*, int32_t>> edges;
  if (IsNodeInTriangle(N, t)) {
    if (Precision > 0)
      if (TTrnNode* near = NearNode(t, N, Precision)) return meets(near);
    // The height has to be taken before the split, which makes N a corner of t.
    if (InterpolateZ) N->FZ = InterpolatedNodeZ(t, N);
    int32_t k = -1;
    // N is known to lie in t, so being collinear with two corners puts it on their edge. The index
    // is that of the opposite corner: P[0]–P[1] is edge 2.
    if (IsCollinear(t->P[0], t->P[1], N))
      k = 2;
    else if (IsCollinear(t->P[1], t->P[2], N))
      k = 0;
    else if (IsCollinear(t->P[2], t->P[0], N))
      k = 1;
    if (k >= 0)
      SplitEdge(t, k, N, edges);
    else
      SplitTriangle(t, N, edges);
  } else {
    if (InterpolateZ) N->FZ = InterpolatedNodeZ(t, N);
    AddHullNode(t, N, edges);
  }
  N->SetTag(-1);
  // The neighbour is read when the edge's turn comes, since flips made for an earlier edge may
  // have replaced it.
  if (!NoDelone)
    for (const auto& [tr, i] : edges) LegalizeEdge(tr, tr->T[size_t(i)]);
  return N;
}

// ---------------------------------------------------------------------------
// Flips

namespace {

// The flip of the shared edge of T1 (index I) and T2 (index J).
void DoFlip(TTrnTriangle* T1, int32_t I, TTrnTriangle* T2, int32_t J) {
  TTrnNode* a = T1->P[Mod3(I)];
  TTrnNode* b = T1->P[Mod3(I + 1)];
  TTrnNode* d = T2->P[Mod3(J)];
  TTrnNode* c = T2->P[Mod3(J + 1)];
  TTrnTriangle* outBD = T2->T[Mod3(J + 1)];
  TTrnRib* ribBD = T2->R[Mod3(J + 1)];
  TTrnTriangle* outCA = T1->T[Mod3(I + 1)];
  TTrnRib* ribCA = T1->R[Mod3(I + 1)];
  // T1 = (A, B, D), T2 = (D, C, A).
  T1->P[Mod3(I + 2)] = d;
  T2->P[Mod3(J + 2)] = a;
  (void)b;
  (void)c;
  // Edges a–b and d–c stay in their slots, so just two outer edges change owner: b–d goes to T1
  // and c–a to T2. Their old neighbours were read above, before these writes.
  T1->T[Mod3(I)] = outBD;
  T1->R[Mod3(I)] = ribBD;
  T2->T[Mod3(J)] = outCA;
  T2->R[Mod3(J)] = ribCA;
  Relink(outBD, T2, T1);
  Relink(outCA, T1, T2);
  T1->T[Mod3(I + 1)] = T2;
  T1->R[Mod3(I + 1)] = nullptr;
  T2->T[Mod3(J + 1)] = T1;
  T2->R[Mod3(J + 1)] = nullptr;
}

}  // namespace

// Flips the given edge if it is not locally Delaunay, then follows the edges that flip disturbs.
// An explicit stack is used, so a long cascade does not deepen the call stack. The result tells
// whether anything was flipped.
bool TTriangulation::LegalizeEdge(TTrnTriangle* T1, TTrnTriangle* T2) {
  bool flipped = false;
  std::vector<std::pair<TTrnTriangle*, TTrnTriangle*>> stack{{T1, T2}};
  while (!stack.empty()) {
    auto [t1, t2] = stack.back();
    stack.pop_back();
    if (!t1 || !t2) continue;
    // Pairs wait on the stack while other flips go on, so by now the two may no longer be
    // neighbours; index −1 drops them. A hard rib also keeps its edge from being flipped.
    const int32_t i = IndexOfNeighbour(t1, t2), j = IndexOfNeighbour(t2, t1);
    if (i < 0 || j < 0 || t1->R[size_t(i)]) continue;
    if (IsLocallyDelaunay(t1, i, t2->P[size_t(j)])) continue;
    DoFlip(t1, i, t2, j);
    flipped = true;
    // The four outer edges of the flipped quadrilateral are queued, because the triangle on their
    // inner side now has a different third corner.
    stack.push_back({t1, t1->T[Mod3(i)]});
    stack.push_back({t1, t1->T[Mod3(i + 2)]});
    stack.push_back({t2, t2->T[Mod3(j)]});
    stack.push_back({t2, t2->T[Mod3(j + 2)]});
  }
  return flipped;
}

bool TTriangulation::CanFlipEdge(TTrnTriangle* T1, TTrnTriangle* T2) {
  if (!T1 || !T2) return false;
  const int32_t i = IndexOfNeighbour(T1, T2), j = IndexOfNeighbour(T2, T1);
  if (i < 0 || j < 0 || T1->R[size_t(i)]) return false;
  // The ends of the shared edge must lie on opposite sides of the line through the two apexes, so
  // the outline has to be strictly convex. Otherwise a flipped triangle would overlap its
  // neighbour or lose its area.
  return AreOnOppositeSides(T1->P[size_t(i)], T2->P[size_t(j)], T1->P[Mod3(i + 1)], T1->P[Mod3(i + 2)]);
}

// Flips on request, without asking whether the result is Delaunay. Alignment and forced flips
// leave hard ribs alone; node deletion passes RemoveHardRib to drop them.
bool TTriangulation::FlipEdge(TTrnTriangle* T1, TTrnTriangle* T2, bool RemoveHardRib) {
  if (!T1 || !T2) return false;
  const int32_t i = IndexOfNeighbour(T1, T2), j = IndexOfNeighbour(T2, T1);
  if (i < 0 || j < 0) return false;
  if (TTrnRib* rib = T1->R[size_t(i)]) {
    if (!RemoveHardRib) return false;
    // Both triangles let go of the rib before it leaves FRibs, so neither still points at it
    // during the removal.
    T1->R[size_t(i)] = nullptr;
    T2->R[size_t(j)] = nullptr;
    ChangeNetwork(FRibs.get(), [&] { FRibs->Remove(rib); });
  }
  if (!AreOnOppositeSides(T1->P[size_t(i)], T2->P[size_t(j)], T1->P[Mod3(i + 1)], T1->P[Mod3(i + 2)])) return false;
  DoFlip(T1, i, T2, j);
  return true;
}

// ---------------------------------------------------------------------------
// The build

void TTriangulation::MakeFirstTriangle() {
  // The first round takes nodes with heights. The second admits those without, for input whose
  // measured points are too few or lie on one line.
  for (int attempt = 1; attempt <= 2; ++attempt) {
    auto eligible = [&](TTrnNode* n) { return attempt == 2 || n->Tag() == 0; };
    TTrnNode *a = nullptr, *b = nullptr, *c = nullptr;
    // Takes the first node, the next at another position and the next off their line. From (0,0),
    // (1,1), (2,2), (3,0) it picks the first, second and fourth; (2,2) is left for InsertNode.
    for (int32_t i = 0; i < FNodes->Count() && !c; ++i) {
      TTrnNode* n = FNodes->GetItem(i);
      if (!eligible(n)) continue;
      if (!a)
        a = n;
      else if (!b) {
        if (!SameNodePosition(a, n)) b = n;
      } else if (!SameNodePosition(a, n) && !SameNodePosition(b, n) && !IsCollinear(a, b, n)) {
        c = n;
      }
    }
    if (!c) continue;
    // Tag −1 keeps the three corners out of the insertion passes in BuildCore.
    a->SetTag(-1);
    b->SetTag(-1);
    c->SetTag(-1);
    // The rest of the code expects clockwise corners, so a counterclockwise pick has b and c
    // exchanged.
    TTrnTriangle* t = IsClockwise(a, b, c) ? AddTriangle(a, b, c) : AddTriangle(a, c, b);
    FCacheSize = 2;
    FCache.assign(4, t);
    return;
  }
  throw ETrnNeedAtLeast3DifferentPoint(TrnNeedAtLeast3DifferentPointText());
}

// Node tags steer the build: 0 waits with a height, 1 waits without one, −1 is in the network and
// 2 is a refused duplicate. FBuilt is cleared at the start and set again by Build after success.
void TTriangulation::BuildCore() {
  FBuilt = false;
  FBuildTime = 0;
  QElapsedTimer timer;
  timer.start();
  FHashes.fill(0);
  Reset();
  if (FDataFormat != tfInteger) CalcModelRangeFromInput();

  // Every source taken and every node inserted is a step; so is every flip.
  std::optional<TProgressScope> progress;
  // If a progress is already active, no scope is opened and no steps are counted. For 100 sources
  // and 4 flips the total is 204: 100 taken, 3 for the first triangle, 97 inserted and 4 flips.
  if (FUseProgress && !IsProgressActive())
    progress.emplace(2 * FSources->Count() + FFlips->Count(), QStringLiteral("Триангулирование (включение точек)..."),
                     150);
  auto step = [&] {
    if (progress) IncProgress(1);
  };

  // The sources in a random order (a swap with a random partner each).
  std::vector<TTrnSource*> sources;
  for (int32_t i = 0; i < FSources->Count(); ++i) sources.push_back(FSources->GetItem(i));
  // Random order keeps the expected cost of incremental insertion low for sorted input, such as
  // points along a line. It also decides which of several coincident points comes first and so
  // represents the position.
  if (sources.size() >= 3)
    for (size_t i = 0; i < sources.size(); ++i) {
      size_t j = NextRandom() % sources.size();
      if (j == i) j = (j + 1) % sources.size();
      std::swap(sources[i], sources[j]);
    }
  for (TTrnSource* s : sources) {
    auto* n = new TTrnNode(FNodes.get());
    if (FDataFormat == tfInteger) {
      n->FX = int32_t(s->X());
      n->FY = int32_t(s->Y());
      n->FZ = int32_t(s->Z());
    } else {
      n->FX = ModelToIntX(s->X());
      n->FY = ModelToIntY(s->Y());
      // A point without height gets one from the surface; its stored Z may
      // lie far outside the height range and is not converted.
      n->FZ = s->WithoutZ() ? FIntOrgZ : ModelToIntZ(s->Z());
    }
    n->FId = s->Id();
    n->FKind = tpkNormal;
    n->SetTag(s->WithoutZ() ? 1 : 0);
    FNodes->Add(n);
    step();
  }
  if (FNodes->Count() < 3) throw ETrnNeedAtLeast3Point(TrnNeedAtLeast3PointText());
  if (FDataFormat == tfInteger) {
    // Exact predicates need every difference of coordinates to fit 32 bits.
    FMinX = FMinY = FMinZ = std::numeric_limits<int32_t>::max();
    FMaxX = FMaxY = FMaxZ = std::numeric_limits<int32_t>::min();
    for (int32_t i = 0; i < FNodes->Count(); ++i) {
      TTrnNode* n = FNodes->GetItem(i);
      if (n->FX < -kLimit || n->FX > kLimit || n->FY < -kLimit || n->FY > kLimit)
        throw ETrnInvalidXYRange(
            QStringLiteral("Координаты X и Y целочисленной триангуляции должны лежать в пределах от -500000000 до "
                           "500000000 (точка %1, %2)")
                .arg(n->FX)
                .arg(n->FY));
      FMinX = std::min(FMinX, n->FX);
      FMaxX = std::max(FMaxX, n->FX);
      FMinY = std::min(FMinY, n->FY);
      FMaxY = std::max(FMaxY, n->FY);
      FMinZ = std::min(FMinZ, n->FZ);
      FMaxZ = std::max(FMaxZ, n->FZ);
    }
  } else {
    // Either branch sets FMinZ and FMaxZ before the insertions begin, because InterpolatedNodeZ
    // clamps to them.
    FMinZ = kIntOrg;
    FMaxZ = kIntOrg + kIntRange;
  }
  MakeFirstTriangle();
  if (progress) IncProgress(3);
  for (int32_t i = 0; i < FNodes->Count(); ++i) {
    TTrnNode* n = FNodes->GetItem(i);
    if (n->Tag() != 0) continue;
    InsertNode(n, FAllowNodeDuplicates, false, false, FSourcePrecision);
    step();
  }
  // Points without heights take them from the surface and change its shape
  // in plan only: no edge is flipped for them.
  for (int32_t i = 0; i < FNodes->Count(); ++i) {
    // This pass follows the complete first one, so the heights are interpolated after the points
    // that have their own are in place.
    TTrnNode* n = FNodes->GetItem(i);
    if (n->Tag() != 1) continue;
    InsertNode(n, FAllowNodeDuplicates, true, true, FSourcePrecision);
    step();
  }
  // Refused duplicates are removed after both passes, because the passes walk FNodes by index.
  if (!FAllowNodeDuplicates) {
    for (int32_t i = 0; i < FNodes->Count(); ++i) {
      TTrnNode* n = FNodes->GetItem(i);
      if (n->Tag() == 2) n->SetMarkedForDeletion(true);
    }
    FNodes->DeleteMarkedFigures();
  }
  for (int32_t i = 0; i < FTriangles->Count(); ++i) FTriangles->GetItem(i)->FColor = FDefaultColor;
  AlignToPreferredDirection();
  // Forced flips come after the alignment, which could otherwise turn the same edges back. Whether
  // a flip succeeded is stored in the flip itself.
  if (FFlips->Count() > 0) {
    if (progress) SetProgressText(QStringLiteral("Триангулирование (применение перебросок рёбер)..."));
    AlignToPreferredDirection();
    for (int32_t i = 0; i < FFlips->Count(); ++i) {
      FFlips->GetItem(i)->SetApplied(ApplyFlip(FFlips->GetItem(i)));
      step();
    }
  }
  if (!FPrepareRibStructs)
    for (int32_t i = 0; i < FRibs->Count(); ++i) FRibs->GetItem(i)->FStructs.reset();
  FBuildTime = uint32_t(timer.elapsed());
}

// Runs BuildCore with undo locked and the three lists writable, and puts both back on success and
// on failure. With CatchExceptions a failed build returns normally, so the caller has to look at
// FBuilt.
void TTriangulation::Build(bool CatchExceptions) {
  TUndoManager* m = GetUndoManager();
  TUndoManager::Lock(m);
  FNodes->SetReadOnly(false);
  FTriangles->SetReadOnly(false);
  FRibs->SetReadOnly(false);
  auto restore = [&] {
    FNodes->SetReadOnly(true);
    FTriangles->SetReadOnly(true);
    FRibs->SetReadOnly(true);
    TUndoManager::Unlock(m);
  };
  try {
    BuildCore();
  } catch (...) {
    // A second exception, from Reset, is swallowed so that restore still runs and the `throw`
    // below passes on the first one.
    try {
      Reset();
    } catch (...) {
    }
    restore();
    if (CatchExceptions) return;
    throw;
  }
  restore();
  FBuilt = true;
}

}  // namespace tavex

namespace tavex {

// ---------------------------------------------------------------------------
// Lookup and verification

TTrnNode* TTriangulation::FindNode(int32_t X, int32_t Y, bool FindNearest) {
  // An empty network gives null here, where LocateTriangle would throw. The search covers the
  // three corners of the located triangle, and FindNearest picks among those.
  if (FTriangles->Count() == 0) return nullptr;
  TTrnTriangle* t = LocateTriangle(X, Y);
  if (!t) return nullptr;
  for (TTrnNode* p : t->P)
    if (p->FX == X && p->FY == Y) return p;
  if (!FindNearest) return nullptr;
  auto d = [&](const TTrnNode* p) {
    const int64_t dx = int64_t(p->FX) - X, dy = int64_t(p->FY) - Y;
    return dx * dx + dy * dy;
  };
  const int64_t d0 = d(t->P[0]), d1 = d(t->P[1]), d2 = d(t->P[2]);
  // Equal distances go to the higher index: squared distances 9, 4, 4 give P[2].
  if (d0 >= d1) return d1 < d2 ? t->P[1] : t->P[2];
  return d0 >= d2 ? t->P[2] : t->P[0];
}

TTrnNode* TTriangulation::FindNodeModel(const TModelPoint& Pos, bool FindNearest) {
  return FindNode(ModelToIntX(Pos.X), ModelToIntY(Pos.Y), FindNearest);
}

TTrnNode* TTriangulation::GetNodeAtPoint(const TModelPoint& Pos) {
  // Positions outside the model's range are turned away before the conversion to integers. Inside
  // it, a node matches when its integer coordinates equal the converted ones.
  if (!FBuilt) return nullptr;
  if (FDataFormat == tfInteger) {
    if (Pos.X < FMinX || Pos.X > FMaxX || Pos.Y < FMinY || Pos.Y > FMaxY) return nullptr;
  } else if (Pos.X < FModelOrgX || Pos.X > FModelMaxX || Pos.Y < FModelOrgY || Pos.Y > FModelMaxY) {
    return nullptr;
  }
  return FindNode(ModelToIntX(Pos.X), ModelToIntY(Pos.Y), false);
}

TTrnTriangle* TTriangulation::FirstLiveTriangle() {
  for (int32_t i = 0; i < FTriangles->Count(); ++i)
    if (!FTriangles->GetItem(i)->Deleted()) return FTriangles->GetItem(i);
  throw ETrnNoTriangles(TrnNoTrianglesText());
}

// Checks live triangles for clockwise order, duplicate corners, mutual links and ribs present on
// both sides. The Delaunay condition is not tested, since hard ribs, points without height and
// forced flips may break it on purpose.
bool TTriangulation::Verify(bool RaiseException) {
  auto fail = [&]() -> bool {
    if (RaiseException) RaiseTrnInternalError();
    return false;
  };
  for (int32_t n = 0; n < FTriangles->Count(); ++n) {
    TTrnTriangle* t = FTriangles->GetItem(n);
    if (t->Deleted()) continue;
    // Σ (x_next − x)(y_next + y) is twice the area, positive clockwise.
    __int128 area = 0;
    // For (0,0), (0,1), (1,0) the terms are 0, 1 and 0: the sum 1 is twice the area 0.5, and its
    // sign says clockwise.
    for (int32_t i = 0; i < 3; ++i) {
      const TTrnNode* a = t->P[size_t(i)];
      const TTrnNode* b = t->P[Mod3(i + 1)];
      area += __int128(int64_t(b->FX) - a->FX) * (int64_t(b->FY) + a->FY);
    }
    if (area <= 0) return fail();
    for (int32_t i = 0; i < 3; ++i) {
      if (t->P[size_t(i)]->FKind == tpkDuplicate) return fail();
      TTrnTriangle* nb = t->T[size_t(i)];
      if (!nb) continue;
      const int32_t e = IndexOfNeighbour(nb, t);
      if (nb->Deleted() || e < 0) return fail();
      TTrnNode* b = t->P[Mod3(i + 1)];
      TTrnNode* c = t->P[Mod3(i + 2)];
      if (!AreOnOppositeSides(b, c, t->P[size_t(i)], nb->P[size_t(e)])) return fail();
      if (nb->P[Mod3(e + 2)] != b || nb->P[Mod3(e + 1)] != c) return fail();
      if (TTrnRib* r = t->R[size_t(i)]) {
        // A rib present just on the neighbour's side is not noticed here, but fails when that
        // neighbour takes its turn as t.
        if (!nb->R[size_t(e)]) return fail();
        if (!((r->P[0] == b && r->P[1] == c) || (r->P[0] == c && r->P[1] == b))) return fail();
      }
    }
  }
  return true;
}

}  // namespace tavex


namespace tavex {

// ---------------------------------------------------------------------------
// Preferred direction and forced flips

void TTriangulation::AlignToPreferredDirection() {
  // A negative precision switches the alignment off.
  if (FPreferredAnglePrecision < 0) return;
  const double theta = FPreferredRibDirection * M_PI / 180;
  const double factor = FPreferredAnglePrecision == 0 ? 1.00000000001 : 1 + FPreferredAnglePrecision / 100;
  // The deviation of a line from the preferred direction, whichever way the line is traversed: a
  // difference of 170° counts as 10°.
  auto dev = [&](const TModelPoint& X, const TModelPoint& Y) {
    double v = std::fabs(NormalizeSignedRadians(theta - SegmentDirection(X, Y, false)));
    return v > M_PI / 2 ? M_PI - v : v;
  };
  // Tag 0 means still to be examined. NearNode leaves nonzero stamps on triangles, which would
  // pass for examined ones without this reset.
  for (int32_t i = 0; i < FTriangles->Count(); ++i) FTriangles->GetItem(i)->SetTag(0);
  for (bool flipped = true; flipped;) {
    flipped = false;
    for (int32_t n = 0; n < FTriangles->Count(); ++n) {
      TTrnTriangle* t = FTriangles->GetItem(n);
      if (t->Tag() != 0) continue;
      t->SetTag(1);
      for (int32_t i = 0; i < 3; ++i) {
        TTrnTriangle* nb = t->T[size_t(i)];
        if (!nb || nb->Tag() != 0 || !CanFlipEdge(t, nb)) continue;
        const int32_t j = IndexOfNeighbour(nb, t);
        const TModelPoint a = t->P[size_t(i)]->Position(), b = t->P[Mod3(i + 1)]->Position(),
                          c = t->P[Mod3(i + 2)]->Position(), d = nb->P[size_t(j)]->Position();
        // Shape comes first: the smallest angles of the two triangles are summed before and after
        // a flip. With a factor of 1.1 and alt 50, a cur of 60 exceeds 55 and the edge stays,
        // while 52 passes on to the direction test.
        const double cur = MinTriangleAngle(a, b, c) + MinTriangleAngle(c, d, b);
        const double alt = MinTriangleAngle(a, b, d) + MinTriangleAngle(a, d, c);
        if (cur > alt * factor) continue;
        // The comparison is strict, so two diagonals equally far from the preferred direction are
        // not exchanged back and forth.
        if (!(dev(a, d) < dev(b, c))) continue;
        if (!FlipEdge(t, nb, false)) continue;
        flipped = true;
        // t and nb neighbour each other, so this puts both back in the queue along with the
        // triangles around them. Some may stand earlier in the list, hence the outer loop.
        for (TTrnTriangle* x : {t, nb})
          for (TTrnTriangle* y : x->T)
            if (y) y->SetTag(0);
        break;
      }
    }
  }
}

// The corners go round a quadrilateral: the edge between corners 0 and 2 is replaced by the one
// between 1 and 3. False means the network does not contain that shape or FlipEdge refused.
bool TTriangulation::ApplyFlip(TTrnFlip* Flip) {
  if (!Flip || FTriangles->Count() == 0) return false;
  TTrnNode* nodes[4];
  const double reach = 20 * (FMIScaleX + FMIScaleY);
  for (int32_t k = 0; k < 4; ++k) {
    const TModelPoint corner = Flip->GetCorner(k);
    nodes[k] = FindNodeModel(corner, true);
    // The node found must lie close to the stored corner: with both scales at 0.001 the reach is
    // 0.04.
    if (!nodes[k] || std::hypot(nodes[k]->PositionX() - corner.X, nodes[k]->PositionY() - corner.Y) > reach)
      return false;
  }
  TTrnTriangle* start = LocateTriangle(nodes[0]->FX, nodes[0]->FY);
  if (!start || IndexOfNode(start, nodes[0]) < 0) return false;
  // Around corner 0's node in both directions.
  const int64_t guard = int64_t(FTriangles->Count()) + 3;
  // The two steps turn opposite ways round the node. An inner fan closes in the first pass, but at
  // a border node that pass can end at the hull before meeting the triangle sought.
  for (int32_t step : {1, 2}) {
    TTrnTriangle* t = start;
    for (int64_t s = 0; t && s < guard; ++s) {
      const int32_t p = IndexOfNode(t, nodes[0]);
      if (p < 0) return false;
      if (t->P[Mod3(p + 1)] == nodes[1] && t->P[Mod3(p + 2)] == nodes[2]) {
        // Edge p+1 lies opposite node 1, so it joins nodes 2 and 0, and the triangle behind it
        // must have node 3 as its far corner.
        TTrnTriangle* nb = t->T[Mod3(p + 1)];
        if (!nb) return false;
        const int32_t e = IndexOfNeighbour(nb, t);
        if (e < 0 || nb->P[size_t(e)] != nodes[3]) return false;
        return FlipEdge(t, nb, false);
      }
      t = t->T[Mod3(p + step)];
      if (t == start) break;
    }
  }
  return false;
}

}  // namespace tavex

namespace tavex {

// Counterpart of LocateTriangle for positions that need not be integers. Outside the hull the
// result is null without OrHull, and the triangle where the walk ended with it.
TTrnTriangle* TTriangulation::LocateTriangleF(bool OrHull, double X, double Y) {
  if (FTriangles->Count() == 0) throw ETrnNoTriangles(TrnNoTrianglesText());
  TTrnTriangle* t = nullptr;
  if (FCacheSize > 0 && FMaxX > FMinX && FMaxY > FMinY) {
    auto cell = [&](double V, int32_t Min, int32_t Max) {
      const double c = std::nearbyint((V - Min) * FCacheSize / (double(Max) - Min));
      // A quotient that is not finite becomes cell 0, since it could not be converted to an index.
      return int32_t(std::clamp(std::isfinite(c) ? c : 0.0, 0.0, double(FCacheSize - 1)));
    };
    t = FCache[size_t(cell(Y, FMinY, FMaxY)) * size_t(FCacheSize) + size_t(cell(X, FMinX, FMaxX))];
  }
  if (!t)
    for (int32_t i = 0; i < FTriangles->Count() && !t; ++i)
      if (!FTriangles->GetItem(i)->MarkedForDeletion()) t = FTriangles->GetItem(i);
  if (t && t->Deleted()) t = FirstLiveTriangle();
  const int64_t limit = int64_t(FTriangles->Count()) * 4 + 16;
  for (int64_t steps = 0; t && !IsPointInTriangleF(X, Y, t); ++steps) {
    if (steps > limit) RaiseTrnInternalError();
    TTrnTriangle* next;
    // Takes the first edge that separates the point, without comparing centroids. The third edge
    // needs no test: a point outside the triangle and beyond neither of the other two lies beyond
    // it.
    if (AreOnOppositeSidesF(t->P[1], t->P[2], t->P[0], X, Y))
      next = t->T[0];
    else if (AreOnOppositeSidesF(t->P[2], t->P[0], t->P[1], X, Y))
      next = t->T[1];
    else
      next = t->T[2];
    if (!next || next->Deleted()) {
      if (!OrHull) return nullptr;
      break;
    }
    t = next;
  }
  if (OrHull && (!t || t->Deleted())) {
    const double rx = std::clamp(std::nearbyint(X), -2147483648.0, 2147483647.0);
    const double ry = std::clamp(std::nearbyint(Y), -2147483648.0, 2147483647.0);
    t = LocateTriangle(int32_t(rx), int32_t(ry));
  }
  return t;
}

TTrnTriangle* TTriangulation::GetTriangleAtPoint(const TModelPoint& Pos) {
  if (!FBuilt) return nullptr;
  if (FDataFormat == tfInteger) {
    if (Pos.X < FMinX || Pos.X > FMaxX || Pos.Y < FMinY || Pos.Y > FMaxY) return nullptr;
  } else if (Pos.X < FModelOrgX || Pos.X > FModelMaxX || Pos.Y < FModelOrgY || Pos.Y > FModelMaxY) {
    return nullptr;
  }
  // The converted position stays a double, so a point between integer coordinates is tested where
  // it lies.
  const double x = ModelToIntXD(Pos.X), y = ModelToIntYD(Pos.Y);
  TTrnTriangle* t = LocateTriangleF(false, x, y);
  return t && IsPointInTriangleF(x, y, t) ? t : nullptr;
}

}  // namespace tavex
