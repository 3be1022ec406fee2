// The parts of the vector layer and its companion that need the map window
// itself; compiled on their own (the window's headers and the browser
// items' share enumeration names).
#include "framework/compositions/layered_composition.h"
#include "framework/coordinates/transformator.h"
#include "framework/figures/figure.h"
#include "framework/mapwindow/container.h"
#include "framework/vectors/vector_layer.h"
#include "framework/vectors/vector_layer_gui.h"

namespace tavex {

void TVectorLayer::RefreshImageForFigure(TFigure* Figure) {
  TLayeredComposition* C = Composition();
  if (!Figure || !C || C->ContainerCount() == 0) return;
  ICompositionContainer* Window = C->Containers(0);
  TCoordinateTransformator* T = Window ? Window->CurrentTransformator(this) : nullptr;
  if (!T) return;
  TRect R = T->SimpleRectModelToDevice(Figure->Bounds());
  R.Left -= 1, R.Top -= 1, R.Right += 1, R.Bottom += 1;
  if (auto* Container = dynamic_cast<TCustomContainer*>(Window))
    Container->RefreshContent(R, true, true);
  else
    Window->RefreshContent(false, false);
}

TTrackFigureCode TVectorLayerGui::GetTrackFigureType(int32_t Group, int32_t Index) {
  (void)Group, (void)Index;
  return tfPolyline;
}

}  // namespace tavex
