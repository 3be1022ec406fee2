/*
 * Holds one process-wide flag, initially true, behind a getter and setter.
 */
#include "controls/kit/themes.h"

namespace tavex {

namespace {
bool gKitVisualStyles = true;
}

bool UseVisualStyles() { return gKitVisualStyles; }
void SetUseVisualStyles(bool Value) { gKitVisualStyles = Value; }

}  // namespace tavex
