#pragma once
// A set of pointers kept in one open-addressed table: adding, finding and
// removing take constant time and allocate nothing per entry. The order of
// ForEach is not defined; a caller that needs one sorts.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavex {

class TPointerSet {
 public:
  int32_t Count() const { return FCount + (FHasNull ? 1 : 0); }
  bool Exists(const void* P) const;
  // False when P was already there.
  bool Add(void* P);
  // False when P was not there.
  bool Remove(const void* P);
  void Clear();
  // Room for Count entries without growing.
  void Reserve(int32_t Count);
  // Starts loading the slot where P is looked for, for a caller that knows
  // its next keys ahead: the misses of a large table then overlap.
  void Prefetch(const void* P) const {
    if (!FSlots.empty()) __builtin_prefetch(&FSlots[Home(P)]);
  }

  template <class F>
  void ForEach(F&& Visit) const {
    if (FHasNull) Visit(nullptr);
    for (void* p : FSlots) {
      if (p) Visit(p);
    }
  }

 private:
  size_t Home(const void* P) const;
  // The slot holding P, or the empty slot where it would go.
  size_t Find(const void* P) const;
  void Rehash(size_t Capacity);

  std::vector<void*> FSlots;  // nullptr marks an empty slot
  int32_t FCount = 0;         // non-null entries
  bool FHasNull = false;
  int FShift = 64;
};

}  // namespace tavex
