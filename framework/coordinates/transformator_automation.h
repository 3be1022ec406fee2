/*
 * Declares the dispatch interface of a coordinate transformator and the class that implements it
 * by forwarding to a native one. One macro list describes the interface members, and the interface
 * is generated from it, while TCTransformator spells out matching overrides by hand. Native code
 * gets the interface from the transformator's Com and turns an interface back into a native
 * pointer with TransformatorFromIntf. Callers must be ready for empty object results, which come
 * from a nil argument as well as from a detached object.
 */
#pragma once
// The coordinate transformator as scripts and plug-ins see it:
// ICoordinateTransformator ("Преобразователь координат для вывода данных на
// устройство"). Points and rectangles cross as the geometry value objects,
// each a new unlinked copy. The object and its transformator refer to each
// other weakly; once the transformator is gone every member answers a
// neutral value. A member whose result the interface gives as an out
// parameter returns it here.

#include "framework/coordinates/geometry_values.h"
#include "framework/coordinates/transformator.h"

namespace tavex {

// Each entry gives kind, slot, id, result type, name and parameter list; the id is always the slot
// plus one, so slots 0 to 32 carry ids 1 to 33. Parameter lists stay in parentheses so that the
// comma in RotationModelToDevice's does not split the macro argument. Under COM rules an interface
// id stands for a fixed contract, so existing entries must keep their order, ids and types. A
// changed name or signature also has to be repeated in TCTransformator, where override rejects a
// mismatch.
#define TAVEX_ICOORDINATETRANSFORMATOR_MEMBERS(M)                                                        \
  M(GET, 0, 1, ComPtr<IRect>, DeviceRect, ())                                                            \
  M(GET, 1, 2, ComPtr<IPoint>, DeviceOrigin, ())                                                         \
  M(GET, 2, 3, ComPtr<IModelPoint>, ViewOrigin, ())                                                      \
  M(GET, 3, 4, double, ViewScale, ())                                                                    \
  M(GET, 4, 5, TModelUnit, FlatUnit, ())                                                                 \
  M(GET, 5, 6, double, SizeFactor, ())                                                                   \
  M(GET, 6, 7, ComPtr<IModelRect>, ViewRect, ())                                                         \
  M(GET, 7, 8, bool, IsAffine, ())                                                                       \
  M(GET, 8, 9, bool, IsMirror, ())                                                                       \
  M(METHOD, 9, 10, double, RotationModelToDevice, (double Rotation, IModelPoint * ModelPoint))           \
  M(METHOD, 10, 11, ComPtr<IModelPoint>, PointModelToFlat, (IModelPoint * ModelPoint))                   \
  M(METHOD, 11, 12, ComPtr<IModelPoint>, PointFlatToModel, (IModelPoint * FlatPoint))                    \
  M(METHOD, 12, 13, ComPtr<IModelPoint>, PointModelToSurface, (IModelPoint * ModelPoint))                \
  M(METHOD, 13, 14, ComPtr<IModelPoint>, PointSurfaceToModel, (IModelPoint * SurfacePoint))              \
  M(METHOD, 14, 15, ComPtr<IPoint>, PointModelToDevice, (IModelPoint * ModelPoint))                      \
  M(METHOD, 15, 16, ComPtr<IModelPoint>, PointDeviceToModel, (IPoint * DevicePoint))                     \
  M(METHOD, 16, 17, ComPtr<IModelPoint>, PointFlatToSurface, (IModelPoint * FlatPoint))                  \
  M(METHOD, 17, 18, ComPtr<IModelPoint>, PointSurfaceToFlat, (IModelPoint * SurfacePoint))               \
  M(METHOD, 18, 19, ComPtr<IPoint>, PointFlatToDevice, (IModelPoint * FlatPoint))                        \
  M(METHOD, 19, 20, ComPtr<IModelPoint>, PointDeviceToFlat, (IPoint * DevicePoint))                      \
  M(METHOD, 20, 21, ComPtr<IModelRect>, RectFlatToSurface, (IModelRect * FlatRect))                      \
  M(METHOD, 21, 22, ComPtr<IModelRect>, RectSurfaceToFlat, (IModelRect * SurfaceRect))                   \
  M(METHOD, 22, 23, ComPtr<IRect>, RectFlatToDevice, (IModelRect * FlatRect))                            \
  M(METHOD, 23, 24, ComPtr<IModelRect>, RectDeviceToFlat, (IRect * DeviceRect))                          \
  M(METHOD, 24, 25, ComPtr<IModelRect>, SimpleRectModelToFlat, (IModelRect * ModelRect))                 \
  M(METHOD, 25, 26, ComPtr<IModelRect>, SimpleRectFlatToModel, (IModelRect * FlatRect))                  \
  M(METHOD, 26, 27, ComPtr<IModelParallelogram>, FlatRectToModelParallelogram, (IModelRect * FlatRect))  \
  M(GET, 27, 28, bool, Printing, ())                                                                     \
  M(METHOD, 28, 29, double, DistanceDeviceToModel, (double Distance))                                    \
  M(METHOD, 29, 30, double, DistanceModelToDevice, (double Distance))                                    \
  M(GET, 30, 31, double, DeltaDevicePixels, ())                                                          \
  M(GET, 31, 32, double, DeltaFlatPixels, ())                                                            \
  M(GET, 32, 33, double, DeltaModelPixels, ())

// Virtual inheritance lets an implementing class share one IDispatch with any other base that also
// inherits it virtually.
class ICoordinateTransformator : public virtual IDispatch {
 public:
  // TCTransformator::GetInterface compares against this value to hand out the interface.
  static constexpr TGUID IID = "{6003000C-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(ICoordinateTransformator, TAVEX_ICOORDINATETRANSFORMATOR_MEMBERS)
};

// The class "CoordinateTransformator".
inline constexpr TGUID CLASS_CoordinateTransformator = "{6003000D-170B-11D7-A13A-0050BF5A903A}"_guid;

// Its lifetime follows its reference count and not that of the transformator, so a script can
// outlive the drawing code that supplied the object. Members therefore check FTransformator on
// each call instead of assuming it is set.
class TCTransformator : public TComAutoObject, public ICoordinateTransformator {
 public:
  // Only the transformator's Com creates it.
  explicit TCTransformator(TCoordinateTransformator* ATransformator) : FTransformator(ATransformator) {}
  // Unlinks itself from a transformator that is still alive, so that its Com can make a new object
  // later.
  ~TCTransformator() override;
  // Nil once the transformator is destroyed.
  TCoordinateTransformator* Transformator() const { return FTransformator; }

