#pragma once
// The active map in the framework's map window: a vector composition with
// one host layer per figure layer of the map, kept in line with the model
// (only what changed is drawn again), drawn in the background as the
// window does. The wheel zooms about the cursor and the middle button pans
// (the window's own navigation); a click in one of the plug-in's container
// modes goes to the plug-in in map coordinates, and the plug-in paints its
// hints after the window painted. The map's container is told the view so
// that its pixel conversions are this window's.

#include <QVector>
#include <functional>
#include <memory>
#include <vector>

#include "framework/vectorwindow/vector_container.h"
#include "host/window/host_map_view.h"
#include "platform/automation/unknown.h"

namespace tavex {
class TFileLock;
class TVectorComposition;
}

namespace tavex::host {

class THostApplication;
class THostFeature;
class THostFeatureLayer;
class THostLayer;
class THostMap;
class THostMapMode;

// Where a map window looked: the centre and scale of its view, and whether
// the user (or the plug-in) had moved it from the whole map.
struct TSavedMapView {
  bool Valid = false;
  TFlatPoint Centre{0, 0};
  double Scale = 1;
  double ScaleXY = 1;
  bool Navigated = true;
};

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
  QList<QAction*> ViewTools() override { return FTools; }
  bool ViewToolOn() override;
  bool PictureComplete() override { return ContentUpdated(); }
  // The flashes the window showed for the plug-in's FlashFeature calls, and
  // the figures of the last one.
  uint64_t FlashBatches() const { return FFlashBatches; }
  size_t LastFlashFigures() const { return FLastFlashFigures; }
  void LeaveViewTool() override;

  // A click in a plug-in's mode goes to the plug-in; other clicks to the
  // window's own modes. Every click is the container's current point.
  void MouseDown(Qt::MouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
  // A click in one of the plug-in's modes, handed to the plug-in.
  void PluginMouseDown(Qt::MouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
  // The window's mode class of the plug-in's modes (a mode's data is its
  // THostMapMode), for the mode bar's entries of their sub-modes.
  static TContainerModeClassRef PluginModeClass();
  // A plug-in's mode chosen in the window, with its sub-mode (-1 keeps the
  // one it had): the map's container takes them.
  void PluginModeChosen(THostMapMode* Mode, int SubMode);
  void MouseUp(Qt::MouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void KeyDown(int& Key, TShiftState Shift) override;
  void ViewChanged() override;
  void DoModeChange() override;
  // The composition's layer that shows a layer of the map; null for none.
  THostFeatureLayer* FeatureLayerOf(const THostLayer* layer) const;

  // The composition of the active map (its bookmarks, assemblies and file);
  // null without an active map. Each open map keeps its own composition
  // while it is open, also when another map is shown.
  TVectorComposition* Composition() const { return FComposition.get(); }
  // The view as it is now.
  TSavedMapView CurrentView() const;
  // A composition read from a file becomes Map's: its layers are those of
  // Map (bound here), the view is View when given, and Lock, the lock of
  // the composition's file, is held while the map is open. Map must be open.
  void AdoptComposition(const ComPtr<THostMap>& Map, std::unique_ptr<TVectorComposition> Composition,
                        std::unique_ptr<TFileLock> Lock, const TSavedMapView& View);
  // Before the shown composition is put aside or dropped, and after another
  // is shown: what shows the composition's parts lets them go and follows.
  std::function<void()> OnCompositionLeaving;
  std::function<void()> OnCompositionShown;
  // The open map whose composition was read from or written to FileName;
  // null when none.
  ComPtr<THostMap> MapOfCompositionFile(const QString& FileName) const;
  // The file the composition of the open Map was read from or written to;
  // empty when it has none.
  QString CompositionFileOf(const THostMap* Map) const;
  // The lock of the active map's composition file (empty when none is held).
  std::unique_ptr<TFileLock>& CompositionLock() { return FLock; }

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
  // The composition's layers made the map's figure layers, in the map's
  // order (first drawn first): ones already there are kept, others dropped
  // or added.
  void BindLayers(const std::vector<ComPtr<THostLayer>>& Layers);
  bool IsMapOpen(const THostMap* Map) const;
  // The whole map shown; the view is the map's extent until navigated.
  void Fit();
  // The map's container takes this window's view.
  void TellContainerView();
  // The mode bar's tools of the window: a mode tool selects its mode and
  // leaves the host's; checked while its mode is current.
  void MakeTools();
  // The plug-in's modes of the map are modes of this window, the current
  // one the window's active mode.
  void FollowModes();
  // The figures the plug-in asked to flash, flashed together.
  void FlashPending();
  double UnitsPerPixel() const;
  // The host's edit tool: a press on a figure selects it and grabs the
  // vertex under the cursor (or the whole figure); the drag is drawn over
  // the map and becomes one map edit on release, Esc drops it.
  bool StartDrag(const QPointF& At);
  // Takes every figure's selection off (and redraws), when any has one.
  void DropSelection();
  QVector<QPointF> DraggedPoints() const;
  void EndDrag(bool Apply);
  ComPtr<THostFeature> FDragged;
  int FDragVertex = -1;  // -1: the whole figure
  QPointF FDragFrom, FDragTo;

  THostApplication* FApp;
  QList<QAction*> FTools;
  bool FFlashQueued = false;
  uint64_t FFlashBatches = 0;
  size_t FLastFlashFigures = 0;
  std::unique_ptr<TVectorComposition> FComposition;
  std::unique_ptr<TFileLock> FLock;
  std::vector<THostFeatureLayer*> FLayers;
  const void* FShownMap = nullptr;
  ComPtr<THostMap> FShownMapRef;
  // The compositions of open maps not shown now, with their views.
  struct TKeptComposition {
    ComPtr<THostMap> Map;
    std::unique_ptr<TVectorComposition> Composition;
    std::unique_ptr<TFileLock> Lock;
    TSavedMapView View;
  };
  std::vector<TKeptComposition> FKept;
  bool FSeenContainerCentre = false;
  QPointF FContainerCentre;
  bool FFitting = false, FNavigated = false;
  // Figures drawn by layers of compositions already dropped.
  uint64_t FDrawnBefore = 0;
};

}  // namespace tavex::host
