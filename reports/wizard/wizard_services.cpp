#include "reports/wizard/wizard_services.h"

#include "reports/selector/report_families.h"
#include "reports/wizard/wizard_form.h"

namespace tavex {

void InstallReportWizardServices() { ReportFamilies().ShowReportWizard = &wizard::ShowReportWizard; }

void UninstallReportWizardServices() { ReportFamilies().ShowReportWizard = nullptr; }

}  // namespace tavex
