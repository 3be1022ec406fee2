/*
 * Tests the conformal conic classes from four sides: coordinates against the proj program, local
 * scales and angles measured on the projected plane, fallback and limit cases with hand-derived
 * values, and the control coefficient through rows, presets and streams. The helpers at the top
 * build projection objects, proj arguments and point grids, and work out the cone constant and
 * size factor apart from the classes under test. Projection defaults are shared between the tests,
 * so the fixture resets them on both sides of each one. Expected equality is exact where two
 * inputs should take the same path, and within a tolerance where the numbers are derived another
 * way.
 */
#include "framework/projections/conformal_conic_projections.h"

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

// Also the radius behind the expected values of tests that set no axes, such as
// LambertOffsetAndPoles; those break if the default sphere changes.
constexpr double kLccR = 6370997;
// The same two axes are spelled out in the Krasovsky arguments of AgreeWithProjLcc, so both places
// have to change together.
constexpr double kLccKrasA = 6378245, kLccKrasB = 6356863.0188;
constexpr double kLccWgsA = 6378137, kLccWgsB = 6356752.314245;

// Longitudes CM + offset for the offsets, by the latitudes.
std::vector<TModelPoint> LccGrid(double CentralMeridian, std::initializer_list<double> Offsets,
                                 std::initializer_list<double> Latitudes) {
  // The sums are not brought back into ±180°. A meridian of 147 with offset 120 gives 267, and
  // −100 with −150 gives −250, so the grid also exercises the reduction of Δλ.
  std::vector<TModelPoint> Points;
  for (double D : Offsets)
    for (double Lat : Latitudes) Points.push_back({CentralMeridian + D, Lat});
  return Points;
}

// The offsets stay short of ±180°, where the two edges of the map meet and a rounding error could
// send a point to the other side.
const std::initializer_list<double> kLccOffsets = {-150, -60, -20, 0, 7.5, 45, 120};
// The range stops at −80 because the Lambert class holds everything beyond −85° on one radius,
// where it would part from proj. Southern cones get their own lists, reaching −84 but stopping at
// 80 in the north.
const std::initializer_list<double> kLccLatitudes = {-80, -60, -30, 0, 20, 35, 45, 55.75, 70, 84};

// T appears in no argument from which a generic lambda could deduce it, so callers name it. Setup
// runs last and can therefore override the axes or the meridian set here.
template <class T>
std::unique_ptr<TProjection> LccMake(double A, double B, double CentralMeridian, std::function<void(T&)> Setup) {
  auto P = std::make_unique<T>();
  P->SetEllipsoidA(A);
  P->SetEllipsoidB(B);
  P->SetCentralMeridian(CentralMeridian);
  Setup(*P);
  return P;
}

// Seventeen significant digits carry a double through text without loss, which matters for
// parallels such as 40 + 30/7. The ellipsoid text is split at spaces, so one string may hold
// several arguments.
QStringList LccArguments(const char* Ellipsoid, double CentralMeridian, double Lat1, double Lat2, double Lat0) {
  return QStringList{QStringLiteral("+proj=lcc")} + QString::fromLatin1(Ellipsoid).split(' ') +
         QStringList{QStringLiteral("+lon_0=%1").arg(CentralMeridian, 0, 'g', 17),
          QStringLiteral("+lat_1=%1").arg(Lat1, 0, 'g', 17), QStringLiteral("+lat_2=%1").arg(Lat2, 0, 'g', 17),
          QStringLiteral("+lat_0=%1").arg(Lat0, 0, 'g', 17)};
}

// ln r(Pa)/r(Pb) over ln U(Pb)/U(Pa): the cone constant of two parallels.
double LccExponent(double A, double B, double Pa, double Pb) {
  // The scale on a parallel is n·ρ/r with ρ proportional to U^−n; setting it equal on Pa and Pb
  // and taking logarithms leaves this quotient. On a sphere 40° and 70° give 0.8064 / 0.9725 ≈
  // 0.829. Equal parallels would give 0/0, so Pa and Pb must differ.
  return std::log(ParallelRadius(A, B, Pa) / ParallelRadius(A, B, Pb)) /
         std::log(IsometricFunction(A, B, Pb) / IsometricFunction(A, B, Pa));
}

