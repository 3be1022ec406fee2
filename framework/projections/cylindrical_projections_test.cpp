/*
 * Checks cylindrical map projections against PROJ, against closed formulas and against their own
 * inverses. The PROJ test runs a table: a factory builds and configures the projection, PROJ gets
 * the same points with matching arguments, and the two lists are compared by index. The other
 * tests build projections directly and check round trips, clamps, scales and saving. Points go in
 * as longitude and latitude in degrees and come out in metres. The fixture resets the projection
 * defaults around each test, because some tests expect defaults they never set.
 */
#include "framework/projections/cylindrical_projections.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "controls/properties/properties.h"
#include "framework/projections/geodesy.h"
#include "framework/projections/projection_catalogue.h"
#include "framework/projections/projection_ids.h"
#include "framework/projections/test_support.h"
#include "framework/streams/property_stream.h"

namespace tavex {
namespace {

constexpr double kCylTestR = 6370997;
constexpr double kCylKrasA = 6378245, kCylKrasB = 6356863.0188;
constexpr double kCylWgsA = 6378137, kCylWgsB = 6356752.314245;

std::vector<TFlatPoint> CylinderPeer(const QStringList& Arguments, const std::vector<TModelPoint>& Points) {
  return ProjPeer(Arguments, Points);
}

// Longitudes CM + dλ for the given offsets, latitudes −80…80 by 20 and ±85.
std::vector<TModelPoint> CylinderGrid(double CentralMeridian, std::initializer_list<double> Offsets) {
  // Twelve latitudes follow one another for each offset, so five offsets give 60 points.
  // Longitudes are not wrapped; callers pick offsets that stay within ±180°.
  std::vector<TModelPoint> Points;
  for (double D : Offsets)
    for (double Lat : {-85.0, -80.0, -60.0, -40.0, -20.0, 0.0, 20.0, 40.0, 55.75, 60.0, 80.0, 85.0})
      Points.push_back({CentralMeridian + D, Lat});
  return Points;
}

// Rows are filled by position, so the members must keep their order, and a row that sets
// ToleranceY has to spell out both factors first.
struct TCylinderPeerCase {
  const char* Title;
  // A factory and not a finished projection: the vector copies its rows out of a braced list, and
  // a row holding a unique_ptr could not be copied.
  std::function<std::unique_ptr<TWorldProjection>()> Make;
  QStringList ProjArguments;
  std::vector<TModelPoint> Points;
  double Tolerance;      // metres
  double FactorX = 1;    // ours = PROJ × factor
  double FactorY = 1;
  double ToleranceY = -1;  // when y needs another tolerance than x
};

// T has to be named at the call, because the lambdas take auto& and give nothing to deduce it
// from.
template <class T>
std::unique_ptr<TWorldProjection> ConfiguredCylinder(std::function<void(T&)> Setup) {
  auto P = std::make_unique<T>();
  Setup(*P);
  return P;
}

// Keeps tests independent: CombinedPerspectiveParameters, for one, reads C from a fresh object and
// expects 3 × 6370997, which changed defaults could upset.
class CylindricalProjectionTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetProjectionDefaults(); }
  void TearDown() override { ResetProjectionDefaults(); }
};

