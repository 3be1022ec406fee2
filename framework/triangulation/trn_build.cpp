// The incremental Delaunay build: two passes over the work lists (elements
// with heights, then those without draped over the first surface), point
// location by walking from a grid of recently located triangles, insertion
// inside, on an edge or outside the hull, and legalization by exact flips.

#include <QElapsedTimer>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "core/angles/angles.h"
#include "core/angles/directions.h"
#include "core/geometry/numeric.h"
#include "core/progress/progress.h"
#include "framework/triangulation/triangulation.h"
#include "framework/triangulation/trn_predicates.h"
#include "platform/ui/dialogs.h"

namespace tavex {

namespace {

constexpr int32_t kLimit = 500000000;

inline size_t Mod3(int32_t I) { return size_t(((I % 3) + 3) % 3); }

[[noreturn]] void RaiseTrnInternalError() { throw ETrnInternalError(TrnInternalErrorText()); }

int32_t IndexOfNode(const TTrnTriangle* T, const TTrnNode* N) {
  for (int32_t i = 0; i < 3; ++i)
    if (T->P[size_t(i)] == N) return i;
  return -1;
}

int32_t IndexOfNeighbour(const TTrnTriangle* T, const TTrnTriangle* N) {
  for (int32_t i = 0; i < 3; ++i)
    if (T->T[size_t(i)] == N) return i;
  return -1;
}

// The outer neighbour that pointed at Old points at New.
void Relink(TTrnTriangle* Outer, TTrnTriangle* Old, TTrnTriangle* New) {
  if (!Outer) return;
  const int32_t i = IndexOfNeighbour(Outer, Old);
  if (i < 0) RaiseTrnInternalError();
  Outer->T[size_t(i)] = New;
}

// Region kinds whose nodes take their heights from the surface.
bool AreaWithoutZ(TTrnAreaKind Kind) { return Kind == takRegion || Kind == takBoundary || Kind == takHole; }
bool AreaVertexZ(TTrnAreaKind Kind) { return Kind == takRegionZ || Kind == takBoundaryZ || Kind == takHoleZ; }

// The position of a point along the Z-order curve over a 2^16 × 2^16 grid:
// the bits of X and Y interleaved.
uint32_t MortonKey(uint32_t X, uint32_t Y) {
  auto spread = [](uint32_t V) {
    V &= 0xFFFF;
    V = (V | (V << 8)) & 0x00FF00FF;
    V = (V | (V << 4)) & 0x0F0F0F0F;
    V = (V | (V << 2)) & 0x33333333;
    V = (V | (V << 1)) & 0x55555555;
    return V;
  };
  return spread(X) | (spread(Y) << 1);
}

}  // namespace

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

size_t TTriangulation::CacheCell(int32_t X, int32_t Y) const {
  // The extent and the point lie within ±5·10^8, so the differences fit.
  const int32_t cx = std::clamp(MulDiv(X - FMinX, FCacheSize, FMaxX - FMinX), 0, FCacheSize - 1);
  const int32_t cy = std::clamp(MulDiv(Y - FMinY, FCacheSize, FMaxY - FMinY), 0, FCacheSize - 1);
  return size_t(cy) * size_t(FCacheSize) + size_t(cx);
}

void TTriangulation::CacheTriangle(size_t Cell, TTrnTriangle* T) {
  FCache[Cell] = T;
  const int32_t side = FCacheSize * 2;
  if (int64_t(FCacheSize) * FCacheSize * 8 < FTriangles->Count() && side <= 256) {
    std::vector<TTrnTriangle*> grown(size_t(side) * size_t(side));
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
  if (FTriangles->Count() == 0) throw ETrnNoTriangles(TrnNoTrianglesText());
  if (X < -kLimit || X > kLimit || Y < -kLimit || Y > kLimit) return nullptr;
  const bool grid = FCacheSize > 0;
  const size_t cell = grid ? CacheCell(X, Y) : 0;
  TTrnTriangle* t = grid ? FCache[cell] : FTriangles->GetItem(0);
  // Deleted triangles keep their links, which may lead round in a circle of
  // deleted ones: after a few steps the walk starts at the first live one.
  for (int32_t guard = 0; t && (t->Deleted() || t->MarkedForDeletion()); ++guard) {
    t = guard < 8 && !t->MarkedForDeletion() ? t->T[0] : nullptr;
    if (!t) {
      for (int32_t i = 0; i < FTriangles->Count() && !t; ++i) {
        TTrnTriangle* c = FTriangles->GetItem(i);
        if (!c->Deleted() && !c->MarkedForDeletion()) t = c;
      }
      if (!t) throw ETrnNoTriangles(TrnNoTrianglesText());
    }
  }
  const int64_t limit = int64_t(FTriangles->Count()) * 4 + 16;
  for (int64_t steps = 0;; ++steps) {
    if (steps > limit) RaiseTrnInternalError();
    // The next triangle is one of the neighbours: their records are fetched
    // while this one's nodes are read.
    for (TTrnTriangle* nb : t->T)
      if (nb) __builtin_prefetch(&nb->P);
    const TTrnNode *p0 = t->P[0], *p1 = t->P[1], *p2 = t->P[2];
    // The point's side of each edge Pi+1 → Pi+2: inside the clockwise
    // triangle every sign is ≤ 0, and the opposite vertex's sign is < 0.
    const int s0 = CrossSignXY(p1->FX, p1->FY, p2->FX, p2->FY, X, Y);
    const int s1 = CrossSignXY(p2->FX, p2->FY, p0->FX, p0->FY, X, Y);
    const int s2 = CrossSignXY(p0->FX, p0->FY, p1->FX, p1->FY, X, Y);
    int32_t candidates[3];
    int32_t n = 0;
    if (s0 > 0) candidates[n++] = 0;
    if (s1 > 0) candidates[n++] = 1;
    if (s2 > 0) candidates[n++] = 2;
    if (n == 0) break;
    if (n == 3) RaiseTrnInternalError();
    TTrnTriangle* next = t->T[size_t(candidates[0])];
    if (n == 2) {
      TTrnTriangle* a = t->T[size_t(candidates[0])];
      TTrnTriangle* b = t->T[size_t(candidates[1])];
      if (a && b) {
        auto dist = [&](TTrnTriangle* c) {
          const int64_t sx = int64_t(c->P[0]->FX) + c->P[1]->FX + c->P[2]->FX - 3 * int64_t(X);
          const int64_t sy = int64_t(c->P[0]->FY) + c->P[1]->FY + c->P[2]->FY - 3 * int64_t(Y);
          return __int128(sx) * sx + __int128(sy) * sy;
        };
        next = dist(a) < dist(b) ? a : b;
      } else {
        next = a ? a : b;
      }
    }
    if (!next || next->Deleted()) break;
    t = next;
  }
  if (grid) CacheTriangle(cell, t);
  return t;
}

// ---------------------------------------------------------------------------
// Insertion

TTrnTriangle* TTriangulation::NewTriangleLike(TTrnTriangle* Model, TTrnNode* P0, TTrnNode* P1, TTrnNode* P2) {
  auto* t = new TTrnTriangle(FTriangles.get());
  t->P = {P0, P1, P2};
  if (Model) {
    t->FOptions = uint8_t(Model->FOptions & (TTrnTriangle::kKindMask | TTrnTriangle::kNoIsolines));
    t->FColor = Model->FColor;
  }
  FTriangles->Append(t);
  return t;
}

int32_t TTriangulation::InterpolatedNodeZ(TTrnTriangle* T, const TTrnNode* N) const {
  const double z = T->InterpolateHeight(N->FX, N->FY);
  if (!std::isfinite(z)) return std::clamp(T->P[0]->FZ, FMinZ, FMaxZ);
  const double r = std::nearbyint(std::clamp(z, double(FMinZ), double(FMaxZ)));
  return int32_t(r);
}

TTrnNode* TTriangulation::NearNode(TTrnTriangle* T, const TTrnNode* N, int32_t Precision) {
  ++FSearchCounter;
  const int32_t stamp = int32_t(FSearchCounter & 0x7FFFFFFF) | 1;
  const int64_t x0 = int64_t(N->FX) - Precision, x1 = int64_t(N->FX) + Precision;
  const int64_t y0 = int64_t(N->FY) - Precision, y1 = int64_t(N->FY) + Precision;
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
    if (bx1 < x0 || bx0 > x1 || by1 < y0 || by0 > y1) continue;
    for (TTrnTriangle* n : t->T)
      if (n && !n->Deleted() && n->Tag() != stamp) {
        n->SetTag(stamp);
        stack.push_back(n);
      }
  }
  return found;
}

void TTriangulation::SplitTriangle(TTrnTriangle* T, TTrnNode* N) {
  TTrnNode *p0 = T->P[0], *p1 = T->P[1], *p2 = T->P[2];
  TTrnTriangle* a = NewTriangleLike(T, N, p1, p2);
  TTrnTriangle* b = NewTriangleLike(T, p0, p1, N);
  // a takes edge 0, b edge 2; T keeps edge 1 as (p0, N, p2).
  a->T[0] = T->T[0];
  a->R[0] = T->R[0];
  Relink(T->T[0], T, a);
  b->T[2] = T->T[2];
  b->R[2] = T->R[2];
  Relink(T->T[2], T, b);
  T->P = {p0, N, p2};
  a->T[1] = T;
  T->T[0] = a;
  T->R[0] = nullptr;
  a->T[2] = b;
  b->T[0] = a;
  b->T[1] = T;
  T->T[2] = b;
  T->R[2] = nullptr;
  FNewEdges.push_back({a, 0});
  FNewEdges.push_back({b, 2});
  FNewEdges.push_back({T, 1});
}

void TTriangulation::SplitEdge(TTrnTriangle* T, int32_t K, TTrnNode* N) {
  TTrnNode* a = T->P[Mod3(K)];
  TTrnNode* b = T->P[Mod3(K + 1)];
  TTrnNode* c = T->P[Mod3(K + 2)];
  TTrnTriangle* u = T->T[Mod3(K)];
  TTrnRib* rib = T->R[Mod3(K)];
  TTrnTriangle* outAB = T->T[Mod3(K + 2)];
  TTrnRib* ribAB = T->R[Mod3(K + 2)];
  TTrnTriangle* outCA = T->T[Mod3(K + 1)];
  TTrnRib* ribCA = T->R[Mod3(K + 1)];
  if (u) {
    const int32_t m = IndexOfNeighbour(u, T);
    if (m < 0 || u->P[Mod3(m + 1)] != c || u->P[Mod3(m + 2)] != b) RaiseTrnInternalError();
  }
  // The hard rib on the edge: the existing one keeps b–N, a new one takes N–c.
  TTrnRib* ribNC = nullptr;
  if (rib) {
    rib->P = {b, N};
    ribNC = new TTrnRib(FRibs.get());
    ribNC->P = {N, c};
    ribNC->FOptions = rib->FOptions;
    if (rib->FStructs) ribNC->EnsureStructs() = *rib->FStructs;
    FRibs->Append(ribNC);
  }
  // T becomes (a, b, N); t2 = (a, N, c).
  TTrnTriangle* t2 = NewTriangleLike(T, a, N, c);
  T->P = {a, b, N};
  T->T = {nullptr, t2, outAB};
  T->R = {rib, nullptr, ribAB};
  t2->T = {nullptr, outCA, T};
  t2->R = {ribNC, ribCA, nullptr};
  Relink(outCA, T, t2);
  FNewEdges.push_back({T, 2});
  FNewEdges.push_back({t2, 1});
  if (u) {
    const int32_t m = IndexOfNeighbour(u, T);
    TTrnNode* d = u->P[Mod3(m)];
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
    T->T[0] = u2;
    t2->T[0] = u;
    FNewEdges.push_back({u, 2});
    FNewEdges.push_back({u2, 1});
  }
}

void TTriangulation::AddHullNode(TTrnTriangle* T, TTrnNode* N) {
  // The visible edge of the hull triangle the walk ended in.
  int32_t k = -1;
  for (int32_t e = 0; e < 3 && k < 0; ++e)
    if (!T->T[size_t(e)] && AreOnOppositeSides(T->P[Mod3(e + 1)], T->P[Mod3(e + 2)], T->P[size_t(e)], N)) k = e;
  if (k < 0) RaiseTrnInternalError();
  TTrnNode* a = T->P[Mod3(k + 1)];
  TTrnNode* b = T->P[Mod3(k + 2)];
  TTrnTriangle* first = NewTriangleLike(T, N, b, a);
  first->T[0] = T;
  first->R[0] = T->R[Mod3(k)];
  T->T[Mod3(k)] = first;
  FNewEdges.push_back({first, 0});
  const int64_t guard = int64_t(FTriangles->Count()) * 3 + 16;

  // Forward: the hull edges starting at b, b → c, while N sees them.
  TTrnTriangle* prev = first;
  TTrnNode* from = b;
  TTrnTriangle* t = T;
  for (;;) {
    // Turn around `from` through the edges that start at it until the hull.
    int32_t j = IndexOfNode(t, from);
    for (int64_t s = 0; t->T[Mod3(j + 2)]; ++s) {
      if (s > guard) RaiseTrnInternalError();
      t = t->T[Mod3(j + 2)];
      j = IndexOfNode(t, from);
      if (j < 0) RaiseTrnInternalError();
    }
    TTrnNode* c = t->P[Mod3(j + 1)];
    if (!IsClockwise(from, N, c)) break;
    TTrnTriangle* nt = NewTriangleLike(t, N, c, from);
    nt->T[0] = t;
    nt->R[0] = t->R[Mod3(j + 2)];
    t->T[Mod3(j + 2)] = nt;
    nt->T[1] = prev;
    prev->T[2] = nt;
    FNewEdges.push_back({nt, 0});
    FNewEdges.push_back({nt, 1});
    prev = nt;
    from = c;
  }
  // Backward: the hull edges ending at a, z → a, while N sees them.
  prev = first;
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
    FNewEdges.push_back({nt, 0});
    FNewEdges.push_back({nt, 2});
    prev = nt;
    to = z;
  }
}

