#pragma once
// A vector layer whose figures a program keeps one by one, as a host keeps
// its features: points, polylines and polygons in one layer, each shape
// type a figure kind (its DefID is the shape type: 1, 3 or 5) with its own
// renderers. The layer owns its figures; an R-tree finds them by rectangle
// and follows every add, move and removal, so a view asks only for the
// figures it shows. Kinds are drawn polygons first, then lines, then
// symbols, each kind in the order its figures were added; a pick takes the
// figure drawn on top.

#include <QPainter>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "framework/figures/figure_base.h"
#include "framework/shapes/shape_figure.h"
#include "framework/vectors/renderers.h"
#include "framework/vectors/vector_layer.h"

namespace tavex {

// One renderer's pass over shape figures, from CurrentUpdateFigure on: each
// visible figure's device geometry and selection handed to the renderer and
// drawn as its base type says (1 points, 5 areas, 8 multipoints, lines else),
// Drawn counting them. False when the drawing's time ran out after a figure;
// CurrentUpdateFigure is then the one to go on with.
bool RenderShapeFigures(TRenderer* R, QPainter* Canvas, TCoordinateTransformator* T, const TFigureArray& Figures,
                        uint8_t BaseType, uint32_t TimeOverTick, int32_t& CurrentUpdateFigure, uint64_t& Drawn);

class TShapeFiguresLayer : public TVectorLayer {
  TAVEX_COMPOSITION_LAYER_CLASS()

 public:
  TShapeFiguresLayer(TCompositionPage* APage, TFolderLayer* AParent);
  ~TShapeFiguresLayer() override;

  // The renderer class a kind's renderers start with (the registry's first
  // when nil); set before the first figure of a kind is added.
  void SetRendererClass(TRendererClass Value) { FRendererClass = Value; }
  // Adds a point, polyline or polygon (any other shape type raises
  // EVectorLayerError) on top of its kind; the layer owns it.
  TShapeFigure* AddFigure(std::unique_ptr<TShapeFigure> Figure);
  // Adds many at once, as AddFigure each in turn; into an empty layer the
  // R-tree is packed over them.
  void AddFigures(std::vector<std::unique_ptr<TShapeFigure>> Figures);
  // Replaces a figure's vertices (a point takes the first); the index follows.
  void SetFigurePoints(TShapeFigure* Figure, const TModelPointDynArray& Points);
  // Frees the figure, the windows told first.
  void RemoveFigure(TShapeFigure* Figure);
  void ClearFigures();
  bool HoldsFigure(TFigure* Figure) const { return FOrder.count(Figure) != 0; }

  // Figures drawn since the layer was made: the work of the views' refreshes.
  uint64_t DrawnFigures() const { return FDrawn; }

  // --- The layer's kinds and figures
  void FillDefIDList(std::vector<int32_t>& List) override;
  uint8_t GetDefIDShapeType(int32_t DefID) override;
  int32_t GetDefIDFigureCount(int32_t DefID) override;
  int32_t GetFigureDefId(TFigure* Figure) override;
  TFigureListRef GetAllFigures() override { return TFigureListRef::View(&FAll); }
  TFigureListRef GetDefIDFigures(int32_t DefID) override;
  int32_t FindFigure(TFigure* Figure, int32_t DefID) override;
  int32_t GetRendererCount(int32_t DefID) override;
  TRenderer* GetRenderer(int32_t DefID, int32_t Index) override;
  TRenderers* GetDefIDRenderers(int32_t DefID) override;
  TModelRect GetFullModelExtent() override;

  // Figures whose bounds meet R, in drawing order.
  void GetFiguresAtRect(const TModelRect& R, TFigureArray& Figures) override;
  // The visible figure within Delta drawn on top that the filter lets through.
  TFigure* GetFigureAtPoint(TModelPoint& P, double Delta, const TFigureFilter& FilterProc, void* Data) override;

  // --- Selection: the figures' own flags
  void SelectFigures(const TFigureArray& Figures, bool* Need) override;
  void GetSelectedFigures(TFigureArray& Figures) override;

  // --- Adjust and snap points: the shapes' own
  TShapeFigure* GetFigureShape(TFigure* Figure, std::unique_ptr<TShapeFigure>& Copy) override;
  int32_t GetAdjustPointCount(TFigure* Figure) override { return Figure->GetAdjustPointCount(); }
  TAdjustPoint GetAdjustPoint(TFigure* Figure, int32_t Number, TCoordinateTransformator* T) override {
    return Figure->GetAdjustPoint(Number, T);
  }
  bool SupportsSnapping() override { return true; }
  int32_t GetSnapPointCount(TFigure* Figure) override;
  TModelPoint GetSnapPoint(TFigure* Figure, int32_t Index) override;

  // --- Drawing: the figures in view (in the canvas's clip, grown by the
  // renderers' slack), kind by kind and renderer by renderer, in slices
  // that resume where the last one stopped.
  void UpdateContentFigures(QPainter* Canvas, TCompositionCache* Cache, TCoordinateTransformator* T,
                            uint32_t TimeOverTick, bool Flag1, bool Flag2, int32_t& CurrentUpdateFigure,
                            int32_t& CurrentDefId, int32_t& CurrentRenderer, bool& UpdateFinished) override;

 private:
  struct TKind {
    uint8_t ShapeType;
    TFigureArray Figures;  // in the order added
    std::unique_ptr<TRenderers> Renderers;
  };
  TKind* KindOf(uint8_t ShapeType);
  // A new figure on top of its kind, not yet in the R-tree.
  void Place(std::unique_ptr<TShapeFigure> Figure);
  TKind* KindOfDefID(int32_t DefID);
  void IndexFigure(TFigure* Figure);
  void UnindexFigure(TFigure* Figure);

  TRendererClass FRendererClass = nullptr;
  std::vector<std::unique_ptr<TKind>> FKinds;  // in drawing order: polygons, polylines, points
  std::vector<std::unique_ptr<TShapeFigure>> FOwned;
  TFigureArray FAll;  // in the order added
  // A figure's place in drawing order: its kind's rank, then the order added.
  std::unordered_map<TFigure*, uint64_t> FOrder;
  uint64_t FNextOrder = 0;
  std::unique_ptr<TFiguresRectTree> FTree;
  std::vector<std::pair<uint64_t, TFigure*>> FFound;  // a search's hits with their places
  // The union of the figures' bounds, worked out again after edits.
  TModelRect FExtent = EmptyModelRect;
  bool FExtentDirty = true;
  TFigureArray FInView;
  TModelRect FInViewRect = EmptyModelRect;
  uint64_t FDrawn = 0;
};

}  // namespace tavex
