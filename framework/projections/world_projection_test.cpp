/*
 * Exercises the world projection base through small subclasses: a spherical Mollweide that leaves
 * the inverse to the numeric search, a linear one that logs the points it receives, and one with
 * its parameter flags on. Page edits travel the route the inspector uses: GetProperties builds
 * rows, a row is changed, and SetProperty takes the value back into the projection. That last step
 * also updates defaults kept outside the objects, which later constructors read, so the fixture
 * resets them around each test. The remaining checks cover stored items, surface validation,
 * extent sampling, longitude reduction and the inverse, whose forward formula is first compared
 * with PROJ.
 */
#include "framework/projections/world_projection.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <cmath>

#include "controls/properties/combo_kinds.h"
#include "controls/properties/number_kinds.h"
#include "controls/properties/point_kinds.h"
#include "controls/properties/properties.h"
#include "controls/properties/property.h"
#include "framework/projections/projection_ids.h"
#include "framework/projections/test_support.h"
#include "framework/projections/reference_surfaces.h"
#include "framework/streams/property_stream.h"

namespace tavex {
namespace {

constexpr double kWorldTestDegree = M_PI / 180;

// Spherical Mollweide (no inverse of its own), as a family class would
// write it: the sphere checked first, the origin added.
class TMollweideTestProjection : public TWorldProjection {
 public:
  // Project reads FSphere and FCentralMeridian, so both are declared as used. The flags start off
  // in the base and the setters work regardless of them.
  TMollweideTestProjection() {
    FSphereUse = true;
    FCentralMeridianUse = true;
  }
  // Counts calls, not points, and counts before the sphere is checked, so a call that raises is
  // included too.
  int Calls = 0;
  void Project(int32_t PointNumber, const TModelPoint* ModelPoints, TFlatPoint* FlatPoints) override {
    ++Calls;
    CheckSphere();
    for (int32_t I = 0; I < PointNumber; ++I) {
      const double Phi = ModelPoints[I].Y * kWorldTestDegree;
      // The remainder lies within ±180°, so longitudes are measured the short way round: with the
      // meridian at 39, −150 gives −189, which becomes 171.
      const double DLambda = std::remainder(ModelPoints[I].X - FCentralMeridian, 360) * kWorldTestDegree;
      double Theta = Phi;
      // At a pole Theta equals Phi already, and the divisor 2 + 2·cos(2·Theta) falls to zero
      // there, so the iteration is skipped.
      if (std::fabs(std::fabs(Phi) - M_PI / 2) > 1e-12) {
        // Newton's method on 2θ + sin 2θ = π·sin φ, starting from θ = φ. Convergence slows towards
        // the poles, where the slope nearly vanishes, hence the generous cap of 50 steps.
        for (int K = 0; K < 50; ++K) {
          const double Delta = (2 * Theta + std::sin(2 * Theta) - M_PI * std::sin(Phi)) / (2 + 2 * std::cos(2 * Theta));
          Theta -= Delta;
          if (std::fabs(Delta) < 1e-15) break;
        }
      }
      // On the equator at ±180° from the meridian this reaches 2√2·R, about 18.02 million metres
      // for R = 6370997; at the poles Y is ±√2·R, about 9.01 million.
      FlatPoints[I] = {FSphere * 2 * M_SQRT2 / M_PI * DLambda * std::cos(Theta) + OriginX(),
                       FSphere * M_SQRT2 * std::sin(Theta) + OriginY()};
    }
  }
};

// Records the points it is asked to project.
class TRecordingWorldProjection : public TWorldProjection {
 public:
  std::vector<TModelPoint> Seen;
  double Width = 360;  // flat units across the world
  // With Width at 360 the image equals the model point, so a flat extent can be read directly as
  // the model rectangle that was sampled.
  void Project(int32_t PointNumber, const TModelPoint* ModelPoints, TFlatPoint* FlatPoints) override {
    for (int32_t I = 0; I < PointNumber; ++I) {
      Seen.push_back(ModelPoints[I]);
      FlatPoints[I] = {ModelPoints[I].X * Width / 360, ModelPoints[I].Y};
    }
  }
};

// Every use flag on, for the page and the stored items.
class TAllParametersProjection : public TWorldProjection {
 public:
  // Sphere chooses which reference surface the class works on: false leaves the ellipsoid chooser
  // on the page, true gives the sphere chooser instead.
  explicit TAllParametersProjection(bool Sphere = false) {
    FSphereUse = Sphere;
    FPolarRadiusUse = FStandardParallelUse = FStandardParallelsUse = FCentralMeridianUse = FScaleFactorUse =
        FRotationUse = FKsUse = FPoleUse = true;
  }
};

class WorldProjectionTest : public ::testing::Test {
 protected:
  // The reset runs before the test as well as after it, so neither an earlier edit nor one made
  // here can change the starting values another test expects.
  void SetUp() override { ResetProjectionDefaults(); }
  void TearDown() override { ResetProjectionDefaults(); }
};

void ExpectWorldPoint(const TModelPoint& P, double X, double Y) {
  EXPECT_EQ(P.X, X);
  EXPECT_EQ(P.Y, Y);
}

// Gives null when the page has no row with this id, which the plain projection's test relies on.
TProperty* FindWorldRow(TProperties& Rows, int32_t Id) { return Rows.Find(Id, 0, 0, 0, nullptr, false, true); }

// The user picks an item of a chooser row, as the inspector does.
void ChooseWorldItem(TWorldProjection& P, int32_t Id, int32_t Index) {
  TRootProperties Rows;
  P.GetProperties(&Rows, nullptr);
  auto* Row = dynamic_cast<TPropertyIntCombo*>(FindWorldRow(Rows, Id));
  // A failed ASSERT leaves only this helper; the calling test goes on with its projection
  // unchanged.
  ASSERT_NE(Row, nullptr);
  Row->SetValue(Index);
  P.SetProperty(Row);
}

TEST_F(WorldProjectionTest, ClassAnswersAndDefaults) {
  const TProjectionClassDesc& C = TWorldProjection::StaticClass();
  EXPECT_EQ(C.ProjectionClass, QStringLiteral("проекция карты мира"));
  EXPECT_EQ(C.ProjectionType, QStringLiteral("нестандартная"));
  EXPECT_EQ(C.ProjectionProps, QStringLiteral("произвольная"));
  EXPECT_EQ(C.MapUnit, muDegrees);
  // Model coordinates are in degrees, yet the flat unit is metres even when kilometres are passed
  // in.
  EXPECT_EQ(C.GetFlatUnit(muKilometers), muMeters);
  EXPECT_TRUE(C.HasPreview);
  EXPECT_TRUE(C.InheritsFrom(&TProjection::StaticClass()));

  TWorldProjection P;
  EXPECT_EQ(P.EllipsoidA(), 6370997);
  EXPECT_EQ(P.Sphere(), 6370997);
  EXPECT_EQ(P.StandardParallel1(), 10);
  EXPECT_EQ(P.StandardParallel2(), 80);
  EXPECT_EQ(P.K2(), 2);
  EXPECT_EQ(P.FlatExtentMode(), fem256Sides);
  EXPECT_EQ(P.GetDomainModelRect(0).Xmin, -180);
  EXPECT_EQ(P.GetDomainModelRect(0).Ymax, 90);
}

TEST_F(WorldProjectionTest, ChosenEllipsoidStartsTheNextProjection) {
  TAllParametersProjection First;
  ChooseWorldItem(First, ProjectionIds().EllipsoidType, 9);  // "WGS 84"
  EXPECT_EQ(First.EllipsoidA(), 6378137);
  EXPECT_EQ(First.EllipsoidB(), 6356752.314245);
  // The new object gets the axes from the remembered defaults, which SetProperty updated. Plain
  // setters such as SetEllipsoidA write just the field and would not carry over.
  TWorldProjection Next;
  EXPECT_EQ(Next.EllipsoidA(), 6378137);
  EXPECT_EQ(Next.EllipsoidB(), 6356752.314245);

  // An index out of range changes nothing.
  ChooseWorldItem(First, ProjectionIds().EllipsoidType, 38);
  EXPECT_EQ(First.EllipsoidA(), 6378137);

  TAllParametersProjection OnSphere(true);
  ChooseWorldItem(OnSphere, ProjectionIds().SphereType, 1);
  EXPECT_EQ(OnSphere.Sphere(), 6371000);
  // The radius is remembered even for a class whose sphere flag is off, since the constructor
  // fills the field regardless of the flags.
  EXPECT_EQ(TWorldProjection().Sphere(), 6371000);
}

TEST_F(WorldProjectionTest, ChoosersShowTheFirstMatchingEntry) {
  TAllParametersProjection P;
  ChooseWorldItem(P, ProjectionIds().EllipsoidType, 3);
  EXPECT_EQ(P.EllipsoidIndex(), 3);  // not the user-defined entry 0 with the same axes
  TRootProperties Rows;
  P.GetProperties(&Rows, nullptr);
  EXPECT_EQ(FindWorldRow(Rows, ProjectionIds().EllipsoidType)->AsInteger(), 3);

  // Both axes have to match an entry. Here B is still that of entry 3, no built-in entry has the
  // pair, and the answer falls back to 0.
  P.SetEllipsoidA(6378000);
  EXPECT_EQ(P.EllipsoidIndex(), 0);
  P.SetEllipsoidA(6370997);
  P.SetEllipsoidB(6370997);
  EXPECT_EQ(P.EllipsoidIndex(), 2);
  EXPECT_EQ(ReferenceEllipsoids()[2].Name, QStringLiteral("Номинал. сфера Земли"));

  P.SetSphere(6371000);
  EXPECT_EQ(P.SphereIndex(), 1);
  P.SetSphere(6378245);
  EXPECT_EQ(P.SphereIndex(), 0);
}

TEST_F(WorldProjectionTest, PageShowsTheUsedParametersInRadians) {
  TAllParametersProjection P;
  P.SetCentralMeridian(39);
  TRootProperties Rows;
  P.GetProperties(&Rows, nullptr);
  const TProjectionPropertyIds& I = ProjectionIds();
  QStringList Sections;
  // Only the top-level sections are counted here; the single parameters sit inside them and are
  // reached through Find.
  for (int32_t K = 0; K < Rows.Count(); ++K) Sections << Rows[K]->Name();
  EXPECT_EQ(Sections, (QStringList{"Начало координат", "Референц-эллипсоид", "Координаты нового полюса",
                                   "Параметры проекции", "Управляющие коэффициенты"}));
  auto* Meridian = dynamic_cast<TPropertyAngle*>(FindWorldRow(Rows, I.CentralMeridian));
  ASSERT_NE(Meridian, nullptr);
  // The field holds 39 degrees while the row holds about 0.6807 radians.
  EXPECT_DOUBLE_EQ(Meridian->Radians(), 39 * kWorldTestDegree);
  EXPECT_EQ(Meridian->Origin, aoTopCW);
  EXPECT_EQ(Meridian->Range, ar180_180);
  auto* Parallel = dynamic_cast<TPropertyAngle*>(FindWorldRow(Rows, I.StandardParallel2));
  ASSERT_NE(Parallel, nullptr);
  EXPECT_EQ(Parallel->Origin, aoRightCCW);
  EXPECT_EQ(Parallel->Range, ar90_90);

  // An edit in radians is kept in degrees, here and as the next default.
  Meridian->SetRadians(45 * kWorldTestDegree);
  P.SetProperty(Meridian);
  // The value went from degrees to radians and back, so it is compared with a tolerance rather
  // than exactly.
  EXPECT_NEAR(P.CentralMeridian(), 45, 1e-12);
  EXPECT_NEAR(TWorldProjection().CentralMeridian(), 45, 1e-12);

  // A plain world projection shows only the origin and the ellipsoid.
  TWorldProjection Plain;
  TRootProperties PlainRows;
  Plain.GetProperties(&PlainRows, nullptr);
  EXPECT_EQ(PlainRows.Count(), 2);
  EXPECT_EQ(FindWorldRow(PlainRows, I.CentralMeridian), nullptr);
}

TEST_F(WorldProjectionTest, StoredItemsFollowTheUseFlags) {
  TAllParametersProjection P;
  P.SetCentralMeridian(0);
  P.SetScaleFactor(0.9996);
  auto Stream = CreatePropertyStreamInMemory(QString());
  P.SaveTo(Stream.get());
  // A zero meridian is left out although its flag is on, while the sphere is missing because its
  // flag is off.
  EXPECT_FALSE(Stream->ItemExists(QStringLiteral("CentralMeridian")));
  EXPECT_TRUE(Stream->ItemExists(QStringLiteral("ScaleFactor")));
  EXPECT_FALSE(Stream->ItemExists(QStringLiteral("Sphere")));

  // The last entered meridian does not leak into a loaded projection.
  SetProjectionDefault(ProjectionIds().CentralMeridian, 39);
  TAllParametersProjection Loaded;
  EXPECT_EQ(Loaded.CentralMeridian(), 39);
  Loaded.LoadFrom(Stream.get());
  // The stream has no meridian item, so LoadFrom itself has to put 0 in the field; leaving the
  // field alone would keep the 39 set by the constructor.
  EXPECT_EQ(Loaded.CentralMeridian(), 0);
  EXPECT_EQ(Loaded.ScaleFactor(), 0.9996);
  EXPECT_TRUE(Loaded.IsEqualTo(&P));

  // Unused parameters are neither written nor read.
  TWorldProjection Plain;
  Plain.SetCentralMeridian(20);
  auto PlainStream = CreatePropertyStreamInMemory(QString());
  Plain.SaveTo(PlainStream.get());
  // The meridian of 20 is not zero, so only its flag keeps it out. The count also shows that the
  // origin and the ellipsoid leave no item at their starting values.
  EXPECT_EQ(PlainStream->Count(), 0);
}

TEST_F(WorldProjectionTest, SurfaceChecks) {
  TWorldProjection P;
  P.SetEllipsoidA(6370997);
  P.SetEllipsoidB(6370997);
  // Equal axes, a sphere, are accepted. The setters check nothing, so a bad pair is raised only
  // when the check is called.
  EXPECT_NO_THROW(P.CheckEllipsoid());
  P.SetEllipsoidB(0);
  EXPECT_THROW(P.CheckEllipsoid(), EProjectionError);
  // Both axes are positive here, but B is longer than A, which is refused as well.
  P.SetEllipsoidB(6378000);
  P.SetEllipsoidA(6377000);
  try {
    P.CheckEllipsoid();
    FAIL();
  } catch (const EProjectionError& E) {
    EXPECT_EQ(E.Message(), QStringLiteral("Параметры референц-эллипсоида заданы неверно"));
  }
  P.SetSphere(0);
  EXPECT_THROW(P.CheckSphere(), EProjectionError);
}

TEST_F(WorldProjectionTest, FlatExtentModesSampleTheRectangle) {
  TRecordingWorldProjection P;
  P.SetFlatExtentMode(fem4Corners);
  P.GetFlatExtent(ModelRect(10, 40, 20, 50));
  ASSERT_EQ(P.Seen.size(), 4u);
  // The corners run counterclockwise from the lower left one, and their coordinates must arrive
  // exactly, without rounding.
  ExpectWorldPoint(P.Seen[0], 10, 40);
  ExpectWorldPoint(P.Seen[1], 20, 40);
  ExpectWorldPoint(P.Seen[2], 20, 50);
  ExpectWorldPoint(P.Seen[3], 10, 50);

  // Seen keeps growing across calls, so it is emptied before each mode to make the count belong to
  // that mode alone.
  P.Seen.clear();
  P.SetFlatExtentMode(fem8Edges);
  P.GetFlatExtent(ModelRect(10, 40, 20, 50));
  ASSERT_EQ(P.Seen.size(), 8u);
  // The second point is the middle of the lower edge: (10 + 20) / 2 = 15 at latitude 40.
  ExpectWorldPoint(P.Seen[1], 15, 40);

  P.Seen.clear();
  P.SetFlatExtentMode(fem256Matrix);
  const TFlatRect R = P.GetFlatExtent(ModelRect(10, 40, 20, 50));
  EXPECT_EQ(P.Seen.size(), 256u);
  EXPECT_EQ(R.Ymax, 50);  // the top edge is among the points
  EXPECT_EQ(R.Xmax, 20);

  P.Seen.clear();
  P.SetFlatExtentMode(fem256Sides);
  // An empty rectangle stands for the whole world, so the extent runs out to −180 and 90.
  const TFlatRect World = P.GetFlatExtent(EmptyModelRect);
  EXPECT_EQ(P.Seen.size(), 256u);
  EXPECT_EQ(World.Xmin, -180);
  EXPECT_EQ(World.Ymax, 90);

  P.Width = 40000000;
  // 360 degrees over 40000000 flat units is 0.000009 degrees per unit.
  EXPECT_NEAR(P.GetMainScale(), 0.000009, 1e-18);
  EXPECT_NEAR(P.GetScaleAt({10, 10}), 0.000009, 1e-18);
}

// Longitudes within ±180° stay as they are, both edges included; beyond,
// they move by whole turns into [−180°, 180°).
TEST_F(WorldProjectionTest, LongitudesAreReducedAcrossThe180thMeridian) {
  // 540 gives floor(720 / 360) = 2 turns and becomes −180, whereas 180 itself is inside the range
  // and stays. −540.5 gives floor(−360.5 / 360) = −2, so two turns are added: 179.5.
  const struct {
    double In, Out;
  } Cases[] = {{0, 0},         {179.99, 179.99}, {180, 180},   {-180, -180},    {180.01, -179.99},
               {-356.99, 3.01}, {356.99, -3.01},  {540, -180}, {-540.5, 179.5}, {720, 0}};
  for (const auto& C : Cases) EXPECT_NEAR(ReduceLongitude(C.In), C.Out, 1e-12) << C.In;
  // −179.99 − 177 = −356.99, and one added turn makes it 3.01: the point lies just east of the
  // meridian.
  EXPECT_NEAR(LongitudeFromMeridian(-179.99, 177), 3.01, 1e-12);
  EXPECT_NEAR(LongitudeFromMeridian(179.99, -177), -3.01, 1e-12);
  EXPECT_TRUE(std::isnan(ReduceLongitude(NAN)));
  // Without the early return infinity would be subtracted from infinity and come back as NaN.
  EXPECT_EQ(ReduceLongitude(HUGE_VAL), HUGE_VAL);  // left to the caller's clamp
}

TEST_F(WorldProjectionTest, NumericInverseReturnsWithinAMillimetre) {
  TAVEX_REQUIRE_PEER("proj", "proj-bin");
  TMollweideTestProjection P;
  P.SetCentralMeridian(39);
  P.SetOriginX(500000);
  const TModelPoint Moscow{37.5, 55.75};
  const TModelPoint Back = P.PointUnproject(P.PointProject(Moscow));
  const TFlatPoint Image = P.PointProject(Back), Expected = P.PointProject(Moscow);
  EXPECT_LT(std::hypot(Image.X - Expected.X, Image.Y - Expected.Y), 1e-3);
  // 1e-8 degrees is about 1.1 mm on this sphere, the same order as the flat tolerance above.
  EXPECT_NEAR(Back.X, 37.5, 1e-8);
  EXPECT_NEAR(Back.Y, 55.75, 1e-8);

  // Across the map, on this side of the seam opposite the central meridian
  // (the inverse keeps longitudes within ±180°); the test projection is
  // checked against PROJ first.
  const QList<TModelPoint> Points = {{0, 0},     {39, 0},     {-140, 10},  {179.5, -45}, {100, 80},
                                     {-30, -85}, {39.1, 0.2}, {60, -60.5}, {-130, 89},   {0.5, 30}};
  // The radius given to PROJ is the default one, since this test never sets the sphere; the
  // meridian and the false easting repeat the setters above.
  const std::vector<TFlatPoint> Peer =
      ProjPeer({"+proj=moll", "+R=6370997", "+lon_0=39", "+x_0=500000"}, {Points.begin(), Points.end()});
  ASSERT_EQ(Peer.size(), size_t(Points.size()));
  // The seam lies at 39 − 180 = −141, so the point at −140 is one degree inside it.
  for (int I = 0; I < Points.size(); ++I) {
    const TFlatPoint F = P.PointProject(Points[I]);
    EXPECT_NEAR(F.X, Peer[I].X, 1e-3) << I;
    EXPECT_NEAR(F.Y, Peer[I].Y, 1e-3) << I;
    // The images are compared, not the degrees: near a pole, as at latitude 89, a tiny flat shift
    // is a large change of longitude.
    const TFlatPoint Again = P.PointProject(P.PointUnproject(F));
    EXPECT_LT(std::hypot(Again.X - F.X, Again.Y - F.Y), 1e-3) << "point " << I;
  }
}

TEST_F(WorldProjectionTest, NumericInverseRaisesWhatItCannotReach) {
  TMollweideTestProjection P;
  P.SetCentralMeridian(39);
  P.SetSphere(0);  // every Project raises
  EXPECT_THROW(P.PointUnproject({1e6, 1e6}), EProjectionError);

  // Far outside the map: no point maps there, and the search is bounded.
  P.SetSphere(6370997);
  P.Calls = 0;
  // The image reaches about 18 million metres from the centre at most, so 1e9 has no source point
  // and the search must give up with an error.
  EXPECT_THROW(P.PointUnproject({1e9, -1e9}), EProjectionError);
  EXPECT_LT(P.Calls, 101 * 40 * 14 + 19 * 37);

  // Several points in place.
  TFlatPoint Points[2] = {P.PointProject({10, 20}), P.PointProject({-40, -50})};
  // Input and output are the same array, so each flat point has to be read before its answer is
  // written over it.
  P.Unproject(2, Points, Points);
  EXPECT_NEAR(Points[0].X, 10, 1e-8);
  EXPECT_NEAR(Points[1].Y, -50, 1e-8);
}

}  // namespace
}  // namespace tavex
