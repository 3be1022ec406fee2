// Profiles: a segment walked through the network with the exact integer
// predicates, reported point by point (start, rib crossings, nodes passed,
// end) and piece by piece; the profile of a polyline as a shape with heights
// and measures, with a small cache; and the build step that applies line
// modifiers to the triangles they cross.

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>

#include "core/geometry/points.h"
#include "core/geometry/rects.h"
#include "framework/shapes/shape_hashes.h"
#include "framework/triangulation/triangulation.h"
#include "framework/triangulation/trn_predicates.h"

namespace tavex {

struct TTriangulation::TProfileCache {
  struct TEntry {
    QString Key;
    std::unique_ptr<TShapePolylineMZ> Shape;
  };
  std::deque<TEntry> Entries;  // newest first
};

namespace {

constexpr int32_t kProfileCacheSize = 10;

inline int32_t PMod3(int32_t I) { return ((I % 3) + 3) % 3; }

[[noreturn]] void ProfileInternalError() { throw ETrnInternalError(TrnInternalErrorText()); }

// 1 when C lies left of the directed line A → B, −1 right, 0 on it.
int Side(const TTrnNode* A, const TTrnNode* B, const TTrnNode* C) {
  return CrossSignXY(A->FX, A->FY, B->FX, B->FY, C->FX, C->FY);
}

// The index of the vertex of T standing at N's position, or −1.
int32_t VertexAt(const TTrnTriangle* T, const TTrnNode* N) {
  for (int32_t i = 0; i < 3; ++i)
    if (T->P[size_t(i)]->FX == N->FX && T->P[size_t(i)]->FY == N->FY) return i;
  return -1;
}

std::unique_ptr<TShapePolylineMZ> CopyProfile(TShapePolylineMZ* Source) {
  std::unique_ptr<TShapePolylineMZ> copy = TShapePolylineMZ::CreateEmpty(0);
  copy->Assign(Source);
  return copy;
}

// One walk of a segment (already clipped by the caller's rectangle of the
// nodes). S is the anchor: the start, or the last node passed; the line
// S–E never changes, only the anchor moves along it.
class TProfileWalk {
 public:
  TProfileWalk(TTriangulation& M, const TTriangulation::TEnumerateProfilePointsProc& Proc) : FM(M), FProc(Proc) {}

  void Run(const TModelPoint& A, const TModelPoint& B) {
    const int32_t ax = FM.ModelToIntX(A.X), ay = FM.ModelToIntY(A.Y);
    const int32_t bx = FM.ModelToIntX(B.X), by = FM.ModelToIntY(B.Y);
    FE = FM.FindNode(bx, by, false);
    if (!FE) FE = Temporary(FTempE, bx, by);
    TTrnTriangle* t = nullptr;
    if (TTrnNode* s = FM.FindNode(ax, ay, false)) {
      if (s->FX == FE->FX && s->FY == FE->FY) return;
      t = FM.LocateTriangle(ax, ay);
      if (!t) ProfileInternalError();
      const int32_t p = VertexAt(t, s);
      if (p < 0) ProfileInternalError();
      FS = t->P[size_t(p)];
      ReportNode(t, p);
    } else {
      FS = Temporary(FTempS, ax, ay);
      t = FM.LocateTriangle(ax, ay);
      if (!t) ProfileInternalError();
      if (IsNodeInTriangle(FS, t)) {
        ReportPoint(t, FS);
      } else {
        if (FS->FX == FE->FX && FS->FY == FE->FY) return;
        if (!Enter(t)) return;
      }
    }
    Walk(t);
  }

 private:
  TTrnNode* Temporary(std::unique_ptr<TTrnNode>& Holder, int32_t X, int32_t Y) {
    Holder.reset(new TTrnNode(nullptr));
    Holder->FX = X;
    Holder->FY = Y;
    return Holder.get();
  }

  bool SameAsEnd(const TTrnNode* N) const { return N->FX == FE->FX && N->FY == FE->FY; }

  // (N − S)·(E − S): positive when N lies ahead of the anchor.
  __int128 Ahead(const TTrnNode* N) const {
    return __int128(int64_t(N->FX) - FS->FX) * (int64_t(FE->FX) - FS->FX) +
           __int128(int64_t(N->FY) - FS->FY) * (int64_t(FE->FY) - FS->FY);
  }

