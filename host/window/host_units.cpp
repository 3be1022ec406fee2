#include "host/window/host_units.h"

#include <QCoreApplication>

#include "controls/units/controls_units.h"
#include "core/startup/startup.h"
#include "core/units/core_units.h"
#include "framework/units/framework_units.h"
#include "host/window/host_layer_dialog.h"

namespace tavex::host {

namespace {
bool gStarted = false;
bool gStopped = false;
}  // namespace

void StartHostUnits() {
  if (gStarted) return;
  gStarted = true;
  // Lower layers first, as the module registers them: the shutdowns then
  // run in reverse, the framework's before the controls' and the core's.
  RegisterCoreUnits();
  RegisterControlsUnits();
  RegisterFrameworkUnits();
  CallInitProcedures();
  // The host's own layers' settings over the framework's dialog.
  InstallHostLayerDialogs();
  // At the latest when the application object goes: the shutdowns need it
  // and the units' statics, which outlive it.
  qAddPostRoutine(&StopHostUnits);
}

void StopHostUnits() {
  if (!gStarted || gStopped) return;
  gStopped = true;
  UninstallHostLayerDialogs();
  CallDoneProcedures();
}

bool HostUnitsStarted() { return gStarted && !gStopped; }

}  // namespace tavex::host
