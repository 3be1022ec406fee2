/*
 * Tests the pseudocylindrical projections against PROJ's numbers, against rules of geometry (kept
 * areas, shape of the poles, symmetry east and west) and against their own inverses. Most cases
 * build a projection on one test sphere, project points given as longitude and latitude in
 * degrees, and compare metres on the map. Two tests walk the registry of classes instead of a
 * fixed list, so a newly registered class with a matching name joins them by itself. Projection
 * defaults are state shared between objects, so the fixture resets them around each test.
 */
#include "framework/projections/pseudocylindrical_projections.h"

#include <gtest/gtest.h>

#include <cmath>

#include "controls/properties/point_kinds.h"
#include "controls/properties/properties.h"
#include "framework/projections/geodesy.h"
#include "framework/projections/projection_ids.h"
#include "framework/projections/test_support.h"
#include "framework/streams/property_stream.h"

namespace tavex {
namespace {

// Metres. The "+R=6370997" arguments passed to PROJ repeat this number as text, so both must
// change together.
constexpr double kPseudoTestR = 6370997;

std::vector<TFlatPoint> PseudocylinderPeer(const QStringList& Arguments, const std::vector<TModelPoint>& Points) {
  return ProjPeer(Arguments, Points);
}

// 7 longitudes by 11 latitudes, 77 points, X being the longitude. Both poles and latitudes close
// to them are included, because a pole line or an iterated solution is hardest to get right there.
std::vector<TModelPoint> PseudocylinderGrid() {
  std::vector<TModelPoint> Points;
  for (double Lon : {-180.0, -135.0, -60.0, 0.0, 15.0, 90.0, 179.0})
    for (double Lat : {-90.0, -89.0, -75.0, -40.0, 0.0, 10.0, 45.0, 55.75, 80.0, 89.9, 90.0}) Points.push_back({Lon, Lat});
  return Points;
}

// Returns the concrete type rather than the base, so that a test can go on to call setters such as
// SetK1.
template <class T>
std::unique_ptr<T> OnTestSphere() {
  auto P = std::make_unique<T>();
  P->SetSphere(kPseudoTestR);
  return P;
}

// The reset after the test matters as much as the one before: TrapezoidKeepsItsEdges changes a
// default meridian through SetProperty, and new projections in later tests would otherwise start
// from it.
class PseudocylindricalProjectionTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetProjectionDefaults(); }
  void TearDown() override { ResetProjectionDefaults(); }
};

TEST_F(PseudocylindricalProjectionTest, AgreeWithProj) {
  TAVEX_REQUIRE_PEER("proj", "proj-bin");
  struct TCase {
    const char* Title;
    std::unique_ptr<TWorldProjection> Projection;
    QStringList Arguments;
  };
  std::vector<TCase> Cases;
  Cases.push_back({"Sanson", OnTestSphere<TPointSinusoidalIsometricPseudocylinderProjection>(),
                   {"+proj=sinu", "+R=6370997"}});
  Cases.push_back({"sinusoidal with a pole line (Eckert VI)",
                   OnTestSphere<TLineSinusoidalIsometricPseudocylinderProjection>(), {"+proj=eck6", "+R=6370997"}});
  Cases.push_back({"Kavraiskiy's sinusoidal (Wagner I)", OnTestSphere<TKavraiSinusoidalIsometricPseudocylinderProjection>(),
                   {"+proj=wag1", "+R=6370997"}});
  Cases.push_back({"Mollweide", OnTestSphere<TPointEllipticIsometricPseudocylinderProjection>(),
                   {"+proj=moll", "+R=6370997"}});
  Cases.push_back({"elliptic with a pole line (Wagner IV)", OnTestSphere<TLineEllipticIsometricPseudocylinderProjection>(),
                   {"+proj=wag4", "+R=6370997"}});
  Cases.push_back({"Eckert IV", OnTestSphere<TEkkertEllipticIsometricPseudocylinderProjection>(),
                   {"+proj=eck4", "+R=6370997"}});
  const std::vector<TModelPoint> AllPoints = PseudocylinderGrid();
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Title);
    // PROJ's moll stops its iteration short of the poles and puts them up to
    // 112 m off the central meridian; ours are points, checked below.
    std::vector<TModelPoint> Points = AllPoints;
    // The title doubles as the key here: rewording it in the case above would bring the poles
    // back. With them removed, 63 of the 77 points remain. Comparing with 90 exactly is sound
    // because the grid holds literal values.
    if (QString::fromLatin1(C.Title) == QStringLiteral("Mollweide"))
      std::erase_if(Points, [](const TModelPoint& P) { return std::fabs(P.Y) == 90; });
    const std::vector<TFlatPoint> Peer = PseudocylinderPeer(C.Arguments, Points);
    // Points and answers are paired by index below, so a short answer must not reach the loop.
    if (Peer.size() != Points.size()) continue;  // reported by ProjPeer
    for (size_t I = 0; I < Points.size(); ++I) {
      const TFlatPoint F = C.Projection->PointProject(Points[I]);
      // The tolerance is a millimetre on the map.
      EXPECT_NEAR(F.X, Peer[I].X, 1e-3) << Points[I].X << " " << Points[I].Y;
      EXPECT_NEAR(F.Y, Peer[I].Y, 1e-3) << Points[I].X << " " << Points[I].Y;
    }
  }
}

