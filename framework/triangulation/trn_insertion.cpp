// Point location by walking from a grid of recently located triangles,
// insertion inside, on an edge or outside the hull, and legalization by
// exact flips.

#include <algorithm>
#include <cmath>

#include "core/angles/angles.h"
#include "core/angles/directions.h"
#include "core/geometry/numeric.h"
#include "core/progress/progress.h"
#include "framework/triangulation/triangulation.h"
#include "framework/triangulation/trn_build_internal.h"
#include "framework/triangulation/trn_predicates.h"
#include "platform/ui/dialogs.h"

namespace tavex {

namespace {

// The outer neighbour that pointed at Old points at New.
void Relink(TTrnTriangle* Outer, TTrnTriangle* Old, TTrnTriangle* New) {
  // No neighbour means a hull edge, where there is no link back to correct.
  if (!Outer) return;
  // Links must be mutual; if Outer does not name Old, the network is already inconsistent and the
  // change cannot go on.
  const int32_t i = trn_build_internal::IndexOfNeighbour(Outer, Old);
  if (i < 0) trn_build_internal::RaiseTrnInternalError();
  Outer->T[size_t(i)] = New;
}

}  // namespace

// ---------------------------------------------------------------------------
// Grid of located triangles

size_t TTriangulation::CacheCell(int32_t X, int32_t Y) const {
  // The extent and the point lie within ±5·10^8, so the differences fit.
  const int32_t cx = std::clamp(MulDiv(X - FMinX, FCacheSize, FMaxX - FMinX), 0, FCacheSize - 1);
  // A point on the upper bound would give the index FCacheSize, one too many, and one outside the
  // extent would go further; both fall into the border cells. With 4 cells over 0 to 1000, Y = 500
  // gives 2 and Y = 1000 gives 4, limited to 3.
  const int32_t cy = std::clamp(MulDiv(Y - FMinY, FCacheSize, FMaxY - FMinY), 0, FCacheSize - 1);
  return size_t(cy) * size_t(FCacheSize) + size_t(cx);
}

// Stores the triangle as the start for later searches in this cell, and doubles the grid as the
// network grows.
void TTriangulation::CacheTriangle(size_t Cell, TTrnTriangle* T) {
  FCache[Cell] = T;
  const int32_t side = FCacheSize * 2;
  // Grows once there are more than 8 triangles per cell: a side of 4 is left when the count passes
  // 128. The side stops at 256.
  if (int64_t(FCacheSize) * FCacheSize * 8 < FTriangles->Count() && side <= 256) {
    std::vector<TTrnTriangle*> grown(size_t(side) * size_t(side));
    // Each old cell fills a 2 by 2 block, so no start is lost: new cell (5, 3) takes old cell (2,
    // 1).
    for (int32_t y = 0; y < side; ++y)
      for (int32_t x = 0; x < side; ++x)
        grown[size_t(y) * size_t(side) + size_t(x)] = FCache[size_t(y / 2) * size_t(FCacheSize) + size_t(x / 2)];
    // Cell numbers worked out earlier are invalid from here on, so a caller has to be done with
    // its own by then.
    FCache.swap(grown);
    FCacheSize = side;
  }
}

// ---------------------------------------------------------------------------
// Location

TTrnTriangle* TTriangulation::LocateTriangle(int32_t X, int32_t Y) {
  // Walks from a remembered triangle towards the point, crossing an edge that has the point on its
  // far side. The result contains the point or, for a point beyond the hull, is the triangle where
  // the walk could not go on. The caller has to tell these two cases apart.
  if (FTriangles->Count() == 0) throw ETrnNoTriangles(TrnNoTrianglesText());
  // Outside the coordinate limits there is no answer; InsertNode then returns its node without
  // placing it.
  if (X < -trn_build_internal::kLimit || X > trn_build_internal::kLimit || Y < -trn_build_internal::kLimit || Y > trn_build_internal::kLimit) return nullptr;
  const bool grid = FCacheSize > 0;
  const size_t cell = grid ? CacheCell(X, Y) : 0;
  TTrnTriangle* t = grid ? FCache[cell] : FTriangles->GetItem(0);
  // Deleted triangles keep their links, which may lead round in a circle of
  // deleted ones: after a few steps the walk starts at the first live one.
  for (int32_t guard = 0; t && (t->Deleted() || t->MarkedForDeletion()); ++guard) {
    // Up to eight links are followed from deleted triangles. A triangle marked for deletion, a
    // null link or a ninth step leads to the scan instead.
    t = guard < 8 && !t->MarkedForDeletion() ? t->T[0] : nullptr;
    if (!t) {
      for (int32_t i = 0; i < FTriangles->Count() && !t; ++i) {
        TTrnTriangle* c = FTriangles->GetItem(i);
        if (!c->Deleted() && !c->MarkedForDeletion()) t = c;
      }
      if (!t) throw ETrnNoTriangles(TrnNoTrianglesText());
    }
  }
  // More steps than this mean that the walk is going in circles, and it ends in an error instead
  // of running forever: 10 triangles allow 56.
  const int64_t limit = int64_t(FTriangles->Count()) * 4 + 16;
  for (int64_t steps = 0;; ++steps) {
    if (steps > limit) trn_build_internal::RaiseTrnInternalError();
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
    // Candidate i is the edge opposite corner i. A sign of 0 is not a candidate, so a point on an
    // edge counts as being in this triangle.
    if (s0 > 0) candidates[n++] = 0;
    if (s1 > 0) candidates[n++] = 1;
    if (s2 > 0) candidates[n++] = 2;
    if (n == 0) break;
    // No point lies beyond all three edges of a clockwise triangle, so this shows a wrongly
    // oriented one.
    if (n == 3) trn_build_internal::RaiseTrnInternalError();
    TTrnTriangle* next = t->T[size_t(candidates[0])];
    if (n == 2) {
      TTrnTriangle* a = t->T[size_t(candidates[0])];
      TTrnTriangle* b = t->T[size_t(candidates[1])];
      if (a && b) {
        // Compares distances to the centroids, both multiplied by 3 so that no division or
        // rounding is needed.
        auto dist = [&](TTrnTriangle* c) {
          const int64_t sx = int64_t(c->P[0]->FX) + c->P[1]->FX + c->P[2]->FX - 3 * int64_t(X);
          const int64_t sy = int64_t(c->P[0]->FY) + c->P[1]->FY + c->P[2]->FY - 3 * int64_t(Y);
          // With coordinates up to 5·10^8 in size each difference can reach 3·10^9; the two
          // squares add up to 1.8·10^19, more than int64_t holds.
          return __int128(sx) * sx + __int128(sy) * sy;
        };
        next = dist(a) < dist(b) ? a : b;
      } else {
        // With one neighbour the walk goes there, even if the other edge is nearer; with none next
        // is null and the hull has been reached.
        next = a ? a : b;
      }
    }
    if (!next || next->Deleted()) break;
    t = next;
  }
  // Done last, because the grid may be enlarged here and cell would no longer fit it.
  if (grid) CacheTriangle(cell, t);
  return t;
}

// ---------------------------------------------------------------------------
// Insertion

TTrnTriangle* TTriangulation::NewTriangleLike(TTrnTriangle* Model, TTrnNode* P0, TTrnNode* P1, TTrnNode* P2) {
  // Makes a triangle with corners only; the caller has to set its links and ribs on both sides.
  auto* t = new TTrnTriangle(FTriangles.get());
  t->P = {P0, P1, P2};
  if (Model) {
    // Of the options just the kind and kNoIsolines pass to the new piece, along with the colour.
    // Without a Model it keeps its initial attributes.
    t->FOptions = uint8_t(Model->FOptions & (TTrnTriangle::kKindMask | TTrnTriangle::kNoIsolines));
    t->FColor = Model->FColor;
  }
  FTriangles->Append(t);
  return t;
}

// Takes the height of T's plane at N and keeps it within the network's range. For a node beyond
// the hull the plane is extended and may leave the range: 130 in a range of 0 to 100 becomes 100.
// The limit also makes the cast to int32_t fit.
int32_t TTriangulation::InterpolatedNodeZ(TTrnTriangle* T, const TTrnNode* N) const {
  const double z = T->InterpolateHeight(N->FX, N->FY);
  // A plane without a finite height here falls back to the first corner's height.
  if (!std::isfinite(z)) return std::clamp(T->P[0]->FZ, FMinZ, FMaxZ);
  const double r = std::nearbyint(std::clamp(z, double(FMinZ), double(FMaxZ)));
  return int32_t(r);
}

// Finds the node nearest to N within Precision, or nullptr. The search spreads from T over
// neighbours for as long as the triangles' boxes touch the square around N.
TTrnNode* TTriangulation::NearNode(TTrnTriangle* T, const TTrnNode* N, int32_t Precision) {
  // By two: the low bit is forced on, so a step of one would give the
  // previous search's stamp every other time.
  FSearchCounter += 2;
  const int32_t stamp = int32_t(FSearchCounter & 0x7FFFFFFF) | 1;
  const int64_t x0 = int64_t(N->FX) - Precision, x1 = int64_t(N->FX) + Precision;
  const int64_t y0 = int64_t(N->FY) - Precision, y1 = int64_t(N->FY) + Precision;
  // One more than the square, so that the strict comparison still accepts a node exactly at the
  // limit: with Precision 5, a squared distance of 25 passes and 26 does not.
  int64_t best = Sqr64(Precision) + 1;
  TTrnNode* found = nullptr;
  std::vector<TTrnTriangle*> stack{T};
  // Triangles are stamped when they are put on the stack, not when they are taken off, so none is
  // put there twice.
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
    // The corners have been measured already; a box that misses the square just stops the search
    // from spreading through this triangle.
    if (bx1 < x0 || bx0 > x1 || by1 < y0 || by0 > y1) continue;
    for (TTrnTriangle* n : t->T)
      if (n && !n->Deleted() && n->Tag() != stamp) {
        n->SetTag(stamp);
        stack.push_back(n);
      }
  }
  return found;
}

