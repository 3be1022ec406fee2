#pragma once
// The view mapping of a transformator, shared by its point and polyline
// code: the two are separate files, and each must compile on its own.

#include <cmath>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "framework/coordinates/transformator.h"

namespace tavex {
namespace transformator_impl {

constexpr int32_t TrfMaxDevice = 2147483647;

// Rounds halves to even and saturates: a double outside the 32-bit range
// must not reach the integer conversion.
inline int32_t TrfRoundSlow(double V) {
  if (std::isnan(V)) return TrfMaxDevice;
  const double r = std::nearbyint(V);
  if (r >= TrfMaxDevice) return TrfMaxDevice;
  if (r <= -TrfMaxDevice) return -TrfMaxDevice;
  return static_cast<int32_t>(r);
}

// The same answer without a library call per coordinate: inside the range
// the processor's conversion rounds in the current mode as nearbyint does.
// NaN and the values at or past the bounds take the full form, so the
// conversion never raises the invalid-operation flag that the projections'
// float guards look at (the quiet comparison raises none either).
inline int32_t TrfRound(double V) {
#if defined(__SSE2__)
  if (std::isless(std::fabs(V), double(TrfMaxDevice))) return _mm_cvtsd_si32(_mm_set_sd(V));
  return TrfRoundSlow(V);
#else
  return TrfRoundSlow(V);
#endif
}

[[noreturn]] void TrfZeroDivide();

}  // namespace transformator_impl

// View mapping, read once per call.
struct TCoordinateTransformator::TViewMapping {
  TFlatPoint O;
  double S;
  double K;

  TSurfacePoint ToSurface(const TFlatPoint& P) const { return {(P.X - O.X) * S, -(P.Y - O.Y) * S * K}; }
  TPoint ToDevice(const TFlatPoint& P) const {
    return {transformator_impl::TrfRound((P.X - O.X) * S), -transformator_impl::TrfRound((P.Y - O.Y) * S * K)};
  }
  TFlatPoint FromSurface(double X, double Y) const {
    if (S == 0 || S * K == 0) transformator_impl::TrfZeroDivide();
    return {O.X + X / S, O.Y - Y / (S * K)};
  }
};

}  // namespace tavex
