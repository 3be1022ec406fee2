#pragma once
// The figures a triangulation is built from and the figures it builds: the
// common base (element kind, shape form, stale-model marking), the lists
// that hold them, the five input elements (source points, structure lines,
// regions, forced rib flips, modifiers) and the three network records
// (nodes, hard ribs, triangles).
//
// Every edit of an input element is one named undo step of its list's
// journal and makes the owning triangulation stale; only the part edits of
// regions put restore records into that step. Structure lines and regions
// keep their vertices packed in the triangulation's data format, so they
// need their triangulation for every vertex access.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "core/colours/colours.h"
#include "framework/figures/figure_sets.h"
#include "framework/shapes/shape_multiparts.h"
#include "platform/system/exception.h"

namespace tavex {

class TTriangulation;
class TShapeFigure;
class TTrnNode;
class TTrnRib;
class TTrnTriangle;

enum TTriangulationFormat : uint8_t { tfInteger, tfSingle, tfDouble };

// Every failure of the triangulation classes.
TAVEX_EXCEPTION(ETrnException, Exception);

// Round to the nearest int32, halves to the even neighbour. A NaN or a value
// beyond the int32 range raises ETrnException naming it.
int32_t TrnRound(double Value);

// Bytes of one stored vertex (X, Y, Z) in a data format.
inline int32_t TrnPointSize(TTriangulationFormat Format) { return Format == tfDouble ? 24 : 12; }
// The stored vertex Index of Data read as Doubles / written converted.
TDoublePoint3D TrnReadPoint(const QByteArray& Data, int32_t Index, TTriangulationFormat Format);
void TrnWritePoint(QByteArray& Data, int32_t Index, TTriangulationFormat Format, const TDoublePoint3D& P);

struct TTrnIntPoint {
  int32_t X, Y, Z;
};
struct TTrnSglPoint {
  float X, Y, Z;
};

// ---------------------------------------------------------------------------
// Base figure and lists

class TTrnFigure : public TFigure {
  TAVEX_FIGURE_CLASS(TTrnFigure)

 public:
  using TFigure::TFigure;
  using TFigure::TransformCoordinates;

  // 1 source, 2 structure line, 3 region, 4 node, 5 rib, 6 triangle,
  // 7 flip, 8 modifier.
  virtual uint8_t GetElementKind() const = 0;
  // A new shape with the element's geometry; the caller owns it.
  virtual std::unique_ptr<TShapeFigure> AsShape() = 0;

  // The base of the set that holds (or made) the element; nil without one.
  TTriangulation* Triangulation() const;
  // Invalidate of the triangulation when the element is listed in one.
  void InvalidateTriangulation();
  // Through the stream form, and only from an element of the same kind;
  // anything else is ignored without an undo step.
  void Assign(TFigure* Source) override;
  void SaveTo(TPropertyStream&) override {}
  void LoadFrom(TPropertyStream&) override {}
  // The inspector page of the element's kind (trn_pages.cpp).
  void GetProperties(IContainer* Container, TProperties* Properties, TGetPropertiesOptions Options) override;
  bool SetProperty(IContainer* Container, TProperty* Prop) override;

 protected:
  // The edit protocol: read-only test, one update under Caption, the change,
  // then the cached bounds (when Geometry) and the model's network made stale.
  template <class F>
  void Edit(const QString& Caption, bool Geometry, F&& Change) {
    CheckNotReadOnly();
    {
      TUpdateBracket bracket(this, Caption);
      Change();
      if (Geometry) Changed({fctXY});
    }
    if (Geometry) InvalidateCache(kCacheBounds);
    InvalidateTriangulation();
  }
  // The data format of the triangulation; ETrnException without one.
  TTriangulationFormat Format() const;
  // Version 1 of the element, then the figure's part.
  void WriteHeader(QIODevice& S);
  // Checks the element's version with its noun and returns the figure flags.
  static uint32_t ReadHeader(QIODevice& S, const QString& Noun);
  // A count read from a stream that cannot fit the bytes left, each item
  // taking at least ItemSize bytes, raises EReadError.
  static int32_t ReadCount(QIODevice& S, int64_t ItemSize);
  // The twin of the element's kind (trn_twins.cpp).
  TCFigure* CreateCom() override;
};

class TTrnFigureList : public TFigureList {
 public:
  // While any list lives, the network record pools keep their memory for
  // the next build.
  explicit TTrnFigureList(TFigureBase* AFigureBase);
  ~TTrnFigureList() override;
  TTrnFigureList(const TTrnFigureList&) = delete;
  TTrnFigureList& operator=(const TTrnFigureList&) = delete;
  TTriangulation* Triangulation() const;
  // The state of a list while a whole model is read into it.
  void SetLoading(bool Value) { SetState(Value ? fssLoading : fssNormal); }

