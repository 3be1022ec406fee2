// Any line (2000) is a code of the map's feature settings, not a kind, and a
// voltage class without lines has no line kind: each line marked "error" must
// not compile.
#include "db/types/type_codes.h"
#include "db/types/voltage_classes.h"
#include "plugin/core/map_settings.h"
#include "ui/switching/graph_support.h"

namespace tavex {

void Plant(TFeatureSetting& Setting, TSettingCache& Cache, host::ISourceItem* Item) {
  const PowerObjectTypesConstants named = potLine;  // error
  const PowerObjectTypesConstants any = kAnyLineObjectType;  // error
  const bool line = IsLineObjectType(kAnyLineObjectType);  // error
  const bool held = Setting.SupportsKind(kAnyLineObjectType);  // error
  const bool supported = Cache.Supports(Item, kAnyLineObjectType);  // error
  const TChooserTypes types = kAnyLineObjectType;  // error
  const PowerObjectTypesConstants ofClass = VoltageClassToLineType(uClass10);  // error
  (void)named, (void)any, (void)line, (void)held, (void)supported, (void)types, (void)ofClass;
}

}  // namespace tavex