// How much larger a cone true to scale on Pn is than one true on P1.
double LccFactor(double A, double B, double N, double Pn, double P1) {
  // For a fixed n, a cone true on φ has ρ = r(φ)·U(φ)^n / (n·U^n); n and the latitude being
  // projected cancel from the ratio of two such cones. Both cones must share the same N.
  return std::pow(IsometricFunction(A, B, Pn) / IsometricFunction(A, B, P1), N) * ParallelRadius(A, B, Pn) /
         ParallelRadius(A, B, P1);
}

class ConformalConicProjectionTest : public ::testing::Test {
 protected:
  // Expectations below count on default values, among them the polar radius 6370997 and the
  // central meridian 0.
  void SetUp() override { ResetProjectionDefaults(); }
  void TearDown() override { ResetProjectionDefaults(); }
};

TEST_F(ConformalConicProjectionTest, AgreeWithProjLcc) {
  TAVEX_REQUIRE_PEER("proj", "proj-bin");
  const char* Krasovsky = "+a=6378245 +b=6356863.0188";
  const char* Wgs = "+ellps=WGS84";
  // The cone classes put the apex at the polar radius above the origin, while proj with lat_0 at
  // the pole puts it at y = 0. This distance makes up the difference in y.
  const double P = 6370997;  // the default polar radius
  // The equal-distortion classes: n of their parallels, least scale 1.
  const double N37 = LccExponent(kLccWgsA, kLccWgsB, 40, 70);
  // The scale of a conformal cone is least where sin φ = n, about 56° for this band. proj is true
  // on 40° and 70° instead, so its cone is smaller, by a factor of about 1.036 on a sphere.
  const double F37 = LccFactor(kLccWgsA, kLccWgsB, N37, std::asin(N37) * 180 / M_PI, 40);
  // The same n, but the size is fixed on 52°. As that is near the latitude of least scale and not
  // on it, the factor comes out slightly below F37.
  const double F38 = LccFactor(kLccWgsA, kLccWgsB, N37, 52, 40);
  // The main parallels for K = 7, worked out here without MainParallels: 30/7 ≈ 4.286 inside each
  // edge, so about 44.286° and 65.714°.
  const double Pa = 40 + 30.0 / 7, Pb = 70 - 30.0 / 7;
  // The same rule for a southern band of 50° with K = 5: 10° inside each edge gives −60° and −30°.
  const double Sa = -70 + 50.0 / 5, Sb = -20 - 50.0 / 5;
  // The last two numbers of a case are the size factor and the y shift against proj. The Lambert
  // cases omit them, since lat_0 = 0 already puts proj's origin on the equator, as that class
  // does.
  std::vector<TProjPeerCase> Cases = {
      {"Lambert at 45°",
       [] { return LccMake<TLambertConformalConicProjection>(kLccKrasA, kLccKrasB, 39, [](auto& P) { P.SetStandardParallel(45); }); },
       LccArguments(Krasovsky, 39, 45, 45, 0), LccGrid(39, kLccOffsets, kLccLatitudes), 1e-3},
      {"Lambert at 60° with an origin",
       [] {
         return LccMake<TLambertConformalConicProjection>(kLccWgsA, kLccWgsB, -100, [](auto& P) {
           P.SetStandardParallel(60);
           // The offsets differ in size and sign, so swapping them or subtracting one would show.
           // They correspond to x_0 and y_0 of proj.
           P.SetOriginX(500000);
           P.SetOriginY(-2000);
         });
       },
       LccArguments(Wgs, -100, 60, 60, 0) + QStringList{"+x_0=500000", "+y_0=-2000"},
       LccGrid(-100, kLccOffsets, kLccLatitudes), 1e-3},
      {"southern Lambert at −35°",
       [] { return LccMake<TLambertConformalConicProjection>(kLccWgsA, kLccWgsB, 147, [](auto& P) { P.SetStandardParallel(-35); }); },
       LccArguments(Wgs, 147, -35, -35, 0), LccGrid(147, kLccOffsets, {-84, -70, -35, -10, 0, 30, 60, 80}), 1e-3},
      {"tangent cone at 50°",
       [] { return LccMake<TConeConformalConicProjection>(kLccWgsA, kLccWgsB, 20, [](auto& P) { P.SetStandardParallel(50); }); },
       LccArguments(Wgs, 20, 50, 50, 90), LccGrid(20, kLccOffsets, kLccLatitudes), 1e-3, 1, P},
      {"southern tangent cone at −50°",
       [] { return LccMake<TConeConformalConicProjection>(kLccWgsA, kLccWgsB, 20, [](auto& P) { P.SetStandardParallel(-50); }); },
       LccArguments(Wgs, 20, -50, -50, -90), LccGrid(20, kLccOffsets, {-84, -70, -50, -10, 0, 30, 60, 80}), 1e-3, 1, P},
      {"equal distortion 40° to 70° (least scale 1)",
       [] {
         // proj receives these edges as lat_1 and lat_2 because equal scales on them fix the same
         // n; what is left to differ is the size, which F37 covers.
         return LccMake<TEquidistortionConformalConicProjection>(kLccWgsA, kLccWgsB, 60, [](auto& P) {
           P.SetStandardParallel1(40);
           P.SetStandardParallel2(70);
         });
       },
       LccArguments(Wgs, 60, 40, 70, 90), LccGrid(60, kLccOffsets, kLccLatitudes), 1e-3, F37, P},
      {"equal distortion 40° to 70°, true at 52°",
       [] {
         return LccMake<TEquidistortion1ConformalConicProjection>(kLccWgsA, kLccWgsB, 60, [](auto& P) {
           P.SetStandardParallel1(40);
           P.SetStandardParallel2(70);
           P.SetStandardParallel(52);
         });
       },
       LccArguments(Wgs, 60, 40, 70, 90), LccGrid(60, kLccOffsets, kLccLatitudes), 1e-3, F38, P},
      {"two main parallels, K = 7",
       [] {
         return LccMake<TEquidistortion2ConformalConicProjection>(kLccKrasA, kLccKrasB, 100, [](auto& P) {
           P.SetStandardParallel1(40);
           P.SetStandardParallel2(70);
         });
       },
       LccArguments(Krasovsky, 100, Pa, Pb, 90), LccGrid(100, kLccOffsets, kLccLatitudes), 1e-3, 1, P},
      {"southern band, rectangular preset (K = 5)",
       [] {
         // K is not set here: the 5 has to come from the constructor of the preset, and Sa and Sb
         // match nothing else.
         return LccMake<TEquidistortion2RectConformalConicProjection>(kLccWgsA, kLccWgsB, -60, [](auto& P) {
           P.SetStandardParallel1(-70);
           P.SetStandardParallel2(-20);
         });
       },
       LccArguments(Wgs, -60, Sa, Sb, -90), LccGrid(-60, kLccOffsets, {-84, -70, -45, -20, 0, 30, 60, 80}), 1e-3, 1, P},
  };
  for (const TProjPeerCase& C : Cases) ExpectAgreesWithProj(C);
}