TTrnNode* TTriangulation::InsertNode(TTrnNode* N, bool AllowDuplicates, bool NoDelone, bool InterpolateZ,
                                     int32_t Precision) {
  TTrnTriangle* t = LocateTriangle(N->FX, N->FY);
  if (!t) return N;
  auto meets = [&](TTrnNode* V) {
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
  for (TTrnNode* v : t->P)
    if (SameNodePosition(v, N)) return meets(v);
  FNewEdges.clear();
  if (IsNodeInTriangle(N, t)) {
    if (Precision > 0)
      if (TTrnNode* near = NearNode(t, N, Precision)) return meets(near);
    if (InterpolateZ) N->FZ = InterpolatedNodeZ(t, N);
    int32_t k = -1;
    if (IsCollinear(t->P[0], t->P[1], N))
      k = 2;
    else if (IsCollinear(t->P[1], t->P[2], N))
      k = 0;
    else if (IsCollinear(t->P[2], t->P[0], N))
      k = 1;
    if (k >= 0)
      SplitEdge(t, k, N);
    else
      SplitTriangle(t, N);
  } else {
    if (InterpolateZ) N->FZ = InterpolatedNodeZ(t, N);
    AddHullNode(t, N);
  }
  N->SetTag(-1);
  if (!NoDelone) {
    // Legalization does not insert, so the list stays as it is meanwhile;
    // an edge is named by its triangle and index at the time it is reached.
    for (size_t e = 0; e < FNewEdges.size(); ++e) {
      auto [tr, i] = FNewEdges[e];
      LegalizeEdge(tr, tr->T[size_t(i)]);
    }
  }
  return N;
}

// ---------------------------------------------------------------------------
// Flips

namespace {

// The flip of the shared edge of T1 (index I) and T2 (index J).
void DoFlip(TTrnTriangle* T1, int32_t I, TTrnTriangle* T2, int32_t J) {
  TTrnNode* a = T1->P[Mod3(I)];
  TTrnNode* d = T2->P[Mod3(J)];
  TTrnTriangle* outBD = T2->T[Mod3(J + 1)];
  TTrnRib* ribBD = T2->R[Mod3(J + 1)];
  TTrnTriangle* outCA = T1->T[Mod3(I + 1)];
  TTrnRib* ribCA = T1->R[Mod3(I + 1)];
  // T1 = (A, B, D), T2 = (D, C, A).
  T1->P[Mod3(I + 2)] = d;
  T2->P[Mod3(J + 2)] = a;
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

bool SameAttributes(const TTrnTriangle* A, const TTrnTriangle* B) {
  return A->FColor == B->FColor && A->Selected() == B->Selected() && A->Visible() == B->Visible() &&
         A->FOptions == B->FOptions;
}

// A kept corner follows its node into whichever of the two triangles holds it.
void FollowCorner(TTriangulation::TCorner* C, TTrnTriangle* T1, TTrnTriangle* T2, TTrnNode* Node) {
  if (!C || !Node) return;
  if (const int32_t i = IndexOfNode(T1, Node); i >= 0) {
    C->Triangle = T1;
    C->Index = i;
  } else if (const int32_t j = IndexOfNode(T2, Node); j >= 0) {
    C->Triangle = T2;
    C->Index = j;
  }
}

}  // namespace

bool TTriangulation::LegalizeEdge(TTrnTriangle* T1, TTrnTriangle* T2, bool SameAttributesOnly,
                                  const TLegalizeCallback& Callback, TCorner* Keep1, TCorner* Keep2) {
  bool flipped = false;
  // A nested call (from the callback) keeps the outer frames below its own.
  const size_t base = FLegalizeStack.size();
  FLegalizeStack.push_back({T1, -1});
  TTrnTriangle* explicitNeighbour = T2;
  while (FLegalizeStack.size() > base) {
    const TLegalizeFrame f = FLegalizeStack.back();
    FLegalizeStack.pop_back();
    TTrnTriangle* t1 = f.T;
    TTrnTriangle* t2 = f.Index < 0 ? explicitNeighbour : t1->T[size_t(f.Index)];
    if (!t1 || !t2) continue;
    if (SameAttributesOnly && !SameAttributes(t1, t2)) continue;
    const int32_t i = IndexOfNeighbour(t1, t2), j = IndexOfNeighbour(t2, t1);
    if (i < 0 || j < 0 || t1->R[size_t(i)]) continue;
    {
      const TTrnNode *a = t1->P[size_t(i)], *b = t1->P[Mod3(i + 1)], *c = t1->P[Mod3(i + 2)], *d = t2->P[size_t(j)];
      if (IsLocallyDelaunayXY(a->FX, a->FY, b->FX, b->FY, c->FX, c->FY, d->FX, d->FY)) continue;
    }
    if (Callback) Callback({t1->P[size_t(i)], t1->P[Mod3(i + 1)], t2->P[size_t(j)], t1->P[Mod3(i + 2)]}, t1, t2);
    TTrnNode* keep1 = Keep1 && (Keep1->Triangle == t1 || Keep1->Triangle == t2)
                          ? Keep1->Triangle->P[Mod3(Keep1->Index)]
                          : nullptr;
    TTrnNode* keep2 = Keep2 && (Keep2->Triangle == t1 || Keep2->Triangle == t2)
                          ? Keep2->Triangle->P[Mod3(Keep2->Index)]
                          : nullptr;
    DoFlip(t1, i, t2, j);
    FollowCorner(keep1 ? Keep1 : nullptr, t1, t2, keep1);
    FollowCorner(keep2 ? Keep2 : nullptr, t1, t2, keep2);
    flipped = true;
    // The four outer edges, in reverse so that they come off in order; the
    // neighbours behind them are fetched meanwhile.
    for (TTrnTriangle* x : {t2->T[Mod3(j + 2)], t2->T[size_t(j)], t1->T[Mod3(i + 2)]})
      if (x) __builtin_prefetch(&x->T);
    FLegalizeStack.push_back({t2, int32_t(Mod3(j + 2))});
    FLegalizeStack.push_back({t2, j});
    FLegalizeStack.push_back({t1, int32_t(Mod3(i + 2))});
    FLegalizeStack.push_back({t1, i});
  }
  return flipped;
}

bool TTriangulation::CanFlipEdge(TTrnTriangle* T1, TTrnTriangle* T2) {
  if (!T1 || !T2) return false;
  const int32_t i = IndexOfNeighbour(T1, T2), j = IndexOfNeighbour(T2, T1);
  if (i < 0 || j < 0 || T1->R[size_t(i)]) return false;
  return AreOnOppositeSides(T1->P[size_t(i)], T2->P[size_t(j)], T1->P[Mod3(i + 1)], T1->P[Mod3(i + 2)]);
}

bool TTriangulation::FlipEdge(TTrnTriangle* T1, TTrnTriangle* T2, bool RemoveHardRib) {
  if (!T1 || !T2) return false;
  const int32_t i = IndexOfNeighbour(T1, T2), j = IndexOfNeighbour(T2, T1);
  if (i < 0 || j < 0) return false;
  if (TTrnRib* rib = T1->R[size_t(i)]) {
    if (!RemoveHardRib) return false;
    T1->R[size_t(i)] = nullptr;
    T2->R[size_t(j)] = nullptr;
    if (rib != FRimRib.get()) ChangeNetwork(FRibs.get(), [&] { FRibs->Remove(rib); });
  }
  if (!AreOnOppositeSides(T1->P[size_t(i)], T2->P[size_t(j)], T1->P[Mod3(i + 1)], T1->P[Mod3(i + 2)])) return false;
  DoFlip(T1, i, T2, j);
  return true;
}

// ---------------------------------------------------------------------------
// The build

// One pass of a build: its switches, its work lists (nil when none) and the
// used marks of the elements it took into the network.
struct TTriangulation::TBuildPass {
  bool New = true;
  bool NoDeloneTest = false;
  bool NeedProgress = true;
  bool AllRibHard = false;
  bool NoAreaClassify = false;
  bool HeightsOnly = false;
  TTrnSourceList* Sources = nullptr;
  TTrnBreakList* Lines = nullptr;
  TTrnAreaList* Areas = nullptr;
  TTrnFlipList* Flips = nullptr;
  TTrnModifierList* Modifiers = nullptr;
  std::vector<char> UsedSources, UsedLines, UsedAreas;
  bool Progress = false;
  int32_t StartIndex = 0;

  void Step() const {
    if (Progress) IncProgress(1);
  }
  template <class L>
  static size_t Size(const L* List) {
    return List ? List->size() : 0;
  }
};

void TTriangulation::AccumulateModelRange(const TBuildPass& Pass) {
  double x0 = INFINITY, y0 = INFINITY, z0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY, z1 = -INFINITY;
  bool any = false, anyZ = false;
  auto take = [&](double X, double Y) {
    any = true;
    x0 = std::min(x0, X);
    x1 = std::max(x1, X);
    y0 = std::min(y0, Y);
    y1 = std::max(y1, Y);
  };
  auto takeZ = [&](double Z) {
    anyZ = true;
    z0 = std::min(z0, Z);
    z1 = std::max(z1, Z);
  };
  if (Pass.Sources)
    for (TTrnSource* s : *Pass.Sources) {
      take(s->X(), s->Y());
      if (!s->WithoutZ()) takeZ(s->Z());
    }
  if (Pass.Lines)
    for (TTrnBreak* b : *Pass.Lines)
      for (int32_t k = 0; k < b->PointCount(); ++k) {
        const TDoublePoint3D p = b->GetPoint3D(k);
        take(p.X, p.Y);
        if (!b->WithoutZ()) takeZ(p.Z);
      }
  if (Pass.Areas)
    for (TTrnArea* a : *Pass.Areas) {
      const TTrnAreaKind kind = a->Kind();
      bool points = false;
      for (int32_t p = 0; p < a->PartNumber(); ++p)
        for (int32_t k = 0; k < a->GetPartPointCount(p); ++k) {
          const TDoublePoint3D v = a->GetPoint3D(p, k);
          take(v.X, v.Y);
          points = true;
          if (AreaVertexZ(kind)) takeZ(v.Z);
        }
      if (points && !AreaWithoutZ(kind) && !AreaVertexZ(kind)) takeZ(a->CommonZ());
    }
  if (!any) throw ETrnNeedAtLeast3Point(TrnNeedAtLeast3PointText());
  if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1) ||
      (anyZ && (!std::isfinite(z0) || !std::isfinite(z1))))
    throw ETrnInvalidXYRange(QStringLiteral("Координаты исходных данных триангуляции должны быть конечными числами"));
  if (y1 - y0 >= x1 - x0)
    x1 = x0 + (y1 - y0);
  else
    y1 = y0 + (x1 - x0);
  if (!anyZ) z0 = z1 = 0;
  SetModelRange(x0, y0, z0, x1, y1, z1);
}