TEST_F(CylindricalProjectionTest, AgreeWithProj) {
  TAVEX_REQUIRE_PEER("proj", "proj-bin");
  // The setters and the PROJ arguments of a row describe the same surface twice and must be edited
  // together. Gauss-Krüger is split by offset, so that the 2 cm allowed at 6° does not loosen the
  // 1 mm held within 3°. The Cassini and transverse offsets end at 44°, inside the 45° limit
  // tested further down.
  const std::vector<TCylinderPeerCase> Cases = {
      {"Cassini on the sphere",
       [] { return ConfiguredCylinder<TCassiniCylinderProjection>([](auto& P) { P.SetSphere(kCylTestR), P.SetCentralMeridian(30); }); },
       {"+proj=cass", "+R=6370997", "+lon_0=30"}, CylinderGrid(30, {-40, -10, 0, 5, 44}), 1e-3},
      // PROJ's spherical tmerc takes y through an arc cosine near 1, which
      // loses up to 0.1 m next to the equator; x is compared to 1 mm.
      {"transverse Mercator on the sphere",
       [] { return ConfiguredCylinder<TTransverseCylinderProjection>([](auto& P) { P.SetSphere(kCylTestR), P.SetCentralMeridian(30); }); },
       {"+proj=tmerc", "+R=6370997", "+lon_0=30", "+approx"}, CylinderGrid(30, {-40, -10, 0, 5, 44}), 1e-3, 1, 1, 0.1},
      {"Gauss-Krüger within 3° of the central meridian",
       [] { return ConfiguredCylinder<TGaussKrugerProjection>([](auto& P) { P.SetEllipsoidA(kCylKrasA), P.SetEllipsoidB(kCylKrasB), P.SetCentralMeridian(39); }); },
       {"+proj=tmerc", "+a=6378245", "+b=6356863.0188", "+lon_0=39", "+k_0=1"}, CylinderGrid(39, {-3, -1.5, 0, 2, 3}), 1e-3},
      // The series drifts from PROJ's exact tmerc away from the central
      // meridian: 0.1 mm at 3°, 1.1 cm at 6°, 19 cm at 9°; Krüger's series of
      // the wide zone stays within 2 mm up to 40°.
      {"Gauss-Krüger 6° from the central meridian",
       [] { return ConfiguredCylinder<TGaussKrugerProjection>([](auto& P) { P.SetEllipsoidA(kCylKrasA), P.SetEllipsoidB(kCylKrasB), P.SetCentralMeridian(39); }); },
       {"+proj=tmerc", "+a=6378245", "+b=6356863.0188", "+lon_0=39", "+k_0=1"}, CylinderGrid(39, {-6, 6}), 0.02},
      {"UTM within 3°",
       [] { return ConfiguredCylinder<TUTMProjection>([](auto& P) { P.SetEllipsoidA(kCylWgsA), P.SetEllipsoidB(kCylWgsB), P.SetCentralMeridian(27); }); },
       {"+proj=tmerc", "+ellps=WGS84", "+lon_0=27", "+k_0=0.9996"}, CylinderGrid(27, {-3, -1, 0, 3}), 1e-3},
      {"wide-zone Gauss-Krüger within 10°",
       [] { return ConfiguredCylinder<TWideGaussKrugerProjection>([](auto& P) { P.SetEllipsoidA(kCylKrasA), P.SetEllipsoidB(kCylKrasB), P.SetCentralMeridian(39); }); },
       {"+proj=tmerc", "+a=6378245", "+b=6356863.0188", "+lon_0=39", "+k_0=1"}, CylinderGrid(39, {-10, -3, 0, 6, 10}), 1e-3},
      {"wide-zone Gauss-Krüger within 40°",
       [] { return ConfiguredCylinder<TWideGaussKrugerProjection>([](auto& P) { P.SetEllipsoidA(kCylKrasA), P.SetEllipsoidB(kCylKrasB), P.SetCentralMeridian(39); }); },
       {"+proj=tmerc", "+a=6378245", "+b=6356863.0188", "+lon_0=39", "+k_0=1"}, CylinderGrid(39, {-40, 25}), 5e-3},
      {"Mercator on WGS 84",
       [] { return ConfiguredCylinder<TConformalCylinderProjection>([](auto& P) { P.SetEllipsoidA(kCylWgsA), P.SetEllipsoidB(kCylWgsB), P.SetStandardParallel(30); }); },
       {"+proj=merc", "+ellps=WGS84", "+lat_ts=30"}, CylinderGrid(0, {-170, -30, 0, 45, 179}), 1e-3},
      {"Mercator on the sphere",
       [] { return ConfiguredCylinder<TConformalCylinderProjection>([](auto& P) { P.SetEllipsoidA(kCylTestR), P.SetEllipsoidB(kCylTestR), P.SetStandardParallel(0); }); },
       {"+proj=merc", "+R=6370997"}, CylinderGrid(0, {-170, 0, 100}), 1e-3},
      // True to scale on the standard parallel as PROJ's; on the ellipsoid
      // the authalic function's series ends at e⁶, a few millimetres off.
      {"equal-area cylindrical on the sphere",
       [] { return ConfiguredCylinder<TAuthalicCylinderProjection>([](auto& P) { P.SetEllipsoidA(kCylTestR), P.SetEllipsoidB(kCylTestR), P.SetStandardParallel(30); }); },
       {"+proj=cea", "+R=6370997", "+lat_ts=30"}, CylinderGrid(0, {-170, 0, 100}), 1e-3},
      {"equal-area cylindrical on WGS 84",
       [] { return ConfiguredCylinder<TAuthalicCylinderProjection>([](auto& P) { P.SetEllipsoidA(kCylWgsA), P.SetEllipsoidB(kCylWgsB), P.SetStandardParallel(30); }); },
       {"+proj=cea", "+ellps=WGS84", "+lat_ts=30"}, CylinderGrid(0, {-170, 0, 100}), 0.01},
      {"iso-cylindrical",
       [] { return ConfiguredCylinder<TIsoCylinderProjection>([](auto& P) { P.SetSphere(kCylTestR); }); },
       {"+proj=cea", "+R=6370997"}, CylinderGrid(0, {-170, 0, 100}), 1e-3},
      {"equidistant cylindrical on the sphere",
       [] { return ConfiguredCylinder<TEquidistantCylinderProjection>([](auto& P) { P.SetEllipsoidA(kCylTestR), P.SetEllipsoidB(kCylTestR), P.SetStandardParallel(30); }); },
       {"+proj=eqc", "+R=6370997", "+lat_ts=30"}, CylinderGrid(0, {-170, 0, 100}), 1e-3},
      {"plate carrée",
       [] { return ConfiguredCylinder<TSquareEquidistantCylinderProjection>([](auto& P) { P.SetSphere(kCylTestR); }); },
       {"+proj=eqc", "+R=6370997"}, CylinderGrid(0, {-170, 0, 100}), 1e-3},
      {"central cylindrical",
       [] { return ConfiguredCylinder<TWetchCylinderProjection>([](auto& P) { P.SetSphere(kCylTestR); }); },
       {"+proj=cc", "+R=6370997"}, CylinderGrid(0, {-170, 0, 100}), 1e-3},
      {"Gall at 45°",
       [] { return ConfiguredCylinder<THollCylinderProjection>([](auto& P) { P.SetSphere(kCylTestR), P.SetStandardParallel(45); }); },
       {"+proj=gall", "+R=6370997"}, CylinderGrid(0, {-170, 0, 100}), 1e-3},
  };
  for (const TCylinderPeerCase& C : Cases) {
    SCOPED_TRACE(C.Title);
    std::unique_ptr<TWorldProjection> P = C.Make();
    const std::vector<TFlatPoint> Peer = CylinderPeer(C.ProjArguments, C.Points);
    // With a short answer the indices would no longer pair up, so the row is dropped and the next
    // ones still run.
    if (Peer.size() != C.Points.size()) continue;  // reported by ProjPeer
    for (size_t I = 0; I < Peer.size(); ++I) {
      const TFlatPoint F = P->PointProject(C.Points[I]);
      EXPECT_NEAR(F.X, Peer[I].X * C.FactorX, C.Tolerance) << C.Points[I].X << " " << C.Points[I].Y;
      EXPECT_NEAR(F.Y, Peer[I].Y * C.FactorY, C.ToleranceY < 0 ? C.Tolerance : C.ToleranceY) << C.Points[I].X << " " << C.Points[I].Y;
    }
  }
}

