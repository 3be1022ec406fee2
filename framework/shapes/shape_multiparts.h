#pragma once
// Multipart shapes: polylines and polygons of several parts (contours),
// each an ordered array of model points. Beside the points, and always in
// step with them, a shape may keep per point a measure and a height (the
// variants with values), a selection flag and an attached object, and per
// part an attached object. Polygon contours are stored open: the closing
// segment from the last point to the first is implied.
//
// The poly type, not the class, decides whether a shape reads as a
// polyline or a polygon; the polygon classes only start as polygons.
//
// Every edit checks its indices and counts before it changes anything, runs
// in one update bracket with an undo caption, and records what undo needs;
// deletions keep what they remove (values, objects, flags) in a record the
// journal owns, and their restorers go through the insertion operations so
// that redo deletes again.

#include <QList>
#include <functional>
#include <memory>
#include <vector>

#include "core/geometry/distances.h"
#include "framework/figures/figure_sets.h"
#include "framework/shapes/shape_multipoints.h"

namespace tavex {

// The directions at a vertex, in radians counter-clockwise from +X.
struct TPointAngles {
  double InputSegmentDirection = 0;
  double OutputSegmentDirection = 0;
  // Input − output in (−π, π]: positive for a turn to the right.
  double Rotation = 0;
  // The bisector of the angle at the vertex on the right-hand side of travel.
  double BisectorDirection = 0;
};
using TPointAnglesDynArray = std::vector<TPointAngles>;
using TPointAnglesDynMatrix = std::vector<TPointAnglesDynArray>;

// The readings of a multipart shape for distances: its vertices, its open
// parts, its closed parts without an inside, its closed parts with an
// even-odd inside; the default follows the poly type.
enum TMultipartDistanceMode : uint8_t { mdmDefault, mdmPoints, mdmPolyline, mdmContour, mdmPolygon };

// One slot per part, each nil or the list of that part's point objects.
struct TPartPointObjects {
  std::vector<std::unique_ptr<TPointObjectList>> Items;
};

class TShapeMultipart : public TShapeNonpoint {
  TAVEX_FIGURE_CLASS(TShapeMultipart)

 public:
  // One part of two points (0, 0), three for a shape that starts as a polygon.
  explicit TShapeMultipart(IFigureEvents* AEvents);
  ~TShapeMultipart() override;
  using TShapeFigure::DistanceTo;
  using TShapeFigure::TransformCoordinates;

  // Without events.
  static std::unique_ptr<TShapeMultipart> CreateEmpty(int32_t PartNumber);
  static std::unique_ptr<TShapeMultipart> CreateEmpty(const TIntegerDynArray& PartCounts);
  static std::unique_ptr<TShapeMultipart> CreateNew(const TModelPointDynArray& Points);
  static std::unique_ptr<TShapeMultipart> CreateNew(const TModelPointDynArray& Points,
                                                    const TIntegerDynArray& PartCounts);
  static std::unique_ptr<TShapeMultipart> CreateNew(const TModelPointDynMatrix& Points);

  // --- Figure
  // 3 for a polyline, 5 otherwise; the variants answer their own codes.
  uint8_t GetShapeType() const override { return FPolyType == ptPolyline ? 3 : 5; }
  void ApplyChanges(TFigureChanges& Changes) override;
  // A shape of the same class is copied with its poly type, which the
  // stream form does not carry (so a copy keeps it); others as any shape.
  void Assign(TFigure* Source) override;
  TModelRect CalcBounds() override;
  double AverageM() override;
  double AverageZ() override;
  void SaveToStream(QIODevice& S) override;
  // Part and point counts are bounded by the bytes left before anything is
  // allocated; everything is read before anything changes.
  void LoadFromStream(QIODevice& S) override;
  void TransformCoordinates(ICoordinateConvertor* Convertor) override;
  double DistanceTo(TModelPoint& Point, double InsideDistance) override;
  void FillupSnapInfo(TGeometryCollector* Controller, void* UserData) override;
  int32_t GetContactCount() override { return PointNumber(); }
  TModelPoint GetContactPos(int32_t ContactIndex) override { return GetPlainPoint(ContactIndex); }
  uint32_t Memory() override;
  // The "Геометрия" rows (shape_geometry_rows.cpp); typed part and point
  // counts are limited to ShapeRowCountLimit.
  void GetProperties(IContainer* Container, TProperties* Properties, TGetPropertiesOptions Options) override;
  bool SetProperty(IContainer* Container, TProperty* Prop) override;
  void FlashProperty(IContainer* Container, TProperty* Prop) override;
  void OwnPointObjectsChanged() override;
  void OwnPartObjectsChanged() override;