 protected:
  // Add without the journal step and the change report (see Append).
  void AppendFigure(TFigure* Figure);
};

// An input list: a change of content makes the triangulation stale.
class TTrnInputList : public TTrnFigureList {
 public:
  using TTrnFigureList::TTrnFigureList;
  void ContentChanged(TFiguresChanges& Changes) override;
};

// ---------------------------------------------------------------------------
// Source points

class TTrnSource : public TTrnFigure {
  TAVEX_FIGURE_CLASS(TTrnSource)

 public:
  using TTrnFigure::TTrnFigure;
  using TTrnFigure::DeleteAdjustPoints;
  using TTrnFigure::DistanceTo;
  using TTrnFigure::TransformCoordinates;

  virtual double GetX() const = 0;
  virtual double GetY() const = 0;
  virtual double GetZ() const = 0;
  // The field, converted, without test, journal or report.
  virtual void StoreX(double Value) = 0;
  virtual void StoreY(double Value) = 0;
  virtual void StoreZ(double Value) = 0;

  uint8_t GetElementKind() const override { return 1; }
  std::unique_ptr<TShapeFigure> AsShape() override;
  QString GetCaption() override { return QStringLiteral("Исходная точка триангуляции"); }
  TModelRect GetBounds() override;
  double DistanceTo(TModelPoint& Point, double InsideDistance) override;
  void TransformCoordinates(ICoordinateConvertor* Convertor) override;
  int32_t GetAdjustPointCount() override { return ReadOnly() ? 0 : 1; }
  TAdjustPoint GetAdjustPoint(int32_t AdjustPointIndex, TCoordinateTransformator* Transformator) override;
  void MoveAdjustPoint(int32_t AdjustPointIndex, TModelPoint& PrevPos, TModelPoint& CurPos,
                       TMoveAdjustPointPhase Phase, QPainter* Canvas, TCoordinateTransformator* Transformator) override;
  bool DeleteAdjustPoints(std::span<const int32_t>) override { return false; }
  void SaveToStream(QIODevice& S) override;
  void LoadFromStream(QIODevice& S) override;

  double X() const { return GetX(); }
  double Y() const { return GetY(); }
  double Z() const { return GetZ(); }
  void SetX(double Value);
  void SetY(double Value);
  void SetZ(double Value);
  TModelPoint Position() const { return {GetX(), GetY()}; }
  TDoublePoint3D Position3D() const { return {GetX(), GetY(), GetZ()}; }
  void SetPosition(const TModelPoint& Value);
  void SetPosition3D(const TDoublePoint3D& Value);
  int32_t Id() const { return FId; }
  void SetId(int32_t Value) { FId = Value; }
  bool WithoutZ() const { return FWithoutZ; }
  void SetWithoutZ(bool Value) { FWithoutZ = Value; }

 private:
  int32_t FId = 0;
  bool FWithoutZ = false;
};

class TTrnIntSource : public TTrnSource {
  TAVEX_FIGURE_CLASS(TTrnIntSource)

 public:
  using TTrnSource::TTrnSource;
  double GetX() const override { return FX; }
  double GetY() const override { return FY; }
  double GetZ() const override { return FZ; }
  void StoreX(double Value) override { FX = TrnRound(Value); }
  void StoreY(double Value) override { FY = TrnRound(Value); }
  void StoreZ(double Value) override { FZ = TrnRound(Value); }

 private:
  int32_t FX = 0, FY = 0, FZ = 0;
};

class TTrnSglSource : public TTrnSource {
  TAVEX_FIGURE_CLASS(TTrnSglSource)

 public:
  using TTrnSource::TTrnSource;
  double GetX() const override { return FX; }
  double GetY() const override { return FY; }
  double GetZ() const override { return FZ; }
  void StoreX(double Value) override { FX = float(Value); }
  void StoreY(double Value) override { FY = float(Value); }
  void StoreZ(double Value) override { FZ = float(Value); }

 private:
  float FX = 0, FY = 0, FZ = 0;
};

class TTrnDblSource : public TTrnSource {
  TAVEX_FIGURE_CLASS(TTrnDblSource)

 public:
  using TTrnSource::TTrnSource;
  double GetX() const override { return FX; }
  double GetY() const override { return FY; }
  double GetZ() const override { return FZ; }
  void StoreX(double Value) override { FX = Value; }
  void StoreY(double Value) override { FY = Value; }
  void StoreZ(double Value) override { FZ = Value; }

