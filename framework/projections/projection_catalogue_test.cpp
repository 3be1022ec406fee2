/*
 * Checks that the catalogue, the registry and lookup by name agree on the same class descriptors,
 * and that the projection step behaves both with and without a projection. The step is tried alone
 * first, then inside a small transformator whose chain holds nothing else, so the results of the
 * chain can be compared directly with those of the projection.
 */
#include "framework/projections/projection_catalogue.h"

#include <gtest/gtest.h>

#include "framework/projections/affine_projections.h"
#include "framework/projections/projection_ids.h"

namespace tavex {
namespace {

// A transformator whose chain is one projection step.
class TSingleStepTransformator : public TCoordinateTransformator {
 public:
  // Public so that a test can attach a projection after the transformator is built.
  TProjectionTransformationStep Step;
  // The method is const while the list takes pointers to mutable steps, hence the cast. The list
  // receives the address of the member, which is valid only as long as this transformator lives.
  void GetModelFlatSteps(TTransformationStepList& List) const override {
    List.push_back(const_cast<TProjectionTransformationStep*>(&Step));
  }
};

TEST(ProjectionCatalogueTest, RegistryStartsWithTheCatalogueInOrder) {
  const QList<TProjectionClass>& Classes = RegisteredProjectionClasses();
  // Stops the test here if the registry is too short, because the next two lines index it
  // directly.
  ASSERT_GE(Classes.size(), 2);
  EXPECT_EQ(Classes[0], &TAffineProjection::StaticClass());
  EXPECT_EQ(Classes[1], &TRotateProjection::StaticClass());
  for (TProjectionClass Class : ProjectionCatalogue()) {
    // A count of exactly one catches a class that was left out as well as one registered twice.
    // The registry may hold further classes beyond the catalogue.
    EXPECT_EQ(Classes.count(Class), 1) << Class->ClassName.toStdString();
    // Asserted rather than expected, since the next line calls it.
    ASSERT_TRUE(Class->Create);
    // The created object must report the very descriptor it was made from, compared by address and
    // not by name.
    EXPECT_EQ(Class->Create()->ClassType(), Class);
  }
}

TEST(ProjectionCatalogueTest, HoldsTheSeventySevenClassesInOrder) {
  // The adjacent literals join into one string that is split at single spaces, so each piece
  // except the last must end with a space. Without it two names would fuse into one and the size
  // check below would see 76.
  const QStringList Expected = QStringLiteral(
      "TAffineProjection TRotateProjection TCassiniCylinderProjection TTransverseCylinderProjection "
      "TGaussKrugerProjection TWideGaussKrugerProjection TUTMProjection TConformalCylinderProjection "
      "TAuthalicCylinderProjection TIsoCylinderProjection TEquidistantCylinderProjection "
      "TSquareEquidistantCylinderProjection TUrmaevCylinderProjection TWetchCylinderProjection "
      "TBrownCylinderProjection THollCylinderProjection TComboPerspectiveCylinderProjection "
      "TPointSinusoidalIsometricPseudocylinderProjection TLineSinusoidalIsometricPseudocylinderProjection "
      "TKavraiSinusoidalIsometricPseudocylinderProjection TPointEllipticIsometricPseudocylinderProjection "
      "TLineEllipticIsometricPseudocylinderProjection TEkkertEllipticIsometricPseudocylinderProjection "
      "THoyovekIsometricPseudocylinderProjection TComboIsometricPseudocylinderProjection "
      "TCombo1IsometricPseudocylinderProjection TCombo2IsometricPseudocylinderProjection "
      "TKavraiEllipticPseudocylinderProjection TGinzburgPseudocylinderProjection "
      "TUrmaevSinusoidalPseudocylinderProjection TUrmaevPseudocylinderProjection TMichailovPseudocylinderProjection "
      "TTrapezoidPseudocylinderProjection TConformalConicProjection TLambertConformalConicProjection "
      "TConeConformalConicProjection TEquidistortionConformalConicProjection "
      "TEquidistortion1ConformalConicProjection TEquidistortion2ConformalConicProjection "
      "TEquidistortion2RectConformalConicProjection TEquidistortion2OvalConformalConicProjection "
      "TEquidistortion2RhombConformalConicProjection TEquidistortion2MinConformalConicProjection "
      "TAuthalicConicProjection TAuthalic1ConicProjection TAuthalic2ConicProjection TAuthalic3ConicProjection "
      "TEquidistantConicProjection TEquidistant1ConicProjection TEquidistant2ConicProjection "
      "TEquidistant3ConicProjection TEquidistant4ConicProjection TEquidistant5ConicProjection "
      "TPerspectiveConicProjection TBonnPseudoconicProjection THeartPseudoconicProjection "
      "TLagrangePolyconicProjection TSimplePolyconicProjection TModifiedPolyconicProjection "
      "TAuthalicPolyconicProjection TOrthogonalPolyconicProjection TAzimuthalProjection TAzimuthal1Projection "
      "TPoleConformalAzimuthalProjection TOvalConformalAzimuthalProjection "
      "TEllipsoidConformalAzimuthalProjection TSphereConformalAzimuthalProjection "
      "TAuthalicAzimuthalProjection TAuthalic1AzimuthalProjection TGnomonicAzimuthalProjection "
      "TStereographicAzimuthalProjection TOrthographicAzimuthalProjection TLairAzimuthalProjection "
      "TVihelPseudoazimuthalProjection TGinzburgPseudoazimuthalProjection TGinzburg1PseudoazimuthalProjection "
      "TAnamorphousProjection").split(QLatin1Char(' '));
  // Guards the expected list itself, before it is used to judge the catalogue.
  ASSERT_EQ(Expected.size(), 77);
  QStringList Names;
  for (TProjectionClass Class : ProjectionCatalogue()) {
    Names.append(Class->ClassName);
    // Looking the name up must lead back to the same descriptor, so two classes sharing a name
    // would fail here.
    EXPECT_EQ(FindProjectionClass(Class->ClassName), Class);
  }
  // Compares names, order and length in one go.
  EXPECT_EQ(Names, Expected);
}

TEST(ProjectionCatalogueTest, StepWithoutProjectionCopiesAndHashesToNull) {
  TProjectionTransformationStep Step;
  EXPECT_FALSE(Step.IsAffine());
  EXPECT_TRUE(Step.CalcHash().IsNull());
  // Dest starts zeroed, so finding 4 in the second point shows that the forward call wrote both
  // points.
  TDoublePoint Source[2] = {{1, 2}, {3, 4}}, Dest[2] = {};
  Step.ModelToFlat(2, Source, Dest);
  EXPECT_EQ(Dest[1].Y, 4);
  Step.FlatToModel(2, Source, Dest);
  EXPECT_EQ(Dest[0].X, 1);
}

TEST(ProjectionCatalogueTest, StepInATransformatorIsNeverAffine) {
  // Must come before the projection is constructed, because new projections start with the
  // remembered defaults, which are shared by the whole program.
  ResetProjectionDefaults();
  TAffineProjection Projection;  // the identity, yet not affine as a step
  Projection.SetOriginX(100);
  Projection.UpdateBackMatrix();
  TSingleStepTransformator T;
  T.Step.SetProjection(&Projection);
  EXPECT_FALSE(T.IsAffine());
  // With a single step in the chain, the hash of the chain is the hash of the projection itself.
  EXPECT_EQ(T.CalcModelFlatHash(), Projection.CalcHash());
  // The origin is subtracted going to flat, 150 - 100 = 50, and added again on the way back.
  EXPECT_DOUBLE_EQ(T.PointModelToFlat({150, 0}).X, 50);
  EXPECT_DOUBLE_EQ(T.PointFlatToModel({50, 0}).X, 150);
  // The hash follows the origin.
  const TGUID Before = T.CalcModelFlatHash();
  // Only the projection is touched; the step keeps a pointer to it, so the transformator sees the
  // change unprompted.
  Projection.SetOriginX(200);
  EXPECT_NE(T.CalcModelFlatHash(), Before);
}

}  // namespace
}  // namespace tavex
