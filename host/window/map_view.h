#pragma once
// The map of the active map window: paints the figures of its visible
// layers, lets the plug-in paint over them, and hands clicks in a
// container mode to the application.

#include <QPointF>
#include <QWidget>

class QEventLoop;

namespace tavex::host {

class THostApplication;

class TMapView : public QWidget {
  Q_OBJECT
 public:
  TMapView(THostApplication* app, QWidget* parent = nullptr);
  ~TMapView() override;
  QSize sizeHint() const override { return {800, 560}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void UpdateView();
  // The pick of one point for the plug-in: the next left click on the map
  // gives it, Esc or another button cancels.
  bool PickPoint(QPointF& Point);
  void EndPick(bool Picked, const QPointF& Point = {});
  THostApplication* FApp;
  QEventLoop* FPickLoop = nullptr;
  bool FPicked = false;
  QPointF FPickedPoint;
};

}  // namespace tavex::host
