#pragma once
// Summary report kind 14, "Годовой отчет по сетям": numbers written into the
// annual statistics form of its template at fixed offsets below "Title",
// for the main scope and, on request, for the served elements.

namespace tavex {

class IPowerInfoSystem;
namespace spreadsheet {
class IApplication;
}

void ReportAnnualNetworks(spreadsheet::IApplication* Application, IPowerInfoSystem* InfoSystem);

}  // namespace tavex
