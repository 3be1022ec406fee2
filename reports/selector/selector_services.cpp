#include "reports/selector/selector_services.h"

#include "plugin/core/power_services.h"
#include "reports/kinds/report_kinds.h"
#include "reports/selector/report_families.h"
#include "reports/selector/report_selector.h"
#include "reports/standard/defence/defence_reports.h"
#include "reports/standard/inventory/inventory_report.h"
#include "reports/standard/summary/summary_reports.h"
#include "reports/standard/works/works_statement.h"
#include "reports/user/user_report.h"

namespace tavex {

namespace selector_services {

void Summary(const TReportRun& R) { RunSummaryReport(R.Application, R.InfoSystem, R.Kind, R.Object, R.ObjectIDs); }
void Inventory(const TReportRun& R) {
  RunInventoryReport(R.Application, R.InfoSystem, R.Kind, R.ObjectTypes, R.ObjectIDs, R.Object, R.UseTuning);
}
void LineWorks(const TReportRun& R) { RunWorksStatement(R.Application, R.InfoSystem, R.Object, R.ObjectIDs); }
void RelayProtection(const TReportRun& R) {
  RunDefenceReport(R.Application, R.InfoSystem, R.Kind, R.ObjectIDs, R.Object);
}

// The standard reports' kinds, one line per kind: each goes to its family's
// run, which makes the kind's own report. The special reports bind theirs
// in their own areas.
struct TGeneratorLine {
  int32_t Kind;
  void (*Generator)(const TReportRun&);
};
constexpr TGeneratorLine kStandardGenerators[] = {
    {10, &Summary},         {14, &Summary},          {111, &Summary},         {113, &Summary},
    {114, &Summary},        {115, &Summary},         {121, &Summary},         {122, &Summary},
    {131, &Summary},        {132, &Summary},         {133, &Summary},         {134, &Summary},
    {135, &Summary},        {30, &Inventory},        {31, &Inventory},        {32, &Inventory},
    {33, &Inventory},       {34, &Inventory},        {35, &Inventory},        {36, &Inventory},
    {401, &LineWorks},      {80, &RelayProtection},  {81, &RelayProtection},  {82, &RelayProtection},
    {83, &RelayProtection}, {84, &RelayProtection},  {85, &RelayProtection},  {86, &RelayProtection},
};

}  // namespace selector_services

void InstallReportSelectorServices() {
  for (const selector_services::TGeneratorLine& line : selector_services::kStandardGenerators)
    RegisterReportGenerator(line.Kind, line.Generator);
  ReportFamilies().ShowNewUserReport = &ShowNewUserReport;
}

void UninstallReportSelectorServices() {
  SetExcelRangePicker(nullptr);
  ReportFamilies() = TReportFamilies();
  for (const selector_services::TGeneratorLine& line : selector_services::kStandardGenerators)
    UnregisterReportGenerator(line.Kind);
}

}  // namespace tavex
