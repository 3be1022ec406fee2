#pragma once
// The coordinate transformator: conversions between model coordinates (as
// stored), flat coordinates (reached through a chain of transformation
// steps), surface coordinates (device pixels as doubles, Y down) and device
// coordinates (rounded surface coordinates, halves to even). The base holds
// no view parameters: descendants answer the view slots and supply the step
// chain. Also the polyline and polygon conversions that densify segments
// where the chain is not affine.
//
// One caller at a time: every conversion reuses the transformator's own
// buffers, and a pointer handed out into them is valid until the next
// conversion. The buffers are caches, hence mutable behind const operations.

#include <QPoint>
#include <QString>
#include <cstdint>
#include <span>
#include <vector>

#include "controls/properties/container.h"
#include "core/geometry/interfaces.h"
#include "core/geometry/records.h"
#include "framework/coordinates/affines.h"
#include "framework/coordinates/model_units.h"
#include "platform/automation/guid.h"

namespace tavex {

// One stage of the model-to-flat chain. Inside a chain a step may be handed
// the same array as Source and Dest, so it must convert in place correctly.
class TTransformationStep {
 public:
  virtual ~TTransformationStep() = default;
  virtual void ModelToFlat(int32_t PointNumber, const TDoublePoint* Source, TDoublePoint* Dest);
  virtual void FlatToModel(int32_t PointNumber, const TDoublePoint* Source, TDoublePoint* Dest);
  // Rotation plus the direction that the input's +X axis takes in the
  // output at Point.
  virtual double DirectionModelToFlat(const TModelPoint& Point, double Rotation);
  virtual double DirectionFlatToModel(const TModelPoint& Point, double Rotation);
  // Whether straight lines stay straight.
  virtual bool IsAffine() { return true; }
  // Whether clockwise becomes counter-clockwise.
  virtual bool IsMirror() { return false; }
  // Identifies the step and its parameters; the null GUID here.
  virtual TGUID CalcHash() { return TGUID{}; }
};

// Borrowed steps, first step first.
using TTransformationStepList = std::vector<TTransformationStep*>;

class ICoordinateTransformator;
class TCTransformator;

class TCoordinateTransformator : public TCustomCoordinateTransformator {
 public:
  TCoordinateTransformator() = default;
  // Detaches the automation object, which then answers neutral values.
  ~TCoordinateTransformator() override;
  TCoordinateTransformator(const TCoordinateTransformator&) = delete;
  TCoordinateTransformator& operator=(const TCoordinateTransformator&) = delete;

  // --- The view slots with the base answers
  // Appends the steps from model to flat coordinates.
  virtual void GetModelFlatSteps(TTransformationStepList& List) const;
  // The flat point that maps to device (0, 0).
  virtual TFlatPoint ViewOrigin() const { return {0, 0}; }
  // Device units per flat unit.
  double ViewScale() const override { return 1; }
  // Extra factor of the vertical scale.
  virtual double ScaleXY() const { return 1; }
  virtual TRect DeviceRect() const { return {0, 0, 100, 100}; }
  // Factor for lines and symbols that do not scale with the map.
  virtual double SizeFactor() const { return 1; }
  virtual TModelUnit ModelUnit() const { return muUnknown; }
  virtual TModelUnit FlatUnit() const { return muUnknown; }
  virtual TModelUnit DistanceUnit() const { return muUnknown; }
  virtual TModelUnit SquareUnit() const { return muUnknown; }
  virtual TSystemAxes SystemAxes() const { return saXright_Yup; }
  // The rotation carried through the chain at ModelPoint; no Y flip.
  virtual double RotationModelToDevice(const TModelPoint& ModelPoint, double Rotation) const;

  // The automation object, made on first read; the two refer to each other
  // without a reference count (transformator_automation.h).
  ComPtr<ICoordinateTransformator> Com();

  // True while drawing for print or export (service layers are left out).
  bool Printing() const { return FPrinting; }
  void SetPrinting(bool Value) { FPrinting = Value; }

  bool HasModelFlatSteps() const;
  bool IsAffine() const;
  bool IsMirror() const;
  // Null for no step, the step's own hash for one, else the MD5 of the
  // steps' hashes laid end to end.
  TGUID CalcModelFlatHash() const;

