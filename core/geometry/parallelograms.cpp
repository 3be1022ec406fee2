#include "core/geometry/parallelograms.h"

#include "core/geometry/points.h"

namespace tavex {

TModelPoint ModelParallelogramFourthCorner(const TModelParallelogram& Par) {
  return ParallelogramFourthCornerD(Par.Corners[0], Par.Corners[1], Par.Corners[2]);
}

TDoublePoint ParallelogramFourthCornerD(const TDoublePoint& P0, const TDoublePoint& P1,
                                        const TDoublePoint& P2) {
  return {P0.X + P2.X - P1.X, P0.Y + P2.Y - P1.Y};
}

TSinglePoint ParallelogramFFourthCorner(const TParallelogramF& Par) {
  const auto& C = Par.Corners;
  return {C[1].x + C[2].x - C[0].x, C[1].y + C[2].y - C[0].y};
}

TModelQuadrangle ModelParallelogramToQuadrangle(const TModelParallelogram& Par) {
  return {{Par.Corners[0], Par.Corners[1], Par.Corners[2], ModelParallelogramFourthCorner(Par)}};
}

TModelPoint ModelParallelogramMainCorner(const TModelParallelogram& Par) { return Par.Corners[1]; }

bool SameModelParallelograms(const TModelParallelogram& A, const TModelParallelogram& B) {
  for (int i = 0; i < 3; ++i) {
    if (!SameModelPoints(A.Corners[i], B.Corners[i])) return false;
  }
  return true;
}

bool IsEmptyModelParallelogram(const TModelParallelogram& Par) {
  return SameModelParallelograms(Par, EmptyModelParallelogram);
}

bool SameParallelograms(const TParallelogram& A, const TParallelogram& B) { return A == B; }

bool IsEmptyParallelogram(const TParallelogram& Par) {
  return SameParallelograms(Par, EmptyParallelogram);
}

}  // namespace tavex
