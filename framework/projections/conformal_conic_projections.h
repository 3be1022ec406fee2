#pragma once
// Conformal conic projections, catalogue numbers 34 to 43. Each forms a cone
// constant n and a radius ρ per point: x = ρ sin(n·Δλ) + OX,
// y = Y0 − ρ cos(n·Δλ) + OY, with Δλ = λ − λ0, the longitude from the central
// meridian. None has an inverse of its own: the numeric one
// of the world projection serves.

#include "framework/projections/world_projection.h"

namespace tavex {

// The conformal conic of the sphere with a scale factor; ρ is held within
// four times the radius of the standard parallel.
class TConformalConicProjection : public TWorldProjection {
  TAVEX_PROJECTION_CLASS()

 public:
  TConformalConicProjection();
  void Project(int32_t PointNumber, const TModelPoint* ModelPoints, TFlatPoint* FlatPoints) override;
};

// Lambert's conformal conic tangent to the standard parallel, which keeps its
// length; the equator passes through the origin on the central meridian.
class TLambertConformalConicProjection : public TWorldProjection {
  TAVEX_PROJECTION_CLASS()

 public:
  TLambertConformalConicProjection();
  void Project(int32_t PointNumber, const TModelPoint* ModelPoints, TFlatPoint* FlatPoints) override;
};

// The same cone with its apex at the polar radius above the origin.
class TConeConformalConicProjection : public TWorldProjection {
  TAVEX_PROJECTION_CLASS()

 public:
  TConeConformalConicProjection();
  void Project(int32_t PointNumber, const TModelPoint* ModelPoints, TFlatPoint* FlatPoints) override;
};

// Equal distortion on the southern and northern parallels, least scale 1.
class TEquidistortionConformalConicProjection : public TWorldProjection {
  TAVEX_PROJECTION_CLASS()

 public:
  TEquidistortionConformalConicProjection();
  void Project(int32_t PointNumber, const TModelPoint* ModelPoints, TFlatPoint* FlatPoints) override;
};

// Equal distortion on the edge parallels, true to scale on the standard one.
class TEquidistortion1ConformalConicProjection : public TWorldProjection {
  TAVEX_PROJECTION_CLASS()

 public:
  TEquidistortion1ConformalConicProjection();
  void Project(int32_t PointNumber, const TModelPoint* ModelPoints, TFlatPoint* FlatPoints) override;
};

// True to scale on two main parallels set inside the band by the control
// coefficient K: φS + (φN − φS)/K and φN − (φN − φS)/K.
class TEquidistortion2ConformalConicProjection : public TWorldProjection {
  TAVEX_PROJECTION_CLASS()

 public:
  TEquidistortion2ConformalConicProjection();
  void Project(int32_t PointNumber, const TModelPoint* ModelPoints, TFlatPoint* FlatPoints) override;
  void GetProperties(TProperties* Properties, void* Composition) override;
  void SetProperty(TProperty* Prop) override;
  void SaveTo(TPropertyStream* Stream) override;
  void LoadFrom(TPropertyStream* Stream) override;

  // The two main parallels, southern first, in degrees.
  void MainParallels(double& South, double& North) const;

  double K() const { return FControlK; }
  void SetK(double Value) { FControlK = Value; }
  // A preset: K is fixed and the page shows no row for it.
  bool NoParams() const { return FNoParams; }
  void SetNoParams(bool Value) { FNoParams = Value; }

 protected:
  double FControlK = 7;
  bool FNoParams = false;
};

// The presets for territories of a given shape.
class TEquidistortion2RectConformalConicProjection : public TEquidistortion2ConformalConicProjection {
  TAVEX_PROJECTION_CLASS()

 public:
  TEquidistortion2RectConformalConicProjection();
};

class TEquidistortion2OvalConformalConicProjection : public TEquidistortion2ConformalConicProjection {
  TAVEX_PROJECTION_CLASS()

 public:
  TEquidistortion2OvalConformalConicProjection();
};

class TEquidistortion2RhombConformalConicProjection : public TEquidistortion2ConformalConicProjection {
  TAVEX_PROJECTION_CLASS()

 public:
  TEquidistortion2RhombConformalConicProjection();
};

class TEquidistortion2MinConformalConicProjection : public TEquidistortion2ConformalConicProjection {
  TAVEX_PROJECTION_CLASS()

 public:
  TEquidistortion2MinConformalConicProjection();
};

}  // namespace tavex