  // --- Adjust points (shape_multipart_adjust.cpp): 2n + 1 handles a part of
  // n points, numbered as IndicesToAdjustIndex gives them.
  using TFigure::DeleteAdjustPoints;
  int32_t GetAdjustPointCount() override;
  TAdjustPoint GetAdjustPoint(int32_t AdjustPointIndex, TCoordinateTransformator* Transformator) override;
  QString GetAdjustPointCursorText(int32_t AdjustPointIndex, bool Moving) override;
  // mppSimple and mppMoved move a vertex or insert a point at a new-point
  // handle, one undo step; the other phases draw the rubber band only.
  void MoveAdjustPoint(int32_t AdjustPointIndex, TModelPoint& PrevPos, TModelPoint& CurPos,
                       TMoveAdjustPointPhase Phase, QPainter* Canvas, TCoordinateTransformator* Transformator) override;
  // The vertices among the indices, in one step; a part left too short for
  // its poly type goes too.
  bool DeleteAdjustPoints(std::span<const int32_t> AdjustPointIndices) override;
  bool GetAdjustPointSelected(int32_t AdjustPointIndex) const;
  void SetAdjustPointSelected(int32_t AdjustPointIndex, bool ASelected);
  int32_t GetSelectedAdjustPointCount() const;
  // False when none or all vertices are selected (DeleteFigure tells which).
  bool DeleteSelectedAdjustPoints(bool& DeleteFigure);

  int32_t VertexCount() const override { return PointNumber(); }
  TModelPoint Vertex(int32_t Index) const override;
  double VertexM(int32_t Index) const override;
  double VertexZ(int32_t Index) const override;
  int32_t TotalPartNumber() override { return PartNumber(); }

  // The poly type a new shape starts with.
  virtual TPolyType DefaultPolyType() const { return ptPolyline; }
  // The value matrices, shaped like the points; nil where the class has none.
  virtual TDoubleDynMatrix* PMs() { return nullptr; }
  virtual TDoubleDynMatrix* PZs() { return nullptr; }
  const TDoubleDynMatrix* PMs() const { return const_cast<TShapeMultipart*>(this)->PMs(); }
  const TDoubleDynMatrix* PZs() const { return const_cast<TShapeMultipart*>(this)->PZs(); }

  TPolyType PolyType() const { return FPolyType; }
  // Journalled as "Изменение типа многоконтурной фигуры".
  void SetPolyType(TPolyType Value);

  // --- Structure and points
  int32_t PartNumber() const { return int32_t(FPoints.size()); }
  // Parts removed from the end or empty parts added there.
  void SetPartNumber(int32_t Value);
  int32_t GetPartPointNumber(int32_t PartIndex) const;
  // Points added or removed at the end of the part; a negative count is 0.
  void SetPartPointNumber(int32_t PartIndex, int32_t Count);
  int32_t PointNumber() const;
  int32_t MaxPartCount() const;
  TModelPoint GetPoint(int32_t PartIndex, int32_t PointIndex) const;
  void SetPoint(int32_t PartIndex, int32_t PointIndex, const TModelPoint& Point);
  TModelPoint GetPlainPoint(int32_t PointPlainIndex) const;
  void SetPlainPoint(int32_t PointPlainIndex, const TModelPoint& Point);
  // The K-th point from the end of the last part (1 the last).
  TModelPoint LastPointAt(int32_t K) const;
  void SetLastPointAt(int32_t K, const TModelPoint& Point);
  TModelPoint LastPoint() const { return LastPointAt(1); }
  TModelPoint Last2Point() const { return LastPointAt(2); }
  TModelPoint Last3Point() const { return LastPointAt(3); }
  TModelPoint Last4Point() const { return LastPointAt(4); }
  void SetLastPoint(const TModelPoint& P) { SetLastPointAt(1, P); }
  void SetLast2Point(const TModelPoint& P) { SetLastPointAt(2, P); }

  const TModelPointDynMatrix& Points() const { return FPoints; }
  void GetPartPoints(int32_t PartIndex, TModelPointDynArray& Points) const;
  void GetAllPoints(TModelPointDynMatrix& Points) const { Points = FPoints; }
  void GetAllPoints(TModelPointDynArray& Points) const;
  void GetAllPoints(TModelPointDynArray& Points, TIntegerDynArray& Parts) const;

  void SetAllPartCounts(const TIntegerDynArray& PartCounts);
  // Negative PointNumber: "Отрицательное число точек недопустимо"; nil
  // Points does nothing; one part of the points, none for 0.
  void SetAllPoints(const TModelPoint* Points, int32_t PointNumber);
  void SetAllPoints(const TModelPointDynArray& Points);
  // PartNumber parts of PartCounts points; nil Points changes only the
  // structure, nil PartCounts does nothing.
  void SetAllPoints(const TModelPoint* Points, const int32_t* PartCounts, int32_t PartNumber);
  void SetAllPoints(const TModelPointDynArray& Points, const TIntegerDynArray& PartCounts);
  void SetAllPoints(const TModelPointDynMatrix& Points);
  void SetPartPoints(int32_t PartIndex, const TModelPointDynArray& PartPoints);
  void Clear() { SetPartNumber(0); }

