/*
 * Checks the projections in three ways: against the PROJ program where it has the same projection,
 * against values that can be worked out by hand at special points, and against properties such as
 * conformality, equal area and true lengths. A last test sends every registered class of these
 * families to the plane, back and to the plane again. PolyMake and PolyGrid supply the projections
 * and points, and the fixture resets the projection defaults around each test.
 */
#include "framework/projections/polyconic_projections.h"

#include <gtest/gtest.h>

#include <cmath>

#include "framework/projections/geodesy.h"
#include "framework/projections/projection_ids.h"
#include "framework/projections/test_support.h"

namespace tavex {
namespace {

// The Ginzburg checks compare default-constructed projections with this radius, so it must agree
// with the default sphere.
constexpr double kPolyR = 6370997;
// The PROJ argument strings below repeat these axes as text; change both together.
constexpr double kPolyKrasA = 6378245, kPolyKrasB = 6356863.0188;

// Nine latitudes for each offset, so five offsets give 45 points. The equator and the poles are
// left out. Longitudes are not wrapped: −20 with an offset of −170 gives −190.
std::vector<TModelPoint> PolyGrid(double CentralMeridian, std::initializer_list<double> Offsets) {
  std::vector<TModelPoint> Points;
  for (double D : Offsets)
    for (double Lat : {-80.0, -55.0, -20.0, -0.5, 10.0, 35.0, 55.75, 70.0, 85.0})
      Points.push_back({CentralMeridian + D, Lat});
  return Points;
}

// The sphere gets the same A as the ellipsoid, so one helper serves classes that read either.
// Passing A equal to B makes the ellipsoid a sphere. The result is a TProjection, hence the casts
// where a test needs setters of TWorldProjection.
template <class T>
std::unique_ptr<TProjection> PolyMake(double A, double B, double CentralMeridian, double Phi0 = 45) {
  auto P = std::make_unique<T>();
  P->SetEllipsoidA(A);
  P->SetEllipsoidB(B);
  P->SetSphere(A);
  P->SetCentralMeridian(CentralMeridian);
  P->SetStandardParallel(Phi0);
  return P;
}

class PolyconicProjectionTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetProjectionDefaults(); }
  void TearDown() override { ResetProjectionDefaults(); }
};

TEST_F(PolyconicProjectionTest, AgreeWithProj) {
  TAVEX_REQUIRE_PEER("proj", "proj-bin");
  // PROJ counts Bonne's y from the standard parallel, while Project places the apex by the polar
  // radius, so the two differ by a constant; the Bonne cases carry an extra point at φ0 on the
  // central meridian. The orthogonal case runs on a sphere because PROJ's rpoly is spherical.
  const std::vector<TProjPeerCase> Cases = {
      {"Bonne at 50° on Krasovsky's ellipsoid",
       [] { return PolyMake<TBonnPseudoconicProjection>(kPolyKrasA, kPolyKrasB, 30, 50); },
       {"+proj=bonne", "+a=6378245", "+b=6356863.0188", "+lat_1=50", "+lon_0=30"},
       PolyGrid(30, {-170, -60, 0, 15, 90}), 1e-3, 1, 0, TModelPoint{30, 50}},
      {"Bonne at −35°", [] { return PolyMake<TBonnPseudoconicProjection>(kPolyKrasA, kPolyKrasB, 30, -35); },
       {"+proj=bonne", "+a=6378245", "+b=6356863.0188", "+lat_1=-35", "+lon_0=30"},
       PolyGrid(30, {-170, -60, 0, 15, 90}), 1e-3, 1, 0, TModelPoint{30, -35}},
      {"Stab-Werner as Bonne at 90° on the sphere",
       [] { return PolyMake<THeartPseudoconicProjection>(kPolyR, kPolyR, -20); },
       {"+proj=bonne", "+R=6370997", "+lat_1=90", "+lon_0=-20"}, PolyGrid(-20, {-170, -60, 0, 15, 90}), 1e-3},
      {"simple polyconic", [] { return PolyMake<TSimplePolyconicProjection>(kPolyKrasA, kPolyKrasB, 100); },
       {"+proj=poly", "+a=6378245", "+b=6356863.0188", "+lon_0=100"}, PolyGrid(100, {-90, -30, 0, 10, 60}), 1e-3},
      {"orthogonal polyconic as the rectangular one on the sphere",
       [] { return PolyMake<TOrthogonalPolyconicProjection>(kPolyR, kPolyR, 10); },
       {"+proj=rpoly", "+R=6370997", "+lon_0=10"}, PolyGrid(10, {-90, -30, 0, 10, 60}), 1e-3},
  };
  for (const TProjPeerCase& C : Cases) ExpectAgreesWithProj(C);
}

