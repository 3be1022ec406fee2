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

// The same answer without a library call per coordinate: the processor's
// conversion rounds in the current mode as nearbyint does. The value is
// clamped to the range first (a NaN, which the clamp's comparisons would
// signal on, is set aside by a quiet test), so the conversion never raises the
// invalid-operation flag that the projections' float guards look at, however
// the compiler orders the selection: an optimiser may convert before it tests.
inline int32_t TrfRound(double V) {
#if defined(__SSE2__)
  const double Number = std::isnan(V) ? 0.0 : V;
  const __m128d Clamped = _mm_min_sd(_mm_max_sd(_mm_set_sd(Number), _mm_set_sd(-double(TrfMaxDevice))),
                                     _mm_set_sd(double(TrfMaxDevice)));
  const int32_t R = _mm_cvtsd_si32(Clamped);
  return std::isnan(V) ? TrfMaxDevice : R;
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
