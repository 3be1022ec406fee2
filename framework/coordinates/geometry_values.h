#pragma once
// Points, rectangles and parallelograms as small automation objects for
// scripts and the host. Each object holds a copy of one record; a put stores
// the new value and hands it to the creator's change callback, which applies
// it to the owner object. Also the converters between records and these
// interfaces and the readers of script-supplied variant arrays.

#include <functional>

#include "core/comobjects/com_auto_object.h"
#include "core/geometry/distances.h"
#include "core/geometry/points.h"
#include "core/geometry/records.h"
#include "core/geometry/rects.h"
#include "platform/automation/dispatch.h"

namespace tavex {

// A nil interface handed to a converter.
TAVEX_EXCEPTION(EGeometryValueError, Exception);

#define TAVEX_IPOINT_MEMBERS(M)                     \
  M(GET, 0, 1, int32_t, X, ())                      \
  M(PUT, 1, 1, void, X, (int32_t Value))            \
  M(GET, 2, 2, int32_t, Y, ())                      \
  M(PUT, 3, 2, void, Y, (int32_t Value))            \
  M(METHOD, 4, 3, double, DistanceTo, (double X, double Y))

// "Точка с целочисленными координатами"
class IPoint : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{600A0004-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IPoint, TAVEX_IPOINT_MEMBERS)
};

#define TAVEX_IDOUBLEPOINT_MEMBERS(M)               \
  M(GET, 0, 1, double, X, ())                       \
  M(PUT, 1, 1, void, X, (double Value))             \
  M(GET, 2, 2, double, Y, ())                       \
  M(PUT, 3, 2, void, Y, (double Value))             \
  M(METHOD, 4, 3, double, DistanceTo, (double X, double Y))

// "Трехмерная точка с вещественными координатами"
#define TAVEX_IPOINT3D_MEMBERS(M)                   \
  M(GET, 0, 1, double, X, ())                       \
  M(PUT, 1, 1, void, X, (double Value))             \
  M(GET, 2, 2, double, Y, ())                       \
  M(PUT, 3, 2, void, Y, (double Value))             \
  M(GET, 4, 3, double, Z, ())                       \
  M(PUT, 5, 3, void, Z, (double Value))

class IPoint3D : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{600A0006-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IPoint3D, TAVEX_IPOINT3D_MEMBERS)
};

// "Точка с вещественными координатами в плоской системе координат контейнера"
class IFlatPoint : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{600A0008-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IFlatPoint, TAVEX_IDOUBLEPOINT_MEMBERS)
};

// "Точка с вещественными координатами в системе координат модели"
class IModelPoint : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{600A000A-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IModelPoint, TAVEX_IDOUBLEPOINT_MEMBERS)
};

#define TAVEX_IRECT_MEMBERS(M)                      \
  M(GET, 0, 1, int32_t, Left, ())                   \
  M(PUT, 1, 1, void, Left, (int32_t Value))         \
  M(GET, 2, 2, int32_t, Top, ())                    \
  M(PUT, 3, 2, void, Top, (int32_t Value))          \
  M(GET, 4, 3, int32_t, Right, ())                  \
  M(PUT, 5, 3, void, Right, (int32_t Value))        \
  M(GET, 6, 4, int32_t, Bottom, ())                 \
  M(PUT, 7, 4, void, Bottom, (int32_t Value))       \
  M(GET, 8, 5, int32_t, Xmin, ())                   \
  M(PUT, 9, 5, void, Xmin, (int32_t Value))         \
  M(GET, 10, 6, int32_t, Xmax, ())                  \
  M(PUT, 11, 6, void, Xmax, (int32_t Value))        \
  M(GET, 12, 7, int32_t, Ymin, ())                  \
  M(PUT, 13, 7, void, Ymin, (int32_t Value))        \
  M(GET, 14, 8, int32_t, Ymax, ())                  \
  M(PUT, 15, 8, void, Ymax, (int32_t Value))        \
  M(GET, 16, 9, int32_t, Width, ())                 \
  M(GET, 17, 10, int32_t, Height, ())               \
  M(METHOD, 18, 11, double, DistanceTo, (double X, double Y, double InsideDistance)) \
  M(METHOD, 19, 12, bool, IsInside, (double X, double Y))

// "Прямоугольник с целочисленными координатами"
class IRect : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{600A000C-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IRect, TAVEX_IRECT_MEMBERS)
};

