#pragma once
// Normal and transverse cylindrical projections, catalogue numbers 3 to 17.
// Longitudes and latitudes in degrees in, metres plus the origin out. Only
// the transverse ones (Cassini, transverse Mercator, Gauss-Krüger) measure
// longitude from the central meridian; the others take it as it is.

#include "framework/projections/world_projection.h"

namespace tavex {

// Cassini-Soldner in its spherical form only, Δλ held within 45°. PROJ's
// cass also has the ellipsoidal series form; on an ellipsoid this one stays
// the sphere's formula and differs from it.
class TCassiniCylinderProjection : public TWorldProjection {
  TAVEX_PROJECTION_CLASS()

 public:
  TCassiniCylinderProjection();
  void Project(int32_t PointNumber, const TModelPoint* ModelPoints, TFlatPoint* FlatPoints) override;
};

// The transverse Mercator on the sphere.
class TTransverseCylinderProjection : public TWorldProjection {
  TAVEX_PROJECTION_CLASS()

 public:
  TTransverseCylinderProjection();
  void Project(int32_t PointNumber, const TModelPoint* ModelPoints, TFlatPoint* FlatPoints) override;
};

// The transverse Mercator on the ellipsoid by the series of the fifth order
// in the longitude difference; no false easting (OriginX serves for it).
class TGaussKrugerProjection : public TWorldProjection {
  TAVEX_PROJECTION_CLASS()

 public:
  TGaussKrugerProjection();
  void Project(int32_t PointNumber, const TModelPoint* ModelPoints, TFlatPoint* FlatPoints) override;
  // The footpoint-latitude series gives the first guess; the answer is the
  // point whose image (by this class's own forward series) is the given one.
  void Unproject(int32_t PointNumber, const TFlatPoint* FlatPoints, TModelPoint* ModelPoints) override;
  // The scale on the central meridian.
  virtual double GetCentralScale() { return 1; }
};

// Krüger's series in the third flattening, for zones up to 60° wide.
class TWideGaussKrugerProjection : public TGaussKrugerProjection {
  TAVEX_PROJECTION_CLASS()

 public:
  void Project(int32_t PointNumber, const TModelPoint* ModelPoints, TFlatPoint* FlatPoints) override;
  void Unproject(int32_t PointNumber, const TFlatPoint* FlatPoints, TModelPoint* ModelPoints) override;
};

class TUTMProjection : public TGaussKrugerProjection {
  TAVEX_PROJECTION_CLASS()

 public:
  double GetCentralScale() override { return 0.9996; }
};

// Mercator on the ellipsoid, true to scale on the standard parallel; y held
// within ten parallel radii of the origin.
class TConformalCylinderProjection : public TWorldProjection {
  TAVEX_PROJECTION_CLASS()

 public:
  TConformalCylinderProjection();
  void Project(int32_t PointNumber, const TModelPoint* ModelPoints, TFlatPoint* FlatPoints) override;
  void Unproject(int32_t PointNumber, const TFlatPoint* FlatPoints, TModelPoint* ModelPoints) override;
};

// Equal-area cylindrical on the ellipsoid through the authalic function.
class TAuthalicCylinderProjection : public TWorldProjection {
  TAVEX_PROJECTION_CLASS()

 public:
  TAuthalicCylinderProjection();
  void Project(int32_t PointNumber, const TModelPoint* ModelPoints, TFlatPoint* FlatPoints) override;
  void Unproject(int32_t PointNumber, const TFlatPoint* FlatPoints, TModelPoint* ModelPoints) override;

 private:
  // F and G of the standard parallel; raises for a parallel at a pole.
  void Factors(double& F, double& G) const;
};

// Equal-area cylindrical keeping the equator (Lambert's).
class TIsoCylinderProjection : public TWorldProjection {
  TAVEX_PROJECTION_CLASS()

