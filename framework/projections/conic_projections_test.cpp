/*
 * Checks the conic classes against PROJ, against the properties that define them and against
 * degenerate input. ConicMake builds a configured projection, ConicGrid supplies sample points,
 * and the tests compare projected images, local scales or round trips with an independent value.
 * Projections travel as TProjection pointers and are cast to TWorldProjection where the polar
 * radius or further setters are needed. Projection defaults are state shared between tests, so the
 * fixture resets them around each one.
 */
#include "framework/projections/conic_projections.h"

#include <gtest/gtest.h>

#include <cmath>

#include "controls/properties/number_kinds.h"
#include "controls/properties/properties.h"
#include "framework/projections/geodesy.h"
#include "framework/projections/projection_ids.h"
#include "framework/projections/test_support.h"
#include "framework/streams/property_stream.h"

namespace tavex {
namespace {

// Has to equal the sphere radius a new projection starts with: EdgeCases compares an unconfigured
// TEquidistantConicProjection with a meridian arc on this radius.
constexpr double kConicR = 6370997;
// The axes, in metres, of the two ellipsoids used below; they must agree with the ellipsoid
// strings passed to PROJ, or the peer comparison measures the ellipsoids instead of the formulas.
constexpr double kConicKrasA = 6378245, kConicKrasB = 6356863.0188;
constexpr double kConicWgsA = 6378137, kConicWgsB = 6356752.314245;

// Crosses seven longitude offsets with the given latitudes, so nine latitudes give 63 points. The
// longitudes are deliberately not reduced: a central meridian of 147° with the offset 120° yields
// 267°, which exercises the reduction across the 180th meridian.
std::vector<TModelPoint> ConicGrid(double CentralMeridian, std::initializer_list<double> Latitudes) {
  std::vector<TModelPoint> Points;
  // The offsets stop at 150°, clear of the cut opposite the central meridian, where the two edges
  // of the map have different images.
  for (double D : {-150.0, -60.0, -20.0, 0.0, 7.5, 45.0, 120.0})
    for (double Lat : Latitudes) Points.push_back({CentralMeridian + D, Lat});
  return Points;
}

// Latitudes on both sides of the equator, denser in the hemisphere of the cone under test. Neither
// list reaches a pole.
const std::initializer_list<double> kNorthernLatitudes = {-80, -45, 0, 20, 35, 45, 55.75, 70, 84};
const std::initializer_list<double> kSouthernLatitudes = {-84, -70, -45, -20, 0, 30, 60, 80};

// Sets the parameters on the concrete class and hands back a TProjection. Classes with one
// parallel read Phi0 and get zeros for Phi1 and Phi2; classes with two take Phi1 and Phi2 and
// mostly leave Phi0 at 45.
template <class T>
std::unique_ptr<TProjection> ConicMake(double A, double B, double CentralMeridian, double Phi1, double Phi2,
                                       double Phi0 = 45) {
  auto P = std::make_unique<T>();
  P->SetEllipsoidA(A);
  P->SetEllipsoidB(B);
  P->SetCentralMeridian(CentralMeridian);
  P->SetStandardParallel1(Phi1);
  P->SetStandardParallel2(Phi2);
  P->SetStandardParallel(Phi0);
  return P;
}

// Builds the PROJ argument list that mirrors ConicMake. A cone with one parallel is requested by
// passing the same latitude as Lat1 and Lat2.
QStringList ConicArguments(const char* Proj, const char* Ellipsoid, double CentralMeridian, double Lat1,
                           double Lat2) {
  // The ellipsoid string may hold two options, as "+a=… +b=…" does, and they have to become
  // separate arguments. Seventeen significant digits carry a double through text without loss.
  return QStringList{QString::fromLatin1(Proj)} + QString::fromLatin1(Ellipsoid).split(' ') +
         QStringList{QStringLiteral("+lon_0=%1").arg(CentralMeridian, 0, 'g', 17),
                     QStringLiteral("+lat_1=%1").arg(Lat1, 0, 'g', 17),
                     QStringLiteral("+lat_2=%1").arg(Lat2, 0, 'g', 17)};
}

// Resets the defaults before a test, so that expected initial values hold, and after it, so that a
// value edited through SetProperty does not reach the next test.
class ConicProjectionTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetProjectionDefaults(); }
  void TearDown() override { ResetProjectionDefaults(); }
};

