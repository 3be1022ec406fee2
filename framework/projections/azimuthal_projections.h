#pragma once
// Azimuthal projections, catalogue numbers 62 to 73. All but the oval
// conformal one share the frame of TAzimuthalProjection: a point's zenith
// distance z and azimuth A seen from the pole point (PoleLatitude,
// PoleLongitude) give x = ρ(z)·sin(A + ω) + OX, y = ρ(z)·cos(A + ω) + OY
// with the rotation ω; only the hemisphere round the pole point is drawn, the
// rest lies on its rim. Postel's on the ellipsoid has an exact inverse; the
// others take the numeric one of the world projection.

#include "framework/projections/world_projection.h"

namespace tavex {

// The azimuthal equidistant (Postel's), ρ = R·z. On the sphere z is the
// great-circle distance; on the ellipsoid ρ is the length of the geodesic
// from the pole point and A its azimuth there (GeographicLib), as in PROJ's
// aeqd, so distances and directions from the centre are true. The
// hemisphere drawn is the one within 90° of arc of the geodesic's auxiliary
// sphere; beyond it a point lies on the rim in its own azimuth.
class TAzimuthalProjection : public TWorldProjection {
  TAVEX_PROJECTION_CLASS()

 public:
  TAzimuthalProjection();
  void Project(int32_t PointNumber, const TModelPoint* ModelPoints, TFlatPoint* FlatPoints) override;
  void Unproject(int32_t PointNumber, const TFlatPoint* FlatPoints, TModelPoint* ModelPoints) override;
  // The image radius of the zenith distance Z (radians).
  virtual double GetRadius(double Z);
  // The numeric inverse starts at the pole point, the centre of the image.
  TModelPoint InverseStart() const override { return {FPoleLongitude, FPoleLatitude}; }

 protected:
  // The per-call constants of a class, before the first GetRadius.
  virtual void PrepareRadius() {}
  // The ellipsoid's correction of the zenith distance: e².
  virtual double PoleCorrection() const;
  // Whether ρ is proportional to the distance from the pole point (Postel's
  // and its scaled form), so that on the ellipsoid it is the geodesic's.
  virtual bool Equidistant() const { return !FSphereUse; }

 private:
  // On the ellipsoid, for the equidistant classes.
  bool OnGeodesics() const;
};

#define TAVEX_AZIMUTHAL_CLASS(Class, Parent, Members) \
  class Class : public Parent {                      \
    TAVEX_PROJECTION_CLASS()                         \
                                                     \
   public:                                           \
    Class();                                         \
    double GetRadius(double Z) override;             \
    Members                                          \
  };
#define TAVEX_AZIMUTHAL_PREPARE \
 protected:                     \
  void PrepareRadius() override;

// Postel's, true to scale on the standard parallel (z0 = 90° − φ0).
TAVEX_AZIMUTHAL_CLASS(TAzimuthal1Projection, TAzimuthalProjection, TAVEX_AZIMUTHAL_PREPARE double Fk = 1;)
// Polar stereographic on the ellipsoid, true to scale on the standard
// parallel (round a south pole given with its sign or without). Its radius takes π/2 − z as the geodetic latitude, so z is the
// plain colatitude: seen from a pole, without the ellipsoid's correction.
TAVEX_AZIMUTHAL_CLASS(TPoleConformalAzimuthalProjection, TAzimuthalProjection,
                      TAVEX_AZIMUTHAL_PREPARE double PoleCorrection() const override { return 0; }
                      bool Equidistant() const override { return false; } double Fk = 1; double Fe = 0;)
// Stereographic on the sphere of radius N(pole latitude)·k0, with
// k0 = cos²(z0/2) = (1 + sin φ0)/2 so that the almucantar z0 = 90° − φ0 keeps
// its length.
TAVEX_AZIMUTHAL_CLASS(TEllipsoidConformalAzimuthalProjection, TAzimuthalProjection,
                      TAVEX_AZIMUTHAL_PREPARE bool Equidistant() const override { return false; } double FConst = 0;)
TAVEX_AZIMUTHAL_CLASS(TSphereConformalAzimuthalProjection, TAzimuthalProjection, )
// Lambert's equal-area, ρ = 2R·k·sin(z/2): the spherical form only; PROJ's
// laea on an ellipsoid goes through the authalic latitude instead.
TAVEX_AZIMUTHAL_CLASS(TAuthalicAzimuthalProjection, TAzimuthalProjection, protected : double Fk = 1;)
TAVEX_AZIMUTHAL_CLASS(TAuthalic1AzimuthalProjection, TAuthalicAzimuthalProjection, TAVEX_AZIMUTHAL_PREPARE)
// ρ = R·tan z, held at 45°.
TAVEX_AZIMUTHAL_CLASS(TGnomonicAzimuthalProjection, TAzimuthalProjection, )
TAVEX_AZIMUTHAL_CLASS(TStereographicAzimuthalProjection, TAzimuthalProjection, )
// ρ = R·sin z: the spherical form only; PROJ's ortho has an ellipsoidal one.
TAVEX_AZIMUTHAL_CLASS(TOrthographicAzimuthalProjection, TAzimuthalProjection, )
// La Hire's perspective, from 1 + sin 45° radii beyond the far side.
TAVEX_AZIMUTHAL_CLASS(TLairAzimuthalProjection, TAzimuthalProjection, )

#undef TAVEX_AZIMUTHAL_CLASS
#undef TAVEX_AZIMUTHAL_PREPARE

// Conformal for rounded territories, with a formula of its own (no pole
// point, no rotation): true to scale where the middle meridian and parallel
// cross.
class TOvalConformalAzimuthalProjection : public TAzimuthalProjection {
  TAVEX_PROJECTION_CLASS()

 public:
  TOvalConformalAzimuthalProjection();
  TModelPoint InverseStart() const override { return {FCentralMeridian, FStandardParallel}; }
  void Project(int32_t PointNumber, const TModelPoint* ModelPoints, TFlatPoint* FlatPoints) override;

 protected:
  bool Equidistant() const override { return false; }
};

}  // namespace tavex
