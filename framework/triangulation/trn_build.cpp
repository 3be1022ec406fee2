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
#include "framework/triangulation/trn_build_internal.h"
#include "framework/triangulation/trn_predicates.h"
#include "platform/ui/dialogs.h"

namespace tavex {

namespace {

// Region kinds whose nodes take their heights from the surface.
bool AreaWithoutZ(TTrnAreaKind Kind) { return Kind == takRegion || Kind == takBoundary || Kind == takHole; }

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
  trn_build_internal::TRangeBox box;
  if (Pass.Sources)
    for (TTrnSource* s : *Pass.Sources) {
      box.Take(s->X(), s->Y());
      if (!s->WithoutZ()) box.TakeZ(s->Z());
    }
  if (Pass.Lines)
    for (TTrnBreak* b : *Pass.Lines)
      for (int32_t k = 0; k < b->PointCount(); ++k) {
        const TDoublePoint3D p = b->GetPoint3D(k);
        box.Take(p.X, p.Y);
        if (!b->WithoutZ()) box.TakeZ(p.Z);
      }
  if (Pass.Areas)
    for (TTrnArea* a : *Pass.Areas) {
      const TTrnAreaKind kind = a->Kind();
      bool points = false;
      for (int32_t p = 0; p < a->PartNumber(); ++p)
        for (int32_t k = 0; k < a->GetPartPointCount(p); ++k) {
          const TDoublePoint3D v = a->GetPoint3D(p, k);
          box.Take(v.X, v.Y);
          points = true;
          if (trn_build_internal::AreaVertexZ(kind)) box.TakeZ(v.Z);
        }
      if (points && !AreaWithoutZ(kind) && !trn_build_internal::AreaVertexZ(kind)) box.TakeZ(a->CommonZ());
    }
  if (!box.Any) throw ETrnNeedAtLeast3Point(TrnNeedAtLeast3PointText());
  if (!std::isfinite(box.X0) || !std::isfinite(box.X1) || !std::isfinite(box.Y0) || !std::isfinite(box.Y1) ||
      (box.AnyZ && (!std::isfinite(box.Z0) || !std::isfinite(box.Z1))))
    throw ETrnInvalidXYRange(QStringLiteral("Координаты исходных данных триангуляции должны быть конечными числами"));
  box.Square();
  SetModelRange(box.X0, box.Y0, box.Z0, box.X1, box.Y1, box.Z1);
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
      const int32_t common = AreaWithoutZ(kind) || trn_build_internal::AreaVertexZ(kind) ? 0 : ModelToIntZ(a->CommonZ());
      for (int32_t p = 0; p < a->PartNumber(); ++p)
        for (int32_t k = 0; k < a->GetPartPointCount(p); ++k) {
          const TDoublePoint3D v = a->GetPoint3D(p, k);
          const int32_t z = AreaWithoutZ(kind) ? 0 : trn_build_internal::AreaVertexZ(kind) ? ModelToIntZ(v.Z) : common;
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
    if (n->FX < -trn_build_internal::kLimit || n->FX > trn_build_internal::kLimit || n->FY < -trn_build_internal::kLimit || n->FY > trn_build_internal::kLimit) {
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
