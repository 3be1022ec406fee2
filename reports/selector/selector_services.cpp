#include "reports/selector/selector_services.h"

#include "plugin/core/power_services.h"
#include "reports/selector/report_families.h"
#include "reports/selector/report_selector.h"
#include "reports/special/special_reports.h"
#include "reports/standard/defence/defence_reports.h"
#include "reports/standard/inventory/inventory_report.h"
#include "reports/standard/summary/summary_reports.h"
#include "reports/standard/works/works_statement.h"
#include "reports/user/user_report.h"

namespace tavex {

void InstallReportSelectorServices() {
  TReportFamilies& f = ReportFamilies();
  f.RunSummaryReport = &RunSummaryReport;
  f.RunLineWorksReport = &RunWorksStatement;
  f.RunSpecialReport = &RunSpecialReport;
  f.RunRelayProtectionReport = [](spreadsheet::IApplication* App, IPowerInfoSystem* PIS, int32_t Kind,
                                  IPowerObject* Object, const QString& IDs) { RunDefenceReport(App, PIS, Kind, IDs, Object); };
  f.RunInventoryReport = [](spreadsheet::IApplication* App, IPowerInfoSystem* PIS, int32_t Kind, bool UseTuning,
                            IPowerObject* Object, const QString& IDs, const QList<int32_t>& Types) {
    RunInventoryReport(App, PIS, Kind, Types, IDs, Object, UseTuning);
  };
  f.ShowNewUserReport = &ShowNewUserReport;
}

void UninstallReportSelectorServices() {
  SetExcelRangePicker(nullptr);
  ReportFamilies() = TReportFamilies();
}

}  // namespace tavex
