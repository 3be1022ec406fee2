/*
 * Forwards script calls to the projection behind the object and answers a fixed value when that
 * projection is gone. Names, kinds and units come from the class descriptor and are the same for
 * instances of one class; conversions, scales and origin come from the instance. The null test on
 * FProjection comes first in the forwarding members, because the projection's destructor clears
 * that pointer while scripts may still hold the object.
 */
#include "framework/projections/projection_automation.h"

namespace tavex {

// Clears the link without comparing it to this object, which is correct as long as Com is the sole
// creator: a second object would erase the link to the first.
TCProjection::~TCProjection() {
  if (FProjection) FProjection->FCom = nullptr;
}

QString TCProjection::Name() { return FProjection ? FProjection->ClassType()->GetName() : QString(); }

QString TCProjection::Description() {
  return FProjection ? FProjection->ClassType()->GetDescription() : QString();
}

int32_t TCProjection::ImageIndex() { return FProjection ? FProjection->ClassType()->GetImageIndex() : 0; }

bool TCProjection::HasPreview() { return FProjection && FProjection->ClassType()->HasPreview; }

QString TCProjection::ProjectionClass() {
  return FProjection ? FProjection->ClassType()->ProjectionClass : QString();
}

QString TCProjection::ProjectionType() { return FProjection ? FProjection->ClassType()->ProjectionType : QString(); }

QString TCProjection::ProjectionProps() {
  return FProjection ? FProjection->ClassType()->ProjectionProps : QString();
}

// Unwraps the interface into a plain point, converts it and wraps the result in a new object. The
// caller's point is not modified. Without a projection the result is an empty pointer, not the
// point unchanged as in the convertors.
ComPtr<IModelPoint> TCProjection::PointProject(IModelPoint* ModelPoint) {
  if (!FProjection) return {};
  return ModelPointToIntf(FProjection->PointProject(IntfToModelPoint(ModelPoint)));
}

ComPtr<IModelPoint> TCProjection::PointUnproject(IModelPoint* FlatPoint) {
  if (!FProjection) return {};
  return ModelPointToIntf(FProjection->PointUnproject(IntfToModelPoint(FlatPoint)));
}

TModelUnit TCProjection::MapUnit() { return FProjection ? FProjection->ClassType()->MapUnit : muUnknown; }

// A class with a fixed flat unit answers that whatever is passed; otherwise the argument itself
// comes back.
TModelUnit TCProjection::FlatUnit(TModelUnit AMapUnit) {
  return FProjection ? FProjection->ClassType()->GetFlatUnit(AMapUnit) : muUnknown;
}

// The neutral value here is 1, whereas the scales at a point below answer 0.
double TCProjection::MainScale() { return FProjection ? FProjection->GetMainScale() : 1; }

double TCProjection::DirectionAt(IModelPoint* ModelPoint) {
  return FProjection ? FProjection->GetDirectionAt(IntfToModelPoint(ModelPoint)) : 0;
}

double TCProjection::VertScaleAt(IModelPoint* ModelPoint) {
  return FProjection ? FProjection->GetVertScaleAt(IntfToModelPoint(ModelPoint)) : 0;
}

double TCProjection::HorzScaleAt(IModelPoint* ModelPoint) {
  return FProjection ? FProjection->GetHorzScaleAt(IntfToModelPoint(ModelPoint)) : 0;
}

double TCProjection::ScaleAt(IModelPoint* ModelPoint) {
  return FProjection ? FProjection->GetScaleAt(IntfToModelPoint(ModelPoint)) : 0;
}

double TCProjection::OriginX() { return FProjection ? FProjection->OriginX() : 0; }

// Writes straight into the live projection, so later conversions, and its hash, use the new
// origin. Without a projection the value is dropped.
void TCProjection::SetOriginX(double Value) {
  if (FProjection) FProjection->SetOriginX(Value);
}

double TCProjection::OriginY() { return FProjection ? FProjection->OriginY() : 0; }

void TCProjection::SetOriginY(double Value) {
  if (FProjection) FProjection->SetOriginY(Value);
}

const TDispatchTable& TCProjection::DispatchTable() const {
  return InterfaceDispatchTable<TCProjection, IProjection>();
}

bool TCProjection::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IProjection::IID) {
    *obj = static_cast<IProjection*>(this);
    // The cast matters: the IProjection part may lie at another address than the object itself,
    // and the caller gets an untyped pointer. Other interfaces are left to the base class.
    return true;
  }
  return TComAutoObject::GetInterface(iid, obj);
}

}  // namespace tavex
