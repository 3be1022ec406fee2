#pragma once
// Switch states and measured values on the map: the figures of switching
// apparatus (field "_State") and of meters (field "_Text") of the active
// map, their states read from the database in the background, and the
// changed ones written into the figures on the user-interface thread.
//
// The two lists belong to the process (one information system, one active
// map) and are guarded by the information system's CommutatorsCS and
// MeasureDevCS. A reading pass holds its lock only to copy the links out and
// the results in; a list rebuilt meanwhile drops the results.

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/host/interfaces.h"
#include "plugin/core/interfaces.h"

namespace tavex {

enum TCommState { StateUnknown = 0, StateOff = 1, StateOn = 2 };

// One figure of a switching apparatus.
struct TCommutatorRecord {
  ComPtr<host::IFeature> pIFeature;
  QString LinkStr;
  TCommState State = StateUnknown;
  bool Changed = true;  // still to be written into the figure
};

// One figure of a meter: State is the value and its unit.
struct TMeasureDeviceRecord {
  ComPtr<host::IFeature> pIFeature;
  QString LinkStr;
  QString State;
  bool Changed = true;
};

// The name of the host action that marks a map set up for the plug-in.
inline constexpr const char* kRefreshCommutatorsAction = "TavexSoft_OrvistaPower_RefreshCommutators";
// Redraw intervals in days (about 2 s and 1 s).
inline constexpr double kCommutatorRedrawInterval = 2.32e-5;
inline constexpr double kMeasurerRedrawInterval = 1.16e-5;
// Links looked up per statement where the server takes no array (PostgreSQL
// reads all of a pass's links in one statement).
inline constexpr int kStateReadBatch = 5000;

// Rebuild the lists from the active map's figures (user-interface thread;
// the host's or the database's failure is raised).
void FillCommutatorList(IPowerInfoSystem* InfoSystem);
void FillMeasurerList(IPowerInfoSystem* InfoSystem);
// Free the lists; the caller holds the list's lock.
void FreeCommutatorList();
void FreeMeasurerList();

// Read the current states into the lists over the connection of the
// calling thread: the refresh thread's own read-only connection, else the
// main connection. Failures are logged per link or per statement.
void ReadCommutatorStates(IPowerInfoSystem* InfoSystem);
void ReadMeasurersStates(IPowerInfoSystem* InfoSystem);

// Write "_State" / "_Text" of the changed records (all when forced) into
// the figures of the current map window; nothing without a map window or
// on a map without the plug-in's refresh action.
void RefreshCommutators(IPowerInfoSystem* InfoSystem, bool ForceRefresh);
void RefreshMeasurers(IPowerInfoSystem* InfoSystem, bool ForceRefresh);
// Forget the last redraw times (a new information system starts afresh).
void ResetRedrawTimes();

// Called by the reading passes after the database was read and before the
// results are stored (null: nothing); tests rebuild a list there.
void SetStateReadHook(std::function<void()> Hook);

// Copies of the lists, for tests and diagnostics.
std::vector<TCommutatorRecord> CommutatorRecords(IPowerInfoSystem* InfoSystem);
std::vector<TMeasureDeviceRecord> MeasurerRecords(IPowerInfoSystem* InfoSystem);

// Lends the information system the switch states of this area and takes them back.
void InstallSwitchStateServices();
void UninstallSwitchStateServices();

}  // namespace tavex