void TTriangulation::CreatePassNodes(TBuildPass& Pass) {
  auto add = [&](int32_t X, int32_t Y, int32_t Z, int32_t Id, TTrnNodeKind Kind, int32_t Tag) {
    auto* n = new TTrnNode(FNodes.get());
    n->FX = X;
    n->FY = Y;
    n->FZ = Z;
    n->FId = Id;
    n->FKind = Kind;
    n->SetTag(Tag);
    FNodes->Append(n);
  };
  if (Pass.Areas) {
    Pass.UsedAreas.assign(Pass.Areas->size(), 0);
    for (size_t i = 0; i < Pass.Areas->size(); ++i) {
      TTrnArea* a = (*Pass.Areas)[i];
      const TTrnAreaKind kind = a->Kind();
      if (Pass.HeightsOnly && AreaWithoutZ(kind)) continue;
      const int32_t common = AreaWithoutZ(kind) || AreaVertexZ(kind) ? 0 : ModelToIntZ(a->CommonZ());
      for (int32_t p = 0; p < a->PartNumber(); ++p)
        for (int32_t k = 0; k < a->GetPartPointCount(p); ++k) {
          const TDoublePoint3D v = a->GetPoint3D(p, k);
          const int32_t z = AreaWithoutZ(kind) ? 0 : AreaVertexZ(kind) ? ModelToIntZ(v.Z) : common;
          add(ModelToIntX(v.X), ModelToIntY(v.Y), z, a->Id(), tpkBoundary, AreaWithoutZ(kind) ? 1 : 0);
        }
      Pass.UsedAreas[i] = 1;
      Pass.Step();
    }
  }
  if (Pass.Lines) {
    Pass.UsedLines.assign(Pass.Lines->size(), 0);
    for (size_t i = 0; i < Pass.Lines->size(); ++i) {
      TTrnBreak* b = (*Pass.Lines)[i];
      if (Pass.HeightsOnly && b->WithoutZ()) continue;
      for (int32_t k = 0; k < b->PointCount(); ++k) {
        const TDoublePoint3D v = b->GetPoint3D(k);
        // A height that is to come from the surface is not converted: the
        // stored value may lie anywhere.
        add(ModelToIntX(v.X), ModelToIntY(v.Y), b->WithoutZ() ? 0 : ModelToIntZ(v.Z), b->Id(), tpkStructure,
            b->WithoutZ() ? 1 : 0);
      }
      Pass.UsedLines[i] = 1;
      Pass.Step();
    }
  }
  if (Pass.Sources) {
    Pass.UsedSources.assign(Pass.Sources->size(), 0);
    const bool integer = FDataFormat == tfInteger;
    const size_t count = Pass.Sources->size();
    for (size_t i = 0; i < count; ++i) {
      // The list's order is not the order of the sources in memory: the
      // record a few steps ahead is fetched while this one is read.
      if (i + 8 < count) __builtin_prefetch((*Pass.Sources)[i + 8]);
      TTrnSource* s = (*Pass.Sources)[i];
      if (Pass.HeightsOnly && s->WithoutZ()) continue;
      if (integer)
        add(int32_t(s->X()), int32_t(s->Y()), s->WithoutZ() ? 0 : int32_t(s->Z()), s->Id(), tpkNormal,
            s->WithoutZ() ? 1 : 0);
      else
        add(ModelToIntX(s->X()), ModelToIntY(s->Y()), s->WithoutZ() ? 0 : ModelToIntZ(s->Z()), s->Id(), tpkNormal,
            s->WithoutZ() ? 1 : 0);
      Pass.UsedSources[i] = 1;
      Pass.Step();
    }
  }
  // The exact predicates need every difference of coordinates to fit 32
  // bits: a node beyond the working range would be silently left out.
  for (int32_t i = Pass.StartIndex; i < FNodes->Count(); ++i) {
    const TTrnNode* n = FNodes->GetItem(i);
    if (n->FX < -kLimit || n->FX > kLimit || n->FY < -kLimit || n->FY > kLimit) {
      if (FDataFormat == tfInteger)
        throw ETrnInvalidXYRange(
            QStringLiteral("Координаты X и Y целочисленной триангуляции должны лежать в пределах от -500000000 до "
                           "500000000 (точка %1, %2)")
                .arg(n->FX)
                .arg(n->FY));
      throw ETrnInvalidXYRange(QStringLiteral("Точка (%1, %2) лежит вне диапазона модели триангуляции")
                                   .arg(IntToModelX(n->FX), 0, 'g', 15)
                                   .arg(IntToModelY(n->FY), 0, 'g', 15));
    }
  }
}

