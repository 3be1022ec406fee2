#pragma once
// The calculator over a vector layer's dataset of one figure kind: the
// fields of a figure are the variables of an expression, and aggregates
// ("#Sum(...)") take the records the request style accepts (all, the
// selected or the unselected figures).

#include <cstdint>

#include "core/calculator/dataset_calculator.h"

namespace tavex {

class TFigure;
class TVectorLayer;

enum TLayerRequestStyle { lrsNewSet, lrsFromSet, lrsAppend, lrsRemove };

class TLayerCalculator : public TCustomDatasetCalculator {
 public:
  TLayerCalculator() = default;

  TVectorLayer* Layer() const { return FLayer; }
  // Another layer or kind drops the dataset taken so far.
  void SetLayer(TVectorLayer* Value);
  int32_t DefId() const { return FDefId; }
  void SetDefId(int32_t Value);
  TLayerRequestStyle Style() const { return FStyle; }
  void SetStyle(TLayerRequestStyle Value) { FStyle = Value; }

  // Takes the layer's dataset of the kind when none is set (a closed one
  // when the layer has none), then evaluates.
  void Calculate() override;
  // The dataset moves to the figure.
  void SetFigure(TFigure* Figure);

 protected:
  // lrsNewSet: every record; lrsFromSet, lrsRemove: selected figures;
  // lrsAppend: unselected ones.
  bool AcceptRecord() override;

 private:
  void TakeDataset();
  TVectorLayer* FLayer = nullptr;
  int32_t FDefId = -1;
  TLayerRequestStyle FStyle = lrsNewSet;
};

}  // namespace tavex