 private:
  double FX = 0, FY = 0, FZ = 0;
};

// ---------------------------------------------------------------------------
// Structure lines and regions

class TTrnStruct : public TTrnFigure {
  TAVEX_FIGURE_CLASS(TTrnStruct)

 public:
  using TTrnFigure::TTrnFigure;
  using TTrnFigure::DeleteAdjustPoints;
  using TTrnFigure::DistanceTo;
  using TTrnFigure::TransformCoordinates;
  int32_t PointSize() const { return TrnPointSize(Format()); }
};

class TTrnBreak : public TTrnStruct {
  TAVEX_FIGURE_CLASS(TTrnBreak)

 public:
  static constexpr uint8_t kSmooth = 1, kWithoutZ = 2, kCutTriangles = 4, kIsoline = 8;

  using TTrnStruct::TTrnStruct;
  uint8_t GetElementKind() const override { return 2; }
  std::unique_ptr<TShapeFigure> AsShape() override;
  QString GetCaption() override { return QStringLiteral("Структурная линия триангуляции"); }
  TModelRect GetBounds() override;
  double DistanceTo(TModelPoint& Point, double InsideDistance) override;
  void TransformCoordinates(ICoordinateConvertor* Convertor) override;
  int32_t GetAdjustPointCount() override;
  TAdjustPoint GetAdjustPoint(int32_t AdjustPointIndex, TCoordinateTransformator* Transformator) override;
  void MoveAdjustPoint(int32_t AdjustPointIndex, TModelPoint& PrevPos, TModelPoint& CurPos,
                       TMoveAdjustPointPhase Phase, QPainter* Canvas, TCoordinateTransformator* Transformator) override;
  bool DeleteAdjustPoints(std::span<const int32_t> AdjustPointIndices) override;
  void SaveToStream(QIODevice& S) override;
  void LoadFromStream(QIODevice& S) override;

  // 0 outside a triangulation.
  int32_t PointCount() const;
  // Below 2 becomes 2; new vertices are zero.
  void SetPointCount(int32_t Value);
  TModelPoint GetPoint(int32_t Index) const;
  TDoublePoint3D GetPoint3D(int32_t Index) const;
  void SetPoint(int32_t Index, const TModelPoint& P);
  void SetPoint3D(int32_t Index, const TDoublePoint3D& P);
  // The stored record in one format (the format is checked).
  TTrnIntPoint IntPoints(int32_t Index) const;
  TTrnSglPoint SglPoints(int32_t Index) const;
  TDoublePoint3D DblPoints(int32_t Index) const;
  void InsertPoint(int32_t PointIndex, const TModelPoint& Point);
  void DeletePoint(int32_t PointIndex);
  // Growing spreads the new vertices along the last segment.
  void SetNewPointCount(int32_t Value);
  void GetAllPoints(TModelPoint* LinePoints, double* Zs) const;
  // Refuses, before any change, a span holding fewer than APointNumber
  // points (or Zs fewer heights), counting the raise to two vertices.
  void SetAllPoints(int32_t APointNumber, std::span<const TModelPoint> LinePoints, std::span<const double> Zs);
  void SetAllPoints(std::span<const TDoublePoint3D> Points);
  // Drops a vertex equal in plan to the next one (the later one stays).
  void Validate();
  bool IsValid() const { return PointCount() > 0; }
  bool IsClosed() const;

  int32_t Id() const { return FId; }
  void SetId(int32_t Value) { FId = Value; }
  uint8_t Options() const { return FOptions; }
  bool Smooth() const { return FOptions & kSmooth; }
  bool WithoutZ() const { return FOptions & kWithoutZ; }
  bool CutTriangles() const { return FOptions & kCutTriangles; }
  bool Isoline() const { return FOptions & kIsoline; }
  void SetSmooth(bool Value) { SetOption(kSmooth, Value, QStringLiteral("Изменение параметра гладкости границы региона")); }
  void SetWithoutZ(bool Value) { SetOption(kWithoutZ, Value, QStringLiteral("Изменение признака региона без высоты")); }
  void SetCutTriangles(bool Value) {
    SetOption(kCutTriangles, Value, QStringLiteral("Изменение признака разбиения треугольников"));
  }
  void SetIsoline(bool Value) {
    SetOption(kIsoline, Value, QStringLiteral("Изменение признака изолинии структурной линии"));
  }
  // The file reader's direct store of the whole byte.
  void SetOptions(uint8_t Value) { FOptions = Value; }

 private:
  void SetOption(uint8_t Mask, bool Value, const QString& Caption);
  void ResizePoints(int32_t Count);
  void SpreadNewPoints(int32_t OldCount, int32_t NewCount);