 public:
  TIsoCylinderProjection();
  void Project(int32_t PointNumber, const TModelPoint* ModelPoints, TFlatPoint* FlatPoints) override;
  void Unproject(int32_t PointNumber, const TFlatPoint* FlatPoints, TModelPoint* ModelPoints) override;
};

class TEquidistantCylinderProjection : public TWorldProjection {
  TAVEX_PROJECTION_CLASS()

 public:
  TEquidistantCylinderProjection();
  void Project(int32_t PointNumber, const TModelPoint* ModelPoints, TFlatPoint* FlatPoints) override;
};

// Plate carrée.
class TSquareEquidistantCylinderProjection : public TWorldProjection {
  TAVEX_PROJECTION_CLASS()

 public:
  TSquareEquidistantCylinderProjection();
  void Project(int32_t PointNumber, const TModelPoint* ModelPoints, TFlatPoint* FlatPoints) override;
  void Unproject(int32_t PointNumber, const TFlatPoint* FlatPoints, TModelPoint* ModelPoints) override;
};

// Urmaev's cylindrical: meridian scales 1.0, 1.5 and 2.0 at 0°, 60° and 80°.
class TUrmaevCylinderProjection : public TWorldProjection {
  TAVEX_PROJECTION_CLASS()

 public:
  TUrmaevCylinderProjection();
  void Project(int32_t PointNumber, const TModelPoint* ModelPoints, TFlatPoint* FlatPoints) override;
};

// The central cylindrical, y held within 20 radii of the origin.
class TWetchCylinderProjection : public TWorldProjection {
  TAVEX_PROJECTION_CLASS()

 public:
  TWetchCylinderProjection();
  void Project(int32_t PointNumber, const TModelPoint* ModelPoints, TFlatPoint* FlatPoints) override;
  void Unproject(int32_t PointNumber, const TFlatPoint* FlatPoints, TModelPoint* ModelPoints) override;
};

// Braun's stereographic cylindrical.
class TBrownCylinderProjection : public TWorldProjection {
  TAVEX_PROJECTION_CLASS()

 public:
  TBrownCylinderProjection();
  void Project(int32_t PointNumber, const TModelPoint* ModelPoints, TFlatPoint* FlatPoints) override;
  void Unproject(int32_t PointNumber, const TFlatPoint* FlatPoints, TModelPoint* ModelPoints) override;
};

// Gall's stereographic cylindrical with a standard parallel.
class THollCylinderProjection : public TWorldProjection {
  TAVEX_PROJECTION_CLASS()

 public:
  THollCylinderProjection();
  void Project(int32_t PointNumber, const TModelPoint* ModelPoints, TFlatPoint* FlatPoints) override;
  void Unproject(int32_t PointNumber, const TFlatPoint* FlatPoints, TModelPoint* ModelPoints) override;
};

// Two perspective cylindricals, from a front and a back point, blended by
// two weights of its own (not the world projection's K1 and K2).
class TComboPerspectiveCylinderProjection : public TWorldProjection {
  TAVEX_PROJECTION_CLASS()

 public:
  TComboPerspectiveCylinderProjection();
  // Raises the floating-point error when K1 + K2 = 0 or a denominator vanishes.
  void Project(int32_t PointNumber, const TModelPoint* ModelPoints, TFlatPoint* FlatPoints) override;
  void GetProperties(TProperties* Properties, void* Composition) override;
  void SetProperty(TProperty* Prop) override;
  void SaveTo(TPropertyStream* Stream) override;
  void LoadFrom(TPropertyStream* Stream) override;

  double K1() const { return FComboK1; }
  void SetK1(double Value) { FComboK1 = Value; }
  double K2() const { return FComboK2; }
  void SetK2(double Value) { FComboK2 = Value; }
  double C() const { return FC; }
  void SetC(double Value) { FC = Value; }
  double D() const { return FD; }
  void SetD(double Value) { FD = Value; }

 private:
  double FComboK1, FComboK2, FC, FD;
};

}  // namespace tavex