// The cases pair northern and southern cones, one and two parallels, and both ellipsoids. The
// point that ends a case lies within its band and is the reference for the differences compared.
TEST_F(ConicProjectionTest, AgreeWithProjAeaAndEqdc) {
  TAVEX_REQUIRE_PEER("proj", "proj-bin");
  const char* Krasovsky = "+a=6378245 +b=6356863.0188";
  const char* Wgs = "+ellps=WGS84";
  // The apex sits at the polar radius here and at PROJ's own northing there:
  // both are taken relative to the image of a point of the band.
  const std::vector<TProjPeerCase> Cases = {
      {"equal-area, one parallel at 50°",
       [] { return ConicMake<TAuthalic1ConicProjection>(kConicKrasA, kConicKrasB, 40, 0, 0, 50); },
       ConicArguments("+proj=aea", Krasovsky, 40, 50, 50), ConicGrid(40, kNorthernLatitudes), 1e-3, 1, 0,
       TModelPoint{40, 50}},
      {"equal-area, one parallel at −30°",
       [] { return ConicMake<TAuthalic1ConicProjection>(kConicWgsA, kConicWgsB, -60, 0, 0, -30); },
       ConicArguments("+proj=aea", Wgs, -60, -30, -30), ConicGrid(-60, kSouthernLatitudes), 1e-3, 1, 0,
       TModelPoint{-60, -30}},
      {"equal-area, two parallels 20° to 60°",
       [] { return ConicMake<TAuthalic2ConicProjection>(kConicWgsA, kConicWgsB, -96, 20, 60); },
       ConicArguments("+proj=aea", Wgs, -96, 20, 60), ConicGrid(-96, kNorthernLatitudes), 1e-3, 1, 0,
       TModelPoint{-96, 40}},
      {"equal-area, two parallels −45° to −15°",
       [] { return ConicMake<TAuthalic2ConicProjection>(kConicWgsA, kConicWgsB, 25, -45, -15); },
       ConicArguments("+proj=aea", Wgs, 25, -45, -15), ConicGrid(25, kSouthernLatitudes), 1e-3, 1, 0,
       TModelPoint{25, -30}},
      {"equidistant, one parallel at 55°",
       [] { return ConicMake<TEquidistant1ConicProjection>(kConicKrasA, kConicKrasB, 37, 0, 0, 55); },
       ConicArguments("+proj=eqdc", Krasovsky, 37, 55, 55), ConicGrid(37, kNorthernLatitudes), 1e-3, 1, 0,
       TModelPoint{37, 55}},
      {"equidistant, two parallels 40° to 70°",
       [] { return ConicMake<TEquidistant3ConicProjection>(kConicKrasA, kConicKrasB, 100, 40, 70); },
       ConicArguments("+proj=eqdc", Krasovsky, 100, 40, 70), ConicGrid(100, kNorthernLatitudes), 1e-3, 1, 0,
       TModelPoint{100, 55}},
      {"equidistant, two parallels −60° to −20°",
       [] { return ConicMake<TEquidistant3ConicProjection>(kConicWgsA, kConicWgsB, 147, -60, -20); },
       ConicArguments("+proj=eqdc", Wgs, 147, -60, -20), ConicGrid(147, kSouthernLatitudes), 1e-3, 1, 0,
       TModelPoint{147, -40}},
  };
  for (const TProjPeerCase& C : Cases) ExpectAgreesWithProj(C);
}

