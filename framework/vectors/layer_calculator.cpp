/*
 * Evaluates expressions over a layer's dataset, which is fetched at first need, kept between
 * calculations and dropped when the layer or kind changes.
 */
#include "framework/vectors/layer_calculator.h"

#include "framework/figures/figure.h"
#include "framework/vectors/layer_dataset.h"
#include "framework/vectors/vector_layer.h"

namespace tavex {

void TLayerCalculator::SetLayer(TVectorLayer* Value) {
  if (Value == FLayer) return;
  SetDatasetPointer(nullptr);
  FLayer = Value;
}

void TLayerCalculator::SetDefId(int32_t Value) {
  if (Value == FDefId) return;
  SetDatasetPointer(nullptr);
  FDefId = Value;
}

void TLayerCalculator::TakeDataset() {
  if (!Dataset() && FLayer) SetDatasetPointer(FLayer->Dataset(FDefId, false));
}

void TLayerCalculator::Calculate() {
  TakeDataset();
  TCustomDatasetCalculator::Calculate();
}

void TLayerCalculator::SetFigure(TFigure* Figure) {
  TakeDataset();
  // TLayerDataset::SetFigure raises on a closed dataset, so a closed one is passed over here.
  if (auto* D = dynamic_cast<TLayerDataset*>(Dataset()); D && D->Active()) D->SetFigure(Figure);
}

bool TLayerCalculator::AcceptRecord() {
  if (FStyle == lrsNewSet) return true;
  auto* D = dynamic_cast<TLayerDataset*>(Dataset());
  TFigure* Figure = D ? D->GetFigure() : nullptr;
  // A record without a figure is refused in all styles but lrsNewSet, which accepts before
  // looking.
  if (!Figure) return false;
  return FStyle == lrsAppend ? !Figure->Selected() : Figure->Selected();
}

}  // namespace tavex