  void Emit(TTrnTriangle* T, TDoublePoint3D P, TProfilePointType Type, int32_t Index) { FProc(T, P, Type, Index); }

  void ReportNode(TTrnTriangle* T, int32_t K) {
    const TTrnNode* n = T->P[size_t(PMod3(K))];
    Emit(T, {FM.IntToModelXD(n->FX), FM.IntToModelYD(n->FY), FM.IntToModelZD(n->FZ)}, pptNode, PMod3(K));
  }

  // The start or the end, G lying in the closed triangle T.
  void ReportPoint(TTrnTriangle* T, const TTrnNode* G) {
    if (const int32_t k = VertexAt(T, G); k >= 0) return ReportNode(T, k);
    const TDoublePoint3D p{FM.IntToModelXD(G->FX), FM.IntToModelYD(G->FY),
                           FM.IntToModelZD(T->InterpolateHeight(G->FX, G->FY))};
    for (int32_t r = 0; r < 3; ++r)
      if (IsCollinear(T->P[size_t(PMod3(r + 1))], T->P[size_t(PMod3(r + 2))], G)) return Emit(T, p, pptRib, r);
    Emit(T, p, pptInside, -1);
  }

  // The crossing of rib K of T, T being the triangle on the incoming side.
  void ReportCrossing(TTrnTriangle* T, int32_t K) {
    for (int32_t d : {1, 2})
      if (IsCollinear(FS, FE, T->P[size_t(PMod3(K + d))])) return ReportNode(T, K + d);
    const TModelPoint s{FM.IntToModelXD(FS->FX), FM.IntToModelYD(FS->FY)};
    const TModelPoint e{FM.IntToModelXD(FE->FX), FM.IntToModelYD(FE->FY)};
    TDoublePoint3D p{};
    if (!T->RibIntersection(K, s, e, p)) ProfileInternalError();
    Emit(T, p, pptRib, K);
  }

  // The anchor lies outside the triangulated area and T is the border
  // triangle the location ended in: the border is followed toward the side
  // the segment passes until the segment enters through a rib or a node,
  // or turns out to miss the model. True when the walk goes on from T.
  bool Enter(TTrnTriangle*& T) {
    int32_t p = -1;
    for (int32_t k : {2, 0, 1})
      if (!T->T[size_t(k)] && AreOnOppositeSides(T->P[size_t(PMod3(k + 1))], T->P[size_t(PMod3(k + 2))],
                                                 T->P[size_t(k)], FS)) {
        p = k;
        break;
      }
    if (p < 0) ProfileInternalError();
    const int64_t budget = 2 * int64_t(FM.Triangles()->Count()) + 4;
    const __int128 length = Ahead(FE);
    for (int64_t step = 0;; ++step) {
      if (step > budget) ProfileInternalError();
      TTrnNode* a = T->P[size_t(PMod3(p + 1))];
      TTrnNode* b = T->P[size_t(PMod3(p + 2))];
      const int sa = Side(FS, FE, a), sb = Side(FS, FE, b);
      if (sa == 0 || sb == 0) {
        // The segment meets the border exactly at a node: the walk goes on
        // from there when the segment reaches it.
        const int32_t k = sa == 0 ? p + 1 : p + 2;
        TTrnNode* x = T->P[size_t(PMod3(k))];
        const __int128 ahead = Ahead(x);
        if (ahead <= 0 || ahead > length) return false;
        ReportNode(T, k);
        FS = x;
        return true;
      }
      if (sa != sb) {
        // The line crosses this rib: the segment enters when its end lies
        // strictly on the inner side.
        if (!AreOnOppositeSides(a, b, FS, FE)) return false;
        ReportCrossing(T, p);
        return true;
      }
      // Both ends on one side: the segment passes beyond the end node on the
      // other side, so the border is followed from that node.
      const int64_t guard = int64_t(FM.Triangles()->Count()) + 3;
      if (sa > 0) {
        int32_t j = PMod3(p + 1);
        for (int64_t s = 0; T->T[size_t(PMod3(j + 1))]; ++s) {
          if (s > guard) ProfileInternalError();
          T = T->T[size_t(PMod3(j + 1))];
          j = VertexAt(T, a);
          if (j < 0) ProfileInternalError();
        }
        p = PMod3(j + 1);
      } else {
        int32_t j = PMod3(p + 2);
        for (int64_t s = 0; T->T[size_t(PMod3(j + 2))]; ++s) {
          if (s > guard) ProfileInternalError();
          T = T->T[size_t(PMod3(j + 2))];
          j = VertexAt(T, b);
          if (j < 0) ProfileInternalError();
        }
        p = PMod3(j + 2);
      }
      // The anchor no longer outside this rib: the segment misses the model.
      if (!AreOnOppositeSides(T->P[size_t(PMod3(p + 1))], T->P[size_t(PMod3(p + 2))], T->P[size_t(p)], FS))
        return false;
    }
  }

