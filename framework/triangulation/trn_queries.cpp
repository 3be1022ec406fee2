// Read-only questions about the built surface: node and point normals,
// slope, exposition and height at a point, areas, bounds and height range,
// the two sweeps that hide boundary slivers and long triangles, and the
// picking of elements in a rectangle or at a point.

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/angles/directions.h"
#include "core/geometry/distances.h"
#include "core/geometry/planes.h"
#include "core/geometry/rects.h"
#include "framework/triangulation/triangulation.h"
#include "framework/triangulation/trn_predicates.h"

namespace tavex {

namespace {

// Wraps an index into 0..2. The second step is needed because % keeps the sign of a negative
// value: -1 % 3 is -1, then (-1 + 3) % 3 gives 2.
inline size_t QMod3(int32_t I) { return size_t(((I % 3) + 3) % 3); }

// Compares pointers and returns the lowest matching edge, or -1 when T has no link to N.
int32_t QIndexOfNeighbour(const TTrnTriangle* T, const TTrnTriangle* N) {
  for (int32_t i = 0; i < 3; ++i)
    if (T->T[size_t(i)] == N) return i;
  return -1;
}

// Weight that corner P of T contributes to the mean in NodeNormal. Rib P lies opposite node P, so
// SpaceRibLength(P) is the side facing the corner.
double NodeWeight(const TTrnTriangle* T, int32_t P, TNodeWeightMode Mode, double ZStretching) {
  switch (Mode) {
    case nwmAngle: return T->SpaceAngle(P, ZStretching);
    case nwmLengths: {
      const double l = T->SpaceRibLength(P, ZStretching);
      // s is half the perimeter, and 2 * area / l is the height over rib l. For sides 3, 4, 5 with
      // l = 5: s = 6, log(6 / 1) = 1.79, times 12 / 5 gives about 4.30.
      const double s = T->SpacePerimeter(ZStretching) / 2;
      return std::log(s / (s - l)) * (2 * T->SpaceSquare(ZStretching) / l);
    }
    case nwmReverse: {
      // Besides its own angle this takes only the one at P + 2, so mirroring the triangle can
      // change the weight.
      const double a = T->SpaceAngle(P, ZStretching), b = T->SpaceAngle(int32_t(QMod3(P + 2)), ZStretching);
      return (std::cos(b) - std::cos(a + b)) * T->SpaceRibLength(P, ZStretching) * std::sin(b);
    }
    // Grows with the angle: 0 for a closed corner, 1 at a right angle.
    case nwmRootCos: return std::sqrt(1 - T->SpaceCosAngle(P, ZStretching));
    // Area weighting gives the same value for each corner of a triangle.
    default: return T->SpaceSquare(ZStretching);
  }
}

}  // namespace

// Walks the fan of triangles around one node and averages their unit normals by NodeWeight. The
// mean is not rescaled, so it gets shorter than 1 where the faces disagree. A null triangle or an
// index outside 0..2 gives the zero vector.
TDoublePoint3D TTriangulation::NodeNormal(TTrnTriangle* Triangle, int32_t NodeIndex, TNodeWeightMode WeightMode,
                                          double ZStretching, bool IgnoreSmooth) {
  TDoublePoint3D result{0, 0, 0};
  if (!Triangle || NodeIndex < 0 || NodeIndex > 2) return result;
  TTrnNode* v = Triangle->P[size_t(NodeIndex)];
  // Whether the walk may cross edge E of T: a neighbour there, and no hard
  // (not smooth) rib unless those are ignored.
  auto crossing = [&](TTrnTriangle* T, int32_t E) -> TTrnTriangle* {
    TTrnTriangle* n = T->T[QMod3(E)];
    if (!n) return nullptr;
    // An edge without a rib object counts as smooth; only an existing rib that is not smooth stops
    // the walk.
    if (!IgnoreSmooth)
      if (const TTrnRib* r = T->R[QMod3(E)]; r && !r->Smooth()) return nullptr;
    return n;
  };
  // The shared node has a different local index in each triangle, so it is looked up again after
  // each step. Not finding it means the neighbour links are inconsistent, hence the exception.
  auto indexOf = [&](TTrnTriangle* T) {
    for (int32_t i = 0; i < 3; ++i)
      if (T->P[size_t(i)] == v) return i;
    throw ETrnInternalError(TrnInternalErrorText());
  };
  // Upper limit on steps, so that inconsistent links cannot loop forever. The sum is 64-bit so
  // that adding to the count cannot overflow.
  const int64_t guard = int64_t(FTriangles->Count()) + 3;
  // Wind back across rib p + 1 to the first triangle of the fan.
  TTrnTriangle* t = Triangle;
  int32_t p = NodeIndex;
  for (int64_t s = 0; s < guard; ++s) {
    TTrnTriangle* n = crossing(t, p + 1);
    // In a closed fan the walk comes round to Triangle and stops one short of it. In an open fan
    // it stops at the border or hard rib, and from there the single forward pass covers the whole
    // fan.
    if (!n || n == Triangle) break;
    t = n;
    p = indexOf(t);
  }
  // Forward across rib p + 2, summing the weighted unit normals.
  TTrnTriangle* first = t;
  double sum = 0;
  for (int64_t s = 0; s < guard; ++s) {
    const double w = NodeWeight(t, p, WeightMode, ZStretching);
    const TDoublePoint3D n = t->Normal(true, ZStretching);
    sum += w;
    result.X += w * n.X;
    result.Y += w * n.Y;
    result.Z += w * n.Z;
    TTrnTriangle* next = crossing(t, p + 2);
    // Reaching first again closes the ring; stopping here keeps that triangle from being summed
    // twice.
    if (!next || next == first) break;
    t = next;
    p = indexOf(t);
  }
  // If the weights sum to zero this yields NaN, which NormalAtPoint turns into a failure.
  result.X /= sum;
  result.Y /= sum;
  result.Z /= sum;
  return result;
}

// Blends the NodeNormal results at the three corners of the triangle under Pos, using the
// interpolation weights, so the normal varies gradually across a face. The blend is not rescaled
// to unit length. On failure, exceptions included, Normal is zero and the result is false.
bool TTriangulation::NormalAtPoint(const TModelPoint& Pos, TNodeWeightMode WeightMode, TDoublePoint3D& Normal) {
  Normal = {0, 0, 0};
  try {
    if (!FBuilt || FTriangles->Count() == 0) return false;
    if (FDataFormat == tfInteger) {
      if (Pos.X < FMinX || Pos.X > FMaxX || Pos.Y < FMinY || Pos.Y > FMaxY) return false;
    } else if (Pos.X < FModelOrgX || Pos.X > FModelMaxX || Pos.Y < FModelOrgY || Pos.Y > FModelMaxY) {
      return false;
    }
    TTrnTriangle* t = LocateTriangle(ModelToIntX(Pos.X), ModelToIntY(Pos.Y));
    if (!t || t->Kind() == trkExternal || t->Kind() == trkInternal) return false;
    double w0 = 0, w1 = 0, w2 = 0;
    // The triangle is located with integer coordinates, but the weights use the unrounded ones, so
    // the position within a grid cell still counts.
    t->InterpolateWeights(ModelToIntXD(Pos.X), ModelToIntYD(Pos.Y), w0, w1, w2);
    const double w[3] = {w0, w1, w2};
    TDoublePoint3D n{0, 0, 0};
    for (int32_t k = 0; k < 3; ++k) {
      // Hard ribs are respected here, so the normal may jump when Pos crosses one.
      const TDoublePoint3D nk = NodeNormal(t, k, WeightMode, 1, false);
      n.X += w[k] * nk.X;
      n.Y += w[k] * nk.Y;
      n.Z += w[k] * nk.Z;
    }
    if (!std::isfinite(n.X) || !std::isfinite(n.Y) || !std::isfinite(n.Z)) return false;
    Normal = n;
    return true;
  } catch (...) {
    Normal = {0, 0, 0};
    return false;
  }
}

// Slope is 0 on failure as well as on level ground; only the return value tells them apart. On the
// plane z = 2x - y + 7 the radian result is atan(sqrt(5)), about 1.15.
bool TTriangulation::SlopeAtPoint(const TModelPoint& Pos, TSlopeMode SlopeMode, TNodeWeightMode WeightMode,
                                  double& Slope) {
  Slope = 0;
  TDoublePoint3D n;
  if (!NormalAtPoint(Pos, WeightMode, n)) return false;
  Slope = NormalSlope(n, SlopeMode);
  return true;
}

bool TTriangulation::ExpositionAtPoint(const TModelPoint& Pos, double MinSlope, TSlopeMode MinSlopeMode,
                                       TNodeWeightMode WeightMode, double& Exposition) {
  Exposition = 0;
  TDoublePoint3D n;
  if (!NormalAtPoint(Pos, WeightMode, n)) return false;
  // The limit is clamped to 0 and the comparison is strict, because a level surface faces nowhere:
  // with MinSlope = -1 the test is 0 > 0 and fails. The negated form also rejects a NaN slope.
  if (!(NormalSlope(n, MinSlopeMode) > std::max(MinSlope, 0.0))) return false;
  Exposition = NormalAspect(n);
  return true;
}

// Samples the height at Pos and at eight points close around it and returns the median, so a
// single bad lookup near a node or rib cannot decide the answer. On failure Height holds
// DefaultHeight and *Triangle is left untouched.
bool TTriangulation::HeightAtPoint(const TModelPoint& Pos, double& Height, double DefaultHeight,
                                   TTrnTriangle** Triangle, bool OnlyVisibleTriangles) {
  Height = DefaultHeight;
  // An integer model keeps no model range: its integer extent bounds it.
  double x0 = FModelOrgX, x1 = FModelMaxX, y0 = FModelOrgY, y1 = FModelMaxY;
  if (FDataFormat == tfInteger) {
    x0 = FMinX;
    x1 = FMaxX;
    y0 = FMinY;
    y1 = FMaxY;
  }
  // The sample spacing is a tiny share of the extent: 1e-5 for a model 1000 wide.
  const double dx = (x1 - x0) * 1e-8, dy = (y1 - y0) * 1e-8;
  static constexpr int kOffsets[9][2] = {{0, 0}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}, {0, 1}};
  struct TSample {
    double Height;
    TTrnTriangle* Triangle;
  };
  TSample samples[9];
  int count = 0;
  if (FBuilt && FTriangles->Count() > 0)
    for (const auto& o : kOffsets) {
      // The try block sits inside the loop so that one failing sample does not lose the others.
      try {
        const double x = Pos.X + o[0] * dx, y = Pos.Y + o[1] * dy;
        // Near the border fewer samples remain. At the lower left corner only the offsets with no
        // negative part pass, which makes four.
        if (!(x >= x0 && x <= x1 && y >= y0 && y <= y1)) continue;
        const int32_t ix = ModelToIntX(x), iy = ModelToIntY(y);
        TTrnTriangle* t = LocateTriangle(ix, iy);
        if (!t) continue;
        if (OnlyVisibleTriangles && !IsVisibleSurfaceTriangle(t)) continue;
        // Drops the sample if the located triangle does not hold the integer point, so no height
        // is extrapolated from outside. A point exactly on an edge gives zero and is kept.
        if (CrossSignXY(t->P[0]->FX, t->P[0]->FY, t->P[1]->FX, t->P[1]->FY, ix, iy) > 0 ||
            CrossSignXY(t->P[1]->FX, t->P[1]->FY, t->P[2]->FX, t->P[2]->FY, ix, iy) > 0 ||
            CrossSignXY(t->P[2]->FX, t->P[2]->FY, t->P[0]->FX, t->P[0]->FY, ix, iy) > 0)
          continue;
        const double h = IntToModelZD(t->InterpolateHeight(ModelToIntXD(x), ModelToIntYD(y)));
        if (!std::isfinite(h)) continue;
        samples[count++] = {h, t};
      } catch (...) {
        // A failed sample is dropped.
      }
    }
  if (count == 0) return false;
  std::stable_sort(samples, samples + count, [](const TSample& A, const TSample& B) { return A.Height < B.Height; });
  // With an even count this is the upper of the two middle values: for four samples, index 2. The
  // triangle returned belongs to the chosen sample, which may lie just beside Pos.
  Height = samples[count / 2].Height;
  if (Triangle) *Triangle = samples[count / 2].Triangle;
  return true;
}

