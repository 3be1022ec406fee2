#include "framework/projections/projection_catalogue.h"

#include "framework/projections/affine_projections.h"
#include "framework/projections/cylindrical_projections.h"
#include "framework/projections/pseudocylindrical_projections.h"

namespace tavex {

QList<TProjectionClass> ProjectionCatalogue() {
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
      // The other cartographic families follow here, in their catalogue
      // order: conformal conic, equal-area,
      // equidistant and perspective conic, pseudoconic and polyconic,
      // azimuthal, pseudoazimuthal, anamorphous.
  };
}

void TProjectionTransformationStep::ModelToFlat(int32_t PointNumber, const TDoublePoint* Source, TDoublePoint* Dest) {
  if (FProjection) FProjection->Project(PointNumber, Source, Dest);
  else TTransformationStep::ModelToFlat(PointNumber, Source, Dest);
}

void TProjectionTransformationStep::FlatToModel(int32_t PointNumber, const TDoublePoint* Source, TDoublePoint* Dest) {
  if (FProjection) FProjection->Unproject(PointNumber, Source, Dest);
  else TTransformationStep::FlatToModel(PointNumber, Source, Dest);
}

TGUID TProjectionTransformationStep::CalcHash() { return FProjection ? FProjection->CalcHash() : TGUID{}; }

}  // namespace tavex