// Every equal-area class keeps areas, every equidistant one the meridians'
// lengths, on its band and beyond it.
TEST_F(ConicProjectionTest, EqualAreaAndEquidistantProperties) {
  // A projection with the axes its scales are measured on, and the property expected of it: unit
  // area scale when EqualArea is set, unit meridian scale otherwise.
  struct TCase {
    std::unique_ptr<TWorldProjection> P;
    double A, B;
    bool EqualArea;
  };
  std::vector<TCase> Cases;
  {
    // Built by hand because it is defined by a sphere, K1 and K2 rather than by parallels. With K2
    // = 1.5 the radicand 2(K2 − sin φ)/K1 stays positive at every latitude, since sin φ is at most
    // 1.
    auto P = std::make_unique<TAuthalicConicProjection>();
    P->SetSphere(kConicR);
    P->SetK1(0.6);
    P->SetK2(1.5);
    Cases.push_back({std::move(P), kConicR, kConicR, true});
  }
  // Moves ownership from the base pointer to a TWorldProjection pointer. The static cast is valid
  // because the classes passed in derive from TWorldProjection.
  auto Add = [&Cases](std::unique_ptr<TProjection> P, bool EqualArea) {
    Cases.push_back({std::unique_ptr<TWorldProjection>(static_cast<TWorldProjection*>(P.release())), kConicKrasA,
                     kConicKrasB, EqualArea});
  };
  // With Sign = −1 the parallels arrive as −25 and −65, the first north of the second. The
  // half-width is then −20, so ConicBelt returns the edges swapped, and the properties must hold
  // in that order as well.
  for (double Sign : {1.0, -1.0}) {
    Add(ConicMake<TAuthalic1ConicProjection>(kConicKrasA, kConicKrasB, 30, 0, 0, Sign * 50), true);
    Add(ConicMake<TAuthalic2ConicProjection>(kConicKrasA, kConicKrasB, 30, Sign * 25, Sign * 65), true);
    Add(ConicMake<TAuthalic3ConicProjection>(kConicKrasA, kConicKrasB, 30, Sign * 25, Sign * 65), true);
    Add(ConicMake<TEquidistantConicProjection>(kConicKrasA, kConicKrasB, 30, 0, 0), false);
    Add(ConicMake<TEquidistant1ConicProjection>(kConicKrasA, kConicKrasB, 30, 0, 0, Sign * 50), false);
    Add(ConicMake<TEquidistant2ConicProjection>(kConicKrasA, kConicKrasB, 30, Sign * 25, Sign * 65, Sign * 45), false);
    Add(ConicMake<TEquidistant3ConicProjection>(kConicKrasA, kConicKrasB, 30, Sign * 25, Sign * 65), false);
    Add(ConicMake<TEquidistant4ConicProjection>(kConicKrasA, kConicKrasB, 30, Sign * 25, Sign * 65), false);
    Add(ConicMake<TEquidistant5ConicProjection>(kConicKrasA, kConicKrasB, 30, Sign * 25, Sign * 65), false);
  }
  for (TCase& C : Cases) {
    SCOPED_TRACE(C.P->ClassName().toStdString() + " " + std::to_string(C.P->StandardParallel1()));
    for (double Lat : {-70.0, -40.0, -10.0, 15.0, 45.0, 70.0})
      for (double Lon : {-100.0, 30.0, 77.0}) {
        // The scales are taken outside the band too, down to −70° for a cone on 25° to 65°,
        // because these properties belong to the formula and not to the choice of parallels.
        const TLocalScales S = LocalScales(*C.P, C.A, C.B, Lon, Lat);
        if (C.EqualArea) EXPECT_NEAR(S.Area, 1, 1e-7) << Lon << " " << Lat;
        else EXPECT_NEAR(S.H, 1, 1e-7) << Lon << " " << Lat;
        // Meridians and parallels of a normal conic cross at right angles, whatever its spacing of
        // parallels.
        EXPECT_NEAR(S.Angle, M_PI / 2, 1e-7) << Lon << " " << Lat;
      }
  }
}

