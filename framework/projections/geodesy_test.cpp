/*
 * Checks the ellipsoid formulas and the tables of reference surfaces. Expected values come from
 * plain trigonometry on a sphere, from special cases with known answers, and from the GeodSolve
 * and cs2cs programs. For the programs a test writes its requests as text, RunGeodesyTool returns
 * the output lines, and the numbers are picked out by field position. The pole case of the direct
 * problem takes its distance from MeridianArc, so an error there shows in both places.
 */
#include "framework/projections/geodesy.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QStringList>
#include <cmath>

#include "framework/projections/reference_surfaces.h"
#include "testing/peer_tools.h"

namespace tavex {
namespace {

constexpr double kKrasovskyA = 6378245, kKrasovskyB = 6356863.0188;
constexpr double kWgs84A = 6378137, kWgs84B = 6356752.314245;
constexpr double kTestDegree = M_PI / 180;

// Runs a peer tool with Input on its standard input and returns its output
// lines; a tool that fails is a test failure showing its stderr (the caller
// has required the peer), and the result is empty.
QStringList RunGeodesyTool(const QString& Tool, const QStringList& Arguments, const QString& Input) {
  const testing::TPeerResult Run = testing::RunPeer(Tool, Arguments, Input.toUtf8());
  if (!Run.Ok()) {
    ADD_FAILURE() << Run.Failure();
    return {};
  }
  // Dropping empty parts removes the piece after the last newline, so the line count can be
  // compared with the number of requests.
  return QString::fromUtf8(Run.Out).split('\n', Qt::SkipEmptyParts);
}

// Flattening as GeographicLib's -e takes it.
QString GeodFlattening(double A, double B) { return QString::number((A - B) / A, 'g', 17); }

// With A = B the eccentricity is 0 and the formulas lose their correction terms: the power in
// IsometricFunction is 1, AuthalicFunction takes its separate branch to avoid dividing by 0, and
// the arc series keeps just K0 = R.
TEST(GeodesyTest, SphereQuantitiesReduceToPlainTrigonometry) {
  const double R = 6370997;
  for (double Lat : {-60.0, 0.0, 30.0, 55.75}) {
    const double Phi = Lat * kTestDegree;
    EXPECT_DOUBLE_EQ(Eccentricity(R, R), 0);
    EXPECT_DOUBLE_EQ(PrimeVerticalRadius(R, R, Lat), R);
    EXPECT_NEAR(ParallelRadius(R, R, Lat), R * std::cos(Phi), 1e-6);
    EXPECT_NEAR(IsometricFunction(R, R, Lat), std::tan(M_PI / 4 + Phi / 2), 1e-12);
    // At the non-zero latitudes these values lie between 2e13 and 3.6e13, where neighbouring
    // doubles are about 0.004 apart, so 1e-3 in effect asks for the same double.
    EXPECT_NEAR(AuthalicFunction(R, R, Lat), R * R * std::sin(Phi), 1e-3);
    EXPECT_NEAR(MeridianArc(R, R, Lat), R * Phi, 1e-6);
  }
  EXPECT_DOUBLE_EQ(IsometricFunction(kKrasovskyA, kKrasovskyB, 0), 1);
  EXPECT_NEAR(EccentricitySquared(kWgs84A, kWgs84B), 0.00669437999014, 1e-12);
  EXPECT_THROW(PrimeVerticalRadius(0, 0, 10), EZeroDivide);
}

TEST(GeodesyTest, QuarterMeridianOfKrasovsky) {
  // At 90° the sines of 2φ, 4φ and 6φ vanish, so this tests K0·π/2 alone. The series is odd in φ,
  // which the −45° check relies on.
  EXPECT_NEAR(MeridianArc(kKrasovskyA, kKrasovskyB, 90), 10002137, 1);
  EXPECT_NEAR(MeridianArc(kKrasovskyA, kKrasovskyB, -45), -MeridianArc(kKrasovskyA, kKrasovskyB, 45),
              1e-6);
}

TEST(GeodesyTest, MeridianArcAgreesWithGeodSolve) {
  TAVEX_REQUIRE_PEER("GeodSolve", "geographiclib-tools");
  const QList<double> Latitudes = {1, 10, 30, 45, 55.75, 60, 75, 89.5, 90};
  for (auto [A, B] : {std::pair{kKrasovskyA, kKrasovskyB}, std::pair{kWgs84A, kWgs84B}}) {
    QString Input;
    // Both ends lie on the meridian of longitude 0, one on the equator, so the geodesic GeodSolve
    // measures is the meridian arc. Its length is the third output field.
    for (double Lat : Latitudes) Input += QStringLiteral("0 0 %1 0\n").arg(Lat, 0, 'g', 17);
    const QStringList Lines = RunGeodesyTool(QStringLiteral("GeodSolve"),
                                      {QStringLiteral("-i"), QStringLiteral("-e"),
                                       QString::number(A, 'g', 17), GeodFlattening(A, B),
                                       QStringLiteral("-p"), QStringLiteral("6")},
                                      Input);
    ASSERT_EQ(Lines.size(), Latitudes.size());
    for (int I = 0; I < Latitudes.size(); ++I) {
      const double Expected = Lines[I].split(' ', Qt::SkipEmptyParts).at(2).toDouble();
      EXPECT_NEAR(MeridianArc(A, B, Latitudes[I]), Expected, 1e-3) << A << " at " << Latitudes[I];
    }
  }
}

TEST(GeodesyTest, PoleTransformFromTheNorthPole) {
  struct Case {
    double Lon, Lat;
  };
  for (const Case& C : {Case{0, 60}, Case{30, 10}, Case{-120, -45}, Case{179, 80}}) {
    double Z = 0, Azimuth = 0;
    PoleTransform(Z, Azimuth, C.Lon, C.Lat, 0, 90, 0);
    EXPECT_NEAR(Z, (90 - C.Lat) * kTestDegree, 1e-9);
    // From the north pole the azimuth is π less the longitude, brought into (−π, π]. Longitude 30
    // gives 150°; longitude −120 gives 300°, which wraps to −60°.
    double Expected = M_PI - C.Lon * kTestDegree;
    while (Expected > M_PI) Expected -= 2 * M_PI;
    while (Expected <= -M_PI) Expected += 2 * M_PI;
    EXPECT_NEAR(Azimuth, Expected, 1e-9) << C.Lon << " " << C.Lat;
  }
  double Z = 1, Azimuth = 1;
  // At the pole point itself no direction exists, and the transform sets the azimuth to exactly 0.
  PoleTransform(Z, Azimuth, 37.5, 55.75, 37.5, 55.75, 0);
  EXPECT_NEAR(Z, 0, 1e-7);
  EXPECT_EQ(Azimuth, 0);
  // Seen from a point on the equator, a point north of it lies at azimuth 0
  // and one east of it at π/2.
  PoleTransform(Z, Azimuth, 10, 20, 10, 0, 0);
  EXPECT_NEAR(Z, 20 * kTestDegree, 1e-12);
  EXPECT_NEAR(Azimuth, 0, 1e-12);
  PoleTransform(Z, Azimuth, 30, 0, 10, 0, 0);
  EXPECT_NEAR(Azimuth, M_PI / 2, 1e-12);
}

TEST(GeodesyTest, DirectProblemSpecialCases) {
  double Lon = 7, Lat = 7, Back = 7;
  // The inputs go latitude first, the outputs longitude first. A zero distance returns the start
  // unchanged with a back azimuth of 0, not the 225° that azimuth 45 would suggest.
  ASSERT_TRUE(SolveDirectGeodetic(Lon, Lat, Back, 0, 45, 55.75, 37.5, kWgs84A, kWgs84B));
  EXPECT_EQ(Lon, 37.5);
  EXPECT_EQ(Lat, 55.75);
  EXPECT_EQ(Back, 0);

  // On this sphere 300 km is 300000/6370997 = 0.04709 rad, or 2.698° due north.
  ASSERT_TRUE(SolveDirectGeodetic(Lon, Lat, Back, 300000, 0, 0, 0, 6370997, 6370997));
  EXPECT_NEAR(Lat, 2.698, 5e-4);
  EXPECT_NEAR(Lon, 0, 1e-12);
  EXPECT_NEAR(Back, 180, 1e-9);

  Lon = Lat = Back = 7;
  EXPECT_FALSE(SolveDirectGeodetic(Lon, Lat, Back, 1000, 0, 0, 0, 0, 6370997));
  EXPECT_FALSE(SolveDirectGeodetic(Lon, Lat, Back, 1000, 0, 0, 0, 6378137, -1));
  EXPECT_EQ(Lon, 7);
  EXPECT_EQ(Lat, 7);
  EXPECT_EQ(Back, 7);

  // A geodesic that ends on the north pole stays there.
  const double ToPole = MeridianArc(kWgs84A, kWgs84B, 90) - MeridianArc(kWgs84A, kWgs84B, 80);
  // The longitude is left unchecked because it has no meaning at the pole; 1e-8° of latitude is
  // about 1 mm.
  ASSERT_TRUE(SolveDirectGeodetic(Lon, Lat, Back, ToPole, 0, 80, 20, kWgs84A, kWgs84B));
  EXPECT_NEAR(Lat, 90, 1e-8);
}

TEST(GeodesyTest, DirectProblemAgreesWithGeodSolve) {
  TAVEX_REQUIRE_PEER("GeodSolve", "geographiclib-tools");
  struct Case {
    double Lat1, Lon1, Azimuth, Distance;
  };
  // Fields are latitude, longitude, azimuth and distance. The row from 45° at azimuth 359.5 covers
  // about 72° of arc and so passes close by the north pole.
  const QList<Case> Cases = {
      {0, 0, 0, 300000},        {55.75, 37.5, 45, 1000},       {55.75, 37.5, 135, 500000},
      {-33.9, 18.4, 290, 6e6},  {60, 30, 270, 10e6},           {10, -170, 80, 3e6},
      {-80, 0, 180, 1e6},       {45, 100, 359.5, 8e6},         {0, 0, 90, 10e6},
      {-20, 60, 210, 9.5e6},    {70, -150, 10, 2.5e6},         {30, 120, 100, 10e6},
  };
  for (auto [A, B] : {std::pair{kKrasovskyA, kKrasovskyB}, std::pair{kWgs84A, kWgs84B}}) {
    QString Input;
    for (const Case& C : Cases)
      Input += QStringLiteral("%1 %2 %3 %4\n")
                   .arg(C.Lat1, 0, 'g', 17)
                   .arg(C.Lon1, 0, 'g', 17)
                   .arg(C.Azimuth, 0, 'g', 17)
                   .arg(C.Distance, 0, 'g', 17);
    const QStringList Lines = RunGeodesyTool(
        QStringLiteral("GeodSolve"),
        {QStringLiteral("-e"), QString::number(A, 'g', 17), GeodFlattening(A, B), QStringLiteral("-p"),
         QStringLiteral("9")},
        Input);
    ASSERT_EQ(Lines.size(), Cases.size());
    for (int I = 0; I < Cases.size(); ++I) {
      const Case& C = Cases[I];
      const QStringList Parts = Lines[I].split(' ', Qt::SkipEmptyParts);
      const double Lat2 = Parts.at(0).toDouble(), Lon2 = Parts.at(1).toDouble();
      const double Azimuth2 = Parts.at(2).toDouble();
      double Lon = 0, Lat = 0, Back = 0;
      ASSERT_TRUE(SolveDirectGeodetic(Lon, Lat, Back, C.Distance, C.Azimuth, C.Lat1, C.Lon1, A, B));
      // Longitudes on either side of the 180° meridian differ by nearly 360°; the two steps below
      // bring that back to the short way round.
      double DLon = Lon - Lon2;
      if (DLon > 180) DLon -= 360;
      if (DLon < -180) DLon += 360;
      // Degrees to metres on the ground; 1 mm is the tolerance.
      const double North = (Lat - Lat2) * kTestDegree * A;
      const double East = DLon * kTestDegree * A * std::cos(Lat2 * kTestDegree);
      EXPECT_LT(std::hypot(North, East), 1e-3)
          << "case " << I << " on " << A << ": " << Lat << " " << Lon << " vs " << Lat2 << " "
          << Lon2;
      // GeodSolve gives the forward azimuth at the end point, and the way back is the opposite
      // direction: 90 gives 990, then 270. The added 720 keeps the dividend positive, since fmod
      // keeps its sign.
      double ExpectedBack = std::fmod(Azimuth2 + 180 + 720, 360);
      double DBack = std::fabs(Back - ExpectedBack);
      if (DBack > 180) DBack = 360 - DBack;
      EXPECT_LT(DBack, 1e-7) << "case " << I;
      EXPECT_GE(Back, 0);
      EXPECT_LE(Back, 360);
    }
  }
}

TEST(ReferenceSurfacesTest, TablesAndLookups) {
  ASSERT_EQ(ReferenceSpheres().size(), 3);
  ASSERT_EQ(ReferenceEllipsoids().size(), 38);
  EXPECT_EQ(ReferenceSpheres()[2].R, 6370997);
  EXPECT_EQ(ReferenceEllipsoids()[9].Name, QStringLiteral("WGS 84"));
  EXPECT_EQ(ReferenceEllipsoids()[3].Countries,
            QStringLiteral("Россия, СНГ, Восточная Европа, Антарктида"));
  EXPECT_EQ(ReferenceEllipsoids()[0].A, ReferenceEllipsoids()[3].A);
  EXPECT_EQ(ReferenceEllipsoids()[0].B, ReferenceEllipsoids()[3].B);
  for (const auto& E : ReferenceEllipsoids()) EXPECT_GE(E.A, E.B) << E.Name.toStdString();
  // Rows 0 and 3 hold the same axes, yet the lookup must answer 3, because 0 is also its answer
  // for axes that match no row.
  EXPECT_EQ(FindReferenceEllipsoid(kWgs84A, kWgs84B), 9);
  EXPECT_EQ(FindReferenceEllipsoid(kKrasovskyA, kKrasovskyB), 3);
  EXPECT_EQ(FindReferenceEllipsoid(6378000, 6357000), 0);
  EXPECT_EQ(FindReferenceSphere(6371000), 1);
  EXPECT_EQ(FindReferenceSphere(6000000), 0);
}

// The axes agree with PROJ's own ellipsoid list (a and b or 1/f) to 1 cm.
// Clarke 1880 is left out: PROJ lists the modified form (1/f 293.4663).
TEST(ReferenceSurfacesTest, AxesAgreeWithProj) {
  TAVEX_REQUIRE_PEER("cs2cs", "proj-bin");
  const QStringList Lines = RunGeodesyTool(QStringLiteral("cs2cs"), {QStringLiteral("-le")}, {});
  QHash<QString, std::pair<double, double>> Proj;
  for (const QString& Line : Lines) {
    const QStringList Parts = Line.split(' ', Qt::SkipEmptyParts);
    if (Parts.size() < 3 || !Parts[1].startsWith("a=")) continue;
    const double A = Parts[1].mid(2).toDouble();
    // PROJ gives either b= or the inverse flattening as rf=, hence the cuts of two and three
    // characters; b is then a·(1 − 1/rf).
    const double B = Parts[2].startsWith("b=") ? Parts[2].mid(2).toDouble()
                                               : A * (1 - 1 / Parts[2].mid(3).toDouble());
    Proj.insert(Parts[0], {A, B});
  }
  // The numbers are positions in ReferenceEllipsoids(), so reordering that table means editing
  // this list too.
  const QList<std::pair<int, QString>> Pairs = {
      {2, "sphere"},    {3, "krass"},     {4, "WGS60"},     {5, "WGS66"},    {6, "WGS72"},
      {8, "GRS80"},     {9, "WGS84"},     {10, "SGS85"},    {12, "intl"},    {13, "new_intl"},
      {14, "evrst30"},  {15, "evrst56"},  {16, "aust_SA"},  {17, "evrst69"}, {18, "evrstSS"},
      {19, "evrst48"},  {20, "aust_SA"},  {21, "bessel"},   {22, "bess_nam"},
      {24, "clrk66"},   {26, "airy"},     {28, "mod_airy"}, {30, "walbeck"}, {31, "hough"},
      {33, "fschr60"},  {34, "SEasia"},   {35, "fschr68"},  {37, "helmert"},
  };
  for (const auto& [Index, Name] : Pairs) {
    // Needed before the lookups below: operator[] on a QHash inserts a missing key with zero axes,
    // which would hide that the name was absent.
    ASSERT_TRUE(Proj.contains(Name)) << Name.toStdString();
    const auto& E = ReferenceEllipsoids()[Index];
    EXPECT_NEAR(E.A, Proj[Name].first, 0.01) << Name.toStdString();
    EXPECT_NEAR(E.B, Proj[Name].second, 0.01) << Name.toStdString();
  }
}

}  // namespace
}  // namespace tavex