void TTriangulation::MakeFirstTriangle() {
  for (int attempt = 1; attempt <= 2; ++attempt) {
    auto eligible = [&](TTrnNode* n) { return attempt == 2 || n->Tag() == 0; };
    TTrnNode *a = nullptr, *b = nullptr, *c = nullptr;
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
    a->SetTag(-1);
    b->SetTag(-1);
    c->SetTag(-1);
    if (IsClockwise(a, b, c))
      NewTriangleLike(nullptr, a, b, c);
    else
      NewTriangleLike(nullptr, a, c, b);
    FCacheSize = 2;
    FCache.assign(4, FTriangles->GetItem(0));
    return;
  }
  throw ETrnNeedAtLeast3DifferentPoint(TrnNeedAtLeast3DifferentPointText());
}

void TTriangulation::BuildCore(TBuildPass& Pass) {
  // 1. The network sets open to the build, the journal closed to it.
  TUndoManager* m = GetUndoManager();
  const bool nodesRO = FNodes->ReadOnly(), trianglesRO = FTriangles->ReadOnly(), ribsRO = FRibs->ReadOnly();
  FNodes->SetReadOnly(false);
  FTriangles->SetReadOnly(false);
  FRibs->SetReadOnly(false);
  TUndoManager::Lock(m);
  struct TRestore {
    TTriangulation* Self;
    TUndoManager* M;
    bool N, T, R;
    ~TRestore() {
      Self->FNodes->Flush();
      Self->FTriangles->Flush();
      Self->FRibs->Flush();
      Self->FNodes->SetReadOnly(N);
      Self->FTriangles->SetReadOnly(T);
      Self->FRibs->SetReadOnly(R);
      TUndoManager::Unlock(M);
    }
  } restore{this, m, nodesRO, trianglesRO, ribsRO};
  FBuilt = false;
  FBuildTime = 0;
  QElapsedTimer timer;
  timer.start();
  FHashes.fill(0);
  std::optional<TProgressScope> progress;
  try {
    // 2.
    if (Pass.New) Reset();
    Pass.StartIndex = Pass.New ? 0 : FNodes->Count();

    // 3. Progress: every element taken, node inserted, flip applied ...
    if (Pass.NeedProgress && FUseProgress && !IsProgressActive()) {
      int64_t s = 0;
      if (Pass.Lines)
        for (TTrnBreak* b : *Pass.Lines) s += std::max(b->PointCount() - 1, 0);
      if (Pass.Areas)
        for (TTrnArea* a : *Pass.Areas)
          for (int32_t p = 0; p < a->PartNumber(); ++p) s += a->GetPartPointCount(p);
      int64_t f = s + int64_t(TBuildPass::Size(Pass.Sources)) + int64_t(TBuildPass::Size(Pass.Lines));
      if (TBuildPass::Size(Pass.Areas) > 0 && !Pass.NoAreaClassify) f *= 3;
      const int64_t max = 2 * f + 2 * s + int64_t(TBuildPass::Size(Pass.Modifiers)) +
                          (Pass.NoDeloneTest ? 0 : int64_t(TBuildPass::Size(Pass.Flips))) +
                          int64_t(TBuildPass::Size(Pass.Lines)) + int64_t(TBuildPass::Size(Pass.Areas));
      // A pass with nothing to do shows no progress window.
      if (max > 0) {
        progress.emplace(int(std::min<int64_t>(max, std::numeric_limits<int>::max())),
                         QStringLiteral("Триангулирование (включение точек)..."), 150);
        Pass.Progress = true;
      }
    }

    // 4. The model range of a floating model from every point of the lists.
    if (Pass.New && FDataFormat != tfInteger) AccumulateModelRange(Pass);

    // 5., 6.
    for (int32_t i = 0; i < FNodes->Count(); ++i) FNodes->GetItem(i)->SetTag(-1);
    CreatePassNodes(Pass);

    // 7., 8.
    if (Pass.New) {
      if (FNodes->Count() < 3) throw ETrnNeedAtLeast3Point(TrnNeedAtLeast3PointText());
      if (FDataFormat == tfInteger) {
        FMinX = FMinY = FMinZ = std::numeric_limits<int32_t>::max();
        FMaxX = FMaxY = FMaxZ = std::numeric_limits<int32_t>::min();
        for (int32_t i = 0; i < FNodes->Count(); ++i) {
          const TTrnNode* n = FNodes->GetItem(i);
          FMinX = std::min(FMinX, n->FX);
          FMaxX = std::max(FMaxX, n->FX);
          FMinY = std::min(FMinY, n->FY);
          FMaxY = std::max(FMaxY, n->FY);
          FMinZ = std::min(FMinZ, n->FZ);
          FMaxZ = std::max(FMaxZ, n->FZ);
        }
      } else {
        FMinX = FMinY = FMinZ = kIntOrg;
        FMaxX = FMaxY = FMaxZ = kIntOrg + kIntRange;
      }
      MakeFirstTriangle();
      if (Pass.Progress) IncProgress(3);
    }

    // 9. The nodes with heights, then those that take them from the surface.
    for (int tag = 0; tag <= 1; ++tag)
      for (int32_t i = Pass.StartIndex; i < FNodes->Count(); ++i) {
        TTrnNode* n = FNodes->GetItem(i);
        if (n->Tag() != tag) continue;
        InsertNode(n, FAllowNodeDuplicates, Pass.NoDeloneTest, tag == 1, FSourcePrecision);
        Pass.Step();
      }

    // 10. Nodes that met an existing one leave the set.
    if (!FAllowNodeDuplicates) {
      bool any = false;
      for (int32_t i = Pass.StartIndex; i < FNodes->Count(); ++i) {
        TTrnNode* n = FNodes->GetItem(i);
        if (n->Tag() == 2) {
          n->SetMarkedForDeletion(true);
          any = true;
        }
      }
      if (any) FNodes->DeleteMarkedFigures();
    }

    // 11. Structure lines and region outlines as chains of hard ribs.
    InsertStructures(Pass.Lines, Pass.Areas, Pass.HeightsOnly, Pass.AllRibHard, Pass.NoDeloneTest, Pass.Progress);

    // 12.
    if (Pass.New)
      for (int32_t i = 0; i < FTriangles->Count(); ++i) FTriangles->GetItem(i)->FColor = FDefaultColor;

    // 13.
    if (!Pass.NoDeloneTest) {
      AlignToPreferredDirection();
      if (TBuildPass::Size(Pass.Flips) > 0) {
        AlignToPreferredDirection();
        if (Pass.Progress) SetProgressText(QStringLiteral("Триангулирование (применение перебросок рёбер)..."));
        for (TTrnFlip* flip : *Pass.Flips) {
          flip->SetApplied(ApplyFlip(flip));
          Pass.Step();
        }
      }
    }

    // 14. Region classification.
    if (TBuildPass::Size(Pass.Areas) > 0 && !Pass.NoAreaClassify)
      ClassifyByAreas(Pass.Areas, Pass.HeightsOnly, Pass.Progress);

    // 15. Painters, cutters and no-isoline lines over the finished network.
    if (TBuildPass::Size(Pass.Modifiers) > 0) {
      if (Pass.Progress) SetProgressText(QStringLiteral("Триангулирование (применение модификаторов)..."));
      for (TTrnModifier* modifier : *Pass.Modifiers) {
        ApplyLineModifier(modifier);
        Pass.Step();
      }
    }

    // 16.
    if (!FPrepareRibStructs)
      for (int32_t i = 0; i < FRibs->Count(); ++i) FRibs->GetItem(i)->FStructs.reset();

    // 17.
    FBuildTime = uint32_t(timer.elapsed());
  } catch (...) {
    try {
      Reset();
    } catch (...) {
    }
    throw;
  }
  FBuilt = true;
}

