// Conversion of a shape into a shape of another type code. Every result is
// built from the source's vertices (with their measures and heights, 0
// where the source has none) by the setters of the result's class.

#include <memory>

#include "framework/shapes/shape_collections.h"
#include "framework/shapes/shape_creation.h"
#include "framework/shapes/shape_figure.h"
#include "framework/shapes/shape_multiparts.h"
#include "framework/shapes/shape_multipoints.h"
#include "framework/shapes/shape_points.h"

namespace tavex {

namespace {

// The codes are 6 and 9 with their variants at 10, 20 and 30 above, plus 40, the collection of any
// content. CloneAs relies on this test before it casts to TShapeCollection.
bool IsCollectionCode(uint8_t Code) {
  switch (Code) {
    case 6: case 9: case 16: case 19: case 26: case 29: case 36: case 39: case 40: return true;
    default: return false;
  }
}

// The code of base kind Kind in variant Variant (0 plain, 1 heights,
// 2 measures, 3 both).
uint8_t CodeOf(uint8_t Kind, int32_t Variant) {
  // CodeOf(5, 2) gives 25, a polygon with measures. Variant indexes the table directly and must be
  // 0 to 3, so target 40 is dealt with by the callers before they come here.
  static constexpr uint8_t offsets[] = {0, 30, 20, 10};
  return uint8_t(Kind + offsets[Variant]);
}

// A shape's vertices with their values.
struct TVertices {
  // The three arrays run in parallel, one measure and one height for each point.
  TModelPointDynArray Points;
  TDoubleDynArray Ms, Zs;
};

// One row for each part, with the value rows parallel to the point rows; Closed depends on that.
struct TParts {
  TModelPointDynMatrix Points;
  TDoubleDynMatrix Ms, Zs;
};

// The shape is created without an event sink, so filling it has no journal to write to.
std::unique_ptr<TShapeFigure> NewShape(uint8_t Code) { return CreateAnyShapeByType(Code, nullptr); }

// The cast holds only for codes of base kind 1. A value is set only when the result's class
// carries it; otherwise it is dropped.
std::unique_ptr<TShapeFigure> MakePoint(uint8_t Code, const TModelPoint& P, double M, double Z) {
  auto shape = NewShape(Code);
  auto* point = static_cast<TShapePoint*>(shape.get());
  point->SetPosition(P);
  if (point->HasM()) point->SetM(M);
  if (point->HasZ()) point->SetZ(Z);
  return shape;
}

// Multipoints and linestrings.
std::unique_ptr<TShapeFigure> MakeSequence(uint8_t Code, const TVertices& V) {
  auto shape = NewShape(Code);
  auto* m = static_cast<TShapeMultipoint*>(shape.get());
  // Empty arrays stand for values that the target variant lacks, so measures of the source do not
  // reach a class without them.
  m->SetAllPointsMZ(V.Points, m->HasM() ? V.Ms : TDoubleDynArray(), m->HasZ() ? V.Zs : TDoubleDynArray());
  return shape;
}

std::unique_ptr<TShapeFigure> MakeMultipart(uint8_t Code, const TParts& P) {
  auto shape = NewShape(Code);
  auto* m = static_cast<TShapeMultipart*>(shape.get());
  m->SetAllPointsMZ(P.Points, m->HasM() ? P.Ms : TDoubleDynMatrix(), m->HasZ() ? P.Zs : TDoubleDynMatrix());
  return shape;
}

// The collection takes the member over, and the caller receives one object that owns both.
std::unique_ptr<TShapeFigure> Holding(uint8_t Code, std::unique_ptr<TShapeFigure> Member) {
  auto shape = NewShape(Code);
  static_cast<TShapeCollection*>(shape.get())->AddShape(Member.release());
  return shape;
}

TParts OnePart(const TVertices& V) { return {{V.Points}, {V.Ms}, {V.Zs}}; }

TVertices Repeated(const TModelPoint& P, double M, double Z, size_t N) {
  return {TModelPointDynArray(N, P), TDoubleDynArray(N, M), TDoubleDynArray(N, Z)};
}

TVertices VerticesOf(TShapeFigure& S) {
  TVertices v;
  S.GetTotalPoints(v.Points, &v.Ms, &v.Zs);
  return v;
}

TParts PartsOf(TShapeFigure& S, bool PolygonParts) {
  TParts p;
  S.GetTotalParts(PolygonParts, p.Points, &p.Ms, &p.Zs);
  return p;
}

// For vertices {0, 0} and {2, 2} this gives {1, 1}. It is the middle of the bounding box, not the
// mean of the vertices.
TModelPoint BoundsCentre(TShapeFigure& S) {
  const TModelRect b = S.GetBounds();
  return {(b.Xmin + b.Xmax) / 2, (b.Ymin + b.Ymax) / 2};
}

// The rows of a polygon closed into polyline parts, the closing point with
// the first point's values.
TParts Closed(TParts P) {
  // P is a copy, so the caller's rows stay open. A triangle of three points becomes a row of four.
  for (size_t i = 0; i < P.Points.size(); ++i) {
    // An empty row has no front() to repeat.
    if (P.Points[i].empty()) continue;
    P.Points[i].push_back(P.Points[i].front());
    P.Ms[i].push_back(P.Ms[i].front());
    P.Zs[i].push_back(P.Zs[i].front());
  }
  return P;
}

// What the polygon, multipolygon and collection targets of the point,
// sequence and multipart sources share: a polygon of Parts.
std::unique_ptr<TShapeFigure> AsPolygonTargets(uint8_t Source, uint8_t Target, const TParts& Polygon) {
  const int32_t variant = ShapeTypeDimension(Target);
  const int32_t own = ShapeTypeDimension(Source);
  switch (ShapeBaseType(Target)) {
    case 5:
      return MakeMultipart(Target, Polygon);
    case 6:
      // The member takes the variant of its container: target 26 holds a polygon of code 25.
      return Holding(Target, MakeMultipart(CodeOf(5, variant), Polygon));
    case 9:
      // A collection of any content prescribes no variant, so the polygon keeps the source's: a
      // polyline of code 23 goes in as polygon 25.
      if (Target == 40) return Holding(40, MakeMultipart(CodeOf(5, own), Polygon));
      return Holding(Target, MakeMultipart(CodeOf(5, variant), Polygon));
    default:
      return nullptr;
  }
}

}  // namespace

// Builds a new shape and leaves this one untouched. A source code outside the table is an error,
// an unknown target gives null, and so does a pair without a conversion; ConvertTo relies on null
// to keep its source.
std::unique_ptr<TShapeFigure> TShapeFigure::CloneAs(uint8_t ShapeType) {
  const uint8_t source = GetShapeType();
  if (!IsShapeTypeCode(source)) Unsupported();
  if (!IsShapeTypeCode(ShapeType)) return nullptr;
  const uint8_t kind = ShapeBaseType(ShapeType);
  const int32_t variant = ShapeTypeDimension(ShapeType);

  // Collections into collections, member by member.
  if (IsCollectionCode(source) && IsCollectionCode(ShapeType)) {
    auto result = NewShape(ShapeType);
    auto* target = static_cast<TShapeCollection*>(result.get());
    auto* from = static_cast<TShapeCollection*>(this);
    for (int32_t i = 0; i < from->ShapeNumber(); ++i) {
      TShapeFigure* member = from->GetShape(i);
      std::unique_ptr<TShapeFigure> converted = kind == 6             ? member->CloneAsPolygon(ShapeType)
                                                : ShapeType == 40 ? member->CloneSame()
                                                                  : member->CloneAsDimension(ShapeType);
      // A member that cannot be converted is left out and the rest go on. A nested collection of
      // code 40, for instance, has no polygon form and is missing from a multipolygon.
      if (converted) target->AddShape(converted.release());
    }
    return result;
  }

  switch (ShapeBaseType(source)) {
    case 1: {
      const TModelPoint p = Vertex(0);
      const double m = VertexM(0), z = VertexZ(0);
      switch (kind) {
        case 1: return MakePoint(ShapeType, p, m, z);
        // A line gets the point twice, a multipoint once.
        case 2: case 8: return MakeSequence(ShapeType, Repeated(p, m, z, kind == 2 ? 2 : 1));
        case 3: return MakeMultipart(ShapeType, OnePart(Repeated(p, m, z, 2)));
        case 9:
          // Only the plain point stays a point inside a collection. Points with measures or
          // heights fall through and become a polygon of three equal vertices, so code 11 into 19
          // holds a polygon of code 15.
          if (source == 1) {
            if (ShapeType == 40) return Holding(40, MakePoint(1, p, 0, 0));
            return Holding(ShapeType, MakePoint(CodeOf(1, variant), p, 0, 0));
          }
          [[fallthrough]];
        default:
          return AsPolygonTargets(source, ShapeType, OnePart(Repeated(p, m, z, 3)));
      }
    }
    case 2:
    case 8: {
      const TVertices v = VerticesOf(*this);
      switch (kind) {
        // A point target stands for the whole sequence, with averages as its values: measures 4
        // and 6 give 5.
        case 1: return MakePoint(ShapeType, BoundsCentre(*this), AverageM(), AverageZ());
        case 2: case 8: return MakeSequence(ShapeType, v);
        case 3: return MakeMultipart(ShapeType, OnePart(v));
        default: return AsPolygonTargets(source, ShapeType, OnePart(v));
      }
    }
    case 3:
    case 5: {
      const bool polygon = ShapeBaseType(source) == 5;
      auto* self = static_cast<TShapeMultipart*>(this);
      TParts parts;
      // The parts are read as stored, so polygon rows are still open here; each target below
      // decides whether to close them.
      self->GetAllPoints(parts.Points);
      self->GetAllMs(parts.Ms);
      self->GetAllZs(parts.Zs);
      switch (kind) {
        case 1: return MakePoint(ShapeType, BoundsCentre(*this), AverageM(), AverageZ());
        case 8: return MakeSequence(ShapeType, VerticesOf(*this));
        case 2: {
          TVertices v = VerticesOf(*this);
          // Without vertices there is no front() to copy. Parts are run together into one line,
          // and only its end returns to the first vertex of the first part.
          if (polygon && !v.Points.empty()) {
            // Closed once at the end; a polygon's measures are not carried.
            v.Points.push_back(v.Points.front());
            v.Ms.assign(v.Points.size(), 0.0);
            v.Zs.push_back(v.Zs.front());
          }
          return MakeSequence(ShapeType, v);
        }
        // Polyline parts do not close by themselves, so every ring gets its first point again.
        case 3: return MakeMultipart(ShapeType, polygon ? Closed(parts) : parts);
        default: return AsPolygonTargets(source, ShapeType, parts);
      }
    }
    default: {
      // Multipolygons and collections to the other kinds.
      if (source == 40) {
        if (kind != 1) return nullptr;
        const bool m = ShapeType == 11 || ShapeType == 21, z = ShapeType == 11 || ShapeType == 31;
        return MakePoint(ShapeType, Centroid(), m ? AverageM() : 0, z ? AverageZ() : 0);
      }
      switch (kind) {
        case 1: return MakePoint(ShapeType, Centroid(), AverageM(), AverageZ());
        case 2: case 8: return MakeSequence(ShapeType, VerticesOf(*this));
        case 3: return MakeMultipart(ShapeType, PartsOf(*this, false));
        // Passing true asks for polygon parts, which closes the members' polylines: three points
        // become four.
        case 5: return MakeMultipart(ShapeType, PartsOf(*this, true));
        default: return nullptr;
      }
    }
  }
}

// For 40 the shape's own variant decides, so a point of code 11 becomes polygon 15; a shape
// outside variants 1 to 3 tries the plain polygon.
std::unique_ptr<TShapeFigure> TShapeFigure::CloneAsPolygon(uint8_t ShapeType) {
  if (ShapeType == 40) {
    const int32_t own = ShapeTypeDimension(GetShapeType());
    return CloneAs(own >= 1 && own <= 3 ? CodeOf(5, own) : uint8_t(5));
  }
  if (!IsShapeTypeCode(ShapeType)) return nullptr;
  return CloneAs(CodeOf(5, ShapeTypeDimension(ShapeType)));
}

// Keeps the base kind and changes only the variant: a polyline of code 3 with ShapeType 19 becomes
// 13. A matching variant still gives a separate copy, and a collection of code 40 is copied
// whatever variant is asked for.
std::unique_ptr<TShapeFigure> TShapeFigure::CloneAsDimension(uint8_t ShapeType) {
  const int32_t variant = ShapeTypeDimension(ShapeType);
  if (variant == 5) return nullptr;
  const uint8_t own = GetShapeType();
  if (variant == 4 || variant == ShapeTypeDimension(own) || own == 40) return CloneSame();
  return CloneAs(CodeOf(ShapeBaseType(own), variant));
}

// Shape is taken by reference so that it can stay with the caller when nothing comes out, also
// when CloneAs throws. With an equal code the object itself moves across and no copy is made.
std::unique_ptr<TShapeFigure> ConvertTo(std::unique_ptr<TShapeFigure>& Shape, uint8_t ShapeType) {
  if (!Shape) return nullptr;
  if (Shape->GetShapeType() == ShapeType) return std::move(Shape);
  std::unique_ptr<TShapeFigure> result = Shape->CloneAs(ShapeType);
  // The source goes only when something takes its place.
  if (result) Shape.reset();
  return result;
}

}  // namespace tavex