// The parallel scale k = nρ/r of the classes defined by conditions on it.
TEST_F(ConicProjectionTest, ConditionsOnTheParallelScales) {
  // The scale along the parallel, taken at longitude 10. On a conic it depends on latitude alone,
  // so one longitude is enough.
  auto K = [](TProjection& P, double Lat) { return LocalScales(P, kConicKrasA, kConicKrasB, 10, Lat).K; };
  // The mean-latitude rule keeps the band where the user put it here.
  const double South = 39.478333333, North = 73.478333333, Mean = (South + North) / 2;

  auto Two = ConicMake<TAuthalic2ConicProjection>(kConicKrasA, kConicKrasB, 0, South, North);
  EXPECT_NEAR(K(*Two, South), 1, 1e-8);
  EXPECT_NEAR(K(*Two, North), 1, 1e-8);
  // Equal on the edges, and the squares of edge and middle scales add up to 2.
  auto Three = ConicMake<TAuthalic3ConicProjection>(kConicKrasA, kConicKrasB, 0, South, North);
  // Two equations fix the two constants of the cone, so this check and the next together determine
  // the class.
  EXPECT_NEAR(K(*Three, South), K(*Three, North), 1e-8);
  EXPECT_NEAR(K(*Three, South) * K(*Three, South) + K(*Three, Mean) * K(*Three, Mean), 2, 1e-8);
  // The least scale of the one-parallel classes is 1 on that parallel.
  auto One = ConicMake<TAuthalic1ConicProjection>(kConicKrasA, kConicKrasB, 0, 0, 0, 52);
  EXPECT_NEAR(K(*One, 52), 1, 1e-8);
  auto EqOne = ConicMake<TEquidistant1ConicProjection>(kConicKrasA, kConicKrasB, 0, 0, 0, 52);
  EXPECT_NEAR(K(*EqOne, 52), 1, 1e-8);
  // Here the sine of 57° fixes n, and the equality of the edge scales is left to fix C.
  auto EqTwo = ConicMake<TEquidistant2ConicProjection>(kConicKrasA, kConicKrasB, 0, South, North, 57);
  EXPECT_NEAR(K(*EqTwo, South), K(*EqTwo, North), 1e-8);
  auto EqThree = ConicMake<TEquidistant3ConicProjection>(kConicKrasA, kConicKrasB, 0, South, North);
  EXPECT_NEAR(K(*EqThree, South), 1, 1e-8);
  EXPECT_NEAR(K(*EqThree, North), 1, 1e-8);
  // Equal on the edges, and edge and middle scales as far above 1 as below.
  auto EqFour = ConicMake<TEquidistant4ConicProjection>(kConicKrasA, kConicKrasB, 0, South, North);
  EXPECT_NEAR(K(*EqFour, South), K(*EqFour, North), 1e-8);
  // If the edges were at 1.01, the middle parallel would have to be at 0.99.
  EXPECT_NEAR(K(*EqFour, South) + K(*EqFour, Mean), 2, 1e-8);
  // Krasovsky's band keeps its area: the annular sector of 10° against the
  // zone of the ellipsoid.
  auto EqFive = ConicMake<TEquidistant5ConicProjection>(kConicKrasA, kConicKrasB, 0, South, North);
  EXPECT_NEAR(K(*EqFive, South), K(*EqFive, North), 1e-8);
  // The apex is the point ρ = 0 of y = P − ρ cos θ. Its coordinates leave out OX and OY, so this
  // holds while the origin stays at zero.
  const TFlatPoint Apex{0, static_cast<TWorldProjection*>(EqFive.get())->PolarRadius()};
  const TFlatPoint S0 = EqFive->PointProject({0, South}), N0 = EqFive->PointProject({0, North});
  const TFlatPoint S10 = EqFive->PointProject({10, South});
  // On the central meridian θ is 0, so the polar radii are plain differences in Y.
  const double RhoS = Apex.Y - S0.Y, RhoN = Apex.Y - N0.Y;
  // The angle at the apex between the meridians 0° and 10°, which is n times 10° in radians.
  // Measuring it on the map avoids reading n from the class.
  const double Theta = std::atan2(S10.X - Apex.X, Apex.Y - S10.Y);
  const double MapArea = Theta / 2 * (RhoS * RhoS - RhoN * RhoN);
  // The zone between two parallels has the area Δλ·(S(North) − S(South)), with Δλ in radians.
  const double TrueArea = 10 * M_PI / 180 *
                          (AuthalicFunction(kConicKrasA, kConicKrasB, North) -
                           AuthalicFunction(kConicKrasA, kConicKrasB, South));
  EXPECT_NEAR(MapArea / TrueArea, 1, 1e-9);
}

