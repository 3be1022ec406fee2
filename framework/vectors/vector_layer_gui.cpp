/*
 * Gives a vector layer's user-interface companion its default behaviour and ties it to the layer
 * class at start-up. The double-click and figure verb methods ignore their arguments and offer
 * nothing, so a companion that wants them overrides them. Clipboard support is found through
 * QueryInterface, while PlaceFigure works on the layer itself. RegisterVectorLayerProcedures has
 * to run first, as it registers the procedures that bind and unbind the companion.
 */
#include "framework/vectors/vector_layer_gui.h"

#include "framework/vectors/layer_dataset_twin.h"

#include "framework/vectors/layer_properties_form.h"

#include "core/startup/startup.h"
#include "framework/vectors/vector_layer.h"

namespace tavex {

TAVEX_DEFINE_COMPOSITION_LAYER_GUI_CLASS(TVectorLayerGui, TCompositionLayerGui)

TVectorLayer* TVectorLayerGui::VectorLayer() const { return dynamic_cast<TVectorLayer*>(Layer()); }

bool TVectorLayerGui::DblClickAction(IVectorEditWindow* Container, TFigure* Figure, TModelPoint& Pos) {
  (void)Container, (void)Figure, (void)Pos;
  return false;
}

int32_t TVectorLayerGui::GetFigureVerbCount(TFigure* Figure) {
  (void)Figure;
  return 0;
}

TMenuVerb TVectorLayerGui::GetFigureVerb(IVectorEditWindow* Container, TFigure* Figure, int32_t VerbIndex,
                                         TModelPoint& Pos) {
  (void)Container, (void)Figure, (void)VerbIndex, (void)Pos;
  return TMenuVerb{};
}

void TVectorLayerGui::ExecuteFigureVerb(IVectorEditWindow* Container, TFigure* Figure, int32_t VerbIndex,
                                        TModelPoint& Pos) {
  (void)Container, (void)Figure, (void)VerbIndex, (void)Pos;
}

IVectorLayerClipboard* TVectorLayerGui::Clipboard() {
  void* Obj = nullptr;
  if (QueryInterface(IVectorLayerClipboard::IID, &Obj) != S_OK) return nullptr;
  // The cast from void* holds only if QueryInterface stored an IVectorLayerClipboard pointer, not
  // one to the implementing class.
  return static_cast<IVectorLayerClipboard*>(Obj);
}

void TVectorLayerGui::PlaceFigure(IVectorEditWindow* Container, int32_t Group, int32_t Index, TFigure*& Figure) {
  (void)Container, (void)Group, (void)Index;
  TVectorLayer* L = VectorLayer();
  // VectorLayer() is null when the companion's layer is of another class.
  if (!L || !Figure) return;
  L->RefreshFigureRendering(Figure);
  if (L->VisibilityState() != vsAllVisible) L->SetVisibilityState(vsPartiallyVisible);
}

void StartVectorLayers() {
  RegisterLayerGui(&TVectorLayer::StaticClass(), &TVectorLayerGui::ClassInfo);
  InstallLayerPropertiesDialog();
  RegisterLayerDatasetClass();
}
void StopVectorLayers() {
  // The dialog goes before the binding, the reverse of the start order.
  UninstallLayerPropertiesDialog();
  UnregisterLayerGui(&TVectorLayer::StaticClass(), &TVectorLayerGui::ClassInfo);
}

void RegisterVectorLayerProcedures() {
  RegisterInitProcedure(&StartVectorLayers, 0);
  RegisterDoneProcedure(&StopVectorLayers, 0);
}

}  // namespace tavex