TEST_F(ConformalConicProjectionTest, ConformalEverywhereAndTrueWhereTheyPromise) {
  auto Check = [](TWorldProjection& P, double A, double B, std::initializer_list<double> Latitudes) {
    for (double Lat : Latitudes)
      for (double Lon : {-120.0, 0.0, 33.0}) {
        const TLocalScales S = LocalScales(P, A, B, Lon, Lat);
        // Conformality needs both checks: equal scales along meridian and parallel, and a right
        // angle between their images. A skewed image could pass the first alone.
        EXPECT_NEAR(S.H / S.K, 1, 1e-7) << Lon << " " << Lat;
        EXPECT_NEAR(S.Angle, M_PI / 2, 1e-7) << Lon << " " << Lat;
      }
  };
  // On these cones the scale along a parallel is n·ρ/r, which does not depend on longitude, so
  // sampling one meridian is enough.
  auto Scale = [](TWorldProjection& P, double A, double B, double Lat) { return LocalScales(P, A, B, 10, Lat).K; };

  // The conformal conic with scale factor is conformal on a sphere.
  TConformalConicProjection Sphere;
  Sphere.SetEllipsoidA(kLccR);
  Sphere.SetEllipsoidB(kLccR);
  Sphere.SetStandardParallel(50);
  // A factor on ρ changes both scales alike, so their ratio stays 1. The scales themselves are not
  // asserted for this class.
  Sphere.SetScaleFactor(0.9);
  Check(Sphere, kLccR, kLccR, {-60, 0, 30, 50, 80});

  TLambertConformalConicProjection Lambert;
  Lambert.SetEllipsoidA(kLccKrasA);
  Lambert.SetEllipsoidB(kLccKrasB);
  Lambert.SetStandardParallel(56);
  Check(Lambert, kLccKrasA, kLccKrasB, {-60, 0, 30, 56, 80});
  EXPECT_NEAR(Scale(Lambert, kLccKrasA, kLccKrasB, 56), 1, 1e-9);

  TConeConformalConicProjection Cone;
  Cone.SetEllipsoidA(kLccKrasA);
  Cone.SetEllipsoidB(kLccKrasB);
  Cone.SetStandardParallel(56);
  Check(Cone, kLccKrasA, kLccKrasB, {-60, 0, 30, 56, 80});
  EXPECT_NEAR(Scale(Cone, kLccKrasA, kLccKrasB, 56), 1, 1e-9);

  // Equal scales on the edge parallels, least scale 1.
  TEquidistortionConformalConicProjection Equal;
  Equal.SetEllipsoidA(kLccWgsA);
  Equal.SetEllipsoidB(kLccWgsB);
  Equal.SetStandardParallel1(30);
  Equal.SetStandardParallel2(60);
  Check(Equal, kLccWgsA, kLccWgsB, {-60, 0, 30, 60, 80});
  EXPECT_NEAR(Scale(Equal, kLccWgsA, kLccWgsB, 30), Scale(Equal, kLccWgsA, kLccWgsB, 60), 1e-9);
  double Least = HUGE_VAL;
  // Near its minimum the scale grows as 1 + δ²/2, δ in radians. With a step of 0.05° a sample lies
  // within 0.025° of the minimum, an error of about 1e-7, well below the 1e-6 allowed.
  for (double Lat = 30; Lat <= 60; Lat += 0.05) Least = std::min(Least, Scale(Equal, kLccWgsA, kLccWgsB, Lat));
  EXPECT_NEAR(Least, 1, 1e-6);

  TEquidistortion1ConformalConicProjection Main;
  Main.SetEllipsoidA(kLccWgsA);
  Main.SetEllipsoidB(kLccWgsB);
  Main.SetStandardParallel1(30);
  Main.SetStandardParallel2(60);
  // Deliberately distinct from the latitude of least scale, near 45.7° for this band. Equal edges
  // and unit scale at 42° are thus two independent conditions.
  Main.SetStandardParallel(42);
  EXPECT_NEAR(Scale(Main, kLccWgsA, kLccWgsB, 30), Scale(Main, kLccWgsA, kLccWgsB, 60), 1e-9);
  EXPECT_NEAR(Scale(Main, kLccWgsA, kLccWgsB, 42), 1, 1e-9);

  // The main parallels lie inside the band, 1/K of its width from each edge.
  TEquidistortion2OvalConformalConicProjection Oval;
  Oval.SetEllipsoidA(kLccWgsA);
  Oval.SetEllipsoidB(kLccWgsB);
  Oval.SetStandardParallel1(40);
  Oval.SetStandardParallel2(80);
  double South, North;
  Oval.MainParallels(South, North);
  // The oval preset has K = 4 and the band is 40° wide: 40 + 40/4 = 50 and 80 − 40/4 = 70.
  EXPECT_DOUBLE_EQ(South, 50);
  EXPECT_DOUBLE_EQ(North, 70);
  Check(Oval, kLccWgsA, kLccWgsB, {0, 50, 70});
  EXPECT_NEAR(Scale(Oval, kLccWgsA, kLccWgsB, 50), 1, 1e-9);
  EXPECT_NEAR(Scale(Oval, kLccWgsA, kLccWgsB, 70), 1, 1e-9);
  // Between its two true parallels a secant cone shrinks lengths.
  EXPECT_LT(Scale(Oval, kLccWgsA, kLccWgsB, 60), 1);
}