void TTriangulation::CustomBuild(bool New, bool NoDeloneTest, bool NeedProgress, bool AllRibHard,
                                 bool NoAreaClassify, TTrnSourceList* WorkSources, TTrnBreakList* WorkLines,
                                 TTrnAreaList* WorkAreas, TTrnFlipList* WorkFlips, TTrnModifierList* WorkModifiers) {
  EnsureDataLoaded();
  TBuildPass first;
  first.New = New;
  first.NoDeloneTest = NoDeloneTest;
  first.NeedProgress = NeedProgress;
  first.AllRibHard = AllRibHard;
  first.NoAreaClassify = NoAreaClassify;
  first.HeightsOnly = true;
  first.Sources = WorkSources;
  first.Lines = WorkLines;
  first.Areas = WorkAreas;
  first.Flips = WorkFlips;
  bool taken = true;
  try {
    BuildCore(first);
  } catch (const ETrnNeedAtLeast3Point&) {
    // Fewer than three points with heights: the second pass takes them all.
    taken = false;
  }
  if (taken) {
    auto removeUsed = [](auto* List, const std::vector<char>& Used) {
      if (!List || Used.size() != List->size()) return;
      size_t j = 0;
      for (size_t i = 0; i < List->size(); ++i)
        if (!Used[i]) (*List)[j++] = (*List)[i];
      List->resize(j);
    };
    removeUsed(WorkSources, first.UsedSources);
    removeUsed(WorkLines, first.UsedLines);
    removeUsed(WorkAreas, first.UsedAreas);
  }
  TBuildPass second;
  second.New = false;
  second.NoDeloneTest = true;
  second.NeedProgress = NeedProgress;
  second.AllRibHard = true;
  second.NoAreaClassify = NoAreaClassify;
  second.HeightsOnly = false;
  second.Sources = WorkSources;
  second.Lines = WorkLines;
  second.Areas = WorkAreas;
  second.Modifiers = WorkModifiers;
  BuildCore(second);
}