// The Jacobian determinant of the map by central differences over the
// sphere's area element.
double AreaRatio(TProjection& P, double Lon, double Lat) {
  // The step in degrees, centred on the point; along a meridian of the test sphere it is about
  // 11.1 m.
  const double H = 1e-4;
  const TFlatPoint E = P.PointProject({Lon + H / 2, Lat}), W = P.PointProject({Lon - H / 2, Lat});
  const TFlatPoint N = P.PointProject({Lon, Lat + H / 2}), S = P.PointProject({Lon, Lat - H / 2});
  // On straight parallels E.Y equals W.Y and the second product vanishes, leaving the east-west
  // width times the north-south height. The absolute value drops the orientation.
  const double Map = std::fabs((E.X - W.X) * (N.Y - S.Y) - (E.Y - W.Y) * (N.X - S.X));
  const double Rad = H * M_PI / 180;
  // Rad appears squared because both sides of the patch are H wide; the cosine narrows the one
  // along the parallel. At latitude 60 the patch is about 11.1 m by 5.6 m. The divisor tends to
  // zero at the poles, so callers must keep Lat away from 90.
  return Map / (kPseudoTestR * kPseudoTestR * std::cos(Lat * M_PI / 180) * Rad * Rad);
}

TEST_F(PseudocylindricalProjectionTest, EqualAreaClassesKeepAreas) {
  std::vector<std::unique_ptr<TWorldProjection>> Projections;
  Projections.push_back(OnTestSphere<TPointSinusoidalIsometricPseudocylinderProjection>());
  Projections.push_back(OnTestSphere<TLineSinusoidalIsometricPseudocylinderProjection>());
  Projections.push_back(OnTestSphere<TKavraiSinusoidalIsometricPseudocylinderProjection>());
  Projections.push_back(OnTestSphere<TPointEllipticIsometricPseudocylinderProjection>());
  Projections.push_back(OnTestSphere<TLineEllipticIsometricPseudocylinderProjection>());
  Projections.push_back(OnTestSphere<TEkkertEllipticIsometricPseudocylinderProjection>());
  Projections.push_back(OnTestSphere<THoyovekIsometricPseudocylinderProjection>());
  Projections.push_back(OnTestSphere<TComboIsometricPseudocylinderProjection>());
  Projections.push_back(OnTestSphere<TCombo2IsometricPseudocylinderProjection>());
  for (auto& P : Projections) {
    SCOPED_TRACE(P->ClassName().toStdString());
    // The latitudes stop at 85 because AreaRatio divides by the cosine of the latitude.
    for (double Lon : {-150.0, 0.0, 40.0})
      for (double Lat : {-70.0, -20.0, 0.0, 35.0, 60.0, 85.0}) EXPECT_NEAR(AreaRatio(*P, Lon, Lat), 1, 1e-5) << Lon << " " << Lat;
  }
}

