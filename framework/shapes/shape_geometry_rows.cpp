/*
 * Builds the property inspector rows for the geometry of points, multipoints and multipart shapes,
 * and writes an edited row back into the shape. A row carries a property id plus up to two
 * indices; the list builders store them and the setters decode them, so both sides must agree on
 * what an index means. Setters return false for a row they do not apply and throw EShapeError for
 * a count out of range. The class methods at the end connect the inspector to these functions,
 * with multiparts first offering the work to their interface object. Flashing relies on the same
 * ids and on the handle number stored in the row.
 */
#include "framework/shapes/shape_geometry_rows.h"

#include <array>
#include <cmath>
#include <numbers>

#include "controls/properties/container.h"
#include "controls/properties/number_kinds.h"
#include "controls/properties/point_kinds.h"
#include "core/geometry/rects.h"
#include "framework/coordinates/transformator.h"
#include "framework/figures/figure_gui.h"
#include "framework/shapes/shape_multipart_pages.h"
#include "framework/shapes/shape_multiparts.h"
#include "framework/shapes/shape_multipoints.h"
#include "framework/shapes/shape_points.h"
#include "framework/shapes/shape_types.h"

namespace tavex {

namespace {

// Slots in the array of drawn ids; their order is the order of drawing. sidCount must stay last
// because it sizes the array.
enum TShapeIdSlot { sidGeometry, sidPoint, sidPointAux, sidPointNumber, sidM, sidZ, sidRib, sidCount };

// The ids are drawn once, on the first call, and kept in a static array, so a row built earlier
// still matches its id later.
const std::array<int32_t, sidCount>& ShapeIds() {
  static const std::array<int32_t, sidCount> ids = [] {
    std::array<int32_t, sidCount> v{};
    for (int32_t& id : v) id = NewPropertyId();
    return v;
  }();
  return ids;
}

// Drawn at start-up so the ids keep their order whatever asks first.
const bool ShapeIdsDrawn = (ShapeIds(), true);

// The cast gives null both for a missing transformator and for one of another class, so callers
// need a single fallback.
TCoordinateTransformator* Transformator(IContainer* Container) {
  if (!Container) return nullptr;
  return dynamic_cast<TCoordinateTransformator*>(Container->GetTransformator(0));
}

struct TAxisNames {
  QString X, Y, XFull, Z, ZFull;
};

// Without a transformator the list's own axis names are used, with X and Y in place of empty ones.
// In that case the full X name equals the short one and both Z names are plain Z.
TAxisNames AxisNames(IContainer* Container, const TProperties& Properties) {
  if (TCoordinateTransformator* t = Transformator(Container))
    return {t->XCoordNameShort(), t->YCoordNameShort(), t->XCoordNameFull(), t->ZCoordNameShort(),
            t->ZCoordNameFull()};
  const QString x = Properties.AxisX().isEmpty() ? QStringLiteral("X") : Properties.AxisX();
  const QString y = Properties.AxisY().isEmpty() ? QStringLiteral("Y") : Properties.AxisY();
  return {x, y, x, QStringLiteral("Z"), QStringLiteral("Z")};
}

// An integer row hands over its value directly; a row of another class goes through its generic
// conversion. DoubleValue works the same way.
int32_t IntegerValue(TProperty& Prop) {
  if (auto* p = dynamic_cast<TPropertyInteger*>(&Prop)) return p->Value();
  return Prop.AsInteger();
}

double DoubleValue(TProperty& Prop) {
  if (auto* p = dynamic_cast<TPropertyDouble*>(&Prop)) return p->Value();
  return Prop.AsDouble();
}

// The row's point, undefined coordinates taken from Old.
TModelPoint EditedPoint(TProperty& Prop, const TModelPoint& Old) {
  auto* p = dynamic_cast<TPropertyPoint*>(&Prop);
  if (!p) throw EShapeError(QStringLiteral("Строка свойств не содержит точку"));
  // With Old = (10, 4) and a row whose X is 20 and Y is undefined, the result is (20, 4).
  const TViewPoint v = p->SetupPoint(ViewPoint(Old.X, Old.Y));
  return {v.X, v.Y};
}

void CheckCount(int32_t Value, int32_t Min, const QString& What) {
  // Both ends are allowed: with Min 2, the values 2 and 1000 pass while 1 and 1001 throw. Callers
  // run this before opening their update bracket, so a refused count leaves neither a change nor
  // an undo step.
  if (Value < Min || Value > ShapeRowCountLimit)
    throw EShapeError(QStringLiteral("%1 должно быть от %2 до %3").arg(What).arg(Min).arg(ShapeRowCountLimit));
}

// The rib's direction counter-clockwise from +X in [0, 2π); 0 for a
// zero-length rib and for a value that would show as 360°.
double RibAngle(double Dx, double Dy) {
  if (Dx == 0 && Dy == 0) return 0;
  // atan2 gives angles from -180 to 180 degrees, so the lower half-plane is shifted by a full
  // turn: (3, -4) gives about -53.13 and becomes 306.87.
  double deg = std::atan2(Dy, Dx) * 180 / std::numbers::pi;
  if (deg < 0) deg += 360;
  // A rib a hair below +X, say at -1e-10 degrees, lands just under 360 after the shift and is
  // folded to 0.
  if (deg > 359.99999999) deg = 0;
  return deg * std::numbers::pi / 180;
}

}  // namespace

int32_t ShapePropGeometry() { return ShapeIds()[sidGeometry]; }
int32_t ShapePropPoint() { return ShapeIds()[sidPoint]; }
int32_t ShapePropPointAux() { return ShapeIds()[sidPointAux]; }
int32_t ShapePropPointNumber() { return ShapeIds()[sidPointNumber]; }
int32_t ShapePropM() { return ShapeIds()[sidM]; }
int32_t ShapePropZ() { return ShapeIds()[sidZ]; }
int32_t ShapePropRib() { return ShapeIds()[sidRib]; }
int32_t ShapePropPartNumber() { return FigurePropertyId(4); }
int32_t ShapePropPart() { return FigurePropertyId(14); }
int32_t ShapePropPartAux() { return FigurePropertyId(15); }
int32_t ShapePropPartPointNumber() { return FigurePropertyId(3); }
int32_t ShapePropPartPoint() { return FigurePropertyId(0); }
int32_t ShapePropPartPointZ() { return FigurePropertyId(2); }
int32_t ShapePropPartPointM() { return FigurePropertyId(19); }
int32_t ShapePropRibDelta() { return FigurePropertyId(16); }
int32_t ShapePropRibDeltaY() { return FigurePropertyId(17); }
int32_t ShapePropRibLength() { return FigurePropertyId(9); }
int32_t ShapePropRibAngle() { return FigurePropertyId(10); }

double ShapeRowSpacing(IContainer* Container, const TModelPoint& Pos) {
  if (TCoordinateTransformator* t = Transformator(Container)) {
    const double d = 3 * t->DeltaModelPixels(Pos);
    // A zero or non-finite spacing would stack the added points or give them no usable position,
    // so such a result falls back to 15.
    if (std::isfinite(d) && d > 0) return d;
  }
  return 15;
}

// ---------------------------------------------------------------------------
// Points

void GetShapePointProperties(TShapePoint& Shape, IContainer* Container, TProperties& Properties) {
  const TAxisNames axes = AxisNames(Container, Properties);
  TProperties* rows = Properties.AddMain(QStringLiteral("Геометрия"), {ShapePropGeometry()})->SubProperties();
  const TModelPoint p = Shape.Position();
  rows->AddPoint(axes.XFull + QStringLiteral(", ") + axes.Y, ViewPoint(p.X, p.Y), 1.0, {ShapePropPoint()});
  // Z and M rows appear only where the shape carries those values; the setter repeats the test
  // before accepting them.
  if (Shape.HasZ()) rows->AddDouble(axes.ZFull, Shape.GetZ(), {ShapePropZ()});
  if (Shape.HasM()) rows->AddDouble(QStringLiteral("Мера"), Shape.GetM(), {ShapePropM()});
}

// A Z or M row offered to a shape without that value falls through to false and changes nothing.
bool SetShapePointProperty(TShapePoint& Shape, TProperty& Prop) {
  if (Prop.Id() == ShapePropPoint()) {
    Shape.SetPosition(EditedPoint(Prop, Shape.Position()));
    return true;
  }
  if (Prop.Id() == ShapePropZ() && Shape.HasZ()) {
    Shape.SetZ(DoubleValue(Prop));
    return true;
  }
  if (Prop.Id() == ShapePropM() && Shape.HasM()) {
    Shape.SetM(DoubleValue(Prop));
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Multipoints

void GetShapeMultipointProperties(TShapeMultipoint& Shape, IContainer* Container, TProperties& Properties) {
  const TAxisNames axes = AxisNames(Container, Properties);
  TProperties* rows = Properties.AddMain(QStringLiteral("Геометрия"), {ShapePropGeometry()})->SubProperties();
  rows->AddInteger(QStringLiteral("Число точек"), Shape.PointNumber(), TIntegerRange{1, ShapeRowCountLimit, 1},
                   {ShapePropPointNumber()});
  // Labels count from 1, but the index stored beside the id counts from 0 and is what the setter
  // uses. For a multipoint it is also the handle number.
  for (int32_t i = 0; i < Shape.PointNumber(); ++i) {
    const QString prefix = QStringLiteral("Точка %1: ").arg(i + 1);
    const TModelPoint p = Shape.GetPoint(i);
    rows->AddPoint(prefix + axes.X + QStringLiteral(", ") + axes.Y, ViewPoint(p.X, p.Y), 1.0, {ShapePropPoint(), i})
        ->SetAdjustPoint(i);
    if (Shape.HasZ()) rows->AddDouble(prefix + axes.Z, Shape.GetPointZ(i), {ShapePropZ(), i})->SetAdjustPoint(i);
    if (Shape.HasM())
      rows->AddDouble(prefix + QStringLiteral("Мера"), Shape.GetPointM(i), {ShapePropM(), i})->SetAdjustPoint(i);
  }
}

bool SetShapeMultipointProperty(TShapeMultipoint& Shape, IContainer* Container, TProperty& Prop) {
  const int32_t id = Prop.Id();
  if (id == ShapePropPointNumber()) {
    const int32_t value = IntegerValue(Prop);
    CheckCount(value, 1, QStringLiteral("Число точек"));
    Shape.CheckNotReadOnly();
    const int32_t old = Shape.PointNumber();
    // Corner and step are read before the resize, so the points about to be added have no
    // influence on where they go.
    const TModelPoint c = ModelRectMaxXMinY(Shape.GetBounds());
    const double step = ShapeRowSpacing(Container, c);
    // The bracket spans the resize and the placing of the new points, so one undo takes back the
    // whole edit.
    TUpdateBracket bracket(&Shape, QStringLiteral("Изменение числа точек в фигуре"));
    Shape.SetPointNumber(value);
    // Growing (0, 0), (10, 4) to four points with step 15 starts from the corner (10, 0): k = 2
    // gives (25, 0) and k = 3 gives (40, 15). Shrinking never enters the loop, and an empty shape
    // is resized without placing points.
    if (old > 0)
      for (int32_t k = old; k < value; ++k) Shape.SetPoint(k, {c.X + step * (k - old + 1), c.Y + step * (k % 2)});
    return true;
  }
  // Foreign ids leave before the index check, since their Id2 need not be a point index and must
  // not cause an exception.
  if (id != ShapePropPoint() && id != ShapePropZ() && id != ShapePropM()) return false;
  const int32_t i = Prop.Id2();
  // A row can outlast the points it was built for, so its index is checked against the present
  // count.
  if (i < 0 || i >= Shape.PointNumber()) throw EShapeError(QStringLiteral("Недопустимый номер точки"));
  if (id == ShapePropPoint()) {
    Shape.SetPoint(i, EditedPoint(Prop, Shape.GetPoint(i)));
    return true;
  }
  if (id == ShapePropZ() && Shape.HasZ()) {
    Shape.SetPointZ(i, DoubleValue(Prop));
    return true;
  }
  if (id == ShapePropM() && Shape.HasM()) {
    Shape.SetPointM(i, DoubleValue(Prop));
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Multiparts

void ShapeMultipartGetPropertyList(TShapeMultipart& Shape, IContainer* Container, TProperties& Properties,
                                   TPolyLineProps Kinds, bool SimpleLine) {
  if (Kinds == 0) return;
  const TAxisNames axes = AxisNames(Container, Properties);
  const bool onlyXY = Kinds == PolyLineProp(ppXY);
  const bool closed = ShapeTypeIsPolygon(Shape.GetShapeType());
  // SetPartPointCount enforces the same minimum, so the two must be changed together.
  const int32_t minPoints = closed ? 3 : 2;
  TProperties* main = Properties.AddMain(QStringLiteral("Геометрия"), {ShapePropGeometry()})->SubProperties();
  if (!SimpleLine)
    main->AddInteger(QStringLiteral("Число контуров"), Shape.PartNumber(), TIntegerRange{1, ShapeRowCountLimit, 1},
                     {ShapePropPartNumber()});
  for (int32_t part = 0; part < Shape.PartNumber(); ++part) {
    const int32_t n = Shape.GetPartPointNumber(part);
    const int32_t firstAdjust = Shape.IndicesToAdjustIndex(part, 0);
    TProperties* rows = main;
    // A lone part gets no label and its rows go straight under the main row. The ids are the same
    // in both layouts, so the setter need not know which was used.
    if (Shape.PartNumber() > 1) {
      TProperty* label =
          main->AddLabel(QStringLiteral("Контур %1").arg(part + 1), plsMain2Bold, {ShapePropPart(), part});
      label->SetBackColor(PropertyAdjustColor);
      label->SetAdjustPoint(firstAdjust);
      rows = label->SubProperties();
    }
    rows->AddInteger(QStringLiteral("Число точек"), n, TIntegerRange{minPoints, ShapeRowCountLimit, 1},
                     {ShapePropPartPointNumber(), part})
        ->SetAdjustPoint(firstAdjust);
    for (int32_t k = 0; k < n; ++k) {
      // Two numberings are needed: the plain index runs over the vertices of all parts and goes
      // into the id, while handle numbers also count handles that are not vertices. With parts of
      // 2 and 3 points, vertex 1 of part 1 has plain index 3.
      const int32_t plain = Shape.IndicesToPlainIndex(part, k);
      const int32_t adjust = Shape.IndicesToAdjustIndex(part, k);
      QString prefix;
      TProperties* vertexRows = rows;
      // With X, Y alone a vertex is a flat row numbered in its name; otherwise the vertex and its
      // rib are grouped under a label.
      if (!onlyXY) {
        TProperty* rib = rows->AddLabel(QStringLiteral("Ребро %1").arg(k + 1), {ShapePropRib(), k});
        rib->SetNameStyle(fsUnderline);
        rib->SetAdjustPoint(adjust);
        vertexRows = rib->SubProperties();
      } else {
        prefix = QStringLiteral("Точка %1: ").arg(k + 1);
      }
      const TModelPoint o = Shape.GetPoint(part, k);
      // Without ppXY the first vertex still gets its coordinates, as it anchors the part.
      if ((Kinds & PolyLineProp(ppXY)) || k == 0)
        vertexRows
            ->AddPoint(prefix + axes.X + QStringLiteral(", ") + axes.Y, ViewPoint(o.X, o.Y), 1.0,
                       {ShapePropPartPoint(), plain})
            ->SetAdjustPoint(adjust);
      // Z and M rows are addressed by part and vertex, unlike point and rib rows with their plain
      // index; ShapeMultipartSetProperty decodes them accordingly.
      if (Shape.HasZ())
        vertexRows->AddDouble(prefix + QStringLiteral("Z"), Shape.GetPointZ(part, k), {ShapePropPartPointZ(), part, k})
            ->SetAdjustPoint(adjust);
      if (Shape.HasM())
        vertexRows
            ->AddDouble(prefix + QStringLiteral("Мера"), Shape.GetPointM(part, k), {ShapePropPartPointM(), part, k})
            ->SetAdjustPoint(adjust);
      // An open line has one rib fewer than it has vertices, so its last vertex stops here.
      if (k == n - 1 && !closed) continue;
      // On a closed part the modulo leads the last vertex back to vertex 0: in (0, 0), (4, 0), (4,
      // 3) the rib of vertex 2 is (-4, -3) with length 5.
      const TModelPoint next = Shape.GetPoint(part, (k + 1) % n);
      const double dx = next.X - o.X, dy = next.Y - o.Y;
      if (Kinds & PolyLineProp(ppDxDy))
        vertexRows->AddPoint(QStringLiteral("dX, dY"), ViewPoint(dx, dy), 1.0, {ShapePropRibDelta(), plain})
            ->SetAdjustPoint(adjust);
      if (Kinds & PolyLineProp(ppAngle)) {
        vertexRows->AddDouble(QStringLiteral("Длина"), std::hypot(dx, dy), {ShapePropRibLength(), plain})
            ->SetAdjustPoint(adjust);
        vertexRows->AddAngle(QStringLiteral("Угол"), RibAngle(dx, dy), {ShapePropRibAngle(), plain})
            ->SetAdjustPoint(adjust);
      }
    }
  }
}

namespace {

// Parts added by the part count row lie right of the shape, zigzagging;
// a polygon class gets squares of side s, others a segment.
void SetPartCount(TShapeMultipart& Shape, IContainer* Container, int32_t Value) {
  CheckCount(Value, 1, QStringLiteral("Число контуров"));
  Shape.CheckNotReadOnly();
  const int32_t old = Shape.PartNumber();
  const TModelPoint c = ModelRectMaxXMinY(Shape.GetBounds());
  const double s = ShapeRowSpacing(Container, c);
  const bool polygonClass = Shape.IsPolygon();
  TUpdateBracket bracket(&Shape, QStringLiteral("Изменение числа контуров фигуры"));
  Shape.SetPartNumber(Value);
  // The placing below starts from the bounds of existing geometry, so a shape that had no parts is
  // only resized.
  if (old <= 0) return;
  for (int32_t t = old; t < Value; ++t) {
    // New even-numbered line parts slope down and odd ones up. With one old part, corner (10, 0)
    // and s = 15, part 1 runs from (25, 15) to (40, 30) and part 2 from (55, 0) to (70, -15).
    const double g = (!polygonClass && t % 2 == 0) ? -1 : 1;
    // A new part starts 2s after the one before it and is s wide, which leaves a gap of s between
    // neighbours.
    const TModelPoint p0{c.X + (2 * (t - old) + 1) * s, c.Y + (t % 2) * g * s};
    TModelPointDynArray pts;
    if (polygonClass)
      pts = {p0, {p0.X + s, p0.Y}, {p0.X + s, p0.Y + s}, {p0.X, p0.Y + s}};
    else
      pts = {p0, {p0.X + s, p0.Y + g * s}};
    Shape.SetPartPoints(t, pts);
  }
}

// Points added by a part's count row: right of the shape for a polyline
// class, spread over the closing side for the others.
void SetPartPointCount(TShapeMultipart& Shape, IContainer* Container, int32_t Part, int32_t Value) {
  if (Part < 0 || Part >= Shape.PartNumber()) throw EShapeError(QStringLiteral("Недопустимый номер контура"));
  CheckCount(Value, ShapeTypeIsPolygon(Shape.GetShapeType()) ? 3 : 2, QStringLiteral("Число точек"));
  Shape.CheckNotReadOnly();
  const int32_t old = Shape.GetPartPointNumber(Part);
  const TModelPoint c = ModelRectMaxXMinY(Shape.GetBounds());
  const double s = ShapeRowSpacing(Container, c);
  const bool polygonClass = Shape.IsPolygon();
  // Both ends are read while the part has its old size; after growing, its last point would be one
  // of the new ones.
  const TModelPoint first = old > 0 ? Shape.GetPoint(Part, 0) : TModelPoint{0, 0};
  const TModelPoint last = old > 0 ? Shape.GetPoint(Part, old - 1) : TModelPoint{0, 0};
  TUpdateBracket bracket(&Shape, QStringLiteral("Изменение числа точек в фигуре"));
  Shape.SetPartPointNumber(Part, Value);
  if (old <= 0) return;
  const double n = Value;
  for (int32_t o = old; o < Value; ++o) {
    TModelPoint p;
    if (!polygonClass) {
      // The corner is that of the whole shape, not of this part, so the added points lie clear of
      // the other parts too.
      p = {c.X + (o - old + 1) * s, c.Y + (o % 2) * s};
    } else {
      // The two weights add up to sum, which keeps the new points evenly spaced between last and
      // first. Growing 4 points to 7 with last (0, 8) and first (0, 0) gives weights 3:1, 2:2 and
      // 1:3, hence Y = 6, 4 and 2.
      const double wl = n - o, wf = o - old + 1, sum = n - old + 1;
      p = {(wl * last.X + wf * first.X) / sum, (wl * last.Y + wf * first.Y) / sum};
    }
    Shape.SetPoint(Part, o, p);
  }
}

}  // namespace

bool ShapeMultipartSetProperty(TShapeMultipart& Shape, IContainer* Container, TProperty& Prop) {
  const int32_t id = Prop.Id();
  if (id == ShapePropPartNumber()) {
    SetPartCount(Shape, Container, IntegerValue(Prop));
    return true;
  }
  if (id == ShapePropPartPointNumber()) {
    SetPartPointCount(Shape, Container, Prop.Id2(), IntegerValue(Prop));
    return true;
  }
  if (id == ShapePropPartPointZ() || id == ShapePropPartPointM()) {
    const bool z = id == ShapePropPartPointZ();
    // Tested before the indices are used, so a Z row given to a shape without heights is declined
    // whatever its indices.
    if (z ? !Shape.HasZ() : !Shape.HasM()) return false;
    if (z)
      Shape.SetPointZ(Prop.Id2(), Prop.Id3(), DoubleValue(Prop));
    else
      Shape.SetPointM(Prop.Id2(), Prop.Id3(), DoubleValue(Prop));
    return true;
  }
  const bool rib = id == ShapePropRibLength() || id == ShapePropRibAngle() || id == ShapePropRibDelta() ||
                   id == ShapePropRibDeltaY();
  // Other ids must leave before the conversion below, which takes Id2 as a plain vertex index.
  if (id != ShapePropPartPoint() && !rib) return false;
  int32_t part = 0, k = 0;
  Shape.PlainIndexToIndices(Prop.Id2(), part, k);
  const TModelPoint o = Shape.GetPoint(part, k);
  if (id == ShapePropPartPoint()) {
    Shape.SetPoint(part, k, EditedPoint(Prop, o));
    return true;
  }
  // A rib row belongs to its start vertex but moves its end vertex. The rib of a polygon's last
  // vertex wraps round, so editing it moves vertex 0.
  const int32_t nextIndex = (k + 1) % Shape.GetPartPointNumber(part);
  const TModelPoint p = Shape.GetPoint(part, nextIndex);
  const double dx = p.X - o.X, dy = p.Y - o.Y;
  const double r = std::hypot(dx, dy);
  TModelPoint np = p;
  if (id == ShapePropRibLength()) {
    const double l = DoubleValue(Prop);
    // The direction is kept: from (0, 0) to (3, -4), where r = 5, a length of 10 gives (6, -8). A
    // zero-length rib has no direction and would divide by zero, so it grows along +X.
    np = r > 0 ? TModelPoint{o.X + l * dx / r, o.Y + l * dy / r} : TModelPoint{o.X + l, o.Y};
  } else if (id == ShapePropRibAngle()) {
    auto* angle = dynamic_cast<TPropertyAngle*>(&Prop);
    // Going through cos and sin again could shift the end by rounding even for an unchanged angle,
    // hence the comparison that follows; it returns true because the row still counts as applied.
    const double a = angle ? angle->Radians() : Prop.AsDouble();
    // The shown value entered again keeps the point as it is.
    if (std::abs(a - RibAngle(dx, dy)) < 1e-12) return true;
    // The length is kept: turning the rib from (3, -4) to (3, 6), where r = 10, to angle 0 gives
    // (13, -4).
    np = {o.X + r * std::cos(a), o.Y + r * std::sin(a)};
  } else if (id == ShapePropRibDelta()) {
    // Passing the current deltas as the old point lets a half-filled row change one delta and keep
    // the other.
    const TModelPoint d = EditedPoint(Prop, {dx, dy});
    np = {o.X + d.X, o.Y + d.Y};
  } else {
    // The id left over is ShapePropRibDeltaY: the end keeps its X, and its Y becomes the start's Y
    // plus the value.
    np = {p.X, o.Y + DoubleValue(Prop)};
  }
  // One vertex is written, so the rib leaving it changes as well, while that rib's far end stays
  // put.
  Shape.SetPoint(part, nextIndex, np);
  return true;
}

// ---------------------------------------------------------------------------
// The figure operations of the classes

void TShapePoint::GetProperties(IContainer* Container, TProperties* Properties, TGetPropertiesOptions Options) {
  if (!Properties || (Options & gpoNewObject)) return;
  GetShapePointProperties(*this, Container, *Properties);
}

bool TShapePoint::SetProperty(IContainer* Container, TProperty* Prop) {
  (void)Container;
  return Prop && SetShapePointProperty(*this, *Prop);
}

void TShapeMultipoint::GetProperties(IContainer* Container, TProperties* Properties, TGetPropertiesOptions Options) {
  if (!Properties || (Options & gpoNewObject)) return;
  GetShapeMultipointProperties(*this, Container, *Properties);
}

bool TShapeMultipoint::SetProperty(IContainer* Container, TProperty* Prop) {
  return Prop && SetShapeMultipointProperty(*this, Container, *Prop);
}

void TShapeMultipoint::FlashProperty(IContainer* Container, TProperty* Prop) {
  if (!Container || !Prop) return;
  const int32_t id = Prop->Id();
  if (id != ShapePropPoint() && id != ShapePropPointAux() && id != ShapePropZ() && id != ShapePropM()) return;
  // The range check covers a row built before the shape lost points.
  const int32_t i = Prop->AdjustPoint();
  if (i >= 0 && i < PointNumber()) Container->FlashModelPoint(GetPoint(i), nullptr);
}

// The property pages of the figure's interface object when it has them,
// the plain geometry rows otherwise.
void TShapeMultipart::GetProperties(IContainer* Container, TProperties* Properties, TGetPropertiesOptions Options) {
  if (!Properties || (Options & gpoNewObject)) return;
  if (auto* gui = dynamic_cast<TShapeMultipartGui*>(Gui())) {
    gui->SetContainer(Container);
    gui->GetProperties(Properties, false);
    return;
  }
  ShapeMultipartGetPropertyList(*this, Container, *Properties, PolyLineProp(ppXY));
}

// Rows of the pages go to the interface object; geometry rows built by
// callers of ShapeMultipartGetPropertyList are applied here.
bool TShapeMultipart::SetProperty(IContainer* Container, TProperty* Prop) {
  if (!Prop) return false;
  if (auto* gui = dynamic_cast<TShapeMultipartGui*>(Gui())) {
    gui->SetContainer(Container);
    gui->SetProperty(Prop, false);
    // The outcome of the call is read from LastApplied; a row the interface object did not apply
    // goes on to the plain geometry setter.
    if (gui->LastApplied()) return true;
  }
  return ShapeMultipartSetProperty(*this, Container, *Prop);
}

void TShapeMultipart::FlashProperty(IContainer* Container, TProperty* Prop) {
  if (!Container || !Prop) return;
  const int32_t id = Prop->Id();
  // A part row flashes the part's vertices.
  if (id == ShapePropPartPointNumber() || id == ShapePropPartAux() || id == ShapePropPart()) {
    const int32_t part = Prop->Id2();
    if (part < 0 || part >= PartNumber()) return;
    QList<TModelPoint> points;
    for (int32_t k = 0; k < GetPartPointNumber(part); ++k) points.append(GetPoint(part, k));
    Container->FlashModelPoints(points, IsPolygon() ? fpmPolygon : fpmPolyline, nullptr, nullptr, true, 0);
    return;
  }
  // Rib rows and the part count are not among these ids and so flash nothing.
  if (id != ShapePropPartPoint() && id != ShapePropPartPointZ() && id != ShapePropPartPointM() &&
      id != ShapePropPoint() && id != ShapePropPointAux())
    return;
  if (Prop->AdjustPoint() < 0 || Prop->AdjustPoint() >= GetAdjustPointCount()) return;
  int32_t part = 0, k = 0;
  bool newPoint = false;
  AdjustIndexToIndices(Prop->AdjustPoint(), part, k, newPoint);
  // A handle reported as newPoint stands for no existing vertex, so there is nothing to show.
  if (!newPoint && part >= 0 && part < PartNumber() && k >= 0 && k < GetPartPointNumber(part))
    Container->FlashModelPoint(GetPoint(part, k), nullptr);
}

}  // namespace tavex
