#pragma once
// The report selector's entries: IPowerInfoSystem.Reports opens it; the
// standard reports' generators are bound to their kinds, and the new user
// report's editor to "Новый...".

namespace tavex {

void InstallReportSelectorServices();
void UninstallReportSelectorServices();

}  // namespace tavex
