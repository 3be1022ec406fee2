/*
 * Hands the start-up call on to the browser's item editors.
 */
#include "framework/units/browser_units.h"

#include "framework/databrowser/browser_items_form.h"

namespace tavex {

void RegisterBrowserUnits() { RegisterBrowserItemEditors(); }

}  // namespace tavex
