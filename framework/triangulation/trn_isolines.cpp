// Isolines and isobands of the built surface: every level crossing of every
// rib found once (inner ribs shared by their two triangles), traced through
// the triangle adjacency into polylines with the higher ground on their
// left, optionally smoothed into Bezier chains, labelled where label and
// tick modifiers cross them, and for bands stitched with the pieces of the
// surface's border into rings.
//
// Geometry stays in the integer space of the network until the result
// figures are filled. Levels lie half an integer height above their
// rounded value, so no node is ever on a traced level.

#include "framework/triangulation/trn_isolines.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "core/containers/model_point_pack.h"
#include "core/geometry/polylines.h"
#include "core/geometry/rects.h"
#include "core/progress/progress.h"

namespace tavex {

// Named, not anonymous: the library compiles its files in batches.
namespace trn_isolines_detail {

constexpr int32_t kNone = -1;

inline int32_t IsoMod3(int32_t I) { return I >= 3 ? I - 3 : I; }

// One crossing of a level with a rib.
struct TCross {
  double X = 0, Y = 0;  // integer space
  int32_t Level = 0;
  bool Visited = false;
};

// What bands keep at a crossing (beside it, so isolines alone stay small).
struct TCrossLink {
  int32_t Piece[2] = {kNone, kNone};  // the border pieces meeting here
  int32_t Isoline = kNone;            // the open isoline that ends here
  int32_t Other = kNone;              // the crossing at that isoline's other end
  bool StartsHere = false;
};

// A rib with crossings or on the border of the eligible triangles; its
// crossings are the consecutive levels FirstLevel .. FirstLevel + Count − 1.
struct TRibRec {
  int32_t First = 0;
  int32_t Count = 0;
  int32_t FirstLevel = 0;
  // The eligible triangles on its two sides (the one that made it first,
  // kNone for none), so a trace crosses it without reading the network.
  int32_t Triangle = kNone;
  int32_t Other = kNone;
  // The rib's index in Triangle.
  int32_t Index = 0;
};

struct TTriRec {
  int32_t Rib[3] = {kNone, kNone, kNone};
};

struct TTraced {
  int32_t Level = 0;
  bool Closed = false;
  bool Reverse = false;
  int32_t FirstCross = kNone, LastCross = kNone;
  TModelPointDynArray Points;  // model space, in tracing order
};

struct TPiece {
  int32_t Band = 0;
  int32_t StartCross = kNone, EndCross = kNone;
  TModelPointDynArray Nodes;  // model space, in walking order
  bool Used = false;
};

[[noreturn]] void InternalError() { throw ETrnInternalError(TrnInternalErrorText()); }

int32_t IsoIndexOfNeighbour(const TTrnTriangle* T, const TTrnTriangle* N) {
  for (int32_t i = 0; i < 3; ++i)
    if (T->T[size_t(i)] == N) return i;
  return kNone;
}

// The straight Bezier chain through the points (control points at thirds).
void AppendStraightBeziers(const TModelPointDynArray& Points, TModelPointDynArray& Out) {
  for (size_t k = 0; k < Points.size(); ++k) {
    if (k > 0) {
      const TModelPoint& a = Points[k - 1];
      const TModelPoint& b = Points[k];
      Out.push_back({a.X + (b.X - a.X) / 3, a.Y + (b.Y - a.Y) / 3});
      Out.push_back({a.X + 2 * (b.X - a.X) / 3, a.Y + 2 * (b.Y - a.Y) / 3});
    }
    Out.push_back(Points[k]);
  }
}

// Progress advanced in batches, so a million triangles do not cost a million
// calls.
class TBatchProgress {
 public:
  explicit TBatchProgress(bool Active) : FActive(Active) {}
  ~TBatchProgress() { Flush(); }
  void Step() {
    if (FActive && ++FPending == 4096) Flush();
  }
  void Flush() {
    if (FActive && FPending > 0) IncProgress(FPending);
    FPending = 0;
  }

