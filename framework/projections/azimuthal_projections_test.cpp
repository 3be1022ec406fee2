#include "framework/projections/azimuthal_projections.h"

#include <gtest/gtest.h>

#include <cmath>

#include "framework/projections/geodesy.h"
#include "framework/projections/projection_ids.h"
#include "framework/projections/test_support.h"

namespace tavex {
namespace {

constexpr double kAziR = 6370997;

// Points round the pole point up to 80° from it (a 10° ring below 80°).
std::vector<TModelPoint> AziGrid(double PoleLon, double PoleLat) {
  std::vector<TModelPoint> Points;
  for (double Distance : {0.5, 10.0, 30.0, 44.0, 60.0, 80.0})
    for (double Azimuth = 0; Azimuth < 360; Azimuth += 45) {
      double Lon, Lat, Back;
      SolveDirectGeodetic(Lon, Lat, Back, Distance * M_PI / 180 * kAziR, Azimuth + 5, PoleLat, PoleLon, kAziR,
                          kAziR);
      Points.push_back({Lon, Lat});
    }
  return Points;
}

template <class T>
std::unique_ptr<TProjection> AziMake(double PoleLon, double PoleLat) {
  auto P = std::make_unique<T>();
  P->SetEllipsoidA(kAziR);
  P->SetEllipsoidB(kAziR);
  P->SetSphere(kAziR);
  P->SetPoleLongitude(PoleLon);
  P->SetPoleLatitude(PoleLat);
  return P;
}

QStringList AziArguments(const char* Proj, double PoleLon, double PoleLat) {
  return {QString::fromLatin1(Proj), QStringLiteral("+R=6370997"), QStringLiteral("+lon_0=%1").arg(PoleLon),
          QStringLiteral("+lat_0=%1").arg(PoleLat)};
}

class AzimuthalProjectionTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetProjectionDefaults(); }
  void TearDown() override { ResetProjectionDefaults(); }
};

