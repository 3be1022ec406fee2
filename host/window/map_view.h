#pragma once
// The map of the active map window: paints the figures of its visible
// layers, lets the plug-in paint over them, and hands clicks in a
// container mode to the application.

#include <QWidget>

namespace tavex::host {

class THostApplication;

class TMapView : public QWidget {
  Q_OBJECT
 public:
  TMapView(THostApplication* app, QWidget* parent = nullptr);
  QSize sizeHint() const override { return {800, 560}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void UpdateView();
  THostApplication* FApp;
};

}  // namespace tavex::host
