#include "core/containers/model_point_pack.h"

#include "core/geometry/points.h"

namespace tavex {

template class TPack<TModelPoint>;

int TModelPointPack::CompareValues(const TModelPoint& A, const TModelPoint& B) const {
  if (FStrongCompare) {
    if (A.X != B.X) return A.X < B.X ? -1 : 1;
    if (A.Y != B.Y) return A.Y < B.Y ? -1 : 1;
    return 0;
  }
  if (!SameValue(A.X, B.X)) return A.X < B.X ? -1 : 1;
  if (!SameValue(A.Y, B.Y)) return A.Y < B.Y ? -1 : 1;
  return 0;
}

bool TModelPointPack::EqualValues(const TModelPoint& A, const TModelPoint& B) const {
  return FStrongCompare ? (A.X == B.X && A.Y == B.Y) : SameModelPoints(A, B);
}

long double TModelPointPack::KeyDistance(const void* Key1, const void* Key2) const {
  return ModelDistance(*static_cast<const TModelPoint*>(Key1), *static_cast<const TModelPoint*>(Key2));
}

void TModelPointPack::AddFrom(const TModelPointPack* Pack, bool AllowDuplicates) {
  if (!Pack) return;
  for (TPackNode n = Pack->FirstNode(); n; n = Pack->NextNode(n)) Add(Key(n), AllowDuplicates);
}

}  // namespace tavex