TEST_F(ConformalConicProjectionTest, ScaleFactorConeParallelAndOppositePole) {
  TConformalConicProjection P;
  // With scale factor 2 the apex comes to Y0 = 1000·2 = 2000. The small polar radius also shows
  // that it is separate from the sphere's radius, which stays at its default.
  P.SetPolarRadius(1000);
  P.SetScaleFactor(2);
  P.SetCentralMeridian(30);
  const std::vector<TModelPoint> Points = {{30, 60}, {80, -20}, {-150, 10}, {30, -90}};
  auto Run = [&P, &Points](double Parallel) {
    P.SetStandardParallel(Parallel);
    std::vector<TFlatPoint> Out(Points.size());
    P.Project(int32_t(Points.size()), Points.data(), Out.data());
    return Out;
  };
  const std::vector<TFlatPoint> At45 = Run(45);
  // The equator and a southern parallel are both replaced by 45°, so the same arithmetic runs and
  // the results must match to the last bit.
  for (double Parallel : {0.0, -30.0}) {
    const std::vector<TFlatPoint> Other = Run(Parallel);
    for (size_t I = 0; I < Points.size(); ++I) {
      EXPECT_EQ(Other[I].X, At45[I].X);
      EXPECT_EQ(Other[I].Y, At45[I].Y);
    }
  }
  // A parallel of 90° is held at 89.999°. The comparison uses the point at longitude 80, latitude
  // −20, which lies far from the apex.
  const std::vector<TFlatPoint> At90 = Run(90), At89999 = Run(89.999);
  EXPECT_EQ(At90[1].Y, At89999[1].Y);
  // The pole opposite the apex lies at 4C from the apex (Y0 = P·k).
  P.SetStandardParallel(45);
  // The scale factor 2 times the radius of the 45° parallel, about 9.01 million. The limit of 4C
  // then puts the pole about 36.04 million below the apex.
  const double C = 2 * kLccR * std::cos(M_PI / 4);
  const TFlatPoint Pole = P.PointProject({30, -90});
  EXPECT_NEAR(Pole.X, 0, 1e-6);
  EXPECT_NEAR(Pole.Y, 2000 - 4 * C, 1e-6);
  // The north pole, held at 89.999°, next to the apex.
  EXPECT_NEAR(P.PointProject({77, 90}).Y, 2000, 1e-3 * C);
}

