#pragma once
// Triangle index helpers shared by the build, the insertion and the lookups of a triangulation.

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

}  // namespace tavex::trn_build_internal