TEST_F(PolyconicProjectionTest, EdgeCases) {
  // Bonne with φ0 = 0: the equator an arc of radius a·b round the apex.
  auto Bonne = PolyMake<TBonnPseudoconicProjection>(kPolyKrasA, kPolyKrasB, 0, 0);
  const double P = static_cast<TWorldProjection*>(Bonne.get())->PolarRadius();
  for (double Lon : {-150.0, 0.0, 60.0}) {
    const TFlatPoint E = Bonne->PointProject({Lon, 0});
    // The radius is about 4.05e13 m, so the comparison is relative: 1e-12 of it is still some 40
    // m.
    EXPECT_NEAR(std::hypot(E.X, E.Y - P) / (kPolyKrasA * kPolyKrasB), 1, 1e-12);
  }
  // Stab-Werner: the north pole at the origin.
  THeartPseudoconicProjection Heart;
  Heart.SetOriginX(7);
  const TFlatPoint Pole = Heart.PointProject({50, 90});
  EXPECT_NEAR(Pole.X, 7, 1e-9);
  EXPECT_NEAR(Pole.Y, 0, 1e-9);
  // Lagrange's coefficients have floors.
  TLagrangePolyconicProjection Zero, Floor;
  Zero.SetK1(0);
  Zero.SetK2(0);
  Floor.SetK1(1e-10);
  Floor.SetK2(0.0001);
  // Exact equality is right here: after the floors both objects calculate with identical numbers.
  EXPECT_EQ(Zero.PointProject({20, 30}).X, Floor.PointProject({20, 30}).X);
  EXPECT_EQ(Zero.PointProject({20, 30}).Y, Floor.PointProject({20, 30}).Y);
  // The simple, orthogonal and equal-area polyconics keep the central meridian.
  std::vector<std::unique_ptr<TProjection>> Meridian;
  Meridian.push_back(PolyMake<TSimplePolyconicProjection>(kPolyKrasA, kPolyKrasB, 40));
  Meridian.push_back(PolyMake<TOrthogonalPolyconicProjection>(kPolyKrasA, kPolyKrasB, 40));
  Meridian.push_back(PolyMake<TAuthalicPolyconicProjection>(kPolyKrasA, kPolyKrasB, 40));
  for (std::unique_ptr<TProjection>& Made : Meridian) {
    SCOPED_TRACE(Made->ClassName().toStdString());
    for (double Lat : {-60.0, 30.0, 75.0}) {
      const TFlatPoint F = Made->PointProject({40, Lat});
      // With Δλ = 0 the angle at the centre of each parallel is 0, which leaves x = 0 and y equal
      // to the meridian arc.
      EXPECT_NEAR(F.X, 0, 1e-9);
      EXPECT_NEAR(F.Y, MeridianArc(kPolyKrasA, kPolyKrasB, Lat), 1e-6);
    }
  }
  // Ginzburg's have no hemisphere limit: the point opposite the pole point.
  TGinzburgPseudoazimuthalProjection Ginzburg;
  TGinzburg1PseudoazimuthalProjection Convex;
  for (TWorldProjection* G : std::initializer_list<TWorldProjection*>{&Ginzburg, &Convex}) {
    G->SetPoleLatitude(40);
    G->SetPoleLongitude(10);
  }
  // The zenith distance comes from an arc cosine next to −1, good to about
  // 1e-8 there: 5 cm on the map.
  const TFlatPoint Far = Ginzburg.PointProject({-170, -40}), ConvexFar = Convex.PointProject({-170, -40});
  EXPECT_NEAR(std::hypot(Far.X, Far.Y), 3 * kPolyR * std::sin(M_PI / 3), 0.1);
  EXPECT_NEAR(std::hypot(ConvexFar.X, ConvexFar.Y), 2 * kPolyR, 0.1);
}

TEST_F(PolyconicProjectionTest, ModifiedPolyconicRunsFromParallelToParallel) {
  auto Made = PolyMake<TModifiedPolyconicProjection>(kPolyKrasA, kPolyKrasB, 30);
  auto* P = static_cast<TWorldProjection*>(Made.get());
  P->SetStandardParallel1(40);
  P->SetStandardParallel2(60);
  const double S1 = MeridianArc(kPolyKrasA, kPolyKrasB, 40), S2 = MeridianArc(kPolyKrasA, kPolyKrasB, 60);
  // Must repeat the coefficient in Project. With cos² 60° = 0.25 it comes to about 0.9998477. The
  // scale factor is left at its default, and the expected heights hold for a factor of 1.
  const double Shrink = 1 - 0.0006092 * std::pow(std::cos(60 * M_PI / 180), 2);
  EXPECT_NEAR(P->PointProject({30, 40}).Y, 0, 1e-6);
  EXPECT_NEAR(P->PointProject({30, 60}).Y, (S2 - S1) * Shrink, 1e-6);
  // The edge parallels keep their lengths near the central meridian.
  for (double Lat : {40.0, 60.0}) {
    // The two points lie symmetrically about the central meridian, so the T² terms in y cancel,
    // and at 1e-4° the T³ terms are far below the tolerance.
    const double Step = 1e-4;
    const TFlatPoint A = P->PointProject({30 - Step, Lat}), B = P->PointProject({30 + Step, Lat});
    EXPECT_NEAR(std::hypot(B.X - A.X, B.Y - A.Y) / (2 * Step * M_PI / 180 * ParallelRadius(kPolyKrasA, kPolyKrasB, Lat)),
                1, 1e-6);
  }
  // Equal parallels: no interpolation, the southern one throughout.
  P->SetStandardParallel2(40);
  // Q is 0 now, so latitude 50 is drawn on the 40° parallel. At Δλ = 5° just the sag C·R1·T²/2
  // remains, about 13.0 km.
  const TFlatPoint F = P->PointProject({35, 50});
  EXPECT_TRUE(std::isfinite(F.X) && std::isfinite(F.Y));
  EXPECT_NEAR(F.Y, 40 * M_PI / 180 * ParallelRadius(kPolyKrasA, kPolyKrasB, 40) * std::pow(5 * M_PI / 180, 2) / 2,
              1e-6);
}

