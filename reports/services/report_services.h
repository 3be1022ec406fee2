#pragma once
// The reports' entries of the plug-in's services table, installed when the
// module loads and removed, with the reports' unit state, when it unloads.

namespace tavex {

void InstallReportServices();
void UninstallReportServices();

}  // namespace tavex
