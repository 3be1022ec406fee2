#include "core/containers/pointer_set.h"

#include <algorithm>
#include <bit>

namespace tavex {

size_t TPointerSet::Home(const void* P) const {
  // Fibonacci hashing: the multiplication spreads the address bits (whose low
  // ones are alignment zeros) into the high bits the table takes.
  return static_cast<size_t>((static_cast<uint64_t>(reinterpret_cast<uintptr_t>(P)) * UINT64_C(0x9E3779B97F4A7C15)) >> FShift);
}

size_t TPointerSet::Find(const void* P) const {
  const size_t mask = FSlots.size() - 1;
  size_t i = Home(P);
  while (FSlots[i] && FSlots[i] != P) i = (i + 1) & mask;
  return i;
}

bool TPointerSet::Exists(const void* P) const {
  if (!P) return FHasNull;
  return FCount > 0 && FSlots[Find(P)] == P;
}

bool TPointerSet::Add(void* P) {
  if (!P) {
    if (FHasNull) return false;
    FHasNull = true;
    return true;
  }
  // At most half full, so probe runs stay short.
  if (2 * (static_cast<size_t>(FCount) + 1) > FSlots.size()) Rehash(std::max<size_t>(16, 2 * FSlots.size()));
  const size_t i = Find(P);
  if (FSlots[i]) return false;
  FSlots[i] = P;
  ++FCount;
  return true;
}

bool TPointerSet::Remove(const void* P) {
  if (!P) {
    const bool had = FHasNull;
    FHasNull = false;
    return had;
  }
  if (FCount == 0) return false;
  size_t i = Find(P);
  if (!FSlots[i]) return false;
  // Backward shift: an entry after the hole moves into it unless its home
  // lies cyclically in (hole, entry], so every probe run stays unbroken.
  const size_t mask = FSlots.size() - 1;
  for (size_t j = (i + 1) & mask; FSlots[j]; j = (j + 1) & mask) {
    const size_t home = Home(FSlots[j]);
    if (((j - home) & mask) >= ((j - i) & mask)) {
      FSlots[i] = FSlots[j];
      i = j;
    }
  }
  FSlots[i] = nullptr;
  --FCount;
  return true;
}

void TPointerSet::Clear() {
  FSlots.clear();
  FSlots.shrink_to_fit();
  FCount = 0;
  FHasNull = false;
  FShift = 64;
}

void TPointerSet::Reserve(int32_t Count) {
  const size_t need = std::bit_ceil(2 * static_cast<size_t>(std::max(Count, 8)));
  if (need > FSlots.size()) Rehash(need);
}

void TPointerSet::Rehash(size_t Capacity) {
  std::vector<void*> old;
  old.swap(FSlots);
  FSlots.assign(Capacity, nullptr);
  FShift = 64 - std::countr_zero(Capacity);
  for (void* p : old) {
    if (p) FSlots[Find(p)] = p;
  }
}

}  // namespace tavex