// Cuts T into three around N. T itself stays in use as one of the pieces, so two triangles are
// added and pointers to T remain valid.
void TTriangulation::SplitTriangle(TTrnTriangle* T, TTrnNode* N) {
  TTrnNode *p0 = T->P[0], *p1 = T->P[1], *p2 = T->P[2];
  TTrnTriangle* a = NewTriangleLike(T, N, p1, p2);
  TTrnTriangle* b = NewTriangleLike(T, p0, p1, N);
  // a takes edge 0, b edge 2; T keeps edge 1 as (p0, N, p2).
  a->T[0] = T->T[0];
  // The outer links and ribs have to be handed over before T's own entries are overwritten with
  // the inner ones below.
  a->R[0] = T->R[0];
  Relink(T->T[0], T, a);
  b->T[2] = T->T[2];
  b->R[2] = T->R[2];
  Relink(T->T[2], T, b);
  T->P = {p0, N, p2};
  a->T[1] = T;
  T->T[0] = a;
  // The edge is now an inner one running to N, so the rib that was here belongs to a alone.
  T->R[0] = nullptr;
  a->T[2] = b;
  b->T[0] = a;
  b->T[1] = T;
  T->T[2] = b;
  T->R[2] = nullptr;
  // Queues the three outer edges, each opposite N in its piece. N can break the Delaunay condition
  // there, while the inner edges are left to the flips.
  FNewEdges.push_back({a, 0});
  FNewEdges.push_back({b, 2});
  FNewEdges.push_back({T, 1});
}

