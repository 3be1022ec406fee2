#pragma once
// Pseudoconic, polyconic and pseudoazimuthal projections, catalogue numbers
// 55 to 61 and 74 to 76: Bonne's and Stab-Werner's, Lagrange's conformal,
// the simple, a modified simple, an equal-area and the orthogonal polyconic,
// Wiechel's and Ginzburg's two. None has an inverse of its own: the numeric
// one of the world projection serves.

#include "framework/projections/world_projection.h"

namespace tavex {

#define TAVEX_POLYCONIC_CLASS(Class, Parent, Members)                                                  \
  class Class : public Parent {                                                                       \
    TAVEX_PROJECTION_CLASS()                                                                          \
                                                                                                      \
   public:                                                                                            \
    Class();                                                                                          \
    void Project(int32_t PointNumber, const TModelPoint* ModelPoints, TFlatPoint* FlatPoints) override; \
    Members                                                                                           \
  };

// Bonne's equal-area pseudoconic on the ellipsoid.
TAVEX_POLYCONIC_CLASS(TBonnPseudoconicProjection, TWorldProjection, )
// Stab-Werner's heart-shaped: the north pole at the origin.
TAVEX_POLYCONIC_CLASS(THeartPseudoconicProjection, TWorldProjection, )
// Lagrange's conformal polyconic: K1 the scale at the centre, K2 the shape.
TAVEX_POLYCONIC_CLASS(TLagrangePolyconicProjection, TWorldProjection, )
// The simple (American) polyconic, true along the central meridian.
TAVEX_POLYCONIC_CLASS(TSimplePolyconicProjection, TWorldProjection, )
// The modified simple polyconic between the southern and northern parallels.
TAVEX_POLYCONIC_CLASS(TModifiedPolyconicProjection, TWorldProjection, )
TAVEX_POLYCONIC_CLASS(TAuthalicPolyconicProjection, TWorldProjection, )
// The rectangular polyconic: meridians cross the parallels at right angles.
TAVEX_POLYCONIC_CLASS(TOrthogonalPolyconicProjection, TWorldProjection, )
// Wiechel's equal-area pseudoazimuthal, centred on the north pole.
TAVEX_POLYCONIC_CLASS(TVihelPseudoazimuthalProjection, TWorldProjection, )
// Ginzburg's, ρ = b·R·sin(z/b) round the pole point with b = 3 (2 for the
// convex variant), without a hemisphere limit.
TAVEX_POLYCONIC_CLASS(TGinzburgPseudoazimuthalProjection, TWorldProjection, protected : bool FSpherical = false;)

class TGinzburg1PseudoazimuthalProjection : public TGinzburgPseudoazimuthalProjection {
  TAVEX_PROJECTION_CLASS()

 public:
  TGinzburg1PseudoazimuthalProjection();
};

#undef TAVEX_POLYCONIC_CLASS

}  // namespace tavex
