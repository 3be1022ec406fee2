#include "controls/units/controls_units.h"

#include "controls/colors/color_panels.h"
#include "controls/cursors/cursors.h"
#include "controls/edits/complex_edit.h"
#include "controls/panels/color_button.h"
#include "controls/panels/menu_button.h"
#include "core/startup/startup.h"

namespace tavex {

void RegisterControlsUnits() {
  RegisterCursorProcedures();
  RegisterComplexEditProcedures();
  RegisterColorPanelProcedures();
  RegisterColorButtonProcedures();
  // The palettes menu is made on first use; only its shutdown is needed.
  RegisterDoneProcedure(&FreeColorPalettesMenu, 0);
}

}  // namespace tavex