void TTriangulation::OrderSources(TTrnSourceList& Sources) {
  const size_t n = Sources.size();
  if (n < 3) return;
  // The positions are read once in the list's order (the sources lie in
  // memory in that order), then only this array is shuffled and sorted.
  struct TEntry {
    double X, Y;
    uint32_t Key;
    TTrnSource* Source;
  };
  std::vector<TEntry> entries(n);
  double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  for (size_t i = 0; i < n; ++i) {
    TTrnSource* s = Sources[i];
    entries[i] = {s->X(), s->Y(), 0, s};
    x0 = std::min(x0, entries[i].X);
    x1 = std::max(x1, entries[i].X);
    y0 = std::min(y0, entries[i].Y);
    y1 = std::max(y1, entries[i].Y);
  }
  // A random order keeps the expected walks short; each entry swaps with a
  // random partner drawn from the model's own generator.
  for (size_t i = 0; i < n; ++i) {
    size_t j = NextRandom() % n;
    if (j == i) j = (j + 1) % n;
    std::swap(entries[i], entries[j]);
  }
  // Rounds of doubling size, each sorted along a space-filling curve: still
  // a random order for the expected cost, but one point's walk starts near
  // the last one's and the new triangles lie together in memory.
  const double sx = x1 > x0 ? 65535.0 / (x1 - x0) : 0, sy = y1 > y0 ? 65535.0 / (y1 - y0) : 0;
  if (std::isfinite(sx) && std::isfinite(sy)) {
    for (TEntry& e : entries) {
      const double kx = std::clamp((e.X - x0) * sx, 0.0, 65535.0);
      const double ky = std::clamp((e.Y - y0) * sy, 0.0, 65535.0);
      e.Key = MortonKey(std::isfinite(kx) ? uint32_t(kx) : 0, std::isfinite(ky) ? uint32_t(ky) : 0);
    }
    // The first round of up to 256 points stays in random order: its first
    // three make the first triangle, which no snapping merges.
    for (size_t end = n; end > 256;) {
      const size_t start = end / 2;
      std::sort(entries.begin() + ptrdiff_t(start), entries.begin() + ptrdiff_t(end),
                [](const TEntry& A, const TEntry& B) { return A.Key < B.Key; });
      end = start;
    }
  }
  for (size_t i = 0; i < n; ++i) Sources[i] = entries[i].Source;
}