  int32_t IndexOfAnchor(const TTrnTriangle* T) const {
    for (int32_t i = 0; i < 3; ++i)
      if (T->P[size_t(i)] == FS) return i;
    return -1;
  }

  void Walk(TTrnTriangle* T) {
    const int64_t budget = 4 * int64_t(FM.Triangles()->Count()) + 16;
    const int64_t guard = int64_t(FM.Triangles()->Count()) + 3;
    for (int64_t step = 0;; ++step) {
      if (step > budget) ProfileInternalError();
      if (!T || SameAsEnd(FS)) return;
      if (IsNodeInTriangle(FE, T)) return ReportPoint(T, FE);
      int32_t p = IndexOfAnchor(T);
      if (p < 0) {
        int32_t on[3], n = 0;
        for (int32_t i = 0; i < 3; ++i)
          if (IsCollinear(FS, FE, T->P[size_t(i)])) on[n++] = i;
        if (n == 3) ProfileInternalError();
        if (n == 1) {
          // Through one node: reported when the segment runs through T to
          // that node ahead; otherwise the anchor only moves there.
          const int32_t k = on[0];
          TTrnNode* node = T->P[size_t(k)];
          if (AreOnOppositeSides(FS, FE, T->P[size_t(PMod3(k + 1))], T->P[size_t(PMod3(k + 2))]) &&
              Ahead(node) > 0)
            ReportNode(T, k);
          FS = node;
          continue;
        }
        if (n == 2) {
          // Along a rib: the anchor moves to its first node; the other is
          // reported from there.
          TTrnNode* u = T->P[size_t(on[0])];
          TTrnNode* v = T->P[size_t(on[1])];
          FS = Ahead(u) <= Ahead(v) ? u : v;
          continue;
        }
        // Of the ribs the line crosses, the one it leaves T through.
        int32_t exit = -1;
        for (int32_t k = 0; k < 3 && exit < 0; ++k) {
          const TTrnNode* u = T->P[size_t(PMod3(k + 1))];
          const TTrnNode* v = T->P[size_t(PMod3(k + 2))];
          if (!AreOnOppositeSides(FS, FE, u, v)) continue;
          // Leaving across u → v means heading to its left (the inside of a
          // clockwise triangle lies on the right of each rib).
          const __int128 c = __int128(int64_t(v->FX) - u->FX) * (int64_t(FE->FY) - FS->FY) -
                             __int128(int64_t(v->FY) - u->FY) * (int64_t(FE->FX) - FS->FX);
          if (c > 0) exit = k;
        }
        if (exit < 0) ProfileInternalError();
        ReportCrossing(T, exit);
        T = T->T[size_t(exit)];
        continue;
      }
      // The anchor is node p of T: turn around it until the ray toward E
      // leaves it inside T (at the border as far as the fan goes).
      for (int64_t s = 0; Side(FS, FE, T->P[size_t(PMod3(p + 1))]) < 0; ++s) {
        if (s > guard) ProfileInternalError();
        TTrnTriangle* n = T->T[size_t(PMod3(p + 2))];
        if (!n) break;
        T = n;
        p = IndexOfAnchor(T);
        if (p < 0) ProfileInternalError();
      }
      for (int64_t s = 0; Side(FS, FE, T->P[size_t(PMod3(p + 2))]) > 0; ++s) {
        if (s > guard) ProfileInternalError();
        TTrnTriangle* n = T->T[size_t(PMod3(p + 1))];
        if (!n) break;
        T = n;
        p = IndexOfAnchor(T);
        if (p < 0) ProfileInternalError();
      }
      if (IsNodeInTriangle(FE, T)) return ReportPoint(T, FE);
      bool moved = false;
      for (int32_t d : {1, 2}) {
        TTrnNode* q = T->P[size_t(PMod3(p + d))];
        if (!IsCollinear(FS, FE, q)) continue;
        // Along the rib from the anchor to q.
        const int64_t se = NodeDistanceSqr(FS, FE), eq = NodeDistanceSqr(FE, q), sq = NodeDistanceSqr(FS, q);
        if (se >= eq && sq < se) {
          ReportNode(T, p + d);
          FS = q;
          moved = true;
          break;
        }
        if (sq >= se) ReportPoint(T, FE);
        return;
      }
      if (moved) continue;
      const TTrnNode* u = T->P[size_t(PMod3(p + 1))];
      const TTrnNode* v = T->P[size_t(PMod3(p + 2))];
      if (!AreOnOppositeSides(FS, FE, u, v) || !AreOnOppositeSides(u, v, FS, FE)) return;
      ReportCrossing(T, p);
      T = T->T[size_t(p)];
    }
  }

