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
  TReportKindCode Kind;
  void (*Generator)(const TReportRun&);
};
constexpr TGeneratorLine kStandardGenerators[] = {
    {rkNets, &Summary},         {rkAnnualNets, &Summary},          {rkSummaryAllLines, &Summary},         {rkSummaryWireModels, &Summary},
    {rkSummarySupports, &Summary},        {rkSummaryCableModels, &Summary},         {rkSummarySubstationsByType, &Summary},         {rkSummarySubstationEquipment, &Summary},
    {rkSummaryPowerTransformers, &Summary},        {rkSummarySwitches, &Summary},         {rkSummaryOtherCommutators, &Summary},         {rkSummaryInstrumentTransformers, &Summary},
    {rkSummaryOtherEquipment, &Summary},        {rkInventoryPowerTransformers, &Inventory},        {rkInventorySwitches, &Inventory},        {rkInventoryOtherCommutators, &Inventory},
    {rkInventoryInstrumentTransformers, &Inventory},       {rkInventoryOtherEquipment, &Inventory},        {rkInventoryLines, &Inventory},        {rkInventoryMeters, &Inventory},
    {rkOverheadLineWorks, &LineWorks},      {rkRelaySettingsMaps, &RelayProtection},  {rkRelayPassport, &RelayProtection},  {rkAnnualRelayReport, &RelayProtection},
    {rkRelayMaintenancePeriods, &RelayProtection}, {rkAnnualRelayMaintenance, &RelayProtection},  {rkMonthlyRelayMaintenance, &RelayProtection},  {rkRelayWorkVolumes, &RelayProtection},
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