// Puts N on the edge opposite corner K, between b and c. T is cut in two, and so is the neighbour
// u if there is one; both old triangles stay in use as halves.
void TTriangulation::SplitEdge(TTrnTriangle* T, int32_t K, TTrnNode* N) {
  TTrnNode* a = T->P[trn_build_internal::Mod3(K)];
  TTrnNode* b = T->P[trn_build_internal::Mod3(K + 1)];
  TTrnNode* c = T->P[trn_build_internal::Mod3(K + 2)];
  // All outside links and ribs are read first, because T's arrays are replaced as a whole further
  // down.
  TTrnTriangle* u = T->T[trn_build_internal::Mod3(K)];
  TTrnRib* rib = T->R[trn_build_internal::Mod3(K)];
  TTrnTriangle* outAB = T->T[trn_build_internal::Mod3(K + 2)];
  TTrnRib* ribAB = T->R[trn_build_internal::Mod3(K + 2)];
  TTrnTriangle* outCA = T->T[trn_build_internal::Mod3(K + 1)];
  TTrnRib* ribCA = T->R[trn_build_internal::Mod3(K + 1)];
  if (u) {
    const int32_t m = trn_build_internal::IndexOfNeighbour(u, T);
    // The neighbour has to hold the same edge in the opposite direction. This is checked before
    // anything changes, so an error here leaves the network as it was.
    if (m < 0 || u->P[trn_build_internal::Mod3(m + 1)] != c || u->P[trn_build_internal::Mod3(m + 2)] != b) trn_build_internal::RaiseTrnInternalError();
  }
  // The hard rib on the edge: the existing one keeps b–N, a new one takes N–c.
  TTrnRib* ribNC = nullptr;
  if (rib) {
    rib->P = {b, N};
    ribNC = new TTrnRib(FRibs.get());
    ribNC->P = {N, c};
    ribNC->FOptions = rib->FOptions;
    // Both halves lie on the same structures, so the new rib gets its own copy of the list.
    if (rib->FStructs) ribNC->EnsureStructs() = *rib->FStructs;
    FRibs->Append(ribNC);
  }
  // T becomes (a, b, N); t2 = (a, N, c).
  TTrnTriangle* t2 = NewTriangleLike(T, a, N, c);
  T->P = {a, b, N};
  // Link 0, the edge b–N, is filled in once u has been cut; on the hull it stays null.
  T->T = {nullptr, t2, outAB};
  T->R = {rib, nullptr, ribAB};
  t2->T = {nullptr, outCA, T};
  t2->R = {ribNC, ribCA, nullptr};
  // The neighbour across a–b still points to T rightly, so just the one across c–a has to change.
  Relink(outCA, T, t2);
  FNewEdges.push_back({T, 2});
  FNewEdges.push_back({t2, 1});
  if (u) {
    // u has not been touched yet and still names T, which is how the shared edge is found again.
    const int32_t m = trn_build_internal::IndexOfNeighbour(u, T);
    TTrnNode* d = u->P[trn_build_internal::Mod3(m)];
    TTrnTriangle* outBD = u->T[trn_build_internal::Mod3(m + 1)];
    TTrnRib* ribBD = u->R[trn_build_internal::Mod3(m + 1)];
    TTrnTriangle* outDC = u->T[trn_build_internal::Mod3(m + 2)];
    TTrnRib* ribDC = u->R[trn_build_internal::Mod3(m + 2)];
    // u becomes (d, c, N); u2 = (d, N, b).
    TTrnTriangle* u2 = NewTriangleLike(u, d, N, b);
    u->P = {d, c, N};
    // u faces t2 across c–N and u2 faces T across N–b, and each pair shares the rib of its half.
    u->T = {t2, u2, outDC};
    u->R = {ribNC, nullptr, ribDC};
    u2->T = {T, outBD, u};
    u2->R = {rib, ribBD, nullptr};
    Relink(outBD, u, u2);
    // Completes the links from T's side, so that both halves of the edge are mutual again.
    T->T[0] = u2;
    t2->T[0] = u;
    FNewEdges.push_back({u, 2});
    FNewEdges.push_back({u2, 1});
  }
}

