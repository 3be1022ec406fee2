// Every class of the catalogue maps back what it maps, over the whole region
// its image serves, on a dense grid: a point's image, taken back and mapped
// again, lands within a millimetre of itself. The numeric inverse either
// reaches the point or raises; it never answers a point elsewhere.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "framework/projections/azimuthal_projections.h"
#include "framework/projections/projection_catalogue.h"
#include "framework/projections/projection_ids.h"
#include "framework/projections/world_projection.h"

namespace tavex {
namespace {

constexpr double kTripWgsA = 6378137, kTripWgsB = 6356752.314245;
constexpr double kTripCM = 20;
constexpr int kTripSteps = 30;  // grid lines per side of the working range

class ProjectionRoundTripTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetProjectionDefaults(); }
  void TearDown() override { ResetProjectionDefaults(); }
};

// The point at zenith distance Z and azimuth A (degrees) seen from
// (Lon0, Lat0) on the sphere.
TModelPoint FromPole(double Lon0, double Lat0, double Z, double A) {
  const double D = M_PI / 180, P0 = Lat0 * D, Zr = Z * D, Ar = A * D;
  const double Lat = std::asin(std::sin(P0) * std::cos(Zr) + std::cos(P0) * std::sin(Zr) * std::cos(Ar));
  const double Lon = Lon0 / 1 + std::atan2(std::sin(Ar) * std::sin(Zr) * std::cos(P0),
                                           std::cos(Zr) - std::sin(P0) * std::sin(Lat)) / D;
  return {std::remainder(Lon, 360), Lat / D};
}

struct TWorkingRange {
  double DLon = 179, LatFrom = -85, LatTo = 85;  // around the central meridian
  double MaxZ = 0;                               // > 0: azimuthal, from the pole point
};

// The region each class serves, where the catalogue's texts and the clamps
// of the formulas put it.
TWorkingRange RangeOf(const QString& Name) {
  TWorkingRange R;
  if (Name == "TCassiniCylinderProjection" || Name == "TTransverseCylinderProjection" ||
      Name == "TWideGaussKrugerProjection")
    R.DLon = 40;
  else if (Name == "TGaussKrugerProjection" || Name == "TUTMProjection")
    R.DLon = 9;
  else if (Name.contains("Pseudocylinder"))
    R.LatFrom = -89.5, R.LatTo = 89.5;
  else if (Name.contains("ConformalConic") || Name.contains("Conic"))
    R.DLon = 170, R.LatFrom = -40, R.LatTo = 85;
  else if (Name.contains("Pseudoconic") || Name.contains("Polyconic") || Name.contains("Pseudoazimuthal"))
    R.DLon = 170;
  if (Name == "TOvalConformalAzimuthalProjection")
    R.DLon = 90, R.LatFrom = -60, R.LatTo = 85;
  else if (Name.contains("Azimuthal") && !Name.contains("Pseudo"))
    R.MaxZ = Name == "TGnomonicAzimuthalProjection" ? 44.5 : 89.5;
  return R;
}

TEST_F(ProjectionRoundTripTest, EveryWorldClassOverItsWorkingRange) {
  for (TProjectionClass Class : ProjectionCatalogue()) {
    if (!Class->InheritsFrom(&TWorldProjection::StaticClass())) continue;
    const QString Name = Class->ClassName;
    SCOPED_TRACE(Name.toStdString());
    std::unique_ptr<TProjection> Made = Class->Create();
    auto* P = static_cast<TWorldProjection*>(Made.get());
    P->SetEllipsoidA(kTripWgsA);
    P->SetEllipsoidB(kTripWgsB);
    P->SetSphere(6370997);
    P->SetCentralMeridian(kTripCM);
    P->SetStandardParallel(50);
    P->SetStandardParallel1(40);
    P->SetStandardParallel2(60);
    P->SetOriginX(500000);
    const bool Polar = Name == "TPoleConformalAzimuthalProjection";
    const double PoleLon = kTripCM, PoleLat = Polar ? 90 : 50;
    P->SetPoleLongitude(PoleLon);
    P->SetPoleLatitude(PoleLat);
    const TWorkingRange R = RangeOf(Name);
    std::vector<TModelPoint> Points;
    for (int I = 0; I <= kTripSteps; ++I)
      for (int J = 0; J <= kTripSteps; ++J) {
        if (R.MaxZ > 0)
          Points.push_back(FromPole(PoleLon, PoleLat, R.MaxZ * I / kTripSteps, 360.0 * J / kTripSteps));
        else
          // Longitudes as the map takes them, within ±180°.
          Points.push_back({std::max(kTripCM - R.DLon, -180.0) +
                                (std::min(kTripCM + R.DLon, 180.0) - std::max(kTripCM - R.DLon, -180.0)) * I / kTripSteps,
                            R.LatFrom + (R.LatTo - R.LatFrom) * J / kTripSteps});
      }
    int Failures = 0;
    for (const TModelPoint& M : Points) {
      const TFlatPoint F = P->PointProject(M);
      TFlatPoint Again{NAN, NAN};
      QString Error;
      try {
        Again = P->PointProject(P->PointUnproject(F));
      } catch (const Exception& E) {
        Error = E.Message();
      }
      const double Miss = std::hypot(Again.X - F.X, Again.Y - F.Y);
      if (!(Miss < 1e-3) && ++Failures <= 2)
        ADD_FAILURE() << M.X << " " << M.Y << ": missed by " << Miss << " m " << Error.toStdString();
    }
    EXPECT_EQ(Failures, 0);
  }
}