TEST_F(PseudocylindricalProjectionTest, PolesAreLinesOrPoints) {
  // Distance between the images of the pole taken at the two edge meridians: zero when the pole is
  // a point, the length of the line otherwise.
  auto PoleWidth = [](TProjection& P) {
    return std::fabs(P.PointProject({180, 90}).X - P.PointProject({-180, 90}).X);
  };
  auto Sanson = OnTestSphere<TPointSinusoidalIsometricPseudocylinderProjection>();
  auto Mollweide = OnTestSphere<TPointEllipticIsometricPseudocylinderProjection>();
  EXPECT_LT(PoleWidth(*Sanson), 1e-6);
  EXPECT_LT(PoleWidth(*Mollweide), 1e-6);
  // The pole lies at the end of the ellipse's minor semi-axis, the square root of 2 times the
  // radius, about 9,009,950 m here.
  EXPECT_NEAR(Mollweide->PointProject({0, 90}).Y, std::sqrt(2.0) * kPseudoTestR, 1e-6);
  auto Eckert = OnTestSphere<TEkkertEllipticIsometricPseudocylinderProjection>();
  // In Eckert IV the pole line is half as long as the equator, and so are their halves measured
  // from the central meridian.
  EXPECT_NEAR(Eckert->PointProject({180, 90}).X, Eckert->PointProject({180, 0}).X / 2, 1e-6);
  // An initializer_list gives const access to its elements, so unique_ptrs could not be moved out
  // of it; raw pointers are listed instead, each owned by the loop body.
  for (TProjection* P : std::initializer_list<TProjection*>{
           OnTestSphere<TLineSinusoidalIsometricPseudocylinderProjection>().release(),
           OnTestSphere<TKavraiSinusoidalIsometricPseudocylinderProjection>().release(),
           OnTestSphere<TLineEllipticIsometricPseudocylinderProjection>().release()}) {
    // Takes ownership before anything is checked. Leaving the loop early would leak the pointers
    // not yet reached, so keep to EXPECT here rather than ASSERT.
    std::unique_ptr<TProjection> Owned(P);
    EXPECT_GT(PoleWidth(*P), 1e6) << P->ClassName().toStdString();
  }
}

TEST_F(PseudocylindricalProjectionTest, EveryClassIsSymmetricAboutTheCentralMeridian) {
  for (TProjectionClass Class : RegisteredProjectionClasses()) {
    // The suffix test is case-sensitive: names ending in "PseudocylinderProjection" have a small c
    // and pass through.
    if (!Class->InheritsFrom(&TWorldProjection::StaticClass()) || Class->ClassName.endsWith("CylinderProjection"))
      continue;
    if (!Class->ClassName.contains(QStringLiteral("Pseudocylinder"))) continue;
    SCOPED_TRACE(Class->ClassName.toStdString());
    std::unique_ptr<TProjection> P = Class->Create();
    for (double Lon : {10.0, 75.0, 170.0})
      for (double Lat : {-50.0, 0.0, 66.0}) {
        const TFlatPoint East = P->PointProject({Lon, Lat}), West = P->PointProject({-Lon, Lat});
        // The skip comes after both calls, so the trapezoid must still project these points
        // without throwing.
        if (Class == &TTrapezoidPseudocylinderProjection::StaticClass()) continue;  // about its mean meridian
        EXPECT_NEAR(East.X, -West.X, 1e-6) << Lon << " " << Lat;
        EXPECT_NEAR(East.Y, West.Y, 1e-6) << Lon << " " << Lat;
      }
  }
}