TEST_F(AzimuthalProjectionTest, AgreeWithProj) {
  TAVEX_REQUIRE_PEER("proj", "proj-bin");
  struct TPole {
    const char* Title;
    double Lon, Lat;
  };
  for (const TPole& Pole : {TPole{"polar", 0, 90}, TPole{"south polar", 40, -90}, TPole{"equatorial", 30, 0},
                            TPole{"oblique", 37.5, 55.75}}) {
    SCOPED_TRACE(Pole.Title);
    std::vector<TModelPoint> Near;  // within 45° for the gnomonic
    for (const TModelPoint& P : AziGrid(Pole.Lon, Pole.Lat)) {
      double Z, A;
      PoleTransform(Z, A, P.X, P.Y, Pole.Lon, Pole.Lat, 0);
      if (Z < M_PI / 4) Near.push_back(P);
    }
    const std::vector<TProjPeerCase> Cases = {
        {"aeqd", [&] { return AziMake<TAzimuthalProjection>(Pole.Lon, Pole.Lat); },
         AziArguments("+proj=aeqd", Pole.Lon, Pole.Lat), AziGrid(Pole.Lon, Pole.Lat), 1e-3},
        {"laea", [&] { return AziMake<TAuthalicAzimuthalProjection>(Pole.Lon, Pole.Lat); },
         AziArguments("+proj=laea", Pole.Lon, Pole.Lat), AziGrid(Pole.Lon, Pole.Lat), 1e-3},
        {"gnom", [&] { return AziMake<TGnomonicAzimuthalProjection>(Pole.Lon, Pole.Lat); },
         AziArguments("+proj=gnom", Pole.Lon, Pole.Lat), Near, 1e-3},
        {"stere", [&] { return AziMake<TStereographicAzimuthalProjection>(Pole.Lon, Pole.Lat); },
         AziArguments("+proj=stere", Pole.Lon, Pole.Lat), AziGrid(Pole.Lon, Pole.Lat), 1e-3},
        {"stere as the conformal projection of the sphere",
         [&] { return AziMake<TSphereConformalAzimuthalProjection>(Pole.Lon, Pole.Lat); },
         AziArguments("+proj=stere", Pole.Lon, Pole.Lat), AziGrid(Pole.Lon, Pole.Lat), 1e-3},
        {"ortho", [&] { return AziMake<TOrthographicAzimuthalProjection>(Pole.Lon, Pole.Lat); },
         AziArguments("+proj=ortho", Pole.Lon, Pole.Lat), AziGrid(Pole.Lon, Pole.Lat), 1e-3},
    };
    for (const TProjPeerCase& C : Cases) ExpectAgreesWithProj(C);
  }
  // True on the standard parallel 60°: PROJ's aeqd and laea times the
  // uniform factor of the class (sin z0 / z0, cos(z0/2) with z0 = 30°).
  const double Z0 = M_PI / 6;
  const std::vector<TProjPeerCase> Scaled = {
      {"aeqd true at 60°",
       [] {
         auto P = AziMake<TAzimuthal1Projection>(0, 90);
         static_cast<TWorldProjection*>(P.get())->SetStandardParallel(60);
         return P;
       },
       AziArguments("+proj=aeqd", 0, 90), AziGrid(0, 90), 1e-3, std::sin(Z0) / Z0},
      {"laea true at 60°",
       [] {
         auto P = AziMake<TAuthalic1AzimuthalProjection>(0, 90);
         static_cast<TWorldProjection*>(P.get())->SetStandardParallel(60);
         return P;
       },
       AziArguments("+proj=laea", 0, 90), AziGrid(0, 90), 1e-3, std::cos(Z0 / 2)},
  };
  for (const TProjPeerCase& C : Scaled) ExpectAgreesWithProj(C);
  // The polar conformal projection of the ellipsoid, true at 71°.
  const TProjPeerCase Polar{
      "polar stereographic on WGS 84",
      [] {
        auto P = std::make_unique<TPoleConformalAzimuthalProjection>();
        P->SetEllipsoidA(6378137);
        P->SetEllipsoidB(6356752.314245);
        P->SetPoleLatitude(90);
        P->SetPoleLongitude(0);
        P->SetStandardParallel(71);
        return std::unique_ptr<TProjection>(std::move(P));
      },
      {"+proj=stere", "+ellps=WGS84", "+lat_0=90", "+lat_ts=71", "+lon_0=0"},
      {{0, 89}, {45, 80}, {-100, 71}, {170, 60}, {10, 40}},
      1e-3};
  ExpectAgreesWithProj(Polar);
  // True at the pole itself: the limit of the scale constant, not 0·∞.
  for (double Parallel : {90.0, 89.999999}) {
    ExpectAgreesWithProj({"polar stereographic on WGS 84 true at the pole",
                          [Parallel] {
                            auto P = std::make_unique<TPoleConformalAzimuthalProjection>();
                            P->SetEllipsoidA(6378137);
                            P->SetEllipsoidB(6356752.314245);
                            P->SetPoleLatitude(90);
                            P->SetPoleLongitude(0);
                            P->SetStandardParallel(Parallel);
                            return std::unique_ptr<TProjection>(std::move(P));
                          },
                          {"+proj=stere", "+ellps=WGS84", "+lat_0=90", "+lon_0=0",
                           QStringLiteral("+lat_ts=%1").arg(Parallel, 0, 'g', 17)},
                          {{0, 89}, {45, 80}, {-100, 71}, {170, 60}, {10, 40}, {-60, 0}},
                          1e-3});
  }
}