  // --- Index conversions
  // Both −1 for an index outside all points.
  void PlainIndexToIndices(int32_t PointPlainIndex, int32_t& PartIndex, int32_t& PointIndex) const;
  int32_t IndicesToPlainIndex(int32_t PartIndex, int32_t PointIndex) const;
  // 2n + 1 handles per part of n points: 2k vertex k, 2k + 1 a new point
  // after vertex k, 2n a new point before the first vertex.
  int32_t IndicesToAdjustIndex(int32_t PartIndex, int32_t PointIndex) const;
  void AdjustIndexToIndices(int32_t AdjustPointIndex, int32_t& PartIndex, int32_t& PointIndex, bool& NewPoint) const;

  // --- Objects and selections
  TObject* GetPartObject(int32_t PartIndex) const;
  // A replaced owned object is freed.
  void SetPartObject(int32_t PartIndex, TObject* Obj);
  TObject* GetPointObject(int32_t PartIndex, int32_t PointIndex) const;
  void SetPointObject(int32_t PartIndex, int32_t PointIndex, TObject* Obj);
  // The point's object, no longer attached; the caller owns it.
  TObject* ExtractPointObjects(int32_t PartIndex, int32_t PointIndex);
  bool GetPointSelected(int32_t PartIndex, int32_t PointIndex) const;
  void SetPointSelected(int32_t PartIndex, int32_t PointIndex, bool Value);
  bool HasPointSelections() const { return !FPointSelecteds.empty(); }
  // Whether every per-part and per-point array and list runs in step with
  // the points (what every operation keeps).
  bool IsConsistent() const;

  // --- Measures and heights (the value classes; the others raise
  // "Фигура имеет неподдерживаемый формат" on a write and read 0)
  double GetPointM(int32_t PartIndex, int32_t PointIndex) const;
  void SetPointM(int32_t PartIndex, int32_t PointIndex, double M);
  double GetPointZ(int32_t PartIndex, int32_t PointIndex) const;
  void SetPointZ(int32_t PartIndex, int32_t PointIndex, double Z);
  void GetAllMs(TDoubleDynArray& Ms) const;
  void GetAllMs(TDoubleDynMatrix& Ms) const;
  void GetAllZs(TDoubleDynArray& Zs) const;
  void GetAllZs(TDoubleDynMatrix& Zs) const;
  // Part and point counts follow the rows.
  void SetAllMs(const TDoubleDynMatrix& Ms);
  // One part of that many points.
  void SetAllMs(const TDoubleDynArray& Ms) { SetAllMs(TDoubleDynMatrix{Ms}); }
  // Part i takes PartCounts[i] values; nil Ms does nothing.
  void SetAllMs(const double* Ms, const int32_t* PartCounts, int32_t PartNumber);
  void SetAllZs(const TDoubleDynMatrix& Zs);
  void SetAllZs(const TDoubleDynArray& Zs) { SetAllZs(TDoubleDynMatrix{Zs}); }
  // Spread over the existing parts in order; nil does nothing.
  void SetAllZs(const double* Zs);
  void GetPartMs(int32_t PartIndex, TDoubleDynArray& Ms) const;
  void GetPartZs(int32_t PartIndex, TDoubleDynArray& Zs) const;
  // The part's point count follows the values.
  void SetPartMs(int32_t PartIndex, const TDoubleDynArray& Ms);
  void SetPartZs(int32_t PartIndex, const TDoubleDynArray& Zs);
  double LastM() const;
  void SetLastM(double M);
  // 1.7e308 (min) and −1.7e308 (max) without values.
  double Mmin();
  double Mmax();
  double Zmin();
  double Zmax();
  // An empty Ms or Zs means not given; given ones must match the points
  // ("Количество точек и соответствующих им мер различно", "... высотных
  // отметок различно"), checked before anything changes.
  void SetAllPointsMZ(const TModelPointDynArray& Points, const TDoubleDynArray& Ms, const TDoubleDynArray& Zs);
  void SetAllPointsMZ(const TModelPointDynArray& Points, const TDoubleDynArray& Ms, const TDoubleDynArray& Zs,
                      const TIntegerDynArray& PartCounts);
  void SetAllPointsMZ(const TModelPointDynMatrix& Points, const TDoubleDynMatrix& Ms, const TDoubleDynMatrix& Zs);
  void SetAllPointsM(const TModelPointDynArray& Points, const TDoubleDynArray& Ms);
  void SetAllPointsM(const TModelPointDynMatrix& Points, const TDoubleDynMatrix& Ms);
  void SetAllPointsZ(const TModelPointDynArray& Points, const TDoubleDynArray& Zs);
  void SetAllPointsZ(const TModelPointDynMatrix& Points, const TDoubleDynMatrix& Zs);
  // AddPoint, then the values on the new last point.
  void AddPointM(const TModelPoint& Point, double M) { AddPointMZ(Point, M, 0); }
  void AddPointZ(const TModelPoint& Point, double Z) { AddPointMZ(Point, 0, Z); }
  void AddPointMZ(const TModelPoint& Point, double M, double Z);
  // Unlike InsertPoint these take no out-of-range index: a bad part or
  // point index raises before anything is inserted.
  void InsertPointM(int32_t PartIndex, int32_t PointIndex, const TModelPoint& Point, double M) {
    InsertPointMZ(PartIndex, PointIndex, Point, M, 0);
  }
  void InsertPointZ(int32_t PartIndex, int32_t PointIndex, const TModelPoint& Point, double Z) {
    InsertPointMZ(PartIndex, PointIndex, Point, 0, Z);
  }
  void InsertPointMZ(int32_t PartIndex, int32_t PointIndex, const TModelPoint& Point, double M, double Z);
  double PolylineLength3D() const;
  double PolygonPerimeter3D() const;
  double Length3D() const { return IsPolygon() ? PolygonPerimeter3D() : PolylineLength3D(); }
  double Perimeter3D() const { return IsPolygon() ? PolygonPerimeter3D() : 0; }
  bool ZByPosition(const TModelPoint& Position, double& Z) const;