  QByteArray FPoints;
  TModelRect FBounds = EmptyModelRect;
  int32_t FId = 0;
  uint8_t FOptions = 0;
};

enum TTrnAreaKind : uint8_t {
  takRegion, takRegionZ, takRegionComZ, takBoundary, takBoundaryZ, takBoundaryComZ, takHole, takHoleZ,
  takHoleComZ, takEqualZ
};

class TTrnArea : public TTrnStruct {
  TAVEX_FIGURE_CLASS(TTrnArea)

 public:
  static constexpr uint8_t kKindMask = 0x1F, kNoIsolines = 0x20, kCutTriangles = 0x40, kSmooth = 0x80;

  class TTrnArea_DeletePart_UndoRec : public TObject {
   public:
    TTrnArea_DeletePart_UndoRec* it() { return this; }
    int32_t PartIndex = 0;
    QByteArray PartPoints;
  };
  class TTrnArea_SetPartCounts_UndoRec : public TObject {
   public:
    TTrnArea_SetPartCounts_UndoRec* it() { return this; }
    int32_t PartCount = 0;
    int32_t PartIndex = 0;
    QByteArray PartPoints;
  };

  // Colour clNone.
  explicit TTrnArea(IFigureEvents* AEvents);
  ~TTrnArea() override;
  uint8_t GetElementKind() const override { return 3; }
  std::unique_ptr<TShapeFigure> AsShape() override;
  QString GetCaption() override { return QStringLiteral("Регион триангуляции"); }
  TModelRect GetBounds() override;
  double DistanceTo(TModelPoint& Point, double InsideDistance) override;
  void TransformCoordinates(ICoordinateConvertor* Convertor) override;
  int32_t GetAdjustPointCount() override;
  TAdjustPoint GetAdjustPoint(int32_t AdjustPointIndex, TCoordinateTransformator* Transformator) override;
  void MoveAdjustPoint(int32_t AdjustPointIndex, TModelPoint& PrevPos, TModelPoint& CurPos,
                       TMoveAdjustPointPhase Phase, QPainter* Canvas, TCoordinateTransformator* Transformator) override;
  bool DeleteAdjustPoints(std::span<const int32_t> AdjustPointIndices) override;
  void SaveToStream(QIODevice& S) override;
  void LoadFromStream(QIODevice& S) override;

  TTrnAreaKind Kind() const { return TTrnAreaKind(FOptions & kKindMask); }
  void SetKind(TTrnAreaKind Value);
  bool NoIsolines() const { return FOptions & kNoIsolines; }
  bool CutTriangles() const { return FOptions & kCutTriangles; }
  bool Smooth() const { return FOptions & kSmooth; }
  void SetNoIsolines(bool Value) {
    SetOption(kNoIsolines, Value, QStringLiteral("Изменение признака запрета проведения изолиний"));
  }
  void SetCutTriangles(bool Value) {
    SetOption(kCutTriangles, Value, QStringLiteral("Изменение признака разбиения треугольников"));
  }
  void SetSmooth(bool Value) { SetOption(kSmooth, Value, QStringLiteral("Изменение параметра гладкости границы региона")); }
  uint8_t Options() const { return FOptions; }
  void SetOptions(uint8_t Value) { FOptions = Value; }
  double CommonZ() const { return FCommonZ; }
  void SetCommonZ(double Value) { FCommonZ = Value; }
  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { FColor = Value; }
  int32_t Id() const { return FId; }
  void SetId(int32_t Value) { FId = Value; }
  // Whether the kind takes heights from its vertices or from CommonZ.
  bool HasHeights() const;

  int32_t PartNumber() const { return int32_t(FPoints.size()); }
  // 0 or less becomes 1.
  void SetPartNumber(int32_t Value);
  int32_t PointNumber() const;
  // "Недопустимый номер контура" for a bad part.
  int32_t GetPartPointCount(int32_t PartIndex) const;
  void SetPartPointCount(int32_t PartIndex, int32_t Value);
  TModelPoint GetPoint(int32_t PartIndex, int32_t Index) const;
  TDoublePoint3D GetPoint3D(int32_t PartIndex, int32_t Index) const;
  void SetPoint(int32_t PartIndex, int32_t Index, const TModelPoint& P);
  void SetPoint3D(int32_t PartIndex, int32_t Index, const TDoublePoint3D& P);
  TTrnIntPoint IntPoints(int32_t PartIndex, int32_t Index) const;
  TTrnSglPoint SglPoints(int32_t PartIndex, int32_t Index) const;
  TDoublePoint3D DblPoints(int32_t PartIndex, int32_t Index) const;

