// An object kind is taken as its type, never as a number: each line marked
// "error" must not compile.
#include <QString>
#include <array>

#include "db/types/object_kinds.h"
#include "db/types/stored_kinds.h"
#include "db/types/voltage_classes.h"
#include "objects/model/simple_power_object.h"
#include "plugin/core/power_object_factory.h"

namespace tavex {

void Plant() {
  const bool line = IsLineObjectType(8);  // error
  const double kv = LineKindKV(10);  // error
  const TObjectKind* kind = FindObjectKind(61);  // error
  const ComPtr<IPowerObject> made = CreatePowerObject(nullptr, 31);  // error
  const TSimplePowerObject node(0, 31, 0, 0, QString(), TGUID());  // error
  const std::array<PowerObjectTypesConstants, 2> kinds{61, 62};  // error
  const TKindApart apart{13, "the trash can"};  // error
  // The boundary's "none" is the caller's to answer: no kind without it.
  const PowerObjectTypesConstants stored = StoredObjectKind(61);  // error
  (void)line, (void)kv, (void)kind, (void)kinds, (void)apart, (void)stored;
}

}  // namespace tavex
