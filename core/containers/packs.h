#pragma once
// The numeric and pointer packs.

#include <Qt>

#include "core/containers/pack.h"

namespace tavex {

extern template class TPack<int32_t>;
extern template class TPack<int64_t>;
extern template class TPack<double>;
extern template class TPack<void*>;

class TIntegerPack : public TPack<int32_t> {
 public:
  using TPack<int32_t>::TPack;

 protected:
  long double KeyDistance(const void* Key1, const void* Key2) const override;
};

class TInt64Pack : public TPack<int64_t> {
 public:
  using TPack<int64_t>::TPack;

 protected:
  long double KeyDistance(const void* Key1, const void* Key2) const override;
};

class TDoublePack : public TPack<double> {
 public:
  using TPack<double>::TPack;

 protected:
  long double KeyDistance(const void* Key1, const void* Key2) const override;
};

class TPointerPack : public TPack<void*> {
 public:
  using TPack<void*>::TPack;
  void* FirstValue() const { return NodeValue(FirstNode()); }
  void* LastValue() const { return NodeValue(LastNode()); }
  void AddFromList(const QList<void*>* List, bool AllowDuplicates);
};

// Applies Source to the selection Target as the map window's selection modes
// do: Shift adds, Ctrl toggles, Alt subtracts, no modifier replaces.
void CombineSelection(TIntegerPack* Target, const TIntegerPack* Source, Qt::KeyboardModifiers Shift);

}  // namespace tavex