  // --- Deletion (undone through the insertions, so redo deletes again)
  void DeletePart(int32_t PartIndex);
  void DeletePoint(int32_t PartIndex, int32_t PointIndex);
  void DeletePoints(int32_t PartIndex, int32_t StartPointIndex, int32_t Number);

  // --- Orientation and order
  bool IsClockwisePointOrder() const;
  bool IsClockwisePartPointOrder(int32_t PartIndex) const;
  bool CorrectPointOrder();
  bool CorrectPartPointOrder(int32_t PartIndex);
  // Parts and the points of each part reversed, with everything they carry.
  void InvertPointOrder();
  // Selection flags stay at their indices.
  void InvertPartPointOrder(int32_t PartIndex);
  void ShiftPoints(bool Backward);
  // Forward: point 0 to the end; backward: the last point to the front.
  void ShiftPartPoints(int32_t PartIndex, bool Backward);

  // --- Insertion
  // A bad part index means the last part (one is made on a shape without
  // parts), a bad point index the part's end.
  void InsertPoint(int32_t PartIndex, int32_t PointIndex, const TModelPoint& Point);
  void AddPoint(const TModelPoint& Point) { InsertPoint(-1, -1, Point); }
  void AddPoints(const TModelPointDynArray& Points);
  // NewPointNumber points (0, 0) before PointIndex (0..the part's count).
  void InsertPoints(int32_t PartIndex, int32_t PointIndex, int32_t NewPointNumber);
  bool InsertPointInside(const TModelPoint& Point, double Precision, bool CheckOnly, int32_t* PartIndex,
                         int32_t* PointIndex);
  void InsertPart(int32_t PartIndex);
  void AddPart() { InsertPart(PartNumber()); }
  void AddPart(const TModelPointDynArray& Points);
  void DeleteEmptyParts();
  // A default part beyond the upper right corner of the bounds.
  void Bifurcate(double Distance);

  // --- Searches
  double CustomDistanceTo(const TModelPoint& Point, TMultipartDistanceMode DistanceMode, int32_t* NearestPart,
                          int32_t* NearestRib, bool* NearestIsVertex, double InsideDistance) const;
  bool FindNearestPoint(const TModelPoint& Point, double MaxDistance, int32_t& PartIndex, int32_t& PointIndex) const;
  bool FindNearestSegment(const TModelPoint& Point, double MaxDistance, int32_t& PartIndex,
                          int32_t& SegmentIndex) const;
  bool FindNearestPart(const TModelPoint& Point, double MaxDistance, int32_t& PartIndex) const;
  bool FindNearestPolylineEndPoint(const TModelPoint& Point, double MaxDistance, int32_t& PartIndex,
                                   int32_t& PointIndex) const;
  bool DeleteNearestPoint(const TModelPoint& Point, double MaxDistance);
  bool DeleteNearestPart(const TModelPoint& Point, double MaxDistance);
  void DeleteLastPoint();
  bool LargestSegment(int32_t& PartIndex, int32_t& SegmentIndex) const;
  void GetPartPointAngles(int32_t PartIndex, TPointAnglesDynArray& PartPointAngles) const;
  void GetPointAngles(TPointAnglesDynMatrix& PointAngles) const;

