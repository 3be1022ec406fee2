#include "core/angles/angles.h"

#include <cmath>

namespace tavex {

namespace {


double FloatModulo(double Value, double Modulus) {
  return Value - Modulus * std::floor(Value / Modulus);
}

// Brings A into [0, Turn). The coarse step is an exact remainder, so that a
// huge angle cannot leave a residue that the stepping loops would take
// forever to walk off.
double NormalizeTurn(double A, double Turn) {
  if (IsAngleUndefined(A)) return A;
  if (A >= Turn || A <= -Turn) A = std::fmod(A, Turn);
  while (A >= Turn) A -= Turn;
  while (A < 0) A += Turn;
  // A tiny negative angle plus a turn may round up to the turn itself.
  if (A >= Turn) A = 0;
  return A;
}

}  // namespace

bool IsAngleUndefined(double A) { return std::isnan(A) || SameValue(A, UndefinedValue); }

double NormalizeDegrees(double A) { return NormalizeTurn(A, 360.0); }

double NormalizeRadians(double A) { return NormalizeTurn(A, kTwoPi); }

double NormalizeSignedRadians(double A) {
  if (IsAngleUndefined(A)) return A;
  if (A >= kTwoPi || A <= -kTwoPi) A = std::fmod(A, kTwoPi);
  while (A <= -kPi) A += kTwoPi;
  while (A > kPi) A -= kTwoPi;
  return A;
}

double WrapRadiansSigned(double A) { return FloatModulo(A + kPi, kTwoPi) - kPi; }

double WrapRadiansHalfTurn(double A) { return FloatModulo(A + kPi / 2, kPi) - kPi / 2; }

double WrapRadians(double A) { return FloatModulo(A, kTwoPi); }

double RoundAngle(uint8_t Format, double A) {
  static constexpr double kDegree = M_PI / 180;
  static constexpr double kSteps[10] = {
      10 * kDegree,          5 * kDegree,          1 * kDegree,         kDegree / 6,
      kDegree / 60,          kDegree / 360,        kDegree / 3600,      kDegree / 36000,
      kDegree / 360000,      kDegree / 3600000};
  if (IsAngleUndefined(A)) return A;
  if (Format == 255) Format = DefaultAngleFormat;
  if (Format > 9) return A;
  const double step = kSteps[Format];
  // nearbyint rounds halves to even and, unlike a 64-bit integer, cannot overflow.
  return step * std::nearbyint(A / step);
}

void SplitAngle(double A, bool& Negative, uint32_t& Degrees, uint8_t& Minutes, double& Seconds) {
  Negative = A < 0;
  double a = std::fabs(A) * (180 / M_PI) * 1.00000000000001;
  if (!std::isfinite(a)) {
    Degrees = 0;
    Minutes = 0;
    Seconds = 0;
    return;
  }
  const double degrees = std::floor(a);
  // Whole degrees beyond 32 bits (never a real angle) are held at the limit.
  Degrees = degrees < 4294967295.0 ? static_cast<uint32_t>(degrees) : 4294967295u;
  a = (a - degrees) * 60;
  const double minutes = std::floor(a);
  Minutes = static_cast<uint8_t>(minutes);
  Seconds = (a - minutes) * 60;
  if (Seconds == 60) {
    ++Minutes;
    Seconds = 0;
  }
  if (Minutes == 60) {
    ++Degrees;
    Minutes = 0;
  }
  if (Degrees == 360) Degrees = 0;
}

}  // namespace tavex