#define TAVEX_IDOUBLERECT_MEMBERS(M)                \
  M(GET, 0, 1, double, Xmin, ())                    \
  M(PUT, 1, 1, void, Xmin, (double Value))          \
  M(GET, 2, 2, double, Xmax, ())                    \
  M(PUT, 3, 2, void, Xmax, (double Value))          \
  M(GET, 4, 3, double, Ymin, ())                    \
  M(PUT, 5, 3, void, Ymin, (double Value))          \
  M(GET, 6, 4, double, Ymax, ())                    \
  M(PUT, 7, 4, void, Ymax, (double Value))          \
  M(GET, 8, 5, double, Width, ())                   \
  M(GET, 9, 6, double, Height, ())                  \
  M(METHOD, 10, 7, double, DistanceTo, (double X, double Y, double InsideDistance)) \
  M(METHOD, 11, 8, bool, IsInside, (double X, double Y))

// "Прямоугольник с вещественными координатами в плоской системе координат контейнера"
class IFlatRect : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{600A000E-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IFlatRect, TAVEX_IDOUBLERECT_MEMBERS)
};

// "Прямоугольник с вещественными координатами в пространстве модели"
class IModelRect : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{600A0010-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IModelRect, TAVEX_IDOUBLERECT_MEMBERS)
};

// "Параллелограмм с целочисленными координатами": declared by the type
// library, implemented by no object.
inline constexpr TGUID IID_IParallelogram = "{600A0012-170B-11D7-A13A-0050BF5A903A}"_guid;

// A put by reference arrives as a put (Invoke treats both alike).
#define TAVEX_IMODELPARALLELOGRAM_MEMBERS(M)                      \
  M(GET, 0, 1, ComPtr<IModelPoint>, MainCorner, ())               \
  M(PUT, 1, 1, void, MainCorner, (IModelPoint * Value))           \
  M(GET, 2, 2, ComPtr<IModelPoint>, Corner, (int32_t Index))      \
  M(PUT, 3, 2, void, Corner, (int32_t Index, IModelPoint * Value)) \
  M(GET, 4, 3, double, Width, ())                                 \
  M(PUT, 5, 3, void, Width, (double Value))                       \
  M(GET, 6, 4, double, Height, ())                                \
  M(PUT, 7, 4, void, Height, (double Value))                      \
  M(GET, 8, 5, double, Rotation, ())                              \
  M(PUT, 9, 5, void, Rotation, (double Value))                    \
  M(GET, 10, 6, double, Skew, ())                                 \
  M(PUT, 11, 6, void, Skew, (double Value))                       \
  M(GET, 12, 7, double, Square, ())                               \
  M(METHOD, 13, 8, double, DistanceTo, (double X, double Y, double InsideDistance)) \
  M(METHOD, 14, 9, bool, IsInside, (double X, double Y))

// "Параллелограмм с вещественными координатами в модельном пространстве"
class IModelParallelogram : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{600A0014-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IModelParallelogram, TAVEX_IMODELPARALLELOGRAM_MEMBERS)
};

// The change callbacks: the new value and the creator's data tag.
using TPointChangeEvent = std::function<void(const TPoint& Value, void* Data)>;
using TFlatPointChangeEvent = std::function<void(const TFlatPoint& Value, void* Data)>;
using TModelPointChangeEvent = std::function<void(const TModelPoint& Value, void* Data)>;
using TPoint3DChangeEvent = std::function<void(const TDoublePoint3D& Value, void* Data)>;
using TRectChangeEvent = std::function<void(const TRect& Value, void* Data)>;
using TFlatRectChangeEvent = std::function<void(const TFlatRect& Value, void* Data)>;
using TModelRectChangeEvent = std::function<void(const TModelRect& Value, void* Data)>;
using TModelParallelogramChangeEvent = std::function<void(const TModelParallelogram& Value, void* Data)>;

class TCPoint : public TComAutoObject, public IPoint {
 public:
  TCPoint(const TPoint& Value, void* Data, TPointChangeEvent OnChange);
  const TPoint& Point() const { return FPoint; }
  int32_t X() override { return FPoint.X; }
  void SetX(int32_t Value) override;
  int32_t Y() override { return FPoint.Y; }
  void SetY(int32_t Value) override;
  double DistanceTo(double X, double Y) override;
  const TDispatchTable& DispatchTable() const override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  TPoint FPoint;
  void* FData;
  TPointChangeEvent FOnChange;
};

// The flat and the model point share their record type and members.
template <class I>
class TCDoublePoint : public TComAutoObject, public I {
 public:
  using TChangeEvent = std::function<void(const TDoublePoint& Value, void* Data)>;
  TCDoublePoint(const TDoublePoint& Value, void* Data, TChangeEvent OnChange)
      : FValue(Value), FData(Data), FOnChange(std::move(OnChange)) {}
  double X() override { return FValue.X; }
  void SetX(double Value) override {
    FValue.X = Value;
    Changed();
  }
  double Y() override { return FValue.Y; }
  void SetY(double Value) override {
    FValue.Y = Value;
    Changed();
  }
  double DistanceTo(double X, double Y) override { return ModelDistance(FValue, TDoublePoint{X, Y}); }
  const TDispatchTable& DispatchTable() const override { return InterfaceDispatchTable<TCDoublePoint, I>(); }

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override {
    if (iid == I::IID) {
      *obj = static_cast<I*>(this);
      return true;
    }
    return TComAutoObject::GetInterface(iid, obj);
  }
  void Changed() {
    if (FOnChange) FOnChange(FValue, FData);
  }
  TDoublePoint FValue;