  // --- View geometry
  TPoint DeviceOrigin() const;
  int32_t DeviceWidth() const;
  int32_t DeviceHeight() const;
  // ScaleXY is not applied. A zero ViewScale gives the rectangle collapsed
  // onto ViewOrigin.
  TFlatRect ViewRect() const;
  TModelRect ViewModelRect() const;

  // --- Array conversions (nothing for PointNumber ≤ 0). Device coordinates
  // saturate at ±2147483647; NaN counts as +∞ before the Y negation. The
  // reverse view mapping raises EZeroDivide for a zero ViewScale or
  // ViewScale × ScaleXY.
  void FlatToDevice(int32_t PointNumber, const TFlatPoint* Source, TPoint* Dest) const;
  void FlatToSurface(int32_t PointNumber, const TFlatPoint* Source, TSurfacePoint* Dest) const;
  void DeviceToFlat(int32_t PointNumber, const TPoint* Source, TFlatPoint* Dest) const;
  void SurfaceToFlat(int32_t PointNumber, const TSurfacePoint* Source, TFlatPoint* Dest) const;
  void PointsModelToFlat(int32_t PointNumber, const TModelPoint* Source, TFlatPoint* Dest) const;
  void PointsFlatToModel(int32_t PointNumber, const TFlatPoint* Source, TModelPoint* Dest) const;
  void ModelToDevice(int32_t PointNumber, const TModelPoint* Source, TPoint* Dest) const;
  void ModelToSurface(int32_t PointNumber, const TModelPoint* Source, TSurfacePoint* Dest) const;
  void DeviceToModel(int32_t PointNumber, const TPoint* Source, TModelPoint* Dest) const;
  void SurfaceToModel(int32_t PointNumber, const TSurfacePoint* Source, TModelPoint* Dest) const;

  // --- Single points
  TFlatPoint PointModelToFlat(const TModelPoint& P) const;
  TModelPoint PointFlatToModel(const TFlatPoint& P) const;
  TPoint PointModelToDevice(const TModelPoint& P) const override;
  TSurfacePoint PointModelToSurface(const TModelPoint& P) const;
  TModelPoint PointDeviceToModel(const TPoint& P) const;
  TModelPoint PointSurfaceToModel(const TSurfacePoint& P) const;
  TPoint PointFlatToDevice(const TFlatPoint& P) const;
  TSurfacePoint PointFlatToSurface(const TFlatPoint& P) const;
  TFlatPoint PointDeviceToFlat(const TPoint& P) const;
  TFlatPoint PointSurfaceToFlat(const TSurfacePoint& P) const;

  // --- Conversions into new arrays, or into the own buffer (the pointer
  // forms, valid until the next conversion)
  TPointDynArray PointsFlatToDevice(std::span<const TFlatPoint> Points) const;
  TSurfacePointDynArray PointsFlatToSurface(std::span<const TFlatPoint> Points) const;
  TFlatPointDynArray PointsModelToFlat(std::span<const TModelPoint> Points) const;
  TModelPointDynArray PointsFlatToModel(std::span<const TFlatPoint> Points) const;
  TPoint* PointsModelToDevice(int32_t PointNumber, const TModelPoint* ModelPoints, TPoint*& DevicePoints) const;
  TPointDynArray PointsModelToDevice(std::span<const TModelPoint> Points) const;
  // Appends the device points of Points to Out, through the transformator's
  // own buffer: a figure's points for the painter without a copy between.
  void AppendModelToDevice(std::span<const TModelPoint> Points, std::vector<QPoint>& Out) const;
  // One converted array per source array; empty arrays stay empty.
  TPointDynMatrix PointsModelToDevice(const TModelPointDynMatrix& Points) const;
  TSurfacePoint* PointsModelToSurface(int32_t PointNumber, const TModelPoint* ModelPoints,
                                      TSurfacePoint*& SurfacePoints) const;
  TSurfacePointDynArray PointsModelToSurface(std::span<const TModelPoint> Points) const;
  TSurfacePointDynMatrix PointsModelToSurface(const TModelPointDynMatrix& Points) const;