  void AddPoint(const TModelPoint& Point) { InsertPoint(-1, -1, Point); }
  void InsertPoint(int32_t PartIndex, int32_t PointIndex, const TModelPoint& Point);
  void DeletePoint(int32_t PartIndex, int32_t PointIndex);
  void DeletePart(int32_t PartIndex);
  void SetNewPartNumber(int32_t Value, double RectangleSize);
  void SetNewPointCount(int32_t PartIndex, int32_t Value);
  // (-1, -1) for a number outside the vertices.
  void PlainIndexToIndices(int32_t PointPlainIndex, int32_t& PartIndex, int32_t& PointIndex) const;
  int32_t IndicesToPlainIndex(int32_t PartIndex, int32_t PointIndex) const;
  void GetAllPoints(TModelPoint* AreaPoints, int32_t* AreaPartCounts, double* Zs) const;
  // Refuses, before any change, counts that do not fit the parts or spans
  // that hold fewer points (or heights) than the counts add up to.
  void SetAllPoints(std::span<const TModelPoint> AreaPoints, std::span<const int32_t> AreaPartCounts,
                    std::span<const double> Zs);
  void Validate();
  void CalcSquares(double& ASquare, double& ASpaceSquare);

  // The boundary ribs of the built network while the build classifies.
  std::vector<TTrnRib*>* Ribs() const { return FRibs.get(); }
  std::vector<TTrnRib*>& EnsureRibs();
  void FreeRibs() { FRibs.reset(); }
  const TRect& RibBounds() const { return FBounds; }
  void UpdateRibBounds();
  // X3, Y3: three times the integer point (a triangle's coordinate sums).
  bool IsPointInside(int64_t X3, int64_t Y3) const;

  void UndoSetPartCounts(TObject* Record);
  void UndoDeletePart(TObject* Record);

 private:
  void SetOption(uint8_t Mask, bool Value, const QString& Caption);
  void CheckPart(int32_t PartIndex) const;
  // Resizes a part; the undo record holds Before (the part's bytes when nil).
  void DoSetPartPointCount(int32_t PartIndex, int32_t Value, const QByteArray* Before);
  // Adjust index to (part, index inside the part's range); false outside.
  bool AdjustIndexToPart(int32_t AdjustIndex, int32_t& PartIndex, int32_t& Local) const;

  std::vector<QByteArray> FPoints;
  int32_t FId = 0;
  double FCommonZ = 0;
  TModelRect FBoundsRect = EmptyModelRect;
  TRect FBounds{0, 0, 0, 0};
  std::unique_ptr<std::vector<TTrnRib*>> FRibs;
  TColor FColor = clNone;
  uint8_t FOptions = 0;
};

// ---------------------------------------------------------------------------
// Flips and modifiers

class TTrnFlip : public TTrnFigure {
  TAVEX_FIGURE_CLASS(TTrnFlip)

 public:
  using TTrnFigure::TTrnFigure;
  using TTrnFigure::DistanceTo;
  using TTrnFigure::TransformCoordinates;
  uint8_t GetElementKind() const override { return 7; }
  std::unique_ptr<TShapeFigure> AsShape() override;
  QString GetCaption() override { return QStringLiteral("Переброска рёбер триангуляции"); }
  TModelRect GetBounds() override;
  double DistanceTo(TModelPoint& Point, double InsideDistance) override;
  void TransformCoordinates(ICoordinateConvertor* Convertor) override;
  void SaveToStream(QIODevice& S) override;
  void LoadFromStream(QIODevice& S) override;

  const TModelQuadrangle& Quadrangle() const { return FQuadrangle; }
  void SetQuadrangle(const TModelQuadrangle& Value);
  // ETrnException for an index outside 0..3.
  TModelPoint GetCorner(int32_t Index) const;
  void SetCorner(int32_t Index, const TModelPoint& Point);
  bool Applied() const { return FApplied; }
  // The build's and the flip-at-point's mark.
  void SetApplied(bool Value) { FApplied = Value; }

 private:
  static void CheckCorner(int32_t Index);
  TModelQuadrangle FQuadrangle{};
  bool FApplied = false;
  TModelRect FBounds = EmptyModelRect;
};

enum TTrnModifierKind : uint8_t { tmkPainter, tmkCutter, tmkNoIsoline, tmkIsolineLabel, tmkBergstrich };

class TTrnModifier : public TTrnFigure {
  TAVEX_FIGURE_CLASS(TTrnModifier)

