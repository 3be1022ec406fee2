#pragma once
// Multipoint shapes: an ordered array of model points forming one shape,
// with, point by point and always in step with the points, an optional
// measure, height, selection flag and attached object. TShapeNonpoint is the
// base of every shape of more than one point and caches the bounds.
//
// Every edit checks its indices and counts before it changes anything, runs
// in one update bracket with an undo caption and records what undo needs.

#include <QList>
#include <memory>
#include <vector>

#include "framework/figures/figure_sets.h"
#include "framework/shapes/shape_figure.h"

namespace tavex {

class TShapeNonpoint : public TShapeFigure {
  TAVEX_FIGURE_CLASS(TShapeNonpoint)

 public:
  using TShapeFigure::TShapeFigure;
  // The cached bounds, recomputed when cache 0 was dropped.
  TModelRect GetBounds() override;
  virtual TModelRect CalcBounds() { return EmptyModelRect; }

 private:
  TModelRect FBounds = EmptyModelRect;
};

// The objects attached to the points, one slot per point (nil for none).
class TPointObjectList {
 public:
  explicit TPointObjectList(bool AOwnsObjects) : OwnsObjects(AOwnsObjects) {}
  ~TPointObjectList() {
    if (OwnsObjects)
      for (TObject* o : Items) delete o;
  }
  TPointObjectList(const TPointObjectList&) = delete;
  TPointObjectList& operator=(const TPointObjectList&) = delete;

  std::vector<TObject*> Items;
  bool OwnsObjects;
};

class TShapeMultipoint : public TShapeNonpoint {
  TAVEX_FIGURE_CLASS(TShapeMultipoint)

 public:
  // One point (0, 0).
  explicit TShapeMultipoint(IFigureEvents* AEvents);
  ~TShapeMultipoint() override;
  using TShapeFigure::DistanceTo;
  using TShapeFigure::TransformCoordinates;
  using TFigure::DeleteAdjustPoints;

  // Without events; a negative number gives none.
  static std::unique_ptr<TShapeMultipoint> CreateEmpty(int32_t PointNumber);
  static std::unique_ptr<TShapeMultipoint> CreateNew(const TModelPointDynArray& Points);
  // The parts flattened in order.
  static std::unique_ptr<TShapeMultipoint> CreateNew(const TModelPointDynMatrix& Points);

  uint8_t GetShapeType() const override { return 8; }
  // The arrays of the variants: nil where the kind has none.
  virtual TDoubleDynArray* MsArrayRef() { return nullptr; }
  virtual TDoubleDynArray* ZsArrayRef() { return nullptr; }
  const TDoubleDynArray* MsArrayRef() const { return const_cast<TShapeMultipoint*>(this)->MsArrayRef(); }
  const TDoubleDynArray* ZsArrayRef() const { return const_cast<TShapeMultipoint*>(this)->ZsArrayRef(); }

  TModelRect CalcBounds() override;
  double AverageZ() override;
  void SaveToStream(QIODevice& S) override;
  // The point count is checked against the bytes left before anything is
  // allocated; everything is read before anything changes.
  void LoadFromStream(QIODevice& S) override;
  void TransformCoordinates(ICoordinateConvertor* Convertor) override;
  // To the nearest vertex (not to the segments, also for linestrings).
  double DistanceTo(TModelPoint& Point, double InsideDistance) override;
  void FillupSnapInfo(TGeometryCollector* Controller, void* UserData) override;
  int32_t GetAdjustPointCount() override;
  TAdjustPoint GetAdjustPoint(int32_t AdjustPointIndex, TCoordinateTransformator* Transformator) override;
  QString GetAdjustPointCursorText(int32_t AdjustPointIndex, bool Moving) override;
  void MoveAdjustPoint(int32_t AdjustPointIndex, TModelPoint& PrevPos, TModelPoint& CurPos,
                       TMoveAdjustPointPhase Phase, QPainter* Canvas, TCoordinateTransformator* Transformator) override;
  // Invalid indexes are ignored; the valid ones go from the highest down.
  bool DeleteAdjustPoints(std::span<const int32_t> AdjustPointIndices) override;
  int32_t GetContactCount() override { return PointNumber(); }
  TModelPoint GetContactPos(int32_t ContactIndex) override { return GetPoint(ContactIndex); }
  uint32_t Memory() override;
  // The "Геометрия" rows (shape_geometry_rows.cpp); a typed point count is
  // limited to ShapeRowCountLimit.
  void GetProperties(IContainer* Container, TProperties* Properties, TGetPropertiesOptions Options) override;
  bool SetProperty(IContainer* Container, TProperty* Prop) override;
  void FlashProperty(IContainer* Container, TProperty* Prop) override;
  void OwnPointObjectsChanged() override;

  int32_t VertexCount() const override { return PointNumber(); }
  TModelPoint Vertex(int32_t Index) const override { return FPoints[size_t(Index)]; }
  double VertexM(int32_t Index) const override;
  double VertexZ(int32_t Index) const override;

