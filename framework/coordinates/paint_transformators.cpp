/*
 * Stores the view parameters of the paint transformators and passes what depends on the model on
 * to a borrowed transformator. The constructors only call Setup, and the overloads taking a main
 * transformator read its view once, through its virtual getters. TPaintTransformator also keeps
 * the pointer, so its steps, flat unit and rotation follow later changes of the main one while its
 * view does not, until Setup is called again.
 */
#include "framework/coordinates/paint_transformators.h"

namespace tavex {

// ---------------------------------------------------------------------------
// TPaintFlatTransformator

TPaintFlatTransformator::TPaintFlatTransformator(const TFlatPoint& AViewOrigin, double AViewScale, double AScaleXY,
                                                 double ASizeFactor, TModelUnit AFlatUnit) {
  Setup(AViewOrigin, AViewScale, AScaleXY, ASizeFactor, AFlatUnit);
}

TPaintFlatTransformator::TPaintFlatTransformator(const TRect& ADeviceRect, const TFlatPoint& AViewOrigin,
                                                 double AViewScale, double AScaleXY, double ASizeFactor,
                                                 TModelUnit AFlatUnit) {
  Setup(ADeviceRect, AViewOrigin, AViewScale, AScaleXY, ASizeFactor, AFlatUnit);
}

// With nil the fields keep their zero defaults and the unit stays muUnknown.
TPaintFlatTransformator::TPaintFlatTransformator(const TCoordinateTransformator* AMainTransformator) {
  Setup(AMainTransformator);
}

// Printing is not among the parameters and keeps its earlier value.
void TPaintFlatTransformator::Setup(const TRect& ADeviceRect, const TFlatPoint& AViewOrigin, double AViewScale,
                                    double AScaleXY, double ASizeFactor, TModelUnit AFlatUnit) {
  FDeviceRect = ADeviceRect;
  FViewOrigin = AViewOrigin;
  FViewScale = AViewScale;
  FScaleXY = AScaleXY;
  FSizeFactor = ASizeFactor;
  FFlatUnit = AFlatUnit;
}

void TPaintFlatTransformator::Setup(const TFlatPoint& AViewOrigin, double AViewScale, double AScaleXY,
                                    double ASizeFactor, TModelUnit AFlatUnit) {
  // A device rectangle set earlier is replaced too, not kept.
  Setup(TRect{0, 0, 0, 0}, AViewOrigin, AViewScale, AScaleXY, ASizeFactor, AFlatUnit);
}

void TPaintFlatTransformator::Setup(const TCoordinateTransformator* AMainTransformator) {
  if (!AMainTransformator) return;
  // Only the view is taken: this class holds no pointer to the main transformator, so neither its
  // steps nor its flat unit carry over.
  Setup(AMainTransformator->DeviceRect(), AMainTransformator->ViewOrigin(), AMainTransformator->ViewScale(),
        AMainTransformator->ScaleXY(), AMainTransformator->SizeFactor(), muUnknown);
  SetPrinting(AMainTransformator->Printing());
}

// ---------------------------------------------------------------------------
// TCustomPaintTransformator

TCustomPaintTransformator::TCustomPaintTransformator(const TRect& ADeviceRect, const TFlatPoint& AViewOrigin,
                                                     double AViewScale, double AScaleXY, double ASizeFactor) {
  Setup(ADeviceRect, AViewOrigin, AViewScale, AScaleXY, ASizeFactor);
}

void TCustomPaintTransformator::Setup(const TRect& ADeviceRect, const TFlatPoint& AViewOrigin, double AViewScale,
                                      double AScaleXY, double ASizeFactor) {
  FDeviceRect = ADeviceRect;
  FViewOrigin = AViewOrigin;
  FViewScale = AViewScale;
  FScaleXY = AScaleXY;
  FSizeFactor = ASizeFactor;
}

// Printing is set apart because Setup does not carry it. The chain of a derived class is left to
// that class.
void TCustomPaintTransformator::TakeView(const TCoordinateTransformator* Main) {
  if (!Main) return;
  Setup(Main->DeviceRect(), Main->ViewOrigin(), Main->ViewScale(), Main->ScaleXY(), Main->SizeFactor());
  SetPrinting(Main->Printing());
}

// ---------------------------------------------------------------------------
// TPaintTransformator

TPaintTransformator::TPaintTransformator(const TRect& ADeviceRect, const TFlatPoint& AViewOrigin, double AViewScale,
                                         double AScaleXY, double ASizeFactor,
                                         const TCoordinateTransformator* AModelFlatTransformator) {
  Setup(ADeviceRect, AViewOrigin, AViewScale, AScaleXY, ASizeFactor, AModelFlatTransformator);
}

TPaintTransformator::TPaintTransformator(const TCoordinateTransformator* AMainTransformator) {
  Setup(AMainTransformator);
}

// Replaces view and chain together, so nullptr here drops a chain borrowed before. The
// five-argument Setup, visible through the using declaration, changes the view alone and keeps the
// chain.
void TPaintTransformator::Setup(const TRect& ADeviceRect, const TFlatPoint& AViewOrigin, double AViewScale,
                                double AScaleXY, double ASizeFactor,
                                const TCoordinateTransformator* AModelFlatTransformator) {
  TCustomPaintTransformator::Setup(ADeviceRect, AViewOrigin, AViewScale, AScaleXY, ASizeFactor);
  // The chain must not lead back to this object: FlatUnit, GetModelFlatSteps and
  // RotationModelToDevice would then call themselves without end.
  FModelFlatTransformator = AModelFlatTransformator;
}

void TPaintTransformator::Setup(const TCoordinateTransformator* AMainTransformator) {
  if (!AMainTransformator) return;
  TakeView(AMainTransformator);
  FModelFlatTransformator = AMainTransformator;
}

// Without a chain List is left as it came, with nothing added.
void TPaintTransformator::GetModelFlatSteps(TTransformationStepList& List) const {
  if (FModelFlatTransformator) FModelFlatTransformator->GetModelFlatSteps(List);
}

TModelUnit TPaintTransformator::FlatUnit() const {
  return FModelFlatTransformator ? FModelFlatTransformator->FlatUnit() : muMeters;
}

// The angle is the borrowed transformator's whole answer, so nothing of this object's own view
// enters it. Without a chain the angle comes back unchanged.
double TPaintTransformator::RotationModelToDevice(const TModelPoint& ModelPoint, double Rotation) const {
  return FModelFlatTransformator ? FModelFlatTransformator->RotationModelToDevice(ModelPoint, Rotation) : Rotation;
}

}  // namespace tavex
