/*
 * Implements the operations shapes of all kinds share by switching on the base type code and then
 * casting to the class behind that code or calling a geometry routine. Cuts hand back the shape
 * itself, a new shape or nil, and the Copy flag carries the ownership, which CutByRect has to
 * track over four chained cuts. The distance, equality and containment tests are built on the
 * vertices of one shape measured against the other. The totals run in two steps: a public method
 * prepares the output arrays, and a virtual Append method fills them so that collections can go
 * through their members.
 */
#include "framework/shapes/shape_figure.h"

#include <QBuffer>
#include <algorithm>
#include <memory>

#include "core/geometry/distances.h"
#include "core/geometry/points.h"
#include "core/geometry/intersections.h"
#include "core/geometry/snapping.h"
#include "framework/shapes/shape_collections.h"
#include "framework/shapes/shape_creation.h"
#include "framework/shapes/shape_linestrings.h"
#include "framework/shapes/shape_multiparts.h"
#include "framework/shapes/shape_multipoints.h"
#include "framework/shapes/shape_points.h"
#include "framework/shapes/shape_values.h"

namespace tavex {

TAVEX_DEFINE_ABSTRACT_FIGURE_CLASS(TShapeFigure, TFigure)

void TShapeFigure::Unsupported() const { throw EShapeError(UnsupportedShapeText()); }

QString TShapeFigure::GetCaption() { return ShapeTypeCaption(GetShapeType()); }

// Copies by writing the source in binary form and reading it back here. A nil source, or a figure
// that is no shape, is ignored silently, even before the read-only check.
void TShapeFigure::Assign(TFigure* Source) {
  auto* source = dynamic_cast<TShapeFigure*>(Source);
  if (!source) return;
  CheckNotReadOnly();
  // A point without a position stays one: the binary form has no room for it.
  const bool nullPoint = source->IsPoint() && static_cast<TShapePoint*>(source)->IsNull();
  if (source->GetShapeType() != GetShapeType()) {
    // Converted first, so this shape keeps its class.
    std::unique_ptr<TShapeFigure> converted = source->CloneAs(GetShapeType());
    // The equal code is what ends the recursion: the nested Assign must take the other branch, or
    // it would convert again without end.
    if (!converted || converted->GetShapeType() != GetShapeType()) Unsupported();
    Assign(converted.get());
  } else {
    // Opened in this branch only, so an assignment with conversion still makes one bracket, in the
    // nested call.
    TUpdateBracket bracket(this, QStringLiteral("Копирование параметров фигуры"));
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    source->SaveToStream(buffer);
    // Writing leaves the position at the end of the buffer; without the seek the load would find
    // nothing to read.
    buffer.seek(0);
    LoadFromStream(buffer);
  }
  // Must follow the load, which sets a position. A null point assigned to a multipoint has nowhere
  // to keep this state, hence the IsPoint test.
  if (nullPoint && IsPoint()) static_cast<TShapePoint*>(this)->SetNull();
}

void TShapeFigure::SaveTo(TPropertyStream& Stream) { WriteShapeValues(Stream, this, false, true); }

void TShapeFigure::LoadFrom(TPropertyStream& Stream) { ReadShapeValues(Stream, this, false, true); }

// ---------------------------------------------------------------------------
// Cuts

namespace {

// These casts are unchecked, so test the base code first. AsMultipoint also fits linestrings,
// whose classes descend from TShapeMultipoint; AsMultipart does not fit them, which is why
// LinestringCut converts.
TShapePoint* AsPoint(TShapeFigure* S) { return static_cast<TShapePoint*>(S); }
TShapeMultipoint* AsMultipoint(TShapeFigure* S) { return static_cast<TShapeMultipoint*>(S); }
TShapeMultipart* AsMultipart(TShapeFigure* S) { return static_cast<TShapeMultipart*>(S); }

// A linestring is cut as a polyline of its measure and height kind; the
// linestring itself never changes and the answer is always the caller's.
template <class TCut>
TShapeFigure* LinestringCut(TShapeFigure* Line, bool& Copy, TCut&& Cut) {
  std::unique_ptr<TShapeFigure> converted = Line->CloneAs(ShapePolylineTypeOf(Line->GetShapeType()));
  auto* polyline = static_cast<TShapeMultipart*>(converted.get());
  bool copy = false;
  TShapeFigure* result = polyline ? Cut(polyline, copy) : nullptr;
  Copy = result != nullptr;
  // When the cut leaves the polyline whole it answers the conversion itself, which must then be
  // released to the caller. In the other cases the conversion is freed here and the caller gets
  // the separate result. The inner copy flag is not needed, because even the untouched conversion
  // is new to the caller.
  if (result == polyline) converted.release();
  return result;
}

}  // namespace

// Keeps the part above CutLine. A linestring comes back as a polyline, and ExclusiveBorder has no
// effect on a polygon.
TShapeFigure* TShapeFigure::CutBottom(double CutLine, bool& Copy, bool ExclusiveBorder) {
  switch (BaseShapeType()) {
    case 1:
      Copy = false;
      return PointCutBottom(AsPoint(this), CutLine, ExclusiveBorder);
    case 8:
      return MultipointCutBottom(AsMultipoint(this), CutLine, Copy, ExclusiveBorder);
    case 2:
      return LinestringCut(this, Copy, [&](TShapeMultipart* P, bool& C) {
        return CutMultipartBottom(P, C, ExclusiveBorder, CutLine);
      });
    case 3:
      return CutPolylineBottom(AsMultipart(this), Copy, ExclusiveBorder, CutLine);
    case 5:
      return CutPolygonBottom(AsMultipart(this), Copy, CutLine);
    case 6:
    case 9:
      return nullptr;
    default:
      // Unsupported is declared noreturn, so no return is needed after the switch.
      Unsupported();
  }
}

TShapeFigure* TShapeFigure::CutTop(double CutLine, bool& Copy, bool ExclusiveBorder) {
  switch (BaseShapeType()) {
    case 1:
      Copy = false;
      return PointCutTop(AsPoint(this), CutLine, ExclusiveBorder);
    case 8:
      return MultipointCutTop(AsMultipoint(this), CutLine, Copy, ExclusiveBorder);
    case 2:
      return LinestringCut(this, Copy, [&](TShapeMultipart* P, bool& C) {
        return CutMultipartTop(P, C, ExclusiveBorder, CutLine);
      });
    case 3:
      return CutMultipartTop(AsMultipart(this), Copy, ExclusiveBorder, CutLine);
    case 5:
      // A polygon is cut with the exclusive border whatever the caller asked for; CutLeft and
      // CutRight do the same.
      return CutMultipartTop(AsMultipart(this), Copy, true, CutLine);
    case 6:
    case 9:
      return nullptr;
    default:
      Unsupported();
  }
}

TShapeFigure* TShapeFigure::CutLeft(double CutLine, bool& Copy, bool ExclusiveBorder) {
  switch (BaseShapeType()) {
    case 1:
      Copy = false;
      return PointCutLeft(AsPoint(this), CutLine, ExclusiveBorder);
    case 8:
      return MultipointCutLeft(AsMultipoint(this), CutLine, Copy, ExclusiveBorder);
    case 2:
      return LinestringCut(this, Copy, [&](TShapeMultipart* P, bool& C) {
        return CutMultipartLeft(P, C, ExclusiveBorder, CutLine);
      });
    case 3:
      return CutMultipartLeft(AsMultipart(this), Copy, ExclusiveBorder, CutLine);
    case 5:
      return CutMultipartLeft(AsMultipart(this), Copy, true, CutLine);
    case 6:
    case 9:
      return nullptr;
    default:
      Unsupported();
  }
}

TShapeFigure* TShapeFigure::CutRight(double CutLine, bool& Copy, bool ExclusiveBorder) {
  switch (BaseShapeType()) {
    case 1:
      Copy = false;
      return PointCutRight(AsPoint(this), CutLine, ExclusiveBorder);
    case 8:
      return MultipointCutRight(AsMultipoint(this), CutLine, Copy, ExclusiveBorder);
    case 2:
      return LinestringCut(this, Copy, [&](TShapeMultipart* P, bool& C) {
        return CutMultipartRight(P, C, ExclusiveBorder, CutLine);
      });
    case 3:
      return CutMultipartRight(AsMultipart(this), Copy, ExclusiveBorder, CutLine);
    case 5:
      return CutMultipartRight(AsMultipart(this), Copy, true, CutLine);
    case 6:
    case 9:
      return nullptr;
    default:
      Unsupported();
  }
}

TShapeFigure* TShapeFigure::CutByLine(const TModelPoint& P1, const TModelPoint& P2, bool& Copy,
                                      bool ExclusiveBorder) {
  switch (BaseShapeType()) {
    case 1:
      Copy = false;
      return PointCutByLine(AsPoint(this), P1, P2, ExclusiveBorder);
    case 8:
      return MultipointCutByLine(AsMultipoint(this), P1, P2, Copy, ExclusiveBorder);
    case 2:
      return LinestringCut(this, Copy, [&](TShapeMultipart* P, bool& C) {
        return CutMultipartByLine(P, P1, P2, ExclusiveBorder, C);
      });
    case 3:
    case 5:
      // Unlike the cuts at a coordinate, this one passes the caller's ExclusiveBorder on for
      // polygons too.
      return CutMultipartByLine(AsMultipart(this), P1, P2, ExclusiveBorder, Copy);
    case 6:
    case 9:
      return nullptr;
    default:
      Unsupported();
  }
}

// Chains the four cuts, each working on the answer of the one before. Copy is also read on entry:
// for a nonpoint shape that comes through uncut, true asks for a clone and false for the shape
// itself.
TShapeFigure* TShapeFigure::CutByRect(const TModelRect& CutRect, bool& Copy, bool ExclusiveBorder) {
  if (IsPoint()) {
    Copy = false;
    return PointCutByRect(AsPoint(this), CutRect, ExclusiveBorder);
  }
  const uint8_t kind = BaseShapeType();
  // Collections raise here, while the single cuts answer nil for them.
  if (kind != 2 && kind != 3 && kind != 5 && kind != 8) Unsupported();
  bool copies[4] = {false, false, false, false};
  TShapeFigure* results[4] = {nullptr, nullptr, nullptr, nullptr};
  TShapeFigure* current = this;
  using TCut = TShapeFigure* (TShapeFigure::*)(double, bool&, bool);
  // Records each step's answer and whether that step made it. Once a step answers nil, the later
  // ones are skipped and stay nil, so results[3] is the final answer in every case. A shape passed
  // on unchanged appears in several results, but only the step that made it has its copies flag
  // set, which keeps it from being deleted twice.
  auto step = [&](int k, TCut Cut, double Line) {
    results[k] = current ? (current->*Cut)(Line, copies[k], ExclusiveBorder) : nullptr;
    if (!results[k]) copies[k] = false;
    current = results[k];
  };
  try {
    step(0, &TShapeFigure::CutBottom, CutRect.Ymin);
    step(1, &TShapeFigure::CutTop, CutRect.Ymax);
    step(2, &TShapeFigure::CutLeft, CutRect.Xmin);
    step(3, &TShapeFigure::CutRight, CutRect.Xmax);
  } catch (...) {
    // Each copy is a new shape of its own step.
    for (int k = 0; k < 4; ++k)
      if (copies[k]) delete results[k];
    throw;
  }
  const bool anyCopy = copies[0] || copies[1] || copies[2] || copies[3];
  // Example: bottom makes A, top passes A on, left makes B, right passes B on. The flags are true,
  // false, true, false; A is freed at k = 0, B equals results[3] and is kept, and Copy becomes
  // true. If right answered nil instead, A and B would both be freed and Copy would be false.
  if (anyCopy) {
    // Only the final answer survives; it is a copy whichever step made it.
    for (int k = 0; k < 3; ++k)
      if (copies[k] && results[k] != results[3]) delete results[k];
    Copy = results[3] != nullptr;
    return results[3];
  }
  // No step made a copy, so the answer is this shape or nil. Copy is still the caller's value here
  // and stays true along with the clone.
  if (results[3] == this && Copy) return static_cast<TShapeFigure*>(Clone(false));
  Copy = false;
  return results[3];
}

// ---------------------------------------------------------------------------
// Distances and tests

double TShapeFigure::DistanceTo(TShapeFigure* Figure) {
  if (!Figure) return UndefinedValue;
  // Without vertices in From the answer stays UndefinedValue, the same as for a nil Figure.
  auto fromVertices = [](TShapeFigure* From, TShapeFigure* To) {
    double best = UndefinedValue;
    for (int32_t i = 0; i < From->VertexCount(); ++i) {
      TModelPoint v = From->Vertex(i);
      best = std::min(best, To->DistanceTo(v, 0));
    }
    return best;
  };
  if (IsPoint()) {
    TModelPoint p = Vertex(0);
    return Figure->DistanceTo(p, 0);
  }
  if (Figure->IsPoint()) {
    TModelPoint p = Figure->Vertex(0);
    return DistanceTo(p, 0);
  }
  if (IsMultipoint()) return fromVertices(this, Figure);
  if (Figure->IsMultipoint()) return fromVertices(Figure, this);
  // The closest place may lie at a vertex of either shape, so both directions are measured. For a
  // line (0,0)-(10,0) and a triangle with its tip at (5,1), the line's ends are more than 5 away
  // from the tip, while the tip is 1 away from the line.
  return std::min(fromVertices(this, Figure), fromVertices(Figure, this));
}

// Compares positions only: codes 3 and 23 share a base and can be equal, and measures and heights
// are not looked at. A negative Precision counts as 0.
bool TShapeFigure::IsEqualTo(TShapeFigure* Figure, double Precision) {
  if (!Figure || Figure->BaseShapeType() != BaseShapeType()) return false;
  Precision = std::max(Precision, 0.0);
  if (IsPoint()) return ModelDistance(Vertex(0), Figure->Vertex(0)) <= Precision;
  auto within = [Precision](TShapeFigure* From, TShapeFigure* To) {
    for (int32_t i = 0; i < From->VertexCount(); ++i) {
      TModelPoint v = From->Vertex(i);
      if (To->DistanceTo(v, 0) > Precision) return false;
    }
    return true;
  };
  // One direction is not enough: all vertices of (0,0),(5,0) lie on (0,0),(5,0),(9,0), but the way
  // back finds (9,0) 4 away.
  return within(this, Figure) && within(Figure, this);
}

bool TShapeFigure::IsInside(TShapeFigure* Figure, double Precision) {
  if (!Figure) return false;
  auto pointInside = [&](TModelPoint P) {
    // Precision plays no part against a polygon; for other figures, inside means no farther than
    // Precision.
    if (Figure->IsPolygon()) return AsMultipart(Figure)->IsPointInsidePolygon(P, false);
    return Figure->DistanceTo(P, 0) <= Precision;
  };
  switch (BaseShapeType()) {
    case 1:
      return pointInside(Vertex(0));
    case 8: {
      // Without this test the loop would find no point outside and answer true for an empty
      // multipoint.
      if (VertexCount() == 0) return false;
      for (int32_t i = 0; i < VertexCount(); ++i)
        if (!pointInside(Vertex(i))) return false;
      return true;
    }
    case 3:
    case 5: {
      TShapeMultipart* self = AsMultipart(this);
      if (Figure->VertexCount() == 0 || self->PointNumber() == 0) return false;
      if (Figure->IsPolygon()) {
        TShapeMultipart* outer = AsMultipart(Figure);
        // Tests the first vertex alone and leaves the rest to the crossing tests: a line that
        // starts inside and crosses no border cannot get out.
        if (!outer->IsPointInsidePolygon(self->Vertex(0), false)) return false;
        if (self->IntersectsMultipart(outer)) return false;
        // Tests the edge from the last vertex of each row back to the first: for (0,0),(4,0),(4,4)
        // that is (4,4)-(0,0). Rows with fewer than two vertices have no such edge.
        if (self->IsPolygon())
          for (const TModelPointDynArray& row : self->Points())
            if (row.size() >= 2 && outer->IsIntersectedWith(row.back(), row.front(), 0)) return false;
        return true;
      }
      // With AllButLast, and only when To is a polyline, the last vertex of each row is left out:
      // of (0,0),(8,0),(9,0) the first two are measured. A row with one vertex is then skipped
      // altogether.
      auto within = [Precision](TShapeFigure* Of, TShapeFigure* To, bool AllButLast) {
        if (AllButLast && To->IsPolyline()) {
          for (const TModelPointDynArray& row : AsMultipart(Of)->Points()) {
            if (row.size() < 2) continue;
            for (size_t i = 0; i + 1 < row.size(); ++i) {
              TModelPoint v = row[i];
              if (To->DistanceTo(v, 0) > Precision) return false;
            }
          }
          return true;
        }
        for (int32_t i = 0; i < Of->VertexCount(); ++i) {
          TModelPoint v = Of->Vertex(i);
          if (To->DistanceTo(v, 0) > Precision) return false;
        }
        return true;
      };
      // Against a polyline the test runs both ways, so Figure's vertices must be near this shape
      // as well.
      if (Figure->IsPolyline()) return within(this, Figure, false) && within(Figure, this, true);
      // Other figures: every vertex near enough.
      return within(this, Figure, false);
    }
    default:
      return false;
  }
}

bool TShapeFigure::IsIntersectedWith(TShapeFigure* Figure, double Precision) {
  if (!Figure) return false;
  switch (BaseShapeType()) {
    case 1:
    case 8:
      return IsInside(Figure, Precision);
    case 3:
    case 5:
      // The roles are swapped so that the points are tested against this shape. Precision counts
      // for points only; two lines or polygons are tested without it.
      if (Figure->IsPoint() || Figure->IsMultipoint()) return Figure->IsInside(this, Precision);
      if (Figure->IsPolyline() || Figure->IsPolygon()) return AsMultipart(this)->IntersectsMultipart(AsMultipart(Figure));
      return false;
    default:
      return false;
  }
}

bool TShapeFigure::IsIntersectedWith(const TModelPoint& Segment1, const TModelPoint& Segment2, double Precision) {
  switch (BaseShapeType()) {
    case 1:
    case 8:
      for (int32_t i = 0; i < VertexCount(); ++i)
        if (DistanceToSegment(Vertex(i), Segment1, Segment2, true) <= Precision) return true;
      return false;
    case 3:
    case 5:
      // Precision is not used for lines and polygons, which are tested for a crossing only.
      return SegmentCrossesMatrix(Segment1, Segment2, AsMultipart(this)->Points(), IsPolygon());
    default:
      return false;
  }
}

// Points, linestrings and multipoints pick a vertex index that is read after the switch; the other
// kinds return from their own branch. Without a snap M and Z are not written, so callers must look
// at Snapped before using them.
TModelPoint TShapeFigure::SnapPoint(const TModelPoint& P, double MaxDistance, double* M, double* Z, bool* Snapped) {
  int32_t index = -1;
  switch (BaseShapeType()) {
    case 1: {
      TModelPoint q = P;
      if (DistanceTo(q, 0) <= MaxDistance) index = 0;
      break;
    }
    case 2:
    case 8:
      index = AsMultipoint(this)->FindNearestPoint(P, MaxDistance);
      break;
    case 6:
    case 9: {
      // The nearest of the members' snaps.
      auto* self = static_cast<TShapeCollection*>(this);
      TModelPoint best = P;
      double bestDistance = UndefinedValue;
      bool any = false;
      for (int32_t i = 0; i < self->ShapeNumber(); ++i) {
        double m = 0, z = 0;
        bool snapped = false;
        const TModelPoint r = self->GetShape(i)->SnapPoint(P, MaxDistance, &m, &z, &snapped);
        // Of equally near members the first wins: with distances 3, 2, 2 the second member is
        // kept.
        if (!snapped || ModelDistance(P, r) >= bestDistance) continue;
        bestDistance = ModelDistance(P, r);
        best = r;
        any = true;
        // A member without measures leaves m at 0, so 0 is reported when the collection itself has
        // M.
        if (M && HasM()) *M = m;
        if (Z && HasZ()) *Z = z;
      }
      if (Snapped) *Snapped = any;
      return best;
    }
    case 3:
    case 5: {
      TShapeMultipart* self = AsMultipart(this);
      TModelPoint r = P;
      double m = 0, z = 0;
      // A MaxDistance of 0 never snaps here, while a single point lying exactly at P does.
      const bool snapped = MaxDistance > 0 && SnapToPolylines(P, self->Points(), IsPolygon(), MaxDistance, r,
                                                               self->PMs(), self->PZs(), &m, &z);
      if (Snapped) *Snapped = snapped;
      if (!snapped) return P;
      if (M && HasM()) *M = m;
      if (Z && HasZ()) *Z = z;
      return r;
    }
    default:
      Unsupported();
  }
  if (Snapped) *Snapped = index >= 0;
  if (index < 0) return P;
  if (M && HasM()) *M = VertexM(index);
  if (Z && HasZ()) *Z = VertexZ(index);
  return Vertex(index);
}

TModelPoint TShapeFigure::Centroid() {
  const int32_t n = VertexCount();
  if (n == 0) return {0, 0};
  double x = 0, y = 0;
  for (int32_t i = 0; i < n; ++i) {
    const TModelPoint v = Vertex(i);
    x += v.X;
    y += v.Y;
  }
  // Each listed vertex weighs the same, so a repeated one pulls the mean: the square
  // (0,0),(4,0),(4,4),(0,4) gives (2,2), but with (0,0) listed again at the end (1.6,1.6).
  return {x / n, y / n};
}

// ---------------------------------------------------------------------------
// Totals

void TShapeFigure::GetTotalPoints(TModelPointDynArray& TotalPoints, TDoubleDynArray* TotalMs,
                                  TDoubleDynArray* TotalZs) {
  // The arrays get their full size first because AppendTotalPoints writes by index without growing
  // them; TotalPointNumber must therefore cover all it writes. The zeros remain where a shape has
  // no measure or height.
  const size_t n = size_t(TotalPointNumber());
  TotalPoints.assign(n, TModelPoint{0, 0});
  if (TotalMs) TotalMs->assign(n, 0.0);
  if (TotalZs) TotalZs->assign(n, 0.0);
  int32_t offset = 0;
  AppendTotalPoints(TotalPoints, TotalMs, TotalZs, offset);
}

void TShapeFigure::AppendTotalPoints(TModelPointDynArray& Points, TDoubleDynArray* Ms, TDoubleDynArray* Zs,
                                     int32_t& Offset) {
  // Offset belongs to the caller and moves on with each vertex, so shapes can follow one another
  // in the same arrays: after members of 3 and 2 vertices it stands at 5.
  for (int32_t i = 0; i < VertexCount(); ++i, ++Offset) {
    Points[size_t(Offset)] = Vertex(i);
    if (Ms && HasM()) (*Ms)[size_t(Offset)] = VertexM(i);
    if (Zs && HasZ()) (*Zs)[size_t(Offset)] = VertexZ(i);
  }
}

void TShapeFigure::GetTotalParts(bool PolygonParts, TModelPointDynMatrix& TotalPoints, TDoubleDynMatrix* TotalMs,
                                 TDoubleDynMatrix* TotalZs) {
  TotalPoints.clear();
  TotalPoints.reserve(size_t(TotalPartNumber()));
  if (TotalMs) TotalMs->clear();
  if (TotalZs) TotalZs->clear();
  AppendTotalParts(PolygonParts, TotalPoints, TotalMs, TotalZs);
}

void TShapeFigure::AppendTotalParts(bool PolygonParts, TModelPointDynMatrix& Points, TDoubleDynMatrix* Ms,
                                    TDoubleDynMatrix* Zs) {
  const int32_t kind = BaseShapeType();
  // Multiparts and collections need an override of their own; this version makes one row for the
  // whole shape.
  if (kind != 1 && kind != 2 && kind != 8) Unsupported();
  const int32_t n = VertexCount();
  // A multipoint without points gives an empty row.
  TModelPointDynArray row;
  TDoubleDynArray ms, zs;
  // Fills the three rows together, with 0 for missing values, so they keep equal lengths.
  auto put = [&](int32_t i) {
    row.push_back(Vertex(i));
    ms.push_back(HasM() ? VertexM(i) : 0);
    zs.push_back(HasZ() ? VertexZ(i) : 0);
  };
  if (n > 0) {
    for (int32_t i = 0; i < n; ++i) put(i);
    // A single vertex is doubled to make a line of two points, and closing adds it once more: one
    // vertex gives P, P or, with PolygonParts, P, P, P. Three vertices give 0, 1, 2 or 0, 1, 2, 0.
    if (n == 1) put(0);
    if (PolygonParts) put(0);
  }
  Points.push_back(row);
  if (Ms) Ms->push_back(ms);
  if (Zs) Zs->push_back(zs);
}

}  // namespace tavex
