/*
 * Fills a property tree with the legend nodes of the active page's root folder and sends edits and
 * double clicks on those nodes back to the layers. Refill rebuilds the tree from the layers, so
 * the layers hold the state and the tree just shows it. LayerOf links the two sides by finding the
 * layer behind a row, and both event handlers rely on it. The composition and the map window are
 * plain pointers the window does not own.
 */
#include "framework/vectors/legend_window.h"

#include <QMouseEvent>
#include <QTimer>

#include "controls/properties/properties.h"
#include "framework/compositions/composition.h"
#include "framework/compositions/composition_page.h"
#include "framework/compositions/folder_layers.h"
#include "framework/compositions/layer_gui.h"
#include "framework/compositions/layered_composition.h"
#include "framework/vectors/renderers.h"

namespace tavex {

namespace {

TFolderLayer* ActiveRoot(TLayeredComposition* C) {
  TCompositionPage* Page = C ? C->ActivePage() : nullptr;
  return Page ? Page->Layers() : nullptr;
}

// Climbs from the property's list to the property owning that list, then to the list holding that
// one, until a list has no owner. The top list leads to a window only when it belongs to a tree.
TLegendWindow* LegendOf(TProperty* Prop) {
  TProperties* List = Prop ? Prop->Owner() : nullptr;
  while (List && List->Owner()) List = List->Owner()->Owner();
  auto* Tree = dynamic_cast<TTreeProperties*>(List);
  return Tree ? dynamic_cast<TLegendWindow*>(Tree->PropertyTree()) : nullptr;
}

}  // namespace

TLegendWindow::TLegendWindow(QWidget* Parent) : TPropertyTree(Parent) {
  SetReadOnly(false);
  // The warning icons judge the view of the map window of their legend.
  LegendTransformatorHook() = [](TProperty* Prop) -> TCoordinateTransformator* {
    // The lambda captures no window, so it stays usable when several legends exist or one is
    // destroyed; the window is found from the property on each call.
    TLegendWindow* W = LegendOf(Prop);
    return W && W->MapWindow() ? W->MapWindow()->CurrentTransformator(W->LayerOf(Prop)) : nullptr;
  };
}

TLegendWindow::~TLegendWindow() = default;

void TLegendWindow::SetComposition(TLayeredComposition* Value) {
  FComposition = Value;
  Refill();
}

void TLegendWindow::Refill() {
  TTreeProperties* P = Properties();
  P->BeginUpdate();
  // Cleared before the root is looked up, so a null composition or page leaves an empty tree.
  P->Clear();
  if (TFolderLayer* Root = ActiveRoot(FComposition)) Root->GetLegendProperties(P, false);
  P->EndUpdate(true);
}

TCompositionLayer* TLegendWindow::LayerOf(TProperty* Prop) const {
  TFolderLayer* Root = ActiveRoot(FComposition);
  // The walk goes from the row outwards, so a row under nested nodes gets its nearest layer.
  for (TProperty* P = Prop; P && Root; P = P->Parent())
    if (TCompositionLayer* L = LegendPropertyLayer(Root, P)) return L;
  return nullptr;
}

void TLegendWindow::DoPropertyChange(TProperty* Prop, bool StateClicked) {
  TPropertyTree::DoPropertyChange(Prop, StateClicked);
  TFolderLayer* Root = ActiveRoot(FComposition);
  if (!Prop || !Root) return;
  // A layer's own node sets its visibility and then informs the parent folder; a row further down
  // goes to the layer that holds it.
  if (TCompositionLayer* L = LegendPropertyLayer(Root, Prop)) {
    L->SetVisible(Prop->AsBoolean());
    if (TFolderLayer* Parent = L->Parent()) Parent->SetLegendProperty(Prop, StateClicked);
  } else if (TCompositionLayer* Owner = LayerOf(Prop)) {
    Owner->SetLegendProperty(Prop, StateClicked);
  } else {
    return;
  }
  FComposition->RefreshContainers();
  // The nodes below change their enabled state: filled again once the
  // tree is done with this change.
  QTimer::singleShot(0, this, [this] { Refill(); });
}

void TLegendWindow::mouseDoubleClickEvent(QMouseEvent* Event) {
  const QPoint P = Event->position().toPoint();
  TProperty* Prop = FindPropertyAt(P.x(), P.y());
  TPropertyMouseHitTest Hit = phtOnLabel;
  TFolderLayer* Root = ActiveRoot(FComposition);
  if (!Prop || !Root || !MapHitTest(HitTest(P), Hit)) {
    TPropertyTree::mouseDoubleClickEvent(Event);
    return;
  }
  // Layer nodes are tried first. Once handled, the tree is refilled and Prop is not used again.
  if (LayerLegendDoubleClick(Root, Prop, Hit, Event->button())) {
    Refill();
    return;
  }
  const bool RendererRow = Prop->Id() == RendererLegendPicturePropertyId() ||
                           (Prop->Id() == RendererLegendPropertyId() && Prop->Id2() == 0);
  if (RendererRow && Event->button() == Qt::LeftButton && (Hit == phtOnLabel || Hit == phtOnRight))
    if (TCompositionLayer* L = LayerOf(Prop))
      if (TCompositionLayerGui* Gui = L->Gui()) {
        Gui->EditRenderer(Prop->Id3(), Prop->Id4(), P.x(), P.y());
        return;
      }
  TPropertyTree::mouseDoubleClickEvent(Event);
}

}  // namespace tavex
