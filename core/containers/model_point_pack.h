#pragma once
// A pack of model points, ordered by X and then Y, either exactly
// (StrongCompare) or with coordinates the same within the default tolerance.

#include "core/containers/pack.h"
#include "core/geometry/records.h"

namespace tavex {

extern template class TPack<TModelPoint>;

class TModelPointPack : public TPack<TModelPoint> {
 public:
  explicit TModelPointPack(bool AStrongCompare, bool AStoreObjects = false, bool AOwnsObjects = false)
      : TPack<TModelPoint>(AStoreObjects, AOwnsObjects), FStrongCompare(AStrongCompare) {}
  bool StrongCompare() const { return FStrongCompare; }
  // Copies the points only, without their objects; nothing for nil.
  void AddFrom(const TModelPointPack* Pack, bool AllowDuplicates);

 protected:
  // Tolerant equality is not transitive: points closer than the tolerance may
  // land in an order a later search does not reproduce. Use StrongCompare
  // where that matters.
  int CompareValues(const TModelPoint& A, const TModelPoint& B) const override;
  bool EqualValues(const TModelPoint& A, const TModelPoint& B) const override;
  long double KeyDistance(const void* Key1, const void* Key2) const override;

 private:
  bool FStrongCompare;
};

}  // namespace tavex
