#pragma once
// The map of the active map window: paints the figures of its visible
// layers, lets the plug-in paint over them, and hands clicks in a
// container mode to the application.

#include <QPointF>
#include <QVector>
#include <QWidget>

#include "platform/automation/unknown.h"

class QEventLoop;

namespace tavex::host {

class THostApplication;
class THostFeature;

class TMapView : public QWidget {
  Q_OBJECT
 public:
  TMapView(THostApplication* app, QWidget* parent = nullptr);
  ~TMapView() override;
  QSize sizeHint() const override { return {800, 560}; }

 signals:
  // A figure was moved with the edit tool (an undo step was made).
  void MapEdited();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void UpdateView();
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
};

}  // namespace tavex::host
