// Snapping of figures between vector layers: adjust points pulled onto the
// snap points, segments and circles of the figures of other layers, or onto
// the grid of the map window.

#include <QGuiApplication>
#include <cmath>

#include "core/geometry/rects.h"
#include "core/geometry/snapping.h"
#include "framework/compositions/composition.h"
#include "framework/compositions/composition_page.h"
#include "framework/coordinates/transformator.h"
#include "framework/mapwindow/container.h"
#include "framework/vectors/vector_composition.h"
#include "framework/vectors/vector_layer.h"
#include "platform/system/exception.h"

namespace tavex {

namespace {

// Stands for "nothing found". It exceeds all practical tolerances, so a test such as Tolerance >
// Best fails without a separate flag.
constexpr double kNoCandidate = 1.7e308;

double Distance(const TModelPoint& A, const TModelPoint& B) { return std::hypot(A.X - B.X, A.Y - B.Y); }

// The snap targets of a layer: the vector layers of its page named in its
// snap list that support snapping, in list order.
std::vector<TVectorLayer*> SnapTargets(TVectorLayer& Layer) {
  // The list stays empty when the layer has no page, and the callers then find no candidate and
  // move nothing.
  std::vector<TVectorLayer*> Targets;
  TCompositionPage* Page = Layer.Page();
  if (!Page) return Targets;
  for (int32_t Seq : Layer.SnapLayers()) {
    // The cast drops list entries that name a layer of another type.
    auto* Target = dynamic_cast<TVectorLayer*>(Page->LayerBySeqID(Seq));
    if (Target && Target->SupportsSnapping()) Targets.push_back(Target);
  }
  return Targets;
}

// The candidates of Layer around Figure's bounds grown by Growth, Figure left out.
TFigureArray CandidatesAround(TVectorLayer& Layer, TFigure* Figure, const TModelRect& Bounds, double Growth) {
  TFigureArray Found;
  Layer.GetFiguresAtRect(InflateModelRect(Bounds, Growth), Found);
  // Figure can turn up in the query when its own layer is searched. Left in, it would offer its
  // own snap points at distance 0 and win over real neighbours.
  Found.erase(std::remove(Found.begin(), Found.end(), Figure), Found.end());
  return Found;
}

}  // namespace

// Gives null when there is no composition, when it has no windows, or when its first container is
// of another type.
TCustomContainer* TVectorLayer::FirstWindow() {
  TComposition* C = Composition();
  return C && C->ContainerCount() > 0 ? dynamic_cast<TCustomContainer*>(C->Containers(0)) : nullptr;
}

namespace {

TCoordinateTransformator* WindowTransformator(TVectorLayer& Layer) {
  TCustomContainer* W = Layer.FirstWindow();
  return W ? W->CurrentTransformator(&Layer) : nullptr;
}

// Point is filled in even when the answer is false. The callers read its Position only after a
// true answer.
bool Movable(TVectorLayer& Layer, TFigure* Figure, int32_t Index, TCoordinateTransformator* T, TAdjustPoint& Point) {
  Point = Layer.GetAdjustPoint(Figure, Index, T);
  return Point.PointType != atHidden && Layer.GetAdjustPointSnapped(Figure, Index, T);
}

}  // namespace

namespace {

// The best place found so far: a candidate not farther than Best replaces
// it, so later candidates win ties.
struct TSnapSearch {
  // Best is both the limit and the result. Started at MaxShift = 5, it admits a candidate at 5 and
  // refuses one at 5.1. Started at kNoCandidate, it lets the first real distance in.
  double Best;
  TModelPoint At{0, 0};
  TFigure* Figure = nullptr;
  bool Found = false;
  void Offer(double D, const TModelPoint& Q, TFigure* F) {
    if (D > Best) return;
    Best = D, At = Q, Figure = F, Found = true;
  }
};

// No shift limit is applied here. How far a snap point may lie depends only on the Best the caller
// put into S, unlike the segment and circle searches, which also hand MaxShift to the geometry
// test.
void SearchSnapPoints(TVectorLayer& L, const TFigureArray& Candidates, const TModelPoint& P, TSnapSearch& S) {
  for (TFigure* C : Candidates)
    for (int32_t i = 0; i < L.GetSnapPointCount(C); ++i) {
      const TModelPoint Q = L.GetSnapPoint(C, i);
      S.Offer(Distance(P, Q), Q, C);
    }
}

void SearchSnapSegments(TVectorLayer& L, const TFigureArray& Candidates, const TModelPoint& P, double MaxShift,
                        TSnapSearch& S) {
  for (TFigure* C : Candidates)
    for (int32_t i = 0; i < L.GetSnapSegmentCount(C); ++i) {
      TModelPoint R;
      double D = kNoCandidate;
      if (PointNearSegment(P, L.GetSnapSegment(C, i), &R, MaxShift, &D, true)) S.Offer(D, R, C);
    }
}

void SearchSnapCircles(TVectorLayer& L, const TFigureArray& Candidates, const TModelPoint& P, double MaxShift,
                       TSnapSearch& S) {
  for (TFigure* C : Candidates)
    for (int32_t i = 0; i < L.GetSnapCircleCount(C); ++i) {
      TModelPoint R;
      double D = kNoCandidate;
      // Offer compares plain values, so a negative distance would beat all others. The absolute
      // value makes both sides of the circle count alike.
      if (PointNearCircle(P, L.GetSnapCircle(C, i), &R, MaxShift, &D)) S.Offer(std::fabs(D), R, C);
    }
}

}  // namespace

// Here this is the layer snapped to, while FigureLayer holds Figure and supplies its adjust point.
// Nothing is moved. The result can exceed MaxShift, because snap points of the candidates are
// offered at whatever distance they have: with MaxShift 5 and a lone snap point 8 away it returns
// 8. Callers must compare the result with their own tolerance before using SnappedPoint.
double TVectorLayer::CanSnapFigureAdjustPoint(TFigure* Figure, int32_t AdjustPointIndex, double MaxShift,
                                              TVectorLayer* FigureLayer, TFigure*& SnapToFigure,
                                              TModelPoint& SnappedPoint) {
  if (!Figure || !FigureLayer) return kNoCandidate;
  TCoordinateTransformator* T = WindowTransformator(*FigureLayer);
  TAdjustPoint Point;
  if (!Movable(*FigureLayer, Figure, AdjustPointIndex, T, Point)) return kNoCandidate;
  const TModelPoint P = Point.Position;
  const TFigureArray Candidates = CandidatesAround(*this, Figure, Figure->Bounds(), MaxShift);
  // Segments and circles count only when no snap point lies within MaxShift.
  TSnapSearch S{kNoCandidate};
  SearchSnapPoints(*this, Candidates, P, S);
  // A snap point beyond MaxShift stays in S as the value to beat. With MaxShift 5, a point at 8
  // gives way to a segment at 3, and the circles are then skipped, even one at distance 1, because
  // 3 is below 5.
  if (S.Best >= MaxShift) SearchSnapSegments(*this, Candidates, P, MaxShift, S);
  if (S.Best >= MaxShift) SearchSnapCircles(*this, Candidates, P, MaxShift, S);
  // Both outputs stay untouched when nothing was found, so callers set them beforehand.
  if (S.Found) SnappedPoint = S.At, SnapToFigure = S.Figure;
  return S.Best;
}

bool TVectorLayer::SnapFigureAdjustPoint(TFigure* Figure, int32_t AdjustPointIndex) {
  CheckFiguresNotReadOnly({Figure});
  // A point of this snap type stands for the whole figure, so the figure is shifted instead of the
  // point. This comes before the support test because the called method makes that test itself.
  if (GetAdjustPointSnapType(Figure, AdjustPointIndex) == asMoveFigure)
    return SnapFigureToNearestAdjustPoint(this, Figure);
  if (!SupportsSnapping()) return false;
  const double Tolerance = Precision();
  double Best = kNoCandidate;
  TModelPoint Snapped{0, 0};
  for (TVectorLayer* Target : SnapTargets(*this)) {
    TFigure* To = nullptr;
    TModelPoint P{0, 0};
    const double D = Target->CanSnapFigureAdjustPoint(Figure, AdjustPointIndex, Tolerance, this, To, P);
    // Ties go to the earlier target.
    if (D < Best) Best = D, Snapped = P;
  }
  // The comparison is strict: a candidate exactly Tolerance away is not taken. It also turns away
  // kNoCandidate and the overlong distances that CanSnapFigureAdjustPoint may return.
  if (!(Tolerance > Best)) return false;
  MoveAdjustPoint(Figure, AdjustPointIndex, Snapped, WindowTransformator(*this));
  return true;
}

// Tries all pairs of target layer and visible adjust point, keeps the one with the smallest
// distance, and shifts the figure once by that pair's offset. Its shape is therefore kept. The
// targets and the tolerance come from this layer, the adjust points from FigureLayer.
bool TVectorLayer::SnapFigureToNearestAdjustPoint(TVectorLayer* FigureLayer, TFigure* Figure) {
  if (!SupportsSnapping() || !FigureLayer) return false;
  CheckFiguresNotReadOnly({Figure});
  const double Tolerance = Precision();
  TCoordinateTransformator* T = WindowTransformator(*FigureLayer);
  double Best = kNoCandidate;
  TModelPoint From{0, 0}, To{0, 0};
  const std::vector<TVectorLayer*> Targets = SnapTargets(*this);
  for (TVectorLayer* Target : Targets)
    for (int32_t i = 0; i < FigureLayer->GetAdjustPointCount(Figure); ++i) {
      const TAdjustPoint Point = FigureLayer->GetAdjustPoint(Figure, i, T);
      if (Point.PointType == atHidden) continue;
      TFigure* Hit = nullptr;
      TModelPoint P{0, 0};
      const double D = Target->CanSnapFigureAdjustPoint(Figure, i, Tolerance, FigureLayer, Hit, P);
      // From and To must be stored together, since the shift is their difference and a later point
      // may overwrite neither or both.
      if (D < Best) Best = D, From = Point.Position, To = P;
    }
  if (!(Tolerance > Best)) return false;
  // With From at (10, 10) and To at (12, 9) the whole figure moves by (2, -1).
  FigureLayer->MoveFigureModel(Figure, TModelPoint{To.X - From.X, To.Y - From.Y});
  return true;
}

bool TVectorLayer::SnapFigure(TFigure* Figure) {
  // Holding Alt asks for the figure to be shifted as a whole instead of point by point.
  return SnapFigure(Figure, QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier));
}

