#pragma once
// The services the layers above the information system lend it (windows,
// imports, reports, telemetry), each set installed and removed as one pair
// in the start-up lists: the install among the start-up procedures, the
// removal among the shutdowns, so that unloading undoes exactly what loading did.

#include <QStringList>

namespace tavex {

// Registers every pair; the module runs it with the layers' start-up lists.
void RegisterServiceUnits();
// One line a service set ("service unit cards started"), then one a service
// of the information system's table and of the objects' table ("service
// ColorizeUnom filled", "... empty"), for the units report.
QStringList ServiceUnitsReport();

}  // namespace tavex
