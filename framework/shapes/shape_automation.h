/*
 * Describes interface members as ROW tables, each row giving a kind, slot, dispatch number, type
 * and signature, which TAVEX_DISPATCH_MEMBERS expands inside the interface. The twins implement
 * those members along the same hierarchy, working on the shape GetShape returns. A twin can
 * outlive its shape, so members have to cope with nil and give a neutral answer. Anything handed
 * in as an interface is first matched to a native shape by ShapeOfIntf. RegisterShapeComClasses
 * has to run before a polyline or polygon twin is created by its class id.
 */
#pragma once
// Shapes as scripts and the host see them: IShapeFigure over IFigure, and
// IShapePoint, IShapeMultipoint, IShapeMultipart, IShapePolyline and
// IShapePolygon over it, with one twin class per shape class (the twin
// pattern of figure_automation.h). A shape's Com makes the twin of its own
// class. Model points handed out stay live: changing one writes the value
// back through the shape's setter, with undo. ShapeFigureFromInterface
// builds a native shape from any object offering these interfaces.

#include <memory>

#include "framework/figures/figure_automation.h"
#include "framework/shapes/shape_figure.h"

namespace tavex {

class IShapeFigure;

// The shape's own DistanceTo(Other) shares the name with the figure's
// DistanceTo(X, Y, InsideDistance): scripts reach both through one member
// that tells them apart by the number of arguments.
#define TAVEX_ISHAPEFIGURE_MEMBERS(ROW)                                                   \
  ROW(GET, 33, 101, int32_t, ShapeType, ())                                               \
  ROW(GET, 34, 102, ComPtr<IModelPoint>, Centroid, ())                                    \
  ROW(GET, 35, 103, ComPtr<IModelPoint>, Centroid2, ())                                   \
  ROW(GET, 36, 104, bool, HasZ, ())                                                       \
  ROW(GET, 37, 105, bool, HasM, ())                                                       \
  ROW(METHOD, 38, 106, ComPtr<IShapeFigure>, CloneShape, ())                              \
  ROW(METHOD, 39, 107, bool, IsInside, (IShapeFigure * Other, double Precision))          \
  ROW(METHOD, 40, 108, bool, IsIntersectedWith, (IShapeFigure * Other, double Precision))

// The using declaration keeps the inherited DistanceTo with three arguments visible; the overload
// with one argument declared below it would otherwise hide that form by C++ name lookup.
class IShapeFigure : public virtual IFigure {
 public:
  static constexpr TGUID IID = "{60100003-170B-11D7-A13A-0050BF5A903A}"_guid;
  // The rows cover slots 33 to 40 and dispatch numbers 101 to 108. DistanceTo follows them as slot
  // 41 without a row, so it gets no number from this table.
  TAVEX_DISPATCH_MEMBERS(IShapeFigure, TAVEX_ISHAPEFIGURE_MEMBERS)
  using IFigure::DistanceTo;
  // Slot 41: the least distance to Other's shape.
  virtual double DistanceTo(IShapeFigure* Other) = 0;
};

// Numbering goes on from slot 41. A getter and its setter share a dispatch number but take two
// slots: X is 202 twice, in slots 45 and 46. The gap at slot 44 follows the setter of a model
// point property, as do the gaps at 58 and 52 in the next two tables; closing a gap would shift
// every later slot.
#define TAVEX_ISHAPEPOINT_MEMBERS(ROW)                          \
  ROW(GET, 42, 201, ComPtr<IModelPoint>, Position, ())          \
  ROW(PUT, 43, 201, void, Position, (IModelPoint * Value))      \
  ROW(GET, 45, 202, double, X, ())                              \
  ROW(PUT, 46, 202, void, X, (double Value))                    \
  ROW(GET, 47, 203, double, Y, ())                              \
  ROW(PUT, 48, 203, void, Y, (double Value))                    \
  ROW(GET, 49, 204, double, Z, ())                              \
  ROW(PUT, 50, 204, void, Z, (double Value))                    \
  ROW(GET, 51, 205, double, M, ())                              \
  ROW(PUT, 52, 205, void, M, (double Value))

// Z is present even when the shape has no heights: it then reads as 0 and a put is ignored. HasZ
// is what tells a real height of 0 from a missing one.
class IShapePoint : public virtual IShapeFigure {
 public:
  static constexpr TGUID IID = "{60100005-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IShapePoint, TAVEX_ISHAPEPOINT_MEMBERS)
};

// A put by reference arrives as the put and has no row.
#define TAVEX_ISHAPEMULTIPOINT_MEMBERS(ROW)                                                 \
  ROW(GET, 53, 301, int32_t, PointNumber, ())                                               \
  ROW(PUT, 54, 301, void, PointNumber, (int32_t Value))                                     \
  ROW(PUT, 55, 302, void, Points, (const TVariant& Value))                                  \
  ROW(GET, 56, 303, ComPtr<IModelPoint>, Point, (int32_t Index))                            \
  ROW(PUT, 57, 303, void, Point, (int32_t Index, IModelPoint * Value))                      \
  ROW(GET, 59, 304, double, PointZ, (int32_t Index))                                        \
  ROW(PUT, 60, 304, void, PointZ, (int32_t Index, double Value))                            \
  ROW(GET, 61, 305, double, PointM, (int32_t Index))                                        \
  ROW(PUT, 62, 305, void, PointM, (int32_t Index, double Value))                            \
  ROW(METHOD, 63, 306, void, AddPoint, (double X, double Y))                                \
  ROW(METHOD, 64, 307, void, AddPointM, (double X, double Y, double M))                     \
  ROW(METHOD, 65, 308, void, AddPointMZ, (double X, double Y, double Z, double M))          \
  ROW(METHOD, 66, 309, void, InsertPoint, (int32_t Index, double X, double Y))              \
  ROW(METHOD, 67, 310, void, InsertPointM, (int32_t Index, double X, double Y, double M))   \
  ROW(METHOD, 68, 311, void, InsertPointMZ, (int32_t Index, double X, double Y, double Z, double M))

// Derives from IShapePoint, so its slots start at 53 and Position, X, Y, Z and M can be called
// here too. Reading X on a multipoint's twin raises an error; the members that take an index are
// the ones that reach its vertices.
class IShapeMultipoint : public virtual IShapePoint {
 public:
  static constexpr TGUID IID = "{60100009-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IShapeMultipoint, TAVEX_ISHAPEMULTIPOINT_MEMBERS)
};

// Slots start again at 42 because this table branches off IShapeFigure, not IShapePoint. Slot 42
// is therefore PointNumber here and Position there, and the interface pointer decides which one a
// call reaches. Dispatch numbers do not overlap between the tables.
#define TAVEX_ISHAPEMULTIPART_MEMBERS(ROW)                                                                  \
  ROW(GET, 42, 401, int32_t, PointNumber, ())                                                               \
  ROW(GET, 43, 402, int32_t, PartNumber, ())                                                                \
  ROW(PUT, 44, 402, void, PartNumber, (int32_t Value))                                                      \
  ROW(GET, 45, 403, int32_t, PartPointNumber, (int32_t PartIndex))                                          \
  ROW(PUT, 46, 403, void, PartPointNumber, (int32_t PartIndex, int32_t Value))                              \
  ROW(PUT, 47, 404, void, PartCounts, (const TVariant& Value))                                              \
  ROW(PUT, 48, 405, void, PartPoints, (int32_t PartIndex, const TVariant& Value))                           \
  ROW(PUT, 49, 406, void, Points, (const TVariant& Value))                                                  \
  ROW(GET, 50, 407, ComPtr<IModelPoint>, Point, (int32_t PartIndex, int32_t PointIndex))                    \
  ROW(PUT, 51, 407, void, Point, (int32_t PartIndex, int32_t PointIndex, IModelPoint * Value))              \
  ROW(GET, 53, 408, double, PointZ, (int32_t PartIndex, int32_t PointIndex))                                \
  ROW(PUT, 54, 408, void, PointZ, (int32_t PartIndex, int32_t PointIndex, double Value))                    \
  ROW(GET, 55, 409, double, PointM, (int32_t PartIndex, int32_t PointIndex))                                \
  ROW(PUT, 56, 409, void, PointM, (int32_t PartIndex, int32_t PointIndex, double Value))                    \
  ROW(METHOD, 57, 410, void, AddPoint, (double X, double Y))                                                \
  ROW(METHOD, 58, 411, void, AddPointM, (double X, double Y, double M))                                     \
  ROW(METHOD, 59, 412, void, AddPointMZ, (double X, double Y, double Z, double M))                          \
  ROW(METHOD, 60, 413, void, InsertPoint, (int32_t PartIndex, int32_t PointIndex, double X, double Y))      \
  ROW(METHOD, 61, 414, void, InsertPointM, (int32_t PartIndex, int32_t PointIndex, double X, double Y, double M)) \
  ROW(METHOD, 62, 415, void, InsertPointMZ,                                                                 \
    (int32_t PartIndex, int32_t PointIndex, double X, double Y, double Z, double M))

// A vertex is addressed by its part and its place within that part, both counted from 0. Unlike
// the multipoint's, PointNumber has no setter here: the total changes through the parts, the
// arrays or the Add and Insert members.
class IShapeMultipart : public virtual IShapeFigure {
 public:
  static constexpr TGUID IID = "{6010000D-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IShapeMultipart, TAVEX_ISHAPEMULTIPART_MEMBERS)
};

// This table and the polygon's both start at 63, straight after the multipart's slot 62. The
// numbers may coincide because no twin implements both interfaces.
#define TAVEX_ISHAPEPOLYLINE_MEMBERS(ROW)       \
  ROW(GET, 63, 501, double, Length, ())         \
  ROW(GET, 64, 502, double, Length3D, ())

// The virtual base is the one TCShapeMultipart also inherits, so the bodies written there serve
// calls made through IShapePolyline. With plain inheritance the twin would hold a second
// IShapeMultipart whose members stay pure, and it could not be created.
class IShapePolyline : public virtual IShapeMultipart {
 public:
  static constexpr TGUID IID = "{6010000F-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IShapePolyline, TAVEX_ISHAPEPOLYLINE_MEMBERS)
};

#define TAVEX_ISHAPEPOLYGON_MEMBERS(ROW)        \
  ROW(GET, 63, 601, double, Perimeter, ())      \
  ROW(GET, 64, 602, double, Perimeter3D, ())    \
  ROW(GET, 65, 603, double, Square, ())         \
  ROW(METHOD, 66, 604, bool, Simplify, ())

class IShapePolygon : public virtual IShapeMultipart {
 public:
  static constexpr TGUID IID = "{60100013-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IShapePolygon, TAVEX_ISHAPEPOLYGON_MEMBERS)
};

// The classes of the creatable multipart twins.
inline constexpr TGUID CLASS_ShapePolyline = "{60100010-170B-11D7-A13A-0050BF5A903A}"_guid;
// CreateComObject takes this class id. The polygon interface is then asked for by
// IShapePolygon::IID, which is a different id.
inline constexpr TGUID CLASS_ShapePolygon = "{60100014-170B-11D7-A13A-0050BF5A903A}"_guid;

// ---------------------------------------------------------------------------
// Twins

class TCShapeFigure : public TCFigure, public virtual IShapeFigure {
 public:
  using TCFigure::TCFigure;
  using TCFigure::DistanceTo;
  // The wrapped shape; nil once it is gone.
  TShapeFigure* GetShape() const { return static_cast<TShapeFigure*>(Figure()); }

