// Editing a built network: turning the diagonal of two neighbouring
// triangles (kept as a stored flip that every rebuild repeats), reducing the
// stored flips to those the network needs, and thickening the network with
// the midpoints of smooth curves over long ribs.

#include <QHash>
#include <algorithm>
#include <cmath>
#include <optional>

#include "core/geometry/points.h"
#include "core/progress/progress.h"
#include "framework/triangulation/triangulation.h"
#include "framework/triangulation/trn_predicates.h"

namespace tavex {

// Tells a missing rib from one that is there but cannot be turned. The corner numbers and the rib
// are filled in by the search and not needed here.
TTrnFlipAbility TTriangulation::CanFlipAtPoint(const TModelPoint& Pos, double Precision) {
  TTrnTriangle *t1 = nullptr, *t2 = nullptr;
  int32_t l1 = -1, l2 = -1;
  TTrnRib* rib = nullptr;
  if (!GetSoftRibAtPoint(Pos, Precision, t1, t2, l1, l2, rib)) return tfaNoRib;
  return CanFlipEdge(t1, t2) ? tfaCanFlip : tfaCannotFlip;
}

// Returns null, with nothing changed, if no soft rib lies near Pos or its two triangles cannot be
// turned. Otherwise the new flip belongs to Flips(). Without ImmediatelyFlip it is just stored and
// the network is not turned here.
TTrnFlip* TTriangulation::FlipAtPoint(const TModelPoint& Pos, double Precision, bool ImmediatelyFlip) {
  TTrnTriangle *t1 = nullptr, *t2 = nullptr;
  int32_t l1 = -1, l2 = -1;
  TTrnRib* rib = nullptr;
  if (!GetSoftRibAtPoint(Pos, Precision, t1, t2, l1, l2, rib) || !CanFlipEdge(t1, t2)) return nullptr;
  // Corners 0 and 2 end the rib to be turned, 1 and 3 face it.
  const TModelQuadrangle corners{t1->P[size_t((l1 + 2) % 3)]->Position(), t1->P[size_t(l1)]->Position(),
                                 t1->P[size_t((l1 + 1) % 3)]->Position(), t2->P[size_t(l2)]->Position()};
  TTrnFlip* flip = nullptr;
  {
    // The bracket closes before the turn below, which still uses t1 and t2, so closing it must
    // leave both triangles alive.
    TUpdateBracket bracket(this, QStringLiteral("Добавление новой переброски рёбер"));
    flip = static_cast<TTrnFlip*>(Flips()->Add());
    flip->SetQuadrangle(corners);
  }
  if (ImmediatelyFlip) {
    FHashes.fill(0);
    flip->SetApplied(true);
    FlipEdge(t1, t2, false);
  }
  return flip;
}

// Brings the network to its legal state while recording the turns this takes, then replays them
// backwards to get the old network again. The recorded turns become the new list, and passes
// repeat while the list shrinks. From 10 flips, passes yielding 6 and 6 stop after the second and
// keep 6. Returns true if the stored list has changed.
bool TTriangulation::OptimizeFlips() {
  TTrnFlipSet* flips = Flips();
  if (flips->Count() == 0) return false;
  TTriangleSet* triangles = Triangles();
  std::optional<TProgressScope> progress;
  if (FUseProgress)
    progress.emplace(triangles->Count() + flips->Count(), QStringLiteral("Оптимизация перебросок рёбер..."), 150);
  TUpdateBracket bracket(this, QStringLiteral("Оптимизация перебросок рёбер"));

  bool deleted = false;
  // Runs from the end so that a deletion does not shift the indices still to come.
  for (int32_t i = flips->Count() - 1; i >= 0; --i)
    if (!flips->GetItem(i)->Applied()) {
      flips->Delete(i);
      deleted = true;
    }
  auto corners = [&] {
    std::vector<TModelQuadrangle> list;
    for (int32_t i = 0; i < flips->Count(); ++i) list.push_back(flips->GetItem(i)->Quadrangle());
    return list;
  };
  const std::vector<TModelQuadrangle> initial = corners();

  // Colour and visibility of the triangles a turn touches, by centroid.
  struct TLook {
    double X, Y;
    TColor Color;
    bool Hidden;
  };
  std::vector<TLook> looks;
  std::vector<TModelQuadrangle> before;
  for (int32_t pass = 1;; ++pass) {
    // Each pass starts the progress bar again.
    if (progress) {
      SetProgressPosition(0);
      if (pass > 1) SetProgressText(QStringLiteral("Оптимизация перебросок рёбер (проход %1)...").arg(pass));
    }
    // In the first pass a tag of 0 means that the triangle's look has not been recorded yet.
    if (pass == 1)
      for (int32_t i = 0; i < triangles->Count(); ++i) triangles->GetItem(i)->SetTag(0);
    before = corners();
    flips->Clear();
    auto record = [&](TTrnTriangle* T) {
      if (pass != 1 || T->Tag() != 0) return;
      T->SetTag(1);
      // Three 32-bit coordinates can overflow their type, for example 3 times 1000000000, so the
      // sum is 64-bit. Dividing as double keeps the fraction, and the centroid stays inside the
      // triangle.
      const int64_t sx = int64_t(T->P[0]->FX) + T->P[1]->FX + T->P[2]->FX;
      const int64_t sy = int64_t(T->P[0]->FY) + T->P[1]->FY + T->P[2]->FY;
      looks.push_back({double(sx) / 3, double(sy) / 3, T->Color(), !T->Visible()});
    };
    const TLegalizeCallback callback = [&](const std::array<TTrnNode*, 4>& Q, TTrnTriangle* T1, TTrnTriangle* T2) {
      record(T1);
      record(T2);
      auto* flip = static_cast<TTrnFlip*>(flips->CreateFigure());
      // Inserting at the front reverses the order: the last turn made is the first to be undone.
      // Appending would replay turns on quadrangles that do not exist yet.
      flips->Insert(0, flip);
      flip->SetQuadrangle({Q[0]->Position(), Q[1]->Position(), Q[2]->Position(), Q[3]->Position()});
    };
    for (int32_t i = 0; i < triangles->Count(); ++i) {
      TTrnTriangle* t = triangles->GetItem(i);
      // The neighbour is read afresh for each rib because a turn changes the links of the
      // triangles.
      if (!t->Deleted())
        for (int32_t k = 0; k < 3; ++k)
          if (TTrnTriangle* n = t->T[size_t(k)]) LegalizeEdge(t, n, false, callback);
      if (progress) IncProgress(1);
    }
    for (int32_t i = 0; i < flips->Count(); ++i) {
      TTrnFlip* flip = flips->GetItem(i);
      flip->SetApplied(ApplyFlip(flip));
      if (progress) IncProgress(1);
    }
    // An equal or longer list ends the loop. Each further pass needs a strictly smaller list, so
    // the passes cannot go on forever.
    if (!(size_t(flips->Count()) < before.size())) break;
  }
  // The list the last pass began with.
  flips->Clear();
  for (const TModelQuadrangle& q : before) {
    auto* flip = static_cast<TTrnFlip*>(flips->Add());
    flip->SetQuadrangle(q);
    // Marks the flip as applied without turning anything.
    flip->SetApplied(true);
  }
  bool changed = deleted || before.size() != initial.size();
  for (size_t i = 0; !changed && i < before.size(); ++i)
    for (size_t k = 0; k < 4; ++k)
      if (!SameModelPoints(before[i][k], initial[i][k])) changed = true;
  // Turning there and back can leave a triangle object in another place, so looks are returned by
  // position and not by pointer.
  for (const TLook& look : looks)
    if (TTrnTriangle* t = LocateTriangleF(false, look.X, look.Y)) {
      t->SetColor(look.Color);
      t->SetVisible(!look.Hidden);
    }
  return changed;
}

// Estimates the surface at the middle of the rib facing corner RibIndex; for index 2 its ends are
// corners 0 and 1. The height is a cubic Bezier curve at its midpoint, with weights 1/8, 3/8, 3/8
// and 1/8. LinearZ, if given, receives the straight-line height. With Tension 0 both heights
// agree.
TDoublePoint3D TTriangulation::InterpolateRibCenter(TTrnTriangle* Triangle, uint8_t RibIndex,
                                                    TNodeWeightMode WeightMode, double Tension, double* LinearZ) {
  const int32_t ia = (RibIndex + 1) % 3, ib = (RibIndex + 2) % 3;
  const TDoublePoint3D a = Triangle->P[size_t(ia)]->Position3D(), b = Triangle->P[size_t(ib)]->Position3D();
  const TDoublePoint3D m{(a.X + b.X) / 2, (a.Y + b.Y) / 2, (a.Z + b.Z) / 2};
  if (LinearZ) *LinearZ = m.Z;
  const double length = std::hypot(b.X - a.X, b.Y - a.Y);
  const double h = length / 2;
  // Coinciding ends have no direction, and the divisions below would be by zero.
  if (length == 0) return m;
  const TDoublePoint3D na = NodeNormal(Triangle, ia, WeightMode, 1, true);
  const TDoublePoint3D nb = NodeNormal(Triangle, ib, WeightMode, 1, true);
  // The control height over each end follows the tangent plane of its
  // normal half way along the rib (sin(arccos c − π/2) = −c).
  auto control = [&](const TDoublePoint3D& From, const TDoublePoint3D& N, double Ux, double Uy) {
    // Take both ends at height 0, length 10, Tension 1 and c = -0.2 at each end. The tangent
    // height is then 1, each control height 1.10457, and the result about 0.83 above the straight
    // rib.
    const double c = Ux * N.X + Uy * N.Y;
    const double tangent = m.Z + h * -c;
    return From.Z + (tangent - From.Z) * 0.552285 * Tension * 2;
  };
  const double ux = (b.X - a.X) / length, uy = (b.Y - a.Y) / length;
  // The direction is reversed for the second end, so each tangent is followed towards the middle.
  const double c1 = control(a, na, ux, uy), c2 = control(b, nb, -ux, -uy);
  return {m.X, m.Y, 0.125 * a.Z + 0.375 * c1 + 0.375 * c2 + 0.125 * b.Z};
}

// Each level first collects the ribs whose curved middle departs from the straight one by more
// than HeightPrecision, then splits them at that point. It ends when no rib qualifies, the network
// holds MaxNodeCount nodes or MaxIterations levels are done.
void TTriangulation::Thicken(double HeightPrecision, double MinRibLength, int32_t MaxNodeCount,
                             int32_t MaxIterations, TNodeWeightMode WeightMode, double Tension) {
  if (Nodes()->Count() >= MaxNodeCount) return;
  TTriangleSet* triangles = Triangles();
  std::optional<TProgressScope> progress;
  if (FUseProgress && MaxIterations > 0)
    progress.emplace(MaxIterations * 500, QStringLiteral("Сгущение триангуляции (уровень 1)..."), 150);
  // Holds a position and no triangle, because earlier insertions of the same level rearrange the
  // triangles.
  struct TCandidate {
    TDoublePoint3D P;
    double Deviation;
  };
  for (int32_t level = 1; level <= MaxIterations; ++level) {
    if (progress) {
      SetProgressText(QStringLiteral("Сгущение триангуляции (уровень %1)...").arg(level));
      SetProgressPosition((level - 1) * 500);
    }
    for (int32_t i = 0; i < triangles->Count(); ++i) triangles->GetItem(i)->SetTag(0);
    std::vector<TCandidate> candidates;
    const int32_t count = triangles->Count();
    for (int32_t i = 0; i < count; ++i) {
      TTrnTriangle* t = triangles->GetItem(i);
      if (progress) SetProgressPosition((level - 1) * 500 + int(int64_t(i) * 200 / std::max(count, 1)));
      if (t->Deleted() || !t->Visible() || t->Kind() != trkNormal) continue;
      for (int32_t k = 0; k < 3; ++k) {
        if (t->Tag() & (1 << k)) continue;
        // Bit k marks rib k as examined, so a tag of 5 means ribs 0 and 2. The neighbour's bit is
        // set below, so a shared rib is measured once.
        t->SetTag(t->Tag() | (1 << k));
        TTrnTriangle* n = t->T[size_t(k)];
        // A border rib or one next to a level plateau keeps its shape.
        if (!n || n->Kind() == trkEqualZ) continue;
        for (int32_t b = 0; b < 3; ++b)
          if (n->T[size_t(b)] == t) n->SetTag(n->Tag() | (1 << b));
        // Half of the rib must still reach MinRibLength: with 5, a rib of 9.9 stays whole and one
        // of 10 may be split.
        if (t->RibLength(k) < 2 * MinRibLength) continue;
        double linear = 0;
        const TDoublePoint3D p = InterpolateRibCenter(t, uint8_t(k), WeightMode, Tension, &linear);
        const double deviation = std::fabs(p.Z - linear);
        if (deviation > HeightPrecision) candidates.push_back({p, deviation});
      }
    }
    if (candidates.empty()) return;
    // The largest deviations go first, so a node limit cuts off the least important ones. The
    // stable sort keeps ties in the order found.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const TCandidate& A, const TCandidate& B) { return A.Deviation > B.Deviation; });
    bool full = false;
    auto insert = [&] {
      for (size_t c = 0; c < candidates.size(); ++c) {
        if (progress)
          SetProgressPosition((level - 1) * 500 + 200 + int(int64_t(c) * 300 / int64_t(candidates.size())));
        if (FNodes->Count() >= MaxNodeCount) {
          full = true;
          return;
        }
        const TDoublePoint3D& p = candidates[c].P;
        const int32_t x = ModelToIntX(p.X), y = ModelToIntY(p.Y), z = ModelToIntZ(p.Z);
        // Rounding to integer coordinates can put the point on an existing node, which must not be
        // doubled.
        if (FindNode(x, y, false)) continue;
        TTrnTriangle* t = LocateTriangle(x, y);
        if (!t || !IsPointInTriangleF(x, y, t)) continue;
        // The rib of T nearest to the point; it must be shared and near.
        double d[3];
        for (int32_t e = 0; e < 3; ++e) {
          const TTrnNode* a = t->P[size_t((e + 1) % 3)];
          const TTrnNode* b = t->P[size_t((e + 2) % 3)];
          const double dist = IntDistanceToSegment({x, y}, a->GetIntPosition(), b->GetIntPosition(), true);
          d[e] = dist * dist;
        }
        // On a tie between ribs 0 and 1 the latter wins, and rib 2 must be strictly nearer than
        // both.
        int32_t rib = d[0] >= d[1] ? 1 : 0;
        if (d[2] < d[rib]) rib = 2;
        TTrnTriangle* f = t->T[size_t(rib)];
        // Turns after earlier insertions can remove the rib the point was computed for; a point
        // then far from all three ribs is dropped.
        if (d[rib] > double(FCrossPrecision) * FCrossPrecision || !f) continue;
        // The point must lie strictly inside the quadrangle's two other ribs
        // on each side, so the four new triangles keep their orientation.
        TTrnNode probe(nullptr);
        // A temporary node that never joins the network; it lends its coordinates to IsClockwise.
        probe.FX = x;
        probe.FY = y;
        const int32_t s = [&] {
          for (int32_t b = 0; b < 3; ++b)
            if (f->T[size_t(b)] == t) return b;
          return -1;
        }();
        // If f is a neighbour of t, t must also be one of f; a one-sided link means the network is
        // broken.
        if (s < 0) throw ETrnInternalError(TrnInternalErrorText());
        auto strictlyInside = [&](TTrnTriangle* T, int32_t Skip) {
          for (int32_t e = 0; e < 3; ++e) {
            // The shared rib is left out because the point lies on it or close by.
            if (e == Skip) continue;
            if (!IsClockwise(T->P[size_t((e + 1) % 3)], T->P[size_t((e + 2) % 3)], &probe)) return false;
          }
          return true;
        };
        if (!strictlyInside(t, rib) || !strictlyInside(f, s)) continue;
        TTrnNode* node = AddNode(x, y, z, tpkThickness);
        FNewEdges.clear();
        SplitEdge(t, rib, node);
        // The halves take the look of the triangle they were cut from.
        TTrnTriangle* halfT = t->T[1];
        TTrnTriangle* halfF = t->T[0];
        for (auto [from, to] : {std::pair{t, halfT}, std::pair{f, halfF}}) {
          to->SetVisible(from->Visible());
          to->SetSelected(from->Selected());
        }
        // The loop runs over a copy, so it does not depend on what happens to the member list
        // during legalizing.
        std::vector<std::pair<TTrnTriangle*, int32_t>> edges = FNewEdges;
        FNewEdges.clear();
        for (auto [tr, e] : edges)
          if (TTrnTriangle* n = tr->T[size_t(e)]) LegalizeEdge(tr, n, true);
      }
    };
    // A split changes nodes, ribs and triangles alike, so the insertion runs inside a change of
    // all three lists.
    ChangeNetwork(FTriangles.get(),
                  [&] { ChangeNetwork(FNodes.get(), [&] { ChangeNetwork(FRibs.get(), insert); }); });
    FNodes->Flush();
    FTriangles->Flush();
    FRibs->Flush();
    // The limit is acted on after the flushes, so the lists are brought up to date on this way out
    // too.
    if (full) return;
  }
}

}  // namespace tavex
