#pragma once
// The host's own copy of the framework: tavexgis links the core, controls
// and framework areas itself (the plug-in module keeps a copy of its own), so
// it runs their start-up lists, in the order the module runs them, once at
// start, and their shutdowns in reverse once at exit. Without them the
// legend's layer settings, the renderer editors and the named cursors are
// missing from the host's windows.

namespace tavex::host {

// Registers the units and runs their start-up procedures; a second call
// does nothing. Needs the application object (cursors, fonts); the
// shutdowns run when it goes, unless StopHostUnits ran them before.
void StartHostUnits();
// Runs the shutdowns; after the host's windows are gone. A second call, or
// one without a start, does nothing.
void StopHostUnits();
// Whether the start-up procedures ran and the shutdowns did not yet.
bool HostUnitsStarted();

}  // namespace tavex::host
