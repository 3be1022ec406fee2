#pragma once
// The kinds a map's feature setting holds. The setting crosses as an
// automation object, whose list gives numbers; they come back as kinds here
// and nowhere else.

#include <cstdint>

#include "db/types/type_codes.h"
#include "db/types/type_library.h"
#include "objects/typelib/interfaces.h"

namespace tavex {

// The setting's kind at Index as it holds it: a kind of the database, which
// callers compare with by name. A pseudo code read here (any line, the
// connecting line) equals no kind: ask FeatureSettingHolds for it.
inline PowerObjectTypesConstants FeatureSettingKind(IFeatureSetting& Setting, int32_t Index) {
  return ObjectKindFromCode(Setting.ObjectTypeIDs(Index));
}

// Whether the setting's code at Index is the pseudo type.
inline bool FeatureSettingHolds(IFeatureSetting& Setting, int32_t Index, TPseudoObjectType Type) {
  return Setting.ObjectTypeIDs(Index) == PseudoTypeNumber(Type);
}

}  // namespace tavex