  // --- Points
  int32_t PointNumber() const { return int32_t(FPoints.size()); }
  void SetPointNumber(int32_t Value);
  TModelPoint GetPoint(int32_t Index) const;
  void SetPoint(int32_t Index, const TModelPoint& Point);
  TModelPoint LastPoint() const { return GetPoint(PointNumber() - 1); }
  void SetLastPoint(const TModelPoint& P) { SetPoint(PointNumber() - 1, P); }
  TModelPoint Last2Point() const { return GetPoint(PointNumber() - 2); }
  void SetLast2Point(const TModelPoint& P) { SetPoint(PointNumber() - 2, P); }
  const TModelPointDynArray& Points() const { return FPoints; }
  void GetAllPoints(TModelPointDynArray& Points) const { Points = FPoints; }
  void SetAllPoints(const TModelPointDynArray& Points);
  void SetAllPoints(const TModelPointDynMatrix& Points);
  void AddPoint(const TModelPoint& Point) { InsertPoint(PointNumber(), Point); }
  void AddPoints(const TModelPointDynArray& Points);
  // An index outside 0..PointNumber appends.
  void InsertPoint(int32_t PointIndex, const TModelPoint& Point);
  // A gap of NewPointNumber points (0, 0) at PointIndex (0..PointNumber).
  void InsertPoints(int32_t PointIndex, int32_t NewPointNumber);
  void DeletePoint(int32_t PointIndex);
  void DeletePoints(int32_t StartPointIndex, int32_t Number);
  void Clear() { SetPointNumber(0); }
  void InvertPointOrder();
  // Appends (Xmax + Delta, Ymax + Delta) of the bounds.
  void Bifurcate(double Delta);

  // --- Attached objects (owned when OwnPointObjects)
  TObject* PointObject(int32_t Index) const;
  // Creates the list on first use; a replaced owned object is freed.
  void SetPointObject(int32_t Index, TObject* Value);
  // The object of point Index, no longer attached; nil when none.
  TObject* ExtractPointObjects(int32_t Index);
  bool HasPointObjects() const { return FPointObjects != nullptr; }

  // --- Measures and heights (0 on kinds without them)
  double GetPointM(int32_t Index) const;
  void SetPointM(int32_t Index, double M);
  double GetPointZ(int32_t Index) const;
  void SetPointZ(int32_t Index, double Z);
  void GetAllMs(TDoubleDynArray& Ms) const;
  void GetAllZs(TDoubleDynArray& Zs) const;
  // The point count becomes the array's length.
  void SetAllMs(const TDoubleDynArray& Ms);
  // The array must hold a height per point.
  void SetAllZs(const TDoubleDynArray& Zs);
  // An empty Ms or Zs means not given.
  void SetAllPointsM(const TModelPointDynArray& Points, const TDoubleDynArray& Ms);
  void SetAllPointsZ(const TModelPointDynArray& Points, const TDoubleDynArray& Zs);
  void SetAllPointsMZ(const TModelPointDynArray& Points, const TDoubleDynArray& Ms, const TDoubleDynArray& Zs);
  void SetAllPointsM(const TModelPointDynMatrix& Points, const TDoubleDynMatrix& Ms);
  void SetAllPointsZ(const TModelPointDynMatrix& Points, const TDoubleDynMatrix& Zs);
  // Part by part: an empty Ms or Zs means not given; given ones must match
  // the points' parts row by row.
  void SetAllPointsMZ(const TModelPointDynMatrix& Points, const TDoubleDynMatrix& Ms, const TDoubleDynMatrix& Zs);
  void InsertPointMZ(int32_t PointIndex, const TModelPoint& Point, double M, double Z);
  void AddPointM(const TModelPoint& Point, double M) { InsertPointMZ(PointNumber(), Point, M, 0); }
  void AddPointZ(const TModelPoint& Point, double Z) { InsertPointMZ(PointNumber(), Point, 0, Z); }
  void AddPointMZ(const TModelPoint& Point, double M, double Z) { InsertPointMZ(PointNumber(), Point, M, Z); }
  double Mmin();
  // −1.7e308 without points.
  double Mmax();
  double Zmin();
  double Zmax();

  // --- Queries
  // Among the points closer than MaxDistance the nearest (the first of equal
  // distances); −1 when none.
  int32_t FindNearestPoint(const TModelPoint& Point, double MaxDistance) const;
  bool HasCoincidentPoints(double Precision) const;
  // The least distance between two of the points; 1.7e308 for fewer than two.
  double Diameter() const;
  // Of every group of points within Precision the one of lowest index stays.
  bool DeleteClosePoints(double Precision, bool CheckOnly);

  // --- Selection of points (not journalled, allowed when read-only)
  bool GetAdjustPointSelected(int32_t AdjustPointIndex) const;
  void SetAdjustPointSelected(int32_t AdjustPointIndex, bool ASelected);
  int32_t GetSelectedAdjustPointCount() const;
  void ConvertSelectedAdjustPoints(ICoordinateConvertor* Convertor);
  bool DeleteSelectedAdjustPoints(bool& DeleteFigure);

