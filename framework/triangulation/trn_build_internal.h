#pragma once
// Triangle index helpers shared by the build, the insertion and the lookups of a triangulation.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "framework/triangulation/triangulation.h"

namespace tavex::trn_build_internal {

constexpr int32_t kLimit = 500000000;

inline size_t Mod3(int32_t I) { return size_t(((I % 3) + 3) % 3); }

[[noreturn]] inline void RaiseTrnInternalError() { throw ETrnInternalError(TrnInternalErrorText()); }

inline int32_t IndexOfNode(const TTrnTriangle* T, const TTrnNode* N) {
  for (int32_t i = 0; i < 3; ++i)
    if (T->P[size_t(i)] == N) return i;
  return -1;
}

inline int32_t IndexOfNeighbour(const TTrnTriangle* T, const TTrnTriangle* N) {
  for (int32_t i = 0; i < 3; ++i)
    if (T->T[size_t(i)] == N) return i;
  return -1;
}

// Region kinds whose nodes keep their own heights.
inline bool AreaVertexZ(TTrnAreaKind Kind) { return Kind == takRegionZ || Kind == takBoundaryZ || Kind == takHoleZ; }

// The range of the input's coordinates, taken point by point.
struct TRangeBox {
  double X0 = INFINITY, Y0 = INFINITY, Z0 = INFINITY, X1 = -INFINITY, Y1 = -INFINITY, Z1 = -INFINITY;
  bool Any = false, AnyZ = false;

  void Take(double X, double Y) {
    Any = true;
    X0 = std::min(X0, X);
    X1 = std::max(X1, X);
    Y0 = std::min(Y0, Y);
    Y1 = std::max(Y1, Y);
  }
  void TakeZ(double Z) {
    AnyZ = true;
    Z0 = std::min(Z0, Z);
    Z1 = std::max(Z1, Z);
  }
  // The shorter side of the plan grows to the longer; no height taken is
  // the level 0.
  void Square() {
    if (Y1 - Y0 >= X1 - X0)
      X1 = X0 + (Y1 - Y0);
    else
      Y1 = Y0 + (X1 - X0);
    if (!AnyZ) Z0 = Z1 = 0;
  }
};

}  // namespace tavex::trn_build_internal