TEST_F(ConicProjectionTest, EdgeCases) {
  // The equidistant conic with K1 = 0: the pole at the apex, the equator at s(90°).
  TEquidistantConicProjection Plain;
  // These values rely on the reset in SetUp, and the expectations below are derived from them.
  EXPECT_EQ(Plain.K1(), 0);
  EXPECT_EQ(Plain.K2(), 0.5);
  const TFlatPoint Pole = Plain.PointProject({50, 90}), Equator = Plain.PointProject({0, 0});
  EXPECT_NEAR(Pole.X, 0, 1e-6);
  EXPECT_NEAR(Pole.Y, Plain.PolarRadius(), 1e-6);
  // The distance from apex to equator is a quarter of the meridian, R·π/2 or about 10 007 539 m on
  // this sphere.
  EXPECT_NEAR(Equator.Y, Plain.PolarRadius() - MeridianArc(kConicR, kConicR, 90), 1e-6);
  TAuthalicConicProjection Sphere;
  EXPECT_EQ(Sphere.K1(), 0.1);
  EXPECT_EQ(Sphere.K2(), 2);

  // With φ1 = φ2 the equidistant classes 3 to 5 widen the band to ±1e-4°.
  for (auto Make : {&MakeProjection<TEquidistant3ConicProjection>, &MakeProjection<TEquidistant4ConicProjection>,
                    &MakeProjection<TEquidistant5ConicProjection>}) {
    std::unique_ptr<TProjection> Made = Make();
    auto* P = static_cast<TWorldProjection*>(Made.get());
    P->SetStandardParallel1(50);
    P->SetStandardParallel2(50);
    // The second point is some 22 m further north and must have the greater Y, which shows that
    // the widened band still gives an ordered, finite map.
    const TFlatPoint A = P->PointProject({20, 50}), B = P->PointProject({20, 50.0002});
    EXPECT_TRUE(std::isfinite(A.X) && std::isfinite(A.Y)) << P->ClassName().toStdString();
    EXPECT_GT(B.Y, A.Y);
  }
  // Steps that would divide by zero raise: the equal-area cone of two equal
  // parallels cannot be formed.
  auto Degenerate = ConicMake<TAuthalic2ConicProjection>(kConicKrasA, kConicKrasB, 0, 50, 50);
  // Setting equal parallels is accepted; the exception comes when a point is projected.
  EXPECT_THROW(Degenerate->PointProject({0, 0}), EMathError);

  // A southern equal-area cone mirrors the northern one through the apex.
  auto North = ConicMake<TAuthalic2ConicProjection>(kConicKrasA, kConicKrasB, 0, 20, 60);
  auto South = ConicMake<TAuthalic2ConicProjection>(kConicKrasA, kConicKrasB, 0, -60, -20);
  // Both images are measured from the northern polar radius, so the check also requires the
  // southern cone to use the same one.
  const double P = static_cast<TWorldProjection*>(North.get())->PolarRadius();
  for (double Lon : {-120.0, 0.0, 45.0})
    for (double Lat : {-30.0, 0.0, 40.0, 75.0}) {
      const TFlatPoint N = North->PointProject({Lon, Lat}), S = South->PointProject({Lon, -Lat});
      EXPECT_NEAR(S.X, N.X, 1e-6);
      // The height changes sign about the apex while X stays, so east remains on the right.
      EXPECT_NEAR(S.Y - P, -(N.Y - P), 1e-6);
    }

  // The perspective conic with φ0 = 0 works as with −0.001°.
  TPerspectiveConicProjection Zero, Near;
  // ConicOffEquator turns 0 into −0.001 and returns −0.001 unchanged. Both objects therefore
  // compute with the same number, and the comparison below can be exact.
  Zero.SetStandardParallel(0);
  Near.SetStandardParallel(-0.001);
  for (const TModelPoint& Q : std::vector<TModelPoint>{{10, 5}, {-40, -20}}) {
    const TFlatPoint A = Zero.PointProject(Q), B = Near.PointProject(Q);
    EXPECT_TRUE(std::isfinite(A.X) && std::isfinite(A.Y));
    EXPECT_EQ(A.X, B.X);
    EXPECT_EQ(A.Y, B.Y);
  }
}

