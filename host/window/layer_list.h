#pragma once
// The map window's layer list: the framework's legend of the active map's
// composition beside the map. A layer's check box shows or hides the map's
// layer; its context menu makes it the active layer or opens its table.

#include <QPoint>
#include <QString>

#include "framework/vectors/legend_window.h"

class QContextMenuEvent;

namespace tavex::host {

class TFrameworkMapView;
class THostApplication;
class THostFeatureLayer;

class THostLayerList : public TLegendWindow {
 public:
  THostLayerList(THostApplication* App, TFrameworkMapView* View, QWidget* Parent = nullptr);

  // Shows the composition the view shows now; the tree is filled again only
  // when the composition or its layers (which, in which order, shown or not)
  // changed.
  void Follow();
  // Shows nothing: the composition shown so far is going.
  void Leave();
  // The context menu of the node at Pos, as a right click
  // shows it; false when no layer is there. Pos is in the viewport's pixels.
  bool ShowLayerMenu(const QPoint& Pos);

 protected:
  void DoPropertyChange(TProperty* Prop, bool StateClicked) override;
  void contextMenuEvent(QContextMenuEvent* Event) override;

 private:
  THostApplication* FApp;
  TFrameworkMapView* FView;
  QString FShown;
};

}  // namespace tavex::host