  // --- Combining and splitting
  // Nothing when a figure of the pack is no multipoint.
  void CombineFrom(TFigurePack* Figures, bool ClearExistingParts);
  void CombineFrom(TShapeMultipoint* A, TShapeMultipoint* B, bool ClearExistingParts);
  void CombineFrom(const TModelPointDynArray& A);
  // One new shape of this class per point, without events, appended to NewFigures.
  void UncombineTo(QList<TFigure*>& NewFigures) const;

 protected:
  friend class TShapeMultipoint_DeletePointsUndo;
  // Reports the change kinds of a structural edit of the points.
  void PointsChanged();
  // Stores without journal or report (constructors, cuts).
  void StorePoints(const TModelPointDynArray& Points);
  void CheckIndex(int32_t Index) const;

  TModelPointDynArray FPoints;
  TBooleanDynArray FPointSelecteds;
  std::unique_ptr<TPointObjectList> FPointObjects;

 private:
  void UndoDeletePoint(TObject* Record);
  void UndoDeletePoints(TObject* Record);
  void SetAllMsRaw(const TDoubleDynArray& Ms);
  void RemoveRun(int32_t Start, int32_t Number);

  double FMmin = 0, FMmax = 0, FZmin = 0, FZmax = 0;
};

class TShapeMultipoint_Z : public TShapeMultipoint {
  TAVEX_FIGURE_CLASS(TShapeMultipoint_Z)

 public:
  using TShapeMultipoint::TShapeMultipoint;
  static std::unique_ptr<TShapeMultipoint_Z> CreateNewZ(const TModelPointDynArray& Points,
                                                        const TDoubleDynArray& Zs);
  static std::unique_ptr<TShapeMultipoint_Z> CreateNewZ(const TModelPointDynMatrix& Points,
                                                        const TDoubleDynMatrix& Zs);
  uint8_t GetShapeType() const override { return 38; }
  TDoubleDynArray* ZsArrayRef() override { return &FZs; }
  using TShapeMultipoint::ZsArrayRef;

 private:
  TDoubleDynArray FZs = TDoubleDynArray(1, 0.0);
};

class TShapeMultipointM : public TShapeMultipoint {
  TAVEX_FIGURE_CLASS(TShapeMultipointM)

 public:
  using TShapeMultipoint::TShapeMultipoint;
  static std::unique_ptr<TShapeMultipointM> CreateNewM(const TModelPointDynArray& Points,
                                                       const TDoubleDynArray& Ms);
  static std::unique_ptr<TShapeMultipointM> CreateNewM(const TModelPointDynMatrix& Points,
                                                       const TDoubleDynMatrix& Ms);
  uint8_t GetShapeType() const override { return 28; }
  TDoubleDynArray* MsArrayRef() override { return &FMs; }
  using TShapeMultipoint::MsArrayRef;
  double AverageM() override;

 private:
  TDoubleDynArray FMs = TDoubleDynArray(1, 0.0);
};

class TShapeMultipointMZ : public TShapeMultipointM {
  TAVEX_FIGURE_CLASS(TShapeMultipointMZ)

 public:
  using TShapeMultipointM::TShapeMultipointM;
  static std::unique_ptr<TShapeMultipointMZ> CreateNewMZ(const TModelPointDynArray& Points,
                                                         const TDoubleDynArray& Ms, const TDoubleDynArray& Zs);
  static std::unique_ptr<TShapeMultipointMZ> CreateNewMZ(const TModelPointDynMatrix& Points,
                                                         const TDoubleDynMatrix& Ms, const TDoubleDynMatrix& Zs);
  uint8_t GetShapeType() const override { return 18; }
  TDoubleDynArray* ZsArrayRef() override { return &FZs; }
  using TShapeMultipointM::ZsArrayRef;

 private:
  TDoubleDynArray FZs = TDoubleDynArray(1, 0.0);
};

// The kept points (Y ≥ c, Y ≤ c, X ≥ c, X ≤ c; strict when exclusive): nil
// when none, the shape itself when all, else a new shape of the same kind
// with Copy true.
TShapeFigure* MultipointCutBottom(TShapeMultipoint* Shape, double CutLine, bool& Copy, bool ExclusiveBorder);
TShapeFigure* MultipointCutTop(TShapeMultipoint* Shape, double CutLine, bool& Copy, bool ExclusiveBorder);
TShapeFigure* MultipointCutLeft(TShapeMultipoint* Shape, double CutLine, bool& Copy, bool ExclusiveBorder);
TShapeFigure* MultipointCutRight(TShapeMultipoint* Shape, double CutLine, bool& Copy, bool ExclusiveBorder);
TShapeFigure* MultipointCutByLine(TShapeMultipoint* Shape, const TModelPoint& P1, const TModelPoint& P2, bool& Copy,
                                  bool ExclusiveBorder);

}  // namespace tavex