// Peels thin triangles off the edge of the visible surface and returns how many were hidden.
// MinAngle is in the unit that AngleBetween returns.
int32_t TTriangulation::HideBoundaryTriangles(double MinAngle, bool Recursive) {
  // An edge is open if nothing visible lies beyond it, so hiding a triangle opens edges of its
  // neighbours.
  auto open = [](const TTrnTriangle* T, int32_t E) {
    const TTrnTriangle* n = T->T[size_t(E)];
    return !n || !n->Visible();
  };
  auto qualifies = [&](TTrnTriangle* T) {
    if (!T->Visible()) return false;
    if (!open(T, 0) && !open(T, 1) && !open(T, 2)) return false;
    double angle[3];
    for (int32_t k = 0; k < 3; ++k)
      angle[k] = AngleBetween(T->P[QMod3(k + 1)]->Position(), T->P[size_t(k)]->Position(),
                              T->P[QMod3(k + 2)]->Position(), 2);
    // Rib e joins nodes e + 1 and e + 2.
    for (int32_t e = 0; e < 3; ++e)
      if (open(T, e) && (angle[QMod3(e + 1)] < MinAngle || angle[QMod3(e + 2)] < MinAngle)) return true;
    return false;
  };
  // Candidates are gathered before anything is hidden, so without Recursive the outcome does not
  // depend on the order of the triangles.
  std::vector<TTrnTriangle*> list;
  for (int32_t i = 0; i < FTriangles->Count(); ++i)
    if (TTrnTriangle* t = FTriangles->GetItem(i); !t->Deleted() && qualifies(t)) list.push_back(t);
  int32_t hidden = 0;
  while (!list.empty()) {
    TTrnTriangle* t = list.back();
    list.pop_back();
    // A triangle can be listed more than once, through different neighbours; this check keeps it
    // from being counted twice.
    if (!t->Visible()) continue;
    t->SetVisible(false);
    ++hidden;
    // Hiding t changes only the edges it shares, so testing its neighbours is enough. The loop
    // ends because each triangle is hidden at most once.
    if (Recursive)
      for (TTrnTriangle* n : t->T)
        if (n && !n->Deleted() && qualifies(n)) list.push_back(n);
  }
  return hidden;
}