TEST_F(ConformalConicProjectionTest, LambertOffsetAndPoles) {
  TLambertConformalConicProjection P;
  P.SetStandardParallel(45);
  // On the default sphere K = r0·U0^n/n = R·tan(67.5°)^n: the equator runs
  // through the origin on the central meridian and the standard parallel,
  // at ρ = r0/n = R, keeps its length.
  const double N = std::sin(M_PI / 4), K = kLccR * std::pow(std::tan(3 * M_PI / 8), N);
  // K is both the height of the apex and ρ of the equator, where U = 1. So y = K − ρ gives K − K =
  // 0 here, K − R on 45°, and K at the pole, where ρ vanishes.
  EXPECT_NEAR(P.PointProject({0, 0}).Y, 0, 1e-6);
  EXPECT_NEAR(P.PointProject({0, 45}).Y, K - kLccR, 1e-6);
  EXPECT_NEAR(P.PointProject({0, 90}).Y, K, 1e-3);
  // φ0 within 0.001° of the equator is taken as 45°.
  TLambertConformalConicProjection Flat;
  Flat.SetStandardParallel(0.0005);
  // Exact equality shows that the replaced parallel follows the same path as 45° and is not merely
  // close to it.
  EXPECT_EQ(Flat.PointProject({10, 30}).X, P.PointProject({10, 30}).X);
  // The south pole and everything beyond −85° lie on the limit radius.
  EXPECT_EQ(P.PointProject({0, -90}).Y, P.PointProject({0, -85}).Y);
  EXPECT_EQ(P.PointProject({0, -89}).Y, P.PointProject({0, -85}).Y);
  // One degree inside the limit ρ is still shorter, so y is higher. This shows that the limit does
  // not already begin at −84°.
  EXPECT_GT(P.PointProject({0, -84}).Y, P.PointProject({0, -85}).Y);
}

