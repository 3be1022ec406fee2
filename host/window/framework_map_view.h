#pragma once
// The active map in the framework's map window: a vector composition with
// one host layer per figure layer of the map, kept in line with the model
// (only what changed is drawn again), drawn in the background as the
// window does. The wheel zooms about the cursor and the middle button pans
// (the window's own navigation); a click in one of the plug-in's container
// modes goes to the plug-in in map coordinates, and the plug-in paints its
// hints after the window painted. The map's container is told the view so
// that its pixel conversions are this window's.

#include <memory>
#include <vector>

#include "framework/vectorwindow/vector_container.h"
#include "host/window/host_map_view.h"

namespace tavex {
class TVectorComposition;
}

namespace tavex::host {

class THostApplication;
class THostFeatureLayer;
class THostLayer;

class TFrameworkMapView : public TVectorContainer, public IHostMapView {
 public:
  explicit TFrameworkMapView(THostApplication* app, QWidget* parent = nullptr);
  ~TFrameworkMapView() override;
  QSize sizeHint() const override { return {800, 560}; }

  // IHostMapView
  QWidget* Widget() override { return this; }
  QPointF ModelToWidget(const QPointF& model) override;
  QPointF WidgetToModel(const QPointF& pixel) override;
  QRectF VisibleArea() override;
  void ZoomAt(const QPointF& pixel, double factor) override;
  void PanBy(const QPointF& pixels) override;
  void ZoomToExtent() override;
  uint64_t PaintedFigures() const override;
  void ModelChanged() override;

  // A click in a plug-in's mode goes to the plug-in; other clicks to the
  // window's own modes. Every click is the container's current point.
  void MouseDown(Qt::MouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void ViewChanged() override;
  // The composition's layer that shows a layer of the map; null for none.
  THostFeatureLayer* FeatureLayerOf(const THostLayer* layer) const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The composition follows the active map: made anew for another map,
  // else its layers synchronised and the changed places redrawn.
  void FollowModel();
  void Rebuild();
  // The composition made for the active map when another is shown: what
  // the probes answer is always the active map's.
  void ShowActiveMap();
  // The whole map shown; the view is the map's extent until navigated.
  void Fit();
  // The map's container takes this window's view.
  void TellContainerView();
  double UnitsPerPixel() const;

  THostApplication* FApp;
  std::unique_ptr<TVectorComposition> FComposition;
  std::vector<THostFeatureLayer*> FLayers;
  const void* FShownMap = nullptr;
  bool FSeenContainerCentre = false;
  QPointF FContainerCentre;
  bool FFitting = false, FNavigated = false;
  // Figures drawn by layers of compositions already dropped.
  uint64_t FDrawnBefore = 0;
};

}  // namespace tavex::host
