#pragma once
// Point shapes: one model point, in four kinds by shape type code: plain
// (1), with a height (31), with a measure (21), with both (11). Every setter
// is journalled and reports its change kind.

#include <memory>

#include "framework/shapes/shape_figure.h"

namespace tavex {

enum TBufferApproximationMode : uint8_t;

class TShapePoint : public TShapeFigure {
  TAVEX_FIGURE_CLASS(TShapePoint)

 public:
  // Position (0, 0), measure and height 0.
  explicit TShapePoint(IFigureEvents* AEvents) : TShapeFigure(AEvents) {}
  using TShapeFigure::DistanceTo;
  using TShapeFigure::TransformCoordinates;
  // Without events, the values stored directly.
  static std::unique_ptr<TShapePoint> CreateNew(const TModelPoint& Position);
  // A regular polygon of SegmentCount (3..256) vertices around the
  // position, clockwise from the north; nil for Distance ≤ 0.
  std::unique_ptr<TShapePolygon> MakeBuffer(double Distance, int32_t SegmentCount,
                                            TBufferApproximationMode ApproximationMode) const;

  uint8_t GetShapeType() const override { return 1; }
  TModelRect GetBounds() override;
  void SaveToStream(QIODevice& S) override;
  // Everything is read before anything changes.
  void LoadFromStream(QIODevice& S) override;
  void TransformCoordinates(ICoordinateConvertor* Convertor) override;
  double DistanceTo(TModelPoint& Point, double InsideDistance) override;
  void FillupSnapInfo(TGeometryCollector* Controller, void* UserData) override;
  // 1, or 0 when read-only.
  int32_t GetAdjustPointCount() override;
  TAdjustPoint GetAdjustPoint(int32_t AdjustPointIndex, TCoordinateTransformator* Transformator) override;
  QString GetAdjustPointCursorText(int32_t AdjustPointIndex, bool Moving) override;
  // The point moves for mppSimple and mppMoved; the other phases only draw.
  void MoveAdjustPoint(int32_t AdjustPointIndex, TModelPoint& PrevPos, TModelPoint& CurPos,
                       TMoveAdjustPointPhase Phase, QPainter* Canvas, TCoordinateTransformator* Transformator) override;
  bool DeleteAdjustPoints(std::span<const int32_t> AdjustPointIndices) override;
  using TShapeFigure::DeleteAdjustPoints;
  int32_t GetContactCount() override { return 1; }
  TModelPoint GetContactPos(int32_t ContactIndex) override;
  // The "Геометрия" rows (shape_geometry_rows.cpp).
  void GetProperties(IContainer* Container, TProperties* Properties, TGetPropertiesOptions Options) override;
  bool SetProperty(IContainer* Container, TProperty* Prop) override;

  // A point without a position has no vertex.
  int32_t VertexCount() const override { return FNull ? 0 : 1; }
  TModelPoint Vertex(int32_t) const override { return FPosition; }
  double VertexM(int32_t) const override { return HasM() ? GetM() : 0; }
  double VertexZ(int32_t) const override { return HasZ() ? GetZ() : 0; }

  // A point without a position: a feature whose record holds no figure (a
  // shapefile's null record). It has no vertex and empty bounds; placing it
  // (SetPosition, the setups) gives it one. SetNull stores directly, without
  // journal or report, as the constructors do (for readers).
  bool IsNull() const { return FNull; }
  void SetNull() {
    FNull = true;
    FPosition = {0, 0};
  }

  const TModelPoint& Position() const { return FPosition; }
  // Journalled as "Изменение координат точки фигуры".
  void SetPosition(const TModelPoint& Value);
  double PositionX() const { return FPosition.X; }
  double PositionY() const { return FPosition.Y; }
  void SetPositionX(double Value) { SetPosition({Value, FPosition.Y}); }
  void SetPositionY(double Value) { SetPosition({FPosition.X, Value}); }
  // The measure and height of the kinds that have them; 0 otherwise. The
  // setters raise on a kind without the value.
  virtual double GetM() const { return 0; }
  virtual void SetM(double Value);
  virtual double GetZ() const { return 0; }
  virtual void SetZ(double Value);

 protected:
  // Stores a value without journal or report (the constructors).
  TModelPoint FPosition{0, 0};
  bool FNull = false;
};

class TShapePoint_Z : public TShapePoint {
  TAVEX_FIGURE_CLASS(TShapePoint_Z)

 public:
  using TShapePoint::TShapePoint;
  static std::unique_ptr<TShapePoint_Z> CreateNewZ(const TModelPoint& Position, double Z);
  uint8_t GetShapeType() const override { return 31; }
  double GetZ() const override { return FZ; }
  // Journalled as "Изменение координаты Z фигуры".
  void SetZ(double Value) override;
  TDoublePoint3D Position3D() const { return {FPosition.X, FPosition.Y, FZ}; }
  void SetPosition3D(const TDoublePoint3D& Value) { SetupPointZ({Value.X, Value.Y}, Value.Z); }
  // One journal step for both values.
  void SetupPointZ(const TModelPoint& Position, double Z);

 private:
  double FZ = 0;
};

class TShapePointM : public TShapePoint {
  TAVEX_FIGURE_CLASS(TShapePointM)

 public:
  using TShapePoint::TShapePoint;
  static std::unique_ptr<TShapePointM> CreateNewM(const TModelPoint& Position, double M);
  uint8_t GetShapeType() const override { return 21; }
  double GetM() const override { return FM; }
  // Journalled as "Изменение меры фигуры".
  void SetM(double Value) override;
  void SetupPointM(const TModelPoint& Position, double M);

 protected:
  double FM = 0;
};

class TShapePointMZ : public TShapePointM {
  TAVEX_FIGURE_CLASS(TShapePointMZ)

 public:
  using TShapePointM::TShapePointM;
  // The measure stays 0.
  static std::unique_ptr<TShapePointMZ> CreateNewZ(const TModelPoint& Position, double Z);
  static std::unique_ptr<TShapePointMZ> CreateNewMZ(const TModelPoint& Position, double M, double Z);
  uint8_t GetShapeType() const override { return 11; }
  double GetZ() const override { return FZ; }
  void SetZ(double Value) override;
  void SetupPointZ(const TModelPoint& Position, double Z);
  // Position, then height, then measure, in one journal step.
  void SetupPointMZ(const TModelPoint& Position, double M, double Z);

 private:
  double FZ = 0;
};

// The point itself when it lies in the kept region, else nil.
TShapeFigure* PointCutBottom(TShapePoint* Point, double CutLine, bool ExclusiveBorder);
TShapeFigure* PointCutTop(TShapePoint* Point, double CutLine, bool ExclusiveBorder);
TShapeFigure* PointCutLeft(TShapePoint* Point, double CutLine, bool ExclusiveBorder);
TShapeFigure* PointCutRight(TShapePoint* Point, double CutLine, bool ExclusiveBorder);
TShapeFigure* PointCutByRect(TShapePoint* Point, const TModelRect& Rect, bool ExclusiveBorder);
TShapeFigure* PointCutByLine(TShapePoint* Point, const TModelPoint& P1, const TModelPoint& P2, bool ExclusiveBorder);

}  // namespace tavex
