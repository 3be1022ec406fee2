#include "reports/wizard/wizard_services.h"

#include "reports/selector/report_families.h"
#include "reports/wizard/wizard_form.h"
#include "reports/wizard/wizard_query.h"
#include "reports/wizard/wizard_workbook.h"

namespace tavex {

void InstallReportWizardServices() {
  ReportFamilies().ShowReportWizard = &wizard::ShowReportWizard;
  wizard::BuildWizardQueryEntry() = &wizard::BuildWizardQuery;
  wizard::WizardWorkbookEntry() = [](wizard::TReportWizardForm& W) { wizard::WriteWizardWorkbook(W); };
}

void UninstallReportWizardServices() {
  ReportFamilies().ShowReportWizard = nullptr;
  wizard::BuildWizardQueryEntry() = nullptr;
  wizard::WizardWorkbookEntry() = nullptr;
}

}  // namespace tavex