 public:
  using TTrnFigure::TTrnFigure;
  using TTrnFigure::DeleteAdjustPoints;
  using TTrnFigure::DistanceTo;
  using TTrnFigure::TransformCoordinates;
  uint8_t GetElementKind() const override { return 8; }
  std::unique_ptr<TShapeFigure> AsShape() override;
  QString GetCaption() override { return QStringLiteral("Модификатор триангуляции"); }
  TModelRect GetBounds() override;
  double DistanceTo(TModelPoint& Point, double InsideDistance) override;
  void TransformCoordinates(ICoordinateConvertor* Convertor) override;
  int32_t GetAdjustPointCount() override;
  TAdjustPoint GetAdjustPoint(int32_t AdjustPointIndex, TCoordinateTransformator* Transformator) override;
  void MoveAdjustPoint(int32_t AdjustPointIndex, TModelPoint& PrevPos, TModelPoint& CurPos,
                       TMoveAdjustPointPhase Phase, QPainter* Canvas, TCoordinateTransformator* Transformator) override;
  bool DeleteAdjustPoints(std::span<const int32_t> AdjustPointIndices) override;
  void SaveToStream(QIODevice& S) override;
  void LoadFromStream(QIODevice& S) override;

  int32_t PointCount() const { return int32_t(FPoints.size()); }
  void SetPointCount(int32_t Value);
  TTrnModifierKind Kind() const { return FKind; }
  void SetKind(TTrnModifierKind Value) { FKind = Value; }
  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { FColor = Value; }
  // EListError for an index outside the line.
  TModelPoint GetPoint(int32_t Index) const;
  void SetPoint(int32_t Index, const TModelPoint& P);
  void InsertPoint(int32_t PointIndex, const TModelPoint& Point);
  void DeletePoint(int32_t PointIndex);
  void SetNewPointCount(int32_t Value);
  void GetModelPoints(TModelPoint* LinePoints) const;
  // Refuses, before any change, a span holding fewer than PointNumber points.
  void SetModelPoints(int32_t PointNumber, std::span<const TModelPoint> LinePoints);
  void Validate();
  // Every crossing of the modifier with Poly (its parts taken as Bézier
  // paths with BezierPoly).
  void FindIntersections(const TShapeMultipart* Poly, bool BezierPoly,
                         const TShapeMultipart::TPolyCrossFoundProc& CrossFound, bool ReversePolyline,
                         double BezierPrecision, int32_t BezierMaxPointNumber);

 private:
  void CheckIndex(int32_t Index) const;
  TModelPointDynArray FPoints;
  TTrnModifierKind FKind = tmkPainter;
  TColor FColor = 0;
  TModelRect FBounds = EmptyModelRect;
};

// ---------------------------------------------------------------------------
// Network records

enum TTrnNodeKind : uint8_t {
  tpkNormal, tpkStructure, tpkBoundary, tpkExternal, tpkDuplicate, tpkCross, tpkThickness
};

// Nodes and triangles come by the million: they are carved from blocks of a
// pool of their own, which malloc's bins would otherwise have to sort
// through on every build after the first.
void* TrnRecordAllocate(std::size_t Size);
void TrnRecordRelease(void* P, std::size_t Size);

class TTrnNode : public TTrnFigure {
  TAVEX_FIGURE_CLASS(TTrnNode)

 public:
  using TTrnFigure::TTrnFigure;
  static void* operator new(std::size_t Size) { return TrnRecordAllocate(Size); }
  static void operator delete(void* P, std::size_t Size) { TrnRecordRelease(P, Size); }
  using TTrnFigure::DistanceTo;
  uint8_t GetElementKind() const override { return 4; }
  std::unique_ptr<TShapeFigure> AsShape() override;
  QString GetCaption() override { return QStringLiteral("Узел триангуляции"); }
  TModelRect GetBounds() override;
  double DistanceTo(TModelPoint& Point, double InsideDistance) override;

  // In this order no padding is left between the fields.
  int32_t FX = 0, FY = 0, FZ = 0;
  int32_t FId = 0;
  TTrnNode* FDuplicate = nullptr;
  int32_t FZError = 0;
  TTrnNodeKind FKind = tpkNormal;

  TTrnNode* Duplicate() const { return FDuplicate; }
  TTrnNodeKind Kind() const { return FKind; }
  int32_t Id() const { return FId; }
  void SetId(int32_t Value) { FId = Value; }
  double PositionX() const;
  double PositionY() const;
  double PositionZ() const;
  void SetPositionZ(double Value);
  TModelPoint Position() const { return {PositionX(), PositionY()}; }
  TDoublePoint3D Position3D() const { return {PositionX(), PositionY(), PositionZ()}; }
  double ZError() const;
  TPoint GetIntPosition() const { return {FX, FY}; }
};

using TTrnNodePair = std::array<TTrnNode*, 2>;
using TTrnNodeTriple = std::array<TTrnNode*, 3>;
using TTrnTriangleTriple = std::array<TTrnTriangle*, 3>;
using TTrnRibTriple = std::array<TTrnRib*, 3>;

class TTrnRib : public TTrnFigure {
  TAVEX_FIGURE_CLASS(TTrnRib)