// Neighbours play no part here, so one pass is enough. A rib exactly MaxRibLength long does not
// hide its triangle.
int32_t TTriangulation::HideLongTriangles(double MaxRibLength) {
  int32_t hidden = 0;
  for (int32_t i = 0; i < FTriangles->Count(); ++i) {
    TTrnTriangle* t = FTriangles->GetItem(i);
    if (!t->Visible() || t->Deleted()) continue;
    double longest = 0;
    for (int32_t e = 0; e < 3; ++e) longest = std::max(longest, t->RibLength(e));
    if (longest > MaxRibLength) {
      t->SetVisible(false);
      ++hidden;
    }
  }
  return hidden;
}

// Sums only normal and equal-height triangles, whether visible or not. A pyramid on a 100 by 100
// base with height 50 gives Flat 10000 and Spatial about 14142.
void TTriangulation::CalcSquare(double& Flat, double& Spatial, bool UsePositiveTag) {
  Flat = 0;
  Spatial = 0;
  for (int32_t i = 0; i < FTriangles->Count(); ++i) {
    TTrnTriangle* t = FTriangles->GetItem(i);
    if (t->Deleted() || (t->Kind() != trkNormal && t->Kind() != trkEqualZ)) continue;
    if (UsePositiveTag && t->Tag() <= 0) continue;
    const double flat = t->Square();
    Flat += flat;
    // A triangle of equal heights is level, so its flat area is also its spatial area.
    Spatial += t->Kind() == trkNormal ? t->SpaceSquare(1) : flat;
  }
}

