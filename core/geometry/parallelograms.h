#pragma once
// Corners and comparison of parallelograms. A TModelParallelogram has its
// main corner at 1 (fourth corner C0 + C2 − C1); a TParallelogramF has the
// shared corner at 0 (fourth corner C1 + C2 − C0).

#include "core/geometry/records.h"

namespace tavex {

TModelPoint ModelParallelogramFourthCorner(const TModelParallelogram& Par);
// The same rule on three plain points: P0 + P2 − P1.
TDoublePoint ParallelogramFourthCornerD(const TDoublePoint& P0, const TDoublePoint& P1,
                                        const TDoublePoint& P2);
TSinglePoint ParallelogramFFourthCorner(const TParallelogramF& Par);
// C0, C1, C2, C3 in ring order.
TModelQuadrangle ModelParallelogramToQuadrangle(const TModelParallelogram& Par);
TModelPoint ModelParallelogramMainCorner(const TModelParallelogram& Par);

bool SameModelParallelograms(const TModelParallelogram& A, const TModelParallelogram& B);
bool IsEmptyModelParallelogram(const TModelParallelogram& Par);
bool SameParallelograms(const TParallelogram& A, const TParallelogram& B);
bool IsEmptyParallelogram(const TParallelogram& Par);

}  // namespace tavex