bool TVectorLayer::SnapFigure(TFigure* Figure, bool WholeFigure) {
  CheckFiguresNotReadOnly({Figure});
  if (WholeFigure) return SnapFigureToNearestAdjustPoint(this, Figure);
  bool Any = false;
  // Counted once: a move may add points (a handle that inserts a vertex).
  const int32_t Count = GetAdjustPointCount(Figure);
  // The call stands left of || on purpose. With Any first, short-circuiting would stop snapping
  // after the first success.
  for (int32_t i = 0; i < Count; ++i) Any = SnapFigureAdjustPoint(Figure, i) || Any;
  return Any;
}

bool TVectorLayer::SnapFigures(const TFigureArray& Figures, bool WholeFigure) {
  // The whole list is checked before the first figure is moved.
  CheckFiguresNotReadOnly(Figures);
  bool Any = false;
  for (TFigure* F : Figures) Any = SnapFigure(F, WholeFigure) || Any;
  return Any;
}

// Works in the opposite direction to CanSnapFigureAdjustPoint and, despite its name, moves things:
// figures of this layer near ToFigure have their adjust points pulled onto it. The tolerance is
// that of this layer, whose points move.
bool TVectorLayer::CanSnapToFigureAdjustPoint(TFigure* ToFigure, TVectorLayer* ToLayer) {
  if (!ToFigure || !ToLayer) return false;
  const double Tolerance = Precision();
  TCoordinateTransformator* T = WindowTransformator(*this);
  bool Any = false;
  for (TFigure* C : CandidatesAround(*this, ToFigure, ToFigure->Bounds(), Tolerance)) {
    // Figures protected from changes stay where they are.
    if (C->ReadOnly()) continue;
    const int32_t Count = GetAdjustPointCount(C);
    for (int32_t i = 0; i < Count; ++i) {
      TAdjustPoint Point;
      if (!Movable(*this, C, i, T, Point)) continue;
      // P is read once, so all tests below measure from the position before the first move.
      // Circles come first, then segments, then snap points, and a later hit overrides an earlier
      // one. With tolerance 5, a circle at distance 1 and a snap point at distance 4, the adjust
      // point ends on the snap point.
      const TModelPoint P = Point.Position;
      const auto MoveTo = [&](TModelPoint Target) {
        try {
          MoveAdjustPoint(C, i, Target, T);
        } catch (const Exception&) {
          return;
        }
        Any = true;
      };
      for (int32_t k = 0; k < ToLayer->GetSnapCircleCount(ToFigure); ++k) {
        TModelPoint R;
        double D = kNoCandidate;
        if (PointNearCircle(P, ToLayer->GetSnapCircle(ToFigure, k), &R, Tolerance, &D) && std::fabs(D) <= Tolerance)
          MoveTo(R);
      }
      for (int32_t k = 0; k < ToLayer->GetSnapSegmentCount(ToFigure); ++k) {
        TModelPoint R;
        double D = kNoCandidate;
        if (PointNearSegment(P, ToLayer->GetSnapSegment(ToFigure, k), &R, Tolerance, &D, true) &&
            std::fabs(D) <= Tolerance)
          MoveTo(R);
      }
      for (int32_t k = 0; k < ToLayer->GetSnapPointCount(ToFigure); ++k) {
        const TModelPoint Q = ToLayer->GetSnapPoint(ToFigure, k);
        if (Distance(P, Q) <= Tolerance) MoveTo(Q);
      }
    }
  }
  return Any;
}