  // --- Measuring (in model units; angles in radians counter-clockwise
  // from +X)
  double PolylineLength(bool AsBeziers) const;
  double PolygonPerimeter(bool AsBeziers) const;
  // The perimeter for a polygon, else the open length.
  double Length(bool AsBeziers) const { return IsPolygon() ? PolygonPerimeter(AsBeziers) : PolylineLength(AsBeziers); }
  double Perimeter(bool AsBeziers) const { return IsPolygon() ? PolygonPerimeter(AsBeziers) : 0; }
  double Square(bool AsBeziers) { return IsPolygon() ? PolygonSquare(AsBeziers) : 0; }
  double PartPolylineLength(int32_t PartIndex, bool AsBeziers) const;
  double PartPolygonPerimeter(int32_t PartIndex, bool AsBeziers) const;
  double PartLength(int32_t PartIndex, bool AsBeziers) const {
    return IsPolygon() ? PartPolygonPerimeter(PartIndex, AsBeziers) : PartPolylineLength(PartIndex, AsBeziers);
  }
  double PartPerimeter(int32_t PartIndex, bool AsBeziers) const {
    return IsPolygon() ? PartPolygonPerimeter(PartIndex, AsBeziers) : 0;
  }
  // The area of the contours put in order first (outer ones one way, holes
  // the other), so self-crossing outlines and holes drawn either way count
  // as their even-odd area; cached until the points change.
  double PolygonSquare(bool AsBeziers);
  // The least distance between two of the points; 1.7e308 for fewer than two.
  double Diameter() const;
  double AverageAngle() const;
  // The share of the polyline's length up to the position's nearest point.
  bool RatioByPosition(const TModelPoint& Position, double& Ratio) const;
  // The point at that share of the length, and a point ahead on its segment.
  bool PositionByRatio(double Ratio, TModelPoint& Position, TModelPoint& LookAt) const;
  // Segment k runs from point k to point (k + 1) mod n.
  double GetSegmentLength(int32_t PartIndex, int32_t PointIndex) const;
  void SetSegmentLength(int32_t PartIndex, int32_t PointIndex, double Length);
  double GetSegmentDirection(int32_t PartIndex, int32_t PointIndex) const;
  void SetSegmentDirection(int32_t PartIndex, int32_t PointIndex, double Direction);
  double GetPointTurnAngle(int32_t PartIndex, int32_t PointIndex) const;
  void SetPointTurnAngle(int32_t PartIndex, int32_t PointIndex, double Angle);

  // --- Crossings, containment, snapping and tests
  using TPolyCrossFoundProc = std::function<void(const TModelPoint& Cross, double Angle)>;
  using TSegmentCrossFoundProc = std::function<void(const TModelPoint& Cross)>;
  void FindIntersections(const TShapeMultipart* Poly, const TPolyCrossFoundProc& CrossFound, bool ReversePoly) const;
  void FindLineIntersections(const TModelPoint& LineA, const TModelPoint& LineB,
                             const TSegmentCrossFoundProc& CrossFound, bool LineIsSegment) const;
  bool FindNearestLineIntersection(const TModelPoint& Source, const TModelPoint& LineA, const TModelPoint& LineB,
                                   TModelPoint& Intersection, bool LineIsSegment) const;
  // Whether a segment of this shape crosses one of Other (closing segments
  // of polygons included).
  bool IntersectsMultipart(const TShapeMultipart* Other) const;
  void FindMinAnglePoint(const TModelPoint& Source, double BaseDirection, int32_t& PartIndex, int32_t& PointIndex,
                         bool& BackDirection, bool SearchBackDirection) const;
  // Even-odd over all parts, so holes count.
  bool IsPointInsidePolygon(const TModelPoint& Point, bool AsBeziers) const;
  double DistanceToPoly(const TModelPoint& Point, TPolyType APolyType, double InsideDistance, bool AsBeziers,
                        bool AbsValue) const;
  // The nearest point of the open (closed) parts within Delta with its
  // interpolated measure and height; P beyond Delta, the undefined point
  // for Delta 0.
  TModelPoint SnapPointToPolyline(const TModelPoint& P, double Delta, double* M, double* Z) const;
  TModelPoint SnapPointToPolygon(const TModelPoint& P, double Delta, double* M, double* Z) const;
  // Only while Ctrl is held down: SnapPointToAngle.
  void SnapToAngle(int32_t PartIndex, int32_t PointIndex, int32_t SnapDegrees, bool AllowBack);
  // The point's direction from its neighbour turned to the nearest multiple
  // of SnapDegrees, in place, without an undo step or report.
  void SnapPointToAngle(int32_t PartIndex, int32_t PointIndex, int32_t SnapDegrees, bool AllowBack);
  bool HasPartCountLess(int32_t ThresholdNumber) const;
  bool HasPartCountMore(int32_t ThresholdNumber) const;
  bool HasRibShorter(double ThresholdLength) const;
  bool HasAngleLess(double ThresholdAngle) const;
  bool IsSelfCross(bool TouchAsCross) const;
  bool HasCoincidentPoints(double Precision) const;