 public:
  static constexpr uint8_t kSmooth = 1, kCutted = 2;
  using TTrnFigure::TTrnFigure;
  using TTrnFigure::DistanceTo;
  uint8_t GetElementKind() const override { return 5; }
  std::unique_ptr<TShapeFigure> AsShape() override;
  QString GetCaption() override { return QStringLiteral("Жесткое ребро триангуляции"); }
  TModelRect GetBounds() override;
  double DistanceTo(TModelPoint& Point, double InsideDistance) override;

  std::unique_ptr<std::vector<TTrnFigure*>> FStructs;
  TTrnNodePair P{};
  uint8_t FOptions = 0;

  const TTrnNodePair& Nodes() const { return P; }
  int32_t StructCount() const { return FStructs ? int32_t(FStructs->size()) : 0; }
  // EListError without a list or outside it.
  TTrnFigure* GetStruct(int32_t Index) const;
  std::vector<TTrnFigure*>& EnsureStructs();
  bool Smooth() const { return FOptions & kSmooth; }
  void SetSmooth(bool Value) { FOptions = Value ? (FOptions | kSmooth) : (FOptions & ~kSmooth); }
  bool Cutted() const { return FOptions & kCutted; }
  void SetCutted(bool Value) { FOptions = Value ? (FOptions | kCutted) : (FOptions & ~kCutted); }
};

enum TTriangleKind : uint8_t { trkNormal, trkExternal, trkInternal, trkEqualZ };

class TTrnTriangle : public TTrnFigure {
  TAVEX_FIGURE_CLASS(TTrnTriangle)

 public:
  static constexpr uint8_t kKindMask = 3, kDeleted = 0x40, kNoIsolines = 0x80;
  using TTrnFigure::TTrnFigure;
  static void* operator new(std::size_t Size) { return TrnRecordAllocate(Size); }
  static void operator delete(void* P, std::size_t Size) { TrnRecordRelease(P, Size); }
  using TTrnFigure::DistanceTo;
  uint8_t GetElementKind() const override { return 6; }
  std::unique_ptr<TShapeFigure> AsShape() override;
  QString GetCaption() override { return QStringLiteral("Треугольник триангуляции"); }
  TModelRect GetBounds() override;
  double DistanceTo(TModelPoint& Point, double InsideDistance) override;

  // The fields a walk or a flip reads (the flags, nodes and neighbours)
  // come first, so that in a record of the pool they share one cache line.
  TColor FColor = clNone;
  uint8_t FOptions = 0;
  TTrnNodeTriple P{};
  TTrnTriangleTriple T{};
  TTrnRibTriple R{};
  std::unique_ptr<std::vector<TTrnArea*>> FAreas;

  int32_t AreaCount() const { return FAreas ? int32_t(FAreas->size()) : 0; }
  void AddArea(TTrnArea* Area);
  // Exception "Неверный номер региона, в который входит треугольник" without
  // a list or outside it.
  TTrnArea* GetArea(int32_t Index) const;
  TTriangleKind Kind() const { return TTriangleKind(FOptions & kKindMask); }
  void SetKind(TTriangleKind Value) { FOptions = uint8_t((FOptions & ~kKindMask) | Value); }
  bool NoIsolines() const { return FOptions & kNoIsolines; }
  void SetNoIsolines(bool Value) { FOptions = Value ? (FOptions | kNoIsolines) : (FOptions & ~kNoIsolines); }
  bool Deleted() const { return FOptions & kDeleted; }
  void SetDeleted(bool Value) { FOptions = Value ? (FOptions | kDeleted) : (FOptions & ~kDeleted); }
  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { FColor = Value; }
  bool IsBoundary() const;
  double Square() const;
  double SpaceSquare(double ZStretching) const;

