#pragma once
// The report wizard's entry of the report selector's families.

namespace tavex {

void InstallReportWizardServices();
void UninstallReportWizardServices();

}  // namespace tavex
