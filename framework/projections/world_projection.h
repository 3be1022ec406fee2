#pragma once
// The base of the cartographic projections: a reference sphere or ellipsoid
// and the projection parameters, each shown on the property page and stored
// only when the class uses it. Angles are kept in degrees and edited in
// radians. Classes without an inverse of their own get the numeric one.

#include <cmath>

#include "framework/projections/projection.h"

namespace tavex {

// A longitude in degrees taken into [−180°, 180°]: one already there stays
// as it is (both ±180°, as PROJ keeps them, so a point on the edge keeps its
// side), one beyond is moved by whole turns into [−180°, 180°); one that is
// not finite comes back unchanged for the caller's clamp.
inline double ReduceLongitude(double Degrees) {
  if (!std::isfinite(Degrees) || (Degrees >= -180 && Degrees <= 180)) return Degrees;
  return Degrees - 360 * std::floor((Degrees + 180) / 360);
}

// λ − λ0 in degrees, reduced: a point just across the 180th meridian from
// the central meridian lies next to it, not a whole turn away. The world is
// torn on the meridian opposite the central one (the world map's preview
// cuts its outlines there).
inline double LongitudeFromMeridian(double Lon, double Meridian) { return ReduceLongitude(Lon - Meridian); }

// How GetFlatExtent samples a model rectangle.
enum TFlatExtentMode : uint8_t { fem4Corners, fem8Edges, fem256Sides, fem256Matrix };

class TWorldProjection : public TProjection {
  TAVEX_PROJECTION_CLASS()

 public:
  // The remembered defaults; every use flag off.
  TWorldProjection();

  // Raise EProjectionError for axes or a radius no formula can use.
  void CheckEllipsoid() const;
  void CheckSphere() const;

  void Unproject(int32_t PointNumber, const TFlatPoint* FlatPoints, TModelPoint* ModelPoints) override;
  TFlatRect GetFlatExtent(const TModelRect& ModelRect) override;
  TModelRect GetDomainModelRect(int32_t Domain) override;
  // Degrees of longitude per flat unit over the whole world.
  double GetMainScale() override;
  double GetDirectionAt(const TModelPoint& ModelPoint) override;
  double GetVertScaleAt(const TModelPoint& ModelPoint) override;
  double GetHorzScaleAt(const TModelPoint& ModelPoint) override;

  void GetProperties(TProperties* Properties, void* Composition) override;
  void SetProperty(TProperty* Prop) override;
  void SaveTo(TPropertyStream* Stream) override;
  void LoadFrom(TPropertyStream* Stream) override;

  // What the choosers show: the first built-in entry (from 1) with these
  // axes or this radius, else 0, the user-defined one.
  int32_t SphereIndex() const;
  int32_t EllipsoidIndex() const;

  // The numeric inverse of one flat point: Newton steps on the projection
  // from near InverseStart until the image is within a micrometre of F, or
  // no step improves it, or 101 steps are spent; when that leaves it short,
  // again from the graticule nodes nearest F. A point whose estimate stays
  // farther than 1 mm from F (outside the image, or unreachable) raises
  // EProjectionError: a wrong point is never returned as the answer.
  TModelPoint NumericUnproject(const TFlatPoint& F);
  // The same answer from a close first guess (a class's inverse series):
  // Newton steps with the Jacobian taken once at Start, then the numeric
  // inverse whenever those do not reach the micrometre.
  TModelPoint UnprojectFrom(const TFlatPoint& F, const TModelPoint& Start);
  // Where the numeric inverse starts: on the central meridian at the
  // equator; a class whose image is centred elsewhere says where.
  virtual TModelPoint InverseStart() const { return {FCentralMeridian, 0}; }

  TFlatExtentMode FlatExtentMode() const { return FFlatExtentMode; }
  void SetFlatExtentMode(TFlatExtentMode Value) { FFlatExtentMode = Value; }
  double EllipsoidA() const { return FEllipsoidA; }
  void SetEllipsoidA(double Value) { FEllipsoidA = Value; }
  double EllipsoidB() const { return FEllipsoidB; }
  void SetEllipsoidB(double Value) { FEllipsoidB = Value; }
  double Sphere() const { return FSphere; }
  void SetSphere(double Value) { FSphere = Value; }
  double PolarRadius() const { return FPolarRadius; }
  void SetPolarRadius(double Value) { FPolarRadius = Value; }
  double StandardParallel() const { return FStandardParallel; }
  void SetStandardParallel(double Value) { FStandardParallel = Value; }
  double StandardParallel1() const { return FStandardParallel1; }
  void SetStandardParallel1(double Value) { FStandardParallel1 = Value; }
  double StandardParallel2() const { return FStandardParallel2; }
  void SetStandardParallel2(double Value) { FStandardParallel2 = Value; }
  double CentralMeridian() const { return FCentralMeridian; }
  // Whether the class places longitudes from its central meridian.
  bool CentralMeridianUse() const { return FCentralMeridianUse; }
  void SetCentralMeridian(double Value) { FCentralMeridian = Value; }
  double ScaleFactor() const { return FScaleFactor; }
  void SetScaleFactor(double Value) { FScaleFactor = Value; }
  double Rotation() const { return FRotation; }
  void SetRotation(double Value) { FRotation = Value; }
  double K1() const { return FK1; }
  void SetK1(double Value) { FK1 = Value; }
  double K2() const { return FK2; }
  void SetK2(double Value) { FK2 = Value; }
  double PoleLatitude() const { return FPoleLatitude; }
  void SetPoleLatitude(double Value) { FPoleLatitude = Value; }
  double PoleLongitude() const { return FPoleLongitude; }
  void SetPoleLongitude(double Value) { FPoleLongitude = Value; }

 protected:
  TFlatExtentMode FFlatExtentMode = fem256Sides;
  double FEllipsoidA, FEllipsoidB;
  double FSphere;
  bool FSphereUse = false;
  double FPolarRadius;
  bool FPolarRadiusUse = false;
  double FStandardParallel;
  bool FStandardParallelUse = false;
  double FStandardParallel1, FStandardParallel2;
  bool FStandardParallelsUse = false;
  double FCentralMeridian;
  bool FCentralMeridianUse = false;
  double FScaleFactor;
  bool FScaleFactorUse = false;
  double FRotation = 0;
  bool FRotationUse = false;
  double FK1, FK2;
  bool FKsUse = false, FKsNoShow = false;
  double FPoleLatitude, FPoleLongitude;
  bool FPoleUse = false, FPoleNoShow = false;
};

}  // namespace tavex