  // --- Rectangles: the two stored corners, normalised
  TFlatRect RectDeviceToFlat(const TRect& R) const;
  TFlatRect RectSurfaceToFlat(const TSurfaceRect& R) const;
  TRect RectFlatToDevice(const TFlatRect& R) const;
  TSurfaceRect RectFlatToSurface(const TFlatRect& R) const;
  // Bounds of the four converted corners; an empty source gives the empty
  // constant of the result.
  TRect SimpleRectModelToDevice(const TModelRect& R) const;
  TSurfaceRect SimpleRectModelToSurface(const TModelRect& R) const;
  TFlatRect SimpleRectModelToFlat(const TModelRect& R) const;
  TModelRect SimpleRectDeviceToModel(const TRect& R) const;
  TModelRect SimpleRectSurfaceToModel(const TSurfaceRect& R) const;
  TModelRect SimpleRectFlatToModel(const TFlatRect& R) const;
  // Model images of (Xmin, Ymax), (Xmin, Ymin), (Xmax, Ymin).
  TModelParallelogram FlatRectToModelParallelogram(const TFlatRect& R) const;

  // --- Distances and tolerances
  double DistanceDeviceToFlat(double D) const;
  double DistanceFlatToDevice(double D) const;
  double SquareDeviceToFlat(double S) const;
  double SquareFlatToDevice(double S) const;
  // The model length of one pixel measured downwards at DevicePos, times Distance.
  double DistanceDeviceToModel(double Distance) const;
  double DistanceDeviceToModel(const TPoint& DevicePos, double Distance) const;
  // Measured with a small vertical step at ModelPos.
  double DistanceModelToDevice(double Distance) const;
  double DistanceModelToDevice(const TModelPoint& ModelPos, double Distance) const;
  // The pick tolerance of the mouse in device pixels.
  static int32_t DeltaDevicePixels() { return 5; }
  double DeltaFlatPixels() const;
  double DeltaModelPixels() const;
  double DeltaModelPixels(const TPoint& DevicePos) const;
  // Any failure gives DeltaFlatPixels.
  double DeltaModelPixels(const TModelPoint& ModelPos) const;

  // --- Axis captions (geographic words for degrees)
  QString XCoordNameFull() const;
  QString YCoordNameFull() const;
  QString ZCoordNameFull() const;
  QString XCoordNameShort() const;
  QString YCoordNameShort() const;
  QString ZCoordNameShort() const;

  // --- Polylines and polygons. Under an affine chain the points convert one
  // for one; otherwise each segment is split in thirds (depth 10, below
  // depth 5 only near the visible area) until its image is within the
  // precision (flat units for the flat forms, device pixels otherwise; at
  // least 1.0 flat). A polygon's closing side is densified but its first
  // point is not repeated. The results are the own buffers; the part counts
  // of every target are the flat ones. The multi-part forms leave the out
  // parameters untouched for PartNumber ≤ 0 (surface and device forms: the
  // count 0).
#define TAVEX_POLY_FAMILY(Name, Target, IsPolygonParam, IsPolygonArg)                                          \
  void Name(const TModelPoint* Points, int32_t PointNumber IsPolygonParam, Target*& OutPoints,                 \
            int32_t& OutPointNumber, double Precision) const;                                                 \
  void Name(std::span<const TModelPoint> Points IsPolygonParam, Target*& OutPoints, int32_t& OutPointNumber,  \
            double Precision) const;                                                                          \
  void Name(const TModelPoint* Points, const int32_t* PartCounts, int32_t PartNumber IsPolygonParam,          \
            Target*& OutPoints, int32_t*& OutPartCounts, int32_t& OutPointNumber, double Precision) const;    \
  void Name(const TModelPointDynMatrix& Points IsPolygonParam, Target*& OutPoints, int32_t*& OutPartCounts,   \
            int32_t& OutPointNumber, double Precision) const;
#define TAVEX_POLY_COMMA_ISPOLYGON , bool IsPolygon
#define TAVEX_POLY_NONE
  TAVEX_POLY_FAMILY(PolyModelToFlat, TFlatPoint, TAVEX_POLY_COMMA_ISPOLYGON, IsPolygon)
  TAVEX_POLY_FAMILY(PolyModelToSurface, TSurfacePoint, TAVEX_POLY_COMMA_ISPOLYGON, IsPolygon)
  TAVEX_POLY_FAMILY(PolyModelToDevice, TPoint, TAVEX_POLY_COMMA_ISPOLYGON, IsPolygon)
  TAVEX_POLY_FAMILY(PolylineModelToFlat, TFlatPoint, TAVEX_POLY_NONE, false)
  TAVEX_POLY_FAMILY(PolylineModelToSurface, TSurfacePoint, TAVEX_POLY_NONE, false)
  TAVEX_POLY_FAMILY(PolylineModelToDevice, TPoint, TAVEX_POLY_NONE, false)
  TAVEX_POLY_FAMILY(PolygonModelToFlat, TFlatPoint, TAVEX_POLY_NONE, true)
  TAVEX_POLY_FAMILY(PolygonModelToSurface, TSurfacePoint, TAVEX_POLY_NONE, true)
  TAVEX_POLY_FAMILY(PolygonModelToDevice, TPoint, TAVEX_POLY_NONE, true)
#undef TAVEX_POLY_FAMILY
#undef TAVEX_POLY_COMMA_ISPOLYGON
#undef TAVEX_POLY_NONE

