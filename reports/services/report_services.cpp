#include "reports/services/report_services.h"

#include <memory>

#include "plugin/core/power_services.h"
#include "reports/consumers/consumers_form.h"
#include "reports/export/circuit_export_form.h"
#include "reports/selector/report_selector.h"
#include "reports/standard/defence/defence_scope.h"
#include "reports/standard/inventory/inventory_report.h"
#include "reports/standard/summary/summary_reports.h"
#include "reports/standard/works/works_statement.h"

namespace tavex {
namespace {

class TReportWindows : public IReportWindows {
 public:
  void ShowReports(IPowerInfoSystem* InfoSystem) override { ShowReportSelector(InfoSystem, nullptr); }
  void ShowObjectReports(IPowerInfoSystem* InfoSystem, IPowerObject* Object) override {
    ShowReportSelector(InfoSystem, Object);
  }
  void ExportToCircuit(IPowerInfoSystem* InfoSystem) override { ShowParameterExport(InfoSystem); }
  void ShowConsumerForm(IPowerInfoSystem* InfoSystem) override { ShowConsumersForm(InfoSystem); }
};

}  // namespace

void InstallReportServices() { SetReportWindows(std::make_unique<TReportWindows>()); }

void UninstallReportServices() {
  SetReportWindows(nullptr);
  ReleaseReportState();
}

void ReleaseReportState() {
  ReleaseSummaryState();
  ReleaseEventReportState();
  ReleaseInventoryReportRun();
  ReleaseDefenceReportState();
}

}  // namespace tavex