TModelRect TTriangulation::BoundsRect(bool CheckSources, bool CheckLines, bool CheckAreas, bool CheckNodes,
                                      bool CheckRibs, bool CheckModifiers, bool CheckHiddenObjects) {
  // The empty rectangle is inverted, minimum above maximum, so the first point sets all four
  // sides. It is returned unchanged when nothing counts, and callers can recognise that by Xmin >
  // Xmax.
  TModelRect r = EmptyModelRect;
  auto take = [&](double X, double Y) {
    r.Xmin = std::min(r.Xmin, X);
    r.Xmax = std::max(r.Xmax, X);
    r.Ymin = std::min(r.Ymin, Y);
    r.Ymax = std::max(r.Ymax, Y);
  };
  auto counts = [&](const TFigure* F) { return CheckHiddenObjects || F->Visible(); };
  if (CheckSources)
    for (int32_t i = 0; i < FSources->Count(); ++i)
      if (TTrnSource* s = FSources->GetItem(i); counts(s)) take(s->X(), s->Y());
  if (CheckLines)
    for (int32_t i = 0; i < FBreaks->Count(); ++i)
      if (TTrnBreak* b = FBreaks->GetItem(i); counts(b))
        for (int32_t k = 0; k < b->PointCount(); ++k) {
          const TModelPoint p = b->GetPoint(k);
          take(p.X, p.Y);
        }
  if (CheckModifiers)
    for (int32_t i = 0; i < FModifiers->Count(); ++i)
      if (TTrnModifier* m = FModifiers->GetItem(i); counts(m))
        for (int32_t k = 0; k < m->PointCount(); ++k) {
          const TModelPoint p = m->GetPoint(k);
          take(p.X, p.Y);
        }
  if (CheckAreas)
    for (int32_t i = 0; i < FAreas->Count(); ++i)
      if (TTrnArea* a = FAreas->GetItem(i); counts(a))
        for (int32_t p = 0; p < a->PartNumber(); ++p)
          for (int32_t k = 0; k < a->GetPartPointCount(p); ++k) {
            const TModelPoint v = a->GetPoint(p, k);
            take(v.X, v.Y);
          }
  // CheckRibs has an effect only when CheckNodes is off. Nodes are filtered by visibility alone,
  // so external and duplicate ones widen the bounds too.
  if (CheckNodes) {
    for (int32_t i = 0; i < FNodes->Count(); ++i)
      if (TTrnNode* n = FNodes->GetItem(i); counts(n)) take(IntToModelX(n->FX), IntToModelY(n->FY));
  } else if (CheckRibs) {
    for (int32_t i = 0; i < FRibs->Count(); ++i)
      if (TTrnRib* rib = FRibs->GetItem(i); counts(rib))
        for (TTrnNode* n : rib->P)
          if (n) take(IntToModelX(n->FX), IntToModelY(n->FY));
  }
  return r;
}

