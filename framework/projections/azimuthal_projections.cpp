/*
 * Turns latitudes and longitudes into azimuthal images and, for the equidistant classes on an
 * ellipsoid, back again. The shared frame finds each point's distance and azimuth from the pole
 * point, asks the class's radius function for the image radius, then applies rotation and origin.
 * PrepareRadius sets the constants that GetRadius reads, so it has to run first in each call.
 * Where radius is proportional to distance, GeographicLib's geodesics replace the zenith distance
 * and give an exact inverse. The oval conformal projection bypasses this frame with formulas of
 * its own.
 */
#include "framework/projections/azimuthal_projections.h"

#include <GeographicLib/Geodesic.hpp>

#include <algorithm>
#include <cmath>

#include "framework/projections/float_guard.h"
#include "framework/projections/geodesy.h"
#include "framework/projections/projection_ids.h"

namespace tavex {

namespace {

constexpr double kAzimuthalPi = 3.14159265358979323846;

// The isometric function of a latitude B (radians) with the eccentricity E;
// 1 where it fails.
double AzimuthalIsometric(double B, double E) {
  // With E = 0 the divisor is 1 and U is tan(B/2 + π/4): 1 on the equator, growing towards the
  // north pole. At B = π/2 the rounded tangent is huge but finite, so a radius divided by U comes
  // out practically 0.
  const double Psi = std::asin(E * std::sin(B));
  const double U = std::tan(B / 2 + kAzimuthalPi / 4) / std::pow(std::tan(Psi / 2 + kAzimuthalPi / 4), E);
  return std::isfinite(U) ? U : 1;
}

}  // namespace

// Gives the twelve classes below the same last argument. The parent named in each entry follows
// the C++ base class in the header, so the two have to change together.
#define TAVEX_AZIMUTHAL_DESC(Class, Parent, Name, Description) \
  TAVEX_PROJECTION_DESC(Class, Parent, Name, Description, 1500)

TAVEX_AZIMUTHAL_DESC(TAzimuthalProjection, TWorldProjection, "Без искажений на полюсе",
                     "Равнопромежуточная вдоль вертикалов (меридианов) азимутальная проекция Постеля. Искажения "
                     "всех видов отсутствуют в точке полюса.")
TAVEX_AZIMUTHAL_DESC(TAzimuthal1Projection, TAzimuthalProjection, "Без искажений на параллели",
                     "Равнопромежуточная вдоль вертикалов (меридианов) азимутальная проекция Постеля. Искажения "
                     "отсутствуют вдоль стандартной параллели.")
TAVEX_AZIMUTHAL_DESC(TPoleConformalAzimuthalProjection, TAzimuthalProjection, "Для полярных областей",
                     "Равноугольная азимутальная проекция для изображения полярных областей. На стандартной "
                     "параллели частный масштаб длин равен единице.")
TAVEX_AZIMUTHAL_DESC(TOvalConformalAzimuthalProjection, TAzimuthalProjection, "Для округлых областей",
                     "Равноугольная азимутальная проекция для изображения территорий с округлыми очертаниями "
                     "(кроме полярных областей). В точке пересечений средних меридианов и параллелей частный "
                     "масштаб длин равен единице.")
TAVEX_AZIMUTHAL_DESC(TEllipsoidConformalAzimuthalProjection, TAzimuthalProjection, "Без искажений на параллели",
                     "Равноугольная азимутальная проекция, получаемая с использованием косой полярной "
                     "сфероидической системы координат. Кроме того, на стандартной параллели отсутствуют "
                     "искажения. Используется для картографирования в средних и крупных масштабах любых "
                     "территорий с границами округленных начертаний.")
TAVEX_AZIMUTHAL_DESC(TSphereConformalAzimuthalProjection, TAzimuthalProjection, "Проекция шара",
                     "Равноугольная азимутальная проекция шара. Является единственной проекцией, в которой "
                     "окружности любого конечного радиуса на шаре изображаются на плоскости также окружностями, "
                     "но подобными, т.е. в этой проекции нет искажений форм.")
TAVEX_AZIMUTHAL_DESC(TAuthalicAzimuthalProjection, TAzimuthalProjection, "Равновеликая",
                     "Равновеликая азимутальная проекция шара Ламберта. Искажения отсутствуют на полюсе.")
TAVEX_AZIMUTHAL_DESC(TAuthalic1AzimuthalProjection, TAuthalicAzimuthalProjection, "Без искажений на параллели",
                     "Равновеликая азимутальная проекция шара Ламберта, в которой отсутствуют искажения на "
                     "заданной стандартной параллели.")
TAVEX_AZIMUTHAL_DESC(TGnomonicAzimuthalProjection, TAzimuthalProjection, "Гномическая",
                     "Гномическая проекция (перспективная азимутальная проекция с негативным изображением). Дуги "
                     "больших кругов (ортодромии) изображаются прямыми линиями, в связи с чем она применяется при "
                     "решении навигационнызх задач.")
TAVEX_AZIMUTHAL_DESC(TStereographicAzimuthalProjection, TAzimuthalProjection, "Стереографическая",
                     "Стереографическая проекция (перспективная азимутальная проекция с негативным изображением). "
                     "Проекция равноугольная, в ней отсутствуют искажения форм - любая окружность конечных "
                     "размеров на сфере изображается в проекции также окружностью. Проекция используется для "
                     "графического решения задач сферической астрономии.")
TAVEX_AZIMUTHAL_DESC(TOrthographicAzimuthalProjection, TAzimuthalProjection, "Ортографическая",
                     "Ортографическая проекция (перспективная азимутальная проекция с негативным изображением). "
                     "Расстояния между альмункантаратами (параллелями) при удалении от центральной точки быстро "
                     "уменьшаются. Косая и поперечная ортографическая проекция хорошо передает эффект "
                     "сферичности. Также используется при создании карт небесных тел.")
TAVEX_AZIMUTHAL_DESC(TLairAzimuthalProjection, TAzimuthalProjection, "Лаира",
                     "Проекция Лаира (перспективная азимутальная проекция с негативным изображением). В этой "
                     "проекции не сохраняются площади, она не равноугольна, но в ней очертания искажаются меньше, "
                     "величины искажения углов и площадей уравновешены. Используется для изображения северого и "
                     "южного полушарий.")
#undef TAVEX_AZIMUTHAL_DESC

// ---------------------------------------------------------------------------
// The frame

TAzimuthalProjection::TAzimuthalProjection() {
  // Derived constructors run after this one and only add to these settings, for example a standard
  // parallel or the sphere.
  FRotationUse = true;
  FPoleUse = true;
  FFlatExtentMode = fem256Matrix;
  // The default is read once, at construction; changing it later leaves existing projections as
  // they are.
  FRotation = ProjectionDefault(ProjectionIds().Rotation);
}

// Zero when both semi-axes are equal, which reduces PoleTransform to the sphere.
double TAzimuthalProjection::PoleCorrection() const { return EccentricitySquared(FEllipsoidA, FEllipsoidB); }

// Z in radians times the radius is an arc length. Classes that work on the sphere take FSphere,
// the others the semi-major axis.
double TAzimuthalProjection::GetRadius(double Z) { return (FSphereUse ? FSphere : FEllipsoidA) * Z; }

// With equal semi-axes the spherical formulas are already exact, so the comparison sends a sphere
// down the simpler path and to the numeric inverse.
bool TAzimuthalProjection::OnGeodesics() const { return Equidistant() && FEllipsoidA != FEllipsoidB; }

namespace {

// The geodesics of the ellipsoid A, B.
GeographicLib::Geodesic AzimuthalGeodesic(double A, double B) { return GeographicLib::Geodesic(A, (A - B) / A); }

// The length of the geodesic from the pole point in the azimuth Azimuth
// (degrees) to the rim, 90° of arc on its auxiliary sphere.
double RimDistance(const GeographicLib::Geodesic& G, double PoleLat, double PoleLon, double Azimuth) {
  // The length depends on the azimuth unless the pole point is a pole of the ellipsoid, so callers
  // ask for it point by point. From a pole of WGS 84 it is the meridian quadrant, about 10 002 km.
  double Lat, Lon, Azi2, S12;
  G.ArcDirect(PoleLat, PoleLon, Azimuth, 90, Lat, Lon, Azi2, S12);
  return S12;
}

}  // namespace

void TAzimuthalProjection::Project(int32_t PointNumber, const TModelPoint* ModelPoints, TFlatPoint* FlatPoints) {
  CheckEllipsoid();
  const double Omega = FRotation * kRadiansPerDegree;
  // GetRadius reads constants computed here from the current parameters; without this call they
  // would belong to earlier settings.
  PrepareRadius();
  if (OnGeodesics()) {
    const GeographicLib::Geodesic G = AzimuthalGeodesic(FEllipsoidA, FEllipsoidB);
    // GeographicLib answers a latitude beyond ±90° with NaN, so both this one and the points' are
    // clamped.
    const double PoleLat = std::clamp(FPoleLatitude, -90.0, 90.0);
    for (int32_t I = 0; I < PointNumber; ++I) {
      const TModelPoint P = ModelPoints[I];
      double Rho = 0, A = 0;
      // A point with a non-finite coordinate keeps ρ = 0 and lands on the centre of the image, so
      // the rest of the batch still goes through.
      if (std::isfinite(P.X) && std::isfinite(P.Y)) {
        double S12, Azi1, Azi2;
        // Inverse returns the arc on the auxiliary sphere in degrees and the distance S12 in
        // metres. The rim is defined by the arc, so the arc decides whether the point is beyond
        // it.
        const double Arc = G.Inverse(PoleLat, FPoleLongitude, std::clamp(P.Y, -90.0, 90.0), P.X, S12, Azi1, Azi2);
        if (Arc > 90) S12 = RimDistance(G, PoleLat, FPoleLongitude, Azi1);
        // ρ as the arc of the equator as long as the geodesic, through the
        // class's radius function (which scales it for a standard parallel).
        Rho = GetRadius(S12 / FEllipsoidA);
        A = Azi1 * kRadiansPerDegree;
      }
      if (!std::isfinite(Rho)) Rho = 0;
      // The azimuth runs clockwise from +y, hence sine for x and cosine for y. Seen from the north
      // pole, meridian 0° has azimuth 180° and runs down the y axis.
      FlatPoints[I] = {Rho * std::sin(A + Omega) + OriginX(), Rho * std::cos(A + Omega) + OriginY()};
    }
    return;
  }
  // Virtual, because a class whose radius function handles the ellipsoid itself returns 0 here;
  // correcting twice would distort its image.
  const double E2 = PoleCorrection();
  for (int32_t I = 0; I < PointNumber; ++I) {
    const TModelPoint P = ModelPoints[I];
    double Rho = 0, A = 0;
    try {
      double Z;
      PoleTransform(Z, A, P.X, P.Y, FPoleLongitude, FPoleLatitude, E2);
      // Points past 90° keep their azimuth but take the rim's radius: a point 120° away lands
      // where the one at 90° in the same direction does.
      Rho = GetRadius(std::min(Z, kAzimuthalPi / 2));
    } catch (const EMathError&) {
      // A point that cannot be computed goes to the centre instead of ending the whole batch.
      Rho = 0;
    }
    if (!std::isfinite(Rho)) Rho = 0;
    FlatPoints[I] = {Rho * std::sin(A + Omega) + OriginX(), Rho * std::cos(A + Omega) + OriginY()};
  }
}

// Reverses the geodesic branch of Project step by step; everything else goes to the numeric
// inverse of the base class. A point outside the image throws, and by then the points before it
// have already been written.
void TAzimuthalProjection::Unproject(int32_t PointNumber, const TFlatPoint* FlatPoints, TModelPoint* ModelPoints) {
  if (!OnGeodesics()) {
    TWorldProjection::Unproject(PointNumber, FlatPoints, ModelPoints);
    return;
  }
  CheckEllipsoid();
  PrepareRadius();
  const GeographicLib::Geodesic G = AzimuthalGeodesic(FEllipsoidA, FEllipsoidB);
  const double PoleLat = std::clamp(FPoleLatitude, -90.0, 90.0);
  const double Omega = FRotation * kRadiansPerDegree;
  // ρ is linear in the distance: the radius of one radian gives it back.
  const double RadiusPerRadian = GetRadius(1);
  for (int32_t I = 0; I < PointNumber; ++I) {
    const double X = FlatPoints[I].X - OriginX(), Y = FlatPoints[I].Y - OriginY();
    const double Rho = std::hypot(X, Y);
    // X comes first in atan2 because azimuths count from +y, and ω is taken off because Project
    // added it. At the centre any azimuth leads to the pole point, so 0 will do.
    const double Azimuth = Rho == 0 ? 0 : (std::atan2(X, Y) - Omega) / kRadiansPerDegree;
    const double S12 = Rho / RadiusPerRadian * FEllipsoidA;
    // Past the rim (plus a millimetre of rounding) lies no point of the image.
    if (!std::isfinite(S12) || S12 > RimDistance(G, PoleLat, FPoleLongitude, Azimuth) + 1e-3 * FEllipsoidA / RadiusPerRadian)
      throw EProjectionError(QStringLiteral("Точка (%1; %2) не переводится обратно: вне изображения проекции")
                                 .arg(FlatPoints[I].X, 0, 'f', 3)
                                 .arg(FlatPoints[I].Y, 0, 'f', 3));
    // GenDirect takes references for all of its results; only those named in the mask, latitude
    // and longitude, are used.
    double Lat, Lon, Azi2, S, M12, MM12, MM21, SS12;
    // Unrolled, so the longitude lies within 180° of the pole point's; then
    // taken into ±180° as every inverse returns it.
    G.GenDirect(PoleLat, FPoleLongitude, Azimuth, false, S12,
                GeographicLib::Geodesic::LATITUDE | GeographicLib::Geodesic::LONGITUDE |
                    GeographicLib::Geodesic::LONG_UNROLL,
                Lat, Lon, Azi2, S, M12, MM12, MM21, SS12);
    ModelPoints[I] = {ReduceLongitude(Lon), Lat};
  }
}

// ---------------------------------------------------------------------------
// Radius functions

TAzimuthal1Projection::TAzimuthal1Projection() { FStandardParallelUse = true; }

void TAzimuthal1Projection::PrepareRadius() {
  const double Z0 = (90 - FStandardParallel) * kRadiansPerDegree;
  // Postel's stretches the almucantar z by z / sin z, so this factor makes z0 true to scale. At φ0
  // = 90° the quotient is 0/0 and the fallback 1 is its limit.
  Fk = Guarded([&] { return std::sin(Z0) / Z0; }, 1);
}

// The factor is constant, which keeps ρ linear in Z as Unproject requires.
double TAzimuthal1Projection::GetRadius(double Z) { return TAzimuthalProjection::GetRadius(Z) * Fk; }

TPoleConformalAzimuthalProjection::TPoleConformalAzimuthalProjection() { FStandardParallelUse = true; }

void TPoleConformalAzimuthalProjection::PrepareRadius() {
  // Comes before Fk, which uses it, and is kept for GetRadius, so both work with the same
  // eccentricity.
  Fe = Eccentricity(FEllipsoidA, FEllipsoidB);
  // r(φ0)·U(φ0) with cos φ0 cancelled: r = a·cos φ0/W and tan(π/4 + φ0/2) =
  // (1 + sin φ0)/cos φ0, so the product stays exact up to φ0 = 90°, where
  // 0·∞ in floating point came out as half the limit.
  // The radius is measured from the pole point, so the standard parallel
  // counts by its size at either pole, as PROJ's lat_ts: −71 and 71 both
  // mean 71°N on a north-polar map and 71°S on a south-polar one.
  const double Parallel = std::fabs(FStandardParallel);
  const double Sin = std::sin(Parallel * kRadiansPerDegree), ESin = Fe * Sin;
  // On a sphere with φ0 = 60° this is 1.866·a; dividing by U = tan 75° = 3.732 gives ρ = 0.5·a,
  // the radius of that parallel.
  Fk = FEllipsoidA * (1 + Sin) / std::sqrt(1 - ESin * ESin) * std::pow((1 - ESin) / (1 + ESin), Fe / 2);
}

double TPoleConformalAzimuthalProjection::GetRadius(double Z) {
  // At Z = π/2 the latitude is 0 and U is 1, so the rim of the image has the radius Fk.
  return Fk / AzimuthalIsometric(kAzimuthalPi / 2 - Z, Fe);
}

TEllipsoidConformalAzimuthalProjection::TEllipsoidConformalAzimuthalProjection() { FStandardParallelUse = true; }

void TEllipsoidConformalAzimuthalProjection::PrepareRadius() {
  // The scale of the stereographic, k0·sec²(z/2), is 1 on z0 = 90° − φ0.
  const double K0 = (1 + std::sin(FStandardParallel * kRadiansPerDegree)) / 2;
  // N is taken at the pole point, so the sphere fits the ellipsoid where the map is centred. With
  // φ0 = 60°, K0 = 0.933 and ρ(30°) = 2N · 0.933 · tan 15° = 0.5·N, the true radius N·sin 30°.
  FConst = 2 * PrimeVerticalRadius(FEllipsoidA, FEllipsoidB, FPoleLatitude) * K0;
}

double TEllipsoidConformalAzimuthalProjection::GetRadius(double Z) { return FConst * std::tan(Z / 2); }

TSphereConformalAzimuthalProjection::TSphereConformalAzimuthalProjection() { FSphereUse = true; }

// Z never passes π/2 when called from Project, so the tangent stays at or below 1 and the rim at
// 2R.
double TSphereConformalAzimuthalProjection::GetRadius(double Z) { return 2 * FSphere * std::tan(Z / 2); }

TAuthalicAzimuthalProjection::TAuthalicAzimuthalProjection() { FSphereUse = true; }

// Fk stays 1 in this class; the derived class with a standard parallel sets it in PrepareRadius.
double TAuthalicAzimuthalProjection::GetRadius(double Z) { return 2 * FSphere * Fk * std::sin(Z / 2); }

TAuthalic1AzimuthalProjection::TAuthalic1AzimuthalProjection() { FStandardParallelUse = true; }

void TAuthalic1AzimuthalProjection::PrepareRadius() {
  // With z0 = 30° the factor is cos 15°, and 2R·cos 15°·sin 15° = R·sin 30°, the true radius of
  // that almucantar. At φ0 = −90° the cosine falls to 0, and the floor keeps the image from
  // shrinking to a single point.
  Fk = std::max(std::cos((90 - FStandardParallel) * kRadiansPerDegree / 2), 1e-5);
}

// Nothing differs from the parent but the value of Fk; the header's class macro declares this
// override for each class, so it needs a body.
double TAuthalic1AzimuthalProjection::GetRadius(double Z) { return TAuthalicAzimuthalProjection::GetRadius(Z); }

TGnomonicAzimuthalProjection::TGnomonicAzimuthalProjection() { FSphereUse = true; }

double TGnomonicAzimuthalProjection::GetRadius(double Z) {
  // The tangent grows without limit towards 90°. From 45° outwards all points of one azimuth share
  // the radius R, so they cannot be told apart by an inverse.
  return FSphere * std::tan(std::min(Z, kAzimuthalPi / 4));
}

TStereographicAzimuthalProjection::TStereographicAzimuthalProjection() { FSphereUse = true; }

double TStereographicAzimuthalProjection::GetRadius(double Z) { return 2 * FSphere * std::tan(Z / 2); }

TOrthographicAzimuthalProjection::TOrthographicAzimuthalProjection() { FSphereUse = true; }

// The image tightens towards the rim: the last 10°, from 80° to 90°, take up only about 0.015·R.
double TOrthographicAzimuthalProjection::GetRadius(double Z) { return FSphere * std::sin(Z); }

TLairAzimuthalProjection::TLairAzimuthalProjection() { FSphereUse = true; }

double TLairAzimuthalProjection::GetRadius(double Z) {
  // The viewpoint's distance makes z = 45° fall halfway to the rim: 0.2929·R against 0.5858·R at z
  // = 90°.
  return FSphere * std::sin(Z) / (std::cos(Z) + 1 + std::sin(kAzimuthalPi / 4));
}

// ---------------------------------------------------------------------------
// Oval conformal

TOvalConformalAzimuthalProjection::TOvalConformalAzimuthalProjection() {
  FStandardParallelUse = true;
  FCentralMeridianUse = true;
}

void TOvalConformalAzimuthalProjection::Project(int32_t PointNumber, const TModelPoint* ModelPoints,
                                                TFlatPoint* FlatPoints) {
  CheckEllipsoid();
  const double A = FEllipsoidA, B = FEllipsoidB;
  // At a pole itself the parallel's radius would be 0 and 1/cos C unbounded, so φ0 stops just
  // short of it.
  const double Phi0 = std::clamp(FStandardParallel, -89.999, 89.999);
  // C is the conformal latitude that φ0 is to take on the auxiliary sphere; for φ0 = 50° it is
  // about 74.9°.
  const double C = Guarded([&] { return 2 * std::atan(std::sin(Phi0 * kRadiansPerDegree)); }, kAzimuthalPi);
  const double U0 = IsometricFunction(A, B, Phi0);
  // Scales the isometric function so that χ equals C exactly at φ0.
  const double E = Guarded([&] { return std::tan(C / 2 + kAzimuthalPi / 4) / U0; }, 1);
  const double F = Guarded([&] { return 1 / std::cos(C) + 1; }, 1);
  // Chosen so that at the centre cos C · G / (1 + cos C) equals the radius of the parallel φ0,
  // which makes the scale there 1.
  const double G = ParallelRadius(A, B, Phi0) * F;
  const double Ecc = Eccentricity(A, B);
  for (int32_t I = 0; I < PointNumber; ++I) {
    const TModelPoint P = ModelPoints[I];
    const double DLambda = LongitudeFromMeridian(P.X, FCentralMeridian) * kRadiansPerDegree;
    const double Phi = std::clamp(P.Y, -90.0, 90.0) * kRadiansPerDegree;
    // U(φ) through its logarithm: ±∞ at the poles gives χ = ±π/2.
    const double LogU = std::atanh(std::sin(Phi)) - Ecc * std::atanh(Ecc * std::sin(Phi));
    double Chi = 2 * (std::atan(E * std::exp(LogU)) - kAzimuthalPi / 4);
    // If χ still fails, the point is treated as the south pole.
    if (!std::isfinite(Chi)) Chi = -kAzimuthalPi / 2;
    const double H = std::cos(Chi);
    const double L = H * std::cos(DLambda) + 1;
    // L reaches 0 only opposite the point χ = 0 on the central meridian, where the stereographic
    // image runs to infinity; the plain G keeps the result finite.
    const double M = L == 0 ? G : G / L;
    // A stereographic image of the sphere of χ and Δλ seen from its equator, so φ0 lies off the x
    // axis unless it is 0. Only the origin is added, no rotation.
    FlatPoints[I] = {OriginX() + std::sin(DLambda) * H * M, std::sin(Chi) * M + OriginY()};
  }
}

}  // namespace tavex
