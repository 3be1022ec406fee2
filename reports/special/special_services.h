#pragma once
// The special reports' part of the module's start-up: their generators
// bound to their kinds, taken out again and the report context released
// when the module unloads.

namespace tavex {

void InstallSpecialReportServices();
void UninstallSpecialReportServices();

}  // namespace tavex
