#pragma once
// A vector layer over the shapes of one shapefile (one figure kind, 0): the
// shapefile editing window's layer, and the tests' concrete layer. Figures come from
// an R-tree by rectangle; adjust and snap points are the shapes' own; the
// drawing asks the tree for the figures in view only and resumes, after its
// deadline, at the renderer and figure where it stopped.

#include <QPainter>
#include <algorithm>
#include <memory>
#include <vector>

#include "core/geometry/rects.h"
#include "framework/compositions/composition_cache.h"
#include "framework/coordinates/transformator.h"
#include "framework/figures/figure_base.h"
#include "framework/shapefiles/shape_file.h"
#include "framework/shapes/shape_multiparts.h"
#include "framework/shapes/shape_types.h"
#include "framework/vectors/shape_figures_layer.h"
#include "framework/vectors/vector_layer.h"

namespace tavex {

class TShapeFileLayer : public TVectorLayer {
 public:
  static const TCompositionLayerClassDesc& StaticClass() {
    static const TCompositionLayerClassDesc Desc = MakeLayerClassDesc<TShapeFileLayer>(
        "TShapeFileLayer", &TVectorLayer::StaticClass(), "{3D7A1C92-5E4B-4F08-A1C6-7B2E9D0F4A13}"_guid);
    return Desc;
  }
  TCompositionLayerClass ClassType() const override { return &StaticClass(); }

  TShapeFileLayer(TCompositionPage* APage, TFolderLayer* AParent) : TVectorLayer(APage, AParent) {}
  ~TShapeFileLayer() override {
    FRenderers.reset();
    FTree.reset();
  }

  // Takes the file; its shapes become the layer's figures.
  void SetShapeFile(std::unique_ptr<TShapeFile> File) {
    FFile = std::move(File);
    Reindex();
  }
  TShapeFile* ShapeFile() const { return FFile.get(); }
  // After shapes were added to the file.
  void Reindex() {
    FAll.clear();
    FInView.clear();
    FInViewRect = EmptyModelRect;
    FTree = std::make_unique<TPlaceTree>(FAll);
    FExtent = EmptyModelRect;
    if (FFile)
      for (int32_t i = 0; i < FFile->Shapes()->GetCount(); ++i) {
        FAll.push_back(FFile->Shapes()->GetShape(i));
        FTree->Insert(TPlaceTree::Entry(FAll.size() - 1));
      }
    if (!FAll.empty()) FExtent = FTree->BoundsRect();
    FRenderers = std::make_unique<TRenderers>(this, 0, GetDefIDShapeType(0));
    FRenderers->AddDefault();
  }
  uint64_t DrawnFigures = 0;

  // --- The layer's kind and figures
  void FillDefIDList(std::vector<int32_t>& List) override { List = {0}; }
  uint8_t GetDefIDShapeType(int32_t) override { return FFile ? FFile->ShapeType() : 0; }
  int32_t GetDefIDFigureCount(int32_t DefID) override { return DefID == 0 ? int32_t(FAll.size()) : 0; }
  int32_t GetFigureDefId(TFigure*) override { return 0; }
  TFigureListRef GetAllFigures() override { return TFigureListRef::View(&FAll); }
  TFigureListRef GetDefIDFigures(int32_t DefID) override {
    return DefID == 0 ? TFigureListRef::View(&FAll) : TFigureListRef{};
  }
  int32_t GetRendererCount(int32_t DefID) override { return DefID == 0 && FRenderers ? FRenderers->Count() : 0; }
  TRenderer* GetRenderer(int32_t DefID, int32_t Index) override {
    return Index < GetRendererCount(DefID) ? FRenderers->Items(Index) : nullptr;
  }
  TRenderers* GetDefIDRenderers(int32_t DefID) override { return DefID == 0 ? FRenderers.get() : nullptr; }
  TModelRect GetFullModelExtent() override { return FExtent; }

  // Figures whose bounds meet R, in file order.
  void GetFiguresAtRect(const TModelRect& R, TFigureArray& Figures) override {
    Figures.clear();
    if (!FTree) return;
    // The tree answers places in the file: they sort without touching a
    // figure, and the list made for one search serves the next.
    FFound.clear();
    FTree->RegionSearchCustom(
        R,
        [](void* Entry, void* Layer) {
          auto* L = static_cast<TShapeFileLayer*>(Layer);
          const size_t P = TPlaceTree::Place(Entry);
          L->FFound.push_back(uint32_t(P));
          __builtin_prefetch(&L->FAll[P]);  // read once the search is done
        },
        this, rrmIntersect);
    const size_t N = FFound.size();
    const uint32_t* Places = FFound.data();
    Figures.resize(N);
    if (N <= 64) {
      // A window holds a few dozen figures: each one's rank is the count of
      // smaller places (no two are equal), counted without a branch.
      TFigure* Found[64];
      for (size_t i = 0; i < N; ++i) Found[i] = FAll[Places[i]];
      for (size_t i = 0; i < N; ++i) {
        const uint32_t P = Places[i];
        uint32_t Rank = 0;
        for (size_t j = 0; j < N; ++j) Rank += uint32_t(Places[j] < P);
        Figures[Rank] = Found[i];
      }
    } else {
      std::sort(FFound.begin(), FFound.end());
      for (size_t i = 0; i < N; ++i) Figures[i] = FAll[Places[i]];
    }
  }
  TFigure* GetFigureAtPoint(TModelPoint& P, double Delta, const TFigureFilter& FilterProc, void* Data) override {
    TFigureArray Near;
    GetFiguresAtRect(ModelRect(P.X - Delta, P.Y - Delta, P.X + Delta, P.Y + Delta), Near);
    for (TFigure* F : Near) {
      TModelPoint Q = P;
      if ((!FilterProc || FilterProc(F, Data)) && F->DistanceTo(Q, 0) <= Delta) return F;
    }
    return nullptr;
  }

