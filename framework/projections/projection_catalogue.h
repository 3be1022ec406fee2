#pragma once
// The catalogue of the projections the program offers, in the order every
// list of projections shows them, and the step that puts a projection into
// a transformator's model-to-flat chain.

#include <QList>

#include "framework/coordinates/transformator.h"
#include "framework/projections/projection.h"

namespace tavex {

// The built-in classes in registration order; the registry starts with them.
QList<TProjectionClass> ProjectionCatalogue();

// A projection as one step of the model-to-flat chain. Never affine: even
// the affine projections divide by their third row.
class TProjectionTransformationStep : public TTransformationStep {
 public:
  explicit TProjectionTransformationStep(TProjection* AProjection = nullptr) : FProjection(AProjection) {}
  // Not owned; null copies the points through.
  TProjection* Projection() const { return FProjection; }
  void SetProjection(TProjection* Value) { FProjection = Value; }

  void ModelToFlat(int32_t PointNumber, const TDoublePoint* Source, TDoublePoint* Dest) override;
  void FlatToModel(int32_t PointNumber, const TDoublePoint* Source, TDoublePoint* Dest) override;
  bool IsAffine() override { return false; }
  // The projection's hash; the null GUID without a projection.
  TGUID CalcHash() override;

 private:
  TProjection* FProjection;
};

}  // namespace tavex
