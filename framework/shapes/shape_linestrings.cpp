/*
 * Implements the line measures as free functions over the multipoint base, so that plain lines and
 * lines with heights or measures share one body and the template's methods merely forward to them.
 * The functions read the points, and the heights where there are any, through the base and leave
 * the arithmetic to the geometry helpers. LinestringShorten is the one measure function that
 * changes the line. The creators make a shape with a null events pointer, fill it through the
 * base's setters and pass ownership to the caller.
 */
#include "framework/shapes/shape_linestrings.h"

#include "core/geometry/bezier.h"
#include "core/geometry/distances.h"
#include "core/geometry/numeric.h"
#include "core/geometry/polylines.h"

namespace tavex {

// The records name the multipoint kinds as parents: the template in between
// only shares code.
const TFigureClassInfo TShapeLinestring::ClassInfo{
    "TShapeLinestring", &TShapeMultipoint::ClassInfo, sizeof(TShapeLinestring),
    [](IFigureEvents* AEvents) -> TFigure* { return new TShapeLinestring(AEvents); }};
// The record only takes the address of its parent's record and does not read it, so building it
// does not depend on which static is initialised first.
const TFigureClassInfo TShapeLinestring_Z::ClassInfo{
    "TShapeLinestring_Z", &TShapeMultipoint_Z::ClassInfo, sizeof(TShapeLinestring_Z),
    [](IFigureEvents* AEvents) -> TFigure* { return new TShapeLinestring_Z(AEvents); }};
const TFigureClassInfo TShapeLinestringM::ClassInfo{
    "TShapeLinestringM", &TShapeMultipointM::ClassInfo, sizeof(TShapeLinestringM),
    [](IFigureEvents* AEvents) -> TFigure* { return new TShapeLinestringM(AEvents); }};
const TFigureClassInfo TShapeLinestringMZ::ClassInfo{
    "TShapeLinestringMZ", &TShapeMultipointMZ::ClassInfo, sizeof(TShapeLinestringMZ),
    [](IFigureEvents* AEvents) -> TFigure* { return new TShapeLinestringMZ(AEvents); }};

std::unique_ptr<TShapeLinestring> TShapeLinestring::CreateEmpty(int32_t PointNumber) {
  auto s = std::make_unique<TShapeLinestring>(nullptr);
  s->SetPointNumber(PointNumber);
  return s;
}

std::unique_ptr<TShapeLinestring> TShapeLinestring::CreateNew(const TModelPointDynArray& Points) {
  auto s = std::make_unique<TShapeLinestring>(nullptr);
  s->SetAllPoints(Points);
  return s;
}

std::unique_ptr<TShapeLinestring_Z> TShapeLinestring_Z::CreateNewZ(const TModelPointDynArray& Points,
                                                                   const TDoubleDynArray& Zs) {
  auto s = std::make_unique<TShapeLinestring_Z>(nullptr);
  s->SetAllPointsZ(Points, Zs);
  return s;
}

std::unique_ptr<TShapeLinestringM> TShapeLinestringM::CreateNewM(const TModelPointDynArray& Points,
                                                                 const TDoubleDynArray& Ms) {
  auto s = std::make_unique<TShapeLinestringM>(nullptr);
  s->SetAllPointsM(Points, Ms);
  return s;
}

std::unique_ptr<TShapeLinestringMZ> TShapeLinestringMZ::CreateNewMZ(const TModelPointDynArray& Points,
                                                                    const TDoubleDynArray& Ms,
                                                                    const TDoubleDynArray& Zs) {
  auto s = std::make_unique<TShapeLinestringMZ>(nullptr);
  s->SetAllPointsMZ(Points, Ms, Zs);
  return s;
}

double LinestringLength(const TShapeMultipoint& Line, bool AsBeziers) {
  return AsBeziers ? BezierPathLength(Line.Points()) : PolylineLength(Line.Points());
}

double LinestringLength3D(const TShapeMultipoint& Line) {
  const TDoubleDynArray* zs = Line.ZsArrayRef();
  if (!zs) return PolylineLength(Line.Points());
  return PolylineLength3D(Line.Points(), *zs);
}

// Z is not written when the line carries no heights.
bool LinestringZByPosition(const TShapeMultipoint& Line, const TModelPoint& Position, double& Z) {
  const TDoubleDynArray* zs = Line.ZsArrayRef();
  if (!zs) return false;
  return InterpolateAlongPolyline(Line.Points(), *zs, Position, Z);
}

// Adds up segment lengths until the cut falls inside one. With points (0,0), (10,0), (10,10) and
// Length 15 the first segment ends at 10 and the second at 20, so t is 0.5, the cut is (10,5) and
// three points remain.
void LinestringShorten(TShapeMultipoint& Line, double Length) {
  // Zero or less empties the line; not even the first point stays.
  if (Length <= 0) {
    Line.SetPointNumber(0);
    return;
  }
  const TModelPointDynArray& p = Line.Points();
  if (p.size() < 2) return;
  double before = 0;
  for (size_t i = 0; i + 1 < p.size(); ++i) {
    const double segment = ModelDistance(p[i], p[i + 1]);
    // The comparison is strict, so a Length equal to the whole line runs out of the loop and
    // changes nothing.
    if (Length < before + segment) {
      const double t = segment == 0 ? 0 : (Length - before) / segment;
      const TModelPoint cut = InterpolateSegment(p[i], p[i + 1], t);
      // The cut is computed before this point because the write below replaces the very end point
      // it was interpolated from. The bracket spans both the resize and the write.
      TUpdateBracket bracket(&Line, QStringLiteral("Изменение числа точек в фигуре"));
      Line.SetPointNumber(int32_t(i) + 2);
      Line.SetPoint(int32_t(i) + 1, cut);
      return;
    }
    before += segment;
  }
}

double LinestringDistanceToPoint(const TShapeMultipoint& Line, const TModelPoint& Point, bool AsBeziers,
                                 bool AbsValue) {
  if (!AsBeziers) return DistanceToPolyline(Point, Line.Points().data(), Line.PointNumber(), AbsValue);
  TModelPointDynArray flat;
  // A Bezier line is flattened first, so both readings end in the same polyline distance and treat
  // AbsValue alike.
  BezierToPolyline(Line.Points().data(), Line.PointNumber(), flat, 0.1, 1000000, false);
  return DistanceToPolyline(Point, flat.data(), int32_t(flat.size()), AbsValue);
}

double LinestringCustomDistanceToPoint(const TShapeMultipoint& Line, const TModelPoint& Point, int32_t* NearestRib,
                                       bool* NearestIsVertex) {
  // Without points the two outputs keep their old values, so callers must look at the distance
  // first.
  if (Line.PointNumber() == 0) return UndefinedValue;
  TNearestElement nearest;
  const double d = DistanceToPolyline(Point, Line.Points().data(), Line.PointNumber(), true, &nearest);
  if (NearestRib) *NearestRib = nearest.Index;
  if (NearestIsVertex) *NearestIsVertex = nearest.IsVertex;
  return d;
}

}  // namespace tavex
