#pragma once
// The report selector's entries: IPowerInfoSystem.Reports opens it, and the
// report families it runs are filled from the report units built so far.

namespace tavex {

void InstallReportSelectorServices();
void UninstallReportSelectorServices();

}  // namespace tavex
