#pragma once
// Packs keyed by GUIDs: TPack<TGUID> orders the 16 bytes as unsigned bytes in
// memory order, TGuidPack as two little-endian signed 64-bit halves.

#include "core/containers/pack.h"
#include "platform/automation/guid.h"

namespace tavex {

extern template class TPack<TGUID>;

class TGuidPack : public TPack<TGUID> {
 public:
  using TPack<TGUID>::TPack;

 protected:
  int CompareValues(const TGUID& A, const TGUID& B) const override;
};

}  // namespace tavex
