#include "objects/switching/switch_kinds.h"

#include <algorithm>

namespace tavex {

const TBreakerKind* FindBreakerKind(int32_t ObjectType) {
  for (const TBreakerKind& kind : kBreakerKinds)
    if (kind.Code == ObjectType) return &kind;
  return nullptr;
}

QString GetSwitchKindTable(int32_t ObjectType) {
  const TBreakerKind* kind = FindBreakerKind(ObjectType);
  return kind && kind->KindTable ? QString::fromUtf8(kind->KindTable) : QString();
}

QString GetSwitchCatalogue(int32_t ObjectType) {
  const TBreakerKind* kind = FindBreakerKind(ObjectType);
  return kind && kind->Catalogue ? QString::fromUtf8(kind->Catalogue) : QString();
}

bool IsSwitchTypeChangeTarget(int32_t ObjectType) {
  return std::find(kSwitchTypeChangeTargets.begin(), kSwitchTypeChangeTargets.end(), ObjectType) !=
         kSwitchTypeChangeTargets.end();
}

}  // namespace tavex
