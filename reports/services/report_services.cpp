#include "reports/services/report_services.h"

#include "reports/standard/summary/summary_reports.h"

namespace tavex {

// The report selector fills ShowReports here when it comes; the standard
// reports are reached through it.
void InstallReportServices() {}

void UninstallReportServices() { ReleaseSummaryState(); }

}  // namespace tavex