// Classes come from the catalogue, so a new one with "ylinder" in its name is tested without an
// edit here. The match is case-sensitive; leaving out the first letter lets it find both Cylinder
// and cylinder.
TEST_F(CylindricalProjectionTest, EveryCylindricalClassRoundTripsWithinAMillimetre) {
  for (TProjectionClass Class : ProjectionCatalogue()) {
    // The cylindrical and pseudocylindrical families; the others round-trip
    // in their own tests, each within the region its image serves.
    if (!Class->InheritsFrom(&TWorldProjection::StaticClass()) ||
        !Class->ClassName.contains(QStringLiteral("ylinder")))
      continue;
    SCOPED_TRACE(Class->ClassName.toStdString());
    std::unique_ptr<TProjection> Made = Class->Create();
    // The InheritsFrom test above is what makes this static_cast valid for a class taken from the
    // catalogue.
    auto* P = static_cast<TWorldProjection*>(Made.get());
    P->SetEllipsoidA(kCylWgsA);
    P->SetEllipsoidB(kCylWgsB);
    P->SetCentralMeridian(20);
    P->SetStandardParallel(30);
    P->SetOriginX(500000);
    for (double Lon : {-10.0, 0.0, 17.5, 20.0, 41.0, 60.0})
      for (double Lat : {-75.0, -30.0, 0.0, 12.5, 55.75, 84.0}) {
        const TFlatPoint F = P->PointProject({Lon, Lat});
        // Map images are compared and not degrees, so the millimetre means the same at 84° as at
        // the equator.
        const TFlatPoint Again = P->PointProject(P->PointUnproject(F));
        EXPECT_LT(std::hypot(Again.X - F.X, Again.Y - F.Y), 1e-3) << Lon << " " << Lat;
      }
  }
}

