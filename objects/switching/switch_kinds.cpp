/*
 * Looks breaker types up in the header's constant tables; both text getters go through
 * FindBreakerKind, so a missing entry and a null name give the same empty string.
 */
#include "objects/switching/switch_kinds.h"

#include <algorithm>

namespace tavex {

const TBreakerKind* FindBreakerKind(PowerObjectTypesConstants ObjectType) {
  for (const TBreakerKind& kind : kBreakerKinds)
    if (kind.Code == ObjectType) return &kind;
  return nullptr;
}

QString GetSwitchKindTable(PowerObjectTypesConstants ObjectType) {
  const TBreakerKind* kind = FindBreakerKind(ObjectType);
  return kind && kind->KindTable ? QString::fromUtf8(kind->KindTable) : QString();
}

QString GetSwitchCatalogue(PowerObjectTypesConstants ObjectType) {
  const TBreakerKind* kind = FindBreakerKind(ObjectType);
  return kind && kind->Catalogue ? QString::fromUtf8(kind->Catalogue) : QString();
}

// Membership differs from kBreakerKinds: potSwitch passes without an entry there, while
// potTiristorSwitch has an entry and fails.
bool IsSwitchTypeChangeTarget(PowerObjectTypesConstants ObjectType) {
  return std::find(kSwitchTypeChangeTargets.begin(), kSwitchTypeChangeTargets.end(), ObjectType) !=
         kSwitchTypeChangeTargets.end();
}

}  // namespace tavex