TEST_F(ConformalConicProjectionTest, EqualParallelsAndSouthernCones) {
  // φ1 = φ2: n cannot be formed; the first and third class go on with n = 0
  // (every point on one spot), the second with n = 1.
  TEquidistortionConformalConicProjection Equal;
  Equal.SetStandardParallel1(50);
  Equal.SetStandardParallel2(50);
  const TFlatPoint A = Equal.PointProject({10, 20}), B = Equal.PointProject({-100, 70});
  // Infinities of the same sign would pass the equality checks below, so finiteness is asserted
  // separately.
  EXPECT_TRUE(std::isfinite(A.X) && std::isfinite(A.Y));
  EXPECT_EQ(A.X, B.X);
  EXPECT_EQ(A.Y, B.Y);
  // ρ = r(0) = a below the apex at the polar radius a.
  EXPECT_NEAR(A.Y, 0, 1e-6);
  TEquidistortion2ConformalConicProjection Two;
  Two.SetStandardParallel1(50);
  Two.SetStandardParallel2(50);
  EXPECT_EQ(Two.PointProject({10, 20}).X, Two.PointProject({-100, 70}).X);
  TEquidistortion1ConformalConicProjection One;
  One.SetStandardParallel1(50);
  One.SetStandardParallel2(50);
  One.SetStandardParallel(50);
  // n = 1: a meridian 30° off the central one turns by 30°.
  const TFlatPoint C = One.PointProject({30, 50}), Apex{0, One.PolarRadius()};
  // Measured at the apex from the downward direction, the angle is n·Δλ whatever ρ is. With n = 1
  // and Δλ = 30° it must be π/6; the standard parallel affects just the length.
  EXPECT_NEAR(std::atan2(C.X - Apex.X, Apex.Y - C.Y), M_PI / 6, 1e-12);

  // A southern band gives the northern image mirrored through the apex,
  // poles included.
  for (int Class = 0; Class < 3; ++Class) {
    SCOPED_TRACE(Class);
    std::unique_ptr<TWorldProjection> North, South;
    if (Class == 0) {
      North = std::make_unique<TEquidistortionConformalConicProjection>();
      South = std::make_unique<TEquidistortionConformalConicProjection>();
    } else if (Class == 1) {
      North = std::make_unique<TEquidistortion1ConformalConicProjection>();
      South = std::make_unique<TEquidistortion1ConformalConicProjection>();
    } else {
      North = std::make_unique<TEquidistortion2ConformalConicProjection>();
      South = std::make_unique<TEquidistortion2ConformalConicProjection>();
    }
    // All three settings are made for each class so that one loop serves them; the southern values
    // are the northern ones negated, with the edges swapped to keep the lower one first.
    North->SetStandardParallel1(20);
    North->SetStandardParallel2(60);
    North->SetStandardParallel(35);
    South->SetStandardParallel1(-60);
    South->SetStandardParallel2(-20);
    South->SetStandardParallel(-35);
    for (double Lon : {-170.0, -30.0, 0.0, 90.0})
      for (double Lat : {-90.0, -60.0, -10.0, 0.0, 45.0, 90.0}) {
        const TFlatPoint N = North->PointProject({Lon, Lat}), S = South->PointProject({Lon, -Lat});
        // For a southern cone n and ρ both change sign. In ρ·sin(n·Δλ) the signs cancel and x
        // stays; in ρ·cos(n·Δλ) one remains, so the distance from the apex flips. A ρ that became
        // infinite at a pole would fail here as well.
        EXPECT_NEAR(S.X, N.X, 1e-6) << Lon << " " << Lat;
        EXPECT_NEAR(S.Y - South->PolarRadius(), -(N.Y - North->PolarRadius()), 1e-6) << Lon << " " << Lat;
      }
  }
}

