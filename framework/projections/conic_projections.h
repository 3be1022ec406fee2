#pragma once
// Equal-area, equidistant and perspective conic projections, catalogue
// numbers 44 to 54: x = ρ sin(n·Δλ) + OX, y = P − ρ cos(n·Δλ) + OY with the
// polar radius P and Δλ = λ − λ0, the longitude from the central meridian.
// The classes with two parallels take them through the
// mean-latitude rule of conic_support.h. None has an inverse of its own: the
// numeric one of the world projection serves.

#include "framework/projections/world_projection.h"

namespace tavex {

#define TAVEX_CONIC_CLASS(Class)                                                               \
  class Class : public TWorldProjection {                                                    \
    TAVEX_PROJECTION_CLASS()                                                                 \
                                                                                             \
   public:                                                                                   \
    Class();                                                                                 \
    void Project(int32_t PointNumber, const TModelPoint* ModelPoints, TFlatPoint* FlatPoints) override; \
  };

// On the sphere, n = K1 and ρ = R·√(2(K2 − sin φ)/K1).
TAVEX_CONIC_CLASS(TAuthalicConicProjection)
// Albers-type on the ellipsoid: one standard parallel (n = sin φ0), two
// parallels true to scale, equal distortion on the edge and middle parallels.
TAVEX_CONIC_CLASS(TAuthalic1ConicProjection)
TAVEX_CONIC_CLASS(TAuthalic2ConicProjection)
TAVEX_CONIC_CLASS(TAuthalic3ConicProjection)
// Equidistant along the meridians, ρ = C − s(φ): n and C from K2 and K1,
// from the standard parallel, equal distortion on the edges with n = sin φ0,
// two parallels true to scale, equal distortion on edge and middle
// parallels, and the one keeping the area of the band.
TAVEX_CONIC_CLASS(TEquidistantConicProjection)
TAVEX_CONIC_CLASS(TEquidistant1ConicProjection)
TAVEX_CONIC_CLASS(TEquidistant2ConicProjection)
TAVEX_CONIC_CLASS(TEquidistant3ConicProjection)
TAVEX_CONIC_CLASS(TEquidistant4ConicProjection)
TAVEX_CONIC_CLASS(TEquidistant5ConicProjection)

#undef TAVEX_CONIC_CLASS

// The perspective conic tangent to the standard parallel, seen from a point
// on the axis Distance beyond the centre (the negative image).
class TPerspectiveConicProjection : public TWorldProjection {
  TAVEX_PROJECTION_CLASS()

 public:
  TPerspectiveConicProjection();
  void Project(int32_t PointNumber, const TModelPoint* ModelPoints, TFlatPoint* FlatPoints) override;
  void GetProperties(TProperties* Properties, void* Composition) override;
  void SetProperty(TProperty* Prop) override;
  void SaveTo(TPropertyStream* Stream) override;
  void LoadFrom(TPropertyStream* Stream) override;

  double Distance() const { return FDistance; }
  void SetDistance(double Value) { FDistance = Value; }

 private:
  double FDistance = 10000000;
};

}  // namespace tavex