// Next to its centre an azimuthal keeps the last millimetres: forward within
// 1 mm of PROJ from the centre itself to 3 m off (a point 1 cm away had
// landed on the centre), and the inverse of such a point gives it back (it
// had missed by centimetres, or thrown as outside the image).
TEST_F(AzimuthalProjectionTest, NextToTheCentreAgreeWithProjAndComeBack) {
  TAVEX_REQUIRE_PEER("proj", "proj-bin");
  constexpr double R = 6371000, WgsA = 6378137, WgsB = 6356752.314245;
  const double Lon0 = 37.5, Lat0 = 55.75;
  const std::vector<double> Distances = {0, 0.01, 0.05, 1, 3};
  std::vector<TModelPoint> Oblique, Polar;
  for (double Distance : Distances)
    for (double Azimuth : {0.0, 30.0, 90.0, 200.0}) {
      if (Distance == 0 && Azimuth > 0) continue;
      double Lon, Lat, Back;
      SolveDirectGeodetic(Lon, Lat, Back, Distance, Azimuth, Lat0, Lon0, R, R);
      Oblique.push_back({Lon, Lat});
      // Round the north pole: the meridian's radius of curvature there is a²/b.
      Polar.push_back({Azimuth - 180, 90 - Distance / (WgsA * WgsA / WgsB) * 180 / M_PI});
    }
  const auto Sphere = [&](auto Made, double Parallel) {
    Made->SetEllipsoidA(R);
    Made->SetEllipsoidB(R);
    Made->SetSphere(R);
    Made->SetPoleLongitude(Lon0);
    Made->SetPoleLatitude(Lat0);
    if (Parallel) Made->SetStandardParallel(Parallel);
    return std::unique_ptr<TProjection>(std::move(Made));
  };
  const auto Proj = [&](const char* Name) {
    return QStringList{QString::fromLatin1(Name), QStringLiteral("+R=6371000"), QStringLiteral("+lon_0=37.5"),
                       QStringLiteral("+lat_0=55.75")};
  };
  // The classes true on a standard parallel are PROJ's projection times a
  // uniform factor (z0 = 30°).
  const double Z0 = M_PI / 6;
  struct TCase {
    TProjPeerCase Peer;
    double R;  // of the model's latitudes and longitudes, for the miss in metres
  };
  const std::vector<TCase> Cases = {
      {{"Postel", [&] { return Sphere(std::make_unique<TAzimuthalProjection>(), 0); }, Proj("+proj=aeqd"), Oblique, 1e-3},
       R},
      {{"Postel true at 60°", [&] { return Sphere(std::make_unique<TAzimuthal1Projection>(), 60); },
        Proj("+proj=aeqd"), Oblique, 1e-3, std::sin(Z0) / Z0},
       R},
      {{"Lambert azimuthal", [&] { return Sphere(std::make_unique<TAuthalicAzimuthalProjection>(), 0); },
        Proj("+proj=laea"), Oblique, 1e-3},
       R},
      {{"Lambert azimuthal true at 60°", [&] { return Sphere(std::make_unique<TAuthalic1AzimuthalProjection>(), 60); },
        Proj("+proj=laea"), Oblique, 1e-3, std::cos(Z0 / 2)},
       R},
      {{"gnomonic", [&] { return Sphere(std::make_unique<TGnomonicAzimuthalProjection>(), 0); }, Proj("+proj=gnom"),
        Oblique, 1e-3},
       R},
      {{"stereographic", [&] { return Sphere(std::make_unique<TStereographicAzimuthalProjection>(), 0); },
        Proj("+proj=stere"), Oblique, 1e-3},
       R},
      {{"conformal of the sphere", [&] { return Sphere(std::make_unique<TSphereConformalAzimuthalProjection>(), 0); },
        Proj("+proj=stere"), Oblique, 1e-3},
       R},
      // On a sphere and true at its pole point it is the stereographic.
      {{"conformal of the oblique pole transform",
        [&] { return Sphere(std::make_unique<TEllipsoidConformalAzimuthalProjection>(), 90); }, Proj("+proj=stere"),
        Oblique, 1e-3},
       R},
      {{"orthographic", [&] { return Sphere(std::make_unique<TOrthographicAzimuthalProjection>(), 0); },
        Proj("+proj=ortho"), Oblique, 1e-3},
       R},
      {{"polar stereographic on WGS 84",
        [] {
          auto P = std::make_unique<TPoleConformalAzimuthalProjection>();
          P->SetEllipsoidA(WgsA);
          P->SetEllipsoidB(WgsB);
          P->SetPoleLatitude(90);
          P->SetPoleLongitude(0);
          P->SetStandardParallel(71);
          return std::unique_ptr<TProjection>(std::move(P));
        },
        {"+proj=stere", "+ellps=WGS84", "+lat_0=90", "+lat_ts=71", "+lon_0=0"}, Polar, 1e-3},
       WgsA},
      // No PROJ peer: the round trip only.
      {{"La Hire", [&] { return Sphere(std::make_unique<TLairAzimuthalProjection>(), 0); }, {}, Oblique, 1e-3}, R},
  };
  for (const TCase& C : Cases) {
    if (!C.Peer.ProjArguments.isEmpty()) ExpectAgreesWithProj(C.Peer);
    SCOPED_TRACE(C.Peer.Title);
    const std::unique_ptr<TProjection> P = C.Peer.Make();
    for (const TModelPoint& M : C.Peer.Points) {
      try {
        const TModelPoint Back = P->PointUnproject(P->PointProject(M));
        const double Metre = C.R * M_PI / 180;
        const double East = std::remainder(Back.X - M.X, 360.0) * Metre * std::cos(M.Y * M_PI / 180);
        EXPECT_LT(std::hypot((Back.Y - M.Y) * Metre, East), 1e-3)
            << M.X << " " << M.Y << " came back as " << Back.X << " " << Back.Y;
      } catch (const Exception& E) {
        ADD_FAILURE() << M.X << " " << M.Y << ": " << E.Message().toStdString();
      }
    }
  }
}

