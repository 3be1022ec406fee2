// Structure lines and region outlines in the build: every segment forced
// into the network as a chain of hard ribs (following existing edges,
// re-triangulating the triangles it crosses on either side of it, or
// cutting crossed ribs with crossing nodes), then the triangles classified
// by the regions.

#include <algorithm>
#include <cmath>
#include <deque>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "core/progress/progress.h"
#include "framework/triangulation/triangulation.h"
#include "framework/triangulation/trn_predicates.h"

namespace tavex {

namespace {

inline size_t SMod3(int32_t I) { return size_t(((I % 3) + 3) % 3); }

[[noreturn]] void SRaiseInternal() { throw ETrnInternalError(TrnInternalErrorText()); }

int32_t SIndexOfNeighbour(const TTrnTriangle* T, const TTrnTriangle* N) {
  for (int32_t i = 0; i < 3; ++i)
    if (T->T[size_t(i)] == N) return i;
  return -1;
}

int32_t SIndexAtPosition(const TTrnTriangle* T, const TTrnNode* N) {
  for (int32_t i = 0; i < 3; ++i)
    if (SameNodePosition(T->P[size_t(i)], N)) return i;
  return -1;
}

bool SAreaWithoutZ(TTrnAreaKind Kind) { return Kind == takRegion || Kind == takBoundary || Kind == takHole; }
bool SIsBoundary(TTrnAreaKind Kind) { return Kind == takBoundary || Kind == takBoundaryZ || Kind == takBoundaryComZ; }
bool SIsHole(TTrnAreaKind Kind) { return Kind == takHole || Kind == takHoleZ || Kind == takHoleComZ; }
bool SIsPlain(TTrnAreaKind Kind) { return Kind == takRegion || Kind == takRegionZ || Kind == takRegionComZ; }

int64_t Cross64(int64_t AX, int64_t AY, int64_t BX, int64_t BY) { return AX * BY - AY * BX; }

// The sign of (B − A)×(C − A), exactly and inline: the segment walk asks it
// for every node it passes.
inline int SCrossSign(const TTrnNode* A, const TTrnNode* B, const TTrnNode* C) {
  return CrossSignXY(A->FX, A->FY, B->FX, B->FY, C->FX, C->FY);
}
inline bool SIsClockwise(const TTrnNode* A, const TTrnNode* B, const TTrnNode* C) { return SCrossSign(A, B, C) < 0; }

}  // namespace

namespace {

// A segment record: P is the end with the smaller X (smaller Y at equal X).
struct TStructSegment {
  TTrnNode* P = nullptr;
  TTrnNode* Q = nullptr;
  bool Hard = false;
  bool Smooth = false;
  std::vector<TTrnFigure*> Figures;
  int64_t Length() const { return NodeDistanceSqr(P, Q); }
};

// The queue's order: longer segments first (the queue is drained from its
// end, so the shortest goes in first), then by position; equal entries are
// the same segment for the same figures. Figures are told apart by their
// whole addresses, so no two distinct figures ever compare equal.
struct TSegmentOrder {
  bool operator()(const TStructSegment* A, const TStructSegment* B) const;
};

}  // namespace

bool TSegmentOrder::operator()(const TStructSegment* A,
                               const TStructSegment* B) const {
  const int64_t la = A->Length(), lb = B->Length();
  if (la != lb) return la > lb;
  if (A->P->FX != B->P->FX) return A->P->FX < B->P->FX;
  if (A->P->FY != B->P->FY) return A->P->FY < B->P->FY;
  if (A->Q->FX != B->Q->FX) return A->Q->FX < B->Q->FX;
  if (A->Q->FY != B->Q->FY) return A->Q->FY < B->Q->FY;
  if (A->Hard != B->Hard) return A->Hard < B->Hard;
  if (A->Figures.size() != B->Figures.size()) return A->Figures.size() < B->Figures.size();
  std::less<TTrnFigure*> less;
  for (size_t i = 0; i < A->Figures.size(); ++i)
    if (A->Figures[i] != B->Figures[i]) return less(A->Figures[i], B->Figures[i]);
  return false;
}

namespace {

// A region's ribs in horizontal bands: the even-odd test of a point looks
// only at the ribs of its band, which hold every rib its ray can cross, so
// the count is the one over all ribs.
class TRibBands {
 public:
  // Single: one band of all ribs, for a region tested at a few points only
  // (long ribs would each go into hundreds of bands).
  TRibBands(TTrnArea* Area, bool Single) : FArea(Area) {
    const std::vector<TTrnRib*>* ribs = Area->Ribs();
    if (!ribs || ribs->empty()) return;
    const TRect& b = Area->RibBounds();
    FTop = b.Top;
    const int64_t height = int64_t(b.Bottom) - b.Top + 1;
    const int64_t count = Single ? 1 : std::clamp<int64_t>(int64_t(ribs->size()) / 4, 1, 4096);
    FStep = std::max<int64_t>((height + count - 1) / count, 1);
    FBands.resize(size_t((height + FStep - 1) / FStep));
    for (TTrnRib* r : *ribs) {
      if (r->P[0]->FY == r->P[1]->FY) continue;
      const int64_t y0 = std::min(r->P[0]->FY, r->P[1]->FY), y1 = std::max(r->P[0]->FY, r->P[1]->FY);
      for (int64_t k = (y0 - FTop) / FStep; k <= (y1 - FTop) / FStep && k < int64_t(FBands.size()); ++k)
        FBands[size_t(k)].push_back(r);
    }
  }
  // X3, Y3: three times the point, as TTrnArea::IsPointInside takes it.
  bool IsPointInside(int64_t X3, int64_t Y3) const {
    const TRect& b = FArea->RibBounds();
    if (FBands.empty() || 3 * int64_t(b.Left) > X3 || 3 * int64_t(b.Right) < X3 || 3 * int64_t(b.Top) > Y3 ||
        3 * int64_t(b.Bottom) < Y3)
      return false;
    // A rib the point's ray crosses spans the point's Y, and so both its
    // floor and its ceiling, one of which is this truncated quotient.
    const int64_t k = (Y3 / 3 - FTop) / FStep;
    int32_t count = 0;
    for (TTrnRib* r : FBands[size_t(k)]) {
      const TTrnNode* a = r->P[0];
      const TTrnNode* c = r->P[1];
      const bool aBelow = 3 * int64_t(a->FY) < Y3, cBelow = 3 * int64_t(c->FY) < Y3;
      if (aBelow == cBelow) continue;
      const __int128 dy = int64_t(a->FY) - int64_t(c->FY);
      const __int128 lhs = (__int128(X3) - 3 * __int128(a->FX)) * (dy < 0 ? -dy : dy);
      const __int128 rhs = (__int128(c->FX) - a->FX) * (3 * __int128(a->FY) - Y3) * (dy > 0 ? 1 : -1);
      if (lhs > rhs) ++count;
    }
    return count % 2 == 1;
  }

