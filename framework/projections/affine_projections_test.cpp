/*
 * Checks the affine and rotation projections through the property page, filled in by
 * EnterAffineValue, and through their direct setters. A value entered on the page also updates the
 * back matrix, while a cell setter changes one item and leaves the back matrix as it was.
 * Projections remember their last entered matrix and angle as defaults for the next object, and
 * the fixture resets this shared state around each test.
 */
#include "framework/projections/affine_projections.h"

#include <gtest/gtest.h>

#include <cmath>

#include "controls/properties/number_kinds.h"
#include "core/geometry/numeric.h"
#include "controls/properties/point_kinds.h"
#include "controls/properties/properties.h"
#include "controls/properties/property.h"
#include "framework/projections/projection_ids.h"
#include "framework/streams/property_stream.h"

namespace tavex {
namespace {

class AffineProjectionTest : public ::testing::Test {
 protected:
  // The defaults live outside the projection objects, so a matrix remembered in one test would
  // otherwise be the starting matrix of the next.
  void SetUp() override { ResetProjectionDefaults(); }
  void TearDown() override { ResetProjectionDefaults(); }
};

// Enters a value in the page row of Id, as the inspector does.
void EnterAffineValue(TProjection& P, int32_t Id, double Value) {
  // Row points into this page, so Rows has to live until SetProperty has read the value.
  TRootProperties Rows;
  P.GetProperties(&Rows, nullptr);
  // A heading may carry the id of its value row; the value row is wanted.
  TProperty* Row = Rows.Find(
      [Id](TProperty* Candidate, void*) {
        return Candidate->Id() == Id &&
               (dynamic_cast<TPropertyAngle*>(Candidate) || dynamic_cast<TPropertyDouble*>(Candidate));
      },
      nullptr, true);
  // A fatal assertion leaves only this helper; the calling test goes on without the value.
  ASSERT_NE(Row, nullptr) << Id;
  // Angle rows take radians although TRotateProjection keeps degrees: entering M_PI / 2 gives
  // Angle() = 90.
  if (auto* Angle = dynamic_cast<TPropertyAngle*>(Row)) Angle->SetRadians(Value);
  else if (auto* Number = dynamic_cast<TPropertyDouble*>(Row)) Number->SetValue(Value);
  else FAIL() << "row of an unexpected kind";
  P.SetProperty(Row);
}

TEST_F(AffineProjectionTest, ClassAnswers) {
  const TProjectionClassDesc& A = TAffineProjection::StaticClass();
  const TProjectionClassDesc& R = TRotateProjection::StaticClass();
  EXPECT_EQ(A.GetName(), QStringLiteral("Общее преобразование"));
  EXPECT_EQ(R.GetName(), QStringLiteral("Поворот и сдвиг"));
  EXPECT_EQ(R.GetDescription(), QStringLiteral("Поворот и сдвиг системы координат."));
  EXPECT_EQ(A.GetImageIndex(), 1491);
  EXPECT_EQ(A.ProjectionClass, QStringLiteral("афинное преобразование"));
  EXPECT_EQ(R.ProjectionType, QStringLiteral("общая"));
  EXPECT_EQ(A.GetFlatUnit(muMeters), muUnknown);
  EXPECT_TRUE(R.InheritsFrom(&TCustomAffineProjection::StaticClass()));
  EXPECT_FALSE(R.InheritsFrom(&A));
}

TEST_F(AffineProjectionTest, OriginIsTheModelPositionOfTheFlatOrigin) {
  TAffineProjection P;
  EXPECT_EQ(P.PointProject({150, 80}).X, 150);  // identity at start
  EnterAffineValue(P, ProjectionIds().OriginX, 100);
  EnterAffineValue(P, ProjectionIds().OriginY, 50);
  // With the identity and the third column (100, 50), Project subtracts the origin: 150 − 100 = 50
  // and 80 − 50 = 30.
  const TFlatPoint F = P.PointProject({150, 80});
  EXPECT_DOUBLE_EQ(F.X, 50);
  EXPECT_DOUBLE_EQ(F.Y, 30);
  const TModelPoint M = P.PointUnproject({50, 30});
  EXPECT_DOUBLE_EQ(M.X, 150);
  EXPECT_DOUBLE_EQ(M.Y, 80);
  // The entered origin is remembered for the next projection.
  EXPECT_EQ(TAffineProjection().OriginX(), 100);
  // Without the reset the next projection would start from the origin entered above instead of the
  // identity.
  ResetProjectionDefaults();
  const TFlatRect World = TAffineProjection().GetFlatExtent(EmptyModelRect);
  EXPECT_EQ(World.Xmin, -180);
  EXPECT_EQ(World.Ymax, 90);
}

TEST_F(AffineProjectionTest, RotationByNinetyDegrees) {
  TRotateProjection P;
  EnterAffineValue(P, ProjectionIds().Angle, M_PI / 2);
  EXPECT_DOUBLE_EQ(P.Angle(), 90);
  // M_PI / 2 is rounded, so its cosine is about 6e-17 and needs a tolerance, while the sine rounds
  // to exactly 1.
  EXPECT_NEAR(P.P11(), 0, 1e-16);
  EXPECT_EQ(P.P21(), 1);
  EXPECT_EQ(P.P12(), -1);
  // The first column of P is (cos, sin) = (0, 1), so flat (1, 0) lands on model (0, 1), and
  // Project must undo that.
  const TModelPoint M = P.PointUnproject({1, 0});
  EXPECT_NEAR(M.X, 0, 1e-15);
  EXPECT_NEAR(M.Y, 1, 1e-15);
  const TFlatPoint F = P.PointProject({0, 1});
  EXPECT_NEAR(F.X, 1, 1e-15);
  EXPECT_NEAR(F.Y, 0, 1e-15);
}

TEST_F(AffineProjectionTest, EnteredAngleBecomesTheNextMatrix) {
  TRotateProjection R;
  EnterAffineValue(R, ProjectionIds().Angle, 30 * M_PI / 180);
  // The remembered matrix is shared by both classes: cos 30° goes to the diagonal, sin 30° = 0.5
  // to P21 and −0.5 to P12.
  TAffineProjection A;
  EXPECT_NEAR(A.P11(), std::cos(M_PI / 6), 1e-15);
  EXPECT_NEAR(A.P22(), std::cos(M_PI / 6), 1e-15);
  EXPECT_NEAR(A.P21(), 0.5, 1e-15);
  EXPECT_NEAR(A.P12(), -0.5, 1e-15);
  EXPECT_NEAR(TRotateProjection().Angle(), 30, 1e-12);
}

TEST_F(AffineProjectionTest, PerspectiveDivisionByTheThirdRow) {
  TAffineProjection P;
  EnterAffineValue(P, ProjectionIds().P31, 0.001);
  // w = 0.001 · 1000 + 1 = 2, so X = 1000 / 2 = 500.
  const TModelPoint Half = P.PointUnproject({1000, 0});
  EXPECT_DOUBLE_EQ(Half.X, 500);
  EXPECT_DOUBLE_EQ(Half.Y, 0);
  // Here 0.001 · (−1000) + 1 = 0, and the numerators come back undivided instead of as infinities.
  const TModelPoint Undivided = P.PointUnproject({-1000, 0});  // w = 0
  EXPECT_DOUBLE_EQ(Undivided.X, -1000);
  EXPECT_DOUBLE_EQ(Undivided.Y, 0);
  const TFlatPoint Back = P.PointProject({500, 0});
  EXPECT_NEAR(Back.X, 1000, 1e-9);
}

TEST_F(AffineProjectionTest, BothDirectionsInvertEachOtherWhateverP33) {
  TAffineProjection P;
  const TProjectionPropertyIds& I = ProjectionIds();
  EnterAffineValue(P, I.P11, 2);
  EnterAffineValue(P, I.P12, 0.5);
  EnterAffineValue(P, I.P21, -0.25);
  EnterAffineValue(P, I.P32, 0.0001);
  EnterAffineValue(P, I.P33, 2);
  EnterAffineValue(P, I.OriginX, 100);
  EnterAffineValue(P, I.OriginY, -40);
  // The determinant is 4.2555, so P is regular. For (10, 20) w = 0.0001 · 20 + 2 = 2.002: the
  // divisor varies from point to point, and the inverse has to cover the whole 3 × 3 matrix.
  for (const TFlatPoint& F : {TFlatPoint{0, 0}, TFlatPoint{10, 20}, TFlatPoint{-300, 45}}) {
    const TFlatPoint Again = P.PointProject(P.PointUnproject(F));
    EXPECT_NEAR(Again.X, F.X, 1e-9);
    EXPECT_NEAR(Again.Y, F.Y, 1e-9);
  }
  // The origin enters as P's third column, not scaled by P33.
  const TModelPoint Origin = P.PointUnproject({0, 0});
  // At the flat origin w = P33 = 2, so the column (100, −40) gives (50, −20).
  EXPECT_DOUBLE_EQ(Origin.X, 50);
  EXPECT_DOUBLE_EQ(Origin.Y, -20);
}

TEST_F(AffineProjectionTest, SingularMatrixFailsAtUse) {
  TAffineProjection P;
  EnterAffineValue(P, ProjectionIds().P11, 0);  // det = 0, still enterable
  EXPECT_FALSE(P.HasBackMatrix());
  TModelPoint Points[1] = {{1, 2}};
  // One array is both input and output, so the unchanged X afterwards shows that Project raises
  // before it writes the point.
  EXPECT_THROW(P.Project(1, Points, Points), EProjectionError);
  EXPECT_EQ(Points[0].X, 1);
  EnterAffineValue(P, ProjectionIds().P12, 1);
  EnterAffineValue(P, ProjectionIds().P21, 1);
  EnterAffineValue(P, ProjectionIds().P22, 0);  // the swap of the axes: regular again
  EXPECT_TRUE(P.HasBackMatrix());
  const TFlatPoint F = P.PointProject({1, 2});
  EXPECT_DOUBLE_EQ(F.X, 2);
  EXPECT_DOUBLE_EQ(F.Y, 1);
  // Written cell by cell without the page: the check at use still holds.
  P.SetP12(0);
  // The setter does not recompute the back matrix, which was valid a moment ago, so Project has to
  // notice the change in P itself: with P12 = 0 the determinant is 0 again.
  EXPECT_THROW(P.PointProject({1, 2}), EProjectionError);
}

TEST_F(AffineProjectionTest, MainScale) {
  TAffineProjection P;
  P.SetP11(2);
  P.SetP22(8);
  // sqrt(2 · 8) = 4; a zero P33 below must not be divided by and leaves the scale alone.
  EXPECT_DOUBLE_EQ(P.GetMainScale(), 4);
  P.SetP33(0);
  EXPECT_DOUBLE_EQ(P.GetMainScale(), 4);
  EXPECT_DOUBLE_EQ(P.GetVertScaleAt({1, 1}), 4);
  P.SetP22(-8);
  // The product is now −16, which has no real root, so the call raises instead of returning NaN.
  EXPECT_THROW(P.GetMainScale(), EMathError);
}

TEST_F(AffineProjectionTest, StoredItems) {
  auto Identity = CreatePropertyStreamInMemory(QString());
  TAffineProjection().SaveTo(Identity.get());
  // Items equal to their defaults are not written, so the identity stores nothing.
  EXPECT_EQ(Identity->Count(), 0);

  TRotateProjection R;
  R.SetAngle(45);
  auto Stream = CreatePropertyStreamInMemory(QString());
  R.SaveTo(Stream.get());
  for (const char* Name : {"P11", "P12", "P21", "P22", "Angle"})
    EXPECT_TRUE(Stream->ItemExists(QString::fromLatin1(Name))) << Name;
  for (const char* Name : {"P31", "P32", "P33", "OriginX", "OriginY"})
    EXPECT_FALSE(Stream->ItemExists(QString::fromLatin1(Name))) << Name;
  EXPECT_EQ(Stream->ReadDouble(QStringLiteral("Angle"), 0), 45);
  EXPECT_EQ(Stream->Count(), 5);

  // A copy of an affine projection with an origin converts alike.
  ResetProjectionDefaults();
  // SetAngle made the 45° rotation the default matrix; after the reset A starts from the identity.
  TAffineProjection A;
  A.SetP11(3);
  A.SetOriginX(1000);
  // Needed after the cell setters to bring the back matrix in line with P. The copy then gives
  // (1300 − 1000) / 3 = 100.
  A.UpdateBackMatrix();
  std::unique_ptr<TProjection> Copy = A.Copy();
  EXPECT_DOUBLE_EQ(Copy->PointProject({1300, 0}).X, 100);
  EXPECT_TRUE(Copy->IsEqualTo(&A));

  // The defaults were reset after R got its angle, so 45 must come from R itself. The inverse
  // rotation takes (0, 1) to X = sin 45° = sqrt(0.5).
  std::unique_ptr<TProjection> Rotated = R.Copy();
  EXPECT_EQ(static_cast<TRotateProjection*>(Rotated.get())->Angle(), 45);
  EXPECT_NEAR(Rotated->PointProject({0, 1}).X, std::sqrt(0.5), 1e-15);
}

TEST_F(AffineProjectionTest, Pages) {
  TAffineProjection A;
  TRootProperties Rows;
  A.GetProperties(&Rows, nullptr);
  ASSERT_EQ(Rows.Count(), 1);
  EXPECT_EQ(Rows[0]->Name(), QStringLiteral("Матрица преобразования"));
  TProperties* Cells = Rows[0]->SubProperties();
  ASSERT_EQ(Cells->Count(), 9);
  // Cells run row by row, P[r,c] at 3(r − 1) + (c − 1), so index 2 is P[1,3], which is the X of
  // the origin and carries its id.
  EXPECT_EQ((*Cells)[2]->Name(), QStringLiteral("P[1,3]"));
  EXPECT_EQ((*Cells)[2]->Id(), ProjectionIds().OriginX);
  EXPECT_EQ((*Cells)[8]->Name(), QStringLiteral("P[3,3]"));
  EXPECT_EQ((*Cells)[8]->AsDouble(), 1);

  TRotateProjection R;
  TRootProperties RotateRows;
  R.GetProperties(&RotateRows, nullptr);
  ASSERT_EQ(RotateRows.Count(), 2);
  EXPECT_EQ(RotateRows[0]->Name(), QStringLiteral("Начало координат"));
  EXPECT_EQ(RotateRows[1]->Name(), QStringLiteral("Вращение"));
  EXPECT_EQ(RotateRows[1]->Id(), ProjectionIds().Angle);
  EXPECT_EQ((*RotateRows[1]->SubProperties())[0]->Name(), QStringLiteral("Угол поворота"));
}

}  // namespace
}  // namespace tavex