  // --- Adjust and snap points: the shape's own
  TShapeFigure* GetFigureShape(TFigure* Figure, std::unique_ptr<TShapeFigure>&) override {
    return static_cast<TShapeFigure*>(Figure);
  }
  int32_t GetAdjustPointCount(TFigure* Figure) override { return Figure->GetAdjustPointCount(); }
  TAdjustPoint GetAdjustPoint(TFigure* Figure, int32_t Number, TCoordinateTransformator* T) override {
    return Figure->GetAdjustPoint(Number, T);
  }
  bool SupportsSnapping() override { return true; }
  int32_t GetSnapPointCount(TFigure* Figure) override { return int32_t(Points(Figure).size()); }
  TModelPoint GetSnapPoint(TFigure* Figure, int32_t Index) override { return Points(Figure).at(size_t(Index)); }
  int32_t GetSnapSegmentCount(TFigure* Figure) override { return int32_t(Segments(Figure).size()); }
  TModelSegment GetSnapSegment(TFigure* Figure, int32_t Index) override { return Segments(Figure).at(size_t(Index)); }

  // --- Drawing: the figures in view, renderer by renderer, in slices
  void UpdateContentFigures(QPainter* Canvas, TCompositionCache*, TCoordinateTransformator* T, uint32_t TimeOverTick,
                            bool, bool, int32_t& CurrentUpdateFigure, int32_t& CurrentDefId,
                            int32_t& CurrentRenderer, bool& UpdateFinished) override {
    UpdateFinished = true;
    if (!Canvas || !T || !FRenderers) return;
    const QRect Device = Canvas->viewport();
    const TModelRect View =
        T->SimpleRectDeviceToModel(TRect{Device.left(), Device.top(), Device.right() + 1, Device.bottom() + 1});
    // The figures in view are asked for when a drawing starts; later slices
    // of the same view go on with that list.
    const bool Starting = CurrentRenderer == TCompositionLayerUpdateContentData::kNotStarted;
    if (Starting || !SameModelRects(View, FInViewRect)) {
      GetFiguresAtRect(View, FInView);
      FInViewRect = View;
    }
    const TFigureArray& InView = FInView;
    if (Starting) CurrentRenderer = 0;
    if (CurrentUpdateFigure == TCompositionLayerUpdateContentData::kNotStarted) CurrentUpdateFigure = 0;
    CurrentDefId = 0;
    const uint8_t Base = ShapeBaseType(GetDefIDShapeType(0));
    for (; CurrentRenderer < FRenderers->Count(); ++CurrentRenderer, CurrentUpdateFigure = 0) {
      TRenderer* R = FRenderers->Items(CurrentRenderer);
      if (!R->Visible()) continue;
      if (!RenderShapeFigures(R, Canvas, T, InView, Base, TimeOverTick, CurrentUpdateFigure, DrawnFigures)) {
        UpdateFinished = false;
        return;
      }
    }
  }

 private:
  // The R-tree over the figures' places in FAll, each entry its place plus
  // one (an entry is never nil).
  class TPlaceTree : public TRectTree {
   public:
    explicit TPlaceTree(const TFigureArray& All) : FAll(All) {}
    static void* Entry(size_t Place) { return reinterpret_cast<void*>(uintptr_t(Place) + 1); }
    static size_t Place(void* Entry) { return size_t(reinterpret_cast<uintptr_t>(Entry) - 1); }
    void GetShapeRect(void* Shape, TModelRect& Rect) override { Rect = FAll[Place(Shape)]->Bounds(); }

   private:
    const TFigureArray& FAll;
  };

  static TModelPointDynArray Points(TFigure* Figure) {
    TModelPointDynArray All;
    static_cast<TShapeFigure*>(Figure)->GetTotalPoints(All, nullptr, nullptr);
    return All;
  }
  static std::vector<TModelSegment> Segments(TFigure* Figure) {
    std::vector<TModelSegment> Result;
    if (auto* M = dynamic_cast<TShapeMultipart*>(Figure))
      for (const auto& Part : M->Points())
        for (size_t i = 1; i < Part.size(); ++i) {
          TModelSegment S;
          S.A = Part[i - 1];
          S.B = Part[i];
          Result.push_back(S);
        }
    return Result;
  }

  std::unique_ptr<TShapeFile> FFile;
  TFigureArray FAll;
  std::unique_ptr<TPlaceTree> FTree;
  std::vector<uint32_t> FFound;
  std::unique_ptr<TRenderers> FRenderers;
  TModelRect FExtent = EmptyModelRect;
  TFigureArray FInView;
  TModelRect FInViewRect = EmptyModelRect;
};

}  // namespace tavex
