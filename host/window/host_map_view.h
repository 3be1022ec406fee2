#pragma once
// What the main window, its tests and the acceptance tour need of the
// widget that shows the active map (the framework's map window). The map's
// container (host/model) reaches the view through its hooks, which the view
// sets for the map it shows: the pick of a point, the status prompt and the
// interactive pan-and-zoom.

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <cstdint>
#include <functional>

class QAction;
class QWidget;

namespace tavex::host {

class THostApplication;

class IHostMapView {
 public:
  virtual ~IHostMapView() = default;

  // The widget the map is painted on; it takes the mouse and the keys.
  virtual QWidget* Widget() = 0;
  // Where a model point is shown in the widget, and the model point under a
  // widget pixel, for the view as it is shown now (fitted to the widget's
  // size first, so a caller that has not painted yet gets the right place).
  virtual QPointF ModelToWidget(const QPointF& model) = 0;
  virtual QPointF WidgetToModel(const QPointF& pixel) = 0;
  // The model area the widget shows now.
  virtual QRectF VisibleArea() = 0;

  // Navigation as the user does it with the mouse: Factor > 1 zooms in,
  // keeping the model point under Pixel where it is; a pan moves the map's
  // picture by Pixels; the extent shows all figures.
  virtual void ZoomAt(const QPointF& pixel, double factor) = 0;
  virtual void PanBy(const QPointF& pixels) = 0;
  virtual void ZoomToExtent() = 0;

  // The window's own tools for the mode bar (zoom in, zoom out, pan, the
  // whole map, measure), owned by the view: the modes checkable, the rest
  // commands.
  virtual QList<QAction*> ViewTools() = 0;
  // One of the window's own modes is current (then no mode of the host is).
  virtual bool ViewToolOn() = 0;
  // The window's own mode is left: the map is without a mode.
  virtual void LeaveViewTool() = 0;

  // The picture is drawn to the end (the window draws in the background):
  // what a screenshot shows is then what the model holds.
  virtual bool PictureComplete() = 0;

  // The figures painted since the view was made: the work a refresh did.
  virtual uint64_t PaintedFigures() const = 0;
  // The host's model changed (figures, selection, modes): the view shows it.
  virtual void ModelChanged() = 0;

  // A figure was moved with the host's edit tool (an undo step was made).
  std::function<void()> OnMapEdited;
};

// The view of the application's active map; the widget is a child of
// Parent, which owns it.
IHostMapView* MakeHostMapView(THostApplication* app, QWidget* parent);

}  // namespace tavex::host
