#include "framework/vectors/shape_figures_layer.h"

#include <algorithm>
#include <cmath>

#include "core/geometry/rects.h"
#include "framework/compositions/composition_cache.h"
#include "framework/coordinates/figure_work.h"
#include "framework/coordinates/stroke_runs.h"
#include "framework/coordinates/transformator.h"
#include "framework/shapes/shape_multiparts.h"
#include "framework/shapes/shape_points.h"
#include "framework/shapes/shape_types.h"
#include "framework/vectors/figure_holders.h"
#include "platform/system/exception.h"

namespace tavex {

TAVEX_DEFINE_COMPOSITION_LAYER_CLASS(TShapeFiguresLayer, TVectorLayer, "{6B0E2F43-9C1D-4A7E-B35F-2D8C41A7E905}")

namespace {
// Drawing order of the kinds: areas under lines under symbols.
int KindRank(uint8_t ShapeType) { return ShapeType == 5 ? 0 : ShapeType == 3 ? 1 : 2; }
constexpr uint64_t kRankStep = uint64_t(1) << 56;
}  // namespace

TShapeFiguresLayer::TShapeFiguresLayer(TCompositionPage* APage, TFolderLayer* AParent)
    : TVectorLayer(APage, AParent), FTree(std::make_unique<TFiguresRectTree>()) {}

TShapeFiguresLayer::~TShapeFiguresLayer() {
  // Renderers may look at figures while they go: they go first.
  for (auto& K : FKinds) K->Renderers.reset();
  FTree.reset();
}

TShapeFiguresLayer::TKind* TShapeFiguresLayer::KindOf(uint8_t ShapeType) {
  for (auto& K : FKinds)
    if (K->ShapeType == ShapeType) return K.get();
  auto K = std::make_unique<TKind>();
  K->ShapeType = ShapeType;
  K->Renderers = std::make_unique<TRenderers>(this, ShapeType, ShapeType);
  if (FRendererClass)
    K->Renderers->Add(FRendererClass);
  else
    K->Renderers->AddDefault();
  auto At = std::find_if(FKinds.begin(), FKinds.end(),
                         [&](const auto& Other) { return KindRank(Other->ShapeType) > KindRank(ShapeType); });
  return FKinds.insert(At, std::move(K))->get();
}

TShapeFiguresLayer::TKind* TShapeFiguresLayer::KindOfDefID(int32_t DefID) {
  for (auto& K : FKinds)
    if (K->ShapeType == DefID) return K.get();
  return nullptr;
}

TShapeFigure* TShapeFiguresLayer::AddFigure(std::unique_ptr<TShapeFigure> Figure) {
  TShapeFigure* F = Figure.get();
  Place(std::move(Figure));
  IndexFigure(F);
  return F;
}

void TShapeFiguresLayer::AddFigures(std::vector<std::unique_ptr<TShapeFigure>> Figures) {
  for (const auto& Figure : Figures)
    if (!Figure) throw Exception(QStringLiteral("Пустая фигура"));
  FOwned.reserve(FOwned.size() + Figures.size());
  FAll.reserve(FAll.size() + Figures.size());
  FOrder.reserve(FOrder.size() + Figures.size());
  std::vector<void*> Placed;
  Placed.reserve(Figures.size());
  // A figure of a kind the layer cannot hold raises; the ones before it stay.
  try {
    for (auto& Figure : Figures) {
      TShapeFigure* F = Figure.get();
      Place(std::move(Figure));
      Placed.push_back(F);
    }
  } catch (...) {
    FTree->InsertMany(Placed);
    FInViewRect = EmptyModelRect;
    FExtentDirty = true;
    throw;
  }
  FTree->InsertMany(Placed);
  FInViewRect = EmptyModelRect;
  FExtentDirty = true;
}

void TShapeFiguresLayer::Place(std::unique_ptr<TShapeFigure> Figure) {
  if (!Figure) throw Exception(QStringLiteral("Пустая фигура"));
  const uint8_t Type = ShapeBaseType(Figure->GetShapeType());
  if (Type != 1 && Type != 3 && Type != 5)
    throw Exception(QStringLiteral("Тип фигуры %1 не поддерживается слоем").arg(Figure->GetShapeType()));
  TShapeFigure* F = Figure.get();
  TKind* K = KindOf(Type);
  FOwned.push_back(std::move(Figure));
  FAll.push_back(F);
  K->Figures.push_back(F);
  FOrder[F] = uint64_t(KindRank(Type)) * kRankStep + FNextOrder++;
}

void TShapeFiguresLayer::IndexFigure(TFigure* Figure) {
  FTree->Insert(Figure);
  // The figures in view are asked for again at the next drawing.
  FInViewRect = EmptyModelRect;
  FExtentDirty = true;
}

void TShapeFiguresLayer::UnindexFigure(TFigure* Figure) {
  FTree->Delete(Figure);
  FInViewRect = EmptyModelRect;
  FExtentDirty = true;
}

void TShapeFiguresLayer::SetFigurePoints(TShapeFigure* Figure, const TModelPointDynArray& Points) {
  if (!HoldsFigure(Figure)) throw Exception(QStringLiteral("Фигура не принадлежит слою"));
  // Out of the tree under the rectangle it was placed with, back under the new one.
  UnindexFigure(Figure);
  if (auto* P = dynamic_cast<TShapePoint*>(Figure)) {
    if (!Points.empty()) P->SetPosition(Points.front());
  } else if (auto* M = dynamic_cast<TShapeMultipart*>(Figure)) {
    M->SetAllPoints(Points);
  }
  IndexFigure(Figure);
}

void TShapeFiguresLayer::RemoveFigure(TShapeFigure* Figure) {
  if (!HoldsFigure(Figure)) return;
  TellWindowsFigureFreeing(this, Figure);
  UnindexFigure(Figure);
  FOrder.erase(Figure);
  std::erase(FAll, Figure);
  std::erase(FInView, Figure);
  for (auto& K : FKinds) std::erase(K->Figures, Figure);
  std::erase_if(FOwned, [Figure](const auto& P) { return P.get() == Figure; });
}

void TShapeFiguresLayer::ClearFigures() {
  for (TFigure* F : FAll) TellWindowsFigureFreeing(this, F);
  FTree = std::make_unique<TFiguresRectTree>();
  FOrder.clear();
  FAll.clear();
  FInView.clear();
  FInViewRect = EmptyModelRect;
  FExtentDirty = true;
  for (auto& K : FKinds) K->Figures.clear();
  FOwned.clear();
}

void TShapeFiguresLayer::FillDefIDList(std::vector<int32_t>& List) {
  for (const auto& K : FKinds) List.push_back(K->ShapeType);
}

uint8_t TShapeFiguresLayer::GetDefIDShapeType(int32_t DefID) {
  TKind* K = KindOfDefID(DefID);
  return K ? K->ShapeType : 0;
}

int32_t TShapeFiguresLayer::GetDefIDFigureCount(int32_t DefID) {
  TKind* K = KindOfDefID(DefID);
  return K ? int32_t(K->Figures.size()) : 0;
}

int32_t TShapeFiguresLayer::GetFigureDefId(TFigure* Figure) {
  return HoldsFigure(Figure) ? ShapeBaseType(static_cast<TShapeFigure*>(Figure)->GetShapeType()) : DefIDLayer;
}

TFigureListRef TShapeFiguresLayer::GetDefIDFigures(int32_t DefID) {
  TKind* K = KindOfDefID(DefID);
  return K ? TFigureListRef::View(&K->Figures) : TFigureListRef{};
}

int32_t TShapeFiguresLayer::FindFigure(TFigure* Figure, int32_t DefID) {
  const TFigureArray* List = &FAll;
  if (DefID != DefIDLayer) {
    TKind* K = KindOfDefID(DefID);
    if (!K) return -1;
    List = &K->Figures;
  }
  const auto It = std::find(List->begin(), List->end(), Figure);
  return It == List->end() ? -1 : int32_t(It - List->begin());
}

int32_t TShapeFiguresLayer::GetRendererCount(int32_t DefID) {
  TKind* K = KindOfDefID(DefID);
  return K ? K->Renderers->Count() : 0;
}

TRenderer* TShapeFiguresLayer::GetRenderer(int32_t DefID, int32_t Index) {
  TKind* K = KindOfDefID(DefID);
  return K && Index >= 0 && Index < K->Renderers->Count() ? K->Renderers->Items(Index) : nullptr;
}

TRenderers* TShapeFiguresLayer::GetDefIDRenderers(int32_t DefID) {
  TKind* K = KindOfDefID(DefID);
  return K ? K->Renderers.get() : nullptr;
}

TModelRect TShapeFiguresLayer::GetFullModelExtent() {
  if (FExtentDirty) {
    FExtent = EmptyModelRect;
    bool First = true;
    for (TFigure* F : FAll) {
      const TModelRect B = F->GetBounds();
      if (First) {
        FExtent = B;
        First = false;
      } else {
        FExtent.Xmin = std::min(FExtent.Xmin, B.Xmin);
        FExtent.Ymin = std::min(FExtent.Ymin, B.Ymin);
        FExtent.Xmax = std::max(FExtent.Xmax, B.Xmax);
        FExtent.Ymax = std::max(FExtent.Ymax, B.Ymax);
      }
    }
    FExtentDirty = false;
  }
  return FExtent;
}

void TShapeFiguresLayer::GetFiguresAtRect(const TModelRect& R, TFigureArray& Figures) {
  Figures.clear();
  // Each hit's place is looked up once, as it is found, and the pairs are
  // sorted; the list made for one search serves the next.
  FFound.clear();
  FTree->RegionSearchCustom(
      R,
      [](void* Shape, void* Data) {
        auto* Layer = static_cast<TShapeFiguresLayer*>(Data);
        auto* F = static_cast<TFigure*>(Shape);
        const auto It = Layer->FOrder.find(F);
        Layer->FFound.push_back({It != Layer->FOrder.end() ? It->second : 0, F});
      },
      this, rrmIntersect);
  std::sort(FFound.begin(), FFound.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
  Figures.resize(FFound.size());
  for (size_t i = 0; i < FFound.size(); ++i) Figures[i] = FFound[i].second;
}

TFigure* TShapeFiguresLayer::GetFigureAtPoint(TModelPoint& P, double Delta, const TFigureFilter& FilterProc,
                                              void* Data) {
  TFigureArray Near;
  GetFiguresAtRect(ModelRect(P.X - Delta, P.Y - Delta, P.X + Delta, P.Y + Delta), Near);
  // From the top of the drawing down.
  for (auto It = Near.rbegin(); It != Near.rend(); ++It) {
    TFigure* F = *It;
    if (!F->Visible() || (FilterProc && !FilterProc(F, Data))) continue;
    TModelPoint Q = P;
    if (F->DistanceTo(Q, 0) <= Delta) return F;
  }
  return nullptr;
}

void TShapeFiguresLayer::SelectFigures(const TFigureArray& Figures, bool* Need) {
  for (TFigure* F : FAll) F->SetSelected(std::find(Figures.begin(), Figures.end(), F) != Figures.end());
  if (Need) *Need = false;
}

void TShapeFiguresLayer::GetSelectedFigures(TFigureArray& Figures) {
  Figures.clear();
  for (TFigure* F : FAll)
    if (F->Selected()) Figures.push_back(F);
}

TShapeFigure* TShapeFiguresLayer::GetFigureShape(TFigure* Figure, std::unique_ptr<TShapeFigure>&) {
  return HoldsFigure(Figure) ? static_cast<TShapeFigure*>(Figure) : nullptr;
}

int32_t TShapeFiguresLayer::GetSnapPointCount(TFigure* Figure) {
  TModelPointDynArray All;
  static_cast<TShapeFigure*>(Figure)->GetTotalPoints(All, nullptr, nullptr);
  return int32_t(All.size());
}

TModelPoint TShapeFiguresLayer::GetSnapPoint(TFigure* Figure, int32_t Index) {
  TModelPointDynArray All;
  static_cast<TShapeFigure*>(Figure)->GetTotalPoints(All, nullptr, nullptr);
  return All.at(size_t(Index));
}

void TShapeFiguresLayer::UpdateContentFigures(QPainter* Canvas, TCompositionCache*, TCoordinateTransformator* T,
                                              uint32_t TimeOverTick, bool, bool, int32_t& CurrentUpdateFigure,
                                              int32_t& CurrentDefId, int32_t& CurrentRenderer, bool& UpdateFinished) {
  UpdateFinished = true;
  if (!Canvas || !T || FKinds.empty()) return;
  // A partial refresh draws through a transformator of the refreshed part
  // of the window: only the figures that reach into it, grown by how far
  // the renderers draw beyond a figure, are drawn.
  QRect Device = Canvas->viewport();
  const TRect Part = T->DeviceRect();
  if (Part.Right > Part.Left && Part.Bottom > Part.Top)
    Device &= QRect(QPoint(Part.Left, Part.Top), QPoint(Part.Right - 1, Part.Bottom - 1));
  if (Canvas->hasClipping()) Device &= Canvas->clipBoundingRect().toAlignedRect();
  double Slack = 0, Reach = 0;
  for (const auto& K : FKinds)
    for (int32_t i = 0; i < K->Renderers->Count(); ++i) {
      TRenderer* R = K->Renderers->Items(i);
      // Asked on this drawing's device (a page measures in its own pixels).
      R->SetTransformator(T);
      Slack = std::max(Slack, R->GetDrawSlack());
      Reach = std::max(Reach, R->GetDrawReach());
    }
  const int Grow = int(std::ceil(Slack));
  // A figure left of the part whose label reaches into it is drawn too, and
  // one right of it (at the picture's right edge a label goes left).
  const int Left = std::max(Grow, int(std::ceil(Reach)));
  Device.adjust(-Left, -Grow, Left, Grow);
  const TModelRect View =
      T->SimpleRectDeviceToModel(TRect{Device.left(), Device.top(), Device.right() + 1, Device.bottom() + 1});
  // The figures in view are asked of the tree when a drawing starts; later
  // slices of the same view go on with that list.
  const bool Starting = CurrentRenderer == TCompositionLayerUpdateContentData::kNotStarted;
  if (Starting || !SameModelRects(View, FInViewRect)) {
    GetFiguresAtRect(View, FInView);
    FInViewRect = View;
  }
  size_t KindIndex = 0;
  if (Starting) {
    CurrentRenderer = 0;
    CurrentUpdateFigure = 0;
  } else {
    while (KindIndex < FKinds.size() && FKinds[KindIndex]->ShapeType != CurrentDefId) ++KindIndex;
    if (KindIndex == FKinds.size()) KindIndex = 0, CurrentRenderer = 0, CurrentUpdateFigure = 0;
  }
  if (CurrentUpdateFigure == TCompositionLayerUpdateContentData::kNotStarted) CurrentUpdateFigure = 0;
  for (; KindIndex < FKinds.size(); ++KindIndex, CurrentRenderer = 0, CurrentUpdateFigure = 0) {
    TKind& K = *FKinds[KindIndex];
    CurrentDefId = K.ShapeType;
    // The figures in view of this kind, in drawing order.
    TFigureArray InView;
    for (TFigure* F : FInView)
      if (ShapeBaseType(static_cast<TShapeFigure*>(F)->GetShapeType()) == K.ShapeType) InView.push_back(F);
    for (; CurrentRenderer < K.Renderers->Count(); ++CurrentRenderer, CurrentUpdateFigure = 0) {
      TRenderer* R = K.Renderers->Items(CurrentRenderer);
      if (!R->Visible()) continue;
      if (!RenderShapeFigures(R, Canvas, T, InView, K.ShapeType, TimeOverTick, CurrentUpdateFigure, FDrawn)) {
        UpdateFinished = false;
        return;
      }
    }
  }
}

bool RenderShapeFigures(TRenderer* R, QPainter* Canvas, TCoordinateTransformator* T, const TFigureArray& Figures,
                        uint8_t BaseType, uint32_t TimeOverTick, int32_t& CurrentUpdateFigure, uint64_t& Drawn) {
  R->SetCanvas(Canvas);
  R->SetTransformator(T);
  R->NeedFigureData();
  R->RenderStart();
  // The painter's transform and device, taken once for the lines of all
  // the figures.
  const TStrokeViewScope StrokeView(*Canvas);
  std::vector<QPoint> Points;
  std::vector<int32_t> Counts;
  TModelPointDynArray All;
  TFigureWork* const Work = CurrentFigureWork();
  int64_t AskedAt = Work ? Work->Total() : 0;
  for (; CurrentUpdateFigure < int32_t(Figures.size()); ++CurrentUpdateFigure) {
    auto* S = static_cast<TShapeFigure*>(Figures[size_t(CurrentUpdateFigure)]);
    if (!S->Visible()) continue;
    // Past the limit of the whole drawing nothing more is drawn.
    if (Work && Work->WholeStopped()) continue;
    Points.clear();
    Counts.clear();
    if (auto* M = dynamic_cast<TShapeMultipart*>(S)) {
      for (const auto& Part : M->Points()) {
        T->AppendModelToDevice(Part, Points);
        Counts.push_back(int32_t(Part.size()));
      }
    } else {
      All.clear();
      S->GetTotalPoints(All, nullptr, nullptr);
      T->AppendModelToDevice(All, Points);
      Counts.push_back(int32_t(All.size()));
    }
    R->SetSelected(S->Selected());
    R->SwapDeviceGeometry(Points, Counts);
    // Each figure has the whole limit of work the window allows one.
    NextFigureWork();
    switch (BaseType) {
      case 1: R->RenderPoint(S); break;
      case 5: R->RenderPolygon(S); break;
      case 8: R->RenderMultipoint(S, TRect{}); break;
      default: R->RenderPolyline(S); break;
    }
    ++Drawn;
    // The clock every 64 figures, and after any run of figures that did
    // much work: a few heavy figures end the slice as soon as many light ones.
    const bool Due = (CurrentUpdateFigure & 63) == 63 || (Work && Work->Total() - AskedAt >= ClockWork);
    if (Due) {
      if (Work) AskedAt = Work->Total();
      if (DrawTickCount() > TimeOverTick) {
        ++CurrentUpdateFigure;
        R->RenderFinish();
        return false;
      }
    }
  }
  R->RenderFinish();
  return true;
}

}  // namespace tavex