// Joins a node outside the hull to each hull edge it sees, as a fan of triangles: the first on the
// edge where the walk ended, then on in both directions until an edge is no longer visible.
void TTriangulation::AddHullNode(TTrnTriangle* T, TTrnNode* N) {
  // The visible edge of the hull triangle the walk ended in.
  int32_t k = -1;
  // The edge must have no neighbour and must separate N from the triangle's third corner.
  for (int32_t e = 0; e < 3 && k < 0; ++e)
    if (!T->T[size_t(e)] && AreOnOppositeSides(T->P[trn_build_internal::Mod3(e + 1)], T->P[trn_build_internal::Mod3(e + 2)], T->P[size_t(e)], N)) k = e;
  if (k < 0) trn_build_internal::RaiseTrnInternalError();
  TTrnNode* a = T->P[trn_build_internal::Mod3(k + 1)];
  TTrnNode* b = T->P[trn_build_internal::Mod3(k + 2)];
  // The corners go b before a, against T's order, so that the new triangle is clockwise as well.
  TTrnTriangle* first = NewTriangleLike(T, N, b, a);
  first->T[0] = T;
  first->R[0] = T->R[trn_build_internal::Mod3(k)];
  T->T[trn_build_internal::Mod3(k)] = first;
  FNewEdges.push_back({first, 0});
  const int64_t guard = int64_t(FTriangles->Count()) * 3 + 16;

  // Forward: the hull edges starting at b, b → c, while N sees them.
  TTrnTriangle* prev = first;
  TTrnNode* from = b;
  TTrnTriangle* t = T;
  for (;;) {
    // Turn around `from` through the edges that start at it until the hull.
    int32_t j = trn_build_internal::IndexOfNode(t, from);
    // Steps from triangle to triangle around the node until the edge starting there has no
    // neighbour, which makes it the next hull edge. The count stops a circle of damaged links.
    for (int64_t s = 0; t->T[trn_build_internal::Mod3(j + 2)]; ++s) {
      if (s > guard) trn_build_internal::RaiseTrnInternalError();
      t = t->T[trn_build_internal::Mod3(j + 2)];
      j = trn_build_internal::IndexOfNode(t, from);
      if (j < 0) trn_build_internal::RaiseTrnInternalError();
    }
    TTrnNode* c = t->P[trn_build_internal::Mod3(j + 1)];
    if (!IsClockwise(from, N, c)) break;
    TTrnTriangle* nt = NewTriangleLike(t, N, c, from);
    nt->T[0] = t;
    // The rib of the old hull edge is now named from both of its sides, as the edge has become an
    // inner one.
    nt->R[0] = t->R[trn_build_internal::Mod3(j + 2)];
    t->T[trn_build_internal::Mod3(j + 2)] = nt;
    // Neighbouring triangles of the fan share the edge from N to from.
    nt->T[1] = prev;
    prev->T[2] = nt;
    // The edge shared with the previous fan triangle is queued as well as the old hull edge, since
    // neither has been tested yet.
    FNewEdges.push_back({nt, 0});
    FNewEdges.push_back({nt, 1});
    prev = nt;
    from = c;
  }
  // Backward: the hull edges ending at a, z → a, while N sees them.
  prev = first;
  TTrnNode* to = a;
  // Back to the triangle the fan started from; the mirrored walk uses the edge that ends at the
  // node and links on the other side.
  t = T;
  for (;;) {
    int32_t j = trn_build_internal::IndexOfNode(t, to);
    for (int64_t s = 0; t->T[trn_build_internal::Mod3(j + 1)]; ++s) {
      if (s > guard) trn_build_internal::RaiseTrnInternalError();
      t = t->T[trn_build_internal::Mod3(j + 1)];
      j = trn_build_internal::IndexOfNode(t, to);
      if (j < 0) trn_build_internal::RaiseTrnInternalError();
    }
    TTrnNode* z = t->P[trn_build_internal::Mod3(j + 2)];
    if (!IsClockwise(z, N, to)) break;
    TTrnTriangle* nt = NewTriangleLike(t, N, to, z);
    nt->T[0] = t;
    nt->R[0] = t->R[trn_build_internal::Mod3(j + 1)];
    t->T[trn_build_internal::Mod3(j + 1)] = nt;
    nt->T[2] = prev;
    prev->T[1] = nt;
    FNewEdges.push_back({nt, 0});
    FNewEdges.push_back({nt, 2});
    prev = nt;
    to = z;
  }
}