// Lets other figures follow Figure: the walk picks the layers of the page whose snap list names
// this layer and has them pull their own points onto it.
bool TVectorLayer::SnapToFigure(TFigure* Figure) {
  bool Any = false;
  TCompositionPage* Page = this->Page();
  if (!Page || !Figure) return false;
  try {
    Page->ForEachLayer([&](TCompositionLayer* Other) {
      auto* V = dynamic_cast<TVectorLayer*>(Other);
      if (!V || !V->SupportsSnapping()) return;
      const auto& Seqs = V->SnapLayers();
      if (std::find(Seqs.begin(), Seqs.end(), SeqID()) == Seqs.end()) return;
      Any = V->CanSnapToFigureAdjustPoint(Figure, this) || Any;
    });
  } catch (const Exception&) {
    // The walk ends with what it gathered.
  }
  return Any;
}

bool TVectorLayer::SnapToFigures(const TFigureArray& Figures) {
  bool Any = false;
  for (TFigure* F : Figures) Any = SnapToFigure(F) || Any;
  return Any;
}

// Snaps onto this one layer with the caller's MaxShift. Neither the snap list nor SupportsSnapping
// is consulted.
bool TVectorLayer::SnapVectorFigure(TVectorLayer* FigureLayer, TFigure* Figure, double MaxShift) {
  if (!FigureLayer || !Figure) return false;
  FigureLayer->CheckFiguresNotReadOnly({Figure});
  const TModelRect Bounds = Figure->Bounds();
  const TFigureArray Candidates = CandidatesAround(*this, Figure, Bounds, MaxShift);
  const double Extent = std::fabs(Bounds.Xmax - Bounds.Xmin) + std::fabs(Bounds.Ymax - Bounds.Ymin);
  TCoordinateTransformator* T = WindowTransformator(*FigureLayer);
  bool Any = false;
  const int32_t Count = FigureLayer->GetAdjustPointCount(Figure);
  for (int32_t i = 0; i < Count; ++i) {
    TAdjustPoint Point;
    if (!Movable(*FigureLayer, Figure, i, T, Point)) continue;
    const TModelPoint P = Point.Position;
    // Starting at MaxShift keeps farther snap points out, so Found alone decides whether segments
    // and then circles are tried.
    TSnapSearch S{MaxShift};
    SearchSnapPoints(*this, Candidates, P, S);
    if (!S.Found) SearchSnapSegments(*this, Candidates, P, MaxShift, S);
    if (!S.Found) SearchSnapCircles(*this, Candidates, P, MaxShift, S);
    TModelPoint At = S.At;
    // Shifts that are tiny against the figure's size are ignored, so a point already in place is
    // not reported as moved. For bounds of 100 by 50 the limit is 1.5e-8. For a figure without
    // extent it is 0, and whatever nonzero shift was found counts.
    if (S.Found && std::fabs(At.X - P.X) + std::fabs(At.Y - P.Y) > 1e-10 * Extent) {
      FigureLayer->MoveAdjustPoint(Figure, i, At, T);
      Any = true;
    }
  }
  return Any;
}

