#include "framework/projections/geodesy.h"

#include <cmath>

#include "core/angles/angles.h"

namespace tavex {

namespace {

constexpr double kGeodesyDegree = kPi / 180;

// A = 0 would give infinities that poison every later step; say so instead.
double CheckedRatio(double B, double A) {
  if (A == 0) throw EZeroDivide(QStringLiteral("Division by zero"));
  return B / A;
}

}  // namespace

double EccentricitySquared(double A, double B) {
  const double R = CheckedRatio(B, A);
  return 1 - R * R;
}

double Eccentricity(double A, double B) { return std::sqrt(EccentricitySquared(A, B)); }

double PrimeVerticalRadius(double A, double B, double Lat) {
  const double S = std::sin(Lat * kGeodesyDegree);
  const double W = std::sqrt(1 - EccentricitySquared(A, B) * S * S);
  if (W == 0) throw EZeroDivide(QStringLiteral("Division by zero"));
  return A / W;
}

double ParallelRadius(double A, double B, double Lat) {
  return PrimeVerticalRadius(A, B, Lat) * std::cos(Lat * kGeodesyDegree);
}

double IsometricFunction(double A, double B, double Lat) {
  const double Phi = Lat * kGeodesyDegree;
  const double E = Eccentricity(A, B);
  const double Psi = std::asin(E * std::sin(Phi));
  return std::tan(kPi / 4 + Phi / 2) / std::pow(std::tan(kPi / 4 + Psi / 2), E);
}

double AuthalicFunction(double A, double B, double Lat) {
  // In closed form: b²/2·(sin φ/(1 − e² sin² φ) + atanh(e sin φ)/e), the sum of
  // the series b²(sin φ + 2/3 e² sin³ φ + 3/5 e⁴ sin⁵ φ + …), whose terms up
  // to e⁶ alone are 2 cm short at 84° on the ellipsoid.
  const double E = Eccentricity(A, B);
  const double S = std::sin(Lat * kGeodesyDegree);
  if (E == 0) return B * B * S;
  return B * B / 2 * (S / (1 - E * E * S * S) + std::atanh(E * S) / E);
}

TMeridianArcSeries::TMeridianArcSeries(double A, double B) {
  const double N = CheckedRatio(A - B, A + B);
  const double N2 = N * N, N3 = N2 * N, N4 = N2 * N2, R = A / (1 + N);
  K0 = R * (1 + N2 / 4 + N4 / 64);
  K2 = R * (1.5 * N - 3.0 / 16 * N3);
  K4 = R * (15.0 / 16 * N2 - 15.0 / 64 * N4);
  K6 = R * 35.0 / 48 * N3;
}

double MeridianArc(double A, double B, double Lat) {
  const double Phi = Lat * kGeodesyDegree;
  return TMeridianArcSeries(A, B).At(Phi, std::sin(Phi), std::cos(Phi));
}

void PoleTransform(double& Z, double& Azimuth, double Lon, double Lat, double PoleLon,
                   double PoleLat, double K) {
  const double Phi1 = Lat * kGeodesyDegree, Phi0 = PoleLat * kGeodesyDegree;
  const double S1 = std::sin(Phi1), C1 = std::cos(Phi1), C0 = std::cos(Phi0), S0 = std::sin(Phi0);
  const double Delta = (Lon - PoleLon) * kGeodesyDegree;
  // Next to the pole point cos z, sin φ − sin φ0 and the northing are
  // differences of nearly equal numbers; their half-angle forms keep every
  // digit, so z does not come out as acos(1) = 0 a few centimetres away.
  const double HalfLat = std::sin((Phi1 - Phi0) / 2), HalfLon = std::sin(Delta / 2);
  const double OneMinusCos = 2 * (HalfLat * HalfLat + C1 * C0 * HalfLon * HalfLon);
  const double D = 2 * std::cos((Phi1 + Phi0) / 2) * HalfLat;
  const double North = std::sin(Phi1 - Phi0) + 2 * C1 * S0 * HalfLon * HalfLon;
  const double East = C1 * std::sin(Delta);
  const double NorthC = North + K * D * (S1 * North - C0);
  const double EastC = (1 + K * D * S1) * East;
  // 1 − cos z of the corrected cosine cos + K·D·(sin φ·cos − sin φ0).
  double OneMinusCosC = OneMinusCos * (1 + K * D * S1) - K * D * D;
  // Rounding puts the cosine of a point next to the pole point or its
  // antipode a few units of the last place beyond ±1: it is taken as ±1.
  if (OneMinusCosC < 0 && OneMinusCosC >= -1e-12) OneMinusCosC = 0;
  if (OneMinusCosC > 2 && OneMinusCosC <= 2 + 1e-12) OneMinusCosC = 2;
  if (!(OneMinusCosC >= 0 && OneMinusCosC <= 2)) throw EInvalidOp(QStringLiteral("Invalid argument of arccos"));
  // The half-angle form up to 90°, where acos is as exact and stays so to
  // the antipode.
  Z = OneMinusCosC < 1 ? 2 * std::asin(std::sqrt(OneMinusCosC / 2)) : std::acos(1 - OneMinusCosC);
  const double W = std::sqrt(OneMinusCosC * (2 - OneMinusCosC));
  if (std::fabs(W) <= 1e-12) {
    Azimuth = 0;
    return;
  }
  const double Result = std::atan2(EastC / W, NorthC / W);
  // atan2 gives [−π, π]; the half-open range puts −π at π.
  Azimuth = std::isfinite(Result) ? (Result == -kPi ? kPi : Result) : 0;
}

bool SolveDirectGeodetic(double& Lon2, double& Lat2, double& BackAzimuth, double Distance,
                         double Azimuth, double Lat1, double Lon1, double A, double B) {
  if (std::fabs(Distance) <= 1e-12) {
    Lon2 = Lon1;
    Lat2 = Lat1;
    BackAzimuth = 0;
    return true;
  }
  if (!(A > 0) || !(B > 0)) return false;

  const double F = (A - B) / A;
  const double Alpha1 = Azimuth * kGeodesyDegree;
  const double SinAlpha1 = std::sin(Alpha1), CosAlpha1 = std::cos(Alpha1);
  const double TanU1 = (1 - F) * std::tan(Lat1 * kGeodesyDegree);
  const double CosU1 = 1 / std::sqrt(1 + TanU1 * TanU1), SinU1 = TanU1 * CosU1;
  // Only 2σ1 is used, so atan2 in place of atan(tanU1 / cosα1) changes nothing
  // and survives cos α1 = 0.
  const double Sigma1 = std::atan2(TanU1, CosAlpha1);
  const double SinAlpha = CosU1 * SinAlpha1;
  const double Cos2Alpha = 1 - SinAlpha * SinAlpha;
  const double U2 = Cos2Alpha * (A * A - B * B) / (B * B);
  const double BigA = 1 + U2 / 16384 * (4096 + U2 * (-768 + U2 * (320 - 175 * U2)));
  const double BigB = U2 / 1024 * (256 + U2 * (-128 + U2 * (74 - 47 * U2)));

  const double Sigma0 = Distance / (B * BigA);
  double Sigma = Sigma0;
  double Cos2SigmaM = 0, SinSigma = 0, CosSigma = 0;
  // The series converges in a handful of steps on any terrestrial ellipsoid;
  // the cap only guards against a pathological flattening.
  for (int Step = 0; Step < 200; ++Step) {
    Cos2SigmaM = std::cos(2 * Sigma1 + Sigma);
    SinSigma = std::sin(Sigma);
    CosSigma = std::cos(Sigma);
    const double DeltaSigma =
        BigB * SinSigma *
        (Cos2SigmaM + BigB / 4 *
                          (CosSigma * (2 * Cos2SigmaM * Cos2SigmaM - 1) -
                           BigB / 6 * Cos2SigmaM * (4 * SinSigma * SinSigma - 3) *
                               (4 * Cos2SigmaM * Cos2SigmaM - 3)));
    const double Next = Sigma0 + DeltaSigma;
    const bool Done = std::fabs(Next - Sigma) <= 5e-14;
    Sigma = Next;
    if (Done) break;
  }
  Cos2SigmaM = std::cos(2 * Sigma1 + Sigma);
  SinSigma = std::sin(Sigma);
  CosSigma = std::cos(Sigma);

  const double Tmp = SinU1 * SinSigma - CosU1 * CosSigma * CosAlpha1;
  const double Phi2 = std::atan2(SinU1 * CosSigma + CosU1 * SinSigma * CosAlpha1,
                                 (1 - F) * std::sqrt(SinAlpha * SinAlpha + Tmp * Tmp));
  const double Lambda =
      std::atan2(SinSigma * SinAlpha1, CosU1 * CosSigma - SinU1 * SinSigma * CosAlpha1);
  const double C = F / 16 * Cos2Alpha * (4 + F * (4 - 3 * Cos2Alpha));
  const double L =
      Lambda - (1 - C) * F * SinAlpha *
                   (Sigma + C * SinSigma *
                                (Cos2SigmaM + C * CosSigma * (2 * Cos2SigmaM * Cos2SigmaM - 1)));
  const double Alpha2 = std::atan2(SinAlpha, -Tmp);

  // φ2 from atan2 already lies in [−π/2, π/2]; a half-turn reduction would
  // send a geodesic ending at the north pole to the south pole.
  Lat2 = Phi2 / kGeodesyDegree;
  Lon2 = WrapRadiansSigned(Lon1 * kGeodesyDegree + L) / kGeodesyDegree;
  double Back = (WrapRadians(Alpha2) - kPi) / kGeodesyDegree;
  if (Back > 360) Back -= 360;
  if (Back < 0) Back += 360;
  BackAzimuth = Back;
  return true;
}

}  // namespace tavex