// The Gauss-Krüger family's inverse starts from the footpoint series: it
// gives the point itself (image within a micrometre) inside the zone and far
// beyond it, for the wide-zone class too, whose forward series differs.
TEST_F(CylindricalProjectionTest, GaussKrugerInverseGivesThePointBack) {
  TGaussKrugerProjection Gauss;
  TUTMProjection Utm;
  TWideGaussKrugerProjection Wide;
  for (TGaussKrugerProjection* P : std::initializer_list<TGaussKrugerProjection*>{&Gauss, &Utm, &Wide}) {
    SCOPED_TRACE(P->ClassName().toStdString());
    P->SetEllipsoidA(kCylWgsA);
    P->SetEllipsoidB(kCylWgsB);
    P->SetCentralMeridian(27);
    P->SetOriginX(500000);
    P->SetOriginY(-100000);
    // Besides zone offsets the lists hold values next to zero, 1e-9° and −1e-7°, and 89.9°, where
    // the meridians crowd together.
    for (double DLon : {-20.0, -6.0, -3.0, -0.5, 0.0, 1e-9, 2.75, 3.0, 9.0, 30.0})
      for (double Lat : {-84.0, -45.0, -1e-7, 0.0, 33.3, 55.75, 80.0, 89.9}) {
        const TModelPoint M{27 + DLon, Lat};
        const TFlatPoint F = P->PointProject(M);
        const TModelPoint Back = P->PointUnproject(F);
        const TFlatPoint Again = P->PointProject(Back);
        EXPECT_LT(std::hypot(Again.X - F.X, Again.Y - F.Y), 1e-6) << DLon << " " << Lat;
        // The image bound above is the tight one. Here 1e-7° of latitude is about 1 cm on the
        // ground, and 1e-6° of longitude about 11 cm at the equator but 0.2 mm at 89.9°. The
        // angles catch a return to another point that shares the image.
        EXPECT_NEAR(Back.Y, Lat, 1e-7) << DLon << " " << Lat;
        EXPECT_NEAR(Back.X, M.X, 1e-6) << DLon << " " << Lat;
      }
  }
}

TEST_F(CylindricalProjectionTest, TransverseClampsAndCentralScale) {
  TCassiniCylinderProjection Cassini;
  Cassini.SetCentralMeridian(30);
  TTransverseCylinderProjection Transverse;
  Transverse.SetCentralMeridian(30);
  for (TWorldProjection* P : std::initializer_list<TWorldProjection*>{&Cassini, &Transverse}) {
    // Longitude 130 is 100° from the central meridian and 75 is 45° from it. Exact equality is
    // expected because the offset is cut to 45°.
    const TFlatPoint Far = P->PointProject({130, 40}), Line = P->PointProject({75, 40});
    EXPECT_EQ(Far.X, Line.X);
    EXPECT_EQ(Far.Y, Line.Y);
  }
  TWideGaussKrugerProjection Wide;
  Wide.SetCentralMeridian(0);
  // The wide zone has its limit at 60°: −100 must land exactly where −60 does.
  EXPECT_EQ(Wide.PointProject({-100, 20}).X, Wide.PointProject({-60, 20}).X);

  TGaussKrugerProjection Gauss;
  TUTMProjection Utm;
  for (TGaussKrugerProjection* P : std::initializer_list<TGaussKrugerProjection*>{&Gauss, &Utm}) {
    P->SetEllipsoidA(kCylWgsA);
    P->SetEllipsoidB(kCylWgsB);
    P->SetCentralMeridian(27);
    P->SetOriginX(500000);
  }
  const TFlatPoint G = Gauss.PointProject({27, 55.75}), U = Utm.PointProject({27, 55.75});
  EXPECT_EQ(G.X, 500000);
  // On the central meridian y is the arc from the equator, about 6180.7 km at 55.75°. The UTM
  // scale of 0.9996 puts the same point some 2.47 km lower.
  EXPECT_NEAR(G.Y, MeridianArc(kCylWgsA, kCylWgsB, 55.75), 1e-6);
  EXPECT_NEAR(U.Y, 0.9996 * G.Y, 1e-6);
  EXPECT_EQ(Utm.GetCentralScale(), 0.9996);
}