  // --- Restructuring
  // The contours rebuilt through a geometric network when they cross or
  // touch themselves (always with ForceOrder); True when rebuilt.
  bool PolygonSimplify(bool ForceOrder, bool RemoveExcessPoints);
  // One new polygon per outer contour with the holes inside it.
  void PolygonBreak(std::vector<std::unique_ptr<TShapeMultipart>>& Parts) const;
  // A gap of CarveGap around the point of segment PointIndex nearest to CutPoint.
  void PolylineCarve(int32_t PartIndex, int32_t PointIndex, const TModelPoint& CutPoint, double CarveGap);
  // The part cut down to Length from its first point.
  void ShortenPart(int32_t PartIndex, double Length);

  // --- Combining and splitting
  // Every item must be a multipart shape, checked before anything changes;
  // the parts follow in the pack's order (A before B in the pair form).
  void CombineFrom(TFigurePack* Figures, bool ClearExistingParts);
  void CombineFrom(TShapeMultipart* A) { CombineFrom(A, nullptr, false); }
  void CombineFrom(TShapeMultipart* A, TShapeMultipart* B, bool ClearExistingParts);
  void CombineFrom(const TModelPointDynMatrix& A, const TModelPointDynMatrix& B, bool ClearExistingParts);
  void CombineFrom(const TModelPointDynMatrix& A) { CombineFrom(A, {}, false); }
  // One new shape of this class per part, made empty for NewOwner and not
  // added to it; the caller owns them.
  void UncombineTo(QList<TFigure*>* NewFigures, TFigureSet* NewOwner) const;

 protected:
  friend class TMultipartRestorer;
  void AppendTotalParts(bool PolygonParts, TModelPointDynMatrix& Points, TDoubleDynMatrix* Ms,
                        TDoubleDynMatrix* Zs) override;
  void AppendTotalPoints(TModelPointDynArray& Points, TDoubleDynArray* Ms, TDoubleDynArray* Zs,
                         int32_t& Offset) override;
  void CheckPart(int32_t PartIndex) const;
  void CheckPoint(int32_t PartIndex, int32_t PointIndex) const;
  // The shape reset to its default poly type (run by each class's constructor).
  void InitPolyType() { FPolyType = DefaultPolyType(); }
  // The default part of a new shape, once the value matrices exist.
  void InitDefaultPart();
  TFigureChanges StructureChanges() const;
  void StructureChanged();

  TModelPointDynMatrix FPoints;
  TBooleanDynMatrix FPointSelecteds;
  TIntegerDynArray FPartTags;
  std::unique_ptr<TPointObjectList> FPartObjects;
  std::unique_ptr<TPartPointObjects> FPointObjects;
  TPolyType FPolyType = ptPolyline;

 private:
  TPointObjectList* PartPointObjects(int32_t PartIndex) const;
  void InsertRun(int32_t PartIndex, int32_t PointIndex, int32_t Number);
  void EraseRun(int32_t PartIndex, int32_t Start, int32_t Number);
  void InsertPartRows(int32_t PartIndex);
  void ErasePartRows(int32_t PartIndex);
  void CombineFromList(const std::vector<TFigure*>& Figures, bool ClearExistingParts);
  void UndoDeletePart(TObject* Record);
  void UndoDeletePoint(TObject* Record);
  void UndoDeletePoints(TObject* Record);
  void SetValuesMatrix(TDoubleDynMatrix* Target, const TDoubleDynMatrix& Values, bool Heights);
  void SetPartValues(int32_t PartIndex, const TDoubleDynArray& Values, bool Heights);

