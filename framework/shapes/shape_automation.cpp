/*
 * Gives shapes their automation objects, called twins, and builds shapes back from automation
 * interfaces. CreateCom picks a twin class by the class of the shape; the twin's members then
 * fetch the shape anew through GetShape and, when there is none, return a neutral value or do
 * nothing. Calls by name go through a dispatch table built once per twin class, and interface
 * queries climb from the most derived twin to its base. Points handed out by twins write back into
 * the shape through LivePoint. ShapeFigureFromInterface reads through the interfaces alone, so its
 * source need not be a twin from here.
 */
#include "framework/shapes/shape_automation.h"

#include <mutex>
#include <typeindex>
#include <utility>

#include "framework/shapes/shape_creation.h"
#include "framework/shapes/shape_linestrings.h"
#include "framework/shapes/shape_multiparts.h"
#include "framework/shapes/shape_multipoints.h"
#include "framework/shapes/shape_points.h"
#include "framework/shapes/shape_types.h"
#include "platform/automation/factory.h"

namespace tavex {

namespace {

// Close to the largest double, so an ordinary distance compares as smaller. It is the answer when
// either shape is missing.
constexpr double kNoDistance = 1.7e308;

// The twin classes by the shape class they wrap; a shape takes the twin of
// its nearest listed ancestor.
using TTwinCreator = TCFigure* (*)(TFigure*);

// Turns a constructor into a plain function pointer that fits TTwinCreator, which lets the table
// hold it.
template <class T>
TCFigure* MakeTwin(TFigure* Figure) {
  return new T(Figure);
}

// Class is matched by address against the ClassInfo objects, so a row fits exactly one class;
// ancestors are the business of CreateCom.
struct TTwinEntry {
  TFigureClass Class;
  TTwinCreator Create;
};

// Builds the row for a shape class that has no twin class of its own in the table: its members
// come from Base, its class from Shape.
template <class Base, class Shape>
TTwinEntry Variant() {
  return {&Shape::ClassInfo, &MakeTwin<TCShapeVariant<Base, Shape>>};
}

// Built on the first call. The order of rows has no effect, because no class is listed twice and
// CreateCom compares for identity. A new shape class without a row gets the twin of its nearest
// listed ancestor.
const std::vector<TTwinEntry>& TwinTable() {
  static const std::vector<TTwinEntry> table = {
      {&TShapeFigure::ClassInfo, &MakeTwin<TCShapeFigure>},
      {&TShapePoint::ClassInfo, &MakeTwin<TCShapePoint>},
      Variant<TCShapePoint, TShapePoint_Z>(),
      Variant<TCShapePoint, TShapePointM>(),
      Variant<TCShapePoint, TShapePointMZ>(),
      {&TShapeMultipoint::ClassInfo, &MakeTwin<TCShapeMultipoint>},
      Variant<TCShapeMultipoint, TShapeMultipoint_Z>(),
      Variant<TCShapeMultipoint, TShapeMultipointM>(),
      Variant<TCShapeMultipoint, TShapeMultipointMZ>(),
      Variant<TCShapeMultipoint, TShapeLinestring>(),
      Variant<TCShapeMultipoint, TShapeLinestring_Z>(),
      Variant<TCShapeMultipoint, TShapeLinestringM>(),
      Variant<TCShapeMultipoint, TShapeLinestringMZ>(),
      {&TShapeMultipart::ClassInfo, &MakeTwin<TCShapeMultipart>},
      {&TShapePolyline::ClassInfo, &MakeTwin<TCShapePolyline>},
      {&TShapePolygon::ClassInfo, &MakeTwin<TCShapePolygon>},
      Variant<TCShapePolyline, TShapePolyline_Z>(),
      Variant<TCShapePolygon, TShapePolygon_Z>(),
      Variant<TCShapePolyline, TShapePolylineM>(),
      Variant<TCShapePolygon, TShapePolygonM>(),
      Variant<TCShapePolyline, TShapePolylineMZ>(),
      Variant<TCShapePolygon, TShapePolygonMZ>(),
  };
  return table;
}

// The dispatch table of a shape twin: the members of its interfaces, with
// the two DistanceTo members as one that tells them apart by its arguments.
template <class T>
class TShapeTable : public TDispatchTableOf<T> {
 public:
  // Hides the base Method, so the filter works for calls made through the type TShapeTable. A
  // member called DistanceTo, in any letter case, is dropped here, and ShapeDispatchTable adds the
  // joint entry instead.
  template <class M, class... D>
  TShapeTable& Method(const QString& Name, TDispID Id, M Member, TOptional<D...> Optional = {}) {
    if (Name.compare(QLatin1String("DistanceTo"), Qt::CaseInsensitive) != 0)
      TDispatchTableOf<T>::Method(Name, Id, Member, std::move(Optional));
    // Returns the derived type; with the base type, the rest of a chained registration would slip
    // past the filter.
    return *this;
  }
};

// Each combination of twin and interfaces has its own static table, filled once on first use. The
// interfaces bind from left to right, base first.
template <class T, class... I>
const TDispatchTable& ShapeDispatchTable() {
  static const TShapeTable<T> table = [] {
    TShapeTable<T> t;
    (I::BindDispatch(t), ...);
    // Names the base Method explicitly, since the filtering one would discard this entry too.
    t.TDispatchTableOf<T>::Method(
        QStringLiteral("DistanceTo"), 9, 1, 3, [](T& Self, const TVariantArgs& Args) -> TVariant {
          if (Args.size() == 1) return Self.DistanceTo(FromVariant<ComPtr<IShapeFigure>>(Args[0]).get());
          // The accepted range of 1 to 3 arguments also lets two through, and two fit neither
          // form.
          if (Args.size() != 3) throw EOleSysError(QString(), DISP_E_BADPARAMCOUNT);
          return Self.DistanceTo(FromVariant<double>(Args[0]), FromVariant<double>(Args[1]),
                                 FromVariant<double>(Args[2]));
        });
    return t;
  }();
  return table;
}

template <class I, class T>
bool Answer(T* Self, const TGUID& iid, void** obj) {
  if (iid != I::IID) return false;
  *obj = static_cast<I*>(Self);
  return true;
}

// Accepts 0 to Count - 1: with a count of 3, index 2 passes while 3 and -1 throw. With a count of
// 0 it throws for any index.
void CheckIndex(int32_t Index, int32_t Count) {
  if (Index < 0 || Index >= Count) throw EShapeError(QStringLiteral("Индекс списка слишком велик (%1)").arg(Index));
}

}  // namespace

// ---------------------------------------------------------------------------
// The shape's side

TCFigure* TShapeFigure::CreateCom() {
  const auto& table = TwinTable();
  // The class chain must be the outer loop. With the rows outside, the first row, TShapeFigure,
  // would match its descendants before their own rows were reached. An unlisted class derived from
  // TShapePolygonM thus gets the twin of TShapePolygonM.
  for (TFigureClass c = ClassType(); c; c = c->Parent)
    for (const TTwinEntry& e : table)
      if (e.Class == c) return e.Create(this);
  return new TCShapeFigure(this);
}

// Gives null for a null interface, for an object that is not one of these twins, and for a twin
// without a shape. The callers treat these three cases alike.
TShapeFigure* ShapeOfIntf(IUnknown* Intf) {
  auto* twin = dynamic_cast<TCShapeFigure*>(Intf);
  return twin ? twin->GetShape() : nullptr;
}

void RegisterShapeComClasses() {
  static std::once_flag once;
  // Later calls do nothing. If a registration throws, call_once permits another attempt, and the
  // factory lookups then skip a class that is already registered.
  std::call_once(once, [] {
    if (!ComClassManager().GetFactoryFromClassID(CLASS_ShapePolyline))
      RegisterAutoObjectFactory<TCShapePolyline>(CLASS_ShapePolyline, QStringLiteral("ShapePolyline"),
                                                 QStringLiteral("Полилиния"), IShapePolyline::IID, GUID_NULL,
                                                 ciMultiInstance);
    if (!ComClassManager().GetFactoryFromClassID(CLASS_ShapePolygon))
      RegisterAutoObjectFactory<TCShapePolygon>(CLASS_ShapePolygon, QStringLiteral("ShapePolygon"),
                                                QStringLiteral("Полигон"), IShapePolygon::IID, GUID_NULL,
                                                ciMultiInstance);
  });
}

// ---------------------------------------------------------------------------
// TCShapeFigure

int32_t TCShapeFigure::ShapeType() { return GetShape() ? GetShape()->GetShapeType() & 0x7F : 0; }

// The centroid is a computed value, so its point goes out without the write-back that LivePoint
// adds.
ComPtr<IModelPoint> TCShapeFigure::Centroid() {
  return GetShape() ? ModelPointToIntf(GetShape()->Centroid()) : nullptr;
}

bool TCShapeFigure::HasZ() { return GetShape() && GetShape()->HasZ(); }

bool TCShapeFigure::HasM() { return GetShape() && GetShape()->HasM(); }

ComPtr<IShapeFigure> TCShapeFigure::CloneShape() {
  if (!GetShape()) return nullptr;
  return GetShape()->CloneAsCom().As<IShapeFigure>();
}

// A missing shape on either side gives false rather than an error; IsIntersectedWith follows the
// same rule.
bool TCShapeFigure::IsInside(IShapeFigure* Other, double Precision) {
  TShapeFigure* other = ShapeOfIntf(Other);
  return GetShape() && other && GetShape()->IsInside(other, Precision);
}

bool TCShapeFigure::IsIntersectedWith(IShapeFigure* Other, double Precision) {
  TShapeFigure* other = ShapeOfIntf(Other);
  return GetShape() && other && GetShape()->IsIntersectedWith(other, Precision);
}

double TCShapeFigure::DistanceTo(IShapeFigure* Other) {
  TShapeFigure* other = ShapeOfIntf(Other);
  return GetShape() && other ? GetShape()->DistanceTo(other) : kNoDistance;
}

// Returns a point object that holds Value and calls Write when it is changed. Write receives the
// shape as it is at that moment, so it must not rely on what was checked when the point was taken.
ComPtr<IModelPoint> TCShapeFigure::LivePoint(const TModelPoint& Value,
                                             std::function<void(TShapeFigure&, const TModelPoint&)> Write) {
  // The callback holds this reference, so the twin lives at least as long as the point it gave
  // out.
  ComPtr<IShapeFigure> self(static_cast<IShapeFigure*>(this));
  return ModelPointToIntf(Value, nullptr, [self, Write](const TModelPoint& P, void*) {
    // The shape is asked for again at write time, as the twin may have lost it since; the change
    // is then dropped.
    if (TShapeFigure* shape = dynamic_cast<TCShapeFigure*>(self.get())->GetShape()) Write(*shape, P);
  });
}

const TDispatchTable& TCShapeFigure::DispatchTable() const {
  return ShapeDispatchTable<TCShapeFigure, IFigure, IShapeFigure>();
}

// Tries its own interface first and leaves the rest to the base. The derived twins repeat the
// pattern, so a query climbs the class chain.
bool TCShapeFigure::GetInterface(const TGUID& iid, void** obj) {
  return Answer<IShapeFigure>(this, iid, obj) || TCFigure::GetInterface(iid, obj);
}

// ---------------------------------------------------------------------------
// Points

namespace {

// The point shape of a twin; the point members of multipoint twins refuse.
TShapePoint* PointOf(TShapeFigure* Shape) {
  // Null passes through, so the callers give their neutral answer. The checked cast is needed
  // because TCShapeMultipoint inherits the point members, and its shape is not a TShapePoint.
  if (!Shape) return nullptr;
  auto* p = dynamic_cast<TShapePoint*>(Shape);
  if (!p) throw EShapeError(QStringLiteral("Фигура не является точкой"));
  return p;
}

}  // namespace

TFigureClass TCShapePoint::GetFigureClass() const { return &TShapePoint::ClassInfo; }

ComPtr<IModelPoint> TCShapePoint::Position() {
  TShapePoint* p = PointOf(GetShape());
  if (!p) return nullptr;
  // PointOf runs again inside the callback, because the shape is looked up anew for the write.
  return LivePoint(p->Position(), [](TShapeFigure& S, const TModelPoint& V) { PointOf(&S)->SetPosition(V); });
}

void TCShapePoint::SetPosition(IModelPoint* Value) {
  const TModelPoint v = IntfToModelPoint(Value);
  if (TShapePoint* p = PointOf(GetShape())) p->SetPosition(v);
}

double TCShapePoint::X() {
  TShapePoint* p = PointOf(GetShape());
  return p ? p->PositionX() : 0;
}

void TCShapePoint::SetX(double Value) {
  if (TShapePoint* p = PointOf(GetShape())) p->SetPositionX(Value);
}

double TCShapePoint::Y() {
  TShapePoint* p = PointOf(GetShape());
  return p ? p->PositionY() : 0;
}

void TCShapePoint::SetY(double Value) {
  if (TShapePoint* p = PointOf(GetShape())) p->SetPositionY(Value);
}

// Zero stands both for a real height of 0 and for a shape without Z; HasZ tells them apart.
// Setting Z on a shape without it is silently ignored, and M works the same way.
double TCShapePoint::Z() {
  TShapePoint* p = PointOf(GetShape());
  return p && p->HasZ() ? p->GetZ() : 0;
}

void TCShapePoint::SetZ(double Value) {
  TShapePoint* p = PointOf(GetShape());
  if (p && p->HasZ()) p->SetZ(Value);
}

double TCShapePoint::M() {
  TShapePoint* p = PointOf(GetShape());
  return p && p->HasM() ? p->GetM() : 0;
}

void TCShapePoint::SetM(double Value) {
  TShapePoint* p = PointOf(GetShape());
  if (p && p->HasM()) p->SetM(Value);
}

const TDispatchTable& TCShapePoint::DispatchTable() const {
  return ShapeDispatchTable<TCShapePoint, IFigure, IShapeFigure, IShapePoint>();
}

bool TCShapePoint::GetInterface(const TGUID& iid, void** obj) {
  return Answer<IShapePoint>(this, iid, obj) || TCShapeFigure::GetInterface(iid, obj);
}

// ---------------------------------------------------------------------------
// Multipoints and linestrings

namespace {

// An unchecked cast: it relies on TwinTable pairing the multipoint twins with multipoint and
// linestring classes alone. Null stays null, so callers can test the result.
TShapeMultipoint* MultipointOf(TShapeFigure* Shape) { return static_cast<TShapeMultipoint*>(Shape); }

}  // namespace

TFigureClass TCShapeMultipoint::GetFigureClass() const { return &TShapeMultipoint::ClassInfo; }

int32_t TCShapeMultipoint::PointNumber() {
  return GetShape() ? MultipointOf(GetShape())->PointNumber() : 0;
}

void TCShapeMultipoint::SetPointNumber(int32_t Value) {
  TShapeMultipoint* s = MultipointOf(GetShape());
  if (!s) return;
  // Counts below 1 become 1, so 0 and -5 both leave one point. An unchanged count is not passed
  // on, which spares the shape a needless edit.
  Value = std::max(Value, 1);
  if (Value != s->PointNumber()) s->SetPointNumber(Value);
}

void TCShapeMultipoint::SetPoints(const TVariant& Value) {
  TShapeMultipoint* s = MultipointOf(GetShape());
  TModelPointDynArray points;
  // A value that cannot be converted leaves the points as they were, without an error.
  if (s && VariantToModelPointArray(Value, points)) s->SetAllPoints(points);
}

ComPtr<IModelPoint> TCShapeMultipoint::Point(int32_t Index) {
  TShapeMultipoint* s = MultipointOf(GetShape());
  if (!s) return nullptr;
  CheckIndex(Index, s->PointNumber());
  return LivePoint(s->GetPoint(Index), [Index](TShapeFigure& S, const TModelPoint& V) {
    auto* m = MultipointOf(&S);
    // The index is checked a second time because points may have gone since the object was handed
    // out. A point taken at index 4 of 5 throws on writing once just 3 are left.
    CheckIndex(Index, m->PointNumber());
    m->SetPoint(Index, V);
  });
}

void TCShapeMultipoint::SetPoint(int32_t Index, IModelPoint* Value) {
  const TModelPoint v = IntfToModelPoint(Value);
  if (TShapeMultipoint* s = MultipointOf(GetShape())) s->SetPoint(Index, v);
}

double TCShapeMultipoint::PointZ(int32_t Index) {
  TShapeMultipoint* s = MultipointOf(GetShape());
  // As with single points, a missing coordinate reads as 0 and setting it does nothing. In that
  // case the index is not looked at.
  return s && s->HasZ() ? s->GetPointZ(Index) : 0;
}

void TCShapeMultipoint::SetPointZ(int32_t Index, double Value) {
  TShapeMultipoint* s = MultipointOf(GetShape());
  if (s && s->HasZ()) s->SetPointZ(Index, Value);
}

double TCShapeMultipoint::PointM(int32_t Index) {
  TShapeMultipoint* s = MultipointOf(GetShape());
  return s && s->HasM() ? s->GetPointM(Index) : 0;
}

void TCShapeMultipoint::SetPointM(int32_t Index, double Value) {
  TShapeMultipoint* s = MultipointOf(GetShape());
  if (s && s->HasM()) s->SetPointM(Index, Value);
}

void TCShapeMultipoint::AddPoint(double X, double Y) {
  if (TShapeMultipoint* s = MultipointOf(GetShape())) s->AddPoint({X, Y});
}

void TCShapeMultipoint::AddPointM(double X, double Y, double M) {
  TShapeMultipoint* s = MultipointOf(GetShape());
  if (!s) return;
  // A shape without measures still gets the point, and M is dropped.
  if (dynamic_cast<TShapeMultipointM*>(s)) s->AddPointM({X, Y}, M);
  else s->AddPoint({X, Y});
}

void TCShapeMultipoint::AddPointMZ(double X, double Y, double Z, double M) {
  TShapeMultipoint* s = MultipointOf(GetShape());
  if (!s) return;
  // MZ is tried before M, so the fuller form wins where the shape can hold it; a shape that is
  // neither takes X and Y. Note the order: automation passes Z then M, the shape's method takes M
  // then Z, and as both are doubles a swap would compile.
  if (dynamic_cast<TShapeMultipointMZ*>(s)) s->AddPointMZ({X, Y}, M, Z);
  else if (dynamic_cast<TShapeMultipointM*>(s)) s->AddPointM({X, Y}, M);
  else s->AddPoint({X, Y});
}

void TCShapeMultipoint::InsertPoint(int32_t Index, double X, double Y) {
  if (TShapeMultipoint* s = MultipointOf(GetShape())) s->InsertPoint(Index, {X, Y});
}

void TCShapeMultipoint::InsertPointM(int32_t Index, double X, double Y, double M) {
  TShapeMultipoint* s = MultipointOf(GetShape());
  if (!s) return;
  // The measured insert goes through the MZ method with a height of 0.
  if (dynamic_cast<TShapeMultipointM*>(s)) s->InsertPointMZ(Index, {X, Y}, M, 0);
  else s->InsertPoint(Index, {X, Y});
}

void TCShapeMultipoint::InsertPointMZ(int32_t Index, double X, double Y, double Z, double M) {
  TShapeMultipoint* s = MultipointOf(GetShape());
  if (!s) return;
  // The same order of tests as in AddPointMZ. An M shape gets 0 in place of the given Z.
  if (dynamic_cast<TShapeMultipointMZ*>(s)) s->InsertPointMZ(Index, {X, Y}, M, Z);
  else if (dynamic_cast<TShapeMultipointM*>(s)) s->InsertPointMZ(Index, {X, Y}, M, 0);
  else s->InsertPoint(Index, {X, Y});
}

const TDispatchTable& TCShapeMultipoint::DispatchTable() const {
  // IShapePoint is listed because this twin derives from the point twin. Members of that interface
  // which it does not override end in PointOf and throw.
  return ShapeDispatchTable<TCShapeMultipoint, IFigure, IShapeFigure, IShapePoint, IShapeMultipoint>();
}

bool TCShapeMultipoint::GetInterface(const TGUID& iid, void** obj) {
  return Answer<IShapeMultipoint>(this, iid, obj) || TCShapePoint::GetInterface(iid, obj);
}

// ---------------------------------------------------------------------------
// Multiparts

namespace {

// Unchecked like MultipointOf: the table pairs the multipart, polyline and polygon twins with such
// shapes.
TShapeMultipart* MultipartOf(TShapeFigure* Shape) { return static_cast<TShapeMultipart*>(Shape); }

}  // namespace

TFigureClass TCShapeMultipart::GetFigureClass() const { return &TShapeMultipart::ClassInfo; }

// Counts the points of all parts together; PartPointNumber gives the count of one part.
int32_t TCShapeMultipart::PointNumber() { return GetShape() ? GetShape()->TotalPointNumber() : 0; }

int32_t TCShapeMultipart::PartNumber() { return GetShape() ? MultipartOf(GetShape())->PartNumber() : 0; }

void TCShapeMultipart::SetPartNumber(int32_t Value) {
  if (TShapeMultipart* s = MultipartOf(GetShape())) s->SetPartNumber(Value);
}

int32_t TCShapeMultipart::PartPointNumber(int32_t PartIndex) {
  return GetShape() ? MultipartOf(GetShape())->GetPartPointNumber(PartIndex) : 0;
}

void TCShapeMultipart::SetPartPointNumber(int32_t PartIndex, int32_t Value) {
  if (TShapeMultipart* s = MultipartOf(GetShape())) s->SetPartPointNumber(PartIndex, Value);
}

void TCShapeMultipart::SetPartCounts(const TVariant& Value) {
  TShapeMultipart* s = MultipartOf(GetShape());
  TIntegerDynArray counts;
  // The counts are applied in one call, and a value that does not convert changes nothing.
  if (s && VariantToIntegerArray(Value, counts)) s->SetAllPartCounts(counts);
}

void TCShapeMultipart::SetPartPoints(int32_t PartIndex, const TVariant& Value) {
  TShapeMultipart* s = MultipartOf(GetShape());
  TModelPointDynArray points;
  if (s && VariantToModelPointArray(Value, points)) s->SetPartPoints(PartIndex, points);
}

void TCShapeMultipart::SetPoints(const TVariant& Value) {
  TShapeMultipart* s = MultipartOf(GetShape());
  if (!s) return;
  TModelPointDynArray points;
  // A value that neither converts nor is an empty array leaves the shape untouched.
  if (VariantToModelPointArray(Value, points)) {
    s->SetAllPoints(points);
  } else if (Value.IsArray() && Value.ArrayCount() == 0) {
    // An empty array leaves a shape without parts.
    s->SetPartNumber(0);
  }
}

ComPtr<IModelPoint> TCShapeMultipart::Point(int32_t PartIndex, int32_t PointIndex) {
  TShapeMultipart* s = MultipartOf(GetShape());
  if (!s) return nullptr;
  const TModelPoint p = s->GetPoint(PartIndex, PointIndex);
  // The part and point indices are turned into one running index over the whole shape when the
  // point is taken, and a later write goes to that running index. Changing the parts in between
  // can therefore change which point it names.
  const int32_t plain = s->IndicesToPlainIndex(PartIndex, PointIndex);
  return LivePoint(p, [plain](TShapeFigure& S, const TModelPoint& V) { MultipartOf(&S)->SetPlainPoint(plain, V); });
}

void TCShapeMultipart::SetPoint(int32_t PartIndex, int32_t PointIndex, IModelPoint* Value) {
  const TModelPoint v = IntfToModelPoint(Value);
  if (TShapeMultipart* s = MultipartOf(GetShape())) s->SetPoint(PartIndex, PointIndex, v);
}

double TCShapeMultipart::PointZ(int32_t PartIndex, int32_t PointIndex) {
  TShapeMultipart* s = MultipartOf(GetShape());
  // Zero again covers both a missing shape and a shape without Z, and the setters skip such
  // shapes.
  return s && s->HasZ() ? s->GetPointZ(PartIndex, PointIndex) : 0;
}

void TCShapeMultipart::SetPointZ(int32_t PartIndex, int32_t PointIndex, double Value) {
  TShapeMultipart* s = MultipartOf(GetShape());
  if (s && s->HasZ()) s->SetPointZ(PartIndex, PointIndex, Value);
}

double TCShapeMultipart::PointM(int32_t PartIndex, int32_t PointIndex) {
  TShapeMultipart* s = MultipartOf(GetShape());
  return s && s->HasM() ? s->GetPointM(PartIndex, PointIndex) : 0;
}

void TCShapeMultipart::SetPointM(int32_t PartIndex, int32_t PointIndex, double Value) {
  TShapeMultipart* s = MultipartOf(GetShape());
  if (s && s->HasM()) s->SetPointM(PartIndex, PointIndex, Value);
}

void TCShapeMultipart::AddPoint(double X, double Y) {
  if (TShapeMultipart* s = MultipartOf(GetShape())) s->AddPoint({X, Y});
}

void TCShapeMultipart::AddPointM(double X, double Y, double M) {
  TShapeMultipart* s = MultipartOf(GetShape());
  if (!s) return;
  if (dynamic_cast<TShapeMultipartM*>(s)) s->AddPointM({X, Y}, M);
  else s->AddPoint({X, Y});
}

void TCShapeMultipart::AddPointMZ(double X, double Y, double Z, double M) {
  TShapeMultipart* s = MultipartOf(GetShape());
  if (!s) return;
  // Same choice and same change of argument order as for multipoints: Z, M on the way in, M, Z on
  // the way to the shape.
  if (dynamic_cast<TShapeMultipartMZ*>(s)) s->AddPointMZ({X, Y}, M, Z);
  else if (dynamic_cast<TShapeMultipartM*>(s)) s->AddPointM({X, Y}, M);
  else s->AddPoint({X, Y});
}

void TCShapeMultipart::InsertPoint(int32_t PartIndex, int32_t PointIndex, double X, double Y) {
  if (TShapeMultipart* s = MultipartOf(GetShape())) s->InsertPoint(PartIndex, PointIndex, {X, Y});
}

void TCShapeMultipart::InsertPointM(int32_t PartIndex, int32_t PointIndex, double X, double Y, double M) {
  TShapeMultipart* s = MultipartOf(GetShape());
  if (!s) return;
  // Multiparts have an insert for M alone, so no zero height is supplied as for multipoints.
  if (dynamic_cast<TShapeMultipartM*>(s)) s->InsertPointM(PartIndex, PointIndex, {X, Y}, M);
  else s->InsertPoint(PartIndex, PointIndex, {X, Y});
}

void TCShapeMultipart::InsertPointMZ(int32_t PartIndex, int32_t PointIndex, double X, double Y, double Z,
                                     double M) {
  TShapeMultipart* s = MultipartOf(GetShape());
  if (!s) return;
  if (dynamic_cast<TShapeMultipartMZ*>(s)) s->InsertPointMZ(PartIndex, PointIndex, {X, Y}, M, Z);
  else if (dynamic_cast<TShapeMultipartM*>(s)) s->InsertPointM(PartIndex, PointIndex, {X, Y}, M);
  else s->InsertPoint(PartIndex, PointIndex, {X, Y});
}

const TDispatchTable& TCShapeMultipart::DispatchTable() const {
  return ShapeDispatchTable<TCShapeMultipart, IFigure, IShapeFigure, IShapeMultipart>();
}

bool TCShapeMultipart::GetInterface(const TGUID& iid, void** obj) {
  return Answer<IShapeMultipart>(this, iid, obj) || TCShapeFigure::GetInterface(iid, obj);
}

TFigureClass TCShapePolyline::GetFigureClass() const { return &TShapePolyline::ClassInfo; }

double TCShapePolyline::Length() { return GetShape() ? MultipartOf(GetShape())->Length(false) : 0; }

double TCShapePolyline::Length3D() {
  TShapeMultipart* s = MultipartOf(GetShape());
  if (!s) return 0;
  // Code 13 is the polyline with both Z and M, as the flags in ShapeFigureFromInterface show.
  // Other codes give the flat length.
  return s->GetShapeType() == 13 ? s->Length3D() : s->Length(false);
}

const TDispatchTable& TCShapePolyline::DispatchTable() const {
  return ShapeDispatchTable<TCShapePolyline, IFigure, IShapeFigure, IShapeMultipart, IShapePolyline>();
}

bool TCShapePolyline::GetInterface(const TGUID& iid, void** obj) {
  return Answer<IShapePolyline>(this, iid, obj) || TCShapeMultipart::GetInterface(iid, obj);
}

TFigureClass TCShapePolygon::GetFigureClass() const { return &TShapePolygon::ClassInfo; }

double TCShapePolygon::Perimeter() { return GetShape() ? MultipartOf(GetShape())->Perimeter(false) : 0; }

double TCShapePolygon::Perimeter3D() {
  TShapeMultipart* s = MultipartOf(GetShape());
  if (!s) return 0;
  // Code 15 is the polygon counterpart of 13; other codes give the flat perimeter.
  return s->GetShapeType() == 15 ? s->Perimeter3D() : s->Perimeter(false);
}

double TCShapePolygon::Square() { return GetShape() ? MultipartOf(GetShape())->Square(false) : 0; }

bool TCShapePolygon::Simplify() { return GetShape() && MultipartOf(GetShape())->PolygonSimplify(false, true); }

const TDispatchTable& TCShapePolygon::DispatchTable() const {
  return ShapeDispatchTable<TCShapePolygon, IFigure, IShapeFigure, IShapeMultipart, IShapePolygon>();
}

bool TCShapePolygon::GetInterface(const TGUID& iid, void** obj) {
  return Answer<IShapePolygon>(this, iid, obj) || TCShapeMultipart::GetInterface(iid, obj);
}

// ---------------------------------------------------------------------------
// Shapes from interfaces

std::unique_ptr<TShapeFigure> ShapeFigureFromInterface(IShapeFigure* Shape) {
  // Null in gives null out, while a type code that no shape class serves throws.
  if (!Shape) return nullptr;
  const uint8_t code = uint8_t(Shape->ShapeType());
  std::unique_ptr<TShapeFigure> shape = CreateShapeByType(code, nullptr);
  if (!shape) throw EShapeError(QStringLiteral("Фигура имеет неподдерживаемый формат"));
  // Fetches an interface or throws. The pointer comes back with the reference that QueryInterface
  // counted, so callers must take it over with Attach; an ordinary ComPtr construction would add a
  // second one and leak the object.
  auto need = [](IUnknown* Source, const TGUID& Iid) {
    void* p = nullptr;
    if (Failed(Source->QueryInterface(Iid, &p)) || !p) OleCheck(E_NOINTERFACE);
    return p;
  };
  // The base type picks the family, and the tens of the code tell the extra coordinates: 1x has
  // both M and Z, 2x has M, 3x has Z. So 21 is a point with M, and 38 is a multipoint with Z.
  switch (ShapeBaseType(code)) {
    case 1: {
      ComPtr<IShapePoint> source = ComPtr<IShapePoint>::Attach(static_cast<IShapePoint*>(need(Shape, IShapePoint::IID)));
      auto* p = static_cast<TShapePoint*>(shape.get());
      p->SetPosition({source->X(), source->Y()});
      if (code == 11 || code == 21) p->SetM(source->M());
      if (code == 11 || code == 31) p->SetZ(source->Z());
      break;
    }
    case 8: {
      ComPtr<IShapeMultipoint> source =
          ComPtr<IShapeMultipoint>::Attach(static_cast<IShapeMultipoint*>(need(Shape, IShapeMultipoint::IID)));
      auto* mp = static_cast<TShapeMultipoint*>(shape.get());
      const int32_t n = source->PointNumber();
      // The count is set first, so that the indices used in the loop exist.
      mp->SetPointNumber(n);
      for (int32_t i = 0; i < n; ++i) {
        // The temporary that holds the point lives until the end of the statement, so the raw
        // pointer stays valid during the conversion.
        mp->SetPoint(i, IntfToModelPoint(source->Point(i).get()));
        if (code == 18 || code == 28) mp->SetPointM(i, source->PointM(i));
        if (code == 18 || code == 38) mp->SetPointZ(i, source->PointZ(i));
      }
      break;
    }
    default: {
      ComPtr<IShapeMultipart> source =
          ComPtr<IShapeMultipart>::Attach(static_cast<IShapeMultipart*>(need(Shape, IShapeMultipart::IID)));
      auto* mp = dynamic_cast<TShapeMultipart*>(shape.get());
      // Everything that is neither a point nor a multipoint lands here, so the created shape is
      // checked before it is used as a multipart.
      if (!mp) throw EShapeError(QStringLiteral("Фигура имеет неподдерживаемый формат"));
      const int32_t parts = source->PartNumber();
      // Parts first, then the size of each part, then the points: each step needs the room made by
      // the one before.
      mp->SetPartNumber(parts);
      for (int32_t k = 0; k < parts; ++k) mp->SetPartPointNumber(k, source->PartPointNumber(k));
      // Codes 13 and 15 appear in both flags, 23 and 25 in M alone, 33 and 35 in Z alone. Plain 3
      // and 5 set neither.
      const bool m = code == 13 || code == 15 || code == 23 || code == 25;
      const bool z = code == 13 || code == 15 || code == 33 || code == 35;
      for (int32_t k = 0; k < parts; ++k) {
        // The limit comes from the new shape, not from the source, so the writes stay within what
        // was really allotted.
        for (int32_t i = 0, n = mp->GetPartPointNumber(k); i < n; ++i) {
          mp->SetPoint(k, i, IntfToModelPoint(source->Point(k, i).get()));
          if (m) mp->SetPointM(k, i, source->PointM(k, i));
          if (z) mp->SetPointZ(k, i, source->PointZ(k, i));
        }
      }
      break;
    }
  }
  return shape;
}

}  // namespace tavex