  // Geometry. Edge k is the edge opposite P[k]; indices count modulo 3.
  // Integer space: ((ΣX + 2) div 3, (ΣY + 2) div 3), truncating toward zero.
  void CentroidInt(int32_t& X, int32_t& Y) const;
  void Centroid(double& X, double& Y) const;
  TModelPoint ModelCentroid() const;
  bool CircumCircle(double& X, double& Y, double& Radius) const;
  // The point Distance away from the middle of edge RibIndex, outwards for
  // a positive Distance.
  TModelPoint Perpendicular(int32_t RibIndex, double Distance) const;
  // (P2 − P0) × (P1 − P0) in model space, X and Y stretched; upward for the
  // stored orientation.
  TDoublePoint3D Normal(bool Normalize, double ZStretching) const;
  bool HasEqualHeights() const;
  double SlopeAngle() const;
  double SlopePercent(double Infinity) const;
  bool Exposition(double& Exp, double MinSlope, TSlopeMode MinSlopeMode) const;
  // The unit plan vector of steepest ascent.
  bool Direction(TModelPoint& Dir) const;
  double Intensity(double ZStretching) const;
  // Barycentric weights of an integer-space point.
  void InterpolateWeights(double X, double Y, double& W0, double& W1, double& W2) const;
  // An integer-space height.
  double InterpolateHeight(double X, double Y) const;
  // The crossings of the segment A–B with the edges (at most two, the one
  // nearer A first); the edge indices, when asked, are −1 for none.
  void LineIntersection(const TModelPoint& A, const TModelPoint& B, int32_t& Count, TDoublePoint3D& I1,
                        TDoublePoint3D& I2, int32_t* RibIndex1 = nullptr, int32_t* RibIndex2 = nullptr) const;
  bool RibIntersection(int32_t RibIndex, const TModelPoint& A, const TModelPoint& B,
                       TDoublePoint3D& Intersection) const;
  double RibLength(int32_t RibIndex) const;
  double Perimeter() const;
  double SpaceRibLength(int32_t RibIndex, double ZStretching) const;
  double SpacePerimeter(double ZStretching) const;
  double SpaceCosAngle(int32_t NodeIndex, double ZStretching) const;
  double SpaceAngle(int32_t NodeIndex, double ZStretching) const;
  // The quadrangle of this triangle and its neighbour TT: its largest corner
  // angle, and whether that is within MaxAngleDeviation of a right angle.
  bool IsAlmostSquareWith(TTrnTriangle* TT, double& Deviation, int32_t& DirectTrnLink, int32_t& BackTrnLink,
                          double MaxAngleDeviation) const;
  // The prism over the triangle cut by a level (trn_volumes.cpp).
  void PrismVolume(double Level, double& BelowVolume, double& BelowSquare, double& AboveVolume,
                   double& AboveSquare) const;
};

// ---------------------------------------------------------------------------
// The sets

class TTrnSourceSet : public TTrnInputList {
 public:
  explicit TTrnSourceSet(TFigureBase* AFigureBase);
  TTrnSource* GetItem(int32_t Index) const { return static_cast<TTrnSource*>(GetFigure(Index)); }
  // The source class of the triangulation's data format.
  void UpdateFigureClass();
  // A new source of the current class with the list as sink, not added.
  TTrnSource* CreateSource();
};

template <class TItem>
class TTrnInputListOf : public TTrnInputList {
 public:
  explicit TTrnInputListOf(TFigureBase* AFigureBase) : TTrnInputList(AFigureBase) {
    SetFigureClass(&TItem::ClassInfo);
    SetState(fssNormal);
  }
  TItem* GetItem(int32_t Index) const { return static_cast<TItem*>(GetFigure(Index)); }
};
using TTrnBreakSet = TTrnInputListOf<TTrnBreak>;
using TTrnAreaSet = TTrnInputListOf<TTrnArea>;
using TTrnFlipSet = TTrnInputListOf<TTrnFlip>;
using TTrnModifierSet = TTrnInputListOf<TTrnModifier>;

// A network list: read-only to outside edits.
template <class TItem>
class TTrnNetworkListOf : public TTrnFigureList {
 public:
  explicit TTrnNetworkListOf(TFigureBase* AFigureBase) : TTrnFigureList(AFigureBase) {
    SetFigureClass(&TItem::ClassInfo);
    SetReadOnly(true);
    SetState(fssNormal);
  }
  TItem* GetItem(int32_t Index) const { return static_cast<TItem*>(GetFigure(Index)); }

  // The build's append of a new element, read-only flag or not. The views
  // (the set's own spatial index among them) hear of each figure, but the
  // journal step and the per-figure change report of Add are skipped
  // (millions of elements per build, the network's links are never
  // journalled); Flush then reports them as one change.
  void Append(TItem* Figure) {
    AppendFigure(Figure);
    FAppended = true;
  }
  void Flush() {
    if (!FAppended) return;
    FAppended = false;
    SetModified(true);
    SetChanged({fctAdd});
  }

 private:
  bool FAppended = false;
};
using TTrnNodeSet = TTrnNetworkListOf<TTrnNode>;
using TTrnRibSet = TTrnNetworkListOf<TTrnRib>;
using TTriangleSet = TTrnNetworkListOf<TTrnTriangle>;

}  // namespace tavex