  // The shape's code, such as 5 for a plain polygon or 15 for a TShapePolygonMZ; 0 once the shape
  // is gone.
  int32_t ShapeType() override;
  ComPtr<IModelPoint> Centroid() override;
  // Forwards to Centroid, so a change there reaches both members.
  ComPtr<IModelPoint> Centroid2() override { return Centroid(); }
  bool HasZ() override;
  bool HasM() override;
  // The returned twin owns its copy: the copy is in no set (Index gives -1) and is freed with the
  // last reference to that twin. Nil when this twin's own shape is gone.
  ComPtr<IShapeFigure> CloneShape() override;
  // An Other that is not one of the system's twins counts as nil: the answer is false and that
  // object's own members are not consulted.
  bool IsInside(IShapeFigure* Other, double Precision) override;
  bool IsIntersectedWith(IShapeFigure* Other, double Precision) override;
  // A nil or foreign Other gives 1.7e308 instead of an error, so a search for the least distance
  // passes over it.
  double DistanceTo(IShapeFigure* Other) override;
  // Overridden together with GetInterface at each level that adds an interface. A new twin with
  // its own interface needs both, or it would inherit the base's table and its own member names
  // would not be found.
  const TDispatchTable& DispatchTable() const override;

 protected:
  // Decides what As can obtain. A polygon's twin gives IShapePolygon but nil for IShapePolyline,
  // so callers check the result.
  bool GetInterface(const TGUID& iid, void** obj) override;
  // A model point whose changes run Write on this twin's shape (when it
  // still has one); the point keeps the twin alive.
  ComPtr<IModelPoint> LivePoint(const TModelPoint& Value, std::function<void(TShapeFigure&, const TModelPoint&)> Write);
};

// The shape an IShapeFigure wraps when it is one of the system's twins;
// nil for anything else.
TShapeFigure* ShapeOfIntf(IUnknown* Intf);

// Also the base of the multipoint twin, so these members can be called on a shape that holds many
// vertices.
class TCShapePoint : public TCShapeFigure, public virtual IShapePoint {
 public:
  using TCShapeFigure::TCShapeFigure;
  TFigureClass GetFigureClass() const override;
  ComPtr<IModelPoint> Position() override;
  void SetPosition(IModelPoint* Value) override;
  double X() override;
  void SetX(double Value) override;
  double Y() override;
  void SetY(double Value) override;
  double Z() override;
  void SetZ(double Value) override;
  double M() override;
  void SetM(double Value) override;
  const TDispatchTable& DispatchTable() const override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
};

// Position, X, Y, Z and M are not overridden, so the inherited versions answer for multipoints.
// Linestrings get this twin as well, so the bodies cannot assume the exact class of the shape.
class TCShapeMultipoint : public TCShapePoint, public virtual IShapeMultipoint {
 public:
  using TCShapePoint::TCShapePoint;
  TFigureClass GetFigureClass() const override;
  // 0 once the shape is gone, so a loop over the points simply ends.
  int32_t PointNumber() override;
  void SetPointNumber(int32_t Value) override;
  void SetPoints(const TVariant& Value) override;
  // An index out of range raises, with the index in the message. For points (0, 0), (1, 1), (2,
  // 2), taking Point(2) and setting its X to 9 changes the last vertex and records one undo step.
  ComPtr<IModelPoint> Point(int32_t Index) override;
  void SetPoint(int32_t Index, IModelPoint* Value) override;
  double PointZ(int32_t Index) override;
  void SetPointZ(int32_t Index, double Value) override;
  double PointM(int32_t Index) override;
  void SetPointM(int32_t Index, double Value) override;
  void AddPoint(double X, double Y) override;
  void AddPointM(double X, double Y, double M) override;
  // Z comes before M, and a value the shape cannot hold is dropped. Adding (1, 2, 3, 4) reads back
  // as Z 3 and M 4 on a TShapeMultipointMZ, as Z 0 and M 4 on a TShapeMultipointM, and as 0 and 0
  // on a plain multipoint.
  void AddPointMZ(double X, double Y, double Z, double M) override;
  void InsertPoint(int32_t Index, double X, double Y) override;
  void InsertPointM(int32_t Index, double X, double Y, double M) override;
  void InsertPointMZ(int32_t Index, double X, double Y, double Z, double M) override;
  const TDispatchTable& DispatchTable() const override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
};

class TCShapeMultipart : public TCShapeFigure, public virtual IShapeMultipart {
 public:
  using TCShapeFigure::TCShapeFigure;
  TFigureClass GetFigureClass() const override;
  int32_t PointNumber() override;
  int32_t PartNumber() override;
  void SetPartNumber(int32_t Value) override;
  int32_t PartPointNumber(int32_t PartIndex) override;
  void SetPartPointNumber(int32_t PartIndex, int32_t Value) override;
  void SetPartCounts(const TVariant& Value) override;
  void SetPartPoints(int32_t PartIndex, const TVariant& Value) override;
  // A value that is not an array leaves the shape as it was, while an empty array removes all its
  // parts. The array is flat, x and y in turn: 0, 0, 2, 0, 2, 2 makes three points.
  void SetPoints(const TVariant& Value) override;
  // The point holds the twin, not the shape, so it may outlive the shape; changing it after that
  // has no effect.
  ComPtr<IModelPoint> Point(int32_t PartIndex, int32_t PointIndex) override;
  void SetPoint(int32_t PartIndex, int32_t PointIndex, IModelPoint* Value) override;
  double PointZ(int32_t PartIndex, int32_t PointIndex) override;
  void SetPointZ(int32_t PartIndex, int32_t PointIndex, double Value) override;
  double PointM(int32_t PartIndex, int32_t PointIndex) override;
  void SetPointM(int32_t PartIndex, int32_t PointIndex, double Value) override;
  void AddPoint(double X, double Y) override;
  void AddPointM(double X, double Y, double M) override;
  // Works on a cleared shape too: the first call makes a point that is found at part 0, point 0.
  void AddPointMZ(double X, double Y, double Z, double M) override;
  // Indexes past the end are not an error: on a line of one part, InsertPoint(99, 99, 7, 7) puts
  // the point at the end of that part.
  void InsertPoint(int32_t PartIndex, int32_t PointIndex, double X, double Y) override;
  void InsertPointM(int32_t PartIndex, int32_t PointIndex, double X, double Y, double M) override;
  void InsertPointMZ(int32_t PartIndex, int32_t PointIndex, double X, double Y, double Z, double M) override;
  const TDispatchTable& DispatchTable() const override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
};

class TCShapePolyline : public TCShapeMultipart, public virtual IShapePolyline {
 public:
  using TCShapeMultipart::TCShapeMultipart;
  TFigureClass GetFigureClass() const override;
  double Length() override;
  // Heights count only for shape code 13; other polylines give the flat length. A TShapePolyline_Z
  // from (0, 0) to (3, 4) with height 12 at its end answers 5, not 13.
  double Length3D() override;
  const TDispatchTable& DispatchTable() const override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
};

class TCShapePolygon : public TCShapeMultipart, public virtual IShapePolygon {
 public:
  using TCShapeMultipart::TCShapeMultipart;
  TFigureClass GetFigureClass() const override;
  double Perimeter() override;
  double Perimeter3D() override;
  // The area: a right triangle with legs 4 and 3 gives 6.
  double Square() override;
  bool Simplify() override;
  const TDispatchTable& DispatchTable() const override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
};

// The twins of the shapes with heights and measures only name the class
// they wrap; a linestring's twin is a multipoint's (a linestring is a
// multipoint with a length).
template <class Base, class Shape>
class TCShapeVariant : public Base {
 public:
  using Base::Base;
  // Shape serves only to supply ClassInfo, whose address is returned, so it has to be a static
  // member there. All other behaviour comes from Base.
  TFigureClass GetFigureClass() const override { return &Shape::ClassInfo; }
};

// Registers the creatable twins (polyline and polygon) with the class
// factories; once.
void RegisterShapeComClasses();

// A new shape (the caller's, no events) copied from Shape through the shape
// interfaces only; nil for nil. An unsupported code or an interface the
// source lacks raises, leaving nothing behind.
std::unique_ptr<TShapeFigure> ShapeFigureFromInterface(IShapeFigure* Shape);

}  // namespace tavex
