#pragma once
// Per-point failures of the projection formulas. The processor does not trap
// a division by zero, an overflow or an invalid operation (the logarithm or
// square root of a negative number, the tangent at a pole); it raises a
// sticky flag and carries on with an infinity or a NaN. A guarded step clears
// the flags, computes, and looks at the flags and at the result: either
// marks a failure, and the step's fallback value takes the result's place.
// An unguarded step turns a failure into the matching exception instead.

#include <cfenv>
#include <cmath>
#include <type_traits>

#include "core/geometry/numeric.h"

namespace tavex {

class TFloatFailureGuard {
 public:
  static constexpr int kFlags = FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID;
  // Keeps the flags raised before the guard and starts with none.
  TFloatFailureGuard() {
    std::fegetexceptflag(&FSaved, kFlags);
    std::feclearexcept(kFlags);
  }
  // Puts the earlier flags back: a guarded failure is handled and leaves no trace.
  ~TFloatFailureGuard() { std::fesetexceptflag(&FSaved, kFlags); }
  TFloatFailureGuard(const TFloatFailureGuard&) = delete;
  TFloatFailureGuard& operator=(const TFloatFailureGuard&) = delete;

  // A failure flag raised since the guard began (or since Reset).
  bool Failed() const { return std::fetestexcept(kFlags) != 0; }
  void Reset() { std::feclearexcept(kFlags); }
  // Raises EZeroDivide, EMathError (overflow) or EInvalidOp for a raised flag.
  void Check() const {
    const int Raised = std::fetestexcept(kFlags);
    if (Raised & FE_INVALID) throw EInvalidOp(QStringLiteral("Invalid floating point operation"));
    if (Raised & FE_DIVBYZERO) throw EZeroDivide(QStringLiteral("Floating point division by zero"));
    if (Raised & FE_OVERFLOW) throw EMathError(QStringLiteral("Floating point overflow"));
  }

 private:
  std::fexcept_t FSaved{};
};

// Step() computes one guarded value; Fallback replaces it when the step
// failed or gave an infinity or a NaN.
template <class F>
double Guarded(F&& Step, double Fallback) {
  TFloatFailureGuard Guard;
  // volatile keeps the compiler from moving the computation past the test.
  volatile double Result = Step();
  if (Guard.Failed() || !std::isfinite(Result)) return Fallback;
  return Result;
}

// The same for a step that fills several values: true when it succeeded;
// false (the caller then takes its fallbacks) when it raised a flag, threw a
// math error, or left a non-finite value behind.
template <class F, class... Values>
bool GuardedStep(F&& Step, const Values&... Outputs) {
  TFloatFailureGuard Guard;
  try {
    Step();
  } catch (const EMathError&) {
    return false;
  }
  if (Guard.Failed()) return false;
  return (std::isfinite(Outputs) && ...);
}

// An unguarded step: its failure propagates as an exception.
template <class F>
double Unguarded(F&& Step) {
  TFloatFailureGuard Guard;
  volatile double Result = Step();
  Guard.Check();
  if (std::isnan(Result)) throw EInvalidOp(QStringLiteral("Invalid floating point operation"));
  if (std::isinf(Result)) throw EMathError(QStringLiteral("Floating point overflow"));
  return Result;
}

}  // namespace tavex