  mutable int32_t FPointNumber = 0;
  double FPolygonSquare = 0;
  double FMmin = 0, FMmax = 0, FZmin = 0, FZmax = 0;
};

// The class's own creators (the inherited ones make the base class).
#define TAVEX_MULTIPART_CREATORS(Class)                                                              \
  static std::unique_ptr<Class> CreateEmpty(int32_t PartNumber) {                                    \
    auto s = std::make_unique<Class>(nullptr);                                                       \
    s->SetPartNumber(PartNumber);                                                                    \
    return s;                                                                                        \
  }                                                                                                  \
  static std::unique_ptr<Class> CreateEmpty(const ::tavex::TIntegerDynArray& PartCounts) {           \
    auto s = std::make_unique<Class>(nullptr);                                                       \
    s->SetAllPartCounts(PartCounts);                                                                 \
    return s;                                                                                        \
  }                                                                                                  \
  static std::unique_ptr<Class> CreateNew(const ::tavex::TModelPointDynArray& Points) {              \
    auto s = std::make_unique<Class>(nullptr);                                                       \
    s->SetAllPoints(Points);                                                                         \
    return s;                                                                                        \
  }                                                                                                  \
  static std::unique_ptr<Class> CreateNew(const ::tavex::TModelPointDynArray& Points,                \
                                          const ::tavex::TIntegerDynArray& PartCounts) {             \
    auto s = std::make_unique<Class>(nullptr);                                                       \
    s->SetAllPoints(Points, PartCounts);                                                             \
    return s;                                                                                        \
  }                                                                                                  \
  static std::unique_ptr<Class> CreateNew(const ::tavex::TModelPointDynMatrix& Points) {             \
    auto s = std::make_unique<Class>(nullptr);                                                       \
    s->SetAllPoints(Points);                                                                         \
    return s;                                                                                        \
  }                                                                                                  \
  static std::unique_ptr<Class> CreateNewValues(const ::tavex::TModelPointDynMatrix& Points,         \
                                                const ::tavex::TDoubleDynMatrix& Ms,                 \
                                                const ::tavex::TDoubleDynMatrix& Zs) {               \
    auto s = std::make_unique<Class>(nullptr);                                                       \
    s->SetAllPointsMZ(Points, Ms, Zs);                                                               \
    return s;                                                                                        \
  }                                                                                                  \
  static std::unique_ptr<Class> CreateNewValues(const ::tavex::TModelPointDynArray& Points,          \
                                                const ::tavex::TDoubleDynArray& Ms,                  \
                                                const ::tavex::TDoubleDynArray& Zs) {                \
    auto s = std::make_unique<Class>(nullptr);                                                       \
    s->SetAllPointsMZ(Points, Ms, Zs);                                                               \
    return s;                                                                                        \
  }                                                                                                  \
  /* The value creators by their kind; a class without the values refuses. */                        \
  static std::unique_ptr<Class> CreateNewM(const ::tavex::TModelPointDynArray& Points,               \
                                           const ::tavex::TDoubleDynArray& Ms) {                     \
    auto s = std::make_unique<Class>(nullptr);                                                       \
    s->SetAllPointsM(Points, Ms);                                                                    \
    return s;                                                                                        \
  }                                                                                                  \
  static std::unique_ptr<Class> CreateNewM(const ::tavex::TModelPointDynMatrix& Points,              \
                                           const ::tavex::TDoubleDynMatrix& Ms) {                    \
    auto s = std::make_unique<Class>(nullptr);                                                       \
    s->SetAllPointsM(Points, Ms);                                                                    \
    return s;                                                                                        \
  }                                                                                                  \
  static std::unique_ptr<Class> CreateNewZ(const ::tavex::TModelPointDynArray& Points,               \
                                           const ::tavex::TDoubleDynArray& Zs) {                     \
    auto s = std::make_unique<Class>(nullptr);                                                       \
    s->SetAllPointsZ(Points, Zs);                                                                    \
    return s;                                                                                        \
  }                                                                                                  \
  static std::unique_ptr<Class> CreateNewZ(const ::tavex::TModelPointDynMatrix& Points,              \
                                           const ::tavex::TDoubleDynMatrix& Zs) {                    \
    auto s = std::make_unique<Class>(nullptr);                                                       \
    s->SetAllPointsZ(Points, Zs);                                                                    \
    return s;                                                                                        \
  }                                                                                                  \
  static std::unique_ptr<Class> CreateNewMZ(const ::tavex::TModelPointDynArray& Points,              \
                                            const ::tavex::TDoubleDynArray& Ms,                      \
                                            const ::tavex::TDoubleDynArray& Zs) {                    \
    return CreateNewValues(Points, Ms, Zs);                                                          \
  }                                                                                                  \
  static std::unique_ptr<Class> CreateNewMZ(const ::tavex::TModelPointDynMatrix& Points,             \
                                            const ::tavex::TDoubleDynMatrix& Ms,                     \
                                            const ::tavex::TDoubleDynMatrix& Zs) {                   \
    return CreateNewValues(Points, Ms, Zs);                                                          \
  }

class TShapePolyline : public TShapeMultipart {
  TAVEX_FIGURE_CLASS(TShapePolyline)

 public:
  using TShapeMultipart::TShapeMultipart;
  TAVEX_MULTIPART_CREATORS(TShapePolyline)
};

class TShapePolygon : public TShapeMultipart {
  TAVEX_FIGURE_CLASS(TShapePolygon)

 public:
  explicit TShapePolygon(IFigureEvents* AEvents);
  TAVEX_MULTIPART_CREATORS(TShapePolygon)
  TPolyType DefaultPolyType() const override { return ptPolygon; }
};

// Heights.
class TShapeMultipart_Z : public TShapeMultipart {
  TAVEX_FIGURE_CLASS(TShapeMultipart_Z)

 public:
  explicit TShapeMultipart_Z(IFigureEvents* AEvents);
  TAVEX_MULTIPART_CREATORS(TShapeMultipart_Z)
  uint8_t GetShapeType() const override { return FPolyType == ptPolyline ? 33 : 35; }
  TDoubleDynMatrix* PZs() override { return &FZs; }
  using TShapeMultipart::PZs;
  uint32_t Memory() override;

