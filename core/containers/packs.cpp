/*
 * Compiles the pack template for four key types, gives the numeric packs a distance between keys,
 * and applies one integer selection to another. The distances serve nearest-key searches, so each
 * must hold the widest gap its key type allows. CombineSelection reads the source keys first, then
 * edits the target between BeginUpdate and EndUpdate.
 */
#include "core/containers/packs.h"

#include <cmath>

namespace tavex {

template class TPack<int32_t>;
template class TPack<int64_t>;
template class TPack<double>;
template class TPack<void*>;

long double TIntegerPack::KeyDistance(const void* Key1, const void* Key2) const {
  // Widening comes before subtracting: the lowest and highest int32_t keys are 4294967295 apart,
  // which 32 signed bits can't hold.
  return std::abs(static_cast<long double>(int64_t(*static_cast<const int32_t*>(Key1)) -
                                      int64_t(*static_cast<const int32_t*>(Key2))));
}

long double TInt64Pack::KeyDistance(const void* Key1, const void* Key2) const {
  // The difference of two 64-bit values needs 65 bits; unsigned arithmetic keeps it exact.
  const int64_t a = *static_cast<const int64_t*>(Key1), b = *static_cast<const int64_t*>(Key2);
  // The larger key comes first, so the result can't wrap: 5 and -3 give 8.
  const uint64_t d = a >= b ? uint64_t(a) - uint64_t(b) : uint64_t(b) - uint64_t(a);
  return static_cast<long double>(d);
}

long double TDoublePack::KeyDistance(const void* Key1, const void* Key2) const {
  return std::abs(*static_cast<const double*>(Key1) - *static_cast<const double*>(Key2));
}

void TPointerPack::AddFromList(const QList<void*>* List, bool AllowDuplicates) {
  if (!List) return;
  for (void* p : *List) Add(p, AllowDuplicates);
}

void CombineSelection(TIntegerPack* Target, const TIntegerPack* Source, Qt::KeyboardModifiers Shift) {
  if (!Target || !Source) return;
  // A copy of the source keys, so that Target and Source may be one pack.
  QList<int32_t> values;
  Source->ValuesToList(&values);
  Target->BeginUpdate();
  try {
    if (Shift & Qt::ShiftModifier) {
      for (int32_t v : values)
        if (Target->IndexOf(v) < 0) Target->Add(v, true);
    } else if (Shift & Qt::ControlModifier) {
      for (int32_t v : values) {
        const int32_t i = Target->IndexOf(v);
        if (i < 0)
          Target->Add(v, true);
        else
          Target->Delete(i);
      }
    } else if (Shift & Qt::AltModifier) {
      // Goes from the end because a deletion shifts later indexes. With one pack as both
      // arguments, each key still finds itself before it goes, so the pack ends empty.
      for (int32_t i = Target->Count() - 1; i >= 0; --i)
        if (Source->IndexOf(Target->Values(i)) >= 0) Target->Delete(i);
    } else {
      Target->Clear();
      for (int32_t v : values) Target->Add(v, true);
    }
  } catch (...) {
    Target->EndUpdate();
    throw;
  }
  Target->EndUpdate();
}

}  // namespace tavex
