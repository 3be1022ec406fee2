#include "core/units/core_units.h"

#include "core/forms/form_helpers.h"
#include "core/product/keyboard.h"
#include "core/progress/progress.h"
#include "core/startup/startup.h"

namespace tavex {

void RegisterCoreUnits() {
  // The key tracker first, so that no key pressed while the rest starts is missed.
  RegisterInitProcedure(&InstallKeyTracker, -1);
  RegisterDoneProcedure(&RemoveKeyTracker, 0);
  RegisterDoneProcedure(&RemoveEscapeWatch, 0);
  // Every modal form of the module is placed by its position mode and knows
  // the window it was opened from.
  RegisterInitProcedure(&InstallFormHelpers, 0);
  RegisterDoneProcedure(&UninstallFormHelpers, 0);
}

}  // namespace tavex