TEST_F(ConformalConicProjectionTest, ControlCoefficientRowsAndItems) {
  TEquidistortion2ConformalConicProjection Free;
  EXPECT_EQ(Free.K(), 7);
  EXPECT_FALSE(Free.NoParams());
  TRootProperties Rows;
  Free.GetProperties(&Rows, nullptr);
  TProperty* Heading = Rows.Find(ProjectionIds().CoefficientSection, 0, 0, 0);
  ASSERT_NE(Heading, nullptr);
  EXPECT_EQ(Heading->Name(), QStringLiteral("Управляющий коэффициент"));
  TProperty* KRow = Rows.Find(ProjectionIds().K1, 0, 0, 0, nullptr, false, true);
  ASSERT_NE(KRow, nullptr);
  // An edit goes in two steps: the row takes the value, then SetProperty carries it from the row
  // into the projection.
  static_cast<TPropertyDouble*>(KRow)->SetValue(4);
  Free.SetProperty(KRow);
  EXPECT_EQ(Free.K(), 4);

  std::unique_ptr<TEquidistortion2ConformalConicProjection> Presets[] = {
      std::make_unique<TEquidistortion2RectConformalConicProjection>(),
      std::make_unique<TEquidistortion2OvalConformalConicProjection>(),
      std::make_unique<TEquidistortion2RhombConformalConicProjection>(),
      std::make_unique<TEquidistortion2MinConformalConicProjection>()};
  // Listed in the order of Presets; the two arrays are matched by index.
  const double Ks[] = {5, 4, 3, 7};
  for (int I = 0; I < 4; ++I) {
    TEquidistortion2ConformalConicProjection* P = Presets[I].get();
    SCOPED_TRACE(P->ClassName().toStdString());
    EXPECT_EQ(P->K(), Ks[I]);
    EXPECT_TRUE(P->NoParams());
    TRootProperties PresetRows;
    P->GetProperties(&PresetRows, nullptr);
    EXPECT_EQ(PresetRows.Find(ProjectionIds().CoefficientSection, 0, 0, 0), nullptr);
    EXPECT_TRUE(P->ClassType()->InheritsFrom(&TEquidistortion2ConformalConicProjection::StaticClass()));
    // The description states the coefficient as text, so a change to a preset's K has to be made
    // there too.
    EXPECT_TRUE(P->ClassType()->GetDescription().endsWith(QStringLiteral("выбран равным %1.").arg(Ks[I])));
    auto Stream = CreatePropertyStreamInMemory(QString());
    P->SaveTo(Stream.get());
    // The fallback of −1 tells an absent entry from a stored one. K equal to the default 7 is left
    // out of the stream, while 5, 4 and 3 are written even though presets show no row.
    EXPECT_EQ(Stream->ReadDouble(QStringLiteral("K1"), -1), Ks[I] == 7 ? -1 : Ks[I]);
  }
  // The second main parallel is taken from the northern edge.
  EXPECT_TRUE(TEquidistortion2ConformalConicProjection::StaticClass().GetDescription().contains(
      QStringLiteral("Fi[2]=Fi[Северная]-(Fi[Северная]-Fi[Южная])/K[1]")));

  auto Stream = CreatePropertyStreamInMemory(QString());
  Free.SaveTo(Stream.get());
  TEquidistortion2ConformalConicProjection Loaded;
  Loaded.LoadFrom(Stream.get());
  // Free holds 4 from the row edit above. Had the value been lost on the way, Loaded would still
  // have its initial 7.
  EXPECT_EQ(Loaded.K(), 4);
  EXPECT_TRUE(Loaded.IsEqualTo(&Free));
}

}  // namespace
}  // namespace tavex
