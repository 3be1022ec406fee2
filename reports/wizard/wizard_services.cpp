#include "reports/wizard/wizard_services.h"

#include "reports/selector/report_families.h"
#include "reports/wizard/wizard_form.h"
#include "reports/wizard/wizard_query.h"

namespace tavex {

void InstallReportWizardServices() {
  ReportFamilies().ShowReportWizard = &wizard::ShowReportWizard;
  wizard::BuildWizardQueryEntry() = &wizard::BuildWizardQuery;
}

void UninstallReportWizardServices() {
  ReportFamilies().ShowReportWizard = nullptr;
  wizard::BuildWizardQueryEntry() = nullptr;
}

}  // namespace tavex