// Returns N if it was placed or is out of range, otherwise the existing node that it meets. N's
// tag tells the outcome: -1 when placed, 2 when dropped as a duplicate.
TTrnNode* TTriangulation::InsertNode(TTrnNode* N, bool AllowDuplicates, bool NoDelone, bool InterpolateZ,
                                     int32_t Precision) {
  TTrnTriangle* t = LocateTriangle(N->FX, N->FY);
  if (!t) return N;
  auto meets = [&](TTrnNode* V) {
    if (AllowDuplicates) {
      // N goes to the end of the chain of duplicates, so the ones already hanging on V are kept.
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
  // The list is shared by all insertions; the method that cuts or extends the network fills it
  // anew.
  FNewEdges.clear();
  if (IsNodeInTriangle(N, t)) {
    // Nearness is tested just for a node within the network; beyond the hull an exact match with a
    // corner is the one case that counts as meeting.
    if (Precision > 0)
      if (TTrnNode* near = NearNode(t, N, Precision)) return meets(near);
    // Has to come before the cut, while t still has the corners whose plane gives the height.
    if (InterpolateZ) N->FZ = InterpolatedNodeZ(t, N);
    // k is the corner opposite the edge that N lies on, so a node on P0–P1 gives 2. It stays -1
    // for a node strictly inside.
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
      // A copy of the pair; the neighbour is looked up now because earlier flips may have replaced
      // it. On the hull it is null and nothing happens.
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
  // With T1 = (A, B, C) and T2 = (D, C, B), the diagonal B–C is replaced by A–D. Both triangles
  // are reused, so nothing is allocated, and the four outer ribs are kept.
  TTrnNode* a = T1->P[trn_build_internal::Mod3(I)];
  TTrnNode* d = T2->P[trn_build_internal::Mod3(J)];
  TTrnTriangle* outBD = T2->T[trn_build_internal::Mod3(J + 1)];
  TTrnRib* ribBD = T2->R[trn_build_internal::Mod3(J + 1)];
  TTrnTriangle* outCA = T1->T[trn_build_internal::Mod3(I + 1)];
  TTrnRib* ribCA = T1->R[trn_build_internal::Mod3(I + 1)];
  // T1 = (A, B, D), T2 = (D, C, A).
  T1->P[trn_build_internal::Mod3(I + 2)] = d;
  T2->P[trn_build_internal::Mod3(J + 2)] = a;
  T1->T[trn_build_internal::Mod3(I)] = outBD;
  T1->R[trn_build_internal::Mod3(I)] = ribBD;
  T2->T[trn_build_internal::Mod3(J)] = outCA;
  T2->R[trn_build_internal::Mod3(J)] = ribCA;
  // Just two outer edges change hands, B–D to T1 and C–A to T2; the neighbours across A–B and D–C
  // need no change.
  Relink(outBD, T2, T1);
  Relink(outCA, T1, T2);
  T1->T[trn_build_internal::Mod3(I + 1)] = T2;
  // The new diagonal carries no rib. One on the old diagonal would be lost here, so callers refuse
  // such an edge or remove its rib first.
  T1->R[trn_build_internal::Mod3(I + 1)] = nullptr;
  T2->T[trn_build_internal::Mod3(J + 1)] = T1;
  T2->R[trn_build_internal::Mod3(J + 1)] = nullptr;
}

// A flip between unlike triangles would move ground from one set of attributes to the other; this
// test lets LegalizeEdge leave such edges alone.
bool SameAttributes(const TTrnTriangle* A, const TTrnTriangle* B) {
  return A->FColor == B->FColor && A->Selected() == B->Selected() && A->Visible() == B->Visible() &&
         A->FOptions == B->FOptions;
}

// A kept corner follows its node into whichever of the two triangles holds it.
void FollowCorner(TTriangulation::TCorner* C, TTrnTriangle* T1, TTrnTriangle* T2, TTrnNode* Node) {
  if (!C || !Node) return;
  // After a flip the ends of the new diagonal are in both triangles, and T1 is then preferred.
  if (const int32_t i = trn_build_internal::IndexOfNode(T1, Node); i >= 0) {
    C->Triangle = T1;
    C->Index = i;
  } else if (const int32_t j = trn_build_internal::IndexOfNode(T2, Node); j >= 0) {
    C->Triangle = T2;
    C->Index = j;
  }
}

}  // namespace

// Flips the shared edge if it is not locally Delaunay, then tests the outer edges of the changed
// pair, and so on until nothing is left. An explicit stack replaces recursion, so long chains of
// flips do not deepen the call stack. The result tells whether anything was flipped.
bool TTriangulation::LegalizeEdge(TTrnTriangle* T1, TTrnTriangle* T2, bool SameAttributesOnly,
                                  const TLegalizeCallback& Callback, TCorner* Keep1, TCorner* Keep2) {
  bool flipped = false;
  // A nested call (from the callback) keeps the outer frames below its own.
  const size_t base = FLegalizeStack.size();
  // Index -1 stands for the neighbour passed by the caller; later frames name an edge by its
  // index.
  FLegalizeStack.push_back({T1, -1});
  TTrnTriangle* explicitNeighbour = T2;
  while (FLegalizeStack.size() > base) {
    const TLegalizeFrame f = FLegalizeStack.back();
    FLegalizeStack.pop_back();
    TTrnTriangle* t1 = f.T;
    // The neighbour is read when the frame comes off the stack, since flips made in between may
    // have put another triangle there.
    TTrnTriangle* t2 = f.Index < 0 ? explicitNeighbour : t1->T[size_t(f.Index)];
    if (!t1 || !t2) continue;
    if (SameAttributesOnly && !SameAttributes(t1, t2)) continue;
    const int32_t i = trn_build_internal::IndexOfNeighbour(t1, t2), j = trn_build_internal::IndexOfNeighbour(t2, t1);
    // Edges with a hard rib are never flipped, and a pair that is no longer adjacent is passed
    // over.
    if (i < 0 || j < 0 || t1->R[size_t(i)]) continue;
    {
      const TTrnNode *a = t1->P[size_t(i)], *b = t1->P[trn_build_internal::Mod3(i + 1)], *c = t1->P[trn_build_internal::Mod3(i + 2)], *d = t2->P[size_t(j)];
      // An edge that passes adds no frames, and this is what lets the stack run empty.
      if (IsLocallyDelaunayXY(a->FX, a->FY, b->FX, b->FY, c->FX, c->FY, d->FX, d->FY)) continue;
    }
    // Called before the flip with the four corners in order around the quadrilateral, A, B, D, C.
    // The indices i and j are already fixed, so the callback must not change these two triangles.
    if (Callback) Callback({t1->P[size_t(i)], t1->P[trn_build_internal::Mod3(i + 1)], t2->P[size_t(j)], t1->P[trn_build_internal::Mod3(i + 2)]}, t1, t2);
    // The kept corner is remembered as a node, because after the flip the same index may hold
    // another one.
    TTrnNode* keep1 = Keep1 && (Keep1->Triangle == t1 || Keep1->Triangle == t2)
                          ? Keep1->Triangle->P[trn_build_internal::Mod3(Keep1->Index)]
                          : nullptr;
    TTrnNode* keep2 = Keep2 && (Keep2->Triangle == t1 || Keep2->Triangle == t2)
                          ? Keep2->Triangle->P[trn_build_internal::Mod3(Keep2->Index)]
                          : nullptr;
    DoFlip(t1, i, t2, j);
    FollowCorner(keep1 ? Keep1 : nullptr, t1, t2, keep1);
    FollowCorner(keep2 ? Keep2 : nullptr, t1, t2, keep2);
    flipped = true;
    // The four outer edges, in reverse so that they come off in order; the
    // neighbours behind them are fetched meanwhile.
    for (TTrnTriangle* x : {t2->T[trn_build_internal::Mod3(j + 2)], t2->T[size_t(j)], t1->T[trn_build_internal::Mod3(i + 2)]})
      if (x) __builtin_prefetch(&x->T);
    FLegalizeStack.push_back({t2, int32_t(trn_build_internal::Mod3(j + 2))});
    FLegalizeStack.push_back({t2, j});
    FLegalizeStack.push_back({t1, int32_t(trn_build_internal::Mod3(i + 2))});
    // Pushed last and so tested first. The new diagonal, at i + 1 and j + 1, is not pushed, having
    // just been made.
    FLegalizeStack.push_back({t1, i});
  }
  return flipped;
}

bool TTriangulation::CanFlipEdge(TTrnTriangle* T1, TTrnTriangle* T2) {
  if (!T1 || !T2) return false;
  const int32_t i = trn_build_internal::IndexOfNeighbour(T1, T2), j = trn_build_internal::IndexOfNeighbour(T2, T1);
  if (i < 0 || j < 0 || T1->R[size_t(i)]) return false;
  // The four corners must form a convex quadrilateral, with the ends of the old edge on either
  // side of the new one; otherwise the new triangles would overlap.
  return AreOnOppositeSides(T1->P[size_t(i)], T2->P[size_t(j)], T1->P[trn_build_internal::Mod3(i + 1)], T1->P[trn_build_internal::Mod3(i + 2)]);
}

// Flips on request without a Delaunay test, so the result may be an edge that LegalizeEdge would
// turn back.
bool TTriangulation::FlipEdge(TTrnTriangle* T1, TTrnTriangle* T2, bool RemoveHardRib) {
  if (!T1 || !T2) return false;
  const int32_t i = trn_build_internal::IndexOfNeighbour(T1, T2), j = trn_build_internal::IndexOfNeighbour(T2, T1);
  if (i < 0 || j < 0) return false;
  if (TTrnRib* rib = T1->R[size_t(i)]) {
    if (!RemoveHardRib) return false;
    T1->R[size_t(i)] = nullptr;
    T2->R[size_t(j)] = nullptr;
    // FRimRib is held by its own member, so just the links to it are cleared; another rib also
    // leaves the list.
    if (rib != FRimRib.get()) ChangeNetwork(FRibs.get(), [&] { FRibs->Remove(rib); });
  }
  if (!AreOnOppositeSides(T1->P[size_t(i)], T2->P[size_t(j)], T1->P[trn_build_internal::Mod3(i + 1)], T1->P[trn_build_internal::Mod3(i + 2)])) return false;
  DoFlip(T1, i, T2, j);
  return true;
}

}  // namespace tavex
