#pragma once
// The legend of a map: a property tree over the legend nodes of the active
// page's layers (folders, layers and the renderers of vector layers). A
// layer's check box shows or hides it, a renderer's check box goes to its
// layer; a double click on a layer makes it the page's active layer, and
// on a renderer opens its layer's renderer editor. The buttons and warning
// icons of the nodes are the layers' own.

#include "controls/inspector/property_tree.h"

namespace tavex {

class ICompositionContainer;
class TCompositionLayer;
class TLayeredComposition;

class TLegendWindow : public TPropertyTree {
 public:
  explicit TLegendWindow(QWidget* Parent = nullptr);
  ~TLegendWindow() override;

  TLayeredComposition* Composition() const { return FComposition; }
  // Shows the legend of Value's active page (nil: empty).
  void SetComposition(TLayeredComposition* Value);
  // The map window whose view the warning icons judge; nil when none.
  ICompositionContainer* MapWindow() const { return FMapWindow; }
  void SetMapWindow(ICompositionContainer* Value) { FMapWindow = Value; }
  // Fills the tree again from the layers.
  void Refill();
  // The layer whose node holds Prop (the node itself or a row under it).
  TCompositionLayer* LayerOf(TProperty* Prop) const;

 protected:
  void DoPropertyChange(TProperty* Prop, bool StateClicked) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;

 private:
  TLayeredComposition* FComposition = nullptr;
  ICompositionContainer* FMapWindow = nullptr;
};

}  // namespace tavex