TEST_F(CylindricalProjectionTest, MercatorLimitsAndInverse) {
  TConformalCylinderProjection P;
  P.SetEllipsoidA(kCylWgsA);
  P.SetEllipsoidB(kCylWgsB);
  P.SetOriginY(100);
  // No standard parallel is set, so this radius ties the default to 45°. R0 is about 4517.6 km,
  // and the pole, where the Mercator ordinate is infinite, is capped at ten times that.
  const double R0 = ParallelRadius(kCylWgsA, kCylWgsB, 45);
  EXPECT_EQ(P.PointProject({10, 90}).Y, 100 + 10 * R0);
  EXPECT_EQ(P.PointProject({10, -90}).Y, 100 - 10 * R0);
  EXPECT_EQ(P.PointUnproject({0, 100}).Y, 0);
  // Through the conformal latitude: an ellipsoidal round trip, not the
  // sphere's 0.19° at 45°.
  for (double Lat : {-85.0, -45.0, 10.0, 45.0, 85.0}) {
    // At 85° y is about 3.1·R0, well below the cap of 10·R0, so these points are not clipped and
    // can return exactly.
    const TModelPoint Back = P.PointUnproject(P.PointProject({33, Lat}));
    EXPECT_NEAR(Back.Y, Lat, 1e-10);
    EXPECT_NEAR(Back.X, 33, 1e-10);
  }
}

TEST_F(CylindricalProjectionTest, EqualAreaOnTheEllipsoid) {
  TAuthalicCylinderProjection P;
  P.SetEllipsoidA(kCylWgsA);
  P.SetEllipsoidB(kCylWgsB);
  P.SetStandardParallel(30);
  // Map area of a small cell over its area on the ellipsoid is the same everywhere.
  const double E2 = EccentricitySquared(kCylWgsA, kCylWgsB), H = 1e-4;
  double First = 0;
  for (double Lat : {0.0, 30.0, 60.0, 80.0}) {
    // The cell is 1e-4° on a side, about 11 m at the equator, and centred on Lat, where the true
    // area element is taken.
    const TFlatPoint A = P.PointProject({10, Lat - H / 2}), B = P.PointProject({10 + H, Lat + H / 2});
    const double Phi = Lat * M_PI / 180, W = 1 - E2 * std::sin(Phi) * std::sin(Phi);
    // The area element is M·N·cos φ. With this W, M = a(1 − e²)/W^1.5 and N = a/W^0.5, hence W
    // squared in the divisor; the last factors turn H into radians.
    const double True = kCylWgsA * kCylWgsA * (1 - E2) * std::cos(Phi) / (W * W) * (H * M_PI / 180) * (H * M_PI / 180);
    // Two opposite corners are enough because x depends on longitude alone and y on latitude
    // alone, so the image is a rectangle.
    const double Ratio = (B.X - A.X) * (B.Y - A.Y) / True;
    if (First == 0) First = Ratio;
    EXPECT_NEAR(Ratio / First, 1, 1e-6) << Lat;
  }
  EXPECT_NEAR(First, 1, 1e-6);  // areas kept, not only in proportion
  // At 90° the standard parallel has no length to be true to. The setter must accept the value;
  // the error belongs to the projection call.
  P.SetStandardParallel(90);
  EXPECT_THROW(P.PointProject({0, 0}), EProjectionError);
}

// The expected scales are the derivative of the polynomial below, 1 + 3·a·c² + 5·b·c⁴ with a and b
// its two coefficients. At 60° that is 1 + 0.4196 + 0.0804 = 1.5, at 80° 1 + 0.7460 + 0.2540 = 2.
TEST_F(CylindricalProjectionTest, UrmaevMeridianScales) {
  TUrmaevCylinderProjection P;
  P.SetSphere(kCylTestR);
  // dy / (R dφ) by central differences.
  auto Scale = [&P](double Lat) {
    // The samples lie 2e-5° apart, about 2.2 m on this sphere: short against the curve's bend,
    // long against rounding in y.
    const double H = 1e-5;
    return (P.PointProject({0, Lat + H}).Y - P.PointProject({0, Lat - H}).Y) / (kCylTestR * 2 * H * M_PI / 180);
  };
  EXPECT_NEAR(Scale(0), 1.0, 1e-6);
  EXPECT_NEAR(Scale(60), 1.5, 0.01);
  EXPECT_NEAR(Scale(80), 2.0, 0.01);
  // The polynomial in c = φ°/10.
  const double C = 6;
  EXPECT_NEAR(P.PointProject({0, 60}).Y,
              kCylTestR * M_PI / 18 * C * (1 + C * C * (0.0038855820105820104 + C * C * 1.240079365079365e-5)), 1e-6);
  EXPECT_NEAR(P.PointProject({0, -60}).Y, -P.PointProject({0, 60}).Y, 1e-6);
}

