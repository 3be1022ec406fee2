#pragma once
// The map of the active map window: paints the figures of its visible
// layers, lets the plug-in paint over them, and hands clicks in a
// container mode to the application. The wheel zooms about the cursor and
// a drag with the middle button pans.

#include <QPointF>
#include <QVector>
#include <QWidget>

#include "host/window/host_map_view.h"
#include "platform/automation/unknown.h"

class QEventLoop;

namespace tavex::host {

class THostApplication;
class THostFeature;

class TMapView : public QWidget, public IHostMapView {
  Q_OBJECT
 public:
  TMapView(THostApplication* app, QWidget* parent = nullptr);
  ~TMapView() override;
  QSize sizeHint() const override { return {800, 560}; }

  // IHostMapView
  QWidget* Widget() override { return this; }
  QPointF ModelToWidget(const QPointF& model) override;
  QPointF WidgetToModel(const QPointF& pixel) override;
  QRectF VisibleArea() override;
  void ZoomAt(const QPointF& pixel, double factor) override;
  void PanBy(const QPointF& pixels) override;
  void ZoomToExtent() override;
  uint64_t PaintedFigures() const override { return FPainted; }
  void ModelChanged() override { update(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  // Fits the container's view to the widget: the map's extent with a
  // margin, zoomed by FZoom about the view's centre; false without a map.
  bool UpdateView();
  // The pick of one point for the plug-in: the next left click on the map
  // gives it, Esc or another button cancels.
  bool PickPoint(QPointF& Point);
  void EndPick(bool Picked, const QPointF& Point = {});
  // The edit tool: a press on a figure selects it and grabs the vertex
  // under the cursor (or the whole figure); the drag is drawn over the map
  // and becomes one map edit on release.
  bool StartDrag(const QPointF& At);
  QVector<QPointF> DraggedPoints() const;
  void EndDrag(bool Apply);
  ComPtr<THostFeature> FDragged;
  int FDragVertex = -1;  // -1: the whole figure
  QPointF FDragFrom, FDragTo;
  THostApplication* FApp;
  QEventLoop* FPickLoop = nullptr;
  bool FPicked = false;
  QPointF FPickedPoint;
  // The view: zoom against the fitted extent, and the centre once the user
  // or the plug-in moved it. A centre the container was given (CenterAt)
  // since the last look wins over the user's.
  const void* FShownMap = nullptr;
  double FZoom = 1;
  bool FHasCentre = false;
  QPointF FCentre;
  bool FSeenContainerCentre = false;
  QPointF FContainerCentre;
  // A pan with the middle button in progress, from this pixel.
  bool FPanning = false;
  QPointF FPanFrom;
  uint64_t FPainted = 0;
};

}  // namespace tavex::host
