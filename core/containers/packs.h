#pragma once
// The numeric and pointer packs.

#include <Qt>

#include "core/containers/pack.h"

namespace tavex {

extern template class TPack<int32_t>;
extern template class TPack<int64_t>;
extern template class TPack<double>;
extern template class TPack<void*>;

// The numeric and pointer packs keep the plain order of their keys (their
// CompareValues is final), which the engine compares directly.
class TIntegerPack : public TPack<int32_t> {
 public:
  explicit TIntegerPack(bool AStoreObjects = false, bool AOwnsObjects = false) : TPack(AStoreObjects, AOwnsObjects) {
    SetDirectCompare(&NaturalKeyCompare<int32_t>);
  }

 protected:
  long double KeyDistance(const void* Key1, const void* Key2) const override;
  int CompareValues(const value_type& A, const value_type& B) const final { return TPack::CompareValues(A, B); }
};

class TInt64Pack : public TPack<int64_t> {
 public:
  explicit TInt64Pack(bool AStoreObjects = false, bool AOwnsObjects = false) : TPack(AStoreObjects, AOwnsObjects) {
    SetDirectCompare(&NaturalKeyCompare<int64_t>);
  }

 protected:
  long double KeyDistance(const void* Key1, const void* Key2) const override;
  int CompareValues(const value_type& A, const value_type& B) const final { return TPack::CompareValues(A, B); }
};

class TDoublePack : public TPack<double> {
 public:
  explicit TDoublePack(bool AStoreObjects = false, bool AOwnsObjects = false) : TPack(AStoreObjects, AOwnsObjects) {
    SetDirectCompare(&NaturalKeyCompare<double>);
  }

 protected:
  long double KeyDistance(const void* Key1, const void* Key2) const override;
  int CompareValues(const value_type& A, const value_type& B) const final { return TPack::CompareValues(A, B); }
};

class TPointerPack : public TPack<void*> {
 public:
  explicit TPointerPack(bool AStoreObjects = false, bool AOwnsObjects = false) : TPack(AStoreObjects, AOwnsObjects) {
    SetDirectCompare(&NaturalKeyCompare<void*>);
  }
  void* FirstValue() const { return NodeValue(FirstNode()); }
  void* LastValue() const { return NodeValue(LastNode()); }
  void AddFromList(const QList<void*>* List, bool AllowDuplicates);

 protected:
  int CompareValues(void* const& A, void* const& B) const final { return TPack::CompareValues(A, B); }
};

// Applies Source to the selection Target as the map window's selection modes
// do: Shift adds, Ctrl toggles, Alt subtracts, no modifier replaces.
void CombineSelection(TIntegerPack* Target, const TIntegerPack* Source, Qt::KeyboardModifiers Shift);

}  // namespace tavex