TEST_F(PseudocylindricalProjectionTest, CoefficientRules) {
  auto Hojovec = OnTestSphere<THoyovekIsometricPseudocylinderProjection>();
  const TFlatPoint One = Hojovec->PointProject({40, 30});
  // Zero for both coefficients has to give the same result as the constructor's values, compared
  // exactly and not within a tolerance.
  Hojovec->SetK1(0);
  Hojovec->SetK2(0);
  const TFlatPoint Zero = Hojovec->PointProject({40, 30});
  EXPECT_EQ(One.X, Zero.X);
  EXPECT_EQ(One.Y, Zero.Y);

  auto Michailov = OnTestSphere<TMichailovPseudocylinderProjection>();
  const TFlatPoint Default = Michailov->PointProject({40, 30});
  Michailov->SetK1(0);
  Michailov->SetK2(0);
  const TFlatPoint Unset = Michailov->PointProject({40, 30});
  EXPECT_EQ(Default.X, Unset.X);
  EXPECT_EQ(Default.Y, Unset.Y);
  // K2 is still 0 here. A K1 of 0.0005 and one of 0.001 must give the same X, so the value 0.001
  // itself belongs to the range treated alike.
  Michailov->SetK1(0.0005);
  const TFlatPoint Small = Michailov->PointProject({40, 30});
  Michailov->SetK1(0.001);
  EXPECT_EQ(Michailov->PointProject({40, 30}).X, Small.X);

  EXPECT_EQ(TCombo1IsometricPseudocylinderProjection().K1(), 0.5);
  EXPECT_EQ(TCombo2IsometricPseudocylinderProjection().K2(), 0.5);
  EXPECT_EQ(TUrmaevPseudocylinderProjection().K1(), 0.9);
  TRootProperties Rows;
  // This class offers no K1 row among its properties, although K1() still reports 0.5.
  TCombo1IsometricPseudocylinderProjection().GetProperties(&Rows, nullptr);
  EXPECT_EQ(Rows.Find(ProjectionIds().K1, 0, 0, 0, nullptr, false, true), nullptr);

  auto Urmaev = OnTestSphere<TUrmaevPseudocylinderProjection>();
  // A zero K1 is refused when projecting, not in the setter; contrast the two classes above, where
  // zero is accepted.
  Urmaev->SetK1(0);
  EXPECT_ANY_THROW(Urmaev->PointProject({10, 10}));
}

TEST_F(PseudocylindricalProjectionTest, TrapezoidKeepsItsEdges) {
  TTrapezoidPseudocylinderProjection P;
  P.SetEllipsoidA(6378245);
  P.SetEllipsoidB(6356863.0188);
  P.SetStandardParallel1(52);
  P.SetStandardParallel2(56);
  P.SetMeridian1(36);
  P.SetMeridian2(42);
  P.SetOriginX(1000);
  // Omega is half the angle between the edge meridians, (42 - 36) / 2 = 3 degrees, in radians; the
  // mean meridian is therefore 39.
  const double R1 = ParallelRadius(6378245, 6356863.0188, 52), Omega = 3 * M_PI / 180;
  // The edge parallel keeps its true length, so the corner lies R1 times Omega, about 206 km, east
  // of the mean meridian, plus the origin's 1000 m.
  EXPECT_NEAR(P.PointProject({42, 52}).X, 1000 + R1 * Omega, 1e-6);
  EXPECT_NEAR(P.PointProject({39, 54}).X, 1000, 1e-6);
  // Lengths along the meridians: the mean meridian keeps the arc.
  const double Arc = MeridianArc(6378245, 6356863.0188, 56) - MeridianArc(6378245, 6356863.0188, 52);
  // The arc over these 4 degrees is about 445 km, so the tolerance is some 445 m.
  EXPECT_NEAR(P.PointProject({39, 56}).Y - P.PointProject({39, 52}).Y, Arc, Arc * 1e-3);

  TRootProperties Rows;
  P.GetProperties(&Rows, nullptr);
  // The cast gives null both for an absent row and for one of another type, and the assertion
  // below stops on either.
  auto* Row = dynamic_cast<TPropertyAngle*>(Rows.Find(ProjectionIds().Meridian2, 0, 0, 0, nullptr, false, true));
  ASSERT_NE(Row, nullptr);
  // The row holds radians while the projection keeps degrees, so SetProperty has to convert.
  Row->SetRadians(50 * M_PI / 180);
  P.SetProperty(Row);
  EXPECT_NEAR(P.Meridian2(), 50, 1e-12);
  // SetProperty also moves the default: an object built afterwards starts with the 50 degrees just
  // given to P.
  EXPECT_NEAR(TTrapezoidPseudocylinderProjection().Meridian2(), 50, 1e-12);

  auto Stream = CreatePropertyStreamInMemory(QString());
  P.SaveTo(Stream.get());
  // The fallback of -45 differs from the expected 36, so a key that was never written fails the
  // check. The stream stores degrees.
  EXPECT_NEAR(Stream->ReadDouble(QStringLiteral("Meridian1"), -45), 36, 1e-12);
  TTrapezoidPseudocylinderProjection Loaded;
  Loaded.LoadFrom(Stream.get());
  EXPECT_TRUE(Loaded.IsEqualTo(&P));
}

