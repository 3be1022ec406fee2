#pragma once
// Angle values: the undefined angle, normalisation into fixed ranges and
// rounding to a display step. Angles are radians unless a name says degrees;
// direction angles run counter-clockwise from +X, directional angles
// (azimuths) and rhumbs clockwise from +Y.

#include <cstdint>

#include "core/geometry/records.h"

namespace tavex {

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kTwoPi = 2 * kPi;

// The angle-format code that 255 stands for.
inline constexpr uint8_t DefaultAngleFormat = 6;

// NaN or the undefined value 1.7e308 (within the default tolerance).
bool IsAngleUndefined(double A);

// Into [0, 360), [0, 2π) and (−π, π]; an undefined angle passes unchanged.
double NormalizeDegrees(double A);
double NormalizeRadians(double A);
double NormalizeSignedRadians(double A);

// Plain modulo wraps that take no notice of undefined values:
// [−π, π), [−π/2, π/2) and [0, 2π).
double WrapRadiansSigned(double A);
double WrapRadiansHalfTurn(double A);
double WrapRadians(double A);

// Rounds A to the step of the format code: 0..2 to 10°, 5°, 1°; 3, 4 to 10′,
// 1′; 5, 6 to 10″, 1″; 7..9 to 0.1″, 0.01″, 0.001″; 255 is
// DefaultAngleFormat. Other codes and undefined angles leave A unchanged.
double RoundAngle(uint8_t Format, double A);

// Splits |A| into whole degrees, whole minutes and seconds; a value a hair
// below a whole second counts as that second.
void SplitAngle(double A, bool& Negative, uint32_t& Degrees, uint8_t& Minutes, double& Seconds);

}  // namespace tavex