 private:
  TTrnArea* FArea;
  int64_t FTop = 0, FStep = 1;
  std::vector<std::vector<TTrnRib*>> FBands;
};

}  // namespace

struct TTriangulation::TSegmentWork {
  std::deque<TStructSegment> Heap;
  std::multiset<TStructSegment*, TSegmentOrder> WithZ, WithoutZ;
  bool NoDelone = false;
  // Walk lists of one insertion.
  struct TCrossing {
    TTrnRib* Rib;
    TTrnNode* A;
    TTrnNode* B;
    size_t Step;
  };
  std::vector<TCrossing> Crossings;
  std::vector<TTrnTriangle*> Crossed, Sorted;
  // A node of a chain bounding the crossed triangles, with the outside
  // neighbour and rib of its edge from the node before it (OuterIndex: that
  // edge's place in Outer when known); paired entries share a Link instead.
  struct TChainEntry {
    TTrnNode* Node;
    TTrnTriangle* Outer;
    TTrnRib* Rib;
    int32_t OuterIndex;
    int32_t Link;
    TTrnTriangle* Owner;  // the crossed triangle on the inner side
  };
  std::vector<TChainEntry> Left, Right;
  struct TPendingLink {
    int32_t Link;
    TTrnTriangle* Triangle;
    int32_t Index;
  };
  std::vector<TPendingLink> Pending;
};

void TTriangulation::QueueSegment(const std::vector<TTrnFigure*>& Figures, TTrnNode* A, TTrnNode* B, bool WithoutZ,
                                  bool Smooth, bool Hard) {
  if (!A || !B || A == B) return;
  if (SameNodePosition(A, B)) SRaiseInternal();
  TSegmentWork& w = *FSegmentWork;
  TStructSegment& s = w.Heap.emplace_back();
  const bool swap = B->FX < A->FX || (B->FX == A->FX && B->FY < A->FY);
  s.P = swap ? B : A;
  s.Q = swap ? A : B;
  s.Hard = Hard;
  s.Smooth = Smooth;
  if (!FIgnoreRibSourceLines) s.Figures = Figures;
  (WithoutZ ? w.WithoutZ : w.WithZ).insert(&s);
}

void TTriangulation::AddSegment(TTrnFigure* Figure, TTrnNode* A, TTrnNode* B, bool WithoutZ, bool Smooth,
                                bool Hard) {
  std::vector<TTrnFigure*> figures;
  if (Figure) figures.push_back(Figure);
  QueueSegment(figures, A, B, WithoutZ, Smooth, Hard);
}

void TTriangulation::MakeHardEdge(TTrnTriangle* T, int32_t I, bool Smooth, const std::vector<TTrnFigure*>& Figures) {
  TTrnRib*& r = T->R[SMod3(I)];
  if (!r) {
    r = new TTrnRib(FRibs.get());
    r->P = {T->P[SMod3(I + 1)], T->P[SMod3(I + 2)]};
    r->SetSmooth(Smooth);
    FRibs->Append(r);
  }
  if (!Figures.empty() && !FIgnoreRibSourceLines) {
    // Toggled: an outline running twice along one edge leaves it unlisted,
    // which keeps the even-odd inside test of the classification right.
    std::vector<TTrnFigure*>& list = r->EnsureStructs();
    for (TTrnFigure* f : Figures) {
      auto it = std::find(list.begin(), list.end(), f);
      if (it != list.end())
        list.erase(it);
      else
        list.push_back(f);
    }
  }
  if (TTrnTriangle* n = T->T[SMod3(I)]) {
    const int32_t j = SIndexOfNeighbour(n, T);
    if (j < 0) SRaiseInternal();
    n->R[size_t(j)] = r;
  }
}

void TTriangulation::InsertSegment(TTrnNode* P, TTrnNode* Q, bool Smooth, bool Hard,
                                   const std::vector<TTrnFigure*>& Figures) {
  TSegmentWork& w = *FSegmentWork;
  using TChainEntry = TSegmentWork::TChainEntry;
  using TPendingLink = TSegmentWork::TPendingLink;
  const int64_t guard = int64_t(FTriangles->Count()) * 3 + 16;
  TTrnTriangle* T = nullptr;
  for (int64_t round = 0; !SameNodePosition(P, Q); ++round) {
    if (round > guard) SRaiseInternal();
    // 1. The triangle at P.
    if (!T || SIndexAtPosition(T, P) < 0) T = LocateTriangle(P->FX, P->FY);
    if (!T) SRaiseInternal();
    int32_t E = SIndexAtPosition(T, P);
    if (E < 0) SRaiseInternal();
    P = T->P[size_t(E)];
    // 2. The wedge around P holding the direction to Q.
    for (int64_t s = 0; SIsClockwise(P, Q, T->P[SMod3(E + 1)]); ++s) {
      TTrnTriangle* n = T->T[SMod3(E + 2)];
      if (!n || s > guard) break;
      T = n;
      E = SIndexAtPosition(T, P);
      if (E < 0) SRaiseInternal();
    }
    for (int64_t s = 0; SIsClockwise(Q, P, T->P[SMod3(E + 2)]); ++s) {
      TTrnTriangle* n = T->T[SMod3(E + 1)];
      if (!n || s > guard) break;
      T = n;
      E = SIndexAtPosition(T, P);
      if (E < 0) SRaiseInternal();
    }
    TTrnNode* v1 = T->P[SMod3(E + 1)];
    TTrnNode* v2 = T->P[SMod3(E + 2)];
    auto ahead = [&](TTrnNode* V) {
      return (int64_t(V->FX) - P->FX) * (int64_t(Q->FX) - P->FX) + (int64_t(V->FY) - P->FY) * (int64_t(Q->FY) - P->FY) >
             0;
    };
    // 3. Along an existing edge.
    if (IsCollinear(P, Q, v1) && ahead(v1)) {
      MakeHardEdge(T, E + 2, Smooth, Figures);
      P = v1;
      continue;
    }
    if (IsCollinear(P, Q, v2) && ahead(v2)) {
      MakeHardEdge(T, E + 1, Smooth, Figures);
      P = v2;
      continue;
    }
    // 4.
    if (!AreOnOppositeSides(v1, v2, P, Q)) SRaiseInternal();
    // 5. The walk across the crossed triangles up to the first node F on
    // the line, gathering the chains of nodes that bound them on either
    // side, each node with the outside neighbour and rib of its edge from
    // the node before it.
    w.Crossings.clear();
    w.Crossed.clear();
    w.Left.clear();
    w.Right.clear();
    auto cross = [&](TTrnTriangle* C) { w.Crossed.push_back(C); };
    auto enter = [&](std::vector<TChainEntry>& Chain, TTrnNode* V, TTrnTriangle* Owner, size_t K) {
      Chain.push_back(TChainEntry{V, Owner->T[K], Owner->R[K], -1, -1, Owner});
    };
    cross(T);
    w.Left.push_back({P, nullptr, nullptr, -1, -1, nullptr});
    w.Right.push_back({P, nullptr, nullptr, -1, -1, nullptr});
    enter(w.Left, v1, T, SMod3(E + 2));
    enter(w.Right, v2, T, SMod3(E + 1));
    TTrnTriangle* cur = T;
    int32_t e = E;
    TTrnNode* F = nullptr;
    // The ends of the crossed edge on the left and on the right.
    TTrnNode* l = v1;
    TTrnNode* r = v2;
    for (int64_t s = 0;; ++s) {
      if (s > guard) SRaiseInternal();
      TTrnTriangle* n = cur->T[SMod3(e)];
      if (!n) SRaiseInternal();
      if (Hard || cur->R[SMod3(e)]) w.Crossings.push_back({cur->R[SMod3(e)], cur->P[SMod3(e + 1)], cur->P[SMod3(e + 2)], w.Crossed.size() - 1});
      const int32_t j = SIndexOfNeighbour(n, cur);
      if (j < 0) SRaiseInternal();
      TTrnNode* x = n->P[size_t(j)];
      cross(n);
      // The crossed edge runs the other way round in N.
      const size_t il = n->P[SMod3(j + 1)] == l ? SMod3(j + 1) : SMod3(j + 2);
      const size_t ir = il == SMod3(j + 1) ? SMod3(j + 2) : SMod3(j + 1);
      // Either of the two next triangles is fetched while X's side is found.
      for (size_t k : {il, ir})
        if (const TTrnTriangle* c = n->T[k]) {
          __builtin_prefetch(&c->P);
          __builtin_prefetch(&c->T[2]);
        }
      // One sign says both whether X is on the line and on which side.
      const int side = SCrossSign(P, Q, x);
      if (side == 0) {
        F = x;
        enter(w.Left, F, n, ir);
        enter(w.Right, F, n, il);
        break;
      }
      if (side > 0) {
        enter(w.Left, x, n, ir);
        e = int32_t(il);
        l = x;
      } else {
        enter(w.Right, x, n, il);
        e = int32_t(ir);
        r = x;
      }
      cur = n;
    }
    if (!F || F == P) SRaiseInternal();
    // An outside neighbour that was crossed itself means the edge lies
    // inside the cavity: its two chain entries (on the same side, each the
    // other's outside) are paired instead.
    w.Sorted.assign(w.Crossed.begin(), w.Crossed.end());
    std::sort(w.Sorted.begin(), w.Sorted.end());
    int32_t pairs = 0;
    for (std::vector<TChainEntry>* chain : {&w.Left, &w.Right})
      for (size_t k = 1; k < chain->size(); ++k) {
        TChainEntry& a = (*chain)[k];
        if (!a.Outer || a.Link >= 0 || !std::binary_search(w.Sorted.begin(), w.Sorted.end(), a.Outer)) continue;
        auto b = std::find_if(chain->begin() + 1, chain->end(), [&](const TChainEntry& X) {
          return X.Link < 0 && X.Owner == a.Outer && X.Outer == a.Owner;
        });
        if (b == chain->end()) SRaiseInternal();
        a.Outer = b->Outer = nullptr;
        a.Link = b->Link = pairs++;
      }
    // 6. Routing through a node close beside the line.
    if (FLinePrecision > 0) {
      const int64_t lp2 = Sqr64(FLinePrecision);
      const int64_t fx = int64_t(F->FX) - P->FX, fy = int64_t(F->FY) - P->FY;
      const int64_t pf2 = fx * fx + fy * fy;
      if (pf2 > 16 * lp2) {
        TTrnNode* best = nullptr;
        double bestDistance = FLinePrecision;
        const double length = std::sqrt(double(pf2));
        auto consider = [&](TTrnNode* V) {
          const int64_t vx = int64_t(V->FX) - P->FX, vy = int64_t(V->FY) - P->FY;
          const int64_t gx = int64_t(F->FX) - V->FX, gy = int64_t(F->FY) - V->FY;
          if (vx * gx + vy * gy <= 0) return;
          if (vx * vx + vy * vy <= lp2 || gx * gx + gy * gy <= lp2) return;
          const double d = std::fabs(double(Cross64(vx, vy, fx, fy))) / length;
          if (d < bestDistance) {
            bestDistance = d;
            best = V;
          }
        };
        for (size_t k = 1; k + 1 < w.Left.size(); ++k) consider(w.Left[k].Node);
        for (size_t k = 1; k + 1 < w.Right.size(); ++k) consider(w.Right[k].Node);
        if (best) {
          QueueSegment(Figures, P, best, false, Smooth, false);
          QueueSegment(Figures, best, F, false, Smooth, false);
          P = F;
          T = nullptr;
          continue;
        }
      }
    }
    if (w.Crossings.empty()) {
      // 7. Each side's cavity re-triangulated by cutting ears off its chain
      // from the P end, in the records of the crossed triangles.
      size_t spare = w.Crossed.size();
      w.Pending.clear();
      // Edge K of the new triangle C is the chain edge A–B of entry X.
      auto take = [&](TTrnTriangle* C, size_t K, const TChainEntry& X, TTrnNode* A, TTrnNode* B) {
        C->T[K] = X.Outer;
        C->R[K] = X.Rib;
        if (X.Outer) {
          size_t back = size_t(X.OuterIndex);
          if (X.OuterIndex < 0) {
            back = 0;
            while (back < 3 && (X.Outer->P[back] == A || X.Outer->P[back] == B)) ++back;
            if (back == 3) SRaiseInternal();
          }
          X.Outer->T[back] = C;
        } else if (X.Link >= 0) {
          w.Pending.push_back({X.Link, C, int32_t(K)});
        }
      };
      auto reduce = [&](std::vector<TChainEntry>& Chain, bool LeftSide) {
        size_t top = 1;
        for (size_t k = 2; k < Chain.size(); ++k) {
          TChainEntry c = Chain[k];
          while (top >= 1 && (LeftSide ? SIsClockwise(Chain[top - 1].Node, Chain[top].Node, c.Node)
                                       : SIsClockwise(Chain[top - 1].Node, c.Node, Chain[top].Node))) {
            if (spare == 0) SRaiseInternal();
            TTrnTriangle* t = w.Crossed[--spare];
            const TChainEntry& a = Chain[top - 1];
            const TChainEntry& b = Chain[top];
            // Left: (a, b, c); right: (a, c, b); the edge a–c is new and
            // stands as c's outside edge from now on.
            const size_t ab = LeftSide ? 2 : 1, ac = LeftSide ? 1 : 2;
            t->P = LeftSide ? TTrnNodeTriple{a.Node, b.Node, c.Node} : TTrnNodeTriple{a.Node, c.Node, b.Node};
            take(t, 0, c, b.Node, c.Node);
            take(t, ab, b, a.Node, b.Node);
            t->T[ac] = nullptr;
            t->R[ac] = nullptr;
            c = {c.Node, t, nullptr, int32_t(ac), -1, nullptr};
            --top;
          }
          Chain[++top] = c;
        }
        Chain.resize(top + 1);
        if (Chain.size() != 2 || Chain[1].OuterIndex < 0 || !Chain[1].Outer) SRaiseInternal();
      };
      reduce(w.Left, true);
      reduce(w.Right, false);
      if (spare != 0) SRaiseInternal();
      const TChainEntry& lf = w.Left[1];
      const TChainEntry& rf = w.Right[1];
      lf.Outer->T[size_t(lf.OuterIndex)] = rf.Outer;
      rf.Outer->T[size_t(rf.OuterIndex)] = lf.Outer;
      std::sort(w.Pending.begin(), w.Pending.end(),
                [](const TPendingLink& A, const TPendingLink& B) { return A.Link < B.Link; });
      if (w.Pending.size() % 2) SRaiseInternal();
      for (size_t k = 0; k < w.Pending.size(); k += 2) {
        const TPendingLink& a = w.Pending[k];
        const TPendingLink& b = w.Pending[k + 1];
        if (a.Link != b.Link) SRaiseInternal();
        a.Triangle->T[size_t(a.Index)] = b.Triangle;
        b.Triangle->T[size_t(b.Index)] = a.Triangle;
      }
      TTrnTriangle* last = lf.Outer;
      MakeHardEdge(last, lf.OuterIndex, Smooth, Figures);
      bool flipped = false;
      // An edge found locally Delaunay here is one LegalizeEdge would leave
      // as it is: only the others are handed to it.
      auto legal = [](const TTrnTriangle* C, size_t M) {
        const TTrnTriangle* n = C->T[M];
        if (C->R[M]) return true;
        const int32_t j = SIndexOfNeighbour(n, C);
        if (j < 0) return false;
        const TTrnNode *a = C->P[M], *b = C->P[SMod3(int32_t(M) + 1)], *c = C->P[SMod3(int32_t(M) + 2)];
        const TTrnNode* d = n->P[size_t(j)];
        return IsLocallyDelaunayXY(a->FX, a->FY, b->FX, b->FY, c->FX, c->FY, d->FX, d->FY);
      };
      if (!w.NoDelone)
        for (TTrnTriangle* c : w.Crossed)
          for (size_t m = 0; m < 3; ++m)
            if (c->T[m] && !legal(c, m) && LegalizeEdge(c, c->T[m])) {
              flipped = true;
              break;
            }
      P = F;
      T = last;
      // Flips leave F in some triangle near by, most likely a re-created one.
      if (flipped) {
        T = nullptr;
        for (TTrnTriangle* c : w.Crossed)
          if (c->P[0] == F || c->P[1] == F || c->P[2] == F) {
            T = c;
            break;
          }
      }
      continue;
    }
    // 8. Crossing nodes on the crossed edges.
    if (FForbidStructCross) throw ETrnStructCross(TrnStructCrossText());
    for (const auto& c : w.Crossings) {
      if (!c.Rib) continue;
      TTrnTriangle* t1 = w.Crossed[c.Step];
      TTrnTriangle* t2 = w.Crossed[c.Step + 1];
      const int32_t i = SIndexOfNeighbour(t1, t2), j = SIndexOfNeighbour(t2, t1);
      if (i < 0 || j < 0) SRaiseInternal();
      t1->R[size_t(i)] = nullptr;
      t2->R[size_t(j)] = nullptr;
    }
    // The crossing points first: inserting nodes changes the triangles.
    struct TPoint3 {
      int32_t X, Y, Z;
    };
    std::vector<TPoint3> points;
    points.reserve(w.Crossings.size());
    for (const auto& c : w.Crossings) {
      const int64_t fx = int64_t(F->FX) - P->FX, fy = int64_t(F->FY) - P->FY;
      const int64_t num = Cross64(int64_t(c.A->FX) - P->FX, int64_t(c.A->FY) - P->FY, fx, fy);
      const int64_t den = Cross64(fx, fy, int64_t(c.B->FX) - c.A->FX, int64_t(c.B->FY) - c.A->FY);
      const double tt = den ? double(num) / double(den) : 0.5;
      points.push_back({int32_t(std::nearbyint(c.A->FX + tt * (double(c.B->FX) - c.A->FX))),
                        int32_t(std::nearbyint(c.A->FY + tt * (double(c.B->FY) - c.A->FY))),
                        int32_t(std::nearbyint(c.A->FZ + tt * (double(c.B->FZ) - c.A->FZ)))});
    }
    TTrnNode* prev = P;
    for (size_t k = 0; k < w.Crossings.size(); ++k) {
      const auto& c = w.Crossings[k];
      const TPoint3& pt = points[k];
      TTrnNode* K = nullptr;
      if (TTrnTriangle* t = LocateTriangle(pt.X, pt.Y))
        for (TTrnNode* v : t->P)
          if (v->FX == pt.X && v->FY == pt.Y) K = v;
      if (!K) {
        auto* n = new TTrnNode(FNodes.get());
        n->FX = pt.X;
        n->FY = pt.Y;
        n->FZ = pt.Z;
        n->FKind = tpkCross;
        K = InsertNode(n, false, w.NoDelone, true, FCrossPrecision);
        if (K == n)
          FNodes->Append(n);
        else
          delete n;
      }
      QueueSegment(Figures, prev, K, false, Smooth, false);
      if (c.Rib) {
        std::vector<TTrnFigure*> ribFigures;
        if (c.Rib->FStructs) ribFigures = *c.Rib->FStructs;
        const bool ribSmooth = c.Rib->Smooth();
        QueueSegment(ribFigures, c.Rib->P[0], K, false, ribSmooth, false);
        QueueSegment(ribFigures, c.Rib->P[1], K, false, ribSmooth, false);
        RemoveRib(c.Rib, false);
      }
      prev = K;
    }
    QueueSegment(Figures, prev, F, false, Smooth, false);
    P = F;
    T = nullptr;
  }
}

void TTriangulation::InsertStructures(const TTrnBreakList* Lines, const TTrnAreaList* Areas, bool HeightsOnly,
                                      bool AllRibHard, bool NoDelone, bool Progress) {
  if ((!Lines || Lines->empty()) && (!Areas || Areas->empty())) return;
  for (TFigure* t : FTriangles->Figures()) t->SetTag(0);
  if (Progress) SetProgressText(QStringLiteral("Триангулирование (включение структурных линий)..."));
  TSegmentWork work;
  work.NoDelone = NoDelone;
  FSegmentWork = &work;
  struct TReset {
    TTriangulation* Self;
    ~TReset() { Self->FSegmentWork = nullptr; }
  } reset{this};
  auto node = [&](const TModelPoint& P) { return FindNodeModel(P, false); };
  if (Areas)
    for (TTrnArea* a : *Areas) {
      const TTrnAreaKind kind = a->Kind();
      if (HeightsOnly && SAreaWithoutZ(kind)) continue;
      for (int32_t p = 0; p < a->PartNumber(); ++p) {
        const int32_t count = a->GetPartPointCount(p);
        if (count <= 2) continue;
        for (int32_t k = 0; k < count; ++k)
          AddSegment(a, node(a->GetPoint(p, k)), node(a->GetPoint(p, (k + 1) % count)), SAreaWithoutZ(kind),
                     a->Smooth(), AllRibHard || a->CutTriangles());
      }
      if (Progress) IncProgress(1);
    }
  if (Lines)
    for (TTrnBreak* b : *Lines) {
      // A line without heights belongs to the pass that drapes.
      if (HeightsOnly && b->WithoutZ()) continue;
      for (int32_t k = 0; k + 1 < b->PointCount(); ++k)
        AddSegment(b, node(b->GetPoint(k)), node(b->GetPoint(k + 1)), b->WithoutZ(), b->Smooth(),
                   AllRibHard || b->CutTriangles());
      if (Progress) IncProgress(1);
    }
  auto drain = [&] {
    size_t shortest = work.WithZ.size();
    while (!work.WithZ.empty()) {
      auto it = std::prev(work.WithZ.end());
      TStructSegment* s = *it;
      work.WithZ.erase(it);
      InsertSegment(s->P, s->Q, s->Smooth, s->Hard, s->Figures);
      if (work.WithZ.size() < shortest) {
        if (Progress) IncProgress(int(shortest - work.WithZ.size()));
        shortest = work.WithZ.size();
      }
    }
  };
  drain();
  for (TStructSegment* s : work.WithoutZ)
    if (work.WithZ.find(s) == work.WithZ.end()) work.WithZ.insert(s);
  work.WithoutZ.clear();
  drain();
}

void TTriangulation::ClassifyByAreas(const TTrnAreaList* Areas, bool HeightsOnly, bool Progress) {
  if (!Areas || Areas->empty()) return;
  if (Progress) SetProgressText(QStringLiteral("Триангулирование (классификация по регионам)..."));
  std::vector<TTrnArea*> boundaries, holes, equal, plain;
  std::unordered_set<TTrnFigure*> taken;
  for (TTrnArea* a : *Areas) {
    const TTrnAreaKind kind = a->Kind();
    if (HeightsOnly && SAreaWithoutZ(kind)) continue;
    a->EnsureRibs().clear();
    taken.insert(a);
    if (SIsBoundary(kind))
      boundaries.push_back(a);
    else if (SIsHole(kind))
      holes.push_back(a);
    else if (kind == takEqualZ)
      equal.push_back(a);
    else if (SIsPlain(kind))
      plain.push_back(a);
  }
  struct TFree {
    const TTrnAreaList* Areas;
    ~TFree() {
      for (TTrnArea* a : *Areas) a->FreeRibs();
    }
  } freeRibs{Areas};
  for (int32_t i = 0; i < FRibs->Count(); ++i) {
    TTrnRib* r = FRibs->GetItem(i);
    if (!r->FStructs) continue;
    for (TTrnFigure* f : *r->FStructs)
      if (taken.count(f)) static_cast<TTrnArea*>(f)->EnsureRibs().push_back(r);
  }
  std::unordered_map<TTrnArea*, TRibBands> bands;
  auto filledOver = [](const TTrnArea* A) { return A->Ribs() && A->Ribs()->size() > 256; };
  for (TTrnArea* a : *Areas)
    if (taken.count(a)) {
      a->UpdateRibBounds();
      bands.emplace(a, TRibBands(a, filledOver(a)));
    }
  // A region of many ribs is filled over the network instead: from one
  // triangle tested by its band, the answer flips across each rib that lists
  // the region. Its closed outline makes that the even-odd answer of every
  // centroid, in one pass over the triangles.
  // The fill runs over a compact copy of the links (neighbour places, and
  // which edges carry a rib listing regions), made in one prefetched pass:
  // a walk over the triangles themselves misses the cache at every step.
  const std::span<TFigure* const> figures = FTriangles->Figures();
  const int32_t triangleCount = int32_t(figures.size());
  auto triangleAt = [&](int32_t I) { return static_cast<TTrnTriangle*>(figures[size_t(I)]); };
  std::vector<int32_t> links;
  std::vector<uint8_t> marks;  // bit k: edge k has a rib with regions; 8: deleted
  auto makeLinks = [&] {
    links.assign(size_t(triangleCount) * 3, -1);
    marks.assign(size_t(triangleCount), 0);
    constexpr int32_t kAhead = 16;
    for (int32_t i = 0; i < triangleCount; ++i) {
      if (i + kAhead < triangleCount) __builtin_prefetch(&triangleAt(i + kAhead)->FOptions);
      if (i + kAhead / 2 < triangleCount)
        for (const TTrnTriangle* n : triangleAt(i + kAhead / 2)->T)
          if (n) {
            __builtin_prefetch(n);
            __builtin_prefetch(&n->FOptions);
          }
      const TTrnTriangle* t = triangleAt(i);
      uint8_t m = t->Deleted() ? 8 : 0;
      for (int32_t k = 0; k < 3; ++k) {
        const TTrnTriangle* n = t->T[size_t(k)];
        if (n && !n->Deleted()) links[size_t(i) * 3 + size_t(k)] = n->Index();
        const TTrnRib* r = t->R[size_t(k)];
        if (r && r->FStructs) m = uint8_t(m | (1 << k));
      }
      marks[size_t(i)] = m;
    }
  };
  std::unordered_map<TTrnArea*, std::vector<int8_t>> filled;
  std::vector<int32_t> stack;
  for (TTrnArea* a : *Areas) {
    if (!taken.count(a) || !filledOver(a) || filled.count(a)) continue;
    if (links.empty()) makeLinks();
    std::vector<int8_t>& state = filled[a];
    state.assign(size_t(triangleCount), -1);
    const TRibBands& band = bands.at(a);
    for (int32_t i = 0; i < triangleCount; ++i) {
      if (state[size_t(i)] >= 0 || (marks[size_t(i)] & 8)) continue;
      const TTrnTriangle* seed = triangleAt(i);
      state[size_t(i)] = band.IsPointInside(int64_t(seed->P[0]->FX) + seed->P[1]->FX + seed->P[2]->FX,
                                            int64_t(seed->P[0]->FY) + seed->P[1]->FY + seed->P[2]->FY);
      stack.push_back(i);
      while (!stack.empty()) {
        const int32_t t = stack.back();
        stack.pop_back();
        for (int32_t k = 0; k < 3; ++k) {
          const int32_t n = links[size_t(t) * 3 + size_t(k)];
          if (n < 0 || state[size_t(n)] >= 0) continue;
          bool flip = false;
          if (marks[size_t(t)] & (1 << k)) {
            const std::vector<TTrnFigure*>& structs = *triangleAt(t)->R[size_t(k)]->FStructs;
            flip = std::find(structs.begin(), structs.end(), a) != structs.end();
          }
          state[size_t(n)] = int8_t(state[size_t(t)] ^ int8_t(flip));
          stack.push_back(n);
        }
      }
    }
  }
  int32_t current = 0;
  auto inside = [&](TTrnArea* A, int64_t X3, int64_t Y3) {
    auto f = filled.find(A);
    if (f != filled.end()) return f->second[size_t(current)] == 1;
    return bands.at(A).IsPointInside(X3, Y3);
  };

  // Nodes and ribs of the triangles left inside are tagged in the same
  // pass, so that those outside every boundary or hole can be told after.
  const bool cutting = !boundaries.empty() || !holes.empty();
  if (cutting) {
    for (int32_t i = 0; i < FNodes->Count(); ++i) FNodes->GetItem(i)->SetTag(0);
    for (int32_t i = 0; i < FRibs->Count(); ++i) FRibs->GetItem(i)->SetTag(0);
  }
  auto keep = [&](TTrnTriangle* T) {
    if (!cutting || (T->Kind() != trkNormal && T->Kind() != trkEqualZ)) return;
    for (int32_t k = 0; k < 3; ++k) {
      T->P[size_t(k)]->SetTag(1);
      if (T->R[size_t(k)]) T->R[size_t(k)]->SetTag(1);
    }
  };
  for (int32_t i = 0; i < triangleCount; ++i) {
    TTrnTriangle* t = triangleAt(i);
    current = i;
    // The nodes of the triangles a few places on are fetched meanwhile.
    if (i + 8 < triangleCount)
      for (const TTrnNode* n : triangleAt(i + 8)->P) __builtin_prefetch(n);
    if (Progress) IncProgress(1);
    // The tags as callers have always found them after a build: the places,
    // or zero where a region was filled.
    t->SetTag(filled.empty() ? i : 0);
    if (t->Deleted() || (t->Kind() != trkNormal && t->Kind() != trkEqualZ)) continue;
    const int64_t x3 = int64_t(t->P[0]->FX) + t->P[1]->FX + t->P[2]->FX;
    const int64_t y3 = int64_t(t->P[0]->FY) + t->P[1]->FY + t->P[2]->FY;
    auto take = [&](TTrnArea* a) {
      if (a->Color() != clNone) t->FColor = a->Color();
      t->SetNoIsolines(a->NoIsolines());
    };
    bool outside = false;
    for (TTrnArea* a : boundaries) {
      if (!inside(a, x3, y3)) {
        t->SetKind(trkExternal);
        outside = true;
        break;
      }
      take(a);
    }
    if (outside) continue;
    if (t->Kind() == trkNormal)
      for (TTrnArea* a : holes)
        if (inside(a, x3, y3)) {
          t->SetKind(trkInternal);
          t->SetNoIsolines(a->NoIsolines());
          break;
        }
    if (t->Kind() == trkNormal)
      for (TTrnArea* a : equal)
        if (inside(a, x3, y3)) {
          t->SetKind(trkEqualZ);
          const int32_t z = ModelToIntZ(a->CommonZ());
          for (TTrnNode* n : t->P) n->FZ = z;
          take(a);
          break;
        }
    if (t->Kind() == trkNormal)
      for (TTrnArea* a : plain)
        if (inside(a, x3, y3)) {
          t->AddArea(a);
          take(a);
        }
    keep(t);
  }

  if (!cutting) return;
  for (int32_t i = 0; i < FNodes->Count(); ++i)
    if (FNodes->GetItem(i)->Tag() == 0) FNodes->GetItem(i)->FKind = tpkExternal;
  for (int32_t i = 0; i < FRibs->Count(); ++i)
    if (FRibs->GetItem(i)->Tag() == 0) FRibs->GetItem(i)->SetCutted(true);
}

}  // namespace tavex