// Covers classes that declare just Project as well; for them PointUnproject works through what
// they inherit.
TEST_F(PseudocylindricalProjectionTest, OwnInversesRoundTrip) {
  for (TProjectionClass Class : RegisteredProjectionClasses()) {
    if (!Class->ClassName.contains(QStringLiteral("Pseudocylinder"))) continue;
    SCOPED_TRACE(Class->ClassName.toStdString());
    std::unique_ptr<TProjection> P = Class->Create();
    // The cast is unchecked, so every registered class with "Pseudocylinder" in its name must
    // derive from TWorldProjection.
    static_cast<TWorldProjection*>(P.get())->SetStandardParallel(20);
    for (double Lon : {-170.0, -45.0, 0.0, 12.5, 100.0})
      for (double Lat : {-80.0, -33.0, 0.0, 5.0, 55.75, 80.0}) {
        const TFlatPoint F = P->PointProject({Lon, Lat});
        // Projects, inverts and projects again, so that the error is measured in metres on the map
        // and not in degrees, whose length varies with latitude.
        const TFlatPoint Again = P->PointProject(P->PointUnproject(F));
        EXPECT_LT(std::hypot(Again.X - F.X, Again.Y - F.Y), 1e-3) << Lon << " " << Lat;
      }
  }
}

// Mollweide's inverse is closed: it gives back every point of a grid to
// within a micrometre of its image (the poles as the meridian 0), the edge
// meridians included, and refuses a point off the ellipse.
TEST_F(PseudocylindricalProjectionTest, MollweideInverseIsClosed) {
  auto P = OnTestSphere<TPointEllipticIsometricPseudocylinderProjection>();
  // Steps of 7.5 and 15 are exact in binary, so the loops land precisely on the poles, the equator
  // and both edge meridians: 25 by 25 points.
  for (double Lat = -90; Lat <= 90; Lat += 7.5) {
    for (double Lon = -180; Lon <= 180; Lon += 15) {
      const TFlatPoint F = P->PointProject({Lon, Lat});
      const TModelPoint M = P->PointUnproject(F);
      const TFlatPoint Back = P->PointProject(M);
      EXPECT_LT(std::hypot(Back.X - F.X, Back.Y - F.Y), 1e-6) << Lon << " " << Lat;
      EXPECT_NEAR(M.Y, Lat, 1e-9) << Lon << " " << Lat;
      // At a pole all longitudes share one image, so the original one cannot be recovered.
      if (std::fabs(Lat) < 90) EXPECT_NEAR(M.X, Lon, 1e-9) << Lon << " " << Lat;
    }
  }
  // B is the minor semi-axis and 2B the major one. The first point lies just above the pole, the
  // second beyond the edge of the equator at 2B.
  const double B = std::sqrt(2.0) * kPseudoTestR;
  EXPECT_THROW(P->PointUnproject({0, 1.01 * B}), EProjectionError);
  EXPECT_THROW(P->PointUnproject({2.1 * B, 0}), EProjectionError);
}

}  // namespace
}  // namespace tavex
