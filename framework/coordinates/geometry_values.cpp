/*
 * Automation wrappers keep their own copy of a geometry record, and the converters build them from
 * records and read records back out. Control enters through an interface put, which updates the
 * wrapped record and then, for points and rectangles, calls the change callback with the whole
 * record and the data tag given at construction. The parallelogram adds a second path: a corner
 * point it hands out writes back through a shared link that is cut when the parallelogram dies.
 * The geometry itself is delegated to free functions. The variant readers stand apart from the
 * wrappers: they check the array bounds, then filter and convert element by element.
 */
#include "framework/coordinates/geometry_values.h"

#include "core/geometry/parallelograms.h"

namespace tavex {

namespace {

const QString& NoObjectMessage() {
  static const QString text = QStringLiteral("COM-объект недоступен");
  return text;
}

// Taking an untyped pointer lets one check serve every interface type. The converters call it
// before their first getter, so nil becomes an exception instead of a call through a null pointer.
void RequireIntf(const void* Intf) {
  if (!Intf) throw EGeometryValueError(NoObjectMessage());
}

[[noreturn]] void BadCornerIndex() {
  throw EGeometryValueError(QStringLiteral("Номер точек имеет недопустимое значение"));
}

// Answers only for the one interface I; on false *obj is left untouched, so the caller can go on
// to the base class lookup.
template <class I, class Object>
bool AnswerInterface(Object* self, const TGUID& iid, void** obj) {
  if (iid == I::IID) {
    *obj = static_cast<I*>(self);
    return true;
  }
  return false;
}

}  // namespace

// ---- TCPoint ----

TCPoint::TCPoint(const TPoint& Value, void* Data, TPointChangeEvent OnChange)
    : FPoint(Value), FData(Data), FOnChange(std::move(OnChange)) {}

// The record is updated before the callback runs, so the callback sees the new X together with the
// current Y. There is no comparison with the old value: putting the same number again notifies
// again. An empty callback is skipped.
void TCPoint::SetX(int32_t Value) {
  FPoint.X = Value;
  if (FOnChange) FOnChange(FPoint, FData);
}

void TCPoint::SetY(int32_t Value) {
  FPoint.Y = Value;
  if (FOnChange) FOnChange(FPoint, FData);
}

double TCPoint::DistanceTo(double X, double Y) { return IntPointToPointDistance(FPoint, TDoublePoint{X, Y}); }

const TDispatchTable& TCPoint::DispatchTable() const { return InterfaceDispatchTable<TCPoint, IPoint>(); }

bool TCPoint::GetInterface(const TGUID& iid, void** obj) {
  return AnswerInterface<IPoint>(this, iid, obj) || TComAutoObject::GetInterface(iid, obj);
}

// ---- TCPoint3D ----

TCPoint3D::TCPoint3D(const TDoublePoint3D& Value, void* Data, TPoint3DChangeEvent OnChange)
    : FPoint3D(Value), FData(Data), FOnChange(std::move(OnChange)) {}

// Runs once per coordinate put. Moving a point from (0,0,0) to (1,2,0) through SetX and SetY
// therefore reports (1,0,0) first and (1,2,0) second.
void TCPoint3D::Changed() {
  if (FOnChange) FOnChange(FPoint3D, FData);
}
void TCPoint3D::SetX(double Value) {
  FPoint3D.X = Value;
  Changed();
}
void TCPoint3D::SetY(double Value) {
  FPoint3D.Y = Value;
  Changed();
}
void TCPoint3D::SetZ(double Value) {
  FPoint3D.Z = Value;
  Changed();
}

const TDispatchTable& TCPoint3D::DispatchTable() const { return InterfaceDispatchTable<TCPoint3D, IPoint3D>(); }

bool TCPoint3D::GetInterface(const TGUID& iid, void** obj) {
  return AnswerInterface<IPoint3D>(this, iid, obj) || TComAutoObject::GetInterface(iid, obj);
}

// ---- TCRect ----

TCRect::TCRect(const TRect& Value, void* Data, TRectChangeEvent OnChange)
    : FRect(Value), FData(Data), FOnChange(std::move(OnChange)) {}

// Edges change one at a time and are not checked against each other, so a callback must accept
// passing states. With Left 0 and Right 10, putting Left 20 reports a rectangle whose Left exceeds
// its Right until Right is put too.
void TCRect::Changed() {
  if (FOnChange) FOnChange(FRect, FData);
}
void TCRect::SetLeft(int32_t Value) {
  FRect.Left = Value;
  Changed();
}
void TCRect::SetTop(int32_t Value) {
  FRect.Top = Value;
  Changed();
}
void TCRect::SetRight(int32_t Value) {
  FRect.Right = Value;
  Changed();
}
void TCRect::SetBottom(int32_t Value) {
  FRect.Bottom = Value;
  Changed();
}

int32_t TCRect::Width() { return RectWidth(FRect); }
int32_t TCRect::Height() { return RectHeight(FRect); }

double TCRect::DistanceTo(double X, double Y, double InsideDistance) {
  return IntRectDistanceTo(TDoublePoint{X, Y}, FRect, InsideDistance);
}

bool TCRect::IsInside(double X, double Y) { return PointInIntRect(TDoublePoint{X, Y}, FRect); }

const TDispatchTable& TCRect::DispatchTable() const { return InterfaceDispatchTable<TCRect, IRect>(); }

bool TCRect::GetInterface(const TGUID& iid, void** obj) {
  return AnswerInterface<IRect>(this, iid, obj) || TComAutoObject::GetInterface(iid, obj);
}

// ---- TCModelParallelogram ----

// What a linked corner reaches: the parallelogram while it lives.
struct TCModelParallelogram::TLink {
  // A plain pointer, not a counted reference: a corner held by a script does not keep the
  // parallelogram alive.
  TCModelParallelogram* Owner = nullptr;
};

TCModelParallelogram::TCModelParallelogram(const TModelParallelogram& Value, void* Data,
                                           TModelParallelogramChangeEvent OnChange)
    : FParallelogram(Value), FData(Data), FOnChange(std::move(OnChange)), FLink(std::make_shared<TLink>()) {
  FLink->Owner = this;
}

// Corners still held elsewhere share the link, not the object. Clearing Owner is what makes their
// later puts stop at the null test instead of writing into a destroyed parallelogram.
TCModelParallelogram::~TCModelParallelogram() { FLink->Owner = nullptr; }

// Differs from Corner(1), which returns the same coordinates but writes edits back.
ComPtr<IModelPoint> TCModelParallelogram::MainCorner() { return ModelPointToIntf(FParallelogram.Corners[1]); }

void TCModelParallelogram::SetMainCorner(IModelPoint* Value) {
  if (!Value) return;
  FParallelogram.Corners[1] = IntfToModelPoint(Value);
}

// Corner 3 is answered first because it is not stored. With corners (0,4), (0,0) and (6,0) it
// comes out as (6,4).
ComPtr<IModelPoint> TCModelParallelogram::Corner(int32_t Index) {
  if (Index == 3) return ModelPointToIntf(ModelParallelogramFourthCorner(FParallelogram));
  // With 3 already handled, whatever passes this test is 0, 1 or 2 and can index the stored
  // corners.
  if (Index < 0 || Index > 3) BadCornerIndex();
  // The callback captures this shared pointer by value and not the object, so the link outlasts
  // the parallelogram for as long as a corner needs it.
  std::shared_ptr<TLink> link = FLink;
  // The corner holds a snapshot and writes both coordinates back. If corner 0 was taken at (1,2)
  // and then replaced by (5,6), putting X = 3 on the old point stores (3,2). The corner's own data
  // tag is null because the callback forwards the parallelogram's FData instead.
  return ModelPointToIntf(FParallelogram.Corners[Index], nullptr,
                          [link, Index](const TModelPoint& Value, void*) {
                            TCModelParallelogram* owner = link->Owner;
                            if (!owner) return;
                            owner->FParallelogram.Corners[Index] = Value;
                            if (owner->FOnChange) owner->FOnChange(owner->FParallelogram, owner->FData);
                          });
}

void TCModelParallelogram::SetCorner(int32_t Index, IModelPoint* Value) {
  // Corner 3 can be read but not put, since it follows from the other three. The index is tested
  // before nil, so a bad index raises even when Value is nil, while nil with a good index is
  // ignored.
  if (Index < 0 || Index > 2) BadCornerIndex();
  if (!Value) return;
  // Only the coordinates are taken; the point passed in does not become linked to this object.
  FParallelogram.Corners[Index] = IntfToModelPoint(Value);
  if (FOnChange) FOnChange(FParallelogram, FData);
}

double TCModelParallelogram::Width() { return ModelParallelogramWidth(FParallelogram); }
// This and the other shape setters change FParallelogram in place. Corner points handed out
// earlier keep their former coordinates and must be fetched again to show the new shape.
void TCModelParallelogram::SetWidth(double Value) { SetEllipseWidth(FParallelogram, Value); }
double TCModelParallelogram::Height() { return ModelParallelogramHeight(FParallelogram); }
void TCModelParallelogram::SetHeight(double Value) { SetEllipseHeight(FParallelogram, Value); }
double TCModelParallelogram::Rotation() { return EllipseRotation(FParallelogram); }
void TCModelParallelogram::SetRotation(double Value) { SetEllipseRotation(FParallelogram, Value); }
double TCModelParallelogram::Skew() { return ModelParallelogramSkew(FParallelogram); }
void TCModelParallelogram::SetSkew(double Value) { SetEllipseSkew(FParallelogram, Value); }
double TCModelParallelogram::Square() { return ModelParallelogramArea(FParallelogram); }

double TCModelParallelogram::DistanceTo(double X, double Y, double InsideDistance) {
  return ModelParallelogramDistanceTo(FParallelogram, TDoublePoint{X, Y}, InsideDistance);
}

bool TCModelParallelogram::IsInside(double X, double Y) {
  return PointInModelParallelogram(TDoublePoint{X, Y}, FParallelogram);
}

const TDispatchTable& TCModelParallelogram::DispatchTable() const {
  return InterfaceDispatchTable<TCModelParallelogram, IModelParallelogram>();
}

bool TCModelParallelogram::GetInterface(const TGUID& iid, void** obj) {
  return AnswerInterface<IModelParallelogram>(this, iid, obj) || TComAutoObject::GetInterface(iid, obj);
}

// ---- Converters ----

ComPtr<IPoint> PointToIntf(const TPoint& Value, void* Data, TPointChangeEvent OnChange) {
  // With the default empty callback, a put changes only the wrapper's copy and reaches nothing
  // else.
  return MakeComObject<TCPoint>(Value, Data, std::move(OnChange));
}
ComPtr<IFlatPoint> FlatPointToIntf(const TFlatPoint& Value, void* Data, TFlatPointChangeEvent OnChange) {
  return MakeComObject<TCFlatPoint>(Value, Data, std::move(OnChange));
}
ComPtr<IModelPoint> ModelPointToIntf(const TModelPoint& Value, void* Data, TModelPointChangeEvent OnChange) {
  return MakeComObject<TCModelPoint>(Value, Data, std::move(OnChange));
}
ComPtr<IPoint3D> Point3DToIntf(const TDoublePoint3D& Value, void* Data, TPoint3DChangeEvent OnChange) {
  return MakeComObject<TCPoint3D>(Value, Data, std::move(OnChange));
}
ComPtr<IRect> RectToIntf(const TRect& Value, void* Data, TRectChangeEvent OnChange) {
  return MakeComObject<TCRect>(Value, Data, std::move(OnChange));
}
ComPtr<IFlatRect> FlatRectToIntf(const TFlatRect& Value, void* Data, TFlatRectChangeEvent OnChange) {
  return MakeComObject<TCFlatRect>(Value, Data, std::move(OnChange));
}
ComPtr<IModelRect> ModelRectToIntf(const TModelRect& Value, void* Data, TModelRectChangeEvent OnChange) {
  return MakeComObject<TCModelRect>(Value, Data, std::move(OnChange));
}
ComPtr<IModelParallelogram> ModelParallelogramToIntf(const TModelParallelogram& Value, void* Data,
                                                     TModelParallelogramChangeEvent OnChange) {
  return MakeComObject<TCModelParallelogram>(Value, Data, std::move(OnChange));
}

TPoint IntfToPoint(IPoint* Intf) {
  RequireIntf(Intf);
  return TPoint{Intf->X(), Intf->Y()};
}
TFlatPoint IntfToFlatPoint(IFlatPoint* Intf) {
  RequireIntf(Intf);
  return TFlatPoint{Intf->X(), Intf->Y()};
}
TModelPoint IntfToModelPoint(IModelPoint* Intf) {
  RequireIntf(Intf);
  return TModelPoint{Intf->X(), Intf->Y()};
}
TDoublePoint3D IntfToPoint3D(IPoint3D* Intf) {
  RequireIntf(Intf);
  return TDoublePoint3D{Intf->X(), Intf->Y(), Intf->Z()};
}
TRect IntfToRect(IRect* Intf) {
  RequireIntf(Intf);
  return TRect{Intf->Left(), Intf->Top(), Intf->Right(), Intf->Bottom()};
}
TFlatRect IntfToFlatRect(IFlatRect* Intf) {
  RequireIntf(Intf);
  // Both minima go before both maxima here, unlike the interface's member order of Xmin, Xmax,
  // Ymin, Ymax.
  return DoubleRect(Intf->Xmin(), Intf->Ymin(), Intf->Xmax(), Intf->Ymax());
}
TModelRect IntfToModelRect(IModelRect* Intf) {
  RequireIntf(Intf);
  return DoubleRect(Intf->Xmin(), Intf->Ymin(), Intf->Xmax(), Intf->Ymax());
}

// ---- Variant arrays ----

namespace {

enum class TGeomElementKind { Integer, Double, PointCoordinate };

// Decides by stored type, not by value. A Double holding 2.0 is refused for Integer and
// PointCoordinate, while Currency is refused only for PointCoordinate. Strings, booleans and empty
// variants fall to the default.
bool AcceptedElement(uint16_t Type, TGeomElementKind Kind) {
  // The mask drops flag bits such as by-reference, so only the base type is compared.
  switch (Type & varTypeMask) {
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
      return true;
    case varCurrency:
      return Kind != TGeomElementKind::PointCoordinate;
    case varSingle:
    case varDouble:
      return Kind == TGeomElementKind::Double;
    default:
      return false;
  }
}

// The elements of a non-empty one-dimensional array; false otherwise.
bool GeomArrayBounds(const TVariant& Array, int& Low, int& High) {
  if (!Array.IsArray()) return false;
  try {
    Low = Array.ArrayLowBound();
    High = Array.ArrayHighBound();
  } catch (const Exception&) {
    // A failure to read the bounds is reported like any other unsuitable argument, so no exception
    // of this kind reaches the script's caller.
    return false;
  }
  return High >= Low;
}

// N selects the conversion and Kind the accepted types; callers pair int32_t with Integer or
// PointCoordinate, and double with Double.
template <class N>
N GeomElement(const TVariant& Array, int Index, TGeomElementKind Kind) {
  try {
    const TVariant v = Array.GetElement(Index);
    // Returning 0 instead of skipping keeps later elements in place: 1, "x", 3 reads as 1, 0, 3.
    // In a point array a skipped element would shift every following X and Y.
    if (!AcceptedElement(v.VarType(), Kind)) return 0;
    if constexpr (std::is_same_v<N, double>)
      return v.ToDouble();
    else
      return v.ToInteger();
  } catch (const Exception&) {
    // The try block covers one element's read and conversion, so a failure costs that element only
    // and the loop continues.
    return 0;
  }
}

}  // namespace

bool VariantToIntegerArray(const TVariant& Array, TIntegerDynArray& Values) {
  // Cleared before the bounds test, so a false result never leaves values from an earlier call.
  Values.clear();
  int low = 0, high = -1;
  if (!GeomArrayBounds(Array, low, high)) return false;
  // The output counts from 0 whatever the lower bound is: for bounds 1 to 3, element 1 lands in
  // Values[0].
  for (int i = low; i <= high; ++i) Values.push_back(GeomElement<int32_t>(Array, i, TGeomElementKind::Integer));
  return true;
}

bool VariantToDoubleArray(const TVariant& Array, TDoubleDynArray& Values) {
  Values.clear();
  int low = 0, high = -1;
  if (!GeomArrayBounds(Array, low, high)) return false;
  for (int i = low; i <= high; ++i) Values.push_back(GeomElement<double>(Array, i, TGeomElementKind::Double));
  return true;
}

bool VariantToModelPointArray(const TVariant& Array, TModelPointDynArray& Points) {
  Points.clear();
  int low = 0, high = -1;
  if (!GeomArrayBounds(Array, low, high)) return false;
  // Bounds 1 to 5 give 5 / 2 = 2 points, from elements 1, 2 and 3, 4. A single element gives 0
  // points, yet the result is still true.
  const int count = (high - low + 1) / 2;
  Points.reserve(count);
  for (int k = 0; k < count; ++k)
    Points.push_back({GeomElement<double>(Array, low + 2 * k, TGeomElementKind::Double),
                      GeomElement<double>(Array, low + 2 * k + 1, TGeomElementKind::Double)});
  return true;
}

// Stricter than the integer reader, as Currency counts as 0 here too. The elements 1.5, 2 become
// (0,2), where the model point reader gives (1.5,2).
bool VariantToPointArray(const TVariant& Array, TPointDynArray& Points) {
  Points.clear();
  int low = 0, high = -1;
  if (!GeomArrayBounds(Array, low, high)) return false;
  const int count = (high - low + 1) / 2;
  Points.reserve(count);
  for (int k = 0; k < count; ++k)
    Points.push_back({GeomElement<int32_t>(Array, low + 2 * k, TGeomElementKind::PointCoordinate),
                      GeomElement<int32_t>(Array, low + 2 * k + 1, TGeomElementKind::PointCoordinate)});
  return true;
}

}  // namespace tavex
