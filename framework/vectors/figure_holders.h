#pragma once
// Windows that keep figures of a layer by pointer (the edited figures, the
// figure under the popup menu) implement IFigureHolder; a layer that frees a
// figure tells every window of its composition first, so none keeps a
// dangling pointer.

#include "framework/compositions/layered_composition.h"
#include "framework/vectors/vector_layer.h"

namespace tavex {

class IFigureHolder {
 public:
  virtual ~IFigureHolder() = default;
  // Figure of Layer is about to be freed: forget it.
  virtual void FigureFreeing(TVectorLayer* Layer, TFigure* Figure) = 0;
};

// Called by a layer before it frees Figure.
inline void TellWindowsFigureFreeing(TVectorLayer* Layer, TFigure* Figure) {
  TComposition* C = Layer ? Layer->Composition() : nullptr;
  if (!C || !Figure) return;
  for (int32_t i = 0; i < C->ContainerCount(); ++i)
    if (auto* H = dynamic_cast<IFigureHolder*>(C->Containers(i))) H->FigureFreeing(Layer, Figure);
}

}  // namespace tavex