TEST_F(PolyconicProjectionTest, PropertiesOfTheConformalAndEqualAreaClasses) {
  // Lagrange's conformal everywhere and true at the centre with K1 = 1.
  auto Lagrange = PolyMake<TLagrangePolyconicProjection>(kPolyKrasA, kPolyKrasB, 30, 50);
  static_cast<TWorldProjection*>(Lagrange.get())->SetK1(1);
  // A value other than 1 keeps the test away from the stereographic special case.
  static_cast<TWorldProjection*>(Lagrange.get())->SetK2(0.7);
  for (const TModelPoint& Q : std::vector<TModelPoint>{{30, 50}, {0, 20}, {80, 70}}) {
    const TLocalScales S = LocalScales(*Lagrange, kPolyKrasA, kPolyKrasB, Q.X, Q.Y);
    // Equal scales along meridian and parallel, together with a right angle between them, make the
    // mapping conformal at the point.
    EXPECT_NEAR(S.H / S.K, 1, 1e-7);
    EXPECT_NEAR(S.Angle, M_PI / 2, 1e-7);
  }
  EXPECT_NEAR(LocalScales(*Lagrange, kPolyKrasA, kPolyKrasB, 30, 50).K, 1, 1e-7);
  // Wiechel's keeps areas; its north pole is the origin.
  auto Wiechel = PolyMake<TVihelPseudoazimuthalProjection>(kPolyR, kPolyR, 0);
  for (const TModelPoint& Q : std::vector<TModelPoint>{{10, 60}, {-100, 0}, {150, -45}})
    EXPECT_NEAR(LocalScales(*Wiechel, kPolyR, kPolyR, Q.X, Q.Y).Area, 1, 1e-7);
  // The cosine of 90° in doubles is about 6e-17, which times the radius leaves up to 4e-10 m; the
  // tolerance allows for that.
  EXPECT_NEAR(Wiechel->PointProject({33, 90}).X, 0, 1e-9);
  // Bonne keeps areas and the lengths of its parallels.
  auto Bonne = PolyMake<TBonnPseudoconicProjection>(kPolyKrasA, kPolyKrasB, 30, 50);
  for (const TModelPoint& Q : std::vector<TModelPoint>{{30, 50}, {100, 10}, {-60, 70}}) {
    const TLocalScales S = LocalScales(*Bonne, kPolyKrasA, kPolyKrasB, Q.X, Q.Y);
    EXPECT_NEAR(S.Area, 1, 1e-7);
    // Checked away from φ0 as well, since Bonne keeps the length of every parallel and not just
    // the standard one.
    EXPECT_NEAR(S.K, 1, 1e-7);
  }
}

TEST_F(PolyconicProjectionTest, RoundTrips) {
  for (TProjectionClass Class : RegisteredProjectionClasses()) {
    // Classes are picked by name, so a newly registered one whose name contains any of these words
    // is tested too. It must derive from TWorldProjection, or the cast below is invalid.
    if (!Class->ClassName.contains(QStringLiteral("Polyconic")) &&
        !Class->ClassName.contains(QStringLiteral("Pseudoconic")) &&
        !Class->ClassName.contains(QStringLiteral("Pseudoazimuthal")))
      continue;
    SCOPED_TRACE(Class->ClassName.toStdString());
    std::unique_ptr<TProjection> Made = Class->Create();
    auto* P = static_cast<TWorldProjection*>(Made.get());
    // All parameters are set for all classes, whether a class reads them or not, to bring the
    // centre or the parallels near the tested points.
    P->SetCentralMeridian(20);
    P->SetPoleLongitude(20);
    P->SetPoleLatitude(50);
    P->SetStandardParallel(50);
    P->SetStandardParallel1(40);
    P->SetStandardParallel2(60);
    for (double Lon : {0.0, 15.0, 20.0, 40.0})
      for (double Lat : {35.0, 45.0, 60.0, 70.0}) {
        const TFlatPoint F = P->PointProject({Lon, Lat});
        // The comparison is made in the plane, which gives one tolerance of 1 mm for all classes
        // whatever their scale in degrees.
        const TFlatPoint Again = P->PointProject(P->PointUnproject(F));
        EXPECT_LT(std::hypot(Again.X - F.X, Again.Y - F.Y), 1e-3) << Lon << " " << Lat;
      }
  }
}

}  // namespace
}  // namespace tavex
