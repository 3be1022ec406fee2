/*
 * Turns a bare chooser number into a group or a single kind, with the automation entry point built
 * on the same lookup but throwing where that lookup finds nothing.
 */
#include "db/types/type_codes.h"

#include "db/types/stored_kinds.h"
#include "platform/system/exception.h"

namespace tavex {

std::optional<TChooserTypes> TChooserTypes::FromNumber(int32_t Number) {
  // Groups are tried first, so 0 gives cgAllTypes; it is no stored kind.
  if (const std::optional<TChooserGroupCode> group = ChooserGroupFromNumber(Number)) return TChooserTypes(*group);
  if (const std::optional<PowerObjectTypesConstants> kind = StoredObjectKind(Number)) return TChooserTypes(*kind);
  return std::nullopt;
}

TChooserTypes TChooserTypes::FromAutomationInteger(int32_t Number) {
  if (const std::optional<TChooserTypes> types = FromNumber(Number)) return *types;
  throw Exception(QStringLiteral("Объект не выбран: ") + UnknownObjectKindText(Number));
}

}  // namespace tavex