void TTriangulation::BuildFromSets(bool NoAreaClassify) {
  EnsureDataLoaded();
  TTrnSourceList sources;
  sources.reserve(size_t(FSources->Count()));
  for (int32_t i = 0; i < FSources->Count(); ++i) sources.push_back(FSources->GetItem(i));
  OrderSources(sources);
  TTrnBreakList lines;
  for (int32_t i = 0; i < FBreaks->Count(); ++i) lines.push_back(FBreaks->GetItem(i));
  TTrnAreaList areas;
  for (int32_t i = 0; i < FAreas->Count(); ++i) areas.push_back(FAreas->GetItem(i));
  TTrnFlipList flips;
  for (int32_t i = 0; i < FFlips->Count(); ++i) flips.push_back(FFlips->GetItem(i));
  TTrnModifierList modifiers;
  for (int32_t i = 0; i < FModifiers->Count(); ++i) modifiers.push_back(FModifiers->GetItem(i));
  CustomBuild(true, false, true, false, NoAreaClassify, &sources, &lines, &areas, &flips, &modifiers);
}

void TTriangulation::Build(bool CatchExceptions) {
  try {
    BuildFromSets(false);
  } catch (...) {
    if (!CatchExceptions) throw;
  }
}

void TTriangulation::BuildNoAreaClassify() { BuildFromSets(true); }

}  // namespace tavex