TEST_F(CylindricalProjectionTest, PerspectiveLimits) {
  TWetchCylinderProjection Central;
  Central.SetSphere(kCylTestR);
  // The ordinate grows as tan φ and has no finite value at the pole. A cap of 20 R is reached near
  // 87.1°, so 89.9° and 90° give the same y, while the 85° of the PROJ row, at 11.4 R, stays below
  // it.
  EXPECT_LE(Central.PointProject({0, 90}).Y, 20 * kCylTestR);
  EXPECT_EQ(Central.PointProject({0, 90}).Y, Central.PointProject({0, 89.9}).Y);

  TBrownCylinderProjection Braun;
  Braun.SetSphere(kCylTestR);
  EXPECT_NEAR(Braun.PointProject({0, 60}).Y, 2 * kCylTestR * std::tan(M_PI / 6), 1e-6);
  EXPECT_NEAR(Braun.PointProject({90, 0}).X, kCylTestR * M_PI / 2, 1e-6);

  // The equidistant cylindrical with φ0 = 0 on a sphere is the plate carrée.
  TEquidistantCylinderProjection Equidistant;
  Equidistant.SetEllipsoidA(kCylTestR);
  Equidistant.SetEllipsoidB(kCylTestR);
  // Zero makes the x factor cos φ0 equal to 1; a parallel of 30° would shrink x to 0.866 of the
  // square grid's.
  Equidistant.SetStandardParallel(0);
  TSquareEquidistantCylinderProjection Square;
  Square.SetSphere(kCylTestR);
  const TFlatPoint A = Equidistant.PointProject({40, 50}), B = Square.PointProject({40, 50});
  EXPECT_NEAR(A.X, B.X, 1e-6);
  EXPECT_NEAR(A.Y, B.Y, 1e-6);
}

TEST_F(CylindricalProjectionTest, CombinedPerspectiveParameters) {
  TComboPerspectiveCylinderProjection P;
  EXPECT_EQ(P.K1(), 1);
  EXPECT_EQ(P.K2(), 2);
  EXPECT_EQ(P.C(), 3 * 6370997.0);
  EXPECT_EQ(P.D(), 2 * 6370997.0);
  TRootProperties Rows;
  P.GetProperties(&Rows, nullptr);
  TProperty* CRow = Rows.Find(ProjectionIds().C, 0, 0, 0, nullptr, false, true);
  ASSERT_NE(CRow, nullptr);
  EXPECT_EQ(Rows.Find(ProjectionIds().ProjectionPointsSection, 0, 0, 0)->Name(), QStringLiteral("Точки проецирования"));

  P.SetK1(0);
  P.SetK2(0);
  EXPECT_ANY_THROW(P.PointProject({10, 20}));

  P.SetK1(1);
  P.SetK2(1);
  P.SetSphere(kCylTestR);
  P.SetStandardParallel(0);
  // C and D are read back after the setters, so the expected value uses what the object holds.
  // With C = 3H and D = 2H the two terms below are 0.3709 H and 0.2259 H, and their mean is 0.2984
  // H.
  const double S = std::sin(0.5), Co = std::cos(0.5), H = kCylTestR, C = P.C(), D = P.D();
  EXPECT_NEAR(P.PointProject({0, 0.5 * 180 / M_PI}).Y,
              (H * S * (H + D) / (H * Co + C) + H * S * (D - H) / (C - H * Co)) / 2, 1e-6);

  auto Stream = CreatePropertyStreamInMemory(QString());
  // Unlike the starting 3 × 6370997, so a loaded object cannot pass by keeping its default. K2
  // serves the same end: 1 was set, the default is 2.
  P.SetC(1000);
  P.SaveTo(Stream.get());
  EXPECT_EQ(Stream->ReadDouble(QStringLiteral("C"), 0), 1000);
  TComboPerspectiveCylinderProjection Loaded;
  Loaded.LoadFrom(Stream.get());
  EXPECT_EQ(Loaded.C(), 1000);
  EXPECT_EQ(Loaded.K2(), 1);
  EXPECT_TRUE(Loaded.IsEqualTo(&P));
}

}  // namespace
}  // namespace tavex