// Compares the integer heights and converts just the two extremes. Min and Max keep their old
// values when no node qualifies. Without VisibleTrianglesOnly, visibility is not looked at.
bool TTriangulation::FindHeightModelRange(double& Min, double& Max, bool VisibleTrianglesOnly) {
  auto considered = [](const TTrnNode* N) { return N->FKind != tpkExternal && N->FKind != tpkDuplicate; };
  bool any = false;
  int32_t lo = 0, hi = 0;
  auto take = [&](const TTrnNode* N) {
    if (!considered(N)) return;
    if (!any) {
      lo = hi = N->FZ;
      any = true;
    } else {
      lo = std::min(lo, N->FZ);
      hi = std::max(hi, N->FZ);
    }
  };
  if (VisibleTrianglesOnly) {
    for (int32_t i = 0; i < FTriangles->Count(); ++i)
      if (TTrnTriangle* t = FTriangles->GetItem(i); !t->Deleted() && IsVisibleSurfaceTriangle(t))
        for (const TTrnNode* n : t->P) take(n);
  } else {
    for (int32_t i = 0; i < FNodes->Count(); ++i) take(FNodes->GetItem(i));
  }
  if (!any) return false;
  Min = IntToModelZ(lo);
  Max = IntToModelZ(hi);
  return true;
}

}  // namespace tavex