TEST_F(ConicProjectionTest, PerspectiveConeTouchesItsParallel) {
  for (double Phi0 : {50.0, -35.0}) {
    SCOPED_TRACE(Phi0);
    TPerspectiveConicProjection P;
    P.SetEllipsoidA(kConicKrasA);
    P.SetEllipsoidB(kConicKrasB);
    P.SetStandardParallel(Phi0);
    // The projection distance affects scales away from the tangent parallel; on it the scale must
    // be 1 regardless.
    P.SetDistance(2e7);
    // On the tangent parallel the image keeps lengths along the parallel and,
    // on the sphere of radius N(φ0) the cone is built on, along the meridian.
    const TLocalScales S = LocalScales(P, kConicKrasA, kConicKrasB, 30, Phi0);
    EXPECT_NEAR(S.K, 1, 1e-9);
    // The step H is in degrees. The two points are about 2.2 m apart on the ground, short enough
    // for the difference quotient to stand for the derivative.
    const double N0 = PrimeVerticalRadius(kConicKrasA, kConicKrasB, Phi0), H = 1e-5;
    const TFlatPoint Up = P.PointProject({0, Phi0 + H}), Down = P.PointProject({0, Phi0 - H});
    EXPECT_NEAR(std::hypot(Up.X - Down.X, Up.Y - Down.Y) / (N0 * 2 * H * M_PI / 180), 1, 1e-8);
    // North stays up on both cones.
    EXPECT_GT(Up.Y, Down.Y);
    EXPECT_GT(P.PointProject({10, Phi0}).X, P.PointProject({0, Phi0}).X);
  }
  TPerspectiveConicProjection P;
  EXPECT_EQ(P.Distance(), 10000000);
  TRootProperties Rows;
  P.GetProperties(&Rows, nullptr);
  ASSERT_NE(Rows.Find(ProjectionIds().PerspectiveSection, 0, 0, 0), nullptr);
  // The polar radius must not be offered among the rows of this class.
  EXPECT_EQ(Rows.Find(ProjectionIds().PolarRadius, 0, 0, 0, nullptr, false, true), nullptr);
  TProperty* Row = Rows.Find(ProjectionIds().Distance, 0, 0, 0, nullptr, false, true);
  ASSERT_NE(Row, nullptr);
  EXPECT_EQ(Row->Name(), QStringLiteral("Расстояние до точки проектирования"));
  static_cast<TPropertyDouble*>(Row)->SetValue(3e7);
  // Editing the row changes the row; SetProperty is what carries the value into the projection.
  P.SetProperty(Row);
  EXPECT_EQ(P.Distance(), 3e7);
  auto Stream = CreatePropertyStreamInMemory(QString());
  P.SaveTo(Stream.get());
  TPerspectiveConicProjection Loaded;
  Loaded.LoadFrom(Stream.get());
  EXPECT_EQ(Loaded.Distance(), 3e7);
  // Compares the whole projection, so parameters saved by the base class are covered along with
  // the distance.
  EXPECT_TRUE(Loaded.IsEqualTo(&P));
}

// The numeric inverse brings every point of a class's band back within 1 mm.
TEST_F(ConicProjectionTest, RoundTripsInsideTheBand) {
  // Goes through the registry, so a newly registered class with "Conic" in its name is tested
  // without a change here.
  for (TProjectionClass Class : RegisteredProjectionClasses()) {
    if (!Class->ClassName.contains(QStringLiteral("Conic"))) continue;
    SCOPED_TRACE(Class->ClassName.toStdString());
    for (double Sign : {1.0, -1.0}) {
      std::unique_ptr<TProjection> Made = Class->Create();
      auto* P = static_cast<TWorldProjection*>(Made.get());
      P->SetEllipsoidA(kConicWgsA);
      P->SetEllipsoidB(kConicWgsB);
      P->SetCentralMeridian(20);
      P->SetStandardParallel(Sign * 50);
      // The southern band is the mirror of the northern one, with the parallels still given from
      // south to north.
      P->SetStandardParallel1(Sign > 0 ? 35 : -65);
      P->SetStandardParallel2(Sign > 0 ? 65 : -35);
      // A nonzero origin shows whether the inverse removes it before solving.
      P->SetOriginX(500000);
      for (double Lon : {-40.0, 0.0, 20.0, 33.3, 80.0})
        for (double Lat : {35.0, 42.0, 50.0, 57.5, 65.0}) {
          const TFlatPoint F = P->PointProject({Lon, Sign * Lat});
          const TModelPoint Back = P->PointUnproject(F);
          // The error is measured on the map by projecting the answer again, which gives one
          // tolerance in metres for longitude and latitude alike.
          const TFlatPoint Again = P->PointProject(Back);
          EXPECT_LT(std::hypot(Again.X - F.X, Again.Y - F.Y), 1e-3) << Lon << " " << Sign * Lat;
        }
    }
  }
}

}  // namespace
}  // namespace tavex