 private:
  bool FActive;
  int FPending = 0;
};

}  // namespace trn_isolines_detail

// ---------------------------------------------------------------------------
// Levels

bool TTriangulation::ValidateLevels(TDoubleDynArray& ALevels, bool MinMaxCheck) {
  using namespace trn_isolines_detail;
  // A level that is not a number cannot be placed anywhere.
  std::erase_if(ALevels, [](double V) { return std::isnan(V); });
  std::stable_sort(ALevels.begin(), ALevels.end());
  if (!MinMaxCheck) {
    for (size_t i = ALevels.size(); i-- > 1;)
      if (SameValue(ALevels[i], ALevels[i - 1])) ALevels.erase(ALevels.begin() + std::ptrdiff_t(i));
    return true;
  }
  bool any = false;
  int32_t lo = 0, hi = 0;
  for (const TFigure* f : Nodes()->Figures()) {
    const TTrnNode* n = static_cast<const TTrnNode*>(f);
    if (n->FKind == tpkExternal || n->FKind == tpkDuplicate) continue;
    lo = any ? std::min(lo, n->FZ) : n->FZ;
    hi = any ? std::max(hi, n->FZ) : n->FZ;
    any = true;
  }
  if (!any) return false;
  const double modelLo = IntToModelZ(lo), modelHi = IntToModelZ(hi);
  bool haveAbove = false;
  int32_t above = 0;
  TDoubleDynArray kept;
  for (size_t i = ALevels.size(); i-- > 0;) {
    const double v = ALevels[i];
    bool keep = (i == 0 || v != ALevels[i - 1]) && v > modelLo && v < modelHi;
    int32_t f = 0;
    if (keep) {
      f = ModelToIntZ(v);
      keep = (!haveAbove || f != above) && double(lo) <= f + 0.5 && f + 0.5 <= double(hi);
    }
    if (keep) {
      haveAbove = true;
      above = f;
      kept.push_back(v);
    }
  }
  std::reverse(kept.begin(), kept.end());
  ALevels = std::move(kept);
  return true;
}

// ---------------------------------------------------------------------------
// Tracing

void TTriangulation::BuildIsolines(TDoubleDynArray& ALevels, TIsolineList& Isolines, bool BuildBands,
                                   TCurveKind CurveKind, TEdgeCurvature Curvature, double Tension,
                                   TBSplineEdge BSplineEdge, TBergstrichList* IsolineLabels,
                                   TBergstrichList* Bergstrichs, double SplinePrecision,
                                   int32_t IsolineTrianglesTag) {
  using namespace trn_isolines_detail;
  Isolines.clear();
  if (!ValidateLevels(ALevels, true)) return;
  if (ALevels.empty() && !BuildBands) return;
  const int32_t levelCount = int32_t(ALevels.size());
  // Integer heights of the levels (ascending and distinct after validation)
  // and the traced values half a unit above them.
  std::vector<int32_t> F(static_cast<size_t>(levelCount));
  std::vector<double> G(static_cast<size_t>(levelCount));
  for (int32_t i = 0; i < levelCount; ++i) {
    F[size_t(i)] = ModelToIntZ(ALevels[size_t(i)]);
    G[size_t(i)] = F[size_t(i)] + 0.5;
  }
  if (BuildBands) {
    int32_t lo = 0, hi = 0;
    bool any = false;
    for (int32_t i = 0; i < FNodes->Count(); ++i) {
      const TTrnNode* n = FNodes->GetItem(i);
      if (n->FKind == tpkExternal || n->FKind == tpkDuplicate) continue;
      lo = any ? std::min(lo, n->FZ) : n->FZ;
      hi = any ? std::max(hi, n->FZ) : n->FZ;
      any = true;
    }
    ALevels.insert(ALevels.begin(), IntToModelZ(lo));
    ALevels.push_back(IntToModelZ(hi));
  }
  Isolines.resize(size_t(BuildBands ? levelCount + 1 : levelCount));

  TTriangleSet* triangles = Triangles();
  const std::span<TFigure* const> figures = triangles->Figures();
  const int32_t triangleCount = int32_t(figures.size());
  auto triangleAt = [&](int32_t I) { return static_cast<TTrnTriangle*>(figures[size_t(I)]); };

  // Every triangle has its record at its place in the set; whether it is
  // eligible is found on first sight, so one pass reads each triangle and
  // no tag is written.
  enum : uint8_t { kUnseen, kEligible, kPassed };
  std::vector<uint8_t> state(size_t(triangleCount), kUnseen);
  auto recordOf = [&](const TTrnTriangle* T) -> int32_t {
    const int32_t i = T ? T->Index() : kNone;
    if (i < 0 || i >= triangleCount) return kNone;
    uint8_t& s = state[size_t(i)];
    if (s == kUnseen)
      s = !T->Deleted() && T->Kind() == trkNormal && T->Visible() && !T->NoIsolines() &&
                  (IsolineTrianglesTag == -1 || T->Tag() == IsolineTrianglesTag)
              ? kEligible
              : kPassed;
    return s == kEligible ? i : kNone;
  };
  std::vector<TTriRec> recs(static_cast<size_t>(triangleCount));
  std::vector<TRibRec> ribs;
  std::vector<TCross> cross;
  std::vector<int32_t> borderRibs;

  std::optional<TProgressScope> progressScope;
  if (FUseProgress) progressScope.emplace(2 * triangleCount, QStringLiteral("Построение изолиний..."), 150);
  TBatchProgress progress(FUseProgress);

  // Crossings. Each rib is made by the first of its two triangles in set
  // order. Without bands only ribs with crossings need a record, so a
  // triangle whose height range holds no level is passed over at once.
  ribs.reserve(size_t(triangleCount) / 2);
  cross.reserve(size_t(triangleCount) / 2);
  // The triangles and nodes of a big network lie all over memory: the
  // triangles a few steps ahead are fetched first (the fields read here lie
  // in their first 128 bytes, on any alignment), their neighbours and nodes
  // when they come nearer.
  constexpr int32_t kAhead = 16;
  auto fetch = [](const void* P) {
    const char* p = static_cast<const char*>(P);
    __builtin_prefetch(p + 32);
    __builtin_prefetch(p + 80);
    __builtin_prefetch(p + 127);
  };
  for (int32_t i = 0; i < std::min(kAhead, triangleCount); ++i) fetch(triangleAt(i));
  for (int32_t ti = 0; ti < triangleCount; ++ti) {
    TTrnTriangle* t = triangleAt(ti);
    if (ti + kAhead < triangleCount) fetch(triangleAt(ti + kAhead));
    if (ti + kAhead / 2 < triangleCount) {
      const TTrnTriangle* u = triangleAt(ti + kAhead / 2);
      for (int32_t j = 0; j < 3; ++j) {
        if (u->T[size_t(j)]) fetch(u->T[size_t(j)]);
        __builtin_prefetch(u->P[size_t(j)]);
      }
    }
    progress.Step();
    if (recordOf(t) != ti) continue;
    if (!BuildBands) {
      const int32_t z0 = t->P[0]->FZ, z1 = t->P[1]->FZ, z2 = t->P[2]->FZ;
      const int32_t lo = std::min({z0, z1, z2}), hi = std::max({z0, z1, z2});
      const auto first = std::lower_bound(F.begin(), F.end(), lo);
      if (first == F.end() || *first >= hi) continue;
    }
    for (int32_t j = 0; j < 3; ++j) {
      TTrnTriangle* n = t->T[size_t(j)];
      const int32_t ni = recordOf(n);
      if (ni != kNone && ni < ti) continue;
      TTrnNode* a = t->P[size_t(IsoMod3(j + 1))];
      TTrnNode* b = t->P[size_t(IsoMod3(j + 2))];
      const int32_t lo = std::min(a->FZ, b->FZ), hi = std::max(a->FZ, b->FZ);
      // Levels f with lo < f + 0.5 < hi, that is lo <= f < hi.
      const auto first = std::lower_bound(F.begin(), F.end(), lo);
      const auto last = std::lower_bound(first, F.end(), hi);
      const int32_t count = int32_t(last - first);
      if (count == 0 && (ni != kNone || !BuildBands)) continue;
      int32_t k = kNone;
      if (ni != kNone) {
        k = IsoIndexOfNeighbour(n, t);
        if (k == kNone) InternalError();
      }
      TRibRec rib;
      rib.First = int32_t(cross.size());
      rib.Count = count;
      rib.FirstLevel = int32_t(first - F.begin());
      if (count > 0) {
        const double xa = a->FX, ya = a->FY, za = a->FZ;
        const double dx = double(b->FX) - xa, dy = double(b->FY) - ya, dz = double(b->FZ) - za;
        for (int32_t l = rib.FirstLevel; l < rib.FirstLevel + count; ++l) {
          const double s = (G[size_t(l)] - za) / dz;
          TCross c;
          c.X = xa + s * dx;
          c.Y = ya + s * dy;
          c.Level = l;
          cross.push_back(c);
        }
      }
      const int32_t id = int32_t(ribs.size());
      rib.Triangle = ti;
      rib.Other = ni;
      rib.Index = j;
      if (ni == kNone) borderRibs.push_back(id);
      ribs.push_back(rib);
      recs[size_t(ti)].Rib[j] = id;
      if (ni != kNone) recs[size_t(ni)].Rib[k] = id;
    }
  }

  auto crossOf = [&](int32_t Rib, int32_t Level) -> int32_t {
    if (Rib == kNone) return kNone;
    const TRibRec& r = ribs[size_t(Rib)];
    const int32_t k = Level - r.FirstLevel;
    return k >= 0 && k < r.Count ? r.First + k : kNone;
  };

  // One trace from a rib of a triangle: the crossings collected in order;
  // true when it came back into Start (the first crossing then repeated).
  std::vector<int32_t> trace1, trace2;
  auto trace = [&](int32_t Ti, int32_t Rib, int32_t Level, int32_t Start, std::vector<int32_t>& Out) {
    Out.clear();
    for (;;) {
      const int32_t id = recs[size_t(Ti)].Rib[Rib];
      const int32_t c = crossOf(id, Level);
      if (c == kNone) InternalError();
      cross[size_t(c)].Visited = true;
      Out.push_back(c);
      const TRibRec& r = ribs[size_t(id)];
      const int32_t ni = r.Triangle == Ti ? r.Other : r.Triangle;
      if (ni == kNone) return false;
      if (ni == Start) {
        Out.push_back(Out.front());
        return true;
      }
      const TTriRec& n = recs[size_t(ni)];
      const int32_t a = n.Rib[0] == id ? 0 : n.Rib[1] == id ? 1 : n.Rib[2] == id ? 2 : kNone;
      if (a == kNone) InternalError();
      int32_t next = IsoMod3(a + 1);
      if (crossOf(n.Rib[next], Level) == kNone) next = IsoMod3(a + 2);
      const int32_t cn = crossOf(n.Rib[next], Level);
      // A crossing met twice means the network is not what the tracing
      // assumes; the line ends there rather than running in a circle.
      if (cn == kNone || cross[size_t(cn)].Visited) return false;
      Ti = ni;
      Rib = next;
    }
  };

  std::vector<TTraced> lines;
  auto toModel = [&](int32_t C) {
    return TModelPoint{IntToModelXD(cross[size_t(C)].X), IntToModelYD(cross[size_t(C)].Y)};
  };
  for (int32_t ti = 0; ti < triangleCount; ++ti) {
    if (state[size_t(ti)] != kEligible) {
      progress.Step();
      continue;
    }
    const TTriRec& rec = recs[size_t(ti)];
    int32_t lo = std::numeric_limits<int32_t>::max(), hi = kNone;
    for (int32_t j = 0; j < 3; ++j)
      if (rec.Rib[j] != kNone && ribs[size_t(rec.Rib[j])].Count > 0) {
        lo = std::min(lo, ribs[size_t(rec.Rib[j])].FirstLevel);
        hi = std::max(hi, ribs[size_t(rec.Rib[j])].FirstLevel + ribs[size_t(rec.Rib[j])].Count);
      }
    for (int32_t r = lo; r < hi; ++r) {
      bool has[3];
      int32_t count = 0;
      for (int32_t j = 0; j < 3; ++j) {
        const int32_t c = crossOf(rec.Rib[j], r);
        has[j] = c != kNone && !cross[size_t(c)].Visited;
        count += has[j];
      }
      if (count != 2) continue;
      const int32_t s0 = has[0] ? 0 : 1;
      const int32_t s1 = has[0] ? (has[1] ? 1 : 2) : 2;
      TTrnTriangle* t = triangleAt(ti);
      TTraced line;
      line.Level = r;
      line.Reverse = t->P[size_t(IsoMod3(s0 + 2))]->FZ < t->P[size_t(IsoMod3(s0 + 1))]->FZ;
      line.Closed = trace(ti, s0, r, ti, trace1);
      if (!line.Closed) trace(ti, s1, r, kNone, trace2);
      line.Points.reserve(trace1.size() + (line.Closed ? 0 : trace2.size()));
      for (size_t k = trace1.size(); k-- > 0;) line.Points.push_back(toModel(trace1[k]));
      if (!line.Closed) {
        for (int32_t c : trace2) line.Points.push_back(toModel(c));
        line.FirstCross = trace1.back();
        line.LastCross = trace2.back();
      }
      lines.push_back(std::move(line));
    }
    progress.Step();
  }

  // Smoothing: the open lines as one polyline, the closed ones (without
  // their repeated point) as one polygon, each part read back in turn.
  const bool smooth = CurveKind != skLine;
  if (smooth) {
    TModelPointDynMatrix open, closed;
    for (const TTraced& l : lines) {
      if (l.Closed) {
        closed.push_back(l.Points);
        closed.back().pop_back();
      } else {
        open.push_back(l.Points);
      }
    }
    std::unique_ptr<TShapeMultipart> openSmooth, closedSmooth;
    if (!open.empty()) {
      auto s = TShapePolyline::CreateNew(open);
      openSmooth = SmoothShape(s.get(), CurveKind, Curvature, Tension, BSplineEdge, nullptr, false);
    }
    if (!closed.empty()) {
      auto s = TShapePolygon::CreateNew(closed);
      closedSmooth = SmoothShape(s.get(), CurveKind, Curvature, Tension, BSplineEdge, nullptr, false);
    }
    int32_t io = 0, ic = 0;
    for (TTraced& l : lines) {
      if (l.Closed)
        closedSmooth->GetPartPoints(ic++, l.Points);
      else
        openSmooth->GetPartPoints(io++, l.Points);
    }
  }

  // Labels and ticks where the modifiers cross the lines, each point once
  // per list. The crossing search runs on the line in tracing order with
  // the reverse flag, so the angle points to the higher ground.
  const int32_t levelShift = BuildBands ? 1 : 0;
  if ((IsolineLabels || Bergstrichs) && FModifiers->Count() > 0) {
    TModelPointPack labelPoints(false), tickPoints(false);
    std::vector<TTrnModifier*> labelModifiers, tickModifiers;
    for (int32_t i = 0; i < FModifiers->Count(); ++i) {
      TTrnModifier* m = FModifiers->GetItem(i);
      if (IsolineLabels && m->Kind() == tmkIsolineLabel) labelModifiers.push_back(m);
      if (Bergstrichs && m->Kind() == tmkBergstrich) tickModifiers.push_back(m);
    }
    for (const TTraced& l : lines) {
      if (labelModifiers.empty() && tickModifiers.empty()) break;
      const TModelRect bounds = PointsBounds(l.Points.data(), int32_t(l.Points.size()));
      std::unique_ptr<TShapePolyline> copy;
      auto search = [&](const std::vector<TTrnModifier*>& Modifiers, TBergstrichList* List, TModelPointPack& Seen) {
        for (TTrnModifier* m : Modifiers) {
          if (!ModelRectsIntersect(m->GetBounds(), bounds, true)) continue;
          if (!copy) copy = TShapePolyline::CreateNew(l.Points);
          m->FindIntersections(
              copy.get(), smooth,
              [&](const TModelPoint& Cross, double Angle) {
                if (Seen.Exists(Cross)) return;
                Seen.Add(Cross, false);
                List->push_back(std::make_unique<TBergstrich>(Cross, Angle, l.Level + levelShift));
              },
              l.Reverse, SplinePrecision, 0);
        }
      };
      search(labelModifiers, IsolineLabels, labelPoints);
      search(tickModifiers, Bergstrichs, tickPoints);
    }
  }

  if (!BuildBands) {
    std::vector<TModelPointDynMatrix> parts(static_cast<size_t>(levelCount));
    for (TTraced& l : lines) {
      if (l.Reverse) std::reverse(l.Points.begin(), l.Points.end());
      parts[size_t(l.Level)].push_back(std::move(l.Points));
    }
    for (int32_t r = 0; r < levelCount; ++r)
      if (!parts[size_t(r)].empty()) Isolines[size_t(r)] = TShapePolyline::CreateNew(parts[size_t(r)]);
    return;
  }

  // --- Bands. Closed lines bound the bands on both sides; open ones are
  // remembered at their end crossings.
  std::vector<TModelPointDynMatrix> bands(static_cast<size_t>(levelCount + 1));
  std::vector<TCrossLink> links(cross.size());
  for (int32_t i = 0; i < int32_t(lines.size()); ++i) {
    TTraced& l = lines[size_t(i)];
    if (l.Closed) {
      TModelPointDynArray ring = l.Points;
      if (!smooth) ring.pop_back();
      bands[size_t(l.Level)].push_back(ring);
      bands[size_t(l.Level + 1)].push_back(std::move(ring));
      continue;
    }
    TCrossLink& a = links[size_t(l.FirstCross)];
    TCrossLink& b = links[size_t(l.LastCross)];
    a.Isoline = b.Isoline = i;
    a.StartsHere = true;
    b.StartsHere = false;
    a.Other = l.LastCross;
    b.Other = l.FirstCross;
  }

  // Border pieces. The border ribs are walked with the eligible triangles on
  // the right; each node lists the border ribs that leave it (its tag heads
  // the list), and a walk takes the first one not yet used.
  TTrnNodeSet* nodes = Nodes();
  for (int32_t i = 0; i < nodes->Count(); ++i) nodes->GetItem(i)->SetTag(kNone);
  const int32_t borderCount = int32_t(borderRibs.size());
  std::vector<int32_t> nextOut(size_t(borderCount), kNone);
  std::vector<TTrnNode*> from(static_cast<size_t>(borderCount)), to(static_cast<size_t>(borderCount));
  for (int32_t e = 0; e < borderCount; ++e) {
    const TRibRec& r = ribs[size_t(borderRibs[size_t(e)])];
    TTrnTriangle* t = triangleAt(r.Triangle);
    from[size_t(e)] = t->P[size_t(IsoMod3(r.Index + 1))];
    to[size_t(e)] = t->P[size_t(IsoMod3(r.Index + 2))];
  }
  for (int32_t e = borderCount; e-- > 0;) {
    nextOut[size_t(e)] = from[size_t(e)]->Tag();
    from[size_t(e)]->SetTag(e);
  }
  std::vector<bool> used(size_t(borderCount), false);
  std::vector<TPiece> pieces;
  auto bandOf = [&](double Height) { return int32_t(std::upper_bound(G.begin(), G.end(), Height) - G.begin()); };
  auto nodeModel = [&](const TTrnNode* N) { return TModelPoint{IntToModelX(N->FX), IntToModelY(N->FY)}; };
  // The walk as a sequence of crossings (index ≥ 0) and nodes (−1 − node slot).
  std::vector<int32_t> walk;
  std::vector<TTrnNode*> walkNodes;
  for (int32_t e0 = 0; e0 < borderCount; ++e0) {
    if (used[size_t(e0)]) continue;
    walk.clear();
    walkNodes.clear();
    int32_t e = e0;
    int32_t crossings = 0;
    for (int64_t guard = 0;; ++guard) {
      if (guard > borderCount) InternalError();
      used[size_t(e)] = true;
      const TRibRec& r = ribs[size_t(borderRibs[size_t(e)])];
      if (r.Count > 0) {
        crossings += r.Count;
        // Walked from its lower end: the crossings in ascending order.
        if (from[size_t(e)]->FZ <= to[size_t(e)]->FZ)
          for (int32_t k = 0; k < r.Count; ++k) walk.push_back(r.First + k);
        else
          for (int32_t k = r.Count; k-- > 0;) walk.push_back(r.First + k);
      }
      TTrnNode* v = to[size_t(e)];
      walk.push_back(-1 - int32_t(walkNodes.size()));
      walkNodes.push_back(v);
      int32_t next = v->Tag();
      while (next != kNone && used[size_t(next)]) next = nextOut[size_t(next)];
      if (next == kNone) {
        if (v != from[size_t(e0)]) InternalError();
        break;
      }
      e = next;
    }
    if (crossings == 0) {
      TPiece p;
      p.Band = bandOf(double(walkNodes.back()->FZ));
      // The loop starts where it closes: at its first edge's start node.
      p.Nodes.push_back(nodeModel(walkNodes.back()));
      for (size_t k = 0; k + 1 < walkNodes.size(); ++k) p.Nodes.push_back(nodeModel(walkNodes[k]));
      pieces.push_back(std::move(p));
      continue;
    }
    // Cut at every crossing, starting at the first one.
    const size_t n = walk.size();
    size_t start = 0;
    while (walk[start] < 0) ++start;
    size_t k = start;
    do {
      const int32_t c1 = walk[k];
      TPiece p;
      p.StartCross = c1;
      size_t m = (k + 1) % n;
      double ref = 0;
      bool haveRef = false;
      while (walk[m] < 0) {
        const TTrnNode* node = walkNodes[size_t(-1 - walk[m])];
        if (!haveRef) {
          ref = node->FZ;
          haveRef = true;
        }
        p.Nodes.push_back(nodeModel(node));
        m = (m + 1) % n;
      }
      const int32_t c2 = walk[m];
      p.EndCross = c2;
      if (!haveRef) {
        const int32_t l1 = cross[size_t(c1)].Level, l2 = cross[size_t(c2)].Level;
        if (std::abs(l1 - l2) != 1) InternalError();
        ref = (G[size_t(l1)] + G[size_t(l2)]) / 2;
      }
      p.Band = bandOf(ref);
      const int32_t id = int32_t(pieces.size());
      auto link = [&](int32_t C) {
        TCrossLink& x = links[size_t(C)];
        if (x.Piece[0] == kNone)
          x.Piece[0] = id;
        else if (x.Piece[1] == kNone)
          x.Piece[1] = id;
        else
          InternalError();
      };
      link(c1);
      link(c2);
      pieces.push_back(std::move(p));
      k = m;
    } while (k != start);
  }
  for (int32_t b : borderRibs) {
    const TRibRec& r = ribs[size_t(b)];
    for (int32_t c = r.First; c < r.First + r.Count; ++c) {
      const TCrossLink& x = links[size_t(c)];
      if ((x.Piece[0] == kNone) != (x.Piece[1] == kNone)) InternalError();
      if (x.Piece[0] != kNone && std::abs(pieces[size_t(x.Piece[0])].Band - pieces[size_t(x.Piece[1])].Band) != 1)
        InternalError();
    }
  }

  // Rings: a piece, the isoline at its end, the piece of the same band at
  // that isoline's other end, and so on until the first piece comes back.
  // Members share their end points; for straight rings the closing point is
  // left implied, Bezier rings end where they start.
  auto appendMember = [&](TModelPointDynArray& Ring, TModelPointDynArray Member, bool Reversed) {
    if (Reversed) std::reverse(Member.begin(), Member.end());
    if (!Ring.empty()) Ring.pop_back();
    Ring.insert(Ring.end(), Member.begin(), Member.end());
  };
  auto pieceMember = [&](const TPiece& P) {
    TModelPointDynArray pts;
    if (P.StartCross != kNone) pts.push_back(toModel(P.StartCross));
    pts.insert(pts.end(), P.Nodes.begin(), P.Nodes.end());
    if (P.EndCross != kNone) pts.push_back(toModel(P.EndCross));
    else pts.push_back(P.Nodes.front());
    if (!smooth) return pts;
    TModelPointDynArray beziers;
    AppendStraightBeziers(pts, beziers);
    return beziers;
  };
  for (size_t p0 = 0; p0 < pieces.size(); ++p0) {
    TPiece& first = pieces[p0];
    if (first.Used) continue;
    first.Used = true;
    TModelPointDynArray ring;
    appendMember(ring, pieceMember(first), true);
    if (first.StartCross != kNone) {
      int32_t c = first.StartCross;
      for (size_t guard = 0;; ++guard) {
        if (guard > pieces.size()) InternalError();
        const TCrossLink& x = links[size_t(c)];
        if (x.Isoline == kNone) InternalError();
        appendMember(ring, lines[size_t(x.Isoline)].Points, !x.StartsHere);
        const int32_t c2 = x.Other;
        const TCrossLink& y = links[size_t(c2)];
        int32_t p = kNone;
        for (int32_t q : y.Piece)
          if (q != kNone && pieces[size_t(q)].Band == first.Band) p = q;
        if (p == kNone) InternalError();
        if (size_t(p) == p0) break;
        TPiece& piece = pieces[size_t(p)];
        if (piece.Used) InternalError();
        piece.Used = true;
        const bool forward = piece.StartCross == c2;
        appendMember(ring, pieceMember(piece), !forward);
        c = forward ? piece.EndCross : piece.StartCross;
      }
    }
    if (!smooth) ring.pop_back();
    bands[size_t(first.Band)].push_back(std::move(ring));
  }
  for (int32_t b = 0; b <= levelCount; ++b)
    if (!bands[size_t(b)].empty()) Isolines[size_t(b)] = TShapePolygon::CreateNew(bands[size_t(b)]);
}

// ---------------------------------------------------------------------------
// One level, one band

std::unique_ptr<TShapeMultipart> TTriangulation::BuildIsoline(double ALevel, TCurveKind CurveKind,
                                                              TEdgeCurvature Curvature, double Tension,
                                                              TBSplineEdge BSplineEdge, int32_t IsolineTrianglesTag) {
  TDoubleDynArray levels{ALevel};
  TIsolineList list;
  BuildIsolines(levels, list, false, CurveKind, Curvature, Tension, BSplineEdge, nullptr, nullptr, 0,
                IsolineTrianglesTag);
  return list.empty() ? nullptr : std::move(list[0]);
}

std::unique_ptr<TShapeMultipart> TTriangulation::BuildIsoband(double ALevel1, double ALevel2, TCurveKind CurveKind,
                                                              TEdgeCurvature Curvature, double Tension,
                                                              TBSplineEdge BSplineEdge) {
  const double low = std::min(ALevel1, ALevel2), high = std::max(ALevel1, ALevel2);
  TDoubleDynArray levels{ALevel1, ALevel2};
  TIsolineList list;
  BuildIsolines(levels, list, true, CurveKind, Curvature, Tension, BSplineEdge, nullptr, nullptr, 0, -1);
  switch (list.size()) {
    case 2: return std::move(list[low > levels.front() ? 1 : 0]);
    case 3: return std::move(list[1]);
    case 1:
      // Neither level inside the heights: the band holds the whole surface
      // when it spans the heights, nothing when both lie on one side.
      return low <= levels.front() && high >= levels.back() ? std::move(list[0]) : nullptr;
    default: return nullptr;
  }
}

void TTriangulation::BuildIsobandsAboveBelow(double ALevel, std::unique_ptr<TShapeMultipart>& Above,
                                             std::unique_ptr<TShapeMultipart>& Below, TCurveKind CurveKind,
                                             TEdgeCurvature Curvature, double Tension, TBSplineEdge BSplineEdge) {
  Above.reset();
  Below.reset();
  TDoubleDynArray levels{ALevel};
  TIsolineList list;
  BuildIsolines(levels, list, true, CurveKind, Curvature, Tension, BSplineEdge, nullptr, nullptr, 0, -1);
  if (list.size() == 2) {
    Below = std::move(list[0]);
    Above = std::move(list[1]);
  } else if (list.size() == 1) {
    (ALevel > levels.front() ? Below : Above) = std::move(list[0]);
  }
}

}  // namespace tavex