  TTriangulation& FM;
  const TTriangulation::TEnumerateProfilePointsProc& FProc;
  TTrnNode* FS = nullptr;
  TTrnNode* FE = nullptr;
  std::unique_ptr<TTrnNode> FTempS, FTempE;
};

// The rectangle of the nodes, to which every walked segment is clipped.
TModelRect NodeBounds(TTriangulation& M) { return M.BoundsRect(false, false, false, true, false, false, true); }

void WalkPoints(TTriangulation& M, const TModelRect& Bounds, const TModelPoint& Point1, const TModelPoint& Point2,
                const TTriangulation::TEnumerateProfilePointsProc& Proc) {
  if (!Proc || M.Triangles()->Count() == 0 || IsEmptyModelRect(Bounds)) return;
  std::unique_ptr<TShapePolyline> line = TShapePolyline::CreateNew(TModelPointDynArray{Point1, Point2});
  bool copy = false;
  TShapeFigure* cut = line->CutByRect(Bounds, copy, true);
  std::unique_ptr<TShapeFigure> owned(copy ? cut : nullptr);
  auto* part = dynamic_cast<TShapeMultipart*>(cut);
  if (!part || part->PartNumber() == 0 || part->GetPartPointNumber(0) < 2) return;
  TProfileWalk walk(M, Proc);
  walk.Run(part->GetPoint(0, 0), part->GetPoint(0, 1));
}

void WalkSegments(TTriangulation& M, const TModelRect& Bounds, const TModelPoint& Point1, const TModelPoint& Point2,
                  const TTriangulation::TEnumerateProfileProc& Proc) {
  if (!Proc) return;
  bool first = true;
  TDoublePoint3D last{};
  TProfilePointType lastType = pptInside;
  int32_t lastIndex = -1;
  WalkPoints(M, Bounds, Point1, Point2,
             [&](TTrnTriangle* T, TDoublePoint3D& P, TProfilePointType Type, int32_t Index) {
               const TDoublePoint3D here = P;
               if (!first) {
                 // A node n stands for rib n + 1 of its triangle.
                 const int32_t r1 = lastType == pptInside ? -1 : lastType == pptNode ? PMod3(lastIndex + 1) : lastIndex;
                 const int32_t r2 = Type == pptInside ? -1 : Type == pptNode ? PMod3(Index + 1) : Index;
                 TProfileSegmentType st;
                 if (lastType == pptInside)
                   st = Type == pptInside ? pstInside : pstInsideToRib;
                 else
                   st = Type == pptInside ? pstRibToInside : pstRibToRib;
                 TDoublePoint3D p1 = last, p2 = here;
                 Proc(T, p1, p2, st, r1, r2);
               }
               first = false;
               last = here;
               lastType = Type;
               lastIndex = Index;
             });
}

void WalkCoordinates(TTriangulation& M, const TModelRect& Bounds, const TModelPoint& Point1,
                     const TModelPoint& Point2, const TTriangulation::TProfileSegmentProc& Proc,
                     bool VisibleTrianglesOnly) {
  if (!Proc) return;
  WalkSegments(M, Bounds, Point1, Point2,
               [&](TTrnTriangle* T, TDoublePoint3D& P1, TDoublePoint3D& P2, TProfileSegmentType, int32_t, int32_t) {
                 if (VisibleTrianglesOnly && !TTriangulation::IsVisibleSurfaceTriangle(T)) return;
                 Proc(P1.X, P1.Y, P1.Z, P2.X, P2.Y, P2.Z);
               });
}

// Linear between (X1, M1) and (X2, M2); the mean where the two coincide.
double InterpolateMeasure(double X, double X1, double X2, double M1, double M2) {
  if (X1 == X2) return (M1 + M2) / 2;
  return M1 + (X - X1) * (M2 - M1) / (X2 - X1);
}

}  // namespace

void TTriangulation::EnumerateProfilePoints(const TModelPoint& Point1, const TModelPoint& Point2,
                                            const TEnumerateProfilePointsProc& Proc) {
  if (!Proc || FTriangles->Count() == 0) return;
  WalkPoints(*this, NodeBounds(*this), Point1, Point2, Proc);
}

void TTriangulation::EnumerateProfile(const TModelPoint& Point1, const TModelPoint& Point2,
                                      const TEnumerateProfileProc& Proc) {
  if (!Proc || FTriangles->Count() == 0) return;
  WalkSegments(*this, NodeBounds(*this), Point1, Point2, Proc);
}

void TTriangulation::MakeProfile(const TModelPoint& Point1, const TModelPoint& Point2,
                                 const TProfileSegmentProc& Proc, bool VisibleTrianglesOnly) {
  if (!Proc || FTriangles->Count() == 0) return;
  WalkCoordinates(*this, NodeBounds(*this), Point1, Point2, Proc, VisibleTrianglesOnly);
}

void TTriangulation::FindTriangles(const TModelPoint& Point1, const TModelPoint& Point2,
                                   std::vector<TTrnTriangle*>* Triangles, bool VisibleTrianglesOnly) {
  if (!Triangles) return;
  Triangles->clear();
  if (FTriangles->Count() == 0) return;
  WalkSegments(*this, NodeBounds(*this), Point1, Point2,
               [&](TTrnTriangle* T, TDoublePoint3D&, TDoublePoint3D&, TProfileSegmentType, int32_t, int32_t) {
                 if (VisibleTrianglesOnly && !IsVisibleSurfaceTriangle(T)) return;
                 Triangles->push_back(T);
               });
}

int32_t TTriangulation::ProfileCacheCount() const {
  return FProfileCache ? int32_t(FProfileCache->Entries.size()) : 0;
}

void TTriangulation::TrimProfileCache(int32_t N) {
  if (!FProfileCache) return;
  while (int32_t(FProfileCache->Entries.size()) > std::max(N, 0)) FProfileCache->Entries.pop_back();
}

std::unique_ptr<TShapePolylineMZ> TTriangulation::GetProfile(const TShapeMultipart* Polyline) {
  if (!FBuilt || !Polyline || Polyline->PartNumber() == 0 || Polyline->GetPartPointNumber(0) < 2) return nullptr;
  try {
    const QString key = GetShapeMultipartHash(Polyline);
    if (!key.isEmpty() && FProfileCache) {
      auto& entries = FProfileCache->Entries;
      for (auto it = entries.begin(); it != entries.end(); ++it)
        if (it->Key == key) {
          TProfileCache::TEntry entry = std::move(*it);
          entries.erase(it);
          entries.push_front(std::move(entry));
          return CopyProfile(entries.front().Shape.get());
        }
    }

    // Measures of the polyline only when they rise strictly in every part.
    bool useM = Polyline->HasM();
    for (int32_t part = 0; useM && part < Polyline->PartNumber(); ++part)
      for (int32_t k = 1; useM && k < Polyline->GetPartPointNumber(part); ++k)
        if (!(Polyline->GetPointM(part, k) > Polyline->GetPointM(part, k - 1))) useM = false;

    struct TItem {
      double X, Y, Z, M;
    };
    std::vector<TItem> items;
    TIntegerDynArray parts;
    const TModelRect bounds = NodeBounds(*this);
    double length = 0;
    for (int32_t part = 0; part < Polyline->PartNumber(); ++part) {
      TModelPoint lastPoint{0, 0};
      bool haveLast = false;
      for (int32_t k = 0; k + 1 < Polyline->GetPartPointNumber(part); ++k) {
        const TModelPoint p1 = Polyline->GetPoint(part, k), p2 = Polyline->GetPoint(part, k + 1);
        double m1 = 0, m2 = 0;
        if (useM) {
          m1 = Polyline->GetPointM(part, k);
          m2 = Polyline->GetPointM(part, k + 1);
        } else {
          m1 = length;
          length += std::hypot(p2.X - p1.X, p2.Y - p1.Y);
          m2 = length;
        }
        const bool byX = std::fabs(p1.X - p2.X) > std::fabs(p1.Y - p2.Y);
        auto collect = [&](double X, double Y, double Z) {
          const double m = byX ? InterpolateMeasure(X, p1.X, p2.X, m1, m2) : InterpolateMeasure(Y, p1.Y, p2.Y, m1, m2);
          items.push_back({X, Y, Z, m});
          ++parts.back();
          lastPoint = {X, Y};
          haveLast = true;
        };
        WalkCoordinates(
            *this, bounds, p1, p2,
            [&](double X1, double Y1, double Z1, double X2, double Y2, double Z2) {
              if (!haveLast || !SameModelPoints({X1, Y1}, lastPoint)) {
                parts.push_back(0);
                collect(X1, Y1, Z1);
              }
              collect(X2, Y2, Z2);
            },
            true);
      }
    }
    if (items.size() <= 1 || parts.empty()) return nullptr;

    TModelPointDynMatrix points;
    TDoubleDynMatrix zs, ms;
    size_t i = 0;
    for (int32_t count : parts) {
      TModelPointDynArray& pp = points.emplace_back();
      TDoubleDynArray& zz = zs.emplace_back();
      TDoubleDynArray& mm = ms.emplace_back();
      for (int32_t k = 0; k < count; ++k, ++i) {
        pp.push_back({items[i].X, items[i].Y});
        zz.push_back(items[i].Z);
        mm.push_back(items[i].M);
      }
    }
    std::unique_ptr<TShapePolylineMZ> result = TShapePolylineMZ::CreateEmpty(0);
    result->SetAllPoints(points);
    result->SetAllZs(zs);
    result->SetAllMs(ms);

    if (!key.isEmpty()) {
      if (!FProfileCache) FProfileCache = std::make_shared<TProfileCache>();
      FProfileCache->Entries.push_front({key, CopyProfile(result.get())});
      TrimProfileCache(kProfileCacheSize);
    }
    return result;
  } catch (...) {
    return nullptr;
  }
}

void TTriangulation::ApplyLineModifier(TTrnModifier* Modifier) {
  if (!Modifier || Modifier->PointCount() < 2 || FTriangles->Count() == 0) return;
  const TTrnModifierKind kind = Modifier->Kind();
  if (kind != tmkPainter && kind != tmkCutter && kind != tmkNoIsoline) return;
  const TModelRect bounds = NodeBounds(*this);
  const TColor color = Modifier->Color();
  ChangeNetwork(FTriangles.get(), [&] {
    for (int32_t k = 0; k + 1 < Modifier->PointCount(); ++k)
      WalkSegments(*this, bounds, Modifier->GetPoint(k), Modifier->GetPoint(k + 1),
                   [&](TTrnTriangle* T, TDoublePoint3D&, TDoublePoint3D&, TProfileSegmentType, int32_t, int32_t) {
                     if (!IsVisibleSurfaceTriangle(T)) return;
                     switch (kind) {
                       case tmkPainter: T->SetColor(color); break;
                       case tmkCutter: T->SetVisible(false); break;
                       default: T->SetNoIsolines(true); break;
                     }
                   });
  });
}

}  // namespace tavex
