#pragma once
// Transformators that hold their view parameters in fields of their own, so
// drawing code can paint into a bitmap, a page or a preview with a view of
// its own while reusing the conversions of the base. All fields are zero
// after construction without arguments (so every flat point maps to device
// (0, 0) until Setup).

#include "framework/coordinates/transformator.h"

namespace tavex {

// Paints data already in flat coordinates, with a flat unit of its own.
class TPaintFlatTransformator : public TCoordinateTransformator {
 public:
  TPaintFlatTransformator() = default;
  TPaintFlatTransformator(const TFlatPoint& AViewOrigin, double AViewScale, double AScaleXY, double ASizeFactor,
                          TModelUnit AFlatUnit);
  TPaintFlatTransformator(const TRect& ADeviceRect, const TFlatPoint& AViewOrigin, double AViewScale,
                          double AScaleXY, double ASizeFactor, TModelUnit AFlatUnit);
  explicit TPaintFlatTransformator(const TCoordinateTransformator* AMainTransformator);

  void Setup(const TRect& ADeviceRect, const TFlatPoint& AViewOrigin, double AViewScale, double AScaleXY,
             double ASizeFactor, TModelUnit AFlatUnit);
  // The device rectangle becomes (0, 0, 0, 0).
  void Setup(const TFlatPoint& AViewOrigin, double AViewScale, double AScaleXY, double ASizeFactor,
             TModelUnit AFlatUnit);
  // Takes the main transformator's view and Printing; the flat unit becomes
  // muUnknown. A nil argument changes nothing.
  void Setup(const TCoordinateTransformator* AMainTransformator);

  TRect DeviceRect() const override { return FDeviceRect; }
  TFlatPoint ViewOrigin() const override { return FViewOrigin; }
  double ViewScale() const override { return FViewScale; }
  double ScaleXY() const override { return FScaleXY; }
  double SizeFactor() const override { return FSizeFactor; }
  TModelUnit FlatUnit() const override { return FFlatUnit; }

 private:
  TRect FDeviceRect{0, 0, 0, 0};
  TFlatPoint FViewOrigin{0, 0};
  double FViewScale = 0;
  double FScaleXY = 0;
  double FSizeFactor = 0;
  TModelUnit FFlatUnit = muUnknown;
};

// The view fields without a flat unit: a base for transformators that
// supply their own steps.
class TCustomPaintTransformator : public TCoordinateTransformator {
 public:
  TCustomPaintTransformator() = default;
  TCustomPaintTransformator(const TRect& ADeviceRect, const TFlatPoint& AViewOrigin, double AViewScale,
                            double AScaleXY, double ASizeFactor);

  void Setup(const TRect& ADeviceRect, const TFlatPoint& AViewOrigin, double AViewScale, double AScaleXY,
             double ASizeFactor);
  void SetDeviceRect(const TRect& Rect) { FDeviceRect = Rect; }

  TRect DeviceRect() const override { return FDeviceRect; }
  TFlatPoint ViewOrigin() const override { return FViewOrigin; }
  double ViewScale() const override { return FViewScale; }
  double ScaleXY() const override { return FScaleXY; }
  double SizeFactor() const override { return FSizeFactor; }

 protected:
  // Copies the view of Main (nil: nothing).
  void TakeView(const TCoordinateTransformator* Main);

 private:
  TRect FDeviceRect{0, 0, 0, 0};
  TFlatPoint FViewOrigin{0, 0};
  double FViewScale = 0;
  double FScaleXY = 0;
  double FSizeFactor = 0;
};

// A view of its own over the steps, flat unit and rotation of another
// transformator (not owned; the caller keeps it alive). The chain is asked
// of it at every conversion.
class TPaintTransformator : public TCustomPaintTransformator {
 public:
  TPaintTransformator() = default;
  TPaintTransformator(const TRect& ADeviceRect, const TFlatPoint& AViewOrigin, double AViewScale, double AScaleXY,
                      double ASizeFactor, const TCoordinateTransformator* AModelFlatTransformator);
  explicit TPaintTransformator(const TCoordinateTransformator* AMainTransformator);

  using TCustomPaintTransformator::Setup;
  void Setup(const TRect& ADeviceRect, const TFlatPoint& AViewOrigin, double AViewScale, double AScaleXY,
             double ASizeFactor, const TCoordinateTransformator* AModelFlatTransformator);
  // Takes the main transformator's view and Printing and borrows its steps.
  // A nil argument changes nothing.
  void Setup(const TCoordinateTransformator* AMainTransformator);

  const TCoordinateTransformator* ModelFlatTransformator() const { return FModelFlatTransformator; }

  void GetModelFlatSteps(TTransformationStepList& List) const override;
  // muMeters without a model-flat transformator.
  TModelUnit FlatUnit() const override;
  double RotationModelToDevice(const TModelPoint& ModelPoint, double Rotation) const override;

 private:
  const TCoordinateTransformator* FModelFlatTransformator = nullptr;
};

}  // namespace tavex
