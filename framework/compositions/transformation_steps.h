#pragma once
// What compositions and layers add to a view's chain of model-to-flat
// steps: the composition's axes step (orientation of the model axes, then a
// rotation), a layer's projection step and affine step, the layer's affine
// adjustment itself and the layer's clip region.

#include <QString>
#include <memory>

#include "framework/coordinates/affines.h"
#include "framework/coordinates/transformator.h"
#include "framework/shapes/clip_regions.h"

namespace tavex {

class TComposition;
class TCompositionLayer;

// Model → axes conversion → rotation → flat, and back in reverse order.
// With standard axes and no rotation the composition adds no step at all.
class TCompositionTransformationStep : public TTransformationStep {
 public:
  // A rotation at most this far from zero is no rotation.
  static constexpr double kZeroRotation = 1e-12;

  explicit TCompositionTransformationStep(TComposition* AComposition);

  TCompositionTransformationStep* it() { return this; }
  TComposition* Composition() const { return FComposition; }
  // Written by the composition's rotation setter: the cosine and sine of
  // its SystemAxesRotation.
  void SetRotation(double ACos, double ASin) {
    FSystemAxesRotationCos = ACos;
    FSystemAxesRotationSin = ASin;
  }
  double SystemAxesRotationCos() const { return FSystemAxesRotationCos; }
  double SystemAxesRotationSin() const { return FSystemAxesRotationSin; }

  void ModelToFlat(int32_t PointNumber, const TDoublePoint* Source, TDoublePoint* Dest) override;
  void FlatToModel(int32_t PointNumber, const TDoublePoint* Source, TDoublePoint* Dest) override;
  // The axes conversion of the angle plus the rotation; Point is not used.
  double DirectionModelToFlat(const TModelPoint& Point, double Rotation) override;
  // The exact inverse: the rotation taken off, then the axes conversion
  // undone.
  double DirectionFlatToModel(const TModelPoint& Point, double Rotation) override;
  bool IsMirror() override;
  // The axes and the rotation, so a cache keyed by the chain's hash sees a
  // turn of the axes.
  TGUID CalcHash() override;

 private:
  TSystemAxes Axes() const;
  double Rotation() const;

  TComposition* FComposition;
  double FSystemAxesRotationCos = 0;
  double FSystemAxesRotationSin = 0;
};

// The inverse of ConvertAngleAxes: a direction in the standard axes given
// in the orientation Axes (not normalised).
double ConvertAngleStandardToAxes(TSystemAxes Axes, double Angle);

// A step that belongs to a layer (not owned).
class TLayerTransformationStep : public TTransformationStep {
 public:
  explicit TLayerTransformationStep(TCompositionLayer* ALayer) : FLayer(ALayer) {}
  TCompositionLayer* Layer() const { return FLayer; }

 protected:
  TCompositionLayer* FLayer;
};

// The layer's projection when it has a valid one, else a plain copy.
class TLayerProjectionTransformationStep : public TLayerTransformationStep {
 public:
  using TLayerTransformationStep::TLayerTransformationStep;

  void ModelToFlat(int32_t PointNumber, const TDoublePoint* Source, TDoublePoint* Dest) override;
  void FlatToModel(int32_t PointNumber, const TDoublePoint* Source, TDoublePoint* Dest) override;
  bool IsAffine() override { return false; }
};

// The layer's affine adjustment.
class TLayerAffineTransformationStep : public TLayerTransformationStep {
 public:
  using TLayerTransformationStep::TLayerTransformationStep;

  void ModelToFlat(int32_t PointNumber, const TDoublePoint* Source, TDoublePoint* Dest) override;
  void FlatToModel(int32_t PointNumber, const TDoublePoint* Source, TDoublePoint* Dest) override;
};

// A layer's affine adjustment: any change of a parameter marks the layer's
// composition modified.
class TCompositionLayerAffine : public TAffineTransformation {
 public:
  explicit TCompositionLayerAffine(TCompositionLayer* ALayer) : FLayer(ALayer) {}
  TCompositionLayer* Layer() const { return FLayer; }

 protected:
  void Changed() override;

 private:
  TCompositionLayer* FLayer;
};

// A layer's clip region: its changes reach the layer as ccObject (through
// the layer's first sink), and an untitled region is named after its layer.
class TLayerClipRegion : public TClipRegion {
 public:
  // ALayer may be nil (a region not bound to a layer).
  explicit TLayerClipRegion(TCompositionLayer* ALayer);
  // The base copy; a copy of a layer's region keeps that layer.
  static std::unique_ptr<TLayerClipRegion> CreateCopy(TClipRegion* AClipRegion);

  TCompositionLayer* Layer() const { return FLayer; }
  // The stored title; untitled: "Зона отсечения карты" for the root folder
  // of a page, else "Зона отсечения слоя "<caption>"".
  QString GetTitle() override;

 private:
  // A copy keeps its layer for the title but reports to nobody.
  TLayerClipRegion(TCompositionLayer* ALayer, IObjectEvents* AEvents);

  TCompositionLayer* FLayer;
};

}  // namespace tavex