// A point just across the 180th meridian from the central meridian (or the
// pole point's) lies next to it, as in PROJ: every class maps (−179.99°, φ)
// with that meridian at 177° where it maps (3.01°, φ) with it at 0°, and
// takes the image back to −179.99°. A class whose image does not move with
// the meridian (a normal cylinder) takes longitudes as they come.
TEST_F(ProjectionRoundTripTest, EveryWorldClassTakesLongitudesAcrossThe180thMeridian) {
  QStringList Checked;
  for (TProjectionClass Class : ProjectionCatalogue()) {
    if (!Class->InheritsFrom(&TWorldProjection::StaticClass())) continue;
    const QString Name = Class->ClassName;
    SCOPED_TRACE(Name.toStdString());
    auto Make = [&](double Meridian) {
      std::unique_ptr<TProjection> Made = Class->Create();
      auto* P = static_cast<TWorldProjection*>(Made.get());
      P->SetEllipsoidA(kTripWgsA);
      P->SetEllipsoidB(kTripWgsB);
      P->SetSphere(6370997);
      P->SetStandardParallel(50);
      P->SetStandardParallel1(40);
      P->SetStandardParallel2(60);
      P->SetOriginX(500000);
      P->SetCentralMeridian(Meridian);
      P->SetPoleLongitude(Meridian);
      P->SetPoleLatitude(Name == "TPoleConformalAzimuthalProjection" ? 90 : 50);
      return Made;
    };
    std::unique_ptr<TProjection> Across = Make(177), AtZero = Make(0), AtTen = Make(10);
    const TFlatPoint Moved = AtTen->PointProject({3.01, 55}), Still = AtZero->PointProject({3.01, 55});
    if (Moved.X == Still.X && Moved.Y == Still.Y) continue;
    Checked << Name;
    for (double Lat : {10.0, 40.0, 55.0, 65.0}) {
      const TFlatPoint F = Across->PointProject({-179.99, Lat}), Expected = AtZero->PointProject({3.01, Lat});
      EXPECT_NEAR(F.X, Expected.X, 1e-6) << Lat;
      EXPECT_NEAR(F.Y, Expected.Y, 1e-6) << Lat;
      try {
        const TModelPoint Back = Across->PointUnproject(F);
        const TFlatPoint Again = Across->PointProject(Back);
        EXPECT_LT(std::hypot(Again.X - F.X, Again.Y - F.Y), 1e-3) << Lat;
        // Lagrange's with its default K2 = 2 laps the sphere twice: the
        // point 180° away has the same image.
        if (Name == "TLagrangePolyconicProjection") continue;
        EXPECT_NEAR(Back.X, -179.99, 1e-7) << Lat;
        EXPECT_NEAR(Back.Y, Lat, 1e-7) << Lat;
      } catch (const Exception& E) {
        ADD_FAILURE() << Lat << ": " << E.Message().toStdString();
      }
    }
  }
  // The skip above leaves the classes with a central meridian or a pole point.
  for (const char* Name : {"TGaussKrugerProjection", "TUTMProjection", "TTransverseCylinderProjection",
                           "TLambertConformalConicProjection", "TAuthalic2ConicProjection",
                           "TSimplePolyconicProjection", "TPoleConformalAzimuthalProjection"})
    EXPECT_TRUE(Checked.contains(QString::fromLatin1(Name))) << Name;
}

// The inverse reaches the point where Newton's first steps lead into the
// part of the map a clamp holds still: beyond the gnomonic's 45°, and near
// the rim of the azimuthal hemispheres.
TEST_F(ProjectionRoundTripTest, NumericInverseReachesPointsNextToClampedParts) {
  struct TCase {
    std::unique_ptr<TWorldProjection> Projection;
    TModelPoint Pole, Point;
  };
  std::vector<TCase> Cases;
  Cases.push_back({std::make_unique<TGnomonicAzimuthalProjection>(), {10, 45}, {9.491421513, 1.330592400}});
  Cases.push_back({std::make_unique<TAzimuthalProjection>(), {10, 45}, FromPole(10, 45, 89.9, 200)});
  Cases.push_back({std::make_unique<TAuthalicAzimuthalProjection>(), {10, 45}, FromPole(10, 45, 89.9, 200)});
  Cases.push_back({std::make_unique<TAzimuthalProjection>(), {10, 45}, FromPole(10, 45, 89.99, 13)});
  Cases.push_back({std::make_unique<TAuthalicAzimuthalProjection>(), {10, 45}, FromPole(10, 45, 89.99, 300)});
  for (TCase& C : Cases) {
    SCOPED_TRACE(C.Projection->ClassName().toStdString());
    C.Projection->SetSphere(6370997);
    C.Projection->SetPoleLongitude(C.Pole.X);
    C.Projection->SetPoleLatitude(C.Pole.Y);
    const TModelPoint Back = C.Projection->PointUnproject(C.Projection->PointProject(C.Point));
    EXPECT_NEAR(Back.X, C.Point.X, 1e-7);
    EXPECT_NEAR(Back.Y, C.Point.Y, 1e-7);
  }
  // Beyond the rim nothing maps there: an error, not a point elsewhere.
  TAzimuthalProjection Postel;
  Postel.SetSphere(6370997);
  Postel.SetPoleLongitude(10);
  Postel.SetPoleLatitude(45);
  EXPECT_THROW(Postel.PointUnproject({M_PI * 6370997 * 1.01, 0}), EProjectionError);
}

}  // namespace
}  // namespace tavex
