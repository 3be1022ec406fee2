#include "reports/services/report_services.h"

#include "reports/standard/defence/defence_scope.h"
#include "reports/standard/inventory/inventory_report.h"
#include "reports/standard/summary/summary_reports.h"
#include "reports/standard/works/works_statement.h"

namespace tavex {

// The report selector fills ShowReports here when it comes; the standard
// reports are reached through it.
void InstallReportServices() {}

void UninstallReportServices() {
  ReleaseSummaryState();
  ReleaseEventReportState();
  ReleaseInventoryReportRun();
  ReleaseDefenceReportState();
}

}  // namespace tavex