bool TVectorLayer::SnapFigureToGrid(TFigure* Figure, bool ForceSnap, bool Interactive) {
  TCustomContainer* W = FirstWindow();
  if (!W || !Figure || !(ForceSnap || W->SnapToGrid())) return false;
  CheckFiguresNotReadOnly({Figure});
  auto* Vector = dynamic_cast<TVectorComposition*>(Composition());
  // Both settings are changed below for the duration of the work, so their old values are kept
  // here and put back on the normal and on the throwing path.
  const bool WindowSnap = W->SnapToGrid();
  const bool OnlyNear = Vector && Vector->SnapToGridOnlyNear();
  W->SetSnapToGrid(true);
  // A non-interactive call lifts the "only near" restriction for the time of the snap.
  if (Vector && !Interactive) Vector->SetSnapToGridOnlyNear(false);
  TCoordinateTransformator* T = W->CurrentTransformator(this);
  bool Moved = false;
  BeginUpdate(QStringLiteral("Подтяжка фигуры к сетке"));
  try {
    // All positions are taken before the first move. If moving one point shifts another, the later
    // target still comes from the original place. Points added by a move are not visited.
    std::vector<TAdjustPoint> Points;
    for (int32_t i = 0; i < GetAdjustPointCount(Figure); ++i) Points.push_back(GetAdjustPoint(Figure, i, T));
    for (int32_t i = 0; i < int32_t(Points.size()); ++i) {
      TAdjustPoint Point;
      if (!Movable(*this, Figure, i, T, Point)) continue;
      // The grid lies in the window's flat coordinates.
      TFlatPoint Flat = T ? T->PointModelToFlat(Points[size_t(i)].Position) : Points[size_t(i)].Position;
      const TFlatPoint OnGrid = W->PointSnapToGrid(Flat, false);
      TModelPoint Target = T ? T->PointFlatToModel(OnGrid) : OnGrid;
      MoveAdjustPoint(Figure, i, Target, T);
      // Set for a point that already lay on the grid too, so true means that a movable point was
      // processed.
      Moved = true;
    }
  } catch (...) {
    // Closes the update opened before the try block, so that the calls stay paired when the
    // exception travels on.
    EndUpdate();
    W->SetSnapToGrid(WindowSnap);
    if (Vector) Vector->SetSnapToGridOnlyNear(OnlyNear);
    throw;
  }
  EndUpdate();
  W->SetSnapToGrid(WindowSnap);
  if (Vector) Vector->SetSnapToGridOnlyNear(OnlyNear);
  return Moved;
}

bool TVectorLayer::SnapFiguresToGrid(const TFigureArray& Figures, bool ForceSnap, bool Interactive) {
  auto* Vector = dynamic_cast<TVectorComposition*>(Composition());
  // Without ForceSnap the composition's own grid switch decides, not the window's. The figures are
  // then snapped with ForceSnap true, so the window's switch cannot veto them one by one.
  if (!ForceSnap && !(Vector && Vector->SnapToGrid())) return false;
  CheckFiguresNotReadOnly(Figures);
  bool Any = false;
  for (TFigure* F : Figures) Any = SnapFigureToGrid(F, true, Interactive) || Any;
  return Any;
}

}  // namespace tavex