// At either pole the standard parallel counts by its size, as PROJ's lat_ts:
// with its sign (−71 round the north pole, 71 round the south) or without,
// the same map, not one 35 times too small.
TEST_F(AzimuthalProjectionTest, PolarStandardParallelCountsByItsSizeAtEitherPole) {
  TAVEX_REQUIRE_PEER("proj", "proj-bin");
  for (const double Pole : {90.0, -90.0}) {
    SCOPED_TRACE(Pole);
    const double Side = Pole > 0 ? 1 : -1;
    std::vector<TModelPoint> Points;
    for (const TModelPoint& P : std::vector<TModelPoint>{{0, 89}, {45, 80}, {-100, 71}, {170, 60}, {10, 40}, {-60, 0}})
      Points.push_back({P.X, Side * P.Y});
    auto Make = [Pole](double Parallel) {
      auto P = std::make_unique<TPoleConformalAzimuthalProjection>();
      P->SetEllipsoidA(6378137);
      P->SetEllipsoidB(6356752.314245);
      P->SetPoleLatitude(Pole);
      P->SetPoleLongitude(0);
      P->SetStandardParallel(Parallel);
      return P;
    };
    for (double Parallel : {-71.0, 71.0, -90.0, 90.0}) {
      ExpectAgreesWithProj({"polar stereographic",
                            [&Make, Parallel] { return std::unique_ptr<TProjection>(Make(Parallel)); },
                            {"+proj=stere", "+ellps=WGS84", QStringLiteral("+lat_0=%1").arg(Pole), "+lon_0=0",
                             QStringLiteral("+lat_ts=%1").arg(Parallel, 0, 'g', 17)},
                            Points, 1e-3});
    }
    // The signed and the unsigned form are one map, true to scale on 71°.
    auto Signed = Make(-Side * 71), Unsigned = Make(Side * 71);
    for (const TModelPoint& P : Points) {
      const TFlatPoint A = Signed->PointProject(P), B = Unsigned->PointProject(P);
      EXPECT_EQ(A.X, B.X) << P.Y;
      EXPECT_EQ(A.Y, B.Y) << P.Y;
    }
    EXPECT_NEAR(LocalScales(*Signed, 6378137, 6356752.314245, 30, Side * 71).K, 1, 1e-7);
  }
}

