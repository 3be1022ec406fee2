/*
 * Lists the built-in projection classes as one flat list of class descriptors, and lets a single
 * projection act as a step in a chain of coordinate transformations. Callers walk the list to find
 * a class by name or identity and create an instance through its descriptor. The step holds a
 * pointer to such an instance and forwards both mapping directions and the hash to it. With no
 * projection set, mapping falls back to the base step and the hash is null.
 */
#include "framework/projections/projection_catalogue.h"

#include "framework/projections/affine_projections.h"
#include "framework/projections/anamorphous_projection.h"
#include "framework/projections/azimuthal_projections.h"
#include "framework/projections/conformal_conic_projections.h"
#include "framework/projections/conic_projections.h"
#include "framework/projections/cylindrical_projections.h"
#include "framework/projections/polyconic_projections.h"
#include "framework/projections/pseudocylindrical_projections.h"

namespace tavex {

// Each call builds a new list, but the entries are addresses of the class descriptors themselves,
// so a class can be compared by pointer, as the tests do. A new class needs its header included
// here, its name at the same position in the expected list of the catalogue test, and either a
// reference case or a stated reason in the reference test.
QList<TProjectionClass> ProjectionCatalogue() {
  // The group headings below are for the reader only: the result carries no grouping, just
  // positions. Moving an entry changes the order callers see, and the tests pin the affine and
  // rotation classes to the first two places of the registry.
  return {
      // Plane transformations
      &TAffineProjection::StaticClass(),
      &TRotateProjection::StaticClass(),
      // Cylindrical
      &TCassiniCylinderProjection::StaticClass(),
      &TTransverseCylinderProjection::StaticClass(),
      &TGaussKrugerProjection::StaticClass(),
      &TWideGaussKrugerProjection::StaticClass(),
      &TUTMProjection::StaticClass(),
      &TConformalCylinderProjection::StaticClass(),
      &TAuthalicCylinderProjection::StaticClass(),
      &TIsoCylinderProjection::StaticClass(),
      &TEquidistantCylinderProjection::StaticClass(),
      &TSquareEquidistantCylinderProjection::StaticClass(),
      &TUrmaevCylinderProjection::StaticClass(),
      &TWetchCylinderProjection::StaticClass(),
      &TBrownCylinderProjection::StaticClass(),
      &THollCylinderProjection::StaticClass(),
      &TComboPerspectiveCylinderProjection::StaticClass(),
      // Pseudocylindrical
      &TPointSinusoidalIsometricPseudocylinderProjection::StaticClass(),
      &TLineSinusoidalIsometricPseudocylinderProjection::StaticClass(),
      &TKavraiSinusoidalIsometricPseudocylinderProjection::StaticClass(),
      &TPointEllipticIsometricPseudocylinderProjection::StaticClass(),
      &TLineEllipticIsometricPseudocylinderProjection::StaticClass(),
      &TEkkertEllipticIsometricPseudocylinderProjection::StaticClass(),
      &THoyovekIsometricPseudocylinderProjection::StaticClass(),
      &TComboIsometricPseudocylinderProjection::StaticClass(),
      &TCombo1IsometricPseudocylinderProjection::StaticClass(),
      &TCombo2IsometricPseudocylinderProjection::StaticClass(),
      &TKavraiEllipticPseudocylinderProjection::StaticClass(),
      &TGinzburgPseudocylinderProjection::StaticClass(),
      &TUrmaevSinusoidalPseudocylinderProjection::StaticClass(),
      &TUrmaevPseudocylinderProjection::StaticClass(),
      &TMichailovPseudocylinderProjection::StaticClass(),
      &TTrapezoidPseudocylinderProjection::StaticClass(),
      // Conformal conic
      &TConformalConicProjection::StaticClass(),
      &TLambertConformalConicProjection::StaticClass(),
      &TConeConformalConicProjection::StaticClass(),
      &TEquidistortionConformalConicProjection::StaticClass(),
      &TEquidistortion1ConformalConicProjection::StaticClass(),
      &TEquidistortion2ConformalConicProjection::StaticClass(),
      &TEquidistortion2RectConformalConicProjection::StaticClass(),
      &TEquidistortion2OvalConformalConicProjection::StaticClass(),
      &TEquidistortion2RhombConformalConicProjection::StaticClass(),
      &TEquidistortion2MinConformalConicProjection::StaticClass(),
      // Equal-area, equidistant and perspective conic
      &TAuthalicConicProjection::StaticClass(),
      &TAuthalic1ConicProjection::StaticClass(),
      &TAuthalic2ConicProjection::StaticClass(),
      &TAuthalic3ConicProjection::StaticClass(),
      &TEquidistantConicProjection::StaticClass(),
      &TEquidistant1ConicProjection::StaticClass(),
      &TEquidistant2ConicProjection::StaticClass(),
      &TEquidistant3ConicProjection::StaticClass(),
      &TEquidistant4ConicProjection::StaticClass(),
      &TEquidistant5ConicProjection::StaticClass(),
      &TPerspectiveConicProjection::StaticClass(),
      // Pseudoconic and polyconic
      &TBonnPseudoconicProjection::StaticClass(),
      &THeartPseudoconicProjection::StaticClass(),
      &TLagrangePolyconicProjection::StaticClass(),
      &TSimplePolyconicProjection::StaticClass(),
      &TModifiedPolyconicProjection::StaticClass(),
      &TAuthalicPolyconicProjection::StaticClass(),
      &TOrthogonalPolyconicProjection::StaticClass(),
      // Azimuthal
      &TAzimuthalProjection::StaticClass(),
      &TAzimuthal1Projection::StaticClass(),
      &TPoleConformalAzimuthalProjection::StaticClass(),
      &TOvalConformalAzimuthalProjection::StaticClass(),
      &TEllipsoidConformalAzimuthalProjection::StaticClass(),
      &TSphereConformalAzimuthalProjection::StaticClass(),
      &TAuthalicAzimuthalProjection::StaticClass(),
      &TAuthalic1AzimuthalProjection::StaticClass(),
      &TGnomonicAzimuthalProjection::StaticClass(),
      &TStereographicAzimuthalProjection::StaticClass(),
      &TOrthographicAzimuthalProjection::StaticClass(),
      &TLairAzimuthalProjection::StaticClass(),
      // Pseudoazimuthal
      &TVihelPseudoazimuthalProjection::StaticClass(),
      &TGinzburgPseudoazimuthalProjection::StaticClass(),
      &TGinzburg1PseudoazimuthalProjection::StaticClass(),
      // Anamorphous
      &TAnamorphousProjection::StaticClass(),
  };
}

// PointNumber is how many points to map, so Source and Dest must each have room for that many. The
// projection is read through the pointer on every call, so it has to outlive its use here, and a
// parameter changed on it takes effect without setting it again.
void TProjectionTransformationStep::ModelToFlat(int32_t PointNumber, const TDoublePoint* Source, TDoublePoint* Dest) {
  // With an affine identity whose X origin is 100, a model X of 150 comes out as 50.
  if (FProjection) FProjection->Project(PointNumber, Source, Dest);
  else TTransformationStep::ModelToFlat(PointNumber, Source, Dest);
}

// The reverse of ModelToFlat: the same affine example takes a flat X of 50 back to 150.
void TProjectionTransformationStep::FlatToModel(int32_t PointNumber, const TDoublePoint* Source, TDoublePoint* Dest) {
  // Both directions test the same pointer, so a step without a projection passes points through
  // each way and a round trip still returns the starting points.
  if (FProjection) FProjection->Unproject(PointNumber, Source, Dest);
  else TTransformationStep::FlatToModel(PointNumber, Source, Dest);
}

// Nothing is cached: the projection is asked each time, so the result follows later changes to its
// parameters, such as a moved origin.
TGUID TProjectionTransformationStep::CalcHash() { return FProjection ? FProjection->CalcHash() : TGUID{}; }

}  // namespace tavex