  // Members that return a ComPtr answer an empty one when detached, so callers need a null check
  // before using the result.
  ComPtr<IRect> DeviceRect() override;
  ComPtr<IPoint> DeviceOrigin() override;
  ComPtr<IModelPoint> ViewOrigin() override;
  double ViewScale() override;
  TModelUnit FlatUnit() override;
  double SizeFactor() override;
  ComPtr<IModelRect> ViewRect() override;
  bool IsAffine() override;
  bool IsMirror() override;
  // Needs a point because the turn from model to device may differ from place to place when the
  // chain is not affine.
  double RotationModelToDevice(double Rotation, IModelPoint* ModelPoint) override;
  // Model, flat and surface points all travel as IModelPoint, so the compiler cannot catch a point
  // given in the wrong space; only the member name tells which space is expected.
  ComPtr<IModelPoint> PointModelToFlat(IModelPoint* ModelPoint) override;
  ComPtr<IModelPoint> PointFlatToModel(IModelPoint* FlatPoint) override;
  ComPtr<IModelPoint> PointModelToSurface(IModelPoint* ModelPoint) override;
  ComPtr<IModelPoint> PointSurfaceToModel(IModelPoint* SurfacePoint) override;
  // Device coordinates cross as IPoint and IRect, which keeps them distinct in type from the other
  // three spaces.
  ComPtr<IPoint> PointModelToDevice(IModelPoint* ModelPoint) override;
  ComPtr<IModelPoint> PointDeviceToModel(IPoint* DevicePoint) override;
  ComPtr<IModelPoint> PointFlatToSurface(IModelPoint* FlatPoint) override;
  ComPtr<IModelPoint> PointSurfaceToFlat(IModelPoint* SurfacePoint) override;
  ComPtr<IPoint> PointFlatToDevice(IModelPoint* FlatPoint) override;
  ComPtr<IModelPoint> PointDeviceToFlat(IPoint* DevicePoint) override;
  ComPtr<IModelRect> RectFlatToSurface(IModelRect* FlatRect) override;
  ComPtr<IModelRect> RectSurfaceToFlat(IModelRect* SurfaceRect) override;
  ComPtr<IRect> RectFlatToDevice(IModelRect* FlatRect) override;
  ComPtr<IModelRect> RectDeviceToFlat(IRect* DeviceRect) override;
  ComPtr<IModelRect> SimpleRectModelToFlat(IModelRect* ModelRect) override;
  ComPtr<IModelRect> SimpleRectFlatToModel(IModelRect* FlatRect) override;
  // Returns a parallelogram because an upright flat rectangle need not stay upright in model
  // space, for instance under a rotation.
  ComPtr<IModelParallelogram> FlatRectToModelParallelogram(IModelRect* FlatRect) override;
  bool Printing() override;
  // No reference point is passed, so the implementation measures at the origin: device (0, 0) here
  // and model (0, 0) in DistanceModelToDevice. Where the scale varies over the view, the result
  // holds for that place only.
  double DistanceDeviceToModel(double Distance) override;
  double DistanceModelToDevice(double Distance) override;
  double DeltaDevicePixels() override;
  double DeltaFlatPixels() override;
  double DeltaModelPixels() override;

  const TDispatchTable& DispatchTable() const override;

 protected:
  // Besides the public interface it answers a private id, on which TransformatorFromIntf relies to
  // recognise this class.
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  // Lets the native destructor reset FTransformator directly, without a public setter that other
  // callers could use.
  friend class TCoordinateTransformator;
  // Not owned. Set by the constructor, cleared by the native destructor, and tested before each
  // use.
  TCoordinateTransformator* FTransformator;
};

// The native transformator behind an interface made by this program (nil
// when detached); nil for any other implementation.
TCoordinateTransformator* TransformatorFromIntf(ICoordinateTransformator* Intf);

}  // namespace tavex
