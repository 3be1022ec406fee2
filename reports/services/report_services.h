#pragma once
// The reports' windows lent to the information system, installed when the
// module loads and removed, with the reports' unit state, when it unloads.

namespace tavex {

void InstallReportServices();
void UninstallReportServices();

}  // namespace tavex
