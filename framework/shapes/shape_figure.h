#pragma once
// The common base of the shape figures: the one-byte shape type code every
// shape reports (shape_types.h) and the operations that work across kinds
// by dispatching on it: cuts by lines and rectangles, containment,
// intersection and equality tests, distances, snapping, centroid and the
// totals of points and parts.
//
// The whole class tree, each class with its base:
//   TShapeFigure: TFigure
//     TShapePoint; TShapePoint_Z, TShapePointM: TShapePoint; TShapePointMZ: TShapePointM
//     TShapeNonpoint
//       TShapeMultipoint; TShapeMultipoint_Z, TShapeMultipointM: TShapeMultipoint;
//         TShapeMultipointMZ: TShapeMultipointM
//       TShapeLinestring: TShapeMultipoint; TShapeLinestring_Z: TShapeMultipoint_Z;
//         TShapeLinestringM: TShapeMultipointM; TShapeLinestringMZ: TShapeMultipointMZ
//       TShapeMultipart; TShapePolyline, TShapePolygon, TShapeMultipart_Z, TShapeMultipartM:
//         TShapeMultipart; TShapePolyline_Z, TShapePolygon_Z: TShapeMultipart_Z;
//         TShapePolylineM, TShapePolygonM, TShapeMultipartMZ: TShapeMultipartM;
//         TShapePolylineMZ, TShapePolygonMZ: TShapeMultipartMZ
//       TShapeCollection; TShapeCollection_Z, TShapeCollectionM, TShapeCollectionMZ,
//         TShapeCollectionAny, TShapeMultiPolygon: TShapeCollection;
//         TShapeMultiPolygon_Z: TShapeCollection_Z; TShapeMultiPolygonM: TShapeCollectionM;
//         TShapeMultiPolygonMZ: TShapeCollectionMZ
// Points, multipoints, linestrings, polylines and polygons are built; the
// branches of the collection kinds join as those classes are written.
//
// Shapes made by cuts belong to the caller when the cut reports Copy.

#include <QString>
#include <cstdint>
#include <memory>

#include "core/geometry/records.h"
#include "framework/figures/figure.h"
#include "framework/shapes/shape_types.h"

namespace tavex {

class TShapePoint;
class TShapeMultipoint;
class TShapeLinestring;
class TShapeMultipart;
class TShapePolyline;
class TShapePolygon;
class TShapeCollection;

class TShapeFigure : public TFigure {
  TAVEX_FIGURE_CLASS(TShapeFigure)

 public:
  using TFigure::TFigure;
  using TFigure::TransformCoordinates;
  using TFigure::DistanceTo;

  virtual uint8_t GetShapeType() const = 0;
  // 0 here; measured multipoints, multiparts and collections answer theirs.
  virtual double AverageM() { return 0; }
  virtual double AverageZ() { return 0; }

  // The caption of the shape's code.
  QString GetCaption() override;
  // Another shape's binary form; a shape of another code is converted to
  // this shape's code first (EShapeError when there is no conversion).
  void Assign(TFigure* Source) override;

  // --- Conversion between kinds: new shapes without events that the
  // caller owns; the source never changes. Nil for pairs without a result
  // and for targets that are no shape type code; a source code outside the
  // table raises "Фигура имеет неподдерживаемый формат". Values are carried
  // where both codes have them, 0 where only the target has them.
  std::unique_ptr<TShapeFigure> CloneAs(uint8_t ShapeType);
  std::unique_ptr<TShapeFigure> CloneSame() { return CloneAs(GetShapeType()); }
  // The polygon of ShapeType's variant (40: of this shape's own variant).
  std::unique_ptr<TShapeFigure> CloneAsPolygon(uint8_t ShapeType);
  // This shape's own kind in ShapeType's variant.
  std::unique_ptr<TShapeFigure> CloneAsDimension(uint8_t ShapeType);
  // The named-value form (shape_values.h), in a directory of its own.
  void SaveTo(TPropertyStream& Stream) override;
  void LoadFrom(TPropertyStream& Stream) override;

  uint8_t BaseShapeType() const { return ShapeBaseType(GetShapeType()); }
  bool IsPoint() const { return BaseShapeType() == 1; }
  bool IsLinestring() const { return BaseShapeType() == 2; }
  bool IsPolyline() const { return BaseShapeType() == 3; }
  bool IsPolygon() const { return BaseShapeType() == 5; }
  bool IsMultipoint() const { return BaseShapeType() == 8; }
  bool HasM() const { return ShapeTypeHasM(GetShapeType()); }
  bool HasZ() const { return ShapeTypeHasZ(GetShapeType()); }