  // A polyline of the two points, precision 0.
  void SegmentModelToDevice(const TModelPoint& SegmentA, const TModelPoint& SegmentB, TPoint*& DevicePoints,
                            int32_t& DevicePointNumber) const;
  void SegmentModelToSurface(const TModelPoint& SegmentA, const TModelPoint& SegmentB,
                             TSurfacePoint*& SurfacePoints, int32_t& SurfacePointNumber) const;
  // A polygon of (Xmin, Ymax), (Xmax, Ymax), (Xmax, Ymin), (Xmin, Ymin), precision 0.
  void RectModelToDevice(const TModelRect& Rect, TPoint*& DevicePoints, int32_t& DevicePointNumber) const;
  void RectModelToSurface(const TModelRect& Rect, TSurfacePoint*& SurfacePoints,
                          int32_t& SurfacePointNumber) const;

 public:
  enum TPolyTarget : uint8_t { ptgFlat, ptgSurface, ptgDevice };

 private:
  struct TViewMapping;
  struct TDensifier;
  TViewMapping Mapping() const;
  // Refills FSteps and grows the intermediate buffers for PointNumber points.
  void CollectSteps(int32_t PointNumber) const;
  // Runs the chain; the result is in Dest, or in the last buffer written
  // (returned) when Dest is null.
  const TDoublePoint* RunModelToFlat(int32_t PointNumber, const TDoublePoint* Source, TDoublePoint* Dest) const;
  void RunFlatToModel(int32_t PointNumber, const TDoublePoint* Source, TDoublePoint* Dest) const;
  // The flat core; false (nothing written) for PartNumber ≤ 0.
  bool PolyFlat(const TModelPoint* Points, const int32_t* PartCounts, int32_t PartNumber, bool IsPolygon,
                double Precision, int32_t& OutPointNumber) const;
  template <TPolyTarget Target, class T>
  void PolyTo(const TModelPoint* Points, const int32_t* PartCounts, int32_t PartNumber, bool IsPolygon,
              double Precision, T*& OutPoints, int32_t*& OutPartCounts, int32_t& OutPointNumber) const;

  friend class TCTransformator;
  mutable TTransformationStepList FSteps;
  bool FPrinting = false;
  TCTransformator* FCom = nullptr;
  mutable TFlatPointDynArray FFlatPoints;
  mutable TIntegerDynArray FFlatPartCounts;
  mutable TSurfacePointDynArray FSurfacePoints;
  mutable TIntegerDynArray FSurfacePartCounts;
  mutable TPointDynArray FDevicePoints;
  mutable TIntegerDynArray FDevicePartCounts;
  mutable TDoublePointDynArray FDoublePoints1;
  mutable TDoublePointDynArray FDoublePoints2;
};

// One direction of a transformator as an ICoordinateConvertor.
class TTransformatorConvertor : public TComObject, public ICoordinateConvertor {
 public:
  // Not owned.
  explicit TTransformatorConvertor(TCoordinateTransformator* Transformator) : FTransformator(Transformator) {}
  TCoordinateTransformator* Transformator() const { return FTransformator; }

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
  // Raises when no transformator was given.
  TCoordinateTransformator* Required() const;

 private:
  TCoordinateTransformator* FTransformator;
};

class TModelToFlatConvertor : public TTransformatorConvertor {
 public:
  using TTransformatorConvertor::TTransformatorConvertor;
  TModelPoint Convert(const TModelPoint& P) override;
};

class TFlatToModelConvertor : public TTransformatorConvertor {
 public:
  using TTransformatorConvertor::TTransformatorConvertor;
  TModelPoint Convert(const TModelPoint& P) override;
};

}  // namespace tavex