// Postel's on the ellipsoid is PROJ's aeqd: ρ and the azimuth of the
// geodesic from the pole point, over the whole hemisphere round it.
TEST_F(AzimuthalProjectionTest, EquidistantOnTheEllipsoidAgreesWithProj) {
  struct TEllipsoidCase {
    const char* Ellps;
    double A, B;
    double PoleLon, PoleLat;
  };
  const TEllipsoidCase Cases[] = {
      {"WGS84", 6378137, 6356752.314245179, 10, 45},
      {"krass", 6378245, 6356863.018773047, 10, 45},
      {"WGS84", 6378137, 6356752.314245179, -60, 90},  // polar: azimuths counted from the meridian λ0
      {"krass", 6378245, 6356863.018773047, 100, 0},   // equatorial
  };
  auto Make = [](const TEllipsoidCase& C) {
    auto P = std::make_unique<TAzimuthalProjection>();
    P->SetEllipsoidA(C.A);
    P->SetEllipsoidB(C.B);
    P->SetPoleLongitude(C.PoleLon);
    P->SetPoleLatitude(C.PoleLat);
    return P;
  };
  // A point the old zenith-distance form put 5 km off; the figures are
  // PROJ 9.1's for these very digits.
  {
    auto P = Make(Cases[0]);
    const TFlatPoint F = P->PointProject({-34.741345, 57.431248});
    EXPECT_NEAR(F.X, -2536615.4385, 1e-3);
    EXPECT_NEAR(F.Y, 2175245.6391, 1e-3);
  }
  TAVEX_REQUIRE_PEER("proj", "proj-bin");
  for (const TEllipsoidCase& C : Cases) {
    SCOPED_TRACE(QStringLiteral("%1 at (%2, %3)").arg(C.Ellps).arg(C.PoleLon).arg(C.PoleLat).toStdString());
    // Out to 88° of arc in 24 directions: the whole hemisphere short of the
    // rim, where the geodesic's own hemisphere and a sphere's part.
    std::vector<TModelPoint> Points = {{C.PoleLon, C.PoleLat}};
    for (double Distance : {0.001, 1.0, 10.0, 30.0, 45.0, 60.0, 75.0, 85.0, 88.0})
      for (double Azimuth = 0; Azimuth < 360; Azimuth += 15) {
        double Lon, Lat, Back;
        SolveDirectGeodetic(Lon, Lat, Back, Distance * M_PI / 180 * kAziR, Azimuth + 2, C.PoleLat, C.PoleLon, kAziR,
                            kAziR);
        Points.push_back({Lon, Lat});
      }
    ExpectAgreesWithProj({"aeqd",
                          [&] { return std::unique_ptr<TProjection>(Make(C)); },
                          {QStringLiteral("+proj=aeqd"), QStringLiteral("+ellps=%1").arg(C.Ellps),
                           QStringLiteral("+lon_0=%1").arg(C.PoleLon), QStringLiteral("+lat_0=%1").arg(C.PoleLat)},
                          Points,
                          1e-3});
    // Back through the exact inverse to within a millimetre on the ground.
    auto P = Make(C);
    std::vector<TFlatPoint> Flat(Points.size());
    std::vector<TModelPoint> Back(Points.size());
    P->Project(int32_t(Points.size()), Points.data(), Flat.data());
    P->Unproject(int32_t(Points.size()), Flat.data(), Back.data());
    for (size_t I = 0; I < Points.size(); ++I) {
      if (std::fabs(Points[I].Y) > 89.9999) continue;  // a pole has no one longitude
      const double North = (Back[I].Y - Points[I].Y) * M_PI / 180 * C.A;
      const double East = std::remainder(Back[I].X - Points[I].X, 360) * M_PI / 180 * C.A * std::cos(Points[I].Y * M_PI / 180);
      EXPECT_LT(std::hypot(North, East), 1e-3) << Points[I].X << " " << Points[I].Y;
    }
  }
  // Beyond the rim lies no point of the image.
  auto P = Make(Cases[0]);
  EXPECT_THROW(P->PointUnproject({0, 2.1e7}), EProjectionError);
}

TEST_F(AzimuthalProjectionTest, FrameEdgeCases) {
  // From the north pole the meridian 0° runs down the y axis, 90° E along +x.
  TAzimuthalProjection Frame;
  Frame.SetPoleLatitude(90);
  Frame.SetPoleLongitude(0);
  const TFlatPoint South = Frame.PointProject({0, 30}), East = Frame.PointProject({90, 30});
  EXPECT_NEAR(South.X, 0, 1e-6);
  EXPECT_LT(South.Y, 0);
  EXPECT_NEAR(East.Y, 0, 1e-6);
  EXPECT_GT(East.X, 0);
  // A point 120° away lies on the rim; the gnomonic puts it at R.
  TGnomonicAzimuthalProjection Gnomonic;
  Gnomonic.SetPoleLatitude(90);
  const TFlatPoint Far = Gnomonic.PointProject({0, -30});
  EXPECT_NEAR(std::hypot(Far.X, Far.Y), kAziR, 1e-6);
  const TFlatPoint Rim = Frame.PointProject({0, -30}), Edge = Frame.PointProject({0, 0});
  EXPECT_NEAR(Rim.Y, Edge.Y, 1e-6);
  // Φ0 = 90° gives Fk = 1: the frame itself.
  TAzimuthal1Projection One;
  One.SetPoleLatitude(90);
  One.SetStandardParallel(90);
  EXPECT_EQ(One.PointProject({33, 44}).X, Frame.PointProject({33, 44}).X);
  // Φ0 = −90° gives the equal-area radius its floor of 1e-5.
  TAuthalic1AzimuthalProjection Floor;
  Floor.SetPoleLatitude(90);
  Floor.SetStandardParallel(-90);
  Floor.PointProject({0, 0});  // the factor is taken when projecting
  EXPECT_NEAR(Floor.GetRadius(M_PI / 2), 2 * kAziR * 1e-5 * std::sin(M_PI / 4), 1e-9);
  // Rotation adds to the azimuth: the meridian 0° turns from −y to −x.
  Frame.SetRotation(90);
  const TFlatPoint Turned = Frame.PointProject({0, 30});
  EXPECT_NEAR(Turned.X, South.Y, 1e-6);
  EXPECT_NEAR(Turned.Y, 0, 1e-6);
}