  // The vertices of the shape in order (a point is one vertex), with their
  // measure and height (0 where the shape has none).
  virtual int32_t VertexCount() const = 0;
  virtual TModelPoint Vertex(int32_t Index) const = 0;
  virtual double VertexM(int32_t Index) const = 0;
  virtual double VertexZ(int32_t Index) const = 0;

  // Cuts: the part above, below, right of, left of the line; on the left of
  // P1 → P2; inside the rectangle. Copy tells whether the caller owns the
  // answer (a new shape) or not (the shape itself or nil).
  TShapeFigure* CutBottom(double CutLine, bool& Copy, bool ExclusiveBorder);
  TShapeFigure* CutTop(double CutLine, bool& Copy, bool ExclusiveBorder);
  TShapeFigure* CutLeft(double CutLine, bool& Copy, bool ExclusiveBorder);
  TShapeFigure* CutRight(double CutLine, bool& Copy, bool ExclusiveBorder);
  TShapeFigure* CutByLine(const TModelPoint& P1, const TModelPoint& P2, bool& Copy, bool ExclusiveBorder);
  TShapeFigure* CutByRect(const TModelRect& CutRect, bool& Copy, bool ExclusiveBorder);
  // New plain polygons around all vertices (the argument has no effect);
  // a shape without vertices raises the hull's count error.
  std::unique_ptr<TShapePolygon> ConvexHull(bool Unused = false) const;
  std::unique_ptr<TShapePolygon> StarHull(bool Unused = false) const;

  // Least distance between the two shapes.
  double DistanceTo(TShapeFigure* Figure);
  bool IsEqualTo(TShapeFigure* Figure, double Precision);
  bool IsInside(TShapeFigure* Figure, double Precision);
  bool IsIntersectedWith(TShapeFigure* Figure, double Precision);
  bool IsIntersectedWith(const TModelPoint& Segment1, const TModelPoint& Segment2, double Precision);
  // The nearest position within MaxDistance with its measure and height; P
  // when there is none. M, Z and Snapped may be nil.
  TModelPoint SnapPoint(const TModelPoint& P, double MaxDistance, double* M, double* Z, bool* Snapped);
  // The mean of the vertices; (0, 0) without vertices.
  virtual TModelPoint Centroid();

  virtual int32_t TotalPointNumber() { return VertexCount(); }
  virtual int32_t TotalMPointNumber() { return HasM() ? VertexCount() : 0; }
  virtual int32_t TotalZPointNumber() { return HasZ() ? VertexCount() : 0; }
  virtual int32_t TotalPartNumber() { return 1; }
  // All vertices, measures and heights in one array each (Ms, Zs may be nil).
  void GetTotalPoints(TModelPointDynArray& TotalPoints, TDoubleDynArray* TotalMs, TDoubleDynArray* TotalZs);
  // All parts as rows; with PolygonParts open lines are closed.
  void GetTotalParts(bool PolygonParts, TModelPointDynMatrix& TotalPoints, TDoubleDynMatrix* TotalMs,
                     TDoubleDynMatrix* TotalZs);

 protected:
  // The twin of the shape's class (shape_automation.h).
  TCFigure* CreateCom() override;
  // Collections walk their members' totals.
  friend class TShapeCollection;
  // Appends this shape's vertices (and, where it has them, values) from Offset on.
  virtual void AppendTotalPoints(TModelPointDynArray& Points, TDoubleDynArray* Ms, TDoubleDynArray* Zs,
                                 int32_t& Offset);
  virtual void AppendTotalParts(bool PolygonParts, TModelPointDynMatrix& Points, TDoubleDynMatrix* Ms,
                                TDoubleDynMatrix* Zs);
  // Raises EShapeError for a kind whose branch is not written yet.
  [[noreturn]] void Unsupported() const;
};

// Shape itself when it already has ShapeType; else its conversion, and then
// Shape is freed. Without a conversion the answer is nil and Shape stays
// the caller's.
std::unique_ptr<TShapeFigure> ConvertTo(std::unique_ptr<TShapeFigure>& Shape, uint8_t ShapeType);

}  // namespace tavex
