/*
 * Puts a reference-counted automation object in front of a native coordinate transformator so that
 * scripts can query it and convert through it. A call on the object reads its interface arguments
 * into native values, runs the native operation and wraps any geometry result in a new value
 * object. Com creates the object on demand and both sides then hold plain pointers to each other,
 * which the two destructors clear, so either side may go first. TransformatorFromIntf is the way
 * back, from an interface pointer to the native transformator, by means of a private interface id.
 */
#include "framework/coordinates/transformator_automation.h"

namespace tavex {

namespace {

// Answered by TCTransformator alone, so a caller can tell this program's
// object from a script's own implementation of the interface.
constexpr TGUID IID_TCTransformatorSelf = "{B3C6F1A2-5D7E-4F80-9A1B-2C3D4E5F6071}"_guid;

}  // namespace

// The returned ComPtr is what keeps the object alive, because FCom takes no reference. When the
// last holder lets go, ~TCTransformator clears FCom and the next call here builds a fresh object.
ComPtr<ICoordinateTransformator> TCoordinateTransformator::Com() {
  if (FCom) return ComPtr<ICoordinateTransformator>(FCom);
  ComPtr<TCTransformator> object = MakeComObject<TCTransformator>(this);
  FCom = object.get();
  return object;
}

// Scripts may still hold the object at this point. Clearing its back pointer makes their later
// calls take the neutral branch instead of reaching a destroyed transformator.
TCoordinateTransformator::~TCoordinateTransformator() {
  if (FCom) FCom->FTransformator = nullptr;
}

// Skipped when already detached, as the native side is gone by then. Otherwise FCom must be
// cleared, or Com would hand out a deleted object.
TCTransformator::~TCTransformator() {
  if (FTransformator) FTransformator->FCom = nullptr;
}

ComPtr<IRect> TCTransformator::DeviceRect() {
  if (!FTransformator) return {};
  return RectToIntf(FTransformator->DeviceRect());
}

ComPtr<IPoint> TCTransformator::DeviceOrigin() {
  if (!FTransformator) return {};
  return PointToIntf(FTransformator->DeviceOrigin());
}

ComPtr<IModelPoint> TCTransformator::ViewOrigin() {
  if (!FTransformator) return {};
  return ModelPointToIntf(FTransformator->ViewOrigin());
}

// A detached object answers as an unscaled, affine, unmirrored view would: the scale and size
// factor are 1, IsAffine is true and IsMirror is false.
double TCTransformator::ViewScale() { return FTransformator ? FTransformator->ViewScale() : 1; }

TModelUnit TCTransformator::FlatUnit() { return FTransformator ? FTransformator->FlatUnit() : muUnknown; }

double TCTransformator::SizeFactor() { return FTransformator ? FTransformator->SizeFactor() : 1; }

ComPtr<IModelRect> TCTransformator::ViewRect() {
  if (!FTransformator) return {};
  return ModelRectToIntf(FTransformator->ViewModelRect());
}

bool TCTransformator::IsAffine() { return FTransformator ? FTransformator->IsAffine() : true; }

bool TCTransformator::IsMirror() { return FTransformator ? FTransformator->IsMirror() : false; }

// A nil point gives the angle back unchanged, just as a detached object does. The native operation
// takes the point first and the angle second, the reverse of the interface order.
double TCTransformator::RotationModelToDevice(double Rotation, IModelPoint* ModelPoint) {
  if (!FTransformator || !ModelPoint) return Rotation;
  return FTransformator->RotationModelToDevice(IntfToModelPoint(ModelPoint), Rotation);
}

// The point and rectangle members: nil in, or no transformator, is nil out.
#define TAVEX_TRF_CONVERT(Result, Member, Arg, Read, Wrap, Operation) \
  ComPtr<Result> TCTransformator::Member(Arg* Value) {               \
    if (!FTransformator || !Value) return {};                        \
    return Wrap(FTransformator->Operation(Read(Value)));             \
  }

// Arg and Read must fit the operation's input, Result and Wrap its output. PointModelToDevice, for
// example, reads with IntfToModelPoint and wraps with PointToIntf, because device points are
// IPoint while model, flat and surface points share IModelPoint.
TAVEX_TRF_CONVERT(IModelPoint, PointModelToFlat, IModelPoint, IntfToModelPoint, ModelPointToIntf, PointModelToFlat)
TAVEX_TRF_CONVERT(IModelPoint, PointFlatToModel, IModelPoint, IntfToModelPoint, ModelPointToIntf, PointFlatToModel)
TAVEX_TRF_CONVERT(IModelPoint, PointModelToSurface, IModelPoint, IntfToModelPoint, ModelPointToIntf,
                  PointModelToSurface)
TAVEX_TRF_CONVERT(IModelPoint, PointSurfaceToModel, IModelPoint, IntfToModelPoint, ModelPointToIntf,
                  PointSurfaceToModel)
TAVEX_TRF_CONVERT(IPoint, PointModelToDevice, IModelPoint, IntfToModelPoint, PointToIntf, PointModelToDevice)
TAVEX_TRF_CONVERT(IModelPoint, PointDeviceToModel, IPoint, IntfToPoint, ModelPointToIntf, PointDeviceToModel)
TAVEX_TRF_CONVERT(IModelPoint, PointFlatToSurface, IModelPoint, IntfToModelPoint, ModelPointToIntf,
                  PointFlatToSurface)
TAVEX_TRF_CONVERT(IModelPoint, PointSurfaceToFlat, IModelPoint, IntfToModelPoint, ModelPointToIntf,
                  PointSurfaceToFlat)
TAVEX_TRF_CONVERT(IPoint, PointFlatToDevice, IModelPoint, IntfToModelPoint, PointToIntf, PointFlatToDevice)
TAVEX_TRF_CONVERT(IModelPoint, PointDeviceToFlat, IPoint, IntfToPoint, ModelPointToIntf, PointDeviceToFlat)
TAVEX_TRF_CONVERT(IModelRect, RectFlatToSurface, IModelRect, IntfToModelRect, ModelRectToIntf, RectFlatToSurface)
TAVEX_TRF_CONVERT(IModelRect, RectSurfaceToFlat, IModelRect, IntfToModelRect, ModelRectToIntf, RectSurfaceToFlat)
TAVEX_TRF_CONVERT(IRect, RectFlatToDevice, IModelRect, IntfToModelRect, RectToIntf, RectFlatToDevice)
TAVEX_TRF_CONVERT(IModelRect, RectDeviceToFlat, IRect, IntfToRect, ModelRectToIntf, RectDeviceToFlat)
TAVEX_TRF_CONVERT(IModelRect, SimpleRectModelToFlat, IModelRect, IntfToModelRect, ModelRectToIntf,
                  SimpleRectModelToFlat)
TAVEX_TRF_CONVERT(IModelRect, SimpleRectFlatToModel, IModelRect, IntfToModelRect, ModelRectToIntf,
                  SimpleRectFlatToModel)
TAVEX_TRF_CONVERT(IModelParallelogram, FlatRectToModelParallelogram, IModelRect, IntfToModelRect,
                  ModelParallelogramToIntf, FlatRectToModelParallelogram)
#undef TAVEX_TRF_CONVERT

bool TCTransformator::Printing() { return FTransformator ? FTransformator->Printing() : false; }

// The native operation wants a place to measure at and the interface passes none, so the distance
// is taken at device point (0, 0).
double TCTransformator::DistanceDeviceToModel(double Distance) {
  return FTransformator ? FTransformator->DistanceDeviceToModel(TPoint{0, 0}, Distance) : Distance;
}

double TCTransformator::DistanceModelToDevice(double Distance) {
  return FTransformator ? FTransformator->DistanceModelToDevice(TModelPoint{0, 0}, Distance) : Distance;
}

// The native function is static, so the pointer is tested only to choose between its value and the
// detached answer of 1.
double TCTransformator::DeltaDevicePixels() {
  return FTransformator ? TCoordinateTransformator::DeltaDevicePixels() : 1;
}

double TCTransformator::DeltaFlatPixels() { return FTransformator ? FTransformator->DeltaFlatPixels() : 1; }

double TCTransformator::DeltaModelPixels() { return FTransformator ? FTransformator->DeltaModelPixels() : 1; }

const TDispatchTable& TCTransformator::DispatchTable() const {
  return InterfaceDispatchTable<TCTransformator, ICoordinateTransformator>();
}

// The pointer stored for an id must have the exact type the asker will cast back to, since void*
// carries no adjustment between base classes.
bool TCTransformator::GetInterface(const TGUID& iid, void** obj) {
  if (iid == ICoordinateTransformator::IID) {
    *obj = static_cast<ICoordinateTransformator*>(this);
    return true;
  }
  if (iid == IID_TCTransformatorSelf) {
    *obj = this;
    return true;
  }
  return TComAutoObject::GetInterface(iid, obj);
}

TCoordinateTransformator* TransformatorFromIntf(ICoordinateTransformator* Intf) {
  if (!Intf) return nullptr;
  void* self = nullptr;
  // A foreign implementation does not know the private id, so its query fails and the answer is
  // nil.
  if (Failed(Intf->QueryInterface(IID_TCTransformatorSelf, &self)) || !self) return nullptr;
  auto* object = static_cast<TCTransformator*>(self);
  TCoordinateTransformator* result = object->Transformator();
  // Balances the reference the successful query added. The result carries no reference of its own
  // and is usable only while the native transformator lives.
  object->Release();
  return result;
}

}  // namespace tavex