namespace tavex {

// ---------------------------------------------------------------------------
// Lookup and verification

TTrnNode* TTriangulation::FindNode(int32_t X, int32_t Y, bool FindNearest) {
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
  if (d0 >= d1) return d1 < d2 ? t->P[1] : t->P[2];
  return d0 >= d2 ? t->P[2] : t->P[0];
}

TTrnNode* TTriangulation::FindNodeModel(const TModelPoint& Pos, bool FindNearest) {
  return FindNode(ModelToIntX(Pos.X), ModelToIntY(Pos.Y), FindNearest);
}

TTrnNode* TTriangulation::GetNodeAtPoint(const TModelPoint& Pos) {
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

bool TTriangulation::Verify(bool RaiseException) {
  auto fail = [&]() -> bool {
    if (RaiseException) RaiseTrnInternalError();
    ui::ShowError(TrnInternalErrorText());
    return false;
  };
  for (int32_t n = 0; n < FTriangles->Count(); ++n) {
    TTrnTriangle* t = FTriangles->GetItem(n);
    if (t->Deleted()) continue;
    // Σ (x_next − x)(y_next + y) is twice the area, positive clockwise.
    __int128 area = 0;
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
  if (FPreferredAnglePrecision < 0) return;
  const double theta = FPreferredRibDirection * M_PI / 180;
  const double factor = FPreferredAnglePrecision == 0 ? 1.00000000001 : 1 + FPreferredAnglePrecision / 100;
  auto dev = [&](const TModelPoint& X, const TModelPoint& Y) {
    double v = std::fabs(NormalizeSignedRadians(theta - SegmentDirection(X, Y, false)));
    return v > M_PI / 2 ? M_PI - v : v;
  };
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
        const double cur = MinTriangleAngle(a, b, c) + MinTriangleAngle(c, d, b);
        const double alt = MinTriangleAngle(a, b, d) + MinTriangleAngle(a, d, c);
        if (cur > alt * factor) continue;
        if (!(dev(a, d) < dev(b, c))) continue;
        if (!FlipEdge(t, nb, false)) continue;
        flipped = true;
        for (TTrnTriangle* x : {t, nb})
          for (TTrnTriangle* y : x->T)
            if (y) y->SetTag(0);
        break;
      }
    }
  }
}

bool TTriangulation::ApplyFlip(TTrnFlip* Flip) {
  if (!Flip || FTriangles->Count() == 0) return false;
  TTrnNode* nodes[4];
  const double reach = 20 * (FMIScaleX + FMIScaleY);
  for (int32_t k = 0; k < 4; ++k) {
    const TModelPoint corner = Flip->GetCorner(k);
    nodes[k] = FindNodeModel(corner, true);
    if (!nodes[k] || std::hypot(nodes[k]->PositionX() - corner.X, nodes[k]->PositionY() - corner.Y) > reach)
      return false;
  }
  TTrnTriangle* start = LocateTriangle(nodes[0]->FX, nodes[0]->FY);
  if (!start || IndexOfNode(start, nodes[0]) < 0) return false;
  // Around corner 0's node in both directions.
  const int64_t guard = int64_t(FTriangles->Count()) + 3;
  for (int32_t step : {1, 2}) {
    TTrnTriangle* t = start;
    for (int64_t s = 0; t && s < guard; ++s) {
      const int32_t p = IndexOfNode(t, nodes[0]);
      if (p < 0) return false;
      if (t->P[Mod3(p + 1)] == nodes[1] && t->P[Mod3(p + 2)] == nodes[2]) {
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

TTrnTriangle* TTriangulation::LocateTriangleF(bool OrHull, double X, double Y) {
  if (FTriangles->Count() == 0) throw ETrnNoTriangles(TrnNoTrianglesText());
  TTrnTriangle* t = nullptr;
  if (FCacheSize > 0 && FMaxX > FMinX && FMaxY > FMinY) {
    auto cell = [&](double V, int32_t Min, int32_t Max) {
      const double c = std::nearbyint((V - Min) * FCacheSize / (double(Max) - Min));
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
  const double x = ModelToIntXD(Pos.X), y = ModelToIntYD(Pos.Y);
  TTrnTriangle* t = LocateTriangleF(false, x, y);
  return t && IsPointInTriangleF(x, y, t) ? t : nullptr;
}

}  // namespace tavex