 private:
  void* FData;
  TChangeEvent FOnChange;
};

class TCFlatPoint : public TCDoublePoint<IFlatPoint> {
 public:
  using TCDoublePoint::TCDoublePoint;
  const TFlatPoint& FlatPoint() const { return FValue; }
};

class TCModelPoint : public TCDoublePoint<IModelPoint> {
 public:
  using TCDoublePoint::TCDoublePoint;
  const TModelPoint& ModelPoint() const { return FValue; }
};

class TCPoint3D : public TComAutoObject, public IPoint3D {
 public:
  TCPoint3D(const TDoublePoint3D& Value, void* Data, TPoint3DChangeEvent OnChange);
  const TDoublePoint3D& Point3D() const { return FPoint3D; }
  double X() override { return FPoint3D.X; }
  void SetX(double Value) override;
  double Y() override { return FPoint3D.Y; }
  void SetY(double Value) override;
  double Z() override { return FPoint3D.Z; }
  void SetZ(double Value) override;
  const TDispatchTable& DispatchTable() const override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  void Changed();
  TDoublePoint3D FPoint3D;
  void* FData;
  TPoint3DChangeEvent FOnChange;
};

class TCRect : public TComAutoObject, public IRect {
 public:
  TCRect(const TRect& Value, void* Data, TRectChangeEvent OnChange);
  const TRect& Rect() const { return FRect; }
  // Xmin is Left, Xmax Right, Ymin Bottom and Ymax Top.
  int32_t Left() override { return FRect.Left; }
  void SetLeft(int32_t Value) override;
  int32_t Top() override { return FRect.Top; }
  void SetTop(int32_t Value) override;
  int32_t Right() override { return FRect.Right; }
  void SetRight(int32_t Value) override;
  int32_t Bottom() override { return FRect.Bottom; }
  void SetBottom(int32_t Value) override;
  int32_t Xmin() override { return FRect.Left; }
  void SetXmin(int32_t Value) override { SetLeft(Value); }
  int32_t Xmax() override { return FRect.Right; }
  void SetXmax(int32_t Value) override { SetRight(Value); }
  int32_t Ymin() override { return FRect.Bottom; }
  void SetYmin(int32_t Value) override { SetBottom(Value); }
  int32_t Ymax() override { return FRect.Top; }
  void SetYmax(int32_t Value) override { SetTop(Value); }
  // No normalisation: Right − Left and Bottom − Top as they stand.
  int32_t Width() override;
  int32_t Height() override;
  double DistanceTo(double X, double Y, double InsideDistance) override;
  bool IsInside(double X, double Y) override;
  const TDispatchTable& DispatchTable() const override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  void Changed();
  TRect FRect;
  void* FData;
  TRectChangeEvent FOnChange;
};

template <class I>
class TCDoubleRect : public TComAutoObject, public I {
 public:
  using TChangeEvent = std::function<void(const TDoubleRect& Value, void* Data)>;
  TCDoubleRect(const TDoubleRect& Value, void* Data, TChangeEvent OnChange)
      : FValue(Value), FData(Data), FOnChange(std::move(OnChange)) {}
  double Xmin() override { return FValue.Xmin; }
  void SetXmin(double Value) override { Set(FValue.Xmin, Value); }
  double Xmax() override { return FValue.Xmax; }
  void SetXmax(double Value) override { Set(FValue.Xmax, Value); }
  double Ymin() override { return FValue.Ymin; }
  void SetYmin(double Value) override { Set(FValue.Ymin, Value); }
  double Ymax() override { return FValue.Ymax; }
  void SetYmax(double Value) override { Set(FValue.Ymax, Value); }
  double Width() override { return FValue.Xmax - FValue.Xmin; }
  double Height() override { return FValue.Ymax - FValue.Ymin; }
  double DistanceTo(double X, double Y, double InsideDistance) override {
    return ModelRectDistanceTo(TDoublePoint{X, Y}, FValue, InsideDistance);
  }
  bool IsInside(double X, double Y) override { return PointInModelRect(TDoublePoint{X, Y}, FValue); }
  const TDispatchTable& DispatchTable() const override { return InterfaceDispatchTable<TCDoubleRect, I>(); }

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override {
    if (iid == I::IID) {
      *obj = static_cast<I*>(this);
      return true;
    }
    return TComAutoObject::GetInterface(iid, obj);
  }
  TDoubleRect FValue;

