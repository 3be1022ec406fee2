#pragma once
// The kinds a map's feature setting holds. The setting crosses as an
// automation object, whose list gives numbers; they come back as kinds here
// and nowhere else.

#include <cstdint>

#include "db/types/type_library.h"
#include "objects/typelib/interfaces.h"

namespace tavex {

// The setting's kind at Index as it holds it: a kind of the database, the
// any-line group (potLine) or the connecting line's pseudo code, each of
// which the map's settings keep and their callers compare with by name.
inline PowerObjectTypesConstants FeatureSettingKind(IFeatureSetting& Setting, int32_t Index) {
  return ObjectKindFromCode(Setting.ObjectTypeIDs(Index));
}

}  // namespace tavex
