#include "core/containers/guid_pack.h"

#include <cstring>

namespace tavex {

static_assert(sizeof(TGUID) == 16, "a GUID key is its 16 bytes");

template class TPack<TGUID>;

int TGuidPack::CompareValues(const TGUID& A, const TGUID& B) const {
  // The halves as they lie in memory, read as little-endian signed integers.
  auto half = [](const TGUID& G, int Index) {
    uint8_t b[16];
    std::memcpy(b, &G, 16);
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | b[8 * Index + i];
    return static_cast<int64_t>(v);
  };
  for (int i = 0; i < 2; ++i) {
    const int64_t a = half(A, i), b = half(B, i);
    if (a != b) return a < b ? -1 : 1;
  }
  return 0;
}

}  // namespace tavex