namespace tavex {

// ---------------------------------------------------------------------------
// Picking

void TTriangulation::GetObjectsAtRect(const TModelRect& ARect, TFigurePack* Items, const TPickKinds& Kinds,
                                      TFigureFilterProc FilterProc, void* Data) {
  if (!Items) return;
  // Earlier contents are discarded, unlike in GetObjectsAtPoint, which appends.
  Items->Clear();
  auto take = [&](TFigure* F) {
    if (F->Visible() && (!FilterProc || FilterProc(F, Data))) Items->Add(F);
  };
  // Compares bounding boxes, not shapes: a line from (0, 0) to (10, 10) is picked by a rectangle
  // spanning 8..9 by 1..2, though it never enters it.
  auto touches = [&](TFigure* F) { return ModelRectsIntersect(F->GetBounds(), ARect, true); };
  if (Kinds.Sources)
    for (int32_t i = 0; i < FSources->Count(); ++i)
      if (TTrnSource* s = FSources->GetItem(i); PointInModelRect(s->Position(), ARect)) take(s);
  if (Kinds.Breaks)
    for (int32_t i = 0; i < FBreaks->Count(); ++i)
      if (TTrnBreak* b = FBreaks->GetItem(i); touches(b)) take(b);
  if (Kinds.Areas)
    for (int32_t i = 0; i < FAreas->Count(); ++i)
      if (TTrnArea* a = FAreas->GetItem(i); touches(a)) take(a);
  if (Kinds.Flips)
    for (int32_t i = 0; i < FFlips->Count(); ++i)
      if (TTrnFlip* f = FFlips->GetItem(i); touches(f)) take(f);
  if (Kinds.Modifiers)
    for (int32_t i = 0; i < FModifiers->Count(); ++i)
      if (TTrnModifier* m = FModifiers->GetItem(i); touches(m)) take(m);
  if (Kinds.Nodes)
    for (int32_t i = 0; i < FNodes->Count(); ++i) {
      TTrnNode* n = FNodes->GetItem(i);
      // Duplicate nodes are never picked; external ones only when Cutted is set.
      if (n->FKind == tpkDuplicate || (n->FKind == tpkExternal && !Kinds.Cutted)) continue;
      if (PointInModelRect(n->Position(), ARect)) take(n);
    }
  if (Kinds.Ribs)
    for (int32_t i = 0; i < FRibs->Count(); ++i) {
      TTrnRib* r = FRibs->GetItem(i);
      if (r->Cutted() && !Kinds.Cutted) continue;
      if (touches(r)) take(r);
    }
  if (Kinds.Triangles)
    for (int32_t i = 0; i < FTriangles->Count(); ++i) {
      TTrnTriangle* t = FTriangles->GetItem(i);
      if (t->Deleted()) continue;
      if (!Kinds.Cutted && t->Kind() != trkNormal && t->Kind() != trkEqualZ) continue;
      if (touches(t)) take(t);
    }
}

namespace {

// The kinds one at a time, in the order picking prefers them.
std::vector<TTriangulation::TPickKinds> PickOrder(const TTriangulation::TPickKinds& Kinds) {
  std::vector<TTriangulation::TPickKinds> order;
  auto one = [&](bool On, bool TTriangulation::TPickKinds::*Field) {
    if (!On) return;
    TTriangulation::TPickKinds k;
    // Cutted is carried into each entry because it modifies the search instead of naming a kind to
    // look for.
    k.Cutted = Kinds.Cutted;
    k.*Field = true;
    order.push_back(k);
  };
  using K = TTriangulation::TPickKinds;
  // Earlier entries win in GetObjectAtPoint. Triangles come last, since otherwise the face under
  // the point would hide the nodes and lines lying on it.
  one(Kinds.Nodes, &K::Nodes);
  one(Kinds.Sources, &K::Sources);
  one(Kinds.Breaks, &K::Breaks);
  one(Kinds.Modifiers, &K::Modifiers);
  one(Kinds.Ribs, &K::Ribs);
  one(Kinds.Areas, &K::Areas);
  one(Kinds.Flips, &K::Flips);
  one(Kinds.Triangles, &K::Triangles);
  return order;
}

}  // namespace

void TTriangulation::GetObjectsAtPoint(const TModelPoint& P, double Delta, TFigurePack* Items,
                                       const TPickKinds& Kinds, TFigureFilterProc FilterProc, void* Data) {
  if (!Items) return;
  const TModelRect around = ModelRectAround(P, Delta);
  // A separate pack is needed because GetObjectsAtRect clears the one it fills; passing Items
  // would lose the kinds already found.
  TFigurePack scratch;
  for (const TPickKinds& kind : PickOrder(Kinds)) {
    GetObjectsAtRect(around, &scratch, kind, FilterProc, Data);
    for (int32_t i = 0; i < scratch.Count(); ++i) {
      TFigure* f = scratch.GetFigure(i);
      TModelPoint p = P;
      // The rectangle search is only a coarse filter; the real distance decides. The comparison is
      // strict, whereas GetObjectAtPoint also accepts a distance equal to Delta.
      if (f->DistanceTo(p, Delta) < Delta) Items->Add(f);
    }
  }
}

TTrnFigure* TTriangulation::GetObjectAtPoint(const TModelPoint& P, double Delta, const TPickKinds& Kinds,
                                             TFigureFilterProc FilterProc, void* Data) {
  const TModelRect around = ModelRectAround(P, Delta);
  TFigurePack scratch;
  for (const TPickKinds& kind : PickOrder(Kinds)) {
    GetObjectsAtRect(around, &scratch, kind, FilterProc, Data);
    TFigure* best = nullptr;
    double bestDistance = 0;
    for (int32_t i = 0; i < scratch.Count(); ++i) {
      TFigure* f = scratch.GetFigure(i);
      TModelPoint p = P;
      const double d = f->DistanceTo(p, Delta);
      if (!best || d < bestDistance) {
        best = f;
        bestDistance = d;
      }
    }
    if (best && bestDistance <= Delta) return static_cast<TTrnFigure*>(best);
  }
  return nullptr;
}

// Finds the surface triangle under Pos, its edge nearest to Pos and the neighbour across it. Link1
// and Link2 are the index of that edge in each triangle. On failure the outputs stay null or -1.
bool TTriangulation::GetSoftRibAtPoint(const TModelPoint& Pos, double Delta, TTrnTriangle*& Triangle1,
                                       TTrnTriangle*& Triangle2, int32_t& Link1, int32_t& Link2, TTrnRib*& HardRib) {
  Triangle1 = Triangle2 = nullptr;
  Link1 = Link2 = -1;
  HardRib = nullptr;
  TPickKinds kinds;
  kinds.Triangles = true;
  // Delta 0 accepts only a triangle at distance 0, which relies on the <= in GetObjectAtPoint. The
  // cast holds because triangles are the only kind requested.
  auto* t = static_cast<TTrnTriangle*>(GetObjectAtPoint(Pos, 0, kinds));
  if (!t) return false;
  double d[3];
  for (int32_t e = 0; e < 3; ++e) {
    const TModelPoint ends[2] = {t->P[QMod3(e + 1)]->Position(), t->P[QMod3(e + 2)]->Position()};
    d[e] = DistanceToSegment(Pos, ends[0], ends[1], true);
  }
  // Picks the smallest of three: for distances 3, 1, 2 it takes rib 2 first, then rib 1. On a tie,
  // 0 goes before 2, and 1 wins only if strictly nearer.
  int32_t rib = d[2] >= d[0] ? 0 : 2;
  if (d[1] < d[rib]) rib = 1;
  // An edge on the outer border has no second triangle, so it fails however close Pos is.
  if (!(d[rib] < Delta) || !t->T[size_t(rib)]) return false;
  Triangle1 = t;
  Link1 = rib;
  Triangle2 = t->T[size_t(rib)];
  Link2 = QIndexOfNeighbour(Triangle2, t);
  // May be null on success, when no rib object is attached to the edge.
  HardRib = t->R[size_t(rib)];
  return true;
}

}  // namespace tavex