TEST_F(AzimuthalProjectionTest, ScalesOfTheConformalAndParallelTrueClasses) {
  auto Scales = [](TProjection& P, double Lon, double Lat) { return LocalScales(P, kAziR, kAziR, Lon, Lat); };
  // True to scale on the standard parallel 60° seen from the north pole.
  std::vector<std::unique_ptr<TProjection>> Parallel;
  Parallel.push_back(AziMake<TAzimuthal1Projection>(0, 90));
  Parallel.push_back(AziMake<TEllipsoidConformalAzimuthalProjection>(0, 90));
  Parallel.push_back(AziMake<TPoleConformalAzimuthalProjection>(0, 90));
  Parallel.push_back(AziMake<TAuthalic1AzimuthalProjection>(0, 90));
  for (std::unique_ptr<TProjection>& Made : Parallel) {
    SCOPED_TRACE(Made->ClassName().toStdString());
    static_cast<TWorldProjection*>(Made.get())->SetStandardParallel(60);
    EXPECT_NEAR(Scales(*Made, 20, 60).K, 1, 1e-7);
  }
  // Conformal: the oval one everywhere, and true where φ0 meets λ0.
  TOvalConformalAzimuthalProjection Oval;
  Oval.SetEllipsoidA(6378245);
  Oval.SetEllipsoidB(6356863.0188);
  Oval.SetStandardParallel(50);
  Oval.SetCentralMeridian(30);
  for (const TModelPoint& P : std::vector<TModelPoint>{{30, 50}, {10, 20}, {60, 70}}) {
    const TLocalScales S = LocalScales(Oval, 6378245, 6356863.0188, P.X, P.Y);
    EXPECT_NEAR(S.H / S.K, 1, 1e-7) << P.X << " " << P.Y;
    EXPECT_NEAR(S.Angle, M_PI / 2, 1e-7);
  }
  EXPECT_NEAR(LocalScales(Oval, 6378245, 6356863.0188, 30, 50).K, 1, 1e-7);
}

TEST_F(AzimuthalProjectionTest, RoundTripsWithinTheHemisphere) {
  for (TProjectionClass Class : RegisteredProjectionClasses()) {
    if (!Class->InheritsFrom(&TAzimuthalProjection::StaticClass())) continue;
    SCOPED_TRACE(Class->ClassName.toStdString());
    std::unique_ptr<TProjection> Made = Class->Create();
    auto* P = static_cast<TWorldProjection*>(Made.get());
    P->SetPoleLatitude(50);
    P->SetPoleLongitude(20);
    P->SetCentralMeridian(20);
    P->SetStandardParallel(50);
    for (double Lon : {0.0, 15.0, 20.0, 40.0})
      for (double Lat : {30.0, 45.0, 60.0, 70.0}) {
        const TFlatPoint F = P->PointProject({Lon, Lat});
        const TFlatPoint Again = P->PointProject(P->PointUnproject(F));
        EXPECT_LT(std::hypot(Again.X - F.X, Again.Y - F.Y), 1e-3) << Lon << " " << Lat;
      }
  }
}

}  // namespace
}  // namespace tavex
