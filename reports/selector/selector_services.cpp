#include "reports/selector/selector_services.h"

#include "plugin/core/power_services.h"
#include "reports/selector/report_families.h"
#include "reports/selector/report_selector.h"
#include "reports/standard/summary/summary_reports.h"
#include "reports/standard/works/works_statement.h"
#include "reports/user/user_report.h"

namespace tavex {

void InstallReportSelectorServices() {
  PowerServices().ShowReports = [](IPowerInfoSystem* InfoSystem) { ShowReportSelector(InfoSystem, nullptr); };
  TReportFamilies& f = ReportFamilies();
  f.RunSummaryReport = &RunSummaryReport;
  f.RunLineWorksReport = &RunWorksStatement;
  f.ShowNewUserReport = &ShowNewUserReport;
}

void UninstallReportSelectorServices() {
  PowerServices().ShowReports = nullptr;
  PowerServices().ExcelRangePicked = nullptr;
  ReportFamilies() = TReportFamilies();
}

}  // namespace tavex