 protected:
  TDoubleDynMatrix FZs;
};

// Measures.
// Chainage along a route, for holders that know the shape only as an
// interface (shape_chainage.h has the same operations as functions). The
// shape's life is its owner's: the reference counting does not free it.
class IPicketObject : public virtual IUnknown {
 public:
  static constexpr TGUID IID = "{F8199BEA-199F-4024-ACC3-992B38C16C54}"_guid;
  virtual double GetStartPicket() = 0;
  virtual double GetObjectLength() = 0;
  virtual bool PointPicketToModel(TPicketPoint& PicketPoint, TModelPoint& ModelPoint) = 0;
  virtual bool PointModelToPicket(TModelPoint& ModelPoint, TPicketPoint& PicketPoint) = 0;
  virtual bool GetDirectionByPicket(double Picket, double& Direction) = 0;

 protected:
  ~IPicketObject() = default;
};

class TShapeMultipartM : public TShapeMultipart, public virtual IPicketObject {
  TAVEX_FIGURE_CLASS(TShapeMultipartM)

 public:
  explicit TShapeMultipartM(IFigureEvents* AEvents);
  TAVEX_MULTIPART_CREATORS(TShapeMultipartM)
  uint8_t GetShapeType() const override { return FPolyType == ptPolyline ? 23 : 25; }
  TDoubleDynMatrix* PMs() override { return &FMs; }
  using TShapeMultipart::PMs;
  uint32_t Memory() override;

  // IPicketObject (shape_chainage.cpp)
  double GetStartPicket() override;
  double GetObjectLength() override;
  bool PointPicketToModel(TPicketPoint& PicketPoint, TModelPoint& ModelPoint) override;
  bool PointModelToPicket(TModelPoint& ModelPoint, TPicketPoint& PicketPoint) override;
  bool GetDirectionByPicket(double Picket, double& Direction) override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
  TDoubleDynMatrix FMs;
};

// Measures and heights.
class TShapeMultipartMZ : public TShapeMultipartM {
  TAVEX_FIGURE_CLASS(TShapeMultipartMZ)

 public:
  explicit TShapeMultipartMZ(IFigureEvents* AEvents);
  TAVEX_MULTIPART_CREATORS(TShapeMultipartMZ)
  uint8_t GetShapeType() const override { return FPolyType == ptPolyline ? 13 : 15; }
  TDoubleDynMatrix* PZs() override { return &FZs; }
  using TShapeMultipart::PZs;
  uint32_t Memory() override;

 protected:
  TDoubleDynMatrix FZs;
};

// Cuts by a line (kept: above, below, right of, left of the line; left of
// P1 → P2). The answer is nil (Copy false), the shape itself when it lies
// wholly on the kept side (its copy, which the caller owns, when Copy asks
// for one), or a new shape of the source's kind with Copy true. Crossing
// points carry interpolated measures and heights. A polygon's border
// always counts as cut away. The source is never changed.
TShapeFigure* CutPolylineBottom(TShapeMultipart* Shape, bool& Copy, bool ExclusiveBorder, double CutLine);
TShapeFigure* CutPolygonBottom(TShapeMultipart* Shape, bool& Copy, double CutLine);
TShapeFigure* CutMultipartBottom(TShapeMultipart* Shape, bool& Copy, bool ExclusiveBorder, double CutLine);
TShapeFigure* CutMultipartTop(TShapeMultipart* Shape, bool& Copy, bool ExclusiveBorder, double CutLine);
TShapeFigure* CutMultipartLeft(TShapeMultipart* Shape, bool& Copy, bool ExclusiveBorder, double CutLine);
TShapeFigure* CutMultipartRight(TShapeMultipart* Shape, bool& Copy, bool ExclusiveBorder, double CutLine);
TShapeFigure* CutMultipartByLine(TShapeMultipart* Shape, const TModelPoint& P1, const TModelPoint& P2,
                                 bool ExclusiveBorder, bool& Copy);

#define TAVEX_MULTIPART_VARIANT(Class, Base, PolyTypeValue)                   \
  class Class : public Base {                                                 \
    TAVEX_FIGURE_CLASS(Class)                                                 \
                                                                              \
   public:                                                                    \
    explicit Class(IFigureEvents* AEvents);                                   \
    TAVEX_MULTIPART_CREATORS(Class)                                           \
    TPolyType DefaultPolyType() const override { return PolyTypeValue; }      \
  };

TAVEX_MULTIPART_VARIANT(TShapePolyline_Z, TShapeMultipart_Z, ptPolyline)
TAVEX_MULTIPART_VARIANT(TShapePolygon_Z, TShapeMultipart_Z, ptPolygon)
TAVEX_MULTIPART_VARIANT(TShapePolylineM, TShapeMultipartM, ptPolyline)
TAVEX_MULTIPART_VARIANT(TShapePolygonM, TShapeMultipartM, ptPolygon)
TAVEX_MULTIPART_VARIANT(TShapePolylineMZ, TShapeMultipartMZ, ptPolyline)
TAVEX_MULTIPART_VARIANT(TShapePolygonMZ, TShapeMultipartMZ, ptPolygon)
#undef TAVEX_MULTIPART_VARIANT

}  // namespace tavex