 private:
  void Set(double& Field, double Value) {
    Field = Value;
    if (FOnChange) FOnChange(FValue, FData);
  }
  void* FData;
  TChangeEvent FOnChange;
};

class TCFlatRect : public TCDoubleRect<IFlatRect> {
 public:
  using TCDoubleRect::TCDoubleRect;
  const TFlatRect& FlatRect() const { return FValue; }
};

class TCModelRect : public TCDoubleRect<IModelRect> {
 public:
  using TCDoubleRect::TCDoubleRect;
  const TModelRect& ModelRect() const { return FValue; }
};

// Corner 1 is the main corner; corner 3 (computed) is corner 0 + corner 2 −
// corner 1. The corners 0..2 handed out stay linked to this object.
class TCModelParallelogram : public TComAutoObject, public IModelParallelogram {
 public:
  TCModelParallelogram(const TModelParallelogram& Value, void* Data, TModelParallelogramChangeEvent OnChange);
  ~TCModelParallelogram() override;
  const TModelParallelogram& Parallelogram() const { return FParallelogram; }
  // An unlinked copy of corner 1.
  ComPtr<IModelPoint> MainCorner() override;
  // Replaces corner 1; the change callback is not called. Nil changes nothing.
  void SetMainCorner(IModelPoint* Value) override;
  // 0..2 linked back to this object, 3 the unlinked fourth corner.
  ComPtr<IModelPoint> Corner(int32_t Index) override;
  void SetCorner(int32_t Index, IModelPoint* Value) override;
  // Each rebuilds the parallelogram about its centre; no change callback.
  double Width() override;
  void SetWidth(double Value) override;
  double Height() override;
  void SetHeight(double Value) override;
  double Rotation() override;
  void SetRotation(double Value) override;
  double Skew() override;
  void SetSkew(double Value) override;
  double Square() override;
  double DistanceTo(double X, double Y, double InsideDistance) override;
  bool IsInside(double X, double Y) override;
  const TDispatchTable& DispatchTable() const override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  struct TLink;
  TModelParallelogram FParallelogram;
  void* FData;
  TModelParallelogramChangeEvent FOnChange;
  // Shared with the linked corners, which outlive this object harmlessly:
  // a corner edited after the parallelogram is gone changes nothing.
  std::shared_ptr<TLink> FLink;
};

// ---- Converters ----

ComPtr<IPoint> PointToIntf(const TPoint& Value, void* Data = nullptr, TPointChangeEvent OnChange = {});
ComPtr<IFlatPoint> FlatPointToIntf(const TFlatPoint& Value, void* Data = nullptr, TFlatPointChangeEvent OnChange = {});
ComPtr<IModelPoint> ModelPointToIntf(const TModelPoint& Value, void* Data = nullptr,
                                     TModelPointChangeEvent OnChange = {});
ComPtr<IPoint3D> Point3DToIntf(const TDoublePoint3D& Value, void* Data = nullptr, TPoint3DChangeEvent OnChange = {});
ComPtr<IRect> RectToIntf(const TRect& Value, void* Data = nullptr, TRectChangeEvent OnChange = {});
ComPtr<IFlatRect> FlatRectToIntf(const TFlatRect& Value, void* Data = nullptr, TFlatRectChangeEvent OnChange = {});
ComPtr<IModelRect> ModelRectToIntf(const TModelRect& Value, void* Data = nullptr, TModelRectChangeEvent OnChange = {});
ComPtr<IModelParallelogram> ModelParallelogramToIntf(const TModelParallelogram& Value, void* Data = nullptr,
                                                     TModelParallelogramChangeEvent OnChange = {});

// Read through the interface's getters, so any implementation will do. A nil
// interface raises "COM-объект недоступен".
TPoint IntfToPoint(IPoint* Intf);
TFlatPoint IntfToFlatPoint(IFlatPoint* Intf);
TModelPoint IntfToModelPoint(IModelPoint* Intf);
TDoublePoint3D IntfToPoint3D(IPoint3D* Intf);
TRect IntfToRect(IRect* Intf);
TFlatRect IntfToFlatRect(IFlatRect* Intf);
TModelRect IntfToModelRect(IModelRect* Intf);

// ---- Readers of script-supplied variant arrays ----
//
// The argument is a one-dimensional array; the result is true when it has at
// least one element. An element that cannot be read or whose kind is not
// accepted counts as 0. Points take the elements in pairs X, Y; a trailing
// odd element is ignored. Anything but a non-empty one-dimensional array
// gives false and an empty output.
bool VariantToIntegerArray(const TVariant& Array, TIntegerDynArray& Values);
bool VariantToDoubleArray(const TVariant& Array, TDoubleDynArray& Values);
bool VariantToModelPointArray(const TVariant& Array, TModelPointDynArray& Points);
bool VariantToPointArray(const TVariant& Array, TPointDynArray& Points);

}  // namespace tavex
