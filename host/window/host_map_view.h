#pragma once
// What the main window, its tests and the acceptance tour need of the
// widget that shows the active map, whichever widget that is. The map's
// container (host/model) reaches the view through its hooks, which the view
// sets for the map it shows: the pick of a point, the status prompt and the
// interactive pan-and-zoom.

#include <QPointF>
#include <QRectF>
#include <QString>
#include <cstdint>
#include <functional>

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

  // The figures painted since the view was made: the work a refresh did.
  virtual uint64_t PaintedFigures() const = 0;
  // The host's model changed (figures, selection, modes): the view shows it.
  virtual void ModelChanged() = 0;

  // A figure was moved with the host's edit tool (an undo step was made).
  std::function<void()> OnMapEdited;
};

// The kinds of view the host shows its map in, as --map-view and the
// project file name them: "widget" (the host's own) and "framework" (the
// framework's map window).
enum class THostMapViewKind { Widget, Framework };
bool ParseMapViewKind(const QString& name, THostMapViewKind& kind);
// The kind new main windows show their map in (the host's own widget
// unless told otherwise).
THostMapViewKind& DefaultMapViewKind();
// A view of the kind for the application's active map; the widget is a
// child of Parent, which owns it.
IHostMapView* MakeHostMapView(THostMapViewKind kind, THostApplication* app, QWidget* parent);

}  // namespace tavex::host
